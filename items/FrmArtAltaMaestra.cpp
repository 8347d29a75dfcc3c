/*
 * Makes HTTP GET requests with libcurl and turns the answers into text, a file or the fields of a
 * master item. ConsultaHttp and DescargaArchivo both go through Pide, which blocks until the
 * answer arrives or the time runs out; the first lets its vb::Error pass, the second turns it into
 * false. LeeRespuestaMaestra makes no request: it works on a body already received.
 */
#include "items/FrmArtAltaMaestra.h"

#include "items/JSON.h"
#include "vb/VbError.h"

#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>

namespace FrmArtAlta {

// No separator is added, so the base must already end with whatever precedes the barcode. Barcode
// " 779/1 " is appended as 779%2F1.
QString DireccionMaestra(const QString &base, const QString &codigoBarras)
{
    return base.trimmed()
           + QString::fromLatin1(QUrl::toPercentEncoding(codigoBarras.trimmed()));
}

namespace {

// curl may deliver one body in several pieces, hence the append. Returning any count other than
// the one received would make curl abort the transfer.
size_t Recibe(char *datos, size_t tam, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(datos, qsizetype(tam * n));
    return tam * n;
}

} // namespace

namespace {

// One GET; the body, or vb::Error for a failed request or a status that is
// not a success.
QByteArray Pide(const QString &direccion, long segundos)
{
    // A static local is initialised once, at the first request, so the global setup precedes every
    // curl_easy_init.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniciado;
    CURL *c = curl_easy_init();
    if (!c)
        throw vb::Error(vb::ErrProvider, QStringLiteral("No se pudo iniciar la consulta HTTP"),
                        QStringLiteral("ConsultaHttp"));
    QByteArray cuerpo;
    // Zeroed so that an empty text means curl left no detail; the general text for the result code
    // is used then.
    char detalle[CURL_ERROR_SIZE] = {};
    const QByteArray url = direccion.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // These two limits cover the first address and each redirect, so a server cannot send the
    // request on to a file or another scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, segundos);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, segundos);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Recibe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
    const CURLcode r = curl_easy_perform(c);
    long estado = 0;
    // The status must be read before the cleanup frees the handle, and the cleanup comes before
    // the throws below so that a failure does not leak it.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
    curl_easy_cleanup(c);
    if (r != CURLE_OK)
        throw vb::Error(vb::ErrProvider,
                        QString::fromUtf8(*detalle ? detalle : curl_easy_strerror(r)),
                        QStringLiteral("ConsultaHttp"));
    if (estado < 200 || estado > 299)
        throw vb::Error(vb::ErrProvider,
                        QStringLiteral("El web service respondio con el estado HTTP %1").arg(estado),
                        QStringLiteral("ConsultaHttp"));
    return cuerpo;
}

} // namespace

QString ConsultaHttp(const QString &direccion, long segundos)
{
    return QString::fromUtf8(Pide(direccion, segundos));
}

bool DescargaArchivo(const QString &direccion, const QString &destino, long segundos)
{
    QByteArray datos;
    try {
        datos = Pide(direccion, segundos);
    } catch (const vb::Error &) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the destination only at commit, so a
    // failed write leaves an existing file as it was and returns false.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(datos);
    return f.commit();
}

RespuestaMaestra LeeRespuestaMaestra(const QString &cuerpo)
{
    QString texto = cuerpo;
    texto.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const auto leido = JSON::LeeTexto(texto);
    RespuestaMaestra r;
    // Tested before the parse result, so an empty body or a bare "[]" counts as not found instead
    // of raising the error below.
    if (texto.trimmed().isEmpty())
        return r;
    if (!leido)
        throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"),
                        QStringLiteral("ObtenerDescMaestra"));
    const QString descripcion = (*leido)[QStringLiteral("descripcion")].ATexto();
    if (descripcion.trimmed().isEmpty())
        return r;
    r.Encontrado = true;
    r.Descripcion = descripcion;
    r.DescRubro = (*leido)[QStringLiteral("descRubro")].ATexto();
    r.DescMarca = (*leido)[QStringLiteral("descMarca")].ATexto();
    r.DescUnidad = (*leido)[QStringLiteral("descUnidad")].ATexto();
    return r;
}

} // namespace FrmArtAlta
