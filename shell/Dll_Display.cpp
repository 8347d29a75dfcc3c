#include "shell/Dll_Display.h"

#include "vb/VbError.h"
#include "vb/App.h"
#include "vb/Pump.h"
#include "vb/Vb.h"
#include "shell/Lbf_CtrlDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>

namespace {
std::unique_ptr<Dll_Display> &Cartel()
{
    static std::unique_ptr<Dll_Display> cartel;
    return cartel;
}

} // namespace

Dll_Display::Dll_Display() = default;

Dll_Display::~Dll_Display() = default;

Lbf_CtrlDisplay &Dll_Display::Frm()
{
    if (!frm_)
        frm_ = std::make_unique<Lbf_CtrlDisplay>();
    return *frm_;
}

void Dll_Display::CartelInicio(const QString &Titulo, bool PermiteCancelar)
{
    vb::TrySilently([&] { Frm().setWindowTitle(Titulo); });
    vb::TrySilently([&] { Frm().CmdDisplayCancelar->setVisible(PermiteCancelar); });
    // Its "Cancelar" is the one click taken while the work it reports runs.
    app::TakesInputDuringWork(&Frm(), PermiteCancelar);
    // The window the operator was working in gets the activation back when
    // the notice closes (showing the notice may take it on some desktops).
    QWidget *activa = QApplication::activeWindow();
    if (activa && activa != frm_.get())
        anterior_ = activa;
    vb::TrySilently([&] { Frm().show(); });
}

void Dll_Display::CartelMostrar(bool &Cancelado, const std::optional<QVariant> &L1,
                                const std::optional<QVariant> &l2, const std::optional<QVariant> &l3)
{
    Lbf_CtrlDisplay &frm = Frm();
    const std::optional<QVariant> *lineas[3] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i) {
        if (lineas[i]->has_value())
            frm.LblCtrol[size_t(i)]->setText(TextoSeguro(**lineas[i]));
    }
    frm.repaint();
    Cancelado = frm.CmdDisplayCancelar->text() == QLatin1String("Abortado");
    app::DoEvents();
}

void Dll_Display::CartelCerrar()
{
    if (!frm_)
        return;
    vb::TrySilently([&] { frm_->hide(); });
    frm_->Timer1->stop();
    if (anterior_ && anterior_->isVisible())
        vb::TrySilently([&] { anterior_->activateWindow(); });
    anterior_.clear();
    // Released to the event loop rather than deleted here: a caller may close
    // the notice from a handler that runs while Qt is still delivering the
    // notice's own activation (another caller's loop showed it), and Qt keeps
    // using the window after that handler returns.
    frm_.release()->deleteLater();
}

void Dll_Display::setSiempre_Visible(bool valor)
{
    vb::TrySilently([&] { Frm().SiempreVisible(valor); });
}

QString Dll_Display::TextoSeguro(const QVariant &valor)
{
    // The value's regional text (numbers with the regional decimal
    // separator, dates as the short date); one that has none shows empty.
    if (valor.isNull() || !valor.isValid())
        return QString();
    try {
        return vb::CStr(valor);
    } catch (...) {
        return QString();
    }
}

Dll_Display &gCartel()
{
    auto &c = Cartel();
    if (!c)
        c = std::make_unique<Dll_Display>();
    return *c;
}

void ReleaseCartel()
{
    Cartel().reset();
}
