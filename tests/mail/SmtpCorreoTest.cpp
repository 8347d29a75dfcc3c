// The SMTP client against a real server on loopback.
#include "support/ServidorSmtp.h"

#include "mail/SmtpCorreo.h"
#include "vb/VbError.h"

#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kUsuario = QStringLiteral("remitente@panol.test");
const QString kClave = QStringLiteral("clave-secreta-1");

mail::MensajeSmtp Mensaje(const ServidorSmtp &s)
{
    mail::MensajeSmtp m;
    m.servidor = QStringLiteral("127.0.0.1");
    m.puerto = s.puerto();
    m.usuario = kUsuario;
    m.clave = kClave;
    m.de = QStringLiteral("Envío Automático<") + kUsuario + QStringLiteral(">");
    m.para = QStringLiteral("uno@panol.test");
    m.asunto = QStringLiteral("Remito");
    m.html = QStringLiteral("<p>Hola</p>");
    m.segundosConexion = 5;
    m.segundosTotal = 20;
    // The test's relay is on this machine and offers no TLS.
    m.relayLocalSinTls = true;
    return m;
}

long NumeroDeFalla(const mail::MensajeSmtp &m, QString *descripcion = nullptr)
{
    try {
        mail::Envia(m);
    } catch (const vb::Error &e) {
        if (descripcion)
            *descripcion = e.Description;
        return e.Number;
    }
    return 0;
}

// A loopback port nobody listens on: bound, read and let go.
QString PuertoCerrado()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int puerto = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        puerto = ntohs(a.sin_port);
    ::close(fd);
    return QString::number(puerto);
}

} // namespace

TEST(SmtpCorreo, DeliversSenderRecipientsEncodedSubjectHtmlPicturesAndAttachments)
{
    ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    QTemporaryDir dir;
    const QString adjunto = dir.filePath(QStringLiteral("000100001234X1.PDF"));
    const QString logo = dir.filePath(QStringLiteral("logo.jpg"));
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("%PDF-1.4\n\x00\x01\xff binario", 22));
    f.close();
    QFile g(logo);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("JPEGDATA");
    g.close();

    mail::MensajeSmtp m = Mensaje(s);
    m.para = QStringLiteral(" uno@panol.test;dos@panol.test; ");
    m.asunto = QStringLiteral("Remito Ñandú (RM 000100001234X)");
    m.html = QStringLiteral("<p>Año próximo</p>\r\n.\r\n<p>fin</p>");
    m.relacionadas.append({logo, QStringLiteral("logo.jpg"), QStringLiteral("logo.jpg0")});
    m.adjuntos << adjunto;
    mail::Envia(m);

    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].login, kUsuario);
    EXPECT_EQ(r[0].envelopeFrom, kUsuario);
    EXPECT_EQ(r[0].envelopeTo, (QStringList{QStringLiteral("uno@panol.test"), QStringLiteral("dos@panol.test")}));
    EXPECT_EQ(r[0].from, QStringLiteral("Envío Automático <remitente@panol.test>"));
    EXPECT_EQ(r[0].subject, m.asunto);
    EXPECT_TRUE(r[0].subjectRaw.startsWith(QStringLiteral("=?UTF-8?B?")));
    // The lone dot line survives the transfer (dot-stuffing).
    EXPECT_EQ(r[0].html.trimmed(), QStringLiteral("<p>Año próximo</p>\r\n.\r\n<p>fin</p>"));
    ASSERT_EQ(r[0].partes.size(), 2);
    EXPECT_EQ(r[0].partes[0].contentId, QStringLiteral("<logo.jpg0>"));
    EXPECT_EQ(r[0].partes[0].contentLocation, QStringLiteral("logo.jpg"));
    EXPECT_EQ(r[0].partes[0].contenido, QByteArray("JPEGDATA"));
    EXPECT_EQ(r[0].partes[1].filename, QStringLiteral("000100001234X1.PDF"));
    EXPECT_EQ(r[0].partes[1].contenido, QByteArray("%PDF-1.4\n\x00\x01\xff binario", 22));
}

