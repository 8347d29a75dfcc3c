// The item window on a real embedded database: clearing and loading an
// item, the price calculator, saving an existing item with its
// classification and price-list rows, and creating a new one.
#include "AltaFixture.h"

#include "db/DB_Dll_Text.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

using namespace alta_test;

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
    EXPECT_EQ(Caja("Codigo"), "779100");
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

TEST_F(AltaArticulo, SavingAnItemFoundByItsBarcodeUpdatesItAndItsListRowInOneGo)
{
    Abre();
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
    Pon("Codigo", QStringLiteral("779100"));
    Pon("Descripcion", QStringLiteral("Martillo d'oro"));
    Pon("Costo", QStringLiteral("100,5"));
    Pon("Precio", QStringLiteral("150"));
    Pon("Utl_P1", QStringLiteral("49,25"));
    frm->TxtDesc[0]->setText(QStringLiteral("Herramientas"));  // a rubro no row has
    frm->TxtDesc[1]->clear();                                  // brand description never shown
    frm->TxtDesc[2]->clear();                                  // unit description never shown
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_EQ(frm->LblProceso->text(), "Se ha grabado correctamente el articulo " + D("10"));

    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("10"));
    EXPECT_EQ(Valor("SELECT Descripcion" + donde), "Martillo d'oro");
    EXPECT_EQ(Valor("SELECT Costo" + donde).toDouble(), 100.5);
    EXPECT_EQ(Valor("SELECT Precio1" + donde).toDouble(), 150);
    // The new rubro got the next free code; the brand kept its code and description.
    const QString rubro = Valor("SELECT IdRubro" + donde);
    EXPECT_NE(rubro.trimmed(), "");
    EXPECT_NE(rubro, "R1");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '%1'").arg(rubro)), "Herramientas");
    EXPECT_EQ(Valor("SELECT IdTipo" + donde), "M1");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = 'M1'"), "Acme");
    EXPECT_EQ(Valor("SELECT IdUnidad" + donde), "KG");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'KG'"), "Kilogramo");
    // The list row, updated with the name of its list.
    const QString lista = QStringLiteral(" FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D("10"));
    EXPECT_EQ(Valor("SELECT Precio1" + lista).toDouble(), 150);
    EXPECT_EQ(Valor("SELECT Costo" + lista).toDouble(), 100.5);
    EXPECT_EQ(Valor("SELECT Utilidad" + lista).toDouble(), 49.25);
    EXPECT_EQ(Valor("SELECT Nombre" + lista), "Mostrador");
    EXPECT_EQ(Valor("SELECT RUBRO" + lista), rubro);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(AltaArticulo, AFailedSaveStoresNeitherRowAndKeepsTheScreen)
{
    Abre();
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
    frm->DesdeConsulta = true;
    Pon("Descripcion", QStringLiteral("RECHAZADO"));
    Pon("Precio", QStringLiteral("999"));
    ops->answerMsg(ui::vbOK);
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->HuboError());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador!") << ops->boxes[0].prompt.toStdString();
    EXPECT_EQ(Caja("Descripcion"), "RECHAZADO");
    EXPECT_EQ(frm->LblProceso->text(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("10"))),
              "Martillo");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Precio1 FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("10"))).toDouble(),
              121);
}

