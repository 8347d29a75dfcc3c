// Arithmetic, conversions and string functions as the server answers them.
// SQLite keeps a money 10 as the integer 10; the translator passes the
// operands' declared kinds so 10 / 4 of a money column is 2.5, not 2.
#include "ado/tsql/TsqlRuntime.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace tsql::runtime {

QString ArgText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void Raise(sqlite3_context *ctx, const QString &nativeAndWords)
{
    const QByteArray b = nativeAndWords.toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

namespace {

// Half away from zero at n decimals (negative n: tens, hundreds), on the
// value as the decimal it stands for: 2.675 is 2.68, as the server's exact
// decimals give, though the double is a hair below. That decimal is the
// double written to 15 significant digits, which sheds the hair. A value
// that needs more digits down to the one after the rounding place
// (12345678901234.56 at two places) is the shortest decimal that reads
// back as the same double: no digit it stands for is lost, none added.
double RoundDec(double x, int n, bool truncate = false)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    n = std::clamp(n, -38, 38);
    const double p = std::pow(10.0, std::abs(n));
    const double scaled = n >= 0 ? x * p : x / p;
    // A whole number of up to 15 digits (most amounts and quantities) is
    // itself: only other values take the trip through their digits.
    if (scaled == std::trunc(scaled) && std::fabs(scaled) < 1e15)
        return n >= 0 ? scaled / p : scaled * p;
    const int whole = int(std::floor(std::log10(std::fabs(x)))) + 1;
    char text[48];
    const auto written = whole + n + 1 <= 15
                             ? std::to_chars(text, text + sizeof text - 1, std::fabs(x), std::chars_format::scientific, 14)
                             : std::to_chars(text, text + sizeof text - 1, std::fabs(x), std::chars_format::scientific);
    *written.ptr = '\0';  // d.ddd...e+XX
    const char *e = std::strchr(text, 'e');
    if (!e)
        return x;
    const int exponent = std::atoi(e + 1);
    char mantissa[24];
    int k = 0;
    for (const char *c = text; c < e && k < int(sizeof mantissa) - 1; ++c)
        if (*c >= '0' && *c <= '9')
            mantissa[k++] = *c;
    // the digits kept are those down to the place 10^-n
    const int keep = std::min(exponent + n + 1, k);
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (mantissa[i] - '0');
    if (!truncate && keep >= 0 && keep < k && mantissa[keep] >= '5')
        ++kept;
    if (keep < 0)
        kept = 0;
    char out[48];
    std::snprintf(out, sizeof out, "%llde%d", kept, exponent - keep + 1);
    return std::copysign(std::strtod(out, nullptr), x);
}

bool IsNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

bool IsWhole(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_INTEGER; }

const QString kDivZero = QStringLiteral("8134|Divide by zero error encountered.");

bool Zero(sqlite3_value *v)
{
    return IsWhole(v) ? sqlite3_value_int64(v) == 0 : sqlite3_value_double(v) == 0.0;
}

// False when the answer is given already: NULL for a NULL operand, the
// server's error for a zero divisor.
bool Operands(sqlite3_context *ctx, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (Zero(argv[1])) {
        Raise(ctx, kDivZero);
        return false;
    }
    return true;
}

// Modes of panol_div and panol_mod: 0 both operands whole (int), 1 a decimal
// or float operand, 2 kinds unknown (as stored), 3 a money result (4 decimals).
void DivFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!Operands(ctx, argv))
        return;
    const int mode = sqlite3_value_int(argv[2]);
    const bool whole = mode == 0 || (mode == 2 && IsWhole(argv[0]) && IsWhole(argv[1]));
    if (whole) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        if (b == -1 && a == std::numeric_limits<qint64>::min()) {
            Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting expression to data type bigint."));
            return;
        }
        sqlite3_result_int64(ctx, a / b);
        return;
    }
    double r = sqlite3_value_double(argv[0]) / sqlite3_value_double(argv[1]);
    if (mode == 3)
        r = RoundDec(r, 4);
    sqlite3_result_double(ctx, r);
}

void ModFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!Operands(ctx, argv))
        return;
    const int mode = sqlite3_value_int(argv[2]);
    if (mode == 0 || (IsWhole(argv[0]) && IsWhole(argv[1]))) {
        const qint64 b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, b == -1 ? 0 : sqlite3_value_int64(argv[0]) % b);
        return;
    }
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

// panol_dec(x, scale, cut): a decimal or money result at the scale the
// server gives it (cut: a quotient, which the server truncates). The double
// SQLite computes is a hair off the exact decimal (0.1 + 0.2 - 0.3 is not 0),
// so a sum that is zero on the server must be zero here too.
void DecFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsWhole(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const double r = RoundDec(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]) != 0);
    // a whole result as SQLite's own arithmetic on whole operands gives it
    if (r == std::trunc(r) && std::fabs(r) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(r));
    else
        sqlite3_result_double(ctx, r);
}

// The result of int arithmetic, or a whole value stored into an int: the
// server's int holds 32 bits. A whole number past 64 bits reaches here as
// SQLite's float (a literal, or a sum SQLite widened).
void Int32Func(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    const bool beyond = type == SQLITE_INTEGER
        ? sqlite3_value_int64(argv[0]) > 2147483647LL || sqlite3_value_int64(argv[0]) < -2147483648LL
        : type == SQLITE_FLOAT && std::fabs(std::trunc(sqlite3_value_double(argv[0]))) >= 2147483648.0
              && std::trunc(sqlite3_value_double(argv[0])) != -2147483648.0;
    if (beyond) {
        Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting expression to data type int."));
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

QString TypeWord(int kind)
{
    switch (kind) {
    case BigInt: return QStringLiteral("bigint");
    case Bit: return QStringLiteral("bit");
    default: return QStringLiteral("int");
    }
}

// The server's words for a text beyond a whole type's range: 248 an int's,
// 244 a smallint's (INT2) or tinyint's (INT1), 8114 a bigint's.
QString TextOverflow(int kind, int precision, const QString &raw)
{
    if (kind == BigInt)
        return QStringLiteral("8114|Error converting data type varchar to bigint.");
    if (kind == Int && (precision == 5 || precision == 3))
        return QStringLiteral("244|The conversion of the varchar value '%1' overflowed an %2 column. Use a larger integer column.")
            .arg(raw, precision == 5 ? QStringLiteral("INT2") : QStringLiteral("INT1"));
    return QStringLiteral("248|The conversion of the varchar value '%1' overflowed an int column.").arg(raw);
}

// A whole kind's range: an int's 32 bits, or a smallint's (precision 5) or
// tinyint's (3); a bigint's 64 bits are SQLite's own.
bool OutOfRange(int kind, int precision, qint64 i)
{
    if (kind != Int)
        return false;
    const qint64 lo = precision == 5 ? -32768 : precision == 3 ? 0 : -2147483648LL;
    const qint64 hi = precision == 5 ? 32767 : precision == 3 ? 255 : 2147483647LL;
    return i < lo || i > hi;
}

QString WholeTypeWord(int kind, int precision)
{
    if (kind == Int && precision == 5)
        return QStringLiteral("smallint");
    if (kind == Int && precision == 3)
        return QStringLiteral("tinyint");
    return TypeWord(kind);
}

// panol_cast(x, kind, precision, scale[, from]): x converted to a number
// kind, with the server's errors for a text that is no such number and for
// overflow; from, the kind x has when the translator knows it (a float's
// overflow of a whole kind is 232, a decimal's or money's of a smallint or
// tinyint 8115, though it holds a whole value; Constant, a literal's).
void CastFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int kind = sqlite3_value_int(argv[1]);
    const int precision = sqlite3_value_int(argv[2]);
    const int scale = sqlite3_value_int(argv[3]);
    const bool whole = kind == Int || kind == BigInt || kind == Bit;
    double d = 0;
    qint64 i = 0;
    bool isInt = false;
    if (sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB) {
        const QString raw = ArgText(v);
        const QString t = raw.trimmed();
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        bool ok = false;
        if (whole) {
            if (t.isEmpty()) {
                ok = true;
            } else if (integer.match(t).hasMatch()) {
                i = t.toLongLong(&ok);
                if (kind != Bit && (!ok || OutOfRange(kind, precision, i))) {
                    Raise(ctx, TextOverflow(kind, precision, raw));
                    return;
                }
                if (!ok) {
                    Raise(ctx, TextOverflow(Int, 10, raw));
                    return;
                }
            } else if (kind == Bit && (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                       || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
                i = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                ok = true;
            }
            if (!ok) {
                Raise(ctx, kind == BigInt ? QStringLiteral("8114|Error converting data type varchar to bigint.")
                                          : QStringLiteral("245|Conversion failed when converting the varchar value '%1' to data type %2.").arg(raw, TypeWord(kind)));
                return;
            }
            isInt = true;
        } else if (kind == Float) {
            d = t.isEmpty() ? 0 : t.toDouble(&ok);
            if (!ok && !t.isEmpty()) {
                Raise(ctx, QStringLiteral("8114|Error converting data type varchar to float."));
                return;
            }
        } else if (kind == Money) {
            if (!t.isEmpty() && !decimal.match(t).hasMatch()) {
                Raise(ctx, QStringLiteral("235|Cannot convert a char value to money. The char value has incorrect syntax."));
                return;
            }
            d = t.toDouble();
        } else {
            if (!decimal.match(t).hasMatch()) {
                Raise(ctx, QStringLiteral("8114|Error converting data type varchar to numeric."));
                return;
            }
            d = t.toDouble();
        }
    } else if (IsWhole(v)) {
        i = sqlite3_value_int64(v);
        d = double(i);
        isInt = true;
    } else {
        d = sqlite3_value_double(v);
    }
    switch (kind) {
    case Int:
    case BigInt:
    case Bit: {
        const int from = argc > 4 ? sqlite3_value_int(argv[4]) : Unknown;
        const bool fromFloat = from == Float;
        if (!isInt) {
            // a decimal or float value is cut toward zero
            const double t = std::trunc(d);
            if (t >= 9223372036854775807.0 || t < -9223372036854775807.0 || (fromFloat && kind != Bit && OutOfRange(kind, precision, qint64(t)))) {
                Raise(ctx, fromFloat && kind != Bit
                               ? QStringLiteral("232|Arithmetic overflow error for type %1, value = %2.")
                                     .arg(WholeTypeWord(kind, precision), QString::number(d, 'f', 6))
                               : QStringLiteral("8115|Arithmetic overflow error converting expression to data type %1.").arg(TypeWord(kind)));
                return;
            }
            i = qint64(t);
        }
        if (kind == Bit) {
            sqlite3_result_int(ctx, i != 0);
            return;
        }
        if (kind == Int && (i > 2147483647LL || i < -2147483648LL)) {
            Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting expression to data type int."));
            return;
        }
        // precision 5 is a smallint, 3 a tinyint: an int beyond them is 220,
        // a decimal or float 8115
        if (kind == Int && (precision == 5 || precision == 3)) {
            const qint64 lo = precision == 5 ? -32768 : 0, hi = precision == 5 ? 32767 : 255;
            if (i < lo || i > hi) {
                const QString type = precision == 5 ? QStringLiteral("smallint") : QStringLiteral("tinyint");
                // a constant of more digits than an int's is a decimal one
                const bool decimal = from == Decimal || from == Money || (from == Constant && (i > 2147483647LL || i < -2147483647LL));
                Raise(ctx, isInt && !decimal ? QStringLiteral("220|Arithmetic overflow error for data type %1, value = %2.").arg(type).arg(i)
                                 : QStringLiteral("8115|Arithmetic overflow error converting numeric to data type %1.").arg(type));
                return;
            }
        }
        sqlite3_result_int64(ctx, i);
        return;
    }
    case Float:
        sqlite3_result_double(ctx, isInt ? double(i) : d);
        return;
    case Money: {
        const double r = RoundDec(isInt ? double(i) : d, 4);
        // precision 10 is a smallmoney
        if (std::fabs(r) > (precision == 10 ? 214748.3647 : 922337203685477.5807)) {
            Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting expression to data type %1.")
                           .arg(precision == 10 ? QStringLiteral("smallmoney") : QStringLiteral("money")));
            return;
        }
        sqlite3_result_double(ctx, r);
        return;
    }
    default: {
        const double r = isInt && scale == 0 ? double(i) : RoundDec(d, scale);
        if (std::fabs(r) >= std::pow(10.0, precision - scale)) {
            Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting %1 to data type numeric.")
                           .arg(isInt ? QStringLiteral("int") : QStringLiteral("numeric")));
            return;
        }
        if (scale == 0 && std::fabs(r) < 9.0e15)
            sqlite3_result_int64(ctx, isInt ? i : qint64(r));
        else
            sqlite3_result_double(ctx, r);
        return;
    }
    }
}

