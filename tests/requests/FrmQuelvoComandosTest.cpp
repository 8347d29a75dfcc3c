// The start-up window's commands on its lists: annul, print a request, the
// stock card, the origin voucher and the day window setting.
#include "QuelvoFixture.h"

#include "briscanet2/BriscaNet2.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "shell/ModGlobal_Inicio.h"
#include "vb/App.h"
#include "vb/VbError.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace quelvo_test;

namespace {

// Seed rows that the expected results below are worked out from. Request 000100000001X has lines
// of origin OT and OP, so the by-request list shows it as two rows. Lines in Estado 1 can be
// annulled and become 2, while those in 0 stay. The third request is in another UNegocio, and the
// doubled quote in O''BRIEN puts an apostrophe in a user name. A change here shifts the expected
// states in several tests.
const char *Pedidos = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES ('ART1', 'GUANTES', 'UN'), ('ART2', 'CINTA', 'UN');
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000001X', '2026-12-10', 'O''BRIEN', 'BOMBA', '   1', 0, 0),
    ('000100000002X', '2026-12-11', 'MGOMEZ', 'PRENSA', '   1', 0, 0),
    ('000100000009X', '2026-12-11', 'NORTE', 'OTRA UNIDAD', '   2', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES
    ('000100000001X', 1, 'ART1', 'GUANTES', 4, 'UN', 1, 'O''BRIEN', 'OT', '000100000123X', '2026-12-10 09:30'),
    ('000100000001X', 2, 'ART2', 'CINTA', 2, 'UN', 0, 'O''BRIEN', 'OT', '000100000123X', '2026-12-10 09:30'),
    ('000100000001X', 3, 'ART1', 'GUANTES', 1, 'UN', 1, 'O''BRIEN', 'OP', '000100000200X', '2026-12-10 09:30'),
    ('000100000002X', 1, 'ART1', 'GUANTES', 3, 'UN', 1, 'MGOMEZ', 'OT', '000100000124X', '2026-12-11 10:00'),
    ('000100000002X', 2, 'ART1', 'GUANTES', 6, 'UN', 0, 'MGOMEZ', 'OT', '000100000124X', '2026-12-11 10:00'),
    ('000100000009X', 1, 'ART1', 'GUANTES', 5, 'UN', 1, 'NORTE', 'OT', '000100000125X', '2026-12-11 10:00');
)";

// The report printer of the tests: records each print; fails when told.
class ReporteGrabado : public BriscaNet2::ClsReporte {
public:
    // One recorded print. The destination is copied at print time, because the window puts the old
    // one back afterwards and a later look at the printer would show that instead.
    struct Impresion {
        QString reporte, seleccion;
        std::array<std::optional<QString>, 5> formulas;
        int destino = 0;
    };
    std::vector<Impresion> impresiones;
    // Makes the next prints throw before anything is recorded, so a failed print adds nothing to
    // impresiones.
    bool falla = false;
    // What the engine tells of the print (nothing when invalid).
    QVariant impreso;
    void ImprimeReporte(const QString &reporte, const QStringList &, const QString &seleccion, const QString &,
                        const std::array<std::optional<QString>, 5> &formulas,
                        const std::array<QString, 3> &) override
    {
        if (falla)
            throw vb::Error(20525, QStringLiteral("No se pudo abrir el reporte"));
        impresiones.push_back({reporte, seleccion, formulas, Destino()});
        // An invalid value leaves the Impreso property untouched, which plays an engine that
        // reports nothing, as opposed to one that reports false.
        if (impreso.isValid())
            AsignaPropiedad(QStringLiteral("Impreso"), impreso);
    }
};

// Drives the window's command handlers directly against a seeded database and a recording printer.
// A test queues the operator's answers first, because the handlers open their boxes and dialogs
// while they run, then calls the handler and checks the tables, the recorded prints and the boxes
// shown.
class Comandos : public QuelvoTest {
protected:
    // SQL run after the shared rows, for fixtures that need more. SetUp calls it rather than a
    // constructor, so a derived class's override is the one used.
    virtual QString Extra() const { return QString(); }
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString::fromUtf8(Pedidos) + Extra());
        reportes = std::make_shared<ReporteGrabado>();
        // The shared report object is dropped before the factory is replaced, so that the next use
        // builds one through the factory. The lambda holds its own share of the recorder, and the
        // test and the window work on the same object.
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::SetReporteFactory([r = reportes] { return r; });
    }
    void TearDown() override
    {
        // The factory goes first, so nothing can build the recorder again once the shared object
        // is released.
        BriscaNet2::SetReporteFactory(nullptr);
        BriscaNet2::Release(QStringLiteral("gReportes"));
        // The stock card test installs a hook that captures a local by reference. It is removed
        // here because TearDown also runs when an ASSERT has ended the test early.
        ModGlobal::setIniciaProcesoHook(nullptr);
        QuelvoTest::TearDown();
    }
    QStringList Estados(const QString &nro)
    {
        return Consulta("SELECT Secuencia || ':' || Estado FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + nro +
                        "' ORDER BY Secuencia");
    }
    // The row of the by-request list of a request and origin type.
    vb::ListItem *Solicitud(const QString &nro, const QString &tc)
    {
        // The origin type is needed besides the number, since one request can fill several rows.
        // Null when no row matches both.
        return Fila(Ventana().LvwCab, 6, nro, 9, tc);
    }
    std::shared_ptr<ReporteGrabado> reportes;

};

