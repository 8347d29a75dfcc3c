// libqrencode is loaded by the first QR code the program draws (an
// electronic voucher's print), not at every start: these are its entry
// points the program calls, each handing its call to the library loaded
// then. Without the library no code is made, as when encoding fails.
#include "shell/CargaDiferida.h"

#include <qrencode.h>

namespace {

using carga_diferida::Llama;
using carga_diferida::Pasa;

#define QR_ENTRADAS(X) \
    X(QRcode_encodeString) \
    X(QRcode_free)

CARGA_DIFERIDA_TABLA(Qr, "libqrencode.so.4", QR_ENTRADAS)

} // namespace

extern "C" {

QRcode *QRcode_encodeString(const char *string, int version, QRecLevel level, QRencodeMode hint, int casesensitive)
{
    return Llama<&Qr::QRcode_encodeString>(nullptr, string, version, level, hint, casesensitive);
}

void QRcode_free(QRcode *qrcode)
{
    Pasa<&Qr::QRcode_free>(qrcode);
}

} // extern "C"
