#include "shell/Aplicacion.h"

#include "shell/ModGlobal_ManejaError.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

#include <new>

Aplicacion::Aplicacion(int &argc, char **argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject *receptor, QEvent *evento)
{
    return aplicacion::EntregaProtegida(receptor, evento,
                                        [&] { return QApplication::notify(receptor, evento); });
}

namespace aplicacion {

namespace {

QString NombreDe(QObject *o)
{
    if (!o)
        return QString();
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

} // namespace

QString Manejador(QObject *receptor, QEvent *evento)
{
    QString nombre;
    auto *widget = qobject_cast<QWidget *>(receptor);
    QWidget *ventana = widget ? widget->window() : nullptr;
    if (ventana && ventana != receptor)
        nombre = NombreDe(ventana) + QLatin1Char('.');
    nombre += NombreDe(receptor);
    if (evento) {
        const char *tipo = QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type());
        nombre += QLatin1Char(' ') + (tipo ? QString::fromLatin1(tipo) : QString::number(int(evento->type())));
    }
    return nombre;
}

void ReportaErrorDeEvento(const vb::Error &error, const QString &manejador)
{
    try {
        ModGlobal::ManejaError(error, ui::vbOKOnly | ui::vbCritical, manejador);
    } catch (...) {
        // The report itself must not take the program down.
    }
}

bool EntregaProtegida(QObject *receptor, QEvent *evento, const std::function<bool()> &entrega)
{
    // The receiver may be deleted by the handler; its name is taken first.
    QString manejador;
    try {
        manejador = Manejador(receptor, evento);
    } catch (...) {
    }
    try {
        return entrega();
    } catch (const app::Ended &) {
        throw;
    } catch (const vb::Error &e) {
        ReportaErrorDeEvento(e, manejador);
    } catch (const std::bad_alloc &) {
        ReportaErrorDeEvento(vb::Error(7, QStringLiteral("Out of memory")), manejador);
    } catch (const std::exception &e) {
        ReportaErrorDeEvento(vb::ToError(e), manejador);
    } catch (...) {
        ReportaErrorDeEvento(vb::Error(vb::ErrInvalidCall, QStringLiteral("Error no identificado")), manejador);
    }
    return true;
}

} // namespace aplicacion
