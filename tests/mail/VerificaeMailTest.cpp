// The automatic mail of a saved voucher: rule, report export into the run's
// mail folder, and the mail at the loopback server.
#include "MailFixture.h"

#include "briscanet2/BriscaNet2.h"
#include "mail/SmtpCorreo.h"
#include "mail/eMailAux.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/MotorReportes.h"
#include "shell/ModGlobal_Run.h"
#include "db/DB_Dll.h"
#include "support/MainDb.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <functional>
#include <array>
#include <optional>

using namespace mail_test;

namespace {

// Drives the voucher mail end to end against a mail server on the loopback. A typical test starts
// the server, lets AbreDemo build a database from the server's settings plus the test's own SQL,
// queues the operator's answers in ops and calls Mail. It then compares four traces of the run:
// the mail received, the files under E-MAILS, the boxes shown and the log rows. The server has to
// exist before AbreDemo, which takes the settings from it, and the answers have to be queued
// before Mail, which uses them up while it runs. Tests that need a controlled report run replace
// the report printer through a factory; two others call the eMailAux helpers directly.
class VerificaeMailTest : public MailTest {
protected:
    void AbreDemo(const ServidorSmtp &s, const QString &sql)
    {
        // The test's SQL comes after the server's settings, so it can change a setting with UPDATE
        // or INSERT OR REPLACE.
        Abre(CfgServidor(s) + sql, true);
        printing::RegistraMotorReportes();
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    // Every file under the base folder's E-MAILS, relative to the run folder.
    QStringList Archivos() const
    {
        QStringList r;
        // Only bare names are kept, without the dated folders above them, so the expected lists do
        // not depend on the clock. A missing E-MAILS folder gives an empty list.
        QDirIterator it(base() + QStringLiteral("/E-MAILS"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QFileInfo(it.next()).fileName();
        // The iterator promises no order; sorting lets the result be compared with a literal list.
        r.sort();
        return r;
    }
    // An empty cuenta makes the voucher's id stand in for it: the log then has 000100000001X as
    // Cuenta and the files are named 000100000001X1. With P0042 the files are named P00421.
    void Mail(QString cuenta, QString tc = QStringLiteral("AJP"), QString id = QStringLiteral("000100000001X"))
    {
        bool pantalla = false, forzar = false;
        FrmEnviar::VerificaeMail(cuenta, tc, id, pantalla, forzar);
    }
    static QString Regla(const QString &activador, const QString &sinConfirmacion)
    {
        // sinConfirmacion goes in unquoted, so a caller can pass 1, 0 or NULL. activador goes
        // between quotes and must not hold one itself.
        return QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, Mensaje) "
                              "VALUES ('%1', 0, %2, 'deposito@panol.test', 'compras@panol.test', 'Ajuste', "
                              "'<p>Se adjunta el ajuste.</p>');")
            .arg(activador, sinConfirmacion);
    }
};

} // namespace

TEST_F(VerificaeMailTest, VoucherWithARuleArrivesWithItsPdf)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The rule lists two voucher types, and AJP has to be found inside "AJP,AJN". The 1 means the
    // mail goes out without showing the window.
    AbreDemo(s, Regla(QStringLiteral("AJP,AJN"), QStringLiteral("1")));
    Mail(QString());

    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].envelopeTo, QStringList{QStringLiteral("compras@panol.test")});
    // The subject is the rule's Asunto with the type and id in brackets, joined without a space.
    EXPECT_EQ(r[0].subject, QStringLiteral("Ajuste(AJP 000100000001X)"));
    // Only the start is compared, because the body may go on after the rule's message.
    EXPECT_TRUE(r[0].html.startsWith(QStringLiteral("<p>Se adjunta el ajuste.</p>")));
    ASSERT_EQ(r[0].partes.size(), 1);
    // The name is the id, then a 1, then the extension of the attachment format.
    EXPECT_EQ(r[0].partes[0].filename, QStringLiteral("000100000001X1.PDF"));
    EXPECT_TRUE(r[0].partes[0].contenido.startsWith("%PDF"));
    // The saved report stays beside the PDF; the HTML run is deleted; the
    // footer page is in the base folder.
    EXPECT_EQ(Archivos(), (QStringList{"000100000001X1.PDF", "000100000001X1.RPT"}));
    EXPECT_TRUE(QFile::exists(base() + QStringLiteral("/PiePag.htm")));
    // What stays on disk is the user's alone: every file and folder of the
    // mail, and the private folder they are in.
    const auto privado = [](const QString &ruta) {
        // The mask holds the group and other bits only; the owner's are left out. A file with mode
        // 0600 gives 0 and passes, while 0640 leaves ReadGroup set and fails.
        const auto otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        return (QFileInfo(ruta).permissions() & otros) == 0;
    };
    EXPECT_TRUE(privado(base()));
    EXPECT_TRUE(privado(base() + QStringLiteral("/PiePag.htm")));
    // Folders are listed along with files, because their permissions count too. Without
    // NoDotAndDotDot the dot entries would be counted in vistos as well.
    QDirIterator todo(base() + QStringLiteral("/E-MAILS"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    int vistos = 0;
    while (todo.hasNext()) {
        const QString ruta = todo.next();
        ++vistos;
        EXPECT_TRUE(privado(ruta)) << ruta.toStdString();
    }
    // The exact count also proves that the loop above ran; with an empty tree its expectations
    // would pass without looking at anything.
    EXPECT_EQ(vistos, 3 + 2);   // ENVIOS, date, time; the PDF and the saved report
    // The mail folder belongs under the private base folder, not directly under the temporary one.
    EXPECT_FALSE(QDir(tmp_ + QStringLiteral("/E-MAILS")).exists());
    EXPECT_EQ(Log(QStringLiteral("TC || '|' || IdComprobante || '|' || Cuenta || '|' || Status")),
              QStringList{QStringLiteral("AJP|000100000001X|000100000001X|OK")});
    EXPECT_FALSE(FrmEnviarExiste());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(VerificaeMailTest, NoActiveRuleMailsNothing)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // Two rules that must both be passed over: an active one for another voucher type, and one for
    // AJP that Baja = 1 switches off.
    AbreDemo(s, Regla(QStringLiteral("FC"), QStringLiteral("1")) +
                    QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion) VALUES ('AJP', 1, 1);"));
    // The shared window is brought up first, so the last expectation shows that VerificaeMail lets
    // go of it even when no rule applies. Otherwise its absence would prove nothing.
    gFrmEnviar();
    Mail(QString());
    EXPECT_TRUE(s.recibidos().isEmpty());
    EXPECT_TRUE(Archivos().isEmpty());
    // With no rule there is no attempt, so not even a log row is written.
    EXPECT_TRUE(Log(QStringLiteral("ID")).isEmpty());
    EXPECT_FALSE(FrmEnviarExiste());
}

TEST_F(VerificaeMailTest, RuleWithConfirmationShowsTheWindowAndSendsWhatTheOperatorSends)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // Three loose inputs at once: AJP is found inside XAJPX, a NULL SinConfirmacion counts as
    // asking for confirmation, and the format ' rpt ' is trimmed but keeps its lower case, which
    // shows up later in the file's extension.
    AbreDemo(s, Regla(QStringLiteral("XAJPX"), QStringLiteral("NULL")) +
                    QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('eMail_formatoadjunto', ' rpt ');"));
    QString para, adjunto;
    // This runs while the modal window is open, inside the call to Mail. Para is read before it is
    // overwritten, so the test sees both the rule's address and the effect of the operator's
    // change.
    ops->answerModal([&](QDialog *d) {
        auto *w = static_cast<FrmEnviar *>(d);
        EXPECT_TRUE(w->MostrarAntes);
        para = w->Campo(QStringLiteral("Para"));
        adjunto = w->txtAttach->text();
        w->setCampo(QStringLiteral("Para"), QStringLiteral("otro@panol.test"));
        w->cmdSend_Click();
        return int(QDialog::Accepted);
    });
    ops->answerMsg(ui::vbOK);   // "Mensaje enviado correctamente"
    Mail(QStringLiteral("P0042"));
    EXPECT_EQ(para, QStringLiteral("compras@panol.test"));
    // The rpt format attaches the saved report itself, under the account's name plus 1.
    EXPECT_TRUE(adjunto.endsWith(QStringLiteral("/P00421.rpt")));
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].envelopeTo, QStringList{QStringLiteral("otro@panol.test")});
    ASSERT_EQ(r[0].partes.size(), 1);
    EXPECT_EQ(r[0].partes[0].filename, QStringLiteral("P00421.rpt"));
    EXPECT_FALSE(FrmEnviarExiste());
}

