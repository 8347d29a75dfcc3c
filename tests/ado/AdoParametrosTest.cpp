// Statements that differ only in their literals share one translation with
// the literals bound as parameters. Whatever the literal, the rows, column
// names and types, counts and errors are those of the text translated on its
// own: each family of texts runs in order on a connection that shares and on
// one that translates every text alone (PANOL_SIN_PARAMETROS=1), each on its
// own copy of the same database, and the two transcripts must be equal.
#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

const char *kTablas = R"(
CREATE TABLE ART (ID integer PRIMARY KEY AUTOINCREMENT, CODIGO varchar(10) COLLATE SUITE UNIQUE,
  DESCRIPCION varchar(30) COLLATE SUITE, CANTIDAD float, PRECIO money, FECHA datetime, ACTIVO bit NOT NULL DEFAULT 0,
  SUC varchar(4) COLLATE SUITE, N int);
INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, PRECIO, FECHA, ACTIVO, SUC, N) VALUES
  ('A1', 'TORNILLO', 1.5, 10, '2023-03-31 00:00:00', 1, '   1', 1),
  ('B2', 'it''s', 2, 20.5, '2023-04-01 10:00:00', 0, '0002', 2),
  ('C3', '[X] 50%', 0, 0, NULL, 1, '  12', 3);
)";

