// How the checks reach the set-up group's entry state and number proposal.
#include "stockform/FrmMvStock.h"

#include <QMetaObject>

void FrmMvStock::EntraEnDetalle()
{
    if (metaObject()->indexOfMethod("DetalleOn(bool)") >= 0)
        QMetaObject::invokeMethod(this, "DetalleOn", Qt::DirectConnection, Q_ARG(bool, true));
}

void FrmMvStock::ProponeNumero()
{
    Llama("AsignarNumeroComprobante");
}
