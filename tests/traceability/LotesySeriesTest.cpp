// The lot and serial dialog on a real embedded database: the entry lists,
// the stock rows and the proposal of the exit use, its accept questions,
// the cell checks and the keys of the cell editor.
#include "TrazabilidadDb.h"

#include "support/Screenshot.h"
#include "support/TecladoPostado.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_Colecta.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "stock/Stock_Texto.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QString P = QString(QChar(0xFF)); // between lot and serial of a pair

const char *Fixture = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote, UsaSerie) VALUES
    ('FILTRO', 'FILTRO DE ACEITE', 'UN', 1, 0), ('MOTOR', 'MOTOR TRIFASICO', 'UN', 0, 1),
    ('BOMBA', 'BOMBA CENTRIFUGA', 'UN', 1, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, NroSerie, IdPosicion, Anulado) VALUES
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 5, 5, 'UN', 'B', NULL, '', 0),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 10, 10, 'UN', 'A', NULL, '', 0),
    ('AJP', '000100000001X', 'PA02', 'FILTRO', 'UN', 50, 50, 'UN', 'A', NULL, '', 0),
    ('AJP', '000100000002X', 'PA01', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-1', '', 0),
    ('AJP', '000100000002X', 'PA01', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-2', '', 0),
    ('AJP', '000100000003X', 'PA01', 'BOMBA', 'UN', 1, 1, 'UN', 'L1', 'B-1', '', 0),
    ('AJP', '000100000003X', 'PA01', 'BOMBA', 'UN', 1, 1, 'UN', 'L1', 'B-2', '', 0),
    ('AJP', '000100000003X', 'PA01', 'BOMBA', 'UN', 1, 1, 'UN', 'L2', 'B-3', '', 0);
)";

class LotesySeriesTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }

    // The exit use as the voucher class prepares it.
    std::unique_ptr<FrmCargaLotesySeries> Salida(const QString &articulo, double cantidad, bool lote, bool serie,
                                                 const QString &lotes = QString(), const QString &series = QString(),
                                                 const QString &existentes = QString(),
                                                 const QString &cantExistentes = QString())
    {
        auto f = std::make_unique<FrmCargaLotesySeries>();
        f->Cantidad = cantidad;
        f->Articulo = articulo;
        f->EsConsultaDeSerieLote = true;
        f->EsLote = lote;
        f->EsSerie = serie;
        f->Deposito = QStringLiteral("PA01");
        f->Lotes = lotes;
        f->Series = series;
        f->LotesExistentes = existentes;
        f->SeriesExistentes = cantExistentes;
        f->CargaDatos();
        return f;
    }
    std::unique_ptr<FrmCargaLotesySeries> Entrada(double cantidad, bool lote, bool serie)
    {
        auto f = std::make_unique<FrmCargaLotesySeries>();
        f->Cantidad = cantidad;
        f->EsSerie = serie;
        f->EsLote = lote;
        f->Articulo = QStringLiteral("FILTRO");
        f->CargaDatos();
        return f;
    }
    // Every data row as "lot;serial;stock;quantity".
    static QStringList Filas(const FrmCargaLotesySeries &f)
    {
        QStringList filas;
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < f.MSFlexGrid1->Cols(); ++c)
                celdas << f.MSFlexGrid1->TextMatrix(r, c);
            filas << celdas.join(QLatin1Char(';'));
        }
        return filas;
    }
    // Types a value over a cell and confirms it with Enter.
    static void EditaCelda(FrmCargaLotesySeries &f, int fila, int col, const QString &valor)
    {
        f.MSFlexGrid1->SetRowCol(fila, col);
        Escribe(f.MSFlexGrid1, valor.left(1));
        Escribe(f.TxtEdit, valor.mid(1));
        Tecla(f.TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
    }
};

struct Propuesta {
    const char *nombre;
    const char *articulo;
    double cantidad;
    bool lote, serie;
    const char *lotes, *series, *existentes, *cantExistentes;
    QStringList filas;
};

