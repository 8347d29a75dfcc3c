// The floating editor over the detail grid, the header fields and the
// lookup of the focused field.
#include "MvStockDb.h"

#include "lookup/Lib_FrmCons3.h"
#include "shell/BusquedaCodigo.h"
#include "stockform/Toolvex.h"
#include "traceability/FrmPosicionConsulta.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The events a real mouse click and a real key give a widget. A click
// first gives the focus, as the window system does, to the first widget
// under it that takes the focus by click.
void ClicEn(QWidget *w, const QPoint &p)
{
    for (QWidget *q = w; q; q = q->parentWidget())
        if (q->focusPolicy() & Qt::ClickFocus) {
            q->setFocus(Qt::MouseFocusReason);
            break;
        }
    const QPointF local(p), global(w->mapToGlobal(p));
    QMouseEvent baja(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &sube);
}
void Tecla(QWidget *w, int key, const QString &texto = QString())
{
    QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &baja);
    QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &sube);
}

class Grilla : public MvStockDbTest {
protected:
    // A window in the entry state with `filas` article lines (codes A1, A2 ...).
    std::unique_ptr<FrmMvStockPrueba> Entrada(const QString &modo = QStringLiteral("0"), int filas = 0)
    {
        auto f = Abre(modo);
        // An entry type: quantities need no stock.
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
        f->CmbLista_Click();
        f->Campo("IdDeposito")->setText("0001");
        f->DetalleOn(true);
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRows(std::max(2, filas + 1));
        for (int r = 1; r <= filas; ++r)
            g->SetTextMatrix(r, 0, QStringLiteral("A%1").arg(r));
        return f;
    }
    // Types a value into a cell through the editor and confirms it.
    static void Escribe(FrmMvStockPrueba &f, int fila, int col, const QString &valor, int tecla = 13)
    {
        f.MSFlexGrid2->SetRowCol(fila, col);
        f.MSFlexGrid2_DblClick();
        f.txtEdit2->setText(valor);
        f.txtEdit2_KeyDown(tecla, 0);
    }
};

TEST_F(Grilla, EnterMovesByTheColumnRules)
{
    struct Caso {
        const char *nombre;
        int filas, fila, col;
        bool lector;
        const char *valor;
        const char *modo;
        int filaEsperada, colEsperada, filasEsperadas;
    };
    const Caso casos[] = {
        {"article to its quantity", 1, 1, 0, false, "A1", "0", 1, 8, 2},
        {"quantity of the last row appends a row", 1, 1, 8, false, "7", "0", 2, 0, 3},
        {"quantity goes to the next row's article", 2, 1, 8, false, "7", "0", 2, 0, 3},
        {"barcode reader skips the quantity", 1, 1, 0, true, "A1", "0", 2, 0, 3},
        {"barcode reader stops at the quantity of a serial article", 1, 1, 0, true, "S1", "0", 1, 8, 2},
        {"unit to quantity", 1, 1, 5, false, "UN", "0", 1, 8, 2},
        {"another column to the next one", 1, 1, 2, false, "7", "0", 1, 3, 2},
        {"a model's next line is filled quantity by quantity", 2, 1, 8, false, "7", "MODELO_X", 2, 8, 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The model X the database lacks is said at the load; the window
        // goes on as the mode's.
        const bool sinModelo = QString::fromLatin1(c.modo).startsWith(QStringLiteral("MODELO_"));
        if (sinModelo)
            ops->answerMsg(ui::vbOK);
        auto f = Entrada(QString::fromLatin1(c.modo), c.filas);
        if (sinModelo) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("no tiene el modelo de comprobante X")));
            ops->clear();
        }
        f->ChkCodigoBarra->setChecked(c.lector);
        Escribe(*f, c.fila, c.col, QString::fromLatin1(c.valor));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(c.fila, c.col).trimmed(), QString::fromLatin1(c.valor));
        EXPECT_TRUE(f->txtEdit2->isHidden());
        EXPECT_EQ(f->MSFlexGrid2->Row(), c.filaEsperada);
        EXPECT_EQ(f->MSFlexGrid2->Col(), c.colEsperada);
        EXPECT_EQ(f->MSFlexGrid2->Rows(), c.filasEsperadas);
        EXPECT_FALSE(f->lHayError);
    }
}

