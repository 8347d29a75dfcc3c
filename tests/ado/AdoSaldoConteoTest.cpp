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
#include <algorithm>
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
// order, read past the program: the engine fires a table's triggers in the
// order of their making (the latest first), so a kept figure that leaned on
// that order would change with it.
void RehaceDisparadores(const QString &archivo, bool alReves)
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
    if (alReves)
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

} // namespace
