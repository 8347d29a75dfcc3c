// Stock and VAT-book signs of voucher types, the storeroom-request test of
// an origin voucher, and the values a voucher class reads when created.
#include "StockDb.h"

#include "vouchers/ClsCmnCptes.h"

#include <gtest/gtest.h>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

class SignosTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Sistema, DEBEHABER, ES, Signo) VALUES
    ('IR', 0, 'STOCK', NULL, NULL, NULL),
    ('IRS', 0, 'STOCK', NULL, 'S', NULL),
    ('IRE', 0, 'STOCK', NULL, 'e', NULL),
    ('TK', 0, 'Ventas', 'D', '', NULL),
    ('ENC', 0, 'Ventas', 'H', NULL, NULL),
    ('VS', 0, 'STOCK', NULL, NULL, NULL),
    ('FC', 0, 'Ventas', 'D', NULL, -1),
    ('NCC', 0, 'Compras', 'H', NULL, NULL),
    ('NCP', 0, 'Compras', 'H', NULL, NULL),
    ('ND', 0, 'Ventas', 'D', NULL, -1),
    ('NCV', 0, 'Ventas', 'H', NULL, NULL),
    ('NCV0', 0, 'Ventas', 'H', NULL, 0),
    ('OCP', 0, 'Compras', 'D', NULL, NULL),
    ('OTV', 0, NULL, 'H', NULL, NULL),
    ('XX', 0, 'Ventas', 'D', NULL, NULL);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, Tc_Origen, IdComprobante_Origen, Anulado) VALUES
    ('SPNL', '000100000001X', 'A', -1, 'OP', '000100000007X', 1),
    ('VS', '000100000001X', 'A', -1, 'OP', '000100000008X', 0);
)");
    }
    ClsCmnCptes cpte;
};

TEST_F(SignosTest, StockAndVatBookSignsFollowTheRuleTable)
{
    struct Caso {
        const char *tc;
        bool libroIVA;
        int signo;
    };
    const Caso casos[] = {
        // Stock: ES decides first, then the two lists, else +1.
        {"IR", false, 1},
        {"IRS", false, -1},
        {"IRE", false, 1},
        {"VS", false, -1},
        {"TK", false, 1},     // in no list
        {"ENC", false, 1},    // a stock question like any other
        {"IR  ", false, 1},   // found by the trimmed code, but matches no list
        {"vs  ", false, 1},
        {"vs", false, -1},
        // VAT book, Signo Null: fixed lists, then system and side.
        {"TK", true, 1},
        {"NCC", true, -1},
        {"NCP", true, -1},
        {"NCV", true, -1},    // Ventas on the credit side
        {"OCP", true, -1},    // Compras on the debit side
        {"OTV", true, 1},     // a Null system does not apply
        {"XX", true, 1},
        {"IR", true, 1},
        // VAT book, Signo set: the fixed +1 list wins, else Signo; 0 reads +1.
        {"FC", true, 1},
        {"NCV0", true, 1},
        {"ND", true, 1},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(cpte.ObtieneSignoComprobante(L(c.tc), c.libroIVA), c.signo) << c.tc << " " << c.libroIVA;

    // A Signo of -1 on NCC is taken.
    Ejecuta(L("UPDATE V_TA_CPTE SET Signo = -1 WHERE CODIGO = 'NCC'"));
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("NCC"), true), -1);
    Ejecuta(L("UPDATE V_TA_CPTE SET Signo = 1 WHERE CODIGO = 'NCC'"));
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("NCC"), true), 1);

    // A supplier debit note takes -1 in the VAT book, with or without Signo.
    cpte.DebitoProveedor = true;
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("nd"), true), -1);
    Ejecuta(L("UPDATE V_TA_CPTE SET Signo = NULL WHERE CODIGO = 'ND'"));
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("ND"), true), -1);
    cpte.DebitoProveedor = false;
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("ND"), true), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SignosTest, CreditNotesInTheVatBookNeedNoQuery)
{
    // Closed connection: any query would show the error box, which this test does not answer.
    gBaseDatos().gCnn().Close();
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("nc"), true), -1);
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("Enc"), true), -1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SignosTest, AnUnknownTypeShowsOneMessageAndGivesZero)
{
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("ZZ"), false), 0);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, L("El Tipo de Comprobante informado no existe en la tabla de comprobantes"));
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al operador!!!"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical | ui::vbOKOnly);

    // A failed read goes to the error box under the routine's name; abandoning gives 0.
    ops->clear();
    Ejecuta(L("DROP TABLE V_TA_CPTE"));
    ops->answerMsg(ui::vbAbort).answerMsg(ui::vbAbort);
    EXPECT_EQ(cpte.ObtieneSignoComprobante(L("IR"), false), 0);
    bool conRutina = false;
    for (const auto &b : ops->boxes)
        conRutina = conRutina || b.title.contains(L("ObtieneSignoComprobante%"));
    EXPECT_TRUE(conRutina) << ops->prompts().join(L(" / ")).toStdString();
    ops->msgAnswers.clear();
}

