// The VB control vocabulary: identity, control order, twips, the grid's cell
// events, the list view's items, checks, tags and sorting.
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QApplication>
#include <QKeyEvent>
#include <cmath>
#include <random>
#include <gtest/gtest.h>

using namespace vb;

TEST(VbControls, IdentityAndControlOrder)
{
    QDialog form;
    form.setObjectName("FrmPrueba");
    auto *t0 = Declare(new QLineEdit(&form), "txtFields", "", "CODIGO", 0, "V_MA_ARTICULOS");
    auto *frame = Declare(new QGroupBox(&form), "Frame1");
    auto *t1 = Declare(new QLineEdit(frame), "txtFields", "", "DESCRIPCION", 1);
    auto *chk = Declare(new QCheckBox(frame), "Check1", "", "ACTIVO");
    auto *btn = new QPushButton(&form);  // no name: not a control
    auto *combo = new QComboBox(&form);
    combo->setObjectName("Combo1");      // a name and a known class are enough
    (void)btn;

    EXPECT_EQ(TypeName(t0), "TextBox");
    EXPECT_EQ(TypeName(frame), "Frame");
    EXPECT_EQ(TypeName(chk), "CheckBox");
    EXPECT_EQ(TypeName(combo), "ComboBox");
    EXPECT_EQ(Tag(t0), "V_MA_ARTICULOS");
    EXPECT_EQ(DataField(t1), "DESCRIPCION");
    EXPECT_TRUE(EsArregloDeControles(t1));
    EXPECT_FALSE(EsArregloDeControles(chk));
    EXPECT_EQ(Index(chk), -1);

    const auto all = Controls(&form);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], t0);
    EXPECT_EQ(all[1], frame);
    EXPECT_EQ(all[2], t1);   // inside the frame, before the next sibling of the frame
    EXPECT_EQ(all[3], chk);
    EXPECT_EQ(all[4], combo);

    EXPECT_EQ(Control(&form, "TXTFIELDS", 1), t1);
    EXPECT_EQ(Control(&form, "txtFields", 7), nullptr);
    EXPECT_EQ(ControlsNamed(&form, "txtfields").size(), 2u);
    EXPECT_EQ(Container(t1), frame);
    EXPECT_EQ(Container(t0), &form);
    EXPECT_EQ(Container(&form), nullptr);
}

TEST(VbControls, DataFieldAndTagBelongToTheirControlAlone)
{
    auto *a = new QLineEdit;
    EXPECT_EQ(DataField(a), "");
    EXPECT_EQ(Tag(a), "");
    EXPECT_EQ(DataField(nullptr), "");
    SetDataField(a, "idarticulo");
    SetTag(a, "V_MA_ARTICULOS");
    SetDataField(a, "CANTIDAD");  // set again: the last value holds
    EXPECT_EQ(DataField(a), "CANTIDAD");
    EXPECT_EQ(Tag(a), "V_MA_ARTICULOS");

    auto *b = new QLineEdit;
    EXPECT_EQ(DataField(b), "");
    SetTag(b, "OTRA");
    EXPECT_EQ(Tag(a), "V_MA_ARTICULOS");

    // A control made after another was destroyed (often at the same
    // address) starts with no data field and no tag.
    delete a;
    for (int i = 0; i < 8; ++i) {
        auto *n = new QLineEdit;
        EXPECT_EQ(DataField(n), "");
        EXPECT_EQ(Tag(n), "");
        delete n;
    }
    EXPECT_EQ(Tag(b), "OTRA");
    delete b;
}

TEST(VbControls, TwipsFollowTheScreenDpiAndPlacesAreInTheContainer)
{
    const int tpp = TwipsPerPixelX();
    ASSERT_GT(tpp, 0);
    EXPECT_EQ(PixelsToTwipsX(10), 10 * 1440 / int(std::lround(1440.0 / tpp)));
    EXPECT_EQ(TwipsToPixelsX(PixelsToTwipsX(37)), 37);
    EXPECT_GT(ScreenWidth(), 0);
    EXPECT_GT(ScreenHeight(), 0);

    QDialog form;
    auto *frame = Declare(new QGroupBox(&form), "Frame1");
    auto *page = new QWidget(frame);  // a plain holder is no container of its own
    page->move(10, 10);
    auto *t = Declare(new QLineEdit(page), "Text1");
    frame->move(TwipsToPixelsX(1500), TwipsToPixelsY(900));
    t->move(20, 5);
    EXPECT_EQ(Left(t), PixelsToTwipsX(30));
    EXPECT_EQ(Top(t), PixelsToTwipsY(15));
    SetLeft(t, PixelsToTwipsX(50));
    EXPECT_EQ(t->x(), 40);
    EXPECT_EQ(Left(frame), PixelsToTwipsX(TwipsToPixelsX(1500)));
    SetWidth(t, 3000);
    EXPECT_NEAR(Width(t), 3000, tpp);
    EXPECT_THROW(SetWidth(t, -1), vb::Error);
}

