// The stock window at the counter, driven by keys posted to the shown
// window: the footer's stock figure after a unit change and after a call-up,
// Delete on a line, F5 on the position cell with nothing to list.
#include "MvStockDb.h"

#include "support/MainDb.h"
#include "support/TecladoPostado.h"
#include "stock/Stock_Texto.h"
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/Toolvex.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Run.h"
#include "traceability/FrmPosicionConsulta.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

class Mostrador : public MvStockDbTest {
protected:
    QString Extra() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('CJ', 'CAJA');"
            "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');"
            "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('A1', 'CJ', 'UN', 50),"
            " ('A2', 'CJ', 'UN', 3);"
            "INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES"
            " ('P-1', 'ESTANTE UNO', '0001', NULL, 1, 0);"
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD,"
            " IdUnidadBase) VALUES ('AJP', '000100000001X', '0001', 'A1', 'UN', 500, 500, 'UN'),"
            " ('AJP', '000100000001X', '0001', 'A2', 'UN', 8, 8, 'UN');");
    }

    // A voucher of the type on the screen, its header walked (warehouse 0001,
    // motive 1), the grid holding the focus on line 1's code.
    std::unique_ptr<FrmMvStockPrueba> Ventana(const char *tipo)
    {
        auto f = Abre(QStringLiteral("0"));
        f->gPermiteModificar = true;
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf(QLatin1String(tipo)));
        f->CmbLista_Click();
        f->resize(1000, 700);
        f->show();
        QApplication::setActiveWindow(f.get());
        testsupport::VaciaCola();
        for (const char *campo : {"IdMotivoStock", "IdDeposito"}) {
            QLineEdit *t = f->Campo(QLatin1String(campo));
            t->setText(QLatin1String(campo) == QLatin1String("IdDeposito") ? QStringLiteral("0001")
                                                                           : QStringLiteral("1"));
            f->CampoValida(t);
        }
        EXPECT_TRUE(f->Toolvex1->Habilitado(Toolvex::PropGrabar));
        f->MSFlexGrid2->SetRowCol(1, 0);
        f->MSFlexGrid2->setFocus();
        testsupport::VaciaCola();
        return f;
    }
    // A click on a cell, then the text typed there.
    static void EnCelda(vb::MSFlexGrid *g, int fila, int col, const QString &texto = QString())
    {
        testsupport::PostaClic(g->viewport(), g->visualRect(g->model()->index(fila, col)).center());
        testsupport::VaciaCola();
        if (!texto.isEmpty())
            testsupport::PostaTexto(g, texto);
    }
    static QString Saldo(const FrmMvStock &f) { return f.lblStockInfo[2]->text(); }
    QStringList Filas(const QString &sql) { return testsupport::FilasDe(gBaseDatos().gCnn(), sql); }
    QStringList Guardadas()
    {
        return Filas(QStringLiteral("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK WHERE "
                                    "IdComprobante <> '000100000001X' AND ISNULL(Anulado, 0) = 0 ORDER BY ID"));
    }
};

// A stock that is no whole number of the line's boxes (8 units in boxes of
// 3) shows in the footer to four decimals, and the same figure at every
// moment the footer is painted: after the code, the unit typed over, the
// quantity confirmed and the cell entered again, for an exit and an entry.
TEST_F(Mostrador, TheFootersStockShowsOneFigureAtEveryMoment)
{
    for (const char *tipo : {"VS", "AJP"}) {
        SCOPED_TRACE(tipo);
        auto f = Ventana(tipo);
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        testsupport::PostaTexto(g, QStringLiteral("A2\r1\r"));
        ASSERT_EQ(g->TextMatrix(1, 0).trimmed(), QStringLiteral("A2")) << ops->prompts().join('|').toStdString();
        EnCelda(g, 1, FrmMvStock::colUnidad);
        EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  8,00 UN"));
        testsupport::PostaTexto(g, QStringLiteral("CJ\r"));
        EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  2,6667 CJ"));
        EnCelda(g, 1, FrmMvStock::colCantidad, QStringLiteral("1\r"));
        EnCelda(g, 1, FrmMvStock::colCantidad);
        EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  2,6667 CJ"));
        EnCelda(g, 1, FrmMvStock::colDeposito, QStringLiteral("0001\r"));
        EnCelda(g, 1, FrmMvStock::colCantidad);
        EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  2,6667 CJ")) << g->Row() << "," << g->Col() << " "
            << g->TextMatrix(1, FrmMvStock::colDeposito).toStdString() << ops->prompts().join('|').toStdString();
        ops->clear();
    }
}