TEST_F(Grilla, F8InTheGridIsTheToolbarsCancelAndOpensNoSearch)
{
    // F8 is "Cancelar" of the toolbar wherever the focus is; a function key
    // changes no text, so the code search stays closed.
    auto f = Entrada(QStringLiteral("0"), 1);
    f->show();
    QApplication::setActiveWindow(f.get());
    const auto f8 = [&](QWidget *destino) {
        QKeyEvent baja(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
        QApplication::sendEvent(destino, &baja);
        QKeyEvent sube(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
        QApplication::sendEvent(destino, &sube);
    };
    // In the editor open over the article cell.
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    ASSERT_TRUE(f->txtEdit2->isVisible());
    ops->answerMsg(ui::vbNo);
    f8(f->txtEdit2);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    // On the grid itself.
    f->MSFlexGrid2->setFocus();
    ops->answerMsg(ui::vbNo);
    f8(f->MSFlexGrid2);
    EXPECT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), QStringLiteral("A1"));
    // A letter typed in the editor still opens the search, as before.
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText(QStringLiteral("A"));
    QKeyEvent a(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(f->txtEdit2, &a);
    EXPECT_FALSE(f->BusquedaCodigo2->isHidden());
}

TEST_F(Grilla, RefusedColumnsOpenNoEditor)
{
    auto f = Entrada("0", 1);
    for (int col : {1, 13, 16, 17, 23, 42}) {
        f->MSFlexGrid2->SetRowCol(1, col);
        f->MSFlexGrid2_KeyPress('5');
        EXPECT_TRUE(f->txtEdit2->isHidden()) << col;
    }
    // No quantity before an article.
    f->MSFlexGrid2->SetTextMatrix(1, 0, QStringLiteral("  "));
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->MSFlexGrid2_DblClick();
    EXPECT_TRUE(f->txtEdit2->isHidden());
    // Returns of consumption parts lock article, unit and warehouse.
    auto p = Entrada("ANULA_PARTE", 1);
    for (int col : {0, 5, 6}) {
        p->MSFlexGrid2->SetRowCol(1, col);
        p->MSFlexGrid2_DblClick();
        EXPECT_TRUE(p->txtEdit2->isHidden()) << col;
    }
    p->MSFlexGrid2->SetRowCol(1, 8);
    p->MSFlexGrid2_DblClick();
    EXPECT_FALSE(p->txtEdit2->isHidden());
}

TEST_F(Grilla, OpeningTakesTheCellOrTheTypedCharacterAndTheColumnsField)
{
    auto f = Entrada("0", 1);
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    EXPECT_FALSE(f->txtEdit2->isHidden());
    EXPECT_EQ(f->txtEdit2->text(), "A1");
    EXPECT_EQ(f->txtEdit2->cursorPosition(), 2);
    EXPECT_EQ(vb::DataField(f->txtEdit2), "IdArticulo");
    EXPECT_EQ(vb::Tag(f->txtEdit2), "v_ma_articulos");
    EXPECT_EQ(f->txtEdit2->maxLength(), 35);
    EXPECT_FALSE(f->MSFlexGrid2->TextMatrix(1, FrmMvStock::colStockDisponible).isEmpty());
    f->txtEdit2_KeyDown(27, 0);
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->MSFlexGrid2_KeyPress('4');
    EXPECT_EQ(f->txtEdit2->text(), "4");
    EXPECT_EQ(vb::DataField(f->txtEdit2), "Cantidad");
    EXPECT_EQ(vb::Tag(f->txtEdit2), "");
    f->ctlActivo = f->Campo("FECHA");
    f->MSFlexGrid2_Click();
    EXPECT_EQ(f->ctlActivo, f->txtEdit2);
}

TEST_F(Grilla, EscLeavesTheCellAndLeavingTheCellWritesTheEditorBack)
{
    auto f = Entrada("0", 2);
    Escribe(*f, 1, 0, QStringLiteral("OTRO"), 27);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), "A1");
    EXPECT_TRUE(f->txtEdit2->isHidden());
    // Moving away with the editor open writes it into the cell it was over.
    f->MSFlexGrid2->SetRowCol(2, 0);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText("NUEVO");
    f->MSFlexGrid2->SetRowCol(1, 0);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 0), "NUEVO");
    EXPECT_TRUE(f->txtEdit2->isHidden());
    EXPECT_EQ(f->txtEdit2->text(), "");
}

