// Voucher conversion, one article line: which lines are taken, the applied
// and pending quantities, identity and units, amounts, the article's flags,
// VAT rate and units.
#include "ConversionFixture.h"

namespace LA = LineaArticulo;

namespace {

struct CasoCantidad {
    const char *nombre;
    const char *tc;           // source type (header and lines)
    const char *tcPasado;     // as the caller passes it ("" = the same)
    const char *reparto;      // header IdReparto
    const char *lineas;       // Cantidad,Cantidadpreparada,CANTIDADAFACTURAR of each line, ";" between lines
    double entregado;         // stock rows delivered against the voucher
    double aplicado;          // the application view's row (0 = none)
    bool descarga;            // DescargaStockRemitos
    const char *cantidad;     // column 8 of the first row
    const char *resto;        // column 25 of the first row
};

} // namespace

TEST_F(ConversionTest, AppliedAndPendingQuantitiesFollowTheSourceAndItsDeliveries)
{
    const CasoCantidad casos[] = {
        {"order with part delivered", "NP", "", "-1", "10,NULL,NULL", 4, 0, false, "6", "6"},
        {"order delivered beyond it", "NP", "", "-1", "10,NULL,NULL", 12, 0, false, "0", "0"},
        {"returned quantity passes whole", "RM", "", "-1", "-5,NULL,NULL", 0, 0, false, "-5", "-5"},
        {"type passed with a blank is no return", "RM", "RM ", "-1", "-5,NULL,NULL", 0, 0, false, "0", "-5"},
        {"other run: applied from the view", "NP", "", "0", "10,NULL,NULL", 0, 3, false, "7", "7"},
        {"invoice: whole quantity, pending remainder", "FC", "", "-1", "10,NULL,NULL", 4, 0, false, "10", "6"},
        {"invoice of another run", "FC", "", "5", "10,NULL,NULL", 4, 0, false, "10", "10"},
        {"quote pending beyond its line", "PR", "", "-1", "10,NULL,NULL;2,NULL,NULL", 0, 0, false, "12", "12"},
        {"quote with stock moved: prepared", "PR", "", "-1", "10,7,NULL", 0, 0, true, "3", "3"},
        {"quote, no run, to invoice", "PR", "", "0", "10,7,3", 0, 0, false, "3", "3"},
        {"quote, no run, prepared beyond", "PR", "", "0", "10,12,0", 0, 0, false, "0", "-2"},
        {"quote, no run, nothing prepared", "PR", "", "0", "10,NULL,NULL", 0, 0, false, "10", "10"},
        {"quote of another run", "PR", "", "7", "10,7,3", 0, 0, false, "10", "10"},
    };
    int n = 0;
    for (const CasoCantidad &c : casos) {
        SCOPED_TRACE(c.nombre);
        tc = QString::fromUtf8(c.tc);
        id = QStringLiteral("0001000001%1A").arg(++n, 2, 10, QLatin1Char('0'));
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'DescargaStockRemitos'"));
        if (c.descarga)
            Configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
        Cabecera(QStringLiteral("IdReparto"), QString::fromUtf8(c.reparto));
        for (const QString &l : QString::fromUtf8(c.lineas).split(QLatin1Char(';')))
            Linea(QStringLiteral("IdArticulo,Cantidad,Cantidadpreparada,CANTIDADAFACTURAR"),
                  QStringLiteral("'TORN',") + l);
        if (c.entregado != 0)
            Entrega(QStringLiteral("TORN"), c.entregado);
        if (c.aplicado != 0)
            Ejecuta(QStringLiteral("INSERT INTO VT_V_MV_INSUMOS_APLICACION (TCO_ORIGEN,IdComprobanteOrigen,IDARTICULO,"
                                   "CantidadAplicada) VALUES ('NP','%1','TORN',%2)")
                        .arg(id)
                        .arg(c.aplicado));
        tcConvierte = QString::fromUtf8(c.tcPasado);
        Convierte(QStringLiteral("RM"));
        EXPECT_EQ(Art(1, LA::Cantidad), c.cantidad);
        EXPECT_EQ(Art(1, LA::AuxRestoPorAplicar), c.resto);
    }
}

