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
#include <limits>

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

// A place of an input's stock as a key: its lot, serial and position.
QString ClaveDeLugar(const QString &lote, const QString &serie, const QString &posicion)
{
    return Clave(lote, serie, posicion);
}
QString ClaveDeLugar(const Parte &p)
{
    return ClaveDeLugar(p.lote, p.serie, p.posicion);
}
// Places in lot order, then position and serial.
bool Antes(const Parte &a, const Parte &b)
{
    const QString la = vb::Trim(a.lote), lb = vb::Trim(b.lote);
    if (la != lb)
        return la < lb;
    if (a.posicion != b.posicion)
        return a.posicion < b.posicion;
    return a.serie < b.serie;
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
    // of them is that line's. The lines, as stored, in their order.
    QSet<QString> lineas;
    std::vector<Guardada> guardadas;
    QHash<QString, size_t> porClave;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ") + lugar +
                                    QStringLiteral(" AS Lugar, IdArticulo, IdDeposito, Cantidad FROM V_MV_STOCK WHERE ") +
                                    filasguardadas::Condicion(tc, idComprobante) +
                                    QStringLiteral(" AND ISNULL(Anulado, 0) = 0 ORDER BY Secuencia, ID"),
                                rs, &gBaseDatos().gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QString suLugar = Lugar(rs.Value(QStringLiteral("Lugar")).toDouble());
        lineas.insert(suLugar);
        const QString articulo = fn.ValorCampo(rs.Value(QStringLiteral("IdArticulo"))),
                      deposito = fn.ValorCampo(rs.Value(QStringLiteral("IdDeposito")));
        const QString clave = suLugar + QChar(0x1F) + Clave(articulo, deposito);
        auto it = porClave.constFind(clave);
        if (it == porClave.cend()) {
            it = porClave.insert(clave, guardadas.size());
            guardadas.push_back({suLugar, Clave(articulo), Clave(deposito), 0});
        }
        guardadas[*it].cantidad += fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad"))));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    lugares_ = lineas;
    // The rows the batch deletes before it writes this save's: the
    // consumption parts made from the voucher, in the order written.
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ControladoPor, IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, "
                       "COALESCE(CantidadUD, Cantidad) AS Q, Cantidad AS QF, IdUnidad, CantidadUD, IdUnidadBase, "
                       "EQUIV_UDBASE, Descripcion, Costo, CuentaProveedor, ") +
            lugar + QStringLiteral(" AS Lugar FROM V_MV_STOCK WHERE IdComprobante_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("' AND Tc_Origen = '") +
            dbtext::DoblaComillas(vb::Trim(tc)) +
            QStringLiteral("' AND TC = 'PE' AND (Anulado = 0 OR Anulado IS NULL) ORDER BY Secuencia, ID"),
        rs, &gBaseDatos().gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
        const double q = fn.TextoADoble(campo("Q"));
        const QString insumo = campo("IdArticulo"), deposito = campo("IdDeposito");
        Anterior a;
        a.lote = campo("NroLote");
        a.serie = vb::Trim(campo("NroSerie"));
        a.posicion = vb::Trim(campo("IdPosicion"));
        a.serieNula = rs.Value(QStringLiteral("NroSerie")).isNull();
        a.posicionNula = rs.Value(QStringLiteral("IdPosicion")).isNull();
        a.cantidad = std::abs(q);
        a.enFila = std::abs(fn.TextoADoble(campo("QF")));
        a.direccion = q < 0 ? -1 : 1;
        a.inicial = a.cantidad;
        a.fila = filas_.size();
        {
            Escrita e;
            e.insumo = vb::Trim(insumo);
            e.lugar = Parte{fn.AlineaIzquierda(vb::Trim(a.lote), 25), a.serie, a.posicion, a.serieNula,
                            a.posicionNula, a.cantidad};
            e.enFila = a.enFila;
            e.direccion = a.direccion;
            const auto tal = [&](const char *c) { return rs.Value(QString::fromLatin1(c)); };
            e.unidad = tal("IdUnidad");
            e.enBase = tal("CantidadUD");
            e.unidadBase = tal("IdUnidadBase");
            e.equivalencia = tal("EQUIV_UDBASE");
            e.descripcion = tal("Descripcion");
            e.costo = tal("Costo");
            e.cuenta = tal("CuentaProveedor");
            filas_.push_back(std::move(e));
        }
        const QString donde = Clave(insumo, deposito) + QChar(0x1F) + ClaveDeLugar(a.lote, a.serie, a.posicion);
        devueltas_[donde] -= q;
        if (!formas_.contains(donde))
            formas_.insert(donde, Parte{fn.AlineaIzquierda(vb::Trim(a.lote), 25), a.serie, a.posicion, a.serieNula,
                                        a.posicionNula, 0});
        const QString suLugar = Lugar(rs.Value(QStringLiteral("Lugar")).toDouble());
        const QString controlador = campo("ControladoPor");
        if (q != 0) {
            if (lineas.contains(suLugar)) {
                porLinea_[suLugar + QChar(0x1F) + Clave(controlador, insumo, deposito)].push_back(a);
                conocidas_.insert(suLugar + QChar(0x1F) + Clave(controlador, deposito));
            } else {
                sinLinea_[Clave(controlador, insumo, deposito)].push_back(a);
            }
        }
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    Comparte(guardadas);
    // Each line's inputs and the kits left with rows no line took, so a
    // line's rows are found without going over every other line's.
    for (auto it = porLinea_.cbegin(); it != porLinea_.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1F));
        if (k.size() == 4)
            insumosDeLinea_[k[0] + QChar(0x1F) + k[1] + QChar(0x1F) + k[3]].push_back(it.key());
    }
    for (auto it = sinLinea_.cbegin(); it != sinLinea_.cend(); ++it) {
        const QStringList k = it.key().split(QChar(0x1F));
        if (k.size() == 3)
            kitsSinLinea_.insert(k[0] + QChar(0x1F) + k[2]);
    }
}

