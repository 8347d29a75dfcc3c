// The configuration store on a real embedded database: readers, writers and
// the statistics database's copy.
#include "ConfigDb.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Estadistica.h"
#include "shell/ModGlobal_Run.h"

using namespace ModGlobal;

namespace {

class Cfg_ : public testshell::ConfigDb {
protected:
    QString Filas() const override
    {
        return QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES "
            "('DATOS', 'CANTIDADDECIMALES', '2', 'dos'),"
            "('DATOS', 'NULO', NULL, NULL),"
            "('DATOS', 'THEME_BLANCO', '', NULL),"
            "('DATOS', 'PAR', 'A', 'aux de A'),"
            "('DATOS', '[FECHA DESDE]', '01/01/2026', NULL);");
    }
    using testshell::ConfigDb::Filas;
};

TEST_F(Cfg_, ReadsValueAndAuxWithoutRegardToCaseOrOuterBlanks)
{
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales"), aux), "2");
    EXPECT_EQ(aux, "dos");
    aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("  cantidaddecimales "), aux), "2");
    EXPECT_EQ(gTablaConfiguracion, "TA_CONFIGURACION"); // a blank name takes the table's own
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Cfg_, MissingKeyGivesOneBlankAndNullGivesEmpty)
{
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("NO_EXISTE"), aux), " ");
    EXPECT_EQ(aux, "");
    aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("NULO"), aux), "");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(CfgAux(QStringLiteral("NO_EXISTE")), " ");
}

TEST_F(Cfg_, ClosedMainConnectionGivesEmptyAndLeavesAuxAlone)
{
    gBaseDatos().gOpenFlag = false;
    trazas.clear();
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("CANTIDADDECIMALES"), aux), "");
    EXPECT_EQ(aux, "previo");
    EXPECT_TRUE(trazas.isEmpty()) << "no query may run";
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Cfg_, ThemeWithoutValueGivesOne)
{
    EXPECT_EQ(Cfg(QStringLiteral("theme")), "1");
    EXPECT_EQ(Cfg(QStringLiteral("ThEmE")), "1");
    // Only the key as passed counts: with blanks around it the rule is off.
    EXPECT_EQ(Cfg(QStringLiteral(" THEME")), " ");
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('THEME', '  ')"));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), "1");
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '3' WHERE Clave = 'THEME'"));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), "3");
}

TEST_F(Cfg_, DateKeysAreSearchedInUpperCase)
{
    trazas.clear();
    EXPECT_EQ(Cfg(QStringLiteral("[fecha desde]")), "01/01/2026");
    ASSERT_EQ(trazas.size(), 1);
    EXPECT_EQ(trazas[0], "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA DESDE]'");
    trazas.clear();
    Cfg(QStringLiteral("Otra"));
    EXPECT_EQ(trazas.value(0), "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'Otra'");
}

TEST_F(Cfg_, CfgAuxByKeyOrByKeyAndValue)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('NPS_IMPRESION_1', 'X', 'aux X')"));
    EXPECT_EQ(CfgAux(QStringLiteral("par")), "aux de A");
    EXPECT_EQ(CfgAux(QStringLiteral("PAR"), QStringLiteral("A")), "aux de A");
    EXPECT_EQ(CfgAux(QStringLiteral("PAR"), QStringLiteral("B")), " ");
    EXPECT_EQ(CfgAux(QStringLiteral("NULO")), "");
}

