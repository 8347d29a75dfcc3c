// The embedded engine: the suite's SQL Server dialect on SQLite.
//
// The dialect is translated by tsql::Translate (ado/tsql) against a
// catalog of the live schema; this file runs the translated statements with
// SQL Server's batch semantics:
// - a parse error anywhere in the batch runs nothing;
// - every statement is compiled before the first one runs; a compile error
//   (unknown column, syntax) runs nothing, an unknown table is left for run
//   time (SQL Server resolves names late) and aborts the batch there;
// - a statement that breaks a constraint (2627, 515, 547, 8152) is undone
//   alone, followed by 3621, and the batch goes on;
// - transaction statements keep SQL Server's nesting count (only 0 -> 1 sends
//   BEGIN, only 1 -> 0 COMMIT, ROLLBACK ends everything).
// Texts compare as on the server through the collation SUITE declared on the
// text columns; widths, dates and flags are kept right by triggers that the
// schema loader installs on every table.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "vb/App.h"
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlShape.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>
#include <functional>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

namespace ado::sqlite {

// ------------------------------------------------------------ data folder

QString ServerFolder(const QString &server)
{
    // A value in the environment variable replaces the default root folder whole; an unset and an
    // empty variable count the same.
    QString root = qEnvironmentVariable("PANOL_DATOS");
    if (root.isEmpty())
        root = app::DataFolder() + QStringLiteral("/datos");
    const QString s = server.trimmed();
    // Drops the first nine characters of the trimmed server name and takes the rest as a subfolder
    // of the root. A name of twelve characters leaves its last three; one of nine or fewer leaves
    // nothing and the root itself is returned.
    const QString sub = s.size() > 9 ? s.mid(9) : QString();
    if (sub.isEmpty())
        return root;
    QDir dir(root);
    // The name as written wins when such an entry exists. The folder is listed only when it does
    // not, so that a server name typed in another case still finds its folder on a file system
    // that tells cases apart.
    if (!dir.exists(sub)) {
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(sub, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    // No folder matched: the path is returned all the same, naming something that does not exist.
    // Nothing is created here, and it is for the callers to test the file they build on it.
    return dir.filePath(sub);
}

// Tells whether the two names can be turned into a path that stays inside the server's folder.
// Separators are refused in both, a leading dot in the database name and ".." in the server name,
// so "../x" and ".x" fail while "a.b" passes. The database name is trimmed first and must not be
// empty. openFile and attach ask this before they touch the file that DatabaseFile names.
bool IsPlainDatabaseName(const QString &server, const QString &db)
{
    // A line break or another control character in a file name only hides it.
    const auto unnameable = [](const QString &s) {
        for (const QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return true;
        return false;
    };
    const QString name = db.trimmed();
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.startsWith(QLatin1Char('.')) && !server.contains(QLatin1Char('/')) && !server.contains(QLatin1Char('\\'))
           && !server.contains(QLatin1String("..")) && !unnameable(name) && !unnameable(server);
}

// Builds the path of a database's file: the exact name first, then the first ".sqlite" file that
// differs from it only in case. "VENTAS" therefore opens "ventas.sqlite". When none matches, the
// path comes back unchecked and the caller tests whether it exists.
QString DatabaseFile(const QString &server, const QString &db)
{
    QDir dir(ServerFolder(server));
    const QString name = db.trimmed() + QStringLiteral(".sqlite");
    if (!dir.exists(name)) {
        const QStringList entries = dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
        for (const QString &e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return dir.filePath(name);
}

// ------------------------------------------------------------ dates

static bool allDigits(QStringView s)
{
    // An empty text is not a number here. ParseDate relies on it: "1//2024" splits into three
    // parts and the empty month must refuse the text instead of reading as 0.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// "hh:mm[:ss[.fff]]" (also with AM/PM) into t.
static bool parseTime(QString text, QTime &t)
{
    // Reads a time of day after the date has been cut off. An empty text is midnight and succeeds;
    // t is meaningful only when the result is true.
    text = text.trimmed();
    if (text.isEmpty()) {
        t = QTime(0, 0);
        return true;
    }
    int addHours = 0;
    bool pm = false, am = false;
    if (text.endsWith(QLatin1String("pm"), Qt::CaseInsensitive) || text.endsWith(QLatin1String("p.m."), Qt::CaseInsensitive))
        pm = true;
    else if (text.endsWith(QLatin1String("am"), Qt::CaseInsensitive) || text.endsWith(QLatin1String("a.m."), Qt::CaseInsensitive))
        am = true;
    // Removes the AM/PM mark with its dots and blanks by chopping from the end up to the last
    // digit: "3:05 p.m." becomes "3:05". The mark has been noted in pm or am before this.
    if (pm || am) {
        while (!text.isEmpty() && !text.back().isDigit())
            text.chop(1);
    }
    const QStringList parts = text.split(QLatin1Char(':'));
    // Hours and minutes are required, seconds are optional. "3 pm" has one part after the mark is
    // gone and is refused.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok1, ok2, ok3 = true;
    int h = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), s = 0, ms = 0;
    if (parts.size() == 3) {
        QString sec = parts[2];
        const int dot = int(sec.indexOf(QLatin1Char('.')));
        // The fraction is cut or filled to three digits, so it is truncated and not rounded: ".5"
        // gives 500 ms, ".1234567" gives 123 ms.
        if (dot >= 0) {
            QString frac = sec.mid(dot + 1).left(3);
            while (frac.size() < 3)
                frac += QLatin1Char('0');
            ms = frac.toInt();
            sec = sec.left(dot);
        }
        s = sec.toInt(&ok3);
    }
    if (!ok1 || !ok2 || !ok3)
        return false;
    // Twelve-hour clock: 1 to 11 pm gain twelve hours, 12 pm stays 12, and 12 am becomes 0 below.
    // "12:30 am" is 00:30 and "3:05 pm" is 15:05.
    if (pm && h < 12)
        addHours = 12;
    if (am && h == 12)
        h = 0;
    // The ranges are left to QTime: hour 24 or minute 60 makes an invalid time, and the text is
    // refused through isValid.
    t = QTime(h + addHours, m, s, ms);
    return t.isValid();
}

// Reads a date in any of the written forms the program meets and stores the result in out, which
// keeps its old value when the text is refused. An empty or blank text is the first of January
// 1900 at midnight, not a failure. The order of the tests matters: the two fixed-width forms are
// tried before the form with separators.
bool ParseDate(const QString &input, QDateTime &out)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        out = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        return true;
    }
    QString datePart = text, timePart;
    int sp = -1;
    // The first blank or capital T parts the date from the time, so "2024-05-03 10:20" and
    // "2024-05-03T10:20" read alike. Without either, the whole text is the date and the time is
    // midnight.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('T')) {
            sp = i;
            break;
        }
    if (sp > 0) {
        datePart = text.left(sp);
        timePart = text.mid(sp + 1);
    }
    QDate d;
    // The pieces are not tested for digits here. toInt gives 0 for a piece that is no number, and
    // a year, month or day of 0 makes the QDate invalid, which the isValid test below refuses.
    if (datePart.size() == 10 && datePart[4] == QLatin1Char('-') && datePart[7] == QLatin1Char('-')) {
        d = QDate(datePart.left(4).toInt(), datePart.mid(5, 2).toInt(), datePart.mid(8, 2).toInt());
    } else if (datePart.size() == 8 && allDigits(datePart)) {
        d = QDate(datePart.left(4).toInt(), datePart.mid(4, 2).toInt(), datePart.mid(6, 2).toInt());
    } else {
        // The first separator found must be the one used throughout: "3/4/2024" splits into three
        // parts, while "3/4-2024" splits into two and is refused.
        QChar sep;
        for (QChar c : datePart)
            if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                sep = c;
                break;
            }
        if (sep.isNull())
            return false;
        const QStringList p = datePart.split(sep);
        if (p.size() != 3 || !allDigits(p[0]) || !allDigits(p[1]) || !allDigits(p[2]))
            return false;
        // Four digits in the first part mean the year leads. Otherwise the day does: "3/4/2024" is
        // the third of April, not the fourth of March.
        if (p[0].size() == 4) {  // yyyy/mm/dd
            d = QDate(p[0].toInt(), p[1].toInt(), p[2].toInt());
        } else {
            int y = p[2].toInt();
            // A year of one or two digits falls between 1950 and 2049: "49" becomes 2049 and "50"
            // becomes 1950. Three or four digits are taken as they are.
            if (p[2].size() <= 2)
                y += y < 50 ? 2000 : 1900;
            d = QDate(y, p[1].toInt(), p[0].toInt());
        }
    }
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (!timePart.isEmpty() && !parseTime(timePart, t))
        return false;
    out = QDateTime(d, t);
    return true;
}

// Writes the one stored form of a date, with the milliseconds only when they are not zero. One
// instant therefore has one text of 19 or 23 characters, so dates can be compared and ordered as
// texts. IsCanonicalDate accepts exactly these two lengths.
QString CanonicalDate(const QDateTime &dt)
{
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Tests the shape of the text, not the calendar: "2024-02-30 00:00:00" passes. Code that needs a
// real date checks it afterwards, as ToVariant does with isValid.
static bool IsCanonicalDate(const unsigned char *s, int n)
{
    // yyyy-mm-dd hh:mm:ss[.fff]
    if (n != 19 && n != 23)
        return false;
    // One pattern serves both lengths, since a text of 19 characters is compared with its first 19
    // places only.
    static const char *shape = "dddd-dd-dd dd:dd:dd.ddd";
    for (int i = 0; i < n; ++i) {
        if (shape[i] == 'd') {
            if (s[i] < '0' || s[i] > '9')
                return false;
        } else if (s[i] != (unsigned char)shape[i]) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ collations

namespace {

// Primary weights for the code points up to U+024F: SUITE (case-insensitive,
// accent-sensitive: an accented letter sorts right after its base letter,
// "ñ" after every other n) and AI (accents ignored as well).
struct WeightTables {
    // Weights are spaced four apart, which leaves room for accented letters between a letter and
    // the next one: "a" is 97 * 4 = 388, "á" is 389 and "b" is 392. In the ai table "á" is 388 as
    // well.
    std::array<uint32_t, 0x250> suite{};
    std::array<uint32_t, 0x250> ai{};
    std::array<uint32_t, 0x250> primary{};  // SUITE's first level: accents ignored, but ñ its own letter
    WeightTables()
    {
        // Each code point is folded to lower case first, so both cases of a letter get the same
        // weight and every comparison built on these tables ignores case.
        for (uint32_t c = 0; c < 0x250; ++c) {
            uint32_t f = QChar::toCaseFolded(char32_t(c));
            if (f < 0x80) {
                suite[c] = ai[c] = primary[c] = f * 4;
                continue;
            }
            // An accented letter is recognised by its Unicode decomposition, whose first character
            // is the plain letter. For "n" (440) that gives: "ń" 441 in suite and 440 in primary,
            // "ñ" 442 in both, so that "ñ" differs from "n" already at the first level.
            const QString dec = QChar(char16_t(f)).decomposition();
            if (!dec.isEmpty() && dec[0].unicode() < 0x80 && dec[0].isLetter()) {
                const uint32_t base = QChar::toCaseFolded(char32_t(dec[0].unicode()));
                ai[c] = base * 4;
                suite[c] = base * 4 + (f == 0xF1 ? 2 : 1);
                primary[c] = f == 0xF1 ? base * 4 + 2 : base * 4;
            } else {
                // A character without an ASCII base letter, such as "æ", sorts after everything
                // that has one: its weight starts at 0x1000 = 4096, while the ASCII weights end at
                // 127 * 4 = 508.
                suite[c] = ai[c] = primary[c] = 0x1000 + f;
            }
        }
    }
};

// Built at the first use and only read afterwards. C++ makes the initialisation of a local static
// happen once even when several threads arrive together, so the readers need no lock.
const WeightTables &Weights()
{
    static const WeightTables w;
    return w;
}

// Decodes one UTF-8 character and moves p past it. The caller must ensure p < e. At least one byte
// is consumed in all cases, so the loops built on it end even on broken text: a stray byte gives
// U+FFFD, and a sequence cut short gives the bits read so far. The bytes C3 B1 give (3 << 6) |
// 0x31 = 0xF1, "ñ".
inline char32_t NextCodePoint(const unsigned char *&p, const unsigned char *e)
{
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    char32_t cp;
    int extra;
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        return 0xFFFD;
    }
    while (extra-- > 0 && p < e && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// The full weight of a character for LIKE, charindex and the second level of CompareText. ASCII is
// computed without the tables but with the same numbers they hold; from U+0250 on only the case is
// folded and accents are not told apart from other characters.
inline uint32_t Weight(char32_t c, bool ai)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? (c + 32) * 4 : c * 4;
    }
    if (c < 0x250)
        return ai ? Weights().ai[c] : Weights().suite[c];
    return 0x1000 + QChar::toCaseFolded(c);
}

// The first-level weight, in which an accented letter equals its base letter. It must agree with
// Weight on plain ASCII, since CompareText mixes both with its own byte comparison.
inline uint32_t PrimaryWeight(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? (c + 32) * 4 : c * 4;
    if (c < 0x250)
        return Weights().primary[c];
    return 0x1000 + QChar::toCaseFolded(c);
}

// Blanks at the end do not count when texts are compared or measured, so 'abc' and 'abc  ' are
// equal. Tabs and other kinds of space are kept.
inline int TrimmedLength(const unsigned char *s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Two levels, as the server's collations: letters without their accents
// first (so "ábaco" sorts before "abeja"), then the accents break ties
// (so "Panol" and "Pañol" still differ). AI stops after the first level.
int CompareText(const unsigned char *a, int na, const unsigned char *b, int nb, bool ai)
{
    // The order defined here also shapes the indexes on columns that declare these collations. A
    // change in a weight or a rule leaves existing indexes sorted the old way, and they would have
    // to be rebuilt before they can be searched again.
    na = TrimmedLength(a, na);
    nb = TrimmedLength(b, nb);
    const unsigned char *pa = a, *ea = a + na, *pb = b, *eb = b + nb;
    bool accents = false;
    while (pa < ea && pb < eb) {
        // Two ASCII bytes are folded and compared directly. This gives the same order as the
        // weights, since an ASCII weight is the folded code times four, and spares the decoding
        // for most of the usual text.
        if (*pa < 0x80 && *pb < 0x80) {
            unsigned char ca = *pa++, cb = *pb++;
            if (ca >= 'A' && ca <= 'Z')
                ca += 32;
            if (cb >= 'A' && cb <= 'Z')
                cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        // Marks that a character outside ASCII took part. Without one, the first level has already
        // compared everything that matters and the second pass is skipped.
        accents = true;
        const char32_t xa = NextCodePoint(pa, ea), xb = NextCodePoint(pb, eb);
        const uint32_t wa = ai ? Weight(xa, true) : PrimaryWeight(xa);
        const uint32_t wb = ai ? Weight(xb, true) : PrimaryWeight(xb);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // When one text is the beginning of the other, the longer one is greater. This is decided
    // before the accents are looked at, so a difference in length outweighs a difference in
    // accents.
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    if (ai || !accents)
        return 0;
    // Second level, reached when the texts tie without their accents. "papa" and "papá" tie in the
    // first pass at 388 each; here the last letters weigh 388 and 389, so "papa" comes first and
    // the two stay different.
    pa = a;
    pb = b;
    while (pa < ea && pb < eb) {
        // ASCII fast path
        if (*pa < 0x80 && *pb < 0x80) {
            unsigned char ca = *pa++, cb = *pb++;
            if (ca >= 'A' && ca <= 'Z')
                ca += 32;
            if (cb >= 'A' && cb <= 'Z')
                cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        const uint32_t wa = Weight(NextCodePoint(pa, ea), ai);
        const uint32_t wb = Weight(NextCodePoint(pb, eb), ai);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

// SQLite hands the lengths in bytes and the texts without a closing zero, so CompareText must
// never read past them. The accent-insensitive twin below differs only in its last argument.
int CollateSuite(void *, int na, const void *a, int nb, const void *b)
{
    return CompareText(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb, false);
}

int CollateAi(void *, int na, const void *a, int nb, const void *b)
{
    return CompareText(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb, true);
}

// ------------------------------------------------------------ LIKE

struct LikeToken {
    // One element of a compiled pattern: a character of weight w, any one character, a run of any
    // length (also none), or a bracketed class.
    enum Kind { Char, Any, Many, Class } kind = Char;
    uint32_t w = 0;
    bool negate = false;
    // Inclusive ranges of weights; a single character is stored as a range with equal ends. Since
    // they are weights, [a-z] also takes "á" (389) and "ñ" (442), which lie between 388 and 488.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};
using LikePattern = std::vector<LikeToken>;

// Turns a LIKE pattern into tokens of weights, so that matching a row compares numbers only. The
// weights are the accent-sensitive ones: 'PAÑOL' matches 'pañol' but not 'panol'. An escape of 0
// means that none was given.
LikePattern CompileLike(const unsigned char *p, int n, char32_t escape)
{
    LikePattern out;
    const unsigned char *e = p + n;
    while (p < e) {
        char32_t c = NextCodePoint(p, e);
        LikeToken t;
        // The character after the escape is taken literally, so with the escape '!' the pattern
        // '50!%' matches the text '50%'. An escape that ends the pattern has nothing to protect
        // and is read like any other character.
        if (escape && c == escape && p < e) {
            t.w = Weight(NextCodePoint(p, e), false);
        } else if (c == '%') {
            t.kind = LikeToken::Many;
            // Several % in a row mean the same as one, and keeping one spares LikeMatch useless
            // restarts.
            if (!out.empty() && out.back().kind == LikeToken::Many)
                continue;
        } else if (c == '_') {
            t.kind = LikeToken::Any;
        } else if (c == '[') {
            // find the closing bracket; without one "[" is an ordinary character
            const unsigned char *q = p;
            // The class is read ahead with q, so p still stands after the bracket if no closing
            // one turns up. A "]" right after the opening bracket belongs to the class: "[]]"
            // matches "]".
            std::vector<char32_t> body;
            bool closed = false;
            bool first = true;
            while (q < e) {
                char32_t d = NextCodePoint(q, e);
                if (d == ']' && !first) {
                    closed = true;
                    break;
                }
                body.push_back(d);
                first = false;
            }
            if (!closed) {
                // p was not moved, so what follows the lone bracket is read again as ordinary
                // pattern: "a[b%" is "a", "[", "b" and a run.
                t.w = Weight(c, false);
            } else {
                p = q;
                t.kind = LikeToken::Class;
                size_t i = 0;
                if (!body.empty() && body[0] == '^') {
                    t.negate = true;
                    i = 1;
                }
                for (; i < body.size(); ++i) {
                    // A hyphen makes a range only between two characters. "[a-c]" holds one range,
                    // while "[a-]" holds "a" and "-" as single characters. The step of two plus
                    // the loop's own passes over the three characters of the range.
                    if (i + 2 < body.size() && body[i + 1] == '-') {
                        t.ranges.push_back({Weight(body[i], false), Weight(body[i + 2], false)});
                        i += 2;
                    } else {
                        const uint32_t w = Weight(body[i], false);
                        t.ranges.push_back({w, w});
                    }
                }
            }
        } else {
            t.w = Weight(c, false);
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Matches one token with one character. A run is answered false because LikeMatch handles it
// before asking; a negated class matches when none of its ranges holds the weight.
bool TokenMatches(const LikeToken &t, uint32_t w)
{
    switch (t.kind) {
    case LikeToken::Char:
        return t.w == w;
    case LikeToken::Any:
        return true;
    case LikeToken::Class: {
        bool in = false;
        for (const auto &r : t.ranges)
            if (w >= r.first && w <= r.second) {
                in = true;
                break;
            }
        return in != t.negate;
    }
    case LikeToken::Many:
        return false;
    }
    return false;
}

// Matches the whole value without recursion. It remembers the last run passed (starP) and the
// place in the value where it stands (starV). On a mismatch it goes back to that run and lets it
// take one more character. Going back to an earlier run is never needed, since the last one can
// absorb whatever an earlier one could.
bool LikeMatch(const LikePattern &pat, const std::vector<uint32_t> &val)
{
    size_t pi = 0, vi = 0;
    size_t starP = SIZE_MAX, starV = 0;
    while (vi < val.size()) {
        if (pi < pat.size() && pat[pi].kind == LikeToken::Many) {
            starP = pi++;
            starV = vi;
        } else if (pi < pat.size() && TokenMatches(pat[pi], val[vi])) {
            ++pi;
            ++vi;
        } else if (starP != SIZE_MAX) {
            // Retry with the run one character longer. For 'a%bc' on 'abxbc', the run first takes
            // nothing and fails at "x"; it grows to "b", then to "bx", after which "bc" matches to
            // the end.
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    // The value is used up: what is left of the pattern may only be a run, which also matches
    // nothing. 'ab%' matches 'ab', while 'ab_' does not.
    while (pi < pat.size() && pat[pi].kind == LikeToken::Many)
        ++pi;
    return pi == pat.size();
}

// Handed to SQLite with the compiled pattern, which owns it from then on and calls this when it
// lets go of it.
void FreePattern(void *p) { delete static_cast<LikePattern *>(p); }

// Implements the LIKE operator. SQLite calls like(pattern, value) for "value LIKE pattern", so the
// pattern is the first argument. A NULL on either side gives NULL, which a WHERE treats as no
// match.
void LikeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const unsigned char *es = sqlite3_value_text(argv[2]);
        const int en = sqlite3_value_bytes(argv[2]);
        if (en > 0)
            escape = NextCodePoint(es, es + en);
    }
    // SQLite can keep data beside a constant argument for as long as the statement runs. The
    // pattern is compiled for the first row and found here for the next ones; a pattern that
    // changes from row to row is compiled each time.
    auto *pat = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pat) {
        const unsigned char *ps = sqlite3_value_text(argv[0]);
        const int pn = sqlite3_value_bytes(argv[0]);
        pat = new LikePattern(CompileLike(ps, pn, escape));
        sqlite3_set_auxdata(ctx, 0, pat, FreePattern);
        // The pattern is read back and not used directly: SQLite may drop the data at once,
        // calling FreePattern, and the pointer stored in pat would then be dead.
        pat = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pat) {  // auxdata not kept: compile again each row
            LikePattern local = CompileLike(ps, pn, escape);
            const unsigned char *vs = sqlite3_value_text(argv[1]);
            const int vn = TrimmedLength(vs, sqlite3_value_bytes(argv[1]));
            std::vector<uint32_t> val;
            val.reserve(size_t(vn));
            for (const unsigned char *p = vs, *e = vs + vn; p < e;)
                val.push_back(Weight(NextCodePoint(p, e), false));
            sqlite3_result_int(ctx, LikeMatch(local, val) ? 1 : 0);
            return;
        }
    }
    // Trailing blanks of the value are ignored, those of the pattern are not: 'abc  ' matches
    // 'abc', but 'abc' does not match 'abc '.
    const unsigned char *vs = sqlite3_value_text(argv[1]);
    const int vn = TrimmedLength(vs, sqlite3_value_bytes(argv[1]));
    // Kept from one row to the next so its memory is reused and a scan of a large table does not
    // allocate for each row. One per thread, since connections may run in different threads.
    thread_local std::vector<uint32_t> val;
    val.clear();
    for (const unsigned char *p = vs, *e = vs + vn; p < e;)
        val.push_back(Weight(NextCodePoint(p, e), false));
    sqlite3_result_int(ctx, LikeMatch(*pat, val) ? 1 : 0);
}

// ------------------------------------------------------------ functions

QString ValueText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; the buffer dies with this
// function.
void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The local clock of the machine, with the three digits of the milliseconds written even when they
// are zero. It has the 23-character stored form, so it can go into a date column without being
// rewritten.
void GetDateFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    ResultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// Counts characters, not bytes: in UTF-8 the bytes 10xxxxxx continue a character and are skipped.
// Trailing blanks do not count, so len('año  ') is 3 although the text has six bytes. NULL gives
// NULL.
void LenFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = TrimmedLength(s, sqlite3_value_bytes(argv[0]));
    int count = 0;
    for (int i = 0; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80)
            ++count;
    sqlite3_result_int(ctx, count);
}

// Finds the first argument in the second by weights, so case is ignored and accents are not.
// Positions count characters from 1, and 0 means not found: charindex('O', 'año') is 3. The
// optional third argument is where the search starts.
void CharIndexFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto weights = [](sqlite3_value *v) {
        std::vector<uint32_t> w;
        const unsigned char *s = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        for (const unsigned char *p = s, *e = s + n; p < e;)
            w.push_back(Weight(NextCodePoint(p, e), false));
        return w;
    };
    const std::vector<uint32_t> needle = weights(argv[0]);
    const std::vector<uint32_t> hay = weights(argv[1]);
    long start = 1;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        start = std::max<long>(1, long(sqlite3_value_int64(argv[2])));
    // An empty text is found nowhere. Without this test std::equal would hold at once and the
    // start position would be returned.
    if (needle.empty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The bound also covers a start beyond the end of the text and a text shorter than what is
    // sought: the loop does not run and the answer is 0.
    for (size_t i = size_t(start - 1); i + needle.size() <= hay.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), hay.begin() + long(i))) {
            sqlite3_result_int64(ctx, sqlite3_int64(i + 1));
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// Reads a date argument (canonical text, another written form, or a number
// yyyymmdd left by NUMERIC affinity). False when it is no date.
bool DateArg(sqlite3_value *v, QDateTime &dt)
{
    // A number counts as a date only with exactly eight digits: 20240503 is the third of May 2024
    // and 503 is refused. Reals, blobs and NULL are refused too, so the callers deal with NULL
    // before they come here.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const QString s = QString::number(sqlite3_value_int64(v));
        return s.size() == 8 && ParseDate(s, dt);
    }
    case SQLITE_TEXT:
        return ParseDate(ValueText(v), dt);
    default:
        return false;
    }
}

// The form "number|text" carries an error number through SQLite's plain message. mapRunError and
// mapCompileError split it again at the bar; the messages raised by the triggers use the same
// form.
const char *kConvertDate = "241|Conversion failed when converting date and/or time from character string.";

// Cuts a date to midnight of its day and returns it in the stored form, so that dates with
// different hours compare equal by day. NULL stays NULL and what is no date raises error 241.
void SoloFechaFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    if (!DateArg(argv[0], dt)) {
        sqlite3_result_error(ctx, kConvertDate, -1);
        return;
    }
    ResultText(ctx, CanonicalDate(QDateTime(dt.date(), QTime(0, 0))));
}

// panol_fecha(x): x in its canonical stored form; raises 241 when x is no date.
void FechaFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A text that already has the stored shape is returned as it is, without parsing it. This is
    // the common case and is what lets the repair triggers apply the function to a column that
    // needs no repair.
    if (type == SQLITE_TEXT && IsCanonicalDate(sqlite3_value_text(v), sqlite3_value_bytes(v))) {
        sqlite3_result_value(ctx, v);
        return;
    }
    QDateTime dt;
    if (!DateArg(v, dt)) {
        sqlite3_result_error(ctx, kConvertDate, -1);
        return;
    }
    ResultText(ctx, CanonicalDate(dt));
}

// Answers 1 for NULL as well as for the stored shape. The trigger condition NOT panol_isodate(...)
// is thus never NULL, and a missing date is left alone.
void IsoDateFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    sqlite3_result_int(ctx, type == SQLITE_NULL
                                || (type == SQLITE_TEXT && IsCanonicalDate(sqlite3_value_text(v), sqlite3_value_bytes(v))));
}

} // namespace

void RegisterExtensions(sqlite3 *db)
{
    // These names belong to each connection, not to the file. Every connection that reads a schema
    // using them must register them first, or SQLite refuses the tables and indexes that mention
    // them. Three names share CollateSuite, so texts compare alike whichever of them a statement
    // or column names.
    sqlite3_create_collation(db, "SUITE", SQLITE_UTF8, nullptr, CollateSuite);
    sqlite3_create_collation(db, "Latin1_General_CI_AI", SQLITE_UTF8, nullptr, CollateAi);
    sqlite3_create_collation(db, "Latin1_General_CI_AS", SQLITE_UTF8, nullptr, CollateSuite);
    sqlite3_create_collation(db, "Modern_Spanish_CI_AS", SQLITE_UTF8, nullptr, CollateSuite);
    // A deterministic function may be used in indexes and computed once for constant arguments.
    // getdate is registered without the mark, because its answer changes between calls.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, GetDateFunc, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, det, nullptr, LenFunc, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 2, det, nullptr, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 3, det, nullptr, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "fn_solo_fecha", 1, det, nullptr, SoloFechaFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_fecha", 1, det, nullptr, FechaFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_isodate", 1, det, nullptr, IsoDateFunc, nullptr, nullptr);
    // A function named like replaces SQLite's own LIKE operator; the version with three arguments
    // serves LIKE ... ESCAPE.
    sqlite3_create_function(db, "like", 2, det, nullptr, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, det, nullptr, LikeFunc, nullptr, nullptr);
    tsql::RegisterFunctions(db);
}

// ------------------------------------------------------------ column checks

namespace {

struct DeclaredColumn {
    QString name;
    QString decl;
};

std::vector<DeclaredColumn> TableColumns(sqlite3 *db, const QString &table)
{
    std::vector<DeclaredColumn> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        DeclaredColumn c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        c.decl = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}

QString Br(const QString &name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// Runs SQL that returns nothing of interest. The error text is filled only on failure and only
// when asked for; many callers ignore the result. sqlite3_free accepts null, so the message is
// freed on both paths.
bool Exec(sqlite3 *db, const QString &sql, QString *error = nullptr)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// Writes the triggers that keep a table's values as SQL Server would: refusals run before the row
// is written, repairs after it. They are derived from the declared column types, so they must be
// made again whenever the columns change; the old ones are dropped first, which makes a second run
// harmless.
void InstallTableChecks(sqlite3 *db, const QString &table, bool withoutRowid)
{
    // A trigger name takes only letters, digits and underscores from the table's name: "Mi Tabla"
    // gives "Mi_Tabla".
    const QString id = QString(table).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // The letters are the refusals for width (w), decimal number (n) and whole number (c), and the
    // repairs (f), each for insert and update. A new kind of trigger below must be added here, or
    // it would survive and clash when the table is done again.
    for (const char *suffix : {"w_i", "w_u", "n_i", "n_u", "c_i", "c_u", "f_i", "f_u"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS [panol_%1_%2]").arg(id, QLatin1String(suffix)));
    // A refusal: the condition on NEW and the columns it reads, with SQL Server's number and words.
    struct Refusal {
        // The conditions and the columns are gathered over the whole table, and then one trigger
        // of each kind is made for all of them together.
        const char *suffix;
        const char *message;
        QStringList conds, cols;
    };
    Refusal width{"w", "8152|String or binary data would be truncated.", {}, {}};
    Refusal number{"n", "8114|Error converting data type varchar to numeric.", {}, {}};
    Refusal whole{"c", "245|Conversion failed when converting the varchar value to data type int.", {}, {}};
    QStringList fixConds, fixSets, fixCols;
    for (const DeclaredColumn &c : TableColumns(db, table)) {
        long size = 0;
        const int type = AdoTypeFromDeclared(c.decl, &size);
        const QString col = QStringLiteral("NEW.") + Br(c.name);
        // A width of 0 or 2147483647 means there is no limit to enforce, so such columns get no
        // check.
        if ((type == adVarChar || type == adChar || type == adVarWChar || type == adWChar) && size > 0
            && size < 2147483647L) {
            // Blanks beyond the width are cut silently, as the server does; anything else is refused.
            width.conds << QStringLiteral("length(rtrim(%1, ' ')) > %2").arg(col).arg(size);
            width.cols << Br(c.name);
            // What reaches this repair has passed the refusal, so the excess is blanks only. With
            // width 5, 'abc' followed by four blanks measures 3 without them and is accepted, then
            // 7 with them, and is cut to 'abc' and two blanks.
            fixConds << QStringLiteral("length(%1) > %2").arg(col).arg(size);
            // One UPDATE sets all the repaired columns, although perhaps only one needed it. Each
            // expression must therefore return a value that is already right unchanged, NULL
            // included; that is why the CASE is there.
            fixSets << QStringLiteral("%1 = CASE WHEN length(%1) > %2 THEN substr(%1, 1, %2) ELSE %1 END").arg(Br(c.name)).arg(size);
            fixCols << Br(c.name);
        } else if (type == adDBTimeStamp || type == adDBDate) {
            // A date that cannot be read makes panol_fecha raise error 241 inside the trigger, so
            // the same repair that rewrites '3/4/2024' to its stored form also refuses text that
            // is no date.
            fixConds << QStringLiteral("NOT panol_isodate(%1)").arg(col);
            fixSets << QStringLiteral("%1 = panol_fecha(%1)").arg(Br(c.name));
            fixCols << Br(c.name);
        } else if (type == adBoolean) {
            // Any number other than 0 becomes 1 in a flag column: -1 and 5 are both stored as 1.
            // NULL stays NULL.
            fixConds << QStringLiteral("(%1 IS NOT NULL AND %1 NOT IN (0, 1))").arg(col);
            fixSets << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN NULL WHEN %1 IN (0, 1) THEN %1 ELSE (%1 <> 0) END").arg(Br(c.name));
            fixCols << Br(c.name);
        } else if (type == adInteger || type == adSmallInt || type == 17 || type == adBigInt || type == adDouble
                   || type == adSingle || type == adCurrency || type == adNumeric) {
            // A text left by the column's affinity is no number ('1,5'); the empty text is 0, as on the server.
            Refusal &r = (type == adDouble || type == adSingle || type == adCurrency || type == adNumeric) ? number : whole;
            // Decimal types answer with error 8114 and whole ones with 245, hence the two
            // refusals. The empty text is excluded here because the repair below turns it into 0.
            r.conds << QStringLiteral("(typeof(%1) = 'text' AND trim(%1) <> '')").arg(col);
            r.cols << Br(c.name);
            fixConds << QStringLiteral("(typeof(%1) = 'text' AND trim(%1) = '')").arg(col);
            fixSets << QStringLiteral("%1 = CASE WHEN typeof(%1) = 'text' AND trim(%1) = '' THEN 0 ELSE %1 END").arg(Br(c.name));
            fixCols << Br(c.name);
        }
    }
    for (const Refusal *r : {&width, &number, &whole}) {
        // A table without columns of this kind gets no trigger: an empty WHEN would not compile.
        if (r->conds.isEmpty())
            continue;
        const QString when = r->conds.join(QStringLiteral(" OR "));
        // ABORT undoes the statement that fired the trigger and leaves the transaction open, which
        // is what lets a batch go on after error 8152.
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1');").arg(QLatin1String(r->message));
        Exec(db, QStringLiteral("CREATE TRIGGER [panol_%1_%2_i] BEFORE INSERT ON %3 WHEN %4 BEGIN %5 END")
                     .arg(id, QLatin1String(r->suffix), Br(table), when, raise));
        // The column list keeps the trigger quiet when an UPDATE does not name any checked column,
        // so an old value that would be refused today does not block changes to other columns.
        Exec(db, QStringLiteral("CREATE TRIGGER [panol_%1_%2_u] BEFORE UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 END")
                     .arg(id, QLatin1String(r->suffix), r->cols.join(QLatin1Char(',')), Br(table), when, raise));
    }
    // The repair finds the row by its rowid. A table declared WITHOUT ROWID has none and gets the
    // refusals only.
    if (!fixConds.isEmpty() && !withoutRowid) {
        const QString when = fixConds.join(QStringLiteral(" OR "));
        // The UPDATE made here is itself an update of these columns, but afterwards none of the
        // conditions holds for the row, so the repair has nothing left to do and does not call
        // itself again.
        const QString body = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid;").arg(Br(table), fixSets.join(QStringLiteral(", ")));
        Exec(db, QStringLiteral("CREATE TRIGGER [panol_%1_f_i] AFTER INSERT ON %2 WHEN %3 BEGIN %4 END")
                     .arg(id, Br(table), when, body));
        Exec(db, QStringLiteral("CREATE TRIGGER [panol_%1_f_u] AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                     .arg(id, fixCols.join(QLatin1Char(',')), Br(table), when, body));
    }
}

} // namespace

// An empty table name means every table of the database. Names are compared without regard to
// case, so the name may come as a statement wrote it.
void InstallColumnChecks(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *st = nullptr;
    std::vector<std::pair<QString, bool>> tables;
    // The names are collected and the reading statement is finalized before any trigger is
    // created. Creating one changes sqlite_master, the very table being read here.
    if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (table.isEmpty() || name.compare(table, Qt::CaseInsensitive) == 0)
                tables.push_back({name, sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)});
        }
    }
    sqlite3_finalize(st);
    for (const auto &t : tables)
        InstallTableChecks(db, t.first, t.second);
}


// ------------------------------------------------------------ damaged files

namespace {

FileProblem Unreadable(const QString &file, int err)
{
    return {5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error %2: \"%3\".")
                      .arg(file)
                      .arg(err)
                      .arg(QString::fromLocal8Bit(std::strerror(err)))};
}

FileProblem Damaged(const QString &file, const QString &db, const QString &why)
{
    return {926, QStringLiteral("Database '%1' cannot be opened. The file \"%2\" is damaged: %3.").arg(db, file, why)};
}

// Numbers in the SQLite header are stored with the high byte first. The bytes 10 00 give 4096. At
// most four bytes fit the result.
quint32 BigEndian(const unsigned char *p, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Opens `file` read-only with the program's collations and functions (the
// schema and the indexes name them). Null and `why` filled when it cannot.
sqlite3 *OpenReadOnly(const QString &file, QString *why)
{
    // The caller owns the handle and closes it with sqlite3_close_v2. NOMUTEX leaves out SQLite's
    // own locking, so a handle must not be used by two threads at the same time. A failed open can
    // still return a handle, which holds the message and must be closed too.
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close_v2(h);
        return nullptr;
    }
    sqlite3_extended_result_codes(h, 1);
    RegisterExtensions(h);
    return h;
}

// The rows of a one-column statement; false and `why` filled when it fails.
bool Column0(sqlite3 *h, const char *sql, QStringList &out, QString *why, bool *locked = nullptr)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    // SQLITE_DONE is the normal end. SQLITE_OK remains only when the statement was blank and was
    // compiled to nothing.
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        *why = QString::fromUtf8(sqlite3_errmsg(h));
    // The low byte is compared because extended codes are on: a lock can arrive as one of several
    // BUSY variants. Callers need this to tell a file in use from a damaged one.
    if (locked)
        *locked = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_OK;
}

// Where a file lives on the disk; false when there is no such file.
bool FileIdentity(const QString &file, dev_t *dev, ino_t *ino)
{
    // Device and inode together name a file on the disk whatever its path. A rename keeps them;
    // another file put in its place has others. A symbolic link is followed, so this is the
    // identity of its target. The outputs are written only on success.
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return false;
    *dev = sb.st_dev;
    *ino = sb.st_ino;
    return true;
}

// Whether the file still starts as a database does (not emptied, not overwritten).
bool HasDatabaseHeader(const QString &file)
{
    // The first sixteen bytes of a SQLite file are the text "SQLite format 3" and its closing
    // zero, which is why sixteen are compared with a literal of fifteen letters. A file cut
    // shorter than that gives fewer bytes and answers false.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char header[16] = {};
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    return got == ssize_t(sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// A file's version: where it lives on the disk, its size and its last change.
QString FileVersion(const QString &file)
{
    // Empty when the file cannot be examined. The time includes nanoseconds, so two writes within
    // a second still give different versions even when the size stays the same.
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) != 0)
        return QString();
    return QStringLiteral("%1|%2|%3|%4.%5")
        .arg(quint64(sb.st_dev))
        .arg(quint64(sb.st_ino))
        .arg(qint64(sb.st_size))
        .arg(qint64(sb.st_mtim.tv_sec))
        .arg(qint64(sb.st_mtim.tv_nsec));
}

// Guards CheckedVersions, which all the engines of the process share. It is held for the set alone
// and never while a file is being read; two engines opening the same file together may both check
// it, which costs time but does no harm.
std::mutex &CheckedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The versions found sound so far. A file that changes gets a new entry and the old one simply
// stops matching. CheckedMutex must be held by whoever reads or writes this set.
QSet<QString> &CheckedVersions()
{
    static QSet<QString> checked;
    return checked;
}

// The version of the file last found sound or left by the program, kept
// beside it so the next start need not read every page again.
QString VouchFile(const QString &file)
{
    return file + QStringLiteral("-verificado");
}

// A missing or unreadable note gives an empty text, which matches no real version, so the file is
// then checked in full.
QString ReadVouch(const QString &file)
{
    QFile f(VouchFile(file));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(256)).trimmed();
}

void WriteVouch(const QString &file, const QString &version)
{
    // Failing to write the note is not reported: without it the next start checks the file again.
    // An empty version is never written, since it would say nothing about the file.
    if (version.isEmpty())
        return;
    QFile f(VouchFile(file));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(version.toUtf8());
    }
}

} // namespace

// Decides whether a file may be opened as a database; an empty result means yes. The header is
// examined at each call because it costs a single read, while the check of all pages runs once for
// each version of the file. It works on its own read-only connection, closed before the result is
// given.
std::optional<FileProblem> InspectDatabaseFile(const QString &file, const QString &db)
{
    const QFileInfo fi(file);
    // A symbolic link whose target is missing exists as a link only. It is reported as a file not
    // found, with the path the user knows.
    if (fi.isSymLink() && !fi.exists())
        return Unreadable(file, ENOENT);
    if (fi.isDir())
        return Unreadable(file, EISDIR);
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Unreadable(file, errno);
    struct stat sb {};
    unsigned char header[100] = {};
    const bool statted = ::fstat(fd, &sb) == 0;
    const ssize_t got = statted && sb.st_size > 0 ? ::pread(fd, header, sizeof header, 0) : 0;
    // errno is saved before the file is closed, because close may change it. It is used only when
    // fstat or pread failed.
    const int readErr = errno;
    ::close(fd);
    if (!statted || got < 0)
        return Unreadable(file, readErr);
    if (sb.st_size == 0)
        return Damaged(file, db, QStringLiteral("the file is empty"));
    if (got < qint64(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return Damaged(file, db, QStringLiteral("it is not a database file (wrong header)"));
    // The page size stands at offset 16 in two bytes. The largest one, 65536, does not fit in them
    // and is stored as 1.
    quint32 pageSize = BigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // A valid size is a power of two from 512 to 65536. A power of two has a single bit set, so
    // 4096 & 4095 is 0, while 5000 & 4999 is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return Damaged(file, db, QStringLiteral("its header gives no valid page size"));
    // The page count in the header is current when the change counter matches
    // the one it was written with.
    const quint32 pages = BigEndian(header + 28, 4);
    // A file cut short is found without reading its pages: with 10 pages of 4096 bytes, 40960 are
    // needed and a file of 36864 is refused. A longer file passes. The product is made in 64 bits,
    // because a large database would overflow 32.
    if (pages > 0 && BigEndian(header + 24, 4) == BigEndian(header + 92, 4) && quint64(sb.st_size) < quint64(pages) * pageSize)
        return Damaged(file, db, QStringLiteral("it is shorter than its header says (%1 of %2 bytes)").arg(qint64(sb.st_size)).arg(quint64(pages) * pageSize));

    // Once per file and version of it: the quick check reads every page.
    // A version this process or an earlier one found sound, or left behind
    // when it closed the file, is not checked again; the engine's own
    // connection then reads the schema when it opens, so no other
    // connection parses it.
    const QString version = FileVersion(file);
    bool deep = false;
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        deep = !CheckedVersions().contains(version);
    }
    // The note beside the file was left by an earlier run. Its version joins the set, so the next
    // open in this process does not even read the note.
    if (deep && ReadVouch(file) == version) {
        deep = false;
        std::lock_guard<std::mutex> lock(CheckedMutex());
        CheckedVersions().insert(version);
    }
    if (!deep)
        return std::nullopt;
    QString why;
    sqlite3 *h = OpenReadOnly(file, &why);
    if (!h)
        return Damaged(file, db, why);
    // Another program holding the file locked is no damage: the check waits
    // for another open, the connection reports the lock when it reads.
    sqlite3_busy_timeout(h, 100);
    QStringList rows;
    bool locked = false;
    // The schema is read first, alone: when it cannot be parsed, the engine's message about it is
    // the useful one. quick_check then goes through the pages.
    bool sound = Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why, &locked);
    if (sound) {
        rows.clear();
        sound = Column0(h, "PRAGMA quick_check", rows, &why, &locked);
        // A sound file gives the single row "ok". Otherwise each row describes a problem, and the
        // first of them goes into the message.
        if (sound && rows != QStringList{QStringLiteral("ok")}) {
            sound = false;
            why = rows.value(0);
        }
    }
    sqlite3_close_v2(h);
    // The file is let through without being recorded as sound, neither in the set nor in the note,
    // so the next open tries the check again.
    if (locked)
        return std::nullopt;
    if (!sound)
        return Damaged(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
    {
        std::lock_guard<std::mutex> lock(CheckedMutex());
        // The version was read before the check began. If the file changed meanwhile, the one
        // recorded no longer matches it and the next open checks the new content.
        CheckedVersions().insert(version);
    }
    WriteVouch(file, version);
    return std::nullopt;
}

// The first query on a new connection makes SQLite read and parse the whole schema, so a broken
// one shows here. A lock is not reported as damage: the first statement that runs will report it.
std::optional<FileProblem> SchemaProblem(sqlite3 *h, const QString &file, const QString &db)
{
    QStringList rows;
    QString why;
    bool locked = false;
    if (Column0(h, "SELECT count(*) FROM sqlite_master", rows, &why, &locked) || locked)
        return std::nullopt;
    return Damaged(file, db, QStringLiteral("the engine reports \"%1\"").arg(why));
}

// Returns what the full check reports, one text for each problem, or the single "ok". Any failure
// to get that far is returned as one text in the same list, so the caller tells success by the
// content and not by whether the list is empty.
QStringList IntegrityCheck(const QString &file)
{
    if (!QFileInfo(file).isSymLink() && !QFileInfo::exists(file))
        return {Unreadable(file, ENOENT).description};
    // The cheaper inspection goes first: a file that is empty, foreign or cut short gets its
    // precise message instead of whatever the full check would say about it.
    if (auto problem = InspectDatabaseFile(file, QFileInfo(file).completeBaseName()))
        return {problem->description};
    QString why;
    sqlite3 *h = OpenReadOnly(file, &why);
    if (!h)
        return {why};
    QStringList rows;
    if (!Column0(h, "PRAGMA integrity_check", rows, &why))
        rows = {why};
    sqlite3_close_v2(h);
    return rows;
}

// Totals over all the engines of the process. Relaxed order is enough, since they only count and
// no other data depends on them.
std::atomic<long> gSharedRuns{0};
std::atomic<long> gCompiles{0};

long SharedTranslationRuns()
{
    return gSharedRuns.load(std::memory_order_relaxed);
}

long CompiledStatements()
{
    return gCompiles.load(std::memory_order_relaxed);
}

} // namespace ado::sqlite

// ====================================================================== engine

namespace ado {
namespace {

using namespace ado::sqlite;

const QString kSource = QStringLiteral("Microsoft OLE DB Provider for SQL Server");

// What the translator learns of the live schema, cached until the next DDL.
class SqliteCatalog : public tsql::Catalog {
public:
    // The handle is borrowed. The engine destroys the catalog in close() before it closes the
    // connection.
    explicit SqliteCatalog(sqlite3 *db) : db_(db) {}
    void clear() { cache_.clear(); }

    // A table that was not found is remembered as well, as an entry without columns, so the
    // translator can ask again without going to the database. That is why clear() must be called
    // after any schema change: a table just created would otherwise stay unknown.
    bool columns(const QString &table, std::vector<tsql::ColumnInfo> &out) const override
    {
        const QString key = table.toLower();
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, load(table)).first;
        if (!it->second)
            return false;
        out = *it->second;
        return true;
    }

    void setCurrentDatabase(const QString &name) { current_ = name; }
    void setAttacher(std::function<QString(const QString &)> attach) { attach_ = std::move(attach); }

    // The file a connection opened is called "main" in SQLite whatever its own name, so the
    // current database translates to that. For another database the callback is asked, which may
    // attach its file right here, in the middle of a translation.
    QString schemaOf(const QString &database) const override
    {
        if (database.compare(current_, Qt::CaseInsensitive) == 0)
            return QStringLiteral("main");
        return attach_ ? attach_(database) : database;
    }

private:
    std::optional<std::vector<tsql::ColumnInfo>> load(const QString &table) const
    {
        QString schema, name = table;
        // The last dot parts the table from its qualifier: "Otra.Clientes" is looked up in the
        // schema Otra. The name of the current database is dropped, since its tables are reached
        // without a qualifier.
        const int dot = int(table.lastIndexOf(QLatin1Char('.')));
        if (dot > 0) {
            schema = table.left(dot);
            name = table.mid(dot + 1);
            if (schema.compare(current_, Qt::CaseInsensitive) == 0)
                schema.clear();
        }
        auto strip = [](QString s) {
            if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
                s = s.mid(1, s.size() - 2);
            return s;
        };
        name = strip(name);
        schema = strip(schema);
        const QString prefix = schema.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(schema);
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA %1table_info(\"%2\")").arg(prefix, name).toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return std::nullopt;
        std::vector<tsql::ColumnInfo> cols;
        int pkCount = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            tsql::ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            c.declType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            long size = 0;
            const int type = AdoTypeFromDeclared(c.declType, &size);
            c.isDate = IsDateType(type);
            c.isText = type == adVarChar || type == adChar || type == adVarWChar || type == adWChar
                       || type == adLongVarChar || type == adLongVarWChar;
            // Whatever is neither date, text, binary nor GUID counts as a number, which includes
            // flags.
            c.isNumber = !c.isDate && !c.isText && type != adLongVarBinary && type != adVarBinary && type != adBinary
                         && type != adGUID;
            if (c.isText && size < 2147483647L && type != adLongVarWChar)
                c.width = size;
            // Column 5 of table_info is the column's place in the primary key, counted from 1, or
            // 0 outside it. A key column declared integer or int is first taken for an identity;
            // the count decides below.
            if (sqlite3_column_int(st, 5) > 0) {
                ++pkCount;
                c.identity = c.declType.trimmed().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0
                             || c.declType.trimmed().compare(QLatin1String("int"), Qt::CaseInsensitive) == 0;
            }
            cols.push_back(c);
        }
        sqlite3_finalize(st);
        if (cols.empty())
            return std::nullopt;
        // In a key of several columns none of them is filled in by the server, so the marks made
        // in the loop are taken back. With no key at all there were none.
        if (pkCount != 1)
            for (auto &c : cols)
                c.identity = false;
        return cols;
    }

    sqlite3 *db_;
    QString current_;
    std::function<QString(const QString &)> attach_;
    // By the lower-case name exactly as it was asked, qualifier included. Mutable because
    // columns() is const for the translator and fills it on demand.
    mutable std::unordered_map<QString, std::optional<std::vector<tsql::ColumnInfo>>> cache_;
};

// Least-recently-used cache of prepared statements, by text. A statement is
// lent out by take() and comes back by give(); while lent it is not handed
// out again (a second one of the text is compiled) nor finalized.
class StatementCache {
public:
    ~StatementCache() { clear(); }
    bool contains(const QString &sql) const { return map_.find(sql) != map_.end(); }
    // Null when the text is unknown or its statement is lent out already. The caller then compiles
    // its own and hands it to give() like a borrowed one.
    sqlite3_stmt *take(const QString &sql)
    {
        auto it = map_.find(sql);
        if (it == map_.end() || it->second.lent)
            return nullptr;
        it->second.lent = true;
        return it->second.st;
    }
    // Takes back a statement, whether it came from take() or was newly compiled; from here on the
    // cache owns it. Resetting it ends its hold on the tables, and clearing the bindings keeps the
    // values of one run out of the next.
    void give(const QString &sql, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (auto it = map_.find(sql); it != map_.end()) {
            // The text was compiled a second time while the first statement was lent. The one in
            // the map stays and this one is finalized, so the caller must not use it after the
            // call.
            if (it->second.st != st) {
                finalize(st);  // the cache keeps one of each text
                return;
            }
            it->second.lent = false;
            // splice moves the node without copying it, so the iterator stored in the entry stays
            // valid.
            order_.splice(order_.begin(), order_, it->second.at);
            return;
        }
        order_.push_front(sql);
        map_.emplace(sql, Entry{st, order_.begin(), false});
        // Over 256 entries the least recently used go, from the back. Lent ones are passed over,
        // since their borrowers still hold the pointer, so the cache can stay above the limit for
        // a while.
        for (auto at = order_.end(); map_.size() > kMax && at != order_.begin();) {
            --at;
            auto old = map_.find(*at);
            if (old->second.lent)
                continue;
            finalize(old->second.st);
            map_.erase(old);
            at = order_.erase(at);
        }
    }
    // Lent statements keep their entry, but the known columns go for all of them. Called on close
    // and after a database is attached.
    void clear()
    {
        for (auto it = map_.begin(); it != map_.end();) {
            if (it->second.lent) {
                ++it;  // still in use: it comes back through give()
                continue;
            }
            sqlite3_finalize(it->second.st);
            order_.erase(it->second.at);
            it = map_.erase(it);
        }
        columns_.clear();
    }

    // The result columns of a statement of this cache, as read from it the
    // first time: null when not known yet, or when the engine compiled the
    // statement again since (a schema change can change its columns).
    const std::vector<Column> *columns(sqlite3_stmt *st) const
    {
        // SQLite counts how often it compiled a statement again by itself. A count other than the
        // one noted means the schema moved under the statement, and its columns must be read anew.
        auto it = columns_.find(st);
        if (it == columns_.end() || it->second.compiles != sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0))
            return nullptr;
        return &it->second.columns;
    }
    void keepColumns(sqlite3_stmt *st, const std::vector<Column> &columns)
    {
        columns_[st] = {sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0), columns};
    }

private:
    void finalize(sqlite3_stmt *st)
    {
        // The columns are found by the statement's address. They must go with it, since SQLite may
        // give the same address to a later statement, which would then inherit them.
        columns_.erase(st);
        sqlite3_finalize(st);
    }
    struct KnownColumns {
        int compiles = 0;  // the statement's recompile count when they were read
        std::vector<Column> columns;
    };
    std::unordered_map<sqlite3_stmt *, KnownColumns> columns_;
    static constexpr size_t kMax = 256;
    struct Entry {
        sqlite3_stmt *st;
        std::list<QString>::iterator at;  // in order_, most recently given first
        bool lent;
    };
    std::list<QString> order_;
    std::unordered_map<QString, Entry> map_;
};

// Outcome of running or compiling one statement.
struct Failure {
    // A native number of 0 with an empty description stands for a blank statement: nothing to run
    // and nothing to report. The callers of prepare test the description for it.
    long native = 0;
    QString description;
    QString sqlState;
    bool terminatesStatement = false;  // the batch goes on (after 3621)
};

// Skips blanks and opening parentheses, so "(select 1)" gives SELECT. The result is in capitals,
// and empty when the statement starts with something else, a comment included.
QString FirstWord(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    int j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

// The verbs the run of every statement asks about.
enum class Verb { Other, Select, Insert, Update, Delete, Replace, With, Create, Alter, Drop };

// FirstWord as a verb, read in place for the usual ASCII word.
Verb VerbOf(const QString &sql)
{
    // Done for each statement of a batch, so the word is compared in a small local buffer and no
    // QString is built on the usual path.
    static const struct {
        const char *word;
        Verb verb;
    } kVerbs[] = {{"SELECT", Verb::Select}, {"INSERT", Verb::Insert}, {"UPDATE", Verb::Update}, {"DELETE", Verb::Delete},
                  {"REPLACE", Verb::Replace}, {"WITH", Verb::With}, {"CREATE", Verb::Create}, {"ALTER", Verb::Alter},
                  {"DROP", Verb::Drop}};
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    char word[8];
    qsizetype len = 0;
    for (qsizetype j = i; j < n && sql[j].isLetter(); ++j) {
        const char16_t u = sql[j].unicode();
        // One letter outside ASCII sends the whole word to FirstWord. The dotless "ı", for
        // example, has the ASCII "I" as its capital, so such a word can still turn out to be a
        // verb.
        if (u >= 0x80) {  // Qt's capitals decide (a few letters become ASCII ones)
            const QString upper = FirstWord(sql);
            for (const auto &v : kVerbs)
                if (upper == QLatin1String(v.word))
                    return v.verb;
            return Verb::Other;
        }
        // The longest verb, REPLACE, has seven letters, and the eighth place of the buffer holds
        // the closing zero.
        if (len == 7)
            return Verb::Other;  // longer than any verb
        word[len++] = char(u >= 'a' ? u - ('a' - 'A') : u);
    }
    word[len] = 0;
    for (const auto &v : kVerbs)
        if (std::strcmp(word, v.word) == 0)
            return v.verb;
    return Verb::Other;
}

// Statements that differ only in their free literals share one translation
// whose literals are numbered parameters (?1, ?2, ...), bound at each run.
struct Bind {
    // The place of a bind in its list gives the parameter: the first belongs to ?1. Two parameters
    // may name the same literal when the translation writes it twice.
    size_t literal;  // which free literal of the statement's shape
    enum Form { Text, Number, NumberText } form;  // NumberText: a number stored into a text column
};
struct Shared {
    std::shared_ptr<const tsql::Batch> batch;  // the statements with parameters
    std::vector<std::vector<Bind>> binds;      // per statement, by parameter number - 1
    std::vector<std::pair<size_t, QString>> fixed;  // free literals kept in the text, with their values
    bool fits(const tsql::Shape &shape) const
    {
        // A translation may depend on the value of a literal, which is then part of its text. It
        // serves only statements with that same value there: one proven with 1 in a flag column
        // does not fit a statement that has 0.
        for (const auto &[k, value] : fixed)
            if (k >= shape.free.size() || shape.free[k].value != value)
                return false;
        return true;
    }
};

// The statements of one call. A batch found again by its text shares its
// translation with the cache. Otherwise each statement of the batch takes
// the translation shared by every statement of its shape, or is translated
// alone into one buffer of UTF-8 texts, so a long batch holds about its own
// size: never its tokens, never an object per statement beyond one entry.
class StatementList {
public:
    // Once a whole batch is assigned, the accessors answer from it and the items are not looked
    // at.
    void assign(std::shared_ptr<const tsql::Batch> whole) { whole_ = std::move(whole); }
    void add(const tsql::Statement &s)
    {
        // The texts follow one another in a single buffer and the item keeps offset and length in
        // bytes. sqlite() turns the piece back into a QString when it is asked for.
        const QByteArray text = s.sqlite.toUtf8();
        items_.push_back({s.kind, quint32(texts_.size()), quint32(text.size()), tableOf(s.table), 0, 0, 0, 0});
        texts_ += text;
    }
    // The statements of `shared`, for the statement of the batch at [pos, pos + len).
    void addShared(const std::shared_ptr<const Shared> &shared, qsizetype pos, qsizetype len)
    {
        // Statements that follow one another with the same translation share one entry of shared_,
        // so a load of thousands of equal INSERTs keeps one pointer to it. Indexes start at 1
        // because 0 in an item means it was translated alone.
        if (shared_.empty() || shared_.back() != shared)
            shared_.push_back(shared);
        const quint32 which = quint32(shared_.size());
        for (size_t k = 0; k < shared->batch->statements.size(); ++k) {
            const tsql::Statement &s = shared->batch->statements[k];
            items_.push_back({s.kind, 0, 0, tableOf(s.table), which, quint32(k), pos, len});
        }
    }
    // Used when sharing gave up halfway, to drop the statements already added before the batch is
    // translated another way.
    void clear()
    {
        items_.clear();
        texts_.clear();
        shared_.clear();
    }
    const std::optional<tsql::ParseError> &error() const
    {
        static const std::optional<tsql::ParseError> none;
        return whole_ ? whole_->error : none;
    }
    size_t size() const { return whole_ ? whole_->statements.size() : items_.size(); }
    tsql::Kind kind(size_t k) const { return whole_ ? whole_->statements[k].kind : items_[k].kind; }
    // The text comes from one of three places: the assigned batch, the shared translation (with
    // ?1, ?2 where the literals were), or this list's own buffer.
    QString sqlite(size_t k) const
    {
        if (whole_)
            return whole_->statements[k].sqlite;
        const Item &i = items_[k];
        if (i.shared)
            return shared_[i.shared - 1]->batch->statements[i.statement].sqlite;
        return QString::fromUtf8(texts_.constData() + i.offset, qsizetype(i.length));
    }
    QString table(size_t k) const
    {
        if (whole_)
            return whole_->statements[k].table;
        return items_[k].table ? tables_[qsizetype(items_[k].table) - 1] : QString();
    }
    // For a statement of a shared translation: its parameters and where its
    // statement stands in the batch (whose literals they take). Null otherwise.
    const std::vector<Bind> *binds(size_t k, qsizetype *pos, qsizetype *len) const
    {
        // Null tells the caller that the text already holds its literals and needs no binding.
        if (whole_ || !items_[k].shared)
            return nullptr;
        const Item &i = items_[k];
        *pos = i.piecePos;
        *len = i.pieceLen;
        return &shared_[i.shared - 1]->binds[i.statement];
    }

private:
    // Stores each table name once and gives back its index plus one. A load of ten thousand rows
    // into one table holds the name a single time.
    quint32 tableOf(const QString &table)
    {
        if (table.isEmpty())
            return 0;
        auto it = tableIndex_.constFind(table);
        if (it == tableIndex_.constEnd()) {
            tables_ << table;
            it = tableIndex_.insert(table, quint32(tables_.size()));
        }
        return it.value();
    }
    struct Item {
        tsql::Kind kind;
        quint32 offset;
        quint32 length;
        quint32 table;      // 1-based index into tables_, 0 for none
        quint32 shared;     // 1-based index into shared_, 0 for a statement translated alone
        quint32 statement;  // which statement of the shared translation
        qsizetype piecePos; // the batch's statement it runs for
        qsizetype pieceLen;
    };
    std::shared_ptr<const tsql::Batch> whole_;
    std::vector<Item> items_;
    QByteArray texts_;
    QStringList tables_;
    QHash<QString, quint32> tableIndex_;
    std::vector<std::shared_ptr<const Shared>> shared_;
};

// One connection to one database file, with everything known about it: compiled statements,
// translations, views and the nesting count. execute() takes the program's dialect and translates
// it; runNative() takes SQLite's own and runs it as it stands. The handle has no locking of its
// own, so calls must not overlap from two threads. Each public call starts the shared waiting
// clock and most then verify the file.
class SqliteEngine : public Engine {
public:
    ~SqliteEngine() override { close(); }

    QString provider() const override { return QStringLiteral("SQLOLEDB"); }

    void open(const ConnectionInfo &info, ado::Errors &errors) override
    {
        server_ = info.server.trimmed();
        openFile(info.database.trimmed(), errors);
    }

    void close() override
    {
        // The order matters: statements and the catalog depend on the connection and go before it.
        // A transaction still open is undone by SQLite when the connection closes. Calling this on
        // a closed engine does nothing harmful, which the destructor relies on; the names of the
        // server and database are kept.
        stmts_.clear();
        batches_.clear();
        shapes_.clear();
        catalog_.reset();
        if (schemaVersion_) {
            sqlite3_finalize(schemaVersion_);
            schemaHeld_ = false;
            schemaVersion_ = nullptr;
        }
        lastSchemaVersion_ = -1;
        attached_.clear();
        rewritten_.clear();
        viewBases_.clear();
        editTables_.clear();
        if (db_) {
            // The version left is recorded sound only by the check of the
            // next open: a page damaged meanwhile is found there.
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
        file_.clear();
        fileGone_ = false;
        tranCount_ = 0;
    }

    QString currentDatabase() const override { return database_; }

    void useDatabase(const QString &db, ado::Errors &errors) override
    {
        // Naming the current database changes nothing and keeps an open transaction. Any other
        // name closes the current one first, so if the new one cannot be opened, the engine stays
        // closed.
        if (db.trimmed().isEmpty() || db.trimmed().compare(database_, Qt::CaseInsensitive) == 0)
            return;
        close();
        openFile(db.trimmed(), errors);
    }

    std::optional<Rows> execute(const QString &sql, long *affected, ado::Errors &errors,
                                std::vector<Rows> *all = nullptr) override;
    std::optional<Rows> runNative(const QString &sql, const QVariantList &params, long *affected,
                                  ado::Errors &errors) override;
    QVariant lastIdentity() override { return QVariant(qlonglong(sqlite3_last_insert_rowid(db_))); }
    std::optional<Rows> insertedRow(const QString &table, ado::Errors &) override
    {
        // Reading back is a courtesy (identity, defaults): a table without row ids just skips it.
        ado::Errors ignored;
        // The row is found by the rowid of the last insert on this connection, so this must follow
        // that insert before any other.
        try {
            return runNative(QStringLiteral("SELECT * FROM %1 WHERE rowid = last_insert_rowid()").arg(quoteName(table)), {},
                             nullptr, ignored);
        } catch (const vb::Error &) {
            return std::nullopt;
        }
    }
    QStringList keyColumns(const QString &table) override;
    QString quoteName(const QString &name) const override
    {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }

    long beginTrans(ado::Errors &errors) override
    {
        // Returns the nesting level after the call: 1 for the outermost transaction. Only that one
        // sends BEGIN to the engine.
        startCall();
        checkFile(errors);
        Failure f;
        if (!begin(f))
            throw Raise(errors, toError(f));
        return tranCount_;
    }
    void commitTrans(ado::Errors &errors) override
    {
        startCall();
        checkFile(errors);
        Failure f;
        if (!commit(f))
            throw Raise(errors, toError(f));
    }
    void rollbackTrans(ado::Errors &errors) override
    {
        // Unlike the other two calls this one does not look at the file first, so a transaction
        // can be given up whatever became of the file.
        startCall();
        Failure f;
        if (!rollback(f))
            throw Raise(errors, toError(f));
    }
    int tranCount() const override { return tranCount_; }

    Rows openSchema(int schema, const QVariantList &criteria, ado::Errors &errors) override;
    std::shared_ptr<Recordset> callProcedure(Connection &cnn, const QString &name, std::vector<Parameter> &params,
                                             ado::Errors &errors) override
    {
        // Stored procedures are functions of the program registered under a name; the database
        // file holds none. They receive the connection and run their statements through it.
        const Procedure *p = FindProcedure(name);
        if (!p)
            throw Raise(errors, ProviderError(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name),
                                              QStringLiteral("42000")));
        return (*p)(cnn, params);
    }

    std::optional<bool> readOnly(const QString &sql) override;

    sqlite3 *handle() const { return db_; }

private:
    void openFile(const QString &db, ado::Errors &errors)
    {
        // The path is only computed here. The name is judged first in the condition below, so the
        // disk is not asked about a name that was refused. A link with a missing target passes on
        // purpose, for InspectDatabaseFile to report it as an operating system error.
        const QString file = DatabaseFile(server_, db);
        // A database name is a name, never a path out of the server's folder.
        if (!IsPlainDatabaseName(server_, db) || (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())) {
            throw Raise(errors, ProviderError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(db),
                                              QStringLiteral("42000")));
        }
        // A damaged file fails here, once, instead of failing every statement
        // later; the engine would also rewrite an empty file as a new database.
        if (auto problem = InspectDatabaseFile(file, db))
            throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
        // Without SQLITE_OPEN_CREATE a file that vanished since the test above gives an error
        // instead of a new empty database.
        sqlite3 *h = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
            if (h)
                sqlite3_close_v2(h);
            throw Raise(errors, ProviderError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)").arg(db, msg),
                                              QStringLiteral("42000")));
        }
        sqlite3_extended_result_codes(h, 1);
        RegisterExtensions(h);
        // Runs before the members are set. An open that fails up to this point leaves db_ null and
        // the engine closed.
        if (auto problem = SchemaProblem(h, file, db)) {
            sqlite3_close_v2(h);
            throw Raise(errors, ProviderError(problem->native, problem->description, QStringLiteral("42000")));
        }
        db_ = h;
        file_ = file;
        database_ = db;
        // Remembered for checkFile, which compares it with what the path leads to at each later
        // call.
        FileIdentity(file_, &fileDev_, &fileIno_);
        busyMs_ = BusyMs();
        sqlite3_busy_handler(db_, &SqliteEngine::OnBusy, this);
        startCall();
        // The full-text engine's tokenizer function hands out (and takes) the
        // process's addresses; nothing of the program uses it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
        // SQLite leaves foreign keys unchecked unless each connection asks for them, so this has
        // to be repeated at every open.
        Exec(db_, QStringLiteral("PRAGMA foreign_keys = ON"));
        Exec(db_, QStringLiteral("PRAGMA journal_mode = WAL"));
        // A commit is on the disk when it returns: a voucher the operator saw
        // saved survives a power cut (NORMAL could lose the last commits).
        Exec(db_, QStringLiteral("PRAGMA synchronous = FULL"));
        UpgradeStockBalances(db_);
        // Made after the settings and replaced with the connection. The callback keeps a pointer
        // to this engine, which owns the catalog and therefore outlives it.
        catalog_ = std::make_unique<SqliteCatalog>(db_);
        catalog_->setCurrentDatabase(database_);
        catalog_->setAttacher([this](const QString &name) { return attach(name); });
    }

    // Before each call: the file must still be the one opened, whole. One
    // removed, replaced by another or emptied would take the call's writes
    // (the commit included) nowhere, so the call fails, as does every later
    // one, and the program is told once.
    void checkFile(ado::Errors &errors)
    {
        if (!db_)
            return;
        // Once set, the mark stays until close(). Even if the right file came back, what was
        // written in between may be missing from it, so the connection is not trusted again.
        if (!fileGone_) {
            dev_t dev = 0;
            ino_t ino = 0;
            if (FileIdentity(file_, &dev, &ino) && dev == fileDev_ && ino == fileIno_ && HasDatabaseHeader(file_))
                return;
            fileGone_ = true;
            // Ends the open transaction so that its locks go. The result is not looked at: the
            // call fails in any case with the error below.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            tranCount_ = 0;
            NotifyFileChanged(database_, file_);
        }
        throw Raise(errors, ProviderError(5120,
                                          QStringLiteral("The file of database '%1' was removed, replaced or truncated while it was open (%2): "
                                                         "what was written since is lost.").arg(database_, file_),
                                          QStringLiteral("HY000")));
    }

    ado::Error toError(const Failure &f) const
    {
        return ProviderError(f.native, f.description, f.sqlState);
    }

    bool begin(Failure &f)
    {
        // The first level opens the transaction, the next ones only count: after two BEGINs the
        // count is 2 and the engine has received one. The engine's own state is asked too, as
        // BEGIN inside an open transaction is an error in SQLite.
        if (tranCount_ == 0 && sqlite3_get_autocommit(db_)) {
            if (!simple("BEGIN", f))
                return false;
        }
        ++tranCount_;
        return true;
    }

    bool commit(Failure &f)
    {
        if (tranCount_ == 0) {
            f = {3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), QStringLiteral("25000"), false};
            return false;
        }
        // With a count of 2 nothing is sent and the changes stay undecided; with 1 the COMMIT goes
        // to the engine. If it fails the count is not lowered, so the transaction is still open
        // for the caller to try again or roll back.
        if (tranCount_ == 1 && !sqlite3_get_autocommit(db_)) {
            if (!simple("COMMIT", f))
                return false;
        }
        --tranCount_;
        return true;
    }

    bool rollback(Failure &f)
    {
        if (tranCount_ == 0) {
            f = {3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."), QStringLiteral("25000"), false};
            return false;
        }
        // One ROLLBACK ends all levels, so the count drops to 0 from any depth. It is set before
        // the engine is asked and stays 0 even if the engine reports an error.
        tranCount_ = 0;
        if (!sqlite3_get_autocommit(db_))
            return simple("ROLLBACK", f);
        return true;
    }

    bool simple(const char *sql, Failure &f)
    {
        char *msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc == SQLITE_OK)
            return true;
        // The message is taken from the connection; the one sqlite3_exec allocated has been freed
        // already.
        f = mapRunError(rc, QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromLatin1(sql));
        return false;
    }

    // A failed step: SQL Server's number and words for it.
    Failure mapRunError(int rc, const QString &msg, const QString &sql) const;
    Failure mapCompileError(const QString &msg) const;
    Failure mapEngineError(int rc, const QString &msg) const;
    // The name of the CREATE UNIQUE INDEX index of `table` over exactly `cols`, if any.
    QString createdUniqueIndex(const QString &table, const QStringList &cols) const
    {
        auto rows = [this](const QString &sql) {
            std::vector<std::vector<QString>> out;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW) {
                    std::vector<QString> r;
                    for (int i = 0; i < sqlite3_column_count(st); ++i)
                        r.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
                    out.push_back(r);
                }
            sqlite3_finalize(st);
            return out;
        };
        const QString quoted = quoteName(table);
        // The origin "c" marks an index made by CREATE INDEX; those made for a UNIQUE or PRIMARY
        // KEY constraint carry other letters and are passed over, because the server reports them
        // under another number.
        for (const auto &ix : rows(QStringLiteral("PRAGMA index_list(%1)").arg(quoted))) {
            // seq, name, unique, origin, partial
            if (ix.size() < 4 || ix[2] != QLatin1String("1") || ix[3] != QLatin1String("c"))
                continue;
            QStringList ixCols;
            for (const auto &c : rows(QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(ix[1]))))
                if (c.size() >= 3)
                    ixCols << c[2].toLower();
            // Both lists are sorted, so the order of the columns in the index and in the message
            // does not matter. Both must be in lower case; the caller sends cols that way.
            QStringList a = ixCols, b = cols;
            a.sort();
            b.sort();
            if (a == b)
                return ix[1];
        }
        return QString();
    }

    // Compiles one statement (using the cache). On failure fills f and returns null.
    sqlite3_stmt *prepare(const QString &sql, Failure &f, bool *missingTable = nullptr, QString *missingName = nullptr);
    void release(const QString &sql, sqlite3_stmt *st) { stmts_.give(sql, st); }

    // SQL Server writes through a view that only projects one table; the
    // engine refuses any view. This finds the table under such a view (also
    // through nested ones): empty for tables and for views with joins,
    // filters, grouping, DISTINCT, unions or computed columns.
    struct ViewBase {
        QString table;           // the one table under the view, empty when not writable through
        bool sameNames = false;  // every column keeps its table's name
    };
    ViewBase viewBase(const QString &name);
    // The table a recordset's editing writes to for `table` of its SELECT.
    QString editTable(const QString &table)
    {
        // The answer is remembered by the name as written. For a plain table viewBase gives
        // nothing and the name itself is the answer.
        if (table.isEmpty())
            return table;
        if (auto it = editTables_.constFind(table); it != editTables_.constEnd())
            return *it;
        const ViewBase v = viewBase(table);
        return *editTables_.insert(table, v.table.isEmpty() ? table : v.table);
    }
    // After a compile refused to modify a view: the statement with its target
    // moved to the view's table (keeping the view's name as the alias), when
    // the view passes its columns through unchanged. Empty otherwise.
    QString writeThroughView(const QString &sql);

    // Makes a three-part name reachable: attaches the other database of the
    // server, or drops the qualifier when it names this database. Returns the
    // text to compile again (empty when nothing could be done).
    QString resolveThreePart(const QString &sql, const QString &missing);

    // Attaches database `name` of this server under its own name when its
    // file exists; returns the schema name to use.
    QString attach(const QString &name)
    {
        // The name is returned in all cases. When the file is not there, the statement that uses
        // it fails later with an unknown table, as it would on the server.
        if (attached_.contains(name.toLower()))
            return name;
        if (!IsPlainDatabaseName(server_, name))
            return name;  // not a database of this server
        const QString file = DatabaseFile(server_, name);
        if (!QFileInfo::exists(file))
            return name;
        endSchemaHold();  // no attaching inside a read transaction
        // The path goes into a quoted text and its quotes are doubled; the name becomes an
        // identifier and loses any double quote.
        const QString sql = QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                                .arg(QString(file).replace(QLatin1Char('\''), QStringLiteral("''")), QString(name).replace(QLatin1Char('"'), QString()));
        if (Exec(db_, sql)) {
            attached_.insert(name.toLower());
            // The cached statements were compiled before this schema existed. They are dropped and
            // compiled again at their next use.
            stmts_.clear();
        }
        return name;
    }

    // What the catalog and the translations know is dropped when the schema
    // changed, also through another connection to the same file.
    // A file another connection keeps locked fails the call here, after the
    // one wait, before a translation could read the catalog of a locked file.
    // The check's read transaction is kept open (its statement not reset) for
    // the call's reading statements, so a lookup takes the file locks once;
    // it ends before anything that writes, attaches or ends a transaction,
    // and when the call returns.
    void noticeSchemaChanges(ado::Errors &errors)
    {
        if (schemaHeld_)
            return;  // a call within a call: the held transaction still stands
        // Compiled at the first call and kept until close(), since every execute() steps it.
        if (!schemaVersion_ && sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &schemaVersion_, nullptr) != SQLITE_OK)
            return;
        qint64 version = -1;
        const int rc = sqlite3_step(schemaVersion_);
        if (rc == SQLITE_ROW) {
            version = sqlite3_column_int64(schemaVersion_, 0);
            // The statement is left standing on its row, which keeps the read transaction open.
            // endSchemaHold resets it.
            schemaHeld_ = true;
        } else {
            sqlite3_reset(schemaVersion_);
        }
        // Only a lock is raised here. Any other failure is left for the statements of the call,
        // which will meet it and report it in their own words.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(db_);
            if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
                throw Raise(errors, toError(mapEngineError(code, QString::fromUtf8(sqlite3_errmsg(db_)))));
            return;
        }
        // The first reading, with -1 noted so far, has nothing to drop. Compiled statements are
        // not touched here, because SQLite compiles them again by itself when it finds the schema
        // changed.
        if (version != lastSchemaVersion_) {
            if (lastSchemaVersion_ != -1) {
                catalog_->clear();
                batches_.clear();
                shapes_.clear();
                rewritten_.clear();
                viewBases_.clear();
                editTables_.clear();
            }
            lastSchemaVersion_ = version;
        }
    }

    void endSchemaHold()
    {
        // May be called at any time and more than once; without a hold it does nothing.
        if (schemaHeld_) {
            sqlite3_reset(schemaVersion_);
            schemaHeld_ = false;
        }
    }
    // Ends the hold when the call leaves, also by an exception. Without it the read transaction
    // would stay open between calls and this connection would go on seeing the database as it was.
    struct SchemaHold {
        SqliteEngine *engine;  // null: an outer call ends the hold
        ~SchemaHold()
        {
            if (engine)
                engine->endSchemaHold();
        }
    };

    void readRows(sqlite3_stmt *st, Rows &rows, bool &done, Failure &f, int &rc);
    void afterDdl(const QString &sql);

    // Every wait for another connection's lock within one call shares one
    // budget, the busy time, so a call reports the lock once after it instead
    // of waiting again at each step (schema, catalog, compile, run).
    void startCall() { callClock_.start(); }
    static int OnBusy(void *self, int count)
    {
        auto *engine = static_cast<SqliteEngine *>(self);
        if (!engine->callClock_.isValid())
            engine->callClock_.start();
        // SQLite calls this each time it finds a lock, with the number of tries so far. Returning
        // 0 gives up and the statement fails as busy. The pauses grow from 1 to 100 ms but never
        // pass what is left: with a budget of 5000 ms and 4990 gone, the next pause is at most 10.
        const qint64 left = engine->busyMs_ - engine->callClock_.elapsed();
        if (left <= 0)
            return 0;
        static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int step = steps[std::min<int>(count, int(std::size(steps)) - 1)];
        sqlite3_sleep(int(std::min<qint64>(step, left)));
        return 1;
    }
    // The busy time: PANOL_ESPERA_BLOQUEO_MS, else 5 seconds.
    static int BusyMs()
    {
        bool ok = false;
        // A value of 0 means no waiting at all. A negative one or one that is no number gives the
        // default.
        const int ms = qEnvironmentVariableIntValue("PANOL_ESPERA_BLOQUEO_MS", &ok);
        return ok && ms >= 0 ? ms : 5000;
    }
    QElapsedTimer callClock_;
    int busyMs_ = 5000;

    sqlite3 *db_ = nullptr;
    QString file_;
    // The file as opened, to tell when it is removed, replaced or truncated.
    dev_t fileDev_ = 0;
    ino_t fileIno_ = 0;
    bool fileGone_ = false;
    QString server_;
    QString database_;
    // The level the program believes in. It can be 3 while the engine has a single transaction,
    // and it is put back to 0 wherever the engine turns out to have ended that transaction itself.
    int tranCount_ = 0;
    std::unique_ptr<SqliteCatalog> catalog_;
    StatementCache stmts_;
    // Translations by text, for the program's own texts that come again; a long
    // batch (a script, a bulk load) is translated for its one run only.
    static constexpr qsizetype kCachedBatchChars = 16 * 1024;
    // Emptied whole when it passes 512 entries. A batch being run keeps its own pointer, so
    // clearing the map does not take its statements away.
    std::unordered_map<QString, std::shared_ptr<const tsql::Batch>> batches_;
    std::unordered_map<QString, QString> rewritten_;  // texts whose three-part names or view targets were resolved
    QHash<QString, ViewBase> viewBases_;  // by lower-case view name
    QHash<QString, QString> editTables_;  // editTable's answers, by the name as the statement wrote it
    using Bind = ado::Bind;
    using Shared = ado::Shared;
    // The shared translations of a shape, each for the values of the literals it keeps.
    struct Variants {
        // At most eight, one for each combination of values kept in the text. Past that, the
        // shape's other statements are translated one by one.
        std::vector<std::shared_ptr<const Shared>> list;
        bool refused = false;  // the shape cannot be shared
    };
    std::unordered_map<QString, Variants> shapes_;  // by shape key
    // Fills `batch` statement by statement, each from the translation its
    // shape shares or translated alone. False when the batch must be
    // translated whole (a variable, DDL or another word that rules shaping
    // out, or a lexical error); `error` set when a statement cannot be translated.
    bool shareStatements(const QString &sql, const tsql::Shape &whole, StatementList &batch,
                         std::optional<tsql::ParseError> &error);
    std::shared_ptr<const Shared> knownShared(const tsql::Shape &shape) const
    {
        auto it = shapes_.find(shape.key);
        if (it == shapes_.end())
            return nullptr;
        // The key alone is not enough: each candidate must also agree on the literals that its
        // text keeps.
        for (const auto &v : it->second.list)
            if (v->fits(shape))
                return v;
        return nullptr;
    }
    // Read once when the engine is made; the value 1 turns the sharing of translations off.
    bool shareShapes_ = qEnvironmentVariable("PANOL_SIN_PARAMETROS") != QLatin1String("1");
    std::shared_ptr<const Shared> shared(const QString &sql, const tsql::Shape &shape, bool eager = true);
    QSet<size_t> seenOnce_;  // shapes a long batch met once, by hash
    // The batch's shape; read from one of the last texts shaped when only its
    // values changed (a list's rows run a few statements in turn).
    tsql::Shape shapeOf(const QString &sql)
    {
        tsql::Shape shape;
        // Tried against the last four texts before the text is analysed in full.
        for (const Shaped &last : lastShaped_)
            if (tsql::ReshapeLike(sql, last.text, last.shape, shape))
                return shape;
        shape = tsql::ShapeOf(sql);
        // The oldest of the four places is overwritten, in turn.
        Shaped &slot = lastShaped_[nextShaped_];
        nextShaped_ = (nextShaped_ + 1) % lastShaped_.size();
        slot.text = sql;
        slot.shape = shape;
        return shape;
    }
    struct Shaped {
        QString text;
        tsql::Shape shape;
    };
    std::array<Shaped, 4> lastShaped_;
    size_t nextShaped_ = 0;
    std::shared_ptr<const Shared> proveShape(const QString &sql, const tsql::Shape &shape);
    std::shared_ptr<const Shared> proveWith(const QString &sql, const tsql::Shape &shape, const std::vector<bool> &pinned,
                                            std::vector<bool> &unused);
    static void bindShared(sqlite3_stmt *st, const std::vector<Bind> &binds, const tsql::Shape &shape);
    // writeThroughView reads this and not the mapped error, so it must be called right after the
    // failed compile, before another one replaces the text.
    QString lastPrepareMessage_;          // the engine's own text of the last failed compile
    QSet<QString> attached_;
    sqlite3_stmt *schemaVersion_ = nullptr;
    bool schemaHeld_ = false;  // schemaVersion_ stepped, not reset: its read transaction is open
    qint64 lastSchemaVersion_ = -1;
};

