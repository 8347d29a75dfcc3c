// Statements that differ only in their literals share one translation and
// one compiled statement, the literals bound as parameters.
#include "ado/sqlite/Engine.h"

#include <QVarLengthArray>

#include <optional>
#include <string_view>
#include <unordered_set>

namespace ado::sqlite {

namespace {

// Where the statement after `at` starts, when blanks and then a word that
// starts a statement wherever it stands follow (the batch's end when only
// blanks are left); -1 for anything else, which the full split reads.
qsizetype NextStatement(const QString &sql, qsizetype at)
{
    const qsizetype n = sql.size();
    while (at < n && (sql[at] == QLatin1Char(' ') || sql[at] == QLatin1Char('\t') || sql[at] == QLatin1Char('\r')
                      || sql[at] == QLatin1Char('\n')))
        ++at;
    if (at == n)
        return n;
    qsizetype end = at;
    while (end < n && ((sql[end] >= QLatin1Char('A') && sql[end] <= QLatin1Char('Z'))
                       || (sql[end] >= QLatin1Char('a') && sql[end] <= QLatin1Char('z'))))
        ++end;
    if (end < n && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_') || sql[end] == QLatin1Char('#')
                    || sql[end] == QLatin1Char('$') || sql[end] == QLatin1Char('@')))
        return -1;
    const QStringView word = QStringView(sql).mid(at, end - at);
    for (const char *w : {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK"})
        if (tsql::IsWord(word, w))
            return at;
    return -1;
}

// An IF takes the statement after it as its own: never read as one in a row.
bool StartsWithIf(const QString &statement)
{
    return statement.size() >= 2 && tsql::IsWord(QStringView(statement).left(2), "IF")
           && (statement.size() == 2 || !(statement[2].isLetterOrNumber() || statement[2] == QLatin1Char('_')));
}

} // namespace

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
    size_t literalsBefore = 0;  // the whole batch's free literals before the statement
    // The last statements with free literals, one of each shape: the next
    // ones of their kinds (a save's rows, a few statements to a line, in
    // turn) are read against them, not split into tokens again.
    struct Known {
        QString text;
        tsql::Shape shape;
    };
    std::vector<Known> known;
    constexpr size_t kKnown = 8;
    size_t lastKnown = 0;  // the one the last statement was read against, or taken as
    size_t nextKnown = 0;  // the one a new shape takes once all are in use
    bool rowBroken = true;  // the statement before had no free literal, or was an IF
    enum class Step { Next, Whole, Failed };
    auto place = [&](const QString &text, qsizetype pos, qsizetype len, const tsql::Shape &shape) {
        if (composable) {
            // The statement's literals are the whole batch's, at the same places.
            for (size_t k = 0; composable && k < shape.free.size(); ++k)
                composable = literalsBefore + k < whole.free.size()
                             && whole.free[literalsBefore + k].pos == pos + shape.free[k].pos;
        }
        if (!shape.key.isEmpty()) {
            if (auto sh = shared(text, shape, sql.size() <= kCachedBatchChars)) {
                batch.addShared(sh, pos, len);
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
                    for (Shared::Typed t : sh->types) {
                        t.literal += literalsBefore;
                        composite->types.push_back(t);
                    }
                }
                literalsBefore += shape.free.size();
                return Step::Next;
            }
            composable = false;  // its own translation holds its values
        }
        std::shared_ptr<const tsql::Batch> own;
        if (auto bit = batches_.find(text); bit != batches_.end()) {
            own = bit->second;
        } else {
            own = std::make_shared<const tsql::Batch>(tsql::Translate(text, *catalog_, settings_));
            if (text.size() <= kCachedBatchChars / 4) {
                if (batches_.size() > 512)
                    batches_.clear();
                batches_.emplace(text, own);
            }
        }
        if (own->error) {
            error = own->error;
            return Step::Failed;
        }
        for (const tsql::Statement &st : own->statements) {
            batch.add(st);
            if (composable) {
                compositeBatch->statements.push_back(st);
                composite->binds.emplace_back();
            }
        }
        return Step::Next;
    };
    // `at`: the known statement the text was read against.
    auto piece = [&](qsizetype pos, qsizetype len, std::optional<tsql::Shape> shaped, std::optional<size_t> at) {
        const QString text = sql.mid(pos, len);
        tsql::Shape shape = shaped ? std::move(*shaped) : shapeOf(text);
        if (shape.stopped)
            return Step::Whole;
        const Step step = place(text, pos, len, shape);
        rowBroken = shape.key.isEmpty() || StartsWithIf(text);
        if (rowBroken)
            return step;
        if (!at) {
            for (size_t k = 0; k < known.size() && !at; ++k)
                if (known[k].shape.key.size() == shape.key.size() && known[k].shape.key == shape.key)
                    at = k;
        }
        if (!at) {
            if (known.size() < kKnown) {
                known.emplace_back();
                at = known.size() - 1;
            } else {
                at = nextKnown;
                nextKnown = (nextKnown + 1) % kKnown;
            }
        }
        known[*at] = {text, std::move(shape)};
        lastKnown = *at;
        return step;
    };
    std::vector<tsql::Span> spans;
    for (qsizetype from = 0; from < sql.size();) {
        if (!rowBroken && !known.empty()) {
            // The kind after the last one first (a line's statements in
            // turn), then the same kind again (rows of one table).
            const size_t n = known.size();
            bool read = false;
            for (size_t k = 0; k < n && !read; ++k) {
                const size_t at = (lastKnown + (k == 0 ? 1 : k == 1 ? 0 : k)) % n;
                tsql::Shape shape;
                qsizetype end = 0;
                const qsizetype next = tsql::ReshapeAt(sql, from, known[at].text, known[at].shape, shape, &end)
                                           ? NextStatement(sql, end)
                                           : -1;
                if (next < 0)
                    continue;
                const Step step = piece(from, end - from, std::move(shape), at);
                if (step != Step::Next)
                    return step == Step::Failed;
                from = next;
                read = true;
            }
            if (read)
                continue;
        }
        // A short part: the rows are taken up again soon after whatever
        // broke them, and a save's rows repeat from its first statements on.
        spans.clear();
        qsizetype next = sql.size();
        if (!tsql::SplitPart(sql, from, spans, &next, 8 * 1024))
            return false;
        for (const tsql::Span &span : spans) {
            const Step step = piece(span.pos, span.len, std::nullopt, std::nullopt);
            if (step != Step::Next)
                return step == Step::Failed;
        }
        from = next;
    }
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
        if (!seenOnce_.contains(h)) {
            if (seenOnce_.size() > 8192)
                seenOnce_.clear();
            seenOnce_.insert(h);
            return nullptr;
        }
    }
    if (shapes_.size() > 1024)
        shapes_.clear();
    Variants &v = shapes_[shape.key];
    if (v.refused || v.list.size() >= 8)
        return nullptr;
    // A form refused for its numbers' precisions and scales may be proven
    // for others (a form that writes them is proven for each); a few are tried.
    size_t types = 0;
    bool numbers = false;
    for (const tsql::FreeLiteral &f : shape.free)
        if (f.number) {
            const tsql::NumberType t = tsql::TypeOfNumber(f.value);
            types = qHashMulti(types, t.prec, t.scale);
            numbers = true;
        }
    if (v.refusedTypes.contains(types))
        return nullptr;
    auto proven = proveShape(sql, shape);
    if (proven)
        v.list.push_back(proven);
    else if (!numbers || v.refusedTypes.size() >= 3)
        v.refused = true;
    else
        v.refusedTypes.insert(types);
    return proven;
}