TEST_F(LotesySeriesTest, ExitUseLoadsTheStockRowsAndProposesFromThemInOrder)
{
    const std::vector<Propuesta> casos = {
        {"each lot up to its stock", "FILTRO", 12, true, false, "", "", "", "",
         {"A;;10;10", "B;;5;2", ";;;0"}},
        {"more than the stock", "FILTRO", 20, true, false, "", "", "", "",
         {"A;;10;10", "B;;5;5", ";;;0"}},
        {"another line holds 8 of A", "FILTRO", 4, true, false, "", "", "|A" "\xC3\xBF" "|", "|8|",
         {"A;;2;2", "B;;5;2", ";;;0"}},
        {"another line holds 8 of A, listed without the pair mark", "FILTRO", 4, true, false, "", "", "|A|", "|8|",
         {"A;;2;2", "B;;5;2", ";;;0"}},
        {"other lines hold 12 of A's 10: nothing of A", "FILTRO", 4, true, false, "", "", "|A" "\xC3\xBF" "|", "|12|",
         {"A;;-2;0", "B;;5;4", ";;;0"}},
        {"previous quantities stand, no proposal", "FILTRO", 7, true, false, "|A\xC3\xBF|B\xC3\xBF|", "|3|4|", "", "",
         {"A;;10;3", "B;;5;4", ";;;"}},
        {"previous lots without the pair mark, as a called-up line holds them", "FILTRO", 7, true, false, "|A|B|",
         "|3|4|", "", "", {"A;;10;3", "B;;5;4", ";;;"}},
        {"a previous lot without stock comes back", "FILTRO", 7, true, false, "|C\xC3\xBF|A\xC3\xBF|", "|5|2|", "",
         "", {"A;;10;2", "B;;5;", "C;;0;5", ";;;"}},
        {"serial rows show their stock and propose nothing", "MOTOR", 2, false, true, "", "", "", "",
         {";S-1;1;0", ";S-2;1;0", ";;;0"}},
        {"another line holds S-1", "MOTOR", 1, false, true, "", "", "|\xC3\xBFS-1|", "|1|",
         {";S-1;0;0", ";S-2;1;0", ";;;0"}},
        {"lot and serial rows keep their lot", "BOMBA", 2, true, true, "", "", "", "",
         {"L1;B-1;1;0", "L1;B-2;1;0", "L2;B-3;1;0", ";;;0"}},
        {"another line holds L1 B-2", "BOMBA", 1, true, true, "", "", "|L1\xC3\xBF" "B-2|", "|1|",
         {"L1;B-1;1;0", "L1;B-2;0;0", "L2;B-3;1;0", ";;;0"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Salida(QString::fromUtf8(c.articulo), c.cantidad, c.lote, c.serie, QString::fromUtf8(c.lotes),
                        QString::fromUtf8(c.series), QString::fromUtf8(c.existentes),
                        QString::fromUtf8(c.cantExistentes));
        EXPECT_EQ(Filas(*f), c.filas);
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(LotesySeriesTest, HiddenAcceptReturnsThePairsAndQuantitiesOfEveryRow)
{
    auto f = Salida(QStringLiteral("FILTRO"), 12, true, false);
    f->MostrarForm = false;
    f->CmdAceptar_Click();
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(f->Lotes, "|A" + P + "|B" + P + "|" + P + "|");
    EXPECT_EQ(f->Series, QStringLiteral("|10|2|0|"));
    EXPECT_EQ(f->Cantidad, 12);
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Other lines took more of a lot than it holds: the proposal leaves that lot
// at nothing, and nothing taken from it passes the acceptance.
TEST_F(LotesySeriesTest, HiddenAcceptPassesOverALotTheOtherLinesOverdrew)
{
    auto f = Salida(QStringLiteral("FILTRO"), 4, true, false, QString(), QString(), "|A" + P + "|", QStringLiteral("|12|"));
    f->MostrarForm = false;
    f->CmdAceptar_Click();
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->Lotes, "|A" + P + "|B" + P + "|" + P + "|");
    EXPECT_EQ(f->Series, QStringLiteral("|0|4|0|"));
}

// A lot the line takes to its last piece (what it would leave is within the
// rounding of one row in the line's unit) is proposed whole, and the line
// takes the crumb with it; a lot left more than that keeps it. The guard
// asks the same rule: what the partial proposals leave is no crumb to it.
TEST_F(LotesySeriesTest, ALotTakenToItsLastPieceIsTakenWhole)
{
    struct Caso {
        double factor, stock, cantidad;
        const char *tomada, *cantidadFinal, *enBase;
    };
    const Caso casos[] = {
        {21, 1.0012, 0.0476, "0,0477", "0,0477", "|1,0012|0|"},
        {7, 2.0006, 0.2857, "0,2858", "0,2858", "|2,0006|0|"},
        {7, 1.9995, 0.2857, "0,2856", "0,2856", "|1,9995|0|"},
        {21, 1, 0.0476, "0,0476", "0,0476", "|1|0|"},
        // A figure that names whole pieces gives them, never a crumb
        // beside them (once 0,9996 and 1,9999).
        {12, 1.0016, 0.0833, "0,0833", "0,0833", "|1|0|"},
        {7, 14, 0.2857, "0,2857", "0,2857", "|2|0|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.cantidad << " of a unit of " << c.factor << " from a lot of " << c.stock);
        gBaseDatos().gCnn().Execute(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'FILTRO'"));
        gBaseDatos().gCnn().Execute(
            QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                           "CantidadUD, IdUnidadBase, NroLote, IdPosicion) VALUES ('AJP', '000100000001X', 'PA01', "
                           "'FILTRO', 'UN', %1, %1, 'UN', 'C', '')")
                .arg(c.stock));
        auto f = std::make_unique<FrmCargaLotesySeries>();
        f->Cantidad = c.cantidad;
        f->Factor = c.factor;
        f->Articulo = QStringLiteral("FILTRO");
        f->EsConsultaDeSerieLote = true;
        f->EsLote = true;
        f->Deposito = QStringLiteral("PA01");
        f->CargaDatos();
        ASSERT_EQ(Filas(*f).value(0).section(QLatin1Char(';'), 3), QString::fromUtf8(c.tomada));
        f->MostrarForm = false;
        f->CmdAceptar_Click();
        EXPECT_TRUE(ops->boxes.empty());
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(QString::number(f->Cantidad).replace(QLatin1Char('.'), QLatin1Char(',')), QString::fromUtf8(c.cantidadFinal));
        EXPECT_EQ(f->CantidadesUD, QString::fromUtf8(c.enBase));
        // What the rows take leaves the lot at nothing or at no crumb.
        const double toma = stocktexto::LeeCantidad(f->CantidadesUD.section(QLatin1Char('|'), 1, 1));
        saldosquedeja::Saldo s;
        s.antes = s.sinPropias = c.stock;
        s.despues = c.stock - toma;
        EXPECT_EQ(saldosquedeja::Miga(QStringLiteral("el lote C"), s, stockcifras::HolguraDeFila(c.factor), QString()),
                  QString());
        EXPECT_TRUE(stockcifras::Iguales(s.despues, 0) ||
                    !stockcifras::TomaEntero(c.stock, c.cantidad * c.factor, stockcifras::HolguraDeFila(c.factor)));
    }
}

TEST_F(LotesySeriesTest, HiddenAcceptShortOfStockWarnsAndLeavesTheCallersValues)
{
    for (const QString articulo : {QStringLiteral("FILTRO"), QStringLiteral("SINSTOCK")}) {
        SCOPED_TRACE(articulo.toStdString());
        ops->clear();
        auto f = Salida(articulo, 20, true, false, QString(), QString());
        f->MostrarForm = false;
        f->Lotes = QStringLiteral("|X") + P + QStringLiteral("|");
        f->Series = QStringLiteral("|1|");
        ops->answerMsg(ui::vbOK);
        f->CmdAceptar_Click();
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
        EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
        EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador!!!"));
        EXPECT_EQ(f->Lotes, QStringLiteral("|X") + P + QStringLiteral("|"));
        EXPECT_EQ(f->Series, QStringLiteral("|1|"));
        EXPECT_EQ(f->Cantidad, 20);
    }
}

TEST_F(LotesySeriesTest, PreviousSerialWithoutStockComesBackNotTaken)
{
    // S-7 left the stock; its serial stays a serial, so its pair comes back,
    // but no longer taken: the operator takes the unit from a serial that
    // has it.
    auto f = Salida(QStringLiteral("MOTOR"), 2, false, true, "|" + P + "S-1|" + P + "S-7|", QStringLiteral("|1|1|"));
    f->show();
    EXPECT_EQ(Filas(*f), (QStringList{";S-1;1;1", ";S-2;1;", ";S-7;0;0", ";;;"}));
    EditaCelda(*f, 2, 3, QStringLiteral("1"));
    f->CmdAceptar->click();
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(f->Lotes, "|" + P + "S-1|" + P + "S-2|" + P + "S-7|" + P + "|");
    EXPECT_EQ(f->Series, QStringLiteral("|1|1|0|-|"));
}

TEST_F(LotesySeriesTest, ShownAcceptAsksToAdjustTheRequestedQuantity)
{
    struct Caso {
        const char *nombre;
        double pedido;
        int respuesta;
        QStringList preguntas;
        bool acepta;
        double cantidad;
    };
    const QString supera = QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el "
                                          "Formulario de Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada en "
                                          "el Formulario?");
    const QString menor = QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                         "Formulario de Carga de Datos\r\n¿Desea Ajustar la Cantidad Solicitada en "
                                         "el Formulario?");
    const std::vector<Caso> casos = {
        {"above, Yes", 3, ui::vbYes, {supera}, true, 5},
        {"above, No", 3, ui::vbNo, {supera, QStringLiteral("Debe Ajustar la suma de las cantidades a :3")}, false, 3},
        {"below, Yes", 20, ui::vbYes, {menor}, true, 15},
        {"below, No", 20, ui::vbNo, {menor, QStringLiteral("Debe Ajustar la suma de las cantidades a :20")}, false,
         20},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        // The line held 5 of A, which the dialog lowers to the 3 asked; the
        // operator types the 5 back. Asked 20, the dialog has no more than
        // the 15 the lots hold to propose.
        auto f = Salida(QStringLiteral("FILTRO"), c.pedido, true, false, "|A" + P + "|B" + P + "|",
                        c.pedido == 3 ? QStringLiteral("|5|0|") : QStringLiteral("|10|5|"));
        f->MostrarForm = true;
        if (c.pedido == 3) {
            EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("3"));
            EditaCelda(*f, 1, 3, QStringLiteral("5"));
        }
        ops->answerMsg(c.respuesta);
        if (!c.acepta)
            ops->answerMsg(ui::vbOK);
        f->CmdAceptar_Click();
        ASSERT_EQ(ops->prompts(), c.preguntas);
        // A hurried Enter answers No: the quantity typed on the line stays.
        EXPECT_EQ(ops->boxes[0].style, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
        EXPECT_EQ(f->Cantidad, c.cantidad);
        EXPECT_EQ(f->result() == QDialog::Accepted, c.acepta);
        if (!c.acepta) {
            EXPECT_EQ(ops->boxes[1].style, ui::vbCritical);
            EXPECT_EQ(ops->boxes[1].title, QStringLiteral("Aviso al Operador"));
        }
    }
}

TEST_F(LotesySeriesTest, QuantityCellRefusesNegativeBrokenAndAboveStockValues)
{
    struct Caso {
        const char *articulo;
        bool lote, serie;
        int fila;
        const char *valor;
        const char *rechazo; // "" when accepted
    };
    const std::vector<Caso> casos = {
        {"FILTRO", true, false, 2, "7", "La Cantidad supera a la cantidad disponible en Stock"},
        {"FILTRO", true, false, 2, "5", ""},
        // A lot may give part of a unit, typed with either separator; a
        // serial number is one piece.
        {"FILTRO", true, false, 1, "2,5", ""},
        {"FILTRO", true, false, 1, "2.5", ""},
        {"MOTOR", false, true, 2, "1,5", "No Puede Informase Cantidades que no Sean Enteras"},
        {"BOMBA", true, true, 1, "1.5", "No Puede Informase Cantidades que no Sean Enteras"},
        {"FILTRO", true, false, 1, "-1", "La Cantidad no puede ser Menor a Cero"},
        // The closing row names no balance: no stock limit.
        {"FILTRO", true, false, 3, "40", ""},
        // Serial rows, and rows of a lot and a serial, are held to their
        // stock as lot rows are.
        {"MOTOR", false, true, 1, "3", "La Cantidad supera a la cantidad disponible en Stock"},
        {"MOTOR", false, true, 2, "1", ""},
        {"MOTOR", false, true, 1, "-1", "La Cantidad no puede ser Menor a Cero"},
        {"MOTOR", false, true, 3, "2", ""},
        {"BOMBA", true, true, 2, "3", "La Cantidad supera a la cantidad disponible en Stock"},
        {"BOMBA", true, true, 3, "1", ""},
        {"BOMBA", true, true, 1, "-1", "La Cantidad no puede ser Menor a Cero"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.articulo) + " row " + std::to_string(c.fila) + " " + c.valor);
        ops->clear();
        auto f = Salida(QString::fromUtf8(c.articulo), 1, c.lote, c.serie);
        f->show();
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        EditaCelda(*f, c.fila, 3, QString::fromUtf8(c.valor));
        if (*c.rechazo) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8(c.rechazo));
            EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
            EXPECT_TRUE(f->TxtEdit->isVisible());
            EXPECT_TRUE(f->Rechazado());
        } else {
            EXPECT_TRUE(ops->boxes.empty());
            EXPECT_FALSE(f->TxtEdit->isVisible());
            EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 3), QString::fromUtf8(c.valor));
        }
    }
}

