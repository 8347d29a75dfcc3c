/*
 * Picks the warehouse a user works with, starting from the user's business unit or, when that is
 * blank, the configured one. The unit's own row decides if the query finds it; otherwise the
 * unit's warehouses are scanned for the distribution centre, the user's warehouse and the
 * configured default. The user's own warehouse is the last resort when both ways leave the result
 * empty.
 */
#include "stock/ModGlobal_Depositos.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"

namespace ModGlobal {

using stocktexto::Igual;

// MotivoDiferencias and DiferenciasBloqueadas are written only when the unit query returns a row,
// so the caller must give them values beforehand. DepositoDiferencias has an effect only in that
// case too.
QString ObtieneDepositosUnidadNegocio(const QString &Usuario, bool DepositoDiferencias, QString &MotivoDiferencias,
                                      bool &DiferenciasBloqueadas)
{
    auto &fn = BriscaNet2::Funciones();
    const QString centro = vb::Trim(Cfg(QStringLiteral("DEPOSITO_CENTRODISTRIBUCION")));
    const QString porDefecto = vb::Trim(Cfg(QStringLiteral("DepositoDefault")));
    const auto delUsuario = [&](const char *campo) {
        return fn.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QLatin1String(campo),
                                                     QStringLiteral("NOMBRE"), 8, QString(), true, false));
    };
    const QString depositoUsuario = delUsuario("IDDEPOSITO");
    QString unidad = delUsuario("UNEGOCIO");
    if (vb::Trim(unidad).isEmpty())
        unidad = Cfg(QStringLiteral("UNEGOCIO"));

    QString deposito;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock)  where codigo = '") +
                                    fn.FormatoSQL(unidad, 4) +
                                    QStringLiteral("' and (not depositosasociados is null or depositosasociados <> '')"),
                                rs);
    if (!rs.EOF_()) {
        // The business unit names its warehouse.
        deposito = fn.ValorCampo(
            rs.Value(DepositoDiferencias ? QStringLiteral("IDDEPOSITODIF") : QStringLiteral("DEPOSITOSASOCIADOS")));
        MotivoDiferencias = fn.ValorCampo(rs.Value(QStringLiteral("MOTIVOPARADIFERENCIAS")));
        const QVariant modifica = rs.Value(QStringLiteral("MODIFICADIFERENCIAS"));
        // Differences are blocked unless the column holds a true value: Null, empty and 0 block, 1
        // does not. Null and empty are tested first so that CBool is not given them.
        DiferenciasBloqueadas = modifica.isNull() || fn.ValorCampo(modifica).isEmpty() || !vb::CBool(modifica);
        gBaseDatos().CierraRecordset(rs);
    } else {
        gBaseDatos().AbrirRecordset(QStringLiteral("Select * from @admin_v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = '") +
                                        dbtext::DoblaComillas(unidad) + QStringLiteral("' ORDER BY IDDEPOSITO"),
                                    rs);
        bool defectoEnUnidad = false;
        // Without a match, deposito keeps the last warehouse read. With 01, 02 and 03 in the unit,
        // centre 05, user 09 and default 02, the loop ends on 03 and the test below changes it to
        // 02.
        for (; !rs.EOF_(); rs.MoveNext()) {
            deposito = fn.ValorCampo(rs.Value(QStringLiteral("IdDeposito")));
            const QString d = vb::Trim(deposito);
            if (Igual(d, centro)) {
                deposito = centro;
                break;
            }
            if (Igual(d, depositoUsuario)) {
                deposito = depositoUsuario;
                break;
            }
            if (Igual(d, porDefecto))
                defectoEnUnidad = true;
        }
        gBaseDatos().CierraRecordset(rs);
        // The distribution centre is not replaced by the default.
        if (!Igual(vb::Trim(deposito), centro) && !porDefecto.isEmpty() && !Igual(vb::Trim(deposito), porDefecto) &&
            defectoEnUnidad)
            deposito = porDefecto;
    }
    return deposito.isEmpty() ? depositoUsuario : deposito;
}

} // namespace ModGlobal
