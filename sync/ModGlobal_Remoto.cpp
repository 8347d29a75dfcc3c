#include "sync/ModGlobal_Remoto.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/App.h"
#include "vb/ui.h"
#include "vb/VbError.h"

#include <QDateTime>

namespace ModGlobal {

namespace {

QString Env(const char *name, const QString &porDefecto)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? porDefecto : v;
}

void CierraRemota()
{
    DB_Dll &rem = gBaseRemota();
    if (rem.gOpenFlag || rem.gCnn().State() == ado::adStateOpen)
        rem.gCnn().Close();
    rem.gOpenFlag = false;
}

// One key of the central set: its value, or its default written (the
// password only used) when it reads blank.
QString ClaveCentral(const QString &clave, const QString &porDefecto, bool grabar)
{
    QString v = CfgVD(clave);
    if (v.trimmed().isEmpty()) {
        v = porDefecto;
        if (grabar)
            GrabaCfgVD(clave, v, QString(), false, QStringLiteral("DATOS"), true);
    }
    return v;
}

// The moment of a failed attempt as the day-first text that both the server
// (SET DATEFORMAT dmy on every connection) and the embedded engine read,
// whatever regional settings the workstation has.
QString FechaLiteral(const QDateTime &f)
{
    return f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

void MarcaDesconectado(const QString &CodigoTPV)
{
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = '") +
                                    FechaLiteral(FechaServidor()) + QStringLiteral("' WHERE CODIGO = '") +
                                    BriscaNet2::Funciones().FormatoSQL(CodigoTPV) + QStringLiteral("'"));
}

DefaultsCentral ValoresCentralPorDefecto()
{
    const QString suite = QStringLiteral("KORVADELMINE");
    DefaultsCentral d;
    d.servidor[0] = Env("PANOL_CENTRAL_SERVER", QString());
    d.servidor[1] = Env("PANOL_CENTRAL_SERVER1", QString());
    d.base = Env("PANOL_CENTRAL_DB", suite);
    d.usuario = Env("PANOL_CENTRAL_USER", suite);
    d.clave = Env("PANOL_CENTRAL_PASSWORD", suite);
    return d;
}

void ResetRemoto()
{
    gServidorCentral.clear();
    gBaseCentral.clear();
    gUsuarioCentral.clear();
    gClaveCentral.clear();
}

bool ConectaServidorRemoto(const QString &Servidor, const QString &Base, const QString &Usuario,
                           const QString &Clave, const QString &CodigoTPV, const QString &Puerto)
{
    if (Puerto.trimmed() == QLatin1String("3306"))
        return false;

    // 3704 (closed object) is passed over; anything else is the operator's:
    // Retry repeats the step, Cancel gives False.
    const vb::Reporter reporter = [](const vb::Error &e) -> int {
        if (e.Number == vb::ErrObjectClosed)
            return vb::RespIgnorar;
        const int r = ManejaError(e, ui::vbRetryCancel, QStringLiteral("Conexion Base Remota"));
        return r == vb::RespReintentar ? int(vb::RespReintentar) : int(vb::RespAbortar);
    };
    DB_Dll &rem = gBaseRemota();
    auto abre = [&rem] {
        app::DoEvents();
        rem.OpenServerADODB(false, ado::adUseClient, QString(), true, false);
    };
    auto fija = [&rem](const QString &servidor, const QString &base, const QString &usuario, const QString &clave) {
        rem.gProveedor = gBaseDatos().pSQLOLEDB();
        rem.gServidor = ServidorDeCadena(servidor.trimmed());
        rem.gDBName = base.trimmed();
        rem.gUsuario = usuario.trimmed();
        rem.gUserPassWord = clave.trimmed();
    };
    auto despuesDeAbrir = [&rem] {
        rem.gCnn().SetDefaultDatabase(rem.gDBName);
        rem.gCnn().CommandTimeout = 360;
    };

    if (!vb::RunSteps({[] { CierraRemota(); }}, reporter))
        return false;

    if (Servidor.isEmpty()) {
        const DefaultsCentral def = ValoresCentralPorDefecto();
        for (int intento = 0; intento < 2; ++intento) {
            const QString sufijo = intento == 0 ? QString() : QStringLiteral("1");
            QString servidor, base, usuario, clave;
            const bool siguio = vb::RunSteps(
                {[&] { servidor = ClaveCentral(QStringLiteral("grServer") + sufijo, def.servidor[intento], true); },
                 [&] { base = ClaveCentral(QStringLiteral("grdbname") + sufijo, def.base, true); },
                 [&] { usuario = ClaveCentral(QStringLiteral("gruser") + sufijo, def.usuario, true); },
                 [&] { clave = ClaveCentral(QStringLiteral("grpass") + sufijo, def.clave, false); },
                 [&] {
                     rem.gCnn().CommandTimeout = gTimeOut;
                     fija(servidor, base, usuario, clave);
                 },
                 abre},
                reporter);
            if (!siguio)
                return false;
            if (rem.gOpenFlag) {
                if (!vb::RunSteps({despuesDeAbrir}, reporter))
                    return false;
                gServidorCentral = servidor;
                gBaseCentral = base;
                gUsuarioCentral = usuario;
                gClaveCentral = clave;
                return true;
            }
        }
        return false;
    }

    if (!vb::RunSteps({[&] { fija(Servidor, Base, Usuario, Clave); }, abre}, reporter))
        return false;
    const QString codigo = BriscaNet2::Funciones().FormatoSQL(CodigoTPV);
    if (rem.gOpenFlag) {
        if (!vb::RunSteps({despuesDeAbrir}, reporter))
            return false;
        if (!CodigoTPV.isEmpty())
            gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = '") + codigo +
                                            QStringLiteral("'"));
        return true;
    }
    if (!CodigoTPV.isEmpty())
        MarcaDesconectado(CodigoTPV);
    // This program is none of the suite's master-data maintenance programs,
    // so it writes no pending-data flag here (the replication marks its own).
    return false;
}

} // namespace ModGlobal
