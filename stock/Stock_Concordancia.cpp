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
#include "stock/Stock_Cifras.h"
#include "stock/Stock_Posiciones.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/FigureText.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace stockconcordancia {

namespace {

namespace LA = LineaArticulo;
using stocktexto::Igual;

const QChar Chr255(0xFF);

QString Numero(double v)
{
    return stocktexto::NumeroCuatro(v);
}

// The entries of a list, in order (a blank entry kept in its place).
QStringList Entradas(ClsCmnCptes &cls, const QString &lista)
{
    QStringList r;
    const int n = cls.Cantidad_Series_Lotes(lista);
    const QStringList entradas = stocktexto::EntradasDeLista(lista);
    for (int k = 1; k <= n; ++k)
        r << (k <= entradas.size() ? entradas[k - 1] : QString());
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
    Linea(vb::MSFlexGrid &g, int fila, const Posteo &p, ClsCmnCptes &cls,
          const stockposiciones::LineasPorPosicion &posiciones)
        : g_(g), fila_(fila), p_(p), cls_(cls), posiciones_(posiciones)
    {
    }

    QString Motivo();

private:
    QString C(int col) const { return g_.TextMatrix(fila_, col); }
    QString T(int col) const { return vb::Trim(C(col)); }
    bool Flag(int col) const { return ModGlobal::TextoABooleano(T(col), true); }
    double Q(int col) const { return stocktexto::LeeCantidad(C(col)); }
    QString Articulo() const { return T(LA::IdArticulo); }
    QString Deposito() const { return T(LA::IdDepositoArt).isEmpty() ? vb::Trim(p_.deposito) : T(LA::IdDepositoArt); }

    QString Lotes();
    bool HacenSusPiezas(const QStringList &lotes, const QStringList &cantidades, double q) const;
    QString Series();
    QString Base();
    QString Minima();
    QString Equivalente();
    bool ParGuardado(const QString &unidad, double cantidad, const QString &equivalente, double confirmada) const;
    QString Posicion();

    vb::MSFlexGrid &g_;
    int fila_;
    const Posteo &p_;
    ClsCmnCptes &cls_;
    const stockposiciones::LineasPorPosicion &posiciones_;
};

QString Linea::Motivo()
{
    // A quantity cell that makes no number is refused by name, never read
    // as 0: the posting reads the same cells the same way.
    for (const auto &[col, nombre] : {std::pair{int(LA::Cantidad), "la cantidad"},
                                      std::pair{int(LA::CantidadUD), "la cantidad en la unidad del artículo"},
                                      std::pair{int(LA::CantidadEquiv), "la cantidad confirmada"},
                                      std::pair{int(LA::AuxCoeficiente), "el coeficiente"}})
        if (!stocktexto::EsCantidad(C(col)))
            return QString::fromUtf8(nombre) + QStringLiteral(" \"") + T(col) + QStringLiteral("\" no es una cifra");
    // An exit line of no quantity posts nothing, whatever lists it kept.
    if (p_.signo == -1 && Q(LA::Cantidad) == 0)
        return QString();
    const QString codigo = stockposteo::CodigoPlano(Articulo(), 25);
    const QString existe = BriscaNet2::Funciones().ValorCampo(Stock::CampoArticulo(codigo, QStringLiteral("IDARTICULO"), [&] {
        return gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("IDARTICULO"),
                                       QStringLiteral("IDARTICULO"), 8, QString(), true, false);
    }));
    if (vb::Trim(existe).isEmpty())
        return QStringLiteral("el artículo no existe");
    for (const auto &chequeo : {&Linea::Minima, &Linea::Lotes, &Linea::Series, &Linea::Base, &Linea::Equivalente,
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
    const QString perecedero = T(LA::EsPerecedero);
    if (ModGlobal::TextoABooleano(perecedero.isEmpty() ? QStringLiteral("0") : perecedero, true))
        return QString();
    const bool talle = Flag(LA::PideTalle), serie = Flag(LA::AuxPideSerie);
    const bool deSalida = p_.signo == -1 || p_.listasDeSalida;
    const QStringList lotes = Entradas(cls_, C(LA::AuxNroLote)), cantidades = Entradas(cls_, C(LA::AuxNroSerie));
    bool suma = false;
    if (deSalida || talle)
        suma = !T(LA::AuxNroLote).isEmpty() && !lotes.isEmpty();
    else if (!serie)
        suma = cls_.VariosLotesConCantidad(C(LA::AuxNroLote), C(LA::AuxNroSerie));
    if (!suma)
        return QString();
    // An entry without lot or serial posts the line's own quantity (a size
    // taken from stock, or a lot of the line's own, posts its entry's).
    const bool propia = deSalida != talle;
    double total = 0;
    for (int k = 0; k < lotes.size(); ++k)
        total += propia && vb::Trim(lotes[k]).isEmpty() ? Q(LA::Cantidad) : stocktexto::CantidadOCero(cantidades.value(k));
    total = std::fabs(total);
    const double q = std::fabs(Q(LA::Cantidad));
    if (!stockcifras::Iguales(total, q, double(std::max<qsizetype>(1, cantidades.size()))) &&
        !HacenSusPiezas(lotes, cantidades, q))
        return QStringLiteral("sus lotes suman ") + Numero(total) + QStringLiteral(" y la cantidad es ") + Numero(q);
    // A serial number taken from stock leaves whole.
    for (int k = 0; deSalida && k < lotes.size(); ++k) {
        const int p = lotes[k].indexOf(Chr255);
        const QString numero = p >= 0 ? vb::Trim(lotes[k].mid(p + 1)) : QString();
        if (!numero.isEmpty() && k < cantidades.size() &&
            !stockcifras::UnaPiezaCadaSerie(std::fabs(stocktexto::CantidadOCero(cantidades[k])), 1, 1, true))
            return QStringLiteral("la serie ") + numero + QStringLiteral(" lleva ") +
                   Numero(stocktexto::CantidadOCero(cantidades[k])) + QStringLiteral(" piezas") +
                   stockcifras::CadaSerieUnaPieza();
    }
    return QString();
}

// Lots taken whole give the crumbs an earlier save left in them with them,
// as the lot dialog takes them: lots of 0,0004 and 1,0002 taken whole for
// 4 units, 0,5714 of a bundle of 7, show 0,0001 and 0,1429 and add up to
// 0,5716, yet give the line its 4 pieces. So the entries agree with the
// line where what each gives it by the one crumb rule (its exact figure the
// lot's holding) makes its quantity by the factor to one row's rounding,
// and one of them took its lot whole with such a crumb.
bool Linea::HacenSusPiezas(const QStringList &lotes, const QStringList &cantidades, double q) const
{
    const double factor = Stock::FactorDeLinea(g_, fila_);
    if (factor <= 1 || g_.Cols() <= LA::AuxCantidadesUD)
        return false;
    const QStringList exactas = C(LA::AuxCantidadesUD).split(QLatin1Char('|'));
    double piezas = 0;
    bool migas = false;
    for (int k = 0; k < cantidades.size(); ++k) {
        const double enLinea = std::fabs(stocktexto::CantidadOCero(cantidades[k]));
        if (enLinea == 0)
            continue;
        // Only lots: an entry of none posts the line's own quantity.
        if (k >= lotes.size() || vb::Trim(lotes[k]).isEmpty())
            return false;
        double base = 0;
        if (!Stock::EntradaEnUnidadBase(exactas, factor, k + 1, enLinea, base))
            return false;
        const double da = stockcifras::PiezasQueDa(enLinea, factor, std::fabs(base));
        migas = migas || da != stockcifras::TomaDeLote(enLinea, factor, std::fabs(base));
        piezas += da;
    }
    return migas && std::fabs(piezas - q * factor) <= stockcifras::HolguraDeFila(factor) + stocktexto::kCero;
}

// An incoming serial line: one piece per serial number, and the line's lot
// on each of them (one lot for all, or one lot per serial).
QString Linea::Series()
{
    if (p_.signo != 1 || p_.listasDeSalida || !Flag(LA::AuxPideSerie) || Flag(LA::PideTalle))
        return QString();
    QStringList series;
    for (const QString &s : Entradas(cls_, C(LA::AuxNroSerie)))
        if (!vb::Trim(s).isEmpty())
            series << vb::Trim(s);
    if (series.isEmpty())
        return QString();
    const double q = std::fabs(Q(LA::Cantidad));
    // A count posts only the serial numbers whose balance changes; each of
    // them is still one piece.
    const bool conteo = Igual(vb::Trim(p_.tc), QStringLiteral("SI"));
    if (!stockcifras::UnaPiezaCadaSerie(q, double(series.size()), 1, conteo))
        return QStringLiteral("tiene ") + QString::number(series.size()) +
               (series.size() == 1 ? QStringLiteral(" serie") : QStringLiteral(" series")) + QStringLiteral(" para una cantidad de ") +
               Numero(q) + stockcifras::CadaSerieUnaPieza();
    int lotes = 0;
    for (const QString &l : Entradas(cls_, C(LA::AuxNroLote)))
        if (!vb::Trim(l).isEmpty())
            ++lotes;
    if (lotes > 1 && lotes != series.size())
        return QStringLiteral("tiene ") + QString::number(lotes) + QStringLiteral(" lotes para ") +
               QString::number(series.size()) + QStringLiteral(" series: cada serie debe llevar el lote de la línea");
    return QString();
}

// The base figure a line carries (column 76) is its quantity in the
// article's unit, by the line's coefficient: the posting writes it as the
// row's, so one that says another quantity would store what the operator
// never saw. A blank (or 0) cell is reckoned by the posting from the
// quantity; a line without a coefficient cannot be told apart and agrees.
// Weighed lines carry their weight there, lines produced from inputs by
// percentage the figure the inputs are shares of, lots and serials their
// own entries, and a quantity confirmed in the article's unit is written
// instead: none of them is held to it.
QString Linea::Base()
{
    const QString base = T(LA::IdUnidadBase), unidad = T(LA::IdUnidad);
    if (Stock::SinFactorALaBase(g_, fila_))
        return QStringLiteral("su unidad ") + unidad + QStringLiteral(" no tiene equivalencia con la unidad del artículo ") +
               base;
    if (base.isEmpty() || T(LA::CantidadUD).isEmpty() || Q(LA::CantidadUD) == 0 || Flag(LA::EsPesable) ||
        Flag(LA::InsumosPorPorcentaje) || !T(LA::AuxNroLote).isEmpty() || !T(LA::AuxNroSerie).isEmpty())
        return QString();
    if (p_.confirmaUDEquiv && !T(LA::CantidadEquiv).isEmpty())
        return QString();
    if (!Igual(unidad, base) && Q(LA::AuxCoeficiente) <= 0)
        return QString();
    const double q = std::fabs(Q(LA::Cantidad)), enBase = std::fabs(Q(LA::CantidadUD));
    if (Stock::ConcuerdaConUnidadBase(q, enBase, Stock::FactorDeLinea(g_, fila_)))
        return QString();
    return QStringLiteral("su cantidad en la unidad del artículo ") + Numero(enBase) + QStringLiteral(" ") + base +
           QStringLiteral(" no equivale a la cantidad ") + Numero(q) + QStringLiteral(" ") + unidad;
}

// The rows keep the article's unit to four decimals: a line whose figure
// there is below 0,0001 (50 mg of an article kept in kg) would store 0 and
// move nothing, so it is refused, before any rule that reads that figure
// (a lot's share of it) is asked.
QString Linea::Minima()
{
    const QString base = T(LA::IdUnidadBase);
    if (base.isEmpty() || Igual(T(LA::IdUnidad), base) || Flag(LA::EsPesable))
        return QString();
    // Below four decimals either figure agrees with any other there: the
    // one by the coefficient is the one the operator can tell.
    const auto menor = [](double v) { return v != 0 && v < 0.0001 && !stockcifras::Iguales(v, 0.0001); };
    const double porCoeficiente = std::fabs(Q(LA::Cantidad)) * Stock::FactorDeLinea(g_, fila_),
                 celda = std::fabs(Q(LA::CantidadUD));
    const double enBase = menor(porCoeficiente) ? porCoeficiente : celda;
    if (!menor(enBase))
        return QString();
    return QStringLiteral("su cantidad en la unidad del artículo ") + vb::FigureText(enBase) + QStringLiteral(" ") +
           base + QStringLiteral(" es menor que 0,0001 y no se puede guardar con cuatro decimales");
}

// Whether the voucher's own stored rows hold this very pair (a quantity in
// `unidad` confirmed in `equivalente`): saved then, it agreed by the
// equivalence of its day, and a save that leaves it as it was is no new
// confirmation.
bool Linea::ParGuardado(const QString &unidad, double cantidad, const QString &equivalente, double confirmada) const
{
    if (vb::Trim(p_.idComprobante).isEmpty() || cantidad == 0 || confirmada == 0)
        return false;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT Cantidad, CantidadUD FROM V_MV_STOCK with(nolock) WHERE TC = '") +
            fn.FormatoSQL(vb::Trim(p_.tc), 4) + QStringLiteral("' AND IdComprobante = '") +
            dbtext::DoblaComillas(vb::Trim(p_.idComprobante)) + QStringLiteral("' AND ISNULL(Anulado, 0) = 0 AND IdArticulo = '") +
            fn.FormatoSQL(Articulo(), 25) + QStringLiteral("' AND IdUnidad = '") + fn.FormatoSQL(unidad, 4) +
            QStringLiteral("' AND IdUnidadBase = '") + fn.FormatoSQL(equivalente, 4) + QStringLiteral("'"),
        rs);
    bool guardado = false;
    while (!guardado && rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const double enLinea = std::fabs(fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad")))));
        const double enEquivalente = std::fabs(fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("CantidadUD")))));
        // The pair's own factor: units of the line per confirmed unit.
        guardado = enLinea > 0 && enEquivalente > 0 &&
                   Stock::ConcuerdaConUnidadBase(confirmada, cantidad, enLinea / enEquivalente);
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return guardado;
}

