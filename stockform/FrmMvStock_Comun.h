#pragma once
// Small services the set-up and entry handlers of the stock movement window
// share.
#include "vb/VbError.h"

#include <QString>

namespace mvstock {

// A configuration value, trimmed ("" for a missing key).
QString Config(const QString &Clave);
// True when the configuration value is "SI" (without regard to case).
bool ConfigSi(const QString &Clave);
// A path of the suite's form ("Imagenes\ImagenesWeb\logo.jpg") as a local
// path; a relative one is taken from the program data folder.
QString RutaLocal(const QString &Ruta);
// The error trap of the window's routines: run-time error 5 goes on with
// the next step without a message; any other error is shown by the maker's
// error box under the routine's name and its answer decides.
vb::Reporter Reporta(const QString &Rutina);

} // namespace mvstock