TEST(VbControls, ValuesAndTheirInvalidSettings)
{
    QDialog form;
    auto *chk = Declare(new QCheckBox(&form), "Check1");
    SetCheckValue(chk, 2);
    EXPECT_EQ(CheckValue(chk), 2);
    SetCheckValue(chk, 1);
    EXPECT_EQ(CheckValue(chk), 1);
    EXPECT_THROW(SetCheckValue(chk, 3), vb::Error);

    auto *cbo = Declare(new QComboBox(&form), "Combo1");
    cbo->addItems({"a", "b", "c"});
    SetListIndex(cbo, 2);
    EXPECT_EQ(ListIndex(cbo), 2);
    try {
        SetListIndex(cbo, 3);
        FAIL() << "an index beyond the list must be refused";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, 380);
    }
    EXPECT_EQ(ListIndex(cbo), 2);
}

TEST(VbControls, OptionButtonsOfAGroupCanAllBeCleared)
{
    QDialog f;
    auto *a = Declare(new QRadioButton(&f), "Opt", "", "", 0);
    auto *b = Declare(new QRadioButton(&f), "Opt", "", "", 1);
    SetOptionValue(a, true);
    EXPECT_TRUE(OptionValue(a));
    SetOptionValue(b, true);  // choosing one still clears the others
    EXPECT_FALSE(OptionValue(a));
    SetOptionValue(b, false);  // Value = False leaves the group unchosen
    EXPECT_FALSE(OptionValue(a));
    EXPECT_FALSE(OptionValue(b));
    SetOptionValue(a, true);  // and the group stays exclusive
    SetOptionValue(b, true);
    EXPECT_FALSE(OptionValue(a));
    EXPECT_TRUE(OptionValue(b));
}

TEST(MSFlexGrid, CellEventsFireForMovesByCodeAndByTheOperator)
{
    MSFlexGrid g;
    g.SetCols(4);
    g.SetRows(5);
    std::vector<std::string> log;
    QObject::connect(&g, &MSFlexGrid::LeaveCell, [&] { log.push_back("leave " + std::to_string(g.Row()) + "," + std::to_string(g.Col())); });
    QObject::connect(&g, &MSFlexGrid::EnterCell, [&] { log.push_back("enter " + std::to_string(g.Row()) + "," + std::to_string(g.Col())); });
    QObject::connect(&g, &MSFlexGrid::RowColChange, [&] { log.push_back("rowcol"); });

    g.SetRow(3);
    EXPECT_EQ((std::vector<std::string>{"leave 1,1", "enter 3,1", "rowcol"}), log);
    log.clear();
    g.SetRow(3);  // no move, no event
    EXPECT_TRUE(log.empty());

    g.show();
    g.setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&g, &right);
    EXPECT_EQ((std::vector<std::string>{"leave 3,1", "enter 3,2", "rowcol"}), log);
    EXPECT_EQ(g.Col(), 2);

    // The operator cannot move into the fixed cells; code can.
    log.clear();
    g.SetCol(1);
    log.clear();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&g, &left);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.currentColumn(), 1);
    g.SetCol(0);
    EXPECT_EQ(g.Col(), 0);

    EXPECT_THROW(g.SetRow(5), vb::Error);
    EXPECT_EQ(g.Row(), 3);
}

TEST(MSFlexGrid, TextMatrixRowsColumnsAndWidths)
{
    MSFlexGrid g;
    g.SetCols(3);
    g.SetRows(2);
    g.SetTextMatrix(0, 1, "Código");
    g.AddItem("A1\tB1\tC1");
    g.AddItem("X\tY", 1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 0), "X");
    EXPECT_EQ(g.TextMatrix(1, 2), "");
    EXPECT_EQ(g.TextMatrix(3, 2), "C1");
    EXPECT_EQ(g.TextMatrix(0, 1), "Código");
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(2, 0), "A1");
    EXPECT_THROW(g.TextMatrix(0, 3), vb::Error);

    g.SetColWidth(1, 1500);
    EXPECT_NEAR(g.ColWidth(1), 1500, TwipsPerPixelX());
    g.SetColWidth(2, 0);
    EXPECT_EQ(g.ColWidth(2), 0);

    // Colours of the current cell follow Row and Col.
    g.SetCol(2);
    g.SetRow(2);
    g.SetCellForeColor(QColor(Qt::white));
    EXPECT_EQ(g.CellForeColor(), QColor(Qt::white));
    g.SetRow(1);
    EXPECT_NE(g.CellForeColor(), QColor(Qt::white));

    g.SetRowData(2, 77);
    EXPECT_EQ(g.RowData(2), 77);
    g.Clear();
    EXPECT_EQ(g.TextMatrix(2, 0), "");
    EXPECT_EQ(g.Rows(), 3);
}

