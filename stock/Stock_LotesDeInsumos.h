#pragma once
// The lots an input's consumption takes. A voucher's consumption is written
// afresh at every save, replacing its earlier one in the same batch, so the
// lots are read as that batch leaves them: each lot's stock with the
// voucher's own stored rows given back (its direct rows and its earlier
// consumption), with its new direct rows taken, less what this save's
// earlier consumption took. A kit line's inputs are that line's: a line
// called up keeps what its inputs took (raised, it takes only the extra,
// lowered, it gives back from what it took), a line deleted gives back
// exactly its own, and a typed line takes the lots in their order, each
// what it holds. An input kept by lot is never left to a row without a
// lot, and no share is of nothing.
//
// An input is taken where it lies: each share names the lot, serial and
// position its balance is kept at, as the guard keys it, so an input shelved
// at a position or kept by serial leaves its balance as its own line would.
// Inputs that come back go to the places that hold them, or, where none
// holds any (the kits' exit emptied the lot), to the place the kit last
// took the input from, else to where the input was last held.
//
// An earlier build wrote a kit's consumption without its line's place, line
// by line in grid order: before any line is changed, it is shared among the
// voucher's stored lines of the kit in that order, each its part by its
// stored figure, so the lines left keep what they took.
#include "stock/Stock.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace saldosquedeja {
struct Fila;
}

namespace lotesinsumos {

// Where a share of an input lies, as its balance keeps it, and how much.
struct Parte {
    QString lote;                   // 25 characters, blank-filled; empty for a serial kept without lot
    QString serie, posicion;        // trimmed
    bool serieNula = true;          // the balance names no serial (the row writes none)
    bool posicionNula = true;       // nor position
    double cantidad = 0;            // unsigned, in the input's own unit
};

// What one input of one line takes. Shares are unsigned, in the input's
// own unit; the direction is the caller's.
struct Toma {
    std::vector<Parte> lotes;                // each share above 0, in lot, position and serial order
    double sinLote = 0;                      // what no lot covers
    bool porLotes = false;                   // the input is kept by lot or serial (an article
                                             // kept otherwise may still hold lots)
    bool porSerie = false;                   // ... by serial
    double pendiente = 0;                    // still to take after the line's own
    QHash<QString, size_t> porLote;          // where each place's share stands in `lotes`
};

// The condition that names the stored rows of voucher `tc` /
// `idComprobante` and of the consumption part made from it: the rows a save
// replaces, or an annulment takes away, together.
QString ConSuConsumo(const QString &tc, const QString &idComprobante);

// A kit line as its consumption knows it: the place its stored rows keep
// (none for a typed line) and its article.
struct LineaKit {
    std::optional<double> lugar;
    QString articulo;
};

// One row a kit line's earlier consumption wrote, as stored: a line saved
// as it stood writes it again as it was, whatever the bill or the article
// says now.
struct Escrita {
    QString insumo;                 // IdArticulo, trimmed
    Parte lugar;                    // its place; cantidad: CantidadUD (else Cantidad), unsigned
    double enFila = 0;              // Cantidad, unsigned
    int direccion = -1;             // -1 out of stock, +1 in
    // The row's own columns, Null where it stored none.
    QVariant unidad, enBase, unidadBase, equivalencia, descripcion, costo, cuenta;
};

// What a line's earlier rows of one input moved, unsigned: as stored
// (Cantidad, the bill's unit) and in the input's own unit.
struct Tomado {
    double enFila = 0, enBase = 0;
};

class Reparto {
public:
    // The consumption the voucher `tc` `idComprobante` stored before, as
    // this save finds it (nothing for a new voucher); `nuevas`: the
    // voucher's new direct rows (they take from the lots as much as the
    // consumption does).
    Reparto(const QString &tc, const QString &idComprobante, const std::vector<saldosquedeja::Fila> &nuevas);

