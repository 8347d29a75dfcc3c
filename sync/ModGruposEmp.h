#pragma once
// Replication of master-data changes: a row of a master table that changed
// in the main database is written the same way into every reachable point
// of sale of V_TA_TPV and into the group company.
#include <QString>
#include <array>

class DB_Dll;

namespace ModGruposEmp {

// Carries the change of one row of Tabla to the points of sale (those with
// INTERNET and BAJA 0 that take the table's group, in CODIGO order) and then
// to the group company (when TablaHabilitadaGrupo says so, with the
// permissions of GRP_Tipos). Accion 1 or 2: inserted or changed (an INSERT
// where the target lacks the row, else an UPDATE of the columns that
// differ); 3: deleted; anything else writes nothing. Valor1..Valor6 are the
// table's key values as SQL literals (empty: not part of the condition);
// Condicion an extra condition ("WHERE ..." starts it). The "@ADMIN_" marker
// is removed from Tabla. A change that would address no key and no
// condition writes nothing. A point of sale that does not answer, or that
// answers but does not take a statement (refused, timed out), is told to the
// operator, marked not connected and marked pending for the table's group of
// data in V_TA_TPV. The last two arguments have no effect.
void ActualizaGEmpresas(QString &Tabla, long Accion, const QString &Valor1 = QString(),
                        const QString &Valor2 = QString(), const QString &Valor3 = QString(),
                        const QString &Valor4 = QString(), const QString &Valor5 = QString(),
                        const QString &Valor6 = QString(), const QString &Condicion = QString(),
                        const QString &Extra = QString(), bool Forzar = false);

// For the item window: replicates the item row `IdArticulo` of V_MA_ARTICULOS
// after it was saved.
void ReplicaArticulo(const QString &IdArticulo);

// Opens gBaseGrupo() on Servidor (up to its first ":") and Base, with the
// database name as login user and password. An empty Servidor or Base is
// replaced by GRP_Server / GRP_Base (the caller's variables receive them).
// The outcome is gBaseGrupo().gOpenFlag.
void ConectaEmpresaGrupo(QString &Servidor, QString &Base);

// True when a change of Tabla goes to the group company (GRP_Deshabilitado
// "0", then GRP_Tablas' list, the voucher families, the two contact tables
// and GRP_CHECKS for the account tables).
bool TablaHabilitadaGrupo(const QString &Tabla);

// The key columns of a table (up to eight; empty texts after the last),
// found by name without regard to case after removing "@ADMIN_".
std::array<QString, 8> ClavesDeTabla(QString Tabla);

// The twin of BriscaCloud::VerificaCampos with a fifth excluded name.
QString VerificaCampos(const QString &Tabla, DB_Dll &Conexion, const QString &Excluido1,
                       const QString &Excluido2, const QString &Excluido3, const QString &Excluido4,
                       const QString &Excluido5, bool ConCorchetes, QString &Tipos);

} // namespace ModGruposEmp
