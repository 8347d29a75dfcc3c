// The one comparison of stock figures, the one-piece rule of serials and
// the one rule of what a row takes of its lot in pieces.
#include "stock/Stock_Cifras.h"

#include <algorithm>
#include <cmath>

namespace stockcifras {

double Tolerancia(double redondeos)
{
    return redondeos * kMedioUltimo + stocktexto::kCero;
}

bool Iguales(double a, double b, double redondeos)
{
    return std::fabs(a - b) <= Tolerancia(redondeos);
}

bool Menor(double a, double b, double redondeos)
{
    return a < b - Tolerancia(redondeos);
}

double HolguraDeFila(double factor)
{
    if (std::fabs(factor) == 1)
        return 0;
    return 0.0001 * std::max(1.0, std::fabs(factor));
}

bool TomaEntero(double saldo, double toma, double holgura)
{
    return !Menor(holgura, std::fabs(saldo - toma));
}

std::optional<double> PiezasQueNombra(double enLinea, double factor)
{
    return factor > 1 ? Piezas(enLinea, factor) : std::nullopt;
}

bool UnaPiezaCadaSerie(double cantidad, double piezas, double redondeos, bool aLoSumo)
{
    return aLoSumo ? !Menor(piezas, cantidad, redondeos) : Iguales(cantidad, piezas, redondeos);
}

QString CadaSerieUnaPieza()
{
    return QStringLiteral(" y cada serie es una sola pieza");
}

int64_t DiezMilesimos(double v)
{
    // Rounded as every figure of the stock is written to four decimals (a
    // half to even), so a row's figure here is the one the window shows.
    return std::llround(stocktexto::Cuatro(v) * 10000.0);
}

double DeDiezMilesimos(int64_t v)
{
    return double(v) / 10000.0;
}

std::optional<double> Piezas(double enLinea, double factor)
{
    if (!std::isfinite(enLinea))
        return std::nullopt;
    if (factor <= 0)
        factor = 1;
    const double piezas = std::round(std::fabs(enLinea) * factor);
    // Beyond what a double holds to the ten-thousandth no figure is cut.
    if (piezas > 9e14 || DiezMilesimos(piezas / factor) != DiezMilesimos(std::fabs(enLinea)))
        return std::nullopt;
    return enLinea < 0 ? -piezas : piezas;
}

double Miga(double saldo)
{
    const double resto = saldo - std::round(saldo);
    const int64_t enUltimo = std::llabs(DiezMilesimos(resto));
    return enUltimo > 0 && enUltimo < DiezMilesimos(kMiga) ? resto : 0;
}

double EnArticulo(double enLinea, double factor)
{
    return Piezas(enLinea, factor).value_or(enLinea * (factor > 0 ? factor : 1));
}

double HolguraDeLote(double saldo, double factor)
{
    return std::max(HolguraDeFila(factor > 0 ? factor : 1), std::fabs(Miga(saldo)));
}

bool TomaLoteEntero(double enLinea, double factor, double saldo)
{
    if (saldo <= 0 || enLinea == 0)
        return false;
    // 0,2857 of 7 from a lot of 2,0007 leaves its crumb, not 0,0008.
    return TomaEntero(saldo, std::fabs(EnArticulo(enLinea, factor)), HolguraDeLote(saldo, factor));
}

double TomaDeLote(double enLinea, double factor, double saldo)
{
    double toma = 0;
    if (TomaLoteEntero(enLinea, factor, saldo))
        toma = saldo;
    else if (const std::optional<double> piezas = Piezas(enLinea, factor))
        toma = std::fabs(*piezas);
    else
        toma = DeDiezMilesimos(DiezMilesimos(std::fabs(enLinea) * (factor > 0 ? factor : 1)));
    return enLinea < 0 ? -toma : toma;
}

double PiezasQueDa(double enLinea, double factor, double saldo)
{
    const double toma = TomaDeLote(enLinea, factor, saldo);
    return TomaLoteEntero(enLinea, factor, saldo) ? toma - Miga(toma) : toma;
}

bool DaPiezasFijas(double enLinea, double factor, double saldo)
{
    return TomaLoteEntero(enLinea, factor, saldo) || Piezas(enLinea, factor).has_value();
}

bool DejaMiga(double saldo, double toma)
{
    const double queda = Miga(saldo - toma);
    return queda != 0 && DiezMilesimos(queda) != DiezMilesimos(Miga(saldo));
}

} // namespace stockcifras