namespace {
QStringList Column(const ListView &lv, int k)
{
    QStringList out;
    for (ListItem *it : lv.Items())
        out << (k == 0 ? it->Text() : it->SubItems(k));
    return out;
}
} // namespace

TEST(ListView, ItemsSubItemsTagsChecksAndHeaders)
{
    ListView lv;
    ColumnHeader *h1 = lv.AddColumn("Código", 1200);
    lv.AddColumn("Descripción", 3000, 0, "desc");
    ColumnHeader *h3 = lv.AddColumn("Cantidad", 1000, 1);
    h3->SetTag("NUMBER");
    EXPECT_EQ(lv.ColumnCount(), 3);
    EXPECT_EQ(h3->Index(), 3);
    EXPECT_EQ(h3->SubItemIndex(), 2);
    EXPECT_EQ(lv.ColumnByKey("desc")->Text(), "Descripción");
    EXPECT_NEAR(h1->Width(), 1200, TwipsPerPixelX());

    ListItem *a = lv.Add(-1, "k1", "A01");
    a->SetSubItems(1, "Tornillo");
    a->SetSubItems(2, "10");
    a->SetSubItemTag(2, "diez");
    a->SetTag("fila");
    EXPECT_EQ(lv.Item(1)->SubItems(1), "Tornillo");
    EXPECT_EQ(lv.Item(1)->SubItemTag(2), "diez");
    EXPECT_EQ(lv.ItemByKey("k1"), a);
    EXPECT_EQ(a->Tag(), "fila");
    EXPECT_EQ(a->Index(), 1);
    EXPECT_THROW(a->SetSubItems(3, "x"), vb::Error);
    EXPECT_THROW(lv.Item(2), vb::Error);
    EXPECT_THROW(lv.Add(-1, "k1", "dup"), vb::Error);

    // Checks kept while the check boxes are off, shown when turned on.
    a->SetChecked(true);
    EXPECT_TRUE(a->Checked());
    lv.SetCheckboxes(true);
    EXPECT_EQ(a->checkState(0), Qt::Checked);

    int checks = 0;
    QObject::connect(&lv, &ListView::ItemCheck, [&](ListItem *it) { ++checks; EXPECT_EQ(it, a); });
    a->SetChecked(false);  // by code: no event
    EXPECT_EQ(checks, 0);
    a->setCheckState(0, Qt::Checked);  // as a click on the box does
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(a->Checked());

    ColumnHeader *clicked = nullptr;
    QObject::connect(&lv, &ListView::ColumnClick, [&](ColumnHeader *h) { clicked = h; });
    emit lv.header()->sectionClicked(2);
    EXPECT_EQ(clicked, h3);
}

TEST(ListView, SortsByTheTextOfItsKeyColumnAndKeepsRowsInPlaceOnTextChanges)
{
    ListView lv;
    lv.AddColumn("Código");
    lv.AddColumn("Nombre");
    const char *rows[][2] = {{"3", "beta"}, {"1", "Alfa"}, {"2", "alfa"}, {"10", "gamma"}};
    for (auto &r : rows)
        lv.Add(-1, "", r[0])->SetSubItems(1, r[1]);

    lv.SetSortKey(1);
    lv.SetSortOrder(0);
    lv.SetSorted(true);
    // Case does not matter and equal texts keep their order.
    EXPECT_EQ(Column(lv, 0), (QStringList{"1", "2", "3", "10"}));

    lv.SetSortOrder(1);
    EXPECT_EQ(Column(lv, 1), (QStringList{"gamma", "beta", "Alfa", "alfa"}));

    lv.SetSortKey(0);
    lv.SetSortOrder(0);
    EXPECT_EQ(Column(lv, 0), (QStringList{"1", "10", "2", "3"}));  // plain text order

    // A changed text stays where it is; a new row goes to its place.
    lv.Item(1)->SetText("9");
    EXPECT_EQ(Column(lv, 0), (QStringList{"9", "10", "2", "3"}));
    lv.Add(-1, "", "25");
    EXPECT_EQ(Column(lv, 0), (QStringList{"9", "10", "2", "25", "3"}));

    lv.SetSorted(false);
    lv.Add(-1, "", "0");
    EXPECT_EQ(Column(lv, 0).last(), "0");

    // A row given whole goes to the place its sort column's text gives it,
    // and holds every sub-item; more sub-items than columns are refused.
    lv.SetSortKey(1);
    lv.SetSorted(true);
    lv.Add(-1, "k", "7", {"delta"});
    EXPECT_EQ(Column(lv, 1), (QStringList{"", "", "Alfa", "alfa", "beta", "delta", "gamma"}));
    EXPECT_EQ(lv.ItemByKey("k")->SubItems(1), "delta");
    EXPECT_THROW(lv.Add(-1, "", "8", {"x", "y"}), vb::Error);
    EXPECT_EQ(lv.Count(), 7);
}

