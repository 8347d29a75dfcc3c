#pragma once
// Small readings shared by the stock procedures.
#include "vb/Vb.h"

#include <QString>

namespace stocktexto {

// A number written as text as a fixed-point amount, with a text that is no
// number read as 0: list entries such as "-" (an empty dialog cell) stand
// beside quantities and must not stop a count.
vb::Currency MonedaOCero(const QString &texto);

// Codes, units and list entries compare without regard to case.
using vb::Igual;

} // namespace stocktexto