// Each family: texts of one shape (or nearly), run in order.
const std::vector<QStringList> kFamilias = {
    {"SELECT * FROM ART WHERE CODIGO = 'A1'", "SELECT * FROM ART WHERE CODIGO = 'B2'",
     "SELECT * FROM ART WHERE CODIGO = 'b2 '", "SELECT * FROM ART WHERE CODIGO = 'it''s'",
     "SELECT * FROM ART WHERE CODIGO = 'ZZ'", "SELECT * FROM ART WHERE CODIGO = N'C3'",
     "SELECT * FROM ART WHERE CODIGO = ''", "SELECT * FROM ART WHERE CODIGO = '12'"},
    // Date texts meet a date column: converted, or refused (241/242).
    {"SELECT DESCRIPCION FROM ART WHERE FECHA >= '31/03/2023'", "SELECT DESCRIPCION FROM ART WHERE FECHA >= '2023-04-01'",
     "SELECT DESCRIPCION FROM ART WHERE FECHA >= '01/04/2023 09:00'", "SELECT DESCRIPCION FROM ART WHERE FECHA >= '31/02/2023'",
     "SELECT DESCRIPCION FROM ART WHERE FECHA >= 'mañana'", "SELECT DESCRIPCION FROM ART WHERE FECHA >= '20230401'"},
    // Numbers meet a text column and compare as numbers.
    {"SELECT CODIGO FROM ART WHERE SUC = 1", "SELECT CODIGO FROM ART WHERE SUC = 2", "SELECT CODIGO FROM ART WHERE SUC = 12",
     "SELECT CODIGO FROM ART WHERE SUC = '0002'", "SELECT CODIGO FROM ART WHERE SUC = 0",
     "SELECT CODIGO FROM ART WHERE SUC = 1.0"},
    {"SELECT CODIGO FROM ART WHERE CANTIDAD = 1.5", "SELECT CODIGO FROM ART WHERE CANTIDAD = 1.50",
     "SELECT CODIGO FROM ART WHERE CANTIDAD = 2", "SELECT CODIGO FROM ART WHERE CANTIDAD = 2.0",
     "SELECT CODIGO FROM ART WHERE CANTIDAD = -1", "SELECT CODIGO FROM ART WHERE CANTIDAD > 99999999999999999999"},
    // Texts meet number and flag columns.
    {"SELECT CODIGO FROM ART WHERE N = '2'", "SELECT CODIGO FROM ART WHERE N = ' 3'", "SELECT CODIGO FROM ART WHERE N = ''",
     "SELECT CODIGO FROM ART WHERE N = 'x'", "SELECT CODIGO FROM ART WHERE N = 'y'"},
    {"SELECT CODIGO FROM ART WHERE ACTIVO = 'true'", "SELECT CODIGO FROM ART WHERE ACTIVO = 'False'",
     "SELECT CODIGO FROM ART WHERE ACTIVO = 1", "SELECT CODIGO FROM ART WHERE ACTIVO = 0",
     "SELECT CODIGO FROM ART WHERE ACTIVO = 5", "SELECT CODIGO FROM ART WHERE ACTIVO = 'si'"},
    // An unnamed literal column is named after its text.
    {"SELECT 'abc', CODIGO FROM ART WHERE ID = 1", "SELECT 'xyz', CODIGO FROM ART WHERE ID = 2",
     "SELECT 7, CODIGO FROM ART WHERE ID = 3", "SELECT 8 AS K, CODIGO FROM ART WHERE ID = 3",
     "SELECT CANTIDAD * 2 FROM ART WHERE ID = 1", "SELECT CANTIDAD * 3 FROM ART WHERE ID = 1"},
    // Positions in ORDER BY, TOP, CONVERT styles and LIKE patterns.
    {"SELECT CODIGO, DESCRIPCION FROM ART ORDER BY 2", "SELECT CODIGO, DESCRIPCION FROM ART ORDER BY 1 DESC",
     "SELECT TOP 1 CODIGO FROM ART ORDER BY CODIGO", "SELECT TOP 2 CODIGO FROM ART ORDER BY CODIGO",
     "SELECT CONVERT(VARCHAR(10), FECHA, 103) AS F FROM ART WHERE CODIGO = 'A1'",
     "SELECT CONVERT(VARCHAR(10), FECHA, 112) AS F FROM ART WHERE CODIGO = 'B2'",
     "SELECT CONVERT(VARCHAR(4), FECHA, 103) AS F FROM ART WHERE CODIGO = 'B2'",
     "SELECT CODIGO FROM ART WHERE DESCRIPCION LIKE 'TOR%'", "SELECT CODIGO FROM ART WHERE DESCRIPCION LIKE '[it]%'",
     "SELECT CODIGO FROM ART WHERE DESCRIPCION LIKE '%[%]%'", "SELECT CODIGO FROM ART WHERE DESCRIPCION LIKE 'it''%'",
     "SELECT CODIGO FROM ART GROUP BY CODIGO, 1", "SELECT CODIGO FROM ART GROUP BY CODIGO, 2"},
    // Expressions, concatenation, IN lists, ISNULL with a date.
    {"SELECT CANTIDAD * 2 + 1.5 AS X, ISNULL(FECHA, '01/01/2000') AS Y FROM ART WHERE CODIGO = 'C3'",
     "SELECT CANTIDAD * 3 + 0.25 AS X, ISNULL(FECHA, '02/01/2000') AS Y FROM ART WHERE CODIGO = 'A1'",
     "SELECT CODIGO + '-' + DESCRIPCION AS X FROM ART WHERE ID IN (1, 2)",
     "SELECT CODIGO + '/' + DESCRIPCION AS X FROM ART WHERE ID IN (3, 2)",
     "SELECT CODIGO + 5 AS X FROM ART WHERE ID IN (1)", "SELECT SUC + 5 AS X FROM ART WHERE ID IN (1)",
     "SELECT CODIGO FROM ART WHERE CODIGO = 'A1' AND 1 = 1", "SELECT CODIGO FROM ART WHERE CODIGO = 'A1' AND 2 = 3"},
    // Texts of digits only (a voucher's number, a branch) in every place: a
    // text column keeps their zeros, a number or flag column reads them as
    // numbers, a date column as dates, an unnamed column is named after them.
    {"SELECT CODIGO FROM ART WHERE SUC = '0002'", "SELECT CODIGO FROM ART WHERE SUC = '2'",
     "SELECT CODIGO FROM ART WHERE SUC = '00000012'", "SELECT CODIGO FROM ART WHERE SUC = '20230401'",
     "SELECT CODIGO FROM ART WHERE N = '0002'", "SELECT CODIGO FROM ART WHERE N = '3'",
     "SELECT CODIGO FROM ART WHERE N = '99999999999999999999'", "SELECT CODIGO FROM ART WHERE ACTIVO = '0'",
     "SELECT CODIGO FROM ART WHERE ACTIVO = '1'", "SELECT CODIGO FROM ART WHERE ACTIVO = '7'",
     "SELECT CODIGO FROM ART WHERE FECHA >= '20230401'", "SELECT CODIGO FROM ART WHERE FECHA >= '2023'",
     "SELECT CODIGO FROM ART WHERE FECHA >= '12345'", "SELECT '0001', CODIGO FROM ART WHERE ID = 1",
     "SELECT '0002', CODIGO FROM ART WHERE ID = 2", "SELECT CODIGO + '0001' AS X FROM ART WHERE ID = 1",
     "SELECT CODIGO + '0002' AS X FROM ART WHERE ID = 2", "SELECT N + '0005' AS X FROM ART WHERE ID = 1",
     "SELECT N + '6' AS X FROM ART WHERE ID = 2", "SELECT CODIGO FROM ART WHERE SUC IN ('0002', '  12')",
     "SELECT CODIGO FROM ART WHERE SUC IN ('0003', '  12')", "SELECT CODIGO FROM ART WHERE N IN ('0001', '3')",
     "SELECT CODIGO FROM ART WHERE N IN ('0002', '3')", "SELECT CODIGO FROM ART WHERE SUC LIKE '00%'",
     "SELECT CODIGO FROM ART WHERE SUC LIKE '000%'", "SELECT CODIGO FROM ART WHERE CODIGO = N'0001'",
     "SELECT CODIGO FROM ART WHERE CODIGO = N'12'"},
    {"INSERT INTO ART (CODIGO, DESCRIPCION, SUC, N, CANTIDAD, ACTIVO) VALUES ('00000002', '0001', '0001', '0007', '15', '1')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, SUC, N, CANTIDAD, ACTIVO) VALUES ('00000003', '0002', '0002', '8', '0016', '0')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, SUC, N, CANTIDAD, ACTIVO) VALUES ('00000003', '0002', '0002', '8', '16', '0')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, SUC, N, CANTIDAD, ACTIVO) VALUES ('123456789012', '3', '3', '9', '17', '5')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, SUC, N, CANTIDAD, ACTIVO) VALUES ('00000004', '4', '12345', '99999999999', '1', '0')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, FECHA) VALUES ('00000005', '5', '20230401')",
     "INSERT INTO ART (CODIGO, DESCRIPCION, FECHA) VALUES ('00000006', '6', '12345')",
     "UPDATE ART SET DESCRIPCION = '0009', N = '0010' WHERE CODIGO = '00000002'",
     "UPDATE ART SET DESCRIPCION = '0011', N = '12' WHERE CODIGO = '00000003'",
     "SELECT * FROM ART ORDER BY ID"},
    // Derived tables and joins: the literals inside them are the query's own,
    // those of a call or a type inside them stay in the text.
    {"SELECT S, SUM(Q) AS T FROM (SELECT SUC AS S, CANTIDAD * 2 AS Q FROM ART WHERE CODIGO <> 'A1') D GROUP BY S",
     "SELECT S, SUM(Q) AS T FROM (SELECT SUC AS S, CANTIDAD * 3 AS Q FROM ART WHERE CODIGO <> 'C3') D GROUP BY S",
     "SELECT S, SUM(Q) AS T FROM (SELECT SUC AS S, CANTIDAD * 2.5 AS Q FROM ART WHERE CODIGO <> '') D GROUP BY S",
     "SELECT S FROM (SELECT CASE WHEN CODIGO = 'B2' THEN 'si' ELSE 'no' END AS S FROM ART WHERE N >= 2) D",
     "SELECT S FROM (SELECT CASE WHEN CODIGO = 'C3' THEN 'sí' ELSE '0001' END AS S FROM ART WHERE N >= 1) D",
     "SELECT F FROM (SELECT CONVERT(VARCHAR(10), FECHA, 103) AS F FROM ART WHERE CODIGO = 'A1') D",
     "SELECT F FROM (SELECT CONVERT(VARCHAR(10), FECHA, 112) AS F FROM ART WHERE CODIGO = 'B2') D",
     "SELECT F FROM (SELECT FECHA AS F FROM ART WHERE FECHA >= '01/04/2023') D",
     "SELECT F FROM (SELECT FECHA AS F FROM ART WHERE FECHA >= 'ayer') D",
     "SELECT a.CODIGO FROM ART a JOIN (SELECT ID FROM ART WHERE SUC = '   1') b ON b.ID = a.ID WHERE a.N > 0",
     "SELECT a.CODIGO FROM ART a JOIN (SELECT ID FROM ART WHERE SUC = '0002') b ON b.ID = a.ID WHERE a.N > 1",
     "SELECT a.CODIGO FROM ART a LEFT JOIN (SELECT ID, 'x' AS M FROM ART WHERE CANTIDAD > 1.5) b ON b.ID = a.ID "
     "WHERE ISNULL(b.M, 'y') = 'x'",
     "SELECT a.CODIGO FROM ART a LEFT JOIN (SELECT ID, 'x' AS M FROM ART WHERE CANTIDAD > 0.5) b ON b.ID = a.ID "
     "WHERE ISNULL(b.M, 'y') = 'y'",
     "SELECT a.CODIGO FROM ART a CROSS JOIN ART b WHERE b.ID = a.ID AND b.ACTIVO = 1 AND a.CODIGO <> 'A1'",
     "SELECT a.CODIGO FROM ART a CROSS JOIN ART b WHERE b.ID = a.ID AND b.ACTIVO = 'true' AND a.CODIGO <> 'B2'"},
    // Changes: stored values, duplicates, widths, numbers refused, affected counts.
    {"INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('D4', 'NUEVO', 3, '15/05/2023', 5)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('E5', 'O''BRIEN', 4.25, '2023-05-16', 6)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('D4', 'DUP', 1, '15/05/2023', 5)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('LARGUISIMO12', 'X', 1, '15/05/2023', 5)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('F6', 'X', '1,5', '15/05/2023', 5)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC) VALUES ('G7', 'X', '2.5', '31/02/2023', 5)",
     "INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, SUC, ACTIVO) VALUES ('H8 ', 'ESPACIO   ', 1, NULL, 12345, 1)",
     "UPDATE ART SET CANTIDAD = CANTIDAD + 1 WHERE CODIGO = 'A1'", "UPDATE ART SET CANTIDAD = CANTIDAD + 2.5 WHERE CODIGO = 'b2'",
     "UPDATE ART SET DESCRIPCION = 'Z' WHERE FECHA < '01/04/2023'", "UPDATE ART SET DESCRIPCION = 'W' WHERE FECHA < '20230601'",
     "UPDATE ART SET SUC = 77 WHERE CODIGO = 'D4'", "UPDATE ART SET SUC = 'texto' WHERE CODIGO = 'D4'",
     "DELETE FROM ART WHERE CODIGO = 'E5'", "DELETE FROM ART WHERE CODIGO = 'nada'",
     "BEGIN TRANSACTION\rINSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('J9', 'LOTE')\rUPDATE ART SET N = 9 WHERE CODIGO = 'J9'\rCOMMIT TRANSACTION",
     "BEGIN TRANSACTION\rINSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('K1', 'LOTE')\rINSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('A1', 'DUP')\rUPDATE ART SET N = 10 WHERE CODIGO = 'K1'\rCOMMIT TRANSACTION",
     "SELECT * FROM ART ORDER BY ID"},
};

