// The accounting entry of a stock movement (MV_ASIENTOS lines) and the
// audit row of a voucher action (V_MV_CPTEACCIONES).
#include "vouchers/ClsCmnCptes.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Records.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/Def_QConsulta.h"
#include "vouchers/ast_Numeracion.h"

#include <cstdlib>
#include <vector>

using stocktexto::Igual;
using namespace stockposteo;

namespace {

struct Importe {
    QString clave;  // article code or account
    vb::Currency monto;
};

// Adds the amount to the entry of the key (compared without regard to case)
// or appends a new one, keeping the order of first appearance.
void Suma(std::vector<Importe> &lista, const QString &clave, vb::Currency monto)
{
    for (auto &i : lista)
        if (Igual(i.clave, clave)) {
            i.monto += monto;
            return;
        }
    lista.push_back({clave, monto});
}

bool EnLista(const QString &tc, const QStringList &lista)
{
    for (const QString &c : lista)
        if (Igual(tc, c))
            return true;
    return false;
}

} // namespace

QString ClsCmnCptes::GeneraAsientoStock(vb::MSFlexGrid &Grid, QString &eMotivoStock, QString &TC, QString &Suc,
                                        QString &Nro, QString &Letra, const QString &fecha, bool &EsDebito,
                                        int16_t TipoMov, int32_t SoloRegistro)
{
    int16_t secuencia = 1;
    return GeneraAsientoStock(Grid, eMotivoStock, TC, Suc, Nro, Letra, fecha, EsDebito, TipoMov, SoloRegistro,
                              secuencia);
}

