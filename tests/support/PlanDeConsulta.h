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

// SQLite's plan for `sqlite`, a statement in the engine's own form, on an
// open connection.
inline QStringList PlanEn(sqlite3 *db, const QString &sqlite)
{
    QStringList plan;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + sqlite).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        plan << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    while (st && sqlite3_step(st) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return plan;
}

// `plan` run on a read-only connection of its own to the database file.
template <class F>
QStringList ConPlan(const QString &archivo, F &&plan)
{
    sqlite3 *db = nullptr;
    if (ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {QStringLiteral("error: no se abre ") + archivo};
    }
    ado::sqlite::RegisterExtensions(db);
    const QStringList pasos = plan(db);
    sqlite3_close_v2(db);
    return pasos;
}

inline QStringList PlanDeConsulta(const QString &archivo, const QString &tsql)
{
    return ConPlan(archivo, [&](sqlite3 *db) {
        ado::sqlite::SqliteCatalog catalogo(db);
        const tsql::Batch lote = tsql::Translate(tsql, catalogo);
        if (lote.error || lote.statements.size() != 1)
            return QStringList{QStringLiteral("error: ") +
                               (lote.error ? lote.error->description : QStringLiteral("no es una consulta"))};
        return PlanEn(db, lote.statements[0].sqlite);
    });
}

// The plan of a statement already in the engine's own form (as a
// statement trace records it).
inline QStringList PlanDeSentencia(const QString &archivo, const QString &sqlite)
{
    return ConPlan(archivo, [&](sqlite3 *db) { return PlanEn(db, sqlite); });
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
