// The session's settings: what each SET statement does to them, and which
// the engine refuses because it cannot answer as the server does under them.
#include "ado/tsql/Tsql.h"

namespace tsql {

namespace {

bool refuse(long *native, QString *words, long number, const QString &text)
{
    if (native)
        *native = number;
    if (words)
        *words = text;
    return false;
}

// An ON/OFF value; false for anything else.
bool onOff(const QString &value, bool &on)
{
    on = value.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    return on || value.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool ApplySetting(Settings &s, const QString &option, const QString &value, long *native, QString *words)
{
    const auto notHonoured = [&]() {
        // The server knows the option; the engine cannot answer under it, so
        // it refuses as the server refuses what it does not know.
        return refuse(native, words, 195, QStringLiteral("'%1 %2' is not a recognized SET option.").arg(option, value));
    };
    bool on = false;
    if (option == QLatin1String("DATEFORMAT")) {
        static const char *const orders[] = {"mdy", "dmy", "ymd", "ydm", "myd", "dym"};
        for (const char *o : orders)
            if (value.compare(QLatin1String(o), Qt::CaseInsensitive) == 0) {
                s.dateFormat = QLatin1String(o);
                return true;
            }
        return refuse(native, words, 2741, QStringLiteral("SET DATEFORMAT date order '%1' is invalid.").arg(value));
    }
    if (option == QLatin1String("DATEFIRST")) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1 || n > 7)
            return refuse(native, words, 2742, QStringLiteral("SET DATEFIRST %1 is out of range.").arg(value));
        s.dateFirst = n;
        return true;
    }
    if (option == QLatin1String("ROWCOUNT")) {
        bool ok = false;
        const long n = value.toLong(&ok);
        if (!ok || n < 0)
            return refuse(native, words, 102, QStringLiteral("Incorrect syntax near '%1'.").arg(value));
        s.rowCount = n;
        return true;
    }
    if (option == QLatin1String("LANGUAGE")) {
        // The engine's names of months and days, its first day of the week and
        // its messages are us_english; setting that language also sets its
        // date order and first day, as on the server.
        if (value.compare(QLatin1String("us_english"), Qt::CaseInsensitive) != 0
            && value.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0)
            return notHonoured();
        s.dateFormat = QStringLiteral("mdy");
        s.dateFirst = 7;
        return true;
    }
    if (option == QLatin1String("XACT_ABORT") && onOff(value, on)) {
        s.xactAbort = on;
        return true;
    }
    // Settings whose server default the engine keeps always: accepted as
    // that default, refused otherwise.
    static const char *const alwaysOn[] = {"ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS", "CONCAT_NULL_YIELDS_NULL",
                                           "QUOTED_IDENTIFIER", "ANSI_NULL_DFLT_ON"};
    static const char *const alwaysOff[] = {"IMPLICIT_TRANSACTIONS", "NUMERIC_ROUNDABORT", "ANSI_NULL_DFLT_OFF"};
    for (const char *o : alwaysOn)
        if (option == QLatin1String(o))
            return onOff(value, on) && on ? true : notHonoured();
    for (const char *o : alwaysOff)
        if (option == QLatin1String(o))
            return onOff(value, on) && !on ? true : notHonoured();
    // Waiting and isolation change no answer of one session: SQLite reads a
    // committed snapshot under any level. An identity column takes a value
    // given explicitly in any case.
    // ARITHABORT changes nothing while ANSI_WARNINGS is on; NOCOUNT only
    // the server's messages of rows changed, which the caller's count does
    // not read.
    if (option == QLatin1String("TRANSACTION ISOLATION LEVEL") || option == QLatin1String("LOCK_TIMEOUT")
        || option == QLatin1String("ARITHABORT") || option == QLatin1String("NOCOUNT")
        || option == QLatin1String("DEADLOCK_PRIORITY") || option == QLatin1String("IDENTITY_INSERT"))
        return true;
    return refuse(native, words, 195, QStringLiteral("'%1' is not a recognized SET option.").arg(option));
}

} // namespace tsql
