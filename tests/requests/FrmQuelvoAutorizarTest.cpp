// Confirmation of storeroom requests: the collector road (the request
// numbers of the file, the step list and its two passes) and the manual
// road (the origin order asked and checked), each request handed to a
// freshly loaded stock movement window.
#include "QuelvoFixture.h"

#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "support/Screenshot.h"
#include "stockform/FrmMvStock.h"
#include "vb/App.h"
#include "vb/Win1252.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <functional>

using namespace quelvo_test;

namespace {

// Request 123 is open and has two lines from one origin order, 124 is already finished, and 125
// belongs to branch 0002. The origin type of 123 is stored in lower case, which the expected texts
// "OP" and "op" further down depend on. The spare OT orders 500 and 600 serve the requests that
// the derived fixtures add.
const char *Pedidos = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES ('ART1', 'GUANTES', 'UN'), ('ART2', 'CINTA', 'UN');
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000123X', '2026-12-10', 'JPEREZ', 'BOMBA', '   1', 0, 0),
    ('000100000124X', '2026-12-10', 'JPEREZ', 'YA SALIO', '   1', 0, 1),
    ('000200000125X', '2026-12-11', 'MGOMEZ', 'OTRA SUCURSAL', '   1', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES
    ('000100000123X', 1, 'ART1', 'GUANTES', 4, 'UN', 0, 'JPEREZ', 'op', '000100000200X', '2026-12-10 09:30'),
    ('000100000123X', 2, 'ART2', 'CINTA', 2, 'UN', 0, 'JPEREZ', 'op', '000100000200X', '2026-12-10 09:30'),
    ('000100000124X', 1, 'ART1', 'GUANTES', 1, 'UN', 0, 'JPEREZ', 'OT', '000100000300X', '2026-12-10 09:30'),
    ('000200000125X', 1, 'ART2', 'CINTA', 1, 'UN', 0, 'MGOMEZ', 'OT', '000200000400X', '2026-12-11 10:00');
-- The orders the requests issue (a collector file naming one the database
-- lacks is refused whole).
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OP', '000100000200X'), ('OT', '000100000300X'),
    ('OT', '000200000400X'), ('OT', '000100000500X'), ('OT', '000100000600X');
)";

// What the stock movement window held when it was shown.
struct Egreso {
    // The flags start as true, so one that was never filled in fails the checks that expect a
    // disabled control.
    qint32 nroSolicitud = 0;
    bool llamadaInterna = false;
    QString modo, numero;
    bool numeroHabilitado = true, origenHabilitado = true, tipoHabilitado = true, cargarHabilitado = true;
};

// Loads the requests before each test and records every stock movement window a script closes. A
// test queues its answers in the order the run will ask for them, calls the button handler, and
// then compares the recorded windows and the step list.
class Autorizar : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        // SetUp runs after construction, so the call to Adicional reaches the override of a
        // derived fixture and its SQL runs after the common rows.
        Abre(QString::fromUtf8(Pedidos) + Adicional());
    }
    // Rows or schema changes a group of tests adds to the requests above.
    virtual QString Adicional() const { return QString(); }
    void TearDown() override
    {
        // The progress window may outlive the run that opened it, so it is deleted here, before
        // the base fixture is torn down. Estado turns null by itself when the window goes, hence
        // the test.
        if (w_ && w_->Estado)
            delete w_->Estado.data();
        QuelvoTest::TearDown();
    }
    // Writes the collector file in Windows-1252 and returns its path. The path is the same each
    // time, so a later call in a test reuses the earlier file's name.
    QString Archivo(const QStringList &lineas)
    {
        const QString ruta = app::DataFolder() + "/colector.txt";
        EXPECT_TRUE(win1252::WriteLines(ruta, lineas));
        return ruta;
    }
    // The next stock movement window is recorded and closed without saving.
    void CierraEgreso()
    {
        // Answers one window only: a run that should open two needs two calls.
        ops->answerModal([this](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            // Another kind of dialog in this place fails the test and is closed, instead of being
            // read through a null pointer.
            if (!v)
                return int(QDialog::Rejected);
            Egreso e;
            e.nroSolicitud = v->pNroSolicitud;
            e.llamadaInterna = v->pLlamadaInterna;
            // The mode is a global, so it is copied while the window is still up.
            e.modo = ModGlobal::gParametroAdicional;
            e.numero = v->txtFields[0]->text() + "|" + v->txtFields[1]->text() + "|" + v->txtFields[2]->text();
            // True if any one of the three boxes is enabled, so expecting false proves that all of
            // them are locked. The origin boxes below are joined in the same way.
            e.numeroHabilitado = v->txtFields[0]->isEnabled() || v->txtFields[1]->isEnabled() || v->txtFields[2]->isEnabled();
            e.origenHabilitado = v->txtFields[8]->isEnabled() || v->txtFields[9]->isEnabled() ||
                                 v->txtFields[10]->isEnabled() || v->txtFields[11]->isEnabled();
            e.tipoHabilitado = v->CmbLista->isEnabled();
            e.cargarHabilitado = v->CmdCargar->isEnabled();
            egresos.push_back(e);
            return int(QDialog::Rejected);
        });
    }
    // Gives each step as "text=state", in list order, so that a whole run can be compared in one
    // line.
    QStringList Pasos() const
    {
        QStringList r;
        for (vb::ListItem *it : w_->Estado->Lvw1->Items())
            r << it->SubItems(1) + "=" + it->SubItems(2);
        return r;
    }
    std::vector<Egreso> egresos;
};

