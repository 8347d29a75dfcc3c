// Places the window's controls (twips, as the rest of the window measures):
// the header with the type list and the origin voucher, the brand entry over
// its lower part, the company panel at its right, the title bar and the
// grid, the footer and the status bar.
#include "FrmMvStock.h"

#include "Toolvex.h"
#include "shell/PictureBox.h"
#include "vb/VbControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

constexpr int kAlto = 300;          // a text box's height
constexpr int kAltoEncabezado = 2000;
constexpr int kAltoPie = 1240;
constexpr int kFilaInfo = 800;      // the footer's stock information row
constexpr int kAnchoEmpresa = 3400;

void Ubica(QWidget *w, int left, int top, int width, int height = kAlto)
{
    if (w)
        vb::Move(w, left, top, width, height);
}

// The room a caption, check box or button needs for its whole text in its
// own font (0 for other controls).
int AnchoTexto(QWidget *w)
{
    if (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w))
        return vb::PixelsToTwipsX(w->sizeHint().width() + 4);
    return 0;
}

// One row of controls at their designed places, left to right. A control
// whose text needs more room than designed gets it, and the controls after it
// on the row move right by as much: the order stays, nothing is cut.
struct Pieza {
    QWidget *w;
    int left, width;
    int height = kAlto;
    int dy = 0;  // offset from the row's top (a taller button)
};

void Fila(int top, std::initializer_list<Pieza> piezas)
{
    int corre = 0;
    for (const Pieza &p : piezas) {
        if (!p.w)
            continue;
        const int ancho = std::max(p.width, AnchoTexto(p.w));
        Ubica(p.w, p.left + corre, top + p.dy, ancho, p.height);
        corre += ancho - p.width;
    }
}

} // namespace

void FrmMvStock::Disena()
{
    if (!disenado_) {
        disenado_ = true;
        FrmEnc0->setFrameShape(QFrame::StyledPanel);
        FrmPie->setFrameShape(QFrame::StyledPanel);
        FrmEmpresa->setFrameShape(QFrame::StyledPanel);
        FrmMarca->setFrameShape(QFrame::NoFrame);
        Label2->setStyleSheet(QStringLiteral("background:#35506b; color:white; font-weight:bold; padding-left:4px;"));
        LblES->setStyleSheet(QStringLiteral("font-weight:bold;"));
        LblMarcaTitulo->setStyleSheet(QStringLiteral("background:#006400; color:white; font-weight:bold;"));
        LblDescArticulo->setStyleSheet(QStringLiteral("background:white; border:1px solid gray;"));
        LblMensaje->setStyleSheet(QStringLiteral("color:#b00000; font-weight:bold;"));
        LblMensaje->setWordWrap(true);
        LblEmpresa[0]->setStyleSheet(QStringLiteral("font-weight:bold;"));
        LblEmpresa[2]->setStyleSheet(QStringLiteral("color:gray; font-size:7pt;"));
        for (QLabel *l : {lblDescMotivo, LblDescDeposito})
            l->setStyleSheet(QStringLiteral("color:#35506b;"));
        for (QLabel *l : lblStockInfo)
            l->setFrameShape(QFrame::StyledPanel);
        LblEmpresa[1]->setWordWrap(true);
        LblEmpresa[2]->setWordWrap(true);

        // Header, by rows.
        Fila(60, {{lblFields[fSucursal], 60, 1800},
                  {txtFields[fSucursal], 1900, 600},
                  {txtFields[fNumero], 2530, 1050},
                  {txtFields[fLetra], 3610, 330},
                  {CmbLista, 4050, 4700},
                  {LblES, 8800, 500}});
        Fila(420, {{lblFields[fFecha], 60, 1800},
                   {txtFields[fFecha], 1900, 1200},
                   {lblFields[fIdMotivoStock], 3300, 1150},
                   {txtFields[fIdMotivoStock], 4500, 600},
                   {lblDescMotivo, 5150, 4100}});
        Fila(780, {{lblFields[fIdDeposito], 60, 1800},
                   {txtFields[fIdDeposito], 1900, 600},
                   {LblDescDeposito, 2550, 2600},
                   {lblFields[fIdDepositoDestino], 5200, 1400},
                   {txtFields[fIdDepositoDestino], 6650, 600}});
        Fila(780, {{lblFields[fIdDeposito], 60, 1800},
                   {txtFields[fIdDeposito], 1900, 600},
                   {LblDescDeposito, 2550, 2600},
                   {lblFields[fCuentaProveedor], 5200, 900},
                   {txtFields[fCuentaProveedor], 6150, 1600}});
        Fila(1140, {{lblFields[fTC_Origen], 60, 1800},
                    {txtFields[fTC_Origen], 1900, 600},
                    {txtFields[fLetra_O], 2530, 330},
                    {lblFields[fNumero_O], 2950, 650},
                    {txtFields[fSucursal_O], 3600, 600},
                    {txtFields[fNumero_O], 4230, 1050},
                    {CmdCargarOrigen, 5400, 1300, 360, -30}});
        Fila(1560, {{CmdBorrador, 60, 1300, 360},
                    {CmdverScan, 1420, 1300, 360},
                    {CmdDespacho, 2780, 1500, 360},
                    {CmdCargar, 4340, 1300, 360}});

        // Brand entry.
        Ubica(LblMarcaTitulo, 0, 0, 9615, 240);
        Ubica(TxtMarca_Nombre, 60, 270, 2400);
        Ubica(TxtMarca_CodArtProv, 60, 560, 2400, 285);
        Ubica(LblDescArticulo, 2520, 270, 4600, 575);
        Ubica(TxtMarca_Cantidad, 7200, 270, 1100);
        Ubica(CmdAceptarMarca, 8400, 270, 1150, 575);

        // Footer, by rows.
        Fila(60, {{lblFields[fControladoPor], 60, 1300},
                  {txtFields[fControladoPor], 1400, 5000},
                  {ChkStockDeposito, 6550, 3400},
                  {chkMarca, 10000, 1000}});
        Fila(420, {{ChkBarCode, 60, 3200}, {ChkCodigoBarra, 3300, 3200}});
    }

    // The company panel is as wide as the company's name needs (bold, one line).
    const int anchoEmpresa = std::max(kAnchoEmpresa, 1200 + AnchoTexto(LblEmpresa[0]) + 100);
    Ubica(PicLogo, 60, 60, 1080, 1080);
    Ubica(LblEmpresa[0], 1200, 60, anchoEmpresa - 1300);
    Ubica(LblEmpresa[1], 1200, 360, anchoEmpresa - 1300, 780);
    Ubica(LblEmpresa[2], 60, 1260, anchoEmpresa - 160, 600);

    const int ancho = vb::PixelsToTwipsX(width());
    const int alto = vb::PixelsToTwipsY(height());
    const int altoMenu = vb::PixelsToTwipsY(BarraMenu->sizeHint().height());
    const int altoBarra = vb::PixelsToTwipsY(Toolvex1->sizeHint().height());
    const int altoEstado = vb::PixelsToTwipsY(sbStatusBar->sizeHint().height());
    Ubica(BarraMenu, 0, 0, ancho, altoMenu);
    Ubica(Toolvex1, 0, altoMenu, ancho, altoBarra);
    const int topEnc = altoMenu + altoBarra;
    Ubica(FrmEnc0, 0, topEnc, ancho - anchoEmpresa - 60, kAltoEncabezado);
    Ubica(FrmEmpresa, ancho - anchoEmpresa, topEnc, anchoEmpresa - 30, kAltoEncabezado);
    Ubica(FrmMarca, 0, topEnc + kAltoEncabezado - 855, 9615, 855);
    Ubica(ListBuscaTextual, 60, topEnc + kAltoEncabezado, 2400, 1500);
    Ubica(Label2, 0, topEnc + kAltoEncabezado + 30, ancho, 270);

    // The grid takes what the header, footer and bars leave; the footer
    // follows it, taller by the message's own row when it has one.
    lugarMensaje_ = LugarMensaje(ancho);
    const int topInfo = lugarMensaje_.top() < kFilaInfo ? kFilaInfo : lugarMensaje_.bottom() + 40;
    const int altoPie = kAltoPie + topInfo - kFilaInfo;
    const int topGrilla = topEnc + kAltoEncabezado + 300;
    const int altoGrilla = std::max(900, alto - topGrilla - altoPie - altoEstado - 40);
    Ubica(MSFlexGrid2, 50, topGrilla, ancho - 100, altoGrilla);
    const int topPie = topGrilla + altoGrilla + 20;
    Ubica(FrmPie, 0, topPie, ancho, altoPie);
    Ubica(LblMensaje, lugarMensaje_.left(), lugarMensaje_.top(), lugarMensaje_.width(), lugarMensaje_.height());
    const int anchoInfo = (ancho - 120) / 4;
    for (int i = 0; i < 4; ++i)
        Ubica(lblStockInfo[size_t(i)], 60 + i * anchoInfo, topInfo, anchoInfo - 60, 360);
    Ubica(picStatus, 60, topInfo, ancho - 120, 360);
    Ubica(StatusBar1, 60, topInfo, ancho - 120, 360);
    Ubica(sbStatusBar, 0, alto - altoEstado, ancho, altoEstado);
}

