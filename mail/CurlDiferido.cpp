// libcurl is loaded by the first mail sent or the first request to the
// master item service, not when the program starts: mapping and binding the
// library and the two dozen libraries it needs took about a tenth of a
// start. These are libcurl's own entry points (those the program calls),
// each handing its call to the library loaded then. Without the library a
// call fails as libcurl's own calls fail (no handle, CURLE_FAILED_INIT).
#include "shell/CargaDiferida.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

using carga_diferida::Llama;
using carga_diferida::Pasa;

#define CURL_ENTRADAS(X) \
    X(curl_global_init) \
    X(curl_easy_init) \
    X(curl_easy_setopt) \
    X(curl_easy_perform) \
    X(curl_easy_cleanup) \
    X(curl_easy_getinfo) \
    X(curl_easy_strerror) \
    X(curl_mime_init) \
    X(curl_mime_free) \
    X(curl_mime_addpart) \
    X(curl_mime_data) \
    X(curl_mime_filedata) \
    X(curl_mime_filename) \
    X(curl_mime_type) \
    X(curl_mime_encoder) \
    X(curl_mime_headers) \
    X(curl_mime_subparts) \
    X(curl_slist_append) \
    X(curl_slist_free_all)

CARGA_DIFERIDA_TABLA(Curl, "libcurl.so.4", CURL_ENTRADAS)

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    return Llama<&Curl::curl_global_init>(CURLE_FAILED_INIT, flags);
}

CURL *curl_easy_init(void)
{
    return Llama<&Curl::curl_easy_init>(nullptr);
}

// The option's number says the type of its one argument, as libcurl reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    const auto f = Curl::Carga().curl_easy_setopt;
    if (!f)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = f(curl, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = f(curl, option, va_arg(ap, void *));  // data, text, list or callback
    else if (option < CURLOPTTYPE_BLOB)
        rc = f(curl, option, va_arg(ap, curl_off_t));
    else
        rc = f(curl, option, va_arg(ap, void *));
    va_end(ap);
    return rc;
}

CURLcode curl_easy_perform(CURL *curl)
{
    return Llama<&Curl::curl_easy_perform>(CURLE_FAILED_INIT, curl);
}

void curl_easy_cleanup(CURL *curl)
{
    Pasa<&Curl::curl_easy_cleanup>(curl);
}

// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    const auto f = Curl::Carga().curl_easy_getinfo;
    if (!f)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    const CURLcode rc = f(curl, info, va_arg(ap, void *));
    va_end(ap);
    return rc;
}

const char *curl_easy_strerror(CURLcode code)
{
    return Llama<&Curl::curl_easy_strerror>("no se pudo cargar la biblioteca de correo (libcurl.so.4)", code);
}

curl_mime *curl_mime_init(CURL *easy)
{
    return Llama<&Curl::curl_mime_init>(nullptr, easy);
}

void curl_mime_free(curl_mime *mime)
{
    Pasa<&Curl::curl_mime_free>(mime);
}

curl_mimepart *curl_mime_addpart(curl_mime *mime)
{
    return Llama<&Curl::curl_mime_addpart>(nullptr, mime);
}

CURLcode curl_mime_data(curl_mimepart *part, const char *data, size_t datasize)
{
    return Llama<&Curl::curl_mime_data>(CURLE_FAILED_INIT, part, data, datasize);
}

CURLcode curl_mime_filedata(curl_mimepart *part, const char *filename)
{
    return Llama<&Curl::curl_mime_filedata>(CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_filename(curl_mimepart *part, const char *filename)
{
    return Llama<&Curl::curl_mime_filename>(CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_type(curl_mimepart *part, const char *mimetype)
{
    return Llama<&Curl::curl_mime_type>(CURLE_FAILED_INIT, part, mimetype);
}

CURLcode curl_mime_encoder(curl_mimepart *part, const char *encoding)
{
    return Llama<&Curl::curl_mime_encoder>(CURLE_FAILED_INIT, part, encoding);
}

CURLcode curl_mime_headers(curl_mimepart *part, struct curl_slist *headers, int take_ownership)
{
    return Llama<&Curl::curl_mime_headers>(CURLE_FAILED_INIT, part, headers, take_ownership);
}

CURLcode curl_mime_subparts(curl_mimepart *part, curl_mime *subparts)
{
    return Llama<&Curl::curl_mime_subparts>(CURLE_FAILED_INIT, part, subparts);
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *data)
{
    return Llama<&Curl::curl_slist_append>(nullptr, list, data);
}

void curl_slist_free_all(struct curl_slist *list)
{
    Pasa<&Curl::curl_slist_free_all>(list);
}

} // extern "C"