// Rows an earlier build wrote name no line; they were written line by line
// in the grid's order, each line's inputs by its figure. Before any line is
// changed, each stored line of the kit in that warehouse whose figure goes
// the rows' way takes its part of them in that order: the rows, as written,
// split by the lines' figures.
void Reparto::Comparte(const std::vector<Guardada> &guardadas)
{
    for (auto it = sinLinea_.begin(); it != sinLinea_.end();) {
        const QStringList partes = it.key().split(QChar(0x1F));
        const QString kit = partes.value(0), deposito = partes.value(2);
        std::vector<Anterior> quedan;
        for (int direccion : {-1, 1}) {
            std::vector<const Guardada *> suyas;
            int64_t peso = 0;
            for (const Guardada &g : guardadas)
                if (g.articulo == kit && g.deposito == deposito && DiezMilesimos(g.cantidad * direccion) > 0) {
                    suyas.push_back(&g);
                    peso += DiezMilesimos(std::abs(g.cantidad));
                }
            std::vector<Anterior> filas;
            for (const Anterior &a : *it)
                if (a.direccion == direccion)
                    filas.push_back(a);
            if (filas.empty())
                continue;
            if (suyas.empty() || peso <= 0) {
                quedan.insert(quedan.end(), filas.begin(), filas.end());
                continue;
            }
            int64_t total = 0, totalFila = 0;
            for (const Anterior &a : filas) {
                total += DiezMilesimos(a.cantidad);
                totalFila += DiezMilesimos(a.enFila);
            }
            size_t k = 0;
            int64_t dado = 0, dadoFila = 0;
            for (size_t l = 0; l < suyas.size(); ++l) {
                const bool ultima = l + 1 == suyas.size();
                const int64_t w = DiezMilesimos(std::abs(suyas[l]->cantidad));
                // Its part, the last one what is left, so nothing is lost
                // to the rounding.
                int64_t parte = ultima ? total - dado : int64_t(std::llround(double(total) * double(w) / double(peso)));
                int64_t parteFila =
                    ultima ? totalFila - dadoFila : int64_t(std::llround(double(totalFila) * double(w) / double(peso)));
                dado += parte;
                dadoFila += parteFila;
                const QString clave = suyas[l]->lugar + QChar(0x1F) + it.key();
                conocidas_.insert(suyas[l]->lugar + QChar(0x1F) + Clave(kit, deposito));
                std::vector<Anterior> &destino = porLinea_[clave];
                while (parte > 0 && k < filas.size()) {
                    Anterior &a = filas[k];
                    const int64_t q = std::min(parte, DiezMilesimos(a.cantidad));
                    const int64_t enteras = DiezMilesimos(a.cantidad);
                    Anterior trozo = a;
                    trozo.cantidad = DeDiezMilesimos(q);
                    trozo.inicial = trozo.cantidad;
                    // The stored figure goes with it in the same measure.
                    const int64_t qf = q == enteras ? DiezMilesimos(a.enFila)
                                                    : int64_t(std::llround(double(DiezMilesimos(a.enFila)) *
                                                                           double(q) / double(enteras)));
                    trozo.enFila = DeDiezMilesimos(std::min(qf, std::max<int64_t>(parteFila, 0)));
                    parteFila -= DiezMilesimos(trozo.enFila);
                    a.cantidad = DeDiezMilesimos(enteras - q);
                    a.enFila = DeDiezMilesimos(std::max<int64_t>(DiezMilesimos(a.enFila) - DiezMilesimos(trozo.enFila), 0));
                    parte -= q;
                    destino.push_back(trozo);
                    if (DiezMilesimos(a.cantidad) <= 0)
                        ++k;
                }
            }
        }
        if (quedan.empty())
            it = sinLinea_.erase(it);
        else {
            *it = std::move(quedan);
            ++it;
        }
    }
}

