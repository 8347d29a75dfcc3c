#include "stock/Stock_Unidades.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_Texto.h"
#include "vb/FigureText.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vouchers/LineasCpte.h"

#include <QStringList>
#include <cmath>

namespace Stock {

namespace {

using stocktexto::Igual;

vb::Error DivisionPorCero()
{
    return vb::Error(11, QStringLiteral("División por cero"));
}

// The coefficient of the row (article, unit, equivalent unit) when there is one.
bool BuscaFila(const QString &articulo, const QString &unidad, const QString &equivalente, double &coeficiente)
{
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = '") +
                                    fn.FormatoSQL(vb::Trim(articulo), 25) + QStringLiteral("' AND IDUNIDAD = '") +
                                    fn.FormatoSQL(vb::Trim(unidad), 4) + QStringLiteral("' AND IDUNIDAD_EQUIV = '") +
                                    fn.FormatoSQL(vb::Trim(equivalente), 4) + QStringLiteral("'"),
                                rs);
    const bool hay = !rs.EOF_();
    if (hay)
        coeficiente = vb::CDbl(rs.Value(QStringLiteral("Coeficiente")));
    gBaseDatos().CierraRecordset(rs);
    return hay;
}

} // namespace

QString ObtieneUnidadArticulo(const QString &IdArticulo)
{
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '") +
                                    fn.FormatoSQL(IdArticulo, 25) + QStringLiteral("'"),
                                rs);
    const QString unidad = rs.EOF_() ? QString() : vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdUnidad"))));
    gBaseDatos().CierraRecordset(rs);
    return unidad;
}

bool IdArticuloTieneEquivalencias(const QString &IdArticulo, const QString &UnidadEquiv, QString &Operador,
                                  QString &Unidad, double &Coeficiente, bool &SinUnidad)
{
    Coeficiente = 0;
    SinUnidad = false;
    auto &fn = BriscaNet2::Funciones();
    bool encontrado = false, fin = false;
    QString unidad;
    double c1 = 0, c2 = 0;
    QString base;
    vb::RunSteps(
        {[&] { unidad = Unidad.isEmpty() ? ObtieneUnidadArticulo(IdArticulo) : Unidad; },
         [&] {
             SinUnidad = vb::Trim(unidad).isEmpty();
             fin = SinUnidad;
             if (!fin)
                 Unidad = unidad;
         },
         [&] {
             if (fin || !BuscaFila(IdArticulo, unidad, UnidadEquiv, Coeficiente))
                 return;
             Operador = QStringLiteral("/");
             encontrado = fin = true;
         },
         [&] {
             if (fin || !BuscaFila(IdArticulo, UnidadEquiv, unidad, Coeficiente))
                 return;
             Operador = QStringLiteral("*");
             encontrado = fin = true;
         },
         // Through the base unit, for the kilogram reference unit only.
         [&] {
             fin = fin || !Igual(UnidadEquiv, ModGlobal::gUnidadKG);
             if (fin)
                 return;
             ado::Recordset rs;
             gBaseDatos().AbrirRecordset(
                 QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS  with(nolock)  WHERE IdArticulo = '") +
                     fn.FormatoSQL(vb::Trim(IdArticulo), 25) + QStringLiteral("'"),
                 rs);
             fin = rs.EOF_();
             if (!fin)
                 base = fn.ValorCampo(rs.Value(QStringLiteral("IdUnidad")));
             gBaseDatos().CierraRecordset(rs);
             fin = fin || Igual(base, unidad);
         },
         [&] { fin = fin || !BuscaFila(IdArticulo, unidad, base, c1); },
         [&] { fin = fin || !BuscaFila(IdArticulo, UnidadEquiv, base, c2); },
         [&] {
             if (fin)
                 return;
             // 1 unit = c1 base and 1 kilogram = c2 base, so 1 unit = c1 / c2 kilograms.
             if (c2 == 0)
                 throw DivisionPorCero();
             Coeficiente = c1 / c2;
             Operador = QStringLiteral("/");
             encontrado = true;
         }},
        gBaseDatos().Reporter(QStringLiteral("IdArticuloTieneEquivalencias")));
    return encontrado;
}