namespace {

// A text's width in pixels on `label`. Shaping the text costs more than the
// rest of placing it, and the statuses are the same few texts save after
// save, in every window of the kind: measured once per font.
int AnchoTexto(const QLabel &label, const QString &texto)
{
    struct Medido {
        QFont fuente;
        int dpi;
        QString texto;
        int ancho;
    };
    static std::vector<Medido> medidos;
    const QFont fuente = label.font();
    const int dpi = label.logicalDpiX();
    for (const Medido &m : medidos)
        if (m.dpi == dpi && m.texto == texto && m.fuente == fuente)
            return m.ancho;
    const int ancho = label.fontMetrics().horizontalAdvance(texto);
    if (medidos.size() >= 32)
        medidos.erase(medidos.begin());
    medidos.push_back({fuente, dpi, texto, ancho});
    return ancho;
}

} // namespace

QRect FrmMvStock::LugarMensaje(int ancho) const
{
    const int left = std::max(6550, vb::Left(ChkCodigoBarra) + vb::Width(ChkCodigoBarra) + 50);
    const QRect alLado(left, 420, std::max(600, ancho - left - 100), kAlto);
    const QString texto = LblMensaje->text();
    if (texto.isEmpty())
        return alLado;
    LblMensaje->ensurePolished();  // its bold face comes from its style sheet
    const int margen = 2 * (LblMensaje->margin() + LblMensaje->frameWidth()) + 4;
    if (vb::PixelsToTwipsX(AnchoTexto(*LblMensaje, texto) + margen) <= alLado.width())
        return alLado;
    // A status the collector builds from a long code and large counts, or
    // any message on a narrow window: wrapped across the footer, whole.
    const int anchoFila = ancho - 120;
    const int alto = vb::PixelsToTwipsY(LblMensaje->heightForWidth(vb::TwipsToPixelsX(anchoFila)) + 4);
    return QRect(60, kFilaInfo, anchoFila, std::max(kAlto, alto));
}

void FrmMvStock::AjustaPie()
{
    if (disenado_ && LugarMensaje(vb::PixelsToTwipsX(width())) != lugarMensaje_)
        Disena();
}
