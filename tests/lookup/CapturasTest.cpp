// Pictures of the list and tree lookup windows on the demo storeroom.
#include "ConsultasFixture.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QImage>

using namespace consultas_test;

namespace {

// Opens the list and the tree window through ConsultaSearch on the demo data and saves a picture
// of each. The answers queued with answerModal run while the window is open, so each must be
// queued before its search and must close the window itself.
class Capturas : public ConsultasTest {};

TEST_F(Capturas, ListAndTreeWindowsOnTheDemoStoreroom)
{
    Abre(QString(), true);
    Definiciones();
    auto &c = gConsultas();
    c.CampoDevuelto = QStringLiteral("IDARTICULO");
    QImage lista, arbol;
    ops->answerModal([&](QDialog *d) {
        auto *w = qobject_cast<Lib_FrmCons3 *>(d);
        EXPECT_GT(w->ListView1->Count(), 10);
        w->CmbSearch[0]->setEditText(QStringLiteral("TOR"));
        // Taken after the search text is typed and before the button closes the window.
        lista = testsupport::GuardaCaptura(w, QStringLiteral("Lib_FrmCons3.png"));
        w->CmdCancelar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    Pedido p;
    p.sql = QStringLiteral("V_MA_ARTICULOS");
    c.ConsultaSearch(p.sql, p.cmps, p.clave, p.campo, p.where, p.opcional, p.arbol, p.defecto);
    EXPECT_FALSE(lista.isNull());

    c.CampoDevuelto = QStringLiteral("IDFAMILIA");
    ops->answerModal([&](QDialog *d) {
        auto *w = qobject_cast<Lib_FrmCons3Tree *>(d);
        EXPECT_GT(w->Nodos().size(), 5u);
        w->TreeV->expandAll();
        // Typing also moves the selection to the CABLES node, so the accept below returns its
        // code, 0201.
        w->CmbSearch[0]->setEditText(QStringLiteral("CABLES"));
        arbol = testsupport::GuardaCaptura(w, QStringLiteral("Lib_FrmCons3Tree.png"));
        w->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    Pedido q;
    q.sql = QStringLiteral("select * from V_TA_FAMILIAS");
    // This flag selects the tree window instead of the list.
    q.arbol = true;
    c.ConsultaSearch(q.sql, q.cmps, q.clave, q.campo, q.where, q.opcional, q.arbol, q.defecto);
    EXPECT_FALSE(arbol.isNull());
    EXPECT_EQ(c.ValorDevuelto.toString(), "0201");
}

} // namespace
