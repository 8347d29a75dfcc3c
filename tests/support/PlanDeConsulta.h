#pragma once
// How the embedded engine would read a statement: the statement translated
// as the engine translates it, and SQLite's query plan for it on the
// database file, one line per step ("SEARCH V_MV_STOCK USING INDEX ...",
// "SCAN V_MV_STOCK"). A read by key shows SEARCH for every table it
// touches; a SCAN of a table reads all of its rows.
#include "ado/AdoSqlite.h"
#include "ado/sqlite/Catalog.h"
#include "ado/tsql/Tsql.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace testsupport {

inline QStringList PlanDeConsulta(const QString &archivo, const QString &tsql)
{
    sqlite3 *db = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {QStringLiteral("error: no se abre ") + archivo};
    }
    ado::sqlite::RegisterExtensions(db);
    QStringList plan;
    {
        ado::sqlite::SqliteCatalog catalogo(db);
        const tsql::Batch lote = tsql::Translate(tsql, catalogo);
        if (lote.error || lote.statements.size() != 1)
            plan << QStringLiteral("error: ") + (lote.error ? lote.error->description : QStringLiteral("no es una consulta"));
        else {
            const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + lote.statements[0].sqlite).toUtf8();
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
                plan << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
            while (st && sqlite3_step(st) == SQLITE_ROW)
                plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close_v2(db);
    return plan;
}

// The steps of a plan that read every row of one of `tablas` (a SCAN, by
// an index or not), and any error.
inline QStringList LecturasCompletas(const QStringList &plan, const QStringList &tablas)
{
    QStringList completas;
    for (const QString &paso : plan) {
        const QStringList palabras = paso.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool recorre = palabras.size() >= 2 && palabras[0] == QLatin1String("SCAN") &&
                             tablas.contains(palabras[1], Qt::CaseInsensitive);
        if (recorre || paso.startsWith(QLatin1String("error")))
            completas << paso;
    }
    return completas;
}

} // namespace testsupport
