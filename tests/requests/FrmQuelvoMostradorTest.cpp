// The collector road as the operator meets it at the counter: where its
// boxes open and what they say, the voucher it opens ready to be saved by
// F2, the progress window within reach while the voucher is open and closed
// by Escape once the run is over.
#include "QuelvoFixture.h"

#include "support/TecladoPostado.h"

#include "requests/FrmStatus.h"
#include "shell/ModGlobal_Files.h"
#include "stockform/FrmMvStock.h"
#include "stockform/Toolvex.h"
#include "vb/App.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace quelvo_test;

namespace {

const QString kRequest1 = QStringLiteral("000100000001X");

class Mostrador : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsientosXStock', 'SI');", true);
        ModGlobal::gUsuarioSistema = "PANOL";
        ModGlobal::setAbreArchivoHook([](const QString &, bool) {});
    }
    void TearDown() override
    {
        if (w_ && w_->Estado)
            delete w_->Estado.data();
        QuelvoTest::TearDown();
    }
    // The start-up window on the screen, the active one.
    FrmQuelvo &EnPantalla()
    {
        FrmQuelvo &w = Ventana();
        w.resize(900, 600);
        w.move(200, 150);
        w.show();
        w.activateWindow();
        testsupport::VaciaCola();
        return w;
    }
    // A progress window left open by an earlier run, at the screen's corner
    // and active: the window system may hand it the focus when the file
    // chooser closes.
    void EstadoAnterior(FrmQuelvo &w)
    {
        w.Estado = new FrmStatus(nullptr);
        w.Estado->move(0, 0);
        w.Estado->show();
        w.Estado->activateWindow();
        testsupport::VaciaCola();
    }
    static QStringList Filas(const QString &nro)
    {
        return Consulta("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + nro +
                        "' ORDER BY ID");
    }
};

// A line that names no request: the box opens over the start-up window,
// never over the progress window in the corner, under the program's title;
// it keeps the error's own text and says which button skips the line.
// Omitir skips it and the run goes on with the file's requests.
TEST_F(Mostrador, TheBadLineBoxOpensOverItsWindowAndSaysWhichButtonSkipsTheLine)
{
    for (const bool conEstado : {false, true}) {
        SCOPED_TRACE(conEstado ? "progress window of an earlier run active" : "no other window");
        TearDown();
        SetUp();
        FrmQuelvo &w = EnPantalla();
        if (conEstado)
            EstadoAnterior(w);
        ops->answerOpen(ArchivoColector("TORN-M8X20\t1\t77\r\nGUANTE-NIT9\t1\t77\r\nCABLE-2X1.5\t1\t77\r\nBASURA\r\n"));
        ops->answerMsg(ui::vbIgnore);
        w.CmdAutorizar_Click();
        const auto cajas = ops->boxesOf(testsupport::Box::Msg);
        ASSERT_EQ(cajas.size(), 1u) << ops->prompts().join(" / ").toStdString();
        const testsupport::Box &b = cajas[0];
        EXPECT_EQ(b.parent.data(), static_cast<QWidget *>(&w));
        EXPECT_EQ(b.title, QStringLiteral("Pañol Aviso al operador!!!"));
        EXPECT_EQ(b.style & 0x7, int(ui::vbAbortRetryIgnore));
        EXPECT_TRUE(b.prompt.startsWith(QString::fromUtf8(
            "Ha ocurrido el Siguiente Error (9) Subíndice fuera del intervalo: la línea 4 del archivo tiene 1 campos "
            "y no nombra la solicitud")))
            << b.prompt.toStdString();
        EXPECT_TRUE(b.prompt.contains(QString::fromUtf8("Omitir pasa por alto esta línea"))) << b.prompt.toStdString();
        // Skipped: the run went on with request 77, which is not on file.
        EXPECT_EQ(w.SolicitudesLeidas, QStringList({"", "77"}));
        ASSERT_TRUE(w.Estado);
        EXPECT_EQ(w.Estado->IconoPaso(QStringLiteral("Solicitud 000100000077X no encontrada ")),
                  qint16(FrmStatus::ConError));
    }
}

// The same box as Qt shows it: its parent is the start-up window and it
// stands over it, not in the screen's corner; "Omitir" answers it.
TEST_F(Mostrador, TheBadLineBoxStandsOverTheStartUpWindow)
{
    FrmQuelvo &w = EnPantalla();
    EstadoAnterior(w);
    // The file comes from the script; the box is Qt's own.
    class ElegidoYQt : public ui::Operator {
    public:
        std::shared_ptr<ui::Operator> qt;
        QString archivo;
        int MsgBox(const QString &p, int s, const QString &t) override { return qt->MsgBox(p, s, t); }
        QString InputBox(const QString &p, const QString &t, const QString &d) override { return qt->InputBox(p, t, d); }
        QString OpenFile(const ui::FileFilter &) override { return archivo; }
        QString SaveFile(const ui::FileFilter &f) override { return qt->SaveFile(f); }
        int ShowModal(QDialog *d) override { return qt->ShowModal(d); }
    };
    auto operador = std::make_shared<ElegidoYQt>();
    operador->archivo = ArchivoColector("BASURA\r\n");
    auto guion = ui::install(nullptr);
    operador->qt = ui::install(operador);
    QPointer<QWidget> padre;
    QRect caja;
    QString titulo;
    bool vista = false;
    QTimer reloj;
    reloj.setInterval(10);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || vista)
            return;
        vista = true;
        padre = box->parentWidget();
        caja = box->frameGeometry();
        titulo = box->windowTitle();
        box->button(QMessageBox::Ignore)->click();
    });
    reloj.start();
    w.CmdAutorizar_Click();
    reloj.stop();
    ui::install(guion);
    ASSERT_TRUE(vista);
    EXPECT_EQ(padre.data(), static_cast<QWidget *>(&w));
    EXPECT_EQ(titulo, QStringLiteral("Pañol Aviso al operador!!!"));
    EXPECT_TRUE(w.frameGeometry().contains(caja.center()))
        << caja.x() << "," << caja.y() << " over " << w.x() << "," << w.y();
}

