// The balances a voucher's rows leave, reckoned before any row is written.
#include "stock/Stock_SaldosQueDeja.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_PasoQueDeja.h"
#include "stock/Stock_Posiciones.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace saldosquedeja {

namespace {

using stocktexto::Igual;

using stockcifras::Iguales;
using stockcifras::Menor;

QString Numero(double v)
{
    return stocktexto::NumeroCuatro(v);
}

// A code as a key: stored codes may be fitted with leading blanks and
// compare without regard to case or trailing blanks.
QString Clave(const QString &codigo)
{
    return vb::Trim(codigo).toUpper();
}

// One place of the stock of a lot or serial: a warehouse, lot, serial and
// position.
struct Lugar {
    QString deposito, lote, serie, posicion;
    Saldo saldo;
    double otras = 0;      // the stored rows but the voucher's own
    double holgura = 0;    // the rounding the voucher's rows here may carry
    int primeraSalida = 0; // the first line that takes from here
    int primeraFila = 0;   // the first line with a row here
    QString unidad;        // the article's unit, for the messages
};

QString ClaveDeLugar(const QString &deposito, const QString &lote, const QString &serie, const QString &posicion)
{
    return QStringList{Clave(deposito), Clave(lote), Clave(serie), Clave(posicion)}.join(QChar(0x1F));
}

QString Literal(const QString &texto, int ancho)
{
    return QStringLiteral("'") + BriscaNet2::Funciones().FormatoSQL(vb::Trim(texto), ancho) + QStringLiteral("'");
}

// Where the balances are read: this company's database, or the one a
// transfer's copy is checked in.
struct Donde_ {
    DB_Dll &db;
    QString propias;  // the voucher's stored rows there
    QString empresa;  // named with each warehouse; empty here
    bool nombraPaso = true;  // a serial history's refusal names its step
};

QString NombreDeposito(const Donde_ &b, const QString &deposito)
{
    auto &fn = BriscaNet2::Funciones();
    const QString nombre = vb::Trim(fn.ValorCampo(b.db.DatosTabla(
        QStringLiteral("V_TA_DEPOSITO"), fn.FormatoSQL(vb::Trim(deposito), 4), QStringLiteral("Descripcion"),
        QStringLiteral("IdDeposito"), 8, QString(), true, false)));
    return QStringLiteral("el depósito ") + vb::Trim(deposito) +
           (nombre.isEmpty() ? QString() : QStringLiteral(" (") + nombre + QStringLiteral(")")) +
           (b.empresa.isEmpty() ? QString() : QStringLiteral(" de ") + b.empresa);
}

QString Donde(const Donde_ &b, const Lugar &l)
{
    return NombreDeposito(b, l.deposito) +
           (vb::Trim(l.posicion).isEmpty() ? QString() : QStringLiteral(", posición ") + vb::Trim(l.posicion));
}

// The balances of one article's lots and serials the rows touch.
class Articulo {
public:
    // `anula`: the voucher's rows all go (its annulment).
    Articulo(const QString &codigo, const QString &tc, const QString &id, const Donde_ &base, bool anula)
        : codigo_(codigo), tc_(tc), id_(id), base_(&base), anula_(anula)
    {
        unidad_ = Stock::ObtieneUnidadArticulo(codigo);
        // Read as the posting reads the article: from the rows the window's
        // check read, when it did.
        const QString plano = stockposteo::CodigoPlano(codigo, 25);
        const auto marca = [&](const QString &campo) {
            const QVariant v = Stock::CampoArticulo(plano, campo, [&] {
                return gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), plano, campo,
                                               QStringLiteral("IDARTICULO"), 8, QString(), true, false);
            });
            const QString t = vb::Trim(BriscaNet2::Funciones().ValorCampo(v));
            return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
                   t.compare(QLatin1String("falso"), Qt::CaseInsensitive) != 0;
        };
        usaLote_ = marca(QStringLiteral("USALOTE"));
        usaSerie_ = marca(QStringLiteral("USASERIE"));
    }
    // An article kept without lots or serials may go below zero: a lot or
    // serial its rows name (a customs dispatch) holds it to nothing.
    bool Lleva() const { return usaLote_ || usaSerie_; }

    void Agrega(const Fila &f) { filas_.push_back(&f); }
    // `propias`: the voucher's stored rows of this article, as the one read
    // of them by the voucher's key gave them.
    void Lee(const std::vector<const filasguardadas::Fila *> &propias);
    void Suma();
    void Revisa(Rechazo &r);
    // An article kept without lots or serials: its rows (and the voucher's
    // stored ones, `propias`) by warehouse and position, each place the
    // change lowers held to the position rule.
    void AgregaSinMarca(const Fila &f) { libres_.push_back(&f); }
    // `propias`: the voucher's stored rows of this article that name no
    // lot nor serial.
    void RevisaPosiciones(Rechazo &r, const std::vector<const filasguardadas::Fila *> &propias);

