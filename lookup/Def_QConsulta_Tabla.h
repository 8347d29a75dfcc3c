#pragma once
// The lookup of a field of which only the table name is known, and the
// free-text search over the main entities: the two shared entry points that
// build a lookup request for their callers.
#include <QString>

namespace Def_QConsulta {

// Derives description, code and extra columns from the table name, shows the
// list lookup and hands back the chosen code (and, through the definitions
// file, the extra column's value). "TA_COMPROBANTES" and "V_TA_Cpte" become
// "VT_TA_Cpte" in the caller's variable.
void ConsultaTabla(QString &Tabla, QString &CampoDescripcion, QString &CampoCodigo, QString &CampoExtra,
                   bool &ConsultaDirecta, QString &Condicion);

} // namespace Def_QConsulta

namespace ModGlobal {

// Opens the lookup with a search text on one of the known tables (articles,
// customers, suppliers, contacts, accounts, streets, localities, mail
// recipients and events, cattle troops, technicians) or any table the
// definitions file describes, and returns the chosen row's key in Resultado.
void SubConsultaLike(QString &Tabla, QString &Texto, QString &Resultado, long Reservado, bool PorCodigo,
                     QString &Condicion, QString &Dato1, QString &Dato2, QString &Dato3);

} // namespace ModGlobal
