// Named drafts of the selection: saving, replacing, failures, loading by
// name and through F5.
#include "SeleccionFixture.h"

#include "vb/ui.h"

#include <QDialog>

using namespace seleccion_test;
using C = FrmConsArticulos;

namespace {

// Works through the form's name and detail boxes and reads both draft tables back as text, one
// string a row with the columns parted by bars.
class BorradoresTest : public SeleccionTest {
protected:
    QLineEdit *Nombre() const { return frm->txtFields[9]; }
    QLineEdit *Detalle() const { return frm->txtFields[10]; }
    QStringList Cabeceras() const
    {
        return Filas(QStringLiteral("SELECT IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,"
                                    " IdMotivoStock, AnclarAlMenu FROM V_CPTES_MODELO_CAB ORDER BY IdCpteModelo"));
    }
    QStringList Lineas() const
    {
        // Ordered by the line's own ID and not by draft, so the list shows when lines were written
        // again.
        return Filas(QStringLiteral("SELECT IdCpteModelo, IdArticulo, Cantidad, IdUnidad FROM V_CPTES_MODELO_DET ORDER BY ID"));
    }
};

TEST_F(BorradoresTest, SavingStoresTheCodedRowsAndResavingReplacesThem)
{
    // A blank name saves nothing.
    Nombre()->setText(QStringLiteral("   "));
    ops->answerMsg(ui::vbOK);
    frm->ActualizarDatos();
    EXPECT_EQ(ops->prompts(), QStringList({"Debe asignarle un nombre para poder grabar"}));
    EXPECT_TRUE(Cabeceras().isEmpty());
    ops->clear();

    Fila(1, QStringLiteral("A1"), QStringLiteral("2"));
    Fila(2, QString(), QStringLiteral("9"));  // a quantity without code is not stored
    // The comma typed as decimal sign is stored as a point, and a negative quantity is kept.
    Fila(3, QStringLiteral("A2"), QStringLiteral("-1,5"), QStringLiteral("CJ"));
    // The count includes the heading row: three filled rows and a blank last one, which is not
    // stored either.
    G().SetRows(5);
    // The blanks around the name are trimmed and the quotes dropped, in the name as in the detail,
    // before they are stored.
    Nombre()->setText(QStringLiteral(" Pedido 'lunes' "));
    Detalle()->setText(QStringLiteral("Para O'Brien"));
    frm->ActualizarDatos();
    EXPECT_FALSE(frm->HuboError);
    EXPECT_EQ(Cabeceras(), QStringList({"1|Pedido lunes|Para OBrien|@@@@||||false"}));
    EXPECT_EQ(Lineas(), QStringList({"1|A1|2|UN", "1|A2|-1.5|CJ"}));

    // A second draft takes the next id; saving the first again keeps its id.
    Nombre()->setText(QStringLiteral("Otro"));
    // The grid and the detail still hold the first draft's data, so the second draft gets the same
    // lines and the same detail.
    frm->ActualizarDatos();
    Nombre()->setText(QStringLiteral("Pedido lunes"));
    Detalle()->clear();
    // Without its code the row no longer counts, so the draft saved again should lose its A1 line.
    G().SetTextMatrix(1, C::colCodigo, QString());
    frm->ActualizarDatos();
    EXPECT_EQ(Cabeceras(), QStringList({"1|Pedido lunes||@@@@||||false", "2|Otro|Para OBrien|@@@@||||false"}));
    // The lines of draft 1 were deleted and inserted afresh, which is why they now come after
    // those of draft 2.
    EXPECT_EQ(Lineas(), QStringList({"2|A1|2|UN", "2|A2|-1.5|CJ", "1|A2|-1.5|CJ"}));
    EXPECT_TRUE(ops->boxes.empty());
}

// The database refuses every line of item A9.
class BorradorRechazado : public BorradoresTest {
protected:
    QString Extra() const override
    {
        // The refusal text is a number and a message parted by a bar; the form shows them as "2627
        // : Clave duplicada A9".
        return QStringLiteral("CREATE TRIGGER NoA9 BEFORE INSERT ON V_CPTES_MODELO_DET WHEN NEW.IdArticulo = 'A9'"
                              " BEGIN SELECT RAISE(ABORT, '2627|Clave duplicada A9'); END;");
    }
};

TEST_F(BorradorRechazado, ARefusedSaveIsUndoneRecordedAndShown)
{
    // A stored model keeps its lines when the new ones are refused.
    Ejecuta(QStringLiteral("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, TCDefault) VALUES (4, 'Modelo', 'AJP');"
                           "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, Cantidad) VALUES (4, 'A3', 1);"));
    Fila(1, QStringLiteral("A9"), QStringLiteral("1"));
    G().SetRows(3);
    // The name of the stored model, so the save replaces draft 4 instead of adding a new one.
    Nombre()->setText(QStringLiteral("Modelo"));
    ops->answerMsg(ui::vbOK);
    frm->ActualizarDatos();
    EXPECT_TRUE(frm->HuboError);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("2627 : Clave duplicada A9")));
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador!");
    // The style is a set of flags, so the critical one is masked out and other flags may be set
    // beside it.
    EXPECT_EQ(ops->boxes[0].style & ui::vbCritical, ui::vbCritical);
    EXPECT_EQ(Cabeceras(), QStringList({"4|Modelo||AJP||||false"}));
    // The old line was deleted in the same transaction as the refused insert, and undoing it
    // brought the line back. Its unit is null because the insert above names none.
    EXPECT_EQ(Lineas(), QStringList({"4|A3|1|<null>"}));
    // The error record outlives the undone transaction and holds the SQL that failed, from its
    // BEGIN TRANSACTION on.
    const QStringList errores = Filas(QStringLiteral("SELECT Error, Sql FROM AUX_ERR"));
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("2627|BEGIN TRANSACTION")));
    EXPECT_TRUE(errores[0].contains(QStringLiteral("DELETE V_CPTES_MODELO_DET WHERE IdCpteModelo = 4")));
}