private:
    // A quantity in `unidad` in the article's own unit, as the balances keep
    // it (without an equivalence it counts as it stands).
    double EnArticulo(double q, const QString &unidad) const
    {
        if (unidad_.isEmpty() || vb::Trim(unidad).isEmpty() || Igual(unidad, unidad_))
            return q;
        return Stock::ConvierteCantidadEquivalencia(codigo_, unidad_, q, vb::Trim(unidad));
    }
    Lugar &LugarDe(const QString &deposito, const QString &lote, const QString &serie, const QString &posicion)
    {
        const QString k = ClaveDeLugar(deposito, lote, serie, posicion);
        auto it = lugares_.find(k);
        if (it == lugares_.end()) {
            Lugar l;
            l.deposito = vb::Trim(deposito);
            l.lote = vb::Trim(lote);
            l.serie = vb::Trim(serie);
            l.posicion = vb::Trim(posicion);
            l.unidad = unidad_;
            it = lugares_.insert(k, l);
        }
        return *it;
    }
    // The places and the new rows of one serial, gathered once for all its
    // checks: a serial's check reads its own, never every place and row of
    // the article (a receipt of thousands of serials).
    struct DeUnaSerie {
        QString nombre;  // as the last of its places writes it
        std::vector<QMap<QString, Lugar>::const_iterator> lugares;
        std::vector<const Fila *> filas;
    };
    QMap<QString, DeUnaSerie> PorSerie() const;
    // The first line at which the voucher's rows of serial `clave` leave it
    // holding other than 0 or 1, step by step, and why.
    std::pair<int, QString> PasoFueraDeUno(const QString &clave, const DeUnaSerie &serie) const;
    // The annulment's history of each serial its rows move (see the .cpp).
    void RevisaHistoria(Rechazo &r, const QMap<QString, DeUnaSerie> &series);
    static void Propone(Rechazo &r, int linea, const QString &articulo, const QString &motivo)
    {
        if (motivo.isEmpty() || (r.linea != 0 && r.linea <= linea))
            return;
        r = Rechazo{linea, articulo, motivo};
    }

    QString codigo_, tc_, id_, unidad_;
    const Donde_ *base_;
    bool anula_ = false;
    bool usaLote_ = false, usaSerie_ = false;
    std::vector<const Fila *> filas_, libres_;
    QMap<QString, Lugar> lugares_;
    // Rows that name no lot nor serial, by warehouse and position: what the
    // voucher's stored rows moved and what its new rows move, and the first
    // new line there.
    struct SinMarca {
        double propias = 0, nuevas = 0;
        int linea = 0;
    };
    QMap<QString, SinMarca> sinMarca_;
    // The voucher's stored rows of each serial: where, and what they moved.
    QHash<QString, std::vector<std::pair<QString, double>>> seriesPropias_;
    // The same rows as read, for the history an annulment leaves.
    QMap<QString, std::vector<const filasguardadas::Fila *>> filasPropias_;
};

void Articulo::Lee(const std::vector<const filasguardadas::Fila *> &propias)
{
    auto &fn = BriscaNet2::Funciones();
    const auto campo = [&](ado::Recordset &rs, const char *nombre) {
        return fn.ValorCampo(rs.Value(QString::fromLatin1(nombre)));
    };
    const QString articulo = QStringLiteral("IdArticulo = '") + fn.FormatoSQL(vb::Trim(codigo_), 25) + QStringLiteral("'");
    // The voucher's own rows, which the save replaces (all of them, whether
    // or not a new row names their lot: a lowered or annulled receipt gives
    // back what its lots received), each given back as the balances took
    // it: by the factor it was posted with, which an equivalence changed
    // since does not move (as the lot dialog does). They come from the one
    // read of the voucher's rows by its key: read again with the article's
    // code beside that key, the engine would walk the article's history.
    QStringList lotes, series;
    QSet<QString> vistos;
    const auto nombra = [&](const QString &lote, const QString &serie) {
        if (!vb::Trim(lote).isEmpty() && !vistos.contains(QStringLiteral("L") + Clave(lote))) {
            vistos.insert(QStringLiteral("L") + Clave(lote));
            lotes << Literal(lote, 25);
        }
        if (!vb::Trim(serie).isEmpty() && !vistos.contains(QStringLiteral("S") + Clave(serie))) {
            vistos.insert(QStringLiteral("S") + Clave(serie));
            series << Literal(serie, 25);
        }
    };
    for (const filasguardadas::Fila *p : propias) {
        if (vb::Trim(p->lote).isEmpty() && vb::Trim(p->serie).isEmpty()) {
            sinMarca_[ClaveDeLugar(p->deposito, QString(), QString(), p->posicion)].propias += p->enArticulo;
            continue;
        }
        nombra(p->lote, p->serie);
        LugarDe(p->deposito, p->lote, p->serie, p->posicion).otras -= p->enArticulo;
        if (!vb::Trim(p->serie).isEmpty()) {
            seriesPropias_[Clave(p->serie)].push_back(
                {ClaveDeLugar(p->deposito, p->lote, p->serie, p->posicion), p->enArticulo});
            filasPropias_[Clave(p->serie)].push_back(p);
        }
    }
    for (const Fila *f : filas_)
        nombra(f->lote, f->serie);
    QStringList cual;
    if (!lotes.isEmpty())
        cual << QStringLiteral("NroLote IN (") + lotes.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (!series.isEmpty())
        cual << QStringLiteral("NroSerie IN (") + series.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (cual.isEmpty())
        return;
    // What the stock holds now: the kept balances, in the article's unit
    // and by their key, so a save reads its lots' keys and not their history.
    // Read inside the save's transaction and held to its end (update locks
    // on the server; the embedded engine's transaction already holds the
    // write lock), so no other save takes them before this one commits.
    ado::Recordset rs;
    base_->db.AbrirRecordset(
        QStringLiteral("SELECT IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "with(updlock, holdlock) WHERE ") +
            articulo + QStringLiteral(" AND (") + cual.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
        rs, &base_->db.gCnn());
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const double q = fn.TextoADoble(campo(rs, "CANTIDAD"));
        Lugar &l = LugarDe(campo(rs, "IdDeposito"), campo(rs, "NroLote"), campo(rs, "NroSerie"),
                           campo(rs, "IdPosicion"));
        l.saldo.antes += q;
        l.otras += q;
        rs.MoveNext();
    }
    base_->db.CierraRecordset(rs);
}

