// Storeroom requests confirmed from end to end on the demo database, driven
// as the operator does: the stock movement window opened on each request,
// filled from the collector file or from the request's own lines, given its
// stock reason and saved.
#include "QuelvoFixture.h"

#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "stock/Stock_Colecta.h"
#include "stockform/FrmMvStock.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vb/App.h"
#include "vb/Win1252.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace quelvo_test;

namespace {

class Circuito : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        // The installation posts an accounting entry for each stock voucher.
        Abre("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsientosXStock', 'SI');", true);
        ModGlobal::gUsuarioSistema = "PANOL";
    }
    void TearDown() override
    {
        if (w_ && w_->Estado)
            delete w_->Estado.data();
        colecta::setAbreLotesySeries({});
        colecta::setAbreLoteyPosicion({});
        QuelvoTest::TearDown();
    }
    // The next stock movement window: the operator gives the stock reason,
    // saves (confirms, no load report) and the window closes itself.
    void GrabaEgreso()
    {
        ops->answerModal([this](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            lineas.push_back(v->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo));
            QLineEdit *motivo = v->Campo("IdMotivoStock");
            motivo->setText("1");
            v->CampoValida(motivo);
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
            QString clave = "GRABAR";
            v->Toolvex1_Event9(clave);
            return testsupport::ScriptedOperator::kKeepResult;
        });
    }
    // An article's stock as the by-article view shows it.
    QString Stock(const QString &articulo)
    {
        FrmQuelvo &w = Ventana();
        w.optArticulos->setChecked(true);
        w.optArticulos_Click();
        vb::ListItem *f = Fila(w.LvwCab, 1, articulo);
        const QString s = f ? f->SubItems(6) : QString("-");
        w.optUsuarios->setChecked(true);
        w.optUsuarios_Click();
        return s;
    }
    // Everything the save of one request wrote.
    void VerificaConfirmada(const QString &nro, const QStringList &stock)
    {
        SCOPED_TRACE(nro.toStdString());
        EXPECT_EQ(Consulta("SELECT IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK "
                           "WHERE TC = 'SPNL' AND IdComprobante = '" + nro + "' ORDER BY ID"),
                  stock);
        EXPECT_EQ(Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + nro + "'"),
                  QStringList({"true"}));
        // One confirmation time, on every line.
        const QStringList horas = Consulta("SELECT COUNT(*) - COUNT(FhHsConfirmacion), COUNT(DISTINCT FhHsConfirmacion) "
                                           "FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + nro + "'");
        EXPECT_EQ(horas, QStringList({"0|1"}));
        EXPECT_EQ(Consulta("SELECT TC || SUCURSAL || NUMERO || LETRA FROM V_MV_CTROL_CPTE WHERE TC = 'SPNL' AND "
                           "SUCURSAL || NUMERO || LETRA = '" + nro + "'"),
                  QStringList({"SPNL" + nro}));
        EXPECT_EQ(Consulta("SELECT Tipo_accion FROM V_MV_CPTEACCIONES WHERE IdComprobante = '" + nro + "'"),
                  QStringList({"A"}));
        const QStringList asiento = Consulta("SELECT \"DEBE-HABER\" FROM MV_ASIENTOS WHERE TC = 'SPNL' AND "
                                             "SUCURSAL || NUMERO || LETRA = '" + nro + "' ORDER BY 1");
        EXPECT_FALSE(asiento.isEmpty());
        EXPECT_TRUE(asiento.contains("D") && asiento.contains("H")) << asiento.join(",").toStdString();
        EXPECT_EQ(Fila(Ventana().LvwCab, 6, nro), nullptr);  // no longer listed
    }
    std::vector<QString> lineas;
};

