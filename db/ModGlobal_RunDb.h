#pragma once
// The run values the database object reads: the application user (its
// administrator flag and the restricted-user rewriting) and the
// confidentiality flag of the configuration load. They belong to the run
// (shell/ModGlobal_Run.h sets and resets them); they are declared here
// because the database object sits below the shell.
#include <QString>

namespace ModGlobal {

inline QString gUsuarioSistema;        // application user ("@UsuarioLogeado", else "@Usuario")
inline bool gConfidencialidad = false; // SS_CONFIDENCIALIDAD

} // namespace ModGlobal
