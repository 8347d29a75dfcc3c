// Staging of receipts and payment orders against the real schema: the body
// rows that pair settled vouchers with the means of payment, the vouchers
// applied with the receipt, page filling, copies, the totals and formulas,
// and the station keys.
#include "support/BaseDatosTest.h"
#include "support/ScriptedOperator.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "db/ModGlobal_RunDb.h"
#include "briscanet2/BriscaNet2.h"
#include "printing/IMP_Recibos.h"
#include "printing/ModGlobal_Reportes.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"

#include <QFile>
#include <iterator>

namespace {

// Abre makes this the station key, and Filas filters AUX_MV_CPTE on it through USUARIO. The first
// test plants a row under 'caja1|operador' and expects it cleared, so clearing has to match the
// key whatever its case.
const QString kEstacion = QStringLiteral("CAJA1|OPERADOR");
// Filas prints the columns in this order, joined by '|', with a null shown as <null>. Tipo must
// stay first: the copy check in the first test builds the second copy's rows by replacing that
// single leading character.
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

// One line of an accounting entry, which Asiento turns into an INSERT. There is no sequence field
// because the position in the vector gives it. An empty dh is stored as NULL, while an empty
// cuenta is stored as an empty text.
struct Linea {
    QString cuenta, dh;
    double importe;
    QString extra;   // more "column = value" pairs: "Detalle='x', Moneda='2'"
};

class ReciboStagingTest : public testsupport::BaseDatosTest {
protected:
    // The accounts go in ahead of the test's own rows, so a test can change them: the retentions
    // test runs an UPDATE on TA_CUENTASIVA, which needs the row from kCuentas to be there already.
    QString Datos() const override { return QString::fromLatin1(kCuentas) + datos_; }
    // Left empty because the rows of a test are known only inside its body. Each test must
    // therefore call Abre before it stages or queries anything.
    void SetUp() override {}
    // Opens the database with the test's rows.
    void Abre(const QString &datos = QString())
    {
        // Datos() reads datos_, so it has to be stored before the base class opens the database.
        datos_ = datos;
        BaseDatosTest::SetUp();
        // Set on each opening, so the station keys that the long computer name test leaves behind
        // do not reach the next test.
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
            // A voucher id is 13 characters: four of branch, eight of number and one of letter.
            // "000100000010A" is split into '0001', '00000010' and 'A'. Values are pasted in
            // without escaping, so a quote inside an account would break the statement.
            QString valores = QStringLiteral("'%1', '%2', '%3', '%4', %5, '%6', %7, %8")
                                  .arg(tc, cpte.left(4), cpte.mid(4, 8), cpte.right(1))
                                  .arg(++secuencia)
                                  .arg(l.cuenta, l.dh.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + l.dh + QLatin1Char('\''))
                                  .arg(l.importe);
            bool moneda = false;
            // Pairs are separated by a comma and a space, so a value may not contain that
            // sequence. The values are SQL text and bring their own quotes, as in "Detalle='Su
            // pago'" or "Cotizacion=NULL".
            for (const QString &par : l.extra.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                columnas += QStringLiteral(", ") + par.section(QLatin1Char('='), 0, 0);
                // Takes all that follows the first '=', so a value may itself contain that sign.
                valores += QStringLiteral(", ") + par.section(QLatin1Char('='), 1);
                moneda = moneda || par.startsWith(QStringLiteral("Moneda="));
            }
            // The default pair is added only when the extras name no Moneda, or the column would
            // be listed twice. For the same reason an extra that gives Cotizacion must give Moneda
            // as well. The local currency is written as '   1', padded to four characters, and
            // that is how the tests expect to find it in COLUMNA10.
            if (!moneda) {
                columnas += QStringLiteral(", Moneda, Cotizacion");
                valores += QStringLiteral(", '   1', 1");
            }
            // Each line gets an INSERT of its own because the extras may give every line a
            // different list of columns.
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
        // The receipt goes into the two PRINT columns. The voucher that makes the application goes
        // into tc and IDCOMPROBANTE, and is the receipt itself unless tcPropio and cptePropio name
        // another, such as a credit applied together with it. The first eight texts are replaced
        // in one call, then the amount as %9, then %10 and %11, which Qt reads as two-digit
        // markers and not as %1 followed by a digit.
        return QStringLiteral("INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                              "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, Importe, TC_PRINT, IDCOMPROBANTE_PRINT) "
                              "VALUES ('%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8', %9, '%10', '%11');")
            .arg(tcPropio.isEmpty() ? tc : tcPropio, cptePropio.isEmpty() ? cpte : cptePropio, cuenta, tcOrigen, origen,
                 origen.left(4), origen.mid(4, 8), origen.right(1))
            .arg(importe)
            .arg(tc, cpte);
    }
    // The extra text holds column names, a '|' and then their values: "ImpDescuento1,
    // retsuss_importe|8, 16" adds two columns. The markers are filled by number and not by
    // position, so %7 stands in the column list although it is replaced last, together with %8.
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

