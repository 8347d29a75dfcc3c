#pragma once
// The configuration store: one row per key in TA_CONFIGURACION of the main
// database (gBaseDatos) and of the statistics database (gBaseEstadistica).
// No cache: every call runs one query.
//
// Readers: a key without a row gives one blank " "; a Null value, a failure
// (after the operator's answer), or Cfg on a closed main connection give "".
// Callers testing for "no setting" test the trimmed value. Yes/no settings
// hold "SI", compared without regard to case.
//
// Writers store the key trimmed and upper-cased, and find the row by that
// same key, so a key is never duplicated; they pass over their own failures
// without a message.
#include <QString>
#include <QVariant>

namespace ModGlobal {

// The key's value; ValorAux receives its auxiliary value ("" without a row).
// "THEME" with no row or a blank value gives "1"; "[FECHA DESDE]" and
// "[FECHA HASTA]" are searched in upper case.
QString Cfg(const QString &Clave, QString &ValorAux);
QString Cfg(const QString &Clave);

// The auxiliary value of the key's row, or, when Valor is not empty, of the
// row whose key and value both match. " " when no row matches.
QString CfgAux(const QString &Clave, const QString &Valor = QString());

// Inserts or updates the key's row. An empty ValorAux leaves the column as
// it is; QuitaEspacios trims Valor and ValorAux. Borrar deletes the key's row
// when it has one; a key without a row is written as usual.
void GrabaDfg(const QString &Clave, const QVariant &Valor, const QString &ValorAux = QString(),
              bool PoliticaNegocio = false, const QString &Grupo = QStringLiteral("DATOS"),
              bool QuitaEspacios = true, bool Borrar = false);

// The same two operations on the statistics database's own table.
QString CfgVD(const QString &Clave, QString &ValorAux);
QString CfgVD(const QString &Clave);
void GrabaCfgVD(const QString &Clave, const QVariant &Valor, const QString &ValorAux = QString(),
                bool PoliticaNegocio = false, const QString &Grupo = QStringLiteral("DATOS"),
                bool QuitaEspacios = true);

// True when the setting's value is "SI" (without regard to case).
bool CfgSi(const QString &Clave);

} // namespace ModGlobal
