// The log-in check against TA_USUARIOS, the access row and its exit time.
#include "InicioFixture.h"

#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/FileChecks.h"
#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "support/SinDerechoDeEscritura.h"

#include <QFile>
#include <sys/stat.h>

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class AccesoTest : public inicio_test::InicioTest {
protected:
    void SetUp() override
    {
        InicioTest::SetUp();
        AbreBaseDatos();
    }
    bool Valida(const QString &usuario, const QString &clave)
    {
        QString u = usuario, c = clave;
        return ModGlobal::ValidaUsuario(u, c);
    }
};

TEST_F(AccesoTest, UserCheckAcceptsOnlyTheSuitesUsersWithTheirOwnPassword)
{
    struct Caso {
        const char *usuario, *clave;
        bool valido;
    };
    const Caso casos[] = {
        {"PANOL", "almacen", true},
        {"panol", "ALMACEN", true},        // names and passwords without regard to case
        {"  OPERADOR ", "operador", true}, // the name is trimmed
        {"BRISCAUSR", "clave1", true},     // a user of the product family
        {"NOMARKUSR", "clave2", false},    // another system's user
        {"NADIE", "", false},
        {"OPERADOR", "almacen", false},    // another user's password
        {"O'Brien", "irl", true},          // a quote in the name is only a character
        {"x' OR '1'='1", "", false},
        {"ROTO", "", false},               // a stored password that does not decrypt accepts nothing
        {"PANOL", "", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuario);
        EXPECT_EQ(Valida(QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave)), c.valido);
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(AccesoTest, AcceptedUserBecomesTheRunsUser)
{
    ModGlobal::gUsuarioSistema = QStringLiteral("ANTES");
    EXPECT_FALSE(Valida(QStringLiteral("OPERADOR"), QStringLiteral("mala")));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));  // a found row sets it, password or not
    EXPECT_FALSE(Valida(QStringLiteral("NADIE"), QStringLiteral("x")));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("OPERADOR"));
}

TEST_F(AccesoTest, UserNamedLikeTheDatabasePassesOnlyWhenTheSettingAllowsIt)
{
    auto cnn = db->Open();
    cnn->Execute(QStringLiteral("DELETE FROM TA_USUARIOS"));
    EXPECT_FALSE(Valida(QStringLiteral("panol"), QStringLiteral("cualquiera")));
    ASSERT_TRUE(BriscaNet2::ArchivoIni().GrabaValor(ModGlobal::ArchivoIni(), ModGlobal::SeccionAcceso(),
                                                    QStringLiteral("UsuarioBaseDeDatos"), QStringLiteral("si")));
    EXPECT_TRUE(Valida(QStringLiteral("panol"), QStringLiteral("cualquiera")));
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("panol"));
}

// ---- Access row ---------------------------------------------------------------

TEST_F(AccesoTest, AccessRowTaskFollowsTheGrantedMenuEntryOrTheLogin)
{
    db->Open()->Execute(QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('T1', 'Menu de prueba', "
                                       "'") + QCoreApplication::applicationName() +
                        QStringLiteral("'); INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('OPERADOR', 'T1')"));
    const QString programa = QCoreApplication::applicationName().toUpper();
    struct Caso {
        const char *usuario;
        const char *login;  // database login of the main object
        QString tarea;
    };
    const Caso casos[] = {
        {"OPERADOR", "PANOL", QStringLiteral("MENU DE PRUEBA")},  // granted entry, upper-cased
        {"VISITA", "PANOL", programa},                            // no entry, login = the database name
        {"VISITA", "AXGDZKEVJQ TGTKBKB KE", programa},            // no entry, the supervisor login
        {"VISITA", "panol_app", QString()},                       // no entry, another login
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.login);
        gBaseDatos().gUsuario = QString::fromUtf8(c.login);
        ModGlobal::gUsuarioSistema = QString::fromUtf8(c.usuario);
        ModGlobal::gIdAcceso = 0;
        ModGlobal::ControlAcceso(QString());
        ASSERT_GT(ModGlobal::gIdAcceso, 0);
        const QString id = QString::number(ModGlobal::gIdAcceso);
        EXPECT_EQ(Valor(QStringLiteral("SELECT Tarea FROM Control_Acceso WHERE id = ") + id).toString(), c.tarea);
        EXPECT_EQ(Valor(QStringLiteral("SELECT Formulario FROM Control_Acceso WHERE id = ") + id).toString(), programa);
        EXPECT_EQ(Valor(QStringLiteral("SELECT NombreUsuario FROM Control_Acceso WHERE id = ") + id).toString(),
                  QString::fromUtf8(c.usuario));
        EXPECT_EQ(Valor(QStringLiteral("SELECT Maquina FROM Control_Acceso WHERE id = ") + id).toString(),
                  BriscaNet2::Sistema().NombreEquipo().trimmed().toUpper());
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(AccesoTest, AccessRowWithAGivenFormAndAnEmptyUserTakesTheLogin)
{
    ModGlobal::gUsuarioSistema.clear();
    ModGlobal::ControlAcceso(QStringLiteral(" frmStock "));
    ASSERT_GT(ModGlobal::gIdAcceso, 0);
    EXPECT_EQ(ModGlobal::gUsuarioSistema, QStringLiteral("PANOL"));
    const QString id = QString::number(ModGlobal::gIdAcceso);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Formulario FROM Control_Acceso WHERE id = ") + id).toString(),
              QStringLiteral("FRMSTOCK"));
}

