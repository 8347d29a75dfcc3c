// The lots an input's consumption takes, as the save's batch leaves them.
#include "stock/Stock_LotesDeInsumos.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_LugaresLlevados.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "vb/Vb.h"

#include <QSet>
#include <algorithm>
#include <cstdint>

namespace lotesinsumos {

namespace {

using stockcifras::DeDiezMilesimos;
using stockcifras::DiezMilesimos;

// A code as a key: stored codes may be fitted with blanks and compare
// without regard to case.
QString Clave(const QString &codigo)
{
    return vb::Trim(codigo).toUpper();
}
QString Clave(const QString &a, const QString &b)
{
    return Clave(a) + QChar(0x1F) + Clave(b);
}
QString Clave(const QString &a, const QString &b, const QString &c)
{
    return Clave(a, b) + QChar(0x1F) + Clave(c);
}
// A place as a key, every digit of it: an earlier build's rows stand at
// any fraction between IDs.
QString Lugar(double lugar)
{
    return QString::number(lugar, 'g', 17);
}

// A warehouse as the posting hands it over, maybe between quotes.
QString SinComillas(const QString &codigo)
{
    QString t = vb::Trim(codigo);
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

QString ConSuConsumo(const QString &tc, const QString &idComprobante)
{
    return QStringLiteral("((") + filasguardadas::Condicion(tc, idComprobante) +
           QStringLiteral(") OR (TC = 'PE' AND Tc_Origen = '") + dbtext::DoblaComillas(vb::Trim(tc)) +
           QStringLiteral("' AND IdComprobante_Origen = '") + dbtext::DoblaComillas(vb::Trim(idComprobante)) +
           QStringLiteral("'))");
}

Reparto::Reparto(const QString &tc, const QString &idComprobante, const std::vector<saldosquedeja::Fila> &nuevas)
    : tc_(tc), idComprobante_(idComprobante), nuevas_(nuevas)
{
    auto &fn = BriscaNet2::Funciones();
    // A row's place: the one it keeps from an earlier write, else its ID.
    const QString lugar =
        lugaresllevados::Guardados(gBaseDatos())
            ? QStringLiteral("ISNULL((SELECT Lugar FROM STK_LUGAR_FILA WHERE STK_LUGAR_FILA.ID = V_MV_STOCK.ID), "
                             "V_MV_STOCK.ID)")
            : QStringLiteral("V_MV_STOCK.ID");
    // The places of the voucher's own stored rows: a consumption row at one
    // of them is that line's.
    QSet<QString> lineas;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ") + lugar + QStringLiteral(" AS Lugar FROM V_MV_STOCK WHERE ") +
                                    filasguardadas::Condicion(tc, idComprobante) +
                                    QStringLiteral(" AND ISNULL(Anulado, 0) = 0"),
                                rs, &gBaseDatos().gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        lineas.insert(Lugar(rs.Value(QStringLiteral("Lugar")).toDouble()));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // The rows the batch deletes before it writes this save's: the
    // consumption parts made from the voucher, in the order written.
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ControladoPor, IdArticulo, IdDeposito, NroLote, COALESCE(CantidadUD, Cantidad) AS Q, ") +
            lugar + QStringLiteral(" AS Lugar FROM V_MV_STOCK WHERE IdComprobante_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND Tc_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(tc)) +
            QStringLiteral("' AND TC = 'PE' AND (Anulado = 0 OR Anulado IS NULL) ORDER BY Secuencia, ID"),
        rs, &gBaseDatos().gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
        const double q = fn.TextoADoble(campo("Q"));
        const QString insumo = campo("IdArticulo"), deposito = campo("IdDeposito"), lote = campo("NroLote");
        devueltas_[Clave(insumo, deposito, lote)] -= q;
        const QString suLugar = Lugar(rs.Value(QStringLiteral("Lugar")).toDouble());
        if (q != 0) {
            const Anterior a{lote, std::abs(q), q < 0 ? -1 : 1};
            if (lineas.contains(suLugar))
                porLinea_[suLugar + QChar(0x1F) + Clave(campo("ControladoPor"), insumo, deposito)].push_back(a);
            else
                sinLinea_[Clave(campo("ControladoPor"), insumo, deposito)].push_back(a);
        }
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
}

bool Reparto::UsaLote(const QString &insumo)
{
    const QString clave = Clave(insumo);
    auto it = usaLote_.find(clave);
    if (it != usaLote_.end())
        return *it;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT UsaLote FROM V_MA_ARTICULOS WHERE IdArticulo = '") +
                                    fn.FormatoSQL(vb::Trim(insumo), 25) + QStringLiteral("'"),
                                rs, &gBaseDatos().gCnn());
    bool usa = false;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        usa = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("UsaLote")))) != 0 ||
              vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("UsaLote")))).compare(QStringLiteral("true"),
                                                                                    Qt::CaseInsensitive) == 0;
    gBaseDatos().CierraRecordset(rs);
    return *usaLote_.insert(clave, usa);
}

