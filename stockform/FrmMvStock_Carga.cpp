// The loaders' shared pieces (see FrmMvStock_Carga.h).
#include "FrmMvStock_Carga.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vouchers/LineasCpte.h"

namespace carga {

void Paso(const vb::Step &paso, const std::function<void()> &alFallar, long saltado)
{
    const auto especial = vb::RepeatOnIgnore([](const vb::Error &e) {
        return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Especial"));
    });
    const bool completo = vb::RunSteps({paso}, [&](const vb::Error &e) {
        if (alFallar)
            vb::TrySilently(alFallar);
        if (saltado != 0 && e.Number == saltado)
            return int(vb::RespIgnorar);
        return especial(e);
    });
    if (!completo)
        throw Abandono{};
}

QString Bandera(const QVariant &valor)
{
    if (valor.isNull())
        return QStringLiteral("0");
    if (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) {
        const QString t = valor.toString().trimmed();
        if (t.isEmpty())
            return QStringLiteral("0");
        bool numero = false;
        const double d = t.toDouble(&numero);
        if (numero)
            return d != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        const QString m = t.toUpper();
        const bool falso = m == QLatin1String("FALSE") || m == QLatin1String("FALSO") || m == QLatin1String("NO") ||
                           m == QLatin1String("N");
        return falso ? QStringLiteral("0") : QStringLiteral("-1");
    }
    bool numero = false;
    const double d = valor.toDouble(&numero);
    if (numero)
        return d != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    return valor.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
}

QString Campo(const ado::Recordset &rs, const QString &nombre, const QString &otroNombre)
{
    int i = rs.Fields().IndexOf(nombre);
    if (i < 0 && !otroNombre.isEmpty())
        i = rs.Fields().IndexOf(otroNombre);
    if (i < 0)
        return QString();
    return BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(i));
}

bool EsNulo(const ado::Recordset &rs, const QString &nombre)
{
    const int i = rs.Fields().IndexOf(nombre);
    return i < 0 || rs.Fields().Item(i).isNull();
}

void ColumnasArticulo(vb::MSFlexGrid &grilla, int fila, const ado::Recordset &a, bool loteAutomatico)
{
    const auto celda = [&](int col, const QString &valor) { grilla.SetTextMatrix(fila, col, valor); };
    const auto bandera = [&](const char *campo) { return Bandera(a.Value(QString::fromLatin1(campo))); };
    celda(LineaArticulo::IdUnidad, vb::Trim(EsNulo(a, QStringLiteral("UD_STOCK")) ? Campo(a, QStringLiteral("IdUnidad"))
                                                                                  : Campo(a, QStringLiteral("UD_STOCK"))));
    celda(LineaArticulo::Impuestos, Campo(a, QStringLiteral("Impuestos")));
    celda(LineaArticulo::AuxEsExento, bandera("Exento"));
    celda(LineaArticulo::AuxPideSerie, bandera("UsaSerie"));
    celda(LineaArticulo::AuxPidelote, loteAutomatico ? QStringLiteral("-1") : bandera("UsaLote"));
    celda(LineaArticulo::EsPerecedero, bandera("Perecedero"));
    celda(LineaArticulo::PideTalle, bandera("UsaTalle"));
    celda(LineaArticulo::InsumosPorPorcentaje, bandera("InsumosPorPorcentaje"));
}

// The grid and the save read quantities in the regional form, so a loaded
// quantity is written that way: Str$'s "." would turn 1.5 into 15 under a ","
// decimal separator. The figure is carried whole, as the stock keeps it (four
// decimals, fifteen digits): a single-precision copy would move 1234,568 of a
// warehouse holding 1234,5678.
QString Cantidad(double valor)
{
    return stocktexto::NumeroCuatro(valor);
}

double EnUnidad(const QString &articulo, const QString &destino, double cantidad, const QString &unidad)
{
    if (vb::Trim(destino).isEmpty() || vb::Trim(unidad).isEmpty() || stocktexto::Igual(destino, unidad))
        return cantidad;
    return stocktexto::Cuatro(
        Stock::ConvierteCantidadEquivalencia(vb::Trim(articulo), vb::Trim(destino), cantidad, vb::Trim(unidad)));
}

bool Convertible(const QString &articulo, const QString &destino, const QString &unidad)
{
    if (vb::Trim(destino).isEmpty() || vb::Trim(unidad).isEmpty() || stocktexto::Igual(destino, unidad))
        return true;
    QString operador, hacia = vb::Trim(destino);
    double coeficiente = 0;
    bool sinUnidad = false;
    return Stock::IdArticuloTieneEquivalencias(vb::Trim(articulo), vb::Trim(unidad), operador, hacia, coeficiente,
                                               sinUnidad) &&
           coeficiente > 0;
}

QString ListaLotesOrigen(const QString &nroLote, const QString &nroSerie)
{
    QString valor = vb::Trim(nroLote);
    if (valor.isEmpty())
        valor = vb::Trim(nroSerie);
    if (valor.isEmpty())
        return QString();
    QString lista = valor;
    lista.remove(QLatin1Char('|'));
    lista.replace(QChar(0xFF), QLatin1Char('|'));
    if (lista.size() > 2) {
        if (lista.startsWith(QLatin1Char('|')))
            lista.remove(0, 1);
        if (!lista.endsWith(QLatin1Char('|')))
            lista += QLatin1Char('|');
    }
    return lista;
}

} // namespace carga
