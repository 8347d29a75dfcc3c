// The one comparison of stock figures and the one-piece rule of serials.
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
    return 0.0001 * std::max(1.0, std::fabs(factor));
}

bool TomaEntero(double saldo, double toma, double holgura)
{
    return !Menor(holgura, std::fabs(saldo - toma));
}

std::optional<double> PiezasQueNombra(double enLinea, double factor)
{
    if (!std::isfinite(enLinea) || !(factor > 1) || std::fabs(enLinea * factor) >= 9e14)
        return std::nullopt;
    const double piezas = std::round(enLinea * factor);
    if (stocktexto::Cuatro(piezas / factor) != stocktexto::Cuatro(enLinea))
        return std::nullopt;
    return piezas == 0 ? 0.0 : piezas;
}

bool UnaPiezaCadaSerie(double cantidad, double piezas, double redondeos, bool aLoSumo)
{
    return aLoSumo ? !Menor(piezas, cantidad, redondeos) : Iguales(cantidad, piezas, redondeos);
}

QString CadaSerieUnaPieza()
{
    return QStringLiteral(" y cada serie es una sola pieza");
}

} // namespace stockcifras
