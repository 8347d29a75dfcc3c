#pragma once
// A status line and a percentage bar drawn inside a picture box of the
// calling window (the stock movement window's status line while it saves,
// the step list window's bar).
#include <QString>

class PictureBox;

namespace ModGlobal {

// Shows Mensaje + " " + Sufijo centred, in dark blue on white; the box is
// made visible and left in the not-xor draw mode.
void MuestraMensajePicture(PictureBox &Picture, const QString &Mensaje, const QString &Sufijo = QString());
// Hides the box.
void OcultaMensajePicture(PictureBox &Picture);
// Clears the box and draws a bar of Porcentaje (0 to 100) in ColorBarra
// under a centred legend Texto + " " + the percentage + "%"; where the bar
// covers the legend the legend shows inverted.
void DibujaProgreso(PictureBox &Picture, double Porcentaje, qint32 &ColorBarra, const QString &Texto = QString());
// The bar's legend: Texto, a blank, the percentage rounded ("" for 0) and "%".
QString LeyendaProgreso(const QString &Texto, double Porcentaje);

} // namespace ModGlobal
