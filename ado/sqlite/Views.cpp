// Views written through, key columns, and the schema rowsets.
#include "ado/sqlite/Engine.h"

namespace ado::sqlite {

// A name as written in SQL without its quotes or brackets.
static QString Unquoted(const QString &name)
{
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        return name.mid(1, name.size() - 2);
    return name;
}

SqliteEngine::ViewBase SqliteEngine::viewBase(const QString &name)
{
    const QString key = name.toLower();
    if (auto it = viewBases_.constFind(key); it != viewBases_.constEnd())
        return *it;
    ViewBase out;
    static const QString id = QStringLiteral("(\"[^\"]+\"|\\[[^\\]]+\\]|`[^`]+`|[A-Za-z_][\\w$]*)");
    static const QRegularExpression plain(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP(?:ORARY)?\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(?:%1\\s*\\.\\s*)?%1\\s*(?:\\([^)]*\\))?"
                       "\\s*AS\\s+SELECT\\s+(.+?)\\s+FROM\\s+(?:%1\\s*\\.\\s*)?%1(?:\\s+(?:AS\\s+)?%1)?\\s*;?\\s*$")
            .arg(id),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notPlainList(QStringLiteral("^\\s*(DISTINCT|ALL)\\b|\\bSELECT\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    auto lookUp = [&](const QString &n, QString &type, QString &text, QString &stored) {
        sqlite3_stmt *st = nullptr;
        type.clear();
        if (sqlite3_prepare_v2(db_, "SELECT type, sql, name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray b = n.toUtf8();
            sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            }
        }
        sqlite3_finalize(st);
    };
    QString current = name, type, text, stored;
    bool isView = false;
    for (int depth = 0; depth < 8 && !current.isEmpty(); ++depth) {
        lookUp(current, type, text, stored);
        if (type == QLatin1String("table")) {
            if (isView)
                out.table = stored;
            break;
        }
        if (type != QLatin1String("view"))
            break;
        isView = true;
        const auto m = plain.match(QString(text).remove(comments));
        // captures: 1-2 the view's name, 3 its select list, 4 the table's schema, 5 the table, 6 the alias
        if (!m.hasMatch() || notPlainList.match(m.captured(3)).hasMatch())
            break;
        const QString schema = Unquoted(m.captured(4));
        if (!schema.isEmpty() && schema.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
            break;
        current = Unquoted(m.captured(5));
    }
    if (!out.table.isEmpty()) {
        // Every column of the view must come straight from that table.
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + quoteName(name)).toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            out.sameNames = true;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                const char *t = sqlite3_column_table_name(st, i);
                const char *o = sqlite3_column_origin_name(st, i);
                if (!t || !o || QString::fromUtf8(t).compare(out.table, Qt::CaseInsensitive) != 0) {
                    out = ViewBase();
                    break;
                }
                if (QString::fromUtf8(o).compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) != 0)
                    out.sameNames = false;
            }
        } else {
            out = ViewBase();
        }
        sqlite3_finalize(st);
    }
    viewBases_.insert(key, out);
    return out;
}

QString SqliteEngine::writeThroughView(const QString &sql)
{
    static const QRegularExpression refused(QStringLiteral("^cannot modify (.+) because it is a view$"));
    const auto r = refused.match(lastPrepareMessage_);
    if (!r.hasMatch())
        return QString();
    const QString view = r.captured(1);
    const ViewBase base = viewBase(view);
    if (base.table.isEmpty() || !base.sameNames)
        return QString();
    const QString v = QRegularExpression::escape(view);
    const QRegularExpression target(
        QStringLiteral("\\b(?:UPDATE(?:\\s+OR\\s+\\w+)?|INTO|DELETE\\s+FROM)\\s+(?:(?:main|\"main\")\\s*\\.\\s*)?(%1|\"%1\"|\\[%1\\]|`%1`)(?=[\\s(;]|$)(\\s+AS\\b)?")
            .arg(v),
        QRegularExpression::CaseInsensitiveOption);
    // The target is the first such name outside a literal.
    auto inLiteral = [&](qsizetype at) {
        bool in = false;
        for (qsizetype i = 0; i < at; ++i)
            if (sql[i] == QLatin1Char('\''))
                in = !in;
        return in;
    };
    auto it = target.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        if (inLiteral(m.capturedStart(1)))
            continue;
        QString replacement = quoteName(base.table);
        if (m.captured(2).isEmpty())
            replacement += QStringLiteral(" AS ") + quoteName(view);  // references to the view's name still hold
        QString out = sql;
        out.replace(m.capturedStart(1), m.capturedLength(1), replacement);
        return out;
    }
    return QString();
}

