#pragma once
// What a transfer's save or annulment leaves in this database before the
// other company's commit: two databases share no transaction and the other
// company commits first, so a station that dies between the two commits
// would leave the goods in neither company or in both. Each trace says what
// the other company's database held of the transfer's copy; it is committed
// here on its own before that database is written and is cleared by this
// side's own commit, so one left behind names a save cut short between the
// two commits (or before the other's, when there is nothing to put back).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class DB_Dll;

namespace pendientes {

// One company's side of a save or annulment, as it stood before it.
struct Traza {
    QString Clave;          // the trace's own key
    QString Empresa;        // the other company, as the connections file names it
    QString TC;
    QString IdComprobante;
    qint64 Marca = 0;       // this database's mark, as the copy's rows carry it
    QString Deposito;       // the warehouse the copy there stood in (empty: none there)
    // The save flags the copy's rows there as annulled (a transfer annulled,
    // or taken elsewhere): given back by clearing the flag on `Ids`.
    bool Reactiva = false;
    QString Borra;          // the rows the save writes there (a condition), deleted to put it back
    QStringList Ids;        // the copy's rows there as they stood
    QList<QList<QPair<QString, QVariant>>> Filas;  // the same rows whole, when the save replaces them
    // What this side's save posts, so the save can be finished here from the
    // copy it committed there when that copy can no longer be taken back:
    // the warehouse the transfer leaves here, and whether the voucher is new
    // here (numbered by the finish). An earlier build's trace has neither:
    // it is only put back there, or left.
    QString Origen;
    bool Alta = false;
};

// Writes the traces on this database's connection, committed on their own
// (never inside a transaction: there is none open when a save or an
// annulment calls it), the table made first where an earlier build's
// database or a server's lacks it. The keys written come back in `claves`.
void Anota(DB_Dll &db, QList<Traza> &trazas, QStringList &claves);

// Every trace this database holds (none when the table is absent).
QList<Traza> Lee(DB_Dll &db);

// The statement that clears the traces `claves` names.
QString Borra(const QStringList &claves);

// Clears the traces a save or annulment wrote when it ends short of its own
// commit, after its rollback, in a statement of its own: the other company's
// side is as it was (its commit never came, or it was put back). One the
// save could not put back there (`queda`) stays for the next opening or
// save.
class SinPendientes {
public:
    SinPendientes(DB_Dll &db, QStringList &claves, const bool &queda) : db_(db), claves_(claves), queda_(queda) {}
    ~SinPendientes();
    SinPendientes(const SinPendientes &) = delete;
    SinPendientes &operator=(const SinPendientes &) = delete;

private:
    DB_Dll &db_;
    QStringList &claves_;
    const bool &queda_;
};

} // namespace pendientes