Failure SqliteEngine::mapCompileError(const QString &msg) const
{
    // The engine's messages are recognised by their wording and given SQL Server's number, text
    // and state. The first match decides. The regular expressions are built once and anchored, so
    // that a name quoted inside a message does not pass for another kind of error.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("^unrecognized token: \"(.*)\"$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.+)$"));
    static const QRegularExpression noFunc(QStringLiteral("^no such function: (.+)$"));
    static const QRegularExpression values(QStringLiteral("(has \\d+ columns but \\d+ values were supplied|\\d+ values for \\d+ columns)"));
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\|(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m;
    // Messages raised by this program's own functions and triggers bring their number along and go
    // first, ahead of the engine's wordings.
    if ((m = marker.match(msg)).hasMatch())
        return {m.captured(1).toLong(), m.captured(2), QStringLiteral("42000"), false};
    if ((m = noTable.match(msg)).hasMatch())
        return {208, QStringLiteral("Invalid object name '%1'.").arg(m.captured(1)), QStringLiteral("42S02"), false};
    if ((m = noColumn.match(msg)).hasMatch()) {
        // The server names the column alone, so the qualifier is cut: "c.Nombre" is reported as
        // 'Nombre'.
        QString c = m.captured(1);
        c = c.mid(c.lastIndexOf(QLatin1Char('.')) + 1);
        return {207, QStringLiteral("Invalid column name '%1'.").arg(c), QStringLiteral("42S22"), false};
    }
    if ((m = near.match(msg)).hasMatch())
        return {102, QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1)), QStringLiteral("42000"), false};
    if ((m = token.match(msg)).hasMatch()) {
        // A token that starts with a quote is a text that was never closed, which has its own
        // number on the server; any other one is plain bad syntax.
        const QString t = m.captured(1);
        if (t.startsWith(QLatin1Char('\'')))
            return {105, QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(t.mid(1)), QStringLiteral("42000"), false};
        return {102, QStringLiteral("Incorrect syntax near '%1'.").arg(t), QStringLiteral("42000"), false};
    }
    if ((m = ambiguous.match(msg)).hasMatch())
        return {209, QStringLiteral("Ambiguous column name '%1'.").arg(m.captured(1)), QStringLiteral("42000"), false};
    if ((m = noFunc.match(msg)).hasMatch())
        return {195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(m.captured(1)), QStringLiteral("42000"), false};
    static const QRegularExpression noObject(QStringLiteral("^no such (view|index|trigger): (.+)$"));
    if ((m = noObject.match(msg)).hasMatch())
        return {3701, QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do not have permission.")
                          .arg(m.captured(1), m.captured(2)), QStringLiteral("42S02"), false};
    static const QRegularExpression exists(QStringLiteral("^(table|index|view|trigger) (.+) already exists$"));
    if ((m = exists.match(msg)).hasMatch())
        return {2714, QStringLiteral("There is already an object named '%1' in the database.").arg(m.captured(2)), QStringLiteral("42S01"), false};
    if (values.match(msg).hasMatch())
        return {213, QStringLiteral("Column name or number of supplied values does not match table definition."), QStringLiteral("21S01"), false};
    if (msg.contains(QLatin1String("incomplete input")))
        return {102, QStringLiteral("Incorrect syntax near the end of the statement."), QStringLiteral("42000"), false};
    // Wordings not known here still give a syntax error number, with the engine's text kept so the
    // cause can be read.
    return {102, QStringLiteral("Incorrect syntax: %1").arg(msg), QStringLiteral("42000"), false};
}

