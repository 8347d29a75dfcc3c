#pragma once
// Stock balance questions of the stock module: the balance of an article in a
// unit and warehouse, and the quantity held back by pending storeroom
// requests. They only read (the balance views over the movement rows and the
// request tables) and report their own failures through the main database
// object's error box.
#include <QString>
#include <cstdint>
#include <vector>

class DB_Dll;

namespace Stock {

// The balance of article A in warehouse D expressed in unit U (all
// warehouses when D is blank). With the setting USA_STK_STOCK_UDKG on the
// unit plays no part and the balance comes from STK_STOCK_UDKG. 0 for a blank
// article or when there is no balance row. `leido`, when given, tells whether
// the balance was read without an error.
double ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad,
                    bool *leido = nullptr);

// The quantity of the article on request lines in state 0 of requests not
// finalized, of every business unit, rounded to a whole number (halves to
// the even number). 0 for a blank article or no such line.
int32_t ControStockPnlReseva(const QString &IdArticulo);
// The same lines' quantities each measured in unit `Unidad` (a line asked
// in boxes counts its boxes' units), through the article's base unit
// (`UnidadBase`, read from the master when blank) and unrounded: the
// reserve shown beside a balance in that unit. A line in a blank unit, or
// one without an equivalence, counts as it stands.
double ControStockPnlResevaEn(const QString &IdArticulo, const QString &Unidad,
                              const QString &UnidadBase = QString());

// A storeroom request line still to be issued, as a condition on the
// columns of SolicitudPnlDet: not annulled, not confirmed. Kept here, below
// the stock window, so that the reservation above and the window's load,
// list of pending lines and save read one condition.
QString LineaSolicitudPendiente();

// The packages (Cant_BL) of the article's movement rows in warehouse D that
// are not annulled, as a whole number; 0 when there is none.
int32_t ObtieneStockBultos(const QString &IdArticulo, const QString &IdDeposito);

// A share of a quantity taken from one lot.
struct LoteAsignado {
    QString NroLote;       // 25 characters, blank-filled
    QString Reservado;     // 4 characters, always empty here
    double Cantidad = 0;
};

// The lots of the article with stock in warehouse D, in lot order, that
// cover Cantidad: each lot gives what it holds until the quantity is
// reached; what no lot covers comes last with an empty lot. The list may end
// with an element of quantity 0. False when no lot has stock, or at once for
// the warehouse "ELDELGRID" (the list is then not touched). The warehouse
// may come as a code or already between quotes.
bool ArticuloTieneLotes(QString IdArticulo, const QString &IdDeposito, std::vector<LoteAsignado> &Lotes,
                        double Cantidad);

// Whether the article holds stock at any storage position of the warehouse:
// some position, lot and unit of it with a positive balance. The window's
// check and the posting's guard both ask it of an exit that names none.
bool GuardadoEnPosiciones(const QString &articulo, const QString &deposito);
// The same question read afresh from database `db` (another company's).
bool GuardadoEnPosiciones(DB_Dll &db, const QString &articulo, const QString &deposito);

} // namespace Stock
