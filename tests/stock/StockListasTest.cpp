// Lot, serial, pair and position lists of a voucher line, the size/colour/sex
// breakdown, and lot codes kept unchanged by the database.
#include "StockDb.h"

#include "stock/ModGlobal_Talles.h"
#include "vouchers/ClsCmnCptes.h"

#include <gtest/gtest.h>

namespace {

const QString y = QString(QChar(0xFF));  // CHR(255)

// ‹…› notation of the lists: "ÿ" is CHR(255).
QString L(const char *texto)
{
    return QString::fromUtf8(texto);
}

QStringList Arr(std::initializer_list<const char *> elementos)
{
    QStringList r;
    for (const char *e : elementos)
        r << QString::fromUtf8(e);
    return r;
}

class ListasTest : public testsupport::PanolTest {
protected:
    ClsCmnCptes cpte;
};

TEST_F(ListasTest, SplittingGivesTheEntriesAndAClosingEmptyElement)
{
    struct Caso {
        const char *lista;
        QStringList esperado;
    };
    const Caso casos[] = {
        {" |L1|L2| ", Arr({"L1", "L2", ""})},
        {"L1", Arr({"L1", ""})},
        {"", Arr({""})},
        {"   ", Arr({""})},
        {"|", Arr({""})},
        {"L1|L2", Arr({"L1", "L2", ""})},       // the missing final "|" is added
        {"|A||B|", Arr({"A", "", "B", ""})},    // empty entries stay
        {"|A|A|", Arr({"A", "A", ""})},         // so do duplicates
        {"| A  | B|", Arr({"A", "B", ""})},     // entries trimmed
        {"|L1ÿS1|ÿS2|", Arr({"L1ÿS1", "ÿS2", ""})},
    };
    for (const Caso &c : casos) {
        QStringList arreglo = Arr({"viejo", "contenido"});
        cpte.DescomponeSerieLote(L(c.lista), arreglo);
        EXPECT_EQ(arreglo, c.esperado) << c.lista;
    }
}

TEST_F(ListasTest, ReadersDifferOnListsWithoutTheirFinalBar)
{
    // Counting.
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(QString()), 0);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("|")), 0);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("   ")), 0);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("||")), 1);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("|A|A|")), 2);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("A")), 1);
    EXPECT_EQ(cpte.Cantidad_Series_Lotes(L("A|B")), 2);

    // Taking one entry: untrimmed, and never a final entry without "|".
    struct Extrae {
        const char *lista;
        int posicion;
        const char *esperado;
    };
    const Extrae extraidos[] = {
        {"|A|B|", 1, "A"}, {"|A|B|", 2, "B"}, {"|A|B|", 0, ""}, {"|A|B|", 3, ""},
        {"A", 1, "A"},     {"| A |B|", 1, " A "}, {"A|B", 2, ""}, {"A|B", 1, "A"},
        {"|A||B|", 2, ""}, {"|A||B|", 3, "B"},
    };
    for (const Extrae &e : extraidos)
        EXPECT_EQ(cpte.ExtraeSerieLote(L(e.lista), int16_t(e.posicion)), L(e.esperado))
            << e.lista << " @" << e.posicion;

    // Searching: trimmed, without regard to case; a single entry without "|" is never found.
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|L1ÿS1|L2ÿ|"), L("l2ÿ")), 2);
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|L1ÿS1|L2ÿ|"), L(" L1ÿS1 ")), 1);
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|L1ÿS1|L2ÿ|"), L("L3ÿ")), 0);
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("L1"), L("L1")), 0);
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|A|B"), L("B")), 0);    // final entry not examined
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|A|a|"), L("a")), 1);   // the first one wins
    EXPECT_EQ(cpte.Busca_Lotes_Series(L("|A||B|"), QString()), 2);

    // Distinct entries: skipped when empty or repeated, the final one left out.
    EXPECT_EQ(cpte.StrSerieLote(L("|A|a|B|")), L(" A B"));
    EXPECT_EQ(cpte.StrSerieLote(L("|A|b|a|")), L(" A b"));
    EXPECT_EQ(cpte.StrSerieLote(L("|A||B|C")), L(" A B"));
    EXPECT_EQ(cpte.StrSerieLote(L("A")), QString());
}

