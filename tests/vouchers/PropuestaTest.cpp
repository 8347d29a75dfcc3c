// Number proposal from the voucher tables.
#include "NumeracionFixture.h"
#include "vouchers/Def_QConsulta.h"

using namespace numeracion_test;

class Propuesta : public NumeracionTest {
protected:
    void LibroDe(const QString &tc, int ultimo)
    {
        Libro l;
        l.codigo = tc;
        l.ultimo = ultimo;
        Agrega(l);
    }
    struct Resultado {
        QString sucursal, numero, letra;
    };
    Resultado Propone(const QString &tc, bool sinAlias = false)
    {
        Resultado r;
        bool modifica = false;
        Def_QConsulta::Obtener_Nro_Comprobante(tc, r.sucursal, r.numero, r.letra, modifica, true, QString(),
                                               QString(), sinAlias);
        return r;
    }
    int Cuenta(const QString &sql) { return Valor(sql).toInt(); }
};

TEST_F(Propuesta, TipoVacioNoHaceNada)
{
    QString suc = QStringLiteral("s"), num = QStringLiteral("n"), letra = QStringLiteral("l");
    bool mod = true;
    Def_QConsulta::Obtener_Nro_Comprobante(QString(), suc, num, letra, mod, true, QString(), QString(), false);
    EXPECT_EQ(suc + num + letra, QStringLiteral("snl"));
    EXPECT_TRUE(mod);
}

TEST_F(Propuesta, TipoDeBlancosNoEsVacioYLasListasNoRecortanElTipo)
{
    // A code of blanks is a code: no book, so branch, number and letter
    // come back "1", "1", "X".
    Resultado r = Propone(QStringLiteral("  "));
    EXPECT_EQ(r.sucursal + r.numero + r.letra, QStringLiteral("11X"));

    // The book is chosen by the trimmed code, but the checks compare the code
    // as passed: "VS " is not the stock type "VS", so its rows are not read
    // and the proposal stands.
    LibroDe(QStringLiteral("VS"), 5);
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE) VALUES ('VS','000100000005X'),"
                           "('VS','000100000009X')"));
    EXPECT_EQ(Propone(QStringLiteral("VS ")).numero, QStringLiteral("00000005"));
    EXPECT_EQ(Propone(QStringLiteral("vs")).numero, QStringLiteral("00000010"));  // case does not count
}

TEST_F(Propuesta, MovimientosDeStockSaltanPasadoElMayor)
{
    LibroDe(QStringLiteral("VS"), 5);
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE) VALUES ('VS','000100000005X'),"
                           "('VS','000100000009X'),('VS','000200000050X'),('VS','000100000070A')"));
    Resultado r = Propone(QStringLiteral("VS"));
    EXPECT_EQ(r.sucursal + r.numero + r.letra, QStringLiteral("000100000010X"));

    Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 12 WHERE CODIGO = 'VS'"));
    r = Propone(QStringLiteral("VS"));
    EXPECT_EQ(r.numero, QStringLiteral("00000012"));
}

TEST_F(Propuesta, AjusteOcupadoElMayorMasUno)
{
    LibroDe(QStringLiteral("IR"), 7);
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE) VALUES ('IR','000100000007X')"));
    EXPECT_EQ(Propone(QStringLiteral("IR")).numero, QStringLiteral("00000008"));
}

// A taken number moved past the book's last number, or past eight digits,
// leaves the voucher without a number and tells the operator the book is
// used up; one that stays inside the book is proposed without a word.
TEST_F(Propuesta, UnNumeroMovidoFueraDelLibroLoDaPorUtilizado)
{
    struct Caso {
        const char *tc, *tabla;
        int hasta;
        const char *ocupados, *esperado;
    };
    const Caso casos[] = {
        {"IR", "V_MV_STOCK", 99999999, "('IR','000100000005X'),('IR','000199999999X')", ""},
        {"IR", "V_MV_STOCK", 20, "('IR','000100000005X'),('IR','000100000020X')", ""},
        {"IR", "V_MV_STOCK", 20, "('IR','000100000005X'),('IR','000100000019X')", "00000020"},
        {"VJ", "MV_VIAJES", 99999999, "('VJ','000100000005X'),('VJ','000199999999X')", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tc) + " " + c.ocupados);
        Ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE; DELETE FROM V_MV_STOCK; DELETE FROM MV_VIAJES"));
        ops->clear();
        Libro l;
        l.codigo = QString::fromLatin1(c.tc);
        l.ultimo = 5;
        l.hasta = c.hasta;
        Agrega(l);
        Ejecuta(QStringLiteral("INSERT INTO %1 (TC,IDCOMPROBANTE) VALUES %2")
                    .arg(QString::fromLatin1(c.tabla), QString::fromLatin1(c.ocupados)));
        const bool agotado = QString::fromLatin1(c.esperado).isEmpty();
        if (agotado)
            ops->answerMsg(ui::vbOK);

        EXPECT_EQ(Propone(l.codigo).numero, QString::fromLatin1(c.esperado));
        if (agotado)
            EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("Todos los talonarios del comprobante %1 se encuentran "
                                                                 "utilizados, debe dar de alta un nuevo talonario para "
                                                                 "el comprobante %1")
                                                      .arg(l.codigo)});
        else
            EXPECT_TRUE(ops->boxes.empty());
    }
}

