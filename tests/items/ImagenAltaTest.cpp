// The item window's picture: the fit into the picture box, paste, file
// choice, web search, removal and the download by barcode from a real HTTP
// server on loopback.
#include "AltaFixture.h"
#include "Navegador.h"
#include "ServidorHttp.h"

#include "vb/VbControls.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmapCache>
#include <QUrl>

namespace {

using namespace alta_test;
using namespace testhttp;

QImage Imagen(int w, int h, Qt::GlobalColor color)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(color);
    return i;
}

TEST(AltaImagen, PicturesAreReducedToTheBoxWithTheirProportionsAndNeverEnlarged)
{
    struct Caso {
        float W, H, w, h;
    };
    const Caso casos[] = {
        {4000, 2000, 2775, 1387.5f},
        {3000, 6000, 1267.5f, 2535},
        {1000, 500, 1000, 500},
        {5000, 5000, 2535, 2535}, // width first, then the height
        {0, 9000, 0, 2535},
    };
    for (const Caso &c : casos) {
        float w = -1, h = -1;
        FrmArtAlta::CalculaProporcion(c.W, c.H, 2775, 2535, w, h);
        EXPECT_FLOAT_EQ(w, c.w) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(h, c.h) << c.W << "x" << c.H;
    }
}

class AltaImagenVentana : public AltaArticulo {
protected:
    void SetUp() override
    {
        AltaArticulo::SetUp();
        Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('RutaImagenes', 'imagenes');"));
    }
    void TearDown() override
    {
        FrmArtAlta::ReplicaArticulo = nullptr;
        AltaArticulo::TearDown();
    }
    QString Carpeta() const { return home() + QStringLiteral("/imagenes/"); }
};

