#pragma once
// The request window on the demo database with the report engine, as a
// station confirms a request: requests filed as the requesting program files
// them, "Autorizar Manual" on an order's row with the stock window acted on
// by the test, and the stored rows and stamps read back.
#include "QuelvoFixture.h"
#include "support/TemporalesEnPrueba.h"

#include "briscanet2/BriscaNet2.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "stock/Stock.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace quelvo_test {

class OrdenTomada : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        temporales_ = std::make_unique<testsupport::TemporalesEnPrueba>(home());
        Abre(QString(), true);
        ModGlobal::gUsuarioSistema = "PANOL";
        printing::RegistraMotorReportes();
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    void TearDown() override
    {
        UnloadFrmEnviar();
        BriscaNet2::SetReporteFactory(nullptr);
        BriscaNet2::Release(QStringLiteral("gReportes"));
        QuelvoTest::TearDown();
        temporales_.reset();
    }

public:
    using PanolTest::ops;
    using QuelvoTest::Ejecuta;
    using QuelvoTest::GrabaConMotivo;
    // A request as the requesting program files it: each line "article|
    // quantity|unit|order type|order number" (an empty type: no order).
    void Solicitud(const QString &nro, const QStringList &lineas)
    {
        Ejecuta("INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, "
                "UNegocio, Impreso, Finalizada) VALUES ('" + nro +
                "', '20261214 00:00:00', '20261215 00:00:00', 'JPEREZ', 'PRUEBA', '   1', 0, 0)");
        int secuencia = 0;
        for (const QString &l : lineas) {
            const QStringList c = l.split('|');
            const QString tc = c.value(3).isEmpty() ? "NULL" : "'" + c.value(3) + "'";
            const QString cpte = c.value(4).isEmpty() ? "NULL" : "'" + c.value(4) + "'";
            Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
                    "Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('" + nro + "', " +
                    QString::number(++secuencia) + ", '" + c[0] + "', '" + c[0] + "', " + c[1] + ", '" + c[2] +
                    "', 0, 'JPEREZ', " + tc + ", " + cpte + ", '20261214 08:00:00')");
        }
    }
    // "Autorizar Manual" on the list's row of a request and order (none:
    // the row of its lines without one); `enVentana` acts in the stock
    // window, which by default saves what was loaded.
    void Autoriza(const QString &nro, const QString &orden, std::function<void(FrmMvStock &)> enVentana = nullptr)
    {
        FrmQuelvo &w = Ventana();
        w.CargarListas();
        vb::ListItem *fila = Fila(w.LvwCab, 6, nro, 10, orden);
        ASSERT_NE(fila, nullptr) << nro.toStdString() << " " << orden.toStdString();
        w.LvwCab->SetSelectedItem(fila);
        if (!orden.isEmpty())
            ops->answerModal([](QDialog *d) {
                static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
                return testsupport::ScriptedOperator::kKeepResult;
            });
        ops->answerMsg(ui::vbOK);  // "Proceso Completado!" after the lines are loaded
        ops->answerModal([this, enVentana](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            if (enVentana)
                enVentana(*v);
            else
                GrabaConMotivo(*v);
            return testsupport::ScriptedOperator::kKeepResult;
        });
        w.CmdAutorizarManual_Click();
    }
    // "Desde Colector" with a file of these reads, each request's window saved.
    void DesdeColector(const QByteArray &lecturas)
    {
        ops->answerOpen(ArchivoColector(lecturas));
        ops->answerModal([this](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            if (v)
                GrabaConMotivo(*v);
            return testsupport::ScriptedOperator::kKeepResult;
        });
        FrmQuelvo &w = Ventana();
        w.CmdAutorizar_Click();
        if (w.Estado)
            delete w.Estado.data();
    }
    bool Listada(const QString &nro, const QString &orden)
    {
        Ventana().CargarListas();
        return Fila(Ventana().LvwCab, 6, nro, 10, orden) != nullptr;
    }
    // The voucher called up by its number in the stock window and saved
    // as it is.
    void GrabaSinCambios(const QString &nro)
    {
        FrmMvStock v;
        LlamaEnVentana(v, nro);
        if (HasFatalFailure())
            return;
        GrabaConMotivo(v);
        v.Form_Unload();
    }
    // Every row of a request voucher, every stored column a save writes
    // from its lines: article, unit, quantity, base figure, the order's type
    // and number (NULL shown as "null"), the request line, supplier.
    static QStringList Filas(const QString &id)
    {
        return Consulta("SELECT RTRIM(IdArticulo), RTRIM(IdUnidad), Cantidad, CantidadUD, IFNULL(RTRIM(Tc_Origen), "
                        "'null'), IFNULL(IdComprobante_Origen, 'null'), IFNULL(Id_Origen, 0), IFNULL(CuentaProveedor, "
                        "'null'), Anulado FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + id +
                        "' ORDER BY ID");
    }
    // Each line of a request: sequence and 'c' confirmed or 'p' pending.
    static QString Estampas(const QString &nro)
    {
        QString r;
        for (const QString &l : Consulta("SELECT CASE WHEN FhHsConfirmacion IS NULL THEN 'p' ELSE 'c' END FROM "
                                         "SOLICITUDPNLDET WHERE NroSolicitud = '" + nro + "' ORDER BY Secuencia"))
            r += l;
        return r;
    }
    // The screws' kept balance against the plain sum of their rows.
    static void Saldos(const char *momento)
    {
        const double suma =
            Consulta("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE IdArticulo = 'TORN-M8X20' AND Anulado = 0 AND "
                     "IdDeposito = 'PA01'")
                .value(0)
                .toDouble();
        EXPECT_NEAR(Stock::ControlStock("PA01", "TORN-M8X20", "UN"), suma, 1e-9) << momento;
    }

private:
    std::unique_ptr<testsupport::TemporalesEnPrueba> temporales_;
};

} // namespace quelvo_test
