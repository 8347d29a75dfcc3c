#include "ado/tsql/Tsql.h"

#include "ado/tsql/TsqlParser.h"
#include "ado/tsql/TsqlRuntime.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace tsql {

using namespace tree;

// ---------------------------------------------------------------------------
// Date literals

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

int daysIn(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return d[m - 1];
}

} // namespace

std::optional<QString> DateLiteral(const QString &text, long *native, bool yearMonthDay)
{
    auto bad = [&](long n) -> std::optional<QString> {
        if (native)
            *native = n;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1900-01-01 00:00:00");
    // date part and time part
    QStringView datePart, timePart;
    const QStringView all(t);
    qsizetype cut = t.indexOf(QLatin1Char(' '));
    bool iso = false;  // 'yyyy-mm-ddThh:mm:ss': year, month, day under any setting
    if (cut < 0) {
        cut = t.indexOf(QLatin1Char('T'));
        if (cut < 0 || cut < 8)
            cut = -1;
        iso = cut >= 0;
    }
    if (cut >= 0) {
        datePart = all.left(cut);
        timePart = all.mid(cut + 1).trimmed();
    } else if (t.contains(QLatin1Char(':'))) {
        timePart = all;
    } else {
        datePart = all;
    }
    int y = 1900, m = 1, d = 1;
    if (!datePart.isEmpty()) {
        if (datePart.size() == 8 && allDigits(datePart)) {
            y = datePart.left(4).toInt();
            m = datePart.mid(4, 2).toInt();
            d = datePart.mid(6, 2).toInt();
        } else {
            QChar sep;
            for (QChar c : datePart) {
                if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                    sep = c;
                    break;
                }
            }
            if (sep.isNull())
                return bad(241);
            const auto f = datePart.split(sep);
            if (f.size() != 3 || !allDigits(f[0]) || !allDigits(f[1]) || !allDigits(f[2]))
                return bad(241);
            if (f[0].size() == 4) {
                // Year first with separators is no ISO form for datetime: the
                // server's day-first setting reads it year, day, month.
                const bool ymd = iso || yearMonthDay;
                y = f[0].toInt();
                m = (ymd ? f[1] : f[2]).toInt();
                d = (ymd ? f[2] : f[1]).toInt();
            } else {  // day first, as the program writes
                if (f[0].size() > 2 || f[1].size() > 2 || (f[2].size() != 2 && f[2].size() != 4))
                    return bad(241);
                d = f[0].toInt();
                m = f[1].toInt();
                y = f[2].toInt();
                if (f[2].size() == 2)
                    y += y < 50 ? 2000 : 1900;
            }
        }
        if (m < 1 || m > 12 || d < 1 || y < 1753 || y > 9999 || d > daysIn(y, m))
            return bad(242);
    }
    int hh = 0, mi = 0, ss = 0;
    QString frac;
    if (!timePart.isEmpty()) {
        QStringView tp = timePart;
        bool pm = false, am = false;
        if (tp.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
            pm = true;
            tp = tp.chopped(2).trimmed();
        } else if (tp.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
            am = true;
            tp = tp.chopped(2).trimmed();
        }
        const qsizetype dot = tp.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QStringView fr = tp.mid(dot + 1);
            if (!fr.isEmpty() && !allDigits(fr))
                return bad(241);
            frac = fr.toString();
            tp = tp.left(dot);
        }
        const auto f = tp.split(QLatin1Char(':'));
        if (f.size() < 2 || f.size() > 3)
            return bad(241);
        for (const auto &p : f)
            if (!allDigits(p) || p.size() > 2)
                return bad(241);
        hh = f[0].toInt();
        mi = f[1].toInt();
        ss = f.size() == 3 ? f[2].toInt() : 0;
        if (pm && hh < 12)
            hh += 12;
        if (am && hh == 12)
            hh = 0;
        if (hh > 23 || mi > 59 || ss > 59)
            return bad(242);
    }
    QString out = QStringLiteral("%1-%2-%3 %4:%5:%6")
                      .arg(y, 4, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(d, 2, 10, QLatin1Char('0'))
                      .arg(hh, 2, 10, QLatin1Char('0'))
                      .arg(mi, 2, 10, QLatin1Char('0'))
                      .arg(ss, 2, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac.left(3);
    return out;
}

// ---------------------------------------------------------------------------
// Generation

namespace {

enum class Ty { Unknown, Text, Number, Date, Null };

Ty tyOf(const ColumnInfo &c)
{
    if (c.isDate)
        return Ty::Date;
    if (c.isNumber)
        return Ty::Number;
    if (c.isText)
        return Ty::Text;
    return Ty::Unknown;
}

QString quote(const QString &v)
{
    QString s;
    s.reserve(v.size() + 2);  // a statement's many values: each written in one piece
    s += QLatin1Char('\'');
    qsizetype from = 0;
    bool nul = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\'')) {
            s += QStringView(v).mid(from, i + 1 - from);
            s += QLatin1Char('\'');
            from = i + 1;
        } else if (v[i].unicode() == 0) {
            nul = true;
        }
    }
    s += QStringView(v).mid(from);
    if (!nul) {
        s += QLatin1Char('\'');
        return s;
    }
    s = s.mid(1);
    // SQLite reads a statement only up to its first NUL, so a NUL inside a
    // literal (a scanner's or a file's stray byte) is spelled char(0).
    s.replace(QChar(0), QLatin1String("'||char(0)||'"));
    return QLatin1String("('") + s + QLatin1String("')");
}

QString ident(const QString &n)
{
    bool plain = !n.isEmpty() && (n[0].isLetter() || n[0] == QLatin1Char('_'));
    for (QChar c : n) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) {
            plain = false;
            break;
        }
    }
    if (plain) {
        const QByteArray u = n.toUtf8();
        if (sqlite3_keyword_check(u.constData(), int(u.size())))
            plain = false;
    }
    if (plain)
        return n;
    if (!n.contains(QLatin1Char(']')))
        return QLatin1Char('[') + n + QLatin1Char(']');
    QString b = n;
    b.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + b + QLatin1Char('`');
}

bool isTextType(const QString &upperName)
{
    return upperName == QLatin1String("VARCHAR") || upperName == QLatin1String("NVARCHAR")
        || upperName == QLatin1String("CHAR") || upperName == QLatin1String("NCHAR")
        || upperName == QLatin1String("TEXT") || upperName == QLatin1String("NTEXT")
        || upperName == QLatin1String("SYSNAME");
}

bool isIntType(const QString &u)
{
    return u == QLatin1String("INT") || u == QLatin1String("INTEGER") || u == QLatin1String("SMALLINT")
        || u == QLatin1String("TINYINT") || u == QLatin1String("BIGINT") || u == QLatin1String("BIT");
}

bool isNumType(const QString &u)
{
    return isIntType(u) || u == QLatin1String("DECIMAL") || u == QLatin1String("NUMERIC")
        || u == QLatin1String("MONEY") || u == QLatin1String("SMALLMONEY") || u == QLatin1String("FLOAT")
        || u == QLatin1String("REAL");
}

bool isDateType(const QString &u)
{
    return u == QLatin1String("DATETIME") || u == QLatin1String("SMALLDATETIME") || u == QLatin1String("DATE")
        || u == QLatin1String("DATETIME2");
}

// A text that converts to a number as the server converts it ('0001' -> 1).
bool numericText(const QString &v, QString &out)
{
    const QString t = v.trimmed();
    if (t.isEmpty()) {
        out = QStringLiteral("0");
        return true;
    }
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9')
            digits = true;
        else if (c == QLatin1Char('.') && !dot)
            dot = true;
        else
            return false;
    }
    if (!digits)
        return false;
    // strip leading zeros so SQLite reads a number, not an octal-looking text
    QString s = t;
    QString sign;
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
        if (s[0] == QLatin1Char('-'))
            sign = QStringLiteral("-");
        s = s.mid(1);
    }
    while (s.size() > 1 && s[0] == QLatin1Char('0') && s[1] != QLatin1Char('.'))
        s = s.mid(1);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    out = sign + s;
    return true;
}

QString collationFor(const QString &name)
{
    if (name.contains(QLatin1String("_AI"), Qt::CaseInsensitive))
        return QStringLiteral("Latin1_General_CI_AI");
    if (name.contains(QLatin1String("_BIN"), Qt::CaseInsensitive))
        return QStringLiteral("BINARY");
    return QStringLiteral("SUITE");
}

namespace rt = runtime;

struct Out {
    QString s;
    Ty ty = Ty::Unknown;
    rt::Kind nk = rt::Unknown;  // the kind of number (or date) the server gives the value
    int prec = 0, scale = 0;     // a decimal's precision and scale
    bool call = false;           // one function call: needs no parentheses as an operand
    int checks = 0;              // overflow checks nested in the text, outermost first
    QString raw;                 // the text without its outermost check
    bool bare = false;       // a plain column reference (carries its declared collation)
    bool collated = false;   // has an explicit COLLATE
    const Expr *lit = nullptr;  // a text literal
    QString number;             // a number literal as written, with its sign
    const ColumnInfo *col = nullptr;  // the column a bare reference names
};