namespace {

// k's digits, at least `width` of them (zeros before).
void AppendPadded(QString &out, size_t k, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + k % 10);
        k /= 10;
    } while (k);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n)
        out += QLatin1Char(digits[--n]);
}

// The widest precision a number's probes take (ProbeValue), by its kind.
int WidestProbe(const tsql::FreeLiteral &f)
{
    return f.real ? 13 : f.wide ? 12 : 10;
}

// A number probe of exactly `type`'s precision and scale (for a form that
// writes them), told apart by k and the round: nullopt when the precision
// is too small to hold them.
std::optional<QString> ExactProbe(const tsql::NumberType &type, size_t k, int round)
{
    const int width = type.prec - 3;  // a first digit, the round's, k's, a last 3 (no trailing zero)
    if (width < 1 || type.prec - type.scale < 1)
        return std::nullopt;
    size_t room = 1;
    for (int i = 0; i < width && room <= k; ++i)
        room *= 10;
    if (k >= room)
        return std::nullopt;
    QString digits;
    digits += QLatin1Char(type.cls == 'I' ? '1' : '7');
    digits += QLatin1Char(round ? '1' : '0');
    AppendPadded(digits, k, width);
    digits += QLatin1Char('3');
    if (type.scale > 0)
        digits.insert(type.prec - type.scale, QLatin1Char('.'));
    if (!(tsql::TypeOfNumber(digits) == type))
        return std::nullopt;
    return digits;
}

