// The status line and the percentage bar drawn in a picture box.
#include "shell/ModGlobal_Progreso.h"
#include "shell/PictureBox.h"
#include "support/TestGlobals.h"

using namespace ModGlobal;

namespace {

// Draws in a 300 by 24 picture box and judges the result by reading pixels back from its image,
// either at single points or by counting one exact colour. The legend text is checked without
// drawing. The box takes VB colour numbers with blue in the high byte, while pixels are compared
// as QColor, so 0x800000 is expected as (0, 0, 128).
class Progreso : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        caja.resize(300, 24);
        caja.show();
    }
    QColor Pixel(int x, int y) const { return caja.Imagen().pixelColor(x, y); }
    int Cuenta(const QColor &c) const
    {
        int n = 0;
        for (int y = 0; y < caja.Imagen().height(); ++y)
            for (int x = 0; x < caja.Imagen().width(); ++x)
                n += caja.Imagen().pixelColor(x, y) == c;
        return n;
    }
    PictureBox caja;
};

const QColor kAzul(0, 0, 255);
const QColor kBlanco(255, 255, 255);

TEST_F(Progreso, Legend)
{
    EXPECT_EQ(LeyendaProgreso(QString(), 0), " %");
    EXPECT_EQ(LeyendaProgreso(QStringLiteral("Paso"), 50), "Paso 50%");
    EXPECT_EQ(LeyendaProgreso(QString(), 99.6), " 100%");
}

TEST_F(Progreso, BarCoversItsPercentageAndInvertsTheLegendUnderIt)
{
    qint32 azul = 0xFF0000;  // VB's blue (&HFF0000)
    caja.setForeColor(0);
    // Half of 300 pixels ends near x = 150, so x = 2 lies inside the bar and x = 297 outside it.
    DibujaProgreso(caja, 50, azul, QString());
    EXPECT_TRUE(caja.AutoRedraw);
    EXPECT_DOUBLE_EQ(caja.ScaleWidth(), 100);
    EXPECT_EQ(Pixel(2, 2), kAzul);
    EXPECT_EQ(Pixel(297, 2), kBlanco);

    DibujaProgreso(caja, 100, azul, QStringLiteral("Paso"));
    EXPECT_EQ(Pixel(297, 21), kAzul);
    // Black text under the not-xor bar comes out as blue's inverse.
    EXPECT_GT(Cuenta(QColor(255, 255, 0)), 0);
    // Not-xor with blue turns white into (0, 0, 255) and black into (255, 255, 0). At 100% the bar
    // covers the whole legend, so no black may remain.
    EXPECT_EQ(Cuenta(QColor(0, 0, 0)), 0);

    // The box is still full of blue from the last call, so a count of zero shows that the old
    // drawing is cleared first.
    DibujaProgreso(caja, 0, azul, QString());
    EXPECT_EQ(Cuenta(kAzul), 0) << "a clear box at 0%";
}

TEST_F(Progreso, StatusTextIsDarkBlueOnWhiteAndCentred)
{
    caja.hide();
    caja.setBackColor(0x00FF00);
    MuestraMensajePicture(caja, QStringLiteral("Grabando"), QString());
    EXPECT_TRUE(caja.isVisible());
    EXPECT_EQ(caja.BackColor(), 0xFFFFFF);
    EXPECT_EQ(caja.ForeColor(), 0x800000);
    EXPECT_EQ(caja.DrawMode, PictureBox::vbNotXorPen);
    EXPECT_EQ(Pixel(0, 0), kBlanco);
    const QColor oscuro(0, 0, 128);
    // Both limits start outside the image, so if no dark blue pixel is found derecha stays at -1
    // and the assertion below stops the test.
    int izquierda = 300, derecha = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x)
            if (Pixel(x, y) == oscuro) {
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    ASSERT_GE(derecha, 0) << "no text drawn";
    EXPECT_NEAR((izquierda + derecha) / 2.0, 150, 12);
    OcultaMensajePicture(caja);
    EXPECT_FALSE(caja.isVisible());
}

} // namespace
