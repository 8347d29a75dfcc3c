// The shipped forms of receipts, payment orders and production orders.
#include <QMap>
#include <QString>

namespace printing {

namespace {

// Receipts and payment orders: the station's staging rows of the receipt
// (the settled vouchers beside the means of payment, one copy after the
// other, the copy number in Tipo). The staged amounts are texts, so the
// totals are the receipt formulas the staging hands over; the voucher
// amounts and balances are among them, which leaves the line room for the
// means of payment.
const char *const kRecibo = R"json({
  "titulo": "%TITULO%",
  "consulta": "SELECT Aux_MV_Cpte.ID, Aux_MV_Cpte.TC, Aux_MV_Cpte.IDCOMPROBANTE, Aux_MV_Cpte.Tipo, Aux_MV_Cpte.Columna1, Aux_MV_Cpte.Columna2, Aux_MV_Cpte.Columna3, Aux_MV_Cpte.Columna4, Aux_MV_Cpte.Columna5, Aux_MV_Cpte.Columna6, Aux_MV_Cpte.Columna7, Aux_MV_Cpte.Columna8, V_MV_CPTE.CUENTA, V_MV_CPTE.Nombre, V_MV_CPTE.FECHA FROM Aux_MV_Cpte LEFT JOIN V_MV_CPTE ON V_MV_CPTE.TC = Aux_MV_Cpte.TC AND V_MV_CPTE.IDCOMPROBANTE = Aux_MV_Cpte.IDCOMPROBANTE AND V_MV_CPTE.IdComplemento = Aux_MV_Cpte.IDCOMPLEMENTO",
  "tablas": {"AUX_MV_CPTE": "Aux_MV_Cpte", "V_MV_CPTE": "V_MV_CPTE"},
  "orden": "Aux_MV_Cpte.ID",
  "numero": "IDCOMPROBANTE", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Cuenta", "campo": "CUENTA"},
    {"etiqueta": "Nombre", "campo": "Nombre"},
    {"etiqueta": "Fecha", "campo": "FECHA", "formato": "fecha"},
    {"etiqueta": "Concepto", "formula": "Prm_Concepto"},
    {"etiqueta": "Comprobantes", "formula": "Prm_ImporteCpte"},
    {"etiqueta": "Aplicado", "formula": "Prm_ImporteAplicado"},
    {"etiqueta": "Saldo", "formula": "Prm_ImporteSaldo"},
    {"etiqueta": "Descuentos", "formula": "Prm_DescuentosOtorgados"},
    {"etiqueta": "Ret. Ganancias", "formula": "Prm_RetGanancias"},
    {"etiqueta": "Ret. IVA", "formula": "Prm_RetIVA"},
    {"etiqueta": "Ret. Ing. Brutos", "formula": "Prm_RetIBrtos"},
    {"etiqueta": "Ret. SUSS", "formula": "Prm_RetSUSS"},
    {"etiqueta": "Total valores", "formula": "Prm_ImporteMP"},
    {"etiqueta": "A cuenta", "formula": "TOTAL"},
    {"etiqueta": "Anticipo", "formula": "Anticipo"}
  ],
  "columnas": [
    {"titulo": "C", "campo": "Tipo", "ancho": 5},
    {"titulo": "Fecha", "campo": "Columna1", "ancho": 20},
    {"titulo": "Comprobante", "campo": "Columna2", "ancho": 34},
    {"titulo": "Aplicado", "campo": "Columna3", "ancho": 17, "derecha": true},
    {"titulo": "Valor", "campo": "Columna4", "ancho": 24},
    {"titulo": "Número", "campo": "Columna5", "ancho": 17},
    {"titulo": "Banco", "campo": "Columna6", "ancho": 28},
    {"titulo": "Vence", "campo": "Columna7", "ancho": 20},
    {"titulo": "Importe", "campo": "Columna8", "ancho": 17, "derecha": true}
  ],
  "pie": "Prm_ImporteEnLetras",
  "numeraLineas": false
})json";