QString Grouped(const QString &fixed)
{
    // 1234567.50 -> 1,234,567.50
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString head = dot < 0 ? fixed : fixed.left(dot);
    const QString tail = dot < 0 ? QString() : fixed.mid(dot);
    QString sign;
    if (head.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        head = head.mid(1);
    }
    for (qsizetype at = head.size() - 3; at > 0; at -= 3)
        head.insert(at, QLatin1Char(','));
    return sign + head + tail;
}

// The exponent with three digits, as the server writes a float: 1.23457e+006.
QString ServerExponent(QString s)
{
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
        sign = exp[0];
        exp = exp.mid(1);
    }
    return mant + QLatin1Char('e') + sign + exp.rightJustified(3, QLatin1Char('0'));
}

QString FloatText(double d, int style)
{
    switch (style) {
    case 1: return ServerExponent(QString::number(d, 'e', 7));
    case 2: return ServerExponent(QString::number(d, 'e', 15));
    case 3: return ServerExponent(QString::number(d, 'g', 17));
    default: return ServerExponent(QString::number(d, 'g', 6));
    }
}

// panol_text(x, kind, scale, style, length, pad): x as the server's varchar of
// that length (char when pad): numbers in the kind's form (an int too long
// for the length is "*", a decimal one an error), dates in the style.
void TextFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    int kind = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const int style = sqlite3_value_int(argv[3]);
    const int length = sqlite3_value_int(argv[4]);
    const bool pad = sqlite3_value_int(argv[5]) != 0;
    const int type = sqlite3_value_type(v);
    QString out;
    bool number = false;
    if (kind == Date || (kind == Unknown && type == SQLITE_TEXT && style >= 0)) {
        QDateTime dt;
        if (ReadDate(v, dt)) {
            if (!StyledDate(dt, style < 0 ? 0 : style, out)) {
                Raise(ctx, QStringLiteral("281|%1 is not a valid style number when converting from datetime to a character string.").arg(style));
                return;
            }
        } else {
            out = ArgText(v);
        }
    } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        out = ArgText(v);
    } else {
        number = true;
        const int st = style < 0 ? 0 : style;
        if (kind == Unknown || kind == Bit)
            kind = type == SQLITE_INTEGER ? Int : Float;
        switch (kind) {
        case Int:
        case BigInt: out = QString::number(type == SQLITE_INTEGER ? sqlite3_value_int64(v) : qint64(sqlite3_value_double(v))); break;
        case Decimal: out = QString::number(RoundDec(sqlite3_value_double(v), scale), 'f', scale); break;
        case Money: {
            const double d = sqlite3_value_double(v);
            if (st == 2 || st == 126)
                out = QString::number(RoundDec(d, 4), 'f', 4);
            else if (st == 1)
                out = Grouped(QString::number(RoundDec(d, 2), 'f', 2));
            else
                out = QString::number(RoundDec(d, 2), 'f', 2);
            break;
        }
        default: {
            const double d = sqlite3_value_double(v);
            // a whole value stored as a number of unknown kind reads as digits
            if (sqlite3_value_int(argv[1]) == Unknown && d == std::floor(d) && std::fabs(d) < 1e15)
                out = QString::number(qint64(d));
            else
                out = FloatText(d, st);
        }
        }
        if (out == QLatin1String("-0"))
            out = QStringLiteral("0");
    }
    if (length > 0 && out.size() > length) {
        if (number && (kind == Int || kind == BigInt)) {
            out = QStringLiteral("*");
        } else if (number) {
            Raise(ctx, QStringLiteral("8115|Arithmetic overflow error converting numeric to data type varchar."));
            return;
        } else {
            out.truncate(length);
        }
    }
    if (pad && length > 0 && out.size() < length)
        out = out.leftJustified(length, QLatin1Char(' '));
    ResultText(ctx, out);
}

void RoundFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_int(argv[1]);
    const bool truncate = argc == 3 && !IsNull(argv[2]) && sqlite3_value_int(argv[2]) != 0;
    if (IsWhole(argv[0])) {
        const qint64 v = sqlite3_value_int64(argv[0]);
        if (n >= 0) {
            sqlite3_result_int64(ctx, v);
            return;
        }
        sqlite3_result_int64(ctx, qint64(RoundDec(double(v), n, truncate)));
        return;
    }
    sqlite3_result_double(ctx, RoundDec(sqlite3_value_double(argv[0]), n, truncate));
}

void CaseFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    const QString s = ArgText(argv[0]);
    ResultText(ctx, upper ? s.toUpper() : s.toLower());
}

// A varchar holds at most 8000 characters: longer results are cut there.
constexpr qint64 kMaxText = 8000;

void ReplicateFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || sqlite3_value_int64(argv[1]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = ArgText(argv[0]);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (s.isEmpty()) {
        ResultText(ctx, QString());
        return;
    }
    const qint64 times = std::min<qint64>(n, kMaxText / s.size() + 1);
    ResultText(ctx, s.repeated(times).left(kMaxText));
}

void SpaceFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || sqlite3_value_int64(argv[0]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, QString(qsizetype(std::min<qint64>(sqlite3_value_int64(argv[0]), kMaxText)), QLatin1Char(' ')));
}