// The operator's mouse and keys on a voucher with a line and the empty line
// below it: a click edits the cell clicked, Esc (in the editor or in the
// search it opened) puts back what the cell held, and a code refused when
// the cell is left never empties the line.
TEST_F(Grilla, AClickEditsTheCellClickedAndEscOrARefusedCodeKeepTheLine)
{
    auto f = Entrada("0", 2);
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    g->SetRows(4);  // the empty entry line below the last
    const QStringList linea1 = {"A1", "TORNILLO", "UN", "8"};
    g->SetTextMatrix(1, 1, "TORNILLO");
    g->SetTextMatrix(1, 5, "UN");
    g->SetTextMatrix(1, 8, "8");
    const auto Linea1 = [&] {
        return QStringList{g->TextMatrix(1, 0), g->TextMatrix(1, 1), g->TextMatrix(1, 5), g->TextMatrix(1, 8)};
    };
    f->resize(1000, 700);
    f->show();
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();
    const auto Clic = [&](int fila, int col) {
        const QRect celda = g->visualRect(g->model()->index(fila, col));
        ASSERT_TRUE(celda.isValid()) << fila;
        ClicEn(g->viewport(), celda.center());
        QApplication::processEvents();
    };
    for (int fila = 1; fila <= 3; ++fila) {
        SCOPED_TRACE(fila);
        const QString antes = g->TextMatrix(fila, 0);
        Clic(fila, 0);
        EXPECT_EQ(g->Row(), fila);
        EXPECT_EQ(g->Col(), 0);
        g->setFocus();
        Tecla(g, Qt::Key_V, "V");
        QApplication::processEvents();
        ASSERT_FALSE(f->txtEdit2->isHidden());
        EXPECT_EQ(g->Row(), fila);
        // The editor lies over the clicked cell.
        const QRect celda = g->visualRect(g->model()->index(fila, 0));
        EXPECT_LE(std::abs(f->txtEdit2->mapTo(f.get(), QPoint(0, 0)).y() - g->viewport()->mapTo(f.get(), celda.topLeft()).y()), 3);
        // A second letter in the editor; on the first line it opens the
        // code search, which takes the keys.
        Tecla(f->txtEdit2, Qt::Key_I, "I");
        QApplication::processEvents();
        if (fila == 1)
            EXPECT_FALSE(f->BusquedaCodigo2->isHidden());
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        // One Esc, wherever the keys go, abandons the edit.
        Tecla(foco, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(f->txtEdit2->isHidden());
        EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
        EXPECT_EQ(g->TextMatrix(fila, 0), antes);
        EXPECT_EQ(Linea1(), linea1);
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();

    // A wrong code typed over line 1's and the cell left by a click: the box
    // tells the operator, and the line keeps its code, description, unit and
    // quantity.
    Clic(1, 0);
    g->setFocus();
    Tecla(g, Qt::Key_Z, "Z");
    QApplication::processEvents();
    ASSERT_FALSE(f->txtEdit2->isHidden());
    f->txtEdit2->setFocus();
    f->txtEdit2->setText("ZZZ-NO-EXISTE");
    ops->answerMsg(ui::vbOK);
    Clic(2, 8);
    EXPECT_EQ(ops->prompts(), QStringList{"El Código Informado no es Correcto"});
    EXPECT_EQ(Linea1(), linea1);
    EXPECT_TRUE(f->txtEdit2->isHidden());
    // Confirmed with Enter, the refused code leaves the line too.
    ops->boxes.clear();
    Clic(1, 0);
    g->setFocus();
    Tecla(g, Qt::Key_Z, "Z");
    f->txtEdit2->setText("ZZZ-NO-EXISTE");
    ops->answerMsg(ui::vbOK);
    f->txtEdit2_KeyDown(13, 0);
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(Linea1(), linea1);
}

TEST_F(Grilla, ArrowKeysConfirmAndMoveUpOrDown)
{
    auto f = Entrada("0", 3);
    Escribe(*f, 2, 8, QStringLiteral("5"), 38);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 8).trimmed(), "5");
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
    Escribe(*f, 1, 8, QStringLiteral("6"), 38);   // the first line stays
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
    Escribe(*f, 2, 8, QStringLiteral("7"), 40);
    EXPECT_EQ(f->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(f->MSFlexGrid2->Col(), 0);
    Escribe(*f, 3, 8, QStringLiteral("8"), 40);   // the last line stays
    EXPECT_EQ(f->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 4);
}

TEST_F(Grilla, DecimalSeparatorFilterExceptInTheArticleColumn)
{
    auto f = Entrada("0", 1);
    struct Caso { int col; const char *texto; int tecla, resultado; };
    const Caso casos[] = {
        {8, "1", '.', ','}, {8, "1", ',', ','}, {8, "1,5", '.', 0}, {8, " 1,", ',', 0},
        {0, "AB", '.', '.'}, {8, "1", '7', '7'}, {8, "1", 13, 0},
    };
    for (const Caso &c : casos) {
        f->MSFlexGrid2->SetRowCol(1, c.col);
        f->txtEdit2->setText(QString::fromLatin1(c.texto));
        int tecla = c.tecla;
        f->txtEdit2_KeyPress(tecla);
        EXPECT_EQ(tecla, c.resultado) << c.col << " " << c.texto << " " << char(c.tecla);
    }
}

// The first line is removed like any other while lines follow it, and
// only emptied when it is the grid's last.
TEST_F(Grilla, DeleteRemovesALineOrEmptiesTheOnlyOneAndInsertOpensOne)
{
    auto f = Entrada("0", 3);
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    // Each line holds an article: Delete asks, and Yes takes it.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbYes);
    g->SetRowCol(2, 0);
    f->MsflexKey(g, 46);
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, 0), "A3");
    g->SetRowCol(1, 0);
    f->MsflexKey(g, 46);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 0), "A3");
    g->SetRowCol(1, 0);
    f->MsflexKey(g, 45);
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, 0), "");
    EXPECT_EQ(g->TextMatrix(2, 0), "A3");
    g->SetRowCol(2, 0);
    f->MsflexKey(g, 46);
    g->SetRowCol(1, 0);
    f->MsflexKey(g, 46);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 0), "");
    EXPECT_EQ(ops->prompts(), QStringList({QString::fromUtf8("¿Elimina la línea 2 (A2) del comprobante?"),
                                           QString::fromUtf8("¿Elimina la línea 1 (A1) del comprobante?"),
                                           QString::fromUtf8("¿Elimina la línea 2 (A3) del comprobante?")}));
}