    // Stages one receipt under the current station key and returns its formulas. The defaults, no
    // copies and -1 items, give one set of rows without page filling. An empty account is what the
    // collection tests pass; the payment order tests mostly give the account being paid.
    QStringList Stage(const QString &tc, const QString &cpte, const QString &cuenta = QString(), int copias = 0,
                      int items = -1)
    {
        // The list starts with one empty element, which stays at index 0, so the formulas begin at
        // index 1 and Prm_ImporteMP is at 5. A result holding only that empty element is how the
        // tests recognise that the routine left before writing formulas.
        QStringList formulas{QString()};
        IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, cpte.left(4), cpte.mid(4, 8), cpte.right(1), cuenta, formulas,
                                                       copias, items);
        return formulas;
    }
    // The rows of a station, in the order they were written.
    QStringList Filas(const QString &columnas = kColumnas, const QString &estacion = kEstacion)
    {
        // Ordering by ID gives the rows in the order of insertion, which the tests compare
        // exactly; without it the pairing of vouchers and payments could not be checked.
        return testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT ") + columnas +
                                                             QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = '") +
                                                             estacion + QStringLiteral("' ORDER BY ID"));
    }
    static QString Formula(const QStringList &f, const QString &nombre)
    {
        // The name is matched together with the blank and the '=' after it, so a name that is the
        // beginning of a longer one does not match it. The whole text is returned, spacing
        // included: TOTAL and Anticipo have two blanks after the sign.
        for (const QString &x : f)
            if (x.startsWith(nombre + QStringLiteral(" =")))
                return x;
        // A missing formula comes back as an empty text, so comparing it with an expected formula
        // fails and does not crash.
        return QString();
    }

    // The rows of the current test. Abre replaces them, so a test that opens the database several
    // times starts each time from the accounts alone plus its new rows.
    QString datos_;
};

// The same number is used under several types: the header test stages it as a PG as well, so a
// receipt is identified by type and number together.
const QString kCB = QStringLiteral("000100000010A");
const QString kPG = QStringLiteral("000200000020X");

// A collection receipt: one invoice of 1000 settled with 800, paid by cash
// and a cheque; the customer's own line prints nothing.
QString ReciboCobranza()
{
    // With this setting on, the cheque's tj_observaciones are printed in brackets after its
    // number, trimmed and without dashes: 'ab-17' and ' 11-22222222-3 ' become "AB-17
    // (11222222223)". The value is in lower case here and in upper case in the cheque test, and
    // both must work.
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

// Checks the whole result of one receipt: five rows, their copy, the key columns and the complete
// list of formulas. The planted rows show that clearing is limited to the station, since the other
// station's row belongs to the very same receipt.
TEST_F(ReciboStagingTest, CollectionReceiptPairsVouchersWithPaymentsFillsThePageAndCopiesIt)
{
    // Rows of this station from an earlier run, and of another station
    // staging the same receipt right now.
    Abre(ReciboCobranza() +
         QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, Tipo, COLUMNA4) VALUES "
                        "('caja1|operador', 'RM', '000100000001R', '1', 'vieja'),"
                        "('OTRA|ESTACION', 'CB', '000100000010A', '1', 'ajena');"));
    const QStringList f = Stage(QStringLiteral("CB"), kCB, QString(), 2, 5);

    // The invoice of 1000 less the 800 applied gives the 200,00 of COLUMNA11. The cash line shares
    // the invoice's row, and the cheque has no second voucher to pair with. The customer's line,
    // last in the entry, leaves a third row with no columns filled. The two remaining rows
    // complete the page of five and can be told from it by the two blanks in COLUMNA4.
    const QStringList primera = {
        "1|02/11/2026|FC-000100000005A|800,00|Caja|<null>|<null>|<null>|500,00|1000,00|   1|200,00|1|500",
        "1|<null>|<null>|<null>|Valores|AB-17 (11222222223)|007-Banco Uno|20/12/2026|300,00|<null>|   1|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|  |<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "1|<null>|<null>|<null>|  |<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    };
    // A copy repeats the complete run of rows, page filling included, after the first one and
    // differs from it in Tipo alone.
    QStringList todas = primera;
    for (const QString &fila : primera)
        todas << QStringLiteral("2") + fila.mid(1);
    EXPECT_EQ(Filas(), todas);
    // kColumnas does not read the receipt's key, so it is checked apart: all ten rows, the empty
    // ones and the copies included, must carry it, with IDCOMPLEMENTO at 0.
    EXPECT_EQ(Filas(QStringLiteral("TC || IDCOMPROBANTE || IDCOMPLEMENTO")).count(QStringLiteral("CB000100000010A0")), 10);
    // The other station's row is neither removed, counted nor copied.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4"), QStringLiteral("OTRA|ESTACION")), QStringList{"ajena"});

    // The list is compared whole because other tests take formulas from it by position. TOTAL is
    // what payments, retentions and discounts leave over the amounts applied: 500 + 300 + 0 - 800
    // = 0,00. The concept is the first Detalle that has text, so 'Otra' on the third line is not
    // used.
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

