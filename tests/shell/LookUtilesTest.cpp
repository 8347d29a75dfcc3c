// Grid, list and text routines shared by the windows.
#include "ConfigDb.h"

#include "vb/Regional.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Look.h"

#include <QComboBox>
#include <QListWidget>

namespace {
class UtilesTest : public testsupport::PanolTest {};

class ListaRapidaTest : public testshell::ConfigDb {
protected:
    // Rows chosen for their edge cases: a null description, a euro sign, which Latin-1 lacks, and
    // codes padded to four characters.
    QString Filas() const override
    {
        return "CREATE TABLE TA_TIPOS_PRUEBA (idTipo varchar(4) COLLATE SUITE, Descripcion varchar(60) COLLATE SUITE);"
               "INSERT INTO TA_TIPOS_PRUEBA VALUES ('   1', 'Repuestos'), ('  12', NULL), ('   3', 'Herramientas €');";
    }
};
} // namespace

TEST_F(UtilesTest, LimpiaFilaGrillaEmptiesFromTheFirstColumnOn)
{
    vb::MSFlexGrid g;
    g.SetCols(10);
    g.SetRows(3);
    for (int c = 0; c < 10; ++c)
        g.SetTextMatrix(2, c, QString::number(c));
    // Empties columns 3 to 9 of row 2; columns 0 to 2 must keep their numbers.
    ModGlobal::LimpiaFilaGrilla(&g, 2, 3);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(g.TextMatrix(2, c), c < 3 ? QString::number(c) : QString()) << c;
    ModGlobal::LimpiaFilaGrilla(&g, 2, 12);  // beyond the last column: nothing
    EXPECT_EQ(g.TextMatrix(2, 0), "0");
}

TEST_F(UtilesTest, BuscaEnVectorIgnoresCaseBlanksAndFillers)
{
    EXPECT_THROW(ModGlobal::BuscaEnVector("x"), vb::Error);  // never sized
    // One entry is blank, one ends in a 0xFF filler and one has a leading blank and a closing
    // null. The explicit length 9 is needed to keep that null, since a C string would end before
    // it.
    ModGlobal::gVectorTotales = {{"", ""}, {QString("TORNILLOS") + QChar(0xFF), "10"}, {QString::fromLatin1(" Tuercas\0", 9), "5"}};
    EXPECT_EQ(ModGlobal::BuscaEnVector("tornillos"), 1);
    EXPECT_EQ(ModGlobal::BuscaEnVector(" TUERCAS "), 2);
    // An empty search finds the blank entry at position 0, so 0 is a real match and -1 alone means
    // not found.
    EXPECT_EQ(ModGlobal::BuscaEnVector(""), 0);
    EXPECT_EQ(ModGlobal::BuscaEnVector("arandelas"), -1);
}

TEST_F(UtilesTest, LimpiaCadenaAndDivideCadena)
{
    // The length 7 carries the text past its embedded null. The null, the line feed and the 0xFF
    // are dropped inside the text, and the blanks at the ends are trimmed.
    EXPECT_EQ(ModGlobal::LimpiaCadena(QString::fromLatin1(" AB\0C\nD", 7) + QChar(0xFF) + "  "), "ABCD");
    EXPECT_EQ(ModGlobal::LimpiaCadena(QVariant(12)), "12");
    EXPECT_THROW(ModGlobal::LimpiaCadena(QVariant()), vb::Error);

    // The list ends in an empty element whether or not the text closes with the delimiter: "a,b"
    // and "x|y|" both give three. Empty pieces in the middle are kept.
    const struct {
        const char *texto, *delim;
        QStringList esperado;
    } casos[] = {
        {"a,b", ",", {"a", "b", ""}},
        {"x|y|", "|", {"x", "y", ""}},
        {"a,,b", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"unoYdosydos", "y", {"uno", "dos", "dos", ""}},  // the delimiter regardless of case
        {"sin", ",", {"sin", ""}},
        {"abc", "", {"abc", ""}},                         // an empty delimiter cannot loop
    };
    for (const auto &c : casos) {
        QString texto = c.texto;
        // Starts with an old element to show that the list is replaced, not added to. The text is
        // a fresh copy because the call uses it up.
        QStringList v{"viejo"};
        ModGlobal::DivideCadena(texto, c.delim, v);
        EXPECT_EQ(v, c.esperado) << c.texto;
        EXPECT_TRUE(texto.isEmpty());
    }
}

