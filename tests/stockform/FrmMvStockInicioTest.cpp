// Load details, default warehouse, saved column widths, resize, key
// preview, menu and the scanned-document viewer.
#include "MvStockDb.h"

#include "db/DB_Dll.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Cfg.h"
#include "stockform/Toolvex.h"
#include "vb/VbControls.h"

#include <QAction>
#include <QCheckBox>
#include "shell/PictureBox.h"
#include "vb/VbControls.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

class Inicio : public MvStockDbTest {};

TEST_F(Inicio, HelpBoxForSlashQuestionMarkWithBlanksThenTheLoadGoesOn)
{
    // The answer is queued first because the box opens inside Form_Load.
    ops->answerMsg(ui::vbOK);
    // This test doesn't go through Abre: it sets the user and the command line itself, so that
    // both are in place before Form_Load runs.
    ModGlobal::gUsuarioSistema = "OPER";
    FrmMvStockPrueba f;
    f.ComandoLinea = QStringLiteral("  / ? ");
    f.pLlamadaInterna = true;
    f.Form_Load();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador");
    // Information, not an error: every word the window takes, one a line.
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(" Estos son los parametros adicionales aceptados: \r\r ParametroAdicional =   --"));
    for (const char *palabra : {"1", "SOLO_MOVIMIENTOS", "SOLO_AJUSTES", "ANULA_PARTE", "0", "IR", "VS", "MODELO_nombre"})
        EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("\r ParametroAdicional = %1  -- ").arg(QLatin1String(palabra))))
            << palabra;
    // Two returns open the list and one stands before each of the eight words, which makes ten;
    // exactly one more is accepted in the rest of the text.
    EXPECT_EQ(ops->boxes[0].prompt.count('\r'), 11);
    EXPECT_EQ(FrmMvStockPrueba::TextoAyudaParametros(), ops->boxes[0].prompt);
    // A filled type list proves that the load ran on after the help box was closed.
    EXPECT_EQ(f.CmbLista->count(), 6);
}

TEST_F(Inicio, ConfigurationValuesAndCompanyLabelsAreReadAtLoad)
{
    // The values have to be stored before Abre, since the load is what reads them. The lower-case
    // "si" and the blanks around the TIPOEAN text are deliberate: the first must count as yes and
    // the second must come out trimmed.
    Configura("nombre", "PAÑOL CENTRAL");
    Configura("calle", "Belgrano");
    Configura("numero", "120");
    Configura("localidad", "Rosario");
    Configura("telefono", "4400");
    Configura("ConsultaPorCodigo", "si");
    Configura("Stk_Nivel2", "15");
    Configura("AsignacionAutomaticaDeLoteING", "SI");
    Configura("TIPOEAN", " 2PPPPPTTTTTD ");
    Configura("UsaTipoArtEnDescripcionDeArt", "NO");
    auto f = Abre("0");
    EXPECT_EQ(f->LblEmpresa[0]->text(), "PAÑOL CENTRAL");
    EXPECT_EQ(f->LblEmpresa[1]->text(), "Belgrano 120 Rosario\r\nTel:4400");
    EXPECT_TRUE(f->lConsultaPorCodigo);
    // Only the second level is configured above, so the first shows the value used when nothing is
    // stored.
    EXPECT_EQ(f->NivelStock1, QVariant(0));
    EXPECT_EQ(f->NivelStock2, QVariant("15"));
    EXPECT_TRUE(ModGlobal::gAsignaLoteIng);
    EXPECT_EQ(ModGlobal::gTipoEAN, "2PPPPPTTTTTD");
    EXPECT_FALSE(f->lTipoArtEnDescripcion);
    EXPECT_EQ(f->CarpetaImagenes, "Imagenes\\ImagenesWeb\\");
    EXPECT_TRUE(f->ChkStockDeposito->isChecked());
    // No logo file: the logo is hidden.
    EXPECT_TRUE(f->PicLogo->isHidden());
    // Automatic lots (read by this load; start-up reads them too): from the
    // next layout on, the lot column is laid out for a 20-character lot.
    f->CmbLista_Click();
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(0, FrmMvStock::colNroLote), "Nro. Lote");
    // The expected width is measured with the form itself, so the check doesn't depend on the font
    // of the machine.
    EXPECT_EQ(f->MSFlexGrid2->ColWidth(FrmMvStock::colNroLote), vb::TextWidth(f.get(), QString(20, 'X')));
}

