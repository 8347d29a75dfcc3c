#pragma once
// The warehouse locator: the layout settings the stock movement window
// makes sure of when it loads, and the positions where an article may be
// put away, in order of preference.
#include <QString>
#include <QStringList>

namespace QVT_RTLocator {

// Writes the default of each of the eight layout settings that is missing
// or blank (LAYOUT_NIVEL1..4, TIT_LAYOUT_NIVEL_1..4).
void CalculaLayout();
void InicializaLayout();

// Rebuilds Lista with the positions of warehouse Deposito (already fitted
// for a quoted literal) proposed for the article: element 0 is always "",
// then the positions assigned to the article, its family, each ancestor
// family from the nearest up, its type and its category, each once and
// never Excluida (both compared without regard to case); the general
// positions only when no level gave any. Rows with TITULO <> 0 never appear.
void ProponerPosiciones(const QString &Articulo, const QString &Deposito, QStringList &Lista,
                        const QString &Excluida);

} // namespace QVT_RTLocator
