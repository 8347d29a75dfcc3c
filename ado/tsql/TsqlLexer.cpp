#include "ado/tsql/TsqlLexer.h"

namespace tsql {

bool IsWord(QStringView text, const char *word)
{
    // Every statement is classified by many of these checks: plain ASCII is
    // compared here; anything else by Qt's case folding, which also folds
    // a few non-ASCII letters onto ASCII ones.
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char w = word[i];
        if (w == 0)
            return false;
        char16_t c = p[i].unicode();
        if (c >= 0x80)
            return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        if (c >= 'a' && c <= 'z')
            c = char16_t(c - ('a' - 'A'));
        const char u = (w >= 'a' && w <= 'z') ? char(w - ('a' - 'A')) : w;
        if (c != char16_t(static_cast<unsigned char>(u)))
            return false;
    }
    return word[n] == 0;
}

bool Token::is(const char *word) const
{
    return type == Tok::Word && IsWord(text, word);
}

namespace {

bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\f' || u == '\v' || u == 0xA0;
}

inline bool isAsciiLetter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }

inline bool isWordStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || u == '_' || u == '#';
    return c.isLetter();
}

inline bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || (u >= '0' && u <= '9') || u == '_' || u == '#' || u == '$' || u == '@';
    return c.isLetterOrNumber();
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QString unclosed(const QString &rest)
{
    return QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(rest);
}

} // namespace

