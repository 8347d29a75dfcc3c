#pragma once
// Units of an article and the equivalences between them (S_TA_EQUIV: one
// IDUNIDAD of the article equals Coeficiente IDUNIDAD_EQUIV; a row serves
// both directions). Quantities and prices are converted with them, and a
// grid line gets its quantities in the installation's reference units.
#include "vb/Vb.h"

#include <QString>
#include <QStringList>

namespace vb {
class MSFlexGrid;
}

namespace Stock {

// The article's base unit, trimmed; "" for an article the master lacks.
QString ObtieneUnidadArticulo(const QString &IdArticulo);

// The coefficient and operator leading from unit Unidad of the article to
// UnidadEquiv, such that a quantity in Unidad equals the quantity in
// UnidadEquiv, Operador, Coeficiente: a direct row (Unidad, UnidadEquiv, c)
// gives (c, "/"), a reversed one (c, "*"); for the kilogram reference unit
// only, also through the article's base unit. A blank Unidad takes the base
// unit and hands it back; no base unit sets SinUnidad. Coeficiente is 0 and
// Operador untouched when nothing is found.
bool IdArticuloTieneEquivalencias(const QString &IdArticulo, const QString &UnidadEquiv, QString &Operador,
                                  QString &Unidad, double &Coeficiente, bool &SinUnidad);

// Quantity in Unidad expressed in UnidadDestino, rounded to four decimals;
// 0 without an equivalence. A coefficient of 0 raises division by zero (11).
double ConvierteCantidadUnidad(const QString &IdArticulo, const QString &Unidad, double Cantidad,
                               const QString &UnidadDestino);
// Quantity in UnidadCantidad expressed in UnidadDestino, unrounded; the
// quantity unchanged without an equivalence. A coefficient of 0 raises 11.
double ConvierteCantidadEquivalencia(const QString &IdArticulo, const QString &UnidadDestino, double Cantidad,
                                     const QString &UnidadCantidad);
// Quantity in UnidadCantidad expressed in UnidadDestino through the article's
// own unit (UnidadBase, read from the master when blank): each unit by its
// equivalence with the base, unrounded. Where either unit has none, as
// ConvierteCantidadEquivalencia between the two. A coefficient of 0 raises 11.
double ConvierteCantidadPorBase(const QString &IdArticulo, const QString &UnidadDestino, double Cantidad,
                                const QString &UnidadCantidad, const QString &UnidadBase = QString());
// A price turned by a coefficient: "*" multiplies, "/" divides; a price or
// coefficient of 0 leaves it as it is; another operator gives 0.
vb::Currency ConviertePrecioUnidad(vb::Currency Precio, const QString &Operador, double Coeficiente);
vb::Currency ConviertePrecioUnidad(double Precio, const QString &Operador, double Coeficiente);

// The article's cost per its own unit as the master holds it now; 0 for
// none or an article the master lacks.
double CostoDelArticulo(const QString &IdArticulo);

// A line's cost is derived once from the article's cost per its own unit
// (LineaArticulo::AuxCostoUDBase) and the line's coefficient, never from
// what column 40 already holds, so confirming a unit again converts nothing
// twice. NotaCostoPorUnidadBase notes that cost, when the line has none
// noted, as the article's today (CostoDelArticulo): a typed line has it
// noted when its code is checked; a called-up line, which holds its stored
// cost, has it noted by the first change the person types into it, so a
// changed line is valued as a typed one. CostoEnUnidadDeLinea writes
// column 40 from it by the line's coefficient and operator (the base cost
// itself for a line in the article's unit or without a usable coefficient).
void NotaCostoPorUnidadBase(vb::MSFlexGrid &Grilla, int fila);
void CostoEnUnidadDeLinea(vb::MSFlexGrid &Grilla, int fila);

// The quantity of the article's own unit that one unit of grid line `fila`
// holds, by the line's coefficient (LineaArticulo::AuxCoeficiente) and
// operator (AuxTipoCoeficiente): 1 for a line in its base unit
// (IdUnidadBase blank or the line's unit) or without a usable coefficient.
double FactorDeLinea(const vb::MSFlexGrid &Grilla, int fila);
// True when grid line `fila` is in another unit than its base unit
// (IdUnidadBase) with a coefficient of 0 or less written in its cell: the
// unit has no equivalence to the base, and its figure would be stored with
// a factor of 0 and moved as if it were in the base unit.
bool SinFactorALaBase(const vb::MSFlexGrid &Grilla, int fila);

// The article's own unit is the figure that holds: a quantity in another
// unit is derived from it, kept to four decimals. EnUnidadDeLinea gives the
// line-unit figure of `enBase` (in the article's unit) for a line of
// `factor` (FactorDeLinea; 0 or less counts 1).
double EnUnidadDeLinea(double enBase, double factor);
// True when `enLinea` (line's unit) and `enBase` (article's unit) are the
// same quantity: either is the other by the factor, kept to four decimals
// (1/3 box is 0.3333 of 1 UN and 1 UN is 0.3333 of 1 box, both agree).
bool ConcuerdaConUnidadBase(double enLinea, double enBase, double factor);

// Entry `entrada` (from 1) of line `fila`, whose quantity in the line's unit
// is `enLinea` (its AuxNroSerie entry), in the base unit as AuxCantidadesUD
// holds it: the exact figure a lot's whole stock or a count's difference
// gave, with the sign of `enLinea`. False when AuxCantidadesUD has no such
// entry or its entry does not agree with `enLinea` to four decimals (a list
// changed since): the entry is then `enLinea` by the line's coefficient.
bool EntradaEnUnidadBase(const vb::MSFlexGrid &Grilla, int fila, int entrada, double enLinea, double &base);
// The same from the line's AuxCantidadesUD split once at its "|" (`exactas`) and
// its factor, for a reader that visits every entry of a long line.
bool EntradaEnUnidadBase(const QStringList &exactas, double factor, int entrada, double enLinea, double &base);

// Writes the quantity of the grid's current line in the volume, packages
// and weight reference units into LineaArticulo::CantM3, CantBL and CantKG
// (CantBL is left alone when the line asks it of the operator,
// PideEquivalencia = "-1").
void CalculaUnidadesReferencia(vb::MSFlexGrid &Grilla);

} // namespace Stock
