/*
 * Checks what the stock movement window does with a line of its grid: completing it from an
 * article code, validating its unit, warehouse and quantity, spreading it over variants, and
 * accepting or refusing the whole voucher. Most tests queue the answers to the expected boxes and
 * dialogs, validate a cell through ValidaCelda, and then compare the cells, lHayError and the
 * recorded boxes. ValidaLineaTest starts with 8 units of TORN in stock, while VariantesTest starts
 * with articles whose codes carry their variant. Dialogs are filled in by callbacks that run while
 * the validation is waiting for them, so they are queued first.
 */
#include "ValidaFixture.h"

#include "queries/FrmDespacho.h"
#include "traceability/FrmSexoTalleColor.h"

#include <QAction>

namespace {

// The title of the boxes raised while a line is validated. The voucher check uses the same words
// without the dots, so its tests spell the title out.
const QString kAviso = QStringLiteral("Aviso al operador...");

// The stock of 8 is the threshold of the exit tests: 8 or less is covered, 9 is not.
class ValidaLineaTest : public ValidaTest {
protected:
    QString DatosDelCaso() const override
    {
        // Stock of TORN in 0001: 8 without lot.
        return QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad) "
                              "VALUES ('AJP', '000100000001X', 'TORN', '0001', 'UN', 8);");
    }
    // The header of a new voucher of `tipo` that passes on its own, saving.
    void CabeceraValida(const QString &tipo)
    {
        // Number 99 lies inside the range 1 to 99999999 of the seeded types and M1 is a seeded
        // motive, so a refusal by Datosvalidos points at the lines and not at the header.
        EligeTipo(tipo);
        f->Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
        f->Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000099"));
        f->Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
        f->Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("M1"));
        f->lGrabando = true;
    }
};

TEST_F(ValidaLineaTest, AFoundArticleCompletesTheLineInItsStockUnit)
{
    // Typed in lower case on purpose: both the cell and the editor must end with the code as it is
    // stored.
    ValidaCelda(1, 0, QStringLiteral("caja"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(Celda(1, 0), "CAJA");
    EXPECT_EQ(f->txtEdit2->text(), "CAJA");
    EXPECT_EQ(Celda(1, 1), "CAJA DE CLAVOS");
    EXPECT_EQ(Celda(1, 61), "ACME");
    EXPECT_EQ(Celda(1, 43), "UN");
    // The line takes the stock unit CJ, while column 43 keeps the base unit UN. The factor between
    // them, 12, goes to column 9.
    EXPECT_EQ(Celda(1, 5), "CJ");
    EXPECT_EQ(Celda(1, 9), "12");
    EXPECT_EQ(Celda(1, 32), "*");
    EXPECT_EQ(Celda(1, 40), "288");   // the unit cost of a box of 12
    EXPECT_EQ(Celda(1, 8), "1");
    EXPECT_EQ(Celda(1, 76), "12");    // one box in base units
    // The warehouse that SetUp put in the header box.
    EXPECT_EQ(Celda(1, 6), "0001");
    EXPECT_EQ(Celda(1, 22), "0");

    // A quantity prefix: the code left is searched, the quantity kept.
    ValidaCelda(1, 0, QStringLiteral("3*TORN"));
    EXPECT_EQ(Celda(1, 0), "TORN");
    EXPECT_EQ(Celda(1, 8), "3");
    EXPECT_EQ(f->txtEdit2->text(), "TORN");
    // The seeded stock of 8, written with two decimals and a comma.
    EXPECT_EQ(Celda(1, 33), "8,00");
    // PuntoMaximo and PuntoPedido of TORN, 50 and 5.
    EXPECT_EQ(Celda(1, 74), "50");
    EXPECT_EQ(Celda(1, 73), "5");
}

TEST_F(ValidaLineaTest, BrandInTheDescriptionAndAutomaticLots)
{
    f->lTipoArtEnDescripcion = true;
    ModGlobal::gAsignaLoteIng = true;
    ValidaCelda(1, 0, QStringLiteral("TORN"));
    // The description is followed by the brand in brackets and then by the presentation. CAJA has
    // an empty presentation, so its text ends at the bracket.
    EXPECT_EQ(Celda(1, 1), "TORNILLO (FIXA) CAJA X 100");
    // TORN is stored with UsaLote 0; the line is marked for lots because of the automatic
    // assignment.
    EXPECT_EQ(Celda(1, 22), "-1");
    ValidaCelda(1, 0, QStringLiteral("CAJA"));
    EXPECT_EQ(Celda(1, 1), "CAJA DE CLAVOS (ACME)");
    ValidaCelda(1, 0, QStringLiteral("GRANEL"));
    // GRANEL is the article seeded with NO_CONTROLA_STOCK = 1, and its line is not given the -1
    // that TORN got.
    EXPECT_EQ(Celda(1, 22), "-0");
    // A lot prefix under automatic lots.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ASIGNACIONAUTOMATICADELOTEING', 'SI');"
                           "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES (printf('%25s', '123'), 'PERNO', 'UN')"));
    // The text splits at the A into lot 45 and code 123. The article was stored right-aligned in
    // 25 characters, so the search has to match the padded code, and the cell shows it without the
    // padding.
    ValidaCelda(1, 0, QStringLiteral("45A123"));
    EXPECT_EQ(Celda(1, 0), "123");
    // Lots are kept as a list between bars, with character 255 closing the lot number. Column 24
    // holds the matching list, here a single 1.
    EXPECT_EQ(Celda(1, 23), QStringLiteral("|45") + vb::Chr(255) + QStringLiteral("|"));
    EXPECT_EQ(Celda(1, 24), "|1|");
}