TEST_F(LotesySeriesTest, StockColumnIsNotEdited)
{
    auto f = Salida(QStringLiteral("FILTRO"), 1, true, false);
    f->show();
    f->MSFlexGrid1->SetRowCol(1, 2);
    Escribe(f->MSFlexGrid1, QStringLiteral("9"));
    EXPECT_FALSE(f->TxtEdit->isVisible());
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("10"));
}

// However the operator leaves a quantity cell (Enter, a click on another
// cell, Aceptar at once) the same checks apply; a refused value never
// reaches the cell, and Aceptar never accepts a refused one.
TEST_F(LotesySeriesTest, EveryWayOfLeavingAQuantityChecksIt)
{
    enum Como { PorEnter, PorClic, PorAceptar };
    struct Caso {
        const char *valor;
        int fila; // 7 asked: A (stock 10) holds 7, B (stock 5) 0, the closing row 0
        Como como;
        const char *rechazo; // "" when taken
    };
    const char *supera = "La Cantidad supera a la cantidad disponible en Stock";
    const char *negativa = "La Cantidad no puede ser Menor a Cero";
    const std::vector<Caso> casos = {
        {"9", 2, PorEnter, supera},
        {"9", 2, PorClic, supera},
        {"9", 2, PorAceptar, supera},
        {"-2", 1, PorClic, negativa},
        {"-2", 1, PorAceptar, negativa},
        {"abc", 1, PorEnter, "La cantidad debe ser un número"},
        {"abc", 1, PorClic, "La cantidad debe ser un número"},
        {"2,5", 2, PorClic, ""},
        {"5", 2, PorClic, ""},
        {"7", 1, PorAceptar, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " row " + std::to_string(c.fila) + " way " + std::to_string(c.como));
        ops->clear();
        auto f = Salida(QStringLiteral("FILTRO"), 7, true, false);
        f->show();
        const QString antes = f->MSFlexGrid1->TextMatrix(c.fila, 3);
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        f->MSFlexGrid1->SetRowCol(c.fila, 3);
        Escribe(f->MSFlexGrid1, QString::fromUtf8(c.valor).left(1));
        Escribe(f->TxtEdit, QString::fromUtf8(c.valor).mid(1));
        ASSERT_TRUE(f->TxtEdit->isVisible());
        if (c.como == PorEnter)
            Tecla(f->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
        else if (c.como == PorClic)
            Clic(f->MSFlexGrid1, 3, 3);
        else
            f->CmdAceptar->click();
        if (*c.rechazo) {
            ASSERT_EQ(ops->prompts(), QStringList{QString::fromUtf8(c.rechazo)});
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
            EXPECT_NE(f->result(), int(QDialog::Accepted));
            if (c.como == PorClic)
                EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 3), antes);
            // Accepting afterwards still refuses nothing it should not.
            continue;
        }
        EXPECT_TRUE(ops->boxes.empty());
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 3), QString::fromUtf8(c.valor));
        if (c.como == PorAceptar) {
            EXPECT_EQ(f->result(), int(QDialog::Accepted));
            EXPECT_EQ(f->Series, QStringLiteral("|7|0|0|"));
        }
    }
}

