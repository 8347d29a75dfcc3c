#pragma once
// Ledger accounts by either code, and the payment-means lookups of the
// common module.
#include "ado/ado.h"

#include <QString>

namespace ModGlobal {

// Finds the account whose alternate code (PorCodigoOpcional) or ledger code
// is Cuenta, then by the other code. Found by the first search, Cuenta
// receives the ledger code as stored; found by the alternate code on the
// second search, PorCodigoOpcional turns true and Cuenta receives the ledger
// code. LRCS is left on the row found (updatable unless SoloLectura); the
// caller closes it.
bool ExisteCuenta(QString &Cuenta, ado::Recordset &LRCS, bool SoloLectura, bool &PorCodigoOpcional);

// Means "DB": the alternate code first, then the ledger code; Codigo and
// Descripcion receive the account's, trimmed.
bool CuentaMedioPagoDB(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion);
// Cheques ("CH") and cards ("TJ"): the ledger code first, then the
// alternate code; Descripcion receives the account's description.
bool CuentaMedioPagoCheque(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);
bool CuentaMedioPagoTarjeta(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);

} // namespace ModGlobal
