#include "shell/ModGlobal_Progreso.h"

#include "vb/Vb.h"
#include "shell/PictureBox.h"

#include <cmath>

namespace ModGlobal {

void MuestraMensajePicture(PictureBox &Picture, const QString &Mensaje, const QString &Sufijo)
{
    if (!Picture.isVisible())
        Picture.setVisible(true);
    const QString texto = Mensaje + QStringLiteral(" ") + Sufijo;
    const double w = std::round(Picture.TextWidth(texto));
    const double h = std::round(Picture.TextHeight(texto));
    const double x = std::round(Picture.ScaleWidth() / 2 - w / 2);
    const double y = std::round(Picture.ScaleHeight() / 2 - h / 2);
    Picture.DrawMode = PictureBox::vbCopyPen;
    Picture.LineBF(x, y, x + w, y + h, Picture.BackColor());
    Picture.CurrentX = x;
    Picture.CurrentY = y;
    Picture.setForeColor(0x800000);
    Picture.setBackColor(0xFFFFFF);
    Picture.DrawMode = PictureBox::vbCopyPen;
    Picture.CurrentX = x;
    Picture.CurrentY = y;
    Picture.Print(texto);
    Picture.DrawMode = PictureBox::vbNotXorPen;
    Picture.Refresh();
}

void OcultaMensajePicture(PictureBox &Picture)
{
    Picture.setVisible(false);
}

void DibujaProgreso(PictureBox &Picture, double Porcentaje, qint32 &ColorBarra, const QString &Texto)
{
    if (!Picture.AutoRedraw)
        Picture.AutoRedraw = true;
    Picture.Cls();
    Picture.setScaleWidth(100);
    Picture.DrawMode = PictureBox::vbNotXorPen;
    const QString leyenda = LeyendaProgreso(Texto, Porcentaje);
    Picture.CurrentX = 50 - Picture.TextWidth(leyenda) / 2;
    Picture.CurrentY = (Picture.ScaleHeight() - Picture.TextHeight(leyenda)) / 2;
    Picture.Print(leyenda);
    Picture.LineBF(0, 0, Porcentaje, Picture.ScaleHeight(), ColorBarra);
    Picture.Refresh();
}

QString LeyendaProgreso(const QString &Texto, double Porcentaje)
{
    return Texto + QStringLiteral(" ") + vb::Format(Porcentaje, QStringLiteral("###")) + QStringLiteral("%");
}

} // namespace ModGlobal