Failure SqliteEngine::mapRunError(int rc, const QString &msg, const QString &sql) const
{
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\|(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const QString verb = FirstWord(sql);
    // The verb goes into the message. Everything other than UPDATE and DELETE is reported as
    // INSERT.
    const QString stmtVerb = (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE")) ? verb : QStringLiteral("INSERT");
    QRegularExpressionMatch m = marker.match(msg);
    if (m.hasMatch()) {
        const long native = m.captured(1).toLong();
        // Widths end the statement only; conversions end the batch, as on the server.
        const bool statementOnly = native == 8152 || native == 2628 || native == 2627 || native == 547 || native == 515;
        return {native, m.captured(2), native == 8152 ? QStringLiteral("22001") : QStringLiteral("22007"), statementOnly};
    }
    // The cases are extended result codes, which SQLite gives only because openFile turned them
    // on. With the plain codes all the constraints would arrive as one.
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        // The table is cut out of the engine's text: from "UNIQUE constraint failed:
        // Clientes.Codigo" it takes "Clientes".
        QString table = msg.section(QLatin1String(": "), 1).section(QLatin1Char('.'), 0, 0).trimmed();
        const bool pk = rc == SQLITE_CONSTRAINT_PRIMARYKEY;
        if (!pk) {
            // A unique index made with CREATE UNIQUE INDEX is 2601 on the server, a constraint 2627.
            QStringList cols;
            // A key of several columns is listed as "T.a, T.b"; each part loses its table, which
            // leaves "a" and "b" in lower case for createdUniqueIndex.
            for (const QString &part : msg.section(QLatin1String(": "), 1).split(QLatin1Char(',')))
                cols << part.section(QLatin1Char('.'), 1).trimmed().toLower();
            const QString index = createdUniqueIndex(table, cols);
            if (!index.isEmpty())
                return {2601,
                        QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.").arg(table, index),
                        QStringLiteral("23000"), true};
        }
        // The engine does not say what the constraint is called, so a name is composed from its
        // kind and the table, such as PK_Clientes.
        return {2627,
                QStringLiteral("Violation of %1 constraint '%2_%3'. Cannot insert duplicate key in object 'dbo.%3'.")
                    .arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), pk ? QStringLiteral("PK") : QStringLiteral("UQ"), table),
                QStringLiteral("23000"), true};
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString qualified = msg.section(QLatin1String(": "), 1).trimmed();
        const QString table = qualified.section(QLatin1Char('.'), 0, 0);
        const QString column = qualified.section(QLatin1Char('.'), 1);
        return {515,
                QStringLiteral("Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column does not allow nulls. %4 fails.")
                    .arg(column, database_, table, stmtVerb),
                QStringLiteral("23000"), true};
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return {547,
                QStringLiteral("The %1 statement conflicted with the FOREIGN KEY constraint. The conflict occurred in database \"%2\".")
                    .arg(stmtVerb, database_),
                QStringLiteral("23000"), true};
    case SQLITE_CONSTRAINT_CHECK:
        return {547,
                QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\". The conflict occurred in database \"%3\".")
                    .arg(stmtVerb, msg.section(QLatin1String(": "), 1).trimmed(), database_),
                QStringLiteral("23000"), true};
    case SQLITE_MISMATCH:
        return {245, QStringLiteral("Conversion failed when converting the varchar value to data type int."), QStringLiteral("22018"), false};
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_TIMEOUT:
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
        return {1222, QStringLiteral("Lock request time out period exceeded."), QStringLiteral("HYT00"), false};
    default:
        break;
    }
    // Constraint kinds without a case of their own, among them a RAISE whose message carries no
    // number. Like the others, they end the statement and not the batch.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        return {547, QStringLiteral("The %1 statement conflicted with a constraint: %2").arg(stmtVerb, msg), QStringLiteral("23000"), true};
    // A plain error while running is often a compile error that came late: SQLite compiles a
    // statement again when the schema changed, and a table or column may be gone by then.
    if ((rc & 0xFF) == SQLITE_ERROR) {
        Failure f = mapCompileError(msg);
        return f;
    }
    return mapEngineError(rc, msg);
}

