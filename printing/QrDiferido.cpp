// libqrencode is loaded by the first QR code the program draws (an
// electronic voucher's print), not at every start: these are its entry
// points the program calls, each handing its call to the library loaded
// then. Without the library no code is made, as when encoding fails.
#include "shell/CargaDiferida.h"

#include <qrencode.h>

namespace {

using carga_diferida::Llama;
using carga_diferida::Pasa;
using carga_diferida::Toma;

struct Qr {
    decltype(&QRcode_encodeString) encodeString = nullptr;
    decltype(&QRcode_free) free = nullptr;

    static const Qr &Carga()
    {
        static const Qr q = [] {
            Qr t;
            void *lib = carga_diferida::Abre("libqrencode.so.4");
            Toma(lib, "QRcode_encodeString", t.encodeString);
            Toma(lib, "QRcode_free", t.free);
            return t;
        }();
        return q;
    }
};

} // namespace

extern "C" {

QRcode *QRcode_encodeString(const char *string, int version, QRecLevel level, QRencodeMode hint, int casesensitive)
{
    return Llama<&Qr::encodeString>(nullptr, string, version, level, hint, casesensitive);
}

void QRcode_free(QRcode *qrcode)
{
    Pasa<&Qr::free>(qrcode);
}

} // extern "C"
