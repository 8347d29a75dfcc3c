#pragma once
// The record selection and the sort fields handed to the report printer,
// written in the report engine's syntax ({TABLE.FIELD} = 'value' joined with
// AND / OR, parentheses, NOT; "+{T.F}" / "-{T.F}" to sort), turned into SQL.
// Every value becomes a literal of its own (quotes doubled), so a selection
// can only compare fields with values: it never adds SQL of its own.
#include <QString>
#include <QStringList>
#include <functional>

namespace printing {

// Gives the SQL column of {tabla.campo}; raises vb::Error when the report
// does not read that table.
using ColumnaDe = std::function<QString(const QString &tabla, const QString &campo)>;

// The WHERE condition of a selection ("" for an empty one). A text that is
// not a selection raises run-time error 5 naming what was not understood.
QString SeleccionASql(const QString &seleccion, const ColumnaDe &columna);

// The ORDER BY list of the sort fields ("" when none): "+" or nothing
// ascending, "-" descending; empty elements are skipped.
QString OrdenASql(const QStringList &camposOrden, const ColumnaDe &columna);

} // namespace printing