Failure SqliteEngine::mapEngineError(int rc, const QString &msg) const
{
    // The file, the disk or the memory failed, not the statement: the server's
    // number of each kind, with the engine's words. Never a lost link (a local
    // file does not lose its link) and never a syntax error.
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {824, QStringLiteral("The file of database '%1' is damaged: %2.").arg(database_, msg), QStringLiteral("HY000"), false};
    case SQLITE_IOERR:
        return {823, QStringLiteral("The operating system returned an error reading or writing the file of database '%1': %2.").arg(database_, msg),
                QStringLiteral("HY000"), false};
    case SQLITE_FULL:
        return {1105, QStringLiteral("Could not allocate space in database '%1' because the disk is full: %2.").arg(database_, msg),
                QStringLiteral("HY000"), false};
    case SQLITE_READONLY:
        return {3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only: %2.").arg(database_, msg),
                QStringLiteral("25006"), false};
    case SQLITE_CANTOPEN:
        return {5120, QStringLiteral("Unable to open the physical file of database '%1': %2.").arg(database_, msg), QStringLiteral("HY000"), false};
    case SQLITE_NOMEM:
        return {701, QStringLiteral("There is insufficient system memory to run this query."), QStringLiteral("HY001"), false};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {1222, QStringLiteral("Lock request time out period exceeded."), QStringLiteral("HYT00"), false};
    default:
        return {0, msg, QStringLiteral("HY000"), false};
    }
}

