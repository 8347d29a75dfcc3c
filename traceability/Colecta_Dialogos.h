#pragma once
// Installs the real lot/serial and position/lot dialogs as the openers the
// voucher class's collection drivers use (stock/Stock_Colecta.h). The
// program calls it once at start; tests call it to drive the real dialogs.
namespace traceability {

void InstalaDialogosColecta();

} // namespace traceability