TEST_F(ValidaLineaTest, UnknownSuspendedAndEmptyCodes)
{
    // A refused code leaves the line as it was.
    PonCelda(1, 0, QStringLiteral("VIEJA"));
    PonCelda(1, 1, QStringLiteral("vieja descripcion"));
    Acepta();
    ValidaCelda(1, 0, QStringLiteral("NOEXISTE"));
    // The box is checked before the cells because EsperaCaja also empties the record for the next
    // refusal.
    EsperaCaja(QStringLiteral("El Código Informado no es Correcto"), kAviso);
    EXPECT_EQ(Celda(1, 0), "VIEJA");
    EXPECT_EQ(Celda(1, 1), "vieja descripcion");

    // VIEJO exists but is suspended, which gives a different message from an unknown code. The
    // quantity is set to 4 to show that this refusal leaves it alone too.
    PonCelda(1, 8, QStringLiteral("4"));
    Acepta();
    ValidaCelda(1, 0, QStringLiteral("VIEJO"));
    EsperaCaja(QStringLiteral("El Artículo fue dado de baja o esta suspendido!!!"), kAviso);
    EXPECT_EQ(Celda(1, 0), "VIEJA");
    EXPECT_EQ(Celda(1, 1), "vieja descripcion");
    EXPECT_EQ(Celda(1, 8), "4");

    // Creation on the fly only for inventory counts, and only through the item window.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ARTICULOSPERMITEALTAAUTOMATICA', 'SI')"));
    QString pedido;
    // Stands in for the item window: it notes the code asked for and reports through aceptado that
    // nothing was created.
    FrmMvStock::AltaArticulo = [&](const QString &codigo, bool &aceptado) {
        pedido = codigo;
        aceptado = false;
        return QString();
    };
    Acepta();
    // The type is still AJP, so even with the setting on the code is refused and the callback
    // isn't reached: pedido stays empty.
    ValidaCelda(1, 0, QStringLiteral("NUEVO1"));
    EsperaCaja(QStringLiteral("El Código Informado no es Correcto"), kAviso);
    EXPECT_TRUE(pedido.isEmpty());
    // With SI chosen the same code reaches the callback. Declining there is no error and shows no
    // box.
    EligeTipo(QStringLiteral("SI"));
    ValidaCelda(1, 0, QStringLiteral("NUEVO1"));
    EXPECT_EQ(pedido, "NUEVO1");
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty());
    FrmMvStock::AltaArticulo = [&](const QString &, bool &aceptado) {
        aceptado = true;
        // The code handed back differs from the one typed, so the line must be completed from the
        // returned TORN and not from NUEVO2.
        return QStringLiteral("TORN");
    };
    ValidaCelda(1, 0, QStringLiteral("NUEVO2"));
    EXPECT_EQ(Celda(1, 0), "TORN");
    EXPECT_EQ(Celda(1, 1), "TORNILLO");
    // The callback belongs to the class and not to f, so it would outlast this test, and the first
    // one assigned referred to its local variables.
    FrmMvStock::AltaArticulo = nullptr;

    // An empty code blanks the line after the code column.
    ValidaCelda(1, 0, QString());
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 1), "");
    EXPECT_EQ(Celda(1, 5), "");
}

