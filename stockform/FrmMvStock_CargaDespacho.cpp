// One customs dispatch for every line of the voucher: kept in the window
// and handed to the stock posting when the voucher is saved.
#include "FrmMvStock.h"

#include "queries/FrmDespacho.h"
#include "vb/ui.h"

#include <memory>

void FrmMvStock::CmdDespacho_Click()
{
    const int respuesta = ui::MsgBox(QStringLiteral("El numero de lote/despacho asignado en la siguiente pantalla, será "
                                                    "asignado a todos los articulos de este comprobante"),
                                     ui::vbInformation | ui::vbYesNo, QStringLiteral("Aviso al operador!"));
    if (respuesta != ui::vbYes)
        return;
    auto dialogo = std::make_unique<FrmDespacho>(this);
    dialogo->Despacho = DespachoGeneral;
    dialogo->Origen = OrigenDespacho;
    dialogo->Aduana = AduanaDespacho;
    ui::ShowModal(dialogo.get());
    DespachoGeneral = dialogo->Despacho;
    OrigenDespacho = dialogo->Origen;
    AduanaDespacho = dialogo->Aduana;
}
