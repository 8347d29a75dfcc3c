#pragma once
// A test with the main database (and optionally the statistics database)
// on the embedded server, connected as gBaseDatos() the way start-up leaves it.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Estadistica.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include <QStringList>
#include <memory>

namespace testshell {

class ConfigDb : public testsupport::PanolTest {
protected:
    // Rows the test's database starts with (plain SQLite).
    virtual QString Filas() const { return QString(); }

    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(Filas());
        testsupport::ConectaBaseDatos(*db_);
        dbtext::gTrace = [this](const QString &s) { trazas.append(s); };
    }
    void TearDown() override
    {
        dbtext::gTrace = nullptr;
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }

    void CreaEstadistica(const QString &sql = QString())
    {
        db_->CreateDatabase(db_->Server(), ModGlobal::BaseEstadistica(), sql);
    }
    void Ejecuta(const QString &sql) { gBaseDatos().gCnn().Execute(sql); }
    // The rows of a query, each as its fields' texts joined by "|" (Null as "<null>").
    static QStringList Filas(ado::Connection &cnn, const QString &sql) { return testsupport::FilasDe(cnn, sql); }
    QStringList Consulta(const QString &sql) { return Filas(gBaseDatos().gCnn(), sql); }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    QStringList trazas;
};

} // namespace testshell
