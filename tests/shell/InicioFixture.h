#pragma once
// A program data folder with the demo database (users PANOL/almacen and
// OPERADOR/operador) plus users of the log-in cases, and small readers of
// the database through a connection of the test's own.
#include "db/DB_Dll.h"
#include "ado/ado.h"
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class frmAcceso;

namespace inicio_test {

inline const QString kUsuariosExtra = QStringLiteral(
    "INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA) VALUES "
    "('BRISCAUSR', CIFRA('clave1'), 'BRISCA'), ('NOMARKUSR', CIFRA('clave2'), 'NOMARK'), "
    "('O''Brien', CIFRA('irl'), 'teluvar'), ('ROTO', 'no-es-un-cifrado', 'teluvar'), "
    "('VISITA', CIFRA('visita'), 'teluvar');");

class InicioTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db = std::make_unique<testsupport::EmbeddedDb>(
            testsupport::EmbeddedDb::Options{.demo = true, .extraSql = kUsuariosExtra});
    }
    void TearDown() override
    {
        PanolTest::TearDown();  // closes the program's connections first
        db.reset();
    }

    // The launcher's parameter line.
    static QString LineaLanzador(const QString &usuario, const QString &clave, const QString &modo = QStringLiteral("0"),
                                 const QString &caja = QStringLiteral("1"), const QString &base = QStringLiteral("PANOL"))
    {
        return QStringLiteral(" ; @server=EMBEBIDO; @dbname=") + base + QStringLiteral("; @usuario=") + usuario +
               QStringLiteral("; @Password=") + clave + QStringLiteral("; @ParametroAdicional=") + modo +
               QStringLiteral("; VDPNL ; @UsuarioLogeado = ") + usuario + QStringLiteral("; @Caja=") + caja +
               QStringLiteral(";");
    }

    // Opens the main database object on the demo database, as start-up does.
    void AbreBaseDatos()
    {
        DB_Dll &b = gBaseDatos();
        b.gServidor = QStringLiteral("EMBEBIDO");
        b.gDBName = QStringLiteral("PANOL");
        b.gUsuario = QStringLiteral("PANOL");
        b.gUserPassWord = QStringLiteral("PANOL");
        b.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(b.gOpenFlag);
    }

    // The first value of a query, read on a connection of the test's own.
    QVariant Valor(const QString &sql) const
    {
        auto cnn = db->Open();
        auto rs = cnn->Execute(sql);
        return rs && rs->State() == ado::adStateOpen && !rs->EOF_() ? rs->Value(0) : QVariant();
    }
    long Cuenta(const QString &tabla, const QString &condicion = QStringLiteral("1=1")) const
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + condicion).toInt();
    }

    std::unique_ptr<testsupport::EmbeddedDb> db;
};

} // namespace inicio_test
