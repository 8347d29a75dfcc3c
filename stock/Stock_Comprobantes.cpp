#include "stock/Stock_Comprobantes.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vouchers/Def_QConsulta.h"

namespace Stock {

QString AsignarNumeroComprobante(const QString &TC, const QString &Sucursal, const QString &Letra)
{
    QString sucursal = Sucursal, letra = Letra, numero;
    bool modificaNumeracion = false;
    bool usado = false;
    QString resultado;
    ado::Recordset rs;
    const QString tc = dbtext::DoblaComillas(TC);
    vb::RunSteps(
        {[&] {
             Def_QConsulta::Obtener_Nro_Comprobante(TC, sucursal, numero, letra, modificaNumeracion, true, QString(),
                                                    ModGlobal::gUnidadNegocio, false);
         },
         [&] {
             gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = '") +
                                             tc + QStringLiteral("' AND IDCOMPROBANTE = '") +
                                             dbtext::DoblaComillas(sucursal + numero + letra) + QStringLiteral("'"),
                                         rs);
             usado = !rs.EOF_();
         },
         [&] {
             if (!usado)
                 return;
             // The proposed number is taken: the highest number in use, plus one.
             numero.clear();
             gBaseDatos().AbrirRecordset(
                 QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) WHERE TC = '") + tc +
                     QStringLiteral("' AND ") + Def_QConsulta::EnSucursal(QStringLiteral("IDCOMPROBANTE"), sucursal) +
                     QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1)= '") + dbtext::DoblaComillas(letra) +
                     QStringLiteral("'"),
                 rs);
             const QVariant ultimo = rs.EOF_() ? QVariant() : rs.Value(QStringLiteral("ULTIMO"));
             const double siguiente = ultimo.isNull() ? 1 : vb::Val(vb::Mid(ultimo.toString(), 5, 8)) + 1;
             // Nine digits would no longer fit the voucher id.
             if (siguiente > 99999999)
                 throw vb::Error(vb::ErrOverflow, QStringLiteral("Desbordamiento: no quedan números para ") +
                                                      vb::Trim(TC) + QStringLiteral(" ") + sucursal +
                                                      QStringLiteral(" ") + letra);
             numero = vb::Format(siguiente, QStringLiteral("00000000"));
         },
         [&] { gBaseDatos().CierraRecordset(rs); },
         [&] {
             if (!numero.isEmpty())
                 resultado = sucursal + numero + letra;
         }},
        gBaseDatos().Reporter(QStringLiteral("AsignarNumeroComprobante")));
    gBaseDatos().CierraRecordset(rs);
    return resultado;
}

bool HayInsumos()
{
    bool hay = true;
    ado::Recordset rs;
    vb::RunSteps({[&] {
                      gBaseDatos().AbrirRecordset(
                          QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_INSUMOS with(nolock)"), rs);
                  },
                  [&] {
                      if (rs.State() == ado::adStateOpen)
                          hay = !rs.EOF_();
                  },
                  [&] { gBaseDatos().CierraRecordset(rs); }},
                 gBaseDatos().Reporter(QStringLiteral("HayInsumos")));
    gBaseDatos().CierraRecordset(rs);
    return hay;
}

bool IdArticuloTieneInsumos(const QString &IdArticulo, std::vector<InsumoArticulo> &Insumos, bool SoloExistencia)
{
    auto &fn = BriscaNet2::Funciones();
    const auto vacio = [&] {
        return InsumoArticulo{fn.AlineaIzquierda(QString(), 25), fn.AlineaIzquierda(QString(), 4), 0};
    };
    bool tiene = false;
    ado::Recordset rs;
    vb::RunSteps(
        {[&] {
             gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = '") +
                                             fn.FormatoSQL(vb::Trim(IdArticulo), 25) + QStringLiteral("'"),
                                         rs);
         },
         [&] {
             Insumos.assign(1, vacio());
             tiene = !rs.EOF_();
         },
         [&] {
             if (!tiene || SoloExistencia)
                 return;
             for (; !rs.EOF_(); rs.MoveNext()) {
                 InsumoArticulo &insumo = Insumos.back();
                 insumo.IdArticuloInsumo =
                     fn.AlineaIzquierda(fn.ValorCampo(rs.Value(QStringLiteral("IdArticuloInsumo"))), 25);
                 insumo.IdUnidadInsumo = fn.AlineaIzquierda(fn.ValorCampo(rs.Value(QStringLiteral("IdUnidadInsumo"))), 4);
                 insumo.Cantidad = fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("Cantidad"))));
                 Insumos.push_back(vacio());
             }
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        gBaseDatos().Reporter(QStringLiteral("IdArticuloTieneInsumos")));
    gBaseDatos().CierraRecordset(rs);
    return tiene;
}

void ObtieneFormatoImportacion(QString &Nombre, QString &Tipo, QString &Separador)
{
    struct Formato {
        const char *nombre, *tipo, *separador;
    };
    static const Formato formatos[] = {
        {"Codigo,Descripcion,Cantidad (Sep: TAB)", "CDC", "\t"},
        {"Codigo,Descripcion,Cantidad (Sep: ,) coma", "CDC", ","},
        {"Codigo,Cantidad             (Sep: TAB)", "CC", "\t"},
        {"Codigo,Cantidad             (Sep: ,) coma", "CC", ","},
        {"Codigo,Cantidad             (Sep: +) Simbolo mas", "CC", "+"},
        {"Codigo (Solo para productos Pesables)", "C", ""},
    };
    const QString nombre = vb::Trim(ModGlobal::Cfg(QStringLiteral("ImportaMov")));
    for (const Formato &f : formatos) {
        if (nombre.compare(QLatin1String(f.nombre), Qt::CaseInsensitive) == 0) {
            Nombre = nombre;
            Tipo = QLatin1String(f.tipo);
            Separador = QLatin1String(f.separador);
            return;
        }
    }
    Nombre = QLatin1String(formatos[0].nombre);
    Tipo = QLatin1String(formatos[0].tipo);
    Separador = QLatin1String(formatos[0].separador);
}

} // namespace Stock