TEST_F(Cfg_, GrabaDfgStoresTheKeyOnceTrimmedAndUpperCased)
{
    GrabaDfg(QStringLiteral(" clave "), QStringLiteral(" v1 "), QStringLiteral(" aux1 "), false,
             QStringLiteral("DATOS"), true, false);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Grupo, Clave, Valor, ValorAux, PoliticaNegocio FROM TA_CONFIGURACION "
                                      "WHERE Clave = 'CLAVE'")),
              QStringList{"DATOS|CLAVE|v1|aux1|false"});

    // Same key in other spellings: the row is updated, and an empty ValorAux
    // leaves the old one.
    GrabaDfg(QStringLiteral("Clave"), 25, QString(), true, QStringLiteral("VPS"), true, false);
    GrabaDfg(QStringLiteral("clave  "), QStringLiteral(" v3 "), QString(), false, QStringLiteral("DATOS"), false,
             false);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Grupo, Clave, Valor, ValorAux, PoliticaNegocio FROM TA_CONFIGURACION "
                                      "WHERE upper(trim(Clave)) = 'CLAVE'")),
              QStringList{"DATOS|CLAVE| v3 |aux1|false"});
    QString aux;
    EXPECT_EQ(Cfg(QStringLiteral("clave"), aux), " v3 ");
    EXPECT_EQ(aux, "aux1");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Cfg_, GrabaDfgNumberIsStoredAsText)
{
    GrabaDfg(QStringLiteral("NUMERO_X"), 0, QString(), false, QStringLiteral("DATOS"), true, false);
    EXPECT_EQ(Cfg(QStringLiteral("NUMERO_X")), "0");
}

TEST_F(Cfg_, BorrarDeletesAnExistingRowAndWritesAMissingKeyAsUsual)
{
    GrabaDfg(QStringLiteral("par"), QString(), QString(), false, QStringLiteral("DATOS"), true, true);
    EXPECT_EQ(Cfg(QStringLiteral("PAR")), " ");
    // No row to delete: the key is added as without the flag.
    GrabaDfg(QStringLiteral("nada "), QStringLiteral(" x "), QStringLiteral("aux"), false, QStringLiteral("DATOS"),
             true, true);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Grupo, Clave, Valor, ValorAux FROM TA_CONFIGURACION "
                                      "WHERE Clave IN ('PAR', 'NADA')")),
              QStringList{"DATOS|NADA|x|aux"});
}

TEST_F(Cfg_, QuotesInKeysAndValuesCannotChangeTheStatement)
{
    GrabaDfg(QStringLiteral("O'Brien"), QStringLiteral("it's"), QStringLiteral("a'b"), false,
             QStringLiteral("DATOS"), true, false);
    QString aux;
    EXPECT_EQ(Cfg(QStringLiteral("o'brien"), aux), "it's");
    EXPECT_EQ(aux, "a'b");
    EXPECT_EQ(CfgAux(QStringLiteral("O'BRIEN"), QStringLiteral("it's")), "a'b");
    EXPECT_EQ(Cfg(QStringLiteral("x' OR '1'='1")), " ");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Cfg_, WritesAreSeenByTheNextRead)
{
    EXPECT_EQ(Cfg(QStringLiteral("NUEVA")), " ");
    GrabaDfg(QStringLiteral("NUEVA"), QStringLiteral("SI"));
    EXPECT_TRUE(CfgSi(QStringLiteral("nueva")));
    GrabaDfg(QStringLiteral("NUEVA"), QStringLiteral("si "), QString(), false, QStringLiteral("DATOS"), false);
    EXPECT_FALSE(CfgSi(QStringLiteral("nueva"))) << "yes/no values are compared untrimmed";
}

TEST_F(Cfg_, ReaderFailureIsReportedAndRetryLeaves)
{
    Ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // The open's own box (left with Abort), then the reader's box: Retry
    // leaves the reader at once with the empty text.
    ops->answerMsg(ui::vbAbort).answerMsg(ui::vbRetry);
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("CANTIDADDECIMALES"), aux), "");
    EXPECT_EQ(aux, "previo");
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[1].title.endsWith(" - Cfg Aviso al operador!!! - 2 ")) << ops->boxes[1].title.toStdString();
    EXPECT_TRUE(ops->boxes[1].prompt.startsWith("Ha ocurrido el Siguiente Error ("));
}