TEST_F(ConversionTest, ARepeatedArticleOfADeliveryRunIsTakenOnceAndStillCounts)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC,LETRA,CantLineas) VALUES ('RM','','3')"));
    const auto carga = [&](const QString &tipo) {
        tc = tipo;
        Cabecera(QStringLiteral("IdReparto"), QStringLiteral("-1"));
        for (const char *a : {"TORN", " torn ", "ARANDELA", "CLAVO"})
            Linea(QStringLiteral("IdArticulo,Cantidad"), QStringLiteral("'%1',1").arg(QLatin1String(a)));
        Convierte(QStringLiteral("RM"));
    };
    carga(QStringLiteral("NP"));
    // The repeated line took the third place of the limit: CLAVO is not loaded.
    EXPECT_EQ(Columna(0), (QStringList{"TORN", "ARANDELA", "", ""}));
    carga(QStringLiteral("PR"));
    EXPECT_EQ(Columna(0), (QStringList{"TORN", "torn", "ARANDELA", "", ""}));
}

TEST_F(ConversionTest, AnOrderLineInPackagesOfAKilogramArticleIsCarriedInKilograms)
{
    ModGlobal::gUnidadKG = QStringLiteral("KG");
    Ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PIDEEQUIVALENCIA = 1"));  // column 65 stays as converted
    struct Caso {
        const char *nombre;
        bool noConvertir, modificacion;
        const char *tipo, *kg;
        QStringList esperado;  // columns 5, 10, 69, 8, 11, 65
    };
    const Caso casos[] = {
        {"order", false, false, "NP", "KG", {"KG", "KG", "BL", "25", "25", "2,5"}},
        {"switch NoConvertirBLaKG", true, false, "NP", "KG", {"BL", "KG", "BL", "5", "50", "4"}},
        {"modification", false, true, "NP", "KG", {"BL", "KG", "BL", "5", "50", "4"}},
        {"delivery note", false, false, "RM", "KG", {"BL", "KG", "BL", "5", "50", "4"}},
        {"no kilogram unit configured", false, false, "NP", "", {"BL", "", "BL", "5", "50", "4"}},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'NoConvertirBLaKG'"));
        if (c.noConvertir)
            Configura(QStringLiteral("NoConvertirBLaKG"), QStringLiteral("SI"));
        modificacion = c.modificacion;
        ModGlobal::gUnidadKG = QString::fromUtf8(c.kg);
        tc = QString::fromUtf8(c.tipo);
        id = QStringLiteral("0001000002%1A").arg(++n, 2, 10, QLatin1Char('0'));
        Cabecera();
        Linea(QStringLiteral("IdArticulo,IdUnidad,IdUnidadBase,Cantidad,CantidadUd,CANT_KG,Cant_BL,Equiv_UDBase"),
              QStringLiteral("'TORN','BL','%1',5,50,25,4,2.5").arg(c.kg));
        Convierte(QStringLiteral("FC"));
        EXPECT_EQ((QStringList{Art(1, LA::IdUnidad), Art(1, LA::IdUnidadEquiv), Art(1, LA::IdUnidadOrigen),
                               Art(1, LA::Cantidad), Art(1, LA::CantidadEquiv), Art(1, LA::CantBL)}),
                  c.esperado);
    }
}

TEST_F(ConversionTest, ADeliveryNoteTurnedIntoACreditNoteReversesItsQuantities)
{
    tc = QStringLiteral("RM");
    Cabecera(QStringLiteral("IdReparto"), QStringLiteral("-1"));
    Linea(QStringLiteral("IdArticulo,Cantidad"), QStringLiteral("'TORN',10"));
    Linea(QStringLiteral("IdArticulo,Cantidad"), QStringLiteral("'ARANDELA',3"));
    Entrega(QStringLiteral("TORN"), 4);
    Convierte(QStringLiteral("NC"));
    EXPECT_EQ(Columna(LA::Cantidad), (QStringList{"-6", "-3", ""}));
    EXPECT_EQ(Columna(LA::AuxRestoPorAplicar), (QStringList{"14", "3", ""}));
}

