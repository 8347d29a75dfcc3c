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
#include "stock/Stock.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace saldosquedeja {
struct Fila;
}

namespace lotesinsumos {

// What one input of one line takes. Shares are unsigned, in the input's
// own unit; the direction is the caller's.
struct Toma {
    std::vector<Stock::LoteAsignado> lotes;  // each share above 0, in lot order
    double sinLote = 0;                      // what no lot covers
    bool porLotes = false;                   // the input is kept by lot (an article
                                             // kept otherwise may still hold lots)
    double pendiente = 0;                    // still to take after the line's own
    QHash<QString, size_t> porLote;          // where each lot's share stands in `lotes`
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

class Reparto {
public:
    // The consumption the voucher `tc` `idComprobante` stored before, as
    // this save finds it (nothing for a new voucher); `nuevas`: the
    // voucher's new direct rows (they take from the lots as much as the
    // consumption does).
    Reparto(const QString &tc, const QString &idComprobante, const std::vector<saldosquedeja::Fila> &nuevas);

    // First, for every line: what `cantidad` (above 0, in the input's own
    // unit) of `insumo` in warehouse `deposito` takes again of the line's
    // own earlier rows that went in `direccion` (-1 out of stock, +1 in),
    // lot by lot as they took them.
    Toma Retoma(const LineaKit &linea, const QString &insumo, const QString &deposito, double cantidad,
                int direccion);
    // Then, for every line: what the line still takes, from the lots in
    // their order as this save leaves them (inputs that come back go to the
    // lots they take from).
    void Completa(Toma &toma, const QString &insumo, const QString &deposito, int direccion);
    // A count gives its rows as its kits come, in place order, not at the
    // start (`nuevas` empty): each kit takes its inputs from the lots as the
    // count's rows placed before it leave them, never by a row placed after
    // it, whose difference is reckoned with that kit's consumption.
    void Llega(const saldosquedeja::Fila &fila);

private:
    struct Anterior {
        QString lote;
        double cantidad = 0;  // unsigned, what is still to be taken again
        int direccion = -1;
    };
    struct Lote {
        QString nombre;      // as stored, blank-filled
        double queda = 0;    // what it holds for this save's rows
    };
    struct Lotes_ {
        std::vector<Lote> lista;        // in lot order
        QHash<QString, size_t> indice;  // by the lot's key
        size_t primero = 0;             // lots before it hold nothing more
    };
    // The input's lots in the warehouse, read once.
    Lotes_ &Lotes(const QString &insumo, const QString &deposito);
    bool UsaLote(const QString &insumo);
    void Da(Toma &toma, Lote &lote, int64_t q, int direccion);

    QString tc_, idComprobante_;
    const std::vector<saldosquedeja::Fila> &nuevas_;
    // Earlier consumption by the line whose place its rows keep, its
    // article, input and warehouse; rows an earlier build wrote keep no
    // line's place and go by the line's article, input and warehouse.
    QHash<QString, std::vector<Anterior>> porLinea_, sinLinea_;
    QMap<QString, double> devueltas_;         // by input, warehouse and lot: given back
    QMap<QString, double> llegadas_;          // the same: a count's rows come before their lots were read
    QHash<QString, Lotes_> lotes_;            // by input and warehouse
    QHash<QString, bool> usaLote_;
};

} // namespace lotesinsumos
