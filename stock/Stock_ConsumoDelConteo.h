#pragma once
// A count holding a kit and its input: the kit's consumption stands at the
// kit line's place, so a count line placed after it counts what stands once
// that consumption is taken. The window reckons the count's lines against a
// plan of the consumption; the posting plans it again from the rows those
// lines make and hands its plan back when it differs, writing nothing, so
// the window reckons again until both agree. Each kit takes its inputs from
// the lots as the count's rows placed before it leave them, never from a
// row placed after it, so the plans agree within as many rounds as kits.
//
// A count is one moment. The lines a save writes as new movements (typed,
// not called up) stand together after every stored row, and within that
// moment the kits come first: their consumption is taken before any other
// typed line is counted, so every balance a typed line counts ends at the
// figure counted, and the rows are the same whatever the order the lines
// were typed in. The posting writes the typed kit lines' rows first, so
// their places (their rows' IDs) say so to every later reading, and the
// count called up shows its kits first. A line called up keeps the place
// it was first written at.
#include "stock/Stock_Cifras.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace consumoconteo {

// One row of a kit's consumption in a count's save.
struct Fila {
    int linea = 0;                // the kit's grid line
    std::optional<double> lugar;  // the place the line carries; none: a line typed, placed at its first row
    QString articulo, deposito, lote, serie, posicion;
    double cantidad = 0;          // signed, in the input's own unit

    bool operator==(const Fila &o) const
    {
        return linea == o.linea && lugar == o.lugar && articulo == o.articulo && deposito == o.deposito &&
               lote == o.lote && serie == o.serie && posicion == o.posicion &&
               stockcifras::DiezMilesimos(cantidad) == stockcifras::DiezMilesimos(o.cantidad);
    }
};

// What a count's save and its posting say to each other.
struct Plan {
    std::vector<Fila> filas;  // the consumption the count's lines were reckoned with
    bool otro = false;        // the posting planned another (now in `filas`) and wrote nothing
    // The serials the count's lines list as found, by article (both trimmed,
    // upper case): they stand after the count as it lists them, so no kit
    // the count moves takes or gives back one of them.
    QHash<QString, QSet<QString>> series;
};

// The balance a kit line counts: its article, warehouse and position.
struct SaldoDelKit {
    QString articulo, deposito, posicion;
};

// The turn of each typed line of a count within its moment, by the plan
// its lines are reckoned with: the typed kits (lines whose consumption the
// plan holds with no place of their own) first, a kit whose article another
// typed kit consumes after that one, otherwise in the order of their
// balances (article, warehouse, position), so which lots each kit takes
// never depends on the order they were typed in; then every other typed
// line in grid order. `saldoDe` gives a kit line's balance.
class Momento {
public:
    Momento(const std::vector<Fila> &plan, const std::function<SaldoDelKit(int)> &saldoDe);
    // A lower turn stands before a higher one.
    int Turno(int linea) const;
    bool EsKit(int linea) const { return turnoDeKit_.contains(linea); }

private:
    QHash<int, int> turnoDeKit_;
};

} // namespace consumoconteo