TEST_F(Circuito, ACollectorFileConfirmsItsThreeRequests)
{
    FrmQuelvo &w = Ventana();
    EXPECT_EQ(Stock("TORN-M8X20"), "100,00");
    const QString cableAntes = Stock("CABLE-2X1.5");
    const QString archivo = app::DataFolder() + "/colector.txt";
    ASSERT_TRUE(win1252::WriteLines(archivo, {"TORN-M8X20\t8\t1", "RODAM-6204\t2\t6", "GUANTE-NIT9\t2\t00000001",
                                              "CORREA-A42\t3\t6", "CABLE-2X1.5\t50\t9", "TERM-16A\t2\t9",
                                              "GRASA-EP2\t1,5\t6", "FUSIBLE-10A\t10\t9", "CINTA-AISL\t4\t9"}));
    ops->answerOpen(archivo);
    GrabaEgreso();
    GrabaEgreso();
    GrabaEgreso();
    w.CmdAutorizar_Click();

    EXPECT_EQ(lineas, std::vector<QString>({"TORN-M8X20", "RODAM-6204", "CABLE-2X1.5"}));
    VerificaConfirmada("000100000001X", {"TORN-M8X20|-8|PA01", "GUANTE-NIT9|-2|PA01"});
    VerificaConfirmada("000100000006X", {"RODAM-6204|-2|PA01", "CORREA-A42|-3|PA01", "GRASA-EP2|-1.5|PA01"});
    VerificaConfirmada("000100000009X", {"CABLE-2X1.5|-50|PA01", "TERM-16A|-2|PA01", "FUSIBLE-10A|-10|PA01",
                                         "CINTA-AISL|-4|PA01"});
    EXPECT_EQ(Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Finalizada = 1 ORDER BY 1"),
              QStringList({"000100000001X", "000100000005X", "000100000006X", "000100000009X", "000100000012X"}));
    QStringList pasos;
    for (vb::ListItem *it : w.Estado->Lvw1->Items())
        pasos << it->SubItems(1) + "=" + it->SubItems(2);
    EXPECT_EQ(pasos, QStringList({"Solicitud 000100000001X=Finalizado", "Solicitud 000100000006X=Finalizado",
                                  "Solicitud 000100000009X=Finalizado", "Finalizando=Finalizado"}));
    EXPECT_EQ(Stock("TORN-M8X20"), "92,00");
    EXPECT_NE(Stock("CABLE-2X1.5"), cableAntes);
}

// A lot-tracked article leaves through the lot dialog the program installs:
// the operator accepts its proposal, which takes the older lot first, and the
// egress voucher's stock rows carry the lots.
TEST_F(Circuito, ALotTrackedArticleLeavesWithTheLotsOfItsStockRows)
{
    traceability::InstalaDialogosColecta();
    FrmQuelvo &w = Ventana();
    const QString archivo = app::DataFolder() + "/colector.txt";
    ASSERT_TRUE(win1252::WriteLines(archivo, {"MANGUERA-1/2\t3\t15", "FILTRO-HID\t7\t15", "ABRAZ-1/2\t6\t15",
                                              "ACEITE-ENGR90\t4\t15"}));
    ops->answerOpen(archivo);
    QStringList propuesta;
    QString titulo;
    ops->answerModal([&](QDialog *d) {
        auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        titulo = f->lblArticulo->text();
        for (int r = 1; r < f->MSFlexGrid1->Rows(); ++r)
            propuesta << f->MSFlexGrid1->TextMatrix(r, 0) + "=" + f->MSFlexGrid1->TextMatrix(r, 3);
        f->CmdAceptar_Click();
        return f->result();
    });
    GrabaEgreso();
    w.CmdAutorizar_Click();

    EXPECT_EQ(propuesta, QStringList({"L2026-11=6", "L2026-12=1", "=0"}));
    // The dialog names the article by its code and its description.
    EXPECT_EQ(titulo, QStringLiteral("FILTRO-HID - FILTRO HIDRAULICO"));
    VerificaConfirmada("000100000015X", {"MANGUERA-1/2|-3|PA01", "FILTRO-HID|-6|PA01", "FILTRO-HID|-1|PA01", "ABRAZ-1/2|-6|PA01",
                                         "ACEITE-ENGR90|-4|PA01"});
    EXPECT_EQ(Consulta("SELECT IdArticulo, NroLote, NroSerie FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                       "IdComprobante = '000100000015X' ORDER BY ID"),
              QStringList({"MANGUERA-1/2||", "FILTRO-HID|L2026-11|", "FILTRO-HID|L2026-12|", "ABRAZ-1/2||", "ACEITE-ENGR90||"}));
    // The lots' balances as the next exit will see them.
    EXPECT_EQ(Consulta("SELECT NroLote, SUM(Cantidad) FROM V_MV_STOCK WHERE IdArticulo = 'FILTRO-HID' AND "
                       "Anulado = 0 GROUP BY NroLote ORDER BY NroLote"),
              QStringList({"L2026-11|0", "L2026-12|1"}));
}

TEST_F(Circuito, AutorizarManualConfirmsTheSelectedRequestWithItsOwnLines)
{
    FrmQuelvo &w = Ventana();
    const QString antes = Stock("FUSIBLE-10A");
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 6, "000100000009X"));
    QString titulo;
    ops->answerModal([&](QDialog *d) {
        auto *n = static_cast<FrmNroSolicitudPnl *>(d);
        titulo = n->windowTitle();
        n->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);  // the window's "Proceso Completado!" after loading the lines
    GrabaEgreso();
    w.CmdAutorizarManual_Click();
    EXPECT_EQ(titulo, "ORDEN DE TRABAJO");
    VerificaConfirmada("000100000009X", {"CABLE-2X1.5|-50|PA01", "TERM-16A|-2|PA01", "FUSIBLE-10A|-10|PA01",
                                         "CINTA-AISL|-4|PA01"});
    EXPECT_NE(Stock("FUSIBLE-10A"), antes);
}

