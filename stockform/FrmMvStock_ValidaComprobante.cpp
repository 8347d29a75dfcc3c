// The whole-voucher check before saving or annulling.
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/FrmMvStock_Memoria.h"

#include "ado/ReadScope.h"
#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QComboBox>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace mvstock;

namespace {

bool Iguales(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

bool FrmMvStock::LineaRechazada(int Fila, int Signo, QString &Mensaje)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const auto celda = [&](int columna) { return vb::Trim(g.TextMatrix(Fila, columna)); };
    const QString articulo = celda(col::Articulo);

    // A line refused when it was entered (unknown or suspended article, a
    // failed import row) must not reach the stock posting.
    if (!articulo.isEmpty()) {
        ado::Recordset rs;
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("IdArticulo"),
                                        &rs) ||
            Verdadero(rs.Value(QStringLiteral("suspendido")))) {
            Mensaje = QStringLiteral("El Artículo no existe o esta suspendido, Articulo:");
            return true;
        }
        ArticulosDelChequeo.Guarda(articulo, rs);
        const QString cantidad = CantidadRechazada(g, Fila, TipoElegido());
        if (!cantidad.isEmpty()) {
            Mensaje = cantidad + QStringLiteral(", Articulo:");
            return true;
        }
        if (Signo == -1) {
            std::optional<stockposiciones::LineasPorPosicion> lineas;
            if (!PosicionesDelChequeo)
                lineas.emplace(g, TextoCampo("IdDeposito"));
            Mensaje = mvstock::PosicionSinStock(
                g, Fila, TextoCampo("IdDeposito"), TipoSeleccionado(),
                lEsModificacion ? vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"))
                                : QString(),
                lineas ? *lineas : *PosicionesDelChequeo);
            if (!Mensaje.isEmpty())
                return true;
        }
    }

    if (EsSi(celda(col::PideSerie))) {
        // A count line that counts none at its place names no serial: the
        // serials held there leave by the count.
        const bool ningunoContado =
            vb::IgualSinBlancos(TipoSeleccionado(), "SI") && LeeCantidad(celda(col::Cantidad)) == 0;
        if (celda(col::Series).isEmpty() && !ningunoContado) {
            Mensaje = QStringLiteral("Falta Informar el Nº de Serie, Articulo:");
            return true;
        }
        return false;
    }
    if (EsSi(celda(col::PideLote))) {
        if (!celda(col::Lotes).isEmpty() || !DespachoGeneral.isEmpty())
            return false;
        const double cantidad = LeeCantidad(celda(col::Cantidad));
        if (cantidad <= 0)
            return false;
        const auto sinLote = [&] {
            return oCmnCptes->ObtieneStockLOTE(articulo, celda(col::Deposito), QString());
        };
        if (ModGlobal::gAsignaLoteIng) {
            const QString tipo = FNTC();
            if (oCmnCptes->ObtieneSignoComprobante(tipo, false) != -1 || cantidad <= sinLote())
                return false;
            const bool usaLote = Verdadero(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                                                   QStringLiteral("UsaLote"),
                                                                   QStringLiteral("IdArticulo"), 8, QString(), true,
                                                                   false));
            Mensaje = usaLote ? QStringLiteral("Falta Informar el Nº de Lote/Serie, Articulo:")
                              : QStringLiteral("No posee Stock suficiente del Articulo:");
            return true;
        }
        if (cantidad > sinLote()) {
            Mensaje = QStringLiteral("Falta Informar el Nº de Lote/Serie, Articulo:");
            return true;
        }
        return false;
    }
    if (EsSi(celda(col::Perecedero)) && Signo == 1) {
        if (celda(col::Lotes).isEmpty()) {
            Mensaje = QStringLiteral("Falta Informar el Nº de Lote, Articulo:");
            return true;
        }
        return false;
    }
    if (EsSi(celda(col::PideTalle)) && celda(col::Lotes).isEmpty()) {
        Mensaje = QStringLiteral("Falta Informar los Talles, Colores, Sexos, Articulo:");
        return true;
    }
    return false;
}

