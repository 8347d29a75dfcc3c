// Units of an article: equivalence lookup, conversions of quantities and
// prices, the reference quantities of a grid line, and the dialog that asks
// a unit and an equivalence.
#include "StockDb.h"
#include "support/Screenshot.h"

#include "shell/ModGlobal_Run.h"
#include "stock/FrmPideEquivalencia.h"
#include "stock/Stock_Unidades.h"
#include "vb/VbControls.h"
#include "vouchers/LineasCpte.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

// A key pressed in a control, as the window system delivers it.
void Tecla(QWidget *control, int tecla)
{
    QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &evento);
}

class UnidadesTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO'), ('BL', 'BULTO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, IdUnidad) VALUES ('TORN', 'UN'), ('TERCIO', 'UN'), ('AMBOS', 'UN'),
    ('HARINA', 'UN'), ('SINUD', NULL), ('CERO', 'UN'), ('KGCERO', 'UN');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 12),
    ('TERCIO', 'CJ', 'UN', 3),
    ('AMBOS', 'CJ', 'UN', 10), ('AMBOS', 'UN', 'CJ', 0.5),
    ('HARINA', 'BL', 'UN', 50), ('HARINA', 'KG', 'UN', 2),
    ('CERO', 'CJ', 'UN', 0),
    ('KGCERO', 'BL', 'UN', 50), ('KGCERO', 'KG', 'UN', 0);
INSERT INTO V_MA_ARTICULOS (IdArticulo, IdUnidad) VALUES ('GUANTE', 'UN'), ('CABLE', 'MT'), ('SUELTO', 'UN');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('GUANTE', 'CJ', 'UN', 100), ('GUANTE', 'KG', 'UN', 20),
    ('CABLE', 'RL', 'MT', 100), ('CABLE', 'MT', 'KG', 0.25),
    ('SUELTO', 'CJ', 'BL', 4);
)");
    }
    void SetUp() override
    {
        StockDbTest::SetUp();
        ModGlobal::gUnidadKG = L("KG");
        ModGlobal::gUnidadBL = L("BL");
        ModGlobal::gUnidadM3 = L("M3");
    }
};

TEST_F(UnidadesTest, LookupFindsDirectReversedAndKilogramRows)
{
    QString operador = L("?"), unidad = L("CJ");
    double coef = -1;
    bool sinUnidad = true;
    ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(L("TORN"), L("UN"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, L("/"));
    EXPECT_DOUBLE_EQ(coef, 12);
    EXPECT_FALSE(sinUnidad);

    // A blank first unit takes the base unit and hands it back; reversed row.
    unidad.clear();
    ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(L("TORN"), L("CJ"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(unidad, L("UN"));
    EXPECT_EQ(operador, L("*"));
    EXPECT_DOUBLE_EQ(coef, 12);

    // The direct row wins over the reversed one.
    unidad = L("CJ");
    ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(L("AMBOS"), L("UN"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, L("/"));
    EXPECT_DOUBLE_EQ(coef, 10);

    // Nothing found: coefficient 0, operator untouched.
    operador = L("?");
    unidad = L("CJ");
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(L("TORN"), L("BL"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, L("?"));
    EXPECT_DOUBLE_EQ(coef, 0);

    // No base unit: the no-unit flag, and the caller's unit left alone.
    unidad.clear();
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(L("SINUD"), L("UN"), operador, unidad, coef, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_TRUE(unidad.isEmpty());

    // Through the base unit, for the kilogram unit only: 1 BL = 50 UN, 1 KG = 2 UN, so 1 BL = 25 KG.
    unidad = L("BL");
    ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(L("HARINA"), L("KG"), operador, unidad, coef, sinUnidad));
    EXPECT_EQ(operador, L("/"));
    EXPECT_DOUBLE_EQ(coef, 25);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("HARINA"), L("BL"), 2, L("KG")), 50);
    ModGlobal::gUnidadKG = L("XX");
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(L("HARINA"), L("KG"), operador, unidad, coef, sinUnidad));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(UnidadesTest, QuantitiesConvertBothWaysWithTheirOwnRounding)
{
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("TORN"), L("CJ"), 3, L("UN")), 36);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("TORN"), L("UN"), 24, L("CJ")), 2);
    // Rounded to four decimals one way, unrounded the other.
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("TERCIO"), L("UN"), 1, L("CJ")), 0.3333);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("TERCIO"), L("CJ"), 1, L("UN")), 1.0 / 3.0);
    // Target unit first, then the quantity and its unit: 24 UN are 2 CJ, 2 CJ are 24 UN.
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("TORN"), L("CJ"), 24, L("UN")), 2);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("TORN"), L("UN"), 2, L("CJ")), 24);
    // No equivalence.
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("TORN"), L("UN"), 5, L("BL")), 0);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("TORN"), L("BL"), 5, L("UN")), 5);
    EXPECT_TRUE(ops->boxes.empty());

    // The same unit and a quantity of 0 need no query (the closed connection
    // would show the error box, which this test does not answer).
    gBaseDatos().gCnn().Close();
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("NADA"), L("un"), 7.25, L("UN")), 7.25);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("NADA"), L("CJ"), 7.25, L("cj")), 7.25);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("TORN"), L("CJ"), 0, L("UN")), 0);
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadEquivalencia(L("TORN"), L("CJ"), 0, L("UN")), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