QString Valor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// Everything the program can read back from one call.
QString Transcripcion(ado::Connection &cnn, const QString &sql)
{
    QStringList t;
    long afectadas = -7;
    try {
        auto rs = cnn.Execute(sql, &afectadas);
        t << QStringLiteral("afectadas=%1").arg(afectadas);
        if (rs && rs->State() == ado::adStateOpen) {
            for (const auto &f : rs->Fields().list())
                t << QStringLiteral("col %1 %2 %3").arg(f.Name).arg(f.Type).arg(f.DefinedSize);
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList fila;
                for (const auto &f : rs->Fields().list())
                    fila << Valor(f.Value);
                t << fila.join(QLatin1Char('|'));
            }
        }
    } catch (const vb::Error &e) {
        t << QStringLiteral("error %1 %2").arg(e.Number).arg(e.Description);
    }
    for (int i = 0; i < cnn.Errors().Count(); ++i) {
        const ado::Error &e = cnn.Errors().Item(i);
        t << QStringLiteral("errors(%1) %2 %3 %4 %5").arg(i).arg(e.Number).arg(e.NativeError).arg(e.SQLState, e.Description);
    }
    return t.join(QLatin1Char('\n'));
}

class Parametros : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("PANOL_SCHEMA");
        qputenv("PANOL_SCHEMA", emptySchema_.path().toUtf8());
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kTablas));
        db_->CreateDatabase(db_->Server(), QStringLiteral("SOLA"), QString::fromUtf8(kTablas));
        qputenv("PANOL_SCHEMA", previous_);
    }
    // The copy SOLA, on a connection that translates every text alone.
    std::unique_ptr<ado::Connection> AbrirSinParametros()
    {
        qputenv("PANOL_SIN_PARAMETROS", "1");
        auto sola = std::make_unique<ado::Connection>();
        sola->Open(testsupport::EmbeddedDb::ConnectionStringFor(db_->Server(), QStringLiteral("SOLA")));
        qunsetenv("PANOL_SIN_PARAMETROS");
        return sola;
    }
    QTemporaryDir emptySchema_;
    QByteArray previous_;
    // Two databases of the same rows in one data folder.
    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

TEST_F(Parametros, EveryLiteralGivesWhatItsOwnTextGives)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();

    long compartidas = 0;
    for (const QStringList &familia : kFamilias) {
        for (const QString &sql : familia) {
            const long antes = ado::sqlite::SharedTranslationRuns();
            const QString propia = Transcripcion(*sola, sql);
            EXPECT_EQ(ado::sqlite::SharedTranslationRuns(), antes) << "shared with the switch off: " << sql.toStdString();
            const QString esperada = Transcripcion(*compartida, sql);
            compartidas += ado::sqlite::SharedTranslationRuns() - antes;
            EXPECT_EQ(esperada.toStdString(), propia.toStdString()) << sql.toStdString();
        }
    }
    // The families did share: most of their statements ran bound.
    EXPECT_GT(compartidas, 25);
}

TEST_F(Parametros, ASharedStatementReadsEachCallsOwnLiteral)
{
    auto cnn = db_->Open();
    const long antes = ado::sqlite::SharedTranslationRuns();
    const char *codigos[][2] = {{"A1", "TORNILLO"}, {"B2", "it's"}, {"C3", "[X] 50%"}, {"a1", "TORNILLO"}};
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto &c : codigos) {
            auto rs = cnn->Execute(QStringLiteral("SELECT DESCRIPCION FROM ART WHERE CODIGO = '%1'").arg(QLatin1String(c[0])));
            ASSERT_FALSE(rs->EOF_()) << c[0];
            EXPECT_EQ(rs->Fields()[0].Value.toString(), QString::fromUtf8(c[1]));
        }
    EXPECT_EQ(ado::sqlite::SharedTranslationRuns() - antes, 8);
    // A schema change drops what was learnt: the next run reads the new column.
    cnn->Execute(QStringLiteral("ALTER TABLE ART ADD EXTRA varchar(5)"));
    cnn->Execute(QStringLiteral("UPDATE ART SET EXTRA = 'e' WHERE CODIGO = 'B2'"));
    auto rs = cnn->Execute(QStringLiteral("SELECT * FROM ART WHERE CODIGO = 'B2'"));
    EXPECT_EQ(rs->Fields().Item(QStringLiteral("EXTRA")).Value.toString(), QStringLiteral("e"));
}

// A save batch far longer than a short text: statements of one shape with
// every kind of literal (flag values read as 0 or 1, numbers into text,
// quotes, dates, a duplicate key, a value too wide), then the table. The
// statements share their translation and compile once, and every row and
// error is the one each text gives on its own.
QString LoteLargo(int filas, const QString &cola)
{
    QString lote = QStringLiteral("BEGIN TRANSACTION\r");
    const char *flags[] = {"0", "1", "5", "-1", "0"};
    for (int i = 1; i <= filas; ++i) {
        QString codigo = QStringLiteral("L%1").arg(i);
        if (i == filas / 2)
            codigo = QStringLiteral("A1");  // taken: undone alone, the batch goes on
        if (i == filas / 3)
            codigo = QStringLiteral("DEMASIADOLARGO");  // refused as too wide
        lote += QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, FECHA, ACTIVO, SUC, N) "
                               "VALUES ('%1', 'it''s %2', %3.5, '%4/05/2023', %5, %6, %7)\r")
                    .arg(codigo)
                    .arg(i)
                    .arg(i % 7)
                    .arg(1 + i % 2)
                    .arg(QLatin1String(flags[i % 5]))
                    .arg(i % 3)
                    .arg(i);
    }
    return lote + cola + QStringLiteral("COMMIT TRANSACTION");
}

// A voucher's number written as a text of digits shares its statement with
// every other number, and each row keeps its own digits, zeros included.
TEST_F(Parametros, TextsOfDigitsShareAndKeepTheirZeros)
{
    auto cnn = db_->Open();
    const long antes = ado::sqlite::SharedTranslationRuns();
    const QStringList numeros{QStringLiteral("00000002"), QStringLiteral("00000010"), QStringLiteral("123"),
                              QStringLiteral("0")};
    long compilados = 0;
    for (const QString &n : numeros) {
        compilados = ado::sqlite::CompiledStatements();
        cnn->Execute(QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION, SUC) VALUES ('%1', 'RESERVA', '0001')").arg(n));
        if (n != numeros.first())  // the first number's statement serves the others, compiled once
            EXPECT_EQ(ado::sqlite::CompiledStatements(), compilados) << n.toStdString();
    }
    EXPECT_EQ(ado::sqlite::SharedTranslationRuns() - antes, 4);
    QStringList leidos;
    for (auto rs = cnn->Execute(QStringLiteral("SELECT CODIGO, SUC FROM ART WHERE DESCRIPCION = 'RESERVA' ORDER BY ID"));
         !rs->EOF_(); rs->MoveNext())
        leidos << rs->Fields()[0].Value.toString() + QLatin1Char('|') + rs->Fields()[1].Value.toString();
    EXPECT_EQ(leidos, (QStringList{QStringLiteral("00000002|0001"), QStringLiteral("00000010|0001"),
                                   QStringLiteral("123|0001"), QStringLiteral("0|0001")}));
}

