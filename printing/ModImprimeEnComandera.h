#pragma once
// Order and priced tickets on a station's serial ticket printer (ESC/POS).
// ModImprimeEnComandera::ImprimeEnComandera itself is declared with the
// print dispatcher (printing/ModGlobal_Impresion.h).
#include "vb/Vb.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vb {
class MSComm;
}

namespace ModImprimeEnComandera {

// The first (ancho - 9) characters of the text (cut or blank-filled), "$ "
// and the amount as "###0.00" right-aligned to 7 characters (a longer
// amount is kept whole rather than losing digits).
QString LineaConImporte(const QString &texto, vb::Currency importe, int ancho);

// The serial control of the ticket printer: created at the first ticket and
// kept for the run.
vb::MSComm &MSComm1();

// The clock of the ticket's date line (the workstation's by default).
inline std::function<QDateTime()> Reloj;

} // namespace ModImprimeEnComandera