Reparto::Marcas Reparto::MarcasDe(const QString &insumo)
{
    const QString clave = Clave(insumo);
    auto it = marcas_.find(clave);
    if (it != marcas_.end())
        return *it;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT UsaLote, UsaSerie FROM V_MA_ARTICULOS WHERE IdArticulo = '") +
                                    fn.FormatoSQL(vb::Trim(insumo), 25) + QStringLiteral("'"),
                                rs, &gBaseDatos().gCnn());
    const auto marca = [&](const char *columna) {
        const QString t = vb::Trim(fn.ValorCampo(rs.Value(QString::fromLatin1(columna))));
        return fn.TextoADoble(t) != 0 || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    };
    Marcas m;
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        m.lote = marca("UsaLote");
        m.serie = marca("UsaSerie");
    }
    gBaseDatos().CierraRecordset(rs);
    return *marcas_.insert(clave, m);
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
    // What the save moves at each place besides the stock: the voucher's
    // earlier consumption and its own stored rows given back (`devuelto`),
    // its new rows taken (`dado`).
    QMap<QString, double> devuelto, dado;
    QHash<QString, Parte> formas;
    const QString prefijo = clave + QChar(0x1F);
    for (auto d = devueltas_.lowerBound(prefijo); d != devueltas_.cend() && d.key().startsWith(prefijo); ++d) {
        devuelto[d.key().mid(prefijo.size())] += d.value();
        formas.insert(d.key().mid(prefijo.size()), formas_.value(d.key()));
    }
    const auto forma = [&](const QString &lote, const QString &serie, const QString &posicion) {
        const QString k = ClaveDeLugar(lote, serie, posicion);
        if (!formas.contains(k))
            formas.insert(k, Parte{fn.AlineaIzquierda(vb::Trim(lote), 25), vb::Trim(serie), vb::Trim(posicion),
                                   vb::Trim(serie).isEmpty(), vb::Trim(posicion).isEmpty(), 0});
        return k;
    };
    const QString donde = QStringLiteral(" AND IdArticulo = '") + fn.FormatoSQL(vb::Trim(insumo), 25) +
                          QStringLiteral("' AND IdDeposito = '") + fn.FormatoSQL(SinComillas(deposito), 4) +
                          QStringLiteral("'");
    for (const filasguardadas::Fila &p :
         filasguardadas::Lee(gBaseDatos(), filasguardadas::Condicion(tc_, idComprobante_) + donde))
        if (!p.lote.isEmpty() || !p.serie.isEmpty())
            devuelto[forma(p.lote, p.serie, p.posicion)] -= p.enArticulo;
    for (const saldosquedeja::Fila &n : nuevas_)
        if ((!vb::Trim(n.lote).isEmpty() || !vb::Trim(n.serie).isEmpty()) && Clave(n.articulo, n.deposito) == clave)
            dado[forma(n.lote, n.serie, n.posicion)] += n.cantidad;
    // A count's rows that came before these places were read.
    for (auto d = llegadas_.lowerBound(prefijo); d != llegadas_.cend() && d.key().startsWith(prefijo); ++d) {
        dado[d.key().mid(prefijo.size())] += d.value();
        if (!formas.contains(d.key().mid(prefijo.size())))
            formas.insert(d.key().mid(prefijo.size()), formas_.value(d.key()));
    }
    // Every place with a balance: each lot, serial and position as the
    // balance keeps it, in lot order.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT NroLote, NroSerie, IdPosicion, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE 1 = 1") + donde +
            QStringLiteral(" AND ((NOT NroLote IS NULL AND LTRIM(RTRIM(NroLote)) <> '') OR (NOT NroSerie IS NULL AND "
                           "LTRIM(RTRIM(NroSerie)) <> '')) ORDER BY NroLote, IdPosicion, NroSerie"),
        rs, &gBaseDatos().gCnn());
    std::vector<Lote> lotes;
    QHash<QString, size_t> vistos;
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
        const QString lote = campo("NroLote"), serie = vb::Trim(campo("NroSerie")),
                      posicion = vb::Trim(campo("IdPosicion"));
        const double q = fn.TextoADoble(campo("CANTIDAD"));
        const QString k = ClaveDeLugar(lote, serie, posicion);
        // A place kept twice (a blank and a missing position) is one place.
        const auto visto = vistos.constFind(k);
        if (visto != vistos.cend()) {
            lotes[*visto].queda += q;
            if (q > 0)
                lotes[*visto].lugar = Parte{fn.AlineaIzquierda(vb::Trim(lote), 25), serie, posicion,
                                            rs.Value(QStringLiteral("NroSerie")).isNull(),
                                            rs.Value(QStringLiteral("IdPosicion")).isNull(), 0};
        } else {
            vistos.insert(k, lotes.size());
            lotes.push_back({Parte{fn.AlineaIzquierda(vb::Trim(lote), 25), serie, posicion,
                                   rs.Value(QStringLiteral("NroSerie")).isNull(),
                                   rs.Value(QStringLiteral("IdPosicion")).isNull(), 0},
                             q + devuelto.value(k)});
        }
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // A place whose balance row is gone while this save gives it back (an
    // earlier consumption under another rule) or brings to it holds what it
    // gets; the list is put in lot order once, whatever the number of such
    // places.
    bool agregados = false;
    for (const QMap<QString, double> *cambio : {&devuelto, &dado})
        for (auto c = cambio->cbegin(); c != cambio->cend(); ++c) {
            const Parte p = formas.value(c.key());
            if ((vb::Trim(p.lote).isEmpty() && p.serie.isEmpty()) || vistos.contains(c.key()))
                continue;
            vistos.insert(c.key(), lotes.size());
            lotes.push_back({p, devuelto.value(c.key())});
            agregados = true;
        }
    if (agregados)
        std::stable_sort(lotes.begin(), lotes.end(), [](const Lote &a, const Lote &b) { return Antes(a.lugar, b.lugar); });
    Lotes_ hechos;
    hechos.lista = std::move(lotes);
    Indexa(hechos);
    // A serial is one piece before this save's rows as after them: the
    // stock with the voucher's own rows given back holds it once or not at
    // all. A serial that came back since the voucher took it (or left since
    // the voucher brought it) would else count the voucher's earlier row as
    // a second piece (or as none below nothing); the place the voucher's
    // rows name keeps it, the others give up the excess first.
    for (auto s = hechos.series.cbegin(); s != hechos.series.cend(); ++s) {
        int64_t total = 0;
        for (size_t k : s.value())
            total += DiezMilesimos(hechos.lista[k].queda);
        const int64_t pieza = DiezMilesimos(1);
        if (total > pieza || total < 0)
            hechos.volvieron.insert(s.key());
        for (bool suyo : {false, true})
            for (size_t k : s.value()) {
                Lote &l = hechos.lista[k];
                const bool devuelve = DiezMilesimos(devuelto.value(ClaveDeLugar(l.lugar))) != 0;
                if (devuelve != suyo)
                    continue;
                const int64_t q = DiezMilesimos(l.queda);
                if (total > pieza && q > 0) {
                    const int64_t menos = std::min(total - pieza, q);
                    l.queda = DeDiezMilesimos(q - menos);
                    total -= menos;
                } else if (total < 0 && q < 0) {
                    const int64_t mas = std::min(-total, -q);
                    l.queda = DeDiezMilesimos(q + mas);
                    total += mas;
                }
            }
    }
    for (Lote &l : hechos.lista)
        l.queda = DeDiezMilesimos(DiezMilesimos(l.queda) + DiezMilesimos(dado.value(ClaveDeLugar(l.lugar))));
    return *lotes_.insert(clave, std::move(hechos));
}