class Depositos : public MvStockDbTest {
protected:
    // The code keeps its leading blanks, '   7', and the UNegocio values in the cases below repeat
    // them so that user and unit match.
    QString Extra() const override
    {
        return QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, DEPOSITOSASOCIADOS) VALUES ('   7', 'PLANTA', '0002');");
    }
};

// Each case removes the source that won before it: the user's 0001 beats the unit's 0002, the
// unit's 0002 beats the default, and with both NULL the configured 0009 is left.
TEST_F(Depositos, UserBeforeBusinessUnitBeforeTypeBeforeDefault)
{
    Configura("DepositoDefault", "0009");
    struct Caso { const char *usuarioDep, *unidad, *esperado; };
    const Caso casos[] = {
        {"'0001'", "'   7'", "0001"},
        {"NULL", "'   7'", "0002"},
        {"NULL", "NULL", "0009"},   // the first type (AJN) has none either
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        // The values go into the statement as they stand, so the cases carry their own quotes and
        // can also pass a bare NULL.
        Ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET IDDEPOSITO = %1, UNegocio = %2 WHERE NOMBRE = 'OPER'")
                    .arg(c.usuarioDep, c.unidad));
        auto f = Abre("0");
        EXPECT_EQ(f->Campo("IdDeposito")->text(), c.esperado);
        // Choosing a type with its own warehouse writes it over the user's.
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("VS"));
        f->CmbLista_Click();
        EXPECT_EQ(f->Campo("IdDeposito")->text(), "0003");
        // AJP has no warehouse of its own, so the configured default replaces the 0003 of VS. The
        // user's or the unit's warehouse doesn't come back, even in the first case, where the user
        // has 0001.
        f->CmbLista->setCurrentIndex(Tipos(*f).indexOf("AJP"));
        f->CmbLista_Click();
        EXPECT_EQ(f->Campo("IdDeposito")->text(), "0009");
    }
}

// The user and the first type, AJN, both get a warehouse here, so 0009 can only appear if the
// model mode passes over them. The plain mode on the same data still proposes the user's 0001.
TEST_F(Depositos, AModelProposesOnlyTheDefaultWarehouse)
{
    Configura("DepositoDefault", "0009");
    Ejecuta("UPDATE TA_USUARIOS SET IDDEPOSITO = '0001' WHERE NOMBRE = 'OPER'");
    Ejecuta("UPDATE V_TA_CPTE SET IdDeposito = '0003' WHERE CODIGO = 'AJN'");
    ops->answerMsg(ui::vbOK);  // the model AJUSTE the database lacks is said
    EXPECT_EQ(Abre("MODELO_AJUSTE")->Campo("IdDeposito")->text(), "0009");
    EXPECT_EQ(Abre("0")->Campo("IdDeposito")->text(), "0001");
}

class Anchos : public MvStockDbTest {};

TEST_F(Anchos, SavedWidthsApplyToTheirColumnsAndRoundTrip)
{
    Configura("CFG_GridArt_STK_OPER", "1500|4200|600|900|700|");
    auto f = Abre("0");
    // The saved text follows its own column order, not the grid's: the fourth width belongs to
    // column 8 and the fifth to column 6. Both the load and the unload must keep this order, or
    // stored widths land on other columns.
    const int cols[] = {0, 1, 5, 8, 6};
    const int anchos[] = {1500, 4200, 600, 900, 700};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f->MSFlexGrid2->ColWidth(cols[i]), anchos[i]) << cols[i];
    // The widths the operator leaves are stored at unload, in the same order.
    f->MSFlexGrid2->SetColWidth(1, 3000);
    f->MSFlexGrid2->SetColWidth(6, 0);
    f->Form_Unload();
    EXPECT_EQ(ModGlobal::Cfg("CFG_GridArt_STK_OPER"), "1500|3000|600|900|0|");
    // That 0 hides the warehouse column in every mode from then on.
    EXPECT_EQ(Abre("0")->MSFlexGrid2->ColWidth(6), 0);
}