TEST_F(Autorizar, ARequestNamedOnManyLinesIsConfirmedOnce)
{
    FrmQuelvo &w = Ventana();
    // The request number is the third tab-separated field. Leading zeros do not count: 000123, 123
    // and 0123 are the same request.
    ops->answerOpen(Archivo({"ART1\t3\t000123", "ART2\t1\t123", "ART1\t1\t0123"}));
    CierraEgreso();
    w.CmdAutorizar_Click();
    // The first entry is an empty placeholder, so the requests read start at index 1.
    EXPECT_EQ(w.SolicitudesLeidas, QStringList({"", "123"}));
    ASSERT_EQ(egresos.size(), 1u);
    const Egreso &e = egresos[0];
    EXPECT_EQ(e.nroSolicitud, 123);
    EXPECT_TRUE(e.llamadaInterna);
    EXPECT_EQ(e.modo, "OP  000100000200X|");  // the window upper-cases the mode word
    // The short number 123 is completed with the branch 0001, eight digits and the letter X.
    EXPECT_EQ(e.numero, "0001|00000123|X");
    EXPECT_FALSE(e.numeroHabilitado);
    EXPECT_FALSE(e.origenHabilitado);
    EXPECT_FALSE(e.tipoHabilitado);
    EXPECT_FALSE(e.cargarHabilitado);
    // Closed without saving: the request stays open and its step says so.
    EXPECT_EQ(Pasos(), QStringList({"Solicitud 000100000123X=Inactivo", "Finalizando=Finalizado"}));
    // Progress counts steps gone through, not requests saved, so it reaches 100 even though the
    // window was cancelled.
    EXPECT_DOUBLE_EQ(w.Estado->Progreso(), 100.0);
    // The request is still in the list of open ones.
    EXPECT_NE(Fila(w.LvwCab, 6, "000100000123X"), nullptr);
    const auto abrir = ops->boxesOf(testsupport::Box::OpenFile);
    ASSERT_EQ(abrir.size(), 1u);
    EXPECT_EQ(abrir[0].filter.title, "Buscar Archivos");
    EXPECT_EQ(abrir[0].filter.filter, "Archivos de Texto|*.Txt;");
}