// The confirmed equivalent is the line's quantity in the confirmed unit, to
// the four decimals either figure is kept to.
QString Linea::Equivalente()
{
    if (!p_.confirmaUDEquiv || T(LA::CantidadEquiv).isEmpty() || Flag(LA::EsPesable))
        return QString();
    const QString unidad = T(LA::IdUnidad), equivalente = T(LA::IdUnidadEquiv).isEmpty() ? unidad : T(LA::IdUnidadEquiv);
    const double q = std::fabs(Q(LA::Cantidad)), confirmada = std::fabs(Q(LA::CantidadEquiv));
    if (EquivalenteConcuerda(Articulo(), unidad, q, equivalente, confirmada))
        return QString();
    // A pair confirmed in the line's base unit agrees by the line's own
    // coefficient: a called-up line keeps the one it was posted with, even
    // after the article's equivalence changed.
    if (!T(LA::IdUnidadBase).isEmpty() && Igual(equivalente, T(LA::IdUnidadBase)) && !Igual(unidad, equivalente) &&
        Q(LA::AuxCoeficiente) > 0 && Stock::ConcuerdaConUnidadBase(q, confirmada, Stock::FactorDeLinea(g_, fila_)))
        return QString();
    if (ParGuardado(unidad, q, equivalente, confirmada))
        return QString();
    return QStringLiteral("la cantidad confirmada ") + Numero(confirmada) + QStringLiteral(" ") + equivalente +
           QStringLiteral(" no equivale a la cantidad ") + Numero(q) + QStringLiteral(" ") + unidad;
}

