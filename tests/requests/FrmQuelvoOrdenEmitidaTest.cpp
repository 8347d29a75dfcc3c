// Request 8 with order 198's part stored, and work order 123 asking 2
// gloves: two stations take order 123 from their lists. The other station
// stores the gloves before this one's window opened, while it held the
// loaded line, or after the person deleted it. This station stores nothing
// and is told that the request was confirmed elsewhere, as when the whole
// request was; its window stays as the person left it, and the voucher as
// the other station stored it.
#include "OrdenTomadaFixture.h"

#include "requests/FrmNroSolicitudPnl.h"

#include <QPushButton>

#include <functional>

using namespace quelvo_test;

namespace {

const QString kSolicitud8 = QStringLiteral("000100000008X");
const QString kOp198 = QStringLiteral("000100000198X"), kOt123 = QStringLiteral("000100000123X");
const QString kAviso = QStringLiteral("La solicitud 000100000008X ya fue confirmada en otro puesto (artículo "
                                      "GUANTE-NIT9): el comprobante no se grabó.");

// When the other station stores the gloves, as this station's person sees it.
enum class Momento { AntesDeAbrir, ConLaLinea, SinLaLinea };
struct Carrera {
    const char *nombre;
    Momento momento;
};
void PrintTo(const Carrera &c, std::ostream *os)
{
    *os << c.nombre;
}

class OrdenEmitida : public OrdenTomada, public ::testing::WithParamInterface<Carrera> {
protected:
    void SetUp() override
    {
        OrdenTomada::SetUp();
        Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 2 WHERE NroSolicitud = '" + kSolicitud8 + "' AND Secuencia = 3");
        Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
                "Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('" + kSolicitud8 +
                "', 6, 'GUANTE-NIT9', 'GUANTE-NIT9', 2, 'UN', 0, 'MGOMEZ', 'OT', '" + kOt123 +
                "', '20261212 16:20:00')");
    }
    // The grid's lines: article and quantity.
    static QStringList Grilla(const FrmMvStock &v)
    {
        QStringList r;
        for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
            if (!v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().isEmpty())
                r << v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed() + "|" +
                         v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad).trimmed();
        return r;
    }
};

TEST_P(OrdenEmitida, TheStationThatStoredNothingIsRefusedAndKeepsItsWindow)
{
    const Carrera &c = GetParam();
    Autoriza(kSolicitud8, kOp198);
    ASSERT_FALSE(HasFatalFailure());
    // This station's list, read while order 123 was pending.
    FrmQuelvo esta;
    esta.Form_Load(false);
    vb::ListItem *fila = Fila(esta.LvwCab, 6, kSolicitud8, 10, kOt123);
    ASSERT_NE(fila, nullptr);
    esta.LvwCab->SetSelectedItem(fila);
    // The other station, on its own list, storing the gloves.
    const auto otra = [&] { Autoriza(kSolicitud8, kOt123); };
    if (c.momento == Momento::AntesDeAbrir)
        otra();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList guardadas = Filas(kSolicitud8);
    QStringList antes, despues, vistos;
    bool grabado = true;
    ops->answerModal([](QDialog *d) {
        static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    // "Proceso Completado!" once the pending lines are loaded; none are left
    // when the other station stored them first.
    if (c.momento != Momento::AntesDeAbrir)
        ops->answerMsg(ui::vbOK);
    ops->answerModal([&](QDialog *d) {
        auto *v = qobject_cast<FrmMvStock *>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        if (c.momento != Momento::AntesDeAbrir) {
            const int guantes = [&] {
                for (int f = 1; f < v->MSFlexGrid2->Rows(); ++f)
                    if (v->MSFlexGrid2->TextMatrix(f, FrmMvStock::colArticulo).trimmed() == "GUANTE-NIT9")
                        return f;
                return 0;
            }();
            EXPECT_GT(guantes, 0) << Grilla(*v).join(" ").toStdString();
            if (c.momento == Momento::SinLaLinea && guantes > 0) {
                v->MSFlexGrid2->SetRowCol(guantes, FrmMvStock::colArticulo);
                ops->answerMsg(ui::vbYes);
                v->MSFlexGrid2_KeyDown(46, 0);
            }
            otra();
        }
        antes = Grilla(*v);
        const qsizetype desde = ops->prompts().size();
        GrabaConMotivo(*v);
        vistos = ops->prompts().mid(desde);
        despues = Grilla(*v);
        grabado = v->pComprobanteGrabado;
        return testsupport::ScriptedOperator::kKeepResult;
    });
    esta.CmdAutorizarManual_Click();
    ASSERT_FALSE(HasFatalFailure());
    const std::string dichos = vistos.join(" | ").toStdString();
    EXPECT_FALSE(grabado) << dichos;
    EXPECT_TRUE(vistos.contains(kAviso)) << dichos;
    EXPECT_FALSE(vistos.join(" ").contains("se agregaron")) << dichos;
    EXPECT_EQ(despues, antes);
    // The voucher as the other station stored it: order 198's part and the
    // gloves, once.
    const QStringList ahora = Filas(kSolicitud8);
    EXPECT_EQ(ahora.size(), 3) << ahora.join('\n').toStdString();
    if (c.momento == Momento::AntesDeAbrir)
        EXPECT_EQ(ahora, guardadas);
    EXPECT_EQ(Estampas(kSolicitud8), "ccpppc");
    EXPECT_TRUE(Listada(kSolicitud8, QStringLiteral("000100000199X")));
    EXPECT_FALSE(Listada(kSolicitud8, kOt123));
    EXPECT_NEAR(Stock::ControlStock("PA01", "GUANTE-NIT9", "UN"),
                Consulta("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE IdArticulo = 'GUANTE-NIT9' AND Anulado = 0 AND "
                         "IdDeposito = 'PA01'")
                    .value(0)
                    .toDouble(),
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(Solicitud8, OrdenEmitida,
                         ::testing::Values(Carrera{"StoredBeforeThisWindowOpened", Momento::AntesDeAbrir},
                                           Carrera{"StoredWhileThisWindowHeldTheLine", Momento::ConLaLinea},
                                           Carrera{"StoredAfterThePersonDeletedTheLine", Momento::SinLaLinea}),
                         [](const ::testing::TestParamInfo<Carrera> &i) { return std::string(i.param.nombre); });

} // namespace