std::vector<Token> Tokenize(const QString &s, LexError &error, bool texts)
{
    std::vector<Token> out;
    out.reserve(size_t(s.size() / 4 + 4));
    const int n = int(s.size());
    int i = 0;
    bool line = false;
    error = {};
    auto push = [&](Tok t, int pos, int len, QString text) {
        Token tk;
        tk.type = t;
        tk.pos = pos;
        tk.len = len;
        tk.text = std::move(text);
        tk.lineBefore = line;
        line = false;
        out.push_back(std::move(tk));
    };
    // The text of a token that stands as written in the batch.
    auto written = [&](int pos, int len) { return texts ? s.mid(pos, len) : QString(); };
    // Where digits with an optional point and more digits, from j, end.
    auto decimalEnd = [&](int j) {
        while (j < n && isDigit(s[j]))
            ++j;
        if (j < n && s[j] == QLatin1Char('.')) {
            ++j;
            while (j < n && isDigit(s[j]))
                ++j;
        }
        return j;
    };
    while (i < n) {
        const QChar c = s[i];
        if (isBlank(c)) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                line = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    if (s[j] == QLatin1Char('\r') || s[j] == QLatin1Char('\n'))
                        line = true;
                    ++j;
                }
            }
            if (depth > 0) {
                error = {113, QStringLiteral("Missing end comment mark '*/'.")};
                return out;
            }
            i = j;
            continue;
        }
        const bool nstr = (c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || nstr) {
            const int start = i;
            int j = nstr ? i + 2 : i + 1;
            const int from = j;
            QString v;
            bool doubled = false;  // v holds the value read so far ('' reduced)
            bool closed = false;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        if (!doubled)
                            v = s.mid(from, j - from);
                        doubled = true;
                        v += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    if (!doubled)
                        v = s.mid(from, j - from);
                    ++j;
                    break;
                }
                if (doubled)
                    v += s[j];
                ++j;
            }
            if (!closed) {
                error = {105, unclosed(s.mid(nstr ? start + 2 : start + 1))};
                return out;
            }
            push(nstr ? Tok::NStr : Tok::Str, start, j - start, v);
            i = j;
            continue;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int start = i;
            int j = i + 1;
            QString v;
            bool closed = false;
            while (j < n) {
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) {
                        v += close;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                v += s[j];
                ++j;
            }
            if (!closed) {
                error = {105, unclosed(s.mid(start + 1))};
                return out;
            }
            push(Tok::Name, start, j - start, v);
            i = j;
            continue;
        }
        if (isDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isDigit(s[i + 1]))) {
            const int start = i;
            int j = i;
            if (c == QLatin1Char('0') && j + 1 < n && (s[j + 1] == QLatin1Char('x') || s[j + 1] == QLatin1Char('X'))) {
                j += 2;
                while (j < n && (isDigit(s[j]) || (s[j].toLower() >= QLatin1Char('a') && s[j].toLower() <= QLatin1Char('f'))))
                    ++j;
            } else {
                j = decimalEnd(j);
                if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && isDigit(s[k])) {
                        while (k < n && isDigit(s[k]))
                            ++k;
                        j = k;
                    }
                }
            }
            push(Tok::Num, start, j - start, written(start, j - start));
            i = j;
            continue;
        }
        // A money constant: $ (or another currency sign) and a number, its
        // sign after the $ ($-1)
        if (c == QLatin1Char('$') || c.category() == QChar::Symbol_Currency) {
            int j = i + 1;
            if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
                ++j;
            const int digits = j;
            j = decimalEnd(j);
            if (j > digits && !(j == digits + 1 && s[digits] == QLatin1Char('.'))) {
                push(Tok::Num, i, j - i, written(i, j - i));
                i = j;
                continue;
            }
            // the sign alone is 0 ($IDENTITY and the like are no constants)
            if (i + 1 >= n || !(isWordChar(s[i + 1]) || s[i + 1] == QLatin1Char('.') || s[i + 1] == QLatin1Char('+')
                                 || s[i + 1] == QLatin1Char('-'))) {
                push(Tok::Num, i, 1, written(i, 1));
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('@')) {
            const int start = i;
            int j = i + 1;
            if (j < n && s[j] == QLatin1Char('@'))
                ++j;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(Tok::Var, start, j - start, written(start, j - start));
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            const int start = i;
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(Tok::Word, start, j - start, written(start, j - start));
            i = j;
            continue;
        }
        switch (c.unicode()) {
        case '(': push(Tok::LPar, i, 1, QStringLiteral("(")); ++i; continue;
        case ')': push(Tok::RPar, i, 1, QStringLiteral(")")); ++i; continue;
        case ',': push(Tok::Comma, i, 1, QStringLiteral(",")); ++i; continue;
        case '.': push(Tok::Dot, i, 1, QStringLiteral(".")); ++i; continue;
        case ';': push(Tok::Semi, i, 1, QStringLiteral(";")); ++i; continue;
        default: break;
        }
        // Operators, longest first.
        static const char *const two[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||"};
        bool done = false;
        if (i + 1 < n) {
            for (const char *op : two) {
                if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                    push(Tok::Op, i, 2, texts ? QString::fromLatin1(op) : QString());
                    i += 2;
                    done = true;
                    break;
                }
            }
        }
        if (done)
            continue;
        if (QStringLiteral("=<>+-*/%&|^~").contains(c)) {
            push(Tok::Op, i, 1, texts ? QString(c) : QString());
            ++i;
            continue;
        }
        error = {102, QStringLiteral("Incorrect syntax near '%1'.").arg(c)};
        return out;
    }
    return out;
}

bool IsSetOption(Tok type, QStringView text)
{
    static const char *const opts[] = {"NOCOUNT", "TRANSACTION", "DATEFORMAT", "LANGUAGE", "XACT_ABORT",
                                       "IDENTITY_INSERT", "QUOTED_IDENTIFIER", "CONCAT_NULL_YIELDS_NULL",
                                       "ARITHABORT", "LOCK_TIMEOUT", "DEADLOCK_PRIORITY", "ROWCOUNT",
                                       "DATEFIRST", "NUMERIC_ROUNDABORT", "IMPLICIT_TRANSACTIONS"};
    if (type != Tok::Word)
        return false;
    if (text.startsWith(QLatin1String("ANSI_"), Qt::CaseInsensitive))
        return true;
    for (const char *o : opts)
        if (IsWord(text, o))
            return true;
    return false;
}

