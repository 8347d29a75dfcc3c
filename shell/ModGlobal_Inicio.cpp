// Start-up of the program: the parameter line, the main connection (the
// statistics connection is left to its first user), the lookup engine, the configuration load, the log-in check
// with its rounds of frmAcceso and the access row; and the shutdown.
#include "shell/ModGlobal_Inicio.h"
#include "shell/ProgresoApertura.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/LBM_Common.h"
#include "db/Lib_ClsCons3.h"
#include "ado/Schema.h"
#include "ado/sqlite/FileChecks.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Configuracion.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Estadistica.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Inicio_Detalle.h"
#include "shell/ModGlobal_Records.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>

namespace ModGlobal {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct EstadoInicio {
    std::optional<QString> lineaComando;  // set by tests
    QString archivoAyuda;
};

EstadoInicio &Estado()
{
    static EstadoInicio e;
    return e;
}

// The trap of every start-up statement: the start-up rule, closing the
// progress notice first.
void Paso(const vb::Step &paso)
{
    static const vb::Reporter trampa = vb::StartupRule([] { gCartel().CartelCerrar(); });
    vb::RunSteps({paso}, trampa);
}

// The start-up ends the program: the log-in or the connection failed.
[[noreturn]] void Termina()
{
    vb::ResumeNext({[] { gCartel().CartelCerrar(); }});
    app::End(app::kExitFailure);
}

using vb::Igual;

QString Si(const QString &clave)
{
    return vb::UCase(vb::Trim(BriscaNet2::ArchivoIni().LeeValor(ArchivoIni(), SeccionAcceso(), clave, QStringLiteral("NO"))));
}

// The INI fallback: the line built from this workstation's connection keys.
QString LineaDesdeIni()
{
    const auto &f = BriscaNet2::Funciones();
    const auto &ini = BriscaNet2::ArchivoIni();
    // The station's section key, as every other station setting is keyed.
    const QString seccion = vb::UCase(ClaveEstacion()) + QStringLiteral("BaseDeDatos");
    // The application credentials used when the INI file names none are
    // settings of the installation (section "Acceso"), not built in.
    const QString usuarioDefecto = ini.LeeValor(ArchivoIni(), SeccionAcceso(), QStringLiteral("UsuarioPorDefecto"),
                                                QStringLiteral("Vendara"));
    const QString claveGuardada = ini.LeeValor(ArchivoIni(), SeccionAcceso(), QStringLiteral("ClavePorDefecto"));
    const QString claveDefecto = claveGuardada.isEmpty() ? QStringLiteral("quenzar") : f.Descifra(claveGuardada);

    const QString servidor = f.QuitaCaracteres(ini.LeeValor(ArchivoIni(), seccion, QStringLiteral("Servidor")),
                                               QStringLiteral("|"));
    const QString base = f.QuitaCaracteres(ini.LeeValor(ArchivoIni(), seccion, QStringLiteral("DbName")),
                                           QStringLiteral("|"));
    const QString usuario = f.QuitaCaracteres(
        f.Descifra(ini.LeeValor(ArchivoIni(), seccion, QStringLiteral("Usuario"), f.Cifra(usuarioDefecto))),
        QStringLiteral("|"));
    const QString clave = f.QuitaCaracteres(
        f.Descifra(ini.LeeValor(ArchivoIni(), seccion, QStringLiteral("UserPassWord"), f.Cifra(claveDefecto))),
        QStringLiteral("|"));
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + clave +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;") + inicio_detalle::kMarcador;
}

// What the start-up took from the parameter line.
struct Linea {
    QString servidor, base, usuario, clave;
};

// The log-in rounds of frmAcceso after a rejected user check.
enum class Resultado { Aceptado, Reconectar };

Resultado IntentosDeAcceso(Linea &linea)
{
    ui::MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!") + kCrLf +
                   QStringLiteral("Intentelo nuevamente"),
               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Atencion!"));
    for (int intento = 1; intento <= 3; ++intento) {
        frmAcceso &f = FormAcceso();
        f.TxtDbName->setText(gBaseDatos().gDBName);
        f.TxtServidor->setText(gBaseDatos().gServidor);
        f.TxtUserId->setText(gUsuarioSistema);
        f.TxtUserPassword->setText(gClaveUsuario);
        f.CboPlataformaDB->setCurrentIndex(0);
        f.Aceptar = false;  // closed by other means than its buttons: cancelled
        ui::ShowModal(&f);
        if (!f.Aceptar)
            Termina();
        // The dialog has copied its user and password into the run's values.
        const bool valido = ValidaUsuario(gUsuarioSistema, gClaveUsuario);
        const QString base = f.TxtDbName->text();
        const QString servidor = f.TxtServidor->text();
        if (valido && Igual(base, gBaseDatos().gDBName) && Igual(servidor, gBaseDatos().gServidor))
            return Resultado::Aceptado;
        if (valido) {
            linea.base = base;
            linea.servidor = servidor;
            return Resultado::Reconectar;
        }
        ui::MsgBox(QStringLiteral("Usuario o Clave incorrecta"), ui::vbInformation | ui::vbOKOnly,
                   QStringLiteral("Atencion"));
        GrabaAccionCpte(QString(), QString(), QStringLiteral("0"), true, false,
                        QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    }
    ui::MsgBox(QStringLiteral("Demasiados intentos para iniciar sesión!") + kCrLf +
                   QStringLiteral("Comuniquese con el administrador de sistemas"),
               ui::vbCritical, QStringLiteral("Atencion!"));
    Termina();
}

} // namespace

namespace inicio_detalle {

std::optional<QString> LeeClave(const QString &linea, const QString &clave)
{
    const int p = vb::InStr(1, linea, clave);
    if (p == 0)
        return std::nullopt;
    const int puntoYComa = vb::InStr(p, linea, QStringLiteral(";"));
    int n = puntoYComa - vb::Len(clave) - p;
    if (n < 0) {
        if (!Igual(clave, QStringLiteral("@ParametroAdicional")))
            throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Llamada a procedimiento o argumento no válidos"),
                            QStringLiteral("IniciaAplicacion"));
        n = vb::Len(clave);
    }
    const QString valor = vb::Mid(linea, p + vb::Len(clave), n);
    return vb::Trim(BriscaNet2::Funciones().QuitaCaracteres(valor, QStringLiteral("=")));
}

} // namespace inicio_detalle