TEST_F(ValidaLineaTest, UnitAndLineWarehouse)
{
    ValidaCelda(1, 0, QStringLiteral("CAJA"));
    Acepta();
    // An unknown unit is refused and the cell keeps CJ. KG below does exist but has no equivalence
    // for CAJA: it is refused as well, yet it stays in the cell, with a factor of 0.00.
    ValidaCelda(1, 5, QStringLiteral("XX"));
    EsperaCaja(QStringLiteral("La Unidad informada no existe!!!"), kAviso);
    EXPECT_EQ(Celda(1, 5), "CJ");

    Acepta();
    ValidaCelda(1, 5, QStringLiteral("KG"));
    EsperaCaja(QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"), kAviso);
    EXPECT_EQ(Celda(1, 5), "KG");
    EXPECT_EQ(Celda(1, 9), "0.00");
    EXPECT_EQ(Celda(1, 32), "*");

    // The base unit itself takes back the factor of 1 that another unit's
    // coefficient left, and the cost of one unit: the line's figures are
    // those of the unit it ends with.
    PonCelda(1, 9, QStringLiteral("12"));
    // CAJA's base unit, so the factor goes from 12 to 1 and the cost from 288 to 24. With a factor
    // of 1 the quantity in base units equals the quantity typed.
    ValidaCelda(1, 5, QStringLiteral("un"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 9), "1");
    EXPECT_EQ(Celda(1, 40), "24");
    EXPECT_EQ(Celda(1, 76), Celda(1, 8));

    Acepta();
    // 0099 is not among the seeded warehouses. The line is then turned into TORN by hand, so that
    // a valid warehouse can show its stock of 8.
    ValidaCelda(1, 6, QStringLiteral("0099"));
    EsperaCaja(QStringLiteral("El Deposito Informado es Inexistente"), kAviso);
    PonCelda(1, 0, QStringLiteral("TORN"));
    PonCelda(1, 5, QStringLiteral("UN"));
    ValidaCelda(1, 6, QStringLiteral("0001"));
    EXPECT_EQ(Celda(1, 33), "8,00");

    // An article without a base unit: refused both when its code completes
    // the line (what was written before the unit step stays) and when a unit
    // is typed for it.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, suspendido) "
                           "VALUES ('SINUNI', 'SIN UNIDAD', NULL, 0)"));
    Acepta();
    ValidaCelda(1, 0, QStringLiteral("SINUNI"));
    EsperaCaja(QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"), kAviso);
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(Celda(1, 1), "SIN UNIDAD");
    Acepta();
    // As with KG, the refused unit is left in the cell.
    ValidaCelda(1, 5, QStringLiteral("CJ"));
    EsperaCaja(QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"), kAviso);
    EXPECT_EQ(Celda(1, 5), "CJ");
}

TEST_F(ValidaLineaTest, QuantitySignsAndTheLimitOfAReturnedPart)
{
    struct Caso {
        const char *tipo, *cantidad;
        bool rechazada;
    };
    // An AJN refuses quantities below zero, with either decimal sign, but takes zero itself. AJP
    // and SI accept negative ones, so the sign rule depends on the type and not on the quantity
    // alone.
    const Caso casos[] = {
        {"AJN", "0", false},   {"AJN", "-1", true},  {"AJN", "-0,5", true}, {"AJN", "-0.5", true},
        {"AJP", "-1", false},  {"SI", "-2,5", false}, {"VS", "2,5", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.cantidad);
        EligeTipo(QString::fromLatin1(c.tipo));
        PonCelda(1, 0, QStringLiteral("TORN"));
        // Blanked for each case, so that an empty cell after a refusal proves the quantity was not
        // written, and no value is left over from the case before.
        PonCelda(1, 8, QString());
        if (c.rechazada)
            Acepta();
        ValidaCelda(1, 8, QString::fromLatin1(c.cantidad));
        EXPECT_EQ(f->lHayError, c.rechazada);
        if (c.rechazada) {
            EsperaCaja(QStringLiteral("La cantidad debe ser mayor a cero"), kAviso);
            EXPECT_EQ(Celda(1, 8), "");
        } else {
            EXPECT_EQ(Celda(1, 8), QString::fromLatin1(c.cantidad));
        }
    }

    EligeTipo(QStringLiteral("DVPE"));
    // Column 25 holds the quantity of the original issue. The limit is inclusive: 5 against 5
    // passes, 5,5 does not, and the message quotes the 5 from this cell.
    PonCelda(1, 25, QStringLiteral("5"));
    ValidaCelda(1, 8, QStringLiteral("5"));
    EXPECT_FALSE(f->lHayError);
    Acepta();
    ValidaCelda(1, 8, QStringLiteral("5,5"));
    EsperaCaja(QStringLiteral("No puede Superar la Cantidad Original  (5) del Parte de Egreso"), kAviso);
}

TEST_F(ValidaLineaTest, AnExitAboveTheStockIsMarkedAndAccepted)
{
    EligeTipo(QStringLiteral("VS"));
    ValidaCelda(1, 0, QStringLiteral("TORN"));
    // 9 against a stock of 8 is a warning and not a refusal: the quantity is accepted and its cell
    // is painted. The colour value has blue in its high byte, as in VB, so 0x0000FFFF is yellow.
    ValidaCelda(1, 8, QStringLiteral("9"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 33), "8,00");
    EXPECT_EQ(f->MSFlexGrid2->CellBackColor(1, 8), vb::OleColor(0x0000FFFF));
    // 3 is covered by the 8, so the mark left by the earlier quantity must go.
    ValidaCelda(1, 8, QStringLiteral("3"));
    EXPECT_NE(f->MSFlexGrid2->CellBackColor(1, 8), vb::OleColor(0x0000FFFF));
}

TEST_F(ValidaLineaTest, APerishableEntryProposesItsExpiryAndRefusesABadDate)
{
    ValidaCelda(1, 0, QStringLiteral("LECHE"));
    // The days until expiry. Added to 31/12/2024 they give 02/01/2025, which the cell keeps as
    // 20250102 and the dialog shows as 02/01/2025.
    EXPECT_EQ(Celda(1, 86), "2");
    // Proposed from the voucher date; the dialog opens only when asked for.
    ValidaCelda(1, 8, QStringLiteral("1"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 23), "20250102");
    EXPECT_TRUE(ops->boxes.empty());

    // Qt ignores setChecked on an action that isn't checkable, so this call has to come first.
    f->MnuPedirVtoPerecederos->setCheckable(true);
    f->MnuPedirVtoPerecederos->setChecked(true);
    QString propuesta;
    ops->answerModal([&](QDialog *d) {
        auto *despacho = static_cast<FrmDespacho *>(d);
        propuesta = despacho->Despacho;
        // February has no day 31, so the text looks like a date but can't be one. It is refused
        // after the dialog was accepted.
        despacho->Despacho = QStringLiteral("31/02/2025");
        return int(QDialog::Accepted);
    });
    Acepta();
    ValidaCelda(1, 8, QStringLiteral("1"));
    EXPECT_EQ(propuesta, "02/01/2025");
    EXPECT_TRUE(f->lHayError);
    // The dialog is recorded as well as the message, so the message boxes are counted by kind;
    // EsperaCaja would want a single box in all.
    ASSERT_EQ(ops->boxesOf(testsupport::Box::Msg).size(), 1u);
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Msg)[0].prompt, "Fecha de Vencimiento incorrecta");
}

