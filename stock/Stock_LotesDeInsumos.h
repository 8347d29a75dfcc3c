#pragma once
// The lots an input's consumption takes. A voucher's consumption is written
// afresh at every save, replacing its earlier one in the same batch, so the
// lots are read as that batch leaves them: each lot's stock with the
// voucher's own earlier consumption given back, less what this save's
// earlier rows took. A line called up and saved as it stood takes the very
// lots its earlier consumption took; a typed or changed line takes the lots
// in their order, each what it holds. An input kept by lot is never left
// to a row without a lot, and no share is of nothing.
#include "stock/Stock.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <vector>

namespace lotesinsumos {

// What one input of one line takes.
struct Toma {
    std::vector<Stock::LoteAsignado> lotes;  // each share above 0, in the order taken
    double sinLote = 0;                      // what no lot covers
    bool porLotes = false;                   // the input is kept by lot (an article
                                             // kept otherwise may still hold lots)
};

class Reparto {
public:
    // The consumption the voucher `tc` `idComprobante` stored before, as
    // this save finds it (nothing for a new voucher); `signo` is the
    // direction its lines' inputs go (-1 an exit).
    Reparto(const QString &tc, const QString &idComprobante, int signo);
    // The lots `cantidad` (above 0, in the input's own unit) of `insumo` in
    // warehouse `deposito` takes for a line of `articulo`; `comoEstaba`: the
    // line is saved as it was called up.
    Toma Asigna(const QString &articulo, const QString &insumo, const QString &deposito, double cantidad,
                bool comoEstaba);

    // A line called up and changed since: what its earlier rows took of
    // `cantidad` is passed over, so the lines after it that stand as they
    // were find their own.
    void Salta(const QString &articulo, const QString &insumo, const QString &deposito, double cantidad);

private:
    struct Anterior {
        QString lote;
        double cantidad = 0;  // unsigned, what is still to be taken again
    };
    struct Lote {
        QString nombre;      // as stored, blank-filled
        double queda = 0;    // what it holds for this save's rows
    };
    // The input's lots in the warehouse, read once.
    std::vector<Lote> &Lotes(const QString &insumo, const QString &deposito);
    bool UsaLote(const QString &insumo);

    QMap<QString, std::vector<Anterior>> anteriores_;  // by line article, input and warehouse
    QMap<QString, double> devueltas_;                   // by input, warehouse and lot: given back
    QMap<QString, std::vector<Lote>> lotes_;            // by input and warehouse
    QMap<QString, bool> usaLote_;
    int signo_ = -1;
};

} // namespace lotesinsumos