// The probe written for free literal k in probe round `round` (0 or 1): a
// string that no translation rule reads as anything but text, a string of
// digits for a string of digits, or a number of the literal's own kind, of
// another precision and scale in each round (an int and a wide whole number
// keep their range), so a form that writes them is told apart.
QString ProbeValue(const tsql::FreeLiteral &f, size_t k, int round)
{
    QString v;
    v.reserve(24);
    if (f.digits) {  // digits that no rule reads as a date
        v += QLatin1Char('9');
        v += QLatin1Char(round ? '1' : '0');
        AppendPadded(v, k, 6);
        v += QLatin1String("17");
        return v;
    }
    if (!f.number) {
        v += QChar(0xE000);
        v += QLatin1Char(round ? 'B' : 'A');
        AppendPadded(v, k, 1);
        v += QChar(0xE001);
        return v;
    }
    if (f.real || f.wide) {
        v += QLatin1String("7351");
        v += QLatin1Char(round ? '1' : '0');
        AppendPadded(v, k, 5);
        if (f.real)
            v += QLatin1String(round ? ".125" : ".25");
        else if (round)
            v += QLatin1String("00");
        return v;
    }
    v += QLatin1String(round ? "7351" : "17350");  // 9 and 10 digits, ints both
    AppendPadded(v, k, 5);
    return v;
}

QString SqlQuote(const QString &v)
{
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

bool IdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$');
}

// The number and digit probes of a round, looked for anywhere in a
// translated text. Each is digits with an optional point, so only runs of
// those are looked into, at the probes' few lengths: a text of a thousand
// literals is read once, not once per probe.
class NumberProbes {
public:
    void add(const QString &probe)
    {
        texts_.push_back(probe);
        if (std::find(lengths_.begin(), lengths_.end(), probe.size()) == lengths_.end())
            lengths_.push_back(probe.size());
    }
    void seal()
    {
        views_.reserve(texts_.size());
        for (const QString &t : texts_)
            views_.insert(View(t));
    }
    bool heldIn(QStringView text) const
    {
        auto digitOrPoint = [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); };
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            if (!digitOrPoint(text[i])) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < n && digitOrPoint(text[end]))
                ++end;
            for (const qsizetype len : lengths_)
                for (qsizetype at = i; at + len <= end; ++at)
                    if (views_.count(View(text.mid(at, len))))
                        return true;
            i = end;
        }
        return false;
    }

private:
    static std::u16string_view View(QStringView v) { return {reinterpret_cast<const char16_t *>(v.utf16()), size_t(v.size())}; }
    std::vector<QString> texts_;
    std::vector<qsizetype> lengths_;
    std::unordered_set<std::u16string_view> views_;
};

} // namespace

std::shared_ptr<const SqliteEngine::Shared> SqliteEngine::proveShape(const QString &sql, const tsql::Shape &shape)
{
    // A literal the translation reads into something else (a number stored
    // into a flag column becomes 0 or 1) keeps its value in the text: the
    // translation is then shared by the statements with that same value.
    // A form proven over numbers of two precisions and scales serves any of
    // them; one that writes them (a decimal's scale, a division's) is proven
    // again with probes of the statement's own, and serves those alone.
    std::vector<std::optional<tsql::NumberType>> exact(shape.free.size());
    for (int typed = 0; typed < 2; ++typed) {
        if (typed) {
            bool any = false;
            for (size_t k = 0; k < shape.free.size(); ++k)
                if (shape.free[k].number) {
                    const tsql::NumberType t = tsql::TypeOfNumber(shape.free[k].value);
                    if (ExactProbe(t, k, 0) && ExactProbe(t, k, 1))
                        exact[k] = t, any = true;
                }
            if (!any)
                return nullptr;
        }
        std::vector<bool> pinned(shape.free.size(), false);
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<bool> unused;
            if (auto proven = proveWith(sql, shape, pinned, exact, unused))
                return proven;
            bool more = false;
            for (size_t k = 0; k < unused.size(); ++k)
                if (unused[k] && !pinned[k])
                    pinned[k] = more = true;
            if (!more)
                break;
        }
    }
    return nullptr;
}

