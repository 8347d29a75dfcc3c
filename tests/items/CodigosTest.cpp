// Classification codes from descriptions, on a real embedded database: the
// row with the description gives its code, a missing one is created with the
// next free code of its series.
#include "items/FrmArtAltaCodigos.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

using FrmArtAlta::ElCodigo;

namespace {

// Each test seeds an embedded database with Abre, makes it the program's global connection, asks
// ElCodigo for codes, and reads the tables back with SQL to see which rows were found and which
// were created. Abre must run before the first lookup, and the global objects are reset before the
// database they use is freed. The cases cover numbered series, text cleaning, two-level families,
// and the colour, size and sex kinds.
class Codigos : public testsupport::PanolTest {
protected:
    void Abre(const QString &datos)
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(datos);
        testsupport::ConectaBaseDatos(*db_);
    }
    void TearDown() override
    {
        // The global objects are connected to db_, so they go first. A test that has already
        // released db_ can still pass through here, since resetting an empty unique_ptr does
        // nothing.
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    QStringList Filas(const QString &sql) { return testsupport::FilasDe(gBaseDatos().gCnn(), sql); }
    QString Codigo(const char *tabla, const QString &valor)
    {
        // ElCodigo writes the cleaned text back into its argument, so it gets a copy; tests that
        // check that text call it directly.
        QString v = valor;
        return ElCodigo(QString::fromLatin1(tabla), v);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

TEST_F(Codigos, NextCodeOfEachSeries)
{
    struct Caso { const char *filas; const char *esperado; };
    // Numbering goes on from the highest code, not the first gap: 1000 and 1005 give 1006. Codes
    // stay four characters wide, so '   7' is followed by ' 008'. The A series starts here once
    // 1999 to 9999 are all taken.
    const Caso casos[] = {
        {"", "1000"},
        {"('   7', 'X')", " 008"},
        {"('1000', 'X'), ('1005', 'Y')", "1006"},
        {"('1999', 'X')", "2000"},
        {"('1999', 'X'), ('2999', 'X2'), ('3999', 'X3'), ('4999', 'X4'), ('5999', 'X5'), ('6999', 'X6'),"
         " ('7999', 'X7'), ('8999', 'X8'), ('9999', 'X9')", "A001"},
        {"('1999', 'X'), ('2999', 'X2'), ('3999', 'X3'), ('4999', 'X4'), ('5999', 'X5'), ('6999', 'X6'),"
         " ('7999', 'X7'), ('8999', 'X8'), ('9999', 'X9'), ('A009', 'Y')", "A010"},
    };
    for (const auto &c : casos) {
        Abre(*c.filas ? QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ") + QString::fromLatin1(c.filas) + u';'
                       : QString());
        EXPECT_EQ(Codigo("v_ta_rubros", QStringLiteral("NUEVO")), QString::fromLatin1(c.esperado)) << c.filas;
        EXPECT_EQ(Filas(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS WHERE Descripcion = 'NUEVO'")),
                  QStringList{QString::fromLatin1(c.esperado)})
            << c.filas;
        // TearDown runs only after the last case, so each pass releases its own database before
        // Abre opens the next.
        ResetDatabaseObjects();
        db_.reset();
    }
}

TEST_F(Codigos, ExistingDescriptionGivesItsCodeAndCleansTheText)
{
    Abre(QStringLiteral("INSERT INTO V_TA_TipoArticulo VALUES ('  12', 'ACME');"
                        "INSERT INTO V_TA_UNIDAD VALUES ('1000', 'KG');"));
    EXPECT_EQ(Codigo("V_TA_TipoArticulo", QStringLiteral("ACME")), QStringLiteral("  12"));
    EXPECT_EQ(Codigo("v_ta_tipoarticulo", QStringLiteral("AC'ME,")), QStringLiteral("  12"));
    EXPECT_EQ(Codigo("v_ta_Unidad", QStringLiteral("KG")), QStringLiteral("1000"));
    // Still one row: neither spelling of ACME was inserted again.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo")), QStringList{QStringLiteral("1")});

    QString valor = QStringLiteral("O'Brien, \"ropa\"");
    const QString codigo = ElCodigo(QStringLiteral("V_TA_TipoArticulo"), valor);
    EXPECT_EQ(valor, QStringLiteral("OBrien ropa"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT IdTipo FROM V_TA_TipoArticulo WHERE Descripcion = 'OBrien ropa'")),
              QStringList{codigo});
    // An empty description is a row like any other.
    const QString vacio = Codigo("v_ta_Unidad", QString());
    EXPECT_FALSE(vacio.isEmpty());
    EXPECT_EQ(Codigo("v_ta_Unidad", QString()), vacio);

    // A kind it does not know touches nothing.
    EXPECT_TRUE(Codigo("Colour", QStringLiteral("ROJO")).isEmpty());
    EXPECT_TRUE(ops->prompts().isEmpty());
}

TEST_F(Codigos, FamiliesColoursSizesAndSex)
{
    Abre(QString());
    // A blank first level leaves the second without a parent.
    QString ruta = QStringLiteral(" ") + QChar(0xFF) + QStringLiteral("SUELTOS");
    // Two digits per level: 00 stands in for the blank parent and 01 is the first child under it.
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), ruta), QStringLiteral("0001"));
    ruta = QStringLiteral("ROPA") + QChar(0xFF) + QStringLiteral("CAMISAS");
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), ruta), QStringLiteral("0101"));
    EXPECT_EQ(ruta, QStringLiteral("CAMISAS"));
    ruta = QStringLiteral("ROPA") + QChar(0xFF) + QStringLiteral("PANTALONES");
    EXPECT_EQ(ElCodigo(QStringLiteral("v_ta_familias"), ruta), QStringLiteral("0102"));
    // ROPA appears once, so the second path reused the parent created by the first, and the blank
    // level left no row.
    EXPECT_EQ(Filas(QStringLiteral("SELECT IdFamilia || '=' || Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia")),
              (QStringList{"0001=SUELTOS", "01=ROPA", "0101=CAMISAS", "0102=PANTALONES"}));

    const QString rojo = Codigo("Color", QStringLiteral("ROJO "));
    const QString azul = Codigo("Color", QStringLiteral("AZUL"));
    EXPECT_FALSE(rojo.isEmpty());
    EXPECT_NE(rojo, azul);
    EXPECT_EQ(Codigo("Color", QStringLiteral("ROJO")), rojo);
    EXPECT_TRUE(Codigo("Talle", QStringLiteral("   ")).isEmpty());
    EXPECT_FALSE(Codigo("Talle", QStringLiteral("XL")).isEmpty());
    // The blank size stored no key, and "ROJO " was stored without its trailing space, so the
    // later "ROJO" found it.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Clave FROM TA_CONFIGURACION WHERE Clave LIKE '%_ART_%' ORDER BY Clave")),
              (QStringList{"COLOR_ART_AZUL", "COLOR_ART_ROJO", "TALLE_ART_XL"}));

    struct Caso { const char *valor; const char *letra; };
    // The text is not trimmed here: "m" gives M, but "M " falls to U, like "otro". Empty text
    // gives F.
    for (const Caso c : {Caso{"", "F"}, Caso{"m", "M"}, Caso{"M ", "U"}, Caso{"Derecha", "D"},
                         Caso{"IZQUIERDO", "I"}, Caso{"FEMALE", "F"}, Caso{"otro", "U"}})
        EXPECT_EQ(Codigo("Sexo", QString::fromLatin1(c.valor)), QString::fromLatin1(c.letra)) << c.valor;
}

} // namespace
