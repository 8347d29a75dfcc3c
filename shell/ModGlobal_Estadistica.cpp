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

} // namespace ModGlobal
