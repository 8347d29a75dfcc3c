#pragma once
// Level structure of article family codes: a family code is up to six level
// codes joined, their widths the settings FLIA_NIVEL1 ... FLIA_NIVEL6.
#include <QString>
#include <QVariant>
#include <array>

namespace ast {

// Width of each level (index 1..6; 0 unused) and the full code's length, as
// read by CargaNivelesFamilia.
inline std::array<qint16, 7> gLargoNivelFamilia{};
inline qint16 gLargoFamilia = 0;
// End position of each level in the full code (index 1..6; 0 stays 0).
inline std::array<qint16, 7> gFinNivelFamilia{};

// Reads the six level widths and their sum.
void CargaNivelesFamilia();
// Computes gFinNivelFamilia from the six keys.
void CargaPosicionesFamilia();
// The parent family's code: the code cut at the end of the level before the
// one whose end equals the code's length; "" for a top family or a length
// that ends no level.
QString FamiliaPadre(const QVariant &Codigo);

} // namespace ast