// A value that reached a row without the cell check (the toolbar's fill)
// is refused on Aceptar like a typed one, and its row is made current.
TEST_F(LotesySeriesTest, AcceptChecksEveryRowWithTheCellsRules)
{
    auto f = Salida(QStringLiteral("FILTRO"), 7, true, false);
    f->show();
    // A's 7 copied down: B (stock 5) would give 7.
    f->MSFlexGrid1->SetRowCol(1, 3);
    f->Toolbar1_ButtonClick(1);
    ASSERT_EQ(Filas(*f), (QStringList{"A;;10;7", "B;;5;7", ";;;7"}));
    ops->answerMsg(ui::vbOK);
    f->CmdAceptar->click();
    EXPECT_EQ(ops->prompts(),
              QStringList{QStringLiteral("La Cantidad supera a la cantidad disponible en Stock (lote B)")});
    EXPECT_NE(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(f->MSFlexGrid1->Col(), 3);

    // Not shown, the accept refuses the same rows: the caller keeps its lists.
    ops->clear();
    auto g = Salida(QStringLiteral("FILTRO"), 6, true, false, "|A" + P + "|B" + P + "|", QStringLiteral("|9|-3|"));
    g->MostrarForm = false;
    ops->answerMsg(ui::vbOK);
    g->CmdAceptar_Click();
    EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("La Cantidad no puede ser Menor a Cero (lote B)")});
    EXPECT_EQ(g->Lotes, "|A" + P + "|B" + P + "|");
    EXPECT_EQ(g->Series, QStringLiteral("|9|-3|"));
}

