// The family variant grid on a real embedded database: the variants with
// their sex letter and stock, suspended rows, the accept checks and the
// quantity editor.
#include "TrazabilidadDb.h"

#include "support/Screenshot.h"
#include "traceability/FrmSexoTalleColor.h"
#include "vb/VbControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the grid that splits a line's quantity over the variants of a base article code. The form
// gets its inputs through public fields, loads its rows when shown or through Form_Load, and
// reports through pAceptar and pCantCero, while the quantities stay in column 6 of the grid. The
// rows below pair the REM variants with near misses: the base article itself, a longer code with
// the same beginning, and REXM, which RE_M would match if the underscore were a wildcard.
const char *Fixture = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, TalleDefault, ColorDefault, suspendido) VALUES
    ('REM|D|U|M|ROJO', 'REMERA UNISEX M ROJA', 'UN', 'M', 'ROJO', 0),
    ('REM|H|L|AZUL', 'REMERA HOMBRE L AZUL', 'UN', 'L', 'AZUL', 1),
    ('REM|X|S|VERDE', 'REMERA S VERDE', 'UN', 'S', 'VERDE', 0),
    ('REM', 'REMERA', 'UN', NULL, NULL, 0),
    ('REMERA|H|L|AZUL', 'OTRA FAMILIA', 'UN', 'L', 'AZUL', 0),
    ('RE_M|H|L|AZUL', 'COMODIN', 'UN', 'L', 'AZUL', 0),
    ('REXM|H|L|AZUL', 'NO ES DE RE_M', 'UN', 'L', 'AZUL', 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) VALUES
    ('AJP', '000100000001X', 'PA01', 'REM|D|U|M|ROJO', 'UN', 4, 4, 'UN'),
    ('AJP', '000100000002X', 'PA01', 'REM|D|U|M|ROJO', 'UN', 3, 3, 'UN'),
    ('AJP', '000100000003X', 'PA02', 'REM|D|U|M|ROJO', 'UN', 50, 50, 'UN');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES
    ('DATOS', 'TALLE_ART_1', 'MEDIANO', 'M'), ('DATOS', 'COLOR_ART_1', 'ROJO FUEGO', 'ROJO');
)";

class SexoTalleColorTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }
    // The fields have to be set before show(), since that loads the rows; pCantOriginal is the
    // quantity that the entered total is compared with.
    std::unique_ptr<FrmSexoTalleColor> Abre(const QString &base, double cantidad)
    {
        auto f = std::make_unique<FrmSexoTalleColor>();
        f->pArticulo = base;
        f->DepositoBuscado = QStringLiteral("PA01");
        f->pCantOriginal = cantidad;
        f->show();
        return f;
    }
    static QStringList Filas(const FrmSexoTalleColor &f)
    {
        QStringList filas;
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r) {
            QStringList celdas;
            // Column 2 is left out, so a row reads as code, sex, size, colour, quantity and stock.
            for (int c = 1; c < f.MSFlexGrid1->Cols(); ++c)
                if (c != 2)
                    celdas << f.MSFlexGrid1->TextMatrix(r, c);
            filas << celdas.join(QLatin1Char(';'));
        }
        return filas;
    }
};

