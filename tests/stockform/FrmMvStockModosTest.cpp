// The window's modes, its load, the type list and the reset.
#include "MvStockDb.h"

#include "db/DB_Dll.h"
#include "stockform/Toolvex.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Opens the stock window under different mode words and users and checks what it then shows and
// allows: flags, caption, voucher types, proposed numbers, toolbar and fields. Each case gets its
// window from Abre, then reads its public state or calls its handlers directly, as the controls
// would. Message boxes go through ops, so an answer has to be queued before the call that raises
// the box, and the boxes shown are counted afterwards. A second fixture adds a stored storeroom
// request, to check that a window turned over to one request gets its full type list back.
class Modos : public MvStockDbTest {};

// Runs one table through the load, a fresh window per row. The mode word is matched without regard
// to case: solo_movimientos and SOLO_AJUSTES both work. The user matters in transfer mode, where
// "1" lets JEFE modify and refuses OPER, while SOLO_AJUSTES refuses even JEFE.
TEST_F(Modos, EachModeWordSetsItsFlagsCaptionTypesAndRightToModify)
{
    struct Caso {
        const char *modo, *usuario;
        bool transf, soloMov, soloAj, parte, permite;
        const char *tipos;
        const char *modelo;
    };
    // The order matters at the end: the check after the loop expects the global parameter to hold
    // the last row's word, so a row added below the RM one must change that check too.
    const Caso casos[] = {
        {"", "OPER", false, false, false, false, true, "AJN,AJP,IR,VS,FCC,FPC", ""},
        {"0", "OPER", false, false, false, false, true, "AJN,AJP,IR,VS,FCC,FPC", ""},
        {"1", "JEFE", true, false, false, false, true, "TR", ""},
        {"1", "OPER", true, false, false, false, false, "TR", ""},
        {"solo_movimientos", "JEFE", false, true, false, false, false, "IR,VS,FCC,FPC", ""},
        {"SOLO_AJUSTES", "JEFE", false, false, true, false, false, "AJN,AJP", ""},
        {"ANULA_PARTE", "OPER", false, false, false, true, true, "DVPE", ""},
        {"IR", "JEFE", false, false, false, false, false, "IR", ""},
        {"VS", "JEFE", false, false, false, false, false, "VS", ""},
        {"modelo_Ajuste", "OPER", false, false, false, false, true, "AJN,AJP,IR,VS,FCC,FPC", "AJUSTE"},
        // A request key without a request number is an ordinary word.
        {"RM  00010000012X|", "OPER", false, false, false, false, true, "AJN,AJP,IR,VS,FCC,FPC", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + "/" + c.usuario);
        // A model the database lacks is said at the load; called from the
        // program, the window goes on as the mode's.
        if (*c.modelo)
            ops->answerMsg(ui::vbOK);
        auto f = Abre(QString::fromLatin1(c.modo), QString::fromLatin1(c.usuario));
        if (*c.modelo) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("no tiene el modelo de comprobante ") +
                                                      QString::fromLatin1(c.modelo)))
                << ops->boxes[0].prompt.toStdString();
            // Drops the model's box once it is checked, so that the last expectation of the pass,
            // no boxes at all, holds for every row.
            ops->clear();
        }
        EXPECT_EQ(f->pEsTransferencia, c.transf);
        EXPECT_EQ(f->pSoloMovimientos, c.soloMov);
        EXPECT_EQ(f->pSoloAjustes, c.soloAj);
        EXPECT_EQ(f->pEsParteEgreso, c.parte);
        EXPECT_EQ(f->gPermiteModificar, c.permite);
        EXPECT_FALSE(f->lModoSolicitud);
        EXPECT_EQ(Tipos(*f).join(QLatin1Char(',')), QString::fromLatin1(c.tipos));
        // The model name is what follows "modelo_", in capitals: modelo_Ajuste gives AJUSTE. In
        // the other modes it stays empty.
        EXPECT_EQ(f->NombreModelo, QString::fromLatin1(c.modelo));
        // A model names itself in the caption, found or not.
        EXPECT_EQ(f->windowTitle(), *c.modelo ? QStringLiteral("Carga Mov. de Stock - ") + QString::fromLatin1(c.modelo)
                                    : c.parte ? QStringLiteral("Devolucion de Parte de Consumo")
                                              : QStringLiteral("Movimientos de Stock"));
        // Uses isHidden because isVisible also answers false for a child whose window has not been
        // shown; only the control's own setting counts here.
        EXPECT_EQ(!f->CmdCargar->isHidden(), c.transf);
        // Transfers: destination shown, supplier hidden, list locked.
        EXPECT_EQ(!f->Campo("IdDepositoDestino")->isHidden(), c.transf);
        EXPECT_EQ(f->Campo("CuentaProveedor")->isHidden(), c.transf);
        EXPECT_EQ(f->CmbLista->isEnabled(), !c.transf);
        EXPECT_EQ(f->NombreTabla, "V_MV_Stock");
        EXPECT_EQ(f->Campo("FECHA")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        EXPECT_TRUE(ops->boxes.empty());
    }
    // The whole word is kept as it was passed, bar and spaces included, even though it did not
    // start request mode.
    EXPECT_EQ(ModGlobal::gParametroAdicional, "RM  00010000012X|");
}

