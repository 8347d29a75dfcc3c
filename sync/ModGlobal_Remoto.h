#pragma once
// The remote connection gBaseRemota(): the central server of the points of
// sale (from the statistics configuration) or a given server, with the
// point-of-sale table of the main database recording whether a point of sale
// answered.
#include <QString>

namespace ModGlobal {

// Server, database, user and password of the last successful connection to
// the central server, as read from the keys (before trimming); empty until
// the first one. They last for the whole run.
inline QString gServidorCentral;
inline QString gBaseCentral;
inline QString gUsuarioCentral;
inline QString gClaveCentral;

// (Re)opens gBaseRemota(). An empty Servidor (not trimmed) is the central
// server: the keys grServer, grdbname, gruser, grpass of the statistics
// configuration, then the second set (grServer1 ...) when the first does not
// open; a key that reads blank gets its default. Any other Servidor is that
// server (only its host: the text after "/" and before ":") with Base,
// Usuario and Clave trimmed; with a CodigoTPV the main database's V_TA_TPV
// row of that code records whether it answered. A Puerto of "3306" refuses
// at once and leaves an open connection as it is. True when the connection
// is open (default database set, command time-out 360 seconds).
bool ConectaServidorRemoto(const QString &Servidor, const QString &Base, const QString &Usuario,
                           const QString &Clave, const QString &CodigoTPV, const QString &Puerto);

// Records in the main database's V_TA_TPV that the point of sale CodigoTPV
// did not take what was sent to it: not connected, with the server's time of
// the failure.
void MarcaDesconectado(const QString &CodigoTPV);

// Defaults of the central-server keys. The suite's central logins use the
// database name as user and password ("KORVADELMINE"); an installation may
// name its own with PANOL_CENTRAL_DB / _USER / _PASSWORD. The hosts have no
// built-in default: PANOL_CENTRAL_SERVER and PANOL_CENTRAL_SERVER1 name
// them. The password default is used but never written into the shared
// configuration, where it would be readable in the clear.
struct DefaultsCentral {
    QString servidor[2];
    QString base;
    QString usuario;
    QString clave;
};
DefaultsCentral ValoresCentralPorDefecto();

// Puts the remembered central values back to empty (tests).
void ResetRemoto();

} // namespace ModGlobal
