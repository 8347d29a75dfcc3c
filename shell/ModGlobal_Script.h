#pragma once
// Running a list of statements as one transaction on the main connection,
// turning form values into entries of the shared field list, explaining a
// failed save, and opening a table at the rows of one field's value.
#include "vb/VbError.h"
#include "ado/ado.h"

#include <QString>
#include <QStringList>

namespace ModGlobal {

// The script sent for a statement list: "BEGIN TRANSACTION " CR CR, then CR
// and each non-blank statement, then a final CR (CR alone, no line feed).
// Empty when no statement is non-blank.
QString ArmaScript(const QStringList &Sentencias);

// Runs the non-blank statements as one transaction. After the batch the main
// connection's error list decides: with errors the batch is rolled back, one
// AUX_ERR row holds the script, and the errors (every one but the last, as
// "native : description" lines) are shown under "Aviso al Operador!" unless
// an ignore flag matched the first error (2627 duplicate key, 547 reference)
// or Mostrar is off; without errors it is committed.
// Out: HuboError, ErrorNativo (0 after a commit, untouched when nothing was
// sent), Script (the text as sent) and Descripcion (the message, or the first
// error's own description when an ignore flag applied).
void GActualizarDatoScript(const QStringList &Sentencias, bool &HuboError, long &ErrorNativo,
                           bool IgnoraClaveDuplicada, bool IgnoraConflictoReferencia, QString &Script,
                           QString &Descripcion, bool Mostrar);

// Appends one entry for a form value to gCamposSQL, written by the type of
// the recordset's field of that name (brackets are removed from the name, in
// the caller's variable too). A name the recordset lacks raises.
void ActualizaCamposRegistro(ado::Recordset &Rs, QString &Campo, QString &Valor, bool NuevaLista);

// Tells the operator why a save failed (conversion, NULL not allowed,
// duplicate key) and answers 0, or hands the error to ManejaError and answers
// 3, 4 or 5 as the operator did (0 for anything else).
qint16 MensajeErrorActualizacion(const vb::Error &Error, const QString &Campo);

// True when the table has rows whose field equals the value (or rows of the
// condition). Kinds: 8 text (column trimmed), 7 date (the caller writes the
// literal), 3, 4, 5 numbers, others unchanged. With Rs the recordset stays
// open on the rows.
bool AbreTablaPorCampo(const QString &Tabla, const QString &Valor, const QString &Campo, ado::Recordset *Rs,
                       int Tipo, const QString &Condicion, bool SoloLectura);

} // namespace ModGlobal
