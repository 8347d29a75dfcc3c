// The position picker on a real embedded database: proposed positions that
// hold the article, capacity and room in the line's unit, and the refusal.
#include "TrazabilidadDb.h"

#include "support/Screenshot.h"
#include "traceability/FrmPosicionConsulta.h"
#include "vb/VbControls.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks which warehouse positions the picker offers for an article and which one it hands back.
// The rows below load the database; Abre fills a form's inputs and loads it, and Filas turns the
// grid into strings that a test can compare at once. The result comes back through
// iPosicionDevuelta, while message boxes are recorded in ops, where an answer must be queued
// before the click that raises the box. The positions are inserted out of their ordeningreso, so a
// correct order in the grid can't come from insertion.
const char *Fixture = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES
    ('FILTRO', 'FILTRO DE ACEITE', 'UN'), ('TAPA', 'TAPA', 'UN');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('FILTRO', 'CJ', 'UN', 12);
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO, idunidad, capacidad) VALUES
    ('A-3', 'SIN LIMITE', 'PA01', 'FILTRO', 3, 0, 'UN', NULL),
    ('A-1', 'ESTANTE UNO', 'PA01', 'FILTRO', 1, 0, 'UN', 10),
    ('A-2', 'ESTANTE DOS', 'PA01', 'FILTRO', 2, 0, 'CJ', 2),
    ('A-4', 'VACIO', 'PA01', 'FILTRO', 4, 0, 'UN', 10);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, IdPosicion) VALUES
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 4, 4, 'UN', 'L1', 'A-1'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 2.5, 2.5, 'UN', 'L2', 'A-1'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 6, 6, 'UN', 'L1', 'A-2'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 1, 1, 'UN', 'L1', 'A-3');
)";

class PosicionConsultaTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }
    // Sets the inputs first, because CargaDatos builds the grid from them; the form stays hidden
    // unless the test shows it.
    std::unique_ptr<FrmPosicionConsulta> Abre(const QString &articulo, double cantidad)
    {
        auto f = std::make_unique<FrmPosicionConsulta>();
        f->Articulo = articulo;
        f->ArticuloDescripcion = QStringLiteral("FILTRO DE ACEITE");
        f->IUNIDAD = QStringLiteral("UN");
        f->Cantidad1 = cantidad;
        f->Deposito = QStringLiteral("PA01");
        // A marker no position uses: a result still X means the form wrote nothing, an empty one
        // that it cleared the value.
        f->iPosicionDevuelta = QStringLiteral("X");
        f->CargaDatos();
        return f;
    }
    static QStringList Filas(const FrmPosicionConsulta &f)
    {
        QStringList filas;
        // Starts at 1 to skip the heading row, so a grid without positions gives an empty list.
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < f.MSFlexGrid1->Cols(); ++c)
                celdas << f.MSFlexGrid1->TextMatrix(r, c);
            filas << celdas.join(QLatin1Char(';'));
        }
        return filas;
    }
};

TEST_F(PosicionConsultaTest, ListsProposedPositionsHoldingTheArticleWithRoomInTheLinesUnit)
{
    // A-1 has 10 - (4 + 2.5) = 3.5 left and A-2 has 2 x 12 - 6 = 18. A-3 has no capacity, which
    // shows as 0, so its room goes to 0 - 1 = -1.
    auto f = Abre(QStringLiteral("FILTRO"), 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Posiciones (Deposito: PA01)"));
    EXPECT_EQ(f->lblArticulo->text(), QStringLiteral("Filtro De Aceite"));
    // A-1's two lots add up; A-2's two boxes are 24 units; A-4 holds nothing.
    EXPECT_EQ(Filas(*f), (QStringList{"A-1;ESTANTE UNO;1;UN;10;3,5", "A-2;ESTANTE DOS;2;UN;24;18",
                                      "A-3;SIN LIMITE;3;UN;0;-1"}));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 3);

    auto vacio = Abre(QStringLiteral("TAPA"), 1);
    // No position carries TAPA, so just the heading row is left and accepting hands back an empty
    // code without a message.
    EXPECT_EQ(vacio->MSFlexGrid1->Rows(), 1);
    vacio->CmdAceptar->click();
    EXPECT_EQ(vacio->iPosicionDevuelta, QString());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(PosicionConsultaTest, AcceptRefusesAPositionWithLessRoomThanTheQuantity)
{
    struct Caso {
        int fila;
        double cantidad;
        const char *devuelta;
        bool aviso;
    };
    // The -1 shown for A-3 must not count as a lack of room; on A-1 the limit of 3.5 itself still
    // passes and 3.6 doesn't.
    const std::vector<Caso> casos = {
        {3, 1000, "A-3", false}, // no capacity, no limit
        {1, 3.5, "A-1", false},  // exactly the room
        {1, 3.6, "X", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cantidad);
        ops->clear();
        auto f = Abre(QStringLiteral("FILTRO"), c.cantidad);
        f->MSFlexGrid1->SetRow(c.fila);
        if (c.aviso)
            ops->answerMsg(ui::vbOK);
        f->CmdAceptar->click();
        EXPECT_EQ(f->iPosicionDevuelta, QString::fromUtf8(c.devuelta));
        if (c.aviso) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_EQ(ops->boxes[0].prompt,
                      QStringLiteral("No puede asignarle a esa posicion\r\nAhi puede asignar solamente 3,5 UN"));
            EXPECT_EQ(ops->boxes[0].style, ui::vbExclamation);
            EXPECT_EQ(f->MSFlexGrid1->Row(), c.fila);
        }
    }
}

TEST_F(PosicionConsultaTest, CancelEscapeAndCloseReturnNothingAndCapacityIsNotTypedOver)
{
    auto f = Abre(QStringLiteral("FILTRO"), 50);
    // A child widget counts as visible only inside a shown window, so the editor checks below need
    // this.
    f->show();
    f->MSFlexGrid1->SetRowCol(1, 4);
    Escribe(f->MSFlexGrid1, QStringLiteral("0"));
    EXPECT_FALSE(f->TxtEdit->isVisible());
    // Column 2 does take typing: 7 goes into the cell on Enter and the cursor moves on to column
    // 3.
    f->MSFlexGrid1->SetRowCol(1, 2);
    Escribe(f->MSFlexGrid1, QStringLiteral("7"));
    EXPECT_TRUE(f->TxtEdit->isVisible());
    Tecla(f->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("7"));
    EXPECT_EQ(f->MSFlexGrid1->Col(), 3);
    EXPECT_FALSE(testsupport::GuardaCaptura(f.get(), QStringLiteral("FrmPosicionConsulta.png")).isNull());
    EncabezadosCompletos(f->MSFlexGrid1);

    f->CmdCancelar->click();
    EXPECT_EQ(f->iPosicionDevuelta, QString());
    // Each way out gets a new form, so that the X is there again to be cleared.
    auto g = Abre(QStringLiteral("FILTRO"), 1);
    g->show();
    Tecla(g->MSFlexGrid1, Qt::Key_Escape);
    EXPECT_EQ(g->iPosicionDevuelta, QString());
    EXPECT_EQ(g->result(), QDialog::Rejected);
    auto h = Abre(QStringLiteral("FILTRO"), 1);
    h->show();
    h->close();
    EXPECT_EQ(h->iPosicionDevuelta, QString());
}

} // namespace
