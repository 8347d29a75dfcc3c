// The log-in check against TA_USUARIOS, the access row of the run in
// Control_Acceso and its exit time, and the server's clock.
#include "ado/AdoEngine.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_Script.h"
#include "shell/ModGlobal_SqlBuilders.h"

#include <QCoreApplication>

namespace ModGlobal {

namespace {

using vb::Igual;

QString NombrePrograma()
{
    return QCoreApplication::applicationName();
}

// The login of the suite's supervisor: runs under it record the program's
// name as their task.
const QString kSupervisor = QStringLiteral("AXGDZKEVJQ TGTKBKB KE");

} // namespace

bool ValidaUsuario(QString &Usuario, QString &Password)
{
    DB_Dll &db = gBaseDatos();
    // The name as typed may carry blanks: it is trimmed here, once, for every
    // check and for the run.
    Usuario = vb::Trim(Usuario);
    // A user named like the database passes without a password only where
    // the installation allows it.
    if (PermiteUsuarioBaseDeDatos() && Igual(Usuario, db.gDBName)) {
        gUsuarioSistema = Usuario;
        return true;
    }
    const QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '") +
                        dbtext::DoblaComillas(vb::Trim(Usuario)) +
                        QStringLiteral("' AND (SISTEMA = 'teluvar' OR SISTEMA = 'BRISCA')");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A read that failed (already reported by the database object) is an
    // error of the check, not a refused user: it passes to the caller, whose
    // start-up rule ends the program instead of asking the password again.
    if (rs.State() != ado::adStateOpen)
        throw vb::Error(vb::ErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("ADODB.Recordset"));
    bool valido = false;
    if (!rs.EOF_()) {
        rs.MoveFirst();
        const auto &f = BriscaNet2::Funciones();
        // The run goes under the name the row stores ("operador" typed is
        // OPERADOR), so every later lookup by name finds this row.
        const QString guardado = vb::Trim(f.ValorCampo(rs.Fields().Item(QStringLiteral("Nombre"))));
        Usuario = guardado.isEmpty() ? Usuario : guardado;
        gUsuarioSistema = Usuario;
        const QString guardada = f.ValorCampo(rs.Fields().Item(QStringLiteral("Password")));
        const QString clave = f.Descifra(guardada);
        // A stored password that does not decrypt (another key, altered) is
        // no empty password: it accepts nothing.
        const bool ilegible = !vb::Trim(guardada).isEmpty() && clave.isEmpty();
        valido = !ilegible && Igual(clave, Password);
    }
    db.CierraRecordset(rs);
    return valido;
}

void ControlAcceso(const QString &Formulario)
{
    DB_Dll &db = gBaseDatos();
    // A station that may only read the database (its title says so) has no
    // access row to store: the insert would only end in the engine's error box.
    if (ado::IsReadOnlyDatabase(db.gDBName))
        return;
    QString formulario;
    QString tarea;
    vb::ResumeNext({
        [&] { formulario = Formulario.isEmpty() ? NombrePrograma() : Formulario; },
        [&] {
            if (gUsuarioSistema.isEmpty())
                gUsuarioSistema = db.gUsuario;
        },
        // The menu entry through which the user reaches this program.
        [&] {
            const QString sql =
                QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + dbtext::DoblaComillas(gUsuarioSistema) +
                QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + dbtext::DoblaComillas(formulario) +
                QStringLiteral("%')");
            ado::Recordset rs;
            vb::ResumeNext({
                [&] { db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
                [&] {
                    if (rs.State() == ado::adStateOpen && !rs.EOF_())
                        tarea = BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QStringLiteral("Nombre")));
                    else if (Igual(db.gUsuario, db.gDBName) || Igual(db.gUsuario, kSupervisor))
                        tarea = NombrePrograma();
                },
                [&] { db.CierraRecordset(rs); },
            });
        },
        [&] {
            QString valor;
            const QString comilla = QStringLiteral("'");
            valor = vb::UCase(vb::Trim(NombreEstacion(100)));
            AgregaCampoSQL(QStringLiteral("Maquina"), valor, comilla, true);
            valor = vb::UCase(vb::Trim(gUsuarioSistema));
            AgregaCampoSQL(QStringLiteral("Usuario"), valor, comilla, false);
            valor = vb::UCase(vb::Trim(formulario));
            AgregaCampoSQL(QStringLiteral("Formulario"), valor, comilla, false);
            valor = vb::UCase(vb::Trim(tarea));
            AgregaCampoSQL(QStringLiteral("Tarea"), valor, comilla, false);
            valor = vb::Format(vb::Now(), FmtFechaHora());
            AgregaCampoSQL(QStringLiteral("Ingreso"), valor, comilla, false);
            valor = gUsuarioSistema;
            AgregaCampoSQL(QStringLiteral("NombreUsuario"), valor, comilla, false);

            QStringList sentencias;
            QString condicion;
            ArmaSentenciaSQL(gCamposSQL, sentencias, QStringLiteral("Control_Acceso"), false, condicion);
            bool huboError = false;
            long errorNativo = 0;
            QString script, descripcion;
            GActualizarDatoScript(sentencias, huboError, errorNativo, false, false, script, descripcion, true);
            if (huboError)
                return;
            // The id the database gave the row just inserted on this connection.
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS id"), rs);
            if (rs.State() == ado::adStateOpen && !rs.EOF_() && !rs.Value(0).isNull())
                gIdAcceso = vb::CLng(rs.Value(0));
            db.CierraRecordset(rs);
        },
    });
}

void RegistraEgreso()
{
    try {
        const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '") +
                            vb::Format(vb::Now(), FmtFechaHora()) + QStringLiteral("'") +
                            QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                            QString::number(gIdAcceso);
        gBaseDatos().EjecutaConsultaSQL(sql);
    } catch (const vb::Error &e) {
        ui::MsgBox(e.Description, ui::vbOKOnly);
    }
}

QDateTime FechaServidor()
{
    QDateTime fecha = vb::Now();
    vb::ResumeNext({[&] {
        DB_Dll &db = gBaseDatos();
        ado::Recordset rs;
        vb::ResumeNext({
            [&] { db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs); },
            [&] {
                if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                    // Read back from its text, to the second.
                    fecha = vb::CDate(vb::Format(rs.Value(QStringLiteral("fecha")),
                                                 QStringLiteral("dd/mm/yyyy hh:mm:ss")));
                } else if (gUsaFechaDia) {
                    const QString dia = Cfg(QStringLiteral("FECHAOPERHASTA"));
                    fecha = vb::IsDate(dia) ? vb::CDate(dia) : vb::Now();
                } else {
                    fecha = vb::Now();
                }
            },
            [&] { db.CierraRecordset(rs); },
        });
    }});
    return fecha;
}

} // namespace ModGlobal
