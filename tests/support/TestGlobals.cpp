/*
 * Gives a test its own program folder, a scripted operator and program-wide values at their
 * start-up state, and takes them away afterwards. SetUp saves the two environment variables before
 * pointing them at a new temporary folder, and resets the globals last, so whatever a reset reads
 * from the environment is already the test's. TearDown resets again while that folder still
 * exists, then puts the variables back and lets the folder go.
 */
#include "TestGlobals.h"

#include "db/DB_Dll.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Regional.h"
#include "db/DB_Dll_Text.h"
#include "db/LBM_Common.h"
#include "db/Lib_ClsCons3.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "sync/ModGlobal_Remoto.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ast_Numeracion.h"

#include <QDir>

namespace testsupport {

void ResetGlobals()
{
    // One line per module with program-wide values, e.g.
    //   ModGlobal::ResetForTests();
    BriscaNet2::Release();
    regional::Reset();
    ModGlobal::ResetRunValues();
    ResetDatabaseObjects();
    ast::gTalonario = 0;
    ClsCmnCptes::setFrmConsComprobantes({});
    dbtext::gTrace = nullptr;
    ResetConsultas();
    LBM_Common::ResetForTests();
    ModGlobal::gCamposSQL.clear();
    ModGlobal::ResetFiles();
    ModGlobal::ResetLook();
    ModGlobal::ResetInicio();
    ModGlobal::ResetRemoto();
    ModGlobal::ResetEstacion();
    // A run may stand for a station of another computer name (a long one, say):
    // every key built from the name then follows it.
    if (const QString equipo = qEnvironmentVariable("PANOL_PRUEBA_EQUIPO"); !equipo.isEmpty())
        ModGlobal::FijaIdentidadEstacion(equipo, QString());
}

void PanolTest::SetUp()
{
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    // A variable set to nothing and one not set both read as empty bytes, so the flags keep the
    // two apart for TearDown to put back the right one.
    hadHome_ = qEnvironmentVariableIsSet("PANOL_HOME");
    hadDatos_ = qEnvironmentVariableIsSet("PANOL_DATOS");
    oldHome_ = qgetenv("PANOL_HOME");
    oldDatos_ = qgetenv("PANOL_DATOS");
    qputenv("PANOL_HOME", QFile::encodeName(home_->path()));
    QDir().mkpath(datos());
    qputenv("PANOL_DATOS", QFile::encodeName(datos()));
    ops_ = std::make_unique<ScopedOperator>();
    ops = &ops_->get();
    app::setEndHook([](int code) { throw app::Ended{code}; });
    ResetGlobals();
}

void PanolTest::TearDown()
{
    ResetGlobals();
    app::setEndHook([](int code) { throw app::Ended{code}; });  // as the test program keeps it
    // ops only points into the object ops_ owns, so it is cleared before that object is destroyed.
    ops = nullptr;
    ops_.reset();
    if (hadHome_)
        qputenv("PANOL_HOME", oldHome_);
    else
        qunsetenv("PANOL_HOME");
    if (hadDatos_)
        qputenv("PANOL_DATOS", oldDatos_);
    else
        qunsetenv("PANOL_DATOS");
    home_.reset();
}

QString PanolTest::datos() const
{
    return home_->path() + QStringLiteral("/datos");
}

} // namespace testsupport
