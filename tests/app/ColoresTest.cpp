// The lists of every shipped skin read well whatever the desktop's own
// colours: a dark desktop theme (black work areas, grey text) must not leak
// into the dropped list of a combo box (the voucher types) or a list view.
#include "support/Screenshot.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Look.h"
#include "vb/VbControls.h"
#include "vb/Win1252.h"
#include "briscanet2/BriscaNet2_Sistema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

double Luminancia(QRgb c)
{
    const auto canal = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

double Contraste(QRgb a, QRgb b)
{
    const double la = Luminancia(a), lb = Luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text against the background of a picture of a list:
// the background is its commonest colour, the text the pixel that differs
// most from it.
double ContrasteDe(const QImage &img)
{
    std::map<QRgb, int> cuenta;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++cuenta[img.pixel(x, y) | 0xff000000];
    QRgb fondo = 0;
    int max = -1;
    for (auto [c, n] : cuenta)
        if (n > max) {
            max = n;
            fondo = c;
        }
    double mejor = 1;
    for (auto [c, n] : cuenta)
        mejor = std::max(mejor, Contraste(c, fondo));
    return mejor;
}

class ColoresTest : public testsupport::PanolTest {};

TEST_F(ColoresTest, ListsOfEveryShippedSkinReadWellOnADarkDesktop)
{
    testsupport::InstalaEstilos(home());
    gBaseDatos().gDBName = QStringLiteral("PANOL");
    const QString seccion =
        BriscaNet2::ClsSistema().UsuarioSistema().toUpper() + QStringLiteral("_PANOLStyles");
    const QPalette antes = QApplication::palette();
    QPalette oscura = antes;
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        oscura.setColor(grupo, QPalette::Window, QColor(20, 20, 20));
        oscura.setColor(grupo, QPalette::Base, Qt::black);
        oscura.setColor(grupo, QPalette::AlternateBase, QColor(15, 15, 15));
        oscura.setColor(grupo, QPalette::Button, QColor(25, 25, 25));
        oscura.setColor(grupo, QPalette::Text, QColor(60, 60, 60));
        oscura.setColor(grupo, QPalette::WindowText, QColor(60, 60, 60));
    }
    QApplication::setPalette(oscura);
    // Skin 4 (the default) and any other number (5): the two sheets shipped.
    for (const int skin : {4, 5}) {
        SCOPED_TRACE(skin);
        ASSERT_TRUE(win1252::WriteFile(home() + QStringLiteral("/Teluvar.INI"),
                                       QStringLiteral("[%1]\r\nStyles=%2\r\n").arg(seccion).arg(skin)));
        QWidget w;
        w.setObjectName(QStringLiteral("FrmMvStock"));
        ModGlobal::AplicaSkin(&w);
        ASSERT_FALSE(w.styleSheet().isEmpty());
        auto *capas = new QVBoxLayout(&w);
        auto *tipos = new QComboBox(&w);
        tipos->setObjectName(QStringLiteral("CmbLista"));
        for (const char *t : {"  AJ - AJUSTE", "  EG - EGRESO", "  IN - INGRESO", "SPNL - SOLICITUD PAÑOL",
                              "  TR - TRANSFERENCIA", "  VS - VALE DE SALIDA"})
            tipos->addItem(QString::fromUtf8(t));
        auto *lista = new vb::ListView(&w);
        lista->AddColumn(QStringLiteral("Código"), 1500);
        lista->AddColumn(QStringLiteral("Descripción"), 3000);
        for (int i = 0; i < 4; ++i)
            lista->Add(-1, QString(), QStringLiteral("A%1").arg(i))->SetSubItems(1, QStringLiteral("Tornillo"));
        capas->addWidget(tipos);
        capas->addWidget(lista);
        w.resize(500, 300);
        w.show();
        QApplication::processEvents();

        tipos->showPopup();
        QApplication::processEvents();
        const QImage caida = tipos->view()->viewport()->grab().toImage();
        tipos->view()->grab().save(testsupport::CarpetaCapturas() + QStringLiteral("/ListaTipos%1.png").arg(skin));
        EXPECT_GE(ContrasteDe(caida), 4.5) << "the voucher types' list";
        tipos->hidePopup();

        const QImage filas = lista->viewport()->grab().toImage();
        EXPECT_GE(ContrasteDe(filas), 4.5) << "a list view";
    }
    QApplication::setPalette(antes);
}

} // namespace