sqlite3_stmt *SqliteEngine::prepare(const QString &sql, Failure &f, bool *missingTable, QString *missingName)
{
    // What this returns must go back through release() in both cases, cached or newly compiled. A
    // cached statement comes reset and without bindings.
    if (sqlite3_stmt *st = stmts_.take(sql))
        return st;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    gCompiles.fetch_add(1, std::memory_order_relaxed);
    // The persistent flag tells SQLite that the statement will be kept for long, so that it takes
    // its memory from elsewhere than the small fast pool.
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        lastPrepareMessage_ = msg;
        // An unknown table is reported apart, because a batch may create it before the statement's
        // turn comes. The prefix has 15 characters; what follows is the name as the engine looked
        // for it, qualifier included.
        if (missingTable && msg.startsWith(QLatin1String("no such table: "))) {
            *missingTable = true;
            if (missingName)
                *missingName = msg.mid(15);
        }
        // Compiling reads the schema: a damaged or locked file fails here too.
        f = (rc & 0xFF) == SQLITE_ERROR ? mapCompileError(msg) : mapEngineError(sqlite3_extended_errcode(db_), msg);
        if (st)
            sqlite3_finalize(st);
        return nullptr;
    }
    // SQLite answers a blank text or a lone comment with success and no statement. The empty
    // failure tells the caller to skip it without raising anything.
    if (!st) {
        f = {0, QString(), QString(), false};  // blank text: nothing to run
        return nullptr;
    }
    return st;
}

