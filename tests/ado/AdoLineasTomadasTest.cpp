// A database file an earlier build wrote keeps no table of the lines its
// request vouchers took, or keeps it without its column checks (that build
// made them after the table's COMMIT, and a kill between the two left it so
// for good). Its opening makes the table and its checks as one unit: with
// nobody else at the file, both; while another station holds the file's
// writing, it waits, told, and past the wait the file opens read-only,
// told, with nothing of the table half made; a failure inside the unit
// keeps nothing and is told.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "vb/VbError.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/OtroPuestoEscribe.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using OtroPuesto = testsupport::OtroPuestoEscribe;

// The table and its checks as the file holds them, read past the program
// (which would make them): "sin tabla", "sin controles" or "completa".
QString ComoEsta(const QString &archivo)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
    ado::sqlite::RegisterExtensions(h);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SPNL_LINEASTOMADAS'", -1, &st,
                       nullptr);
    const bool tabla = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    const bool controles = tabla && ado::sqlite::HasColumnChecks(h, QStringLiteral("SPNL_LINEASTOMADAS"));
    sqlite3_close(h);
    return !tabla ? QStringLiteral("sin tabla") : !controles ? QStringLiteral("sin controles") : QStringLiteral("completa");
}

// The checks of the table, by name, as the file holds them.
QStringList Controles(const QString &archivo)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
    sqlite3_stmt *st = nullptr;
    QStringList nombres;
    if (sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'SPNL_LINEASTOMADAS' "
                              "ORDER BY name",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return nombres;
}

// A line a request voucher took, as a save writes it.
const QString kTomada = QStringLiteral("INSERT INTO SPNL_LINEASTOMADAS (IdComprobante, NroSolicitud, Secuencia) "
                                       "VALUES ('000100000008X', '000100000008X', 5)");

struct Forma {
    const char *nombre;
    const char *como;  // what the earlier build left
    bool conFila;      // a line taken before, kept
};

const Forma kFormas[] = {
    {"sin tabla", "sin tabla", false},
    {"tabla sin controles", "sin controles", true},
};

void PrintTo(const Forma &f, std::ostream *os)
{
    *os << f.nombre;
}

class LineasTomadas : public ::testing::TestWithParam<Forma> {
protected:
    void SetUp() override
    {
        completos = Controles(archivo);
        ASSERT_FALSE(completos.isEmpty());
        ASSERT_EQ(ComoEsta(archivo), QStringLiteral("completa"));
        QByteArray sql;
        if (GetParam().conFila)
            sql += kTomada.toUtf8() + ";";
        if (QByteArray(GetParam().como) == "sin tabla") {
            sql += "DROP TABLE SPNL_LINEASTOMADAS;";
        } else {
            for (const QString &n : completos)
                sql += "DROP TRIGGER " + n.toUtf8() + ";";
        }
        testsupport::EjecutaEnArchivo(archivo, sql.constData());
        ASSERT_EQ(ComoEsta(archivo), QString::fromUtf8(GetParam().como));
        ado::sqlite::ForgetCheckedVersions();
        ado::SetReadOnlyHandler([this](const QString &, const ado::ReadOnlyState &e) { avisos.push_back(e); });
    }
    void TearDown() override
    {
        ado::SetReadOnlyHandler(nullptr);
        ado::SetOpeningProgressHandler(nullptr);
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    }
    // Opened by a station that may write, with nobody else at the file: the
    // table and every check of it, the lines taken before kept, nothing
    // told; a line taken is stored, one wider than the column refused.
    void SeActualiza()
    {
        ado::sqlite::ForgetCheckedVersions();
        avisos.clear();
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_TRUE(avisos.empty());
        EXPECT_EQ(ComoEsta(archivo), QStringLiteral("completa"));
        EXPECT_EQ(Controles(archivo), completos);
        EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT COUNT(*) FROM SPNL_LINEASTOMADAS")),
                  QStringList{QString::number(int(GetParam().conFila))});
        cnn.Execute(QStringLiteral("INSERT INTO SPNL_LINEASTOMADAS (IdComprobante, NroSolicitud, Secuencia) "
                                   "VALUES ('000100000009X', '000100000009X', 1)"));
        try {
            cnn.Execute(QStringLiteral("INSERT INTO SPNL_LINEASTOMADAS (IdComprobante, NroSolicitud, Secuencia) "
                                       "VALUES ('0001000000099X', '000100000009X', 2)"));
            ADD_FAILURE() << "a voucher number wider than its column was stored";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, 8152) << e.Description.toStdString();
        }
        EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT COUNT(*) FROM SPNL_LINEASTOMADAS")),
                  QStringList{QString::number(int(GetParam().conFila) + 1)});
    }
    testsupport::EmbeddedDb db;
    QString archivo = db.FilePath();
    QStringList completos;  // the checks a new file's table has
    std::vector<ado::ReadOnlyState> avisos;
};

} // namespace

