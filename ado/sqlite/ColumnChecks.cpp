// The checks every table gets: declared text widths, canonical dates and flags.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/Exec.h"
#include "ado/sqlite/Statements.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace ado::sqlite {

bool Exec(sqlite3 *db, const QString &sql, QString *error)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

namespace {

struct DeclaredColumn {
    QString name;
    QString decl;
};

std::vector<DeclaredColumn> TableColumns(sqlite3 *db, const QString &table)
{
    std::vector<DeclaredColumn> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        DeclaredColumn c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        c.decl = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}

QString Br(const QString &name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

std::vector<std::vector<QString>> Rows(sqlite3 *db, const QString &sql, const QString &bind = QString())
{
    std::vector<std::vector<QString>> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    const QByteArray b = bind.toUtf8();
    if (!bind.isNull())
        sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QString> r;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            r.push_back(sqlite3_column_type(st, i) == SQLITE_NULL
                            ? QString()
                            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
        out.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return out;
}

QString Quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

// Where a table's checks go: made on the file, or only looked for there (a
// table made without them, or with an earlier form of them).
class Checks {
public:
    Checks(sqlite3 *db, bool look) : db(db), look_(look) {}
    // A statement that clears old checks or pads stored rows: run only when
    // the checks are made.
    void Run(const QString &sql)
    {
        if (!look_)
            Exec(db, sql);
    }
    // A check, by its "CREATE TRIGGER [name] ..." statement: made, or
    // looked for as the engine keeps it (its text as made).
    void Make(const QString &sql)
    {
        if (!look_) {
            Exec(db, sql);
            return;
        }
        const qsizetype from = sql.indexOf(QLatin1Char('[')), to = sql.indexOf(QLatin1Char(']'));
        const auto kept = Rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1"),
                               sql.mid(from + 1, to - from - 1));
        missing_ = missing_ || kept.empty() || kept[0][0] != sql;
    }
    bool Missing() const { return missing_; }
    sqlite3 *const db;

private:
    const bool look_;
    bool missing_ = false;
};

// A unique index or UNIQUE constraint takes one NULL, as on the server (the
// engine's own takes any number): a row whose key holds a NULL is refused
// when another row holds the same key, NULLs counted equal (2601 an index's,
// 2627 a constraint's). Rows already stored are left as they are; a changed
// row is checked only when its key changes.
// Drops the table's triggers whose names start with prefix.
void DropTriggers(Checks &out, const QString &table, const QString &prefix)
{
    for (const auto &t : Rows(out.db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"
                                                 " AND substr(name, 1, %1) = '%2'")
                                      .arg(prefix.size())
                                      .arg(prefix),
                              table))
        out.Run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Br(t[0])));
}