void Reparto::Indexa(Lotes_ &lotes)
{
    lotes.indice.clear();
    lotes.series.clear();
    for (size_t k = 0; k < lotes.lista.size(); ++k) {
        lotes.indice.insert(ClaveDeLugar(lotes.lista[k].lugar), k);
        if (!lotes.lista[k].lugar.serie.isEmpty())
            lotes.series[Clave(lotes.lista[k].lugar.serie)].push_back(k);
    }
}

int64_t Reparto::Tiene(const Lotes_ &lotes, const QString &serie)
{
    int64_t total = 0;
    for (size_t k : lotes.series.value(Clave(serie)))
        total += DiezMilesimos(lotes.lista[k].queda);
    return total;
}

bool Reparto::Listada(const QString &insumo, const QString &serie) const
{
    if (listadas_.isEmpty() || vb::Trim(serie).isEmpty())
        return false;
    const auto it = listadas_.constFind(Clave(insumo));
    return it != listadas_.cend() && it->contains(Clave(serie));
}

void Reparto::Da(Toma &toma, Lote &lote, int64_t q, int direccion)
{
    if (q <= 0)
        return;
    toma.pendiente = DeDiezMilesimos(DiezMilesimos(toma.pendiente) - q);
    // Inputs that come back leave their lot holding more.
    lote.queda = DeDiezMilesimos(DiezMilesimos(lote.queda) + (direccion < 0 ? -q : q));
    const QString clave = ClaveDeLugar(lote.lugar);
    const auto k = toma.porLote.constFind(clave);
    if (k != toma.porLote.cend()) {
        Parte &l = toma.lotes[*k];
        l.cantidad = DeDiezMilesimos(DiezMilesimos(l.cantidad) + q);
        return;
    }
    toma.porLote.insert(clave, toma.lotes.size());
    Parte parte = lote.lugar;
    parte.cantidad = DeDiezMilesimos(q);
    toma.lotes.push_back(parte);
}

