#pragma once
// Returns of a voucher's consumption of production inputs: a return ("DVPE")
// names the consumption row it gives back by its id, so the rows it names
// must outlive any later save of the producing voucher.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace devoluciones {

// True when a return not annulled names a consumption row (not annulled)
// that the voucher TC + IdComprobante produced.
bool ConsumoTieneDevoluciones(const QString &TC, const QString &IdComprobante);

// What the operator is told when such a voucher is saved again.
QString AvisoConsumoDevuelto();

// The returns not annulled (their numbers, in order) that name a live row
// of the consumption part IdComprobante. The part's annulment takes them
// with it in its own unit of work, once the person agrees: annulled alone,
// the part would give back the whole of what it issued while those returns
// already gave some back.
QStringList DevolucionesDelParte(const QString &IdComprobante);

// The condition (on V_MV_STOCK) that names the stored rows of the part and
// of its returns `devoluciones` by their ids, read now: what the annulment
// takes away, for the balances it leaves.
QString FilasDelParteYDevoluciones(const QString &IdComprobante, const QStringList &devoluciones);

// What the operator is asked before such a part is annulled, naming its
// returns.
QString PreguntaAnularConDevoluciones(const QStringList &devoluciones);

// What the operator is told when the answer is no: the part stays.
QString AvisoParteDevuelta();

// What the operator is told when the part's live returns are no longer
// those the question named (another station saved or annulled one since).
QString AvisoDevolucionesCambiadas();

// What each live consumption row of `ids` has left to return, read now: its
// quantity less the returns not annulled that name it. A row annulled or
// gone has nothing left and is not in the answer.
QMap<qint64, double> PorDevolver(const QList<qint64> &ids);

} // namespace devoluciones