// The stock cell's text is the configured decimals unless the figure has
// more, then up to four: what the line can take is never rounded up.
TEST_F(Mostrador, TheStockCellKeepsTheConfiguredDecimalsUnlessTheFigureHasMore)
{
    struct Caso {
        const char *decimales;
        double stock;
        const char *texto;
    };
    const Caso casos[] = {
        {"2", 500, "500,00"},        {"2", 2.5, "2,50"},           {"2", 8.0 / 3, "2,6667"},
        {"2", 5.16666, "5,1667"},    {"2", 0.00004, "0,00"},       {"2", -0.25, "-0,25"},
        {"2", -1.0 / 3, "-0,3333"},  {"2", 1234567.125, "1234567,125"}, {"4", 500, "500,0000"},
        {"4", 8.0 / 3, "2,6667"},    {"1", 7.25, "7,25"},          {"1", 7.5, "7,5"},
    };
    const QString antes = ModGlobal::gCantidadDecimales;
    for (const Caso &c : casos) {
        ModGlobal::gCantidadDecimales = QLatin1String(c.decimales);
        EXPECT_EQ(mvstock::TextoStock(c.stock), QLatin1String(c.texto)) << c.decimales << " " << c.stock;
    }
    ModGlobal::gCantidadDecimales = antes;
}

// Return on the date, 1, Return: the motive's code search opens captioned
// as its field is, the 1 typed goes through it into the motive box, and the
// warehouse code typed next through the warehouse's own search into its box.
// The grid's article column captions its search as the column.
TEST_F(Mostrador, TheCodeSearchIsCaptionedAsItsFieldAndTheCodesTypedReachTheirBoxes)
{
    auto f = Abre(QStringLiteral("0"));
    f->gPermiteModificar = true;
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf(QStringLiteral("AJP")));
    f->CmbLista_Click();
    f->resize(1000, 700);
    f->show();
    QApplication::setActiveWindow(f.get());
    testsupport::VaciaCola();
    const auto titulo = [](BusquedaCodigo *b) {
        auto *l = b->findChild<QLabel *>(QStringLiteral("BusquedaCodigoTitulo"));
        return l ? l->text() : QStringLiteral("?");
    };
    const auto enFoco = [] { return QApplication::focusWidget(); };
    f->Campo("FECHA")->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(enFoco(), QStringLiteral("\r"));
    ASSERT_EQ(enFoco(), f->Campo("IdMotivoStock"));
    testsupport::PostaTexto(enFoco(), QStringLiteral("1"));
    ASSERT_TRUE(f->BusquedaCodigo1->isVisible());
    EXPECT_EQ(titulo(f->BusquedaCodigo1), QStringLiteral("Motivo Stock"));
    EXPECT_EQ(f->BusquedaCodigo1->TextoActual(), QStringLiteral("1"));
    testsupport::PostaTexto(enFoco(), QStringLiteral("\r"));
    EXPECT_FALSE(f->BusquedaCodigo1->isVisible());
    EXPECT_EQ(f->Campo("IdMotivoStock")->text().trimmed(), QStringLiteral("1"));
    ASSERT_EQ(enFoco(), f->Campo("IdDeposito"));
    testsupport::PostaTexto(enFoco(), QStringLiteral("0001"));
    ASSERT_TRUE(f->BusquedaCodigo1->isVisible());
    EXPECT_EQ(titulo(f->BusquedaCodigo1), QStringLiteral("Deposito"));
    testsupport::PostaTexto(enFoco(), QStringLiteral("\r"));
    EXPECT_EQ(f->Campo("IdDeposito")->text().trimmed(), QStringLiteral("0001"));
    EXPECT_EQ(enFoco(), f->Campo("ControladoPor"));

    vb::MSFlexGrid *g = f->MSFlexGrid2;
    g->SetRowCol(1, 0);
    g->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(g, QStringLiteral("A"));
    ASSERT_TRUE(f->BusquedaCodigo2->isVisible()) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(titulo(f->BusquedaCodigo2), vb::Trim(g->TextMatrix(0, 0)));
    EXPECT_FALSE(titulo(f->BusquedaCodigo2).contains(QStringLiteral("_")));
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
}