// In the exit use the toolbar copies and blanks quantities only: a lot,
// serial or stock copied down would name another balance or raise a row's
// stock.
TEST_F(LotesySeriesTest, ExitToolbarTouchesOnlyTheQuantityColumn)
{
    auto f = Salida(QStringLiteral("BOMBA"), 1, true, true);
    f->show();
    const QStringList cargadas = Filas(*f);
    for (int col : {0, 1, 2}) {
        for (auto *boton : {f->BotonLlenar, f->BotonBlanquear}) {
            f->MSFlexGrid1->SetRowCol(1, col);
            boton->trigger();
            EXPECT_EQ(Filas(*f), cargadas) << "column " << col;
        }
    }
    f->MSFlexGrid1->SetRowCol(1, 3);
    f->MSFlexGrid1->SetTextMatrix(1, 3, QStringLiteral("1"));
    f->BotonLlenar->trigger();
    EXPECT_EQ(Filas(*f), (QStringList{"L1;B-1;1;1", "L1;B-2;1;1", "L2;B-3;1;1", ";;;1"}));
    f->MSFlexGrid1->SetRowCol(2, 3);
    f->BotonBlanquear->trigger();
    EXPECT_EQ(Filas(*f), (QStringList{"L1;B-1;1;1", "L1;B-2;1;1", "L2;B-3;1;", ";;;"}));
}

TEST_F(LotesySeriesTest, EnterMovesAsEachUseExpects)
{
    // Exit use without serials: next row, quantity column; last row stays.
    auto lotes = Salida(QStringLiteral("FILTRO"), 1, true, false);
    lotes->show();
    EditaCelda(*lotes, 1, 3, QStringLiteral("1"));
    EXPECT_EQ(lotes->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(lotes->MSFlexGrid1->Col(), 3);
    EditaCelda(*lotes, 3, 3, QStringLiteral("0"));
    EXPECT_EQ(lotes->MSFlexGrid1->Row(), 3);
    EXPECT_EQ(lotes->MSFlexGrid1->Col(), 3);

    // Exit use with serials: down to the next serial's quantity, as
    // without serials; the last row stays.
    auto series = Salida(QStringLiteral("MOTOR"), 1, false, true);
    series->show();
    EditaCelda(*series, 1, 3, QStringLiteral("1"));
    EXPECT_EQ(series->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(series->MSFlexGrid1->Col(), 3);
    const int ultima = series->MSFlexGrid1->Rows() - 1;
    EditaCelda(*series, ultima, 3, QStringLiteral("0"));
    EXPECT_EQ(series->MSFlexGrid1->Row(), ultima);
    EXPECT_EQ(series->MSFlexGrid1->Col(), 3);

    // Entry use: next row of the value column.
    auto entrada = Entrada(3, false, true);
    entrada->show();
    EditaCelda(*entrada, 2, 1, QStringLiteral("S9"));
    EXPECT_EQ(entrada->MSFlexGrid1->Row(), 3);
    EXPECT_EQ(entrada->MSFlexGrid1->Col(), 1);
    EXPECT_EQ(entrada->MSFlexGrid1->TextMatrix(2, 1), QStringLiteral("S9"));
}

TEST_F(LotesySeriesTest, EntryUseFillsFromTheFirstRowAndReturnsOneList)
{
    struct Caso {
        const char *nombre;
        double cantidad;
        bool lote, serie;
        const char *primera;
        const char *lotes, *series;
    };
    const std::vector<Caso> casos = {
        {"lots only", 3, true, false, "A", "|A|A|A|", ""},
        {"serials, nothing typed", 2, false, true, "", "", "|-|-|"},
        {"lots and serials", 2, true, true, "X", "", "|X|X|"},
        {"neither", 1, false, false, "Q", "", "|Q|"},
        {"no unit", 0, true, false, "", "", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Entrada(c.cantidad, c.lote, c.serie);
        f->show();
        if (*c.primera)
            EditaCelda(*f, 1, 1, QString::fromUtf8(c.primera));
        Tecla(f->MSFlexGrid1, Qt::Key_F2);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->Lotes, QString::fromUtf8(c.lotes));
        EXPECT_EQ(f->Series, QString::fromUtf8(c.series));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(LotesySeriesTest, AcceptTakesTheValueStillInTheEditor)
{
    auto f = Entrada(2, true, false);
    f->show();
    f->MSFlexGrid1->SetRowCol(1, 1);
    Escribe(f->MSFlexGrid1, QStringLiteral("L"));
    Escribe(f->TxtEdit, QStringLiteral("7"));
    Tecla(f->TxtEdit, Qt::Key_F2);
    EXPECT_EQ(f->Lotes, QStringLiteral("|L7|L7|"));
}

TEST_F(LotesySeriesTest, AsteriskSettingAsksSerialTimesQuantity)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                           "('DATOS', 'ART_FormatoSerieAsterisco', 'si')"));
    auto f = Entrada(2, false, true);
    f->show();
    EditaCelda(*f, 1, 1, QStringLiteral("S1"));
    ops->answerMsg(ui::vbOK);
    f->CmdAceptar_Click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * "
                                                   "CANTIDAD \r\nVerifique la configuracion del sistema - Stock / "
                                                   "Otros"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbOKOnly);
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(f->Series.isEmpty());

    EditaCelda(*f, 1, 1, QStringLiteral("S1*2"));
    f->MSFlexGrid1->SetTextMatrix(2, 1, QString());
    f->CmdAceptar_Click();
    EXPECT_EQ(f->Series, QStringLiteral("|S1*2|S1*2|"));
}