TEST_F(AltaArticulo, CreatingANewItemWritesItsRowClassificationScaleBarcodeAndListRow)
{
    Abre();
    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    Pon("Descripcion", QStringLiteral("Serrucho"));
    Pon("Costo", QStringLiteral("40"));
    Pon("Precio", QStringLiteral("60,5"));
    Pon("Utl_P1", QStringLiteral("51,25"));
    Pon("IdRubro", QStringLiteral("R1"));
    frm->TxtDesc[0]->setText(QStringLiteral("Ferreteria y bazar"));
    frm->TxtDesc[1]->setText(QStringLiteral("Marca, nueva"));
    frm->ChkFields[1]->setChecked(true);
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(frm->CodArtNuevo, D("12"));
    EXPECT_EQ(frm->LblProceso->text(), "Se ha grabado correctamente el articulo " + D("12"));

    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT Descripcion" + donde), "Serrucho");
    EXPECT_EQ(Valor("SELECT Precio1" + donde).toDouble(), 60.5);
    EXPECT_EQ(Valor("SELECT Pesable" + donde), "true");
    EXPECT_EQ(Valor("SELECT CodigoBarra" + donde), "00012"); // scale item: its code with zeros
    EXPECT_EQ(Valor("SELECT IdRubro" + donde), "R1");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = 'R1'"), "Ferreteria y bazar");
    const QString marca = Valor("SELECT IdTipo" + donde);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = '%1'").arg(marca)),
              "Marca nueva");
    EXPECT_EQ(Valor("SELECT IdUnidad" + donde), "UD");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'UD'"), "UNIDAD");
    EXPECT_NE(Valor("SELECT fhalta" + donde), "<null>");
    const QString lista = QStringLiteral(" FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT Precio1" + lista).toDouble(), 60.5);
    EXPECT_EQ(Valor("SELECT Precio" + lista).toDouble(), 40); // the cost, outside retail mode
    EXPECT_EQ(Valor("SELECT ConIva" + lista).toDouble(), 1);
    EXPECT_EQ(Valor("SELECT Nombre" + lista), "Mostrador");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(AltaArticulo, ANewBarcodeMakesANewItemAndAFailedCreationWritesNoListRow)
{
    Abre();
    Pon("Codigo", QStringLiteral("5550001"));
    Pon("Descripcion", QStringLiteral("Lija"));
    frm->CmdAlta_Click();
    EXPECT_EQ(frm->CodArtNuevo, D("12"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT CodigoBarra FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"))),
              D("5550001"));

    // Refused by the database: its message, no price row, the screen kept.
    frm->DesdeConsulta = true;
    Pon("Codigo", QStringLiteral("5550002"));
    Pon("Descripcion", QStringLiteral("RECHAZADO"));
    ops->answerMsg(ui::vbOK);
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->HuboError());
    EXPECT_EQ(frm->CodArtNuevo, "");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.contains("articulo rechazado"));
    EXPECT_EQ(Caja("Descripcion"), "RECHAZADO");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("13"))), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "3");
}

// With automatic barcodes every save of an item makes its barcode its id:
// an item this window created has its id as the server's identity gives it,
// and a row without an id keeps the barcode it has.
TEST_F(AltaArticulo, AutomaticBarcodesComeFromTheIdAndNeverBlankAStoredOne)
{
    Abre();
    Configura(QStringLiteral("CodigoBarraAutomatico"), QStringLiteral("si"));
    frm->DesdeConsulta = true;
    Pon("Codigo", QStringLiteral("5550001"));
    Pon("Descripcion", QStringLiteral("Lija"));
    frm->CmdAlta_Click();
    ASSERT_EQ(frm->CodArtNuevo, D("12"));
    const QString nuevo = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT id" + nuevo), "9");  // after the highest id, 8

    Pon("Codigo", QStringLiteral("5550001"));
    Pon("Descripcion", QStringLiteral("Lija fina"));
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(Valor("SELECT Descripcion" + nuevo), "Lija fina");
    EXPECT_EQ(Valor("SELECT CodigoBarra" + nuevo), D("9"));

    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE V_MA_ARTICULOS SET id = NULL WHERE IdArticulo = '%1'").arg(D("11")));
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
    Pon("Descripcion", QStringLiteral("Pinza larga"));
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    const QString pinza = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("11"));
    EXPECT_EQ(Valor("SELECT Descripcion" + pinza), "Pinza larga");
    EXPECT_EQ(Valor("SELECT CodigoBarra" + pinza), D("779111"));
    EXPECT_TRUE(ops->boxes.empty());
}