QString ArchivoIni()
{
    return QStringLiteral("Teluvar.INI");
}

QString SeccionAcceso()
{
    return QStringLiteral("Acceso");
}

bool PermiteTraspasoLanzador()
{
    return Si(QStringLiteral("TraspasoLanzador")) == QLatin1String("SI");
}

bool PermiteUsuarioBaseDeDatos()
{
    return Si(QStringLiteral("UsuarioBaseDeDatos")) == QLatin1String("SI");
}

QString LineaComando()
{
    if (Estado().lineaComando)
        return *Estado().lineaComando;
    if (!QCoreApplication::instance())
        return QString();
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

void setLineaComando(const QString &linea)
{
    if (linea.isNull())
        Estado().lineaComando.reset();
    else
        Estado().lineaComando = linea;
}

QString ArchivoAyuda()
{
    return Estado().archivoAyuda;
}

QString ServidorDeCadena(const QString &Cadena)
{
    return LBM_Common::ServidorDeCadena(Cadena);
}

void CreaConsultasDefault()
{
    struct Definicion {
        const char *vista, *titulo, *columnas;
    };
    static const Definicion kDefiniciones[] = {
        {"V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"V_TA_Tareas", "TAREAS", "|Descripcion|IdTarea|"},
        {"V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"},
        {"V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    win1252::RecordFile archivo(gConsultas().gRutaMascaraConsultas, RegistroConsulta::kLargo);
    for (const auto &d : kDefiniciones) {
        RegistroConsulta r;
        r.Titulo = QString::fromLatin1(d.titulo);
        r.Tabla = QString::fromLatin1(d.vista);
        r.Campos = QString::fromLatin1(d.columnas);
        if (!archivo.Append(r.Texto()))
            throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.path(),
                            QStringLiteral("CreaConsultasDefault"));
    }
}

void IniciaAplicacion(bool PermiteIni, const QString &ParametroAcceso, const QString &ConnString, long lCursor)
{
    QString parametro = ParametroAcceso;
    QString cadena = ConnString;
    IniciaAplicacion(PermiteIni, parametro, cadena, lCursor);
}

void IniciaAplicacion(bool PermiteIni, QString &ParametroAcceso, QString &ConnString, long lCursor)
{
    // The database object asks its connection data through this dialog; the
    // database layer cannot reach the shell, so start-up hands it over (the
    // same dialog on every call, so a later call changes nothing).
    InstalaDialogoAcceso();
    // Long work at the database's opening shows how far it got on the
    // start-up notice, before the main window.
    InstalaProgresoApertura();
    const auto &f = BriscaNet2::Funciones();
    QString carpeta;
    QString texto;
    Linea linea;

    // 1. Progress notice.
    Paso([] {
        gCartel().CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")),
                                QVariant(QCoreApplication::applicationName()),
                                QVariant(QStringLiteral("Espere por favor")));
    });
    // 2. Program folder and help file.
    Paso([&] { carpeta = f.AgregaBarra(app::DataFolder()); });
    Paso([&] { Estado().archivoAyuda = carpeta + QStringLiteral("htmlhelp/rudadadorevaz.chm"); });
    // 3. Colours.
    Paso([] {
        gColorLetra = 0;
        gColorFondo = 0xFFFFFF;
    });
    // 4. The line: the argument, else the process command line.
    Paso([&] { texto = ParametroAcceso.isEmpty() ? LineaComando() : ParametroAcceso; });
    // 5. INI fallback.
    Paso([&] {
        if (vb::Trim(texto).isEmpty() && PermiteIni)
            texto = LineaDesdeIni();
    });
    // 6. Station section and toolbar style.
    Paso([] {
        // The station key upper-cased: it fits the 50 characters the section
        // always had, and a long computer name still leaves each user a
        // section (and staging rows) of their own.
        gSeccionIni = vb::UCase(ClaveEstacion());
    });
    Paso([] {
        gFlatToolbars =
            vb::Val(BriscaNet2::ArchivoIni().LeeValor(ArchivoIni(), gSeccionIni, QStringLiteral("FlatToolbars"),
                                                      QStringLiteral("1")));
    });

    // The installation's own database login where its INI file names one
    // (the password kept encrypted); otherwise the suite's rule applies.
    Paso([] {
        const auto &ini = BriscaNet2::ArchivoIni();
        const QString clave = ini.LeeValor(ArchivoIni(), SeccionAcceso(), QStringLiteral("ClaveBase"));
        DB_Dll::setLoginSettings(ini.LeeValor(ArchivoIni(), SeccionAcceso(), QStringLiteral("UsuarioBase")),
                                 clave.isEmpty() ? QString() : BriscaNet2::Funciones().Descifra(clave));
    });

    // 7. A later call finds the main connection open and reads no line.
    bool conectar = !gBaseDatos().gOpenFlag;
    if (conectar) {
        using inicio_detalle::LeeClave;
        // 8. Reading the line, key by key; each read is one statement.
        Paso([&] { gParametroAdicional = LeeClave(texto, QStringLiteral("@ParametroAdicional")).value_or(QString()); });
        Paso([&] { gMenu = LeeClave(texto, QStringLiteral("@Menu")).value_or(QString()); });
        Paso([&] { linea.servidor = LeeClave(texto, QStringLiteral("@Server")).value_or(QString()); });
        Paso([&] { linea.base = LeeClave(texto, QStringLiteral("@DbName")).value_or(QString()); });
        Paso([&] { linea.usuario = LeeClave(texto, QStringLiteral("@Usuario")).value_or(QString()); });
        Paso([&] {
            const auto logeado = LeeClave(texto, QStringLiteral("@UsuarioLogeado"));
            gUsuarioSistema = logeado ? *logeado : vb::Trim(linea.usuario);
        });
        Paso([&] {
            if (vb::Trim(gUsuarioSistema).isEmpty())
                gUsuarioSistema = vb::Trim(linea.usuario);
        });
        Paso([&] {
            const auto clave = LeeClave(texto, QStringLiteral("@Password"));
            if (!clave)
                return;
            linea.clave = *clave;
            // The launcher's hand-off ("use the stored password") only where
            // the installation allows it: otherwise knowing the database name
            // would open the program as any user.
            if (PermiteTraspasoLanzador() && Igual(linea.base, linea.clave))
                gClaveUsuario = QStringLiteral("* *");
            else
                gClaveUsuario = linea.clave;
        });
        Paso([&] { gCaja = LeeClave(texto, QStringLiteral("@Caja")).value_or(QStringLiteral("1")); });
        // 9. Oracle mark.
        Paso([&] {
            if (!vb::Trim(linea.servidor).isEmpty() && linea.servidor.startsWith(QLatin1Char('#'))) {
                linea.servidor = linea.servidor.mid(1);
                if (ConnString.isEmpty())
                    ConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") +
                                 ado::ConnectionValue(linea.base) + QStringLiteral(";User Id=") +
                                 ado::ConnectionValue(linea.usuario) + QStringLiteral(";Password=") +
                                 ado::ConnectionValue(linea.clave) + QStringLiteral(";");
            }
        });
    }

    // A start with no line at all on an installation that holds the demo
    // database: the log-in dialog proposes its server and database.
    Paso([&] {
        if (conectar && vb::Trim(texto).isEmpty() && vb::Trim(linea.servidor).isEmpty() && vb::Trim(linea.base).isEmpty()
            && QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), QStringLiteral("PANOL")))) {
            linea.servidor = QStringLiteral("EMBEBIDO");
            linea.base = QStringLiteral("PANOL");
        }
    });

    for (;;) {
        if (conectar) {
            // 10. The database object: the installation's database login
            // (the database name as user and password unless one is set).
            Paso([&] {
                DB_Dll &db = gBaseDatos();
                db.gDBName = linea.base;
                db.gUsuario = DB_Dll::LoginUserFor(linea.base);
                db.gUserPassWord = DB_Dll::LoginPasswordFor(linea.base);
                db.gServidor = ServidorDeCadena(linea.servidor);
            });
            // 11. Main connection; the program ends when it does not open.
            Paso([&] {
                const bool pide = vb::Trim(linea.servidor).isEmpty() || vb::Trim(linea.usuario).isEmpty();
                gBaseDatos().OpenServerADODB(pide, lCursor, ConnString, true, true);
            });
            if (!gBaseDatos().gOpenFlag)
                Termina();
            // 12. Connection settings. The statistics database is opened by
            // its first user, which applies its time-out to the main
            // connection: a start that never needs it does not pay its open.
            Paso([] { DifiereBaseEstadistica(); });
            Paso([] {
                gBaseDatos().gCnn().CommandTimeout = gTimeOut;
                gBaseDatos().gCnn().IsolationLevel = ado::adXactReadUncommitted;
            });
        }
        // 13. Report printer, lookup engine, configuration.
        if (!gBaseDatos().gDBName.isEmpty()) {
            Paso([] {
                const DB_Dll &db = gBaseDatos();
                gCadenaDSN = QStringLiteral("DSN=") + ado::ConnectionValue(db.gDBName) + QStringLiteral("; UID=") +
                             ado::ConnectionValue(db.gUsuario) + QStringLiteral("; PWD=") +
                             ado::ConnectionValue(db.gUserPassWord);
            });
            Paso([&] { BriscaNet2::Reportes().ConfiguraInicio(carpeta); });
            Paso([] { gBaseDatos().gCnn().SetDefaultDatabase(gBaseDatos().gDBName); });
            Paso([] { gConsultas().gConnString = gBaseDatos().gConnString; });
            Paso([] { gConsultas().gUsarMascarasConsultas = true; });
            Paso([] { gConsultas().gRutaMascaraConsultas = LBM_Common::ArchivoDelPuesto(QStringLiteral("consultas.vdr")); });
            Paso([] {
                if (!ExisteArchivo(gConsultas().gRutaMascaraConsultas))
                    CreaConsultasDefault();
            });
            Paso([] { gBaseDatos().gCnn().SetDefaultDatabase(gBaseDatos().gDBName); });
            Paso([&] { CargaConfiguracion(carpeta); });
        }
        // 14. The stored password for the launcher's hand-off.
        Paso([] {
            if (!Igual(gClaveUsuario, QStringLiteral("* *")))
                return;
            ado::Recordset rs;
            gBaseDatos().AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") +
                                            dbtext::DoblaComillas(gUsuarioSistema) + QStringLiteral("'"),
                                        rs, &gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                                        true);
            if (rs.State() == ado::adStateOpen && !rs.EOF_())
                gClaveUsuario = BriscaNet2::Funciones().Descifra(
                    BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QStringLiteral("Password"))));
            gBaseDatos().CierraRecordset(rs);
        });
        // 15. User check; 16. the log-in rounds.
        bool valido = false;
        Paso([&] { valido = ValidaUsuario(gUsuarioSistema, gClaveUsuario); });
        if (valido)
            break;
        Resultado r = Resultado::Aceptado;
        Paso([&] { r = IntentosDeAcceso(linea); });
        if (r == Resultado::Aceptado)
            break;
        conectar = true;  // another database or server: back to step 10
    }
    // The check may have put the stored name in place of the one the unit
    // was read under: the run's unit is the validated user's.
    Paso([] { CargaUnidadNegocio(); });
    // 17. Access row; 18. done.
    Paso([] { ControlAcceso(QString()); });
    Paso([] { gCartel().CartelCerrar(); });
}

