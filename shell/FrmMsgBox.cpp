/*
 * Shows a modal notice with a picture, a text and one button, which closes by itself after a
 * number of seconds. MsgBoxTemporal creates the window, fills its public fields, loads it, reveals
 * the picture for the style and shows it. The first show event starts the countdown, and Vence
 * hides the window when it ends. Fields set after Form_Load has run reach the screen through
 * ActualizarLeyenda.
 */
#include "shell/FrmMsgBox.h"

#include "vb/App.h"
#include "vb/Pump.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include "vb/VbControls.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Places and sizes are given in twips, converted at the screen's DPI as
// every other window's.
int Px(int twips)
{
    return vb::TwipsToPixelsX(twips);
}

// The five pictures, 156 x 156 pixels each.
QPixmap Dibujo(int indice)
{
    QPixmap pm(156, 156);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen blanco(Qt::white, 14, Qt::SolidLine, Qt::RoundCap);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(96);
    p.setFont(f);
    const QRectF caja(8, 8, 140, 140);
    // These numbers are the ones IndiceImagen returns and the positions in Image1; the three have
    // to change together.
    switch (indice) {
    case 0: // error: red disc, white cross
        p.setBrush(QColor(200, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(caja);
        p.setPen(blanco);
        p.drawLine(QPointF(50, 50), QPointF(106, 106));
        p.drawLine(QPointF(106, 50), QPointF(50, 106));
        break;
    case 1: // information: blue sign, white i
    case 2: // question: blue disc, white question mark
        p.setBrush(QColor(30, 80, 200));
        p.setPen(Qt::NoPen);
        if (indice == 1)
            p.drawRoundedRect(caja, 24, 24);
        else
            p.drawEllipse(caja);
        p.setPen(Qt::white);
        p.drawText(caja, Qt::AlignCenter, indice == 1 ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    case 3: { // warning: yellow triangle, exclamation mark
        QPainterPath tri;
        tri.moveTo(78, 10);
        tri.lineTo(148, 142);
        tri.lineTo(8, 142);
        tri.closeSubpath();
        p.setBrush(QColor(250, 200, 20));
        p.setPen(QPen(Qt::black, 3));
        p.drawPath(tri);
        p.setPen(Qt::black);
        // The box starts at 30 rather than at the triangle's tip, which puts the mark's centre at
        // y 86, in the wider part of the sign.
        p.drawText(QRectF(8, 30, 140, 112), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    default: // neutral emblem: grey ring with a dot
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 120, 120), 12));
        // The adjusted box is 120 pixels square and centred on (78, 78), the same centre as the
        // dot below.
        p.drawEllipse(caja.adjusted(10, 10, -10, -10));
        p.setBrush(QColor(120, 120, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(78, 78), 16, 16);
        break;
    }
    return pm;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, leaving the title and the close box.
FrmMsgBox::FrmMsgBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FrmMsgBox"));
    setWindowTitle(QStringLiteral("Aviso al operador"));
    // At 96 DPI a pixel is 15 twips, so the window measures 448 x 134 pixels.
    setFixedSize(Px(6720), Px(2010));
    setModal(true);

    LblMensaje = new QLabel(QStringLiteral("Atencion!"), this);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setGeometry(Px(1440), Px(120), Px(4935), Px(1095));
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);

    // The five labels share one rectangle, so just one of them should be visible at a time. They
    // also share a name, and vbIndex tells them apart.
    for (int i = 0; i < 5; ++i) {
        auto *img = new QLabel(this);
        img->setObjectName(QStringLiteral("Image1"));
        img->setProperty("vbIndex", i);
        img->setGeometry(Px(120), Px(240), Px(1020), Px(900));
        // The square picture is stretched to the label, 68 x 60 pixels at 96 DPI, without keeping
        // its proportions.
        img->setScaledContents(true);
        img->setPixmap(Dibujo(i));
        Image1[size_t(i)] = img;
    }
    setWindowIcon(QIcon(Dibujo(1)));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    // The frame is three pixels high and starts one pixel early, so its middle falls on 1320
    // twips. Its width is the difference of two converted positions, which keeps the right end
    // exactly at Px(6480).
    Line1->setGeometry(Px(1320), Px(1320) - 1, Px(6480) - Px(1320), 3);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(Px(2040), Px(1440), Px(3375), Px(495));
    // As the default button it answers Enter.
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

    reloj_ = new QTimer(this);
    reloj_->setSingleShot(true);
    connect(reloj_, &QTimer::timeout, this, [this] { Vence(); });
}

FrmMsgBox::~FrmMsgBox() = default;

// Compares the whole value, not its bits: 48 gives picture 3, but 52 (48 plus 4) matches no case
// and gets the neutral picture.
int FrmMsgBox::IndiceImagen(int estilo)
{
    switch (estilo) {
    case 16: return 0;
    case 64: return 1;
    case 32: return 2;
    case 48: return 3;
    default: return 4;
    }
}

// Runs once, by direct call or on the first show, whichever comes first. Titulo and Mensaje must
// be set before it, since the later call does nothing.
void FrmMsgBox::Form_Load()
{
    if (cargado_)
        return;
    cargado_ = true;
    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        // Centres on the whole primary screen: 448 x 134 on 1920 x 1080 at the origin goes to
        // (736, 473). Adding left and top covers a screen that does not start at 0.
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
}

void FrmMsgBox::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Load();
    // Showing the window again does not restart the wait.
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

void FrmMsgBox::Form_Activate()
{
    // With no positive wait the timer never starts and the notice stays until the operator closes
    // it.
    if (Espera <= 0)
        return;
    // The window waits with the event loop running (clicks, repaints and the
    // timers of other windows go on) and hides itself when the time is up.
    plazoMs_ = qint64(Espera) * 1000;
    desde_.start();
    // The longest wait MsgBoxTemporal can pass, 32767 seconds, is 32,767,000 ms and fits an int.
    reloj_->start(int(plazoMs_));
}

// Milliseconds left of the wait, counted from the first show: a 5 second notice closed after 2
// seconds answers 3000. It is 0 when no wait was started or the time has passed.
qint64 FrmMsgBox::EsperaRestante() const
{
    if (plazoMs_ <= 0 || !desde_.isValid())
        return 0;
    const qint64 resto = plazoMs_ - desde_.elapsed();
    return resto > 0 ? resto : 0;
}

void FrmMsgBox::Vence()
{
    // Closing the notice early does not stop the timer, so it can expire with the window already
    // hidden.
    if (isVisible())
        hide(); // ends the modal display
}

void FrmMsgBox::CmdAceptar_Click()
{
    setWindowTitle(QStringLiteral("ATENCION"));
    LblMensaje->clear();
    accept();
}

void FrmMsgBox::ActualizarLeyenda()
{
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    // Paints at once, so the new text appears even if the caller keeps working without returning
    // to the event loop.
    LblMensaje->repaint();
}

namespace MsgBoxTemporal {

// Blocks the caller for the whole wait, even when the operator closes the notice sooner. With
// Espera at 0 or less it returns as soon as the window is closed.
void MsgBoxTemporal(const QString &Mensaje, qint16 Estilo, const QString &Titulo, qint16 Espera)
{
    std::unique_ptr<FrmMsgBox> frm;
    vb::TrySilently([&] {
        frm = std::make_unique<FrmMsgBox>();
        frm->Mensaje = Mensaje;
        frm->Titulo = Titulo;
        frm->Espera = Espera;
    });
    // Without a window there is no wait either; the caller goes on at once.
    if (!frm)
        return;
    vb::TrySilently([&] {
        // The constructor hides none of the pictures, so all five would appear stacked with the
        // dialog.
        for (QLabel *img : frm->Image1)
            img->setVisible(false);
        frm->Form_Load();
    });
    vb::TrySilently([&] { frm->Image1[size_t(FrmMsgBox::IndiceImagen(Estilo))]->setVisible(true); });
    vb::TrySilently([&] { ui::ShowModal(frm.get()); });
    // Closed sooner than its wait (Aceptar, Enter, the close box): the caller
    // still resumes only when the wait has run out, as it always has.
    const qint64 resto = frm->EsperaRestante();
    if (resto > 0) {
        // The caller's handler is still running: the wait paints but takes
        // no key or click.
        app::InputHeld retenida;
        QEventLoop espera;
        // The nested loop is the timer's context as well as its target, so a pending shot is
        // dropped if the loop is destroyed first.
        QTimer::singleShot(int(resto), &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    frm.reset();
}

} // namespace MsgBoxTemporal

namespace Stuff10 {

qint16 CodigoTipoCpte(const QString &, const QString &, bool &)
{
    return 0;
}

qint16 CodigoTipoDocumento(const QString &)
{
    return 0;
}

} // namespace Stuff10
