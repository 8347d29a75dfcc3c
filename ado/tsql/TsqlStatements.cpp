// The generator's statements: SELECT, INSERT, UPDATE, DELETE, IF EXISTS,
// ALTER TABLE ... ADD and the DDL passed through.
#include "ado/tsql/TsqlGen.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>

namespace tsql::gen {

void Gen::registerSource(const Source &s, Scope &sc, const Scope *parent)
{
    switch (s.k) {
    case Source::Table: {
        Src src;
        src.table = s.table.name;
        src.alias = s.alias.isEmpty() ? s.table.name : s.alias;
        src.cols = columnsOf(s.table);
        sc.srcs.push_back(std::move(src));
        return;
    }
    case Source::Derived: {
        std::vector<ColumnInfo> cols;
        derived_.insert(&s, select(*s.sub, parent, &cols, nullptr));
        Src src;
        src.alias = s.alias;
        src.cols = std::make_shared<const std::vector<ColumnInfo>>(std::move(cols));
        sc.srcs.push_back(std::move(src));
        return;
    }
    case Source::Join:
        registerSource(*s.left, sc, parent);
        registerSource(*s.right, sc, parent);
        return;
    }
}

QString Gen::sourceText(const Source &s, const Scope &sc)
{
    switch (s.k) {
    case Source::Table:
        return tableText(s.table) + (s.alias.isEmpty() ? QString() : QLatin1String(" AS ") + ident(s.alias));
    case Source::Derived:
        return QStringLiteral("(%1) AS %2").arg(derived_.value(&s), ident(s.alias));
    case Source::Join: {
        QString r = sourceText(*s.right, sc);
        if (s.right->k == Source::Join)
            r = QLatin1Char('(') + r + QLatin1Char(')');  // the nested join form
        QString t = sourceText(*s.left, sc) + QLatin1Char(' ') + s.joinType + QLatin1Char(' ') + r;
        if (s.on)
            t += QLatin1String(" ON ") + exs(*s.on, sc);
        return t;
    }
    }
    return QString();
}

QString Gen::select(const Select &s, const Scope *parent, std::vector<ColumnInfo> *outCols, Ty *firstTy,
                    const std::vector<const ColumnInfo *> *target)
{
    std::vector<Out> *collect = collect_;
    const std::vector<Out> *convertTo = convertTo_;
    const bool firstAsDate = firstAsDate_, firstAsMinute = firstAsMinute_;
    const bool viewTexts = viewTexts_;
    viewTexts_ = false;
    collect_ = nullptr;
    convertTo_ = nullptr;
    firstAsDate_ = firstAsMinute_ = false;
    std::vector<Out> plan;
    if (!s.unions.empty() && !convertTo) {
        plan = unionTypes(s, parent, target);
        convertTo = &plan;
    }
    Scope sc;
    sc.parent = parent;
    for (const auto &f : s.from)
        registerSource(*f, sc, parent);
    checkQuery(s, sc);
    QString q = QStringLiteral("SELECT ");
    if (s.distinct)
        q += QLatin1String("DISTINCT ");
    Out first;
    size_t starred = 0;  // the columns a * stands for beyond itself, before the item
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem &it = s.items[i];
        if (i)
            q += QLatin1String(", ");
        Out v = ex(*it.e, sc);
        size_t columns = 0;
        if (target && it.e->k == Expr::Star) {
            if (const auto stored = storedStar(*it.e, sc, *target, i + starred, columns))
                v.s = *stored;
            starred += columns ? columns - 1 : 0;
        }
        const Out *dated = convertTo && i < convertTo->size() && (*convertTo)[i].ty == Ty::Date ? &(*convertTo)[i] : nullptr;
        if (dated) {
            if (v.ty == Ty::Text) {
                toDate(v, true, dated->minute);
            } else if (v.ty == Ty::Number && v.nk != rt::Unknown && v.nk != rt::Date) {
                v.s = dateOfNumber(v);  // its days from 1900-01-01
                v.ty = Ty::Date;
                v.nk = rt::Date;
                v.minute = dated->minute;
            }
        } else if (convertTo && i < convertTo->size() && (*convertTo)[i].nk != rt::Unknown && v.ty == Ty::Text) {
            v.s = toNumber(v, (*convertTo)[i]);
            v.ty = Ty::Number;
            v.nk = (*convertTo)[i].nk;
            v.lit = nullptr;
        } else if (convertTo && i < convertTo->size() && (*convertTo)[i].ty == Ty::Text && v.ty == Ty::Null) {
            // the engine takes a compound's collation from its first member:
            // a NULL there would leave the texts of the others without the suite's
            v.s = QStringLiteral("NULL COLLATE SUITE");
            v.ty = Ty::Text;
            v.collated = true;
        }
        if (i == 0 && firstAsDate && v.ty == Ty::Text)
            toDate(v, false, firstAsMinute);
        if (collect)
            collect->push_back(v);
        if (target && i + starred < target->size() && it.e->k != Expr::Star)
            toColumn(v, (*target)[i + starred]);
        // A computed text keeps the collation of the text it came from (the
        // database's): sorted by its name or position, under DISTINCT or
        // compared outside a derived table, it compares as the suite compares.
        const bool collate = v.ty == Ty::Text && !v.bare && !v.collated && !target;
        q += collate ? QStringLiteral("(%1) COLLATE SUITE").arg(v.s) : v.s;
        if (!it.alias.isEmpty())
            q += QLatin1String(" AS ") + ident(it.alias);
        else if (it.e->k != Expr::Col && it.e->k != Expr::Star && (collate || v.s.contains(QLatin1String("panol_"))))
            q += QLatin1String(" AS \"\"");  // the server names an expression nothing, never by the engine's own calls
        // the column's type is decided over all the UNION's members
        const Out *united = !plan.empty() && i < plan.size() && plan[i].ty == Ty::Number && plan[i].nk != rt::Unknown
                                    && (v.ty == Ty::Number || v.ty == Ty::Null)
                                    && (plan[i].nk != v.nk || plan[i].scale != v.scale
                                        || (plan[i].nk == rt::Decimal && plan[i].prec != v.prec))
                                ? &plan[i]
                                : nullptr;
        if (i == 0 && firstTy)
            *firstTy = united ? Ty::Number : dated ? Ty::Date : v.ty;
        if (i == 0) {
            const Out &typed = united ? *united : v;
            first.guessed = v.guessed;
            first.nk = typed.nk;
            first.prec = typed.prec;
            first.scale = typed.scale;
            first.fromLiteral = typed.fromLiteral;
            first.minute = dated ? dated->minute : v.minute;
        }
        if (outCols) {
            if (it.e->k == Expr::Star) {
                for (const auto &src : sc.srcs) {
                    if (!it.e->parts.isEmpty() && src.alias.compare(it.e->parts.last(), Qt::CaseInsensitive) != 0)
                        continue;
                    if (src.cols)
                        outCols->insert(outCols->end(), src.cols->begin(), src.cols->end());
                    else
                        unknownStar_ = true;
                }
            } else {
                ColumnInfo c;
                if (!it.alias.isEmpty())
                    c.name = it.alias;
                else if (it.e->k == Expr::Col)
                    c.name = it.e->parts.last();
                if (const ColumnInfo *base = it.e->k == Expr::Col ? resolve(it.e->parts, sc) : nullptr) {
                    const QString name = c.name;
                    c = *base;
                    c.name = name;
                    c.identity = false;
                } else {
                    c.isText = v.ty == Ty::Text;
                    c.isNumber = v.ty == Ty::Number;
                    c.isDate = v.ty == Ty::Date;
                    c.guessed = v.guessed;
                    c.fromLiteral = v.fromLiteral;
                    // a computed number keeps its type outside a derived table
                    if (c.isNumber)
                        c.declType = declOf(v);
                    else if (!v.binary.isEmpty())
                        c.declType = QStringLiteral("varbinary(%1)").arg(std::max<qsizetype>(1, (v.binary.size() - 2) / 2));
                    else if (v.ty == Ty::Date && v.minute)
                        c.declType = QStringLiteral("smalldatetime");
                    // a view's computed text: a varchar or an nvarchar, as
                    // DATALENGTH counts it (one whose kind cannot be told
                    // stays untyped)
                    if (viewTexts && c.isText && !c.guessed && plan.empty() && v.binary.isEmpty()) {
                        try {
                            c.declType = wideText(*it.e, sc) ? QStringLiteral("nvarchar(4000)") : QStringLiteral("varchar(8000)");
                        } catch (const Fail &) {
                        }
                    }
                }
                if (dated && !plan.empty()) {  // the UNION's column is the date all its members meet in
                    c.isDate = true;
                    c.isText = c.isNumber = c.guessed = false;
                    c.declType = dated->minute ? QStringLiteral("smalldatetime") : QStringLiteral("datetime");
                    c.fromLiteral = 0;
                    c.width = 0;
                }
                if (united) {
                    c.isNumber = true;
                    c.isText = c.isDate = c.guessed = false;
                    c.declType = declOf(*united);
                    c.fromLiteral = united->fromLiteral;
                    c.width = 0;
                }
                outCols->push_back(c);
            }
        }
    }
    if (!s.from.empty()) {
        q += QLatin1String(" FROM ");
        for (size_t i = 0; i < s.from.size(); ++i) {
            if (i)
                q += QLatin1String(", ");
            q += sourceText(*s.from[i], sc);
        }
    }
    if (s.where)
        q += QLatin1String(" WHERE ") + exs(*s.where, sc);
    if (!s.groupBy.empty()) {
        q += QLatin1String(" GROUP BY ");
        for (size_t i = 0; i < s.groupBy.size(); ++i)
            q += (i ? QLatin1String(", ") : QLatin1String("")) + ordered(*s.groupBy[i], sc);
    }
    if (s.having)
        q += QLatin1String(" HAVING ") + exs(*s.having, sc);
    if (!s.unions.empty()) {
        // TOP belongs to its own member; ORDER BY to the whole union
        if (s.hasTop && s.topPercent)
            throw Fail{102, QStringLiteral("Incorrect syntax near 'PERCENT'.")};
        if (s.hasTop)
            q = QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(q, s.top);
        for (const auto &[all, member] : s.unions) {
            convertTo_ = convertTo;
            firstAsDate_ = firstAsDate;
            firstAsMinute_ = firstAsMinute;
            QString m = select(*member, parent, nullptr, nullptr, target);
            if (member->hasTop)
                m = QStringLiteral("SELECT * FROM (%1)").arg(m);
            q += (all ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ")) + m;
        }
    }
    if (!s.orderBy.empty()) {
        q += QLatin1String(" ORDER BY ");
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            q += (i ? QLatin1String(", ") : QLatin1String("")) + ordered(*s.orderBy[i].e, sc);
            if (!s.orderBy[i].dir.isEmpty())
                q += QLatin1Char(' ') + s.orderBy[i].dir;
        }
    }
    firstItem_ = first;
    if (s.hasTop && s.unions.empty()) {
        if (s.topPercent) {
            const double pct = s.top.toDouble();
            if (pct < 100)
                q = QStringLiteral("%1 LIMIT (SELECT CAST((COUNT(*) * %2 + 99.999999) / 100 AS INTEGER) FROM (%1))").arg(q, s.top);
        } else {
            q += QLatin1String(" LIMIT ") + s.top;
        }
    }
    return q;
}

