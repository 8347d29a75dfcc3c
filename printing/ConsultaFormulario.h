#pragma once
// The checks that keep a report form to reading data. A form is data (a
// file a site may write, named by catalogue rows), and the engine pastes its
// query, its sort text, its table qualifiers and its sub-reports' link
// columns into the statement it runs; so each is checked with the dialect's
// own tokenizer and parser, and the finished statement once more, also by
// the database where the engine can tell (the embedded one compiles it and
// asks whether it only reads). Every refusal is run-time error 5 naming the
// form: "El formulario X no es un formulario de reportes válido: ...".
#include <QString>

namespace printing {

[[noreturn]] void FormularioNoValido(const QString &formulario, const QString &detalle);

// A form's query (or a sub-report's): exactly one SELECT of the dialect,
// without INTO.
void VerificaConsulta(const QString &consulta, const QString &formulario, const QString &que);

// A sort text: empty, or a plain list of columns ("T.C, [Nro Asiento] DESC"),
// each ascending or descending.
void VerificaOrden(const QString &orden, const QString &formulario, const QString &que);

// A link column or a table qualifier: one plain name, its parts joined by dots.
void VerificaNombre(const QString &nombre, const QString &formulario, const QString &que);

// The statement about to run: one SELECT by the dialect's parser, and one
// the main database compiles as read-only where its engine can tell.
void VerificaSentencia(const QString &sql, const QString &formulario);

} // namespace printing
