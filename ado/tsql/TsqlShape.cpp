#include "ado/tsql/TsqlShape.h"

#include "ado/tsql/Tsql.h"

#include <functional>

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

bool StopsBatch(const Token &t)
{
    if (t.type == Tok::Var)
        return true;
    if (t.type != Tok::Word)
        return false;
    for (const char *w : {"CREATE", "ALTER", "DROP", "EXEC", "EXECUTE", "DECLARE", "PRINT", "USE", "TRUNCATE", "GRANT",
                          "REVOKE", "GO"})
        if (t.is(w))
            return true;
    return false;
}

// Words that end an ORDER BY / GROUP BY list at its own depth.
bool EndsList(const Token &t)
{
    for (const char *w : {"HAVING", "ORDER", "UNION", "FOR", "OPTION", "SELECT", "INSERT", "UPDATE", "DELETE", "WHERE",
                          "FROM", "BEGIN", "COMMIT", "ROLLBACK", "LIMIT", "EXCEPT", "INTERSECT"})
        if (t.is(w))
            return true;
    return false;
}

} // namespace

Shape ShapeOf(const QString &batch)
{
    Shape out;
    LexError err;
    const std::vector<Token> toks = Tokenize(batch, err);
    if (err.native != 0)
        return out;
    for (const Token &t : toks)
        if (StopsBatch(t))
            return out;

    QString key;
    key.reserve(batch.size());
    // Per parenthesis depth: does it belong to a call or a type, is an ORDER/GROUP BY list open.
    std::vector<bool> callParen{false};
    std::vector<bool> byList{false};
    bool afterTop = false;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (t.type == Tok::LPar) {
            const bool call = i > 0 && (toks[i - 1].type == Tok::Word || toks[i - 1].type == Tok::Name)
                              && !toks[i - 1].is("IN") && !toks[i - 1].is("VALUES") && !toks[i - 1].is("AND")
                              && !toks[i - 1].is("OR") && !toks[i - 1].is("NOT") && !toks[i - 1].is("WHERE")
                              && !toks[i - 1].is("ON") && !toks[i - 1].is("EXISTS") && !toks[i - 1].is("SELECT");
            callParen.push_back(call || callParen.back());
            byList.push_back(false);
        } else if (t.type == Tok::RPar) {
            if (callParen.size() > 1) {
                callParen.pop_back();
                byList.pop_back();
            }
        } else if (t.is("BY") && i > 0 && (toks[i - 1].is("ORDER") || toks[i - 1].is("GROUP"))) {
            byList.back() = true;
        } else if (EndsList(t)) {
            byList.back() = false;
        }

        const bool literal = t.type == Tok::Str || t.type == Tok::NStr || t.type == Tok::Num;
        bool pinned = !literal || callParen.back() || byList.back() || afterTop;
        if (literal && !pinned && t.type != Tok::Num)
            pinned = PinnedText(t.text);
        afterTop = t.is("TOP") || (afterTop && t.type == Tok::LPar);
        if (!literal || pinned) {
            key += QString::number(int(t.type));
            key += t.type == Tok::Word ? t.text.toUpper() : t.text;
            key += QChar(0x1F);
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
        key += f.number ? (f.real ? QStringLiteral("#R") : QStringLiteral("#I"))
                        : (t.type == Tok::NStr ? QStringLiteral("#N") : QStringLiteral("#S"));
        key += QChar(0x1F);
    }
    if (!out.free.empty())
        out.key = key;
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
