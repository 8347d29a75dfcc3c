// The item lookup window's picture runs: pictures fetched by barcode from
// the picture server, bitmaps of the images folder converted, each stored
// with its thumbnails; and the fitting of a picture into a box.
#include "items/FrmArtAltaMaestra.h"
#include "items/FrmConsArticulos.h"
#include "items/Rt_ImgThumbs.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

namespace {

constexpr long kSegundosDescarga = 30;

// Read by content: a ".jpg" that holds bitmap data still loads.
QImage LeeImagen(const QString &archivo)
{
    QImageReader r(archivo);
    r.setDecideFormatFromContent(true);
    return r.read();
}

QString Texto(const ado::Recordset &rs, const char *campo)
{
    return BriscaNet2::Funciones().ValorCampo(rs.Value(QLatin1String(campo)));
}

// The item row points at its stored picture from now on.
void ApuntaImagen(ado::Recordset &rs, const QString &ruta)
{
    rs.Fields().Item(QStringLiteral("Imagen")).Value = QVariant();
    rs.Fields().Item(QStringLiteral("desdetrigger")).Value = 1;
    rs.Fields().Item(QStringLiteral("RutaImagen")).Value = ruta;
}

} // namespace

void FrmConsArticulos::IniciaImagenes()
{
    // Over the window, at a place the layout never changes; shown only
    // while a run works.
    PicLogo = vb::Declare(new QLabel(this), QStringLiteral("PicLogo"));
    PicLogo->setGeometry(328, 232, 177, 169);
    PicLogo->setFrameShape(QFrame::Box);
    PicLogo->hide();
    connect(cmdDescargar, &QPushButton::clicked, this, [this] { cmdDescargar_Click(); });
    connect(cmdAsignarImagenes, &QPushButton::clicked, this, [this] { cmdAsignarImagenes_Click(); });
}

QString FrmConsArticulos::LeeCarpetaImagenes()
{
    QString carpeta = ModGlobal::Cfg(QStringLiteral("RutaImagenes")).trimmed();
    if (carpeta.isEmpty()) {
        ModGlobal::GrabaDfg(QStringLiteral("RutaImagenes"), QStringLiteral("Imagenes\\ImagenesWeb\\"));
        carpeta = ModGlobal::Cfg(QStringLiteral("RutaImagenes")).trimmed();
    }
    return carpeta;
}

void FrmConsArticulos::MenorValor(float W, float H, float MW, float MH, float &fw, float &fh)
{
    Rt_ImgThumbs::AjustaProporcion(W, H, MW, MH, fw, fh);
}

QRectF FrmConsArticulos::RectanguloEscalado(const QSizeF &imagen, const QSizeF &caja)
{
    float fw = 0, fh = 0;
    MenorValor(float(imagen.width()), float(imagen.height()), float(caja.width()), float(caja.height()), fw, fh);
    return QRectF((caja.width() - fw) / 2, (caja.height() - fh) / 2, fw, fh);
}

void FrmConsArticulos::Escalar_Imagen(const QImage &Img1, QLabel *Destino)
{
    if (Img1.isNull() || !Destino)
        return;
    QPixmap lienzo(Destino->size());
    lienzo.fill(Destino->palette().color(QPalette::Window));
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(RectanguloEscalado(Img1.size(), Destino->size()), Img1);
    p.end();
    Destino->setScaledContents(false);
    Destino->setPixmap(lienzo);
}

void FrmConsArticulos::cmdDescargar_Click()
{
    // No failure of this run shows a message: a picture that cannot be
    // fetched, read, stored or recorded leaves its item as it was.
    const QString clave = LeeCarpetaImagenes();
    const QString carpeta = Rt_ImgThumbs::RutaAbsoluta(clave);
    QString base = ModGlobal::Cfg(QLatin1String(kClaveServidorImagenes)).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    PicLogo->show();
    ado::Recordset rs;
    vb::TrySilently([&] {
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE CODIGOBARRA<>'' AND "
                                                   "SUSPENDIDO=0 AND SUSPENDIDOV=0"),
                                    rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        gCartel().CartelInicio(QStringLiteral("Cargando"), false);
        const long total = rs.RecordCount();
        bool cancelado = false;
        for (long n = 1; !rs.EOF_(); ++n, rs.MoveNext()) {
            vb::TrySilently([&] {
                const QString codigo = Texto(rs, "IdArticulo").trimmed();
                const QString barra = Texto(rs, "codigobarra").trimmed();
                if (!Rt_ImgThumbs::NombreDentroDeCarpeta(codigo))
                    return;
                gCartel().CartelMostrar(cancelado, QStringLiteral("Descargando"),
                                        QString::number(n) + QStringLiteral(" de ") + QString::number(total), barra);
                const QString tmp = carpeta + QStringLiteral("TMP_") + codigo + QStringLiteral(".jpg");
                FrmArtAlta::DescargaArchivo(base + QStringLiteral("/UPC/") +
                                                QString::fromLatin1(QUrl::toPercentEncoding(barra)) +
                                                QStringLiteral(".png"),
                                            tmp, kSegundosDescarga);
                if (!ModGlobal::ExisteArchivo(tmp))
                    return;
                // Only this item's own picture goes on: one that does not
                // read leaves the item without a new one.
                imglogo = LeeImagen(tmp);
                QFile::remove(tmp);
                if (imglogo.isNull())
                    return;
                Escalar_Imagen(imglogo, PicLogo);
                const QString guardada = carpeta + codigo + QStringLiteral(".jpg");
                if (!imglogo.save(guardada, "JPG"))
                    return;
                QString ruta;
                if (Rt_ImgThumbs::GeneraMiniaturas(clave, guardada, codigo, 0, ruta, true))
                    ApuntaImagen(rs, ruta);
                rs.Update();
            });
        }
        gCartel().CartelCerrar();
    }
    gBaseDatos().CierraRecordset(rs);
    PicLogo->hide();
}