TEST_F(ValidaLineaTest, AnIncomingLotLineTakesItsDispatch)
{
    ValidaCelda(1, 0, QStringLiteral("TORN"));
    // TORN doesn't use lots, so the line is marked as a lot line by hand to bring up the dispatch
    // dialog.
    PonCelda(1, 22, QStringLiteral("-1"));
    ops->answerModal([](QDialog *d) {
        auto *despacho = static_cast<FrmDespacho *>(d);
        despacho->Despacho = QStringLiteral("D-100");
        despacho->Origen = QStringLiteral("CN");
        despacho->Aduana = QStringLiteral("BUENOS AIRES");
        return int(QDialog::Accepted);
    });
    // The dialog's three values end in columns 23, 38 and 39 of this line.
    ValidaCelda(1, 8, QStringLiteral("2"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 23), "D-100");
    // The origin and customs office are this line's, not the window's.
    EXPECT_EQ(Celda(1, 38), "CN");
    EXPECT_EQ(Celda(1, 39), "BUENOS AIRES");
    EXPECT_EQ(f->OrigenDespacho, "");
    EXPECT_EQ(f->AduanaDespacho, "");

    // Automatic lots: no dialog and no lot.
    ModGlobal::gAsignaLoteIng = true;
    // A value left in the window must be cleared together with the D-100 still in column 23. No
    // dialog answer is queued this time.
    f->DespachoGeneral = QStringLiteral("VIEJO");
    ValidaCelda(1, 8, QStringLiteral("2"));
    EXPECT_EQ(Celda(1, 23), "");
    EXPECT_EQ(f->DespachoGeneral, "");
}

// The first part of a code, up to the bar, is the family. REMACHE begins with the same letters but
// has no bar, so matching by plain prefix would wrongly take it for a variant of REM.
class VariantesTest : public ValidaTest {
protected:
    QString DatosDelCaso() const override
    {
        return QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, TalleDefault, suspendido) VALUES "
            "('REM|M|ROJO|U', 'REMERA M ROJA', 'UN', 'M', 0), ('REM|L|ROJO|U', 'REMERA L ROJA', 'UN', 'L', 0), "
            "('REM|S|AZUL|U', 'REMERA S AZUL', 'UN', 'S', 0), ('REMACHE', 'REMACHE', 'UN', '', 0);");
    }
};