TEST_F(VerificaeMailTest, FailureIsReportedUnderItsNameAndAbortLeavesAtOnce)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    AbreDemo(s, Regla(QStringLiteral("AJP"), QStringLiteral("1")));
    // The mail folder cannot be made: a file stands where its first level goes.
    QFile estorbo(base() + QStringLiteral("/E-MAILS"));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // Abort is the answer that ends the routine. The single box counted below shows that the step
    // is not tried again after it.
    ops->answerMsg(vb::RespAbortar);
    Mail(QString());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("VerificaeMail"))) << ops->boxes[0].title.toStdString();
    EXPECT_TRUE(s.recibidos().isEmpty());
    // The failure comes before there is a mail to speak of, so it leaves no log row. A failed
    // export or a failed send does leave one.
    EXPECT_TRUE(Log(QStringLiteral("ID")).isEmpty());
}

namespace {

// A report printer that records each run with the file properties it had.
struct Corrida {
    QString reporte, seleccion, archivo, tipo;
    // An entry without a value is a formula that was not passed, as distinct from an empty one.
    std::array<std::optional<QString>, 5> formulas;
    std::array<QString, 3> subs;
};
// Stands in for the real report printer: it prints nothing, notes what it was asked for and leaves
// a small file where the output should be, so that the code after the run finds one.
class Registro : public BriscaNet2::ClsReporte {
public:
    std::vector<Corrida> corridas;
    void ImprimeReporte(const QString &r, const QStringList &, const QString &sel, const QString &,
                        const std::array<std::optional<QString>, 5> &f, const std::array<QString, 3> &s) override
    {
        // The file name and type are properties of the printer, not arguments, and the next run
        // may change them. They have to be copied during the run, not after it.
        corridas.push_back({r, sel, Propiedad(QStringLiteral("PrintFileName")).toString(),
                            Propiedad(QStringLiteral("PrintFileType")).toString(), f, s});
        QFile archivo(Propiedad(QStringLiteral("PrintFileName")).toString());
        // The same bytes are written whatever type was asked for. The receipt test gets its mail
        // out with them, while the plain text that CorridaFallida leaves makes the export fail.
        if (archivo.open(QIODevice::WriteOnly))
            archivo.write("%PDF-1.4 corrida");
    }
};

} // namespace

