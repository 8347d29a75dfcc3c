// A batch split into statements and translated, whole or a part at a time.
#include "ado/tsql/TsqlGen.h"

#include <QSet>
#include <algorithm>

namespace tsql {

using gen::Gen;

namespace {

// Translates the pieces of `text`, whose offset in its batch is `base`.
void TranslatePieces(const QString &text, qsizetype base, const std::vector<Token> &toks, const std::vector<Piece> &pieces,
                     const Catalog &catalog, Settings &settings, Batch &b)
{
    try {
        Gen gen(catalog, toks, settings);
        for (const Piece &p : pieces) {
            Statement st;
            const int offset = toks[size_t(p.first)].pos;
            const Token &lastTok = toks[size_t(p.last - 1)];
            st.original = text.mid(offset, lastTok.pos + lastTok.len - offset);
            st.offset = int(base + offset);
            auto tree = ParseStatement(toks, p.first, p.last);
            gen.put(*tree, std::move(st), b.statements);
        }
        b.literalTypeHidden = b.literalTypeHidden || gen.hidesLiteral();
    } catch (const Fail &f) {
        b.statements.clear();
        b.error = ParseError{f.native, f.description};
    } catch (const std::exception &e) {
        b.statements.clear();
        b.error = ParseError{102, QString::fromUtf8(e.what())};
    }
}

// The word at `at` of `text` (letters, digits and _) upper case, `at` moved
// past it and past the blanks and comments after it.
QString WordAt(QStringView text, qsizetype &at)
{
    const qsizetype from = at;
    while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == QLatin1Char('_')))
        ++at;
    const QString word = text.mid(from, at - from).toString().toUpper();
    for (;;) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        if (text.mid(at, 2) == QLatin1String("--")) {
            while (at < text.size() && text[at] != QLatin1Char('\n'))
                ++at;
        } else if (text.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? text.size() : end + 2;
        } else {
            return word;
        }
    }
}

// What a statement makes that the server wants alone in its batch
// ("CREATE VIEW", "ALTER PROCEDURE" ...), empty for any other statement.
QString AloneKind(QStringView text, qsizetype at)
{
    QString verb = WordAt(text, at);
    if (verb != QLatin1String("CREATE") && verb != QLatin1String("ALTER"))
        return QString();
    QString object = WordAt(text, at);
    if (verb == QLatin1String("CREATE") && object == QLatin1String("OR")) {
        if (WordAt(text, at) != QLatin1String("ALTER"))
            return QString();
        verb = QStringLiteral("CREATE OR ALTER");
        object = WordAt(text, at);
    }
    if (object == QLatin1String("PROC"))
        object = QStringLiteral("PROCEDURE");
    static const QSet<QString> either = {QStringLiteral("VIEW"), QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                         QStringLiteral("TRIGGER")};
    static const QSet<QString> created = {QStringLiteral("SCHEMA"), QStringLiteral("DEFAULT"), QStringLiteral("RULE")};
    if (either.contains(object) || (verb == QLatin1String("CREATE") && created.contains(object)))
        return verb + QLatin1Char(' ') + object;
    return QString();
}

} // namespace

std::optional<ParseError> AloneInBatch(QStringView batch, const std::vector<qsizetype> &starts, size_t *where)
{
    auto refused = [](const QString &kind) {
        return ParseError{111, QStringLiteral("'%1' must be the first statement in a query batch.").arg(kind)};
    };
    int inBatch = 0;      // statements of the current batch so far
    QString firstView;    // the batch's first statement, when it makes or alters a view
    qsizetype last = -1;
    for (size_t k = 0; k < starts.size(); ++k) {
        const qsizetype at = starts[k];
        if (at == last)
            continue;  // another part of the same statement
        last = at;
        qsizetype end = at;
        if (WordAt(batch, end) == QLatin1String("GO")) {
            inBatch = 0;
            firstView.clear();
            continue;
        }
        const QString kind = AloneKind(batch, at);
        if (inBatch > 0 && (!kind.isEmpty() || !firstView.isEmpty())) {
            if (where)
                *where = k;
            // a view's statement is its one query: nothing may follow it
            return refused(kind.isEmpty() ? firstView : kind);
        }
        if (inBatch == 0 && kind.endsWith(QLatin1String(" VIEW")))
            firstView = kind;
        ++inBatch;
    }
    return std::nullopt;
}

