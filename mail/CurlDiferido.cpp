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
using carga_diferida::Toma;

struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_mime_init) mime_init = nullptr;
    decltype(&curl_mime_free) mime_free = nullptr;
    decltype(&curl_mime_addpart) mime_addpart = nullptr;
    decltype(&curl_mime_data) mime_data = nullptr;
    decltype(&curl_mime_filedata) mime_filedata = nullptr;
    decltype(&curl_mime_filename) mime_filename = nullptr;
    decltype(&curl_mime_type) mime_type = nullptr;
    decltype(&curl_mime_encoder) mime_encoder = nullptr;
    decltype(&curl_mime_headers) mime_headers = nullptr;
    decltype(&curl_mime_subparts) mime_subparts = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    static const Curl &Carga()
    {
        static const Curl curl = [] {
            Curl c;
            void *lib = carga_diferida::Abre("libcurl.so.4");
            Toma(lib, "curl_global_init", c.global_init);
            Toma(lib, "curl_easy_init", c.easy_init);
            Toma(lib, "curl_easy_setopt", c.easy_setopt);
            Toma(lib, "curl_easy_perform", c.easy_perform);
            Toma(lib, "curl_easy_cleanup", c.easy_cleanup);
            Toma(lib, "curl_easy_getinfo", c.easy_getinfo);
            Toma(lib, "curl_easy_strerror", c.easy_strerror);
            Toma(lib, "curl_mime_init", c.mime_init);
            Toma(lib, "curl_mime_free", c.mime_free);
            Toma(lib, "curl_mime_addpart", c.mime_addpart);
            Toma(lib, "curl_mime_data", c.mime_data);
            Toma(lib, "curl_mime_filedata", c.mime_filedata);
            Toma(lib, "curl_mime_filename", c.mime_filename);
            Toma(lib, "curl_mime_type", c.mime_type);
            Toma(lib, "curl_mime_encoder", c.mime_encoder);
            Toma(lib, "curl_mime_headers", c.mime_headers);
            Toma(lib, "curl_mime_subparts", c.mime_subparts);
            Toma(lib, "curl_slist_append", c.slist_append);
            Toma(lib, "curl_slist_free_all", c.slist_free_all);
            return c;
        }();
        return curl;
    }
};

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    return Llama<&Curl::global_init>(CURLE_FAILED_INIT, flags);
}

CURL *curl_easy_init(void)
{
    return Llama<&Curl::easy_init>(nullptr);
}

// The option's number says the type of its one argument, as libcurl reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    const auto f = Curl::Carga().easy_setopt;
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
    return Llama<&Curl::easy_perform>(CURLE_FAILED_INIT, curl);
}

void curl_easy_cleanup(CURL *curl)
{
    Pasa<&Curl::easy_cleanup>(curl);
}

// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    const auto f = Curl::Carga().easy_getinfo;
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
    return Llama<&Curl::easy_strerror>("no se pudo cargar la biblioteca de correo (libcurl.so.4)", code);
}

curl_mime *curl_mime_init(CURL *easy)
{
    return Llama<&Curl::mime_init>(nullptr, easy);
}

void curl_mime_free(curl_mime *mime)
{
    Pasa<&Curl::mime_free>(mime);
}

curl_mimepart *curl_mime_addpart(curl_mime *mime)
{
    return Llama<&Curl::mime_addpart>(nullptr, mime);
}

CURLcode curl_mime_data(curl_mimepart *part, const char *data, size_t datasize)
{
    return Llama<&Curl::mime_data>(CURLE_FAILED_INIT, part, data, datasize);
}

CURLcode curl_mime_filedata(curl_mimepart *part, const char *filename)
{
    return Llama<&Curl::mime_filedata>(CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_filename(curl_mimepart *part, const char *filename)
{
    return Llama<&Curl::mime_filename>(CURLE_FAILED_INIT, part, filename);
}

CURLcode curl_mime_type(curl_mimepart *part, const char *mimetype)
{
    return Llama<&Curl::mime_type>(CURLE_FAILED_INIT, part, mimetype);
}

CURLcode curl_mime_encoder(curl_mimepart *part, const char *encoding)
{
    return Llama<&Curl::mime_encoder>(CURLE_FAILED_INIT, part, encoding);
}

CURLcode curl_mime_headers(curl_mimepart *part, struct curl_slist *headers, int take_ownership)
{
    return Llama<&Curl::mime_headers>(CURLE_FAILED_INIT, part, headers, take_ownership);
}

CURLcode curl_mime_subparts(curl_mimepart *part, curl_mime *subparts)
{
    return Llama<&Curl::mime_subparts>(CURLE_FAILED_INIT, part, subparts);
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *data)
{
    return Llama<&Curl::slist_append>(nullptr, list, data);
}

void curl_slist_free_all(struct curl_slist *list)
{
    Pasa<&Curl::slist_free_all>(list);
}

} // extern "C"