// A creation is stored whole or not at all: a refused price-list row leaves
// no item, no classification row or description of this save, no scale
// barcode, and the operator is told; the same screen then saves fine.
TEST_F(AltaArticulo, ACreationWhoseListRowIsRefusedStoresNothingAndSaysSo)
{
    Abre(QStringLiteral("CREATE TRIGGER RechazaPrecio BEFORE INSERT ON V_MA_PRECIOS"
                        " WHEN NEW.DescripcionArticulo = 'SIN LISTA' BEGIN SELECT RAISE(ABORT, 'lista rechazada'); END;"));
    frm->DesdeConsulta = true;
    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    Pon("Descripcion", QStringLiteral("SIN LISTA"));
    Pon("Costo", QStringLiteral("40"));
    Pon("Precio", QStringLiteral("60"));
    frm->TxtDesc[0]->setText(QStringLiteral("Jardineria"));   // a rubro no row has
    Pon("IdTipo", QStringLiteral("M1"));
    frm->TxtDesc[1]->setText(QStringLiteral("Acme Plus"));    // a stored brand renamed
    frm->ChkFields[1]->setChecked(true);                      // scale item, no barcode
    const auto nadaDelArticulo = [&] {
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_PRECIOS"), "1");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_RUBROS"), "1");
        EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = 'M1'"), "Acme");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_UNIDAD"), "1"); // no default unit row
    };
    ops->answerMsg(ui::vbOK);
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->HuboError());
    EXPECT_EQ(frm->CodArtNuevo, "");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador!");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical | ui::vbOKOnly);
    EXPECT_TRUE(ops->boxes[0].prompt.contains("lista rechazada")) << ops->boxes[0].prompt.toStdString();
    nadaDelArticulo();
    // The screen stays for another try, without a success line.
    EXPECT_EQ(Caja("Descripcion"), "SIN LISTA");
    EXPECT_EQ(Caja("Codigo"), "");
    EXPECT_FALSE(frm->LblProceso->text().startsWith("Se ha grabado"));

    // The same item saved again: everything stored, under the code the
    // failed try did not use up.
    Pon("Descripcion", QStringLiteral("Rastrillo"));
    frm->CmdAlta_Click();
    ASSERT_FALSE(frm->HuboError());
    EXPECT_EQ(frm->CodArtNuevo, D("12"));
    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT Descripcion" + donde), "Rastrillo");
    EXPECT_EQ(Valor("SELECT CodigoBarra" + donde), "00012");
    const QString rubro = Valor("SELECT IdRubro" + donde);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '%1'").arg(rubro)), "Jardineria");
    EXPECT_EQ(Valor("SELECT IdTipo" + donde), "M1");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = 'M1'"), "Acme Plus");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'UD'"), "UNIDAD");
    const QString lista = QStringLiteral(" FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT Precio1" + lista).toDouble(), 60);
    EXPECT_EQ(Valor("SELECT DescripcionArticulo" + lista), "Rastrillo");
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(AltaArticulo, AnEmptyBarcodeFindsTheItemByItsDescription)
{
    Abre();
    Pon("Descripcion", QStringLiteral("  Pinza "));
    Pon("Costo", QStringLiteral("55"));
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Costo FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("11"))).toDouble(),
              55);
}

