#include "printing/PlantillasReporte.h"

#include "printing/ConsultaFormulario.h"

#include "db/LBM_Common.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace printing {

namespace {

[[noreturn]] void NoEsFormulario(const QString &nombre, const QString &detalle)
{
    FormularioNoValido(nombre, detalle);
}

CampoPlantilla LeeCampo(const QJsonObject &o)
{
    return {o.value(QLatin1String("etiqueta")).toString(), o.value(QLatin1String("campo")).toString(),
            o.value(QLatin1String("formato")).toString(), o.value(QLatin1String("formula")).toString()};
}

// A form reads rows: one SELECT, nothing else; its sort texts and link
// columns are plain column lists.
QString Consulta(const QJsonObject &o, const QString &nombre)
{
    const QString consulta = o.value(QLatin1String("consulta")).toString().trimmed();
    VerificaConsulta(consulta, nombre, QStringLiteral("la consulta"));
    return consulta;
}

QString Orden(const QJsonObject &o, const QString &nombre)
{
    const QString texto = o.value(QLatin1String("orden")).toString();
    VerificaOrden(texto, nombre, QStringLiteral("el orden"));
    return texto;
}

QList<ColumnaPlantilla> LeeColumnas(const QJsonObject &o)
{
    QList<ColumnaPlantilla> columnas;
    for (const auto &v : o.value(QLatin1String("columnas")).toArray()) {
        const QJsonObject c = v.toObject();
        ColumnaPlantilla col;
        col.titulo = c.value(QLatin1String("titulo")).toString();
        col.campo = c.value(QLatin1String("campo")).toString();
        col.formato = c.value(QLatin1String("formato")).toString();
        col.ancho = c.value(QLatin1String("ancho")).toDouble(1);
        col.derecha = c.value(QLatin1String("derecha")).toBool();
        col.total = c.value(QLatin1String("total")).toBool();
        col.siCampo = c.value(QLatin1String("siCampo")).toString();
        col.siValor = c.value(QLatin1String("siValor")).toString();
        if (col.ancho <= 0)
            col.ancho = 1;
        columnas << col;
    }
    return columnas;
}

// Stock vouchers: the lines of V_MV_STOCK with their lots and serials, as a
// storeroom signs them. The title is the voucher type's description, which
// tells the direction, so each quantity prints as moved (an exit's -2 is 2);
// a voucher whose own rows go both ways (a count's adjustment: +5 and -3)
// prints each with its sign, and its total is the net. Whether a row has
// one going the other way is one seek on the voucher's rows by sign
// (IX_V_MV_STOCK_SENTIDO), never a read of every row of the voucher again
// for each row.
// The lines may come from several warehouses, so the warehouse is shown on
// each line; quantities are added up per unit. A request's egress names the
// request and who asked for it; any voucher names its origin. A transfer
// prints its exits, which name the destination (see kSinEntradas); an entry
// printed without its exit (a transfer's copy in another company) names the
// warehouse it left on its line and the one it entered above, as the
// transfer's own paper does.
const char *const kStock = R"json({
  "titulo": "%TITULO%",
  "campoTitulo": "DescripcionTipo",
  "consulta": "SELECT V_MV_STOCK.TC, (SELECT MAX(V_TA_CPTE.DESCRIPCION) FROM V_TA_CPTE WHERE V_TA_CPTE.CODIGO = V_MV_STOCK.TC) AS DescripcionTipo, V_MV_STOCK.IdComprobante, V_MV_STOCK.Fecha, CASE WHEN V_MV_STOCK.Cantidad > 0 AND V_MV_STOCK.IDDEPOSITO_DESTINO IS NOT NULL THEN V_MV_STOCK.IDDEPOSITO_DESTINO ELSE V_MV_STOCK.IdDeposito END AS IdDeposito, CASE WHEN V_MV_STOCK.Cantidad > 0 AND V_MV_STOCK.IDDEPOSITO_DESTINO IS NOT NULL THEN V_MV_STOCK.IdDeposito ELSE V_MV_STOCK.IDDEPOSITO_DESTINO END AS IDDEPOSITO_DESTINO, V_MV_STOCK.IdArticulo, V_MV_STOCK.Descripcion, V_MV_STOCK.NroLote, V_MV_STOCK.NroSerie, V_MV_STOCK.IdUnidad, CASE WHEN COALESCE(V_MV_STOCK.IDDEPOSITO_DESTINO, '') = '' AND ((V_MV_STOCK.Cantidad > 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad < 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = '')) OR (V_MV_STOCK.Cantidad < 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad > 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = ''))) THEN V_MV_STOCK.Cantidad ELSE ABS(V_MV_STOCK.Cantidad) END AS Cantidad, V_MV_STOCK.Tc_Origen, V_MV_STOCK.IdComprobante_Origen, V_MV_STOCK.UNEGOCIO, (SELECT MAX(SOLICITUDPNL.NroSolicitud) FROM SOLICITUDPNL WHERE V_MV_STOCK.TC = 'SPNL' AND SOLICITUDPNL.NroSolicitud = V_MV_STOCK.IdComprobante) AS Solicitud, (SELECT MAX(SOLICITUDPNL.Usuario) FROM SOLICITUDPNL WHERE V_MV_STOCK.TC = 'SPNL' AND SOLICITUDPNL.NroSolicitud = V_MV_STOCK.IdComprobante) AS Solicitante FROM %ORIGEN%",
  "tablas": {"V_MV_STOCK": "V_MV_STOCK"},
  "orden": "V_MV_STOCK.Secuencia, V_MV_STOCK.ID",
  "numero": "IdComprobante", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Tipo", "campo": "TC"},
    {"etiqueta": "Fecha", "campo": "Fecha", "formato": "fecha"},
    {"etiqueta": "Depósito destino", "campo": "IDDEPOSITO_DESTINO"},
    {"etiqueta": "Solicitud", "campo": "Solicitud", "formato": "comprobante"},
    {"etiqueta": "Solicitante", "campo": "Solicitante"},
    {"etiqueta": "Origen", "campo": "Tc_Origen"},
    {"etiqueta": "Comprobante origen", "campo": "IdComprobante_Origen", "formato": "comprobante"},
    {"etiqueta": "Unidad de negocio", "campo": "UNEGOCIO"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "IdArticulo"},
    {"titulo": "Descripción", "campo": "Descripcion"},
    {"titulo": "Depósito", "campo": "IdDeposito"},
    {"titulo": "Lote", "campo": "NroLote"},
    {"titulo": "Serie", "campo": "NroSerie"},
    {"titulo": "Unidad", "campo": "IdUnidad"},
    {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total", "totalPor": "IdUnidad",
  "firmas": ["Entregó", "Recibió", "Autorizó"]
})json";

