#pragma once
// The SMTP client of the mail window: one message, HTML body with pictures
// related by Content-ID and attachments, sent over libcurl.
//
// Connection: with the secure flag, port 465 is implicit TLS and any other
// port requires STARTTLS (a server that does not offer it is a failure, not a
// plain send). Without it, a message with a login still goes only over TLS
// (STARTTLS): the password never crosses the network in the clear, and a
// relay that offers no TLS fails before it sees the login. Only a relay on
// this machine (localhost, 127.x) may be used without TLS, and only when the
// message says so (`relayLocalSinTls`, a setting of the installation). A
// message without a login uses STARTTLS whenever the server offers it.
// Certificates are always verified (against the system's authorities, or
// the file the settings name).
//
// Headers: To and Cc are address lists in the standard form, each address
// on its own ("Name <addr>", the name encoded when it is not plain ASCII),
// separated by ", "; Bcc addresses travel in the envelope only.
//
// Failures raise vb::Error with the numbers the mail window's table knows:
// kErrCuenta (unusable settings), kErrSinConexion, kErrFaltanDatos (server,
// sender or recipient missing, checked before connecting), kErrCredenciales
// (login refused) and kErrOtro (anything else, libcurl's text and the
// server's last reply as description). The password never reaches an error.
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

inline constexpr long kErrCuenta = 3749;
inline constexpr long kErrSinConexion = -2147220973;
inline constexpr long kErrFaltanDatos = -2147220979;
inline constexpr long kErrCredenciales = -2147220975;
inline constexpr long kErrOtro = -2147220974;

struct ParteRelacionada {
    QString ruta;        // local file
    QString nombre;      // Content-Location
    QString contentId;   // Content-ID (without the angle brackets)
};

struct MensajeSmtp {
    QString servidor;
    QString puerto;          // text, as the settings hold it
    bool seguro = false;
    QString usuario;         // login and envelope sender
    QString clave;
    QString de;              // the From header as the window composed it
    QString para;            // one or more addresses separated by ";" or ","
    QString cc, bcc;         // the same
    QString asunto;
    QString html;
    QList<ParteRelacionada> relacionadas;
    QStringList adjuntos;    // full paths
    QString certificados;    // CA file of a relay with its own certificate; empty: the system's
    bool relayLocalSinTls = false;   // a relay on this machine may take the login without TLS
    int segundosConexion = 30;
    int segundosTotal = 120;
};

// The address a session is opened to: "smtps://host:465" for implicit TLS,
// "smtp://host:port" otherwise.
QString UrlSmtp(const QString &servidor, const QString &puerto, bool seguro);

// The addresses of a list as written: split at ";" and "," outside double
// quotes and angle brackets, trimmed, blanks dropped.
QStringList Direcciones(const QString &lista);
// The recipients of the envelope: the bare address of each entry of the list.
QStringList Destinatarios(const QString &para);
// An address list header value: each address encoded on its own, joined by ", ".
QString ListaDeDirecciones(const QString &lista);

// A header value: as is when it is plain ASCII, else RFC 2047 (UTF-8, base64).
QString CodificaEncabezado(const QString &texto);
// One address "Name<addr>" as "Name <addr>": the display name quoted when it
// holds characters an address list gives a meaning to, encoded when it is
// not plain ASCII; a bare address as it is.
QString CodificaDireccion(const QString &texto);
// True for a server name of this machine (localhost, 127.x.x.x).
bool EsServidorLocal(const QString &servidor);

// Sends the message; raises vb::Error as described above.
void Envia(const MensajeSmtp &m);

} // namespace mail
