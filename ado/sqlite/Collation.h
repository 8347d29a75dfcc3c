#pragma once
// The suite's collations and LIKE: texts compare as on the server.
#include <QChar>
#include <QString>
#include <sqlite3.h>

#include <array>
#include <cstdint>

namespace ado::sqlite {

// Primary weights for the code points up to U+024F: SUITE (case-insensitive,
// accent-sensitive: an accented letter sorts right after its base letter,
// "ñ" after every other n) and AI (accents ignored as well).
struct WeightTables {
    std::array<uint32_t, 0x250> suite{};
    std::array<uint32_t, 0x250> ai{};
    std::array<uint32_t, 0x250> primary{};  // SUITE's first level: accents ignored, but ñ its own letter
    WeightTables()
    {
        for (uint32_t c = 0; c < 0x250; ++c) {
            uint32_t f = QChar::toCaseFolded(char32_t(c));
            if (f < 0x80) {
                suite[c] = ai[c] = primary[c] = f * 4;
                continue;
            }
            const QString dec = QChar(char16_t(f)).decomposition();
            if (!dec.isEmpty() && dec[0].unicode() < 0x80 && dec[0].isLetter()) {
                const uint32_t base = QChar::toCaseFolded(char32_t(dec[0].unicode()));
                ai[c] = base * 4;
                suite[c] = base * 4 + (f == 0xF1 ? 2 : 1);
                primary[c] = f == 0xF1 ? base * 4 + 2 : base * 4;
            } else {
                suite[c] = ai[c] = primary[c] = 0x1000 + f;
            }
        }
    }
};

inline const WeightTables &Weights()
{
    static const WeightTables w;
    return w;
}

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

inline uint32_t Weight(char32_t c, bool ai)
{
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? (c + 32) * 4 : c * 4;
    }
    if (c < 0x250)
        return ai ? Weights().ai[c] : Weights().suite[c];
    return 0x1000 + QChar::toCaseFolded(c);
}

inline uint32_t PrimaryWeight(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? (c + 32) * 4 : c * 4;
    if (c < 0x250)
        return Weights().primary[c];
    return 0x1000 + QChar::toCaseFolded(c);
}

inline int TrimmedLength(const unsigned char *s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Two levels, as the server's collations (AI stops after the first).
int CompareText(const unsigned char *a, int na, const unsigned char *b, int nb, bool ai);
// The collations SUITE and Latin1_General_CI_AI.
int CollateSuite(void *, int na, const void *a, int nb, const void *b);
int CollateAi(void *, int na, const void *a, int nb, const void *b);
// like(pattern, value[, escape]) with the suite's rules.
// LIKE as the server matches; its user data, when given, an int of flags:
// 1 accents ignored, kLikeBlanksKept the text's trailing blanks count.
constexpr int kLikeBlanksKept = 2;
void LikeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv);

} // namespace ado::sqlite
