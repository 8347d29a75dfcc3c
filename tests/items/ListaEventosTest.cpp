// The item list's sorting and type-to-search, and the search boxes' and
// fields' focus behaviour.
#include "ArticulosFixture.h"

#include "shell/ModGlobal_Run.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace articulos_test;

namespace {

// Sends synthetic key and mouse events to a shown item window and checks the resulting row order,
// focus, colours and button state. SetUp loads the form, shows it and fills the list without
// filters, so the tests start from the whole list. Tecla and ClicCabecera use sendEvent, which
// handles the event before it returns; Asienta runs the events still pending, such as those that
// follow showing the window or moving the focus. The focus colours live in ModGlobal and outlast a
// test, so a test that sets them has to reset them.
class ListaEventosTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        frm->Carga();
        // With a price list in this field the query would leave out the items that have no price
        // in it.
        frm->Campo("LISTA")->clear();
        frm->show();
        // QApplication::focusWidget reports a widget only while its window is active, and several
        // tests rely on it.
        frm->activateWindow();
        Asienta();
        Lista("", "", "", "");
    }
    // Runs more than one round because handling an event can post further ones.
    static void Asienta()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Sends the press alone, without a release. The typed character has to be passed in texto,
    // since a hand-made event does not derive it from the key.
    static void Tecla(QWidget *w, int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &texto = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mod, texto);
        QApplication::sendEvent(w, &e);
    }
    void ClicCabecera(int columna)
    {
        QHeaderView *h = frm->ListView1->header();
        // columna counts from 1 and header sections from 0. The point lies 5 pixels inside the
        // section's left edge, at half the header's height.
        const QPoint p(h->sectionViewportPosition(columna - 1) + 5, h->height() / 2);
        for (auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons held after the event are none on a release, so only the press reports
            // the left one there.
            QMouseEvent e(tipo, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                          tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(h->viewport(), &e);
        }
    }
};

TEST_F(ListaEventosTest, HeaderClicksReverseTheOrderWhateverTheColumn)
{
    ASSERT_EQ(Codigos(), (QStringList{"A1", "A2", "A3", "A4"}));
    ClicCabecera(1);
    EXPECT_EQ(Codigos(), (QStringList{"A4", "A3", "A2", "A1"}));
    ClicCabecera(1);
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2", "A3", "A4"}));
    // Another column starts descending too, since the order flips at every click.
    ClicCabecera(2);
    EXPECT_EQ(Codigos(), (QStringList{"A4", "A3", "A1", "A2"}));  // by description, Z to A
    // Sorting stays on for later fills.
    Lista("R1", "", "", "");
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2"}));
    EXPECT_TRUE(frm->ListView1->Sorted());
    // SortKey counts from 0, so the click on column 2 leaves it at 1.
    EXPECT_EQ(frm->ListView1->SortKey(), 1);
}

