// Quick description search, advanced filters, barcode box and the window's
// clicks and keys that run the list.
#include "ArticulosFixture.h"

#include "support/TecladoPostado.h"
#include "vb/ui.h"

#include <QApplication>
#include <QKeyEvent>

using namespace articulos_test;

namespace {
void Tecla(QWidget *w, int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &texto = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(w, &e);
}
} // namespace

class BusquedaTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        frm->Carga();
        frm->Campo("LISTA")->clear();
        frm->show();
    }
};

TEST_F(BusquedaTest, QuickSearchMatchesWordsInOrderOrTheDescriptionStart)
{
    struct Caso {
        bool contiene;
        const char *texto;
        QStringList codigos;
    };
    const Caso casos[] = {
        {true, "bulon 10", {"A1"}},          // words in typed order, anything between
        {true, "10 bulon", {}},              // not in that order
        {false, "bulon hex", {"A1"}},        // opens the description, blank kept
        {false, "bulon 10", {}},
        {true, "O'Brien", {}},               // a quote stays inside the literal
        {true, "bulon_de", {"A2"}},          // "_" is a pattern character
    };
    for (const auto &c : casos) {
        (c.contiene ? frm->OptSearch1 : frm->OptSearch0)->setChecked(true);
        frm->ListView1->ClearItems();
        frm->TxtBusqueda->setText(c.texto);
        frm->CmdAceptarBusqueda->click();
        EXPECT_EQ(Codigos(), c.codigos) << c.texto;
        EXPECT_TRUE(frm->TxtBusqueda->text().isEmpty());
        // A search lists every classification column.
        if (!c.codigos.isEmpty()) {
            EXPECT_FALSE(Fila(c.codigos[0])->SubItems(6).isEmpty()) << c.texto;
        }
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(BusquedaTest, BlankQuickSearchRunsNothingButEmptiesTheBox)
{
    frm->TxtBusqueda->setText("   ");
    frm->CmdAceptarBusqueda->click();
    EXPECT_TRUE(frm->UltimaConsulta().isEmpty());
    EXPECT_TRUE(frm->TxtBusqueda->text().isEmpty());
}

TEST_F(BusquedaTest, AdvancedFilterJoinsFilledFieldsInTableOrder)
{
    frm->Campo("DescripcionArticulo")->setText("bulon");
    frm->Campo("Codigo")->setText("A");
    frm->CmdBuscar->click();
    EXPECT_TRUE(frm->SentenciaActual().contains(
        " WHERE  VT_RubroTipoArtDesc.IdArticulo like '%A%' AND  Descripcion like '%bulon%' and  suspendido = 0 "))
        << frm->SentenciaActual().toStdString();
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2"}));

    frm->Campo("DescripcionArticulo")->clear();
    frm->Campo("Codigo")->clear();
    frm->Campo("DescripcionRubro")->setText("pint");
    frm->OptSearch0->setChecked(true);
    frm->CmdBuscar->click();
    EXPECT_TRUE(frm->SentenciaActual().contains(" WHERE  DescrRubros like 'pint%' and ")) << frm->SentenciaActual().toStdString();
    EXPECT_EQ(Codigos(), QStringList{"A3"});

    // Every field blank: every active item.
    frm->Campo("DescripcionRubro")->clear();
    frm->CmdBuscar->click();
    EXPECT_EQ(Codigos().size(), 4);
    EXPECT_EQ(Fila("A1")->SubItems(7), "P1-Proveedor Uno");
}

TEST_F(BusquedaTest, AdvancedFilterChecksThePriceClass)
{
    ops->answerMsg(ui::vbOK);
    frm->Campo("CLASE")->setText("6");
    frm->CmdBuscar->click();
    EXPECT_EQ(ops->prompts(), QStringList{"Clase de Precio incorrecta!"});
    EXPECT_TRUE(frm->UltimaConsulta().isEmpty());

    ops->clear();
    frm->Campo("CLASE")->setText("2abc");
    frm->CmdBuscar->click();
    EXPECT_EQ(frm->Campo("CLASE")->text(), "2");
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(frm->jPrecio, "Precio2");
}

TEST_F(BusquedaTest, BarcodeEnterFindsTheItemAndItsStock)
{
    // All-digit barcodes are stored and looked up right-aligned in 25.
    QString sql = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra) VALUES "
                                 "('                     1001', '                      123');"
                                 "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, Cantidad) "
                                 "VALUES ('IR', '9', '                     1001', '1', 6)");
    gBaseDatos().EjecutaConsultaSQL(sql);
    frm->TxtBarCode->setText("123");
    Tecla(frm->TxtBarCode, Qt::Key_Return);
    ASSERT_EQ(Codigos(), QStringList{"1001"});
    EXPECT_EQ(Fila("1001")->SubItems(10), "6");

    frm->TxtBarCode->setText(" 779002 ");
    Tecla(frm->TxtBarCode, Qt::Key_Return);
    EXPECT_EQ(Codigos(), QStringList{"A2"});
    EXPECT_TRUE(frm->SentenciaActual().contains("   codigobarra = '                   779002'"));

    // A barcode with letters is looked up as typed, its quote kept inside the literal.
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = 'AB''7' WHERE IdArticulo = 'A3'"));
    frm->TxtBarCode->setText("AB'7");
    Tecla(frm->TxtBarCode, Qt::Key_Return);
    EXPECT_EQ(Codigos(), QStringList{"A3"});
}

