// Provisioning from the central server and the copy of an origin voucher
// from this point of sale's database on the central server.
#include "SyncFixture.h"
#include "shell/ModGlobal_Cfg.h"
#include "sync/BriscaCloud.h"
#include "sync/ModGlobal_Remoto.h"
#include "sync/ModGruposEmp.h"
#include "vb/ui.h"

using namespace ModGlobal;

namespace {

// The central server (EMBEBIDO.CENTRAL / CENTRALDB) knows installation INST1
// and this point of sale ("7", customer 42), whose vouchers live in TPV0007
// on the same server.
class Nube : public testsync::SyncTest {
protected:
    // The code is stored with blanks around it, while the central V_TA_TPV holds it as '   7': the
    // point of sale is found only if the padding plays no part in the search.
    QString FilasPrincipal() const override
    {
        return QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TPV_CODIGO', ' 7 ');");
    }
    void SetUp() override
    {
        SyncTest::SetUp();
        // The rows of group VPS are values from an earlier provisioning. 'anterior' and 'previo'
        // appear nowhere else in the data, so a test can tell a value that was kept from one that
        // was replaced.
        CreaEstadistica(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
            "('DATOS', 'CODIGO_INSTALACION', ' INST1 '), ('DATOS', 'GRSERVER', 'EMBEBIDO.CENTRAL'),"
            "('DATOS', 'GRDBNAME', 'CENTRALDB'), ('DATOS', 'GRUSER', 'CENTRALDB'), ('DATOS', 'GRPASS', 'CENTRALDB'),"
            "('VPS', 'FTP_PASS', 'anterior'), ('VPS', 'COD_CLIENTE_TPV', 'previo');"));
        // Both rows have the code '   7' and differ by customer, 42 or 43, so a search by code
        // alone could land on TPV0099. The customer comes from TA_INSTALACIONES, where it too is
        // stored with blanks around it.
        CreaBase(QStringLiteral("CENTRAL"), QStringLiteral("CENTRALDB"), QStringLiteral(
            "DROP TABLE V_TA_TPV;"
            "CREATE TABLE V_TA_TPV (CODIGO varchar(10) COLLATE SUITE, idcliente varchar(10) COLLATE SUITE,"
            " CodCliente varchar(15) COLLATE SUITE, baseServidor varchar(50) COLLATE SUITE,"
            " serverRemoto varchar(50) COLLATE SUITE, Descripcion varchar(50) COLLATE SUITE);"
            "INSERT INTO V_TA_TPV VALUES ('   7', '42', ' C1 ', 'TPV0007', 'EMBEBIDO.CENTRAL', 'Local Siete'),"
            " ('   7', '43', 'OTRO', 'TPV0099', 'EMBEBIDO.CENTRAL', 'De otra instalación');"
            "INSERT INTO TA_INSTALACIONES VALUES ('INST1', ' ftp.ejemplo ', 'usuario', 'clave', ' 42 ');"));
        // Voucher 1230 has two complements and three lines, with the values that need care in a
        // copy: an apostrophe, the word null in mixed case, a picture, transmission marks and real
        // Nulls. Voucher 9990 is in the same database but belongs to customer C2, not to this
        // point of sale's C1.
        CreaBase(QStringLiteral("CENTRAL"), QStringLiteral("TPV0007"), QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, Nombre, COMENTARIOS, APROBADO, Importe,"
            " FECHA, IMAGEN, TRANSMISION, RECEPCION, OBSERVACIONES) VALUES"
            " ('RM', '0001000001230', 0, 'C1', 'O''Brien', 'NuLL', 1, 12.5, '2024-03-31 14:05:09', x'00FF', 'T', 'R', 'nota'),"
            " ('RM', '0001000001230', 1, 'C1', 'Segundo', NULL, 0, 0, NULL, NULL, NULL, NULL, NULL),"
            " ('RM', '0001000009990', 0, 'C2', 'Ajeno', NULL, 0, 0, NULL, NULL, NULL, NULL, NULL);"
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, Descripcion, Cantidad, Importe, Exento) VALUES"
            " ('RM', '0001000001230', 1, 'A1', 'Llave de O''Neil', 2, 10.25, 1),"
            " ('RM', '0001000001230', 2, 'A2', 'null', NULL, 0, NULL),"
            " ('RM', '0001000001230', 3, 'A3', 'Tercera', 1.5, 3, 0);"));
    }
    QString VD(const QString &clave) { return CfgVD(clave); }
};

