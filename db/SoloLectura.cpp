/*
 * Keeps the operator aware that the database takes no writes. AvisaSoloLectura stores the base and
 * the cause in Actual(), puts the legend on the top-level windows that already have a title, and
 * through SigueLosTitulos installs an application-wide event filter, so that a title set later
 * gets the same legend. MotivoSinGrabar reads the same state to choose its words for a refused
 * save. The legends begin with Marca(), by which an earlier one is recognised and cut off, so a
 * new wording must keep that beginning.
 */
#include "db/SoloLectura.h"

#include "vb/ui.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace dbaviso {

namespace {

const QString &Marca()
{
    static const QString marca = QStringLiteral(" - SOLO LECTURA (");
    return marca;
}

// The database told read-only, while it is: a window titled after the
// opening (a window whose load opens the connection, a window opened later)
// carries the legend too.
struct Vigente {
    QString base;
    ado::ReadOnlyCause causa = ado::ReadOnlyCause::None;
};
// Empty while no database is told read-only. It holds a single one: a later call for another base
// replaces it.
std::optional<Vigente> &Actual()
{
    static std::optional<Vigente> v;
    return v;
}

QString ConLeyenda(const QString &titulo)
{
    // IsReadOnlyDatabase is asked again here because Actual() changes only when AvisaSoloLectura
    // runs.
    if (!Actual() || !ado::IsReadOnlyDatabase(Actual()->base) || titulo.isEmpty() || titulo.contains(Marca()))
        return titulo;
    return titulo + LeyendaSoloLectura(Actual()->base, Actual()->causa);
}

class TitulosNuevos : public QObject {
protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange && Actual())
            if (auto *w = qobject_cast<QWidget *>(obj); w && w->isWindow()) {
                const QString titulo = ConLeyenda(w->windowTitle());
                // Setting the title raises the same event again; on that second pass the title
                // already contains Marca(), ConLeyenda returns it unchanged and the recursion
                // ends.
                if (titulo != w->windowTitle())
                    w->setWindowTitle(titulo);
            }
        // False lets the event go on to its window, which still has to handle its own title
        // change.
        return false;
    }
};

void SigueLosTitulos()
{
    // The application owns the filter and deletes it; the QPointer then turns null, so a later
    // application object gets a filter of its own.
    static QPointer<TitulosNuevos> filtro;
    if (filtro || !QCoreApplication::instance())
        return;
    filtro = new TitulosNuevos;
    filtro->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filtro);
}

} // namespace

QString LeyendaSoloLectura(const QString &Base, ado::ReadOnlyCause Causa)
{
    if (Causa == ado::ReadOnlyCause::NoWriteRight)
        return Marca() + QStringLiteral("sin permiso de escritura): base ") + Base +
               QStringLiteral(", este puesto solo puede consultarla");
    if (Causa == ado::ReadOnlyCause::WriterBusy)
        return Marca() + QStringLiteral("actualización pendiente): base ") + Base +
               QStringLiteral(", vuelva a abrir el programa para grabar");
    // These words also serve for a cause not tested above, None included.
    return Marca() + QStringLiteral("disco lleno): base ") + Base + QStringLiteral(", libere espacio en el disco para grabar");
}

QString AvisoActualizacionPendiente(const QString &Base, ado::ReadOnlyCause Causa)
{
    const QString crlf = QStringLiteral("\r\n");
    // Here the case left over is the missing permission, not the full disk.
    const bool sinLugar = Causa == ado::ReadOnlyCause::FullDisk;
    const bool ocupada = Causa == ado::ReadOnlyCause::WriterBusy;
    return QStringLiteral("La base de datos ") + Base + QStringLiteral(" se abrió solo para consulta: ") +
           (sinLugar  ? QStringLiteral("el disco donde está no tiene lugar libre.")
            : ocupada ? QStringLiteral("otro puesto estuvo grabando en ella durante toda la espera de la apertura.")
                      : QStringLiteral("este puesto no tiene permiso para escribir en ella.")) +
           crlf + crlf + QStringLiteral("La base fue hecha por una versión anterior del programa y espera la actualización de sus "
                                        "datos de stock, que hará la próxima apertura desde un puesto que pueda escribir en ella") +
           (sinLugar  ? QStringLiteral(", una vez liberado espacio en el disco.")
            : ocupada ? QStringLiteral(": vuelva a abrir el programa cuando el otro puesto termine de grabar.")
                      : QStringLiteral(".")) +
           crlf + crlf + QStringLiteral("Hasta entonces este puesto consulta todo con los saldos al día, pero no graba nada.");
}

QString MotivoSinGrabar(long Nativo)
{
    // Must stay ahead of the general 3906 test below, which would otherwise answer first and send
    // the operator to another station when reopening the program is enough.
    if (Nativo == 3906 && Actual() && Actual()->causa == ado::ReadOnlyCause::WriterBusy &&
        ado::IsReadOnlyDatabase(Actual()->base))
        return QStringLiteral("la base de datos se abrió solo para consulta: otro puesto estuvo grabando en ella durante "
                              "toda la espera de la actualización que le hace esta versión del programa. No se grabó nada. "
                              "Vuelva a abrir el programa y grabe de nuevo.");
    if (Nativo == 3906)
        return QStringLiteral("la base de datos es de solo lectura para este puesto, que no tiene permiso para escribir "
                              "en ella: no se grabó nada. Grabe desde un puesto que pueda escribir en la base.");
    if (Nativo == 1105)
        return QStringLiteral("el disco donde está la base de datos no tiene lugar libre: no se grabó nada. Libere "
                              "espacio en el disco y vuelva a grabar.");
    return QString();
}

void AvisaSoloLectura(const QString &Base, const ado::ReadOnlyState &Estado)
{
    // Set before the titles are touched, because each setWindowTitle below runs the filter, which
    // reads this state.
    if (Estado.readOnly)
        Actual() = Vigente{Base, Estado.cause};
    else
        Actual().reset();
    SigueLosTitulos();
    // The windows with a title of their own, shown or about to be: the
    // program's main window is built before its connection opens.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QString titulo = w->windowTitle();
        // The old legend goes first, so a changed cause replaces it instead of adding a second
        // one, and a database that takes writes again gets its plain title back.
        if (const qsizetype hasta = titulo.indexOf(Marca()); hasta >= 0)
            titulo.truncate(hasta);
        if (titulo.isEmpty())
            continue;
        w->setWindowTitle(Estado.readOnly ? titulo + LeyendaSoloLectura(Base, Estado.cause) : titulo);
    }
    if (Estado.readOnly && Estado.upgradeWaits)
        ui::MsgBox(AvisoActualizacionPendiente(Base, Estado.cause), ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
}

} // namespace dbaviso
