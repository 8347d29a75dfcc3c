#pragma once
// The pieces shared by the two error reporters (the database object's
// TratamientoErrores and the module's ManejaError): the prompt, the title,
// the answer words and the "VDERR.LOG" line, which the suite's other
// programs write in the same form (Windows-1252, CR LF).
#include "vb/VbError.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace errorlog {

// Default buttons of a report: Abort, Retry, Ignore with the critical icon.
constexpr int BotonesDefault = 18;

// VB's Trim: blanks only, not tabs or line breaks.
QString TrimBlanks(const QString &s);

// "Ha ocurrido el Siguiente Error (" + number + ") " + trimmed description.
QString Prompt(const vb::Error &e);
// "" without a routine, else " - " + routine.
QString RoutinePart(const std::optional<QString> &rutina);
// source + routine part + tail (" Aviso al operador!!! - 5 " or " ... - 2 ").
QString Title(const vb::Error &e, const std::optional<QString> &rutina, const QString &tail);
// The log word of a message box answer ("" for OK and unknown answers).
QString AnswerWord(int answer);
// The whole line, without its CR LF.
QString Line(const QDateTime &when, const QString &routinePart, const QString &prompt, int answer);
// Appends line + CR LF in Windows-1252 to the file (created when missing).
// Returns false when it could not be written; never raises.
bool Append(const QString &path, const QString &line);
// The file `name` in `folder`, found without regard to case; folder/name
// when no such file exists yet.
QString FileInFolder(const QString &folder, const QString &name);

} // namespace errorlog