TEST_F(LotesySeriesTest, CaptionsAndPreviousSerialsOfTheEntryUse)
{
    struct Caso {
        bool lote, serie, talle;
        const char *caption;
    };
    const std::vector<Caso> casos = {
        {true, true, true, "Talles, Colores, Sexo (Deposito: PA01)"},
        {true, true, false, "Números de Lote y Serie (Deposito: PA01)"},
        {false, true, false, "Números de Serie (Deposito: PA01)"},
        {true, false, false, "Números de Lote (Deposito: PA01)"},
        {false, false, false, "Numeros de Serie"},
    };
    for (const auto &c : casos) {
        FrmCargaLotesySeries f;
        f.EsLote = c.lote;
        f.EsSerie = c.serie;
        f.EsTalle = c.talle;
        f.Deposito = QStringLiteral("PA01");
        f.Cantidad = 1;
        f.CargaDatos();
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
        if (c.talle) // sizes with lots and serials work as serials only
            EXPECT_FALSE(f.EsLote || f.EsSerieYLote);
    }

    // Serials without lots show the previous values; a last one without its
    // "|" and those beyond the rows are not shown.
    FrmCargaLotesySeries f;
    f.EsSerie = true;
    f.Cantidad = 2;
    f.SeriesAnteriores = QStringLiteral("||S1|S2|S3|");
    f.CargaDatos();
    EXPECT_EQ(Filas(f), (QStringList{";S1", ";S2"}));
    FrmCargaLotesySeries g;
    g.EsSerie = true;
    g.Cantidad = 3;
    g.SeriesAnteriores = QStringLiteral("|S1|S2");
    g.CargaDatos();
    EXPECT_EQ(Filas(g), (QStringList{";S1", ";", ";"}));
}

TEST_F(LotesySeriesTest, ToolbarFillsAndBlanksTheRowsBelow)
{
    auto f = Entrada(4, true, false);
    for (int r = 1; r <= 4; ++r)
        f->MSFlexGrid1->SetTextMatrix(r, 1, QString::number(r));
    f->MSFlexGrid1->SetRowCol(2, 1);
    f->BotonLlenar->trigger();
    EXPECT_EQ(Filas(*f), (QStringList{";1", ";2", ";2", ";2"}));
    f->MSFlexGrid1->SetRowCol(3, 1);
    f->BotonBlanquear->trigger();
    EXPECT_EQ(Filas(*f), (QStringList{";1", ";2", ";2", ";"}));
}