TEST_F(Parametros, ALongBatchSharesItsStatementsAndGivesWhatEachTextGives)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();

    const QString lote = LoteLargo(300, QStringLiteral("UPDATE ART SET N = N + 1 WHERE CODIGO = 'L7'\r"));
    ASSERT_GT(lote.size(), 32 * 1024);
    const QString todo = QStringLiteral("SELECT * FROM ART ORDER BY ID");
    const QString propia = Transcripcion(*sola, lote) + Transcripcion(*sola, todo);
    const long compartidasAntes = ado::sqlite::SharedTranslationRuns();
    const long compiladasAntes = ado::sqlite::CompiledStatements();
    const QString esperada = Transcripcion(*compartida, lote) + Transcripcion(*compartida, todo);
    EXPECT_EQ(esperada.toStdString(), propia.toStdString());
    EXPECT_TRUE(propia.contains(QStringLiteral("2627"))) << propia.left(2000).toStdString();
    EXPECT_TRUE(propia.contains(QStringLiteral("8152"))) << propia.left(2000).toStdString();
    // Every INSERT ran bound; the flag values make a few variants of the one
    // shape, each compiled once (and once more to prove it).
    EXPECT_GE(ado::sqlite::SharedTranslationRuns() - compartidasAntes, 295);
    EXPECT_LE(ado::sqlite::CompiledStatements() - compiladasAntes, 20);

    // A second batch of the same shapes compiles nothing new.
    const QString otro = LoteLargo(300, QString()).replace(QStringLiteral("'L"), QStringLiteral("'M"));
    const QString otraPropia = Transcripcion(*sola, otro);
    const long compiladas = ado::sqlite::CompiledStatements();
    EXPECT_EQ(Transcripcion(*compartida, otro).toStdString(), otraPropia.toStdString());
    EXPECT_LE(ado::sqlite::CompiledStatements() - compiladas, 2);
}

TEST_F(Parametros, AShortSaveBatchCompilesItsStatementsOnce)
{
    auto cnn = db_->Open();
    // Each call with its own values: the rows it writes hold them.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        QString lote = QStringLiteral("BEGIN TRANSACTION\r");
        QStringList esperadas;
        for (int i = 1; i <= 5; ++i) {
            lote += QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION, N) VALUES ('S%1%2', 'X%1', %3)\r")
                        .arg(vuelta)
                        .arg(i)
                        .arg(vuelta * 10 + i);
            esperadas << QStringLiteral("S%1%2|X%1|%3").arg(vuelta).arg(i).arg(vuelta * 10 + i);
        }
        lote += QStringLiteral("UPDATE ART SET CANTIDAD = CANTIDAD - %1 WHERE CODIGO = 'A1'\r").arg(vuelta + 1);
        const long antes = ado::sqlite::CompiledStatements();
        long afectadas = 0;
        cnn->Execute(lote, &afectadas);
        if (vuelta > 0)
            EXPECT_EQ(ado::sqlite::CompiledStatements() - antes, 0) << "call " << vuelta;
        EXPECT_EQ(afectadas, 6);
        QStringList filas;
        for (auto rs = cnn->Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION, N FROM ART WHERE ID > 3 ORDER BY ID"));
             !rs->EOF_(); rs->MoveNext())
            filas << QStringLiteral("%1|%2|%3").arg(rs->Fields()[0].Value.toString(), rs->Fields()[1].Value.toString(),
                                                    rs->Fields()[2].Value.toString());
        EXPECT_EQ(filas, esperadas);
        EXPECT_DOUBLE_EQ(cnn->Execute(QStringLiteral("SELECT CANTIDAD FROM ART WHERE CODIGO = 'A1'"))->Fields()[0].Value.toDouble(),
                         1.5 - (vuelta + 1));
        cnn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    }
}

// A statement of a thousand literals (a save's guard over every code it
// writes) is proven once and shared by the next one with other values,
// each giving what its own text gives. One whose literals the translation
// reads into something else (texts of digits compared with a number
// column become numbers) is refused and keeps its own translation.
TEST_F(Parametros, AThousandLiteralStatementSharesUnlessALiteralIsReadIntoSomethingElse)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();

    struct Caso {
        const char *sql;      // %1: the list
        const char *literal;  // %1: the literal's number
        const char *primeros; // the list's first literals, which meet rows
        bool comparte;
    };
    const Caso casos[] = {
        {"SELECT CODIGO FROM ART WHERE RTRIM(CODIGO) IN (%1) ORDER BY CODIGO", "'X%1'", "'A1', 'C3'", true},
        {"SELECT CODIGO FROM ART WHERE ID IN (%1) ORDER BY CODIGO", "%1", "1, 3", true},
        {"SELECT CODIGO FROM ART WHERE SUC IN (%1) ORDER BY CODIGO", "'%1'", "'0002'", true},
        {"UPDATE ART SET CANTIDAD = CANTIDAD + 0.5 WHERE CODIGO IN (%1)", "'Y%1'", "'B2'", true},
        {"SELECT CODIGO FROM ART WHERE N IN (%1) ORDER BY CODIGO", "'%1'", "'0002', '0003'", false},
    };
    for (const Caso &c : casos) {
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QStringList lista{QString::fromLatin1(c.primeros)};
            for (int i = 0; i < 1000; ++i)
                lista << QString::fromLatin1(c.literal).arg(1000 + vuelta * 5000 + i);
            const QString sql = QString::fromLatin1(c.sql).arg(lista.join(QStringLiteral(", ")));
            const QString propia = Transcripcion(*sola, sql);
            const long antes = ado::sqlite::SharedTranslationRuns();
            EXPECT_EQ(Transcripcion(*compartida, sql).toStdString(), propia.toStdString()) << c.sql;
            EXPECT_EQ(ado::sqlite::SharedTranslationRuns() - antes, c.comparte ? 1 : 0) << c.sql << " call " << vuelta;
        }
    }
}

// A name holding a question mark (a caption asked as a column's name) is
// no parameter of the shared statement: the statement shares, and each run
// gives what its own text gives, the name included.
TEST_F(Parametros, ANameWithAQuestionMarkIsNoParameter)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();
    for (const char *codigo : {"A1", "B2", "C3"}) {
        const QString sql = QStringLiteral("SELECT DESCRIPCION AS [¿Qué es?], N AS \"Cuántos?\" FROM ART "
                                           "WHERE CODIGO = '%1'").arg(QString::fromLatin1(codigo));
        const QString propia = Transcripcion(*sola, sql);
        const long antes = ado::sqlite::SharedTranslationRuns();
        EXPECT_EQ(Transcripcion(*compartida, sql).toStdString(), propia.toStdString());
        EXPECT_EQ(ado::sqlite::SharedTranslationRuns() - antes, 1) << codigo;
    }
}

// A save batch longer than several parts of the split: most statements
// follow one of their kind and are read against it; the rest (a comment, a
// semicolon, an IF, a statement going on past the last one's end, words
// in small letters, a value of another kind, a duplicate key) end such a
// row as the full split does. Every row and error is the one each text
// gives on its own.
TEST_F(Parametros, AVeryLongBatchSplitsAsTheFullSplitDoes)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();
    // Blocks of rows of one kind, longer than a part of the split, each
    // ending in something that breaks the row.
    const char *finales[] = {" -- nota\r", ";\r", "\rIF EXISTS (SELECT 1 FROM ART WHERE N = 3) UPDATE ART SET N = 4\r",
                             " AND SUC = '0001'\r",  // after a block of UPDATE
                             "\rupdate ART set N = 7 where CODIGO = 'R3'\r", "\rINSERT INTO ART (CODIGO, DESCRIPCION) VALUES ('A1', 'DUP')\r",
                             " ", "\rSELECT N FROM ART WHERE CODIGO = 'R9'\r"};
    QString lote = QStringLiteral("BEGIN TRANSACTION\r");
    int i = 0;
    for (int bloque = 0; bloque < 24; ++bloque) {
        for (int fila = 0; fila < 120; ++fila) {
            ++i;
            if (bloque % 2 == 0)
                lote += QStringLiteral("INSERT INTO ART (CODIGO, DESCRIPCION, CANTIDAD, SUC, N) VALUES ('R%1', 'it''s %1', %2.5, '%3', %1)")
                            .arg(i)
                            .arg(i % 7)
                            .arg(QLatin1String(i % 97 ? "0001" : "X1"));
            else
                lote += QStringLiteral("UPDATE ART SET N = %1, CANTIDAD = CANTIDAD + 1 WHERE CODIGO = 'R%2'").arg(i).arg(i - 120);
            lote += fila + 1 < 120 ? QStringLiteral("\r") : QString::fromLatin1(finales[bloque % std::size(finales)]);
        }
    }
    lote += QStringLiteral("SELECT COUNT(*) AS C, SUM(N) AS S, SUM(CANTIDAD) AS Q FROM ART\rCOMMIT TRANSACTION");
    ASSERT_GT(lote.size(), 3 * 64 * 1024);
    const QString todo = QStringLiteral("SELECT * FROM ART ORDER BY ID");
    const QString propia = Transcripcion(*sola, lote) + Transcripcion(*sola, todo);
    const long antes = ado::sqlite::SharedTranslationRuns();
    const QString esperada = Transcripcion(*compartida, lote) + Transcripcion(*compartida, todo);
    EXPECT_EQ(esperada.toStdString(), propia.toStdString());
    EXPECT_TRUE(propia.contains(QStringLiteral("2627"))) << propia.left(2000).toStdString();
    EXPECT_GE(ado::sqlite::SharedTranslationRuns() - antes, 2800);
}

