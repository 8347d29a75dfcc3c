// The common look of the windows: the user's skin (a Qt style sheet from the
// "Styles" folder beside the program), icon, window adjustment, toolbar
// style and the status bar with server, user, database, cash box and version.
#include "shell/ModGlobal_Look.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/VbError.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "briscanet2/BriscaNet2_Sistema.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/Win1252.h"
#include "shell/ModGlobal_Run.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace ModGlobal {

namespace {

void Repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

QWidget *ChildNamed(QWidget *form, const QString &name)
{
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// The program's own icon: a storeroom shelf with boxes on a blue tile.
QIcon IconoPrograma()
{
    static QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 64.0, size / 64.0);
            QLinearGradient g(0, 0, 0, 64);
            g.setColorAt(0, QColor(0x4f, 0x8f, 0xd6));
            g.setColorAt(1, QColor(0x1d, 0x4f, 0x91));
            p.setPen(QPen(QColor(0x16, 0x3d, 0x70), 1.5));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
            p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 14), QPointF(12, 52));
            p.drawLine(QPointF(52, 14), QPointF(52, 52));
            p.drawLine(QPointF(12, 33), QPointF(52, 33));
            p.drawLine(QPointF(12, 52), QPointF(52, 52));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xf6, 0xc4, 0x53));
            p.drawRect(QRectF(16, 19, 12, 12));
            p.drawRect(QRectF(31, 38, 16, 12));
            p.setBrush(QColor(0xe8, 0xe8, 0xe8));
            p.drawRect(QRectF(31, 23, 9, 8));
            p.drawRect(QRectF(17, 41, 10, 9));
            p.end();
            i.addPixmap(pm);
        }
        return i;
    }();
    return icon;
}

// A file of the skins: an installation may put its own in the program data
// folder; the program's own are installed beside the executable. The data
// folder's path when neither has it.
QString ArchivoDeEstilos(const QString &rel)
{
    const QString propio = win1252::FindFile(app::DataFolder(), rel);
    if (QFileInfo::exists(propio) || app::ProgramFolder().isEmpty())
        return propio;
    const QString instalado = win1252::FindFile(app::ProgramFolder(), rel);
    return QFileInfo::exists(instalado) ? instalado : propio;
}

} // namespace

int NumeroSkin()
{
    BriscaNet2::ClsArchivoIni ini;
    BriscaNet2::ClsSistema sistema;
    const QString seccion = sistema.UsuarioSistema().toUpper() + QStringLiteral("_")
        + gBaseDatos().gDBName.toUpper() + QStringLiteral("Styles");
    const QString valor = ini.LeeValor(QStringLiteral("teluvar.ini"), seccion, QStringLiteral("Styles"),
                                       QStringLiteral("4"));
    // The leading number of the text, rounded; a word counts as 0.
    return int(vb::Round(vb::Val(valor)));
}

Skin SkinDeNumero(int numero)
{
    switch (numero) {
    case 1: return {QStringLiteral("Styles\\Vista.cjstyles"), QString()};
    case 2: return {QStringLiteral("Styles\\WinXP.Luna.cjstyles"), QString()};
    case 3: return {QStringLiteral("Styles\\WinXP.Royale.cjstyles"), QString()};
    case 4: return {QStringLiteral("Styles\\iTunes"), QStringLiteral("Normalitunes.ini")};
    default: return {QStringLiteral("Styles\\Office2007.cjstyles"), QString()};
    }
}

QString HojaDeEstilo(const Skin &skin)
{
    QString rel = skin.archivo;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.endsWith(QLatin1String(".cjstyles"), Qt::CaseInsensitive))
        rel.chop(int(qstrlen(".cjstyles")));
    if (!skin.ini.isEmpty()) {
        // A skin folder holds one sheet per variant, named as its INI.
        QString variante = skin.ini;
        if (variante.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            variante.chop(4);
        rel += QStringLiteral("/") + variante;
    }
    rel += QStringLiteral(".qss");
    return ArchivoDeEstilos(rel);
}

void AplicaSkin(QWidget *form)
{
    if (!form)
        return;
    Skin skin;
    QString hoja;
    vb::TrySilently([&] { skin = SkinDeNumero(NumeroSkin()); });
    // LoadSkin: a missing style leaves the window as it is.
    vb::TrySilently([&] {
        const QString archivo = HojaDeEstilo(skin);
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly))
            hoja = QString::fromUtf8(f.readAll());
        // The sheets name their pictures inside the Styles folder.
        const QString imagenes = ArchivoDeEstilos(QStringLiteral("Styles/images"));
        hoja.replace(QStringLiteral("url(images/"), QStringLiteral("url(") + imagenes + QStringLiteral("/"));
    });
    if (hoja.isEmpty())
        return;
    // ApplyWindow: the window and its children.
    vb::TrySilently([&] {
        // The windows are laid out in twips for the suite's 8-point dialog
        // font; the skin gives them a font of that size (captions that set
        // their own font keep it).
        QFont fuente = form->font();
        fuente.setPointSize(8);
        form->setFont(fuente);
        form->setStyleSheet(hoja);
        form->setProperty("Skin", skin.archivo);
    });
    vb::TrySilently([&] { form->setProperty("ApplyOptions", form->property("ApplyOptions").toInt() | 1); });
}

