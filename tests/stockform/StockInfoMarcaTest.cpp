/*
 * Exercises the stock entry window's line footer, its totals, its entry by brand and supplier
 * code, and its picture panel, plus two pure rules, the stock colour and the picture fitting. The
 * window tests share the fixture's window `f`, its database and the recorded prompts in `ops`, and
 * add their own rows through `DatosDelCaso`. They write grid cells by column number or validate a
 * typed cell, call the window's handlers directly, then read back cells, labels and prompts. The
 * order of calls matters: a label or computed cell changes when its handler runs, so the inputs
 * are written first.
 */
#include "ValidaFixture.h"

#include "shell/PictureBox.h"
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/MvStockReglas.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

namespace {

class StockInfoTest : public ValidaTest {
protected:
    // TORN has stock in two warehouses, 7 in 0001 and 4 in 0002, so a figure for one warehouse (7)
    // can't be confused with the total (11). The minimum 10 and maximum 40 are set for 0001 alone.
    QString DatosDelCaso() const override
    {
        return QStringLiteral(
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad) VALUES "
            "('AJP', '000100000001X', 'TORN', '0001', 'UN', 7), ('AJP', '000100000002X', 'TORN', '0002', 'UN', 4);"
            "INSERT INTO V_TA_DEPOSITO_MM (idarticulo, iddeposito, Minimo, Maximo) VALUES ('TORN', '0001', 10, 40);");
    }
};

TEST_F(StockInfoTest, TotalsCountTheLinesWithAQuantity)
{
    f->MSFlexGrid2->SetRows(5);
    // Three of the four quantities are not zero, hence 3 items, and they add up to 2 + 0 - 1,5 +
    // 1,5 = 2. A comma, a point and a leading blank must all be read.
    const char *cantidades[] = {"2", "0", "-1,5", " 1.5"};
    for (int r = 1; r <= 4; ++r) {
        PonCelda(r, 8, QString::fromLatin1(cantidades[r - 1]));
        // Column 17 gets 10, 20, 30 and 40. The expected amount of 100 includes the 20 of the row
        // whose quantity is zero, which the item count leaves out.
        PonCelda(r, 17, QString::number(r * 10));
    }
    // Starts at a value no count can give, so the later check proves that the call wrote it.
    long items = -1;
    vb::Currency total;
    f->ObtieneTotales(items, total);
    EXPECT_EQ(items, 3);
    EXPECT_EQ(total.toDouble(), 2.0);
    EXPECT_EQ(f->ObtieneImporte().toDouble(), 100.0);

    // An empty warehouse adds up the warehouses, 7 + 4 = 11, and an article without rows gives 0
    // rather than an error.
    EXPECT_EQ(f->obtnerStock(QStringLiteral("TORN"), QStringLiteral("0001")), 7.0);
    EXPECT_EQ(f->obtnerStock(QStringLiteral("TORN"), QString()), 11.0);
    EXPECT_EQ(f->obtnerStock(QStringLiteral("NADA"), QString()), 0.0);
}

TEST_F(StockInfoTest, NuevoLeavesNoStockFigureOfThePreviousLine)
{
    f->NombreTabla = QStringLiteral("V_MV_Stock");
    f->show();
    ValidaCelda(1, 0, QStringLiteral("TORN"));
    // The footer must hold real figures first; without this the checks after the reset would pass
    // on labels that were never filled.
    ASSERT_TRUE(f->lblStockInfo[2]->text().startsWith(QLatin1String(" Stock:  7"))) << f->lblStockInfo[2]->text().toStdString();
    ASSERT_EQ(f->lblStockInfo[0]->text(), "CAJA X 100");
    // Still on the first line, so no move of the grid repaints the footer.
    ASSERT_EQ(f->MSFlexGrid2->Row(), 1);
    QString nuevo = QStringLiteral("NUEVO");
    f->Toolvex1_Event9(nuevo);
    EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Celda(1, 0), "");
    // The 7 of the stock and the CAJA of the presentation are the marks of the old line, so
    // neither may remain in any label.
    for (QLabel *l : f->lblStockInfo)
        EXPECT_FALSE(l->text().contains(QLatin1Char('7')) || l->text().contains(QLatin1String("CAJA")))
            << l->objectName().toStdString() << ": " << l->text().toStdString();
}

