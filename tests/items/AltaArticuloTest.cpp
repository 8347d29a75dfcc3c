// The item window on a real embedded database: clearing and loading an
// item, the price calculator, saving an existing item with its
// classification and price-list rows, and creating a new one.
#include "items/FrmArtAlta.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "vb/ui.h"

#include <gtest/gtest.h>
#include <memory>

using FrmArtAlta::Ventana;

namespace {

QString D(const QString &c) { return c.rightJustified(25, QLatin1Char(' ')); }

const char *kBase = R"SQL(
INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PIVA', '21'), ('TAVO_LISTAPR', '   2'),
  ('CLASEPRECIOVENTA', '  ');
INSERT INTO V_MA_PRECIOSCAB VALUES ('   2', 'Mostrador');
INSERT INTO V_TA_RUBROS VALUES ('R1', 'Ferreteria');
INSERT INTO V_TA_TipoArticulo VALUES ('M1', 'Acme');
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'Kilogramo');
INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdRubro, IdTipo, IdUnidad, CodigoBarra, Costo, Precio1,
  TasaIVA, Exento, Pesable) VALUES
  ('                       10', 7, 'Martillo', 'R1', 'M1', 'KG', '779100', 80, 90, 0, 0, 1),
  ('                       11', 8, 'Pinza', 'R1', 'M1', 'KG', '779111', 50, 70, 10.5, 1, 0);
INSERT INTO V_MA_PRECIOS (IdArticulo, IdLista, TipoLista, Precio1, Costo) VALUES
  ('                       10', '   2', 'V', 121, 80);
-- A value the database refuses, to see a failed save.
CREATE TRIGGER RechazaArticulo BEFORE INSERT ON V_MA_ARTICULOS WHEN NEW.Descripcion = 'RECHAZADO'
BEGIN SELECT RAISE(ABORT, 'articulo rechazado'); END;
CREATE TRIGGER RechazaCambio BEFORE UPDATE ON V_MA_ARTICULOS WHEN NEW.Descripcion = 'RECHAZADO'
BEGIN SELECT RAISE(ABORT, 'articulo rechazado'); END;
)SQL";

class AltaArticulo : public testsupport::PanolTest {
protected:
    void Abre(const QString &extra = QString())
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kBase) + extra);
        testsupport::ConectaBaseDatos(*db_);
        frm = std::make_unique<Ventana>();
    }
    void TearDown() override
    {
        frm.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    QString Caja(const char *campo) const { return frm->Campo(QString::fromLatin1(campo))->text(); }
    void Pon(const char *campo, const QString &t) { frm->Campo(QString::fromLatin1(campo))->setText(t); }
    // The first column of the first row, as text ("" without a row, "<null>").
    QString Valor(const QString &sql)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        QString r;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            r = rs.Value(0).isNull() ? QStringLiteral("<null>") : rs.Value(0).toString();
        gBaseDatos().CierraRecordset(rs);
        return r;
    }
    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<Ventana> frm;
};