    // What the line's earlier rows of `insumo` in warehouse `deposito` that
    // went in `direccion` hold, before the line takes any again: nothing
    // when its earlier consumption is not known as its own (a typed line),
    // zero when it is and took none of that input.
    std::optional<Tomado> Tomo(const LineaKit &linea, const QString &insumo, const QString &deposito,
                               int direccion) const;
    // The rows the line's earlier consumption wrote in warehouse
    // `deposito`, every input's, in the order written (an earlier build's
    // as shared among its lines), none where the kit's consumption there
    // holds no row at all; nothing when its earlier consumption is not
    // known as its own.
    std::optional<std::vector<Escrita>> Escritas(const LineaKit &linea, const QString &deposito) const;
    // First, for every line: what `cantidad` (above 0, in the input's own
    // unit) of `insumo` in warehouse `deposito` takes again of the line's
    // own earlier rows that went in `direccion` (-1 out of stock, +1 in),
    // lot by lot as they took them.
    Toma Retoma(const LineaKit &linea, const QString &insumo, const QString &deposito, double cantidad,
                int direccion);
    // Then, for every line: what the line still takes, from the lots in
    // their order as this save leaves them (inputs that come back go to the
    // lots that hold them, else where the kit took them from).
    void Completa(Toma &toma, const LineaKit &linea, const QString &insumo, const QString &deposito,
                  int direccion);
    // A count gives its rows as its kits come, in place order, not at the
    // start (`nuevas` empty): each kit takes its inputs from the lots as the
    // count's rows placed before it leave them, never by a row placed after
    // it, whose difference is reckoned with that kit's consumption.
    void Llega(const saldosquedeja::Fila &fila);
    // A count's serials as it lists them, by article (both trimmed, upper
    // case): they stand after the count as listed, so a kit it moves never
    // takes, keeps or gives back one of them, whatever its line's order.
    void Listadas(const QHash<QString, QSet<QString>> &series) { listadas_ = series; }
    // Whether the count lists serial `serie` of `insumo`.
    bool Listada(const QString &insumo, const QString &serie) const;

private:
    struct Anterior {
        QString lote, serie, posicion;
        bool serieNula = true, posicionNula = true;
        double cantidad = 0;  // unsigned, what is still to be taken again
        double enFila = 0;    // unsigned, Cantidad as stored
        int direccion = -1;
        double inicial = 0;   // unsigned, what the line's share of the row was
        size_t fila = 0;      // the stored row it comes from, in `filas_`
    };
    struct Lote {
        Parte lugar;         // its lot, serial and position as stored
        double queda = 0;    // what it holds for this save's rows
    };
    struct Lotes_ {
        std::vector<Lote> lista;        // in lot order
        QHash<QString, size_t> indice;  // by the place's key
        QHash<QString, std::vector<size_t>> series;  // a serial's places, by the serial
        QSet<QString> volvieron;  // serials the stock holds again (or no more) since the voucher moved them
        size_t primero = 0;             // places before it hold nothing more
    };
    // `indice` and `series` made again after the list changed.
    static void Indexa(Lotes_ &lotes);
    // What a serial holds here, all its places together.
    static int64_t Tiene(const Lotes_ &lotes, const QString &serie);
    struct Marcas {
        bool lote = false, serie = false;
    };
    // The input's lots in the warehouse, read once.
    Lotes_ &Lotes(const QString &insumo, const QString &deposito);
    Marcas MarcasDe(const QString &insumo);
    void Da(Toma &toma, Lote &lote, int64_t q, int direccion);
    // Where inputs come back when no place holds any: the places the kit
    // took the input from, latest first, then those it was last held at,
    // each handed to `toma` once until it says it has enough; a serial
    // `lotes` holds is none such.
    void Vuelta(const QString &kit, const QString &insumo, const QString &deposito, const Lotes_ &lotes,
                bool porSerie, const std::function<bool(const Parte &)> &toma);
    // A stored line of the voucher: its place, article and warehouse, and
    // its signed figure as stored.
    struct Guardada {
        QString lugar, articulo, deposito;
        double cantidad = 0;
    };
    void Comparte(const std::vector<Guardada> &guardadas);

    QString tc_, idComprobante_;
    const std::vector<saldosquedeja::Fila> &nuevas_;
    // Earlier consumption by the line whose place its rows keep, its
    // article, input and warehouse; rows an earlier build wrote keep no
    // line's place and go by the line's article, input and warehouse.
    QHash<QString, std::vector<Anterior>> porLinea_, sinLinea_;
    // The lines (place, article and warehouse) whose earlier consumption is
    // known as their own.
    QSet<QString> conocidas_;
    QMap<QString, double> devueltas_;         // by input, warehouse and place: given back
    QMap<QString, double> llegadas_;          // the same: a count's rows come before their places were read
    QHash<QString, Parte> formas_;            // the same keys: the place as the rows name it
    QHash<QString, Lotes_> lotes_;            // by input and warehouse
    QHash<QString, Marcas> marcas_;
    // The earlier consumption's rows as stored, in the order written.
    std::vector<Escrita> filas_;
    QSet<QString> lugares_;                   // the places of the voucher's stored rows
    QHash<QString, QStringList> insumosDeLinea_;  // by place, kit and warehouse: its keys in porLinea_
    QSet<QString> kitsSinLinea_;              // kit and warehouse of rows no line took
    QHash<QString, QSet<QString>> listadas_;  // a count's listed serials (see Listadas)
};

} // namespace lotesinsumos