void Articulo::Suma()
{
    for (auto &l : lugares_) {
        l.saldo.despues = l.otras;
        l.saldo.sinPropias = l.otras;
    }
    for (const Fila *f : filas_) {
        const double q = EnArticulo(f->cantidad, f->unidad);
        if (vb::Trim(f->lote).isEmpty() && vb::Trim(f->serie).isEmpty()) {
            SinMarca &m = sinMarca_[ClaveDeLugar(f->deposito, QString(), QString(), f->posicion)];
            m.nuevas += q;
            if (m.linea == 0)
                m.linea = f->linea;
            continue;
        }
        Lugar &l = LugarDe(f->deposito, f->lote, f->serie, f->posicion);
        l.saldo.despues += q;
        if (l.primeraFila == 0)
            l.primeraFila = f->linea;
        // One row in the line's unit carries half the last of its four
        // decimals, in the article's unit by the line's own factor.
        l.holgura += stockcifras::HolguraDeFila(f->enLinea != 0 ? q / f->enLinea : 1);
        if (q < 0 && l.primeraSalida == 0)
            l.primeraSalida = f->linea;
    }
}

void Articulo::Revisa(Rechazo &r)
{
    const QMap<QString, DeUnaSerie> series = usaSerie_ ? PorSerie() : QMap<QString, DeUnaSerie>();
    // Each serial's history first where another voucher's row holds it up
    // (an annulment's always): its refusal names the step that lets the
    // change through, where the balances below would name none. Where the
    // change's own line breaks it, after them: they name that line.
    Rechazo historia;
    if (r.linea == 0)
        RevisaHistoria(historia, series);
    if (historia.linea != 0 && (anula_ || !historia.tcQueTraba.isEmpty()) && r.linea == 0)
        r = historia;
    // Each place the change lowers, whether an exit takes from it or a
    // receipt is lowered or annulled: not below zero; and a lot an exit takes
    // whole left at exactly 0. The line to blame is the first exit there,
    // else the line whose row there was lowered; a row the voucher no longer
    // has names the article only.
    for (const Lugar &l : lugares_) {
        if (l.serie.isEmpty() ? !usaLote_ : !usaSerie_)
            continue;
        const QString que = !l.serie.isEmpty() ? QStringLiteral("la serie ") + l.serie
                                               : QStringLiteral("el lote ") + l.lote;
        QString motivo = BajoCero(que + QStringLiteral(" en ") + Donde(*base_, l), l.saldo, l.unidad);
        if (motivo.isEmpty() && l.serie.isEmpty() && l.primeraSalida != 0)
            motivo = Miga(que + QStringLiteral(" en ") + Donde(*base_, l), l.saldo, l.holgura, l.unidad);
        const int linea = l.primeraSalida != 0 ? l.primeraSalida : l.primeraFila != 0 ? l.primeraFila : kSinLinea;
        Propone(r, linea, codigo_, motivo);
    }
    // A count's rows that name no lot nor serial would set the article's
    // balance and none of its lots (a count at 0 with the lot blank leaves
    // the lots holding what the article no longer does): refused where they
    // move it otherwise than the voucher's stored rows did (an old count
    // saved again keeps what it had, and a line taken out of it takes its
    // rows away). Other vouchers may move such an article without naming a
    // lot, as a production order's inputs do.
    const bool conteo = Igual(vb::Trim(tc_), QStringLiteral("SI"));
    for (const SinMarca &m : sinMarca_) {
        if (!conteo || m.linea == 0)
            continue;
        Propone(r, m.linea, codigo_,
                SinLote(!usaLote_, m.nuevas - m.propias, unidad_));
    }
    // Each serial number: one piece or none, all places together.
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        const DeUnaSerie &d = it.value();
        Saldo saldo;
        for (const auto &l : d.lugares) {
            saldo.antes += l->saldo.antes;
            saldo.despues += l->saldo.despues;
        }
        QString motivo = SerieFueraDeUno(d.nombre, saldo);
        if (motivo.isEmpty()) {
            const auto [linea, paso] = PasoFueraDeUno(it.key(), d);
            Propone(r, linea, codigo_, paso);
            continue;
        }
        // The line whose row pushes it out: the first at which the stored
        // rows but the voucher's own and its rows up to there leave it
        // above one piece (or below none).
        const bool demas = saldo.despues > 1;
        double corre = 0;
        for (const auto &l : d.lugares)
            corre += l->otras;
        int linea = 0;
        QSet<QString> adonde;
        for (const Fila *f : d.filas) {
            corre += EnArticulo(f->cantidad, f->unidad);
            if (f->cantidad > 0)
                adonde.insert(ClaveDeLugar(f->deposito, f->lote, f->serie, f->posicion));
            if (demas ? !stockcifras::UnaPiezaCadaSerie(corre, 1, 0, true) : Menor(corre, 0)) {
                linea = f->linea;
                break;
            }
        }
        // Else the first line with a row of that serial; none when the
        // voucher no longer has one.
        if (linea == 0 && !d.filas.empty())
            linea = d.filas.front()->linea;
        if (linea == 0)
            linea = kSinLinea;
        if (demas) {
            // Where the stock holds it already, when that is another place
            // than the one the voucher brings it to.
            for (const auto &l : d.lugares)
                if (Menor(0, l->otras) && !adonde.contains(l.key())) {
                    motivo = QStringLiteral("la serie ") + l->serie + QStringLiteral(" está en stock en ") + Donde(*base_, *l);
                    break;
                }
        }
        Propone(r, linea, codigo_, motivo);
    }
    if (historia.linea != 0 && r.linea == 0)
        r = historia;
}

