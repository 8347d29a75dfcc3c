#include "shell/PictureBox.h"

#include "vb/VbControls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr double kTwipsPorPixel = 15.0;
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    vb::SetTypeName(this, QStringLiteral("PictureBox"));
    canvas_ = QImage(QSize(1, 1), QImage::Format_RGB32);
    canvas_.fill(Color(backColor_));
}

QColor PictureBox::Color(qint32 vbColor)
{
    return vb::OleColor(vbColor);
}

void PictureBox::setBackColor(qint32 color)
{
    backColor_ = color;
    Cls();
}

double PictureBox::ScaleWidth() const
{
    return scaleW_ > 0 ? scaleW_ : width() * kTwipsPorPixel;
}

double PictureBox::ScaleHeight() const
{
    return scaleH_ > 0 ? scaleH_ : height() * kTwipsPorPixel;
}

void PictureBox::setScaleWidth(double w)
{
    scaleW_ = w;
}

void PictureBox::setScaleHeight(double h)
{
    scaleH_ = h;
}

double PictureBox::PxX(double x) const
{
    return x * width() / ScaleWidth();
}

double PictureBox::PxY(double y) const
{
    return y * height() / ScaleHeight();
}

double PictureBox::TextWidth(const QString &text) const
{
    return QFontMetricsF(font()).horizontalAdvance(text) * ScaleWidth() / std::max(1, width());
}

double PictureBox::TextHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetricsF(font()).height() * ScaleHeight() / std::max(1, height());
}

void PictureBox::Cls()
{
    canvas_.fill(Color(backColor_));
    CurrentX = 0;
    CurrentY = 0;
    update();
}

void PictureBox::Print(const QString &text)
{
    QPainter p(&canvas_);
    p.setFont(font());
    p.setPen(Color(foreColor_));
    const QFontMetricsF fm(font());
    p.drawText(QPointF(PxX(CurrentX), PxY(CurrentY) + fm.ascent()), text);
    CurrentX = 0;
    CurrentY += TextHeight(text);
    update();
}

void PictureBox::LineBF(double x1, double y1, double x2, double y2, qint32 color)
{
    QPainter p(&canvas_);
    if (DrawMode == vbNotXorPen)
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const QRectF r(QPointF(PxX(std::min(x1, x2)), PxY(std::min(y1, y2))),
                   QPointF(PxX(std::max(x1, x2)), PxY(std::max(y1, y2))));
    p.fillRect(r, Color(color));
    update();
}

void PictureBox::PaintPicture(const QImage &picture, double x, double y, double w, double h)
{
    QPainter p(&canvas_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(PxX(x), PxY(y), PxX(w), PxY(h)), picture);
    update();
}

void PictureBox::Refresh()
{
    repaint();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void PictureBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    QImage nuevo(e->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    nuevo.fill(Color(backColor_));
    QPainter(&nuevo).drawImage(0, 0, canvas_);
    canvas_ = nuevo;
}
