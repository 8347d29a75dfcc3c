#include "support/QtPrinters.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(Win1252, TextFilesAreWindows1252UnlessTheyAreUtf8)
{
    EXPECT_EQ(win1252::DecodeText(QByteArray("A\xD1" "O\xFF")), QString::fromUtf8("AÑOÿ"));
    EXPECT_EQ(win1252::DecodeText(QByteArray("A\xC3\x91O")), QString::fromUtf8("AÑO"));
    EXPECT_EQ(win1252::DecodeText(QByteArray("\xEF\xBB\xBF" "ABC")), "ABC");
    EXPECT_EQ(win1252::DecodeText(QByteArray("\xC3")), QString::fromUtf8("Ã"));  // not UTF-8
}

TEST(Win1252, EncodesEveryCodeAndMarksTheRestWithQuestionMarks)
{
    const QString text = QString::fromUtf8("Contraseña €‘’ Ñandú");
    const QByteArray b = win1252::Encode(text);
    EXPECT_EQ(b, QByteArray("Contrase\xF1" "a \x80\x91\x92 \xD1" "and\xFA"));
    EXPECT_EQ(win1252::Decode(b), text);
    EXPECT_EQ(win1252::Encode(QString::fromUtf8("a😀b")), QByteArray("a??b"));  // two UTF-16 units
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(win1252::CodeOf(win1252::CharOf(static_cast<unsigned char>(c))), c) << c;
    EXPECT_EQ(win1252::Field(QString::fromUtf8("año"), 5), QByteArray("a\xF1o  "));
    EXPECT_EQ(win1252::Field("abcdef", 3), QByteArray("abc"));
}

TEST(Win1252, LinesEndInCrLfAndReadBackWithAnyBreak)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("BASES.TXT");
    ASSERT_TRUE(win1252::WriteLines(p, {QString::fromUtf8("uno,dos"), QString::fromUtf8("ñ")}));
    ASSERT_TRUE(win1252::AppendLine(p, "tres"));
    EXPECT_EQ(Bytes(p), QByteArray("uno,dos\r\n\xF1\r\ntres\r\n"));
    QStringList lines;
    ASSERT_TRUE(win1252::ReadLines(p, &lines));
    EXPECT_EQ(lines, QStringList({"uno,dos", QString::fromUtf8("ñ"), "tres"}));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\nb\rc\r\n\r\nd");
    f.close();
    ASSERT_TRUE(win1252::ReadLines(p, &lines));
    EXPECT_EQ(lines, QStringList({"a", "b", "c", "", "d"}));
    EXPECT_FALSE(win1252::ReadLines(dir.filePath("missing"), &lines));
}

TEST(Win1252, FixedRecordsCountBytes)
{
    QTemporaryDir dir;
    win1252::RecordFile rf(dir.filePath("consultas.vdr"), 8);
    EXPECT_EQ(rf.Count(), 0);
    EXPECT_EQ(rf.Read(1), "");
    ASSERT_TRUE(rf.Append(QString::fromUtf8("ñandú")));
    ASSERT_TRUE(rf.Write(3, "tercero-largo"));
    EXPECT_EQ(rf.Count(), 3);
    EXPECT_EQ(Bytes(rf.path()), QByteArray("\xF1" "and\xFA   " "        " "tercero-"));
    EXPECT_EQ(rf.Read(1), QString::fromUtf8("ñandú   "));
    EXPECT_EQ(rf.Read(3), "tercero-");
    EXPECT_EQ(rf.Read(4), "");
}

TEST(Win1252, FileNamesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Styles");
    QFile f(dir.filePath("Styles/Teluvar.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(win1252::FindFile(dir.path(), "styles/teluvar.ini"), dir.filePath("Styles/Teluvar.INI"));
    EXPECT_EQ(win1252::FindPath(dir.filePath("Styles/TELUVAR.ini")), dir.filePath("Styles/Teluvar.INI"));
    EXPECT_EQ(win1252::FindFile(dir.path(), "nuevo.txt"), dir.filePath("nuevo.txt"));
}

} // namespace
