// Item picture files: the stored picture, its five thumbnails, their sizes,
// deleting them and normalised names.
#include "support/TestGlobals.h"

#include "items/Rt_ImgThumbs.h"
#include "vb/App.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using Rt_ImgThumbs::AjustaProporcion;

// Tests write real files under the data folder. The functions take folders relative to it with
// backslashes, such as "Imagenes\\Web\\", while the checks go through base with forward slashes.
class MiniaturasTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        base = QDir(app::DataFolder()).absolutePath() + QLatin1Char('/');
        // Web is left out on purpose: a missing last folder is created by GeneraMiniaturas, a
        // missing parent makes it fail.
        QDir().mkpath(base + "Imagenes");
    }
    // A w x h picture saved in the given format.
    QString Imagen(const QString &nombre, int w, int h, const char *formato)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString ruta = base + nombre;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // method that returns a QString. The format argument decides the content whatever the
        // extension says, so a test can put JPEG data under ".png".
        EXPECT_TRUE(img.save(ruta, formato));
        return ruta;
    }
    // A missing or unreadable file loads as a null image of size 0 x 0, so comparing sizes also
    // proves that the file exists.
    QSize Tam(const QString &relativa) const { return QImage(base + relativa).size(); }
    QString base;
};

TEST(AjustaProporcion, FitsIntoTheBoxNeverEnlarging)
{
    struct Caso {
        float w, h, mw, mh, fw, fh;
    };
    // Columns are the picture, the box and the expected result. 30 x 25 in 20 x 24 is cut to width
    // 20, giving 25 * 20 / 30 = 16.67 high, which fits. 100 x 110 is cut to height 24 first,
    // giving 21.8 wide, still over 20, so the width decides and the height becomes 22.
    const Caso casos[] = {
        {10, 12, 20, 24, 10, 12},        // smaller: kept
        {20, 5, 20, 24, 20, 5},          // exactly as wide, lower: kept
        {30, 25, 20, 24, 20, 16.666666f}, // both exceed, wider: width first
        {100, 110, 20, 24, 20, 22},      // height first, then width
        {500, 500, 20, 24, 20, 20},      // a square by its width
        {480, 640, 300, 360, 270, 360},
        {640, 480, 20, 24, 20, 15},
        {100, 110, 60, 80, 60, 66},
    };
    for (const Caso &c : casos) {
        float fw = 0, fh = 0;
        AjustaProporcion(c.w, c.h, c.mw, c.mh, fw, fh);
        // The tolerance absorbs float rounding in results such as 16.666666.
        EXPECT_NEAR(fw, c.fw, 0.01) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
        EXPECT_NEAR(fh, c.fh, 0.01) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
    }
}

TEST_F(MiniaturasTest, StoresThePictureAndWritesFiveThumbnailsByContent)
{
    // JPEG data under a ".png" name: read by content, stored as ".jpg".
    const QString origen = Imagen("foto.png", 480, 640, "JPG");
    QString guardada;
    // The blanks around the code are trimmed and index 0 adds no suffix, so " A1 " is stored as
    // A1.
    ASSERT_TRUE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\Web\\", origen, " A1 ", 0, guardada));
    EXPECT_EQ(guardada, "Imagenes\\Web\\A1.jpg");
    EXPECT_TRUE(QFile::exists(base + "Imagenes/Web/A1.jpg"));
    // A 480 x 640 picture is 3 to 4, and so is each thumbnail: a height of 24 gives a width of 480
    // * 24 / 640 = 18.
    const QSize esperados[] = {{18, 24}, {60, 80}, {90, 120}, {180, 240}, {270, 360}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Tam(QStringLiteral("Imagenes/Web/thumbs%1/A1.bmp").arg(i)), esperados[i]) << i;
    EXPECT_TRUE(ops->boxes.empty());

    // Half pixels go to the even neighbour: 30 x 25 gives 20 x 17 in the
    // smallest box; the index names the picture, not the thumbnails.
    const QString otra = Imagen("otra.bmp", 30, 25, "BMP");
    // Index 2 gives A1_2. With the last argument false the BMP source keeps ".bmp"; calls that
    // leave it out store a BMP source as ".jpg", as C1.jpg shows further down.
    ASSERT_TRUE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\Web\\", otra, "A1", 2, guardada, false));
    EXPECT_EQ(guardada, "Imagenes\\Web\\A1_2.bmp");
    EXPECT_TRUE(QFile::exists(base + "Imagenes/Web/A1_2.bmp"));
    EXPECT_EQ(Tam("Imagenes/Web/thumbs0/A1.bmp"), QSize(20, 17));
    // The picture is smaller than this box and keeps its size. It also shows that the earlier 270
    // x 360 thumbnail of A1 was overwritten.
    EXPECT_EQ(Tam("Imagenes/Web/thumbs4/A1.bmp"), QSize(30, 25));
}

TEST_F(MiniaturasTest, TheStoredFileItselfIsNotCopiedAndThumbnailsAreRebuilt)
{
    QDir().mkpath(base + "Imagenes/Web");
    // BMP data already sits under the very name the call would store to, so source and target are
    // one file.
    const QString guardadaYa = Imagen("Imagenes/Web/B7.jpg", 100, 110, "BMP");
    QString guardada;
    ASSERT_TRUE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\Web\\", guardadaYa, "B7", 0, guardada));
    EXPECT_EQ(Tam("Imagenes/Web/B7.jpg"), QSize(100, 110));
    // Height 80 would give a width of 72.7, over 60, so the width decides: 110 * 60 / 100 = 66.
    EXPECT_EQ(Tam("Imagenes/Web/thumbs1/B7.bmp"), QSize(60, 66));
}