TEST_F(SignosTest, StoreroomIssueOfAnOriginVoucher)
{
    // Annulled rows count too; the type is compared without regard to case.
    EXPECT_TRUE(cpte.TieneSPNL(L("OP"), L("000100000007X")));
    EXPECT_FALSE(cpte.TieneSPNL(L("OP"), L("000100000008X")));  // not a "spnl" row
    EXPECT_FALSE(cpte.TieneSPNL(L("OT"), L("000100000007X")));
    // A quote in the voucher id cannot change the statement.
    EXPECT_FALSE(cpte.TieneSPNL(L("OP"), L("x' OR '1'='1")));
    EXPECT_TRUE(ops->boxes.empty());
}

class CreacionTest : public StockDbTest {};

TEST_F(CreacionTest, CreationValuesAreReadOnceFromTheSettings)
{
    {
        ClsCmnCptes sinClaves;
        EXPECT_EQ(sinClaves.gLenDesc, 100);
        EXPECT_DOUBLE_EQ(sinClaves.TasaIVA(), 0);
        EXPECT_FALSE(sinClaves.AsientosXStockActivo());
        EXPECT_FALSE(sinClaves.DebitoProveedor);
    }
    struct Caso {
        const char *lenDescripcion;
        int esperado;
    };
    const Caso casos[] = {{"", 100}, {"0", 100}, {"60", 60}, {"12ab", 12}, {"59.6", 60}};
    for (const Caso &c : casos) {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'LENDESCRIPCION'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'LENDESCRIPCION', '") +
                L(c.lenDescripcion) + L("')"));
        EXPECT_EQ(ClsCmnCptes().gLenDesc, c.esperado) << c.lenDescripcion;
    }

    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'PIVA', '21'), "
              "('DATOS', 'PIVAREC', '10,5'), ('DATOS', 'ASIENTOSXSTOCK', 'si')"));
    ClsCmnCptes abierta;
    EXPECT_DOUBLE_EQ(abierta.TasaIVA(), 21);
    EXPECT_DOUBLE_EQ(abierta.TasaIVARec(), 10.5);
    EXPECT_TRUE(abierta.AsientosXStockActivo());

    // A change reaches only instances created afterwards.
    Ejecuta(L("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'ASIENTOSXSTOCK'"));
    Ejecuta(L("UPDATE TA_CONFIGURACION SET Valor = '27' WHERE Clave = 'PIVA'"));
    EXPECT_TRUE(abierta.AsientosXStockActivo());
    EXPECT_DOUBLE_EQ(abierta.TasaIVA(), 21);
    EXPECT_FALSE(ClsCmnCptes().AsientosXStockActivo());
    EXPECT_DOUBLE_EQ(ClsCmnCptes().TasaIVA(), 27);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
