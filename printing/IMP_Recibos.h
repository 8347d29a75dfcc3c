#pragma once
// Receipts and payment orders: the report formulas of a staged receipt.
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

} // namespace IMP_Recibos
