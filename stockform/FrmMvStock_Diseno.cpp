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
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace {

constexpr int kAlto = 300;          // a text box's height
constexpr int kAltoEncabezado = 2000;
constexpr int kAltoPie = 1240;
constexpr int kAnchoEmpresa = 3400;

void Ubica(QWidget *w, int left, int top, int width, int height = kAlto)
{
    if (w)
        vb::Move(w, left, top, width, height);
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
        LblEmpresa[0]->setStyleSheet(QStringLiteral("font-weight:bold;"));
        LblEmpresa[2]->setStyleSheet(QStringLiteral("color:gray; font-size:7pt;"));
        for (QLabel *l : {lblDescMotivo, LblDescDeposito})
            l->setStyleSheet(QStringLiteral("color:#35506b;"));
        for (QLabel *l : lblStockInfo)
            l->setFrameShape(QFrame::StyledPanel);
        LblEmpresa[1]->setWordWrap(true);
        LblEmpresa[2]->setWordWrap(true);

        // Header, by rows.
        Ubica(lblFields[fSucursal], 60, 60, 1800);
        Ubica(txtFields[fSucursal], 1900, 60, 600);
        Ubica(txtFields[fNumero], 2530, 60, 1050);
        Ubica(txtFields[fLetra], 3610, 60, 330);
        Ubica(CmbLista, 4050, 60, 4700);
        Ubica(LblES, 8800, 60, 500);
        Ubica(lblFields[fFecha], 60, 420, 1800);
        Ubica(txtFields[fFecha], 1900, 420, 1200);
        Ubica(lblFields[fIdMotivoStock], 3300, 420, 1150);
        Ubica(txtFields[fIdMotivoStock], 4500, 420, 600);
        Ubica(lblDescMotivo, 5150, 420, 4100);
        Ubica(lblFields[fIdDeposito], 60, 780, 1800);
        Ubica(txtFields[fIdDeposito], 1900, 780, 600);
        Ubica(LblDescDeposito, 2550, 780, 2600);
        Ubica(lblFields[fIdDepositoDestino], 5200, 780, 1400);
        Ubica(txtFields[fIdDepositoDestino], 6650, 780, 600);
        Ubica(lblFields[fCuentaProveedor], 5200, 780, 900);
        Ubica(txtFields[fCuentaProveedor], 6150, 780, 1600);
        Ubica(lblFields[fTC_Origen], 60, 1140, 1800);
        Ubica(txtFields[fTC_Origen], 1900, 1140, 600);
        Ubica(txtFields[fLetra_O], 2530, 1140, 330);
        Ubica(lblFields[fNumero_O], 2950, 1140, 650);
        Ubica(txtFields[fSucursal_O], 3600, 1140, 600);
        Ubica(txtFields[fNumero_O], 4230, 1140, 1050);
        Ubica(CmdCargarOrigen, 5400, 1110, 1300, 360);
        Ubica(CmdBorrador, 60, 1560, 1300, 360);
        Ubica(CmdverScan, 1420, 1560, 1300, 360);
        Ubica(CmdDespacho, 2780, 1560, 1500, 360);
        Ubica(CmdCargar, 4340, 1560, 1300, 360);

        // Brand entry.
        Ubica(LblMarcaTitulo, 0, 0, 9615, 240);
        Ubica(TxtMarca_Nombre, 60, 270, 2400);
        Ubica(TxtMarca_CodArtProv, 60, 560, 2400, 285);
        Ubica(LblDescArticulo, 2520, 270, 4600, 575);
        Ubica(TxtMarca_Cantidad, 7200, 270, 1100);
        Ubica(CmdAceptarMarca, 8400, 270, 1150, 575);

        // Company panel.
        Ubica(PicLogo, 60, 60, 1080, 1080);
        Ubica(LblEmpresa[0], 1200, 60, kAnchoEmpresa - 1300);
        Ubica(LblEmpresa[1], 1200, 360, kAnchoEmpresa - 1300, 780);
        Ubica(LblEmpresa[2], 60, 1260, kAnchoEmpresa - 160, 600);

        // Footer, by rows.
        Ubica(lblFields[fControladoPor], 60, 60, 1300);
        Ubica(txtFields[fControladoPor], 1400, 60, 5000);
        Ubica(ChkStockDeposito, 6550, 60, 3400);
        Ubica(chkMarca, 10000, 60, 1000);
        Ubica(ChkBarCode, 60, 420, 3200);
        Ubica(ChkCodigoBarra, 3300, 420, 3200);
    }

    const int ancho = vb::PixelsToTwipsX(width());
    const int alto = vb::PixelsToTwipsY(height());
    const int altoMenu = vb::PixelsToTwipsY(BarraMenu->sizeHint().height());
    const int altoBarra = vb::PixelsToTwipsY(Toolvex1->sizeHint().height());
    const int altoEstado = vb::PixelsToTwipsY(sbStatusBar->sizeHint().height());
    Ubica(BarraMenu, 0, 0, ancho, altoMenu);
    Ubica(Toolvex1, 0, altoMenu, ancho, altoBarra);
    const int topEnc = altoMenu + altoBarra;
    Ubica(FrmEnc0, 0, topEnc, ancho - kAnchoEmpresa - 60, kAltoEncabezado);
    Ubica(FrmEmpresa, ancho - kAnchoEmpresa, topEnc, kAnchoEmpresa - 30, kAltoEncabezado);
    Ubica(FrmMarca, 0, topEnc + kAltoEncabezado - 855, 9615, 855);
    Ubica(ListBuscaTextual, 60, topEnc + kAltoEncabezado, 2400, 1500);
    Ubica(Label2, 0, topEnc + kAltoEncabezado + 30, ancho, 270);

    // The grid takes what the header, footer and bars leave; the footer
    // follows it.
    const int topGrilla = topEnc + kAltoEncabezado + 300;
    const int altoGrilla = std::max(900, alto - topGrilla - kAltoPie - altoEstado - 40);
    Ubica(MSFlexGrid2, 50, topGrilla, ancho - 100, altoGrilla);
    const int topPie = topGrilla + altoGrilla + 20;
    Ubica(FrmPie, 0, topPie, ancho, kAltoPie);
    Ubica(LblMensaje, 6550, 420, std::max(600, ancho - 6650));
    const int anchoInfo = (ancho - 120) / 4;
    for (int i = 0; i < 4; ++i)
        Ubica(lblStockInfo[size_t(i)], 60 + i * anchoInfo, 800, anchoInfo - 60, 360);
    Ubica(picStatus, 60, 800, ancho - 120, 360);
    Ubica(StatusBar1, 60, 800, ancho - 120, 360);
    Ubica(sbStatusBar, 0, alto - altoEstado, ancho, altoEstado);
}