// Receptions of purchase orders: the stock lines of the reception with the
// order each one receives and the supplier's name from the order.
const char *const kRecepcion = R"json({
  "titulo": "INFORME DE RECEPCIÓN",
  "consulta": "SELECT V_MV_STOCK.TC, V_MV_STOCK.IdComprobante, V_MV_STOCK.Fecha, V_MV_STOCK.IdDeposito, V_MV_STOCK.IdArticulo, V_MV_STOCK.Descripcion, COALESCE(NULLIF(V_MV_STOCK.NroLote, ''), V_MV_STOCK.NroSerie) AS LoteSerie, V_MV_STOCK.IdUnidad, V_MV_STOCK.Cantidad, V_MV_STOCK.Tc_Origen, V_MV_STOCK.IdComprobante_Origen, V_MV_STOCK.CuentaProveedor, V_MV_STOCK.UNEGOCIO, C_MV_CPTE.NOMBRE FROM V_MV_STOCK LEFT JOIN C_MV_CPTE ON C_MV_CPTE.TC = V_MV_STOCK.Tc_Origen AND C_MV_CPTE.IDCOMPROBANTE = V_MV_STOCK.IdComprobante_Origen AND C_MV_CPTE.CUENTA = V_MV_STOCK.CuentaProveedor",
  "tablas": {"V_MV_STOCK": "V_MV_STOCK"},
  "orden": "V_MV_STOCK.Secuencia, V_MV_STOCK.ID",
  "numero": "IdComprobante", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Fecha", "campo": "Fecha", "formato": "fecha"},
    {"etiqueta": "Proveedor", "campo": "CuentaProveedor"},
    {"etiqueta": "Razón social", "campo": "NOMBRE"},
    {"etiqueta": "Unidad de negocio", "campo": "UNEGOCIO"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "IdArticulo"},
    {"titulo": "Descripción", "campo": "Descripcion"},
    {"titulo": "Orden de compra", "campo": "IdComprobante_Origen", "formato": "comprobante"},
    {"titulo": "Depósito", "campo": "IdDeposito"},
    {"titulo": "Lote / Serie", "campo": "LoteSerie"},
    {"titulo": "Unidad", "campo": "IdUnidad"},
    {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total", "totalPor": "IdUnidad"
})json";