// A view's body, after notes of its columns' types. The engine types a
// view's column only where it names a table's column: the type of every
// column the view computes (as a derived table's column is typed) is noted
// by name, where the engine's catalog reads it in any later session, so a
// text beside it converts as beside a column of that type. The number each
// column of a UNION takes is noted by position too, as the build before
// reads it.
QString Gen::viewText(const Stmt &s, QString *bodyOnly)
{
    std::vector<ColumnInfo> cols;
    viewTexts_ = true;
    unknownStar_ = false;
    const QString body = select(*s.select, nullptr, &cols, nullptr);
    if (bodyOnly)
        *bodyOnly = body;
    // CREATE VIEW [dbo.]v [(a, b)] AS ...: the view's columns are named by its list
    const QString view = s.table.name;
    const QStringList &names = s.columns;
    checkView(s, cols);
    QStringList numbers, typed;
    for (size_t k = 0; k < cols.size(); ++k) {
        ColumnInfo &c = cols[k];
        numbers << (c.isNumber ? c.declType : QString());
        if (!names.isEmpty())
            c.name = names.value(qsizetype(k));
        // a binary constant's column is left as the engine guesses it
        const bool binary = c.declType.contains(QLatin1String("binary"), Qt::CaseInsensitive);
        QString type = c.guessed || binary || !(c.isNumber || c.isDate || c.isText) ? QString() : c.declType.trimmed();
        if (type.isEmpty() && c.isDate)
            type = QStringLiteral("datetime");
        static const QRegularExpression unsafe(QStringLiteral("[=;*]"));
        if (type.isEmpty()) {
            // the engine's catalog reads it as a text whose type it guessed
            c.declType.clear();
            c.isText = c.guessed = true;
            c.isNumber = c.isDate = false;
        } else if (!c.name.trimmed().isEmpty() && !c.name.contains(unsafe) && !type.contains(unsafe)) {
            typed << c.name + QLatin1Char('=') + type;
            c.declType = type;
        }
        c.fromLiteral = 0;
        c.identity = false;
    }
    // the statements after it in the batch read its columns as a later session does
    if (!view.isEmpty())
        cache_.insert(view.toUpper(), std::make_shared<const std::vector<ColumnInfo>>(cols));
    QString notes;
    if (!s.select->unions.empty() && std::any_of(numbers.begin(), numbers.end(), [](const QString &t) { return !t.isEmpty(); }))
        notes += QStringLiteral(" /* column types: %1 */").arg(numbers.join(QLatin1String("; ")));
    if (!typed.isEmpty())
        notes += QStringLiteral(" /* view column types: %1 */").arg(typed.join(QLatin1String("; ")));
    return notes + QLatin1Char(' ') + body;
}