// Runs the provisioning twice: first from the stored configuration, then with that configuration
// spoiled, to show which values the second run goes by.
TEST_F(Nube, ProvisioningStoresTheInstallationAndPointOfSaleData)
{
    BriscaCloud::ObtieneDatosRemotos();
    // The whole group is compared, so a repeated key would show as well as a wrong value. FTP_PASS
    // goes from 'anterior' to 'clave' and COD_CLIENTE_TPV from 'previo' to 'C1' in their own rows,
    // and blanks are trimmed: ' 42 ' is stored as '42'.
    EXPECT_EQ(testsync::SyncTest::Filas(gBaseEstadistica().gCnn(),
                                        QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION WHERE Grupo = 'VPS' "
                                                       "ORDER BY Clave")),
              (QStringList{"BASE_SERVER_TPV|TPV0007", "COD_CLIENTE_TPV|C1", "FTP_CODIGOCTA|42", "FTP_PASS|clave",
                           "FTP_SERVER|ftp.ejemplo", "FTP_USER|usuario", "NOMBRE_REMOTO_TPV|Local Siete",
                           "SERVER_REMOTO_TPV|EMBEBIDO.CENTRAL"}));
    EXPECT_EQ(gServidorCentral, "EMBEBIDO.CENTRAL");

    // Later calls go by the remembered central values; "si" names the local FTP server.
    gBaseDatos().gCnn().Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'SERVERFTP_LOCAL', 'si')"));
    // The stored server now names one this test never creates. The second run can reach the
    // central server only through the value kept in gServidorCentral.
    gBaseEstadistica().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'EMBEBIDO.CAIDO' WHERE Clave = 'GRSERVER'"));
    BriscaCloud::ObtieneDatosRemotos();
    EXPECT_EQ(VD(QStringLiteral("FTP_SERVER")), "localhost");
    EXPECT_EQ(gBaseRemota().gServidor, "EMBEBIDO.CENTRAL");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Nube, ProvisioningThatCannotAskKeepsTheStoredValues)
{
    // A procedure that fails: its empty outputs replace nothing.
    EjecutaEn(QStringLiteral("CENTRAL"), QStringLiteral("CENTRALDB"), QStringLiteral("DROP TABLE TA_INSTALACIONES"));
    BriscaCloud::ObtieneDatosRemotos();
    // The connection itself opened, so what fails here is the question put to the central server
    // and not the way to it.
    EXPECT_TRUE(gBaseRemota().gOpenFlag);
    EXPECT_EQ(VD(QStringLiteral("FTP_PASS")), "anterior");
    // SetUp stores no FTP_SERVER, so there is no earlier value to keep, and the read gives one
    // blank rather than an empty text.
    EXPECT_EQ(VD(QStringLiteral("FTP_SERVER")), " ");
    EXPECT_EQ(VD(QStringLiteral("COD_CLIENTE_TPV")), "previo");

    // No installation code: the central server is not asked at all.
    ResetDatabaseObjects();
    // The first half left the remote connection open. Without the reset above, gOpenFlag would
    // still be true below and would say nothing about the second call; the reset also makes it
    // necessary to connect both local databases again.
    testsupport::ConectaBaseDatos(*db_);
    ConectaBaseEstadistica();
    // Two blanks, not an empty text: a code made of blanks counts as no code.
    gBaseEstadistica().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '  ' WHERE Clave = 'CODIGO_INSTALACION'"));
    BriscaCloud::ObtieneDatosRemotos();
    EXPECT_FALSE(gBaseRemota().gOpenFlag);
    EXPECT_EQ(VD(QStringLiteral("COD_CLIENTE_TPV")), "previo");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Nube, AnAnswerNamingNoCustomerKeepsTheStoredValues)
{
    // The procedure runs but names no customer: an unknown installation
    // code, or one whose customer is blank. A central row keyed by an empty
    // customer must not be taken either.
    EjecutaEn(QStringLiteral("CENTRAL"), QStringLiteral("CENTRALDB"), QStringLiteral(
        "INSERT INTO TA_INSTALACIONES VALUES ('INST2', 'ftp.nuevo', 'otro', 'nueva', '   ');"
        "INSERT INTO V_TA_TPV VALUES ('7', '', 'VACIO', 'TPV0000', 'EMBEBIDO.CENTRAL', 'Sin cliente');"));
    // With a local FTP server configured, a provisioning that went ahead would store "localhost"
    // as FTP_SERVER. Its absence from the list expected below shows that this value is held back
    // too.
    gBaseDatos().gCnn().Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'SERVERFTP_LOCAL', 'SI')"));
    // Connected here because the loop's first UPDATE uses this database before ObtieneDatosRemotos
    // has run.
    ConectaBaseEstadistica();
    // DESCONOCIDA has no row in TA_INSTALACIONES. INST2 has one whose customer is blank, which
    // once trimmed would match the V_TA_TPV row of the empty customer and bring in 'VACIO' and
    // TPV0000.
    for (const char *codigo : {"DESCONOCIDA", "INST2"}) {
        SCOPED_TRACE(codigo);
        gBaseEstadistica().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '") +
                                          QString::fromLatin1(codigo) +
                                          QStringLiteral("' WHERE Clave = 'CODIGO_INSTALACION'"));
        BriscaCloud::ObtieneDatosRemotos();
        EXPECT_EQ(gBaseRemota().gServidor, "EMBEBIDO.CENTRAL");  // the central server was asked
        EXPECT_EQ(testsync::SyncTest::Filas(gBaseEstadistica().gCnn(),
                                            QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION "
                                                           "WHERE Grupo = 'VPS' ORDER BY Clave")),
                  (QStringList{"COD_CLIENTE_TPV|previo", "FTP_PASS|anterior"}));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Nube, OriginVoucherIsCopiedWithEveryComplementAndItsLines)
{
    int vistas = 0;
    // The callback looks for the voucher in the main database and answers whether it is there. It
    // is called once, when the copied rows can already be read, and a true answer goes with a true
    // result.
    const bool ok = BriscaCloud::TraeOrigenDelCentral(QStringLiteral("RM"), QStringLiteral("0001000001230"), [&] {
        ++vistas;
        return !Principal(QStringLiteral("SELECT 1 FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = '0001000001230'")).isEmpty();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(vistas, 1);
    // Apostrophes removed, a "null" text is Null, Booleans 1/0, money and dates
    // as they were; picture and transmission marks are not copied.
    EXPECT_EQ(Principal(QStringLiteral("SELECT TC, IdComplemento, CUENTA, Nombre, COMENTARIOS, APROBADO, Importe, FECHA,"
                                       " IMAGEN, TRANSMISION, RECEPCION, OBSERVACIONES FROM V_MV_CPTE ORDER BY IdComplemento")),
              (QStringList{"RM|0|C1|OBrien|<null>|true|12.5|2024-03-31T14:05:09.000|<null>|<null>|<null>|nota",
                           "RM|1|C1|Segundo|<null>|false|0|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(Principal(QStringLiteral("SELECT Secuencia, IdArticulo, Descripcion, Cantidad, Importe, Exento "
                                       "FROM V_MV_CPTEINSUMOS ORDER BY Secuencia")),
              (QStringList{"1|A1|Llave de ONeil|2|10.25|true", "2|A2|<null>|<null>|0|<null>",
                           "3|A3|Tercera|1.5|3|false"}));
    // gBaseRemota is left on this point of sale's database of the central server.
    EXPECT_EQ(gBaseRemota().gDBName, "TPV0007");
    EXPECT_TRUE(ops->boxes.empty());
}

// Two workstations fetching the same delivery note: the one that copies
// second finds it in place and inserts nothing more.
TEST_F(Nube, AVoucherAlreadyCopiedIsNotCopiedAgain)
{
    const QString rm = QStringLiteral("0001000001230");
    EXPECT_TRUE(BriscaCloud::TransmiteComprobante(QStringLiteral("RM"), rm));
    EXPECT_TRUE(BriscaCloud::TransmiteComprobante(QStringLiteral("RM"), rm));
    // Two rows are complements 0 and 1 of the one voucher, and the three below are its lines. The
    // second call also returned true, so a voucher found in place counts as a success.
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{"2"});
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS")), QStringList{"3"});
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Nube, VoucherOfAnotherCustomerOrWithoutCustomerCodeIsNotCopied)
{
    // This voucher does exist in TPV0007, but under account C2, so it is the customer filter that
    // keeps it out and not a missing row.
    EXPECT_FALSE(BriscaCloud::TransmiteComprobante(QStringLiteral("RM"), QStringLiteral("0001000009990")));
    // A quote in the typed number cannot widen the customer filter.
    EXPECT_FALSE(BriscaCloud::TransmiteComprobante(QStringLiteral("RM"), QStringLiteral("0001000009990' OR '1'='1")));
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{"0"});

    EjecutaEn(QStringLiteral("CENTRAL"), QStringLiteral("CENTRALDB"), QStringLiteral("UPDATE V_TA_TPV SET CodCliente = ' '"));
    // The other tests copy this same voucher, so only the blank customer code can be the reason
    // for the refusal.
    EXPECT_FALSE(BriscaCloud::TransmiteComprobante(QStringLiteral("RM"), QStringLiteral("0001000001230")));
    EXPECT_EQ(gBaseRemota().gDBName, "CENTRALDB");  // never went to the point of sale's database
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{"0"});
    EXPECT_TRUE(ops->boxes.empty());
}

