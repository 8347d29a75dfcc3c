#include "ado/tsql/TsqlShape.h"

#include "ado/tsql/Tsql.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace tsql {

namespace {

// How a string's value takes part in a shape: kept in the text (a value a
// translation rule reads as something else: empty, a flag, a date, a number
// written with a sign, point, comma or exponent, or the probes' marks), free
// as digits only (a number some rule may read as one: its own kind, so the
// probes of its shape are digits too), or free as any other text.
enum class TextKind { Pinned, Digits, Free };

// The kind of a value of ASCII letters, digits and underscores only (codes,
// names, plain numbers: most values), found without trimming or reading it
// as a date; nullopt for a value it cannot tell, which the full reading takes.
std::optional<TextKind> KindOfWord(const QString &v)
{
    bool digits = true, numberLike = true;
    for (QChar c : v) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        if (!digit && !(u >= u'A' && u <= u'Z') && !(u >= u'a' && u <= u'z') && u != u'_')
            return std::nullopt;
        digits = digits && digit;
        numberLike = numberLike && (digit || u == u'e' || u == u'E');
    }
    if (v.isEmpty() || v.size() == 8)
        return std::nullopt;  // eight digits may be a date
    if (digits)
        return TextKind::Digits;
    if (numberLike || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return TextKind::Pinned;
    // A 'T' from the ninth character on may part a date from its time.
    if (v.indexOf(QLatin1Char('T'), 8) >= 0)
        return std::nullopt;
    return TextKind::Free;
}

TextKind KindOfText(const QString &v)
{
    if (const std::optional<TextKind> k = KindOfWord(v))
        return *k;
    const QString t = v.trimmed();
    if (t.isEmpty())
        return TextKind::Pinned;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return TextKind::Pinned;
    for (QChar c : v)
        if (c.unicode() == 0 || c.unicode() == 0xE000 || c.unicode() == 0xE001)
            return TextKind::Pinned;
    bool numberLike = true;
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(',')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            numberLike = false;
    if (numberLike) {
        bool digits = true;
        for (QChar c : v)
            digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
        return digits && !DateLiteral(v).has_value() ? TextKind::Digits : TextKind::Pinned;
    }
    return DateLiteral(v).has_value() ? TextKind::Pinned : TextKind::Free;
}

// What a word means to the shaping, found once per token.
enum WordRole : unsigned {
    StopsBatch = 1,  // the batch is never shaped
    EndsList = 2,    // ends an ORDER BY / GROUP BY list at its own depth
    NotCall = 4,     // a parenthesis after it is not a call's or a type's
    OrderGroup = 8,
    By = 16,
    Top = 32,
};

// Up to 9 ASCII letters packed 7 bits each, in capitals; 0 for anything else.
constexpr quint64 Packed(const char16_t *w, qsizetype n)
{
    if (n < 1 || n > 9)
        return 0;
    quint64 v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = w[i];
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (c >= 0x80 || c == 0)
            return 0;
        v = (v << 7) | c;
    }
    return v;
}

constexpr quint64 Packed(const char *w)
{
    char16_t buf[10] = {};
    qsizetype n = 0;
    while (n < 10 && w[n])
        buf[n] = char16_t(w[n]), ++n;
    return Packed(buf, n);
}