std::vector<Piece> Split(const std::vector<Token> &t)
{
    std::vector<Piece> out;
    const int n = int(t.size());
    int start = 0;
    int depth = 0;
    // What the current statement is, for the words that may continue it.
    QString head;          // first word of the statement (upper case); for IF, of the controlled one
    bool awaitingIf = false;  // after IF: the next statement word belongs to it
    bool insertOpen = false;  // INSERT before its VALUES/SELECT: a SELECT continues it

    auto close = [&](int end) {
        if (end > start)
            out.push_back({start, end});
    };
    auto begin = [&](int i) {
        start = i;
        head = t[size_t(i)].type == Tok::Word ? t[size_t(i)].text.toUpper() : QString();
        awaitingIf = head == QLatin1String("IF");
        insertOpen = head == QLatin1String("INSERT");
    };
    if (n > 0)
        begin(0);

    for (int i = 0; i < n; ++i) {
        const Token &k = t[size_t(i)];
        if (k.type == Tok::LPar) {
            // INSERT INTO t [(cols)] (SELECT ...): the parenthesised SELECT is its source
            if (depth == 0 && insertOpen && i + 1 < n && t[size_t(i + 1)].is("SELECT"))
                insertOpen = false;
            ++depth;
            continue;
        }
        if (k.type == Tok::RPar) {
            if (depth > 0)
                --depth;
            continue;
        }
        if (k.type == Tok::Semi && depth == 0) {
            close(i);
            if (i + 1 < n)
                begin(i + 1);
            else
                start = n;
            continue;
        }
        if (k.type != Tok::Word || depth > 0)
            continue;
        if (k.is("GO") && (i == 0 || k.lineBefore) && (i + 1 == n || t[size_t(i + 1)].lineBefore)) {
            close(i);
            out.push_back({i, i + 1});
            if (i + 1 < n)
                begin(i + 1);
            else
                start = n;
            continue;
        }
        if (i == start)
            continue;
        const Token *prev = &t[size_t(i - 1)];
        const Token *next = i + 1 < n ? &t[size_t(i + 1)] : nullptr;
        bool starts = false;
        const QString w = k.text.toUpper();
        if (w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")) {
            // ON DELETE / ON UPDATE of a constraint belong to the DDL statement
            starts = !(prev->is("ON") && (head == QLatin1String("ALTER") || head == QLatin1String("CREATE")));
        } else if (w == QLatin1String("IF")) {
            starts = true;
        } else if (w == QLatin1String("SELECT")) {
            if (insertOpen)
                insertOpen = false;  // INSERT INTO t [(cols)] SELECT ...
            else if ((head == QLatin1String("CREATE") || head == QLatin1String("ALTER")) && prev->is("AS"))
                starts = false;      // CREATE (or ALTER) VIEW v AS SELECT ...: the view's body
            else
                starts = !prev->is("UNION") && !prev->is("ALL") && !prev->is("EXCEPT") && !prev->is("INTERSECT");
        } else if (w == QLatin1String("ALTER")) {
            starts = !(prev->is("OR") && head == QLatin1String("CREATE") && i - 2 == start);  // CREATE OR ALTER
        } else if (w == QLatin1String("BEGIN") || w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK")
                   || w == QLatin1String("CREATE") || w == QLatin1String("TRUNCATE")
                   || w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE") || w == QLatin1String("DECLARE")
                   || w == QLatin1String("PRINT")) {
            starts = true;
        } else if (w == QLatin1String("DROP")) {
            starts = head != QLatin1String("ALTER");
        } else if (w == QLatin1String("SET")) {
            starts = next && IsSetOption(next->type, next->text);
        } else if (w == QLatin1String("VALUES")) {
            insertOpen = false;
        }
        if (!starts)
            continue;
        if (awaitingIf) {
            // The statement that IF controls belongs to the IF.
            awaitingIf = w == QLatin1String("IF");
            head = w;
            insertOpen = w == QLatin1String("INSERT");
            continue;
        }
        close(i);
        begin(i);
    }
    if (start < n)
        close(n);
    return out;
}

} // namespace tsql
