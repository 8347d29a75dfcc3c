// Looking a voucher up through the voucher query window, real charges of an
// account, and the vouchers whose origin is a voucher.
#include "GrillasFixture.h"

#include <QDialog>

using namespace grillas_test;

namespace {

// Stand-ins for the windows of the voucher queries: plain dialogs with the
// public texts, answered by the scripted operator.
class ConsultaPrueba : public QDialog, public IFrmConsComprobantes {
public:
    ConsultaPrueba() { setObjectName(QStringLiteral("FrmConsComprobantes")); }
    QDialog *Ventana() override { return this; }
};

class CargosPrueba : public QDialog, public IFrmCtrlCargosReales {
public:
    CargosPrueba() { setObjectName(QStringLiteral("FrmCtrlCargosReales")); }
    QDialog *Ventana() override { return this; }
};

} // namespace

class Relaciones : public GrillasTest {
protected:
    void SetUp() override
    {
        GrillasTest::SetUp();
        // OT 0001-00000010-X has two vouchers after it (complements 0 and 1)
        // and an annulled one; OT ...11X only an annulled one.
        Ejecuta(QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,TcOrigen,ComprobanteOrigen,COMPLEMENTOORIGEN,ANULADA,Importe) "
            "VALUES ('RM','000100000001X','OT','000100000010X',0,0,100),"
            "('RM','000100000002X','OT','000100000010X',1,0,50.5),"
            "('RM','000100000003X','OT','000100000010X',0,1,1000),"
            "('RM','000100000004X','OT','000100000011X',0,1,30),"
            "('RM','000100000005X','OP','000100000012X',0,0,NULL);"
            "INSERT INTO V_MV_CARGOSAPLICADOS (CUENTA,Importe,Saldo) VALUES "
            "('C1',100,100),('C1',40,25.5),('C1',10,NULL),('C2',10,0);"));
        ClsCmnCptes::setFrmConsComprobantes([] { return std::make_unique<ConsultaPrueba>(); });
    }
};

TEST_F(Relaciones, ComprobantesQueTienenAlComprobanteComoOrigen)
{
    const QString ot10 = QStringLiteral("000100000010X"), ot11 = QStringLiteral("000100000011X");
    EXPECT_TRUE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("OT"), ot10));
    EXPECT_TRUE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral(" OT "), QStringLiteral(" 000100000010X "),
                                                    QStringLiteral("1")));
    EXPECT_FALSE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("OT"), ot10, QStringLiteral("2")));
    // Only an annulled voucher hangs off it.
    EXPECT_FALSE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("OT"), ot11));
    EXPECT_TRUE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("OT"), ot11, QStringLiteral("0"), true));
    EXPECT_FALSE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("OP"), ot10));

    // Every complement, annulled ones never; a voucher without an amount adds nothing.
    EXPECT_EQ(cls.ObtieneImporteCptesAsociados(QStringLiteral("OT"), ot10), vb::Currency::FromDouble(150.5));
    EXPECT_EQ(cls.ObtieneImporteCptesAsociados(QStringLiteral("ot "), ot11), vb::Currency());
    EXPECT_EQ(cls.ObtieneImporteCptesAsociados(QStringLiteral("OP"), QStringLiteral("000100000012X")),
              vb::Currency());

    // Quotes stay inside their literals.
    EXPECT_FALSE(cls.EstaRelacionadoAOtroComprobante(QStringLiteral("O'T"), QStringLiteral("0001' OR '1'='1"),
                                                     QStringLiteral("0' OR '1'='1")));
    EXPECT_EQ(cls.ObtieneImporteCptesAsociados(QStringLiteral("OT"), QStringLiteral("x' OR '1'='1")),
              vb::Currency());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Relaciones, SaldoDeLosCargosReales)
{
    EXPECT_EQ(cls.ImporteCargosReales(QStringLiteral(" C1 ")), vb::Currency::FromDouble(125.5));
    EXPECT_EQ(cls.ImporteCargosReales(QStringLiteral("C2")), vb::Currency());
    EXPECT_EQ(cls.ImporteCargosReales(QStringLiteral("SIN")), vb::Currency());
    EXPECT_EQ(cls.ImporteCargosReales(QStringLiteral("C1' OR '1'='1")), vb::Currency());
    EXPECT_TRUE(ops->boxes.empty());

    // A failure goes to the error box under the operation's name and gives 0.
    Ejecuta(QStringLiteral("DROP TABLE V_MV_CARGOSAPLICADOS"));
    ops->answerMsg(ui::vbAbort).answerMsg(ui::vbAbort);
    EXPECT_EQ(cls.ImporteCargosReales(QStringLiteral("C1")), vb::Currency());
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[1].title.contains(QStringLiteral("ImporteCargosReales@")))
        << ops->boxes[1].title.toStdString();
}