TEST_F(VerificaeMailTest, CashClosingRunsItsOwnReportIntoTheHtmlFileOnly)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The doubled quote is SQL's way of writing O'Higgins. The company name may already be
    // configured, hence OR REPLACE.
    AbreDemo(s, Regla(QStringLiteral("@CJA"), QStringLiteral("0")) +
                    QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (Clave, Valor) VALUES ('NOMBRE', 'O''Higgins S.A.');"));
    // The test keeps its own shared pointer, so the recorded runs can still be read after the
    // factory has been removed.
    auto registro = std::make_shared<Registro>();
    BriscaNet2::SetReporteFactory([registro] { return registro; });
    // AbreDemo has already created a report printer. Dropping it makes the next use ask the
    // factory; without this the earlier printer would go on being used and registro would stay
    // empty.
    BriscaNet2::Release(QStringLiteral("gReportes"));
    QString adjunto;
    // The operator closes the window without sending, so this test looks only at the report run
    // and at what the window offered.
    ops->answerModal([&](QDialog *d) {
        adjunto = static_cast<FrmEnviar *>(d)->txtAttach->text();
        return int(QDialog::Rejected);
    });
    ops->answerMsg(ui::vbOK);   // no closing form configured: the default form is taken
    // The id has blanks around it on purpose: they are trimmed in the selection formula but kept
    // in the file name.
    Mail(QString(), QStringLiteral("@CJA"), QStringLiteral(" 42 "));
    // The factory outlives the test unless it is cleared, and later tests would get this recorder.
    BriscaNet2::SetReporteFactory(nullptr);

    // One run only, for the HTML body. A closing does not make the second file, the saved report,
    // that an ordinary voucher gets.
    ASSERT_EQ(registro->corridas.size(), 1u);
    const Corrida &c = registro->corridas[0];
    EXPECT_TRUE(c.reporte.endsWith(QStringLiteral("RP_CIERRECAJA.rpt"))) << c.reporte.toStdString();
    EXPECT_EQ(c.seleccion, QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= 42"));
    EXPECT_TRUE(c.archivo.endsWith(QStringLiteral("/ 42 .htm")));
    // 22 is the type code that FormatoDePalabra gives for Htm and HTML.
    EXPECT_EQ(c.tipo, QStringLiteral("22"));
    EXPECT_EQ(c.formulas[0].value_or(QString()), QStringLiteral("empresa = 'O'Higgins S.A.'"));
    // The closing names two subreports; the third place stays empty.
    EXPECT_EQ(c.subs, (std::array<QString, 3>{"rp_cierrecajasr", "rp_cierrecajasrc", ""}));
    EXPECT_EQ(adjunto, QString());           // a closing attaches nothing
    EXPECT_FALSE(QFile::exists(c.archivo));  // the HTML run is deleted at the end
    EXPECT_TRUE(s.recibidos().isEmpty());
    EXPECT_FALSE(FrmEnviarExiste());
}

namespace {

// A report printer that records the formulas each run had.
class RegistroFormulas : public Registro {
public:
    // These are the formulas set on the printer itself, kept apart from the five passed as an
    // argument, which Registro records.
    std::vector<QStringList> formulasDeCorrida;
    void ImprimeReporte(const QString &r, const QStringList &o, const QString &sel, const QString &dsn,
                        const std::array<std::optional<QString>, 5> &f, const std::array<QString, 3> &s) override
    {
        // Taken before the base class does its part, and as a copy, so each run keeps the formulas
        // it had at that moment.
        formulasDeCorrida.push_back(Formulas());
        // The base class still has to run: it writes the file that the mail needs.
        Registro::ImprimeReporte(r, o, sel, dsn, f, s);
    }
};

} // namespace

TEST_F(VerificaeMailTest, ReceiptIsStagedForItsReportWhichGetsItsFormulas)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The entry belongs to the receipt because its parts make up the id: 0001, 00000077 and A give
    // 000100000077A. CobranzasItems = 4 sets the number of payment lines on the page.
    AbreDemo(s, Regla(QStringLiteral("CB"), QStringLiteral("1")) +
                    QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (Clave, Valor) VALUES ('CobranzasItems', '4');"
                                   "INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('Z101', 'Caja Mail', 'EF');"
                                   "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Secuencia, Cuenta, \"DEBE-HABER\", "
                                   "Importe, Moneda, Detalle) VALUES ('CB', '0001', '00000077', 'A', 1, 'Z101', 'D', 250, '   1', "
                                   "'Cobro de julio');"));
    // The staged rows carry this value as USUARIO, and the query below finds them by it, so it
    // must be set before Mail.
    ModGlobal::gSeccionIni = QStringLiteral("MAIL|PRUEBA");
    // The name is made of the voucher type and its letter. An empty file is enough, because the
    // recording printer does not read it.
    QFile formulario(home() + QStringLiteral("/CB-A.rpt"));   // the receipt's report file
    ASSERT_TRUE(formulario.open(QIODevice::WriteOnly));
    formulario.close();
    auto registro = std::make_shared<RegistroFormulas>();
    BriscaNet2::SetReporteFactory([registro] { return registro; });
    BriscaNet2::Release(QStringLiteral("gReportes"));
    Mail(QStringLiteral("C001"), QStringLiteral("CB"), QStringLiteral("000100000077A"));
    BriscaNet2::SetReporteFactory(nullptr);

    // One row of payment and three blank ones fill the page.
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT COLUMNA4, COLUMNA8 FROM AUX_MV_CPTE WHERE "
                                                                       "USUARIO = 'MAIL|PRUEBA' ORDER BY ID")),
              QStringList({"Caja Mail|250,00", "  |<null>", "  |<null>", "  |<null>"}));
    // Without at least one run the loop below would pass without comparing anything.
    ASSERT_FALSE(registro->formulasDeCorrida.empty());
    // Each run has to carry the formulas, since the body and the attachment come from separate
    // runs and both must show the amount and the concept.
    for (const QStringList &f : registro->formulasDeCorrida) {
        EXPECT_TRUE(f.contains(QStringLiteral("Prm_ImporteMP = '250,00'"))) << f.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f.contains(QStringLiteral("Prm_Concepto = 'Cobro de julio'")));
    }
    EXPECT_EQ(s.recibidos().size(), 1);
}