// Two users of one computer whose name is too long for the key's columns:
// each stages under a key of their own, so neither clears the other's rows.
TEST_F(ReciboStagingTest, TwoUsersOfALongComputerNameKeepEachTheirOwnRows)
{
    Abre(ReciboCobranza());
    const QString equipo = QStringLiteral("deposito-central-planta-norte-estacion-de-recepcion-07");
    // Guards the test itself: with a shorter name the key would fit and the case would no longer
    // be exercised.
    ASSERT_GT(equipo.size(), 50);
    QStringList claves;
    for (const char *usuario : {"ana", "beto"}) {
        ModGlobal::FijaIdentidadEstacion(equipo, QString::fromLatin1(usuario));
        // The key has to be in place before Stage, which files its rows under gSeccionIni.
        ModGlobal::gSeccionIni = ModGlobal::ClaveEstacion().toUpper();  // as the start-up sets it
        claves << ModGlobal::gSeccionIni;
        Stage(QStringLiteral("CB"), kCB, QString(), 1, 5);
    }
    // Stops here if the keys are equal, since the comparison below would then set one group of
    // rows against itself and pass.
    ASSERT_NE(claves[0], claves[1]);
    // Read after both users have staged, so five rows here prove that the second run did not clear
    // the first. The two sets can be compared directly because kColumnas does not include the
    // station.
    const QStringList deAna = Filas(kColumnas, claves[0]);
    EXPECT_EQ(deAna.size(), 5);
    EXPECT_EQ(Filas(kColumnas, claves[1]), deAna);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ReciboStagingTest, ReceiptWithNothingToPrintOnlyClearsTheStation)
{
    Abre(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, Tipo) VALUES "
                        "('CAJA1|OPERADOR', 'CB', '000100000010A', '1'), ('OTRA|ESTACION', 'CB', '000100000010A', '1');"));
    // The receipt has neither applications nor entry lines. Three copies of ten items are
    // requested on purpose: page filling must not create rows for a receipt that has none of its
    // own.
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
    // The account is passed with blanks around it and must still select the applications of P001.
    const QStringList f = Stage(QStringLiteral("PG"), kPG, QStringLiteral(" P001 "));
    // The vouchers were inserted as FC, ND, CC and come out as CC, FC, ND. The FC has a purchase
    // header of 1500 and a sales header of 999 under one number: the date and COLUMNA9 come from
    // the first, while COLUMNA11 is worked out on the second, 999 - 1500 = -501,00. The ND gives
    // 200 - 150 = 50,00, and the CC, with no sales header, gives 0.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA9, COLUMNA11, COLUMNA4, COLUMNA8")),
              QStringList({"07/10/2026|CC-000300000003B|70,00|70,00|0|Caja|1720,00",
                           "01/10/2026|FC-000300000001B|1500,00|1500,00|-501,00|<null>|<null>",
                           "05/10/2026|ND-000300000002B|150,00|200,00|50,00|<null>|<null>"}));
    // Adds COLUMNA9 over the three vouchers: 70 + 1500 + 200 = 1770.
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteCpte")), QStringLiteral("Prm_ImporteCpte = '1.770,00'"));
    // Payment orders close with Anticipo where collections close with TOTAL. The cash of 1720
    // equals the amounts applied, 1500 + 150 + 70, so nothing is left over.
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
    // Two entry lines against one voucher, so the lines drive. The purchase header exists but is
    // passed by, and there is no sales header, which leaves the voucher's own entry as the source.
    const QStringList f = Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    // The dates tell the sources apart: 30/09 is the entry's FechaSubDiario, while its Fecha and
    // the purchase header both say 01/10. The amount is CABImporte, 1500, and not the 10 of the
    // line's Importe. The second payment has no voucher left to pair with, so its left half is
    // null.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA2, COLUMNA9, COLUMNA4")),
              QStringList({"30/09/2026|FC-000300000001B|1500,00|Caja", "<null>|<null>|<null>|Valores"}));
    // The first line's Detalle is an empty text and is skipped; the concept comes from the first
    // line that has one.
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_Concepto")), QStringLiteral("Prm_Concepto = 'Pago a proveedor'"));
}