// Shows that header and lines are copied as one unit, and that the caller's callback is not
// reached when the copy fails.
TEST_F(Nube, AFailedLineInsertUndoesTheWholeCopyAndIsReported)
{
    // The central lines carry a column the main database does not have.
    EjecutaEn(QStringLiteral("CENTRAL"), QStringLiteral("TPV0007"),
              QStringLiteral("ALTER TABLE V_MV_CPTEINSUMOS ADD EXTRA varchar(10)"));
    // One answer for the one box expected; a second box would find nothing scripted and fail the
    // test.
    ops->answerMsg(ui::vbOK);
    int vistas = 0;
    // The callback would answer true, so the false result has to come from the failed copy.
    EXPECT_FALSE(BriscaCloud::TraeOrigenDelCentral(QStringLiteral("RM"), QStringLiteral("0001000001230"), [&] {
        ++vistas;
        return true;
    }));
    EXPECT_EQ(vistas, 0);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Error en base de datos "))) << ops->boxes[0].prompt.toStdString();
    // Longer than the fixed opening words, so the box also carries the text of the error.
    EXPECT_GT(ops->boxes[0].prompt.size(), QStringLiteral("Error en base de datos ").size());
    EXPECT_EQ(ops->boxes[0].title, "Atencion");
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
    // Only the lines table differs between the two databases, and the header rows could be
    // inserted by themselves. Finding none shows that they do not outlive the failed lines.
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringList{"0"});
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS")), QStringList{"0"});
}

