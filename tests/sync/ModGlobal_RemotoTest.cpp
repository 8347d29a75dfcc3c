// Connections to the central server and to points of sale, with the point-of-sale
// state recorded in the main database.
#include "SyncFixture.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "sync/ModGlobal_Remoto.h"

#include <QDateTime>

using namespace ModGlobal;

namespace {

class Remoto : public testsync::SyncTest {
protected:
    QString FilasPrincipal() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, CONECTADO, ULTIMA_DETECCION) VALUES "
            "('7', 'Local Siete', 'EMBEBIDO.POS1', 'POS1', 1, '2020-01-01 10:00:00');");
    }
};

TEST_F(Remoto, CentralServerFromAFreshConfigurationTriesTheFirstSetThenTheSecond)
{
    testsync::EnvVar uno("PANOL_CENTRAL_SERVER", QStringLiteral("EMBEBIDO.CAIDO"));
    testsync::EnvVar dos("PANOL_CENTRAL_SERVER1", QStringLiteral("tcp/EMBEBIDO.CENTRAL:1433"));
    CreaEstadistica();
    CreaBase(QStringLiteral("CENTRAL"), QStringLiteral("KORVADELMINE"));
    ConectaBaseEstadistica();
    gTimeOut = 45;

    ASSERT_TRUE(ConectaServidorRemoto(QString(), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                      QString(), QString()));
    DB_Dll &rem = gBaseRemota();
    EXPECT_EQ(rem.gServidor, "EMBEBIDO.CENTRAL");
    EXPECT_EQ(rem.gDBName, "KORVADELMINE");
    EXPECT_EQ(rem.gUsuario, "KORVADELMINE");
    EXPECT_EQ(rem.gUserPassWord, "KORVADELMINE");
    EXPECT_EQ(rem.gCnn().DefaultDatabase(), "KORVADELMINE");
    EXPECT_EQ(rem.gCnn().CommandTimeout, 360);
    // Both sets got their defaults in "DATOS"; the password is used, never stored.
    EXPECT_EQ(testsync::SyncTest::Filas(gBaseEstadistica().gCnn(),
                                        QStringLiteral("SELECT Grupo, Clave, Valor FROM TA_CONFIGURACION "
                                                       "WHERE Clave LIKE 'GR%' ORDER BY Clave")),
              (QStringList{"DATOS|GRDBNAME|KORVADELMINE", "DATOS|GRDBNAME1|KORVADELMINE",
                           "DATOS|GRSERVER|EMBEBIDO.CAIDO", "DATOS|GRSERVER1|tcp/EMBEBIDO.CENTRAL:1433",
                           "DATOS|GRUSER|KORVADELMINE", "DATOS|GRUSER1|KORVADELMINE"}));
    // The remembered values are the second set's texts as read.
    EXPECT_EQ(gServidorCentral, "tcp/EMBEBIDO.CENTRAL:1433");
    EXPECT_EQ(gBaseCentral, "KORVADELMINE");
    EXPECT_EQ(gClaveCentral, "KORVADELMINE");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Remoto, GivenServerRecordsWhetherThePointOfSaleAnswered)
{
    CreaBase(QStringLiteral("POS1"), QStringLiteral("POS1"));
    const QDateTime antes(QDate(2020, 1, 1), QTime(10, 0));
    const auto estado = [&] {
        auto rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT CONECTADO, ULTIMA_DETECCION FROM V_TA_TPV"));
        return std::make_pair(rs->Value(0).toBool(), rs->Value(1).toDateTime());
    };

    // Answers, without a code: nothing recorded. Only the host of the text is used.
    EXPECT_TRUE(ConectaServidorRemoto(QStringLiteral("tcp/EMBEBIDO.POS1:1433"), QStringLiteral(" POS1 "),
                                      QStringLiteral("POS1"), QStringLiteral("POS1"), QString(), QString()));
    EXPECT_EQ(gBaseRemota().gServidor, "EMBEBIDO.POS1");
    EXPECT_EQ(gBaseRemota().gDBName, "POS1");
    EXPECT_EQ(estado(), std::make_pair(true, antes));

    // Does not answer, with the code: not connected, at the server's time.
    const QDateTime desde = QDateTime::currentDateTime().addSecs(-2);
    EXPECT_FALSE(ConectaServidorRemoto(QStringLiteral("EMBEBIDO.POS9"), QStringLiteral("POS9"), QStringLiteral("POS9"),
                                       QStringLiteral("POS9"), QStringLiteral("7"), QString()));
    auto rs = gBaseDatos().gCnn().Execute(
        QStringLiteral("SELECT CONECTADO, ULTIMA_DETECCION, PEND_ARTICULOS FROM V_TA_TPV WHERE CODIGO = '7'"));
    EXPECT_FALSE(rs->Value(0).toBool());
    const QDateTime visto = rs->Value(1).toDateTime();
    EXPECT_GE(visto, desde);
    EXPECT_LE(visto, QDateTime::currentDateTime().addSecs(2));
    EXPECT_FALSE(rs->Value(2).toBool());  // this program marks no pending data here

    // Answers, with the code: connected again; the last failure's time stays.
    EXPECT_TRUE(ConectaServidorRemoto(QStringLiteral("EMBEBIDO.POS1"), QStringLiteral("POS1"), QStringLiteral("POS1"),
                                      QStringLiteral("POS1"), QStringLiteral("7"), QString()));
    rs = gBaseDatos().gCnn().Execute(QStringLiteral("SELECT CONECTADO, ULTIMA_DETECCION FROM V_TA_TPV"));
    EXPECT_TRUE(rs->Value(0).toBool());
    EXPECT_EQ(rs->Value(1).toDateTime(), visto);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Remoto, PortOfTheOtherEngineRefusesAndBlankServerIsNotTheCentral)
{
    CreaEstadistica();
    CreaBase(QStringLiteral("POS1"), QStringLiteral("POS1"));
    ConectaBaseEstadistica();
    ASSERT_TRUE(ConectaServidorRemoto(QStringLiteral("EMBEBIDO.POS1"), QStringLiteral("POS1"), QStringLiteral("POS1"),
                                      QStringLiteral("POS1"), QString(), QString()));
    // 3306 refuses before anything else: the open connection stays open.
    EXPECT_FALSE(ConectaServidorRemoto(QStringLiteral("EMBEBIDO.POS1"), QStringLiteral("POS1"), QStringLiteral("POS1"),
                                       QStringLiteral("POS1"), QString(), QStringLiteral(" 3306 ")));
    EXPECT_TRUE(gBaseRemota().gOpenFlag);
    EXPECT_EQ(gBaseRemota().gCnn().State(), ado::adStateOpen);

    // Blanks are a server name: no central key is read or written.
    EXPECT_FALSE(ConectaServidorRemoto(QStringLiteral("  "), QStringLiteral("POS1"), QStringLiteral("POS1"),
                                       QStringLiteral("POS1"), QString(), QString()));
    EXPECT_FALSE(gBaseRemota().gOpenFlag);
    EXPECT_EQ(testsync::SyncTest::Filas(gBaseEstadistica().gCnn(),
                                        QStringLiteral("SELECT Clave FROM TA_CONFIGURACION WHERE Clave LIKE 'GR%'")),
              QStringList{});
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
