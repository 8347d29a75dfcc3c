// IDENTITY columns of a table a batch makes: numbered by the engine as the
// schema's own tables are, as an integer key that counts up.
#include "ado/tsql/TsqlGen.h"

namespace tsql::gen {

namespace {

// The items between a CREATE TABLE's parentheses: each one's first and last
// token (exclusive), split at the commas of the table's own level.
std::vector<std::pair<int, int>> TableItems(const std::vector<Token> &toks, int first, int last)
{
    std::vector<std::pair<int, int>> items;
    int depth = 0, from = -1;
    for (int i = first; i < last; ++i) {
        const Token &k = toks[size_t(i)];
        if (k.type == Tok::LPar && ++depth == 1) {
            from = i + 1;
            continue;
        }
        if (k.type == Tok::RPar && --depth == 0) {
            if (from >= 0 && from < i)
                items.push_back({from, i});
            break;
        }
        if (depth == 1 && k.type == Tok::Comma) {
            items.push_back({from, i});
            from = i + 1;
        }
    }
    return items;
}

} // namespace

Gen::Identity Gen::identity(int first, int last) const
{
    Identity out;
    if (last - first < 3 || !toks_[size_t(first)].is("CREATE") || !toks_[size_t(first + 1)].is("TABLE"))
        return out;
    for (int i = first + 2; i < last && toks_[size_t(i)].type != Tok::LPar; ++i)
        if (toks_[size_t(i)].type == Tok::Word || toks_[size_t(i)].type == Tok::Name)
            out.table = toks_[size_t(i)].text;  // the last part of [db.][dbo.]name
    const auto items = TableItems(toks_, first, last);
    const auto refuse = [](const QString &why) {
        return Fail{195, QStringLiteral("'IDENTITY' %1 is not a recognized option of this engine.").arg(why)};
    };
    int column = -1;           // the item of the identity column
    int tableKey = -1;         // an item PRIMARY KEY (...) of the table
    QString tableKeyColumns;   // the columns it names
    for (size_t n = 0; n < items.size(); ++n) {
        const auto [a, b] = items[n];
        const Token &head = toks_[size_t(a)];
        if (head.is("PRIMARY") || (head.is("CONSTRAINT") && a + 2 < b && toks_[size_t(a + 2)].is("PRIMARY"))) {
            tableKey = int(n);
            // the key's columns are its first list: WITH (PAD_INDEX = OFF, ...)
            // and ON [PRIMARY] after it say how the server stores the key
            int depth = 0;
            for (int i = a; i < b; ++i) {
                const Token &k = toks_[size_t(i)];
                depth += k.type == Tok::LPar ? 1 : k.type == Tok::RPar ? -1 : 0;
                if (k.type == Tok::RPar && depth == 0)
                    break;
                if (depth == 1 && (k.type == Tok::Word || k.type == Tok::Name) && !k.is("ASC") && !k.is("DESC"))
                    tableKeyColumns += k.text.toUpper() + QLatin1Char(',');
            }
            continue;
        }
        bool keyed = false;
        for (int i = a + 1; i < b; ++i) {
            keyed = keyed || toks_[size_t(i)].is("PRIMARY");
            if (toks_[size_t(i)].is("IDENTITY")) {
                if (column >= 0)
                    throw Fail{2744, QStringLiteral("Multiple identity columns specified for table. Only one identity column per table is allowed.")};
                column = int(n);
            }
        }
        if (keyed && column != int(n)) {
            tableKey = int(n);
            tableKeyColumns = head.text.toUpper() + QLatin1Char(',');
        }
    }
    if (column < 0)
        return out;
    const auto [a, b] = items[size_t(column)];
    const QString name = toks_[size_t(a)].text;
    int identityAt = -1;
    for (int i = a + 1; i < b; ++i)
        if (toks_[size_t(i)].is("IDENTITY"))
            identityAt = i;
    // IDENTITY(seed, increment): the engine counts up by one from a seed of 1 or more
    long seed = 1, step = 1;
    int end = identityAt + 1;
    if (end < b && toks_[size_t(end)].type == Tok::LPar) {
        QString args;
        for (++end; end < b && toks_[size_t(end)].type != Tok::RPar; ++end)
            args += toks_[size_t(end)].text;
        ++end;
        const QStringList parts = args.split(QLatin1Char(','));
        bool okSeed = false, okStep = false;
        if (parts.size() == 2) {
            seed = parts[0].toLong(&okSeed);
            step = parts[1].toLong(&okStep);
        }
        if (!okSeed || !okStep)
            throw Fail{102, QStringLiteral("Incorrect syntax near 'IDENTITY'.")};
    }
    // NOT FOR REPLICATION: the engine has no replication to leave it out of
    if (end + 2 < b && toks_[size_t(end)].is("NOT") && toks_[size_t(end + 1)].is("FOR") && toks_[size_t(end + 2)].is("REPLICATION"))
        end += 3;
    if (step != 1 || seed < 1)
        throw refuse(QStringLiteral("with a seed below 1 or an increment other than 1"));
    if (tableKey >= 0) {
        if (tableKeyColumns != name.toUpper() + QLatin1Char(','))
            throw refuse(QStringLiteral("beside a primary key of other columns"));
        const auto [ka, kb] = items[size_t(tableKey)];
        for (int i = ka; i < kb; ++i)
            out.skip.insert(i);
        // a comma beside the table's key goes with it
        out.skip.insert(toks_[size_t(ka - 1)].type == Tok::Comma ? ka - 1 : kb);
    }
    // name integer PRIMARY KEY AUTOINCREMENT, then the column's other
    // constraints (NOT NULL ...) as written
    for (int i = a + 1; i < b; ++i) {
        const Token &k = toks_[size_t(i)];
        const bool keyWords = k.is("PRIMARY") || k.is("KEY") || k.is("CLUSTERED") || k.is("NONCLUSTERED")
                              || (k.is("CONSTRAINT") && i + 2 < b && toks_[size_t(i + 2)].is("PRIMARY"));
        if (k.is("CONSTRAINT") && keyWords) {
            out.skip.insert(i);
            out.skip.insert(++i);  // its name
            continue;
        }
        if (i < end || keyWords)
            out.skip.insert(i);
    }
    // the seed stays in the table's text, for TRUNCATE TABLE to start again from
    out.replace.insert(a + 1, seed > 1 ? QStringLiteral("integer PRIMARY KEY AUTOINCREMENT /*IDENTITY(%1,1)*/").arg(seed)
                                       : QStringLiteral("integer PRIMARY KEY AUTOINCREMENT"));
    out.seed = seed;
    return out;
}

} // namespace tsql::gen
