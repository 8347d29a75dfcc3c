// A datetime column compared with a text that is no literal, drawn with a
// fixed seed: the text written in one of the forms the server reads under
// the session's DATEFORMAT (day first, month first, year first, with or
// without its time), reached through a derived table, a staging column, a
// scalar subquery from either side, a CASE, BETWEEN or an IN over a UNION,
// in a SELECT, an UPDATE and a DELETE. The server converts the text to
// datetime (data type precedence); the rows each statement finds are worked
// out here from the dates as drawn. A text that is no date is 241, one out
// of the calendar 242, and nothing is changed.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <random>

namespace {

struct Bound {
    QString text;     // as the statement holds it
    QDateTime value;  // what the server reads; invalid: the text is no date
    long error = 0;   // the conversion's error, when it is none
};

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A moment written in a form `mdy` (else dmy) sessions read, the value kept.
Bound Written(const QDateTime &at, bool mdy, std::mt19937 &rng)
{
    const QDate d = at.date();
    const QTime t = at.time();
    const QString dd = Two(d.day()), mm = Two(d.month()), yyyy = QString::number(d.year());
    const QString hms = Two(t.hour()) + QLatin1Char(':') + Two(t.minute()) + QLatin1Char(':') + Two(t.second());
    const QString ms = QStringLiteral(".%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    const QDateTime midnight(d, QTime(0, 0), Qt::UTC);
    const QDateTime seconds(d, QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    const QString first = mdy ? mm : dd, second = mdy ? dd : mm;
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0: return {first + QLatin1Char('/') + second + QLatin1Char('/') + yyyy, midnight};
    case 1: return {first + QLatin1Char('/') + second + QLatin1Char('/') + yyyy + QLatin1Char(' ') + hms, seconds};
    case 2: return {yyyy + mm + dd, midnight};
    case 3: return {yyyy + mm + dd + QLatin1Char(' ') + hms + ms, at};
    case 4: return {yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + hms, seconds};
    // a year first with separators: year, day, month under dmy, year, month, day under mdy
    case 5: return {yyyy + QLatin1Char('-') + (mdy ? mm : dd) + QLatin1Char('-') + (mdy ? dd : mm) + QLatin1Char(' ') + hms, seconds};
    case 6: return {first + QLatin1Char('.') + second + QLatin1Char('.') + yyyy.right(2), midnight};
    case 7: return {QStringLiteral("  ") + first + QLatin1Char('-') + second + QLatin1Char('-') + yyyy + QLatin1Char(' ') + hms + ms + QStringLiteral(" "), at};
    case 8: return {QStringLiteral("fin de año"), QDateTime(), 241};
    default: return {mdy ? QStringLiteral("02/30/") + yyyy : QStringLiteral("30/02/") + yyyy, QDateTime(), 242};
    }
}

bool Holds(const QDateTime &f, const QString &op, const QDateTime &b)
{
    if (op == QLatin1String("<"))
        return f < b;
    if (op == QLatin1String("<="))
        return f <= b;
    if (op == QLatin1String("="))
        return f == b;
    if (op == QLatin1String(">"))
        return f > b;
    if (op == QLatin1String(">="))
        return f >= b;
    return f != b;
}

QString Mirrored(const QString &op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

TEST(DateTextRandom, ADatetimeComparedWithATextFromAnywhereFindsTheRowsTheServerFinds)
{
    const testsupport::EmbeddedDb db;
    auto cnn = db.Open();
    std::mt19937 rng(12217);
    const QDateTime from(QDate(2026, 12, 28), QTime(0, 0), Qt::UTC);
    const int kMs[] = {0, 0, 3, 7, 997};
    auto draw = [&] {
        QDateTime at = from.addSecs(std::uniform_int_distribution<int>(0, 6 * 86400)(rng));
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            at = QDateTime(at.date(), QTime(0, 0), Qt::UTC);  // many at midnight, where day-only texts fall
        return at.addMSecs(kMs[std::uniform_int_distribution<int>(0, 4)(rng)]);
    };
    cnn->Execute(QStringLiteral("CREATE TABLE Fechas1 (Id int PRIMARY KEY, F datetime, M int)\r\nCREATE TABLE Textos1 (T varchar(40), U varchar(40))\r\n"
                                "INSERT INTO Textos1 VALUES ('', '')"));
    std::vector<QDateTime> rows;
    QStringList fill;
    for (int id = 1; id <= 40; ++id) {
        rows.push_back(draw());
        fill << QStringLiteral("INSERT INTO Fechas1 VALUES (%1, '%2', 0)").arg(id).arg(rows.back().toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz")));
    }
    cnn->Execute(fill.join(QStringLiteral("\r\n")));
    const QString ops[] = {QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                           QStringLiteral("<>")};
    int errors = 0, found = 0;
    for (int round = 1; round <= 120; ++round) {
        const bool mdy = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
        cnn->Execute(mdy ? QStringLiteral("SET DATEFORMAT mdy") : QStringLiteral("SET DATEFORMAT dmy"));
        // an equality finds rows only at a drawn row's own moment
        const Bound b = Written(std::uniform_int_distribution<int>(0, 1)(rng) ? rows[size_t(round) % rows.size()] : draw(), mdy, rng);
        const Bound hi = Written(draw(), mdy, rng);
        const QString op = ops[std::uniform_int_distribution<int>(0, 5)(rng)];
        const int shape = std::uniform_int_distribution<int>(0, 6)(rng);
        const int verb = std::uniform_int_distribution<int>(0, 2)(rng);
        cnn->Execute(QStringLiteral("UPDATE Textos1 SET T = '%1', U = '%2'").arg(b.text, hi.text));
        QString from = QStringLiteral("Fechas1 f"), cond;
        bool between = false, in = false;
        switch (shape) {
        case 0:
            from += QStringLiteral(" JOIN (SELECT '%1' AS T) p ON f.F %2 p.T").arg(b.text, op);
            break;
        case 1:
            from += QStringLiteral(" JOIN Textos1 p ON f.F %1 p.T").arg(op);
            break;
        case 2:
            cond = QStringLiteral("f.F %1 (SELECT T FROM Textos1)").arg(op);
            break;
        case 3:
            cond = QStringLiteral("(SELECT T FROM Textos1) %1 f.F").arg(Mirrored(op));
            break;
        case 4:
            cond = QStringLiteral("f.F %1 CASE WHEN f.Id > 0 THEN (SELECT T FROM Textos1) END").arg(op);
            break;
        case 5:
            from += QStringLiteral(" JOIN Textos1 p ON f.F BETWEEN p.T AND p.U");
            between = true;
            break;
        default:
            cond = QStringLiteral("f.F IN (SELECT T FROM Textos1 UNION ALL SELECT '%1')").arg(hi.text);
            in = true;
            break;
        }
        // an IN list's own literal is read when the statement is translated, before any row
        long error = in && hi.error ? hi.error : b.error;
        if (between && !error)
            error = hi.error;
        int want = 0;
        for (const QDateTime &f : rows)
            if (!error && (between ? f >= b.value && f <= hi.value : in ? f == b.value || f == hi.value : Holds(f, op, b.value)))
                ++want;
        const QString where = cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond;
        QString sql;
        if (verb == 0)
            sql = QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(from, where);
        else if (verb == 1)
            sql = QStringLiteral("UPDATE f SET M = %1 FROM %2%3\r\nSELECT COUNT(*) FROM Fechas1 WHERE M = %1").arg(round).arg(from, where);
        else
            sql = QStringLiteral("BEGIN TRANSACTION\r\nDELETE f FROM %1%2\r\nSELECT 40 - COUNT(*) FROM Fechas1").arg(from, where);
        SCOPED_TRACE(QStringLiteral("round %1, %2: %3 [%4 | %5]").arg(round).arg(mdy ? "mdy" : "dmy", sql, b.text, hi.text).toStdString());
        QString got;
        try {
            got = cnn->Execute(sql)->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            got = QStringLiteral("error %1").arg(e.NativeError);
        }
        while (cnn->Execute(QStringLiteral("SELECT @@TRANCOUNT"))->Fields().Item(0).Value.toInt() > 0)
            cnn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(got.toStdString(), error ? QStringLiteral("error %1").arg(error).toStdString() : QString::number(want).toStdString());
        (error ? errors : found) += 1;
        // nothing a refused statement reached was changed, nothing a delete took is kept
        EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM Fechas1"))->Fields().Item(0).Value.toInt(), 40);
    }
    // the draw reaches both answers
    EXPECT_GT(errors, 0);
    EXPECT_GT(found, 0);
}

} // namespace
