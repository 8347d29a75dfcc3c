// The registered-connections file and the second connection.
#include "db/LBM_Common.h"

#include "db/DB_Dll.h"
#include "briscanet2/BriscaNet2.h"
#include "support/EmbeddedDb.h"
#include "support/TestGlobals.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace LBM_Common;

// Exercises a comma-separated list of database connections kept in BASES.TXT, and the second
// connection opened from it. RegistraBase appends entries; DatosBase, LeeEntradas and LeeBase read
// them back. State passes between calls through globals: SeparaServidorPuerto leaves a port in
// gRegPuerto that later registrations append, and LeeBase leaves the entry found in gRegServidor
// and gRegBase. LeeBase therefore has to run before ConectaBaseRemota, which also takes its log-in
// from the main database object.
class Bases : public testsupport::PanolTest {
protected:
    QString Ruta() const { return home() + QStringLiteral("/BASES.TXT"); }
    // A file that cannot be opened reads as empty, so callers cannot tell a missing file from an
    // empty one.
    QByteArray Contenido() const
    {
        QFile f(Ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole file. It is opened without text mode, so the line ends reach the disk
    // exactly as given. A failed ASSERT leaves only this helper, not the test that called it.
    void Escribe(const QByteArray &bytes) const
    {
        QFile f(Ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The upper-cased base name serves as database, user and password alike, which is why the
    // tests can expect the same word in several fields.
    void Registra(const QString &base, const QString &servidor)
    {
        RegistraBase(ClaveConexion(base, servidor), base.toUpper(), base.toUpper(), base.toUpper(), servidor,
                     QString(), false);
    }
};

TEST_F(Bases, RegisteringWritesOneLineAndASecondRegistrationIsRefused)
{
    // The key is trimmed and upper-cased, and the port is dropped, so the same server with or
    // without a port gives the same key.
    EXPECT_EQ(ClaveConexion(QStringLiteral(" ventas "), QStringLiteral("srv1:1500")), QStringLiteral("VENTAS / SRV1"));
    EXPECT_FALSE(ConexionYaRegistrada(QStringLiteral("VENTAS / SRV1")));  // no file yet
    Registra(QStringLiteral("ventas"), QStringLiteral("SRV1"));

    const QList<QByteArray> campos = Contenido().split(',');
    // Five fields also prove there is a single line: a second entry would add four more commas and
    // give nine.
    ASSERT_EQ(campos.size(), 5);
    EXPECT_EQ(campos[0], QByteArray("VENTAS / SRV1"));
    EXPECT_EQ(campos[1], QByteArray("VENTAS"));
    EXPECT_EQ(campos[2], QByteArray("VENTAS"));
    EXPECT_NE(campos[3], QByteArray("VENTAS"));  // never in the clear
    EXPECT_EQ(BriscaNet2::Funciones().Descifra(QString::fromLatin1(campos[3])), QStringLiteral("VENTAS"));
    EXPECT_EQ(campos[4], QByteArray("SRV1\r\n"));  // no port: none was split in this run

    // The answer is queued first because the check itself shows the box when the key is already
    // there.
    ops->answerMsg(ui::vbOK);
    EXPECT_TRUE(ConexionYaRegistrada(ClaveConexion(QStringLiteral("ventas"), QStringLiteral("srv1:1500"))));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);

    // The entry as the log-in dialog reads it, password decoded.
    EntradaBase e;
    ASSERT_TRUE(DatosBase(QStringLiteral("VENTAS / SRV1"), e));
    EXPECT_EQ(e.Clave, QStringLiteral("VENTAS"));
    EXPECT_EQ(e.Servidor, QStringLiteral("SRV1"));
}

TEST_F(Bases, ThePortOfTheLastSplitAndOracleAndInstance)
{
    QString servidor = QStringLiteral("SRV1:1500"), base = QStringLiteral("VENTAS");
    // Called for its side effect: 1500 stays behind as the port, and both registrations below get
    // it although neither passes one. The first ends as #B:1500, with the name trimmed and the
    // Oracle mark in front; the second as D/INST:1500.
    SeparaServidorPuerto(servidor, base);
    RegistraBase(QStringLiteral("A / B"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"),
                 QStringLiteral(" B "), QString(), true);
    RegistraBase(QStringLiteral("C / D"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C"),
                 QStringLiteral("D"), QStringLiteral("INST"), false);
    const QList<QByteArray> lineas = Contenido().split('\n');
    // Two entries give three pieces, the last one empty after the final line end. Each entry keeps
    // its return character.
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith("A / B,A,A,")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].endsWith(",#B:1500\r"));
    EXPECT_TRUE(lineas[1].endsWith(",D/INST:1500\r"));
}

TEST_F(Bases, AFileWithoutALastLineEndGetsTheNewEntryAfterALoneReturn)
{
    // There is no line end here, so a plain append would run the new entry into the last field of
    // the old one.
    Escribe("OTRA / SRV9,OTRA,OTRA,xx,SRV9");
    Registra(QStringLiteral("ventas"), QStringLiteral("SRV1"));
    EXPECT_TRUE(Contenido().startsWith("OTRA / SRV9,OTRA,OTRA,xx,SRV9\rVENTAS / SRV1,"));
    // Both readers see two entries.
    EXPECT_EQ(LeeEntradas().size(), 2u);
    QString n, b, u, c, s;
    LeeBase(QStringLiteral("otra / srv9"), n, b, u, c, s);
    EXPECT_EQ(gRegServidor, QStringLiteral("SRV9"));
    LeeBase(QStringLiteral("ventas / srv1"), n, b, u, c, s);
    EXPECT_EQ(gRegServidor, QStringLiteral("SRV1"));
    EXPECT_EQ(gRegBase, QStringLiteral("VENTAS"));
    EXPECT_EQ(n, QStringLiteral("VENTAS / SRV1"));
}

TEST_F(Bases, LeeBaseSkipsLinesWithoutFiveFieldsAndForgetsANameNotFound)
{
    // The first line has four fields and the last has six, so both are skipped. The middle one
    // matches whatever the case, and the blanks around its fields are trimmed.
    Escribe("MAL,1,2,3\r\nVENTAS / SRV1 , VENTAS ,U,P, SRV1:1500 \r\nMAL,1,2,3,4,5\r\n");
    QString n, b, u, c, s;
    LeeBase(QStringLiteral("Ventas / Srv1"), n, b, u, c, s);
    EXPECT_EQ(b, QStringLiteral("VENTAS"));
    EXPECT_EQ(s, QStringLiteral("SRV1:1500"));
    EXPECT_EQ(gRegServidor, QStringLiteral("SRV1:1500"));

    // A name not found clears what the previous search left. Without that, ConectaBaseRemota would
    // go on to use the entry from the search before.
    LeeBase(QStringLiteral("NADIE"), n, b, u, c, s);
    EXPECT_TRUE(gRegServidor.isEmpty());
    EXPECT_TRUE(gRegBase.isEmpty());
    ConectaBaseRemota();  // nothing found: nothing happens
    EXPECT_FALSE(gBaseRegistrada().gOpenFlag);
    EXPECT_TRUE(ops->boxes.empty());

    // A missing file changes nothing.
    gRegServidor = QStringLiteral("QUEDA");
    // Unlike a name not found, a file not found leaves the earlier values in place.
    LeeBase(QStringLiteral("X"), n, b, u, c, s, home() + QStringLiteral("/falta.txt"));
    EXPECT_EQ(gRegServidor, QStringLiteral("QUEDA"));
}

// Without a colon the port is 1433, the usual SQL Server one.
TEST_F(Bases, SeparaServidorPuerto)
{
    struct Caso {
        QString servidor, puerto, resultado, servidorDespues, remoto;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("SRV1:1500"), QStringLiteral("1500"), QStringLiteral("SRV1:1500"), QStringLiteral("SRV1:1500"),
         QString()},
        {QStringLiteral("SRV1"), QStringLiteral("1433"), QStringLiteral("SRV1"), QStringLiteral("SRV1"), QString()},
        {QStringLiteral("SRV1/X:1500"), QStringLiteral("1500"), QStringLiteral("SRV1"), QStringLiteral("SRV1/SRV1"),
         QStringLiteral("SRV1")},
        {QStringLiteral("SRV1:1500/X"), QStringLiteral("1500/X"), QStringLiteral("SRV1:1500"),
         QStringLiteral("SRV1:1500/SRV1:1500"), QStringLiteral("SRV1:1500")},
    };
    for (const auto &c : casos) {
        // Cleared on each pass so that a value left by one row cannot pass for the result of the
        // next.
        gServidorRemoto.clear();
        QString servidor = c.servidor, base = QStringLiteral("B");
        EXPECT_EQ(SeparaServidorPuerto(servidor, base), c.resultado) << c.servidor.toStdString();
        EXPECT_EQ(gRegPuerto, c.puerto) << c.servidor.toStdString();
        EXPECT_EQ(servidor, c.servidorDespues) << c.servidor.toStdString();
        EXPECT_EQ(gServidorRemoto, c.remoto) << c.servidor.toStdString();
    }
}

TEST_F(Bases, AFieldThatWouldShiftTheOthersIsRefused)
{
    EXPECT_THROW(RegistraBase(QStringLiteral("A,B / S"), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"),
                              QStringLiteral("S"), QString(), false),
                 vb::Error);
    EXPECT_THROW(RegistraBase(QStringLiteral("A / S"), QStringLiteral("A\r\nB"), QStringLiteral("A"),
                              QStringLiteral("A"), QStringLiteral("S"), QString(), false),
                 vb::Error);
    // The refusal comes before anything is written, so no partial line is left behind.
    EXPECT_TRUE(Contenido().isEmpty());
}

TEST_F(Bases, TheSecondConnectionOpensTheRegisteredDatabaseAsTheMainLogin)
{
    testsupport::EmbeddedDb db;
    db.CreateDatabase(db.Server(), QStringLiteral("VENTAS"));
    DB_Dll &main = gBaseDatos();
    main.gProveedor = QStringLiteral("SQLOLEDB");
    main.gUsuario = QStringLiteral("PANOL");
    main.gUserPassWord = QStringLiteral("PANOL");
    main.gServidor = db.Server();
    main.gDBName = db.Database();
    db.Open(main.gCnn());
    // The main connection is opened directly through the test database, so the object's own flag
    // has to be set by hand.
    main.gOpenFlag = true;
    // The user and password in this line differ from the main ones on purpose, so the checks can
    // tell which log-in was used.
    Escribe("VENTAS / EMBEBIDO,VENTAS,OTRO,xx,EMBEBIDO\r\n");
    QString n, b, u, c, s;
    LeeBase(QStringLiteral("VENTAS / EMBEBIDO"), n, b, u, c, s);
    ConectaBaseRemota();
    DB_Dll &reg = gBaseRegistrada();
    EXPECT_TRUE(reg.gOpenFlag);
    EXPECT_EQ(reg.gDBName, QStringLiteral("VENTAS"));
    EXPECT_EQ(reg.gServidor, QStringLiteral("EMBEBIDO"));
    EXPECT_EQ(reg.gUsuario, QStringLiteral("PANOL"));  // not the line's own user
    EXPECT_EQ(gConsultasRegistrada().gConnString, reg.gConnString);
    EXPECT_FALSE(gConsultasRegistrada().gUsarMascarasConsultas);
    // In ADO a timeout of 0 means that commands wait without limit.
    EXPECT_EQ(reg.gCnn().CommandTimeout, 0);
}

TEST_F(Bases, ASecondConnectionThatDoesNotOpenIsReported)
{
    testsupport::EmbeddedDb db;
    DB_Dll &main = gBaseDatos();
    main.gServidor = db.Server();
    main.gDBName = db.Database();
    db.Open(main.gCnn());
    main.gOpenFlag = true;
    Escribe("NADA / SRVX,NADA,OTRO,xx,SRVX\r\n");
    QString n, b, u, c, s;
    LeeBase(QStringLiteral("NADA / SRVX"), n, b, u, c, s);
    // Answers are used in order: Cancel for the connection error, OK for the notice that follows.
    ops->answerMsg(ui::vbCancel).answerMsg(ui::vbOK);
    ConectaBaseRemota();
    EXPECT_FALSE(gBaseRegistrada().gOpenFlag);
    // This must stop the test on failure, because the lines below index the second box.
    ASSERT_EQ(ops->boxes.size(), 2u);  // the connection error first, then this one
    EXPECT_EQ(ops->boxes[1].prompt, QStringLiteral("No se pudo conectar a la Base de Datos SRVX/NADA, por favor, "
                                                   "verifique la configuración del Sistema..."));
    EXPECT_EQ(ops->boxes[1].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(ops->boxes[1].style, ui::vbCritical);
}

} // namespace
