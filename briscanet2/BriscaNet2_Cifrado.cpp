// Stored passwords: authenticated encryption (libsodium's secretbox) with a
// key that is a setting of the installation, so a stored form cannot be read
// or altered without it. The key is PANOL_KEY when set (64 hexadecimal
// digits, or any passphrase, which is hashed to a key), else the key file
// "panol.key" in the program data folder, made with owner-only rights on
// first use. The stored form is the nonce and the sealed text in URL-safe
// base64 without padding: letters, digits, "-" and "_" only, so it fits in
// BASES.TXT and INI lines.
#include "vb/App.h"
#include "briscanet2/BriscaNet2_Funciones.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BriscaNet2 {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool KeyFromHex(const QByteArray &hex, Key *key)
{
    size_t len = 0;
    return sodium_hex2bin(key->data(), key->size(), hex.constData(), static_cast<size_t>(hex.size()), nullptr, &len,
                          nullptr) == 0 &&
           len == key->size();
}

bool ReadKeyFile(const QByteArray &path, Key *key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0077) != 0)
        ::fchmod(fd, 0600);  // a key others can read is made private again
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0)
        return false;
    return KeyFromHex(QByteArray(buf, static_cast<int>(n)).trimmed(), key);
}

bool LoadKey(Key *key, bool create)
{
    if (!SodiumReady())
        return false;
    const QByteArray env = qgetenv("PANOL_KEY");
    if (!env.isEmpty()) {
        if (env.size() == 2 * static_cast<int>(key->size()) && KeyFromHex(env, key))
            return true;
        static const char context[] = "panol.key";
        crypto_generichash(key->data(), key->size(), reinterpret_cast<const unsigned char *>(env.constData()),
                           static_cast<unsigned long long>(env.size()),
                           reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
        return true;
    }
    const QByteArray path = QFile::encodeName(QDir(app::DataFolder()).filePath(QStringLiteral("panol.key")));
    if (ReadKeyFile(path, key))
        return true;
    if (!create)
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST && ReadKeyFile(path, key);  // another process made it first
    randombytes_buf(key->data(), key->size());
    char hex[2 * crypto_secretbox_KEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, key->data(), key->size());
    QByteArray text(hex);
    text.append('\n');
    const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::fsync(fd);
    ::close(fd);
    sodium_memzero(hex, sizeof hex);
    if (!ok)
        ::unlink(path.constData());
    return ok;
}

} // namespace

QString ClsFunciones::Cifra(const QString &texto) const
{
    if (texto.isEmpty())
        return QString();
    Key key;
    if (!LoadKey(&key, true))
        throw vb::Error(vb::ErrInvalidCall, QStringLiteral("No se puede leer ni crear la clave de cifrado"),
                        QStringLiteral("ClsFunciones.Cifra"));
    const QByteArray plain = texto.toUtf8();
    QByteArray sealed(static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key.data());
    sodium_memzero(key.data(), key.size());
    const size_t b64len = sodium_base64_ENCODED_LEN(static_cast<size_t>(sealed.size()),
                                                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    QByteArray b64(static_cast<int>(b64len), '\0');
    sodium_bin2base64(b64.data(), b64len, out, static_cast<size_t>(sealed.size()),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return QString::fromLatin1(b64.constData());
}

QString ClsFunciones::Descifra(const QString &cifrado) const
{
    const QByteArray b64 = cifrado.trimmed().toLatin1();
    if (b64.isEmpty() || !SodiumReady())
        return QString();
    QByteArray sealed(b64.size(), '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(sealed.data()), static_cast<size_t>(sealed.size()),
                          b64.constData(), static_cast<size_t>(b64.size()), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return QString();
    if (len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return QString();
    Key key;
    if (!LoadKey(&key, false))
        return QString();
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray plain(static_cast<int>(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES), '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              in + crypto_secretbox_NONCEBYTES, len - crypto_secretbox_NONCEBYTES, in,
                                              key.data());
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return QString();
    return QString::fromUtf8(plain);
}

} // namespace BriscaNet2