TEST(SSTabAndStatusBar, TabsAndKeyedPanels)
{
    SSTab tab;
    tab.AddTab("Artículos");
    tab.AddTab("Borrador ");
    int previous = -1;
    QObject::connect(&tab, &SSTab::Click, [&](int p) { previous = p; });
    tab.SetTab(1);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(tab.Tabs(), 2);
    EXPECT_EQ(tab.TabCaption(1), "Borrador ");

    StatusBar bar;
    bar.AddPanel("SERVER");
    bar.AddPanel("MENSAJE", "", 1);
    bar.Panel("server")->setText("Srv: X");
    EXPECT_EQ(bar.Panel("SERVER")->text(), "Srv: X");
    EXPECT_TRUE(bar.HasPanel("mensaje"));
    EXPECT_THROW(bar.Panel("CAJA"), vb::Error);
}

TEST(ListView, KeysPutInTheCellsSortTheRowsAndTheShownTextsComeBackInPlace)
{
    // What a typed sort does: keep each shown text in the cell's tag, show a
    // key whose text order is the value order, sort, then put the texts back.
    ListView lv;
    lv.AddColumn("Nro");
    lv.AddColumn("Cantidad")->SetTag("NUMBER");
    const char *cantidades[] = {"10", "-2", "x", "", "0,5", "-10"};
    int n = 0;
    for (const char *c : cantidades) {
        ListItem *it = lv.Add(-1, "", QString::number(++n));
        it->SetSubItems(1, c);
        it->SetSubItemTag(1, "t" + QString::number(n));
    }
    const QString sep(QChar(0));
    auto key = [](const QString &t) -> QString {
        bool ok = false;
        const double v = QString(t).replace(',', '.').toDouble(&ok);
        if (!ok)
            return QString();
        const QString abs = QString::number(std::fabs(v), 'f', 4).rightJustified(12, '0');
        if (v >= 0)
            return abs;
        QString inv;
        for (QChar ch : abs)
            inv += ch.isDigit() ? QChar('9' - (ch.unicode() - '0')) : ch;
        return "&" + inv;
    };
    for (ListItem *it : lv.Items()) {
        it->SetSubItemTag(1, it->SubItems(1) + sep + it->SubItemTag(1));
        it->SetSubItems(1, key(it->SubItems(1)));
    }
    lv.SetSortOrder((lv.SortOrder() + 1) % 2);
    lv.SetSortKey(1);
    lv.SetSorted(true);
    EXPECT_EQ(lv.SortOrder(), 1);
    for (ListItem *it : lv.Items()) {
        const QStringList parts = it->SubItemTag(1).split(sep);
        it->SetSubItems(1, parts.value(0));
        it->SetSubItemTag(1, parts.value(1));
    }
    // Descending by value; texts and tags back where they were.
    EXPECT_EQ(Column(lv, 1), (QStringList{"10", "0,5", "-2", "-10", "x", ""}));
    EXPECT_EQ(Column(lv, 0), (QStringList{"1", "5", "2", "6", "3", "4"}));
    EXPECT_EQ(lv.Item(2)->SubItemTag(1), "t5");
}

// A column marked to widen to its texts shows every text written into it
// whole, by code or through AddItem; other columns, hidden ones and shorter
// texts leave the widths alone.
TEST(MSFlexGrid, AColumnThatWidensToItsTextsShowsThemWhole)
{
    MSFlexGrid g;
    g.SetCols(3);
    g.SetRows(3);
    g.SetFontSize(10);
    for (int c = 0; c < 3; ++c)
        g.SetColWidth(c, 600);
    g.SetColWidth(2, 0);
    g.SetColWidensToText(0, true);
    g.SetColWidensToText(2, true);
    const QString largo = QStringLiteral("MA01-GUANTE-NITRILO-T9-XL");
    const auto entra = [&](int c, const QString &t) {
        return QFontMetrics(g.font()).horizontalAdvance(t) + 4 <= g.columnWidth(c);
    };
    g.SetTextMatrix(1, 0, largo);
    EXPECT_TRUE(entra(0, largo)) << g.columnWidth(0);
    const int ancho = g.ColWidth(0);
    g.SetTextMatrix(2, 0, QStringLiteral("A1"));
    EXPECT_EQ(g.ColWidth(0), ancho);
    g.SetTextMatrix(1, 1, largo);
    EXPECT_EQ(g.ColWidth(1), 600);
    g.SetTextMatrix(1, 2, largo);
    EXPECT_EQ(g.ColWidth(2), 0);
    // The same text written again, after the column was narrowed, widens it
    // again; in a bold cell it is measured bold, wider than the plain text.
    g.SetColWidth(0, 600);
    g.SetTextMatrix(2, 0, largo);
    EXPECT_EQ(g.ColWidth(0), ancho);
    g.SetCellFontBold(1, 0, true);
    g.SetTextMatrix(1, 0, largo);
    QFont negrita = g.font();
    negrita.setBold(true);
    EXPECT_LE(QFontMetrics(negrita).horizontalAdvance(largo) + 4, g.columnWidth(0));
    EXPECT_GT(g.ColWidth(0), ancho);
    // Unmarked, the column keeps its width.
    const int ancho2 = g.ColWidth(0);
    g.SetColWidensToText(0, false);
    g.SetTextMatrix(2, 0, largo + largo);
    EXPECT_EQ(g.ColWidth(0), ancho2);
}