TEST_F(Relaciones, ConsultaDeComprobantes)
{
    // The operator picks a voucher; the window saw the type, the filter and
    // an emptied number.
    QString visto;
    ops->answerModal([&](QDialog *d) {
        auto *w = dynamic_cast<IFrmConsComprobantes *>(d);
        visto = w->TC + QLatin1Char('|') + w->Filtro + QLatin1Char('|') + w->NroComprobante;
        w->NroComprobante = QStringLiteral("000100000123X");
        w->IdComplemento = QStringLiteral("2");
        w->Proveedor = QStringLiteral("PRV1");
        return int(QDialog::Accepted);
    });
    QString respuesta = QStringLiteral("viejo"), complemento, proveedor;
    cls.ConsultaComprobante(QStringLiteral("SCOT"), respuesta, QStringLiteral("ANULADA = 0"), complemento, proveedor);
    EXPECT_EQ(visto, QStringLiteral("SCOT|ANULADA = 0|"));
    EXPECT_EQ(respuesta, QStringLiteral("000100000123X"));
    EXPECT_EQ(complemento, QStringLiteral("2"));
    EXPECT_EQ(proveedor, QStringLiteral("PRV1"));

    // Cancelled: an empty answer; without a filter the window gets none.
    ops->answerModal([&](QDialog *d) {
        visto = dynamic_cast<IFrmConsComprobantes *>(d)->Filtro;
        return int(QDialog::Rejected);
    });
    cls.ConsultaComprobante(QStringLiteral("PR"), respuesta);
    EXPECT_EQ(visto, QString());
    EXPECT_EQ(respuesta, QString());
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Modal).size(), 2u);
    EXPECT_EQ(ops->boxes.back().prompt, QStringLiteral("FrmConsComprobantes"));

    // No window to open: the error box, and the answer left as it was.
    ClsCmnCptes::setFrmConsComprobantes({});
    respuesta = QStringLiteral("previa");
    ops->answerMsg(ui::vbAbort);
    cls.ConsultaComprobante(QStringLiteral("PR"), respuesta);
    EXPECT_EQ(respuesta, QStringLiteral("previa"));
    EXPECT_TRUE(ops->boxes.back().title.contains(QStringLiteral("ConsultaComprobante")));
}

TEST_F(Relaciones, ControlDeCargosRealesMuestraLaVentanaDeLaCuenta)
{
    CargosPrueba ventanaCargos;
    QString visto;
    ops->answerModal([&](QDialog *d) {
        auto *w = dynamic_cast<IFrmCtrlCargosReales *>(d);
        visto = w->Cliente + QLatin1Char('|') + w->Matricula;
        return int(QDialog::Accepted);
    });
    cls.ControlDeCargosReales(ventanaCargos, QStringLiteral("C1"), QStringLiteral("AB123"));
    EXPECT_EQ(visto, QStringLiteral("C1|AB123"));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].dialog, &ventanaCargos);
}