TEST_F(Cfg_, WriterPassesOverItsFailingStepsSilently)
{
    Ejecuta(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    Ejecuta(QStringLiteral("CREATE TABLE TA_CONFIGURACION (Clave varchar(100) COLLATE SUITE, Valor text)"));
    // Without the Grupo and PoliticaNegocio columns those two fields fail
    // and are passed over; key and value are still saved.
    GrabaDfg(QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION")), QStringList{"K|v"});
    EXPECT_TRUE(ops->boxes.empty());
}

// ---- statistics database ----------------------------------------------

class Estadistica : public testshell::ConfigDb {};

TEST_F(Estadistica, MissingTimeOutIsWrittenAsZeroAndGives90)
{
    CreaEstadistica();
    gTimeOut = 5;
    ConectaBaseEstadistica();
    EXPECT_TRUE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(gTimeOut, 90);
    EXPECT_EQ(Filas(gBaseEstadistica().gCnn(),
                    QStringLiteral("SELECT Grupo, Clave, Valor, PoliticaNegocio FROM TA_CONFIGURACION")),
              QStringList{"BaseDeDatos|TIMEOUT|0|false"});
    // The main database's table is another one.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Clave FROM TA_CONFIGURACION")), QStringList{});
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Estadistica, TimeOutTakesTheKeysLeadingNumber)
{
    const struct {
        const char *valor;
        int timeout;
        const char *guardado;
    } casos[] = {
        {"45", 45, "45"},
        {"30 segundos", 30, "30 segundos"},
        {"  ", 90, "0"},
        {"cero", 90, "0"},
        {"0", 90, "0"},
        {"99999", 90, "99999"},   // too large: kept as it is, nothing written
        {"60.5", 60, "60.5"},     // halves go to the even number
    };
    CreaEstadistica();
    ConectaBaseEstadistica();
    for (const auto &c : casos) {
        gBaseEstadistica().gCnn().Execute(
            QStringLiteral("DELETE FROM TA_CONFIGURACION "
                           "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('BaseDeDatos', 'TimeOut', '%1')")
                .arg(QString::fromLatin1(c.valor)));
        ConectaBaseEstadistica();
        EXPECT_EQ(gTimeOut, c.timeout) << c.valor;
        EXPECT_EQ(CfgVD(QStringLiteral("timeout")), QString::fromLatin1(c.guardado)) << c.valor;
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Estadistica, StatisticsDatabaseMissingLeaves90AndNoBox)
{
    gTimeOut = 7;
    ConectaBaseEstadistica();
    EXPECT_FALSE(gBaseEstadistica().gOpenFlag);
    EXPECT_EQ(gTimeOut, 90);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Estadistica, CfgVDAndGrabaCfgVDUseTheStatisticsTable)
{
    CreaEstadistica();
    ConectaBaseEstadistica();
    GrabaCfgVD(QStringLiteral(" grServer "), QStringLiteral(" central "), QString(), false, QStringLiteral("DATOS"),
               true);
    QString aux = QStringLiteral("x");
    EXPECT_EQ(CfgVD(QStringLiteral("GRSERVER"), aux), "central");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(Cfg(QStringLiteral("GRSERVER")), " ");
    EXPECT_EQ(CfgVD(QStringLiteral("nada")), " ");
}

} // namespace

namespace {

TEST_F(Estadistica, NotConnectedReadIsAFailureOfTheReaderAndWriteDoesNothing)
{
    ConectaBaseEstadistica();  // no statistics database: stays closed
    ops->answerMsg(ui::vbAbort);
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(CfgVD(QStringLiteral("grServer"), aux), "");
    EXPECT_EQ(aux, "previo");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith("Ha ocurrido el Siguiente Error (3704)"))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[0].title.endsWith(" - CfgVD Aviso al operador!!! - 2 "));
    GrabaCfgVD(QStringLiteral("grServer"), QStringLiteral("x"));
    EXPECT_EQ(ops->boxes.size(), 1u);
}

} // namespace
