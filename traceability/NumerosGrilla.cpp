#include "traceability/NumerosGrilla.h"

#include "stock/Stock_Texto.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"

#include <cmath>

namespace trazabilidad {

bool EsCero(double valor)
{
    return std::isfinite(valor) && std::fabs(valor) < 1 && stocktexto::Cuatro(valor) == 0;
}

namespace {

// A figure as the stock keeps it, to four decimals (a figure too large for
// them has none to cut): a line's parts, read and written so, add up to the
// line as it is stored, each part being the row the posting writes.
double EnCuatro(double valor)
{
    return std::isfinite(valor) && std::fabs(valor) < 9e14 ? stocktexto::Cuatro(valor) : valor;
}

} // namespace

QString EscribeNumero(double valor)
{
    // What is 0 at the four decimals the stock keeps is nothing: a leftover of
    // 0,8 - 0,1 - 0,7 (1,1E-16 in binary) or a balance of 0,00005 shows 0, so
    // nobody takes it for a figure to add.
    if (EsCero(valor))
        return QStringLiteral("0");
    return vb::FigureText(EnCuatro(valor));
}

QString ComoFigura(const QString &texto) { return EsNumero(texto) ? EscribeNumero(LeeNumero(texto)) : texto; }

double LeeNumero(const QString &texto) { return EnCuatro(stocktexto::CantidadOCero(texto)); }

bool EsNumero(const QString &texto) { return !vb::Trim(texto).isEmpty() && stocktexto::EsCantidad(texto); }

} // namespace trazabilidad