// What the server refuses in a view that a query may hold: an ORDER BY
// without TOP, a column without a name or with another's, a column list
// that does not match the query's columns. Where a * stands for columns of
// a table the engine does not know, the engine's own check of the body
// (put) gives the server's 208 instead.
void Gen::checkView(const Stmt &s, const std::vector<ColumnInfo> &cols) const
{
    const Select &q = *s.select;
    if (!q.orderBy.empty() && (!q.hasTop || !q.unions.empty()))
        throw Fail{1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common "
                                        "table expressions, unless TOP, OFFSET or FOR XML is also specified.")};
    if (unknownStar_)
        return;
    if (s.hasColumns && qsizetype(cols.size()) != s.columns.size())
        throw Fail{qsizetype(cols.size()) > s.columns.size() ? 8158L : 8159L,
                   QStringLiteral("'%1' has %2 columns than were specified in the column list.")
                       .arg(s.table.name, qsizetype(cols.size()) > s.columns.size() ? QStringLiteral("more") : QStringLiteral("fewer"))};
    QStringList names = s.columns;
    if (!s.hasColumns)
        for (const ColumnInfo &c : cols)
            names << c.name;
    QSet<QString> seen;
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (names[k].trimmed().isEmpty())
            throw Fail{4511, QStringLiteral("Create View or Function failed because no column name was specified for column %1.").arg(k + 1)};
        if (seen.contains(names[k].toUpper()))
            throw Fail{4506, QStringLiteral("Column names in each view or function must be unique. Column name '%1' in view or function "
                                            "'%2' is specified more than once.")
                                 .arg(names[k], s.table.name)};
        seen.insert(names[k].toUpper());
    }
}

// The type of each column of a UNION over all its members: the number of
// highest precedence among them, a decimal's digits and scale combined
// (unitedKind), which a text member converts to ("SELECT 1 UNION SELECT 'a'"
// is the server's error 245); a datetime, when some member gives one beside
// a text (a text that is no date is 241).
std::vector<Out> Gen::unionTypes(const Select &s, const Scope *parent, const std::vector<const ColumnInfo *> *target)
{
    const std::vector<Out> none;
    std::vector<std::vector<Out>> members(1 + s.unions.size());
    collect_ = &members[0];
    convertTo_ = &none;
    select(s, parent, nullptr, nullptr, target);
    for (size_t m = 0; m < s.unions.size(); ++m) {
        collect_ = &members[m + 1];
        convertTo_ = &none;
        select(*s.unions[m].second, parent, nullptr, nullptr, target);
    }
    std::vector<Out> plan(members[0].size());
    for (size_t i = 0; i < plan.size(); ++i) {
        std::vector<Out> dates;
        for (const auto &items : members) {
            if (i >= items.size() || items.size() != plan.size())
                return {};  // a * or a member of another width: nothing to plan
            const Out &v = items[i];
            if (v.ty == Ty::Date)
                dates.push_back(v);
            else if (v.ty == Ty::Number && v.nk != rt::Unknown && v.nk != rt::Date)
                unitedKind(plan[i], v);
        }
        if (plan[i].nk != rt::Unknown)
            plan[i].ty = Ty::Number;
        else if (std::any_of(members.begin(), members.end(), [i](const std::vector<Out> &items) { return items[i].ty == Ty::Text; }))
            plan[i].ty = Ty::Text;
        hides_ = hides_ || plan[i].hidesLiteral;
        // a datetime is above every number and text, and above smalldatetime,
        // which a text beside it converts to (to the minute); a member with
        // no type (a bare NULL) decides nothing, the first one included
        if (!dates.empty()) {
            const bool small = SmallDateOver(dates);
            plan[i] = Out();
            plan[i].ty = Ty::Date;
            plan[i].nk = rt::Date;
            plan[i].minute = small;
        }
    }
    return plan;
}

