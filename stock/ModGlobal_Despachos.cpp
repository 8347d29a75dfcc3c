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
    // A kit's consumption rows name the kit in ControladoPor, no customs
    // office of the lot. Two reads by key, one row each, however many rows
    // the lot has: its first live row that names a dispatch (an index holds
    // only such rows), else whether it has a live row at all.
    const QString clave = QStringLiteral(" FROM V_MV_STOCK WHERE IdArticulo = '") +
                          fn.FormatoSQL(vb::Trim(IdArticulo), 25) + QStringLiteral("' AND NroLote = '") +
                          fn.FormatoSQL(lote, 25) + QStringLiteral("' AND Anulado = 0 AND TC <> 'PE'");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 IdOrigen, ControladoPor") + clave +
                                    QStringLiteral(" AND (IdOrigen <> '' OR ControladoPor <> '') ORDER BY ID"),
                                rs);
    bool existe = false;
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        existe = true;
        IdOrigen = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdOrigen"))));
        Aduana = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("ControladoPor"))));
    }
    gBaseDatos().CierraRecordset(rs);
    if (existe)
        return true;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 ID") + clave, rs);
    existe = rs.State() == ado::adStateOpen && !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    if (existe)
        ObtieneDatosDespacho(lote, Aduana, IdOrigen);
    return existe;
}

} // namespace ModGlobal
