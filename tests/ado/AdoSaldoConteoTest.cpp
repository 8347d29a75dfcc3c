// What each count row's balance held just before its place, kept beside the
// rows: a database made before it gets it at its opening, built from the
// rows, and from then on every road that writes, changes, annuls or deletes
// a row, or gives it the place its save carries, keeps it equal to what the
// rows placed before the count hold.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace {

class SaldoConteo : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db;
    ado::Connection cnn;

    QStringList Filas(const QString &sql) { return testsupport::FilasDe(cnn, sql); }
    // The kept balance at each count row's place: article, lot, place, figure.
    QStringList Guardados()
    {
        return Filas(QStringLiteral("SELECT IdArticulo, NroLote, Lugar, Cantidad FROM STK_SALDO_CONTEO ORDER BY Lugar, "
                                    "IdArticulo, NroLote"));
    }
    // The same summed from the rows.
    QStringList DeLasFilas()
    {
        return Filas(QStringLiteral("SELECT IdArticulo, NroLote, Lugar, Cantidad FROM STK_SALDO_CONTEO_DE_FILAS ORDER BY "
                                    "Lugar, IdArticulo, NroLote"));
    }
    void Corre(const QString &sql) { cnn.Execute(sql); }
    // Each kept figure that differs from the plain sum of the live rows of
    // its balance placed before its place (article, lot, serial, place,
    // kept, summed).
    QStringList Desiguales()
    {
        const QString suma = QStringLiteral(
            "COALESCE((SELECT SUM(f.Cantidad) FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.IdArticulo = e.IdArticulo AND "
            "f.IdDeposito = e.IdDeposito AND f.Lugar < e.Lugar AND (e.NroLote = '' OR f.NroLote = e.NroLote COLLATE SUITE) "
            "AND (e.NroSerie = '' OR f.NroSerie = e.NroSerie COLLATE SUITE) AND f.IdPosicion = e.IdPosicion COLLATE SUITE), "
            "0)");
        return Filas(QStringLiteral("SELECT e.IdArticulo, e.NroLote, e.NroSerie, e.Lugar, e.Cantidad, ") + suma +
                     QStringLiteral(" FROM STK_SALDO_CONTEO e WHERE abs(e.Cantidad - ") + suma + QStringLiteral(") > 1e-6"));
    }
    // The balances of live count rows that keep no figure at their place.
    QStringList SinGuardar()
    {
        return Filas(QStringLiteral(
            "SELECT DISTINCT f.IdArticulo, f.NroLote, f.NroSerie, f.IdPosicion, f.Lugar FROM STK_MV_STOCK_EN_ARTICULO f "
            "WHERE f.TC = 'SI' AND NOT EXISTS (SELECT 1 FROM STK_SALDO_CONTEO e WHERE e.IdArticulo = f.IdArticulo AND "
            "e.IdDeposito = f.IdDeposito AND e.Lugar = f.Lugar AND e.NroLote = f.NroLote AND e.NroSerie = f.NroSerie AND "
            "e.IdPosicion = f.IdPosicion)"));
    }
    static QString Fila(int id, const char *tc, const char *articulo, const char *lote, double q, const char *unidad = "UN")
    {
        return QStringLiteral("INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, IdDeposito, IdArticulo, NroLote, IdUnidad, "
                              "Cantidad, CantidadUD, IdUnidadBase) VALUES (%1, '%2', '0001%1X', '   1', '%3', %4, '%5', %6, "
                              "%6, '%5')")
            .arg(id)
            .arg(QString::fromLatin1(tc), QString::fromLatin1(articulo),
                 lote ? QStringLiteral("'") + QString::fromLatin1(lote) + QStringLiteral("'") : QStringLiteral("NULL"),
                 QString::fromLatin1(unidad))
            .arg(q);
    }
};

