#pragma once
// Statements EjecutaConsultaSQL logged as failed and then cleared from the
// connection's error list (a truncation, which the suite's callers pass
// over). A caller that must know whether its text ran whole compares the
// count before and after its call; the run itself still shows no box.
#include "ado/ado.h"

namespace dbfallos {

// How many statements have been logged and cleared so far in this run.
long Registrados();
// The error of the last of them (empty before the first).
ado::Error Ultimo();
// Counts one, with its error (the runner's own call).
void Registra(const ado::Error &e);

} // namespace dbfallos