TEST_F(Modos, AdministratorValuesReadAsTheSuiteReadsBooleans)
{
    struct Caso { const char *valor; bool admin; };
    // The column is numeric here: only -1 and 1 read as yes.
    const Caso casos[] = {{"NULL", false}, {"0", false}, {"2", false}, {"1", true}, {"-1", true}};
    // Transfer mode "1" is used because the right to modify depends there on the administrator
    // value. The value is written before the window opens, since the right is settled by the load.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        QString sql = QStringLiteral("UPDATE TA_USUARIOS SET ADMINISTRADOR = %1 WHERE NOMBRE = 'OPER'").arg(c.valor);
        gBaseDatos().EjecutaConsultaSQL(sql);
        // Three of the values expect the same "no", so an update that failed would leave the
        // previous value and still pass; the error count rules that out.
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << gBaseDatos().gCnn().Errors().Item(0).Description.toStdString();
        auto f = Abre(QStringLiteral("1"));
        EXPECT_EQ(f->gPermiteModificar, c.admin);
    }
}

TEST_F(Modos, RequestModeCreatesTheRequestTypeAndFillsTheOrigin)
{
    // The key is a type of four characters, padded with spaces, then the voucher number up to the
    // bar: "RM  " and 000100000012X. The last argument is the request number that makes this a
    // request.
    auto f = Abre(QStringLiteral("RM  000100000012X|"), QStringLiteral("OPER"), 12);
    EXPECT_TRUE(f->lModoSolicitud);
    EXPECT_EQ(f->TcOrigenSolicitud, "RM  ");
    EXPECT_EQ(f->CpteOrigenSolicitud, "000100000012X");
    ASSERT_EQ(Tipos(*f), QStringList({"SPNL"}));
    EXPECT_EQ(f->CmbLista->itemText(0), FrmMvStock::ItemTipo("SPNL", "SOLICITUD PAÑOL"));
    EXPECT_EQ(f->LblES->text(), "[S]");
    EXPECT_EQ(f->Campo("TC_Origen")->text(), "RM  ");
    // The 13 characters are cut 4, 8 and 1: 0001 is the branch, 00000012 the number and X the
    // letter.
    EXPECT_EQ(f->Campo("SUCURSAL_O")->text(), "0001");
    EXPECT_EQ(f->Campo("NUMERO_O")->text(), "00000012");
    EXPECT_EQ(f->Campo("LETRA_O")->text(), "X");
    // Reads the created type column by column. It is a stock type with sign 1, letter X, numbers
    // from 1 to 99999999 and no edited numbering; the business unit is left null.
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   "SELECT CODIGO, DESCRIPCION, Sistema, DEBEHABER, ES, PIDEVENCIMIENTO, "
                                   "ModificaNumeracion, Letras, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA, X_SUC_DEFAULT, "
                                   "signo, TALONARIO, UNEGOCIO FROM V_TA_CPTE WHERE CODIGO = 'SPNL'"),
              QStringList({"SPNL|SOLICITUD PAÑOL|STOCK|D|S|0|false|X|1|1|99999999|1|1|0|<null>"}));
    // A second opening finds it and adds none.
    auto g = Abre(QStringLiteral("RM  000100000012X|"), QStringLiteral("OPER"), 12);
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), "SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = 'SPNL'"),
              QStringList({"1"}));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Modos, RetailHidesReceiptsFromUsersWhoAreNotAdministrators)
{
    // Has to come before the windows are opened, as the type list is filled by the load. The
    // setting takes only IR away, and only from OPER.
    Configura("RETAIL", "SI");
    EXPECT_EQ(Tipos(*Abre("0", "JEFE")), QStringList({"AJN", "AJP", "IR", "VS", "FCC", "FPC"}));
    EXPECT_EQ(Tipos(*Abre("0", "OPER")), QStringList({"AJN", "AJP", "VS", "FCC", "FPC"}));
    // In receipt mode the list stays empty: the load says why, once, and
    // selects nothing.
    ops->answerMsg(ui::vbOK);
    // This mode offers IR alone, so taking it from OPER leaves nothing to select.
    auto f = Abre("IR", "OPER");
    EXPECT_TRUE(Tipos(*f).isEmpty());
    ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador");
    EXPECT_TRUE(ops->boxes[0].prompt.contains("el tipo IR lo usan solo los administradores")) << ops->boxes[0].prompt.toStdString();
}

