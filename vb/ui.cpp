#include "vb/ui.h"

#include "vb/DialogoArchivo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <vector>

namespace ui {

namespace {

// Turns the VB filter "Desc|*.txt|All|*.*" into Qt's "Desc (*.txt);;All (*.*)".
// Returns the Qt filter list and the entry that the 1-based index selects.
QStringList QtFilters(const QString &vbFilter)
{
    QStringList out;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        // Qt reads the patterns from the parentheses and separates them by
        // blanks. File names on Linux keep their case while the suite's
        // patterns ("*.MDB") were written for a system that ignores it, so
        // each pattern also goes in lower and upper case.
        QStringList pats;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            for (const QString &v : {t, t.toLower(), t.toUpper()})
                if (!v.isEmpty() && !pats.contains(v))
                    pats << v;
        }
        out << QStringLiteral("%1 (%2)").arg(desc, pats.join(QLatin1Char(' ')));
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty() && out.isEmpty())
        out << parts.last().trimmed();
    return out;
}

// The caption of a message box button by its answer, with its access key:
// pressing the letter answers the box.
QString TextoBoton(int answer)
{
    switch (answer) {
    case vbOK: return QStringLiteral("Aceptar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbAbort: return QStringLiteral("&Anular");
    case vbRetry: return QStringLiteral("&Reintentar");
    case vbIgnore: return QStringLiteral("&Omitir");
    case vbYes: return QStringLiteral("&Sí");
    case vbNo: return QStringLiteral("&No");
    default: return QString();
    }
}

QString OrAppTitle(const QString &title)
{
    return title.isEmpty() ? AppTitle() : title;
}

// The windows named by VentanaDeTrabajo, innermost last.
std::vector<QPointer<QWidget>> &VentanasDeTrabajo()
{
    static std::vector<QPointer<QWidget>> ventanas;
    return ventanas;
}

class QtOperator : public Operator {
public:
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        QMessageBox box(ParentWindow());
        box.setWindowTitle(OrAppTitle(title));
        box.setText(prompt);
        switch (style & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B { QMessageBox::StandardButton qt; int vb; };
        std::vector<B> buttons;
        switch (style & 0x7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const auto &b : buttons)
            set |= b.qt;
        box.setStandardButtons(set);
        // The words the suite's operators know from its boxes; Qt's Spanish
        // translation says "Interrumpir" and "Ignorar" instead.
        for (const auto &b : buttons)
            box.button(b.qt)->setText(TextoBoton(b.vb));
        size_t def = 0;
        if (style & vbDefaultButton3)
            def = 2;
        else if (style & vbDefaultButton2)
            def = 1;
        if (def >= buttons.size())
            def = 0;
        box.setDefaultButton(buttons[def].qt);
        // Escape answers Cancel where there is one, else the only button (as VB).
        for (const auto &b : buttons)
            if (b.vb == vbCancel)
                box.setEscapeButton(b.qt);
        if (buttons.size() == 1)
            box.setEscapeButton(buttons[0].qt);
        if (style & vbSystemModal)
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        auto *clicked = box.clickedButton();
        for (const auto &b : buttons)
            if (box.button(b.qt) == clicked)
                return b.vb;
        // Closed by the window manager: VB gives Cancel when there is one.
        for (const auto &b : buttons)
            if (b.vb == vbCancel)
                return vbCancel;
        return buttons.size() == 1 ? buttons[0].vb : vbCancel;
    }

    QString InputBox(const QString &prompt, const QString &title, const QString &def) override
    {
        bool ok = false;
        const QString text =
            QInputDialog::getText(ParentWindow(), OrAppTitle(title), prompt, QLineEdit::Normal, def, &ok);
        return ok ? text : QString();
    }

    QString OpenFile(const FileFilter &f) override { return Choose(f, QFileDialog::AcceptOpen); }
    QString SaveFile(const FileFilter &f) override { return Choose(f, QFileDialog::AcceptSave); }

    int ShowModal(QDialog *dialog) override { return dialog ? dialog->exec() : QDialog::Rejected; }

private:
    QString Choose(const FileFilter &f, QFileDialog::AcceptMode mode)
    {
        QFileDialog dlg(ParentWindow(), f.title);
        PreparaDialogoArchivo(dlg);
        dlg.setAcceptMode(mode);
        dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
        const QStringList filters = QtFilters(f.filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            const int idx = f.filterIndex >= 1 && f.filterIndex <= filters.size() ? f.filterIndex - 1 : 0;
            dlg.selectNameFilter(filters[idx]);
        }
        if (!f.initialDir.isEmpty())
            dlg.setDirectory(f.initialDir);
        if (!f.fileName.isEmpty())
            dlg.selectFile(f.fileName);
        if (dlg.exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dlg.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
};

std::shared_ptr<Operator> &Installed()
{
    static std::shared_ptr<Operator> op = std::make_shared<QtOperator>();
    return op;
}

} // namespace

QStringList QtNameFilters(const QString &vbFilter)
{
    return QtFilters(vbFilter);
}

Operator &current()
{
    return *Installed();
}

std::shared_ptr<Operator> install(std::shared_ptr<Operator> op)
{
    auto previous = Installed();
    Installed() = op ? std::move(op) : std::make_shared<QtOperator>();
    return previous;
}

namespace {

struct Diferido {
    QString prompt, title;
    int style;
};

// Scopes alive, and the boxes they hold.
int &Diferidores()
{
    static int n = 0;
    return n;
}

std::vector<Diferido> &Diferidos()
{
    static std::vector<Diferido> d;
    return d;
}

void MuestraDiferidos()
{
    // Taken out first: a box shown may itself be asked inside a new scope.
    std::vector<Diferido> d;
    d.swap(Diferidos());
    for (const Diferido &b : d)
        current().MsgBox(b.prompt, b.style, b.title);
}

} // namespace

AvisosDiferidos::AvisosDiferidos()
{
    ++Diferidores();
}

AvisosDiferidos::~AvisosDiferidos()
{
    if (--Diferidores() == 0)
        MuestraDiferidos();
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    if (Diferidores() > 0) {
        if ((style & 0x7) == vbOKOnly) {
            Diferidos().push_back({prompt, title, style});
            return vbOK;
        }
        MuestraDiferidos();
    }
    return current().MsgBox(prompt, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &def)
{
    return current().InputBox(prompt, title, def);
}

QString OpenFile(const FileFilter &f)
{
    return current().OpenFile(f);
}

QString SaveFile(const FileFilter &f)
{
    return current().SaveFile(f);
}

int ShowModal(QDialog *dialog)
{
    return current().ShowModal(dialog);
}

QWidget *ParentWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // A modal window takes every key: what it asks is asked over it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // The window whose command runs, whichever window the window system
    // activated meanwhile (none, as a closed dialog leaves it, or another
    // of the program's windows).
    auto &ventanas = VentanasDeTrabajo();
    for (auto it = ventanas.rbegin(); it != ventanas.rend(); ++it)
        if (*it && (*it)->isVisible())
            return (*it)->window();
    QWidget *activa = QApplication::activeWindow();
    return activa && activa->isVisible() ? activa : nullptr;
}

VentanaDeTrabajo::VentanaDeTrabajo(QWidget *ventana)
{
    VentanasDeTrabajo().emplace_back(ventana);
}

VentanaDeTrabajo::~VentanaDeTrabajo()
{
    VentanasDeTrabajo().pop_back();
}

void CloseOpenBoxes()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QWidget *previous = nullptr;
    while (QWidget *box = QApplication::activeModalWidget()) {
        if (box == previous)
            break;  // would not close
        previous = box;
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->done(QDialog::Rejected);  // its event loop ends once control returns to it
        else
            box->hide();
        if (box->parentWidget())
            box->setParent(nullptr, box->windowFlags());
    }
}

QString AppTitle()
{
    const QString name = QCoreApplication::applicationName();
    // Qt falls back to the executable's name; the program's own name is Pañol.
    if (name.isEmpty() || name == QLatin1String("panol") || name.startsWith(QLatin1String("tests_")))
        return QStringLiteral("Pañol");
    return name;
}

} // namespace ui
