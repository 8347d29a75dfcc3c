// Keys typed on the detail grid as a window system delivers them: all of
// them queued before the first is handled. The first key opens the editor,
// which reads the stock of the line from the database; the keys behind it
// must all land in the editor, whole and in order.
#include "MvStockDb.h"

#include "shell/BusquedaCodigo.h"
#include "stockform/Toolvex.h"
#include "support/MainDb.h"
#include "support/TecladoPostado.h"
#include "vb/ui.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

class TecleoPostado : public MvStockDbTest {
protected:
    QString Extra() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('CJ', 'CAJA');"
            "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');"
            "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('A1', 'CJ', 'UN', 50),"
            " ('A2', 'CJ', 'UN', 50);"
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD,"
            " IdUnidadBase) VALUES ('AJP', '000100000001X', '0001', 'A1', 'UN', 500, 500, 'UN');");
    }

    // A window on the screen, an entry voucher of warehouse 0001, with line 1
    // holding article A1 in UN and an empty line 2.
    std::unique_ptr<FrmMvStockPrueba> Ventana()
    {
        auto f = Abre(QStringLiteral("0"));
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
        f->CmbLista_Click();
        f->Campo("IdDeposito")->setText("0001");
        f->Campo("IdMotivoStock")->setText("1");
        f->DetalleOn(true);
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRows(3);
        g->SetTextMatrix(1, 0, "A1");
        g->SetTextMatrix(1, 1, "TORNILLO");
        g->SetTextMatrix(1, 5, "UN");
        f->resize(1000, 700);
        f->show();
        QApplication::setActiveWindow(f.get());
        testsupport::VaciaCola();
        return f;
    }
    // The quantity of line 1 clicked by the mouse, then `texto` posted to the
    // grid key by key.
    static void TecleaCantidad(vb::MSFlexGrid *g, const QString &texto)
    {
        testsupport::PostaClic(g->viewport(), g->visualRect(g->model()->index(1, 8)).center());
        testsupport::VaciaCola();
        testsupport::PostaTexto(g, texto);
    }
};

TEST_F(TecleoPostado, EveryKeyQueuedOnTheGridLandsInTheCell)
{
    struct Caso {
        const char *nombre;
        int fila, col;
        const char *tecleado;  // Enter confirms
        const char *celda;     // what the cell holds afterwards
    };
    const Caso casos[] = {
        {"quantity 40", 1, 8, "40\r", "40"},
        {"quantity 12", 1, 8, "12\r", "12"},
        {"decimal quantity", 1, 8, "2,5\r", "2,5"},
        {"code on an empty line", 2, 0, "ART9\r", "ART9"},
        {"code over a line's code", 1, 0, "A2\r", "A2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Ventana();
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRowCol(c.fila, c.col);
        g->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTexto(g, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(g->TextMatrix(c.fila, c.col).trimmed(), QString::fromLatin1(c.celda));
        EXPECT_TRUE(f->txtEdit2->isHidden());
        EXPECT_FALSE(f->lHayError) << ops->prompts().join('|').toStdString();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    }
}

TEST_F(TecleoPostado, AQuantityTypedAfterAClickOnItsCellIsWhole)
{
    auto f = Ventana();
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    const QRect celda = g->visualRect(g->model()->index(1, 8));
    ASSERT_TRUE(celda.isValid());
    testsupport::PostaClic(g->viewport(), celda.center());
    testsupport::VaciaCola();
    ASSERT_EQ(g->Row(), 1);
    ASSERT_EQ(g->Col(), 8);
    testsupport::PostaTexto(g, QStringLiteral("40"));
    // Left by a click on another cell, as well as by Enter.
    const QRect otra = g->visualRect(g->model()->index(2, 0));
    testsupport::PostaClic(g->viewport(), otra.center());
    testsupport::VaciaCola();
    EXPECT_EQ(g->TextMatrix(1, 8), QStringLiteral("40"));
}

// A quantity still in the cell's editor when the operator saves, by the
// toolbar's button or by F2, is the one counted, checked and saved: the save
// confirms it as Enter does.
TEST_F(TecleoPostado, TheQuantityStillInTheEditorIsTheOneSaved)
{
    struct Caso {
        const char *nombre;
        bool porTecla;  // F2; else a click on the toolbar's button
        const char *tecleado;
        const char *total;  // as the save's question shows it
        const char *fila;   // the stored row
    };
    const Caso casos[] = {
        {"button, whole quantity", false, "44", "Total Cantidades: 44", "A1|UN|44|44"},
        {"F2, decimal comma", true, "2,5", "Total Cantidades: 2,5", "A1|UN|2.5|2.5"},
        {"button, decimal point", false, "7.5", "Total Cantidades: 7,5", "A1|UN|7.5|7.5"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante <> '000100000001X'"));
        auto f = Ventana();
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        // The line had its quantity, confirmed; the operator types another over it.
        TecleaCantidad(g, QStringLiteral("10\r"));
        ASSERT_EQ(g->TextMatrix(1, 8), QStringLiteral("10"));
        TecleaCantidad(g, QString::fromLatin1(c.tecleado));
        ASSERT_FALSE(f->txtEdit2->isHidden());
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);  // save it; no load report
        if (c.porTecla) {
            testsupport::PostaTecla(f->txtEdit2, Qt::Key_F2);
        } else {
            QToolButton *grabar = f->Toolvex1->Boton(QStringLiteral("GRABAR"));
            ASSERT_NE(grabar, nullptr);
            testsupport::PostaClic(grabar, grabar->rect().center());
        }
        testsupport::VaciaCola();
        const QStringList preguntas = ops->prompts();
        ASSERT_FALSE(preguntas.isEmpty());
        EXPECT_TRUE(preguntas.front().contains(QLatin1String(c.total))) << preguntas.join('|').toStdString();
        EXPECT_FALSE(f->lHayError) << preguntas.join('|').toStdString();
        EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                       QStringLiteral("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK "
                                                      "WHERE IdComprobante <> '000100000001X'")),
                  QStringList{QString::fromLatin1(c.fila)});
    }
}