QStringList SqliteEngine::keyColumns(const QString &table)
{
    // Every record set's update asks: the answer is kept until the schema
    // changes, as the view and edit-table answers are.
    if (auto it = keyColumns_.constFind(table); it != keyColumns_.constEnd())
        return *it;
    std::vector<std::pair<int, QString>> keys;
    bool whole = false;  // read to its end: an answer cut short by an error is not kept
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT pk, name FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (int pk = sqlite3_column_int(st, 0); pk > 0)
                keys.push_back({pk, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        whole = rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    if (keys.empty() && whole) {
        // a PRIMARY KEY that ALTER TABLE added: a unique index noted so
        st = nullptr;
        const QString sql = QStringLiteral("SELECT i.seqno + 1, i.name FROM sqlite_master m, pragma_index_info(m.name) i WHERE m.type = 'index'"
                                           " AND m.tbl_name = ?1 COLLATE NOCASE AND instr(m.sql, '%1') > 0")
                                .arg(tsql::kPrimaryNote);
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                keys.push_back({sqlite3_column_int(st, 0), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
            whole = rc == SQLITE_DONE;
        } else {
            whole = false;
        }
        sqlite3_finalize(st);
    }
    std::sort(keys.begin(), keys.end());
    QStringList out;
    for (auto &k : keys)
        out << k.second;
    if (whole)
        keyColumns_.insert(table, out);
    return out;
}

Rows SqliteEngine::openSchema(int schema, const QVariantList &criteria, ado::Errors &errors)
{
    auto crit = [&](int i) { return i < criteria.size() && criteria[i].isValid() && !criteria[i].isNull() ? criteria[i].toString() : QString(); };
    auto textCol = [](const QString &name, long size = 128) {
        Column c;
        c.name = name;
        c.type = adVarWChar;
        c.definedSize = size;
        return c;
    };
    auto intCol = [](const QString &name, int type = adInteger) {
        Column c;
        c.name = name;
        c.type = type;
        c.definedSize = 4;
        return c;
    };
    Rows out;
    std::vector<std::pair<QString, QString>> objects;  // name, type
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite%' ORDER BY name", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            objects.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
    }
    if (schema == adSchemaTables) {
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")),
                       textCol(QStringLiteral("TABLE_NAME")), textCol(QStringLiteral("TABLE_TYPE"))};
        const QString tname = crit(2), ttype = crit(3);
        for (const auto &o : objects) {
            const QString type = o.second == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
            if (!tname.isEmpty() && o.first.compare(tname, Qt::CaseInsensitive) != 0)
                continue;
            if (!ttype.isEmpty() && type.compare(ttype, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({database_, QStringLiteral("dbo"), o.first, type});
        }
        return out;
    }
    if (schema == adSchemaColumns) {
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")),
                       textCol(QStringLiteral("TABLE_NAME")), textCol(QStringLiteral("COLUMN_NAME")),
                       intCol(QStringLiteral("ORDINAL_POSITION")), intCol(QStringLiteral("IS_NULLABLE"), adBoolean),
                       intCol(QStringLiteral("DATA_TYPE"), 18), intCol(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")),
                       intCol(QStringLiteral("NUMERIC_PRECISION"), 18), intCol(QStringLiteral("NUMERIC_SCALE"), adSmallInt)};
        const QString tname = crit(2), cname = crit(3);
        for (const auto &o : objects) {
            if (!tname.isEmpty() && o.first.compare(tname, Qt::CaseInsensitive) != 0)
                continue;
            sqlite3_stmt *st = nullptr;
            const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(o.first)).toUtf8();
            sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
            int ordinal = 0;
            while (st && sqlite3_step(st) == SQLITE_ROW) {
                ++ordinal;
                const QString col = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                if (!cname.isEmpty() && col.compare(cname, Qt::CaseInsensitive) != 0)
                    continue;
                long size = 0;
                int prec = 0, scale = 0;
                int type = AdoTypeFromDeclared(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))), &size, &prec, &scale);
                // The schema rowset reports OLE DB types: narrow texts as DBTYPE_STR, wide as DBTYPE_WSTR.
                QVariant maxLen;
                if (type == adVarChar || type == adChar || type == adLongVarChar) {
                    maxLen = int(size);
                    type = adChar;
                } else if (type == adVarWChar || type == adWChar || type == adLongVarWChar) {
                    maxLen = int(size);
                    type = adWChar;
                }
                out.rows.push_back({database_, QStringLiteral("dbo"), o.first, col, ordinal,
                                    QVariant(sqlite3_column_int(st, 3) == 0), type, maxLen,
                                    prec ? QVariant(prec) : QVariant(), scale ? QVariant(scale) : QVariant()});
            }
            sqlite3_finalize(st);
        }
        return out;
    }
    throw Raise(errors, ProviderError(0, QStringLiteral("Object or provider is not capable of performing requested operation."),
                                      QStringLiteral("HY000"), QStringLiteral("ADODB.Connection")));
}

} // namespace ado::sqlite