double ConvierteCantidadUnidad(const QString &IdArticulo, const QString &Unidad, double Cantidad,
                               const QString &UnidadDestino)
{
    if (Cantidad == 0)
        return 0;
    if (Igual(Unidad, UnidadDestino))
        return Cantidad;
    QString operador, unidad = Unidad;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!IdArticuloTieneEquivalencias(IdArticulo, UnidadDestino, operador, unidad, coeficiente, sinUnidad))
        return 0;
    double resultado = 0;
    if (operador == QLatin1String("*")) {
        if (coeficiente == 0)
            throw DivisionPorCero();
        resultado = Cantidad / coeficiente;
    } else if (operador == QLatin1String("/")) {
        resultado = Cantidad * coeficiente;
    }
    return stocktexto::Cuatro(resultado);
}

namespace {

// `Cantidad` in unit `de` expressed in unit `a` by the article's equivalence
// between the two, unrounded; false when the article has none.
bool Equivalente(const QString &articulo, const QString &a, double Cantidad, const QString &de, double &resultado)
{
    if (Igual(a, de)) {
        resultado = Cantidad;
        return true;
    }
    QString operador, unidad = a;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!IdArticuloTieneEquivalencias(articulo, de, operador, unidad, coeficiente, sinUnidad))
        return false;
    resultado = 0;
    if (operador == QLatin1String("*")) {
        resultado = coeficiente * Cantidad;
    } else if (operador == QLatin1String("/")) {
        if (coeficiente == 0)
            throw DivisionPorCero();
        resultado = Cantidad / coeficiente;
    }
    return true;
}

} // namespace

double ConvierteCantidadEquivalencia(const QString &IdArticulo, const QString &UnidadDestino, double Cantidad,
                                     const QString &UnidadCantidad)
{
    if (Cantidad == 0)
        return 0;
    double resultado = 0;
    return Equivalente(IdArticulo, UnidadDestino, Cantidad, UnidadCantidad, resultado) ? resultado : Cantidad;
}

double ConvierteCantidadPorBase(const QString &IdArticulo, const QString &UnidadDestino, double Cantidad,
                                const QString &UnidadCantidad, const QString &UnidadBase)
{
    const QString destino = vb::Trim(UnidadDestino), origen = vb::Trim(UnidadCantidad);
    if (Cantidad == 0)
        return 0;
    if (Igual(destino, origen))
        return Cantidad;
    // Each unit leads to the article's own by its own row: two units with no
    // row between them (boxes and kilograms of a unit-kept article) meet there.
    const QString base = vb::Trim(UnidadBase).isEmpty() ? ObtieneUnidadArticulo(IdArticulo) : vb::Trim(UnidadBase);
    double enBase = 0, resultado = 0;
    if (!base.isEmpty() && Equivalente(IdArticulo, base, Cantidad, origen, enBase) &&
        Equivalente(IdArticulo, destino, enBase, base, resultado))
        return resultado;
    return ConvierteCantidadEquivalencia(IdArticulo, destino, Cantidad, origen);
}

vb::Currency ConviertePrecioUnidad(vb::Currency Precio, const QString &Operador, double Coeficiente)
{
    return ConviertePrecioUnidad(Precio.toDouble(), Operador, Coeficiente);
}

vb::Currency ConviertePrecioUnidad(double Precio, const QString &Operador, double Coeficiente)
{
    if (Coeficiente == 0 || Precio == 0)
        return vb::Currency::FromDouble(Precio);
    if (Operador == QLatin1String("*"))
        return vb::Currency::FromDouble(Precio * Coeficiente);
    if (Operador == QLatin1String("/"))
        return vb::Currency::FromDouble(Precio / Coeficiente);
    return vb::Currency();
}

