#pragma once
// Ledger accounts of payment means and taxes: whether an account (by its
// ledger code or its alternate code) is of one kind of payment means, and the
// retention and discount accounts of receipts and payment orders.
#include <QString>

namespace ast {

// Cash or one of the four retentions (EF, RI, RG, RB, RO). The ledger code is
// tried first; without it the alternate code goes through ModGlobal::ExisteCuenta.
// Descripcion is emptied first and receives the account's description.
bool CuentaMedioPagoEfectivo(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);
// A bank account of cheques (view type "BC", means "CH"). The alternate code
// is tried first. When the account exists Codigo and Descripcion receive its
// ledger code and description, trimmed.
bool CuentaMedioPagoBanco(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion);
// Means "DC", as CuentaMedioPagoBanco; an empty ledger code is looked up too.
bool CuentaMedioPagoDC(const QString &CodigoOpcional, QString &Codigo, QString &Descripcion);

// The VAT, gross-income and income-tax retention accounts and the discount
// account of a collection receipt (EsCobranza) or of a payment order.
void CuentaIVADF(QString &CuentaIVA, QString &CuentaIB, QString &CuentaGanancias, QString &CuentaDescuento,
                 bool EsCobranza);

} // namespace ast
