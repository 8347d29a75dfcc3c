#include "queries/ConsultaComprobantes.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"

#include <QRegularExpression>
#include <cmath>

namespace ConsultaComprobantes {

namespace {

bool Es(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool EsUno(const QString &tc, std::initializer_list<const char *> tipos)
{
    for (const char *t : tipos)
        if (Es(tc, t))
            return true;
    return false;
}

const QString kCabezaPreparado = QStringLiteral(
    " SELECT * FROM ( SELECT *  ,"
    " (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on "
    "mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion "
    "is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and "
    "mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = "
    "v_mv_cpteinsumos.IdArticulo"
    " LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and "
    "mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and "
    "ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  "
    "v_mv_cpteinsumos.cantidadafacturar > 0"
    " and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and "
    "v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado");

// The validity condition of pending quotations.
QString Vigencia(const Pedido &p)
{
    const double dias = std::nearbyint(vb::Val(p.Cfg(QStringLiteral("VigenciaPresupuestos"))));
    if (!(dias > 0))
        return QString();
    const QDate desde = p.FechaServidor.addDays(-qint64(dias));
    return QStringLiteral(" and fecha >= '") + desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("' ");
}

} // namespace

Modo LeeModo(const QString &tc)
{
    struct Fila {
        const char *entra;
        const char *sale;
        bool pendientes;
        bool transporte;
    };
    static const Fila tabla[] = {
        {"RM/PENDIENTES", "RM", true, false},         {"NP/PENDIENTES", "NP", true, false},
        {"OT/PENDIENTES", "OT", true, false},         {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},         {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM-T", false, true},       {"FP/PENDIENTES", "FP", false, false},
    };
    Modo m{tc};
    // Each row is tested on what the rows before it left.
    for (const Fila &f : tabla) {
        if (Es(m.TC, f.entra)) {
            m.TC = QString::fromLatin1(f.sale);
            m.Pendientes = m.Pendientes || f.pendientes;
            m.Transporte = m.Transporte || f.transporte;
        }
    }
    return m;
}

QString CondicionBusqueda(const QString &nombre, const QString &numero)
{
    QString s;
    if (!nombre.isEmpty() && nombre.compare(QStringLiteral("Buscar por nombre..."), Qt::CaseInsensitive) != 0)
        s = QStringLiteral("AND NOMBRE LIKE '%") + dbtext::DoblaComillas(nombre.trimmed()) + QStringLiteral("%' ");
    if (!numero.isEmpty() && numero.compare(QStringLiteral("Buscar por Numero..."), Qt::CaseInsensitive) != 0)
        s = QStringLiteral("AND IDCOMPROBANTE LIKE '%") + dbtext::DoblaComillas(numero.trimmed()) + QStringLiteral("%' ");
    return s;
}

QString Sentencia(Pedido &p)
{
    const QString &tc = p.TC;
    const QString T = BriscaNet2::Funciones().FormatoSQL(tc.trimmed(), 4);
    const QString S = CondicionBusqueda(p.TxtNombre, p.TxtNumero);
    if (Es(tc, "OC") || Es(tc, "FP") || p.Transporte)
        p.Filtro.remove(QRegularExpression(QStringLiteral("where"), QRegularExpression::CaseInsensitiveOption));
    const QString F = p.Filtro;
    const bool hayF = !F.trimmed().isEmpty();
    const QString yF = hayF ? QStringLiteral(" AND ") + F : QString();
    auto cfgSi = [&](const char *clave) { return Es(p.Cfg(QString::fromLatin1(clave)), "SI"); };
    const bool npPreparadas = Es(p.Cfg(QStringLiteral("FacturaNPPreparadas")).trimmed(), "SI");

    if (Es(tc, "RMC") && p.Pendientes)
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                              "C_RemitosPendientes with(nolock) WHERE TC = '") +
               T + QStringLiteral("' ") + S + yF + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");

    if (Es(tc, "RM") && p.Pendientes) {
        const bool contado = cfgSi("UsaRemitoContado");
        if (hayF && contado)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' "
                                  "AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = '") +
                   T + QStringLiteral("' ") + S + QStringLiteral(" AND ") + F +
                   QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        if (hayF)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                  "CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS "
                                  "OBSERVACIONES ,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES "
                                  "END AS COMENTARIOS ,FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE "
                                  "COMPLEMENTARIO = 0 AND TC = '") +
                   T + QStringLiteral("'") + S + QStringLiteral(" AND ") + F +
                   QStringLiteral("  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC");
        if (contado && !cfgSi("EntregaParcialRemito"))
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                                  "V_RemitosPendientes with(nolock) WHERE TC = '") +
                   T + QStringLiteral("'") + S + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                              "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
                              "COMPLEMENTARIO = 0 AND TC = '") +
               T + QStringLiteral("'") + S + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC");
    }

    if (Es(tc, "T3"))
        return QStringLiteral("SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");

    if (EsUno(tc, {"NCPE", "NDPR"})) {
        if (hayF)
            return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + T + QStringLiteral("' AND ") +
                   F + QStringLiteral(" ORDER BY SUCURSAL, NUMERO, LETRA DESC ");
        return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + T +
               QStringLiteral("' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC");
    }

    if (EsUno(tc, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"})) {
        if (hayF)
            return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + T + QStringLiteral("'") + S +
                   QStringLiteral(" AND ") + F + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC ");
        return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + T + QStringLiteral("'") + S +
               QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }

    if (Es(tc, "OT") && p.Pendientes)
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, "
                              "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE "
                              "TC = '") +
               T + QStringLiteral("'") + S + yF + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    if (Es(tc, "OT")) {
        if (hayF)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , "
                                  "ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes "
                                  "with(nolock) WHERE TC = '") +
                   T + QStringLiteral("'") + S + QStringLiteral(" AND ") + F + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
                              "Importe FROM V_OT_Pendientes with(nolock) WHERE TC = '") +
               T + QStringLiteral("'") + S + QStringLiteral(" ") + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }

    if (Es(tc, "NP") && p.Pendientes) {
        if (npPreparadas && hayF)
            return kCabezaPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE TC = '") + T +
                   QStringLiteral("'") + S + QStringLiteral(" AND ") + F +
                   QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ") +
                   QStringLiteral(") as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC");
        if (npPreparadas)
            return kCabezaPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock)  WHERE TC = '") + T +
                   QStringLiteral("'") + S + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0") +
                   QStringLiteral(") as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC");
        if (hayF)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                                  "Importe, FechaPreparacion, fechahora_grabacion,IdPalm,CASE WHEN OBSERVACIONES IS NULL "
                                  "THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN OBSERVACIONES IS "
                                  "NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS "
                                  ",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = '") +
                   T + QStringLiteral("'") + S + QStringLiteral(" AND ") + F +
                   QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                              "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
                              "fechahora_modificacion,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE "
                              "OBSERVACIONES END AS OBSERVACIONES ,CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS "
                              "ELSE OBSERVACIONES END AS COMENTARIOS  FROM V_MV_CPTE with(nolock) WHERE TC = '") +
               T + QStringLiteral("'") + S + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC");
    }

    if (Es(tc, "PR") && p.Pendientes) {
        const QString D = Vigencia(p);
        const bool soloAprobados = Es(p.Cfg(QStringLiteral("NPSinAprobar")), "NO");
        if (hayF)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                  "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
                                  "WHERE TC = '") +
                   T + QStringLiteral("'") + S +
                   (soloAprobados ? QStringLiteral(" AND APROBADO = 1 AND ") : QStringLiteral(" AND   ")) + F + D +
                   QStringLiteral(" AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                              "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = '") +
               T + QStringLiteral("'") + S + D +
               (soloAprobados ? QStringLiteral(" AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC")
                              : QStringLiteral(" ORDER BY IDCOMPROBANTE DESC"));
    }

    if (Es(tc, "OC"))
        return QStringLiteral(" SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
                              "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = '") +
               T + QStringLiteral("'") + S +
               QStringLiteral(" AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)") +
               (hayF ? QStringLiteral(" AND ") : QString()) + F + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");

    if (Es(tc, "FP"))
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                              "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = '") +
               T + QStringLiteral("' ") + (hayF ? QStringLiteral(" AND ") : QString()) + F + QStringLiteral(" ") + S +
               QStringLiteral("  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC");

    if (Es(tc, "RM") && p.Transporte)
        return QStringLiteral("SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
                              "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ") +
               QStringLiteral(" FROM         dbo.V_MV_Stock LEFT OUTER JOIN") +
               QStringLiteral(" dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND") +
               QStringLiteral(" dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen") +
               QStringLiteral(" WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
                              "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = "
                              "N'TKFC' OR dbo.MV_APLICACION.TC = N'TK') ") +
               (hayF ? QStringLiteral(" AND ") : QString()) + F +
               QStringLiteral(" GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,"
                              "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA "
                              "DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO");

    // Every other type, and RM, NP and PR when not pending.
    if (hayF && Es(tc, "NP") && npPreparadas)
        return kCabezaPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = '") +
               T + QStringLiteral("'") + S + QStringLiteral(" AND ") + F +
               QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0 ") +
               QStringLiteral(") as a WHERE preparado>0 ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    if (hayF && EsUno(tc, {"RM", "NP"}))
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND TC = '") + T +
               QStringLiteral("'") + S + QStringLiteral(" AND ") + F +
               QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0  ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ");
    if (hayF)
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = '") + T + QStringLiteral("'") + S +
               QStringLiteral(" AND ") + F + QStringLiteral(" ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ");
    if (Es(tc, "RM"))
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = '") +
               T + QStringLiteral("'") + S + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    if (Es(tc, "NP") && npPreparadas)
        return kCabezaPreparado + QStringLiteral(" FROM V_MV_CPTE  with(nolock) WHERE   TC = '") + T + QStringLiteral("'") +
               S + QStringLiteral(" ") + QStringLiteral(") as a WHERE preparado>0 ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = '") + T + QStringLiteral("'") + S +
           QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
}

} // namespace ConsultaComprobantes
