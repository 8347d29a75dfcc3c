// An UPDATE that moves a key over several rows: the server checks the key
// once the statement is done, the engine as each row is written.
#include "ado/sqlite/Engine.h"

namespace ado::sqlite {

namespace {

// One statement of the engine's own, run to its end: SQLITE_DONE or the error.
int Step(sqlite3 *db, const QString &sql, std::vector<std::vector<QVariant>> *rows = nullptr)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (rows) {
            std::vector<QVariant> r;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                r.push_back(sqlite3_column_type(st, i) == SQLITE_NULL
                                ? QVariant()
                                : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)))));
            rows->push_back(std::move(r));
        }
    sqlite3_finalize(st);
    return rc;
}

// The table a translated "UPDATE name ..." names and the text after the
// name; false when the name is of another schema or cannot be read.
bool Target(const QString &sql, QString &table, QString &rest)
{
    static const QLatin1String verb("UPDATE ");
    if (!sql.startsWith(verb))
        return false;
    qsizetype i = verb.size();
    const qsizetype n = sql.size();
    if (i < n && (sql[i] == QLatin1Char('"') || sql[i] == QLatin1Char('['))) {
        const QChar close = sql[i] == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
        for (++i; i < n; ++i) {
            if (sql[i] != close)
                table += sql[i];
            else if (close == QLatin1Char('"') && i + 1 < n && sql[i + 1] == close)
                table += sql[i++];
            else
                break;
        }
        if (i >= n)
            return false;
        ++i;
    } else {
        while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
            table += sql[i++];
    }
    if (table.isEmpty() || i >= n || sql[i] == QLatin1Char('.'))
        return false;
    rest = sql.mid(i);
    return true;
}

bool KeyMet(sqlite3 *db, const QString &table)
{
    const int code = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    // a unique key's one-NULL check (a trigger of the table): "2601|...
    // in object 'dbo.T' ..." or "2627|... in object 'dbo.T'."
    if (code == SQLITE_CONSTRAINT_TRIGGER)
        return (msg.startsWith(QLatin1String("2601|")) || msg.startsWith(QLatin1String("2627|")))
            && msg.contains(QStringLiteral("object 'dbo.%1'").arg(table), Qt::CaseInsensitive);
    if (code != SQLITE_CONSTRAINT_PRIMARYKEY && code != SQLITE_CONSTRAINT_UNIQUE)
        return false;
    // "UNIQUE constraint failed: T.a, T.b": a key of the table itself, not
    // of a table its triggers write
    return msg.section(QLatin1String(": "), 1).section(QLatin1Char('.'), 0, 0).trimmed().compare(table, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<long> SqliteEngine::shiftKeys(const QString &update, Failure &f)
{
    QString table, rest;
    if (!Target(update, table, rest))
        return std::nullopt;
    const QString name = quoteName(table);
    std::vector<std::vector<QVariant>> info;
    if (Step(db_, QStringLiteral("PRAGMA main.table_info(%1)").arg(name), &info) != SQLITE_DONE || info.empty())
        return std::nullopt;
    QStringList columns, defs;
    const QByteArray tableName = table.toUtf8();
    for (const auto &c : info) {
        const QString col = c[1].toString();
        const char *coll = nullptr;
        if (sqlite3_table_column_metadata(db_, "main", tableName.constData(), col.toUtf8().constData(), nullptr, &coll, nullptr,
                                          nullptr, nullptr) != SQLITE_OK)
            return std::nullopt;
        columns << quoteName(col);
        defs << quoteName(col) + QLatin1Char(' ') + c[2].toString()
                    + (coll ? QLatin1String(" COLLATE ") + QString::fromUtf8(coll) : QString());
    }
    if (Step(db_, "SAVEPOINT panol_clave") != SQLITE_DONE)
        return std::nullopt;
    auto undo = [this] {
        Step(db_, "ROLLBACK TO panol_clave");
        Step(db_, "RELEASE panol_clave");
    };
    // The statement runs on a copy of the table without its keys or
    // triggers, the copy named as the table in the statement's text: its
    // subqueries read the table itself, as it stood before the statement.
    const QString alias = rest.startsWith(QLatin1String(" AS ")) ? QString() : QLatin1String(" AS ") + name;
    const QString all = columns.join(QLatin1String(", "));
    if (Step(db_, QStringLiteral("CREATE TEMP TABLE panol_clave (panol_fila INTEGER PRIMARY KEY, %1)").arg(defs.join(QLatin1String(", "))))
            != SQLITE_DONE
        || Step(db_, "CREATE TEMP TABLE panol_clave_filas (fila INTEGER PRIMARY KEY)") != SQLITE_DONE
        || Step(db_, "CREATE TEMP TRIGGER panol_clave_tocada AFTER UPDATE ON panol_clave BEGIN"
                     " INSERT OR IGNORE INTO panol_clave_filas VALUES (NEW.panol_fila); END")
            != SQLITE_DONE
        || Step(db_, QStringLiteral("INSERT INTO temp.panol_clave (panol_fila, %1) SELECT rowid, %1 FROM main.%2").arg(all, name))
            != SQLITE_DONE) {
        undo();
        return std::nullopt;
    }
    if (Step(db_, QLatin1String("UPDATE temp.panol_clave") + alias + rest) != SQLITE_DONE) {
        f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), update);
        undo();
        return std::nullopt;
    }
    // The columns the statement changed in some row: only those are written.
    QStringList differs;
    for (const QString &c : columns)
        differs << QStringLiteral("max(k.%1 IS NOT t.%1 COLLATE BINARY)").arg(c);
    std::vector<std::vector<QVariant>> changed, filas;
    Step(db_, QStringLiteral("SELECT %1 FROM temp.panol_clave k JOIN main.%2 t ON t.rowid = k.panol_fila"
                             " WHERE k.panol_fila IN (SELECT fila FROM temp.panol_clave_filas)")
                  .arg(differs.join(QLatin1String(", ")), name),
         &changed);
    Step(db_, "SELECT fila FROM temp.panol_clave_filas ORDER BY fila", &filas);
    QStringList written;
    for (qsizetype i = 0; !changed.empty() && i < columns.size(); ++i)
        if (changed[0][size_t(i)].toInt() == 1)
            written << columns[i];
    std::vector<qint64> pending;
    for (const auto &r : filas)
        pending.push_back(r[0].toLongLong());
    const long count = long(pending.size());

    // Each row is written once, with its new values, in an order where no
    // row meets one not moved yet: a pass writes what it can, and the next
    // goes the other way, so a shift either way takes two passes.
    sqlite3_stmt *st = nullptr;
    const QByteArray one = QStringLiteral("UPDATE main.%1 SET (%2) = (SELECT %2 FROM temp.panol_clave WHERE panol_fila = ?1) WHERE rowid = ?1")
                               .arg(name, written.join(QLatin1String(", ")))
                               .toUtf8();
    if (written.isEmpty() || sqlite3_prepare_v2(db_, one.constData(), int(one.size()), &st, nullptr) != SQLITE_OK) {
        undo();
        return std::nullopt;
    }
    bool forward = true;
    while (!pending.empty()) {
        std::vector<qint64> left;
        for (size_t k = 0; k < pending.size(); ++k) {
            const qint64 row = pending[forward ? k : pending.size() - 1 - k];
            sqlite3_bind_int64(st, 1, row);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc == SQLITE_DONE)
                continue;
            if (!KeyMet(db_, table)) {
                f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), update);
                sqlite3_finalize(st);
                undo();
                return std::nullopt;
            }
            left.push_back(row);
        }
        if (!forward)
            std::reverse(left.begin(), left.end());
        if (left.size() == pending.size()) {
            sqlite3_finalize(st);
            // Rows that trade their keys among themselves have no such
            // order: refused, the batch ends. A key that two rows would
            // hold at the end is the server's 2627 as well, the statement's alone.
            if (!duplicatesIn(QStringLiteral("temp.panol_clave"), table, f))
                f = {2627,
                     QStringLiteral("Violation of PRIMARY KEY constraint 'PK_%1'. Rows of 'dbo.%1' trade their keys among themselves"
                                    " in one UPDATE: the embedded database cannot write them.")
                         .arg(table),
                     QStringLiteral("23000"), false};
            undo();
            return std::nullopt;
        }
        pending = std::move(left);
        forward = !forward;
    }
    sqlite3_finalize(st);
    Step(db_, "DROP TABLE temp.panol_clave");
    Step(db_, "DROP TABLE temp.panol_clave_filas");
    if (Step(db_, "RELEASE panol_clave") != SQLITE_DONE) {
        f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), update);
        undo();
        return std::nullopt;
    }
    return count;
}

