#pragma once
// Figures of the stock are kept to four decimals, and every check that
// compares them allows the same: half the last place for each rounding
// between them, and the float noise of summing such figures. A serial
// number is one piece, a rule every check of serials asks here.
#include "stock/Stock_Texto.h"

#include <QString>

namespace stockcifras {

// Half the last of the four decimals: what one rounding may move a figure.
constexpr double kMedioUltimo = stocktexto::kMedioDecimal;

// How far apart two figures may stand and still be the same figure, with
// `redondeos` roundings between them (none: only the noise of summing).
double Tolerancia(double redondeos = 0);
// Whether `a` and `b` are the same figure, `redondeos` roundings apart.
bool Iguales(double a, double b, double redondeos = 0);
// Whether `a` is below `b` by more than that.
bool Menor(double a, double b, double redondeos = 0);

// A serial number is one piece: whether `piezas` serial numbers account for
// `cantidad`, one piece each, `redondeos` roundings apart. With `aLoSumo`
// less is enough (a count posts only the numbers whose balance changes, and
// a line in boxes takes a part of a box for a piece).
bool UnaPiezaCadaSerie(double cantidad, double piezas, double redondeos = 0, bool aLoSumo = false);
// How every refusal under that rule ends: " y cada serie es una sola pieza".
QString CadaSerieUnaPieza();

} // namespace stockcifras
