// The whole-voucher check before saving or annulling.
#include "stockform/FrmMvStock_Valida.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QComboBox>

using namespace mvstock;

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
    }

    if (EsSi(celda(col::PideSerie))) {
        if (celda(col::Series).isEmpty()) {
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
    const int signo = oCmnCptes->ObtieneSignoComprobante(F().FormatoSQL(TipoElegido(), 4), false);
    lHayError = false;
    for (QLineEdit *campo : txtFields) {
        CampoValida(campo);
        if (lHayError)
            break;
    }
    vb::MSFlexGrid &g = *MSFlexGrid2;
    for (int r = 1; r < g.Rows(); ++r) {
        QString mensaje;
        if (!LineaRechazada(r, signo, mensaje))
            continue;
        lHayError = true;
        ui::MsgBox(mensaje + vb::Trim(g.TextMatrix(r, col::Articulo)) + QStringLiteral(" ") +
                       vb::Trim(g.TextMatrix(r, col::Descripcion)),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        break;
    }
    return !lHayError;
}
