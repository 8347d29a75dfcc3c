// The storage position proposal: one position of a warehouse with room for
// a quantity of an article, looked for among the positions meant for the
// article, then its rubro, then its type.
#include "requests/FrmQuelvo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vouchers/ClsCmnCptes.h"

void FrmQuelvo::Lctr_DarUbicacion(QString &IdArticulo, QString &IdDeposito, QString &IdUnidad, QString &IdLote,
                                  float &CantidadPedida, float &CantidadAsignada, QString &UbicacionAsignada)
{
    (void)IdUnidad;  // accepted; the proposal does not depend on it
    const auto &fn = BriscaNet2::Funciones();
    ado::Recordset articulo;
    ado::Recordset posiciones;
    bool fin = false;

    // One level: the first position of the warehouse, meant for what the
    // filter says, whose free room is above zero.
    auto busca = [&](const QString &filtro) {
        if (fin || CantidadAsignada > 0)
            return;
        const QString sql = QStringLiteral("SELECT * FROM V_MA_POSIC WHERE ") + filtro +
                            QStringLiteral("  AND Capacidad > 0 AND SUBSTRING(IDPOSICION,1,") +
                            QString::number(ModGlobal::gLargoDeposito) + QStringLiteral(") = '") +
                            dbtext::DoblaComillas(vb::Trim(IdDeposito)) + QStringLiteral("'");
        gBaseDatos().AbrirRecordset(sql, posiciones, &gBaseDatos().gCnn(), ado::adOpenForwardOnly,
                                    ado::adLockReadOnly, -1, true);
        if (posiciones.State() != ado::adStateOpen || posiciones.EOF_()) {
            gBaseDatos().CierraRecordset(posiciones);
            return;
        }
        while (!posiciones.EOF_()) {
            QString deposito = IdDeposito;
            QString lote = IdLote;
            QString serie;
            QString posicion = fn.ValorCampo(posiciones.Fields().Item(QStringLiteral("IdPosicion")));
            QString unidad = QStringLiteral("Ignorar");
            const double capacidad = vb::CDbl(posiciones.Fields().Item(QStringLiteral("Capacidad")).Value);
            const double libre =
                capacidad - Comprobantes().ObtieneStock(IdArticulo, deposito, lote, serie, posicion, unidad);
            if (libre > 0) {
                CantidadAsignada = float(libre) >= CantidadPedida ? CantidadPedida : float(libre);
                UbicacionAsignada = fn.ValorCampo(posiciones.Fields().Item(QStringLiteral("IdPosicion")));
                break;
            }
            posiciones.MoveNext();
        }
        gBaseDatos().CierraRecordset(posiciones);
    };
    auto valor = [&](const char *campo) {
        return dbtext::DoblaComillas(vb::Trim(fn.ValorCampo(articulo.Fields().Item(QString::fromLatin1(campo)))));
    };

    vb::RunSteps(
        {[&] {
             CantidadAsignada = 0;
             UbicacionAsignada.clear();
         },
         [&] {
             fin = !gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), vb::Trim(IdArticulo),
                                               QStringLiteral("IdArticulo"), &articulo, 8, QString(), true);
         },
         [&] { busca(QStringLiteral("LTRIM(RTRIM(IdArticulo)) = '") + valor("IdArticulo") + QStringLiteral("'")); },
         [&] { busca(QStringLiteral("LTRIM(RTRIM(IdRubro))= '") + valor("idRubro") + QStringLiteral("'")); },
         [&] { busca(QStringLiteral("LTRIM(RTRIM(IdTipo)) = '") + valor("idTipo") + QStringLiteral("'")); }},
        [](const vb::Error &e) { return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Lctr_DarUbicacion")); });
    gBaseDatos().CierraRecordset(articulo);
}
