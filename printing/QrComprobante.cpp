#include "printing/QrComprobante.h"

#include "vb/App.h"
#include "vb/Vb.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUuid>
#include <qrencode.h>

namespace ModGlobal {

namespace {

std::function<std::unique_ptr<ComponenteQr>()> &Fabrica()
{
    static std::function<std::unique_ptr<ComponenteQr>()> f;
    return f;
}

// A fixed-digit text with `decimales` implied decimals as a number.
double Decimal(const QString &digitos, int decimales)
{
    return vb::Val(digitos.trimmed()) / std::pow(10.0, decimales);
}

// Digits only, as a number for the JSON (0 when there are none).
qint64 Digitos(const QString &t)
{
    QString d;
    for (QChar ch : t)
        if (ch.isDigit())
            d += ch;
    return d.isEmpty() ? 0 : d.toLongLong();
}

} // namespace

QString TextoQr(const DatosQr &d)
{
    QJsonObject o;
    o[QStringLiteral("ver")] = d.version;
    o[QStringLiteral("fecha")] = d.fecha;
    o[QStringLiteral("cuit")] = Digitos(d.cuit);
    o[QStringLiteral("ptoVta")] = d.puntoVenta;
    o[QStringLiteral("tipoCmp")] = d.tipoComprobante;
    o[QStringLiteral("nroCmp")] = d.numero;
    o[QStringLiteral("importe")] = Decimal(d.importe, 2);
    o[QStringLiteral("moneda")] = d.moneda;
    // The local currency's rate is the plain 1; another one comes with six
    // implied decimals.
    o[QStringLiteral("ctz")] = d.cotizacion.trimmed() == QLatin1String("1") ? 1.0 : Decimal(d.cotizacion, 6);
    o[QStringLiteral("tipoDocRec")] = d.tipoDocumento;
    o[QStringLiteral("nroDocRec")] = Digitos(d.numeroDocumento);
    o[QStringLiteral("tipoCodAut")] = d.tipoCodigo;
    o[QStringLiteral("codAut")] = Digitos(d.codigo);
    const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=") + QString::fromLatin1(json.toBase64());
}

QString ComponenteQr::crearArchivo()
{
    archivo_ = QDir(app::TempFolder()).filePath(QStringLiteral("qr-") + QUuid::createUuid().toString(QUuid::Id128)
                                                + QStringLiteral(".png"));
    return archivo_;
}

QString ComponenteQr::GenerarImagen(const DatosQr &datos)
{
    if (datos.codigo.trimmed().isEmpty())
        return QString();
    const QString texto = TextoQr(datos);
    const QByteArray utf8 = texto.toUtf8();
    QRcode *qr = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr)
        throw QrNoDisponible("libqrencode no pudo codificar el texto");
    const int modulo = 4, margen = 4;
    const int lado = (qr->width + 2 * margen) * modulo;
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        for (int y = 0; y < qr->width; ++y)
            for (int x = 0; x < qr->width; ++x)
                if (qr->data[y * qr->width + x] & 1)
                    p.fillRect((x + margen) * modulo, (y + margen) * modulo, modulo, modulo, Qt::black);
    }
    QRcode_free(qr);
    if (archivo_.isEmpty())
        crearArchivo();
    if (!img.save(archivo_, "PNG"))
        return QString();
    return texto;
}

std::unique_ptr<ComponenteQr> CreaComponenteQr()
{
    if (Fabrica())
        return Fabrica()();
    return std::make_unique<ComponenteQr>();
}

void SetFabricaComponenteQr(std::function<std::unique_ptr<ComponenteQr>()> fabrica)
{
    Fabrica() = std::move(fabrica);
}

} // namespace ModGlobal
