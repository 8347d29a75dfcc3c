// The detail panel of the item under the operator: picture, texts, data
// blocks, unit for the quantity frame and stock by warehouse.
#include "ArticulosFixture.h"

#include "items/Rt_ImgThumbs.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

using namespace articulos_test;

namespace {

// This script adds units, notes, suppliers, warehouses and stock to the items of the base fixture,
// and the tests then check what the lookup window shows for them. The fixture runs it before the
// window loads and works out the picture folder, where Miniatura writes thumbnails on demand. Each
// window test calls MuestraDatosArticulo with a code and reads the labels, picture boxes and
// warehouse grid it filled. Padded values such as 'CJ  ' and ' E3 ' are there to show that the
// panel trims them. The last test needs no window and checks only how picture paths are made
// absolute.
const char *kDetalle = R"SQL(
UPDATE V_MA_ARTICULOS SET IdUnidad = 'UN  ', UD_STOCK = 'CJ  ', UD_CPRA = NULL, DescripAbrev = 'Bulon hex',
  notas = 'nota uno', Observaciones = 'obs', ubicacion_habitual = ' E3 ', RutaImagen = 'A1.jpg',
  CodigoBarra = ' 779001 ', codigoArtProveedor = ' PX-1 ' WHERE IdArticulo = 'A1';
UPDATE V_MA_ARTICULOS SET IdUnidad = 'KG', UD_CPRA = 'BL  ', IdTipo = 'M9', RutaImagen = 'A2.jpg' WHERE IdArticulo = 'A2';
INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('P1', 'Proveedora de Bulones del Litoral SA');
INSERT INTO ma_cuentasadic (Codigo, ProveedorCompartido) VALUES ('P1', 1);
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   2', ' Anexo '), ('   1', 'Central'), ('   3', 'Vacio');
INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) VALUES
  ('A1', '   1', 'UN', 3), ('A1', '   2', 'UN', 4.5), ('A1', '   2', 'CJ', 99);
)SQL";

class DetalleTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        // The base SetUp has to come first because it provides db_ and frm; the script then runs
        // before Carga, so the window loads with these rows in place.
        db_->Open()->Execute(QString::fromUtf8(kDetalle));
        frm->Carga();
        carpeta = Rt_ImgThumbs::RutaAbsoluta(frm->CarpetaImagenes());
    }
    // A thumbnail of w x h pixels written as PNG data under a ".bmp" name.
    void Miniatura(int n, const QString &codigo, int w)
    {
        // carpeta is joined without a separator, so it must already end in a slash. Folder 3 feeds
        // PctImagen and folder 4 feeds PctImagenCat.
        const QString dir = carpeta + QStringLiteral("thumbs%1/").arg(n);
        QDir().mkpath(dir);
        QImage img(w, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The explicit "PNG" overrides the suffix as the file format. A failed ASSERT here leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(img.save(dir + codigo + QStringLiteral(".bmp"), "PNG"));
    }
    // Width serves as the picture's identity: tests save thumbnails of different widths and
    // compare them, with 0 for an empty box.
    static int Ancho(const QLabel *l) { return l->pixmap().isNull() ? 0 : l->pixmap().width(); }
    QString carpeta;
};

