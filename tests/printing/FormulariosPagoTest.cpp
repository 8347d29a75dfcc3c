// The shipped forms of receipts, payment orders and production orders:
// a fixture voucher staged (receipts) and printed by the dispatcher to PDF,
// its text read back with pdftotext and its page rendered for the eye.
#include "ImpresionFixture.h"

#include "printing/IMP_Recibos.h"
#include "printing/ModGlobal_Impresion.h"
#include "shell/ModGlobal_Run.h"

#include <QRegularExpression>

using namespace impresion_test;

namespace {

// Assigned to gSeccionIni by the receipts test before it stages anything; the production order
// test prints without setting it.
const QString kEstacion = QStringLiteral("CAJA1|OPERADOR");

// Opens nothing by itself: each test calls Abre with its rows first, then Imprime. The dispatcher
// drives the report engine that Abre registered, not a recorder, so the checks run on the text of
// a real PDF.
class FormulariosPagoTest : public ImpresionTest {
protected:
    // Prints a voucher through the dispatcher to a PDF and returns its text.
    QString Imprime(const QString &tc, const QString &id, const QStringList &formulas, const QString &captura)
    {
        auto &r = BriscaNet2::Reportes();
        const QString pdf = home() + QStringLiteral("/salida/") + captura + QStringLiteral(".pdf");
        // The dispatcher takes no file path among its arguments, so the path has to be set on the
        // report printer before the call.
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        // Variables, because the dispatcher takes them by reference and may write its own sort,
        // selection, destination and accounting flag into them.
        QStringList orden{QString()};
        QString seleccion;
        qint16 destino = qint16(r.DestinoArchivo());
        bool contable = false;
        // The type goes in twice, as voucher type and as report type. The final true asks for a
        // single copy, whatever number is configured.
        ModGlobal::ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, formulas, destino, false, QString(),
                                       QString(), contable, true);
        // A missing form or a report error shows up as a prompt, so this fails with the message
        // itself before the PDF is examined.
        EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join('\n').toStdString();
        EXPECT_FALSE(Paginas(pdf, captura).isEmpty());
        return Texto(pdf);
    }
};

// A header field as pdftotext lays it out: the label, blanks, the value.
::testing::AssertionResult Campo(const QString &texto, const QString &etiqueta, const QString &valor)
{
    // Both texts are escaped, so the dots in a value such as 1.000,00 match only dots. The gap may
    // have any width, but at least one blank is required.
    if (QRegularExpression(QRegularExpression::escape(etiqueta + QStringLiteral(":")) + QStringLiteral("\\s+")
                           + QRegularExpression::escape(valor))
            .match(texto)
            .hasMatch())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << etiqueta.toStdString() << " is not " << valor.toStdString() << " in\n"
                                         << texto.toStdString();
}

// One voucher's input and the texts expected on paper. comprobante has the shape FC-000300000005A:
// type, dash, four digits of branch, eight of number and the letter. Datos cuts it by those
// positions, so a new case must keep them.
struct CasoRecibo {
    const char *tc, *id, *cuentaFiltro, *titulo, *numero, *cuenta, *nombre;
    const char *comprobante;      // the settled voucher's line
    const char *totalValores, *enLetras, *concepto, *aCuenta, *etiquetaACuenta;
};

// One collection receipt, one payment order of each kind: a voucher
// settled, paid in cash and by a cheque of a bank.
QString Datos(const CasoRecibo &c)
{
    const QString tc = QString::fromLatin1(c.tc), id = QString::fromLatin1(c.id), cuenta = QString::fromLatin1(c.cuenta);
    // A receipt (CB) books its cash and cheque on side D and the account on side H; for the
    // payment orders the sides are swapped.
    const bool cobranza = tc == QLatin1String("CB");
    const QString debe = cobranza ? QStringLiteral("D") : QStringLiteral("H");
    const QString haber = cobranza ? QStringLiteral("H") : QStringLiteral("D");
    // Drops the leading "FC-": FC-000300000005A gives 000300000005A, which is cut further down
    // into 0003, 00000005 and A.
    const QString origen = QString::fromLatin1(c.comprobante).mid(3);
    // The amounts have to agree with each other: an invoice of 1000, 800 of it applied, and
    // entries of 500 in cash plus 300 by cheque against 800 on the account. Each arg call fills
    // its markers in one pass, so a repeated marker gets the same value.
    return QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, Nombre, FECHA, Importe) VALUES "
                          "('FC', '%1', '%2', '%3', '2026-11-02', 1000), ('%4', '%5', '%2', '%3', '2026-12-12', 800);")
               .arg(origen, cuenta, QString::fromLatin1(c.nombre), tc, id) +
           QStringLiteral("INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                          "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, Importe, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                          "('%1', '%2', '%3', 'FC', '%4', '%5', '%6', '%7', 800, '%1', '%2');")
               .arg(tc, id, cuenta, origen, origen.left(4), origen.mid(4, 8), origen.right(1)) +
           QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Secuencia, Cuenta, \"DEBE-HABER\", Importe, "
                          "Moneda, Cotizacion, Detalle, IdBanco, NROCOMPROBANTEBANCARIO, vencimiento) VALUES "
                          "('%1', '%2', '%3', '%4', 1, '1.1.01.01', '%5', 500, '   1', 1, '%7', NULL, NULL, NULL),"
                          "('%1', '%2', '%3', '%4', 2, '1.1.03.01', '%5', 300, '   1', 1, NULL, '007', 'ab-17', '2026-12-20'),"
                          "('%1', '%2', '%3', '%4', 3, '%8', '%6', 800, '   1', 1, NULL, NULL, NULL, NULL);")
               .arg(tc, id.left(4), id.mid(4, 8), id.right(1), debe, haber, QString::fromLatin1(c.concepto), cuenta);
}

