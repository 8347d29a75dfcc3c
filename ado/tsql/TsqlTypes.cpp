#include "ado/tsql/TsqlTypes.h"

#include <algorithm>
#include <sqlite3.h>

namespace tsql::gen {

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

bool SmallDateOver(const std::vector<Out> &values)
{
    const auto date = [](const Out &v) { return v.ty == Ty::Date; };
    return std::any_of(values.begin(), values.end(), [&](const Out &v) { return date(v) && v.minute; })
        && std::none_of(values.begin(), values.end(), [&](const Out &v) { return date(v) && !v.minute; });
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

// The kind of a declared type ("decimal(10,2)", "money", "int" ...) with a
// decimal's precision and scale (money and ints as the decimals they convert to).
rt::Kind kindOf(const QString &decl, int *prec, int *scale)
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

int storedPrecision(const QString &decl)
{
    const QString u = decl.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    if (u == QLatin1String("SMALLINT"))
        return 5;
    if (u == QLatin1String("TINYINT"))
        return 3;
    if (u == QLatin1String("SMALLMONEY"))
        return 10;
    int p = 0;
    kindOf(decl, &p);
    return p;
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
    o.fromLiteral = std::max(l.fromLiteral, r.fromLiteral);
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
    // a maximum or floor where a literal's scale may not show (a whole
    // number's digits show where they matter: in a cap, a UNION)
    bool flat = false;
    const bool pointed = o.fromLiteral == kPointLiteral;
    if (op == QLatin1String("*")) {
        sc = s1 + s2;
        p = p1 + p2 + 1;
    } else if (op == QLatin1String("/")) {
        sc = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + sc;
        flat = s1 + p2 + 1 <= 6 && o.fromLiteral;
    } else {
        sc = std::max(s1, s2);
        p = sc + std::max(p1 - s1, p2 - s2) + 1;
        flat = s1 != s2 && pointed;
    }
    if (p > 38) {
        sc = std::max(std::min(sc, 6), 38 - (p - sc));
        p = 38;
        flat = o.fromLiteral;
    }
    o.prec = p;
    o.scale = sc;
    o.hidesLiteral = flat;
}

namespace {

// A number's precision and scale as the decimal it converts to.
void AsDecimal(const Out &v, int &p, int &s)
{
    s = 0;
    switch (v.nk) {
    case rt::Bit: p = 1; break;
    case rt::Int: p = v.prec > 0 ? v.prec : 10; break;
    case rt::BigInt: p = 19; break;
    case rt::Money: p = 19; s = 4; break;
    default: p = v.prec > 0 ? v.prec : 18; s = v.scale; break;
    }
}

} // namespace

void unitedKind(Out &acc, const Out &v)
{
    if (v.nk == rt::Unknown || v.nk == rt::Date)
        return;
    if (acc.nk == rt::Unknown) {
        acc.nk = v.nk;
        acc.prec = v.prec;
        acc.scale = v.scale;
        acc.fromLiteral = v.fromLiteral;
        return;
    }
    acc.fromLiteral = std::max(acc.fromLiteral, v.fromLiteral);
    const bool above = rank(v.nk) > rank(acc.nk) || (acc.nk == rt::Bit && v.nk == rt::Int);  // bit is below int
    const rt::Kind k = above ? v.nk : acc.nk;
    if (k != rt::Decimal) {
        if (above) {
            acc.nk = v.nk;
            acc.prec = v.prec;
            acc.scale = v.scale;
        }
        return;
    }
    int p1 = 0, s1 = 0, p2 = 0, s2 = 0;
    AsDecimal(acc, p1, s1);
    AsDecimal(v, p2, s2);
    int sc = std::max(s1, s2);
    const int digits = std::max(p1 - s1, p2 - s2);
    bool flat = s1 != s2 && acc.fromLiteral == kPointLiteral;
    if (sc + digits > 38) {
        sc = std::max(0, 38 - digits);
        flat = acc.fromLiteral;
    }
    acc.nk = rt::Decimal;
    acc.prec = std::min(38, sc + digits);
    acc.scale = sc;
    acc.hidesLiteral = acc.hidesLiteral || flat;
}

QString moneyConstant(const QString &written)
{
    QString t = written;
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t[0] == QLatin1Char('-');
        t.remove(0, 1);
    }
    QString whole = t.section(QLatin1Char('.'), 0, 0), part = t.section(QLatin1Char('.'), 1);
    const bool up = part.size() > 4 && part[4] >= QLatin1Char('5');  // half away from zero
    part = part.left(4).leftJustified(4, QLatin1Char('0'));
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + part;
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    whole = digits.left(digits.size() - 4);
    part = digits.right(4);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    while (part.endsWith(QLatin1Char('0')))
        part.chop(1);
    QString out = part.isEmpty() ? whole : whole + QLatin1Char('.') + part;
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString binaryNumber(const Out &v, rt::Kind k)
{
    const int bytes = k == rt::BigInt ? 8 : 4;
    const QString digits = v.binary.mid(2).right(bytes * 2);
    quint64 n = 0;
    for (const QChar c : digits)
        n = n * 16 + quint64(QString(c).toUInt(nullptr, 16));
    if (bytes == 4)
        return QString::number(qint32(quint32(n)));
    return QString::number(qint64(n));
}

QChar codePageChar(uint byte)
{
    // the bytes 0x80 to 0x9F where Windows-1252 differs from Latin-1
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte & 0xFF);
}

QString binaryText(const Out &v)
{
    const QString digits = v.binary.mid(2);
    QString out;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        out += codePageChar(digits.mid(i, 2).toUInt(nullptr, 16));
    return out;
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

} // namespace tsql::gen

namespace tsql {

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
    if (!gen::numericText(text, n) || (!target && n.contains(QLatin1Char('.'))) || (target == 2 && text.trimmed().isEmpty())) {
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