// The kind of a declared type ("decimal(10,2)", "money", "int" ...) with a
// decimal's precision and scale (money and ints as the decimals they convert to).
rt::Kind kindOf(const QString &decl, int *prec = nullptr, int *scale = nullptr)
{
    const QString u = decl.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    int p = 0, sc = 0;
    rt::Kind k = rt::Unknown;
    if (u == QLatin1String("INT") || u == QLatin1String("INTEGER") || u == QLatin1String("SMALLINT") || u == QLatin1String("TINYINT")) {
        k = rt::Int;
        p = 10;
    } else if (u == QLatin1String("BIT")) {
        k = rt::Bit;
        p = 1;
    } else if (u == QLatin1String("BIGINT")) {
        k = rt::BigInt;
        p = 19;
    } else if (u == QLatin1String("MONEY") || u == QLatin1String("SMALLMONEY")) {
        k = rt::Money;
        p = 19;
        sc = 4;
    } else if (u == QLatin1String("FLOAT") || u == QLatin1String("REAL") || u == QLatin1String("DOUBLE")) {
        k = rt::Float;
    } else if (u == QLatin1String("DECIMAL") || u == QLatin1String("NUMERIC") || u == QLatin1String("DEC")) {
        k = rt::Decimal;
        p = 18;
        const QString args = decl.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        if (!args.trimmed().isEmpty()) {
            p = args.section(QLatin1Char(','), 0, 0).trimmed().toInt();
            sc = args.contains(QLatin1Char(',')) ? args.section(QLatin1Char(','), 1).trimmed().toInt() : 0;
        }
    } else if (isDateType(u)) {
        k = rt::Date;
    }
    if (prec)
        *prec = p;
    if (scale)
        *scale = sc;
    return k;
}

bool whole(rt::Kind k) { return k == rt::Int || k == rt::Bit || k == rt::BigInt; }

// A number where a datetime is wanted is a count of days from 1900-01-01
// (DATEADD(day, DATEDIFF(day, 0, d), 0), the day of d at midnight).
QString dateOfNumber(const Out &v)
{
    if (v.ty != Ty::Number || v.nk == rt::Unknown || v.nk == rt::Date)
        return v.s;
    return QStringLiteral("panol_adddays('1900-01-01 00:00:00', %1)").arg(v.s);
}

// A text cut to a width; a char or nchar is padded with blanks to it.
QString cutText(const QString &s, int width, bool pad)
{
    return pad ? QStringLiteral("panol_text(%1, 0, 0, -1, %2, 1)").arg(s).arg(width)
               : QStringLiteral("substr(%1, 1, %2)").arg(s).arg(width);
}

// The declared type a computed number stands for, as kindOf reads it back.
QString declOf(const Out &v)
{
    switch (v.nk) {
    case rt::Int: return QStringLiteral("int");
    case rt::BigInt: return QStringLiteral("bigint");
    case rt::Bit: return QStringLiteral("int");
    case rt::Money: return QStringLiteral("money");
    case rt::Float: return QStringLiteral("float");
    case rt::Decimal: return QStringLiteral("decimal(%1,%2)").arg(v.prec ? v.prec : 18).arg(v.scale);
    default: return QString();
    }
}

// The server's data type precedence among numbers: float, decimal, money, bigint, int.
int rank(rt::Kind k)
{
    switch (k) {
    case rt::Float: return 5;
    case rt::Decimal: return 4;
    case rt::Money: return 3;
    case rt::BigInt: return 2;
    case rt::Int:
    case rt::Bit: return 1;
    default: return 0;
    }
}

// A number literal's kind: 12 is an int, 1.25 a decimal(3,2), 1e3 a float.
void literalKind(const QString &n, Out &o)
{
    if (n.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        o.nk = rt::Float;
        return;
    }
    QString digits = n;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        bool ok = false;
        const qlonglong v = digits.toLongLong(&ok);
        if (ok && v <= 2147483647LL) {
            // an int constant meets a decimal as a decimal of its own digits:
            // 1 / 3.0 is a numeric(8,6), 0.333333
            o.nk = rt::Int;
            o.prec = int(QString::number(v).size());
            return;
        }
        o.nk = rt::Decimal;
        o.prec = int(digits.size());
        return;
    }
    o.nk = rt::Decimal;
    o.scale = int(digits.size() - dot - 1);
    o.prec = std::max(int(digits.size() - 1), 1);
}

// The kind, precision and scale of l op r, as the server types arithmetic.
void arithmeticKind(const Out &l, const Out &r, const QString &op, Out &o)
{
    if (l.nk == rt::Unknown || r.nk == rt::Unknown || l.nk == rt::Date || r.nk == rt::Date) {
        const Out &known = l.nk == rt::Unknown ? r : l;
        if (rank(known.nk) >= 3)  // a decimal, money or float operand decides the division
            o.nk = known.nk;
        o.prec = known.prec;
        o.scale = known.scale;
        return;
    }
    o.nk = rank(l.nk) >= rank(r.nk) ? l.nk : r.nk;
    if (o.nk == rt::Bit)
        o.nk = rt::Int;
    if (o.nk != rt::Decimal)
        return;
    const int p1 = l.prec ? l.prec : 18, s1 = l.scale, p2 = r.prec ? r.prec : 18, s2 = r.scale;
    int p = 0, sc = 0;
    if (op == QLatin1String("*")) {
        sc = s1 + s2;
        p = p1 + p2 + 1;
    } else if (op == QLatin1String("/")) {
        sc = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + sc;
    } else {
        sc = std::max(s1, s2);
        p = sc + std::max(p1 - s1, p2 - s2) + 1;
    }
    if (p > 38) {
        sc = std::max(std::min(sc, 6), 38 - (p - sc));
        p = 38;
    }
    o.prec = p;
    o.scale = sc;
}

// A text operand of arithmetic as a number: a numeric literal folded, any
// other text through panol_num, which raises the server's conversion error
// for a text that is no number. The other operand gives the target type.
QString toNumber(const Out &text, const Out &other)
{
    const bool decimal = other.nk != rt::Unknown && other.nk != rt::Date && !whole(other.nk);
    // an empty text is 0 as an int, money or float, but no decimal (8114)
    const bool exact = other.nk == rt::Decimal;
    QString n;
    if (text.lit && numericText(text.lit->text, n) && (decimal || !n.contains(QLatin1Char('.')))
        && !(exact && text.lit->text.trimmed().isEmpty()))
        return n;
    return QStringLiteral("panol_num(%1, %2)").arg(text.s, exact ? QStringLiteral("2") : decimal ? QStringLiteral("1") : QStringLiteral("0"));
}

bool isBit(const ColumnInfo *c)
{
    return c && c->declType.trimmed().startsWith(QLatin1String("bit"), Qt::CaseInsensitive);
}

// A literal stored into or compared with a bit column: the server keeps 0 or 1
// ('True', -1 and any other non-zero number are 1).
bool bitValue(const Out &v, QString &out)
{
    QString text;
    if (v.lit) {
        const QString t = v.lit->text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            out = QStringLiteral("1");
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            out = QStringLiteral("0");
            return true;
        }
        text = t;
    } else if (!v.number.isEmpty()) {
        text = v.number;
    } else {
        return false;
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return false;
    out = d != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return true;
}

struct Src {
    QString alias;   // how the statement names it
    QString table;   // the base table, empty for a derived table
    std::shared_ptr<const std::vector<ColumnInfo>> cols;
};

struct Scope {
    std::vector<Src> srcs;
    const Scope *parent = nullptr;
};

class Gen {
public:
    Gen(const Catalog &c, const std::vector<Token> &t) : cat_(c), toks_(t) {}

    // Appends the SQLite statements for one tree statement.
    void put(const Stmt &s, Statement base, std::vector<Statement> &out);

private:
    const Catalog &cat_;
    const std::vector<Token> &toks_;
    QHash<QString, std::shared_ptr<const std::vector<ColumnInfo>>> cache_;
    QHash<const Source *, QString> derived_;
    Out firstItem_;  // the first column of the last SELECT generated: a scalar subquery's type
    // A UNION's columns take the type of highest precedence among its members:
    // the items of the next SELECT generated are collected into collect_, and
    // its text items become the number of convertTo_ (nk Unknown: left alone).
    std::vector<Out> *collect_ = nullptr;
    const std::vector<Out> *convertTo_ = nullptr;
    std::vector<Out> unionTypes(const Select &s, const Scope *parent, const std::vector<const ColumnInfo *> *target);