std::optional<Tomado> Reparto::Tomo(const LineaKit &linea, const QString &insumo, const QString &deposito,
                                    int direccion) const
{
    if (!linea.lugar)
        return std::nullopt;
    const QString lugar = Lugar(*linea.lugar) + QChar(0x1F);
    if (!conocidas_.contains(lugar + Clave(linea.articulo, SinComillas(deposito))))
        return std::nullopt;
    Tomado t;
    const auto propia = porLinea_.constFind(lugar + Clave(linea.articulo, insumo, SinComillas(deposito)));
    if (propia == porLinea_.cend())
        return t;
    int64_t base = 0, enFila = 0;
    for (const Anterior &a : *propia)
        if (a.direccion == direccion) {
            base += DiezMilesimos(a.cantidad);
            enFila += DiezMilesimos(a.enFila);
        }
    t.enBase = DeDiezMilesimos(base);
    t.enFila = DeDiezMilesimos(enFila);
    return t;
}

std::optional<std::vector<Escrita>> Reparto::Escritas(const LineaKit &linea, const QString &deposito) const
{
    if (!linea.lugar)
        return std::nullopt;
    const QString lugar = Lugar(*linea.lugar) + QChar(0x1F);
    const QString deposito_ = Clave(SinComillas(deposito));
    if (!conocidas_.contains(lugar + Clave(linea.articulo, SinComillas(deposito)))) {
        // A stored line none of the kit's earlier consumption in the
        // warehouse is left unshared for: it wrote none.
        if (!lugares_.contains(Lugar(*linea.lugar)) ||
            kitsSinLinea_.contains(Clave(linea.articulo) + QChar(0x1F) + deposito_))
            return std::nullopt;
        return std::vector<Escrita>();
    }
    // Every input's rows of the line, each with its share as given to the
    // line, back in the order they were written.
    std::vector<const Anterior *> suyas;
    for (const QString &clave : insumosDeLinea_.value(lugar + Clave(linea.articulo) + QChar(0x1F) + deposito_)) {
        const auto it = porLinea_.constFind(clave);
        if (it != porLinea_.cend())
            for (const Anterior &a : it.value())
                suyas.push_back(&a);
    }
    std::stable_sort(suyas.begin(), suyas.end(), [](const Anterior *a, const Anterior *b) { return a->fila < b->fila; });
    std::vector<Escrita> escritas;
    for (const Anterior *a : suyas) {
        if (a->fila >= filas_.size() || DiezMilesimos(a->inicial) <= 0)
            continue;
        Escrita e = filas_[a->fila];
        // A share of an earlier build's row: its figures in the same measure.
        if (DiezMilesimos(a->inicial) != DiezMilesimos(e.lugar.cantidad)) {
            e.enBase = a->inicial;
            e.enFila = a->enFila;
        }
        e.lugar.cantidad = a->inicial;
        escritas.push_back(std::move(e));
    }
    return escritas;
}

