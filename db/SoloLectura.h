#pragma once
// The program's answer to a database opened read-only (installed with
// ado::SetReadOnlyHandler): its disk is full, or this station may only read
// it. Every window's title says so until the database takes writes again;
// when the opening's upgrade of an earlier build's database waits for a
// station that can write, a box says what waits and for whom.
#include "ado/AdoEngine.h"

#include <QString>

namespace dbaviso {

void AvisaSoloLectura(const QString &Base, const ado::ReadOnlyState &Estado);

// What a window's title carries while database `Base` is read-only.
QString LeyendaSoloLectura(const QString &Base, ado::ReadOnlyCause Causa = ado::ReadOnlyCause::FullDisk);

// The box's words when the upgrade waits.
QString AvisoActualizacionPendiente(const QString &Base, ado::ReadOnlyCause Causa);

// What a save or an annulment the database refused because it takes no
// writes (native 3906 read-only, 1105 no room on the disk) shows in place of
// the engine's own words, which are the server's, in English; "" for any
// other refusal. A database told read-only because another station held
// its writing through the opening's upgrade says so.
QString MotivoSinGrabar(long Nativo);

} // namespace dbaviso