// Made before it: a receipt, a count of the article and one of its lot,
// and an exit after them; opened, each count row's balance is the rows'
// before it.
TEST_F(SaldoConteo, TheOpeningBuildsItFromTheRowsAndEveryRoadKeepsIt)
{
    testsupport::EjecutaEnArchivo(db.FilePath(), testsupport::kSinSaldosDeConteo);
    const QByteArray antes = (Fila(1, "IR", "A", "L1", 10) + QStringLiteral(";") + Fila(2, "IR", "A", "L2", 4) +
                              QStringLiteral(";") + Fila(3, "SI", "A", nullptr, -1) + QStringLiteral(";") +
                              Fila(4, "SI", "A", "L1", 2) + QStringLiteral(";") + Fila(5, "VS", "A", "L2", -3) +
                              QStringLiteral(";"))
                                 .toUtf8();
    testsupport::EjecutaEnArchivo(db.FilePath(), antes.constData());
    db.Open(cnn);
    const QStringList abiertos{QStringLiteral("A||3|14"), QStringLiteral("A|L1|4|10")};
    EXPECT_EQ(Guardados(), abiertos);
    EXPECT_EQ(DeLasFilas(), abiertos);

    // A row written now stands after both.
    Corre(Fila(6, "IR", "A", "L1", 7));
    EXPECT_EQ(Guardados(), abiertos);
    // The receipt before them changed, annulled, written again at the
    // place its save carries, deleted for good; the count rows follow.
    Corre(QStringLiteral("UPDATE V_MV_STOCK SET Cantidad = 12, CantidadUD = 12 WHERE ID = 1"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|12")}));
    Corre(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE ID = 1"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|4"), QStringLiteral("A|L1|4|0")}));
    Corre(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 0 WHERE ID = 1"));
    Corre(QStringLiteral("DELETE V_MV_STOCK WHERE ID = 1"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|4"), QStringLiteral("A|L1|4|0")}));
    Corre(Fila(7, "IR", "A", "L1", 12));
    Corre(QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (7, 1)"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|12")}));
    // A row placed between the two counts stands after the first only;
    // its place taken off, it stands at its ID again.
    Corre(Fila(8, "VS", "A", "L1", -5));
    Corre(QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (8, 3.5)"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|7")}));
    Corre(QStringLiteral("DELETE FROM STK_LUGAR_FILA WHERE ID = 8"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|12")}));
    // The lot count written again at its place: its balance stays there,
    // none is kept at the new row's ID.
    Corre(QStringLiteral("DELETE V_MV_STOCK WHERE ID = 4"));
    Corre(Fila(9, "SI", "A", "L1", 2));
    Corre(QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (9, 4)"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|12")}));
    // A count row written now keeps what the lot balances hold then.
    Corre(Fila(10, "SI", "A", "L2", -1));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("A||3|16"), QStringLiteral("A|L1|4|12"),
                                        QStringLiteral("A|L2|10|1")}));
    EXPECT_EQ(Guardados(), DeLasFilas());
}

// The triggers of the movements' table dropped and made again in another
// order (the latter half first, all the other way round, or as they were
// with `ultimo` made last), past the program: the engine fires a table's
// triggers by the order of their making (the latest first), so a kept
// figure that leaned on that order would change with it.
void RehaceDisparadores(const QString &archivo, bool alReves, const char *ultimo = nullptr)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READWRITE), SQLITE_OK);
    ado::sqlite::RegisterExtensions(h);
    std::vector<std::pair<QByteArray, QByteArray>> disparadores;
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'V_MV_STOCK' "
                                    "ORDER BY rowid", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        disparadores.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                  reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    if (ultimo)
        std::stable_partition(disparadores.begin(), disparadores.end(),
                              [&](const auto &d) { return d.first != QByteArray(ultimo); });
    else if (alReves)
        std::reverse(disparadores.begin(), disparadores.end());
    else
        std::rotate(disparadores.begin(), disparadores.begin() + disparadores.size() / 2, disparadores.end());
    QByteArray sql = "BEGIN;";
    for (const auto &[nombre, texto] : disparadores)
        sql += "DROP TRIGGER [" + nombre + "];";
    for (const auto &[nombre, texto] : disparadores)
        sql += texto + ";";
    sql += "COMMIT;";
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
}

// A count row of +1 for an article holding 100, written by each road that
// leaves the engine a value to rewrite after the insert: through the
// session's dialect (as `panol-sql` writes) or straight into the file (as
// another program writes).
struct Reescrita {
    const char *caso;
    bool alArchivo;   // written into the file past the session
    const char *sql;  // %1: the article, %2: 250 characters and 10 blanks
};