void Reparto::Llega(const saldosquedeja::Fila &n)
{
    if ((vb::Trim(n.lote).isEmpty() && vb::Trim(n.serie).isEmpty()) || DiezMilesimos(n.cantidad) == 0)
        return;
    const QString clave = Clave(n.articulo, SinComillas(n.deposito));
    const QString lugar = ClaveDeLugar(n.lote, n.serie, n.posicion);
    const Parte parte{BriscaNet2::Funciones().AlineaIzquierda(vb::Trim(n.lote), 25), vb::Trim(n.serie),
                      vb::Trim(n.posicion), vb::Trim(n.serie).isEmpty(), vb::Trim(n.posicion).isEmpty(), 0};
    auto it = lotes_.find(clave);
    if (it == lotes_.end()) {
        const QString k = clave + QChar(0x1F) + lugar;
        llegadas_[k] += n.cantidad;
        if (!formas_.contains(k))
            formas_.insert(k, parte);
        return;
    }
    Lotes_ &lotes = *it;
    const auto k = lotes.indice.constFind(lugar);
    if (k != lotes.indice.cend()) {
        Lote &l = lotes.lista[*k];
        l.queda = DeDiezMilesimos(DiezMilesimos(l.queda) + DiezMilesimos(n.cantidad));
    } else {
        // A place the count brings: in its order among the others.
        const Lote nuevo{parte, n.cantidad};
        const auto donde = std::upper_bound(lotes.lista.begin(), lotes.lista.end(), nuevo,
                                            [](const Lote &a, const Lote &b) { return Antes(a.lugar, b.lugar); });
        lotes.lista.insert(donde, nuevo);
        Indexa(lotes);
    }
    // A place emptied before may hold again.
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
    // Rows an earlier build wrote that no stored line could be given (the
    // kit is in none of them now): the lines of the kit take them in the
    // order they were written.
    std::vector<Anterior> &anteriores = propia != porLinea_.end() ? *propia : sinLinea_[clave];
    // Its share of the rows, the ones without a lot (an earlier build's)
    // included: what those did not take from a lot is taken after.
    int64_t suyo = DiezMilesimos(toma.pendiente);
    // A line lowered keeps first the serials that came back since it took
    // them (or left since it brought them): the rows after it name them as
    // its, and what it gives back is what is still out (or in).
    const auto volvio = [&](const Anterior &a) {
        return !a.serie.isEmpty() && lotes.volvieron.contains(Clave(a.serie));
    };
    for (bool primero : {true, false}) {
        for (Anterior &a : anteriores) {
            if (suyo <= 0)
                break;
            // A serial the count lists stands as listed: the line gives it
            // up and takes another.
            if (a.direccion != direccion || volvio(a) != primero || Listada(insumo, a.serie))
                continue;
            const int64_t q = std::min(suyo, DiezMilesimos(a.cantidad));
            if (q <= 0)
                continue;
            suyo -= q;
            a.cantidad = DeDiezMilesimos(DiezMilesimos(a.cantidad) - q);
            const auto k = lotes.indice.constFind(ClaveDeLugar(a.lote, a.serie, a.posicion));
            if ((!vb::Trim(a.lote).isEmpty() || !a.serie.isEmpty()) && k != lotes.indice.cend())
                Da(toma, lotes.lista[*k], q, direccion);
        }
    }
    return toma;
}

