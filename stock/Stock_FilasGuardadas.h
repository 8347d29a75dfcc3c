#pragma once
// A voucher's stored rows, read by one reader for every rule that gives
// them back or weighs them: the balances a save leaves, the position rule,
// the count. Each live row comes as values, its figure in the article's own
// unit by the factor it was posted with (kept beside the balances), so an
// equivalence changed since moves none of them; a row posted before factors
// were kept counts by the article's equivalence, as the balances took it.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class DB_Dll;

namespace filasguardadas {

struct Fila {
    qint64 id = 0;
    QString articulo, deposito, lote, serie, posicion;  // trimmed
    QString unidad;         // of `cantidad`: the base quantity's, else the row's
    double cantidad = 0;    // CantidadUD, else Cantidad, signed
    double enArticulo = 0;  // the same in the article's own unit
    double factor = 0;      // the factor it was posted with (of `unidadFactor`); 0 where none was kept
    QString unidadFactor;   // the unit that factor takes to the article's: the base unit, else the row's
    QDateTime fecha;        // the voucher's date; invalid when the row has none
    double lugar = 0;       // the row's place in time (see Lugares); its ID where none is read
    double bultos = 0, kilos = 0, metros = 0;  // CANT_BL, CANT_KG, CANT_M3 as stored
};

// The condition that names the rows of voucher `tc` / `idComprobante`.
QString Condicion(const QString &tc, const QString &idComprobante);

// The live rows of V_MV_STOCK that `condicion` names (a WHERE condition,
// its literals quoted), read from `db`, in the order they were stored.
// Articles and their units are read here, as the posting reads them. Each
// row's place is read when `conLugar` asks for it (else it is the row's ID).
std::vector<Fila> Lee(DB_Dll &db, const QString &condicion, bool conLugar = false);

// Every row (annulled ones too) that `condicion` names, whole: each column
// and its value but those the database gives a row (its ID and the parts of
// its origin's number), so it can be written back as it was; false when
// they could not be read.
bool LeeEnteras(DB_Dll &db, const QString &condicion, QList<QList<QPair<QString, QVariant>>> &filas);

// The live rows of voucher `tc` / `idComprobante` in this company's
// database, with their place; none for a blank number.
std::vector<Fila> DelComprobante(const QString &tc, const QString &idComprobante);

// Every movement keeps its place in time. A voucher's place is the ID of
// the first row its first save wrote; a row's place is the moment it was
// first written: its own ID, or, for a row a later save wrote again, the
// place it had before (the database keeps both beside the rows, whatever
// road writes them: see the schema's place file). So a row written again
// keeps its place, a row a later save adds to a stored voucher stands where
// it was added, and a row removed and typed again later is a new movement.
// A line of the voucher is reckoned from its own rows' place, so a line
// typed into a stored voucher on a later day stands on that day. A database
// that keeps no places (the suite's server) reads a place as its lowest row
// and what stands after it by the rows' IDs and dates, as earlier builds did.
class Lugares {
public:
    // The voucher `tc` / `idComprobante`, whose live rows are `propias`.
    Lugares(DB_Dll &db, const QString &tc, const QString &idComprobante, const std::vector<Fila> &propias);
    // A line of the voucher stands at the earliest place of its rows (each
    // Fila's `lugar`), a line not written yet after all (place 0 below).
    // The live rows that `condicion` names (a WHERE condition on one
    // article's key, its columns unqualified), as a FROM and WHERE over
    // V_MV_STOCK as `m`: those placed before `lugar` (`antes`), or the
    // voucher's own and those placed after it (not `antes`). At place 0
    // every row stands before.
    QString Filas(const QString &condicion, bool antes, double lugar) const;
    // What the live rows that `condicion` names hold in the article's unit
    // (`articulo`) on one side of `lugar`, summed by the engine, each row by
    // the factor it was posted with, read from whichever side holds fewer
    // rows, so an old place costs what its earlier rows cost and a recent
    // one what its later rows cost: those placed before it, the voucher's
    // own aside (`antes`), or the voucher's own and those placed after it
    // (what the kept balance holds beyond what stood before).
    struct Lectura {
        bool antes = false;
        double cifra = 0;
    };
    Lectura LeeLado(const QString &condicion, const QString &articulo, double lugar) const;

private:
    DB_Dll &db_;
    QString propio_;    // the condition of the voucher's own rows
    bool guardados_ = false;  // the database keeps places
    QDateTime fecha_;   // the voucher's earliest date (without places)
    mutable QHash<QString, QString> unidades_;  // each article's own unit, as read
};

} // namespace filasguardadas
