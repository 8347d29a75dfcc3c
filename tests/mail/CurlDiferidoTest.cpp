// libcurl loaded on first use: each entry point the program calls reaches
// the library with its argument read as libcurl reads it (a whole number, a
// pointer, a callback, a 64-bit size), and the answers come back whole.
#include <QFile>
#include <QTemporaryDir>
#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

size_t Junta(char *datos, size_t tam, size_t n, void *destino)
{
    static_cast<std::string *>(destino)->append(datos, tam * n);
    return tam * n;
}

TEST(CurlDiferido, EachCallReachesTheLibraryLoadedOnFirstUse)
{
    EXPECT_STREQ(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL), "Unsupported protocol");
    EXPECT_NE(dlopen("libcurl.so.4", RTLD_NOLOAD | RTLD_LAZY), nullptr);
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);

    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("datos.txt"));
    const QByteArray contenido = QByteArray("renglon de prueba\n").repeated(50);
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    CURL *h = curl_easy_init();
    ASSERT_NE(h, nullptr);
    std::string recibido;
    const std::string url = "file://" + QFile::encodeName(archivo).toStdString();
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_URL, url.c_str()), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_TIMEOUT, 20L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Junta), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_WRITEDATA, &recibido), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(1) << 40), CURLE_OK);
    ASSERT_EQ(curl_easy_perform(h), CURLE_OK);
    EXPECT_EQ(recibido, contenido.toStdString());
    curl_off_t bajado = 0;
    EXPECT_EQ(curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &bajado), CURLE_OK);
    EXPECT_EQ(bajado, curl_off_t(contenido.size()));

    // Resuming from a 64-bit offset: the library read the value given.
    recibido.clear();
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, curl_off_t(100)), CURLE_OK);
    ASSERT_EQ(curl_easy_perform(h), CURLE_OK);
    EXPECT_EQ(recibido, contenido.mid(100).toStdString());
    curl_easy_cleanup(h);

    curl_slist *lista = curl_slist_append(nullptr, "X-Uno: 1");
    lista = curl_slist_append(lista, "X-Dos: 2");
    ASSERT_NE(lista, nullptr);
    ASSERT_NE(lista->next, nullptr);
    EXPECT_STREQ(lista->next->data, "X-Dos: 2");
    curl_slist_free_all(lista);
}

} // namespace
