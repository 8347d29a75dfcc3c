// The engine's translations kept by text: found by their own text only,
// whatever the texts of the same or another length kept beside them.
#include "support/QtPrinters.h"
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