TEST_F(ReciboStagingTest, EqualCountsLetTheVouchersDriveAndReadPurchasesFirst)
{
    // The system is stored as 'compras ', in lower case and with a trailing blank, and must still
    // count as purchases. The FC has no sales header and no entry here, so its date and amount can
    // come only from C_MV_CPTE.
    Abre(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema) VALUES ('FC', 'compras ');") +
         Cabecera(QStringLiteral("C_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                  QStringLiteral("2026-10-01"), 1500) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 1500) +
         Asiento(QStringLiteral("PG"), kPG, {{QStringLiteral("1101"), QStringLiteral("H"), 1500, QString()}}));
    Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA9, COLUMNA4, COLUMNA8")), QStringList{"01/10/2026|1500,00|Caja|1500,00"});
}

// One receipt per case, each with a number of its own.
QString Numero(int i) { return QStringLiteral("0009%1Z").arg(i, 8, 10, QLatin1Char('0')); }

// In the collection types CB and CBFP a cash or DC line on the 'H' side subtracts; in the payment
// types PG and OPG a line on the 'D' side does. CBCT and IBR keep the amount positive on those
// same sides, and so does a line with no side at all.
TEST_F(ReciboStagingTest, CashAndDcLinesAreSignedByTheReceiptKindAndShowForeignQuantities)
{
    // One entry line per case. fila holds columns 4, 6, 8, 10, 12 and 13 of the row expected from
    // it, and mp the formatted total, which has a thousands separator where the row has none.
    struct Caso {
        const char *tc, *cuenta, *dh, *extra;
        double importe;
        const char *fila, *mp;
    };
    // For a foreign currency COLUMNA8 keeps the local amount and COLUMNA13 shows the quantity,
    // 1000 / 200 = 5. The quantity has no sign even where the amount is negative. A null rate
    // leaves rate and quantity blank without an error, unlike the rate of 0 in the failures test.
    // The type 'cbfp' is in lower case to show that case does not matter.
    const Caso casos[] = {
        {"CB", "1101", "H", "", 500, "Caja|<null>|-500,00|   1|1|500", "-500,00"},
        {"cbfp", "1140", "H", "", 500, "Dolares DC|<null>|-500,00|   1|1|500", "-500,00"},
        {"CBCT", "1101", "H", "", 500, "Caja|<null>|500,00|   1|1|500", "500,00"},
        {"CB", "1101", "D", "", 500, "Caja|<null>|500,00|   1|1|500", "500,00"},
        {"PG", "1101", "D", "", 500, "Caja|<null>|-500,00|   1|1|500", "-500,00"},
        {"OPG", "1140", "D", "", 500, "Dolares DC|<null>|-500,00|   1|1|500", "-500,00"},
        {"PGFP", "1101", "H", "", 500, "Caja|<null>|500,00|   1|1|500", "500,00"},
        {"PG", "1101", "", "", 500, "Caja|<null>|500,00|   1|1|500", "500,00"},
        {"IBR", "1101", "D", "", 500, "Caja|<null>|500,00|   1|1|500", "500,00"},
        {"CB", "1101", "D", "Moneda='2', Cotizacion=200", 1000, "Caja|Cotiz: 200 Cant: 5|1000,00|2|200|5", "1.000,00"},
        {"CB", "1140", "H", "Moneda='2', Cotizacion=200", 1000, "Dolares DC|Cotiz: 200 Cant: 5|-1000,00|2|200|5",
         "-1.000,00"},
        {"CB", "1101", "D", "Moneda='2', Cotizacion=NULL", 1000, "Caja|Cotiz:  Cant: |1000,00|2||", "1.000,00"},
    };
    QString datos;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso &c = casos[i];
        // All the cases are loaded into one database, which is enough because they differ in
        // receipt number and need no configuration of their own.
        datos += Asiento(QString::fromLatin1(c.tc), Numero(i),
                         {{QString::fromLatin1(c.cuenta), QString::fromLatin1(c.dh), c.importe, QString::fromLatin1(c.extra)}});
    }
    Abre(datos);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso &c = casos[i];
        // Staging clears what the station had, so the query after it sees the row of this case
        // alone.
        const QStringList f = Stage(QString::fromLatin1(c.tc), Numero(i));
        EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA6, COLUMNA8, COLUMNA10, COLUMNA12, COLUMNA13")),
                  QStringList{QString::fromLatin1(c.fila)})
            << i;
        EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteMP")), QStringLiteral("Prm_ImporteMP = '%1'").arg(QLatin1String(c.mp)))
            << i;
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ReciboStagingTest, ChequesAndCardsPrintTheirOwnColumnsAndNeverTheirSign)
{
    // cfg is the value stored for IncluirCuitLibrador, and fila holds columns 4 to 8, 10, 12 and
    // 13 of the expected row.
    struct Caso {
        const char *cfg, *cuenta, *extra;
        const char *fila;
    };
    // The bank prints as code, dash and name: '007' gives "007-Banco Uno", an unknown '999' gives
    // "999-" and no bank gives "-". The drawer's number needs both the setting and an observation
    // with text, so the third case, with blanks alone, prints the bare cheque number. Cheque and
    // coupon numbers are put in upper case.
    const Caso casos[] = {
        // Own cheque with the drawer's tax number; the observation loses its
        // dashes, the number keeps its own; a foreign currency still prints
        // in the local one.
        {"SI", "1105", "ChPropio=1, NROCOMPROBANTEBANCARIO='ab-17', tj_observaciones=' 11-22/222222-3 ', IdBanco='007', "
                       "vencimiento='2026-12-20', Moneda='2', Cotizacion=200",
         "Valores(Propio)|AB-17 (11222222223)|007-Banco Uno|20/12/2026|300,00|   1|<null>|<null>"},
        {"NO", "1105", "ChPropio=0, NROCOMPROBANTEBANCARIO='ab-17', tj_observaciones='11-2', IdBanco='999'",
         "Valores|AB-17|999-||300,00|   1|<null>|<null>"},
        {"SI", "1105", "NROCOMPROBANTEBANCARIO='ab-17', tj_observaciones='   ', IdBanco='007'",
         "Valores|AB-17|007-Banco Uno||300,00|   1|<null>|<null>"},
        // A bank account and a debit account print as cheques.
        {"", "1110", "NROCOMPROBANTEBANCARIO='77'", "Banco Uno Cta|77|-||300,00|   1|<null>|<null>"},
        {"", "1130", "NROCOMPROBANTEBANCARIO='78'", "Debitos|78|-||300,00|   1|<null>|<null>"},
        // Cards, with and without a member number.
        {"", "1120", "TJ_NroCupon='cup9', TJ_NroSocio='123', TJ_cuotas=3",
         "Tarjeta Visa(Propio)|CUP9|Socio: 123| N\u00ba Cuotas 3|300,00|   1|<null>|<null>"},
        {"", "1120", "TJ_NroCupon='c1'", "Tarjeta Visa(Propio)|C1|<null>| N\u00ba Cuotas |300,00|   1|<null>|<null>"},
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(i);
        // The cases share one receipt number and differ in configuration, so each needs a fresh
        // database. The previous one is closed here before Abre opens the next; the last is left
        // to the framework's own TearDown.
        if (i > 0)
            TearDown();
        // The lines are on the 'H' side of a CB, where cash would print -300,00. Cheques and cards
        // must show 300,00, both in the row and in the total.
        Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'IncluirCuitLibrador', '%1');")
                 .arg(QLatin1String(c.cfg)) +
             Asiento(QStringLiteral("CB"), kCB, {{QString::fromLatin1(c.cuenta), QStringLiteral("H"), 300, QString::fromUtf8(c.extra)}}));
        const QStringList f = Stage(QStringLiteral("CB"), kCB);
        // Read as UTF-8 because the card rows contain the ordinal sign, which takes two bytes and
        // would turn into two characters if read as Latin-1.
        const QString esperada = QString::fromUtf8(c.fila);
        EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, COLUMNA10, COLUMNA12, COLUMNA13")),
                  QStringList{esperada});
        EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteMP")), QStringLiteral("Prm_ImporteMP = '300,00'"));
    }
}