TEST_F(ListaEventosTest, ALetterOrDigitTypedInTheListStartsAQuickSearch)
{
    struct Caso {
        int tecla;
        Qt::KeyboardModifiers mod;
        const char *texto;
        bool busca;
    };
    // The first four must leave the search box alone: 0 and the keypad's 5 although they carry
    // text, F3 and Ctrl+M without any. Only the plain 7 and m start a search.
    const Caso casos[] = {{Qt::Key_0, Qt::NoModifier, "0", false},
                          {Qt::Key_5, Qt::KeypadModifier, "5", false},
                          {Qt::Key_F3, Qt::NoModifier, "", false},
                          {Qt::Key_M, Qt::ControlModifier, "", false},
                          {Qt::Key_7, Qt::NoModifier, "7", true},
                          {Qt::Key_M, Qt::NoModifier, "m", true}};
    for (const Caso &c : casos) {
        // A marker text: it must stay when no search starts, and be replaced rather than extended
        // when one does.
        frm->TxtBusqueda->setText("previo");
        frm->ListView1->setFocus();
        Asienta();
        Tecla(frm->ListView1, c.tecla, c.mod, QString::fromLatin1(c.texto));
        if (c.busca) {
            const QString esperado = QString::fromLatin1(c.texto).toUpper();
            EXPECT_EQ(frm->TxtBusqueda->text(), esperado) << c.texto;
            EXPECT_EQ(QApplication::focusWidget(), frm->TxtBusqueda) << c.texto;
            // The cursor stands after the first character with nothing selected, so the next key
            // typed extends the search. Were the text selected, as happens when a box takes the
            // focus, that key would replace it.
            EXPECT_EQ(frm->TxtBusqueda->cursorPosition(), 1) << c.texto;
            EXPECT_FALSE(frm->TxtBusqueda->hasSelectedText()) << c.texto;
        } else {
            EXPECT_EQ(frm->TxtBusqueda->text(), "previo") << c.tecla;
        }
    }
    // Shift+M goes to the brand filter (the window's shortcut), not the search.
    frm->TxtBusqueda->setText("previo");
    frm->ListView1->setFocus();
    Tecla(frm->ListView1, Qt::Key_M, Qt::ShiftModifier, "M");
    EXPECT_EQ(frm->TxtBusqueda->text(), "previo");
    EXPECT_EQ(QApplication::focusWidget(), frm->Campo("DescripcionTipo"));
}

TEST_F(ListaEventosTest, EnterInTheListAsksForTheQuantity)
{
    std::vector<bool> pedidos;
    QObject::connect(frm.get(), &FrmConsArticulos::CantidadPedida, [&](bool s) { pedidos.push_back(s); });
    frm->ListView1->setFocus();
    Tecla(frm->ListView1, Qt::Key_Return, Qt::NoModifier, "\r");
    Tecla(frm->ListView1, Qt::Key_Down, Qt::NoModifier, "");
    // One entry for two keys: Enter emits the signal with false, and Down emits nothing.
    EXPECT_EQ(pedidos, std::vector<bool>{false});
}

TEST_F(ListaEventosTest, FocusedBoxesShowTheFocusColoursAndSelectTheirText)
{
    // Red is the low byte and blue the high one: 0x00FFFF is full red and green, and 0x800000 is
    // QColor(0, 0, 0x80).
    ModGlobal::gColorFondo = 0x00FFFF;  // yellow (BGR)
    ModGlobal::gColorLetra = 0x800000;  // navy
    frm->TxtBarCode->setText(" 779 ");
    frm->TxtBarCode->setFocus();
    Asienta();
    EXPECT_EQ(frm->TxtBarCode->selectionStart(), 0);
    EXPECT_EQ(frm->TxtBarCode->selectedText(), " 77");  // the trimmed length, from the first character
    EXPECT_EQ(frm->TxtBarCode->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(frm->TxtBarCode->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    // Moving the focus on is what returns the first box to black on white.
    frm->TxtBusqueda->setFocus();
    Asienta();
    EXPECT_EQ(frm->TxtBarCode->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(frm->TxtBarCode->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(frm->TxtBusqueda->palette().color(QPalette::Base), QColor(Qt::yellow));
    ModGlobal::gColorFondo = 0;
    ModGlobal::gColorLetra = 0;
}

TEST_F(ListaEventosTest, TheLookupButtonFollowsTheFocusedField)
{
    // Enabled and disabled fields alternate, so after the first one each step has to change the
    // button; a state left over from the previous field would fail.
    const std::pair<const char *, bool> casos[] = {{"LISTA", true},  {"CLASE", false},  {"DescripcionRubro", true},
                                                   {"DETALLE", false}, {"CVENTA", true}, {"CodigoArtProveedor", false}};
    for (const auto &[campo, habilitado] : casos) {
        QLineEdit *e = frm->Campo(QString::fromLatin1(campo));
        if (!e) // the draft's observations field has no data field here yet
            e = frm->txtFields[10];
        e->setFocus();
        Asienta();
        EXPECT_EQ(frm->CmdConsultar->isEnabled(), habilitado) << campo;
    }
    frm->OptSearch0->click();
    EXPECT_EQ(QApplication::focusWidget(), frm->ListView1);
}

} // namespace