class CodigoLargoTest : public ValidaTest {
protected:
    QString DatosDelCaso() const override
    {
        return QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo, Presentacion, Costo, UsaLote, "
            "UsaSerie, suspendido, Perecedero, Largo, NO_CONTROLA_STOCK) VALUES "
            "('MA01-GUANTE-NITRILO-T9XL', 'GUANTE', 'UN', 'AC', '', 1, 0, 0, 0, 0, 0, 0);");
    }
};

// An article code of the whole 25 characters shows whole in the grid, typed
// on a line of the window's layout.
TEST_F(CodigoLargoTest, ALongArticleCodeShowsWholeInTheGrid)
{
    // Sets up the grid's own layout before typing, since the width of column 0 is what is
    // measured.
    f->InicializaGrids();
    const QString codigo = QStringLiteral("MA01-GUANTE-NITRILO-T9XL");
    ValidaCelda(1, 0, codigo);
    ASSERT_EQ(Celda(1, 0).trimmed(), codigo);
    // Measures the cell as stored, blanks included, in the grid's own font, and asks for 4 pixels
    // beyond the text.
    EXPECT_GE(f->MSFlexGrid2->columnWidth(0), QFontMetrics(f->MSFlexGrid2->font()).horizontalAdvance(Celda(1, 0)) + 4);
}

TEST_F(StockInfoTest, TheLabelsAndTheStockColourFollowTheRow)
{
    // The four levels get different colours, so the cell's background tells which rule was
    // applied. With a stock of 7 under a minimum of 10 it must be the third.
    f->MostrarStockEnConsultas = QStringLiteral("si");
    f->NivelStock1 = 0x00FF00;
    f->NivelStock2 = 0x0000FF;
    f->NivelStock3 = 0xFF0000;
    f->NivelStock4 = 0;
    ValidaCelda(1, 0, QStringLiteral("TORN"));
    // Below the warehouse minimum: third colour; stock shown whole.
    EXPECT_EQ(Celda(1, 33), "7,00");
    EXPECT_EQ(Celda(1, 73), "10");
    EXPECT_EQ(Celda(1, 74), "40");
    EXPECT_EQ(f->MSFlexGrid2->CellBackColor(1, 0), vb::OleColor(0xFF0000));
    EXPECT_EQ(f->lblStockInfo[0]->text(), "CAJA X 100");
    EXPECT_EQ(f->lblStockInfo[1]->text(), "FIXA");
    EXPECT_EQ(f->lblStockInfo[2]->text(), " Stock:  7,00 UN");
    EXPECT_EQ(f->lblStockInfo[3]->text(), " Stock Minimo/Maximo = 10/40");

    // A unit other than the base unit shows its equivalence.
    PonCelda(1, 5, QStringLiteral("CJ"));
    // Column 9 holds the factor, column 32 the operator and column 8 the quantity: 3 * 2 = 6 base
    // units, which the next call leaves in column 76 and in the label.
    PonCelda(1, 9, QStringLiteral("2"));
    PonCelda(1, 32, QStringLiteral("*"));
    PonCelda(1, 8, QStringLiteral("3"));
    f->ObtieneMinimoMaximo(f->MSFlexGrid2, false);
    EXPECT_EQ(Celda(1, 76), "6");
    EXPECT_EQ(f->lblStockInfo[3]->text(), "(Equiv. 6 UN) Stock Minimo/Maximo = 10/40");

    // An entry warns only when it would pass a maximum that is set.
    EligeTipo(QStringLiteral("IR"));
    // Writes the base quantity directly; `MuestraInfoStock` uses it as it stands and does not work
    // it out again from 3 * 2. The stock of 7 plus 34 is 41, one over the maximum of 40.
    PonCelda(1, 76, QStringLiteral("34"));
    f->MuestraInfoStock();
    EXPECT_EQ(f->lblStockInfo[3]->text(), "(Equiv. 34 UN) Stock Minimo/Maximo = 10/40 Supera el Maximo = 40 (UN)");
    PonCelda(1, 76, QStringLiteral("6"));
    // With both limits blank the label drops the minimum/maximum part altogether and keeps the
    // equivalence.
    PonCelda(1, 73, QString());
    PonCelda(1, 74, QString());
    f->MuestraInfoStock();
    EXPECT_EQ(f->lblStockInfo[3]->text(), "(Equiv. 6 UN)");

    // Stock held in units and kilograms.
    ModGlobal::gUsaStockUdKg = true;
    // Column 60 supplies the second figure, shown after the 7,00 of the ordinary stock.
    PonCelda(1, 60, QStringLiteral("3"));
    f->MuestraInfoStock();
    EXPECT_EQ(f->lblStockInfo[2]->text(), " Stock: 7,00 UN /  Stock: 3 BL");
}

