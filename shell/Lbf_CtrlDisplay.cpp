#include "shell/Lbf_CtrlDisplay.h"

#include "vb/VbControls.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// Places and sizes are given in twips, converted at the screen's DPI as
// every other window's.
int Px(int twips)
{
    return vb::TwipsToPixelsX(twips);
}

// One frame of the turning animation: twelve spokes, the one of this frame
// dark and the ones behind it fading.
QPixmap DibujaFrame(int n)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    for (int k = 0; k < 12; ++k) {
        const int atras = (n - 1 - k + 12) % 12; // 0 = this frame's spoke
        const int tono = std::min(230, 40 + atras * 20);
        QPen pen(QColor(tono, tono, tono));
        pen.setWidth(3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.save();
        p.rotate(k * 30.0);
        p.drawLine(QPointF(0, -7), QPointF(0, -14));
        p.restore();
    }
    return pm;
}

} // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)  // topmost only through SiempreVisible
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setFixedSize(Px(AnchoTwips), Px(AltoTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    QFont fuente(QStringLiteral("MS Sans Serif"));
    fuente.setPointSize(12);
    fuente.setBold(true);
    const int tops[3] = {120, 480, 840};
    for (int i = 0; i < 3; ++i) {
        auto *lbl = new QLabel(this);
        lbl->setObjectName(QStringLiteral("LblCtrol"));
        lbl->setProperty("vbIndex", i);
        lbl->setGeometry(0, Px(tops[i]), Px(7815), Px(290) + 2);
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setFont(fuente);
        lbl->setAutoFillBackground(true);
        lbl->setPalette(pal);
        LblCtrol[size_t(i)] = lbl;
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Px(3480), Px(1320), Px(1095), Px(975) - 20);
    Image1->setAlignment(Qt::AlignCenter);

    BarraProgreso = new QProgressBar(this);
    BarraProgreso->setObjectName(QStringLiteral("BarraProgreso"));
    BarraProgreso->setRange(0, 12);
    BarraProgreso->setTextVisible(false);
    BarraProgreso->setGeometry(Px(2520), Px(2160), Px(2805), Px(180));

    CmdDisplayCancelar = new QPushButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(Px(3120), Px(2400), Px(1695), Px(375));
    CmdDisplayCancelar->setAutoDefault(false);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, [this] { CmdDisplayCancelar_Click(); });

    ImageList1.reserve(13);
    ImageList1.emplace_back();
    for (int n = 1; n <= 12; ++n)
        ImageList1.push_back(DibujaFrame(n));

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Form_Load();
    Timer1->start();
}

Lbf_CtrlDisplay::~Lbf_CtrlDisplay() = default;

void Lbf_CtrlDisplay::Form_Load()
{
    // Each step stands alone: a missing screen or frame must not stop the
    // notice from opening.
    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
    MuestraFrame(1);
    // Semi-transparent where the window system allows it.
    setWindowOpacity(Alfa / 255.0);
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    ++contador_;
    MuestraFrame(contador_);
    if (contador_ >= 12)
        contador_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    CmdDisplayCancelar->setText(QStringLiteral("Abortado"));
}

void Lbf_CtrlDisplay::MuestraFrame(int n)
{
    if (n < 1 || n >= int(ImageList1.size()))
        return; // a missing frame leaves the previous picture
    frame_ = n;
    Image1->setPixmap(ImageList1[size_t(n)]);
    BarraProgreso->setValue(n);
}

void Lbf_CtrlDisplay::SiempreVisible(bool valor)
{
    const QRect lugar = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setGeometry(lugar);
    show();
}