TEST_F(FormulariosPagoTest, ReceiptsAndPaymentOrdersPrintTheirHeaderLinesTotalsAndAmountInWords)
{
    // Payments equal the applied 800 in each case, so nothing is left over; the receipt prints
    // that as 0,00 and the payment orders as a bare 0.
    const CasoRecibo casos[] = {
        {"CB", "000100000010A", "", "RECIBO", "0001-00000010-A", "C0001", "MANTENIMIENTO PLANTA", "FC-000300000005A",
         "800,00", "Ochocientos Pesos Con 00/100", "Cobranza de diciembre", "0,00", "A cuenta"},
        {"OPG", "000200000020X", "P0001", "ORDEN DE PAGO", "0002-00000020-X", "P0001", "PROVEEDOR DEMO", "FC-000300000006A",
         "800,00", "Ochocientos Pesos Con 00/100", "Pago factura noviembre", "0", "Anticipo"},
        // A payment order prints with the form "LiqOPG".
        {"PG", "000200000021X", "P0001", "ORDEN DE PAGO", "0002-00000021-X", "P0001", "PROVEEDOR DEMO", "FC-000300000007A",
         "800,00", "Ochocientos Pesos Con 00/100", "Pago factura noviembre", "0", "Anticipo"},
    };
    QString datos;
    // All three vouchers share one database, so each print has to pick out its own rows. They
    // carry the same cheque number, and a foreign line would therefore raise the AB-17 count above
    // two.
    for (const CasoRecibo &c : casos)
        datos += Datos(c);
    Abre(datos);
    // Set once before the loop, so staging and printing run under the same station value in each
    // case.
    ModGlobal::gSeccionIni = kEstacion;
    for (const CasoRecibo &c : casos) {
        SCOPED_TRACE(c.tc);
        const QString id = QString::fromLatin1(c.id);
        QStringList formulas{QString()};
        // The id is cut by position: 000100000010A becomes 0001, 00000010 and A. Staging has to
        // come before Imprime, and it appends its formulas to the list that Imprime hands on.
        IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(QString::fromLatin1(c.tc), id.left(4), id.mid(4, 8), id.right(1),
                                                       QString::fromLatin1(c.cuentaFiltro), formulas, 2, -1);
        // The list began with one empty element, so a size of one would mean that staging added no
        // formula; the test stops here rather than print.
        ASSERT_GT(formulas.size(), 1);
        const QString t = Imprime(QString::fromLatin1(c.tc), id, formulas, QStringLiteral("Recibo_") + QString::fromLatin1(c.tc));

        // Header.
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.titulo))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("N° ") + QString::fromLatin1(c.numero)));
        EXPECT_TRUE(Campo(t, QStringLiteral("Cuenta"), QString::fromLatin1(c.cuenta)));
        EXPECT_TRUE(Campo(t, QStringLiteral("Nombre"), QString::fromLatin1(c.nombre)));
        EXPECT_TRUE(Campo(t, QStringLiteral("Fecha"), QStringLiteral("12/12/2026")));
        EXPECT_TRUE(Campo(t, QStringLiteral("Concepto"), QString::fromLatin1(c.concepto)));
        // Lines: the settled voucher beside the cash, then the cheque; the
        // second copy repeats them.
        const QRegularExpression primera(QStringLiteral("1\\s+02/11/2026\\s+") + QString::fromLatin1(c.comprobante)
                                         + QStringLiteral("\\s+800,00\\s+CAJA\\s+500,00"));
        // The amount beside the voucher is the 800 applied, not the invoice's 1000, and the date
        // 2026-11-02 is printed day first.
        EXPECT_TRUE(primera.match(t).hasMatch()) << t.toStdString();
        // The cheque number was stored as ab-17 and must come out in capitals. The bank's name is
        // not among the inserted rows, so only its beginning is matched. A dot does not match a
        // line break here, which keeps the text from VALORES A to the due date on one line.
        const QRegularExpression cheque(QStringLiteral("VALORES A.*AB-17\\s+007-Banco de.*20/12/2026\\s+300,00"));
        EXPECT_TRUE(cheque.match(t).hasMatch());
        EXPECT_EQ(t.count(QString::fromLatin1(c.comprobante)), 2);
        EXPECT_EQ(t.count(QStringLiteral("AB-17")), 2);
        // Totals and the amount in words.
        EXPECT_TRUE(Campo(t, QStringLiteral("Comprobantes"), QStringLiteral("1.000,00")));
        // 1000 of the invoice less the 800 applied.
        EXPECT_TRUE(Campo(t, QStringLiteral("Saldo"), QStringLiteral("200,00")));
        EXPECT_TRUE(Campo(t, QStringLiteral("Total valores"), QString::fromLatin1(c.totalValores)));
        // Payments less applied, 800 - 800; the label changes with the type too.
        EXPECT_TRUE(Campo(t, QString::fromLatin1(c.etiquetaACuenta), QString::fromLatin1(c.aCuenta)));
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.enLetras)));
    }
}

