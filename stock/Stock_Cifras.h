#pragma once
// Figures of the stock are kept to four decimals, and every check that
// compares them allows the same: half the last place for each rounding
// between them, and the float noise of summing such figures. A serial
// number is one piece, a rule every check of serials asks here.
#include "stock/Stock_Texto.h"

#include <QString>

#include <optional>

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

// What one row in a line's unit, kept to four decimals, may stand off its
// figure in the article's unit: the last decimal by the article's units
// in one unit of the line (`factor`), never less than that decimal.
double HolguraDeFila(double factor);
// Whether rows that take `toma` of a lot holding `saldo` (both in the
// article's unit), with the rounding `holgura` between their figures, take
// the lot to its last piece: what they would leave is nothing or a crumb of
// that rounding. Such a lot is taken whole. One rule for the lot dialog,
// which then proposes the lot's whole stock, and for the guard, which
// refuses a lot so taken that is not left at exactly 0.
bool TomaEntero(double saldo, double toma, double holgura);

// A figure in a line's unit of `factor` of the article's unit each (a
// bundle of 7 pieces) is kept to four decimals, so it names pieces only as
// that writing does: one piece of 7 is 0,1429, which by the factor is
// 1,0003. The whole pieces a figure names where its four-decimal writing is
// theirs, wherever it comes from; none where it is no whole number of them,
// or where the line's unit is no larger than a piece.
std::optional<double> PiezasQueNombra(double enLinea, double factor);

// A serial number is one piece: whether `piezas` serial numbers account for
// `cantidad`, one piece each, `redondeos` roundings apart. With `aLoSumo`
// less is enough (a count posts only the numbers whose balance changes, and
// a line in boxes takes a part of a box for a piece).
bool UnaPiezaCadaSerie(double cantidad, double piezas, double redondeos = 0, bool aLoSumo = false);
// How every refusal under that rule ends: " y cada serie es una sola pieza".
QString CadaSerieUnaPieza();

} // namespace stockcifras