// A compile error anywhere in a long batch runs nothing of it.
TEST_F(Parametros, ALongBatchWithAnUnknownColumnRunsNothing)
{
    auto cnn = db_->Open();
    const QString lote = LoteLargo(200, QStringLiteral("UPDATE ART SET NOEXISTE = 1 WHERE CODIGO = 'L7'\r"));
    EXPECT_THROW(cnn->Execute(lote), vb::Error);
    EXPECT_EQ(cnn->Errors()[0].NativeError, 207);
    EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM ART"))->Fields()[0].Value.toInt(), 3);
}

} // namespace

// A list's rows run a few statements in turn, each found again by its shape
// and its compiled statement without rehashing their texts. Whatever the
// layer remembered of them gives way when the statement cache turns over and
// when another connection changes the schema: every call reads what a fresh
// connection reads.
TEST_F(Parametros, StatementsRunInTurnReadWhatAFreshConnectionReads)
{
    auto cnn = db_->Open();
    const QStringList turno = {QStringLiteral("SELECT DESCRIPCION FROM ART WHERE CODIGO = '$C'"),
                               QStringLiteral("SELECT CODIGO FROM ART WHERE SUC = $N"),
                               QStringLiteral("SELECT sum(CANTIDAD) AS S FROM ART WHERE CODIGO <> '$C'")};
    const char *codigos[] = {"A1", "B2", "C3", "a1", "ZZ"};
    auto vuelta = [&](const char *etapa) {
        for (int i = 0; i < 10; ++i)
            for (const QString &forma : turno) {
                const QString sql = QString(forma)
                                        .replace(QStringLiteral("$C"), QLatin1String(codigos[i % 5]))
                                        .replace(QStringLiteral("$N"), QString::number(i % 4));
                auto fresca = db_->Open();
                cnn->Errors().Clear();
                EXPECT_EQ(Transcripcion(*cnn, sql).toStdString(), Transcripcion(*fresca, sql).toStdString())
                    << etapa << ": " << sql.toStdString();
            }
    };
    vuelta("first");
    // More texts than the statement cache keeps: the turn's statements leave it.
    for (int i = 0; i < 300; ++i)
        cnn->Execute(QStringLiteral("SELECT CODIGO AS C%1 FROM ART WHERE CODIGO = 'A1'").arg(i));
    vuelta("after the cache turned over");
    // Another connection makes SUC a number and changes the rows.
    auto otra = db_->Open();
    otra->Execute(QStringLiteral("DROP TABLE ART"));
    otra->Execute(QStringLiteral("CREATE TABLE ART (ID integer PRIMARY KEY, SUC int, CODIGO varchar(10) COLLATE SUITE, "
                                 "CANTIDAD float, DESCRIPCION varchar(30) COLLATE SUITE)"));
    otra->Execute(QStringLiteral("INSERT INTO ART (ID, SUC, CODIGO, CANTIDAD, DESCRIPCION) VALUES "
                                 "(1, 1, 'A1', 4, 'NUEVO'), (2, 2, 'C3', 0.5, 'OTRO'), (3, 12, 'B2', 7, 'it''s')"));
    vuelta("after another connection changed the schema");
    auto rs = cnn->Execute(QStringLiteral("SELECT DESCRIPCION FROM ART WHERE CODIGO = 'A1'"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields()[0].Value.toString(), QStringLiteral("NUEVO"));
}

namespace {

// Runs `sql` on the connection that translates every text alone and on
// the sharing one (the `i`th text of a run): both must read the same.
// Returns how many statements ran shared.
long CorreEnAmbas(ado::Connection &sola, ado::Connection &compartida, const QString &sql, int i)
{
    const long antes = ado::sqlite::SharedTranslationRuns();
    const QString propia = Transcripcion(sola, sql);
    const QString esperada = Transcripcion(compartida, sql);
    EXPECT_EQ(esperada.toStdString(), propia.toStdString()) << i << ": " << sql.toStdString();
    return ado::sqlite::SharedTranslationRuns() - antes;
}

} // namespace

// Seeded random texts of a few shapes, each with several text literals
// (plain, accented, quoted, blank, padded) and sums whose type follows the
// rows found (a number, a fraction or none): run in any order, a shared
// statement gives what its text gives translated alone.
TEST_F(Parametros, SeededRandomTextsGiveWhatTheirOwnTextsGive)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();
    const QStringList formas = {
        QStringLiteral("SELECT CODIGO, DESCRIPCION FROM ART WHERE DESCRIPCION = '$1' OR CODIGO = '$2' OR SUC = '$3'"),
        QStringLiteral("SELECT sum(CANTIDAD) AS S, count(*) AS C FROM ART WHERE CODIGO = '$1' OR DESCRIPCION = '$2'"),
        QStringLiteral("SELECT sum(N) FROM ART WHERE CODIGO IN ('$1', '$2', '$3')"),
        QStringLiteral("SELECT max(DESCRIPCION) AS M, sum(PRECIO) AS P FROM ART WHERE SUC = '$3' AND CODIGO <> '$1'"),
    };
    const QStringList valores = {QStringLiteral("A1"),       QStringLiteral("b2"),     QStringLiteral("C3 "),
                                 QStringLiteral("it''s"),    QStringLiteral("TORNILLO"), QStringLiteral("[X] 50%"),
                                 QStringLiteral("ñandú"),    QStringLiteral(""),       QStringLiteral("   1"),
                                 QStringLiteral("0002"),     QStringLiteral("Ünï''co"), QStringLiteral("zz zz")};
    std::mt19937 azar(20261215);
    auto uno = [&] { return valores[int(azar() % unsigned(valores.size()))]; };
    long compartidas = 0;
    for (int i = 0; i < 300; ++i) {
        QString sql = formas[int(azar() % unsigned(formas.size()))];
        sql.replace(QStringLiteral("$1"), uno()).replace(QStringLiteral("$2"), uno()).replace(QStringLiteral("$3"), uno());
        compartidas += CorreEnAmbas(*sola, *compartida, sql, i);
        if (HasFailure())
            break;
    }
    EXPECT_GT(compartidas, 150);
}

