#include "mail/SmtpCorreo.h"

#include "vb/VbError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace mail {

namespace {

[[noreturn]] void Falla(long numero, const QString &texto)
{
    throw vb::Error(numero, texto, QStringLiteral("SMTP"));
}

// The address inside "Name<addr>", or the whole trimmed text.
QString SoloDireccion(const QString &texto)
{
    const int a = texto.lastIndexOf(QLatin1Char('<'));
    const int b = texto.lastIndexOf(QLatin1Char('>'));
    if (a >= 0 && b > a)
        return texto.mid(a + 1, b - a - 1).trimmed();
    return texto.trimmed();
}

bool EsAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c.unicode() != 9))
            return false;
    return true;
}

struct Lista {
    curl_slist *l = nullptr;
    ~Lista() { curl_slist_free_all(l); }
    void agrega(const QString &s) { l = curl_slist_append(l, s.toUtf8().constData()); }
};

void Verifica(CURLcode rc, const char *que)
{
    if (rc != CURLE_OK)
        Falla(kErrOtro, QString::fromLatin1(que) + QStringLiteral(": ") + QString::fromUtf8(curl_easy_strerror(rc)));
}

} // namespace

QString UrlSmtp(const QString &servidor, const QString &puerto, bool seguro)
{
    const QString esquema = (seguro && puerto.trimmed() == QLatin1String("465")) ? QStringLiteral("smtps://")
                                                                                 : QStringLiteral("smtp://");
    return esquema + servidor.trimmed() + QStringLiteral(":") + puerto.trimmed();
}

QStringList Direcciones(const QString &lista)
{
    QStringList r;
    QString actual;
    bool comillas = false;
    int angulo = 0;
    const auto cierra = [&] {
        if (!actual.trimmed().isEmpty())
            r << actual.trimmed();
        actual.clear();
    };
    for (const QChar c : lista) {
        if (c == QLatin1Char('"'))
            comillas = !comillas;
        else if (!comillas && c == QLatin1Char('<'))
            ++angulo;
        else if (!comillas && c == QLatin1Char('>') && angulo > 0)
            --angulo;
        if (!comillas && angulo == 0 && (c == QLatin1Char(';') || c == QLatin1Char(','))) {
            cierra();
            continue;
        }
        actual += c;
    }
    cierra();
    return r;
}

QStringList Destinatarios(const QString &para)
{
    QStringList r;
    for (const QString &p : Direcciones(para))
        r << SoloDireccion(p);
    return r;
}

QString CodificaEncabezado(const QString &texto)
{
    if (EsAscii(texto))
        return texto;
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(texto.toUtf8().toBase64()) + QStringLiteral("?=");
}

