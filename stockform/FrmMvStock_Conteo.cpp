#include "stockform/FrmMvStock_Conteo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "shell/ModGlobal_Formatos.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace conteo {

namespace {

namespace LA = LineaArticulo;
const QChar Chr255(0xFF);

double Redondea(double v)
{
    return vb::Currency::FromDouble(v).toDouble();
}

// The entries of a "|a|b|" list; blank entries kept in their place.
QStringList Lista(const QString &texto)
{
    if (vb::Trim(texto).isEmpty())
        return {};
    QStringList partes = texto.split(QLatin1Char('|'));
    if (!partes.isEmpty() && partes.first().isEmpty())
        partes.removeFirst();
    if (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    return partes;
}

QString UneLista(const QStringList &entradas)
{
    return QStringLiteral("|") + entradas.join(QLatin1Char('|')) + QStringLiteral("|");
}

// What the line says of the article, its units and where it stands.
struct Linea {
    vb::MSFlexGrid &g;
    int fila;
    QString articulo, unidadArticulo, deposito, posicion;

    Linea(vb::MSFlexGrid &grilla, int f, const QString &depositoCabecera) : g(grilla), fila(f)
    {
        articulo = vb::Trim(C(LA::IdArticulo));
        unidadArticulo = Stock::ObtieneUnidadArticulo(articulo);
        deposito = vb::Trim(C(LA::IdDepositoArt));
        if (deposito.isEmpty())
            deposito = vb::Trim(depositoCabecera);
        posicion = BriscaNet2::Funciones().QuitaCaracteres(vb::Trim(C(LA::Ancho)), QStringLiteral("'"));
    }
    QString C(int col) const { return g.TextMatrix(fila, col); }
    QString Unidad() const { return vb::Trim(C(LA::IdUnidad)); }
    double Coeficiente() const
    {
        return vb::Trim(C(LA::AuxCoeficiente)).isEmpty() ? 1 : stocktexto::CantidadOCero(C(LA::AuxCoeficiente));
    }
    // The line's own coefficient leads to the article's unit.
    bool PorCoeficiente() const
    {
        return !unidadArticulo.isEmpty() && vb::Igual(vb::Trim(C(LA::IdUnidadBase)), unidadArticulo) &&
               Coeficiente() != 0;
    }
    bool Divide() const { return vb::Trim(C(LA::AuxTipoCoeficiente)) == QLatin1String("/"); }

    // A quantity in the line's unit in the article's unit, and back.
    double AlArticulo(double q) const
    {
        const QString u = Unidad();
        if (u.isEmpty() || unidadArticulo.isEmpty() || vb::Igual(u, unidadArticulo))
            return q;
        if (PorCoeficiente())
            return Divide() ? q / Coeficiente() : q * Coeficiente();
        return Stock::ConvierteCantidadEquivalencia(articulo, unidadArticulo, q, u);
    }
    double DelArticulo(double q) const
    {
        const QString u = Unidad();
        if (u.isEmpty() || unidadArticulo.isEmpty() || vb::Igual(u, unidadArticulo))
            return q;
        if (PorCoeficiente())
            return Divide() ? q * Coeficiente() : q / Coeficiente();
        return Stock::ConvierteCantidadEquivalencia(articulo, u, q, unidadArticulo);
    }
    // A quantity in the article's unit in another unit of it (blank: the
    // line's own).
    double En(const QString &unidad, double q) const
    {
        if (unidad.isEmpty())
            return DelArticulo(q);
        if (unidadArticulo.isEmpty() || vb::Igual(unidad, unidadArticulo))
            return q;
        if (vb::Igual(unidad, Unidad()))
            return DelArticulo(q);
        return Stock::ConvierteCantidadEquivalencia(articulo, unidad, q, unidadArticulo);
    }

    // A counted figure in the line's unit in the article's unit: in bundles
    // it names pieces only to its four decimals, so one that writes whole
    // pieces counts those pieces (0,1429 of a bundle of 7 counts 1, not
    // 1,0003).
    double PiezasOAlArticulo(double q) const
    {
        return stockcifras::PiezasQueNombra(q, AlArticulo(1)).value_or(AlArticulo(q));
    }

    // The line's counted quantity in the article's unit: column 76 where it
    // holds it and agrees with the line's own to four decimals (a count
    // called up, whose boxes need not be whole) and the line names no whole
    // pieces or is as it was called up (what an earlier save counted stays
    // so), else the line's by its unit.
    double ContadoEnArticulo(double contadoLinea) const
    {
        const QString base = vb::Trim(C(LA::IdUnidadBase)), celda = vb::Trim(C(LA::CantidadUD));
        if (!PorCoeficiente() || celda.isEmpty() || !stocktexto::EsCantidad(celda) || !vb::Igual(base, unidadArticulo))
            return PiezasOAlArticulo(contadoLinea);
        const double enBase = stocktexto::LeeCantidad(celda);
        if (!Stock::ConcuerdaConUnidadBase(contadoLinea, enBase, AlArticulo(1)))
            return PiezasOAlArticulo(contadoLinea);
        if (comoseguardo::Vigente(g, fila))
            return enBase;
        return stockcifras::PiezasQueNombra(contadoLinea, AlArticulo(1)).value_or(enBase);
    }

    // The count confirmed in the article's unit (under confirmed
    // equivalents) is what was counted there: 0,1905 of a bundle of 21
    // confirmed as 4 counts 4, not 4,0005, and a figure confirmed again on
    // a called-up count is what it counts, though it disagree with the
    // bundle figure at the line's factor (the bundle size changed since):
    // the difference follows it, and so the line's figures. The window's
    // own restatement of a bundle figure typed (1,9999 for 0,2857 of 7) is
    // no figure of its own: it counts the pieces that bundle figure names,
    // but on a line as it was called up, which keeps what it counted.
    std::optional<double> Confirmado(double contadoLinea) const
    {
        const QString unidad = vb::Trim(C(LA::IdUnidadEquiv)), celda = vb::Trim(C(LA::CantidadEquiv));
        if (unidad.isEmpty() || celda.isEmpty() || unidadArticulo.isEmpty() || !vb::Igual(unidad, unidadArticulo) ||
            !stocktexto::EsCantidad(celda))
            return std::nullopt;
        const double q = stocktexto::LeeCantidad(celda), factor = AlArticulo(1);
        if (Redondea(contadoLinea * factor) == Redondea(q) && !comoseguardo::Vigente(g, fila))
            if (const std::optional<double> piezas = stockcifras::PiezasQueNombra(contadoLinea, factor))
                return piezas;
        return q;
    }

    // Several lots of its own, each with its counted quantity.
    bool PorLote() const
    {
        return !ModGlobal::TextoABooleano(vb::Trim(C(LA::AuxPideSerie)), false) &&
               ClsCmnCptes::VariosLotesConCantidad(C(LA::AuxNroLote), C(LA::AuxNroSerie));
    }

    // Several lots counted together, none with its own quantity: which lot
    // holds how much of the count is not known, and posting it all on one
    // of them would leave every lot wrong. (A serial line counts each
    // serial number; a size line carries each size's quantity.)
    bool LotesSinSuCantidad() const
    {
        if (ModGlobal::TextoABooleano(vb::Trim(C(LA::PideTalle)), false) || PorLote())
            return false;
        const QStringList lotes = Lista(C(LA::AuxNroLote)), series = Lista(C(LA::AuxNroSerie));
        if (ModGlobal::TextoABooleano(vb::Trim(C(LA::AuxPideSerie)), false)) {
            for (const QString &serie : series)
                if (!vb::Trim(serie).isEmpty())
                    return false;
            for (const QString &lote : lotes)
                if (lote.contains(Chr255) && !vb::Trim(lote.mid(lote.indexOf(Chr255) + 1)).isEmpty())
                    return false;
        }
        QSet<QString> distintos;
        for (const QString &entrada : lotes) {
            const QString lote = vb::Trim(entrada.left(entrada.indexOf(Chr255))).toUpper();
            if (!lote.isEmpty())
                distintos.insert(lote);
        }
        return distintos.size() > 1;
    }

    // The entries the line counts: each serial number of a serial line on
    // its own (one piece each), each lot of a line that gives several with
    // their quantities, otherwise the line whole, under its first lot.
    struct Entrada {
        Saldo saldo;
        double contado = 0;  // article's unit
        int indice = 0;      // place in the lists
    };
    std::vector<Entrada> Entradas(double contadoLinea) const
    {
        const QStringList lotes = Lista(C(LA::AuxNroLote)), series = Lista(C(LA::AuxNroSerie));
        const int n = int(std::max(lotes.size(), series.size()));
        const auto entrada = [&](int k) {
            Entrada e;
            e.indice = k;
            e.saldo.articulo = articulo;
            e.saldo.deposito = deposito;
            e.saldo.posicion = posicion;
            // One lot for the line is the lot of every serial number.
            QString lote = k >= 0 && k < lotes.size() ? lotes[k] : lotes.size() == 1 ? lotes[0] : QString();
            QString serie = k >= 0 && k < series.size() ? series[k] : QString();
            const int p = lote.indexOf(Chr255);
            if (p >= 0) {
                if (vb::Trim(serie).isEmpty())
                    serie = lote.mid(p + 1);
                lote = lote.left(p);
            }
            e.saldo.lote = vb::Trim(lote);
            e.saldo.serie = vb::Trim(serie);
            return e;
        };
        std::vector<Entrada> r;
        const bool porSerie = n > 1 && ModGlobal::TextoABooleano(vb::Trim(C(LA::AuxPideSerie)), false);
        if (porSerie) {
            for (int k = 0; k < n; ++k) {
                Entrada e = entrada(k);
                if (e.saldo.serie.isEmpty())
                    continue;
                e.contado = AlArticulo(1);
                r.push_back(e);
            }
            if (!r.empty())
                return r;
        }
        if (PorLote()) {
            for (int k = 0; k < lotes.size(); ++k) {
                Entrada e = entrada(k);
                e.saldo.serie.clear();
                e.contado = PiezasOAlArticulo(stocktexto::CantidadOCero(series[k]));
                r.push_back(e);
            }
            return r;
        }
        Entrada e = n > 0 ? entrada(0) : entrada(-1);
        e.indice = 0;
        e.contado = ContadoEnArticulo(contadoLinea);
        r.push_back(e);
        return r;
    }

    // Columns 76 and 11 and the package, weight and volume counts for a
    // line whose quantity in the line's unit became `q` (in the article's
    // unit `qArticulo`), the references scaled from `antes`.
    void PonCantidades(double q, double qArticulo, double antes, bool confirmaEquivalencia)
    {
        g.SetTextMatrix(fila, LA::Cantidad, vb::CStr(Redondea(q)));
        const QString base = vb::Trim(C(LA::IdUnidadBase));
        g.SetTextMatrix(fila, LA::CantidadUD, vb::CStr(Redondea(base.isEmpty() ? q : En(base, qArticulo))));
        if (confirmaEquivalencia && !vb::Trim(C(LA::IdUnidadEquiv)).isEmpty())
            g.SetTextMatrix(fila, LA::CantidadEquiv,
                            vb::CStr(Redondea(En(vb::Trim(C(LA::IdUnidadEquiv)), qArticulo))));
        for (int col : {int(LA::CantBL), int(LA::CantKG), int(LA::CantM3)}) {
            const QString celda = C(col);
            if (vb::Trim(celda).isEmpty())
                continue;
            const double v = stocktexto::CantidadOCero(celda);
            g.SetTextMatrix(fila, col, vb::CStr(antes == 0 ? 0.0 : Redondea(v * q / antes)));
        }
    }
};

QString Condicion(const char *columna, const QString &valor)
{
    return QStringLiteral(" AND ") + QString::fromLatin1(columna) + QStringLiteral(" = '") + valor +
           QStringLiteral("'");
}

QString Clave(const Saldo &s)
{
    return QStringList{s.articulo, s.deposito, s.lote, s.serie, s.posicion}.join(QChar(0x1F)).toUpper();
}

} // namespace

namespace {

// The article, warehouse, lot and serial of a balance (a blank lot or
// serial narrows nothing).
QString DelArticuloDelSaldo(const Saldo &saldo)
{
    auto &fn = BriscaNet2::Funciones();
    QString donde = QStringLiteral("IdArticulo = '") + fn.FormatoSQL(saldo.articulo, 25) +
                    QStringLiteral("' AND IdDeposito = '") + fn.FormatoSQL(saldo.deposito, 4) + QStringLiteral("'");
    if (!saldo.lote.isEmpty())
        donde += Condicion("NroLote", fn.FormatoSQL(saldo.lote, 25));
    if (!saldo.serie.isEmpty())
        donde += Condicion("NroSerie", fn.FormatoSQL(saldo.serie, 25));
    return donde;
}

// The movement rows of a balance by the key of the article, warehouse and
// position (one condition each way a position stands blank: null or
// blanks), so a read of them seeks its rows and never walks the history.
QStringList FilasDelSaldoPorClave(const Saldo &saldo)
{
    const QString donde = DelArticuloDelSaldo(saldo);
    if (!saldo.posicion.isEmpty())
        return {donde + Condicion("IdPosicion", dbtext::DoblaComillas(saldo.posicion))};
    return {donde + QStringLiteral(" AND IdPosicion IS NULL"), donde + QStringLiteral(" AND IdPosicion = ''")};
}

// The balance as the kept balances take it: its article, warehouse, lot
// and serial, and its position (blank: none).
QString DondeDelSaldo(const Saldo &saldo)
{
    return DelArticuloDelSaldo(saldo) + (saldo.posicion.isEmpty()
                                             ? QStringLiteral(" AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = ''")
                                             : Condicion("IdPosicion", dbtext::DoblaComillas(saldo.posicion)));
}

// Whether a stored row stands in a balance, as DondeDelSaldo reads it: a
// blank lot or serial narrows nothing, a blank position is none.
bool EnElSaldo(const filasguardadas::Fila &f, const Saldo &s)
{
    return vb::IgualSinBlancos(f.articulo, s.articulo) && vb::IgualSinBlancos(f.deposito, s.deposito) &&
           (s.lote.isEmpty() || vb::IgualSinBlancos(f.lote, s.lote)) &&
           (s.serie.isEmpty() || vb::IgualSinBlancos(f.serie, s.serie)) && vb::IgualSinBlancos(f.posicion, s.posicion);
}

} // namespace

AntesDelConteo::AntesDelConteo(const QString &tc, const QString &idComprobante)
    : tc_(vb::Trim(tc)), idComprobante_(vb::Trim(idComprobante)),
      propias_(filasguardadas::DelComprobante(tc_, idComprobante_)),
      lugares_(gBaseDatos(), tc_, idComprobante_, propias_),
      guardaSaldos_(!propias_.empty() && gBaseDatos().ExisteTablaDB(QStringLiteral("STK_SALDO_CONTEO")))
{
    for (size_t k = 0; k < propias_.size(); ++k)
        porArticulo_[vb::Trim(propias_[k].articulo).toUpper()].push_back(k);
}

double AntesDelConteo::Lugar(const Saldo &saldo) const
{
    // The earliest place of the count's rows in the balance, looked for
    // among its article's rows only.
    double lugar = 0;
    for (const size_t k : porArticulo_.value(vb::Trim(saldo.articulo).toUpper())) {
        const filasguardadas::Fila &f = propias_[k];
        if (EnElSaldo(f, saldo) && (lugar == 0 || f.lugar < lugar))
            lugar = f.lugar;
    }
    return lugar;
}

namespace {

// What the kept balance holds where `donde` (a WHERE condition) says.
double SaldoDonde(const QString &donde)
{
    auto &fn = BriscaNet2::Funciones();
    double stock = 0;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT SUM(CANTIDAD) AS Cantidad FROM STK_SERIES_Y_LOTES with(nolock) WHERE ") +
                                    donde,
                                rs);
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        stock = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad"))));
    gBaseDatos().CierraRecordset(rs);
    return stock;
}

} // namespace