// The header of a new draft is refused as a duplicate twice, as when two
// other workstations save a draft with the id this one drew.
class BorradorEnCompetencia : public BorradoresTest {
protected:
    QString Extra() const override
    {
        // Compite cannot count its own refusals, since ABORT undoes whatever the failed statement
        // did. Cuenta counts them instead when the save records the error in AUX_ERR. With 0 and
        // then 1 rows in Rechazos the header is refused; with 2 it goes in. The count therefore
        // depends on every refusal being recorded.
        return QStringLiteral("CREATE TABLE Rechazos (n integer);"
                              "CREATE TRIGGER Compite BEFORE INSERT ON V_CPTES_MODELO_CAB"
                              " WHEN NEW.nombre = 'Nuevo' AND (SELECT COUNT(*) FROM Rechazos) < 2"
                              " BEGIN SELECT RAISE(ABORT, '2627|Violation of PRIMARY KEY constraint'); END;"
                              "CREATE TRIGGER Cuenta AFTER INSERT ON AUX_ERR BEGIN INSERT INTO Rechazos VALUES (1); END;");
    }
};

TEST_F(BorradorEnCompetencia, ANewDraftWhoseIdIsTakenMeanwhileDrawsItAgain)
{
    Fila(1, QStringLiteral("A1"), QStringLiteral("3"));
    G().SetRows(3);
    Nombre()->setText(QStringLiteral("Nuevo"));
    // A single call makes all three attempts: two refused and the third stored, without showing a
    // box.
    frm->ActualizarDatos();
    EXPECT_FALSE(frm->HuboError);
    EXPECT_TRUE(ops->boxes.empty());
    // The id is still 1, because the triggers refuse the header without storing any rival draft.
    EXPECT_EQ(Cabeceras(), QStringList({"1|Nuevo||@@@@||||false"}));
    // One line and no more: the refused attempts left nothing behind.
    EXPECT_EQ(Lineas(), QStringList({"1|A1|3|UN"}));
}