std::optional<bool> SqliteEngine::readOnly(const QString &sql)
{
    // Answers whether a text is a single statement that only reads. An empty result means it could
    // not be told, because the engine is closed or the text does not translate or compile. The
    // translation may still attach a database that the text names.
    if (!db_ || !catalog_)
        return std::nullopt;
    const tsql::Batch batch = tsql::Translate(sql, *catalog_);
    if (batch.error)
        return std::nullopt;
    QString text;
    int statements = 0;
    for (const tsql::Statement &st : batch.statements) {
        // Statements translated to nothing are ignored. One that modifies or handles a transaction
        // settles the answer as false, and so do two queries or none.
        if (st.kind == tsql::Kind::Noop)
            continue;
        if (st.kind != tsql::Kind::Query)
            return false;
        ++statements;
        text = st.sqlite;
    }
    if (statements != 1)
        return false;
    // Compiled apart from the statement cache: nothing of it runs.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    // The engine itself is asked whether the compiled statement writes. Text left over after it
    // would be a second statement, which the answer does not cover.
    const bool readsOnly = sqlite3_stmt_readonly(st) != 0 && (!tail || QByteArray(tail).trimmed().isEmpty());
    sqlite3_finalize(st);
    return readsOnly;
}

QString SqliteEngine::resolveThreePart(const QString &sql, const QString &missing)
{
    // The name missing comes from the engine's message as "schema.table". Without a qualifier, or
    // with one of SQLite's own schemas, there is nothing to resolve and the table is really
    // missing.
    const int dot = int(missing.indexOf(QLatin1Char('.')));
    if (dot <= 0)
        return QString();
    const QString schema = missing.left(dot);
    if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
        return QString();
    if (schema.compare(database_, Qt::CaseInsensitive) == 0) {
        // This database: drop the qualifier wherever it stands outside literals.
        QString out;
        out.reserve(sql.size());
        const int n = int(sql.size());
        for (int i = 0; i < n;) {
            const QChar c = sql[i];
            // Literals are copied unchanged, so a text that mentions the database keeps its words.
            // A doubled quote does not close the literal: 'O''Higgins' is passed over as one.
            if (c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n) {
                    if (sql[j] == QLatin1Char('\'')) {
                        if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                out += sql.mid(i, j - i + 1);
                i = j + 1;
                continue;
            }
            // a name of the database, bare, bracketed or quoted, followed by "."
            for (const auto &form : {schema, QLatin1Char('[') + schema + QLatin1Char(']'), QLatin1Char('"') + schema + QLatin1Char('"')}) {
                // The name must start here: after a letter, a digit, an underscore or a dot it is
                // the end of a longer name. With the database Ventas, "MisVentas.x" stays as it is
                // and "Ventas.Clientes" becomes "Clientes".
                if (sql.mid(i, form.size()).compare(form, Qt::CaseInsensitive) == 0 && i + form.size() < n
                    && sql[i + form.size()] == QLatin1Char('.')
                    && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_') || sql[i - 1] == QLatin1Char('.')))) {
                    i += int(form.size()) + 1;
                    goto next;
                }
            }
            out += c;
            ++i;
        next:;
        }
        // An unchanged text would fail to compile in the same way, so it counts as nothing done.
        return out == sql ? QString() : out;
    }
    // An attached database that lacks the table gives an empty answer too. Attaching again would
    // not help, and the caller reports the missing table.
    if (attached_.contains(schema.toLower()) || !IsPlainDatabaseName(server_, schema)
        || !QFileInfo::exists(DatabaseFile(server_, schema)))
        return QString();
    attach(schema);
    // The text needs no change here: with the file attached under that name, the same statement
    // now compiles.
    return attached_.contains(schema.toLower()) ? sql : QString();
}

void SqliteEngine::afterDdl(const QString &sql)
{
    const QString verb = FirstWord(sql);
    if (verb != QLatin1String("CREATE") && verb != QLatin1String("ALTER") && verb != QLatin1String("DROP"))
        return;
    // Everything learned from the old schema goes before the triggers are written. Without it a
    // later statement of the same batch would be translated against columns that no longer hold.
    catalog_->clear();
    batches_.clear();
    rewritten_.clear();
    viewBases_.clear();
    editTables_.clear();
    if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER")) {
        // The fourth capture is the table's name without its quotes or brackets. Statements on
        // views and indexes do not match and need no triggers.
        static const QRegularExpression table(QStringLiteral("^\\s*(CREATE\\s+TABLE(\\s+IF\\s+NOT\\s+EXISTS)?|ALTER\\s+TABLE)\\s+([\\[\"]?)([^\\s\\]\"(]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = table.match(sql);
        // The checks follow the declared columns, so a new table gets them now and an altered one
        // has them made again with its present columns.
        if (m.hasMatch())
            InstallColumnChecks(db_, m.captured(4));
    }
}

// Converts one stored value to what ADO hands the program for the column.
QVariant ToVariant(sqlite3_stmt *st, int i, int adoType, long size)
{
    // Two things decide: the type declared for the column and how SQLite actually stored this
    // value, which may differ. The first switch converts a value that suits its column; one that
    // does not falls through to the second, which goes by the storage alone.
    const int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (adoType) {
    case adDBTimeStamp:
    case adDBDate:
    case adDate: {
        if (storage == SQLITE_TEXT) {
            // the stored form: read the digits directly
            const unsigned char *t = sqlite3_column_text(st, i);
            const int n = sqlite3_column_bytes(st, i);
            // Reads the usual date without building a QString, which counts when many rows are
            // fetched. Only the shape has been tested, so "2024-02-30 00:00:00" fails isValid,
            // goes on to ParseDate and is handed over as text.
            if (IsCanonicalDate(t, n)) {
                auto num = [t](int at, int len) {
                    int v = 0;
                    for (int k = 0; k < len; ++k)
                        v = v * 10 + (t[at + k] - '0');
                    return v;
                };
                const QDate d(num(0, 4), num(5, 2), num(8, 2));
                const QTime tm(num(11, 2), num(14, 2), num(17, 2), n == 23 ? num(20, 3) : 0);
                if (d.isValid() && tm.isValid())
                    return QDateTime(d, tm);
            }
        }
        if (storage == SQLITE_TEXT || storage == SQLITE_INTEGER) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
            QDateTime dt;
            if (ParseDate(s, dt))
                return dt;
            return s;
        }
        break;
    }
    case adBoolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i) != 0);
        break;
    case adInteger:
    case adSmallInt:
    case 17:
        if (storage == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(st, i);
            // A value within 32 bits is given as an int, the type the program expects from such a
            // column. A larger one is widened and not cut.
            if (v >= INT_MIN && v <= INT_MAX)
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        if (storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i));
        break;
    case adBigInt:
        if (storage == SQLITE_INTEGER)
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        break;
    case adCurrency:
    case adNumeric:
    case adDouble:
    case adSingle:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            double d = sqlite3_column_double(st, i);
            // Currency has four decimals: 2.34567 becomes 23456.7, is rounded to 23457 and comes
            // back as 2.3457.
            if (adoType == adCurrency)
                d = std::round(d * 10000.0) / 10000.0;
            return QVariant(d);
        }
        break;
    case adChar:
    case adWChar: {
        QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        // A fixed-width text is filled with blanks up to its declared size, as the server returns
        // it: 'ab' in a column of 5 comes with three blanks. A longer one is not cut.
        if (s.size() < size)
            s = s.leftJustified(int(size), QLatin1Char(' '));
        return s;
    }
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, i);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
}

// Steps a statement to its end, collecting rows when it has columns.
void SqliteEngine::readRows(sqlite3_stmt *st, Rows &rows, bool &hasColumns, Failure &f, int &rc)
{
    // The first step compiles the statement again when the schema changed
    // since it was compiled (also through another connection): its columns
    // are read after it, or they would be the old table's.
    rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    hasColumns = n > 0;
    // A statement that ran before brings its columns along. The count is compared as well, so that
    // the rows below never index past the list.
    if (const std::vector<Column> *known = hasColumns ? stmts_.columns(st) : nullptr; known && known->size() == size_t(n)) {
        rows.columns = *known;
    } else if (hasColumns) {
        rows.columns.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Column &c = rows.columns[size_t(i)];
            c.name = QString::fromUtf8(sqlite3_column_name(st, i));
            const char *decl = sqlite3_column_decltype(st, i);
            // SQLite knows a declared type only for a column that comes straight from a table. An
            // expression, such as a sum, has none and is typed from its values.
            if (decl) {
                c.type = AdoTypeFromDeclared(QString::fromUtf8(decl), &c.definedSize, &c.precision, &c.scale);
            } else {
                c.type = adEmpty;  // decided from the values below
            }
            if (const char *t = sqlite3_column_table_name(st, i)) {
                c.baseTable = QString::fromUtf8(t);
                if (const char *o = sqlite3_column_origin_name(st, i))
                    c.baseColumn = QString::fromUtf8(o);
            }
        }
        // Kept before the expression columns get a type, so they are stored as undecided and every
        // run types them from its own values. A column that held whole numbers in one run may hold
        // fractions in the next.
        stmts_.keepColumns(st, rows.columns);
    }
    // What the values of each expression column (no declared type) were, to
    // type it after the last row; only made when there is such a column.
    struct Seen {
        // The storage class of the first value that is not NULL. NULLs say nothing about the type
        // and are passed over by all these marks.
        int storage = SQLITE_NULL;
        bool allIso = true;
        bool anyText = false;
        bool anyFloat = false;
        bool anyBig = false;
    };
    std::vector<Seen> seen;
    for (const Column &c : rows.columns)
        if (c.type == adEmpty) {
            seen.resize(size_t(n));
            break;
        }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!hasColumns)
            continue;
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Column &c = rows.columns[size_t(i)];
            if (c.type != adEmpty) {
                row[size_t(i)] = ToVariant(st, i, c.type, c.definedSize);
                continue;
            }
            // An expression: keep the raw value, type the column after the last row.
            const int s = sqlite3_column_type(st, i);
            switch (s) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(st, i);
                if (v < INT_MIN || v > INT_MAX)
                    seen[size_t(i)].anyBig = true;
                row[size_t(i)] = QVariant(qlonglong(v));
                seen[size_t(i)].allIso = false;
                break;
            }
            case SQLITE_FLOAT:
                seen[size_t(i)].anyFloat = true;
                seen[size_t(i)].allIso = false;
                row[size_t(i)] = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT: {
                const unsigned char *t = sqlite3_column_text(st, i);
                const int len = sqlite3_column_bytes(st, i);
                seen[size_t(i)].anyText = true;
                if (!IsCanonicalDate(t, len))
                    seen[size_t(i)].allIso = false;
                row[size_t(i)] = QString::fromUtf8(reinterpret_cast<const char *>(t), len);
                break;
            }
            case SQLITE_BLOB:
                seen[size_t(i)].allIso = false;
                row[size_t(i)] = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                break;
            default:
                break;
            }
            if (s != SQLITE_NULL && seen[size_t(i)].storage == SQLITE_NULL)
                seen[size_t(i)].storage = s;
        }
        rows.rows.push_back(std::move(row));
    }
    // The rows read before the failure stay in rows, but f is filled and rc tells the caller not
    // to use them. The statement's own text goes along for the verb of the message.
    if (rc != SQLITE_DONE) {
        f = mapRunError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), QString::fromUtf8(sqlite3_sql(st)));
        return;
    }
    for (int i = 0; i < n; ++i) {
        Column &c = rows.columns[size_t(i)];
        if (c.type != adEmpty)
            continue;
        const size_t k = size_t(i);
        // An expression whose texts all have the stored date shape, such as the maximum of a date
        // column, is a date. A single other text or a number among them makes allIso false and the
        // column stays text.
        if (seen[k].anyText && seen[k].allIso) {
            c.type = adDBTimeStamp;
            c.definedSize = 16;
            for (auto &r : rows.rows) {
                QDateTime dt;
                if (r[k].isValid() && ParseDate(r[k].toString(), dt))
                    r[k] = dt;
            }
        } else if (seen[k].storage == SQLITE_INTEGER && !seen[k].anyFloat && !seen[k].anyText) {
            // Whole numbers without a fraction or a text among them. They were kept in 64 bits
            // while reading and are narrowed only when none of them needed more than 32.
            c.type = seen[k].anyBig ? adBigInt : adInteger;
            c.definedSize = seen[k].anyBig ? 8 : 4;
            if (!seen[k].anyBig)
                for (auto &r : rows.rows)
                    if (r[k].isValid())
                        r[k] = QVariant(int(r[k].toLongLong()));
        } else if ((seen[k].storage == SQLITE_INTEGER || seen[k].storage == SQLITE_FLOAT) && !seen[k].anyText) {
            // Whole numbers mixed with fractions: all are turned into doubles, so that the column
            // has one type from the first row to the last.
            c.type = adDouble;
            c.definedSize = 8;
            for (auto &r : rows.rows)
                if (r[k].isValid())
                    r[k] = QVariant(r[k].toDouble());
        } else if (seen[k].storage == SQLITE_BLOB) {
            c.type = adLongVarBinary;
            c.definedSize = 2147483647L;
        } else {
            // What remains is text, a mixture with text in it, or a column with NULLs only or no
            // rows at all.
            c.type = adVarChar;
            c.definedSize = 8000;
        }
    }
}