QString Gen::insert(const Stmt &s, const QString &cond, QString &table)
{
    table = s.table.name;
    auto cols = columnsOf(s.table);
    QStringList names;
    std::vector<const ColumnInfo *> infos;
    if (s.hasColumns) {
        names = s.columns;
        for (const auto &n : names)
            infos.push_back(findCol(cols.get(), n));
    } else if (cols && !s.defaultValues) {
        // the server leaves the identity and computed columns out of an implicit column list
        for (const auto &c : *cols) {
            if (c.identity || c.computed)
                continue;
            names << c.name;
            infos.push_back(&c);
        }
    }
    Scope sc;
    Src src;
    src.table = s.table.name;
    src.alias = s.table.name;
    src.cols = cols;
    sc.srcs.push_back(src);
    QString q = QLatin1String("INSERT INTO ") + tableText(s.table);
    if (s.defaultValues) {
        if (!cond.isEmpty())
            throw Fail{102, QStringLiteral("Incorrect syntax near 'DEFAULT'.")};
        return q + QLatin1String(" DEFAULT VALUES");
    }
    if (!s.rows.empty()) {
        // a DEFAULT value leaves its column out (single row)
        std::vector<bool> keep(names.size(), true);
        if (s.rows.size() == 1)
            for (size_t i = 0; i < s.rows[0].size() && i < keep.size(); ++i)
                if (s.rows[0][i]->k == Expr::Default)
                    keep[i] = false;
        QStringList shown;
        for (int i = 0; i < names.size(); ++i)
            if (keep[size_t(i)])
                shown << ident(names[i]);
        if (!shown.isEmpty())
            q += QLatin1String(" (") + shown.join(QLatin1String(", ")) + QLatin1Char(')');
        QStringList rows;
        for (const auto &row : s.rows) {
            QStringList vals;
            for (size_t i = 0; i < row.size(); ++i) {
                if (i < keep.size() && !keep[i])
                    continue;
                Out v = ex(*row[i], sc);
                if (i < infos.size())
                    toColumn(v, infos[i]);
                vals << v.s;
            }
            rows << vals.join(QLatin1String(", "));
        }
        if (!cond.isEmpty())
            return q + QLatin1String(" SELECT ") + rows.first() + QLatin1String(" WHERE ") + cond;
        return q + QLatin1String(" VALUES (") + rows.join(QLatin1String("), (")) + QLatin1Char(')');
    }
    if (!names.isEmpty()) {
        QStringList shown;
        for (const auto &n : names)
            shown << ident(n);
        q += QLatin1String(" (") + shown.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    const QString sel = select(*s.select, nullptr, nullptr, nullptr, &infos);
    if (!cond.isEmpty())
        return q + QStringLiteral(" SELECT * FROM (%1) WHERE %2").arg(sel, cond);
    if (set_.rowCount > 0)  // SET ROWCOUNT: the first rows the query gives
        return q + QStringLiteral(" SELECT * FROM (%1) LIMIT %2").arg(sel).arg(set_.rowCount);
    return q + QLatin1Char(' ') + sel;
}

namespace {

bool matchesTarget(const Source &s, const QString &target)
{
    return s.k == Source::Table
        && (s.alias.compare(target, Qt::CaseInsensitive) == 0
            || (s.alias.isEmpty() && s.table.name.compare(target, Qt::CaseInsensitive) == 0));
}

const Source *findTarget(const Source &s, const QString &target)
{
    if (matchesTarget(s, target))
        return &s;
    if (s.k == Source::Join) {
        if (const Source *l = findTarget(*s.left, target))
            return l;
        return findTarget(*s.right, target);
    }
    return nullptr;
}

// Whether a query, or a subquery inside an expression, reads `table`: by
// its name, or through a view (which may read it) or a database's other name.
bool ReadsTable(const Expr &e, const TableName &table, const Catalog &cat);

bool ReadsTable(const Source &s, const TableName &table, const Catalog &cat);

bool ReadsTable(const Select &s, const TableName &table, const Catalog &cat)
{
    for (const auto &f : s.from)
        if (ReadsTable(*f, table, cat))
            return true;
    for (const auto &it : s.items)
        if (ReadsTable(*it.e, table, cat))
            return true;
    for (const auto &g : s.groupBy)
        if (ReadsTable(*g, table, cat))
            return true;
    for (const auto &o : s.orderBy)
        if (ReadsTable(*o.e, table, cat))
            return true;
    for (const auto &u : s.unions)
        if (ReadsTable(*u.second, table, cat))
            return true;
    return (s.where && ReadsTable(*s.where, table, cat)) || (s.having && ReadsTable(*s.having, table, cat));
}

bool ReadsTable(const Source &s, const TableName &table, const Catalog &cat)
{
    switch (s.k) {
    case Source::Table:
        return s.table.name.compare(table.name, Qt::CaseInsensitive) == 0 || !s.table.db.isEmpty() || !table.db.isEmpty()
            || cat.isView(s.table.name);
    case Source::Derived:
        return ReadsTable(*s.sub, table, cat);
    case Source::Join:
        return ReadsTable(*s.left, table, cat) || ReadsTable(*s.right, table, cat) || (s.on && ReadsTable(*s.on, table, cat));
    }
    return false;
}

bool HasSubquery(const Expr &e)
{
    if (e.sub)
        return true;
    return std::any_of(e.a.begin(), e.a.end(), [](const ExprP &x) { return x && HasSubquery(*x); });
}

bool ReadsTable(const Expr &e, const TableName &table, const Catalog &cat)
{
    if (e.sub && ReadsTable(*e.sub, table, cat))
        return true;
    for (const auto &x : e.a)
        if (x && ReadsTable(*x, table, cat))
            return true;
    return false;
}

} // namespace

QString Gen::update(const Stmt &s, const QString &cond, QString &table)
{
    QString targetName = s.table.name;
    TableName realTable = s.table;
    QString alias;
    const Source *targetSrc = nullptr;
    for (const auto &f : s.from)
        if ((targetSrc = findTarget(*f, s.table.name)))
            break;
    if (targetSrc) {
        realTable = targetSrc->table;
        alias = targetSrc->alias;
    }
    table = realTable.name;
    auto cols = columnsOf(realTable);

    Scope sc;
    Src self;
    self.table = realTable.name;
    self.alias = alias.isEmpty() ? realTable.name : alias;
    self.cols = cols;
    sc.srcs.push_back(self);
    // The other sources of UPDATE ... FROM; the target itself is named once, in UPDATE.
    std::vector<QString> fromParts;
    std::vector<const Expr *> joinConds;
    std::function<QString(const Source &)> strip = [&](const Source &f) -> QString {
        if (&f == targetSrc)
            return QString();
        if (f.k == Source::Join && findTarget(f, s.table.name) == targetSrc && targetSrc) {
            if (f.joinType != QLatin1String("INNER JOIN") && f.joinType != QLatin1String("CROSS JOIN"))
                throw Fail{102, QStringLiteral("Incorrect syntax near '%1'.").arg(f.joinType.section(QLatin1Char(' '), 0, 0))};
            const QString l = strip(*f.left);
            const QString r = strip(*f.right);
            if (f.on)
                joinConds.push_back(f.on.get());
            if (l.isEmpty())
                return r;
            if (r.isEmpty())
                return l;
            return l + QLatin1String(", ") + r;
        }
        return sourceText(f, sc);
    };
    for (const auto &f : s.from)
        if (!targetSrc || findTarget(*f, s.table.name) != targetSrc)
            registerSource(*f, sc, nullptr);
        else if (f->k == Source::Join) {
            std::function<void(const Source &)> reg = [&](const Source &x) {
                if (&x == targetSrc)
                    return;
                if (x.k == Source::Join) {
                    reg(*x.left);
                    reg(*x.right);
                } else {
                    registerSource(x, sc, nullptr);
                }
            };
            reg(*f);
        }
    for (const auto &f : s.from) {
        const QString t = strip(*f);
        if (!t.isEmpty())
            fromParts.push_back(t);
    }

    QString q = QLatin1String("UPDATE ") + tableText(realTable);
    if (!alias.isEmpty() && alias.compare(realTable.name, Qt::CaseInsensitive) != 0)
        q += QLatin1String(" AS ") + ident(alias);
    q += QLatin1String(" SET ");
    for (size_t i = 0; i < s.sets.size(); ++i) {
        const Assign &a = s.sets[i];
        Out v = ex(*a.value, sc);
        toColumn(v, findCol(cols.get(), a.column));
        if (i)
            q += QLatin1String(", ");
        q += ident(a.column) + QLatin1String(" = ") + v.s;
    }
    // The server reads the table as it stood before the statement: a SET
    // whose subquery reads the table (or a view, which may read it) would
    // see, row by row, the rows the engine already changed, and one that
    // reads any table, what the triggers of the rows already written changed
    // there (a balance). An UPDATE with a FROM is one the engine computes
    // whole before it writes a row, so such a statement is given one that
    // adds nothing (a single row).
    const bool snapshot = fromParts.empty()
        && (std::any_of(s.sets.begin(), s.sets.end(),
                        [&](const Assign &a) { return ReadsTable(*a.value, realTable, cat_); })
            || (std::any_of(s.sets.begin(), s.sets.end(), [](const Assign &a) { return HasSubquery(*a.value); })
                && (cat_.isView(realTable.name) || cat_.hasTriggers(realTable.name))));
    if (snapshot)
        fromParts.push_back(QStringLiteral("(SELECT 1) AS panol_antes"));
    if (!fromParts.empty()) {
        q += QLatin1String(" FROM ");
        for (size_t i = 0; i < fromParts.size(); ++i)
            q += (i ? QLatin1String(", ") : QLatin1String("")) + fromParts[i];
    }
    QStringList where;
    for (const Expr *c : joinConds)
        where << QLatin1Char('(') + exs(*c, sc) + QLatin1Char(')');
    if (s.where)
        where << (where.isEmpty() && cond.isEmpty() ? exs(*s.where, sc) : QLatin1Char('(') + exs(*s.where, sc) + QLatin1Char(')'));
    if (!cond.isEmpty())
        where << cond;
    if (!where.isEmpty())
        q += QLatin1String(" WHERE ") + where.join(QLatin1String(" AND "));
    return q;
}

QString Gen::del(const Stmt &s, const QString &cond, QString &table)
{
    if (!s.from.empty()) {
        // DELETE t FROM t JOIN ...: delete the target's rows that the join selects
        const Source *targetSrc = nullptr;
        for (const auto &f : s.from)
            if ((targetSrc = findTarget(*f, s.table.name)))
                break;
        Scope sc;
        for (const auto &f : s.from)
            registerSource(*f, sc, nullptr);
        QString from;
        for (size_t i = 0; i < s.from.size(); ++i)
            from += (i ? QLatin1String(", ") : QLatin1String("")) + sourceText(*s.from[i], sc);
        const TableName real = targetSrc ? targetSrc->table : s.table;
        table = real.name;
        const QString qual = targetSrc ? ident(targetSrc->alias.isEmpty() ? real.name : targetSrc->alias) : ident(real.name);
        QString q = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT %2.rowid FROM %3").arg(tableText(real), qual, from);
        if (!targetSrc)
            q = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT %2.rowid FROM %1, %3").arg(tableText(real), qual, from);
        if (s.where)
            q += QLatin1String(" WHERE ") + exs(*s.where, sc);
        q += QLatin1Char(')');
        if (!cond.isEmpty())
            q += QLatin1String(" AND ") + cond;
        return q;
    }
    table = s.table.name;
    Scope sc;
    Src self;
    self.table = s.table.name;
    self.alias = s.table.name;
    self.cols = columnsOf(s.table);
    sc.srcs.push_back(self);
    QString q = QLatin1String("DELETE FROM ") + tableText(s.table);
    if (s.where && !cond.isEmpty())
        q += QStringLiteral(" WHERE (%1) AND %2").arg(exs(*s.where, sc), cond);
    else if (s.where)
        q += QLatin1String(" WHERE ") + exs(*s.where, sc);
    else if (!cond.isEmpty())
        q += QLatin1String(" WHERE ") + cond;
    return q;
}

QString Gen::defaultText(const Expr &def, const QString &typeName)
{
    Scope none;
    Out v = ex(def, none);
    if (isDateType(typeName) && def.k == Expr::Paren && def.a[0]->k == Expr::Str)
        v.s = QLatin1Char('(') + dateText(def.a[0]->text) + QLatin1Char(')');
    else if (isDateType(typeName) && v.lit)
        v.s = dateText(v.lit->text);
    if (def.k != Expr::Paren && def.k != Expr::Str && def.k != Expr::Num && def.k != Expr::Null)
        v.s = QLatin1Char('(') + v.s + QLatin1Char(')');
    return v.s;
}

Gen::TableTexts Gen::tableExprs(const Stmt &s)
{
    TableTexts texts;
    if (s.tableExprs.empty())
        return texts;
    QString name;
    for (int i = s.first + 2; i < s.last && toks_[size_t(i)].type != Tok::LPar; ++i)
        if (toks_[size_t(i)].type == Tok::Word || toks_[size_t(i)].type == Tok::Name)
            name = toks_[size_t(i)].text;  // the last part of [db.][dbo.]name
    Scope sc;
    Src src;
    src.table = name;
    src.alias = name;
    src.cols = cache_.value(name.toUpper());
    sc.srcs.push_back(src);
    for (const TableExpr &x : s.tableExprs) {
        const Token &column = toks_[size_t(x.item)];
        if (x.k == TableExpr::Default) {
            const QString type = x.item + 1 < s.last ? toks_[size_t(x.item + 1)].text.toUpper() : QString();
            texts.insert(x.first, {x.last, defaultText(*x.e, type)});
            continue;
        }
        const Out v = ex(*x.e, sc);
        const QString text = x.e->k == Expr::Paren ? v.s : QLatin1Char('(') + v.s + QLatin1Char(')');
        if (x.k == TableExpr::Check) {
            // CHECK NOT FOR REPLICATION: the engine has no replication to leave it out of
            const bool replication = x.first >= 3 && toks_[size_t(x.first - 3)].is("NOT") && toks_[size_t(x.first - 1)].is("REPLICATION");
            texts.insert(replication ? x.first - 3 : x.first, {x.last, text});
            continue;
        }
        // a computed column has the type of its expression, as the server
        // gives it: the statements after it read it as one of that type
        ColumnInfo typed;
        typed.name = column.text;
        typed.computed = true;
        if (v.ty == Ty::Text) {
            const bool wide = wideText(*x.e, sc);
            typed.declType = wide ? QStringLiteral("nvarchar(4000)") : QStringLiteral("varchar(8000)");
            typed.width = wide ? 4000 : 8000;
            typed.isText = true;
        } else if (v.ty == Ty::Date) {
            typed.declType = v.minute ? QStringLiteral("smalldatetime") : QStringLiteral("datetime");
            typed.isDate = true;
        } else if (v.ty == Ty::Number) {
            typed.declType = declOf(v);
            typed.isNumber = !typed.declType.isEmpty();
        }
        QString declared = typed.declType;
        if (typed.isText)
            declared += QLatin1String(" COLLATE SUITE");
        texts.insert(x.first - 1, {x.last, (declared.isEmpty() ? QString() : declared + QLatin1Char(' ')) + QLatin1String("AS ") + text});
        if (src.cols) {
            auto cols = std::make_shared<std::vector<ColumnInfo>>(*src.cols);
            for (ColumnInfo &c : *cols)
                if (c.name.compare(typed.name, Qt::CaseInsensitive) == 0)
                    c = typed;
            cache_.insert(name.toUpper(), cols);
        }
    }
    return texts;
}

QString Gen::generic(int first, int last, Identity *made, const TableTexts *texts) const
{
    if (last - first >= 3 && toks_[size_t(first)].is("DROP") && toks_[size_t(first + 1)].is("INDEX")) {
        // DROP INDEX [dbo.]table.index, or index ON table: the engine names
        // an index alone (a name before a dot would be a database's)
        QString index;
        for (int i = first + 2; i < last && !toks_[size_t(i)].is("ON"); ++i)
            if (toks_[size_t(i)].type == Tok::Word || toks_[size_t(i)].type == Tok::Name)
                index = toks_[size_t(i)].text;
            else if (toks_[size_t(i)].type != Tok::Dot)
                throw Fail{102, NearText(toks_[size_t(i)])};
        if (!index.isEmpty())
            return QLatin1String("DROP INDEX ") + ident(index);
    }
    const Identity id = identity(first, last);
    if (made)
        *made = id;
    // CREATE TABLE's key options and filegroups, as the server's scripts write them
    QSet<int> optionSkip;
    QHash<int, QString> optionReplace;
    tableOptions(first, last, optionSkip, optionReplace);
    // CREATE TABLE: text columns without a collation of their own take the
    // database's (SUITE), as on the server.
    QSet<int> collateAfter;
    if (last - first > 2 && toks_[size_t(first)].is("CREATE") && toks_[size_t(first + 1)].is("TABLE")) {
        int depth = 0;
        for (int i = first; i < last; ++i) {
            const Token &k = toks_[size_t(i)];
            if (k.type == Tok::LPar)
                ++depth;
            else if (k.type == Tok::RPar)
                --depth;
            else if (depth == 1 && (k.type == Tok::Word || k.type == Tok::Name) && isTextType(k.text.toUpper())
                     && (toks_[size_t(i - 1)].type == Tok::Word || toks_[size_t(i - 1)].type == Tok::Name)
                     && (toks_[size_t(i - 2)].type == Tok::LPar || toks_[size_t(i - 2)].type == Tok::Comma)) {
                int e = i;
                if (e + 1 < last && toks_[size_t(e + 1)].type == Tok::LPar)
                    while (e + 1 < last && toks_[size_t(e)].type != Tok::RPar)
                        ++e;
                if (e + 1 >= last || !toks_[size_t(e + 1)].is("COLLATE"))
                    collateAfter.insert(e);
            }
        }
    }
    QString out;
    Tok prev = Tok::Semi;
    for (int i = first; i < last; ++i) {
        const Token &k = toks_[size_t(i)];
        if (auto x = texts ? texts->find(i) : TableTexts::const_iterator(); texts && x != texts->end()) {
            // an expression of the table, translated
            if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += x->second;
            i = x->first - 1;
            prev = Tok::RPar;
            continue;
        }
        // an owner before a name: dbo.T, [dbo].[T]
        if ((k.type == Tok::Word || k.type == Tok::Name) && k.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && i + 1 < last
            && toks_[size_t(i + 1)].type == Tok::Dot) {
            ++i;
            continue;
        }
        QString piece;
        if (auto r = id.replace.find(i); r != id.replace.end()) {
            piece = r.value();
        } else if (id.skip.contains(i)) {
            continue;
        } else if (auto o = optionReplace.find(i); o != optionReplace.end()) {
            piece = o.value();
        } else if (optionSkip.contains(i)) {
            continue;
        } else if (i > first && toks_[size_t(i - 1)].is("COLLATE") && (k.type == Tok::Word || k.type == Tok::Name)
                   && !k.is("BINARY") && !k.is("NOCASE") && !k.is("RTRIM") && !k.is("SUITE")) {
            // a server's collation: the engine's own name for it, or the server's 448
            piece = collationFor(k.text);
        } else {
            switch (k.type) {
            case Tok::Name: piece = ident(k.text); break;
            case Tok::Str:
            case Tok::NStr: piece = quote(k.text); break;
            default: piece = k.text; break;
            }
        }
        const bool glue = out.isEmpty() || k.type == Tok::Dot || k.type == Tok::RPar || k.type == Tok::Comma
            || prev == Tok::Dot || prev == Tok::LPar;
        if (!glue)
            out += QLatin1Char(' ');
        out += piece;
        if (collateAfter.contains(i))
            out += QLatin1String(" COLLATE SUITE");
        prev = k.type;
    }
    return out;
}

// A date keeps no time and a time no date, each with its own text and
// range: the engine keeps neither, so a column of them is refused as a
// CAST to them is, rather than stored as a datetime.
void Gen::refuseUnkeptType(const QString &upperName, const QString &written)
{
    if (upperName == QLatin1String("DATE") || upperName == QLatin1String("TIME") || upperName == QLatin1String("DATETIME2")
        || upperName == QLatin1String("DATETIMEOFFSET"))
        throw Fail{243, QStringLiteral("Type %1 is not a defined system type.").arg(written)};
}

void Gen::declare(int first, int last)
{
    if (last - first < 3 || !toks_[size_t(first + 1)].is("TABLE"))
        return;
    const bool drop = toks_[size_t(first)].is("DROP");
    if (!drop && !toks_[size_t(first)].is("CREATE"))
        return;
    int i = first + 2;
    if (toks_[size_t(i)].is("IF"))  // IF [NOT] EXISTS
        while (i < last && !toks_[size_t(i)].is("EXISTS"))
            ++i;
    QString name;
    for (; i < last && toks_[size_t(i)].type != Tok::LPar; ++i)
        if (toks_[size_t(i)].type == Tok::Word || toks_[size_t(i)].type == Tok::Name)
            name = toks_[size_t(i)].text;  // the last part of [db.][dbo.]name
    if (name.isEmpty())
        return;
    if (drop) {
        cache_.insert(name.toUpper(), nullptr);
        clustered_.remove(name.toUpper());
        return;
    }
    std::vector<ColumnInfo> cols;
    // The items between the table's parentheses, split at its commas.
    std::vector<int> item;
    auto take = [&]() {
        if (item.size() < 2)
            return;
        const Token &n = toks_[size_t(item[0])], &t = toks_[size_t(item[1])];
        static const char *const constraints[] = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK", "INDEX"};
        for (const char *w : constraints)
            if (n.is(w))
                return;
        if ((n.type != Tok::Word && n.type != Tok::Name) || (t.type != Tok::Word && t.type != Tok::Name))
            return;
        ColumnInfo c;
        c.name = n.text;
        const QString u = t.text.toUpper();
        refuseUnkeptType(u, t.text);
        c.declType = t.text.toLower();
        size_t k = 2;
        if (k < item.size() && toks_[size_t(item[k])].type == Tok::LPar) {
            QString args;
            for (++k; k < item.size() && toks_[size_t(item[k])].type != Tok::RPar; ++k)
                args += toks_[size_t(item[k])].text;
            c.declType += QLatin1Char('(') + args + QLatin1Char(')');
            if (isTextType(u))
                c.width = args.toInt();  // 0 for max
        }
        c.isText = isTextType(u);
        c.isNumber = isNumType(u);
        c.isDate = isDateType(u);
        c.computed = t.is("AS");  // typed by its expression once it is read
        bool primary = false;
        for (; k < item.size(); ++k) {
            const Token &w = toks_[size_t(item[k])];
            c.identity = c.identity || w.is("IDENTITY");
            primary = primary || w.is("PRIMARY");
        }
        // the engine numbers an "integer" key itself, as its row id
        c.identity = c.identity || (primary && u == QLatin1String("INTEGER"));
        cols.push_back(std::move(c));
    };
    int depth = 0;
    for (; i < last; ++i) {
        const Token &k = toks_[size_t(i)];
        if (k.type == Tok::LPar && ++depth == 1)
            continue;
        if (k.type == Tok::RPar && --depth == 0)
            break;
        if (depth == 1 && k.type == Tok::Comma) {
            take();
            item.clear();
            continue;
        }
        item.push_back(i);
    }
    take();
    if (!cols.empty())
        cache_.insert(name.toUpper(), std::make_shared<const std::vector<ColumnInfo>>(std::move(cols)));
    made_.insert(name.toUpper());
    // its PRIMARY KEY is clustered unless written NONCLUSTERED, as is a key written CLUSTERED
    bool clustered = false;
    for (int j = first; j < last && !clustered; ++j)
        clustered = toks_[size_t(j)].is("CLUSTERED")
                    || (toks_[size_t(j)].is("PRIMARY") && !(j + 2 < last && toks_[size_t(j + 2)].is("NONCLUSTERED")));
    if (clustered)
        clustered_.insert(name.toUpper());
    else
        clustered_.remove(name.toUpper());
}

// The computed columns of a query that the server types as text, noted in
// its text for the engine that reads its rows (TextColumnsNoted): the text
// of CONVERT(varchar, date, 120) looks like a stored date, yet stays a text.
static QString TextColumnsNote(const Select &s, const std::vector<ColumnInfo> &cols)
{
    if (cols.size() != s.items.size())
        return QString();  // a * among the columns
    QStringList texts;
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].isText && s.items[i].e->k != Expr::Col)
            texts << QString::number(i);
    return texts.isEmpty() ? QString() : QStringLiteral(" /*texto %1*/").arg(texts.join(QLatin1Char(',')));
}