TEST(FormatoAdjunto, WordsGiveTheReportPrintersFileType)
{
    struct Caso {
        const char *configurada, *palabra;
        int codigo;
        bool pdf;
    };
    // A blank setting means PDF, and words are trimmed and matched in either case but keep their
    // spelling. PDF and RPT share code 7, because a PDF is exported from a saved report; only
    // esPdf tells them apart. An unknown word such as DOC keeps its name and gets code 0.
    for (const Caso &c : {Caso{" ", "PDF", 7, true}, Caso{"pdf", "pdf", 7, true}, Caso{"RPT", "RPT", 7, false},
                          Caso{"Htm", "Htm", 22, false}, Caso{"HTML", "HTML", 22, false}, Caso{"RTF", "RTF", 15, false},
                          Caso{"xls", "xls", 25, false}, Caso{" DOC ", "DOC", 0, false}}) {
        const auto f = eMailAux::FormatoDePalabra(QString::fromLatin1(c.configurada));
        EXPECT_EQ(f.palabra, QString::fromLatin1(c.palabra)) << c.configurada;
        EXPECT_EQ(f.codigo, c.codigo) << c.configurada;
        EXPECT_EQ(f.esPdf, c.pdf) << c.configurada;
    }
}

// Adds nothing to MailTest; it gives the export tests a suite name of their own.
class ExportarArchivoTest : public MailTest {};

TEST_F(ExportarArchivoTest, MissingOrUnreadableReportIsTold)
{
    // For a missing file the box only informs, so OK is the one answer needed and the function
    // returns false.
    ops->answerMsg(ui::vbOK);
    EXPECT_FALSE(eMailAux::ExportarArchivo(tmp_ + QStringLiteral("/no.RPT"), tmp_ + QStringLiteral("/no.PDF"), 31));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("No se encontró el Reporte: \r\n") + tmp_ + QStringLiteral("/no.RPT"));
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador!!!"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);

    // This file exists but does not hold a report, so the failure comes from reading it, not from
    // looking for it.
    QFile f(tmp_ + QStringLiteral("/malo.RPT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es un reporte");
    f.close();
    // This box offers to retry or ignore as well. Abort makes the function give up and return
    // false.
    ops->answerMsg(ui::vbAbort);
    EXPECT_FALSE(eMailAux::ExportarArchivo(f.fileName(), tmp_ + QStringLiteral("/malo.PDF"), 31));
    // The boxes pile up during the test: the first is from the missing file, the second from this
    // one.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[1].prompt.startsWith(
        QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo 13 ")));
    EXPECT_EQ(ops->boxes[1].style, ui::vbQuestion | ui::vbAbortRetryIgnore);
    // A failed export leaves no file under the target name.
    EXPECT_FALSE(QFile::exists(tmp_ + QStringLiteral("/malo.PDF")));
}

namespace {

// A report printer whose runs leave the given bytes in the file (none: no file).
class CorridaFallida : public BriscaNet2::ClsReporte {
public:
    // A default QByteArray is null and means no file at all; one made from "" is empty but not
    // null, and would leave an empty file.
    explicit CorridaFallida(QByteArray bytes) : bytes_(std::move(bytes)) {}
    void ImprimeReporte(const QString &, const QStringList &, const QString &, const QString &,
                        const std::array<std::optional<QString>, 5> &, const std::array<QString, 3> &) override
    {
        if (bytes_.isNull())
            return;
        QFile archivo(Propiedad(QStringLiteral("PrintFileName")).toString());
        if (archivo.open(QIODevice::WriteOnly))
            archivo.write(bytes_);
    }

private:
    QByteArray bytes_;
};

} // namespace

