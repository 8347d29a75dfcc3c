#pragma once
// The place in time a save carries with each line (see the schema's place
// file): the call-up reads the place of each stored row, the line keeps it
// in its note (Stock_ComoSeGuardo.h), and the posting writes each row of
// the line again at that place, beside the row, in the same batch. A row
// that carries none (a typed line, any road but the window) stands at its
// own ID. Nothing here guesses a place from figures.
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class DB_Dll;

namespace lugaresllevados {

// Whether `db` keeps places (the suite's server keeps none).
bool Guardados(DB_Dll &db);

// The place each row of V_MV_STOCK that `condicion` names keeps from an
// earlier write, by ID; a row absent stands at its own ID.
QHash<qint64, double> DeLasFilas(DB_Dll &db, const QString &condicion);

// A row the batch writes that carries a place: its sequence within its
// voucher, and the place, or, where `deLaFila` names one (a WHERE condition
// naming the rows of a voucher), the ID of that voucher's row of sequence
// `secuenciaDeLaFila` the batch wrote.
struct Llevado {
    double secuencia = 0;
    double lugar = 0;
    QString deLaFila;
    double secuenciaDeLaFila = 0;
};

// The statements that give the rows of voucher `tc` / `idComprobante` the
// batch wrote (of complement `complemento`, where it names one) the places
// they carry, each found by its sequence, after all of them: a statement
// between the rows would have the engine compile each row's statement anew.
// Each row finds its place by a search over the sequences (a tree of
// comparisons), and the rows a place is read from are read once a
// statement, so placing a voucher's rows grows with them, not with their
// square.
QStringList DeLasFilasEscritas(const QString &tc, const QString &idComprobante, const QString &complemento,
                               const std::vector<Llevado> &llevados);

// The statement that places voucher `tc` / `idComprobante`, whose rows the
// batch wrote, at `lugar` where it stood after: the earliest place its rows
// carry (a voucher's place is where its first row still there was first
// written).
QString DelComprobante(const QString &tc, const QString &idComprobante, double lugar);

} // namespace lugaresllevados
