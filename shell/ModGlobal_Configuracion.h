#pragma once
// The start-up load of the settings that many windows consult (into the run
// values of ModGlobal_Run.h), the configured VAT rates and the company data
// printed on vouchers.
#include <QString>

namespace ModGlobal {

// Reads the configuration globals, the user's business unit and the colours.
// Every failing step is passed over (its global keeps its value); the load
// shows no message of its own. Carpeta is the program folder (unused).
void CargaConfiguracion(const QString &Carpeta = QString());

// The business unit of gUsuarioSistema's TA_USUARIOS row ("   1" when the
// row names none); empty, no unit at all, when there is no such row.
void CargaUnidadNegocio();

// True when the rate equals one of the configured VAT rates (PIVA, PIVAREC,
// PIVADIF, PIVADIF1, PIVADIF2), compared as four-decimal amounts.
bool CargaAlicuotasIva(float Alicuota);

// The company data of a business unit, or the general ones. Outputs still
// empty after the unit's row fall back to the general keys, so callers pass
// them empty. Failures go to the caller.
void DatosEmpresa(const QString &UnidadNegocio, QString &RazonSocial, QString &Cuit, QString &InicioActividades,
                  QString &IngresosBrutos, QString &CondicionIva, QString &PDV, QString &Domicilio);

} // namespace ModGlobal