TEST_F(Anchos, TransfersHideTheLineWarehouseAndShortOrOddTextsChangeOnlyWhatTheyName)
{
    // The widths are stored per user, with the name at the end of the key. JEFE is used here so
    // that OPER still has none saved when the base widths are read below; the saved 700 must lose
    // against the transfer mode.
    Configura("CFG_GridArt_STK_JEFE", "1500|4200|600|900|700|");
    EXPECT_EQ(Abre("1", "JEFE")->MSFlexGrid2->ColWidth(6), 0);

    auto base = Abre("0");
    const int desc = base->MSFlexGrid2->ColWidth(1), ud = base->MSFlexGrid2->ColWidth(5);
    // The first width is applied, while "x" is no number and leaves column 1 at the width read
    // from the base window.
    Configura("CFG_GridArt_STK_OPER", "1234|x|");
    auto f = Abre("0");
    EXPECT_EQ(f->MSFlexGrid2->ColWidth(0), 1234);
    EXPECT_EQ(f->MSFlexGrid2->ColWidth(1), desc);
    // Three widths without a closing bar: the last one must still be read.
    Configura("CFG_GridArt_STK_OPER", "1111|2222|450");
    auto g = Abre("0");
    EXPECT_EQ(g->MSFlexGrid2->ColWidth(1), 2222);
    EXPECT_EQ(g->MSFlexGrid2->ColWidth(5), 450);
    // Guards the check above: had column 5 been 450 from the start, it would prove nothing.
    EXPECT_NE(ud, 450);
}

TEST_F(Inicio, ResizeKeepsTheWindowFromShrinkingBelowItsLimits)
{
    auto f = Abre("0");
    struct Caso { int ancho, alto, anchoEsperado, altoEsperado; };
    // A width of 10000 is brought to 9450, not up to the 10125 that is left alone. A height of
    // 8000 is raised to 8055, and 8055 itself stays.
    const Caso casos[] = {{10000, 8000, 9450, 8055}, {10125, 9000, 10125, 9000}, {14000, 8055, 14000, 8055}};
    for (const Caso &c : casos) {
        vb::SetWidth(f.get(), c.ancho);
        vb::SetHeight(f.get(), c.alto);
        f->Form_Resize();
        // The tolerance leaves room for rounding, as a widget's size is held in whole pixels.
        EXPECT_NEAR(vb::Width(f.get()), c.anchoEsperado, 15) << c.ancho;
        EXPECT_NEAR(vb::Height(f.get()), c.altoEsperado, 15) << c.alto;
    }
}

TEST_F(Inicio, WhileASearchIsOpenOnlyF5ReachesTheToolbarWithTheSearchText)
{
    auto f = Abre("0");
    QStringList comandos;
    QObject::connect(f->Toolvex1, &Toolvex::Event9, [&](QString &k) { comandos << k; });
    f->Toolvex1->SetHabilitado(Toolvex::PropConsultar, true);
    // 116 is F5. With no search open it goes straight to the toolbar's lookup command.
    f->Form_KeyDown(116, 0);
    EXPECT_EQ(comandos, QStringList({"CONSULTAR"}));
    // Set by hand because F5 with a search open copies the search text into the active field,
    // which the last check compares.
    f->ctlActivo = f->Campo("IdDeposito");
    f->BusquedaCodigo1->show();
    f->Form_KeyDown(113, 0);   // F2 (save) is not passed on
    EXPECT_EQ(comandos.size(), 1);
    // The toolbar's lookup opens the warehouse list; the operator closes it.
    ops->answerModal(QDialog::Rejected);
    f->Form_KeyDown(116, 0);
    EXPECT_EQ(comandos, QStringList({"CONSULTAR", "CONSULTAR"}));
    // The scripted operator records a modal dialog as a box too, with the dialog's name as its
    // prompt.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Lib_FrmCons3");
    EXPECT_EQ(f->ctlActivo->text(), f->BusquedaCodigo1->TextoActual());
}

