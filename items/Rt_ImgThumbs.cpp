/*
 * Turns a configured images folder into a real path and keeps item pictures there together with
 * five reduced bitmaps. Paths go through RutaAbsoluta and CarpetaFisica; GeneraMiniaturas then
 * checks the name, makes the folders, copies the source and scales the stored copy into the boxes
 * of kCajas, with AjustaProporcion working out the sizes. BorraImagenes rebuilds the same file
 * names to delete them, so a change of naming in one must be made in the other. No state is kept
 * between calls.
 */
#include "items/Rt_ImgThumbs.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "shell/ModGlobal_Files.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace Rt_ImgThumbs {

namespace {

QString Barras(QString r) { return r.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Decoded by content: a ".jpg" holding bitmap data still reads.
QImage LeeImagen(const QString &archivo)
{
    QImageReader r(archivo);
    // The suffix proves little here: GeneraMiniaturas may name a copy ".jpg" without converting
    // it, so a PNG can sit under that name.
    r.setDecideFormatFromContent(true);
    return r.read();
}

void BorraSiSePuede(const QString &archivo)
{
    if (ModGlobal::PuedeAbrirArchivo(archivo))
        QFile::remove(archivo);
}

} // namespace

QString RutaAbsoluta(const QString &Ruta)
{
    if (Ruta.size() < 3)
        return QString();
    const bool absoluta = Ruta.startsWith(QLatin1String("\\\\")) || Ruta.at(1) == QLatin1Char(':') ||
                          Ruta.startsWith(QLatin1Char('/'));
    // A dot from the second character on names a file; a leading dot (the
    // current folder) or none names a folder.
    const int punto = Ruta.indexOf(QLatin1Char('.'));
    // "fotos" has no dot and "..\fotos" has its first at 0, so both are folders and gain a final
    // "/"; "fotos/a.jpg" has it at 7 and gains none.
    const bool archivo = punto >= 1;
    QString r = Barras(Ruta);
    if (!absoluta) {
        QString base = app::DataFolder();
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        r = base + r;
    }
    if (!archivo && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

QString CarpetaFisica(const QString &Carpeta)
{
    const QString r = RutaAbsoluta(Carpeta);
    return r.isEmpty() ? BriscaNet2::Funciones().AgregaBarra(app::DataFolder()) : BriscaNet2::Funciones().AgregaBarra(r);
}

void ReduceProporcion(float &Lado, float &OtroLado, float Reduccion)
{
    // The proportion is taken before Lado changes: 200 by 100 shortened by 50 gives 50 percent,
    // then 150 by 75. A Lado of zero skips the division and the other side ends at 0 too.
    const float razon = Lado > 0 ? OtroLado * 100.0f / Lado : 0.0f;
    Lado = Lado - Reduccion;
    OtroLado = Lado * razon / 100.0f;
}

void AjustaProporcion(float Ancho, float Alto, float AnchoMax, float AltoMax, float &AnchoFinal, float &AltoFinal)
{
    float w = Ancho, h = Alto;
    // Each pass brings one side down to its limit; a few passes always do.
    for (int paso = 0; paso < 16; ++paso) {
        const bool anchoSobra = w > AnchoMax, altoSobra = h > AltoMax;
        if (!anchoSobra && !altoSobra)
            break;
        // With both sides over, the longer one goes first. 350 by 400 in the 300 by 360 box
        // becomes 315 by 360, still too wide, and a second pass gives 300 by about 343.
        if (anchoSobra && (!altoSobra || w >= h))
            ReduceProporcion(w, h, w - AnchoMax);
        else
            ReduceProporcion(h, w, h - AltoMax);
    }
    AnchoFinal = w;
    AltoFinal = h;
}

bool ExisteCarpeta(const QString &Ruta) { return QFileInfo(Barras(Ruta)).isDir(); }

void CreaCarpeta(const QString &Ruta)
{
    const QString r = Barras(Ruta);
    // mkdir also fails when the folder is already there, so only a path that is still no folder
    // afterwards is an error.
    if (!QDir().mkdir(r) && !QFileInfo(r).isDir())
        throw vb::Error(vb::ErrPathNotFound, QStringLiteral("No se pudo crear la carpeta ") + r);
}

bool GeneraMiniaturas(const QString &Carpeta, const QString &Origen, const QString &Nombre, int Indice,
                      QString &RutaGuardada, bool ForzarJpg)
{
    auto &fn = BriscaNet2::Funciones();
    QString dir, base, extension, archivo;
    vb::TrySilently([&] { fn.DescomponeRuta(Origen, dir, base, extension, archivo); });
    if (ForzarJpg)
        extension = QStringLiteral("jpg");
    // Checked before any path is built from the name; on refusal RutaGuardada keeps the caller's
    // value.
    if (!NombreDentroDeCarpeta(Nombre))
        return false;
    QString nombre = Nombre.trimmed();
    if (Indice != 0)
        nombre += QLatin1Char('_') + QString::number(Indice);
    RutaGuardada = Carpeta + nombre + QLatin1Char('.') + extension;

    const QString carpeta = CarpetaFisica(Carpeta);
    const QString guardada = carpeta + nombre + QLatin1Char('.') + extension;
    // Compared as paths of this file system (names differing in case are
    // different files here).
    const bool yaGuardada = RutaGuardada == Origen ||
                            QFileInfo(Barras(Origen.trimmed())).absoluteFilePath() == QFileInfo(guardada).absoluteFilePath();

    vb::ResumeNext({[&] {
        if (!ExisteCarpeta(carpeta))
            CreaCarpeta(carpeta);
    }});
    for (int i = 0; i < 5; ++i)
        vb::ResumeNext({[&] {
            const QString sub = carpeta + QStringLiteral("thumbs") + QString::number(i);
            if (!ExisteCarpeta(sub))
                CreaCarpeta(sub);
        }});

    if (!yaGuardada && !ModGlobal::CopiaArchivo(Barras(Origen), guardada)) {
        ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + Origen + QStringLiteral("\r\n") + QStringLiteral("en ") +
                       RutaGuardada,
                   ui::vbOKOnly);
        return false;
    }

    // Thumbnails carry the bare trimmed name, so the readers (which trim the
    // item code) find them; each size is scaled from the full picture.
    for (int i = 0; i < 5; ++i)
        vb::ResumeNext({[&] {
            const QImage img = LeeImagen(guardada);
            if (img.isNull())
                return;
            float w = 0, h = 0;
            AjustaProporcion(float(img.width()), float(img.height()), float(kCajas[i].ancho), float(kCajas[i].alto), w, h);
            // A very long picture can round to nothing: 1000 by 10 in the 20 by 24 box gives 20 by
            // 0.2, so the height is raised to 1.
            const int ancho = std::max(1, int(std::nearbyint(w)));  // halves to the even neighbour
            const int alto = std::max(1, int(std::nearbyint(h)));
            const QImage chica = img.convertToFormat(QImage::Format_RGB32)
                                     .scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Indice is left out, so pictures of one name under different indexes write to the
            // same five files.
            const QString destino = carpeta + QStringLiteral("thumbs%1/").arg(i) + Nombre.trimmed() + QStringLiteral(".bmp");
            // Once the old file is gone, a failed save cannot leave the previous picture's
            // thumbnail in its place.
            QFile::remove(destino);
            if (!chica.save(destino, "BMP"))
                throw vb::Error(vb::ErrPathNotFound, QStringLiteral("No se pudo grabar ") + destino);
        }});
    return true;
}

// The thumbnails go whatever the Indice, since their names do not carry it. Each deletion has its
// own ResumeNext, so an error in one does not keep the others from being tried.
void BorraImagenes(const QString &Carpeta, const QString &Nombre, int Indice)
{
    if (!NombreDentroDeCarpeta(Nombre))
        return;
    const QString carpeta = CarpetaFisica(Carpeta);
    QString base = carpeta + Nombre.trimmed();
    if (Indice != 0)
        base += QLatin1Char('_') + QString::number(Indice);
    base += QLatin1Char('.');
    for (const char *ext : {"jpg", "jpeg", "bmp", "gif", "png"})
        vb::ResumeNext({[&] { BorraSiSePuede(base + QLatin1String(ext)); }});
    for (int i = 4; i >= 0; --i)
        vb::ResumeNext({[&] {
            BorraSiSePuede(carpeta + QStringLiteral("thumbs%1/").arg(i) + Nombre.trimmed() + QStringLiteral(".bmp"));
        }});
}

bool NombreDentroDeCarpeta(const QString &Nombre)
{
    return ModGlobal::NombreDentroDeCarpeta(Nombre);
}

QString NormalizaNombreImagen(const QString &Nombre)
{
    QString cola, base = Nombre;
    // ".jpeg" must be tried before the list below: there "jpeg" would match, leave the dot in the
    // base and turn "foto.jpeg" into "foto_jpeg".
    if (Nombre.right(5).trimmed() == QLatin1String(".jpeg")) {
        cola = QStringLiteral(".jpeg");
        base = Nombre.left(Nombre.size() - 5);
    } else {
        const QString fin = Nombre.right(4).trimmed();
        for (const char *e : {".bmp", ".jpg", ".png", "jpeg", ".gif"})
            if (fin == QLatin1String(e)) {
                cola = fin;
                base = Nombre.left(Nombre.size() - 4);
                break;
            }
    }
    return base.replace(QLatin1Char('.'), QLatin1Char('_')) + cola;
}

} // namespace Rt_ImgThumbs