TEST_F(ListasTest, RowCountOfASerialAndALotList)
{
    struct Caso {
        const char *series, *lotes;
        int consolidado, sinConsolidar;
    };
    const Caso casos[] = {
        {"|S1|S2|S1|", "|L1|L2|L3|", 2, 3},   // serials given: lots take no part
        {"", "|L1|l1|L2|", 2, 3},             // lots compared without regard to case
        {"|-|-|", "", 1, 2},                  // two empty dialog cells
        {"   ", "|L1|", 0, 0},                // a blank serial list puts the lots aside
        {"", "", 0, 0},
        {"|S1||S2|", "", 2, 3},               // an empty entry is not a row when consolidated
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(cpte.Cuenta_Series_Lotes(L(c.series), L(c.lotes)), c.consolidado) << c.series << " / " << c.lotes;
        EXPECT_EQ(cpte.Cuenta_Series_Lotes(L(c.series), L(c.lotes), true), c.sinConsolidar)
            << c.series << " / " << c.lotes;
    }
}

TEST_F(ListasTest, PairsFromLotsAndTheLotOfTheFirstPositiveQuantity)
{
    EXPECT_EQ(cpte.InsertaCHR255(L("|L1|L2|")), L("|L1ÿ|L2ÿ|"));
    EXPECT_EQ(cpte.InsertaCHR255(L("L1|L2|")), L("|1ÿ|L2ÿ|"));  // the first character is dropped
    EXPECT_EQ(cpte.InsertaCHR255(QString()), L("|"));
    EXPECT_EQ(cpte.InsertaCHR255(L("|")), L("|"));

    QString cantidades = L("|0|0|3|"), lotes = L("|L1ÿ|L2ÿ|L3ÿ|");
    EXPECT_EQ(cpte.ExtraeSerieLoteConValor(cantidades, lotes), L("L3"));
    EXPECT_EQ(lotes, L("|L1|L2|L3|"));
    EXPECT_EQ(cantidades, L("|0|0|3|"));

    // "-" (an empty cell) and zeros are not positive; a quantity past the lots gives "".
    cantidades = L("|-|0,5|");
    lotes = L("|L1ÿ|L2ÿS9|");
    EXPECT_EQ(cpte.ExtraeSerieLoteConValor(cantidades, lotes), L("L2S9"));
    cantidades = L("|0|0|");
    lotes = L("|L1ÿ|L2ÿ|");
    EXPECT_EQ(cpte.ExtraeSerieLoteConValor(cantidades, lotes), QString());
    cantidades = L("|0|0|7|");
    lotes = L("|L1ÿ|");
    EXPECT_EQ(cpte.ExtraeSerieLoteConValor(cantidades, lotes), QString());
}

TEST_F(ListasTest, PositionListSplitsIntoPositionsQuantitiesAndLots)
{
    QStringList pos = Arr({"x"}), cant = Arr({"x"}), lotes = Arr({"x"});
    cpte.DescomponePosicionCantidadLote(L("|A-01*5|B-02*2|"), L("|L1|L2|"), pos, cant, lotes);
    EXPECT_EQ(pos, Arr({"A-01", "B-02", ""}));
    EXPECT_EQ(cant, Arr({"5", "2", ""}));
    EXPECT_EQ(lotes, Arr({"L1", "L2", ""}));

    cpte.DescomponePosicionCantidadLote(L("|X*1*2|"), QString(), pos, cant, lotes);
    EXPECT_EQ(pos, Arr({"X", ""}));
    EXPECT_EQ(cant, Arr({"1*2", ""}));
    EXPECT_EQ(lotes, Arr({""}));

    // Without any "|" no position is taken.
    cpte.DescomponePosicionCantidadLote(L("A-01*5"), L("|L1|"), pos, cant, lotes);
    EXPECT_EQ(pos, Arr({""}));
    EXPECT_EQ(cant, Arr({""}));
    EXPECT_EQ(lotes, Arr({"L1", ""}));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ListasTest, AMalformedPositionListIsReportedAndGoingOnKeepsTheArraysInStep)
{
    // An entry without "*": reported; Ignore keeps it whole with no quantity.
    ops->answerMsg(ui::vbIgnore);
    QStringList pos, cant, lotes;
    cpte.DescomponePosicionCantidadLote(L("|A-01*5|B-02|C-03*1|"), L("|L1|L2|L3|"), pos, cant, lotes);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(L("Cuenta_Series_Y_Lotes%"))) << ops->boxes[0].title.toStdString();
    EXPECT_EQ(pos, Arr({"A-01", "B-02", "C-03", ""}));
    EXPECT_EQ(cant, Arr({"5", "", "1", ""}));
    EXPECT_EQ(lotes, Arr({"L1", "L2", "L3", ""}));

    // A last entry without its "|": Ignore leaves it out.
    ops->clear();
    ops->answerMsg(ui::vbIgnore);
    cpte.DescomponePosicionCantidadLote(L("|A-01*5|B-02*2"), QString(), pos, cant, lotes);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(pos, Arr({"A-01", ""}));
    EXPECT_EQ(cant, Arr({"5", ""}));

    // Abort leaves with what was built, the lots not split yet.
    ops->clear();
    ops->answerMsg(ui::vbAbort);
    cpte.DescomponePosicionCantidadLote(L("|A-01|B-02*2|"), L("|L1|L2|"), pos, cant, lotes);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(pos, Arr({"A-01", "B-02*2", ""}));
    EXPECT_EQ(lotes, Arr({""}));
}

