// libcurl is loaded by the first mail sent or the first request to the
// master item service, not when the program starts: mapping and binding the
// library and the two dozen libraries it needs took about a tenth of a
// start. These are libcurl's own entry points (those the program calls),
// each handing its call to the library loaded then. Without the library a
// call fails as libcurl's own calls fail (no handle, CURLE_FAILED_INIT).
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>

namespace {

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
};

template <typename F>
void Toma(void *lib, const char *nombre, F &f)
{
    f = reinterpret_cast<F>(dlsym(lib, nombre));
}

const Curl &Biblioteca()
{
    static const Curl curl = [] {
        Curl c;
        void *lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return c;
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

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    const auto f = Biblioteca().global_init;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    const auto f = Biblioteca().easy_init;
    return f ? f() : nullptr;
}

// The option's number says the type of its one argument, as libcurl reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    const auto f = Biblioteca().easy_setopt;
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
    const auto f = Biblioteca().easy_perform;
    return f ? f(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL *curl)
{
    if (const auto f = Biblioteca().easy_cleanup)
        f(curl);
}

// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    const auto f = Biblioteca().easy_getinfo;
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
    const auto f = Biblioteca().easy_strerror;
    return f ? f(code) : "libcurl (libcurl.so.4) could not be loaded";
}

curl_mime *curl_mime_init(CURL *easy)
{
    const auto f = Biblioteca().mime_init;
    return f ? f(easy) : nullptr;
}

void curl_mime_free(curl_mime *mime)
{
    if (const auto f = Biblioteca().mime_free)
        f(mime);
}

curl_mimepart *curl_mime_addpart(curl_mime *mime)
{
    const auto f = Biblioteca().mime_addpart;
    return f ? f(mime) : nullptr;
}

CURLcode curl_mime_data(curl_mimepart *part, const char *data, size_t datasize)
{
    const auto f = Biblioteca().mime_data;
    return f ? f(part, data, datasize) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filedata(curl_mimepart *part, const char *filename)
{
    const auto f = Biblioteca().mime_filedata;
    return f ? f(part, filename) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filename(curl_mimepart *part, const char *filename)
{
    const auto f = Biblioteca().mime_filename;
    return f ? f(part, filename) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_type(curl_mimepart *part, const char *mimetype)
{
    const auto f = Biblioteca().mime_type;
    return f ? f(part, mimetype) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_encoder(curl_mimepart *part, const char *encoding)
{
    const auto f = Biblioteca().mime_encoder;
    return f ? f(part, encoding) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_headers(curl_mimepart *part, struct curl_slist *headers, int take_ownership)
{
    const auto f = Biblioteca().mime_headers;
    return f ? f(part, headers, take_ownership) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_subparts(curl_mimepart *part, curl_mime *subparts)
{
    const auto f = Biblioteca().mime_subparts;
    return f ? f(part, subparts) : CURLE_FAILED_INIT;
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *data)
{
    const auto f = Biblioteca().slist_append;
    return f ? f(list, data) : nullptr;
}

void curl_slist_free_all(struct curl_slist *list)
{
    if (const auto f = Biblioteca().slist_free_all)
        f(list);
}

} // extern "C"