TEST_F(Autorizar, MissingAndConfirmedRequestsAreListedAsErrorsAndSkipped)
{
    FrmQuelvo &w = Ventana();
    // The file mixes a number the database lacks, a finished request and an open one. Only the
    // last should open a window, so a single answer is queued.
    ops->answerOpen(Archivo({"ART1\t1\t999", "ART1\t1\t124", "ART1\t1\t123"}));
    CierraEgreso();
    w.CmdAutorizar_Click();
    EXPECT_EQ(egresos.size(), 1u);
    EXPECT_EQ(Pasos(), QStringList({"Solicitud 000100000999X no encontrada =Error",
                                    "Solicitud 000100000124X Solicitud no aprobada!=Error",
                                    "Solicitud 000100000123X=Inactivo", "Finalizando=Finalizado"}));
    // Three requests plus the finishing step.
    EXPECT_EQ(w.Estado->pCanPasos, 4);
    EXPECT_DOUBLE_EQ(w.Estado->Progreso(), 100.0);
    // Each step reads whole, an error's reason included, with its state beside
    // it: the columns fit inside the list, the window inside the screen.
    vb::ListView *l = w.Estado->Lvw1;
    // Measured with the list's own font, since another font would give other widths.
    const QFontMetrics fm(l->font());
    for (vb::ListItem *it : l->Items())
        EXPECT_LE(fm.horizontalAdvance(it->SubItems(1)), l->columnWidth(1)) << it->SubItems(1).toStdString();
    EXPECT_LE(l->columnWidth(0) + l->columnWidth(1) + l->columnWidth(2), l->viewport()->width());
    EXPECT_LE(l->geometry().right(), w.Estado->width());
    EXPECT_LE(w.Estado->width(), w.Estado->screen()->availableGeometry().width());
}

// The stock window opened from the collector comes up wide enough for its
// header: every control of the header inside it, every text whole.
TEST_F(Autorizar, TheStockWindowFromTheCollectorShowsItsWholeHeader)
{
    // The styles go in before the window is created, so the widths are measured with the borders
    // and padding of the skin.
    testsupport::InstalaEstilos(home());
    FrmQuelvo &w = Ventana();
    ops->answerOpen(Archivo({"ART1\t3\t123"}));
    // Stays null unless the script reaches its last lines, so the check after the run also proves
    // that the stock window was opened.
    QImage captura;
    ops->answerModal([&captura](QDialog *d) {
        auto *v = qobject_cast<FrmMvStock *>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        // A few rounds of events let the layout settle before positions are read.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QRect dentro = v->FrmEnc0->contentsRect();
        // Only direct children are taken, because geometry() is relative to the parent and can be
        // compared with the frame's contents only at that level.
        for (QWidget *c : v->FrmEnc0->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (c->isHidden())
                continue;
            const std::string nombre = c->objectName().toStdString();
            EXPECT_LE(c->geometry().right(), dentro.right()) << nombre;
            const QFontMetrics fm(c->font());
            if (auto *e = qobject_cast<QLineEdit *>(c)) {
                // The text's room: inside the skin's border and padding, less
                // the box's own margin of 2 pixels a side.
                QStyleOptionFrame o;
                o.initFrom(e);
                o.rect = e->rect();
                o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
                const QRect sitio = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
                EXPECT_LE(fm.horizontalAdvance(e->text()) + 4, sitio.width()) << nombre << " " << e->text().toStdString();
            }
            else if (auto *b = qobject_cast<QPushButton *>(c))
                EXPECT_LE(fm.horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 8, b->width()) << nombre;
            else if (auto *cb = qobject_cast<QComboBox *>(c))  // the type's caption; its code waits past the blanks
                EXPECT_LE(fm.horizontalAdvance(cb->currentText().section(QStringLiteral("  "), 0, 0)) + 24, cb->width())
                    << nombre;
        }
        // The current text holds the type code as well as the caption, which is why the width
        // check above cuts it at the first double blank.
        EXPECT_TRUE(v->CmbLista->currentText().contains(QStringLiteral("SPNL")));
        captura = testsupport::GuardaCaptura(v, "FrmMvStock_desde_colector.png");
        return int(QDialog::Rejected);
    });
    w.CmdAutorizar_Click();
    EXPECT_FALSE(captura.isNull());
}

TEST_F(Autorizar, AnEmptyFileOnlyFinishes)
{
    FrmQuelvo &w = Ventana();
    // No window answer is queued, as a file without lines names no request.
    ops->answerOpen(Archivo({}));
    w.CmdAutorizar_Click();
    EXPECT_EQ(Pasos(), QStringList({"Finalizando=Finalizado"}));
    EXPECT_DOUBLE_EQ(w.Estado->Progreso(), 100.0);
}

