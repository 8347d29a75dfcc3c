// The voucher class: looking a voucher up in the voucher query window, real
// charges of an account, and the vouchers that hang off a voucher.
#include "vouchers/ClsCmnCptes.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

namespace {

FabricaConsComprobantes &Fabrica()
{
    static FabricaConsComprobantes fabrica;
    return fabrica;
}

// The rows of V_MV_CPTE whose origin is the voucher (the text up to the
// complement condition, which each caller adds its own way).
QString HijosDe(const QString &TC, const QString &SucNroLetra)
{
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = '") +
           BriscaNet2::Funciones().FormatoSQL(vb::Trim(TC), 4) + QStringLiteral("' AND COMPROBANTEORIGEN = '") +
           dbtext::DoblaComillas(vb::Trim(SucNroLetra)) + QStringLiteral("'");
}

} // namespace

void ClsCmnCptes::setFrmConsComprobantes(FabricaConsComprobantes fabrica) { Fabrica() = std::move(fabrica); }

void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta)
{
    QString complemento, proveedor;
    ConsultaComprobante(TC, Respuesta, QString(), complemento, proveedor);
}

void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro)
{
    QString complemento, proveedor;
    ConsultaComprobante(TC, Respuesta, Filtro, complemento, proveedor);
}

void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro,
                                      QString &IdComplemento)
{
    QString proveedor;
    ConsultaComprobante(TC, Respuesta, Filtro, IdComplemento, proveedor);
}

void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro,
                                      QString &IdComplemento, QString &Proveedor)
{
    std::unique_ptr<IFrmConsComprobantes> ventana;
    vb::RunSteps({[&] {
                      if (Fabrica())
                          ventana = Fabrica()();
                      if (!ventana)
                          throw vb::Error(429, QStringLiteral("ActiveX component can't create object"));
                  },
                  [&] { ventana->TC = TC; },
                  [&] { ventana->Filtro = Filtro; },
                  [&] { ventana->NroComprobante.clear(); },
                  [&] { ui::ShowModal(ventana->Ventana()); },
                  [&] { Respuesta = ventana->NroComprobante; },
                  [&] { IdComplemento = ventana->IdComplemento; },
                  [&] { Proveedor = ventana->Proveedor; },
                  [&] { ventana.reset(); }},
                 gBaseDatos().Reporter(QStringLiteral("ConsultaComprobante")));
}

vb::Currency ClsCmnCptes::ImporteCargosReales(const QString &Cuenta)
{
    auto &fn = BriscaNet2::Funciones();
    vb::Currency importe;
    ado::Recordset rs;
    const bool completo = vb::RunSteps(
        {[&] {
             const QString sql =
                 QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = '") +
                 dbtext::DoblaComillas(vb::Trim(Cuenta)) + QStringLiteral("'");
             gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
         },
         [&] { importe = fn.TextoAMoneda(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Importe")))); }},
        gBaseDatos().Reporter(QStringLiteral("ImporteCargosReales@")));
    gBaseDatos().CierraRecordset(rs);
    return completo ? importe : vb::Currency();
}

void ClsCmnCptes::ControlDeCargosReales(IFrmCtrlCargosReales &FrmCtrlCargosReales, const QString &Cliente,
                                        const QString &Matricula)
{
    FrmCtrlCargosReales.Cliente = Cliente;
    FrmCtrlCargosReales.Matricula = Matricula;
    ui::ShowModal(FrmCtrlCargosReales.Ventana());
}

bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
                                                  const QString &Complemento, bool TenerEnCuentaAnulados)
{
    QString sql = HijosDe(TC, SucNroLetra) + QStringLiteral(" AND COMPLEMENTOORIGEN = '") +
                  dbtext::DoblaComillas(Complemento) + QStringLiteral("' ");
    if (!TenerEnCuentaAnulados)
        sql += QStringLiteral(" AND ANULADA = 0");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool hay = !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    return hay;
}

vb::Currency ClsCmnCptes::ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra)
{
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(HijosDe(TC, SucNroLetra) + QStringLiteral(" AND ANULADA = 0"), rs, nullptr,
                                ado::adOpenForwardOnly, ado::adLockReadOnly);
    // A voucher without an amount (Null) adds nothing.
    vb::Currency suma;
    for (; !rs.EOF_(); rs.MoveNext())
        suma += fn.TextoAMoneda(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Importe"))));
    gBaseDatos().CierraRecordset(rs);
    return suma;
}