TEST_F(AltaImagenVentana, APictureIsDrawnCentredInTheBox)
{
    // 40 x 20 pixels is far under the box: drawn at its own size, centred.
    frm->Escalar_Imagen(QPixmap::fromImage(Imagen(40, 20, Qt::red)), frm->PicLogo);
    const QImage dibujo = frm->PicLogo->pixmap().toImage();
    const QSize caja = frm->PicLogo->size();
    ASSERT_EQ(dibujo.size(), caja);
    const int x0 = (caja.width() - 40) / 2, y0 = (caja.height() - 20) / 2;
    EXPECT_EQ(dibujo.pixelColor(x0 + 1, y0 + 1), QColor(Qt::red));
    EXPECT_EQ(dibujo.pixelColor(x0 + 38, y0 + 18), QColor(Qt::red));
    EXPECT_EQ(dibujo.pixelColor(x0 - 2, y0 + 10), QColor(Qt::white));
    EXPECT_EQ(dibujo.pixelColor(x0 + 20, y0 + 22), QColor(Qt::white));
    // Twice as wide as the box: fills its width, centred in its height.
    frm->Escalar_Imagen(QPixmap::fromImage(Imagen(caja.width() * 2, caja.width(), Qt::blue)), frm->PicLogo);
    const QImage ancho = frm->PicLogo->pixmap().toImage();
    EXPECT_EQ(ancho.pixelColor(1, caja.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(ancho.pixelColor(caja.width() - 2, caja.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(ancho.pixelColor(caja.width() / 2, 2), QColor(Qt::white));
}

TEST_F(AltaImagenVentana, PasteWritesTheTemporaryFileOfTheCodeAndRemoveForgetsItsPath)
{
    QGuiApplication::clipboard()->setImage(Imagen(30, 30, Qt::green));
    frm->CmdPegar->click();
    const QString archivo = Caja("RutaImagen");
    EXPECT_EQ(archivo, Carpeta() + "TMP_.jpg");
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_FALSE(frm->imglogo.isNull());
    EXPECT_FALSE(frm->PicLogo->pixmap().isNull());

    // A point of the code becomes "_"; a slash never reaches another folder.
    Pon("IdArticulo", QStringLiteral(" A.1 "));
    frm->CmdPegar->click();
    EXPECT_EQ(Caja("RutaImagen"), Carpeta() + "TMP_A_1.jpg");
    Pon("IdArticulo", QStringLiteral("../x"));
    frm->CmdPegar->click();
    EXPECT_EQ(Caja("RutaImagen"), Carpeta() + "TMP____x.jpg");

    frm->CmdQuitar1->click();
    EXPECT_EQ(Caja("RutaImagen"), "");
    EXPECT_TRUE(frm->imglogo.isNull());
    EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
    EXPECT_TRUE(QFile::exists(archivo)); // the file stays in the folder

    // Nothing to paste: the routine's error box.
    QGuiApplication::clipboard()->clear();
    ops->answerMsg(ui::vbAbort);
    frm->CmdPegar->click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains("CmdPegar_Click")) << ops->boxes[0].title.toStdString();
    EXPECT_EQ(Caja("RutaImagen"), "");
}

TEST_F(AltaImagenVentana, ChosenFileIsShownAndItsPathKept)
{
    QDir().mkpath(Carpeta());
    const QString foto = Carpeta() + "foto.png";
    ASSERT_TRUE(Imagen(10, 10, Qt::red).save(foto));
    ops->answerOpen(QStringLiteral(" ") + foto + QStringLiteral(" "));
    frm->CmdBuscar1->click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].filter.title, "Buscar Archivos");
    EXPECT_EQ(ops->boxes[0].filter.filter, "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
    EXPECT_EQ(Caja("RutaImagen"), foto);
    EXPECT_FALSE(frm->imglogo.isNull());
    EXPECT_EQ(frm->PicLogo->toolTip(), foto);

    // Cancelled: nothing changes. A missing file empties the pictures.
    ops->answerOpen(QString());
    frm->CmdBuscar1->click();
    EXPECT_EQ(Caja("RutaImagen"), foto);
    frm->AsignarFoto(Carpeta() + "no-esta.png");
    EXPECT_TRUE(frm->imglogo.isNull());
    EXPECT_EQ(frm->PicLogo->toolTip(), "No existe el archivo...");
}

TEST_F(AltaImagenVentana, AFileThatHoldsNoPictureIsToldAndLeavesNoPicture)
{
    QDir().mkpath(Carpeta());
    const QString foto = Carpeta() + "foto.png";
    ASSERT_TRUE(Imagen(10, 10, Qt::red).save(foto));
    frm->AsignarFoto(foto);
    ASSERT_FALSE(frm->PicLogo->pixmap().isNull());

    const QString texto = Carpeta() + "notas.jpg";
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una imagen");
    f.close();
    ops->answerMsg(ui::vbOK);
    frm->AsignarFoto(texto);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador!!!");
    EXPECT_EQ(ops->boxes[0].style & 0xF0, ui::vbCritical);
    EXPECT_FALSE(ops->boxes[0].prompt.isEmpty());
    // The previous item's picture is gone from both.
    EXPECT_TRUE(frm->imglogo.isNull());
    EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
}

TEST_F(AltaImagenVentana, WebSearchOpensTheWordsOfTheDescriptionAsTheQuery)
{
    Navegador n;
    Pon("Descripcion", QStringLiteral("  Yerba mate&co  suave "));
    frm->CmdGoogle->click();
    ASSERT_EQ(n.abiertas.size(), 1);
    const QUrl u = n.abiertas[0];
    EXPECT_EQ(u.path(), "/search");
    // The words joined by "+"; an "&" stays part of the query.
    EXPECT_EQ(u.query(QUrl::FullyEncoded), "q=Yerba+mate%26co++suave");
}

TEST_F(AltaImagenVentana, DownloadAsksForAMissingBarcodeAndSaysWhatItFound)
{
    ops->answerInput(QString());
    frm->DescargarImagen();
    EXPECT_EQ(frm->lblMensaje->text(), "para descargar la imagen debe informar el codigo de barras...");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Ingrese el codigo de barras");
    EXPECT_EQ(ops->boxes[0].title, "Codigo de Barra");

    {
        ServidorUnico s(Http("404 Not Found", "no"));
        Configura(QStringLiteral("ServidorImagenesUPC"), QStringLiteral("http://127.0.0.1:%1").arg(s.Puerto()));
        ops->answerInput(QStringLiteral(" 77 9 "));
        frm->DescargarImagen();
        EXPECT_EQ(s.LineaPedido(), "GET /UPC/77%209.png HTTP/1.1");
        EXPECT_EQ(Caja("Codigo"), "77 9");
        EXPECT_EQ(frm->lblMensaje->text(), "No se encontro la imagen para el Codigo 77 9");
        EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
    }
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    Imagen(500, 20, Qt::red).save(&b, "PNG");
    ServidorUnico s(Http("200 OK", png.toStdString()));
    Configura(QStringLiteral("ServidorImagenesUPC"), QStringLiteral("http://127.0.0.1:%1").arg(s.Puerto()));
    frm->DescargarImagen();
    EXPECT_EQ(frm->lblMensaje->text(), "Imagen descargada con exito...");
    EXPECT_EQ(frm->PicLogo->pixmap().size(), QSize(500, 20)); // as it came
    EXPECT_FALSE(QFile::exists(Carpeta() + "TMP_.jpg"));
    EXPECT_EQ(Caja("RutaImagen"), "");
}

TEST_F(AltaImagenVentana, ASavedPictureIsStoredUnderTheItemsCodeAndTheChangedRowCopiedToTheSites)
{
    QStringList copias;
    FrmArtAlta::ReplicaArticulo = [&](const QString &codigo) { copias << codigo; };
    QDir().mkpath(Carpeta());
    const QString foto = Carpeta() + "elegida.png";
    ASSERT_TRUE(Imagen(90, 60, Qt::red).save(foto));
    frm->DesdeConsulta = true;
    frm->ChkLimpiar->setChecked(false);
    frm->Inicializa();
    Pon("Descripcion", QStringLiteral("Lima"));
    frm->ChkFields[1]->setChecked(true); // a scale item without barcode
    ops->answerOpen(foto);
    frm->CmdBuscar1->click();
    frm->CmdAlta_Click();
    ASSERT_FALSE(frm->HuboError());
    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT RutaImagen" + donde), "imagenes/12.jpg");
    EXPECT_EQ(Valor("SELECT CodigoBarra" + donde), "00012");
    EXPECT_TRUE(QFile::exists(Carpeta() + "12.jpg"));
    EXPECT_TRUE(QFile::exists(Carpeta() + "thumbs4/12.bmp"));
    // The picture's row change and the scale barcode's, each copied.
    EXPECT_EQ(copias, (QStringList{"12", "12"}));

    // Loaded again, the item shows its picture; saved with the path
    // emptied, its pictures go and the row is copied once more.
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("12")));
    EXPECT_FALSE(frm->imglogo.isNull());
    Pon("RutaImagen", QString());
    frm->CmdAlta_Click();
    ASSERT_FALSE(frm->HuboError());
    EXPECT_FALSE(QFile::exists(Carpeta() + "12.jpg"));
    EXPECT_FALSE(QFile::exists(Carpeta() + "thumbs4/12.bmp"));
    EXPECT_EQ(Valor("SELECT RutaImagen" + donde), "");
    EXPECT_EQ(copias.size(), 3);

    // Without a picture nothing is copied.
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
    EXPECT_TRUE(frm->imglogo.isNull());
    frm->CmdAlta_Click();
    EXPECT_EQ(copias.size(), 3);
    EXPECT_TRUE(ops->boxes.size() == 1u); // the file chooser only
}