Reparto::Lotes_ &Reparto::Lotes(const QString &insumo, const QString &deposito)
{
    // The warehouse may come as the posting's quoted literal: the stored
    // rows name it bare.
    const QString clave = Clave(insumo, SinComillas(deposito));
    auto it = lotes_.find(clave);
    if (it != lotes_.end())
        return *it;
    auto &fn = BriscaNet2::Funciones();
    // What the save moves at each lot besides the stock: the voucher's
    // earlier consumption and its own stored rows given back, its new rows
    // taken.
    QMap<QString, double> cambio;
    const QString prefijo = clave + QChar(0x1F);
    for (auto d = devueltas_.lowerBound(prefijo); d != devueltas_.cend() && d.key().startsWith(prefijo); ++d)
        cambio[d.key().mid(prefijo.size())] += d.value();
    const QString donde = QStringLiteral(" AND IdArticulo = '") + fn.FormatoSQL(vb::Trim(insumo), 25) +
                          QStringLiteral("' AND IdDeposito = '") + fn.FormatoSQL(SinComillas(deposito), 4) +
                          QStringLiteral("'");
    for (const filasguardadas::Fila &p :
         filasguardadas::Lee(gBaseDatos(), filasguardadas::Condicion(tc_, idComprobante_) + donde))
        if (!p.lote.isEmpty() && p.serie.isEmpty())
            cambio[Clave(p.lote)] -= p.enArticulo;
    for (const saldosquedeja::Fila &n : nuevas_)
        if (!vb::Trim(n.lote).isEmpty() && vb::Trim(n.serie).isEmpty() && Clave(n.articulo, n.deposito) == clave)
            cambio[Clave(n.lote)] += n.cantidad;
    for (auto d = llegadas_.lowerBound(prefijo); d != llegadas_.cend() && d.key().startsWith(prefijo); ++d)
        cambio[d.key().mid(prefijo.size())] += d.value();
    // Every lot with a balance, by its key, summed over positions.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT NroLote, SUM(CANTIDAD) AS Q FROM STK_SERIES_Y_LOTES WHERE 1 = 1") + donde +
            QStringLiteral(" AND NOT NroLote IS NULL AND LTRIM(RTRIM(NroLote)) <> '' GROUP BY NroLote ORDER BY NroLote"),
        rs, &gBaseDatos().gCnn());
    std::vector<Lote> lotes;
    QSet<QString> vistos;
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QString lote = fn.ValorCampo(rs.Value(QStringLiteral("NroLote")));
        const double q = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Q"))));
        vistos.insert(Clave(lote));
        lotes.push_back({fn.AlineaIzquierda(vb::Trim(lote), 25), q + cambio.value(Clave(lote))});
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // A lot whose balance row is gone while this save gives it back (an
    // earlier consumption under another rule) holds what it gets back; the
    // list is put in lot order once, whatever the number of such lots.
    bool agregados = false;
    for (auto c = cambio.cbegin(); c != cambio.cend(); ++c)
        if (!c.key().isEmpty() && !vistos.contains(c.key())) {
            lotes.push_back({fn.AlineaIzquierda(c.key(), 25), c.value()});
            agregados = true;
        }
    if (agregados)
        std::stable_sort(lotes.begin(), lotes.end(),
                         [](const Lote &a, const Lote &b) { return vb::Trim(a.nombre) < vb::Trim(b.nombre); });
    Lotes_ hechos;
    for (size_t k = 0; k < lotes.size(); ++k)
        hechos.indice.insert(Clave(lotes[k].nombre), k);
    hechos.lista = std::move(lotes);
    return *lotes_.insert(clave, std::move(hechos));
}

void Reparto::Da(Toma &toma, Lote &lote, int64_t q, int direccion)
{
    if (q <= 0)
        return;
    toma.pendiente = DeDiezMilesimos(DiezMilesimos(toma.pendiente) - q);
    // Inputs that come back leave their lot holding more.
    lote.queda = DeDiezMilesimos(DiezMilesimos(lote.queda) + (direccion < 0 ? -q : q));
    const QString clave = Clave(lote.nombre);
    const auto k = toma.porLote.constFind(clave);
    if (k != toma.porLote.cend()) {
        Stock::LoteAsignado &l = toma.lotes[*k];
        l.Cantidad = DeDiezMilesimos(DiezMilesimos(l.Cantidad) + q);
        return;
    }
    toma.porLote.insert(clave, toma.lotes.size());
    toma.lotes.push_back({lote.nombre, BriscaNet2::Funciones().AlineaIzquierda(QString(), 4), DeDiezMilesimos(q)});
}

