#pragma once
// The identity of a voucher: type code, the 13-character id (branch 4 digits,
// number 8 digits, letter 1) and the complement. The numbering routines pass
// the three parts of the id separately, as texts.
#include <QString>

struct ClaveComprobante {
    QString TC;             // voucher type code, up to 4 characters
    QString IdComprobante;  // branch "0000" + number "00000000" + letter
    long IdComplemento = 0;
};

namespace clave {

// Branch, number and letter joined into an IdComprobante: the branch and the
// number are read as numbers and formatted "0000" and "00000000"; a missing
// letter is "X".
QString ArmaIdComprobante(const QString &Sucursal, const QString &Numero, const QString &Letra);
// The cuts of an IdComprobante: characters 1-4, 5-12 and 13.
QString SucursalDe(const QString &IdComprobante);
QString NumeroDe(const QString &IdComprobante);
QString LetraDe(const QString &IdComprobante);

} // namespace clave