const char *const kSolicitud = R"json({
  "titulo": "SOLICITUD DE PAÑOL",
  "consulta": "SELECT SOLICITUDPNL.NroSolicitud, SOLICITUDPNL.FechaCarga, SOLICITUDPNL.FechaComprometido, SOLICITUDPNL.Usuario AS Solicitante, SOLICITUDPNL.Comentario, SOLICITUDPNL.UNegocio, SOLICITUDPNL.ProveedorSug, SOLICITUDPNLDET.Secuencia, SOLICITUDPNLDET.IdArticulo, SOLICITUDPNLDET.Descripcion, SOLICITUDPNLDET.Cantidad, SOLICITUDPNLDET.UniMed, SOLICITUDPNLDET.TcOrigen, SOLICITUDPNLDET.CpteOrigen, SOLICITUDPNLDET.Observaciones FROM SOLICITUDPNL INNER JOIN SOLICITUDPNLDET ON SOLICITUDPNLDET.NroSolicitud = SOLICITUDPNL.NroSolicitud",
  "tablas": {"SOLICITUDPNL": "SOLICITUDPNL", "SOLICITUDPNLDET": "SOLICITUDPNLDET"},
  "orden": "SOLICITUDPNLDET.Secuencia",
  "numero": "NroSolicitud", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Fecha de carga", "campo": "FechaCarga", "formato": "fecha"},
    {"etiqueta": "Comprometida para", "campo": "FechaComprometido", "formato": "fecha"},
    {"etiqueta": "Solicitante", "campo": "Solicitante"},
    {"etiqueta": "Unidad de negocio", "campo": "UNegocio"},
    {"etiqueta": "Comentario", "campo": "Comentario"},
    {"etiqueta": "Proveedor sugerido", "campo": "ProveedorSug"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "IdArticulo", "ancho": 2.7},
    {"titulo": "Descripción", "campo": "Descripcion", "ancho": 4.1},
    {"titulo": "Origen", "campo": "TcOrigen", "ancho": 1.4},
    {"titulo": "Cpte. origen", "campo": "CpteOrigen", "formato": "comprobante", "ancho": 3.1},
    {"titulo": "Observaciones", "campo": "Observaciones", "ancho": 2.9},
    {"titulo": "Unidad", "campo": "UniMed", "ancho": 1.6},
    {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "ancho": 2, "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total", "totalPor": "UniMed"
})json";

// Accounting entries: the lines of MV_ASIENTOS with their accounts.
const char *const kAsientos = R"json({
  "titulo": "%TITULO%",
  "consulta": "SELECT MV_ASIENTOS.TC, MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, MV_ASIENTOS.PERIODO, MV_ASIENTOS.Mes_Operativo, MV_ASIENTOS.[NUMERO ASIENTO] AS NroAsiento, MV_ASIENTOS.Fecha, MV_ASIENTOS.Cuenta, MA_CUENTAS.Descripcion AS DescripcionCuenta, MV_ASIENTOS.Detalle, MV_ASIENTOS.[DEBE-HABER] AS DH, MV_ASIENTOS.Importe FROM MV_ASIENTOS LEFT JOIN MA_CUENTAS ON MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta",
  "tablas": {"MV_ASIENTOS": "MV_ASIENTOS"},
  "orden": "MV_ASIENTOS.[NUMERO ASIENTO], MV_ASIENTOS.Secuencia, MV_ASIENTOS.ID",
  "numero": "NroAsiento",
  "encabezado": [
    {"etiqueta": "Empresa", "formula": "EMPRESA"},
    {"etiqueta": "Comprobante", "campo": "TC"},
    {"etiqueta": "Sucursal", "campo": "SUCURSAL"},
    {"etiqueta": "Número", "campo": "NUMERO"},
    {"etiqueta": "Letra", "campo": "LETRA"},
    {"etiqueta": "Fecha", "campo": "Fecha", "formato": "fecha"},
    {"etiqueta": "Período", "campo": "PERIODO"},
    {"etiqueta": "Mes operativo", "campo": "Mes_Operativo"}
  ],
  "columnas": [
    {"titulo": "Cuenta", "campo": "Cuenta", "ancho": 2},
    {"titulo": "Descripción", "campo": "DescripcionCuenta", "ancho": 5},
    {"titulo": "Detalle", "campo": "Detalle", "ancho": 4},
    {"titulo": "Debe", "campo": "Importe", "formato": "importe", "ancho": 2, "derecha": true, "total": true, "siCampo": "DH", "siValor": "D"},
    {"titulo": "Haber", "campo": "Importe", "formato": "importe", "ancho": 2, "derecha": true, "total": true, "siCampo": "DH", "siValor": "H"}
  ],
  "etiquetaTotal": "Totales"
})json";