TEST_F(Propuesta, Viajes)
{
    LibroDe(QStringLiteral("VJ"), 3);
    Ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC,IDCOMPROBANTE) VALUES ('VJ','000100000003X'),"
                           "('VJ','000100000004X')"));
    EXPECT_EQ(Propone(QStringLiteral("VJ")).numero, QStringLiteral("00000005"));
}

TEST_F(Propuesta, OrdenDeCompraOcupadaTomaElMayorDeCompras)
{
    LibroDe(QStringLiteral("OC"), 4);
    Ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC,IDCOMPROBANTE,SUCURSAL,NUMERO,LETRA) VALUES "
                           "('OC','000100000004X','0001',4,'X'),('OC','000100000002X','0001',2,'X'),"
                           "('OC','000199999999X','0001',99999999,'X')"));
    EXPECT_EQ(Propone(QStringLiteral("OC")).numero, QStringLiteral("00000005"));
    // A free key stands.
    Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 3 WHERE CODIGO = 'OC'"));
    EXPECT_EQ(Propone(QStringLiteral("OC")).numero, QStringLiteral("00000003"));
}

TEST_F(Propuesta, NumeroConAsientosTomaElMayorDeAsientos)
{
    LibroDe(QStringLiteral("FC"), 20);
    Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,Mes_Operativo,\"NUMERO ASIENTO\") "
                           "VALUES ('FC','0001','00000020','X',3,45),('FC','0001','00000031','X',3,46)"));
    EXPECT_EQ(Propone(QStringLiteral("FC")).numero, QStringLiteral("00000032"));
}

TEST_F(Propuesta, CBFPConAsientosMiraTambienLosComprobantes)
{
    LibroDe(QStringLiteral("CBFP"), 20);
    Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                           "('CBFP','0001','00000020','X'),('CBFP','0001','00000030','X')"));
    // The vouchers' maximum equals the entries' next number: it stands.
    Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE) VALUES ('CBFP','000100000031X')"));
    EXPECT_EQ(Propone(QStringLiteral("CBFP")).numero, QStringLiteral("00000031"));
    Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE) VALUES ('CBFP','000100000040X')"));
    EXPECT_EQ(Propone(QStringLiteral("CBFP")).numero, QStringLiteral("00000041"));
}

TEST_F(Propuesta, OtrosTiposNoLiberanReservasYSaltanLasTomadas)
{
    // Reservation rows belong to saved vouchers or to other workstations'
    // saves: the proposal keeps every one and moves past the taken numbers.
    LibroDe(QStringLiteral("SPNL"), 9);
    Ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                           "('SPNL','0001','00000009','X'),('SPNL','0001','00000010','X'),"
                           "('SPNL','0001','00000008','X'),('SPNL','0002','00000011','X'),"
                           "('SPNL','0001','00000011','A'),('RM','0001','00000011','X')"));
    Resultado r = Propone(QStringLiteral("SPNL"));
    EXPECT_EQ(r.numero, QStringLiteral("00000011"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 6);

    // A free proposed number stands as the book gives it.
    Ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
    EXPECT_EQ(Propone(QStringLiteral("SPNL")).numero, QStringLiteral("00000009"));
}

TEST_F(Propuesta, TiposDeVentasNoSeControlan)
{
    LibroDe(QStringLiteral("RM"), 9);
    Ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                           "('RM','0001','00000009','X')"));
    EXPECT_EQ(Propone(QStringLiteral("RM")).numero, QStringLiteral("00000009"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 1);
}

TEST_F(Propuesta, AliasDaElLibroPeroLosControlesUsanElTipoPropio)
{
    LibroDe(QStringLiteral("AJP"), 40);
    Configura(QStringLiteral("NUM_AJN"), QStringLiteral("AJP"));
    // The own type's stock rows count, not the alias's.
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IDCOMPROBANTE) VALUES ('AJN','000100000040X'),"
                           "('AJP','000100000090X')"));
    EXPECT_EQ(Propone(QStringLiteral("AJN")).numero, QStringLiteral("00000041"));
    // Asked without the alias, AJN has no book of its own.
    EXPECT_EQ(Propone(QStringLiteral("AJN"), true).numero, QStringLiteral("1"));
}

TEST_F(Propuesta, TipoSinLibrosLlegaConUnoUnoX)
{
    Resultado r = Propone(QStringLiteral("ZZ"));
    EXPECT_EQ(r.sucursal + r.numero + r.letra, QStringLiteral("11X"));
}

class PropuestaDemo : public testsupport::PanolTest {};

TEST_F(PropuestaDemo, LaSolicitudDePanolDeLaDemoEmpiezaEnUno)
{
    testsupport::EmbeddedDb demo(QString(), true);
    demo.Open(gBaseDatos().gCnn());
    gBaseDatos().gOpenFlag = true;
    QString suc, num, letra = QStringLiteral("X");
    bool mod = true;
    Def_QConsulta::Obtener_Nro_Comprobante(QStringLiteral("SPNL"), suc, num, letra, mod, true, QString(),
                                           QStringLiteral("   1"), false);
    EXPECT_EQ(suc + num + letra, QStringLiteral("000100000001X"));
    EXPECT_FALSE(mod);
    ResetDatabaseObjects();
}
