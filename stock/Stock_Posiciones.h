#pragma once
// What an exit may take from a storage position of a warehouse. The window's
// check and the posting's guard ask the same question here, so a voucher the
// window accepts is one the posting stores: an exit line that names a
// position takes only what stands there, and one that names none takes only
// what stands on none when the article is kept at positions (else the stock
// on none may go below zero, as for any article without positions).
#include "vb/VbControls.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DB_Dll;

namespace stockposiciones {

// The stock of an article at one storage position of a warehouse (on none
// for a blank position, null or blanks alike), in the article's base unit:
// every lot's balance there as the kept balances hold it (never a sum over
// the movement history), less what the voucher being modified (`tc`,
// `idComprobante`; empty for a new one) holds of it, each of its rows given
// back by the factor it was posted with, since the save replaces its rows.
double SaldoEnPosicion(const QString &articulo, const QString &deposito, const QString &posicion,
                       const QString &tc, const QString &idComprobante);

// The kept balance at one place of `db` (the same reading in another
// company's database), in the article's base unit, the voucher's own rows
// included.
double SaldoGuardado(DB_Dll &db, const QString &articulo, const QString &deposito, const QString &posicion);
// Whether the article stands at some position of the warehouse in `db`:
// then the stock on no position is held to what stands there, as a
// position's always is. In this company's database the check's own answer
// serves the save.
bool GuardadoEnPosiciones(DB_Dll &db, const QString &articulo, const QString &deposito);

// The stored rows of a voucher being modified (`tc`, `idComprobante`; none
// for a blank number), read once by the voucher's key and kept by place
// (article, warehouse and position, trimmed and without regard to case, a
// null or blank position as none): what the save gives back at each place
// when it replaces them.
class PropiasDelComprobante {
public:
    PropiasDelComprobante(const QString &tc, const QString &idComprobante);
    // `saldo` less what the voucher's live rows hold at the place, in the
    // article's base unit, each row by the factor it was posted with.
    double Quita(double saldo, const QString &articulo, const QString &deposito, const QString &posicion) const;
    bool EsDe(const QString &tc, const QString &idComprobante) const;

private:
    QString tc_, idComprobante_;
    QHash<QString, double> porLugar_;  // the article's base unit
};

// The statements that read the kept balances at one place (one; two for no
// position, blank or null), each by the key of the article, warehouse and
// position.
QStringList LecturasDeSaldo(const QString &articulo, const QString &deposito, const QString &posicion);

// An exit the position cannot cover: where it takes from, what stands there
// and in which unit.
struct Falta {
    QString posicion;    // blank: no position
    double disponible = 0;
    double pedido = 0;   // what the voucher's lines take from there
    QString unidad;
};

// The place a grid line takes from or puts on (article, warehouse and
// position, trimmed and without regard to case; a line without a warehouse
// of its own at `deposito`), as the guard keys a balance: two lines of one
// key draw on the same balances.
QString LugarDeLinea(const vb::MSFlexGrid &g, int fila, const QString &deposito);

// The grid's lines grouped by article, warehouse and position (a line
// without a warehouse of its own by the header's `deposito`), read once for
// a whole check: asking each line for the others of its place reads the
// grid once, not once per line, and the voucher's own stored rows once, not
// once per place.
class LineasPorPosicion {
public:
    LineasPorPosicion(const vb::MSFlexGrid &g, const QString &deposito);
    // The lines of line `fila`'s article, warehouse and position, in the
    // grid's order (`fila` among them); empty for a line without article.
    const std::vector<int> &De(int fila) const;
    // The stored rows of the voucher being modified, read when first asked
    // and then kept for the rest of the check.
    const PropiasDelComprobante &Propias(const QString &tc, const QString &idComprobante) const;

private:
    std::vector<std::vector<int>> grupos_;
    std::vector<int> grupoDe_;  // by line: its group, -1 without article
    mutable std::optional<PropiasDelComprobante> propias_;
};

// Whether the exit line `fila` of the grid takes more than its position
// holds: every line of the voucher of that article, warehouse and position
// together, checked once, on the first of them (the later ones answer
// nothing). `deposito` is the header's warehouse (for a line without its
// own); `idComprobante` the number of the voucher being modified, else
// empty; `lineas` the grid's lines by place, read with that same warehouse.
std::optional<Falta> PosicionSinStock(const vb::MSFlexGrid &g, int fila, const QString &deposito, const QString &tc,
                                      const QString &idComprobante, const LineasPorPosicion &lineas);

} // namespace stockposiciones
