// The balances a voucher's rows leave, reckoned before any row is written.
#include "stock/Stock_SaldosQueDeja.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/Vb.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace saldosquedeja {

namespace {

using stocktexto::Igual;

using stocktexto::kCero;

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

QString NombreDeposito(const QString &deposito)
{
    auto &fn = BriscaNet2::Funciones();
    const QString nombre = vb::Trim(fn.ValorCampo(gBaseDatos().DatosTabla(
        QStringLiteral("V_TA_DEPOSITO"), fn.FormatoSQL(vb::Trim(deposito), 4), QStringLiteral("Descripcion"),
        QStringLiteral("IdDeposito"), 8, QString(), true, false)));
    return QStringLiteral("el depósito ") + vb::Trim(deposito) +
           (nombre.isEmpty() ? QString() : QStringLiteral(" (") + nombre + QStringLiteral(")"));
}

QString Donde(const Lugar &l)
{
    return NombreDeposito(l.deposito) +
           (vb::Trim(l.posicion).isEmpty() ? QString() : QStringLiteral(", posición ") + vb::Trim(l.posicion));
}

// The balances of one article's lots and serials the rows touch.
class Articulo {
public:
    Articulo(const QString &codigo, const QString &tc, const QString &id) : codigo_(codigo), tc_(tc), id_(id)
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
    void Lee();
    void Suma();
    void Revisa(Rechazo &r);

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
            it = lugares_.insert(k, Lugar{vb::Trim(deposito), vb::Trim(lote), vb::Trim(serie), vb::Trim(posicion)});
            it->unidad = unidad_;
        }
        return *it;
    }
    static void Propone(Rechazo &r, int linea, const QString &articulo, const QString &motivo)
    {
        if (motivo.isEmpty() || (r.linea != 0 && r.linea <= linea))
            return;
        r = Rechazo{linea, articulo, motivo};
    }

    QString codigo_, tc_, id_, unidad_;
    bool usaLote_ = false, usaSerie_ = false;
    std::vector<const Fila *> filas_;
    QMap<QString, Lugar> lugares_;
};

void Articulo::Lee()
{
    QStringList lotes, series;
    QSet<QString> vistos;
    for (const Fila *f : filas_) {
        if (!vb::Trim(f->lote).isEmpty() && !vistos.contains(QStringLiteral("L") + Clave(f->lote))) {
            vistos.insert(QStringLiteral("L") + Clave(f->lote));
            lotes << Literal(f->lote, 25);
        }
        if (!vb::Trim(f->serie).isEmpty() && !vistos.contains(QStringLiteral("S") + Clave(f->serie))) {
            vistos.insert(QStringLiteral("S") + Clave(f->serie));
            series << Literal(f->serie, 25);
        }
    }
    QStringList cual;
    if (!lotes.isEmpty())
        cual << QStringLiteral("NroLote IN (") + lotes.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (!series.isEmpty())
        cual << QStringLiteral("NroSerie IN (") + series.join(QStringLiteral(", ")) + QStringLiteral(")");
    auto &fn = BriscaNet2::Funciones();
    const QString articulo = QStringLiteral("IdArticulo = '") + fn.FormatoSQL(vb::Trim(codigo_), 25) +
                             QStringLiteral("' AND (") + cual.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    const auto campo = [&](ado::Recordset &rs, const char *nombre) {
        return fn.ValorCampo(rs.Value(QString::fromLatin1(nombre)));
    };
    // What the stock holds now: the kept balances, in the article's unit
    // and by their key, so a save reads its lots' keys and not their history.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "with(nolock) WHERE ") + articulo,
        rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const double q = fn.TextoADoble(campo(rs, "CANTIDAD"));
        Lugar &l = LugarDe(campo(rs, "IdDeposito"), campo(rs, "NroLote"), campo(rs, "NroSerie"),
                           campo(rs, "IdPosicion"));
        l.saldo.antes += q;
        l.otras += q;
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // The voucher's own rows, which the save replaces, each given back as the
    // balances took it: by the factor it was posted with, which an
    // equivalence changed since does not move (as the lot dialog does).
    ado::Recordset propias;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT IdDeposito, NroLote, NroSerie, IdPosicion, IdUnidad, IdUnidadBase, Cantidad, "
                       "CantidadUD, (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE STK_SERIES_Y_LOTES_MOV.ID = V_MV_STOCK.ID) "
                       "AS Factor FROM V_MV_STOCK with(nolock) WHERE TC = '") +
            fn.FormatoSQL(vb::Trim(tc_), 4) + QStringLiteral("' AND IdComprobante = '") +
            dbtext::DoblaComillas(vb::Trim(id_)) + QStringLiteral("' AND ISNULL(Anulado, 0) = 0 AND ") + articulo,
        propias);
    while (propias.State() == ado::adStateOpen && !propias.EOF_()) {
        const bool conBase = !propias.Value(QStringLiteral("CantidadUD")).isNull();
        const QString base = vb::Trim(campo(propias, "IdUnidadBase"));
        const QString unidad = conBase && !base.isEmpty() ? base : vb::Trim(campo(propias, "IdUnidad"));
        const double cantidad = fn.TextoADoble(campo(propias, conBase ? "CantidadUD" : "Cantidad"));
        const QVariant factor = propias.Value(QStringLiteral("Factor"));
        const double q =
            factor.isNull() ? EnArticulo(cantidad, unidad) : cantidad * fn.TextoADoble(campo(propias, "Factor"));
        LugarDe(campo(propias, "IdDeposito"), campo(propias, "NroLote"), campo(propias, "NroSerie"),
                campo(propias, "IdPosicion"))
            .otras -= q;
        propias.MoveNext();
    }
    gBaseDatos().CierraRecordset(propias);
}

