// UNIONs and CASEs of drawn shapes with bare NULL members, with a seed
// (NULOS_SEMILLA repeats a run): a datetime, a number or a text column of a
// table beside constants of its kind, a NULL first, last or between, in a
// derived table or under zero to two views, compared with a value typed as
// text in a later session. A NULL decides no type, so the column is a
// datetime, a number or a text by its other members and the text beside it
// is converted as the server converts it: which rows answer is worked out
// here from the values as drawn. The text of each value read through the
// views is that of the same value read through the body as a derived table,
// and a clean-up through the view deletes exactly the rows drawn. Some
// rounds put into the body a shape the dialect does not read (or that the
// server refuses in a view): the view is refused with the server's error and
// nothing is made.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"
#include "vb/VbError.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <variant>

namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString Unseparated(const QDate &d) { return QStringLiteral("%1%2%3").arg(d.year()).arg(Two(d.month()), Two(d.day())); }

// A day as a session under `order` reads it.
QString Written(const QDate &d, const QString &order)
{
    QStringList parts;
    for (const QChar c : order)
        parts << (c == QLatin1Char('d') ? Two(d.day()) : c == QLatin1Char('m') ? Two(d.month()) : QString::number(d.year()));
    return parts.join(QLatin1Char('/'));
}

// Cents as a literal.
QString Figure(long long cents)
{
    const long long a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(Two(int(a % 100)));
}

enum class Kind { Date, Number, Text };

// A value of the model: a date's Julian day, cents, or a text as the suite
// compares it (upper case, without trailing blanks).
using Value = std::variant<long long, QString>;

QString Compared(const QString &t)
{
    QString s = t.toUpper();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

bool Holds(const Value &a, const QString &op, const Value &b)
{
    const int c = a < b ? -1 : b < a ? 1 : 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String(">="))
        return c >= 0;
    return c == 0;
}

struct Row {
    int id;
    std::optional<QDate> d;
    std::optional<long long> n;  // cents
    std::optional<QString> t;
};

// A member of a UNION or a branch of a CASE.
struct Part {
    enum { Null, Column, Constant } what = Null;
    QString text;                 // a constant as written
    std::optional<Value> value;   // a constant's value
};

