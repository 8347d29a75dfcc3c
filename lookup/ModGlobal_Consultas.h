#pragma once
// The two files of the lookups that live beside the program: the lookup
// definitions file "consultas.vdr" (RegistroConsulta records, see
// db/Lib_ClsCons3.h) and the per-query column widths "CONSULTASLEN.VDR"
// (lines of two quoted texts: the key, then "w1|w2|...|").
#include "db/Lib_ClsCons3.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace ModGlobal {

// The definitions file the lookups read: the engine's path when start-up set
// it, else "consultas.vdr" in the program data folder.
QString RutaDefiniciones();
// The first record whose cleaned Tabla equals the trimmed name, without
// regard to case; nothing when the file is missing or holds none.
std::optional<RegistroConsulta> BuscaDefinicion(const QString &ruta, const QString &tabla);

// The columns of Tabla's definition as one comma-separated text ready for a
// SELECT list ("*" when there is none), and the first of them. A request for
// "STK_MA_ARTICULOS" is served by an earlier "V_MA_ARTICULOS" record with the
// warehouse (and, with MostrarStockenConsultas, stock) columns added.
void ObtieneCamposConsulta(const QString &Tabla, QString &Campos, QString &PrimerCampo);
// Appends the definition and widths of the cattle-troop views "v_mv_tropa"
// and "V_MV_TROPA_STOCK"; any other name does nothing.
void AgregaConsultasTropa(const QString &Tabla);
// Makes Tabla's line of the widths file hold Anchos (the line moves to the
// end; the other lines keep their order). The old file is replaced only
// when the new one was written whole.
void GuardaAnchosConsulta(const QString &Tabla, const QString &Anchos);
// The widths text of the last line of the key, "" when none.
QString LeeAnchosConsulta(const QString &Tabla);
// The widths file beside the program.
QString RutaAnchos();

} // namespace ModGlobal