void Reparto::Vuelta(const QString &kit, const QString &insumo, const QString &deposito, const Lotes_ &lotes,
                     bool porSerie, const std::function<bool(const Parte &)> &toma)
{
    auto &fn = BriscaNet2::Funciones();
    // Read only when an input comes back and no place of it holds any, by
    // keys whose order is the answer's: never the input's history. A serial
    // kept input reads each serial once (the next one after the last, then
    // its latest row), those held here skipped; an input kept by lot reads
    // its latest row that names one. However many trips a kit made, the
    // reads grow with its serials, not with its rows.
    const QString articulo = QStringLiteral(" FROM V_MV_STOCK WHERE IdArticulo = '") +
                             fn.FormatoSQL(vb::Trim(insumo), 25) + QStringLiteral("' AND IdDeposito = '") +
                             fn.FormatoSQL(SinComillas(deposito), 4) + QStringLiteral("'");
    const QString vivo = QStringLiteral(" AND (Anulado = 0 OR Anulado IS NULL)");
    const auto lugar = [&](ado::Recordset &rs) {
        const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
        return Parte{fn.AlineaIzquierda(vb::Trim(campo("NroLote")), 25), vb::Trim(campo("NroSerie")),
                     vb::Trim(campo("IdPosicion")), rs.Value(QStringLiteral("NroSerie")).isNull(),
                     rs.Value(QStringLiteral("IdPosicion")).isNull(), 0};
    };
    // The latest row of `donde`, newest first by the key's own order.
    const auto ultima = [&](const QString &donde) -> std::optional<std::pair<qint64, Parte>> {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 NroLote, NroSerie, IdPosicion, ID") + articulo + donde +
                                        vivo + QStringLiteral(" ORDER BY ID DESC"),
                                    rs, &gBaseDatos().gCnn());
        std::optional<std::pair<qint64, Parte>> r;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            r = std::pair<qint64, Parte>{qint64(fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("ID"))))), lugar(rs)};
        gBaseDatos().CierraRecordset(rs);
        return r;
    };
    const QString delKit = QStringLiteral(" AND ControladoPor = '") + dbtext::DoblaComillas(vb::Trim(kit)) +
                           QStringLiteral("'");
    const QString salida = QStringLiteral(" AND TC = 'PE' AND Cantidad < 0");
    QSet<QString> vistos;
    // First where this kit's consumption took it from, then where it was
    // held at all.
    for (const QString &cual : {delKit, QString()}) {
        std::vector<std::pair<qint64, Parte>> lugares;
        if (porSerie) {
            QString anterior;
            for (;;) {
                ado::Recordset rs;
                gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 NroSerie") + articulo + cual +
                                                QStringLiteral(" AND NroSerie > '") + dbtext::DoblaComillas(anterior) +
                                                QStringLiteral("' ORDER BY NroSerie"),
                                            rs, &gBaseDatos().gCnn());
                const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
                if (hay)
                    anterior = fn.ValorCampo(rs.Value(QStringLiteral("NroSerie")));
                gBaseDatos().CierraRecordset(rs);
                if (!hay)
                    break;
                if (Tiene(lotes, anterior) != 0 || vistos.contains(Clave(anterior)))
                    continue;
                if (const auto u = ultima(cual + QStringLiteral(" AND NroSerie = '") + dbtext::DoblaComillas(anterior) +
                                          QStringLiteral("'") + (cual.isEmpty() ? QString() : salida)))
                    lugares.push_back(*u);
            }
        } else {
            const QString conLote = QStringLiteral(" AND NOT NroLote IS NULL AND LTRIM(RTRIM(NroLote)) <> ''") +
                                    (cual.isEmpty() ? QString() : salida);
            for (const QString &sinSerie : {QStringLiteral(" AND NroSerie IS NULL"), QStringLiteral(" AND NroSerie = ''")})
                if (const auto u = ultima(cual + sinSerie + conLote))
                    lugares.push_back(*u);
        }
        // The latest first.
        std::stable_sort(lugares.begin(), lugares.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[id, p] : lugares) {
            const QString clave = p.serie.isEmpty() ? ClaveDeLugar(p) : Clave(p.serie);
            if (vistos.contains(clave))
                continue;
            vistos.insert(clave);
            if (toma(p))
                return;
        }
    }
}

