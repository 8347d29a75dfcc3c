// Voucher conversion, one article line (continued): cost, taxes and totals,
// final prices, batches and serial numbers, the timber measures with the
// merge of equal lines, and the closing marks of the line.
#include "ConversionFixture.h"

#include <QColor>

namespace LA = LineaArticulo;


TEST_F(ConversionTest, ConvertedAmountsAreMultipliedByTheExchangeRateAndSkipThePriceListRules)
{
    Configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    tc = QStringLiteral("RM");
    Cabecera(QStringLiteral("Cotizacion"), QStringLiteral("2"));
    Linea(QStringLiteral("IdArticulo,Cantidad,Importe,Importe_S_IVA,Costo,Impuestos,iTC,Total,TotalFinal,IdLista"),
          QStringLiteral("'TORN',1,121,100,10,5,1,121,500,'1'"));
    moneda = true;
    Convierte();
    EXPECT_EQ(Celdas(articulos, 1, {LA::Costo, LA::AuxPrecioSinIVA, LA::Impuestos, LA::ITC, LA::Total, LA::ArtImporte,
                                    LA::AuxListaConIVA}),
              (QStringList{"20", "200", "10", "2", "242", "242", ""}));
}

TEST_F(ConversionTest, TheLineTotalIsQuantityTimesThePriceWithVatWhenThereIsOne)
{
    Configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    tc = QStringLiteral("RM");
    Cabecera(QStringLiteral("CondicionIva"), QStringLiteral("'4'"));
    Linea(QStringLiteral("IdArticulo,Cantidad,Importe,Total,Exento"), QStringLiteral("'TORN',2,121,999,0"));
    Linea(QStringLiteral("IdArticulo,Cantidad,Importe,Total,Exento"), QStringLiteral("'TORN',2,121,999,1"));
    Convierte();
    EXPECT_EQ(Columna(LA::Total), (QStringList{"242", "999", ""}));
}

TEST_F(ConversionTest, FinalPricesWithAPriceListTakeTheFinalTotal)
{
    Configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    Ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IdArticulo,IdLista,TipoLista,Precio,ConIva) VALUES "
                           "('TORN','   1','V',100,1),('ARANDELA','   1','C',100,1)"));
    tc = QStringLiteral("RM");
    Cabecera();
    const QString cols = QStringLiteral("IdArticulo,Cantidad,Importe,Importe_S_IVA,Total,TotalFinal,IdLista");
    Linea(cols, QStringLiteral("'TORN',2,100,100,100,121,'1'"));
    Linea(cols, QStringLiteral("'ARANDELA',2,100,100,-100,-121,'1'"));
    Linea(cols, QStringLiteral("'TORN',0,100,100,100,121,'1'"));      // no quantity: keeps its price
    Linea(cols, QStringLiteral("'TORN',2,121,100,100,121,'1'"));      // stored with VAT already
    Linea(cols, QStringLiteral("'TORN',2,100,100,121,121,'1'"));      // final total not larger
    Convierte();
    EXPECT_EQ(Columna(LA::Total), (QStringList{"121", "-121", "121", "100", "121", ""}));
    EXPECT_EQ(Columna(LA::ArtImporte), (QStringList{"60,50", "-60,50", "100", "121", "100", ""}));
    // Only a sales list of the article says whether it includes VAT.
    EXPECT_EQ(Columna(LA::AuxListaConIVA), (QStringList{"-1", "0", "-1", "-1", "-1", ""}));
    // With final prices the total with taxes is the line total itself.
    EXPECT_EQ(Columna(LA::TotalFinal), (QStringList{"121", "-121", "121", "100", "121", ""}));

    // An invoice turned into a credit note keeps its own total.
    tc = QStringLiteral("FC");
    Cabecera();
    Linea(cols, QStringLiteral("'TORN',2,100,100,100,121,'1'"));
    Convierte(QStringLiteral("NC"));
    EXPECT_EQ(Celdas(articulos, 1, {LA::Total, LA::ArtImporte}), (QStringList{"100", "100"}));
}

TEST_F(ConversionTest, FinalPricesWithoutAPriceListDeriveTheUnitPriceFromTheTotals)
{
    Configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    tc = QStringLiteral("RM");
    Cabecera();
    const QString cols = QStringLiteral("IdArticulo,Cantidad,Importe,Total,TotalFinal,PorcDto");
    Linea(cols, QStringLiteral("'TORN',4,30,100,121,0"));
    Linea(cols, QStringLiteral("'TORN',4,30,100,121,10"));    // a discount keeps the stored price
    Linea(cols, QStringLiteral("'TORN',3,30,0,0,0"));
    Linea(cols, QStringLiteral("'TORN',3,30,0,-9,NULL"));
    Linea(cols, QStringLiteral("'TORN',0,30,0,9,0"));         // no quantity: keeps its price
    Convierte();
    EXPECT_EQ(Columna(LA::Total), (QStringList{"121", "121", "0", "-9", "9", ""}));
    EXPECT_EQ(Columna(LA::ArtImporte), (QStringList{"25,00", "30", "0,00", "-3,00", "30", ""}));
}

