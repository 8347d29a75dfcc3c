// "Autorizar Manual" confirms the request selected in the upper list. With
// none selected there (a row chosen on the "Confirmadas" tab is a request
// already confirmed), the operator is told where to choose one, and nothing
// is opened or stored.
#include "QuelvoFixture.h"

using namespace quelvo_test;

namespace {

class Manual : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString(), true);
    }
};

TEST_F(Manual, WithARowSelectedOnTheConfirmedTabItSaysWhereToChoose)
{
    FrmQuelvo &w = Ventana();
    const QStringList antes = Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL'");
    w.SSTab1->SetTab(1);
    ASSERT_GT(w.LvwAprobadas->Count(), 0);
    w.LvwAprobadas->SetSelectedItem(w.LvwAprobadas->Item(1));
    w.LvwCab->SetSelectedItem(nullptr);
    ops->answerMsg(ui::vbOK);
    w.CmdAutorizarManual_Click();
    EXPECT_EQ(ops->prompts(),
              QStringList({QString::fromUtf8("Elija la solicitud a confirmar en la lista de la solapa \"Solicitudes al "
                                             "Pañol\".")}));
    EXPECT_EQ(ops->pending(), 0u);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL'"), antes);
}

} // namespace
