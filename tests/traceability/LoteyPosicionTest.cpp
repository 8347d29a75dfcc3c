// The positions and lots dialog on a real embedded database: balances per
// position and lot in the line's unit, the warehouse row, the proposal, the
// earlier assignment and the two lists it returns.
#include "TrazabilidadDb.h"

#include "support/Screenshot.h"
#include "traceability/FrmLoteyPosicion.h"
#include "vb/VbControls.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The rows are chosen so each balance can be checked by hand. P2 has entry order 1 and P1 has 2,
// so P2 is listed first although P1's stock is inserted first. FILTRO has two rows with no
// position, one '' and one of two spaces, and both must count as warehouse stock: 2 + 1 = 3. TORN
// is stored in UN with 12 to a DOC, and TAPA has stock on a single position only.
const char *Fixture = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote) VALUES
    ('FILTRO', 'FILTRO', 'UN', 1), ('TORN', 'TORNILLO', 'UN', 0), ('TAPA', 'TAPA', 'UN', 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'DOC', 'UN', 12);
INSERT INTO MA_POSICIONES (IdPosicion, IdDeposito, ordeningreso, TITULO) VALUES
    ('P2', 'PA01', 1, 0), ('P1', 'PA01', 2, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, IdPosicion) VALUES
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 5, 5, 'UN', 'L1', 'P1'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 4, 4, 'UN', 'L1', 'P2'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 3, 3, 'UN', 'L2', 'P2'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 2, 2, 'UN', 'L1', ''),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 1, 1, 'UN', 'L3', '  '),
    ('AJP', '000100000002X', 'PA01', 'TORN', 'UN', 24, 24, 'UN', NULL, 'P1'),
    ('AJP', '000100000002X', 'PA01', 'TORN', 'UN', 36, 36, 'UN', NULL, ''),
    ('AJP', '000100000003X', 'PA01', 'TAPA', 'UN', 2, 2, 'UN', NULL, 'P1');
)";

// Each test opens its own dialog through Abre and compares the whole grid as text through Filas,
// so a change in row order, unit or proposal shows up in one comparison.
class LoteyPosicionTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }
    // Sets every input before CargaDatos, which fills the grid from them. The caller owns the
    // dialog, which is not shown here; tests that type or click call show() themselves.
    std::unique_ptr<FrmLoteyPosicion> Abre(const QString &articulo, const QString &unidad, double cantidad, bool lote,
                                           const QString &anteriores = QString(),
                                           const QString &lotesAnteriores = QString())
    {
        auto f = std::make_unique<FrmLoteyPosicion>();
        f->Cantidad1 = cantidad;
        // Either earlier list switches the dialog to putting back that assignment. With both empty
        // it proposes quantities instead.
        f->EsConsultaDePosicionLote = !anteriores.isEmpty() || !lotesAnteriores.isEmpty();
        f->EsPosicion = true;
        f->EsLote = lote;
        f->IUNIDAD = unidad;
        f->Articulo = articulo;
        f->Deposito = QStringLiteral("PA01");
        f->PosicionesAnteriores = anteriores;
        f->LotesAnteriores = lotesAnteriores;
        f->CargaDatos();
        return f;
    }
    static QStringList Filas(const FrmLoteyPosicion &f)
    {
        QStringList filas;
        // Row 0 holds the headings, so data starts at 1. Each row becomes
        // "position;lot;unit;balance;quantity", with column 4 the one the operator edits.
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < 5; ++c)
                celdas << f.MSFlexGrid1->TextMatrix(r, c);
            filas << celdas.join(QLatin1Char(';'));
        }
        return filas;
    }
};

TEST_F(LoteyPosicionTest, BalancesByLotAndEntryOrderWithTheWarehouseRowAndAProposal)
{
    auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 7, true);
    // Rows come by lot first and by entry order within a lot, so L1 on P2 and P1 precedes L2 on
    // P2. The proposal fills them in that order up to each balance: 7 is 4 from P2 and 3 from P1.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Posiciones y Lotes (Deposito: PA01)"));
    // The two balances on no position (one per lot) add up.
    EXPECT_EQ(Filas(*f), (QStringList{"P2;L1;UN;4;4", "P1;L1;UN;5;3", "P2;L2;UN;3;0", "DEPOSITO PA01;;;3;0"}));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->Posiciones, QStringLiteral("|P2*4|P1*3|"));
    // The two lists run in parallel: entry n of Lotes is the lot for entry n of Posiciones. Rows
    // with quantity 0 go into neither, and L1 is repeated because two positions supply it.
    EXPECT_EQ(f->Lotes, QStringLiteral("|L1|L1|"));

    // Positions only: one row per balance, lot column hidden, no lot list.
    auto g = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 14, false);
    EXPECT_EQ(g->MSFlexGrid1->ColWidth(1), 0);
    // P2 still has two rows, one per lot, even with the lot hidden. The positions hold 4 + 5 + 3 =
    // 12, so the remaining 2 of the 14 fall to the warehouse row, which is returned as "*2" with
    // no position name.
    EXPECT_EQ(Filas(*g), (QStringList{"P2;;UN;4;4", "P1;;UN;5;5", "P2;;UN;3;3", "DEPOSITO PA01;;;3;2"}));
    g->CmdAceptar_Click();
    EXPECT_EQ(g->Posiciones, QStringLiteral("|P2*4|P1*5|P2*3|*2|"));
    EXPECT_EQ(g->Lotes, QString());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(LoteyPosicionTest, BalancesAndTheWarehouseRowComeInTheLinesUnit)
{
    auto f = Abre(QStringLiteral("TORN"), QStringLiteral("DOC"), 4, false);
    // 24 UN / 12 = 2 DOC on P1 and 36 / 12 = 3 in the warehouse; the 4 asked for split as 2 and 2.
    EXPECT_EQ(Filas(*f), (QStringList{"P1;;DOC;2;2", "DEPOSITO PA01;;;3;2"}));
    // A single row takes the whole quantity, beyond what it holds.
    auto g = Abre(QStringLiteral("TAPA"), QStringLiteral("UN"), 9, false);
    // TAPA has no stock without a position, so there is no warehouse row and P1 is the only one.
    EXPECT_EQ(Filas(*g), (QStringList{"P1;;UN;2;9"}));
}