QString ClsCmnCptes::GeneraAsientoStock(vb::MSFlexGrid &Grid, QString &eMotivoStock, QString &TC, QString &Suc,
                                        QString &Nro, QString &Letra, const QString &fecha, bool &EsDebito,
                                        int16_t TipoMov, int32_t SoloRegistro, int16_t &Secuencia)
{
    if (!AsientosXStockActivo())
        return QString();
    auto &fn = BriscaNet2::Funciones();

    QString resultado, cuentaMotivo, descripcionMotivo, tipoReg, tcOrigen, cpteOrigen, mes;
    int columnaPrecio = 40;
    qint32 nroAsiento = 0;
    bool termina = false;
    std::vector<Importe> articulos, cuentas;
    vb::Currency total;
    int16_t secuencia = Secuencia;
    QStringList sentencias;
    ado::Recordset rs;
    auto corta = [&] { termina = true; };

    const bool completo = vb::RunSteps(
        {[&] { eMotivoStock = fn.Reemplaza(eMotivoStock, QStringLiteral("'"), QString()); },
         [&] {
             if (TipoMov != 99 && EnLista(TC, {"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"}))
                 corta();
             else if (EnLista(TC, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"}))
                 corta();
         },
         [&] {
             if (termina)
                 return;
             // Price column, motive and side; the differences grid reverses the side and keeps the motive.
             const bool normal = !Igual(vb::Name(&Grid), QStringLiteral("MSFlexGridDif"));
             auto motivo = [&](const char *clave) {
                 if (normal)
                     eMotivoStock = ModGlobal::Cfg(QString::fromLatin1(clave));
             };
             switch (TipoMov) {
             case 1:
                 motivo("MotivoStockRemito");
                 EsDebito = normal;
                 return;
             case 2:
                 motivo("MotivoStockComodato");
                 EsDebito = normal;
                 return;
             case 3:
                 motivo("MotivoStockTransferencias");
                 EsDebito = normal;
                 return;
             case 4:
                 motivo("MotivoStockTransferencias");
                 EsDebito = !normal;
                 return;
             case 5:
                 columnaPrecio = 19;
                 motivo("MotivoStockRecepcionOC");
                 EsDebito = !normal;
                 return;
             case 99:
                 tcOrigen = fn.FormatoSQL(vb::Trim(TC), 4);
                 cpteOrigen = Suc + Nro + Letra;
                 if (EnLista(TC, {"FC", "TK", "TKFC", "FP", "ND"}))
                     EsDebito = true;
                 else if (EnLista(TC, {"NC", "NCFP"}))
                     EsDebito = false;
                 else {
                     corta();
                     return;
                 }
                 TC = QStringLiteral("CMV");
                 {
                     bool modifica = false;
                     Def_QConsulta::Obtener_Nro_Comprobante(TC, Suc, Nro, Letra, modifica, true, QString(),
                                                            QString(), false);
                 }
                 return;
             default:
                 break;
             }
             if (Igual(TC, QStringLiteral("RMC"))) {
                 columnaPrecio = 19;
                 motivo("MotivoStockRecepcionOC");
                 EsDebito = !normal;
             } else if (EnLista(TC, {"IR", "AJP", "SI"})) {
                 EsDebito = false;
             } else if (EnLista(TC, {"VS", "AJN"})) {
                 EsDebito = true;
             } else {
                 EsDebito = ObtieneSignoComprobante(TC, false) != 1;
             }
         },
         [&] {
             if (termina)
                 return;
             const QString codigo = Codigo(eMotivoStock, 4);
             const QString sql =
                 TipoMov == 99
                     ? QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, ") +
                           QStringLiteral("V_TA_Input_Ventas.COSTO_MERCADERIA ") +
                           QStringLiteral("FROM V_TA_Input_Ventas INNER JOIN ") +
                           QStringLiteral("V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                                          "V_TA_MotivoVta.IdMotivoVta ") +
                           QStringLiteral("WHERE V_TA_MotivoVta.IdMotivoVta = ") + codigo
                     : QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") +
                           codigo;
             gBaseDatos().AbrirRecordset(sql, rs);
             if (rs.State() != ado::adStateOpen || rs.EOF_()) {
                 gBaseDatos().CierraRecordset(rs);
                 corta();
                 return;
             }
             cuentaMotivo = vb::Trim(fn.ValorCampo(
                 rs.Value(TipoMov == 99 ? QStringLiteral("COSTO_MERCADERIA") : QStringLiteral("CuentaContable"))));
             descripcionMotivo = fn.ValorCampo(rs.Value(QStringLiteral("Descripcion")));
             gBaseDatos().CierraRecordset(rs);
             if (cuentaMotivo.isEmpty()) {
                 if (TipoMov == 99)
                     ui::MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                               "configurada la cuenta"),
                                ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                 corta();
             }
         },
         [&] {
             if (termina || SoloRegistro != 0 || ReemplazaAsiento)
                 return;
             QString existente;
             if (Def_QConsulta::ObtieneNroAsiento(TC, Suc, Nro, Letra, existente, QString(), true))
                 corta();
         },
         [&] {
             if (termina)
                 return;
             tipoReg = ast::ObtieneTipoRegCont(TC);
             if (tipoReg.isEmpty())
                 corta();
         },
         [&] {
             if (termina)
                 return;
             mes = QString::number(vb::CDate(fecha).date().month());
             // The number is asked of the database for every whole voucher:
             // entries are numbered per month, register and period across
             // workstations, and a save that was rolled back gave its number back.
             if (SoloRegistro == 0 || SoloRegistro == 1)
                 nroAsiento = ast::ValidaTCRegistraciones(mes, QString::number(ModGlobal::gPeriodo), tipoReg);
             else
                 nroAsiento = qint32(UltimoNroAsiento);
             UltimoNroAsiento = nroAsiento;
         },
         [&] {
             if (termina)
                 return;
             auto linea = [&](int fila) {
                 const QString codigo = Grid.TextMatrix(fila, 0);
                 if (vb::Trim(codigo).isEmpty())
                     return;
                 Suma(articulos, CodigoPlano(codigo, 25),
                      vb::Currency::FromDouble(stocktexto::LeeCantidad(Grid.TextMatrix(fila, 8))) *
                          fn.TextoAMoneda(Grid.TextMatrix(fila, columnaPrecio)));
             };
             if (SoloRegistro == 0) {
                 for (int fila = 1; fila <= Grid.Rows() - 1; ++fila) {
                     Grid.SetRow(fila);
                     linea(fila);
                 }
             } else {
                 linea(SoloRegistro);
             }
             if (articulos.empty())
                 corta();
         },
         [&] {
             if (termina)
                 return;
             QStringList codigos;
             for (const auto &a : articulos)
                 codigos << a.clave;
             gBaseDatos().AbrirRecordset(
                 QStringLiteral("select cuentacontableC from v_ma_articulos ") + QStringLiteral("where (") +
                     ModGlobal::ArmaCondicion(QStringLiteral(" idarticulo "), QStringLiteral("="), codigos,
                                              QStringLiteral(" OR "), QStringLiteral("'"), false, false) +
                     QStringLiteral(") and not cuentacontableC is null group by cuentacontableC"),
                 rs);
             QStringList lista;
             while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                 lista << fn.ValorCampo(rs.Value(QStringLiteral("cuentacontableC")));
                 rs.MoveNext();
             }
             gBaseDatos().CierraRecordset(rs);
             for (const QString &cuenta : lista) {
                 Importe importe{cuenta, vb::Currency()};
                 for (const auto &a : articulos) {
                     gBaseDatos().AbrirRecordset(
                         QStringLiteral("select cuentacontableC, costo from v_ma_articulos where idarticulo=") +
                             Texto(a.clave),
                         rs);
                     if (rs.State() == ado::adStateOpen && !rs.EOF_() &&
                         Igual(fn.ValorCampo(rs.Value(QStringLiteral("cuentacontableC"))), cuenta))
                         importe.monto += a.monto;
                     gBaseDatos().CierraRecordset(rs);
                 }
                 cuentas.push_back(importe);
                 total += importe.monto;
             }
         },
         [&] {
             if (termina)
                 return;
             const QString ahora = Texto(DB_Dll::Now());
             auto escribe = [&](const QString &cuenta, vb::Currency monto, bool debe) {
                 auto &c = ModGlobal::gCamposSQL;
                 c.clear();
                 auto pon = [&](const char *campo, const QString &valor) {
                     c.push_back({QString::fromLatin1(campo), valor});
                 };
                 const QString lado = debe ? QStringLiteral("D") : QStringLiteral("H");
                 pon("Cuenta", Texto(cuenta));
                 pon("Secuencia", Texto(QString::number(secuencia)));
                 pon("Mes_Operativo", Texto(mes));
                 pon("[Numero Asiento]", Texto(QString::number(nroAsiento)));
                 pon("Fecha", Fecha(fecha));
                 pon("FechaSubDiario", Fecha(fecha));
                 pon("Detalle", Texto(descripcionMotivo));
                 pon("TC", Texto(TC));
                 pon("SUCURSAL", Texto(Suc));
                 pon("NUMERO", Texto(Nro));
                 pon("LETRA", Texto(Letra));
                 pon("PERIODO", Texto(vb::Trim(QString::number(ModGlobal::gPeriodo))));
                 pon("Tipo_Reg", QStringLiteral("'") + tipoReg + QStringLiteral("'"));
                 pon("[DEBE-HABER]", Texto(lado));
                 pon("FechaHora_Grabacion", ahora);
                 pon("USUARIO_LOGEADO", Texto(ModGlobal::gUsuarioSistema));
                 pon("Importe", Numero(monto));
                 pon("Moneda", QStringLiteral("'   1'"));
                 pon("Cotizacion", QStringLiteral("1"));
                 pon("CABImporte", Numero(total));
                 pon("CABCuenta", Texto(vb::Trim(cuentaMotivo)));
                 pon("CABNombre", Texto(eMotivoStock));
                 pon("Unegocio", Igual(ModGlobal::gUnidadNegocio, QStringLiteral("Null"))
                                     ? ModGlobal::gUnidadNegocio
                                     : Texto(ModGlobal::gUnidadNegocio));
                 pon("IdCajas", vb::Trim(ModGlobal::gCaja).isEmpty() ? QStringLiteral("NULL")
                                                                      : Codigo(vb::Trim(ModGlobal::gCaja), 4));
                 if (TipoMov == 99) {
                     pon("TC_ORIGEN", Texto(tcOrigen));
                     pon("CPTE_ORIGEN", Texto(cpteOrigen));
                 }
                 const QString condicion = QStringLiteral(" WHERE TC = '") + fn.FormatoSQL(TC, 4) +
                                           QStringLiteral("' AND SUCURSAL = ") + Texto(Suc) +
                                           QStringLiteral(" AND NUMERO = ") + Texto(Nro) + QStringLiteral(" AND LETRA = ") +
                                           Texto(Letra) + QStringLiteral(" AND CUENTA = ") + Texto(cuenta) +
                                           QStringLiteral(" AND [DEBE-HABER] = '") + lado + QStringLiteral("'");
                 bool existe = false;
                 if (SoloRegistro != 0) {
                     gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + condicion,
                                                 rs);
                     existe = rs.State() == ado::adStateOpen && !rs.EOF_();
                     gBaseDatos().CierraRecordset(rs);
                 }
                 QString sql;
                 if (existe) {
                     c.clear();
                     sql = QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + Numero(monto) + condicion;
                 } else {
                     sql = QStringLiteral("INSERT INTO MV_ASIENTOS ");
                     ModGlobal::ArmaValuesSQL(sql, c, true);
                 }
                 sentencias << sql;
             };
             // The motive line carries the total; a total below zero goes on
             // the other side, so the entry still balances.
             const bool debeMotivo = total < vb::Currency() ? !EsDebito : EsDebito;
             const vb::Currency totalAbs = total < vb::Currency() ? -total : total;
             if (totalAbs != vb::Currency())
                 escribe(cuentaMotivo, totalAbs, debeMotivo);
             for (const auto &cuenta : cuentas) {
                 secuencia += 1;
                 if (cuenta.monto == vb::Currency())
                     continue;
                 const bool negativo = cuenta.monto < vb::Currency();
                 escribe(cuenta.clave, negativo ? -cuenta.monto : cuenta.monto, negativo ? EsDebito : !EsDebito);
             }
             for (const QString &s : sentencias)
                 resultado += QStringLiteral("\r\n") + s;
             Secuencia = int16_t(secuencia + 1);
         }},
        gBaseDatos().Reporter(QStringLiteral("GenerarAsientoStock")));
    gBaseDatos().CierraRecordset(rs);
    if (!completo) {
        asientoAbandonado_ = true;
        return QString();
    }
    return resultado;
}