TEST_F(VariantesTest, VariantsTakeNewRowsAndNeverOverwriteTheOperatorsLines)
{
    // The heading, the REM line to break down, and a line of another article that must survive it.
    f->MSFlexGrid2->SetRows(3);
    PonCelda(1, 0, QStringLiteral("REM"));
    PonCelda(2, 0, QStringLiteral("TORN"));
    PonCelda(2, 8, QStringLiteral("7"));
    ops->answerModal([](QDialog *d) {
        auto *t = static_cast<FrmSexoTalleColor *>(d);
        // The dialog's own flag is set besides the result returned below; the cancelling test
        // clears both.
        t->pAceptar = true;
        // The heading and three variants. Column 1 holds the variant's code and column 6 the
        // quantity wanted.
        t->MSFlexGrid1->SetRows(4);
        t->MSFlexGrid1->SetCols(8);
        const char *const codigos[] = {"REM|M|ROJO|U", "REM|L|ROJO|U", "REM|S|AZUL|U"};
        const char *const cantidades[] = {"2", "0", "5"};
        for (int j = 0; j < 3; ++j) {
            t->MSFlexGrid1->SetTextMatrix(j + 1, 1, QString::fromLatin1(codigos[j]));
            t->MSFlexGrid1->SetTextMatrix(j + 1, 6, QString::fromLatin1(cantidades[j]));
        }
        return int(QDialog::Accepted);
    });
    ValidaCelda(1, 8, QStringLiteral("7"));
    EXPECT_FALSE(f->lHayError);
    // The first variant taken replaces the REM line. The one with quantity 0 is skipped, and the
    // third goes into a row inserted at 2, which pushes TORN from row 2 to row 3.
    EXPECT_EQ(Celda(1, 0), "REM|M|ROJO|U");
    EXPECT_EQ(Celda(1, 8), "2");
    EXPECT_EQ(Celda(2, 0), "REM|S|AZUL|U");
    EXPECT_EQ(Celda(2, 8), "5");
    // The operator's own line moved down, untouched.
    EXPECT_EQ(Celda(3, 0), "TORN");
    EXPECT_EQ(Celda(3, 8), "7");
}

// The window reads the variant grid's quantities without raising: a cell
// that holds no number is no variant taken, never an error that ends the
// program.
TEST_F(VariantesTest, AVariantCellThatIsNoNumberIsNotTaken)
{
    f->MSFlexGrid2->SetRows(2);
    PonCelda(1, 0, QStringLiteral("REM"));
    ops->answerModal([](QDialog *d) {
        auto *t = static_cast<FrmSexoTalleColor *>(d);
        t->pAceptar = true;
        t->MSFlexGrid1->SetRows(4);
        t->MSFlexGrid1->SetCols(8);
        const char *const codigos[] = {"REM|M|ROJO|U", "REM|L|ROJO|U", "REM|S|AZUL|U"};
        // Neither a word nor a lone minus sign is a number, so just the middle variant is taken.
        // It goes into row 1, as if the unreadable ones before it were not there.
        const char *const cantidades[] = {"diez", "3", "-"};
        for (int j = 0; j < 3; ++j) {
            t->MSFlexGrid1->SetTextMatrix(j + 1, 1, QString::fromLatin1(codigos[j]));
            t->MSFlexGrid1->SetTextMatrix(j + 1, 6, QString::fromLatin1(cantidades[j]));
        }
        return int(QDialog::Accepted);
    });
    ValidaCelda(1, 8, QStringLiteral("3"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 0), "REM|L|ROJO|U");
    EXPECT_EQ(Celda(1, 8), "3");
    EXPECT_EQ(Celda(2, 0), "");
}

TEST_F(VariantesTest, AnIncomingLotReachesOnlyTheSameFamily)
{
    f->MSFlexGrid2->SetRows(5);
    PonCelda(1, 0, QStringLiteral("REM|M|ROJO|U"));
    PonCelda(1, 23, QStringLiteral("L-9"));
    PonCelda(2, 0, QStringLiteral("REM|L|ROJO|U"));
    PonCelda(3, 0, QStringLiteral("REMACHE"));
    // REMX shares the first three letters and the shape of the code, yet it is another family: the
    // comparison must run to the bar.
    PonCelda(4, 0, QStringLiteral("REMX|L|ROJO|U"));
    // The current row tells VerificaTalleColorLote which line's lot to spread. It must be current
    // again at the end, or the operator would be left on another line.
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->VerificaTalleColorLote();
    EXPECT_EQ(Celda(2, 23), "L-9");
    // A line that receives the lot is also marked as a lot line.
    EXPECT_EQ(Celda(2, 22), "-1");
    EXPECT_EQ(Celda(3, 23), "");
    EXPECT_EQ(Celda(4, 23), "");
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
}

