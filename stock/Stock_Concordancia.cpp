// The posting's check of every line before anything is written. Each test
// reads the cells the posting reads, the way it reads them; a figure cut to
// four decimals in the line's unit is accepted at that rounding.
#include "stock/Stock_Concordancia.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Formatos.h"
#include "stock/Stock.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vouchers/ClsCmnCptes.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace stockconcordancia {

namespace {

using stocktexto::Igual;

const QChar Chr255(0xFF);
// One figure kept to four decimals is off by at most half its last place.
constexpr double kRedondeo = 0.00005;
constexpr double kHolgura = 1e-9;

QString Numero(double v)
{
    return vb::CStr(vb::Currency::FromDouble(v).toDouble());
}

// The entries of a list, in order (a blank entry kept in its place).
QStringList Entradas(ClsCmnCptes &cls, const QString &lista)
{
    QStringList r;
    const int n = cls.Cantidad_Series_Lotes(lista);
    for (int k = 1; k <= n; ++k)
        r << cls.ExtraeSerieLote(lista, int16_t(k));
    return r;
}

// A quantity of the article from one of its units into another; nothing
// when the article has no equivalence between them.
std::optional<double> Convierte(const QString &articulo, const QString &desde, double q, const QString &hacia)
{
    if (desde.isEmpty() || hacia.isEmpty() || Igual(desde, hacia))
        return q;
    QString operador, unidad = hacia;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!Stock::IdArticuloTieneEquivalencias(articulo, desde, operador, unidad, coeficiente, sinUnidad) ||
        coeficiente == 0)
        return std::nullopt;
    if (operador == QLatin1String("*"))
        return q * coeficiente;
    if (operador == QLatin1String("/"))
        return q / coeficiente;
    return std::nullopt;
}

class Linea {
public:
    Linea(vb::MSFlexGrid &g, int fila, const Posteo &p, ClsCmnCptes &cls) : g_(g), fila_(fila), p_(p), cls_(cls) {}

    QString Motivo();

private:
    QString C(int col) const { return g_.TextMatrix(fila_, col); }
    QString T(int col) const { return vb::Trim(C(col)); }
    bool Flag(int col) const { return ModGlobal::TextoABooleano(T(col), true); }
    double Q(int col) const { return stocktexto::CantidadOCero(C(col)); }
    QString Articulo() const { return T(0); }
    QString Deposito() const { return T(6).isEmpty() ? vb::Trim(p_.deposito) : T(6); }

    QString Lotes();
    QString Series();
    QString Equivalente();
    QString SerieEnOtroDeposito();
    QString Posicion();

    vb::MSFlexGrid &g_;
    int fila_;
    const Posteo &p_;
    ClsCmnCptes &cls_;
};

QString Linea::Motivo()
{
    // An exit line of no quantity posts nothing, whatever lists it kept.
    if (p_.signo == -1 && Q(8) == 0)
        return QString();
    const QString codigo = stockposteo::CodigoPlano(Articulo(), 25);
    const QString existe = BriscaNet2::Funciones().ValorCampo(Stock::CampoArticulo(codigo, QStringLiteral("IDARTICULO"), [&] {
        return gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("IDARTICULO"),
                                       QStringLiteral("IDARTICULO"), 8, QString(), true, false);
    }));
    if (vb::Trim(existe).isEmpty())
        return QStringLiteral("el artículo no existe");
    for (const auto &chequeo : {&Linea::Lotes, &Linea::Series, &Linea::Equivalente, &Linea::SerieEnOtroDeposito,
                                &Linea::Posicion}) {
        const QString motivo = (this->*chequeo)();
        if (!motivo.isEmpty())
            return motivo;
    }
    return QString();
}

