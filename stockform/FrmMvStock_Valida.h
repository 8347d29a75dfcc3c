#pragma once
// What the field validation's cases share inside the window's own sources:
// the values one call of CampoValida computes before it dispatches, and the
// way a case ends.
#include "stockform/FrmMvStock.h"

#include "briscanet2/BriscaNet2.h"
#include "stock/Stock_Posiciones.h"
#include "vouchers/LineasCpte.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QLineEdit>
#include <QString>
#include <vector>

// One call of CampoValida. Calls nest (a case may validate other rows
// through the same editor), so each call keeps its own values here; only
// lHayError is shared with the window.
struct FrmMvStock::Caso {
    QLineEdit *Texto = nullptr;  // the box being validated
    QString TC;                  // type code of the chosen list item
    int Signo = 0;               // stock sign of TC: -1 exit, +1 entry
    QString Valor;               // the box's text, trimmed
    QString Campo;               // the box's data field, trimmed
    QString Mensaje;             // the message the frame shows
    bool Abandonado = false;     // the operator left a run-time error: return without a message
    std::vector<vb::Step> Pasos; // the case's statements, run under the frame's error trap
};

// Ends a case at once; the frame goes on with its message step. Not a
// std::exception, so the step runner passes it through untouched.
struct FinCaso {};

namespace mvstock {

inline BriscaNet2::ClsFunciones &F()
{
    return BriscaNet2::Funciones();
}
inline bool Igual(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
// "-1" on the trimmed cell, any case.
inline bool EsSi(const QString &celda)
{
    return celda.trimmed() == QLatin1String("-1");
}

} // namespace mvstock

// Columns of a detail line (LineaArticulo) as this window's checks use them.
namespace col {
enum : int {
    Articulo = 0, Descripcion = 1, Unidad = 5, Deposito = 6, Cantidad = 8, Coeficiente = 9, UnidadEquiv = 10,
    CantidadEquiv = 11, Importe = 16, Total = 17, Exento = 18, PideSerie = 21, PideLote = 22, Lotes = 23,
    Series = 24, RestoPorAplicar = 25, Operador = 32, Stock = 33, Costo = 40, Impuestos = 42, UnidadBase = 43,
    CostoBase = LineaArticulo::AuxCostoUDBase,
    Perecedero = 48, StockBultos = 60, Marca = 61, Presentacion = 62, PideTalle = 63, CantBL = 65,
    UnidadBaseCopia = 69, InsumosPorPorcentaje = 70, Minimo = LineaArticulo::StockMinimoDeposito,
    Maximo = LineaArticulo::StockMaximo, DepositoCopia = 75,
    CantidadBase = 76, CodProveedorCopia = 77, DiasVida = 86, PideEquivalencia = 96, CodProveedor = 99,
};
} // namespace col

namespace mvstock {

// A quantity as the grid holds it, read as the posting reads it
// (stocktexto::LeeCantidad): "1,5" and " 1.5" alike. Blank is 0; any other
// text that is no number raises run-time error 13.
double LeeCantidad(const QString &texto);

// Why the quantity of grid line `fila` cannot be saved as it stands under
// voucher type `tipo`, or empty: the save's check names the line with it,
// before anything counts the grid's quantities.
QString CantidadRechazada(const vb::MSFlexGrid &g, int fila, const QString &tipo);

// The largest quantity a line can be saved with: the posting writes the
// line's reference quantities (packages, kilos, cubic metres, which follow
// the quantity) as 32-bit whole numbers, as the suite's movement table holds
// them, so a larger one would stop the save with an overflow.
constexpr double kCantidadMaxima = 2147483647.0;

// The message refusing a quantity beyond kCantidadMaxima, naming the limit;
// empty when it fits. `que` names the quantity when it is not the line's own.
QString CantidadFueraDeRango(double cantidad, const QString &que = QStringLiteral("La cantidad"));

// A flag value of the database (bit, number or text) as a Boolean; Null is false.
bool Verdadero(const QVariant &valor);

// The text of a line's stock figure (the cell the footer shows), the same
// at every moment it is read: the configured decimals, or up to four where
// the figure has more (a stock of 8 units in boxes of 3 is 2,6667 boxes, never
// 2,67, which the line could not take).
QString TextoStock(double stock);

} // namespace mvstock

namespace mvstock {

// The stock of an article at one storage position of a warehouse, as the
// posting's guard reads it (stock/Stock_Posiciones.h).
using stockposiciones::SaldoEnPosicion;

// Why the exit line `fila` of the grid cannot take its quantity from the
// storage position it names (column 4): all the voucher's lines of that
// article, warehouse and position together take more than it holds. A line
// that names no position, of an article held at positions, is held to the
// stock on no position. Empty when it can, or when the line names no
// position of an article held at none. `deposito` is the
// header's warehouse (for a line without its own); `idComprobante` the
// number of the voucher being modified, else empty; `lineas` the grid's
// lines by place, read once for the check.
QString PosicionSinStock(const vb::MSFlexGrid &g, int fila, const QString &deposito, const QString &tc,
                         const QString &idComprobante, const stockposiciones::LineasPorPosicion &lineas);

} // namespace mvstock
