// The stock movement window opened on one storeroom request: its number
// written and locked, its lines loaded (by hand) or its collector reads
// imported, shown modally and unloaded when the operator is done.
#include "requests/FrmQuelvo.h"

#include "stockform/FrmMvStock.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
    }
    ui::ShowModal(&Ventana);
    Ventana.Form_Unload();
}