TEST_F(SexoTalleColorTest, ListsTheVariantsWithSexLetterStockAndSuspendedRowsInRed)
{
    // The sex is found in codes of four and of five parts: U in REM|D|U|M|ROJO, H in REM|H|L|AZUL,
    // and none for the X of REM|X|S|VERDE. Stock is 4 + 3 = 7, without the 50 of warehouse PA02.
    // The grid ends in an empty row.
    auto f = Abre(QStringLiteral(" REM "), 1);
    EXPECT_EQ(Filas(*f), (QStringList{"REM|D|U|M|ROJO;U;M;ROJO;;7", "REM|H|L|AZUL;H;L;AZUL;;0",
                                      "REM|X|S|VERDE;;S;VERDE;;0", ";;;;;"}));
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(f->MSFlexGrid1->CellBackColor(2, c), QColor(255, 0, 0)) << c;
    EXPECT_NE(f->MSFlexGrid1->CellBackColor(1, 1), QColor(255, 0, 0));
    // The cursor starts on the first quantity cell, and the label describes the article of that
    // row.
    EXPECT_EQ(f->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(f->MSFlexGrid1->Col(), 6);
    EXPECT_EQ(f->lbldetalle->text(), QStringLiteral("Articulo: REMERA UNISEX M ROJA"));

    // "_" in a base code is a character, not a wildcard.
    auto g = Abre(QStringLiteral("RE_M"), 1);
    EXPECT_EQ(Filas(*g), (QStringList{"RE_M|H|L|AZUL;H;L;AZUL;;0", ";;;;;"}));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SexoTalleColorTest, AcceptChecksTheTotalAgainstTheLinesQuantity)
{
    // q1 and q3 are the quantities put in rows 1 and 3, and a null mensaje means the box text
    // isn't compared. Row 2, the suspended one, stays blank.
    struct Caso {
        const char *nombre;
        double original;
        const char *q1, *q3;
        int respuesta; // 0: no box
        const char *mensaje;
        bool acepta, cero;
    };
    // Equal totals, 0 against 0 included, raise no box. A total of 0 against 5 gets a plain notice
    // and is accepted with pCantCero set, while 3 against 5 is a question, and No keeps the form
    // from accepting.
    const std::vector<Caso> casos = {
        {"equal", 5, "2", "3", 0, "", true, false},
        {"both 0", 0, "", "", 0, "", true, false},
        {"zero against 5", 5, "", "", ui::vbOK, "La cantidad informada es 0. Se ajustaran las cantidades", true, true},
        {"3 against 5, No", 5, "1", "2", ui::vbNo,
         "La cantidad informada es distinta a la cantidad original. ¿Continuar?\r\nCantidad Original : 5 | Cantidad "
         "Ingresada : 3",
         false, false},
        {"3 against 5, Yes", 5, "1", "2", ui::vbYes, nullptr, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // ops outlives the form of each pass, so the boxes and answers of the last case have to go
        // first.
        ops->clear();
        auto f = Abre(QStringLiteral("REM"), c.original);
        f->MSFlexGrid1->SetTextMatrix(1, 6, QString::fromUtf8(c.q1));
        f->MSFlexGrid1->SetTextMatrix(3, 6, QString::fromUtf8(c.q3));
        if (c.respuesta)
            ops->answerMsg(c.respuesta);
        // F2 on the grid does the work of the accept button.
        Tecla(f->MSFlexGrid1, Qt::Key_F2);
        EXPECT_EQ(ops->boxes.size(), c.respuesta ? 1u : 0u);
        if (c.respuesta && c.mensaje) {
            EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso"));
        }
        EXPECT_EQ(f->pAceptar, c.acepta);
        EXPECT_EQ(f->pCantCero, c.cero);
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(3, 6), QString::fromUtf8(c.q3));
    }
}

// Loaded and accepted without being shown: the caller finds the family's
// rows and the accept flags as after a shown window.
TEST_F(SexoTalleColorTest, LoadedAndAcceptedWithoutBeingShown)
{
    struct Caso {
        const char *nombre;
        const char *q1, *q3;
        int respuesta; // 0: no box
        bool cero;
    };
    const std::vector<Caso> casos = {
        {"equal", "2", "3", 0, false},
        {"3 against 5, Yes", "1", "2", ui::vbYes, false},
        {"zero against 5", "", "", ui::vbOK, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        FrmSexoTalleColor f;
        f.pArticulo = QStringLiteral("REM");
        f.DepositoBuscado = QStringLiteral("PA01");
        f.pCantOriginal = 5;
        // Does the loading that show() otherwise triggers, so the fields have to be set by now.
        f.Form_Load();
        ASSERT_FALSE(f.isVisible());
        ASSERT_EQ(Filas(f), (QStringList{"REM|D|U|M|ROJO;U;M;ROJO;;7", "REM|H|L|AZUL;H;L;AZUL;;0",
                                         "REM|X|S|VERDE;;S;VERDE;;0", ";;;;;"}));
        f.MSFlexGrid1->SetTextMatrix(1, 6, QString::fromUtf8(c.q1));
        f.MSFlexGrid1->SetTextMatrix(3, 6, QString::fromUtf8(c.q3));
        if (c.respuesta)
            ops->answerMsg(c.respuesta);
        f.cmdAceptar_Click();
        EXPECT_EQ(ops->boxes.size(), c.respuesta ? 1u : 0u);
        EXPECT_TRUE(f.pAceptar);
        EXPECT_EQ(f.pCantCero, c.cero);
        // result() has to say Accepted even though the dialog never appeared.
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.MSFlexGrid1->TextMatrix(1, 6), QString::fromUtf8(c.q1));
        EXPECT_EQ(f.MSFlexGrid1->TextMatrix(3, 6), QString::fromUtf8(c.q3));
    }
}

TEST_F(SexoTalleColorTest, EscapeDoesNotCancelButTheButtonAndCloseBoxDo)
{
    auto f = Abre(QStringLiteral("REM"), 5);
    Tecla(f->MSFlexGrid1, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    f->cmdCancelar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->pAceptar);
    // The close box gets a form of its own, because Cancel has already hidden the first one.
    auto g = Abre(QStringLiteral("REM"), 5);
    g->close();
    EXPECT_FALSE(g->pAceptar);
    EXPECT_FALSE(g->pCantCero);
}

TEST_F(SexoTalleColorTest, EditorTakesOneDecimalSeparatorAndEnterMovesDown)
{
    auto f = Abre(QStringLiteral("REM"), 5);
    f->MSFlexGrid1->SetRowCol(1, 6);
    Escribe(f->MSFlexGrid1, QStringLiteral("1"));
    ASSERT_TRUE(f->txtEdit->isVisible());
    // A point is entered as a comma, and the comma typed at the end is dropped because the text
    // already has a separator, which leaves 1,5.
    Tecla(f->txtEdit, Qt::Key_Period, QStringLiteral("."));
    Escribe(f->txtEdit, QStringLiteral("5"));
    Tecla(f->txtEdit, Qt::Key_Comma, QStringLiteral(","));
    EXPECT_EQ(f->txtEdit->text(), QStringLiteral("1,5"));
    Tecla(f->txtEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 6), QStringLiteral("1,5"));
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);

    // Only the quantity column opens; a suspended row does not open on a double click.
    f->MSFlexGrid1->SetRowCol(1, 4);
    Escribe(f->MSFlexGrid1, QStringLiteral("9"));
    EXPECT_FALSE(f->txtEdit->isVisible());
    f->MSFlexGrid1->SetRowCol(2, 6);
    // Emits the grid's signal directly, without going through mouse events.
    emit f->MSFlexGrid1->DblClick();
    EXPECT_FALSE(f->txtEdit->isVisible());

    // A value still in the editor counts when accepting.
    f->MSFlexGrid1->SetRowCol(3, 6);
    Escribe(f->MSFlexGrid1, QStringLiteral("3"));
    Tecla(f->txtEdit, Qt::Key_Period, QStringLiteral("."));
    Escribe(f->txtEdit, QStringLiteral("5"));
    Tecla(f->txtEdit, Qt::Key_F2);
    EXPECT_TRUE(f->pAceptar);
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_FALSE(testsupport::GuardaCaptura(f.get(), QStringLiteral("FrmSexoTalleColor.png")).isNull());
}