void InstallUniqueTableChecks(Checks &out, const QString &table, const QString &id)
{
    sqlite3 *const db = out.db;
    DropTriggers(out, table, QStringLiteral("panol_%1_q").arg(id));
    QSet<QString> notNull;
    QStringList newRow, oldRow;  // the new and old row as tables of one row, for a filtered index's WHERE
    for (const auto &c : Rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)))) {
        if (c.size() > 3 && c[3] == QLatin1String("1"))
            notNull.insert(c[1].toLower());
        if (c.size() > 1) {
            newRow << QStringLiteral("NEW.%1 AS %1").arg(Br(c[1]));
            oldRow << QStringLiteral("OLD.%1 AS %1").arg(Br(c[1]));
        }
    }
    int k = 0;
    const auto own = Rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), table);
    const QString tableText = own.empty() ? QString() : own[0][0];
    for (const auto &ix : Rows(db, QStringLiteral("PRAGMA index_list(%1)").arg(Quoted(table)))) {
        // seq, name, unique, origin (c: CREATE INDEX, u: UNIQUE, pk), partial
        // a filtered index (partial, WHERE) holds only the rows its filter takes
        if (ix.size() < 5 || ix[2] != QLatin1String("1") || (ix[4] != QLatin1String("0") && ix[3] != QLatin1String("c"))
            || (ix[3] != QLatin1String("c") && ix[3] != QLatin1String("u") && ix[3] != QLatin1String("pk")))
            continue;
        QStringList cols;
        bool nullable = false, expression = false;
        for (const auto &c : Rows(db, QStringLiteral("PRAGMA index_info(%1)").arg(Quoted(ix[1])))) {
            if (c.size() < 3 || c[2].isNull()) {
                expression = true;
                break;
            }
            cols << c[2];
            nullable = nullable || !notNull.contains(c[2].toLower());
        }
        if (expression || cols.isEmpty())
            continue;
        QStringList anyNull, changed, same;
        for (const QString &c : cols) {
            anyNull << QStringLiteral("NEW.%1 IS NULL").arg(Br(c));
            changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(Br(c));
            same << QStringLiteral("%1 IS NEW.%1").arg(Br(c));
        }
        // IGNORE_DUP_KEY (noted in the index's text, or after the table's
        // key in the table's): an INSERT leaves out a row whose key is
        // there, a NULL one too; an UPDATE is refused still
        const auto text = Rows(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1"), ix[1]);
        const QString indexText = text.empty() ? QString() : text[0][0];
        QStringList lower;
        for (const QString &c : cols)
            lower << c.toLower();
        const bool ignore = ix[3] == QLatin1String("c") ? indexText.contains(tsql::kIgnoreDupNote)
                                                        : tableText.contains(tsql::IgnoreDupTableNote(lower));
        const QString filter = ix[4] == QLatin1String("0") ? QString() : tsql::IndexFilter(indexText);
        if (ix[4] != QLatin1String("0") && (filter.isEmpty() || ignore))
            continue;
        if (ignore)
            out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_q%2_g_i] BEFORE INSERT ON %3 WHEN EXISTS (SELECT 1 FROM %3 WHERE %4)"
                                    " BEGIN SELECT RAISE(IGNORE); END")
                         .arg(id, QString::number(k), Br(table), same.join(QLatin1String(" AND "))));
        if (!nullable || ix[3] == QLatin1String("pk")) {
            k += ignore;
            continue;
        }
        // the server names the key's value; the engine's refusal can name it only when it is the NULL alone
        const QString value = cols.size() == 1 ? QStringLiteral(" The duplicate key value is (<NULL>).") : QString();
        const Failure refusal = ix[3] == QLatin1String("c") ? DuplicateKey(tsql::NoteOfKey(indexText), table, ix[1])
                                                            : DuplicateKey(tsql::KeyNote::Unique, table, QStringLiteral("UQ_") + table);
        const QString message = QStringLiteral("%1|%2%3").arg(refusal.native).arg(refusal.description, value);
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1');").arg(QString(message).replace(QLatin1Char('\''), QLatin1String("''")));
        QString exists = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(Br(table), same.join(QLatin1String(" AND ")));
        QString of = QStringLiteral("OF %1 ").arg(cols.join(QLatin1Char(',')));
        if (!filter.isEmpty()) {
            // the new row and the one it meets both within the filter; a change
            // of any column may bring a row into it. A row the filter held
            // already, its key unchanged, meets only itself: never refused.
            exists = QStringLiteral("EXISTS (SELECT 1 FROM (SELECT %1) WHERE %2) AND EXISTS (SELECT 1 FROM %3 WHERE %4 AND (%2))")
                         .arg(newRow.join(QLatin1String(", ")), filter, Br(table), same.join(QLatin1String(" AND ")));
            of.clear();
            changed << QStringLiteral("NOT EXISTS (SELECT 1 FROM (SELECT %1) WHERE %2)").arg(oldRow.join(QLatin1String(", ")), filter);
        }
        if (!ignore)
            out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_q%2_i] BEFORE INSERT ON %3 WHEN (%4) AND %5 BEGIN %6 END")
                         .arg(id).arg(k).arg(Br(table), anyNull.join(QLatin1String(" OR ")), exists, raise));
        out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_q%2_u] BEFORE UPDATE %3ON %4 WHEN (%5) AND (%6) AND %7 BEGIN %8 END")
                     .arg(id).arg(k)
                     .arg(of, Br(table), anyNull.join(QLatin1String(" OR ")), changed.join(QLatin1String(" OR ")), exists, raise));
        ++k;
    }
}

QString TriggerId(const QString &table)
{
    return QString(table).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
}