// STR(x [, length [, decimals]]): right-aligned in length (10), rounded to
// the decimals (0); fewer decimals when they do not fit, stars when the
// whole part does not.
void StrFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        Raise(ctx, QStringLiteral("8114|Error converting data type varchar to float."));
        return;
    }
    const int length = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    int decimals = argc > 2 ? std::min(sqlite3_value_int(argv[2]), 16) : 0;
    if (length <= 0 || length > 8000 || decimals < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    QString s = QString::number(RoundDec(d, decimals), 'f', decimals);
    if (s.size() > length) {
        const QString whole = QString::number(RoundDec(d, 0), 'f', 0);
        if (whole.size() > length)
            s = QString(length, QLatin1Char('*'));
        else if (whole.size() + 1 >= length)
            s = whole;
        else
            s = QString::number(RoundDec(d, length - int(whole.size()) - 1), 'f', length - int(whole.size()) - 1);
    }
    ResultText(ctx, s.rightJustified(length, QLatin1Char(' ')));
}

void StuffFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = ArgText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (start < 1 || start > s.size() || length < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString r = IsNull(argv[3]) ? QString() : ArgText(argv[3]);
    ResultText(ctx, s.left(start - 1) + r + s.mid(std::min<qint64>(s.size(), start - 1 + length)));
}