// What one check read is not what the next one finds: an article another
// station suspends between two checks of the same voucher is refused by the
// second.
TEST_F(ValidaLineaTest, TheNextCheckReadsWhatAnotherStationChangedMeanwhile)
{
    f->gPermiteModificar = true;
    CabeceraValida(QStringLiteral("AJP"));
    f->MSFlexGrid2->SetRows(2);
    const char *valores[] = {"TORN", "0", "0", "0", "0", "", "", "1"};
    // Matches valores by position: serial, lot, perishable and size marks in 21, 22, 48 and 63,
    // the lot and serial lists in 23 and 24, and the quantity in 8.
    const int columnas[] = {0, 21, 22, 48, 63, 23, 24, 8};
    for (int i = 0; i < 8; ++i)
        PonCelda(1, columnas[i], QString::fromUtf8(valores[i]));
    PonCelda(1, 1, QStringLiteral("TORNILLO"));
    PonCelda(1, 6, QStringLiteral("0001"));
    // The first check must pass, otherwise the refusal below would prove nothing about the change
    // made in between.
    ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(ops->boxes.empty());

    // A second connection to the same database plays the other station, so the window isn't told
    // of the change.
    auto otra = db_->Open();
    otra->Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET suspendido = 1 WHERE IdArticulo = 'TORN'"));
    Acepta();
    EXPECT_FALSE(f->Datosvalidos());
    EsperaCaja(QStringLiteral("El Artículo no existe o esta suspendido, Articulo:TORN TORNILLO"),
               QStringLiteral("Aviso al operador"));
}

TEST_F(ValidaLineaTest, TheVoucherCheckRefusesTheFirstIncompleteLine)
{
    struct Caso {
        const char *tipo, *articulo, *serie, *lote, *perecedero, *talle, *lotes, *series, *cantidad;
        const char *mensaje;
    };
    // Where a line lacks several things the serial is reported first, even with quantity 0. The
    // mark is recognised with blanks around it, as in " -1 ". On a VS a missing lot matters above
    // the stock of 8: 9 fails, while 8 and 0 pass. Perishables need their lot on an AJP but not on
    // a VS. A line without an article is passed over.
    const Caso casos[] = {
        {"AJP", "TORN", "-1", "-1", "0", "0", "", "", "0", "Falta Informar el Nº de Serie, Articulo:TORN TORNILLO"},
        {"AJP", "TORN", " -1 ", "0", "0", "0", "", "|S1|", "1", ""},
        {"VS", "TORN", "0", "-1", "0", "0", "", "", "9", "Falta Informar el Nº de Lote/Serie, Articulo:TORN TORNILLO"},
        {"VS", "TORN", "0", "-1", "0", "0", "", "", "8", ""},
        {"VS", "TORN", "0", "-1", "0", "0", "", "", "0", ""},
        {"AJP", "TORN", "0", "0", "-1", "0", "", "", "1", "Falta Informar el Nº de Lote, Articulo:TORN TORNILLO"},
        {"VS", "TORN", "0", "0", "-1", "0", "", "", "1", ""},
        {"AJP", "TORN", "0", "0", "0", "-1", "", "", "1",
         "Falta Informar los Talles, Colores, Sexos, Articulo:TORN TORNILLO"},
        {"AJP", "VIEJO", "0", "0", "0", "0", "", "", "1",
         "El Artículo no existe o esta suspendido, Articulo:VIEJO ARTICULO"},
        {"AJP", "NOEXISTE", "0", "0", "0", "0", "", "", "1",
         "El Artículo no existe o esta suspendido, Articulo:NOEXISTE ARTICULO"},
        {"AJP", "", "0", "0", "0", "0", "", "", "", ""},
    };
    // The header passes on its own: a new number of a valid voucher.
    f->gPermiteModificar = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.articulo + " " + c.mensaje);
        CabeceraValida(QString::fromLatin1(c.tipo));
        f->MSFlexGrid2->SetRows(3);
        const char *valores[] = {c.articulo, c.serie, c.lote, c.perecedero, c.talle, c.lotes, c.series, c.cantidad};
        const int columnas[] = {0, 21, 22, 48, 63, 23, 24, 8};
        for (int i = 0; i < 8; ++i)
            PonCelda(1, columnas[i], QString::fromUtf8(valores[i]));
        // An empty code has a null first character, so it falls to ARTICULO like the codes that
        // don't begin with T.
        PonCelda(1, 1, *c.articulo == 'T' ? QStringLiteral("TORNILLO") : QStringLiteral("ARTICULO"));
        PonCelda(1, 6, QStringLiteral("0001"));
        // A second failing line is never reported.
        PonCelda(2, 0, *c.mensaje ? QStringLiteral("NOEXISTE") : QString());
        if (*c.mensaje)
            Acepta();
        const bool valido = f->Datosvalidos();
        EXPECT_EQ(valido, !*c.mensaje);
        if (*c.mensaje) {
            EsperaCaja(QString::fromUtf8(c.mensaje), QStringLiteral("Aviso al operador"));
        } else {
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
            ops->clear();
        }
    }
    // A lot line short of unlotted stock: a voucher-wide dispatch lets it
    // pass; under automatic lots an article without lots lacks stock.
    EligeTipo(QStringLiteral("VS"));
    f->MSFlexGrid2->SetRows(2);
    // Columns 23 and 24 are blanked again just below, so the line has neither lots nor serials.
    for (int col : {21, 48, 63, 23, 24})
        PonCelda(1, col, QStringLiteral("0"));
    PonCelda(1, 23, QString());
    PonCelda(1, 24, QString());
    PonCelda(1, 0, QStringLiteral("TORN"));
    PonCelda(1, 1, QStringLiteral("TORNILLO"));
    PonCelda(1, 22, QStringLiteral("-1"));
    PonCelda(1, 8, QStringLiteral("9"));
    // 9 exceeds the stock of 8 and the line has no lot, the combination refused in the table
    // above; the voucher's dispatch makes up for it.
    f->DespachoGeneral = QStringLiteral("D-1");
    EXPECT_TRUE(f->Datosvalidos());
    f->DespachoGeneral.clear();
    // With the dispatch cleared and automatic lots on, the same line fails with the message about
    // stock, not the one about lots.
    ModGlobal::gAsignaLoteIng = true;
    Acepta();
    EXPECT_FALSE(f->Datosvalidos());
    EsperaCaja(QStringLiteral("No posee Stock suficiente del Articulo:TORN TORNILLO"), QStringLiteral("Aviso al operador"));
    // The same line as an entry needs no stock, so it passes.
    EligeTipo(QStringLiteral("AJP"));
    EXPECT_TRUE(f->Datosvalidos());
}

} // namespace

