#pragma once
// The program's answer to a database opened read-only because its disk is
// full (installed with ado::SetReadOnlyHandler): every window's title says
// so until the disk has room and the database takes writes again.
#include <QString>

namespace dbaviso {

void AvisaSoloLectura(const QString &Base, bool SoloLectura);

// What a window's title carries while database `Base` is read-only.
QString LeyendaSoloLectura(const QString &Base);

} // namespace dbaviso