// The two numbers are whole digits and decimals, so "1234,5" with 5 and 2 is 01234 and 50. Extra
// decimals are cut, not rounded: "0,999" gives 99. A minus sign takes an additional place, and a
// whole part that is too long is kept: 123456 with 3 and 2 gives eight digits.
TEST_F(UtilesTest, FmtNroAS400WritesDigitsWithImpliedDecimals)
{
    const struct {
        const char *numero;
        int n, d;
        const char *esperado;
    } casos[] = {
        {"1234,5", 5, 2, "0123450"}, {"-12,345", 5, 2, "-0001234"}, {"7", 5, 2, "0000700"},
        {"0,999", 5, 2, "0000099"},  {"12", 3, 0, "012"},           {"123456", 3, 2, "12345600"},
        {"1,5", 13, 6, "0000000000001500000"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FmtNroAS400::FmtNroAS400(c.numero, c.n, c.d), c.esperado) << c.numero;

    regional::Settings s;
    s.decimal = '.';
    s.thousands = ',';
    regional::Set(s);
    EXPECT_EQ(FmtNroAS400::FmtNroAS400("1234.5", 5, 2), "0123450");
    EXPECT_EQ(FmtNroAS400::FmtNroAS400("1234,5", 5, 2), "0123400");  // the comma is no separator now
}

TEST_F(ListaRapidaTest, FillsComboAndListWithDescriptionThenCode)
{
    ado::Recordset rs;
    rs.Open("SELECT idTipo, Descripcion FROM TA_TIPOS_PRUEBA ORDER BY idTipo DESC", gBaseDatos().gCnn());
    QComboBox cbo;
    vb::Declare(&cbo, "CboTipo");
    cbo.addItem("viejo");
    // In descending order the codes come as 12, 3, 1. Code 12 has a null description and drops
    // out, leaving 3 and then 1.
    ASSERT_TRUE(Rt_BusquedaTextual::LlenaListaRapida(&cbo, rs, "Descripcion", "idTipo"));
    ASSERT_EQ(cbo.count(), 2);  // the row without description is skipped
    // Each text is 200 characters of description and 25 of right-aligned code, so the code can be
    // read back from the last 25.
    EXPECT_EQ(cbo.itemText(0), QString("Herramientas €").leftJustified(200) + QString("3").rightJustified(25));
    EXPECT_EQ(cbo.itemText(1).trimmed().left(9), "Repuestos");
    EXPECT_EQ(cbo.itemText(1).right(25).trimmed(), "1");
    EXPECT_EQ(cbo.currentIndex(), 0);

    QListWidget lst;
    vb::Declare(&lst, "LstTipo");
    // The recordset was already walked to fill the combo, so the routine has to start again from
    // the first row.
    ASSERT_TRUE(Rt_BusquedaTextual::LlenaListaRapida(&lst, rs, "Descripcion", "idTipo"));
    EXPECT_EQ(lst.count(), 2);
    EXPECT_EQ(lst.currentRow(), 0);

    // A control of another type gets no items.
    QComboBox otro;
    // The declared type name decides, not the Qt class: this is a QComboBox too. The call still
    // returns true.
    vb::Declare(&otro, "Otro", "ImageCombo");
    EXPECT_TRUE(Rt_BusquedaTextual::LlenaListaRapida(&otro, rs, "Descripcion", "idTipo"));
    EXPECT_EQ(otro.count(), 0);
}

TEST_F(ListaRapidaTest, EmptyRecordsetLeavesTheListAndAFailureIsShown)
{
    ado::Recordset vacio;
    vacio.Open("SELECT idTipo, Descripcion FROM TA_TIPOS_PRUEBA WHERE 1 = 0", gBaseDatos().gCnn());
    QComboBox cbo;
    vb::Declare(&cbo, "CboTipo");
    cbo.addItem("queda");
    EXPECT_FALSE(Rt_BusquedaTextual::LlenaListaRapida(&cbo, vacio, "Descripcion", "idTipo"));
    EXPECT_EQ(cbo.count(), 1);

    ado::Recordset rs;
    rs.Open("SELECT idTipo, Descripcion FROM TA_TIPOS_PRUEBA", gBaseDatos().gCnn());
    // Queued before the call, because the message box opens inside it.
    ops->answerMsg(ui::vbOK);
    EXPECT_FALSE(Rt_BusquedaTextual::LlenaListaRapida(&cbo, rs, "NoExiste", "idTipo"));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
    // A fill that fails half-way must turn painting on again, or the combo would stay frozen on
    // screen.
    EXPECT_TRUE(cbo.updatesEnabled());
}