// Through the article's own unit: each unit by its own row with the base,
// whichever way the row is stored, so two units with no row between them
// convert; where a unit has no row with the base, the direct row between
// the two decides, and without one the quantity stands.
TEST_F(UnidadesTest, QuantitiesConvertThroughTheArticlesOwnUnit)
{
    struct Caso {
        const char *articulo, *destino;
        double cantidad;
        const char *unidad, *base;  // base "": read from the article
        double esperado;
    };
    const Caso casos[] = {
        {"GUANTE", "CJ", 3, "KG", "", 0.6},      // 3 KG = 60 UN = 0.6 CJ
        {"GUANTE", "KG", 2, "CJ", "UN", 10},     // 2 CJ = 200 UN = 10 KG
        {"GUANTE", "CJ", 40, "UN", "", 0.4},
        {"GUANTE", "UN", 3, "KG", "UN", 60},
        {"GUANTE", "cj ", 1, " Kg", "", 0.2},    // units as typed, any case, blanks
        {"CABLE", "RL", 10, "KG", "", 0.4},      // the kilogram row stored the other way round
        {"CABLE", "KG", 1, "RL", "MT", 25},
        {"CABLE", "MT", 10, "KG", "", 40},
        {"SUELTO", "BL", 2, "CJ", "", 8},        // no row with the base: the direct row
        {"SUELTO", "KG", 7, "CJ", "", 7},        // nothing at all: as it stands
        {"GUANTE", "KG", 0, "CJ", "", 0},
    };
    for (const QString &kilogramo : {L(""), L("KG")}) {
        ModGlobal::gUnidadKG = kilogramo;
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.articulo) + " " + std::to_string(c.cantidad) + " " + c.unidad + " in " +
                         c.destino + ", kilogram unit '" + kilogramo.toStdString() + "'");
            EXPECT_NEAR(Stock::ConvierteCantidadPorBase(L(c.articulo), L(c.destino), c.cantidad, L(c.unidad),
                                                        L(c.base)),
                        c.esperado, 1e-9);
        }
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(UnidadesTest, AZeroCoefficientRaisesDivisionByZeroInsteadOfAnInfiniteQuantity)
{
    try {
        Stock::ConvierteCantidadUnidad(L("CERO"), L("UN"), 5, L("CJ"));  // reversed row: 5 / 0
        ADD_FAILURE() << "no error";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 11);
    }
    try {
        Stock::ConvierteCantidadEquivalencia(L("CERO"), L("CJ"), 5, L("UN"));  // direct row: 5 / 0
        ADD_FAILURE() << "no error";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 11);
    }
    // The other directions multiply by 0.
    EXPECT_DOUBLE_EQ(Stock::ConvierteCantidadUnidad(L("CERO"), L("CJ"), 5, L("UN")), 0);
    // A price is left as it is.
    EXPECT_EQ(Stock::ConviertePrecioUnidad(vb::Currency::FromDouble(7.5), L("/"), 0), vb::Currency::FromDouble(7.5));

    // Through the base unit a kilogram row of 0 is reported by the lookup, which then finds nothing.
    ops->answerMsg(ui::vbAbort);
    QString operador, unidad = L("BL");
    double coef = -1;
    bool sinUnidad = false;
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(L("KGCERO"), L("KG"), operador, unidad, coef, sinUnidad));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(L("IdArticuloTieneEquivalencias")));
    EXPECT_TRUE(ops->boxes[0].prompt.contains(L("11"))) << ops->boxes[0].prompt.toStdString();
}