void ClsCmnCptes::ActualizaBuchon(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString *SentenciaSQL,
                                  const QString &, const QString &Cuenta, const QString &ProcesoLote)
{
    auto &fn = BriscaNet2::Funciones();
    auto &c = ModGlobal::gCamposSQL;
    c.assign(11, ModGlobal::CampoSQL{});
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    auto pon = [&](int i, const char *campo, const std::function<QString()> &valor) {
        return [&c, i, campo, valor] {
            c[size_t(i)].Campo = QString::fromLatin1(campo);
            c[size_t(i)].Valor = valor();
        };
    };
    const QString programa = ModGlobal::NombrePrograma();
    vb::ResumeNext({
        pon(0, "TC", [&] { return Codigo(vb::Trim(TC), 4); }),
        pon(1, "IdComprobante", [&] { return Texto(SucNroLetra); }),
        pon(2, "IdComplemento",
            [&] { return IdComplemento.isEmpty() ? QStringLiteral("0") : Numero(IdComplemento); }),
        pon(3, "Tipo_accion",
            [&] { return lEsAlta ? QStringLiteral("'A'") : lEsModificacion ? QStringLiteral("'M'") : QStringLiteral("'B'"); }),
        pon(4, "FECHAHORA", [&] { return Texto(vb::Format(DB_Dll::Now(), ModGlobal::FmtFechaHora())); }),
        pon(5, "Usuario", [&] { return Texto(ModGlobal::gUsuarioSistema); }),
        pon(6, "PC", [&] { return Texto(ModGlobal::NombreEstacion()); }),
        pon(7, "SYSTEMUSER", [&] { return Texto(programa); }),
        pon(8, "Proceso",
            [&] {
                return Texto(fn.AlineaIzquierda(vb::Trim(programa) + QStringLiteral(" ") + ModGlobal::gParametroAdicional,
                                                255));
            }),
        pon(9, "ProcesoLote", [&] { return Texto(vb::Trim(fn.AlineaIzquierda(vb::Trim(ProcesoLote), 25))); }),
        pon(10, "Cuenta", [&] { return Texto(vb::Trim(fn.AlineaIzquierda(vb::Trim(Cuenta), 15))); }),
        [&] { ModGlobal::ArmaValuesSQL(sql, c, true); },
        [&] {
            if (GeneraSentencia) {
                if (SentenciaSQL)
                    *SentenciaSQL = sql;
            } else {
                gBaseDatos().EjecutaConsultaSQL(sql);
            }
        },
    });
}