TEST(StockColor, FirstMatchingRuleAndWhiteForZero)
{
    struct Caso {
        double minimo, stock;
        qint32 color;
    };
    // The first colour needs a minimum of exactly 0 and stock above it, the second a positive
    // minimum that the stock exceeds, the third a positive minimum that it falls short of. What is
    // left takes the fourth: stock equal to the minimum, a negative minimum, or no minimum with
    // zero or negative stock.
    const Caso casos[] = {
        {0, 5, 1}, {3, 5, 2}, {3, 2, 3}, {3, 3, 4}, {0, 0, 4}, {-1, 5, 4}, {0, -2, 4},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(MvStockReglas::ColorNivelStock(c.minimo, c.stock, 1, 2, 3, 4), c.color)
            << c.minimo << " " << c.stock;
    // The first rule matches here, but its colour is 0, which comes out as white instead of black.
    EXPECT_EQ(MvStockReglas::ColorNivelStock(0, 5, 0, 2, 3, 4), 0xFFFFFF);
}

TEST(AjustaTamano, FitsKeepingProportionsNeverEnlarging)
{
    struct Caso {
        float w, h, mw, mh, fw, fh;
    };
    // The smaller of the two ratios rules. For 6000x3000 in 3015x2175 they are 0,5025 and 0,725,
    // giving 3015x1507,5; for 3000x6000 the height rules with 0,3625, giving 1087,5x2175. A
    // picture that is smaller or fits exactly keeps its size.
    const Caso casos[] = {
        {6000, 3000, 3015, 2175, 3015, 1507.5f},
        {3000, 6000, 3015, 2175, 1087.5f, 2175},
        {4000, 3000, 3015, 1000, 1333.3334f, 1000},
        {1000, 500, 3015, 2175, 1000, 500},
        {3015, 2175, 3015, 2175, 3015, 2175},
    };
    for (const Caso &c : casos) {
        float fw = 0, fh = 0;
        MvStockReglas::AjustaTamano(c.w, c.h, c.mw, c.mh, fw, fh);
        EXPECT_FLOAT_EQ(fw, c.fw) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fh, c.fh) << c.w << "x" << c.h;
    }
}

TEST_F(StockInfoTest, TheBaseUnitQuantityOfALine)
{
    struct Caso {
        const char *base, *unidad, *coef, *oper, *cantidad, *resultado;
    };
    // The operator applies the coefficient to the quantity: 2 * 12 = 24 and 24 / 12 = 2. The
    // quantity stays as typed when the coefficient is blank or zero, when the base unit is blank,
    // or when both units match regardless of case, as UN and un do.
    const Caso casos[] = {
        {"UN", "DOC", "12", "*", "2", "24"},   {"UN", "DOC", "12", "/", "24", "2"},
        {"UN", "DOC", "", "*", "2", "2"},       {"UN", "DOC", "0", "*", "2", "2"},
        {"UN", "un", "12", "*", "2", "2"},      {"", "DOC", "12", "*", "2", "2"},
    };
    for (const Caso &c : casos) {
        PonCelda(1, 43, QString::fromLatin1(c.base));
        PonCelda(1, 5, QString::fromLatin1(c.unidad));
        PonCelda(1, 9, QString::fromLatin1(c.coef));
        PonCelda(1, 32, QString::fromLatin1(c.oper));
        PonCelda(1, 8, QString::fromLatin1(c.cantidad));
        f->MuestraMarca();
        EXPECT_EQ(Celda(1, 76), QString::fromLatin1(c.resultado)) << c.coef << c.oper << c.cantidad;
    }
}