TEST_F(ReciboStagingTest, RetentionsAndDiscountsGoToTheirTotalsAndLeaveTheirRowEmpty)
{
    // 2101 is also the discount account of payment orders here: a VAT
    // retention wins. A line without an account is no retention.
    Abre(QStringLiteral("UPDATE TA_CUENTASIVA SET PG_DESCUENTO = '2101';") +
         Asiento(QStringLiteral("CB"), kCB,
                 {{QStringLiteral("2104"), QStringLiteral("D"), 1, QString()},
                  {QStringLiteral("2105"), QStringLiteral("D"), 2, QString()},
                  {QStringLiteral("2101"), QStringLiteral("D"), 4, QString()},
                  {QStringLiteral("2102"), QStringLiteral("D"), 8, QString()},
                  {QStringLiteral("2103"), QStringLiteral("D"), 16, QString()},
                  {QStringLiteral("3001"), QStringLiteral("D"), 32, QString()},
                  {QString(), QStringLiteral("D"), 64, QString()},
                  {QStringLiteral("1101"), QStringLiteral("D"), 128, QString()}}) +
         Asiento(QStringLiteral("PG"), kPG,
                 {{QStringLiteral("2101"), QStringLiteral("H"), 4, QString()},
                  {QStringLiteral("3001"), QStringLiteral("H"), 32, QString()}}));
    // The amounts are powers of two, so each total shows exactly which lines went into it.
    const QStringList f = Stage(QStringLiteral("CB"), kCB);
    // The six retention and discount lines still take a row each, with nothing in it, while the
    // line without an account takes none: eight lines give seven rows.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA8")),
              QStringList({"<null>|<null>", "<null>|<null>", "<null>|<null>", "<null>|<null>", "<null>|<null>",
                           "<null>|<null>", "Caja|128,00"}));
    // Positions 5 to 10 of the list. The VAT total is 4 from account 2101 plus 1 from 2104, an
    // account of kind 'RO' with no setting of its own. Account 2105 is also 'RO', but its
    // CTA_RET_OTRA_2105 setting sends its 2 to SUSS.
    EXPECT_EQ(f.mid(5, 6), QStringList({"Prm_ImporteMP = '128,00'", "Prm_RetGanancias = '8,00'", "Prm_RetIVA = '5,00'",
                                        "Prm_RetIBrtos = '16,00'", "Prm_RetSUSS = '2,00'",
                                        "Prm_DescuentosOtorgados = '32,00'"}));
    // 128 of cash plus 63 of retentions and discounts. The 64 of the line without an account is in
    // no total; with it the figure would be 255.
    EXPECT_EQ(f.last(), QStringLiteral("TOTAL =  '191,00'"));

    const QStringList pg = Stage(QStringLiteral("PG"), kPG);
    EXPECT_EQ(Formula(pg, QStringLiteral("Prm_RetIVA")), QStringLiteral("Prm_RetIVA = '4,00'"));
    // The payment orders' discount account is the retention one: 3001 is
    // no discount and no means of payment.
    EXPECT_EQ(Formula(pg, QStringLiteral("Prm_DescuentosOtorgados")), QStringLiteral("Prm_DescuentosOtorgados = '0,00'"));
    // Only the retention of 4 counts: the 32 on account 3001 is left out of this figure as well.
    EXPECT_EQ(pg.last(), QStringLiteral("Anticipo =  '4,00'"));
}