TEST_F(ConversionTest, BatchesSerialsAndTaxesComeFromTheSourceLine)
{
    Configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,Descripcion,IdUnidad,Perecedero) VALUES "
                           "('QUESO','Queso','KG',1)"));
    const QString cols =
        QStringLiteral("IdArticulo,Cantidad,Nro_Lote,Nro_Serie,ControladoPor,IdOrigen,Total,Impuestos,iTC,Exento,"
                       "alicIva,Precio_Lista,codigoArtProveedor");
    tc = QStringLiteral("RM");
    Cabecera();
    Linea(cols, QStringLiteral("'TORN',3,'|L1|L2|','|S1|',' ADU ','AR',100,2,1,1,10.5,40,'X'"));
    Linea(cols, QStringLiteral("'TORN',3,NULL,NULL,NULL,NULL,100,2,1,NULL,0,40,'X'"));
    Convierte();
    const auto fila = [&](int f) {
        return Celdas(articulos, f, {LA::AuxNroLote, LA::AuxNroSerie, LA::Lote_Aduana, LA::Lote_Origen, LA::AuxEsExento,
                                     LA::TasaIVA, LA::TotalFinal, LA::PrecioListaOrigen, LA::CodigoArtProveedorOrigen});
    };
    EXPECT_EQ(fila(1), (QStringList{"|L1|L2|", "|S1|", "ADU", "AR", "-1", "10,5", "109", "", ""}));
    EXPECT_EQ(fila(2), (QStringList{"", "", "", "", "0", "21", "109", "", ""}));

    // An order never carries batches.
    tc = QStringLiteral("NP");
    Cabecera();
    Linea(cols, QStringLiteral("'TORN',3,'|L1|','|S1|','ADU','AR',100,0,0,0,0,40,'X'"));
    Convierte();
    EXPECT_EQ(fila(1).mid(0, 4), (QStringList{"", "", "", ""}));

    // A purchase: a perishable article without its batch takes its stock
    // row's; list price and supplier's code as stored; taxes always added.
    Configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    tc = QStringLiteral("FP");
    Cabecera(QStringLiteral("Cotizacion"), QStringLiteral("2"));
    Linea(cols, QStringLiteral("'QUESO',3,NULL,NULL,NULL,NULL,100,2,1,NULL,0,40,' P-9 '"));
    Linea(cols, QStringLiteral("'TORN',3,NULL,NULL,NULL,NULL,100,2,1,NULL,0,NULL,NULL"));
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IdComprobante,IdArticulo,NroLote,Cantidad) VALUES "
                           "('FP','%1','QUESO','L77',3),('FP','%1','TORN','L88',3)")
                .arg(id));
    Convierte(QStringLiteral("FP"));
    EXPECT_EQ(fila(1), (QStringList{"L77", "", "", "", "0", "21", "109", "40", " P-9 "}));
    EXPECT_EQ(fila(2), (QStringList{"", "", "", "", "0", "21", "109", "", ""}));

    moneda = true;
    Convierte(QStringLiteral("FP"));
    EXPECT_EQ(Art(1, LA::PrecioListaOrigen), "80");
}