TEST_F(StockInfoTest, ALineAddedByBrandAndSupplierCode)
{
    f->chkMarca->setChecked(true);
    // `setChecked` does not emit `clicked`, so the handler is called by hand.
    f->chkMarca_Click();
    EXPECT_FALSE(f->FrmMarca->isHidden());

    // Both boxes empty: nothing; only the brand: the message.
    f->CmdAceptarMarca_Click();
    EXPECT_TRUE(ops->boxes.empty());
    f->TxtMarca_Nombre->setText(QStringLiteral("FIXA"));
    Acepta();
    f->CmdAceptarMarca_Click();
    EsperaCaja(QStringLiteral("No existe el articulo, verifique los datos ingresados"), QStringLiteral("Atencion"));

    // Brand and supplier code: the article is entered with the quantity,
    // and a new empty row follows and is current.
    f->TxtMarca_CodArtProv->setText(QStringLiteral("X-1"));
    f->TxtMarca_Cantidad->setText(QStringLiteral("4"));
    f->CmdAceptarMarca_Click();
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 0), "TORN");
    EXPECT_EQ(Celda(1, 1), "TORNILLO");
    EXPECT_EQ(Celda(1, 8), "4");
    // The count includes the heading row 0: row 1 is the article and row 2 the new empty one.
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 3);
    EXPECT_EQ(f->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(f->TxtMarca_Nombre->text(), "");
    EXPECT_EQ(f->TxtAux1->text(), "");
    // The quantity box losing the focus afterwards adds nothing more.
    f->TxtMarca_Cantidad_Validate();
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 3);

    // The grid shows a line's brand in the boxes.
    f->MostrarMarcaCodArtProv(QStringLiteral("CAJA"));
    EXPECT_EQ(f->TxtMarca_Nombre->text(), "ACME");
    EXPECT_EQ(f->TxtMarca_CodArtProv->text(), "C-7");
    EXPECT_EQ(f->LblDescArticulo->text(), "CAJA DE CLAVOS");

    f->chkMarca->setChecked(false);
    f->chkMarca_Click();
    EXPECT_TRUE(f->FrmMarca->isHidden());
}

TEST_F(StockInfoTest, ABrandPairWithoutArticleLeavesTheCurrentLineAndTheQuantityBoxTypesTheDecimalSeparator)
{
    f->chkMarca->setChecked(true);
    f->chkMarca_Click();
    // The current line already holds an article and 5 units. A failed search must not put the 9 of
    // the quantity box on it, nor add a row.
    PonCelda(1, 0, QStringLiteral("CAJA"));
    PonCelda(1, 8, QStringLiteral("5"));
    f->MSFlexGrid2->SetRowCol(1, 0);

    f->TxtMarca_Nombre->setText(QStringLiteral("FIXA"));
    f->TxtMarca_CodArtProv->setText(QStringLiteral("NO-EXISTE"));
    f->TxtMarca_Cantidad->setText(QStringLiteral("9"));
    Acepta();
    f->CmdAceptarMarca_Click();

    EsperaCaja(QStringLiteral("No existe el articulo, verifique los datos ingresados"), QStringLiteral("Atencion"));
    EXPECT_EQ(Celda(1, 8), "5");
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 2);

    // "1.5" typed key by key: the point types the regional separator, once.
    f->TxtMarca_Cantidad->clear();
    for (const char *t : {"1", ".", "5", "."}) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(t));
        // `sendEvent` delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(f->TxtMarca_Cantidad, &k);
    }
    EXPECT_EQ(f->TxtMarca_Cantidad->text(), "1,5");
    f->TxtMarca_CodArtProv->setText(QStringLiteral("X-1"));
    f->CmdAceptarMarca_Click();
    EXPECT_FALSE(f->lHayError);
    // Row 1 is still taken by CAJA, so the article goes to row 2.
    EXPECT_EQ(Celda(2, 0), "TORN");
    EXPECT_EQ(mvstock::LeeCantidad(Celda(2, 8)), 1.5);
}