void ConfiguraFormulario(QWidget *form)
{
    if (!form)
        return;
    vb::TrySilently([&] {
        // The program's resource icon (a Qt resource when the program carries
        // one, else the one drawn here), then the file beside the program.
        QIcon icon(QStringLiteral(":/ICONVENDARA"));
        if (icon.availableSizes().isEmpty())
            icon = IconoPrograma();
        if (icon.availableSizes().isEmpty())
            icon = QIcon(QStringLiteral("vendara.ico"));
        if (!icon.availableSizes().isEmpty())
            form->setWindowIcon(icon);
    });
    const QString tipo = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                      : form->objectName();
    if (tipo.compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    vb::TrySilently([&] { BriscaNet2::ClsSistema().AjustaVentana(form); });
    for (const char *name : {"Toolvex1", "TBarRep1", "Util0011"}) {
        vb::TrySilently([&] {
            QWidget *bar = ChildNamed(form, QLatin1String(name));
            if (!bar)
                return;
            bar->setProperty("StyleBar", gFlatToolbars);
            // Flat bars show their buttons only under the mouse.
            const bool flat = gFlatToolbars != 0;
            for (QToolButton *b : bar->findChildren<QToolButton *>())
                b->setAutoRaise(flat);
            Repolish(bar);
        });
    }
    app::DoEvents();
}

vb::StatusBar *CreaBarraEstado(QWidget *parent)
{
    auto *bar = new vb::StatusBar(parent);
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    for (const char *key : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA"})
        bar->AddPanel(QLatin1String(key));
    bar->AddPanel(QStringLiteral("MENSAJE"), QString(), 1);
    if (auto *mw = qobject_cast<QMainWindow *>(parent))
        mw->setStatusBar(bar);
    return bar;
}

void ConfiguraBarraEstado(vb::StatusBar *bar, const QString &mensaje)
{
    if (!bar)
        return;
    vb::TrySilently([&] { bar->Panel(QStringLiteral("MENSAJE"))->setText(mensaje); });
    bool lleno = false;
    vb::TrySilently([&] { lleno = !bar->Panel(QStringLiteral("SERVER"))->text().isEmpty(); });
    if (lleno)
        return;

    DB_Dll &db = gBaseDatos();
    vb::TrySilently([&] { bar->Panel(QStringLiteral("SERVER"))->setText(QStringLiteral("Srv: ") + db.gServidor); });
    vb::TrySilently([&] {
        const QString user = gUsuarioSistema.isEmpty() ? db.gUsuario : gUsuarioSistema;
        bar->Panel(QStringLiteral("USUARIO"))->setText(QStringLiteral("Uid: ") + user);
    });
    vb::TrySilently([&] {
        auto *p = bar->Panel(QStringLiteral("BASEDEDATOS"));
        p->setText(QStringLiteral("Db: ") + db.gDBName);
        p->setToolTip(p->text());
    });
    if (gCaja.isEmpty())
        gCaja = QStringLiteral("1");
    vb::TrySilently([&] {
        const QString desc = db.DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), gCaja, QStringLiteral("Descripcion"),
                                           QStringLiteral("IdCajas"), 8, QString(), true, true)
                                 .toString();
        if (vb::Trim(desc).isEmpty()) {
            BriscaNet2::ClsFunciones f;
            db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('")
                                  + f.FormatoSQL(vb::Trim(gCaja), 4) + QStringLiteral("','CAJA ")
                                  + dbtext::DoblaComillas(gCaja) + QStringLiteral("')"));
        }
    });
    vb::TrySilently([&] {
        const QString desc = db.DatosTabla(QStringLiteral("V_TA_Cajas"), gCaja, QStringLiteral("Descripcion"),
                                           QStringLiteral("IdCajas"), 8, QString(), true, true)
                                 .toString();
        bar->Panel(QStringLiteral("CAJA"))->setText(gCaja + QStringLiteral(" ") + desc);
    });
    vb::TrySilently([&] {
        bar->Panel(QStringLiteral("VERSION"))
            ->setText(QStringLiteral("V.%1.%2.%3").arg(gVersionMayor).arg(gVersionMenor).arg(gVersionRevision));
    });
    for (const char *key : {"SERVER", "USUARIO", "CAJA"})
        vb::TrySilently([&] {
            auto *p = bar->Panel(QLatin1String(key));
            p->setToolTip(p->text());
        });
}

void ResetLook()
{
    gVersionMayor = 1;
    gVersionMenor = 0;
    gVersionRevision = 0;
    gVectorTotales.clear();
}

} // namespace ModGlobal
