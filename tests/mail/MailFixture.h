#pragma once
// The mail window on a real embedded database opened as the program's main
// database, with the temporary folders (TMPDIR, TEMP, TMP) in the test's own
// folder: the mail files go to the user's private folder under it, base().
#include "support/ServidorSmtp.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ScriptedOperator.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "db/ModGlobal_RunDb.h"
#include "mail/FrmEnviar.h"
#include "vb/App.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace mail_test {

using testsupport::Recibido;
using testsupport::ServidorSmtp;

inline const QString kUsuarioSmtp = QStringLiteral("remitente@panol.test");
inline const QString kClaveSmtp = QStringLiteral("clave-secreta-1");

class MailTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        hadTemp_ = qEnvironmentVariableIsSet("TEMP");
        hadTmp_ = qEnvironmentVariableIsSet("TMP");
        hadTmpDir_ = qEnvironmentVariableIsSet("TMPDIR");
        oldTemp_ = qgetenv("TEMP");
        oldTmp_ = qgetenv("TMP");
        oldTmpDir_ = qgetenv("TMPDIR");
        tmp_ = home() + QStringLiteral("/tmp");
        QDir().mkpath(tmp_);
        qputenv("TEMP", QFile::encodeName(tmp_));
        qputenv("TMP", QFile::encodeName(tmp_));
        qputenv("TMPDIR", QFile::encodeName(tmp_));
    }
    void TearDown() override
    {
        UnloadFrmEnviar();
        ResetDatabaseObjects();
        db_.reset();
        hadTemp_ ? void(qputenv("TEMP", oldTemp_)) : void(qunsetenv("TEMP"));
        hadTmp_ ? void(qputenv("TMP", oldTmp_)) : void(qunsetenv("TMP"));
        hadTmpDir_ ? void(qputenv("TMPDIR", oldTmpDir_)) : void(qunsetenv("TMPDIR"));
        PanolTest::TearDown();
    }
    void Abre(const QString &sql = QString(), bool demo = false)
    {
        ResetDatabaseObjects();
        db_.reset();
        db_ = std::make_unique<testsupport::EmbeddedDb>(sql, demo);
        testsupport::ConectaBaseDatos(*db_);
        ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
    }
    // The mail files' base folder: the user's private temporary folder.
    static QString base() { return app::TempFolder(); }
    // Configuration rows pointing the sender at a loopback server, which
    // offers no TLS: the installation allows the login on this machine.
    static QString CfgServidor(const ServidorSmtp &s)
    {
        return QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES "
                              "('email_server','Otro'),('email_usuario','%1'),('email_password','%2'),"
                              "('email_nombre','Pañol'),('eMail_OtroServer','127.0.0.1'),('email_puerto','%3'),"
                              "('email_RelayLocalSinTLS','SI');")
            .arg(kUsuarioSmtp, kClaveSmtp, s.puerto());
    }
    // One column of every mail log row, in order.
    QStringList Log(const QString &columna)
    {
        QStringList r;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("select ") + columna + QStringLiteral(" from v_ma_emailmov order by ID"),
                                    rs);
        while (rs.State() && !rs.EOF_()) {
            r << rs.Value(0).toString();
            rs.MoveNext();
        }
        return r;
    }
    QString tmp_;
    std::unique_ptr<testsupport::EmbeddedDb> db_;

private:
    bool hadTemp_ = false, hadTmp_ = false, hadTmpDir_ = false;
    QByteArray oldTemp_, oldTmp_, oldTmpDir_;
};

} // namespace mail_test
