/*
 * Installs a factory rather than a window, so nothing is built until the voucher class asks.
 */
#include "queries/Consultas_Ventanas.h"

#include "queries/FrmConsComprobantes.h"
#include "vouchers/ClsCmnCptes.h"

namespace queries {

void RegistraVentanasConsulta()
{
    ClsCmnCptes::setFrmConsComprobantes([] { return std::make_unique<FrmConsComprobantes>(); });
}

} // namespace queries