// The price list is the one configured: without one, saving or creating an
// item neither reads nor writes a list.
TEST_F(AltaArticulo, WithoutAConfiguredListNoPriceListStatementIsSent)
{
    Abre();
    auto trazas = std::make_shared<QStringList>();
    dbtext::gTrace = [trazas](const QString &sql) { *trazas << sql; };
    const auto nombraLista = [](const QStringList &sentencias) {
        return std::any_of(sentencias.begin(), sentencias.end(),
                           [](const QString &s) { return s.contains(QLatin1String("V_MA_PRECIOS"), Qt::CaseInsensitive); });
    };
    struct Caso {
        const char *lista;
        const char *precio;
        bool conLista;
    };
    for (const Caso &c : {Caso{"   2", "150", true}, Caso{"", "160", false}, Caso{"  ", "170", false}}) {
        SCOPED_TRACE(c.precio);
        Configura(QStringLiteral("TAVO_LISTAPR"), QString::fromLatin1(c.lista));
        ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
        Pon("Precio", QString::fromLatin1(c.precio));
        trazas->clear();
        frm->AltaArticulos();
        ASSERT_FALSE(frm->HuboError());
        EXPECT_EQ(nombraLista(*trazas), c.conLista);
        EXPECT_EQ(nombraLista(frm->Sentencias()), c.conLista);
        EXPECT_EQ(Valor(QStringLiteral("SELECT Precio1 FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("10"))).toDouble(),
                  QByteArray(c.precio).toDouble());
    }
    // The list row keeps the price of the save made while the list was set.
    EXPECT_EQ(Valor(QStringLiteral("SELECT Precio1 FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("10"))).toDouble(), 150);

    // A new item gets no list row either.
    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    Pon("Codigo", QStringLiteral("5550001"));
    Pon("Descripcion", QStringLiteral("Lija"));
    Pon("Precio", QStringLiteral("12"));
    trazas->clear();
    frm->AltaArticulos();
    ASSERT_FALSE(frm->HuboError());
    EXPECT_EQ(frm->CodArtNuevo, D("12"));
    EXPECT_FALSE(nombraLista(*trazas));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_PRECIOS"), "1");
    EXPECT_TRUE(ops->boxes.empty());
}

// In retail mode the cost also goes to the supplier list's price class; when
// that class is the sale class the column is written once, with the sale
// price, both in the item row and in the list row.
TEST_F(AltaArticulo, RetailModeWritesTheCostToTheSupplierClassAndASharedClassOnceWithThePrice)
{
    Abre();
    Configura(QStringLiteral("RETAIL"), QStringLiteral("si"));
    struct Caso {
        const char *claseProv;
        double precio2; // the supplier class column, in both rows
    };
    for (const Caso &c : {Caso{"1", 0}, Caso{"2", 100.5}}) {
        SCOPED_TRACE(c.claseProv);
        Configura(QStringLiteral("ClasePrecioListaProv"), QString::fromLatin1(c.claseProv));
        frm->Inicializa();
        ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
        Pon("Costo", QStringLiteral("100,5"));
        Pon("Precio", QStringLiteral("150"));
        frm->AltaArticulos();
        ASSERT_FALSE(frm->HuboError());
        ASSERT_EQ(frm->Sentencias().size(), 2);
        for (const QString &s : frm->Sentencias())
            EXPECT_EQ(s.count(QRegularExpression(QStringLiteral("\\bPrecio1\\b"), QRegularExpression::CaseInsensitiveOption)), 1)
                << s.toStdString();
        for (const char *tabla : {"V_MA_ARTICULOS", "V_MA_PRECIOS"}) {
            const QString donde = QStringLiteral(" FROM %1 WHERE IdArticulo = '%2'").arg(QString::fromLatin1(tabla), D("10"));
            EXPECT_EQ(Valor("SELECT Precio1" + donde).toDouble(), 150) << tabla;
            EXPECT_EQ(Valor("SELECT Precio2" + donde).toDouble(), c.precio2) << tabla;
            EXPECT_EQ(Valor("SELECT Costo" + donde).toDouble(), 100.5) << tabla;
        }
    }

    // A new item in retail mode with one class for both: the price once.
    Configura(QStringLiteral("ClasePrecioListaProv"), QStringLiteral("1"));
    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    Pon("Codigo", QStringLiteral("5550001"));
    Pon("Descripcion", QStringLiteral("Lija"));
    Pon("Costo", QStringLiteral("8"));
    Pon("Precio", QStringLiteral("12"));
    frm->AltaArticulos();
    ASSERT_FALSE(frm->HuboError());
    for (const char *tabla : {"V_MA_ARTICULOS", "V_MA_PRECIOS"}) {
        const QString donde = QStringLiteral(" FROM %1 WHERE IdArticulo = '%2'").arg(QString::fromLatin1(tabla), D("12"));
        EXPECT_EQ(Valor("SELECT Precio1" + donde).toDouble(), 12) << tabla;
        EXPECT_EQ(Valor("SELECT Costo" + donde).toDouble(), 8) << tabla;
    }
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