// Seeded texts of every kind (codes, accented and other scripts, blanks,
// long and short) written in any order into a widening column, plain and
// bold: after each the column is exactly as wide as the widest text written
// since it was last set needs, never narrower or wider.
TEST(MSFlexGrid, AWideningColumnTakesTheWidthItsWidestTextNeeds)
{
    // The codes' own characters first; half the texts take only those.
    const QStringList piezas{QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("-"),
                             QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("MM"), QStringLiteral("fi"),
                             QStringLiteral("Ñ"), QStringLiteral("é"), QStringLiteral("漢"), QStringLiteral("Ω")};
    for (unsigned semilla = 1; semilla <= 8; ++semilla) {
        std::mt19937 azar(semilla);
        MSFlexGrid g;
        g.SetCols(2);
        g.SetRows(4);
        g.SetFontSize(8 + int(azar() % 4));
        g.SetColWidensToText(1, true);
        g.SetColWidth(1, 200 + int(azar() % 2000));
        const bool negrita = azar() % 2;
        if (negrita)
            g.SetCellFontBold(2, 1, true);
        const int margen =
            2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1) + (g.showGrid() ? 1 : 0) + 2;
        int esperado = g.ColWidth(1);
        for (int i = 0; i < 60; ++i) {
            QString texto;
            const unsigned de = azar() % 2 ? 8 : unsigned(piezas.size());
            for (int n = int(azar() % 30); n > 0; --n)
                texto += piezas[int(azar() % de)];
            const int fila = 1 + int(azar() % 3);
            g.SetTextMatrix(fila, 1, texto);
            QFont letra = g.font();
            letra.setBold(negrita && fila == 2);
            if (!texto.trimmed().isEmpty())
                esperado = std::max(esperado,
                                    PixelsToTwipsX(QFontMetrics(letra).horizontalAdvance(texto) + margen + 1));
            ASSERT_EQ(g.ColWidth(1), esperado) << "seed " << semilla << " text '" << texto.toStdString() << "'";
        }
    }
}

TEST(MSFlexGrid, FlatIndexWidthsFillAndClear)
{
    MSFlexGrid g;
    g.SetCols(4);
    g.SetRows(3);
    // TextArray walks the cells row by row; on row 0 it is the header.
    g.SetTextArray(2, "Cant.");
    g.SetTextArray(5, "A1");
    EXPECT_EQ(g.TextMatrix(0, 2), "Cant.");
    EXPECT_EQ(g.TextMatrix(1, 1), "A1");
    EXPECT_EQ(g.TextArray(5), "A1");
    EXPECT_THROW(g.TextArray(12), vb::Error);

    // A width set by code reads back as set, so widths add up exactly.
    g.SetColWidth(1, 1237);
    EXPECT_EQ(g.ColWidth(1), 1237);
    g.SetColWidth(1, g.ColWidth(1) - 480);
    EXPECT_EQ(g.ColWidth(1), 757);

    // FillStyle 1 applies a cell format to the selection, 0 to the current cell.
    g.SetRowCol(1, 1);
    g.SetRowSel(2);
    g.SetColSel(3);
    g.SetFillStyle(1);
    g.SetCellAlignment(7);
    g.SetFillStyle(0);
    g.SetCellBackColor(OleColor(65535));
    EXPECT_EQ(g.model()->index(2, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignVCenter | Qt::AlignRight));
    EXPECT_EQ(g.CellBackColor(1, 1), QColor(255, 255, 0));
    EXPECT_NE(g.CellBackColor(2, 3), QColor(255, 255, 0));
    EXPECT_EQ(OleColorValue(g.CellBackColor(1, 1)), 65535);

    // Clear drops texts and the cells' own formats; rows, columns and widths stay.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(0, 2), "");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_NE(g.CellBackColor(1, 1), QColor(255, 255, 0));
    EXPECT_EQ(g.model()->index(2, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignVCenter | Qt::AlignLeft));
    EXPECT_EQ(g.ColWidth(1), 757);
    EXPECT_EQ(g.Rows(), 3);
}