// Production orders: the order with its lines, in the order they were entered.
const char *const kProduccion = R"json({
  "titulo": "ORDEN DE PRODUCCIÓN",
  "consulta": "SELECT V_MV_CPTE.TC, V_MV_CPTE.IDCOMPROBANTE, V_MV_CPTE.CUENTA, V_MV_CPTE.Nombre, V_MV_CPTE.FECHA, V_MV_CPTE.UNegocio, V_MV_CPTE.COMENTARIOS, V_MV_CPTE.OBSERVACIONES, V_MV_CPTE.TcOrigen, V_MV_CPTE.ComprobanteOrigen, V_MV_CPTEINSUMOS.IdArticulo, V_MV_CPTEINSUMOS.Descripcion, V_MV_CPTEINSUMOS.IdDeposito, V_MV_CPTEINSUMOS.Nro_Lote, V_MV_CPTEINSUMOS.IdUnidad, V_MV_CPTEINSUMOS.Cantidad FROM V_MV_CPTE INNER JOIN V_MV_CPTEINSUMOS ON V_MV_CPTEINSUMOS.TC = V_MV_CPTE.TC AND V_MV_CPTEINSUMOS.IDCOMPROBANTE = V_MV_CPTE.IDCOMPROBANTE AND V_MV_CPTEINSUMOS.IDCOMPLEMENTO = V_MV_CPTE.IdComplemento",
  "tablas": {"V_MV_CPTE": "V_MV_CPTE", "V_MV_CPTEINSUMOS": "V_MV_CPTEINSUMOS"},
  "orden": "V_MV_CPTEINSUMOS.ID",
  "numero": "IDCOMPROBANTE", "formatoNumero": "comprobante",
  "encabezado": [
    {"etiqueta": "Cuenta", "campo": "CUENTA"},
    {"etiqueta": "Nombre", "campo": "Nombre"},
    {"etiqueta": "Fecha", "campo": "FECHA", "formato": "fecha"},
    {"etiqueta": "Unidad de negocio", "campo": "UNegocio"},
    {"etiqueta": "Origen", "campo": "TcOrigen"},
    {"etiqueta": "Comprobante origen", "campo": "ComprobanteOrigen", "formato": "comprobante"},
    {"etiqueta": "Comentarios", "campo": "COMENTARIOS"},
    {"etiqueta": "Observaciones", "campo": "OBSERVACIONES"}
  ],
  "columnas": [
    {"titulo": "Artículo", "campo": "IdArticulo", "ancho": 3.3},
    {"titulo": "Descripción", "campo": "Descripcion", "ancho": 6},
    {"titulo": "Depósito", "campo": "IdDeposito", "ancho": 1.9},
    {"titulo": "Lote", "campo": "Nro_Lote", "ancho": 2.3},
    {"titulo": "Unidad", "campo": "IdUnidad", "ancho": 1.6},
    {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "ancho": 2, "derecha": true, "total": true}
  ],
  "etiquetaTotal": "Total", "totalPor": "IdUnidad"
})json";

QString Con(const char *texto, const QString &titulo)
{
    return QString::fromUtf8(texto).replace(QLatin1String("%TITULO%"), titulo);
}

} // namespace

// Under the names the print dispatcher asks for: the type's form that a
// receipt of any letter falls back to ("CB-A" prints CB.RPT), and
// "LiqOPG" for payments.
QMap<QString, QString> PlantillasDePagosYProduccion()
{
    return {
        {QStringLiteral("CB.RPT"), Con(kRecibo, QStringLiteral("RECIBO"))},
        {QStringLiteral("CBCT.RPT"), Con(kRecibo, QStringLiteral("RECIBO"))},
        {QStringLiteral("CBFP.RPT"), Con(kRecibo, QStringLiteral("RECIBO"))},
        {QStringLiteral("OPG.RPT"), Con(kRecibo, QStringLiteral("ORDEN DE PAGO"))},
        {QStringLiteral("LiqOPG.rpt"), Con(kRecibo, QStringLiteral("ORDEN DE PAGO"))},
        {QStringLiteral("OP.RPT"), QString::fromUtf8(kProduccion)},
    };
}

} // namespace printing
