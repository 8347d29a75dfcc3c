// Annulling a saved stock voucher: everything it did is undone in one
// transaction, or nothing is.
#include "GrabacionFixture.h"

#include "ado/ado.h"

namespace {

// Runs the annulment of a saved voucher against a seeded database and reads the tables back to see
// what was undone. The seed ties one receipt to two orders, a dependent voucher, a ledger entry
// and a number reservation, and one adjustment to an inventory count. Each test calls a voucher up
// with Cargado, queues the operator's answers, and only then runs ActualizarDatos, which shows its
// boxes while it works. The derived fixture adds triggers that make a step fail, so that the same
// tables can be checked for a full rollback.
class AnulaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // The rows are built so that each link can be told apart. Order 11's 5 TUERCA came as 3 on
        // receipt 3 and 2 on receipt 2, but its line names receipt 3, so annulling that one must
        // fall back to the other. Order 10 has no such fallback. The PE row is tied to receipt 3
        // only by its origin columns, and INV7 to the adjustment only by AjusteStock.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FechaRecepcion, CERRADA) VALUES
    ('OC', '000100000010X', 'PROV1', '2026-11-01 00:00:00', '2026-12-01 00:00:00', 1),
    ('OC', '000100000011X', 'PROV1', '2026-11-01 00:00:00', '2026-12-02 00:00:00', 1);
INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDAD, Recepcionado, RECEPCIONADOUD, controladopor) VALUES
    ('OC', '000100000010X', 'PROV1', 'TORN', 10, 10, 10, 'RECEPCIONADO|000100000003X'),
    ('OC', '000100000011X', 'PROV1', 'TUERCA', 5, 5, 5, 'RECEPCIONADO|000100000003X');
-- Receipt 3 received both orders; receipt 2, earlier, received part of order 11.
INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Cantidad, IdDeposito, Tc_Origen, IdComprobante_Origen) VALUES
    ('IR', '000100000003X', '2026-12-05 00:00:00', 'TORN', 10, '   1', 'OC', '000100000010X'),
    ('IR', '000100000003X', '2026-12-05 00:00:00', 'TUERCA', 3, '   1', 'OC', '000100000011X'),
    ('IR', '000100000002X', '2026-12-02 00:00:00', 'TUERCA', 2, '   1', 'OC', '000100000011X'),
    ('PE', '000100000050X', '2026-12-06 00:00:00', 'TORN', -1, '   1', 'IR', '000100000003X'),
    ('AJP', '000100000004X', '2026-12-07 00:00:00', 'TORN', 4, '   1', NULL, NULL);
INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IR', '0001', '00000003', 'X'), ('AJP', '0001', '00000004', 'X');
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, Importe) VALUES ('IR', '0001', '00000003', 'X', '1.1', 100);
INSERT INTO MV_INVENTARIOSCAB (IDINVENTARIO, FINALIZADA, consolidado, AjusteStock) VALUES ('INV7', 1, 1, '000100000004X');
)");
    }
    // The window as the letter validation leaves it for a saved voucher.
    void Cargado(const char *tc, const char *numero)
    {
        // The number is passed as its eight digits alone; the query below adds branch 0001 and
        // letter X, so 00000003 becomes the stored key 000100000003X.
        Comprobante(L(tc), L(numero), {});
        f->rsMovimiento = std::make_unique<ado::Recordset>();
        // The rows are read here, before the annulment starts. A test can therefore change the
        // table after this call and leave the window holding rows that are out of date.
        gBaseDatos().AbrirRecordset(L("Select * from v_mv_stock  with(nolock) where idcomprobante='0001") + L(numero) +
                                        L("X' and tc='") + L(tc) + L("'"),
                                    *f->rsMovimiento, &gBaseDatos().gCnn(), ado::adOpenDynamic,
                                    ado::adLockOptimistic, -1, true);
        // ActualizarDatos takes no argument, so this flag has to be set before it is called for
        // the run to be an annulment.
        f->lEsBaja = true;
    }
};