TEST(SmtpCorreo, FailuresMapOntoTheWindowsSituationsWithoutThePassword)
{
    ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    const QString puertoCerrado = PuertoCerrado();
    ASSERT_NE(puertoCerrado, QStringLiteral("0"));

    struct Caso {
        const char *nombre;
        std::function<void(mail::MensajeSmtp &)> cambia;
        long numero;
    };
    const std::vector<Caso> casos = {
        {"wrong password", [](mail::MensajeSmtp &m) { m.clave = QStringLiteral("otra-clave-9"); }, mail::kErrCredenciales},
        {"nobody listening", [&](mail::MensajeSmtp &m) { m.puerto = puertoCerrado; }, mail::kErrSinConexion},
        {"no server", [](mail::MensajeSmtp &m) { m.servidor = QStringLiteral("  "); }, mail::kErrFaltanDatos},
        {"no recipient", [](mail::MensajeSmtp &m) { m.para = QStringLiteral(" ; "); }, mail::kErrFaltanDatos},
        {"port not a number", [](mail::MensajeSmtp &m) { m.puerto = QStringLiteral("2x5"); }, mail::kErrCuenta},
        {"missing attachment", [](mail::MensajeSmtp &m) { m.adjuntos << QStringLiteral("/no/existe.pdf"); },
         mail::kErrOtro},
        // Secure on a port other than 465 asks for STARTTLS; this server has
        // none, so nothing may go out in the clear.
        {"secure without STARTTLS", [](mail::MensajeSmtp &m) { m.seguro = true; }, mail::kErrOtro},
    };
    for (const Caso &c : casos) {
        mail::MensajeSmtp m = Mensaje(s);
        c.cambia(m);
        QString descripcion;
        EXPECT_EQ(NumeroDeFalla(m, &descripcion), c.numero) << c.nombre;
        EXPECT_FALSE(descripcion.contains(m.clave)) << c.nombre;
    }
    EXPECT_TRUE(s.recibidos().isEmpty());
}

TEST(SmtpCorreo, AddressesAndHeaders)
{
    EXPECT_EQ(mail::UrlSmtp(QStringLiteral("smtp.x"), QStringLiteral("465"), true), QStringLiteral("smtps://smtp.x:465"));
    EXPECT_EQ(mail::UrlSmtp(QStringLiteral("smtp.x"), QStringLiteral("465"), false), QStringLiteral("smtp://smtp.x:465"));
    EXPECT_EQ(mail::UrlSmtp(QStringLiteral("smtp.x"), QStringLiteral("587"), true), QStringLiteral("smtp://smtp.x:587"));
    EXPECT_EQ(mail::Destinatarios(QStringLiteral("a@x; Juan<b@y>,, c@z;")),
              (QStringList{QStringLiteral("a@x"), QStringLiteral("b@y"), QStringLiteral("c@z")}));
    EXPECT_EQ(mail::CodificaDireccion(QStringLiteral("Envio Automatico<a@x>")), QStringLiteral("Envio Automatico <a@x>"));
    EXPECT_EQ(mail::CodificaDireccion(QStringLiteral("Pañol<a@x>")), QStringLiteral("=?UTF-8?B?UGHDsW9s?= <a@x>"));
    EXPECT_EQ(mail::CodificaDireccion(QStringLiteral("Perez, Juan <a@x>")), QStringLiteral("\"Perez, Juan\" <a@x>"));
    EXPECT_EQ(mail::CodificaDireccion(QStringLiteral("\"Perez, Juan\" <a@x>")), QStringLiteral("\"Perez, Juan\" <a@x>"));
    EXPECT_EQ(mail::ListaDeDirecciones(QStringLiteral(" a@x;Pañol<b@y> , \"Perez, Juan\"<c@z>; ")),
              QStringLiteral("a@x, =?UTF-8?B?UGHDsW9s?= <b@y>, \"Perez, Juan\" <c@z>"));
    EXPECT_TRUE(mail::EsServidorLocal(QStringLiteral(" LocalHost ")));
    EXPECT_TRUE(mail::EsServidorLocal(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(mail::EsServidorLocal(QStringLiteral("smtp.panol.test")));
}

TEST(SmtpCorreo, SeveralRecipientsAreAStandardAddressListAndBccStaysInTheEnvelope)
{
    ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    mail::MensajeSmtp m = Mensaje(s);
    m.para = QStringLiteral("uno@panol.test;Pérez Juan<dos@panol.test>;");
    m.cc = QStringLiteral("tres@panol.test, \"Acosta, Ana\" <cuatro@panol.test>");
    m.bcc = QStringLiteral("oculto@panol.test");
    mail::Envia(m);
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].toDirecciones, (QStringList{QStringLiteral("uno@panol.test"), QStringLiteral("dos@panol.test")}));
    EXPECT_EQ(r[0].ccDirecciones, (QStringList{QStringLiteral("tres@panol.test"), QStringLiteral("cuatro@panol.test")}));
    EXPECT_TRUE(r[0].to.contains(QStringLiteral("Pérez Juan <dos@panol.test>"))) << r[0].to.toStdString();
    EXPECT_TRUE(r[0].bcc.isEmpty());
    EXPECT_EQ(r[0].envelopeTo, (QStringList{QStringLiteral("uno@panol.test"), QStringLiteral("dos@panol.test"),
                                            QStringLiteral("tres@panol.test"), QStringLiteral("cuatro@panol.test"),
                                            QStringLiteral("oculto@panol.test")}));
}