TEST_F(BorradoresTest, LoadingByNameReplacesTheSelectionWithTheDraft)
{
    Ejecuta(QStringLiteral("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle) VALUES (7, 'Semanal', 'Obs');"
                           "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, Cantidad, IdUnidad) VALUES"
                           " (7, 'A2', -2, 'CJ'), (7, 'A5', 1.5, 'UN');"));
    // A row already selected, which a load by name must replace and not keep.
    Fila(1, QStringLiteral("A3"), QStringLiteral("8"));
    G().SetRows(3);
    // An unknown name changes nothing.
    Nombre()->setText(QStringLiteral("Nada"));
    frm->CampoValida(Nombre());
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A3");

    // The suspended item's line stays, after its message.
    ops->answerMsg(ui::vbOK);
    // The lookup ignores the leading blank and the case; the box then takes the name as it is
    // stored.
    Nombre()->setText(QStringLiteral(" semanal"));
    frm->CampoValida(Nombre());
    EXPECT_EQ(ops->prompts(), QStringList({"El Artículo fue dado de baja!!!"}));
    EXPECT_EQ(Nombre()->text(), "Semanal");
    EXPECT_EQ(Detalle()->text(), "Obs");
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A2", "A5"}));
    // The stored -2 comes back as 2, and 1.5 is shown with a decimal comma.
    EXPECT_EQ(Columna(C::colCantidad), QStringList({"2", "1,5"}));
    EXPECT_EQ(Columna(C::colUnidad), QStringList({"CJ", "UN"}));
    // A draft line holds just code, quantity and unit, so the description has to come from the
    // item.
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "Bulon de carrocero");
}

// The save removes quotes from the name; typing the name with its quote
// finds the draft all the same, to load it or to save over it.
TEST_F(BorradoresTest, ANameTypedWithAQuoteFindsTheDraftSavedUnderIt)
{
    Fila(1, QStringLiteral("A2"), QStringLiteral("3"), QStringLiteral("CJ"));
    G().SetRows(3);
    Nombre()->setText(QStringLiteral("Pedido d'Angelo"));
    frm->ActualizarDatos();
    // Saved twice with the quote still in the box: the second save must find "Pedido dAngelo" and
    // reuse id 1, or there would be two headers.
    frm->ActualizarDatos();
    EXPECT_EQ(Cabeceras(), QStringList({"1|Pedido dAngelo||@@@@||||false"}));

    // Resets the grid so that the rows checked below come from the load and not from what was
    // typed.
    frm->InicializaGrids();
    Nombre()->setText(QStringLiteral("Pedido d'Angelo"));
    frm->CampoValida(Nombre());
    EXPECT_EQ(Nombre()->text(), "Pedido dAngelo");
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A2"}));
    EXPECT_EQ(Columna(C::colUnidad), QStringList({"CJ"}));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(BorradoresTest, ADraftChosenWithF5IsFollowedByTheRowsTheSelectionHeld)
{
    Ejecuta(QStringLiteral("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre) VALUES (3, 'Base');"
                           "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, Cantidad, IdUnidad) VALUES"
                           " (3, 'A1', 1, 'UN'), (3, 'A4', 4, 'UN');"));
    Fila(1, QStringLiteral("A2"), QStringLiteral("3"));
    Fila(2, QStringLiteral("A3"), QStringLiteral("1,5"));
    Fila(3, QStringLiteral(" "), QStringLiteral("7"));  // a cleared code is not carried over
    G().SetRows(5);
    // cmdConsultar_Click works on the active field, so this makes the lookup one of drafts.
    frm->CampoActivo = Nombre();

    // Closed without a choice: nothing changes.
    Elige(QString());
    frm->cmdConsultar_Click();
    // Four rows below the heading: the two items, the blank code and the empty last row.
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A2", "A3", " ", ""}));

    Elige(QStringLiteral("Base"));
    frm->cmdConsultar_Click();
    // The draft's rows come first, then the ones held before in their old order, then an empty
    // row. The row with the blank code is gone.
    EXPECT_EQ(Columna(C::colCodigo), QStringList({"A1", "A4", "A2", "A3", ""}));
    // The held rows bring their quantities along, 3 for A2 and 1,5 for A3.
    EXPECT_EQ(Columna(C::colCantidad), QStringList({"1", "4", "3", "1,5", ""}));
    // A later F5 elsewhere adds nothing more.
    frm->CampoActivo = frm->txtFields[3];
    frm->cmdConsultar_Click();
    // The heading and the same five rows as before: the rows held during the earlier load are not
    // added a second time.
    EXPECT_EQ(G().Rows(), 6);
    EXPECT_EQ(gConsultas().SentenciaArmada().left(23), "select nombre,detalle f");
}

} // namespace