const Reescrita kReescritas[] = {
    {"plain", false,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
     "VALUES ('SI', '0001000009%1X', '   1', '%1', 'UN', 1, 1, 'UN')"},
    {"description of 250 characters and 10 blanks", false,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad, CantidadUD, "
     "IdUnidadBase) VALUES ('SI', '0001000009%1X', '   1', '%1', '%2', 'UN', 1, 1, 'UN')"},
    {"the voucher type followed by blanks", false,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
     "VALUES ('SI          ', '0001000009%1X', '   1', '%1', 'UN', 1, 1, 'UN')"},
    {"an empty price through a derived select", false,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
     "PrecioVenta) SELECT 'SI', '0001000009%1X', '   1', '%1', 'UN', 1, 1, 'UN', d.p FROM (SELECT '' AS p) d"},
    {"a date as YYYYMMDD text", true,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
     "Fecha) VALUES ('SI', '0001000009%1X', '   1', '%1', 'UN', 1, 1, 'UN', '20261201')"},
    {"a date as DD/MM/YYYY text", true,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
     "Fecha) VALUES ('SI', '0001000009%1X', '   1', '%1', 'UN', 1, 1, 'UN', '01/12/2026')"},
    {"a lot with trailing blanks", true,
     "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
     "IdUnidadBase) VALUES ('SI', '0001000009%1X', '   1', '%1', 'L1' || printf('%30s', ''), 'UN', 1, 1, 'UN')"},
};

// Three orders of the movements' triggers: as the schema makes them, the
// latter half made first, and all made again the other way round.
class SaldoConteoReescrito : public SaldoConteo, public ::testing::WithParamInterface<int> {};

TEST_P(SaldoConteoReescrito, ACountRowTheEngineRewritesKeepsWhatStoodBeforeItWhateverOrderTheTriggersFireIn)
{
    if (GetParam() > 0)
        RehaceDisparadores(db.FilePath(), GetParam() == 2);
    db.Open(cnn);
    const QString descripcion = QString(250, QLatin1Char('D')) + QString(10, QLatin1Char(' '));
    for (size_t k = 0; k < std::size(kReescritas); ++k) {
        const Reescrita &r = kReescritas[k];
        SCOPED_TRACE(r.caso);
        const QString articulo = QStringLiteral("R%1").arg(k);
        Corre(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, NroLote, IdUnidad, Cantidad, "
                             "CantidadUD, IdUnidadBase) VALUES ('IR', '000100000800X', '   1', '%1', 'L1', 'UN', 100, 100, 'UN')")
                 .arg(articulo));
        const QString sql = QString::fromLatin1(r.sql)
                                .replace(QLatin1String("%1"), articulo)
                                .replace(QLatin1String("%2"), descripcion);
        if (r.alArchivo) {
            cnn.Close();
            testsupport::EjecutaEnArchivo(db.FilePath(), sql.toUtf8().constData());
            db.Open(cnn);
        } else {
            Corre(sql);
        }
        // What stood before the count: the 100 received; the lot holds the count's 1 too.
        EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad FROM STK_SALDO_CONTEO WHERE IdArticulo = '%1'").arg(articulo)),
                  QStringList{QStringLiteral("100")});
        EXPECT_EQ(Filas(QStringLiteral("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '%1'").arg(articulo)),
                  QStringList{QStringLiteral("101")});
    }
    EXPECT_EQ(Guardados(), DeLasFilas());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM STK_SALDO_CONTEO_ENTRANTE")), QStringList{QStringLiteral("0")});
}

INSTANTIATE_TEST_SUITE_P(Ordenes, SaldoConteoReescrito, ::testing::Values(0, 1, 2));

