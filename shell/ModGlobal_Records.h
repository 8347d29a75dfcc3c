#pragma once
// The two rows written for the record: who did what to which voucher
// (V_MV_CPTEACCIONES) and the failed saves with their statement text (AUX_ERR).
#include <QString>

namespace ModGlobal {

// The running program's name, without folder and extension (SYSTEMUSER and
// Proceso of the audit rows).
QString NombrePrograma();

// Writes one action row at once on the main connection: TC, IdComprobante,
// IdComplemento, Tipo_accion ('ER' error, 'A' new, 'M' modified, else 'B'),
// FECHAHORA (the server's clock), Usuario, PC, SYSTEMUSER, Proceso (the
// program's name and mode, exactly 255 characters), ProcesoLote and Cuenta.
// Errors are passed over.
void GrabaAccionCpte(const QString &TC, const QString &IdComprobante, const QString &IdComplemento,
                     bool Nuevo, bool Modificado, const QString &SystemUser, const QString &Cuenta,
                     bool EsError);

// Adds one error row on the main connection: Proceso (the program's name when
// empty), fecha, Error, Descripcion (exactly 250 characters), Sql (whole), PC
// and Usuario. Errors are passed over.
void GrabaErrorAux(const QString &Sql, const QString &Proceso, long Error, const QString &Descripcion);

} // namespace ModGlobal
