// Pictures of the window in its three usual modes, to check the look by eye
// (build/bin/screenshots/FrmMvStock_*.png).
#include "MvStockDb.h"

#include "support/Screenshot.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Toma opens a window in the mode it is given, fills it with the same sample company, grid lines
// and labels, checks its layout and returns the picture it saved. Since the sample data is the
// same on every call, a difference between two pictures comes from the mode arguments and not from
// the contents.
class Captura : public MvStockDbTest {
protected:
    QImage Toma(const QString &modo, qint32 solicitud, const QString &archivo)
    {
        testsupport::InstalaEstilos(home());
        Configura("nombre", "PAÑOL CENTRAL S.A.");
        Configura("calle", "Av. Belgrano");
        Configura("numero", "1250");
        Configura("localidad", "Rosario");
        Configura("telefono", "(0341) 440-1200");
        auto f = Abre(modo, QStringLiteral("JEFE"), solicitud);
        vb::Move(f.get(), 0, 0, 12600, 9000);
        f->show();
        f->DetalleOn(true);
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        // Row 0 stays for the headings, so four rows hold the three sample lines, and the loop
        // below writes line r into row r + 1.
        g->SetRows(4);
        const char *const lineas[][4] = {{"TOR-M6X20", "TORNILLO M6 X 20 ZINCADO", "UN", " 150"},
                                         {"ARA-M6", "ARANDELA PLANA M6", "UN", " 150"},
                                         {"PIN-SAT-1L", "PINTURA SATINADA BLANCA 1 L", "LT", " 4"}};
        for (int r = 0; r < 3; ++r) {
            g->SetTextMatrix(r + 1, 0, QString::fromUtf8(lineas[r][0]));
            g->SetTextMatrix(r + 1, 1, QString::fromUtf8(lineas[r][1]));
            g->SetTextMatrix(r + 1, 5, QString::fromUtf8(lineas[r][2]));
            g->SetTextMatrix(r + 1, 6, QStringLiteral("0001"));
            g->SetTextMatrix(r + 1, 8, QString::fromUtf8(lineas[r][3]));
        }
        f->Campo("IdMotivoStock")->setText("01");
        f->Campo("ControladoPor")->setText("Control de entrega semanal");
        f->Mensaje(QStringLiteral("Comprobante nuevo"));
        f->lblStockInfo[0]->setText(QStringLiteral("UN x 1"));
        f->lblStockInfo[2]->setText(QStringLiteral("Saldo: 1.250"));
        // The description is the widest column, and the company's lines stay
        // within their panel.
        for (int c : {0, 5, 8})
            EXPECT_GT(g->ColWidth(1), g->ColWidth(c)) << c;
        for (QLabel *l : f->LblEmpresa)
            EXPECT_LE(l->geometry().right(), f->FrmEmpresa->width()) << l->text().toStdString();
        return testsupport::GuardaCaptura(f.get(), archivo);
    }
};

TEST_F(Captura, NormalTransferAndRequestModes)
{
    const QImage normal = Toma("0", 0, "FrmMvStock_normal.png");
    const QImage transf = Toma("1", 0, "FrmMvStock_transferencia.png");
    // Unlike the other two calls, this one passes a voucher key ending in a bar as the mode and a
    // request number other than zero.
    const QImage solicitud = Toma("RM  000100000012X|", 12, "FrmMvStock_solicitud.png");
    for (const QImage *img : {&normal, &transf, &solicitud}) {
        ASSERT_FALSE(img->isNull());
        // The width is compared in pixels with two to spare for rounding: at 15 twips to the
        // pixel, 9450 twips make 630, so 628 is still accepted.
        EXPECT_GE(img->width(), vb::TwipsToPixelsX(9450) - 2);
    }
    // Only these two pictures are compared with each other; the request one is checked for
    // existence and width alone.
    EXPECT_NE(normal, transf);
}

} // namespace