TEST_F(LoteyPosicionTest, EarlierAssignmentIsPutBackByPositionAndLotWithoutProposal)
{
    // Entries pair up by index: p2 with l2, then the empty position with an empty lot, which is
    // the warehouse row. Matching ignores case, and XX, which has no row, is dropped.
    auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 3, true, QStringLiteral("|p2*1|*2|XX*9|"),
                  QStringLiteral("|l2|||"));
    EXPECT_EQ(Filas(*f), (QStringList{"P2;L1;UN;4;0", "P1;L1;UN;5;0", "P2;L2;UN;3;1", "DEPOSITO PA01;;;3;2"}));
    f->CmdAceptar_Click();
    // Names come back as the grid has them, in capitals. The 1 + 2 put back equals the 3
    // requested, so Aceptar raises no question about the total.
    EXPECT_EQ(f->Posiciones, QStringLiteral("|P2*1|*2|"));
    EXPECT_EQ(f->Lotes, QStringLiteral("|L2||"));

    // Positions mode: rows without an earlier quantity stay empty; the first
    // row of a position takes it.
    auto g = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 3, false, QStringLiteral("|P2*3|"));
    EXPECT_EQ(Filas(*g), (QStringList{"P2;;UN;4;3", "P1;;UN;5;", "P2;;UN;3;", "DEPOSITO PA01;;;3;0"}));
}