QMap<QString, Articulo::DeUnaSerie> Articulo::PorSerie() const
{
    QMap<QString, DeUnaSerie> series;
    for (auto l = lugares_.cbegin(); l != lugares_.cend(); ++l) {
        if (l->serie.isEmpty())
            continue;
        DeUnaSerie &d = series[Clave(l->serie)];
        d.nombre = l->serie;
        d.lugares.push_back(l);
    }
    for (const Fila *f : filas_) {
        const auto d = series.find(Clave(f->serie));
        if (d != series.end())
            d->filas.push_back(f);
    }
    return series;
}

std::pair<int, QString> Articulo::PasoFueraDeUno(const QString &clave, const DeUnaSerie &serie) const
{
    // The rows as stored: a serial the save leaves as it found it is never
    // refused.
    std::vector<std::pair<QString, double>> nuevas, guardadas = seriesPropias_.value(clave);
    for (const Fila *f : serie.filas)
        nuevas.push_back({ClaveDeLugar(f->deposito, f->lote, f->serie, f->posicion), EnArticulo(f->cantidad, f->unidad)});
    const auto orden = [](const std::pair<QString, double> &a, const std::pair<QString, double> &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    };
    std::sort(nuevas.begin(), nuevas.end(), orden);
    std::sort(guardadas.begin(), guardadas.end(), orden);
    if (std::equal(nuevas.begin(), nuevas.end(), guardadas.begin(), guardadas.end(),
                   [](const auto &a, const auto &b) { return a.first == b.first && Iguales(a.second, b.second); }))
        return {0, QString()};
    // What stood before the voucher: the stock but its own rows, one piece
    // or none (a serial that came back since the voucher took it counts
    // once, not twice), then each line's rows in the plan's order.
    double corre = 0;
    for (const auto &l : serie.lugares)
        corre += l->otras;
    corre = std::clamp(corre, 0.0, 1.0);
    std::vector<int> lineas;
    QMap<int, double> porLinea;
    for (const Fila *f : serie.filas) {
        if (!porLinea.contains(f->linea))
            lineas.push_back(f->linea);
        porLinea[f->linea] += EnArticulo(f->cantidad, f->unidad);
    }
    for (int linea : lineas) {
        corre += porLinea.value(linea);
        const QString motivo = SerieEnUnPaso(serie.nombre, corre);
        if (!motivo.isEmpty())
            return {linea, motivo};
    }
    return {0, QString()};
}

