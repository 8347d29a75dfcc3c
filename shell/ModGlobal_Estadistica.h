#pragma once
// The statistics connection: a second database on the main server that
// holds the connection settings (command time-out, central server of the
// points of sale, provisioning values) in its own TA_CONFIGURACION.
#include <QString>

namespace ModGlobal {

// (Re)opens gBaseEstadistica() on the main object's server and sets
// gTimeOut from the statistics key "TimeOut" (90 when it is missing, blank,
// zero or the database does not open; a missing or zero key is written back
// as 0). Never raises and shows nothing.
void ConectaBaseEstadistica();

// What start-up does in its place: the statistics database is opened by its
// first user (BaseEstadisticaAbierta), not at start. Closes a statistics
// connection still open from an earlier log-in and sets gTimeOut to 90 until
// then.
void DifiereBaseEstadistica();
// The statistics database for its users: when start-up left it to its first
// use and nothing has opened it since, it is opened first
// (ConectaBaseEstadistica) and the main connection takes the time-out read
// there. True when it is open.
bool BaseEstadisticaAbierta();

// The statistics database's name.
QString BaseEstadistica();
// Its database login. The suite's logins use the database name as user and
// as password; an installation may name its own login with
// PANOL_ESTADISTICA_USER / PANOL_ESTADISTICA_PASSWORD or this setter
// (empty restores the default).
void setLoginEstadistica(const QString &usuario, const QString &clave);
QString UsuarioEstadistica();
QString ClaveEstadistica();

// Back to a program that has not started (tests): nothing left to open, the
// default login.
void ResetEstadistica();

} // namespace ModGlobal