TEST_F(VerificaeMailTest, AFailedPdfExportSendsNothingAndLogsTheFailure)
{
    struct Caso {
        QByteArray guardado;   // what the report run left as the saved report
        int respuesta;         // the operator's answer to the export's message
        const char *aviso;     // start of that message
    };
    // The first run leaves no file, and the message only informs. The second leaves a file that is
    // no report, and the message asks what to do. Both must end the same way: nothing sent and one
    // log row.
    for (const Caso &c : {Caso{QByteArray(), ui::vbOK, "No se encontró el Reporte: "},
                          Caso{QByteArray("no es un reporte"), vb::RespAbortar,
                               "Ha ocurrido el siguiente error al intentar exportar el Archivo 13 "}}) {
        SCOPED_TRACE(c.aviso);
        ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
        ASSERT_TRUE(s.iniciado());
        AbreDemo(s, Regla(QStringLiteral("AJP"), QStringLiteral("1")));
        auto falla = std::make_shared<CorridaFallida>(c.guardado);
        // The factory returns the same object each time it is called, so every run of this case
        // fails alike.
        BriscaNet2::SetReporteFactory([falla] { return falla; });
        BriscaNet2::Release(QStringLiteral("gReportes"));
        // AbreDemo gave the start folder to the printer that has just been released, so the new
        // one has to be given it again.
        BriscaNet2::Reportes().ConfiguraInicio(home());
        // ops serves both cases, so the boxes of the first must go before the second is counted.
        ops->boxes.clear();
        ops->answerMsg(c.respuesta);
        Mail(QStringLiteral("P0042"));

        EXPECT_TRUE(s.recibidos().isEmpty());
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QString::fromUtf8(c.aviso))) << ops->boxes[0].prompt.toStdString();
        // In SQL, joining text with a NULL gives NULL for the whole expression. COALESCE keeps the
        // row readable when there is no attachment.
        const QStringList log = Log(QStringLiteral("TC || '|' || Cuenta || '|' || Para || '|' || COALESCE(Adjunto, '') || '|' || Status"));
        ASSERT_EQ(log.size(), 1);
        // The empty field between the bars is Adjunto: the row names the recipient and the reason
        // but claims no attachment.
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("AJP|P0042|compras@panol.test||No se pudo generar el adjunto ")))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(QStringLiteral("/P00421.PDF"))) << log[0].toStdString();
        EXPECT_FALSE(FrmEnviarExiste());
        // A saved report may remain on disk, but no PDF may.
        EXPECT_TRUE(Archivos().filter(QStringLiteral(".PDF")).isEmpty());
    }
}

TEST_F(VerificaeMailTest, AReceptionMailsItsOwnFormToEveryRecipientOfTheRule)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The rule is written out here because Regla has a fixed recipient. Para holds two, parted by
    // a semicolon, the second with a display name before its address. The stock row names the
    // order it came from, which the form must print.
    AbreDemo(s, QStringLiteral(
                    "INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, Mensaje) VALUES "
                    "('IR', 0, 1, 'deposito@panol.test', 'compras@panol.test;Jefe de Compras<jefe@panol.test>', "
                    "'Recepcion', '<p>Recibido.</p>');"
                    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                    "IdUnidad, Cantidad, CuentaProveedor, Tc_Origen, IdComprobante_Origen) VALUES "
                    "('IR', '000100000009X', 1, '2026-12-12', 'PA01', 'TORN-M8X20', 'TORNILLO M8 X 20', 'CJ', 2, "
                    "'P0042', 'OC', '000100000077X');"));
    Mail(QStringLiteral("P0042"), QStringLiteral("IR"), QStringLiteral("000100000009X"));

    // No box: the form is there and the mail went out.
    EXPECT_TRUE(ops->boxes.empty());
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].toDirecciones, (QStringList{QStringLiteral("compras@panol.test"), QStringLiteral("jefe@panol.test")}));
    EXPECT_EQ(r[0].envelopeTo, r[0].toDirecciones);
    ASSERT_EQ(r[0].partes.size(), 1);
    const QString pdf = home() + QStringLiteral("/recibido.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r[0].partes[0].contenido);
    f.close();
    QProcess p;
    // Needs pdftotext on the PATH; if it cannot be started the wait returns false and the test
    // fails. The dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(t.contains(QStringLiteral("INFORME DE RECEPCIÓN"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TORN-M8X20")));
    // The originating order 000100000077X is printed in parts: 0001, 00000077 and X.
    EXPECT_TRUE(t.contains(QStringLiteral("0001-00000077-X")));
}