TEST_F(AccesoTest, ApostrophesAreRemovedFromTheAccessRow)
{
    ModGlobal::gUsuarioSistema = QStringLiteral("O'Brien");
    ModGlobal::ControlAcceso(QString());
    ASSERT_GT(ModGlobal::gIdAcceso, 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Usuario FROM Control_Acceso WHERE id = ") +
                    QString::number(ModGlobal::gIdAcceso))
                  .toString(),
              QStringLiteral("OBRIEN"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(AccesoTest, ExitTimeTouchesOnlyThisRunsOpenRow)
{
    auto cnn = db->Open();
    cnn->Execute(QStringLiteral("INSERT INTO Control_Acceso (Usuario, Ingreso) VALUES ('OTRO', '20260102 08:00:00')"));
    ModGlobal::RegistraEgreso();  // no access row yet: changes nothing
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("EGRESO IS NOT NULL")), 0);

    ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
    ModGlobal::ControlAcceso(QString());
    const QString id = QString::number(ModGlobal::gIdAcceso);
    ModGlobal::RegistraEgreso();
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso"), QStringLiteral("EGRESO IS NOT NULL")), 1);
    EXPECT_FALSE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + id).isNull());

    // A row whose exit time is set is never touched again.
    cnn->Execute(QStringLiteral("UPDATE Control_Acceso SET EGRESO = '20260102 09:00:00' WHERE id = ") + id);
    ModGlobal::RegistraEgreso();
    EXPECT_EQ(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + id).toDateTime(),
              QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(AccesoTest, ServerDateComesFromTheServer)
{
    const QDateTime f = ModGlobal::FechaServidor();
    EXPECT_LE(qAbs(f.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(f.time().msec(), 0);
}

} // namespace

TEST_F(AccesoTest, AStationThatMayOnlyReadStoresNoAccessRowAndShowsNoBox)
{
    const long antes = Cuenta(QStringLiteral("Control_Acceso"));
    const QByteArray archivo = QFile::encodeName(db->FilePath());
    ASSERT_EQ(::chmod(archivo.constData(), 0444), 0);
    {
        SinDerechoDeEscritura sinDerecho;
        ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
        AbreBaseDatos();
        ASSERT_TRUE(ado::IsReadOnlyDatabase(QStringLiteral("panol")));
        ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
        ModGlobal::gIdAcceso = 0;
        ModGlobal::ControlAcceso(QString());
        EXPECT_EQ(ModGlobal::gIdAcceso, 0);
        EXPECT_TRUE(ops->boxes.empty()) << ops->boxes[0].prompt.toStdString();
        ModGlobal::RegistraEgreso();
        EXPECT_TRUE(ops->boxes.empty());
        gBaseDatos().gCnn().Close();
    }
    ASSERT_EQ(::chmod(archivo.constData(), 0600), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), antes);
    // Writable again at the next opening: the row is stored.
    AbreBaseDatos();
    EXPECT_FALSE(ado::IsReadOnlyDatabase(QStringLiteral("PANOL")));
    ModGlobal::ControlAcceso(QString());
    EXPECT_GT(ModGlobal::gIdAcceso, 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Control_Acceso")), antes + 1);
}