TEST_F(ReciboStagingTest, LinesOfNoKindAndThePaymentOrdersOwnAccountTakeNoRow)
{
    // Lines A (cash), B (no kind), C (cheque): two rows. In a payment order
    // the line on its own account is not paid out, a cheque on it still
    // prints, a debit, card or DC line on it does not.
    Abre(Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("1101"),
                  QStringLiteral("2026-10-01"), 50) +
         Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("1130"),
                  QStringLiteral("2026-10-01"), 50) +
         Asiento(QStringLiteral("CB"), kCB,
                 {{QStringLiteral("1101"), QStringLiteral("D"), 10, QString()},
                  {QStringLiteral("C001"), QStringLiteral("H"), 30, QStringLiteral("Detalle='Su pago'")},
                  {QStringLiteral("1105"), QStringLiteral("D"), 20, QStringLiteral("NROCOMPROBANTEBANCARIO='1'")}}) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("1101"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 50) +
         Asiento(QStringLiteral("PG"), kPG,
                 {{QStringLiteral("1101"), QStringLiteral("D"), 50, QString()},
                  {QStringLiteral("1102"), QStringLiteral("H"), 5, QString()},
                  {QStringLiteral("1105"), QStringLiteral("H"), 50, QStringLiteral("NROCOMPROBANTEBANCARIO='2'")}}) +
         Aplicacion(QStringLiteral("OPG"), kPG, QStringLiteral("1130"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 50) +
         Asiento(QStringLiteral("OPG"), kPG,
                 {{QStringLiteral("1130"), QStringLiteral("D"), 50, QString()},
                  {QStringLiteral("1120"), QStringLiteral("D"), 50, QString()}}));

    const QStringList cb = Stage(QStringLiteral("CB"), kCB);
    // The customer's line stands between the other two and leaves no gap: the cheque follows the
    // cash directly.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA8")), QStringList({"Caja|10,00", "Valores|20,00"}));
    // A line that takes no row can still give the concept: the Detalle is on the C001 line, the
    // only one that has text.
    EXPECT_EQ(Formula(cb, QStringLiteral("Prm_Concepto")), QStringLiteral("Prm_Concepto = 'Su pago'"));

    // Account 1101 is the one being paid, so its cash line is dropped. Account 1102 is not in
    // MA_CUENTAS and has no kind. That leaves the cheque, which pairs with the settled invoice in
    // a single row.
    Stage(QStringLiteral("PG"), kPG, QStringLiteral("1101"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA2, COLUMNA4, COLUMNA8")), QStringList{"FC-000300000001B|Valores|50,00"});

    // With the filter on the debit account the card line, not the debit
    // one, is the means of payment.
    Stage(QStringLiteral("OPG"), kPG, QStringLiteral("1130"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA8")), QStringList{"Tarjeta Visa(Propio)|50,00"});
}

TEST_F(ReciboStagingTest, VouchersAppliedWithTheReceiptAreListedAsPayments)
{
    Abre(Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                  QStringLiteral("2026-10-01"), 500) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 100) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 40,
                    QStringLiteral("NCC"), QStringLiteral("000300000009B")) +
         Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000004B"), QStringLiteral("P001"),
                  QStringLiteral("2026-10-02"), 7) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P002"), QStringLiteral("FC"), QStringLiteral("000300000004B"), 7,
                    QStringLiteral("NCC"), QStringLiteral("000300000010B")) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 9,
                    QStringLiteral("RM"), QStringLiteral("000300000011B")) +
         Aplicacion(QStringLiteral("IBR"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 100) +
         Aplicacion(QStringLiteral("IBR"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 40,
                    QStringLiteral("NCC"), QStringLiteral("000300000009B")));
    // The payment order has no entry lines at all, so whatever appears as a payment comes from the
    // applications.
    const QStringList f = Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    // Every application printed with the receipt settles its voucher; of
    // the applying vouchers, the receipt itself, another account's and a
    // type of no such kind stay out of the payments.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA6, COLUMNA8, COLUMNA10")),
              QStringList({"FC-000300000001B|149,00|<null>|<null>|<null>|<null>",
                           "FC-000300000004B|7,00|<null>|<null>|<null>|<null>",
                           "<null>|<null>|NCC|NCC 000300000009B|40,00|   1"}));
    // Only the 40 of the accepted NCC counts; the 7 applied under P002 and the 9 of the RM are in
    // neither the rows nor the total.
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteMP")), QStringLiteral("Prm_ImporteMP = '40,00'"));
    // The same applications under an IBR: both still settle the invoice, 100 + 40 = 140, but the
    // NCC is not listed as a payment, so that listing depends on the type of the receipt.
    Stage(QStringLiteral("IBR"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA2, COLUMNA3, COLUMNA4")), QStringList{"FC-000300000001B|140,00|<null>"});
}

TEST_F(ReciboStagingTest, ReceiptWithoutEntryLinesTakesItsRetentionsFromItsHeader)
{
    // The closing '|' is the separator Cabecera expects; the values are appended to it. Their
    // order is not that of the formulas: the discount is the fourth column here and the last of
    // the five checked.
    const QString totales = QStringLiteral("RetGan_Importe, RetIVA_importe, RETIBR_Importe, ImpDescuento1, retsuss_importe|");
    Abre(Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("FC"), QStringLiteral("000300000001B"), QStringLiteral("P001"),
                  QStringLiteral("2026-10-01"), 500) +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 100) +
         Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("2026-10-01"), 0,
                  totales + QStringLiteral("1, 2, 4, 8, 16")) +
         // With entry lines only SUSS comes from the header.
         Aplicacion(QStringLiteral("PG"), kCB, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 100) +
         Cabecera(QStringLiteral("V_MV_CPTE"), QStringLiteral("PG"), kCB, QStringLiteral("P001"), QStringLiteral("2026-10-01"), 0,
                  totales + QStringLiteral("1, 2, 4, 8, 16")) +
         Asiento(QStringLiteral("PG"), kCB, {{QStringLiteral("1101"), QStringLiteral("H"), 100, QString()}}));
    // The amounts 1, 2, 4, 8 and 16 are all different, so a header column read into the wrong
    // formula shows up at once.
    const QStringList sinLineas = Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(sinLineas.mid(6, 5), QStringList({"Prm_RetGanancias = '1,00'", "Prm_RetIVA = '2,00'", "Prm_RetIBrtos = '4,00'",
                                                "Prm_RetSUSS = '16,00'", "Prm_DescuentosOtorgados = '8,00'"}));
    // The same header values as before, but now with one cash line. The four totals that entry
    // lines can provide are 0,00, since no line is a retention or a discount.
    const QStringList conLineas = Stage(QStringLiteral("PG"), kCB, QStringLiteral("P001"));
    EXPECT_EQ(conLineas.mid(6, 5), QStringList({"Prm_RetGanancias = '0,00'", "Prm_RetIVA = '0,00'", "Prm_RetIBrtos = '0,00'",
                                                "Prm_RetSUSS = '16,00'", "Prm_DescuentosOtorgados = '0,00'"}));
    // Cash 100 plus SUSS 16, less the 100 applied, leaves 16: the retention taken from the header
    // enters this figure too.
    EXPECT_EQ(conLineas.last(), QStringLiteral("Anticipo =  '16,00'"));
}

