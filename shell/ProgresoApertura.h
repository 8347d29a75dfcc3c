#pragma once
// What the program shows while an opening does long work (the stock
// balances of a database an earlier build made, recounted from its
// movements): the start-up notice says what is being done, for which
// database, and how far it got, before the main window opens. Installed
// with ado::SetOpeningProgressHandler by the start-up.
#include <QString>

namespace ModGlobal {

void InstalaProgresoApertura();

// Porcentaje 0..99 while it works, 100 when it ended; -1 while the opening
// waits for another program that is doing it (or saving) on the same file.
void MuestraProgresoApertura(const QString &Base, int Porcentaje);

// The notice's lines for a figure (tests read them).
QString LineaProgresoApertura(const QString &Base, int Porcentaje);

} // namespace ModGlobal