// The footer's figure goes with its unit: 500 units on hand read 10 boxes
// once the line is in boxes, and the saved line called up again shows the
// stock of its article, never a unit without a figure.
TEST_F(Mostrador, TheFooterShowsTheStockInTheLinesUnitAfterAUnitChangeAndAfterACallUp)
{
    auto f = Ventana("AJP");
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    testsupport::PostaTexto(g, QStringLiteral("A1\r5\r"));
    ASSERT_EQ(g->TextMatrix(1, 0).trimmed(), QStringLiteral("A1"));
    EnCelda(g, 1, FrmMvStock::colUnidad);
    EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  500,00 UN"));
    testsupport::PostaTexto(g, QStringLiteral("CJ\r"));
    ASSERT_EQ(g->TextMatrix(1, FrmMvStock::colUnidad).trimmed(), QStringLiteral("CJ"))
        << ops->prompts().join('|').toStdString();
    EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  10,00 CJ"));
    // The quantity confirmed in boxes: 5 boxes, 250 units.
    EnCelda(g, 1, FrmMvStock::colCantidad, QStringLiteral("5\r"));
    EnCelda(g, 1, FrmMvStock::colCantidad);
    EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  10,00 CJ"));
    EXPECT_TRUE(f->lblStockInfo[3]->text().startsWith(QStringLiteral("(Equiv. 250 UN)")))
        << f->lblStockInfo[3]->text().toStdString();

    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    testsupport::PostaTecla(g, Qt::Key_F2);
    testsupport::VaciaCola();
    ASSERT_EQ(Guardadas(), QStringList{QStringLiteral("A1|CJ|5|250")}) << ops->prompts().join('|').toStdString();

    // Called up by its number: line 1's footer shows the stock, 750 units
    // now, in the line's boxes.
    ops->clear();
    const QStringList guardado = Filas(QStringLiteral("SELECT IdComprobante FROM V_MV_STOCK WHERE IdComprobante <> "
                                                      "'000100000001X'"));
    ASSERT_EQ(guardado.size(), 1);
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf(QStringLiteral("AJP")));
    f->CmbLista_Click();
    f->Campo("SUCURSAL")->setText(guardado[0].left(4));
    f->Campo("NUMERO")->setText(guardado[0].mid(4, 8));
    QLineEdit *letra = f->Campo("LETRA");
    letra->setText(QStringLiteral("X"));
    f->gPermiteModificar = true;
    f->CampoValida(letra);
    testsupport::VaciaCola();
    ASSERT_TRUE(f->lEsModificacion) << ops->prompts().join('|').toStdString();
    ASSERT_EQ(g->TextMatrix(1, 0).trimmed(), QStringLiteral("A1"));
    EnCelda(g, 1, FrmMvStock::colCantidad);
    EXPECT_EQ(Saldo(*f), QStringLiteral(" Stock:  15,00 CJ"));
    // Saved again unchanged: the same row.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    testsupport::PostaTecla(g, Qt::Key_F2);
    testsupport::VaciaCola();
    EXPECT_EQ(Guardadas(), QStringList{QStringLiteral("A1|CJ|5|250")}) << ops->prompts().join('|').toStdString();
}