class Encabezado : public MvStockDbTest {};

TEST_F(Encabezado, AFieldConfirmedWithEnterIsNotValidatedAgainWhenLeft)
{
    auto f = Abre("0");
    const int i = FrmMvStock::fControladoPor;
    f->Campo("ControladoPor")->setText("REVISADO");
    f->txtFields_GotFocus(i);
    EXPECT_TRUE(f->CausesValidation(i));
    EXPECT_EQ(f->ctlActivo, f->txtFields[size_t(i)]);
    EXPECT_EQ(f->IndiceCampoActivo, i);
    EXPECT_FALSE(f->Toolvex1->Habilitado(Toolvex::PropConsultar));   // no lookup table
    // Left without Enter: validated (the validation clears the error flag).
    bool cancelar = false;
    f->lHayError = true;
    f->txtFields_Validate(i, cancelar);
    EXPECT_FALSE(f->lHayError);
    // Enter validates and lowers the flag: leaving then validates nothing.
    f->txtFields_GotFocus(i);
    f->txtFields_KeyDown(i, 13, 0);
    EXPECT_FALSE(f->CausesValidation(i));
    f->lHayError = true;
    f->txtFields_Validate(i, cancelar);
    EXPECT_TRUE(f->lHayError);
    // A field with a lookup table offers the lookup and selects its text.
    f->Campo("IdDeposito")->setText("0001  ");
    f->txtFields_GotFocus(FrmMvStock::fIdDeposito);
    EXPECT_TRUE(f->Toolvex1->Habilitado(Toolvex::PropConsultar));
    EXPECT_EQ(f->Campo("IdDeposito")->selectedText(), "0001");
}