TEST_F(LotesySeriesTest, CancelAndCloseLeaveTheMembers)
{
    auto f = Salida(QStringLiteral("FILTRO"), 12, true, false, "|A" + P + "|", QStringLiteral("|12|"));
    ops->answerModal([](QDialog *d) {
        static_cast<FrmCargaLotesySeries *>(d)->CmdCancelar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    EXPECT_EQ(ui::ShowModal(f.get()), QDialog::Rejected);
    EXPECT_EQ(f->Lotes, "|A" + P + "|");
    EXPECT_EQ(f->Series, QStringLiteral("|12|"));
    EXPECT_EQ(f->Cantidad, 12);
}

TEST_F(LotesySeriesTest, ScreenshotsOfBothUses)
{
    auto salida = Salida(QStringLiteral("FILTRO"), 12, true, false);
    salida->lblArticulo->setText(QStringLiteral("FILTRO - Filtro De Aceite"));
    salida->show();
    EXPECT_FALSE(testsupport::GuardaCaptura(salida.get(), QStringLiteral("FrmCargaLotesySeries_salida.png")).isNull());
    EncabezadosCompletos(salida->MSFlexGrid1);
    auto entrada = Entrada(3, false, true);
    entrada->show();
    EXPECT_FALSE(testsupport::GuardaCaptura(entrada.get(), QStringLiteral("FrmCargaLotesySeries_entrada.png")).isNull());
    EncabezadosCompletos(entrada->MSFlexGrid1);
}

} // namespace

// The voucher class's collection drivers reach the real dialog once it is
// installed: a hidden one accepts its proposal, a shown one is the window the
// operator fills, and each call starts from a fresh dialog.
TEST_F(LotesySeriesTest, InstalledDialogServesTheCollectionDrivers)
{
    traceability::InstalaDialogosColecta();
    colecta::LotesySeries m;
    m.Cantidad = 12;
    m.Articulo = QStringLiteral("FILTRO");
    m.EsConsultaDeSerieLote = true;
    m.EsLote = true;
    m.Deposito = QStringLiteral("PA01");
    m.MostrarForm = false;
    colecta::Abre(m);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(m.Lotes, "|A" + P + "|B" + P + "|" + P + "|");
    EXPECT_EQ(m.Series, QStringLiteral("|10|2|0|"));

    QString caption;
    ops->answerModal([&](QDialog *d) {
        auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        caption = f->lblArticulo->text();
        f->CmdAceptar_Click();
        return f->result();
    });
    m.MostrarForm = true;
    m.Cantidad = 3;
    m.Lotes.clear();
    m.Series.clear();
    m.Titulo = QStringLiteral("FILTRO - FILTRO DE ACEITE");
    colecta::Abre(m);
    EXPECT_EQ(caption, m.Titulo);
    EXPECT_EQ(m.Lotes, "|A" + P + "|B" + P + "|" + P + "|");
    EXPECT_EQ(m.Series, QStringLiteral("|3|0|0|"));
    colecta::setAbreLotesySeries({});
    colecta::setAbreLoteyPosicion({});
}

// The exit driver writes the dialog's quantity back as the line's: a smaller
// total adopted with Yes must reach the line together with its lots, and a
// cancelled dialog leaves quantity and lists as they were.
TEST_F(LotesySeriesTest, TheTotalAdoptedInTheShownDialogBecomesTheLinesQuantity)
{
    traceability::InstalaDialogosColecta();
    struct Caso {
        const char *nombre;
        bool acepta;
        QString paresAnt, cantidadesAnt; // the line's previous lists
        double cantidad;
        QString pares, cantidades;
    };
    // 20 asked, 15 in stock: the proposal takes A 10 and B 5.
    const std::vector<Caso> casos = {
        {"short, Yes", true, QString(), QString(), 15, "|A" + P + "|B" + P + "|" + P + "|",
         QStringLiteral("|10|5|0|")},
        {"cancelled", false, "|Z" + P + "|", QStringLiteral("|1|"), 20, "|Z" + P + "|", QStringLiteral("|1|")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        ops->answerModal([&](QDialog *d) {
            auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
            if (f && c.acepta)
                f->CmdAceptar_Click();
            return f ? f->result() : int(QDialog::Rejected);
        });
        if (c.acepta)
            ops->answerMsg(ui::vbYes);
        ClsCmnCptes cls;
        vb::MSFlexGrid grilla;
        grilla.SetCols(25);
        grilla.SetRows(1);
        double cantidad = 20;
        QString pares = c.paresAnt, cantidades = c.cantidadesAnt, deposito = QStringLiteral("PA01");
        cls.PideSerieLote_Salidas(grilla, QStringLiteral("FILTRO"), QStringLiteral("FILTRO DE ACEITE"), cantidad,
                                  c.paresAnt, c.cantidadesAnt, pares, cantidades, true, false, false, deposito, true);
        // Only the shortfall question: the dialog itself is the one modal box.
        EXPECT_EQ(ops->prompts().size(), c.acepta ? 1 : 0);
        EXPECT_EQ(cantidad, c.cantidad);
        EXPECT_EQ(pares, c.pares);
        EXPECT_EQ(cantidades, c.cantidades);
    }
    colecta::setAbreLotesySeries({});
}

// A line reopened for a new quantity: its own lots do not count against it,
// while the voucher's other lines of the article still do.
TEST_F(LotesySeriesTest, AReopenedLineDoesNotCountItsOwnLots)
{
    traceability::InstalaDialogosColecta();
    struct Caso {
        const char *nombre;
        const char *otraLinea; // quantity of A on a second line ("" none)
        const char *tecleado;
        const char *rechazo;
    };
    const std::vector<Caso> casos = {
        {"8 of 10 raised to 9", "", "9", ""},
        {"8 of 10 raised to 10", "", "10", ""},
        {"another line holds 1 of A: 9 fits", "1", "9", ""},
        {"another line holds 1 of A: 10 does not", "1", "10",
         "La Cantidad supera a la cantidad disponible en Stock"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        ClsCmnCptes cls;
        vb::MSFlexGrid grilla;
        grilla.SetCols(25);
        grilla.SetRows(*c.otraLinea ? 3 : 2);
        grilla.SetTextMatrix(1, 0, QStringLiteral("FILTRO"));
        grilla.SetTextMatrix(1, 23, "|A" + P + "|");
        grilla.SetTextMatrix(1, 24, QStringLiteral("|8|"));
        if (*c.otraLinea) {
            grilla.SetTextMatrix(2, 0, QStringLiteral("FILTRO"));
            grilla.SetTextMatrix(2, 23, "|A" + P + "|");
            grilla.SetTextMatrix(2, 24, "|" + QString::fromUtf8(c.otraLinea) + "|");
        }
        grilla.SetRowCol(1, 1); // the line being edited
        const double pedido = QString::fromUtf8(c.tecleado).toDouble();
        QString stockA;
        ops->answerModal([&](QDialog *d) {
            auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
            if (!f)
                return int(QDialog::Rejected);
            stockA = f->MSFlexGrid1->TextMatrix(1, 2);
            f->MSFlexGrid1->SetRowCol(1, 3);
            Escribe(f->MSFlexGrid1, QString::fromUtf8(c.tecleado).left(1));
            Escribe(f->TxtEdit, QString::fromUtf8(c.tecleado).mid(1));
            Tecla(f->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
            if (f->TxtEdit->isVisible())
                f->CmdCancelar->click();
            else
                f->CmdAceptar->click();
            return f->result();
        });
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        double cantidad = pedido;
        QString pares, cantidades, deposito = QStringLiteral("PA01");
        cls.PideSerieLote_Salidas(grilla, QStringLiteral("FILTRO"), QStringLiteral("FILTRO DE ACEITE"), cantidad,
                                  "|A" + P + "|", QStringLiteral("|8|"), pares, cantidades, true, false, false,
                                  deposito, true);
        EXPECT_EQ(stockA, *c.otraLinea ? QStringLiteral("9") : QStringLiteral("10"));
        if (*c.rechazo) {
            EXPECT_EQ(ops->prompts(), QStringList{QString::fromUtf8(c.rechazo)});
            EXPECT_EQ(cantidades, QStringLiteral("|8|"));
        } else {
            EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join(" / ").toStdString();
            EXPECT_TRUE(cantidades.startsWith("|" + QString::fromUtf8(c.tecleado) + "|"))
                << cantidades.toStdString();
            EXPECT_EQ(cantidad, pedido);
        }
    }
    colecta::setAbreLotesySeries({});
}

// Quantities typed into the dialog's quantity column as a window system
// queues the keys: every key lands, whatever the first one starts.
TEST_F(LotesySeriesTest, QueuedKeysOnTheQuantityColumnLandWhole)
{
    struct Caso {
        int fila;
        const char *tecleado, *celda;
    };
    const Caso casos[] = {{1, "10\r", "10"}, {2, "5\r", "5"}, {1, "7\r", "7"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        auto f = Salida(QStringLiteral("FILTRO"), 12, true, false);
        f->show();
        f->MSFlexGrid1->SetRowCol(c.fila, 3);
        f->MSFlexGrid1->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTexto(f->MSFlexGrid1, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(c.fila, 3), QString::fromLatin1(c.celda));
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    }
}

// Keys the operator types as soon as the dialog opens, queued before the
// window system has activated it, or with its activation coming between two
// of them: none is lost, each lands in the cell the dialog opens on and the
// ones Enter moves to, and F2 accepts what was typed.
TEST_F(LotesySeriesTest, KeysQueuedAsTheDialogOpensLandInItsCells)
{
    traceability::InstalaDialogosColecta();
    struct Caso {
        const char *nombre;
        bool salida, lote, serie;
        double cantidad;
        const char *tecleado;
        int activaTras; // keys handled before the window is activated
        QString lotes, series;
    };
    const QString pares = "|A" + P + "|B" + P + "|" + P + "|";
    const std::vector<Caso> casos = {
        {"exit quantities by lot", true, true, false, 12, "7\r5\r", 0, pares, QStringLiteral("|7|5|0|")},
        {"exit, activated within a quantity", true, true, false, 12, "10\r2\r", 1, pares,
         QStringLiteral("|10|2|0|")},
        {"exit, activated after Enter", true, true, false, 12, "4\r5\r3\r", 2, pares,
         QStringLiteral("|4|5|3|")},
        {"entry serials", false, false, true, 2, "S1\rS2\r", 0, QString(), QStringLiteral("|S1|S2|")},
        {"entry serials, activated within one", false, false, true, 2, "S1\rS2\r", 4, QString(),
         QStringLiteral("|S1|S2|")},
        {"entry lots", false, true, false, 2, "L7\r", 1, QStringLiteral("|L7|L7|"), QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        QStringList filas;
        ops->answerModal([&](QDialog *d) {
            auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
            if (!f)
                return int(QDialog::Rejected);
            EXPECT_FALSE(f->isActiveWindow());
            // Queued before the dialog has handled a single event; the keys
            // before the activation are handled before it.
            const QString tecleado = QString::fromLatin1(c.tecleado);
            for (int i = 0; i < tecleado.size(); ++i) {
                if (i == c.activaTras && c.activaTras > 0) {
                    QCoreApplication::sendPostedEvents();
                    QApplication::setActiveWindow(f);
                }
                testsupport::PostaTecla(f, testsupport::CodigoDeTecla(tecleado[i]), QString(tecleado[i]));
            }
            testsupport::VaciaCola();
            EXPECT_TRUE(f->isActiveWindow());
            filas = Filas(*f);
            testsupport::PostaTecla(f, Qt::Key_F2);
            testsupport::VaciaCola();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        colecta::LotesySeries m;
        m.Cantidad = c.cantidad;
        m.Articulo = QStringLiteral("FILTRO");
        m.EsConsultaDeSerieLote = c.salida;
        m.EsLote = c.lote;
        m.EsSerie = c.serie;
        m.Deposito = QStringLiteral("PA01");
        m.MostrarForm = true;
        colecta::Abre(m);
        const std::string grilla = filas.join('\n').toStdString();
        EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join('|').toStdString() << "\n" << grilla;
        EXPECT_EQ(m.Lotes, c.lotes) << grilla;
        EXPECT_EQ(m.Series, c.series) << grilla;
        EXPECT_EQ(m.Cantidad, c.cantidad);
    }
    colecta::setAbreLotesySeries({});
}

namespace {

namespace CL = ColumnaLotes;

// The exit use read through its named columns: each balance's lot, serial,
// stock and the quantity the line takes of it, in the line's unit (boxes of
// four here), and the lists the accept hands back built from those columns;
// a quantity typed into the named quantity cell is the one handed back.
TEST_F(LotesySeriesTest, TheExitUseIsReadThroughItsNamedColumns)
{
    auto f = std::make_unique<FrmCargaLotesySeries>();
    f->Cantidad = 3;
    f->Factor = 4;
    f->Articulo = QStringLiteral("FILTRO");
    f->EsConsultaDeSerieLote = true;
    f->EsLote = true;
    f->Deposito = QStringLiteral("PA01");
    f->CargaDatos();
    const vb::MSFlexGrid &g = *f->MSFlexGrid1;
    ASSERT_EQ(g.Cols(), CL::ColumnasSalida);
    EXPECT_EQ(g.TextMatrix(0, CL::Lote), QStringLiteral("LOTE"));
    EXPECT_EQ(g.TextMatrix(0, CL::Serie), QStringLiteral("SERIE"));
    EXPECT_EQ(g.TextMatrix(0, CL::Stock), QStringLiteral("CANT. STOCK"));
    EXPECT_EQ(g.TextMatrix(0, CL::Cantidad).trimmed(), QStringLiteral("CANT."));
    // A (10 units: 2,5 boxes) taken whole, then B (5 units) for the half box left.
    struct Fila {
        const char *lote, *stock, *cantidad;
    };
    const Fila filas[] = {{"A", "2,5", "2,5"}, {"B", "1,25", "0,5"}};
    ASSERT_EQ(g.Rows(), 4);  // header, two balances, the closing row
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.TextMatrix(r, CL::Lote), QString::fromUtf8(filas[r - 1].lote));
        EXPECT_EQ(g.TextMatrix(r, CL::Serie), QString());
        EXPECT_EQ(g.TextMatrix(r, CL::Stock), QString::fromUtf8(filas[r - 1].stock));
        EXPECT_EQ(g.TextMatrix(r, CL::Cantidad), QString::fromUtf8(filas[r - 1].cantidad));
    }
    EXPECT_EQ(g.TextMatrix(3, CL::Lote), QString());
    // The operator takes a box of B instead and half a box less of A.
    EditaCelda(*f, 1, CL::Cantidad, QStringLiteral("2"));
    EditaCelda(*f, 2, CL::Cantidad, QStringLiteral("1"));
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    f->CmdAceptar_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->Lotes, "|A" + P + "|B" + P + "|" + P + "|");
    EXPECT_EQ(f->Series, QStringLiteral("|2|1|0|"));
    EXPECT_EQ(f->CantidadesUD, QStringLiteral("|8|4|0|"));
    EXPECT_EQ(f->Cantidad, 3);
}

} // namespace
