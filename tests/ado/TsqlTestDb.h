#pragma once
// An in-memory SQLite database for the translator's tests: a few tables of the
// suite declared as the schema declares them, stand-ins for the collations and
// functions the engine registers, and a Catalog read from the live schema.
#include "ado/tsql/Tsql.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <sqlite3.h>

namespace tsqltest {

class TestDb : public tsql::Catalog {
public:
    TestDb();
    ~TestDb() override;
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    bool columns(const QString &table, std::vector<tsql::ColumnInfo> &out) const override;
    QString schemaOf(const QString &database) const override;

    // Runs plain SQLite text (fixtures); fails the test on error.
    void exec(const QString &sql);
    // Prepares SQLite text; returns the error message, empty when it prepares.
    QString prepareError(const QString &sql) const;
    // Runs SQLite text, returns rows as "a|b;c|d" (NULL as NULL), or "error: ...".
    QString rows(const QString &sql);
    // Translates and runs a whole batch; the result of the last query, or of
    // every statement joined with " / " when several return nothing.
    QString run(const QString &tsql);

    sqlite3 *db = nullptr;
};

} // namespace tsqltest
