// A database file an earlier build made, which kept no place in time for
// its vouchers, opened by this one: the opening gives every voucher stored
// then the place of its lowest row, the order they stand in today, and from
// then on a voucher keeps its place when its rows are written again.
#include "ado/AdoEngine.h"
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool TieneTrigger(ado::Connection &cnn, const char *nombre)
{
    return !testsupport::FilasDe(cnn, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = '") +
                                          QString::fromLatin1(nombre) + QStringLiteral("'"))
                .isEmpty();
}

QStringList Lugares(ado::Connection &cnn)
{
    return testsupport::FilasDe(cnn, QStringLiteral("SELECT TC, IdComprobante, Lugar FROM STK_LUGAR_CPTE ORDER BY Lugar"));
}

// The earlier build: no place kept; a receipt of two rows, a count, and
// an exit, then the receipt written again after the exit (new IDs 5 and 6).
void Envejece(const QString &archivo)
{
    testsupport::EjecutaEnArchivo(archivo, testsupport::kSinSaldosDeConteo);
    testsupport::EjecutaEnArchivo(
        archivo,
        "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD;"
        "DROP TABLE STK_LUGAR_CPTE;"
        "DROP TABLE STK_LUGAR_FILA;"
        "INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase) VALUES (1, 'IR', '000100000001X', '   1', 'A', 'UN', 10, 10, 'UN'),"
        "(2, 'IR', '000100000001X', '   1', 'B', 'UN', 5, 5, 'UN'),"
        "(3, 'SI', '000100000002X', '   1', 'A', 'UN', 2, 2, 'UN'),"
        "(4, 'VS', '000100000003X', '   1', 'A', 'UN', -4, -4, 'UN');"
        "DELETE FROM V_MV_STOCK WHERE TC = 'IR';"
        "INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase) VALUES (5, 'IR', '000100000001X', '   1', 'A', 'UN', 10, 10, 'UN'),"
        "(6, 'IR', '000100000001X', '   1', 'B', 'UN', 5, 5, 'UN');");
}

class LugaresViejos : public ::testing::Test {
protected:
    testsupport::EmbeddedDb db;
    QString archivo = db.FilePath();
};

TEST_F(LugaresViejos, TheOpeningPlacesEveryVoucherAtItsLowestRowAndKeepsItThrough)
{
    Envejece(archivo);
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_TRUE(TieneTrigger(cnn, "STK_MV_STOCK_LUGAR_AI"));
    EXPECT_TRUE(TieneTrigger(cnn, "STK_MV_STOCK_LUGAR_AD"));
    // The receipt written again after the exit stands where its rows stand
    // today: after it; the count and the exit where they were stored.
    EXPECT_EQ(Lugares(cnn), (QStringList{QStringLiteral("SI|000100000002X|3"), QStringLiteral("VS|000100000003X|4"),
                                         QStringLiteral("IR|000100000001X|5")}));
    // From here on a new voucher is placed at its first row, and one another
    // program deletes and writes again is a new one: nothing guesses from
    // its figures which row it replaced, and its place went with its last row.
    cnn.Execute(QStringLiteral("DELETE V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '000100000002X'"));
    cnn.Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                               "CantidadUD, IdUnidadBase) VALUES ('VS', '000100000004X', '   1', 'A', 'UN', -1, -1, 'UN'), "
                               "('si', '000100000002X', '   1', 'A', 'UN', 3, 3, 'UN')"));
    EXPECT_EQ(Lugares(cnn), (QStringList{QStringLiteral("VS|000100000003X|4"), QStringLiteral("IR|000100000001X|5"),
                                         QStringLiteral("VS|000100000004X|7"), QStringLiteral("si|000100000002X|8")}));
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT TC, Ultima, Reescrito FROM STK_LUGAR_CPTE ORDER BY Lugar")),
              (QStringList{QStringLiteral("VS|4|false"), QStringLiteral("IR|6|false"), QStringLiteral("VS|7|false"),
                           QStringLiteral("si|8|false")}));
    // Every row stands at its own ID.
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT ID, Lugar FROM STK_LUGAR_FILA ORDER BY ID")), QStringList());
    cnn.Close();
    // Opened again, nothing moves.
    db.Open(cnn);
    EXPECT_EQ(Lugares(cnn).size(), 4);
    EXPECT_EQ(Lugares(cnn).first(), QStringLiteral("VS|000100000003X|4"));
}