TEST_F(ListasTest, SizeColourAndSexBreakdown)
{
    struct Caso {
        const char *seleccion;
        QStringList talles, colores, sexos;
    };
    const Caso casos[] = {
        {"|38-ROJO-H|40-AZUL-M|", Arr({"38", "40", ""}), Arr({"ROJO", "AZUL", ""}), Arr({"H", "M", ""})},
        {"38-ROJO-H|40-AZUL-M|", Arr({"38", "40", ""}), Arr({"ROJO", "AZUL", ""}), Arr({"H", "M", ""})},
        {"", Arr({""}), Arr({""}), Arr({""})},
        {"38-ROJO-H", Arr({""}), Arr({""}), Arr({""})},
        {"| 38-ROJO-H |", Arr({"38", ""}), Arr({"ROJO", ""}), Arr({"H", ""})},
        {"|38 -ROJO CLARO- H|", Arr({"38 ", ""}), Arr({"ROJO CLARO", ""}), Arr({" H", ""})},
        {"|38-ROJO-H-X|", Arr({"38", ""}), Arr({"ROJO", ""}), Arr({"H-X", ""})},
        {"|38-ROJO-H|   ", Arr({"38", ""}), Arr({"ROJO", ""}), Arr({"H", ""})},
        // A last entry not closed by "|" is taken; a missing part stays empty.
        {"|38-ROJO-H|40-AZUL", Arr({"38", "40", ""}), Arr({"ROJO", "AZUL", ""}), Arr({"H", "", ""})},
        {"|38|", Arr({"38", ""}), Arr({"", ""}), Arr({"", ""})},
    };
    for (const Caso &c : casos) {
        QStringList t = Arr({"viejo"}), co = Arr({"viejo"}), s = Arr({"viejo"});
        ModGlobal::ExtraeTalles_colores_sexo(L(c.seleccion), L("-"), t, co, s);
        EXPECT_EQ(t, c.talles) << c.seleccion;
        EXPECT_EQ(co, c.colores) << c.seleccion;
        EXPECT_EQ(s, c.sexos) << c.seleccion;
    }
}

class LotesDbTest : public StockDbTest {
protected:
    ClsCmnCptes cpte;
};

TEST_F(LotesDbTest, NextAutomaticLotFollowsTheLotsThatBeginWithABlank)
{
    EXPECT_EQ(cpte.ObtieneLoteAutomatico(), L("1"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, Cantidad) VALUES "
              "('IR', '000100000001X', 'A', 'L-999', 1), "
              "('IR', '000100000001X', 'A', '                       99', 1), "
              "('IR', '000100000001X', 'A', '                      123', 1)"));
    EXPECT_EQ(cpte.ObtieneLoteAutomatico(), L("124"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(LotesDbTest, ALotWithChr255OrAnAccentRoundTripsThroughTheDatabase)
{
    const QString lote = L("LÓTE-ñ") + y + L("S1");
    ASSERT_EQ(lote.size(), 9);
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, IdUnidad, UsaLote, UsaSerie) VALUES ('CAÑO', 'UN', 1, 0)"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, NroLote, Cantidad) VALUES "
              "('IR', '000100000001X', 'PA01', 'CAÑO', '") + lote + L("', 4)"));
    const QString leido = Lee(L("SELECT NroLote FROM V_MV_STOCK WHERE IdArticulo = 'CAÑO'"));
    EXPECT_EQ(leido, lote);
    EXPECT_EQ(leido.back(), QChar(u'1'));
    EXPECT_EQ(leido.at(6), QChar(0xFF));
    // Found again by the lot balance, written the same way.
    EXPECT_DOUBLE_EQ(cpte.ObtieneStockLOTE(L("CAÑO"), L("PA01"), lote), 4);
    // A list of that pair gives it back whole.
    EXPECT_EQ(cpte.ExtraeSerieLote(L("|") + leido + L("|"), 1), lote);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
