// The layout settings and the put-away proposal on a real embedded database.
#include "TrazabilidadDb.h"

#include "shell/ModGlobal_Cfg.h"
#include "traceability/QVT_RTLocator.h"

namespace {

// Checks the order in which put-away positions are proposed and how blank layout settings are
// filled in. The rows hold traps for the proposal's rules: ties in ordeningreso, a lower-case
// article code, heading rows, another warehouse, and a position that fits two levels. Propone runs
// the proposal for warehouse PA01 and returns the list, and the settings test writes its own rows
// before calling CalculaLayout.
const char *Fixture = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'FLIA_NIVEL1', '2'), ('DATOS', 'FLIA_NIVEL2', '2'), ('DATOS', 'FLIA_NIVEL3', '2');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdFamilia, IdTipo, IdRubro) VALUES
    ('FILTRO', 'FILTRO', 'UN', '010203', 'T1', 'R1'),
    ('SUELTO', 'SUELTO', 'UN', NULL, NULL, NULL);
INSERT INTO MA_POSICIONES (IdPosicion, IdDeposito, IdArticulo, IdFamilia, IdTipo, IdRubro, ordeningreso, TITULO) VALUES
    ('R-1', 'PA01', NULL, NULL, NULL, 'R1', 1, 0),
    ('F-ABUELO', 'PA01', NULL, '01', NULL, NULL, 1, 0),
    ('F-PADRE', 'PA01', NULL, '0102', NULL, NULL, 1, 0),
    ('F-PROPIA', 'PA01', NULL, '010203', NULL, NULL, 1, 0),
    ('A-2', 'PA01', 'filtro', NULL, NULL, NULL, 2, 0),
    ('A-1', 'PA01', 'FILTRO', NULL, NULL, NULL, 2, 0),
    ('A-0', 'PA01', 'FILTRO', NULL, NULL, NULL, 5, 0),
    ('A-TIT', 'PA01', 'FILTRO', NULL, NULL, NULL, 0, 1),
    ('A-OTRO', 'PA02', 'FILTRO', NULL, NULL, NULL, 0, 0),
    ('T-1', 'PA01', NULL, NULL, 'T1', NULL, 1, 0),
    ('T-DUP', 'PA01', NULL, '010203', 'T1', NULL, 9, 0),
    ('G-2', 'PA01', NULL, NULL, NULL, NULL, 2, 0),
    ('G-1', 'PA01', NULL, NULL, NULL, NULL, 2, 0),
    ('G-TIT', 'PA01', NULL, NULL, NULL, NULL, 1, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, IdPosicion) VALUES
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 1, 1, 'UN', 'L1', 'A-1'),
    ('AJP', '000100000001X', 'PA01', 'FILTRO', 'UN', 1, 1, 'UN', 'L2', 'A-1');
)";

class RTLocatorTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }
    // The list goes in with an old entry that no expected result contains, so the call has to
    // replace the contents, not append. The result starts with an empty entry even when nothing is
    // found.
    QStringList Propone(const QString &articulo, const QString &excluida = QString())
    {
        QStringList lista{QStringLiteral("VIEJA")};
        QVT_RTLocator::ProponerPosiciones(articulo, QStringLiteral("PA01"), lista, excluida);
        return lista;
    }
};

TEST_F(RTLocatorTest, PositionsComeByArticleFamilyAncestorsTypeAndCategoryOnceEach)
{
    // A-1 has two balance rows and comes once; "filtro" is the same article;
    // T-DUP keeps its family place; heading rows and other warehouses never
    // come; general positions are left out once a level gave some.
    const QStringList esperado{QString(), "A-1", "A-2", "A-0", "F-PROPIA", "T-DUP", "F-PADRE", "F-ABUELO", "T-1", "R-1"};
    // A-1 and A-2 tie at 2 and go by code, with A-0 last at 5. Family 010203 is followed by 0102
    // and 01, the codes left as each two-character level is cut off. The blanks around the article
    // code are ignored.
    EXPECT_EQ(Propone(QStringLiteral(" FILTRO ")), esperado);
    QStringList sinA1 = esperado;
    sinA1.removeAll(QStringLiteral("A-1"));
    // The excluded position is matched regardless of case, and the rest keep their order.
    EXPECT_EQ(Propone(QStringLiteral("FILTRO"), QStringLiteral("a-1")), sinA1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(RTLocatorTest, GeneralPositionsOnlyWhenNoLevelGivesAny)
{
    // SUELTO has no family, type or category, so the general positions come, tied at 2 and sorted
    // by code; an article that doesn't exist doesn't even get those.
    EXPECT_EQ(Propone(QStringLiteral("SUELTO")), (QStringList{QString(), "G-1", "G-2"}));
    EXPECT_EQ(Propone(QStringLiteral("NOEXISTE")), QStringList{QString()});
    // A quote in the code reaches no statement unquoted.
    EXPECT_EQ(Propone(QStringLiteral("O'BRIEN")), QStringList{QString()});
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(RTLocatorTest, LayoutSettingsGetTheirDefaultsWhereBlank)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                           "('DATOS', 'LAYOUT_NIVEL2', '3'), ('DATOS', 'LAYOUT_NIVEL3', '  ')"));
    // Settings that already have a value are kept, such as the 3; the row with just blanks gets 1,
    // like the missing LAYOUT_NIVEL1.
    QVT_RTLocator::CalculaLayout();
    const std::pair<const char *, const char *> esperado[] = {
        {"LAYOUT_NIVEL1", "1"},          {"LAYOUT_NIVEL2", "3"},           {"LAYOUT_NIVEL3", "1"},
        {"LAYOUT_NIVEL4", "0"},          {"TIT_LAYOUT_NIVEL_1", "CALLE"},  {"TIT_LAYOUT_NIVEL_2", "POSICION"},
        {"TIT_LAYOUT_NIVEL_3", "NIVEL"}, {"TIT_LAYOUT_NIVEL_4", ""},
    };
    for (const auto &[clave, valor] : esperado)
        EXPECT_EQ(ModGlobal::Cfg(QString::fromLatin1(clave)), QString::fromLatin1(valor)) << clave;
    // Eight rows are the two inserted above plus six added, so the blank LAYOUT_NIVEL3 was filled
    // in place and not doubled.
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE '%LAYOUT%'")),
              QStringList{QStringLiteral("8")});
}

} // namespace
