/*
 * Checks the text of the twelve report formulas that ArmaFormulasRecibo appends to a list from a
 * receipt's totals. The first test fixes their order and number format and passes one back through
 * the report engine's own reader. The second varies voucher type and amounts to pin down the last
 * formula, a signed total for collections and an advance for payment orders.
 */
#include "support/TestGlobals.h"

#include "printing/IMP_Recibos.h"
#include "printing/MotorReportes.h"

#include <gtest/gtest.h>

namespace {

using IMP_Recibos::TotalesRecibo;
using vb::Currency;

class FormulasReciboTest : public testsupport::PanolTest {};

TEST_F(FormulasReciboTest, TwelveFormulasInTheirOrder)
{
    // The last formula is payments less applied plus withholdings and discounts: 1300.25 - 1234.5
    // + 19.25 + 66 = 151. The two IVA withholdings, 5 and 2.5, are printed as one 7,50.
    TotalesRecibo t;
    t.totImporteCpte = Currency::FromDouble(2000);
    t.totAplicado = Currency::FromDouble(1234.5);
    t.totSaldo = Currency::FromDouble(765.5);
    t.totMediosPago = Currency::FromDouble(1300.25);
    t.totRetGan = Currency::FromDouble(10);
    t.totRetIVA = Currency::FromDouble(5);
    t.totRetIVA2 = Currency::FromDouble(2.5);
    t.totRetIB = Currency::FromDouble(1);
    t.totRetSUSS = Currency::FromDouble(0.75);
    t.totDescuentos = Currency::FromDouble(66);
    t.sConcepto = QStringLiteral("Pago de O'Brien");
    QStringList f{QString()};
    IMP_Recibos::ArmaFormulasRecibo(t, QStringLiteral("cbct"), f);
    EXPECT_EQ(f, QStringList({"",
                              "Prm_ImporteCpte = '2.000,00'",
                              "Prm_ImporteAplicado = '1.234.50'",  // only this one reads "." both ways
                              "Prm_ImporteSaldo = '765,50'",
                              "Prm_ImporteEnLetras = 'Un Mil Trescientos Pesos Con 25/100'",
                              "Prm_ImporteMP = '1.300,25'",
                              "Prm_RetGanancias = '10,00'",
                              "Prm_RetIVA = '7,50'",
                              "Prm_RetIBrtos = '1,00'",
                              "Prm_RetSUSS = '0,75'",
                              "Prm_DescuentosOtorgados = '66,00'",
                              "Prm_Concepto = 'Pago de O'Brien'",
                              "TOTAL =  '151,00'"}));
    // The report engine reads the concept back as it was typed.
    QString nombre, valor;
    // The apostrophe is not doubled in the formula, so the reader has to take the outer quotes as
    // the limits.
    ASSERT_TRUE(printing::LeeFormula(f[11], nombre, valor));
    EXPECT_EQ(valor, QStringLiteral("Pago de O'Brien"));
}

TEST_F(FormulasReciboTest, CollectionTotalWhateverItsSignAdvanceOnlyWhenPositive)
{
    struct Caso {
        const char *tc;
        double medios, aplicado;
        const char *ultima;
    };
    // With no withholdings the result is payments less applied: 10 - 30 gives -20,00 for CB but a
    // bare 0 for PG, and 180.5 - 30 gives 150,50.
    const Caso casos[] = {
        {"CB", 0, 0, "TOTAL =  '0,00'"},         {"CB", 10, 30, "TOTAL =  '-20,00'"},
        {"PG", 10, 30, "Anticipo =  '0'"},       {"OPG", 30, 30, "Anticipo =  '0'"},
        {"PG", 180.5, 30, "Anticipo =  '150,50'"},
    };
    for (const Caso &c : casos) {
        TotalesRecibo t;
        t.totMediosPago = Currency::FromDouble(c.medios);
        t.totAplicado = Currency::FromDouble(c.aplicado);
        QStringList f;
        IMP_Recibos::ArmaFormulasRecibo(t, QString::fromLatin1(c.tc), f);
        // The list starts empty here, so the size is that of the formulas alone.
        ASSERT_EQ(f.size(), 12);
        EXPECT_EQ(f.last(), QString::fromLatin1(c.ultima)) << c.tc << " " << c.medios;
    }
}

} // namespace
