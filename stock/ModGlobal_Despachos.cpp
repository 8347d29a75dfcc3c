#include "stock/ModGlobal_Despachos.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"

namespace ModGlobal {

void ObtieneDatosDespacho(const QString &NroLote, QString &ControladoPor, QString &IdOrigen)
{
    auto &fn = BriscaNet2::Funciones();
    // The lot is typed in the lot dialogs, so its quotes are doubled. The
    // blank before the closing quote is the suite's own text; trailing
    // blanks do not count in the comparison.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = '") +
                                    dbtext::DoblaComillas(vb::Trim(NroLote)) + QStringLiteral(" '"),
                                rs);
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const QString cuerpo = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("ControladoPor"))));
        if (!cuerpo.isEmpty())
            ControladoPor = cuerpo;
        if (!vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("Descripcion")))).isEmpty())
            IdOrigen = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdOrigen"))));
    }
    gBaseDatos().CierraRecordset(rs);
}

} // namespace ModGlobal