// TRUNCATE TABLE: every row, whatever SET ROWCOUNT says, and the IDENTITY
// counter back to its seed (kept in the table's text by CREATE TABLE, 1
// when none is written there). A view, and a table another one's FOREIGN
// KEY names, are refused.
void Gen::truncate(const Stmt &s, Statement base, std::vector<Statement> &out)
{
    const auto cols = columnsOf(s.table);
    if (!cols && s.table.db.isEmpty())
        throw Fail{4701, QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have permissions.").arg(s.table.name)};
    if (s.table.db.isEmpty() && cat_.isView(s.table.name))
        throw Fail{4708, QStringLiteral("Could not truncate object '%1' because it is not a table.").arg(s.table.name)};
    if (s.table.db.isEmpty() && cat_.referenced(s.table.name))
        throw Fail{4712, QStringLiteral("Cannot truncate table '%1' because it is being referenced by a FOREIGN KEY constraint.").arg(s.table.name)};
    base.table = s.table.name;
    base.sqlite = QLatin1String("DELETE FROM ") + tableText(s.table);
    out.push_back(base);
    const bool identity = cols && std::any_of(cols->begin(), cols->end(), [](const ColumnInfo &c) { return c.identity; });
    if (!identity || !s.table.db.isEmpty())
        return;
    // an identity column numbered by the engine's own row id (no counter)
    // leaves no counter to set back
    std::vector<ColumnInfo> counters;
    if (!made_.contains(s.table.name.toUpper()) && !cat_.columns(QStringLiteral("sqlite_sequence"), counters))
        return;
    base.sqlite = QStringLiteral("UPDATE sqlite_sequence SET seq = coalesce((SELECT CAST(substr(sql, instr(sql, '/*IDENTITY(') + 11)"
                                 " AS integer) - 1 FROM sqlite_master WHERE type = 'table' AND name = sqlite_sequence.name"
                                 " AND instr(sql, '/*IDENTITY(') > 0), 0) WHERE name = %1 COLLATE NOCASE")
                      .arg(quote(s.table.name));
    out.push_back(base);
}

void Gen::put(const Stmt &s, Statement base, std::vector<Statement> &out)
{
    switch (s.k) {
    case Stmt::Begin: base.kind = Kind::Begin; out.push_back(base); return;
    case Stmt::Commit: base.kind = Kind::Commit; out.push_back(base); return;
    case Stmt::Rollback: base.kind = Kind::Rollback; out.push_back(base); return;
    case Stmt::TranCount:
        base.kind = Kind::TranCount;
        base.sqlite = s.setValue;
        out.push_back(base);
        return;
    case Stmt::Noop: base.kind = Kind::Noop; out.push_back(base); return;
    case Stmt::Set:
        for (const QString &option : s.setOptions) {
            const Settings was = set_;
            long native = 0;
            QString words;
            if (!ApplySetting(set_, option, s.setValue, &native, &words))
                throw Fail{native, words};
            Statement st = base;
            // one that changes nothing here changes nothing when it runs
            st.kind = set_ == was ? Kind::Noop : Kind::Set;
            st.sqlite = option + QLatin1Char(' ') + s.setValue;
            out.push_back(st);
        }
        return;
    case Stmt::Query: {
        base.kind = Kind::Query;
        std::vector<ColumnInfo> cols;
        base.sqlite = select(*s.select, nullptr, &cols, nullptr);
        base.sqlite += TextColumnsNote(*s.select, cols);
        if (s.select->from.size() == 1 && s.select->from[0]->k == Source::Table)
            base.table = s.select->from[0]->table.name;
        out.push_back(base);
        return;
    }
    case Stmt::Insert:
        base.kind = Kind::Modify;
        base.sqlite = insert(s, QString(), base.table);
        out.push_back(base);
        return;
    case Stmt::Update:
        base.kind = Kind::Modify;
        base.sqlite = update(s, QString(), base.table) + rowLimit();
        out.push_back(base);
        return;
    case Stmt::Delete:
        base.kind = Kind::Modify;
        if (s.truncate) {
            truncate(s, base, out);
            return;
        }
        base.sqlite = del(s, QString(), base.table) + rowLimit();
        out.push_back(base);
        return;
    case Stmt::If: {
        base.kind = Kind::Modify;
        const QString cond = QStringLiteral("%1EXISTS (%2)").arg(s.ifNot ? QStringLiteral("NOT ") : QString(),
                                                                select(*s.cond, nullptr, nullptr, nullptr));
        const Stmt &b = *s.body;
        if (b.k == Stmt::Insert)
            base.sqlite = insert(b, cond, base.table);
        else if (b.k == Stmt::Update)
            base.sqlite = update(b, cond, base.table) + rowLimit();
        else
            base.sqlite = del(b, cond, base.table) + rowLimit();
        out.push_back(base);
        return;
    }
    case Stmt::AlterAdd: {
        base.kind = Kind::Modify;
        for (const ColumnDef &c : s.adds)
            refuseUnkeptType(c.typeName, c.type);
        for (const ColumnDef &c : s.adds) {
            Statement st = base;
            QString q = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tableText(s.table), ident(c.name), c.type);
            if (!c.collate.isEmpty())
                q += QLatin1String(" COLLATE ") + collationFor(c.collate);
            else if (isTextType(c.typeName))
                q += QLatin1String(" COLLATE SUITE");
            if (c.notNull)
                q += QLatin1String(" NOT NULL");
            else if (c.explicitNull)
                q += QLatin1String(" NULL");
            if (!c.constraint.isEmpty())
                q += QLatin1String(" CONSTRAINT ") + ident(c.constraint);
            if (c.hasDefault)
                q += QLatin1String(" DEFAULT ") + defaultText(*c.def, c.typeName);
            st.sqlite = q;
            out.push_back(st);
            if (c.hasDefault && !c.notNull) {
                // the server leaves a new nullable column NULL in the rows already there
                Statement clear = base;
                clear.sqlite = QStringLiteral("UPDATE %1 SET %2 = NULL").arg(tableText(s.table), ident(c.name));
                out.push_back(clear);
            }
        }
        return;
    }
    case Stmt::Keys:
        keys(s, base, out);
        return;
    case Stmt::Generic:
        declare(s.first, s.last);
        base.kind = Kind::Modify;
        Identity id;
        const TableTexts texts = tableExprs(s);
        base.sqlite = generic(s.first, s.last, &id, &texts);
        if (base.sqlite.startsWith(QLatin1String("DROP INDEX ")))
            out.push_back(keptIndexCheck(base.sqlite.mid(11).remove(QLatin1Char('"')).remove(QLatin1Char('[')).remove(QLatin1Char(']')), base));
        if (s.select) {
            QString body;
            base.sqlite += viewText(s, &body);
            // The engine makes a view without reading its body: a name, a
            // column or a function it does not know would be met only when
            // the view is read. Its body is compiled first, so such a view
            // is refused when it is made, with the server's error.
            Statement compiled = base;
            compiled.kind = Kind::Check;
            compiled.sqlite = QStringLiteral("SELECT 0, 0, '' FROM (%1) WHERE 0").arg(body);
            out.push_back(compiled);
        }
        out.push_back(base);
        if (id.seed > 1) {
            // the engine's counter of the new table starts below the seed
            base.sqlite = QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)").arg(quote(id.table)).arg(id.seed - 1);
            out.push_back(base);
        }
        return;
    }
}

} // namespace tsql::gen
