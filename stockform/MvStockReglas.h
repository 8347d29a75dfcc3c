#pragma once
// Small rules of the stock movement window that need neither the window nor
// the database: fitting a picture into a box and the stock-level colour of
// an article cell.
#include <QtGlobal>

namespace MvStockReglas {

// Reduces side A by R and scales side B by the same proportion (single
// precision, as the picture panel has always computed it).
void ReduceProporcional(float &A, float &B, float R);

// The size of a W x H picture fitted into MW x MH keeping its proportions;
// never enlarged. A side equal to its maximum fits.
void AjustaTamano(float W, float H, float MW, float MH, float &FW, float &FH);

// The colour of an article cell by its stock against the warehouse minimum:
// no minimum and stock above 0 takes Nivel1; stock above the minimum Nivel2;
// stock below it Nivel3; anything else Nivel4. A colour of 0 is white.
qint32 ColorNivelStock(double minimo, double stock, qint32 Nivel1, qint32 Nivel2, qint32 Nivel3, qint32 Nivel4);

} // namespace MvStockReglas