double AntesDelConteo::De(const Saldo &saldo) const
{
    return De(saldo, Lugar(saldo));
}

double AntesDelConteo::De(const Saldo &saldo, double lugar) const
{
    // What the balance held at the line's place, the count's own rows
    // aside, by each of its keys, read from the rows before that place or
    // as the kept balance less the count's own rows and those after it.
    // Now, it is the kept balance less the count's own rows, which the save
    // writes again.
    if (lugar == 0) {
        double propias = 0;
        for (const size_t k : porArticulo_.value(vb::Trim(saldo.articulo).toUpper()))
            if (EnElSaldo(propias_[k], saldo))
                propias += propias_[k].enArticulo;
        return Redondea(SaldoDonde(DondeDelSaldo(saldo)) - propias);
    }
    if (const std::optional<double> guardado = Guardado(saldo, lugar))
        return Redondea(*guardado);
    const QStringList claves = FilasDelSaldoPorClave(saldo);
    double antes = 0, despues = 0;
    QStringList porSaldo;
    for (const QString &clave : claves) {
        const filasguardadas::Lugares::Lectura l = lugares_.LeeLado(clave, saldo.articulo, lugar);
        if (l.antes) {
            antes += l.cifra;
        } else {
            despues += l.cifra;
            porSaldo << clave;
        }
    }
    // The balance read once when every key takes it.
    if (porSaldo.size() == claves.size())
        antes += SaldoDonde(DondeDelSaldo(saldo));
    else
        for (const QString &clave : porSaldo)
            antes += SaldoDonde(clave);
    return Redondea(antes - despues);
}