TEST_F(Modos, TypeItemsCarryTheCodeTwiceAroundThePaddedDescription)
{
    // The description's outer spaces are trimmed before padding. Of the 91 characters, "  TR - "
    // takes 7 and the closing code 4, which leaves 80 for the description. The code at the end has
    // a fixed width, so it can be read back from the last four characters.
    const QString item = FrmMvStock::ItemTipo("TR", "  TRANSFERENCIA ");
    EXPECT_EQ(item.size(), 91);
    EXPECT_TRUE(item.startsWith("  TR - TRANSFERENCIA   "));
    EXPECT_TRUE(item.endsWith("  TR"));
    auto f = Abre("1", "JEFE");
    EXPECT_EQ(f->FNTC(), "TR");
    EXPECT_EQ(f->LblES->text(), "[S]");
}

TEST_F(Modos, NumberIsProposedForEachTypeButNotForPurchases)
{
    auto f = Abre("0", "JEFE");
    EXPECT_EQ(f->FNTC(), "AJN");
    EXPECT_EQ(f->Campo("SUCURSAL")->text(), "0001");
    EXPECT_EQ(f->Campo("NUMERO")->text(), "00000007");
    EXPECT_EQ(f->Campo("LETRA")->text(), "X");
    // Moving the index is followed by an explicit call to the click handler, which is what
    // proposes the number; VS has its own branch, 0002, and its own counter.
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("VS"));
    f->CmbLista_Click();
    EXPECT_EQ(f->Campo("SUCURSAL")->text(), "0002");
    EXPECT_EQ(f->Campo("NUMERO")->text(), "00000040");
    EXPECT_EQ(f->LblES->text(), "[S]");
    // A purchase type keeps the number of the type before it.
    ops->answerMsg(ui::vbOK);
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("FCC"));
    f->CmbLista_Click();
    EXPECT_EQ(f->Campo("NUMERO")->text(), "00000040");
    // Any key in the list proposes the number again, over a typed one.
    f->Campo("NUMERO")->setText("00000099");
    // The handler takes the key by reference and sets it to 0, so the list does not act on it. The
    // number becomes AJP's own, 00000002, in place of the typed 00000099.
    int tecla = 65;
    f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
    f->CmbLista_KeyDown(tecla, 0);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(f->Campo("NUMERO")->text(), "00000002");
}

TEST_F(Modos, ResetAndEntryStatesSetTheToolbarGridAndButtons)
{
    auto f = Abre("0");
    Toolvex *t = f->Toolvex1;
    // One row per button, with its state after a reset and while lines are being entered. Closing
    // is the only one available in both; the others swap.
    struct Estado { int id; bool reset, entrada; };
    const Estado tabla[] = {
        {Toolvex::PropReporte, true, false}, {Toolvex::PropBorrar, false, true}, {Toolvex::PropPlanilla, false, true},
        {Toolvex::PropGrabar, false, true},  {Toolvex::PropNuevo, true, false},  {Toolvex::PropCerrar, true, true},
    };
    EXPECT_TRUE(t->Disponible());
    for (const Estado &e : tabla)
        EXPECT_EQ(t->Habilitado(e.id), e.reset) << std::hex << e.id;
    EXPECT_FALSE(f->MSFlexGrid2->isEnabled());
    EXPECT_FALSE(f->CmdBorrador->isEnabled());
    f->DetalleOn(true);
    for (const Estado &e : tabla)
        EXPECT_EQ(t->Habilitado(e.id), e.entrada) << std::hex << e.id;
    EXPECT_TRUE(f->MSFlexGrid2->isEnabled());
    EXPECT_TRUE(f->CmdBorrador->isEnabled());
    // Entry starts with the cursor on the first article line, in its code column.
    EXPECT_EQ(f->MSFlexGrid2->Row(), 1);
    EXPECT_EQ(f->MSFlexGrid2->Col(), 0);
    // A reset brings the window back: flags down, toolbar ready, grid off.
    f->lEsAlta = f->lGrabando = true;
    t->SetDisponible(false);
    f->Inicializa();
    EXPECT_FALSE(f->lEsAlta);
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(t->Disponible());
    EXPECT_FALSE(f->MSFlexGrid2->isEnabled());
    // Returns of consumption parts never offer the import; a model keeps "new" available.
    auto p = Abre("ANULA_PARTE");
    p->DetalleOn(true);
    EXPECT_FALSE(p->Toolvex1->Habilitado(Toolvex::PropPlanilla));
    ops->answerMsg(ui::vbOK);  // the model X the database lacks is said
    auto m = Abre("MODELO_X");
    m->DetalleOn(true);
    EXPECT_TRUE(m->Toolvex1->Habilitado(Toolvex::PropNuevo));
    // The type list takes the lookup away.
    t->SetHabilitado(Toolvex::PropConsultar, true);
    f->CmbLista_GotFocus();
    EXPECT_FALSE(t->Habilitado(Toolvex::PropConsultar));
}

