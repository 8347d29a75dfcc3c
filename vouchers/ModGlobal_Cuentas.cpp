/*
 * Finds accounts by ledger code or alternate code, trying one and then the other. ExisteCuenta
 * runs its own two searches on MA_CUENTAS and hands the open recordset to the caller. The
 * payment-means functions only describe a search, as two code and column pairs in order plus a
 * test on the means, and leave the work to cuentas::Consulta.
 */
#include "vouchers/ModGlobal_Cuentas.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vouchers/Numeracion_Util.h"
#include "vouchers/ast_CuentasComun.h"

#include <vector>

using namespace numeracion;

namespace ModGlobal {

bool ExisteCuenta(QString &Cuenta, ado::Recordset &LRCS, bool SoloLectura, bool &PorCodigoOpcional)
{
    DB_Dll &db = gBaseDatos();
    bool resultado = false;
    bool encontrada = false;
    // Both searches open the same LRCS, so a second one replaces the first result. Cuenta is
    // captured by reference and must not be overwritten before the last search that needs it.
    auto busca = [&](bool porOpcional) {
        const QString sql = porOpcional
                                ? QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  '")
                                : QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  '");
        // A read-only caller gets a forward-only cursor. Otherwise the cursor is dynamic with
        // optimistic locking, so the row can be edited.
        db.AbrirRecordset(sql + dbtext::DoblaComillas(Cuenta) + QStringLiteral("'"), LRCS, nullptr,
                          SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic,
                          SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic, -1, true);
        return !LRCS.EOF_();
    };
    const std::vector<vb::Step> pasos = {
        [&] {
            encontrada = busca(PorCodigoOpcional);
            if (encontrada) {
                resultado = true;
                Cuenta = ValorCampo(LRCS, QStringLiteral("Codigo"));
            }
        },
        [&] {
            if (encontrada)
                return;
            // When the alternate code was tried first, a hit by ledger code means Cuenta already
            // holds that code, so neither it nor the flag is changed. In the other direction both
            // must be updated to describe the row found.
            if (PorCodigoOpcional) {
                resultado = busca(false);
            } else if (busca(true)) {
                resultado = true;
                PorCodigoOpcional = true;
                Cuenta = ValorCampo(LRCS, QStringLiteral("Codigo"));
            }
        },
    };
    // A failed step gives false even if an earlier line had already marked the account as found.
    if (!vb::RunSteps(pasos, ReporterManejaError(QStringLiteral("ExisteCuenta"))))
        return false;
    return resultado;
}

// Codigo is both the second search value and a result, so it is placed in the search before its
// address is handed over to be filled.
bool CuentaMedioPagoDB(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion)
{
    cuentas::Busqueda b;
    b.primero = {CodigoOpcional, QStringLiteral("CodigoOpcional")};
    b.segundo = {Codigo, QStringLiteral("Codigo")};
    b.recortaMedioEnPrimero = false;
    b.prueba = [](const QString &medio, const QString &) { return Igual(medio, QStringLiteral("DB")); };
    return cuentas::Consulta(b, &Codigo, Descripcion);
}

// No ledger code is handed back: Codigo is only searched for, and a null pointer is passed in
// place of a result.
bool CuentaMedioPagoCheque(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    cuentas::Busqueda b;
    b.primero = {Codigo, QStringLiteral("Codigo")};
    b.segundo = {CodigoOpcional, QStringLiteral("CodigoOpcional")};
    b.prueba = [](const QString &medio, const QString &) { return Igual(medio, QStringLiteral("CH")); };
    return cuentas::Consulta(b, nullptr, Descripcion);
}

// Searches in the same order as the cheque lookup. Only the means accepted differs.
bool CuentaMedioPagoTarjeta(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    cuentas::Busqueda b;
    b.primero = {Codigo, QStringLiteral("Codigo")};
    b.segundo = {CodigoOpcional, QStringLiteral("CodigoOpcional")};
    b.prueba = [](const QString &medio, const QString &) { return Igual(medio, QStringLiteral("TJ")); };
    return cuentas::Consulta(b, nullptr, Descripcion);
}

} // namespace ModGlobal
