// A size breakdown typed with a fifth decimal: each size's cell keeps the
// figure as the stock keeps it, as the window's own quantity cell does
// (0,12345 is 0,1234), so the line the breakdown makes is the sum of the
// rows stored for its sizes. Once the cell kept 0,12345 and the posting cut
// each row: a line of 0,2469 stored 0,1234 + 0,1234.
#include "GrabacionFixture.h"

#include "stock/Stock_Texto.h"
#include "traceability/FrmTalle.h"
#include "vouchers/LineasCpte.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace LA = LineaArticulo;

class TallesEnCuatroDecimalesTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'TallesHabilitados', 'S,M,L'), ('DATOS', 'ColoresHabilitados', 'ROJO');
)");
    }
    // The rows of the receipt, size by size, and their sum.
    QStringList Talles()
    {
        return Filas(L("SELECT NroLote, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' AND "
                       "Anulado = 0 ORDER BY Secuencia"));
    }
    double Suma()
    {
        return Uno(L("SELECT IFNULL(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' AND "
                     "Anulado = 0"))
            .toDouble();
    }
};

TEST_F(TallesEnCuatroDecimalesTest, ThePartsStoredAddUpToTheLineStored)
{
    struct Caso {
        const char *linea;
        QStringList partes;  // typed, one size each (S, M, L)
        QStringList vistas;  // what each size's cell shows
        const char *queda;   // the line once the breakdown is accepted
    };
    const Caso casos[] = {
        {"0,2469", {"0,12345", "0,12345"}, {"0,1234", "0,1234"}, "0,2468"},
        {"98765,4321", {"98765,43215"}, {"98765,4322"}, "98765,4322"},
        {"1", {"0,33334", "0,33333", "0,33333"}, {"0,3333", "0,3333", "0,3333"}, "0,9999"},
        {"3", {"1,00004", "1,99996"}, {"1", "2"}, "3"},
        {"2,5", {"2,50001"}, {"2,5"}, "2,5"},
    };
    const QStringList talles{L("S"), L("M"), L("L")};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.linea << " as " << c.partes.join(L(" + ")).toStdString());
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        ops->clear();
        Comprobante(L("AJP"), L("00000002"),
                    {Linea{{LA::IdArticulo, L("REMERA")}, {LA::Descripcion, L("REMERA")}, {LA::IdUnidad, L("UN")},
                           {LA::IdDepositoArt, L("1")}, {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("0")},
                           {LA::PideTalle, L("-1")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        QStringList vistas;
        bool preguntado = false;
        ops->answerModal([&](QDialog *d) {
            auto *w = qobject_cast<FrmTalle *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QCoreApplication::processEvents();
            for (int i = 0; i < c.partes.size(); ++i) {
                w->dpdTalle->setCurrentText(talles[i]);
                w->dpdColor->setCurrentText(L("ROJO"));
                w->dpdSexo->setCurrentIndex(0);
                w->txtCantidad->setText(c.partes[i]);
                Tecla(w->txtCantidad, Qt::Key_Return, L("\r"));
            }
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                vistas << w->MSFlexGrid1->TextMatrix(r, 1);
            // The sizes making another figure than the line's, the
            // operator takes theirs.
            ops->answerMsg(ui::vbYes);
            const qsizetype antes = ops->boxes.size();
            w->CmdAceptar->click();
            preguntado = ops->boxes.size() > antes;
            return w->result();
        });
        CantidadTecleada(1, L(c.linea));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ops->modalAnswers.clear();
        ops->msgAnswers.clear();
        EXPECT_EQ(vistas, c.vistas);
        EXPECT_EQ(preguntado, L(c.queda) != L(c.linea));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::Cantidad), L(c.queda));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        // Each size stores what its cell showed, and they make the line.
        const QStringList filas = Talles();
        ASSERT_EQ(filas.size(), c.vistas.size()) << filas.join(L(" / ")).toStdString();
        for (int i = 0; i < c.vistas.size(); ++i) {
            EXPECT_EQ(filas[i].section(QLatin1Char('|'), 0, 0), talles[i] + L("-ROJO-H"));
            EXPECT_NEAR(filas[i].section(QLatin1Char('|'), 1).toDouble(), stocktexto::LeeCantidad(c.vistas[i]), 1e-9)
                << filas[i].toStdString();
        }
        const double linea = stocktexto::LeeCantidad(L(c.queda));
        EXPECT_NEAR(Suma(), linea, 1e-9);
        EXPECT_NEAR(Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'REMERA'")).toDouble(),
                    linea, 1e-9);
    }
}

} // namespace