TEST(SmtpCorreo, ARelayWithoutTlsNeverSeesThePassword)
{
    ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    // Not allowed by the installation: the login needs TLS, which this relay lacks.
    mail::MensajeSmtp m = Mensaje(s);
    m.relayLocalSinTls = false;
    QString descripcion;
    EXPECT_EQ(NumeroDeFalla(m, &descripcion), mail::kErrOtro);
    EXPECT_FALSE(descripcion.contains(kClave));
    EXPECT_EQ(s.intentosDeLogin(), 0);
    EXPECT_TRUE(s.recibidos().isEmpty());
    // A mail without a login may still go out in the clear.
    m = Mensaje(s);
    m.relayLocalSinTls = false;
    m.usuario.clear();
    m.clave.clear();
    mail::Envia(m);
    EXPECT_EQ(s.recibidos().size(), 1);
    EXPECT_EQ(s.intentosDeLogin(), 0);
    // Allowed for a relay on this machine: the login goes through.
    mail::Envia(Mensaje(s));
    EXPECT_EQ(s.intentosDeLogin(), 1);
    EXPECT_EQ(s.recibidos().size(), 2);
}

TEST(SmtpCorreo, StartTlsIsUsedWhenSecureAndWheneverTheServerOffersIt)
{
    // A certificate for 127.0.0.1, its own authority.
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    // This server refuses every command but STARTTLS on a plain link.
    ServidorSmtp s(kUsuario, kClave, cert, key);
    ASSERT_TRUE(s.iniciado());
    for (bool seguro : {true, false}) {
        mail::MensajeSmtp m = Mensaje(s);
        m.seguro = seguro;
        m.certificados = cert;
        m.asunto = seguro ? QStringLiteral("seguro") : QStringLiteral("oportunista");
        mail::Envia(m);
    }
    // Without the authority the certificate is not trusted, and nothing goes out.
    mail::MensajeSmtp m = Mensaje(s);
    m.seguro = true;
    EXPECT_NE(NumeroDeFalla(m), 0);

    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].subject, QStringLiteral("seguro"));
    EXPECT_EQ(r[1].subject, QStringLiteral("oportunista"));
    EXPECT_EQ(r[1].login, kUsuario);
}