TEST_F(Comandos, AnnulAnsweredNoChangesNothingAndKeepsTheMarks)
{
    FrmQuelvo &w = Ventana();
    vb::ListItem *fila = Solicitud("000100000001X", "OT");
    ASSERT_NE(fila, nullptr);
    fila->SetChecked(true);
    ops->answerMsg(ui::vbNo);
    w.CmdAnular_Click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Se anularan todas las solicitudes seleccionadas, - Confirma? ");
    EXPECT_EQ(ops->boxes[0].title, QString::fromUtf8("Atención"));
    // The second button, No, is the default, so a stray Enter annuls nothing.
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(Estados("000100000001X"), QStringList({"1:1", "2:0", "3:1"}));
    EXPECT_TRUE(fila->Checked());
}

TEST_F(Comandos, AnnulByRequestTakesOnlyTheCheckedRowsAnnullableLines)
{
    FrmQuelvo &w = Ventana();
    // The user's apostrophe stays inside its literal.
    Solicitud("000100000001X", "OT")->SetChecked(true);
    ops->answerMsg(ui::vbYes);
    w.CmdAnular_Click();
    EXPECT_EQ(Estados("000100000001X"), QStringList({"1:2", "2:0", "3:1"}));
    EXPECT_EQ(Estados("000100000002X"), QStringList({"1:1", "2:0"}));
    EXPECT_EQ(ops->boxes.size(), 1u);  // no error box
    EXPECT_FALSE(w.HayItemsMarcados());  // the window was read again
}

TEST_F(Comandos, AnnulByArticleTakesTheArticlesAnnullableLinesEverywhere)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    // setChecked does not emit clicked(), so the handler that switches the list to articles is
    // called by hand.
    w.optArticulos_Click();
    vb::ListItem *fila = Fila(w.LvwCab, 1, "ART1");
    ASSERT_NE(fila, nullptr);
    fila->SetChecked(true);
    EXPECT_TRUE(w.HayItemsMarcados());
    ops->answerMsg(ui::vbYes);
    w.CmdAnular_Click();
    EXPECT_EQ(Estados("000100000001X"), QStringList({"1:2", "2:0", "3:2"}));
    EXPECT_EQ(Estados("000100000002X"), QStringList({"1:2", "2:0"}));
    // This request is in the other UNegocio, and its line is annulled all the same.
    EXPECT_EQ(Estados("000100000009X"), QStringList({"1:2"}));
}

TEST_F(Comandos, AnnulWithNoRowCheckedOnlyReloads)
{
    FrmQuelvo &w = Ventana();
    // Both deletes go past the window, whose list still shows the row, as the next check confirms.
    // The row can then vanish only if the command reads the list again, even with nothing checked.
    Ejecuta("DELETE FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000002X'");
    Ejecuta("DELETE FROM SOLICITUDPNL WHERE NroSolicitud = '000100000002X'");
    ASSERT_NE(Solicitud("000100000002X", "OT"), nullptr);
    ops->answerMsg(ui::vbYes);
    w.CmdAnular_Click();
    EXPECT_EQ(Solicitud("000100000002X", "OT"), nullptr);
    EXPECT_EQ(Estados("000100000001X"), QStringList({"1:1", "2:0", "3:1"}));
}