TEST_P(LineasTomadas, TheOpeningMakesTheTableWithEveryCheckOfIt)
{
    SeActualiza();
    // Opened again: nothing waits, nothing is told.
    ado::sqlite::ForgetCheckedVersions();
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_TRUE(vistos.empty());
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(Controles(archivo), completos);
}

// The other station ends its save within the wait: the opening waits, told,
// then makes the table and its checks.
TEST_P(LineasTomadas, AnOpeningWaitsForTheStationThatWritesAndThenMakesIt)
{
    OtroPuesto otro(archivo);
    ASSERT_TRUE(otro.Escribe());
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    std::thread termina([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        otro.Termina();
    });
    {
        ado::Connection cnn;
        db.Open(cnn);
        termina.join();
        ASSERT_FALSE(vistos.empty());
        EXPECT_EQ(vistos.front(), -1);
        EXPECT_EQ(vistos.back(), 100);
        EXPECT_TRUE(avisos.empty());
        EXPECT_FALSE(ado::IsReadOnlyDatabase(db.Database()));
        EXPECT_EQ(ComoEsta(archivo), QStringLiteral("completa"));
    }
    ado::SetOpeningProgressHandler(nullptr);
    SeActualiza();
}

// The other station holds the writing past the wait: the file opens
// read-only, the person told why and that an upgrade waits (before anyone
// types: at the opening); nothing of the table or its checks is made, and
// a write is refused by name, never stored without the table. The next
// opening with nobody else writing makes both.
TEST_P(LineasTomadas, AWriterPastTheWaitLeavesTheFileReadOnlyAndTold)
{
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "300");
    {
        OtroPuesto otro(archivo);
        ASSERT_TRUE(otro.Escribe());
        ado::Connection cnn;
        ASSERT_NO_THROW(db.Open(cnn));
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_TRUE(avisos[0].readOnly);
        EXPECT_EQ(avisos[0].cause, ado::ReadOnlyCause::WriterBusy);
        EXPECT_TRUE(avisos[0].upgradeWaits);
        EXPECT_TRUE(ado::IsReadOnlyDatabase(db.Database()));
        EXPECT_EQ(ComoEsta(archivo), QString::fromUtf8(GetParam().como));
        // The other station is done, but this session stays as it opened.
        otro.Termina();
        try {
            cnn.Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, "
                                       "Cantidad, CantidadUD, IdUnidadBase) VALUES ('SPNL', '000100000077X', '   1', "
                                       "'A', 'UN', -3, -3, 'UN')"));
            ADD_FAILURE() << "a request voucher's row was written where its lines cannot be kept";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, 3906) << e.Description.toStdString();
        }
        EXPECT_EQ(avisos.size(), 1u);  // told once
        EXPECT_EQ(ComoEsta(archivo), QString::fromUtf8(GetParam().como));
    }
    qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
    SeActualiza();
}

INSTANTIATE_TEST_SUITE_P(Formas, LineasTomadas, ::testing::ValuesIn(kFormas),
                         [](const ::testing::TestParamInfo<Forma> &i) { return std::to_string(i.index); });

// The schema's file of the table, a statement after the table failing: the
// opening keeps nothing of it (no table left without its checks, nor a
// table alone), says so and does not open; with the schema's own file it
// opens with both.
TEST(LineasTomadasRotas, AFailureInsideTheUnitKeepsNothingAndIsTold)
{
    testsupport::EmbeddedDb db;
    const QString archivo = db.FilePath();
    testsupport::EjecutaEnArchivo(archivo, "DROP TABLE SPNL_LINEASTOMADAS;");
    QTemporaryDir esquema;
    QFile original(QDir(ado::SchemaFolder()).filePath(QStringLiteral("87-stockform-tomadas.sql")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QFile roto(esquema.filePath(QStringLiteral("87-stockform-tomadas.sql")));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write(original.readAll() + "\nINSERT INTO NO_EXISTE (A) VALUES (1);\n");
    roto.close();
    const QByteArray antes = qgetenv("PANOL_SCHEMA");
    qputenv("PANOL_SCHEMA", esquema.path().toUtf8());
    ado::sqlite::ForgetCheckedVersions();
    ado::Connection cnn;
    try {
        db.Open(cnn);
        ADD_FAILURE() << "opened without the table of the lines request vouchers took";
    } catch (const vb::Error &e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("lines taken by request vouchers"))) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(QStringLiteral("NO_EXISTE"))) << e.Description.toStdString();
    }
    qputenv("PANOL_SCHEMA", antes);
    EXPECT_EQ(cnn.State(), ado::adStateClosed);
    EXPECT_EQ(ComoEsta(archivo), QStringLiteral("sin tabla"));
    ado::sqlite::ForgetCheckedVersions();
    db.Open(cnn);
    EXPECT_EQ(ComoEsta(archivo), QStringLiteral("completa"));
}