// Purchase vouchers: C_MV_CPTE with its lines.
const char *const kCompras = R"json({
  "titulo": "%TITULO%",
  "consulta": "SELECT C_MV_CPTE.TC, C_MV_CPTE.IDCOMPROBANTE, C_MV_CPTE.CUENTA, C_MV_CPTE.NOMBRE, C_MV_CPTE.FECHA, C_MV_CPTE.comentarios, C_MV_CPTE.UNegocio, C_MV_CPTEINSUMOS.Secuencia, C_MV_CPTEINSUMOS.idarticulo, C_MV_CPTEINSUMOS.Descripcion, C_MV_CPTEINSUMOS.IdUnidad, C_MV_CPTEINSUMOS.IdDeposito, C_MV_CPTEINSUMOS.CANTIDAD, C_MV_CPTEINSUMOS.RECEPCIONADOUD FROM C_MV_CPTE INNER JOIN C_MV_CPTEINSUMOS ON C_MV_CPTEINSUMOS.TC = C_MV_CPTE.TC AND C_MV_CPTEINSUMOS.IdComprobante = C_MV_CPTE.IDCOMPROBANTE AND C_MV_CPTEINSUMOS.CUENTA = C_MV_CPTE.CUENTA",
  "tablas": {"C_MV_CPTE": "C_MV_CPTE", "C_MV_CPTEINSUMOS": "C_MV_CPTEINSUMOS"},
  "orden": "C_MV_CPTEINSUMOS.Secuencia, C_MV_CPTEINSUMOS.ID",
  "numero": "IDCOMPROBANTE", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Proveedor", "campo": "CUENTA"},
    {"etiqueta": "Razón social", "campo": "NOMBRE"},
    {"etiqueta": "Fecha", "campo": "FECHA", "formato": "fecha"},
    {"etiqueta": "Unidad de negocio", "campo": "UNegocio"},
    {"etiqueta": "Comentarios", "campo": "comentarios"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "idarticulo", "ancho": 3},
    {"titulo": "Descripción", "campo": "Descripcion", "ancho": 6},
    {"titulo": "Depósito", "campo": "IdDeposito", "ancho": 1.9},
    {"titulo": "Unidad", "campo": "IdUnidad", "ancho": 1.6},
    {"titulo": "Cantidad", "campo": "CANTIDAD", "formato": "numero", "ancho": 2, "derecha": true, "total": true},
    {"titulo": "Recibido", "campo": "RECEPCIONADOUD", "formato": "numero", "ancho": 2, "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total", "totalPor": "IdUnidad"
})json";

