// The company panel and the picture box over it, which shows the company
// logo or the thumbnail of the current line's article, fitted keeping its
// proportions and centred.
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/FrmMvStock_Comun.h"
#include "stockform/FrmMvStock_Memoria.h"
#include "stockform/MvStockReglas.h"

#include "shell/ModGlobal_Files.h"
#include "shell/PictureBox.h"
#include "vb/VbControls.h"

#include <QLabel>
#include <QPixmap>

using namespace mvstock;


// Finds an article's thumbnail, draws it in the picture box and lines up the company labels with
// it. MostrarImagen either leaves the code in memoriaImportacion_, where the next call replaces
// it, or hands it to PintaImagen. From there imglogo carries the loaded pixmap,
// DatosEmpresaPantalla sizes the labels and the box, and Escalar_Imagen paints that pixmap into
// PicLogo. The pixmap must be in imglogo, and PicLogo shown, before the layout runs, or nothing is
// painted.
void FrmMvStock::MostrarImagen(const QString &Articulo)
{
    if (memoriaImportacion_) {
        memoriaImportacion_->imagen = Articulo;
        return;
    }
    PintaImagen(Articulo);
}

void FrmMvStock::PintaImagen(const QString &Articulo)
{
    const QString codigo = vb::Trim(Articulo);
    vb::ResumeNext({[&] { imglogo->hide(); }});
    if (codigo.isEmpty()) {
        vb::ResumeNext({[&] { imglogo->setPixmap(QPixmap()); }});
        return;
    }
    QString carpeta =
        vb::Trim(CarpetaImagenes).isEmpty() ? QStringLiteral("Imagenes\\ImagenesWeb\\") : vb::Trim(CarpetaImagenes);
    // Without a closing separator the subfolder would fuse with the folder name: "D:\Fotos" must
    // become "D:\Fotos/" before "thumbs3\" is added.
    if (!carpeta.endsWith(QLatin1Char('\\')) && !carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    const QString archivo = RutaMiniatura(carpeta + QStringLiteral("thumbs3\\"), codigo);
    // A code that cannot name a file inside the thumbnails folder ("../x") has no picture.
    if (ModGlobal::NombreDentroDeCarpeta(codigo) && ModGlobal::ExisteArchivo(archivo)) {
        vb::ResumeNext({
            [&] {
                PicLogo->show();
                imglogo->show();
            },
            [&] { imglogo->setPixmap(QPixmap(archivo)); },
            [&] { imglogo->setToolTip(QString::number(imglogo->pixmap().cacheKey())); },
            [&] { imglogo->update(); },
        });
    } else {
        vb::ResumeNext({
            [&] { imglogo->setPixmap(QPixmap()); },
            [&] {
                PicLogo->hide();
                imglogo->hide();
            },
        });
    }
    DatosEmpresaPantalla();
}

void FrmMvStock::DatosEmpresaPantalla()
{
    QLabel *nombre = LblEmpresa[0];
    vb::ResumeNext({
        [&] {
            vb::SetLeft(LblEmpresa[1], vb::Left(nombre));
            vb::SetLeft(LblEmpresa[2], vb::Left(nombre));
        },
        [&] {
            // Measured within the company panel, so long lines wrap there
            // instead of running past its edge.
            vb::SetWidth(nombre, vb::Width(nombre->parentWidget()) - vb::Left(nombre));
            vb::SetWidth(LblEmpresa[1], vb::Width(nombre));
            vb::SetWidth(LblEmpresa[2], vb::Width(nombre));
        },
    });
    // isHidden() is true only when the box itself was hidden, not when the window is merely not on
    // screen yet, so the layout also works during the load.
    if (PicLogo->isHidden())
        return;
    // Position and width come first because Escalar_Imagen fits the picture to the size PicLogo
    // has at that moment.
    vb::ResumeNext({
        [&] {
            vb::SetTop(imglogo, vb::Top(nombre));
            vb::SetLeft(imglogo, vb::Left(nombre));
            vb::SetTop(PicLogo, vb::Top(imglogo));
            vb::SetLeft(PicLogo, vb::Left(imglogo));
        },
        [&] {
            vb::SetWidth(imglogo, vb::Width(nombre) - 200);
            vb::SetWidth(PicLogo, vb::Width(imglogo));
        },
        [&] { Escalar_Imagen(imglogo, PicLogo); },
    });
}

void FrmMvStock::Escalar_Imagen(QLabel *Img1, PictureBox *Destino)
{
    const QPixmap picture = Img1->pixmap();
    if (picture.isNull())
        return;
    vb::ResumeNext({[&] {
        Destino->Cls();
        // The picture is measured in pixels and the box in twips, so both are brought to twips
        // before they are compared.
        const float W = float(vb::PixelsToTwipsX(picture.width()));
        const float H = float(vb::PixelsToTwipsY(picture.height()));
        const float MW = float(vb::Width(Destino));
        const float MH = float(vb::Height(Destino));
        float FW = 0, FH = 0;
        MvStockReglas::AjustaTamano(W, H, MW, MH, FW, FH);
        // Half of the space left over goes on each side: a box 4800 wide with a picture fitted to
        // 3000 leaves 900 at the left.
        const double izquierda = (MW - FW) / 2;
        const double arriba = (MH - FH) / 2;
        // PaintPicture takes the box's own scale, so each twip value is turned by proportion: with
        // a ScaleWidth of 320 over 4800 twips, 900 becomes 60.
        Destino->PaintPicture(picture.toImage(), izquierda * Destino->ScaleWidth() / MW,
                              arriba * Destino->ScaleHeight() / MH, FW * Destino->ScaleWidth() / MW,
                              FH * Destino->ScaleHeight() / MH);
    }});
}

// Carpeta must end in a separator, since the article is appended directly. While
// memoriaImportacion_ is set, the resolved folder is kept beside the text it came from, and a
// different folder resolves it again.
QString FrmMvStock::RutaMiniatura(const QString &Carpeta, const QString &Articulo)
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (!m)
        return RutaLocal(Carpeta + Articulo + QStringLiteral(".bmp"));
    // The folder is resolved once; the article's part only turns its
    // backslashes, as the whole path would.
    if (m->miniaturas.first != Carpeta || m->miniaturas.second.isEmpty())
        m->miniaturas = {Carpeta, RutaLocal(Carpeta)};
    QString archivo = Articulo + QStringLiteral(".bmp");
    archivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m->miniaturas.second + archivo;
}
