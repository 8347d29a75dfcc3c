// The automatic item code over a real embedded database: the next number of
// the blank-led series, its leading zeros, the climb past codes taken in
// another alignment and the refusal of a code that names another item.
#include "items/FrmArtAltaNuevoCodigo.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "vb/ui.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using FrmArtAlta::ObtieneNuevoCodigo;

namespace {

// Pads on the left to the 25 characters of a code: "12" becomes 23 blanks and "12". Longer text is
// returned uncut.
QString Derecha(const QString &codigo) { return codigo.rightJustified(25, QLatin1Char(' ')); }

// Abre and Cierra are separate from the set-up so that a table-driven test can give each row a
// database of its own.
class NuevoCodigo : public testsupport::PanolTest {
protected:
    // Codes are stored exactly as given, without padding, so a test chooses the alignment. They go
    // into the SQL unescaped and must hold no quote. The extra SQL runs after the inserts and can
    // change the rows just added.
    void Abre(const QStringList &codigos, const QString &extra = QString())
    {
        QString sql;
        int i = 0;
        for (const QString &c : codigos)
            sql += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ('%1', 'ART %2');")
                       .arg(c)
                       .arg(++i);
        db_ = std::make_unique<testsupport::EmbeddedDb>(sql + extra);
        testsupport::ConectaBaseDatos(*db_);
    }
    void Cierra()
    {
        // The global database objects are reset before the database they were connected to is
        // destroyed.
        ResetDatabaseObjects();
        db_.reset();
    }
    void TearDown() override
    {
        // Also closes after a test that stopped early. After the table tests this is a second
        // close in a row, so Cierra has to bear being repeated.
        Cierra();
        PanolTest::TearDown();
    }
    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

TEST_F(NuevoCodigo, NextNumberOfTheSeries)
{
    struct Caso { QStringList codigos; QString esperado; };
    // No blank-led number starts the series at 1. Leading zeros keep their width, so 00099 gives
    // 00100, while 999 grows to 1000. "9e9" does not count as a number, and the twenty nines
    // exceed a 64-bit integer, so the sum cannot go through one.
    const Caso casos[] = {
        {{}, QStringLiteral("1")},
        {{QStringLiteral("ABC"), QStringLiteral("X1")}, QStringLiteral("1")},
        {{Derecha(QStringLiteral("00099")), Derecha(QStringLiteral("12"))}, QStringLiteral("00100")},
        {{Derecha(QStringLiteral("999"))}, QStringLiteral("1000")},
        {{Derecha(QStringLiteral("5")), Derecha(QStringLiteral("9e9")), QStringLiteral("ZZZ")}, QStringLiteral("6")},
        {{Derecha(QStringLiteral("99999999999999999999"))}, QStringLiteral("100000000000000000000")},
    };
    for (const auto &c : casos) {
        Abre(c.codigos);
        EXPECT_EQ(ObtieneNuevoCodigo(), std::optional(Derecha(c.esperado))) << c.codigos.join(u'|').toStdString();
        Cierra();
    }
}

// Whatever the stored codes, the search ends: with a free code, or refused
// when the series has outgrown the 25 characters of a code.
TEST_F(NuevoCodigo, EveryMixOfStoredCodesEnds)
{
    const QString nueves24(24, QLatin1Char('9'));
    // The 24 nines plus one: 25 digits, which fill a code and leave no leading blank.
    const QString diez24 = QStringLiteral("1") + QString(24, QLatin1Char('0'));
    struct Caso {
        const char *nombre;
        QStringList codigos;
        std::optional<QString> esperado;
    };
    // In the row of " 5" and a padded 12 the answer is 6, not 13: as text " 5" sorts above the
    // padded number, whose second character is a blank. In the last row 25 nines plus one would
    // need 26 digits, so the code is refused.
    const Caso casos[] = {
        {"a blank-led code with letters", {QStringLiteral(" X1")}, Derecha(QStringLiteral("1"))},
        {"letters above a taken number", {QStringLiteral(" X1"), Derecha(QStringLiteral("01"))},
         Derecha(QStringLiteral("02"))},
        {"letters, blanks and a number", {Derecha(QStringLiteral("5")), QStringLiteral(" 7A"), QStringLiteral(" X9"),
                                          QStringLiteral("   "), QStringLiteral(" 1 2")},
         Derecha(QStringLiteral("6"))},
        {"numbers taken unaligned", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         Derecha(QStringLiteral("4"))},
        {"a short blank-led number above the padded ones", {QStringLiteral(" 5"), Derecha(QStringLiteral("12"))},
         Derecha(QStringLiteral("6"))},
        {"the widest series number", {QStringLiteral(" ") + nueves24}, diez24},
        {"the widest number taken", {QStringLiteral(" ") + nueves24, diez24},
         QStringLiteral("1") + QString(23, QLatin1Char('0')) + QStringLiteral("1")},
        {"a series past the width of a code", {QStringLiteral(" 9") + nueves24}, std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        Abre(c.codigos);
        int pasadas = 0;
        // Queued for every row, though just the row that expects no code should open a box.
        ops->answerMsg(ui::vbOK);
        const auto codigo = ObtieneNuevoCodigo([&](const QString &) {
            // A search that does not end is stopped here and fails the row.
            if (++pasadas > 50)
                throw std::runtime_error("the code search does not end");
        });
        EXPECT_EQ(codigo, c.esperado);
        // A refusal shows exactly one box and a code found shows none.
        EXPECT_EQ(ops->boxes.size(), c.esperado ? 0u : 1u);
        ops->clear();
        Cierra();
    }
}

TEST_F(NuevoCodigo, ClimbsPastCodesTakenInAnotherAlignment)
{
    // Neither code begins with a blank, so the series starts at 1. That number and 2 are taken
    // once alignment is ignored, which leaves 3.
    Abre({QStringLiteral("1"), QStringLiteral("2")});
    QStringList pasos;
    EXPECT_EQ(ObtieneNuevoCodigo([&](const QString &t) { pasos << t; }), std::optional(Derecha(QStringLiteral("3"))));
    // The first candidate, 1, is not announced; the callback hears of the numbers climbed to after
    // it.
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("Buscando Codigo ") + Derecha(QStringLiteral("2")),
                                  QStringLiteral("Buscando Codigo ") + Derecha(QStringLiteral("3"))}));
}

TEST_F(NuevoCodigo, RefusesACodeThatIsAnotherItemsBarcode)
{
    // The series is empty, so the candidate is 1. No item has it as its code, but ABC has it as
    // its barcode.
    Abre({QStringLiteral("ABC")}, QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = '%1';").arg(Derecha(QStringLiteral("1"))));
    ops->answerMsg(ui::vbOK);
    // A clash with a barcode ends the search with a box; it does not climb on to 2.
    EXPECT_EQ(ObtieneNuevoCodigo(), std::nullopt);
    ASSERT_EQ(ops->prompts().size(), 1);
    EXPECT_EQ(ops->prompts().first(), QStringLiteral("No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo ")
                                          + Derecha(QStringLiteral("1")));
}

} // namespace