void Articulo::RevisaHistoria(Rechazo &r, const QMap<QString, DeUnaSerie> &series)
{
    // A serial's rows say where the piece was at every moment. A change
    // takes the voucher's stored rows out of that history and puts its new
    // ones in at their places (a called-up line at the place it keeps, a
    // line typed after every stored row); the rows of the other vouchers
    // stay where they are. Walked in the order of their places from the
    // first place the change touches, every moment holds one piece or none
    // at each place (warehouse, lot, position) and in all of them, or the
    // change is refused (a moment already so before the change is no new
    // fault). A serial whose rows the change leaves as they were keeps its
    // history; one the change only brings new movements to is held by the
    // end balances. Read by each serial's key, from the change's first
    // place of it on: the kept balance less the rows from there is what
    // stood before.
    //
    // Another company's copy stands at that database's places, which a
    // save there does not carry: its annulment is held here, a save by its
    // balances.
    if (!usaSerie_ || (!anula_ && !base_->empresa.isEmpty()))
        return;
    constexpr double kAhora = std::numeric_limits<double>::infinity();
    // Each line's turn among the new movements: the order of the plan.
    QHash<int, int> turno;
    for (const Fila *f : filas_)
        if (!turno.contains(f->linea))
            turno.insert(f->linea, int(turno.size()));
    // The serials whose history the change moves, and from which place.
    QMap<QString, double> desdeDe;
    QStringList clavesSeries = filasPropias_.keys();
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        if (!it->filas.empty() && !filasPropias_.contains(it.key()))
            clavesSeries << it.key();
    for (const QString &k : std::as_const(clavesSeries)) {
        using Paso = std::tuple<QString, double, qint64>;  // place, moment, quantity in ten-thousandths
        std::vector<Paso> antes, despues;
        double desde = kAhora;
        for (const filasguardadas::Fila *p : filasPropias_.value(k)) {
            antes.emplace_back(ClaveDeLugar(p->deposito, p->lote, p->serie, p->posicion), p->lugar,
                               stockcifras::DiezMilesimos(p->enArticulo));
            desde = std::min(desde, p->lugar);
        }
        const auto serie = series.constFind(k);
        if (serie != series.cend())
            for (const Fila *f : serie->filas) {
                despues.emplace_back(ClaveDeLugar(f->deposito, f->lote, f->serie, f->posicion),
                                     f->lugar > 0 ? f->lugar : kAhora,
                                     stockcifras::DiezMilesimos(EnArticulo(f->cantidad, f->unidad)));
                if (f->lugar > 0)
                    desde = std::min(desde, f->lugar);
            }
        std::sort(antes.begin(), antes.end());
        std::sort(despues.begin(), despues.end());
        if (antes == despues || desde == kAhora)
            continue;
        desdeDe.insert(k, desde);
    }
    if (desdeDe.isEmpty())
        return;
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = base_->db;
    const QString articulo = QStringLiteral("IdArticulo = '") + fn.FormatoSQL(vb::Trim(codigo_), 25) + QStringLiteral("'");
    // The article's warehouses, one seek each.
    QStringList depositos;
    for (QString anterior;;) {
        ado::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT TOP 1 IdDeposito FROM V_MV_STOCK WHERE ") + articulo +
                              QStringLiteral(" AND IdDeposito > '") + dbtext::DoblaComillas(anterior) +
                              QStringLiteral("' ORDER BY IdDeposito"),
                          rs, &db.gCnn());
        const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
        if (hay)
            anterior = rs.Value(QStringLiteral("IdDeposito")).toString();
        db.CierraRecordset(rs);
        if (!hay)
            break;
        depositos << anterior;
    }
    QSet<QString> leidos;
    for (const QString &d : std::as_const(depositos))
        leidos.insert(Clave(d));
    QSet<qint64> propias;
    for (const auto &filas : filasPropias_)
        for (const filasguardadas::Fila *p : filas)
            propias.insert(p->id);
    double desde = std::numeric_limits<double>::max();
    for (const double d : std::as_const(desdeDe))
        desde = std::min(desde, d);
    // Each serial's live rows from the change's first place of it on.
    QHash<QString, std::vector<filasguardadas::Fila>> historias;
    constexpr int kPorLectura = 500;
    const QStringList claves = desdeDe.keys();
    for (const QString &d : std::as_const(depositos))
        for (int k = 0; k < claves.size(); k += kPorLectura) {
            QStringList nombres;
            for (int j = k; j < std::min(int(claves.size()), k + kPorLectura); ++j) {
                const auto serie = series.constFind(claves[j]);
                nombres << Literal(serie != series.cend() ? serie->nombre : filasPropias_.value(claves[j]).front()->serie, 25);
            }
            for (filasguardadas::Fila &f :
                 filasguardadas::Lee(db, articulo + QStringLiteral(" AND IdDeposito = '") + dbtext::DoblaComillas(d) +
                                         QStringLiteral("' AND NroSerie IN (") + nombres.join(QStringLiteral(", ")) +
                                         QStringLiteral(") AND ID >= ") + QString::number(qint64(std::floor(desde))),
                                     true))
                historias[Clave(f.serie)].push_back(std::move(f));
        }
    // One row of a serial's walk: a stored row, stored still (both sides),
    // the voucher's own (only before the change) or one of its new rows
    // (only after it).
    struct Movimiento {
        double lugar = 0;
        int turno = 0;
        QString donde;  // the place's key
        double cantidad = 0;
        bool antes = false, despues = false;
        const filasguardadas::Fila *guardada = nullptr;
        const Fila *nueva = nullptr;
    };
    for (auto s = desdeDe.cbegin(); s != desdeDe.cend(); ++s) {
        std::vector<filasguardadas::Fila> &filas = historias[s.key()];
        filas.erase(std::remove_if(filas.begin(), filas.end(),
                                   [&](const filasguardadas::Fila &f) { return f.lugar < s.value(); }),
                    filas.end());
        // What stood at each place before the change's first place: the kept
        // balance (of the warehouses read) less every row from there on.
        QMap<QString, double> conAntes, conDespues;
        QMap<QString, const Lugar *> lugarDe;
        const auto serie = series.constFind(s.key());
        if (serie != series.cend())
            for (const auto &l : serie->lugares) {
                lugarDe.insert(l.key(), &*l);
                if (leidos.contains(Clave(l->deposito)))
                    conAntes[l.key()] += l->saldo.antes;
            }
        std::vector<Movimiento> movimientos;
        for (const filasguardadas::Fila &f : filas) {
            Movimiento m;
            m.lugar = f.lugar;
            m.donde = ClaveDeLugar(f.deposito, f.lote, f.serie, f.posicion);
            m.cantidad = f.enArticulo;
            m.antes = true;
            m.despues = !propias.contains(f.id);
            m.guardada = &f;
            conAntes[m.donde] -= f.enArticulo;
            movimientos.push_back(m);
        }
        if (serie != series.cend())
            for (const Fila *f : serie->filas) {
                Movimiento m;
                m.lugar = f->lugar > 0 ? f->lugar : kAhora;
                m.turno = f->lugar > 0 ? 0 : turno.value(f->linea);
                m.donde = ClaveDeLugar(f->deposito, f->lote, f->serie, f->posicion);
                m.cantidad = EnArticulo(f->cantidad, f->unidad);
                m.despues = true;
                m.nueva = f;
                movimientos.push_back(m);
            }
        std::stable_sort(movimientos.begin(), movimientos.end(), [](const Movimiento &a, const Movimiento &b) {
            return a.lugar != b.lugar ? a.lugar < b.lugar : a.turno < b.turno;
        });
        conDespues = conAntes;
        double todoAntes = 0, todoDespues = 0;
        for (const double v : std::as_const(conAntes))
            todoAntes += v;
        todoDespues = todoAntes;
        // Each moment: the rows of one place (a line and what derives from
        // it), or one new line's rows.
        for (size_t i = 0; i < movimientos.size();) {
            const double lugar = movimientos[i].lugar;
            const int suTurno = movimientos[i].turno;
            QStringList tocados;
            const Movimiento *otra = nullptr, *nueva = nullptr, *propia = nullptr;
            for (; i < movimientos.size() && movimientos[i].lugar == lugar && movimientos[i].turno == suTurno; ++i) {
                const Movimiento &m = movimientos[i];
                if (!tocados.contains(m.donde))
                    tocados << m.donde;
                if (m.antes) {
                    conAntes[m.donde] += m.cantidad;
                    todoAntes += m.cantidad;
                }
                if (m.despues) {
                    conDespues[m.donde] += m.cantidad;
                    todoDespues += m.cantidad;
                }
                if (m.nueva) {
                    if (!nueva)
                        nueva = &m;
                } else if (!m.despues) {
                    propia = &m;
                } else if (!otra || std::abs(m.cantidad) > std::abs(otra->cantidad)) {
                    otra = &m;
                }
            }
            // The place that breaks, else all of them together: one piece or
            // none, or no further from it than before the change (an earlier
            // build's row of two pieces made one is no new fault).
            const auto lejos = [](double q) {
                return SerieEnUnPaso(QString(), q).isEmpty() ? 0.0 : q < 0 ? -q : q - 1;
            };
            const auto rompe = [&](double despues, double antes) {
                return Menor(lejos(antes), lejos(despues));
            };
            QString donde;
            double queda = 0;
            for (const QString &t : std::as_const(tocados))
                if (rompe(conDespues.value(t), conAntes.value(t))) {
                    donde = t;
                    queda = conDespues.value(t);
                    break;
                }
            const bool enTodos = donde.isEmpty();
            if (enTodos) {
                if (!rompe(todoDespues, todoAntes))
                    continue;
                queda = todoDespues;
            }
            const Movimiento &culpa = otra ? *otra : nueva ? *nueva : *propia;
            const QString nombre = culpa.guardada ? culpa.guardada->serie : culpa.nueva->serie;
            Lugar aqui;
            if (const auto l = lugarDe.value(culpa.donde)) {
                aqui.deposito = l->deposito;
                aqui.posicion = l->posicion;
            } else if (culpa.guardada) {
                aqui.deposito = culpa.guardada->deposito;
                aqui.posicion = culpa.guardada->posicion;
            } else {
                aqui.deposito = culpa.nueva->deposito;
                aqui.posicion = culpa.nueva->posicion;
            }
            const bool demas = queda > 0;
            QString motivo = QStringLiteral("la serie ") + nombre;
            if (!enTodos)
                motivo += QStringLiteral(" en ") + Donde(*base_, aqui);
            motivo += demas ? QStringLiteral(" quedaría con ") + Numero(queda) + QStringLiteral(" piezas")
                            : QStringLiteral(" quedaría en ") + Numero(queda) +
                                  (unidad_.isEmpty() ? QString() : QStringLiteral(" ") + unidad_);
            if (!otra) {
                // The change's own line breaks it at its moment, or what
                // the voucher no longer has does.
                if (nueva && nueva->lugar != kAhora)
                    motivo += QStringLiteral(" en el momento de la línea");
                Propone(r, nueva ? nueva->nueva->linea : kSinLinea, codigo_, motivo);
                return;
            }
            // The voucher the person changes first: a kit's consumption is
            // its kit's voucher's.
            QString tc, id;
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT TC, IdComprobante, Tc_Origen, IdComprobante_Origen FROM V_MV_STOCK "
                                             "WHERE ID = ") +
                                  QString::number(otra->guardada->id),
                              rs, &db.gCnn());
            if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                const auto campo = [&](const char *c) { return vb::Trim(fn.ValorCampo(rs.Value(QString::fromLatin1(c)))); };
                const bool deKit = Igual(campo("TC"), QStringLiteral("PE")) && !campo("Tc_Origen").isEmpty();
                tc = campo(deKit ? "Tc_Origen" : "TC");
                id = campo(deKit ? "IdComprobante_Origen" : "IdComprobante");
            }
            db.CierraRecordset(rs);
            motivo += (demas ? QStringLiteral(": entra después") : QStringLiteral(": sale después")) +
                      (enTodos ? QStringLiteral(" en ") + Donde(*base_, aqui) : QString()) +
                      QStringLiteral(" con el comprobante ") + ALaVista(tc, id);
            // The line the save's change starts at, where its rows name the
            // serial; else the article.
            int linea = kSinLinea;
            if (!anula_ && serie != series.cend() && !serie->filas.empty())
                linea = serie->filas.front()->linea;
            Propone(r, linea, codigo_, motivo);
            r.tcQueTraba = tc;
            r.idQueTraba = id;
            r.filaQueTraba = otra->guardada->id;
            r.lugarQueTraba = otra->guardada->lugar;
            return;
        }
    }
}

