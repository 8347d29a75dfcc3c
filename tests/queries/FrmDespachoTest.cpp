/*
 * Checks the dialog that asks for a dispatch number, an origin and a customs office, or for an
 * expiry date alone when Aduana comes in holding the word PERECEDERO. The public members Despacho,
 * Origen and Aduana carry data both ways: they are set before Form_Load, which picks the mode and
 * fills the boxes, and are read back after accepting or cancelling. The tests type into the boxes
 * by field name, call the button handlers or send keys, and take message boxes from the operator
 * script. The origin lookup goes through the static hook ConsultaTabla, which a test replaces with
 * its own function.
 */
#include "QueriesDb.h"

#include "queries/FrmDespacho.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

class FrmDespachoTest : public QueriesDbTest {
protected:
    QString Datos() const override
    {
        return QStringLiteral("INSERT INTO V_TA_ORIGEN (IdOrigen, Descripcion) VALUES ('BRA', 'Brasil');");
    }
    // The hook is static and the F5 test gives it a function that refers to its own local
    // variables, so it is cleared before the next test can reach it.
    void TearDown() override
    {
        FrmDespacho::ConsultaTabla = nullptr;
        QueriesDbTest::TearDown();
    }
    static void Tecla(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Escribe(FrmDespacho &f, const char *campo, const QString &texto)
    {
        f.Campo(QString::fromLatin1(campo))->setText(texto);
    }
};

TEST_F(FrmDespachoTest, PerishableWordInAnyCaseAsksOnlyTheExpiryDate)
{
    // A fresh dialog is built for each spelling, since accepting overwrites the members that chose
    // the mode.
    for (const QString aduana : {QStringLiteral("PERECEDERO"), QStringLiteral("perecedero"), QStringLiteral("Perecedero")}) {
        FrmDespacho f;
        f.Aduana = aduana;
        f.Despacho = QStringLiteral("  31/12/26 ");
        f.Form_Load();
        EXPECT_TRUE(f.EsVencimiento()) << aduana.toStdString();
        EXPECT_EQ(f.Label5[4]->text(), "Vencimiento");
        // Loading trims the member: "  31/12/26 " arrives in the box without its blanks.
        EXPECT_EQ(f.Campo("Despacho")->text(), "31/12/26");
        EXPECT_EQ(f.Campo("Despacho")->maxLength(), 10);
        EXPECT_TRUE(f.Campo("Origen")->isHidden());
        EXPECT_TRUE(f.Campo("Aduana")->isHidden());
        EXPECT_TRUE(f.CmdConsultar->isHidden());
        // Not a valid date, still accepted: the caller checks the date.
        Escribe(f, "Despacho", QStringLiteral("31-02-xx"));
        f.CmdAceptar_Click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.Despacho, "31-02-xx");
        // The mode word is not handed back: Aduana comes out empty in expiry mode, and so does
        // Origen when no lookup has filled it.
        EXPECT_EQ(f.Aduana, "");
        EXPECT_EQ(f.Origen, "");
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(FrmDespachoTest, MissingDataKeepsTheDialogOpenWithTheMembersAlreadyTaken)
{
    struct Caso {
        const char *aduana;
        const char *despacho, *origen, *aduanaEscrita;
        const char *mensaje;
    };
    // The first three cases each leave one field blank in normal mode, where blanks alone count as
    // empty. The last leaves the date blank in expiry mode, where the empty origin and customs
    // office do not matter and the message is a different one.
    const Caso casos[] = {
        {"", "  D-1 ", "BRA", "   ", "Debe completar todos los campos"},
        {"", "", "BRA", "Ezeiza", "Debe completar todos los campos"},
        {"", "D-1", " ", "Ezeiza", "Debe completar todos los campos"},
        {"PERECEDERO", "   ", "", "", "Debe completar la fecha de vencimiento"},
    };
    for (const Caso &c : casos) {
        ops->clear();
        ops->answerMsg(ui::vbOK);
        FrmDespacho f;
        f.Aduana = QString::fromLatin1(c.aduana);
        f.Form_Load();
        Escribe(f, "Despacho", QString::fromLatin1(c.despacho));
        Escribe(f, "Origen", QString::fromLatin1(c.origen));
        Escribe(f, "Aduana", QString::fromLatin1(c.aduanaEscrita));
        f.CmdAceptar_Click();
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ops->boxes[0].title, "Atención");
        EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
        EXPECT_NE(f.result(), QDialog::Accepted);
        // Despacho has already been replaced by the trimmed text although the dialog was not
        // accepted: "  D-1 " gives "D-1". A caller must therefore look at the result before using
        // the members.
        EXPECT_EQ(f.Despacho, QString::fromLatin1(c.despacho).trimmed());
    }
}

TEST_F(FrmDespachoTest, AcceptReturnsTrimmedFieldsAndShowsTheOriginDescription)
{
    FrmDespacho f;
    f.Despacho = QStringLiteral("99");
    // Lower case finds the row stored as BRA, so the lookup does not depend on case.
    f.Origen = QStringLiteral("bra");
    f.Form_Load();
    EXPECT_FALSE(f.EsVencimiento());
    EXPECT_EQ(f.Label5[4]->text(), "Despacho Nro.");
    EXPECT_EQ(f.LblDesc->text(), "Brasil");  // looked up when the members go in
    Escribe(f, "Despacho", QStringLiteral("  26001IC04000123A "));
    Escribe(f, "Aduana", QStringLiteral(" Buenos Aires "));
    // An unknown origin empties the description and is still accepted.
    Escribe(f, "Origen", QStringLiteral("ZZZ"));
    f.CmdAceptar_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.LblDesc->text(), "");
    EXPECT_EQ(f.Despacho, "26001IC04000123A");
    EXPECT_EQ(f.Origen, "ZZZ");
    EXPECT_EQ(f.Aduana, "Buenos Aires");
}

