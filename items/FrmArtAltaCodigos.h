#pragma once
// Classification codes from descriptions: the item window knows a brand,
// category, unit, family, colour, size or sex by its description only, and
// needs the code of the row with that description, made when missing.
#include <QString>

namespace FrmArtAlta {

// Tabla is the kind ("V_TA_TipoArticulo", "v_ta_rubros", "v_ta_Unidad",
// "v_ta_familias", "Color", "Talle", "Sexo", any case); any other kind gives
// an empty code and touches nothing. Valor comes back without quotes and
// commas (for families: the last part of the path, trimmed).
QString ElCodigo(const QString &Tabla, QString &Valor);

// The code ElCodigo gives a rubro, brand/type or unit description, without
// writing the row: a missing row gets the next free code and is left for the
// caller to insert within its own transaction. Any other kind gives an empty
// code.
QString CodigoClasificacion(const QString &Tabla, QString &Valor);

} // namespace FrmArtAlta
