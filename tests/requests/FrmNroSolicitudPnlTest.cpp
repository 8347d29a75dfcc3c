// The number dialog: the three boxes filled from the number handed in, the
// number handed back joined and zero-padded, Enter moving on, and the title
// bar's close keeping the number handed in.
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "requests/FrmNroSolicitudPnl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Delivers the key press synchronously, so focus changes and clicks have taken effect when it
// returns.
void Enter(QWidget *w)
{
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
}

// Adds nothing to the base fixture; it only gives the suite its name.
class NroSolicitud : public testsupport::PanolTest {};

struct Caso {
    const char *entrada;
    const char *sucursal, *numero, *letra;  // typed over the boxes (nullptr: left as loaded)
    const char *salida;
};

TEST_F(NroSolicitud, OkJoinsTheBoxesZeroPadded)
{
    // Typing 2 and 45 gives 0002, 00000045 and the untouched X, joined as 000200000045X. A letter
    // keeps its case, and an empty box stays empty instead of becoming zeros, so "" and "0001"
    // come back unchanged. AB is not padded, which makes that result two characters shorter.
    const Caso casos[] = {
        {"000100000123X", nullptr, nullptr, nullptr, "000100000123X"},
        {"000100000123X", "2", "45", nullptr, "000200000045X"},
        {"000100000123X", nullptr, "5", "b", "000100000005b"},
        {"", nullptr, nullptr, nullptr, ""},
        {"0001", nullptr, nullptr, nullptr, "0001"},
        // Not digits: handed back as typed (the callers only look it up).
        {"000100000123X", "AB", nullptr, nullptr, "AB00000123X"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada);
        // A new operator per case, so no answer or recorded box carries over to the next.
        testsupport::ScopedOperator ops;
        FrmNroSolicitudPnl d;
        d.NroSolCpra = QString::fromLatin1(c.entrada);
        QString cargado;
        // Runs inside Muestra once the dialog is up. The boxes are read before anything is typed,
        // so cargado holds what loading put there.
        ops->answerModal([&](QDialog *) {
            cargado = d.TxtFields[0]->text() + "|" + d.TxtFields[1]->text() + "|" + d.TxtFields[2]->text();
            if (c.sucursal)
                d.TxtFields[0]->setText(QString::fromLatin1(c.sucursal));
            if (c.numero)
                d.TxtFields[1]->setText(QString::fromLatin1(c.numero));
            if (c.letra)
                d.TxtFields[2]->setText(QString::fromLatin1(c.letra));
            d.cmdOk->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        d.Muestra();
        const QString e = QString::fromLatin1(c.entrada);
        // The number splits into 4, 8 and 1 characters. For a shorter number mid() returns what
        // there is, so "0001" fills the first box and leaves the others empty.
        EXPECT_EQ(cargado, e.mid(0, 4) + "|" + e.mid(4, 8) + "|" + e.mid(12, 1));
        EXPECT_EQ(d.NroSolCpra, QString::fromLatin1(c.salida));
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(NroSolicitud, ClosingFromTheTitleBarKeepsTheNumberHandedIn)
{
    testsupport::ScopedOperator ops;
    FrmNroSolicitudPnl d;
    d.NroSolCpra = "000100000123X";
    ops->answerModal([&](QDialog *w) {
        // Something is typed first, so that the close has a change to discard.
        d.TxtFields[1]->setText("999");
        w->close();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    d.Muestra();
    EXPECT_EQ(d.NroSolCpra, "000100000123X");
}

TEST_F(NroSolicitud, TheWindowAsTheCallersSeeIt)
{
    FrmNroSolicitudPnl d;
    EXPECT_EQ(d.windowTitle(), "Nro de Solicitud");
    EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Ingrese el número de la Solicitud que desea imprimir:"));
    EXPECT_TRUE(d.Label1->font().bold());
    EXPECT_EQ(d.lblTitulo_2->text(), QString::fromUtf8("Nº de Solicitud:"));
    // Stops here if a box is missing, since the next lines index all three.
    ASSERT_EQ(d.TxtFields.size(), 3u);
    EXPECT_EQ(d.TxtFields[0]->maxLength(), 4);
    EXPECT_EQ(d.TxtFields[1]->maxLength(), 8);
    EXPECT_EQ(d.TxtFields[2]->maxLength(), 1);
    EXPECT_EQ(d.cmdOk->text(), "Ok");
}

TEST_F(NroSolicitud, EnterInABoxMovesToTheNext)
{
    FrmNroSolicitudPnl d;
    d.NroSolCpra = "000100000123X";
    d.Form_Load();
    d.show();
    // focusWidget() reports a widget only while its window is active, so the dialog is activated
    // and the pending events are run before any key is sent.
    QApplication::setActiveWindow(&d);
    d.TxtFields[0]->setFocus();
    QApplication::processEvents();
    Enter(d.TxtFields[0]);
    EXPECT_EQ(QApplication::focusWidget(), d.TxtFields[1]);
    Enter(d.TxtFields[1]);
    EXPECT_EQ(QApplication::focusWidget(), d.TxtFields[2]);
    Enter(d.TxtFields[2]);
    EXPECT_EQ(QApplication::focusWidget(), d.cmdOk);
}

TEST_F(NroSolicitud, EnterOnTheFocusedOkHandsTheNumberBack)
{
    // As the operator goes on: Enter through the boxes, then Enter on "Ok".
    FrmNroSolicitudPnl d;
    d.NroSolCpra = "000100000123X";
    d.Form_Load();
    d.show();
    QApplication::setActiveWindow(&d);
    // Starts at the second box, so the branch stays as loaded and only the number changes.
    d.TxtFields[1]->setFocus();
    QApplication::processEvents();
    d.TxtFields[1]->setText(QStringLiteral("9"));
    Enter(d.TxtFields[1]);
    Enter(d.TxtFields[2]);
    // The key below proves something only if Enter really brought the focus to the button.
    ASSERT_EQ(QApplication::focusWidget(), d.cmdOk);
    Enter(d.cmdOk);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_FALSE(d.isVisible());
    // The typed 9 is padded to eight digits, between the branch and the letter that were loaded.
    EXPECT_EQ(d.NroSolCpra, QStringLiteral("000100000009X"));
}

} // namespace
