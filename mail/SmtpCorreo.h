#pragma once
// The SMTP client of the mail window: one message, HTML body with pictures
// related by Content-ID and attachments, sent over libcurl.
//
// Connection: with the secure flag, port 465 is implicit TLS and any other
// port requires STARTTLS (a server that does not offer it is a failure, not a
// plain send). Without it STARTTLS is still used when the server offers it,
// so the password does not cross the network in the clear where it can be
// avoided. Certificates are always verified (against the system's
// authorities, or the file the settings name). Login is always attempted.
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
    QString asunto;
    QString html;
    QList<ParteRelacionada> relacionadas;
    QStringList adjuntos;    // full paths
    QString certificados;    // CA file of a relay with its own certificate; empty: the system's
    int segundosConexion = 30;
    int segundosTotal = 120;
};

// The address a session is opened to: "smtps://host:465" for implicit TLS,
// "smtp://host:port" otherwise.
QString UrlSmtp(const QString &servidor, const QString &puerto, bool seguro);

// The recipients of the envelope: every address of the text, split at ";"
// and ",", trimmed, blanks dropped.
QStringList Destinatarios(const QString &para);

// A header value: as is when it is plain ASCII, else RFC 2047 (UTF-8, base64).
QString CodificaEncabezado(const QString &texto);
// A From/To value "Name<addr>": the display name encoded when needed.
QString CodificaDireccion(const QString &texto);

// Sends the message; raises vb::Error as described above.
void Envia(const MensajeSmtp &m);

} // namespace mail