TEST_F(ReciboStagingTest, PageFillingAndCopiesFollowTheirSettings)
{
    struct Caso {
        int copias, items;
        QStringList tipos;
    };
    const QStringList cuatro = {"1", "1", "1", "1"};
    // Copies of 0 and 1 both give one set. Items of -1, of 0 or of no more than the four rows add
    // nothing: a page of 3 neither cuts the rows nor fills them up to a multiple of 3. Six items
    // add two rows, and three copies of five give fifteen rows with Tipo 1, 2 and 3.
    const Caso casos[] = {
        {0, -1, cuatro},
        {1, 0, cuatro},
        {0, 4, cuatro},
        {0, 3, cuatro},
        {0, 6, cuatro + QStringList{"1", "1"}},
        {3, 5, QStringList(5, "1") + QStringList(5, "2") + QStringList(5, "3")},
    };
    Abre(Asiento(QStringLiteral("CB"), kCB,
                 {{QStringLiteral("1101"), QStringLiteral("D"), 1, QString()},
                  {QStringLiteral("1101"), QStringLiteral("D"), 2, QString()},
                  {QStringLiteral("1101"), QStringLiteral("D"), 3, QString()},
                  {QStringLiteral("1101"), QStringLiteral("D"), 4, QString()}}));
    for (const Caso &c : casos) {
        Stage(QStringLiteral("CB"), kCB, QString(), c.copias, c.items);
        EXPECT_EQ(Filas(QStringLiteral("Tipo")), c.tipos) << c.copias << " " << c.items;
    }
    // Every copy repeats the first one's columns, exchange columns included.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA8, COLUMNA13")).mid(10, 5),
              QStringList({"1,00|1", "2,00|2", "3,00|3", "4,00|4", "<null>|<null>"}));
}

