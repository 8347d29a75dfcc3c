// The engine's translations kept by text: found by their own text only,
// whatever the texts of the same or another length kept beside them; and the
// tables a call's statements name, kept for each of them.
#include "support/QtPrinters.h"
#include "ado/sqlite/Batch.h"
#include "ado/sqlite/Statements.h"

#include <gtest/gtest.h>

namespace {

using ado::sqlite::ByText;

TEST(PorTexto, FindsEachTextItKeepsAndNoOther)
{
    ByText<int> kept;
    const QString a = QStringLiteral("SELECT * FROM T WHERE K = 'A1'");
    const QString b = QStringLiteral("SELECT * FROM T WHERE K = 'B2'");  // the same length
    const QString c = QStringLiteral("SELECT * FROM T WHERE K = 'C333'");
    EXPECT_EQ(kept.find(a), kept.end());

    kept.emplace(a, 1);
    ASSERT_NE(kept.find(a), kept.end());
    EXPECT_EQ(kept.find(a)->second, 1);
    EXPECT_EQ(kept.find(b), kept.end());
    EXPECT_EQ(kept.find(c), kept.end());

    kept.emplace(a, 9);  // a text kept already keeps its value
    kept.emplace(c, 3);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.find(a)->second, 1);
    EXPECT_EQ(kept.find(c)->second, 3);
    // A copy of a text in storage of its own is the same text.
    const QString copia = QString::fromUtf8(c.toUtf8());
    ASSERT_NE(kept.find(copia), kept.end());
    EXPECT_EQ(kept.find(copia)->second, 3);

    kept.clear();
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.find(a), kept.end());
    EXPECT_EQ(kept.find(c), kept.end());
    kept.emplace(b, 2);
    EXPECT_EQ(kept.find(a), kept.end());
    ASSERT_NE(kept.find(b), kept.end());
    EXPECT_EQ(kept.find(b)->second, 2);
}

} // namespace

namespace {

using ado::sqlite::StatementList;

// Each statement of a call keeps the table it names, in a call naming a few
// tables as in a long one naming many, each named again and again.
TEST(ListaDeSentencias, EachStatementKeepsItsTable)
{
    for (const int tablas : {1, 3, 8, 9, 40}) {
        StatementList lista;
        std::vector<QString> esperadas;
        for (int k = 0; k < 3 * tablas + 5; ++k) {
            tsql::Statement s;
            s.kind = tsql::Kind::Query;
            s.sqlite = QStringLiteral("SELECT %1").arg(k);
            // every third statement names none; the others go round the tables
            s.table = k % 3 == 2 ? QString() : QStringLiteral("T%1").arg((k * 7) % tablas);
            esperadas.push_back(s.table);
            lista.add(s);
        }
        ASSERT_EQ(lista.size(), esperadas.size());
        for (size_t k = 0; k < esperadas.size(); ++k) {
            EXPECT_EQ(lista.table(k), esperadas[k]) << tablas << " tables, statement " << k;
            EXPECT_EQ(lista.sqlite(k), QStringLiteral("SELECT %1").arg(k)) << tablas << " tables, statement " << k;
        }
    }
}

} // namespace
