// Lot balances are kept in the article's own unit: a movement of a lot in
// another unit counts through the article's equivalences, so every lot
// figure (the lot table, the lot queries, the lots proposed for an input)
// reads the true stock whatever units the movements were kept in. A database
// file whose lot table was kept in mixed units is recounted once on opening.
#include "StockDb.h"

#include "ado/AdoSqlite.h"
#include "stock/Stock.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "vouchers/ClsCmnCptes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <memory>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

// 1 CJ = 10 UN for the paint kept in units; 1 KG = 12.5 MT for the wire kept
// in kilograms (read backwards from metres); grams of paint convert to
// nothing.
const char *DatosLotes = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaLote, UsaSerie) VALUES
    ('PINTURA', 'PINTURA', 'UN', 1, 0), ('ALAMBRE', 'ALAMBRE', 'KG', 1, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('PINTURA', 'CJ', 'UN', 10), ('ALAMBRE', 'KG', 'MT', 12.5);
)";

class LotesUnidadTest : public StockDbTest {
protected:
    QString Datos() const override { return L(DatosLotes); }

    // One movement row: article, lot, unit, quantity, and the base unit and
    // quantity when the row keeps one (an empty base: none).
    void Mueve(const char *articulo, const char *lote, const char *unidad, double cantidad, const char *base = "",
               double cantidadBase = 0)
    {
        const QString b = QString::fromUtf8(base);
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, NroLote, IdUnidad, Cantidad, "
                  "IdUnidadBase, CantidadUD) VALUES ('AJ', '000100000001X', '%1', '   1', '%2', '%3', %4, %5, %6)")
                    .arg(L(articulo), L(lote), L(unidad))
                    .arg(cantidad)
                    .arg(b.isEmpty() ? L("NULL") : L("'") + b + L("'"))
                    .arg(b.isEmpty() ? L("NULL") : QString::number(cantidadBase)));
    }
    double Tabla(const char *articulo, const char *lote)
    {
        return Lee(L("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '%1' AND NroLote = '%2'")
                       .arg(L(articulo), L(lote)))
            .toDouble();
    }
};

TEST_F(LotesUnidadTest, EveryLotFigureIsInTheArticlesUnitWhateverUnitTheMovementsCarry)
{
    struct Movimiento {
        const char *unidad;
        double cantidad;
        const char *base;
        double cantidadBase;
    };
    struct Caso {
        const char *nombre, *articulo, *lote;
        std::vector<Movimiento> movimientos;
        double figura;  // in the article's unit, by hand
    };
    const std::vector<Caso> casos = {
        {"20 UN in, 1 CJ out kept in boxes", "PINTURA", "L1", {{"UN", 20, "", 0}, {"CJ", -1, "CJ", -1}}, 20 - 10},
        {"2 CJ in kept without a base, 5 UN out", "PINTURA", "L2", {{"CJ", 2, "", 0}, {"UN", -5, "", 0}}, 20 - 5},
        {"1 CJ in converted by the line to 10 UN", "PINTURA", "L3", {{"CJ", 1, "UN", 10}}, 10},
        {"3 KG in, 25 MT out (the equivalence read backwards)", "ALAMBRE", "A1",
         {{"KG", 3, "", 0}, {"MT", -25, "MT", -25}}, 3 - 2},
        {"a unit without an equivalence counts as it stands", "PINTURA", "L4", {{"UN", 7, "", 0}, {"GR", -3, "", 0}}, 4},
    };
    ClsCmnCptes cls;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const Movimiento &m : c.movimientos)
            Mueve(c.articulo, c.lote, m.unidad, m.cantidad, m.base, m.cantidadBase);
        const QString articulo = L(c.articulo), lote = L(c.lote);
        EXPECT_NEAR(Tabla(c.articulo, c.lote), c.figura, 1e-9);
        EXPECT_NEAR(cls.ObtieneStockLOTE(articulo, L("1"), lote), c.figura, 1e-9);
        QString deposito = L("1"), l = lote, ignorar = L("Ignorar"), serie = ignorar, posicion = ignorar,
                unidad = ignorar;
        EXPECT_NEAR(cls.ObtieneStock(articulo, deposito, l, serie, posicion, unidad), c.figura, 1e-9);
    }

    // The lots an input is taken from, in the article's unit: 10 from L1,
    // the rest from L2.
    std::vector<Stock::LoteAsignado> lotes;
    ASSERT_TRUE(Stock::ArticuloTieneLotes(L("PINTURA"), L("1"), lotes, 12));
    ASSERT_GE(lotes.size(), 2u);
    EXPECT_EQ(lotes[0].NroLote.trimmed(), L("L1"));
    EXPECT_NEAR(lotes[0].Cantidad, 10, 1e-9);
    EXPECT_EQ(lotes[1].NroLote.trimmed(), L("L2"));
    EXPECT_NEAR(lotes[1].Cantidad, 2, 1e-9);

    // The kept figures are the recount's, and a changed or annulled row
    // takes off what it put on.
    const QString todos = L("SELECT IdArticulo, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES ORDER BY IdArticulo, NroLote");
    const QStringList mantenidas = testsupport::FilasDe(gBaseDatos().gCnn(), todos);
    Ejecuta(L("INSERT INTO STK_RECALCULO_SALDOS (Fecha) VALUES (GETDATE())"));
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), todos), mantenidas);
    Ejecuta(L("UPDATE V_MV_STOCK SET IdUnidadBase = NULL, CantidadUD = NULL, Cantidad = -2 WHERE NroLote = 'L1' AND "
              "IdUnidad = 'CJ'"));
    EXPECT_NEAR(Tabla("PINTURA", "L1"), 0, 1e-9);
    Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE NroLote = 'A1' AND IdUnidad = 'MT'"));
    EXPECT_NEAR(Tabla("ALAMBRE", "A1"), 3, 1e-9);
    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE NroLote = 'L2' AND IdUnidad = 'CJ'"));
    EXPECT_NEAR(Tabla("PINTURA", "L2"), -5, 1e-9);
}

