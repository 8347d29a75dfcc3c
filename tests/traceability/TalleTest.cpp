// The size, colour and sex breakdown on a real embedded database: reading
// and writing the two lists, adding lines, the accept questions, cancel and
// the cell editor's quantity and Delete keys.
#include "TrazabilidadDb.h"

#include "support/Screenshot.h"
#include "traceability/FrmTalle.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the window that breaks a quantity down by size, colour and sex. Keys such as M-ROJO-H and
// their quantities travel as two parallel texts delimited by bars, TalleColorSexo and Cantidades:
// Abre hands them in, the grid shows one line per key, and accepting writes them back, with
// CantidadPedida following the total if that is allowed and the operator agrees. The fixture has a
// blank and a trailing comma in the sizes, and lower-case defaults for REMERA, so loading has to
// tidy both. GORRO has defaults too, but with UsaTalle 0.
const char *Fixture = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'TallesHabilitados', 'S, M,L,'), ('DATOS', 'ColoresHabilitados', 'ROJO,AZUL');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaTalle, TalleDefault, ColorDefault, SexoDefault) VALUES
    ('REMERA', 'REMERA', 'UN', 1, 'l', 'AZUL', 'u'), ('GORRO', 'GORRO', 'UN', 0, 'L', 'AZUL', 'M');
)";

class TalleTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }

    // claves and cantidades are matched by place, the first key with the first quantity. The
    // fields are set before show(), which loads the settings and the lines.
    std::unique_ptr<FrmTalle> Abre(const QString &claves, const QString &cantidades, double pedida,
                                   const QString &articulo = QStringLiteral("REMERA"), bool permite = true)
    {
        auto f = std::make_unique<FrmTalle>();
        f->TalleColorSexo = claves;
        f->Cantidades = cantidades;
        f->CantidadPedida = pedida;
        f->eIdArticulo = articulo;
        f->ePermiteModificarCantidades = permite;
        f->show();
        return f;
    }
    // One text per line, key=quantity, without the heading row; an emptied line reads as a lone =.
    static QStringList Lineas(const FrmTalle &f)
    {
        QStringList l;
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r)
            l << f.MSFlexGrid1->TextMatrix(r, 0) + QLatin1Char('=') + f.MSFlexGrid1->TextMatrix(r, 1);
        return l;
    }
    static QStringList Items(const QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Edits as an operator does: the first character typed on the grid opens the editor, the rest
    // go into it, and Enter commits.
    void EditaCantidad(FrmTalle &f, int fila, const QString &valor)
    {
        f.MSFlexGrid1->SetRowCol(fila, 1);
        Escribe(f.MSFlexGrid1, valor.left(1));
        Escribe(f.txtEdit, valor.mid(1));
        Tecla(f.txtEdit, Qt::Key_Return, QStringLiteral("\r"));
    }
};

