// A file an earlier build wrote lacks the indexes later builds added to the
// schema (a kit's return read by serial, a lot's dispatch read at one seek):
// its opening makes every one, whatever shape of places the file keeps, and
// a file that lacks nothing is left as it stands.
#include "ado/AdoSqlite.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/Version178ccfa.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <ostream>

namespace {

// The indexes a file holds that a statement made (not a key's own), read
// past the program, which upgrades nothing.
QStringList IndicesEnArchivo(const QString &archivo)
{
    sqlite3 *h = nullptr;
    ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY);
    sqlite3_stmt *st = nullptr;
    QStringList nombres;
    if (sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return nombres;
}

struct Forma {
    const char *nombre;
    const char *sql;     // what makes the file the earlier build's shape
    bool de178ccfa;      // that build's place triggers
};

const Forma kFormas[] = {
    {"current objects, no index", "", false},
    {"no places at all",
     "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_CPTE; "
     "DROP TABLE STK_LUGAR_FILA;",
     false},
    {"places of vouchers only",
     "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_FILA;", false},
    {"the place triggers of 178ccfa", "", true},
};

void PrintTo(const Forma &f, std::ostream *os)
{
    *os << f.nombre;
}

class IndicesAlAbrir : public ::testing::TestWithParam<Forma> {};

} // namespace

TEST_P(IndicesAlAbrir, EveryIndexOfTheSchemaIsThereAfterTheOpening)
{
    const Forma forma = GetParam();
    SCOPED_TRACE(forma.nombre);
    testsupport::EmbeddedDb db;
    const QString archivo = db.FilePath();
    const QStringList completo = IndicesEnArchivo(archivo);
    ASSERT_TRUE(completo.contains(QStringLiteral("IX_V_MV_STOCK_INSUMO_KIT")));
    ASSERT_TRUE(completo.contains(QStringLiteral("IX_V_MV_STOCK_DESPACHO")));

    // Every index a statement made, gone, and the shape drawn.
    QByteArray sql;
    for (const QString &n : completo)
        sql += "DROP INDEX IF EXISTS " + n.toUtf8() + ";";
    if (forma.de178ccfa) {
        testsupport::ComoLoDejo178ccfa(archivo);
        ASSERT_FALSE(HasFatalFailure());
    }
    sql += forma.sql;
    testsupport::EjecutaEnArchivo(archivo, sql.constData());
    ASSERT_TRUE(IndicesEnArchivo(archivo).isEmpty() || forma.de178ccfa);

    ado::sqlite::ForgetCheckedVersions();
    {
        ado::Connection cnn;
        db.Open(cnn);
    }
    EXPECT_EQ(IndicesEnArchivo(archivo), completo);

    // Opened again: nothing more to make, nothing lost.
    ado::sqlite::ForgetCheckedVersions();
    {
        ado::Connection cnn;
        db.Open(cnn);
    }
    EXPECT_EQ(IndicesEnArchivo(archivo), completo);
}

INSTANTIATE_TEST_SUITE_P(Formas, IndicesAlAbrir, ::testing::ValuesIn(kFormas),
                         [](const ::testing::TestParamInfo<Forma> &i) { return std::to_string(i.index); });