// SUBSTRING(x, start, length), LEFT and RIGHT: a start before the first
// character counts the missing ones against the length; a negative length is
// the server's error (537 for LEFT and SUBSTRING, 536 for RIGHT), the one a
// LEFT(x, CHARINDEX(' ', x) - 1) meets on a text without a blank.
// panol_substr(x, start, length, which): which 0 SUBSTRING, 1 LEFT, 2 RIGHT.
void SubstrFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int which = sqlite3_value_int(argv[3]);
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0) {
        Raise(ctx, which == 2 ? QStringLiteral("536|Invalid length parameter passed to the RIGHT function.")
                              : QStringLiteral("537|Invalid length parameter passed to the LEFT or SUBSTRING function."));
        return;
    }
    const QString s = ArgText(argv[0]);
    qint64 start = which == 1 ? 1 : which == 2 ? std::max<qint64>(s.size() - length + 1, 1) : sqlite3_value_int64(argv[1]);
    qint64 count = length;
    if (start < 1) {
        count = std::max<qint64>(start + length - 1, 0);
        start = 1;
    }
    if (start > s.size()) {
        ResultText(ctx, QString());
        return;
    }
    ResultText(ctx, s.mid(start - 1, std::min<qint64>(count, s.size() - start + 1)));
}

// REPLACE finds the pattern as the database's collation compares: without
// regard to case.
void ReplaceFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = ArgText(argv[0]);
    const QString pattern = ArgText(argv[1]);
    if (!pattern.isEmpty())
        s.replace(pattern, ArgText(argv[2]), Qt::CaseInsensitive);
    ResultText(ctx, s);
}

// panol_binnum(bytes, width): a binary value where it meets a number, its
// last `width` bytes (4 an int's, 8 a bigint's) read as the server reads
// them, the first the highest; NULL stays NULL.
void BinNumFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    const auto *bytes = static_cast<const unsigned char *>(sqlite3_value_blob(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const int width = sqlite3_value_int(argv[1]) == 8 ? 8 : 4;
    quint64 v = 0;
    for (int i = std::max(0, n - width); i < n; ++i)
        v = (v << 8) | bytes[i];
    if (width == 4)
        sqlite3_result_int64(ctx, qint32(quint32(v)));
    else
        sqlite3_result_int64(ctx, qint64(v));
}

// panol_error(native, words): the server's error where the statement
// reaches it (a scalar subquery that found a second row, 512).
void ErrorFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Raise(ctx, QStringLiteral("%1|%2").arg(sqlite3_value_int(argv[0])).arg(ArgText(argv[1])));
}

} // namespace

void RegisterNumbers(sqlite3 *db)
{
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    static int upperTag = 1;
    sqlite3_create_function(db, "panol_div", 3, det, nullptr, DivFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_mod", 3, det, nullptr, ModFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_i32", 1, det, nullptr, Int32Func, nullptr, nullptr);
    sqlite3_create_function(db, "panol_dec", 3, det, nullptr, DecFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_substr", 4, det, nullptr, SubstrFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_cast", 4, det, nullptr, CastFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_cast", 5, det, nullptr, CastFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_text", 6, det, nullptr, TextFunc, nullptr, nullptr);
    sqlite3_create_function(db, "round", 2, det, nullptr, RoundFunc, nullptr, nullptr);
    sqlite3_create_function(db, "round", 3, det, nullptr, RoundFunc, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, det, &upperTag, CaseFunc, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, det, nullptr, CaseFunc, nullptr, nullptr);
    sqlite3_create_function(db, "replicate", 2, det, nullptr, ReplicateFunc, nullptr, nullptr);
    sqlite3_create_function(db, "space", 1, det, nullptr, SpaceFunc, nullptr, nullptr);
    sqlite3_create_function(db, "str", 1, det, nullptr, StrFunc, nullptr, nullptr);
    sqlite3_create_function(db, "str", 2, det, nullptr, StrFunc, nullptr, nullptr);
    sqlite3_create_function(db, "str", 3, det, nullptr, StrFunc, nullptr, nullptr);
    sqlite3_create_function(db, "stuff", 4, det, nullptr, StuffFunc, nullptr, nullptr);
    sqlite3_create_function(db, "replace", 3, det, nullptr, ReplaceFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_binnum", 2, det, nullptr, BinNumFunc, nullptr, nullptr);
    // not deterministic: never evaluated ahead of the row that reaches it
    sqlite3_create_function(db, "panol_error", 2, SQLITE_UTF8, nullptr, ErrorFunc, nullptr, nullptr);
}

} // namespace tsql::runtime