TEST(MSFlexGrid, ACellRewrittenLongerShorterOrEmptyLeavesTheOtherCellsAlone)
{
    MSFlexGrid g;
    g.SetCols(120);
    g.SetRows(2);
    const auto texto = [](int c) { return QStringLiteral("c%1").arg(c); };
    for (int c = 0; c < 120; c += 3)
        g.SetTextMatrix(1, c, texto(c));
    for (const QString &nuevo : {QStringLiteral("una descripción bastante más larga"), QStringLiteral("x"),
                                 QString(), QStringLiteral("otra vez larga")}) {
        SCOPED_TRACE(nuevo.toStdString());
        g.SetTextMatrix(1, 1, nuevo);
        g.SetTextMatrix(1, 60, nuevo);
        g.SetTextMatrix(1, 117, nuevo);
        for (int c = 0; c < 120; ++c) {
            const QString esperado = c == 1 || c == 60 || c == 117 ? nuevo : c % 3 == 0 ? texto(c) : QString();
            ASSERT_EQ(g.TextMatrix(1, c), esperado) << c;
        }
    }
    // The last cells emptied: the row reads empty past the last text.
    g.SetTextMatrix(1, 117, QString());
    g.SetTextMatrix(1, 114, QString());
    EXPECT_EQ(g.TextMatrix(1, 111), texto(111));
    EXPECT_EQ(g.TextMatrix(1, 119), "");
    g.SetTextMatrix(1, 119, "fin");
    EXPECT_EQ(g.TextMatrix(1, 119), "fin");
    EXPECT_EQ(g.TextMatrix(1, 118), "");
}

// Seeded random writes, some long enough to take a row past 65,536
// characters and back, and columns taken away: every cell reads what a plain
// table of texts holds.
TEST(MSFlexGrid, RandomWritesReadBackAsAPlainTableHolds)
{
    for (unsigned semilla = 1; semilla <= 6; ++semilla) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        const auto hasta = [&](int n) { return int(azar() % unsigned(n)); };
        int cols = 40;
        MSFlexGrid g;
        g.SetCols(cols);
        g.SetRows(3);
        std::vector<std::vector<QString>> tabla(3, std::vector<QString>(size_t(cols)));
        for (int paso = 0; paso < 400; ++paso) {
            if (hasta(60) == 0 && cols > 5) {
                cols -= 1 + hasta(4);
                g.SetCols(cols);
                for (auto &fila : tabla)
                    fila.resize(size_t(cols));
            }
            const int r = hasta(3), c = hasta(cols);
            QString t;
            switch (hasta(6)) {
            case 0: break;  // emptied
            case 1: t = QString(20000 + hasta(15000), QChar(u'a' + hasta(26))); break;
            default: t = QStringLiteral("v%1ñ").arg(hasta(100000)); break;
            }
            g.SetTextMatrix(r, c, t);
            tabla[size_t(r)][size_t(c)] = t;
            for (int fr = 0; fr < 3; ++fr)
                for (int fc = 0; fc < cols; ++fc)
                    ASSERT_EQ(g.TextMatrix(fr, fc), tabla[size_t(fr)][size_t(fc)]) << "step " << paso << " cell " << fr << "," << fc;
        }
    }
}

// Texts kept and put back: whatever was written since (cells rewritten,
// long rows past the short form of their ends, rows and columns added or
// removed), the grid reads back as it was when they were kept.
TEST(MSFlexGrid, KeptTextsPutBackReadAsTheyWere)
{
    for (unsigned semilla = 1; semilla <= 6; ++semilla) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        const auto hasta = [&](int n) { return int(azar() % unsigned(n)); };
        const auto texto = [&]() -> QString {
            switch (hasta(5)) {
            case 0: return QString();
            case 1: return QString(30000 + hasta(40000), QChar(u'a' + hasta(26)));
            default: return QStringLiteral("v%1ñ").arg(hasta(100000));
            }
        };
        MSFlexGrid g;
        g.SetCols(12);
        g.SetRows(6);
        const auto escribe = [&](int veces) {
            for (int k = 0; k < veces; ++k)
                g.SetTextMatrix(hasta(g.Rows()), hasta(g.Cols()), texto());
        };
        const auto lee = [&] {
            std::vector<QStringList> t(size_t(g.Rows()));
            for (int r = 0; r < g.Rows(); ++r)
                for (int c = 0; c < g.Cols(); ++c)
                    t[size_t(r)] << g.TextMatrix(r, c);
            return t;
        };
        escribe(40);
        const auto antes = lee();
        const auto guardados = g.GuardaTextos();
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            if (hasta(2))
                g.SetRows(2 + hasta(8));
            if (hasta(2))
                g.SetCols(3 + hasta(12));
            escribe(30);
            g.PoneTextos(*guardados);
            ASSERT_EQ(g.Rows(), 6);
            ASSERT_EQ(g.Cols(), 12);
            ASSERT_EQ(lee(), antes) << "round " << vuelta;
        }
    }
}

