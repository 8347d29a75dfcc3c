// Where a window opens: centred over a point and kept inside the screen's
// free area with its window manager's frame, also before that frame exists.
#include "vb/Lugar.h"

#include <QApplication>
#include <QMargins>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Lugar, CentredOverAPointAndKeptInsideTheFreeArea)
{
    const QRect libre(0, 0, 1366, 768);
    const struct {
        const char *caso;
        QSize marco;
        QPoint centro;
        QRect esperado;
    } casos[] = {
        {"centred", QSize(400, 200), QPoint(683, 384), QRect(484, 285, 400, 200)},
        {"past the right and bottom edges", QSize(400, 200), QPoint(1300, 740), QRect(966, 568, 400, 200)},
        {"past the left and top edges", QSize(400, 200), QPoint(10, 10), QRect(0, 0, 400, 200)},
        {"as large as the free area", QSize(1366, 768), QPoint(683, 500), QRect(0, 0, 1366, 768)},
        {"larger than the free area", QSize(1500, 900), QPoint(683, 384), QRect(0, 0, 1500, 900)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(vb::CentradoDentro(c.marco, c.centro, libre), c.esperado) << c.caso;
}

TEST(Lugar, AWindowNotFramedYetCountsTheFrameOfAFramedWindowOfTheProgram)
{
    QWidget enmarcada;
    enmarcada.setGeometry(100, 100, 300, 200);
    enmarcada.show();
    QApplication::processEvents();
    const QRect f = enmarcada.frameGeometry(), g = enmarcada.geometry();
    const QMargins suMarco(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    ASSERT_FALSE(suMarco.isNull()) << "the test platform frames no window";

    // About to be shown for the first time: no frame of its own yet.
    QWidget nueva;
    nueva.resize(500, 400);
    ASSERT_EQ(nueva.frameGeometry(), nueva.geometry());
    EXPECT_EQ(vb::MarcoDe(&nueva, &enmarcada), suMarco);
    EXPECT_EQ(vb::AgregaElMarco(&nueva, &enmarcada),
              QSize(suMarco.left() + suMarco.right(), suMarco.top() + suMarco.bottom()));
    // A child of the framed window stands for it.
    QWidget hija(&enmarcada);
    EXPECT_EQ(vb::MarcoDe(&nueva, &hija), suMarco);
    // Nothing framed to go by: no frame counted.
    EXPECT_EQ(vb::MarcoDe(&nueva, nullptr), QMargins());
    // Placed before it is framed, its client area goes inside the frame it
    // will get, so the frame starts where it was meant to.
    vb::MueveConMarco(&nueva, QPoint(0, 0), suMarco);
    EXPECT_EQ(nueva.geometry().topLeft(), QPoint(suMarco.left(), suMarco.top()));
    // Once framed, its own frame, and a move places the frame.
    nueva.show();
    QApplication::processEvents();
    const QRect nf = nueva.frameGeometry(), ng = nueva.geometry();
    EXPECT_EQ(vb::MarcoDe(&nueva, nullptr),
              QMargins(ng.left() - nf.left(), ng.top() - nf.top(), nf.right() - ng.right(), nf.bottom() - ng.bottom()));
    vb::MueveConMarco(&nueva, QPoint(50, 60), suMarco);
    QApplication::processEvents();
    EXPECT_EQ(nueva.frameGeometry().topLeft(), QPoint(50, 60));
}

} // namespace