bool FrmMvStock::Datosvalidos()
{
    if (!oCmnCptes)
        oCmnCptes = std::make_unique<ClsCmnCptes>();
    // The check only reads: its reads see one view of the database, and a
    // text read again (the type's sign, the number book) is read once. A box
    // about a refused line opens after the scope ends.
    std::optional<ado::ReadScope> lecturas(std::in_place, gBaseDatos().gCnn(), true);
    const int signo = oCmnCptes->ObtieneSignoComprobante(F().FormatoSQL(TipoElegido(), 4), false);
    ArticulosDelChequeo.Limpia();
    const Stock::ArticulosLeidos::Anota anota(ArticulosDelChequeo);
    // Every header field's check asks for the type's sign: it is read once
    // per check (an import's own memory, when one runs, serves as it is).
    std::optional<MemoriaImportacion> memoria;
    if (!memoriaImportacion_) {
        memoria.emplace();
        memoriaImportacion_ = &*memoria;
    }
    const auto suelta = qScopeGuard([&] {
        if (memoria)
            memoriaImportacion_ = nullptr;
    });
    lHayError = false;
    for (QLineEdit *campo : txtFields) {
        CampoValida(campo);
        if (lHayError)
            break;
    }
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const stockposiciones::LineasPorPosicion posiciones(g, TextoCampo("IdDeposito"));
    PosicionesDelChequeo = &posiciones;
    const auto olvidaPosiciones = qScopeGuard([&] { PosicionesDelChequeo = nullptr; });
    for (int r = 1; r < g.Rows(); ++r) {
        QString mensaje;
        if (!LineaRechazada(r, signo, mensaje))
            continue;
        lHayError = true;
        lecturas.reset();
        ui::MsgBox(mensaje + vb::Trim(g.TextMatrix(r, col::Articulo)) + QStringLiteral(" ") +
                       vb::Trim(g.TextMatrix(r, col::Descripcion)),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        break;
    }
    // A request is confirmed by what leaves the storeroom: a voucher without
    // one line of a quantity other than 0 would close it with no stock rows.
    if (!lHayError && pNroSolicitud > 0 && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty()) {
        bool conCantidad = false;
        for (int r = 1; r < g.Rows() && !conCantidad; ++r)
            conCantidad = !vb::Trim(g.TextMatrix(r, col::Articulo)).isEmpty() &&
                          stocktexto::CantidadOCero(g.TextMatrix(r, col::Cantidad)) != 0;
        if (!conCantidad) {
            lHayError = true;
            lecturas.reset();
            ui::MsgBox(QStringLiteral("El comprobante no tiene artículos con cantidad: la Solicitud ") +
                           SolicitudEnConfirmacion + QStringLiteral(" no se confirma vacía."),
                       ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        }
    }
    if (lHayError)
        ArticulosDelChequeo.Limpia();
    return !lHayError;
}

namespace mvstock {

// Why the quantity of a line cannot be saved as it stands, or empty: the
// posting writes column 8 as the movement's quantity and moves the balances
// by column 76, the same quantity in the article's base unit, so both must
// be numbers of the same sign and size (column 76 may also be column 8
// converted by the unit's coefficient, to four decimals in either unit); and the quantity must pass the
// quantity field's own checks, which an imported line may have failed.
QString CantidadRechazada(const vb::MSFlexGrid &g, int fila, const QString &tipo)
{
    const auto celda = [&](int columna) { return vb::Trim(g.TextMatrix(fila, columna)); };
    double q = 0;
    try {
        q = LeeCantidad(celda(col::Cantidad));
    } catch (const vb::Error &) {
        return QStringLiteral("La cantidad no es un número");
    }
    if (q < 0 && !Igual(tipo, QStringLiteral("SI")) && !Igual(tipo, QStringLiteral("AJP")))
        return QStringLiteral("La cantidad debe ser mayor a cero");
    const QString fuera = CantidadFueraDeRango(q);
    if (!fuera.isEmpty())
        return fuera;
    // The reference quantities, converted from the quantity, are held to the
    // same limit: the posting could not write them either.
    const std::pair<int, const char *> referencias[] = {
        {col::CantBL, "La cantidad en bultos"}, {66, "La cantidad en kilos"}, {64, "La cantidad en metros cúbicos"}};
    for (const auto &[columna, que] : referencias) {
        try {
            const QString otra = CantidadFueraDeRango(LeeCantidad(celda(columna)), QString::fromUtf8(que));
            if (!otra.isEmpty())
                return otra;
        } catch (const vb::Error &) {
        }
    }
    // A unit with no equivalence to the article's own (its row removed
    // since the line was written) has no factor to store.
    if (Stock::SinFactorALaBase(g, fila))
        return QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base");
    if (celda(col::CantidadBase).isEmpty())
        return QString();
    double b = 0;
    try {
        b = LeeCantidad(celda(col::CantidadBase));
    } catch (const vb::Error &) {
        b = std::nan("");
    }
    const QString desacuerdo = QStringLiteral("La cantidad no coincide con la cantidad en la unidad base");
    if (std::isnan(b) || (q < 0) != (b < 0) || (q == 0) != (b == 0))
        return desacuerdo;
    if (Iguales(q, b))
        return QString();
    const QString base = celda(col::UnidadBase);
    double coeficiente = 0;
    try {
        coeficiente = LeeCantidad(celda(col::Coeficiente));
    } catch (const vb::Error &) {
    }
    // The base quantity holds and the line's is derived from it to four
    // decimals (497 units are 41.4167 boxes of 12), or the other way round.
    if (!base.isEmpty() && !Igual(base, celda(col::Unidad)) && coeficiente > 0 &&
        (Stock::ConcuerdaConUnidadBase(q, b, coeficiente) || Stock::ConcuerdaConUnidadBase(q, b, 1 / coeficiente)))
        return QString();
    return desacuerdo;
}

} // namespace mvstock
