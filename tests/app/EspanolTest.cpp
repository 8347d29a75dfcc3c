// Qt's own texts speak Spanish once the program's start-up has prepared its
// interface (this test program starts the same way): every kind of message
// box the program shows, the input box, the file chooser, the date picker,
// the report preview and the print dialog are opened for real and read.
#include "briscanet2/BriscaNet2_Funciones.h"
#include "vb/ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What the operator reads: the text without its access-key marks.
QString Visible(QString t)
{
    // A doubled ampersand is Qt's way of writing a real one, so it is parked as \x01 while the
    // single marks are dropped, then put back. "A && &B" reads "A & B"; dropping every ampersand
    // at once would lose the real one too.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// Works on its own copy, so the caller's list keeps its order. Both sides of a comparison pass
// through here because the order of a box's buttons depends on the platform's layout.
QStringList Ordenados(QStringList l)
{
    l.sort();
    return l;
}

// The texts of the buttons, labels and actions of a dialog as shown.
QStringList TextosDe(QWidget *w)
{
    // isVisibleTo(w) asks whether a child would show if w were shown. That lets the same reading
    // serve a window that is up and a dialog that was only constructed, where isVisible() would be
    // false for every child.
    QStringList r;
    for (auto *b : w->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(w) && !b->text().isEmpty())
            r << Visible(b->text());
    for (auto *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            r << Visible(l->text());
    // Actions are taken whether visible or not, and their tooltips count as well: a toolbar button
    // with only an icon shows its words there.
    for (auto *a : w->findChildren<QAction *>()) {
        if (!a->text().isEmpty())
            r << Visible(a->text());
        if (!a->toolTip().isEmpty())
            r << Visible(a->toolTip());
    }
    return r;
}

// English words Qt shows when its translations are missing.
const QStringList kIngles = {
    QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"), QStringLiteral("No to All"),
    QStringLiteral("Retry"), QStringLiteral("Ignore"), QStringLiteral("Abort"), QStringLiteral("Open"),
    QStringLiteral("Save"), QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:"),
    QStringLiteral("Print"), QStringLiteral("Printer"), QStringLiteral("Properties"), QStringLiteral("Close"),
    QStringLiteral("Next page"), QStringLiteral("Previous page"), QStringLiteral("First page"),
    QStringLiteral("Last page"), QStringLiteral("Zoom in"), QStringLiteral("Zoom out"), QStringLiteral("Fit width"),
    QStringLiteral("Fit page"), QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Page setup"),
    QStringLiteral("Options"), QStringLiteral("Name:"), QStringLiteral("Copies"), QStringLiteral("Pages"),
    QStringLiteral("Detail View"), QStringLiteral("List View"), QStringLiteral("Back"), QStringLiteral("Forward"),
    QStringLiteral("Parent Directory"), QStringLiteral("Create New Folder")};

// Only a whole text counts, with its case and apart from outer blanks: "Print" is caught, "Print
// preview" is not. A bare "No" is not in the list, since Spanish spells it the same.
QStringList Inglesas(const QStringList &textos)
{
    QStringList r;
    for (const QString &t : textos)
        if (kIngles.contains(t.trimmed()))
            r << t;
    return r;
}

// Runs `abre`, which shows a modal window; once it is up `lee` reads it and
// closes it.
void AlAbrir(const std::function<void()> &abre, const std::function<void(QWidget *)> &lee)
{
    // Set once the window has been handed to `lee`; it also tells at the end whether a window came
    // up at all.
    bool leido = false;
    // `abre` blocks until its window closes, so the reading has to happen inside the window's own
    // event loop. The timer, started beforehand, ticks there every 10 ms until a modal window is
    // active.
    auto *reloj = new QTimer;
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || leido)
            return;
        // Marked and stopped before `lee` runs, because `lee` may process events itself; a further
        // tick would otherwise read the same window again.
        leido = true;
        reloj->stop();
        lee(w);
        // `lee` may already have answered the window, as the letter test does; rejecting it then
        // could replace that answer.
        if (!w->isVisible())
            return;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    reloj->start();
    abre();
    // The timer's lambda refers to this function's locals and parameters, so it must go before
    // they do. It is still running here if no window appeared.
    delete reloj;
    // Without this check an unopened window would leave an empty list of texts, in which no
    // English word is found.
    EXPECT_TRUE(leido) << "no window opened";
}

// Each test runs with no operator installed. The one that was there is kept in anterior_ and put
// back afterwards, so that tests run later in the same process find it again.
class EspanolTest : public ::testing::Test {
protected:
    // The program's own boxes, as the operator gets them.
    void SetUp() override { anterior_ = ui::install(nullptr); }
    void TearDown() override { ui::install(anterior_); }
    std::shared_ptr<ui::Operator> anterior_;
};

TEST_F(EspanolTest, MessageBoxesAnswerInTheSuitesWords)
{
    const struct {
        int estilo;
        QStringList botones;
    } casos[] = {
        {ui::vbOKOnly, {QStringLiteral("Aceptar")}},
        {ui::vbOKCancel, {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}},
        {ui::vbAbortRetryIgnore | ui::vbCritical,
         {QStringLiteral("Anular"), QStringLiteral("Reintentar"), QStringLiteral("Omitir")}},
        {ui::vbYesNoCancel, {QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Cancelar")}},
        {ui::vbYesNo | ui::vbQuestion, {QStringLiteral("Sí"), QStringLiteral("No")}},
        {ui::vbRetryCancel, {QStringLiteral("Reintentar"), QStringLiteral("Cancelar")}},
    };
    for (const auto &c : casos) {
        QStringList leidos;
        AlAbrir([&] { ui::MsgBox(QStringLiteral("¿Continúa?"), c.estilo, QStringLiteral("Atención")); },
                [&](QWidget *w) {
                    auto *box = qobject_cast<QMessageBox *>(w);
                    // A failed ASSERT leaves only this lambda; AlAbrir still closes the window,
                    // and the comparison below then fails on an empty list.
                    ASSERT_NE(box, nullptr);
                    for (QAbstractButton *b : box->buttons())
                        leidos << Visible(b->text());
                });
        EXPECT_EQ(Ordenados(leidos), Ordenados(c.botones)) << "style " << c.estilo;
    }
}

TEST_F(EspanolTest, TheAnswersLetterAnswersTheBox)
{
    // As in the suite's boxes, the underlined letter answers without Alt.
    int respuesta = 0;
    AlAbrir([&] { respuesta = ui::MsgBox(QStringLiteral("Error"), ui::vbAbortRetryIgnore); },
            [&](QWidget *w) {
                // The key goes straight to the box with no modifier. "O" belongs to "Omitir",
                // hence vbIgnore below.
                QKeyEvent o(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
                QApplication::sendEvent(w, &o);
                // The box shows the button pressed for a moment, then answers.
                QElapsedTimer t;
                t.start();
                // Returning while the box is still visible would make AlAbrir reject it before the
                // key's answer arrives. The wait ends after two seconds, so a box that ignores the
                // key fails the test instead of hanging it.
                while (w->isVisible() && t.elapsed() < 2000)
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
            });
    EXPECT_EQ(respuesta, ui::vbIgnore);
}

TEST_F(EspanolTest, InputBoxAndFileChooserAreSpanish)
{
    QStringList textos;
    AlAbrir([&] { ui::InputBox(QStringLiteral("Ingrese el número"), QStringLiteral("Número")); },
            [&](QWidget *w) { textos = TextosDe(w); });
    EXPECT_TRUE(textos.contains(QStringLiteral("Aceptar"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar")));
    EXPECT_EQ(Inglesas(textos), QStringList());

    // Opening and saving differ in the accept button's word, so both are read; each pass replaces
    // `textos`.
    for (const bool abrir : {true, false}) {
        ui::FileFilter f;
        f.title = QStringLiteral("Buscar Archivos");
        f.filter = QStringLiteral("Archivos de Texto|*.Txt;");
        AlAbrir([&] { abrir ? ui::OpenFile(f) : ui::SaveFile(f); }, [&](QWidget *w) { textos = TextosDe(w); });
        EXPECT_TRUE(textos.contains(abrir ? QStringLiteral("Abrir") : QStringLiteral("Guardar")))
            << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar")));
        EXPECT_EQ(Inglesas(textos), QStringList());
    }
}

TEST_F(EspanolTest, DatePickerNamesTheMonthInSpanish)
{
    // Day 15 leaves no doubt about the order of day and month: only March can be meant.
    QString fecha = QStringLiteral("15/03/2024");
    QString mes;
    QStringList textos;
    AlAbrir([&] { BriscaNet2::ClsFunciones().PideFecha(fecha); },
            [&](QWidget *w) {
                textos = TextosDe(w);
                // This is the object name Qt gives the month button inside its calendar. If it is
                // not found, `mes` stays empty and the comparison with "marzo" fails.
                if (auto *b = w->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton")))
                    mes = b->text();
            });
    EXPECT_EQ(mes.toLower(), QStringLiteral("marzo"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Aceptar"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Inglesas(textos), QStringList());
}

TEST_F(EspanolTest, ReportPreviewAndPrintDialogAreSpanish)
{
    // Declared outside both blocks because each dialog keeps a pointer to the printer and must be
    // destroyed before it.
    QPrinter impresora;
    {
        // Constructed but never run, so no timer is needed to close it; its children already carry
        // their texts.
        QPrintPreviewDialog vista(&impresora);
        const QStringList textos = TextosDe(&vista);
        EXPECT_TRUE(textos.contains(QStringLiteral("Página siguiente"))) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Inglesas(textos), QStringList());
    }
    {
        QPrintDialog dialogo(&impresora);
        const QStringList textos = TextosDe(&dialogo);
        EXPECT_TRUE(textos.contains(QStringLiteral("Imprimir"))) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("Propiedades")));
        EXPECT_EQ(Inglesas(textos), QStringList());
    }
}

} // namespace
