// A request whose lines ask figures of more than seven digits, confirmed by
// hand: its lines are loaded and saved as loaded, and what leaves the
// storeroom is each figure whole, the storeroom left at 0.
#include "QuelvoFixture.h"

#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "stockform/FrmMvStock.h"

#include <QLineEdit>
#include <QPushButton>

using namespace quelvo_test;

namespace {

struct Pedido {
    const char *articulo, *unidad, *cantidad, *escrita;
};
const Pedido kPedidos[] = {
    {"GRANO", "KG", "1234.5678", "1234,5678"},
    {"CABLE-RED", "MT", "12345.678", "12345,678"},
    {"ARENA", "KG", "98765.4321", "98765,4321"},
};

class Cifras : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        QString sql = QStringLiteral(
            "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio, "
            "Impreso, Finalizada) VALUES ('000100000030X', '2026-12-12 00:00:00', '2026-12-14 00:00:00', 'RGARCIA', "
            "'ACOPIO DE OBRA', '   1', 0, 0);");
        int secuencia = 0;
        for (const Pedido &p : kPedidos) {
            ++secuencia;
            const QString a = QString::fromLatin1(p.articulo), u = QString::fromLatin1(p.unidad),
                          q = QString::fromLatin1(p.cantidad);
            sql += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, "
                                  "UsaSerie, suspendido) VALUES ('%1', '%1', '%2', 1, 0, 0, 0);")
                       .arg(a, u);
            sql += QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, "
                                  "IdPosicion, IdArticulo, Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
                                  "UNEGOCIO, Anulado) VALUES ('AJP', '000100000090X', 0, %4, '2026-12-01 00:00:00', "
                                  "'PA01', '', '%1', '%1', '%2', %3, %3, '%2', '   1', 0);")
                       .arg(a, u, q)
                       .arg(secuencia);
            sql += QStringLiteral("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, "
                                  "UniMed, Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES "
                                  "('000100000030X', %4, '%1', '%1', %3, '%2', 0, 'RGARCIA', 'OT', '000100000121X', "
                                  "'2026-12-12 08:45:00');")
                       .arg(a, u, q)
                       .arg(secuencia);
        }
        Abre(sql, true);
        ModGlobal::gUsuarioSistema = "PANOL";
    }
    void TearDown() override
    {
        if (w_ && w_->Estado)
            delete w_->Estado.data();
        QuelvoTest::TearDown();
    }
};

TEST_F(Cifras, AutorizarManualMovesEachFigureWholeAndLeavesTheStoreroomAtZero)
{
    FrmQuelvo &w = Ventana();
    vb::ListItem *fila = Fila(w.LvwCab, 6, "000100000030X");
    ASSERT_NE(fila, nullptr);
    w.LvwCab->SetSelectedItem(fila);
    ops->answerModal([](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);  // "Proceso Completado!" after loading the request's lines
    QStringList cargadas;
    ops->answerModal([&](QDialog *d) {
        auto *v = qobject_cast<FrmMvStock *>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        // The lines as loaded: each figure as the request asks it.
        for (int r = 1; r < v->MSFlexGrid2->Rows(); ++r)
            if (!v->MSFlexGrid2->TextMatrix(r, FrmMvStock::colArticulo).trimmed().isEmpty())
                cargadas << v->MSFlexGrid2->TextMatrix(r, FrmMvStock::colArticulo).trimmed() + "=" +
                                v->MSFlexGrid2->TextMatrix(r, FrmMvStock::colCantidad);
        QLineEdit *motivo = v->Campo("IdMotivoStock");
        motivo->setText("1");
        v->CampoValida(motivo);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = "GRABAR";
        v->Toolvex1_Event9(clave);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdAutorizarManual_Click();

    QStringList esperadas, filas;
    for (const Pedido &p : kPedidos) {
        esperadas << QString::fromLatin1(p.articulo) + "=" + QString::fromLatin1(p.escrita);
        filas << QStringLiteral("%1|-%2|-%2|PA01").arg(QString::fromLatin1(p.articulo), QString::fromLatin1(p.cantidad));
    }
    EXPECT_EQ(cargadas, esperadas) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT IdArticulo, Cantidad, CantidadUD, IdDeposito FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                       "IdComprobante = '000100000030X' ORDER BY ID"),
              filas);
    for (const Pedido &p : kPedidos) {
        SCOPED_TRACE(p.articulo);
        const QString a = QString::fromLatin1(p.articulo);
        EXPECT_EQ(Consulta("SELECT COALESCE(SUM(STOCK), 0) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '" + a +
                           "' AND IDDEPOSITO = 'PA01'"),
                  QStringList{"0"});
        EXPECT_EQ(Consulta("SELECT COALESCE(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '" +
                           a + "' AND IdDeposito = 'PA01'"),
                  QStringList{"0"});
    }
    // Every line issued once.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000030X' AND "
                       "FhHsConfirmacion IS NULL"),
              QStringList{"0"});
}

} // namespace
