/*
 * Refuses report-form queries, sort texts and names that do not have the shape allowed for them.
 * Queries go through UnSelect, which tokenizes, splits and parses them into one tree; sort texts
 * and names are walked token by token with Nombre. VerificaSentencia adds the database's verdict
 * to the parser's. A check returns quietly on success and otherwise leaves through
 * FormularioNoValido, which throws.
 */
#include "printing/ConsultaFormulario.h"

#include "ado/ReadOnly.h"
#include "ado/tsql/TsqlParser.h"
#include "db/DB_Dll.h"
#include "vb/VbError.h"

#include <optional>
#include <vector>

namespace printing {

namespace {

std::vector<tsql::Token> Tokens(const QString &texto, const QString &formulario, const QString &que)
{
    tsql::LexError error;
    std::vector<tsql::Token> t = tsql::Tokenize(texto, error);
    if (error.native != 0)
        FormularioNoValido(formulario, que + QStringLiteral(": ") + error.description);
    return t;
}

// One statement of the dialect that reads rows; its tree.
std::unique_ptr<tsql::tree::Stmt> UnSelect(const QString &sql, const QString &formulario, const QString &que)
{
    const std::vector<tsql::Token> t = Tokens(sql, formulario, que);
    // A semicolon is refused wherever it stands, even after a single SELECT, so the text cannot
    // end the statement it is pasted into.
    for (const tsql::Token &k : t)
        if (k.type == tsql::Tok::Semi)
            FormularioNoValido(formulario, que + QStringLiteral(" debe ser una sola sentencia SELECT"));
    const std::vector<tsql::Piece> piezas = tsql::Split(t);
    if (piezas.size() != 1)
        FormularioNoValido(formulario, que + QStringLiteral(" debe ser una sola sentencia SELECT"));
    std::unique_ptr<tsql::tree::Stmt> s;
    try {
        s = tsql::ParseStatement(t, piezas[0].first, piezas[0].last);
    } catch (const tsql::Fail &f) {
        FormularioNoValido(formulario, que + QStringLiteral(" no es un SELECT válido: ") + f.description);
    }
    if (!s || s->k != tsql::tree::Stmt::Query || !s->select)
        FormularioNoValido(formulario, que + QStringLiteral(" debe ser una sola sentencia SELECT"));
    return s;
}

bool EsParte(const tsql::Token &k)
{
    return k.type == tsql::Tok::Word || k.type == tsql::Tok::Name;
}

// A dotted name from token i on; returns the token after it, or -1.
int Nombre(const std::vector<tsql::Token> &t, int i)
{
    const int n = int(t.size());
    if (i >= n || !EsParte(t[size_t(i)]))
        return -1;
    ++i;
    // Takes a dot and the part after it together. For T.C the index goes from 1, just past T, to
    // 3, the token count, so the whole text was one name.
    while (i + 1 < n && t[size_t(i)].type == tsql::Tok::Dot && EsParte(t[size_t(i + 1)]))
        i += 2;
    // A dot still here has no part after it, as in "T.", so this is no name.
    if (i < n && t[size_t(i)].type == tsql::Tok::Dot)
        return -1;
    return i;
}

} // namespace

void FormularioNoValido(const QString &formulario, const QString &detalle)
{
    throw vb::Error(vb::ErrInvalidCall,
                    QStringLiteral("El formulario %1 no es un formulario de reportes válido: %2").arg(formulario, detalle),
                    QStringLiteral("ClsReporte"));
}

void VerificaConsulta(const QString &consulta, const QString &formulario, const QString &que)
{
    UnSelect(consulta, formulario, que);
}

void VerificaOrden(const QString &orden, const QString &formulario, const QString &que)
{
    if (orden.trimmed().isEmpty())
        return;
    const std::vector<tsql::Token> t = Tokens(orden, formulario, que);
    const int n = int(t.size());
    int i = 0;
    for (;;) {
        i = Nombre(t, i);
        if (i < 0)
            break;
        if (i < n && (t[size_t(i)].is("ASC") || t[size_t(i)].is("DESC")))
            ++i;
        if (i == n)
            return;
        if (t[size_t(i)].type != tsql::Tok::Comma)
            break;
        // A comma needs another column after it: when the text ends in one, Nombre finds no token
        // and answers -1, which leads to the refusal below.
        ++i;
    }
    FormularioNoValido(formulario, que + QStringLiteral(" debe ser una lista de columnas"));
}

void VerificaNombre(const QString &nombre, const QString &formulario, const QString &que)
{
    const std::vector<tsql::Token> t = Tokens(nombre, formulario, que);
    // An empty text is refused too: Nombre answers -1, which no token count equals.
    if (Nombre(t, 0) != int(t.size()))
        FormularioNoValido(formulario, que + QStringLiteral(" debe ser un nombre de columna o de tabla"));
}

void VerificaSentencia(const QString &sql, const QString &formulario)
{
    UnSelect(sql, formulario, QStringLiteral("la consulta"));
    const std::optional<bool> soloLee = ado::IsReadOnly(gBaseDatos().gCnn(), sql);
    // An empty soloLee means the engine gave no verdict; the parser's check then stands alone.
    if (soloLee && !*soloLee)
        FormularioNoValido(formulario, QStringLiteral("la consulta no es de solo lectura"));
}

} // namespace printing