// An equivalence changed from outside between a movement and its change:
// what the movement put on its lot comes off, not today's conversion of it.
TEST_F(LotesUnidadTest, AChangedOrAnnulledRowTakesOffWhatItPutOnAfterTheEquivalenceChanged)
{
    struct Caso {
        const char *nombre;
        const char *cambio;  // run after the box became 20 UN
        double figura;       // lot L1 afterwards, in units, by hand
    };
    // L1 holds 30 UN; then 2 CJ out (20 UN when posted); the box then holds 20.
    const std::vector<Caso> casos = {
        {"annulled", "UPDATE V_MV_STOCK SET Anulado = 1 WHERE IdUnidad = 'CJ'", 30},
        {"deleted, as a modification deletes before writing again",
         "DELETE FROM V_MV_STOCK WHERE IdUnidad = 'CJ'", 30},
        {"its quantity changed: 2 CJ off as posted, 1 CJ on as today", "UPDATE V_MV_STOCK SET Cantidad = -1 WHERE "
                                                                        "IdUnidad = 'CJ'", 30 - 20},
        {"annulled, then live again at today's equivalence",
         "UPDATE V_MV_STOCK SET Anulado = 1 WHERE IdUnidad = 'CJ'; UPDATE V_MV_STOCK SET Anulado = 0 WHERE IdUnidad = 'CJ'",
         30 - 40},
        {"moved to another lot", "UPDATE V_MV_STOCK SET NroLote = 'L9' WHERE IdUnidad = 'CJ'", 30},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 10 WHERE IdArticulo = 'PINTURA'"));
        Mueve("PINTURA", "L1", "UN", 30);
        Mueve("PINTURA", "L1", "CJ", -2);
        ASSERT_NEAR(Tabla("PINTURA", "L1"), 10, 1e-9);
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 20 WHERE IdArticulo = 'PINTURA'"));
        for (const QString &sql : L(c.cambio).split(L("; ")))
            Ejecuta(sql);
        EXPECT_NEAR(Tabla("PINTURA", "L1"), c.figura, 1e-9);
        // A recount keeps each live row at the factor it was posted with.
        const double antes = Tabla("PINTURA", "L1");
        Ejecuta(L("INSERT INTO STK_RECALCULO_SALDOS (Fecha) VALUES (GETDATE())"));
        EXPECT_NEAR(Tabla("PINTURA", "L1"), antes, 1e-9);
    }
    EXPECT_NEAR(Tabla("PINTURA", "L9"), -40, 1e-9);
}

// A database file whose lot table was kept by the earlier triggers, which
// added every unit as it stood: opened, it gets the triggers anew and its
// lot balances recounted, once.
TEST(LotesUnidadArchivo, AFileKeptInMixedUnitsIsRecountedOnceWhenOpened)
{
    testsupport::EmbeddedDb db(
        L(DatosLotes) + L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, NroLote, IdUnidad, Cantidad, "
                     "IdUnidadBase, CantidadUD) VALUES "
                     "('AJ', '000100000001X', 'PINTURA', '   1', 'L1', 'UN', 20, NULL, NULL), "
                     "('AJ', '000100000002X', 'PINTURA', '   1', 'L1', 'CJ', -1, 'CJ', -1);"));
    auto envejece = [&](const char *sql) { EjecutaEnArchivo(db.FilePath(), sql); };
    // The earlier trigger kept the other balances under the stored unit,
    // and the lot as the plain sum of the quantities.
    envejece("DROP TRIGGER STK_MV_STOCK_AI;"
             "CREATE TRIGGER STK_MV_STOCK_AI AFTER INSERT ON V_MV_STOCK BEGIN "
             "UPDATE STK_SALDOS SET STOCK = STOCK WHERE UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), "
             "RTRIM(NEW.IdUnidad)); "
             "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = CANTIDAD + COALESCE(NEW.CantidadUD, NEW.Cantidad) "
             "WHERE IdArticulo IS NEW.IdArticulo AND NroLote IS NEW.NroLote; END;"
             "UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 19;");
    auto lote = [](ado::Connection &cnn) {
        auto rs = cnn.Execute(L("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINTURA' AND NroLote = 'L1'"));
        return rs->EOF_() ? -1.0 : rs->Fields()[0].Value.toDouble();
    };
    {
        auto cnn = db.Open();
        EXPECT_DOUBLE_EQ(lote(*cnn), 10);
        // New rows are converted by the replaced trigger: 1 CJ in.
        cnn->Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, NroLote, IdUnidad, "
                       "Cantidad) VALUES ('AJ', '000100000003X', 'PINTURA', '   1', 'L1', 'CJ', 1)"));
        EXPECT_DOUBLE_EQ(lote(*cnn), 20);
    }
    // Once: a later opening recounts nothing (a figure written by hand stays).
    envejece("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 99;");
    {
        auto cnn = db.Open();
        EXPECT_DOUBLE_EQ(lote(*cnn), 99);
    }
    EXPECT_EQ(ado::sqlite::IntegrityCheck(db.FilePath()), QStringList{L("ok")});
}

} // namespace