// A value its check refuses, still in the editor: the save stops at the
// box that says why, nothing is stored and the typed text stays to correct.
TEST_F(TecleoPostado, ARefusedValueInTheEditorStopsTheSave)
{
    auto f = Ventana();
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    TecleaCantidad(g, QStringLiteral("abc"));
    ASSERT_FALSE(f->txtEdit2->isHidden());
    ops->answerMsg(ui::vbOK);
    QToolButton *grabar = f->Toolvex1->Boton(QStringLiteral("GRABAR"));
    testsupport::PostaClic(grabar, grabar->rect().center());
    testsupport::VaciaCola();
    const QStringList cajas = ops->prompts();
    ASSERT_EQ(cajas.size(), 1) << cajas.join('|').toStdString();
    EXPECT_FALSE(cajas.front().contains(QLatin1String("Confirma la Grabaci"))) << cajas.front().toStdString();
    EXPECT_FALSE(f->txtEdit2->isHidden());
    EXPECT_EQ(f->txtEdit2->text(), QStringLiteral("abc"));
    EXPECT_TRUE(f->Toolvex1->Disponible());
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")),
              QStringList{QStringLiteral("1")});
}

// "Cerrar" on a voucher being typed asks before the lines are dropped, as
// "Cancelar" does; No keeps the window and every line, Yes closes it. A
// window with no line typed closes without a question.
TEST_F(TecleoPostado, CerrarAsksBeforeDroppingTypedLines)
{
    struct Caso {
        const char *nombre;
        const char *tecleado;  // typed into line 2's code, then its quantity
        int respuesta;         // 0: no question expected
        bool cerrada;
    };
    const Caso casos[] = {
        {"typed lines kept", "A2\r3\r", ui::vbNo, false},
        {"typed lines dropped", "A2\r3\r", ui::vbYes, true},
        {"nothing typed", "", 0, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        auto f = Ventana();
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        if (*c.tecleado) {
            g->SetRowCol(2, 0);
            g->setFocus();
            testsupport::VaciaCola();
            testsupport::PostaTexto(g, QString::fromLatin1(c.tecleado));
            ASSERT_EQ(g->TextMatrix(2, 0).trimmed(), QStringLiteral("A2"));
        } else {
            for (int fila = 1; fila < g->Rows(); ++fila)
                for (int col = 0; col < g->Cols(); ++col)
                    g->SetTextMatrix(fila, col, QString());
        }
        if (c.respuesta)
            ops->answerMsg(c.respuesta);
        QToolButton *cerrar = f->Toolvex1->Boton(QStringLiteral("CERRAR"));
        testsupport::PostaClic(cerrar, cerrar->rect().center());
        testsupport::VaciaCola();
        EXPECT_EQ(ops->boxes.size(), c.respuesta ? 1u : 0u) << ops->prompts().join('|').toStdString();
        if (c.respuesta)
            EXPECT_EQ(ops->prompts().value(0), QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
        EXPECT_EQ(f->isHidden(), c.cerrada);
        if (!c.cerrada) {
            EXPECT_EQ(g->TextMatrix(2, 0).trimmed(), QStringLiteral("A2"));
            EXPECT_EQ(g->TextMatrix(2, 8), QStringLiteral("3"));
        }
    }
}

// A converted unit typed into the unit cell: the search of units opens on
// the first letter and takes the rest; Enter chooses the unit typed, and the
// line is in that unit.
TEST_F(TecleoPostado, AConvertedUnitIsTypedIntoTheUnitCell)
{
    auto f = Ventana();
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    // The article typed on the empty line, then its unit, then the quantity.
    g->SetRowCol(2, 0);
    g->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(g, QStringLiteral("A2\r"));
    ASSERT_EQ(g->TextMatrix(2, 0).trimmed(), QStringLiteral("A2"));
    ASSERT_EQ(g->TextMatrix(2, 5).trimmed(), QStringLiteral("UN"));
    g->SetRowCol(2, 5);
    g->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(g, QStringLiteral("CJ\r"));
    EXPECT_EQ(g->TextMatrix(2, 5).trimmed(), QStringLiteral("CJ"));
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    g->SetRowCol(2, 8);
    g->setFocus();
    testsupport::PostaTexto(g, QStringLiteral("2\r"));
    EXPECT_EQ(g->TextMatrix(2, 8), QStringLiteral("2"));
    // Line 1 is not this test's.
    g->RemoveItem(1);
    // Saved and read back: two boxes, fifty units each in the base unit.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    QString clave = QStringLiteral("GRABAR");
    f->Toolvex1_Event9(clave);
    EXPECT_FALSE(f->lHayError) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   QStringLiteral("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM "
                                                  "V_MV_STOCK WHERE IdComprobante <> '000100000001X'")),
              QStringList{QStringLiteral("A2|CJ|2|100|UN")});
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   QStringLiteral("SELECT SUM(saldo) FROM AC_SALDOSLAYOUT WHERE IDarticulo = 'A2'")),
              QStringList{QStringLiteral("100")});
}

} // namespace