void AdelantaVerificacionBase()
{
    using inicio_detalle::LeeClave;
    std::optional<QString> servidor, base;
    // A line the start-up will refuse starts nothing here.
    vb::TrySilently([&] {
        const QString texto = LineaComando();
        servidor = LeeClave(texto, QStringLiteral("@Server"));
        base = LeeClave(texto, QStringLiteral("@DbName"));
    });
    // An Oracle server ("#") has no file of the embedded engine.
    if (!servidor || !base || vb::Trim(*servidor).startsWith(QLatin1Char('#')))
        return;
    ado::sqlite::CheckDatabaseAhead(ServidorDeCadena(*servidor), *base);
}

void FinalizaAplicacion()
{
    RegistraEgreso();
    BriscaNet2::Release(QStringLiteral("gIni"));
    BriscaNet2::Release(QStringLiteral("gUtil"));
    ReleaseCartel();
    BriscaNet2::Release(QStringLiteral("gUtilControles"));
    ReleaseBaseDatos();
    BriscaNet2::Release(QStringLiteral("gEntorno"));
    BriscaNet2::Release(QStringLiteral("gReportes"));
}

void ResetInicio()
{
    Estado() = EstadoInicio();
    setIniciaProcesoHook(nullptr);
    ReleaseFormAcceso();
}

} // namespace ModGlobal
