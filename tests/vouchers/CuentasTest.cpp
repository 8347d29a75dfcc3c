// Ledger accounts of payment means and the accounts of receipts.
#include "NumeracionFixture.h"
#include "vouchers/ModGlobal_Cuentas.h"
#include "vouchers/ast_Cuentas.h"

using namespace numeracion_test;

class Cuentas : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        Ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (Codigo,CodigoOpcional,Descripcion,MedioDePago,TipoVista) VALUES "
            "('1101','CAJA',' Caja chica ','EF','LM'),"
            "('1102','RETB','Retenciones IB','rb','LM'),"
            "('1103','BCO','Banco Nacion','CH','BC'),"
            "('1104','BCOEF','Banco efectivo','EF','BC'),"
            "('1105','DEB','Debitos','DB  ','LM'),"
            "('1106','DCR','Creditos','DC  ','LM'),"
            "('1107','TAR','Tarjetas','TJ','LM'),"
            "('1108','CHQ','Cheques','CH','LM'),"
            "('1109','NULO','Sin medio',NULL,'LM'),"
            "('CAJA2','1101X','Codigo como opcional','EF','LM')"));
    }
};

TEST_F(Cuentas, BancoPorCodigoYPorAlternativo)
{
    QString codigo = QStringLiteral("1103"), desc = QStringLiteral("previa");
    EXPECT_TRUE(ast::CuentaMedioPagoBanco(QString(), codigo, desc));
    EXPECT_EQ(desc, QStringLiteral("Banco Nacion"));

    // BC with cash means: false, but description and code are filled.
    codigo = QStringLiteral("1104");
    EXPECT_FALSE(ast::CuentaMedioPagoBanco(QString(), codigo, desc));
    EXPECT_EQ(desc, QStringLiteral("Banco efectivo"));
    EXPECT_EQ(codigo, QStringLiteral("1104"));

    // By alternate code the ledger code comes back.
    codigo.clear();
    EXPECT_TRUE(ast::CuentaMedioPagoBanco(QStringLiteral("BCO"), codigo, desc));
    EXPECT_EQ(codigo, QStringLiteral("1103"));

    // Blanks only: false without reading, nothing changes.
    codigo = QStringLiteral("   ");
    desc = QStringLiteral("previa");
    EXPECT_FALSE(ast::CuentaMedioPagoBanco(QString(), codigo, desc));
    EXPECT_EQ(codigo, QStringLiteral("   "));
    EXPECT_EQ(desc, QStringLiteral("previa"));

    // Not found leaves the description as passed.
    codigo = QStringLiteral("9999");
    EXPECT_FALSE(ast::CuentaMedioPagoBanco(QString(), codigo, desc));
    EXPECT_EQ(desc, QStringLiteral("previa"));
}

TEST_F(Cuentas, Efectivo)
{
    QString desc = QStringLiteral("previa");
    EXPECT_TRUE(ast::CuentaMedioPagoEfectivo(QString(), desc, QStringLiteral("1101")));
    EXPECT_EQ(desc, QStringLiteral("Caja chica"));
    EXPECT_TRUE(ast::CuentaMedioPagoEfectivo(QString(), desc, QStringLiteral("1102")));  // "rb"
    EXPECT_FALSE(ast::CuentaMedioPagoEfectivo(QString(), desc, QStringLiteral("1103")));
    EXPECT_EQ(desc, QStringLiteral("Banco Nacion"));
    // Both codes: the ledger code decides.
    EXPECT_FALSE(ast::CuentaMedioPagoEfectivo(QStringLiteral("CAJA"), desc, QStringLiteral("1103")));
    // Only the alternate code; also an account whose ledger code is that text.
    EXPECT_TRUE(ast::CuentaMedioPagoEfectivo(QStringLiteral("CAJA"), desc, QString()));
    EXPECT_TRUE(ast::CuentaMedioPagoEfectivo(QStringLiteral("CAJA2"), desc, QString()));
    EXPECT_EQ(desc, QStringLiteral("Codigo como opcional"));
    // Nothing found: the description was emptied first.
    EXPECT_FALSE(ast::CuentaMedioPagoEfectivo(QStringLiteral("NADA"), desc, QString()));
    EXPECT_EQ(desc, QString());
    EXPECT_FALSE(ast::CuentaMedioPagoEfectivo(QStringLiteral("  "), desc, QString()));
}

TEST_F(Cuentas, DebitosYCreditosRecortanSoloPorCodigo)
{
    QString codigo, desc;
    EXPECT_FALSE(ModGlobal::CuentaMedioPagoDB(QStringLiteral("DEB"), codigo, desc));
    EXPECT_EQ(codigo, QStringLiteral("1105"));
    codigo = QStringLiteral("1105");
    EXPECT_TRUE(ModGlobal::CuentaMedioPagoDB(QString(), codigo, desc));
    codigo.clear();
    EXPECT_FALSE(ast::CuentaMedioPagoDC(QStringLiteral("DCR"), codigo, desc));
    codigo = QStringLiteral("1106");
    EXPECT_TRUE(ast::CuentaMedioPagoDC(QString(), codigo, desc));
    EXPECT_EQ(desc, QStringLiteral("Creditos"));
    // DC with both codes empty looks up an empty code and finds nothing.
    codigo.clear();
    EXPECT_FALSE(ast::CuentaMedioPagoDC(QString(), codigo, desc));
}