// A PRIMARY KEY column takes no NULL, as on the server (515); the engine's
// own key takes any number of them but in a rowid table's integer key, which
// numbers the row itself.
void InstallKeyNullChecks(Checks &out, const QString &table, const QString &id, bool withoutRowid)
{
    sqlite3 *const db = out.db;
    DropTriggers(out, table, QStringLiteral("panol_%1_k").arg(id));
    if (withoutRowid)
        return;  // the engine refuses the NULL itself there
    // cid, name, type, notnull, dflt_value, pk
    const auto cols = Rows(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    const auto inKey = std::count_if(cols.begin(), cols.end(), [](const auto &c) { return c.size() > 5 && c[5] != QLatin1String("0"); });
    int k = 0;
    for (const auto &c : cols) {
        if (c.size() <= 5 || c[5] == QLatin1String("0") || c[3] == QLatin1String("1")
            || (inKey == 1 && c[2].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0))
            continue;
        for (const QString &verb : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}) {
            const QString message = QStringLiteral("515|Cannot insert the value NULL into column ''%1'', table ''dbo.%2'';"
                                                   " column does not allow nulls. %3 fails.")
                                        .arg(QString(c[1]).replace(QLatin1Char('\''), QLatin1String("''")),
                                             QString(table).replace(QLatin1Char('\''), QLatin1String("''")), verb);
            const QString of = verb == QLatin1String("UPDATE") ? QStringLiteral("OF %1 ").arg(Br(c[1])) : QString();
            out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_k%2_%3] BEFORE %4 %5ON %6 WHEN NEW.%7 IS NULL BEGIN SELECT RAISE(ABORT, '%8'); END")
                         .arg(id, QString::number(k), verb.left(1).toLower(), verb, of, Br(table), Br(c[1]), message));
        }
        ++k;
    }
}

void InstallTableChecks(Checks &out, const QString &table, bool withoutRowid)
{
    sqlite3 *const db = out.db;
    const QString id = TriggerId(table);
    InstallUniqueTableChecks(out, table, id);
    InstallKeyNullChecks(out, table, id, withoutRowid);
    for (const char *suffix : {"w_i", "w_u", "n_i", "n_u", "c_i", "c_u", "f_i", "f_u"})
        out.Run(QStringLiteral("DROP TRIGGER IF EXISTS [panol_%1_%2]").arg(id, QLatin1String(suffix)));
    // A refusal: the condition on NEW and the columns it reads, with SQL Server's number and words.
    struct Refusal {
        const char *suffix;
        const char *message;
        QStringList conds, cols;
    };
    Refusal width{"w", "8152|String or binary data would be truncated.", {}, {}};
    Refusal number{"n", "8114|Error converting data type varchar to numeric.", {}, {}};
    Refusal whole{"c", "245|Conversion failed when converting the varchar value to data type int.", {}, {}};
    QStringList fixConds, fixSets, fixCols, padRows;
    for (const DeclaredColumn &c : TableColumns(db, table)) {
        long size = 0;
        const int type = AdoTypeFromDeclared(c.decl, &size);
        const QString col = QStringLiteral("NEW.") + Br(c.name);
        if ((type == adVarChar || type == adChar || type == adVarWChar || type == adWChar) && size > 0
            && size < 2147483647L) {
            // Blanks beyond the width are cut silently, as the server does; anything else is refused.
            width.conds << QStringLiteral("length(rtrim(%1, ' ')) > %2").arg(col).arg(size);
            width.cols << Br(c.name);
            if ((type == adChar || type == adWChar) && size <= 8000) {
                // char(n) holds n characters, blank-padded, as the server stores
                // it: a joined Cliente + Codigo + Sucursal is cut back at fixed widths.
                fixConds << QStringLiteral("length(%1) <> %2").arg(col).arg(size);
                const QString pad = QStringLiteral("%1 = CASE WHEN length(%1) > %2 THEN substr(%1, 1, %2) WHEN length(%1) < %2 THEN %1 || "
                                                   "substr('%3', 1, %2 - length(%1)) ELSE %1 END")
                                        .arg(Br(c.name))
                                        .arg(size)
                                        .arg(QString(size, QLatin1Char(' ')));
                fixSets << pad;
                // rows loaded before the checks (a demo script) are padded too
                padRows << QStringLiteral("UPDATE %1 SET %2 WHERE length(%3) < %4").arg(Br(table), pad, Br(c.name)).arg(size);
            } else {
                fixConds << QStringLiteral("length(%1) > %2").arg(col).arg(size);
                fixSets << QStringLiteral("%1 = CASE WHEN length(%1) > %2 THEN substr(%1, 1, %2) ELSE %1 END").arg(Br(c.name)).arg(size);
            }
            fixCols << Br(c.name);
        } else if (c.decl.trimmed().startsWith(QLatin1String("smalldatetime"), Qt::CaseInsensitive)) {
            // to the minute, as the server keeps a smalldatetime
            fixConds << QStringLiteral("(%1 IS NOT NULL AND CASE WHEN panol_isodate(%1) THEN %1 <> panol_minuto(%1) ELSE 1 END)").arg(col);
            fixSets << QStringLiteral("%1 = panol_minuto(panol_fecha(%1))").arg(Br(c.name));
            fixCols << Br(c.name);
        } else if (type == adDBTimeStamp || type == adDBDate) {
            fixConds << QStringLiteral("NOT panol_isodate(%1)").arg(col);
            fixSets << QStringLiteral("%1 = panol_fecha(%1)").arg(Br(c.name));
            fixCols << Br(c.name);
        } else if (type == adBoolean) {
            fixConds << QStringLiteral("(%1 IS NOT NULL AND %1 NOT IN (0, 1))").arg(col);
            fixSets << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN NULL WHEN %1 IN (0, 1) THEN %1 ELSE (%1 <> 0) END").arg(Br(c.name));
            fixCols << Br(c.name);
        } else if (type == adInteger || type == adSmallInt || type == 17 || type == adBigInt || type == adDouble
                   || type == adSingle || type == adCurrency || type == adNumeric) {
            // A text left by the column's affinity is no number ('1,5'); the empty text is 0, as on the server.
            Refusal &r = (type == adDouble || type == adSingle || type == adCurrency || type == adNumeric) ? number : whole;
            r.conds << QStringLiteral("(typeof(%1) = 'text' AND trim(%1) <> '')").arg(col);
            r.cols << Br(c.name);
            fixConds << QStringLiteral("(typeof(%1) = 'text' AND trim(%1) = '')").arg(col);
            fixSets << QStringLiteral("%1 = CASE WHEN typeof(%1) = 'text' AND trim(%1) = '' THEN 0 ELSE %1 END").arg(Br(c.name));
            fixCols << Br(c.name);
        }
    }
    for (const Refusal *r : {&width, &number, &whole}) {
        if (r->conds.isEmpty())
            continue;
        const QString when = r->conds.join(QStringLiteral(" OR "));
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1');").arg(QLatin1String(r->message));
        out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_%2_i] BEFORE INSERT ON %3 WHEN %4 BEGIN %5 END")
                     .arg(id, QLatin1String(r->suffix), Br(table), when, raise));
        out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_%2_u] BEFORE UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 END")
                     .arg(id, QLatin1String(r->suffix), r->cols.join(QLatin1Char(',')), Br(table), when, raise));
    }
    for (const QString &update : padRows)
        out.Run(update);
    if (!fixConds.isEmpty() && !withoutRowid) {
        const QString when = fixConds.join(QStringLiteral(" OR "));
        const QString body = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid;").arg(Br(table), fixSets.join(QStringLiteral(", ")));
        out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_f_i] AFTER INSERT ON %2 WHEN %3 BEGIN %4 END")
                     .arg(id, Br(table), when, body));
        out.Make(QStringLiteral("CREATE TRIGGER [panol_%1_f_u] AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                     .arg(id, fixCols.join(QLatin1Char(',')), Br(table), when, body));
    }
}

} // namespace

