#pragma once
// The SQL literal forms of the stock statements (rows, accounting lines,
// audit row). Every text from outside (typed fields, files, the database)
// reaches a statement through one of them, so a quote in it never ends the
// literal.
#include "vb/Vb.h"

#include <QString>
#include <QVariant>

namespace stockposteo {

// A text between single quotes, its own quotes doubled; Null gives NULL.
QString Texto(const QVariant &valor);
QString Texto(const QString &valor);
// A number with "." and at most four decimals; Null and blank give 0.
QString Numero(const QVariant &valor);
QString Numero(double valor);
QString Numero(vb::Currency valor);
// A code fitted to its width (numeric codes right-aligned) between quotes.
QString Codigo(const QString &codigo, int ancho);
// The same fitted code without quotes and without doubled quotes, for the
// lookups that quote their keys themselves.
QString CodigoPlano(const QString &codigo, int ancho);

} // namespace stockposteo
