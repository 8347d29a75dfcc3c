#pragma once
// The name and the key of this workstation as the rows of the database hold
// them: the computer's name in the PC columns, and the station key (computer,
// "|", operating-system user) of the staging rows and the INI sections.
#include <QString>

namespace ModGlobal {

// The narrowest column a station's name or key is written to (PC,
// AUX_MV_CPTEQR.Usuario, Usuario of the records).
inline constexpr int kAnchoEstacion = 50;

// The computer's name fitted to `Ancho`: whole when it fits; otherwise its
// start, "~" and four hex digits of a checksum of the whole name, so two long
// names that share their start stay apart.
QString NombreEstacion(int Ancho = kAnchoEstacion);

// The station key: computer name, "|", operating-system user, as the system
// gives them, at most kAnchoEstacion characters. A long computer name gives
// way (as NombreEstacion fits it), never the user: every user of a computer
// keys rows of their own, and the key is the same wherever it is written.
QString ClaveEstacion();

// The computer name and user the two functions above read: the system's,
// unless a non-empty value stands in for its half (the tests' way to be any
// station; ResetEstacion goes back to the system's).
QString EquipoEstacion();
QString UsuarioEstacion();
void FijaIdentidadEstacion(const QString &Equipo, const QString &Usuario);
void ResetEstacion();

} // namespace ModGlobal
