// What each count row's balance held just before its place, kept beside the
// rows: a database made before it gets it at its opening, built from the
// rows, and from then on every road that writes, changes, annuls or deletes
// a row, or gives it the place its save carries, keeps it equal to what the
// rows placed before the count hold.
#include "ado/AdoEngine.h"
#include "ado/ado.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"

#include <gtest/gtest.h>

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

} // namespace
