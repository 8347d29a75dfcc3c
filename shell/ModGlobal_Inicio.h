#pragma once
// Start-up and shutdown of the program: the parameter line the suite's
// launcher passes, the main connection (the statistics connection opens at
// its first use), the default lookup definitions, the log-in check with its
// three rounds of frmAcceso, the access row of the run and its exit time, and
// the start of sibling programs with the same parameter line.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace ModGlobal {

// ---- Start-up -------------------------------------------------------------

// The one start-up procedure of every window that can be the first window.
// PermiteIni: an empty parameter line may be built from the INI file.
// ParametroAcceso: the parameter line; empty means the process command line.
// ConnString: a ready connection string for the main connection, or empty
// (an Oracle string built from the line is written back into it).
// lCursor: cursor location of the main connection (callers pass 3).
// Returns with the program started, or ends the program (app::End).
void IniciaAplicacion(bool PermiteIni, QString &ParametroAcceso, QString &ConnString, long lCursor);
// The callers' usual form: IniciaAplicacion(false, "", "", 3).
void IniciaAplicacion(bool PermiteIni = false, const QString &ParametroAcceso = QString(),
                      const QString &ConnString = QString(), long lCursor = 3);

// Shutdown: writes the exit time of the run's access row, then releases the
// program-wide objects (INI, text services, progress notice, control
// services, main database object, workstation services, report printer).
void FinalizaAplicacion();

// Starts the full check of the file of the database the command line names
// (@Server, @DbName) in a worker thread, before the windows are built: the
// main connection's open waits for it and refuses the file as it would
// itself. A line that names no database starts nothing.
void AdelantaVerificacionBase();

// The host inside "prefix/host:port": what follows the first "/", then what
// precedes the first ":". A plain host stays as it is.
QString ServidorDeCadena(const QString &Cadena);

// The application's help file (program folder + "htmlhelp/rudadadorevaz.chm").
QString ArchivoAyuda();

// Appends the eleven default lookup definitions to the file named by
// gConsultas().gRutaMascaraConsultas (fixed 1202-byte Windows-1252 records).
// Raises when the file cannot be written.
void CreaConsultasDefault();

// ---- Log-in check, access row ---------------------------------------------

// True when the application user may work: a TA_USUARIOS row of the suite's
// systems whose stored password, decoded, equals Password (any case). Sets
// gUsuarioSistema to Usuario on a found row. Raises on a failed read.
bool ValidaUsuario(QString &Usuario, QString &Password);

// Writes this run's Control_Acceso row (form name empty = the program's
// name) and keeps its id in gIdAcceso. Passes over every error.
void ControlAcceso(const QString &Formulario = QString());

// Writes the exit time into this run's access row (only while it is empty).
void RegistraEgreso();

// The database server's date and time; the configured working date or the
// computer's clock when the server gives none.
QDateTime FechaServidor();

// ---- Launching sibling programs -------------------------------------------

// The parameter line this run hands to a sibling program (the launcher's
// format, which the siblings read).
QString LineaParametros(const QString &ParametroAdicional);

// Starts a sibling program of the suite ("SHELL:NAME [own items]", a full
// path behind "SHELL:", or a bare name) from the program folder with this
// run's parameter line; IdProceso receives its process id (0 when it did not
// start: "Opcion no Implementada!"). MenuExes keeps only what follows the
// first blank of ParametroAdicional (also in the caller's variable).
void MenuExes(const QString &Programa, QString &ParametroAdicional, long &IdProceso);
void MenuExes2(const QString &Programa, QString &ParametroAdicional, long &IdProceso);

// ---- Settings and test seams ----------------------------------------------

// The process command line after the program's name, as one text.
QString LineaComando();
// Replaces the process command line (tests); a null text restores it.
void setLineaComando(const QString &linea);
// What starts a sibling program: program file and argument list; returns the
// process id, 0 when it did not start (tests replace it). nullptr restores
// the real start (QProcess::startDetached).
using IniciaProcesoHook = std::function<long(const QString &programa, const QStringList &argumentos)>;
void setIniciaProcesoHook(IniciaProcesoHook hook);
// Starts a program with an argument list, not waiting for it (through the
// hook when one is set); its process id, 0 when it did not start.
long IniciaProceso(const QString &programa, const QStringList &argumentos);

// The INI file of the suite and its settings section for this program.
QString ArchivoIni();                   // "Teluvar.INI"
QString SeccionAcceso();                // "Acceso"
// Launcher hand-off: "@Password" equal to the database name means "use the
// user's stored password"; off unless the INI key Acceso/TraspasoLanzador is
// "SI".
bool PermiteTraspasoLanzador();
// A user named like the database passes the check without a password; off
// unless the INI key Acceso/UsuarioBaseDeDatos is "SI".
bool PermiteUsuarioBaseDeDatos();

// Puts the module's hooks back (tests).
void ResetInicio();

} // namespace ModGlobal
