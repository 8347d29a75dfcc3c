// Statements a storeroom's reports and batches run, answered by the embedded
// engine through the database tool, against the answers SQL Server's own
// reference documents. Each statement runs on a row of whole values and on a
// row of fractions; an answer is the server's, or the server's error.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

class ServerAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tool_ = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("panol-sql"));
        if (!QFileInfo::exists(tool_))
            return;
        data_ = std::make_unique<QTemporaryDir>();
        ASSERT_EQ(Run({QStringLiteral("--create"), QStringLiteral("EMBEBIDO"), QStringLiteral("DEMO"), QStringLiteral("--demo")}).first, 0);
        // Row 1 holds whole values, row 2 fractions.
        const auto made = Run({Cs()}, "CREATE TABLE Valores (Id int PRIMARY KEY, Cantidad int, Costo money, Importe decimal(12,2),"
                                      " Factor float, Fecha datetime, Texto varchar(40), Codigo varchar(10), Falta int, Nota varchar(4), Marca bit)\r\n"
                                      "INSERT INTO Valores VALUES (1, 45, 10, 45, 100, '20260611 00:00:00', 'Pañol señalización', '12', NULL, NULL, 1)\r\n"
                                      "INSERT INTO Valores VALUES (2, 7, 10.5, 45.75, 2.5, '20260611 18:30:00', 'ábc', 'A12', NULL, NULL, 0)\r\n");
        ASSERT_EQ(made.first, 0) << made.second.toStdString();
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override
    {
        if (!QFileInfo::exists(tool_))
            GTEST_SKIP() << "panol-sql is not built beside the tests";
    }

    static QString Cs() { return QStringLiteral("Provider=SQLOLEDB;Server=EMBEBIDO;Database=DEMO;UId=DEMO;Pwd=DEMO;"); }

    static std::pair<int, QString> Run(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PANOL_DATOS"), data_->path());
        p.setProcessEnvironment(env);
        p.start(tool_, args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    // The batch's answer: values one per line, without the "R" headers; an
    // error as "error NATIVE" (the words are the engine's, the number the server's).
    static QString Answer(const QString &statement)
    {
        const QString out = Run({Cs()}, statement.toUtf8()).second;
        QStringList lines;
        static const QRegularExpression error(QStringLiteral("^(error \\d+):"));
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QLatin1String("R"))
                continue;
            const auto m = error.match(line);
            lines << (m.hasMatch() ? m.captured(1) : line);
        }
        return lines.join(QLatin1Char('|'));
    }

    static inline QString tool_;
    static inline std::unique_ptr<QTemporaryDir> data_;
};

struct Case {
    const char *where;      // where the server documents the answer
    const char *statement;  // %1 is the row: 1 whole values, 2 fractions
    const char *whole, *fraction;
};

void Check(const Case *cases, size_t n, const std::function<QString(const QString &)> &answer)
{
    for (size_t i = 0; i < n; ++i) {
        const Case &c = cases[i];
        const QString st = QString::fromUtf8(c.statement);
        SCOPED_TRACE(std::string(c.where) + ": " + c.statement);
        EXPECT_EQ(answer(st.arg(1)), QString::fromUtf8(c.whole)) << "whole values";
        EXPECT_EQ(answer(st.arg(2)), QString::fromUtf8(c.fraction)) << "fractions";
    }
}