TEST_F(Comandos, PrintingARequestPrintsItsReportAndMarksItPrinted)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(Solicitud("000100000001X", "OT"));
    QString mostrado;
    // Queued before the command, which does not return until the dialog closes. The static_cast is
    // unchecked, so this answer fits only a command whose dialog is a FrmNroSolicitudPnl. The
    // click on OK lets the dialog set its own result, and kKeepResult leaves that result in place.
    ops->answerModal([&](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        // The number is spread over three fields. Joining them checks the whole number and not
        // where it is split.
        mostrado = n->TxtFields[0]->text() + n->TxtFields[1]->text() + n->TxtFields[2]->text();
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.cmdImprimir_Click();
    EXPECT_EQ(mostrado, "000100000001X");
    ASSERT_EQ(reportes->impresiones.size(), 1u);
    EXPECT_EQ(reportes->impresiones[0].reporte, "SOLICITUDPNL");
    EXPECT_EQ(reportes->impresiones[0].seleccion, "{SOLICITUDPNL.NroSolicitud}='000100000001X'");
    EXPECT_EQ(Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Impreso = 1"), QStringList({"000100000001X"}));
}

// A mail's attachment left the report printer writing to a file: the
// request still goes to its own destination, the screen, and is marked
// printed only when the engine does not say it stayed off paper.
TEST_F(Comandos, APrintChoosesItsOwnDestinationAndMarksOnlyWhatWasPrinted)
{
    FrmQuelvo &w = Ventana();
    struct Caso {
        const char *engine;
        QVariant impreso;
        bool marcada;
    };
    // The order counts: the last case follows one that reported false on the same printer object,
    // so a false left over from the earlier print must not keep the request unmarked.
    for (const Caso &c : {Caso{"printed from the preview", QVariant(true), true},
                          Caso{"preview closed unprinted", QVariant(false), false},
                          Caso{"engine tells nothing", QVariant(), true}}) {
        SCOPED_TRACE(c.engine);
        // Clears the mark made by an earlier pass, which would otherwise make a later check pass
        // or fail wrongly.
        Ejecuta("UPDATE SOLICITUDPNL SET IMPRESO = 0");
        reportes->DestinoLet(reportes->DestinoArchivo());
        reportes->AsignaPropiedad(QStringLiteral("PrintFileName"), QStringLiteral("/tmp/adjunto.htm"));
        reportes->impreso = c.impreso;
        w.LvwCab->SetSelectedItem(Solicitud("000100000001X", "OT"));
        ops->answerModal([](QDialog *d) {
            static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        w.cmdImprimir_Click();
        ASSERT_FALSE(reportes->impresiones.empty());
        // Prints pile up over the passes, so the last one is this pass's.
        EXPECT_EQ(reportes->impresiones.back().destino, reportes->DestinoPantalla());
        EXPECT_EQ(Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Impreso = 1"),
                  c.marcada ? QStringList({"000100000001X"}) : QStringList());
        // The destination the print found is left as it was.
        EXPECT_EQ(reportes->Destino(), reportes->DestinoArchivo());
    }
}

TEST_F(Comandos, AFailedPrintLeavesTheRequestUnmarked)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(Solicitud("000100000002X", "OT"));
    // The recorder throws error 20525 in place of printing, so the mark must depend on the print
    // having returned normally.
    reportes->falla = true;
    ops->answerModal([](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.cmdImprimir_Click();
    EXPECT_TRUE(Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Impreso = 1").isEmpty());
}

TEST_F(Comandos, PrintingFromTheArticleViewAsksAnEmptyNumberAndAnEmptyAnswerDoesNothing)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    w.LvwCab->SetSelectedItem(w.LvwCab->Item(1));
    // A start value the dialog cannot be expected to give, so the check below also proves that the
    // dialog was opened and read.
    QString mostrado = "?";
    ops->answerModal([&](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        mostrado = n->TxtFields[0]->text() + n->TxtFields[1]->text() + n->TxtFields[2]->text();
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.cmdImprimir_Click();
    EXPECT_EQ(mostrado, "");
    EXPECT_TRUE(reportes->impresiones.empty());
    EXPECT_TRUE(Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Impreso = 1").isEmpty());
}

TEST_F(Comandos, TheStockCardStartsForTheSelectedArticle)
{
    FrmQuelvo &w = Ventana();
    // An empty file stands for the program. The hook below takes the launch, so it is never run.
    QFile programa(app::DataFolder() + "/FichaStock");
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.close();
    QStringList lanzados;
    ModGlobal::setIniciaProcesoHook([&](const QString &p, const QStringList &a) {
        // Each launch is kept as the program's file name, a space and its arguments joined by
        // spaces. The folder is dropped because it depends on the run.
        lanzados << QFileInfo(p).fileName() + " " + a.join(" ");
        return 4242L;
    });

    // By request, the article is the selected detail row's.
    w.LvwDet->SetSelectedItem(nullptr);
    ops->answerMsg(ui::vbOK);
    w.CmdFicha_Click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "No hay ningun Articulo seleccionado");
    EXPECT_EQ(ops->boxes[0].title, "Seleccione Un Articulo");
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
    EXPECT_TRUE(lanzados.isEmpty());

    // Clicking the upper row fills the detail list, so it has to come before the search for ART2
    // there.
    w.LvwCab_ItemClick(Solicitud("000100000001X", "OT"));
    vb::ListItem *detalle = Fila(w.LvwDet, 1, "ART2");
    ASSERT_NE(detalle, nullptr);
    w.LvwDet->SetSelectedItem(detalle);
    w.CmdFicha_Click();
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_TRUE(lanzados[0].startsWith("FichaStock ")) << lanzados[0].toStdString();
    // The closing semicolon is part of the check, so a longer code that merely begins with ART2
    // would not match.
    EXPECT_TRUE(lanzados[0].contains("@ParametroAdicional=@IDARTICULO=ART2;")) << lanzados[0].toStdString();

    // By article, the selected upper row's.
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    // ART1 differs from the ART2 chosen in the detail list before, so a command still reading the
    // lower list would be caught.
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 1, "ART1"));
    w.CmdFicha_Click();
    ASSERT_EQ(lanzados.size(), 2);
    EXPECT_TRUE(lanzados[1].contains("@ParametroAdicional=@IDARTICULO=ART1;"));
}

TEST_F(Comandos, TheOriginVoucherDialogIsTitledWorkOrderAndAnEmptyNumberEndsIt)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(Solicitud("000100000001X", "OP"));
    QString titulo, etiqueta, numero;
    ops->answerModal([&](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        titulo = n->windowTitle();
        etiqueta = n->Label1->text();
        numero = n->TxtFields[0]->text() + n->TxtFields[1]->text() + n->TxtFields[2]->text();
        for (QLineEdit *t : n->TxtFields)
            t->clear();
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdVerCpte_Click();
    // The title stays the same for an OP row; only the label names the row's own type.
    EXPECT_EQ(titulo, "ORDEN DE TRABAJO");
    EXPECT_EQ(etiqueta, "Ingrese el nro de OP a imprimir ");
    // This is the origin voucher of the OP line, not the request's number.
    EXPECT_EQ(numero, "000100000200X");
    EXPECT_TRUE(reportes->impresiones.empty());
    // The operator counts the dialog as a box too, so one means that no message followed it.
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(Comandos, TheOriginVoucherWithoutASelectedRowGoesToTheErrorBox)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(nullptr);
    ops->answerMsg(ui::vbAbort);
    w.CmdVerCpte_Click();
    ASSERT_EQ(ops->boxes.size(), 1u);
    // 91 is Visual Basic's error for using an object variable that is not set, here the missing
    // selected row.
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith("Ha ocurrido el Siguiente Error (91)"));
}

TEST_F(Comandos, TheDayWindowIsStoredAsAWholeNumberOnly)
{
    // The same key under another group, put in before the window opens. The query below filters by
    // key alone, so this row would show up next to the DATOS one if saving left it there.
    Ejecuta("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('OTRO', 'STOCK_DIASANALISIS_OCPENDIENTE', '9')");
    FrmQuelvo &w = Ventana();
    // In SQL, joining text with NULL gives NULL. COALESCE turns a NULL value into a visible word,
    // so the row still shows its group.
    const QString leer = "SELECT Grupo || '=' || COALESCE(Valor, 'NULL') FROM TA_CONFIGURACION "
                         "WHERE Clave = 'STOCK_DIASANALISIS_OCPENDIENTE'";

    // The blanks around the number are dropped before it is stored.
    w.txtFields_9->setText(" 45 ");
    w.cmdGrabar_Click();
    EXPECT_EQ(Consulta(leer), QStringList({"DATOS=45"}));
    // Reads the settings again, which shows that the stored text comes back as the number the
    // window works with.
    w.Inicializa();
    EXPECT_EQ(w.DiasAnalisisOC, 45);

    // Refused values: a quote, a second statement, a decimal comma, a negative, and 99999, which
    // is all digits, so being a whole number is not enough. One answer is queued per value, since
    // each brings up its own box.
    for (const char *malo : {"4'5", "1; DELETE TA_CONFIGURACION", "3,5", "-2", "99999"}) {
        SCOPED_TRACE(malo);
        ops->answerMsg(ui::vbOK);
        w.txtFields_9->setText(QString::fromUtf8(malo));
        w.cmdGrabar_Click();
        EXPECT_EQ(Consulta(leer), QStringList({"DATOS=45"}));
    }
    EXPECT_EQ(ops->prompts(), QStringList(5, "La cantidad de dias debe ser un numero entero."));

    w.txtFields_9->setText("");
    w.cmdGrabar_Click();
    EXPECT_EQ(Consulta(leer), QStringList({"DATOS="}));
}

// The database refuses the day window 13.
class DiaRechazado : public Comandos {
protected:
    // RAISE(ABORT) undoes only the failing INSERT and leaves the transaction open, so the row
    // deleted just before comes back only if the window rolls back. The trigger watches inserts
    // alone, so a save done as an UPDATE would slip past it.
    QString Extra() const override
    {
        return "CREATE TRIGGER No13 BEFORE INSERT ON TA_CONFIGURACION"
               " WHEN NEW.Clave = 'STOCK_DIASANALISIS_OCPENDIENTE' AND NEW.Valor = '13'"
               " BEGIN SELECT RAISE(ABORT, 'Dia rechazado'); END;";
    }
};

TEST_F(DiaRechazado, ARefusedDayWindowLeavesTheStoredOne)
{
    FrmQuelvo &w = Ventana();
    const QString leer = "SELECT Grupo || '=' || Valor FROM TA_CONFIGURACION WHERE Clave = 'STOCK_DIASANALISIS_OCPENDIENTE'";
    // An accepted value has to be stored first; without it there would be no old row whose
    // survival could be checked.
    w.txtFields_9->setText("45");
    w.cmdGrabar_Click();
    ASSERT_EQ(Consulta(leer), QStringList({"DATOS=45"}));

    // The INSERT fails after the DELETE: the old row is back, silently.
    w.txtFields_9->setText("13");
    w.cmdGrabar_Click();
    EXPECT_EQ(Consulta(leer), QStringList({"DATOS=45"}));
    EXPECT_TRUE(ops->boxes.empty());

    // Nothing is left pending on the connection: the next value is stored.
    w.txtFields_9->setText("20");
    w.cmdGrabar_Click();
    EXPECT_EQ(Consulta(leer), QStringList({"DATOS=20"}));
    w.Inicializa();
    EXPECT_EQ(w.DiasAnalisisOC, 20);
}

} // namespace

namespace {

TEST_F(Comandos, TheOriginVoucherIsStagedAndPrinted)
{
    FrmQuelvo &w = Ventana();
    // An empty report file is enough, because the recorder keeps the path it is given and never
    // opens it.
    QFile rpt(app::DataFolder() + "/OT-X.rpt");
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.close();
    w.LvwCab->SetSelectedItem(Solicitud("000100000001X", "OT"));
    ops->answerModal([](QDialog *d) {
        // OK is pressed on the number the dialog already holds, taken from the selected row.
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdVerCpte_Click();
    EXPECT_EQ(ops->boxes.size(), 1u);  // the dialog alone
    ASSERT_EQ(reportes->impresiones.size(), 1u);
    EXPECT_TRUE(reportes->impresiones[0].reporte.endsWith("/OT-X.rpt"));
    const QString &sel = reportes->impresiones[0].seleccion;
    // The print is chosen by the origin's type and number, 000100000123X from the OT lines, and
    // not by the request's own number.
    EXPECT_TRUE(sel.contains("{V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000123X'")) << sel.toStdString();
    EXPECT_TRUE(sel.contains("{Aux_MV_CPte.USUARIO}")) << sel.toStdString();  // the station's staged rows
}

} // namespace