TEST_F(TalleTest, LoadMergesRepeatedKeysDropsWhatIsNoLongerOfferedAndTakesTheArticleDefaults)
{
    // "M" is offered as " M" in the setting: the window's own keys still match.
    auto f = Abre(QStringLiteral(" |M-ROJO-H|M-ROJO-H|S-VERDE-M|XL-ROJO-U|L--U| "), QStringLiteral("|2|3|1|1|4|"), 10);
    // M-ROJO-H comes twice and adds up to 2 + 3 = 5. S-VERDE-M goes because VERDE isn't offered
    // and XL-ROJO-U because XL isn't, while L--U stays with its blank colour.
    EXPECT_EQ(Lineas(*f), (QStringList{"M-ROJO-H=5", "L--U=4"}));
    EXPECT_EQ(Items(f->dpdTalle), (QStringList{"S", "M", "L"}));
    // The proposal is what is still missing: 10 - (5 + 4) = 1, so the quantities of the dropped
    // keys don't count.
    EXPECT_EQ(f->txtCantidad->text(), QStringLiteral("1"));
    EXPECT_EQ(f->dpdTalle->currentText(), QStringLiteral("L"));
    EXPECT_EQ(f->dpdColor->currentText(), QStringLiteral("AZUL"));
    // The sex list runs H, M, U, so index 2 is the U that the article holds as a lower-case u.
    EXPECT_EQ(f->dpdSexo->currentIndex(), 2);

    // An article that asks for no sizes keeps the first items.
    auto g = Abre(QString(), QString(), 1, QStringLiteral("GORRO"));
    EXPECT_EQ(g->dpdTalle->currentIndex(), 0);
    EXPECT_EQ(g->dpdSexo->currentIndex(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(TalleTest, SettingsWithoutValueOfferOnlySinDefinirAndMissingOnesNothing)
{
    // Both changes come before Abre, as the lists are filled while the window loads.
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '' WHERE Clave = 'TallesHabilitados'"));
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ColoresHabilitados'"));
    auto f = Abre(QString(), QString(), 1);
    EXPECT_EQ(Items(f->dpdTalle), QStringList{"SIN DEFINIR"});
    EXPECT_EQ(f->dpdColor->count(), 0);
}

TEST_F(TalleTest, EntryFieldsAddToTheLineOfTheSameKeyKeepingItsFirstSpelling)
{
    auto f = Abre(QStringLiteral("|m-rojo-H|"), QStringLiteral("|2|"), 10);
    f->dpdTalle->setCurrentText(QStringLiteral("M"));
    f->dpdColor->setCurrentText(QStringLiteral("ROJO"));
    f->dpdSexo->setCurrentIndex(0);
    f->txtCantidad->setText(QStringLiteral("3"));
    Tecla(f->txtCantidad, Qt::Key_Return, QStringLiteral("\r"));
    // Just the size changes; colour and sex keep their last choice, which gives S-ROJO-H. This
    // line goes in by calling txtCantidad_Enter instead of pressing the key.
    f->dpdTalle->setCurrentText(QStringLiteral("S"));
    f->txtCantidad->setText(QStringLiteral("7"));
    f->txtCantidad_Enter();
    // The 3 lands on the line handed in as m-rojo-H, 2 + 3 = 5, so keys are compared without
    // regard to case.
    EXPECT_EQ(Lineas(*f), (QStringList{"m-rojo-H=5", "S-ROJO-H=7"}));
    // 10 asked, 12 in lines: the proposal shows 0.
    EXPECT_EQ(f->txtCantidad->text(), QStringLiteral("0"));
}

// A key is posted as the line's lot, 25 characters at most: a longer one
// is refused where it is made, so no two sizes merge into one balance.
TEST_F(TalleTest, AKeyLongerThanALotIsRefused)
{
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'S,XXL' WHERE Clave = 'TallesHabilitados'"));
    Ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'ROJO,VERDE MILITAR OSCURO' WHERE Clave = 'ColoresHabilitados'"));
    auto f = Abre(QString(), QString(), 4);
    const QStringList antes = Lineas(*f);
    // XXL-VERDE MILITAR OSCURO-H has 26 characters. Cut to 25 it would end at the last hyphen, and
    // the H and M keys would be the same.
    for (const char *sexo : {"H", "M"}) {
        SCOPED_TRACE(sexo);
        ops->clear();
        f->dpdTalle->setCurrentText(QStringLiteral("XXL"));
        f->dpdColor->setCurrentText(QStringLiteral("VERDE MILITAR OSCURO"));
        f->dpdSexo->setCurrentIndex(QString::fromLatin1(sexo) == QLatin1String("H") ? 0 : 1);
        f->txtCantidad->setText(QStringLiteral("2"));
        ops->answerMsg(ui::vbOK);
        Tecla(f->txtCantidad, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_EQ(ops->prompts().size(), 1);
        // The message has to name the whole key, and the grid must be as it was before.
        EXPECT_TRUE(ops->prompts()[0].contains(QStringLiteral("XXL-VERDE MILITAR OSCURO-") + QString::fromLatin1(sexo)))
            << ops->prompts()[0].toStdString();
        EXPECT_EQ(Lineas(*f), antes);
    }
    // One that fits is taken.
    ops->clear();
    // The size is still XXL from the last pass, so the key is XXL-ROJO-H with 10 characters.
    f->dpdColor->setCurrentText(QStringLiteral("ROJO"));
    f->dpdSexo->setCurrentIndex(0);
    f->txtCantidad->setText(QStringLiteral("2"));
    Tecla(f->txtCantidad, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(ops->prompts().isEmpty());
    EXPECT_EQ(Lineas(*f), QStringList{"XXL-ROJO-H=2"});
}

TEST_F(TalleTest, AcceptComparesTheTotalWithTheRequestedQuantity)
{
    struct Caso {
        const char *nombre;
        double pedida;
        bool permite;
        int respuesta; // 0: no question expected
        const char *mensaje;
        bool acepta;
        double pedidaFinal;
        const char *claves, *cantidades;
    };
    // The lines total 5 in every case. Yes raises the requested 4 to 5 and accepts; No leaves the
    // 6 and the window isn't accepted; without permission to change it there's no question, just a
    // notice with both figures. The two lists end as they were handed in.
    const std::vector<Caso> casos = {
        {"equal", 5, true, 0, "", true, 5, "|M-ROJO-H|L-AZUL-U|", "|2|3|"},
        {"above, Yes", 4, true, ui::vbYes,
         "Las Cantidades informadas superan a las pedidas en el formulario.\r\nDesea modificar las cantidades del "
         "formulario?",
         true, 5, "|M-ROJO-H|L-AZUL-U|", "|2|3|"},
        {"below, No", 6, true, ui::vbNo,
         "Las Cantidades informadas son inferiores a las pedidas en el formulario.\r\nDesea modificar las cantidades "
         "del formulario?",
         false, 6, "|M-ROJO-H|L-AZUL-U|", "|2|3|"},
        {"above, not allowed", 4, false, ui::vbOK,
         "Las Cantidades informadas superan a las pedidas en el formulario.\r\nAjuste la Cantidades Informadas "
         "!\r\nCantidad Pedida= 4\r\nCantidad Informada= 5",
         false, 4, "|M-ROJO-H|L-AZUL-U|", "|2|3|"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        auto f = Abre(QStringLiteral("|M-ROJO-H|L-AZUL-U|"), QStringLiteral("|2|3|"), c.pedida, QStringLiteral("REMERA"),
                      c.permite);
        if (c.respuesta)
            ops->answerMsg(c.respuesta);
        Tecla(f->MSFlexGrid1, Qt::Key_F2);
        if (c.respuesta) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8(c.mensaje));
            // The question has No as its default button, so a hasty Enter doesn't change the
            // requested quantity.
            EXPECT_EQ(ops->boxes[0].style, c.permite ? ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2
                                                     : ui::vbExclamation);
        } else {
            EXPECT_TRUE(ops->boxes.empty());
        }
        EXPECT_EQ(f->result() == QDialog::Accepted, c.acepta);
        EXPECT_EQ(f->CantidadPedida, c.pedidaFinal);
        EXPECT_EQ(f->TalleColorSexo, QString::fromUtf8(c.claves));
        EXPECT_EQ(f->Cantidades, QString::fromUtf8(c.cantidades));
    }

    // No line at all and Yes: nothing asked for, two empty lists.
    ops->clear();
    // The total of 0 is below the 4 requested, so the question comes here too and Yes brings the
    // request down to 0.
    auto f = Abre(QString(), QString(), 4);
    ops->answerMsg(ui::vbYes);
    f->CmdAceptar->click();
    EXPECT_EQ(f->CantidadPedida, 0);
    EXPECT_EQ(f->TalleColorSexo, QString());
    EXPECT_EQ(f->Cantidades, QString());
}

// A caller may load and accept the window without ever showing it; the
// lists and the adopted quantity come back as from the shown window.
TEST_F(TalleTest, LoadedAndAcceptedWithoutBeingShown)
{
    FrmTalle f;
    f.TalleColorSexo = QStringLiteral("|M-ROJO-H|");
    f.Cantidades = QStringLiteral("|2|");
    f.CantidadPedida = 5;
    f.eIdArticulo = QStringLiteral("REMERA");
    f.ePermiteModificarCantidades = true;
    f.Form_Load();
    ASSERT_FALSE(f.isVisible());
    EXPECT_EQ(f.txtCantidad->text(), QStringLiteral("3"));
    // The proposal goes to the article's defaults; one more of size S tops it.
    f.txtCantidad_Enter();
    // The 3 went in as L-AZUL-U, spelled as the lists offer it and not as the article's lower-case
    // l and u. One more S makes 2 + 3 + 1 = 6 against 5.
    f.dpdTalle->setCurrentText(QStringLiteral("S"));
    f.txtCantidad->setText(QStringLiteral("1"));
    f.txtCantidad_Enter();
    ops->answerMsg(ui::vbYes);
    f.CmdAceptar_Click();
    EXPECT_EQ(ops->prompts(), QStringList{"Las Cantidades informadas superan a las pedidas en el formulario.\r\n"
                                          "Desea modificar las cantidades del formulario?"});
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(f.TalleColorSexo, QStringLiteral("|M-ROJO-H|L-AZUL-U|S-AZUL-U|"));
    EXPECT_EQ(f.Cantidades, QStringLiteral("|2|3|1|"));
    EXPECT_EQ(f.CantidadPedida, 6);
}

TEST_F(TalleTest, CancelClearsTheListsAndTheCloseBoxKeepsWhatWasHandedIn)
{
    auto f = Abre(QStringLiteral(" |M-ROJO-H| "), QStringLiteral(" |2| "), 2);
    // Escape in a list counts as Cancel. The keys end empty but the quantities become the text 0,
    // unlike an accepted window without lines, which returns two empty texts; the requested
    // quantity isn't touched.
    Tecla(f->dpdTalle, Qt::Key_Escape);
    EXPECT_EQ(f->TalleColorSexo, QString());
    EXPECT_EQ(f->Cantidades, QStringLiteral("0"));
    EXPECT_EQ(f->CantidadPedida, 2);

    auto g = Abre(QStringLiteral(" |M-ROJO-H| "), QStringLiteral(" |2| "), 2);
    // The close box returns the lists without the blanks around them, but otherwise unchanged.
    g->close();
    EXPECT_EQ(g->TalleColorSexo, QStringLiteral("|M-ROJO-H|"));
    EXPECT_EQ(g->Cantidades, QStringLiteral("|2|"));
}

TEST_F(TalleTest, CellEditorChangesRemovesAndRefusesQuantities)
{
    auto f = Abre(QStringLiteral("|M-ROJO-H|L-AZUL-U|S-ROJO-M|"), QStringLiteral("|2|3|4|"), 9);
    // The lines now add up to 2 + 6 + 4 = 12 against 9, so the proposal stops at 0 and doesn't go
    // to -3.
    EditaCantidad(*f, 2, QStringLiteral("6"));
    EXPECT_EQ(Lineas(*f), (QStringList{"M-ROJO-H=2", "L-AZUL-U=6", "S-ROJO-M=4"}));
    EXPECT_EQ(f->txtCantidad->text(), QStringLiteral("0"));

    // A negative quantity would count in the total but not in the lists.
    ops->answerMsg(ui::vbOK).answerMsg(ui::vbOK);
    // Two answers are queued, one for this refusal and one for the x typed next.
    EditaCantidad(*f, 3, QStringLiteral("-2"));
    EXPECT_EQ(ops->prompts(), QStringList{"La Cantidad no puede ser Menor a Cero"});
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al operador..."));
    Escribe(f->txtEdit, QStringLiteral("x"));
    Tecla(f->txtEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(ops->prompts().size(), 2);
    // Hiding the editor writes nothing, and the cell still has its 4.
    f->txtEdit->hide();
    EXPECT_EQ(f->MSFlexGrid1->TextMatrix(3, 1), QStringLiteral("4"));

    // 0 removes the line; Delete on row 1 only empties it.
    EditaCantidad(*f, 2, QStringLiteral("0"));
    // S-ROJO-M moves up from row 3 to row 2 when the line before it goes.
    EXPECT_EQ(Lineas(*f), (QStringList{"M-ROJO-H=2", "S-ROJO-M=4"}));
    f->MSFlexGrid1->SetRowCol(1, 1);
    Tecla(f->MSFlexGrid1, Qt::Key_Delete);
    EXPECT_EQ(Lineas(*f), (QStringList{"=", "S-ROJO-M=4"}));
    // On a row after the first, Delete takes the whole line out.
    f->MSFlexGrid1->SetRowCol(2, 1);
    Tecla(f->MSFlexGrid1, Qt::Key_Delete);
    EXPECT_EQ(Lineas(*f), QStringList{"="});
}

// However the operator leaves a quantity cell (Enter, a click on another
// cell, Aceptar at once) the same checks apply: a refused value never
// reaches the line, so the line's quantity and its breakdown agree.
TEST_F(TalleTest, EveryWayOfLeavingAQuantityChecksIt)
{
    enum Como { PorEnter, PorClic, PorAceptar };
    struct Caso {
        const char *valor;
        Como como;
        const char *rechazo; // "" when taken
    };
    const char *negativa = "La Cantidad no puede ser Menor a Cero";
    // The 3 leaves the total at the 5 requested, so accepting asks nothing. The 4 is just stored
    // by the click, with no accept after it.
    const std::vector<Caso> casos = {
        {"-3", PorEnter, negativa}, {"-3", PorClic, negativa}, {"-3", PorAceptar, negativa},
        {"x", PorClic, "La cantidad debe ser un número"}, {"4", PorClic, ""}, {"3", PorAceptar, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " way " + std::to_string(c.como));
        ops->clear();
        // 5 asked: M-ROJO-H 2 and L-AZUL-U 3; the second line is edited.
        auto f = Abre(QStringLiteral("|M-ROJO-H|L-AZUL-U|"), QStringLiteral("|2|3|"), 5);
        if (*c.rechazo)
            ops->answerMsg(ui::vbOK);
        f->MSFlexGrid1->SetRowCol(2, 1);
        Escribe(f->MSFlexGrid1, QString::fromUtf8(c.valor).left(1));
        Escribe(f->txtEdit, QString::fromUtf8(c.valor).mid(1));
        ASSERT_TRUE(f->txtEdit->isVisible());
        if (c.como == PorEnter)
            Tecla(f->txtEdit, Qt::Key_Return, QStringLiteral("\r"));
        else if (c.como == PorClic)
            Clic(f->MSFlexGrid1, 1, 1);
        else
            f->CmdAceptar->click();
        if (*c.rechazo) {
            ASSERT_EQ(ops->prompts(), QStringList{QString::fromUtf8(c.rechazo)});
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al operador..."));
            // A refused value keeps the window from being accepted, even when Aceptar was the way
            // the cell was left.
            EXPECT_NE(f->result(), int(QDialog::Accepted));
            if (c.como == PorClic) {
                // The line keeps its 3: accepting gives what the lists hold.
                EXPECT_EQ(Lineas(*f), (QStringList{"M-ROJO-H=2", "L-AZUL-U=3"}));
                // The refused text must no longer count here, otherwise this second try would be
                // stopped again.
                f->CmdAceptar->click();
                EXPECT_EQ(f->result(), int(QDialog::Accepted));
                EXPECT_EQ(f->CantidadPedida, 5);
                EXPECT_EQ(f->Cantidades, QStringLiteral("|2|3|"));
            }
            continue;
        }
        EXPECT_TRUE(ops->boxes.empty() || c.como == PorClic);
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(2, 1), QString::fromUtf8(c.valor));
        if (c.como == PorAceptar) {
            EXPECT_EQ(f->result(), int(QDialog::Accepted));
            EXPECT_EQ(f->Cantidades, QStringLiteral("|2|3|"));
        }
    }
}

TEST_F(TalleTest, AcceptTakesTheQuantityStillInTheEditor)
{
    auto f = Abre(QStringLiteral("|M-ROJO-H|"), QStringLiteral("|2|"), 5);
    f->MSFlexGrid1->SetRowCol(1, 1);
    Escribe(f->MSFlexGrid1, QStringLiteral("5"));
    Tecla(f->txtEdit, Qt::Key_F2);
    // The editor's 5 replaces the 2 and equals the request, so no question comes; with the old 2
    // there would be one.
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(f->Cantidades, QStringLiteral("|5|"));
}

TEST_F(TalleTest, Screenshot)
{
    // The lines cover 5 of the 8 requested, so the picture has both filled lines and a quantity
    // still to assign.
    auto f = Abre(QStringLiteral("|M-ROJO-H|L-AZUL-U|"), QStringLiteral("|2|3|"), 8);
    EXPECT_FALSE(testsupport::GuardaCaptura(f.get(), QStringLiteral("FrmTalle.png")).isNull());
    EncabezadosCompletos(f->MSFlexGrid1);
}

} // namespace