TEST_F(UnidadesTest, PricesConvertByOperator)
{
    const auto C = [](double v) { return vb::Currency::FromDouble(v); };
    EXPECT_EQ(Stock::ConviertePrecioUnidad(C(10), L("*"), 12), C(120));
    EXPECT_EQ(Stock::ConviertePrecioUnidad(C(10), L("/"), 3), C(3.3333));
    EXPECT_EQ(Stock::ConviertePrecioUnidad(C(0), L("*"), 12), C(0));
    EXPECT_EQ(Stock::ConviertePrecioUnidad(C(10), L("x"), 12), C(0));
}

TEST_F(UnidadesTest, ReferenceQuantitiesOfTheCurrentLine)
{
    vb::MSFlexGrid grilla;
    grilla.SetCols(100);
    grilla.SetRows(3);
    grilla.SetRow(2);
    const auto fila = [&](const char *art, const char *ud, const char *cant, const char *equiv, const char *cantEquiv,
                          const char *pide) {
        for (int c = 0; c < 100; ++c)
            grilla.SetTextMatrix(2, c, QString());
        grilla.SetTextMatrix(2, 0, L(art));
        grilla.SetTextMatrix(2, 5, L(ud));
        grilla.SetTextMatrix(2, 8, L(cant));
        grilla.SetTextMatrix(2, 10, L(equiv));
        grilla.SetTextMatrix(2, 11, L(cantEquiv));
        grilla.SetTextMatrix(2, 96, L(pide));
        grilla.SetTextMatrix(2, 65, L("sin tocar"));
        Stock::CalculaUnidadesReferencia(grilla);
    };

    // 100 UN of flour: 2 bultos, 50 kilos, no volume unit row (0).
    fila("HARINA", "UN", "100", "", "", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 65), L("2"));
    EXPECT_EQ(grilla.TextMatrix(2, 66), L("50"));
    EXPECT_EQ(grilla.TextMatrix(2, 64), L("0"));
    EXPECT_EQ(grilla.TextMatrix(1, 65), QString());  // only the current row

    // Equivalent unit = packages unit: column 11 whatever the line's unit.
    fila("HARINA", "KG", "10", "BL", "7,5", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 65), L("7,5"));
    // Unit and equivalent unit both kilograms: the line's quantity.
    fila("HARINA", "KG", "10", "KG", "99", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 66), L("10"));
    // Equivalent unit kilograms, line in another unit: column 11.
    fila("HARINA", "BL", "1", "KG", "25", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 66), L("25"));
    EXPECT_EQ(grilla.TextMatrix(2, 65), L("1"));
    // Packages asked in the dialog: column 65 is left as the caller set it.
    fila("HARINA", "UN", "100", "", "", "-1");
    EXPECT_EQ(grilla.TextMatrix(2, 65), L("sin tocar"));
    EXPECT_EQ(grilla.TextMatrix(2, 66), L("50"));
    // An unconfigured reference unit counts nothing for a line with an
    // equivalent unit: no packages is an empty cell, as a called-up row
    // shows it.
    ModGlobal::gUnidadBL.clear();
    fila("HARINA", "UN", "100", "KG", "50", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 65), QString());
    // Nor does it take the quantity of a line without an equivalent unit.
    fila("HARINA", "KG", "1,5", "", "", "0");
    EXPECT_EQ(grilla.TextMatrix(2, 65), QString());
    EXPECT_EQ(grilla.TextMatrix(2, 66), L("1,5"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(UnidadesTest, ArticleBaseUnit)
{
    EXPECT_EQ(Stock::ObtieneUnidadArticulo(L("TORN")), L("UN"));
    EXPECT_EQ(Stock::ObtieneUnidadArticulo(L("SINUD")), QString());
    EXPECT_EQ(Stock::ObtieneUnidadArticulo(L("NOEXISTE")), QString());
}

class PideEquivalenciaTest : public UnidadesTest {};

TEST_F(PideEquivalenciaTest, AcceptsAKnownUnitAndANumberAndCancelEmptiesBoth)
{
    FrmPideEquivalencia frm;
    EXPECT_EQ(frm.windowTitle(), L("Equivalencia"));
    EXPECT_EQ(frm.txtUD->maxLength(), 4);
    frm.txtUD->setText(L("ZZ"));
    frm.txtEquiv->setText(L("12"));
    int resultado = -5;
    ops->answerModal([&](QDialog *d) {
        auto *f = static_cast<FrmPideEquivalencia *>(d);
        // Enter with an unknown unit: the message, and the dialog stays open.
        Tecla(f->txtEquiv, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        f->txtUD->setText(L("BL"));
        f->txtEquiv->setText(L("x"));
        Tecla(f->txtUD, Qt::Key_Enter);
        EXPECT_TRUE(f->isVisible());
        f->txtEquiv->setText(L("3"));
        Tecla(f->txtEquiv, Qt::Key_Return);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK).answerMsg(ui::vbOK);
    resultado = ui::ShowModal(&frm);
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(ops->prompts(), QStringList({L("La unidad de medida informada es incorrecta!!!"),
                                           L("La equivalencia informada es incorrecta!!!")}));
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Msg)[0].title, L("Aviso al Usuario"));
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Msg)[0].style, ui::vbInformation);
    EXPECT_EQ(frm.UD, L("BL"));
    EXPECT_EQ(frm.Equiv, L("3"));

    // Escape clears both results.
    ops->clear();
    ops->answerModal([&](QDialog *d) {
        Tecla(static_cast<FrmPideEquivalencia *>(d)->txtUD, Qt::Key_Escape);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    EXPECT_EQ(ui::ShowModal(&frm), QDialog::Rejected);
    EXPECT_TRUE(frm.UD.isEmpty());
    EXPECT_TRUE(frm.Equiv.isEmpty());
}

TEST_F(PideEquivalenciaTest, F5PutsTheLookedUpUnitInTheUnitBox)
{
    FrmPideEquivalencia frm;
    frm.txtUD->setText(L("UN"));
    FrmPideEquivalencia::ConsultaUnidad = [] { return L("  CJ "); };
    Tecla(frm.txtEquiv, Qt::Key_F5);
    EXPECT_EQ(frm.txtUD->text(), L("CJ"));
    // A cancelled lookup empties it.
    FrmPideEquivalencia::ConsultaUnidad = [] { return QString(); };
    Tecla(frm.txtUD, Qt::Key_F5);
    EXPECT_EQ(frm.txtUD->text(), QString());
    FrmPideEquivalencia::ConsultaUnidad = nullptr;
}

TEST_F(PideEquivalenciaTest, ScreenshotOfTheDialogAsTheStockWindowFillsIt)
{
    FrmPideEquivalencia frm;
    frm.lblArticulo->setText(L("HARINA - HARINA 000 BOLSA 50 KG"));
    frm.txtUD->setText(L("BL"));
    frm.txtEquiv->setText(L("2"));
    frm.show();
    const QImage foto = testsupport::GuardaCaptura(&frm, L("FrmPideEquivalencia.png"));
    ASSERT_FALSE(foto.isNull());
    // The caption fits the window and every control is shown.
    EXPECT_GE(frm.width(), frm.lblArticulo->sizeHint().width());
    for (QWidget *w : {static_cast<QWidget *>(frm.txtUD), static_cast<QWidget *>(frm.txtEquiv),
                       static_cast<QWidget *>(frm.cmdConsultar), static_cast<QWidget *>(frm.CmdAceptar),
                       static_cast<QWidget *>(frm.cmdCancelar)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    frm.hide();
}

} // namespace

namespace {

namespace LA = LineaArticulo;

// A grid line built cell by cell through the line's names: the factor of
// its unit to the article's, each entry's exact figure in the article's
// unit and the reference quantities are read from the cells those names
// give, whatever their numbers.
class LineaPorNombresTest : public UnidadesTest {
protected:
    void SetUp() override
    {
        UnidadesTest::SetUp();
        grilla.SetCols(LA::Columnas);
        grilla.SetRows(3);
        grilla.SetRow(2);
    }
    void Linea(std::initializer_list<std::pair<LA::Columna, const char *>> celdas)
    {
        for (int c = 0; c < LA::Columnas; ++c)
            grilla.SetTextMatrix(2, c, QString());
        for (const auto &[c, t] : celdas)
            grilla.SetTextMatrix(2, c, L(t));
    }
    vb::MSFlexGrid grilla;
};

TEST_F(LineaPorNombresTest, TheFactorIsReadFromTheLinesUnitBaseUnitCoefficientAndOperator)
{
    struct Caso {
        const char *unidad, *base, *coeficiente, *operador;
        double factor;
    };
    const Caso casos[] = {
        {"BL", "UN", "21", "*", 21},   {"CJ", "UN", "12", "/", 1.0 / 12}, {"UN", "UN", "21", "*", 1},
        {"CJ", "", "12", "*", 1},      {"CJ", "UN", "0", "*", 1},         {"CJ", "UN", "", "*", 1},
        {"cj", "un", "2,5", "*", 2.5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.unidad << " over " << c.base << " by " << c.operador << c.coeficiente);
        Linea({{LA::IdArticulo, "TORN"}, {LA::IdUnidad, c.unidad}, {LA::IdUnidadBase, c.base},
               {LA::AuxCoeficiente, c.coeficiente}, {LA::AuxTipoCoeficiente, c.operador}});
        EXPECT_DOUBLE_EQ(Stock::FactorDeLinea(grilla, 2), c.factor);
    }
    // The header and a row past the grid have no factor of their own.
    EXPECT_EQ(Stock::FactorDeLinea(grilla, 0), 1);
    EXPECT_EQ(Stock::FactorDeLinea(grilla, 3), 1);
}

TEST_F(LineaPorNombresTest, EachEntryIsReadInTheArticlesUnitFromItsExactFigure)
{
    Linea({{LA::IdArticulo, "TORN"}, {LA::IdUnidad, "BL"}, {LA::IdUnidadBase, "UN"}, {LA::AuxCoeficiente, "21"},
           {LA::AuxTipoCoeficiente, "*"}, {LA::AuxNroSerie, "|0,0476|0,0953|0,5|"},
           {LA::AuxCantidadesUD, "|1|2,0006|7|"}});
    struct Caso {
        int entrada;
        double enLinea;
        bool exacta;
        double base;
    };
    const Caso casos[] = {
        {1, 0.0476, true, 1}, {2, 0.0953, true, 2.0006}, {2, -0.0953, true, -2.0006},
        // 7 units are not half a bundle of 21: the entry is the bundles by the factor.
        {3, 0.5, false, 0},
        // No fourth entry, and no entry 0.
        {4, 1, false, 0}, {0, 1, false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entrada << " of " << c.enLinea);
        double base = 0;
        EXPECT_EQ(Stock::EntradaEnUnidadBase(grilla, 2, c.entrada, c.enLinea, base), c.exacta);
        if (c.exacta)
            EXPECT_DOUBLE_EQ(base, c.base);
    }
}

TEST_F(LineaPorNombresTest, TheReferenceQuantitiesGoToTheirNamedCells)
{
    struct Caso {
        const char *nombre, *unidad, *cantidad, *equiv, *cantEquiv, *pide;
        const char *bultos, *kilos, *metros;
    };
    const Caso casos[] = {
        {"100 UN of flour", "UN", "100", "", "", "0", "2", "50", "0"},
        {"1 BL confirmed as 25 KG", "BL", "1", "KG", "25", "0", "1", "25", "0"},
        {"packages asked of the operator", "UN", "100", "", "", "-1", "sin tocar", "50", "0"},
        {"no packages is an empty cell", "KG", "0", "", "", "0", "", "0", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Linea({{LA::IdArticulo, "HARINA"}, {LA::IdUnidad, c.unidad}, {LA::Cantidad, c.cantidad},
               {LA::IdUnidadEquiv, c.equiv}, {LA::CantidadEquiv, c.cantEquiv}, {LA::PideEquivalencia, c.pide},
               {LA::CantBL, "sin tocar"}});
        Stock::CalculaUnidadesReferencia(grilla);
        EXPECT_EQ(grilla.TextMatrix(2, LA::CantBL), L(c.bultos));
        EXPECT_EQ(grilla.TextMatrix(2, LA::CantKG), L(c.kilos));
        EXPECT_EQ(grilla.TextMatrix(2, LA::CantM3), L(c.metros));
        EXPECT_EQ(grilla.TextMatrix(1, LA::CantBL), QString()) << "only the current line";
    }
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
