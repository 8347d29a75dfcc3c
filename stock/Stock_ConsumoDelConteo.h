#pragma once
// A count holding a kit and its input: the kit's consumption stands at the
// kit line's place, so a count line placed after it counts what stands once
// that consumption is taken. The window reckons the count's lines against a
// plan of the consumption; the posting plans it again from the rows those
// lines make and hands its plan back when it differs, writing nothing, so
// the window reckons again until both agree. Each kit takes its inputs from
// the lots as the count's rows placed before it leave them, never from a
// row placed after it, so the plans agree within as many rounds as kits.
#include "stock/Stock_Cifras.h"

#include <QString>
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
};

} // namespace consumoconteo
