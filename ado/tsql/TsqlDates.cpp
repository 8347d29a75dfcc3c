// Date arithmetic, date parts and CONVERT's date styles, written here rather
// than through strftime: the system's SQLite may lack directives (%y), and
// the server's styles and part boundaries are its own.
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlRuntime.h"

#include <cmath>
#include <sqlite3.h>

namespace tsql::runtime {

namespace {

const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char *const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

const char *kNoDate = "241|Conversion failed when converting date and/or time from character string.";
const char *kOverflow = "517|Adding a value to a 'datetime' column caused an overflow.";

// Dates without a time zone: no local clock change may move or void one.
QDateTime Utc(const QDate &d, const QTime &t) { return QDateTime(d, t, Qt::UTC); }

bool InRange(const QDateTime &dt)
{
    return dt.isValid() && dt.date().year() >= 1753 && dt.date().year() <= 9999;
}

// Zero-padded digits, written directly: a list of dates formats one per row.
QString Digits(int n, int width)
{
    QString s(width, QLatin1Char('0'));
    QChar *c = s.data();
    for (int i = width - 1; i >= 0 && n > 0; --i, n /= 10)
        c[i] = QLatin1Char(char('0' + n % 10));
    return s;
}
QString Two(int n) { return Digits(n, 2); }
QString Three(int n) { return Digits(n, 3); }
QString Four(int n) { return Digits(n, 4); }

// The canonical stored form "yyyy-mm-dd hh:mi:ss[.fff]" read straight from
// its bytes; any other text goes through the literal reader.
bool ReadStoredDate(const unsigned char *p, int n, QDateTime &out)
{
    if (n != 19 && (n < 21 || n > 23))
        return false;
    auto num = [p](int at, int len, int &v) {
        v = 0;
        for (int i = at; i < at + len; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            v = v * 10 + (p[i] - '0');
        }
        return true;
    };
    int y, m, d, hh, mi, ss, ms = 0;
    if (p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':' || !num(0, 4, y) ||
        !num(5, 2, m) || !num(8, 2, d) || !num(11, 2, hh) || !num(14, 2, mi) || !num(17, 2, ss))
        return false;
    if (n > 19) {
        if (p[19] != '.' || !num(20, n - 20, ms))
            return false;
        for (int i = n - 20; i < 3; ++i)
            ms *= 10;
    }
    if (y < 1753 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    const QDate fecha(y, m, d);
    const QTime hora(hh, mi, ss, ms);
    if (!fecha.isValid() || !hora.isValid())
        return false;
    out = Utc(fecha, hora);
    return true;
}
QString Mon(const QDate &d) { return QString::fromLatin1(kMonths[d.month() - 1]).left(3); }

// hh:miAM with the hour blank-padded to two, as styles 0 and 100 write it.
QString Clock12(const QTime &t, bool seconds)
{
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString s = QStringLiteral("%1:%2").arg(h, 2).arg(Two(t.minute()));
    if (seconds)
        s += QLatin1Char(':') + Two(t.second()) + QLatin1Char(':') + Three(t.msec());
    return s + (t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// Weekday with Sunday as day 1 (the server's default first day).
// The day of the week counted from the session's first day (SET DATEFIRST:
// 1 Monday ... 7 Sunday, the default, which makes Sunday 1).
int Weekday(const QDate &d, int dateFirst = 7) { return (d.dayOfWeek() - dateFirst + 7) % 7 + 1; }

// Days from 1900-01-01, the server's day zero.
qint64 DayNumber(const QDate &d) { return QDate(1900, 1, 1).daysTo(d); }

qint64 Msecs(const QDateTime &dt) { return DayNumber(dt.date()) * 86400000LL + dt.time().msecsSinceStartOfDay(); }

QDateTime FromMsecs(qint64 ms)
{
    qint64 days = ms / 86400000LL;
    qint64 rest = ms % 86400000LL;
    if (rest < 0) {
        rest += 86400000LL;
        --days;
    }
    return Utc(QDate(1900, 1, 1).addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int Part(sqlite3_value *v) { return sqlite3_value_int(v); }

// Part numbers, as the translator passes them.
enum { Year, Quarter, Month, DayOfYear, Day, Week, WeekdayP, Hour, Minute, Second, Millisecond };

// Reads the date arguments at the positions given, after checking that the
// arguments at `nulls` are not NULL. False when the answer is given already:
// NULL for a NULL argument, the server's error for a text that is no date.
bool ReadArgs(sqlite3_context *ctx, sqlite3_value **argv, std::initializer_list<int> nulls, std::initializer_list<int> dates,
              QDateTime *out)
{
    for (int i : nulls)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return false;
        }
    for (int i : dates)
        if (!ReadDate(argv[i], *out++)) {
            Raise(ctx, QString::fromLatin1(kNoDate));
            return false;
        }
    return true;
}

// A date result, as datetime keeps it, or the server's overflow error beyond
// the datetime range.
void ResultDate(sqlite3_context *ctx, const QDateTime &r, const char *overflow)
{
    const QDateTime kept = DateTimeTicks(r);
    if (!InRange(kept))
        Raise(ctx, QString::fromLatin1(overflow));
    else
        ResultText(ctx, StoredDate(kept));
}

const char *kArithmetic = "8115|Arithmetic overflow error converting expression to data type datetime.";

void AddDaysFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime dt;
    if (!ReadArgs(ctx, argv, {0, 1}, {0}, &dt))
        return;
    // A fraction of a day is a time of day, as on the server (0.5 is 12 hours).
    const double days = sqlite3_value_double(argv[1]);
    ResultDate(ctx, FromMsecs(Msecs(dt) + qint64(std::llround(days * 86400000.0))), kArithmetic);
}

// date - date: the server answers the difference as a date counted from 1900-01-01.
void DateSubFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d[2];
    if (ReadArgs(ctx, argv, {0, 1}, {0, 1}, d))
        ResultDate(ctx, FromMsecs(Msecs(d[0]) - Msecs(d[1])), kArithmetic);
}

// A datetime as a number (CAST(d AS float), and the other number types
// from it): its days from 1900-01-01, and the part of a day its time is,
// counted in the server's ticks of 1/300 second.
void DayNumberFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d;
    if (!ReadArgs(ctx, argv, {0}, {0}, &d))
        return;
    const QTime t = d.time();
    const qint64 ticks = qint64(t.msecsSinceStartOfDay() / 1000) * 300 + (t.msec() * 3 + 5) / 10;
    sqlite3_result_double(ctx, double(DayNumber(d.date())) + double(ticks) / (86400.0 * 300.0));
}

void DateAddFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime dt;
    if (!ReadArgs(ctx, argv, {1, 2}, {2}, &dt))
        return;
    // The server cuts the number to a whole one.
    const qint64 n = qint64(std::trunc(sqlite3_value_double(argv[1])));
    if (std::llabs(n) > 2147483647LL) {
        Raise(ctx, QString::fromLatin1(kOverflow));
        return;
    }
    QDateTime r;
    switch (Part(argv[0])) {
    case Year: r = Utc(dt.date().addYears(int(n)), dt.time()); break;
    case Quarter: r = Utc(dt.date().addMonths(int(n * 3)), dt.time()); break;
    case Month: r = Utc(dt.date().addMonths(int(n)), dt.time()); break;
    case DayOfYear:
    case Day:
    case WeekdayP: r = Utc(dt.date().addDays(n), dt.time()); break;
    case Week: r = Utc(dt.date().addDays(n * 7), dt.time()); break;
    case Hour: r = FromMsecs(Msecs(dt) + n * 3600000LL); break;
    case Minute: r = FromMsecs(Msecs(dt) + n * 60000LL); break;
    case Second: r = FromMsecs(Msecs(dt) + n * 1000LL); break;
    default: r = FromMsecs(Msecs(dt) + n); break;
    }
    ResultDate(ctx, r, kOverflow);
}

// DATEDIFF counts the boundaries of the part crossed between the two dates.
void DateDiffFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d[2];
    if (!ReadArgs(ctx, argv, {1, 2}, {1, 2}, d))
        return;
    const QDateTime &a = d[0], &b = d[1];
    const QDate da = a.date(), db = b.date();
    qint64 r = 0;
    switch (Part(argv[0])) {
    case Year: r = db.year() - da.year(); break;
    case Quarter: r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3); break;
    case Month: r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month()); break;
    case DayOfYear:
    case Day:
    case WeekdayP: r = da.daysTo(db); break;
    case Week: {
        // weeks start on Sunday; 1899-12-31 was one
        const QDate sunday(1899, 12, 31);
        r = FloorDiv(sunday.daysTo(db), 7) - FloorDiv(sunday.daysTo(da), 7);
        break;
    }
    case Hour: r = FloorDiv(Msecs(b), 3600000LL) - FloorDiv(Msecs(a), 3600000LL); break;
    case Minute: r = FloorDiv(Msecs(b), 60000LL) - FloorDiv(Msecs(a), 60000LL); break;
    case Second: r = FloorDiv(Msecs(b), 1000LL) - FloorDiv(Msecs(a), 1000LL); break;
    default: r = Msecs(b) - Msecs(a); break;
    }
    if (r > 2147483647LL || r < -2147483648LL) {
        Raise(ctx, QStringLiteral("535|The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is too large."));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

int PartOf(const QDateTime &dt, int part, int dateFirst = 7)
{
    const QDate d = dt.date();
    switch (part) {
    case Year: return d.year();
    case Quarter: return (d.month() - 1) / 3 + 1;
    case Month: return d.month();
    case DayOfYear: return d.dayOfYear();
    case Day: return d.day();
    case Week: return (d.dayOfYear() + Weekday(QDate(d.year(), 1, 1), dateFirst) - 2) / 7 + 1;
    case WeekdayP: return Weekday(d, dateFirst);
    case Hour: return dt.time().hour();
    case Minute: return dt.time().minute();
    case Second: return dt.time().second();
    default: return dt.time().msec();
    }
}

// A third argument, when the translator passes one, is the session's DATEFIRST.
int DateFirst(int argc, sqlite3_value **argv) { return argc > 2 ? sqlite3_value_int(argv[2]) : 7; }

void DatePartFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime dt;
    if (!ReadArgs(ctx, argv, {1}, {1}, &dt))
        return;
    sqlite3_result_int(ctx, PartOf(dt, Part(argv[0]), DateFirst(argc, argv)));
}

void DateNameFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime dt;
    if (!ReadArgs(ctx, argv, {1}, {1}, &dt))
        return;
    const int part = Part(argv[0]);
    if (part == Month)
        ResultText(ctx, QString::fromLatin1(kMonths[dt.date().month() - 1]));
    else if (part == WeekdayP)
        ResultText(ctx, QString::fromLatin1(kDays[dt.date().dayOfWeek() - 1]));
    else
        ResultText(ctx, QString::number(PartOf(dt, part, DateFirst(argc, argv))));
}

} // namespace

bool ReadDate(sqlite3_value *v, QDateTime &out)
{
    QString text;
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT:
        if (ReadStoredDate(sqlite3_value_text(v), sqlite3_value_bytes(v), out))
            return true;
        text = ArgText(v);
        break;
    case SQLITE_INTEGER: text = QString::number(sqlite3_value_int64(v)); break;  // yyyymmdd left by NUMERIC affinity
    default: return false;
    }
    // A value met while running is data: a date column's text left in a short
    // stored form ('yyyy-mm-dd', no seconds) is read year, month, day, as
    // the server keeps the column's value; only a statement's own literals
    // follow the day-first setting.
    const auto stored = DateLiteral(text, nullptr, true);
    if (!stored)
        return false;
    const QString &s = *stored;
    const QDate d(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    const int ms = s.size() > 20 ? s.mid(20).leftJustified(3, QLatin1Char('0')).left(3).toInt() : 0;
    const QTime t(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt(), ms);
    out = Utc(d, t);
    return d.isValid() && t.isValid();
}

