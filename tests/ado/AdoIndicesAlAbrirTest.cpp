// A file an earlier build wrote lacks the indexes later builds added to the
// schema (a kit's return read by serial, a lot's dispatch read at one seek):
// its opening makes every one, whatever shape of places the file keeps,
// told as the opening's progress, and a file that lacks nothing is left as
// it stands, nothing told.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/FileChecks.h"
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/Version178ccfa.h"
#include "MovimientosGrandes.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <ostream>
#include <vector>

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

// The opening's progress told, as the program's notice shows it.
class ProgresoVisto {
public:
    ProgresoVisto()
    {
        ado::SetOpeningProgressHandler([this](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    }
    ~ProgresoVisto() { ado::SetOpeningProgressHandler(nullptr); }
    std::vector<int> vistos;
};

// An opening's progress as the notice takes it: from 0, never back, to 100.
void EsUnaApertura(const std::vector<int> &vistos)
{
    ASSERT_GE(vistos.size(), 2u);
    EXPECT_EQ(vistos.front(), 0);
    EXPECT_EQ(vistos.back(), 100);
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end()));
}

// Every index a statement made, gone from the file.
void SinIndices(const QString &archivo)
{
    QByteArray sql;
    for (const QString &n : IndicesEnArchivo(archivo))
        sql += "DROP INDEX IF EXISTS " + n.toUtf8() + ";";
    testsupport::EjecutaEnArchivo(archivo, sql.constData());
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
        ProgresoVisto progreso;
        ado::Connection cnn;
        db.Open(cnn);
        EsUnaApertura(progreso.vistos);
    }
    EXPECT_EQ(IndicesEnArchivo(archivo), completo);

    // Opened again: nothing more to make, nothing lost, nothing told.
    ado::sqlite::ForgetCheckedVersions();
    {
        ProgresoVisto progreso;
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_TRUE(progreso.vistos.empty());
    }
    EXPECT_EQ(IndicesEnArchivo(archivo), completo);
}

// A current file of many rows that lacks only its indexes: the opening
// tells its work as it goes, in steps between its start and its end.
TEST(IndicesAlAbrirGrande, TheOpeningTellsTheIndexesItMakesAsItGoes)
{
    testsupport::EmbeddedDb db(testsupport::MovimientosGrandes(300, 12000, "printf('L%d', i % 13)", 9));
    const QString archivo = db.FilePath();
    const QStringList completo = IndicesEnArchivo(archivo);
    SinIndices(archivo);
    ASSERT_TRUE(IndicesEnArchivo(archivo).isEmpty());

    ado::sqlite::ForgetCheckedVersions();
    {
        ProgresoVisto progreso;
        ado::Connection cnn;
        db.Open(cnn);
        EsUnaApertura(progreso.vistos);
        const auto enCurso = std::count_if(progreso.vistos.begin(), progreso.vistos.end(),
                                           [](int p) { return p > 0 && p < 100; });
        EXPECT_GE(enCurso, 5) << "told only at its start and end: " << ::testing::PrintToString(progreso.vistos);
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"))->Value(0).toInt(), 12000);
    }
    EXPECT_EQ(IndicesEnArchivo(archivo), completo);
}

INSTANTIATE_TEST_SUITE_P(Formas, IndicesAlAbrir, ::testing::ValuesIn(kFormas),
                         [](const ::testing::TestParamInfo<Forma> &i) { return std::to_string(i.index); });
