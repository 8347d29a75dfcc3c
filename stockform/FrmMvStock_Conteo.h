#pragma once
// An inventory count line names a balance: its article in its warehouse,
// narrowed to the lot, serial number and storage position the line gives.
// The save compares the counted quantities with those balances and posts
// the differences; the call-up of a saved count puts the counted quantity
// back from the stored difference. Both read the balance the same way, so
// a count saved again unchanged posts the same differences.
#include <QString>

#include <functional>
#include <optional>

namespace vb {
class MSFlexGrid;
}

namespace conteo {

// The balance a count line (or one serial entry of it) names. A blank lot
// or serial narrows nothing; a blank position is the stock on none.
struct Saldo {
    QString articulo, deposito, lote, serie, posicion;
};

// The balance in the article's own unit, leaving out the rows of the
// voucher `tc` / `idComprobante` (a saved count's own rows, which its save
// deletes and writes again in the same batch; none when the id is blank).
double SaldoSinElComprobante(const Saldo &saldo, const QString &tc, const QString &idComprobante);

// The same balance as it stood when the saved count `tc` / `idComprobante`
// was written: the rows stored after it left out too, so the count called
// up shows what was counted, whatever moved since.
double SaldoAlContar(const Saldo &saldo, const QString &tc, const QString &idComprobante);

// The first line (0: none) that names several lots without the counted
// quantity of each: its count cannot be taken to its lots, and the save
// refuses it.
int LineaDeLotesSinSuCantidad(vb::MSFlexGrid &g, const QString &depositoCabecera);

// Puts in place of each counted line the difference its balance needs:
// the lines naming one balance are summed first, each counted quantity
// taken to the article's unit, and the difference goes on the first of
// them (the others post nothing), in the line's unit (column 8), its base
// unit (column 76) and its confirmed equivalent (column 11, when the
// setting is on); packages, weight and volume follow the difference. A
// serial entry whose balance already holds it drops out of its line.
// `hecha` is called after each line.
void PreparaDiferencias(vb::MSFlexGrid &g, const QString &depositoCabecera, const QString &tc,
                        const QString &idComprobante, bool confirmaEquivalencia,
                        const std::function<void(int)> &hecha);

// A called-up count line `fila` holding its stored difference (signed, in
// the line's unit; `diferenciaBase` the same in `unidadBase`, which holds
// when it is the article's unit): the counted quantity back in columns 8
// and 76 (and 11 under confirmed equivalences), packages, weight and volume
// with it.
void RecuperaContado(vb::MSFlexGrid &g, int fila, const QString &depositoCabecera, const QString &tc,
                     const QString &idComprobante, double diferencia, bool confirmaEquivalencia,
                     std::optional<double> diferenciaBase = std::nullopt, const QString &unidadBase = QString());

} // namespace conteo