// An exit takes from a position only what stands there, and with no
// position only what stands on none where the article is kept at
// positions: the window's own question, asked of the same function.
QString Linea::Posicion()
{
    if (p_.signo != -1 || Q(LA::Cantidad) <= 0)
        return QString();
    const std::optional<stockposiciones::Falta> falta =
        stockposiciones::PosicionSinStock(g_, fila_, p_.deposito, p_.tc, p_.idComprobante, posiciones_);
    if (!falta)
        return QString();
    const QString unidad = falta->unidad.isEmpty() ? QString() : QStringLiteral(" ") + falta->unidad;
    const QString tiene = QStringLiteral(" tiene ") + Numero(falta->disponible) + unidad;
    if (falta->posicion.isEmpty())
        return QStringLiteral("sin posición el depósito ") + vb::Trim(Deposito()) + tiene +
               QStringLiteral(" y el comprobante saca ") + Numero(falta->pedido) + unidad;
    return QStringLiteral("la posición ") + falta->posicion + QStringLiteral(" del depósito ") +
           vb::Trim(Deposito()) + tiene + QStringLiteral(" y el comprobante saca ") + Numero(falta->pedido) + unidad +
           QStringLiteral(" de ella");
}

} // namespace

bool EquivalenteConcuerda(const QString &articulo, const QString &unidad, double cantidad,
                          const QString &unidadEquiv, double equivalente)
{
    cantidad = std::fabs(cantidad);
    equivalente = std::fabs(equivalente);
    const std::optional<double> esperada = Convierte(articulo, unidad, cantidad, unidadEquiv);
    if (!esperada || stockcifras::Iguales(*esperada, equivalente, 1))
        return true;
    const std::optional<double> vuelta = Convierte(articulo, unidadEquiv, equivalente, unidad);
    return vuelta && stockcifras::Iguales(*vuelta, cantidad, 1);
}