// Other programs of the suite may leave a header without a state. The table
// is rebuilt with Finalizada nullable to hold one such header.
class AutorizarSinEstado : public Autorizar {
protected:
    // The rows are copied with SELECT *, which goes by position, so the new table must declare its
    // columns in the same order as the old one. The header with a null state is inserted only
    // after the rename, when the column accepts it.
    QString Adicional() const override
    {
        return R"(
CREATE TABLE SOLICITUDPNL_N (
    NroSolicitud varchar(13) COLLATE SUITE NOT NULL PRIMARY KEY, FechaCarga datetime, FechaComprometido datetime,
    Usuario varchar(50) COLLATE SUITE, Comentario varchar(255) COLLATE SUITE, FechaOrdenCpra datetime,
    ProveedorSug varchar(15) COLLATE SUITE, UNegocio varchar(4) COLLATE SUITE NOT NULL,
    Impreso bit NOT NULL DEFAULT 0, Finalizada bit);
INSERT INTO SOLICITUDPNL_N SELECT * FROM SOLICITUDPNL;
DROP TABLE SOLICITUDPNL;
ALTER TABLE SOLICITUDPNL_N RENAME TO SOLICITUDPNL;
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000126X', '2026-12-11', 'JPEREZ', 'SIN ESTADO', '   1', 0, NULL);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES
    ('000100000126X', 1, 'ART1', 'GUANTES', 1, 'UN', 0, 'JPEREZ', 'OT', '000100000500X', '2026-12-11 10:00');
)";
    }
};

TEST_F(AutorizarSinEstado, AHeaderWithoutStateStaysRunningAndOpensNoWindow)
{
    FrmQuelvo &w = Ventana();
    // The header without a state comes first, so the test also shows that the run goes on past it
    // to 123.
    ops->answerOpen(Archivo({"ART1\t1\t126", "ART1\t1\t123"}));
    CierraEgreso();
    w.CmdAutorizar_Click();
    // Only the open request after it reaches the stock movement window.
    ASSERT_EQ(egresos.size(), 1u);
    EXPECT_EQ(egresos[0].nroSolicitud, 123);
    EXPECT_EQ(Pasos(), QStringList({QString::fromUtf8("Solicitud 000100000126X=En Ejecución"),
                                    "Solicitud 000100000123X=Inactivo", "Finalizando=Finalizado"}));
    // The run must not write a state of its own into the header.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNL WHERE NroSolicitud = '000100000126X' "
                       "AND Finalizada IS NULL"),
              QStringList({"1"}));
}

// Two open requests of the same branch.
class AutorizarDos : public Autorizar {
protected:
    // The origin order 600 of this request is already among the common rows.
    QString Adicional() const override
    {
        return R"(
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000127X', '2026-12-11', 'JPEREZ', 'OTRA', '   1', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES
    ('000100000127X', 1, 'ART2', 'CINTA', 1, 'UN', 0, 'JPEREZ', 'OT', '000100000600X', '2026-12-11 10:00');
)";
    }
};

// Closing the progress window while the run works through the requests, in
// each way an operator closes it, stops the run before the next request and
// says where; the window goes once the run is over, and nothing crashes.
TEST_F(AutorizarDos, ClosingTheProgressWindowStopsTheRunBeforeTheNextRequest)
{
    // Each way is carried out from within the first stock window, so the run is still busy with
    // request 123 when its progress window is closed.
    const std::vector<std::pair<const char *, std::function<void(FrmStatus *)>>> maneras{
        {"Escape",
         [](FrmStatus *e) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(e, &esc);
         }},
        {"Cerrar", [](FrmStatus *e) { e->CmdCerrar->click(); }},
        {"title bar", [](FrmStatus *e) { e->close(); }},
    };
    FrmQuelvo &w = Ventana();
    for (const auto &[nombre, cierra] : maneras) {
        SCOPED_TRACE(nombre);
        ops->clear();
        egresos.clear();
        ops->answerOpen(Archivo({"ART1\t3\t123", "ART2\t1\t127"}));
        // Both start as true, so a script that never ran fails the checks below.
        bool encima = true, visible = true;
        // The function is copied under its own name because a structured binding cannot be
        // captured by a lambda in C++17.
        ops->answerModal([&, cierra = cierra](QDialog *) {
            encima = w.Estado->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            cierra(w.Estado);
            // Estado is tested first, as the window might already be gone after closing.
            visible = w.Estado && w.Estado->isVisible();
            return int(QDialog::Rejected);
        });
        // Answers the notice that the run was stopped.
        ops->answerMsg(ui::vbOK);
        w.CmdAutorizar_Click();
        // The progress window never covers the windows the run opens.
        EXPECT_FALSE(encima);
        EXPECT_FALSE(visible);
        // Only the first request reached the stock window.
        const auto ventanas = ops->boxesOf(testsupport::Box::Modal);
        EXPECT_EQ(ventanas.size(), 1u);
        const auto avisos = ops->boxesOf(testsupport::Box::Msg);
        ASSERT_EQ(avisos.size(), 1u);
        EXPECT_EQ(avisos[0].prompt, QString::fromUtf8("Confirmación desde el colector detenida por el operador: la "
                                                      "Solicitud 000100000127X y las siguientes no se procesaron."));
        EXPECT_EQ(avisos[0].style, ui::vbInformation);
        // Request 127 is still open in the database, so stopping did not touch it.
        EXPECT_EQ(Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '000100000127X'"),
                  QStringList{"false"});
        // A window given to deleteLater is destroyed only when its deferred delete event is
        // handled. Posting it through by hand lets Estado turn null, so the next way starts with a
        // new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.Estado.isNull());
    }
    // A run that is not closed goes to its end, with a fresh window.
    ops->clear();
    ops->answerOpen(Archivo({"ART1\t3\t123", "ART2\t1\t127"}));
    // One answer for each request, as both stock windows open this time.
    CierraEgreso();
    CierraEgreso();
    w.CmdAutorizar_Click();
    EXPECT_EQ(Pasos(), QStringList({"Solicitud 000100000123X=Inactivo", "Solicitud 000100000127X=Inactivo",
                                    "Finalizando=Finalizado"}));
    // Once the run is over, closing the window closes it for good.
    w.Estado->CmdCerrar->click();
    // The delete is deferred here too and has to be delivered before Estado can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.Estado.isNull());
}

