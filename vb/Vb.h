#pragma once
// The run-time conversions of the original language that the program's
// texts, files and SQL rely on: Val, CStr/Str$, Format, IsDate/CDate, Trim,
// InStr, banker's rounding and the Currency type. Numbers and dates are read
// and written with the regional settings service (vb/Regional.h),
// never with the Linux locale.
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace vb {

// ---- Currency: 64-bit fixed point with four decimals -------------------
class Currency {
public:
    constexpr Currency() = default;
    // Rounds to four decimals, a half going to the even digit; raises
    // run-time error 6 when the value does not fit.
    static Currency FromDouble(double v);
    static constexpr Currency FromRaw(int64_t tenThousandths)
    {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / 10000.0; }
    // Exact decimal text with "." and no trailing zeros ("1.5", "-0.0001", "0").
    QString toPlainString() const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const { return FromRaw(-raw_); }
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    int64_t raw_ = 0;
};

// ---- Texts (positions are 1-based as in the original) ------------------
// Removes blanks (not tabs or line breaks) at the ends.
QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);
// Texts equal without regard to case, as the suite compares them.
bool Igual(const QString &a, const QString &b);
// The same once the blanks at both ends are removed.
bool IgualSinBlancos(const QString &a, const QString &b);
QString Left(const QString &s, int n);
QString Right(const QString &s, int n);
// Mid(s, start) / Mid(s, start, length); start is 1-based.
QString Mid(const QString &s, int start, int length = -1);
inline int Len(const QString &s) { return static_cast<int>(s.size()); }
QString UCase(const QString &s);
QString LCase(const QString &s);
QString Space(int n);
QString String(int n, QChar c);
// Position (1-based) of find in s from start, without regard to case; 0
// when absent. An empty find gives start (as the original).
int InStr(const QString &s, const QString &find);
int InStr(int start, const QString &s, const QString &find);
// Case-sensitive form (the original's binary compare).
int InStrB(int start, const QString &s, const QString &find);
// Replaces every occurrence (case-sensitive, as the original's default).
QString Replace(const QString &s, const QString &find, const QString &with);
// Character of a Windows-1252 code and back.
QString Chr(int code);
int Asc(const QString &s);

// ---- Numbers --------------------------------------------------------------
// The leading number of a text: blanks, tabs and line feeds are skipped
// wherever they stand, then an optional sign, digits, "." as the decimal
// point and an exponent; reading stops at the first character that cannot
// continue ("1:30" gives 1, "abc" gives 0). "&H"/"&O" read hexadecimal and
// octal. Raises run-time error 6 when the number is out of range.
double Val(const QString &s);
// The one reading of a figure a person types or pastes, or a cell holds:
// blanks around, sign (before or after), currency symbol, parentheses, the
// regional thousands and decimal separators, exponent. A thousands point
// groups only after a first group of one to three digits that does not start
// with 0, each group after it of exactly three ("1.234,5", "12.345"); any
// other single point is the decimal mark ("10.5", "0.125", "00.5"); any
// other separator out of place makes no number ("1.5,25", "1,234.5").
// A window that reads otherwise on purpose says so with these options:
// `lonePointIsDecimal` reads a single point with no decimal comma as the
// decimal mark ("1.234" is 1,234); `plainOnly` takes only a sign, digits and
// the separators. None: the text makes no number.
struct FigureReading {
    bool lonePointIsDecimal = false;
    bool plainOnly = false;
};
std::optional<double> ReadFigure(const QString &text, FigureReading how = {});
// True when the value reads as a number with the regional settings (blanks
// around, sign, currency symbol, thousands and decimal separators, exponent).
bool IsNumeric(const QVariant &v);
// Conversions that raise run-time error 13 on a text that is not a number,
// 94 on Null and 6 when the result does not fit.
double CDbl(const QVariant &v);
float CSng(const QVariant &v);
int32_t CLng(const QVariant &v);  // halves go to the even number
int16_t CInt(const QVariant &v);  // halves go to the even number
Currency CCur(const QVariant &v);
bool CBool(const QVariant &v);
// Rounds to the given decimals, a half going to the even digit (0.125 -> 0.12).
double Round(double v, int decimals = 0);
// Whole part towards minus infinity (Int) and towards zero (Fix).
double Int(double v);
double Fix(double v);

// ---- Text forms ------------------------------------------------------------
// The regional text of a value: numbers with the regional decimal separator
// and up to 15 significant digits (7 for a Single), "1E+15" forms for large
// and small ones; dates as the short date, plus the long time when there is
// one; Booleans as the regional words. Null (a null QVariant, the
// database's Null) raises run-time error 94.
QString CStr(const QVariant &v);
QString CStr(double v);
// A Single: 7 significant digits (as CStrSng).
QString CStr(float v);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString CStr(T v)
{
    return QString::number(v);
}
QString CStr(bool v);
QString CStr(Currency v);
QString CStr(const QDateTime &v);
// Text form of a Single (7 significant digits).
QString CStrSng(float v);
// Str$: "." as decimal point, a leading blank for numbers not negative, no
// zero before the point (" 5", "-2.5", " .5").
QString Str(double v);
// Str$ of a Single: the same form with the Single's 7 significant digits
// (1.1 gives " 1.1", not the double's " 1.10000002384186").
QString StrSng(float v);

// Format(value, mask): numeric masks ("0000", "#,##0.00", "###", "#####.00",
// "0.00%", sections split by ";"), date masks ("dd/mm/yyyy", "hh:mm",
// "yyyymmdd", "dd/mm/yy hh:mm", "MM-DD-YYYY HH:MM:SS", "YYYYMMDDHhNnSs"),
// text masks ("@", ">" and "<") and the named formats ("Short Date",
// "General Date", "Long Time", "Short Time", "Fixed", "Standard",
// "Percent", "Currency", "General Number"). "," and "." in a numeric mask
// are the regional thousands and decimal separators; "/" and ":" in a date
// mask the regional date and time separators. Null gives ""; a text that is
// neither a number nor a date comes back unchanged under a numeric or date
// mask. Numbers are rounded half away from zero, as the original did.
QString Format(const QVariant &value, const QString &mask = QString());
// Format through the general mask reader alone, without the straight path
// Format takes for a Double under a mask of digit placeholders (the tests
// compare the two).
QString FormatGeneral(const QVariant &value, const QString &mask);

// ---- Dates -----------------------------------------------------------------
// True when the value is a date, or a text that reads as a date and/or time
// with the regional settings (day/month/year in the regional order, "/", "-"
// or "." between them; a four-digit year first means year/month/day;
// two-digit years up to the regional limit are 20xx; "h:mm[:ss]" with an
// optional a.m./p.m.).
bool IsDate(const QVariant &v);
// The date of a value; raises run-time error 13 when it is not one. A time
// alone falls on 30/12/1899, the original's day zero.
QDateTime CDate(const QVariant &v);
// Day zero of the original's date serials (30/12/1899).
QDate DayZero();
// Date serial (days since day zero, the time as the fraction) and back.
double ToSerial(const QDateTime &d);
QDateTime FromSerial(double serial);
QDateTime Now();
QDate Today();

} // namespace vb

Q_DECLARE_METATYPE(vb::Currency)