// Vouchers printed from their staging rows: one printed line per row, in the
// order they were staged, with the voucher's QR code in the header. The
// header's observations are the staged header text, or, when the voucher
// has none (staged as "."), the comment stored on the voucher itself.
const char *const kStaging = R"json({
  "titulo": "%TITULO%",
  "consulta": "SELECT Aux_MV_Cpte.ID, Aux_MV_Cpte.TC, Aux_MV_Cpte.IDCOMPROBANTE, Aux_MV_Cpte.Tipo, Aux_MV_Cpte.Seccion, Aux_MV_Cpte.Columna1, Aux_MV_Cpte.Columna2, Aux_MV_Cpte.Columna3, Aux_MV_Cpte.Columna4, Aux_MV_Cpte.Columna6, Aux_MV_Cpte.Columna8, Aux_MV_Cpte.Encabezado, Aux_MV_Cpte.PieDePagina, Aux_MV_Cpte.IMPORTEENLETRAS, Aux_MV_Cpte.FormaDePago, V_MV_CPTE.CUENTA, V_MV_CPTE.Nombre, V_MV_CPTE.FECHA, CASE WHEN LTRIM(RTRIM(ISNULL(Aux_MV_Cpte.Encabezado, ''))) IN ('', '.') THEN ISNULL(V_MV_CPTE.OBSERVACIONES, V_MV_CPTE.COMENTARIOS) ELSE Aux_MV_Cpte.Encabezado END AS Observaciones, AUX_MV_CPTEQR.QR_AFIP FROM Aux_MV_Cpte INNER JOIN V_MV_CPTE ON V_MV_CPTE.TC = Aux_MV_Cpte.TC AND V_MV_CPTE.IDCOMPROBANTE = Aux_MV_Cpte.IDCOMPROBANTE AND V_MV_CPTE.IdComplemento = Aux_MV_Cpte.IDCOMPLEMENTO LEFT JOIN AUX_MV_CPTEQR ON AUX_MV_CPTEQR.TC = Aux_MV_Cpte.TC AND AUX_MV_CPTEQR.IdComprobante = Aux_MV_Cpte.IDCOMPROBANTE AND AUX_MV_CPTEQR.Usuario = Aux_MV_Cpte.USUARIO",
  "tablas": {"AUX_MV_CPTE": "Aux_MV_Cpte", "V_MV_CPTE": "V_MV_CPTE"},
  "orden": "Aux_MV_Cpte.ID",
  "numero": "IDCOMPROBANTE", "formatoNumero": "comprobante",
  "imagen": "QR_AFIP",
  "encabezado": [
    {"etiqueta": "Cuenta", "campo": "CUENTA"},
    {"etiqueta": "Nombre", "campo": "Nombre"},
    {"etiqueta": "Fecha", "campo": "FECHA", "formato": "fecha"},
    {"etiqueta": "Observaciones", "campo": "Observaciones"},
    {"etiqueta": "Son", "campo": "IMPORTEENLETRAS"},
    {"etiqueta": "Forma de pago", "campo": "FormaDePago"}
  ],
  "columnas": [
    {"titulo": "Sección", "campo": "Seccion", "ancho": 8},
    {"titulo": "Código", "campo": "Columna1", "ancho": 2.4},
    {"titulo": "Descripción", "campo": "Columna2", "ancho": 5},
    {"titulo": "Ud.", "campo": "Columna3", "ancho": 1},
    {"titulo": "Cantidad", "campo": "Columna4", "ancho": 1.7, "derecha": true},
    {"titulo": "Importe", "campo": "Columna6", "ancho": 2, "derecha": true},
    {"titulo": "Lote", "campo": "Columna8", "ancho": 2}
  ],
  "numeraLineas": false
})json";

QString Con(const char *texto, const QString &titulo)
{
    return QString::fromUtf8(texto).replace(QLatin1String("%TITULO%"), titulo);
}

// The posting stores a transfer's line twice: the exit at the origin, naming
// the destination, and the entry at the destination, naming the origin. The
// stock forms, whoever prints them (by the voucher's type, the mail after
// the save, the load report), read every row but those entries, so each
// line prints once, as it moved. An entry is left out only beside the exit
// it answers: a transfer's copy in another company holds its entries alone
// and prints them, and a voucher of any other shape prints every row.
const char *const kSinEntradas =
    "(SELECT * FROM V_MV_STOCK WHERE NOT (Cantidad > 0 AND IDDEPOSITO_DESTINO IS NOT NULL AND EXISTS (SELECT 1 FROM "
    "V_MV_STOCK AS Salida WHERE Salida.TC = V_MV_STOCK.TC AND Salida.IdComprobante = V_MV_STOCK.IdComprobante AND "
    "Salida.IdComplemento = V_MV_STOCK.IdComplemento AND Salida.Cantidad < 0 AND Salida.IdDeposito = "
    "V_MV_STOCK.IDDEPOSITO_DESTINO AND Salida.IDDEPOSITO_DESTINO = V_MV_STOCK.IdDeposito))) AS V_MV_STOCK";

QString DeStock(const QString &titulo)
{
    return Con(kStock, titulo).replace(QLatin1String("%ORIGEN%"), QLatin1String(kSinEntradas));
}

} // namespace

QMap<QString, QString> PlantillasDePagosYProduccion();  // PlantillasReporte_Recibos.cpp