unsigned RoleOf(Tok type, QStringView text)
{
    if (type == Tok::Var)
        return StopsBatch;
    if (type != Tok::Word)
        return 0;
    struct Entry {
        const char *word;
        unsigned role;
    };
    static const Entry kWords[] = {
        {"CREATE", StopsBatch}, {"ALTER", StopsBatch}, {"DROP", StopsBatch}, {"EXEC", StopsBatch},
        {"EXECUTE", StopsBatch}, {"DECLARE", StopsBatch}, {"PRINT", StopsBatch}, {"USE", StopsBatch},
        {"TRUNCATE", StopsBatch}, {"GRANT", StopsBatch}, {"REVOKE", StopsBatch}, {"GO", StopsBatch},
        {"HAVING", EndsList}, {"ORDER", EndsList | OrderGroup}, {"UNION", EndsList}, {"FOR", EndsList},
        {"OPTION", EndsList}, {"SELECT", EndsList | NotCall}, {"INSERT", EndsList}, {"UPDATE", EndsList},
        {"DELETE", EndsList}, {"WHERE", EndsList | NotCall}, {"FROM", EndsList | NotCall}, {"BEGIN", EndsList},
        {"COMMIT", EndsList}, {"ROLLBACK", EndsList}, {"LIMIT", EndsList}, {"EXCEPT", EndsList},
        {"INTERSECT", EndsList}, {"IN", NotCall}, {"VALUES", NotCall}, {"AND", NotCall}, {"OR", NotCall},
        {"NOT", NotCall}, {"ON", NotCall}, {"JOIN", NotCall}, {"EXISTS", NotCall}, {"GROUP", OrderGroup}, {"BY", By}, {"TOP", Top},
    };
    using Coded = std::pair<quint64, unsigned>;
    static const std::vector<Coded> kCoded = [] {
        std::vector<Coded> v;
        for (const Entry &e : kWords)
            v.emplace_back(Packed(e.word), e.role);
        std::sort(v.begin(), v.end());
        return v;
    }();
    // Every entry is 2 to 9 letters long: longer or shorter words have no role.
    const qsizetype n = text.size();
    if (n < 2 || n > 9)
        return 0;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i].unicode() >= 0x80) {  // Qt's case folding decides
            for (const Entry &e : kWords)
                if (IsWord(text, e.word))
                    return e.role;
            return 0;
        }
    const quint64 code = Packed(reinterpret_cast<const char16_t *>(text.data()), n);
    const auto it = std::lower_bound(kCoded.begin(), kCoded.end(), Coded{code, 0});
    return it != kCoded.end() && it->first == code ? it->second : 0;
}

// Appends a word in capitals; ASCII in place, anything else through Qt.
void AppendUpper(std::u16string &key, QStringView word)
{
    for (QChar c : word)
        if (c.unicode() >= 0x80) {
            const QString up = word.toString().toUpper();
            key.append(reinterpret_cast<const char16_t *>(up.constData()), size_t(up.size()));
            return;
        }
    for (QChar c : word) {
        const char16_t u = c.unicode();
        key += u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
}

// Digits only (a whole number as the lexer reads it) beyond 2147483647.
bool BeyondInt(QStringView digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    const QStringView v = digits.mid(i);
    return v.size() > 10 || (v.size() == 10 && v > QLatin1String("2147483647"));
}

} // namespace

NumberType TypeOfNumber(QStringView written)
{
    // As the translator types a literal (literalKind): a leading zero of a
    // decimal counts in its precision, an int's do not.
    NumberType t;
    const qsizetype dot = written.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        if (BeyondInt(written)) {
            t.cls = 'W';
            t.prec = int(written.size());
            return t;
        }
        qsizetype i = 0;
        while (i + 1 < written.size() && written[i] == QLatin1Char('0'))
            ++i;
        t.prec = int(written.size() - i);
        return t;
    }
    t.cls = 'R';
    t.scale = int(written.size() - dot - 1);
    t.prec = std::max(int(written.size() - 1), 1);
    return t;
}

