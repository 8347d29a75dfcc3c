#pragma once
// The step a refusal of a serial's history names. A change whose history
// breaks at another voucher's row goes through once that row is gone; the
// refusal names a step that can be taken now and leads there: that voucher
// annulled, when its annulment passes; else, when the row belongs to a line
// the voucher was given later, that line deleted (the voucher's rows from
// that place on taken out), when that passes; else the same for the row
// that holds that step up, and so on. Taking rows out of a history changes
// it only from their place on, so each step is held up, if at all, by a row
// placed after the one before it: the search ends, at the latest row at the
// most, and following the words step after step ends with every voucher
// undone.
#include "stock/Stock_SaldosQueDeja.h"

#include <QString>

class DB_Dll;

namespace pasoquedeja {

// The words that end refusal `r` of a change to voucher `tc` /
// `idComprobante` (its balances read in `db`), whose history another
// voucher's row holds up: "; anule primero ..." or "; borre primero ...".
QString Paso(DB_Dll &db, const saldosquedeja::Rechazo &r, const QString &tc, const QString &idComprobante);

} // namespace pasoquedeja
