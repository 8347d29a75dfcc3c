// An item saved through the item window, followed through the item lookup
// window: found by its barcode, shown in the detail panel and among the
// similar items of its partner, and carried with its unit into the
// selection, a named draft and a purchase request. Codes and barcodes are
// written and looked up in one padded form, whether they are all digits or
// hold letters.
#include "ArticulosFixture.h"

#include "items/FrmArtAlta.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "vb/ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <functional>

namespace {

const char *kBase = R"SQL(
INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PIVA', '21'), ('CLASEPRECIOVENTA', '  ');
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Ferreteria');
INSERT INTO V_TA_TipoArticulo VALUES ('M1', 'Acme');
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'Kilogramo'), ('UN', 'Unidad');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'Central');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdRubro, IdTipo, IdUnidad, CodigoBarra, Costo, Precio1) VALUES
  ('                       10', 'Martillo', 'R1', 'M1', 'UN', '                   779100', 80, 90),
  ('LLAVE-12', 'Llave', 'R1', 'M1', 'UN', 'LL-12A', 10, 20);
)SQL";

class AltaYConsulta : public testsupport::PanolTest {
protected:
    void TearDown() override
    {
        Cierra();
        PanolTest::TearDown();
    }
    void Abre()
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kBase));
        testsupport::ConectaBaseDatos(*db_);
        alta = std::make_unique<FrmArtAlta::Ventana>();
        alta->DesdeConsulta = true;
    }
    void Cierra()
    {
        consulta.reset();
        alta.reset();
        ResetDatabaseObjects();
        db_.reset();
    }
public:
    // Used by the cases of the table, which drive the item window.
    void Pon(const char *campo, const QString &t) { alta->Campo(QString::fromLatin1(campo))->setText(t); }
    // The item's row as stored, by its barcode.
    QString Codigo(const QString &barra)
    {
        return testsupport::FilasDe(gBaseDatos().gCnn(),
                                    QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS WHERE LTRIM(CodigoBarra) = '%1'")
                                        .arg(barra))
            .value(0);
    }
    QString Uno(const QString &sql) { return testsupport::FilasDe(gBaseDatos().gCnn(), sql).value(0); }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<FrmArtAlta::Ventana> alta;
    std::unique_ptr<FrmConsArticulos> consulta;
};

TEST_F(AltaYConsulta, AnItemSavedInTheItemWindowIsFoundAndCarriedEverywhere)
{
    struct Caso {
        const char *nombre;
        std::function<void(AltaYConsulta &)> graba;  // through the item window's save
        QString barra;                                // as the operator scans it
        QString listado;                              // the code the item list shows
        QString guardado;                             // the code as stored
    };
    const Caso casos[] = {
        {"new item, all-digit code and barcode",
         [](AltaYConsulta &t) {
             t.Pon("Codigo", QStringLiteral("7791234"));
             t.Pon("Descripcion", QStringLiteral("Serrucho"));
             t.Pon("IdUnidad", QStringLiteral("KG"));
             t.alta->Desc(QStringLiteral("IdUnidad"))->setText(QStringLiteral("Kilogramo"));
             t.alta->CmdAlta_Click();
         },
         QStringLiteral("7791234"), QStringLiteral("11"), QStringLiteral("11").rightJustified(25)},
        {"existing item, code and barcode with letters",
         [](AltaYConsulta &t) {
             ASSERT_TRUE(t.alta->CargaArticulo(QStringLiteral("LLAVE-12")));
             t.Pon("Descripcion", QStringLiteral("Serrucho"));
             t.Pon("IdUnidad", QStringLiteral("KG"));
             t.alta->Desc(QStringLiteral("IdUnidad"))->setText(QStringLiteral("Kilogramo"));
             t.alta->CmdAlta_Click();
         },
         QStringLiteral("LL-12A"), QStringLiteral("LLAVE-12"), QStringLiteral("LLAVE-12")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Abre();
        c.graba(*this);
        ASSERT_FALSE(alta->HuboError());
        ASSERT_EQ(Codigo(c.barra), c.guardado);
        // Stock in the central warehouse, and the hammer recorded as its equivalent.
        gBaseDatos().gCnn().Execute(
            QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad) "
                           "VALUES ('IR', '1', '%1', '   1', 'KG', 4);"
                           "INSERT INTO b_articulos_equivalencias (IdArticulo1, IdArticulo2) VALUES "
                           "('                       10', '%1')")
                .arg(c.guardado));

        consulta = std::make_unique<FrmConsArticulos>();
        consulta->DesdeForm = true;
        consulta->EsStock = true;
        consulta->resize(1200, 700);
        consulta->Carga();
        consulta->Campo("LISTA")->clear();
        consulta->InicializaGrids();
        consulta->show();

        // The barcode box, as scanned.
        consulta->TxtBarCode->setText(c.barra);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(consulta->TxtBarCode, &enter);
        const auto items = consulta->ListView1->Items();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0]->Text(), c.listado);

        // The detail panel and the similar items of the clicked item.
        consulta->ListView1->SetSelectedItem(items[0]);
        consulta->ListView1_ItemClick(items[0]);
        EXPECT_EQ(consulta->TxtOculto->text(), c.listado);
        EXPECT_EQ(consulta->LblDescripcion->text(), "Serrucho");
        EXPECT_EQ(consulta->TxtUnidad->text(), "KG");
        EXPECT_TRUE(consulta->TxtNotas->toPlainText().remove(QLatin1Char('\r')).startsWith("Serrucho\n"));
        EXPECT_EQ(consulta->MSFlexGrid3->TextMatrix(1, 1), "1-Central");
        EXPECT_EQ(consulta->MSFlexGrid3->TextMatrix(1, 2), "4");
        EXPECT_TRUE(consulta->TieneSimilares);
        EXPECT_EQ(consulta->MSFlexGrid1->TextMatrix(1, 1), "10");
        EXPECT_EQ(consulta->MSFlexGrid1->TextMatrix(2, 1), "");

        // Into the selection with its unit, then a draft and a purchase request.
        consulta->MuestraCantidad(false);
        consulta->txtCantidad->setText(QStringLiteral("2"));
        consulta->CmdAceptarCantidad_Click();
        EXPECT_EQ(consulta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), c.listado);
        EXPECT_EQ(consulta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colUnidad), "KG");
        consulta->Campo("NOMBRE")->setText(QStringLiteral("Taller"));
        consulta->CmdGuardaBorrador_Click();
        EXPECT_EQ(Uno(QStringLiteral("SELECT IdArticulo || '|' || IdUnidad FROM V_CPTES_MODELO_DET")),
                  c.guardado + "|KG");
        ops->answerMsg(ui::vbOK);
        consulta->CmdSolicitudCpra_Click();
        EXPECT_EQ(Uno(QStringLiteral("SELECT IDARTICULO || '|' || UNIMED FROM SOLICITUDCPRADET")), c.guardado + "|KG");
        Cierra();
    }
}

} // namespace
