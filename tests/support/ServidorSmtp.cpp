#include "support/ServidorSmtp.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

const char *kScript = R"PY(
import sys, os, json, socket, base64, threading, ssl
from email import policy
from email.parser import BytesParser
from email.header import decode_header, make_header
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

carpeta, usuario, clave = sys.argv[1], sys.argv[2], sys.argv[3]
lock = threading.Lock()
cuenta = [0]

class Manejador:
    async def handle_DATA(self, server, session, envelope):
        with lock:
            cuenta[0] += 1
            n = cuenta[0]
        msg = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
        partes, html = [], ''
        for p in msg.walk():
            if p.is_multipart():
                continue
            if p.get_content_type() == 'text/html' and not p.get_filename():
                html = p.get_content()
                continue
            partes.append({'type': p.get_content_type(), 'filename': p.get_filename() or '',
                           'cid': str(p.get('Content-ID') or ''), 'location': str(p.get('Content-Location') or ''),
                           'data': base64.b64encode(p.get_payload(decode=True) or b'').decode()})
        raw = BytesParser(policy=policy.compat32).parsebytes(envelope.original_content)
        login = session.auth_data.decode() if isinstance(session.auth_data, bytes) else str(session.auth_data or '')
        def direcciones(h):
            return [a.addr_spec for a in msg[h].addresses] if msg[h] is not None else []
        datos = {'envelope_from': envelope.mail_from, 'envelope_to': envelope.rcpt_tos, 'login': login,
                 'from': str(msg['From']), 'to': str(msg['To']), 'subject': str(msg['Subject']),
                 'to_addresses': direcciones('To'), 'cc_addresses': direcciones('Cc'),
                 'bcc': str(msg['Bcc'] or ''),
                 'subject_raw': str(raw['Subject']), 'html': html, 'parts': partes,
                 'from_decoded': str(make_header(decode_header(str(raw['From'] or '')))),
                 'headers_raw': envelope.original_content.split(b'\r\n\r\n', 1)[0].decode('latin-1')}
        tmp = os.path.join(carpeta, 'm%04d.tmp' % n)
        with open(tmp, 'w') as f:
            json.dump(datos, f)
        os.rename(tmp, os.path.join(carpeta, 'm%04d.json' % n))
        return '250 OK'

def autentica(server, session, envelope, mechanism, auth_data):
    with lock:
        with open(os.path.join(carpeta, 'intentos.log'), 'a') as f:
            f.write(mechanism + '\n')
    if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == usuario \
            and auth_data.password.decode() == clave:
        return AuthResult(success=True, auth_data=auth_data.login)
    return AuthResult(success=False, handled=False)

s = socket.socket()
s.bind(('127.0.0.1', 0))
puerto = s.getsockname()[1]
s.close()
tls = {}
if len(sys.argv) > 5 and sys.argv[4]:
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(sys.argv[4], sys.argv[5])
    tls = {'tls_context': contexto, 'require_starttls': True}
c = Controller(Manejador(), hostname='127.0.0.1', port=puerto, authenticator=autentica,
               auth_require_tls=bool(tls), auth_exclude_mechanism=['CRAM-MD5'], **tls)
c.start()
print(puerto, flush=True)
sys.stdin.read()
c.stop()
)PY";

} // namespace

ServidorSmtp::ServidorSmtp(const QString &usuario, const QString &clave, const QString &certificado,
                           const QString &clavePrivada)
{
    QFile script(dir_.filePath(QStringLiteral("servidor.py")));
    script.open(QIODevice::WriteOnly);
    script.write(kScript);
    script.close();
    QDir().mkpath(dir_.filePath(QStringLiteral("recibidos")));
    // The system's interpreter, where Debian installs aiosmtpd.
    proceso_.start(QStringLiteral("/usr/bin/python3"),
                   {script.fileName(), dir_.filePath(QStringLiteral("recibidos")), usuario, clave, certificado, clavePrivada});
    if (!proceso_.waitForStarted(5000))
        return;
    for (int i = 0; i < 100 && !proceso_.canReadLine(); ++i)
        proceso_.waitForReadyRead(100);
    puerto_ = QString::fromLatin1(proceso_.readLine()).trimmed().toInt();
}

ServidorSmtp::~ServidorSmtp()
{
    if (proceso_.state() != QProcess::NotRunning) {
        proceso_.closeWriteChannel();
        if (!proceso_.waitForFinished(3000)) {
            proceso_.kill();
            proceso_.waitForFinished(1000);
        }
    }
}

QVector<Recibido> ServidorSmtp::recibidos() const
{
    QVector<Recibido> r;
    QDir d(dir_.filePath(QStringLiteral("recibidos")));
    for (const QString &n : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        f.open(QIODevice::ReadOnly);
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Recibido m;
        m.envelopeFrom = o[QStringLiteral("envelope_from")].toString();
        for (const auto &v : o[QStringLiteral("envelope_to")].toArray())
            m.envelopeTo << v.toString();
        m.login = o[QStringLiteral("login")].toString();
        m.from = o[QStringLiteral("from")].toString();
        m.to = o[QStringLiteral("to")].toString();
        m.subject = o[QStringLiteral("subject")].toString();
        m.subjectRaw = o[QStringLiteral("subject_raw")].toString();
        for (const auto &v : o[QStringLiteral("to_addresses")].toArray())
            m.toDirecciones << v.toString();
        for (const auto &v : o[QStringLiteral("cc_addresses")].toArray())
            m.ccDirecciones << v.toString();
        m.bcc = o[QStringLiteral("bcc")].toString();
        m.html = o[QStringLiteral("html")].toString();
        m.encabezados = o[QStringLiteral("headers_raw")].toString();
        m.fromDecodificado = o[QStringLiteral("from_decoded")].toString();
        for (const auto &v : o[QStringLiteral("parts")].toArray()) {
            const QJsonObject p = v.toObject();
            m.partes.append({p[QStringLiteral("type")].toString(), p[QStringLiteral("filename")].toString(),
                             p[QStringLiteral("cid")].toString(), p[QStringLiteral("location")].toString(),
                             QByteArray::fromBase64(p[QStringLiteral("data")].toString().toLatin1())});
        }
        r.append(m);
    }
    return r;
}

int ServidorSmtp::intentosDeLogin() const
{
    QFile f(dir_.filePath(QStringLiteral("recibidos/intentos.log")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

} // namespace testsupport
