#pragma once
// Gives the stock library's dialogs their lookups, which live in this later
// library: F5 of the equivalence dialog looks the unit up in "V_TA_UNIDAD".
// The program calls it once at start.
namespace lookup {

void InstalaConsultasStock();

} // namespace lookup