TEST_F(VerificaeMailTest, AnUnattendedSendThatFailsTellsTheOperatorOnceAndIsLogged)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The installation does not allow this relay without TLS: the send fails.
    AbreDemo(s, Regla(QStringLiteral("AJP"), QStringLiteral("1")) +
                    QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'email_RelayLocalSinTLS';"));
    // One answer is queued for the one box expected.
    ops->answerMsg(ui::vbOK);
    Mail(QString());
    ASSERT_EQ(ops->boxes.size(), 1u);
    // The operator sees the plain reason, while the log row adds the transport's detail after it.
    EXPECT_EQ(ops->boxes[0].prompt,
              QStringLiteral("No se envió el correo del comprobante AJP 000100000001X a compras@panol.test.\r\n\r\n"
                             "Motivo: El servidor de correo no ofrece conexión segura.\r\n\r\n"
                             "El error quedó anotado en el registro de correos."));
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbExclamation);
    EXPECT_TRUE(s.recibidos().isEmpty());
    // The connection is refused before any login, so the user and password are not offered without
    // TLS.
    EXPECT_EQ(s.intentosDeLogin(), 0);
    // The log keeps the reason with the transport's own detail.
    const QStringList log = Log(QStringLiteral("TC || '|' || Para || '|' || Status"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("AJP|compras@panol.test|El servidor de correo no ofrece conexión "
                                                 "segura. Detalle: ")))
        << log[0].toStdString();
    EXPECT_FALSE(FrmEnviarExiste());
}

// A recipient written by the suite's other programs, in a rule or in an
// account's contacts, that would end the SMTP command and start a message of
// its own: the voucher's mail is refused whole, the operator is told which
// address, and the log keeps the refusal.
TEST_F(VerificaeMailTest, AForgedRecipientInARuleOrAContactSendsNothing)
{
    // A piece of SQL, not a plain value. The statement around it has already opened the quote,
    // which closes after the > so that char() can add the line breaks, and the text ends with its
    // last quote closed. The statement therefore goes on with a comma straight after it.
    const QString forjado = QStringLiteral("falso@panol.test>' || char(13, 10) || 'DATA' || char(13, 10) || "
                                           "'Subject: forjado' || char(13, 10, 13, 10) || 'Pague' || char(13, 10) || "
                                           "'.' || char(13, 10) || 'RSET'");
    struct Caso {
        const char *nombre;
        QString sql;
        QString cuenta;
    };
    // The first case has the bad address in the rule, beside a good one, and needs no account. The
    // second has a good rule and a bad contact, so it needs P0042 for the contacts to be looked
    // up. In both, the good address gets nothing either.
    const std::vector<Caso> casos = {
        {"rule", QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto) "
                                "VALUES ('AJP', 0, 1, 'deposito@panol.test', 'compras@panol.test;") +
                     forjado + QStringLiteral(", 'Ajuste');"),
         QString()},
        {"contact", Regla(QStringLiteral("AJP"), QStringLiteral("1")) +
                        QStringLiteral("INSERT INTO ma_contactos (CuentaRel, Nombre, EMail, mailPGCB) VALUES "
                                       "('P0042', 'Bueno', 'bueno@panol.test', 1), ('P0042', 'Malo', '") +
                        forjado + QStringLiteral(", 1);"),
         QStringLiteral("P0042")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
        ASSERT_TRUE(s.iniciado());
        // The database is opened anew for each case, which is why one log row is expected each
        // time.
        AbreDemo(s, c.sql);
        ops->boxes.clear();
        ops->answerMsg(ui::vbOK);
        Mail(c.cuenta);

        EXPECT_TRUE(s.recibidos().isEmpty());
        ASSERT_EQ(ops->boxes.size(), 1u);
        // Control characters appear by name in the reason, so the box and the log show the whole
        // address on one line.
        const QString motivo = QStringLiteral("La dirección del destinatario \"falso@panol.test>[CR][LF]DATA[CR][LF]"
                                              "Subject: forjado[CR][LF][CR][LF]Pague[CR][LF].[CR][LF]RSET\" contiene "
                                              "caracteres de control");
        EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("\r\n\r\nMotivo: ") + motivo))
            << ops->boxes[0].prompt.toStdString();
        const QStringList log = Log(QStringLiteral("Status"));
        ASSERT_EQ(log.size(), 1);
        // Only the start is compared, because the log may add detail after the reason.
        EXPECT_TRUE(log[0].startsWith(motivo)) << log[0].toStdString();
        EXPECT_FALSE(FrmEnviarExiste());
    }
}

TEST_F(VerificaeMailTest, ANulInAContactsAddressRefusesTheMailInsteadOfDroppingTheRest)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The NUL stands in the middle of the second contact's address. Text read only as far as the
    // NUL would give dos@pa and lose the rest without a word, so the whole address has to reach
    // the refusal, and the good contacts on either side get no mail.
    AbreDemo(s, Regla(QStringLiteral("AJP"), QStringLiteral("1")) +
                    QStringLiteral("INSERT INTO ma_contactos (CuentaRel, Nombre, EMail, mailPGCB) VALUES "
                                   "('P0042', 'Uno', 'uno@panol.test', 1), "
                                   "('P0042', 'Dos', 'dos@pa' || char(0) || 'nol.test', 1), "
                                   "('P0042', 'Tres', 'tres@panol.test', 1);"));
    ops->answerMsg(ui::vbOK);
    Mail(QStringLiteral("P0042"));
    EXPECT_TRUE(s.recibidos().isEmpty());
    ASSERT_EQ(ops->boxes.size(), 1u);
    // The failure text goes through Visible so that a raw NUL in the message can be seen in the
    // test's output.
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("\"dos@pa[NUL]nol.test\" contiene caracteres de control")))
        << mail::Visible(ops->boxes[0].prompt).toStdString();
    const QStringList log = Log(QStringLiteral("Status"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("La dirección del destinatario \"dos@pa[NUL]nol.test\"")))
        << log[0].toStdString();
}