// Seeded random texts whose literals stand inside derived tables, nested
// ones and joins, each literal of any kind a program writes there (codes,
// digits, dates, numbers, flags, blanks, quotes, calls and types): run in
// any order, a shared statement gives what its text gives translated alone.
TEST_F(Parametros, SeededRandomDerivedTablesGiveWhatTheirOwnTextsGive)
{
    auto sola = AbrirSinParametros();
    auto compartida = db_->Open();
    const QStringList formas = {
        QStringLiteral("SELECT X FROM (SELECT $C AS X FROM ART WHERE $W) D"),
        QStringLiteral("SELECT S, SUM(Q) AS T, COUNT(*) AS K FROM (SELECT $C AS S, CANTIDAD * $N AS Q FROM ART WHERE $W) D "
                       "GROUP BY S"),
        QStringLiteral("SELECT a.CODIGO, b.M FROM ART a JOIN (SELECT ID, $C AS M FROM ART WHERE $W) b ON b.ID = a.ID "
                       "WHERE $V"),
        QStringLiteral("SELECT a.CODIGO, b.M FROM ART a LEFT JOIN (SELECT ID, CASE WHEN $W THEN $L ELSE $L END AS M "
                       "FROM ART) b ON b.ID = a.ID ORDER BY a.ID"),
        QStringLiteral("SELECT Y FROM (SELECT X AS Y FROM (SELECT $C AS X, N FROM ART WHERE $W) E WHERE N >= $N) D"),
        QStringLiteral("SELECT a.CODIGO FROM ART a CROSS JOIN ART b WHERE b.ID = a.ID AND $V AND b.CODIGO <> $L"),
        QStringLiteral("SELECT SUM(Q * F) AS T FROM (SELECT ISNULL(CANTIDAD, $N) AS Q, CASE WHEN SUC = $L THEN 1 ELSE "
                       "(SELECT N FROM ART i WHERE i.ID = m.ID) END AS F FROM ART m WHERE $W) Filas"),
    };
    const QStringList columnas = {QStringLiteral("CODIGO"), QStringLiteral("SUC"), QStringLiteral("N"),
                                  QStringLiteral("CANTIDAD"), QStringLiteral("PRECIO"), QStringLiteral("FECHA"),
                                  QStringLiteral("ACTIVO"), QStringLiteral("DESCRIPCION")};
    const QStringList literales = {
        QStringLiteral("'A1'"),         QStringLiteral("'b2 '"),        QStringLiteral("'it''s'"),
        QStringLiteral("''"),           QStringLiteral("'   1'"),       QStringLiteral("'0002'"),
        QStringLiteral("'12'"),         QStringLiteral("'31/03/2023'"), QStringLiteral("'20230401'"),
        QStringLiteral("'2023-04-01 10:00:00'"), QStringLiteral("'true'"), QStringLiteral("N'C3'"),
        QStringLiteral("'[X] 50%'"),    QStringLiteral("1"),            QStringLiteral("2.5"),
        QStringLiteral("-1"),           QStringLiteral("0"),            QStringLiteral("'1,5'"),
        QStringLiteral("'ñandú'"),      QStringLiteral("12345678901"),  QStringLiteral("'x'")};
    const QStringList numeros = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0.5"), QStringLiteral("3.25"),
                                 QStringLiteral("-1"), QStringLiteral("100")};
    const QStringList operadores = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<")};
    std::mt19937 azar(20261217);
    const auto de = [&](const QStringList &l) { return l[int(azar() % unsigned(l.size()))]; };
    const auto condicion = [&](const QString &prefijo) {
        QString c = prefijo + de(columnas) + QLatin1Char(' ') + de(operadores) + QLatin1Char(' ') + de(literales);
        switch (azar() % 4) {
        case 0:
            return c + QStringLiteral(" AND ") + prefijo + de(columnas) + QStringLiteral(" IS NOT NULL");
        case 1:
            return QStringLiteral("(") + c + QStringLiteral(" OR ") + prefijo + QStringLiteral("CODIGO IN (") +
                   de(literales) + QStringLiteral(", ") + de(literales) + QStringLiteral("))");
        case 2:
            return c + QStringLiteral(" AND ISNULL(") + prefijo + QStringLiteral("N, ") + de(numeros) +
                   QStringLiteral(") >= ") + de(numeros);
        default:
            return c;
        }
    };
    const auto columna = [&] {
        switch (azar() % 3) {
        case 0:
            return QStringLiteral("CONVERT(VARCHAR(10), FECHA, ") + (azar() % 2 ? QStringLiteral("103)") : QStringLiteral("112)"));
        case 1:
            return de(columnas) + QStringLiteral(" + ") + de(literales);
        default:
            return de(columnas);
        }
    };
    long compartidas = 0;
    for (int i = 0; i < 400; ++i) {
        QString sql = de(formas);
        // Each mark takes its own value, left to right.
        for (const auto &[marca, valor] : std::initializer_list<std::pair<const char *, std::function<QString()>>>{
                 {"$W", [&] { return condicion(QString()); }},
                 {"$V", [&] { return condicion(QStringLiteral("a.")); }},
                 {"$C", columna},
                 {"$L", [&] { return de(literales); }},
                 {"$N", [&] { return de(numeros); }}})
            for (qsizetype p; (p = sql.indexOf(QLatin1String(marca))) >= 0;)
                sql.replace(p, 2, valor());
        compartidas += CorreEnAmbas(*sola, *compartida, sql, i);
        if (HasFailure())
            break;
    }
    // Most of them ran bound.
    EXPECT_GT(compartidas, 100);
}