std::shared_ptr<const SqliteEngine::Shared> SqliteEngine::proveWith(const QString &sql, const tsql::Shape &shape,
                                                                     const std::vector<bool> &pinned,
                                                                     const std::vector<std::optional<tsql::NumberType>> &exact,
                                                                     std::vector<bool> &unused)
{
    const tsql::Batch own = tsql::Translate(sql, *catalog_, settings_);
    if (own.error)
        return nullptr;
    std::vector<QHash<QString, size_t>> probes(2);
    NumberProbes numberProbes[2];
    tsql::Batch rounds[2];
    std::vector<QString> values(shape.free.size());
    for (int round = 0; round < 2; ++round) {
        probes[size_t(round)].reserve(qsizetype(shape.free.size()));
        for (size_t k = 0; k < shape.free.size(); ++k)
            if (!pinned[k]) {
                values[k] = exact[k] ? *ExactProbe(*exact[k], k, round) : ProbeValue(shape.free[k], k, round);
                probes[size_t(round)].insert(values[k], k);
                if (shape.free[k].number || shape.free[k].digits)
                    numberProbes[round].add(values[k]);  // a text's probe carries the marks, looked for below
            }
        numberProbes[round].seal();
        const QString probed = tsql::WithLiterals(sql, shape, [&](size_t k) {
            const tsql::FreeLiteral &f = shape.free[k];
            if (pinned[k])
                return sql.mid(f.pos, f.len);
            const QString &v = values[k];
            return f.number ? v : (f.national ? QStringLiteral("N") : QString()) + SqlQuote(v);
        });
        rounds[round] = tsql::Translate(probed, *catalog_, settings_);
        if (rounds[round].error || rounds[round].statements.size() != own.statements.size())
            return nullptr;
    }
    // A type that took a literal's precision or scale through a rule where
    // they may not show (AVG's 6 decimals, the cap at 38 digits) is proven
    // only for probes of each literal's own precision and scale.
    if (own.literalTypeHidden || rounds[0].literalTypeHidden || rounds[1].literalTypeHidden)
        for (size_t k = 0; k < shape.free.size(); ++k)
            if (shape.free[k].number && !pinned[k] && !exact[k])
                return nullptr;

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
            auto param = [&](size_t k, Bind::Form form) {
                // Bare marks, numbered in order by the engine: a numbered
                // mark costs the compiler a search of every earlier one.
                binds[round].push_back({k, form});
                out += QLatin1Char('?');
            };
            const int n = int(in.size());
            for (int i = 0; i < n;) {
                const QChar c = in[i];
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
                    if (hit != known.constEnd())
                        param(hit.value(), shape.free[hit.value()].number ? Bind::NumberText : Bind::Text);
                    else
                        out += QStringView(in).mid(i, j - i + 1);
                    i = j + 1;
                    continue;
                }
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
            if (numberProbes[round].heldIn(out))
                return nullptr;
            if (out.contains(QChar(0xE000)) || out.contains(QChar(0xE001)))
                return nullptr;
        }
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
        int marks = 0;  // the parameters as the engine numbers them: ?N is N, a bare ? the next one
        for (int i = 0; i < t.size();) {
            if (t[i] == QLatin1Char('?')) {
                int j = i + 1;
                while (j < t.size() && t[j].isDigit())
                    ++j;
                const int number = j > i + 1 ? t.mid(i + 1, j - i - 1).toInt() : marks + 1;
                if (number < 1 || size_t(number) > binds0.size())
                    return nullptr;
                marks = std::max(marks, number);
                const Bind &b = binds0[size_t(number - 1)];
                const tsql::FreeLiteral &f = shape.free[b.literal];
                rendered += b.form == Bind::Number ? f.value : SqlQuote(f.value);
                i = j;
                continue;
            }
            if (t[i] == QLatin1Char('"') || t[i] == QLatin1Char('`') || t[i] == QLatin1Char('[')) {
                // A name, copied whole: a question mark in it is no parameter.
                const QChar cierra = t[i] == QLatin1Char('[') ? QLatin1Char(']') : t[i];
                int j = i + 1;
                while (j < t.size() && !(t[j] == cierra && !(cierra != QLatin1Char(']') && j + 1 < t.size() && t[j + 1] == cierra)))
                    j += t[j] == cierra ? 2 : 1;
                rendered += t.mid(i, j - i + 1);
                i = j + 1;
                continue;
            }
            if (t[i] == QLatin1Char('\'')) {  // a literal that stayed: copied whole
                int j = i + 1;
                while (j < t.size() && !(t[j] == QLatin1Char('\'') && !(j + 1 < t.size() && t[j + 1] == QLatin1Char('\''))))
                    j += t[j] == QLatin1Char('\'') ? 2 : 1;
                rendered += t.mid(i, j - i + 1);
                i = j + 1;
                continue;
            }
            rendered += t[i++];
        }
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
                    same = na && nb && std::strcmp(na, nb) == 0 && ((!da && !db) || (da && db && std::strcmp(da, db) == 0));
                }
                sqlite3_finalize(a);
            }
            if (!same) {
                sqlite3_finalize(b);
                return nullptr;
            }
            if (stmts_.contains(t))
                sqlite3_finalize(b);
            else
                release(t, b);
        }
        templ->statements[s].sqlite = t;
    }
    for (size_t k = 0; k < pinned.size(); ++k) {
        const tsql::FreeLiteral &f = shape.free[k];
        if (pinned[k])
            shared->fixed.push_back({k, f.value});
        else if (exact[k])
            shared->types.push_back({k, *exact[k], true});
        else if (f.number && (f.real || f.wide))  // up to the widest of the probes and its own
            shared->types.push_back(
                {k, {f.real ? 'R' : 'W', std::max(WidestProbe(f), tsql::TypeOfNumber(f.value).prec), 0}, false});
    }
    shared->batch = templ;
    return shared;
}