TEST_F(ConversionTest, TimberLinesCarryTheirMeasuresAndEqualLinesMerge)
{
    ModGlobal::gMaderera = true;
    ModGlobal::gMadTiras = QStringLiteral("TIR");
    Ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PIDEMEDIDAS = CASE IdArticulo WHEN 'TORN' THEN 'SI' ELSE "
                           "'NO' END, PIDEEQUIVALENCIA = 1"));
    tc = QStringLiteral("RM");
    Cabecera();
    const QString cols = QStringLiteral("IdArticulo,IdUnidad,Cantidad,Importe,Importe_S_IVA,Total,Costo,Impuestos,"
                                        "Espesor,Ancho,Importe_Ud,Ud_Pr,Equiv_UDBase,Cant_BL");
    Linea(cols, QStringLiteral("'TORN','TIR',3,10,10,30,6,1,2,4,5,'M3',3.5,1"));
    Linea(cols, QStringLiteral("'ARANDELA','UN',2,7,7,14,1,0,2,4,5,'UN',1,7"));
    Linea(cols, QStringLiteral("' torn ','TIR',1,14,14,14,10,3,2,4,5,'M3',1.5,9"));   // merges into row 1
    Linea(cols, QStringLiteral("'TORN','TIR',1,14,14,14,10,3,2,4,6,'M3',1.5,9"));     // another amount per unit
    Convierte();

    ASSERT_EQ(articulos->Rows(), 5);
    EXPECT_EQ(Columna(0), (QStringList{"TORN", "ARANDELA", "TORN", ""}));
    EXPECT_EQ(Celdas(articulos, 1, {LA::Cantidad, LA::ArtImporte, LA::AuxPrecioSinIVA, LA::Total, LA::TotalFinal,
                                    LA::Costo, LA::Impuestos, LA::AuxCoeficiente, LA::LargoAnt, LA::PideMedidas,
                                    LA::Espesor, LA::Ancho, LA::Ud_Pr, LA::Importe_Ud}),
              (QStringList{"4", "11", "11", "44", "50", "7", "1,5", "3", "3", "1", "2", "4", "M3", "5"}));
    // The row in between keeps its own values, the merged line's included.
    EXPECT_EQ(Celdas(articulos, 2, {LA::Cantidad, LA::PideMedidas, LA::Espesor, LA::CantBL}),
              (QStringList{"2", "0", "", "7"}));
    // The last line's closing left its row current; the final empty row follows it.
    EXPECT_EQ(articulos->Row(), articulos->Rows() - 2);
    const auto color = [&](int fila, int col) {
        articulos->SetRow(fila);
        articulos->SetCol(col);
        return articulos->CellForeColor();
    };
    for (int col : {LA::Espesor, LA::Ancho, LA::AuxCoeficiente})
        EXPECT_EQ(color(2, col), QColor(Qt::white)) << col;
    EXPECT_NE(color(1, LA::Espesor), QColor(Qt::white));

    // Outside the timber trade equal lines stay apart and nothing is painted.
    ModGlobal::gMaderera = false;
    Convierte();
    EXPECT_EQ(Columna(0), (QStringList{"TORN", "ARANDELA", "torn", "TORN", ""}));
    EXPECT_EQ(Columna(LA::PideMedidas), (QStringList{"", "", "", "", ""}));
}

TEST_F(ConversionTest, ClosingMarksProformaExemptionByLawAndTheOrdersCost)
{
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,Descripcion,IdUnidad,DescripAbrev,PROCEDENCIA,Costo) "
                           "VALUES ('PROF1','Servicio','UN','PROFORMA10.5',NULL,8),"
                           "('PROF2','Servicio','UN','proforma  ','Exento Ley',8),"
                           "('LEY','Libro','UN',NULL,' exento ley ',8)"));
    const QString cols = QStringLiteral("IdArticulo,Cantidad,Costo,alicIva");
    const auto carga = [&](const QString &tipo, const QString &condicion) {
        tc = tipo;
        Cabecera(QStringLiteral("CondicionIva"), condicion);
        Linea(cols, QStringLiteral("'PROF1',1,5,21"));
        Linea(cols, QStringLiteral("'PROF2',1,0,21"));
        Linea(cols, QStringLiteral("'LEY',1,NULL,21"));
        Linea(cols, QStringLiteral("'NOEXISTE',1,0,21"));
    };
    carga(QStringLiteral("NP"), QStringLiteral("'3'"));
    Convierte(QStringLiteral("FP"));
    EXPECT_EQ(Columna(LA::TasaIVA), (QStringList{"10.5", "21", "21", "21", ""}));
    EXPECT_EQ(Columna(LA::AuxEsExento), (QStringList{"0", "1", "1", "0", ""}));
    // An order line without cost takes the master's.
    EXPECT_EQ(Columna(LA::Costo), (QStringList{"5", "8", "8", "", ""}));

    // Other destinations: no pro-forma marks; another customer: no exemption
    // by law; a delivery note keeps its cost.
    tc = QStringLiteral("RM");
    id = QStringLiteral("000100000777A");
    carga(QStringLiteral("RM"), QStringLiteral("'1'"));
    Convierte(QStringLiteral("FC"));
    EXPECT_EQ(Columna(LA::TasaIVA), (QStringList{"21", "21", "21", "21", ""}));
    EXPECT_EQ(Columna(LA::AuxEsExento), (QStringList{"0", "0", "0", "0", ""}));
    EXPECT_EQ(Columna(LA::Costo), (QStringList{"5", "0", "", "0", ""}));
}