TEST_F(StockInfoTest, TheBrandListOffersBrandsContainingTheTypedText)
{
    // A single letter leaves the list hidden; IX opens it and matches in the middle of FIXA.
    f->TxtMarca_Nombre->setText(QStringLiteral("I"));
    f->TxtMarca_Nombre_KeyDown('X', 0);
    EXPECT_TRUE(f->ListBuscaTextual->isHidden());
    f->TxtMarca_Nombre->setText(QStringLiteral("IX"));
    f->TxtMarca_Nombre_KeyDown('A', 0);
    ASSERT_EQ(f->ListBuscaTextual->count(), 1);
    EXPECT_TRUE(f->ListBuscaTextual->item(0)->text().startsWith(QStringLiteral("FIXA ")));
    // The item's text has a fixed width of 225 characters with the brand at its start, so code
    // that reads the brand back has to allow for the filling.
    EXPECT_EQ(f->ListBuscaTextual->item(0)->text().size(), 225);
    // A quote in the typed text is only text.
    f->TxtMarca_Nombre->setText(QStringLiteral("X'"));
    f->TxtMarca_Nombre_KeyDown('A', 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(StockInfoTest, TheThumbnailOfTheArticleOrNothing)
{
    // The setting uses backslashes while the file is created with slashes under `home()`, so the
    // window has to convert them and add the thumbs3 folder itself.
    f->CarpetaImagenes = QStringLiteral("Imagenes\\ImagenesWeb");
    const QString carpeta = home() + QStringLiteral("/Imagenes/ImagenesWeb/thumbs3");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QImage imagen(60, 30, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    // BMP keeps the pixels exactly, which lets the painted red be compared for equality.
    ASSERT_TRUE(imagen.save(carpeta + QStringLiteral("/TORN.bmp")));
    f->resize(900, 600);
    f->show();
    f->PicLogo->resize(201, 145);
    f->PicLogo->setBackColor(0xFFFFFF);

    // The blanks around the code must be dropped to find TORN.bmp.
    f->MostrarImagen(QStringLiteral(" TORN "));
    EXPECT_FALSE(f->PicLogo->isHidden());
    EXPECT_FALSE(f->imglogo->pixmap().isNull());
    // Painted centred: white above the picture, red in the middle.
    const QImage pintado = f->PicLogo->Imagen();
    EXPECT_EQ(pintado.pixelColor(pintado.width() / 2, pintado.height() / 2), QColor(Qt::red));
    EXPECT_EQ(pintado.pixelColor(pintado.width() / 2, 2), QColor(Qt::white));

    // An article without a file must also clear the pixmap, or the picture of the previous article
    // would remain.
    f->MostrarImagen(QStringLiteral("CAJA"));
    EXPECT_TRUE(f->PicLogo->isHidden());
    EXPECT_TRUE(f->imglogo->pixmap().isNull());

    // A code never names a file outside the thumbnails folder, as in the item windows.
    ASSERT_TRUE(imagen.save(home() + QStringLiteral("/Imagenes/ImagenesWeb/FUERA.bmp")));
    ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/SUB")));
    ASSERT_TRUE(imagen.save(carpeta + QStringLiteral("/SUB/X.bmp")));
    for (const char *codigo : {"../FUERA", "..\\FUERA", "SUB/X", "SUB\\X"}) {
        f->MostrarImagen(QString::fromLatin1(codigo));
        EXPECT_TRUE(f->PicLogo->isHidden()) << codigo;
        EXPECT_TRUE(f->imglogo->pixmap().isNull()) << codigo;
    }
}

// The window's reset paints the company logo through the same fitting.
class ConLogo : public FrmMvStockPrueba {
public:
    using FrmMvStock::MuestraLogo;
};

TEST_F(StockInfoTest, TheCompanyLogoIsFittedIntoThePanel)
{
    // Destroys the fixture's window before the test builds its own, whose class makes
    // `MuestraLogo` callable.
    f.reset();
    ConLogo v;
    v.CarpetaImagenes = QStringLiteral("Imagenes\\");
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/Imagenes")));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(home() + QStringLiteral("/Imagenes/logo.jpg")));
    v.resize(900, 600);
    v.show();
    // The 40x40 logo centred in 200x100 covers about x 80 to 119 and y 30 to 69, so (100, 50)
    // falls on it and (2, 50) on the background.
    v.PicLogo->resize(200, 100);
    v.PicLogo->setBackColor(0xFFFFFF);
    v.MuestraLogo();
    const QImage pintado = v.PicLogo->Imagen();
    // Never enlarged, centred: blue in the middle, white at the left edge.
    EXPECT_GT(pintado.pixelColor(100, 50).blue(), 240);
    // JPEG is lossy, so the logo's blue is checked with limits; the edge is the panel's own
    // background and can be compared exactly.
    EXPECT_LT(pintado.pixelColor(100, 50).red(), 30);
    EXPECT_EQ(pintado.pixelColor(2, 50), QColor(Qt::white));
}

} // namespace