TEST_F(ConversionTest, TheLinesAmountAndPriceWithVatFollowTheCustomersLetter)
{
    Configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    tc = QStringLiteral("RM");
    struct Caso {
        const char *nombre, *condicion, *exento, *importe, *conIva;
    };
    const Caso casos[] = {
        {"letter A: net amount, no price with VAT", "1", "0", "100", ""},
        {"letter B: gross amount and price with VAT", "4", "0", "121", "121"},
        {"letter B, exempt line", "4", "1", "121", ""},
        {"letter B, exemption unknown", "4", "NULL", "121", ""},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        id = QStringLiteral("0001000003%1A").arg(++n, 2, 10, QLatin1Char('0'));
        Cabecera(QStringLiteral("CondicionIva"), QStringLiteral("'%1'").arg(c.condicion));
        Linea(QStringLiteral("IdArticulo,Cantidad,Importe,Importe_S_IVA,Impuestos,Exento"),
              QStringLiteral("'TORN',1,121,100,21,%1").arg(c.exento));
        Convierte();
        EXPECT_EQ(Art(1, LA::ArtImporte), c.importe);
        EXPECT_EQ(Art(1, LA::AuxPrecioConIVA), c.conIva);
    }

    // Final prices: the stored amount stands, with VAT the amount less its taxes.
    Configura(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    id = QStringLiteral("000100000399A");
    Cabecera(QStringLiteral("CondicionIva"), QStringLiteral("'1'"));
    const QString cols = QStringLiteral("IdArticulo,Cantidad,Importe,Importe_S_IVA,Impuestos,Exento,IdLista");
    Linea(cols, QStringLiteral("'TORN',1,121,100,21,0,'1'"));
    Linea(cols, QStringLiteral("'TORN',1,121,100,NULL,0,'1'"));
    Convierte();
    EXPECT_EQ(Columna(LA::ArtImporte), (QStringList{"121", "121", ""}));
    EXPECT_EQ(Columna(LA::AuxPrecioConIVA), (QStringList{"100", "", ""}));
}

TEST_F(ConversionTest, SalesSourcesCarryDiscountListLoanAndDepositPurchaseSourcesDoNot)
{
    Configura(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("SI"));
    const QString cols = QStringLiteral("IdArticulo,Cantidad,PorcDto,IdLista,IdDeposito");
    tc = QStringLiteral("RM");
    Cabecera(QStringLiteral("EnComodato"), QStringLiteral("'1'"));
    Linea(cols, QStringLiteral("'TORN',1,5,' 1 ',' D01 '"));
    Convierte();
    const auto columnas = [&] {
        return QStringList{Art(1, LA::PorcDtoArticulo), Art(1, LA::IdListaPrecioArticulo), Art(1, LA::EnComodato),
                           Art(1, LA::IdDepositoArt)};
    };
    EXPECT_EQ(columnas(), (QStringList{"5", "1", "1", "D01"}));

    id = QStringLiteral("000100000401A");
    Cabecera(QStringLiteral("EnComodato"), QStringLiteral("'S'"));
    Linea(cols, QStringLiteral("'TORN',1,5,'1','D01'"));
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'PideDepositoEnCptes'"));
    Convierte();
    EXPECT_EQ(columnas(), (QStringList{"5", "1", "0", ""}));

    tc = QStringLiteral("OC");  // a type of the purchases system
    Cabecera(QStringLiteral("EnComodato"), QStringLiteral("'1'"));
    Linea(cols, QStringLiteral("'TORN',1,5,'1','D01'"));
    Convierte();
    EXPECT_EQ(columnas(), (QStringList{"", "", "", ""}));
}

TEST_F(ConversionTest, TheArticlesMasterGivesFlagsCodesAndVatRate)
{
    Configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    Ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo,Descripcion) VALUES ('T2','Arandelas')"));
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,Descripcion,IdUnidad,IdTipo,Perecedero,UsaTalle,"
                           "PIDEEQUIVALENCIA,Pesable,TasaIVA,UsaLote,UsaSerie,Exento) VALUES "
                           "('QUESO','Queso','KG','T2 ',1,NULL,1,1,NULL,1,0,1)"));
    tc = QStringLiteral("RM");
    Cabecera();
    const QString cols = QStringLiteral("IdArticulo,Cantidad,IdUnidad,IdUnidadBase,CantidadUd,Importe_S_IVA,"
                                        "Presentacion,alicIva");
    Linea(cols, QStringLiteral("'TORN',2,'CJ','UN',100,50,NULL,0"));
    Linea(cols, QStringLiteral("'ARANDELA',2,'UN','UN',7,50,' Granel ',NULL"));
    Linea(cols, QStringLiteral("'QUESO',2,'KG',NULL,7,50,NULL,0"));
    Linea(cols, QStringLiteral("'NOEXISTE',2,'CJ','UN',12,50,NULL,0"));
    Convierte();

    struct Col {
        int col;
        QStringList valores;  // rows 1 to 4
    };
    const Col esperadas[] = {
        {LA::EsPerecedero, {"0", "0", "-1", ""}},
        {LA::AuxCoeficiente, {"100", "1", "1", "12"}},     // the line's own equivalence when its units differ
        {LA::AuxTipoCoeficiente, {"*", "*", "*", ""}},
        {LA::PideTalle, {"0", "0", "0", ""}},
        {LA::PideEquivalencia, {"0", "0", "-1", ""}},
        {LA::EsPesable, {"0", "0", "-1", ""}},
        {LA::CodigoBarra, {"7790001", "7790002", "", ""}},
        {LA::DescripcionTipo, {"Tornillos", "Tornillos", "Arandelas", ""}},  // the type compared trimmed
        {LA::CuentaContable, {"5101", "5101", "", ""}},
        {LA::CodProveedor, {"PRV-1", "PRV-2", "", ""}},
        {LA::TasaIVA, {"21", "10,5", "21", ""}},           // no rate of its own: the general one
        {LA::PrecioSinIVAOrigen, {"50", "50", "50", ""}},
        {LA::IdUnidadBase, {"UN", "UN", "KG", "UN"}},      // without a base unit, the row's unit
        {LA::Presentacion, {"Caja x 100", "Granel", "", ""}},
        {LA::AuxEsExento, {"0", "0", "0", "0"}},           // the line's own mark in the end
        {LA::AuxPideSerie, {"0", "-1", "0", ""}},
        {LA::AuxPidelote, {"0", "-1", "-1", ""}},
    };
    for (const Col &c : esperadas)
        EXPECT_EQ(Columna(c.col).mid(0, 4), c.valores) << "column " << c.col;
    EXPECT_EQ(articulos->Rows(), 6);
}

TEST_F(ConversionTest, AutomaticBatchesAndASuppliersCreditNoteKeepTheirOwnRules)
{
    ModGlobal::gAsignaLoteIng = true;
    tc = QStringLiteral("FP");
    Cabecera();
    Linea(QStringLiteral("IdArticulo,Cantidad,alicIva"), QStringLiteral("'ARANDELA',1,27"));
    Linea(QStringLiteral("IdArticulo,Cantidad,alicIva"), QStringLiteral("'TORN',1,NULL"));
    Convierte(QStringLiteral("NCFP"));
    EXPECT_EQ(Columna(LA::AuxPidelote), (QStringList{"-1", "-1", ""}));
    // The supplier invoice's own rate, whatever the article's.
    EXPECT_EQ(Columna(LA::TasaIVA), (QStringList{"27", "", ""}));
}
