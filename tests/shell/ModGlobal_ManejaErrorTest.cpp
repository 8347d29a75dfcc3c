// The module's common error reporter: its title, the TMP/TEMP rule of its
// "VDERR.LOG" and the apostrophe test.
#include "db/DB_Dll.h"
#include "shell/ModGlobal_ManejaError.h"
#include "support/TestGlobals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the two things the error reporter leaves behind, the message box and the line in its log,
// then the apostrophe test by itself. The fixture freezes the clock at 14:05:09 on 7 March 2025,
// so the log line can be compared byte by byte, and makes a scratch folder under the test home.
// Each reporter test sets TEMP and TMP before its call and reads the log back afterwards.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ManejaErrorTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        DB_Dll::setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); });
        hadTemp_ = qEnvironmentVariableIsSet("TEMP");
        hadTmp_ = qEnvironmentVariableIsSet("TMP");
        oldTemp_ = qgetenv("TEMP");
        oldTmp_ = qgetenv("TMP");
        tmp_ = home() + QStringLiteral("/tmp");
        QDir().mkpath(tmp_);
    }
    void TearDown() override
    {
        // qgetenv gives the same empty array for an unset variable and an empty one, so the saved
        // flags decide between restoring and unsetting.
        hadTemp_ ? void(qputenv("TEMP", oldTemp_)) : void(qunsetenv("TEMP"));
        hadTmp_ ? void(qputenv("TMP", oldTmp_)) : void(qunsetenv("TMP"));
        PanolTest::TearDown();
    }
    bool hadTemp_ = false, hadTmp_ = false;
    QByteArray oldTemp_, oldTmp_;
    QString tmp_;
};

TEST_F(ManejaErrorTest, TempSetWritesInTmpWithTheModuleTitle)
{
    qputenv("TEMP", QFile::encodeName(tmp_));
    // The blanks around the path must be trimmed, because the log is expected in the plain folder.
    qputenv("TMP", QFile::encodeName(QStringLiteral("  ") + tmp_ + QStringLiteral(" ")));
    ops->answerMsg(ui::vbCancel);
    const vb::Error e(-2147467259L, QStringLiteral("Sin conexion"), QStringLiteral("Src"));
    EXPECT_EQ(ModGlobal::ManejaError(e, ui::vbRetryCancel, QStringLiteral("Conexion Base Remota")), ui::vbCancel);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Src - Conexion Base Remota Aviso al operador!!! - 2 "));
    EXPECT_EQ(ops->boxes[0].style, int(ui::vbRetryCancel));
    // The date is month first, and \xF3 is a single Latin-1 byte, so a log written as UTF-8 would
    // fail here.
    EXPECT_EQ(ReadAll(tmp_ + QStringLiteral("/VDERR.LOG")),
              QByteArray("03-07-2025 14:05:09 Rutina: - Conexion Base Remota Mensaje Ha ocurrido el Siguiente "
                         "Error (-2147467259) Sin conexion Respondi\xF3 : Cancelar\r\n"));
}

TEST_F(ManejaErrorTest, TempUnsetUsesTheWorkingFolderAndZeroLeavesAnEmptyFile)
{
    qunsetenv("TEMP");
    // TMP names a usable folder, yet without TEMP it must be ignored.
    qputenv("TMP", QFile::encodeName(tmp_));
    EXPECT_EQ(ModGlobal::ManejaError(vb::Error(0, QString())), 0);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_FALSE(QFile::exists(tmp_ + QStringLiteral("/VDERR.LOG")));
    const QString log = ModGlobal::CarpetaLogErrores() + QStringLiteral("VDERR.LOG");
    // ReadAll is also empty for a missing file, so existence is checked first.
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_TRUE(ReadAll(log).isEmpty());
}

TEST(ContieneApostrofe, Cases)
{
    EXPECT_TRUE(ModGlobal::ContieneApostrofe(QStringLiteral("O'Neill")));
    EXPECT_FALSE(ModGlobal::ContieneApostrofe(QString()));
    EXPECT_FALSE(ModGlobal::ContieneApostrofe(QStringLiteral("sin")));
}

} // namespace