Shape ShapeOf(const QString &batch)
{
    Shape out;
    LexError err;
    const std::vector<Token> toks = Tokenize(batch, err, false);
    if (err.native != 0) {
        out.stopped = true;
        return out;
    }
    // A string's or a quoted name's value; any other token as written.
    auto textOf = [&](const Token &t) {
        return t.type == Tok::Str || t.type == Tok::NStr || t.type == Tok::Name ? QStringView(t.text)
                                                                               : QStringView(batch).mid(t.pos, t.len);
    };
    QVarLengthArray<unsigned, 64> roles(qsizetype(toks.size()));
    for (size_t i = 0; i < toks.size(); ++i) {
        if ((roles[i] = RoleOf(toks[i].type, textOf(toks[i]))) & StopsBatch) {
            out.stopped = true;
            return out;
        }
        // A session's SET changes how the statements after it translate:
        // the batch is translated whole.
        if (toks[i].type == Tok::Word && toks[i].len == 3 && IsWord(textOf(toks[i]), "SET") && i + 1 < toks.size()
            && IsSetOption(toks[i + 1].type, textOf(toks[i + 1]))) {
            out.stopped = true;
            return out;
        }
    }

    std::u16string key;
    key.reserve(size_t(batch.size()) + toks.size() * 2);
    // Per parenthesis depth: does it belong to a call or a type, is an ORDER/GROUP BY list open.
    QVarLengthArray<bool, 16> callParen{false};
    QVarLengthArray<bool, 16> byList{false};
    bool afterTop = false;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        const unsigned role = roles[i];
        if (t.type == Tok::LPar) {
            const bool call = i > 0 && (toks[i - 1].type == Tok::Word || toks[i - 1].type == Tok::Name)
                              && !(roles[i - 1] & NotCall);
            callParen.push_back(call || callParen.back());
            byList.push_back(false);
        } else if (t.type == Tok::RPar) {
            if (callParen.size() > 1) {
                callParen.pop_back();
                byList.pop_back();
            }
        } else if ((role & By) && i > 0 && (roles[i - 1] & OrderGroup)) {
            byList.back() = true;
        } else if (role & EndsList) {
            byList.back() = false;
        }

        const bool literal = t.type == Tok::Str || t.type == Tok::NStr || t.type == Tok::Num;
        // A number with an exponent is a float, a type of its own: kept in the text.
        // So is a binary (0x...) or a money ($..., €...) constant.
        const bool exponent = t.type == Tok::Num
                              && (QStringView(batch).mid(t.pos, t.len).contains(QLatin1Char('e'), Qt::CaseInsensitive)
                                  || QStringView(batch).mid(t.pos, t.len).contains(QLatin1Char('x'), Qt::CaseInsensitive)
                                  || !(batch[t.pos].isDigit() || batch[t.pos] == QLatin1Char('.')));
        bool pinned = !literal || exponent || callParen.back() || byList.back() || afterTop;
        TextKind kind = TextKind::Free;
        if (literal && !pinned && t.type != Tok::Num) {
            kind = KindOfText(t.text);
            pinned = kind == TextKind::Pinned;
        }
        afterTop = (role & Top) || (afterTop && t.type == Tok::LPar);
        if (!literal || pinned) {
            // Kind, length and text: no two token lists give the same key.
            key += char16_t(u'A' + int(t.type));
            const size_t at = key.size();
            key += char16_t(0);
            const QStringView text = textOf(t);
            if (t.type == Tok::Word)
                AppendUpper(key, text);
            else
                key.append(reinterpret_cast<const char16_t *>(text.data()), size_t(text.size()));
            const size_t len = key.size() - at - 1;
            if (len > 0xFFFF)
                return Shape();
            key[at] = char16_t(len);
            continue;
        }
        FreeLiteral f;
        f.number = t.type == Tok::Num;
        f.value = f.number ? batch.mid(t.pos, t.len) : t.text;
        f.real = f.number && f.value.contains(QLatin1Char('.'));
        f.wide = f.number && !f.real && BeyondInt(f.value);
        f.national = t.type == Tok::NStr;
        f.digits = kind == TextKind::Digits;
        f.pos = t.pos;
        f.len = t.len;
        out.free.push_back(f);
        key += u'#';
        if (f.number)
            key += f.real ? u'R' : f.wide ? u'W' : u'I';
        else if (f.digits)
            key += f.national ? u'E' : u'D';
        else
            key += f.national ? u'N' : u'S';
    }
    if (!out.free.empty())
        out.key = QString(reinterpret_cast<const QChar *>(key.data()), qsizetype(key.size()));
    return out;
}

namespace {

// Where a number written as digits with an optional point (as the lexer
// reads it) that starts at `pos` ends; -1 when none starts there.
qsizetype PlainNumberEnd(QStringView s, qsizetype pos)
{
    auto digit = [&](qsizetype i) { return i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); };
    if (!digit(pos))
        return -1;
    qsizetype j = pos;
    while (digit(j))
        ++j;
    if (j < s.size() && s[j] == QLatin1Char('.')) {
        ++j;
        while (digit(j))
            ++j;
    }
    return j;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$')
           || c == QLatin1Char('@');
}

} // namespace