TEST_F(DetalleTest, FoundItemFillsEveryPartOfThePanel)
{
    Miniatura(3, "A1", 33);
    // A quantity other than 1, so that the check below proves it was reset.
    frm->txtCatcantidad->setText("7");
    frm->MuestraDatosArticulo("A1");
    EXPECT_EQ(frm->TxtOculto->text(), "A1");
    EXPECT_EQ(frm->txtCatcantidad->text(), "1");
    EXPECT_EQ(frm->LblDescripcion->text(), "Bulon hexagonal 10mm");
    EXPECT_EQ(frm->TxtUnidad->text(), "CJ");  // stock mode: the stock unit
    EXPECT_EQ(Ancho(frm->PctImagen), 33);     // PNG data under a .bmp name
    const QString sep(52, QLatin1Char('-'));
    // The box keeps the lines (CR LF pairs become its line breaks).
    EXPECT_EQ(frm->TxtNotas->toPlainText().remove(QLatin1Char('\r')),
              QStringLiteral("Bulon hexagonal 10mm\nBulon hex\n%1\nnota uno\n%1\nobs\n%1\n").arg(sep));
    EXPECT_EQ(frm->lblDatos->text(),
              "Presentación: caja\r\nMarca...........: Acme\r\nCod. Barra....: 779001");
    // The supplier's name is cut to 18 characters, giving "Proveedora de Bulo".
    EXPECT_EQ(frm->lblMasDatos->text(),
              "Cod. Prov......: P1\r\nNombre Prov.: Proveedora de Bulo\r\nArt. Prov........: PX-1");
    // The unit here is the base unit UN, although the quantity frame shows CJ; SI comes from
    // ProveedorCompartido = 1.
    EXPECT_EQ(frm->lblMasdatos2->text(), "Ud. Medida...: UN\r\nCompartido....: SI\r\nUbicacion...: E3");

    auto *g = frm->MSFlexGrid3;
    // One header, three warehouses and an empty last row.
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->TextMatrix(0, 1), "Deposito");
    EXPECT_EQ(g->TextMatrix(0, 2), "Stock");
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->ColWidth(1), 3000);
    EXPECT_EQ(g->ColAlignment(2), 6);
    // Rows follow the warehouse code, not the order of insertion. Only stock in the base unit
    // counts: warehouse 2 shows 4,5 and leaves out the 99 held in CJ. Warehouse 3 has no balance
    // row and shows 0.
    const QStringList filas[] = {{"1-Central", "3"}, {"2-Anexo", "4,5"}, {"3-Vacio", "0"}, {"", ""}};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(g->TextMatrix(r, 1), filas[r - 1][0]) << r;
        EXPECT_EQ(g->TextMatrix(r, 2), filas[r - 1][1]) << r;
    }
}

TEST_F(DetalleTest, UnitFollowsTheMode)
{
    struct Caso {
        bool compras, stock;
        const char *codigo, *unidad;
    };
    const Caso casos[] = {{true, false, "A1", "UN"},  // no purchase unit: the base unit
                          {true, false, "A2", "BL"},  {false, true, "A1", "CJ"},
                          {false, true, "A2", "KG"},  // no stock unit
                          {false, false, "A1", "UN"}};
    // The flags are changed on the same window between calls, so the unit has to be chosen afresh
    // each time.
    for (const Caso &c : casos) {
        frm->EsCompras = c.compras;
        frm->EsStock = c.stock;
        frm->MuestraDatosArticulo(c.codigo);
        EXPECT_EQ(frm->TxtUnidad->text(), c.unidad) << c.compras << c.stock << c.codigo;
    }
}

TEST_F(DetalleTest, MissingBrandSupplierAndCodeLeaveTheirPartsEmpty)
{
    frm->MuestraDatosArticulo("A2");  // brand M9 unknown, no supplier
    EXPECT_EQ(frm->lblDatos->text().section("\r\n", 1, 1), "Marca...........: ");
    // The label's caption stays and only its value is empty; section picks the second line of the
    // text.
    EXPECT_EQ(frm->lblMasDatos->text().section("\r\n", 1, 1), "Nombre Prov.: ");
    EXPECT_EQ(frm->lblMasdatos2->text().section("\r\n", 1, 1), "Compartido....: NO");

    // A1 gets a picture first, so that the width of 0 after NOESTA shows it was cleared rather
    // than never loaded.
    Miniatura(3, "A1", 20);
    frm->MuestraDatosArticulo("A1");
    frm->MuestraDatosArticulo("NOESTA");
    for (QLabel *l : {frm->lblDatos, frm->lblMasDatos, frm->lblMasdatos2})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(frm->TxtNotas->toPlainText().isEmpty());
    EXPECT_TRUE(frm->TxtOculto->text().isEmpty());
    EXPECT_EQ(Ancho(frm->PctImagen), 0);
    // The quantity frame keeps the last item found.
    EXPECT_EQ(frm->LblDescripcion->text(), "Bulon hexagonal 10mm");
    EXPECT_EQ(frm->TxtUnidad->text(), "CJ");
    // Every warehouse is still listed.
    EXPECT_EQ(frm->MSFlexGrid3->Rows(), 5);
    EXPECT_EQ(frm->MSFlexGrid3->TextMatrix(1, 2), "0");
}

