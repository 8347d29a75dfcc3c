// A table made by a batch with an IDENTITY column, filled, changed and read
// by a seeded random run of statements (inserts rolled back and the table
// truncated among them): after each one @@ROWCOUNT and @@IDENTITY answer
// what the test's own model of the table says, and the table holds the
// model's rows, numbered from the seed as the server numbers.
#include "ado/AdoEngine.h"
#include "vb/VbError.h"
#include "support/EmbeddedDb.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <map>

namespace {

QVariant Uno(ado::Connection &cnn, const QString &sql)
{
    return cnn.Execute(sql)->Fields().Item(0).Value;
}

} // namespace

TEST(AdoIdentityRowCount, ARandomRunAgreesWithTheModel)
{
    testsupport::EmbeddedDb db(QStringLiteral("CREATE TABLE T_NADA (X int);"));
    auto cnn = db.Open();
    QVariant identidad;  // @@IDENTITY: NULL until the session inserts, then the last number of any table
    for (const quint32 semilla : {8711u, 8712u, 8713u}) {
        SCOPED_TRACE(semilla);
        QRandomGenerator rng(semilla);
        const int seed = 1 + int(rng.bounded(500));
        cnn->Execute(QStringLiteral("CREATE TABLE T_ID (id int IDENTITY(%1,1) NOT NULL, v int, CONSTRAINT PK_T_ID PRIMARY KEY (id))").arg(seed));
        std::map<qint64, int> modelo;  // id -> v
        qint64 siguiente = seed;
        if (semilla == 8711u)
            EXPECT_TRUE(Uno(*cnn, QStringLiteral("SELECT @@IDENTITY AS r")).isNull());
        for (int paso = 0; paso < 120; ++paso) {
            const int x = int(rng.bounded(10));
            QString sql;
            qint64 filas = 0;
            switch (rng.bounded(8)) {
            case 0: {  // INSERT ... VALUES
                sql = QStringLiteral("INSERT INTO T_ID (v) VALUES (%1)").arg(x);
                modelo[siguiente] = x;
                identidad = siguiente++;
                filas = 1;
                break;
            }
            case 1: {  // INSERT ... SELECT, numbered in the query's order
                sql = QStringLiteral("INSERT INTO T_ID (v) SELECT v + 100 FROM T_ID WHERE v = %1 ORDER BY id").arg(x);
                std::vector<int> nuevos;
                for (const auto &[id, v] : modelo)
                    if (v == x)
                        nuevos.push_back(v + 100);
                for (int v : nuevos) {
                    modelo[siguiente] = v;
                    identidad = siguiente++;
                }
                filas = qint64(nuevos.size());
                break;
            }
            case 2: {  // UPDATE
                sql = QStringLiteral("UPDATE T_ID SET v = v + 1 WHERE v %% 3 = %1").arg(x % 3);
                sql.replace(QStringLiteral("%%"), QStringLiteral("%"));
                for (auto &[id, v] : modelo)
                    if (v % 3 == x % 3) {
                        ++v;
                        ++filas;
                    }
                break;
            }
            case 3: {  // DELETE
                sql = QStringLiteral("DELETE T_ID WHERE id %% 7 = %1").arg(x % 7);
                sql.replace(QStringLiteral("%%"), QStringLiteral("%"));
                for (auto it = modelo.begin(); it != modelo.end();)
                    if (it->first % 7 == x % 7) {
                        it = modelo.erase(it);
                        ++filas;
                    } else {
                        ++it;
                    }
                break;
            }
            case 4: {  // SELECT
                sql = QStringLiteral("SELECT id FROM T_ID WHERE v >= %1").arg(x);
                for (const auto &[id, v] : modelo)
                    filas += v >= x ? 1 : 0;
                break;
            }
            case 5: {  // an INSERT rolled back: its number is not given again
                sql = QStringLiteral("BEGIN TRANSACTION\r\nINSERT INTO T_ID (v) VALUES (%1)\r\nROLLBACK TRANSACTION\r\n"
                                     "SELECT id FROM T_ID WHERE v >= %1").arg(x);
                identidad = siguiente++;
                for (const auto &[id, v] : modelo)
                    filas += v >= x ? 1 : 0;
                break;
            }
            case 6:  // TRUNCATE TABLE: no rows, numbered from the seed again
                sql = QStringLiteral("TRUNCATE TABLE T_ID\r\nSELECT id FROM T_ID");
                modelo.clear();
                siguiente = seed;
                break;
            default:  // a SET resets the count
                sql = QStringLiteral("SET NOCOUNT ON");
                break;
            }
            SCOPED_TRACE(sql.toStdString());
            auto rs = cnn->Execute(sql + QStringLiteral("\r\nSELECT @@ROWCOUNT AS r, @@IDENTITY AS i"));
            EXPECT_EQ(rs->Fields().Item(0).Value.toLongLong(), filas);
            EXPECT_EQ(rs->Fields().Item(1).Value.isNull(), identidad.isNull());
            if (!identidad.isNull())
                EXPECT_EQ(rs->Fields().Item(1).Value.toLongLong(), identidad.toLongLong());
        }
        QStringList tabla, esperada;
        for (auto rs = cnn->Execute(QStringLiteral("SELECT id, v FROM T_ID ORDER BY id")); !rs->EOF_(); rs->MoveNext())
            tabla << rs->Fields().Item(0).Value.toString() + QLatin1Char('=') + rs->Fields().Item(1).Value.toString();
        for (const auto &[id, v] : modelo)
            esperada << QString::number(id) + QLatin1Char('=') + QString::number(v);
        EXPECT_EQ(tabla, esperada);
        cnn->Execute(QStringLiteral("DROP TABLE T_ID"));
    }
}
