#pragma once
// The common error reporter of the modules and windows (the database object
// has its own twin, DB_Dll::TratamientoErrores): shows the error, appends a
// line to the "VDERR.LOG" of the temporary folder and returns the button
// pressed. Callers follow RespuestaError: 4 repeat, 5 next, else leave.
#include "vb/VbError.h"

#include <QString>
#include <optional>

namespace ModGlobal {

// Buttons default to 18 (Abort, Retry, Ignore, critical icon); a routine
// that is not given leaves the title and the line without one. Never raises.
int ManejaError(const vb::Error &error, std::optional<int> botones = std::nullopt,
                std::optional<QString> rutina = std::nullopt);

// A reporter for vb::RunSteps that hands every error to ManejaError.
vb::Reporter ReporterManejaError(const QString &rutina);

// The folder of this reporter's log: TMP (trimmed) when TEMP is set, else
// the working folder; always ending in a path separator.
QString CarpetaLogErrores();

// True when the text holds an apostrophe.
bool ContieneApostrofe(const QString &texto);

} // namespace ModGlobal
