#pragma once
// The check the posting makes before it writes anything: every line of the
// voucher grid must agree with itself as the window shows it. A line whose
// lots, serial numbers, confirmed equivalent or position say something else
// than its article and quantity would store rows the operator never saw.
#include "vb/VbControls.h"

#include <QString>
#include <optional>

namespace stockconcordancia {

// How the posting will read the grid.
struct Posteo {
    int signo = -1;               // sign of the first pass: +1 brings stock in
    bool listasDeSalida = false;  // the incoming side reads the exit's lists (a transfer or its copy)
    bool transferencia = false;   // the same voucher takes the stock out of the origin
    bool confirmaUDEquiv = false; // column 11 holds a confirmed equivalent quantity
    bool copiaRemota = false;     // the rows go to another company's database
    QString tc, idComprobante;    // the voucher, whose own stored rows a new save replaces
    QString deposito;             // the header warehouse, as typed
};

// Whether a confirmed equivalent agrees with the line's quantity: the
// quantity in the confirmed unit, to the four decimals either figure is kept
// to. Units without an equivalence between them cannot be told apart and
// agree.
bool EquivalenteConcuerda(const QString &articulo, const QString &unidad, double cantidad,
                          const QString &unidadEquiv, double equivalente);
// The quantity in the confirmed unit, to four decimals; nothing when the
// article has no equivalence between the units.
std::optional<double> Equivalente(const QString &articulo, const QString &unidad, double cantidad,
                                  const QString &unidadEquiv);

// The refusal of line `linea` (article `articulo`) for `motivo`, as the
// operator reads it: which line, why, and that nothing was stored.
QString Rechazo(int linea, const QString &articulo, const QString &motivo);

// The first line that does not agree with itself, as a message that names
// it (line number and article) and says why; empty when every line agrees.
QString Discordancia(vb::MSFlexGrid &g, const Posteo &p);

} // namespace stockconcordancia
