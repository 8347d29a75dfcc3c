#pragma once
// The demo database with the mail sender pointed at a loopback server, for
// vouchers saved through the stock window and mailed by their type's rule.
#include "MvStockFixture.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ServidorSmtp.h"
#include "support/TemporalesEnPrueba.h"
#include "support/TestGlobals.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"

#include <gtest/gtest.h>
#include <memory>

class GrabaMailFixture : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        // The mail folder lies in the user's temporary folder: inside the test's.
        temporales_ = std::make_unique<testsupport::TemporalesEnPrueba>(home());
        ModGlobal::setIniciaProcesoHook([](const QString &, const QStringList &) { return 4242L; });
    }
    void TearDown() override
    {
        UnloadFrmEnviar();
        ModGlobal::setIniciaProcesoHook(nullptr);
        BriscaNet2::SetReporteFactory(nullptr);
        ResetDatabaseObjects();
        db_.reset();
        temporales_.reset();
        PanolTest::TearDown();
    }
    // The demo database, its sender at the loopback port, plus `datos` (the
    // mail rules and whatever else the test needs); the report engine prints.
    void AbreConRegla(const QString &puerto, const QString &datos)
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES "
                           "('email_server','Otro'),('email_usuario','%1'),('email_password','%2'),"
                           "('eMail_OtroServer','127.0.0.1'),('email_puerto','%3'),"
                           // The test's relay offers no TLS; the installation allows it on this machine.
                           "('email_RelayLocalSinTLS','SI');")
                    .arg(kUsuario, kClave, puerto) +
                datos,
            true);
        testsupport::ConectaBaseDatos(*db_);
        ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
        printing::RegistraMotorReportes();
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }

    inline static const QString kUsuario = QStringLiteral("remitente@panol.test");
    inline static const QString kClave = QStringLiteral("clave-smtp-9");
    std::unique_ptr<testsupport::EmbeddedDb> db_;

private:
    std::unique_ptr<testsupport::TemporalesEnPrueba> temporales_;
};