TEST_F(Cuentas, ChequeTarjetaYMedioNulo)
{
    QString desc;
    EXPECT_TRUE(ModGlobal::CuentaMedioPagoCheque(QString(), desc, QStringLiteral("1108")));
    EXPECT_TRUE(ModGlobal::CuentaMedioPagoCheque(QStringLiteral("CHQ"), desc, QString()));
    EXPECT_FALSE(ModGlobal::CuentaMedioPagoCheque(QStringLiteral("TAR"), desc, QString()));
    EXPECT_TRUE(ModGlobal::CuentaMedioPagoTarjeta(QStringLiteral("TAR"), desc, QString()));
    EXPECT_EQ(desc, QStringLiteral("Tarjetas"));
    QString codigo = QStringLiteral("1109");
    EXPECT_FALSE(ModGlobal::CuentaMedioPagoTarjeta(QString(), desc, codigo));
    EXPECT_FALSE(ModGlobal::CuentaMedioPagoCheque(QString(), desc, codigo));
    EXPECT_FALSE(ast::CuentaMedioPagoEfectivo(QString(), desc, codigo));
    EXPECT_FALSE(ast::CuentaMedioPagoBanco(QString(), codigo, desc));
    EXPECT_FALSE(ModGlobal::CuentaMedioPagoDB(QString(), codigo, desc));
    EXPECT_FALSE(ast::CuentaMedioPagoDC(QString(), codigo, desc));
}

TEST_F(Cuentas, ExisteCuentaPorCualquieraDeLosCodigos)
{
    ado::Recordset rs;
    QString cuenta = QStringLiteral("CAJA");
    bool porOpcional = false;
    EXPECT_TRUE(ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional));
    EXPECT_TRUE(porOpcional);
    EXPECT_EQ(cuenta, QStringLiteral("1101"));
    gBaseDatos().CierraRecordset(rs);

    cuenta = QStringLiteral("1103");
    porOpcional = true;
    EXPECT_TRUE(ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional));
    EXPECT_EQ(cuenta, QStringLiteral("1103"));
    EXPECT_EQ(numeracion_test::NumeracionTest::Lit(rs.Fields().Item(QStringLiteral("CodigoOpcional")).Value),
              QStringLiteral("'BCO'"));
    gBaseDatos().CierraRecordset(rs);

    cuenta = QStringLiteral("NADA");
    porOpcional = false;
    EXPECT_FALSE(ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional));
    EXPECT_FALSE(porOpcional);
    EXPECT_EQ(cuenta, QStringLiteral("NADA"));

    // A typed quote cannot change the statement.
    cuenta = QStringLiteral("x' OR '1'='1");
    EXPECT_FALSE(ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional));
    gBaseDatos().CierraRecordset(rs);
}

TEST_F(Cuentas, CuentasDeRecibosSinFilaDeConfiguracion)
{
    Configura(QStringLiteral("CuentaDesCuentosObtenidos"), QStringLiteral("5201"));
    Configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("5202"));
    QString iva = QStringLiteral("x"), ib = QStringLiteral("x"), gan = QStringLiteral("x"), desc;
    ast::CuentaIVADF(iva, ib, gan, desc, true);
    EXPECT_EQ(iva + ib + gan, QString());
    EXPECT_EQ(desc, QStringLiteral("5201"));
}

TEST_F(Cuentas, CuentasDeRecibosYOrdenesDePago)
{
    Configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("5202"));
    Ejecuta(QStringLiteral("INSERT INTO TA_CUENTASIVA (CB_RETIVA,CB_RETIB,CB_RETGAN,CB_DESCUENTO,PG_RETIVA,PG_RETIB,"
                           "PG_RETGAN,PG_DESCUENTO,CFI_RETPERC,CFI_RETIBTOS,CFI_RETIGAN) VALUES "
                           "('   ',' 2102 ','2103','','3101','3102','3103','3104','9101','9102','9103')"));
    QString iva, ib, gan, desc;
    ast::CuentaIVADF(iva, ib, gan, desc, true);
    EXPECT_EQ(iva, QStringLiteral("9101"));
    EXPECT_EQ(ib, QStringLiteral("2102"));
    EXPECT_EQ(gan, QStringLiteral("2103"));
    EXPECT_EQ(desc, QStringLiteral("5202"));
    ast::CuentaIVADF(iva, ib, gan, desc, false);
    EXPECT_EQ(iva + ib + gan + desc, QStringLiteral("3101310231033104"));
}

TEST_F(Cuentas, ExisteCuentaParaModificarDejaLaFilaEditable)
{
    // A user who is not an administrator reads and writes through the
    // restricted view of the accounts.
    gBaseDatos().gEsAdmin = false;
    ado::Recordset rs;
    QString cuenta = QStringLiteral("1107");
    bool porOpcional = false;
    ASSERT_TRUE(ModGlobal::ExisteCuenta(cuenta, rs, false, porOpcional));
    EXPECT_TRUE(rs.Source.contains(QStringLiteral("SS_MA_CUENTAS"), Qt::CaseInsensitive)) << rs.Source.toStdString();
    EXPECT_FALSE(porOpcional);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = '1107'")).toString(),
              QStringLiteral("Tarjetas"));
    rs.Fields().Item(QStringLiteral("Descripcion")).Value = QStringLiteral("Tarjetas de credito");
    rs.Update();
    gBaseDatos().CierraRecordset(rs);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = '1107'")).toString(),
              QStringLiteral("Tarjetas de credito"));
}
