#include "ado/sqlite/Catalog.h"
#include "ado/AdoEngine.h"
#include "ado/Schema.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <sqlite3.h>

namespace ado::sqlite {

namespace {

// What a declared type makes of a column: a text, a number or a date, and
// a text's width.
void Classify(tsql::ColumnInfo &c)
{
    long size = 0;
    const int type = AdoTypeFromDeclared(c.declType, &size);
    c.isDate = IsDateType(type);
    c.isText = type == adVarChar || type == adChar || type == adVarWChar || type == adWChar || type == adLongVarChar
               || type == adLongVarWChar;
    c.isNumber = !c.isDate && !c.isText && type != adLongVarBinary && type != adVarBinary && type != adBinary && type != adGUID;
    c.guessed = c.declType.trimmed().isEmpty();
    c.width = c.isText && size < 2147483647L && type != adLongVarWChar ? size : 0;
}

// The note of each view the schema's files make (by its name, upper case),
// read once per schema folder: a file an earlier build made holds the
// schema's views without it, and its computed columns are the same.
QString SchemaViewNote(const QString &view)
{
    static QMutex mutex;
    static QHash<QString, QHash<QString, QString>> byFolder;
    const QString folder = SchemaFolder();
    const QMutexLocker lock(&mutex);
    auto it = byFolder.find(folder);
    if (it == byFolder.end()) {
        QHash<QString, QString> notes;
        static const QRegularExpression made(
            QStringLiteral("CREATE\\s+VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([\\w$]+)\\s+AS\\s*(/\\* view column types: [^*]* \\*/)"),
            QRegularExpression::CaseInsensitiveOption);
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile in(dir.filePath(name));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(in.readAll());
            for (auto m = made.globalMatch(text); m.hasNext();) {
                const auto found = m.next();
                notes.insert(found.captured(1).toUpper(), found.captured(2));
            }
        }
        it = byFolder.insert(folder, notes);
    }
    return it->value(view.toUpper());
}

} // namespace

// The engine types a view's column only where it names a table's column.
// The translator notes in the view's text the type of every column it
// computes, by name ("/* view column types: Hasta=datetime; Total=
// decimal(38,2) */"), and the schema's own views carry the same note; a
// view over a UNION made by the build before notes its numbers by position
// ("/* column types: int; decimal(12,4) */").
void SqliteCatalog::viewColumnTypes(const QString &prefix, const QString &name, std::vector<tsql::ColumnInfo> &cols) const
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT sql FROM %1sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE").arg(prefix).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return;
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    QString text;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (text.isEmpty())
        return;
    static const QRegularExpression named(QStringLiteral("/\\* view column types: ([^*]*) \\*/"));
    static const QRegularExpression note(QStringLiteral("/\\* column types: ([^*]*) \\*/"));
    auto m = named.match(text);
    // a view of the schema as an earlier build made it: its computed columns
    // as the schema types them now
    const bool earlier = !m.hasMatch() && !note.match(text).hasMatch();
    if (earlier)
        m = named.match(SchemaViewNote(name));
    if (m.hasMatch()) {
        const QStringList entries = m.captured(1).split(QLatin1Char(';'));
        for (const QString &entry : entries) {
            const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
            const QString column = entry.left(eq).trimmed(), type = entry.mid(eq + 1).trimmed();
            if (eq <= 0 || type.isEmpty())
                continue;
            for (tsql::ColumnInfo &c : cols)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0 && (!earlier || c.guessed)) {
                    c.declType = type;
                    Classify(c);
                }
        }
        return;
    }
    m = note.match(text);
    if (!m.hasMatch())
        return;
    const QStringList types = m.captured(1).split(QLatin1Char(';'));
    for (size_t i = 0; i < cols.size() && i < size_t(types.size()); ++i) {
        const QString type = types[qsizetype(i)].trimmed();
        if (type.isEmpty())
            continue;
        tsql::ColumnInfo &c = cols[i];
        c.declType = type;
        c.isNumber = true;
        c.isText = c.isDate = c.guessed = false;
        c.width = 0;
    }
}

std::optional<std::vector<tsql::ColumnInfo>> SqliteCatalog::load(const QString &table) const
{
    QString schema, name = table;
    const int dot = int(table.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) {
        schema = table.left(dot);
        name = table.mid(dot + 1);
        if (schema.compare(current_, Qt::CaseInsensitive) == 0)
            schema.clear();
    }
    auto strip = [](QString s) {
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
            s = s.mid(1, s.size() - 2);
        return s;
    };
    name = strip(name);
    schema = strip(schema);
    const QString prefix = schema.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(schema);
    sqlite3_stmt *st = nullptr;
    // table_xinfo: a computed column too (hidden 2 or 3), with the type of its expression
    const QByteArray sql = QStringLiteral("PRAGMA %1table_xinfo(\"%2\")").arg(prefix, name).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::vector<tsql::ColumnInfo> cols;
    int pkCount = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int hidden = sqlite3_column_int(st, 6);
        if (hidden == 1)
            continue;  // a virtual table's own column
        tsql::ColumnInfo c;
        c.computed = hidden >= 2;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        c.declType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        Classify(c);
        if (sqlite3_column_int(st, 5) > 0) {
            ++pkCount;
            // the engine numbers only an "integer" key (its row id); an "int"
            // key is the server's plain int column, given in every row
            c.identity = c.declType.trimmed().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0;
        }
        cols.push_back(c);
    }
    sqlite3_finalize(st);
    if (cols.empty())
        return std::nullopt;
    viewColumnTypes(prefix, name, cols);
    if (pkCount != 1)
        for (auto &c : cols)
            c.identity = false;
    return cols;
}

namespace {

// Whether a query over the schema with the name as ?1 finds a row.
bool Finds(sqlite3 *db, const char *sql, const QString &name)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

} // namespace

bool SqliteCatalog::isView(const QString &name) const
{
    return Finds(db_, "SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE", name);
}

bool SqliteCatalog::referenced(const QString &table) const
{
    // a table that names itself does not count
    return Finds(db_,
                 "SELECT 1 FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"
                 " AND f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1 COLLATE NOCASE",
                 table);
}

bool SqliteCatalog::hasTriggers(const QString &table) const
{
    // the engine's own checks (panol_...) only mend the row being written
    return Finds(db_,
                 "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"
                 " AND name NOT LIKE 'panol\\_%' ESCAPE '\\'",
                 table);
}

} // namespace ado::sqlite