// After the import the voucher is ready: "Grabar" is enabled, the strip no
// longer asks to wait, and F2 posted to the voucher saves the collector's
// reads. Once the run is over the progress window takes the keys: Escape
// closes it.
TEST_F(Mostrador, TheImportedVoucherSavesByF2AndEscapeClosesTheFinishedProgressWindow)
{
    FrmQuelvo &w = EnPantalla();
    ops->answerOpen(ArchivoColector("TORN-M8X20\t3\t1\r\nGUANTE-NIT9\t2\t1\r\n"));
    bool habilitado = false;
    QString franja;
    ops->answerModal([&](QDialog *d) {
        auto *v = qobject_cast<FrmMvStock *>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        habilitado = v->Toolvex1->Habilitado(Toolvex::PropGrabar);
        franja = v->LblMensaje->text();
        v->activateWindow();
        testsupport::VaciaCola();
        // The motive, typed into its box; then F2 on the grid.
        QLineEdit *motivo = v->Campo("IdMotivoStock");
        motivo->clear();
        motivo->setFocus();
        testsupport::PostaTexto(motivo, QStringLiteral("1\r"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        v->MSFlexGrid2->setFocus();
        testsupport::PostaTecla(v->MSFlexGrid2, Qt::Key_F2);
        testsupport::VaciaCola();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdAutorizar_Click();
    EXPECT_TRUE(habilitado);
    EXPECT_FALSE(franja.contains(QLatin1String("ESPERE"))) << franja.toStdString();
    EXPECT_TRUE(franja.startsWith(QLatin1String("LEIDOS: 2 Suma Cantidad: 5"))) << franja.toStdString();
    EXPECT_EQ(Filas(kRequest1), QStringList({"TORN-M8X20|-3", "GUANTE-NIT9|-2"}))
        << ops->prompts().join(" / ").toStdString();

    ASSERT_TRUE(w.Estado);
    ASSERT_TRUE(w.Estado->isVisible());
    testsupport::VaciaCola();
    QWidget *activa = QApplication::activeWindow();
    ASSERT_EQ(activa, static_cast<QWidget *>(w.Estado.data()));
    testsupport::PostaTecla(activa, Qt::Key_Escape);
    testsupport::VaciaCola();
    EXPECT_TRUE(!w.Estado || !w.Estado->isVisible());
}

// While a voucher of the run is open (modal, as Qt shows it) the progress
// window still takes the operator's keys: Escape on it asks the run to stop,
// and the next request is not opened.
TEST_F(Mostrador, TheProgressWindowIsWithinReachWhileAVoucherIsOpen)
{
    FrmQuelvo &w = EnPantalla();
    const QString archivo = ArchivoColector("TORN-M8X20\t3\t1\r\nCABLE-2X1.5\t1\t9\r\n");
    class VentanaReal : public testsupport::ScriptedOperator {
    public:
        int ShowModal(QDialog *d) override
        {
            boxes.push_back(testsupport::Box{testsupport::Box::Modal, d ? d->objectName() : QString()});
            return d ? d->exec() : QDialog::Rejected;
        }
    };
    auto operador = std::make_shared<VentanaReal>();
    operador->answerOpen(archivo);
    operador->answerMsg(ui::vbOK);  // the run stopped by the operator
    auto guion = ui::install(operador);
    bool estadoAlcanzado = false;
    int vistas = 0;
    QTimer reloj;
    reloj.setInterval(10);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto *v = qobject_cast<FrmMvStock *>(QApplication::activeModalWidget());
        if (!v || !v->isVisible())
            return;
        ++vistas;
        ASSERT_TRUE(w.Estado);
        testsupport::PostaTecla(w.Estado, Qt::Key_Escape);
        testsupport::VaciaCola();
        estadoAlcanzado = w.Estado && w.Estado->Detenida();
        v->reject();
    });
    reloj.start();
    w.CmdAutorizar_Click();
    reloj.stop();
    ui::install(guion);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(estadoAlcanzado);
    EXPECT_TRUE(operador->boxesOf(testsupport::Box::Msg).size() == 1 &&
                operador->boxesOf(testsupport::Box::Msg)[0].prompt.contains(QLatin1String("detenida por el operador")))
        << operador->prompts().join(" / ").toStdString();
    EXPECT_TRUE(Filas(kRequest1).isEmpty());
    EXPECT_TRUE(Filas(QStringLiteral("000100000009X")).isEmpty());
}

} // namespace