TEST_F(BusquedaTest, TreeClicksListTheirNodes)
{
    auto *marca = frm->TreeView1->topLevelItem(0)->child(1)->child(1); // D|R1|M2|
    ASSERT_EQ(FrmConsArticulos::Key(marca), "D|R1|M2|");
    frm->TreeView1_NodeClick(marca);
    EXPECT_EQ(Codigos(), QStringList{"A2"});

    auto *familia01 = frm->TreeView2->topLevelItem(0)->child(0);
    frm->TreeView2_NodeClick(familia01);
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2"}));

    // Collapsing the category root opens it again; a tab click empties the list.
    frm->TreeView1->collapseItem(frm->TreeView1->topLevelItem(0));
    EXPECT_TRUE(frm->TreeView1->topLevelItem(0)->isExpanded());
    frm->SSTab1->SetTab(1);
    EXPECT_EQ(frm->ListView1->Count(), 0);
}

// Shift+letter goes to its filter box from where nothing is typed (the
// list); a capital typed into a box is that box's text, whichever box.
TEST_F(BusquedaTest, ShiftLetterMovesToItsFilterFieldOnlyFromWhereNothingIsTyped)
{
    frm->activateWindow();
    Tecla(frm->ListView1, Qt::Key_D, Qt::ShiftModifier, "D");
    EXPECT_EQ(frm->focusWidget(), frm->Campo("DescripcionArticulo"));

    // Typed as a person types, capitals with Shift, through the event queue.
    const auto escribe = [](QWidget *w, const QString &texto) {
        for (QChar c : texto)
            testsupport::PostaTecla(w, testsupport::CodigoDeTecla(c), QString(c),
                                    c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        testsupport::VaciaCola();
    };
    for (const char *campo : {"Codigo", "DescripcionArticulo", "DescripcionFamilia", "NombreProveedor"}) {
        QLineEdit *caja = frm->Campo(campo);
        caja->clear();
        caja->setFocus();
        escribe(caja, QStringLiteral("Filtro Dic AMPR"));
        EXPECT_EQ(caja->text(), QStringLiteral("Filtro Dic AMPR")) << campo;
        EXPECT_EQ(frm->focusWidget(), caja) << campo;
    }
    for (const char *otro : {"DescripcionRubro", "DescripcionTipo", "CodigoArtProveedor"})
        EXPECT_TRUE(frm->Campo(otro)->text().isEmpty()) << otro;
}

// Typed on the list as a window system queues the keys, at once: the first
// letter opens the search box, the rest land in it, Enter runs the search,
// and what is typed while it loads waits for it and lands whole in the box.
TEST_F(BusquedaTest, QueuedKeysTypedOnTheListLandWholeInTheSearchBox)
{
    frm->OptSearch1->setChecked(true);
    frm->ListView1->ClearItems();
    frm->ListView1->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(frm->ListView1, QStringLiteral("bulon 10"));
    EXPECT_EQ(frm->TxtBusqueda->text(), QStringLiteral("Bulon 10"));
    testsupport::PostaTexto(frm->TxtBusqueda, QStringLiteral("\rtuer"));
    EXPECT_EQ(Codigos(), QStringList{"A1"});
    EXPECT_EQ(frm->TxtBusqueda->text(), QStringLiteral("Tuer"));
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
}
