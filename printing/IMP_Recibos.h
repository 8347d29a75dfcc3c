#pragma once
// Receipts and payment orders: their staging rows for the receipt report
// files and the report formulas of a staged receipt.
#include "vb/Vb.h"

#include <QString>
#include <QStringList>

namespace IMP_Recibos {

// The money totals gathered while a receipt is staged.
struct TotalesRecibo {
    vb::Currency totImporteCpte, totAplicado, totSaldo, totMediosPago;
    vb::Currency totRetGan, totRetIVA, totRetIVA2, totRetIB, totRetSUSS, totDescuentos;
    QString sConcepto;
};

// Appends the twelve formulas the receipt report files read, in their fixed
// order, after the elements Formulas already holds: the amounts, the
// means-of-payment total in words, the concept, and TOTAL (collection
// receipts, types beginning with "CB") or Anticipo (the others).
void ArmaFormulasRecibo(const TotalesRecibo &t, const QString &Tc, QStringList &Formulas);

// Stages one collection receipt (CB, CBCT, CBFP), payment order (PG, PGFP,
// OPG) or retention voucher (IBR, IVA, GAN) for this station: the station's
// staging rows are replaced by one row per line of the receipt's body (the
// vouchers it settles beside its means of payment), the other vouchers
// applied with it, blank rows up to ItemsPorPagina (-1: no filling) and
// CopiasPorPagina copies of all that; then the twelve formulas are appended
// to Formulas. A receipt without applications and entry lines stages
// nothing and leaves Formulas as it was. CuentaFiltro is empty for
// collection receipts, else the account the receipt was made for.
void GeneraAuxiliarRecibo_PagoCobranza(const QString &Tc, const QString &Sucursal, const QString &Numero,
                                       const QString &Letra, const QString &CuentaFiltro, QStringList &Formulas,
                                       int CopiasPorPagina, int ItemsPorPagina);

// The account itself when it is a retention account of that kind (VAT "RI",
// income tax "RG", gross income "RB", other "RO"), else the empty text.
QString EsCuentaRetencionIVA(const QString &Cuenta);
QString EsCuentaRetencionGanancias(const QString &Cuenta);
QString EsCuentaRetencionIBrutos(const QString &Cuenta);
QString EsCuentaRetencionOtra(const QString &Cuenta);

} // namespace IMP_Recibos