void InstallUniqueChecks(sqlite3 *db, const QString &table)
{
    Checks out(db, false);
    if (!table.isEmpty()) {
        InstallUniqueTableChecks(out, table, TriggerId(table));
        return;
    }
    // every table that holds such a check: an index dropped takes its own away
    for (const auto &t : Rows(db, QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'trigger'"
                                                 " AND name LIKE 'panol\\_%\\_q%\\_i' ESCAPE '\\'")))
        InstallUniqueTableChecks(out, t[0], TriggerId(t[0]));
}

namespace {

// The tables of the main database (`table` alone, when named) and whether
// each is WITHOUT ROWID.
std::vector<std::pair<QString, bool>> TablesOf(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *st = nullptr;
    std::vector<std::pair<QString, bool>> tables;
    if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (table.isEmpty() || name.compare(table, Qt::CaseInsensitive) == 0)
                tables.push_back({name, sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)});
        }
    }
    sqlite3_finalize(st);
    return tables;
}

} // namespace

void InstallColumnChecks(sqlite3 *db, const QString &table)
{
    Checks out(db, false);
    for (const auto &t : TablesOf(db, table))
        InstallTableChecks(out, t.first, t.second);
}

bool HasColumnChecks(sqlite3 *db, const QString &table)
{
    Checks out(db, true);
    const auto tables = TablesOf(db, table);
    for (const auto &t : tables)
        InstallTableChecks(out, t.first, t.second);
    return !tables.empty() && !out.Missing();
}

} // namespace ado::sqlite