std::optional<double> AntesDelConteo::Guardado(const Saldo &saldo, double lugar) const
{
    if (!guardaSaldos_ || lugar <= 0)
        return std::nullopt;
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT Cantidad FROM STK_SALDO_CONTEO with(nolock) WHERE IdArticulo = '") +
            fn.FormatoSQL(saldo.articulo, 25) + QStringLiteral("' AND IdDeposito = '") + fn.FormatoSQL(saldo.deposito, 4) +
            QStringLiteral("' AND Lugar = ") + QString::number(lugar, 'g', 17) + QStringLiteral(" AND NroLote = '") +
            dbtext::DoblaComillas(saldo.lote) + QStringLiteral("' AND NroSerie = '") + dbtext::DoblaComillas(saldo.serie) +
            QStringLiteral("' AND IdPosicion = '") + dbtext::DoblaComillas(saldo.posicion) + QStringLiteral("'"),
        rs);
    std::optional<double> guardado;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        guardado = vb::CDbl(rs.Value(QStringLiteral("Cantidad")));
    gBaseDatos().CierraRecordset(rs);
    if (!guardado)
        return std::nullopt;
    // The figure holds every row placed before the place, the count's own
    // among them.
    for (const size_t k : porArticulo_.value(vb::Trim(saldo.articulo).toUpper()))
        if (propias_[k].lugar < lugar && EnElSaldo(propias_[k], saldo))
            *guardado -= propias_[k].enArticulo;
    return guardado;
}