// An earlier build's file whose counts take every shape: lots named in
// another case or with other blanks, a lot left blank (every lot), serials
// with and without their lot, positions, a unit converted by the
// article's equivalence, an annulled row, a row placed before a count, two
// count rows at one place. Its opening builds each figure in one ordered
// pass, told from 0 to 100, and each is what its rows hold.
TEST_F(SaldoConteo, AnEarlierFilesCountsOfEveryShapeAreBuiltAsTheirRowsHoldAndTold)
{
    testsupport::EjecutaEnArchivo(db.FilePath(), testsupport::kSinSaldosDeConteo);
    const auto fila = [](const char *tc, const char *articulo, const char *lote, const char *serie, const char *posicion,
                         double q, const char *unidad = "UN", int anulado = 0) {
        const auto texto = [](const char *v) {
            return v ? QStringLiteral("'") + QString::fromLatin1(v) + QStringLiteral("'") : QStringLiteral("NULL");
        };
        return QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, NroLote, NroSerie, "
                              "IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Anulado) VALUES ('%1', "
                              "'000100000700X', '   1', '%2', %3, %4, '%5', '%6', %7, %7, '%6', %8);")
            .arg(QString::fromLatin1(tc), QString::fromLatin1(articulo), texto(lote), texto(serie),
                 QString::fromLatin1(posicion), QString::fromLatin1(unidad))
            .arg(q)
            .arg(anulado);
    };
    const QString filas =
        QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) VALUES ('U', 'CAJAS', 'UN', 1);"
                       "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('U', 'CJ', 'UN', 12);") +
        fila("IR", "A", "L1", nullptr, "", 10) + fila("IR", "A", "l1", nullptr, "", 4) +          // 1, 2
        fila("IR", "A", "                       7", nullptr, "", 3) + fila("IR", "A", "7", nullptr, "", 2) +  // 3, 4
        fila("IR", "S", nullptr, "S1", "", 1) + fila("IR", "S", "LS", "S2", "", 1) +             // 5, 6
        fila("IR", "P", nullptr, nullptr, "P-1", 5) + fila("IR", "P", nullptr, nullptr, "", 2) + // 7, 8
        fila("IR", "U", nullptr, nullptr, "", 2, "CJ") + fila("IR", "A", "L1", nullptr, "", 100, "UN", 1) +  // 9, 10
        fila("SI", "A", nullptr, nullptr, "", -1) + fila("SI", "A", "L1", nullptr, "", 1) +      // 11, 12
        fila("SI", "A", "7", nullptr, "", 1) + fila("SI", "S", nullptr, "S1", "", 1) +           // 13, 14
        fila("SI", "S", "LS", "S2", "", 1) + fila("SI", "S", nullptr, "S2", "", 1) +             // 15, 16
        fila("SI", "P", nullptr, nullptr, "P-1", 1) + fila("SI", "P", nullptr, nullptr, "", 1) + // 17, 18
        fila("SI", "U", nullptr, nullptr, "", 1) + fila("VS", "A", "L1", nullptr, "", -3) +      // 19, 20
        fila("IR", "A", "L1", nullptr, "", 6) + fila("SI", "A", "L1", nullptr, "", 1) +          // 21, 22
        fila("SI", "A", "L1", nullptr, "", 2) +                                                  // 23
        QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (21, 11.5), (23, 22);");
    testsupport::EjecutaEnArchivo(db.FilePath(), filas.toUtf8().constData());
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    const auto sinProgreso = qScopeGuard([] { ado::SetOpeningProgressHandler(nullptr); });
    db.Open(cnn);
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.front(), 0);
    EXPECT_EQ(vistos.back(), 100);
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end()));
    // Written out: A's every lot before 11; L1 (l1 too) with the receipt
    // placed at 11.5 before 12 and 22; lot 7 padded or not; S1 and S2
    // whatever lot; each position; the boxes in units.
    EXPECT_EQ(Filas(QStringLiteral("SELECT IdArticulo, NroLote, NroSerie, IdPosicion, Lugar, Cantidad FROM STK_SALDO_CONTEO "
                                   "ORDER BY Lugar")).join(QLatin1Char(' ')).toStdString(),
              (QStringList{QStringLiteral("A||||11|19"), QStringLiteral("A|L1|||12|20"), QStringLiteral("A|7|||13|5"),
                           QStringLiteral("S||S1||14|1"), QStringLiteral("S|LS|S2||15|1"), QStringLiteral("S||S2||16|2"),
                           QStringLiteral("P|||P-1|17|5"), QStringLiteral("P||||18|2"), QStringLiteral("U||||19|24"),
                           QStringLiteral("A|L1|||22|18")}).join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(Desiguales(), QStringList());
    EXPECT_EQ(SinGuardar(), QStringList());
    EXPECT_EQ(Guardados(), DeLasFilas());
    // Opened again, there is nothing to build and nothing is told.
    cnn.Close();
    vistos.clear();
    db.Open(cnn);
    EXPECT_TRUE(vistos.empty());
}