QString CodificaDireccion(const QString &texto)
{
    const int a = texto.lastIndexOf(QLatin1Char('<'));
    if (a < 0)
        return texto.trimmed();
    QString nombre = texto.left(a).trimmed();
    if (nombre.size() >= 2 && nombre.startsWith(QLatin1Char('"')) && nombre.endsWith(QLatin1Char('"')))
        nombre = nombre.mid(1, nombre.size() - 2);
    const QString direccion = QLatin1Char('<') + SoloDireccion(texto) + QLatin1Char('>');
    if (nombre.isEmpty())
        return direccion;
    if (!EsAscii(nombre))
        return CodificaEncabezado(nombre) + QLatin1Char(' ') + direccion;
    static const QRegularExpression especiales(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
    if (nombre.contains(especiales)) {
        nombre.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + nombre + QStringLiteral("\" ") + direccion;
    }
    return nombre + QLatin1Char(' ') + direccion;
}

QString ListaDeDirecciones(const QString &lista)
{
    QStringList r;
    for (const QString &d : Direcciones(lista))
        r << CodificaDireccion(d);
    return r.join(QStringLiteral(", "));
}

bool EsServidorLocal(const QString &servidor)
{
    const QString s = servidor.trimmed().toLower();
    return s == QLatin1String("localhost") || s.startsWith(QLatin1String("127."));
}

void Envia(const MensajeSmtp &m)
{
    static std::once_flag inicio;
    std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const QString remitente = !m.usuario.trimmed().isEmpty() ? m.usuario.trimmed() : SoloDireccion(m.de);
    QStringList rcpt = Destinatarios(m.para);
    rcpt << Destinatarios(m.cc) << Destinatarios(m.bcc);
    if (m.servidor.trimmed().isEmpty() || remitente.isEmpty() || rcpt.isEmpty())
        Falla(kErrFaltanDatos, QStringLiteral("Faltan el servidor, el remitente o el destinatario"));
    bool ok = false;
    const int puerto = m.puerto.trimmed().toInt(&ok);
    if (!ok || puerto < 1 || puerto > 65535 || m.servidor.contains(QRegularExpression(QStringLiteral("[\\s/@:]"))))
        Falla(kErrCuenta, QStringLiteral("Servidor o puerto no válidos"));
    for (const QString &a : m.adjuntos)
        if (!QFileInfo(a).isFile())
            Falla(kErrOtro, QStringLiteral("No se encontró el archivo adjunto: ") + a);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        Falla(kErrOtro, QStringLiteral("No se pudo iniciar el envío"));
    CURL *h = c.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    const QByteArray url = UrlSmtp(m.servidor, m.puerto, m.seguro).toUtf8();
    const QByteArray usuario = m.usuario.trimmed().toUtf8();
    const QByteArray clave = m.clave.toUtf8();
    const QByteArray from = QStringLiteral("<%1>").arg(remitente).toUtf8();

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // A login goes over TLS only, but to a relay of this machine that the
    // installation allows without it.
    const bool conLogin = !usuario.isEmpty();
    const bool soloTls = m.seguro || (conLogin && !(m.relayLocalSinTls && EsServidorLocal(m.servidor)));
    curl_easy_setopt(h, CURLOPT_USE_SSL, soloTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray certificados = QFile::encodeName(m.certificados.trimmed());
    if (!certificados.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, certificados.constData());
    if (!usuario.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, clave.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    Lista destinos;
    for (const QString &d : rcpt)
        destinos.agrega(QStringLiteral("<%1>").arg(d));
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinos.l);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(m.segundosConexion));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(m.segundosTotal));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);

    const QString dominio = remitente.contains(QLatin1Char('@')) ? remitente.section(QLatin1Char('@'), -1)
                                                                  : QStringLiteral("localhost");
    Lista encabezados;
    encabezados.agrega(QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date));
    encabezados.agrega(QStringLiteral("From: ") + CodificaDireccion(m.de));
    encabezados.agrega(QStringLiteral("To: ") + ListaDeDirecciones(m.para));
    if (!Destinatarios(m.cc).isEmpty())
        encabezados.agrega(QStringLiteral("Cc: ") + ListaDeDirecciones(m.cc));
    encabezados.agrega(QStringLiteral("Subject: ") + CodificaEncabezado(m.asunto));
    encabezados.agrega(QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                       QStringLiteral("@") + dominio + QStringLiteral(">"));
    encabezados.agrega(QStringLiteral("MIME-Version: 1.0"));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, encabezados.l);

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), &curl_mime_free);
    const QByteArray html = m.html.toUtf8();
    auto parteHtml = [&](curl_mime *dentro) {
        curl_mimepart *p = curl_mime_addpart(dentro);
        Verifica(curl_mime_data(p, html.constData(), size_t(html.size())), "HTML");
        Verifica(curl_mime_type(p, "text/html; charset=UTF-8"), "HTML");
        Verifica(curl_mime_encoder(p, "quoted-printable"), "HTML");
    };
    std::vector<std::unique_ptr<Lista>> cabecerasPartes;
    if (m.relacionadas.isEmpty()) {
        parteHtml(mime.get());
    } else {
        curl_mime *rel = curl_mime_init(h);
        parteHtml(rel);
        for (const ParteRelacionada &r : m.relacionadas) {
            curl_mimepart *p = curl_mime_addpart(rel);
            Verifica(curl_mime_filedata(p, r.ruta.toLocal8Bit().constData()), "imagen");
            Verifica(curl_mime_filename(p, nullptr), "imagen");
            Verifica(curl_mime_encoder(p, "base64"), "imagen");
            auto l = std::make_unique<Lista>();
            l->agrega(QStringLiteral("Content-ID: <") + r.contentId + QStringLiteral(">"));
            l->agrega(QStringLiteral("Content-Location: ") + r.nombre);
            Verifica(curl_mime_headers(p, l->l, 0), "imagen");
            cabecerasPartes.push_back(std::move(l));
        }
        curl_mimepart *p = curl_mime_addpart(mime.get());
        if (curl_mime_subparts(p, rel) != CURLE_OK) {
            curl_mime_free(rel);
            Falla(kErrOtro, QStringLiteral("No se pudo armar el mensaje"));
        }
        Verifica(curl_mime_type(p, "multipart/related"), "mensaje");
    }
    for (const QString &a : m.adjuntos) {
        curl_mimepart *p = curl_mime_addpart(mime.get());
        Verifica(curl_mime_filedata(p, a.toLocal8Bit().constData()), "adjunto");
        Verifica(curl_mime_filename(p, QFileInfo(a).fileName().toUtf8().constData()), "adjunto");
        Verifica(curl_mime_encoder(p, "base64"), "adjunto");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return;
    long respuesta = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &respuesta);
    QString texto = QString::fromUtf8(curl_easy_strerror(rc));
    if (errbuf[0])
        texto += QStringLiteral(": ") + QString::fromUtf8(errbuf).trimmed();
    if (respuesta)
        texto += QStringLiteral(" (") + QString::number(respuesta) + QStringLiteral(")");
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        Falla(kErrCredenciales, texto);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
        Falla(kErrSinConexion, texto);
    case CURLE_URL_MALFORMAT:
        Falla(kErrCuenta, texto);
    default:
        if (respuesta == 535)
            Falla(kErrCredenciales, texto);
        Falla(kErrOtro, texto);
    }
}

} // namespace mail
