// F5 in the item lookup window: the lookup of the field or grid cell the
// operator is in, and the filter search that takes its place.
#include "SeleccionFixture.h"

#include "vb/ui.h"

using namespace seleccion_test;
using C = FrmConsArticulos;

namespace {

TEST_F(SeleccionTest, F5WithAFilterFilledSearchesTheListInsteadOfALookup)
{
    frm->Campo(QStringLiteral("LISTA"))->clear();
    frm->Campo(QStringLiteral("DescripcionArticulo"))->setText(QStringLiteral("bulon"));
    QLineEdit *familia = frm->Campo(QStringLiteral("DescripcionFamilia"));
    frm->CampoActivo = familia;
    frm->cmdConsultar_Click();  // a lookup window would be an unanswered box
    QStringList codigos;
    for (auto *it : frm->ListView1->Items())
        codigos << it->Text();
    codigos.sort();
    EXPECT_EQ(codigos, QStringList({"A1", "A2"}));
    EXPECT_EQ(familia->text(), "");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SeleccionTest, F5WhereNoLookupExistsChangesNothing)
{
    G().SetTextMatrix(1, C::colCodigo, QStringLiteral("A1"));
    for (QLineEdit *caja : {frm->txtFields[3], frm->txtFields[10], frm->txtEdit2}) {
        G().SetRowCol(1, C::colCantidad);
        vb::SetTag(frm->txtEdit2, QString());  // the quantity cell has no lookup
        caja->setText(QStringLiteral("7"));
        frm->CampoActivo = caja;
        frm->cmdConsultar_Click();
        EXPECT_EQ(caja->text(), "7");
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(SeleccionTest, APriceListChosenWithF5IsWrittenAndChecked)
{
    QLineEdit *lista = frm->Campo(QStringLiteral("LISTA"));
    frm->CampoActivo = lista;
    Elige(QStringLiteral("Mostrador"));
    // The key works on the last field also from the list, with the button
    // disabled by a field without lookup.
    frm->CmdConsultar->setEnabled(false);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(frm->ListView1, &f5);
    EXPECT_EQ(lista->text().trimmed(), "2");
    EXPECT_EQ(frm->LblDescLPrecios->text(), "Mostrador");
    EXPECT_FALSE(frm->HuboError);
    // In no mode every list is offered.
    EXPECT_TRUE(gConsultas().SentenciaArmada().contains(QStringLiteral("FROM V_MA_PRECIOSCAB"), Qt::CaseInsensitive));
    EXPECT_FALSE(gConsultas().SentenciaArmada().contains(QStringLiteral("TIPOLISTA"), Qt::CaseInsensitive));
}

TEST_F(SeleccionTest, InSalesOrPurchasesF5OffersOnlyTheListsOfThatKind)
{
    Ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IdLista, Nombre, TipoLista) VALUES ('   7', 'Proveedores', 'C');"));
    QLineEdit *lista = frm->Campo(QStringLiteral("LISTA"));
    struct Caso {
        bool ventas;
        const char *ofrecida, *negada;
    } const casos[] = {{true, "Mostrador", "Proveedores"}, {false, "Proveedores", "Mostrador"}};
    for (const Caso &c : casos) {
        frm->EsVentas = c.ventas;
        frm->EsCompras = !c.ventas;
        QStringList nombres;
        ops->answerModal([&nombres](QDialog *d) {
            if (auto *w = qobject_cast<Lib_FrmCons3 *>(d))
                for (vb::ListItem *it : w->ListView1->Items())
                    nombres << it->Text().trimmed();
            return int(QDialog::Rejected);
        });
        frm->CampoActivo = lista;
        frm->cmdConsultar_Click();
        EXPECT_TRUE(nombres.contains(QString::fromLatin1(c.ofrecida))) << nombres.join(',').toStdString();
        EXPECT_FALSE(nombres.contains(QString::fromLatin1(c.negada))) << nombres.join(',').toStdString();
    }
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Modal).size(), 2u);
    EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join(" / ").toStdString();
}

TEST_F(SeleccionTest, AnItemChosenWithF5InTheCodeCellFillsTheLine)
{
    Muestra();
    Editor(1, QString());
    frm->CampoActivo = frm->txtEdit2;
    Elige(QStringLiteral("A2"));
    frm->cmdConsultar_Click();
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "A2");
    EXPECT_EQ(G().TextMatrix(1, C::colDescripcion), "Bulon de carrocero");
    EXPECT_TRUE(frm->txtEdit2->isHidden());
    EXPECT_EQ(G().Row(), 1);
    EXPECT_EQ(G().Col(), C::colCantidad);
}

} // namespace
