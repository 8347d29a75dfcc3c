// Staging of receipts and payment orders against the real schema: the body
// rows that pair settled vouchers with the means of payment, the vouchers
// applied with the receipt, page filling, copies, the totals and formulas,
// and the station keys.
#include "support/BaseDatosTest.h"
#include "support/ScriptedOperator.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "printing/IMP_Recibos.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"

#include <QFile>

namespace {

const QString kEstacion = QStringLiteral("CAJA1|OPERADOR");
const QString kColumnas = QStringLiteral("Tipo, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, "
                                         "COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13");

// The accounts every receipt of these tests may use.
const char *const kCuentas =
    "INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago, TipoVista) VALUES "
    "('1101', 'Caja', 'EF', NULL), ('1105', 'Valores', 'CH', NULL), ('1110', 'Banco Uno Cta', 'CH', 'BC'),"
    "('1120', 'Tarjeta Visa', 'TJ', NULL), ('1130', 'Debitos', 'DB', NULL), ('1140', 'Dolares DC', 'DC', NULL),"
    "('2101', 'Ret IVA', 'RI', NULL), ('2102', 'Ret Ganancias', 'RG', NULL), ('2103', 'Ret IB', 'RB', NULL),"
    "('2104', 'Ret Otra', 'RO', NULL), ('2105', 'Ret SUSS', 'RO', NULL), ('3001', 'Descuentos', NULL, NULL),"
    "('C001', 'Cliente Uno', NULL, NULL), ('P001', 'Proveedor Uno', NULL, NULL);"
    "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('007', 'Banco Uno');"
    "INSERT INTO TA_CUENTASIVA (CB_DESCUENTO, PG_DESCUENTO) VALUES ('3001', '3001');"
    "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CTA_RET_OTRA_2105', 'su');";

struct Linea {
    QString cuenta, dh;
    double importe;
    QString extra;   // more "column = value" pairs: "Detalle='x', Moneda='2'"
};

class ReciboStagingTest : public testsupport::BaseDatosTest {
protected:
    QString Datos() const override { return QString::fromLatin1(kCuentas) + datos_; }
    void SetUp() override {}
    // Opens the database with the test's rows.
    void Abre(const QString &datos = QString())
    {
        datos_ = datos;
        BaseDatosTest::SetUp();
        ModGlobal::gSeccionIni = kEstacion;
    }

    // The receipt's accounting entry, in line order; lines are in the local
    // currency unless their extra pairs name a Moneda.
    static QString Asiento(const QString &tc, const QString &cpte, const std::vector<Linea> &lineas)
    {
        QString sql;
        int secuencia = 0;
        for (const Linea &l : lineas) {
            QString columnas = QStringLiteral("TC, SUCURSAL, NUMERO, LETRA, Secuencia, Cuenta, \"DEBE-HABER\", Importe");
            QString valores = QStringLiteral("'%1', '%2', '%3', '%4', %5, '%6', %7, %8")
                                  .arg(tc, cpte.left(4), cpte.mid(4, 8), cpte.right(1))
                                  .arg(++secuencia)
                                  .arg(l.cuenta, l.dh.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + l.dh + QLatin1Char('\''))
                                  .arg(l.importe);
            bool moneda = false;
            for (const QString &par : l.extra.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                columnas += QStringLiteral(", ") + par.section(QLatin1Char('='), 0, 0);
                valores += QStringLiteral(", ") + par.section(QLatin1Char('='), 1);
                moneda = moneda || par.startsWith(QStringLiteral("Moneda="));
            }
            if (!moneda) {
                columnas += QStringLiteral(", Moneda, Cotizacion");
                valores += QStringLiteral(", '   1', 1");
            }
            sql += QStringLiteral("INSERT INTO MV_ASIENTOS (") + columnas + QStringLiteral(") VALUES (") + valores +
                   QStringLiteral(");");
        }
        return sql;
    }
    // An application of an origin voucher printed with the receipt.
    static QString Aplicacion(const QString &tc, const QString &cpte, const QString &cuenta, const QString &tcOrigen,
                              const QString &origen, double importe, const QString &tcPropio = QString(),
                              const QString &cptePropio = QString())
    {
        return QStringLiteral("INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                              "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, Importe, TC_PRINT, IDCOMPROBANTE_PRINT) "
                              "VALUES ('%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8', %9, '%10', '%11');")
            .arg(tcPropio.isEmpty() ? tc : tcPropio, cptePropio.isEmpty() ? cpte : cptePropio, cuenta, tcOrigen, origen,
                 origen.left(4), origen.mid(4, 8), origen.right(1))
            .arg(importe)
            .arg(tc, cpte);
    }
    static QString Cabecera(const QString &tabla, const QString &tc, const QString &cpte, const QString &cuenta,
                            const QString &fecha, double importe, const QString &extra = QString())
    {
        return QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE, CUENTA, FECHA, Importe%7) VALUES ('%2', '%3', '%4', "
                              "'%5', %6%8);")
            .arg(tabla, tc, cpte, cuenta, fecha)
            .arg(importe)
            .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QLatin1Char('|'), 0, 0),
                 extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(QLatin1Char('|'), 1));
    }

    QStringList Stage(const QString &tc, const QString &cpte, const QString &cuenta = QString(), int copias = 0,
                      int items = -1)
    {
        QStringList formulas{QString()};
        IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, cpte.left(4), cpte.mid(4, 8), cpte.right(1), cuenta, formulas,
                                                       copias, items);
        return formulas;
    }
    // The rows of a station, in the order they were written.
    QStringList Filas(const QString &columnas = kColumnas, const QString &estacion = kEstacion)
    {
        return testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT ") + columnas +
                                                             QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = '") +
                                                             estacion + QStringLiteral("' ORDER BY ID"));
    }
    static QString Formula(const QStringList &f, const QString &nombre)
    {
        for (const QString &x : f)
            if (x.startsWith(nombre + QStringLiteral(" =")))
                return x;
        return QString();
    }

    QString datos_;
};

