#include "sync/FrmNotificacionRecepcioon.h"

#include "shell/ModGlobal_Look.h"
#include "vb/VbControls.h"

#include <QLabel>
#include <QProgressBar>

namespace {

QLabel *Etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int top, int alto)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(0, vb::TwipsToPixelsY(top), vb::TwipsToPixelsX(6255), vb::TwipsToPixelsY(alto));
    return l;
}

} // namespace

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FrmNotificacionRecepcioon"));
    setWindowTitle(QStringLiteral("Recepcionando..."));
    setFixedSize(vb::TwipsToPixelsX(6285), vb::TwipsToPixelsY(1830));
    vb::SetBorderStyle(this, 4);
    LblTitulo = Etiqueta(this, QStringLiteral("LblTitulo"), QStringLiteral("Recepcionando información de Puntos de Venta"), 0, 255);
    LblInfo = Etiqueta(this, QStringLiteral("LblInfo"), QStringLiteral("..."), 360, 495);
    LblProgreso = Etiqueta(this, QStringLiteral("LblProgreso"), QStringLiteral("."), 960, 255);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(0, vb::TwipsToPixelsY(1200), vb::TwipsToPixelsX(6255), vb::TwipsToPixelsY(615));
    Form_Load();
}

void FrmNotificacionRecepcioon::Form_Load()
{
    ModGlobal::AplicaSkin(this);
}