TEST_F(VerificaeMailTest, TheMailDestinationOpensTheMailWindowWithTheReportAttached)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The voucher type's print settings name mail as the default destination. No mail rule is
    // involved here; the print routine itself opens the window.
    AbreDemo(s, QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, "
                               "DestinoDefault) VALUES ('AJP', 'X', NULL, '', '1', '0', 'E-M@ail');"));
    // Connects the mail window to the report printing. The registration is global, so it is
    // emptied again after the print call.
    FrmEnviar::InstalaEnReportes();
    QString adjunto, asunto;
    ops->answerModal([&](QDialog *d) {
        auto *w = static_cast<FrmEnviar *>(d);
        adjunto = w->txtAttach->text();
        asunto = w->Campo(QStringLiteral("Asunto"));
        // The file can only be seen here, while the window is open; after the mail it is gone, as
        // the end of the test expects.
        EXPECT_TRUE(QFileInfo(adjunto).isFile());
        w->setCampo(QStringLiteral("Para"), QStringLiteral("compras@panol.test"));
        w->cmdSend_Click();
        return int(QDialog::Accepted);
    });
    ops->answerMsg(ui::vbOK);   // "Mensaje enviado correctamente"
    // These variables are handed to the print routine by name, and it may change them. The test
    // does not look at them afterwards.
    QStringList orden{QString()};
    QString seleccion;
    qint16 destino = -1;
    bool contable = false;
    QString tc = QStringLiteral("AJP");
    ModGlobal::ImprimirComprobante(tc, QStringLiteral("000100000001X"), QStringLiteral("0"), tc, orden, seleccion,
                                   QStringList{QString()}, destino, false, QString(), QString(), contable, false);
    printing::RegistraCorreoReportes({});

    EXPECT_EQ(asunto, QStringLiteral("COMPROBANTE DE STOCK"));
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1);
    ASSERT_EQ(r[0].partes.size(), 1);
    EXPECT_TRUE(r[0].partes[0].contenido.startsWith("%PDF"));
    // The recipient sees the bare file name, without the local folder.
    EXPECT_EQ(r[0].partes[0].filename, QFileInfo(adjunto).fileName());
    // The report's file does not outlive its mail.
    EXPECT_FALSE(QFileInfo::exists(adjunto));
    EXPECT_FALSE(FrmEnviarExiste());
}

// A recipient list or a subject longer than the boxes take by typing: the
// mail goes to every address with the whole subject, sent at once or from
// the confirmation window, and the log row keeps what fits its columns,
// marked as cut.
TEST_F(VerificaeMailTest, ALongRecipientListReachesEveryRecipientAndTheLogMarksWhatItCut)
{
    // Two digits with a leading zero give every address the same 40 characters. Six joined by
    // semicolons make 245, which fits the log's 255; nine make 368, which does not.
    auto direcciones = [](int n) {
        QStringList r;
        for (int i = 1; i <= n; ++i)
            r << QStringLiteral("destinatario%1@sucursal-norte.panol.test").arg(i, 2, 10, QLatin1Char('0'));
        return r;
    };
    // The phrase has 42 characters, so four copies make 168, cut here to 140. The bracketed type
    // and id add 19, which gives 159 and passes the 150 of the log's column.
    const QString asunto = QStringLiteral("Ajuste de inventario del deposito central ").repeated(4).left(140);
    const QString asuntoMail = asunto + QStringLiteral("(AJP 000100000001X)");
    ASSERT_GT(asuntoMail.size(), 150);
    const QString corte = QStringLiteral("...");
    struct Caso {
        const char *nombre;
        QStringList para;      // the recipients, in the order the mail names them
        bool deLaRegla;        // the rule's Para, else the account's contacts
        bool confirmacion;     // shown to the operator, who sends it with F2
    };
    const std::vector<Caso> casos = {
        {"rule, sent at once", direcciones(6), true, false},
        {"contacts, sent at once", direcciones(9), false, false},
        {"contacts, confirmed by the operator", direcciones(9), false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString lista = c.para.join(QLatin1Char(';'));
        ASSERT_GT(lista.size(), 150);
        // All three values are filled in by one arg call, so a percent sign inside one of them
        // would not be taken for another placeholder.
        QString sql = QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, "
                                     "Mensaje) VALUES ('AJP', 0, %1, 'deposito@panol.test', '%2', '%3', '<p>Ajuste.</p>');")
                          .arg(c.confirmacion ? QStringLiteral("0") : QStringLiteral("1"),
                               c.deLaRegla ? lista : QStringLiteral("compras@panol.test"), asunto);
        if (!c.deLaRegla)
            for (const QString &d : c.para)
                sql += QStringLiteral("INSERT INTO ma_contactos (CuentaRel, Nombre, EMail, mailPGCB) "
                                      "VALUES ('P0042', 'Contacto', '%1', 1);").arg(d);
        ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
        ASSERT_TRUE(s.iniciado());
        AbreDemo(s, sql);
        ops->boxes.clear();
        QString enLaVentana;
        if (c.confirmacion) {
            ops->answerModal([&](QDialog *d) {
                auto *w = static_cast<FrmEnviar *>(d);
                enLaVentana = w->Campo(QStringLiteral("Para"));
                // sendEvent delivers the key at once and leaves the event with the caller, so it
                // can live on the stack, and F2 has been handled before the lambda returns.
                QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
                QApplication::sendEvent(w, &f2);
                return int(QDialog::Accepted);
            });
            ops->answerMsg(ui::vbOK);   // "Mensaje enviado correctamente"
        }
        Mail(c.deLaRegla ? QString() : QStringLiteral("P0042"));

        if (c.confirmacion)
            EXPECT_EQ(enLaVentana, lista);
        else
            EXPECT_TRUE(ops->boxes.empty());
        const auto r = s.recibidos();
        ASSERT_EQ(r.size(), 1);
        // The contacts' order is not relied on here, so both lists are sorted. The next comparison
        // is unsorted: the To header and the envelope must agree in order too.
        QStringList llegados = r[0].envelopeTo, esperados = c.para;
        llegados.sort();
        esperados.sort();
        EXPECT_EQ(llegados, esperados);
        EXPECT_EQ(r[0].toDirecciones, r[0].envelopeTo);
        EXPECT_EQ(r[0].subject, asuntoMail);

        // Para is 255 wide, Asunto 150.
        const QString enviado = r[0].envelopeTo.join(QLatin1Char(';'));
        // Built from the order that really arrived. 245 characters are kept whole; 368 become the
        // first 252 and three dots, exactly 255.
        const QString paraLog = enviado.size() <= 255 ? enviado : enviado.left(255 - corte.size()) + corte;
        EXPECT_EQ(Log(QStringLiteral("Para")), QStringList{paraLog});
        // 159 characters become the first 147 and three dots, exactly 150.
        EXPECT_EQ(Log(QStringLiteral("Asunto")), QStringList{asuntoMail.left(150 - corte.size()) + corte});
        EXPECT_EQ(Log(QStringLiteral("Status")), QStringList{QStringLiteral("OK")});
        EXPECT_FALSE(FrmEnviarExiste());
    }
}

