/*
 * Checks the shared holder of popup menus: which answer each chosen item leaves in PRespuesta, and
 * how array elements, check marks and hidden items behave. The tests replace the static hook
 * MuestraMenu, so no menu appears on screen and the hook returns the chosen action. Popup then
 * runs that choice, and the answer is read from the single instance. Since instance and hook
 * outlast a test, TearDown clears both.
 */
#include "support/TestGlobals.h"

#include "queries/FrmMenus.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <set>

namespace {

class FrmMenusTest : public testsupport::PanolTest {
protected:
    void TearDown() override
    {
        FrmMenus::MuestraMenu = nullptr;
        FrmMenus::Descarga();
        PanolTest::TearDown();
    }
    // Pops the menu choosing the named item (nullptr: closed without a choice).
    QString Elige(const QString &menu, const QString &item, int indice = 0)
    {
        FrmMenus &f = FrmMenus::Instancia();
        FrmMenus::MuestraMenu = [&](QMenu *m, const QPoint &) -> QAction * {
            // Confirms that the popup shown is the one looked up by name before choosing an item
            // from it.
            EXPECT_EQ(m, f.Menu(menu));
            return item.isEmpty() ? nullptr : f.Item(item, indice);
        };
        f.Popup(menu, QPoint());
        return f.PRespuesta;
    }
};

TEST_F(FrmMenusTest, ThirtySevenMenusEveryItemAnswersAsDesigned)
{
    // Names go into a set, so a menu listed twice would count once.
    std::set<QString> menus;
    for (const auto &e : FrmMenus::Diseno())
        if (e.accion == FrmMenus::Accion::Menu)
            menus.insert(QString::fromUtf8(e.nombre));
    EXPECT_EQ(menus.size(), 37u);
    EXPECT_EQ(FrmMenus::Instancia().PRespuesta, "");

    struct Caso {
        const char *menu, *item;
        const char *antes, *despues;
    };
    const Caso casos[] = {
        {"MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICambiaImporte", "", "CambiarImporte"},
        {"MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICancelar", "CambiarImporte", ""},
        {"MNU_EmergenteII", "MNU_EmergenteII_Cancelar", "x", "x"},        // only hides the form
        {"MNU_EmergenteIV", "MNU_EmergenteIV_Cancelar", "x", "x"},        // no action
        {"mnu_EmergenteXXXI", "MNU_EmergenteXXXIAsiento", "x", "x"},      // no action
        {"MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Cancelar", "", "Cancelar"},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_Cancelar", "", "NP_Cancelar"},
        {"MNU_EmergenteXV", "MNU_View_Icono_Pequeno", "", "IconosPequeños"},  // inside a submenu
        {"MNU_EmergenteXXVIII", "", "x", "x"},                             // closed without a choice
    };
    for (const Caso &c : casos) {
        // A known answer is planted before each popup, which tells an item that writes an empty
        // answer from one that writes nothing. The XXVIICancelar item turns "CambiarImporte" into
        // "", while an item without an action leaves "x" alone.
        FrmMenus::Instancia().PRespuesta = QString::fromUtf8(c.antes);
        EXPECT_EQ(Elige(QString::fromLatin1(c.menu), QString::fromLatin1(c.item)), QString::fromUtf8(c.despues))
            << c.menu << " " << c.item;
    }
}

TEST_F(FrmMenusTest, ArrayElementsCheckedItemsAndHiddenItems)
{
    FrmMenus &f = FrmMenus::Instancia();
    // An element added without a tag answers with its trimmed caption; one added with a tag, as
    // FECHA_CPTE below, answers with the tag.
    ASSERT_NE(f.AgregaElemento("MNU_EmergenteIII_Tecnicos", 1, "  Juan Perez ", QString()), nullptr);
    EXPECT_EQ(Elige("MNU_EmergenteIII", "MNU_EmergenteIII_Tecnicos", 1), "Juan Perez");
    ASSERT_NE(f.AgregaElemento("Mnu_Campo", 1, "Fecha", "FECHA_CPTE"), nullptr);
    EXPECT_EQ(Elige("MNU_EmergenteXIII", "Mnu_Campo", 1), "FECHA_CPTE");
    f.PRespuesta = "x";
    EXPECT_EQ(Elige("MNU_EmergenteXIII", "Mnu_Campo", 0), "");  // the placeholder has no tag

    // The same item is chosen twice on purpose: it must still be checked after the second choice,
    // not toggled off.
    for (const char *item : {"MNU_EmergenteVIAprobar", "MNU_EmergenteVIAprobar"}) {
        EXPECT_EQ(Elige("MNU_EmergenteVI", item), "Aprobar");
        EXPECT_TRUE(f.Item(item)->isChecked());
    }
    EXPECT_FALSE(f.Item("MNU_Emergente_XV_VerAsiento")->isVisible());
    EXPECT_TRUE(f.Item("MNU_Emergente_XV_VerDetalle")->isVisible());
}

} // namespace