// The count insert trigger of the build before, which read the lot
// balances in the row's own statement and took the row off them whether
// they held it or not.
const char *const kInsercionAnterior = R"(DROP TRIGGER STK_SALDO_CONTEO_BI; DROP TRIGGER STK_SALDO_CONTEO_AI;
DROP TABLE STK_SALDO_CONTEO_ENTRANTE; DROP INDEX IX_STK_SERIES_Y_LOTES_CONTEO;
)" R"(CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_AI AFTER INSERT ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad + COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID), 0)
        WHERE IdArticulo = NEW.IdArticulo AND IdDeposito = NEW.IdDeposito AND Lugar > NEW.ID
        AND (NroLote = '' OR NroLote = TRIM(COALESCE(NEW.NroLote, ''))) AND (NroSerie = '' OR NroSerie = TRIM(COALESCE(NEW.NroSerie, '')))
        AND IdPosicion = TRIM(COALESCE(NEW.IdPosicion, ''));
    -- The lot balances hold the row itself once their trigger took it (its
    -- factor kept).
    INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
        SELECT NEW.IdArticulo, NEW.IdDeposito, NEW.ID, TRIM(COALESCE(NEW.NroLote, '')), TRIM(COALESCE(NEW.NroSerie, '')),
            TRIM(COALESCE(NEW.IdPosicion, '')),
            COALESCE((SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND (TRIM(COALESCE(NEW.NroLote, '')) = '' OR TRIM(s.NroLote) = TRIM(NEW.NroLote) COLLATE SUITE)
                AND (TRIM(COALESCE(NEW.NroSerie, '')) = '' OR TRIM(s.NroSerie) = TRIM(NEW.NroSerie) COLLATE SUITE)
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE), 0)
            - COALESCE(NEW.CantidadUD, NEW.Cantidad) * COALESCE((SELECT k.FACTOR FROM STK_SERIES_Y_LOTES_MOV k WHERE k.ID = NEW.ID), 0)
        WHERE NEW.TC = 'SI';
END;)" R"(;)";

// A file of that build whose count a row the engine rewrote left off by
// its own figure: its opening makes the triggers as the schema makes them
// and builds the figures anew, so the count reads what stood before it.
TEST_F(SaldoConteo, AFileWhoseFiguresAnEarlierTriggerKeptOffIsMendedAtItsOpening)
{
    testsupport::EjecutaEnArchivo(db.FilePath(), kInsercionAnterior);
    RehaceDisparadores(db.FilePath(), false, "panol_V_MV_STOCK_f_i");
    testsupport::EjecutaEnArchivo(
        db.FilePath(),
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
        "VALUES ('IR', '000100000701X', '   1', 'V', 'UN', 100, 100, 'UN');"
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
        "VALUES ('SI          ', '000100000702X', '   1', 'V', 'UN', 1, 1, 'UN');");
    // Off by its own row under that trigger (the engine's column check made
    // after it, as the schema's loading makes it).
    testsupport::EjecutaEnArchivo(db.FilePath(), "CREATE TABLE T_VISTO AS SELECT Cantidad FROM STK_SALDO_CONTEO;");
    db.Open(cnn);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad FROM T_VISTO")), QStringList{QStringLiteral("99")});
    EXPECT_EQ(Guardados(), QStringList{QStringLiteral("V||2|100")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('STK_SALDO_CONTEO_BI', "
                                   "'STK_SALDO_CONTEO_ENTRANTE', 'IX_STK_SERIES_Y_LOTES_CONTEO')")),
              QStringList{QStringLiteral("3")});
    // Written again the same way now, it keeps what stood before it.
    Corre(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
                         "IdUnidadBase) VALUES ('SI          ', '000100000703X', '   1', 'V', 'UN', 1, 1, 'UN')"));
    EXPECT_EQ(Guardados(), (QStringList{QStringLiteral("V||2|100"), QStringLiteral("V||3|101")}));
    EXPECT_EQ(Guardados(), DeLasFilas());
}