TEST(MSFlexGrid, ABatchTellsTheViewOnceAndEveryCellIsReadableAtOnce)
{
    MSFlexGrid g;
    g.SetCols(6);
    g.SetRows(4);
    struct Aviso {
        int r0, c0, r1, c1;
    };
    std::vector<Aviso> avisos;
    QObject::connect(g.model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex &a, const QModelIndex &b) {
        avisos.push_back({a.row(), a.column(), b.row(), b.column()});
    });
    const auto unico = [&](int r0, int c0, int r1, int c1) {
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos[0].r0, r0);
        EXPECT_EQ(avisos[0].c0, c0);
        EXPECT_EQ(avisos[0].r1, r1);
        EXPECT_EQ(avisos[0].c1, c1);
        avisos.clear();
    };

    // Without a batch every cell is told.
    g.SetTextMatrix(1, 1, "a");
    g.SetCellBackColor(1, 2, QColor(Qt::cyan));
    EXPECT_EQ(avisos.size(), 2u);
    avisos.clear();

    {
        MSFlexGrid::Lote lote(g);
        g.SetTextMatrix(2, 4, "b");
        g.SetTextMatrix(1, 3, "c");
        {
            MSFlexGrid::Lote dentro(g);  // an inner batch ends with the outer one
            g.SetCellBackColor(3, 1, QColor(Qt::cyan));
        }
        EXPECT_TRUE(avisos.empty());
        // The cells and the model read the new values before the view hears.
        EXPECT_EQ(g.TextMatrix(2, 4), "b");
        EXPECT_EQ(g.model()->index(1, 3).data().toString(), "c");
        EXPECT_EQ(g.CellBackColor(3, 1), QColor(Qt::cyan));
    }
    unico(1, 1, 3, 4);

    // A dialog over the grid gets it told at once; the rest waits for the end.
    {
        MSFlexGrid::Lote lote(g);
        g.SetTextMatrix(1, 5, "d");
        g.AvisaPendiente();
        unico(1, 5, 1, 5);
        g.AvisaPendiente();
        EXPECT_TRUE(avisos.empty());
        g.SetTextMatrix(3, 2, "e");
        g.SetRows(5);  // rows added at the end keep the range
        g.SetTextMatrix(4, 0, "f");
    }
    unico(3, 0, 4, 2);

    // Rows dropped before the end are not told; a row inserted in between
    // first tells what was written before it moved the rows.
    {
        MSFlexGrid::Lote lote(g);
        g.SetTextMatrix(4, 3, "g");
        g.SetTextMatrix(2, 1, "h");
        g.SetRows(3);
        EXPECT_TRUE(avisos.empty());
        g.SetTextMatrix(1, 0, "i");
        g.AddItem("x\ty", 1);
        unico(1, 0, 2, 3);
        EXPECT_EQ(g.TextMatrix(2, 0), "i");
        EXPECT_EQ(g.TextMatrix(3, 1), "h");
    }
    unico(1, 0, 1, 1);  // the inserted row's own cells, at the end
}

TEST(VbControls, MaxLengthTextWidthAndPanels)
{
    QLineEdit e;
    EXPECT_EQ(MaxLength(&e), 0);
    SetMaxLength(&e, 4);
    e.setText("ABCDEF");
    EXPECT_EQ(e.text(), "ABCD");
    SetMaxLength(&e, 0);
    EXPECT_EQ(MaxLength(&e), 0);
    QPushButton b;
    EXPECT_THROW(SetMaxLength(&b, 4), vb::Error);

    EXPECT_GT(TextWidth(&e, "XXXX"), TextWidth(&e, "XX"));
    EXPECT_EQ(TextWidth(&e, ""), 0);

    StatusBar bar;
    bar.AddPanel("Uno");
    bar.AddPanel("Stock");
    EXPECT_EQ(bar.PanelAt(2), bar.Panel("stock"));
    EXPECT_THROW(bar.PanelAt(3), vb::Error);
    EXPECT_THROW(bar.PanelAt(0), vb::Error);
}

TEST(ListView, SetColumnsLaysOutAsClearAndAddDoWhetherOrNotTheSectionsStay)
{
    ListView lv;
    const std::vector<ListView::ColumnLayout> articulos = {
        {QString(), 600, QString()}, {"Código", 1500, "STRING"}, {"Cantidad", 1200, "NUMBER"}};
    lv.SetColumns(articulos);
    ASSERT_EQ(lv.ColumnCount(), 3);
    // What a fill or the operator changed in between is laid out again.
    lv.Column(2)->SetWidth(4000);
    lv.Column(2)->SetTag("X");
    lv.Column(3)->SetAlignment(1);
    lv.SetColumns(articulos);
    ASSERT_EQ(lv.ColumnCount(), 3);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(lv.Column(c)->Text(), articulos[size_t(c - 1)].text) << c;
        EXPECT_NEAR(lv.Column(c)->Width(), articulos[size_t(c - 1)].widthTwips, 15) << c;
        EXPECT_EQ(lv.Column(c)->Tag(), articulos[size_t(c - 1)].tag) << c;
        EXPECT_EQ(lv.Column(c)->Alignment(), 0) << c;
        EXPECT_EQ(lv.Column(c)->Key(), "") << c;
    }
    // A row added after the layout is no longer aligned to the right.
    lv.Add(-1, QString(), QString(), {"A1", "7"});
    EXPECT_FALSE(lv.Items().front()->textAlignment(2) & Qt::AlignRight);

    // A column the operator dragged elsewhere is back in its place.
    lv.header()->moveSection(2, 1);
    ASSERT_EQ(lv.Column(3)->Position(), 2);
    lv.ClearItems();
    lv.SetColumns(articulos);
    EXPECT_EQ(lv.Column(2)->Position(), 2);
    EXPECT_EQ(lv.Column(3)->Position(), 3);

    // Another layout replaces the columns whole.
    const std::vector<ListView::ColumnLayout> otra = {{QString(), 0, QString()}, {"Usuario", 2000, "STRING"}};
    lv.SetColumns(otra);
    ASSERT_EQ(lv.ColumnCount(), 2);
    EXPECT_EQ(lv.columnCount(), 2);
    EXPECT_EQ(lv.Column(2)->Text(), "Usuario");
    EXPECT_EQ(lv.Column(2)->Tag(), "STRING");
    EXPECT_EQ(lv.Column(1)->Width(), 0);
}

