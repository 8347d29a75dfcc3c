// What the server refuses when it compiles a query, checked on the tree:
// a column neither grouped nor aggregated (8120, 8121 in HAVING), an ORDER
// BY of a SELECT DISTINCT outside its list (145), a column alias read in
// WHERE or GROUP BY (207). SQLite would answer each with some row's value.
#include "ado/tsql/TsqlGen.h"

#include <functional>

namespace tsql::gen {

bool isAggregate(const QString &function)
{
    static const QSet<QString> names = {QStringLiteral("count"), QStringLiteral("count_big"), QStringLiteral("sum"),
                                        QStringLiteral("avg"),   QStringLiteral("min"),       QStringLiteral("max"),
                                        QStringLiteral("stdev"), QStringLiteral("stdevp"),    QStringLiteral("var"),
                                        QStringLiteral("varp"),  QStringLiteral("checksum_agg"), QStringLiteral("grouping")};
    return names.contains(function.toLower());
}

bool hasAggregate(const Expr &e)
{
    if (e.k == Expr::Func && isAggregate(e.text))
        return true;
    if (e.k == Expr::Sub || e.k == Expr::Exists)
        return false;  // a subquery's own aggregates are its own
    for (const auto &x : e.a)
        if (x && hasAggregate(*x))
            return true;
    return false;
}

bool singleRow(const Select &s)
{
    if (!s.unions.empty())
        return false;
    if (s.hasTop && !s.topPercent && (s.top == QLatin1String("1") || s.top == QLatin1String("0")))
        return true;
    if (!s.groupBy.empty())
        return false;
    if (s.from.empty())
        return true;
    bool aggregate = false;
    for (const SelectItem &it : s.items) {
        if (it.e->k == Expr::Star)
            return false;
        aggregate = aggregate || hasAggregate(*it.e);
    }
    return aggregate;
}

namespace {

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The part of a date function that names the part (DATEADD(day, ...)) is no column.
bool NamesDatePart(const Expr &e)
{
    static const QSet<QString> functions = {QStringLiteral("dateadd"), QStringLiteral("datediff"), QStringLiteral("datepart"),
                                            QStringLiteral("datename")};
    return e.k == Expr::Func && functions.contains(e.text.toLower());
}

} // namespace

// The same expression written twice: a column with or without its table's
// name (which one it is the resolution decides, not the spelling).
bool sameExpr(const Expr &a, const Expr &b)
{
    if (a.k == Expr::Paren)
        return sameExpr(*a.a[0], b);
    if (b.k == Expr::Paren)
        return sameExpr(a, *b.a[0]);
    if (a.k != b.k)
        return false;
    if (a.k == Expr::Col) {
        if (a.parts.isEmpty() || b.parts.isEmpty() || !SameName(a.parts.last(), b.parts.last()))
            return false;
        return a.parts.size() < 2 || b.parts.size() < 2 || SameName(a.parts.at(a.parts.size() - 2), b.parts.at(b.parts.size() - 2));
    }
    if (a.sub || b.sub)
        return false;
    if (!SameName(a.text, b.text) || a.neg != b.neg || a.distinct != b.distinct || a.hasOperand != b.hasOperand
        || a.hasElse != b.hasElse || a.typeText != b.typeText || a.a.size() != b.a.size() || a.parts.size() != b.parts.size())
        return false;
    for (qsizetype i = 0; i < a.parts.size(); ++i)
        if (!SameName(a.parts[i], b.parts[i]))
            return false;
    for (size_t i = 0; i < a.a.size(); ++i) {
        if (!a.a[i] != !b.a[i])
            return false;
        if (a.a[i] && !sameExpr(*a.a[i], *b.a[i]))
            return false;
    }
    return true;
}

// The source of the query's own FROM that holds a column, if any (an outer
// query's column is a constant of each group).
const Src *Gen::ownSource(const QStringList &parts, const Scope &sc) const
{
    const QString &name = parts.last();
    for (const Src &src : sc.srcs) {
        if (parts.size() >= 2) {
            const QString &q = parts.at(parts.size() - 2);
            if (!SameName(src.alias, q) && !(src.table.isEmpty() ? false : SameName(src.table, q)))
                continue;
        }
        if (findCol(src.cols.get(), name))
            return &src;
    }
    return nullptr;
}

void Gen::checkAliases(const Select &s, const Scope &sc) const
{
    // a column alias is a name of the result, not of WHERE's or GROUP BY's rows
    QSet<QString> aliases;
    for (const SelectItem &it : s.items)
        if (!it.alias.isEmpty())
            aliases.insert(it.alias.toUpper());
    if (aliases.isEmpty())
        return;
    for (const Scope *p = &sc; p; p = p->parent)
        for (const Src &src : p->srcs)
            if (!src.cols)
                return;  // a source whose columns the engine cannot tell
    std::function<void(const Expr &)> names = [&](const Expr &x) {
        if (x.k == Expr::Sub || x.k == Expr::Exists)
            return;
        if (x.k == Expr::Col && x.parts.size() == 1 && aliases.contains(x.parts.first().toUpper()) && !resolve(x.parts, sc))
            throw Fail{207, QStringLiteral("Invalid column name '%1'.").arg(x.parts.first())};
        for (size_t i = NamesDatePart(x) ? 1 : 0; i < x.a.size(); ++i)
            if (x.a[i])
                names(*x.a[i]);
    };
    if (s.where)
        names(*s.where);
    for (const auto &g : s.groupBy)
        names(*g);
}

void Gen::checkQuery(const Select &s, const Scope &sc) const
{
    checkAliases(s, sc);  // the names are bound before the groups are checked
    // a column neither grouped nor aggregated
    bool grouped = !s.groupBy.empty() || s.having;
    for (const SelectItem &it : s.items)
        grouped = grouped || hasAggregate(*it.e);
    if (grouped) {
        // what ROLLUP(...) or CUBE(...) names is grouped too (the engine
        // refuses them further on)
        std::vector<const Expr *> groups;
        for (const auto &g : s.groupBy) {
            const bool sets = g->k == Expr::Func
                && (g->text.compare(QLatin1String("rollup"), Qt::CaseInsensitive) == 0 || g->text.compare(QLatin1String("cube"), Qt::CaseInsensitive) == 0);
            if (sets)
                for (const auto &x : g->a)
                    groups.push_back(x.get());
            else
                groups.push_back(g.get());
        }
        std::function<void(const Expr &, bool)> walk = [&](const Expr &x, bool having) {
            for (const Expr *g : groups)
                if (g && sameExpr(x, *g))
                    return;
            if ((x.k == Expr::Func && isAggregate(x.text)) || x.k == Expr::Sub || x.k == Expr::Exists)
                return;
            if (x.k == Expr::Col) {
                if (const Src *src = ownSource(x.parts, sc))
                    throw Fail{having ? 8121 : 8120,
                               QStringLiteral("Column '%1.%2' is invalid in the %3 because it is not contained in %4.")
                                   .arg(src->alias, x.parts.last(),
                                        having ? QStringLiteral("HAVING clause") : QStringLiteral("select list"),
                                        s.groupBy.empty() ? QStringLiteral("an aggregate function and there is no GROUP BY clause")
                                                          : QStringLiteral("either an aggregate function or the GROUP BY clause"))};
                return;
            }
            for (size_t i = NamesDatePart(x) ? 1 : 0; i < x.a.size(); ++i)
                if (x.a[i])
                    walk(*x.a[i], having);
        };
        for (const SelectItem &it : s.items)
            walk(*it.e, false);
        if (s.having)
            walk(*s.having, true);
    }

    // SELECT DISTINCT ordered by what it does not return
    if (s.distinct && !s.orderBy.empty() && s.unions.empty()) {
        bool star = false;
        for (const SelectItem &it : s.items)
            star = star || it.e->k == Expr::Star;
        for (const OrderItem &o : s.orderBy) {
            if (star)
                break;
            if (o.e->k == Expr::Num)
                continue;  // a position in the list
            bool listed = false;
            for (const SelectItem &it : s.items)
                listed = listed || sameExpr(*o.e, *it.e)
                         || (o.e->k == Expr::Col && o.e->parts.size() == 1 && SameName(o.e->parts.first(), it.alias));
            if (!listed)
                throw Fail{145, QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified.")};
        }
    }

}

} // namespace tsql::gen
