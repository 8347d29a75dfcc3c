// Keys as the server's scripts make them: CREATE INDEX with its options,
// ALTER TABLE ... ADD of PRIMARY KEY and UNIQUE constraints, and the
// options CREATE TABLE writes after a table's keys.
#include "ado/tsql/TsqlKeys.h"
#include "ado/tsql/TsqlGen.h"

namespace tsql {

QString ClusteredCondition(const QString &tableLiteral)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM sqlite_master m WHERE m.tbl_name = %1 COLLATE NOCASE AND ("
                          "(m.type = 'table' AND (instr(m.sql, '%2') > 0 OR (instr(upper(m.sql), 'PRIMARY KEY') > 0"
                          " AND instr(upper(m.sql), 'PRIMARY KEY %3') = 0)))"
                          " OR (m.type = 'index' AND instr(m.sql, '%2') > 0)))")
        .arg(tableLiteral, kClusteredNote, kNonClusteredNote);
}

QString IgnoreDupTableNote(const QStringList &columns)
{
    return QStringLiteral("/*IGNORE_DUP_KEY %1*/").arg(columns.join(QLatin1Char(',')));
}

namespace gen {

namespace {

// A check's refusals: groups of the server's errors, each under the SQL
// condition that brings it; the first group whose condition holds is the
// statement's answer (Kind::Check).
struct Refusal {
    QString cond;
    std::vector<std::pair<long, QString>> errors;
};

QString CheckText(const std::vector<Refusal> &groups)
{
    QStringList parts;
    int g = 0;
    for (const Refusal &r : groups) {
        ++g;
        int s = 0;
        for (const auto &[native, words] : r.errors)
            parts << QStringLiteral("SELECT %1 AS g, %2 AS s, %3 AS n, %4 AS w WHERE %5").arg(g).arg(++s).arg(native).arg(quote(words), r.cond);
    }
    return QStringLiteral("SELECT g, n, w FROM (%1) ORDER BY g, s").arg(parts.join(QLatin1String(" UNION ALL ")));
}

const std::pair<long, QString> kNotMade{1750, QStringLiteral("Could not create constraint or index. See previous errors.")};
const std::pair<long, QString> kTerminated{3621, QStringLiteral("The statement has been terminated.")};

} // namespace

// What makes a key the server's way: first a check of what the schema
// holds (the table, its columns, the name, a key or clustered index
// already there, nullable key columns), then one of the rows (a duplicate
// key, two NULLs among them), each refusing the statement with the
// server's errors and leaving the rest of the batch to run; then the
// index, its stored text noted with what it is.
void Gen::keys(const Stmt &s, Statement base, std::vector<Statement> &out)
{
    if (!s.table.db.isEmpty() && cat_.schemaOf(s.table.db).compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
        throw Fail{102, QStringLiteral("Incorrect syntax: a key is made in the database's own tables only, not in '%1'.").arg(s.table.db)};
    const QString table = s.table.name;
    const QString tl = quote(table);
    if (s.keys.size() == 1 && s.keys.front().drop) {
        // a key ALTER TABLE added goes with its index; one the table was
        // made with stays in the table's own text, which the engine cannot change
        const QString name = s.keys.front().name;
        Statement check = base;
        check.kind = Kind::Check;
        const QString index = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = %1 COLLATE NOCASE AND tbl_name = %2 COLLATE NOCASE")
                                  .arg(quote(name), tl);
        const QString noted = QStringLiteral("(instr(sql, '%1') > 0 OR instr(sql, '%2') > 0)").arg(kPrimaryNote, kUniqueNote);
        const std::vector<std::pair<long, QString>> none{{3728, QStringLiteral("'%1' is not a constraint.").arg(name)},
                                                         {3727, QStringLiteral("Could not drop constraint. See previous errors.")}};
        check.sqlite = CheckText(
            {{QStringLiteral("NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = %1 COLLATE NOCASE)").arg(tl),
              {{4902, QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have permissions.").arg(table)}}},
             {QStringLiteral("EXISTS (%1 AND NOT %2)").arg(index, noted), none},
             {QStringLiteral("NOT EXISTS (%1 AND %2) AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = %3 COLLATE NOCASE"
                             " AND instr(upper(sql), upper(%4)) > 0)")
                  .arg(index, noted, tl, quote(QStringLiteral("CONSTRAINT ") + ident(name))),
              {{102, QStringLiteral("Incorrect syntax near 'CONSTRAINT': the engine drops only a key ALTER TABLE added.")}}},
             {QStringLiteral("NOT EXISTS (%1 AND %2)").arg(index, noted), none}});
        out.push_back(check);
        Statement drop = base;
        drop.kind = Kind::Modify;
        drop.sqlite = QLatin1String("DROP INDEX ") + ident(name);
        out.push_back(drop);
        return;
    }
    std::vector<Statement> checks, made;
    QSet<QString> names;
    int primaries = 0;
    for (const KeyDef &k : s.keys) {
        primaries += k.primary;
        QString name = k.name;
        if (name.isEmpty())  // the server names an unnamed constraint itself
            name = (k.primary ? QStringLiteral("PK__") : QStringLiteral("UQ__")) + table
                   + (k.primary ? QString() : QStringLiteral("__") + k.cols.join(QLatin1Char('_')));
        const QString nl = quote(name);
        std::vector<Refusal> schema;
        auto refuse = [&](const QString &cond, long native, const QString &words) {
            Refusal r{cond, {{native, words}}};
            if (k.constraint)
                r.errors.push_back(kNotMade);
            schema.push_back(std::move(r));
        };
        if (primaries > 1)
            refuse(QStringLiteral("1"), 8110, QStringLiteral("Cannot add multiple PRIMARY KEY constraints to table '%1'.").arg(table));
        if (names.contains(name.toUpper()))
            refuse(QStringLiteral("1"), 2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
        names.insert(name.toUpper());
        {
            Refusal r{QStringLiteral("NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = %1 COLLATE NOCASE)").arg(tl),
                      {{k.constraint ? 4902 : 1088,
                        QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have permissions.").arg(table)}}};
            schema.push_back(std::move(r));
        }
        QSet<QString> seen;
        for (const QString &c : k.cols + k.include) {
            if (seen.contains(c.toUpper()))
                refuse(QStringLiteral("1"), 1909,
                       QStringLiteral("Cannot use duplicate column names in index. Column name '%1' listed more than once.").arg(c));
            seen.insert(c.toUpper());
            refuse(QStringLiteral("NOT EXISTS (SELECT 1 FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE)").arg(tl, quote(c)), 1911,
                   QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(c));
        }
        const QString sameTableIndex = QStringLiteral("type = 'index' AND name = %1 COLLATE NOCASE AND tbl_name = %2 COLLATE NOCASE").arg(nl, tl);
        if (k.dropExisting) {
            refuse(QStringLiteral("NOT EXISTS (SELECT 1 FROM sqlite_master WHERE %1)").arg(sameTableIndex), 7999,
                   QStringLiteral("Could not find any index named '%1' for table '%2'.").arg(name, table));
        } else if (!k.constraint) {
            refuse(QStringLiteral("EXISTS (SELECT 1 FROM sqlite_master WHERE %1)").arg(sameTableIndex), 1913,
                   QStringLiteral("The operation failed because an index or statistics with name '%1' already exists on table 'dbo.%2'.").arg(name, table));
        }
        // the engine names indexes, tables and views in one namespace, as the
        // server names constraints and tables
        refuse(QStringLiteral("EXISTS (SELECT 1 FROM sqlite_master WHERE name = %1 COLLATE NOCASE%2)")
                   .arg(nl, k.dropExisting ? QStringLiteral(" AND NOT (%1)").arg(sameTableIndex) : QString()),
               2714, QStringLiteral("There is already an object named '%1' in the database.").arg(name));
        if (k.primary) {
            refuse(QStringLiteral("EXISTS (SELECT 1 FROM pragma_table_info(%1) WHERE pk > 0) OR EXISTS (SELECT 1 FROM sqlite_master"
                                  " WHERE type = 'index' AND tbl_name = %1 COLLATE NOCASE AND instr(sql, '%2') > 0)")
                       .arg(tl, kPrimaryNote),
                   1779, QStringLiteral("Table '%1' already has a primary key defined on it.").arg(table));
            QStringList any;
            for (const QString &c : k.cols)
                any << QStringLiteral("name = %1 COLLATE NOCASE").arg(quote(c));
            refuse(QStringLiteral("EXISTS (SELECT 1 FROM pragma_table_info(%1) WHERE (%2) AND \"notnull\" = 0)").arg(tl, any.join(QLatin1String(" OR "))),
                   8111, QStringLiteral("Cannot define PRIMARY KEY constraint on nullable column in table '%1'.").arg(table));
        }
        // CLUSTERED as written, or a primary key's default while the table
        // has no clustered index
        const QString upper = table.toUpper();
        bool clustered = k.clustered == 1;
        if (k.clustered == 1) {
            QString cond = ClusteredCondition(tl);
            if (k.dropExisting)  // the index it replaces may be the clustered one
                cond.replace(QLatin1String("m.tbl_name = "), QStringLiteral("m.name <> %1 COLLATE NOCASE AND m.tbl_name = ").arg(nl));
            refuse(cond, 1902,
                   QStringLiteral("Cannot create more than one clustered index on table 'dbo.%1'. Drop the existing clustered index before creating another.")
                       .arg(table));
        } else if (k.clustered < 0 && k.primary) {
            clustered = !clustered_.contains(upper) && !cat_.clustered(table);
        }
        if (clustered)
            clustered_.insert(upper);
        Statement check = base;
        check.kind = Kind::Check;
        check.sqlite = CheckText(schema);
        checks.push_back(check);

        // a filtered index holds the rows its WHERE takes
        QString filter;
        if (k.where) {
            Scope sc;
            Src self;
            self.table = table;
            self.alias = table;
            self.cols = columnsOf(s.table);
            sc.srcs.push_back(self);
            filter = exs(*k.where, sc);
        }
        QStringList cols, values;
        for (qsizetype i = 0; i < k.cols.size(); ++i) {
            cols << ident(k.cols[i]) + (i < qsizetype(k.desc.size()) && k.desc[size_t(i)] ? QStringLiteral(" DESC") : QString());
            values << QStringLiteral("ifnull(CAST(%1 AS TEXT), '<NULL>')").arg(ident(k.cols[i]));
        }
        if (k.unique) {
            // two rows of one key, NULLs counted equal as the server counts them
            QStringList grouped;
            for (const QString &c : k.cols)
                grouped << ident(c);
            const QString dup = QStringLiteral("SELECT %1 AS v FROM %2%3 GROUP BY %4 HAVING COUNT(*) > 1 LIMIT 1")
                                    .arg(values.join(QLatin1String(" || ', ' || ")), ident(table),
                                         filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter, grouped.join(QLatin1String(", ")));
            QString rows = QStringLiteral("SELECT 1 AS g, 1 AS s, 1505 AS n, %1 || v || ').' AS w FROM (%2)")
                               .arg(quote(QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object"
                                                         " name 'dbo.%1' and the index name '%2'. The duplicate key value is (")
                                              .arg(table, name)),
                                    dup);
            int s = 1;
            for (const auto &[native, words] : k.constraint ? std::vector{kNotMade, kTerminated} : std::vector{kTerminated})
                rows += QStringLiteral(" UNION ALL SELECT 1, %1, %2, %3 WHERE EXISTS (%4)").arg(++s).arg(native).arg(quote(words), dup);
            Statement data = base;
            data.kind = Kind::Check;
            data.sqlite = QStringLiteral("SELECT g, n, w FROM (%1) ORDER BY g, s").arg(rows);
            checks.push_back(data);
        }
        if (k.dropExisting) {
            Statement drop = base;
            drop.kind = Kind::Modify;
            drop.sqlite = QLatin1String("DROP INDEX IF EXISTS ") + ident(name);
            made.push_back(drop);
        }
        QString notes;
        if (k.primary)
            notes += QLatin1Char(' ') + QString(kPrimaryNote);
        else if (k.constraint)
            notes += QLatin1Char(' ') + QString(kUniqueNote);
        if (clustered)
            notes += QLatin1Char(' ') + QString(kClusteredNote);
        if (k.ignoreDup)
            notes += QLatin1Char(' ') + QString(kIgnoreDupNote);
        Statement create = base;
        create.kind = Kind::Modify;
        create.table = table;
        create.sqlite = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4%5)")
                            .arg(k.unique ? QStringLiteral("UNIQUE ") : QString(), ident(name), ident(table), cols.join(QLatin1String(", ")), notes);
        if (!filter.isEmpty())
            create.sqlite += QLatin1String(" WHERE ") + filter;
        made.push_back(create);
    }
    // every key is checked before any is made: the statement makes all or none
    out.insert(out.end(), checks.begin(), checks.end());
    out.insert(out.end(), made.begin(), made.end());
}

// DROP INDEX of the index a PRIMARY KEY or UNIQUE constraint keeps: the
// server's 3723 (ALTER TABLE ... DROP CONSTRAINT drops it).
Statement Gen::keptIndexCheck(const QString &index, Statement base) const
{
    base.kind = Kind::Check;
    QStringList groups;
    for (const auto &[note, what] : {std::pair{kPrimaryNote, QLatin1String("PRIMARY KEY")}, std::pair{kUniqueNote, QLatin1String("UNIQUE KEY")}})
        groups << QStringLiteral("SELECT 1 AS g, 1 AS s, 3723 AS n, 'An explicit DROP INDEX is not allowed on index ''' || tbl_name || '.' || name ||"
                                 " '''. It is being used for %1 constraint enforcement.' AS w FROM sqlite_master WHERE type = 'index'"
                                 " AND name = %2 COLLATE NOCASE AND instr(sql, '%3') > 0")
                      .arg(what, quote(index), note);
    base.sqlite = QStringLiteral("SELECT g, n, w FROM (%1) ORDER BY g, s").arg(groups.join(QLatin1String(" UNION ALL ")));
    return base;
}

// CREATE TABLE as the server's scripts write it, in the engine's words:
// CLUSTERED and NONCLUSTERED become notes, a key's WITH options go (but
// IGNORE_DUP_KEY = ON, noted after the key), and ON [PRIMARY] and
// TEXTIMAGE_ON [PRIMARY] go too. `replace` receives the notes in place of
// tokens, `skip` the tokens left out.
void Gen::tableOptions(int first, int last, QSet<int> &skip, QHash<int, QString> &replace) const
{
    if (last - first < 3 || !toks_[size_t(first)].is("CREATE") || !toks_[size_t(first + 1)].is("TABLE"))
        return;
    auto fileGroup = [&](int at) {
        // ON name: PRIMARY or default, the engine's one file
        if (at + 1 >= last)
            throw Fail{102, NearText(toks_[size_t(at)])};
        const Token &g = toks_[size_t(at + 1)];
        if (g.text.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) != 0 && g.text.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0)
            throw Fail{1921, QStringLiteral("Invalid filegroup '%1' specified.").arg(g.text)};
        skip.insert(at);
        skip.insert(at + 1);
        return at + 1;
    };
    int depth = 0, itemStart = -1;
    bool opened = false;
    for (int i = first + 2; i < last; ++i) {
        const Token &k = toks_[size_t(i)];
        if (k.type == Tok::LPar) {
            if (++depth == 1 && !opened) {
                opened = true;
                itemStart = i + 1;
            }
            continue;
        }
        if (k.type == Tok::RPar) {
            --depth;
            continue;
        }
        if (depth == 0 && opened && (k.is("ON") || k.is("TEXTIMAGE_ON"))) {
            i = fileGroup(i);
            continue;
        }
        if (depth != 1)
            continue;
        if (k.type == Tok::Comma) {
            itemStart = i + 1;
            continue;
        }
        if (k.is("CLUSTERED") || k.is("NONCLUSTERED")) {
            replace.insert(i, QString(k.is("CLUSTERED") ? kClusteredNote : kNonClusteredNote));
            continue;
        }
        if (k.is("ON") && i + 1 < last && !toks_[size_t(i + 1)].is("DELETE") && !toks_[size_t(i + 1)].is("UPDATE")
            && !toks_[size_t(i + 1)].is("CONFLICT")) {  // after a key: its filegroup
            i = fileGroup(i);
            continue;
        }
        if (!k.is("WITH"))
            continue;
        // the key's columns: the list before WITH, or the column it is written on
        QStringList cols;
        if (toks_[size_t(i - 1)].type == Tok::RPar) {
            int j = i - 1, d = 0;
            do {
                d += toks_[size_t(j)].type == Tok::RPar ? 1 : toks_[size_t(j)].type == Tok::LPar ? -1 : 0;
                --j;
            } while (j > first && d > 0);
            for (int c = j + 2; c < i - 1; ++c)
                if ((toks_[size_t(c)].type == Tok::Word || toks_[size_t(c)].type == Tok::Name) && !toks_[size_t(c)].is("ASC")
                    && !toks_[size_t(c)].is("DESC"))
                    cols << toks_[size_t(c)].text.toLower();
        } else if (itemStart >= 0) {
            cols << toks_[size_t(itemStart)].text.toLower();
        }
        // WITH (option = value, ...) or WITH FILLFACTOR = n
        bool ignore = false;
        skip.insert(i);
        int j = i + 1;
        if (j < last && toks_[size_t(j)].type == Tok::LPar) {
            int d = 0;
            for (; j < last; ++j) {
                const Token &o = toks_[size_t(j)];
                d += o.type == Tok::LPar ? 1 : o.type == Tok::RPar ? -1 : 0;
                skip.insert(j);
                if (o.is("IGNORE_DUP_KEY") && j + 2 < last && toks_[size_t(j + 2)].is("ON"))
                    ignore = true;
                if (d == 0)
                    break;
            }
        } else if (j + 2 < last && toks_[size_t(j)].is("FILLFACTOR") && toks_[size_t(j + 1)].text == QLatin1String("=")) {
            skip.insert(j);
            skip.insert(j + 1);
            skip.insert(j + 2);
            j += 2;
        } else {
            throw Fail{102, NearText(k)};
        }
        if (ignore && !cols.isEmpty())
            replace.insert(i, IgnoreDupTableNote(cols));
        i = j;
    }
}

} // namespace gen
} // namespace tsql
