// The tree lookup window: the families tree and the automatic prefix tree,
// finding a node while typing, the F5 filter, check propagation and what
// accepting returns.
#include "ConsultasFixture.h"

using namespace consultas_test;

namespace {

// Builds the tree lookup window on small tables and checks its shape, its searches and what it
// hands back. Ventana sets the query, the returned field and the check boxes and then runs
// Form_Load, which builds the nodes; the tests act on those nodes and read ValorDevuelto or
// Valores after CmdAceptar_Click. Padres turns a tree into a flat list of "code<parent" strings,
// so a whole shape is compared at once. Filas refills the ARB table for the trees nested by
// prefix.
class Arbol : public ConsultasTest {
protected:
    void SetUp() override
    {
        ConsultasTest::SetUp();
        Abre(QStringLiteral(
            "INSERT INTO V_TA_FAMILIAS VALUES ('01', 'FERRETERIA'), ('0101', 'TORNILLOS'), ('02', 'ELECTRICIDAD'),"
            " ('0201', 'CABLES'), ('0301', 'ACEITES');"
            "CREATE TABLE ARB (Orden integer, Cod varchar(10) COLLATE SUITE, Descripcion varchar(30) COLLATE SUITE);"
            "INSERT INTO TA_CCOSTO VALUES ('1', 'PRODUCCION'), ('101', 'ARMADO');"
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.01', 'CAJA');"
            "CREATE TABLE V_X (IdX varchar(4) COLLATE SUITE, Descripcion varchar(30) COLLATE SUITE, Activo int);"
            "INSERT INTO V_X VALUES ('1', 'TORNO', 1), ('2', 'FRESA', 1), ('3', 'TORRE', 0);"));
    }
    std::unique_ptr<Lib_FrmCons3Tree> Ventana(const QString &sql, const QString &campo = QString(), bool checks = false)
    {
        // The members must be set before Form_Load, which runs the query and fills the tree from
        // them. The window itself is not shown.
        auto w = std::make_unique<Lib_FrmCons3Tree>();
        w->Sql = sql;
        w->CampoDevuelto = campo;
        w->CheckBoxes = checks;
        w->Form_Load();
        return w;
    }
    void Filas(const QStringList &codigos)
    {
        // Emptied first, so a test can call this several times and the numbering in Orden starts
        // again at 1.
        Ejecuta(QStringLiteral("DELETE FROM ARB"));
        // Orden records the position in the list, so the query can return codes in an order that
        // is not their sort order. The second of "1", "10" is stored as (2, '10', 'D10').
        int i = 0;
        for (const QString &c : codigos)
            Ejecuta(QStringLiteral("INSERT INTO ARB VALUES (%1, '%2', 'D%2')").arg(++i).arg(c));
    }
    // The code of each node's parent, node by node ("" for the root's children).
    static QStringList Padres(const Lib_FrmCons3Tree &w)
    {
        QStringList r;
        // Node 0 is the root and has no parent, so the list starts at 1. Keys carry a leading
        // letter that mid(1) drops: A0101 under A01 gives "0101<01", and a child of the root,
        // whose key is just "A", gives "01<".
        for (size_t i = 1; i < w.Nodos().size(); ++i)
            r << Lib_FrmCons3Tree::Clave(w.Nodos()[i]).mid(1) + QLatin1Char('<') +
                     Lib_FrmCons3Tree::Clave(w.Nodos()[i]->parent()).mid(1);
        return r;
    }
};

TEST_F(Arbol, FamiliesHangUnderTheGreatestShorterCodeBeforeThem)
{
    auto w = Ventana(QStringLiteral("select * from v_ta_familias"), QStringLiteral("IDFAMILIA"));
    // 0301 has no family 03, so it lands under 02, the greatest shorter code before it, although
    // 02 is not its prefix.
    EXPECT_EQ(Padres(*w), (QStringList{"01<", "0101<01", "02<", "0201<02", "0301<02"}));
    EXPECT_EQ(w->Nodos()[0]->text(0), "Consulta...");
    EXPECT_EQ(w->Nodos()[2]->text(0), "0101 - TORNILLOS");
    // Accepting one family returns it as stored; an unknown code returns "".
    w->TreeV->setCurrentItem(w->Nodo(QStringLiteral("A0201")));
    w->CmdAceptar_Click();
    EXPECT_EQ(w->ValorDevuelto.toString(), "0201");
    // The root stands for no family, so accepting it must replace the earlier "0201" with an empty
    // value.
    w->TreeV->setCurrentItem(w->Nodos()[0]);
    w->CmdAceptar_Click();
    EXPECT_EQ(w->ValorDevuelto.toString(), "");
}

TEST_F(Arbol, AutomaticTreeNestsCodesByPrefixInQueryOrder)
{
    const QString sql = QStringLiteral("select Cod, Descripcion from ARB order by Orden");
    Filas({"1", "10", "2", "105"});
    // 105 comes after 2 and still finds 10, the longest earlier prefix, rather than 1 or the node
    // just before it.
    EXPECT_EQ(Padres(*Ventana(sql)), (QStringList{"1<", "10<1", "2<", "105<10"}));
    Filas({"105", "10", "1", "2"});
    // Only nodes already in the tree can be parents: 105 arrives before 10 and 1, stays under the
    // root and is not moved later.
    EXPECT_EQ(Padres(*Ventana(sql)), (QStringList{"105<", "10<", "1<", "2<"}));
    // With no rows the tree holds its root alone, and accepting still works.
    Filas({});
    auto vacio = Ventana(sql, QStringLiteral("IDFAMILIA"));
    ASSERT_EQ(vacio->Nodos().size(), 1u);
    vacio->CmdAceptar_Click();
    EXPECT_EQ(vacio->ValorDevuelto.toString(), "");
}

TEST_F(Arbol, CheckingANodeChecksSixLevelsBelowItAndAcceptReturnsCheckedCodes)
{
    // Each code up to 12345678 extends the one before by a digit, so they form a single chain,
    // with 2 beside it.
    Filas({"1", "12", "123", "1234", "12345", "123456", "1234567", "12345678", "2"});
    auto w = Ventana(QStringLiteral("select Cod, Descripcion from ARB order by Orden"), QStringLiteral("codigo"), true);
    w->Nodo(QStringLiteral("A1"))->setCheckState(0, Qt::Checked);
    // From 1, the six levels are 12, 123, 1234, 12345, 123456 and 1234567; the next one down stays
    // unchecked.
    EXPECT_EQ(w->Nodo(QStringLiteral("A1234567"))->checkState(0), Qt::Checked);
    EXPECT_EQ(w->Nodo(QStringLiteral("A12345678"))->checkState(0), Qt::Unchecked);
    w->Nodo(QStringLiteral("A"))->setCheckState(0, Qt::Checked);
    // Clearing works downwards in the same way and takes 123 to 12345678 with it, while 1 and the
    // root above keep their checks.
    w->Nodo(QStringLiteral("A12"))->setCheckState(0, Qt::Unchecked);
    w->CmdAceptar_Click();
    ASSERT_TRUE(w->Valores);
    // The root's empty code too; 12345678 lies seven levels below the root.
    EXPECT_EQ(*w->Valores, (QStringList{"", "1", "2"}));
}

TEST_F(Arbol, OneNodeIsLookedUpInItsTable)
{
    auto w = Ventana(QStringLiteral("select CODIGO, DESCRIPCION from TA_CCOSTO order by CODIGO"), QStringLiteral("CODIGO"));
    w->TreeV->setCurrentItem(w->Nodo(QStringLiteral("A101")));
    w->CmdAceptar_Click();
    EXPECT_EQ(w->ValorDevuelto.toString(), "101");
    // A code that is no cost centre is sought among the accounts.
    auto cuentas = Ventana(QStringLiteral("select Codigo, Descripcion from MA_CUENTAS"), QStringLiteral("CODIGO"));
    cuentas->TreeV->setCurrentItem(cuentas->Nodo(QStringLiteral("A1.1.01")));
    cuentas->CmdAceptar_Click();
    EXPECT_EQ(cuentas->ValorDevuelto.toString(), "1.1.01");
}

TEST_F(Arbol, TypingFindsByCodeOrDescriptionAndF5FiltersTheDescription)
{
    auto w = Ventana(QStringLiteral("SELECT IdX, Descripcion FROM V_X WHERE Activo = 1 ORDER BY IdX"));
    w->CmbSearch[0]->setEditText(QStringLiteral("con"));
    // The root takes part in the search: "con" matches its caption "Consulta..." whatever the
    // case.
    EXPECT_EQ(w->TreeV->currentItem(), w->Nodos()[0]);
    w->CmbSearch[0]->setEditText(QStringLiteral("fre"));
    EXPECT_EQ(w->TreeV->currentItem(), w->Nodo(QStringLiteral("A2")));
    w->CmbSearch[0]->setEditText(QStringLiteral("tor"));
    // 116 is the key code of F5.
    w->CmbSearch_KeyDown(0, 116, 0);
    // The new condition goes between the existing WHERE and the ORDER BY, so Activo = 1 still
    // holds: TORNO remains and TORRE, with Activo 0, stays out. That leaves the root and one node.
    EXPECT_EQ(w->Sql, "SELECT IdX, Descripcion FROM V_X WHERE Activo = 1  and Descripcion like '%tor%' ORDER BY IdX");
    EXPECT_EQ(w->Nodos().size(), 2u);
    EXPECT_EQ(w->CmbSearch[0]->currentText(), "");
    // Without WHERE and ORDER BY the whole query is the head; a quote stays inside the literal.
    auto sin = Ventana(QStringLiteral("SELECT IdX, Descripcion FROM V_X"));
    sin->CmbSearch[0]->setEditText(QStringLiteral("o'"));
    sin->CmbSearch_KeyDown(0, 116, 0);
    EXPECT_EQ(sin->Sql, "SELECT IdX, Descripcion FROM V_X where Descripcion like '%o''%' ");
    // No description contains o', so only the root is left; the doubled quote keeps the statement
    // valid and no message appears.
    EXPECT_EQ(sin->Nodos().size(), 1u);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Arbol, CancelReturnsNothing)
{
    auto w = Ventana(QStringLiteral("select Cod, Descripcion from ARB"), QStringLiteral("CODIGO"));
    w->CmdCancelar_Click();
    EXPECT_EQ(w->ValorDevuelto.toString(), "");
    // The lists exist only after an accept; a caller must test these pointers before using them.
    EXPECT_EQ(w->Valores, nullptr);
    EXPECT_EQ(w->CmpsDevueltos, nullptr);
}

} // namespace
