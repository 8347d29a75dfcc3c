#pragma once
// The program's answer to a database file removed, replaced or truncated
// while it was open (installed with ado::SetFileChangedHandler): one box
// saying what was lost, then the program ends with the failure status.
#include <QString>

namespace dbaviso {

[[noreturn]] void AvisaArchivoCambiado(const QString &Base, const QString &Archivo);

} // namespace dbaviso
