#pragma once
// Gives the voucher class its voucher query window: every voucher lookup the
// class makes opens a fresh FrmConsComprobantes. The program calls it once
// at start.
namespace queries {

void RegistraVentanasConsulta();

} // namespace queries
