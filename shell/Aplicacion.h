#pragma once
// The program's application object. Qt cannot carry an exception out of an
// event handler, so an error that a window's handler lets escape is caught
// where the event is delivered: it is written to the error log with the
// window and handler it came from, shown once in the program's error box,
// and the program goes on with the window as the handler left it.
#include <QApplication>

#include <functional>

class QEvent;
class QObject;

namespace vb {
class Error;
}

class Aplicacion : public QApplication {
    Q_OBJECT
public:
    // Prepares the interface (PreparaInterfaz) as it starts.
    Aplicacion(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};

namespace aplicacion {

// What every window of the program relies on, set once when the program
// starts (the tests' programs call it too):
// - Qt's own texts in Spanish: its translations for es-AR are loaded and
//   es-AR is the locale of Qt's widgets (calendar, file and print dialogs);
// - Enter on a focused button presses it, as Space does, in every window:
//   the windows keep their buttons from taking Enter as a default button
//   (Enter moves between their fields), so without this a focused button
//   would ignore it or pass it to the window's default button;
// - a dialog or tool window first opens over the window that opened it,
//   inside the screen's free area.
// A second call changes nothing.
void PreparaInterfaz();

// Runs `entrega` (the delivery of `evento` to `receptor`) under the last
// trap. An error it raises is reported (ReportaErrorDeEvento) and the event
// counts as handled; app::Ended (the tests' form of the program's own end)
// passes through.
bool EntregaProtegida(QObject *receptor, QEvent *evento, const std::function<bool()> &entrega);

// The routine an event's error is reported under: the window, the object
// that received the event when it is not the window itself, and the event
// ("FrmSexoTalleColor.cmdAceptar MouseButtonRelease").
QString Manejador(QObject *receptor, QEvent *evento);

// Writes the error to the log and shows it in the error box with an OK
// button only (there is nothing to repeat or skip once a handler has left).
// Never raises.
void ReportaErrorDeEvento(const vb::Error &error, const QString &manejador);

} // namespace aplicacion