// The stock window opened for request 9: "Nuevo" and a voucher written by
// hand. That voucher confirms no request: neither the one the window was
// opened for nor the one whose number the voucher takes.
TEST_F(Circuito, AVoucherBegunWithNuevoClosesNoRequest)
{
    FrmQuelvo &w = Ventana();
    const auto Cerradas = [&] {
        return Consulta("SELECT NroSolicitud FROM SOLICITUDPNL WHERE Finalizada = 1 ORDER BY 1");
    };
    const QStringList antes = Cerradas();
    ASSERT_FALSE(antes.contains("000100000009X"));
    ASSERT_FALSE(antes.contains("000100000002X"));
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 6, "000100000009X"));
    ops->answerModal([&](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);  // "Proceso Completado!" after loading the request's lines
    QString numero, lineaAbierta;
    bool cerrada = true;
    ops->answerModal([&](QDialog *d) {
        auto *v = qobject_cast<FrmMvStock *>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        lineaAbierta = v->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo);
        QString clave = "NUEVO";
        v->Toolvex1_Event9(clave);
        // By hand: the number proposed, the warehouse, the reason and a line.
        v->CampoValida(v->Campo("LETRA"));
        numero = v->Campo("SUCURSAL")->text().trimmed() + v->Campo("NUMERO")->text().trimmed() +
                 v->Campo("LETRA")->text().trimmed();
        QLineEdit *deposito = v->Campo("IdDeposito");
        if (deposito->text().trimmed().isEmpty())
            deposito->setText("PA01");
        v->CampoValida(deposito);
        QLineEdit *motivo = v->Campo("IdMotivoStock");
        motivo->setText("1");
        v->CampoValida(motivo);
        vb::MSFlexGrid *g = v->MSFlexGrid2;
        g->SetRowCol(1, FrmMvStock::colArticulo);
        v->MSFlexGrid2_DblClick();
        v->txtEdit2->setText("TORN-M8X20");
        v->txtEdit2_KeyDown(13, 0);
        g->SetRowCol(1, FrmMvStock::colCantidad);
        v->MSFlexGrid2_DblClick();
        v->txtEdit2->setText("1");
        v->txtEdit2_KeyDown(13, 0);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        clave = "GRABAR";
        v->Toolvex1_Event9(clave);
        cerrada = !v->isVisible();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w.CmdAutorizarManual_Click();

    EXPECT_EQ(lineaAbierta, "CABLE-2X1.5");
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_NE(numero, "000100000009X");
    EXPECT_TRUE(cerrada) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + numero +
                       "'"),
              QStringList({"TORN-M8X20|-1"}));
    EXPECT_EQ(Cerradas(), antes);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE FhHsConfirmacion IS NOT NULL AND NroSolicitud IN "
                       "('000100000002X', '000100000009X', '" + numero + "')"),
              QStringList({"0"}));
    // Request 9 is still listed for confirmation.
    EXPECT_NE(Fila(w.LvwCab, 6, "000100000009X"), nullptr);
}

TEST_F(Circuito, AFractionalQuantityOfTheRequestIsSavedAsItIs)
{
    FrmQuelvo &w = Ventana();
    w.LvwCab->SetSelectedItem(Fila(w.LvwCab, 6, "000100000006X"));
    ops->answerModal([&](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    ops->answerMsg(ui::vbOK);
    GrabaEgreso();
    w.CmdAutorizarManual_Click();
    VerificaConfirmada("000100000006X", {"RODAM-6204|-2|PA01", "CORREA-A42|-3|PA01", "GRASA-EP2|-1.5|PA01"});
}

} // namespace
