// The position rule of an exit, asked by the window's check and by the
// posting's guard alike.
#include "stock/Stock_Posiciones.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vouchers/LineasCpte.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace stockposiciones {

namespace LA = LineaArticulo;
using stocktexto::Igual;

namespace {

// A place as the voucher's rows and the grid's lines are compared: trimmed,
// without regard to case.
QString ClaveDeLugar(const QString &articulo, const QString &deposito, const QString &posicion)
{
    return (vb::Trim(articulo) + QChar(0x1F) + vb::Trim(posicion) + QChar(0x1F) + vb::Trim(deposito)).toCaseFolded();
}

} // namespace

QStringList LecturasDeSaldo(const QString &articulo, const QString &deposito, const QString &posicion)
{
    auto &fn = BriscaNet2::Funciones();
    const QString lugar = vb::Trim(posicion);
    // The trimmed test alone would read every place the article is kept at
    // in the warehouse. Stored positions compare without trailing blanks and
    // case, so the key names each way the position can stand with blanks
    // before it (as wide as the column); none is a blank or a null.
    const QString donde = QStringLiteral("SELECT SUM(CANTIDAD) AS Saldo FROM STK_SERIES_Y_LOTES with(nolock) WHERE "
                                         "IdArticulo = '") +
                          fn.FormatoSQL(vb::Trim(articulo), 25) + QStringLiteral("' AND IdDeposito = '") +
                          fn.FormatoSQL(vb::Trim(deposito), 4) +
                          QStringLiteral("' AND ISNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                          dbtext::DoblaComillas(lugar) + QStringLiteral("' AND ");
    if (lugar.isEmpty())
        return {donde + QStringLiteral("IdPosicion IS NULL"), donde + QStringLiteral("IdPosicion = ''")};
    constexpr int kAnchoPosicion = 15;
    QStringList formas;
    for (QString forma = lugar; formas.isEmpty() || forma.size() <= kAnchoPosicion; forma.prepend(QLatin1Char(' ')))
        formas << QStringLiteral("'") + dbtext::DoblaComillas(forma) + QStringLiteral("'");
    return {donde + QStringLiteral("IdPosicion IN (") + formas.join(QStringLiteral(", ")) + QStringLiteral(")")};
}

double SaldoGuardado(DB_Dll &db, const QString &articulo, const QString &deposito, const QString &lugar)
{
    // A row per lot and serial there (none included), already in the
    // article's unit, whatever unit each movement was in.
    auto &fn = BriscaNet2::Funciones();
    double saldo = 0;
    for (const QString &lectura : LecturasDeSaldo(articulo, deposito, vb::Trim(lugar))) {
        ado::Recordset rs;
        db.AbrirRecordset(lectura, rs, &db.gCnn());
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            saldo += fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Saldo"))));
        db.CierraRecordset(rs);
    }
    return saldo;
}

bool GuardadoEnPosiciones(DB_Dll &db, const QString &articulo, const QString &deposito)
{
    if (&db == &gBaseDatos())
        return Stock::GuardadoEnPosiciones(articulo, deposito);
    return Stock::GuardadoEnPosiciones(db, articulo, deposito);
}

namespace {

double SaldoGuardado(const QString &articulo, const QString &deposito, const QString &lugar)
{
    return stockposiciones::SaldoGuardado(gBaseDatos(), articulo, deposito, lugar);
}

} // namespace

PropiasDelComprobante::PropiasDelComprobante(const QString &tc, const QString &idComprobante)
    : tc_(vb::Trim(tc)), idComprobante_(vb::Trim(idComprobante))
{
    for (const filasguardadas::Fila &fila : filasguardadas::DelComprobante(tc_, idComprobante_))
        porLugar_[ClaveDeLugar(fila.articulo, fila.deposito, fila.posicion)] += fila.enArticulo;
}

double PropiasDelComprobante::Quita(double saldo, const QString &articulo, const QString &deposito,
                                    const QString &posicion) const
{
    return saldo - porLugar_.value(ClaveDeLugar(articulo, deposito, posicion));
}

bool PropiasDelComprobante::EsDe(const QString &tc, const QString &idComprobante) const
{
    return vb::Trim(tc) == tc_ && vb::Trim(idComprobante) == idComprobante_;
}

double SaldoEnPosicion(const QString &articulo, const QString &deposito, const QString &posicion,
                       const QString &tc, const QString &idComprobante)
{
    const double saldo = SaldoGuardado(articulo, deposito, vb::Trim(posicion));
    if (vb::Trim(idComprobante).isEmpty())
        return saldo;
    return PropiasDelComprobante(tc, idComprobante).Quita(saldo, articulo, deposito, posicion);
}

namespace {

QString DepositoDe(const vb::MSFlexGrid &g, int f, const QString &depositoCabecera)
{
    const QString propio = vb::Trim(g.TextMatrix(f, LA::IdDepositoArt));
    return propio.isEmpty() ? vb::Trim(depositoCabecera) : propio;
}

} // namespace

QString LugarDeLinea(const vb::MSFlexGrid &g, int fila, const QString &deposito)
{
    return ClaveDeLugar(g.TextMatrix(fila, LA::IdArticulo), DepositoDe(g, fila, deposito), g.TextMatrix(fila, LA::Ancho));
}

LineasPorPosicion::LineasPorPosicion(const vb::MSFlexGrid &g, const QString &deposito)
    : grupoDe_(size_t(std::max(g.Rows(), 0)), -1)
{
    // Compared as the lines' cells are compared elsewhere: trimmed, without
    // regard to case.
    QHash<QString, int> grupos;
    for (int f = 1; f < g.Rows(); ++f) {
        const QString articulo = vb::Trim(g.TextMatrix(f, LA::IdArticulo));
        if (articulo.isEmpty())
            continue;
        const QString clave = LugarDeLinea(g, f, deposito);
        const auto it = grupos.constFind(clave);
        const int grupo = it != grupos.constEnd() ? *it : int(grupos_.size());
        if (it == grupos.constEnd()) {
            grupos.insert(clave, grupo);
            grupos_.emplace_back();
        }
        grupos_[size_t(grupo)].push_back(f);
        grupoDe_[size_t(f)] = grupo;
    }
}

const PropiasDelComprobante &LineasPorPosicion::Propias(const QString &tc, const QString &idComprobante) const
{
    if (!propias_ || !propias_->EsDe(tc, idComprobante))
        propias_.emplace(tc, idComprobante);
    return *propias_;
}

const std::vector<int> &LineasPorPosicion::De(int fila) const
{
    static const std::vector<int> ninguna;
    if (fila < 0 || size_t(fila) >= grupoDe_.size() || grupoDe_[size_t(fila)] < 0)
        return ninguna;
    return grupos_[size_t(grupoDe_[size_t(fila)])];
}

std::optional<Falta> PosicionSinStock(const vb::MSFlexGrid &g, int fila, const QString &depositoCabecera,
                                      const QString &tc, const QString &idComprobante, const LineasPorPosicion &lineas)
{
    const auto celda = [&](int f, int columna) { return vb::Trim(g.TextMatrix(f, columna)); };
    const QString posicion = celda(fila, LA::Ancho);
    const QString articulo = celda(fila, LA::IdArticulo);
    if (articulo.isEmpty())
        return std::nullopt;
    const QString deposito = DepositoDe(g, fila, depositoCabecera);
    // A line that names no position takes only what stands on none; where
    // the article is kept at positions it is held to that, so the stock on
    // none never goes below zero while the positions keep theirs.
    if (posicion.isEmpty() && !Stock::GuardadoEnPosiciones(articulo, deposito))
        return std::nullopt;
    const QString unidadArticulo = vb::Trim(Stock::ObtieneUnidadArticulo(articulo));
    // Every line of the voucher that takes the article from that position,
    // in the article's unit, as the posting writes its row: the base cell
    // where the line has a base unit of its own (a blank cell by the
    // line's coefficient), else the quantity by the article's equivalence
    // (a called-up line kept in its own unit whose unit was typed over
    // keeps the base cell of its old unit).
    const auto cantidadBase = [&](int f) {
        const double cantidad = stocktexto::LeeCantidad(celda(f, LA::Cantidad));
        const QString unidad = celda(f, LA::IdUnidad), unidadBase = celda(f, LA::IdUnidadBase);
        if (!unidadBase.isEmpty()) {
            const double base = stocktexto::LeeCantidad(celda(f, LA::CantidadUD));
            return base != 0 ? base : cantidad * Stock::FactorDeLinea(g, f);
        }
        if (unidadArticulo.isEmpty() || unidad.isEmpty() || Igual(unidad, unidadArticulo))
            return cantidad;
        return Stock::ConvierteCantidadEquivalencia(articulo, unidadArticulo, cantidad, unidad);
    };
    // The lines of the same place, read once for the whole check (read
    // again here should the grid have gained the line since).
    std::optional<LineasPorPosicion> releidas;
    if (lineas.De(fila).empty())
        releidas.emplace(g, depositoCabecera);
    const std::vector<int> &mismaPosicion = (releidas ? *releidas : lineas).De(fila);
    if (mismaPosicion.empty() || mismaPosicion.front() != fila)
        return std::nullopt;
    double pedido = 0;
    for (const int r : mismaPosicion)
        pedido += cantidadBase(r);
    if (pedido <= 0)
        return std::nullopt;
    // The voucher's own stored rows come from the check's one read of them.
    const double guardado = SaldoGuardado(articulo, deposito, posicion);
    const bool modificado = !vb::Trim(idComprobante).isEmpty();
    const double saldo =
        modificado ? lineas.Propias(tc, idComprobante).Quita(guardado, articulo, deposito, posicion) : guardado;
    if (pedido <= saldo + stocktexto::kCero)
        return std::nullopt;
    // A place the save leaves no lower than it found it is never refused: a
    // stored voucher saved again unchanged (or taking less) where the stock
    // on none went below zero while no position held the article.
    if (modificado && saldo - pedido >= guardado - stocktexto::kCero)
        return std::nullopt;
    // The balances are kept in the article's unit.
    const QString unidad = !unidadArticulo.isEmpty()               ? unidadArticulo
                           : celda(fila, LA::IdUnidadBase).isEmpty() ? celda(fila, LA::IdUnidad)
                                                                     : celda(fila, LA::IdUnidadBase);
    return Falta{posicion, std::max(0.0, saldo), pedido, unidad};
}

} // namespace stockposiciones