// Which picture a loaded item shows: the code's thumbnail when the row names
// a picture, else the code's picture in the images folder, whose path then
// fills the path box so that saving stores it.
TEST_F(AltaImagenVentana, ALoadedItemShowsItsThumbnailOrElseThePictureOfItsCodeInTheFolder)
{
    struct Caso {
        const char *caso;
        const char *ruta;             // the row's RutaImagen
        std::vector<const char *> archivos; // in the images folder
        const char *mostrada;         // "" = no picture
        bool cajaLlena;               // the path box gets the shown file
    };
    const Caso casos[] = {
        {"thumbnail", "imagenes/10.jpg", {"thumbs4/10.bmp", "10.jpg"}, "thumbs4/10.bmp", false},
        {"thumbnail as jpg", "imagenes/10.jpg", {"thumbs4/10.jpg", "10.bmp"}, "thumbs4/10.jpg", false},
        {"named but no thumbnail", "imagenes/10.jpg", {"10.jpg", "thumbs4/11.bmp"}, "10.jpg", true},
        {"only bmp", "", {"10.bmp", "10.jpg", "thumbs4/10.bmp"}, "10.bmp", true},
        {"only jpg", "", {"10.jpg"}, "10.jpg", true},
        {"none", "", {"11.jpg", "thumbs4/11.bmp"}, "", false},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caso);
        QDir(Carpeta()).removeRecursively();
        // Files rewritten within the second keep their cached pixmap.
        QPixmapCache::clear();
        QDir().mkpath(Carpeta() + "thumbs4");
        for (const char *a : c.archivos)
            ASSERT_TRUE(Imagen(20 + ++n, 10, Qt::red).save(Carpeta() + a, QString(a).endsWith("jpg") ? "JPG" : "BMP"));
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = '%1' WHERE IdArticulo = '%2'").arg(c.ruta, D("10")));
        // The item loaded before shows a picture, which must not stay.
        frm->imglogo = QPixmap::fromImage(Imagen(5, 5, Qt::blue));
        ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
        if (*c.mostrada) {
            const QString archivo = Carpeta() + c.mostrada;
            EXPECT_EQ(frm->PicLogo->toolTip(), archivo);
            EXPECT_EQ(frm->imglogo.size(), QImage(archivo).size());
            EXPECT_FALSE(frm->PicLogo->pixmap().isNull());
        } else {
            EXPECT_TRUE(frm->imglogo.isNull());
            EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
        }
        EXPECT_EQ(Caja("RutaImagen"), c.cajaLlena ? Carpeta() + c.mostrada : QString::fromLatin1(c.ruta));
        if (!c.cajaLlena)
            continue;
        // Saved, the picture found becomes the item's stored picture.
        frm->DesdeConsulta = true;
        frm->CmdAlta_Click();
        ASSERT_FALSE(frm->HuboError());
        EXPECT_EQ(Valor(QStringLiteral("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("10"))),
                  "imagenes/10.jpg");
        EXPECT_EQ(QImage(Carpeta() + "thumbs4/10.bmp").size(), QImage(Carpeta() + c.mostrada).size());
    }
}

TEST_F(AltaImagenVentana, ACodeThatNamesAnotherFolderShowsNoPictureFromThere)
{
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion) VALUES ('../x', 9, 'Fuera'), ('../y', 10, 'Fuera')"));
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = 'x.jpg' WHERE IdArticulo = '../y'"));
    QDir().mkpath(Carpeta() + "thumbs4");
    // Files the codes would reach: beside the images folder, and the images
    // folder itself seen from the thumbnails.
    ASSERT_TRUE(Imagen(20, 10, Qt::red).save(home() + "/x.jpg", "JPG"));
    ASSERT_TRUE(Imagen(20, 10, Qt::red).save(Carpeta() + "y.bmp", "BMP"));
    for (const char *codigo : {"../x", "../y"}) {
        SCOPED_TRACE(codigo);
        ASSERT_TRUE(frm->CargaArticulo(QString::fromLatin1(codigo)));
        EXPECT_TRUE(frm->imglogo.isNull());
        EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
    }
    EXPECT_EQ(Caja("RutaImagen"), "x.jpg");
}

} // namespace
