// A receipt whose book has no number left is refused at "Grabar", however
// often the operator tries; a new voucher never lands on a number whose
// stock rows another voucher holds.
#include "GrabacionFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

class TalonarioAgotadoTest : public GrabacionTest {
protected:
    // A key the operator presses, through the event queue.
    static void Tecla(QWidget *w, Qt::Key k)
    {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier));
        QCoreApplication::processEvents();
    }
    // The receipt on the window with the number the window proposes.
    void Recepcion()
    {
        Comprobante(L("IR"), QString(), {Art("TORN", "4")});
        f->AsignarNumeroComprobante();
        f->lEsAlta = true;
    }
    QString Aviso() const
    {
        return L("Todos los talonarios del comprobante IR se encuentran utilizados, debe dar de alta un nuevo "
                 "talonario para el comprobante IR");
    }
    void TresVecesRechazado()
    {
        for (int vez = 1; vez <= 3; ++vez) {
            SCOPED_TRACE(vez);
            ops->clear();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);  // confirm; the refusal
            Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);

            EXPECT_EQ(ops->prompts().size(), 2) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(ops->prompts().value(1), Aviso() + L(". El comprobante no se grabó."));
            EXPECT_TRUE(f->lHayError);
            EXPECT_TRUE(f->Toolvex1->Disponible());
            EXPECT_TRUE(Lotes().isEmpty());
        }
        EXPECT_EQ(Filas(L("SELECT IdComprobante, IdArticulo, Cantidad FROM V_MV_STOCK ORDER BY ID")), existentes);
        EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());
        EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CPTEACCIONES")).isEmpty());
    }
    // The book as `libro` sets it, the receipt proposed number 4, and another
    // program's rows arrived under that number, without a reservation.
    void CuatroTomadoPorOtro(const QString &libro)
    {
        Ejecuta(L("UPDATE V_TA_CPTE SET ") + libro + L(" WHERE CODIGO = 'IR'"));
        Recepcion();
        ASSERT_EQ(f->Campo(L("NUMERO"))->text(), L("00000004"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad) VALUES "
                  "('IR', '000100000004X', 'TUERCA', 'UN', '   1', 1)"));
    }
    QStringList existentes;  // the stock rows the test began with
};

TEST_F(TalonarioAgotadoTest, AUsedUpBookIsToldAndEverySaveIsRefused)
{
    Ejecuta(L("UPDATE V_TA_CPTE SET X_NRO_HASTA = 3, X_ULTIMO_NRO = 3 WHERE CODIGO = 'IR'"));
    ops->answerMsg(ui::vbOK);
    Recepcion();
    EXPECT_EQ(ops->prompts(), QStringList{Aviso()});
    EXPECT_EQ(f->Campo(L("NUMERO"))->text(), L("00000000"));

    TresVecesRechazado();
    EXPECT_EQ(Uno(L("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'IR'")), L("3"));
}

TEST_F(TalonarioAgotadoTest, ABookWhoseLastNumberIsTakenIsUsedUpAndEverySaveIsRefused)
{
    Ejecuta(L("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = 'IR'"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad) VALUES "
              "('IR', '000100000005X', 'TUERCA', 'UN', '   1', 1), ('IR', '000199999999X', 'TUERCA', 'UN', '   1', 2)"));
    existentes = QStringList{L("000100000005X|TUERCA|1"), L("000199999999X|TUERCA|2")};
    ops->answerMsg(ui::vbOK);
    Recepcion();
    EXPECT_EQ(ops->prompts(), QStringList{Aviso()});
    EXPECT_EQ(f->Campo(L("NUMERO"))->text(), L("00000000"));

    TresVecesRechazado();
}

// The number on the window was free when proposed; another program's rows
// arrived under it meanwhile, without a reservation: the voucher takes the
// next free number instead of joining them.
TEST_F(TalonarioAgotadoTest, ANewVoucherOnANumberWithRowsTakesTheNextFreeNumber)
{
    CuatroTomadoPorOtro(L("X_ULTIMO_NRO = 4"));
    // Confirm; the new number; and whatever the window offers after a save.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    ops_->allowUnused();
    for (int i = 0; i < 4; ++i)
        ops->answerMsg(ui::vbNo);

    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);

    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->prompts().contains(L("El numero asignado es: 0001 00000005X")))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT IdComprobante, IdArticulo, Cantidad FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("000100000004X|TUERCA|1"), L("000100000005X|TORN|4")}));
    EXPECT_EQ(Filas(L("SELECT SUCURSAL, NUMERO FROM V_MV_CTROL_CPTE")), QStringList{L("0001|00000005")});
}

// The book had two numbers left, the window proposed the first; another
// program's rows arrived under both: the next number is past the book, the
// save is refused, and no box tells a number the voucher never took.
TEST_F(TalonarioAgotadoTest, ARenumberingRefusedAtAUsedUpBookTellsNoNumber)
{
    CuatroTomadoPorOtro(L("X_NRO_HASTA = 5, X_ULTIMO_NRO = 4"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad) VALUES "
              "('IR', '000100000005X', 'TUERCA', 'UN', '   1', 2)"));
    existentes = QStringList{L("000100000004X|TUERCA|1"), L("000100000005X|TUERCA|2")};
    ops_->allowUnused();
    ops->answerMsg(ui::vbYes);  // confirm
    for (int i = 0; i < 4; ++i)
        ops->answerMsg(ui::vbOK);

    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);

    const QStringList avisos = ops->prompts();
    EXPECT_TRUE(avisos.contains(Aviso())) << avisos.join(L(" | ")).toStdString();
    for (const QString &a : avisos)
        EXPECT_FALSE(a.startsWith(L("El numero asignado es"))) << a.toStdString();
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdComprobante, IdArticulo, Cantidad FROM V_MV_STOCK ORDER BY ID")), existentes);
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());

    // The book given more numbers, the next save takes the next free one.
    Ejecuta(L("UPDATE V_TA_CPTE SET X_NRO_HASTA = 99 WHERE CODIGO = 'IR'"));
    f->AsignarNumeroComprobante();
    ops->clear();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    for (int i = 0; i < 4; ++i)
        ops->answerMsg(ui::vbNo);
    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);
    EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    // No number left over from the refused save is told either.
    EXPECT_FALSE(ops->prompts().contains(L("El numero asignado es: 0000 00000000X")))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT SUCURSAL, NUMERO FROM V_MV_CTROL_CPTE")), QStringList{L("0001|00000006")});
}

} // namespace
