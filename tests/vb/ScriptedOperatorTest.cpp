#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {

using testsupport::Box;

class Operators : public testsupport::PanolTest {};

TEST_F(Operators, RecordsPromptTitleAndStyleAndReturnsQueuedAnswers)
{
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbNo).answerInput("1234");
    EXPECT_EQ(ui::MsgBox("Ha ocurrido el Siguiente Error (5) x", 18, "src - Rut Aviso al operador!!! - 2 "),
              ui::vbRetry);
    EXPECT_EQ(ui::MsgBox("Seguro?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2), ui::vbNo);
    EXPECT_EQ(ui::InputBox("ingrese el password:", "Password Access"), "1234");

    ASSERT_EQ(ops->boxes.size(), 3u);
    EXPECT_EQ(ops->boxes[0].kind, Box::Msg);
    EXPECT_EQ(ops->boxes[0].prompt, "Ha ocurrido el Siguiente Error (5) x");
    EXPECT_EQ(ops->boxes[0].title, "src - Rut Aviso al operador!!! - 2 ");
    EXPECT_EQ(ops->boxes[0].style, ui::vbAbortRetryIgnore | ui::vbCritical);
    EXPECT_EQ(ops->boxes[1].title, "");  // no title given: recorded as given
    EXPECT_EQ(ops->boxes[1].style, 4 + 32 + 256);
    EXPECT_EQ(ops->boxes[2].kind, Box::Input);
    EXPECT_EQ(ops->boxes[2].title, "Password Access");
    EXPECT_EQ(ops->prompts(), QStringList({"Ha ocurrido el Siguiente Error (5) x", "Seguro?"}));
}

TEST_F(Operators, ABoxWithoutAnAnswerFailsTheTestAndGetsTheRefusingButton)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = ui::MsgBox("Se perdio la conexion", ui::vbYesNo, "AVISO AL OPERADOR"),
                            "Se perdio la conexion");
    EXPECT_EQ(answer, ui::vbNo);
    EXPECT_NONFATAL_FAILURE(answer = ui::MsgBox("x", ui::vbAbortRetryIgnore), "Unexpected message box");
    EXPECT_EQ(answer, ui::vbAbort);
    QString text = "not empty";
    EXPECT_NONFATAL_FAILURE(text = ui::InputBox("clave"), "clave");
    EXPECT_EQ(text, "");
    ASSERT_EQ(ops->boxes.size(), 3u);
    EXPECT_FALSE(ops->boxes[0].answered);
}

TEST_F(Operators, ModalWindowIsShownToTheAnswerWhichFillsIt)
{
    QDialog dlg;
    dlg.setObjectName("frmAcceso");
    auto *edit = new QLineEdit(&dlg);
    bool wasVisible = false;
    ops->answerModal([&](QDialog *d) {
        wasVisible = d->isVisible();
        edit->setText("OPERADOR1");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ui::ShowModal(&dlg), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(edit->text(), "OPERADOR1");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "frmAcceso");

    // The window's own button decides the result.
    ops->answerModal([](QDialog *d) {
        d->accept();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    EXPECT_EQ(ui::ShowModal(&dlg), QDialog::Accepted);
    ops->answerModal([](QDialog *) { return testsupport::ScriptedOperator::kKeepResult; });
    EXPECT_EQ(ui::ShowModal(&dlg), QDialog::Rejected);
}

TEST_F(Operators, UnusedAnswersFailWhenTheScopeEnds)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ScopedOperator inner;
            inner->answerMsg(ui::vbYes);
        },
        "never used");
    // The outer operator is back in place.
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(ui::MsgBox("ok"), ui::vbOK);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(Operators, EndIsObservable)
{
    try {
        app::End(3);
        FAIL() << "End returned";
    } catch (const app::Ended &e) {
        EXPECT_EQ(e.code, 3);
    }
}

TEST(QtFilters, VbFilterBecomesQtNameFilters)
{
    EXPECT_EQ(ui::QtNameFilters("Texto|*.txt|Todos|*.*"), QStringList({"Texto (*.txt *.TXT)", "Todos (*.*)"}));
    EXPECT_EQ(ui::QtNameFilters("Base de Datos de Microsoft Access |*.MDB"),
              QStringList({"Base de Datos de Microsoft Access (*.MDB *.mdb)"}));
    EXPECT_EQ(ui::QtNameFilters("Imagenes|*.bmp;*.Jpg"), QStringList({"Imagenes (*.bmp *.BMP *.Jpg *.jpg *.JPG)"}));
}

class Folders : public testsupport::PanolTest {};

TEST_F(Folders, DataFolderIsPanolHomeAndTempFolderIsPrivate)
{
    EXPECT_EQ(app::DataFolder(), QDir(home()).absolutePath());
    const QString tmp = app::TempFolder();
    QFileInfo fi(tmp);
    ASSERT_TRUE(fi.isDir());
    EXPECT_EQ(fi.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace

namespace {

// The Qt operator itself: the VB style picks the buttons, icon and default
// button, and the button pressed comes back as the VB answer.
struct QtBoxCase {
    int style;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    int answer;
};

TEST(QtOperator, MessageBoxesHaveTheVbButtonsIconAndDefault)
{
    const std::vector<QtBoxCase> cases = {
        {ui::vbOKOnly, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, ui::vbOK},
        {18, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Abort, QMessageBox::Critical,
         QMessageBox::Ignore, ui::vbIgnore},
        {ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::No, QMessageBox::Question, QMessageBox::Cancel, ui::vbCancel},
        {ui::vbYesNo | ui::vbCritical, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, QMessageBox::Critical,
         QMessageBox::No, ui::vbNo},
        {ui::vbRetryCancel | ui::vbExclamation | ui::vbDefaultButton2, {QMessageBox::Retry, QMessageBox::Cancel},
         QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Retry, ui::vbRetry},
        {ui::vbOKCancel | ui::vbInformation | ui::vbDefaultButton3, {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, ui::vbOK},
    };
    auto previous = ui::install(nullptr);  // the Qt operator
    for (const auto &c : cases) {
        QString title;
        QString text;
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            checked = true;
            title = box->windowTitle();
            text = box->text();
            QMessageBox::StandardButtons expected;
            for (auto b : c.buttons)
                expected |= b;
            EXPECT_EQ(box->standardButtons(), expected) << c.style;
            EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton)) << c.style;
            EXPECT_EQ(box->icon(), c.icon) << c.style;
            box->button(c.press)->click();
        });
        EXPECT_EQ(ui::MsgBox("Texto", c.style), c.answer) << c.style;
        EXPECT_TRUE(checked);
        EXPECT_EQ(text, "Texto");
        EXPECT_EQ(title, ui::AppTitle());  // no title: the program's
    }
    ui::install(previous);
}

} // namespace
