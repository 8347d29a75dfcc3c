// The generator's expressions: columns, literals, operators, functions and
// conversions, typed as the server types them.
#include "ado/tsql/TsqlGen.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace tsql::gen {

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

QString collationFor(const QString &name)
{
    // the engine's collations ignore case: one that tells case apart, or
    // compares the bytes, would answer otherwise than the server; and only
    // Latin1_General_CI_AI ignores accents as the engine does (under
    // Modern_Spanish_CI_AI an Ñ is a letter of its own, not an N)
    const bool ai = name.contains(QLatin1String("_AI"), Qt::CaseInsensitive);
    if (name.contains(QLatin1String("_CS"), Qt::CaseInsensitive) || name.contains(QLatin1String("_BIN"), Qt::CaseInsensitive)
        || (ai && name.compare(QLatin1String("Latin1_General_CI_AI"), Qt::CaseInsensitive) != 0))
        throw Fail{448, QStringLiteral("Invalid collation '%1'.").arg(name)};
    return ai ? QStringLiteral("Latin1_General_CI_AI") : QStringLiteral("SUITE");
}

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

QString Gen::dateText(const QString &v, bool yearMonthDay, QStringView order, bool minute) const
{
    long native = 241;
    auto d = DateLiteral(v, &native, yearMonthDay, order.isEmpty() ? QStringView(set_.dateFormat) : order);
    if (d && minute && !(d = SmallDateTime(*d)))
        throw Fail{242, QStringLiteral("The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.")};
    if (!d) {
        if (native == 242)
            throw Fail{242, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.")};
        throw Fail{241, QStringLiteral("Conversion failed when converting date and/or time from character string.")};
    }
    return quote(*d);
}

// A text where a datetime is wanted (data type precedence) converts as the
// server converts it, wherever it comes from: a literal when translated, a
// column's, a derived table's or a subquery's when read, in the session's
// DATEFORMAT; one that is no date ends the batch (241). A text whose type
// the engine only guessed (a view's computed column, which may hold a
// stored date) is read as the engine's stored dates are.
// A text beside a smalldatetime becomes a smalldatetime: to the minute.
QString Gen::textAsDate(const Out &t, bool taken, bool minute) const
{
    if (t.lit && (!taken || DateLiteral(t.lit->text, nullptr, false, set_.dateFormat)))
        return dateText(t.lit->text, false, {}, minute);
    const QString date = t.guessed ? QStringLiteral("panol_fecha(%1)").arg(t.s)
                                   : QStringLiteral("panol_fechaen(%1, %2, 0)").arg(t.s, quote(set_.dateFormat));
    return minute ? QStringLiteral("panol_minuto(%1)").arg(date) : date;
}

void Gen::toDate(Out &t, bool taken, bool minute) const
{
    t.s = textAsDate(t, taken, minute);
    t.ty = Ty::Date;
    t.nk = rt::Date;
    t.lit = nullptr;
    t.bare = t.collated = t.ai = t.guessed = false;
    t.col = nullptr;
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

namespace {

// Two explicit collations that differ leave the server no collation to
// compare in (468).
void SameCollation(const Out &x, const Out &y, const char *operation)
{
    if (x.collated && y.collated && x.ai != y.ai)
        throw Fail{468, QStringLiteral("Cannot resolve the collation conflict between \"%1\" and \"%2\" in the %3 operation.")
                            .arg(x.ai ? QStringLiteral("Latin1_General_CI_AI") : QStringLiteral("SQL_Latin1_General_CP1_CI_AS"),
                                 y.ai ? QStringLiteral("Latin1_General_CI_AI") : QStringLiteral("SQL_Latin1_General_CP1_CI_AS"),
                                 QLatin1String(operation))};
}

// A smalldatetime: a text beside it becomes a smalldatetime.
bool SmallDate(const Out &v)
{
    return v.ty == Ty::Date && v.minute;
}

} // namespace

// A binary constant beside a number is that number (an int; a bigint's 8
// bytes beside a bigint); beside a text, the text of its bytes (binary is
// below both in the server's precedence).
static void binaryMeets(Out &x, const Out &other)
{
    if (x.binary.isEmpty()) {
        // a binary column (a derived table's constant among them) beside a
        // number: the number its last bytes make, as the server converts it
        const QString type = x.col ? x.col->declType.trimmed().toLower() : QString();
        if (x.ty == Ty::Unknown && (type.startsWith(QLatin1String("varbinary")) || type.startsWith(QLatin1String("binary")))
            && other.ty == Ty::Number && other.binary.isEmpty()) {
            const rt::Kind k = other.nk == rt::BigInt ? rt::BigInt : rt::Int;
            x.s = QStringLiteral("panol_binnum(%1, %2)").arg(x.s).arg(k == rt::BigInt ? 8 : 4);
            x.ty = Ty::Number;
            x.nk = k;
            x.prec = k == rt::BigInt ? 19 : 10;
            x.bare = false;
            x.call = true;
        }
        return;
    }
    if (other.ty == Ty::Number && other.binary.isEmpty()) {
        const rt::Kind k = other.nk == rt::BigInt ? rt::BigInt : rt::Int;
        x.s = binaryNumber(x, k);
        x.ty = Ty::Number;
        x.nk = k;
        x.prec = k == rt::BigInt ? 19 : 10;
        x.binary.clear();
    } else if (other.ty == Ty::Text) {
        x.s = quote(binaryText(x));
        x.ty = Ty::Text;
        x.binary.clear();
    }
}

// Makes the two sides of a comparison compare as the server compares them.
void Gen::coerce(Out &x, Out &y)
{
    SameCollation(x, y, "comparison");
    for (int pass = 0; pass < 2; ++pass) {
        Out &p = pass ? y : x;  // the typed side
        Out &q = pass ? x : y;  // a text literal
        if (!q.lit)
            continue;
        if (p.ty == Ty::Date) {
            q.s = dateText(q.lit->text, false, {}, SmallDate(p));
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
    // A datetime beside a text that is no literal: the text becomes a
    // datetime; beside a number, the number is its days from 1900-01-01.
    for (int pass = 0; pass < 2; ++pass) {
        Out &p = pass ? y : x;
        Out &q = pass ? x : y;
        if (p.ty != Ty::Date)
            continue;
        if (q.ty == Ty::Text) {
            toDate(q, false, SmallDate(p));
            return;
        }
        if (q.ty == Ty::Number && q.nk != rt::Unknown && q.nk != rt::Date && !isBit(q.col)) {
            q.s = dateOfNumber(q);
            q.ty = Ty::Date;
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
    if (!v.binary.isEmpty()) {
        Out column;
        column.ty = c->isText ? Ty::Text : c->isNumber ? Ty::Number : Ty::Unknown;
        column.nk = kindOf(c->declType);
        binaryMeets(v, column);
    }
    QString bit;
    if (isBit(c) && bitValue(v, bit)) {
        v.s = bit;
        v.ty = Ty::Number;
    } else if (c->isDate && (v.lit || v.ty == Ty::Text)) {
        // a text from a column or a computation is read as its literal
        // would be: in the session's DATEFORMAT, not as a stored date
        v.s = textAsDate(v);
        v.ty = Ty::Date;
    } else if (!v.number.isEmpty() && c->isText) {
        v.s = quote(v.number);
        v.ty = Ty::Text;
    } else if (c->isText && v.ty == Ty::Number && rank(v.nk) >= 3) {
        // a computed decimal, money or float stored into a text column is
        // the server's text of it: $12.5 is '12.50', a decimal(4,1) 3.0
        v.s = QStringLiteral("panol_text(%1, %2, %3, -1, 0, 0)").arg(v.s).arg(int(v.nk)).arg(v.scale);
        v.ty = Ty::Text;
    } else if (c->isNumber && (!v.number.isEmpty() || v.lit || (v.ty == Ty::Number && !whole(v.nk) && v.nk != rt::Money))
               && kindOf(c->declType) == rt::Money) {
        // money keeps four decimals: 1.23456 is stored 1.2346 (a literal too,
        // whose value a shared translation binds at run time)
        v.s = QStringLiteral("panol_cast(%1, %2, %3, 4)").arg(v.s).arg(int(rt::Money)).arg(storedPrecision(c->declType));
        v.ty = Ty::Number;
        v.nk = rt::Money;
    } else if (c->isNumber && v.ty == Ty::Number && v.nk != rt::Unknown) {
        // A value takes the column's type as the server stores it: cut to an
        // int (2.7 is 2), rounded to a decimal's scale or money's four
        // places, an overflow of a decimal's digits or an int's 8115 (a
        // float's 232), of a smallint's or tinyint's range 220. A literal is
        // checked whatever its value, as a shared translation binds another
        // one at run time.
        int p = 0, scale = 0;
        const rt::Kind k = kindOf(c->declType, &p, &scale);
        const int range = storedPrecision(c->declType);
        const bool literal = !v.number.isEmpty();
        const bool wholeLiteral = literal && !v.number.contains(QLatin1Char('.')) && !v.number.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        const bool cut = (k == rt::Int || k == rt::BigInt) && (literal ? !wholeLiteral : rank(v.nk) >= 3);
        const bool round = (k == rt::Decimal || k == rt::Money)
            && (literal || v.nk == rt::Float || ((v.nk == rt::Decimal || v.nk == rt::Money) && v.scale > scale));
        // a value of more whole digits than the column's may not fit it
        const bool wider = k == rt::Decimal && (v.prec <= 0 || v.prec - v.scale > p - scale);
        const bool narrow = k == rt::Int && range != p;
        if (cut || round || wider || narrow)
            v.s = castText(v, k, range, scale);
        else if (k == rt::Int && (literal || v.nk == rt::BigInt))
            v.s = QStringLiteral("panol_i32(%1)").arg(v.s);  // 32 bits: 2147483648 or a bigint's 4294967297 is 8115
        else if (k == rt::BigInt && literal)
            v.s = castText(v, k, range, scale);  // a literal beyond 64 bits is a numeric one: 8115
    } else if (c->isNumber && v.ty == Ty::Text && kindOf(c->declType) == rt::Decimal) {
        // A text becomes the column's decimal as CAST makes it: rounded to
        // its scale, and one that is no number, the empty text among them,
        // 8114 (an int or money takes the empty text as 0, a decimal not).
        int p = 0, scale = 0;
        kindOf(c->declType, &p, &scale);
        v.s = castText(v, rt::Decimal, storedPrecision(c->declType), scale);
        v.ty = Ty::Number;
        v.nk = rt::Decimal;
        v.prec = p;
        v.scale = scale;
        v.lit = nullptr;
    } else if (c->isNumber && v.ty == Ty::Text && (kindOf(c->declType) == rt::Int || kindOf(c->declType) == rt::BigInt)) {
        // A text becomes the column's whole number as CAST makes it: one that
        // is no whole number is 245, one beyond the type's range 248 (244 a
        // smallint's or tinyint's, 8114 a bigint's), never the text or a
        // fraction the column's affinity would keep.
        const rt::Kind k = kindOf(c->declType);
        v.s = castText(v, k, storedPrecision(c->declType), 0);
        v.ty = Ty::Number;
        v.nk = k;
        v.lit = nullptr;
    }
}

QString castText(const Out &v, rt::Kind k, int precision, int scale)
{
    // a constant's kind is its value's, which a shared translation binds at run time
    const int from = v.nk == rt::Float ? rt::Float
        : !v.number.isEmpty()           ? rt::Constant
        : v.nk == rt::Decimal || v.nk == rt::Money ? v.nk
                                        : rt::Unknown;
    if (from != rt::Unknown && whole(k))
        return QStringLiteral("panol_cast(%1, %2, %3, %4, %5)").arg(v.s).arg(int(k)).arg(precision).arg(scale).arg(from);
    return QStringLiteral("panol_cast(%1, %2, %3, %4)").arg(v.s).arg(int(k)).arg(precision).arg(scale);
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

namespace {

// The bytes the server stores a value of a declared type in: > 0 a fixed
// size, 0 a varchar's text (a byte a character of its code page), -1 an
// nvarchar's (two bytes a UTF-16 unit), -2 a type not known here.
int BytesOfType(const QString &declared)
{
    QString t = declared.trimmed().toLower();
    t.remove(QLatin1Char(' '));
    int precision = -1;
    if (const qsizetype open = t.indexOf(QLatin1Char('(')); open >= 0) {
        bool ok = false;
        precision = t.mid(open + 1).section(QLatin1Char(','), 0, 0).section(QLatin1Char(')'), 0, 0).toInt(&ok);
        if (!ok)
            precision = -1;
        t.truncate(open);
    }
    if (t == QLatin1String("nvarchar") || t == QLatin1String("nchar") || t == QLatin1String("ntext") || t == QLatin1String("sysname"))
        return -1;
    if (t == QLatin1String("varchar") || t == QLatin1String("char") || t == QLatin1String("text"))
        return 0;
    static const QHash<QString, int> fixed = {
        {QStringLiteral("int"), 4},      {QStringLiteral("integer"), 4},       {QStringLiteral("smallint"), 2},
        {QStringLiteral("tinyint"), 1},  {QStringLiteral("bigint"), 8},        {QStringLiteral("bit"), 1},
        {QStringLiteral("money"), 8},    {QStringLiteral("smallmoney"), 4},    {QStringLiteral("real"), 4},
        {QStringLiteral("datetime"), 8}, {QStringLiteral("smalldatetime"), 4}, {QStringLiteral("date"), 3},
        {QStringLiteral("uniqueidentifier"), 16},
    };
    if (auto it = fixed.constFind(t); it != fixed.constEnd())
        return *it;
    if (t == QLatin1String("float"))  // float(1..24) is a real
        return precision > 0 && precision <= 24 ? 4 : 8;
    if (t == QLatin1String("decimal") || t == QLatin1String("numeric") || t == QLatin1String("dec")) {
        const int p = precision > 0 ? precision : 18;
        return p <= 9 ? 5 : p <= 19 ? 9 : p <= 28 ? 13 : 17;
    }
    return -2;
}

} // namespace

// What DATALENGTH counts for a value (as BytesOfType): the size of its type
// on the server, or the bytes of its text. A value whose type the engine
// cannot tell is refused rather than counted some other way.
int Gen::storedBytes(const Expr &e, const Out &v, const Scope &sc)
{
    int bytes = -2;
    if (v.ty == Ty::Null)
        bytes = 0;
    else if (!v.binary.isEmpty())  // a binary constant: its bytes
        bytes = int(v.binary.size() - 2) / 2;
    else if (v.col)
        bytes = BytesOfType(v.col->declType);
    else if (e.k == Expr::Paren || e.k == Expr::Collate)
        return storedBytes(*e.a[0], ex(*e.a[0], sc), sc);
    else if (e.k == Expr::Cast || e.k == Expr::Convert)
        bytes = BytesOfType(e.typeText.isEmpty() ? e.typeName : e.typeText);
    else if (e.k == Expr::Str)
        bytes = toks_[size_t(e.tok)].type == Tok::NStr ? -1 : 0;
    else if (e.k == Expr::Var)  // @@IDENTITY is a numeric(38,0); the counts are ints
        bytes = e.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0 ? 17 : 4;
    else if (v.ty == Ty::Text)
        bytes = wideText(e, sc) ? -1 : 0;
    else if (v.ty == Ty::Date || v.nk == rt::Date)
        bytes = 8;  // datetime, what GETDATE() and DATEADD over a datetime give
    else if (v.nk == rt::Int)
        bytes = 4;
    else if (v.nk == rt::BigInt || v.nk == rt::Money || v.nk == rt::Float)
        bytes = 8;
    else if (v.nk == rt::Bit)
        bytes = 1;
    else if (v.nk == rt::Decimal && e.k == Expr::Num)
        bytes = BytesOfType(QStringLiteral("decimal(%1)").arg(v.prec));
    if (bytes == -2)
        throw Fail{195, QStringLiteral("'datalength' of this value is not a recognized built-in function name.")};
    return bytes;
}

// Whether a text is an nvarchar: some part of it is (the server widens the
// whole), unless a CAST or CONVERT names its type.
bool Gen::wideText(const Expr &e, const Scope &sc)
{
    switch (e.k) {
    case Expr::Str:
        return toks_[size_t(e.tok)].type == Tok::NStr;
    case Expr::Col: {
        const Out v = ex(e, sc);
        return v.col && BytesOfType(v.col->declType) == -1;
    }
    case Expr::Cast:
    case Expr::Convert:
        return BytesOfType(e.typeText.isEmpty() ? e.typeName : e.typeText) == -1;
    case Expr::Sub:
        throw Fail{195, QStringLiteral("'datalength' of this value is not a recognized built-in function name.")};
    case Expr::Cmp: case Expr::Between: case Expr::In: case Expr::Like: case Expr::IsNull: case Expr::Exists:
    case Expr::Not: case Expr::And: case Expr::Or: case Expr::Num: case Expr::Null: case Expr::Var:
        return false;
    case Expr::Case: {
        // the results, not what the WHENs compare
        const size_t from = e.hasOperand ? 1 : 0;
        const size_t whenEnd = e.a.size() - (e.hasElse ? 1 : 0);
        for (size_t i = from + 1; i < whenEnd; i += 2)
            if (wideText(*e.a[i], sc))
                return true;
        return e.hasElse && wideText(*e.a.back(), sc);
    }
    case Expr::Func: {
        if (e.text == QLatin1String("nchar"))
            return true;
        // a text function's result is the type of the text it works on
        static const QSet<QString> first = {QStringLiteral("substring"), QStringLiteral("left"),  QStringLiteral("right"),
                                            QStringLiteral("ltrim"),     QStringLiteral("rtrim"), QStringLiteral("upper"),
                                            QStringLiteral("lower"),     QStringLiteral("replicate"), QStringLiteral("isnull"),
                                            QStringLiteral("reverse"), QStringLiteral("trim")};
        if (first.contains(e.text) && !e.a.empty())
            return wideText(*e.a[0], sc);
        for (const auto &x : e.a)
            if (x && wideText(*x, sc))
                return true;
        return false;
    }
    default:
        for (const auto &x : e.a)
            if (x && wideText(*x, sc))
                return true;
        return false;
    }
}

namespace {

// Functions the embedded engine knows (its own, its extensions' and those the
// provider registers) that are no built-in of the server.
bool EngineOnly(const QString &f)
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *n :
             {"acosh", "asinh", "atanh", "atan2", "bm25", "ceil", "changes", "cosh", "date", "datetime", "fts3_tokenizer",
              "fts5", "fts5_source_id", "glob", "group_concat", "hex", "highlight", "ifnull", "instr", "julianday",
              "last_insert_rowid", "length", "like", "likelihood", "likely", "ln", "load_extension", "log2", "match",
              "matchinfo", "mod", "nth_value", "octet_length", "offsets", "optimize", "pow", "printf", "quote", "random",
              "randomblob", "regexp", "rtreecheck", "rtreedepth", "rtreenode", "sinh", "snippet", "strftime", "substr",
              "subtype", "tanh", "time", "timediff", "total", "total_changes", "trunc", "typeof", "unhex", "unixepoch",
              "unlikely", "zeroblob", "fn_solo_fecha"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names.contains(f) || f.startsWith(QLatin1String("json")) || f.startsWith(QLatin1String("sqlite_"))
        || f.startsWith(QLatin1String("panol_"));
}

} // namespace

namespace {

// The server's text of an int or decimal constant as written: its leading
// zeros go, a point without digits before it gets one, a point without
// digits after it goes. Empty for a float constant (1e3).
QString WrittenNumberText(const QString &n)
{
    if (n.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QString();
    const qsizetype dot = n.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? n : n.left(dot);
    const QString fraction = dot < 0 || dot + 1 == n.size() ? QString() : n.mid(dot);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    return (whole.isEmpty() ? QStringLiteral("0") : whole) + fraction;
}

} // namespace

// A function the server does not know is refused as the server refuses it,
// though the engine would run one of its own by that name: unqualified, it
// is no built-in (195); with an owner (dbo.f), no function of the database
// but those the engine provides (4121).
void Gen::refuseEngineOnly(const Expr &e) const
{
    const QString &f = e.text;
    if (!e.parts.isEmpty()) {
        if (f == QLatin1String("fn_solo_fecha"))
            return;
        throw Fail{4121, QStringLiteral("Cannot find either column \"%1\" or the user-defined function or aggregate \"%2\", or the name is ambiguous.")
                             .arg(e.parts.at(e.parts.size() - 2), e.parts.join(QLatin1Char('.')))};
    }
    if (EngineOnly(f))
        throw Fail{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f)};
    // the engine's char() joins any number of codes, trim() takes the letters to cut second
    if ((f == QLatin1String("char") || f == QLatin1String("trim")) && e.a.size() != 1)
        throw Fail{174, QStringLiteral("The %1 function requires 1 argument(s).").arg(f)};
}

Out Gen::func(const Expr &e, const Scope &sc)
{
    Out o;
    const QString &f = e.text;
    // Functions over a date part the engine lacks: their part would reach
    // the engine as a column's name (DATEDIFF_BIG(ms, ...) an unknown 'ms').
    if (f == QLatin1String("datediff_big") || f == QLatin1String("datetrunc") || f == QLatin1String("date_bucket"))
        throw Fail{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f)};
    if (set_.serverFunctionsOnly)
        refuseEngineOnly(e);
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
                                          QStringLiteral("stuff"), QStringLiteral("replicate"), QStringLiteral("trim")};
    // CHARINDEX looks for one text in another: both its first arguments
    const size_t texts = textual.contains(f) ? 1 : f == QLatin1String("charindex") ? 2 : 0;
    for (size_t i = 0; i < texts && i < a.size(); ++i)
        if (a[i].ty == Ty::Date || rank(a[i].nk) >= 3) {
            const int kind = a[i].ty == Ty::Date ? int(rt::Date) : int(a[i].nk);
            a[i].s = QStringLiteral("panol_text(%1, %2, %3, -1, 0, 0)").arg(a[i].s).arg(kind).arg(a[i].scale);
            a[i].ty = Ty::Text;
        }
    if (f == QLatin1String("datalength")) {
        need(1);
        o.s = QStringLiteral("panol_datalength(%1, %2)").arg(a[0].s).arg(storedBytes(*e.a[0], a[0], sc));
        o.ty = Ty::Number;
        o.nk = rt::Int;
        o.prec = 10;
        o.call = true;
        return o;
    }
    if (f == QLatin1String("isnull")) {
        need(2);
        // the result takes the first argument's type: isnull(text, 0) gives '0'
        // and the replacement is converted to it: cut to an int, rounded to a
        // decimal's scale, a text cut to the column's width, a text that is no
        // number an error (245)
        const bool number0 = a[0].ty == Ty::Number && a[0].nk != rt::Unknown && a[0].nk != rt::Date;
        const bool number1 = a[1].ty == Ty::Number && a[1].nk != rt::Unknown && a[1].nk != rt::Date;
        const ColumnInfo *textCol = a[0].ty == Ty::Text && a[0].col && a[0].col->width > 0 ? a[0].col : nullptr;
        const bool padded = textCol
            && (textCol->declType.trimmed().startsWith(QLatin1String("char"), Qt::CaseInsensitive)
                || textCol->declType.trimmed().startsWith(QLatin1String("nchar"), Qt::CaseInsensitive));
        bool fitted = false;  // the replacement is already the first argument's text, cut to its width
        if (number0 && a[1].ty == Ty::Date)
            throw Fail{257, QStringLiteral("Implicit conversion from data type datetime to %1 is not allowed. Use the CONVERT function to run this query.")
                                .arg(declOf(a[0]).section(QLatin1Char('('), 0, 0).toLower())};
        // an int or decimal written out is the server's text of its value (007
        // is '7', .5 is '0.5', 1.50 keeps its scale), when it fits the
        // column's width; a float's (1e3 is '1000') is the engine's to make
        const bool numberWritten = e.a[1]->k == Expr::Num;
        const QString written = numberWritten ? WrittenNumberText(e.a[1]->text) : QString();
        if (a[0].ty == Ty::Text && !written.isEmpty() && !(textCol && written.size() > textCol->width))
            a[1].s = quote(written);
        else if (a[0].ty == Ty::Text && ((number1 && (!a[1].fromLiteral || numberWritten)) || a[1].ty == Ty::Date)) {
            // a number or a datetime becomes the text the server makes of it
            // (an int too long for the width "*", a decimal one 8115)
            a[1].s = QStringLiteral("panol_text(%1, %2, %3, -1, %4, %5)")
                         .arg(a[1].s).arg(a[1].ty == Ty::Date ? int(rt::Date) : int(a[1].nk)).arg(a[1].scale)
                         .arg(textCol ? textCol->width : 0).arg(padded ? 1 : 0);
            fitted = true;
        } else if (a[0].ty == Ty::Date && a[1].ty == Ty::Text)
            a[1].s = textAsDate(a[1], false, SmallDate(a[0]));
        else if (a[0].ty == Ty::Date && number1) {
            // a number is its days from 1900-01-01: ISNULL(date, 0) is 1900-01-01
            a[1].s = dateOfNumber(a[1]);
            if (SmallDate(a[0]))
                a[1].s = QStringLiteral("panol_minuto(%1)").arg(a[1].s);
        } else if (a[0].ty == Ty::Number && a[0].nk != rt::Unknown && a[0].nk != rt::Date && a[1].ty == Ty::Text) {
            a[1].s = toNumber(a[1], a[0]);
            // then to the column's own precision and scale (rounded, or 8115)
            if (a[0].nk != rt::Float)
                a[1].s = QStringLiteral("panol_cast(%1, %2, %3, %4)").arg(a[1].s).arg(int(a[0].nk)).arg(a[0].prec ? a[0].prec : 18).arg(a[0].scale);
        } else if (a[0].ty == Ty::Number && a[0].nk != rt::Unknown && a[0].nk != rt::Date && a[0].nk != rt::Float
                 && a[1].ty == Ty::Number && a[1].nk != rt::Unknown && a[1].nk != rt::Date
                 && (a[1].nk != a[0].nk || a[1].scale > a[0].scale)) {
            const bool money = a[1].nk == rt::Money && whole(a[0].nk);
            a[1].s = QStringLiteral("panol_cast(%1, %2, %3, %4)")
                         .arg(money ? QStringLiteral("round(%1, 0)").arg(a[1].s) : a[1].s)
                         .arg(int(a[0].nk)).arg(a[0].prec ? a[0].prec : 18).arg(a[0].scale);
        }
        if (textCol && a[1].ty != Ty::Null && !fitted)
            a[1].s = cutText(a[1].s, textCol->width, padded);
        o.s = QStringLiteral("ifnull(%1, %2)").arg(a[0].s, a[1].s);
        o.ty = a[0].ty != Ty::Unknown && a[0].ty != Ty::Null ? a[0].ty : a[1].ty;
        o.guessed = o.ty == Ty::Text && (a[0].guessed || a[1].guessed);
        o.minute = SmallDate(a[0]) || (a[0].ty == Ty::Null && SmallDate(a[1]));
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
            // DATEDIFF reads a string literal as a datetime2: its fraction as
            // written (.999 is no next second), a year-first date year, month,
            // day under any DATEFORMAT; one that is no date is 241
            auto precise = [&](size_t i) {
                if (!a[i].lit)
                    return dateOfNumber(a[i]);
                const auto d = DateLiteral(a[i].lit->text, nullptr, true, set_.dateFormat);
                if (!d)
                    throw Fail{241, QStringLiteral("Conversion failed when converting date and/or time from character string.")};
                return quote(*d);
            };
            o.s = QStringLiteral("panol_datediff(%1, %2, %3)").arg(part).arg(precise(1), precise(2));
            o.ty = Ty::Number;
            o.nk = rt::Int;
        } else {
            o.s = QStringLiteral("panol_%1(%2, %3)").arg(f).arg(part).arg(date(1));
            // the week and the day of the week count from the session's first day
            if ((part == 5 || part == 6) && set_.dateFirst != 7)
                o.s.insert(o.s.size() - 1, QStringLiteral(", %1").arg(set_.dateFirst));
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
    // CHAR is the code page's character of a code 0 to 255, NCHAR the
    // Unicode one of a code up to 65535, any other code NULL; both are texts,
    // so a + beside them joins (CHAR(13) + CHAR(10) is a line break).
    if ((f == QLatin1String("char") && a.size() == 1) || f == QLatin1String("nchar")) {
        need(1);
        const bool wide = f == QLatin1String("nchar");
        const long top = wide ? 65535 : 255;
        bool plain = false;
        const long n = e.a[0]->k == Expr::Num ? e.a[0]->text.toLong(&plain) : 0;
        if (plain && (n < 0 || n > top)) {
            o.s = QStringLiteral("CAST(NULL AS TEXT)");
        } else if (plain) {
            o.s = !wide && n >= 0x80 && n < 0xA0 ? quote(QString(codePageChar(uint(n)))) : QStringLiteral("char(%1)").arg(n);
        } else {
            Out code = a[0];
            if (code.ty == Ty::Text) {
                Out asInt;
                asInt.ty = Ty::Number;
                asInt.nk = rt::Int;
                code.s = toNumber(code, asInt);
            }
            const QString c = QStringLiteral("CAST(%1 AS INTEGER)").arg(code.s);
            QString high;
            if (!wide) {
                for (uint b = 0x80; b < 0xA0; ++b)
                    high += codePageChar(b);
                high = QStringLiteral("WHEN %1 BETWEEN 128 AND 159 THEN substr(%2, %1 - 127, 1) ").arg(c, quote(high));
            }
            o.s = QStringLiteral("(CASE %2WHEN %1 BETWEEN 0 AND %3 THEN char(%1) END)").arg(c, high).arg(top);
        }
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
    // A name SQLite knows with another meaning than the server's, or one
    // whose text the engine does not write as the server does.
    if (f == QLatin1String("format") || f == QLatin1String("reverse") || f == QLatin1String("quotename")
        || f == QLatin1String("unicode"))
        throw Fail{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(f)};
    const bool anyDate = std::any_of(a.begin(), a.end(), [](const Out &x) { return x.ty == Ty::Date; });
    if (f == QLatin1String("coalesce") && a.size() >= 2 && anyDate) {
        // a datetime argument makes the result a datetime: a text is read as
        // one, a number is its days from 1900-01-01
        for (Out &x : a) {
            if (x.ty == Ty::Text)
                toDate(x, true);
            else if (x.ty == Ty::Number && x.nk != rt::Unknown && x.nk != rt::Date) {
                x.s = dateOfNumber(x);
                x.ty = Ty::Date;
            }
        }
    } else if (f == QLatin1String("coalesce") && a.size() >= 2) {
        // the result takes the type of highest precedence among the
        // arguments: beside a number, a text is that number when it is
        // reached (COALESCE(NULL, 'x', 1) is 245)
        const Out *number = nullptr;
        for (const Out &x : a)
            if (x.ty == Ty::Number && x.nk != rt::Unknown && x.nk != rt::Date && (!number || rank(x.nk) > rank(number->nk)))
                number = &x;
        if (number) {
            const Out target = *number;
            for (Out &x : a)
                if (x.ty == Ty::Text) {
                    x.s = toNumber(x, target);
                    x.ty = Ty::Number;
                    x.lit = nullptr;
                }
            // a decimal's digits and scale over all the numbers (a CASE's rule)
            for (const Out &x : a)
                if (x.ty == Ty::Number)
                    unitedKind(o, x);
            hides_ = hides_ || o.hidesLiteral;
        }
    }
    // NULLIF compares its arguments: a text beside a datetime is read as one
    if (f == QLatin1String("nullif") && a.size() == 2) {
        if (a[0].ty == Ty::Date && a[1].ty == Ty::Text)
            toDate(a[1]);
        else if (a[1].ty == Ty::Date && a[0].ty == Ty::Text)
            toDate(a[0]);
    }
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
        o.fromLiteral = a[0].fromLiteral;
        // AVG's floor of 6 decimals hides a literal's scale below it
        if (f == QLatin1String("avg") && o.nk == rt::Decimal && a[0].scale <= 6 && a[0].fromLiteral == kPointLiteral)
            hides_ = true;
    } else if (f == QLatin1String("count") || f == QLatin1String("len") || f == QLatin1String("charindex")
               || f == QLatin1String("datalength")) {
        o.nk = rt::Int;
        o.prec = 10;
    } else if (f == QLatin1String("str") || f == QLatin1String("replicate") || f == QLatin1String("space")
               || f == QLatin1String("stuff")) {
        o.ty = Ty::Text;
    }
    QString name = f;
    // CHARINDEX and REPLACE find their text in the collation of their
    // arguments: an explicit accent-insensitive one ignores accents
    const bool ai = std::any_of(a.begin(), a.end(), [](const Out &x) { return x.ai; });
    if (ai && (f == QLatin1String("charindex") || f == QLatin1String("replace")))
        name = QStringLiteral("panol_%1_ai").arg(f);
    // MIN, MAX, COUNT(DISTINCT) and NULLIF of computed texts compare them as
    // the suite does, as the server gives them the database's collation
    const bool compares = name == QLatin1String("max") || name == QLatin1String("min") || name == QLatin1String("nullif")
        || (name == QLatin1String("count") && e.distinct);
    if (compares && !a.empty() && std::none_of(a.begin(), a.end(), [](const Out &x) { return x.bare || x.collated; })
        && std::any_of(a.begin(), a.end(), [](const Out &x) { return x.ty == Ty::Text; }))
        a[0].s = QStringLiteral("(%1) COLLATE SUITE").arg(a[0].s);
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
        {QStringLiteral("trim"), Ty::Text},         {QStringLiteral("soundex"), Ty::Text},
    };
    auto it = types.find(f);
    if (o.ty == Ty::Text) {
    } else if (it != types.end()) {
        o.ty = it.value();
    } else if ((name == QLatin1String("max") || name == QLatin1String("min") || name == QLatin1String("coalesce")
                || name == QLatin1String("nullif")) && !a.empty()) {
        o.ty = a[0].ty;
        for (const auto &x : a)
            if (o.ty == Ty::Unknown || o.ty == Ty::Null)
                o.ty = x.ty;
        // of smalldatetimes (and texts) a smalldatetime; a datetime among them rules
        o.minute = o.ty == Ty::Date && SmallDateOver(a);
    }
    // the server's number functions are numbers beside a text too:
    // SQRT(4) + '1' adds, as FLOOR(2.5) + '1' does
    static const QSet<QString> floats = {QStringLiteral("sqrt"), QStringLiteral("exp"),  QStringLiteral("log10"),
                                         QStringLiteral("sin"),  QStringLiteral("cos"),  QStringLiteral("tan"),
                                         QStringLiteral("asin"), QStringLiteral("acos"), QStringLiteral("atan"),
                                         QStringLiteral("pi")};
    static const QSet<QString> ofItsArgument = {QStringLiteral("floor"), QStringLiteral("ceiling"), QStringLiteral("sign")};
    if ((f == QLatin1String("radians") || f == QLatin1String("degrees")) && a.size() == 1) {
        // of a whole number a whole number; of a decimal one of a scale the
        // engine does not follow, added as the float it holds
        o.ty = Ty::Number;
        o.nk = a[0].nk == rt::Unknown || a[0].nk == rt::Date || whole(a[0].nk) ? a[0].nk : rt::Float;
        if (a[0].nk != rt::Unknown && a[0].nk != rt::Date && whole(a[0].nk))
            o.s = QStringLiteral("CAST(%1 AS INTEGER)").arg(o.s);  // RADIANS(180) is 3
    } else if (floats.contains(f)) {
        o.ty = Ty::Number;
        o.nk = rt::Float;
    } else if (ofItsArgument.contains(f) && a.size() == 1 && a[0].ty != Ty::Text && a[0].ty != Ty::Date) {
        o.ty = Ty::Number;
        o.nk = a[0].nk;
        o.prec = a[0].prec;
        o.scale = (f == QLatin1String("floor") || f == QLatin1String("ceiling")) && a[0].nk == rt::Decimal ? 0 : a[0].scale;
    }
    o.guessed = o.ty == Ty::Text && std::any_of(a.begin(), a.end(), [](const Out &x) { return x.guessed; });
    // a text made from one under an explicit collation keeps it
    if (ai && o.ty == Ty::Text) {
        o.s = QStringLiteral("(%1) COLLATE Latin1_General_CI_AI").arg(o.s);
        o.collated = o.ai = true;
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
        // An input style reads a text in its own layout whatever the
        // session's order: 120 year first, 103 day first, 101 month first.
        QStringView order;
        int style = -1;
        if (!isCast && e.a.size() > 1 && e.a[1]->k == Expr::Num && x.ty != Ty::Date && x.ty != Ty::Null) {
            style = e.a[1]->text.toInt();
            if (!StyleDateOrder(style, order))
                throw Fail{281, QStringLiteral("%1 is not a valid style number when converting to %2.").arg(style).arg(t.toLower())};
        }
        // a date has no time and a datetime2 seven decimals of a second, and
        // each its own text: the engine keeps neither
        if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME2"))
            throw Fail{243, QStringLiteral("Type %1 is not a defined system type.").arg(e.typeText)};
        const bool minute = t == QLatin1String("SMALLDATETIME");
        o.minute = minute;
        if (x.lit) {
            // 127 is ISO 8601 with the zone Z (UTC, which the engine keeps)
            const QString text = style == 127 && x.lit->text.trimmed().endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)
                                     ? x.lit->text.trimmed().chopped(1)
                                     : x.lit->text;
            o.s = dateText(text, false, order, minute);
            return o;
        }
        if (x.ty == Ty::Date || x.ty == Ty::Null)
            o.s = x.s;
        else if (x.ty == Ty::Number && x.nk != rt::Unknown)
            o.s = dateOfNumber(x);
        else if (style >= 0)  // a styled text is read as a literal would be
            o.s = QStringLiteral("panol_fechaen(%1, '%2', 0)").arg(x.s, order.isEmpty() ? set_.dateFormat : order.toString());
        else if (x.ty == Ty::Text)
            o.s = textAsDate(x);
        else
            o.s = QStringLiteral("panol_fecha(%1)").arg(x.s);
        if (minute && x.ty != Ty::Null)
            o.s = QStringLiteral("panol_minuto(%1)").arg(o.s);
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
        if (x.ty == Ty::Date && o.nk == rt::Bit)
            throw Fail{529, QStringLiteral("Explicit conversion from data type datetime to %1 is not allowed.").arg(t.toLower())};
        Out from = x;
        Out target;
        target.ty = Ty::Number;
        target.nk = o.nk;
        binaryMeets(from, target);
        if (x.ty == Ty::Date) {
            // a datetime is its days from 1900-01-01 and the part of a day
            // its time is; a whole type takes the nearest day (noon and
            // after, the next)
            from = Out();
            from.ty = Ty::Number;
            from.nk = rt::Float;
            from.s = QStringLiteral("panol_diasde(%1)").arg(x.s);
            if (whole(o.nk))
                from.s = QStringLiteral("round(%1)").arg(from.s);
        } else if (x.nk == rt::Money && whole(o.nk)) {
            // money becomes an int rounded, a decimal or float cut
            from.s = QStringLiteral("round(%1, 0)").arg(x.s);
        }
        o.s = castText(from, o.nk, storedPrecision(e.typeText), o.scale);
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
        if (e.text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            // a binary constant: its bytes (a text of them, or a number
            // where it meets one)
            QString digits = e.text.mid(2).toUpper();
            if (digits.size() % 2)
                digits.prepend(QLatin1Char('0'));
            o.binary = QLatin1String("0x") + digits;
            o.s = QStringLiteral("X'%1'").arg(digits);
            return o;
        }
        o.ty = Ty::Number;
        if (!e.text.front().isDigit() && e.text.front() != QLatin1Char('.')) {
            // a money constant ($ or another currency sign): four decimal
            // places, its value rounded to them
            o.s = moneyConstant(e.text.mid(1));
            o.nk = rt::Money;
            o.prec = 19;
            o.scale = 4;
            return o;
        }
        o.s = e.text;
        o.number = e.text;
        o.fromLiteral = e.text.contains(QLatin1Char('.')) ? kPointLiteral : kWholeLiteral;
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
            o.guessed = c->guessed && o.ty == Ty::Text;
            o.fromLiteral = c->fromLiteral;
            o.minute = o.ty == Ty::Date && c->declType.trimmed().startsWith(QLatin1String("smalldatetime"), Qt::CaseInsensitive);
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
        o.fromLiteral = x.fromLiteral;
        if (x.ty == Ty::Text && e.text != QLatin1String("+"))
            o.s = e.text + toNumber(x, Out());
        return o;
    }
    case Expr::Bin: {
        Out l = ex(*e.a[0], sc), r = ex(*e.a[1], sc);
        if (!l.binary.isEmpty() && !r.binary.isEmpty() && e.text == QLatin1String("+")) {
            // two binary constants joined: the bytes of both
            o = l;
            o.binary += r.binary.mid(2);
            o.s = QStringLiteral("X'%1'").arg(o.binary.mid(2));
            return o;
        }
        binaryMeets(l, r);
        binaryMeets(r, l);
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
                o.guessed = l.guessed || r.guessed;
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
            if (l.ty == Ty::Date && r.ty == Ty::Text)
                toDate(r);
            else if (r.ty == Ty::Date && l.ty == Ty::Text)
                toDate(l);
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
            hides_ = hides_ || o.hidesLiteral;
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
        binaryMeets(l, r);
        binaryMeets(r, l);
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
            if (v.ty == Ty::Date && first == Ty::Text) {
                // a datetime looked up among texts: each is read as a datetime
                firstAsDate_ = true;
                firstAsMinute_ = SmallDate(v);
                list = select(*e.sub, &sc, nullptr, &first);
                anyText = false;
            } else if (v.ty == Ty::Text && first == Ty::Date) {
                toDate(v);
            }
        } else {
            std::vector<Out> items;
            bool anyNumber = false;
            bool anyDate = false;
            for (size_t i = 1; i < e.a.size(); ++i) {
                items.push_back(ex(*e.a[i], sc));
                anyNumber = anyNumber || items.back().ty == Ty::Number;
                anyDate = anyDate || items.back().ty == Ty::Date;
            }
            // a text looked up among datetimes is read as a datetime
            if (v.ty == Ty::Text && anyDate)
                toDate(v);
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
                if (item.ty == Ty::Text && v.ty == Ty::Date)
                    item.s = textAsDate(item, false, SmallDate(v));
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
        o.ty = Ty::Number;
        SameCollation(v, p, "like");
        // LIKE matches texts: a datetime, decimal, money or float is the
        // server's text of it ('Jan 15 2025 12:00AM', a decimal at its scale)
        for (Out *x : {&v, &p})
            if (x->ty == Ty::Date || (x->ty == Ty::Number && rank(x->nk) >= 3)) {
                const int kind = x->ty == Ty::Date ? int(rt::Date) : int(x->nk);
                x->s = QStringLiteral("panol_text(%1, %2, %3, -1, 0, 0)").arg(x->s).arg(kind).arg(x->scale);
                x->ty = Ty::Text;
            }
        // an nvarchar side makes the match a Unicode one, where the
        // trailing blanks of the text count (N'abc  ' LIKE N'abc' is false)
        auto wide = [&](const Expr &x) {
            try {
                return wideText(x, sc);
            } catch (const Fail &) {
                return false;  // a subquery: its type is not told here
            }
        };
        const bool unicode = wide(*e.a[0]) || wide(*e.a[1]);
        if (v.ai || p.ai || unicode) {
            // SQLite's LIKE takes no collation: an explicit accent-insensitive
            // one on either side calls the matching that ignores accents
            QString args = p.s + QLatin1String(", ") + v.s;
            if (e.a.size() > 2)
                args += QLatin1String(", ") + exs(*e.a[2], sc);
            o.s = QStringLiteral("%1panol_like%2%3(%4)")
                      .arg(e.neg ? QStringLiteral("NOT ") : QString(), v.ai || p.ai ? QStringLiteral("_ai") : QString(),
                           unicode ? QStringLiteral("_n") : QString(), args);
            o.call = !e.neg;
            return o;
        }
        o.s = QStringLiteral("%1%2 LIKE %3").arg(v.s, e.neg ? QStringLiteral(" NOT") : QString(), p.s);
        if (e.a.size() > 2)
            o.s += QLatin1String(" ESCAPE ") + exs(*e.a[2], sc);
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
        const QString sub = select(*e.sub, &sc, nullptr, &first);
        // a second row is the server's error 512, where the engine would
        // take the first: the statement ends and changes nothing
        o.s = singleRow(*e.sub) ? QStringLiteral("(%1)").arg(sub)
                                : QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM (%1) LIMIT 1 OFFSET 1) THEN panol_error(512, %2) ELSE (%1) END")
                                      .arg(sub, quote(QStringLiteral("Subquery returned more than 1 value. This is not permitted when the subquery "
                                                                     "follows =, !=, <, <= , >, >= or when the subquery is used as an expression.")));
        o.ty = first;
        o.guessed = firstItem_.guessed && first == Ty::Text;
        o.nk = firstItem_.nk;
        o.prec = firstItem_.prec;
        o.scale = firstItem_.scale;
        o.fromLiteral = firstItem_.fromLiteral;
        o.minute = firstItem_.minute && first == Ty::Date;
        return o;
    }
    case Expr::Case: {
        QString s = QStringLiteral("CASE");
        size_t i = 0;
        Out operand;
        const size_t whenEnd = e.a.size() - (e.hasElse ? 1 : 0);
        if (e.hasOperand) {
            operand = ex(*e.a[0], sc);
            // a text operand that WHENs of a datetime meet is read as a datetime
            for (size_t k = 1; operand.ty == Ty::Text && k + 1 < whenEnd; k += 2)
                if (ex(*e.a[k], sc).ty == Ty::Date)
                    toDate(operand);
            s += QLatin1Char(' ') + operand.s;
            i = 1;
        }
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
            // the result's type is decided over all of its branches
            if (r.ty == Ty::Number)
                unitedKind(o, r);
            else if (o.nk == rt::Unknown && r.nk != rt::Unknown)
                o.nk = r.nk;
            if (r.ty == Ty::Number && r.nk != rt::Unknown && r.nk != rt::Date && (!number || rank(r.nk) > rank(number->nk)))
                number = &r;
        }
        // The result takes the type of highest precedence: a datetime over
        // numbers and texts (a text is read as a datetime when it is taken,
        // 241 when it is none; a number is its days from 1900-01-01); beside
        // a number, a text result is that number when it is taken (245 when
        // it is none).
        const bool dated = std::any_of(results.begin(), results.end(), [](const Out &r) { return r.ty == Ty::Date; });
        if (dated) {
            // of smalldatetimes and texts a smalldatetime: each text to the minute
            o.ty = Ty::Date;
            o.nk = rt::Date;
            o.minute = SmallDateOver(results);
            for (Out &r : results) {
                if (r.ty == Ty::Text)
                    toDate(r, true, o.minute);
                else if (r.ty == Ty::Number && r.nk != rt::Unknown && r.nk != rt::Date)
                    r.s = dateOfNumber(r);
            }
        } else if (number) {
            o.ty = Ty::Number;
            hides_ = hides_ || o.hidesLiteral;
            const Out target = *number;
            for (Out &r : results)
                if (r.ty == Ty::Text)
                    r.s = toNumber(r, target);
        }
        o.guessed = o.ty == Ty::Text && std::any_of(results.begin(), results.end(), [](const Out &r) { return r.guessed; });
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
        const QString collation = collationFor(e.text);
        Out x = ex(*e.a[0], sc);
        if (x.ty == Ty::Number || x.ty == Ty::Date)
            throw Fail{447, QStringLiteral("Expression type %1 is invalid for COLLATE clause.")
                                .arg(x.ty == Ty::Date ? QStringLiteral("datetime") : x.nk == rt::Money ? QStringLiteral("money")
                                     : x.nk == rt::Float ? QStringLiteral("float") : x.nk == rt::Decimal ? QStringLiteral("numeric")
                                                                                  : QStringLiteral("int"))};
        o = x;
        o.lit = nullptr;
        o.bare = false;
        o.collated = true;
        o.s = x.s + QLatin1String(" COLLATE ") + collation;
        o.ai = collation == QLatin1String("Latin1_General_CI_AI");
        return o;
    }
    case Expr::Var: {
        const QString v = e.text.toUpper();
        // NULL before the session's first insert, as the server's
        if (v == QLatin1String("@@IDENTITY")) {
            o.s = QStringLiteral("panol_identity()");
            o.ty = Ty::Number;
            return o;
        }
        if (v == QLatin1String("@@TRANCOUNT")) {
            o.s = QStringLiteral("panol_trancount()");
            o.ty = Ty::Number;
            return o;
        }
        if (v == QLatin1String("@@ROWCOUNT")) {
            o.s = QStringLiteral("panol_rowcount()");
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

} // namespace tsql::gen
