#pragma once
// A real SMTP server on loopback for the tests that send mail (Debian's
// aiosmtpd, run by the system's Python). It accepts one login (user and
// password given), refuses any other with 535, offers no STARTTLS (or, with a certificate
// and key, requires it before anything else), and keeps every message
// it receives: the envelope and the message as the standard library's mail
// parser reads it (decoded headers, HTML text, each part with its headers
// and decoded content).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

namespace testsupport {

struct Recibido {
    QString envelopeFrom;
    QStringList envelopeTo;
    QString login;
    QString from, to, subject, subjectRaw;
    QStringList toDirecciones, ccDirecciones;   // the To and Cc headers as the standard parser reads them
    QString bcc;                                // a Bcc header, if one was sent
    QString html;
    QString encabezados;   // the message's header block as it came (lines joined by CR LF)
    // The From header decoded word by word as the mail standard says (the
    // parser behind `from` keeps the blanks between encoded words of a name).
    QString fromDecodificado;
    struct Parte {
        QString contentType, filename, contentId, contentLocation;
        QByteArray contenido;
    };
    QVector<Parte> partes;   // every leaf part but the HTML text
};

class ServidorSmtp {
public:
    ServidorSmtp(const QString &usuario, const QString &clave, const QString &certificado = QString(),
                 const QString &clavePrivada = QString());
    ~ServidorSmtp();
    bool iniciado() const { return puerto_ > 0; }
    QString puerto() const { return QString::number(puerto_); }
    // Messages received so far, in order.
    QVector<Recibido> recibidos() const;
    // Logins the server was offered (whatever their outcome).
    int intentosDeLogin() const;

private:
    QTemporaryDir dir_;
    QProcess proceso_;
    int puerto_ = 0;
};

} // namespace testsupport
