/*
 * Tells whether a ledger account is a given means of payment, and finds the accounts that take
 * retentions and discounts. The bank and DC tests only describe a search, its keys in order plus a
 * predicate, and hand it to cuentas::Consulta, which runs it and fills the output texts. The cash
 * test searches by itself because its alternate code goes through ModGlobal::ExisteCuenta. The tax
 * accounts come from a row of TA_CUENTASIVA, read in steps that share one recordset and a no-row
 * flag.
 */
#include "vouchers/ast_Cuentas.h"

#include "db/DB_Dll.h"
#include "vb/VbError.h"
#include "vouchers/ModGlobal_Cuentas.h"
#include "vouchers/Numeracion_Util.h"
#include "vouchers/ast_CuentasComun.h"

#include <vector>

using namespace numeracion;

namespace ast {

bool CuentaMedioPagoEfectivo(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo)
{
    Descripcion.clear();
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs;
    bool existe = false;
    // Blanks count as a given ledger code: they are looked up as an empty code and the alternate
    // code is not tried.
    if (!Codigo.isEmpty()) {
        existe = db.ExisteEnTabla(QStringLiteral("ma_cuentas"), Codigo.trimmed(), QStringLiteral("Codigo"), &rs, 8,
                                  QString(), true);
    } else {
        if (CodigoOpcional.trimmed().isEmpty())
            return false;
        QString cuenta = CodigoOpcional.trimmed();
        bool porOpcional = true;
        existe = ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional);
    }
    bool resultado = false;
    if (existe) {
        const QString medio = ValorCampo(rs, QStringLiteral("MedioDePago")).trimmed();
        for (const char *m : {"EF", "RI", "RG", "RB", "RO"})
            if (Igual(medio, QString::fromLatin1(m)))
                resultado = true;
        // Filled for any account found, so a description together with false means the account
        // exists but is of another kind.
        Descripcion = ValorCampo(rs, QStringLiteral("Descripcion")).trimmed();
    }
    db.CierraRecordset(rs);
    return resultado;
}

bool CuentaMedioPagoBanco(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion)
{
    cuentas::Busqueda b;
    b.primero = {CodigoOpcional, QStringLiteral("CodigoOpcional")};
    // The search keeps its own copy of Codigo, which is also the output that Consulta overwrites.
    b.segundo = {Codigo, QStringLiteral("Codigo")};
    b.prueba = [](const QString &medio, const QString &tipoVista) {
        return Igual(tipoVista.trimmed(), QStringLiteral("BC")) && Igual(medio, QStringLiteral("CH"));
    };
    return cuentas::Consulta(b, &Codigo, Descripcion);
}

bool CuentaMedioPagoDC(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion)
{
    cuentas::Busqueda b;
    b.primero = {CodigoOpcional, QStringLiteral("CodigoOpcional")};
    b.segundo = {Codigo, QStringLiteral("Codigo")};
    b.segundoVacioBusca = true;
    // Found by the alternate code, the means reaches the test as stored, blanks included; found by
    // the ledger code, it arrives trimmed.
    b.recortaMedioEnPrimero = false;
    b.prueba = [](const QString &medio, const QString &) { return Igual(medio, QStringLiteral("DC")); };
    return cuentas::Consulta(b, &Codigo, Descripcion);
}

void CuentaIVADF(QString &CuentaIVA, QString &CuentaIB, QString &CuentaGanancias, QString &CuentaDescuento,
                 bool EsCobranza)
{
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs;
    bool sinFila = false;
    const QString x = EsCobranza ? QStringLiteral("CB_") : QStringLiteral("PG_");
    // The receipt or payment column wins; when it is blank the CFI_ column common to both serves.
    // A receipt tries CB_RETIVA, then CFI_RETPERC.
    auto cuenta = [&](const QString &columna, const QString &alternativa) {
        const QString valor = ValorCampo(rs, x + columna).trimmed();
        return valor.isEmpty() ? ValorCampo(rs, alternativa).trimmed() : valor;
    };
    const std::vector<vb::Step> pasos = {
        [&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock)  "), rs); },
        [&] {
            if (!rs.EOF_())
                return;
            sinFila = true;
            CuentaIVA.clear();
            CuentaGanancias.clear();
            CuentaIB.clear();
            CuentaDescuento = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
        },
        [&] {
            if (!sinFila)
                CuentaIVA = cuenta(QStringLiteral("RETIVA"), QStringLiteral("CFI_RETPERC"));
        },
        [&] {
            if (!sinFila)
                CuentaGanancias = cuenta(QStringLiteral("RETGAN"), QStringLiteral("CFI_RETIGAN"));
        },
        [&] {
            if (!sinFila)
                CuentaIB = cuenta(QStringLiteral("RETIB"), QStringLiteral("CFI_RETIBTOS"));
        },
        [&] {
            if (sinFila)
                return;
            // The discount has no common column to fall back on, so a blank one is taken from the
            // configuration.
            const QString valor = ValorCampo(rs, x + QStringLiteral("DESCUENTO")).trimmed();
            CuentaDescuento = !valor.isEmpty() ? valor
                              : EsCobranza    ? Cfg(QStringLiteral("CuentaDesCuentosOtorgados"))
                                              : Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
        },
    };
    vb::RunSteps(pasos, db.Reporter(QStringLiteral("CuentaIVADF")));
    db.CierraRecordset(rs);
}

} // namespace ast
