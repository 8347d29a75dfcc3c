// The program's entry. The main window is the storeroom's start-up window:
// its load starts the program (parameter line, connection, log-in) and its
// unload shuts it down and ends the process. Built a second time as
// panol-stock, the main window is the stock movement window instead, in the
// mode its parameter line's "@ParametroAdicional" names.
#include "ado/AdoEngine.h"
#include "db/ArchivoCambiado.h"
#include "db/SoloLectura.h"
#include "items/FrmArtAlta.h"
#include "lookup/Consultas_Stock.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "queries/Consultas_Ventanas.h"
#include "requests/FrmQuelvo.h"
#include "shell/Aplicacion.h"
#include "shell/ModGlobal_Inicio.h"
#include "stockform/FrmMvStock.h"
#include "sync/ModGruposEmp.h"
#include "stockform/StuffBorrador.h"
#include "traceability/Colecta_Dialogos.h"
#include "vb/App.h"
#include "vb/ui.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Until the application is built, Qt's failure to reach a graphical session
// is a fatal message followed by an abort: the program says it in Spanish and
// ends with the failure status instead, as for any start-up failure.
// The window system's own lines of that attempt (in English, "could not
// connect to display", "could not load the Qt platform plugin") are held
// back: without a session the Spanish message is all a person sees; with one,
// they follow as they came.
bool gSinSesion = true;
QtMessageHandler gMensajesQt = nullptr;
struct Retenido {
    QtMsgType tipo;
    QByteArray categoria, archivo, funcion;
    int linea;
    QString texto;
};
std::vector<Retenido> gRetenidos;

void AntesDeLaSesion(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo == QtFatalMsg && gSinSesion) {
        std::fputs("El programa necesita una sesión gráfica y no pudo abrir la pantalla (DISPLAY o WAYLAND_DISPLAY).\n"
                   "Inícielo desde el escritorio.\n",
                   stderr);
        std::_Exit(app::kExitFailure);
    }
    if (gSinSesion && tipo != QtFatalMsg) {
        gRetenidos.push_back({tipo, contexto.category, contexto.file, contexto.function, contexto.line, texto});
        return;
    }
    if (gMensajesQt)
        gMensajesQt(tipo, contexto, texto);
}

// The session is open: the lines held back go out as they came.
void SesionAbierta()
{
    gSinSesion = false;
    for (const Retenido &r : std::exchange(gRetenidos, {})) {
        const QMessageLogContext contexto(r.archivo.constData(), r.linea, r.funcion.constData(), r.categoria.constData());
        AntesDeLaSesion(r.tipo, contexto, r.texto);
    }
}

// Opens the main window over the whole screen. Maximizing is the window
// manager's to do: without one the window would keep its first size, so the
// window takes the screen's free area itself and asks to be maximized too.
void AbreSobreLaPantalla(QWidget &w)
{
    if (QScreen *pantalla = w.screen() ? w.screen() : QGuiApplication::primaryScreen())
        w.setGeometry(pantalla->availableGeometry());
    w.showMaximized();
}

#ifdef PANOL_VENTANA_MOVIMIENTOS
using VentanaPrincipal = FrmMvStock;
#else
using VentanaPrincipal = FrmQuelvo;
#endif

// What the start-up benchmark's hook prints of the shown window: the request
// list's row count; the stock window's voucher types, blank-separated.
[[maybe_unused]] QString Contenido(FrmQuelvo &w)
{
    return QString::number(w.LvwCab->Count());
}
[[maybe_unused]] QString Contenido(FrmMvStock &w)
{
    QStringList tipos;
    for (int i = 0; i < w.CmbLista->count(); ++i)
        tipos << w.CmbLista->itemText(i).right(4).trimmed();
    return tipos.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char **argv)
{
    gMensajesQt = qInstallMessageHandler(AntesDeLaSesion);
    // An error escaping any window's handler is reported and the program goes on.
    Aplicacion a(argc, argv);
    SesionAbierta();
    a.setApplicationName(QStringLiteral("panol"));
    // The database file's full check runs beside what follows, up to the
    // connection's open, which waits for it.
    ModGlobal::AdelantaVerificacionBase();
    // The report printer prints through the program's own report engine.
    printing::RegistraMotorReportes();
    // Its mail destination opens the mail window with the report attached.
    FrmEnviar::InstalaEnReportes();
    // The voucher class collects lots, serials and positions in the real dialogs.
    traceability::InstalaDialogosColecta();
    // The equivalence dialog looks units up in the lookup window.
    lookup::InstalaConsultasStock();
    // The voucher class looks vouchers up in the voucher query window.
    queries::RegistraVentanasConsulta();
    // A code no item has opens the item window from the stock window, and a
    // saved item's row goes on to the other sites.
    FrmMvStock::AltaArticulo = FrmArtAlta::AltaDesdeStock;
    FrmArtAlta::ReplicaArticulo = ModGruposEmp::ReplicaArticulo;
    // F2 in the draft basket hands its rows to the stock movement window.
    stockform::InstalaBorrador();
    // A database file replaced or truncated under the program ends it with a box.
    ado::SetFileChangedHandler(dbaviso::AvisaArchivoCambiado);
    // A database read-only (a full disk, a station that may only read it) is
    // named in the windows' titles, and an upgrade that waits is told.
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    VentanaPrincipal w;
    // A logout or a service stop closes the window as "Salir" does: the exit
    // time is written and the connections close, undoing unfinished work. A
    // box still open (a start-up error over the "Conectando" notice) is
    // closed first, as the shutdown deletes the window it was shown over.
    app::OnEndSignals([&w] {
        ui::CloseOpenBoxes();
        w.close();
    });
    // Ends the program itself when the connection or the log-in fails.
    w.Form_Load();
    AbreSobreLaPantalla(w);
    // Start-up measurement (the start-up benchmark): after three passes of
    // the event loop over the shown window (its deferred work done), what it
    // shows goes to the standard output and the program ends as "Salir" does.
    if (qEnvironmentVariableIsSet("PANOL_MIDE_ARRANQUE")) {
        auto *pasada = new QTimer(&w);
        pasada->setInterval(0);
        QObject::connect(pasada, &QTimer::timeout, &w, [&w, pasada, quedan = 3]() mutable {
            if (--quedan > 0)
                return;
            pasada->stop();
            // Then the window's size and the screen's free area ("WxH WxH").
            const QRect libre = w.screen() ? w.screen()->availableGeometry() : QRect();
            std::printf("%s\n%dx%d %dx%d\n", qPrintable(Contenido(w)), w.width(), w.height(), libre.width(),
                        libre.height());
            std::fflush(stdout);
            w.close();
        });
        pasada->start();
    }
    return a.exec();
}