void Articulo::RevisaPosiciones(Rechazo &r, const std::vector<const filasguardadas::Fila *> &propias)
{
    // A place the voucher's rows move: what its stored rows there gave or
    // took (the save replaces them), what its new rows give or take, and
    // the first line with a row there.
    struct Cambio {
        QString deposito, posicion;
        double propias = 0, nuevas = 0;
        int linea = 0;
    };
    QMap<QString, Cambio> cambios;
    const auto lugar = [&](const QString &deposito, const QString &posicion) -> Cambio & {
        Cambio &c = cambios[ClaveDeLugar(deposito, QString(), QString(), posicion)];
        c.deposito = vb::Trim(deposito);
        c.posicion = vb::Trim(posicion);
        return c;
    };
    for (const filasguardadas::Fila *p : propias)
        lugar(p->deposito, p->posicion).propias += p->enArticulo;
    for (const Fila *f : libres_) {
        Cambio &c = lugar(f->deposito, f->posicion);
        c.nuevas += EnArticulo(f->cantidad, f->unidad);
        if (c.linea == 0)
            c.linea = f->linea;
    }
    // Only a place the change lowers can be refused, as an exit from it
    // is: a position never below zero, and none only while the article
    // stands at some position of the warehouse (else the stock on none may
    // go below zero, as an exit may take it). A receipt lowered, a line of
    // it deleted or the voucher annulled after its goods left is such a
    // change. A place the voucher's stored rows gave nothing to is lowered
    // only by its exit lines, which the posting's check of each line holds
    // to the same rule by the same reading: it is not read again.
    for (const Cambio &c : std::as_const(cambios)) {
        if (!Menor(0, c.propias) || !Menor(c.nuevas, c.propias))
            continue;
        if (c.posicion.isEmpty() && !stockposiciones::GuardadoEnPosiciones(base_->db, codigo_, c.deposito))
            continue;
        Saldo s;
        s.antes = stockposiciones::SaldoGuardado(base_->db, codigo_, c.deposito, c.posicion);
        s.sinPropias = s.antes - c.propias;
        s.despues = s.sinPropias + c.nuevas;
        const QString que = c.posicion.isEmpty()
                                ? NombreDeposito(*base_, c.deposito) + QStringLiteral(" sin posición")
                                : QStringLiteral("la posición ") + c.posicion + QStringLiteral(" del ") +
                                      NombreDeposito(*base_, c.deposito).mid(3);  // "el depósito ..."
        Propone(r, c.linea != 0 ? c.linea : kSinLinea, codigo_, BajoCero(que, s, unidad_));
    }
}

} // namespace

