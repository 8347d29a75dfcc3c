#pragma once
// Every operator dialog of the program goes through here: message boxes,
// input boxes, file choosers and modal windows. The default implementation
// shows Qt dialogs; tests install a scripted responder (tests/support) that
// records each box and answers from a queue.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QDialog;

namespace ui {

// VB message box style bits.
enum Style : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
    vbSystemModal = 4096
};

// VB message box answers.
enum Answer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct FileFilter {
    QString title;
    QString filter;     // VB form: "Description|*.txt|All|*.*"
    int filterIndex = 1;
    QString initialDir;
    QString fileName;
};

// What shows boxes. Swapped as a whole by tests.
class Operator {
public:
    virtual ~Operator() = default;
    virtual int MsgBox(const QString &prompt, int style, const QString &title) = 0;
    // Returns the typed text, or "" when cancelled (as VB's InputBox).
    virtual QString InputBox(const QString &prompt, const QString &title, const QString &def) = 0;
    // Returns the chosen full path, or "" when cancelled.
    virtual QString OpenFile(const FileFilter &f) = 0;
    virtual QString SaveFile(const FileFilter &f) = 0;
    // Shows a window modally; returns QDialog's result code.
    virtual int ShowModal(QDialog *dialog) = 0;
};

// The installed operator (the Qt one unless a test installed another).
Operator &current();
// Installs an operator; returns the previous one. Passing nullptr restores Qt.
std::shared_ptr<Operator> install(std::shared_ptr<Operator> op);

// Convenience wrappers with VB's defaults: title "" means the program's name
// (the operator gets the title as given; the Qt one shows AppTitle() for "").
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &def = QString());
QString OpenFile(const FileFilter &f);
QString SaveFile(const FileFilter &f);
int ShowModal(QDialog *dialog);

// While it lives, a box that only tells (OK alone) is held back and shown
// when it ends, in the order asked; a box that asks shows the held ones
// first, then itself. A save holding the database's write lock keeps it no
// longer than its work takes: the operator reads its refusal after the lock
// is gone, and no other station waits on a box. Nested scopes hold for the
// outermost.
class AvisosDiferidos {
public:
    AvisosDiferidos();
    ~AvisosDiferidos();
    AvisosDiferidos(const AvisosDiferidos &) = delete;
    AvisosDiferidos &operator=(const AvisosDiferidos &) = delete;
};

// The window a box, an input box or a file chooser opens over: the modal
// window in front, else the window whose command runs (VentanaDeTrabajo),
// else the active window; null when there is none.
QWidget *ParentWindow();

// While it lives, boxes that no modal window takes open over this window:
// a command that asks its questions after a file chooser closed keeps them
// over the window the operator works in.
class VentanaDeTrabajo {
public:
    explicit VentanaDeTrabajo(QWidget *ventana);
    ~VentanaDeTrabajo();
    VentanaDeTrabajo(const VentanaDeTrabajo &) = delete;
    VentanaDeTrabajo &operator=(const VentanaDeTrabajo &) = delete;
};

// The program's title used when a box gives none.
QString AppTitle();

// Closes every box and modal window still open, innermost first, as if the
// operator had cancelled it, and detaches it from its parent window. For a
// shutdown that runs inside a box's own event loop (an end signal): the box
// lives on its caller's stack or in its owner's hands, so deleting the window
// it was shown over must not delete it too.
void CloseOpenBoxes();

// The VB filter "Desc|*.txt|All|*.*" in Qt's form {"Desc (*.txt)", "All (*.*)"}.
QStringList QtNameFilters(const QString &vbFilter);

} // namespace ui