namespace {

// ReshapeLike over `b`; with `statementEnd`, `b` may go on past the statement, which
// then ends where the earlier text does, at a blank or at b's end.
bool Reshape(QStringView b, const QString &earlier, const Shape &earlierShape, Shape &out, qsizetype *statementEnd)
{
    if (earlierShape.key.isEmpty())
        return false;
    const QStringView a(earlier);
    {
        // Most texts tried are other statements: they part before the
        // first value, found without building anything.
        const FreeLiteral &f = earlierShape.free.front();
        const qsizetype common = f.number ? f.pos : f.pos + (f.national ? 2 : 1);
        if (b.size() < common || a.left(common) != b.left(common))
            return false;
    }
    Shape shape;
    shape.key = earlierShape.key;
    shape.free.reserve(earlierShape.free.size());
    qsizetype at = 0, bt = 0;  // where the next common stretch starts in each text
    for (const FreeLiteral &f : earlierShape.free) {
        if (f.number) {
            // Digits with an optional point in both texts, of the same kind
            // (whole or not, which the key tells apart), ending where the
            // lexer ends them: the text between stays the same.
            const qsizetype common = f.pos - at;
            if (b.size() - bt < common || a.mid(at, common) != b.mid(bt, common))
                return false;
            if (PlainNumberEnd(a, f.pos) != f.pos + f.len)
                return false;
            const qsizetype valueAt = bt + common;
            const qsizetype end = PlainNumberEnd(b, valueAt);
            if (end < 0 || (end < b.size() && (IsWordChar(b[end]) || b[end] == QLatin1Char('.'))))
                return false;
            const QStringView written = b.mid(valueAt, end - valueAt);
            if (written.contains(QLatin1Char('.')) != f.real || (!f.real && BeyondInt(written) != f.wide))
                return false;  // another kind of number: another key
            FreeLiteral g = f;  // a value that came again is shared, not copied
            if (written != f.value)
                g.value = written.toString();
            g.pos = int(valueAt);
            g.len = int(end - valueAt);
            shape.free.push_back(std::move(g));
            at = f.pos + f.len;
            bt = end;
            continue;
        }
        // The text up to the value (its opening quote and any N included) is the same.
        const qsizetype open = f.pos + (f.national ? 2 : 1);
        const qsizetype common = open - at;
        if (b.size() - bt < common || a.mid(at, common) != b.mid(bt, common))
            return false;
        const qsizetype valueAt = bt + common;
        // The new value ends where the lexer would end it: at a quote not doubled.
        qsizetype j = valueAt;
        bool doubled = false;
        for (;; ++j) {
            if (j >= b.size())
                return false;  // unclosed: ShapeOf reports it
            if (b[j] != QLatin1Char('\''))
                continue;
            if (j + 1 < b.size() && b[j + 1] == QLatin1Char('\'')) {
                doubled = true;
                ++j;
                continue;
            }
            break;
        }
        FreeLiteral g = f;
        const QStringView written = b.mid(valueAt, j - valueAt);
        if (doubled || written != f.value) {
            // A new value: its own kind decides (the earlier value's is the shape's).
            QString value = written.toString();
            if (doubled)
                value.replace(QStringLiteral("''"), QStringLiteral("'"));
            if (KindOfText(value) != (f.digits ? TextKind::Digits : TextKind::Free))
                return false;
            g.value = std::move(value);
        }
        g.pos = int(valueAt - (f.national ? 2 : 1));
        g.len = int(j + 1 - g.pos);
        shape.free.push_back(std::move(g));
        at = f.pos + f.len - 1;  // both go on from the closing quote
        bt = j;
    }
    const QStringView rest = a.mid(at);
    if (statementEnd) {
        const qsizetype stop = bt + rest.size();
        if (stop > b.size() || b.mid(bt, rest.size()) != rest)
            return false;
        if (stop < b.size() && !IsBlank(b[stop]))
            return false;  // the last token might go on
        *statementEnd = stop;
    } else if (rest != b.mid(bt)) {
        return false;
    }
    out = std::move(shape);
    return true;
}

} // namespace

bool ReshapeLike(const QString &batch, const QString &earlier, const Shape &earlierShape, Shape &out)
{
    return Reshape(batch, earlier, earlierShape, out, nullptr);
}

bool ReshapeAt(const QString &batch, qsizetype from, const QString &earlier, const Shape &earlierShape, Shape &out,
               qsizetype *end)
{
    qsizetype stop = 0;
    if (!Reshape(QStringView(batch).mid(from), earlier, earlierShape, out, &stop))
        return false;
    *end = from + stop;
    return true;
}

QString WithLiterals(const QString &batch, const Shape &shape, const std::function<QString(size_t)> &probe)
{
    QString out;
    out.reserve(batch.size() + int(shape.free.size()) * 8);
    int at = 0;
    for (size_t k = 0; k < shape.free.size(); ++k) {
        const FreeLiteral &f = shape.free[k];
        out += QStringView(batch).mid(at, f.pos - at);
        out += probe(k);
        at = f.pos + f.len;
    }
    out += QStringView(batch).mid(at);
    return out;
}

} // namespace tsql