QString ALaVista(const QString &tc, const QString &id)
{
    return vb::Trim(tc) + QStringLiteral(" ") + vb::Left(id, 4) + QStringLiteral("-") + vb::Mid(id, 5, 8) +
           QStringLiteral("-") + vb::Mid(id, 13, 1);
}

QString SerieEnUnPaso(const QString &serie, double queda)
{
    if (Iguales(queda, 0) || stockcifras::UnaPiezaCadaSerie(queda, 1))
        return QString();
    return QStringLiteral("la serie ") + serie + QStringLiteral(" quedaría con ") + Numero(queda) +
           QStringLiteral(" piezas") + stockcifras::CadaSerieUnaPieza();
}

QString SerieFueraDeUno(const QString &serie, const Saldo &s)
{
    if (Iguales(s.despues, s.antes))
        return QString();
    return SerieEnUnPaso(serie, s.despues);
}

QString BajoCero(const QString &que, const Saldo &s, const QString &unidad)
{
    if (!Menor(s.despues, 0) || !Menor(s.despues, s.antes))
        return QString();
    return que + QStringLiteral(" quedaría en ") + Numero(s.despues) +
           (unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad);
}

QString Miga(const QString &que, const Saldo &s, double holgura, const QString &unidad)
{
    // The lot held more than a crumb before: now, or before the voucher's
    // own stored rows took it (a called-up line that took it whole). The
    // rows take it to its last piece by the lot dialog's own rule, so the
    // dialog proposed it whole.
    const bool tenia = std::max(s.antes, s.sinPropias) > holgura;
    if (Iguales(s.despues, 0) || !stockcifras::TomaEntero(s.sinPropias, s.sinPropias - s.despues, holgura) || !tenia ||
        Iguales(s.despues, s.antes))
        return QString();
    return que + QStringLiteral(" quedaría en ") + Numero(s.despues) +
           (unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad) +
           QStringLiteral(": la línea lo toma entero y debe quedar en 0");
}

Tenencias::Tenencias(const QString &tc, const QString &idComprobante)
    : propias_(filasguardadas::Condicion(tc, idComprobante))
{
}

bool Tenencias::EnUnidadDelArticulo(const Fila &fila)
{
    const QString articulo = Clave(fila.articulo);
    auto it = unidades_.find(articulo);
    if (it == unidades_.end())
        it = unidades_.insert(articulo, Stock::ObtieneUnidadArticulo(fila.articulo));
    return it->isEmpty() || vb::Trim(fila.unidad).isEmpty() || Igual(fila.unidad, *it);
}

std::optional<double> Tenencias::Antes(const Fila &fila)
{
    if (vb::Trim(fila.lote).isEmpty() || !vb::Trim(fila.serie).isEmpty() || vb::Trim(fila.articulo).isEmpty() ||
        fila.cantidad >= 0)
        return std::nullopt;
    const QString articulo = Clave(fila.articulo);
    if (!EnUnidadDelArticulo(fila))
        return std::nullopt;
    if (!leidos_.contains(articulo)) {
        leidos_.insert(articulo);
        auto &fn = BriscaNet2::Funciones();
        const QString donde =
            QStringLiteral("IdArticulo = '") + fn.FormatoSQL(vb::Trim(fila.articulo), 25) + QStringLiteral("'");
        // The lots' stock, and what the voucher's stored rows moved there
        // given back, as the guard reckons them.
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT IdDeposito, NroLote, IdPosicion, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE ") + donde +
                QStringLiteral(" AND CANTIDAD <> 0 AND LTRIM(RTRIM(ISNULL(NroSerie, ''))) = ''"),
            rs, &gBaseDatos().gCnn());
        while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
            const auto campo = [&](const char *c) { return fn.ValorCampo(rs.Value(QString::fromLatin1(c))); };
            tiene_[articulo + QChar(0x1F) + ClaveDeLugar(campo("IdDeposito"), campo("NroLote"), QString(),
                                                         campo("IdPosicion"))] += fn.TextoADoble(campo("CANTIDAD"));
            rs.MoveNext();
        }
        gBaseDatos().CierraRecordset(rs);
        for (const filasguardadas::Fila &p :
             filasguardadas::Lee(gBaseDatos(), propias_ + QStringLiteral(" AND ") + donde))
            if (!vb::Trim(p.lote).isEmpty() && vb::Trim(p.serie).isEmpty())
                tiene_[articulo + QChar(0x1F) + ClaveDeLugar(p.deposito, p.lote, QString(), p.posicion)] -=
                    p.enArticulo;
    }
    const QString lugar = articulo + QChar(0x1F) + ClaveDeLugar(fila.deposito, fila.lote, QString(), fila.posicion);
    return tiene_.value(lugar) + tomado_.value(lugar);
}

double Tenencias::Holgura(const Fila &fila) const
{
    return holgura_.value(Clave(fila.articulo) + QChar(0x1F) +
                          ClaveDeLugar(fila.deposito, fila.lote, QString(), fila.posicion));
}

