#pragma once
// Several embedded "servers" on one machine: the main database (this
// installation, server EMBEBIDO), its statistics database, a central server
// EMBEBIDO.CENTRAL and the points of sale or group company each test adds
// as EMBEBIDO.NAME servers. gBaseDatos() is connected to the main database.
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Estadistica.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include <QStringList>
#include <memory>

namespace testsync {

class SyncTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(FilasPrincipal());
        testsupport::ConectaBaseDatos(*db_);
    }
    void TearDown() override
    {
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }

    // Rows of the main database (plain SQLite).
    virtual QString FilasPrincipal() const { return QString(); }

    void CreaEstadistica(const QString &sql = QString())
    {
        db_->CreateDatabase(QStringLiteral("EMBEBIDO"), ModGlobal::BaseEstadistica(), sql);
    }
    // A database `base` on the embedded server EMBEBIDO.<servidor>.
    void CreaBase(const QString &servidor, const QString &base, const QString &sql = QString())
    {
        db_->CreateDatabase(QStringLiteral("EMBEBIDO.") + servidor, base, sql);
    }
    // The rows of a query, each as its fields' texts joined by "|" (Null as "<null>").
    static QStringList Filas(ado::Connection &cnn, const QString &sql) { return testsupport::FilasDe(cnn, sql); }
    QStringList Principal(const QString &sql) { return Filas(gBaseDatos().gCnn(), sql); }
    // The rows of a query on database `base` of EMBEBIDO.<servidor>.
    QStringList En(const QString &servidor, const QString &base, const QString &sql)
    {
        ado::Connection cnn;
        cnn.CursorLocation = ado::adUseClient;
        cnn.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.") + servidor, base));
        return Filas(cnn, sql);
    }
    void EjecutaEn(const QString &servidor, const QString &base, const QString &sql)
    {
        ado::Connection cnn;
        cnn.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.") + servidor, base));
        cnn.Execute(sql);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char *name, const QString &value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace testsync
