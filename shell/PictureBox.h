#pragma once
// A picture box that windows draw status texts and percentage bars into:
// a canvas with VB's drawing state (scale, current position, fore and back
// colours, draw mode) and the few drawing methods the shell uses.
// Colours are VB colour numbers (&HBBGGRR).
#include <QImage>
#include <QString>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Draw modes used here: copy pen and not-xor pen.
    enum DrawModes { vbCopyPen = 13, vbNotXorPen = 10 };

    bool AutoRedraw = false;
    int DrawMode = vbCopyPen;
    double CurrentX = 0;
    double CurrentY = 0;

    qint32 ForeColor() const { return foreColor_; }
    void setForeColor(qint32 color) { foreColor_ = color; }
    qint32 BackColor() const { return backColor_; }
    // Setting the back colour clears the box, as VB does.
    void setBackColor(qint32 color);

    // The box's size in its own units (twips until a scale is set).
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setScaleWidth(double w);
    void setScaleHeight(double h);

    // Size of a text in the box's units with the box's font.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    // Clears to the back colour; the current position goes to (0, 0).
    void Cls();
    // Writes the text at the current position in the fore colour; the
    // current position moves below it.
    void Print(const QString &text);
    // A filled box from (x1, y1) to (x2, y2) in the colour, under DrawMode.
    void LineBF(double x1, double y1, double x2, double y2, qint32 color);
    // Paints a picture scaled into the rectangle (x, y, w, h) of the box's units.
    void PaintPicture(const QImage &picture, double x, double y, double w, double h);
    void Refresh();

    // The drawing (tests look at it).
    const QImage &Imagen() const { return canvas_; }
    static QColor Color(qint32 vbColor);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    double PxX(double x) const;
    double PxY(double y) const;
    QImage canvas_;
    qint32 foreColor_ = 0;
    qint32 backColor_ = 0xFFFFFF;
    double scaleW_ = 0, scaleH_ = 0;  // 0: twips
};
