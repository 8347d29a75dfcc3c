#pragma once
// Units of an article and the equivalences between them (S_TA_EQUIV: one
// IDUNIDAD of the article equals Coeficiente IDUNIDAD_EQUIV; a row serves
// both directions). Quantities and prices are converted with them, and a
// grid line gets its quantities in the installation's reference units.
#include "vb/Vb.h"

#include <QString>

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
// A price turned by a coefficient: "*" multiplies, "/" divides; a price or
// coefficient of 0 leaves it as it is; another operator gives 0.
vb::Currency ConviertePrecioUnidad(vb::Currency Precio, const QString &Operador, double Coeficiente);

// Writes the quantity of the grid's current line in the volume, packages
// and weight reference units into columns 64, 65 and 66 (65 is left alone
// when the line asks it of the operator, column 96 = "-1").
void CalculaUnidadesReferencia(vb::MSFlexGrid &Grilla);

} // namespace Stock