TEST_F(Modos, UnloadHidesTheWindowAndEndsTheProgramOnlyWhenItIsTheMainWindow)
{
    auto f = Abre("0");
    f->show();
    f->Form_Unload();
    EXPECT_TRUE(f->isHidden());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    auto g = Abre("0");
    // Marks the window as not called from the program; closing it then ends the application, which
    // surfaces here as an exception. The first window, left as Abre opened it, is merely hidden.
    g->pLlamadaInterna = false;
    EXPECT_THROW(g->Form_Unload(), app::Ended);
}

// A storeroom request called up in a window of every movement (its type
// chosen, its number typed): the window was made a request's for that
// voucher only, so leaving it offers the mode's types again.
class SolicitudLlamada : public MvStockDbTest {
protected:
    // Adds the SPNL type, so that the plain mode lists it, and a request 000100000005X with one
    // line of 2 units of A1 whose origin is OT 000100000078X.
    QString Extra() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES, Signo, Letras, X_SUC_DEFAULT,"
            " X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('SPNL', 0, 'SOLICITUD PANOL', 'STOCK', 'S', -1, 'X', 1,"
            " 1, 99999999, 1);"
            "INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000005X', '   1');"
            "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, TcOrigen, CpteOrigen)"
            " VALUES ('000100000005X', 1, 'A1', 2, 0, 'OT', '000100000078X');");
    }
};

TEST_F(SolicitudLlamada, CancelAndNewOfferTheModesTypesAgain)
{
    for (const char *comando : {"CANCELAR", "NUEVO"}) {
        SCOPED_TRACE(comando);
        auto f = Abre(QString(), QStringLiteral("JEFE"));
        // Taken before the request is called up; both commands must bring back exactly this list,
        // in the same order.
        const QStringList tipos = Tipos(*f);
        ASSERT_TRUE(tipos.contains(QStringLiteral("SPNL"))) << tipos.join(QLatin1Char(',')).toStdString();
        vb::SetListIndex(f->CmbLista, tipos.indexOf(QStringLiteral("SPNL")));
        f->CmbLista_Click();
        f->Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
        f->Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000005"));
        QLineEdit *letra = f->Campo(QStringLiteral("LETRA"));
        letra->setText(QStringLiteral("X"));
        // Branch and number are filled in before the letter is validated, because this validation
        // is what looks up the complete number 000100000005X and turns the window into a
        // request's.
        f->CampoValida(letra);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(f->lModoSolicitud);
        // OT comes from the stored request line, which shows that the request was really loaded
        // and not just its mode switched on.
        EXPECT_EQ(f->Campo(QStringLiteral("TC_Origen"))->text(), QStringLiteral("OT"));

        // Only cancelling asks for confirmation, so the answer is queued for that command alone.
        if (QString::fromLatin1(comando) == QStringLiteral("CANCELAR"))
            ops->answerMsg(ui::vbYes);
        QString clave = QString::fromLatin1(comando);
        f->Toolvex1_Event9(clave);
        EXPECT_EQ(Tipos(*f), tipos);
        EXPECT_FALSE(f->lModoSolicitud);
        EXPECT_EQ(f->TcOrigenSolicitud, QString());
        EXPECT_EQ(f->CpteOrigenSolicitud, QString());
        // Every type the mode offers is taken again, SPNL too.
        vb::SetListIndex(f->CmbLista, tipos.indexOf(QStringLiteral("VS")));
        // The type list could look right while the window still held to the request's type, so
        // another type is chosen and must stay selected.
        f->CmbLista_Click();
        EXPECT_EQ(f->CmbLista->currentText().right(4).trimmed(), QStringLiteral("VS"));
    }
}

} // namespace