TEST_F(Autorizar, TheNumbersTakeTheBranchOfTheCombo)
{
    FrmQuelvo &w = Ventana();
    // findText gives -1 for a missing branch, which would clear the selection, so the text is
    // checked before going on.
    w.cboSuc->setCurrentIndex(w.cboSuc->findText("0002"));
    ASSERT_EQ(w.cboSuc->currentText(), "0002");
    // The file holds only 125. With branch 0002 it becomes 000200000125X, which exists; with 0001
    // it would name a request that does not.
    ops->answerOpen(Archivo({"ART2\t1\t125"}));
    CierraEgreso();
    w.CmdAutorizar_Click();
    ASSERT_EQ(egresos.size(), 1u);
    EXPECT_EQ(egresos[0].numero, "0002|00000125|X");
    EXPECT_EQ(egresos[0].modo, "OT  000200000400X|");
}

TEST_F(Autorizar, ASecondRunWhileTheListIsOpenStartsItAfresh)
{
    FrmQuelvo &w = Ventana();
    ops->answerOpen(Archivo({"ART1\t1\t999"}));
    w.CmdAutorizar_Click();
    FrmStatus *primera = w.Estado;
    ops->answerOpen(Archivo({"ART1\t1\t998"}));
    w.CmdAutorizar_Click();
    // The first window was never closed, so the second run uses it again instead of creating
    // another.
    EXPECT_EQ(w.Estado, primera);
    EXPECT_EQ(Pasos(), QStringList({"Finalizando=Finalizado"}));
}

TEST_F(Autorizar, ACollectorLineWithoutTheRequestFieldGoesToTheErrorBox)
{
    FrmQuelvo &w = Ventana();
    // The first line has two fields, so there is no request number to read from it.
    ops->answerOpen(Archivo({"ART1\t1", "ART1\t1\t999"}));
    ops->answerMsg(ui::vbIgnore);  // the bad line is skipped
    w.CmdAutorizar_Click();
    // The skipped line adds no entry, and reading goes on with the next one.
    EXPECT_EQ(w.SolicitudesLeidas, QStringList({"", "999"}));
    // Box 0 is the file dialog, so the error is box 1.
    EXPECT_TRUE(ops->boxes[1].prompt.startsWith("Ha ocurrido el Siguiente Error (9)")) << ops->boxes[1].prompt.toStdString();

    ops->answerOpen(Archivo({"ART1\t1"}));
    ops->answerMsg(ui::vbAbort);  // the command ends
    w.CmdAutorizar_Click();
    // The command ended while reading the file, before the step list was started again, so the
    // steps still shown are those of the first run.
    EXPECT_EQ(Pasos(), QStringList({"Solicitud 000100000999X no encontrada =Error", "Finalizando=Finalizado"}));
}