Plantilla LeePlantilla(const QByteArray &texto, const QString &nombre)
{
    if (texto.size() > 1024 * 1024)
        NoEsFormulario(nombre, QStringLiteral("demasiado grande"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        NoEsFormulario(nombre, error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("no es un objeto"));
    const QJsonObject o = doc.object();
    Plantilla p;
    p.nombre = nombre;
    p.titulo = o.value(QLatin1String("titulo")).toString();
    p.consulta = Consulta(o, nombre);
    const QJsonObject tablas = o.value(QLatin1String("tablas")).toObject();
    for (auto it = tablas.begin(); it != tablas.end(); ++it) {
        VerificaNombre(it.value().toString(), nombre, QStringLiteral("la tabla ") + it.key());
        p.tablas.insert(it.key().toUpper(), it.value().toString());
    }
    p.orden = Orden(o, nombre);
    p.numero = o.value(QLatin1String("numero")).toString();
    p.formatoNumero = o.value(QLatin1String("formatoNumero")).toString();
    for (const auto &v : o.value(QLatin1String("encabezado")).toArray())
        p.encabezado << LeeCampo(v.toObject());
    p.columnas = LeeColumnas(o);
    if (p.columnas.isEmpty())
        NoEsFormulario(nombre, QStringLiteral("sin columnas"));
    p.etiquetaTotal = o.value(QLatin1String("etiquetaTotal")).toString();
    p.totalPor = o.value(QLatin1String("totalPor")).toString();
    p.pie = o.value(QLatin1String("pie")).toString();
    p.campoTitulo = o.value(QLatin1String("campoTitulo")).toString();
    for (const auto &v : o.value(QLatin1String("firmas")).toArray())
        if (!v.toString().trimmed().isEmpty())
            p.firmas << v.toString().trimmed();
    p.imagen = o.value(QLatin1String("imagen")).toString();
    p.numeraLineas = o.value(QLatin1String("numeraLineas")).toBool(true);
    for (const auto &v : o.value(QLatin1String("subreportes")).toArray()) {
        const QJsonObject so = v.toObject();
        SubReportePlantilla sub;
        sub.nombre = so.value(QLatin1String("nombre")).toString().trimmed();
        sub.titulo = so.value(QLatin1String("titulo")).toString();
        sub.consulta = Consulta(so, nombre);
        sub.orden = Orden(so, nombre);
        sub.campoEnlace = so.value(QLatin1String("campoEnlace")).toString();
        sub.columnaEnlace = so.value(QLatin1String("columnaEnlace")).toString();
        if (!sub.columnaEnlace.isEmpty())
            VerificaNombre(sub.columnaEnlace, nombre, QStringLiteral("la columna de enlace"));
        sub.columnas = LeeColumnas(so);
        if (sub.nombre.isEmpty() || sub.columnas.isEmpty() || sub.campoEnlace.isEmpty() != sub.columnaEnlace.isEmpty())
            NoEsFormulario(nombre, QStringLiteral("subreporte ") + sub.nombre);
        p.subreportes << sub;
    }
    return p;
}

const QMap<QString, QString> &PlantillasIncluidas()
{
    static const QMap<QString, QString> plantillas = {
        {QStringLiteral("STK5.RPT"), DeStock(QStringLiteral("COMPROBANTE DE STOCK"))},
        {QStringLiteral("STK7.RPT"), DeStock(QStringLiteral("TRANSFERENCIA DE STOCK"))},
        // The reception (IR) and the consumption voucher (PE) ask for forms
        // of their own; both print their stock lines.
        {QStringLiteral("IR-OC.rpt"), QString::fromUtf8(kRecepcion)},
        {QStringLiteral("ParteConsumoPE.rpt"), DeStock(QStringLiteral("PARTE DE CONSUMO"))},
        {QStringLiteral("SOLICITUDPNL.rpt"), QString::fromUtf8(kSolicitud)},
        {QStringLiteral("SCOT-X.rpt"), Con(kCompras, QStringLiteral("SOLICITUD DE COTIZACIÓN"))},
        {QStringLiteral("OC.RPT"), Con(kCompras, QStringLiteral("ORDEN DE COMPRA"))},
        {QStringLiteral("Asientos.rpt"), Con(kAsientos, QStringLiteral("ASIENTO CONTABLE"))},
        {QStringLiteral("Asientos_80mm.rpt"), Con(kAsientos, QStringLiteral("ASIENTO CONTABLE"))},
        // Vouchers printed from their staging rows: the form of the type,
        // which the catalogue falls back to when no letter form is set.
        {QStringLiteral("FC.RPT"), Con(kStaging, QStringLiteral("FACTURA"))},
        {QStringLiteral("NC.RPT"), Con(kStaging, QStringLiteral("NOTA DE CRÉDITO"))},
        {QStringLiteral("ND.RPT"), Con(kStaging, QStringLiteral("NOTA DE DÉBITO"))},
        {QStringLiteral("OT.RPT"), Con(kStaging, QStringLiteral("ORDEN DE TRABAJO"))},
        {QStringLiteral("PR.RPT"), Con(kStaging, QStringLiteral("PRESUPUESTO"))},
        {QStringLiteral("RM.RPT"), Con(kStaging, QStringLiteral("REMITO"))},
        {QStringLiteral("AsientoCCosto.rpt"), Con(kAsientos, QStringLiteral("ASIENTO CONTABLE CON CENTRO DE COSTO"))},
    };
    static const QMap<QString, QString> todas = [] { auto m = plantillas; m.insert(PlantillasDePagosYProduccion()); return m; }();
    return todas;
}

namespace {

// A form this program shipped before, as it wrote it (SHA-256 of the file):
// a file that still holds one is the program's, not the site's, and takes
// the current form.
bool EsFormularioAnterior(const QByteArray &contenido)
{
    static const QSet<QByteArray> anteriores = {
        "09d0047f42387bff370c714589f22e641b8b20cee723fde26804323536a74628",
        "1187e28bbb9bcbcff59fec10c4205923d49b6f65a98f1e3bde37d388a72686dc",
        "133a6a6950aace3db0f5a833e2e8c2d28145d1fdc16a046a4a1f19fc062ca58f",
        "188e97f5d94edb7ddca16149ea327384422d336a1d60dea5798d36d5bc42b491",
        "205c030e77010b3bd091aba03f63368c91aee74502fe1fafbd9a5e26c1806707",
        "2c36b36dab6b720d86ed6251799820e1b78d3b6b4004e389183e4bcb83b65a79",
        "2ded0ad8166aab5624ef9490bc2340ae34cbd42ca3f28c0af240c704f5529409",
        "3a7b3d3f77298e10079b9b43bb75e2ea40333a6024c6795c84b73df492daa04a",
        "4445dc86b85601fb154b5d597175f1a6bdd00eec47134e3aed89b84fe0e5cc72",
        "53d4eaf2dd8bdbd62d120cdd2c13a94f63e71d2715b16a894f79dbfd356d7660",
        "5bf116749da0379ab85b983d6ec1abc2f87f83dfaece835da8f841bf8781c80a",
        "73840b9f9225b7d70fae9046c20422202846ee9b00b75820f19ef5982d7f12cf",
        "78add79a75c286d238bda89e72fc51345e1560334c542e3d31318d3b10ce1943",
        "7db8400a346dfaf54ab360e0d3358113eebac4bd2ba5b8911ddc97fe13602ac3",
        "7e2294b619338608ad91af3a463ac2a417c9a04d9cb70e45b7f27009d64e0861",
        "854d1b63e8d4c781cb3b93661a56b892b4ddf066da4e3d96a133e93958dfa8bd",
        "865754917e4e4a7f921e94587697a4490590df0d8338e06cd9f8f82b38a90e47",
        "8820eea552c0578be8da8f207b4d368446397ef82b9e515ee043eab9a828b1f9",
        "8d9143df1e41fae1fcf642bd51838748be483a1c1d0b8ffe0ee73bb032f99e97",
        "9714f09e0106ad38ab1752606e4a547728cf835bfd497d01da602f78714502e5",
        "9c980bdda881b2eb2c6a4c6cc640d122cd31dfe2c2d6d55785bf27b7f3883bb6",
        "a6b7feca2eb7bd1af6b7ea5a6406cf5f497be850fc1903a08f33416aec2595f1",
        "a923c0b9a2c38356db49349c00537b439ba4d85d3bc746d5aaa9cc97c39e40d7",
        "afee617776e98a2fa83f0e099a88ffdadca2025d115076544fe6080a2cc2ebb1",
        "b8bce74f14861a6b66eec6d46686219e583a3d4a827c28a1abc44c1bdfa75513",
        "c128889a4e6c1133467e0a1b51e702d6e2a9152c1a423961d1db2d0d31bd99f9",
        "c2ace91a9dccda8b529cad3d38469dcb7bcd26eb90c51c36405bbc3f33d1e40c",
        "c589ce4a932cfa63ef79c6b148c38da1dbc3ac8528e21c655cf7a22b6805134e",
        "c85a7daa31f4cb061b53577caef5a43e1c60ce6551c012b9f9bf2626eb773692",
        "c9ea98fa8dc7c2007f962ef375b01a73d9b75309273a37467a81783f7d05837a",
        "d07a86a18c0d670256962ac901f0d0c7094eed1fbb967dbb6750bcfb587ce9e6",
        "d1bd7b07a41f13bf44a754eca8409a9839be7398697cee4ff936fee46ddeb306",
        "dbd7dc544ee806fc50580bd00d116e70db0b8feadec64bd22ec5c11635d5ccfd",
        "fcee2c5621d15982865e3050d7d42fbda2a68a2370466b64d71d1b78fbd66638"
    };
    return anteriores.contains(QCryptographicHash::hash(contenido, QCryptographicHash::Sha256).toHex());
}

} // namespace

namespace {

// True when the file at `ruta` is a form that stands: the site's own, or the
// current one. A file this program shipped before, unchanged, does not: the
// start-up replaces it, or, where it may not, puts the current form in the
// user's folder. A file that cannot be read counts as the site's.
bool FormularioVigente(const QString &ruta)
{
    QFile f(ruta);
    return !f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024 || !EsFormularioAnterior(f.readAll());
}

// Form `nombre` in `carpeta`: true when a form of the site's, or the current
// one, is there, or, `escribe` given, once it is written.
bool InstalaEn(const QString &carpeta, const QString &nombre, const QString &texto, bool escribe)
{
    const QString existente = win1252::FindFile(carpeta, nombre);
    QString destino = QDir(carpeta).filePath(nombre);
    if (QFileInfo::exists(existente)) {
        if (FormularioVigente(existente))
            return true;
        destino = existente;
    }
    if (!escribe)
        return false;
    QSaveFile f(destino);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0 && f.commit();
}

} // namespace

QStringList InstalaPlantillas(const QString &carpeta)
{
    QStringList sinInstalar;
    if (carpeta.trimmed().isEmpty())
        return sinInstalar;
    QDir().mkpath(carpeta);
    const bool propia = LBM_Common::PuedeEscribirEn(carpeta);
    for (auto it = PlantillasIncluidas().begin(); it != PlantillasIncluidas().end(); ++it) {
        if (InstalaEn(carpeta, it.key(), it.value(), propia))
            continue;
        // A folder this station may only read: the form goes to the user's.
        if (!propia && InstalaEn(LBM_Common::CarpetaDelUsuario(true), it.key(), it.value(), true))
            continue;
        sinInstalar << it.key();
    }
    return sinInstalar;
}

namespace {

// The folder's own file a configured path names, and the name in the folder
// (empty when the path leads outside it).
QString PropioDe(const QString &carpeta, const QString &ruta, QString &nombre)
{
    nombre = ruta;
    if (QFileInfo(ruta).isAbsolute()) {
        nombre = QDir(carpeta).relativeFilePath(ruta);
        if (nombre.startsWith(QLatin1String("..")) || QFileInfo(nombre).isAbsolute()) {
            nombre.clear();
            return win1252::FindPath(ruta);
        }
    }
    return win1252::FindPath(QDir(carpeta).filePath(nombre));
}

bool SeLee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly);
}

} // namespace

