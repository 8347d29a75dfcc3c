// The database object's error treatment: boxes, answers and the
// "VDERR.LOG" line beside the program.
#include "db/DB_Dll.h"
#include "support/TestGlobals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// An unopened file gives an empty array, not an error, so a missing log fails the comparison with
// the expected line instead of stopping the test.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ErrorsTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the tests take home() and ops from it.
        PanolTest::SetUp();
        // The clock is fixed so that log lines can be compared byte for byte: 7 March 2025,
        // 14:05:09 is written month first, as "03-07-2025 14:05:09".
        DB_Dll::setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); });
    }
    QString defaultLog() const { return home() + QStringLiteral("/VDERR.LOG"); }
    DB_Dll db;
};

TEST_F(ErrorsTest, IgnoreWritesExactlyOneLine)
{
    ops->answerMsg(ui::vbIgnore);
    // The blanks around the description are there to be trimmed: neither the box nor the log line
    // below keeps them.
    const vb::Error e(-2147217900L, QStringLiteral("  Sintaxis incorrecta cerca de 'x'. "), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    EXPECT_EQ(db.TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset")), ui::vbIgnore);

    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt,
              QStringLiteral("Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta cerca de 'x'."));
    EXPECT_EQ(ops->boxes[0].title,
              QStringLiteral("Microsoft OLE DB Provider for SQL Server - AbrirRecordset Aviso al operador!!! - 5 "));
    // 18 is 2 for the Abort, Retry and Ignore buttons plus 16 for the critical icon, and applies
    // because the call passes no style of its own.
    EXPECT_EQ(ops->boxes[0].style, 18);
    // Windows-1252: "ó" is one byte (0xF3); the line ends in CR LF.
    EXPECT_EQ(ReadAll(defaultLog()),
              QByteArray("03-07-2025 14:05:09 Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error "
                         "(-2147217900) Sintaxis incorrecta cerca de 'x'. Respondi\xF3 : Ignorar\r\n"));
}

TEST_F(ErrorsTest, AnswersAndTheirWordsAppendLines)
{
    // The answers are used up in order, one for each box, so the three calls below must stay in
    // this order.
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbAbort).answerMsg(ui::vbYes);
    const vb::Error e(5, QString(), QStringLiteral("Src"));
    EXPECT_EQ(db.TratamientoErrores(e), ui::vbRetry);
    EXPECT_EQ(db.TratamientoErrores(e), ui::vbAbort);
    // A style passed by the caller replaces the default buttons and icon, and the box then carries
    // just vbYesNo.
    EXPECT_EQ(db.TratamientoErrores(e, ui::vbYesNo), ui::vbYes);
    ASSERT_EQ(ops->boxes.size(), 3u);
    // No routine: the title is the source and the tail; an empty
    // description leaves ") " on screen and ")" in the log.
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Src Aviso al operador!!! - 5 "));
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("Ha ocurrido el Siguiente Error (5) "));
    EXPECT_EQ(ops->boxes[2].style, int(ui::vbYesNo));
    // Without a routine the " - " before its name goes too, which leaves two blanks after
    // "Rutina:". The byte 0xED below is "í" in Windows-1252.
    const QByteArray head = "03-07-2025 14:05:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) Respondi\xF3 : ";
    EXPECT_EQ(ReadAll(defaultLog()),
              head + "Reintentar\r\n" + head + "Abortar\r\n" + head + "S\xED\r\n");
}

TEST_F(ErrorsTest, NumberZeroShowsAndWritesNothing)
{
    // No answer is queued here: number 0 returns 0 before a box or a log line is made.
    EXPECT_EQ(db.TratamientoErrores(vb::Error(0, QStringLiteral("nada"))), 0);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_FALSE(QFile::exists(defaultLog()));
}

TEST_F(ErrorsTest, OwnLogPathAndUnwritableFolder)
{
    db.setArchivoErrores(home() + QStringLiteral("/otro.log"));
    EXPECT_EQ(db.ArchivoErrores().toString(), home() + QStringLiteral("/otro.log"));
    ops->answerMsg(ui::vbIgnore).answerMsg(ui::vbRetry);
    db.TratamientoErrores(vb::Error(13, QStringLiteral("Type mismatch")), std::nullopt, QStringLiteral("X%"));
    // The per cent sign in the routine name must reach the log as it is, not be read as a place
    // holder.
    EXPECT_TRUE(ReadAll(home() + QStringLiteral("/otro.log")).contains("Rutina: - X% Mensaje"));
    EXPECT_FALSE(QFile::exists(defaultLog()));

    // A log that cannot be written loses its line; the box and the answer stay.
    db.gLogErr = home() + QStringLiteral("/no/such/folder/VDERR.LOG");
    // The missing folders are not created, and the failed write does not change the result: the
    // operator's Retry is still returned.
    EXPECT_EQ(db.TratamientoErrores(vb::Error(13, QStringLiteral("Type mismatch"))), ui::vbRetry);
    EXPECT_EQ(ops->boxes.size(), 2u);
    EXPECT_FALSE(QFile::exists(db.gLogErr));
}

TEST_F(ErrorsTest, ExistingLogFoundWithoutRegardToCase)
{
    QFile f(home() + QStringLiteral("/vderr.log"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    ops->answerMsg(ui::vbIgnore);
    db.TratamientoErrores(vb::Error(13, QStringLiteral("x")));
    EXPECT_TRUE(ReadAll(home() + QStringLiteral("/vderr.log")).startsWith("old\r\n03-07-2025"));
    // The names in the folder are compared with regard to case. QFile::exists would not do, since
    // on a file system that ignores case it finds "vderr.log" under either spelling.
    EXPECT_FALSE(QDir(home()).entryList().contains(QStringLiteral("VDERR.LOG")));
}

} // namespace
