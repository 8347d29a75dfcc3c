// The growable text buffer: growth by whole chunks, edits inside the text,
// the errors of indexes beyond it and trimming spare room.
#include "items/cStringBuilder.h"
#include "vb/VbError.h"

#include <gtest/gtest.h>

namespace {

// Returns the number of the vb::Error the step throws, or 0 when it throws nothing. Other
// exceptions go through to the test framework.
long NumeroDeError(const std::function<void()> &paso)
{
    try {
        paso();
    } catch (const vb::Error &e) {
        return e.Number;
    }
    return 0;
}

TEST(StringBuilder, GrowsInWholeChunks)
{
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_TRUE(b.toString().isEmpty());
    // Empty text needs no room, so the first chunk is still not allocated.
    b.Append(QString());
    EXPECT_EQ(b.Capacity(), 0);
    b.Append(QStringLiteral("a"));
    EXPECT_EQ(b.Capacity(), 8192);

    cStringBuilder grande;
    grande.Append(QString(10000, QLatin1Char('x')));
    // 10000 characters do not fit in one chunk of 8192, so two are taken: 16384.
    EXPECT_EQ(grande.Capacity(), 16384);
    EXPECT_EQ(grande.toString(), QString(10000, QLatin1Char('x')));

    cStringBuilder chico;
    chico.setChunkSize(10);
    chico.Append(QStringLiteral("abc"));
    EXPECT_EQ(chico.Capacity(), 10);
    // 3 + 9 = 12 characters pass the 10 available, which adds a second chunk.
    chico.Append(QStringLiteral("defghijkl"));
    EXPECT_EQ(chico.Capacity(), 20);
    EXPECT_EQ(chico.toString(), QStringLiteral("abcdefghijkl"));
}

TEST(StringBuilder, ManyPiecesKeepTheirOrder)
{
    cStringBuilder b;
    // Pieces run from 2 characters ("0" plus the accented letter) to 4 ("499" plus it), so with
    // chunks of 3 some pieces are longer than a whole chunk and the store must grow again and
    // again without losing or moving text.
    b.setChunkSize(3);
    QString esperado;
    for (int i = 0; i < 500; ++i) {
        const QString pieza = QString::number(i) + QChar(0x00e9);
        b.Append(pieza);
        esperado += pieza;
    }
    EXPECT_EQ(b.toString(), esperado);
    b.AppendNL(QStringLiteral("ab"));
    EXPECT_TRUE(b.toString().endsWith(QStringLiteral("ab\r\n")));
    // Two letters plus the carriage return and line feed.
    EXPECT_EQ(b.Length(), esperado.size() + 4);
}

TEST(StringBuilder, InsertAndRemoveInsideTheText)
{
    cStringBuilder b;
    b.setTheString(QStringLiteral("abcdef"));
    // Positions here count from 0: two characters go starting at index 1, "b" and "c".
    b.Remove(1, 2);
    EXPECT_EQ(b.toString(), QStringLiteral("adef"));
    EXPECT_EQ(b.Capacity(), 8192);
    b.Insert(1, QStringLiteral("XY"));
    EXPECT_EQ(b.toString(), QStringLiteral("aXYdef"));
    // An index equal to the length is valid and appends; one more is an error, as the cases below
    // check.
    b.Insert(b.Length(), QStringLiteral("!"));
    EXPECT_EQ(b.toString(), QStringLiteral("aXYdef!"));
    b.Insert(0, QStringLiteral(">"));
    EXPECT_EQ(b.toString(), QStringLiteral(">aXYdef!"));

    cStringBuilder c;
    c.setTheString(QStringLiteral("abcdef"));
    struct Caso { const char *nombre; std::function<void()> paso; };
    // With six characters, Remove(5, 2) would end at 7, and Remove(7, 0) fails on its start
    // although it removes nothing. The steps share one buffer by reference.
    const Caso casos[] = {
        {"insert past the end", [&] { c.Insert(c.Length() + 1, QStringLiteral("z")); }},
        {"remove running past the end", [&] { c.Remove(5, 2); }},
        {"remove from past the end", [&] { c.Remove(7, 0); }},
        {"negative index", [&] { c.Remove(-1, 1); }},
        {"negative length", [&] { c.Remove(2, -1); }},
        {"negative insert", [&] { c.Insert(-1, QStringLiteral("z")); }},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(NumeroDeError(caso.paso), vb::ErrSubscript) << caso.nombre;
        // A refused edit must leave the text whole, which also gives the next case the same
        // starting point.
        EXPECT_EQ(c.toString(), QStringLiteral("abcdef")) << caso.nombre;
    }
}

TEST(StringBuilder, ReplacingClearingAndTrimming)
{
    cStringBuilder b;
    b.Append(QString(10000, QLatin1Char('x')));
    b.setTheString(QString(100, QLatin1Char('y')));
    EXPECT_EQ(b.Capacity(), 16384) << "a store large enough keeps its size";
    // 100 characters need a single chunk, so the second one is released; repeating the call finds
    // nothing more to trim.
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), QString(100, QLatin1Char('y')));
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);

    b.setChunkSize(4);
    // Setting an empty text drops the store altogether, but the chosen chunk size survives.
    b.setTheString(QString());
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.ChunkSize(), 4);
}

TEST(StringBuilder, OverflowAndOddChunksAreRefused)
{
    cStringBuilder b;
    // The refused size must not be kept: the default stays in force.
    EXPECT_EQ(NumeroDeError([&] { b.setChunkSize(1 << 30); }), vb::ErrOverflow);
    EXPECT_EQ(b.ChunkSize(), 8192);
    // A chunk of nothing still grows to fit and ends.
    b.setChunkSize(0);
    b.Append(QStringLiteral("abc"));
    EXPECT_EQ(b.toString(), QStringLiteral("abc"));
    // Trimming must also cope with a chunk size of 0 and keep the text.
    b.HeapMinimize();
    EXPECT_EQ(b.toString(), QStringLiteral("abc"));
}

TEST(StringBuilder, FindReportsOnlyMatchesInsideTheText)
{
    cStringBuilder b;
    b.setTheString(QStringLiteral("Hola Mundo"));
    // Unlike Insert and Remove, Find counts from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(b.Find(QStringLiteral("Mundo")), 6);
    // Starting at 3 skips the "o" in position 2.
    EXPECT_EQ(b.Find(QStringLiteral("o"), 3), 10) << "a match on the last character counts";
    EXPECT_EQ(b.Find(QStringLiteral("mundo")), 0);
    // The third argument, 1, makes the search ignore case; a start of 0 searches from the
    // beginning.
    EXPECT_EQ(b.Find(QStringLiteral("mundo"), 0, 1), 6);
    // The final "o" would match only if the unused room after it were searched too.
    EXPECT_EQ(b.Find(QStringLiteral("o ")), 0) << "the spare blanks are not text";
    // The only "H" is in position 1, before the start.
    EXPECT_EQ(b.Find(QStringLiteral("H"), 2), 0);
}

} // namespace