// Texts of one shape whose literals differ in type, scale or range (an int
// and a number beyond it, 12.50 and 1.505, a number and a float): whichever
// runs first on a connection, each answers what its own text answers alone.
TEST_F(Parametros, ALiteralOfAnotherTypeScaleOrRangeAnswersAsItsOwnText)
{
    auto sola = AbrirSinParametros();
    const struct {
        const char *primero;
        const char *despues;
        const char *servidor = nullptr;  // the server's answer to `despues`, where the table knows it
    } casos[] = {
        {"SELECT d.q * 3 AS r, CONVERT(varchar(20), d.q) AS t FROM (SELECT 12.50 AS q) d",
         "SELECT d.q * 3 AS r, CONVERT(varchar(20), d.q) AS t FROM (SELECT 1.505 AS q) d", "double:4.515|QString:1.505"},
        {"SELECT AVG(n) AS a FROM (SELECT 3000000000 AS n UNION ALL SELECT 1) d",
         "SELECT AVG(n) AS a FROM (SELECT 1 AS n UNION ALL SELECT 2) d", "int:1"},
        {"SELECT SUM(n) AS s FROM (SELECT 3000000000 AS n UNION ALL SELECT 1) d",
         "SELECT SUM(n) AS s FROM (SELECT 2147483647 AS n UNION ALL SELECT 1) d", " 8115 "},
        {"SELECT CASE WHEN N > 1 THEN 1.5 ELSE 2 END AS c FROM ART ORDER BY ID",
         "SELECT CASE WHEN N > 1 THEN 1.25 ELSE 2 END AS c FROM ART ORDER BY ID"},
        {"SELECT CASE WHEN N > 1 THEN 10 ELSE 2 END AS c FROM ART ORDER BY ID",
         "SELECT CASE WHEN N > 1 THEN 10.5 ELSE 2 END AS c FROM ART ORDER BY ID"},
        {"SELECT 1.5 * 2 AS a", "SELECT 1.25 * 2 AS a"},
        {"SELECT 1.5 * 2 AS a", "SELECT 1.5 * 3000000000 AS a"},
        {"SELECT 1.0 / 3 AS a", "SELECT 1.0 / 1234567 AS a"},
        {"SELECT 2147483647 + 1 AS a", "SELECT 2147483648 + 1 AS a"},
        {"SELECT 12.50 * 3 AS a", "SELECT 1.505 * 3 AS a"},
        {"SELECT 1.5 AS a", "SELECT 1e3 AS a"},
        {"SELECT PRECIO + 1.5 AS a FROM ART ORDER BY ID", "SELECT PRECIO + 1.255 AS a FROM ART ORDER BY ID"},
        {"SELECT PRECIO * 2 AS a FROM ART ORDER BY ID", "SELECT PRECIO * 2.125 AS a FROM ART ORDER BY ID"},
        {"SELECT N + 1 AS a FROM ART ORDER BY ID", "SELECT N + 2147483647 AS a FROM ART ORDER BY ID"},
        {"SELECT N + 1 AS a FROM ART ORDER BY ID", "SELECT N + 3000000000 AS a FROM ART ORDER BY ID"},
        {"SELECT N * 1.5 AS a FROM ART ORDER BY ID", "SELECT N * 1.505 AS a FROM ART ORDER BY ID"},
        {"SELECT CODIGO FROM ART WHERE ID IN (1, 2) ORDER BY ID", "SELECT CODIGO FROM ART WHERE ID IN (1.5, 3000000000) ORDER BY ID"},
        {"SELECT CODIGO FROM ART WHERE ID IN (1, 2) ORDER BY ID", "SELECT CODIGO FROM ART WHERE ID IN (2147483647, 3) ORDER BY ID"},
        {"SELECT x + 'zz' AS y, LEN(x) AS l FROM (SELECT 'abcd' AS x) d", "SELECT x + 'zz' AS y, LEN(x) AS l FROM (SELECT 'ab ' AS x) d"},
        {"SELECT x FROM (SELECT N'abcd' AS x UNION ALL SELECT 'ab') d", "SELECT x FROM (SELECT 'abcd' AS x UNION ALL SELECT N'ab') d"},
        {"INSERT INTO ART (CODIGO, DESCRIPCION, PRECIO) VALUES ('Z1', 'abcd', 1.5)",
         "INSERT INTO ART (CODIGO, DESCRIPCION, PRECIO) VALUES ('Z2', 'abcdefghijklmnopqrstuvwxyz0123456789', 12345678901234567.125)"},
        {"UPDATE ART SET N = N + 1 WHERE ID = 1", "UPDATE ART SET N = N + 3000000000 WHERE ID = 1"},
        // an aggregate's own scale: AVG's decimals are max(s, 6), SUM's digits 38
        {"SELECT CAST(AVG(d.q) AS varchar(40)) AS a FROM (SELECT 12.50 AS q) d",
         "SELECT CAST(AVG(d.q) AS varchar(40)) AS a FROM (SELECT 1.2345678 AS q) d", "QString:1.2345678"},
        {"SELECT CAST(SUM(d.q) * 2.5 AS varchar(60)) AS a FROM (SELECT 12.50 AS q) d",
         "SELECT CAST(SUM(d.q) * 2.5 AS varchar(60)) AS a FROM (SELECT 1.2345678 AS q) d"},
        {"SELECT CAST(d.q * 1234567890123456789.5 AS varchar(60)) AS a FROM (SELECT 12.50 AS q) d",
         "SELECT CAST(d.q * 1234567890123456789.5 AS varchar(60)) AS a FROM (SELECT 1.234567890123456789 AS q) d"},
        // a UNION's column over all its members
        {"SELECT CAST(x AS varchar(30)) AS t FROM (SELECT 7 AS x UNION ALL SELECT 2.5) d ORDER BY x",
         "SELECT CAST(x AS varchar(30)) AS t FROM (SELECT 7 AS x UNION ALL SELECT 2.125) d ORDER BY x", "QString:7.000"},
    };
    for (const auto &c : casos)
        for (int orden = 0; orden < 2; ++orden) {
            auto compartida = db_->Open();  // nothing learnt before
            const char *textos[] = {orden ? c.despues : c.primero, orden ? c.primero : c.despues};
            for (const char *t : textos) {
                const QString sql = QString::fromLatin1(t);
                sola->Errors().Clear();  // an earlier text's error is no answer of this one
                compartida->Errors().Clear();
                const QString leida = Transcripcion(*compartida, sql);
                EXPECT_EQ(leida.toStdString(), Transcripcion(*sola, sql).toStdString()) << t << " after " << textos[0];
                if (c.servidor && t == c.despues)
                    EXPECT_TRUE(leida.contains(QLatin1String(c.servidor))) << t << " after " << textos[0] << ":\n"
                                                                           << leida.toStdString();
            }
        }
}

// Texts of one shape with literals of one type, precision and scale still
// share one compiled form: a program's statement repeated with new values
// pays no translation.
TEST_F(Parametros, LiteralsOfOneTypeStillShareTheirForm)
{
    auto cnn = db_->Open();
    const QStringList familias[] = {
        {QStringLiteral("SELECT d.q * 3 AS r, CONVERT(varchar(20), d.q) AS t FROM (SELECT 12.50 AS q) d"),
         QStringLiteral("SELECT d.q * 7 AS r, CONVERT(varchar(20), d.q) AS t FROM (SELECT 99.25 AS q) d")},
        {QStringLiteral("SELECT AVG(n) AS a FROM (SELECT 1 AS n UNION ALL SELECT 2) d"),
         QStringLiteral("SELECT AVG(n) AS a FROM (SELECT 12345 AS n UNION ALL SELECT 7) d")},
        {QStringLiteral("SELECT CODIGO FROM ART WHERE ID = 1"), QStringLiteral("SELECT CODIGO FROM ART WHERE ID = 123456")},
        {QStringLiteral("UPDATE ART SET CANTIDAD = CANTIDAD + 1.5 WHERE ID = 1"),
         QStringLiteral("UPDATE ART SET CANTIDAD = CANTIDAD + 22.75 WHERE ID = 2")},
        // numbers wider than the probes
        {QStringLiteral("SELECT CANTIDAD + 99999999999999.99 AS x FROM ART WHERE ID = 1"),
         QStringLiteral("SELECT CANTIDAD + 12345678901234.50 AS x FROM ART WHERE ID = 2")},
        {QStringLiteral("SELECT CODIGO FROM ART WHERE CANTIDAD < 12345678901234"),
         QStringLiteral("SELECT CODIGO FROM ART WHERE CANTIDAD < 98765432109876")},
    };
    for (const QStringList &f : familias) {
        cnn->Execute(f[0]);
        const long antes = ado::sqlite::SharedTranslationRuns();
        const long compiladas = ado::sqlite::CompiledStatements();
        cnn->Execute(f[1]);
        EXPECT_EQ(ado::sqlite::SharedTranslationRuns() - antes, 1) << f[1].toStdString();
        EXPECT_EQ(ado::sqlite::CompiledStatements() - compiladas, 0) << f[1].toStdString();
    }
}