QString StoredDate(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString s = QStringLiteral("%1-%2-%3 %4:%5:%6").arg(Four(d.year()), Two(d.month()), Two(d.day()), Two(t.hour()),
                                                     Two(t.minute()), Two(t.second()));
    if (t.msec())
        s += QLatin1Char('.') + Three(t.msec());
    return s;
}

bool StyledDate(const QDateTime &dt, int style, QString &out)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString yy = Two(d.year() % 100), yyyy = Four(d.year()), mm = Two(d.month()), dd = Two(d.day());
    const QString hms = Two(t.hour()) + QLatin1Char(':') + Two(t.minute()) + QLatin1Char(':') + Two(t.second());
    const QString ms3 = Three(t.msec());
    const bool century = style >= 100;
    const QString y = century ? yyyy : yy;
    switch (style % 100) {
    case 0:
        if (style == 0 || style == 100)
            out = QStringLiteral("%1 %2 %3 %4").arg(Mon(d)).arg(d.day(), 2).arg(yyyy, Clock12(t, false));
        else
            return false;
        return true;
    case 1: out = mm + QLatin1Char('/') + dd + QLatin1Char('/') + y; return true;
    case 2: out = y + QLatin1Char('.') + mm + QLatin1Char('.') + dd; return true;
    case 3: out = dd + QLatin1Char('/') + mm + QLatin1Char('/') + y; return true;
    case 4: out = dd + QLatin1Char('.') + mm + QLatin1Char('.') + y; return true;
    case 5: out = dd + QLatin1Char('-') + mm + QLatin1Char('-') + y; return true;
    case 6: out = dd + QLatin1Char(' ') + Mon(d) + QLatin1Char(' ') + y; return true;
    case 7: out = Mon(d) + QLatin1Char(' ') + dd + QLatin1String(", ") + y; return true;
    case 8:
    case 24: out = hms; return true;
    case 9: out = QStringLiteral("%1 %2 %3 %4").arg(Mon(d)).arg(d.day(), 2).arg(yyyy, Clock12(t, true)); return true;
    case 10: out = mm + QLatin1Char('-') + dd + QLatin1Char('-') + y; return true;
    case 11: out = y + QLatin1Char('/') + mm + QLatin1Char('/') + dd; return true;
    case 12: out = y + mm + dd; return true;
    case 13: out = dd + QLatin1Char(' ') + Mon(d) + QLatin1Char(' ') + yyyy + QLatin1Char(' ') + hms + QLatin1Char(':') + ms3; return true;
    case 14: out = hms + QLatin1Char(':') + ms3; return true;
    case 20: out = yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms; return true;
    case 21:
    case 25: out = yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + hms + QLatin1Char('.') + ms3; return true;
    case 22:
        if (century)
            return false;
        out = mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy + QLatin1Char(' ')
            + QStringLiteral("%1:%2:%3 %4").arg(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2).arg(Two(t.minute()), Two(t.second()),
                                                                                          t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        return true;
    case 23:
        if (century)
            return false;
        out = yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
        return true;
    case 26:
        if (style != 126)
            return false;
        out = yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + hms;
        if (t.msec())
            out += QLatin1Char('.') + ms3;
        return true;
    default: return false;
    }
}

