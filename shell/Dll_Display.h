#pragma once
// The progress notice of long operations. The program keeps one instance,
// gCartel(), which the windows that need a notice share.
//
// Cancel protocol: open with PermiteCancelar true, call CartelMostrar once
// per unit of work and leave the loop when it reports Cancelado; then close
// with CartelCerrar. A click on Cancel is reported by the next CartelMostrar
// (each call lets pending window events run once, at its end), and every
// further call reports it until CartelCerrar.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QVariant>
#include <memory>
#include <optional>

class Lbf_CtrlDisplay;

class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();
    Dll_Display(const Dll_Display &) = delete;
    Dll_Display &operator=(const Dll_Display &) = delete;

    // Opens the notice: caption Titulo (not drawn: the window has no title
    // bar), Cancel visible exactly when PermiteCancelar. The lines keep what
    // they held.
    void CartelInicio(const QString &Titulo, bool PermiteCancelar);
    // Sets each line that is passed (a null value shows an empty line),
    // repaints, sets Cancelado from the Cancel button's caption, then lets
    // pending window events run once.
    void CartelMostrar(bool &Cancelado, const std::optional<QVariant> &L1 = std::nullopt,
                       const std::optional<QVariant> &l2 = std::nullopt,
                       const std::optional<QVariant> &l3 = std::nullopt);
    // Hides and unloads the window (its object is freed by the event loop)
    // and gives the activation back to the window that had it when the
    // notice opened; the next CartelInicio starts afresh.
    void CartelCerrar();
    // True: above all other windows; False: the normal order.
    void setSiempre_Visible(bool valor);

    // The notice window when loaded, else nullptr (tests look at it).
    Lbf_CtrlDisplay *Ventana() const { return frm_.get(); }

private:
    Lbf_CtrlDisplay &Frm();  // loads the window on first touch
    static QString TextoSeguro(const QVariant &valor);
    std::unique_ptr<Lbf_CtrlDisplay> frm_;
    QPointer<QWidget> anterior_;  // active when the notice opened
};

// The program's notice, created on first use.
Dll_Display &gCartel();
// Shutdown releases it (closing its window); the next use creates a new one.
void ReleaseCartel();
