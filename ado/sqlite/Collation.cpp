// The suite's collations and LIKE.
#include "ado/sqlite/Collation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ado::sqlite {

// Two levels, as the server's collations: letters without their accents
// first (so "ábaco" sorts before "abeja"), then the accents break ties
// (so "Panol" and "Pañol" still differ). AI stops after the first level.
int CompareText(const unsigned char *a, int na, const unsigned char *b, int nb, bool ai)
{
    na = TrimmedLength(a, na);
    nb = TrimmedLength(b, nb);
    // The bytes both texts start with weigh the same at both levels: the
    // comparison starts where they part (codes share long prefixes, and an
    // index seek compares many), at the start of that character.
    const int m = std::min(na, nb);
    int k = 0;
    for (uint64_t wa = 0, wb = 0; k + 8 <= m; k += 8) {
        std::memcpy(&wa, a + k, 8);
        std::memcpy(&wb, b + k, 8);
        if (wa != wb)
            break;
    }
    while (k < m && a[k] == b[k])
        ++k;
    while (k > 0 && ((k < na && (a[k] & 0xC0) == 0x80) || (k < nb && (b[k] & 0xC0) == 0x80)))
        --k;
    a += k;
    b += k;
    na -= k;
    nb -= k;
    const unsigned char *pa = a, *ea = a + na, *pb = b, *eb = b + nb;
    bool accents = false;
    while (pa < ea && pb < eb) {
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
        accents = true;
        const char32_t xa = NextCodePoint(pa, ea), xb = NextCodePoint(pb, eb);
        const uint32_t wa = ai ? Weight(xa, true) : PrimaryWeight(xa);
        const uint32_t wb = ai ? Weight(xb, true) : PrimaryWeight(xb);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    if (ai || !accents)
        return 0;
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

int CollateSuite(void *, int na, const void *a, int nb, const void *b)
{
    return CompareText(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb, false);
}

int CollateAi(void *, int na, const void *a, int nb, const void *b)
{
    return CompareText(static_cast<const unsigned char *>(a), na, static_cast<const unsigned char *>(b), nb, true);
}

namespace {

// ------------------------------------------------------------ LIKE

struct LikeToken {
    enum Kind { Char, Any, Many, Class } kind = Char;
    uint32_t w = 0;
    bool negate = false;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};
using LikePattern = std::vector<LikeToken>;

LikePattern CompileLike(const unsigned char *p, int n, char32_t escape, bool ai)
{
    LikePattern out;
    const unsigned char *e = p + n;
    while (p < e) {
        char32_t c = NextCodePoint(p, e);
        LikeToken t;
        if (escape && c == escape && p < e) {
            t.w = Weight(NextCodePoint(p, e), ai);
        } else if (c == '%') {
            t.kind = LikeToken::Many;
            if (!out.empty() && out.back().kind == LikeToken::Many)
                continue;
        } else if (c == '_') {
            t.kind = LikeToken::Any;
        } else if (c == '[') {
            // find the closing bracket; without one "[" is an ordinary character
            const unsigned char *q = p;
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
                t.w = Weight(c, ai);
            } else {
                p = q;
                t.kind = LikeToken::Class;
                size_t i = 0;
                if (!body.empty() && body[0] == '^') {
                    t.negate = true;
                    i = 1;
                }
                for (; i < body.size(); ++i) {
                    if (i + 2 < body.size() && body[i + 1] == '-') {
                        t.ranges.push_back({Weight(body[i], ai), Weight(body[i + 2], ai)});
                        i += 2;
                    } else {
                        const uint32_t w = Weight(body[i], ai);
                        t.ranges.push_back({w, w});
                    }
                }
            }
        } else {
            t.w = Weight(c, ai);
        }
        out.push_back(std::move(t));
    }
    return out;
}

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

// The value's characters from `blanks` on are trailing blanks: the pattern
// may match them (with "_" or its own blanks) or end before them.
bool LikeMatch(const LikePattern &pat, const std::vector<uint32_t> &val, size_t blanks)
{
    size_t pi = 0, vi = 0;
    size_t starP = SIZE_MAX, starV = 0;
    while (vi < val.size()) {
        if (pi == pat.size() && vi >= blanks)
            return true;
        if (pi < pat.size() && pat[pi].kind == LikeToken::Many) {
            starP = pi++;
            starV = vi;
        } else if (pi < pat.size() && TokenMatches(pat[pi], val[vi])) {
            ++pi;
            ++vi;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    while (pi < pat.size() && pat[pi].kind == LikeToken::Many)
        ++pi;
    return pi == pat.size();
}

void FreePattern(void *p) { delete static_cast<LikePattern *>(p); }

// The value LIKE matches, whole (every character of the pattern counts, so
// "_" and a blank meet the value's trailing blanks, as in a char's padding);
// returns where its trailing blanks start, past which a pattern may end as
// the server's non-Unicode LIKE lets it. A Unicode match keeps them all.
size_t LikeValue(sqlite3_value *v, bool ai, bool keepBlanks, std::vector<uint32_t> &val)
{
    const unsigned char *vs = sqlite3_value_text(v);
    const int vn = sqlite3_value_bytes(v);
    val.clear();
    val.reserve(size_t(vn));
    for (const unsigned char *p = vs, *e = vs + vn; p < e;)
        val.push_back(Weight(NextCodePoint(p, e), ai));
    return keepBlanks ? val.size() : val.size() - size_t(vn - TrimmedLength(vs, vn));
}

} // namespace

// like(pattern, value[, escape]); with a user data the letters compare
// without their accents (an explicit COLLATE Latin1_General_CI_AI).
void LikeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int flags = sqlite3_user_data(ctx) ? *static_cast<const int *>(sqlite3_user_data(ctx)) : 0;
    const bool ai = (flags & 1) != 0;
    const bool keepBlanks = (flags & kLikeBlanksKept) != 0;
    char32_t escape = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const unsigned char *es = sqlite3_value_text(argv[2]);
        const int en = sqlite3_value_bytes(argv[2]);
        if (en > 0)
            escape = NextCodePoint(es, es + en);
    }
    auto *pat = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pat) {
        const unsigned char *ps = sqlite3_value_text(argv[0]);
        const int pn = sqlite3_value_bytes(argv[0]);
        pat = new LikePattern(CompileLike(ps, pn, escape, ai));
        sqlite3_set_auxdata(ctx, 0, pat, FreePattern);
        pat = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pat) {  // auxdata not kept: compile again each row
            LikePattern local = CompileLike(ps, pn, escape, ai);
            std::vector<uint32_t> val;
            sqlite3_result_int(ctx, LikeMatch(local, val, LikeValue(argv[1], ai, keepBlanks, val)) ? 1 : 0);
            return;
        }
    }
    thread_local std::vector<uint32_t> val;
    sqlite3_result_int(ctx, LikeMatch(*pat, val, LikeValue(argv[1], ai, keepBlanks, val)) ? 1 : 0);
}

} // namespace ado::sqlite