TEST(NullMemberRandom, ABareNullDecidesNoTypeWhereverItStands)
{
    unsigned seed = 20261218;
    if (const char *given = std::getenv("NULOS_SEMILLA"))
        seed = unsigned(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("NULOS_SEMILLA=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto between = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const auto day = [&] { return QDate(2025, 6, 1).addDays(between(0, 540)); };
    static const char *const kWords[] = {"abc", "Abd", "xyz", "PAN", "pan ", "Mno", "b", "zz"};
    static const char *const kOps[] = {"<", "<=", ">", ">=", "="};
    static const char *const kOrders[] = {"dmy", "mdy", "ymd", "ydm", "myd", "dym"};

    const testsupport::EmbeddedDb db;
    auto maker = db.Open();
    maker->Execute(QStringLiteral("CREATE TABLE Base (Id int PRIMARY KEY, D datetime, N decimal(12,2), T varchar(10))\r\n"
                                  "CREATE TABLE Copia (K int)"));
    const auto rows = [](ado::Connection &cnn, const QString &sql) {
        QStringList got;
        try {
            for (auto rs = cnn.Execute(sql); !rs->EOF_(); rs->MoveNext())
                got << rs->Fields().Item(0).Value.toString();
        } catch (const vb::Error &e) {
            return QStringLiteral("error %1: %2").arg(e.NativeError).arg(e.Description);
        }
        return got.join(QLatin1Char(','));
    };
    // the native number of the error that ended a batch, 0 when none did
    const auto native = [](ado::Connection &cnn, const QString &sql) -> long {
        try {
            cnn.Execute(sql);
        } catch (const vb::Error &e) {
            return e.NativeError ? e.NativeError : -1;
        }
        return 0;
    };
    int unions = 0, cases = 0, nullFirst = 0, nested = 0, refused = 0;
    std::map<Kind, int> kinds;
    for (int round = 1; round <= 60; ++round) {
        // the rows
        std::vector<Row> data;
        QStringList fill{QStringLiteral("DELETE Base")};
        for (int id = 1, n = between(3, 8); id <= n; ++id) {
            Row r{id, {}, {}, {}};
            if (between(0, 3))
                r.d = day();
            if (between(0, 3))
                r.n = between(-5000, 15000);
            if (between(0, 3))
                r.t = QString::fromLatin1(kWords[between(0, 7)]);
            fill << QStringLiteral("INSERT INTO Base VALUES (%1, %2, %3, %4)")
                        .arg(r.id)
                        .arg(r.d ? QLatin1Char('\'') + Unseparated(*r.d) + QLatin1Char('\'') : QStringLiteral("NULL"),
                             r.n ? Figure(*r.n) : QStringLiteral("NULL"),
                             r.t ? QLatin1Char('\'') + *r.t + QLatin1Char('\'') : QStringLiteral("NULL"));
            data.push_back(r);
        }
        ASSERT_EQ(native(*maker, fill.join(QStringLiteral("\r\n"))), 0);

        const Kind kind = Kind(between(0, 2));
        ++kinds[kind];
        const QString column = kind == Kind::Date ? QStringLiteral("D") : kind == Kind::Number ? QStringLiteral("N") : QStringLiteral("T");
        const auto rowValue = [&](const Row &r) -> std::optional<Value> {
            if (kind == Kind::Date)
                return r.d ? std::optional<Value>(r.d->toJulianDay()) : std::nullopt;
            if (kind == Kind::Number)
                return r.n ? std::optional<Value>(*r.n) : std::nullopt;
            return r.t ? std::optional<Value>(Compared(*r.t)) : std::nullopt;
        };
        // a constant of the kind: a day's text or, beside a datetime, a
        // number of days from 1900-01-01; a whole or decimal number; a word
        const auto constant = [&]() {
            Part p;
            p.what = Part::Constant;
            if (kind == Kind::Date) {
                if (between(0, 3) == 0) {
                    const int days = between(0, 60);
                    p.text = QString::number(days);
                    p.value = QDate(1900, 1, 1).addDays(days).toJulianDay();
                } else {
                    const QDate d = day();
                    p.text = QLatin1Char('\'') + Unseparated(d) + QLatin1Char('\'');
                    p.value = d.toJulianDay();
                }
            } else if (kind == Kind::Number) {
                const long long cents = between(0, 1) ? 100LL * between(-50, 150) : between(-5000, 15000);
                p.text = cents % 100 == 0 ? QString::number(cents / 100) : Figure(cents);
                p.value = cents;
            } else {
                const QString w = QString::fromLatin1(kWords[between(0, 7)]);
                p.text = QLatin1Char('\'') + w + QLatin1Char('\'');
                p.value = Compared(w);
            }
            return p;
        };
        // the parts: at least one NULL and one typed, the NULLs anywhere
        const int count = between(2, 4);
        std::vector<Part> parts(static_cast<size_t>(count));
        const int aNull = between(0, count - 1);
        int typed = between(0, count - 2);
        if (typed >= aNull)
            ++typed;
        for (int j = 0; j < count; ++j) {
            if (j == aNull)
                continue;
            if (j == typed) {
                parts[size_t(j)].what = Part::Column;  // the member that types the column
            } else if (between(0, 2)) {
                if (between(0, 2))
                    parts[size_t(j)].what = Part::Column;
                else
                    parts[size_t(j)] = constant();
            }
        }
        nullFirst += parts[0].what == Part::Null ? 1 : 0;

        // the body and the model's value of each key
        const bool isUnion = between(0, 1) == 1;
        QString body;
        std::map<int, std::optional<Value>> model;
        if (isUnion) {
            ++unions;
            // each row goes to one of the column members, or to none
            std::vector<int> columnMembers;
            for (int j = 0; j < count; ++j)
                if (parts[size_t(j)].what == Part::Column)
                    columnMembers.push_back(j);
            std::map<int, QStringList> ids;
            for (const Row &r : data)
                if (!columnMembers.empty() && between(0, 4)) {
                    const int j = columnMembers[size_t(between(0, int(columnMembers.size()) - 1))];
                    ids[j] << QString::number(r.id);
                    model[r.id] = rowValue(r);
                }
            QStringList members;
            for (int j = 0; j < count; ++j) {
                const Part &p = parts[size_t(j)];
                const QString names = j == 0 ? QStringLiteral(" AS X, %1 AS K") : QStringLiteral(", %1");
                if (p.what == Part::Null) {
                    members << QStringLiteral("SELECT NULL") + names.arg(-1 - j);
                    model[-1 - j] = std::nullopt;
                } else if (p.what == Part::Constant) {
                    members << QStringLiteral("SELECT ") + p.text + names.arg(100 + j);
                    model[100 + j] = p.value;
                } else {
                    const QString in = ids[j].isEmpty() ? QStringLiteral("0") : ids[j].join(QLatin1Char(','));
                    members << QStringLiteral("SELECT %1%2 FROM Base WHERE Id IN (%3)")
                                   .arg(column, j == 0 ? QStringLiteral(" AS X, Id AS K") : QStringLiteral(", Id"), in);
                }
            }
            body = members.join(between(0, 1) ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
        } else {
            ++cases;
            // each row takes the branch of its Id's remainder
            QString c = QStringLiteral("CASE");
            for (int j = 0; j < count; ++j) {
                const Part &p = parts[size_t(j)];
                const QString v = p.what == Part::Null ? QStringLiteral("NULL") : p.what == Part::Constant ? p.text : column;
                c += j + 1 < count ? QStringLiteral(" WHEN Id % %1 = %2 THEN %3").arg(count).arg(j).arg(v) : QStringLiteral(" ELSE ") + v;
            }
            body = c + QStringLiteral(" END AS X, Id AS K FROM Base");
            body = QStringLiteral("SELECT ") + body;
            for (const Row &r : data) {
                const Part &p = parts[size_t(r.id % count)];
                model[r.id] = p.what == Part::Null ? std::nullopt : p.what == Part::Constant ? p.value : rowValue(r);
            }
        }

        // a shape the dialect does not read, or the server refuses in a view
        const QString name = QStringLiteral("VN%1_0").arg(round);
        if (between(0, 4) == 0) {
            struct Poison {
                const char *from, *to;
                long error;
            };
            static const Poison kPoisons[] = {
                {"", " INTERSECT SELECT NULL, 0", 102},
                {"", " EXCEPT SELECT NULL, 0", 102},
                {" AS K", " AS K, ROW_NUMBER() OVER (ORDER BY K) AS RN", 102},
                {" AS X", " 'X'", 102},
                {"", " LIMIT 1", 102},
                {"", " ORDER BY K", 1033},
                {" AS K", " AS X", 4506},
            };
            const Poison &p = kPoisons[between(0, int(std::size(kPoisons)) - 1)];
            QString bad = body;
            if (*p.from)
                bad.replace(bad.indexOf(QLatin1String(p.from)), int(qstrlen(p.from)), QLatin1String(p.to));
            else
                bad += QLatin1String(p.to);
            SCOPED_TRACE(QStringLiteral("round %1: CREATE VIEW %2 AS %3").arg(round).arg(name, bad).toStdString());
            EXPECT_EQ(native(*maker, QStringLiteral("CREATE VIEW %1 AS %2").arg(name, bad)), p.error);
            EXPECT_TRUE(rows(*maker, QStringLiteral("SELECT COUNT(*) FROM ") + name).startsWith(QLatin1String("error 208")));
            ++refused;
            continue;
        }

        // zero to two views over it, or none at all: a derived table
        const int depth = between(-1, 2);
        QString view;
        QString derived = QStringLiteral("(%1)").arg(body);
        QStringList made;
        if (depth >= 0) {
            made << QStringLiteral("CREATE VIEW %1 AS %2").arg(name, body);
            for (int j = 1; j <= depth; ++j) {
                made << QStringLiteral("CREATE VIEW VN%1_%2 AS SELECT K, X FROM VN%1_%3").arg(round).arg(j).arg(j - 1);
                derived = QStringLiteral("(SELECT K, X FROM %1 d%2)").arg(derived).arg(j);
            }
            view = QStringLiteral("VN%1_%2").arg(round).arg(depth);
            nested += depth > 0 ? 1 : 0;
            // one text, a GO line between views: the server makes each alone in its batch
            ASSERT_EQ(native(*maker, made.join(QStringLiteral("\r\nGO\r\n"))), 0) << made.join(QStringLiteral(" ; ")).toStdString();
        }
        const QString source = view.isEmpty() ? derived + QStringLiteral(" t") : view;

        // compared in a later session with a value typed as text
        auto later = db.Open();
        const QString op = QString::fromLatin1(kOps[between(0, 4)]);
        Value cut;
        QString cutText;
        std::vector<Value> drawn;
        for (const auto &[key, v] : model)
            if (v)
                drawn.push_back(*v);
        const bool near = !drawn.empty() && between(0, 2);
        const Value *at = near ? &drawn[size_t(between(0, int(drawn.size()) - 1))] : nullptr;
        QString order = QStringLiteral("dmy");
        if (kind == Kind::Date) {
            QDate c = at ? QDate::fromJulianDay(std::get<long long>(*at) + between(-1, 1)) : day();
            if (c.year() < 1900 || between(0, 3) == 0)
                order = QString::fromLatin1(kOrders[between(0, 5)]);
            if (c.year() < 1900)
                c = QDate(1900, 1, 1);
            cut = c.toJulianDay();
            cutText = Written(c, order);
        } else if (kind == Kind::Number) {
            const long long cents = at ? std::get<long long>(*at) + between(-1, 1) : between(-6000, 16000);
            cut = cents;
            cutText = Figure(cents);
        } else {
            QString w = at ? std::get<QString>(*at) : QString::fromLatin1(kWords[between(0, 7)]);
            w = between(0, 1) ? w.toLower() : w.toUpper();
            if (between(0, 2) == 0)
                w += QLatin1Char(' ');
            cut = Compared(w);
            cutText = w;
        }
        QStringList want, kept;
        for (const auto &[key, v] : model)
            (v && Holds(*v, op, cut) ? want : kept) << QString::number(key);
        const QString where = QStringLiteral("X %1 '%2'").arg(op, cutText);
        SCOPED_TRACE(QStringLiteral("round %1: %2 ; under %3 WHERE %4")
                         .arg(round)
                         .arg(made.isEmpty() ? derived : made.join(QStringLiteral(" ; ")), order, where)
                         .toStdString());
        if (!view.isEmpty()) {
            const QString shown = kind == Kind::Date ? QStringLiteral("CONVERT(varchar(23), X, 121)") : QStringLiteral("CAST(X AS varchar(40))");
            EXPECT_EQ(rows(*later, QStringLiteral("SELECT CAST(K AS varchar(4)) + ' ' + ISNULL(%1, '-') FROM %2 ORDER BY K").arg(shown, view))
                          .toStdString(),
                      rows(*later, QStringLiteral("SELECT CAST(K AS varchar(4)) + ' ' + ISNULL(%1, '-') FROM %2 t ORDER BY K").arg(shown, derived))
                          .toStdString());
        }
        if (order != QLatin1String("dmy"))
            later->Execute(QStringLiteral("SET DATEFORMAT ") + order);
        EXPECT_EQ(rows(*later, QStringLiteral("SELECT K FROM %1 WHERE %2 ORDER BY K").arg(source, where)).toStdString(),
                  want.join(QLatin1Char(',')).toStdString());
        if (round % 3 == 0) {
            QStringList copy{QStringLiteral("DELETE Copia")};
            for (const auto &[key, v] : model)
                copy << QStringLiteral("INSERT INTO Copia VALUES (%1)").arg(key);
            copy << QStringLiteral("DELETE FROM Copia WHERE K IN (SELECT K FROM %1 WHERE %2)").arg(source, where);
            EXPECT_EQ(native(*later, copy.join(QStringLiteral("\r\n"))), 0);
            EXPECT_EQ(rows(*later, QStringLiteral("SELECT K FROM Copia ORDER BY K")).toStdString(), kept.join(QLatin1Char(',')).toStdString());
        }
    }
    // the draw reaches every kind, both forms, a NULL first, views over views and refusals
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_GT(unions, 0);
    EXPECT_GT(cases, 0);
    EXPECT_GT(nullFirst, 0);
    EXPECT_GT(nested, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