namespace {

TEST_F(ValidaLineaTest, ACodeTypedIntoTheGridEditorCompletesItsLine)
{
    // In Qt a child widget doesn't count as visible until its window is shown.
    f->show();
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText(QStringLiteral("caja"));
    // Key 13 is Enter. This goes through the editor's own handlers instead of calling CampoValida
    // directly, so the movement of the current cell is checked too.
    f->txtEdit2_KeyDown(13, 0);
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 0), "CAJA");
    EXPECT_EQ(Celda(1, 5), "CJ");
    EXPECT_EQ(Celda(1, 76), "12");
    // An accepted code moves on to the quantity column. After the refusal below the column is
    // still 0, so the operator can correct the code.
    EXPECT_EQ(f->MSFlexGrid2->Col(), 8);
    EXPECT_EQ(f->lblStockInfo[1]->text(), "ACME");

    // A refused code keeps the editor on its cell.
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText(QStringLiteral("NOEXISTE"));
    Acepta();
    f->txtEdit2_KeyDown(13, 0);
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(f->MSFlexGrid2->Col(), 0);
    EsperaCaja(QStringLiteral("El Código Informado no es Correcto"), kAviso);
}

} // namespace

#include "stock/FrmPideEquivalencia.h"

namespace {

TEST_F(ValidaLineaTest, TheArticleAsksItsPackageQuantity)
{
    Ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('BL', 'BULTO');"
                           "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, PIDEEQUIVALENCIA) "
                           "VALUES ('YERBA', 'YERBA', 'UN', 1);"
                           "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                           "VALUES ('YERBA', 'UN', 'BL', 12);"));
    // Names the package unit. One BL of YERBA is 12 UN, so a quantity of 2 makes the dialog
    // propose 24.
    ModGlobal::gUnidadBL = QStringLiteral("BL");
    ValidaCelda(1, 0, QStringLiteral("YERBA"));
    EXPECT_EQ(Celda(1, 96), "-1");

    QString propuesta, unidad;
    ops->answerModal([&](QDialog *d) {
        auto *e = static_cast<FrmPideEquivalencia *>(d);
        propuesta = e->txtEquiv->text();
        unidad = e->txtUD->text();
        // Differs from the proposed 24, to show that the line keeps the operator's answer and not
        // the calculation.
        e->Equiv = QStringLiteral("25");
        return int(QDialog::Accepted);
    });
    ValidaCelda(1, 8, QStringLiteral("2"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(propuesta, "24");
    EXPECT_EQ(unidad, "BL");
    EXPECT_EQ(Celda(1, 65), "25");
    // Columns 10 and 11 keep the unit and quantity as typed, next to the package quantity in 65.
    EXPECT_EQ(Celda(1, 10), "UN");
    EXPECT_EQ(Celda(1, 11), "2");

    // A line already in the package unit takes its quantity without asking.
    PonCelda(1, 5, QStringLiteral("BL"));
    // The count of dialogs stays at one: 3 is copied to column 65 with no question.
    ValidaCelda(1, 8, QStringLiteral("3"));
    EXPECT_EQ(Celda(1, 65), "3");
    EXPECT_TRUE(ops->boxesOf(testsupport::Box::Modal).size() == 1u);

    // While saving neither the reference units nor the dialog run.
    f->lGrabando = true;
    PonCelda(1, 5, QStringLiteral("UN"));
    // Column 65 still holds the 3 of the previous step, although the quantity is now 4 and the
    // line is back in UN.
    ValidaCelda(1, 8, QStringLiteral("4"));
    EXPECT_EQ(Celda(1, 65), "3");
}

TEST_F(ValidaLineaTest, AnExitUnderAutomaticLotsTakesItsLotsWithoutShowingTheDialog)
{
    ModGlobal::gAsignaLoteIng = true;
    EligeTipo(QStringLiteral("VS"));
    PonCelda(1, 0, QStringLiteral("TORN"));
    PonCelda(1, 1, QStringLiteral("TORNILLO"));
    PonCelda(1, 5, QStringLiteral("UN"));
    PonCelda(1, 6, QStringLiteral("0001"));
    PonCelda(1, 22, QStringLiteral("0"));
    // The answer queued next may not be needed, so leftovers are allowed before it is queued.
    ops_->allowUnused();
    Acepta();  // the lot service may warn about the stock it found
    ValidaCelda(1, 8, QStringLiteral("3"));
    EXPECT_FALSE(f->lHayError);
    // Message boxes are left out of the count: a warning is permitted here, a dialog is not.
    EXPECT_TRUE(ops->boxesOf(testsupport::Box::Modal).empty());
    EXPECT_EQ(Celda(1, 33), "8,00");
}

} // namespace

namespace {

TEST_F(VariantesTest, ACancelledBreakdownWritesNoLineAndLeavesAnEmptyRowAtTheEnd)
{
    PonCelda(1, 0, QStringLiteral("REM"));
    // No variant is accepted, so the line keeps its code and the typed 4. The grid still grows
    // from two rows to three, and the current cell returns to the quantity.
    ops->answerModal([](QDialog *d) {
        static_cast<FrmSexoTalleColor *>(d)->pAceptar = false;
        return int(QDialog::Rejected);
    });
    ValidaCelda(1, 8, QStringLiteral("4"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 0), "REM");
    EXPECT_EQ(Celda(1, 8), "4");
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 3);
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
    EXPECT_EQ(f->MSFlexGrid2->Col(), 8);

    // A code without variants asks nothing.
    PonCelda(1, 0, QStringLiteral("REMACHE"));
    // The count includes the cancelled dialog above, so one means that REMACHE opened none.
    ValidaCelda(1, 8, QStringLiteral("2"));
    EXPECT_TRUE(ops->boxesOf(testsupport::Box::Modal).size() == 1u);
    EXPECT_EQ(Celda(1, 8), "2");
}

TEST_F(VariantesTest, AnExitValidatesTheQuantityOfEveryLineOfTheFamilyOnce)
{
    EligeTipo(QStringLiteral("VS"));
    f->MSFlexGrid2->SetRows(4);
    const char *codigos[] = {"REM|M|ROJO|U", "REM|L|ROJO|U", "REMACHE"};
    for (int r = 1; r <= 3; ++r) {
        PonCelda(r, 0, QString::fromLatin1(codigos[r - 1]));
        PonCelda(r, 6, QStringLiteral("0001"));
        PonCelda(r, 8, QStringLiteral("1"));
        // This fixture adds no stock, so a row that is read again changes from 99 to 0,00. The
        // figure shows which lines were validated: both REM lines, though just row 1 was typed
        // into, and not REMACHE, which keeps its 99.
        PonCelda(r, 33, QStringLiteral("99"));
        PonCelda(r, 63, QStringLiteral("-1"));
    }
    // Every family line's stock is read again by its own quantity check;
    // the lot service answers without its dialog for articles without lots.
    ops_->allowUnused();
    // More answers than may be needed, which allowUnused permits.
    for (int i = 0; i < 6; ++i)
        Acepta();
    ValidaCelda(1, 8, QStringLiteral("1"));
    // The flag must be down again once the family has been gone through, and the current row back
    // on the line the operator typed in.
    EXPECT_FALSE(f->lControlSalida);
    EXPECT_EQ(Celda(1, 33), "0,00");
    EXPECT_EQ(Celda(2, 33), "0,00");
    EXPECT_EQ(Celda(3, 33), "99");
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
}

} // namespace