void Tenencias::Toma(const Fila &fila)
{
    const QString articulo = Clave(fila.articulo);
    if (vb::Trim(fila.lote).isEmpty() || !vb::Trim(fila.serie).isEmpty())
        return;
    if (!EnUnidadDelArticulo(fila))
        return;
    const QString lugar = articulo + QChar(0x1F) + ClaveDeLugar(fila.deposito, fila.lote, QString(), fila.posicion);
    tomado_[lugar] += fila.cantidad;
    // As the guard weighs each row there.
    holgura_[lugar] += stockcifras::HolguraDeFila(fila.enLinea != 0 ? fila.cantidad / fila.enLinea : 1);
}

QString SinLote(bool porSerie, double cambio, const QString &unidad)
{
    if (Iguales(cambio, 0))
        return QString();
    const QString que = porSerie ? QStringLiteral("serie") : QStringLiteral("lote");
    return QStringLiteral("el artículo se lleva por ") + que + QStringLiteral(" y la línea mueve ") + Numero(cambio) +
           (unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad) + QStringLiteral(" sin ") + que +
           (porSerie ? QStringLiteral(": indique la serie de cada pieza") : QStringLiteral(": indique el lote de cada cantidad"));
}

namespace {

Rechazo RevisaEn(const Donde_ &base, const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante)
{
    QMap<QString, int> orden;
    std::vector<Articulo> articulos;
    std::vector<QString> claves;  // each article's key, in the same order
    const auto articulo = [&](const QString &codigo) -> Articulo & {
        const QString k = Clave(codigo);
        if (!orden.contains(k)) {
            orden.insert(k, int(articulos.size()));
            articulos.emplace_back(vb::Trim(codigo), tc, idComprobante, base, filas.empty());
            claves.push_back(k);
        }
        return articulos[size_t(orden.value(k))];
    };
    // The voucher's stored rows, read once: the articles they moved are
    // checked though no new row names them (what those rows gave or took
    // is undone), those kept by lots or serials, and those whose rows gave
    // to a place without lot or serial, which the change may lower.
    // With their places, for the history the change leaves.
    const std::vector<filasguardadas::Fila> propias = filasguardadas::Lee(base.db, base.propias, true);
    // By article: each article weighs its own, and neither a count of the
    // catalogue nor an article's history is read once per article. Those
    // that name no lot nor serial apart, for the articles kept without them.
    QHash<QString, std::vector<const filasguardadas::Fila *>> propiasDe, sinMarcaDe;
    QSet<QString> dieron;
    {
        QMap<QString, double> porLugar;
        for (const filasguardadas::Fila &p : propias)
            propiasDe[Clave(p.articulo)].push_back(&p);
        for (const filasguardadas::Fila &p : propias)
            if (p.lote.isEmpty() && p.serie.isEmpty()) {
                sinMarcaDe[Clave(p.articulo)].push_back(&p);
                porLugar[Clave(p.articulo) + QChar(0x1F) + ClaveDeLugar(p.deposito, QString(), QString(), p.posicion)] +=
                    p.enArticulo;
            }
        for (auto it = porLugar.cbegin(); it != porLugar.cend(); ++it)
            if (Menor(0, it.value()))
                dieron.insert(it.key().section(QChar(0x1F), 0, 0));
    }
    // A row that names no lot nor serial matters to a count of an article
    // kept by lots (it would set the article and none of its lots); of an
    // article kept without them, to the places the stored rows gave to.
    const bool conteo = Igual(vb::Trim(tc), QStringLiteral("SI"));
    for (const Fila &f : filas) {
        const bool marcada = !vb::Trim(f.lote).isEmpty() || !vb::Trim(f.serie).isEmpty();
        if (vb::Trim(f.articulo).isEmpty())
            continue;
        if (marcada || conteo)
            articulo(f.articulo).Agrega(f);
        if (!marcada && dieron.contains(Clave(f.articulo)))
            articulo(f.articulo).AgregaSinMarca(f);
    }
    for (const filasguardadas::Fila &p : propias)
        if (!vb::Trim(p.articulo).isEmpty() &&
            (!p.lote.isEmpty() || !p.serie.isEmpty() || dieron.contains(Clave(p.articulo))))
            articulo(p.articulo);
    Rechazo r;
    for (size_t k = 0; k < articulos.size(); ++k) {
        Articulo &a = articulos[k];
        if (!a.Lleva()) {
            a.RevisaPosiciones(r, sinMarcaDe.value(claves[k]));
            continue;
        }
        a.Lee(propiasDe.value(claves[k]));
        a.Suma();
        a.Revisa(r);
    }
    // A history held up by another voucher's row names the step that lets
    // the change through: here, one that can be taken now; in another
    // company's database, that voucher.
    if (!r.tcQueTraba.isEmpty() && base.nombraPaso)
        r.motivo += base.empresa.isEmpty() ? pasoquedeja::Paso(base.db, r, tc, idComprobante)
                                           : QStringLiteral("; anule primero ese comprobante");
    return r;
}

} // namespace

Rechazo Revisa(const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante)
{
    auto &fn = BriscaNet2::Funciones();
    const Donde_ aqui{gBaseDatos(),
                      QStringLiteral("TC = '") + fn.FormatoSQL(vb::Trim(tc), 4) + QStringLiteral("' AND IdComprobante = '") +
                          dbtext::DoblaComillas(vb::Trim(idComprobante)) + QStringLiteral("'"),
                      QString()};
    return RevisaEn(aqui, filas, tc, idComprobante);
}

Rechazo Revisa(const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante, const OtraBase &otra)
{
    const Donde_ alli{*otra.db, otra.propias, vb::Trim(otra.empresa), otra.nombraPaso};
    return RevisaEn(alli, filas, tc, idComprobante);
}

} // namespace saldosquedeja
