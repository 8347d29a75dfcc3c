/*
 * Finds one account of ma_cuentas by whichever key the search provides and lets the caller's
 * predicate judge its payment means and view type.
 */
#include "vouchers/ast_CuentasComun.h"

#include "db/DB_Dll.h"
#include "vouchers/Numeracion_Util.h"

using namespace numeracion;

namespace cuentas {

bool Consulta(const Busqueda &b, QString *Codigo, QString &Descripcion)
{
    const bool porPrimero = !b.primero.valor.isEmpty();
    // The second key is no fallback for a failed lookup: it serves only when the first is empty.
    const Clave &clave = porPrimero ? b.primero : b.segundo;
    if (!porPrimero && b.segundo.valor.trimmed().isEmpty() && !b.segundoVacioBusca)
        return false;
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs;
    if (!db.ExisteEnTabla(QStringLiteral("ma_cuentas"), clave.valor.trimmed(), clave.columna, &rs, 8, QString(),
                          true)) {
        db.CierraRecordset(rs);
        return false;
    }
    QString medio = ValorCampo(rs, QStringLiteral("MedioDePago"));
    if (!porPrimero || b.recortaMedioEnPrimero)
        medio = medio.trimmed();
    const bool resultado = b.prueba(medio, ValorCampo(rs, QStringLiteral("TipoVista")));
    // The outputs are filled before the verdict is returned, so they change even when the
    // predicate fails.
    Descripcion = ValorCampo(rs, QStringLiteral("Descripcion")).trimmed();
    if (Codigo)
        *Codigo = ValorCampo(rs, QStringLiteral("Codigo")).trimmed();
    db.CierraRecordset(rs);
    return resultado;
}

} // namespace cuentas
