#include "db/SoloLectura.h"

#include <QApplication>
#include <QWidget>

namespace dbaviso {

namespace {

const QString &Marca()
{
    static const QString marca = QStringLiteral(" - SOLO LECTURA (disco lleno)");
    return marca;
}

} // namespace

QString LeyendaSoloLectura(const QString &Base)
{
    return Marca() + QStringLiteral(": base ") + Base + QStringLiteral(", libere espacio en el disco para grabar");
}

void AvisaSoloLectura(const QString &Base, bool SoloLectura)
{
    // The windows with a title of their own, shown or about to be: the
    // program's main window is built before its connection opens.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QString titulo = w->windowTitle();
        if (const qsizetype hasta = titulo.indexOf(Marca()); hasta >= 0)
            titulo.truncate(hasta);
        if (titulo.isEmpty())
            continue;
        w->setWindowTitle(SoloLectura ? titulo + LeyendaSoloLectura(Base) : titulo);
    }
}

} // namespace dbaviso