// Binds a program value for the engine's own statements (editing).
void BindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    // Both an empty variant and one that holds a null value become NULL. Parameters are counted
    // from 1, so i is the number in the text and not an index.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        return;
    // All whole numbers travel in 64 bits; SQLite stores them in as many bytes as they need.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        // Dates are bound in the stored form. A WHERE comparing the column with the value would
        // find nothing if the same instant were written another way.
        const QByteArray b = CanonicalDate(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray b = CanonicalDate(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

std::optional<Rows> SqliteEngine::runNative(const QString &sql, const QVariantList &params, long *affected,
                                            ado::Errors &errors)
{
    // Runs a statement already written for SQLite, without translation. It is used for editing and
    // for reading rows back, with the values bound to ? in order.
    startCall();
    checkFile(errors);
    Failure f;
    sqlite3_stmt *st = prepare(sql, f);
    if (!st)
        throw Raise(errors, toError(f));
    for (int i = 0; i < params.size(); ++i)
        BindValue(st, i + 1, params[i]);
    Rows rows;
    bool hasColumns = false;
    int rc = SQLITE_OK;
    readRows(st, rows, hasColumns, f, rc);
    if (affected)
        *affected = sqlite3_changes(db_);
    // Given back before the error is raised: the reset ends the statement's hold on the file. f
    // and rc were filled before and do not depend on it.
    release(sql, st);
    if (rc != SQLITE_DONE) {
        // Some failures, such as a full disk, make SQLite roll the transaction back by itself. The
        // count must follow, or the next COMMIT would be taken for a valid one.
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_))
            tranCount_ = 0;
        // The real error goes into the list first and 3621 after it. The exception carries the
        // first.
        const vb::Error raised = Raise(errors, toError(f));
        if (f.terminatesStatement)
            errors.Add(ProviderError(3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000")));
        throw raised;
    }
    if (!hasColumns)
        return std::nullopt;
    return rows;
}

std::optional<Rows> SqliteEngine::execute(const QString &sql, long *affected, ado::Errors &errors,
                                          std::vector<Rows> *all)
{
    // Runs a batch in three steps: translate all of it, compile what can be compiled, then run the
    // statements in order. The first two steps raise their errors before anything has changed.
    // Returns the last result set; all, when given, receives each of them.
    if (affected)
        *affected = 0;
    startCall();
    checkFile(errors);
    // A call made while another one holds the read transaction gets a null engine, so that its end
    // does not release what the outer call still counts on.
    const SchemaHold hold{schemaHeld_ ? nullptr : this};
    noticeSchemaChanges(errors);
    // The whole batch is translated before anything runs: an error anywhere
    // in it runs nothing.
    StatementList batch;
    auto refuse = [&](const tsql::ParseError &e) {
        return Raise(errors, ProviderError(e.native, e.description, QStringLiteral("42000")));
    };
    std::optional<tsql::ParseError> pieceError;
    // From here the cheapest way to a translation is tried first: the same text, the same shape, a
    // shape for each statement, and last the full translation.
    tsql::Shape shape;  // the whole batch's, when it is one statement whose shared translation is known
    bool wholeShaped = false;
    if (auto bit = batches_.find(sql); bit != batches_.end()) {
        batch.assign(bit->second);
    } else if (shareShapes_ && sql.size() <= kCachedBatchChars && !(shape = shapeOf(sql)).key.isEmpty()
               && knownShared(shape)) {
        // The batch is one known shape: its literals are its own, so the piece runs from 0 to the
        // end of the text.
        batch.addShared(knownShared(shape), 0, sql.size());
        wholeShaped = true;
    } else if (shareShapes_ && !shape.stopped && (sql.size() > kCachedBatchChars || !shape.key.isEmpty())
               && shareStatements(sql, shape, batch, pieceError)) {
        // The list may hold the statements before the bad one, but none has run and the call ends
        // here.
        if (pieceError)
            throw refuse(*pieceError);
    } else if (sql.size() <= kCachedBatchChars) {
        // shareStatements may have added statements before it gave up; they would run twice if
        // they stayed.
        batch.clear();
        auto whole = std::make_shared<const tsql::Batch>(tsql::Translate(sql, *catalog_));
        if (batches_.size() > 512)
            batches_.clear();
        batches_.emplace(sql, whole);
        batch.assign(whole);  // kept alive here: DDL in the batch clears the cache
    } else {
        batch.clear();
        // A long batch goes through the translator in pieces. The texts are copied into the list
        // and each piece is let go, so its tokens are not in memory together.
        for (qsizetype from = 0; from < sql.size();) {
            qsizetype next = sql.size();
            const tsql::Batch part = tsql::TranslatePart(sql, from, *catalog_, &next);
            if (part.error)
                throw refuse(*part.error);
            for (const tsql::Statement &st : part.statements)
                batch.add(st);
            from = next;
        }
    }
    if (batch.error())
        throw refuse(*batch.error());

    // Compile everything first: a compile error runs nothing. Each text is
    // compiled once: a statement stays compiled for its turn while the
    // statements kept so take little memory; beyond that it goes back to the
    // bounded statement cache at once and is taken (or compiled again) when
    // its turn comes, so a long batch never holds all its statements
    // compiled. A text met again in the batch is not compiled again.
    struct Prepared {
        // st set means compiled and borrowed for this call; deferred means it will be taken or
        // compiled at its turn. With neither there is nothing to run.
        QString text;  // kept only while compiled or when it differs from the statement's own
        sqlite3_stmt *st = nullptr;
        bool deferred = false;
    };
    std::vector<Prepared> prepared(batch.size());
    // Hands back the statements that will not run. Each way out of the batch must call this, as a
    // statement never given back stays lent and is neither reused nor finalized.
    auto releaseAll = [&](size_t from) {
        for (size_t k = from; k < prepared.size(); ++k)
            if (prepared[k].st) {
                release(prepared[k].text, prepared[k].st);
                prepared[k].st = nullptr;
            }
    };
    bool afterSchemaChange = false;  // statements after DDL are compiled when their turn comes
    QSet<QString> known;             // texts compiled in this call
    qint64 heldBytes = 0;
    constexpr qint64 kHeldBytes = 8 * 1024 * 1024;
    for (size_t k = 0; k < batch.size(); ++k) {
        const tsql::Kind kind = batch.kind(k);
        // Transaction statements and the query for their count carry no SQL to compile; the run
        // loop below does them itself.
        if (kind != tsql::Kind::Query && kind != tsql::Kind::Modify)
            continue;
        const QString own = batch.sqlite(k);
        if (own.trimmed().isEmpty())
            continue;
        if (afterSchemaChange) {
            prepared[k].deferred = true;
            continue;
        }
        {
            // The DDL itself is compiled now and the mark holds for what follows. After "ALTER
            // TABLE T ADD c", compiling "UPDATE T SET c = 1" at this point would fail with an
            // unknown column.
            const Verb verb = VerbOf(own);
            if (verb == Verb::Create || verb == Verb::Alter || verb == Verb::Drop)
                afterSchemaChange = true;
        }
        QString text = own;
        // A text that had to be changed to compile earlier goes straight to its changed form.
        if (auto r = rewritten_.find(text); r != rewritten_.end())
            text = r->second;
        // The same text was compiled for an earlier statement, which may still be holding it. This
        // one waits and finds it in the cache at its turn.
        if (known.contains(text)) {
            prepared[k].deferred = true;
            if (text != own)
                prepared[k].text = text;
            continue;
        }
        prepared[k].text = text;
        Failure f;
        bool missing = false;
        QString missingName;
        prepared[k].st = prepare(text, f, &missing, &missingName);
        // A missing name with a dot is a table of some database. Once the name is resolved, the
        // statement is compiled again with a clean failure, or the old error would be reported for
        // a statement that now works.
        if (!prepared[k].st && missing && missingName.contains(QLatin1Char('.'))) {
            const QString again = resolveThreePart(text, missingName);
            if (!again.isEmpty()) {
                rewritten_[own] = again;
                prepared[k].text = again;
                f = Failure();
                missing = false;
                prepared[k].st = prepare(again, f, &missing, &missingName);
            }
        }
        // The other error that can be cured is writing through a view. A missing table is left
        // out, because the run step deals with it.
        if (!prepared[k].st && !missing && !f.description.isEmpty()) {
            const QString again = writeThroughView(prepared[k].text);
            if (!again.isEmpty()) {
                rewritten_[own] = again;
                prepared[k].text = again;
                f = Failure();
                prepared[k].st = prepare(again, f, &missing, &missingName);
            }
        }
        if (!prepared[k].st) {
            if (missing) {
                prepared[k].deferred = true;  // resolved when its turn comes
                continue;
            }
            if (f.description.isEmpty())
                continue;  // nothing to run
            // A compile error stops the batch before its first statement runs; all that was
            // compiled so far goes back to the cache.
            releaseAll(0);
            throw Raise(errors, toError(f));
        }
        qsizetype at = 0, length = 0;
        if (batch.size() > 1 && (batch.size() <= 1024 || batch.binds(k, &at, &length)))
            known.insert(prepared[k].text);  // a long batch's own texts seldom come again
        const qint64 bytes = sqlite3_stmt_status(prepared[k].st, SQLITE_STMTSTATUS_MEMUSED, 0);
        // The first statement is kept whatever its size, the next ones while their sum stays
        // within 8 MiB. A single large statement is therefore not compiled twice.
        if (heldBytes == 0 || heldBytes + bytes <= kHeldBytes) {
            heldBytes += bytes;  // stays compiled for its turn
            continue;
        }
        release(prepared[k].text, prepared[k].st);
        prepared[k].st = nullptr;
        prepared[k].deferred = true;
        if (prepared[k].text == own)
            prepared[k].text.clear();
    }

    std::optional<Rows> last;
    long total = 0;
    // The collection may already hold errors from before this call; those that count here start at
    // this position.
    const int errorsBefore = errors.Count();
    // The literals of the batch's statement whose shared translation runs.
    tsql::Shape pieceShape;
    // The place in the batch whose literals pieceShape holds, or -1. One statement of the batch
    // can become several in SQLite, and these share its literals without analysing the text again.
    qsizetype shapedAt = -1;
    if (wholeShaped) {
        pieceShape = std::move(shape);
        shapedAt = 0;
    }
    auto addFailure = [&](const Failure &f) {
        // The error itself comes first, then 3621 when only the statement was lost. The first one
        // recorded is what the caller will be thrown.
        errors.Add(toError(f));
        if (f.terminatesStatement)
            errors.Add(ProviderError(3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000")));
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_))
            tranCount_ = 0;  // the engine ended the transaction itself
    };

    for (size_t k = 0; k < batch.size(); ++k) {
        const tsql::Kind kind = batch.kind(k);
        Failure f;
        if (kind != tsql::Kind::Query && kind != tsql::Kind::Noop)
            endSchemaHold();  // a transaction's start or end, or a write
        switch (kind) {
        case tsql::Kind::Noop:
            continue;
        case tsql::Kind::Begin:
            if (!begin(f)) {
                addFailure(f);
                if (!f.terminatesStatement) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::Commit:
            if (!commit(f)) {
                addFailure(f);
                // A COMMIT without a transaction is reported and the batch goes on; any other
                // failure to commit ends it. ROLLBACK below follows the same rule with its own
                // number.
                if (f.native != 3902) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::Rollback:
            if (!rollback(f)) {
                addFailure(f);
                if (f.native != 3903) {
                    releaseAll(k + 1);
                    goto done;
                }
            }
            continue;
        case tsql::Kind::TranCount: {
            // The nesting count exists only in this engine, so the result is made by hand: one
            // unnamed column with one row.
            Rows r;
            Column c;
            c.name = QString();
            c.type = adInteger;
            c.definedSize = 4;
            c.precision = 10;
            r.columns.push_back(c);
            r.rows.push_back({QVariant(tranCount_)});
            if (all)
                all->push_back(r);
            last = std::move(r);
            continue;
        }
        default:
            break;
        }
        Prepared &p = prepared[k];
        const QString own = p.deferred ? batch.sqlite(k) : QString();
        if (p.deferred && p.text.isEmpty())
            p.text = own;
        // Earlier statements have run by now, so a table they created is found. The two cures of
        // the compile step are tried again for a text that was never compiled. If it still fails,
        // the batch ends here and what already ran stays.
        if (!p.st && p.deferred) {
            bool missing = false;
            QString missingName;
            if (auto r = rewritten_.find(p.text); r != rewritten_.end())
                p.text = r->second;
            p.st = prepare(p.text, f, &missing, &missingName);
            if (!p.st && missing && missingName.contains(QLatin1Char('.'))) {
                const QString again = resolveThreePart(p.text, missingName);
                if (!again.isEmpty()) {
                    rewritten_[p.text] = again;
                    p.text = again;
                    f = Failure();
                    p.st = prepare(again, f);
                }
            }
            if (!p.st && !f.description.isEmpty()) {
                const QString again = writeThroughView(p.text);
                if (!again.isEmpty()) {
                    rewritten_[own] = again;
                    p.text = again;
                    f = Failure();
                    p.st = prepare(again, f);
                }
            }
            if (!p.st) {
                if (f.description.isEmpty())
                    continue;  // nothing to run
                addFailure(f);
                releaseAll(k + 1);
                goto done;
            }
        }
        if (!p.st)
            continue;
        const Verb verb = VerbOf(p.text);
        // Only a plain SELECT that the engine itself calls read-only may run inside the held read
        // transaction. A write started there could fail because another connection wrote since the
        // transaction began.
        if (!sqlite3_stmt_readonly(p.st) || verb != Verb::Select)
            endSchemaHold();
        {
            qsizetype pos = 0, len = 0;
            if (const std::vector<Bind> *binds = batch.binds(k, &pos, &len)) {
                // Texts are analysed only when the run moves to another piece of the batch. The
                // parameters are then bound from the values of that piece.
                if (pos != shapedAt) {
                    pieceShape = shapeOf(sql.mid(pos, len));
                    shapedAt = pos;
                }
                bindShared(p.st, *binds, pieceShape);
                gSharedRuns.fetch_add(1, std::memory_order_relaxed);
            }
        }
        Rows rows;
        bool hasColumns = false;
        int rc = SQLITE_OK;
        readRows(p.st, rows, hasColumns, f, rc);
        const bool dml = verb == Verb::Insert || verb == Verb::Update || verb == Verb::Delete || verb == Verb::Replace
                         || verb == Verb::With;
        // SQLite keeps the count of the last write until the next one. After a SELECT or a DDL
        // statement it would still be the old number, so it is not added then.
        if (rc == SQLITE_DONE && dml)
            total += sqlite3_changes(db_);
        // A copy, because p.text is emptied when the statement is returned, while afterDdl below
        // still needs to read it. The statement must be back before that: its triggers change the
        // schema.
        const QString ranText = p.text;
        release(p.text, p.st);
        p.st = nullptr;
        p.text = QString();
        if (rc != SQLITE_DONE) {
            addFailure(f);
            // A duplicate key (2627) loses its statement and the loop goes on with the next; a
            // failed conversion (245) or a lock ends the batch.
            if (!f.terminatesStatement) {
                releaseAll(k + 1);
                goto done;
            }
            continue;
        }
        if (hasColumns) {
            // Names the table that edits of this result set are written to, which for a plain view
            // is the table under it.
            rows.table = editTable(batch.table(k));
            if (all)
                all->push_back(rows);
            last = std::move(rows);
        }
        if (verb == Verb::Create || verb == Verb::Alter || verb == Verb::Drop)
            afterDdl(ranText);
    }
done:
    // Set even when an error is about to be thrown: the statements that succeeded have changed
    // those rows.
    if (affected)
        *affected = total;
    // One failed statement makes the call throw, although later ones may have run. The first error
    // is thrown and the others stay in the collection.
    if (errors.Count() > errorsBefore) {
        const ado::Error &first = errors.Item(errorsBefore);
        throw vb::Error(first.Number, first.Description, first.Source, first.NativeError, first.SQLState);
    }
    return last;
}

// ---------------------------------------------------------------- shared translations


bool SqliteEngine::shareStatements(const QString &sql, const tsql::Shape &whole, StatementList &batch,
                                   std::optional<tsql::ParseError> &error)
{
    // A statement found again by its text (one without free literals, or
    // whose shape cannot be shared) keeps its own translation, as a short
    // batch does. A short batch whose statements all share or hold no free
    // literal is kept whole as well, under the batch's own shape, so the
    // same batch with other values is found at once the next time.
    auto composite = std::make_shared<Shared>();
    auto compositeBatch = std::make_shared<tsql::Batch>();
    bool composable = !whole.key.isEmpty();
    // Added to a statement's own literal numbers to get their numbers in the batch. After a first
    // statement with two literals, the first literal of the second one is number 2.
    size_t literalsBefore = 0;  // the whole batch's free literals before the statement
    std::vector<tsql::Span> spans;
    for (qsizetype from = 0; from < sql.size();) {
        spans.clear();
        qsizetype next = sql.size();
        // The caller clears the list and translates the batch whole, so returning false halfway
        // leaves nothing behind.
        if (!tsql::SplitPart(sql, from, spans, &next))
            return false;
        for (const tsql::Span &span : spans) {
            const QString text = sql.mid(span.pos, span.len);
            const tsql::Shape shape = shapeOf(text);
            if (shape.stopped)
                return false;
            // The batch as a whole may be kept under its own shape only if both analyses see the
            // same literals. A literal at place 7 of a statement that starts at 40 must be one at
            // place 47 of the batch.
            if (composable) {
                // The statement's literals are the whole batch's, at the same places.
                for (size_t k = 0; composable && k < shape.free.size(); ++k)
                    composable = literalsBefore + k < whole.free.size()
                                 && whole.free[literalsBefore + k].pos == span.pos + shape.free[k].pos;
            }
            if (!shape.key.isEmpty()) {
                // A short batch proves a new shape at once; a long one waits until it meets the
                // shape a second time.
                if (auto sh = shared(text, shape, sql.size() <= kCachedBatchChars)) {
                    batch.addShared(sh, span.pos, span.len);
                    if (composable) {
                        for (size_t s = 0; s < sh->batch->statements.size(); ++s) {
                            compositeBatch->statements.push_back(sh->batch->statements[s]);
                            std::vector<Bind> binds = sh->binds[s];
                            for (Bind &b : binds)
                                b.literal += literalsBefore;
                            composite->binds.push_back(std::move(binds));
                        }
                        for (const auto &[k, value] : sh->fixed)
                            composite->fixed.push_back({k + literalsBefore, value});
                    }
                    literalsBefore += shape.free.size();
                    continue;
                }
                composable = false;  // its own translation holds its values
            }
            std::shared_ptr<const tsql::Batch> own;
            if (auto bit = batches_.find(text); bit != batches_.end()) {
                own = bit->second;
            } else {
                own = std::make_shared<const tsql::Batch>(tsql::Translate(text, *catalog_));
                // Statements up to 4096 characters are kept for the next time; a longer one is
                // used for this run only.
                if (text.size() <= kCachedBatchChars / 4) {
                    if (batches_.size() > 512)
                        batches_.clear();
                    batches_.emplace(text, own);
                }
            }
            // True with an error set means that the batch is refused, not that it should be
            // translated another way.
            if (own->error) {
                error = own->error;
                return true;
            }
            for (const tsql::Statement &st : own->statements) {
                batch.add(st);
                if (composable) {
                    compositeBatch->statements.push_back(st);
                    composite->binds.emplace_back();
                }
            }
        }
        from = next;
    }
    // All the literals of the batch must belong to some statement. If one is left over, the
    // combined translation would ignore its value.
    if (composable && literalsBefore == whole.free.size()) {
        composite->batch = compositeBatch;
        Variants &v = shapes_[whole.key];
        if (v.list.size() < 8)
            v.list.push_back(composite);
    }
    return true;
}

std::shared_ptr<const SqliteEngine::Shared> SqliteEngine::shared(const QString &sql, const tsql::Shape &shape, bool eager)
{
    if (auto known = knownShared(shape))
        return known;
    if (!eager && shapes_.find(shape.key) == shapes_.end()) {
        // A long batch proves a shape when it meets it again: a bulk load of
        // statements that never repeat their shape (a numeric code in each)
        // is translated statement by statement, as before the sharing.
        const size_t h = qHash(shape.key);
        // Only the hash is kept, to save memory. Two shapes with the same hash merely lead to one
        // being proven at its first meeting.
        if (!seenOnce_.contains(h)) {
            if (seenOnce_.size() > 8192)
                seenOnce_.clear();
            seenOnce_.insert(h);
            return nullptr;
        }
    }
    // Must come before the reference below is taken, since clearing the map would leave it
    // dangling.
    if (shapes_.size() > 1024)
        shapes_.clear();
    Variants &v = shapes_[shape.key];
    if (v.refused || v.list.size() >= 8)
        return nullptr;
    auto proven = proveShape(sql, shape);
    // A shape that could not be proven is remembered as refused, so that the costly proof is not
    // repeated for every statement of that shape. The mark goes when the shapes are cleared.
    if (!proven)
        v.refused = true;
    else
        v.list.push_back(proven);
    return proven;
}

namespace {

// The probe written for free literal k in probe round `round` (0 or 1): a
// string that no translation rule reads as anything but text, or a number
// of the literal's own kind.
QString ProbeValue(const tsql::FreeLiteral &f, size_t k, int round)
{
    // Each probe can be told from all others in its round and from its counterpart in the other
    // round. The literal number 3 becomes 7351000003 in round 0 and 7351100003 in round 1, with
    // .25 added for a real. Texts are enclosed in two private-use characters that real statements
    // hardly contain.
    if (!f.number)
        return QChar(0xE000) + QLatin1Char(round ? 'B' : 'A') + QString::number(k) + QChar(0xE001);
    const QString whole = QStringLiteral("7351%1%2").arg(round).arg(k, 5, 10, QLatin1Char('0'));
    return f.real ? whole + QStringLiteral(".25") : whole;
}

QString SqlQuote(const QString &v)
{
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

bool IdentChar(QChar c)
{
    // Characters that can belong to a name or number. A digit right after one of them does not
    // begin a number: the 1 of "T1" and the 5 of "2.5" are left alone.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$');
}

} // namespace

std::shared_ptr<const SqliteEngine::Shared> SqliteEngine::proveShape(const QString &sql, const tsql::Shape &shape)
{
    // A literal the translation reads into something else (a number stored
    // into a flag column becomes 0 or 1) keeps its value in the text: the
    // translation is then shared by the statements with that same value.
    std::vector<bool> pinned(shape.free.size(), false);
    // A literal that did not come through as a parameter is pinned and the proof is tried again.
    // The set of pinned ones only grows; when nothing new can be pinned the failure has another
    // cause and trying again would not help.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<bool> unused;
        if (auto proven = proveWith(sql, shape, pinned, unused))
            return proven;
        bool more = false;
        for (size_t k = 0; k < unused.size(); ++k)
            if (unused[k] && !pinned[k])
                pinned[k] = more = true;
        if (!more)
            return nullptr;
    }
    return nullptr;
}

std::shared_ptr<const SqliteEngine::Shared> SqliteEngine::proveWith(const QString &sql, const tsql::Shape &shape,
                                                                     const std::vector<bool> &pinned,
                                                                     std::vector<bool> &unused)
{
    // Proves that the translation does not depend on the values. The statement is translated with
    // two sets of made-up literals; where these turn up in the result, parameters are put. Both
    // rounds must give the same template, and the template filled with the real literals must give
    // the real translation.
    const tsql::Batch own = tsql::Translate(sql, *catalog_);
    if (own.error)
        return nullptr;
    // For each round, the probe's text and the literal it stands for. Pinned literals have no
    // probe and go into the translation as they are written.
    std::vector<QHash<QString, size_t>> probes(2);
    tsql::Batch rounds[2];
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < shape.free.size(); ++k)
            if (!pinned[k])
                probes[size_t(round)].insert(ProbeValue(shape.free[k], k, round), k);
        const QString probed = tsql::WithLiterals(sql, shape, [&](size_t k) {
            const tsql::FreeLiteral &f = shape.free[k];
            if (pinned[k])
                return sql.mid(f.pos, f.len);
            const QString v = ProbeValue(f, k, round);
            return f.number ? v : (f.national ? QStringLiteral("N") : QString()) + SqlQuote(v);
        });
        rounds[round] = tsql::Translate(probed, *catalog_);
        // A value that changes the number of statements, or makes the translation fail, cannot be
        // a parameter.
        if (rounds[round].error || rounds[round].statements.size() != own.statements.size())
            return nullptr;
    }

    auto shared = std::make_shared<Shared>();
    auto templ = std::make_shared<tsql::Batch>(own);
    std::vector<bool> used(shape.free.size(), false);
    std::vector<QString> templates;
    for (size_t s = 0; s < own.statements.size(); ++s) {
        QString texts[2];
        std::vector<Bind> binds[2];
        for (int round = 0; round < 2; ++round) {
            const tsql::Statement &st = rounds[round].statements[s];
            if (st.kind != own.statements[s].kind || st.table != own.statements[s].table)
                return nullptr;
            const QString &in = st.sqlite;
            const auto &known = probes[size_t(round)];
            QString &out = texts[round];
            // Parameters are numbered as they appear in the output, not as in the source. A
            // literal that the translation repeats gets one for each place.
            auto param = [&](size_t k, Bind::Form form) {
                binds[round].push_back({k, form});
                out += QLatin1Char('?') + QString::number(binds[round].size());
            };
            const int n = int(in.size());
            for (int i = 0; i < n;) {
                const QChar c = in[i];
                // A text literal is read with its doubled quotes undone, since the probes are
                // looked up by value.
                if (c == QLatin1Char('\'')) {
                    int j = i + 1;
                    QString value;
                    while (j < n) {
                        if (in[j] == QLatin1Char('\'')) {
                            if (j + 1 < n && in[j + 1] == QLatin1Char('\'')) {
                                value += QLatin1Char('\'');
                                j += 2;
                                continue;
                            }
                            break;
                        }
                        value += in[j++];
                    }
                    const auto hit = known.constFind(value);
                    // The probe of a number that comes out between quotes means the translator
                    // writes it as text there, so it will be bound as text as well.
                    if (hit != known.constEnd())
                        param(hit.value(), shape.free[hit.value()].number ? Bind::NumberText : Bind::Text);
                    else
                        out += QStringView(in).mid(i, j - i + 1);
                    i = j + 1;
                    continue;
                }
                // Digits count as a number only where one can begin, so names with digits pass
                // through untouched.
                if (c.isDigit() && (i == 0 || !IdentChar(in[i - 1]))) {
                    int j = i;
                    while (j < n && (in[j].isDigit() || in[j] == QLatin1Char('.')))
                        ++j;
                    const QString number = in.mid(i, j - i);
                    const auto hit = known.constFind(number);
                    if (hit != known.constEnd() && shape.free[hit.value()].number && (j == n || !IdentChar(in[j])))
                        param(hit.value(), Bind::Number);
                    else
                        out += number;
                    i = j;
                    continue;
                }
                out += c;
                ++i;
            }
            // A probe the scan did not take whole was read into something else.
            for (auto it = known.constBegin(); it != known.constEnd(); ++it)
                if (out.contains(it.key()))
                    return nullptr;
            if (out.contains(QChar(0xE000)) || out.contains(QChar(0xE001)))
                return nullptr;
        }
        // A difference between the rounds means that something besides the literal's place depends
        // on its value.
        if (texts[0] != texts[1] || binds[0].size() != binds[1].size())
            return nullptr;
        for (size_t b = 0; b < binds[0].size(); ++b) {
            if (binds[0][b].literal != binds[1][b].literal || binds[0][b].form != binds[1][b].form)
                return nullptr;
            used[binds[0][b].literal] = true;
        }
        templates.push_back(texts[0]);
        shared->binds.push_back(binds[0]);
    }
    unused.assign(shape.free.size(), false);
    bool allUsed = true;
    // Tells proveShape which literals vanished from the translation. They were read into something
    // else and have to keep their value.
    for (size_t k = 0; k < used.size(); ++k)
        if (!used[k] && !pinned[k])
            unused[k] = true, allUsed = false;
    if (!allUsed)
        return nullptr;
    for (size_t s = 0; s < own.statements.size(); ++s) {
        const std::vector<Bind> &binds0 = shared->binds[s];
        // The statement's own translation must be the template with its own literals.
        QString rendered;
        const QString &t = templates[s];
        // Fills the template with the statement's own literals. For "VALUES (?1, ?2)" with the
        // values a and 5 it must give "VALUES ('a', 5)", letter for letter what the translator
        // wrote.
        for (int i = 0; i < t.size();) {
            if (t[i] == QLatin1Char('?')) {
                int j = i + 1;
                while (j < t.size() && t[j].isDigit())
                    ++j;
                const Bind &b = binds0[size_t(t.mid(i + 1, j - i - 1).toInt() - 1)];
                const tsql::FreeLiteral &f = shape.free[b.literal];
                rendered += b.form == Bind::Number ? f.value : SqlQuote(f.value);
                i = j;
                continue;
            }
            if (t[i] == QLatin1Char('\'')) {  // a literal that stayed: copied whole
                int j = i + 1;
                // A doubled quote moves on by two, so the scan stops at the quote that closes the
                // literal. A question mark inside it is not taken for a parameter.
                while (j < t.size() && !(t[j] == QLatin1Char('\'') && !(j + 1 < t.size() && t[j + 1] == QLatin1Char('\''))))
                    j += t[j] == QLatin1Char('\'') ? 2 : 1;
                rendered += t.mid(i, j - i + 1);
                i = j + 1;
                continue;
            }
            rendered += t[i++];
        }
        // Catches what made-up values cannot show, such as a rule that reacts to this very value
        // or to the way the number is written.
        if (rendered != own.statements[s].sqlite)
            return nullptr;
        // Both compile, to the same result columns (an unnamed expression
        // column is named after its text). The template's compiled statement
        // goes to the statement cache, where its first run takes it; a
        // statement without result columns is not compiled with its own
        // literals (only result columns could differ).
        if (!t.trimmed().isEmpty()) {
            sqlite3_stmt *a = nullptr, *b = nullptr;
            const QByteArray tb = t.toUtf8();
            gCompiles.fetch_add(1, std::memory_order_relaxed);
            bool same = sqlite3_prepare_v3(db_, tb.constData(), int(tb.size()), SQLITE_PREPARE_PERSISTENT, &b, nullptr)
                            == SQLITE_OK
                        && b;
            if (same && sqlite3_column_count(b) > 0) {
                const QByteArray ta = own.statements[s].sqlite.toUtf8();
                gCompiles.fetch_add(1, std::memory_order_relaxed);
                same = sqlite3_prepare_v2(db_, ta.constData(), int(ta.size()), &a, nullptr) == SQLITE_OK && a
                       && sqlite3_column_count(a) == sqlite3_column_count(b);
                for (int c = 0; same && c < sqlite3_column_count(a); ++c) {
                    const char *na = sqlite3_column_name(a, c), *nb = sqlite3_column_name(b, c);
                    const char *da = sqlite3_column_decltype(a, c), *db = sqlite3_column_decltype(b, c);
                    // Names and declared types must agree, since the program sees both. Two
                    // columns without a declared type agree as well.
                    same = na && nb && std::strcmp(na, nb) == 0 && ((!da && !db) || (da && db && std::strcmp(da, db) == 0));
                }
                sqlite3_finalize(a);
            }
            if (!same) {
                sqlite3_finalize(b);
                return nullptr;
            }
            // The cache keeps one statement for each text. If it has this one already, the new one
            // is not needed.
            if (stmts_.contains(t))
                sqlite3_finalize(b);
            else
                release(t, b);
        }
        templ->statements[s].sqlite = t;
    }
    // The pinned values are recorded, so that Shared::fits gives this translation only to
    // statements that have the same ones.
    for (size_t k = 0; k < pinned.size(); ++k)
        if (pinned[k])
            shared->fixed.push_back({k, shape.free[k].value});
    shared->batch = templ;
    return shared;
}

void SqliteEngine::bindShared(sqlite3_stmt *st, const std::vector<Bind> &binds, const tsql::Shape &shape)
{
    for (size_t i = 0; i < binds.size(); ++i) {
        const tsql::FreeLiteral &f = shape.free[binds[i].literal];
        const int n = int(i + 1);
        // Numbers that go into a text column are bound as the text that was written, so that 007
        // is not stored as 7.
        if (binds[i].form != Bind::Number) {
            const QByteArray v = f.value.toUtf8();
            sqlite3_bind_text(st, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            continue;
        }
        bool ok = false;
        // A whole number that does not fit in 64 bits is bound as a double, as SQLite itself reads
        // such a literal.
        if (!f.real) {
            const qlonglong v = f.value.toLongLong(&ok);
            if (ok) {
                sqlite3_bind_int64(st, n, v);
                continue;
            }
        }
        sqlite3_bind_double(st, n, f.value.toDouble());
    }
}

// A name as written in SQL without its quotes or brackets.
static QString Unquoted(const QString &name)
{
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        return name.mid(1, name.size() - 2);
    return name;
}

SqliteEngine::ViewBase SqliteEngine::viewBase(const QString &name)
{
    // The answer is remembered also when it is no, so each name is worked out once until the
    // schema changes.
    const QString key = name.toLower();
    if (auto it = viewBases_.constFind(key); it != viewBases_.constEnd())
        return *it;
    ViewBase out;
    static const QString id = QStringLiteral("(\"[^\"]+\"|\\[[^\\]]+\\]|`[^`]+`|[A-Za-z_][\\w$]*)");
    // The pattern must reach the end of the text right after the table and its alias. A join, a
    // comma, a WHERE or a GROUP BY leaves something over and the view does not match.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP(?:ORARY)?\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(?:%1\\s*\\.\\s*)?%1\\s*(?:\\([^)]*\\))?"
                       "\\s*AS\\s+SELECT\\s+(.+?)\\s+FROM\\s+(?:%1\\s*\\.\\s*)?%1(?:\\s+(?:AS\\s+)?%1)?\\s*;?\\s*$")
            .arg(id),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // DISTINCT and a nested SELECT would slip through the list of columns, so they are looked for
    // separately.
    static const QRegularExpression notPlainList(QStringLiteral("^\\s*(DISTINCT|ALL)\\b|\\bSELECT\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    // type stays empty when there is no such table or view. stored is the name as the schema has
    // it, which may differ in case from the one asked.
    auto lookUp = [&](const QString &n, QString &type, QString &text, QString &stored) {
        sqlite3_stmt *st = nullptr;
        type.clear();
        if (sqlite3_prepare_v2(db_, "SELECT type, sql, name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray b = n.toUtf8();
            sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            }
        }
        sqlite3_finalize(st);
    };
    QString current = name, type, text, stored;
    bool isView = false;
    // Goes down from view to view until a table turns up. The limit of eight levels also ends a
    // circle of views that name each other.
    for (int depth = 0; depth < 8 && !current.isEmpty(); ++depth) {
        lookUp(current, type, text, stored);
        if (type == QLatin1String("table")) {
            // A name that was a table from the start gives an empty answer: there is no view to go
            // through.
            if (isView)
                out.table = stored;
            break;
        }
        if (type != QLatin1String("view"))
            break;
        isView = true;
        // Comments are taken out first, as they may stand anywhere and the pattern does not allow
        // for them.
        const auto m = plain.match(QString(text).remove(comments));
        // captures: 1-2 the view's name, 3 its select list, 4 the table's schema, 5 the table, 6 the alias
        if (!m.hasMatch() || notPlainList.match(m.captured(3)).hasMatch())
            break;
        const QString schema = Unquoted(m.captured(4));
        if (!schema.isEmpty() && schema.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
            break;
        current = Unquoted(m.captured(5));
    }
    if (!out.table.isEmpty()) {
        // Every column of the view must come straight from that table.
        sqlite3_stmt *st = nullptr;
        // Compiled but never run: the compiled statement tells where each column of the view comes
        // from.
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + quoteName(name)).toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            out.sameNames = true;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                const char *t = sqlite3_column_table_name(st, i);
                const char *o = sqlite3_column_origin_name(st, i);
                // A computed column has no origin. One such column makes the whole view not
                // writable through.
                if (!t || !o || QString::fromUtf8(t).compare(out.table, Qt::CaseInsensitive) != 0) {
                    out = ViewBase();
                    break;
                }
                // A renamed column still leads to the table, so editing a result set works. A
                // statement written with the view's names would not, and writeThroughView refuses
                // it.
                if (QString::fromUtf8(o).compare(QString::fromUtf8(sqlite3_column_name(st, i)), Qt::CaseInsensitive) != 0)
                    out.sameNames = false;
            }
        } else {
            out = ViewBase();
        }
        sqlite3_finalize(st);
    }
    viewBases_.insert(key, out);
    return out;
}

QString SqliteEngine::writeThroughView(const QString &sql)
{
    static const QRegularExpression refused(QStringLiteral("^cannot modify (.+) because it is a view$"));
    // Acts only on the engine's refusal to modify a view, and takes the view's name from that
    // message.
    const auto r = refused.match(lastPrepareMessage_);
    if (!r.hasMatch())
        return QString();
    const QString view = r.captured(1);
    const ViewBase base = viewBase(view);
    if (base.table.isEmpty() || !base.sameNames)
        return QString();
    const QString v = QRegularExpression::escape(view);
    const QRegularExpression target(
        QStringLiteral("\\b(?:UPDATE(?:\\s+OR\\s+\\w+)?|INTO|DELETE\\s+FROM)\\s+(?:(?:main|\"main\")\\s*\\.\\s*)?(%1|\"%1\"|\\[%1\\]|`%1`)(?=[\\s(;]|$)(\\s+AS\\b)?")
            .arg(v),
        QRegularExpression::CaseInsensitiveOption);
    // The target is the first such name outside a literal.
    auto inLiteral = [&](qsizetype at) {
        // A quote before the place opens or closes a literal, so an odd number of them means
        // inside. A doubled quote counts twice and changes nothing.
        bool in = false;
        for (qsizetype i = 0; i < at; ++i)
            if (sql[i] == QLatin1Char('\''))
                in = !in;
        return in;
    };
    auto it = target.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        if (inLiteral(m.capturedStart(1)))
            continue;
        QString replacement = quoteName(base.table);
        // For a view V over T, "UPDATE V SET a = 1 WHERE V.b = 2" becomes UPDATE "T" AS "V" and
        // the rest stays as it is. When the statement already gives an alias, that one is kept.
        if (m.captured(2).isEmpty())
            replacement += QStringLiteral(" AS ") + quoteName(view);  // references to the view's name still hold
        QString out = sql;
        out.replace(m.capturedStart(1), m.capturedLength(1), replacement);
        return out;
    }
    return QString();
}

QStringList SqliteEngine::keyColumns(const QString &table)
{
    // Sorted by the place in the key, which can differ from the order of the columns in the table.
    // A table without a primary key gives an empty list.
    std::vector<std::pair<int, QString>> keys;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)).toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            if (int pk = sqlite3_column_int(st, 5); pk > 0)
                keys.push_back({pk, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
    }
    sqlite3_finalize(st);
    std::sort(keys.begin(), keys.end());
    QStringList out;
    for (auto &k : keys)
        out << k.second;
    return out;
}

