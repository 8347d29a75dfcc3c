// What the window puts back when the operator leaves a lot dialog with
// Cancelar, and what the dialog proposes when a line changes: a line typed
// as an operator types it (keys queued for the shown window), its lots
// taken or left in the real dialog, saved, called up, saved unchanged, and
// every lot balance against a figure written by hand.
#include "LotesFixture.h"

#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"

#include <QPushButton>

namespace {

class LineaComoEraTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LOTE in boxes of four, HUEVO in packages of twelve: both kept by
        // lot, in units.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('HUEVO', 'HUEVOS', 'UN', 1, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LOTE', 'CJ', 'UN', 4), ('HUEVO', 'BL', 'UN', 12);
)");
    }

    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    void Nuevo(const QString &tc)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    void Llama(const QString &tc)
    {
        ops->clear();
        LlamaPorNumero(tc, L("00000002"));
        MuestraVentana();
    }
    QStringList Resumen(const QString &tc)
    {
        return Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = '") + tc +
                     L("' AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }

    // The lot dialog's rows, "lot|stock|quantity", as it shows them.
    static QStringList Muestra(FrmCargaLotesySeries *w)
    {
        QStringList filas;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            filas << w->MSFlexGrid1->TextMatrix(r, 0) + L("|") + w->MSFlexGrid1->TextMatrix(r, 2) + L("|") +
                         w->MSFlexGrid1->TextMatrix(r, 3);
        return filas;
    }
    // The next lot dialog: what it shows noted in `visto`, then Aceptar
    // (F2) as it stands. Any box it shows is answered by `respuestas`.
    void Acepta(QStringList *visto = nullptr)
    {
        ops->answerModal([visto](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (visto)
                *visto = Muestra(w);
            Tecla(w->MSFlexGrid1, Qt::Key_F2);
            return w->result();
        });
    }
    // The next lot dialog left with Cancelar, what it showed noted.
    void Cancela(QStringList *visto = nullptr)
    {
        ops->answerModal([visto](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (visto)
                *visto = Muestra(w);
            w->CmdCancelar->click();
            return w->result();
        });
    }
    // HUEVO in twelve lots of one egg, H01 to H12.
    void DoceHuevos()
    {
        std::vector<std::pair<QString, double>> lotes;
        for (int i = 1; i <= 12; ++i)
            lotes.emplace_back(QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0')), 1);
        Lotes("HUEVO", lotes);
    }
    // A line of eggs typed in packages, its lots taken as proposed.
    void EnBultos(int fila, const char *cantidad)
    {
        TecleaEnGrilla(fila, 0, L("HUEVO\r"));
        TecleaEnGrilla(fila, 5, L("BL\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Acepta();
        TecleaEnGrilla(fila, 8, L(cantidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    // The cells that say what a line posts: unit, quantity, lots, their
    // quantities.
    QStringList Linea(int fila)
    {
        QStringList celdas;
        for (int col : {5, 8, 23, 24})
            celdas << f->MSFlexGrid2->TextMatrix(fila, col);
        return celdas;
    }
};

// LOTE 1 UN from L1, then the unit typed CJ and its dialog accepted (1 CJ,
// four units, from L1): the next change left with Cancelar goes back to
// that, not to the line before the unit was typed.
TEST_F(LineaComoEraTest, ACancelGoesBackToTheLastAcceptedState)
{
    struct Caso {
        const char *nombre;
        const char *tc;
        bool llamado;
        const char *cambio;  // the cells typed, then left with Cancelar
        int col;
    };
    const Caso casos[] = {
        {"quantity after the unit", "VS", false, "2\r", 8},
        {"unit after the unit", "VS", false, "UN\r", 5},
        {"quantity after the unit, called up", "VS", true, "2\r", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Lotes("LOTE", {{"L1", 10}, {"L2", 10}});
        const QString tc = L(c.tc);
        Nuevo(tc);
        Acepta();
        TecleaEnGrilla(1, 0, L("LOTE\r1\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Acepta();
        TecleaEnGrilla(1, 5, L("CJ\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
        const QStringList aceptada = Linea(1);
        ASSERT_EQ(aceptada.mid(0, 2), (QStringList{L("CJ"), L("1")}));
        if (c.llamado) {
            Graba();
            Llama(tc);
        }
        const QStringList antes = Linea(1);
        Cancela();
        TecleaEnGrilla(1, c.col, L(c.cambio));
        EXPECT_TRUE(ops->modalAnswers.empty());
        EXPECT_EQ(Linea(1), antes);
        Graba();
        const QStringList filas{L("L1|CJ|-1|-4")};
        EXPECT_EQ(Resumen(tc), filas);
        Comprueba({{"LOTE", "L1", 6}, {"LOTE", "L2", 10}}, "saved");
        Llama(tc);
        Graba();
        EXPECT_EQ(Resumen(tc), filas);
        Comprueba({{"LOTE", "L1", 6}, {"LOTE", "L2", 10}}, "saved again unchanged");
        f->hide();
    }
}

// A lot line's quantity typed again: the dialog proposes the new quantity,
// from the lots the line took first, then from the others in their order;
// less is given back from the last lot up. Accepted with F2 as it stands.
TEST_F(LineaComoEraTest, AQuantityTypedAgainIsProposedInFull)
{
    struct Caso {
        const char *nombre;
        bool llamado;           // the voucher is saved and called up between the two
        const char *primera;    // the line's first quantity
        const char *segunda;    // typed again
        QStringList visto;      // what the second dialog proposes
        QStringList filas;
        Saldos saldos;
    };
    const Caso casos[] = {
        {"raised within its lot", false, "1", "2", {L("L1|3|2"), L("L2|10|0"), L("||0")}, {L("L1|UN|-2|-2")},
         {{"LOTE", "L1", 1}, {"LOTE", "L2", 10}}},
        {"raised past its lot", false, "2", "5", {L("L1|3|3"), L("L2|10|2"), L("||0")},
         {L("L1|UN|-3|-3"), L("L2|UN|-2|-2")}, {{"LOTE", "L1", 0}, {"LOTE", "L2", 8}}},
        {"lowered", false, "5", "4", {L("L1|3|3"), L("L2|10|1"), L("||0")}, {L("L1|UN|-3|-3"), L("L2|UN|-1|-1")},
         {{"LOTE", "L1", 0}, {"LOTE", "L2", 9}}},
        {"lowered below the first lot", false, "5", "2", {L("L1|3|2"), L("L2|10|0"), L("||0")}, {L("L1|UN|-2|-2")},
         {{"LOTE", "L1", 1}, {"LOTE", "L2", 10}}},
        // Called up, each stored row is a line: line 1 holds L1's 1.
        {"called up, raised", true, "1", "4", {L("L1|3|3"), L("L2|10|1"), L("||")},
         {L("L1|UN|-3|-3"), L("L2|UN|-1|-1")}, {{"LOTE", "L1", 0}, {"LOTE", "L2", 9}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Lotes("LOTE", {{"L1", 3}, {"L2", 10}});
        Nuevo(L("VS"));
        Acepta();
        TecleaEnGrilla(1, 0, L("LOTE\r") + L(c.primera) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (c.llamado) {
            Graba();
            Llama(L("VS"));
        }
        QStringList visto;
        Acepta(&visto);
        TecleaEnGrilla(1, 8, L(c.segunda) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        EXPECT_TRUE(ops->modalAnswers.empty());
        // Nothing to adjust: the proposal is the quantity typed.
        EXPECT_TRUE(ops->prompts().isEmpty()) << Mensajes().toStdString();
        EXPECT_EQ(visto, c.visto);
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L(c.segunda));
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba(c.saldos, "saved");
        Llama(L("VS"));
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba(c.saldos, "saved again unchanged");
        f->hide();
    }
}

// The lots hold less than the quantity typed again: F2 asks whether to
// adjust the line, and Enter, its default, answers No. The line keeps what
// the operator typed until the dialog is left, and then what it held.
TEST_F(LineaComoEraTest, AHurriedEnterNeverShrinksTheLine)
{
    Lotes("LOTE", {{"L1", 3}});
    Nuevo(L("VS"));
    Acepta();
    TecleaEnGrilla(1, 0, L("LOTE\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    const QStringList antes = Linea(1);

    QStringList visto;
    int estilo = -1;
    ops->answerModal([&](QDialog *d) {
        auto *w = DialogoDeLotes(d);
        if (!w)
            return int(QDialog::Rejected);
        visto = Muestra(w);
        // Enter on the question is its default button.
        ops->answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        Tecla(w->MSFlexGrid1, Qt::Key_F2);
        const auto cajas = ops->boxesOf(testsupport::Box::Msg);
        if (!cajas.empty())
            estilo = cajas.front().style;
        EXPECT_NE(w->result(), int(QDialog::Accepted));
        Tecla(w->MSFlexGrid1, Qt::Key_Escape);
        return w->result();
    });
    TecleaEnGrilla(1, 8, L("5\r"));
    EXPECT_TRUE(ops->modalAnswers.empty());
    EXPECT_EQ(visto, (QStringList{L("L1|3|3"), L("||0")}));
    ASSERT_EQ(ops->prompts(),
              (QStringList{L("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de "
                             "Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                           L("Debe Ajustar la suma de las cantidades a :5")}));
    EXPECT_EQ(estilo, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(Linea(1), antes);
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("L1|UN|-2|-2")});
    Comprueba({{"LOTE", "L1", 1}}, "saved");
    f->hide();
}

// Eggs in twelve lots of one, a package of twelve: two packages typed and
// adjusted to what the lots hold is one package, the twelve eggs, not the
// 0,9996 the rows' rounded figures add up to; the unit typed afterwards
// takes a whole egg, and no lot is left at a crumb.
TEST_F(LineaComoEraTest, AQuantityAdjustedToTheLotsIsWhatTheyHoldInTheArticlesUnit)
{
    DoceHuevos();
    Nuevo(L("VS"));
    // The lots hold less than asked: the operator adjusts the line to them.
    ops->answerMsg(ui::vbYes);
    EnBultos(1, "2");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("1"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("12"));

    QStringList visto;
    Acepta(&visto);
    TecleaEnGrilla(1, 5, L("UN\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ASSERT_FALSE(visto.isEmpty());
    EXPECT_EQ(visto.front(), L("H01|1|1"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("H01|UN|-1|-1")});
    Comprueba({{"HUEVO", "H01", 0}, {"HUEVO", "H02", 1}, {"HUEVO", "H12", 1}}, "saved");
    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("H01|UN|-1|-1")});
    Comprueba({{"HUEVO", "H01", 0}, {"HUEVO", "H02", 1}}, "saved again unchanged");
    f->hide();
}

// Half a package and a quarter of one, each lot taken whole, saved and
// called up (a line for each egg's lot). Another line's lot taken whole is
// taken whole: a called-up line's dialog shows it at 0, never at a crumb,
// and what it proposes leaves none.
TEST_F(LineaComoEraTest, ACalledUpLineIsOfferedNoCrumbOfTheOtherLinesLots)
{
    DoceHuevos();
    Nuevo(L("VS"));
    for (const auto &[fila, cantidad] : {std::pair{1, "0,5"}, std::pair{2, "0,25"}}) {
        EnBultos(fila, cantidad);
        ASSERT_FALSE(HasFatalFailure());
    }
    Graba();
    QStringList filas;
    for (int i = 1; i <= 9; ++i)
        filas << QStringLiteral("H%1|BL|-0.0833|-1").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(Resumen(L("VS")), filas);

    // The line of H08 typed in eggs: 0,0833 of them, from H08 itself.
    Llama(L("VS"));
    ASSERT_EQ(Linea(8), (QStringList{L("BL"), L("0,0833"), L("|H08|"), L("|0,0833|")}));
    QStringList visto;
    Acepta(&visto);
    TecleaEnGrilla(8, 5, L("UN\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    for (const QString &fila : visto) {
        const QString lote = fila.section(QLatin1Char('|'), 0, 0);
        if (lote.isEmpty())
            continue;
        const QString stock = fila.section(QLatin1Char('|'), 1, 1);
        const bool libre = lote == L("H08") || lote >= L("H10");
        EXPECT_EQ(stock, libre ? L("1") : L("0")) << fila.toStdString();
    }
    Graba();
    filas[7] = L("H08|UN|-0.0833|-0.0833");
    EXPECT_EQ(Resumen(L("VS")).mid(0, 7), filas.mid(0, 7));
    EXPECT_TRUE(Resumen(L("VS")).contains(filas[7]));
    Saldos saldos;
    for (const char *lote : {"H01", "H02", "H03", "H04", "H05", "H06", "H07", "H09"})
        saldos.emplace_back("HUEVO", lote, 0);
    saldos.emplace_back("HUEVO", "H08", 0.9167);
    saldos.emplace_back("HUEVO", "H10", 1);
    Comprueba(saldos, "saved");
    const QStringList guardadas = Resumen(L("VS"));
    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), guardadas);
    Comprueba(saldos, "saved again unchanged");
    f->hide();
}

// An old exit left its lot below zero (its receipt corrected since). Called
// up, its lot dialog lets it give back: lowered, the lot ends less below
// zero; raised past what it took, the lot's stock refuses it as before. The
// operator types the lot's quantity into its row, then F2.
TEST_F(LineaComoEraTest, AnExitThatLeftItsLotBelowZeroCanBeLowered)
{
    struct Caso {
        const char *nombre;
        double recibido, corregido;  // the receipt, and what it is corrected to after the exit
        const char *salida, *cambio;
        const char *rechazo;         // "" when the dialog takes it
        QStringList filas;
        double saldo;                // L1 at the end
    };
    const Caso casos[] = {
        {"5 of a lot of 3, lowered to 4", 5, 3, "5", "4", "", {L("L1|UN|-4|-4")}, -1},
        {"5 of a lot of 3, lowered to 2", 5, 3, "5", "2", "", {L("L1|UN|-2|-2")}, 1},
        {"1 of a lot of -1, lowered to 0,5", 1, -1, "1", "0,5", "", {L("L1|UN|-0.5|-0.5")}, -1.5},
        {"5 of a lot of 3, raised to 6", 5, 3, "5", "6", "La Cantidad supera a la cantidad disponible en Stock",
         {L("L1|UN|-5|-5")}, -2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Lotes("LOTE", {{"L1", c.recibido}});
        Nuevo(L("VS"));
        Acepta();
        TecleaEnGrilla(1, 0, L("LOTE\r") + L(c.salida) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        Ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET Cantidad = %1, CantidadUD = %1 WHERE TC = 'AJP'").arg(c.corregido));
        Comprueba({{"LOTE", "L1", -2}}, "corrected");

        Llama(L("VS"));
        const QStringList antes = Linea(1);
        ops->answerModal([&](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (*c.rechazo)
                ops->answerMsg(ui::vbOK);
            w->MSFlexGrid1->SetRowCol(1, 3);
            Escribe(w->MSFlexGrid1, L(c.cambio).left(1));
            Escribe(w->TxtEdit, L(c.cambio).mid(1));
            Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            if (!*c.rechazo)
                Tecla(w->MSFlexGrid1, Qt::Key_F2);
            if (w->result() != QDialog::Accepted)
                Tecla(w->MSFlexGrid1, Qt::Key_Escape);
            return w->result();
        });
        TecleaEnGrilla(1, 8, L(c.cambio) + L("\r"));
        EXPECT_TRUE(ops->modalAnswers.empty());
        EXPECT_EQ(ops->prompts(), *c.rechazo ? QStringList{L(c.rechazo)} : QStringList{});
        if (*c.rechazo)
            EXPECT_EQ(Linea(1), antes);
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba({{"LOTE", "L1", c.saldo}}, "saved");
        Llama(L("VS"));
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba({{"LOTE", "L1", c.saldo}}, "saved again unchanged");
        f->hide();
    }
}

// A called-up line held in the article's own unit, its unit typed CJ: the
// dialog reckons the boxes against the article's unit (four to a box) and
// the save posts the boxes in units.
TEST_F(LineaComoEraTest, AUnitTypedOnACalledUpLineIsReckonedAgainstTheArticlesUnit)
{
    Lotes("LOTE", {{"L1", 10}});
    Nuevo(L("VS"));
    Acepta();
    TecleaEnGrilla(1, 0, L("LOTE\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    ASSERT_EQ(Resumen(L("VS")), QStringList{L("L1|UN|-2|-2")});

    Llama(L("VS"));
    QStringList visto;
    Acepta(&visto);
    TecleaEnGrilla(1, 5, L("CJ\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(visto, (QStringList{L("L1|2,5|2"), L("||0")}));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("L1|CJ|-2|-8")});
    Comprueba({{"LOTE", "L1", 2}}, "saved");
    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("L1|CJ|-2|-8")});
    Comprueba({{"LOTE", "L1", 2}}, "saved again unchanged");
    f->hide();
}

// A called-up line that took a lot of four eggs whole (0,3333 of a
// package): a change left with Cancelar keeps its four eggs, not the 3,9996
// its rounded packages make again.
TEST_F(LineaComoEraTest, ACancelKeepsACalledUpLinesExactBaseFigure)
{
    Lotes("HUEVO", {{"H01", 4}, {"H02", 10}});
    Nuevo(L("VS"));
    EnBultos(1, "0,3333");
    ASSERT_FALSE(HasFatalFailure());
    Graba();
    const QStringList filas{L("H01|BL|-0.3333|-4")};
    ASSERT_EQ(Resumen(L("VS")), filas);

    for (const char *cambio : {"0,5\r", "UN\r"}) {
        SCOPED_TRACE(cambio);
        Llama(L("VS"));
        Cancela();
        TecleaEnGrilla(1, L(cambio) == L("UN\r") ? 5 : 8, L(cambio));
        EXPECT_TRUE(ops->modalAnswers.empty());
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("4"));
        Graba();
        EXPECT_EQ(Resumen(L("VS")), filas);
        Comprueba({{"HUEVO", "H01", 0}, {"HUEVO", "H02", 10}}, "saved");
    }
    f->hide();
}

// A package taken from lots of five, five and two eggs, typed again as half
// a package: what is given back is reckoned in eggs, so the first lot stays
// whole and the second gives back all but one egg, with nothing to adjust.
TEST_F(LineaComoEraTest, LotsGivenBackInPartAreReckonedInTheArticlesUnit)
{
    Lotes("HUEVO", {{"H01", 5}, {"H02", 5}, {"H03", 2}, {"H04", 12}});
    Nuevo(L("VS"));
    EnBultos(1, "1");
    ASSERT_FALSE(HasFatalFailure());
    QStringList visto;
    Acepta(&visto);
    TecleaEnGrilla(1, 8, L("0,5\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_TRUE(ops->prompts().isEmpty()) << Mensajes().toStdString();
    EXPECT_EQ(visto.mid(0, 3), (QStringList{L("H01|0,4167|0,4167"), L("H02|0,4167|0,0833"), L("H03|0,1667|0")}));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), (QStringList{L("H01|BL|-0.4167|-5"), L("H02|BL|-0.0833|-1")}));
    Comprueba({{"HUEVO", "H01", 0}, {"HUEVO", "H02", 4}, {"HUEVO", "H03", 2}}, "saved");
    Llama(L("VS"));
    Graba();
    Comprueba({{"HUEVO", "H01", 0}, {"HUEVO", "H02", 4}, {"HUEVO", "H03", 2}}, "saved again unchanged");
    f->hide();
}

} // namespace

namespace {

// Another station took most of a lot while a line was being typed: the
// save is refused by that lot; the quantity typed again is proposed within
// each lot's stock, what the emptied lot no longer holds from the next one,
// and the dialog's own refusal names the lot it means.
TEST_F(LineaComoEraTest, AfterARefusalTheDialogProposesWithinEachLotsStock)
{
    Lotes("LOTE", {{L("B-01"), 5}, {L("B-02"), 12}, {L("B-03"), 10}});
    Nuevo(L("VS"));
    Acepta();
    TecleaEnGrilla(1, 0, L("LOTE\r12\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 24), L("|5|7|0|0|"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase) VALUES ('VS', '000100000009X', 'LOTE', 'B-02', 'UN', '   1', -9, -9, 'UN')"));

    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString clave = L("GRABAR");
    f->Toolvex1_Event9(clave);
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(ops->prompts().value(1).contains(L("B-02"))) << Mensajes().toStdString();
    Comprueba({{"LOTE", "B-01", 5}, {"LOTE", "B-02", 3}, {"LOTE", "B-03", 10}}, "refused");

    // Typed again: B-02 holds 3 now.
    ops->clear();
    QStringList visto;
    Acepta(&visto);
    TecleaEnGrilla(1, 8, L("11\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(visto, (QStringList{L("B-01|5|5"), L("B-02|3|3"), L("B-03|10|3"), L("||0")}));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), (QStringList{L("B-01|UN|-5|-5"), L("B-02|UN|-3|-3"), L("B-03|UN|-3|-3")}));
    Comprueba({{"LOTE", "B-01", 0}, {"LOTE", "B-02", 0}, {"LOTE", "B-03", 7}}, "saved");

    // More than a lot holds typed into its row: F2 names the lot.
    Llama(L("VS"));
    ops->answerModal([&](QDialog *d) {
        auto *w = DialogoDeLotes(d);
        if (!w)
            return int(QDialog::Rejected);
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 0) == L("B-03"))
                w->MSFlexGrid1->SetTextMatrix(r, 3, L("11"));
        ops->answerMsg(ui::vbOK);
        Tecla(w->MSFlexGrid1, Qt::Key_F2);
        if (w->result() != QDialog::Accepted)
            Tecla(w->MSFlexGrid1, Qt::Key_Escape);
        return w->result();
    });
    TecleaEnGrilla(1, 8, L("17\r"));
    EXPECT_TRUE(ops->prompts().contains(L("La Cantidad supera a la cantidad disponible en Stock (lote B-03)")))
        << Mensajes().toStdString();
    f->hide();
}

} // namespace