TEST_F(ServerAnswers, NumbersKeepTheirTypeThroughArithmetic)
{
    const Case cases[] = {
        {"T-SQL / (Divide): the result takes the operand type of higher precedence (money)",
         "SELECT Costo / 4 AS R FROM Valores WHERE Id = %1", "2.5", "2.625"},
        {"Data type precedence: money over int, so the division is not an integer one",
         "SELECT Costo * 121 / 100 AS R FROM Valores WHERE Id = %1", "12.1", "12.705"},
        {"T-SQL / (Divide): decimal dividend", "SELECT Importe / 4 AS R FROM Valores WHERE Id = %1", "11.25", "11.4375"},
        {"T-SQL / (Divide): an integer divided by an integer truncates", "SELECT Cantidad / 4 AS R FROM Valores WHERE Id = %1", "11", "1"},
        {"T-SQL % (Modulus)", "SELECT Cantidad % 4 AS R FROM Valores WHERE Id = %1", "1", "3"},
        {"CAST and CONVERT: decimal(p,s) target, then decimal division",
         "SELECT CAST(Cantidad AS DECIMAL(10,2)) / 4 AS R FROM Valores WHERE Id = %1", "11.25", "1.75"},
        {"CAST and CONVERT: CONVERT(numeric(p,s), x)", "SELECT CONVERT(NUMERIC(10,2), Cantidad) / 4 AS R FROM Valores WHERE Id = %1",
         "11.25", "1.75"},
        {"CAST and CONVERT, truncating and rounding results: to decimal rounds",
         "SELECT CAST(Importe * 1.005 AS DECIMAL(10,2)) AS R FROM Valores WHERE Id = %1", "45.23", "45.98"},
        {"CAST and CONVERT, truncating and rounding results: money to int rounds",
         "SELECT CAST(Costo AS INT) AS R FROM Valores WHERE Id = %1", "10", "11"},
        {"CAST and CONVERT, truncating and rounding results: decimal to int truncates",
         "SELECT CAST(Importe AS INT) AS R FROM Valores WHERE Id = %1", "45", "45"},
        {"SUM: money argument gives money; COUNT gives int",
         "SELECT SUM(Costo) / (COUNT(*) * 4) AS R FROM Valores WHERE Id = %1", "2.5", "2.625"},
        {"Data type precedence: a subquery's money result divided by an int",
         "SELECT (SELECT SUM(Costo) FROM Valores WHERE Id = %1) / 4 AS R", "2.5", "2.625"},
        {"money: four decimal places", "SELECT Costo / 3 AS R FROM Valores WHERE Id = %1", "3.3333", "3.5"},
        {"ROUND: a negative length rounds left of the decimal point",
         "SELECT ROUND(Importe * 100, -2) AS R FROM Valores WHERE Id = %1", "4500", "4600"},
        {"ROUND: length 1", "SELECT ROUND(Importe, 1) AS R FROM Valores WHERE Id = %1", "45", "45.8"},
        {"ROUND: a function other than 0 truncates", "SELECT ROUND(Importe, 0, 1) AS R FROM Valores WHERE Id = %1", "45", "45"},
        {"ROUND: an int stays an int", "SELECT ROUND(Cantidad, -1) AS R FROM Valores WHERE Id = %1", "50", "10"},
        {"AVG: the average of money is money", "SELECT AVG(Costo) AS R FROM Valores WHERE Id >= %1", "10.25", "10.5"},
        {"SUM: the sum of an int column is an int (error 8115 beyond it)",
         "SELECT SUM(Cantidad * 47721858) AS R FROM Valores WHERE Id >= %1", "error 8115", "334053006"},
        {"AVG: the average of an int column is an int",
         "SELECT AVG(Cantidad) AS R FROM Valores WHERE Id <= %1 + 1", "26", "26"},
        {"Precision, scale, and length: decimal + decimal is exact at the larger scale, so equal sums compare equal",
         "SELECT CASE WHEN Importe * 0.1 + Importe * 0.2 = Importe * 0.3 THEN 'igual' ELSE 'distinto' END AS R FROM Valores WHERE Id = %1",
         "igual", "igual"},
        {"SUM: the sum of decimals is a decimal: movements that net to zero leave no balance",
         "SELECT COUNT(*) AS R FROM (SELECT Importe * 0.1 AS x FROM Valores WHERE Id = %1 UNION ALL SELECT Importe * 0.2 FROM Valores "
         "WHERE Id = %1 UNION ALL SELECT Importe * -0.3 FROM Valores WHERE Id = %1) t HAVING SUM(x) <> 0",
         "", ""},
        {"SUM: the sum of money is money (four places), exact",
         "SELECT CASE WHEN SUM(Costo * 0.1) + SUM(Costo * 0.2) = SUM(Costo * 0.3) THEN 'igual' ELSE 'distinto' END AS R FROM Valores WHERE Id = %1",
         "igual", "igual"},
        {"Precision, scale, and length: an int constant is a decimal of its digits, e1 / e2 has scale max(6, s1 + p2 + 1), cut",
         "SELECT CAST(Importe / 7 AS VARCHAR(20)) AS R FROM Valores WHERE Id = %1", "6.428571", "6.535714"},
        {"Precision, scale, and length: 1 / 3.0 is a numeric(8,6), so times 3 is not 1",
         "SELECT %1 / 3.0 * 3 AS R", "0.999999", "1.999998"},
        {"Precision, scale, and length: an int column is a decimal(10,0) in a division",
         "SELECT CAST(Importe / Cantidad AS VARCHAR(30)) AS R FROM Valores WHERE Id = %1", "1.0000000000000", "6.5357142857142"},
        {"ROUND: the result keeps the argument's type; ROUND(748.58, -3) does not fit a decimal(5,2) (overflow)",
         "SELECT ROUND(748.58, -3) + %1 AS R", "error 8115", "error 8115"},
        {"ROUND: ROUND(748.58, -4) is 0", "SELECT ROUND(748.58, -4) * %1 AS R", "0", "0"},
    };
    Check(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, UpdatesStoreTheServersValue)
{
    const Case cases[] = {
        {"Data type precedence: money * int / int stored in a money column",
         "BEGIN TRANSACTION\r\nUPDATE Valores SET Costo = Costo * 121 / 100 WHERE Id = %1\r\n"
         "SELECT Costo AS R FROM Valores WHERE Id = %1\r\nROLLBACK TRANSACTION",
         "12.1", "12.705"},
        {"CAST and CONVERT, truncating and rounding results: a decimal stored in an int column is cut",
         "BEGIN TRANSACTION\r\nUPDATE Valores SET Cantidad = Importe / 4 WHERE Id = %1\r\n"
         "SELECT Cantidad AS R FROM Valores WHERE Id = %1\r\nROLLBACK TRANSACTION",
         "11", "11"},
        {"SET ARITHABORT / error 8134: a division by zero ends the statement and stores nothing",
         "UPDATE Valores SET Costo = Costo / (Cantidad - Cantidad) WHERE Id = %1\r\nSELECT Costo AS R FROM Valores WHERE Id = %1",
         "10|error 8134|error 3621", "10.5|error 8134|error 3621"},
        {"UPPER: case mapping of every letter, stored by an UPDATE",
         "BEGIN TRANSACTION\r\nUPDATE Valores SET Texto = UPPER(Texto) WHERE Id = %1\r\n"
         "SELECT Texto AS R FROM Valores WHERE Id = %1\r\nROLLBACK TRANSACTION",
         "PAÑOL SEÑALIZACIÓN", "ÁBC"},
    };
    Check(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, ErrorsWhereTheServerErrs)
{
    const Case cases[] = {
        {"Error 8134 (divide by zero)", "SELECT Costo / 0 AS R FROM Valores WHERE Id = %1", "error 8134", "error 8134"},
        {"Error 8134 with int operands", "SELECT Cantidad % (Id - Id) AS R FROM Valores WHERE Id = %1", "error 8134",
         "error 8134"},
        {"CAST and CONVERT: a text that is no int is error 245", "SELECT CAST(Codigo AS INT) AS R FROM Valores WHERE Id = %1", "12",
         "error 245"},
        {"CAST and CONVERT: CONVERT(int, '12a') is error 245", "SELECT CONVERT(INT, Codigo + 'a') AS R FROM Valores WHERE Id = %1",
         "error 245", "error 245"},
        {"Data type precedence: '1.5' + int converts the text to int, error 245",
         "SELECT '1.5' + Cantidad AS R FROM Valores WHERE Id = %1", "error 245", "error 245"},
        {"Data type precedence: a numeric text + int", "SELECT '12' + Cantidad AS R FROM Valores WHERE Id = %1", "57", "19"},
        {"Data type precedence: decimal + 'x' is error 8114", "SELECT Importe + 'x' AS R FROM Valores WHERE Id = %1", "error 8114",
         "error 8114"},
        {"Data type precedence: a varchar column compared with an int converts the column (245)",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Codigo = 12", "1", "error 245"},
        {"int: an overflow is error 8115", "SELECT Cantidad + 2147483610 AS R FROM Valores WHERE Id = %1", "error 8115",
         "2147483617"},
        {"int: 2147483647 + 1 is error 8115", "SELECT 2147483647 + %1 AS R", "error 8115", "error 8115"},
        {"Data type precedence: a text literal compared with an int column becomes an int: '7.0' is error 245",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Cantidad = '7.0'", "error 245", "error 245"},
        {"Data type precedence: a text literal compared with a decimal column that is no number is error 8114",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Importe = 'x'", "error 8114", "error 8114"},
        {"CAST and CONVERT: an empty text is 0 as an int or money but no decimal (8114)",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Cantidad + Costo <> '' AND Importe = ''", "error 8114", "error 8114"},
        {"Data type precedence: a numeric text compared with a decimal column is its number",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Importe IN ('45.00', '45.75')", "1", "2"},
        {"IN: each text of the list becomes the int column's type (245)",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Cantidad IN ('8', 'x')", "error 245", "error 245"},
        {"SUM and AVG: a bit column is error 8117", "SELECT SUM(Marca) AS R FROM Valores WHERE Id = %1", "error 8117", "error 8117"},
        {"UNION: a column takes the type of highest precedence among the members; a text that is no int is error 245",
         "SELECT Cantidad AS R FROM Valores WHERE Id = %1 UNION ALL SELECT Codigo FROM Valores WHERE Id = %1", "45|12", "error 245"},
        {"UNION: a text member beside an int literal", "SELECT 'a' AS R UNION SELECT %1", "error 245", "error 245"},
        {"CAST and CONVERT, truncating: an int too long for the varchar is *",
         "SELECT CAST(Cantidad AS VARCHAR(1)) AS R FROM Valores WHERE Id = %1", "*", "7"},
        {"CAST and CONVERT, truncating: a decimal too long for the varchar is error 8115",
         "SELECT CAST(Importe AS VARCHAR(4)) AS R FROM Valores WHERE Id = %1", "error 8115", "error 8115"},
        {"DATEPART: an unknown datepart is error 155", "SELECT DATEPART(fortnight, Fecha) AS R FROM Valores WHERE Id = %1",
         "error 155", "error 155"},
        {"LEFT: a negative length is an error (537), as LEFT(x, CHARINDEX(' ', x) - 1) meets on a text without a blank",
         "SELECT LEFT(Texto, CHARINDEX(' ', Texto) - 1) AS R FROM Valores WHERE Id = %1", "Pañol", "error 537"},
        {"SUBSTRING: a negative length is an error (537)", "SELECT SUBSTRING(Texto, 2, %1 - 3) AS R FROM Valores WHERE Id = %1",
         "error 537", "error 537"},
        {"RIGHT: a negative length is an error (536)", "SELECT RIGHT(Texto, %1 - 3) AS R FROM Valores WHERE Id = %1", "error 536",
         "error 536"},
        {"ISNULL: the replacement takes the checked expression's type: a text that is no int is error 245",
         "SELECT ISNULL(CASE WHEN Id = 9 THEN Cantidad END, Codigo) AS R FROM Valores WHERE Id = %1", "12", "error 245"},
        {"CASE: the result has the type of highest precedence: a text result beside an int is converted (245)",
         "SELECT CASE WHEN Id = 1 THEN Cantidad ELSE Codigo END AS R FROM Valores WHERE Id = %1", "45", "error 245"},
        {"CASE: a text result takes the highest type among the numbers, not the last one's: a decimal",
         "SELECT CASE WHEN Id = 9 THEN Importe WHEN Id = 8 THEN Cantidad ELSE '%1.5' END AS R FROM Valores WHERE Id = %1", "1.5",
         "2.5"},
    };
    Check(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, DatesAndStyles)
{
    const Case cases[] = {
        {"+ (Add): datetime + number adds days", "SELECT Fecha + 30 AS R FROM Valores WHERE Id = %1", "2026-07-11 00:00:00",
         "2026-07-11 18:30:00"},
        {"- (Subtract): datetime - number subtracts days", "SELECT Fecha - 7 AS R FROM Valores WHERE Id = %1", "2026-06-04 00:00:00",
         "2026-06-04 18:30:00"},
        {"+ (Add): a fraction of a day is a time", "SELECT Fecha + 0.25 AS R FROM Valores WHERE Id = %1", "2026-06-11 06:00:00",
         "2026-06-12 00:30:00"},
        {"- (Subtract): in a WHERE against a date", "SELECT Id AS R FROM Valores WHERE Id = %1 AND Fecha >= CONVERT(DATETIME, '20260620') - 9",
         "1", "2"},
        {"CAST and CONVERT, date styles: 103 after adding days",
         "SELECT CONVERT(VARCHAR(10), Fecha + 30, 103) AS R FROM Valores WHERE Id = %1", "11/07/2026", "11/07/2026"},
        {"CAST and CONVERT, date styles: 1 (mm/dd/yy)", "SELECT CONVERT(VARCHAR(8), Fecha, 1) AS R FROM Valores WHERE Id = %1",
         "06/11/26", "06/11/26"},
        {"CAST and CONVERT, date styles: 3 (dd/mm/yy)", "SELECT CONVERT(VARCHAR(8), Fecha, 3) AS R FROM Valores WHERE Id = %1",
         "11/06/26", "11/06/26"},
        {"CAST and CONVERT, date styles: 4 (dd.mm.yy)", "SELECT CONVERT(VARCHAR(8), Fecha, 4) AS R FROM Valores WHERE Id = %1",
         "11.06.26", "11.06.26"},
        {"CAST and CONVERT, date styles: 5 (dd-mm-yy)", "SELECT CONVERT(VARCHAR(8), Fecha, 5) AS R FROM Valores WHERE Id = %1",
         "11-06-26", "11-06-26"},
        {"CAST and CONVERT, date styles: 10 (mm-dd-yy)", "SELECT CONVERT(VARCHAR(8), Fecha, 10) AS R FROM Valores WHERE Id = %1",
         "06-11-26", "06-11-26"},
        {"CAST and CONVERT, date styles: 11 (yy/mm/dd)", "SELECT CONVERT(VARCHAR(8), Fecha, 11) AS R FROM Valores WHERE Id = %1",
         "26/06/11", "26/06/11"},
        {"CAST and CONVERT, date styles: 12 (yymmdd)", "SELECT CONVERT(VARCHAR(6), Fecha, 12) AS R FROM Valores WHERE Id = %1",
         "260611", "260611"},
        {"CAST and CONVERT, date styles: 100 (mon dd yyyy hh:miAM)",
         "SELECT CONVERT(VARCHAR(30), Fecha, 100) AS R FROM Valores WHERE Id = %1", "Jun 11 2026 12:00AM", "Jun 11 2026  6:30PM"},
        {"CAST and CONVERT, date styles: 0 is the default", "SELECT CONVERT(VARCHAR(30), Fecha) AS R FROM Valores WHERE Id = %1",
         "Jun 11 2026 12:00AM", "Jun 11 2026  6:30PM"},
        {"CAST and CONVERT, date styles: 106 (dd mon yyyy)", "SELECT CONVERT(VARCHAR(11), Fecha, 106) AS R FROM Valores WHERE Id = %1",
         "11 Jun 2026", "11 Jun 2026"},
        {"CAST and CONVERT, date styles: 108 (hh:mi:ss)", "SELECT CONVERT(VARCHAR(8), Fecha, 108) AS R FROM Valores WHERE Id = %1",
         "00:00:00", "18:30:00"},
        {"CAST and CONVERT, date styles: 112 (yyyymmdd)", "SELECT CONVERT(VARCHAR(8), Fecha, 112) AS R FROM Valores WHERE Id = %1",
         "20260611", "20260611"},
        {"CAST and CONVERT, date styles: 120 (ODBC canonical)",
         "SELECT CONVERT(VARCHAR(19), Fecha, 120) AS R FROM Valores WHERE Id = %1", "2026-06-11 00:00:00", "2026-06-11 18:30:00"},
        {"CAST and CONVERT, date styles: 126 (ISO 8601)", "SELECT CONVERT(VARCHAR(30), Fecha, 126) AS R FROM Valores WHERE Id = %1",
         "2026-06-11T00:00:00", "2026-06-11T18:30:00"},
        {"CAST and CONVERT, date styles: 101 reads a text month first",
         "SELECT CONVERT(DATETIME, '0%1/11/2026 10:15', 101) AS R", "2026-01-11 10:15:00", "2026-02-11 10:15:00"},
        {"CAST and CONVERT, date styles: 103 reads a text day first", "SELECT CONVERT(DATETIME, '0%1/11/2026', 103) AS R",
         "2026-11-01 00:00:00", "2026-11-02 00:00:00"},
        {"YEAR / MONTH of a text date (SET DATEFORMAT dmy)",
         "SELECT MONTH(CONVERT(VARCHAR(10), Fecha, 103)) * 10000 + YEAR('05/12/2026') AS R FROM Valores WHERE Id = %1", "62026",
         "62026"},
        {"DATEADD: month", "SELECT DATEADD(month, 1, Fecha) AS R FROM Valores WHERE Id = %1", "2026-07-11 00:00:00",
         "2026-07-11 18:30:00"},
        {"DATEADD: day, negative number", "SELECT DATEADD(dd, -11, Fecha) AS R FROM Valores WHERE Id = %1", "2026-05-31 00:00:00",
         "2026-05-31 18:30:00"},
        {"DATEADD: month at a month's end takes the last day", "SELECT DATEADD(m, %1, '20260131') AS R", "2026-02-28 00:00:00",
         "2026-03-31 00:00:00"},
        {"DATEADD: hour", "SELECT DATEADD(hour, 6, Fecha) AS R FROM Valores WHERE Id = %1", "2026-06-11 06:00:00", "2026-06-12 00:30:00"},
        {"DATEDIFF: day boundaries", "SELECT DATEDIFF(day, '20260101', Fecha) AS R FROM Valores WHERE Id = %1", "161", "161"},
        {"DATEDIFF: month boundaries crossed", "SELECT DATEDIFF(month, '20251231', Fecha) AS R FROM Valores WHERE Id = %1", "6", "6"},
        {"DATEDIFF: year boundaries crossed", "SELECT DATEDIFF(year, '20251231 23:59', Fecha) AS R FROM Valores WHERE Id = %1", "1",
         "1"},
        {"DATEDIFF: hour", "SELECT DATEDIFF(hour, '20260611', Fecha) AS R FROM Valores WHERE Id = %1", "0", "18"},
        {"DATEPART: weekday with the default first day (Sunday = 1)",
         "SELECT DATEPART(weekday, Fecha) AS R FROM Valores WHERE Id = %1", "5", "5"},
        {"DATEPART: quarter and dayofyear", "SELECT DATEPART(qq, Fecha) * 1000 + DATEPART(dy, Fecha) AS R FROM Valores WHERE Id = %1",
         "2162", "2162"},
        {"DATEPART: hour and minute", "SELECT DATEPART(hh, Fecha) * 100 + DATEPART(mi, Fecha) AS R FROM Valores WHERE Id = %1", "0",
         "1830"},
        {"- (Subtract): a text beside a datetime is converted to datetime; the difference counts from 1900-01-01",
         "SELECT Fecha - '20260601' AS R FROM Valores WHERE Id = %1", "1900-01-11 00:00:00", "1900-01-11 18:30:00"},
        {"- (Subtract): the same in a WHERE", "SELECT Id AS R FROM Valores WHERE Id = %1 AND Fecha - '20260601' >= '19000111 12:00'",
         "", "2"},
        {"CAST and CONVERT: an int as a datetime counts days from 1900-01-01",
         "SELECT CONVERT(DATETIME, 46000 + %1) AS R", "2025-12-12 00:00:00", "2025-12-13 00:00:00"},
        {"DATEADD and DATEDIFF: 0 is 1900-01-01, so DATEADD(day, DATEDIFF(day, 0, d), 0) is d's day at midnight",
         "SELECT DATEADD(day, DATEDIFF(day, 0, Fecha), 0) AS R FROM Valores WHERE Id = %1", "2026-06-11 00:00:00",
         "2026-06-11 00:00:00"},
        {"YEAR: of 0, 1900", "SELECT YEAR(0) * 10 + %1 AS R", "19001", "19002"},
        {"SET DATEFORMAT and Using Date and Time Data, numeric date formats: under dmy a year-first 'yyyy-mm-dd' is read"
         " year, day, month for datetime",
         "SELECT CONVERT(DATETIME, '2026-06-1%1') AS R", "2026-11-06 00:00:00", "2026-12-06 00:00:00"},
        {"Using Date and Time Data, numeric date formats: the same with a time", "SELECT CAST('2026-06-1%1 10:00' AS DATETIME) AS R",
         "2026-11-06 10:00:00", "2026-12-06 10:00:00"},
        {"Using Date and Time Data, numeric date formats: year, day, month with a last part above 12 is error 242",
         "SELECT CONVERT(DATETIME, '2026-0%1-13') AS R", "error 242", "error 242"},
        {"Using Date and Time Data, numeric date formats: a year-first text compared with a datetime reads year, day, month",
         "SELECT Id AS R FROM Valores WHERE Id = %1 AND Fecha >= '2026-06-11'", "", ""},
        {"Using Date and Time Data, unseparated string format: 'yyyymmdd' whatever the setting",
         "SELECT CONVERT(DATETIME, '2026061%1') AS R", "2026-06-11 00:00:00", "2026-06-12 00:00:00"},
        {"ISO 8601 format 'yyyy-mm-ddThh:mm:ss': not affected by SET DATEFORMAT or SET LANGUAGE",
         "SELECT CONVERT(DATETIME, '2026-06-1%1T10:00:00') AS R", "2026-06-11 10:00:00", "2026-06-12 10:00:00"},
        {"DATENAME: month and weekday (us_english)",
         "SELECT DATENAME(month, Fecha) + ' ' + DATENAME(weekday, Fecha) AS R FROM Valores WHERE Id = %1", "June Thursday",
         "June Thursday"},
    };
    Check(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, TextOfNumbersAndStrings)
{
    const Case cases[] = {
        {"CAST and CONVERT, float and real styles: 0 gives at most 6 digits",
         "SELECT CAST(Factor AS VARCHAR) AS R FROM Valores WHERE Id = %1", "100", "2.5"},
        {"CAST and CONVERT, float and real styles: 0, scientific when needed",
         "SELECT CAST(Factor * 12345.67 AS VARCHAR) AS R FROM Valores WHERE Id = %1", "1.23457e+006", "30864.2"},
        {"CAST and CONVERT, money styles: 0 (two decimals)", "SELECT CAST(Costo AS VARCHAR) AS R FROM Valores WHERE Id = %1", "10.00",
         "10.50"},
        {"CAST and CONVERT, money styles: 1 (commas every three digits)",
         "SELECT CONVERT(VARCHAR, Costo * 1000, 1) AS R FROM Valores WHERE Id = %1", "10,000.00", "10,500.00"},
        {"CAST and CONVERT, money styles: 2 (four decimals)", "SELECT CONVERT(VARCHAR, Costo, 2) AS R FROM Valores WHERE Id = %1",
         "10.0000", "10.5000"},
        {"decimal and numeric: a decimal's text keeps its scale",
         "SELECT CAST(Importe AS VARCHAR(10)) AS R FROM Valores WHERE Id = %1", "45.00", "45.75"},
        {"UPPER", "SELECT UPPER(Texto) AS R FROM Valores WHERE Id = %1", "PAÑOL SEÑALIZACIÓN", "ÁBC"},
        {"LEN: a money value is measured as its text", "SELECT LEN(Costo) AS R FROM Valores WHERE Id = %1", "5", "5"},
        {"LEFT: a datetime is read as its text (style 0)", "SELECT LEFT(Fecha, 11) AS R FROM Valores WHERE Id = %1", "Jun 11 2026",
         "Jun 11 2026"},
        {"LOWER", "SELECT LOWER(UPPER(Texto)) AS R FROM Valores WHERE Id = %1", "pañol señalización", "ábc"},
        {"REPLICATE: zero padding", "SELECT REPLICATE('0', 6 - LEN(Cantidad)) + CAST(Cantidad AS VARCHAR) AS R FROM Valores WHERE Id = %1",
         "000045", "000007"},
        {"RIGHT and REPLICATE", "SELECT RIGHT(REPLICATE('0', 8) + CONVERT(VARCHAR(8), Cantidad), 8) AS R FROM Valores WHERE Id = %1",
         "00000045", "00000007"},
        {"STR: length and decimals, right-aligned and rounded", "SELECT STR(Importe, 8, 1) AS R FROM Valores WHERE Id = %1",
         "    45.0", "    45.8"},
        {"STR: default length 10, no decimals", "SELECT STR(Cantidad) AS R FROM Valores WHERE Id = %1", "        45", "         7"},
        {"STR: a number longer than the length gives stars", "SELECT STR(Cantidad * 1000, 3) AS R FROM Valores WHERE Id = %1", "***",
         "***"},
        {"SPACE", "SELECT '[' + SPACE(%1) + ']' AS R", "[ ]", "[  ]"},
        {"SUBSTRING: a start before 1 counts against the length (start + length - 1 characters)",
         "SELECT '[' + SUBSTRING(Codigo, %1 - 2, 3) + ']' AS R FROM Valores WHERE Id = %1", "[1]", "[A1]"},
        {"LEFT and RIGHT: a length beyond the text gives the whole text",
         "SELECT LEFT(Codigo, 9) + '|' + RIGHT(Codigo, 9) AS R FROM Valores WHERE Id = %1", "12|12", "A12|A12"},
        {"ISNULL: the replacement is cut to the checked column's length (varchar(4))",
         "SELECT ISNULL(Nota, Texto) + '|' AS R FROM Valores WHERE Id = %1", "Paño|", "ábc|"},
        {"ISNULL: the replacement takes the checked int's type (4.5 is cut to 4); COALESCE the highest precedence",
         "SELECT ISNULL(Falta, Importe / 10) + COALESCE(Falta, Importe / 10) AS R FROM Valores WHERE Id = %1", "8.5", "8.575"},
        {"ISNULL: a replacement text that is no int is error 245", "SELECT ISNULL(Falta, Codigo) AS R FROM Valores WHERE Id = %1", "12",
         "error 245"},
        {"CASE: a text result beside a number is the number when it is one",
         "SELECT CASE WHEN Id = 9 THEN Cantidad ELSE '0' + Codigo END + 1 AS R FROM Valores WHERE Id = %1", "13", "error 245"},
        {"STUFF", "SELECT STUFF(Codigo, 1, %1, 'X') AS R FROM Valores WHERE Id = %1", "X2", "X2"},
        {"REPLACE: the pattern is found by the collation, without regard to case",
         "SELECT REPLACE(Texto, 'B', 'x') AS R FROM Valores WHERE Id = %1", "Pañol señalización", "áxc"},
        {"CAST and CONVERT: char(n) is padded with blanks", "SELECT CAST(Codigo AS CHAR(5)) + '|' AS R FROM Valores WHERE Id = %1",
         "12   |", "A12  |"},
        {"LOG: natural logarithm; LOG(x, base)", "SELECT ROUND(LOG(Factor * 0 + 100, 10), 6) + ROUND(LOG(1), 6) AS R FROM Valores WHERE Id = %1",
         "2", "2"},
        {"POWER: the result takes the first argument's type", "SELECT POWER(Cantidad, 0.5) AS R FROM Valores WHERE Id = %1", "6", "2"},
        {"FORMAT (Transact-SQL): refused (195) rather than answered as SQLite's printf", "SELECT FORMAT(Importe, 'N2') AS R FROM Valores WHERE Id = %1", "error 195",
         "error 195"},
        {"UNION removes duplicates", "SELECT Cantidad AS R FROM Valores WHERE Id = %1 UNION SELECT Cantidad FROM Valores WHERE Id = %1",
         "45", "7"},
        {"UNION ALL keeps them, ORDER BY orders the whole",
         "SELECT Cantidad AS R FROM Valores WHERE Id = %1 UNION ALL SELECT Cantidad + 1 FROM Valores WHERE Id = %1 "
         "UNION ALL SELECT 0 ORDER BY R DESC",
         "46|45|0", "8|7|0"},
    };
    Check(cases, std::size(cases), Answer);
}

// Statements of a session: each batch runs on a connection of its own, so a
// SET holds for the batch that makes it; its answer is the same on both rows.
struct SessionCase {
    const char *where;
    const char *statement;
    const char *answer;
};

void CheckSession(const SessionCase *cases, size_t n, const std::function<QString(const QString &)> &answer)
{
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(std::string(cases[i].where) + ": " + cases[i].statement);
        EXPECT_EQ(answer(QString::fromUtf8(cases[i].statement)).toStdString(), cases[i].answer);
    }
}

TEST_F(ServerAnswers, SessionSettingsAreHonouredOrRefused)
{
    const SessionCase cases[] = {
        {"SET ROWCOUNT: an UPDATE stops after the number of rows",
         "CREATE TABLE Cuenta1 (Id int PRIMARY KEY, V int)\r\nINSERT INTO Cuenta1 VALUES (1, 0)\r\nINSERT INTO Cuenta1 VALUES (2, 0)\r\n"
         "INSERT INTO Cuenta1 VALUES (3, 0)\r\nSET ROWCOUNT 1\r\nUPDATE Cuenta1 SET V = 1\r\nSET ROWCOUNT 0\r\n"
         "SELECT SUM(V) AS R FROM Cuenta1\r\nDROP TABLE Cuenta1",
         "1"},
        {"SET ROWCOUNT: a DELETE stops after the number of rows; 0 ends the limit",
         "CREATE TABLE Cuenta2 (Id int PRIMARY KEY)\r\nINSERT INTO Cuenta2 VALUES (1)\r\nINSERT INTO Cuenta2 VALUES (2)\r\n"
         "INSERT INTO Cuenta2 VALUES (3)\r\nSET ROWCOUNT 2\r\nDELETE Cuenta2\r\nSET ROWCOUNT 0\r\n"
         "SELECT COUNT(*) AS R FROM Cuenta2\r\nDROP TABLE Cuenta2",
         "1"},
        {"SET ROWCOUNT: a SELECT returns the first rows", "SET ROWCOUNT 1 SELECT Id AS R FROM Valores ORDER BY Id DESC", "2"},
        {"SET ROWCOUNT: INSERT ... SELECT inserts the first rows",
         "CREATE TABLE Cuenta3 (Id int)\r\nSET ROWCOUNT 1\r\nINSERT INTO Cuenta3 SELECT Id FROM Valores\r\nSET ROWCOUNT 0\r\n"
         "SELECT COUNT(*) AS R FROM Cuenta3\r\nDROP TABLE Cuenta3",
         "1"},
        {"SET XACT_ABORT ON: a failed statement rolls back the whole transaction and ends the batch",
         "CREATE TABLE Aborta1 (Id int PRIMARY KEY, Q int)\r\nINSERT INTO Aborta1 VALUES (1, 600)\r\nSET XACT_ABORT ON\r\n"
         "BEGIN TRANSACTION\r\nUPDATE Aborta1 SET Q = 599\r\nINSERT INTO Aborta1 VALUES (1, 0)\r\nCOMMIT TRANSACTION\r\n"
         "SELECT Q AS R FROM Aborta1",
         "error 2627"},
        {"SET XACT_ABORT ON: the transaction's update is undone", "SELECT Q AS R FROM Aborta1\r\nDROP TABLE Aborta1", "600"},
        {"SET XACT_ABORT OFF (the default): only the failed statement is undone, the batch goes on",
         "CREATE TABLE Aborta2 (Id int PRIMARY KEY, Q int)\r\nINSERT INTO Aborta2 VALUES (1, 600)\r\n"
         "BEGIN TRANSACTION\r\nUPDATE Aborta2 SET Q = 599\r\nINSERT INTO Aborta2 VALUES (1, 0)\r\nCOMMIT TRANSACTION\r\n"
         "SELECT Q AS R FROM Aborta2\r\nDROP TABLE Aborta2",
         "599|error 2627|error 3621"},
        {"SET DATEFORMAT ymd: '2026-06-11' is 11 June", "SET DATEFORMAT ymd SELECT MONTH(CAST('2026-06-11' AS datetime)) AS R", "6"},
        {"SET DATEFORMAT: the connection's dmy reads '2026-06-11' year, day, month", "SELECT MONTH(CAST('2026-06-11' AS datetime)) AS R",
         "11"},
        {"SET DATEFORMAT mdy: '06/11/2026' is 11 June", "SET DATEFORMAT mdy SELECT DAY('06/11/2026') AS R", "11"},
        {"SET DATEFORMAT: a stored literal follows the setting",
         "CREATE TABLE Fechas1 (F datetime)\r\nSET DATEFORMAT ymd\r\nINSERT INTO Fechas1 VALUES ('2026-06-11')\r\n"
         "SELECT CONVERT(varchar(10), F, 103) AS R FROM Fechas1\r\nDROP TABLE Fechas1",
         "11/06/2026"},
        {"SET DATEFORMAT: an order that is none is error 2741", "SET DATEFORMAT xyz SELECT 1 AS R", "error 2741"},
        {"SET DATEFIRST 1: Saturday is weekday 6", "SET DATEFIRST 1 SELECT DATEPART(weekday, '20261212') AS R", "6"},
        {"SET DATEFIRST: the default 7 makes Saturday 7", "SELECT DATEPART(weekday, '20261212') AS R", "7"},
        {"SET DATEFIRST 1: the week starts on Monday", "SET DATEFIRST 1 SELECT DATEPART(week, '20260104') AS R", "1"},
        {"SET DATEFIRST: the default week starts on Sunday", "SELECT DATEPART(week, '20260104') AS R", "2"},
        {"SET DATEFIRST: beyond 1 to 7 is error 2742", "SET DATEFIRST 8 SELECT 1 AS R", "error 2742"},
        {"SET LANGUAGE us_english: its date order is mdy", "SET LANGUAGE us_english SELECT MONTH('06/11/2026') AS R", "6"},
        {"SET LANGUAGE: a language the engine does not speak is refused", "SET LANGUAGE Español SELECT 1 AS R", "error 195"},
        {"SET ANSI_NULLS ON is the connection's setting", "SET ANSI_NULLS ON SELECT COUNT(*) AS R FROM Valores WHERE Falta = NULL", "0"},
        {"SET ANSI_NULLS OFF is refused: = NULL would find rows", "SET ANSI_NULLS OFF SELECT COUNT(*) AS R FROM Valores WHERE Falta = NULL",
         "error 195"},
        {"SET CONCAT_NULL_YIELDS_NULL OFF is refused: 'a' + NULL would be 'a'",
         "SET CONCAT_NULL_YIELDS_NULL OFF SELECT 'a' + Nota AS R FROM Valores WHERE Id = 1", "error 195"},
        {"SET: an option the server does not know is error 195", "SET PANOL_FOO ON SELECT 1 AS R", "error 195"},
        {"SET NOCOUNT ON changes no answer", "SET NOCOUNT ON SELECT COUNT(*) AS R FROM Valores", "2"},
        {"SET TRANSACTION ISOLATION LEVEL changes no answer of one session",
         "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED SELECT COUNT(*) AS R FROM Valores", "2"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, ComputedTextsTakeTheCollationOfTheirText)
{
    const SessionCase cases[] = {
        {"Collation precedence: a computed text sorted by its alias takes the database's collation",
         "SELECT UPPER(X) AS R FROM (SELECT 'Zorro' AS X UNION ALL SELECT 'árbol') AS T ORDER BY R", "ÁRBOL|ZORRO"},
        {"Collation precedence: sorted by its position", "SELECT LTRIM(X) AS R FROM (SELECT 'Zorro' AS X UNION ALL SELECT 'árbol') AS T ORDER BY 1",
         "árbol|Zorro"},
        {"Collation precedence: DISTINCT of computed texts ignores case and trailing blanks",
         "SELECT COUNT(*) AS R FROM (SELECT DISTINCT LTRIM(X) AS Y FROM (SELECT 'Guante' AS X UNION ALL SELECT 'GUANTE ') AS T) AS U", "1"},
        {"Collation precedence: COUNT(DISTINCT) of a computed text",
         "SELECT COUNT(DISTINCT LTRIM(X)) AS R FROM (SELECT 'Guante' AS X UNION ALL SELECT 'GUANTE ') AS T", "1"},
        {"Collation precedence: MIN and MAX of a computed text",
         "SELECT MIN(LTRIM(X)) + '/' + MAX(LTRIM(X)) AS R FROM (SELECT 'Zorro' AS X UNION ALL SELECT 'árbol') AS T", "árbol/Zorro"},
        {"NULLIF: equal under the collation gives NULL", "SELECT ISNULL(NULLIF('a', 'A'), 'nulo') AS R", "nulo"},
        {"Collation precedence: accents count (accent-sensitive)", "SELECT ISNULL(NULLIF('a', 'á'), 'nulo') AS R", "a"},
        {"Collation precedence: a computed text compared with a literal", "SELECT COUNT(*) AS R FROM Valores WHERE LTRIM(Texto) = 'PAÑOL SEÑALIZACIÓN  '",
         "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

TEST_F(ServerAnswers, StoredValuesKeepTheirTypesPrecision)
{
    const SessionCase cases[] = {
        {"money: four decimal places; 1.23456 is stored 1.2346",
         "CREATE TABLE Plata1 (Id int PRIMARY KEY, M money, S smallmoney)\r\nINSERT INTO Plata1 VALUES (1, 1.23456, 1.23456)\r\n"
         "SELECT M * 1000 AS R FROM Plata1\r\nSELECT S * 1000 AS R FROM Plata1",
         "1234.6|1234.6"},
        {"money: an UPDATE m * 1.5 stores four places", "UPDATE Plata1 SET M = M * 1.5\r\nSELECT M * 10000 AS R FROM Plata1",
         "18519"},
        {"money: a text stored rounds too", "UPDATE Plata1 SET M = '2.00005'\r\nSELECT M * 100000 AS R FROM Plata1\r\nDROP TABLE Plata1",
         "200010"},
        {"datetime: .999 rounds to the next day",
         "SELECT CONVERT(varchar(8), CAST('20261211 23:59:59.999' AS datetime), 112) + ' ' + CONVERT(varchar(12), CAST('20261211 23:59:59.999' AS datetime), 114) AS R",
         "20261212 00:00:00:000"},
        {"datetime: .998 and .995 round to .997, .994 to .993, .991 to .990",
         "SELECT CONVERT(varchar(12), CAST('20261211 10:00:00.995' AS datetime), 114) + ' ' + CONVERT(varchar(12), CAST('20261211 10:00:00.994' AS datetime), 114)"
         " + ' ' + CONVERT(varchar(12), CAST('20261211 10:00:00.991' AS datetime), 114) AS R",
         "10:00:00:997 10:00:00:993 10:00:00:990"},
        {"datetime: .002 rounds to .003, .001 to .000",
         "SELECT CONVERT(varchar(12), CAST('20261211 10:00:00.002' AS datetime), 114) + ' ' + CONVERT(varchar(12), CAST('20261211 10:00:00.001' AS datetime), 114) AS R",
         "10:00:00:003 10:00:00:000"},
        {"datetime: a whole day's filter to 23:59:59.999 takes the next midnight",
         "CREATE TABLE Dias1 (F datetime)\r\nINSERT INTO Dias1 VALUES ('20261211 08:00')\r\nINSERT INTO Dias1 VALUES ('20261212 00:00')\r\n"
         "SELECT COUNT(*) AS R FROM Dias1 WHERE F BETWEEN '20261211' AND '20261211 23:59:59.999'\r\nDROP TABLE Dias1",
         "2"},
        {"CREATE TABLE: the batch that makes a table reads its declared types (decimal / int)",
         "CREATE TABLE Hecha1 (Id int PRIMARY KEY, V decimal(10,2))\r\nINSERT INTO Hecha1 VALUES (1, 10)\r\nSELECT V / 4 AS R FROM Hecha1",
         "2.5"},
        {"INSERT without a column list: an int key is a column of its own in a later batch",
         "INSERT INTO Hecha1 VALUES (2, 3)\r\nSELECT COUNT(*) AS R FROM Hecha1\r\nDROP TABLE Hecha1", "2"},
    };
    CheckSession(cases, std::size(cases), Answer);
}


// An input style reads its text in its own order whatever the session's
// DATEFORMAT or LANGUAGE: 5 December 2026 written in each style, read under
// dmy (the connection's), mdy and us_english.
TEST_F(ServerAnswers, InputStylesReadTheirOwnLayoutUnderEverySession)
{
    struct Style {
        const char *where;
        int style;
        const char *text;
        const char *value;  // CONVERT(varchar(23), x, 121)
    };
    const Style styles[] = {
        {"CAST and CONVERT, date and time styles: 120 (ODBC canonical, yyyy-mm-dd hh:mi:ss)", 120, "2026-12-05 10:29:30",
         "2026-12-05 10:29:30.000"},
        {"CAST and CONVERT, date and time styles: 121 (ODBC canonical with milliseconds)", 121, "2026-12-05 10:29:30.127",
         "2026-12-05 10:29:30.127"},
        {"CAST and CONVERT, date and time styles: 23 (ISO 8601, yyyy-mm-dd)", 23, "2026-12-05", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 111 (JAPAN, yyyy/mm/dd)", 111, "2026/12/05", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 102 (ANSI, yyyy.mm.dd)", 102, "2026.12.05", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 126 (ISO 8601, yyyy-mm-ddThh:mi:ss.mmm)", 126, "2026-12-05T10:29:30.123",
         "2026-12-05 10:29:30.123"},
        {"CAST and CONVERT, date and time styles: 103 (British/French, dd/mm/yyyy)", 103, "05/12/2026 10:29",
         "2026-12-05 10:29:00.000"},
        {"CAST and CONVERT, date and time styles: 101 (U.S., mm/dd/yyyy)", 101, "12/05/2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 104 (German, dd.mm.yyyy)", 104, "05.12.2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 105 (Italian, dd-mm-yyyy)", 105, "05-12-2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 110 (USA, mm-dd-yyyy)", 110, "12-05-2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 3 (British/French without century, dd/mm/yy)", 3, "05/12/26",
         "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 1 (U.S. without century, mm/dd/yy)", 1, "12/05/26", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 11 (JAPAN without century, yy/mm/dd)", 11, "26/12/05", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 12 (ISO without century, yymmdd)", 12, "261205", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 112 (ISO, yyyymmdd)", 112, "20261205", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 20 (ODBC canonical)", 20, "2026-12-05 23:59:59", "2026-12-05 23:59:59.000"},
        {"CAST and CONVERT, date and time styles: 100 (mon dd yyyy hh:miAM)", 100, "Dec  5 2026 10:29AM", "2026-12-05 10:29:00.000"},
        {"CAST and CONVERT, date and time styles: 106 (dd mon yyyy)", 106, "05 Dec 2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 107 (Mon dd, yyyy)", 107, "Dec 05, 2026", "2026-12-05 00:00:00.000"},
        {"CAST and CONVERT, date and time styles: 109 (mon dd yyyy hh:mi:ss:mmmAM)", 109, "Dec  5 2026 10:29:30:123PM",
         "2026-12-05 22:29:30.123"},
        {"CAST and CONVERT, date and time styles: 113 (dd mon yyyy hh:mi:ss:mmm, 24h)", 113, "05 Dec 2026 10:29:30:123",
         "2026-12-05 10:29:30.123"},
    };
    for (const char *session : {"SET DATEFORMAT dmy", "SET DATEFORMAT mdy", "SET LANGUAGE us_english"}) {
        for (const Style &s : styles) {
            SCOPED_TRACE(std::string(s.where) + " under " + session);
            const QString read = QStringLiteral("CONVERT(datetime, '%1', %2)").arg(QLatin1String(s.text)).arg(s.style);
            // a literal, and a text column of a derived table
            EXPECT_EQ(Answer(QStringLiteral("%1 SELECT CONVERT(varchar(23), %2, 121) AS R").arg(QLatin1String(session), read)),
                      QLatin1String(s.value));
            EXPECT_EQ(Answer(QStringLiteral("%1 SELECT CONVERT(varchar(23), CONVERT(datetime, T, %2), 121) AS R FROM (SELECT '%3' AS T) AS x")
                                 .arg(QLatin1String(session))
                                 .arg(s.style)
                                 .arg(QLatin1String(s.text))),
                      QLatin1String(s.value));
        }
    }
}

TEST_F(ServerAnswers, StylesIdentityRowCountAndSmallDateTime)
{
    const SessionCase cases[] = {
        {"CAST and CONVERT, date and time styles: 120 in an UPDATE stores 5 December under dmy",
         "BEGIN TRANSACTION\r\nUPDATE Valores SET Fecha = CONVERT(datetime, '2026-12-05 10:29:30', 120) WHERE Id = 1\r\n"
         "SELECT CONVERT(varchar(19), Fecha, 120) AS R FROM Valores WHERE Id = 1\r\nROLLBACK TRANSACTION",
         "2026-12-05 10:29:30"},
        {"CAST and CONVERT, date and time styles: 120 with a day above 12 is no error",
         "SELECT CONVERT(varchar(10), CONVERT(datetime, '2026-11-25', 120), 103) AS R", "25/11/2026"},
        {"CAST and CONVERT, date and time styles: 103 in a WHERE under us_english reads the day first",
         "SET LANGUAGE us_english SELECT COUNT(*) AS R FROM Valores WHERE Fecha >= CONVERT(datetime, '11/06/2026', 103)", "2"},
        {"CAST and CONVERT, date and time styles: 101 in a WHERE under dmy reads the month first",
         "SELECT COUNT(*) AS R FROM Valores WHERE Fecha >= CONVERT(datetime, '06/12/2026', 101)", "0"},
        {"CAST and CONVERT, date and time styles: 127 (ISO 8601 with time zone Z)",
         "SELECT CONVERT(varchar(23), CONVERT(datetime, '2026-12-05T10:29:30.123Z', 127), 121) AS R", "2026-12-05 10:29:30.123"},
        {"CAST and CONVERT, date and time styles: a style that is none is error 281",
         "SELECT CONVERT(datetime, '2026-12-05', 99) AS R", "error 281"},
        {"CAST and CONVERT, date and time styles: 121 keeps the milliseconds of a datetime",
         "SELECT CONVERT(varchar(23), CAST('20261205 10:29:30.123' AS datetime), 121) AS R", "2026-12-05 10:29:30.123"},
        {"CAST and CONVERT, date and time styles: 121 writes .000 for a whole second; 120 writes none",
         "SELECT CONVERT(varchar(23), Fecha, 121) + ' ' + CONVERT(varchar(19), Fecha, 120) AS R FROM Valores WHERE Id = 2",
         "2026-06-11 18:30:00.000 2026-06-11 18:30:00"},
        {"CREATE TABLE (Transact-SQL), IDENTITY: rows inserted by VALUES are numbered 1, 2",
         "CREATE TABLE Ident1 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(25))\r\nINSERT INTO Ident1 (art) VALUES ('A100')\r\n"
         "INSERT INTO Ident1 (art) VALUES ('B200')\r\nUPDATE Ident1 SET art = 'C300' WHERE id = 1\r\n"
         "SELECT CAST(id AS varchar) + ' ' + art AS R FROM Ident1 ORDER BY id\r\nSELECT @@IDENTITY AS R\r\nDROP TABLE Ident1",
         "1 C300|2 B200|2"},
        {"CREATE TABLE (Transact-SQL), IDENTITY: rows inserted by INSERT ... SELECT are numbered too",
         "CREATE TABLE Ident2 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(25))\r\nINSERT INTO Ident2 (art) SELECT Codigo FROM Valores\r\n"
         "INSERT INTO Ident2 SELECT art + 'x' FROM Ident2\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Ident2 ORDER BY id\r\n"
         "DROP TABLE Ident2",
         "1 12|2 A12|3 12x|4 A12x"},
        {"IDENTITY (Property): the seed is the first number; the column may be keyed by the table",
         "CREATE TABLE Ident3 (id int NOT NULL IDENTITY(100,1), art varchar(25), CONSTRAINT PK_Ident3 PRIMARY KEY (id))\r\n"
         "INSERT INTO Ident3 VALUES ('a')\r\nINSERT INTO Ident3 VALUES ('b')\r\nSELECT id AS R FROM Ident3 ORDER BY id\r\nDROP TABLE Ident3",
         "100|101"},
        {"CREATE TABLE (Transact-SQL), PRIMARY KEY: a table's key named first, over the IDENTITY column",
         "CREATE TABLE Ident4 (CONSTRAINT PK_Ident4 PRIMARY KEY (id), id int IDENTITY, art varchar(25))\r\n"
         "INSERT INTO Ident4 (art) VALUES ('a')\r\nSELECT id AS R FROM Ident4\r\nDROP TABLE Ident4",
         "1"},
        {"@@IDENTITY: NULL before the session inserts a row", "SELECT ISNULL(CAST(@@IDENTITY AS varchar), 'NULL') AS R", "NULL"},
        {"@@ROWCOUNT: after a SELECT, the rows it returned", "SELECT Id AS R FROM Valores\r\nSELECT @@ROWCOUNT AS R", "1|2|2"},
        {"@@ROWCOUNT: a SET statement resets it to 0",
         "SELECT Id AS R FROM Valores\r\nSET NOCOUNT ON\r\nSELECT @@ROWCOUNT AS R", "1|2|0"},
        {"@@ROWCOUNT: after an UPDATE, the rows it changed; BEGIN TRANSACTION resets it to 0",
         "SELECT Id AS R FROM Valores\r\nBEGIN TRANSACTION\r\nSELECT @@ROWCOUNT AS R\r\nUPDATE Valores SET Nota = 'x' WHERE Id >= 1\r\n"
         "SELECT @@ROWCOUNT AS R\r\nUPDATE Valores SET Nota = 'y' WHERE Id = 9\r\nSELECT @@ROWCOUNT AS R\r\nROLLBACK TRANSACTION",
         "1|2|0|2|0"},
        {"@@ROWCOUNT: after a DELETE, the rows it deleted",
         "BEGIN TRANSACTION\r\nDELETE Valores WHERE Id = 2\r\nSELECT @@ROWCOUNT AS R\r\nROLLBACK TRANSACTION", "1"},
        {"smalldatetime: 29.998 seconds and less round down to the minute",
         "SELECT CONVERT(varchar(19), CAST('20261205 10:29:29.998' AS smalldatetime), 120) AS R", "2026-12-05 10:29:00"},
        {"smalldatetime: 29.999 seconds and more round up to the minute",
         "SELECT CONVERT(varchar(19), CAST('20261205 10:29:29.999' AS smalldatetime), 120) AS R", "2026-12-05 10:30:00"},
        {"smalldatetime: 59.999 seconds round up", "SELECT CONVERT(varchar(19), CAST('20261205 10:29:59.999' AS smalldatetime), 120) AS R",
         "2026-12-05 10:30:00"},
        {"smalldatetime: 23:59:45 rounds to the next day", "SELECT CONVERT(varchar(19), CAST('20261205 23:59:45' AS smalldatetime), 120) AS R",
         "2026-12-06 00:00:00"},
        {"smalldatetime: a value stored in a smalldatetime column is rounded to the minute",
         "CREATE TABLE Chica1 (Id int PRIMARY KEY, F smalldatetime)\r\nINSERT INTO Chica1 VALUES (1, '20261205 10:29:30')\r\n"
         "INSERT INTO Chica1 SELECT 2, Fecha + 0.00034 FROM Valores WHERE Id = 2\r\n"
         "SELECT CONVERT(varchar(19), F, 120) AS R FROM Chica1 ORDER BY Id\r\nDROP TABLE Chica1",
         "2026-12-05 10:30:00|2026-06-11 18:30:00"},
        {"smalldatetime: beyond 2079-06-06 is error 242", "SELECT CAST('20790607' AS smalldatetime) AS R", "error 242"},
        {"@@TRANCOUNT: its alias names the column", "SELECT @@TRANCOUNT AS r_a", "r_a|0"},
        {"@@TRANCOUNT: an alias without AS", "BEGIN TRANSACTION SELECT @@TRANCOUNT r_b COMMIT TRANSACTION", "r_b|1"},
        {"@@TRANCOUNT beside other columns", "SELECT @@TRANCOUNT AS r_c, @@ROWCOUNT AS r_d", "r_c\tr_d|0\t0"},
        {"@@ROWCOUNT and @@IDENTITY: their aliases name the columns",
         "SELECT Id AS R FROM Valores\r\nSELECT @@ROWCOUNT AS r_e, ISNULL(@@IDENTITY, 0) AS r_f", "1|2|r_e\tr_f|2\t0"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// An explicit accent-insensitive collation reaches every comparison of
// text, not only = and IN: the demo's PA01 "PAÑOL CENTRAL", PA02 "PAÑOL
// NORTE", PA03 "DEPOSITO MANTENIMIENTO".
TEST_F(ServerAnswers, AnExplicitAccentInsensitiveCollationReachesLikeCharIndexAndReplace)
{
    const SessionCase cases[] = {
        {"LIKE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/language-elements/like-transact-sql:"
         " the comparison takes the explicit collation; an UPDATE under it changes both PAÑOL rows",
         "BEGIN TRANSACTION\r\nUPDATE V_TA_DEPOSITO SET Empresa = 'CAMBIADA' WHERE Descripcion LIKE 'PANOL%' COLLATE Latin1_General_CI_AI\r\n"
         "SELECT @@ROWCOUNT AS R\r\nSELECT IdDeposito AS R FROM V_TA_DEPOSITO WHERE Empresa = 'CAMBIADA' ORDER BY IdDeposito\r\nROLLBACK TRANSACTION",
         "2|PA01|PA02"},
        {"LIKE (Transact-SQL): without the collation the database's own tells accents apart",
         "SELECT COUNT(*) AS R FROM V_TA_DEPOSITO WHERE Descripcion LIKE 'PANOL%'", "0"},
        {"LIKE (Transact-SQL): NOT LIKE under the collation of the column's side",
         "SELECT IdDeposito AS R FROM V_TA_DEPOSITO WHERE Descripcion COLLATE Latin1_General_CI_AI NOT LIKE 'panol%'", "PA03"},
        {"LIKE (Transact-SQL): a [ ] class and _ ignore accents too, and so does an ESCAPE'd character",
         "SELECT CASE WHEN 'Pañol' COLLATE Latin1_General_CI_AI LIKE 'pa[m-o]_l' THEN 1 ELSE 0 END AS R\r\n"
         "SELECT CASE WHEN 'Pañol%' LIKE 'PANOL!%' COLLATE Latin1_General_CI_AI ESCAPE '!' THEN 1 ELSE 0 END AS R",
         "1|1"},
        {"CHARINDEX (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/charindex-transact-sql:"
         " it compares in the input's collation; COLLATE gives it another",
         "SELECT CAST(CHARINDEX('n', Descripcion COLLATE Latin1_General_CI_AI) AS varchar) + ' ' + CAST(CHARINDEX('n', Descripcion) AS varchar)"
         " AS R FROM V_TA_DEPOSITO WHERE IdDeposito = 'PA01'",
         "3 9"},
        {"CHARINDEX (Transact-SQL): a start position under the collation",
         "SELECT CAST(CHARINDEX('O', 'Ópera ópera' COLLATE Latin1_General_CI_AI, 2) AS varchar) + ' ' + CAST(CHARINDEX('O', 'Ópera ópera', 2) AS varchar) AS R", "7 0"},
        {"REPLACE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/replace-transact-sql:"
         " it finds the text in the input's collation; COLLATE gives it another",
         "SELECT REPLACE(Descripcion COLLATE Latin1_General_CI_AI, 'panol', 'Deposito') + ' / ' + REPLACE(Descripcion, 'panol', 'Deposito')"
         " AS R FROM V_TA_DEPOSITO WHERE IdDeposito = 'PA01'",
         "Deposito CENTRAL / PAÑOL CENTRAL"},
        {"REPLACE (Transact-SQL): every occurrence, whatever its accents",
         "SELECT REPLACE(N'Pañol, PANOL y pañol' COLLATE Latin1_General_CI_AI, N'PAÑOL', N'X') AS R", "X, X y X"},
        {"Collation precedence, https://learn.microsoft.com/en-us/sql/t-sql/statements/collation-precedence-transact-sql:"
         " REPLACE's result keeps the explicit collation of its input",
         "SELECT COUNT(*) AS R FROM V_TA_DEPOSITO WHERE REPLACE(Descripcion COLLATE Latin1_General_CI_AI, ' CENTRAL', '') = 'panol'", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// TRUNCATE TABLE starts the IDENTITY again at its seed; a number taken by
// an insert that was rolled back is not given again.
TEST_F(ServerAnswers, TruncateStartsTheIdentityAgainAndARolledBackNumberIsNotGivenTwice)
{
    const SessionCase cases[] = {
        {"TRUNCATE TABLE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/truncate-table-transact-sql:"
         " the counter is reset to the seed; a work table refilled numbers 1-3 and id = 1 is found",
         "CREATE TABLE Trunca1 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\n"
         "INSERT INTO Trunca1 (art) SELECT IdDeposito FROM V_TA_DEPOSITO\r\nTRUNCATE TABLE Trunca1\r\n"
         "INSERT INTO Trunca1 (art) SELECT IdDeposito FROM V_TA_DEPOSITO\r\nUPDATE Trunca1 SET art = 'X' WHERE id = 1\r\n"
         "SELECT @@ROWCOUNT AS R\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Trunca1 ORDER BY id\r\nDROP TABLE Trunca1",
         "1|1 X|2 PA02|3 PA03"},
        {"TRUNCATE TABLE (Transact-SQL): the counter goes back to the column's seed, not to 1",
         "CREATE TABLE Trunca2 (id int IDENTITY(100,1), art varchar(10))\r\nINSERT INTO Trunca2 (art) VALUES ('a')\r\n"
         "INSERT INTO Trunca2 (art) VALUES ('b')\r\nTRUNCATE TABLE Trunca2\r\nINSERT INTO Trunca2 (art) VALUES ('c')\r\n"
         "SELECT CAST(id AS varchar) + ' ' + art AS R FROM Trunca2\r\nDROP TABLE Trunca2",
         "100 c"},
        {"TRUNCATE TABLE (Transact-SQL): a table made in an earlier batch, its seed read back from it",
         "CREATE TABLE Trunca3 (id int IDENTITY(50,1), art varchar(10))\r\nINSERT INTO Trunca3 (art) VALUES ('a')", ""},
        {"TRUNCATE TABLE (Transact-SQL): ... truncated and refilled in a batch of its own",
         "TRUNCATE TABLE Trunca3\r\nINSERT INTO Trunca3 (art) VALUES ('b')\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Trunca3\r\n"
         "DROP TABLE Trunca3",
         "50 b"},
        {"SET ROWCOUNT (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/set-rowcount-transact-sql:"
         " it limits DELETE, not TRUNCATE TABLE",
         "CREATE TABLE Trunca4 (a int)\r\nINSERT INTO Trunca4 VALUES (1)\r\nINSERT INTO Trunca4 VALUES (2)\r\nSET ROWCOUNT 1\r\n"
         "TRUNCATE TABLE Trunca4\r\nSET ROWCOUNT 0\r\nSELECT COUNT(*) AS R FROM Trunca4\r\nDROP TABLE Trunca4",
         "0"},
        {"TRUNCATE TABLE (Transact-SQL): a view is no table (4708)", "TRUNCATE TABLE SS_V_TA_DEPOSITO", "error 4708"},
        {"TRUNCATE TABLE (Transact-SQL): a name that is none (4701)", "TRUNCATE TABLE NoExiste", "error 4701"},
        {"TRUNCATE TABLE (Transact-SQL), restrictions: a table another one's FOREIGN KEY references (4712), even with no row",
         "TRUNCATE TABLE SOLICITUDPNL", "error 4712"},
        {"TRUNCATE TABLE (Transact-SQL), restrictions: a foreign key that references its own table does not stop it",
         "CREATE TABLE Trunca5 (id int PRIMARY KEY, padre int REFERENCES Trunca5 (id))\r\nINSERT INTO Trunca5 VALUES (1, NULL)\r\n"
         "INSERT INTO Trunca5 VALUES (2, 1)\r\nTRUNCATE TABLE Trunca5\r\nSELECT COUNT(*) AS R FROM Trunca5\r\nDROP TABLE Trunca5",
         "0"},
        {"IDENTITY (Property), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-table-transact-sql-identity-property:"
         " a value taken by a rolled-back insert is not reused; @@IDENTITY keeps the last given",
         "CREATE TABLE Vuelta1 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\nINSERT INTO Vuelta1 (art) VALUES ('a')\r\n"
         "BEGIN TRANSACTION\r\nINSERT INTO Vuelta1 (art) VALUES ('b')\r\nROLLBACK TRANSACTION\r\nINSERT INTO Vuelta1 (art) VALUES ('c')\r\n"
         "SELECT CAST(id AS varchar) + ' ' + art AS R FROM Vuelta1 ORDER BY id\r\nSELECT @@IDENTITY AS R\r\nDROP TABLE Vuelta1",
         "1 a|3 c|3"},
        {"@@IDENTITY (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/identity-transact-sql:"
         " the identity value is never rolled back; three rows rolled back leave a gap of three",
         "CREATE TABLE Vuelta2 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\nINSERT INTO Vuelta2 (art) VALUES ('a')\r\n"
         "BEGIN TRANSACTION\r\nINSERT INTO Vuelta2 (art) SELECT IdDeposito FROM V_TA_DEPOSITO\r\nROLLBACK TRANSACTION", ""},
        {"@@IDENTITY (Transact-SQL): ... and the next batch, another connection, goes on after them",
         "INSERT INTO Vuelta2 (art) VALUES ('e')\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Vuelta2 ORDER BY id\r\nDROP TABLE Vuelta2",
         "1 a|5 e"},
        {"IDENTITY (Property): a rolled-back first row of a table with a seed",
         "CREATE TABLE Vuelta3 (id int IDENTITY(10,1), art varchar(10))\r\nBEGIN TRANSACTION\r\nINSERT INTO Vuelta3 (art) VALUES ('a')\r\n"
         "ROLLBACK TRANSACTION\r\nINSERT INTO Vuelta3 (art) VALUES ('b')\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Vuelta3\r\n"
         "DROP TABLE Vuelta3",
         "11 b"},
        {"IDENTITY (Property): a table made inside the rolled-back transaction is gone, counter and all",
         "BEGIN TRANSACTION\r\nCREATE TABLE Vuelta4 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\n"
         "INSERT INTO Vuelta4 (art) VALUES ('a')\r\nROLLBACK TRANSACTION\r\n"
         "CREATE TABLE Vuelta4 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\nINSERT INTO Vuelta4 (art) VALUES ('b')\r\n"
         "SELECT id AS R FROM Vuelta4\r\nDROP TABLE Vuelta4",
         "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// DATALENGTH counts the bytes the server stores the value in: two a
// character of an nvarchar, one of a varchar (code page 1252), the fixed
// size of a number or a date. Row 1 of Valores holds 'Pañol señalización'.
TEST_F(ServerAnswers, DataLengthCountsTheBytesOfTheValuesType)
{
    const char *where = "DATALENGTH (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/datalength-transact-sql";
    const char *sizes = "int, bigint, smallint, and tinyint / money and smallmoney / float and real / datetime (Transact-SQL), "
                        "https://learn.microsoft.com/en-us/sql/t-sql/data-types/data-types-transact-sql";
    const char *decimals = "decimal and numeric (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/decimal-and-numeric-transact-sql:"
                           " 5, 9, 13 or 17 bytes by precision";
    const SessionCase cases[] = {
        {where, "SELECT DATALENGTH(N'Pañol') AS R", "10"},
        {where, "SELECT DATALENGTH('Pañol') AS R", "5"},
        {where, "SELECT DATALENGTH(Texto) AS R FROM Valores WHERE Id = 1", "18"},
        {where, "SELECT DATALENGTH(CAST(Texto AS nvarchar(40))) AS R FROM Valores WHERE Id = 1", "36"},
        {where, "SELECT DATALENGTH(Texto + N'!') AS R FROM Valores WHERE Id = 1", "38"},
        {where, "SELECT DATALENGTH(UPPER(Texto)) AS R FROM Valores WHERE Id = 1", "18"},
        {"DATALENGTH (Transact-SQL): trailing blanks count, where LEN leaves them out",
         "SELECT CAST(DATALENGTH('ab  ') AS varchar) + ' ' + CAST(LEN('ab  ') AS varchar) AS R", "4 2"},
        {sizes, "SELECT DATALENGTH(Cantidad) AS R FROM Valores WHERE Id = 1", "4"},
        {sizes, "SELECT DATALENGTH(5) AS R", "4"},
        {sizes, "SELECT DATALENGTH(Costo) AS R FROM Valores WHERE Id = 2", "8"},
        {sizes, "SELECT DATALENGTH(Costo * 2) AS R FROM Valores WHERE Id = 2", "8"},
        {sizes, "SELECT DATALENGTH(Fecha) AS R FROM Valores WHERE Id = 2", "8"},
        {sizes, "SELECT DATALENGTH(GETDATE()) AS R", "8"},
        {sizes, "SELECT DATALENGTH(Factor) AS R FROM Valores WHERE Id = 2", "8"},
        {sizes, "SELECT DATALENGTH(CAST(1 AS real)) AS R", "4"},
        {sizes, "SELECT DATALENGTH(CAST(1 AS smallint)) AS R", "2"},
        {sizes, "SELECT DATALENGTH(Marca) AS R FROM Valores WHERE Id = 1", "1"},
        {decimals, "SELECT DATALENGTH(Importe) AS R FROM Valores WHERE Id = 2", "9"},
        {decimals, "SELECT DATALENGTH(1.5) AS R", "5"},
        {decimals, "SELECT DATALENGTH(CAST(1 AS decimal(20,2))) AS R", "13"},
        {where, "SELECT DATALENGTH(CONVERT(varchar(10), Fecha, 103)) AS R FROM Valores WHERE Id = 2", "10"},
        {"DATALENGTH (Transact-SQL): NULL for NULL", "SELECT ISNULL(CAST(DATALENGTH(Falta) AS varchar), 'NULL') AS R FROM Valores WHERE Id = 1",
         "NULL"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A site's own batch meets what SQLite would answer with some row's value:
// each is answered as the server answers it, or refused with the server's
// error and nothing of the batch changed. Row 1 of Valores holds 45 / 10 /
// 45.00, row 2 holds 7 / 10.5 / 45.75.
TEST_F(ServerAnswers, WhatTheEngineWouldAnswerWithSomeRowIsTheServersAnswerOrItsError)
{
    const char *subqueries = "Subqueries (SQL Server), https://learn.microsoft.com/en-us/sql/relational-databases/performance/subqueries:"
                             " a subquery after = or used as an expression returns one value, else error 512 and the statement ends";
    const char *groupBy = "SELECT - GROUP BY (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/queries/select-group-by-transact-sql:"
                          " a column of the select list is grouped or aggregated (8120; 8121 in HAVING), when the query compiles";
    const char *cast = "CAST and CONVERT (Transact-SQL), truncating and rounding results,"
                       " https://learn.microsoft.com/en-us/sql/t-sql/functions/cast-and-convert-transact-sql";
    const char *decimals = "decimal and numeric (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/decimal-and-numeric-transact-sql:"
                           " a value is rounded to the scale; more digits than the precision is error 8115";
    const char *ints = "int, bigint, smallint, and tinyint (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/int-bigint-smallint-and-tinyint-transact-sql:"
                       " tinyint holds 0 to 255, smallint -32,768 to 32,767; beyond is an arithmetic overflow (220)";
    const char *identity = "IDENTITY (Property), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-table-transact-sql-identity-property,"
                           " and @@IDENTITY: failed statements and transactions leave gaps; a number is never given again";
    const SessionCase cases[] = {
        {subqueries, "SELECT (SELECT Cantidad FROM Valores) AS R", "error 512"},
        {subqueries, "SELECT (SELECT Cantidad FROM Valores WHERE Id = 2) AS R", "7"},
        {subqueries, "SELECT (SELECT COUNT(*) FROM Valores v WHERE v.Id <= w.Id) AS R FROM Valores w ORDER BY w.Id", "1|2"},
        {subqueries, "SELECT (SELECT TOP 1 Cantidad FROM Valores ORDER BY Cantidad) AS R", "7"},
        {subqueries, "SELECT Id AS R FROM Valores w WHERE Cantidad = (SELECT Cantidad FROM Valores v WHERE v.Id = w.Id) ORDER BY Id", "1|2"},
        {"Subqueries (SQL Server): an UPDATE whose SET takes a subquery of two rows changes no row; the batch goes on",
         "UPDATE Valores SET Costo = Costo * 1.1 WHERE Cantidad = (SELECT Cantidad FROM Valores WHERE Id >= 1)\r\n"
         "UPDATE Valores SET Cantidad = (SELECT v.Cantidad FROM Valores v WHERE v.Id <> 9) WHERE Id = 1\r\n"
         "SELECT CAST(Cantidad AS varchar) + ' ' + CAST(Costo AS varchar) AS R FROM Valores ORDER BY Id",
         "45 10.00|7 10.50|error 512|error 3621|error 512|error 3621"},
        {"Subqueries (SQL Server): a DELETE whose WHERE compares with a subquery of two rows removes no row",
         "DELETE Valores WHERE Id = (SELECT Id FROM Valores)\r\nSELECT COUNT(*) AS R FROM Valores", "2|error 512|error 3621"},
        {groupBy, "SELECT Texto, COUNT(*) AS R FROM Valores GROUP BY Cantidad", "error 8120"},
        {groupBy, "SELECT Cantidad, COUNT(*) AS R FROM Valores", "error 8120"},
        {groupBy, "SELECT Cantidad AS R FROM Valores GROUP BY Cantidad HAVING Costo > 0", "error 8121"},
        {groupBy, "SELECT Cantidad * 2 AS R FROM Valores GROUP BY Cantidad HAVING MAX(Costo) > 0 ORDER BY R", "14|90"},
        {groupBy, "SELECT v.Cantidad AS R FROM Valores v GROUP BY Cantidad ORDER BY R", "7|45"},
        {groupBy, "SELECT DATEADD(day, 1, Fecha) AS R FROM Valores GROUP BY Fecha ORDER BY R", "2026-06-12 00:00:00|2026-06-12 18:30:00"},
        {"SELECT - GROUP BY (Transact-SQL): the error is the query's when it compiles, so the batch's UPDATE does not run",
         "UPDATE Valores SET Falta = 1\r\nINSERT INTO Valores (Id, Cantidad, Texto) SELECT Id + 10, Cantidad, Texto FROM Valores GROUP BY Cantidad", "error 8120"},
        {"SELECT - GROUP BY (Transact-SQL): ... nothing of it changed", "SELECT COUNT(*) AS R FROM Valores WHERE Falta = 1 OR Id > 2", "0"},
        {"COLLATE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/collations: under Modern_Spanish_CI_AI an Ñ is"
         " a letter of its own; the engine ignores accents only as Latin1_General_CI_AI does, so it refuses the name (448) and changes nothing",
         "UPDATE V_TA_DEPOSITO SET Empresa = 'X' WHERE Descripcion LIKE 'PANOL%' COLLATE Modern_Spanish_CI_AI", "error 448"},
        {"COLLATE (Transact-SQL): ... nothing changed", "SELECT COUNT(*) AS R FROM V_TA_DEPOSITO WHERE Empresa = 'X'", "0"},
        {"COLLATE (Transact-SQL): a column of a collation that tells case apart is refused (448)",
         "CREATE TABLE Sensible1 (a varchar(10) COLLATE Latin1_General_CS_AS)", "error 448"},
        {"COLLATE (Transact-SQL): so is a column added with one", "ALTER TABLE Valores ADD Otra varchar(5) COLLATE Latin1_General_CS_AS NULL",
         "error 448"},
        {"COLLATE (Transact-SQL): a column of the accent-insensitive collation the engine keeps",
         "CREATE TABLE Acentos1 (a varchar(10) COLLATE Latin1_General_CI_AI)\r\nINSERT INTO Acentos1 VALUES ('PAÑOL')\r\n"
         "SELECT COUNT(*) AS R FROM Acentos1 WHERE a = 'panol'\r\nDROP TABLE Acentos1",
         "1"},
        {cast, "BEGIN TRANSACTION\r\nUPDATE Valores SET Cantidad = 2.7 WHERE Id = 1\r\nUPDATE Valores SET Cantidad = -2.7 WHERE Id = 2\r\n"
               "SELECT Cantidad AS R FROM Valores ORDER BY Id\r\nROLLBACK TRANSACTION", "2|-2"},
        {cast, "CREATE TABLE Entero1 (Id int, N int)\r\nINSERT INTO Entero1 VALUES (1, 2.7)\r\nINSERT INTO Entero1 SELECT 2, 99.99\r\n"
               "SELECT N AS R FROM Entero1 ORDER BY Id\r\nDROP TABLE Entero1", "2|99"},
        {decimals, "CREATE TABLE Dec1 (Id int, V decimal(5,2))\r\nINSERT INTO Dec1 VALUES (1, 12.345)\r\nINSERT INTO Dec1 VALUES (2, 1234.5)\r\n"
                   "INSERT INTO Dec1 VALUES (3, 999.995)\r\nINSERT INTO Dec1 VALUES (4, -999)\r\nUPDATE Dec1 SET V = V * 100 WHERE Id = 4\r\n"
                   "SELECT CAST(V AS varchar(10)) AS R FROM Dec1 ORDER BY Id\r\nDROP TABLE Dec1",
         "12.35|-999.00|error 8115|error 3621|error 8115|error 3621|error 8115|error 3621"},
        {ints, "CREATE TABLE Chico1 (Id int, T tinyint, S smallint)\r\nINSERT INTO Chico1 VALUES (1, 255, 32767)\r\n"
               "INSERT INTO Chico1 VALUES (2, 256, 0)\r\nINSERT INTO Chico1 VALUES (3, 0, 40000)\r\nINSERT INTO Chico1 VALUES (4, -1, -32768)\r\n"
               "UPDATE Chico1 SET S = S + 1 WHERE Id = 1\r\nUPDATE Chico1 SET T = T + 45 WHERE Id = 1\r\n"
               "SELECT CAST(Id AS varchar) + ' ' + CAST(T AS varchar) + ' ' + CAST(S AS varchar) AS R FROM Chico1\r\nDROP TABLE Chico1",
         "1 255 32767|error 220|error 3621|error 220|error 3621|error 220|error 3621|error 220|error 3621|error 220|error 3621"},
        {ints, "SELECT CAST(300 AS tinyint) AS R", "error 220"},
        {ints, "SELECT CAST(-32768 AS smallint) AS R", "-32768"},
        {"money and smallmoney (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/money-and-smallmoney-transact-sql:"
         " smallmoney holds up to 214,748.3647",
         "SELECT CAST(300000 AS smallmoney) AS R", "error 8115"},
        {"date (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/date-transact-sql: a date keeps no time;"
         " the engine keeps none, so the type is refused (243) in a column as in a CAST",
         "CREATE TABLE Dia1 (Id int, d date)", "error 243"},
        {"time (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/time-transact-sql: a time keeps no date; refused (243)",
         "ALTER TABLE Valores ADD Hora time NULL", "error 243"},
        {"COALESCE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/language-elements/coalesce-transact-sql:"
         " the result takes the type of highest precedence, so 'x' is converted to int (245)",
         "SELECT COALESCE(NULL, 'x', 1) AS R", "error 245"},
        {"COALESCE (Transact-SQL): a numeric text beside an int is that int", "SELECT COALESCE(NULL, '2', 1) + 1 AS R", "3"},
        {"SELECT - ORDER BY Clause (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/queries/select-order-by-clause-transact-sql:"
         " with SELECT DISTINCT the ORDER BY items appear in the select list (145)",
         "SELECT DISTINCT Cantidad AS R FROM Valores ORDER BY Id", "error 145"},
        {"SELECT - ORDER BY Clause (Transact-SQL): by a listed column, its alias or its position",
         "SELECT DISTINCT Cantidad AS R FROM Valores ORDER BY Cantidad DESC\r\nSELECT DISTINCT Cantidad AS R FROM Valores ORDER BY R\r\n"
         "SELECT DISTINCT Cantidad AS R FROM Valores ORDER BY 1 DESC",
         "45|7|7|45|45|7"},
        {"SELECT (Transact-SQL), logical processing order, https://learn.microsoft.com/en-us/sql/t-sql/queries/select-transact-sql:"
         " a select-list alias is unknown to WHERE (207)",
         "SELECT Cantidad * 2 AS Doble FROM Valores WHERE Doble > 20", "error 207"},
        {"SELECT (Transact-SQL), logical processing order: ... and to GROUP BY (207)",
         "SELECT Cantidad AS C2, COUNT(*) AS R FROM Valores GROUP BY C2", "error 207"},
        {"SELECT (Transact-SQL), logical processing order: an alias that is a column's own name reads the column",
         "SELECT Cantidad AS Id FROM Valores WHERE Id = 2", "Id|7"},
        {"LIKE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/language-elements/like-transact-sql:"
         " with Unicode data the trailing blanks of the text count; with non-Unicode data they do not",
         "SELECT CASE WHEN N'abc  ' LIKE N'abc' THEN 1 ELSE 0 END AS R\r\nSELECT CASE WHEN 'abc  ' LIKE 'abc' THEN 1 ELSE 0 END AS R\r\n"
         "SELECT CASE WHEN N'abc' LIKE N'abc ' THEN 1 ELSE 0 END AS R\r\nSELECT CASE WHEN N'abc  ' LIKE N'abc%' THEN 1 ELSE 0 END AS R",
         "0|1|0|1"},
        {"LIKE (Transact-SQL): an nvarchar column's trailing blanks count too",
         "CREATE TABLE Blancos1 (a nvarchar(10))\r\nINSERT INTO Blancos1 VALUES (N'abc  ')\r\n"
         "SELECT COUNT(*) AS R FROM Blancos1 WHERE a LIKE 'abc'\r\nSELECT COUNT(*) AS R FROM Blancos1 WHERE a LIKE 'abc' COLLATE Latin1_General_CI_AI\r\n"
         "DROP TABLE Blancos1",
         "0|0"},
        {identity,
         "CREATE TABLE Falla1 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10) UNIQUE)\r\nINSERT INTO Falla1 (art) VALUES ('a')\r\n"
         "INSERT INTO Falla1 (art) VALUES ('a')\r\nINSERT INTO Falla1 (art) VALUES ('b')\r\n"
         "SELECT CAST(id AS varchar) + ' ' + art AS R FROM Falla1 ORDER BY id\r\nDROP TABLE Falla1",
         "1 a|3 b|error 2627|error 3621"},
        {identity,
         "CREATE TABLE Falla2 (id int IDENTITY(5,1) PRIMARY KEY, art varchar(10) NOT NULL)\r\nINSERT INTO Falla2 (art) VALUES (NULL)\r\n"
         "INSERT INTO Falla2 (art) VALUES ('b')\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Falla2\r\nDROP TABLE Falla2",
         "6 b|error 515|error 3621"},
        {"IDENTITY (Property): a transaction left open when its connection closes is undone, its number kept",
         "CREATE TABLE Abierta1 (id int IDENTITY(1,1) PRIMARY KEY, art varchar(10))\r\nINSERT INTO Abierta1 (art) VALUES ('a')\r\n"
         "BEGIN TRANSACTION\r\nINSERT INTO Abierta1 (art) VALUES ('b')",
         ""},
        {"IDENTITY (Property): ... the next connection numbers after it",
         "INSERT INTO Abierta1 (art) VALUES ('c')\r\nSELECT CAST(id AS varchar) + ' ' + art AS R FROM Abierta1 ORDER BY id\r\nDROP TABLE Abierta1",
         "1 a|3 c"},
        {"DROP INDEX (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/drop-index-transact-sql:"
         " table_or_view_name.index_name, or index_name ON table, drops the index",
         "CREATE TABLE Indice1 (a int)\r\nCREATE INDEX IX_Indice1 ON Indice1 (a)\r\nDROP INDEX Indice1.IX_Indice1\r\n"
         "CREATE INDEX IX_Indice1 ON Indice1 (a)\r\nDROP INDEX dbo.Indice1.IX_Indice1\r\nCREATE INDEX IX_Indice1 ON Indice1 (a)\r\n"
         "DROP INDEX IX_Indice1 ON Indice1\r\nCREATE INDEX IX_Indice1 ON Indice1 (a)\r\nSELECT COUNT(*) AS R FROM Indice1\r\nDROP TABLE Indice1",
         "0"},
        {"DROP INDEX (Transact-SQL): an index that is none is error 3701", "DROP INDEX Valores.IX_Ninguno", "error 3701"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// An int holds 32 bits wherever a value reaches it: stored from a literal,
// a bigint, a decimal, a float or a text, or converted by CAST and CONVERT.
// Beyond its range the server stores nothing and says why: 8115 for a
// number (the statement ends, the batch goes on), 232 for a float, 248 for a
// text (244 a smallint's or tinyint's, 8114 a bigint's; a conversion, so the
// batch ends).
TEST_F(ServerAnswers, AnIntHoldsItsRangeWhereverAValueReachesIt)
{
    const char *ints = "int, bigint, smallint, and tinyint (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/int-bigint-smallint-and-tinyint-transact-sql:"
                       " int holds -2,147,483,648 to 2,147,483,647; a constant beyond it is a decimal, which overflows an int column (8115)";
    const char *cast = "CAST and CONVERT (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/cast-and-convert-transact-sql:"
                       " a character value converted to an integer type it overflows is an error (248; 244 for smallint and tinyint)";
    const char *floats = "CAST and CONVERT (Transact-SQL), float to an integer type: the value is truncated; beyond the type's range, error 232";
    const SessionCase cases[] = {
        {ints, "CREATE TABLE Entero2 (Id int, N int, B bigint, T varchar(20), F float)\r\nINSERT INTO Entero2 (Id, N) VALUES (1, 2147483647)\r\n"
               "INSERT INTO Entero2 (Id, N) VALUES (2, 2147483648)\r\nINSERT INTO Entero2 (Id, N) VALUES (3, -2147483648)\r\n"
               "INSERT INTO Entero2 (Id, N) VALUES (4, -2147483649)\r\nUPDATE Entero2 SET N = 4294967297 WHERE Id = 1\r\n"
               "SELECT CAST(Id AS varchar) + ' ' + CAST(N AS varchar) AS R FROM Entero2 ORDER BY Id",
         "1 2147483647|3 -2147483648|error 8115|error 3621|error 8115|error 3621|error 8115|error 3621"},
        {ints, "INSERT INTO Entero2 (Id, N, B) VALUES (5, 0, 4294967297)\r\nINSERT INTO Entero2 (Id, N, B) VALUES (6, 0, -2147483648)\r\n"
               "UPDATE Entero2 SET N = B WHERE Id >= 5\r\nUPDATE Entero2 SET N = B WHERE Id = 6\r\n"
               "INSERT INTO Entero2 (Id, N) SELECT 7, B FROM Entero2 WHERE Id = 5\r\nINSERT INTO Entero2 (Id, N) SELECT 8, B * 2 FROM Entero2 WHERE Id = 6\r\n"
               "INSERT INTO Entero2 (Id, N) SELECT 9, B / 2 FROM Entero2 WHERE Id = 5\r\n"
               "SELECT CAST(Id AS varchar) + ' ' + CAST(N AS varchar) AS R FROM Entero2 WHERE Id >= 5 ORDER BY Id",
         "5 0|6 -2147483648|error 8115|error 3621|error 8115|error 3621|error 8115|error 3621|error 8115|error 3621"},
        {ints, "INSERT INTO Entero2 (Id, N) SELECT 10, CAST(4294967297 AS decimal(12,2)) / 2\r\n"
               "INSERT INTO Entero2 (Id, N) SELECT 11, CAST(-4294967297 AS decimal(12,0)) / 2\r\n"
               "INSERT INTO Entero2 (Id, N) SELECT 12, 2147483647.99\r\nSELECT N AS R FROM Entero2 WHERE Id >= 10 ORDER BY Id",
         "-2147483648|2147483647|error 8115|error 3621"},
        {floats, "INSERT INTO Entero2 (Id, N, F) VALUES (13, 0, 1e10)\r\nUPDATE Entero2 SET N = F WHERE Id = 13", "error 232"},
        {floats, "SELECT N AS R FROM Entero2 WHERE Id = 13\r\nSELECT CAST(F / 5 AS int) AS R FROM Entero2 WHERE Id = 13", "0|2000000000"},
        {cast, "INSERT INTO Entero2 (Id, N, T) VALUES (14, '  -2147483648 ', '7790001234567')\r\nINSERT INTO Entero2 (Id, N) VALUES (15, '')\r\n"
               "INSERT INTO Entero2 (Id, N) SELECT 16, T FROM Entero2 WHERE Id = 14\r\nINSERT INTO Entero2 (Id, N) VALUES (17, 1)",
         "error 248"},
        {cast, "SELECT CAST(Id AS varchar) + ' ' + CAST(N AS varchar) AS R FROM Entero2 WHERE Id >= 14 ORDER BY Id", "14 -2147483648|15 0"},
        {cast, "UPDATE Entero2 SET N = '2147483648' WHERE Id = 14", "error 248"},
        {"CAST and CONVERT (Transact-SQL): a text that is no whole number does not convert to int (245), a fraction neither",
         "UPDATE Entero2 SET N = '1.5' WHERE Id = 14", "error 245"},
        {cast, "SELECT N AS R FROM Entero2 WHERE Id = 14\r\nDROP TABLE Entero2", "-2147483648"},
        {cast, "CREATE TABLE Chico2 (Id int, S smallint, T tinyint, B bigint)\r\nINSERT INTO Chico2 VALUES (1, '-32768', '255', '-9223372036854775808')\r\n"
               "INSERT INTO Chico2 (Id, S) VALUES (2, '32768')",
         "error 244"},
        {cast, "INSERT INTO Chico2 (Id, T) VALUES (3, '256')", "error 244"},
        {"CAST and CONVERT (Transact-SQL): a text beyond bigint's range does not convert (8114)",
         "INSERT INTO Chico2 (Id, B) VALUES (4, '9223372036854775808')", "error 8114"},
        {"int, bigint, smallint, and tinyint (Transact-SQL): a constant beyond bigint's range is a decimal, which overflows it (8115)",
         "INSERT INTO Chico2 (Id, B) VALUES (5, 9223372036854775808)\r\nINSERT INTO Chico2 (Id, B) VALUES (6, -9223372036854775808)\r\n"
         "SELECT CAST(Id AS varchar) + ' ' + CAST(S AS varchar) + ' ' + CAST(T AS varchar) + ' ' + CAST(B AS varchar) AS R FROM Chico2 WHERE Id = 1\r\n"
         "SELECT CAST(B AS varchar) AS R FROM Chico2 WHERE Id > 1\r\nDROP TABLE Chico2",
         "1 -32768 255 -9223372036854775808|-9223372036854775808|error 8115|error 3621"},
        {cast, "SELECT CAST('2147483648' AS int) AS R", "error 248"},
        {cast, "SELECT CONVERT(int, '-2147483649') AS R", "error 248"},
        {cast, "SELECT CONVERT(smallint, '40000') AS R", "error 244"},
        {cast, "SELECT CAST('99999999999999999999' AS bigint) AS R", "error 8114"},
        {cast, "SELECT CAST(' -2147483648' AS int) AS R", "-2147483648"},
        {ints, "SELECT CAST(2147483648 AS int) AS R", "error 8115"},
        {ints, "SELECT CONVERT(int, -2147483648.9) AS R", "-2147483648"},
        {ints, "SELECT CONVERT(int, CAST(4294967297 AS bigint)) AS R", "error 8115"},
        {floats, "SELECT CAST(1e10 AS int) AS R", "error 232"},
        {floats, "SELECT CONVERT(tinyint, 256e0) AS R", "error 232"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// An UPDATE reads its table as it stood before the statement: every SET
// expression and the WHERE take the rows as they were, never a row the
// statement already changed. Voucher A's lines are 1, 2, 3 costing 10, 20,
// 30; voucher B's one line costs 5.
TEST_F(ServerAnswers, AnUpdateReadsItsTableAsItStoodBeforeTheStatement)
{
    const char *update = "UPDATE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/queries/update-transact-sql:"
                         " the rows are read, then changed; a subquery of the SET reads the table as it was";
    const char *lines = "CREATE TABLE Lineas1 (Cpte varchar(4), Secuencia int, Costo decimal(12,2), Ultima int)\r\n"
                        "INSERT INTO Lineas1 VALUES ('A', 1, 10, 0)\r\nINSERT INTO Lineas1 VALUES ('A', 2, 20, 0)\r\n"
                        "INSERT INTO Lineas1 VALUES ('A', 3, 30, 0)\r\nINSERT INTO Lineas1 VALUES ('B', 1, 5, 0)\r\n";
    const QString rows = QStringLiteral("SELECT Cpte + ' ' + CAST(Secuencia AS varchar) + ' ' + ISNULL(CAST(Costo AS varchar), 'NULL')"
                                        " + ' ' + CAST(Ultima AS varchar) AS R FROM Lineas1 ORDER BY Cpte, Secuencia\r\nDROP TABLE Lineas1");
    struct Shape {
        const char *where, *statement, *answer;
    };
    const Shape shapes[] = {
        {update, "UPDATE Lineas1 SET Secuencia = (SELECT COUNT(*) FROM Lineas1 x WHERE x.Cpte = Lineas1.Cpte AND x.Secuencia >= Lineas1.Secuencia)",
         "A 1 30.00 0|A 2 20.00 0|A 3 10.00 0|B 1 5.00 0"},
        {update, "UPDATE Lineas1 SET Costo = (SELECT AVG(Costo) FROM Lineas1 x WHERE x.Cpte = Lineas1.Cpte)",
         "A 1 20.00 0|A 2 20.00 0|A 3 20.00 0|B 1 5.00 0"},
        {"UPDATE (Transact-SQL): the target named by its alias in FROM; two SETs, each from the rows as they were",
         "UPDATE l SET Secuencia = (SELECT MAX(Secuencia) FROM Lineas1 x WHERE x.Cpte = l.Cpte) + 1 - l.Secuencia,"
         " Costo = (SELECT SUM(x.Costo) FROM Lineas1 x WHERE x.Cpte = l.Cpte AND x.Secuencia < l.Secuencia) FROM Lineas1 l",
         "A 1 30.00 0|A 2 10.00 0|A 3 NULL 0|B 1 NULL 0"},
        {"UPDATE (Transact-SQL): a SET reads the old value of a column another SET changes",
         "UPDATE Lineas1 SET Secuencia = Secuencia + 10, Ultima = CASE WHEN Secuencia = (SELECT MAX(Secuencia) FROM Lineas1 x"
         " WHERE x.Cpte = Lineas1.Cpte) THEN 1 ELSE 0 END",
         "A 11 10.00 0|A 12 20.00 0|A 13 30.00 1|B 11 5.00 1"},
        {"UPDATE (Transact-SQL): the WHERE reads the rows as they were",
         "UPDATE Lineas1 SET Costo = Costo + 15 WHERE Costo <= (SELECT AVG(x.Costo) FROM Lineas1 x WHERE x.Cpte = Lineas1.Cpte)",
         "A 1 25.00 0|A 2 35.00 0|A 3 30.00 0|B 1 20.00 0"},
        {"UPDATE (Transact-SQL): the same under IF EXISTS",
         "IF EXISTS (SELECT * FROM Lineas1 WHERE Cpte = 'A') UPDATE Lineas1 SET Costo = (SELECT MAX(x.Costo) FROM Lineas1 x"
         " WHERE x.Cpte = Lineas1.Cpte AND x.Secuencia < Lineas1.Secuencia) + Costo WHERE Cpte = 'A'",
         "A 1 NULL 0|A 2 30.00 0|A 3 50.00 0|B 1 5.00 0"},
        {"UPDATE (Transact-SQL): values swapped between columns", "UPDATE Lineas1 SET Secuencia = Ultima, Ultima = Secuencia WHERE Cpte = 'B'",
         "A 1 10.00 0|A 2 20.00 0|A 3 30.00 0|B 0 5.00 1"},
        {"UPDATE (Transact-SQL): a subquery of another table only",
         "UPDATE Lineas1 SET Ultima = (SELECT COUNT(*) FROM Valores) + Secuencia", "A 1 10.00 3|A 2 20.00 4|A 3 30.00 5|B 1 5.00 3"},
        {"Subqueries (SQL Server): a SET subquery of the same table that finds two rows ends the statement (512); nothing changed",
         "UPDATE Lineas1 SET Secuencia = (SELECT x.Secuencia FROM Lineas1 x WHERE x.Cpte = Lineas1.Cpte AND x.Secuencia > 1)",
         "A 1 10.00 0|A 2 20.00 0|A 3 30.00 0|B 1 5.00 0|error 512|error 3621"},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(std::string(shape.where) + ": " + shape.statement);
        EXPECT_EQ(Answer(QString::fromUtf8(lines) + QString::fromUtf8(shape.statement) + QStringLiteral("\r\n") + rows).toStdString(),
                  shape.answer);
    }
    // A view's rows are the table's: the demo's PA01 "PAÑOL CENTRAL", PA02
    // "PAÑOL NORTE", PA03 "DEPOSITO MANTENIMIENTO", written through a view
    // and read through the table, and the other way round.
    const SessionCase views[] = {
        {update,
         "BEGIN TRANSACTION\r\nUPDATE SS_V_TA_DEPOSITO SET Descripcion = (SELECT MAX(Descripcion) FROM V_TA_DEPOSITO) + '+'"
         " WHERE IdDeposito IN ('PA01', 'PA02')\r\nSELECT Descripcion AS R FROM V_TA_DEPOSITO ORDER BY IdDeposito\r\nROLLBACK TRANSACTION",
         "PAÑOL NORTE+|PAÑOL NORTE+|DEPOSITO MANTENIMIENTO"},
        {update,
         "BEGIN TRANSACTION\r\nUPDATE V_TA_DEPOSITO SET Descripcion = (SELECT MAX(d.Descripcion) FROM SS_V_TA_DEPOSITO d) + '+'"
         " WHERE IdDeposito <> 'PA03'\r\nSELECT Descripcion AS R FROM V_TA_DEPOSITO ORDER BY IdDeposito\r\nROLLBACK TRANSACTION",
         "PAÑOL NORTE+|PAÑOL NORTE+|DEPOSITO MANTENIMIENTO"},
        // Each movement's triggers change the balance its SET reads: the
        // server's AFTER trigger runs once the statement's rows are written,
        // so both rows read the balance as it stood (9.4), and the balance
        // ends at their sum.
        {"CREATE TRIGGER (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-trigger-transact-sql:"
         " an AFTER trigger runs once the statement's rows are all changed",
         "BEGIN TRANSACTION\r\n"
         "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad) VALUES ('AJP', '000100009991X', 'PA01', 'ZZ-CIERRE', 'UN', 4)\r\n"
         "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad) VALUES ('AJP', '000100009992X', 'PA01', 'ZZ-CIERRE', 'UN', 5.4)\r\n"
         "UPDATE V_MV_STOCK SET Cantidad = -(SELECT s.STOCK FROM STK_SALDOS s WHERE s.IDARTICULO = V_MV_STOCK.IdArticulo"
         " AND s.IDDEPOSITO = V_MV_STOCK.IdDeposito) WHERE IdArticulo = 'ZZ-CIERRE'\r\n"
         "SELECT CAST(Cantidad AS varchar) AS R FROM V_MV_STOCK WHERE IdArticulo = 'ZZ-CIERRE' ORDER BY IdComprobante\r\n"
         "SELECT CAST(STOCK AS varchar) AS R FROM STK_SALDOS WHERE IDARTICULO = 'ZZ-CIERRE'\r\nROLLBACK TRANSACTION",
         "-9.4|-9.4|-18.8"},
    };
    CheckSession(views, std::size(views), Answer);
}

// Smaller answers of the same kind: what a text, a date or a long decimal
// becomes when it meets a number, and what @@IDENTITY says after an insert
// into a table without one.
TEST_F(ServerAnswers, TextsDatesLongDecimalsAndIdentityAsTheServerAnswersThem)
{
    const char *decimals = "CAST and CONVERT (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/cast-and-convert-transact-sql:"
                           " an empty or non-numeric text does not convert to decimal (8114, the batch ends); it converts to int and money as 0";
    const char *dates = "CAST and CONVERT (Transact-SQL): a datetime converts to a number explicitly, its days from 1900-01-01 with the"
                        " time as the part of a day; to int the nearest day (KB 281676: 2000-12-07 23:59:59.997 as int is 2000-12-08)";
    const char *exact = "decimal and numeric (Transact-SQL): a decimal keeps every digit of its precision (the engine, each its"
                        " double tells apart)";
    const char *identity = "@@IDENTITY (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/identity-transact-sql:"
                           " NULL when the insert affected no table with an identity column";
    const SessionCase cases[] = {
        {decimals,
         "CREATE TABLE Vacio1 (Id int, V decimal(12,2), M money, I int)\r\nINSERT INTO Vacio1 VALUES (1, '12.345', '', '')\r\n"
         "INSERT INTO Vacio1 (Id, V) VALUES (2, '')\r\nINSERT INTO Vacio1 (Id, V) VALUES (3, 3)",
         "error 8114"},
        {decimals, "UPDATE Vacio1 SET V = '' WHERE Id = 1", "error 8114"},
        {decimals, "UPDATE Vacio1 SET V = 'x' WHERE Id = 1", "error 8114"},
        {decimals, "INSERT INTO Vacio1 (Id, V) SELECT 4, ''", "error 8114"},
        {decimals,
         "SELECT CAST(Id AS varchar) + ' ' + CAST(V AS varchar) + ' ' + CAST(M AS varchar) + ' ' + CAST(I AS varchar) AS R FROM Vacio1\r\n"
         "UPDATE Vacio1 SET V = ' -7.5 ' WHERE Id = 1\r\nSELECT CAST(V AS varchar) AS R FROM Vacio1\r\nDROP TABLE Vacio1",
         "1 12.35 0.00 0|-7.50"},
        {dates, "SELECT CAST(CAST('20230331 14:30' AS datetime) AS int) AS R", "45015"},
        {dates, "SELECT CONVERT(int, CAST('20230331 11:59:59.997' AS datetime)) AS R", "45014"},
        {dates, "SELECT CONVERT(varchar(19), CAST(CAST(CAST('20001207 23:59:59.997' AS datetime) AS int) AS datetime), 120) AS R",
         "2000-12-08 00:00:00"},
        {dates, "SELECT CAST(CAST(CAST('20230331 18:00' AS datetime) AS decimal(12,4)) AS varchar) AS R", "45014.7500"},
        {dates, "SELECT CAST(Fecha AS float) * 4 AS R FROM Valores ORDER BY Id", "184728|184731.0833333333"},
        {dates, "SELECT CAST(Fecha AS bigint) AS R FROM Valores ORDER BY Id", "46182|46183"},
        {dates, "SELECT CAST(CAST('19000101 06:00' AS datetime) AS money) AS R", "0.25"},
        {dates, "SELECT CAST(CAST(CAST('20230331 18:00' AS datetime) AS float) AS datetime) AS R", "2023-03-31 18:00:00"},
        {exact, "SELECT CAST(CAST(12345678901234.56 AS decimal(18,2)) AS varchar(30)) AS R", "12345678901234.56"},
        {exact,
         "CREATE TABLE Largo1 (Id int, V decimal(18,2))\r\nINSERT INTO Largo1 VALUES (1, 12345678901234.56)\r\n"
         "INSERT INTO Largo1 VALUES (2, '-9876543210987.65')\r\nUPDATE Largo1 SET V = V + 0.01 WHERE Id = 1\r\n"
         "SELECT CAST(V AS varchar(30)) AS R FROM Largo1 ORDER BY Id\r\nSELECT CAST(SUM(V) AS varchar(30)) AS R FROM Largo1\r\n"
         "DROP TABLE Largo1",
         "12345678901234.57|-9876543210987.65|2469135690246.92"},
        {exact, "SELECT CAST(ROUND(CAST(1234567890123.455 AS decimal(18,3)), 2) AS varchar(30)) AS R", "1234567890123.460"},
        {identity,
         "CREATE TABLE ConId1 (id int IDENTITY(1,1) PRIMARY KEY, a varchar(5))\r\nCREATE TABLE SinId1 (a varchar(5))\r\n"
         "INSERT INTO ConId1 (a) VALUES ('x')\r\nINSERT INTO ConId1 (a) VALUES ('y')\r\nSELECT ISNULL(CAST(@@IDENTITY AS varchar), 'NULL') AS R\r\n"
         "INSERT INTO SinId1 VALUES ('z')\r\nSELECT ISNULL(CAST(@@IDENTITY AS varchar), 'NULL') AS R\r\n"
         "INSERT INTO ConId1 (a) SELECT a FROM SinId1\r\nSELECT ISNULL(CAST(@@IDENTITY AS varchar), 'NULL') AS R\r\n"
         "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('ZZ', 'SIN NUMERO')\r\nSELECT ISNULL(CAST(@@IDENTITY AS varchar), 'NULL') AS R\r\n"
         "DELETE V_TA_DEPOSITO WHERE IdDeposito = 'ZZ'\r\nDROP TABLE ConId1\r\nDROP TABLE SinId1",
         "2|NULL|3|NULL"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A key moved over several rows, as a site's clean-up scripts number a
// request's lines again: the server checks the key once the statement is
// done. Lines of request 'A' numbered 1..n, inserted in either order, move
// one up or one down; request 'B' keeps its lines. A line then takes the
// number left free: the batch goes on after the move.
TEST_F(ServerAnswers, AKeyMovedOverSeveralRowsIsCheckedOnceTheStatementIsDone)
{
    for (const int n : {2, 3})
        for (const bool ascending : {true, false})
            for (const int by : {1, -1}) {
                QString batch = QStringLiteral("CREATE TABLE Det1 (Nro varchar(13), Secuencia int, Articulo varchar(10), PRIMARY KEY (Nro, Secuencia))\r\n"
                                               "INSERT INTO Det1 VALUES ('B', 1, 'B1')\r\nINSERT INTO Det1 VALUES ('B', 2, 'B2')\r\n");
                for (int i = 1; i <= n; ++i)
                    batch += QStringLiteral("INSERT INTO Det1 VALUES ('A', %1, 'A%1')\r\n").arg(ascending ? i : n + 1 - i);
                const int free = by > 0 ? 1 : n;
                batch += QStringLiteral("UPDATE Det1 SET Secuencia = Secuencia + %1 WHERE Nro = 'A'\r\nSELECT @@ROWCOUNT AS R\r\n"
                                        "INSERT INTO Det1 VALUES ('A', %2, 'NUEVO')\r\n"
                                        "SELECT Nro + ' ' + CAST(Secuencia AS varchar) + ' ' + Articulo AS R FROM Det1 ORDER BY Nro, Secuencia\r\n"
                                        "DROP TABLE Det1")
                             .arg(by)
                             .arg(free);
                // the rows as they must stand, by request and number
                std::map<std::pair<QString, int>, QString> rows{{{QStringLiteral("B"), 1}, QStringLiteral("B1")},
                                                                {{QStringLiteral("B"), 2}, QStringLiteral("B2")},
                                                                {{QStringLiteral("A"), free}, QStringLiteral("NUEVO")}};
                for (int s = 1; s <= n; ++s)
                    rows[{QStringLiteral("A"), s + by}] = QStringLiteral("A%1").arg(s);
                QStringList expected{QString::number(n)};
                for (const auto &[key, articulo] : rows)
                    expected << QStringLiteral("%1 %2 %3").arg(key.first).arg(key.second).arg(articulo);
                SCOPED_TRACE(QStringLiteral("%1 rows, %2, by %3").arg(n).arg(ascending ? "ascending" : "descending").arg(by).toStdString());
                EXPECT_EQ(Answer(batch).toStdString(), expected.join(QLatin1Char('|')).toStdString());
            }
    const char *update = "UPDATE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/queries/update-transact-sql;"
                         " Unique constraints: a duplicate key ends the statement (2627), the batch goes on";
    const SessionCase cases[] = {
        {update,
         "BEGIN TRANSACTION\r\nUPDATE SOLICITUDPNLDET SET Secuencia = Secuencia + 1 WHERE NroSolicitud = '000100000006X'\r\n"
         "SELECT CAST(Secuencia AS varchar) + ' ' + IdArticulo AS R FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000006X' ORDER BY Secuencia\r\n"
         "ROLLBACK TRANSACTION\r\nSELECT COUNT(*) AS R FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000006X' AND Secuencia = 1",
         "2 RODAM-6204|3 CORREA-A42|4 GRASA-EP2|1"},
        {update,
         "CREATE TABLE Det2 (Nro varchar(13), Secuencia int, PRIMARY KEY (Nro, Secuencia))\r\nINSERT INTO Det2 VALUES ('A', 1)\r\n"
         "INSERT INTO Det2 VALUES ('A', 2)\r\nINSERT INTO Det2 VALUES ('A', 4)\r\n"
         "UPDATE Det2 SET Secuencia = Secuencia + 2 WHERE Secuencia < 4\r\n"
         "SELECT CAST(Secuencia AS varchar) AS R FROM Det2 ORDER BY Secuencia\r\nDROP TABLE Det2",
         "1|2|4|error 2627|error 3621"},
        {update,
         "CREATE TABLE Det3 (Nro varchar(13), Secuencia int, Codigo varchar(5), UNIQUE (Codigo))\r\nINSERT INTO Det3 VALUES ('A', 1, 'x1')\r\n"
         "INSERT INTO Det3 VALUES ('A', 2, 'x2')\r\nINSERT INTO Det3 VALUES ('A', 3, 'x3')\r\n"
         "UPDATE Det3 SET Codigo = 'x' + CAST(Secuencia + 1 AS varchar) WHERE Secuencia < 3\r\n"
         "UPDATE Det3 SET Codigo = 'X' + CAST(Secuencia + 1 AS varchar)\r\n"
         "SELECT Codigo AS R FROM Det3 ORDER BY Secuencia\r\nDROP TABLE Det3",
         "X2|X3|X4|error 2627|error 3621"},
        {"UPDATE (Transact-SQL): rows that trade their keys are refused by the embedded database, the batch ends",
         "CREATE TABLE Det4 (Nro varchar(13), Secuencia int, PRIMARY KEY (Nro, Secuencia))\r\nINSERT INTO Det4 VALUES ('A', 1)\r\n"
         "INSERT INTO Det4 VALUES ('A', 2)\r\nUPDATE Det4 SET Secuencia = 3 - Secuencia\r\nSELECT COUNT(*) AS R FROM Det4",
         "error 2627"},
        {"UPDATE (Transact-SQL): nothing of the refused statement was written",
         "SELECT CAST(Secuencia AS varchar) AS R FROM Det4 ORDER BY Secuencia\r\nDROP TABLE Det4", "1|2"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A year closed at its last instant, as a site's year-end scripts write it:
// every datetime a function makes is kept in three-hundredths of a second,
// so DATEADD(ms, -1, ...) falls back on the new year's first instant.
TEST_F(ServerAnswers, AYearClosesAtItsLastInstantAsDatetimeKeepsIt)
{
    const char *dates = "datetime (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/datetime-transact-sql:"
                        " rounded to increments of .000, .003 or .007 seconds; .999 is the next second";
    const SessionCase cases[] = {
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, -1, '20270101'), 121) AS R", "2027-01-01 00:00:00.000"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, -2, '20270101'), 121) AS R", "2026-12-31 23:59:59.997"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, -3, '20270101'), 121) AS R", "2026-12-31 23:59:59.997"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, -6, '20270101'), 121) AS R", "2026-12-31 23:59:59.993"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(millisecond, -1, '20280301'), 121) AS R", "2028-03-01 00:00:00.000"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, -2, '20280301'), 121) AS R", "2028-02-29 23:59:59.997"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, 1, '20280228 23:59:59.997'), 121) AS R", "2028-02-28 23:59:59.997"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, 2, '20280228 23:59:59.997'), 121) AS R", "2028-02-29 00:00:00.000"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, 10, '20281231 23:59:59.990'), 121) AS R", "2029-01-01 00:00:00.000"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, 1, '99991231 23:59:59.997'), 121) AS R", "9999-12-31 23:59:59.997"},
        {dates, "SELECT CONVERT(varchar(23), DATEADD(ms, 2, '99991231 23:59:59.997'), 121) AS R", "error 517"},
        {dates, "SELECT CONVERT(varchar(23), CAST('20261231' AS datetime) + 0.99999999, 121) AS R", "2027-01-01 00:00:00.000"},
        {dates, "SELECT CONVERT(varchar(23), CAST('20261231' AS datetime) - CAST('19000101 00:00:00.001' AS datetime), 121) AS R",
         "2026-12-31 00:00:00.000"},
        {dates, "SELECT CASE WHEN DATEPART(ms, GETDATE()) % 10 IN (0, 3, 7) THEN 'tic' ELSE 'no' END AS R", "tic"},
        {dates,
         "CREATE TABLE Cierre1 (Id int, Fecha datetime, Texto varchar(30))\r\nINSERT INTO Cierre1 VALUES (1, '20260101', NULL)\r\n"
         "INSERT INTO Cierre1 VALUES (2, '20260615 12:00', NULL)\r\nINSERT INTO Cierre1 VALUES (3, DATEADD(ms, -2, '20270101'), NULL)\r\n"
         "INSERT INTO Cierre1 VALUES (4, '20270101', '2027-01-01 00:00:00.001')\r\nINSERT INTO Cierre1 VALUES (5, '20270101 00:00:00.005', NULL)\r\n"
         "SELECT COUNT(*) AS R FROM Cierre1 WHERE Fecha BETWEEN '20260101' AND DATEADD(ms, -1, '20270101')\r\n"
         "SELECT COUNT(*) AS R FROM Cierre1 WHERE Fecha BETWEEN '20260101' AND DATEADD(ms, -3, '20270101')\r\n"
         "UPDATE Cierre1 SET Fecha = Texto WHERE Id = 4\r\nUPDATE Cierre1 SET Fecha = DATEADD(ms, 1, Fecha) WHERE Id = 5\r\n"
         "SELECT CONVERT(varchar(23), Fecha, 121) AS R FROM Cierre1 WHERE Id >= 3 ORDER BY Id\r\nDROP TABLE Cierre1",
         "4|3|2026-12-31 23:59:59.997|2027-01-01 00:00:00.000|2027-01-01 00:00:00.007"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A datetime beside a text converts the text to datetime (data type
// precedence), wherever the text comes from: a derived table, a staging
// table's column, a subquery, a CASE; in the connection's DATEFORMAT (dmy),
// as a literal is read. A year-end clean-up keeps what the server keeps.
TEST_F(ServerAnswers, ATextBesideADatetimeIsReadAsADatetimeWhereverItComesFrom)
{
    const char *precedence = "Data type precedence (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/data-type-precedence-transact-sql:"
                             " datetime is above varchar, so the text is converted to datetime";
    const char *dateformat = "SET DATEFORMAT (Transact-SQL): the order of a text's date parts when it is converted";
    const char *conversion = "CAST and CONVERT (Transact-SQL): a text that is no date fails with 241";
    const SessionCase cases[] = {
        {precedence,
         "CREATE TABLE Corte1 (Id int PRIMARY KEY, F datetime, N int)\r\nINSERT INTO Corte1 VALUES (1, '20261230', 0)\r\n"
         "INSERT INTO Corte1 VALUES (2, '20261231', 0)\r\nINSERT INTO Corte1 VALUES (3, '20261231 23:59:59.997', 0)\r\n"
         "INSERT INTO Corte1 VALUES (4, '20270101', 0)\r\nCREATE TABLE Hasta1 (Hasta varchar(20))\r\nINSERT INTO Hasta1 VALUES ('31/12/2026')\r\n"
         "SELECT COUNT(*) AS R FROM Corte1",
         "4"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN (SELECT '31/12/2026' AS Hasta) p ON t.F <= p.Hasta", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON t.F <= p.Hasta", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON p.Hasta >= t.F", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 WHERE F <= (SELECT Hasta FROM Hasta1)", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 WHERE (SELECT MAX(Hasta) FROM Hasta1) < F", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 WHERE F IN (SELECT Hasta FROM Hasta1)", "1"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 WHERE F IN (SELECT Hasta FROM Hasta1 UNION ALL SELECT '30/12/2026')", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON t.F IN (p.Hasta, '20270101')", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON p.Hasta IN (t.F)", "1"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 WHERE F BETWEEN (SELECT Hasta FROM Hasta1) AND DATEADD(ms, -2, '20270101')", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON t.F <= CASE WHEN t.Id > 0 THEN p.Hasta END", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON CASE WHEN t.F <= p.Hasta THEN 1 ELSE 0 END = 1", "2"},
        {"CASE (Transact-SQL): the result takes the type of highest precedence among the results, datetime over varchar",
         "SELECT CONVERT(varchar(23), CASE WHEN t.Id = 1 THEN t.F ELSE p.Hasta END, 121) AS R FROM Corte1 t JOIN Hasta1 p ON 1 = 1"
         " WHERE t.Id <= 2 ORDER BY t.Id",
         "2026-12-30 00:00:00.000|2026-12-31 00:00:00.000"},
        {"COALESCE (Transact-SQL): the result takes the type of highest precedence",
         "SELECT CONVERT(varchar(23), COALESCE(NULL, p.Hasta, t.F), 121) AS R FROM Corte1 t JOIN Hasta1 p ON t.Id = 1",
         "2026-12-31 00:00:00.000"},
        {"ISNULL (Transact-SQL): the replacement becomes the type of the checked value",
         "SELECT CONVERT(varchar(23), ISNULL(CAST(NULL AS datetime), p.Hasta), 121) AS R FROM Hasta1 p", "2026-12-31 00:00:00.000"},
        {"- (Subtract): a text beside a datetime is converted to datetime",
         "SELECT DATEDIFF(day, 0, t.F - p.Hasta) AS R FROM Corte1 t JOIN Hasta1 p ON t.Id = 4", "1"},
        {"UNION (Transact-SQL): a column takes the type of highest precedence among its members",
         "SELECT CONVERT(varchar(23), X, 121) AS R FROM (SELECT F AS X FROM Corte1 WHERE Id = 1 UNION ALL SELECT Hasta FROM Hasta1) d ORDER BY X",
         "2026-12-30 00:00:00.000|2026-12-31 00:00:00.000"},
        {"UNION (Transact-SQL): a member's text that is no date", "SELECT F AS R FROM Corte1 UNION SELECT 'mañana'", "error 241"},
        {"CASE (Transact-SQL): a simple CASE compares its text with the datetime WHENs as a datetime",
         "SELECT CASE p.Hasta WHEN t.F THEN 'si' ELSE 'no' END AS R FROM Corte1 t JOIN Hasta1 p ON 1 = 1 ORDER BY t.Id", "no|si|no|no"},
        {"NULLIF (Transact-SQL): the arguments compare as a datetime",
         "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON NULLIF(t.F, p.Hasta) IS NULL", "1"},
        {"Data type precedence: an int beside a datetime is its days from 1900-01-01",
         "SELECT COUNT(*) AS R FROM Corte1 WHERE F >= N + 46385", "3"},
        {dateformat, "SET DATEFORMAT mdy SELECT COUNT(*) AS R FROM Corte1 t JOIN (SELECT '12/31/2026' AS Hasta) p ON t.F <= p.Hasta", "2"},
        {"Using Date and Time Data: under dmy a year-first text with separators is read year, day, month for datetime",
         "SELECT COUNT(*) AS R FROM Corte1 t JOIN (SELECT '2026-30-12' AS Hasta) p ON t.F <= p.Hasta", "1"},
        {"CAST and CONVERT (Transact-SQL): a text cast to datetime is read as the comparison reads it",
         "SELECT COUNT(*) AS R FROM Corte1 t JOIN Hasta1 p ON t.F <= CAST(p.Hasta AS datetime)", "2"},
        {conversion, "SELECT COUNT(*) AS R FROM Corte1 t JOIN (SELECT 'mañana' AS Hasta) p ON t.F <= p.Hasta", "error 241"},
        {conversion, "SELECT COUNT(*) AS R FROM Corte1 WHERE F = (SELECT 'fin de año')", "error 241"},
        {"CASE (Transact-SQL): a result that is no date fails only when it is taken",
         "SELECT CONVERT(varchar(10), CASE WHEN Id = 0 THEN 'nunca' ELSE F END, 103) AS R FROM Corte1 WHERE Id = 1", "30/12/2026"},
        {"UPDATE (Transact-SQL) FROM a staging table: the rows the converted text selects",
         "UPDATE t SET N = 1 FROM Corte1 t JOIN Hasta1 p ON t.F <= p.Hasta\r\nSELECT SUM(N) AS R FROM Corte1", "2"},
        {"UPDATE (Transact-SQL) WHERE a subquery's text", "UPDATE Corte1 SET N = N + 10 WHERE F > (SELECT Hasta FROM Hasta1)\r\nSELECT SUM(N) AS R FROM Corte1",
         "22"},
        {conversion, "UPDATE t SET N = 5 FROM Corte1 t JOIN (SELECT 'x' AS Hasta) p ON t.F <= p.Hasta\r\nSELECT SUM(N) AS R FROM Corte1",
         "error 241"},
        {"UPDATE (Transact-SQL): the refused update changed nothing", "SELECT SUM(N) AS R FROM Corte1", "22"},
        {"DELETE (Transact-SQL) FROM a derived table: a year-end clean-up keeps the last instant of the year and the new year",
         "DELETE t FROM Corte1 t JOIN (SELECT '31/12/2026' AS Hasta) p ON t.F <= p.Hasta\r\n"
         "SELECT CONVERT(varchar(23), F, 121) AS R FROM Corte1 ORDER BY Id",
         "2026-12-31 23:59:59.997|2027-01-01 00:00:00.000"},
        {"DELETE (Transact-SQL) WHERE a CASE of a subquery's text",
         "DELETE Corte1 WHERE F < CASE WHEN Id = 4 THEN (SELECT Hasta FROM Hasta1) ELSE '01/01/2027' END\r\nSELECT Id AS R FROM Corte1", "4"},
        {conversion, "DELETE Corte1 WHERE F >= (SELECT Hasta + 'x' FROM Hasta1)\r\nSELECT COUNT(*) AS R FROM Corte1", "error 241"},
        {precedence, "SELECT COUNT(*) AS R FROM Corte1\r\nDROP TABLE Corte1\r\nDROP TABLE Hasta1", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// DATEDIFF reads a string literal as a datetime2: the thousandths as
// written (.999 is no next second, as a datetime would make it) and a
// year-first date year, month, day whatever the DATEFORMAT.
TEST_F(ServerAnswers, DateDiffReadsItsStringLiteralsAsDatetime2)
{
    const char *datediff = "DATEDIFF (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/datediff-transact-sql:"
                           " a string literal is read as datetime2";
    const SessionCase cases[] = {
        {datediff, "SELECT DATEDIFF(millisecond, '20261231 23:59:59.999', '20270101') AS R", "1"},
        {datediff, "SELECT DATEDIFF(year, '20261231 23:59:59.999', '20270101') AS R", "1"},
        {datediff, "SELECT DATEDIFF(second, '20261231 23:59:59.999', '20270101') AS R", "1"},
        {datediff, "SELECT DATEDIFF(ms, '20261231 23:59:59.998', '20261231 23:59:59.999') AS R", "1"},
        {datediff, "SELECT DATEDIFF(day, '2036-03-01', '2036-02-28') AS R", "-2"},
        {datediff, "SELECT DATEDIFF(day, '2036-03-01 10:00', '2036-03-05') AS R", "4"},
        {datediff, "SELECT DATEDIFF(day, '01/03/2036', '2036-02-28') AS R", "-2"},
        {datediff, "SET DATEFORMAT mdy SELECT DATEDIFF(day, '03/01/2036', '2036-02-28') AS R", "-2"},
        {datediff, "SELECT DATEDIFF(day, '2036-02-30', '2036-03-01') AS R", "error 241"},
        {"DATEADD (Transact-SQL): a string literal is a datetime there, .999 the next second",
         "SELECT CONVERT(varchar(23), DATEADD(ms, 0, '20261231 23:59:59.999'), 121) AS R", "2027-01-01 00:00:00.000"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A unique index or UNIQUE constraint takes one NULL: the server counts
// NULLs equal in a unique key. The second is 2601 for an index, 2627 for a
// constraint, the statement alone ends (the tool prints a batch's errors
// after its rows).
TEST_F(ServerAnswers, AUniqueKeyTakesOneNull)
{
    const char *index = "CREATE INDEX (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-index-transact-sql:"
                        " a unique index allows only one NULL";
    const char *constraint = "UNIQUE constraints and check constraints: a UNIQUE constraint allows a NULL once for each column combination";
    const SessionCase cases[] = {
        {index,
         "CREATE TABLE Unico1 (Id int PRIMARY KEY, Codigo varchar(10) NULL, Sub int NULL)\r\n"
         "CREATE UNIQUE INDEX IX_Unico1_Codigo ON Unico1 (Codigo)\r\nINSERT INTO Unico1 VALUES (1, NULL, 1)\r\n"
         "INSERT INTO Unico1 VALUES (2, NULL, 2)\r\nSELECT COUNT(*) AS R FROM Unico1",
         "1|error 2601|error 3621"},
        {index,
         "UPDATE Unico1 SET Codigo = 'A' WHERE Id = 1\r\nINSERT INTO Unico1 VALUES (2, NULL, 2)\r\nUPDATE Unico1 SET Codigo = NULL WHERE Id = 1\r\n"
         "SELECT ISNULL(Codigo, '-') AS R FROM Unico1 ORDER BY Id",
         "A|-|error 2601|error 3621"},
        {index, "INSERT INTO Unico1 (Id, Codigo) SELECT 3, 'B' UNION ALL SELECT 4, NULL\r\nSELECT COUNT(*) AS R FROM Unico1",
         "2|error 2601|error 3621"},
        {index, "UPDATE Unico1 SET Sub = 7 WHERE Codigo IS NULL\r\nSELECT Sub AS R FROM Unico1 WHERE Id = 2", "7"},
        {index, "DROP INDEX Unico1.IX_Unico1_Codigo\r\nINSERT INTO Unico1 VALUES (3, NULL, 3)\r\nSELECT COUNT(*) AS R FROM Unico1", "3"},
        {constraint,
         "CREATE TABLE Unico2 (Id int PRIMARY KEY, A varchar(10), B int, CONSTRAINT UQ_Unico2 UNIQUE (A, B))\r\n"
         "INSERT INTO Unico2 VALUES (1, NULL, 1)\r\nINSERT INTO Unico2 VALUES (2, NULL, 2)\r\nINSERT INTO Unico2 VALUES (3, NULL, 1)\r\n"
         "INSERT INTO Unico2 VALUES (4, 'x', NULL)\r\nINSERT INTO Unico2 VALUES (5, 'X', NULL)\r\nINSERT INTO Unico2 VALUES (6, 'x', 1)\r\n"
         "SELECT COUNT(*) AS R FROM Unico2",
         "4|error 2627|error 3621|error 2627|error 3621"},
        {constraint, "UPDATE Unico2 SET B = 2 WHERE Id = 1\r\nSELECT COUNT(*) AS R FROM Unico2 WHERE B = 2", "1|error 2627|error 3621"},
        {constraint, "SELECT COUNT(*) AS R FROM Unico2\r\nDROP TABLE Unico1\r\nDROP TABLE Unico2", "4"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A UNION's column and a CASE's result take the type of highest precedence
// over all their members, a decimal's digits and scale combined (a whole
// number first does not make the column whole), whether read through a
// derived table, a view, a subquery or stored by INSERT ... SELECT; binary
// and money constants are the types they are written as.
TEST_F(ServerAnswers, AUnionOrCaseIsTypedOverAllItsMembersAndConstantsByTheirOwnType)
{
    const char *unionDoc = "UNION (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/language-elements/set-operators-union-transact-sql:"
                           " the column takes the type of higher precedence, decimal scale max(s1, s2)";
    const char *caseDoc = "CASE (Transact-SQL): the highest precedence type from the set of result types";
    const char *binaryDoc = "Constants (Transact-SQL): 0x... is a binary constant; binary and varbinary: converted to a text, its bytes";
    const char *moneyDoc = "Constants (Transact-SQL): $ before a number is a money constant (four decimals), its sign after the $";
    const SessionCase cases[] = {
        {unionDoc,
         "CREATE TABLE Union1 (Id int PRIMARY KEY, Q decimal(12,4))\r\nINSERT INTO Union1 VALUES (1, 2.5)\r\n"
         "CREATE TABLE Union1Res (K int, A decimal(12,4), T varchar(20))\r\n"
         "INSERT INTO Union1Res SELECT 1, u.v / 2, CAST(u.v AS varchar(20)) FROM (SELECT 0 AS v UNION ALL SELECT Q FROM Union1) u"
         " WHERE u.v <> 0\r\nSELECT CAST(A AS varchar(20)) + ' ' + T AS R FROM Union1Res",
         "1.2500 2.5000"},
        {unionDoc, "SELECT AVG(u.v) AS R FROM (SELECT 1 AS v UNION ALL SELECT Q FROM Union1) u", "1.75"},
        {unionDoc, "SELECT CAST(u.v AS varchar(20)) AS R FROM (SELECT Id AS v FROM Union1 UNION ALL SELECT 2.25) u ORDER BY u.v",
         "1.00|2.25"},
        {unionDoc, "SELECT CAST((SELECT MAX(v) FROM (SELECT 7 AS v UNION ALL SELECT 2.5) m) AS varchar(20)) AS R", "7.0"},
        {unionDoc, "SELECT (SELECT MAX(v) FROM (SELECT 7 AS v UNION ALL SELECT 2.5) m) / 2 AS R", "3.5"},
        {unionDoc, "SELECT CAST(x AS varchar(30)) AS R FROM (SELECT 1 AS x UNION ALL SELECT 2.5 UNION ALL SELECT $3) d ORDER BY x",
         "1.0000|2.5000|3.0000"},
        {unionDoc,
         "INSERT INTO Union1Res (K, T) SELECT 2, CAST(v AS varchar(20)) FROM (SELECT Id AS v FROM Union1 UNION SELECT 0.5) d"
         " WHERE v < 1\r\nSELECT T AS R FROM Union1Res WHERE K = 2",
         "0.5"},
        {unionDoc, "CREATE VIEW Union1V AS SELECT 0 AS v, 'a' AS t UNION ALL SELECT Q, 'b' FROM Union1", ""},
        {unionDoc, "SELECT CAST(v AS varchar(20)) + t AS R FROM Union1V ORDER BY t", "0.0000a|2.5000b"},
        {unionDoc, "CREATE VIEW Union1W AS SELECT Id AS v FROM Union1 UNION ALL SELECT Q FROM Union1", ""},
        {unionDoc, "SELECT AVG(v) AS R FROM Union1W", "1.75"},
        {unionDoc, "SELECT SUM(v / 2) AS R FROM Union1W", "1.75"},
        {caseDoc, "SELECT CAST(CASE WHEN Id = 1 THEN 1.5 ELSE 2.25 END AS varchar(10)) AS R FROM Union1", "1.50"},
        {caseDoc, "SELECT CAST(CASE WHEN Id = 2 THEN 1.5 ELSE 2.25 END AS varchar(10)) AS R FROM Union1", "2.25"},
        {caseDoc, "SELECT CAST(CASE WHEN Id = 2 THEN Id ELSE 0.125 END AS varchar(20)) AS R FROM Union1", "0.125"},
        {"COALESCE (Transact-SQL): a CASE, typed over all its arguments", "SELECT CAST(COALESCE(NULL, 1.5, 2.25) AS varchar(10)) AS R",
         "1.50"},
        {unionDoc, "SELECT CAST(x AS varchar(20)) AS R FROM (SELECT NULL AS x UNION ALL SELECT 2.50) d WHERE x IS NOT NULL", "2.50"},
        {binaryDoc, "SELECT CAST(0x41 + 0x4243 AS varchar(10)) AS R", "ABC"},
        {binaryDoc, "SELECT DATALENGTH(0x414243) AS R", "3"},
        {binaryDoc, "SELECT CAST(d.b AS varchar(10)) AS R FROM (SELECT 0x414243 AS b) d", "ABC"},
        {binaryDoc, "SELECT d.b + 0 AS R FROM (SELECT 0x41 AS b) d", "65"},
        {binaryDoc, "SELECT d.b * 2 AS R FROM (SELECT 0x0100 AS b) d", "512"},
        {binaryDoc, "SELECT d.b + CAST(1 AS bigint) AS R FROM (SELECT 0xFFFFFFFF AS b) d", "4294967296"},
        {binaryDoc, "SELECT CAST(d.b AS int) AS R FROM (SELECT 0xFFFFFFFF AS b) d", "-1"},
        {binaryDoc, "SELECT COUNT(*) AS R FROM (SELECT 0x41 AS b) d WHERE d.b = 65", "1"},
        {binaryDoc, "SELECT CAST(0x414243 AS varchar(10)) AS R", "ABC"},
        {binaryDoc, "SELECT 0x414243 + 0 AS R", "4276803"},
        {binaryDoc, "SELECT CAST(0xE240 AS int) + 1 AS R", "57921"},
        {binaryDoc, "SELECT CAST(0xFFFFFFFF AS int) AS R", "-1"},
        {binaryDoc, "SELECT CASE WHEN 0x41 = 'A' THEN 'igual' ELSE 'distinto' END AS R", "igual"},
        {binaryDoc, "INSERT INTO Union1Res (K, T) VALUES (3, 0x50616E6F6C)\r\nSELECT T AS R FROM Union1Res WHERE K = 3", "Panol"},
        {moneyDoc, "SELECT $12.50 AS R", "12.5"},
        {moneyDoc, "SELECT $-1 AS R", "-1"},
        {moneyDoc, "SELECT $ AS R", "0"},
        {moneyDoc, "SELECT $1.23456 AS R", "1.2346"},
        {moneyDoc, "SELECT CAST($12.5 AS varchar(20)) AS R", "12.50"},
        {moneyDoc, "SELECT $10 / 3 AS R", "3.3333"},
        {moneyDoc, "SELECT -$3 * 2 AS R", "-6"},
        {moneyDoc, "SELECT Costo + $0.25 AS R FROM Valores WHERE Id = 2", "10.75"},
        {"CAST and CONVERT: money to a text has two decimals, a decimal its scale, also where a text column stores it",
         "INSERT INTO Union1Res (K, T) VALUES (4, $12.5)\r\nINSERT INTO Union1Res (K, T) SELECT 4, 1.5 * 2\r\n"
         "INSERT INTO Union1Res (K, T) SELECT 4, Costo FROM Valores WHERE Id = 2\r\n"
         "SELECT T AS R FROM Union1Res WHERE K = 4 ORDER BY T",
         "10.50|12.50|3.0"},
        {unionDoc, "DROP VIEW Union1V\r\nDROP VIEW Union1W\r\nDROP TABLE Union1Res\r\nDROP TABLE Union1", ""},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A view's column has the type of its expression, as a derived table's
// column has, in every later session: a date or a number typed as text
// beside it is converted to that type (by the session's DATEFORMAT), so a
// clean-up through a view selects the rows the server selects.
TEST_F(ServerAnswers, AViewsComputedColumnHasTheTypeOfItsExpressionInEveryLaterSession)
{
    const char *isnull = "ISNULL (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/functions/isnull-transact-sql:"
                         " the replacement is converted to the type of the checked expression, here datetime";
    const char *precedence = "Data type precedence (Transact-SQL): COALESCE, CASE and UNION take the type of highest precedence,"
                             " datetime above varchar, so the view's column is a datetime and the text beside it is converted";
    const char *dateformat = "SET DATEFORMAT (Transact-SQL): the order of a text's date parts when it is converted";
    const char *dateadd = "DATEADD (Transact-SQL): the return type is the date argument's; + (Add): datetime plus a number is a datetime";
    const char *aggregate = "MAX, SUM (Transact-SQL): MAX returns the argument's type; the SUM of decimal(p, s) is decimal(38, s)";
    const char *view = "CREATE VIEW (Transact-SQL): the view's columns are those of its SELECT, with their types";
    const SessionCase cases[] = {
        {view,
         "CREATE TABLE Puesto1 (Id int PRIMARY KEY, Alta datetime, Baja datetime, Art varchar(5), Cant decimal(12,2), Marca int)\r\n"
         "INSERT INTO Puesto1 VALUES (1, '20260101', NULL, 'A', 6, 0)\r\nINSERT INTO Puesto1 VALUES (2, '20260201', '20260601', 'B', 3, 0)\r\n"
         "INSERT INTO Puesto1 VALUES (3, '20260301', '20261001', 'A', 8, 0)\r\nINSERT INTO Puesto1 VALUES (4, '20251201', '20260105', 'C', 1.5, 0)\r\n"
         "GO\r\nCREATE VIEW VPuesto1 AS SELECT Id, ISNULL(Baja, '99991231') AS Hasta FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto2 AS SELECT Id, COALESCE(Baja, '99991231') AS Hasta FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto3 AS SELECT Id, CASE WHEN Baja IS NULL THEN '99991231' ELSE Baja END AS Hasta FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto4 AS SELECT Id, '99991231' AS Hasta FROM Puesto1 WHERE Baja IS NULL"
         " UNION ALL SELECT Id, Baja FROM Puesto1 WHERE Baja IS NOT NULL\r\n"
         "GO\r\nCREATE VIEW VPuesto5 AS SELECT Id, Alta + 1 AS Hasta FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto6 AS SELECT Id, ISNULL(Baja, Alta) AS Hasta FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto7 AS SELECT Art, MAX(Alta) AS Hasta, DATEADD(day, 90, MAX(Alta)) AS Vence, SUM(Cant) AS Total"
         " FROM Puesto1 GROUP BY Art\r\n"
         "GO\r\nCREATE VIEW VPuesto8 (Num, Corte) AS SELECT Id, CAST(Alta AS smalldatetime) FROM Puesto1\r\n"
         "GO\r\nCREATE VIEW VPuesto9 AS SELECT Id, N'ab' + Art AS Nombre, Art + 'x' AS Corto FROM Puesto1\r\n"
         "GO\r\nSELECT Id AS R FROM VPuesto1 WHERE Hasta < '31/07/2026' ORDER BY Id",
         "2|4"},
        {isnull, "SELECT Id AS R FROM VPuesto1 WHERE Hasta < '31/07/2026' ORDER BY Id", "2|4"},
        {precedence, "SELECT Id AS R FROM VPuesto2 WHERE Hasta < '31/07/2026' ORDER BY Id", "2|4"},
        {precedence, "SELECT Id AS R FROM VPuesto3 WHERE Hasta < '31/07/2026' ORDER BY Id", "2|4"},
        {precedence, "SELECT Id AS R FROM VPuesto4 WHERE Hasta < '31/07/2026' ORDER BY Id", "2|4"},
        {precedence, "SELECT Id AS R FROM VPuesto4 WHERE '31/07/2026' > Hasta ORDER BY Id", "2|4"},
        {dateadd, "SELECT Id AS R FROM VPuesto5 WHERE Hasta < '15/02/2026' ORDER BY Id", "1|2|4"},
        {isnull, "SELECT Id AS R FROM VPuesto6 WHERE Hasta < '31/07/2026' ORDER BY Id", "1|2|4"},
        {aggregate, "SELECT Art AS R FROM VPuesto7 WHERE Hasta < '15/02/2026' ORDER BY Art", "B|C"},
        {dateadd, "SELECT Art AS R FROM VPuesto7 WHERE Vence < '31/03/2026' ORDER BY Art", "C"},
        {aggregate, "SELECT Art AS R FROM VPuesto7 WHERE Total > '10' ORDER BY Art", "A"},
        {aggregate, "SELECT Art AS R FROM VPuesto7 WHERE Total > '2.5' ORDER BY Art", "A|B"},
        {aggregate, "SELECT CAST(Total AS varchar(40)) AS R FROM VPuesto7 WHERE Art = 'C'", "1.50"},
        {"DATALENGTH (Transact-SQL): the bytes of the column's type, two a character of an nvarchar",
         "SELECT DATALENGTH(Total) AS R FROM VPuesto7 WHERE Art = 'A'\r\nSELECT DATALENGTH(Nombre) AS R FROM VPuesto9 WHERE Id = 1\r\n"
         "SELECT DATALENGTH(Corto) AS R FROM VPuesto9 WHERE Id = 1",
         "17|6|2"},
        {"smalldatetime (Transact-SQL): a text beside a smalldatetime becomes one, 23:59:59 the next minute",
         "SELECT Num AS R FROM VPuesto8 WHERE Corte <= '31/12/2025 23:59:59' ORDER BY Num", "1|4"},
        {dateformat, "SET DATEFORMAT mdy\r\nSELECT Id AS R FROM VPuesto1 WHERE Hasta < '07/31/2026' ORDER BY Id", "2|4"},
        {dateformat, "SET DATEFORMAT ymd\r\nSELECT Id AS R FROM VPuesto2 WHERE Hasta < '2026/07/31' ORDER BY Id", "2|4"},
        {dateformat, "SET DATEFORMAT ydm\r\nSELECT Id AS R FROM VPuesto3 WHERE Hasta < '2026/31/07' ORDER BY Id", "2|4"},
        {dateformat, "SET DATEFORMAT myd\r\nSELECT Id AS R FROM VPuesto4 WHERE Hasta < '07/2026/31' ORDER BY Id", "2|4"},
        {dateformat, "SET DATEFORMAT dym\r\nSELECT Id AS R FROM VPuesto6 WHERE Hasta < '31/2026/07' ORDER BY Id", "1|2|4"},
        {dateformat, "SET DATEFORMAT mdy\r\nSELECT Art AS R FROM VPuesto7 WHERE Vence < '03/31/2026' ORDER BY Art", "C"},
        {"datetime (Transact-SQL): an unseparated text is year, month, day under every DATEFORMAT",
         "SELECT Id AS R FROM VPuesto1 WHERE Hasta < '20260731' ORDER BY Id", "2|4"},
        {"datetime (Transact-SQL): an unseparated text is year, month, day under every DATEFORMAT",
         "SET DATEFORMAT mdy\r\nSELECT Id AS R FROM VPuesto5 WHERE Hasta < '20260215' ORDER BY Id", "1|2|4"},
        {"CAST and CONVERT (Transact-SQL): a text that is no date fails with 241",
         "SELECT Id AS R FROM VPuesto1 WHERE Hasta < 'fin de julio'", "error 241"},
        {"UPDATE (Transact-SQL) WHERE a subquery reads the view",
         "UPDATE Puesto1 SET Marca = 1 WHERE Id IN (SELECT Id FROM VPuesto6 WHERE Hasta >= '01/06/2026')\r\n"
         "SELECT Id AS R FROM Puesto1 WHERE Marca = 1 ORDER BY Id",
         "2|3"},
        {"UPDATE (Transact-SQL) FROM a join with the view",
         "UPDATE p SET Marca = 2 FROM Puesto1 p JOIN VPuesto4 v ON v.Id = p.Id WHERE v.Hasta < '31/07/2026'\r\n"
         "SELECT CAST(Id AS varchar(2)) + ':' + CAST(Marca AS varchar(2)) AS R FROM Puesto1 ORDER BY Id",
         "1:0|2:2|3:1|4:2"},
        {"DELETE (Transact-SQL): a clean-up through the view deletes the stations that left before the day",
         "DELETE FROM Puesto1 WHERE Id IN (SELECT Id FROM VPuesto1 WHERE Hasta < '31/07/2026')\r\nSELECT Id AS R FROM Puesto1 ORDER BY Id",
         "1|3"},
        {"DELETE (Transact-SQL) through a grouped view",
         "DELETE FROM Puesto1 WHERE Art IN (SELECT Art FROM VPuesto7 WHERE Total > '10')\r\nSELECT COUNT(*) AS R FROM Puesto1", "0"},
        {view,
         "DROP VIEW VPuesto1\r\nDROP VIEW VPuesto2\r\nDROP VIEW VPuesto3\r\nDROP VIEW VPuesto4\r\nDROP VIEW VPuesto5\r\n"
         "DROP VIEW VPuesto6\r\nDROP VIEW VPuesto7\r\nDROP VIEW VPuesto8\r\nDROP VIEW VPuesto9\r\nDROP TABLE Puesto1\r\nSELECT 1 AS R",
         "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A view over a view over a UNION keeps the UNION's decimal scale, read in
// the batch that makes it and in later sessions.
TEST_F(ServerAnswers, AViewOverAViewOverAUnionKeepsItsScale)
{
    const char *unionDoc = "UNION (Transact-SQL): the column takes the type of higher precedence, decimal scale max(s1, s2);"
                           " * (Multiply): the scale s1 + s2; / (Divide): the scale max(6, s1 + p2 + 1)";
    const SessionCase cases[] = {
        {unionDoc,
         "CREATE TABLE Escala1 (Q decimal(12,4))\r\nINSERT INTO Escala1 VALUES (2.625)\r\n"
         "GO\r\nCREATE VIEW VEscala1 AS SELECT 0 AS V UNION ALL SELECT Q FROM Escala1\r\n"
         "GO\r\nCREATE VIEW VEscala2 AS SELECT V * 2 AS W FROM VEscala1\r\nGO\r\nSELECT CAST(SUM(W) AS varchar(40)) AS R FROM VEscala2",
         "5.2500"},
        {unionDoc, "SELECT CAST(SUM(W) AS varchar(40)) AS R FROM VEscala2", "5.2500"},
        {unionDoc, "CREATE VIEW VEscala3 AS SELECT W, W / 4 AS X FROM VEscala2\r\nGO\r\nSELECT CAST(MAX(W) AS varchar(40)) AS R FROM VEscala3", "5.2500"},
        {unionDoc, "SELECT CAST(SUM(X) AS varchar(40)) AS R FROM VEscala3", "1.312500"},
        {unionDoc, "SELECT COUNT(*) AS R FROM VEscala3 WHERE W > '5.1'", "1"},
        {unionDoc, "DROP VIEW VEscala3\r\nDROP VIEW VEscala2\r\nDROP VIEW VEscala1\r\nDROP TABLE Escala1\r\nSELECT 1 AS R", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// The schema's own views type their computed columns: a balance compared
// with a number typed as text is compared as a number.
TEST_F(ServerAnswers, TheSchemasViewsTypeTheirComputedColumns)
{
    for (const char *view : {"STK_SALDOS_UNIDADES", "STK_MA_ARTICULOS"}) {
        SCOPED_TRACE(view);
        const QString column = QString::fromLatin1(view) == QLatin1String("STK_MA_ARTICULOS") ? QStringLiteral("Stock") : QStringLiteral("STOCK");
        const QString asNumber = Answer(QStringLiteral("SELECT COUNT(*) AS R FROM %1 WHERE %2 > 0").arg(QLatin1String(view), column));
        EXPECT_NE(asNumber, QStringLiteral("0"));
        EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM %1 WHERE %2 > '0'").arg(QLatin1String(view), column)), asNumber);
        EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM %1 WHERE %2 > '0.5' - 0.5").arg(QLatin1String(view), column)), asNumber);
    }
}

// A text stored into a datetime column, from a staging table's column by
// INSERT ... SELECT or UPDATE ... FROM, is read as the session reads the
// same text as a literal or in CAST: by its DATEFORMAT, a year first with
// separators year, day, month under dmy; a month's name, 'yyyymmdd' and the
// ISO form with its T the same under any setting.
TEST_F(ServerAnswers, ATextStoredIntoADatetimeIsReadByTheSessionsDateFormat)
{
    const char *dateformat = "SET DATEFORMAT (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/set-dateformat-transact-sql:"
                             " the order of the date parts for interpreting character strings when they are converted, also on INSERT and UPDATE";
    const char *formats = "datetime (Transact-SQL), supported string literal formats: unseparated and ISO 8601 forms are read alike"
                          " under every DATEFORMAT; a year alone is its first of January";
    const char *range = "CAST and CONVERT (Transact-SQL): a text outside the calendar is 242, one that is no date 241";
    const SessionCase cases[] = {
        {dateformat,
         "CREATE TABLE Carga1 (Id int PRIMARY KEY, T varchar(30))\r\nCREATE TABLE Guarda1 (Id int, F datetime, S smalldatetime)\r\n"
         "INSERT INTO Carga1 VALUES (1, '01/02/2026')\r\nINSERT INTO Carga1 VALUES (2, '03/04/2026 10:30')\r\n"
         "INSERT INTO Carga1 VALUES (3, '2026-01-02')\r\nINSERT INTO Carga1 VALUES (4, 'Dec 5 2026')\r\n"
         "INSERT INTO Carga1 VALUES (5, '20260105 08:00:00.999')\r\nINSERT INTO Carga1 VALUES (6, '2026-12-31T23:59:59')\r\n"
         "INSERT INTO Carga1 VALUES (7, '2026')\r\nINSERT INTO Carga1 VALUES (8, '12/31/2026')\r\nINSERT INTO Carga1 VALUES (9, '2026/02/01')\r\n"
         "SELECT COUNT(*) AS R FROM Carga1",
         "9"},
        {dateformat,
         "SET DATEFORMAT mdy\r\nINSERT INTO Guarda1 (Id, F, S) SELECT Id, T, T FROM Carga1 WHERE Id <> 9\r\n"
         "SELECT CONVERT(varchar(23), F, 121) + ' ' + CONVERT(varchar(16), S, 120) AS R FROM Guarda1 ORDER BY Id",
         "2026-01-02 00:00:00.000 2026-01-02 00:00|2026-03-04 10:30:00.000 2026-03-04 10:30|2026-01-02 00:00:00.000 2026-01-02 00:00|"
         "2026-12-05 00:00:00.000 2026-12-05 00:00|2026-01-05 08:00:01.000 2026-01-05 08:00|2026-12-31 23:59:59.000 2027-01-01 00:00|"
         "2026-01-01 00:00:00.000 2026-01-01 00:00|2026-12-31 00:00:00.000 2026-12-31 00:00"},
        {dateformat,
         "SET DATEFORMAT mdy\r\nSELECT COUNT(*) AS R FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id WHERE g.F = CAST(c.T AS datetime)"
         " AND g.F = c.T AND g.S = CAST(c.T AS smalldatetime)",
         "8"},
        {dateformat,
         "DELETE Guarda1\r\nINSERT INTO Guarda1 (Id, F) SELECT Id, T FROM Carga1 WHERE Id IN (1, 2, 3, 4, 5, 6, 7, 9)\r\n"
         "SELECT CONVERT(varchar(23), F, 121) AS R FROM Guarda1 ORDER BY Id",
         "2026-02-01 00:00:00.000|2026-04-03 10:30:00.000|2026-02-01 00:00:00.000|2026-12-05 00:00:00.000|2026-01-05 08:00:01.000|"
         "2026-12-31 23:59:59.000|2026-01-01 00:00:00.000|2026-01-02 00:00:00.000"},
        {dateformat,
         "SELECT COUNT(*) AS R FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id WHERE g.F = CAST(c.T AS datetime) AND g.F = c.T", "8"},
        {range, "INSERT INTO Guarda1 (Id, F) SELECT Id, T FROM Carga1 WHERE Id = 8\r\nSELECT COUNT(*) AS R FROM Guarda1", "error 242"},
        {dateformat,
         "SET DATEFORMAT mdy\r\nUPDATE g SET F = c.T FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id\r\n"
         "SELECT CONVERT(varchar(10), F, 120) AS R FROM Guarda1 ORDER BY Id",
         "2026-01-02|2026-03-04|2026-01-02|2026-12-05|2026-01-05|2026-12-31|2026-01-01|2026-02-01"},
        {dateformat,
         "UPDATE g SET F = c.T FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id WHERE g.Id <= 3\r\n"
         "UPDATE Guarda1 SET S = (SELECT T FROM Carga1 WHERE Id = 2) WHERE Id = 1\r\n"
         "SELECT CONVERT(varchar(16), ISNULL(S, F), 120) AS R FROM Guarda1 WHERE Id <= 3 ORDER BY Id",
         "2026-04-03 10:30|2026-04-03 10:30|2026-02-01 00:00"},
        {dateformat,
         "SET DATEFORMAT ymd\r\nUPDATE g SET F = c.T FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id WHERE g.Id IN (3, 5, 9)\r\n"
         "SELECT CONVERT(varchar(10), F, 120) AS R FROM Guarda1 WHERE Id IN (3, 5, 9) ORDER BY Id",
         "2026-01-02|2026-01-05|2026-02-01"},
        {dateformat,
         "CREATE TABLE Carga3 (T varchar(30), U varchar(30))\r\nINSERT INTO Carga3 VALUES ('01/02/2026', '03/04/2026 10:00')\r\n"
         "CREATE TABLE Guarda3 (F datetime, S smalldatetime)\r\nSET DATEFORMAT mdy\r\nINSERT INTO Guarda3 SELECT * FROM Carga3\r\n"
         "INSERT INTO Guarda3 SELECT c.* FROM Carga3 c\r\nINSERT INTO Guarda3 (S, F) SELECT * FROM (SELECT T, U FROM Carga3) d\r\n"
         "INSERT INTO Guarda3 SELECT c.U, d.* FROM Carga3 c JOIN (SELECT T FROM Carga3) d ON 1 = 1\r\n"
         "SELECT CONVERT(varchar(16), F, 120) + ' ' + CONVERT(varchar(16), S, 120) AS R FROM Guarda3 ORDER BY F, S\r\n"
         "DROP TABLE Carga3\r\nDROP TABLE Guarda3",
         "2026-01-02 00:00 2026-03-04 10:00|2026-01-02 00:00 2026-03-04 10:00|2026-03-04 10:00 2026-01-02 00:00|"
         "2026-03-04 10:00 2026-01-02 00:00"},
        {formats, "SELECT CONVERT(varchar(23), CAST('2026' AS datetime), 121) AS R", "2026-01-01 00:00:00.000"},
        {formats, "SELECT COUNT(*) AS R FROM Guarda1 WHERE F >= '2026' AND F < '2027'", "8"},
        {range, "UPDATE g SET F = c.T + 'x' FROM Guarda1 g JOIN Carga1 c ON c.Id = g.Id\r\nSELECT COUNT(*) AS R FROM Guarda1", "error 241"},
        {range, "UPDATE Guarda1 SET F = (SELECT T FROM Carga1 WHERE Id = 8) WHERE Id = 9", "error 242"},
        {range, "SELECT CONVERT(varchar(10), F, 120) AS R FROM Guarda1 WHERE Id = 9\r\nDROP TABLE Carga1\r\nDROP TABLE Guarda1",
         "2026-02-01"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A PRIMARY KEY column allows no NULL, whether the key is of one column or
// of several: the server refuses the row (515), the statement alone ends.
TEST_F(ServerAnswers, APrimaryKeyTakesNoNull)
{
    const char *key = "PRIMARY KEY constraints, https://learn.microsoft.com/en-us/sql/relational-databases/tables/primary-and-foreign-key-constraints:"
                      " all columns defined within a primary key constraint must be defined as not null";
    const SessionCase cases[] = {
        {key,
         "CREATE TABLE Clave1 (Id int PRIMARY KEY, Nombre varchar(10))\r\nINSERT INTO Clave1 VALUES (NULL, 'a')\r\n"
         "INSERT INTO Clave1 VALUES (NULL, 'b')\r\nINSERT INTO Clave1 (Nombre) VALUES ('c')\r\nINSERT INTO Clave1 VALUES (1, 'd')\r\n"
         "SELECT CAST(Id AS varchar) + Nombre AS R FROM Clave1",
         "1d|error 515|error 3621|error 515|error 3621|error 515|error 3621"},
        {key, "UPDATE Clave1 SET Id = NULL\r\nINSERT INTO Clave1 SELECT 2, 'e' UNION ALL SELECT NULL, 'f'\r\nSELECT COUNT(*) AS R FROM Clave1",
         "1|error 515|error 3621|error 515|error 3621"},
        {key,
         "CREATE TABLE Clave2 (Nro varchar(13), Secuencia int, Articulo varchar(10), PRIMARY KEY (Nro, Secuencia))\r\n"
         "INSERT INTO Clave2 VALUES ('A', NULL, 'x')\r\nINSERT INTO Clave2 VALUES (NULL, 1, 'y')\r\nINSERT INTO Clave2 VALUES ('A', 1, 'z')\r\n"
         "UPDATE Clave2 SET Secuencia = NULL\r\nUPDATE Clave2 SET Articulo = NULL\r\n"
         "SELECT Nro + CAST(Secuencia AS varchar) + ISNULL(Articulo, '-') AS R FROM Clave2",
         "A1-|error 515|error 3621|error 515|error 3621|error 515|error 3621"},
        {"IDENTITY (Property): the server numbers the row itself",
         "CREATE TABLE Clave3 (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(10))\r\nINSERT INTO Clave3 (Nombre) VALUES ('a')\r\n"
         "SELECT CAST(Id AS varchar) + Nombre AS R FROM Clave3\r\nDROP TABLE Clave1\r\nDROP TABLE Clave2\r\nDROP TABLE Clave3",
         "1a"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A key moved over several rows under a unique index, or a UNIQUE
// constraint, whose other column holds NULLs: the server checks the key
// when the statement is done, so 1, 2, 3 become 2, 3, 4 either way; a key
// two rows would hold at the end (NULLs counted equal) is refused, nothing
// of the statement written.
TEST_F(ServerAnswers, AKeyMovedOverRowsWhoseOtherColumnIsNullIsCheckedWhenTheStatementEnds)
{
    const char *update = "UPDATE (Transact-SQL); CREATE INDEX (Transact-SQL): a unique index is checked once the statement is done,"
                         " a NULL counted equal to another";
    const SessionCase cases[] = {
        {update,
         "CREATE TABLE Corre1 (Grupo varchar(5) NULL, Orden int, Nota varchar(5))\r\nCREATE UNIQUE INDEX IX_Corre1 ON Corre1 (Grupo, Orden)\r\n"
         "INSERT INTO Corre1 VALUES (NULL, 1, 'a')\r\nINSERT INTO Corre1 VALUES (NULL, 2, 'b')\r\nINSERT INTO Corre1 VALUES (NULL, 3, 'c')\r\n"
         "INSERT INTO Corre1 VALUES ('G', 1, 'g')\r\nUPDATE Corre1 SET Orden = Orden + 1 WHERE Grupo IS NULL\r\nSELECT @@ROWCOUNT AS R\r\n"
         "SELECT ISNULL(Grupo, '-') + CAST(Orden AS varchar) + Nota AS R FROM Corre1 ORDER BY Grupo, Orden",
         "3|-2a|-3b|-4c|G1g"},
        {update,
         "UPDATE Corre1 SET Orden = Orden - 1\r\nSELECT ISNULL(Grupo, '-') + CAST(Orden AS varchar) + Nota AS R FROM Corre1 ORDER BY Grupo, Orden",
         "-1a|-2b|-3c|G0g"},
        {update,
         "UPDATE Corre1 SET Orden = 3 WHERE Orden < 3 AND Grupo IS NULL\r\n"
         "SELECT ISNULL(Grupo, '-') + CAST(Orden AS varchar) + Nota AS R FROM Corre1 ORDER BY Grupo, Orden",
         "-1a|-2b|-3c|G0g|error 2601|error 3621"},
        {update,
         "CREATE TABLE Corre2 (Grupo varchar(5), Orden int, CONSTRAINT UQ_Corre2 UNIQUE (Grupo, Orden))\r\n"
         "INSERT INTO Corre2 VALUES (NULL, 3)\r\nINSERT INTO Corre2 VALUES (NULL, 2)\r\nINSERT INTO Corre2 VALUES (NULL, 1)\r\n"
         "UPDATE Corre2 SET Orden = Orden + 1\r\nSELECT CAST(Orden AS varchar) AS R FROM Corre2 ORDER BY Orden\r\n"
         "UPDATE Corre2 SET Orden = Orden + 1 WHERE Orden = 3\r\nSELECT CAST(Orden AS varchar) AS R FROM Corre2 ORDER BY Orden",
         "2|3|4|2|3|4|error 2627|error 3621"},
        {update, "SELECT COUNT(*) AS R FROM Corre2\r\nDROP TABLE Corre1\r\nDROP TABLE Corre2", "3"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A text beside a smalldatetime becomes a smalldatetime (data type
// precedence): its seconds round to the minute, 29.998 down and 29.999 up,
// wherever the text comes from; beside a datetime it keeps its seconds.
TEST_F(ServerAnswers, ATextComparedWithASmalldatetimeIsRoundedToTheMinute)
{
    const char *small = "smalldatetime (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/data-types/smalldatetime-transact-sql:"
                        " 29.998 seconds or less round down to the nearest minute, 29.999 seconds or more round up";
    const SessionCase cases[] = {
        {small,
         "CREATE TABLE Minuto1 (Id int, F smalldatetime, D datetime)\r\nINSERT INTO Minuto1 VALUES (1, '20261231 23:58', '20261231 23:58')\r\n"
         "INSERT INTO Minuto1 VALUES (2, '20261231 23:59', '20261231 23:59')\r\nINSERT INTO Minuto1 VALUES (3, '20270101', '20270101')\r\n"
         "CREATE TABLE Hasta2 (H varchar(30))\r\nINSERT INTO Hasta2 VALUES ('31/12/2026 23:59:59')\r\n"
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE F <= '31/12/2026 23:59:59'",
         "3"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 t JOIN (SELECT '31/12/2026 23:59:59' AS H) p ON t.F <= p.H", "3"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 t JOIN Hasta2 p ON p.H >= t.F", "3"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F <= (SELECT H FROM Hasta2)", "3"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F < '31/12/2026 23:58:29.998'", "0"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F > '31/12/2026 23:58:29.999'", "1"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F IN ('31/12/2026 23:58:20', '31/12/2026 23:59:45')", "2"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F IN (SELECT H FROM Hasta2 UNION ALL SELECT '31/12/2026 23:58:10')", "2"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1 WHERE F BETWEEN '31/12/2026 23:58:31' AND '31/12/2026 23:59:29'", "1"},
        {small, "UPDATE Minuto1 SET Id = Id + 10 WHERE F >= (SELECT H FROM Hasta2)\r\nSELECT SUM(Id) AS R FROM Minuto1", "16"},
        {"Data type precedence: beside a datetime the text is a datetime, to its seconds",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE D <= '31/12/2026 23:59:59'", "2"},
        {"CAST and CONVERT (Transact-SQL): a value cast to smalldatetime is one",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE CAST(D AS smalldatetime) <= '31/12/2026 23:59:59'", "3"},
        {"CAST and CONVERT (Transact-SQL): a derived table's column cast to smalldatetime is one",
         "SELECT COUNT(*) AS R FROM (SELECT CONVERT(smalldatetime, D) AS X FROM Minuto1) d WHERE d.X <= '31/12/2026 23:59:59'", "3"},
        {"ISNULL (Transact-SQL): the result takes the checked value's type, its replacement converted to it",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE ISNULL(F, '01/01/2030') <= '31/12/2026 23:59:59'", "3"},
        {"MAX (Transact-SQL): the result has the argument's type, from a subquery too",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE (SELECT MAX(F) FROM Minuto1) <= '31/12/2026 23:59:59'", "3"},
        {"MIN (Transact-SQL): the result has the argument's type, outside a derived table too",
         "SELECT COUNT(*) AS R FROM (SELECT MIN(F) AS X FROM Minuto1) d WHERE d.X >= '31/12/2026 23:57:31'", "1"},
        {"COALESCE (Transact-SQL): of a smalldatetime and a datetime the datetime, to its seconds",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE COALESCE(F, D) <= '31/12/2026 23:59:59'", "2"},
        {"smalldatetime (Transact-SQL): a text beyond its range is 242",
         "SELECT COUNT(*) AS R FROM Minuto1 WHERE F <= '01/01/2080'", "error 242"},
        {small, "SELECT COUNT(*) AS R FROM Minuto1\r\nDROP TABLE Minuto1\r\nDROP TABLE Hasta2", "3"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A UNION's column and a CASE's result take the highest type among their
// members: of smalldatetimes and texts a smalldatetime, each text converted
// to it by the session's DATEFORMAT and rounded to the minute; a datetime
// among them rules, and its texts keep their seconds.
TEST_F(ServerAnswers, AUnionOrCaseOfASmalldatetimeAndATextIsASmalldatetime)
{
    const char *precedence = "Data type precedence (Transact-SQL): datetime above smalldatetime above the texts; a UNION's column"
                             " and a CASE's result take the type of highest precedence among their members";
    const char *small = "smalldatetime (Transact-SQL): 29.998 seconds or less round down to the nearest minute, 29.999 seconds or more round up";
    const SessionCase cases[] = {
        {precedence,
         "CREATE TABLE Minuto5 (Id int, F smalldatetime, D datetime)\r\nINSERT INTO Minuto5 VALUES (1, '20261231 23:58', '20261231 23:58')\r\n"
         "INSERT INTO Minuto5 VALUES (2, '20261231 23:59', '20261231 23:59')\r\nINSERT INTO Minuto5 VALUES (3, '20270101', '20270101')\r\n"
         "CREATE TABLE Hasta5 (H varchar(30))\r\nINSERT INTO Hasta5 VALUES ('31/12/2026 23:59:59')\r\n"
         "CREATE TABLE Guarda5 (D datetime, S smalldatetime)\r\n"
         "SELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT '31/12/2026 23:59:59') u",
         "3"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT '31/12/2026 23:59:59' AS X UNION SELECT F FROM Minuto5) u", "3"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT H FROM Hasta5) u", "3"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT H AS X FROM Hasta5 UNION SELECT F FROM Minuto5) u", "3"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT NULL UNION SELECT '31/12/2026 23:59:59') u", "4"},
        {precedence, "SET DATEFORMAT mdy\r\nSELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT '12/31/2026 23:59:59') u", "3"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT D FROM Minuto5 UNION SELECT '31/12/2026 23:59:59') u", "4"},
        {small,
         "SELECT CONVERT(varchar(19), X, 120) AS R FROM (SELECT F AS X FROM Minuto5 WHERE Id = 1 UNION ALL SELECT '31/12/2026 23:59:29.998'"
         " UNION ALL SELECT '31/12/2026 23:59:29.999') u ORDER BY X",
         "2026-12-31 23:58:00|2026-12-31 23:59:00|2027-01-01 00:00:00"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT F AS X FROM Minuto5 UNION ALL SELECT '31/12/2026 23:59:31') u WHERE u.X = '01/01/2027'", "2"},
        {precedence, "SELECT COUNT(*) AS R FROM (SELECT '31/12/2026 23:59:31' AS X UNION ALL SELECT F FROM Minuto5) u WHERE u.X <= '31/12/2026 23:59:59'", "4"},
        {"Data type precedence (Transact-SQL): of a smalldatetime and a datetime the datetime, to its seconds",
         "SELECT COUNT(*) AS R FROM (SELECT F AS X FROM Minuto5 UNION ALL SELECT D FROM Minuto5) u WHERE u.X <= '31/12/2026 23:59:59'", "4"},
        {"Data type precedence (Transact-SQL): of a smalldatetime and a datetime the datetime, to its seconds",
         "SELECT COUNT(*) AS R FROM (SELECT F AS X FROM Minuto5 UNION ALL SELECT D FROM Minuto5 UNION ALL SELECT '31/12/2026 23:59:31') u"
         " WHERE u.X = '01/01/2027'",
         "2"},
        {"smalldatetime (Transact-SQL): a text beyond its range is 242",
         "SELECT COUNT(*) AS R FROM (SELECT F FROM Minuto5 UNION SELECT '01/01/2080') u", "error 242"},
        {"CREATE VIEW (Transact-SQL)", "CREATE VIEW VMinuto5 AS SELECT F AS X FROM Minuto5 UNION SELECT '31/12/2026 23:59:59'", ""},
        {precedence, "SELECT COUNT(*) AS R FROM VMinuto5 WHERE X <= '31/12/2026 23:59:59'", "3"},
        {precedence, "SELECT COUNT(*) AS R FROM Minuto5 WHERE D IN (SELECT F FROM Minuto5 WHERE Id = 1 UNION SELECT '31/12/2026 23:59:59')", "2"},
        {"INSERT (Transact-SQL): a UNION's smalldatetime stored into a datetime column keeps its minute",
         "INSERT INTO Guarda5 (D, S) SELECT F, F FROM Minuto5 WHERE Id = 1 UNION ALL SELECT '31/12/2026 23:59:59', H FROM Hasta5\r\n"
         "SELECT CONVERT(varchar(19), D, 120) + ' ' + CONVERT(varchar(19), S, 120) AS R FROM Guarda5 ORDER BY D",
         "2026-12-31 23:58:00 2026-12-31 23:58:00|2027-01-01 00:00:00 2027-01-01 00:00:00"},
        {"CASE (Transact-SQL): the result is the type of highest precedence among the THEN and ELSE results",
         "SELECT COUNT(*) AS R FROM Minuto5 WHERE CASE WHEN Id = 1 THEN F ELSE '31/12/2026 23:59:59' END = '01/01/2027'", "2"},
        {"CASE (Transact-SQL): the result is the type of highest precedence among the THEN and ELSE results",
         "SELECT COUNT(*) AS R FROM Minuto5 WHERE CASE Id WHEN 1 THEN F ELSE '31/12/2026 23:59:59' END = '01/01/2027'", "2"},
        {"CASE (Transact-SQL): the result is the type of highest precedence among the THEN and ELSE results",
         "SELECT COUNT(*) AS R FROM Minuto5 p JOIN Hasta5 h ON CASE WHEN p.Id = 1 THEN h.H ELSE p.F END = '01/01/2027'", "2"},
        {"CASE (Transact-SQL): of a smalldatetime and a datetime the datetime, to its seconds",
         "SELECT COUNT(*) AS R FROM Minuto5 WHERE CASE WHEN Id = 1 THEN F WHEN Id = 2 THEN D ELSE '31/12/2026 23:59:59' END = '01/01/2027'",
         "0"},
        {small,
         "SELECT CONVERT(varchar(19), CASE WHEN Id > 0 THEN '31/12/2026 23:59:29.999' ELSE F END, 120) AS R FROM Minuto5 WHERE Id = 1",
         "2027-01-01 00:00:00"},
        {small, "SELECT COUNT(*) AS R FROM Minuto5 WHERE CASE WHEN Id > 0 THEN F END <= '31/12/2026 23:59:59'", "3"},
        {small, "SET DATEFORMAT mdy\r\nSELECT COUNT(*) AS R FROM Minuto5 WHERE CASE WHEN Id > 1 THEN '12/31/2026 23:59:59' ELSE F END = '01/01/2027'", "2"},
        {"DROP TABLE (Transact-SQL)", "DROP VIEW VMinuto5\r\nDROP TABLE Minuto5\r\nDROP TABLE Hasta5\r\nDROP TABLE Guarda5\r\nSELECT 1 AS R", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A unique index made WITH (IGNORE_DUP_KEY = ON): an INSERT leaves out
// the rows whose key is there (a NULL one too) and stores the others; an
// UPDATE to a key that is there is refused still.
TEST_F(ServerAnswers, AUniqueIndexThatIgnoresDuplicatesLeavesTheirRowsOut)
{
    const char *ignore = "CREATE INDEX (Transact-SQL), IGNORE_DUP_KEY = ON: a duplicate key value of an INSERT is left out"
                         " with a warning, the other rows are inserted; it has no effect on UPDATE";
    const SessionCase cases[] = {
        {ignore,
         "CREATE TABLE Salta1 (Codigo varchar(5), Nota varchar(5))\r\nCREATE UNIQUE INDEX IX_Salta1 ON Salta1 (Codigo) WITH (IGNORE_DUP_KEY = ON)\r\n"
         "INSERT INTO Salta1 VALUES ('a', '1')\r\nINSERT INTO Salta1 VALUES ('A', '2')\r\nSELECT @@ROWCOUNT AS R\r\n"
         "INSERT INTO Salta1 SELECT 'b', '3' UNION ALL SELECT 'b', '4' UNION ALL SELECT NULL, '5' UNION ALL SELECT NULL, '6'\r\n"
         "SELECT @@ROWCOUNT AS R\r\nSELECT ISNULL(Codigo, '-') + Nota AS R FROM Salta1 ORDER BY Nota",
         "0|2|a1|b3|-5"},
        {ignore, "UPDATE Salta1 SET Codigo = 'a' WHERE Nota = '3'\r\nSELECT COUNT(*) AS R FROM Salta1 WHERE Codigo = 'a'", "1|error 2601|error 3621"},
        {"CREATE INDEX (Transact-SQL): IGNORE_DUP_KEY = OFF, the default",
         "CREATE UNIQUE INDEX IX_Salta1b ON Salta1 (Nota) WITH (IGNORE_DUP_KEY = OFF)\r\nINSERT INTO Salta1 VALUES ('c', '1')\r\n"
         "DROP INDEX Salta1.IX_Salta1\r\nINSERT INTO Salta1 VALUES ('a', '7')\r\nSELECT COUNT(*) AS R FROM Salta1\r\nDROP TABLE Salta1",
         "4|error 2601|error 3621"},
        {"CREATE INDEX (Transact-SQL): IGNORE_DUP_KEY is for a unique index alone",
         "CREATE TABLE Salta2 (Codigo varchar(5))\r\nINSERT INTO Salta2 VALUES ('a')\r\nSELECT COUNT(*) AS R FROM Salta2", "1"},
        {"CREATE INDEX (Transact-SQL): IGNORE_DUP_KEY is for a unique index alone",
         "CREATE INDEX IX_Salta2 ON Salta2 (Codigo) WITH (IGNORE_DUP_KEY = ON)", "error 1916"},
        {"DROP INDEX (Transact-SQL): the refused index was not made", "DROP INDEX Salta2.IX_Salta2", "error 3701"},
        {"DROP TABLE (Transact-SQL)", "DROP TABLE Salta2\r\nSELECT 1 AS R", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A month's name with its year and no day is the month's first day, under
// any DATEFORMAT, a time after it as written.
TEST_F(ServerAnswers, AMonthsNameWithoutItsDayIsItsFirstDay)
{
    const char *alpha = "Date and time formats, alphabetic: Apr[il] [15][,] 1996 and 1996 APR[IL] [15], the day optional (the 1st)";
    const SessionCase cases[] = {
        {alpha, "SELECT CONVERT(varchar(30), CAST('April 2026' AS datetime), 120) AS R", "2026-04-01 00:00:00"},
        {alpha, "SELECT CONVERT(varchar(30), CAST('Apr 2026' AS datetime), 120) AS R", "2026-04-01 00:00:00"},
        {alpha, "SET DATEFORMAT mdy\r\nSELECT CONVERT(varchar(30), CAST('apr 2026' AS datetime), 120) AS R", "2026-04-01 00:00:00"},
        {alpha, "SET DATEFORMAT ymd\r\nSELECT CONVERT(varchar(30), CAST('2026 April' AS datetime), 120) AS R", "2026-04-01 00:00:00"},
        {alpha, "SELECT CONVERT(varchar(30), CAST('Dec 2026 10:30' AS datetime), 120) AS R", "2026-12-01 10:30:00"},
        {alpha, "SELECT DATEDIFF(day, 'March 2026', 'April 2026') AS R", "31"},
        {alpha, "SELECT COUNT(*) AS R FROM Valores WHERE Fecha >= 'June 2026' AND Fecha < 'Jul 2026'", "2"},
        {"CAST and CONVERT: a month's name with a year of two digits and no day is no date (241)",
         "SELECT CAST('April 26' AS datetime) AS R", "error 241"},
        {"CAST and CONVERT: a month's name alone is no date (241)", "SELECT CAST('April' AS datetime) AS R", "error 241"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// Keys as the server's scripting tools write them: a table's key added by
// ALTER TABLE ... ADD CONSTRAINT (with CLUSTERED, ASC, WITH (...) and ON
// [PRIMARY]), CREATE [UNIQUE] [NONCLUSTERED] INDEX ... ON [PRIMARY], a key's
// options in CREATE TABLE. The keys then hold: a constraint's duplicate is
// 2627, an index's 2601, IGNORE_DUP_KEY's left out; what the server refuses
// is refused with its errors, the statements after it running.
TEST_F(ServerAnswers, KeysTheServersScriptsWriteHoldAsTheServerHoldsThem)
{
    const char *alter = "ALTER TABLE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/alter-table-transact-sql:"
                        " ADD CONSTRAINT ... PRIMARY KEY | UNIQUE [CLUSTERED | NONCLUSTERED] (column [ASC | DESC]) WITH (index_option) ON filegroup";
    const char *index = "CREATE INDEX (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-index-transact-sql:"
                        " CREATE [UNIQUE] [CLUSTERED | NONCLUSTERED] INDEX ... WITH (relational_index_option) ON filegroup";
    const char *table = "CREATE TABLE (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-table-transact-sql:"
                        " a table constraint's WITH (index_option), the table's ON filegroup and TEXTIMAGE_ON";
    const char *errors = "Database engine errors: 1505 a duplicate key found making a unique index, 1750 a constraint not made,"
                         " 1779 a second primary key, 8111 a primary key on a nullable column, 1911 a column that is none,"
                         " 1913 an index's name taken on its table, 1902 a second clustered index, 1921 a filegroup that is none,"
                         " 7999 DROP_EXISTING of an index that is none, 155 an option that is none";
    const SessionCase cases[] = {
        {table,
         "SET ANSI_NULLS ON\r\nSET QUOTED_IDENTIFIER ON\r\n"
         "CREATE TABLE [dbo].[Llave1](\r\n\t[Id] [int] NOT NULL,\r\n\t[Codigo] [varchar](10) NULL,\r\n\t[Nota] [varchar](10) NULL\r\n) ON [PRIMARY]\r\n"
         "INSERT INTO Llave1 VALUES (1, 'a', 'x')\r\nINSERT INTO Llave1 VALUES (2, 'b', 'x')\r\nSELECT COUNT(*) AS R FROM [dbo].[Llave1]",
         "2"},
        {alter,
         "ALTER TABLE [dbo].[Llave1] ADD  CONSTRAINT [PK_Llave1] PRIMARY KEY CLUSTERED \r\n(\r\n\t[Id] ASC\r\n)WITH (PAD_INDEX = OFF,"
         " STATISTICS_NORECOMPUTE = OFF, SORT_IN_TEMPDB = OFF, IGNORE_DUP_KEY = OFF, ONLINE = OFF, ALLOW_ROW_LOCKS = ON,"
         " ALLOW_PAGE_LOCKS = ON) ON [PRIMARY]\r\nINSERT INTO Llave1 VALUES (1, 'c', 'y')\r\nSELECT COUNT(*) AS R FROM Llave1",
         "2|error 2627|error 3621"},
        {alter, "ALTER TABLE Llave1 ADD CONSTRAINT PK_Llave1b PRIMARY KEY (Id)\r\nSELECT 1 AS R", "1|error 1779|error 1750"},
        {alter, "ALTER TABLE Llave1 ADD CONSTRAINT UQ_Llave1 UNIQUE NONCLUSTERED (Codigo DESC) ON [PRIMARY]\r\n"
                "INSERT INTO Llave1 VALUES (3, 'A', 'y')\r\nINSERT INTO Llave1 VALUES (4, NULL, 'y')\r\nINSERT INTO Llave1 VALUES (5, NULL, 'y')\r\n"
                "SELECT COUNT(*) AS R FROM Llave1",
         "3|error 2627|error 3621|error 2627|error 3621"},
        {alter, "UPDATE Llave1 SET Codigo = 'B' WHERE Id = 1\r\nSELECT Codigo AS R FROM Llave1 WHERE Id = 1", "a|error 2627|error 3621"},
        {alter, "ALTER TABLE Llave1 ADD CONSTRAINT UQ_Llave1n UNIQUE (Nota)\r\nINSERT INTO Llave1 VALUES (6, 'z', 'x')\r\nSELECT COUNT(*) AS R FROM Llave1",
         "4|error 1505|error 1750|error 3621"},
        {alter, "ALTER TABLE Llave1 ADD CONSTRAINT PK_Llave1n PRIMARY KEY (Nota)", "error 1779|error 1750"},
        {alter,
         "CREATE TABLE Llave2 (Id int NULL, Sub int NOT NULL)\r\nALTER TABLE Llave2 ADD CONSTRAINT PK_Llave2 PRIMARY KEY (Id)\r\n"
         "ALTER TABLE Llave2 WITH NOCHECK ADD CONSTRAINT PK_Llave2 PRIMARY KEY NONCLUSTERED (Sub) WITH FILLFACTOR = 90 ON [PRIMARY]\r\n"
         "INSERT INTO Llave2 VALUES (NULL, 1)\r\nINSERT INTO Llave2 VALUES (NULL, 1)\r\nSELECT COUNT(*) AS R FROM Llave2",
         "1|error 8111|error 1750|error 2627|error 3621"},
        {alter, "ALTER TABLE Llave2 ADD CONSTRAINT UQ_Llave2 UNIQUE (Zeta)", "error 1911|error 1750"},
        {index,
         "CREATE UNIQUE NONCLUSTERED INDEX [IX_Llave1_Nota] ON [dbo].[Llave1] ([Nota] ASC) WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = OFF,"
         " SORT_IN_TEMPDB = OFF, IGNORE_DUP_KEY = OFF, DROP_EXISTING = OFF, ONLINE = OFF, ALLOW_ROW_LOCKS = ON, ALLOW_PAGE_LOCKS = ON) ON [PRIMARY]\r\n"
         "UPDATE Llave1 SET Nota = Codigo\r\nCREATE UNIQUE NONCLUSTERED INDEX [IX_Llave1_Nota] ON [dbo].[Llave1] ([Nota] ASC) ON [PRIMARY]\r\n"
         "INSERT INTO Llave1 VALUES (7, 'q', 'A')\r\nSELECT COUNT(*) AS R FROM Llave1",
         "4|error 1505|error 3621|error 2601|error 3621"},
        {index, "CREATE INDEX IX_Llave1_Nota ON Llave1 (Id)", "error 1913"},
        {index, "CREATE INDEX IX_Llave1_Otro ON Llave1 (Zeta)", "error 1911"},
        {index, "CREATE CLUSTERED INDEX IX_Llave1_Otro ON Llave1 (Nota)", "error 1902"},
        {index, "CREATE INDEX IX_Llave1_Otro ON Llave1 (Nota) ON [SECUNDARIO]", "error 1921"},
        {index, "CREATE INDEX IX_Llave1_Otro ON Llave1 (Nota) WITH (RELLENO = ON)", "error 155"},
        {index, "CREATE INDEX IX_Llave1_Otro ON Llave1 (Nota) WITH (DROP_EXISTING = ON)", "error 7999"},
        {index,
         "CREATE UNIQUE INDEX IX_Llave1_Nota ON Llave1 (Nota, Id) WITH (DROP_EXISTING = ON)\r\nINSERT INTO Llave1 VALUES (7, 'q', 'A')\r\n"
         "SELECT COUNT(*) AS R FROM Llave1",
         "5"},
        {"CREATE INDEX (Transact-SQL): the older WITH IGNORE_DUP_KEY, without parentheses",
         "CREATE UNIQUE INDEX IX_Llave1_Id2 ON Llave1 (Id, Nota) WITH IGNORE_DUP_KEY ON [PRIMARY]\r\nDROP INDEX Llave1.IX_Llave1_Nota\r\n"
         "INSERT INTO Llave1 VALUES (7, 'q', 'A')\r\nSELECT @@ROWCOUNT AS R\r\nSELECT COUNT(*) AS R FROM Llave1",
         "0|5"},
        {table,
         "CREATE TABLE Llave3 (A int NOT NULL, B varchar(5) NULL, CONSTRAINT PK_Llave3 PRIMARY KEY CLUSTERED (A ASC)"
         " WITH (PAD_INDEX = OFF, IGNORE_DUP_KEY = ON, ALLOW_ROW_LOCKS = ON) ON [PRIMARY],"
         " CONSTRAINT UQ_Llave3 UNIQUE NONCLUSTERED (B) WITH FILLFACTOR = 80 ON [PRIMARY]) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]\r\n"
         "INSERT INTO Llave3 VALUES (1, 'a')\r\nINSERT INTO Llave3 VALUES (1, 'b')\r\nSELECT @@ROWCOUNT AS R\r\n"
         "INSERT INTO Llave3 SELECT 2, 'c' UNION ALL SELECT 2, 'd' UNION ALL SELECT 3, 'e'\r\nSELECT SUM(A) AS R FROM Llave3\r\n"
         "INSERT INTO Llave3 VALUES (4, 'A')\r\nUPDATE Llave3 SET A = 1 WHERE A = 2\r\nSELECT B AS R FROM Llave3 WHERE A = 1",
         "0|6|a|error 2627|error 3621|error 2627|error 3621"},
        {table, "CREATE CLUSTERED INDEX IX_Llave3 ON Llave3 (B)", "error 1902"},
        {table, "CREATE TABLE Llave4 (A int NOT NULL) ON [SECUNDARIO]\r\nSELECT 1 AS R", "error 1921"},
        {errors, "ALTER TABLE NoHay ADD CONSTRAINT PK_NoHay PRIMARY KEY (A)", "error 4902"},
        {errors, "CREATE INDEX IX_NoHay ON NoHay (A)", "error 1088"},
        {"DROP INDEX (Transact-SQL): an index a PRIMARY KEY or UNIQUE constraint keeps is dropped with the constraint (3723)",
         "DROP INDEX Llave1.PK_Llave1\r\nINSERT INTO Llave1 VALUES (1, 'w', 'w')\r\nSELECT COUNT(*) AS R FROM Llave1",
         "5|error 3723|error 2627|error 3621"},
        {"ALTER TABLE (Transact-SQL): DROP CONSTRAINT; 3728 and 3727 for a name that is no constraint",
         "ALTER TABLE Llave1 DROP CONSTRAINT IX_Llave1_Id2\r\nALTER TABLE Llave1 DROP CONSTRAINT Ninguna\r\nALTER TABLE Llave1 DROP CONSTRAINT PK_Llave1\r\n"
         "ALTER TABLE Llave1 DROP CONSTRAINT [UQ_Llave1]\r\nINSERT INTO Llave1 VALUES (1, 'A', 'w')\r\nSELECT COUNT(*) AS R FROM Llave1",
         "6|error 3728|error 3727|error 3728|error 3727"},
        {alter, "ALTER TABLE Llave1 ADD CONSTRAINT PK_Llave1 PRIMARY KEY (Id)", "error 1505|error 1750|error 3621"},
        {"CREATE INDEX (Transact-SQL): a filtered index, WHERE: a unique key over the rows it takes, as scripted for a column of many NULLs",
         "CREATE TABLE Llave5 (A int NOT NULL, B varchar(5) NULL)\r\nINSERT INTO Llave5 VALUES (1, NULL)\r\nINSERT INTO Llave5 VALUES (2, NULL)\r\n"
         "INSERT INTO Llave5 VALUES (3, 'x')\r\nCREATE UNIQUE NONCLUSTERED INDEX [IX_Llave5] ON [dbo].[Llave5] ([B] ASC) WHERE ([B] IS NOT NULL)"
         " WITH (PAD_INDEX = OFF, IGNORE_DUP_KEY = OFF) ON [PRIMARY]\r\nINSERT INTO Llave5 VALUES (4, NULL)\r\nINSERT INTO Llave5 VALUES (5, 'X')\r\n"
         "CREATE UNIQUE INDEX IX_Llave5a ON Llave5 (B) WHERE A > 1\r\nSELECT COUNT(*) AS R FROM Llave5",
         "4|error 2601|error 3621|error 1505|error 3621"},
        {"CREATE INDEX (Transact-SQL): a filtered unique index takes one NULL among the rows its WHERE takes, an UPDATE into it too",
         "DELETE Llave5 WHERE B IS NULL\r\nCREATE UNIQUE INDEX IX_Llave5n ON Llave5 (B) WHERE A > 10\r\nINSERT INTO Llave5 VALUES (11, NULL)\r\n"
         "INSERT INTO Llave5 VALUES (12, NULL)\r\nINSERT INTO Llave5 VALUES (1, NULL)\r\nUPDATE Llave5 SET A = 13 WHERE A = 1\r\n"
         "SELECT COUNT(*) AS R FROM Llave5 WHERE B IS NULL",
         "2|error 2601|error 3621|error 2601|error 3621"},
        {"CREATE INDEX (Transact-SQL): a filtered unique index made over rows holds no key twice among them; an UPDATE that leaves a row's"
         " key as it was is never refused, one that brings a row into the filter onto another's key is",
         "CREATE TABLE Llave6 (A int NOT NULL, B varchar(5) NULL, C int NULL)\r\nINSERT INTO Llave6 VALUES (1, 'a', NULL)\r\n"
         "INSERT INTO Llave6 VALUES (2, NULL, NULL)\r\nINSERT INTO Llave6 VALUES (3, NULL, NULL)\r\nINSERT INTO Llave6 VALUES (4, 'b', 1)\r\n"
         "CREATE UNIQUE NONCLUSTERED INDEX [IX_Llave6] ON [dbo].[Llave6] ([B] DESC, [C] ASC) WHERE ([B] IS NOT NULL)\r\n"
         "UPDATE Llave6 SET A = A\r\nUPDATE Llave6 SET A = A + 10 WHERE B = 'a'\r\nUPDATE Llave6 SET B = 'A' WHERE A = 2\r\n"
         "UPDATE Llave6 SET B = 'c' WHERE A = 3\r\nUPDATE Llave6 SET C = NULL WHERE A = 4\r\nUPDATE Llave6 SET B = 'a' WHERE A = 4\r\n"
         "SELECT CAST(SUM(A) AS varchar(5)) + ':' + CAST(COUNT(B) AS varchar(5)) + ':' + CAST(COUNT(C) AS varchar(5)) AS R FROM Llave6",
         "20:3:0|error 2601|error 3621|error 2601|error 3621"},
        {"DROP TABLE (Transact-SQL)", "DROP TABLE Llave1\r\nDROP TABLE Llave2\r\nDROP TABLE Llave3\r\nDROP TABLE Llave5\r\nDROP TABLE Llave6\r\n"
         "SELECT 1 AS R", "1"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A view's body is translated as any query: one the dialect reads is made
// and answers as the same query does, in any later session; one it does not
// read, or one the server refuses as a view's body, is refused when the view
// is made, with the server's error, and no view is left behind.
TEST_F(ServerAnswers, AViewsBodyIsTranslatedAsAnyQueryOrTheViewIsRefusedWhenItIsMade)
{
    const char *view = "CREATE VIEW (Transact-SQL), https://learn.microsoft.com/en-us/sql/t-sql/statements/create-view-transact-sql:"
                       " the body is a SELECT; + of two texts joins them; a dd/mm text beside a datetime is converted by DATEFORMAT";
    const SessionCase made[] = {
        {view,
         "CREATE TABLE Cuerpo1 (Id int PRIMARY KEY, Art varchar(5), Tipo varchar(2), Fecha datetime)\r\n"
         "INSERT INTO Cuerpo1 VALUES (1, 'A', 'E', '20260301')\r\nINSERT INTO Cuerpo1 VALUES (2, 'A', 'E', '20260201')\r\n"
         "INSERT INTO Cuerpo1 VALUES (3, 'A', 'S', '20260101')\r\nINSERT INTO Cuerpo1 VALUES (4, 'B', 'E', '20260401')\r\n"
         "INSERT INTO Cuerpo1 VALUES (5, 'B', 'E', '20251201')\r\n"
         "GO\r\nCREATE VIEW VCuerpo1 AS SELECT Id, Art, Art + '-' + Tipo AS Etiqueta FROM Cuerpo1 WHERE Fecha >= '01/01/2026' AND Tipo = 'e'\r\n"
         "GO\r\nCREATE VIEW VCuerpo2 AS SELECT TOP 2 Id, Fecha FROM Cuerpo1 ORDER BY Fecha DESC\r\n"
         "GO\r\nCREATE VIEW [dbo].[VCuerpo3] ([Num], [Dia]) AS SELECT Id, Fecha FROM [dbo].[Cuerpo1] WHERE Art = 'B'\r\n"
         "GO\r\nCREATE VIEW VCuerpo4 AS SELECT Art + 'x' AS 'Marca', Id Clave, Total = Id * 2 FROM Cuerpo1 WITH (NOLOCK)\r\n"
         "GO\r\nSELECT CAST(Id AS varchar(2)) + ':' + Etiqueta AS R FROM VCuerpo1 ORDER BY Id",
         "1:A-E|2:A-E|4:B-E"},
        {view, "SELECT CAST(Id AS varchar(2)) + ':' + Etiqueta AS R FROM VCuerpo1 ORDER BY Id", "1:A-E|2:A-E|4:B-E"},
        {view,
         "SELECT CAST(Id AS varchar(2)) + ':' + Etiqueta AS R FROM (SELECT Id, Art, Art + '-' + Tipo AS Etiqueta FROM Cuerpo1"
         " WHERE Fecha >= '01/01/2026' AND Tipo = 'e') d ORDER BY Id",
         "1:A-E|2:A-E|4:B-E"},
        {"CREATE VIEW: TOP with ORDER BY chooses the rows", "SELECT Id AS R FROM VCuerpo2 ORDER BY Id", "1|4"},
        {"CREATE VIEW: the column list names the columns", "SELECT Num AS R FROM VCuerpo3 WHERE Dia < '31/12/2025'", "5"},
        {"SELECT: an alias as a string, without AS, and alias = expression",
         "SELECT Marca + ':' + CAST(Clave AS varchar(2)) + ':' + CAST(Total AS varchar(2)) AS R FROM VCuerpo4 WHERE Clave = 4", "Bx:4:8"},
    };
    CheckSession(made, std::size(made), Answer);

    // Each shape the dialect does not read, or the server refuses in a view.
    struct Refused {
        const char *what;
        const char *name;       // the view's name
        const char *statement;  // %1 is the name
        const char *error;
    };
    const Refused refused[] = {
        {"OVER (a window function)", "NCuerpo1",
         "CREATE VIEW %1 AS SELECT Id, ROW_NUMBER() OVER (PARTITION BY Art ORDER BY Fecha DESC) AS N FROM Cuerpo1", "error 102"},
        {"an aggregate OVER ()", "NCuerpo2", "CREATE VIEW %1 AS SELECT Id, SUM(Id) OVER () AS S FROM Cuerpo1", "error 102"},
        {"INTERSECT", "NCuerpo3", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 INTERSECT SELECT 1", "error 102"},
        {"EXCEPT", "NCuerpo4", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 EXCEPT SELECT 1", "error 102"},
        {"INTERSECT after a UNION", "NCuerpo5", "CREATE VIEW %1 AS SELECT 1 AS A UNION SELECT 2 INTERSECT SELECT 2", "error 102"},
        {"a quoted alias without AS", "NCuerpo6", "CREATE VIEW %1 AS SELECT Art + '-x' 'Et' FROM Cuerpo1", "error 102"},
        {"WITH (a common table expression)", "NCuerpo7", "CREATE VIEW %1 AS WITH c AS (SELECT 1 AS A) SELECT A FROM c", "error 102"},
        {"VALUES as the body", "NCuerpo8", "CREATE VIEW %1 AS VALUES (1)", "error 102"},
        {"a parenthesised body", "NCuerpo9", "CREATE VIEW %1 AS (SELECT Id FROM Cuerpo1)", "error 102"},
        {"LIMIT", "NCuerpo10", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 LIMIT 2", "error 102"},
        {"GLOB", "NCuerpo11", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Art GLOB 'A*'", "error 102"},
        {"REGEXP", "NCuerpo12", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Art REGEXP 'A'", "error 102"},
        {"IS beside a value", "NCuerpo13", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Art IS 'A'", "error 102"},
        {"IS NOT DISTINCT FROM", "NCuerpo14", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Art IS NOT DISTINCT FROM 'A'", "error 102"},
        {"NOTNULL", "NCuerpo15", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Id NOTNULL", "error 102"},
        {"NATURAL JOIN", "NCuerpo16", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 NATURAL JOIN Cuerpo1", "error 102"},
        {"JOIN ... USING", "NCuerpo17", "CREATE VIEW %1 AS SELECT a.Id FROM Cuerpo1 a JOIN Cuerpo1 b USING (Id)", "error 102"},
        {"row values", "NCuerpo18", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE (Id, Art) = (1, 'A')", "error 102"},
        {"NULLS FIRST", "NCuerpo19", "CREATE VIEW %1 AS SELECT TOP 2 Id FROM Cuerpo1 ORDER BY Id NULLS FIRST", "error 102"},
        {"INDEXED BY", "NCuerpo20", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 INDEXED BY IX_Cuerpo1", "error 102"},
        {"WINDOW", "NCuerpo21", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WINDOW w AS (ORDER BY Id)", "error 102"},
        {"CROSS APPLY", "NCuerpo22", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 CROSS APPLY (SELECT 1 AS A) x", "error 102"},
        {"IF NOT EXISTS", "NCuerpo23", "CREATE VIEW IF NOT EXISTS %1 AS SELECT Id FROM Cuerpo1", "error 102"},
        {"a temporary view", "NCuerpo24", "CREATE TEMP VIEW %1 AS SELECT Id FROM Cuerpo1", "error 343"},
        {"WITH SCHEMABINDING", "NCuerpo25", "CREATE VIEW %1 WITH SCHEMABINDING AS SELECT Id FROM dbo.Cuerpo1", "error 102"},
        {"WITH ENCRYPTION", "NCuerpo26", "CREATE VIEW %1 WITH ENCRYPTION AS SELECT Id FROM Cuerpo1", "error 102"},
        {"WITH CHECK OPTION", "NCuerpo27", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 WHERE Art = 'A' WITH CHECK OPTION", "error 102"},
        {"ALTER VIEW", "NCuerpo28", "ALTER VIEW %1 AS SELECT Id FROM Cuerpo1", "error 102"},
        {"CREATE OR ALTER VIEW", "NCuerpo29", "CREATE OR ALTER VIEW %1 AS SELECT Id FROM Cuerpo1", "error 102"},
        {"another database's view", "NCuerpo30", "CREATE VIEW OTRA.dbo.%1 AS SELECT Id FROM Cuerpo1", "error 166"},
        {"ORDER BY without TOP", "NCuerpo31", "CREATE VIEW %1 AS SELECT Id FROM Cuerpo1 ORDER BY Id", "error 1033"},
        {"ORDER BY of a UNION", "NCuerpo32", "CREATE VIEW %1 AS SELECT 1 AS A UNION SELECT 2 ORDER BY A", "error 1033"},
        {"a column without a name", "NCuerpo33", "CREATE VIEW %1 AS SELECT ISNULL(Art, 'z') FROM Cuerpo1", "error 4511"},
        {"an aggregate without a name", "NCuerpo34", "CREATE VIEW %1 AS SELECT Art, COUNT(*) FROM Cuerpo1 GROUP BY Art", "error 4511"},
        {"a name twice", "NCuerpo35", "CREATE VIEW %1 AS SELECT a.Id, b.Id FROM Cuerpo1 a, Cuerpo1 b", "error 4506"},
        {"a name twice through *", "NCuerpo36", "CREATE VIEW %1 AS SELECT * FROM Cuerpo1 a JOIN Cuerpo1 b ON b.Id = a.Id", "error 4506"},
        {"a name twice in the column list", "NCuerpo37", "CREATE VIEW %1 (A, a) AS SELECT Id, Art FROM Cuerpo1", "error 4506"},
        {"more names than columns", "NCuerpo38", "CREATE VIEW %1 (A, B) AS SELECT Id FROM Cuerpo1", "error 8159"},
        {"fewer names than columns", "NCuerpo39", "CREATE VIEW %1 (A) AS SELECT Id, Art FROM Cuerpo1", "error 8158"},
        {"a table that is none", "NCuerpo40", "CREATE VIEW %1 AS SELECT Id FROM NoHay", "error 208"},
        {"a column that is none", "NCuerpo41", "CREATE VIEW %1 AS SELECT NoHay FROM Cuerpo1", "error 207"},
        {"a function the engine lacks", "NCuerpo42", "CREATE VIEW %1 AS SELECT CONCAT(Art, Tipo) AS C FROM Cuerpo1", "error 195"},
    };
    for (const Refused &r : refused) {
        const QString statement = QString::fromLatin1(r.statement).arg(QLatin1String(r.name));
        SCOPED_TRACE(std::string(r.what) + ": " + statement.toStdString());
        EXPECT_EQ(Answer(statement).toStdString(), r.error);
        // nothing was made under the name
        EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM %1").arg(QLatin1String(r.name))).toStdString(), "error 208");
    }

    const SessionCase after[] = {
        {"a refused view stops its batch; a clean-up through it deletes nothing",
         "CREATE VIEW NCuerpo1 AS SELECT Id, ROW_NUMBER() OVER (PARTITION BY Art ORDER BY Fecha DESC) AS N FROM Cuerpo1\r\n"
         "DELETE FROM Cuerpo1 WHERE Id IN (SELECT Id FROM NCuerpo1 WHERE N > 1)",
         "error 102"},
        {view, "DELETE FROM Cuerpo1 WHERE Id IN (SELECT Id FROM NCuerpo1 WHERE N > 1)\r\nSELECT COUNT(*) AS R FROM Cuerpo1", "error 208"},
        {view, "SELECT COUNT(*) AS R FROM Cuerpo1", "5"},
        {view,
         "DROP VIEW VCuerpo1\r\nDROP VIEW VCuerpo2\r\nDROP VIEW VCuerpo3\r\nDROP VIEW VCuerpo4\r\nDROP TABLE Cuerpo1\r\nSELECT 1 AS R",
         "1"},
    };
    CheckSession(after, std::size(after), Answer);
}

// A member with no type (a bare NULL) decides no UNION's or CASE's type,
// wherever it stands: the column is a datetime, a number or a text by the
// other members, in a derived table and in a view read by a later session,
// so a typed text beside it is converted (DATEFORMAT dmy) as the server does.
TEST_F(ServerAnswers, ABareNullDecidesNoUnionsOrCasesType)
{
    const char *precedence = "Data type precedence (Transact-SQL), UNION and CASE: the type of highest precedence among the members;"
                             " NULL has no type of its own";
    ASSERT_EQ(Answer(QStringLiteral("CREATE TABLE Nulos1 (Id int PRIMARY KEY, Baja datetime, Cant decimal(12,2), Nombre varchar(10))\r\n"
                                    "INSERT INTO Nulos1 VALUES (1, NULL, NULL, NULL)\r\n"
                                    "INSERT INTO Nulos1 VALUES (2, '20260601', 2.5, 'abc')\r\n"
                                    "INSERT INTO Nulos1 VALUES (3, '20261001', 12, 'xyz')")),
              QString());
    struct Shape {
        const char *what;
        const char *body;   // columns X and K
        const char *where;  // on X
        const char *keys;   // the K that answer
    };
    const Shape shapes[] = {
        {"a datetime, NULL first", "SELECT NULL AS X, 0 AS K UNION ALL SELECT Baja, Id FROM Nulos1 WHERE Baja IS NOT NULL",
         "X < '31/07/2026'", "2"},
        {"a datetime, NULL between",
         "SELECT Baja AS X, Id AS K FROM Nulos1 WHERE Id = 2 UNION ALL SELECT NULL, 0 UNION ALL SELECT Baja, Id FROM Nulos1 WHERE Id = 3",
         "X < '31/07/2026'", "2"},
        {"a datetime, NULL last", "SELECT Baja AS X, Id AS K FROM Nulos1 WHERE Id > 1 UNION SELECT NULL, 0", "X < '31/07/2026'", "2"},
        {"two NULLs, a text and a datetime",
         "SELECT NULL AS X, 0 AS K UNION ALL SELECT NULL, 1 UNION ALL SELECT '15/07/2026', 9 UNION ALL SELECT Baja, Id FROM Nulos1 WHERE Id = 3",
         "X < '31/07/2026'", "9"},
        {"a datetime and a number after NULL: the number is its days from 1900-01-01",
         "SELECT NULL AS X, 0 AS K UNION ALL SELECT 2, 7 UNION ALL SELECT Baja, Id FROM Nulos1 WHERE Id = 2", "X < '31/07/2026'", "2|7"},
        {"CASE over a datetime, NULL first", "SELECT CASE WHEN Id = 1 THEN NULL ELSE Baja END AS X, Id AS K FROM Nulos1",
         "X < '31/07/2026'", "2"},
        {"CASE over a datetime, NULL between",
         "SELECT CASE WHEN Id = 3 THEN Baja WHEN Id = 1 THEN NULL ELSE Baja END AS X, Id AS K FROM Nulos1", "X < '31/07/2026'", "2"},
        {"CASE over a datetime, NULL last", "SELECT CASE WHEN Id > 1 THEN Baja ELSE NULL END AS X, Id AS K FROM Nulos1",
         "X >= '01/07/2026'", "3"},
        {"a number, NULL first", "SELECT NULL AS X, 0 AS K UNION ALL SELECT Cant, Id FROM Nulos1 WHERE Cant IS NOT NULL", "X > '10'", "3"},
        {"a number, NULL between",
         "SELECT Cant AS X, Id AS K FROM Nulos1 WHERE Id = 2 UNION ALL SELECT NULL, 0 UNION ALL SELECT Cant, Id FROM Nulos1 WHERE Id = 3",
         "X > '10'", "3"},
        {"a number, NULL last", "SELECT Cant AS X, Id AS K FROM Nulos1 WHERE Id > 1 UNION ALL SELECT NULL, 0", "X > '10'", "3"},
        {"CASE over a number, NULL first", "SELECT CASE WHEN Id = 1 THEN NULL ELSE Cant END AS X, Id AS K FROM Nulos1", "X > '10'", "3"},
        {"CASE over a number, NULL last", "SELECT CASE WHEN Id > 1 THEN Cant ELSE NULL END AS X, Id AS K FROM Nulos1", "X < '3'", "2"},
        {"a text, NULL first", "SELECT NULL AS X, 0 AS K UNION ALL SELECT Nombre, Id FROM Nulos1 WHERE Nombre IS NOT NULL",
         "X = 'ABC'", "2"},
        {"a text, NULL between",
         "SELECT Nombre AS X, Id AS K FROM Nulos1 WHERE Id = 2 UNION ALL SELECT NULL, 0 UNION ALL SELECT Nombre, Id FROM Nulos1 WHERE Id = 3",
         "X > 'B'", "3"},
        {"CASE over a text, NULL between",
         "SELECT CASE WHEN Id = 2 THEN Nombre WHEN Id = 1 THEN NULL ELSE Nombre END AS X, Id AS K FROM Nulos1", "X = 'XYZ '", "3"},
    };
    int n = 0;
    for (const Shape &sh : shapes) {
        const QString name = QStringLiteral("VNulos%1").arg(++n);
        SCOPED_TRACE(std::string(precedence) + "; " + sh.what + ": " + sh.body + " WHERE " + sh.where);
        EXPECT_EQ(Answer(QStringLiteral("SELECT K AS R FROM (%1) d WHERE %2 ORDER BY K").arg(QLatin1String(sh.body), QLatin1String(sh.where)))
                      .toStdString(),
                  sh.keys)
            << "in a derived table";
        EXPECT_EQ(Answer(QStringLiteral("CREATE VIEW %1 AS %2").arg(name, QLatin1String(sh.body))).toStdString(), "");
        EXPECT_EQ(Answer(QStringLiteral("SELECT K AS R FROM %1 WHERE %2 ORDER BY K").arg(name, QLatin1String(sh.where))).toStdString(), sh.keys)
            << "through a view, in a later session";
    }
    const SessionCase cases[] = {
        {"CONVERT (Transact-SQL), style 103: the number 2 as a datetime is 1900-01-03",
         "SELECT CONVERT(varchar(10), X, 103) AS R FROM VNulos5 WHERE K = 7", "03/01/1900"},
        {"DELETE (Transact-SQL): a clean-up through the view deletes the rows the server deletes",
         "DELETE FROM Nulos1 WHERE Id IN (SELECT K FROM VNulos1 WHERE X < '31/07/2026')\r\nSELECT Id AS R FROM Nulos1 ORDER BY Id", "1|3"},
    };
    CheckSession(cases, std::size(cases), Answer);
    QStringList drops;
    for (int k = 1; k <= n; ++k)
        drops << QStringLiteral("DROP VIEW VNulos%1").arg(k);
    EXPECT_EQ(Answer(drops.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nDROP TABLE Nulos1\r\nSELECT 1 AS R")), QStringLiteral("1"));
}

// IIF is the server's CASE, typed by its two values; ISNULL takes its first
// argument's type (a number is a datetime's days from 1900-01-01); LIKE
// counts every character of its pattern and lets a value's trailing blanks
// go unmatched; a function only the engine knows is none; a CREATE VIEW (and
// the other objects the server makes alone) shares its batch with nothing,
// and a batch that tries runs nothing.
TEST_F(ServerAnswers, IifIsNullLikeAndTheStatementsAloneInTheirBatchAnswerAsTheServer)
{
    const char *iif = "IIF (Transact-SQL): a shorthand for CASE; the result takes the type of highest precedence of its two values";
    const char *isnull = "ISNULL (Transact-SQL): the replacement is converted to the type of the checked expression";
    const char *like = "LIKE (Transact-SQL): all characters in the pattern string are significant, trailing blanks of the"
                       " matched expression are ignored (non-Unicode data); a char holds its padding";
    const char *unknown = "Database engine errors: 195 is not a recognized built-in function name; 4121 cannot find the user-defined function";
    const char *batch = "CREATE VIEW (Transact-SQL): the CREATE VIEW must be the only statement in the batch; error 111";
    const SessionCase cases[] = {
        {iif,
         "CREATE TABLE Dn_b (Id int PRIMARY KEY, Alta datetime, Baja datetime)\r\n"
         "INSERT INTO Dn_b VALUES (1, '01/07/2026', NULL)\r\nINSERT INTO Dn_b VALUES (2, '01/01/2026', '15/07/2026')\r\n"
         "INSERT INTO Dn_b VALUES (3, '01/01/2026', '15/08/2026')\r\n"
         "CREATE TABLE Dn_c (Id int PRIMARY KEY, N int)\r\n"
         "INSERT INTO Dn_c VALUES (1, 1)\r\nINSERT INTO Dn_c VALUES (2, -3)\r\nINSERT INTO Dn_c VALUES (3, 2)\r\n"
         "SELECT COUNT(*) AS R FROM Dn_b",
         "3"},
        {iif, "SELECT COUNT(*) AS R FROM Dn_b WHERE IIF(Baja IS NULL, Alta, Baja) < '31/07/2026'", "2"},
        {iif, "SELECT CONVERT(varchar(30), IIF(Baja IS NULL, Alta, Baja), 120) AS R FROM Dn_b WHERE Id = 1", "2026-07-01 00:00:00"},
        {iif, "SELECT COUNT(*) AS R FROM Dn_c WHERE IIF(N > 0, N * 10, 0) > '5'", "2"},
        {iif, "SELECT IIF((N > 0), 'si', 'no') + '.' AS R FROM Dn_c WHERE Id = 2", "no."},
        {iif, "SELECT IIF(N > 0, IIF(N > 1, 2.5, 1), 0) AS R FROM Dn_c WHERE Id = 3", "2.5"},
        {iif, "CREATE VIEW VDn_b AS SELECT Id, IIF(Baja IS NULL, Alta, Baja) AS Hasta FROM Dn_b", ""},
        {iif, "SELECT COUNT(*) AS R FROM VDn_b WHERE Hasta < '31/07/2026'", "2"},
        {iif, "SELECT IIF(1, 2, 3) AS R", "error 4145"},
        {iif, "SELECT IIF(1 = 1, 2) AS R", "error 174"},
        {iif, "UPDATE Dn_c SET N = IIF(N > 0, N * 10, 0)\r\nSELECT SUM(N) AS R FROM Dn_c", "30"},
        {iif, "DELETE FROM Dn_c WHERE IIF(N > 0, N, 0) > '15'\r\nSELECT COUNT(*) AS R FROM Dn_c", "2"},
        {isnull, "SELECT COUNT(*) AS R FROM Dn_b WHERE ISNULL(Baja, 0) >= '01/01/1900'", "3"},
        {isnull, "SELECT CONVERT(varchar(30), ISNULL(Baja, 0), 120) AS R FROM Dn_b WHERE Id = 1", "1900-01-01 00:00:00"},
        {isnull, "SELECT CONVERT(varchar(30), ISNULL(Baja, 1.5), 120) AS R FROM Dn_b WHERE Id = 1", "1900-01-02 12:00:00"},
        {isnull, "SELECT CONVERT(varchar(30), ISNULL(Baja, ''), 120) AS R FROM Dn_b WHERE Id = 1", "1900-01-01 00:00:00"},
        {isnull, "SELECT YEAR(ISNULL(Baja, 0)) AS R FROM Dn_b WHERE Id = 1", "1900"},
        {isnull, "SELECT DATEDIFF(day, ISNULL(Baja, 0), '19000111') AS R FROM Dn_b WHERE Id = 1", "10"},
        {isnull, "SELECT CONVERT(varchar(30), ISNULL(Baja, 0) + 1, 120) AS R FROM Dn_b WHERE Id = 1", "1900-01-02 00:00:00"},
        {isnull,
         "CREATE TABLE Dn_log (Id int, D datetime)\r\nINSERT INTO Dn_log SELECT Id, ISNULL(Baja, 0) FROM Dn_b\r\n"
         "SELECT COUNT(*) AS R FROM Dn_log WHERE D = '19000101'",
         "1"},
        {isnull, "SELECT ISNULL(Falta, '') AS R FROM Valores WHERE Id = 1", "0"},
        {isnull, "SELECT ISNULL(Falta, '12') + 1 AS R FROM Valores WHERE Id = 1", "13"},
        {isnull, "SELECT ISNULL(Falta, 'x') AS R FROM Valores WHERE Id = 1", "error 245"},
        {isnull, "SELECT ISNULL(Nota, 5) + '.' AS R FROM Valores WHERE Id = 1", "5."},
        {isnull, "SELECT ISNULL(Nota, Cantidad) + '.' AS R FROM Valores WHERE Id = 1", "45."},
        {isnull, "SELECT ISNULL(Nota, Importe) AS R FROM Valores WHERE Id = 1", "error 8115"},
        {isnull, "SELECT ISNULL(Falta, GETDATE()) AS R FROM Valores WHERE Id = 1", "error 257"},
        {isnull, "SELECT ISNULL(Nota, 1.5) + '.' AS R FROM Valores WHERE Id = 1", "1.5."},
        {isnull, "SELECT ISNULL(Nota, 12345) AS R FROM Valores WHERE Id = 1", "*"},
        {isnull, "SELECT ISNULL(Nota, 12.345) AS R FROM Valores WHERE Id = 1", "error 8115"},
        {isnull,
         "CREATE TABLE Dn_m (Id int PRIMARY KEY, M decimal(5,2))\r\nINSERT INTO Dn_m VALUES (1, NULL)\r\n"
         "SELECT CAST(ISNULL(M, '3.555') AS varchar(10)) AS R FROM Dn_m",
         "3.56"},
        {isnull, "SELECT ISNULL(M, '20260315') AS R FROM Dn_m", "error 8115"},
        {isnull, "SELECT ISNULL(Falta, '3.5') AS R FROM Valores WHERE Id = 1", "error 245"},
        {like,
         "CREATE TABLE Dn_tk (Id int PRIMARY KEY, Tc char(4), Tv varchar(6))\r\n"
         "INSERT INTO Dn_tk VALUES (1, 'OT', 'OT ')\r\nINSERT INTO Dn_tk VALUES (2, 'OTX', 'OTX')\r\nINSERT INTO Dn_tk VALUES (3, 'O', 'OT  ')\r\n"
         "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc LIKE 'OT__'",
         "2"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc LIKE 'OT'", "1"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc LIKE 'OT '", "1"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc LIKE 'OT   '", "0"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc LIKE 'O_'", "2"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tc NOT LIKE 'O___'", "0"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tv LIKE 'OT'", "2"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tv LIKE 'OT_'", "3"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tv LIKE 'OT__'", "1"},
        {like, "SELECT COUNT(*) AS R FROM Dn_tk WHERE Tv LIKE 'OT '", "2"},
        {like, "SELECT COUNT(*) AS R WHERE 'OT ' LIKE 'OT '", "1"},
        {like, "SELECT COUNT(*) AS R WHERE 'OT' LIKE 'OT '", "0"},
        {like, "DELETE FROM Dn_tk WHERE Tc LIKE 'OT__'\r\nSELECT COUNT(*) AS R FROM Dn_tk", "1"},
        {unknown, "SELECT IFNULL(NULL, 1) AS R", "error 195"},
        {unknown, "SELECT LENGTH('abc') AS R", "error 195"},
        {unknown, "SELECT SUBSTR('abc', 1, 1) AS R", "error 195"},
        {unknown, "SELECT TYPEOF(1) AS R", "error 195"},
        {unknown, "SELECT PRINTF('%d', 1) AS R", "error 195"},
        {unknown, "SELECT STRFTIME('%Y', GETDATE()) AS R", "error 195"},
        {unknown, "SELECT COUNT(*) AS R FROM Dn_b WHERE JULIANDAY(Alta) > 0", "error 195"},
        {unknown, "SELECT GROUP_CONCAT(Id) AS R FROM Dn_b", "error 195"},
        {unknown, "SELECT PANOL_NUM('1', 0) AS R", "error 195"},
        {unknown, "SELECT FN_SOLO_FECHA(GETDATE()) AS R", "error 195"},
        {unknown, "SELECT dbo.GETDATE() AS R", "error 4121"},
        {unknown, "SELECT CHAR(65, 66) AS R", "error 174"},
        {unknown, "SELECT CONVERT(varchar(10), DBO.FN_SOLO_FECHA(Alta), 120) + CHAR(65) AS R FROM Dn_b WHERE Id = 1", "2026-07-01A"},
        {unknown, "CREATE VIEW VDn_mal AS SELECT IFNULL(Baja, Alta) AS D FROM Dn_b", "error 195"},
        {unknown, "SELECT COUNT(*) AS R FROM VDn_mal", "error 208"},
        {unknown, "UPDATE Dn_b SET Baja = DATETIME('now')\r\nSELECT COUNT(*) AS R FROM Dn_b WHERE Baja IS NULL", "error 195"},
        {batch, "CREATE VIEW VDn_x AS SELECT Id FROM Dn_b\r\nDELETE FROM Dn_b", "error 111"},
        {batch, "DELETE FROM Dn_b WHERE Id = 1 CREATE VIEW VDn_x AS SELECT Id FROM Dn_b", "error 111"},
        {batch, "CREATE VIEW VDn_x AS SELECT Id FROM Dn_b; UPDATE Dn_b SET Baja = NULL", "error 111"},
        {batch, "SET NOCOUNT ON\r\nCREATE VIEW VDn_x AS SELECT Id FROM Dn_b", "error 111"},
        {batch, "CREATE VIEW VDn_x AS SELECT Id FROM Dn_b\r\nCREATE VIEW VDn_y AS SELECT Id FROM Dn_b", "error 111"},
        {batch, "BEGIN TRANSACTION\r\nCREATE PROCEDURE PDn AS SELECT 1", "error 111"},
        {batch, "SELECT 1 AS R\r\nALTER VIEW VDn_b AS SELECT 1 AS a", "error 111"},
        {batch, "DROP TABLE Dn_log\r\nCREATE OR ALTER VIEW VDn_x AS SELECT 1 AS a", "error 111"},
        {batch, "SELECT COUNT(*) AS R FROM Dn_b WHERE Baja IS NOT NULL", "2"},
        {batch, "SELECT COUNT(*) AS R FROM Dn_log", "3"},
        {batch, "SELECT COUNT(*) AS R FROM VDn_x", "error 208"},
        {batch, "CREATE VIEW VDn_x AS SELECT Id FROM Dn_b\r\nGO\r\nSELECT COUNT(*) AS R FROM VDn_x", "3"},
    };
    CheckSession(cases, std::size(cases), Answer);
    // A batch read a part at a time: a view after many statements still refuses it whole
    QString many;
    for (int k = 0; k < 800; ++k)
        many += QStringLiteral("UPDATE Dn_b SET Baja = '01/01/2030' WHERE Id = %1\r\n").arg(k);
    EXPECT_EQ(Answer(many + QStringLiteral("CREATE VIEW VDn_z AS SELECT Id FROM Dn_b")), QStringLiteral("error 111"));
    EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM Dn_b WHERE Baja = '01/01/2030'")), QStringLiteral("0"));
    EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM VDn_z")), QStringLiteral("error 208"));
}

// A text function beside + is a text, so + joins: each expression answers
// as the same one written after '' (which always joins), in a SELECT, a
// WHERE, REPLACE, CHARINDEX, an UPDATE and a view.
TEST_F(ServerAnswers, TextFunctionsJoinWhereverPlusMeetsThem)
{
    struct Joined {
        const char *expression, *answer;
    };
    const Joined joined[] = {
        {"CHAR(65) + CHAR(66)", "AB"},
        {"CHAR(49) + CHAR(48)", "10"},
        {"NCHAR(65) + NCHAR(209)", "AÑ"},
        {"CHAR(128) + CHAR(209)", "€Ñ"},
        {"CHAR(65) + CHAR(256)", "NULL"},
        {"CHAR('66') + CHAR(67.9)", "BC"},
        {"TRIM(' 1 ') + TRIM(' 0 ')", "10"},
        {"UPPER(CHAR(97)) + LOWER(CHAR(66))", "Ab"},
        {"LEFT(CHAR(49), 1) + RIGHT(CHAR(50), 1)", "12"},
        {"SUBSTRING(CHAR(49), 1, 1) + CHAR(48)", "10"},
        {"ISNULL(CHAR(49), '') + COALESCE(CHAR(48), '')", "10"},
        {"CHAR(49) + SPACE(1) + CHAR(50)", "1 2"},
        {"REPLICATE(CHAR(48), 2) + STUFF('abc', 1, 1, CHAR(48))", "000bc"},
        {"DATENAME(month, '20250115') + CHAR(33)", "January!"},
        {"IIF(1 = 1, CHAR(49), CHAR(50)) + CASE WHEN 1 = 0 THEN CHAR(49) ELSE CHAR(48) END", "10"},
        {"(SELECT CHAR(49)) + (SELECT MAX(CHAR(48)))", "10"},
        {"LEN(CHAR(13) + CHAR(10))", "2"},
        {"CHARINDEX(CHAR(10), CHAR(13) + CHAR(10))", "2"},
        {"CHAR(49) + 1", "2"},
    };
    for (const Joined &j : joined) {
        const QString e = QString::fromUtf8(j.expression);
        SCOPED_TRACE(j.expression);
        EXPECT_EQ(Answer(QStringLiteral("SELECT %1 AS R").arg(e)).toStdString(), j.answer);
        EXPECT_EQ(Answer(QStringLiteral("SELECT %1 AS R").arg(e)), Answer(QStringLiteral("SELECT '' + %1 AS R").arg(e)));
        if (QString::fromUtf8(j.answer) != QLatin1String("NULL"))
            EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R WHERE %1 = '' + %1").arg(e)), QStringLiteral("1"));
    }
    const char *where = "CHAR and NCHAR (Transact-SQL): return char(1) and nchar(1); + between texts is concatenation";
    const SessionCase cases[] = {
        {where,
         "CREATE TABLE Nq_obs (Id int PRIMARY KEY, Obs varchar(60))\r\n"
         "INSERT INTO Nq_obs VALUES (1, 'CAÑO 100 MM' + CHAR(13) + CHAR(10) + 'LOTE 2026-01')\r\n"
         "INSERT INTO Nq_obs VALUES (2, 'TORNILLO M8X20')\r\n"
         "INSERT INTO Nq_obs VALUES (3, 'DEPOSITO 10' + CHAR(10) + 'NAVE 2')\r\n"
         "SELECT COUNT(*) AS R FROM Nq_obs WHERE Obs LIKE '%' + CHAR(13) + CHAR(10) + '%'",
         "1"},
        {where, "SELECT CHARINDEX(CHAR(13) + CHAR(10), Obs) AS R FROM Nq_obs ORDER BY Id", "12|0|0"},
        {where, "SELECT LEN(Obs) AS R FROM Nq_obs WHERE Obs = 'CAÑO 100 MM' + CHAR(13) + CHAR(10) + 'LOTE 2026-01'", "25"},
        {where, "CREATE VIEW VNq_obs AS SELECT Id, CHAR(13) + CHAR(10) AS Salto, REPLACE(Obs, CHAR(13) + CHAR(10), ' ') AS Limpia FROM Nq_obs", ""},
        {where, "SELECT REPLACE(Limpia, CHAR(10), '/') AS R FROM VNq_obs ORDER BY Id", "CAÑO 100 MM LOTE 2026-01|TORNILLO M8X20|DEPOSITO 10/NAVE 2"},
        {where, "SELECT LEN(Salto + Salto) AS R FROM VNq_obs WHERE Id = 2", "4"},
        {where, "UPDATE Nq_obs SET Obs = REPLACE(REPLACE(Obs, CHAR(13) + CHAR(10), ' '), CHAR(10), ' ')\r\n"
                "SELECT Obs AS R FROM Nq_obs ORDER BY Id",
         "CAÑO 100 MM LOTE 2026-01|TORNILLO M8X20|DEPOSITO 10 NAVE 2"},
        {where, "UPDATE Nq_obs SET Obs = CHAR(65) + CHAR(66) + NCHAR(67) WHERE Id = 2\r\nSELECT Obs AS R FROM Nq_obs WHERE Id = 2", "ABC"},
        {where,
         "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('NQ1', 'DEPOSITO 10' + CHAR(13) + CHAR(10) + 'NAVE 2')\r\n"
         "UPDATE V_TA_DEPOSITO SET Descripcion = REPLACE(Descripcion, CHAR(13) + CHAR(10), ' ') WHERE IdDeposito = 'NQ1'\r\n"
         "SELECT Descripcion AS R FROM V_TA_DEPOSITO WHERE IdDeposito = 'NQ1'\r\n"
         "DELETE FROM V_TA_DEPOSITO WHERE IdDeposito = 'NQ1'",
         "DEPOSITO 10 NAVE 2"},
        {"SOUNDEX (Transact-SQL): returns varchar(4)", "SELECT SOUNDEX('a') + SOUNDEX('b') AS R", "A000B000"},
        {"Mathematical functions: SQRT, EXP and the others return float; FLOOR, CEILING, SIGN the type of their argument;"
         " a text beside a number is converted to it",
         "SELECT SQRT(4) + '1' AS R", "3"},
        {"Mathematical functions", "SELECT EXP(0) + '1.5' AS R", "2.5"},
        {"Mathematical functions", "SELECT FLOOR(2.5) + '1' AS R", "3"},
        {"Mathematical functions", "SELECT SIGN(-2) + '1' AS R", "0"},
        {"Mathematical functions", "SELECT SIGN(-2) + '1.5' AS R", "error 245"},
        {"Mathematical functions: RADIANS of an int is an int", "SELECT RADIANS(180) + '1' AS R", "4"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// LIKE matches texts: a value of another type is converted to text first,
// as CONVERT(varchar, value) with its default style writes it.
TEST_F(ServerAnswers, LikeOverADateOrANumberMatchesTheServersTextOfIt)
{
    const char *like = "LIKE (Transact-SQL) and CAST and CONVERT: datetime to character, style 0 'mon dd yyyy hh:miAM';"
                       " decimal at its scale; money with two decimals; float with six digits at most";
    const SessionCase cases[] = {
        {like,
         "CREATE TABLE Nq_f (Id int PRIMARY KEY, Fecha datetime, Cant decimal(12,3), M money, Fl float, Sd smalldatetime, B bit)\r\n"
         "INSERT INTO Nq_f VALUES (1, '20250115', 1.5, 10, 1.5, '20250205 13:07', 1)\r\n"
         "INSERT INTO Nq_f VALUES (2, '20250205 09:05', 2.25, 10.5, 1234567, '20250105', 0)\r\n"
         "INSERT INTO Nq_f VALUES (3, '20251205 23:59:59', 3, 0.125, 0.1, NULL, NULL)\r\n"
         "SELECT COUNT(*) AS R FROM Nq_f WHERE Fecha LIKE '2025%'",
         "0"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fecha LIKE 'Jan 15 2025 12:00AM'", "1"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fecha LIKE 'Feb  5 2025  9:05AM'", "2"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fecha LIKE '%11:59PM'", "3"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fecha NOT LIKE '%2025%' ORDER BY Id", ""},
        {like, "SELECT Id AS R FROM Nq_f WHERE Sd LIKE 'Feb  5 2025  1:07PM'", "1"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Cant LIKE '%.500'", "1"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Cant LIKE '3'", ""},
        {like, "SELECT Id AS R FROM Nq_f WHERE Cant * 2 LIKE '6.000'", "3"},
        {like, "SELECT Id AS R FROM Nq_f WHERE M LIKE '%.50'", "2"},
        {like, "SELECT Id AS R FROM Nq_f WHERE M LIKE '0.13'", "3"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fl LIKE '1.23457e+006'", "2"},
        {like, "SELECT Id AS R FROM Nq_f WHERE B LIKE '0'", "2"},
        {like, "SELECT Id AS R FROM Nq_f WHERE Fecha + 1 LIKE 'Jan 16%'", "1"},
        {like, "SELECT Id AS R FROM Nq_f WHERE 'Jan 15 2025 12:00AM' LIKE Fecha", "1"},
        {like, "CREATE VIEW VNq_f AS SELECT Id, Fecha AS F, Cant * 1 AS C FROM Nq_f", ""},
        {like, "SELECT Id AS R FROM VNq_f WHERE F LIKE 'Dec%' AND C LIKE '3.000'", "3"},
        {like, "DELETE FROM Nq_f WHERE Fecha LIKE '2025%'\r\nSELECT COUNT(*) AS R FROM Nq_f", "3"},
        {like, "SELECT CHARINDEX('2025', Fecha) AS R FROM Nq_f WHERE Id = 1", "8"},
        {like, "SELECT CHARINDEX('.500', Cant) AS R FROM Nq_f WHERE Id = 1", "2"},
        {like, "DELETE FROM Nq_f WHERE Fecha LIKE 'Feb%'\r\nSELECT Id AS R FROM Nq_f ORDER BY Id", "1|3"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// ISNULL converts its replacement to the first argument's type: a number
// written in the text becomes the server's text of its value.
TEST_F(ServerAnswers, IsNullWritesANumberAsTheServersTextOfItsValue)
{
    const char *isnull = "ISNULL (Transact-SQL) and CAST and CONVERT: an int, decimal or float constant converted to varchar";
    const SessionCase cases[] = {
        {isnull,
         "CREATE TABLE Nq_n (Id int PRIMARY KEY, T varchar(10), C char(4), V varchar(2))\r\nINSERT INTO Nq_n VALUES (1, NULL, NULL, NULL)\r\n"
         "SELECT ISNULL(T, 1e3) AS R FROM Nq_n",
         "1000"},
        {isnull, "SELECT ISNULL(T, 007) AS R FROM Nq_n", "7"},
        {isnull, "SELECT ISNULL(T, .5) AS R FROM Nq_n", "0.5"},
        {isnull, "SELECT ISNULL(T, 1.50) AS R FROM Nq_n", "1.50"},
        {isnull, "SELECT ISNULL(T, 000.250) AS R FROM Nq_n", "0.250"},
        {isnull, "SELECT ISNULL(T, 1e-3) AS R FROM Nq_n", "0.001"},
        {isnull, "SELECT ISNULL(T, 1.5e10) AS R FROM Nq_n", "1.5e+010"},
        {isnull, "SELECT ISNULL(C, 007) + '|' AS R FROM Nq_n", "7   |"},
        {isnull, "SELECT ISNULL(V, 007) AS R FROM Nq_n", "7"},
        {isnull, "SELECT ISNULL(V, 100) AS R FROM Nq_n", "*"},
        {isnull, "SELECT ISNULL(V, 0.5) AS R FROM Nq_n", "error 8115"},
        {isnull, "SELECT ISNULL(T, 12345678901) AS R FROM Nq_n", "error 8115"},
        {isnull, "SELECT COUNT(*) AS R FROM Nq_n WHERE ISNULL(T, 007) = '7'", "1"},
        {isnull, "UPDATE Nq_n SET T = ISNULL(T, .5)\r\nSELECT T AS R FROM Nq_n", "0.5"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// A table as the server's own scripts write it is made, its defaults,
// checks and computed columns translated as any expression; a function only
// the engine knows is refused there as anywhere, and nothing is made.
TEST_F(ServerAnswers, ATablesScriptIsMadeAsTheServerMakesIt)
{
    const char *script = "CREATE TABLE (Transact-SQL): IDENTITY, PRIMARY KEY ... WITH (index options) ON filegroup, TEXTIMAGE_ON;"
                         " DEFAULT, CHECK and computed columns";
    const char *unknown = "Database engine errors: 195 is not a recognized built-in function name";
    const SessionCase cases[] = {
        {script,
         "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
         "CREATE TABLE [dbo].[Nq_t](\r\n\t[id] [int] IDENTITY(1,1) NOT NULL,\r\n\t[descripcion] [varchar](50) NULL,\r\n"
         "\t[importe] [decimal](18, 2) NULL,\r\n\t[nota] [text] NULL,\r\n"
         " CONSTRAINT [PK_Nq_t] PRIMARY KEY CLUSTERED \r\n(\r\n\t[id] ASC\r\n)WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = OFF,"
         " IGNORE_DUP_KEY = OFF, ALLOW_ROW_LOCKS = ON, ALLOW_PAGE_LOCKS = ON, OPTIMIZE_FOR_SEQUENTIAL_KEY = OFF) ON [PRIMARY]\r\n"
         ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]\r\nGO\r\n"
         "CREATE NONCLUSTERED INDEX [IX_Nq_t] ON [dbo].[Nq_t]\r\n(\r\n\t[descripcion] ASC\r\n)WITH (PAD_INDEX = OFF, SORT_IN_TEMPDB = OFF,"
         " DROP_EXISTING = OFF, ONLINE = OFF, ALLOW_ROW_LOCKS = ON, ALLOW_PAGE_LOCKS = ON) ON [PRIMARY]\r\nGO\r\n"
         "INSERT INTO Nq_t (descripcion, importe) VALUES ('a', 1.5)\r\nINSERT INTO Nq_t (descripcion, importe) VALUES ('b', 2)\r\n"
         "SELECT CAST(id AS varchar(5)) + descripcion AS R FROM Nq_t ORDER BY id",
         "1a|2b"},
        {script, "INSERT INTO Nq_t (descripcion) VALUES ('c')\r\nSELECT @@IDENTITY AS R", "3"},
        {script,
         "CREATE TABLE Nq_u ([id] [int] IDENTITY(5,1) NOT NULL, [codigo] [char](4) NOT NULL,"
         " CONSTRAINT [PK_Nq_u] PRIMARY KEY NONCLUSTERED ([id] ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY],"
         " CONSTRAINT [UQ_Nq_u] UNIQUE NONCLUSTERED ([codigo] ASC) WITH (IGNORE_DUP_KEY = OFF) ON [PRIMARY]) ON [PRIMARY]\r\n"
         "GO\r\nINSERT INTO Nq_u (codigo) VALUES ('x')\r\nSELECT id AS R FROM Nq_u",
         "5"},
        {script, "INSERT INTO Nq_u (codigo) VALUES ('x')", "error 2627|error 3621"},
        {script,
         "CREATE TABLE [dbo].[Nq_s]([id] [int] IDENTITY(1,1) NOT FOR REPLICATION NOT NULL, [a] [varchar](50) COLLATE Modern_Spanish_CI_AS NULL,"
         " [c] [numeric](18, 4) NULL, CONSTRAINT [CK_Nq_s] CHECK NOT FOR REPLICATION (([c]>(0))),"
         " CONSTRAINT [PK_Nq_s] PRIMARY KEY CLUSTERED ([id] ASC) WITH (PAD_INDEX = OFF, FILLFACTOR = 90) ON [PRIMARY]) ON [PRIMARY]\r\n"
         "GO\r\nINSERT INTO Nq_s (a, c) VALUES ('x', 1.5)\r\nSELECT CAST(id AS varchar(3)) + a AS R FROM Nq_s",
         "1x"},
        {script, "INSERT INTO Nq_s (a, c) VALUES ('y', 0)", "error 547|error 3621"},
        {script, "CREATE TABLE Nq_w ([id] [int] IDENTITY(1,1) NOT NULL, a int NOT NULL, CONSTRAINT [PK_Nq_w] PRIMARY KEY CLUSTERED ([a] ASC)"
                 " WITH (PAD_INDEX = OFF) ON [PRIMARY]) ON [PRIMARY]", "error 195"},
        {script,
         "CREATE TABLE Nq_c (Id int PRIMARY KEY, A varchar(10) DEFAULT (CHAR(65) + CHAR(66)), F datetime DEFAULT ('20260115'),"
         " N int DEFAULT ((0)), M money DEFAULT (-1), H AS (A + CHAR(33)), K AS N * 2, L AS LEN(A),"
         " CONSTRAINT CK_Nq_c CHECK (F > '01/01/2020' AND A + CHAR(48) <> '00'))\r\n"
         "INSERT INTO Nq_c (Id) VALUES (1)\r\nINSERT INTO Nq_c VALUES (2, '10', '20260301', 5, 2)\r\n"
         "SELECT A + '|' + CONVERT(varchar(10), F, 120) + '|' + CAST(N AS varchar(5)) + '|' + CAST(M AS varchar(10)) + '|' + H AS R"
         " FROM Nq_c ORDER BY Id",
         "AB|2026-01-15|0|-1.00|AB!|10|2026-03-01|5|2.00|10!"},
        {script, "SELECT H + H AS R FROM Nq_c ORDER BY Id", "AB!AB!|10!10!"},
        {script, "SELECT K + L AS R FROM Nq_c ORDER BY Id", "2|12"},
        {script, "INSERT INTO Nq_c (Id, F) VALUES (3, '20190101')", "error 547|error 3621"},
        {script, "INSERT INTO Nq_c (Id, A) VALUES (3, '0')", "error 547|error 3621"},
        {script, "SELECT COUNT(*) AS R FROM Nq_c", "2"},
        {unknown, "CREATE TABLE Nq_e1 (Id int PRIMARY KEY, C varchar(10) CHECK (LENGTH(C) > 0))", "error 195"},
        {unknown, "CREATE TABLE Nq_e2 (Id int PRIMARY KEY, C varchar(10) DEFAULT (IFNULL(NULL, 'x')))", "error 195"},
        {unknown, "CREATE TABLE Nq_e3 (Id int PRIMARY KEY, A varchar(10), B AS (length(A)))", "error 195"},
        {unknown, "CREATE TABLE Nq_e4 (Id int PRIMARY KEY, R int DEFAULT (random()))", "error 195"},
        {unknown, "CREATE TABLE Nq_e5 (Id int PRIMARY KEY, R int CONSTRAINT DF_R DEFAULT abs(random()))", "error 195"},
        {unknown, "SELECT COUNT(*) AS R FROM Nq_e1", "error 208"},
        {unknown, "SELECT COUNT(*) AS R FROM Nq_e4", "error 208"},
        {unknown,
         "CREATE TABLE total (Id int PRIMARY KEY, length int, [date] datetime DEFAULT (GETDATE()))\r\n"
         "CREATE TABLE Nq_r (Id int PRIMARY KEY REFERENCES total (Id), T int CHECK (T > 0))\r\n"
         "INSERT INTO total (Id, length) VALUES (1, 2)\r\nSELECT length AS R FROM total",
         "2"},
    };
    CheckSession(cases, std::size(cases), Answer);
}

// The README's table of what the engine refuses: each example, run as it
// is written there, gets the error the table names.
TEST_F(ServerAnswers, EveryRefusalTheReadmeListsIsRefusedWithItsError)
{
    QFile readme(QStringLiteral(PANOL_SCHEMA_DIR "/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    struct Row {
        QString what, example, error;
    };
    std::vector<Row> rows;
    bool inTable = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line == QLatin1String("| refused | example | error |")) {
            inTable = true;
            continue;
        }
        if (!inTable || line.startsWith(QLatin1String("|---")))
            continue;
        if (!line.startsWith(QLatin1Char('|')))
            break;
        const QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        QString example = cells[1].trimmed();
        ASSERT_TRUE(example.startsWith(QLatin1Char('`')) && example.endsWith(QLatin1Char('`'))) << line.toStdString();
        rows.push_back({cells[0].trimmed(), example.mid(1, example.size() - 2), cells[2].trimmed()});
    }
    ASSERT_FALSE(rows.empty()) << "the README has no table of refusals";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what.toStdString() + ": " + r.example.toStdString());
        EXPECT_EQ(Answer(r.example).toStdString(), "error " + r.error.toStdString());
    }
    // PRINT's example holds an UPDATE: it did not run
    EXPECT_EQ(Answer(QStringLiteral("SELECT COUNT(*) AS R FROM V_TA_DEPOSITO WHERE Empresa = 'X'")), QStringLiteral("0"));
}

} // namespace