void FrmConsArticulos::cmdAsignarImagenes_Click()
{
    // The access code is a setting; with none set, nobody runs this.
    const QString respuesta = ui::InputBox(QStringLiteral("Ingrese la clave"), QStringLiteral("Clave"), QString());
    const QString esperada = ModGlobal::Cfg(QLatin1String(kClaveAccesoConversion)).trimmed();
    if (esperada.isEmpty() || respuesta.trimmed().compare(esperada, Qt::CaseInsensitive) != 0)
        return;

    const vb::Reporter reporter = ModGlobal::ReporterManejaError(QStringLiteral("cmdAsignarImagenes_Click"));
    QString clave, carpeta;
    ado::Recordset rs;
    bool cartel = false;
    const auto termina = [&] {
        if (cartel)
            gCartel().CartelCerrar();
        gBaseDatos().CierraRecordset(rs);
        PicLogo->hide();
        imglogo = QImage();
    };
    bool sigue = vb::RunSteps(
        {[&] {
             clave = LeeCarpetaImagenes();
             carpeta = Rt_ImgThumbs::RutaAbsoluta(clave);
         },
         [&] { PicLogo->show(); },
         [&] {
             gBaseDatos().AbrirRecordset(
                 QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE SUSPENDIDO=0 AND SUSPENDIDOV=0 ORDER BY IDARTICULO"),
                 rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
         },
         [&] {
             if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                 gCartel().CartelInicio(QStringLiteral("Cargando"), false);
                 cartel = true;
             }
         }},
        reporter);
    bool cancelado = false;
    while (sigue && rs.State() == ado::adStateOpen && !rs.EOF_()) {
        QString codigo, origen;
        bool saltar = false, guardado = false;
        sigue = vb::RunSteps(
            {[&] {
                 codigo = Texto(rs, "IdArticulo").trimmed();
                 gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando"), codigo);
             },
             [&] {
                 origen = carpeta + codigo + QStringLiteral(".bmp");
                 saltar = !Rt_ImgThumbs::NombreDentroDeCarpeta(codigo) || !ModGlobal::ExisteArchivo(origen);
             },
             [&] {
                 if (saltar)
                     return;
                 // A bitmap that does not read is left where it lies.
                 imglogo = LeeImagen(origen);
                 saltar = imglogo.isNull();
                 if (!saltar)
                     Escalar_Imagen(imglogo, PicLogo);
             },
             [&] {
                 // The bitmap goes only once its picture is stored.
                 if (saltar)
                     return;
                 guardado = imglogo.save(carpeta + codigo + QStringLiteral(".jpg"), "JPG");
                 if (!guardado)
                     throw vb::Error(vb::ErrPathNotFound,
                                     QStringLiteral("No se pudo grabar ") + carpeta + codigo + QStringLiteral(".jpg"));
             },
             [&] {
                 if (guardado)
                     QFile::remove(origen);
             },
             [&] {
                 if (saltar)
                     return;
                 QString ruta;
                 if (Rt_ImgThumbs::GeneraMiniaturas(clave, carpeta + codigo + QStringLiteral(".jpg"), codigo, 0, ruta,
                                                    true))
                     ApuntaImagen(rs, ruta);
             },
             [&] {
                 if (!saltar)
                     rs.Update();
             },
             [&] { rs.MoveNext(); }},
            reporter);
    }
    termina();
    if (sigue)
        ui::MsgBox(QStringLiteral("Finalizado"), ui::vbOKOnly);
}