QString ArchivoDePlantilla(const QString &carpeta, const QString &ruta)
{
    // A path into the folder names a form of it as a relative name does:
    // the start-up put the forms the folder lacks in the user's.
    QString nombre;
    const QString propio = PropioDe(carpeta, ruta, nombre);
    if (nombre.isEmpty())
        return propio;
    const QString usuario = win1252::FindPath(QDir(LBM_Common::CarpetaDelUsuario(false)).filePath(nombre));
    const bool hayUsuario = QFileInfo(usuario).isFile();
    // A form of the site's this station may not read: the shipped copy the
    // start-up left in the user's folder prints, and the print says why.
    if (hayUsuario && QFileInfo(propio).isFile() && !SeLee(propio))
        return usuario;
    if (LBM_Common::PuedeEscribirEn(carpeta))
        return propio;
    // The user's copy stands in only for a form the folder lacks or holds
    // as this program shipped it before: a form put into the folder after
    // the copy was made (the site's own) is the one printed.
    if (!hayUsuario || (QFileInfo(propio).isFile() && FormularioVigente(propio)))
        return propio;
    return usuario;
}

QString FormularioIlegible(const QString &carpeta, const QString &ruta)
{
    QString nombre;
    const QString propio = PropioDe(carpeta, ruta, nombre);
    return QFileInfo(propio).isFile() && !SeLee(propio) ? propio : QString();
}

} // namespace printing
