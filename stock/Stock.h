#pragma once
// Stock balance questions of the stock module: the balance of an article in a
// unit and warehouse, and the quantity held back by pending storeroom
// requests. They only read (the balance views over the movement rows and the
// request tables) and report their own failures through the main database
// object's error box.
#include <QString>
#include <cstdint>

namespace Stock {

// The balance of article A in warehouse D expressed in unit U (all
// warehouses when D is blank). With the setting USA_STK_STOCK_UDKG on the
// unit plays no part and the balance comes from STK_STOCK_UDKG. 0 for a blank
// article or when there is no balance row.
double ControlStock(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad);

// The quantity of the article on request lines in state 0 of requests not
// finalized, of every business unit, rounded to a whole number (halves to
// the even number). 0 for a blank article or no such line.
int32_t ControStockPnlReseva(const QString &IdArticulo);

} // namespace Stock
