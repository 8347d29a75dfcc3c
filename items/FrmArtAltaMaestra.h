#pragma once
// The master item base: an outside web service that answers, for a barcode,
// the description and classification of a product as JSON. These are the
// item window's non-visual steps: the request and the reading of the answer.
#include <QString>

namespace FrmArtAlta {

// Seconds the request may take before it is given up, so the window never
// waits for ever on a silent server.
inline constexpr long TiempoMaximoMaestra = 15;

// The request address: the trimmed base address immediately followed by the
// trimmed barcode, percent-encoded so it stays one path or query value.
QString DireccionMaestra(const QString &base, const QString &codigoBarras);

// One synchronous GET returning the body as text (UTF-8). Throws vb::Error
// when the server cannot be reached, the time runs out, or the answer's
// status is not a success.
QString ConsultaHttp(const QString &direccion, long segundos = TiempoMaximoMaestra);

// Downloads the address into the file (written only when the whole answer
// came with a success status); false when nothing was written.
bool DescargaArchivo(const QString &direccion, const QString &destino, long segundos = TiempoMaximoMaestra);

struct RespuestaMaestra {
    bool Encontrado = false;
    QString Descripcion, DescRubro, DescMarca, DescUnidad;
};

// Reads the service's answer: brackets removed, so an array around one
// object reads as that object; empty or missing "descripcion" is not found.
// A null value or a body that holds no object throws vb::Error.
RespuestaMaestra LeeRespuestaMaestra(const QString &cuerpo);

} // namespace FrmArtAlta
