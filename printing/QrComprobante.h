#pragma once
// The QR code of an electronic voucher: the tax authority's published form
// (its verification address with the voucher data as base64 JSON), drawn
// with libqrencode into a PNG file.
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ModGlobal {

// The thirteen values of the code, in their order. Amount and rate come as
// fixed-digit texts (13 + 2 and 13 + 6 implied decimals).
struct DatosQr {
    int version = 1;
    QString fecha;  // yyyy-MM-dd
    QString cuit;
    int puntoVenta = 0;
    int tipoComprobante = 0;
    int numero = 0;
    QString importe;
    QString moneda = QStringLiteral("PES");
    QString cotizacion = QStringLiteral("1");
    int tipoDocumento = 0;
    QString numeroDocumento;
    QString tipoCodigo = QStringLiteral("A");
    QString codigo;  // authorisation code (CAE)
};

// The component is not available: the pictures row then goes without QR.
struct QrNoDisponible : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ComponenteQr {
public:
    virtual ~ComponenteQr() = default;
    // The file the picture will be written to (private temporary folder).
    virtual QString crearArchivo();
    // Writes the picture; returns the encoded text, or "" when no picture
    // was made (a voucher without an authorisation code gets none).
    virtual QString GenerarImagen(const DatosQr &datos);

protected:
    QString archivo_;
};

// The text the code carries.
QString TextoQr(const DatosQr &datos);

// Creates the component for one voucher; a test may put another in place
// (an empty function restores the program's own).
std::unique_ptr<ComponenteQr> CreaComponenteQr();
void SetFabricaComponenteQr(std::function<std::unique_ptr<ComponenteQr>()> fabrica);

} // namespace ModGlobal