// Seeded random texts of the shapes the engine shares (derived tables,
// joins, IN lists, CASE, arithmetic on literals and on columns of every
// number type, aggregates over derived tables, ISNULL, BETWEEN, HAVING,
// subqueries, changes), each run right after another of its shape whose
// numbers and texts differ in type, precision, scale, range and length, in
// both orders (on two sharing connections): each answers what its own text
// answers alone.
TEST_F(Parametros, SeededRandomNumbersOfOtherTypesAnswerAsTheirOwnTexts)
{
    auto sola = AbrirSinParametros();
    auto primero = db_->Open();  // runs each pair in its order
    auto segundo = db_->Open();  // and in the other
    for (ado::Connection *cnn : {sola.get(), primero.get()})
        cnn->Execute(QStringLiteral(
            "CREATE TABLE NUM (ID int PRIMARY KEY, D decimal(10,3), G bigint, S smallint, M money)\r"
            "INSERT INTO NUM (ID, D, G, S, M) VALUES (1, 1.25, 5000000000, 3, 10.5)\r"
            "INSERT INTO NUM (ID, D, G, S, M) VALUES (2, 0.125, 1, -2, 0)\r"
            "INSERT INTO NUM (ID, D, G, S, M) VALUES (3, NULL, NULL, 100, 7.25)"));
    for (ado::Connection *cnn : {sola.get(), segundo.get()})
        ASSERT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) FROM NUM WHERE S IS NOT NULL"))->Fields()[0].Value.toInt(), 3);
    const QStringList formas = {
        QStringLiteral("SELECT d.q * $N AS r, CONVERT(varchar(30), d.q) AS t FROM (SELECT $N AS q) d"),
        QStringLiteral("SELECT SUM(n) AS s, AVG(n) AS a, MIN(n) AS m FROM (SELECT $N AS n UNION ALL SELECT $N) d"),
        QStringLiteral("SELECT AVG(n) AS a, COUNT(*) AS k FROM (SELECT $N AS n UNION ALL SELECT $N UNION ALL SELECT $N) d"),
        QStringLiteral("SELECT $N * $N AS p, $N + $N AS s, $N - $N AS d"),
        QStringLiteral("SELECT $N / $N AS q"),
        QStringLiteral("SELECT CASE WHEN N > $N THEN $N ELSE $N END AS c FROM ART ORDER BY ID"),
        QStringLiteral("SELECT CODIGO, N + $N AS a, PRECIO * $N AS b, CANTIDAD - $N AS c FROM ART ORDER BY ID"),
        QStringLiteral("SELECT CODIGO, PRECIO / $N AS b FROM ART WHERE N IN ($N, $N) ORDER BY ID"),
        QStringLiteral("SELECT CODIGO FROM ART WHERE PRECIO IN ($N, $N) OR N = $N ORDER BY ID"),
        QStringLiteral("SELECT a.CODIGO, b.q FROM ART a JOIN (SELECT ID, N * $N AS q FROM ART WHERE N >= $N) b "
                       "ON b.ID = a.ID ORDER BY a.ID"),
        QStringLiteral("SELECT SUM(q) AS s, MAX(q) AS m FROM (SELECT PRECIO + $N AS q FROM ART UNION ALL SELECT $N) d"),
        QStringLiteral("SELECT CONVERT(varchar(30), x) AS t, x * 2 AS y FROM (SELECT CASE WHEN ID = 1 THEN $N ELSE $N END AS x "
                       "FROM ART) d ORDER BY t"),
        QStringLiteral("UPDATE ART SET PRECIO = PRECIO + $N WHERE N = $N"),
        QStringLiteral("SELECT ISNULL(D, $N) AS x, COALESCE(G, $N, 0) AS y FROM NUM ORDER BY ID"),
        QStringLiteral("SELECT ID FROM NUM WHERE D BETWEEN $N AND $N OR M > -$N ORDER BY ID"),
        QStringLiteral("SELECT -$N * D AS x, G + $N AS y, S * $N AS z FROM NUM ORDER BY ID"),
        QStringLiteral("SELECT D / $N AS x, S % $N AS y FROM NUM ORDER BY ID"),
        QStringLiteral("SELECT S, SUM(M) AS s FROM NUM GROUP BY S HAVING SUM(M) >= $N ORDER BY S"),
        QStringLiteral("SELECT (SELECT MAX(S) FROM NUM) + $N AS x"),
        QStringLiteral("SELECT CASE D WHEN $N THEN 'a' WHEN $N THEN 'bcd' ELSE $S END AS x FROM NUM ORDER BY ID"),
        QStringLiteral("SELECT CASE WHEN ID = 1 THEN $S ELSE $S END AS x, $S + CONVERT(varchar(10), ID) AS y FROM NUM ORDER BY ID"),
        QStringLiteral("SELECT x FROM (SELECT $S AS x UNION ALL SELECT $S) d ORDER BY x"),
        QStringLiteral("SELECT MAX(x) AS m, MIN(x) AS n FROM (SELECT D * $N AS x FROM NUM) d"),
        QStringLiteral("SELECT SUM(D * $N) AS s, AVG(S + $N) AS a FROM NUM"),
        QStringLiteral("SELECT CODIGO FROM ART WHERE SUC = $N OR DESCRIPCION = $S ORDER BY ID"),
        QStringLiteral("UPDATE NUM SET D = $N, M = $N, S = $N WHERE ID = 2"),
        QStringLiteral("SELECT D, M, S FROM NUM WHERE ID = 2"),
        // aggregates and products past 38 digits over literals of other scales
        QStringLiteral("SELECT CAST(AVG(d.q) AS varchar(60)) AS a, CAST(SUM(d.q) AS varchar(60)) AS s FROM (SELECT $N AS q) d"),
        QStringLiteral("SELECT CAST(SUM(d.q) * $N AS varchar(80)) AS p FROM (SELECT $N AS q UNION ALL SELECT $N) d"),
        QStringLiteral("SELECT CAST(d.q * $N * $N AS varchar(80)) AS p FROM (SELECT $N AS q) d"),
        QStringLiteral("SELECT CAST(AVG(D * $N) AS varchar(60)) AS a, CAST(SUM(D) * $N AS varchar(80)) AS s FROM NUM"),
        QStringLiteral("SELECT CAST(x AS varchar(60)) AS t, x / 2 AS h FROM (SELECT $N AS x UNION ALL SELECT $N) d ORDER BY t"),
        QStringLiteral("SELECT CAST(CASE WHEN ID = 1 THEN $N ELSE D END AS varchar(60)) AS c FROM NUM ORDER BY ID"),
    };
    const QStringList numeros = {
        QStringLiteral("1"),          QStringLiteral("7"),           QStringLiteral("12"),        QStringLiteral("0"),
        QStringLiteral("1234"),       QStringLiteral("123456789"),   QStringLiteral("2147483647"), QStringLiteral("2147483648"),
        QStringLiteral("3000000000"), QStringLiteral("12345678901234"), QStringLiteral("1.5"),    QStringLiteral("12.50"),
        QStringLiteral("1.505"),      QStringLiteral("0.5"),         QStringLiteral("0.0001"),    QStringLiteral("123456.789"),
        QStringLiteral("99999999999999.99"), QStringLiteral("2.0"),  QStringLiteral("10.25"),     QStringLiteral("7.125"),
        QStringLiteral("32767"),      QStringLiteral("32768"),       QStringLiteral("1e2"),
        QStringLiteral("12345678901234567890123"), QStringLiteral("1.2345678"), QStringLiteral("0.123456789"),
        QStringLiteral("123.4567890123"), QStringLiteral("12345678901234567890.5"), QStringLiteral("$2.5")};
    const QStringList textos = {QStringLiteral("'A1'"),   QStringLiteral("'ab'"),     QStringLiteral("''"),
                                QStringLiteral("'0002'"), QStringLiteral("'12345678901234567890'"),
                                QStringLiteral("N'ñandú'"), QStringLiteral("'1.5'"), QStringLiteral("'x y z '"),
                                QStringLiteral("'abcdefghijklmnopqrstuvwxyz01234567'"), QStringLiteral("N'Z9'")};
    std::mt19937 azar(20261217);
    const auto texto = [&](const QString &forma) {
        QString sql = forma;
        for (const auto &[marca, lista] : {std::pair{"$N", &numeros}, std::pair{"$S", &textos}})
            for (qsizetype p; (p = sql.indexOf(QLatin1String(marca))) >= 0;)
                sql.replace(p, 2, (*lista)[int(azar() % unsigned(lista->size()))]);
        return sql;
    };
    const auto corre = [&](ado::Connection &cnn, const QString &sql, const QString &antes, int i) {
        sola->Errors().Clear();
        cnn.Errors().Clear();
        const QString propia = Transcripcion(*sola, sql);
        EXPECT_EQ(Transcripcion(cnn, sql).toStdString(), propia.toStdString())
            << i << ": " << sql.toStdString() << "\n  after " << antes.toStdString();
    };
    const long antes = ado::sqlite::SharedTranslationRuns();
    for (int i = 0; i < 500 && !HasFailure(); ++i) {
        const QString forma = formas[int(azar() % unsigned(formas.size()))];
        const QString a = texto(forma), b = texto(forma);
        corre(*primero, a, QString(), i);
        corre(*primero, b, a, i);
        corre(*segundo, b, QString(), i);
        corre(*segundo, a, b, i);
    }
    // Texts of a type met before still ran shared.
    EXPECT_GT(ado::sqlite::SharedTranslationRuns() - antes, 500);
}
