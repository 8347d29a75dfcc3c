// The stock movement window opened on one storeroom request: its number
// written and locked, its lines loaded (by hand) or its collector reads
// imported, shown modally and unloaded when the operator is done.
#include "requests/FrmQuelvo.h"

#include "stockform/FrmMvStock.h"
#include "stockform/Toolvex.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The stock window's own minimum (9450 twips wide) cuts its header: it comes
// up as wide as its header's controls and the company panel beside them
// need (855 pixels at the suite's 15 twips a pixel).
void TamanoConEncabezado(FrmMvStock &v)
{
    v.Form_Resize();
    int derecha = 0;
    for (QWidget *w : v.FrmEnc0->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            derecha = std::max(derecha, w->geometry().right());
    const int margen = vb::TwipsToPixelsX(60);
    v.resize(std::max(v.width(), derecha + margen + (v.width() - v.FrmEnc0->width())),
             std::max(v.height(), vb::TwipsToPixelsY(9000)));
}

} // namespace

void FrmQuelvo::AbreEgreso(FrmMvStock &Ventana, const QString &NroSolicitud, const QString &Archivo)
{
    using V = FrmMvStock;
    Ventana.Form_Load();
    Ventana.txtFields[V::fSucursal]->setText(NroSolicitud.mid(0, 4));
    Ventana.txtFields[V::fNumero]->setText(NroSolicitud.mid(4, 8));
    Ventana.txtFields[V::fLetra]->setText(NroSolicitud.mid(12, 1));
    Ventana.txtFields[V::fSucursal]->setEnabled(false);
    Ventana.txtFields[V::fNumero]->setEnabled(false);
    Ventana.CmbLista->setEnabled(false);
    // For a request the letter's validation checks that it exists and keeps
    // its number as the voucher's.
    Ventana.CampoValida(Ventana.txtFields[V::fLetra]);
    Ventana.txtFields[V::fLetra]->setEnabled(false);
    Ventana.CmbLista->setEnabled(false);
    for (int i : {int(V::fTC_Origen), int(V::fLetra_O), int(V::fNumero_O), int(V::fSucursal_O)})
        Ventana.txtFields[size_t(i)]->setEnabled(false);
    if (ConfirmacionManual)
        Ventana.CmdCargarOrigen_Click();
    else
        Ventana.CmdCargar->setEnabled(false);
    // The collector's reads of this request only.
    if (!Archivo.trimmed().isEmpty()) {
        QString archivo = Archivo;
        Ventana.ImportarDatos(archivo);
        // Left at an error box: the reads taken are partial, and the request
        // is not offered for confirmation with them. It stays open.
        if (Ventana.pImportacionAbandonada) {
            Ventana.Form_Unload();
            return;
        }
    }
    // The proposed warehouse is validated as the operator's walk through the
    // header validates it: the voucher opens ready for "Grabar" and F2.
    if (QLineEdit *deposito = Ventana.Campo(QStringLiteral("IdDeposito"));
        deposito && !deposito->text().trimmed().isEmpty() && !Ventana.Toolvex1->Habilitado(Toolvex::PropGrabar))
        Ventana.CampoValida(deposito);
    TamanoConEncabezado(Ventana);
    // Modal to this window alone: the progress window of a collector run
    // stays within reach (to read it, or to stop the run) while the voucher
    // is open.
    Ventana.setWindowModality(Qt::WindowModal);
    ui::ShowModal(&Ventana);
    Ventana.Form_Unload();
}