void Articulo::Suma()
{
    for (auto &l : lugares_)
        l.saldo.despues = l.otras;
    for (const Fila *f : filas_) {
        if (vb::Trim(f->lote).isEmpty() && vb::Trim(f->serie).isEmpty())
            continue;
        Lugar &l = LugarDe(f->deposito, f->lote, f->serie, f->posicion);
        const double q = EnArticulo(f->cantidad, f->unidad);
        l.saldo.despues += q;
        // One row in the line's unit carries half the last of its four
        // decimals, in the article's unit by the line's own factor.
        const double factor = f->enLinea != 0 ? std::fabs(q / f->enLinea) : 1;
        l.holgura += 0.0001 * std::max(1.0, factor);
        if (q < 0 && l.primeraSalida == 0)
            l.primeraSalida = f->linea;
    }
}

void Articulo::Revisa(Rechazo &r)
{
    // Each place an exit takes from: not below zero, and a lot taken whole
    // left at exactly 0.
    for (const Lugar &l : lugares_) {
        if (l.primeraSalida == 0 || (l.serie.isEmpty() ? !usaLote_ : !usaSerie_))
            continue;
        const QString que = !l.serie.isEmpty() ? QStringLiteral("la serie ") + l.serie
                                               : QStringLiteral("el lote ") + l.lote;
        QString motivo = BajoCero(que + QStringLiteral(" en ") + Donde(l), l.saldo, l.unidad);
        if (motivo.isEmpty() && l.serie.isEmpty())
            motivo = Miga(que + QStringLiteral(" en ") + Donde(l), l.saldo, l.holgura, l.unidad);
        Propone(r, l.primeraSalida, codigo_, motivo);
    }
    // Each serial number: one piece or none, all places together.
    if (!usaSerie_)
        return;
    QMap<QString, Saldo> series;
    QMap<QString, QString> nombres;
    for (const Lugar &l : lugares_) {
        if (l.serie.isEmpty())
            continue;
        Saldo &s = series[Clave(l.serie)];
        s.antes += l.saldo.antes;
        s.despues += l.saldo.despues;
        nombres.insert(Clave(l.serie), l.serie);
    }
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        QString motivo = SerieFueraDeUno(nombres.value(it.key()), it.value());
        if (motivo.isEmpty())
            continue;
        // The line whose row pushes it out: the first at which the stored
        // rows but the voucher's own and its rows up to there leave it
        // above one piece (or below none).
        const bool demas = it.value().despues > 1;
        double corre = 0;
        for (const Lugar &l : lugares_)
            if (Clave(l.serie) == it.key())
                corre += l.otras;
        int linea = 0;
        QSet<QString> adonde;
        for (const Fila *f : filas_) {
            if (Clave(f->serie) != it.key())
                continue;
            corre += EnArticulo(f->cantidad, f->unidad);
            if (f->cantidad > 0)
                adonde.insert(ClaveDeLugar(f->deposito, f->lote, f->serie, f->posicion));
            if (demas ? corre > 1 + kCero : corre < -kCero) {
                linea = f->linea;
                break;
            }
        }
        if (linea == 0)
            linea = filas_.front()->linea;
        if (demas) {
            // Where the stock holds it already, when that is another place
            // than the one the voucher brings it to.
            for (auto l = lugares_.cbegin(); l != lugares_.cend(); ++l)
                if (Clave(l->serie) == it.key() && l->otras > kCero && !adonde.contains(l.key())) {
                    motivo = QStringLiteral("la serie ") + l->serie + QStringLiteral(" está en stock en ") + Donde(*l);
                    break;
                }
        }
        Propone(r, linea, codigo_, motivo);
    }
}

} // namespace

QString SerieFueraDeUno(const QString &serie, const Saldo &s)
{
    const bool cabal = std::fabs(s.despues) <= kCero || std::fabs(s.despues - 1) <= kCero;
    if (cabal || std::fabs(s.despues - s.antes) <= kCero)
        return QString();
    return QStringLiteral("la serie ") + serie + QStringLiteral(" quedaría con ") + Numero(s.despues) +
           QStringLiteral(" piezas y cada serie es una sola pieza");
}

QString BajoCero(const QString &que, const Saldo &s, const QString &unidad)
{
    if (s.despues >= -kCero || s.despues >= s.antes - kCero)
        return QString();
    return que + QStringLiteral(" quedaría en ") + Numero(s.despues) +
           (unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad);
}

QString Miga(const QString &que, const Saldo &s, double holgura, const QString &unidad)
{
    const double resto = std::fabs(s.despues);
    if (resto <= kCero || resto > holgura + kCero || s.antes <= holgura || std::fabs(s.despues - s.antes) <= kCero)
        return QString();
    return que + QStringLiteral(" quedaría en ") + Numero(s.despues) +
           (unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad) +
           QStringLiteral(": la línea lo toma entero y debe quedar en 0");
}

Rechazo Revisa(const std::vector<Fila> &filas, const QString &tc, const QString &idComprobante)
{
    QMap<QString, int> orden;
    std::vector<Articulo> articulos;
    for (const Fila &f : filas) {
        if (vb::Trim(f.lote).isEmpty() && vb::Trim(f.serie).isEmpty())
            continue;
        const QString k = Clave(f.articulo);
        if (!orden.contains(k)) {
            orden.insert(k, int(articulos.size()));
            articulos.emplace_back(vb::Trim(f.articulo), tc, idComprobante);
        }
        articulos[size_t(orden.value(k))].Agrega(f);
    }
    Rechazo r;
    for (Articulo &a : articulos) {
        if (!a.Lleva())
            continue;
        a.Lee();
        a.Suma();
        a.Revisa(r);
    }
    return r;
}

} // namespace saldosquedeja
