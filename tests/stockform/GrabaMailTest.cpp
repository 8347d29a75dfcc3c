// A voucher saved through the window reaches the mail rule of its type: the
// mail arrives at a loopback SMTP server with the voucher's PDF.
#include "GrabaMailFixture.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/ServidorSmtp.h"
#include "support/TemporalesEnPrueba.h"
#include "support/TestGlobals.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/Toolvex.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

class GrabaMailTest : public GrabaMailFixture {
protected:
    // The demo database with the sender pointed at the server and a rule
    // that mails adjustments without asking.
    void Abre(const testsupport::ServidorSmtp &s) { Abre(s.puerto()); }
    void Abre(const QString &puerto)
    {
        AbreConRegla(puerto, QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, "
                                            "Mensaje) VALUES ('AJP', 0, 1, 'panol@talleresdelsur.test', "
                                            "'compras@talleresdelsur.test', 'Ajuste', '<p>Se adjunta el ajuste.</p>');"));
    }

    // A new adjustment of 4 screws, typed into the window and saved with
    // "GRABAR" (the answers to its boxes queued by the test); the voucher's
    // rows are there.
    static void GrabaAjuste()
    {
        FrmMvStockPrueba f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        f.CmbLista->addItem(QStringLiteral(" AJP - AJUSTE POSITIVO DE STOCK"));
        f.CmbLista->setCurrentIndex(0);
        f.Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
        f.Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000003"));
        f.Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
        f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("PA01"));
        f.Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("2"));
        f.MSFlexGrid2->SetCols(117);
        f.MSFlexGrid2->SetRows(2);
        for (const auto &[col, texto] : {std::pair{0, "TORN-M8X20"}, {1, "TORNILLO M8 X 20"}, {5, "UN"}, {6, "PA01"},
                                         {8, "4"}})
            f.MSFlexGrid2->SetTextMatrix(1, col, QString::fromLatin1(texto));
        f.lEsAlta = true;
        QString grabar = QStringLiteral("GRABAR");
        f.Toolvex1_Event9(grabar);
        EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(), QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK "
                                                                           "WHERE TC = 'AJP' AND IdComprobante = "
                                                                           "'000100000003X'")),
                  QStringList{QStringLiteral("TORN-M8X20|4")});
    }
};

TEST_F(GrabaMailTest, ANewVoucherOfATypeWithAMailRuleArrivesWithItsPdf)
{
    testsupport::ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    Abre(s);

    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);   // save it; no load report
    GrabaAjuste();
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1) << ops->prompts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(r[0].envelopeTo, QStringList{QStringLiteral("compras@talleresdelsur.test")});
    EXPECT_EQ(r[0].subject, QStringLiteral("Ajuste(AJP 000100000003X)"));
    ASSERT_EQ(r[0].partes.size(), 1);
    EXPECT_EQ(r[0].partes[0].filename, QStringLiteral("000100000003X1.PDF"));
    EXPECT_TRUE(r[0].partes[0].contenido.startsWith("%PDF"));
    EXPECT_EQ(testsupport::FilasDe(gBaseDatos().gCnn(),
                                   QStringLiteral("SELECT TC || '|' || IdComprobante || '|' || Status FROM v_ma_emailmov")),
              QStringList{QStringLiteral("AJP|000100000003X|OK")});
}

// The rule mails without asking, and the relay is down: the operator who
// saved the voucher learns it once, in Spanish, with the recipient and the
// reason; the voucher stays saved and the log keeps the whole error.
TEST_F(GrabaMailTest, AMailThatCannotGoOutIsToldOnceAfterTheSave)
{
    // A loopback port nobody listens on: the relay is down.
    QString puerto;
    {
        testsupport::ServidorSmtp s(kUsuario, kClave);
        ASSERT_TRUE(s.iniciado());
        puerto = s.puerto();
    }
    Abre(puerto);
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);   // save it; the mail's notice; no load report
    GrabaAjuste();
    const QStringList avisos = ops->prompts().filter(QStringLiteral("correo"));
    ASSERT_EQ(avisos.size(), 1) << ops->prompts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(avisos[0], QStringLiteral("No se envió el correo del comprobante AJP 000100000003X a "
                                        "compras@talleresdelsur.test.\r\n\r\nMotivo: No se pudo conectar con el "
                                        "servidor de correo.\r\n\r\nEl error quedó anotado en el registro de correos."));
    // Asked to save, told about the mail, asked about the load report: nothing else.
    EXPECT_EQ(ops->boxes.size(), 3u) << ops->prompts().join(QStringLiteral(" / ")).toStdString();
    const QStringList log = testsupport::FilasDe(
        gBaseDatos().gCnn(), QStringLiteral("SELECT TC || '|' || IdComprobante || '|' || Para || '|' || Status "
                                            "FROM v_ma_emailmov"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("AJP|000100000003X|compras@talleresdelsur.test|No se pudo conectar "
                                                 "con el servidor de correo. Detalle: ")))
        << log[0].toStdString();
}

} // namespace
