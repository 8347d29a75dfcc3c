// The database object's members, its program-wide instances, the provider
// names and the hooks the start-up sets.
#include "db/DB_Dll.h"

#include <QFileInfo>
#include <array>

namespace {

struct Hooks {
    DB_Dll::AskConnectionHook ask;
    std::function<void()> hideAsk;
    QString loginUser;
    QString loginPassword;
    std::function<QDateTime()> clock;
    QStringList sinDeposito;
    QStringList sinFamilias;
};

Hooks &TheHooks()
{
    static Hooks h;
    return h;
}

enum Instance { Datos, Consulta, Estadistica, Remota, Registrada, Grupo, InstanceCount };

std::array<std::shared_ptr<DB_Dll>, InstanceCount> &Instances()
{
    static std::array<std::shared_ptr<DB_Dll>, InstanceCount> all;
    return all;
}

DB_Dll &Get(Instance which)
{
    auto &slot = Instances()[which];
    if (!slot)
        slot = std::make_shared<DB_Dll>();
    return *slot;
}

} // namespace

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

ado::Connection &DB_Dll::gCnn()
{
    return *gCnnPtr();
}

std::shared_ptr<ado::Connection> DB_Dll::gCnnPtr()
{
    if (!cnn_)
        cnn_ = std::make_shared<ado::Connection>();
    return cnn_;
}

ado::Recordset &DB_Dll::glrcs()
{
    if (!lrcs_)
        lrcs_ = std::make_unique<ado::Recordset>();
    return *lrcs_;
}

QString DB_Dll::pJETOLEDB40() const
{
    return QStringLiteral("Microsoft.Jet.OLEDB.4.0");
}

QString DB_Dll::pJETOLEDB35() const
{
    return QStringLiteral("Microsoft.Jet.OLEDB.3.51");
}

QString DB_Dll::pSQLOLEDB() const
{
    return QStringLiteral("SQLOLEDB");
}

QVariant DB_Dll::ArchivoErrores() const
{
    return QVariant(gLogErr);
}

void DB_Dll::setArchivoErrores(const QVariant &vNewValue)
{
    gLogErr = vNewValue.toString();
}

// ---- hooks and settings -----------------------------------------------------

void DB_Dll::setAskConnectionHook(AskConnectionHook hook)
{
    TheHooks().ask = std::move(hook);
}

void DB_Dll::setHideAskHook(std::function<void()> hook)
{
    TheHooks().hideAsk = std::move(hook);
}

void DB_Dll::setLoginSettings(const QString &user, const QString &password)
{
    TheHooks().loginUser = user;
    TheHooks().loginPassword = password;
}

QString DB_Dll::LoginUserFor(const QString &dbName)
{
    if (!TheHooks().loginUser.trimmed().isEmpty())
        return TheHooks().loginUser;
    const QString env = qEnvironmentVariable("PANOL_DB_USER");
    return env.trimmed().isEmpty() ? dbName : env;
}

QString DB_Dll::LoginPasswordFor(const QString &dbName)
{
    if (!TheHooks().loginPassword.isEmpty())
        return TheHooks().loginPassword;
    const QString env = qEnvironmentVariable("PANOL_DB_PASSWORD");
    return env.isEmpty() ? dbName : env;
}

void DB_Dll::setClock(std::function<QDateTime()> clock)
{
    TheHooks().clock = std::move(clock);
}

QDateTime DB_Dll::Now()
{
    if (TheHooks().clock)
        return TheHooks().clock();
    return QDateTime::currentDateTime();
}

QStringList &DB_Dll::ProgramasSinDeposito()
{
    return TheHooks().sinDeposito;
}

QStringList &DB_Dll::ProgramasSinFamilias()
{
    return TheHooks().sinFamilias;
}

void DB_Dll::ResetHooks()
{
    TheHooks() = Hooks();
}

namespace dbdll_detail {
// Used by the open routines.
bool CallAskHook(ConnectionAsk &ask)
{
    if (!TheHooks().ask)
        return false;
    TheHooks().ask(ask);
    return true;
}
void CallHideAskHook()
{
    if (TheHooks().hideAsk)
        TheHooks().hideAsk();
}
} // namespace dbdll_detail

// ---- instances ----------------------------------------------------------------

DB_Dll &gBaseDatos() { return Get(Datos); }
DB_Dll &gBaseConsulta() { return Get(Consulta); }
DB_Dll &gBaseEstadistica() { return Get(Estadistica); }
DB_Dll &gBaseRemota() { return Get(Remota); }
DB_Dll &gBaseRegistrada() { return Get(Registrada); }
DB_Dll &gBaseGrupo() { return Get(Grupo); }

void ReleaseBaseDatos()
{
    Instances()[Datos].reset();
}

void ResetDatabaseObjects()
{
    for (auto &slot : Instances())
        slot.reset();
    DB_Dll::ResetHooks();
}
