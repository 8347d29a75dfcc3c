// Category and family trees of the item lookup window.
#include "ArticulosFixture.h"

using namespace articulos_test;

namespace {

// "key = text" of every node, depth-first, indented by level.
QStringList Nodos(QTreeWidget *t)
{
    QStringList r;
    std::function<void(QTreeWidgetItem *, int)> recorre = [&](QTreeWidgetItem *n, int nivel) {
        r << QString(nivel * 2, QLatin1Char(' ')) + FrmConsArticulos::Key(n) + QStringLiteral(" = ") + n->text(0);
        for (int i = 0; i < n->childCount(); ++i)
            recorre(n->child(i), nivel + 1);
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        recorre(t->topLevelItem(i), 0);
    return r;
}

} // namespace

TEST_F(ArticulosTest, CategoryTreeHasRubrosWithTheirBrandsAndANodeForItemsWithoutRubro)
{
    frm->CargarRubros();
    // A5 is suspended but the category view lists every pair of the master.
    EXPECT_EQ(Nodos(frm->TreeView1), (QStringList{
                                         "D| = (Todos)",
                                         "  D|NULL| = (Sin Rubro Asociado)",
                                         "    D|NULL|NULL| = (Sin Marca Asociada)",
                                         "  D|R1| = R1-Ferreteria",
                                         "    D|R1|M1| = M1-Acme",
                                         "    D|R1|M2| = M2-Tigre",
                                         "  D|R2| = R2-Pintura",
                                         "    D|R2|M1| = M1-Acme",
                                     }));
    EXPECT_TRUE(frm->TreeView1->topLevelItem(0)->isExpanded());
}

TEST_F(ArticulosTest, PurchaseListModeAddsSuppliersAndCaseVariantsShareANode)
{
    // "r1" right after "R1" attaches under the first node; a supplier without
    // a name shows its code and "-".
    QString sql = QStringLiteral("INSERT INTO VT_PROVEEDORES (CODIGO) VALUES ('P2');"
                                 "INSERT INTO V_MA_ARTICULOS (IdArticulo, IdRubro, IdTipo, CuentaProveedor) VALUES "
                                 "('B1', 'r1', 'M1', 'P2')");
    gBaseDatos().EjecutaConsultaSQL(sql);
    frm->pListasCompras = true;
    frm->CargarRubros();
    const QStringList n = Nodos(frm->TreeView1);
    EXPECT_TRUE(n.contains("      D|R1|M1|P1| = P1-Proveedor Uno")) << n.join('\n').toStdString();
    EXPECT_TRUE(n.contains("      D|R1|M1|P2| = P2-", Qt::CaseInsensitive)) << n.join('\n').toStdString();
    EXPECT_TRUE(n.contains("      D|NULL|NULL|NULL| = (Sin Proveedor Asociado)"));
    EXPECT_EQ(n.filter(QRegularExpression("^  D\\|[Rr]1\\| ")).size(), 1);
}

TEST_F(ArticulosTest, EmptyCategoryViewLeavesNoNodeAtAll)
{
    QString sql = QStringLiteral("DELETE FROM V_MA_ARTICULOS; DELETE FROM V_TA_FAMILIAS");
    gBaseDatos().EjecutaConsultaSQL(sql);
    frm->CargarRubros();
    frm->CargarFamilias();
    EXPECT_EQ(frm->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(Nodos(frm->TreeView2), QStringList{"A = (Todas)"});
}

TEST_F(ArticulosTest, FamiliesNestByCodeLength)
{
    QString sql = QStringLiteral("INSERT INTO V_TA_FAMILIAS VALUES ('', 'sin codigo')");
    gBaseDatos().EjecutaConsultaSQL(sql);
    frm->CargarFamilias();
    // "" sorts first and its key "ANULL" hangs under the root; 0301 has no
    // parent 03 and hangs under the nearest previous shorter key, 02.
    EXPECT_EQ(Nodos(frm->TreeView2), (QStringList{
                                         "A = (Todas)",
                                         "  ANULL = (Sin Familia Asociada)",
                                         "  A01 = 01 - Bulones",
                                         "    A0101 = 0101 - Bulones cortos",
                                         "    A0102 = 0102 - Bulones largos",
                                         "  A02 = 02 - Latas",
                                         "    A0301 = 0301 - Huerfana",
                                     }));
}

TEST(ExtraeRubroTipoProveedor, ReadsTheCodesBetweenTheBars)
{
    struct Caso {
        const char *key, *rubro, *tipo, *prov;
    };
    const Caso casos[] = {
        {"D|", "", "", ""},
        {"D|R1|", "R1", "", ""},
        {"D|R1|M1|", "R1", "M1", ""},
        {"D|R1|M1|P1|", "R1", "M1", "P1"},
        {"D|NULL|", "NULL", "", ""},
    };
    for (const auto &c : casos) {
        QString r, t, f = "x", p;
        FrmConsArticulos::ExtraeRubroTipoProveedor(c.key, r, t, f, p);
        EXPECT_EQ(r, c.rubro) << c.key;
        EXPECT_EQ(t, c.tipo) << c.key;
        EXPECT_EQ(p, c.prov) << c.key;
        EXPECT_EQ(f, "") << c.key;
    }
}