// The opening tells how far the placing got, from 0 to 100, as it tells
// the balances' recount.
TEST_F(LugaresViejos, TheOpeningTellsItsProgressWhilePlacing)
{
    Envejece(archivo);
    std::vector<int> vistos;
    ado::SetOpeningProgressHandler([&](const QString &, int porcentaje) { vistos.push_back(porcentaje); });
    const auto sinProgreso = qScopeGuard([] { ado::SetOpeningProgressHandler(nullptr); });
    ado::Connection cnn;
    db.Open(cnn);
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.front(), 0);
    EXPECT_EQ(vistos.back(), 100);
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end()));
    EXPECT_TRUE(TieneTrigger(cnn, "STK_MV_STOCK_LUGAR_AD"));
    cnn.Close();
    // Opened again, there is nothing to place and nothing is told.
    vistos.clear();
    db.Open(cnn);
    EXPECT_TRUE(vistos.empty());
}

} // namespace

// A file whose vouchers already keep places, made while a row written took
// the place of a deleted row of its voucher chosen by its figures (the
// deleted rows kept in a table of their own, a trigger to give such a place
// up): the opening drops what the schema no longer makes, makes the row
// trigger as the schema does, and leaves the places as they stood.
TEST_F(LugaresViejos, TheOpeningDropsFromACurrentFileWhatGuessedPlacesByFigures)
{
    testsupport::EjecutaEnArchivo(
        archivo, "CREATE TABLE STK_LUGAR_BORRADA (TC varchar(4), IdComprobante varchar(13), Lugar float, Tomada integer);"
                 "CREATE INDEX IX_STK_LUGAR_BORRADA_TOMADA ON STK_LUGAR_BORRADA (TC, IdComprobante, Tomada);"
                 "CREATE TABLE STK_LUGAR_BORRANDO (TC varchar(4), IdComprobante varchar(13));"
                 "INSERT INTO STK_LUGAR_BORRADA (TC, IdComprobante, Lugar, Tomada) VALUES ('VS', '000100000001X', 3, NULL);"
                 "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; "
                 "CREATE TRIGGER STK_MV_STOCK_LUGAR_AI AFTER INSERT ON V_MV_STOCK "
                 "BEGIN DELETE FROM STK_LUGAR_BORRANDO WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante; END;"
                 "CREATE TRIGGER STK_MV_STOCK_LUGAR_CEDE AFTER INSERT ON V_MV_STOCK "
                 "BEGIN UPDATE STK_LUGAR_BORRADA SET Tomada = NEW.ID WHERE Tomada IS NULL; END;"
                 "INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (7, 3);");
    const auto objetos = [](ado::Connection &cnn) {
        return testsupport::FilasDe(cnn, QStringLiteral("SELECT type, name FROM sqlite_master WHERE name LIKE "
                                                        "'%LUGAR_BORRA%' OR name LIKE 'STK_MV_STOCK_LUGAR_%' ORDER BY name"));
    };
    for (int apertura = 0; apertura < 2; ++apertura) {
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_EQ(objetos(cnn), (QStringList{QStringLiteral("trigger|STK_MV_STOCK_LUGAR_AD"),
                                             QStringLiteral("trigger|STK_MV_STOCK_LUGAR_AI")}));
        const QStringList ai = testsupport::FilasDe(
            cnn, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'STK_MV_STOCK_LUGAR_AI'"));
        ASSERT_EQ(ai.size(), 1);
        EXPECT_TRUE(ai[0].contains(QStringLiteral("INSERT INTO STK_LUGAR_CPTE"))) << ai[0].toStdString();
        EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT ID, Lugar FROM STK_LUGAR_FILA")),
                  QStringList(QStringLiteral("7|3")));
        // A row written now takes no place of a row deleted before.
        if (apertura == 0)
            cnn.Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, "
                                       "Cantidad) VALUES ('VS', '000100000001X', '   1', 'A', 'UN', -1)"));
        EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT ID, Lugar FROM STK_LUGAR_FILA")),
                  QStringList(QStringLiteral("7|3")));
    }
}