// The lot (or size) entries of the line add up to its quantity in its unit.
QString Linea::Lotes()
{
    const QString perecedero = T(48);
    if (ModGlobal::TextoABooleano(perecedero.isEmpty() ? QStringLiteral("0") : perecedero, true))
        return QString();
    const bool talle = Flag(63), serie = Flag(21);
    const bool deSalida = p_.signo == -1 || p_.listasDeSalida;
    const QStringList lotes = Entradas(cls_, C(23)), cantidades = Entradas(cls_, C(24));
    bool suma = false;
    if (deSalida || talle)
        suma = !T(23).isEmpty() && !lotes.isEmpty();
    else if (!serie)
        suma = cls_.VariosLotesConCantidad(C(23), C(24));
    if (!suma)
        return QString();
    // An entry without lot or serial posts the line's own quantity (a size
    // taken from stock, or a lot of the line's own, posts its entry's).
    const bool propia = deSalida != talle;
    double total = 0;
    for (int k = 0; k < lotes.size(); ++k)
        total += propia && vb::Trim(lotes[k]).isEmpty() ? Q(8) : stocktexto::CantidadOCero(cantidades.value(k));
    total = std::fabs(total);
    const double q = std::fabs(Q(8));
    if (std::fabs(total - q) > kRedondeo * std::max<qsizetype>(1, cantidades.size()) + kHolgura)
        return QStringLiteral("sus lotes suman ") + Numero(total) + QStringLiteral(" y la cantidad es ") + Numero(q);
    // A serial number taken from stock leaves whole.
    for (int k = 0; deSalida && k < lotes.size(); ++k) {
        const int p = lotes[k].indexOf(Chr255);
        const QString numero = p >= 0 ? vb::Trim(lotes[k].mid(p + 1)) : QString();
        if (!numero.isEmpty() && k < cantidades.size() &&
            std::fabs(stocktexto::CantidadOCero(cantidades[k])) > 1 + kRedondeo)
            return QStringLiteral("la serie ") + numero + QStringLiteral(" lleva ") +
                   Numero(stocktexto::CantidadOCero(cantidades[k])) +
                   QStringLiteral(" piezas y cada serie es una sola pieza");
    }
    return QString();
}

// An incoming serial line: one piece per serial number, and the line's lot
// on each of them (one lot for all, or one lot per serial).
QString Linea::Series()
{
    if (p_.signo != 1 || p_.listasDeSalida || !Flag(21) || Flag(63))
        return QString();
    QStringList series;
    for (const QString &s : Entradas(cls_, C(24)))
        if (!vb::Trim(s).isEmpty())
            series << vb::Trim(s);
    if (series.isEmpty())
        return QString();
    const double q = std::fabs(Q(8));
    // A count posts only the serial numbers whose balance changes; each of
    // them is still one piece.
    const bool conteo = Igual(vb::Trim(p_.tc), QStringLiteral("SI"));
    if (q > series.size() + kRedondeo || (!conteo && std::fabs(q - series.size()) > kRedondeo))
        return QStringLiteral("tiene ") + QString::number(series.size()) +
               (series.size() == 1 ? QStringLiteral(" serie") : QStringLiteral(" series")) + QStringLiteral(" para una cantidad de ") +
               Numero(q) + QStringLiteral(" y cada serie es una sola pieza");
    int lotes = 0;
    for (const QString &l : Entradas(cls_, C(23)))
        if (!vb::Trim(l).isEmpty())
            ++lotes;
    if (lotes > 1 && lotes != series.size())
        return QStringLiteral("tiene ") + QString::number(lotes) + QStringLiteral(" lotes para ") +
               QString::number(series.size()) + QStringLiteral(" series: cada serie debe llevar el lote de la línea");
    return QString();
}

// The confirmed equivalent is the line's quantity in the confirmed unit, to
// the four decimals either figure is kept to.
QString Linea::Equivalente()
{
    if (!p_.confirmaUDEquiv || T(11).isEmpty() || Flag(78))
        return QString();
    const QString unidad = T(5), equivalente = T(10).isEmpty() ? unidad : T(10);
    const double q = std::fabs(Q(8)), confirmada = std::fabs(Q(11));
    if (EquivalenteConcuerda(Articulo(), unidad, q, equivalente, confirmada))
        return QString();
    return QStringLiteral("la cantidad confirmada ") + Numero(confirmada) + QStringLiteral(" ") + equivalente +
           QStringLiteral(" no equivale a la cantidad ") + Numero(q) + QStringLiteral(" ") + unidad;
}