    std::shared_ptr<const std::vector<ColumnInfo>> columnsOf(const QString &table)
    {
        const QString key = table.toUpper();
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it.value();
        std::shared_ptr<const std::vector<ColumnInfo>> r;
        std::vector<ColumnInfo> cols;
        if (cat_.columns(table, cols))
            r = std::make_shared<const std::vector<ColumnInfo>>(std::move(cols));
        cache_.insert(key, r);
        return r;
    }
    // Another database's table is asked for as "schema.table".
    std::shared_ptr<const std::vector<ColumnInfo>> columnsOf(const TableName &t)
    {
        if (t.db.isEmpty())
            return columnsOf(t.name);
        const QString schema = cat_.schemaOf(t.db);
        return columnsOf(schema.isEmpty() ? t.name : schema + QLatin1Char('.') + t.name);
    }
    static const ColumnInfo *findCol(const std::vector<ColumnInfo> *cols, const QString &name)
    {
        if (!cols)
            return nullptr;
        for (const auto &c : *cols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    QString tableText(const TableName &t) const
    {
        if (t.db.isEmpty())
            return ident(t.name);
        const QString schema = cat_.schemaOf(t.db);
        return (schema.isEmpty() ? QString() : ident(schema) + QLatin1Char('.')) + ident(t.name);
    }

    const ColumnInfo *resolve(const QStringList &parts, const Scope &sc) const;
    Out ex(const Expr &e, const Scope &sc);
    QString exs(const Expr &e, const Scope &sc) { return ex(e, sc).s; }
    void coerce(Out &x, Out &y);
    QString ordered(const Expr &e, const Scope &sc);
    void toColumn(Out &v, const ColumnInfo *c);
    QString dateText(const QString &v, bool yearMonthDay = false) const;
    Out func(const Expr &e, const Scope &sc);
    int datePart(const Expr &part) const;
    Out convert(const Expr &e, const Scope &sc, bool isCast);
    QString select(const Select &s, const Scope *parent, std::vector<ColumnInfo> *outCols, Ty *firstTy,
                   const std::vector<const ColumnInfo *> *target = nullptr);
    void registerSource(const Source &s, Scope &sc, const Scope *parent);
    QString sourceText(const Source &s, const Scope &sc);
    QString insert(const Stmt &s, const QString &cond, QString &table);
    QString update(const Stmt &s, const QString &cond, QString &table);
    QString del(const Stmt &s, const QString &cond, QString &table);
    QString generic(int first, int last) const;
};

QString Gen::dateText(const QString &v, bool yearMonthDay) const
{
    long native = 241;
    auto d = DateLiteral(v, &native, yearMonthDay);
    if (!d) {
        if (native == 242)
            throw Fail{242, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.")};
        throw Fail{241, QStringLiteral("Conversion failed when converting date and/or time from character string.")};
    }
    return quote(*d);
}

const ColumnInfo *Gen::resolve(const QStringList &parts, const Scope &sc) const
{
    const QString name = parts.last();
    for (const Scope *s = &sc; s; s = s->parent) {
        if (parts.size() >= 2) {
            const QString q = parts.at(parts.size() - 2);
            for (const auto &src : s->srcs)
                if (src.alias.compare(q, Qt::CaseInsensitive) == 0)
                    return findCol(src.cols.get(), name);
            for (const auto &src : s->srcs)
                if (!src.table.isEmpty() && src.table.compare(q, Qt::CaseInsensitive) == 0)
                    return findCol(src.cols.get(), name);
        } else {
            for (const auto &src : s->srcs)
                if (const ColumnInfo *c = findCol(src.cols.get(), name))
                    return c;
        }
    }
    return nullptr;
}

// Makes the two sides of a comparison compare as the server compares them.
void Gen::coerce(Out &x, Out &y)
{
    for (int pass = 0; pass < 2; ++pass) {
        Out &p = pass ? y : x;  // the typed side
        Out &q = pass ? x : y;  // a text literal
        if (!q.lit)
            continue;
        if (p.ty == Ty::Date) {
            q.s = dateText(q.lit->text);
            q.ty = Ty::Date;
            return;
        }
        if (p.ty == Ty::Number) {
            QString n;
            if (isBit(p.col) && bitValue(q, n)) {
                q.s = n;
                q.ty = Ty::Number;
            } else if (p.nk != rt::Unknown && p.nk != rt::Date && !isBit(p.col)) {
                // the text becomes the number's type: '7.0' against an int, or
                // 'abc' against any number, is the server's conversion error
                q.s = toNumber(q, p);
                q.ty = Ty::Number;
            } else if (numericText(q.lit->text, n)) {
                q.s = n;
                q.ty = Ty::Number;
            }
            return;
        }
    }
    // A text compared with a number becomes the number's type, as on the
    // server: a text that is no such number ends the batch (245).
    if (x.ty == Ty::Text && y.ty == Ty::Number && !x.lit) {
        x.s = toNumber(x, y);
        return;
    }
    if (y.ty == Ty::Text && x.ty == Ty::Number && !y.lit) {
        y.s = toNumber(y, x);
        return;
    }
    // Function results, concatenations and literals carry no collation: a
    // comparison between two of them takes the suite's.
    if (x.bare || y.bare || x.collated || y.collated)
        return;
    if (x.ty == Ty::Number || x.ty == Ty::Date || y.ty == Ty::Number || y.ty == Ty::Date)
        return;
    if (x.ty != Ty::Text && y.ty != Ty::Text)
        return;
    y.s = y.lit ? y.s + QLatin1String(" COLLATE SUITE") : QStringLiteral("(%1) COLLATE SUITE").arg(y.s);
    y.collated = true;
}

// Grouping and ordering by a function result: in the suite's collation too.
QString Gen::ordered(const Expr &e, const Scope &sc)
{
    Out v = ex(e, sc);
    if (v.ty == Ty::Text && !v.bare && !v.collated && !v.lit)
        return QStringLiteral("(%1) COLLATE SUITE").arg(v.s);
    return v.s;
}

// A value stored into a column: dates to the stored form, numbers into text
// columns as the text they were written as.
void Gen::toColumn(Out &v, const ColumnInfo *c)
{
    if (!c)
        return;
    QString bit;
    if (isBit(c) && bitValue(v, bit)) {
        v.s = bit;
        v.ty = Ty::Number;
    } else if (v.lit && c->isDate) {
        v.s = dateText(v.lit->text);
        v.ty = Ty::Date;
    } else if (!v.number.isEmpty() && c->isText) {
        v.s = quote(v.number);
        v.ty = Ty::Text;
    } else if (c->isNumber && v.ty == Ty::Number && v.number.isEmpty() && v.nk != rt::Unknown) {
        // A computed value takes the column's type as the server stores it:
        // cut to an int, rounded to a decimal's scale or money's four places.
        int p = 0, scale = 0;
        const rt::Kind k = kindOf(c->declType, &p, &scale);
        const bool cut = (k == rt::Int || k == rt::BigInt) && rank(v.nk) >= 3;
        const bool round = (k == rt::Decimal || k == rt::Money)
            && (v.nk == rt::Float || ((v.nk == rt::Decimal || v.nk == rt::Money) && v.scale > scale));
        if (cut || round)
            v.s = QStringLiteral("panol_cast(%1, %2, %3, %4)").arg(v.s).arg(int(k)).arg(p).arg(scale);
    }
}

// A date part as the run-time functions number it; a name the server does
// not know is its error 155.
int Gen::datePart(const Expr &part) const
{
    QString name;
    if (part.k == Expr::Col && part.parts.size() == 1)
        name = part.parts.first().toLower();
    else if (part.k == Expr::Str)
        name = part.text.toLower();
    static const QHash<QString, int> parts = {
        {QStringLiteral("year"), 0},        {QStringLiteral("yy"), 0},       {QStringLiteral("yyyy"), 0},
        {QStringLiteral("quarter"), 1},     {QStringLiteral("qq"), 1},       {QStringLiteral("q"), 1},
        {QStringLiteral("month"), 2},       {QStringLiteral("mm"), 2},       {QStringLiteral("m"), 2},
        {QStringLiteral("dayofyear"), 3},   {QStringLiteral("dy"), 3},       {QStringLiteral("y"), 3},
        {QStringLiteral("day"), 4},         {QStringLiteral("dd"), 4},       {QStringLiteral("d"), 4},
        {QStringLiteral("week"), 5},        {QStringLiteral("wk"), 5},       {QStringLiteral("ww"), 5},
        {QStringLiteral("weekday"), 6},     {QStringLiteral("dw"), 6},       {QStringLiteral("w"), 6},
        {QStringLiteral("hour"), 7},        {QStringLiteral("hh"), 7},       {QStringLiteral("minute"), 8},
        {QStringLiteral("mi"), 8},          {QStringLiteral("n"), 8},        {QStringLiteral("second"), 9},
        {QStringLiteral("ss"), 9},          {QStringLiteral("s"), 9},        {QStringLiteral("millisecond"), 10},
        {QStringLiteral("ms"), 10},
    };
    const auto it = parts.find(name);
    if (it == parts.end())
        throw Fail{155, QStringLiteral("'%1' is not a recognized datepart option.").arg(name.isEmpty() ? QStringLiteral("?") : name)};
    return it.value();
}

Out Gen::func(const Expr &e, const Scope &sc)
{
    Out o;
    const QString &f = e.text;
    std::vector<Out> a;
    a.reserve(e.a.size());
    for (const auto &x : e.a)
        a.push_back(ex(*x, sc));
    auto argList = [&](size_t from = 0) {
        QString s;
        for (size_t i = from; i < a.size(); ++i) {
            if (i > from)
                s += QLatin1String(", ");
            s += a[i].s;
        }
        return s;
    };
    auto need = [&](size_t n) {
        if (a.size() != n)
            throw Fail{174, QStringLiteral("The %1 function requires %2 argument(s).").arg(f).arg(n)};
    };
    // A string function reads a decimal, money, float or date as the server's
    // text of it (LEN of a money 10 counts "10.00").
    static const QSet<QString> textual = {QStringLiteral("len"),   QStringLiteral("left"),  QStringLiteral("right"),
                                          QStringLiteral("substring"), QStringLiteral("ltrim"), QStringLiteral("rtrim"),
                                          QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("replace"),
                                          QStringLiteral("stuff"), QStringLiteral("replicate")};
    if (!a.empty() && textual.contains(f) && (a[0].ty == Ty::Date || rank(a[0].nk) >= 3)) {
        const int kind = a[0].ty == Ty::Date ? int(rt::Date) : int(a[0].nk);
        a[0].s = QStringLiteral("panol_text(%1, %2, %3, -1, 0, 0)").arg(a[0].s).arg(kind).arg(a[0].scale);
        a[0].ty = Ty::Text;
    }
    if (f == QLatin1String("isnull")) {
        need(2);
        // the result takes the first argument's type: isnull(text, 0) gives '0'
        // and the replacement is converted to it: cut to an int, rounded to a
        // decimal's scale, a text cut to the column's width, a text that is no
        // number an error (245)
        if (a[0].ty == Ty::Text && e.a[1]->k == Expr::Num)
            a[1].s = quote(e.a[1]->text);
        else if (a[0].ty == Ty::Date && a[1].lit)
            a[1].s = dateText(a[1].lit->text);
        else if (a[0].ty == Ty::Number && a[0].nk != rt::Unknown && a[0].nk != rt::Date && a[1].ty == Ty::Text)
            a[1].s = toNumber(a[1], a[0]);
        else if (a[0].ty == Ty::Number && a[0].nk != rt::Unknown && a[0].nk != rt::Date && a[0].nk != rt::Float
                 && a[1].ty == Ty::Number && a[1].nk != rt::Unknown && a[1].nk != rt::Date
                 && (a[1].nk != a[0].nk || a[1].scale > a[0].scale)) {
            const bool money = a[1].nk == rt::Money && whole(a[0].nk);
            a[1].s = QStringLiteral("panol_cast(%1, %2, %3, %4)")
                         .arg(money ? QStringLiteral("round(%1, 0)").arg(a[1].s) : a[1].s)
                         .arg(int(a[0].nk)).arg(a[0].prec ? a[0].prec : 18).arg(a[0].scale);
        }
        if (a[0].ty == Ty::Text && a[0].col && a[0].col->width > 0 && a[1].ty != Ty::Null) {
            const bool pad = a[0].col->declType.trimmed().startsWith(QLatin1String("char"), Qt::CaseInsensitive)
                || a[0].col->declType.trimmed().startsWith(QLatin1String("nchar"), Qt::CaseInsensitive);
            a[1].s = cutText(a[1].s, a[0].col->width, pad);
        }
        o.s = QStringLiteral("ifnull(%1, %2)").arg(a[0].s, a[1].s);
        o.ty = a[0].ty != Ty::Unknown && a[0].ty != Ty::Null ? a[0].ty : a[1].ty;
        const Out &k = a[0].nk != rt::Unknown ? a[0] : a[1];
        o.nk = k.nk;
        o.prec = k.prec;
        o.scale = k.scale;
        return o;
    }
    // DATEADD(part, n, d), DATEDIFF(part, a, b), DATEPART(part, d), DATENAME(part, d)
    if (f == QLatin1String("dateadd") || f == QLatin1String("datediff") || f == QLatin1String("datepart")
        || f == QLatin1String("datename")) {
        need(f == QLatin1String("dateadd") || f == QLatin1String("datediff") ? 3 : 2);
        const int part = datePart(*e.a[0]);
        auto date = [&](size_t i) { return a[i].lit ? dateText(a[i].lit->text) : dateOfNumber(a[i]); };
        if (f == QLatin1String("dateadd")) {
            o.s = QStringLiteral("panol_dateadd(%1, %2, %3)").arg(part).arg(a[1].s, date(2));
            o.ty = Ty::Date;
            o.nk = rt::Date;
        } else if (f == QLatin1String("datediff")) {
            o.s = QStringLiteral("panol_datediff(%1, %2, %3)").arg(part).arg(date(1), date(2));
            o.ty = Ty::Number;
            o.nk = rt::Int;
        } else {
            o.s = QStringLiteral("panol_%1(%2, %3)").arg(f).arg(part).arg(date(1));
            o.ty = f == QLatin1String("datename") ? Ty::Text : Ty::Number;
            o.nk = f == QLatin1String("datename") ? rt::Unknown : rt::Int;
        }
        return o;
    }
    if (f == QLatin1String("getdate") || f == QLatin1String("sysdatetime") || f == QLatin1String("getutcdate")) {
        o.s = QStringLiteral("getdate()");
        o.ty = Ty::Date;
        return o;
    }
    if (f == QLatin1String("substring")) {
        need(3);
        o.s = QStringLiteral("panol_substr(%1, 0)").arg(argList());
        o.ty = Ty::Text;
        return o;
    }
    if (f == QLatin1String("left") || f == QLatin1String("right")) {
        need(2);
        o.s = QStringLiteral("panol_substr(%1, 1, %2, %3)").arg(a[0].s, a[1].s).arg(f == QLatin1String("left") ? 1 : 2);
        o.ty = Ty::Text;
        return o;
    }
    if (f == QLatin1String("year") || f == QLatin1String("month") || f == QLatin1String("day")) {
        need(1);
        // a text is read as a date the way the connection reads them (day first)
        const int part = f == QLatin1String("year") ? 0 : f == QLatin1String("month") ? 2 : 4;
        o.s = QStringLiteral("panol_datepart(%1, %2)").arg(part).arg(a[0].lit ? dateText(a[0].lit->text) : dateOfNumber(a[0]));
        o.ty = Ty::Number;
        o.nk = rt::Int;
        return o;
    }
    if (f == QLatin1String("round") && (a.size() == 2 || a.size() == 3)) {
        o.s = QStringLiteral("round(%1)").arg(argList());
        // the result keeps the decimal's precision: ROUND(748.58, -3) does not
        // fit a decimal(5,2) and is an overflow (8115)
        if (a[0].nk == rt::Decimal && a[0].prec > 0)
            o.s = QStringLiteral("panol_cast(%1, %2, %3, %4)").arg(o.s).arg(int(rt::Decimal)).arg(a[0].prec).arg(a[0].scale);
        o.ty = Ty::Number;
        o.nk = a[0].nk == rt::Unknown ? rt::Unknown : a[0].nk;
        o.prec = a[0].prec;
        o.scale = a[0].scale;
        return o;
    }
    // A name SQLite knows with another meaning than the server's.
    if (f == QLatin1String("format"))
        throw Fail{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f)};
    if ((f == QLatin1String("max") || f == QLatin1String("min")) && a.size() != 1)
        throw Fail{174, QStringLiteral("The %1 function requires 1 argument(s).").arg(f)};
    if (f == QLatin1String("log") && (a.size() == 1 || a.size() == 2)) {
        // LOG(x) is the natural logarithm, LOG(x, base) names the base second
        o.s = a.size() == 1 ? QStringLiteral("ln(%1)").arg(a[0].s) : QStringLiteral("log(%2, %1)").arg(a[0].s, a[1].s);
        o.ty = Ty::Number;
        o.nk = rt::Float;
        return o;
    }
    if (f == QLatin1String("power") && a.size() == 2 && a[0].nk != rt::Unknown && a[0].nk != rt::Float) {
        // the result takes the first argument's type: POWER(2, 0.5) is 1
        const rt::Kind k = whole(a[0].nk) ? rt::BigInt : a[0].nk;
        o.s = QStringLiteral("panol_cast(power(%1, %2), %3, 38, %4)").arg(a[0].s, a[1].s).arg(int(k)).arg(a[0].scale);
        o.ty = Ty::Number;
        o.nk = a[0].nk;
        o.prec = 38;
        o.scale = a[0].scale;
        return o;
    }
    if (f == QLatin1String("avg") && a.size() == 1 && whole(a[0].nk)) {
        // the average of ints is an int, cut toward zero
        o.s = QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(), a[0].s);
        o.ty = Ty::Number;
        o.nk = rt::Int;
        return o;
    }
    if ((f == QLatin1String("sum") || f == QLatin1String("avg")) && a.size() == 1 && a[0].nk == rt::Bit)
        throw Fail{8117, QStringLiteral("Operand data type bit is invalid for %1 operator.").arg(f)};
    if ((f == QLatin1String("sum") || f == QLatin1String("avg") || f == QLatin1String("abs") || f == QLatin1String("max")
         || f == QLatin1String("min")) && a.size() == 1) {
        o.nk = a[0].nk == rt::Bit ? rt::Int : a[0].nk;
        o.prec = f == QLatin1String("sum") && o.nk == rt::Decimal ? 38 : a[0].prec;
        o.scale = f == QLatin1String("avg") && o.nk == rt::Decimal ? std::max(6, a[0].scale) : a[0].scale;
    } else if (f == QLatin1String("count") || f == QLatin1String("len") || f == QLatin1String("charindex")
               || f == QLatin1String("datalength")) {
        o.nk = rt::Int;
        o.prec = 10;
    } else if (f == QLatin1String("str") || f == QLatin1String("replicate") || f == QLatin1String("space")
               || f == QLatin1String("stuff")) {
        o.ty = Ty::Text;
    }
    QString name = f;
    if (f == QLatin1String("datalength"))
        name = QStringLiteral("length");
    o.s = name + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + argList() + QLatin1Char(')');
    // SUM of ints is an int (an overflow beyond 32 bits); AVG of money keeps four places
    if (f == QLatin1String("sum") && a.size() == 1 && (a[0].nk == rt::Int || a[0].nk == rt::Bit))
        o.s = QStringLiteral("panol_i32(%1)").arg(o.s);
    else if (f == QLatin1String("avg") && a.size() == 1 && a[0].nk == rt::Money)
        o.s = QStringLiteral("round(%1, 4)").arg(o.s);
    else if (f == QLatin1String("sum") && a.size() == 1 && (a[0].nk == rt::Decimal || a[0].nk == rt::Money))
        o.s = QStringLiteral("panol_dec(%1, %2, 0)").arg(o.s).arg(a[0].nk == rt::Money ? 4 : a[0].scale);
    static const QHash<QString, Ty> types = {
        {QStringLiteral("len"), Ty::Number},        {QStringLiteral("charindex"), Ty::Number},
        {QStringLiteral("count"), Ty::Number},      {QStringLiteral("length"), Ty::Number},
        {QStringLiteral("sum"), Ty::Number},        {QStringLiteral("avg"), Ty::Number},
        {QStringLiteral("abs"), Ty::Number},        {QStringLiteral("round"), Ty::Number},
        {QStringLiteral("fn_solo_fecha"), Ty::Date}, {QStringLiteral("ltrim"), Ty::Text},
        {QStringLiteral("rtrim"), Ty::Text},        {QStringLiteral("upper"), Ty::Text},
        {QStringLiteral("lower"), Ty::Text},        {QStringLiteral("replace"), Ty::Text},
    };
    auto it = types.find(name);
    if (o.ty == Ty::Text) {
    } else if (it != types.end()) {
        o.ty = it.value();
    } else if ((name == QLatin1String("max") || name == QLatin1String("min") || name == QLatin1String("coalesce")
                || name == QLatin1String("nullif")) && !a.empty()) {
        o.ty = a[0].ty;
        for (const auto &x : a)
            if (o.ty == Ty::Unknown || o.ty == Ty::Null)
                o.ty = x.ty;
    }
    return o;
}

Out Gen::convert(const Expr &e, const Scope &sc, bool isCast)
{
    Out x = ex(*e.a[0], sc);
    Out o;
    const QString &t = e.typeName;
    if (isDateType(t)) {
        o.ty = Ty::Date;
        o.nk = rt::Date;
        // styles 1, 10, 22 and 101, 110 read the month first; the connection reads the day first
        const int style = !isCast && e.a.size() > 1 && e.a[1]->k == Expr::Num ? e.a[1]->text.toInt() : -1;
        const bool monthFirst = style == 1 || style == 10 || style == 22 || style == 101 || style == 110;
        if (monthFirst && x.lit) {
            static const QRegularExpression md(QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})([/.-])(.*)$"));
            const auto m = md.match(x.lit->text);
            o.s = dateText(m.hasMatch() ? m.captured(3) + m.captured(2) + m.captured(1) + m.captured(4) + m.captured(5) : x.lit->text, true);
            return o;
        }
        if (monthFirst && x.ty != Ty::Date && x.ty != Ty::Null)
            throw Fail{241, QStringLiteral("Conversion failed when converting date and/or time from character string.")};
        // date and datetime2 read 'yyyy-mm-dd' year, month, day under any setting
        const bool newType = t == QLatin1String("DATE") || t == QLatin1String("DATETIME2");
        o.s = x.lit                                      ? dateText(x.lit->text, newType)
            : x.ty == Ty::Date || x.ty == Ty::Null       ? x.s
            : x.ty == Ty::Number && x.nk != rt::Unknown ? dateOfNumber(x)
                                                         : QStringLiteral("panol_fecha(%1)").arg(x.s);
        return o;
    }
    if (isTextType(t)) {
        o.ty = Ty::Text;
        const bool styled = !isCast && e.a.size() > 1;
        int style = -1;
        if (styled) {
            const Expr *st = e.a[1].get();
            if (st->k != Expr::Num)
                throw Fail{102, NearText(toks_[size_t(st->tok)])};
            style = st->text.toInt();
        }
        // varchar without a length is 30 long in CAST and CONVERT
        const int length = e.typeLen > 0 ? e.typeLen : e.typeText.contains(QLatin1String("MAX")) ? 0 : 30;
        const bool pad = t == QLatin1String("CHAR") || t == QLatin1String("NCHAR");
        if (x.ty == Ty::Date || x.ty == Ty::Unknown || x.ty == Ty::Number) {
            if (x.ty == Ty::Date) {
                static const QSet<int> styles = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  20,  21, 22,
                                                 23,  24,  25,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                                 114, 120, 121, 126};
                if (style >= 0 && !styles.contains(style))
                    throw Fail{281, QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.").arg(style)};
            }
            const int kind = x.ty == Ty::Date ? rt::Date : x.nk == rt::Date ? rt::Unknown : x.nk;
            o.s = QStringLiteral("panol_text(%1, %2, %3, %4, %5, %6)").arg(x.s).arg(kind).arg(x.scale).arg(style).arg(length).arg(pad ? 1 : 0);
            return o;
        }
        // a text keeps its value (a style changes nothing), cut to the length
        o.s = x.s;
        if (length > 0)
            o.s = cutText(o.s, length, pad);
        return o;
    }
    if (isNumType(t)) {
        o.ty = Ty::Number;
        o.nk = kindOf(e.typeText, &o.prec, &o.scale);
        if (o.nk == rt::Decimal && e.typeLen < 0)
            o.prec = 18;
        if (o.prec > 38 || o.scale > o.prec)
            throw Fail{2750, QStringLiteral("Column or parameter has an invalid precision or scale.")};
        if (x.ty == Ty::Date)
            throw Fail{529, QStringLiteral("Explicit conversion from data type datetime to %1 is not allowed.").arg(t.toLower())};
        // money becomes an int rounded, a decimal or float cut
        const QString v = x.nk == rt::Money && whole(o.nk) ? QStringLiteral("round(%1, 0)").arg(x.s) : x.s;
        o.s = QStringLiteral("panol_cast(%1, %2, %3, %4)").arg(v).arg(int(o.nk)).arg(o.prec).arg(o.scale);
        return o;
    }
    throw Fail{243, QStringLiteral("Type %1 is not a defined system type.").arg(e.typeText)};
}