namespace {

QString SqlDe(ado::Connection &cnn, const char *nombre)
{
    return testsupport::FilasDe(cnn, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '") +
                                         QString::fromLatin1(nombre) + QStringLiteral("'"))
        .join(QLatin1Char('\n'));
}

// Every object of the file in the order the engine keeps them: one made
// again goes to the end.
QStringList Objetos(ado::Connection &cnn)
{
    return testsupport::FilasDe(cnn, QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY rowid"));
}

} // namespace

// A file whose vouchers already keep places, made while a deleted row's
// trigger walked every row its save had deleted so far: the opening makes
// it as the schema does, and an opening of a current file makes nothing
// again.
TEST_F(LugaresViejos, TheOpeningGivesACurrentFileThePlacesTriggersAsTheSchemaMakesThem)
{
    QStringList actuales;
    QString propio;
    for (int apertura = 0; apertura < 2; ++apertura) {
        ado::Connection cnn;
        db.Open(cnn);
        if (apertura == 0) {
            actuales = Objetos(cnn);
            propio = SqlDe(cnn, "STK_MV_STOCK_LUGAR_AD");
        }
        EXPECT_EQ(Objetos(cnn), actuales);
    }
    // The place triggers stand where the schema made them, before the
    // index the schema makes after them.
    const qsizetype indice = actuales.indexOf(QStringLiteral("index|IX_V_MV_STOCK_CLAVE_ID"));
    ASSERT_GE(indice, 0);
    for (const char *disparador : {"trigger|STK_MV_STOCK_LUGAR_AI", "trigger|STK_MV_STOCK_LUGAR_AD"}) {
        const qsizetype donde = actuales.indexOf(QString::fromLatin1(disparador));
        EXPECT_GE(donde, 0) << disparador;
        EXPECT_LT(donde, indice) << disparador;
    }
    ASSERT_FALSE(propio.isEmpty());
    testsupport::EjecutaEnArchivo(
        archivo,
        "DROP TRIGGER STK_MV_STOCK_LUGAR_AD;"
        "CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_LUGAR_AD AFTER DELETE ON V_MV_STOCK\n"
        "BEGIN\n"
        "    DELETE FROM STK_LUGAR_BORRADA WHERE TC = OLD.TC AND IdComprobante = OLD.IdComprobante\n"
        "        AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_BORRANDO WHERE TC = OLD.TC AND IdComprobante = OLD.IdComprobante);\n"
        "    INSERT OR IGNORE INTO STK_LUGAR_BORRANDO (TC, IdComprobante) VALUES (OLD.TC, OLD.IdComprobante);\n"
        "    INSERT INTO STK_LUGAR_BORRADA (TC, IdComprobante, IdArticulo, IdDeposito, IdPosicion, NroLote, NroSerie, "
        "IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, Lugar)\n"
        "        VALUES (OLD.TC, OLD.IdComprobante, OLD.IdArticulo, OLD.IdDeposito, OLD.IdPosicion, OLD.NroLote, "
        "OLD.NroSerie, OLD.IdUnidad, OLD.IdUnidadBase, OLD.Cantidad, OLD.CantidadUD, OLD.Anulado,\n"
        "                IFNULL((SELECT Lugar FROM STK_LUGAR_FILA WHERE ID = OLD.ID), OLD.ID));\n"
        "    DELETE FROM STK_LUGAR_FILA WHERE ID = OLD.ID;\n"
        "END;");
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_EQ(SqlDe(cnn, "STK_MV_STOCK_LUGAR_AD"), propio);
}

// A file the build that kept places for vouchers only wrote: a request's
// voucher confirmed in two parts around a count, its rows written anew by
// the second (IDs 4 to 6), then an exit. Each row stood where its voucher
// stood. The opening places the second part's line where its stamp and the
// audit row of the save that confirmed it put it (after the count, at its
// own row, which stands below the exit's); the first part's line, and a
// line that names no request line, stay where the voucher stands.
TEST_F(LugaresViejos, TheOpeningPlacesARequestsLaterPartWhereItWasConfirmed)
{
    testsupport::EjecutaEnArchivo(archivo, testsupport::kSinSaldosDeConteo);
    testsupport::EjecutaEnArchivo(
        archivo,
        "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_FILA;"
        "INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase, Id_Origen) VALUES (1, 'IR', '000100000001X', '   1', 'A', 'UN', 20, 20, 'UN', 0),"
        "(3, 'SI', '000100000003X', '   1', 'A', 'UN', -1, -1, 'UN', 0),"
        "(4, 'SPNL', '000100000002X', '   1', 'A', 'UN', -3, -3, 'UN', 1),"
        "(5, 'SPNL', '000100000002X', '   1', 'A', 'UN', -5, -5, 'UN', 2),"
        "(6, 'SPNL', '000100000002X', '   1', 'A', 'UN', -1, -1, 'UN', 0),"
        "(7, 'VS', '000100000004X', '   1', 'A', 'UN', -2, -2, 'UN', 0);"
        "DELETE FROM STK_LUGAR_CPTE;"
        "INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito) VALUES "
        "('IR', '000100000001X', 1, 1, 0), ('SPNL', '000100000002X', 2, 6, 1), ('SI', '000100000003X', 3, 3, 0),"
        "('VS', '000100000004X', 7, 7, 0);"
        "INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000002X', '1');"
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, FhHsConfirmacion) VALUES "
        "('000100000002X', 1, 'A', 3, 1, '2026-12-12 10:00:20'), ('000100000002X', 2, 'A', 5, 1, '2026-12-12 10:10:30');"
        "INSERT INTO V_MV_CPTEACCIONES (ID, TC, IdComprobante, Tipo_accion, FECHAHORA) VALUES "
        "(1, 'IR', '000100000001X', 'A', '2026-12-12 09:00:00'), (2, 'SPNL', '000100000002X', 'A', '2026-12-12 10:00:00'),"
        "(3, 'SI', '000100000003X', 'A', '2026-12-12 10:05:00'), (4, 'SPNL', '000100000002X', 'M', '2026-12-12 10:10:00'),"
        "(5, 'VS', '000100000004X', 'A', '2026-12-12 10:20:00');");
    const auto lugares = [&](ado::Connection &cnn) {
        return testsupport::FilasDe(cnn, QStringLiteral("SELECT m.ID, IFNULL(p.Lugar, m.ID) FROM V_MV_STOCK m LEFT JOIN "
                                                        "STK_LUGAR_FILA p ON p.ID = m.ID ORDER BY m.ID"));
    };
    const QStringList esperados{QStringLiteral("1|1"), QStringLiteral("3|3"), QStringLiteral("4|2"),
                                QStringLiteral("5|5"), QStringLiteral("6|2"), QStringLiteral("7|7")};
    ado::Connection cnn;
    db.Open(cnn);
    EXPECT_TRUE(TieneTrigger(cnn, "STK_MV_STOCK_LUGAR_AD"));
    EXPECT_EQ(lugares(cnn), esperados);
    cnn.Close();
    // Opened again, nothing moves.
    db.Open(cnn);
    EXPECT_EQ(lugares(cnn), esperados);
}
