// The lots an input's consumption takes, as the save's batch leaves them.
#include "stock/Stock_LotesDeInsumos.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Cifras.h"
#include "vb/Vb.h"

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

// A warehouse as the posting hands it over, maybe between quotes.
QString SinComillas(const QString &codigo)
{
    QString t = vb::Trim(codigo);
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

Reparto::Reparto(const QString &tc, const QString &idComprobante, int signo) : signo_(signo)
{
    auto &fn = BriscaNet2::Funciones();
    // The rows the batch deletes before it writes this save's: the
    // consumption parts made from the voucher, in the order written.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ControladoPor, IdArticulo, IdDeposito, NroLote, COALESCE(CantidadUD, Cantidad) AS Q "
                       "FROM V_MV_STOCK WHERE IdComprobante_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND Tc_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(tc)) +
            QStringLiteral("' AND TC = 'PE' AND (Anulado = 0 OR Anulado IS NULL) ORDER BY Secuencia, ID"),
        rs, &gBaseDatos().gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
        const double q = fn.TextoADoble(campo("Q"));
        const QString insumo = campo("IdArticulo"), deposito = campo("IdDeposito"), lote = campo("NroLote");
        devueltas_[Clave(insumo, deposito, lote)] -= q;
        if ((q < 0) == (signo < 0) && q != 0)
            anteriores_[Clave(campo("ControladoPor"), insumo, deposito)].push_back({lote, std::abs(q)});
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

std::vector<Reparto::Lote> &Reparto::Lotes(const QString &insumo, const QString &deposito)
{
    const QString clave = Clave(insumo, deposito);
    auto it = lotes_.find(clave);
    if (it != lotes_.end())
        return *it;
    auto &fn = BriscaNet2::Funciones();
    // Every lot with a balance, by its key, summed over positions: one the
    // earlier consumption emptied holds again what that gave back.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT NroLote, SUM(CANTIDAD) AS Q FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
            fn.FormatoSQL(vb::Trim(insumo), 25) + QStringLiteral("' AND IdDeposito = '") +
            fn.FormatoSQL(SinComillas(deposito), 4) +
            QStringLiteral("' AND NOT NroLote IS NULL AND LTRIM(RTRIM(NroLote)) <> '' GROUP BY NroLote ORDER BY NroLote"),
        rs, &gBaseDatos().gCnn());
    std::vector<Lote> lotes;
    QSet<QString> vistos;
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QString lote = fn.ValorCampo(rs.Value(QStringLiteral("NroLote")));
        const double q = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Q"))));
        vistos.insert(Clave(lote));
        lotes.push_back({fn.AlineaIzquierda(vb::Trim(lote), 25), q + devueltas_.value(Clave(insumo, deposito, lote))});
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // A lot whose balance row is gone while this save gives it back (an
    // earlier consumption under another rule) holds what it gets back.
    const QString prefijo = clave + QChar(0x1F);
    for (auto d = devueltas_.cbegin(); d != devueltas_.cend(); ++d) {
        const QString lote = d.key().mid(prefijo.size());
        if (d.key().startsWith(prefijo) && !lote.isEmpty() && !vistos.contains(lote)) {
            lotes.push_back({fn.AlineaIzquierda(lote, 25), d.value()});
            std::sort(lotes.begin(), lotes.end(),
                      [](const Lote &a, const Lote &b) { return vb::Trim(a.nombre) < vb::Trim(b.nombre); });
        }
    }
    return *lotes_.insert(clave, lotes);
}

void Reparto::Salta(const QString &articulo, const QString &insumo, const QString &deposito, double cantidad)
{
    int64_t resto = DiezMilesimos(cantidad);
    for (Anterior &a : anteriores_[Clave(articulo, insumo, deposito)]) {
        if (resto <= 0)
            break;
        const int64_t q = std::min(resto, DiezMilesimos(a.cantidad));
        a.cantidad = DeDiezMilesimos(DiezMilesimos(a.cantidad) - q);
        resto -= q;
    }
}

Toma Reparto::Asigna(const QString &articulo, const QString &insumo, const QString &deposito, double cantidad,
                     bool comoEstaba)
{
    Toma toma;
    std::vector<Lote> &lotes = Lotes(insumo, deposito);
    int64_t resto = DiezMilesimos(cantidad);
    const auto da = [&](Lote &lote, int64_t q) {
        if (q <= 0)
            return;
        resto -= q;
        lote.queda = DeDiezMilesimos(DiezMilesimos(lote.queda) - q);
        for (Stock::LoteAsignado &l : toma.lotes)
            if (Clave(l.NroLote) == Clave(lote.nombre)) {
                l.Cantidad = DeDiezMilesimos(DiezMilesimos(l.Cantidad) + q);
                return;
            }
        toma.lotes.push_back({lote.nombre, BriscaNet2::Funciones().AlineaIzquierda(QString(), 4), DeDiezMilesimos(q)});
    };
    // A line saved as it stood takes again what its earlier rows took, lot
    // by lot, in their order.
    if (comoEstaba) {
        // Its share of the rows, the ones without a lot (an earlier build's)
        // included: what those did not take from a lot is taken below.
        int64_t suyo = resto;
        for (Anterior &a : anteriores_[Clave(articulo, insumo, deposito)]) {
            if (suyo <= 0)
                break;
            const int64_t q = std::min(suyo, DiezMilesimos(a.cantidad));
            if (q <= 0)
                continue;
            suyo -= q;
            a.cantidad = DeDiezMilesimos(DiezMilesimos(a.cantidad) - q);
            for (Lote &lote : lotes)
                if (!vb::Trim(a.lote).isEmpty() && Clave(lote.nombre) == Clave(a.lote)) {
                    da(lote, q);
                    break;
                }
        }
    }
    for (Lote &lote : lotes) {
        if (resto <= 0)
            break;
        da(lote, std::min(resto, DiezMilesimos(lote.queda)));
    }
    // Inputs that come back (a kit's receipt) go to the lots they take
    // from, what is beyond their holding to the last of them.
    if (signo_ > 0 && resto > 0 && !lotes.empty()) {
        Lote *ultimo = &lotes.front();
        for (Lote &lote : lotes)
            for (const Stock::LoteAsignado &l : toma.lotes)
                if (Clave(l.NroLote) == Clave(lote.nombre))
                    ultimo = &lote;
        da(*ultimo, resto);
    }
    toma.sinLote = DeDiezMilesimos(std::max<int64_t>(resto, 0));
    toma.porLotes = UsaLote(insumo);
    return toma;
}

} // namespace lotesinsumos