double AntesDelConteo::ConsumoAntes(const Saldo &saldo, double lugar, int fila,
                                    const std::vector<consumoconteo::Fila> &consumo,
                                    const consumoconteo::Momento &momento) const
{
    const auto enElSaldo = [&](const consumoconteo::Fila &c) {
        return vb::IgualSinBlancos(c.articulo, saldo.articulo) && vb::IgualSinBlancos(c.deposito, saldo.deposito) &&
               (saldo.lote.isEmpty() || vb::IgualSinBlancos(c.lote, saldo.lote)) &&
               (saldo.serie.isEmpty() || vb::IgualSinBlancos(c.serie, saldo.serie)) &&
               vb::IgualSinBlancos(c.posicion, saldo.posicion);
    };
    double q = 0;
    for (const consumoconteo::Fila &c : consumo) {
        // A kit called up stands at its place; one typed in the save's
        // moment, after every stored row, before the moment's other lines.
        const bool antes =
            lugar > 0 ? c.lugar && *c.lugar < lugar : c.lugar || momento.Turno(c.linea) < momento.Turno(fila);
        if (antes && enElSaldo(c))
            q += c.cantidad;
    }
    if (idComprobante_.isEmpty())
        return Redondea(q);
    if (!consumoGuardado_) {
        consumoGuardado_.emplace();
        for (filasguardadas::Fila &f : filasguardadas::Lee(gBaseDatos(),
                                                           QStringLiteral("IdComprobante_Origen = '") +
                                                               dbtext::DoblaComillas(idComprobante_) +
                                                               QStringLiteral("' AND Tc_Origen = '") +
                                                               dbtext::DoblaComillas(tc_) +
                                                               QStringLiteral("' AND TC = 'PE'"),
                                                           true))
            (*consumoGuardado_)[vb::Trim(f.articulo).toUpper()].push_back(std::move(f));
    }
    for (const filasguardadas::Fila &f : consumoGuardado_->value(vb::Trim(saldo.articulo).toUpper()))
        if ((lugar == 0 || f.lugar < lugar) && EnElSaldo(f, saldo))
            q -= f.enArticulo;
    return Redondea(q);
}