TEST_F(MiniaturasTest, AFailedCopySaysSoAndWritesNoThumbnails)
{
    const QString origen = Imagen("foto.bmp", 40, 40, "BMP");
    QString guardada;
    // One answer for each of the two failing calls; emptying ops->boxes later removes the recorded
    // boxes, not the second answer.
    ops->answerMsg(1).answerMsg(1);
    // The folder's parent is missing: no folder, so the copy fails.
    EXPECT_FALSE(Rt_ImgThumbs::GeneraMiniaturas("Falta\\Web\\", origen, "C1", 0, guardada));
    // The target name is filled in even though the call fails, and the message quotes it.
    EXPECT_EQ(guardada, "Falta\\Web\\C1.jpg");
    ASSERT_EQ(ops->prompts().size(), 1);
    EXPECT_EQ(ops->prompts()[0], "No se pudo cargar la imagen " + origen + "\r\nen Falta\\Web\\C1.jpg");
    EXPECT_FALSE(QDir(base + "Falta").exists());

    // A source that does not exist fails the same way.
    ops->boxes.clear();
    EXPECT_FALSE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\", base + "nada.jpg", "C1", 0, guardada));
    EXPECT_EQ(ops->prompts().size(), 1);
    EXPECT_FALSE(QFile::exists(base + "Imagenes/thumbs0/C1.bmp"));
}

TEST_F(MiniaturasTest, DeletesThePicturesOfTheIndexAndTheNameThumbnails)
{
    const QString origen = Imagen("foto.bmp", 40, 40, "BMP");
    QString g;
    ASSERT_TRUE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\", origen, "D1", 0, g));
    ASSERT_TRUE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\", origen, "D1", 1, g));
    // The content does not matter here, just the names: other extensions of D1 and D1_1, and D10,
    // which merely begins with D1.
    Imagen("Imagenes/D1.png", 4, 4, "PNG");
    Imagen("Imagenes/D1_1.gif", 4, 4, "PNG");
    Imagen("Imagenes/D10.jpg", 4, 4, "PNG");

    // Index 1 removes D1_1 under each extension. The thumbnails belong to the name and not to the
    // index, so they go too although D1.jpg stays.
    Rt_ImgThumbs::BorraImagenes("Imagenes\\", " D1 ", 1);
    EXPECT_FALSE(QFile::exists(base + "Imagenes/D1_1.jpg"));
    EXPECT_FALSE(QFile::exists(base + "Imagenes/D1_1.gif"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(QFile::exists(base + QStringLiteral("Imagenes/thumbs%1/D1.bmp").arg(i))) << i;
    EXPECT_TRUE(QFile::exists(base + "Imagenes/D1.jpg"));
    EXPECT_TRUE(QFile::exists(base + "Imagenes/D1.png"));
    EXPECT_TRUE(QFile::exists(base + "Imagenes/D10.jpg"));

    Rt_ImgThumbs::BorraImagenes("Imagenes\\", "D1", 0);
    EXPECT_FALSE(QFile::exists(base + "Imagenes/D1.jpg"));
    EXPECT_FALSE(QFile::exists(base + "Imagenes/D1.png"));
    EXPECT_TRUE(QFile::exists(base + "Imagenes/D10.jpg"));
}

TEST_F(MiniaturasTest, ACodeThatNamesAnotherFolderWritesAndDeletesNothing)
{
    const QString origen = Imagen("foto.bmp", 40, 40, "BMP");
    // This is the file that "../fuera" would reach from Imagenes.
    Imagen("fuera.jpg", 4, 4, "JPG");
    QString g;
    // Both kinds of slash, the bare parent, a subfolder and a code that is empty once trimmed.
    for (const char *codigo : {"../fuera", "..\\fuera", "..", "sub/C1", " "}) {
        EXPECT_FALSE(Rt_ImgThumbs::GeneraMiniaturas("Imagenes\\", origen, codigo, 0, g)) << codigo;
        Rt_ImgThumbs::BorraImagenes("Imagenes\\", codigo, 0);
    }
    EXPECT_TRUE(QFile::exists(base + "fuera.jpg"));
    EXPECT_FALSE(QDir(base + "Imagenes/sub").exists());
    EXPECT_FALSE(QFile::exists(base + "Imagenes/thumbs0/fuera.bmp"));
    // These refusals are silent, unlike a failed copy, which shows a box.
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_TRUE(Rt_ImgThumbs::NombreDentroDeCarpeta(" A1.2 "));
    EXPECT_FALSE(Rt_ImgThumbs::NombreDentroDeCarpeta("A\nB"));  // no line break in a file name
}

TEST(NormalizaNombreImagen, DotsOfTheBaseBecomeUnderscores)
{
    // The extension keeps its dot while the others change. In "12.5" the "5" is no picture
    // extension, so that dot changes; "JPG" in capitals is not taken as one either, giving
    // a_b_JPG.
    const std::pair<const char *, const char *> casos[] = {
        {"A.B.jpg", "A_B.jpg"}, {"12.5", "12_5"}, {"x.y.jpeg", "x_y.jpeg"},
        {"a.b.JPG", "a_b_JPG"}, {"sin", "sin"},   {"p.q.gif", "p_q.gif"}};
    for (const auto &[entrada, salida] : casos)
        EXPECT_EQ(Rt_ImgThumbs::NormalizaNombreImagen(QString::fromLatin1(entrada)), QString::fromLatin1(salida))
            << entrada;
}

} // namespace