void Reparto::Completa(Toma &toma, const LineaKit &linea, const QString &insumo, const QString &deposito,
                       int direccion)
{
    Lotes_ &lotes = Lotes(insumo, deposito);
    const Marcas marcas = MarcasDe(insumo);
    // A serial holds one piece: what comes back never goes to one that
    // holds it.
    const auto deSerie = [](const Lote &l) { return !l.lugar.serie.isEmpty(); };
    const auto listada = [&](const Lote &l) { return Listada(insumo, l.lugar.serie); };
    // Every line has taken again what it keeps before any takes more, so a
    // place once empty here stays so: the lines after start past it.
    while (lotes.primero < lotes.lista.size() && DiezMilesimos(lotes.lista[lotes.primero].queda) <= 0)
        ++lotes.primero;
    for (size_t k = lotes.primero; k < lotes.lista.size() && DiezMilesimos(toma.pendiente) > 0; ++k)
        if ((direccion < 0 && !listada(lotes.lista[k])) || !deSerie(lotes.lista[k]))
            Da(toma, lotes.lista[k],
               std::min({DiezMilesimos(toma.pendiente), DiezMilesimos(lotes.lista[k].queda),
                         deSerie(lotes.lista[k]) ? Tiene(lotes, lotes.lista[k].lugar.serie)
                                                 : std::numeric_limits<int64_t>::max()}),
               direccion);
    // Inputs that come back (a kit's receipt) go to the lots that hold
    // them, what is beyond their holding to the last of them.
    if (direccion > 0 && DiezMilesimos(toma.pendiente) > 0) {
        std::optional<size_t> ultimo;
        for (size_t k = 0; k < lotes.lista.size(); ++k)
            if (!deSerie(lotes.lista[k]) && toma.porLote.contains(ClaveDeLugar(lotes.lista[k].lugar)))
                ultimo = k;
        if (ultimo) {
            Da(toma, lotes.lista[*ultimo], DiezMilesimos(toma.pendiente), direccion);
        } else if (marcas.lote || marcas.serie) {
            // No lot holds any: back to where the kit took the input from,
            // else where it was last held; a serial takes one piece, and
            // only one that holds none here, in no place: one this save
            // brought back is not offered again.
            Vuelta(linea.articulo, insumo, deposito, lotes, marcas.serie, [&](const Parte &p) {
                const bool serie = !p.serie.isEmpty();
                if (serie != marcas.serie && (marcas.serie || marcas.lote))
                    return false;
                if (serie && (Tiene(lotes, p.serie) != 0 || Listada(insumo, p.serie)))
                    return false;
                const QString k = ClaveDeLugar(p);
                auto i = lotes.indice.constFind(k);
                if (i == lotes.indice.cend()) {
                    i = lotes.indice.insert(k, lotes.lista.size());
                    if (serie)
                        lotes.series[Clave(p.serie)].push_back(lotes.lista.size());
                    lotes.lista.push_back({p, 0});
                }
                Lote &lote = lotes.lista[*i];
                Da(toma, lote, serie ? std::min(DiezMilesimos(toma.pendiente), DiezMilesimos(1))
                                     : DiezMilesimos(toma.pendiente),
                   direccion);
                return DiezMilesimos(toma.pendiente) <= 0;
            });
        }
        // Else the first lot listed, whatever it holds.
        for (size_t k = 0; k < lotes.lista.size() && DiezMilesimos(toma.pendiente) > 0; ++k)
            if (!deSerie(lotes.lista[k]))
                Da(toma, lotes.lista[k], DiezMilesimos(toma.pendiente), direccion);
    }
    // The rows of one input go in lot order, what the line kept and what
    // it took since alike.
    std::stable_sort(toma.lotes.begin(), toma.lotes.end(), Antes);
    toma.porLote.clear();
    toma.sinLote = DeDiezMilesimos(std::max<int64_t>(DiezMilesimos(toma.pendiente), 0));
    toma.pendiente = 0;
    toma.porLotes = marcas.lote || marcas.serie;
    toma.porSerie = marcas.serie;
}

} // namespace lotesinsumos
