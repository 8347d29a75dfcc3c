// The SQL functions the translated dialect calls, and their registration.
#include "ado/AdoSqlite.h"
#include "ado/sqlite/Collation.h"
#include "ado/sqlite/Dates.h"
#include "ado/tsql/Tsql.h"

#include <QDateTime>

namespace ado::sqlite {

namespace {

QString ValueText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void GetDateFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    ResultText(ctx, CanonicalDate(QDateTime::currentDateTime()));
}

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

// charindex(needle, hay[, start]); with a user data the letters compare
// without their accents (an explicit COLLATE Latin1_General_CI_AI).
void CharIndexFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool ai = sqlite3_user_data(ctx) != nullptr;
    auto weights = [ai](sqlite3_value *v) {
        std::vector<uint32_t> w;
        const unsigned char *s = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        for (const unsigned char *p = s, *e = s + n; p < e;)
            w.push_back(Weight(NextCodePoint(p, e), ai));
        return w;
    };
    const std::vector<uint32_t> needle = weights(argv[0]);
    const std::vector<uint32_t> hay = weights(argv[1]);
    long start = 1;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        start = std::max<long>(1, long(sqlite3_value_int64(argv[2])));
    if (needle.empty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    for (size_t i = size_t(start - 1); i + needle.size() <= hay.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), hay.begin() + long(i))) {
            sqlite3_result_int64(ctx, sqlite3_int64(i + 1));
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// replace(text, pattern, replacement) under an explicit
// COLLATE Latin1_General_CI_AI: the pattern is found without regard to case
// or accents, left to right, each found text replaced whole.
void ReplaceAiFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    const unsigned char *ps = sqlite3_value_text(argv[1]);
    const int pn = sqlite3_value_bytes(argv[1]);
    std::vector<uint32_t> pattern;
    for (const unsigned char *p = ps, *e = ps + pn; p < e;)
        pattern.push_back(Weight(NextCodePoint(p, e), true));
    if (pattern.empty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::vector<uint32_t> w;    // the text's weights
    std::vector<int> at;        // each character's first byte, and the end
    for (const unsigned char *p = s, *e = s + n; p < e;) {
        at.push_back(int(p - s));
        w.push_back(Weight(NextCodePoint(p, e), true));
    }
    at.push_back(n);
    const QByteArray with(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
    QByteArray out;
    out.reserve(n);
    size_t i = 0, copied = 0;
    while (i + pattern.size() <= w.size()) {
        if (std::equal(pattern.begin(), pattern.end(), w.begin() + long(i))) {
            out.append(reinterpret_cast<const char *>(s) + at[copied], at[i] - at[copied]);
            out.append(with);
            i += pattern.size();
            copied = i;
        } else {
            ++i;
        }
    }
    out.append(reinterpret_cast<const char *>(s) + at[copied], at[w.size()] - at[copied]);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// panol_datalength(x, bytes): DATALENGTH of a value whose type the server
// stores in `bytes` (> 0), or of a text: a byte a character of a varchar's
// code page (0), two bytes a UTF-16 unit of an nvarchar (-1). Trailing
// blanks count; NULL stays NULL.
void DataLengthFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int bytes = sqlite3_value_int(argv[1]);
    if (bytes > 0) {
        sqlite3_result_int(ctx, bytes);
        return;
    }
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_int64 units = 0;
    for (const unsigned char *p = s, *e = s + n; p < e;) {
        const char32_t c = NextCodePoint(p, e);
        units += bytes < 0 && c >= 0x10000 ? 2 : 1;  // beyond the BMP, a surrogate pair
    }
    sqlite3_result_int64(ctx, bytes < 0 ? units * 2 : units);
}

// Reads a date argument (canonical text, another written form, or a number
// yyyymmdd left by NUMERIC affinity). False when it is no date.
bool DateArg(sqlite3_value *v, QDateTime &dt)
{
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

const char *kConvertDate = "241|Conversion failed when converting date and/or time from character string.";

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
    if (type == SQLITE_TEXT && IsStoredDateTime(sqlite3_value_text(v), sqlite3_value_bytes(v))) {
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

void IsoDateFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    sqlite3_result_int(ctx, type == SQLITE_NULL
                                || (type == SQLITE_TEXT && IsStoredDateTime(sqlite3_value_text(v), sqlite3_value_bytes(v))));
}

} // namespace

void RegisterExtensions(sqlite3 *db)
{
    // The engine's Bloom filters (a join's or an IN's look-ups through an
    // automatic index) take two texts of different lengths for different,
    // which the suite's collations make wrong: 'OT  ' is 'OT', and a join or
    // a clean-up through a UNION's texts would miss its rows. Switching an
    // optimization off changes no answer, only how it is found.
    constexpr int kBloomFilter = 0x00080000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter);
    sqlite3_create_collation(db, "SUITE", SQLITE_UTF8, nullptr, CollateSuite);
    sqlite3_create_collation(db, "Latin1_General_CI_AI", SQLITE_UTF8, nullptr, CollateAi);
    sqlite3_create_collation(db, "Latin1_General_CI_AS", SQLITE_UTF8, nullptr, CollateSuite);
    sqlite3_create_collation(db, "Modern_Spanish_CI_AS", SQLITE_UTF8, nullptr, CollateSuite);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, GetDateFunc, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, det, nullptr, LenFunc, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 2, det, nullptr, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 3, det, nullptr, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "fn_solo_fecha", 1, det, nullptr, SoloFechaFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_fecha", 1, det, nullptr, FechaFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_isodate", 1, det, nullptr, IsoDateFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, det, nullptr, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, det, nullptr, LikeFunc, nullptr, nullptr);
    // the same under an explicit COLLATE Latin1_General_CI_AI
    static int accentsIgnored = 1;
    sqlite3_create_function(db, "panol_like_ai", 2, det, &accentsIgnored, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_like_ai", 3, det, &accentsIgnored, LikeFunc, nullptr, nullptr);
    // a Unicode match (an nvarchar side): the text's trailing blanks count
    static int blanksKept = kLikeBlanksKept, blanksKeptAccentsIgnored = kLikeBlanksKept | 1;
    sqlite3_create_function(db, "panol_like_n", 2, det, &blanksKept, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_like_n", 3, det, &blanksKept, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_like_ai_n", 2, det, &blanksKeptAccentsIgnored, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_like_ai_n", 3, det, &blanksKeptAccentsIgnored, LikeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_charindex_ai", 2, det, &accentsIgnored, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_charindex_ai", 3, det, &accentsIgnored, CharIndexFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_replace_ai", 3, det, nullptr, ReplaceAiFunc, nullptr, nullptr);
    sqlite3_create_function(db, "panol_datalength", 2, det, nullptr, DataLengthFunc, nullptr, nullptr);
    tsql::RegisterFunctions(db);
}

} // namespace ado::sqlite