TEST_F(Encabezado, KeyFilterSparesObservationFields)
{
    auto f = Abre("0");
    vb::SetDataField(f->txtFields[FrmMvStock::fControladoPor], "ObsInterna");
    f->txtFields[FrmMvStock::fFecha]->setProperty("numeric", true);
    int a = 'x', b = 'x';
    f->txtFields_KeyPress(FrmMvStock::fFecha, a);
    f->txtFields_KeyPress(FrmMvStock::fControladoPor, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 'x');
}

TEST_F(Encabezado, ACodeChosenInTheSearchIsConfirmedLikeATypedOne)
{
    auto f = Abre("0");
    f->txtFields_GotFocus(FrmMvStock::fIdDeposito);
    f->BusquedaCodigo1->show();
    f->BusquedaCodigo1->CodigoElegido = QStringLiteral(" 0002 ");
    f->BusquedaCodigo1_Event9();
    EXPECT_EQ(f->Campo("IdDeposito")->text(), "0002");
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_FALSE(f->CausesValidation(FrmMvStock::fIdDeposito));
    // The grid's search confirms into the editor, which then moves on.
    f->DetalleOn(true);
    f->MSFlexGrid2->SetRowCol(1, 0);
    f->MSFlexGrid2_DblClick();
    f->BusquedaCodigo2->show();
    f->BusquedaCodigo2->CodigoElegido = QStringLiteral("ART9 ");
    f->BusquedaCodigo2_Event9();
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), "ART9");
    EXPECT_EQ(f->MSFlexGrid2->Col(), 8);
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
}

TEST_F(Encabezado, RealKeysReachTheFieldHandlersAndEscNeverClosesTheWindow)
{
    auto f = Abre("0");
    f->show();
    QLineEdit *dep = f->Campo("IdDeposito");
    dep->setText("0002");
    f->txtFields_GotFocus(FrmMvStock::fIdDeposito);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(dep, &enter);
    EXPECT_FALSE(f->CausesValidation(FrmMvStock::fIdDeposito));
    EXPECT_EQ(dep->text(), "0002");
    // Right click on a field without a lookup table opens nothing.
    QMouseEvent derecho(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
    QApplication::sendEvent(f->Campo("ControladoPor"), &derecho);
    EXPECT_EQ(f->ctlActivo, f->Campo("ControladoPor"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.get(), &esc);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(ops->boxes.empty());
}

class Consulta : public MvStockDbTest {
protected:
    static void Elige(testsupport::ScriptedOperator *ops, const QString &texto)
    {
        ops->answerModal([texto](QDialog *d) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(d);
            if (!w)
                return int(QDialog::Rejected);
            for (vb::ListItem *it : w->ListView1->Items())
                if (it->Text() == texto || it->SubItems(1) == texto)
                    w->ListView1->SetSelectedItem(it);
            (texto.isEmpty() ? w->CmdCancelar : w->CmdAceptar)->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
    }
};

TEST_F(Consulta, TheChosenCodeIsWrittenAndConfirmedInTheFocusedField)
{
    auto f = Abre("0");
    f->txtFields_GotFocus(FrmMvStock::fIdDeposito);
    f->BusquedaCodigo1->show();
    Elige(ops, "PLANTA");
    f->cmdConsultar();
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(f->Campo("IdDeposito")->text(), "0002");
    EXPECT_FALSE(f->CausesValidation(FrmMvStock::fIdDeposito));   // confirmed as with Enter
    // Nothing chosen: the field keeps its text.
    f->txtFields_GotFocus(FrmMvStock::fIdDeposito);
    Elige(ops, "");
    f->cmdConsultar();
    EXPECT_EQ(f->Campo("IdDeposito")->text(), "0002");
}

TEST_F(Consulta, AnArticleLookupInTheEditorReplacesTheTypedTextOrLeavesItEmpty)
{
    struct Caso {
        const char *nombre, *elegido, *celda, *descripcion;
    };
    const Caso casos[] = {
        {"chosen: confirmed into the line", "A2", "A2", "TUERCA"},
        {"cancelled: the typed text is gone, the line untouched", "", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Searched by code: the list needs no lookup definitions.
        Configura(QStringLiteral("ConsultaPorCodigo"), QStringLiteral("SI"));
        auto f = Abre("0");
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
        f->CmbLista_Click();
        f->Campo("IdDeposito")->setText("0001");
        f->DetalleOn(true);
        f->MSFlexGrid2->SetRowCol(1, 0);
        f->MSFlexGrid2_Click();
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->setText("A");
        Elige(ops, QString::fromLatin1(c.elegido));
        f->cmdConsultar();
        if (!*c.elegido)
            EXPECT_EQ(f->txtEdit2->text(), "");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), QString::fromLatin1(c.celda));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 1), QString::fromLatin1(c.descripcion));
        for (const auto &b : ops->boxes)
            EXPECT_EQ(b.kind, testsupport::Box::Modal) << b.prompt.toStdString();
    }
}

