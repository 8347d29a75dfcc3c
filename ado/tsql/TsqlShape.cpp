#include "ado/tsql/TsqlShape.h"

#include "ado/tsql/Tsql.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace tsql {

namespace {

bool PinnedText(const QString &v)
{
    const QString t = v.trimmed();
    if (t.isEmpty())
        return true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return true;
    bool numberLike = true;
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(',')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            numberLike = false;
    if (numberLike)
        return true;
    for (QChar c : v)
        if (c.unicode() == 0 || c.unicode() == 0xE000 || c.unicode() == 0xE001)
            return true;
    return DateLiteral(v).has_value();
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

unsigned RoleOf(const Token &t)
{
    if (t.type == Tok::Var)
        return StopsBatch;
    if (t.type != Tok::Word)
        return 0;
    struct Entry {
        const char *word;
        unsigned role;
    };
    // In strcmp order, for the binary search.
    static const Entry kWords[] = {
        {"ALTER", StopsBatch}, {"AND", NotCall}, {"BEGIN", EndsList}, {"BY", By}, {"COMMIT", EndsList},
        {"CREATE", StopsBatch}, {"DECLARE", StopsBatch}, {"DELETE", EndsList}, {"DROP", StopsBatch},
        {"EXCEPT", EndsList}, {"EXEC", StopsBatch}, {"EXECUTE", StopsBatch}, {"EXISTS", NotCall},
        {"FOR", EndsList}, {"FROM", EndsList}, {"GO", StopsBatch}, {"GRANT", StopsBatch}, {"GROUP", OrderGroup},
        {"HAVING", EndsList}, {"IN", NotCall}, {"INSERT", EndsList}, {"INTERSECT", EndsList}, {"LIMIT", EndsList},
        {"NOT", NotCall}, {"ON", NotCall}, {"OPTION", EndsList}, {"OR", NotCall}, {"ORDER", EndsList | OrderGroup},
        {"PRINT", StopsBatch}, {"REVOKE", StopsBatch}, {"ROLLBACK", EndsList}, {"SELECT", EndsList | NotCall},
        {"TOP", Top}, {"TRUNCATE", StopsBatch}, {"UNION", EndsList}, {"UPDATE", EndsList}, {"USE", StopsBatch},
        {"VALUES", NotCall}, {"WHERE", EndsList | NotCall},
    };
    // Every entry is 2 to 9 letters long: longer or shorter words have no role.
    const qsizetype n = t.text.size();
    if (n < 2 || n > 9)
        return 0;
    char up[10];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.text[i].unicode();
        if (c >= 0x80) {  // Qt's case folding decides
            for (const Entry &e : kWords)
                if (t.is(e.word))
                    return e.role;
            return 0;
        }
        up[i] = char(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
    }
    up[n] = 0;
    const auto it = std::lower_bound(std::begin(kWords), std::end(kWords), up,
                                     [](const Entry &e, const char *w) { return std::strcmp(e.word, w) < 0; });
    return it != std::end(kWords) && std::strcmp(it->word, up) == 0 ? it->role : 0;
}

// Appends a word in capitals; ASCII in place, anything else through Qt.
void AppendUpper(std::u16string &key, const QString &word)
{
    for (QChar c : word)
        if (c.unicode() >= 0x80) {
            const QString up = word.toUpper();
            key.append(reinterpret_cast<const char16_t *>(up.constData()), size_t(up.size()));
            return;
        }
    for (QChar c : word) {
        const char16_t u = c.unicode();
        key += u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
}

} // namespace

Shape ShapeOf(const QString &batch)
{
    Shape out;
    LexError err;
    const std::vector<Token> toks = Tokenize(batch, err);
    if (err.native != 0)
        return out;
    std::vector<unsigned> roles(toks.size());
    for (size_t i = 0; i < toks.size(); ++i)
        if ((roles[i] = RoleOf(toks[i])) & StopsBatch)
            return out;

    std::u16string key;
    key.reserve(size_t(batch.size()) + toks.size() * 2);
    // Per parenthesis depth: does it belong to a call or a type, is an ORDER/GROUP BY list open.
    std::vector<bool> callParen{false};
    std::vector<bool> byList{false};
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
        bool pinned = !literal || callParen.back() || byList.back() || afterTop;
        if (literal && !pinned && t.type != Tok::Num)
            pinned = PinnedText(t.text);
        afterTop = (role & Top) || (afterTop && t.type == Tok::LPar);
        if (!literal || pinned) {
            // Kind, length and text: no two token lists give the same key.
            key += char16_t(u'A' + int(t.type));
            const size_t at = key.size();
            key += char16_t(0);
            if (t.type == Tok::Word)
                AppendUpper(key, t.text);
            else
                key.append(reinterpret_cast<const char16_t *>(t.text.constData()), size_t(t.text.size()));
            const size_t len = key.size() - at - 1;
            if (len > 0xFFFF)
                return Shape();
            key[at] = char16_t(len);
            continue;
        }
        FreeLiteral f;
        f.number = t.type == Tok::Num;
        f.real = f.number && (t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive));
        f.national = t.type == Tok::NStr;
        f.value = t.text;
        f.pos = t.pos;
        f.len = t.len;
        out.free.push_back(f);
        key += u'#';
        key += f.number ? (f.real ? u'R' : u'I') : (t.type == Tok::NStr ? u'N' : u'S');
    }
    if (!out.free.empty())
        out.key = QString(reinterpret_cast<const QChar *>(key.data()), qsizetype(key.size()));
    return out;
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
