#pragma once
// A called-up row's own stored figures, factor and package, weight and
// volume figures, kept on its grid line with the cells that made them. A save that
// changes nothing writes every column as it was: an earlier version may have
// left a row's two figures a little apart from its factor (0,4761 BL of 21
// for 10 UN), and the bundle size may have changed since the row took its
// packages; the window works the line by a factor its figures agree with
// and takes packages at today's size, but while the line holds the cells it
// was called up with (its own figure typed again included) the posting
// writes the stored ones. A line changed in any of them stores what its new
// figures make.
#include <QString>
#include <QStringList>

#include <optional>

namespace vb {
class MSFlexGrid;
}

namespace comoseguardo {

struct Guardado {
    double equivalencia = 0;             // EQUIV_UDBASE
    // CANT_BL, CANT_KG, CANT_M3, each signed as it goes with the row's
    // quantity: positive where it has the quantity's sign.
    double bultos = 0, kilos = 0, metros = 0;
    // Cantidad and CantidadUD, unsigned; 0 where the row stored none: a
    // line saved unchanged writes them as they were, whatever its lot
    // holds since.
    double enLinea = 0, enBase = 0;
    // The row's place in time (its own ID where it kept none earlier), its
    // voucher (type and number) and its balance (Clave): the save writes
    // the line's rows again at that place while they stay in that voucher
    // and balance, its figures changed or not. 0: none noted.
    double lugar = 0;
    QString comprobante;
    QStringList clave;
    // Costo as the row stored it, 0 included (an article issued before its
    // first cost); none where it stored none. A line saved unchanged values
    // its rows at it, whatever the article costs since.
    std::optional<double> costo;
};

// A row's balance as the note keeps it and the posting compares it: its
// article, warehouse, position, lot and serial number, trimmed, in capitals.
QStringList Clave(const QString &articulo, const QString &deposito, const QString &posicion, const QString &lote,
                  const QString &serie);
// Voucher `tc` / `idComprobante` as the note names it.
QString Comprobante(const QString &tc, const QString &idComprobante);

// Notes on line `fila`, once the call-up has written all its cells, what
// its row stored.
void Anota(vb::MSFlexGrid &g, int fila, const Guardado &guardado);
// What line `fila`'s row stored, while the line still holds the cells it
// was called up with; nothing for a typed line or one changed since.
std::optional<Guardado> Vigente(const vb::MSFlexGrid &g, int fila);
// What line `fila`'s row stored as noted, whatever the line holds now: a
// count's line, whose cells the save turns from the counted figure into the
// difference, is noted again with them when that difference is its row's.
std::optional<Guardado> Anotado(const vb::MSFlexGrid &g, int fila);

} // namespace comoseguardo
