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

bool DespachoDeLoteGuardado(const QString &IdArticulo, const QString &NroLote, QString &IdOrigen, QString &Aduana)
{
    auto &fn = BriscaNet2::Funciones();
    const QString lote = vb::Trim(NroLote);
    if (lote.isEmpty() || vb::Trim(IdArticulo).isEmpty())
        return false;
    // A lot's rows are few, found by the lot's index. A kit's consumption
    // rows name the kit in ControladoPor, no customs office of the lot.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdOrigen, ControladoPor FROM V_MV_STOCK WHERE NroLote = '") +
                                    fn.FormatoSQL(lote, 25) + QStringLiteral("' AND IdArticulo = '") +
                                    fn.FormatoSQL(vb::Trim(IdArticulo), 25) +
                                    QStringLiteral("' AND Anulado = 0 AND TC <> 'PE' ORDER BY ID"),
                                rs);
    bool existe = false, conDespacho = false;
    for (; rs.State() == ado::adStateOpen && !rs.EOF_() && !conDespacho; rs.MoveNext()) {
        existe = true;
        const QString origen = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdOrigen"))));
        const QString aduana = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("ControladoPor"))));
        if (origen.isEmpty() && aduana.isEmpty())
            continue;
        IdOrigen = origen;
        Aduana = aduana;
        conDespacho = true;
    }
    gBaseDatos().CierraRecordset(rs);
    if (existe && !conDespacho)
        ObtieneDatosDespacho(lote, Aduana, IdOrigen);
    return existe;
}

} // namespace ModGlobal
