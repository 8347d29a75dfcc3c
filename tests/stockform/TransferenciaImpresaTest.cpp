// A transfer typed into the stock window and saved: the mail of its type
// and the load report ("Testigo") both print each line once, as it moved,
// read back from the PDF against the rows the posting stored.
#include "GrabaMailFixture.h"

#include "support/ComprobanteImpreso.h"
#include "support/MotorEnArchivo.h"

#include "stockform/Toolvex.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

class TransferenciaImpresaTest : public GrabaMailFixture {
protected:
    // The transfer type as this test numbers it, in place of the demo's,
    // and a rule that mails transfers without asking; what the report
    // engine would show on the screen is written to a PDF.
    void Abre(const testsupport::ServidorSmtp &s)
    {
        AbreConRegla(s.puerto(),
                     QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = 'TR';"
                                    "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo,"
                                    " PIDEVENCIMIENTO, ModificaNumeracion, Letras, UNEGOCIO, X_SUC_DEFAULT, X_NRO_DESDE,"
                                    " X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('TR', 0, 'TRANSFERENCIA ENTRE DEPOSITOS', 'STOCK',"
                                    " 'H', 'S', -1, 0, 0, 'X', NULL, '0001', 1, 99999999, 4);"
                                    "INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, Mensaje)"
                                    " VALUES ('TR', 0, 1, 'panol@talleresdelsur.test', 'norte@talleresdelsur.test',"
                                    " 'Transferencia', '<p>Se adjunta la transferencia.</p>');"));
        motor_ = std::make_shared<testsupport::MotorEnArchivo>(home());
        auto motor = motor_;
        BriscaNet2::SetReporteFactory([motor] { return motor; });
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    std::shared_ptr<testsupport::MotorEnArchivo> motor_;
};

TEST_F(TransferenciaImpresaTest, TheMailAndTheLoadReportPrintEachLineOnceAsMoved)
{
    testsupport::ServidorSmtp s(kUsuario, kClave);
    ASSERT_TRUE(s.iniciado());
    Abre(s);

    // Transfer 5 from PA01 to PA02: a box of screws and nuts by the unit.
    FrmMvStockPrueba f;
    f.NombreTabla = QStringLiteral("V_MV_Stock");
    f.pEsTransferencia = true;
    f.CmbLista->addItem(QStringLiteral("  TR - TRANSFERENCIA ENTRE DEPOSITOS"));
    f.CmbLista->setCurrentIndex(0);
    f.Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
    f.Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000005"));
    f.Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
    f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("PA01"));
    f.Campo(QStringLiteral("IdDepositoDestino"))->setText(QStringLiteral("PA02"));
    f.Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("2"));
    f.MSFlexGrid2->SetCols(117);
    f.MSFlexGrid2->SetRows(3);
    const struct {
        const char *codigo, *descripcion, *unidad, *cantidad;
    } lineas[] = {{"TORN-M8X20", "TORNILLO M8 X 20", "CJ", "1"}, {"TUERCA-M8", "TUERCA HEXAGONAL M8", "UN", "3"}};
    for (int i = 0; i < 2; ++i)
        for (const auto &[col, texto] : {std::pair{0, lineas[i].codigo}, {1, lineas[i].descripcion}, {5, lineas[i].unidad},
                                         {6, "PA01"}, {8, lineas[i].cantidad}})
            f.MSFlexGrid2->SetTextMatrix(i + 1, col, QString::fromLatin1(texto));
    f.lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);  // save it; the load report
    QString grabar = QStringLiteral("GRABAR");
    f.Toolvex1_Event9(grabar);

    // Both passes stored: what left PA01 entered PA02.
    const QString id = QStringLiteral("000100000005X");
    const auto lado = [&](const char *condicion) {
        return testsupport::FilasDe(gBaseDatos().gCnn(),
                                    QStringLiteral("SELECT IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, IdUnidad, ABS(Cantidad) "
                                                   "FROM V_MV_STOCK WHERE TC = 'TR' AND IdComprobante = '%1' AND %2 "
                                                   "ORDER BY IdArticulo").arg(id, QLatin1String(condicion)));
    };
    ASSERT_EQ(lado("Cantidad < 0"), (QStringList{"TORN-M8X20|PA01|PA02|CJ|1", "TUERCA-M8|PA01|PA02|UN|3"}))
        << ops->prompts().join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(lado("Cantidad > 0"), (QStringList{"TORN-M8X20|PA02|PA01|CJ|1", "TUERCA-M8|PA02|PA01|UN|3"}));
    const QString movidas = QStringLiteral("SELECT IdArticulo, IdDeposito, NroLote, IdUnidad, -Cantidad FROM V_MV_STOCK "
                                           "WHERE TC = 'TR' AND IdComprobante = '%1' AND Cantidad < 0 ORDER BY Secuencia").arg(id);

    // The mail of its type.
    const auto r = s.recibidos();
    ASSERT_EQ(r.size(), 1) << ops->prompts().join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(r[0].partes.size(), 1);
    const QString adjunto = home() + QStringLiteral("/adjunto.pdf");
    QFile archivo(adjunto);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(r[0].partes[0].contenido);
    archivo.close();
    // The load report, on the screen.
    ASSERT_EQ(motor_->pantallas.size(), 1) << ops->prompts().join(QStringLiteral(" / ")).toStdString();

    for (const QString &pdf : {adjunto, motor_->pantallas[0]}) {
        SCOPED_TRACE(pdf.toStdString());
        const QString t = testsupport::TextoDePdf(pdf);
        testsupport::EsperaLineasYTotales(t, movidas);
        EXPECT_TRUE(t.contains(QStringLiteral("PAÑOL NORTE")) || t.contains(QStringLiteral("PA02"))) << t.toStdString();
    }
}

} // namespace