TEST_F(AltaArticulo, LoadingShowsTheListPriceTheConfiguredVatAndTheDescriptions)
{
    Abre();
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
    EXPECT_EQ(frm->LblProceso->text(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
    EXPECT_EQ(frm->CodArtNuevo, D("10"));
    EXPECT_EQ(frm->LblLista->text(), "Lista: " + QStringLiteral("   2") + " Mostrador");
    // Blank sale class: the list's precio1, not the item's own 90.
    EXPECT_EQ(Caja("Precio"), "121");
    // VAT 0 on the item: the configured rate, kept as the window's rate.
    EXPECT_EQ(Caja("TasaIVA"), "21");
    EXPECT_EQ(frm->TxtDesc[0]->text(), "Ferreteria");
    EXPECT_EQ(frm->TxtDesc[2]->text(), "Kilogramo");
    EXPECT_FALSE(frm->ChkFields[0]->isChecked());
    EXPECT_TRUE(frm->ChkFields[1]->isChecked());
    // Utility derived from price and cost, without VAT in prices: 121/80.
    EXPECT_EQ(Caja("Utl_P1"), "51,25");

    // An item without a list row keeps its own price; its own VAT rate stays.
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
    EXPECT_EQ(Caja("Precio"), "70");
    EXPECT_EQ(Caja("TasaIVA"), "10,5");
    EXPECT_TRUE(frm->ChkFields[0]->isChecked());
    EXPECT_FALSE(frm->CargaArticulo(QStringLiteral("99")));
}

TEST_F(AltaArticulo, ClearingKeepsValuesOnlyWhenAsked)
{
    Abre();
    frm->ChkLimpiar->setChecked(true);
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
    frm->Inicializa();
    EXPECT_EQ(Caja("IdArticulo"), "");
    EXPECT_EQ(Caja("Descripcion"), "Pinza");
    EXPECT_EQ(Caja("Costo"), "50");
    EXPECT_EQ(frm->TxtDesc[0]->text(), "");
    EXPECT_FALSE(frm->ChkFields[0]->isChecked());
    EXPECT_EQ(Caja("TasaIVA"), "10,5"); // the last item's rate
    EXPECT_EQ(frm->LblProceso->text(), "");

    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    EXPECT_EQ(Caja("Descripcion"), "");
    EXPECT_EQ(Caja("Costo"), "");
    EXPECT_EQ(Caja("TasaIVA"), "10,5");
    EXPECT_EQ(frm->UltimoPrecio(), vb::Currency());

    frm->CodArtNuevo = QStringLiteral("  779 ");
    frm->PonerCodigo();
    EXPECT_EQ(Caja("Codigo"), "779");
    EXPECT_EQ(frm->CodArtNuevo, "");
}

TEST_F(AltaArticulo, PriceCalculator)
{
    struct Caso {
        const char *iva; // MaestroArticuloConIva
        bool exento;
        const char *costo, *utilidad, *precio, *tasa;
        const char *campo;
        bool desdeUtilidad;
        const char *precioEsperado, *utilidadEsperada;
    };
    const Caso casos[] = {
        // Price from utility, VAT added: 100 + 30% = 130, x 1.21.
        {"si", false, "100", "30", "", "21", "Utl_P1", true, "157,30", "30"},
        // Exempt: no VAT whatever the setting.
        {"SI", true, "100", "30", "", "21", "Costo", false, "130,00", "30"},
        // VAT box 0: the configured rate.
        {"SI", false, "100", "30", "", "0", "Costo", false, "157,30", "30"},
        // Utility 0 or negative: nothing changes.
        {"SI", false, "100", "0", "5", "21", "Costo", false, "5", "0"},
        {"NO", false, "100", "-3", "5", "21", "UTL_P1", true, "5", "-3"},
        // Utility from an entered price with VAT taken out: 100/1.21 over 80.
        {"SI", false, "80", "", "100", "21", "Precio", false, "100", "3,31"},
        // Price at or below the cost, or a zero cost: the box shows 0.
        {"NO", false, "80", "9", "70", "21", "Precio", false, "70", "0"},
        {"NO", false, "0", "9", "70", "21", "Precio", false, "70", "0"},
        // Another field changes nothing.
        {"NO", false, "80", "9", "70", "21", "Descripcion", false, "70", "9"},
    };
    Abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.campo, c.costo, c.precio).toStdString());
        gBaseDatos().EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'MAESTROARTICULOCONIVA'"));
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('MAESTROARTICULOCONIVA', '%1')").arg(c.iva));
        frm->Inicializa();
        frm->ChkFields[0]->setChecked(c.exento);
        Pon("Costo", QString::fromUtf8(c.costo));
        Pon("Utl_P1", QString::fromUtf8(c.utilidad));
        Pon("Precio", QString::fromUtf8(c.precio));
        Pon("TasaIVA", QString::fromUtf8(c.tasa));
        frm->CalculaPrecio(QString::fromLatin1(c.campo), QString(), c.desdeUtilidad);
        EXPECT_EQ(Caja("Precio"), c.precioEsperado);
        EXPECT_EQ(Caja("Utl_P1"), c.utilidadEsperada);
        EXPECT_EQ(Caja("TasaIVA"), c.tasa);
    }
    // The remembered values: four decimals, not the displayed rounding.
    Pon("Costo", QStringLiteral("80"));
    Pon("Precio", QStringLiteral("100"));
    frm->CalculaPrecio(QStringLiteral("Precio"), QString(), false);
    EXPECT_EQ(frm->UltimaUtilidad(), vb::Currency::FromRaw(250000));
    Pon("Utl_P1", QStringLiteral("33,3333"));
    frm->CalculaPrecio(QStringLiteral("Costo"), QString(), false);
    EXPECT_EQ(frm->UltimoPrecio(), vb::Currency::FromRaw(1066666));
    EXPECT_EQ(Caja("Precio"), "106,67");
}

} // namespace