// Seeded steps of shapes the cases above leave out, under a drawn order of
// the movements' triggers: rows of three articles (one converted by its
// equivalence) written through the session and straight into the file,
// with lots and serials named in other cases and with blanks, positions,
// long descriptions, voucher types and dates the engine rewrites, an empty
// price through a derived select; rows changed, annulled and restored,
// deleted, given an earlier place. After every step each kept figure is
// what the rows placed before it hold; at the end the same file, made as
// an earlier build left it, is built at its opening to the same figures.
// SALDO_CONTEO_SEMILLA repeats a run.
TEST_F(SaldoConteo, SeededWritesOfEveryRoadKeepEachFigureAsItsRowsHold)
{
    unsigned semilla = 20261217u;
    if (const char *dada = std::getenv("SALDO_CONTEO_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE(testing::Message() << "seed " << semilla);
    std::mt19937 azar(semilla);
    const auto de = [&](std::initializer_list<const char *> opciones) {
        return QString::fromLatin1(*(opciones.begin() + azar() % opciones.size()));
    };
    const int orden = int(azar() % 3);
    if (orden > 0)
        RehaceDisparadores(db.FilePath(), orden == 2);
    testsupport::EjecutaEnArchivo(
        db.FilePath(), "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) VALUES ('U', 'CAJAS', 'UN', 1);"
                       "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('U', 'CJ', 'UN', 12);");
    db.Open(cnn);
    const QString larga = QString(250, QLatin1Char('D')) + QString(10, QLatin1Char(' '));
    const auto ids = [&](const QString &donde) {
        return Filas(QStringLiteral("SELECT ID FROM V_MV_STOCK WHERE ") + donde + QStringLiteral(" ORDER BY ID"));
    };
    for (int paso = 0; paso < 70; ++paso) {
        const int que = int(azar() % 10);
        QString hecho;
        const QStringList vivas = ids(QStringLiteral("1 = 1"));
        const QString una = vivas.isEmpty() ? QString() : vivas[int(azar() % vivas.size())];
        if (que < 5 || vivas.isEmpty()) {
            const QString articulo = de({"A", "B", "U"});
            const QString unidad = articulo == QLatin1String("U") ? de({"UN", "CJ"}) : QStringLiteral("UN");
            const QString tc = de({"IR", "VS", "SI", "SI", "SI         "});
            const QString lote = de({"NULL", "''", "'L1'", "'l1   '", "'                        7'", "'7'"});
            const QString serie = de({"NULL", "NULL", "'S1'", "'s1 '", "'S2'"});
            const QString posicion = de({"''", "''", "'P1'", "'P1     '"});
            const int q = int(azar() % 9) - 3;
            const bool alArchivo = azar() % 3 == 0;
            const QString descripcion = azar() % 3 == 0 ? larga : QStringLiteral("CORTA");
            QString sql = QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Descripcion, "
                                         "NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
                                         "Fecha, PrecioVenta) SELECT '%1', '000100000900X', '   1', '%2', '%3', %4, %5, %6, "
                                         "'%7', %8, %8, '%7', %9, d.p FROM (SELECT %10 AS p) d")
                              .arg(tc, articulo, descripcion, lote, serie, posicion, unidad)
                              .arg(q)
                              .arg(alArchivo ? de({"'20261201'", "'01/12/2026'", "NULL"}) : QStringLiteral("NULL"),
                                   de({"''", "5"}));
            hecho = (alArchivo ? QStringLiteral("into the file: ") : QStringLiteral("through the session: ")) + sql;
            if (alArchivo) {
                cnn.Close();
                testsupport::EjecutaEnArchivo(db.FilePath(), sql.toUtf8().constData());
                db.Open(cnn);
            } else {
                Corre(sql);
            }
        } else if (que == 5) {
            hecho = QStringLiteral("row %1 changed").arg(una);
            Corre(QStringLiteral("UPDATE V_MV_STOCK SET Cantidad = Cantidad + %1, CantidadUD = Cantidad + %1 WHERE ID = %2")
                      .arg(int(azar() % 5) - 2)
                      .arg(una));
        } else if (que == 6) {
            hecho = QStringLiteral("row %1 annulled or restored").arg(una);
            Corre(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 - Anulado WHERE ID = %1").arg(una));
        } else if (que == 7) {
            hecho = QStringLiteral("row %1 deleted").arg(una);
            Corre(QStringLiteral("DELETE V_MV_STOCK WHERE ID = %1").arg(una));
        } else {
            // An earlier place for a row that keeps none: between two rows
            // before it, or at another row's place.
            const QStringList sinLugar = ids(QStringLiteral("ID NOT IN (SELECT ID FROM STK_LUGAR_FILA) AND ID > 1"));
            if (sinLugar.isEmpty())
                continue;
            const int id = sinLugar[int(azar() % sinLugar.size())].toInt();
            const double lugar = azar() % 2 ? double(int(azar() % (id - 1)) + 1) + 0.5 : double(int(azar() % (id - 1)) + 1);
            hecho = QStringLiteral("row %1 placed at %2").arg(id).arg(lugar);
            Corre(QStringLiteral("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (%1, %2)").arg(id).arg(lugar));
        }
        SCOPED_TRACE(hecho.toStdString());
        ASSERT_EQ(Desiguales(), QStringList()) << "step " << paso;
        ASSERT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM STK_SALDO_CONTEO_ENTRANTE")), QStringList{QStringLiteral("0")});
    }
    // As an earlier build left it: every live count row's balance built at
    // its place, as its rows hold.
    cnn.Close();
    testsupport::EjecutaEnArchivo(db.FilePath(), testsupport::kSinSaldosDeConteo);
    db.Open(cnn);
    EXPECT_EQ(Desiguales(), QStringList());
    EXPECT_EQ(SinGuardar(), QStringList());
    EXPECT_EQ(Guardados(), DeLasFilas());
}

} // namespace