// A line's code confirmed again unchanged (the editor opened on it by Enter
// or Escape and left by Enter, or by F2's save) keeps the unit the operator
// gave the line: 1 box stays 1 box, not 1 unit.
TEST_F(Mostrador, ACodeConfirmedAgainUnchangedKeepsTheLinesUnit)
{
    struct Caso {
        const char *nombre;
        Qt::Key abre;       // the key that opens the code's editor
        bool graba;         // F2 with the editor open, else Enter first
    };
    const Caso casos[] = {
        {"Enter, Enter", Qt::Key_Return, false},
        {"Escape, F2", Qt::Key_Escape, true},
        {"Enter, F2", Qt::Key_Return, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante <> '000100000001X'"));
        auto f = Ventana("AJP");
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        testsupport::PostaTexto(g, QStringLiteral("A1\r1\r"));
        EnCelda(g, 1, FrmMvStock::colUnidad, QStringLiteral("CJ\r"));
        ASSERT_EQ(g->TextMatrix(1, FrmMvStock::colUnidad).trimmed(), QStringLiteral("CJ"))
            << ops->prompts().join('|').toStdString();
        EnCelda(g, 1, 0);
        testsupport::PostaTecla(g, c.abre, c.abre == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
        testsupport::VaciaCola();
        ASSERT_TRUE(f->txtEdit2->isVisible());
        ASSERT_EQ(f->txtEdit2->text().trimmed(), QStringLiteral("A1"));
        if (!c.graba) {
            testsupport::PostaTecla(f->txtEdit2, Qt::Key_Return, QStringLiteral("\r"));
            testsupport::VaciaCola();
            EXPECT_EQ(g->TextMatrix(1, FrmMvStock::colUnidad).trimmed(), QStringLiteral("CJ"));
            EXPECT_EQ(g->TextMatrix(1, FrmMvStock::colCantidad).trimmed(), QStringLiteral("1"));
        }
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        testsupport::PostaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_F2);
        testsupport::VaciaCola();
        EXPECT_EQ(Guardadas(), QStringList{QStringLiteral("A1|CJ|1|50")}) << ops->prompts().join('|').toStdString();
    }
}

// Delete on a line that holds an article asks first: No keeps the line
// whole, Yes takes it (line 1 is emptied, a later line removed). An empty
// line goes without a question.
TEST_F(Mostrador, DeleteOnALineAsksBeforeTheLineGoes)
{
    struct Caso {
        const char *nombre;
        int fila;       // the line Delete is pressed on
        int respuesta;  // 0: no question expected
        QStringList codigos;  // the grid's codes afterwards, rows 1 on
    };
    const Caso casos[] = {
        {"first line kept", 1, ui::vbNo, {"A1", "A2", ""}},
        {"first line removed, the next one moved up", 1, ui::vbYes, {"A2", ""}},
        {"second line kept", 2, ui::vbNo, {"A1", "A2", ""}},
        {"second line removed", 2, ui::vbYes, {"A1", ""}},
        {"empty line removed", 3, 0, {"A1", "A2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        auto f = Ventana("AJP");
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        testsupport::PostaTexto(g, QStringLiteral("A1\r5\rA2\r3\r"));
        ASSERT_EQ(g->Rows(), 4);
        EnCelda(g, c.fila, FrmMvStock::colCantidad);
        if (c.respuesta)
            ops->answerMsg(c.respuesta);
        testsupport::PostaTecla(g, Qt::Key_Delete);
        testsupport::VaciaCola();
        ASSERT_EQ(ops->boxes.size(), c.respuesta ? 1u : 0u) << ops->prompts().join('|').toStdString();
        if (c.respuesta) {
            const auto &b = ops->boxes[0];
            EXPECT_EQ(b.prompt, c.fila == 1 ? QStringLiteral("¿Elimina la línea 1 (A1 TORNILLO) del comprobante?")
                                            : QStringLiteral("¿Elimina la línea 2 (A2 TUERCA) del comprobante?"));
            EXPECT_EQ(b.style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            EXPECT_EQ(b.parent.data(), static_cast<QWidget *>(f.get()));
        }
        QStringList codigos;
        for (int r = 1; r < g->Rows(); ++r)
            codigos << g->TextMatrix(r, 0).trimmed();
        EXPECT_EQ(codigos, c.codigos);
        if (c.respuesta == ui::vbNo) {
            EXPECT_EQ(g->TextMatrix(c.fila, FrmMvStock::colCantidad), c.fila == 1 ? QStringLiteral("5")
                                                                                   : QStringLiteral("3"));
        }
    }
}

// F5 on the position cell of an exit whose article is on no position of
// the warehouse: the operator is told so, no empty list opens, and the line
// keeps no position.
TEST_F(Mostrador, F5OnThePositionWithNothingToListTellsTheOperator)
{
    auto f = Ventana("AJN");
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    ASSERT_GT(g->ColWidth(FrmMvStock::colPosicion), 0);
    testsupport::PostaTexto(g, QStringLiteral("A1\r5\r"));
    EnCelda(g, 1, FrmMvStock::colPosicion);
    ops->answerMsg(ui::vbOK);
    testsupport::PostaTecla(g, Qt::Key_F5);
    testsupport::VaciaCola();
    ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(ops->boxes[0].kind, testsupport::Box::Msg);
    EXPECT_EQ(ops->boxes[0].prompt,
              QStringLiteral("No hay posiciones para elegir para el artículo A1 en el depósito 0001."));
    EXPECT_EQ(ops->boxes[0].parent.data(), static_cast<QWidget *>(f.get()));
    EXPECT_TRUE(g->TextMatrix(1, FrmMvStock::colPosicion).trimmed().isEmpty());
    // On a line with no article yet.
    EnCelda(g, 2, FrmMvStock::colPosicion);
    ops->answerMsg(ui::vbOK);
    testsupport::PostaTecla(g, Qt::Key_F5);
    testsupport::VaciaCola();
    ASSERT_EQ(ops->boxes.size(), 2u) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(ops->boxes[1].prompt, QStringLiteral("Informe primero el artículo de la línea para elegir su posición."));
}

// A position typed on a line can be taken back: the cell emptied and
// confirmed leaves the line on no position, and that is what is saved.
TEST_F(Mostrador, ATypedPositionCanBeCleared)
{
    auto f = Ventana("AJP");
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    testsupport::PostaTexto(g, QStringLiteral("A1\r5\r"));
    EnCelda(g, 1, FrmMvStock::colPosicion, QStringLiteral("P-1\r"));
    ASSERT_EQ(g->TextMatrix(1, FrmMvStock::colPosicion).trimmed(), QStringLiteral("P-1"))
        << ops->prompts().join('|').toStdString();
    // Backspace opens the cell's editor; the rest of the text erased, Enter.
    EnCelda(g, 1, FrmMvStock::colPosicion);
    for (int i = 0; i < 4; ++i)
        testsupport::PostaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_Backspace,
                                QStringLiteral("\b"));
    testsupport::VaciaCola();
    testsupport::PostaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_Return,
                            QStringLiteral("\r"));
    testsupport::VaciaCola();
    EXPECT_TRUE(g->TextMatrix(1, FrmMvStock::colPosicion).trimmed().isEmpty())
        << g->TextMatrix(1, FrmMvStock::colPosicion).toStdString() << " / " << ops->prompts().join('|').toStdString();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
    testsupport::PostaTecla(g, Qt::Key_F2);
    testsupport::VaciaCola();
    ops_->allowUnused();
    EXPECT_EQ(Filas(QStringLiteral("SELECT IdArticulo, ISNULL(IdPosicion, '') FROM V_MV_STOCK WHERE IdComprobante <> "
                                   "'000100000001X'")),
              QStringList{QStringLiteral("A1|")})
        << ops->prompts().join('|').toStdString();
}

// An operator that answers whatever the window asks from a seeded draw:
// Yes or No, OK, Omitir or Anular (never Reintentar, which would ask the
// same again), and closes every modal window unanswered.
class OperadorAlAzar : public ui::Operator {
public:
    explicit OperadorAlAzar(std::mt19937 &azar) : azar_(azar) {}
    QStringList preguntas;
    int MsgBox(const QString &prompt, int style, const QString &) override
    {
        preguntas << prompt;
        const bool si = azar_() % 2 == 0;
        switch (style & 0x7) {
        case ui::vbYesNo:
        case ui::vbYesNoCancel: return si ? ui::vbYes : ui::vbNo;
        case ui::vbAbortRetryIgnore: return si ? ui::vbIgnore : ui::vbAbort;
        case ui::vbOKCancel: return si ? ui::vbOK : ui::vbCancel;
        case ui::vbRetryCancel: return ui::vbCancel;
        default: return ui::vbOK;
        }
    }
    QString InputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QString OpenFile(const ui::FileFilter &) override { return QString(); }
    QString SaveFile(const ui::FileFilter &) override { return QString(); }
    int ShowModal(QDialog *d) override
    {
        preguntas << (d ? d->objectName() : QString());
        return QDialog::Rejected;
    }

private:
    std::mt19937 &azar_;
};

// A seeded walk over the window's keys at the counter: codes and quantities
// typed, unit changes, Delete, F5, Escape, Enter and F2, each box answered
// at random. After every step nothing is stuck (no window left open over
// it, the toolbar ready, not saving, not loading) and every save stored
// exactly the lines the grid held when F2 was pressed. MOSTRADOR_SEMILLA
// repeats a seed.
TEST_F(Mostrador, SeededWalkOverTheCounterKeysLosesNothingAndLeavesNothingStuck)
{
    const char *semillaTexto = std::getenv("MOSTRADOR_SEMILLA");
    const unsigned primera = semillaTexto ? unsigned(std::strtoul(semillaTexto, nullptr, 10)) : 7701u;
    for (unsigned semilla = primera; semilla < primera + (semillaTexto ? 1u : 3u); ++semilla) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        auto f = Ventana("AJP");
        auto operador = std::make_shared<OperadorAlAzar>(azar);
        auto guion = ui::install(operador);
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        const auto lineas = [&] {
            QStringList r;
            for (int fila = 1; fila < g->Rows(); ++fila) {
                const QString codigo = g->TextMatrix(fila, 0).trimmed();
                const double cantidad = mvstock::LeeCantidad(g->TextMatrix(fila, FrmMvStock::colCantidad));
                if (!codigo.isEmpty() && cantidad != 0)
                    r << codigo + '|' + g->TextMatrix(fila, FrmMvStock::colUnidad).trimmed() + '|' +
                             QString::number(cantidad);
            }
            r.sort();
            return r;
        };
        const auto guardadas = [&] {
            QStringList r;
            for (const QString &fila :
                 Filas(QStringLiteral("SELECT IdComprobante, IdArticulo, IdUnidad, Cantidad FROM V_MV_STOCK WHERE "
                                      "IdComprobante <> '000100000001X' AND ISNULL(Anulado, 0) = 0")))
                r << fila;
            r.sort();
            return r;
        };
        const char *codigos[] = {"A1", "A2", "ART9", "ZZ"};
        const char *unidades[] = {"UN", "CJ"};
        const char *cantidades[] = {"1", "2,5", "40", "0", "x"};
        for (int paso = 0; paso < 60; ++paso) {
            SCOPED_TRACE(paso);
            const int filas = g->Rows();
            const int fila = 1 + int(azar() % unsigned(std::max(1, filas - 1)));
            const unsigned accion = azar() % 9;
            QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : g;
            switch (accion) {
            case 0:
                EnCelda(g, fila, 0, QString::fromLatin1(codigos[azar() % 4]) + '\r');
                break;
            case 1:
                EnCelda(g, fila, FrmMvStock::colCantidad, QString::fromLatin1(cantidades[azar() % 5]) + '\r');
                break;
            case 2:
                EnCelda(g, fila, FrmMvStock::colUnidad, QString::fromLatin1(unidades[azar() % 2]) + '\r');
                break;
            case 3:
                EnCelda(g, fila, int(azar() % 2) ? FrmMvStock::colCantidad : 0);
                testsupport::PostaTecla(g, Qt::Key_Delete);
                break;
            case 4:
                EnCelda(g, fila, int(azar() % 2) ? FrmMvStock::colPosicion : FrmMvStock::colUnidad);
                testsupport::PostaTecla(g, Qt::Key_F5);
                break;
            case 5:
                testsupport::PostaTecla(foco, Qt::Key_Escape, QStringLiteral("\x1b"));
                break;
            case 6:
                testsupport::PostaTecla(foco, Qt::Key_Return, QStringLiteral("\r"));
                break;
            default: {
                // F2: what the grid holds is what a save stores.
                const QStringList antes = guardadas();
                const QStringList enGrilla = lineas();
                testsupport::PostaTecla(foco, Qt::Key_F2);
                testsupport::VaciaCola();
                const QStringList despues = guardadas();
                if (despues != antes) {
                    // The rows the save added, without their voucher's number.
                    QStringList nuevas = despues;
                    for (const QString &vieja : antes)
                        nuevas.removeOne(vieja);
                    for (QString &fila2 : nuevas)
                        fila2 = fila2.section('|', 1);
                    nuevas.sort();
                    EXPECT_EQ(nuevas, enGrilla) << operador->preguntas.join(" / ").toStdString();
                }
                break;
            }
            }
            testsupport::VaciaCola();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(f->Toolvex1->Disponible());
            EXPECT_FALSE(f->lGrabando);
            // The operator closed the window (a question answered Yes): the
            // walk goes on in a fresh one.
            if (!f->isVisible()) {
                f = Ventana("AJP");
                g = f->MSFlexGrid2;
            }
            ASSERT_GE(g->Rows(), 2);
            if (HasFailure())
                break;
        }
        ui::install(guion);
    }
}

} // namespace
