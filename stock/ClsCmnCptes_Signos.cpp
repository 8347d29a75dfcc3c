// The stock sign and the VAT-book sign of a voucher type, and whether an
// origin voucher already had stock issued through a storeroom request.
#include "vouchers/ClsCmnCptes.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <initializer_list>

namespace {

using vb::Igual;

// The type code as the caller passed it (untrimmed) is one of the list.
bool EnLista(const QString &tc, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (Igual(tc, c))
            return true;
    return false;
}

} // namespace

// Works out the sign in steps that share rs, signo and existe by reference, so each step relies on
// what the earlier ones left there. With LibroIVA false the result is the stock sign, otherwise
// the VAT-book sign. A type missing from V_TA_CPTE shows a message and gives 0.
int16_t ClsCmnCptes::ObtieneSignoComprobante(const QString &TC, bool LibroIVA)
{
    // Decided before the table is read, so these two types give -1 even without a row in
    // V_TA_CPTE. For stock, NC goes through the steps below and can end as +1.
    if (LibroIVA && (Igual(TC, "NC") || Igual(TC, "ENC")))
        return -1;

    auto &fn = BriscaNet2::Funciones();
    int16_t signo = 0;
    bool existe = true;
    ado::Recordset rs;
    const bool completo = vb::RunSteps(
        {[&] {
             gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO='") +
                                             fn.FormatoSQL(vb::Trim(TC), 4) + QStringLiteral("'"),
                                         rs);
         },
         [&] {
             if (rs.EOF_()) {
                 existe = false;
                 ui::MsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                            ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
             }
         },
         [&] {
             if (!existe)
                 return;
             // The ES column wins over the type lists, which count only when ES is neither E nor
             // S. An FC with ES = E gives +1 although its list says -1.
             if (!LibroIVA) {
                 const QString es = fn.ValorCampo(rs.Value(QStringLiteral("ES")));
                 if (Igual(es, "E"))
                     signo = 1;
                 else if (Igual(es, "S"))
                     signo = -1;
                 else if (EnLista(TC, {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"}))
                     signo = 1;
                 else if (EnLista(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"}))
                     signo = -1;
                 // Leaves only this step; the closing step still runs.
                 return;
             }
             // The order of the tests sets the priority: ND and the fixed +1 types ignore the
             // stored Signo, while NCC and its group take -1 only when Signo is Null. An FC stored
             // with -1 still gives +1.
             const QVariant valorSigno = rs.Value(QStringLiteral("Signo"));
             if (Igual(TC, "ND"))
                 signo = DebitoProveedor ? -1 : 1;
             else if (EnLista(TC, {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"}))
                 signo = 1;
             else if (!valorSigno.isNull())
                 signo = vb::CInt(valorSigno);
             else if (EnLista(TC, {"NCC", "LNCC", "NCP", "NCCP"}))
                 signo = -1;
             else {
                 // A Null system or side makes its rule not apply.
                 const QString sistema = fn.ValorCampo(rs.Value(QStringLiteral("Sistema")));
                 const QString lado = fn.ValorCampo(rs.Value(QStringLiteral("DebeHaber")));
                 // Ventas with H or Compras with D gives -1; Ventas with D gives +1.
                 if ((Igual(sistema, "Ventas") && Igual(lado, "H")) || (Igual(sistema, "Compras") && Igual(lado, "D")))
                     signo = -1;
                 else
                     signo = 1;
             }
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        gBaseDatos().Reporter(QStringLiteral("ObtieneSignoComprobante%")));
    // Returns before the +1 default below, so 0 still tells the caller that no sign was found. The
    // close covers a run that ended before its closing step.
    if (!completo || !existe) {
        gBaseDatos().CierraRecordset(rs);
        return signo;
    }
    // A type in no list and a Signo of 0 take +1.
    return signo == 0 ? int16_t(1) : signo;
}

// One matching row is enough. Quotes in both keys are doubled to keep them inside their SQL
// literals, and EOF is read before the recordset is closed.
bool ClsCmnCptes::TieneSPNL(const QString &Tcp, const QString &IdCptep)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = '") +
                                    dbtext::DoblaComillas(Tcp) + QStringLiteral("' and idcomprobante_origen = '") +
                                    dbtext::DoblaComillas(IdCptep) + QStringLiteral("'"),
                                rs);
    const bool tiene = !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    return tiene;
}