// The lookup on a line's storage position (column 4 of a stock voucher)
// opens the position picker with the line's article, unit, quantity and the
// header's warehouse; a position without room for the line is refused there,
// and the chosen one is confirmed into the line.
TEST_F(Consulta, ThePositionLookupOpensThePickerAndItsChoiceReachesTheLine)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO, idunidad,"
        " capacidad) VALUES ('E-1', 'ESTANTE UNO', '0001', 'A1', 1, 0, 'UN', 10),"
        " ('E-2', 'ESTANTE DOS', '0001', 'A1', 2, 0, 'UN', 3)"));
    Ejecuta(QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD,"
        " IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000001X', '0001', 'A1', 'UN', 2, 2, 'UN', 'E-1'),"
        " ('AJP', '000100000001X', '0001', 'A1', 'UN', 1, 1, 'UN', 'E-2')"));
    auto f = Abre("0");
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
    f->CmbLista_Click();
    f->Campo("IdDeposito")->setText("0001");
    f->DetalleOn(true);
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    g->SetTextMatrix(1, 0, "A1");
    g->SetTextMatrix(1, 1, "TORNILLO");
    g->SetTextMatrix(1, 5, "UN");
    g->SetTextMatrix(1, 8, "5");
    g->SetRowCol(1, 4);
    f->MSFlexGrid2_Click();
    f->MSFlexGrid2_DblClick();
    ASSERT_EQ(f->ctlActivo, f->txtEdit2);

    QStringList filas;
    QString articulo, unidad, deposito;
    double cantidad = 0;
    ops->answerModal([&](QDialog *d) {
        auto *p = qobject_cast<FrmPosicionConsulta *>(d);
        if (!p)
            return int(QDialog::Rejected);
        articulo = p->Articulo;
        unidad = p->IUNIDAD;
        deposito = p->Deposito;
        cantidad = p->Cantidad1;
        for (int r = 1; r < p->MSFlexGrid1->Rows(); ++r)
            filas << p->MSFlexGrid1->TextMatrix(r, 0) + QLatin1Char('=') + p->MSFlexGrid1->TextMatrix(r, 5);
        // E-2 has room for 2 only: refused; E-1 takes the line.
        p->MSFlexGrid1->SetRowCol(2, 0);
        p->CmdAceptar->click();
        p->MSFlexGrid1->SetRowCol(1, 0);
        p->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);
    f->cmdConsultar();
    EXPECT_EQ(filas, (QStringList{"E-1=8", "E-2=2"}));
    EXPECT_EQ(articulo.trimmed(), "A1");
    EXPECT_EQ(unidad.trimmed(), "UN");
    EXPECT_EQ(deposito, "0001");
    EXPECT_EQ(cantidad, 5);
    EXPECT_EQ(ops->prompts(), QStringList{"No puede asignarle a esa posicion\r\nAhi puede asignar solamente 2 UN"});
    EXPECT_EQ(g->TextMatrix(1, 4), "E-1");
}

TEST_F(Consulta, EditorWithoutLookupTableOnlyHidesTheSearches)
{
    auto f = Abre("0");
    f->DetalleOn(true);
    f->MSFlexGrid2->SetTextMatrix(1, 0, "A1");
    f->MSFlexGrid2->SetRowCol(1, 8);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2->setText("3");
    f->BusquedaCodigo2->show();
    f->cmdConsultar();
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    EXPECT_EQ(f->txtEdit2->text(), "3");
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