TEST_F(Autorizar, WithoutAFileTheSelectedRequestOpensWithoutLines)
{
    FrmQuelvo &w = Ventana();
    // The manual road works on the selected row, so the selection comes before the command.
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 6, "000100000123X"));
    // An empty path stands for a file dialog closed without a choice. The notice, the number
    // dialog and the stock window then follow in the order they are queued here.
    ops->answerOpen("");
    ops->answerMsg(ui::vbOK);
    ops->answerModal([](QDialog *d) {
        // Ok is pressed without changing the number offered, so the origin check passes and the
        // stock window opens.
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    CierraEgreso();
    w.CmdAutorizar_Click();
    EXPECT_EQ(ops->boxes[1].prompt, QString::fromUtf8("Si no ingresa un archivo, deberá confirmar el egreso en forma manual."));
    EXPECT_EQ(ops->boxes[1].title, "Aviso al operador");
    EXPECT_EQ(ops->boxes[1].style, ui::vbInformation);
    ASSERT_EQ(egresos.size(), 1u);
    EXPECT_EQ(egresos[0].numero, "0001|00000123|X");
    EXPECT_FALSE(egresos[0].cargarHabilitado);
    // The step list belongs to the collector road; by hand no progress window is created.
    EXPECT_TRUE(w.Estado.isNull());
}

TEST_F(Autorizar, ByHandTheOriginOrderIsAskedAndChecked)
{
    FrmQuelvo &w = Ventana();
    vb::ListItem *fila = Fila(w.LvwCab, 6, "000100000123X");
    ASSERT_NE(fila, nullptr);
    w.LvwCab->SetSelectedItem(fila);
    fila->SetChecked(true);
    QString titulo, etiqueta;
    ops->answerModal([&](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        titulo = n->windowTitle();
        etiqueta = n->Label1->text();
        // Only the middle box changes, from 200 to 201, so the joined number no longer matches the
        // origin stored in the request's lines.
        n->TxtFields[1]->setText("201");
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);
    w.CmdAutorizarManual_Click();
    EXPECT_EQ(titulo, "ORDEN DE PRODUCCION");
    EXPECT_EQ(etiqueta, "Ingrese el nro de op para Confirmar ");
    // The number dialog and the message, nothing else: the check fails before any stock window is
    // opened.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].prompt, "El numero de comprobante origen (op 000100000201X) no responde a la solicitud "
                                    "informada (000100000123X)!");
    EXPECT_EQ(ops->boxes[1].style, ui::vbOKOnly);
    EXPECT_TRUE(egresos.empty());
    // The tick serves as a marker, because reading the lists again would have cleared it.
    EXPECT_TRUE(fila->Checked());  // the lists were not read again
    // The flag for manual confirmation is off again after a refused attempt, so it cannot affect a
    // later run.
    EXPECT_FALSE(w.ConfirmacionManual);
}

TEST_F(Autorizar, ByHandFromTheArticleViewOnlyReloads)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    // setChecked does not emit clicked(), so the handler is called directly to switch the view.
    w.optArticulos_Click();
    vb::ListItem *fila = w.LvwCab->Item(1);
    w.LvwCab->SetSelectedItem(fila);
    // Ticked so that a reload can be noticed: the mark must be gone afterwards, unlike in the
    // refused case above.
    fila->SetChecked(true);
    ops->answerModal([](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdAutorizarManual_Click();
    // Accepting the number opens no stock window from this view.
    EXPECT_TRUE(egresos.empty());
    EXPECT_FALSE(w.HayItemsMarcados());
}

} // namespace

namespace {

TEST_F(Autorizar, AQuoteTypedInTheOriginNumberStaysInsideItsLiteral)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 6, "000100000123X"));
    ops->answerModal([](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        // The quote replaces the letter X, and the boxes join to 000100000200'.
        n->TxtFields[2]->setText("'");
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);
    w.CmdAutorizarManual_Click();
    // The number dialog and the usual mismatch message. The quote was compared as part of the
    // number, so it matches no origin and the query still runs.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].prompt, "El numero de comprobante origen (op 000100000200') no responde a la solicitud "
                                    "informada (000100000123X)!");
    EXPECT_TRUE(egresos.empty());
}

} // namespace