TEST_F(FormulariosPagoTest, ProductionOrderPrintsItsHeaderItsLinesInOrderAndTheirTotal)
{
    // The UPDATE relies on an order that the demo database already holds; its name, date and
    // comments are checked below without being inserted here. The third line belongs to order 199X
    // and must stay out of the print.
    Abre(QStringLiteral("UPDATE V_MV_CPTE SET TcOrigen = 'OT', ComprobanteOrigen = '000100000120X' WHERE TC = 'OP' AND "
                        "IDCOMPROBANTE = '000100000200X';"
                        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdDeposito, "
                        "Nro_Lote, IdUnidad, Cantidad) VALUES "
                        "('OP', '000100000200X', 0, 'PERFIL-U100', 'PERFIL U 100 MM', '   1', 'L-77', 'UN', 12),"
                        "('OP', '000100000200X', 0, 'ELECTRODO-2.5', 'ELECTRODO 6013 DE 2,5 MM', '   1', NULL, 'KG', 2.5),"
                        "('OP', '000100000199X', 0, 'MECHA-8MM', 'MECHA ACERO RAPIDO 8 MM', '   1', NULL, 'UN', 4);"));
    // No staging step and no formulas, unlike the receipts.
    const QString t = Imprime(QStringLiteral("OP"), QStringLiteral("000100000200X"), {}, QStringLiteral("OrdenProduccion"));
    EXPECT_TRUE(t.contains(QStringLiteral("ORDEN DE PRODUCCIÓN"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("N° 0001-00000200-X")));
    EXPECT_TRUE(Campo(t, QStringLiteral("Nombre"), QStringLiteral("PRODUCCION LINEA 1")));
    EXPECT_TRUE(Campo(t, QStringLiteral("Fecha"), QStringLiteral("11/12/2026")));
    // The value has to follow the label directly, so the origin type OT may not be printed between
    // them.
    EXPECT_TRUE(Campo(t, QStringLiteral("Comprobante origen"), QStringLiteral("0001-00000120-X")));
    EXPECT_TRUE(Campo(t, QStringLiteral("Comentarios"), QStringLiteral("BASTIDORES")));
    // The deposit stored as '   1' prints without its blanks, 2.5 prints as 2,5, and the null lot
    // of the second line leaves only blanks between deposit and unit.
    const QRegularExpression lineas(QStringLiteral("1\\s+PERFIL-U100\\s+PERFIL U 100 MM\\s+1\\s+L-77\\s+UN\\s+12\\s*\\n"
                                                   "\\s*2\\s+ELECTRODO-2.5\\s+ELECTRODO 6013 DE 2,5 MM\\s+1\\s+KG\\s+2,5\\s*\\n"));
    EXPECT_TRUE(lineas.match(t).hasMatch()) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("MECHA-8MM")));  // another order's line
    // The totals are parsed back to numbers, 2,5 to 2.5. The 4 units of the other order would make
    // UN 16.
    EXPECT_EQ(TotalesPorUnidad(t), (QMap<QString, double>{{QStringLiteral("UN"), 12}, {QStringLiteral("KG"), 2.5}}));
}

} // namespace
