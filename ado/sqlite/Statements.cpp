#include "ado/sqlite/Statements.h"
#include "ado/AdoSqlite.h"

#include <cstring>

namespace ado::sqlite {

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

Verb VerbOf(const QString &sql)
{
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
        if (u >= 0x80) {  // Qt's capitals decide (a few letters become ASCII ones)
            const QString upper = FirstWord(sql);
            for (const auto &v : kVerbs)
                if (upper == QLatin1String(v.word))
                    return v.verb;
            return Verb::Other;
        }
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

} // namespace ado::sqlite