bool SqliteEngine::duplicatesIn(const QString &copy, const QString &table, Failure &f)
{
    std::vector<std::vector<QVariant>> indexes;
    Step(db_, QStringLiteral("PRAGMA main.index_list(%1)").arg(quoteName(table)), &indexes);
    for (const auto &ix : indexes) {
        // seq, name, unique, origin, partial
        if (ix.size() < 5 || ix[2].toInt() != 1)
            continue;
        QString filter;  // a filtered index holds the rows its WHERE takes
        if (ix[4].toInt() != 0) {
            std::vector<std::vector<QVariant>> text;
            Step(db_, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'")
                          .arg(ix[1].toString().replace(QLatin1Char('\''), QLatin1String("''"))),
                 &text);
            if (text.empty() || (filter = tsql::IndexFilter(text[0][0].toString())).isEmpty())
                continue;
        }
        std::vector<std::vector<QVariant>> cols;
        Step(db_, QStringLiteral("PRAGMA main.index_info(%1)").arg(quoteName(ix[1].toString())), &cols);
        // a unique index or constraint takes one NULL: NULLs count equal there
        const bool oneNull = ix[3].toString() != QLatin1String("pk");
        QStringList names, present{filter.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(filter)};
        for (const auto &c : cols) {
            names << quoteName(c[2].toString());
            if (!oneNull)
                present << quoteName(c[2].toString()) + QLatin1String(" IS NOT NULL");
        }
        std::vector<std::vector<QVariant>> found;
        if (!names.isEmpty()
            && Step(db_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1 LIMIT 1")
                             .arg(copy, present.join(QLatin1String(" AND ")), names.join(QLatin1String(", "))),
                    &found) == SQLITE_DONE
            && !found.empty()) {
            // the key the statement's end breaks, not the one a row met on the way
            const QString origin = ix[3].toString();
            if (origin == QLatin1String("c")) {
                // an index, or a constraint ALTER TABLE added (noted in its text)
                std::vector<std::vector<QVariant>> text;
                Step(db_, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'")
                             .arg(ix[1].toString().replace(QLatin1Char('\''), QLatin1String("''"))),
                     &text);
                f = DuplicateKey(text.empty() ? tsql::KeyNote::Index : tsql::NoteOfKey(text[0][0].toString()), table, ix[1].toString());
            } else {
                f = DuplicateKey(origin == QLatin1String("pk") ? tsql::KeyNote::Primary : tsql::KeyNote::Unique, table,
                                 (origin == QLatin1String("pk") ? QStringLiteral("PK_") : QStringLiteral("UQ_")) + table);
            }
            return true;
        }
    }
    return false;
}

} // namespace ado::sqlite