namespace {

// A whole number written as plain digits (the most of a save's numbers),
// read without Qt's general conversion; nullopt for anything else.
std::optional<qlonglong> PlainWhole(QStringView v)
{
    if (v.isEmpty() || v.size() > 18)
        return std::nullopt;
    qlonglong n = 0;
    for (const QChar c : v) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

void SqliteEngine::bindShared(sqlite3_stmt *st, const std::vector<Bind> &binds, const tsql::Shape &shape,
                              QVarLengthArray<char, 256> &texts)
{
    // Sized once before any is bound: a bound text must not move.
    qsizetype room = 0;
    for (const Bind &b : binds)
        if (b.form != Bind::Number)
            room += shape.free[b.literal].value.size();
    texts.resize(room);
    qsizetype at = 0;
    for (size_t i = 0; i < binds.size(); ++i) {
        const tsql::FreeLiteral &f = shape.free[binds[i].literal];
        const int n = int(i + 1);
        if (binds[i].form != Bind::Number) {
            // Plain ASCII (codes, most descriptions) goes as it is, without a
            // conversion or a copy of its own.
            char *ascii = texts.data() + at;
            qsizetype k = 0;
            for (; k < f.value.size() && f.value[k].unicode() < 0x80; ++k)
                ascii[k] = char(f.value[k].unicode());
            if (k == f.value.size()) {
                sqlite3_bind_text(st, n, ascii, int(k), SQLITE_STATIC);
                at += k;
                continue;
            }
            const QByteArray v = f.value.toUtf8();
            sqlite3_bind_text(st, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            continue;
        }
        bool ok = false;
        if (!f.real) {
            if (const std::optional<qlonglong> v = PlainWhole(f.value)) {
                sqlite3_bind_int64(st, n, *v);
                continue;
            }
            const qlonglong v = f.value.toLongLong(&ok);
            if (ok) {
                sqlite3_bind_int64(st, n, v);
                continue;
            }
        }
        sqlite3_bind_double(st, n, f.value.toDouble());
    }
}

} // namespace ado::sqlite