namespace {

QString ArgText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// panol_fechaen(x, order, yearMonthDay): a text read as a date with its parts
// in `order` (CONVERT's input style), as a literal is read.
void DateInFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString order = ArgText(argv[1]);
    long native = 241;
    const auto d = DateLiteral(ArgText(argv[0]), &native, sqlite3_value_int(argv[2]) != 0, order);
    if (!d) {
        sqlite3_result_error(ctx, native == 242 ? "242|The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."
                                                : kNoDate, -1);
        return;
    }
    const QByteArray u = d->toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// panol_minuto(x): a stored datetime as smalldatetime keeps it.
void MinuteFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto d = SmallDateTime(ArgText(argv[0]));
    if (!d) {
        sqlite3_result_error(ctx, "242|The conversion of a datetime data type to a smalldatetime data type resulted in an out-of-range value.", -1);
        return;
    }
    const QByteArray u = d->toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

} // namespace

void RegisterDates(sqlite3 *db)
{
    sqlite3_create_function(db, "panol_fechaen", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DateInFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_minuto", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, MinuteFunc, nullptr, nullptr);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "panol_adddays", 2, det, nullptr, AddDaysFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datesub", 2, det, nullptr, DateSubFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_diasde", 1, det, nullptr, DayNumberFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_dateadd", 3, det, nullptr, DateAddFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datediff", 3, det, nullptr, DateDiffFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datepart", 2, det, nullptr, DatePartFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datename", 2, det, nullptr, DateNameFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datepart", 3, det, nullptr, DatePartFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datename", 3, det, nullptr, DateNameFunc, nullptr, nullptr);
}

} // namespace tsql::runtime