TEST_F(DetalleTest, PictureBoxFollowsTheCatalogueModeAndTheItemsPicture)
{
    Miniatura(3, "A1", 30);
    Miniatura(4, "A1", 40);
    frm->MuestraDatosArticulo("A1");
    EXPECT_EQ(Ancho(frm->PctImagen), 30);
    // Without a thumbnail file the box is empty, not the previous item's.
    frm->MuestraDatosArticulo("A2");
    // A2 does name a picture, A2.jpg, but no thumbnail was written for it.
    EXPECT_EQ(Ancho(frm->PctImagen), 0);

    frm->MuestraDatosArticulo("A1");
    frm->chkImagenes->setChecked(true);
    // The thumbnail is replaced after PctImagen has loaded the 30-pixel one. If catalogue mode
    // refreshed that box too, it would now measure 31.
    Miniatura(3, "A1", 31);
    frm->MuestraDatosArticulo("A1");
    EXPECT_EQ(Ancho(frm->PctImagenCat), 40);
    EXPECT_EQ(Ancho(frm->PctImagen), 30);  // left alone
    // An item without a picture clears both, in catalogue mode too.
    frm->MuestraDatosArticulo("A3");
    EXPECT_EQ(Ancho(frm->PctImagen), 0);
    EXPECT_EQ(Ancho(frm->PctImagenCat), 0);
}

TEST_F(DetalleTest, WithoutWarehousesTheGridHasItsHeaderAndOneEmptyRow)
{
    // The rows go after the window has loaded, so the short grid shows that warehouses are read
    // again for each item.
    db_->Open()->Execute(QStringLiteral("DELETE FROM V_TA_DEPOSITO"));
    frm->MuestraDatosArticulo("A1");
    EXPECT_EQ(frm->MSFlexGrid3->Rows(), 2);
    EXPECT_EQ(frm->MSFlexGrid3->TextMatrix(0, 1), "Deposito");
    EXPECT_EQ(frm->MSFlexGrid3->TextMatrix(1, 1), "");
}

TEST(RutaAbsoluta, RelativeUnderTheDataFolderAbsoluteAsGiven)
{
    const QString base = QDir(app::DataFolder()).absolutePath() + QLatin1Char('/');
    struct Caso {
        const char *ruta;
        QString esperado;
    };
    // The two-character paths give an empty result. Backslashes become slashes, and a folder gets
    // a closing slash while "a.jpg" does not. ".\img.v2" still gets one despite its dot, and its
    // "./" is kept; "/srv/img.d" comes back unchanged.
    const Caso casos[] = {{"C:", ""},
                          {"ab", ""},
                          {"\\\\srv\\imgs", "//srv/imgs/"},
                          {"D:\\fotos\\a.jpg", "D:/fotos/a.jpg"},
                          {"Imagenes\\ImagenesWeb", base + "Imagenes/ImagenesWeb/"},
                          {"Imagenes\\ImagenesWeb\\", base + "Imagenes/ImagenesWeb/"},
                          {"logo.jpg", base + "logo.jpg"},
                          {".\\img.v2", base + "./img.v2/"},
                          {"/srv/img.d", "/srv/img.d"}};
    for (const Caso &c : casos)
        EXPECT_EQ(Rt_ImgThumbs::RutaAbsoluta(QString::fromLatin1(c.ruta)), c.esperado) << c.ruta;
}

}  // namespace