TEST_F(LoteyPosicionTest, AcceptChecksTheTotalAndTheCellItsRowsRoom)
{
    auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 20, true);
    // 4 + 5 + 3 + 3 = 15 against 20, not shown: refused.
    ops->answerMsg(ui::vbOK);
    f->CmdAceptar_Click();
    EXPECT_EQ(ops->prompts(), QStringList{"La suma de cantidades informadas es Menor a la cantidad solicitada "});
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->Posiciones, QString());

    // Shown: the operator may adopt the total.
    ops->clear();
    // MostrarForm decides what a short total does: without it the dialog only informs and refuses,
    // with it the operator is asked and a yes lowers Cantidad1 to the sum.
    f->MostrarForm = true;
    ops->answerMsg(ui::vbYes);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->Cantidad1, 15);
    EXPECT_EQ(f->Posiciones, QStringLiteral("|P2*4|P1*5|P2*3|*3|"));

    // A cell above its row's room is refused; the editor keeps the text.
    ops->clear();
    auto g = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 1, true);
    g->show();
    // Row 2 is P1/L1 with room for 5, so 6 is too much while 1 fits.
    g->MSFlexGrid1->SetRowCol(2, 4);
    Escribe(g->MSFlexGrid1, QStringLiteral("6"));
    ops->answerMsg(ui::vbOK);
    Tecla(g->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(ops->prompts(), QStringList{"No hay disponible para esa posicion"});
    EXPECT_TRUE(g->TxtEdit->isVisible());
    g->TxtEdit->setText(QStringLiteral("1"));
    Tecla(g->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(g->MSFlexGrid1->TextMatrix(2, 4), QStringLiteral("1"));
    // An accepted Enter moves on to the next row.
    EXPECT_EQ(g->MSFlexGrid1->Row(), 3);
    EXPECT_FALSE(testsupport::GuardaCaptura(g.get(), QStringLiteral("FrmLoteyPosicion.png")).isNull());
    EncabezadosCompletos(g->MSFlexGrid1);
}

// However the operator leaves a quantity cell (Enter, a click on another
// cell, Aceptar at once) the same checks apply; a refused value never
// reaches the cell and Aceptar does not accept it.
TEST_F(LoteyPosicionTest, EveryWayOfLeavingAQuantityChecksIt)
{
    enum Como { PorEnter, PorClic, PorAceptar };
    struct Caso {
        const char *valor;
        // Row 1 already holds the full quantity requested, so retyping 1 there keeps the total
        // right and Aceptar can close. The 5 in row 2 equals its room exactly, which shows the
        // limit is inclusive.
        int fila; // 1 asked: P2/L1 (room 4) holds 1, P1/L1 (room 5) 0
        Como como;
        const char *rechazo; // "" when taken
    };
    const char *sinLugar = "No hay disponible para esa posicion";
    const char *negativa = "La Cantidad no puede ser Menor a Cero";
    const std::vector<Caso> casos = {
        {"6", 2, PorEnter, sinLugar},
        {"6", 2, PorClic, sinLugar},
        {"6", 2, PorAceptar, sinLugar},
        {"-1", 2, PorClic, negativa},
        {"-1", 2, PorAceptar, negativa},
        {"x", 2, PorClic, "La cantidad debe ser un número"},
        {"5", 2, PorClic, ""},
        {"1", 1, PorAceptar, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " row " + std::to_string(c.fila) + " way " + std::to_string(c.como));
        ops->clear();
        auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 1, true);
        f->show();
        const QString antes = f->MSFlexGrid1->TextMatrix(c.fila, 4);
        // A reply is queued only when a refusal is expected; the empty string marks a value that
        // is taken.
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        f->MSFlexGrid1->SetRowCol(c.fila, 4);
        // The first character typed on the grid opens the editor over the cell, and the rest must
        // then go to TxtEdit. For "-1" the grid gets "-" and the editor "1".
        Escribe(f->MSFlexGrid1, QString::fromUtf8(c.valor).left(1));
        Escribe(f->TxtEdit, QString::fromUtf8(c.valor).mid(1));
        ASSERT_TRUE(f->TxtEdit->isVisible());
        if (c.como == PorEnter)
            Tecla(f->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
        else if (c.como == PorClic)
            Clic(f->MSFlexGrid1, 3, 4);
        else
            f->CmdAceptar->click();
        if (*c.rechazo) {
            // This stops the test on a mismatch, so boxes[0] below is known to exist.
            ASSERT_EQ(ops->prompts(), QStringList{QString::fromUtf8(c.rechazo)});
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
            EXPECT_NE(f->result(), int(QDialog::Accepted));
            if (c.como == PorClic)
                EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 4), antes);
            continue;
        }
        EXPECT_TRUE(ops->boxes.empty());
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 4), QString::fromUtf8(c.valor));
        if (c.como == PorAceptar) {
            EXPECT_EQ(f->result(), int(QDialog::Accepted));
            EXPECT_EQ(f->Posiciones, QStringLiteral("|P2*1|"));
        }
    }

    // A value put in by the toolbar's fill is refused on Aceptar too.
    ops->clear();
    auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 9, true);
    // The proposal for 9 is 4, 5, 0, 0. Filling from row 1 puts 4 in every row, which fits the
    // rooms of 4 and 5 but not the 3 of P2/L2, so Aceptar stops with row 3 selected.
    f->MSFlexGrid1->SetTextMatrix(1, 4, QStringLiteral("4"));
    f->MSFlexGrid1->SetRowCol(1, 4);
    f->BotonLlenar->trigger();
    ops->answerMsg(ui::vbOK);
    f->CmdAceptar_Click();
    EXPECT_EQ(ops->prompts(), QStringList{QString::fromUtf8(sinLugar)});
    EXPECT_EQ(f->MSFlexGrid1->Row(), 3);
    EXPECT_EQ(f->Posiciones, QString());
}

TEST_F(LoteyPosicionTest, ToolbarFillsBlanksAndProposesAgain)
{
    auto f = Abre(QStringLiteral("FILTRO"), QStringLiteral("UN"), 6, true);
    f->MSFlexGrid1->SetRowCol(2, 4);
    f->BotonBlanquear->trigger();
    f->MSFlexGrid1->SetTextMatrix(1, 4, QStringLiteral("9"));
    f->MSFlexGrid1->SetRowCol(1, 4);
    f->BotonLlenar->trigger();
    // Filling copies the current cell without looking at the balances, so 9 lands even where only
    // 3 are held.
    EXPECT_EQ(Filas(*f), (QStringList{"P2;L1;UN;4;9", "P1;L1;UN;5;9", "P2;L2;UN;3;9", "DEPOSITO PA01;;;3;9"}));
    f->BotonProponer->trigger();
    // Proposing again discards what the cells hold and redistributes the requested 6 as 4 and 2.
    EXPECT_EQ(Filas(*f), (QStringList{"P2;L1;UN;4;4", "P1;L1;UN;5;2", "P2;L2;UN;3;0", "DEPOSITO PA01;;;3;0"}));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 4);

    // Cancel keeps the results empty.
    f->CmdCancelar->click();
    EXPECT_EQ(f->Posiciones, QString());
    EXPECT_EQ(f->Lotes, QString());
}

} // namespace