void Reparto::Llega(const saldosquedeja::Fila &n)
{
    if (vb::Trim(n.lote).isEmpty() || !vb::Trim(n.serie).isEmpty() || DiezMilesimos(n.cantidad) == 0)
        return;
    const QString clave = Clave(n.articulo, SinComillas(n.deposito));
    auto it = lotes_.find(clave);
    if (it == lotes_.end()) {
        llegadas_[clave + QChar(0x1F) + Clave(n.lote)] += n.cantidad;
        return;
    }
    Lotes_ &lotes = *it;
    const auto k = lotes.indice.constFind(Clave(n.lote));
    if (k != lotes.indice.cend()) {
        Lote &l = lotes.lista[*k];
        l.queda = DeDiezMilesimos(DiezMilesimos(l.queda) + DiezMilesimos(n.cantidad));
    } else {
        // A lot the count brings: in its place among the lots.
        const Lote nuevo{BriscaNet2::Funciones().AlineaIzquierda(vb::Trim(n.lote), 25), n.cantidad};
        const auto donde = std::upper_bound(lotes.lista.begin(), lotes.lista.end(), nuevo, [](const Lote &a, const Lote &b) {
            return vb::Trim(a.nombre) < vb::Trim(b.nombre);
        });
        lotes.lista.insert(donde, nuevo);
        lotes.indice.clear();
        for (size_t j = 0; j < lotes.lista.size(); ++j)
            lotes.indice.insert(Clave(lotes.lista[j].nombre), j);
    }
    // A lot emptied before may hold again.
    lotes.primero = 0;
}

Toma Reparto::Retoma(const LineaKit &linea, const QString &insumo, const QString &deposito, double cantidad,
                     int direccion)
{
    Toma toma;
    toma.pendiente = DeDiezMilesimos(DiezMilesimos(cantidad));
    if (!linea.lugar)
        return toma;
    Lotes_ &lotes = Lotes(insumo, deposito);
    const QString clave = Clave(linea.articulo, insumo, SinComillas(deposito));
    auto propia = porLinea_.find(Lugar(*linea.lugar) + QChar(0x1F) + clave);
    // Rows an earlier build wrote name no line: the lines of the kit take
    // them in the order they were written.
    std::vector<Anterior> &anteriores = propia != porLinea_.end() ? *propia : sinLinea_[clave];
    // Its share of the rows, the ones without a lot (an earlier build's)
    // included: what those did not take from a lot is taken after.
    int64_t suyo = DiezMilesimos(toma.pendiente);
    for (Anterior &a : anteriores) {
        if (suyo <= 0)
            break;
        if (a.direccion != direccion)
            continue;
        const int64_t q = std::min(suyo, DiezMilesimos(a.cantidad));
        if (q <= 0)
            continue;
        suyo -= q;
        a.cantidad = DeDiezMilesimos(DiezMilesimos(a.cantidad) - q);
        const auto k = lotes.indice.constFind(Clave(a.lote));
        if (!vb::Trim(a.lote).isEmpty() && k != lotes.indice.cend())
            Da(toma, lotes.lista[*k], q, direccion);
    }
    return toma;
}

void Reparto::Completa(Toma &toma, const QString &insumo, const QString &deposito, int direccion)
{
    Lotes_ &lotes = Lotes(insumo, deposito);
    // Every line has taken again what it keeps before any takes more, so a
    // lot once empty here stays so: the lines after start past it.
    while (lotes.primero < lotes.lista.size() && DiezMilesimos(lotes.lista[lotes.primero].queda) <= 0)
        ++lotes.primero;
    for (size_t k = lotes.primero; k < lotes.lista.size() && DiezMilesimos(toma.pendiente) > 0; ++k)
        Da(toma, lotes.lista[k], std::min(DiezMilesimos(toma.pendiente), DiezMilesimos(lotes.lista[k].queda)),
           direccion);
    // Inputs that come back (a kit's receipt) go to the lots they take
    // from, what is beyond their holding to the last of them.
    if (direccion > 0 && DiezMilesimos(toma.pendiente) > 0 && !lotes.lista.empty()) {
        size_t ultimo = 0;
        for (size_t k = 0; k < lotes.lista.size(); ++k)
            if (toma.porLote.contains(Clave(lotes.lista[k].nombre)))
                ultimo = k;
        Da(toma, lotes.lista[ultimo], DiezMilesimos(toma.pendiente), direccion);
    }
    // The rows of one input go in lot order, what the line kept and what
    // it took since alike.
    std::stable_sort(toma.lotes.begin(), toma.lotes.end(),
                     [](const Stock::LoteAsignado &a, const Stock::LoteAsignado &b) {
                         return vb::Trim(a.NroLote) < vb::Trim(b.NroLote);
                     });
    toma.porLote.clear();
    toma.sinLote = DeDiezMilesimos(std::max<int64_t>(DiezMilesimos(toma.pendiente), 0));
    toma.pendiente = 0;
    toma.porLotes = UsaLote(insumo);
}

} // namespace lotesinsumos