AntesDelConteo::Referencias AntesDelConteo::ReferenciasDe(const Saldo &saldo, double lugar) const
{
    auto &fn = BriscaNet2::Funciones();
    // What the balance's live rows placed before the line hold, summed by
    // the engine by key from the rows that hold any (the schema's index of
    // them names this very condition); now, every live row but the count's
    // own.
    QString propias = lugar == 0 && !idComprobante_.isEmpty()
                          ? QStringLiteral(" AND NOT (") + filasguardadas::Condicion(tc_, idComprobante_) +
                                QStringLiteral(")")
                          : QString();
    propias += QStringLiteral(" AND (m.CANT_BL <> 0 OR m.CANT_KG <> 0 OR m.CANT_M3 <> 0)");
    Referencias r;
    for (const QString &clave : FilasDelSaldoPorClave(saldo)) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT SUM(m.CANT_BL) AS B, SUM(m.CANT_KG) AS K, SUM(m.CANT_M3) AS M ") +
                                        lugares_.Filas(clave, true, lugar) + propias,
                                    rs);
        if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
            r.bultos += fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("B"))));
            r.kilos += fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("K"))));
            r.metros += fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("M"))));
        }
        gBaseDatos().CierraRecordset(rs);
    }
    return r;
}

namespace {

// The serial numbers a balance holds, the voucher `tc` / `idComprobante`'s
// own rows aside, in order.
QStringList SeriesDelSaldo(const Saldo &saldo, const QString &tc, const QString &idComprobante)
{
    auto &fn = BriscaNet2::Funciones();
    QString donde = QStringLiteral(" WHERE IdArticulo = '") + fn.FormatoSQL(saldo.articulo, 25) +
                    QStringLiteral("' AND IdDeposito = '") + fn.FormatoSQL(saldo.deposito, 4) +
                    QStringLiteral("' AND ISNULL(Anulado, 0) = 0 AND ISNULL(LTRIM(RTRIM(NroSerie)), '') <> ''");
    if (!saldo.lote.isEmpty())
        donde += Condicion("NroLote", fn.FormatoSQL(saldo.lote, 25));
    donde += saldo.posicion.isEmpty() ? QStringLiteral(" AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = ''")
                                      : Condicion("IdPosicion", dbtext::DoblaComillas(saldo.posicion));
    if (!vb::Trim(idComprobante).isEmpty())
        donde += QStringLiteral(" AND NOT (TC = '") + fn.FormatoSQL(vb::Trim(tc), 4) +
                 QStringLiteral("' AND IdComprobante = '") + dbtext::DoblaComillas(vb::Trim(idComprobante)) +
                 QStringLiteral("')");
    QStringList series;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT NroSerie FROM V_MV_STOCK with(nolock)") + donde +
                                    QStringLiteral(" GROUP BY NroSerie HAVING SUM(ISNULL(CantidadUD, Cantidad)) > 0 "
                                                   "ORDER BY NroSerie"),
                                rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        series << vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("NroSerie"))));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return series;
}

} // namespace