#include "lookup/Lib_FrmCons3.h"

namespace {

// F5 on the unit cell looks up units, from the open editor as well as from
// the search that the first typed letter opened; the unit chosen is the
// line's.
TEST_F(TecleoPostado, F5OnTheUnitCellLooksUpUnits)
{
    struct Caso {
        const char *nombre;
        const char *antes;  // typed before F5
    };
    const Caso casos[] = {{"from the editor", ""}, {"from the search opened by a letter", "C"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Ventana();
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRowCol(1, 5);
        g->setFocus();
        f->MSFlexGrid2_Click();
        f->MSFlexGrid2_DblClick();
        testsupport::VaciaCola();
        ASSERT_FALSE(f->txtEdit2->isHidden());
        testsupport::PostaTexto(f->txtEdit2, QString::fromLatin1(c.antes));
        QStringList unidades;
        ops->answerModal([&](QDialog *d) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(d);
            if (!w)
                return int(QDialog::Rejected);
            for (vb::ListItem *it : w->ListView1->Items()) {
                unidades << it->Text().trimmed();
                if (it->Text().trimmed() == QLatin1String("CJ") || it->SubItems(1).trimmed() == QLatin1String("CJ"))
                    w->ListView1->SetSelectedItem(it);
            }
            w->CmdAceptar->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        testsupport::PostaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : f->txtEdit2, Qt::Key_F5);
        testsupport::VaciaCola();
        EXPECT_FALSE(unidades.isEmpty());
        EXPECT_EQ(g->TextMatrix(1, 5).trimmed(), QStringLiteral("CJ"));
        EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    }
}

} // namespace