TEST_F(Nube, ColumnListsLeaveOutTheExcludedNamesWithoutRegardToCase)
{
    // Id and imagen are the columns to leave out, written in another case than the names passed
    // below. Observaciones is there to tell the two functions apart.
    CreaBase(QStringLiteral("POS1"), QStringLiteral("POS1"),
             QStringLiteral("CREATE TABLE T_COLS (Id integer, Nombre varchar(10) COLLATE SUITE, imagen image,"
                            " Observaciones text COLLATE SUITE, Precio money);"));
    ASSERT_TRUE(ConectaServidorRemoto(QStringLiteral("EMBEBIDO.POS1"), QStringLiteral("POS1"), QStringLiteral("POS1"),
                                      QStringLiteral("POS1"), QString(), QString()));
    // Each number in tipos belongs to the column in the same position of lista. With twin set, the
    // call goes to ModGruposEmp, which takes a fifth excluded name: OBSERVACIONES drops out and
    // the types go from 129,129,6 to 129,6. A table that does not exist gives two empty texts and
    // no box.
    const struct {
        const char *tabla;
        bool twin;
        bool corchetes;
        const char *lista;
        const char *tipos;
    } casos[] = {
        {"T_COLS", false, false, "Nombre,Observaciones,Precio", "129,129,6"},
        {"t_cols", true, false, "Nombre,Precio", "129,6"},
        {"T_COLS", false, true, "[Nombre],[Observaciones],[Precio]", "129,129,6"},
        {"NO_EXISTE", false, false, "", ""},
    };
    for (const auto &c : casos) {
        QString tipos;
        const QString t = QString::fromLatin1(c.tabla);
        const QString lista =
            c.twin ? ModGruposEmp::VerificaCampos(t, gBaseRemota(), "ID", "IMAGEN", "TRANSMISION", "RECEPCION",
                                                  "OBSERVACIONES", c.corchetes, tipos)
                   : BriscaCloud::VerificaCampos(t, gBaseRemota(), "id", "Imagen", "TRANSMISION", "RECEPCION",
                                                 c.corchetes, tipos);
        EXPECT_EQ(lista, QString::fromLatin1(c.lista)) << c.tabla;
        EXPECT_EQ(tipos, QString::fromLatin1(c.tipos)) << c.tabla;
    }
    EXPECT_TRUE(ops->boxes.empty());
}

// Built on SyncTest and not on Nube, whose SetUp creates the statistics database that has to be
// absent here.
class SinEstadistica : public testsync::SyncTest {};

TEST_F(SinEstadistica, WithoutTheStatisticsDatabaseNothingIsAskedOrShown)
{
    // The callback would answer true, so the false result shows that the call gave up before
    // asking it.
    EXPECT_FALSE(BriscaCloud::TraeOrigenDelCentral(QStringLiteral("RM"), QStringLiteral("0001000001230"), [] { return true; }));
    EXPECT_FALSE(gBaseRemota().gOpenFlag);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