const QString kCB = QStringLiteral("000100000010A");
const QString kPG = QStringLiteral("000200000020X");

// A collection receipt: one invoice of 1000 settled with 800, paid by cash
// and a cheque; the customer's own line prints nothing.
QString ReciboCobranza()
{
    return QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'IncluirCuitLibrador', 'si');") +
           QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, Importe) VALUES ('FC', '000100000005A', "
                          "'C001', '2026-11-02', 1000);") +
           QStringLiteral("INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                          "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, Importe, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                          "('CB', '000100000010A', 'C001', 'FC', '000100000005A', '0001', '00000005', 'A', 800, 'CB', "
                          "'000100000010A');") +
           QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Secuencia, Cuenta, \"DEBE-HABER\", Importe, "
                          "Moneda, Cotizacion, Detalle, IdBanco, NROCOMPROBANTEBANCARIO, tj_observaciones, vencimiento) VALUES "
                          "('CB', '0001', '00000010', 'A', 1, '1101', 'D', 500, '   1', 1, 'Cobranza cliente', NULL, NULL, NULL, NULL),"
                          "('CB', '0001', '00000010', 'A', 2, '1105', 'D', 300, '   1', 1, NULL, '007', 'ab-17', ' 11-22222222-3 ', '2026-12-20'),"
                          "('CB', '0001', '00000010', 'A', 3, 'C001', 'H', 800, '   1', 1, 'Otra', NULL, NULL, NULL, NULL);");
}

TEST_F(ReciboStagingTest, CollectionReceiptPairsVouchersWithPaymentsFillsThePageAndCopiesIt)
{
    // Rows of this station from an earlier run, and of another station
    // staging the same receipt right now.
    Abre(ReciboCobranza() +
         QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, Tipo, COLUMNA4) VALUES "
                        "('caja1|operador', 'RM', '000100000001R', '1', 'vieja'),"
                        "('OTRA|ESTACION', 'CB', '000100000010A', '1', 'ajena');"));
    const QStringList f = Stage(QStringLiteral("CB"), kCB, QString(), 2, 5);

    const QStringList primera = {
        "1|02/11/2026|FC-000100000005A|800,00|Caja|<null>|<null>|<null>|500,00|1000,00|   1|200,00|1|500",
        "1|<null>|<null>|<null>|Valores|AB-17 (11222222223)|007-Banco Uno|20/12/2026|300,00|<null>|   1|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|  |<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|  |<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    };
    QStringList todas = primera;
    for (const QString &fila : primera)
        todas << QStringLiteral("2") + fila.mid(1);
    EXPECT_EQ(Filas(), todas);
    EXPECT_EQ(Filas(QStringLiteral("TC || IDCOMPROBANTE || IDCOMPLEMENTO")).count(QStringLiteral("CB000100000010A0")), 10);
    // The other station's row is neither removed, counted nor copied.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4"), QStringLiteral("OTRA|ESTACION")), QStringList{"ajena"});

    EXPECT_EQ(f, QStringList({"",
                              "Prm_ImporteCpte = '1.000,00'",
                              "Prm_ImporteAplicado = '800.00'",
                              "Prm_ImporteSaldo = '200,00'",
                              "Prm_ImporteEnLetras = 'Ochocientos Pesos Con 00/100'",
                              "Prm_ImporteMP = '800,00'",
                              "Prm_RetGanancias = '0,00'",
                              "Prm_RetIVA = '0,00'",
                              "Prm_RetIBrtos = '0,00'",
                              "Prm_RetSUSS = '0,00'",
                              "Prm_DescuentosOtorgados = '0,00'",
                              "Prm_Concepto = 'Cobranza cliente'",
                              "TOTAL =  '0,00'"}));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ReciboStagingTest, ReceiptWithNothingToPrintOnlyClearsTheStation)
{
    Abre(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, Tipo) VALUES "
                        "('CAJA1|OPERADOR', 'CB', '000100000010A', '1'), ('OTRA|ESTACION', 'CB', '000100000010A', '1');"));
    const QStringList f = Stage(QStringLiteral("CB"), kCB, QString(), 3, 10);
    EXPECT_EQ(f, QStringList{QString()});
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("Tipo"), QStringLiteral("OTRA|ESTACION")).size(), 1);
}

