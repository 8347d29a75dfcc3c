#pragma once
// The warehouse proposed for a user's stock voucher, from the business unit.
#include <QString>

namespace ModGlobal {

// When the user's business unit (TA_USUARIOS.UNEGOCIO, else the setting
// UNEGOCIO) names a warehouse in v_ta_unidadnegocio: that warehouse
// (DEPOSITOSASOCIADOS, or IDDEPOSITODIF when DepositoDiferencias), and the
// unit's differences motive and lock in the two out arguments. Otherwise
// one of the unit's warehouses, walked in code order: the first that is the
// distribution centre's (DEPOSITO_CENTRODISTRIBUCION) or the user's own
// ends the walk; the default warehouse (DepositoDefault) wins over the
// user's when it came first, and over the unit's last warehouse when the
// walk met neither. A unit without warehouses gives the user's own.
QString ObtieneDepositosUnidadNegocio(const QString &Usuario, bool DepositoDiferencias, QString &MotivoDiferencias,
                                      bool &DiferenciasBloqueadas);

} // namespace ModGlobal