namespace {

// A line that posts again the difference its stored rows hold (`suyas`,
// each named by this line only) writes their packages, weight and volume
// as they were: the counted figure retyped after the bundle size changed
// would otherwise take them at today's size, and a save that changes
// nothing would change them.
bool MantieneReferencias(vb::MSFlexGrid &g, int fila, double dArticulo, const QSet<int> &suyas,
                         const QMap<int, int> &lineasDe, const std::vector<filasguardadas::Fila> &propias)
{
    if (suyas.isEmpty())
        return false;
    double guardada = 0, bultos = 0, kilos = 0, metros = 0;
    for (int k : suyas) {
        if (lineasDe.value(k) != 1)
            return false;
        const filasguardadas::Fila &f = propias[size_t(k)];
        guardada += f.enArticulo;
        bultos += f.bultos;
        kilos += f.kilos;
        metros += f.metros;
    }
    if (Redondea(guardada) != Redondea(dArticulo))
        return false;
    // No packages is an empty cell, as a called-up row shows it.
    g.SetTextMatrix(fila, LA::CantBL, bultos == 0 ? QString() : vb::CStr(bultos));
    g.SetTextMatrix(fila, LA::CantKG, vb::CStr(kilos));
    g.SetTextMatrix(fila, LA::CantM3, vb::CStr(metros));
    return true;
}

} // namespace

namespace {

// Where line `fila` writes the row of `saldo`: at the place its call-up
// noted while the line is still that count's and names that balance, as
// the posting carries it (Posteo::LugarLlevado); now (0) for a line typed,
// deleted and typed again, or moved to another balance.
double LugarDeLaLinea(const vb::MSFlexGrid &g, int fila, const Saldo &saldo, const QString &tc,
                      const QString &idComprobante)
{
    if (vb::Trim(idComprobante).isEmpty())
        return 0;
    const std::optional<comoseguardo::Guardado> guardado = comoseguardo::Anotado(g, fila);
    if (!guardado || guardado->lugar <= 0 || guardado->comprobante != comoseguardo::Comprobante(tc, idComprobante))
        return 0;
    return comoseguardo::Clave(saldo.articulo, saldo.deposito, saldo.posicion, saldo.lote, saldo.serie) == guardado->clave
               ? guardado->lugar
               : 0;
}

} // namespace

QHash<QString, QSet<QString>> SeriesListadas(vb::MSFlexGrid &g, const QString &depositoCabecera)
{
    QHash<QString, QSet<QString>> series;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (vb::Trim(g.TextMatrix(fila, LA::IdArticulo)).isEmpty())
            continue;
        const Linea l(g, fila, depositoCabecera);
        for (const Linea::Entrada &e : l.Entradas(stocktexto::LeeCantidad(g.TextMatrix(fila, LA::Cantidad))))
            if (!e.saldo.serie.isEmpty() && e.contado > 0)
                series[vb::Trim(e.saldo.articulo).toUpper()].insert(vb::Trim(e.saldo.serie).toUpper());
    }
    return series;
}

int LineaDeLotesSinSuCantidad(vb::MSFlexGrid &g, const QString &depositoCabecera)
{
    for (int fila = 1; fila < g.Rows(); ++fila)
        if (!vb::Trim(g.TextMatrix(fila, LA::IdArticulo)).isEmpty() && Linea(g, fila, depositoCabecera).LotesSinSuCantidad())
            return fila;
    return 0;
}

