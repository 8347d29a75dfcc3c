#pragma once
// The balances a voucher's rows leave. Once the posting has built the rows,
// before any is written, the balance of every lot, serial number and
// position they touch is reckoned (the stored rows but the voucher's own,
// plus its new ones, in the article's own unit) and held to four rules,
// each one function here: a serial number holds 0 or 1 across every
// warehouse and position, no change takes a lot or serial below zero (an
// exit, a lowered or annulled receipt alike), a lot an exit takes whole is
// left at exactly 0, and a count moves an article kept by lots or serials
// only through rows that name them. A balance the save leaves as it found
// it is never refused: saving a stored voucher again unchanged makes
// nothing worse. An annulment is the same change with no rows left. Every
// change also leaves each serial's history possible: the serial's rows, in
// the order of their places, hold one piece or none at every place
// (warehouse, lot and position) and in all of them at every moment, so they
// never bring the piece in while it is in stock nor take it out while it is
// out. A change that would break it is refused naming a step that lets it
// through and can be taken now: a voucher to annul first, or a voucher's
// later line to delete first (see Stock_PasoQueDeja.h).
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <limits>
#include <vector>

class DB_Dll;

namespace saldosquedeja {

// One row of the voucher as the posting will write it (codes as written,
// plain text).
struct Fila {
    int linea = 0;             // the grid line that wrote it
    QString articulo, deposito, posicion, lote, serie;
    QString unidad;            // unit of `cantidad`: the base quantity's, else the row's
    double cantidad = 0;       // CantidadUD, else Cantidad, signed
    double enLinea = 0;        // Cantidad, in the line's unit
    // The place in time the row is written at: a called-up line's stored
    // place, which the save carries; 0 for a new movement, after every
    // stored row (the rows of one line together, in the lines' order).
    double lugar = 0;
};

// A balance before the save (what the stored rows hold now) and after it
// (the stored rows without the voucher's own, plus its new ones), in the
// article's unit.
struct Saldo {
    double antes = 0, despues = 0;
    // What the voucher's rows find there: the stored rows but its own.
    double sinPropias = 0;
};

// A voucher as the person reads it: "IR 0001-00000003-X".
QString ALaVista(const QString &tc, const QString &idComprobante);

// Why a serial number cannot be left at `s` (empty when it can): it holds
// one piece or none, in all warehouses and positions together.
QString SerieFueraDeUno(const QString &serie, const Saldo &s);
// Why a serial number cannot stand at `queda` at one step of a voucher's
// rows (the stock before the voucher, one piece or none, then each line's
// rows in turn): a serial is one piece at every step, not only at the end.
QString SerieEnUnPaso(const QString &serie, double queda);
// Why an exit cannot leave a lot or serial at `s` at one place of the
// stock: below zero. `que` names it ("el lote L1", "la serie S1").
QString BajoCero(const QString &que, const Saldo &s, const QString &unidad);
// Why a lot an exit takes whole cannot be left at `s`: a crumb the
// rounding of the line's unit (`holgura`, in the article's unit) left.
QString Miga(const QString &que, const Saldo &s, double holgura, const QString &unidad);

// What each lot holds for a voucher's new rows, by one rule with the
// guard's: its stock but the voucher's own stored rows, less what the rows
// noted before took, in the article's unit. The posting asks it so a row
// that takes a lot to within its rounding of that holding takes the
// holding exactly. Each article's lots are read once, by key, inside the
// save's transaction.
class Tenencias {
public:
    Tenencias(const QString &tc, const QString &idComprobante);
    // What the lot of `fila` (an exit of a lot, no serial) holds before it;
    // nothing when the row is none such or its figure is in another unit
    // than the article's.
    std::optional<double> Antes(const Fila &fila);
    // The rounding the rows noted before carry at the lot of `fila`, in the
    // article's unit: the guard weighs a lot's crumb by every row's there,
    // so a row after them that takes the lot to within that and its own
    // rounding takes it whole.
    double Holgura(const Fila &fila) const;
    // Notes what `fila` took, for the rows after it.
    void Toma(const Fila &fila);

private:
    // Whether the row's figure is in the article's own unit (read once an
    // article).
    bool EnUnidadDelArticulo(const Fila &fila);
    QString propias_;
    QSet<QString> leidos_;
    QMap<QString, QString> unidades_;
    QMap<QString, double> tiene_, tomado_, holgura_;
};

// Why a count's rows of an article kept by lots (or, `porSerie`, by serial
// numbers) that name none cannot move its stock by `cambio`: the article's
// balance would part from the sum of its lots.
QString SinLote(bool porSerie, double cambio, const QString &unidad);

// The line of a refusal caused by rows the voucher no longer has (a line
// taken out, or the whole voucher annulled): it names the article only.
constexpr int kSinLinea = std::numeric_limits<int>::max();

// The first refusal of the rows `filas` of voucher `tc` / `idComprobante`,
// as the line that causes it (or kSinLinea) and why; line 0 when every
// balance holds. The voucher's stored rows are what the rows replace: with
// no rows it is the voucher's annulment.
struct Rechazo {
    int linea = 0;
    QString articulo, motivo;
    // A serial's history refused at a row of another voucher: that voucher
    // (a kit's consumption: its kit's voucher), the row and its place. The
    // refusal's words end with the step that lets the change through.
    QString tcQueTraba, idQueTraba;
    qint64 filaQueTraba = 0;
    double lugarQueTraba = 0;
};
Rechazo Revisa(const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante);

// The same rules in another company's database, for the rows a transfer's
// copy leaves there: `db` is that database, `propias` the condition that
// names the copy's stored rows there (the other company numbers its own
// vouchers), and a refusal names `empresa`. The articles are read as the
// copy's posting reads them, here.
struct OtraBase {
    DB_Dll *db = nullptr;
    QString propias, empresa;
    // Whether a refusal of a serial's history names its step; the step's
    // own checks name none.
    bool nombraPaso = true;
};
Rechazo Revisa(const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante,
               const OtraBase &otra);

} // namespace saldosquedeja