TEST_F(ReciboStagingTest, TheLongerListDrivesAndChoosesWhereTheSettledVoucherIsRead)
{
    // Three settled vouchers and one payment: the vouchers drive; the
    // purchase invoice is read from the purchase headers, the one without a
    // header from its accounting entry, and only a sales voucher has a
    // balance.
    QString datos =
        QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema) VALUES ('FC', 'COMPRAS'), ('ND', 'VENTAS'), ('CC', 'VENTAS');") +
        Cabecera(QStringLiteral("C_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                 QStringLiteral("2026-10-01"), 1500) +
        Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                 QStringLiteral("2026-10-09"), 999) +
        Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("ND"), QStringLiteral("000300000002B"), QStringLiteral("P001"),
                 QStringLiteral("2026-10-05"), 200) +
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, Fecha, Importe) VALUES "
                       "('CC', '0003', '00000003', 'B', 'P001', '2026-10-07', 70);") +
        Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 1500) +
        Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("ND"), QStringLiteral("000300000002B"), 150) +
        Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("CC"), QStringLiteral("000300000003B"), 70) +
        Asiento(QStringLiteral("PG"), kPG, {{QStringLiteral("1101"), QStringLiteral("H"), 1720, QString()}});
    Abre(datos);
    const QStringList f = Stage(QStringLiteral("PG"), kPG, QStringLiteral(" P001 "));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA9, COLUMNA11, COLUMNA4, COLUMNA8")),
              QStringList({"07/10/2026|CC-000300000003B|70,00|70,00|0|Caja|1720,00",
                           "01/10/2026|FC-000300000001B|1500,00|1500,00|-501,00|<null>|<null>",
                           "05/10/2026|ND-000300000002B|150,00|200,00|50,00|<null>|<null>"}));
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteCpte")), QStringLiteral("Prm_ImporteCpte = '1.770,00'"));
    EXPECT_EQ(Formula(f, QStringLiteral("Anticipo")), QStringLiteral("Anticipo =  '0'"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ReciboStagingTest, WhenPaymentsDriveTheVoucherIsReadFromSalesThenFromItsEntryWithTheSubledgerDate)
{
    // Entry lines drive, equal counts let the vouchers drive: the purchase
    // system is not consulted when the lines drive.
    const QString comunes =
        QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema) VALUES ('FC', 'COMPRAS');") +
        Cabecera(QStringLiteral("C_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                 QStringLiteral("2026-10-01"), 1500) +
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, Fecha, FechaSubDiario, Importe, "
                       "CABImporte) VALUES ('FC', '0003', '00000001', 'B', 'P001', '2026-10-01', '2026-09-30', 10, 1500);") +
        Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 1500);
    Abre(comunes + Asiento(QStringLiteral("PG"), kPG,
                           {{QStringLiteral("1101"), QStringLiteral("H"), 1000, QStringLiteral("Detalle=''")},
                            {QStringLiteral("1105"), QStringLiteral("H"), 500, QStringLiteral("Detalle='Pago a proveedor'")}}));
    const QStringList f = Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA2, COLUMNA9, COLUMNA4")),
              QStringList({"30/09/2026|FC-000300000001B|1500,00|Caja", "<null>|<null>|<null>|Valores"}));
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_Concepto")), QStringLiteral("Prm_Concepto = 'Pago a proveedor'"));
}

TEST_F(ReciboStagingTest, EqualCountsLetTheVouchersDriveAndReadPurchasesFirst)
{
    Abre(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema) VALUES ('FC', 'compras ');") +
         Cabecera(QStringLiteral("C_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                  QStringLiteral("2026-10-01"), 1500) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 1500) +
         Asiento(QStringLiteral("PG"), kPG, {{QStringLiteral("1101"), QStringLiteral("H"), 1500, QString()}}));
    Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA9, COLUMNA4, COLUMNA8")), QStringList{"01/10/2026|1500,00|Caja|1500,00"});
}

} // namespace