Out Gen::ex(const Expr &e, const Scope &sc)
{
    Out o;
    switch (e.k) {
    case Expr::Str:
        o.s = quote(e.text);
        o.ty = Ty::Text;
        o.lit = &e;
        return o;
    case Expr::Num:
        o.s = e.text;
        o.ty = Ty::Number;
        o.number = e.text;
        literalKind(e.text, o);
        return o;
    case Expr::Null:
        o.s = QStringLiteral("NULL");
        o.ty = Ty::Null;
        return o;
    case Expr::Default:
        o.s = QStringLiteral("NULL");
        o.ty = Ty::Null;
        return o;
    case Expr::Col: {
        QStringList q;
        for (const auto &p : e.parts)
            q << ident(p);
        o.s = q.join(QLatin1Char('.'));
        o.bare = true;
        if (const ColumnInfo *c = resolve(e.parts, sc)) {
            o.ty = tyOf(*c);
            o.col = c;
            o.nk = kindOf(c->declType, &o.prec, &o.scale);
        }
        return o;
    }
    case Expr::Star:
        o.s = e.parts.isEmpty() ? QStringLiteral("*") : ident(e.parts.last()) + QLatin1String(".*");
        return o;
    case Expr::Func:
        return func(e, sc);
    case Expr::Unary: {
        Out x = ex(*e.a[0], sc);
        o.s = e.text + x.s;
        if (!x.number.isEmpty() && e.text != QLatin1String("~"))
            o.number = e.text == QLatin1String("-") ? QLatin1Char('-') + x.number : x.number;
        o.ty = x.ty == Ty::Text ? Ty::Number : x.ty;
        o.nk = x.ty == Ty::Text ? rt::Int : x.nk;
        o.prec = x.prec;
        o.scale = x.scale;
        if (x.ty == Ty::Text && e.text != QLatin1String("+"))
            o.s = e.text + toNumber(x, Out());
        return o;
    }
    case Expr::Bin: {
        Out l = ex(*e.a[0], sc), r = ex(*e.a[1], sc);
        // a nested operation is parenthesised, unless it is one call already
        // (the engine's parser has a depth limit a long chain must not reach)
        // An int chain checks every step for overflow while the checks nest
        // less than kChecks deep, then only its steps further out.
        constexpr int kChecks = 8;
        auto wrap = [](const Expr &x, const Out &v) {
            if (v.checks >= kChecks)
                return QLatin1Char('(') + v.raw + QLatin1Char(')');
            return x.k == Expr::Bin && !v.call ? QLatin1Char('(') + v.s + QLatin1Char(')') : v.s;
        };
        QString op = e.text;
        if (op == QLatin1String("+")) {
            const bool concat = (l.ty == Ty::Text && r.ty != Ty::Number && r.ty != Ty::Date)
                || (r.ty == Ty::Text && l.ty != Ty::Number && l.ty != Ty::Date);
            if (concat) {
                o.s = QStringLiteral("(%1 || %2)").arg(l.s, r.s);
                o.ty = Ty::Text;
                return o;
            }
        }
        const bool arith = op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")
            || op == QLatin1String("/") || op == QLatin1String("%");
        // Arithmetic on a text converts it as the server does: a numeric text
        // gives its number, any other text ends the batch (245, or 8114 when
        // the other side is a decimal number).
        if (arith) {
            if (l.ty == Ty::Text && r.ty != Ty::Date) {
                l.s = toNumber(l, r);
                l.nk = r.nk == rt::Unknown || whole(r.nk) ? rt::Int : r.nk;
                l.ty = Ty::Number;
            }
            if (r.ty == Ty::Text && l.ty != Ty::Date) {
                r.s = toNumber(r, l);
                r.nk = l.nk == rt::Unknown || whole(l.nk) ? rt::Int : l.nk;
                r.ty = Ty::Number;
            }
        }
        // A text beside a date in + or - is read as a date, as the server
        // converts it: GETDATE() - '20261215' is a difference of dates.
        if (arith && (op == QLatin1String("+") || op == QLatin1String("-"))) {
            if (l.ty == Ty::Date && r.ty == Ty::Text) {
                r.s = r.lit ? dateText(r.lit->text) : QStringLiteral("panol_fecha(%1)").arg(r.s);
                r.ty = Ty::Date;
            } else if (r.ty == Ty::Date && l.ty == Ty::Text) {
                l.s = l.lit ? dateText(l.lit->text) : QStringLiteral("panol_fecha(%1)").arg(l.s);
                l.ty = Ty::Date;
            }
        }
        const QString ls = wrap(*e.a[0], l), rs = wrap(*e.a[1], r);
        // A date and a number of days; two dates subtracted give the server's
        // difference counted from 1900-01-01.
        const bool lDate = l.ty == Ty::Date, rDate = r.ty == Ty::Date;
        const bool lNum = l.ty == Ty::Number || l.ty == Ty::Null, rNum = r.ty == Ty::Number || r.ty == Ty::Null;
        if ((op == QLatin1String("+") || op == QLatin1String("-")) && ((lDate && rNum) || (rDate && lNum) || (lDate && rDate))) {
            o.ty = Ty::Date;
            o.nk = rt::Date;
            if (lDate && rDate)
                if (op == QLatin1String("-"))
                    o.s = QStringLiteral("panol_datesub(%1, %2)").arg(l.s, r.s);
                else
                    throw Fail{8117, QStringLiteral("Operand data type datetime is invalid for add operator.")};
            else if (lDate)
                o.s = QStringLiteral("panol_adddays(%1, %2(%3))").arg(l.s, op == QLatin1String("-") ? QStringLiteral("-") : QString(), r.s);
            else if (op == QLatin1String("+"))
                o.s = QStringLiteral("panol_adddays(%1, %2)").arg(r.s, l.s);
            else
                throw Fail{8117, QStringLiteral("Operand data type datetime is invalid for subtract operator.")};
            return o;
        }
        if (op == QLatin1String("||")) {
            o.ty = Ty::Text;
        } else if (l.ty == Ty::Date || r.ty == Ty::Date) {
            o.ty = Ty::Date;
        } else if (l.ty == Ty::Unknown && r.ty == Ty::Unknown) {
            o.ty = Ty::Unknown;
        } else {
            o.ty = Ty::Number;
        }
        if (arith && o.ty != Ty::Date) {
            arithmeticKind(l, r, op, o);
            const bool ints = whole(l.nk) && whole(r.nk);
            if (op == QLatin1String("/") || op == QLatin1String("%")) {
                // int / int cuts; a decimal, money or float operand divides; unknown kinds go by what is stored
                const int mode = ints ? 0 : rank(o.nk) >= 3 ? (o.nk == rt::Money && op == QLatin1String("/") ? 3 : 1) : 2;
                o.s = QStringLiteral("panol_%1(%2, %3, %4)")
                          .arg(op == QLatin1String("/") ? QStringLiteral("div") : QStringLiteral("mod"), l.s, r.s)
                          .arg(mode);
                // a decimal quotient is cut at the scale the server gives it
                if (op == QLatin1String("/") && o.nk == rt::Decimal && l.nk != rt::Unknown && r.nk != rt::Unknown)
                    o.s = QStringLiteral("panol_dec(%1, %2, 1)").arg(o.s).arg(o.scale);
                o.call = true;
                return o;
            }
            o.s = ls + QLatin1Char(' ') + op + QLatin1Char(' ') + rs;
            auto depth = [&](const Out &v) { return v.checks >= kChecks ? v.checks - 1 : v.checks; };
            // the server's int holds 32 bits: a result beyond them is an overflow
            if (ints && o.nk == rt::Int) {
                o.raw = o.s;
                o.checks = 1 + std::max(depth(l), depth(r));
                o.s = QStringLiteral("panol_i32(%1)").arg(o.s);
                o.call = true;
            } else if ((o.nk == rt::Decimal || o.nk == rt::Money) && l.nk != rt::Unknown && r.nk != rt::Unknown) {
                // a decimal or money result is exact at its scale (SQLite's
                // double is not: 0.1 + 0.2 - 0.3 would not be 0)
                o.raw = o.s;
                o.checks = 1 + std::max(depth(l), depth(r));
                o.s = QStringLiteral("panol_dec(%1, %2, 0)").arg(o.s).arg(o.nk == rt::Money ? 4 : o.scale);
                o.call = true;
            }
            return o;
        }
        o.s = ls + QLatin1Char(' ') + op + QLatin1Char(' ') + rs;
        return o;
    }
    case Expr::Cmp: {
        Out l = ex(*e.a[0], sc), r = ex(*e.a[1], sc);
        coerce(l, r);
        QString op = e.text;
        if (op == QLatin1String("!<"))
            op = QStringLiteral(">=");
        else if (op == QLatin1String("!>"))
            op = QStringLiteral("<=");
        o.s = l.s + QLatin1Char(' ') + op + QLatin1Char(' ') + r.s;
        o.ty = Ty::Number;
        return o;
    }
    case Expr::Between: {
        Out v = ex(*e.a[0], sc), lo = ex(*e.a[1], sc), hi = ex(*e.a[2], sc);
        Out v2 = v;
        coerce(v, lo);
        coerce(v2, hi);
        o.s = QStringLiteral("%1%2 BETWEEN %3 AND %4").arg(v.s, e.neg ? QStringLiteral(" NOT") : QString(), lo.s, hi.s);
        o.ty = Ty::Number;
        return o;
    }
    case Expr::In: {
        Out v = ex(*e.a[0], sc);
        QString list;
        bool anyText = false;
        if (e.sub) {
            Ty first = Ty::Unknown;
            list = select(*e.sub, &sc, nullptr, &first);
            anyText = first == Ty::Text;
        } else {
            std::vector<Out> items;
            bool anyNumber = false;
            for (size_t i = 1; i < e.a.size(); ++i) {
                items.push_back(ex(*e.a[i], sc));
                anyNumber = anyNumber || items.back().ty == Ty::Number;
            }
            // as in a comparison: a text column against numbers compares as a number
            const bool numeric = v.ty == Ty::Number || (v.ty == Ty::Text && !v.lit && anyNumber);
            if (numeric && v.ty == Ty::Text) {
                Out kind;
                kind.nk = rt::Int;
                for (const Out &item : items)
                    if (item.nk != rt::Unknown && !whole(item.nk))
                        kind.nk = rt::Decimal;
                v.s = toNumber(v, kind);
            }
            for (size_t i = 0; i < items.size(); ++i) {
                Out &item = items[i];
                QString n;
                if (item.lit && v.ty == Ty::Date)
                    item.s = dateText(item.lit->text);
                else if (item.ty == Ty::Text && v.ty == Ty::Number && v.nk != rt::Unknown && v.nk != rt::Date && !isBit(v.col))
                    item.s = toNumber(item, v);
                else if (item.lit && numeric && numericText(item.lit->text, n))
                    item.s = n;
                else if (item.ty == Ty::Text)
                    anyText = true;
                if (i)
                    list += QLatin1String(", ");
                list += item.s;
            }
            if (numeric)
                anyText = false;
        }
        QString left = v.s;
        if (anyText && !v.bare && !v.collated && v.ty != Ty::Number && v.ty != Ty::Date)
            left = QStringLiteral("(%1) COLLATE SUITE").arg(left);
        o.s = QStringLiteral("%1%2 IN (%3)").arg(left, e.neg ? QStringLiteral(" NOT") : QString(), list);
        o.ty = Ty::Number;
        return o;
    }
    case Expr::Like: {
        Out v = ex(*e.a[0], sc), p = ex(*e.a[1], sc);
        o.s = QStringLiteral("%1%2 LIKE %3").arg(v.s, e.neg ? QStringLiteral(" NOT") : QString(), p.s);
        if (e.a.size() > 2)
            o.s += QLatin1String(" ESCAPE ") + exs(*e.a[2], sc);
        o.ty = Ty::Number;
        return o;
    }
    case Expr::IsNull:
        o.s = exs(*e.a[0], sc) + (e.neg ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
        o.ty = Ty::Number;
        return o;
    case Expr::Exists:
        o.s = QStringLiteral("EXISTS (%1)").arg(select(*e.sub, &sc, nullptr, nullptr));
        o.ty = Ty::Number;
        return o;
    case Expr::Sub: {
        Ty first = Ty::Unknown;
        o.s = QStringLiteral("(%1)").arg(select(*e.sub, &sc, nullptr, &first));
        o.ty = first;
        o.nk = firstItem_.nk;
        o.prec = firstItem_.prec;
        o.scale = firstItem_.scale;
        return o;
    }
    case Expr::Case: {
        QString s = QStringLiteral("CASE");
        size_t i = 0;
        Out operand;
        if (e.hasOperand) {
            operand = ex(*e.a[0], sc);
            s += QLatin1Char(' ') + operand.s;
            i = 1;
        }
        const size_t whenEnd = e.a.size() - (e.hasElse ? 1 : 0);
        std::vector<QString> whens;
        std::vector<Out> results;
        for (; i + 1 < whenEnd; i += 2) {  // WHEN w THEN t pairs
            Out w = ex(*e.a[i], sc);
            if (e.hasOperand) {
                Out op2 = operand;
                coerce(op2, w);
            }
            whens.push_back(w.s);
            results.push_back(ex(*e.a[i + 1], sc));
        }
        if (e.hasElse)
            results.push_back(ex(*e.a.back(), sc));
        const Out *number = nullptr;
        for (const Out &r : results) {
            if (o.ty == Ty::Unknown || o.ty == Ty::Null)
                o.ty = r.ty;
            if (rank(r.nk) > rank(o.nk) || (o.nk == rt::Unknown && r.nk != rt::Unknown)) {
                o.nk = r.nk;
                o.prec = r.prec;
                o.scale = r.scale;
            }
            if (r.ty == Ty::Number && r.nk != rt::Unknown && r.nk != rt::Date && (!number || rank(r.nk) > rank(number->nk)))
                number = &r;
        }
        // The result takes the type of highest precedence: beside a number, a
        // text result is that number when it is taken (245 when it is none).
        if (number) {
            o.ty = Ty::Number;
            const Out target = *number;
            for (Out &r : results)
                if (r.ty == Ty::Text)
                    r.s = toNumber(r, target);
        }
        for (size_t k = 0; k < whens.size(); ++k)
            s += QLatin1String(" WHEN ") + whens[k] + QLatin1String(" THEN ") + results[k].s;
        if (e.hasElse)
            s += QLatin1String(" ELSE ") + results.back().s;
        o.s = s + QLatin1String(" END");
        return o;
    }
    case Expr::Paren: {
        Out x = ex(*e.a[0], sc);
        o = x;
        o.s = QLatin1Char('(') + x.s + QLatin1Char(')');
        return o;
    }
    case Expr::Collate: {
        Out x = ex(*e.a[0], sc);
        o = x;
        o.lit = nullptr;
        o.bare = false;
        o.collated = true;
        o.s = x.s + QLatin1String(" COLLATE ") + collationFor(e.text);
        return o;
    }
    case Expr::Var: {
        const QString v = e.text.toUpper();
        if (v == QLatin1String("@@IDENTITY")) {
            o.s = QStringLiteral("last_insert_rowid()");
            o.ty = Ty::Number;
            return o;
        }
        if (v == QLatin1String("@@ROWCOUNT")) {
            o.s = QStringLiteral("changes()");
            o.ty = Ty::Number;
            return o;
        }
        if (v.startsWith(QLatin1String("@@")))
            throw Fail{102, NearText(toks_[size_t(e.tok)])};
        throw Fail{137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(e.text)};
    }
    case Expr::Cast:
        return convert(e, sc, true);
    case Expr::Convert:
        return convert(e, sc, false);
    case Expr::Not: {
        const Expr &inner = *e.a[0];
        o.s = QLatin1String("NOT ") + (inner.k == Expr::And || inner.k == Expr::Or ? QLatin1Char('(') + exs(inner, sc) + QLatin1Char(')') : exs(inner, sc));
        o.ty = Ty::Number;
        return o;
    }
    case Expr::And:
    case Expr::Or: {
        auto side = [&](const Expr &x) {
            const QString s = exs(x, sc);
            return (x.k == Expr::And || x.k == Expr::Or) && x.k != e.k ? QLatin1Char('(') + s + QLatin1Char(')') : s;
        };
        o.s = side(*e.a[0]) + (e.k == Expr::And ? QLatin1String(" AND ") : QLatin1String(" OR ")) + side(*e.a[1]);
        o.ty = Ty::Number;
        return o;
    }
    }
    return o;
}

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
    collect_ = nullptr;
    convertTo_ = nullptr;
    std::vector<Out> plan;
    if (!s.unions.empty() && !convertTo) {
        plan = unionTypes(s, parent, target);
        convertTo = &plan;
    }
    Scope sc;
    sc.parent = parent;
    for (const auto &f : s.from)
        registerSource(*f, sc, parent);
    QString q = QStringLiteral("SELECT ");
    if (s.distinct)
        q += QLatin1String("DISTINCT ");
    Out first;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem &it = s.items[i];
        if (i)
            q += QLatin1String(", ");
        Out v = ex(*it.e, sc);
        if (convertTo && i < convertTo->size() && (*convertTo)[i].nk != rt::Unknown && v.ty == Ty::Text) {
            v.s = toNumber(v, (*convertTo)[i]);
            v.ty = Ty::Number;
            v.nk = (*convertTo)[i].nk;
            v.lit = nullptr;
        }
        if (collect)
            collect->push_back(v);
        if (target && i < target->size())
            toColumn(v, (*target)[i]);
        q += v.s;
        if (!it.alias.isEmpty())
            q += QLatin1String(" AS ") + ident(it.alias);
        else if (it.e->k != Expr::Col && it.e->k != Expr::Star && v.s.contains(QLatin1String("panol_")))
            q += QLatin1String(" AS \"\"");  // the server names an expression nothing, never by the engine's own calls
        if (i == 0 && firstTy)
            *firstTy = v.ty;
        if (i == 0) {
            first.nk = v.nk;
            first.prec = v.prec;
            first.scale = v.scale;
        }
        if (outCols) {
            if (it.e->k == Expr::Star) {
                for (const auto &src : sc.srcs) {
                    if (!it.e->parts.isEmpty() && src.alias.compare(it.e->parts.last(), Qt::CaseInsensitive) != 0)
                        continue;
                    if (src.cols)
                        outCols->insert(outCols->end(), src.cols->begin(), src.cols->end());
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
                    // a computed number keeps its type outside a derived table
                    if (c.isNumber)
                        c.declType = declOf(v);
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

// The number each column of a UNION converts its text members to: the
// number of highest precedence among the members, when some member gives a
// text there ("SELECT 1 UNION SELECT 'a'" is the server's error 245).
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
        bool text = false;
        for (const auto &items : members) {
            if (i >= items.size() || items.size() != plan.size())
                return {};  // a * or a member of another width: nothing to plan
            const Out &v = items[i];
            if (v.ty == Ty::Text)
                text = true;
            else if (v.ty == Ty::Number && v.nk != rt::Unknown && v.nk != rt::Date && rank(v.nk) > rank(plan[i].nk))
                plan[i] = v;
        }
        if (!text)
            plan[i] = Out();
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
        // the server leaves the identity column out of an implicit column list
        for (const auto &c : *cols) {
            if (c.identity)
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

QString Gen::generic(int first, int last) const
{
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
        // an owner before a name: dbo.T
        if (k.type == Tok::Word && k.is("dbo") && i + 1 < last && toks_[size_t(i + 1)].type == Tok::Dot) {
            ++i;
            continue;
        }
        QString piece;
        switch (k.type) {
        case Tok::Name: piece = ident(k.text); break;
        case Tok::Str:
        case Tok::NStr: piece = quote(k.text); break;
        default: piece = k.text; break;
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

void Gen::put(const Stmt &s, Statement base, std::vector<Statement> &out)
{
    switch (s.k) {
    case Stmt::Begin: base.kind = Kind::Begin; out.push_back(base); return;
    case Stmt::Commit: base.kind = Kind::Commit; out.push_back(base); return;
    case Stmt::Rollback: base.kind = Kind::Rollback; out.push_back(base); return;
    case Stmt::TranCount: base.kind = Kind::TranCount; out.push_back(base); return;
    case Stmt::Noop: base.kind = Kind::Noop; out.push_back(base); return;
    case Stmt::Query: {
        base.kind = Kind::Query;
        base.sqlite = select(*s.select, nullptr, nullptr, nullptr);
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
        base.sqlite = update(s, QString(), base.table);
        out.push_back(base);
        return;
    case Stmt::Delete:
        base.kind = Kind::Modify;
        base.sqlite = del(s, QString(), base.table);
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
            base.sqlite = update(b, cond, base.table);
        else
            base.sqlite = del(b, cond, base.table);
        out.push_back(base);
        return;
    }
    case Stmt::AlterAdd: {
        base.kind = Kind::Modify;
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
            if (c.hasDefault) {
                Scope none;
                Out v = ex(*c.def, none);
                if (isDateType(c.typeName) && c.def->k == Expr::Paren && c.def->a[0]->k == Expr::Str)
                    v.s = QLatin1Char('(') + dateText(c.def->a[0]->text) + QLatin1Char(')');
                else if (isDateType(c.typeName) && v.lit)
                    v.s = dateText(v.lit->text);
                if (c.def->k != Expr::Paren && c.def->k != Expr::Str && c.def->k != Expr::Num && c.def->k != Expr::Null)
                    v.s = QLatin1Char('(') + v.s + QLatin1Char(')');
                q += QLatin1String(" DEFAULT ") + v.s;
            }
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
    case Stmt::Generic:
        base.kind = Kind::Modify;
        base.sqlite = generic(s.first, s.last);
        if (s.select)
            base.sqlite += QLatin1Char(' ') + select(*s.select, nullptr, nullptr, nullptr);
        out.push_back(base);
        return;
    }
}

} // namespace

namespace {

// Translates the pieces of `text`, whose offset in its batch is `base`.
void TranslatePieces(const QString &text, qsizetype base, const std::vector<Token> &toks, const std::vector<Piece> &pieces,
                     const Catalog &catalog, Batch &b)
{
    try {
        Gen gen(catalog, toks);
        for (const Piece &p : pieces) {
            Statement st;
            const int offset = toks[size_t(p.first)].pos;
            const Token &lastTok = toks[size_t(p.last - 1)];
            st.original = text.mid(offset, lastTok.pos + lastTok.len - offset);
            st.offset = int(base + offset);
            auto tree = ParseStatement(toks, p.first, p.last);
            gen.put(*tree, std::move(st), b.statements);
        }
    } catch (const Fail &f) {
        b.statements.clear();
        b.error = ParseError{f.native, f.description};
    } catch (const std::exception &e) {
        b.statements.clear();
        b.error = ParseError{102, QString::fromUtf8(e.what())};
    }
}

} // namespace

Batch Translate(const QString &batch, const Catalog &catalog)
{
    Batch b;
    LexError le;
    const std::vector<Token> toks = Tokenize(batch, le);
    if (le.native) {
        b.error = ParseError{le.native, le.description};
        return b;
    }
    TranslatePieces(batch, 0, toks, Split(toks), catalog, b);
    return b;
}

namespace {

// The text of batch[from, end) for a part that starts at `from` and reads
// about `window` characters: it ends at a line break, where statements of
// the program's batches end. Its tokens and statements are filled; the
// last statement of a part that is not the batch's end may go on beyond
// it, so it is left for the next part. False on a lexical error of the
// batch's last part (`le` filled). Without `texts` only the words the
// split reads (those outside parentheses, and the first token within an
// outer one) carry their text.
bool ReadPart(const QString &batch, qsizetype from, qsizetype window, QString &text, std::vector<Token> &toks,
              std::vector<Piece> &pieces, qsizetype *next, LexError &le, bool texts = true)
{
    const qsizetype n = batch.size();
    for (;;) {
        const bool whole = from + window >= n;
        qsizetype end = n;
        if (!whole) {
            end = from + window;
            // Looked for within the part only: a batch without a LF would
            // be searched back to its start for every part.
            const QStringView part = QStringView(batch).mid(from, end - from + 1);
            const qsizetype br = std::max(part.lastIndexOf(QLatin1Char('\r')), part.lastIndexOf(QLatin1Char('\n')));
            if (br > 0)
                end = from + br;
        }
        text = batch.mid(from, end - from);
        le = LexError();
        toks = Tokenize(text, le, texts);
        if (!texts) {
            int depth = 0;
            for (size_t i = 0; i < toks.size(); ++i) {
                Token &k = toks[i];
                if (k.type == Tok::Word && depth == 0)
                    k.text = text.mid(k.pos, k.len);
                if (k.type == Tok::LPar) {
                    if (depth == 0 && i + 1 < toks.size() && toks[i + 1].type == Tok::Word)
                        toks[i + 1].text = text.mid(toks[i + 1].pos, toks[i + 1].len);
                    ++depth;
                } else if (k.type == Tok::RPar && depth > 0) {
                    --depth;
                }
            }
        }
        if (le.native) {
            if (!whole) {  // perhaps a literal or comment the cut opened: read more
                window *= 2;
                continue;
            }
            *next = n;
            return false;
        }
        pieces = Split(toks);
        if (!whole) {
            if (pieces.size() < 2) {
                window *= 2;
                continue;
            }
            *next = from + toks[size_t(pieces.back().first)].pos;
            pieces.pop_back();
        } else {
            *next = n;
        }
        return true;
    }
}

} // namespace

bool SplitPart(const QString &batch, qsizetype from, std::vector<Span> &out, qsizetype *next, qsizetype window)
{
    QString text;
    std::vector<Token> toks;
    std::vector<Piece> pieces;
    LexError le;
    if (!ReadPart(batch, from, window, text, toks, pieces, next, le, false))
        return false;
    for (const Piece &p : pieces) {
        const Token &first = toks[size_t(p.first)];
        const Token &last = toks[size_t(p.last - 1)];
        out.push_back({from + first.pos, qsizetype(last.pos + last.len - first.pos)});
    }
    return true;
}

Batch TranslatePart(const QString &batch, qsizetype from, const Catalog &catalog, qsizetype *next, qsizetype window)
{
    QString text;
    std::vector<Token> toks;
    std::vector<Piece> pieces;
    LexError le;
    Batch b;
    if (!ReadPart(batch, from, window, text, toks, pieces, next, le)) {
        b.error = ParseError{le.native, le.description};
        return b;
    }
    TranslatePieces(text, from, toks, pieces, catalog, b);
    return b;
}

namespace {

// panol_num(x, target): x as a number for arithmetic. NULL and numbers pass;
// a numeric text ('0012', ' 1.5 ', '' as 0 but for a decimal) gives its
// number; any other text raises the server's conversion error, which ends
// the batch.
void NumFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, v);
        return;
    default:
        break;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    QString n;
    // an int operand takes only a whole number's text ('1.5' + 1 is an error)
    const int target = sqlite3_value_int(argv[1]);  // 0 int, 1 money or float, 2 decimal
    if (!numericText(text, n) || (!target && n.contains(QLatin1Char('.'))) || (target == 2 && text.trimmed().isEmpty())) {
        const QByteArray msg = sqlite3_value_int(argv[1])
            ? QByteArrayLiteral("8114|Error converting data type varchar to numeric.")
            : QStringLiteral("245|Conversion failed when converting the varchar value '%1' to data type int.").arg(text).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        return;
    }
    bool ok = false;
    const qlonglong whole = n.contains(QLatin1Char('.')) ? 0 : n.toLongLong(&ok);
    if (ok)
        sqlite3_result_int64(ctx, whole);
    else
        sqlite3_result_double(ctx, n.toDouble());
}

} // namespace

void RegisterFunctions(sqlite3 *db)
{
    sqlite3_create_function(db, "panol_num", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NumFunc, nullptr, nullptr);
    runtime::RegisterNumbers(db);
    runtime::RegisterDates(db);
}

} // namespace tsql