TEST_F(ReciboStagingTest, FailuresAreReportedUnderTheRoutineAndNeverCountALineTwice)
{
    // A foreign cash line without an exchange rate fails: Retry repeats it,
    // Ignore leaves it out of the total; the row is still saved.
    Abre(Asiento(QStringLiteral("CB"), kCB,
                 {{QStringLiteral("1101"), QStringLiteral("D"), 100, QStringLiteral("Moneda='2', Cotizacion=0")},
                  {QStringLiteral("1101"), QStringLiteral("D"), 7, QString()}}));
    // The answers are used in order. Retry makes the same line fail a second time and opens the
    // second box; Ignore then moves on.
    ops->answerMsg(vb::RespReintentar).answerMsg(vb::RespIgnorar);
    const QStringList f = Stage(QStringLiteral("CB"), kCB);
    // An ASSERT, because the lines below index into the boxes.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza")))
        << ops->boxes[0].title.toStdString();
    // Error 11 is the division by zero of 100 by the rate 0.
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (11)")))
        << ops->boxes[0].prompt.toStdString();
    // The failed line keeps its place as a row without payment columns, and the next line is
    // staged normally.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA8")), QStringList({"<null>|<null>", "Caja|7,00"}));
    EXPECT_EQ(Formula(f, QStringLiteral("Prm_ImporteMP")), QStringLiteral("Prm_ImporteMP = '7,00'"));

    // Abort leaves at once: what was saved stays, no formulas.
    ops->answerMsg(vb::RespAbortar);
    // The failure comes on the first line, before any row has been saved, and the rows of the
    // previous run have already been cleared, so the station ends up empty.
    EXPECT_EQ(Stage(QStringLiteral("CB"), kCB), QStringList{QString()});
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_F(ReciboStagingTest, AStatementTheDatabaseRejectsIsPassedOverAndLogged)
{
    // A cheque number wider than its column cannot be saved: the row is
    // left out without a box, the rest of the receipt is staged, and the
    // log tells why.
    Abre(Asiento(QStringLiteral("CB"), kCB,
                 {{QStringLiteral("1105"), QStringLiteral("D"), 5, QStringLiteral("NROCOMPROBANTEBANCARIO='%1'").arg(QString(60, 'x'))},
                  {QStringLiteral("1101"), QStringLiteral("D"), 7, QString()}}));
    // An earlier log is removed first, so that the text found below can come only from this run.
    QFile::remove(ModGlobal::CarpetaLogErrores() + QStringLiteral("VDERR.LOG"));
    const QStringList f = Stage(QStringLiteral("CB"), kCB);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA4, COLUMNA8")), QStringList{"Caja|7,00"});
    // Thirteen entries are the complete list, the empty first one included, which shows that the
    // staging ran to its end after the rejected row.
    EXPECT_EQ(f.size(), 13);
    QFile log(errorlog::FileInFolder(ModGlobal::CarpetaLogErrores(), QStringLiteral("VDERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" - GeneraAuxiliarRecibo_PagoCobranza"));
}

TEST_F(ReciboStagingTest, ARestrictedUserReadsSettledVouchersThroughTheRestrictedViews)
{
    // The settled voucher is known only by an entry that the restricted
    // view of entries hides.
    Abre(QStringLiteral("DROP VIEW SS_MV_ASIENTOS;"
                        "CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS WHERE COALESCE(Tipo_Reg, '') <> 'OCUL';"
                        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, Fecha, FechaSubDiario, CABImporte, "
                        "Tipo_Reg) VALUES ('FC', '0003', '00000001', 'B', 'P001', '2026-10-01', '2026-09-30', 1500, 'OCUL');") +
         Aplicacion(QStringLiteral("PG"), kPG, QStringLiteral("P001"), QStringLiteral("FC"), QStringLiteral("000300000001B"), 1500) +
         Asiento(QStringLiteral("PG"), kPG,
                 {{QStringLiteral("1101"), QStringLiteral("H"), 1000, QString()},
                  {QStringLiteral("1101"), QStringLiteral("H"), 500, QString()}}));
    // The first run, with the rights the test starts with, proves that the voucher can be read
    // from its entry. Without it, the null columns of the second run could have some other cause.
    Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA9")).first(), QStringLiteral("30/09/2026|1500,00"));

    DB_Dll &db = gBaseDatos();
    // These are globals that outlive the test, so their values are kept here. They are put back
    // before the first ASSERT, which would otherwise leave the test with a restricted user still
    // set.
    const bool admin = db.gEsAdmin, confidencial = ModGlobal::gConfidencialidad;
    db.gEsAdmin = false;
    ModGlobal::gConfidencialidad = true;
    // One Ignore is queued for the one failure expected: the hidden entry yields no record to
    // read, which is error 3021.
    ops->answerMsg(vb::RespIgnorar);
    Stage(QStringLiteral("PG"), kPG, QStringLiteral("P001"));
    db.gEsAdmin = admin;
    ModGlobal::gConfidencialidad = confidencial;
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("(3021)"))) << ops->boxes[0].prompt.toStdString();
    // The voucher's name comes from the application and is still printed; its date and amount
    // needed the hidden entry and stay null. The payments are not affected.
    EXPECT_EQ(Filas(QStringLiteral("COLUMNA1, COLUMNA2, COLUMNA9, COLUMNA4")),
              QStringList({"<null>|FC-000300000001B|<null>|Caja", "<null>|<null>|<null>|Caja"}));
}

TEST_F(ReciboStagingTest, RetentionTestsAnswerTheAccountOnlyForTheirKind)
{
    // The doubled quote is SQL escaping; the code stored is O'X.
    Abre(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('O''X', 'Comilla', 'RI');"));
    // Each test function returns the account it was given when MedioDePago is of its kind, and an
    // empty text otherwise: 2101 is 'RI' and passes the VAT test, 2102 is 'RG' and does not.
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionIVA(QStringLiteral("2101")), QStringLiteral("2101"));
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionIVA(QStringLiteral("2102")), QString());
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionGanancias(QStringLiteral("2102")), QStringLiteral("2102"));
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionIBrutos(QStringLiteral("2103")), QStringLiteral("2103"));
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionOtra(QStringLiteral("2104")), QStringLiteral("2104"));
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionOtra(QString()), QString());
    // A code with a quote is looked up as it is.
    EXPECT_EQ(IMP_Recibos::EsCuentaRetencionIVA(QStringLiteral("O'X")), QStringLiteral("O'X"));
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
