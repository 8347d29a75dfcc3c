#pragma once
// Size, colour and sex breakdown of a line ("|38-ROJO-H|40-AZUL-M|").
#include <QString>
#include <QStringList>

namespace ModGlobal {

// Splits the breakdown into three parallel arrays, each ending with an
// empty element: the size is the text of an entry before its first
// separator, the colour the text up to the second, the sex the rest (further
// separators stay in it). Only whole entries are trimmed. A list without any
// "|" decodes nothing. A last entry not closed by "|" is still taken, and an
// entry lacking a separator keeps its text in the part before it and leaves
// the missing parts empty.
void ExtraeTalles_colores_sexo(const QString &Seleccion, const QString &Separador, QStringList &Talles,
                               QStringList &Colores, QStringList &Sexos);

} // namespace ModGlobal