// A serial number enters a warehouse only when no other one holds it (the
// voucher's own stored rows aside: this save replaces them).
QString Linea::SerieEnOtroDeposito()
{
    if (p_.signo != 1 || p_.listasDeSalida || p_.transferencia || p_.copiaRemota || !Flag(21) || Flag(63) ||
        Q(8) < 0)
        return QString();
    auto &fn = BriscaNet2::Funciones();
    const QString deposito = fn.FormatoSQL(Deposito(), 4);
    for (const QString &s : Entradas(cls_, C(24))) {
        QString serie = vb::Trim(s);
        if (const int p = serie.indexOf(Chr255); p >= 0)
            serie = vb::Trim(serie.mid(p + 1));
        if (serie.isEmpty())
            continue;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT IdDeposito FROM V_MV_STOCK with(nolock) WHERE IdArticulo = '") +
                fn.FormatoSQL(Articulo(), 25) + QStringLiteral("' AND NroSerie = '") +
                fn.FormatoSQL(serie, 25) +
                QStringLiteral("' AND ISNULL(Anulado, 0) = 0 AND NOT (TC = '") +
                fn.FormatoSQL(vb::Trim(p_.tc), 4) + QStringLiteral("' AND IdComprobante = '") +
                dbtext::DoblaComillas(p_.idComprobante) + QStringLiteral("') AND IdDeposito <> '") +
                deposito +
                QStringLiteral("' GROUP BY IdDeposito HAVING SUM(Cantidad) > 0 ORDER BY IdDeposito"),
            rs);
        QString otro;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            otro = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdDeposito"))));
        gBaseDatos().CierraRecordset(rs);
        if (otro.isEmpty())
            continue;
        const QString nombre = vb::Trim(fn.ValorCampo(gBaseDatos().DatosTabla(
            QStringLiteral("V_TA_DEPOSITO"), fn.FormatoSQL(otro, 4), QStringLiteral("Descripcion"),
            QStringLiteral("IdDeposito"), 8, QString(), true, false)));
        return QStringLiteral("la serie ") + serie + QStringLiteral(" está en stock en el depósito ") + otro +
               (nombre.isEmpty() ? QString() : QStringLiteral(" (") + nombre + QStringLiteral(")"));
    }
    return QString();
}

// An exit of an article the warehouse keeps at positions names the position
// it leaves from: what the window's check asks, asked again here.
QString Linea::Posicion()
{
    if (p_.signo != -1 || !T(4).isEmpty() || Q(8) <= 0 || !Stock::GuardadoEnPosiciones(Articulo(), Deposito()))
        return QString();
    return QStringLiteral("el artículo está en posiciones del depósito ") + vb::Trim(Deposito()) +
           QStringLiteral(" y la línea no indica de cuál sale");
}

} // namespace

bool EquivalenteConcuerda(const QString &articulo, const QString &unidad, double cantidad,
                          const QString &unidadEquiv, double equivalente)
{
    cantidad = std::fabs(cantidad);
    equivalente = std::fabs(equivalente);
    const std::optional<double> esperada = Convierte(articulo, unidad, cantidad, unidadEquiv);
    if (!esperada || std::fabs(*esperada - equivalente) <= kRedondeo + kHolgura)
        return true;
    const std::optional<double> vuelta = Convierte(articulo, unidadEquiv, equivalente, unidad);
    return vuelta && std::fabs(*vuelta - cantidad) <= kRedondeo + kHolgura;
}

std::optional<double> Equivalente(const QString &articulo, const QString &unidad, double cantidad,
                                  const QString &unidadEquiv)
{
    const std::optional<double> q = Convierte(articulo, unidad, cantidad, unidadEquiv);
    if (!q)
        return std::nullopt;
    return vb::Currency::FromDouble(*q).toDouble();
}

QString Discordancia(vb::MSFlexGrid &g, const Posteo &p)
{
    ClsCmnCptes cls;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString articulo = vb::Trim(g.TextMatrix(fila, 0));
        if (articulo.isEmpty())
            continue;
        const QString motivo = Linea(g, fila, p, cls).Motivo();
        if (!motivo.isEmpty())
            return QStringLiteral("La línea ") + QString::number(fila) + QStringLiteral(" (artículo ") + articulo +
                   QStringLiteral(") no se puede grabar: ") + motivo + QStringLiteral(".") + QStringLiteral("\r\n") +
                   QStringLiteral("No se grabó ningún movimiento.");
    }
    return QString();
}

} // namespace stockconcordancia
