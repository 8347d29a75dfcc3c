// A station whose user may only read the program folder: the start-up puts
// the shipped forms in the user's folder, and every print by form number
// finds them there. Request 6 confirmed at the counter with a mail rule on
// its voucher (the mail's attachment), the load report offered after the
// save, then the request printed from the request window: each PDF reads
// as the same print does from a program folder the station may write.
#include "QuelvoFixture.h"
#include "support/ComprobanteImpreso.h"
#include "support/SinDerechoDeEscritura.h"
#include "support/TemporalesEnPrueba.h"

#include "briscanet2/BriscaNet2.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "printing/PlantillasReporte.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "vb/VbControls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sys/stat.h>

using namespace quelvo_test;

namespace {

const QString kOt121 = QStringLiteral("000100000121X");

class SoloLecturaTest : public QuelvoTest {
protected:
    // Two prints compared whole may straddle a minute: the print time is the
    // one line they may differ by, and it must be there in both.
    static QString SinHoraDeImpresion(QString texto)
    {
        static const QRegularExpression hora(QStringLiteral("Impreso el \\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}"));
        EXPECT_TRUE(texto.contains(hora)) << texto.toStdString();
        return texto.replace(hora, QStringLiteral("Impreso el"));
    }
    void TearDown() override
    {
        UnloadFrmEnviar();
        BriscaNet2::SetReporteFactory(nullptr);
        BriscaNet2::Release(QStringLiteral("gReportes"));
        QuelvoTest::TearDown();
    }
    // A preview answered by painting it into a PDF at `ruta`, then closed.
    static testsupport::ScriptedOperator::ModalAnswer APdf(const QString &ruta)
    {
        return [ruta](QDialog *d) {
            auto *vista = qobject_cast<QPrintPreviewDialog *>(d);
            EXPECT_NE(vista, nullptr) << (d ? d->objectName().toStdString() : std::string());
            if (!vista)
                return int(QDialog::Rejected);
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(ruta);
            Q_EMIT vista->paintRequested(&pdf);
            return int(QDialog::Rejected);
        };
    }
    // One station's life on a fresh demo database, its program folder one
    // it may write or only read: the three prints as PDF texts (the mail's
    // attachment, the load report, the request), and every box it showed.
    // `delSitio`, when given, is the stock form (STK5.RPT) the site puts into
    // the program folder after the start-up, before the station prints;
    // `ilegible`, a form this station may not read.
    QStringList Imprime(bool soloLectura, QStringList &vistos, const QString &delSitio = QString(),
                        bool ilegible = false)
    {
        const QString raiz = home() + (soloLectura ? QStringLiteral("/solo-lectura") : QStringLiteral("/propia"));
        const QString programa = raiz + QStringLiteral("/programa"), salida = raiz + QStringLiteral("/salida");
        QDir().mkpath(programa);
        QDir().mkpath(salida);
        const QByteArray xdg = qgetenv("XDG_DATA_HOME"), panolHome = qgetenv("PANOL_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(raiz + QStringLiteral("/usuario")));
        qputenv("PANOL_HOME", QFile::encodeName(programa));
        const testsupport::TemporalesEnPrueba temporales(raiz);
        const auto devuelve = qScopeGuard([&] {
            ::chmod(QFile::encodeName(programa).constData(), 0700);
            qputenv("XDG_DATA_HOME", xdg);
            qputenv("PANOL_HOME", panolHome);
        });
        // The database opened, its key beside the program, before the
        // folder is closed to this station.
        w_.reset();
        UnloadFrmEnviar();
        testsupport::ResetGlobals();
        db_.reset();
        Abre(QString(), true);
        std::unique_ptr<SinDerechoDeEscritura> sinDerecho;
        if (soloLectura) {
            EXPECT_EQ(::chmod(QFile::encodeName(programa).constData(), 0555), 0);
            sinDerecho = std::make_unique<SinDerechoDeEscritura>(ilegible);
        }
        ModGlobal::gUsuarioSistema = QStringLiteral("PANOL");
        printing::RegistraMotorReportes();
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(programa);
        EXPECT_EQ(QDir(programa).entryList({QStringLiteral("*.rpt")}, QDir::Files).isEmpty(), soloLectura)
            << "the forms go where the station may write";
        if (!delSitio.isEmpty()) {
            // Whoever keeps the folder opens it for the change and closes it
            // again; the station's own rights stay as they were.
            const std::string carpeta = QFile::encodeName(programa).toStdString();
            EXPECT_EQ(::chmod(carpeta.c_str(), 0700), 0);
            QFile forma(programa + QStringLiteral("/STK5.RPT"));
            EXPECT_TRUE(forma.open(QIODevice::WriteOnly | QIODevice::Truncate));
            forma.write(delSitio.toUtf8());
            forma.close();
            if (ilegible)
                EXPECT_EQ(::chmod(QFile::encodeName(forma.fileName()).constData(), 0200), 0);
            if (soloLectura) {
                EXPECT_EQ(::chmod(carpeta.c_str(), 0555), 0);
            }
        }
        Ejecuta("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, Mensaje) VALUES "
                "('SPNL', 0, 0, 'panol@talleresdelsur.test', 'mantenimiento@talleresdelsur.test', 'Egreso', "
                "'<p>Se adjunta el egreso.</p>')");

        // "Autorizar Manual" on request 6: the order's number confirmed, the
        // loaded lines saved; the mail window's attachment kept, the mail
        // left with Esc; the load report's preview painted into a PDF.
        const QString mail = salida + QStringLiteral("/mail.pdf"), testigo = salida + QStringLiteral("/testigo.pdf"),
                      solicitud = salida + QStringLiteral("/solicitud.pdf");
        FrmQuelvo &w = Ventana();
        vb::ListItem *fila = Fila(w.LvwCab, 6, QStringLiteral("000100000006X"), 10, kOt121);
        EXPECT_NE(fila, nullptr);
        if (!fila)
            return {};
        w.LvwCab->SetSelectedItem(fila);
        ops->answerModal([](QDialog *d) {
            static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        ops->answerMsg(ui::vbOK);  // "Proceso Completado!"
        ops->answerModal([&](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            ops->answerMsg(ui::vbYes);  // the save's question
            if (ilegible)
                ops->answerMsg(ui::vbOK);  // the form cannot be read: told once
            ops->answerModal([&](QDialog *m) {
                auto *enviar = dynamic_cast<FrmEnviar *>(m);
                EXPECT_NE(enviar, nullptr);
                if (!enviar)
                    return int(QDialog::Rejected);
                EXPECT_TRUE(QFile::copy(enviar->txtAttach->text(), mail)) << enviar->txtAttach->text().toStdString();
                QCoreApplication::postEvent(m, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::processEvents();
                return testsupport::ScriptedOperator::kKeepResult;
            });
            ops->answerMsg(ui::vbYes);  // "Desea Imprimir un Testigo de Cargas??"
            ops->answerModal(APdf(testigo));
            QLineEdit *motivo = v->Campo(QStringLiteral("IdMotivoStock"));
            motivo->setText(QStringLiteral("1"));
            v->CampoValida(motivo);
            QString clave = QStringLiteral("GRABAR");
            v->Toolvex1_Event9(clave);
            EXPECT_TRUE(v->pComprobanteGrabado);
            return testsupport::ScriptedOperator::kKeepResult;
        });
        w.CmdAutorizarManual_Click();

        // The request printed from the request window by its number.
        w.LvwCab->SetSelectedItem(nullptr);
        ops->answerModal([](QDialog *d) {
            auto *n = static_cast<FrmNroSolicitudPnl *>(d);
            n->NroSolCpra = QStringLiteral("000100000006X");
            n->TxtFields[0]->setText(QStringLiteral("0001"));
            n->TxtFields[1]->setText(QStringLiteral("00000006"));
            n->TxtFields[2]->setText(QStringLiteral("X"));
            n->cmdOk->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
        ops->answerModal(APdf(solicitud));
        w.cmdImprimir_Click();

        vistos = ops->prompts();
        ops->clear();
        QStringList textos;
        for (const QString &pdf : {mail, testigo, solicitud}) {
            EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString() << "\n" << vistos.join(" | ").toStdString();
            textos << (QFile::exists(pdf) ? SinHoraDeImpresion(testsupport::TextoDePdf(pdf)) : QString());
        }
        return textos;
    }
};

TEST_F(SoloLecturaTest, APrintFromAProgramFolderThisStationMayOnlyReadIsThePrintOfAWritableOne)
{
    QStringList vistosPropia, vistosSoloLectura;
    const QStringList propia = Imprime(false, vistosPropia);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList soloLectura = Imprime(true, vistosSoloLectura);
    ASSERT_EQ(propia.size(), 3);
    ASSERT_EQ(soloLectura.size(), 3);
    const char *nombres[] = {"the mail's attachment", "the load report", "the request"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(nombres[i]);
        // Each print shows the request's articles, and the same text both ways.
        EXPECT_TRUE(propia[i].contains(QStringLiteral("RODAM-6204"))) << propia[i].toStdString();
        EXPECT_EQ(soloLectura[i], propia[i]);
    }
    EXPECT_EQ(vistosSoloLectura, vistosPropia);
    for (const QString &v : vistosSoloLectura)
        EXPECT_FALSE(v.contains(QStringLiteral("No se encuentra"))) << v.toStdString();
}

// The site puts its own stock form into the program folder after a start
// that left the shipped one in the user's folder: the load report prints
// the site's form, as a station that may write the folder prints it.
TEST_F(SoloLecturaTest, ASitesFormPutIntoTheProgramFolderAfterTheStartIsTheOnePrinted)
{
    const QString enviado = printing::PlantillasIncluidas().value(QStringLiteral("STK5.RPT"));
    const QString etiqueta = QStringLiteral(R"({"etiqueta": "Tipo", "campo": "TC"})");
    ASSERT_TRUE(enviado.contains(etiqueta));
    const QString delSitio =
        QString(enviado).replace(etiqueta, QStringLiteral(R"({"etiqueta": "VALE DEL SITIO", "campo": "TC"})"));
    QStringList vistosPropia, vistosSoloLectura;
    const QStringList propia = Imprime(false, vistosPropia, delSitio);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList soloLectura = Imprime(true, vistosSoloLectura, delSitio);
    ASSERT_EQ(propia.size(), 3);
    ASSERT_EQ(soloLectura.size(), 3);
    // The load report, in the site's words, the same text both ways.
    EXPECT_TRUE(propia[1].contains(QStringLiteral("VALE DEL SITIO"))) << propia[1].toStdString();
    EXPECT_FALSE(soloLectura[1].contains(QStringLiteral("Tipo"))) << soloLectura[1].toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(soloLectura[i], propia[i]) << i;
    EXPECT_EQ(vistosSoloLectura, vistosPropia);
}

// The site's form is there but this station may not read it: the station
// says so, by the file's name, and prints the shipped form the start-up left
// in its own folder, as a station with the shipped form prints.
TEST_F(SoloLecturaTest, ASitesFormThisStationCannotReadIsToldAndTheShippedOnePrints)
{
    const QString enviado = printing::PlantillasIncluidas().value(QStringLiteral("STK5.RPT"));
    const QString delSitio = QString(enviado).replace(QStringLiteral(R"({"etiqueta": "Tipo", "campo": "TC"})"),
                                                      QStringLiteral(R"({"etiqueta": "VALE DEL SITIO", "campo": "TC"})"));
    QStringList vistosPropia, vistosSoloLectura;
    const QStringList propia = Imprime(false, vistosPropia);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList soloLectura = Imprime(true, vistosSoloLectura, delSitio, true);
    ASSERT_EQ(propia.size(), 3);
    ASSERT_EQ(soloLectura.size(), 3);
    EXPECT_TRUE(soloLectura[1].contains(QStringLiteral("Tipo"))) << soloLectura[1].toStdString();
    EXPECT_FALSE(soloLectura[1].contains(QStringLiteral("VALE DEL SITIO")));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(soloLectura[i], propia[i]) << i;
    // The boxes the other station saw, and the file's own words.
    QStringList dichos;
    for (const QString &v : vistosSoloLectura) {
        EXPECT_FALSE(v.contains(QStringLiteral("No se encuentra"))) << v.toStdString();
        if (v.contains(QStringLiteral("No se puede leer el Archivo")))
            dichos << v;
    }
    ASSERT_EQ(dichos.size(), 1) << vistosSoloLectura.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dichos[0].contains(QStringLiteral("STK5.RPT"))) << dichos[0].toStdString();
    EXPECT_TRUE(dichos[0].contains(QStringLiteral("Se imprime en su lugar el formulario incluido con el programa")))
        << dichos[0].toStdString();
    vistosSoloLectura.removeOne(dichos[0]);
    EXPECT_EQ(vistosSoloLectura, vistosPropia);
}

} // namespace
