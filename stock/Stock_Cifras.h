#pragma once
// Figures of the stock are kept to four decimals, and every check that
// compares them allows the same: half the last place for each rounding
// between them, and the float noise of summing such figures. A serial
// number is one piece, a rule every check of serials asks here.
#include "stock/Stock_Texto.h"

#include <QString>

#include <cstdint>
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
// in one unit of the line (`factor`), never less than that decimal; nothing
// at a factor of 1, where the two figures are one.
double HolguraDeFila(double factor);
// Whether rows that take `toma` of a lot holding `saldo` (both in the
// article's unit), with the rounding `holgura` between their figures, take
// the lot to its last piece: what they would leave is nothing or a crumb of
// that rounding. Such a lot is taken whole. One rule for the lot dialog,
// which then proposes the lot's whole stock, and for the guard, which
// refuses a lot so taken that is not left at exactly 0.
bool TomaEntero(double saldo, double toma, double holgura);

// `Piezas` for a line in bundles only: a unit no larger than a piece is no
// bundle, and a count reads its figure as it is.
std::optional<double> PiezasQueNombra(double enLinea, double factor);

// A serial number is one piece: whether `piezas` serial numbers account for
// `cantidad`, one piece each, `redondeos` roundings apart. With `aLoSumo`
// less is enough (a count posts only the numbers whose balance changes, and
// a line in boxes takes a part of a box for a piece).
bool UnaPiezaCadaSerie(double cantidad, double piezas, double redondeos = 0, bool aLoSumo = false);
// How every refusal under that rule ends: " y cada serie es una sola pieza".
QString CadaSerieUnaPieza();

// A piece of the article's unit, as a figure in bundles names it. A figure
// in a line's unit is written to four decimals, so it names whole pieces
// only approximately (one piece of 7 is 0,1429 BL): a figure whose
// four-decimal writing is that of a whole number of pieces at `factor`
// (units of the article in one of the line) means those pieces, wherever
// it comes from (typed, proposed, counted, stored by an earlier version).
// Those pieces, signed as the figure; nothing for any other figure. At a
// factor of 1 a figure names pieces only where it is one: nothing is
// rounded there.
std::optional<double> Piezas(double enLinea, double factor);

// A crumb: less than a thousandth of the article's unit beside a lot's
// whole pieces, what an earlier version's rounding left in it.
constexpr double kMiga = 0.001;
// The crumb a holding of `saldo` keeps beside its whole pieces, signed
// (1,0003 keeps 0,0003, 0,9996 keeps -0,0004); 0 where it holds whole
// pieces or a part of a piece of a thousandth or more.
double Miga(double saldo);

// What a figure of `enLinea` in a line's unit weighs in the article's unit
// when the crumb rule sets it against a lot's holding: the whole pieces it
// names (0,2857 of 7 is 2, not 1,9999), else its figure by the factor.
double EnArticulo(double enLinea, double factor);

// The crumb rule, once for the lot dialog's proposal, its acceptance
// check, the save's check and the posting. What a row of `enLinea` (in the
// line's unit, signed) takes of a lot holding `saldo` (in the article's
// unit; 0 or less where the lot's holding is not known), in the article's
// unit and signed as the row:
// - a row that takes the lot to its last piece (it leaves nothing, the
//   lot's crumb, or one row's rounding; a figure that names whole pieces
//   weighed as those pieces) takes exactly what the lot holds,
//   so no lot is left at a part of a piece;
// - else a row whose figure names whole pieces takes those pieces, never a
//   crumb beside them (0,7143 of a bundle of 7 is 5, not 5,0001);
// - else its figure by the factor, to the ten-thousandth; at a factor of 1
//   the figure as written.
double TomaDeLote(double enLinea, double factor, double saldo = 0);
// Whether such a row takes its lot whole (the first case above).
bool TomaLoteEntero(double enLinea, double factor, double saldo);
// What such a row gives its line: what it takes, less the lot's crumb
// where it takes the lot whole (that crumb goes with the lot, beyond the
// line's figure).
double PiezasQueDa(double enLinea, double factor, double saldo = 0);
// Whether the crumb rule fixes what such a row gives its line: it takes
// its lot whole or its figure names whole pieces. Of the rows that must
// make a figure (a confirmed one), the last the rule leaves free takes what
// the others give less than it.
bool DaPiezasFijas(double enLinea, double factor, double saldo = 0);
// What a row may stand off a lot's holding of `saldo` and still take it
// whole: its rounding in bundles of `factor` (none at a factor of 1, where
// nothing is rounded), or the crumb the lot holds.
double HolguraDeLote(double saldo, double factor);
// Whether a row taking `toma` (in the article's unit) of a lot holding
// `saldo` leaves it at a crumb the lot did not hold before.
bool DejaMiga(double saldo, double toma);

// Figures in ten-thousandths, the stock's last place, as whole numbers: a
// sum of them is exact, so a line's rows add up to its figure by
// construction.
int64_t DiezMilesimos(double v);
double DeDiezMilesimos(int64_t v);

} // namespace stockcifras