std::optional<double> Equivalente(const QString &articulo, const QString &unidad, double cantidad,
                                  const QString &unidadEquiv)
{
    const std::optional<double> q = Convierte(articulo, unidad, cantidad, unidadEquiv);
    if (!q)
        return std::nullopt;
    return stocktexto::Cuatro(*q);
}

QString Rechazo(int linea, const QString &articulo, const QString &motivo)
{
    // A row the voucher no longer has (a line taken out) has no line.
    const QString quien = linea == saldosquedeja::kSinLinea
                              ? QStringLiteral("El artículo ") + vb::Trim(articulo)
                              : QStringLiteral("La línea ") + QString::number(linea) + QStringLiteral(" (artículo ") +
                                    vb::Trim(articulo) + QStringLiteral(")");
    return quien + QStringLiteral(" no se puede grabar: ") + motivo + QStringLiteral(".") + QStringLiteral("\r\n") +
           QStringLiteral("No se grabó ningún movimiento.");
}

QString Discordancia(vb::MSFlexGrid &g, const Posteo &p)
{
    ClsCmnCptes cls;
    const stockposiciones::LineasPorPosicion posiciones(g, p.deposito);
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString articulo = vb::Trim(g.TextMatrix(fila, LA::IdArticulo));
        if (articulo.isEmpty())
            continue;
        const QString motivo = Linea(g, fila, p, cls, posiciones).Motivo();
        if (!motivo.isEmpty())
            return Rechazo(fila, articulo, motivo);
    }
    return QString();
}

} // namespace stockconcordancia
