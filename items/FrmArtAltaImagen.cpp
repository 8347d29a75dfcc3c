// The item's picture in the item window: pasted, chosen from a file,
// searched on the web, removed, or downloaded by barcode; drawn fitted and
// centred into the picture box.
#include "items/FrmArtAlta.h"

#include "items/FrmArtAltaMaestra.h"
#include "items/FrmConsArticulos.h"
#include "items/Rt_ImgThumbs.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_DialogoArchivo.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "briscanet2/BriscaNet2_Sistema.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QUrl>

namespace FrmArtAlta {

// The fitting is left to Rt_ImgThumbs::AjustaProporcion, so a change in that function also changes
// how the item's picture is drawn here. The fitted size comes back through Ancho and Alto.
void CalculaProporcion(float W, float H, float BW, float BH, float &Ancho, float &Alto)
{
    Rt_ImgThumbs::AjustaProporcion(W, H, BW, BH, Ancho, Alto);
}

// Paints the picture on a canvas of the box's own pixel size, so the label receives a pixmap that
// already fits. A null picture or a missing box returns before the box is cleared, and whatever it
// showed stays; a caller that wants it empty must clear it.
void Ventana::Escalar_Imagen(const QPixmap &imagen, QLabel *caja)
{
    if (imagen.isNull() || !caja)
        return;
    caja->clear();
    const float W = float(vb::PixelsToTwipsX(imagen.width()));
    const float H = float(vb::PixelsToTwipsY(imagen.height()));
    const float BW = float(vb::PixelsToTwipsX(caja->width()));
    const float BH = float(vb::PixelsToTwipsY(caja->height()));
    float w = 0, h = 0;
    CalculaProporcion(W, H, BW, BH, w, h);
    QPixmap lienzo(caja->size());
    // A new QPixmap holds undefined pixels, so the margins around the fitted picture need this
    // fill.
    lienzo.fill(Qt::white);
    {
        // The inner block destroys the painter before the canvas is handed to the label; a pixmap
        // must not be shared while it is still being painted.
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const float tx = float(vb::TwipsPerPixelX()), ty = float(vb::TwipsPerPixelY());
        // Half of the leftover goes on each side, and the twips are divided back into pixels. With
        // a box of 3000 by 3000 twips, 15 twips per pixel and a fitted size of 3000 by 1500, the
        // picture starts at y = 1500 / 2 / 15 = 50 and is 200 by 100 pixels.
        p.drawPixmap(QRectF((BW - w) / 2 / tx, (BH - h) / 2 / ty, w / tx, h / ty), imagen, QRectF(imagen.rect()));
    }
    caja->setPixmap(lienzo);
}

// Gives the path without creating the file, but does create the folder. Code "AB.1/2" becomes
// TMP_AB_1_2.jpg when normalizado is true and TMP_AB.1_2.jpg when it is false. An empty code gives
// TMP_.jpg, a name shared by all items that have no code yet.
QString Ventana::ArchivoTemporalImagen(bool normalizado) const
{
    QString carpeta = carpetaImagenes_;
    // Done before the path is tested and joined, so a folder written with backslashes is also
    // split into its parts where only the slash separates folders.
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A relative folder hangs from the program's data folder, not from the current directory,
    // which may change while the program runs.
    const QString dir = QDir::isAbsolutePath(carpeta) ? carpeta : QDir(app::DataFolder()).filePath(carpeta);
    QDir().mkpath(dir);
    QString codigo = Campo(QStringLiteral("IdArticulo"))->text().trimmed();
    // The code names a file inside the images folder, never another folder.
    codigo.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (normalizado)
        codigo.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QDir(dir).filePath(QStringLiteral("TMP_") + codigo + QStringLiteral(".jpg"));
}

// Keeps imglogo and PicLogo in step: both get the new picture, or both are emptied. A missing file
// is told only in the tooltip, while a file that cannot be read as a picture ends in a message
// box. The vb::Error is caught here and does not reach the caller.
void Ventana::AsignarFoto(const QString &Imagen)
{
    try {
        if (ModGlobal::ExisteArchivo(Imagen)) {
            // Quotation marks are stripped from the path for the load only; the tooltip keeps
            // Imagen as it was received.
            QPixmap p;
            // A file that holds no picture is a failure of the load, told to
            // the operator; the previous item's picture must not stay.
            if (!p.load(QString(Imagen).remove(QLatin1Char('"'))))
                throw vb::Error(481, QStringLiteral("Invalid picture"), QStringLiteral("AsignarFoto"));
            imglogo = p;
            Escalar_Imagen(imglogo, PicLogo);
            PicLogo->setToolTip(Imagen);
        } else {
            PicLogo->setToolTip(QStringLiteral("No existe el archivo..."));
            imglogo = QPixmap();
            PicLogo->clear();
        }
    } catch (const vb::Error &e) {
        ui::MsgBox(e.Description, ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
        imglogo = QPixmap();
        PicLogo->clear();
    }
}

// The pasted picture goes to disk and is read back, so what is shown is what the file named in
// Rutaimagen holds. An empty clipboard throws before imglogo is replaced.
void Ventana::CmdPegar_Click()
{
    // Lives outside the steps because one of them sets it and the later ones read it through their
    // reference captures.
    QString archivo;
    vb::RunSteps(
        {
            [&] {
                const QPixmap p = QGuiApplication::clipboard()->pixmap();
                if (p.isNull())
                    throw vb::Error(380, QStringLiteral("Invalid property value"), QStringLiteral("CmdPegar_Click"));
                imglogo = p;
            },
            [&] { archivo = ArchivoTemporalImagen(true); },
            [&] {
                // A clipboard picture is kept as a bitmap whatever the name says.
                QFile::remove(archivo);
                if (!imglogo.save(archivo, "BMP"))
                    throw vb::Error(75, QStringLiteral("Path/File access error"), QStringLiteral("CmdPegar_Click"));
            },
            [&] { Campo(QStringLiteral("Rutaimagen"))->setText(archivo); },
            [&] {
                QPixmap p;
                // No format is passed, so Qt probes the file's header; that is how a bitmap under
                // a .jpg name can be loaded.
                p.load(archivo);
                imglogo = p;
            },
            [&] { Escalar_Imagen(imglogo, PicLogo); },
        },
        ModGlobal::ReporterManejaError(QStringLiteral("CmdPegar_Click")));
}

void Ventana::CmdBuscar1_Click()
{
    vb::SilentEnd({[&] {
        // The dialog object is made at the first use and kept for later ones, with its settings
        // assigned again on every click.
        if (!dialogoArchivo_)
            dialogoArchivo_ = std::make_unique<BriscaNet2::ClsDialogoArchivo>();
        auto &d = *dialogoArchivo_;
        d.Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
        d.Titulo = QStringLiteral("Buscar Archivos");
        d.IndiceFiltro = 1;
        d.CancelaConError = true;
        d.MuestraAbrir();
        const QString nombre = d.NombreArchivo;
        // Without a name, the path box and the picture stay as they were.
        if (nombre.isEmpty())
            return;
        Campo(QStringLiteral("Rutaimagen"))->setText(nombre.trimmed());
        AsignarFoto(nombre.trimmed());
    }});
}

void Ventana::CmdGoogle_Click()
{
    // Each word is encoded: the description is the query, never more of the address.
    QStringList palabras;
    // "Pan & leche" becomes Pan+%26+leche: the blanks turn into plus signs at the join, while the
    // ampersand is encoded and cannot start another parameter.
    for (const QString &p : Campo(QStringLiteral("Descripcion"))->text().trimmed().split(QLatin1Char(' ')))
        palabras << QString::fromLatin1(QUrl::toPercentEncoding(p));
    BriscaNet2::ClsSistema().AbreDocumento(this, QStringLiteral("open"), BuscadorWeb + palabras.join(QLatin1Char('+')),
                                           QString(), QString(), 0);
}

// Empties the window's state only; the picture file on disk is not touched.
void Ventana::CmdQuitar1_Click()
{
    imglogo = QPixmap();
    PicLogo->clear();
    Campo(QStringLiteral("Rutaimagen"))->clear();
}

// Also run by the barcode check in CampoValida when the box shows no picture. The download is
// synchronous, so the window waits until it ends or times out.
void Ventana::DescargarImagen()
{
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    auto *barra = Campo(QStringLiteral("Codigo"));
    // The barcode box is read first and the operator is asked only when it is blank. A code typed
    // at the prompt is written back to the box; a blank one ends here with a message.
    QString codigo = barra->text();
    if (codigo.trimmed().isEmpty())
        codigo = ui::InputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra"));
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) {
        lblMensaje->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    barra->setText(codigo);
    // The picture server is the one the item lookup downloads from.
    QString servidor = ModGlobal::Cfg(QLatin1String(FrmConsArticulos::kClaveServidorImagenes)).trimmed();
    // The setting may end with no slash or several; the address always gets exactly one before
    // UPC.
    while (servidor.endsWith(QLatin1Char('/')))
        servidor.chop(1);
    const QString direccion = servidor + QStringLiteral("/UPC/") + QString::fromLatin1(QUrl::toPercentEncoding(codigo)) +
                              QStringLiteral(".png");
    BriscaNet2::Funciones().RelojEspera(1);
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    // The .jpg name does not matter although a .png is requested, since the load below goes by the
    // content.
    const QString destino = ArchivoTemporalImagen(false);
    // Only a whole picture counts: a failed download never shows an older file.
    const bool bajada = DescargaArchivo(direccion, destino);
    // Placed before the result is tested, so both outcomes undo the RelojEspera(1) above.
    // DescargaArchivo turns a failed request into false instead of throwing.
    BriscaNet2::Funciones().RelojEspera(0);
    if (!bajada || !ModGlobal::ExisteArchivo(destino)) {
        lblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + codigo);
        return;
    }
    lblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    QPixmap p;
    p.load(destino);
    PicLogo->setPixmap(p);
    // The file was only a carrier: the pixmap holds the decoded picture in memory, so deleting it
    // does not affect the box.
    if (QFile::exists(destino))
        QFile::remove(destino);
}

} // namespace FrmArtAlta