TEST_F(FrmDespachoTest, CancelEmptiesTheMembersInBothModes)
{
    for (const char *aduana : {"Ezeiza", "PERECEDERO"}) {
        FrmDespacho f;
        f.Despacho = QStringLiteral("01/01/27");
        f.Origen = QStringLiteral("BRA");
        f.Aduana = QString::fromLatin1(aduana);
        f.Form_Load();
        f.cmdCancelar_Click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // The joined text is empty only if all three members are.
        EXPECT_EQ(f.Despacho + f.Origen + f.Aduana, "");
    }
}

TEST_F(FrmDespachoTest, F5LooksTheOriginUpAlsoInExpiryMode)
{
    QStringList tablas;
    FrmDespacho::ConsultaTabla = [&](const QString &tabla) {
        tablas << tabla;
        // The blanks around the code are there to be trimmed: Origen must come back as BRA.
        return QStringLiteral(" BRA ");
    };
    FrmDespacho f;
    f.Aduana = QStringLiteral("PERECEDERO");
    // The script runs while ShowModal has the dialog open, so it is queued first. F5 triggers the
    // lookup and F2 accepts; kKeepResult leaves the result that F2 set.
    ops->answerModal([&](QDialog *) {
        f.Campo("Despacho")->setFocus();
        Tecla(f.Campo("Despacho"), Qt::Key_F5);
        f.Campo("Despacho")->setText(QStringLiteral("15/03/27"));
        Tecla(f.Campo("Despacho"), Qt::Key_F2);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ui::ShowModal(&f);
    // One lookup, on the origin table, although the focus was in the date box.
    EXPECT_EQ(tablas, QStringList{"v_ta_origen"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Despacho, "15/03/27");
    // The origin that was looked up is returned even though its box is hidden in this mode.
    EXPECT_EQ(f.Origen, "BRA");
    EXPECT_EQ(f.Aduana, "");
}

} // namespace
