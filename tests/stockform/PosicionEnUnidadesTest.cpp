// The stock at a storage position (or on none) is read in the article's own
// unit from the kept balances, whatever unit each stored row was written in:
// a called-up line whose unit is typed over, a quantity confirmed in boxes,
// a receipt confirmed in boxes. Each voucher is typed as the operator types
// it on the window, saved, and every balance compared with a figure written
// here and with a plain sum of the stored rows taken to units by hand.
#include "AceiteFixture.h"

namespace {

class PosicionEnUnidadesTest : public AceiteTest {
protected:
    // A new voucher `tc` number `n` on the window shown.
    void Nuevo(const char *tc, int n)
    {
        ops->clear();
        Ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L(tc), QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    // ACEITE typed on row 1: `cantidad` in the article's unit, confirmed
    // as `cajas` boxes when given.
    void Teclea(const QString &cantidad, const QString &cajas = QString())
    {
        TecleaEnGrilla(1, 0, L("ACEITE\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (!cajas.isEmpty()) {
            f->MSFlexGrid2->SetTextMatrix(1, 10, L("CJ"));
            f->MSFlexGrid2->SetTextMatrix(1, 11, cajas);
        }
        TecleaEnGrilla(1, 8, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    QStringList Filas(const char *tc, int n)
    {
        return GrabacionTest::Filas(
            L("SELECT IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK WHERE Anulado = 0 AND TC = '") +
            L(tc) + QStringLiteral("' AND IdComprobante = '0001%1X' ORDER BY ID").arg(n, 8, 10, QLatin1Char('0')));
    }
    void Saldos(double ninguna, double a02, const char *momento)
    {
        EXPECT_NEAR(Saldo(QString()), ninguna, 1e-9) << momento << " on no position";
        EXPECT_NEAR(Saldo(L("A02")), a02, 1e-9) << momento << " at A02";
        EXPECT_NEAR(SumaDeFilas(QString()), ninguna, 1e-9) << momento << " on no position, rows";
        EXPECT_NEAR(SumaDeFilas(L("A02")), a02, 1e-9) << momento << " at A02, rows";
    }
};

// An exit of 2 units called up and its unit typed as boxes is an exit of 20
// units: the next exit of 15 from no position finds none there.
TEST_F(PosicionEnUnidadesTest, ACalledUpLineRetypedInBoxesTakesTheirUnits)
{
    Confirma(false);
    Nuevo("VS", 2);
    Teclea(L("2"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Saldos(18, 30, "2 units out");

    LlamaSalida();
    TecleaEnGrilla(1, 5, L("CJ\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("CJ|-2|-20|UN")});
    Saldos(0, 30, "retyped as 2 boxes");

    // Saved again unchanged: the same row.
    LlamaSalida();
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("CJ|-2|-20|UN")});
    Saldos(0, 30, "saved again unchanged");

    Nuevo("VS", 3);
    Teclea(L("15"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(GrabaSiPuede());
    EXPECT_TRUE(Mensajes().contains(L("sin Posición hay 0 UN"))) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 3), QStringList());
    Saldos(0, 30, "15 more refused");
}

// Confirmed in boxes, exits and receipts on no position hold the units they
// stand for: 10 units confirmed as a box then 15 more is refused; a receipt
// of 20 units confirmed as 2 boxes covers an exit of 5.
TEST_F(PosicionEnUnidadesTest, QuantitiesConfirmedInBoxesStandForTheirUnits)
{
    Confirma(true);
    Nuevo("VS", 2);
    Teclea(L("10"), L("1"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("UN|-10|-10|UN")});
    Saldos(10, 30, "10 units confirmed as a box");

    Nuevo("VS", 3);
    Teclea(L("15"), L("1,5"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(GrabaSiPuede());
    EXPECT_TRUE(Mensajes().contains(L("sin Posición hay 10 UN"))) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 3), QStringList());
    Saldos(10, 30, "15 more refused");

    Nuevo("AJP", 4);
    Teclea(L("20"), L("2"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("AJP", 4), QStringList{L("UN|20|20|UN")});
    Saldos(30, 30, "20 units confirmed as 2 boxes in");

    Nuevo("VS", 5);
    Teclea(L("5"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Saldos(25, 30, "5 units out");
}

// Rows stored in boxes by earlier versions (the base figure in the confirmed
// unit) still count their units where they stand: a receipt `UN|20|2|CJ`
// covers an exit of 5 from no position, and an exit `UN|-20|-2|CJ` saved
// again unchanged after a box became twelve units is saved, in units.
TEST_F(PosicionEnUnidadesTest, RowsStoredInBoxesCountTheirUnits)
{
    Confirma(true);
    Nuevo("VS", 2);
    Teclea(L("20"), L("2"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Ejecuta(L("UPDATE V_MV_STOCK SET CantidadUD = -2, IdUnidadBase = 'CJ' WHERE TC = 'VS'"));
    ASSERT_EQ(Filas("VS", 2), QStringList{L("UN|-20|-2|CJ")});
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000004X', 'ACEITE', 'ACEITE HIDRAULICO', "
              "'UN', '   1', 20, 2, 'CJ', '')"));
    Saldos(20, 30, "stored in boxes");

    Nuevo("VS", 5);
    Teclea(L("5"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Saldos(15, 30, "5 units out");

    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 12"));
    LlamaSalida();
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("UN|-20|-20|UN")});
    Saldos(15, 30, "the old exit saved again unchanged");
    LlamaSalida();
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("UN|-20|-20|UN")});
    Saldos(15, 30, "and again");
}

// While no position holds the article its stock on none may go below zero;
// once a position holds it again, the exit that did so is still saved
// again unchanged (it leaves no place lower than it found it), though one
// more unit on it is refused.
TEST_F(PosicionEnUnidadesTest, AnExitSavedAgainUnchangedLeavesNoPlaceLower)
{
    Confirma(false);
    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE IdPosicion = 'A02'"));
    Nuevo("VS", 2);
    Teclea(L("25"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Saldos(-5, 0, "25 out while no position holds it");

    Nuevo("AJP", 3);
    Teclea(L("4"));
    f->MSFlexGrid2->SetTextMatrix(1, 4, L("A02"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Saldos(-5, 4, "4 in at A02");

    LlamaSalida();
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    EXPECT_EQ(Filas("VS", 2), QStringList{L("UN|-25|-25|UN")});
    Saldos(-5, 4, "saved again unchanged");

    LlamaSalida();
    TecleaEnGrilla(1, 8, L("26\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_FALSE(GrabaSiPuede());
    EXPECT_TRUE(Mensajes().contains(L("sin Posición hay 20 UN"))) << Mensajes().toStdString();
    Saldos(-5, 4, "one more refused");
}

} // namespace
