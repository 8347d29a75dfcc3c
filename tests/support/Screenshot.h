#pragma once
// Window pictures for checking the look by eye: the skins shipped in
// app/Styles are copied beside the program of the test (PANOL_HOME), and a
// window is saved as a PNG in "screenshots" beside the test executable.
//
//   testsupport::InstalaEstilos(home());
//   ModGlobal::AplicaSkin(&w);
//   w.show();
//   testsupport::GuardaCaptura(&w, "frmAcceso.png");
#include <QImage>
#include <QString>

class QWidget;

namespace testsupport {

// Copies app/Styles (sheets and pictures) into <folder>/Styles.
void InstalaEstilos(const QString &folder);
// Lets the window lay itself out, grabs it and saves it under
// <test executable folder>/screenshots/<name>. Returns the picture (null
// when it could not be saved).
QImage GuardaCaptura(QWidget *w, const QString &name);
// The folder the pictures go to.
QString CarpetaCapturas();

} // namespace testsupport