namespace {

namespace LA = LineaArticulo;

// The line's coefficient and whether it divides; a coefficient of 0 when
// the line is in its base unit or has no usable one.
double CoeficienteDeLinea(const vb::MSFlexGrid &Grilla, int fila, bool &divide)
{
    divide = false;
    if (fila < 1 || fila >= Grilla.Rows() || Grilla.Cols() <= LA::IdUnidadBase)
        return 0;
    const QString unidad = vb::Trim(Grilla.TextMatrix(fila, LA::IdUnidad)),
                  base = vb::Trim(Grilla.TextMatrix(fila, LA::IdUnidadBase));
    if (base.isEmpty() || Igual(unidad, base))
        return 0;
    const double coeficiente = stocktexto::CantidadOCero(Grilla.TextMatrix(fila, LA::AuxCoeficiente));
    if (coeficiente <= 0)
        return 0;
    divide = vb::Trim(Grilla.TextMatrix(fila, LA::AuxTipoCoeficiente)) == QLatin1String("/");
    return coeficiente;
}

} // namespace

double CostoDelArticulo(const QString &IdArticulo)
{
    auto &fn = BriscaNet2::Funciones();
    return fn
        .TextoAMoneda(fn.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"),
                                                            stockposteo::CodigoPlano(vb::Trim(IdArticulo), 25),
                                                            QStringLiteral("Costo"), QStringLiteral("idarticulo"), 8,
                                                            QString(), false, false)))
        .toDouble();
}

void NotaCostoPorUnidadBase(vb::MSFlexGrid &Grilla, int fila)
{
    if (fila < 1 || fila >= Grilla.Rows() || Grilla.Cols() <= LA::AuxCostoUDBase ||
        !vb::Trim(Grilla.TextMatrix(fila, LA::AuxCostoUDBase)).isEmpty())
        return;
    Grilla.SetTextMatrix(fila, LA::AuxCostoUDBase,
                         QString::number(CostoDelArticulo(Grilla.TextMatrix(fila, LA::IdArticulo)), 'g', 17));
}

void CostoEnUnidadDeLinea(vb::MSFlexGrid &Grilla, int fila)
{
    NotaCostoPorUnidadBase(Grilla, fila);
    if (fila < 1 || fila >= Grilla.Rows() || Grilla.Cols() <= LA::AuxCostoUDBase)
        return;
    bool divide = false;
    const double coeficiente = CoeficienteDeLinea(Grilla, fila, divide);
    const double porBase = Grilla.TextMatrix(fila, LA::AuxCostoUDBase).toDouble();
    Grilla.SetTextMatrix(fila, LA::Costo,
                         vb::CStr(ConviertePrecioUnidad(porBase, divide ? QStringLiteral("/") : QStringLiteral("*"),
                                                        coeficiente)));
}

double FactorDeLinea(const vb::MSFlexGrid &Grilla, int fila)
{
    bool divide = false;
    const double coeficiente = CoeficienteDeLinea(Grilla, fila, divide);
    if (coeficiente == 0)
        return 1;
    return divide ? 1 / coeficiente : coeficiente;
}

bool SinFactorALaBase(const vb::MSFlexGrid &Grilla, int fila)
{
    if (fila < 1 || fila >= Grilla.Rows() || Grilla.Cols() <= LA::IdUnidadBase)
        return false;
    const QString unidad = vb::Trim(Grilla.TextMatrix(fila, LA::IdUnidad)),
                  base = vb::Trim(Grilla.TextMatrix(fila, LA::IdUnidadBase)),
                  coeficiente = vb::Trim(Grilla.TextMatrix(fila, LA::AuxCoeficiente));
    return !unidad.isEmpty() && !base.isEmpty() && !Igual(unidad, base) && !coeficiente.isEmpty() &&
           stocktexto::CantidadOCero(coeficiente) <= 0;
}

double EnUnidadDeLinea(double enBase, double factor)
{
    return stocktexto::Cuatro(factor > 0 ? enBase / factor : enBase);
}