TEST_F(Inicio, PerishableExpiryMenuItemFlipsAndStoresItsState)
{
    auto f = Abre("0");
    EXPECT_FALSE(f->MnuPedirVtoPerecederos->isChecked());
    const QString clave = QStringLiteral("OPER_MnuVtoPerecedero");
    f->MnuPedirVtoPerecederos->trigger();
    EXPECT_TRUE(f->MnuPedirVtoPerecederos->isChecked());
    EXPECT_EQ(ModGlobal::Cfg(clave), "SI");
    // Switching off stores "NO" under the user's key; the entry isn't removed.
    f->MnuPedirVtoPerecederos->trigger();
    EXPECT_FALSE(f->MnuPedirVtoPerecederos->isChecked());
    EXPECT_EQ(ModGlobal::Cfg(clave), "NO");
}

class Escaneo : public MvStockDbTest {
protected:
    // Creates a real one-byte file in the test's home folder and returns its full path. With
    // `ejecutable` the owner's execute permission is added to those the file already has.
    QString Archivo(const QString &nombre, bool ejecutable = false)
    {
        const QString ruta = QDir(home()).filePath(nombre);
        QFile fa(ruta);
        fa.open(QIODevice::WriteOnly);
        fa.write("x");
        fa.close();
        if (ejecutable)
            fa.setPermissions(fa.permissions() | QFileDevice::ExeOwner);
        return ruta;
    }
};

TEST_F(Escaneo, TheAnswerIsSplitIntoTypeAndIdAndOnlyDocumentsAreOpened)
{
    const QString pdf = Archivo("remito.pdf"), script = Archivo("abre.sh", true), otro = Archivo("otro.pdf");
    // Three rows share the IR voucher: a document, an executable script and a NULL path. The AJP
    // row has the same number under another type, and the last row has four blanks in place of the
    // type.
    Ejecuta(QStringLiteral("INSERT INTO CTROL_ESCANEO (CPTE, RutaArchivo) VALUES ('IR  000100000045X', '%1'),"
                           " ('IR  000100000045X', '%2'), ('IR  000100000045X', NULL), ('AJP 000100000045X', '%3'),"
                           " ('    0001000045', '%3')")
                .arg(pdf, script, otro));
    auto f = Abre("0");
    QStringList abiertos;
    // Replaces the opening of documents, so the test records the paths and starts no viewer.
    f->AbreDocumento = [&](const QString &a) { abiertos << a; };
    // The answer "ir" plus 13 characters has to find 'IR  000100000045X': the type is filled up to
    // four characters and its case doesn't matter. Of that voucher's three rows only the PDF is
    // opened.
    ops->answerInput("ir000100000045X");
    f->CmdverScan_Click();
    EXPECT_EQ(abiertos, QStringList({pdf}));
    // Thirteen characters or fewer: four blanks and the answer.
    abiertos.clear();
    ops->answerInput("0001000045");
    f->CmdverScan_Click();
    EXPECT_EQ(abiertos, QStringList({otro}));
    // A quote in the answer stays inside the literal.
    ops->answerInput("x' OR '1'='1");
    f->CmdverScan_Click();
    // The list wasn't cleared after the previous answer, so a size of 1 means that nothing new was
    // opened.
    EXPECT_EQ(abiertos.size(), 1);
    // Outside the scan folders nothing opens.
    f->CarpetasEscaneo = {QDir(home()).filePath("escaneos")};
    ops->answerInput("IR  000100000045X");
    f->CmdverScan_Click();
    EXPECT_EQ(abiertos.size(), 1);
    // Four questions and no other box: an answer that finds or opens nothing ends without a
    // message.
    EXPECT_TRUE(ops->boxes.size() == 4 && std::all_of(ops->boxes.begin(), ops->boxes.end(), [](const auto &b) {
                    return b.title == "Ingrese el número Comprobante";
                }));
}

TEST_F(Escaneo, AnEmptyAnswerIsRefused)
{
    auto f = Abre("0");
    ops->answerInput("");
    ops->answerMsg(ui::vbOK);
    f->CmdverScan_Click();
    // The first box is the question itself and the second is the refusal.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].prompt, "Debe ingresar un comprobante. La acción sera cancelada.");
    EXPECT_EQ(ops->boxes[1].title, "Aviso al Operador");
    EXPECT_EQ(ops->boxes[1].style, ui::vbCritical);
}

} // namespace