TEST_F(AnulaTest, ReceiptUndoesWhatItClosedAndLeavesTheOtherReceiptsInCharge)
{
    Cargado("IR", "00000003");
    // The first answer goes to the confirmation, the second to the box that tells the result.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(ops->prompts(), (QStringList{L("¿Realmente desea anular este comprobante?"),
                                           L("El Comprobante fue anulado con éxito")}));
    // Stock rows are flagged and stay in the table, while the reservation and the ledger entries
    // checked further down are deleted.
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Anulado FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                      "'000100000003X' ORDER BY ID")),
              (QStringList{L("TORN|true"), L("TUERCA|true")}));
    // The PE voucher has its own type and number; it is annulled because its origin is receipt 3.
    EXPECT_EQ(Uno(L("SELECT Anulado FROM V_MV_STOCK WHERE TC = 'PE'")), L("true"));
    // Order 10 had no other receipt; order 11 goes back to receipt 2.
    EXPECT_EQ(Filas(L("SELECT IDCOMPROBANTE, FechaRecepcion, CERRADA FROM C_MV_CPTE ORDER BY IDCOMPROBANTE")),
              (QStringList{L("000100000010X|<null>|false"), L("000100000011X|2026-12-02T00:00:00.000|false")}));
    // On order 11's line only the receipt it names changes, from 3 to 2; its received figures stay
    // at 5. Order 10's line is emptied and goes back to 0.
    EXPECT_EQ(Filas(L("SELECT IdComprobante, controladopor, Recepcionado, RECEPCIONADOUD FROM C_MV_CPTEINSUMOS "
                      "ORDER BY IdComprobante")),
              (QStringList{L("000100000010X||0|0"), L("000100000011X|RECEPCIONADO|000100000002X|5|5")}));
    // The adjustment's reservation must survive, which shows the delete is limited to the annulled
    // voucher.
    EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")), QStringList{L("AJP")});
    EXPECT_TRUE(Filas(L("SELECT ID FROM MV_ASIENTOS")).isEmpty());
    EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, Tipo_accion FROM V_MV_CPTEACCIONES")),
              QStringList{L("IR|000100000003X|B")});
}

TEST_F(AnulaTest, PositiveAdjustmentReopensTheInventoryCount)
{
    Cargado("AJP", "00000004");
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

    f->ActualizarDatos();

    // The last field is expected as an empty string, not as a null, which Filas would show as
    // <null>.
    EXPECT_EQ(Filas(L("SELECT FINALIZADA, consolidado, AjusteStock FROM MV_INVENTARIOSCAB")),
              QStringList{L("false|false|")});
    EXPECT_EQ(Uno(L("SELECT Anulado FROM V_MV_STOCK WHERE TC = 'AJP'")), L("true"));
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE WHERE TC = 'AJP'")).isEmpty());
}

TEST_F(AnulaTest, ReservationWrittenUnderTheNumberingAliasIsReleasedUnderIt)
{
    // With this setting the number of an AJP voucher is reserved under AJX, while its stock rows
    // keep AJP. A release that looked for AJP would find no row and leave the number taken.
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'NUM_AJP', 'AJX')"));
    Ejecuta(L("UPDATE V_MV_CTROL_CPTE SET TC = 'AJX' WHERE TC = 'AJP'"));
    Cargado("AJP", "00000004");
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")), QStringList{L("IR")});
}

TEST_F(AnulaTest, AnsweringNoChangesNothing)
{
    Cargado("IR", "00000003");
    // Refusing still brings a second box, the notice that nothing was annulled, so two answers are
    // needed here too.
    ops->answerMsg(ui::vbNo).answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_EQ(ops->prompts().last(), L("El Comprobante no fue anulado"));
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE Anulado = 1")), L("0"));
    EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).size(), 2);
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
}

// A step that fails undoes the steps before it, and no success is announced:
// a refusal the connection keeps, and a truncation the statement runner logs
// and clears.
class AnulaFallaTest : public AnulaTest {
protected:
    QString Datos() const override
    {
        // Motivo picks the failure: 1 fires the plain refusal, 2 the truncation. While the table
        // is empty the subquery gives NULL and neither trigger fires. Both wait for a delete on
        // MV_ASIENTOS, so they need a voucher with a ledger entry, as receipt 3 has.
        return AnulaTest::Datos() +
               L("CREATE TABLE Motivo (n integer);"
                 "CREATE TRIGGER NoBorrar BEFORE DELETE ON MV_ASIENTOS WHEN (SELECT n FROM Motivo) = 1 BEGIN "
                 "SELECT RAISE(ABORT, 'asientos cerrados'); END;"
                 "CREATE TRIGGER Trunca BEFORE DELETE ON MV_ASIENTOS WHEN (SELECT n FROM Motivo) = 2 BEGIN "
                 "SELECT RAISE(ABORT, '8152|String or binary data would be truncated.'); END;");
    }
};

