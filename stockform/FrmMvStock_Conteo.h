#pragma once
// An inventory count line names a balance: its article in its warehouse,
// narrowed to the lot, serial number and storage position the line gives.
// The save compares the counted quantities with those balances and posts
// the differences; the call-up of a saved count puts the counted quantity
// back from the stored difference. Both read the balance the same way, so
// a count saved again unchanged posts the same differences.
#include "stock/Stock_ConsumoDelConteo.h"
#include "stock/Stock_FilasGuardadas.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vb {
class MSFlexGrid;
}

namespace conteo {

// The balance a count line (or one serial entry of it) names. A blank lot
// or serial narrows nothing; a blank position is the stock on none.
struct Saldo {
    QString articulo, deposito, lote, serie, posicion;
};

// What each balance held just before its count line, in the article's own
// unit: what the balance's rows placed before the line hold, the count's
// own rows aside (its save deletes and writes them again in the same
// batch): for a place where a count row stands, the figure the database
// keeps beside it (one read by key); elsewhere, or on a database that keeps
// none, read from the kept balance less the rows from the line's place on
// or from the rows before it, whichever are fewer (filasguardadas::Lugares).
// A called-up line stands where its balance's rows in the count were first
// written, whatever IDs they were written again under since; the save
// takes each balance where its row is written, the place its line carries
// from the call-up, or now for a line typed (deleted and typed again
// included): a line typed into a stored count on a later day counts the
// stock of that day, and a row a later save added to an older voucher
// stands after a count line taken between. The call-up and the save of a
// count both take its difference against this, so a count called up shows
// what it counted, saved again unchanged it stores the same rows, a counted
// figure corrected moves its row by the correction only, and what moved
// after the line stays, however often the count or any other voucher was
// saved again. A new count (blank number) is taken against the stock as it
// stands.
class AntesDelConteo {
public:
    AntesDelConteo(const QString &tc, const QString &idComprobante);
    // At the place of the count's stored rows in the balance (a called-up
    // line's).
    double De(const Saldo &saldo) const;
    // At `lugar`, where the line's row is written (0: now, the count's own
    // rows aside, which its save replaces).
    double De(const Saldo &saldo, double lugar) const;
    // The packages, weight and volume the balance's rows held before the
    // count, as stored (CANT_BL, CANT_KG, CANT_M3), each summed.
    struct Referencias {
        double bultos = 0, kilos = 0, metros = 0;
    };
    Referencias ReferenciasDe(const Saldo &saldo, double lugar) const;
    // The count's own stored rows (none for a new count).
    const std::vector<filasguardadas::Fila> &Propias() const { return propias_; }
    // What the kits' consumption puts on `saldo` before the line of grid row
    // `fila` written at `lugar` (0: now): the rows of `consumo`, this save's,
    // placed before it, less the count's stored consumption placed there,
    // which the reading at the line's place holds and this save writes
    // again. A line typed stands after every stored row, in the save's
    // `momento`: after every kit typed with it, a kit after the kits before
    // its turn.
    double ConsumoAntes(const Saldo &saldo, double lugar, int fila, const std::vector<consumoconteo::Fila> &consumo,
                        const consumoconteo::Momento &momento) const;

    // The place of the count's stored rows in `saldo` (0: none written yet).
    double Lugar(const Saldo &saldo) const;

private:
    QString tc_, idComprobante_;
    std::vector<filasguardadas::Fila> propias_;
    // What the balance held at `lugar` as kept beside the count's rows
    // (STK_SALDO_CONTEO, see the schema's count file), the count's own rows
    // aside; nothing where none is kept there.
    std::optional<double> Guardado(const Saldo &saldo, double lugar) const;
    filasguardadas::Lugares lugares_;  // the places of the count's rows
    bool guardaSaldos_ = false;        // the database keeps each count row's balance at its place
    QHash<QString, std::vector<size_t>> porArticulo_;  // the count's rows of each article (trimmed, upper case)
    // The count's stored consumption of its kits, with its places, by
    // article (trimmed, upper case), read at its first use.
    mutable std::optional<QHash<QString, std::vector<filasguardadas::Fila>>> consumoGuardado_;
};

// The serials the count's lines list as found (each entry counted above
// nothing), by article, both trimmed and in upper case: the grid as the
// person left it, before its lines are turned into differences.
QHash<QString, QSet<QString>> SeriesListadas(vb::MSFlexGrid &g, const QString &depositoCabecera);
// The first line (0: none) that names several lots without the counted
// quantity of each: its count cannot be taken to its lots, and the save
// refuses it.
int LineaDeLotesSinSuCantidad(vb::MSFlexGrid &g, const QString &depositoCabecera);

// Puts in place of each counted line the difference its balance needs
// against what it held before the count (`idComprobante`, blank for a new one):
// the lines naming one balance are summed first, each counted quantity
// taken to the article's unit, and the difference goes on the first of
// them (the others post nothing), in the line's unit (column 8), its base
// unit (column 76) and its confirmed equivalent (column 11, when the
// setting is on); packages, weight and volume follow the difference, but a
// line whose difference is the one its stored rows hold keeps their
// packages, weight and volume (the bundle size may have changed since), and
// a line that counts its balances to nothing takes out the packages, weight
// and volume their rows held, so those balances hold none either. A
// serial entry whose balance already holds it drops out of its line.
// Each balance counts what stands once the kits' consumption the save
// places before its line is taken (`consumo`, the plan the posting
// answers with; see stock/Stock_ConsumoDelConteo.h), so the line's balance
// ends at the figure counted. `hecha` is called after each line.
void PreparaDiferencias(vb::MSFlexGrid &g, const QString &depositoCabecera, const QString &tc,
                        const QString &idComprobante, bool confirmaEquivalencia,
                        const std::function<void(int)> &hecha,
                        const std::vector<consumoconteo::Fila> &consumo = {});

// A called-up count line `fila` holding its stored difference (signed, in
// the line's unit; `diferenciaBase` the same in `unidadBase`, which holds
// when it is the article's unit): the counted quantity, what its balances
// held before the count plus that difference, back in columns 8 and 76
// (and 11 under confirmed equivalences), packages, weight and volume with
// it. `antes` is the called-up count's, read once for all its lines.
void RecuperaContado(vb::MSFlexGrid &g, int fila, const QString &depositoCabecera, const AntesDelConteo &antes,
                     double diferencia, bool confirmaEquivalencia,
                     std::optional<double> diferenciaBase = std::nullopt, const QString &unidadBase = QString());

} // namespace conteo