void PreparaDiferencias(vb::MSFlexGrid &g, const QString &depositoCabecera, const QString &tc,
                        const QString &idComprobante, bool confirmaEquivalencia,
                        const std::function<void(int)> &hecha, const std::vector<consumoconteo::Fila> &consumo)
{
    struct Pendiente {
        int fila;
        Linea::Entrada entrada;
    };
    std::vector<Pendiente> entradas;
    QMap<QString, double> contadoPorSaldo;
    QMap<QString, Saldo> saldos;
    QMap<int, double> contadoPorFila;
    QMap<int, bool> porSerie;  // a line counted serial by serial
    QMap<int, bool> porLote;   // a line counted lot by lot
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (vb::Trim(g.TextMatrix(fila, LA::IdArticulo)).isEmpty())
            continue;
        Linea l(g, fila, depositoCabecera);
        const double contado = stocktexto::LeeCantidad(g.TextMatrix(fila, LA::Cantidad));
        contadoPorFila.insert(fila, contado);
        std::vector<Linea::Entrada> suyas = l.Entradas(contado);
        if (confirmaEquivalencia && suyas.size() == 1 && !l.PorLote())
            if (const std::optional<double> confirmado = l.Confirmado(contado))
                suyas.front().contado = *confirmado;
        porLote.insert(fila, l.PorLote());
        porSerie.insert(fila, suyas.size() > 1 && !porLote.value(fila));
        for (const Linea::Entrada &e : suyas) {
            const QString clave = Clave(e.saldo);
            contadoPorSaldo[clave] += e.contado;
            saldos.insert(clave, e.saldo);
            entradas.push_back({fila, e});
        }
    }
    // Each balance's difference, taken once, by the first entry naming it,
    // at the place its row is written there.
    const AntesDelConteo antes(tc, idComprobante);
    QMap<QString, double> lugarDe;
    QMap<QString, int> filaDe;
    for (const Pendiente &p : entradas)
        if (const QString clave = Clave(p.entrada.saldo); !lugarDe.contains(clave)) {
            lugarDe.insert(clave, LugarDeLaLinea(g, p.fila, p.entrada.saldo, tc, idComprobante));
            filaDe.insert(clave, p.fila);
        }
    // What stands there once every row the save places before the line is
    // in: the kits' consumption included, looked for among its article's.
    QHash<QString, std::vector<consumoconteo::Fila>> consumoDe;
    for (const consumoconteo::Fila &c : consumo)
        consumoDe[vb::Trim(c.articulo).toUpper()].push_back(c);
    const std::vector<consumoconteo::Fila> ninguno;
    const consumoconteo::Momento momento(consumo, [&](int fila) {
        const Linea l(g, fila, depositoCabecera);
        return consumoconteo::SaldoDelKit{l.articulo, l.deposito, l.posicion};
    });
    QMap<QString, double> diferencia;
    for (auto it = saldos.cbegin(); it != saldos.cend(); ++it) {
        const double lugar = lugarDe.value(it.key());
        const auto suyo = consumoDe.constFind(vb::Trim(it.value().articulo).toUpper());
        diferencia.insert(it.key(),
                          Redondea(contadoPorSaldo.value(it.key()) - antes.De(it.value(), lugar) -
                                   antes.ConsumoAntes(it.value(), lugar, filaDe.value(it.key()),
                                                      suyo == consumoDe.cend() ? ninguno : *suyo, momento)));
    }

    // The count's stored rows each line names, looked for among the rows of
    // its article only; a row named by two lines belongs to neither.
    QHash<QString, QList<int>> propiasDe;
    for (int k = 0; k < int(antes.Propias().size()); ++k)
        propiasDe[vb::Trim(antes.Propias()[size_t(k)].articulo).toUpper()].append(k);
    QMap<int, QSet<int>> guardadasDe;
    QMap<int, int> lineasDe;
    for (const Pendiente &p : entradas)
        for (int k : propiasDe.value(vb::Trim(p.entrada.saldo.articulo).toUpper()))
            if (EnElSaldo(antes.Propias()[size_t(k)], p.entrada.saldo) && !guardadasDe[p.fila].contains(k)) {
                guardadasDe[p.fila].insert(k);
                ++lineasDe[k];
            }

    // The lines that count every balance they change to nothing.
    QMap<int, bool> aNada;
    QMap<int, AntesDelConteo::Referencias> previas;
    QSet<QString> tomados;  // a balance goes with the first entry naming it, as its difference
    for (const Pendiente &p : entradas) {
        const QString clave = Clave(p.entrada.saldo);
        if (diferencia.value(clave) == 0 || tomados.contains(clave))
            continue;
        tomados.insert(clave);
        const bool nada = contadoPorSaldo.value(clave) == 0;
        aNada[p.fila] = aNada.value(p.fila, true) && nada;
        if (nada) {
            const AntesDelConteo::Referencias r = antes.ReferenciasDe(p.entrada.saldo, lugarDe.value(clave));
            previas[p.fila].bultos += r.bultos;
            previas[p.fila].kilos += r.kilos;
            previas[p.fila].metros += r.metros;
        }
    }

    QMap<int, double> porFila;                // difference of the line, article's unit
    QMap<int, QList<int>> quedan;             // serial entries that still post
    QMap<int, QMap<int, double>> porEntrada;  // each entry's difference, article's unit
    for (const Pendiente &p : entradas) {
        const QString clave = Clave(p.entrada.saldo);
        const double d = diferencia.value(clave);
        diferencia[clave] = 0;
        porFila[p.fila] += d;
        porEntrada[p.fila][p.entrada.indice] += d;
        if (d != 0)
            quedan[p.fila].append(p.entrada.indice);
    }
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (!contadoPorFila.contains(fila))
            continue;
        Linea l(g, fila, depositoCabecera);
        if (porSerie.value(fila)) {
            // Only the serial numbers whose balance changes are posted.
            const QStringList lotes = Lista(g.TextMatrix(fila, LA::AuxNroLote)),
                              series = Lista(g.TextMatrix(fila, LA::AuxNroSerie));
            QStringList nuevosLotes, nuevasSeries;
            for (int k : quedan.value(fila)) {
                if (lotes.size() == 1)
                    nuevosLotes = lotes;
                else if (k < lotes.size())
                    nuevosLotes << lotes[k];
                if (k < series.size())
                    nuevasSeries << series[k];
            }
            if (!lotes.isEmpty())
                g.SetTextMatrix(fila, LA::AuxNroLote, UneLista(nuevosLotes.isEmpty() ? QStringList{QString()} : nuevosLotes));
            if (!series.isEmpty())
                g.SetTextMatrix(fila, LA::AuxNroSerie, UneLista(nuevasSeries.isEmpty() ? QStringList{QString()} : nuevasSeries));
        }
        if (porLote.value(fila)) {
            // Each lot posts its own difference, in the line's unit and, as
            // the figure that holds, in its base unit.
            QStringList cantidades, enBase;
            const QString base = vb::Trim(g.TextMatrix(fila, LA::IdUnidadBase));
            const QMap<int, double> suyas = porEntrada.value(fila);
            for (auto it = suyas.cbegin(); it != suyas.cend(); ++it) {
                cantidades << vb::CStr(Redondea(l.DelArticulo(it.value())));
                enBase << vb::CStr(Redondea(l.En(base, it.value())));
            }
            g.SetTextMatrix(fila, LA::AuxNroSerie, UneLista(cantidades));
            g.SetTextMatrix(fila, LA::AuxCantidadesUD, base.isEmpty() ? QString() : UneLista(enBase));
        }
        const double dArticulo = porFila.value(fila);
        // A serial line that counted fewer pieces at its place and named no
        // serial: the serials held there leave, each by its number.
        if (dArticulo < 0 && ModGlobal::TextoABooleano(vb::Trim(g.TextMatrix(fila, LA::AuxPideSerie)), false) &&
            vb::Trim(g.TextMatrix(fila, LA::AuxNroSerie).remove(QLatin1Char('|'))).isEmpty()) {
            const std::vector<Linea::Entrada> suyas = l.Entradas(0);
            const QStringList tenidas = suyas.empty() ? QStringList()
                                                      : SeriesDelSaldo(suyas.front().saldo, tc, idComprobante);
            if (!tenidas.isEmpty() && std::abs(-dArticulo - double(tenidas.size())) < 1e-9)
                g.SetTextMatrix(fila, LA::AuxNroSerie, UneLista(tenidas));
        }
        // A difference below the line's unit's last decimal (a lot holding a
        // part of a piece counted in bundles) is 0 there and its figure in
        // the article's unit: the line stays in the unit it was counted in,
        // so its call-up shows what was typed.
        l.PonCantidades(l.DelArticulo(dArticulo), dArticulo, contadoPorFila.value(fila), confirmaEquivalencia);
        // Counted to nothing, its balances hold no packages, weight or
        // volume either: the line takes out what their rows held (the
        // counted figure makes none).
        if (aNada.value(fila, false)) {
            const AntesDelConteo::Referencias &r = previas[fila];
            g.SetTextMatrix(fila, LA::CantBL, r.bultos == 0 ? QString() : vb::CStr(-r.bultos));
            g.SetTextMatrix(fila, LA::CantKG, vb::CStr(r.kilos == 0 ? 0.0 : -r.kilos));
            g.SetTextMatrix(fila, LA::CantM3, vb::CStr(r.metros == 0 ? 0.0 : -r.metros));
        }
        // Saved as it was, the line's row also keeps the factor it stored
        // (see Stock_ComoSeGuardo.h): the call-up's note goes with the
        // difference the line now posts.
        if (MantieneReferencias(g, fila, dArticulo, guardadasDe.value(fila), lineasDe, antes.Propias()))
            if (const std::optional<comoseguardo::Guardado> guardado = comoseguardo::Anotado(g, fila))
                comoseguardo::Anota(g, fila, *guardado);
        if (hecha)
            hecha(fila);
    }
}

void RecuperaContado(vb::MSFlexGrid &g, int fila, const QString &depositoCabecera, const AntesDelConteo &antes,
                     double diferencia, bool confirmaEquivalencia,
                     std::optional<double> diferenciaBase, const QString &unidadBase)
{
    Linea l(g, fila, depositoCabecera);
    // The stored base quantity is the difference that was posted; the
    // line's own is only its four-decimal form.
    const double dArticulo = diferenciaBase && !l.unidadArticulo.isEmpty() && vb::Igual(unidadBase, l.unidadArticulo)
                                 ? *diferenciaBase
                                 : l.AlArticulo(diferencia);
    double stock = 0;
    for (const Linea::Entrada &e : l.Entradas(0))
        stock += antes.De(e.saldo);
    const double contadoArticulo = Redondea(stock + dArticulo);
    // The call-up loads packages, weight and volume as positive counts.
    l.PonCantidades(Redondea(l.DelArticulo(contadoArticulo)), contadoArticulo, std::abs(diferencia),
                    confirmaEquivalencia);
}

} // namespace conteo