TEST_F(AnulaFallaTest, FailingStepLeavesTheVoucherAsItWas)
{
    struct Caso {
        int motivo;
        const char *dice;
    };
    const Caso casos[] = {{1, "asientos cerrados"}, {2, "8152 : String or binary data would be truncated."}};
    // AUX_ERR is not emptied between cases, so the expected count grows: 1 row after the first, 2
    // after the second.
    int errores = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dice);
        // Boxes from the previous case would otherwise add to the count of two checked below.
        ops->clear();
        Ejecuta(L("DELETE FROM Motivo; INSERT INTO Motivo VALUES (%1)").arg(c.motivo));
        // The same receipt serves both cases, which works only because the first failure left it
        // whole.
        Cargado("IR", "00000003");
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

        f->ActualizarDatos();

        EXPECT_TRUE(f->lHayError);
        // Stops the test here if a box is lacking, since the lines below index the second one.
        ASSERT_EQ(ops->boxes.size(), 2u);
        EXPECT_TRUE(ops->boxes[1].prompt.startsWith(L("El Comprobante no fue anulado")))
            << ops->boxes[1].prompt.toStdString();
        EXPECT_TRUE(ops->boxes[1].prompt.contains(QString::fromLatin1(c.dice))) << ops->boxes[1].prompt.toStdString();
        EXPECT_EQ(ops->boxes[1].style, ui::vbCritical);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE Anulado = 1")), L("0"));
        EXPECT_EQ(Uno(L("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000010X'")), L("true"));
        EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).size(), 2);
        EXPECT_EQ(Filas(L("SELECT TC, NUMERO, Importe FROM MV_ASIENTOS")), QStringList{L("IR|00000003|100")});
        EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
        // The error row outlives the rollback that undoes everything else.
        EXPECT_EQ(Filas(L("SELECT Error FROM AUX_ERR")).size(), ++errores);
        // A count above 0 would mean the failed annulment left its transaction open on the
        // connection.
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
}

// Another station changed or annulled the voucher after this window called
// it up: the rows on the window are no longer the voucher's, so nothing is
// annulled and the operator reads why in plain words, not the engine's.
TEST_F(AnulaTest, AVoucherAnotherStationChangedSinceItsCallUpIsNotAnnulledAndSaysSo)
{
    const struct {
        const char *nombre;
        const char *otraEstacion;
        const char *filas;  // the adjustment's rows the other station left
    } casos[] = {
        {"changed there",
         "DELETE FROM V_MV_STOCK WHERE TC = 'AJP'; INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, "
         "Cantidad, IdDeposito) VALUES ('AJP', '000100000004X', '2026-12-07 00:00:00', 'TORN', 6, '   1')",
         "TORN|6|false"},
        {"annulled there", "UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'AJP'", "TORN|4|true"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        // Puts the adjustment back to one live row of 4, since the case before left it at another
        // quantity or flagged.
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'AJP'; INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, "
                  "IdArticulo, Cantidad, IdDeposito) VALUES ('AJP', '000100000004X', '2026-12-07 00:00:00', 'TORN', "
                  "4, '   1')"));
        Cargado("AJP", "00000004");
        // Must come after Cargado: the window then holds the row of 4 while the table already has
        // the other station's version.
        Ejecuta(L(c.otraEstacion));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

        f->ActualizarDatos();

        EXPECT_TRUE(f->lHayError);
        ASSERT_EQ(ops->boxes.size(), 2u) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(ops->boxes[1].prompt, L("El Comprobante no fue anulado\r\n\r\nOtra estación modificó o anuló este "
                                          "comprobante después de que usted lo llamó. Llámelo de nuevo para ver cómo "
                                          "quedó."));
        // The other station's work stands as it left it: the new quantity of 6 in the first case,
        // the flag in the second.
        EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, Anulado FROM V_MV_STOCK WHERE TC = 'AJP'")),
                  QStringList{L(c.filas)});
        // The inventory count stays closed and still names the adjustment, unlike after a
        // successful annulment.
        EXPECT_EQ(Filas(L("SELECT FINALIZADA, consolidado, AjusteStock FROM MV_INVENTARIOSCAB")),
                  QStringList{L("true|true|000100000004X")});
        EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).size(), 2);
        EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
        // Unlike a failing step, this refusal leaves no row in the error table.
        EXPECT_TRUE(Filas(L("SELECT Error FROM AUX_ERR")).isEmpty());
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
}

} // namespace
