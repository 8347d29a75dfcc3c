#include "shell/ModGlobal_Estadistica.h"

#include "db/DB_Dll.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"

namespace ModGlobal {

namespace {
QString &UsuarioFijado()
{
    static QString u;
    return u;
}
QString &ClaveFijada()
{
    static QString c;
    return c;
}
// Start-up has left the statistics database to its first use and no one has
// tried to open it since.
bool &Pendiente()
{
    static bool p = false;
    return p;
}
} // namespace

QString BaseEstadistica()
{
    return QStringLiteral("QP_MARCOLINDERS");
}

void setLoginEstadistica(const QString &usuario, const QString &clave)
{
    UsuarioFijado() = usuario;
    ClaveFijada() = clave;
}

QString UsuarioEstadistica()
{
    if (!UsuarioFijado().isEmpty())
        return UsuarioFijado();
    const QString env = qEnvironmentVariable("PANOL_ESTADISTICA_USER");
    return env.isEmpty() ? BaseEstadistica() : env;
}

QString ClaveEstadistica()
{
    if (!ClaveFijada().isEmpty())
        return ClaveFijada();
    const QString env = qEnvironmentVariable("PANOL_ESTADISTICA_PASSWORD");
    return env.isEmpty() ? BaseEstadistica() : env;
}

void ConectaBaseEstadistica()
{
    // Its own reads and writes below find the connection as this call leaves it.
    Pendiente() = false;
    gTimeOut = 90;
    vb::ResumeNext({
        [] {
            DB_Dll &est = gBaseEstadistica();
            if (est.gOpenFlag || est.gCnn().State() == ado::adStateOpen)
                est.gCnn().Close();
            est.gOpenFlag = false;
        },
        [] {
            DB_Dll &est = gBaseEstadistica();
            est.gProveedor = gBaseDatos().pSQLOLEDB();
            est.gServidor = gBaseDatos().gServidor;
            est.gDBName = BaseEstadistica();
            est.gUsuario = UsuarioEstadistica();
            est.gUserPassWord = ClaveEstadistica();
        },
        [] { gBaseEstadistica().OpenServerADODB(false, ado::adUseClient, QString(), true, false); },
    });
    if (gBaseEstadistica().gOpenFlag) {
        vb::ResumeNext({
            [] { gBaseEstadistica().gCnn().SetDefaultDatabase(BaseEstadistica()); },
            [] { gTimeOut = vb::CInt(QVariant(vb::Val(CfgVD(QStringLiteral("TimeOut"))))); },
            [] {
                if (gTimeOut == 0)
                    GrabaCfgVD(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
            },
        });
    }
    if (gTimeOut == 0)
        gTimeOut = 90;
}

void DifiereBaseEstadistica()
{
    // A connection of an earlier log-in may be on another server: it is
    // opened again, on this server, when it is needed.
    vb::ResumeNext({[] {
        DB_Dll &est = gBaseEstadistica();
        if (est.gOpenFlag || est.gCnn().State() == ado::adStateOpen)
            est.gCnn().Close();
        est.gOpenFlag = false;
    }});
    gTimeOut = 90;
    Pendiente() = true;
}

bool BaseEstadisticaAbierta()
{
    if (Pendiente()) {
        ConectaBaseEstadistica();
        // The main connection takes the time-out read there, as start-up
        // gave it when it opened the statistics database itself.
        if (gBaseDatos().gOpenFlag)
            vb::ResumeNext({[] { gBaseDatos().gCnn().CommandTimeout = gTimeOut; }});
    }
    return gBaseEstadistica().gOpenFlag;
}

void ResetEstadistica()
{
    Pendiente() = false;
    setLoginEstadistica(QString(), QString());
}

} // namespace ModGlobal
