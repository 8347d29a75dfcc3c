// Opening and reopening the connection of a database object.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/ErrorLog.h"
#include "briscanet2/BriscaNet2_DialogoArchivo.h"
#include "vb/ui.h"
#include "db/ModGlobal_RunDb.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace dbdll_detail {
// Ask passes its data by reference and reads back what the dialog changed; a false return is
// treated as a cancelled dialog.
bool CallAskHook(ConnectionAsk &ask);
void CallHideAskHook();
} // namespace dbdll_detail

namespace {

// Build writes the same provider name into the Oracle connection string by itself, so the two have
// to be changed together.
const QString kOracleProvider = QStringLiteral("OraOLEDB.Oracle.1");

QString ProgramName()
{
    // Qt can give the program's path only once an application object exists; without one the name
    // is left empty.
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The connection error box of an open that the provider refused.
QString ConnectionErrorText(const ado::Error &e)
{
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    // Closes with a question, so the box that shows it must offer Yes and No; OpenServerADODB
    // takes Yes as a wish to enter the data again.
    return QStringLiteral(" Estado de Sql: ") + e.SQLState + cr +
           QStringLiteral("Numero de Error: ") + QString::number(e.Number) + cr +
           QStringLiteral("Descripcion: ") + e.Description + cr +
           QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + cr + crlf +
           QStringLiteral("Nombre de Proceso: ") + ProgramName() + cr + crlf + crlf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ") +
           gBaseDatos().gServidor + QStringLiteral("\\BRISCANET") + crlf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gBaseDatos().gUsuario +
           QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

} // namespace

// The connection string of the object's data, into gConnString.
void DB_Dll::Build()
{
    // A "#" anywhere in the server name selects Oracle. The server is then left out of the string
    // and the database name serves as the data source.
    if (gServidor.contains(QLatin1Char('#'))) {
        gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + ado::ConnectionValue(gDBName) +
                      QStringLiteral(";User Id=") + ado::ConnectionValue(gUsuario) + QStringLiteral(";Password=") +
                      ado::ConnectionValue(gUserPassWord) + QStringLiteral(";");
        return;
    }
    // Values go through ado::ConnectionValue one by one, while gExtended is appended as it stands
    // and must already be written as key=value pairs.
    gConnString = QStringLiteral("PROVIDER=") + gBaseDatos().pSQLOLEDB() + QStringLiteral(";") +
                  QStringLiteral("Server=") + ado::ConnectionValue(gServidor) + QStringLiteral(";") +
                  QStringLiteral("Database =") + ado::ConnectionValue(gDBName) + QStringLiteral(";") +
                  QStringLiteral("UId=") + ado::ConnectionValue(gUsuario) + QStringLiteral(";") + QStringLiteral("Pwd=") +
                  ado::ConnectionValue(gUserPassWord) + QStringLiteral(";") + gExtended;
}

// Asks the connection data in the log-in dialog. False when it was cancelled.
bool DB_Dll::Ask()
{
    ConnectionAsk ask;
    ask.TxtDbName = gDBName;
    ask.TxtServidor = gServidor;
    ask.TxtUserId = ModGlobal::gUsuarioSistema;
    ask.TxtUserPassword = gUsuarioClave;
    ask.CboPlataformaDB = 0;
    if (!dbdll_detail::CallAskHook(ask))
        ask.Aceptar = false;
    if (ask.Aceptar) {
        // Here the flag says only that the data was accepted; whether the connection opens is
        // settled later in OpenServerADODB.
        gOpenFlag = true;
        // Set before the login is looked up, because LoginUserFor and LoginPasswordFor go by the
        // new database name.
        gDBName = ask.TxtDbName;
        gServidor = ask.TxtServidor;
        // The user and password typed belong to the application log-in; the
        // database login is the installation's setting (the database name
        // unless one is set).
        gUsuario = LoginUserFor(gDBName);
        gUserPassWord = LoginPasswordFor(gDBName);
        if (ask.CboPlataformaDB > 0) {
            gProveedor = kOracleProvider;
            // Adds the mark that Build looks for, and only once: "srv" becomes "#srv" while "#srv"
            // stays as it is.
            if (!gServidor.contains(QLatin1Char('#')))
                gServidor.prepend(QLatin1Char('#'));
        } else {
            gProveedor = pSQLOLEDB();
        }
    } else {
        // Cancelling lowers the flag and leaves database, server and login as they were.
        gOpenFlag = false;
    }
    return gOpenFlag;
}

// Runs after the connection is open, since it queries through it. Without a database name or a
// TA_USUARIOS table it returns early and gEsAdmin keeps its previous value.
void DB_Dll::DecideAdmin(bool MuestraError)
{
    if (errorlog::TrimBlanks(gDBName).isEmpty())
        return;
    gCnn().SetDefaultDatabase(gDBName);
    if (!gBaseDatos().ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    // Type 8 is adBSTR, so the user name is compared as trimmed text. IgnoraError is false, so a
    // failed read goes to the trap of DatosTabla and is not silently taken as "no".
    const QVariant admin = DatosTabla(QStringLiteral("ta_usuarios"), ModGlobal::gUsuarioSistema,
                                      QStringLiteral("Administrador"), QStringLiteral("nombre"), 8, QString(),
                                      true, false);
    // Only a value that reads as 1 makes an administrator; a user without a row yields an empty
    // text and does not.
    gEsAdmin = dbtext::Val(admin.toString()) == 1;
}

// Sets the provider, then the string, then asks if told to, then opens, and last decides the
// administrator flag. The reporter corrects gOpenFlag on failure, so callers learn the outcome
// from that flag and not from an exception.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString &ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    bool reintento = false;  // one retry of "already open"
    bool fin = false;        // the operation ended inside a step

    auto reporter = [&](const vb::Error &e) -> int {
        // Closes the connection and has the open tried again. The flag is set first, so a second
        // "already open" error is not retried, and ResumeNext keeps a failing Close from raising
        // out of the reporter.
        auto closeAndRetry = [&] {
            reintento = true;
            vb::ResumeNext({[&] { gCnn().Close(); }});
            return int(vb::RespReintentar);
        };
        // The silent mode shows no box: apart from the one retry, any error lowers the flag and
        // ends the run.
        if (!MuestraError) {
            if (e.Number == vb::ErrObjectOpen && !reintento)
                return closeAndRetry();
            gOpenFlag = false;
            return int(vb::RespAbortar);
        }
        if (gCnn().Errors().Count() > 0) {
            const int answer = ui::MsgBox(ConnectionErrorText(gCnn().Errors().Item(0)), ui::vbYesNo | ui::vbCritical,
                                          QStringLiteral(" Error de Conexion a Base de Datos"));
            if (answer == ui::vbYes) {
                // Old provider errors would otherwise still be counted at the next failure and be
                // shown in place of the new one.
                gCnn().Errors().Clear();
                dbdll_detail::CallHideAskHook();
                if (!Ask())
                    return int(vb::RespAbortar);
                // The failed open reads only gConnString, so the string has to be rebuilt from the
                // new data before the step is repeated.
                Build();
                return int(vb::RespReintentar);
            }
            gOpenFlag = false;
            return int(vb::RespAbortar);
        }
        if (e.Number == vb::ErrObjectOpen && !reintento)
            return closeAndRetry();
        ui::MsgBox(e.Description, ui::vbOKOnly);
        // A connection that did not open is not reported as open.
        gOpenFlag = gCnn().State() == ado::adStateOpen;
        return int(vb::RespAbortar);
    };

    vb::RunSteps(
        {[&] { gOpenFlag = true; },
         [&] {
             // Must come before the string is built, and leaves a provider chosen earlier alone.
             if (gProveedor.isEmpty())
                 gProveedor = pSQLOLEDB();
         },
         [&] {
             if (errorlog::TrimBlanks(ConnString).isEmpty())
                 Build();
             else
                 gConnString = ConnString;
         },
         [&] {
             // The data asked for wins over a ConnString passed in, because Build replaces
             // gConnString. On cancel, Ask has already lowered the flag and fin stops the later
             // steps.
             if (PideParametrosSQL) {
                 if (!Ask()) {
                     fin = true;
                     return;
                 }
                 Build();
             }
         },
         [&] {
             if (fin)
                 return;
             // ADO applies the cursor location to connections opened afterwards, so it has to be
             // set before Open.
             gCnn().CursorLocation = int(lCursor);
             gCnn().Open(gConnString, QString(), QString());
         },
         [&] {
             if (fin)
                 return;
             if (!ValidaAdmin) {
                 gEsAdmin = true;
                 fin = true;
             }
         },
         [&] {
             if (!fin)
                 DecideAdmin(MuestraError);
         }},
        reporter);
}

// Closes and reopens with the connection's own string. Callers such as the lookup traps read
// gOpenFlag to learn the outcome, so it goes down first and rises only when the state is open.
void DB_Dll::ReintentaConectar()
{
    auto reporter = [&](const vb::Error &e) -> int {
        // Closing a link that is already closed raises this error; ignoring it lets the run go on
        // to the open.
        if (e.Number == vb::ErrObjectClosed)
            return vb::RespIgnorar;
        gOpenFlag = false;
        // A refusal by the provider ends the attempt without a box, as the caller sees the lowered
        // flag and decides whether to try again.
        if (e.Number == vb::ErrProvider)
            return vb::RespAbortar;
        return TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset"));
    };
    vb::RunSteps({[&] { gOpenFlag = false; },
                  [&] { gCnn().CommandTimeout = 90; },
                  [&] { gCnn().Close(); },
                  [&] {
                      // User and password are passed separately because ADO by default drops the
                      // password from ConnectionString once the connection has opened.
                      gCnn().Open(gCnn().ConnectionString, gBaseDatos().gUsuario, gBaseDatos().gUserPassWord);
                  },
                  // Only a connection that opened counts as reopened (an
                  // ignored failure leaves the flag down).
                  [&] { gOpenFlag = gCnn().State() == ado::adStateOpen; }},
                 reporter);
}

// Made on first use and kept, so later calls get the same dialog and can read NombreArchivo and
// DialogoCancelado after it was shown.
BriscaNet2::ClsDialogoArchivo &DB_Dll::CmdDlg()
{
    if (!cmdDlg_)
        cmdDlg_ = std::make_shared<BriscaNet2::ClsDialogoArchivo>();
    return *cmdDlg_;
}

// CadenaID and CadenaPWD are the key names under which user and password go into the string, so
// the caller can suit them to the provider. They are not used when ConnString is given.
void DB_Dll::OpenLocalADODB(const QString &ConnString, const QString &CadenaID, const QString &CadenaPWD)
{
    bool fin = false;
    QString clave;  // password clause of a protected file, carried into the next attempt

    // Asks the file; false when the operator cancelled.
    auto elegir = [&] {
        CmdDlg().Titulo = QStringLiteral("Buscar Base de Datos");
        CmdDlg().Filtro = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg().MuestraAbrir();
        gDBName = CmdDlg().NombreArchivo;
        return CmdDlg().DialogoCancelado == 0;
    };

    auto reporter = [&](const vb::Error &e) -> int {
        if (gCnn().Errors().Count() > 0) {
            const QString estado = gCnn().Errors().Item(0).SQLState;
            // For these states another file is asked for, and the retried step builds its string
            // from the new gDBName.
            if (estado == QLatin1String("3024") || estado == QLatin1String("3051") || estado == QLatin1String("3044"))
                return elegir() ? int(vb::RespReintentar) : int(vb::RespAbortar);
            if (estado == QLatin1String("3031")) {
                // A true gIgnoraPassWord uses the stored password without asking. Either way the
                // clause is replaced, not extended, so a password from an earlier attempt does not
                // linger.
                if (gIgnoraPassWord.toBool())
                    clave = QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord + QStringLiteral(";");
                else
                    clave = QStringLiteral(" Jet OLEDB:Database Password=") +
                            ui::InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access")) +
                            QStringLiteral(";");
                return vb::RespReintentar;
            }
        }
        ui::MsgBox(QString::number(e.Number) + QStringLiteral("  ") + e.Description, ui::vbCritical);
        return vb::RespAbortar;
    };

    vb::RunSteps({[&] {
                      if (errorlog::TrimBlanks(gDBName).isEmpty() && !elegir())
                          fin = true;
                  },
                  // Building and opening are one step: a new file or a
                  // password starts the attempt again from the string.
                  [&] {
                      if (fin)
                          return;
                      // Starts afresh from ConnString at each attempt, so the password clause is
                      // appended once however often the step is repeated.
                      QString cadena = ConnString;
                      if (cadena.isEmpty())
                          cadena = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") +
                                   QStringLiteral("Data Source =") + ado::ConnectionValue(gDBName) + QStringLiteral(";") +
                                   CadenaID + QStringLiteral("=") + ado::ConnectionValue(gUsuario) + QStringLiteral(";") +
                                   CadenaPWD + QStringLiteral("=") + ado::ConnectionValue(gUserPassWord) +
                                   QStringLiteral(";") + gExtended;
                      cadena += clave;
                      gCnn().Open(cadena, QString(), QString());
                      // Reached only when Open did not raise, so gConnString holds the string that
                      // worked, password clause included.
                      gConnString = cadena;
                  }},
                 reporter);
}