Batch Translate(const QString &batch, const Catalog &catalog, const Settings &settings)
{
    Batch b;
    LexError le;
    const std::vector<Token> toks = Tokenize(batch, le);
    if (le.native) {
        b.error = ParseError{le.native, le.description};
        return b;
    }
    std::vector<Piece> pieces = Split(toks);
    std::vector<qsizetype> starts;
    starts.reserve(pieces.size());
    for (const Piece &p : pieces)
        starts.push_back(toks[size_t(p.first)].pos);
    // Read in order, as the server parses a batch: a statement before the
    // one out of place that the engine refuses (a view's body it cannot
    // take, cut into several pieces) is refused with its own error.
    size_t misplaced = 0;
    const std::optional<ParseError> alone = AloneInBatch(batch, starts, &misplaced);
    if (alone)
        pieces.resize(misplaced);
    Settings within = settings;
    TranslatePieces(batch, 0, toks, pieces, catalog, within, b);
    if (alone && !b.error) {
        b.statements.clear();
        b.error = alone;
    }
    return b;
}

namespace {

// The text of batch[from, end) for a part that starts at `from` and reads
// about `window` characters: it ends at a line break, where statements of
// the program's batches end. Its tokens and statements are filled; the
// last statement of a part that is not the batch's end may go on beyond
// it, so it is left for the next part. False on a lexical error of the
// batch's last part (`le` filled). Without `texts` only the words the
// split reads (those outside parentheses, and the first token within an
// outer one) carry their text.
bool ReadPart(const QString &batch, qsizetype from, qsizetype window, QString &text, std::vector<Token> &toks,
              std::vector<Piece> &pieces, qsizetype *next, LexError &le, bool texts = true)
{
    const qsizetype n = batch.size();
    for (;;) {
        const bool whole = from + window >= n;
        qsizetype end = n;
        if (!whole) {
            end = from + window;
            // Looked for within the part only: a batch without a LF would
            // be searched back to its start for every part.
            const QStringView part = QStringView(batch).mid(from, end - from + 1);
            const qsizetype br = std::max(part.lastIndexOf(QLatin1Char('\r')), part.lastIndexOf(QLatin1Char('\n')));
            if (br > 0)
                end = from + br;
        }
        text = batch.mid(from, end - from);
        le = LexError();
        toks = Tokenize(text, le, texts);
        if (!texts) {
            int depth = 0;
            for (size_t i = 0; i < toks.size(); ++i) {
                Token &k = toks[i];
                if (k.type == Tok::Word && depth == 0)
                    k.text = text.mid(k.pos, k.len);
                if (k.type == Tok::LPar) {
                    if (depth == 0 && i + 1 < toks.size() && toks[i + 1].type == Tok::Word)
                        toks[i + 1].text = text.mid(toks[i + 1].pos, toks[i + 1].len);
                    ++depth;
                } else if (k.type == Tok::RPar && depth > 0) {
                    --depth;
                }
            }
        }
        if (le.native) {
            if (!whole) {  // perhaps a literal or comment the cut opened: read more
                window *= 2;
                continue;
            }
            *next = n;
            return false;
        }
        pieces = Split(toks);
        if (!whole) {
            if (pieces.size() < 2) {
                window *= 2;
                continue;
            }
            *next = from + toks[size_t(pieces.back().first)].pos;
            pieces.pop_back();
        } else {
            *next = n;
        }
        return true;
    }
}

} // namespace

bool SplitPart(const QString &batch, qsizetype from, std::vector<Span> &out, qsizetype *next, qsizetype window)
{
    QString text;
    std::vector<Token> toks;
    std::vector<Piece> pieces;
    LexError le;
    if (!ReadPart(batch, from, window, text, toks, pieces, next, le, false))
        return false;
    for (const Piece &p : pieces) {
        const Token &first = toks[size_t(p.first)];
        const Token &last = toks[size_t(p.last - 1)];
        out.push_back({from + first.pos, qsizetype(last.pos + last.len - first.pos)});
    }
    return true;
}

Batch TranslatePart(const QString &batch, qsizetype from, const Catalog &catalog, qsizetype *next, qsizetype window,
                    Settings *settings)
{
    QString text;
    std::vector<Token> toks;
    std::vector<Piece> pieces;
    LexError le;
    Batch b;
    if (!ReadPart(batch, from, window, text, toks, pieces, next, le)) {
        b.error = ParseError{le.native, le.description};
        return b;
    }
    Settings none;
    TranslatePieces(text, from, toks, pieces, catalog, settings ? *settings : none, b);
    return b;
}

} // namespace tsql