bool ConcuerdaConUnidadBase(double enLinea, double enBase, double factor)
{
    if (factor <= 0)
        factor = 1;
    // A figure taken by a large factor (micrograms of a kilogram) may pass
    // what four decimals hold; a double that large has no decimals to cut.
    const auto Cuatro = [](double v) { return std::fabs(v) < 9e14 ? stocktexto::Cuatro(v) : v; };
    return Cuatro(enLinea) == Cuatro(enBase / factor) || Cuatro(enLinea * factor) == Cuatro(enBase);
}

bool EntradaEnUnidadBase(const vb::MSFlexGrid &Grilla, int fila, int entrada, double enLinea, double &base)
{
    if (fila < 1 || fila >= Grilla.Rows() || Grilla.Cols() <= LA::AuxCantidadesUD || entrada < 1 || enLinea == 0)
        return false;
    return EntradaEnUnidadBase(Grilla.TextMatrix(fila, LA::AuxCantidadesUD).split(QLatin1Char('|')),
                               FactorDeLinea(Grilla, fila), entrada, enLinea, base);
}

bool EntradaEnUnidadBase(const QStringList &exactas, double factor, int entrada, double enLinea, double &base)
{
    // "|a|b|": entry k is part k.
    if (entrada < 1 || enLinea == 0 || entrada >= exactas.size() - 1 || !stocktexto::EsCantidad(exactas[entrada]) ||
        vb::Trim(exactas[entrada]).isEmpty())
        return false;
    const double exacta = std::abs(stocktexto::LeeCantidad(exactas[entrada]));
    if (!ConcuerdaConUnidadBase(std::abs(enLinea), exacta, factor))
        return false;
    base = enLinea < 0 ? -exacta : exacta;
    return true;
}

void CalculaUnidadesReferencia(vb::MSFlexGrid &Grilla)
{
    const int r = Grilla.Row();
    const auto celda = [&](int c) { return Grilla.TextMatrix(r, c); };
    const auto convierte = [&](const QString &destino) {
        const double cantidad = stocktexto::LeeCantidad(celda(LA::Cantidad));
        return vb::FigureText(
            ConvierteCantidadUnidad(celda(LA::IdArticulo), vb::Trim(celda(LA::IdUnidad)), cantidad, destino));
    };
    // The equivalent quantity only where the line has an equivalent unit of
    // its own: without one (blank, which also "equals" a reference unit left
    // unset) the equivalent cell holds the quantity as it was when the
    // article was entered, and the line's own quantity counts.
    const auto equivalente = [&] {
        return Igual(celda(LA::IdUnidad), celda(LA::IdUnidadEquiv)) || vb::Trim(celda(LA::IdUnidadEquiv)).isEmpty()
                   ? celda(LA::Cantidad)
                   : celda(LA::CantidadEquiv);
    };
    // Volume and weight: the line's own quantity when it is already in that
    // unit, its equivalent quantity when that one is, else a conversion.
    // A reference unit the configuration leaves blank counts nothing: a
    // blank equivalent unit would otherwise "be" it and put the line's
    // quantity, in whatever unit, into that count.
    const auto referencia = [&](int columna, const QString &unidadReferencia) {
        if (vb::Trim(unidadReferencia).isEmpty())
            Grilla.SetTextMatrix(r, columna, QStringLiteral("0"));
        else if (Igual(celda(LA::IdUnidadEquiv), unidadReferencia))
            Grilla.SetTextMatrix(r, columna, equivalente());
        else
            Grilla.SetTextMatrix(r, columna, convierte(unidadReferencia));
    };

    // No packages is an empty cell, as a called-up row shows it: the
    // packages column is on screen, the volume and weight ones are not.
    if (celda(LA::PideEquivalencia) != QLatin1String("-1")) {
        referencia(LA::CantBL, ModGlobal::gUnidadBL);
        if (stocktexto::EsCantidad(celda(LA::CantBL)) && stocktexto::CantidadOCero(celda(LA::CantBL)) == 0)
            Grilla.SetTextMatrix(r, LA::CantBL, QString());
    }
    referencia(LA::CantM3, ModGlobal::gUnidadM3);
    referencia(LA::CantKG, ModGlobal::gUnidadKG);
}

} // namespace Stock