Rows SqliteEngine::openSchema(int schema, const QVariantList &criteria, ado::Errors &errors)
{
    // Restrictions come by position, and one that is missing, empty or null does not restrict. The
    // positions of catalog and schema are not looked at, as there is one of each.
    auto crit = [&](int i) { return i < criteria.size() && criteria[i].isValid() && !criteria[i].isNull() ? criteria[i].toString() : QString(); };
    auto textCol = [](const QString &name, long size = 128) {
        Column c;
        c.name = name;
        c.type = adVarWChar;
        c.definedSize = size;
        return c;
    };
    auto intCol = [](const QString &name, int type = adInteger) {
        Column c;
        c.name = name;
        c.type = type;
        c.definedSize = 4;
        return c;
    };
    Rows out;
    // Read into memory first, so that this statement is finished before the columns of each object
    // are asked for.
    std::vector<std::pair<QString, QString>> objects;  // name, type
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite%' ORDER BY name", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            objects.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
    }
    if (schema == adSchemaTables) {
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")),
                       textCol(QStringLiteral("TABLE_NAME")), textCol(QStringLiteral("TABLE_TYPE"))};
        const QString tname = crit(2), ttype = crit(3);
        for (const auto &o : objects) {
            const QString type = o.second == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
            if (!tname.isEmpty() && o.first.compare(tname, Qt::CaseInsensitive) != 0)
                continue;
            if (!ttype.isEmpty() && type.compare(ttype, Qt::CaseInsensitive) != 0)
                continue;
            out.rows.push_back({database_, QStringLiteral("dbo"), o.first, type});
        }
        return out;
    }
    if (schema == adSchemaColumns) {
        out.columns = {textCol(QStringLiteral("TABLE_CATALOG")), textCol(QStringLiteral("TABLE_SCHEMA")),
                       textCol(QStringLiteral("TABLE_NAME")), textCol(QStringLiteral("COLUMN_NAME")),
                       intCol(QStringLiteral("ORDINAL_POSITION")), intCol(QStringLiteral("IS_NULLABLE"), adBoolean),
                       intCol(QStringLiteral("DATA_TYPE"), 18), intCol(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")),
                       intCol(QStringLiteral("NUMERIC_PRECISION"), 18), intCol(QStringLiteral("NUMERIC_SCALE"), adSmallInt)};
        const QString tname = crit(2), cname = crit(3);
        for (const auto &o : objects) {
            if (!tname.isEmpty() && o.first.compare(tname, Qt::CaseInsensitive) != 0)
                continue;
            sqlite3_stmt *st = nullptr;
            const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(o.first)).toUtf8();
            sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
            int ordinal = 0;
            while (st && sqlite3_step(st) == SQLITE_ROW) {
                // Counted before the filter on the name, so a column asked for alone still reports
                // its real place in the table.
                ++ordinal;
                const QString col = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                if (!cname.isEmpty() && col.compare(cname, Qt::CaseInsensitive) != 0)
                    continue;
                long size = 0;
                int prec = 0, scale = 0;
                int type = AdoTypeFromDeclared(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))), &size, &prec, &scale);
                // The schema rowset reports OLE DB types: narrow texts as DBTYPE_STR, wide as DBTYPE_WSTR.
                QVariant maxLen;
                if (type == adVarChar || type == adChar || type == adLongVarChar) {
                    maxLen = int(size);
                    type = adChar;
                } else if (type == adVarWChar || type == adWChar || type == adLongVarWChar) {
                    maxLen = int(size);
                    type = adWChar;
                }
                // Each value stands in the order of the columns declared above. A precision or
                // scale of 0 is given as null, and the length is null for columns that are not
                // text.
                out.rows.push_back({database_, QStringLiteral("dbo"), o.first, col, ordinal,
                                    QVariant(sqlite3_column_int(st, 3) == 0), type, maxLen,
                                    prec ? QVariant(prec) : QVariant(), scale ? QVariant(scale) : QVariant()});
            }
            sqlite3_finalize(st);
        }
        return out;
    }
    throw Raise(errors, ProviderError(0, QStringLiteral("Object or provider is not capable of performing requested operation."),
                                      QStringLiteral("HY000"), QStringLiteral("ADODB.Connection")));
}

} // namespace

std::unique_ptr<Engine> MakeSqliteEngine()
{
    // The engine starts closed; open() has to succeed before statements can run.
    return std::make_unique<SqliteEngine>();
}

} // namespace ado