// Emptied, a list is as clear() leaves it, whether it held rows or not: no
// row, no current row, no selection, and nothing announced for an empty one.
TEST(ListView, ClearItemsLeavesTheListAsClearDoes)
{
    ListView lv;
    lv.SetColumns({{QString(), 600, QString()}, {"Código", 1500, "STRING"}});
    int cambios = 0;
    QObject::connect(&lv, &QTreeWidget::currentItemChanged, [&] { ++cambios; });
    QObject::connect(&lv, &QTreeWidget::itemSelectionChanged, [&] { ++cambios; });
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        lv.Add(-1, QString(), QString(), {"A1"});
        lv.Add(-1, QString(), QString(), {"A2"});
        lv.SetSelectedItem(lv.Item(2));
        lv.Item(2)->SetSelected(true);
        lv.ClearItems();
        EXPECT_EQ(lv.Count(), 0);
        EXPECT_EQ(lv.currentItem(), nullptr);
        EXPECT_TRUE(lv.selectedItems().isEmpty());
        EXPECT_EQ(lv.SelectedItem(), nullptr);
        const int antes = cambios;
        lv.ClearItems();
        EXPECT_EQ(lv.Count(), 0);
        EXPECT_EQ(lv.currentItem(), nullptr);
        EXPECT_EQ(cambios, antes);
    }
    EXPECT_GT(cambios, 0);
    EXPECT_EQ(lv.Column(2)->Text(), "Código");
}

// Rows added together are what one Add each would give: texts, alignment,
// unchecked boxes without a check event, their sorted places in a sorted
// list, and a refused row leaves the rows before it in the list.
TEST(ListView, AddRowsGivesWhatOneAddEachGives)
{
    auto armar = [](ListView &lv) {
        lv.SetCheckboxes(true);
        lv.AddColumn(QString(), 300);
        lv.AddColumn("Código", 1200);
        lv.AddColumn("Cantidad", 1000, 1);
    };
    const std::vector<QStringList> filas = {{"", "B2", "7"}, {"*", "A1", "10"}, {"", "C3", ""}};
    for (bool ordenada : {false, true}) {
        ListView una, juntas;
        armar(una);
        armar(juntas);
        for (ListView *lv : {&una, &juntas}) {
            lv->SetSortKey(1);
            lv->SetSorted(ordenada);
        }
        int checks = 0;
        QObject::connect(&juntas, &ListView::ItemCheck, [&](ListItem *) { ++checks; });
        for (const QStringList &f : filas)
            una.Add(-1, QString(), f[0], f.mid(1));
        juntas.AddRows(filas);
        EXPECT_EQ(checks, 0);
        ASSERT_EQ(juntas.Count(), 3);
        for (int i = 1; i <= 3; ++i) {
            ListItem *a = una.Item(i), *b = juntas.Item(i);
            EXPECT_EQ(b->Text(), a->Text()) << ordenada << i;
            EXPECT_EQ(b->SubItems(1), a->SubItems(1)) << ordenada << i;
            EXPECT_EQ(b->SubItems(2), a->SubItems(2)) << ordenada << i;
            EXPECT_EQ(b->checkState(0), Qt::Unchecked);
            EXPECT_FALSE(b->Checked());
            EXPECT_EQ(b->Key(), "");
            EXPECT_EQ(b->textAlignment(2), a->textAlignment(2));
            EXPECT_TRUE(b->textAlignment(2) & Qt::AlignRight);
        }
        EXPECT_EQ(juntas.Item(1)->SubItems(1), ordenada ? "A1" : "B2");
    }

    ListView lv;
    armar(lv);
    EXPECT_THROW(lv.AddRows({{"", "A1", "1"}, {"", "B2", "2", "sobra"}, {"", "C3", "3"}}), vb::Error);
    ASSERT_EQ(lv.Count(), 1);
    EXPECT_EQ(lv.Item(1)->SubItems(1), "A1");
}