// A word where a quantity goes used to end the program on Aceptar. Letters
// and signs are not taken where they are typed; a text that got into the
// editor or a cell anyway is refused however the cell is left, and Aceptar
// never accepts it.
TEST_F(SexoTalleColorTest, OnlyNumbersAreTakenHoweverTheCellIsLeft)
{
    // The three ways to leave a cell: Enter in the editor, a click on another cell, or the accept
    // button with the editor still open.
    enum Como { PorEnter, PorClic, PorAceptar };
    struct Caso {
        const char *tecleado; // typed key by key
        const char *pegado;   // then put into the editor whole ("" none)
        Como como;
        const char *celda;   // what row 1 holds afterwards
        const char *rechazo; // "" when taken
    };
    const char *numero = "La cantidad debe ser un número";
    // Typed text is filtered key by key, so 2a-b3 ends as 23, whereas pegado skips the keys and
    // has to be caught when the cell is left. With 5 in row 1 the total matches the original 5, so
    // accepting asks nothing.
    const std::vector<Caso> casos = {
        {"5", "", PorEnter, "5", ""},
        {"5", "", PorClic, "5", ""},
        {"5", "", PorAceptar, "5", ""},
        {"2a-b3", "", PorEnter, "23", ""},
        {"1", "abc", PorEnter, "", numero},
        {"1", "abc", PorClic, "", numero},
        {"1", "abc", PorAceptar, "", numero},
        {"1", "-2", PorClic, "", "La Cantidad no puede ser Menor a Cero"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + "/" + c.pegado + " way " + std::to_string(c.como));
        ops->clear();
        auto f = Abre(QStringLiteral("REM"), 5);
        f->MSFlexGrid1->SetRowCol(1, 6);
        // The first character goes to the grid, which opens the editor with it; the rest go to the
        // editor itself.
        Escribe(f->MSFlexGrid1, QString::fromUtf8(c.tecleado).left(1));
        Escribe(f->txtEdit, QString::fromUtf8(c.tecleado).mid(1));
        if (*c.pegado)
            f->txtEdit->setText(QString::fromUtf8(c.pegado));
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        if (c.como == PorEnter)
            Tecla(f->txtEdit, Qt::Key_Return, QStringLiteral("\r"));
        else if (c.como == PorClic)
            Clic(f->MSFlexGrid1, 3, 6);
        else
            f->cmdAceptar->click();
        // A refused text isn't written, so the cell is as empty as it was before the edit.
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 6), QString::fromUtf8(c.celda));
        if (*c.rechazo) {
            ASSERT_FALSE(ops->prompts().isEmpty());
            EXPECT_EQ(ops->prompts()[0], QString::fromUtf8(c.rechazo));
            EXPECT_FALSE(f->pAceptar);
        } else {
            EXPECT_TRUE(ops->boxes.empty());
            // Enter and a click store the value without accepting the form.
            EXPECT_EQ(f->pAceptar, c.como == PorAceptar);
        }
    }

    // A letter typed on the grid opens no editor.
    auto f = Abre(QStringLiteral("REM"), 5);
    f->MSFlexGrid1->SetRowCol(1, 6);
    Escribe(f->MSFlexGrid1, QStringLiteral("x"));
    EXPECT_FALSE(f->txtEdit->isVisible());

    // A cell holding a word is refused on Aceptar and made current.
    ops->clear();
    // Written past the editor, so the accept step has to check the cells on its own.
    f->MSFlexGrid1->SetTextMatrix(3, 6, QStringLiteral("diez"));
    ops->answerMsg(ui::vbOK);
    f->cmdAceptar->click();
    EXPECT_EQ(ops->prompts(), QStringList{QString::fromUtf8(numero)});
    EXPECT_FALSE(f->pAceptar);
    EXPECT_EQ(f->MSFlexGrid1->Row(), 3);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(SexoTalleColorTest, SizeAndColourNamesFromTheCatalogue)
{
    // Neither lookup needs a loaded form. The part of the code is matched with Descripcion and
    // Valor is returned: M gives MEDIANO, ROJO gives ROJO FUEGO, and AZUL has no row, so it gives
    // an empty text.
    FrmSexoTalleColor f;
    EXPECT_EQ(f.obtenerTalle(QStringLiteral(" REM|D|M|ROJO ")), QStringLiteral("MEDIANO"));
    EXPECT_EQ(f.obtenerColor(QStringLiteral("REM|D|M|ROJO")), QStringLiteral("ROJO FUEGO"));
    EXPECT_EQ(f.obtenerColor(QStringLiteral("REM|D|M|AZUL")), QString());
}

} // namespace