// The operator leaves a voucher's mail window without sending, each way a
// person does: the mail is logged as not sent, with the way it was left;
// the report printer's destination and file are as the mail found them.
TEST_F(VerificaeMailTest, AMailLeftUnsentIsLoggedWithTheWayItWasLeft)
{
    ServidorSmtp s(kUsuarioSmtp, kClaveSmtp);
    ASSERT_TRUE(s.iniciado());
    // The 0 asks for confirmation, so the window opens in each case.
    AbreDemo(s, Regla(QStringLiteral("AJP"), QStringLiteral("0")));
    struct Caso {
        const char *como;
        std::function<void(FrmEnviar &)> sale;
        QString motivo;
    };
    const std::vector<Caso> casos = {
        {"Esc", [](FrmEnviar &w) {
             // postEvent takes ownership and deletes the event after delivery, so it must be made
             // with new. processEvents then delivers it before the lambda returns.
             QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
             QCoreApplication::processEvents();
         },
         QStringLiteral("No enviado: el operador salió con Esc sin enviarlo")},
        {"Salir", [](FrmEnviar &w) { w.cmdExit->click(); },
         QStringLiteral("No enviado: el operador salió con \"Salir\" sin enviarlo")},
        {"window closed", [](FrmEnviar &w) { w.close(); },
         QStringLiteral("No enviado: el operador cerró la ventana sin enviarlo")},
    };
    // One server, one database and one printer serve all three cases, so anything a case left
    // changed on the printer would carry over to the next.
    auto &rep = BriscaNet2::Reportes();
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.como);
        // Puts the printer in a known state, with the printer as destination and no file name, so
        // the end of the loop can tell whether the mail restored it.
        rep.DestinoLet(rep.DestinoImpresora());
        rep.AsignaPropiedad(QStringLiteral("PrintFileName"), QVariant());
        ops->answerModal([&](QDialog *d) {
            auto *w = dynamic_cast<FrmEnviar *>(d);
            EXPECT_NE(w, nullptr);
            if (w)
                c.sale(*w);
            // The window keeps the result its own way of closing gave it; returning Accepted or
            // Rejected here would override what the case is about.
            return testsupport::ScriptedOperator::kKeepResult;
        });
        // Each case gets its own id, from 000100000001X to 000100000003X, so its log row can be
        // picked out of the shared table.
        const QString id = QStringLiteral("00010000000%1X").arg(++n);
        Mail(QStringLiteral("P0042"), QStringLiteral("AJP"), id);
        EXPECT_TRUE(s.recibidos().isEmpty());
        EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT Status FROM v_ma_emailmov WHERE "
                                                                           "IdComprobante = '") + id + "'"),
                  QStringList{c.motivo});
        EXPECT_EQ(rep.Destino(), rep.DestinoImpresora());
        // The file name was set to an invalid QVariant before the mail, and has to be invalid
        // again, not merely empty.
        EXPECT_FALSE(rep.Propiedad(QStringLiteral("PrintFileName")).isValid());
    }
}
