/*
 * Searches a file of fixed 910-byte records for the kitchen printer of this station. LeeComandera
 * reads the records in file order, has Campo cut out the fields by byte position, and stops at the
 * first record that fits. Every record read overwrites the shared RegistroComandera, so its
 * contents are the match only if Encontrada turned true, and callers should set that flag to false
 * first.
 */
#include "briscanet2/BriscaNet2.h"
#include "printing/ModGlobal_Impresion.h"
#include "shell/ModGlobal_Estacion.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ModGlobal {

namespace {
constexpr int kLargoRegistro = 910;

QString Campo(const QByteArray &registro, int desde, int ancho)
{
    // The slice is taken before decoding because positions count bytes, not characters.
    return BriscaNet2::Funciones().TextoFijo(win1252::Decode(registro.mid(desde, ancho))).trimmed();
}
} // namespace

void LeeComandera(bool &Encontrada, const QString &NombreComandera)
{
    const QString carpeta = BriscaNet2::Funciones().AgregaBarra(app::DataFolder());
    QString ruta = win1252::FindFile(carpeta, QStringLiteral("Comanderas.cfg"));
    QFile archivo(ruta);
    // Opening for random access creates the file when it is missing.
    if (!archivo.open(QIODevice::ReadWrite) && !archivo.open(QIODevice::ReadOnly))
        return;
    // The one station key every station setting is kept under.
    const QString estacion = ClaveEstacion().trimmed();
    // Integer division ignores an incomplete tail: 2000 bytes count as two records.
    const qint64 cantidad = archivo.size() / kLargoRegistro;
    for (qint64 n = 0; n < cantidad; ++n) {
        const QByteArray r = archivo.read(kLargoRegistro);
        if (r.size() != kLargoRegistro)
            break;  // a record that cannot be read ends the search
        TipoComandera c;
        c.EstacionComandera = Campo(r, 0, 254);
        c.NombreComandera = Campo(r, 254, 150);
        // Bytes 409-410, 866-906 and 908-909 are not read, so the offsets do not follow from the
        // widths alone.
        c.PuertoComandera = Campo(r, 404, 5);
        c.ImprimeEncabezado = Campo(r, 411, 1);
        c.TextoEncabezado = Campo(r, 412, 150);
        c.ImprimeDireccion = Campo(r, 562, 1);
        c.TextoDireccion = Campo(r, 563, 150);
        c.ImprimeComprobante = Campo(r, 713, 1);
        c.ImprimeCliente = Campo(r, 714, 1);
        c.ImprimePie = Campo(r, 715, 1);
        c.TextoPie = Campo(r, 716, 150);
        c.ImporteEnDosLineas = Campo(r, 907, 1);
        RegistroComandera = c;
        // A record without a name does not match, even under the right station.
        if (c.EstacionComandera.compare(estacion, Qt::CaseInsensitive) != 0 || c.NombreComandera.isEmpty())
            continue;
        if (!NombreComandera.isEmpty() && c.NombreComandera.compare(NombreComandera, Qt::CaseInsensitive) != 0)
            continue;
        Encontrada = true;
        break;
    }
    archivo.close();
}

} // namespace ModGlobal
