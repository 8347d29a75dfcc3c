// A storeroom request's life on the demo database, driven as the operator
// does it at the counter: a voucher typed by hand after "Nuevo", requests
// confirmed by "Autorizar Manual" or from a collector file that read part of
// a request, a loaded line deleted before the save, two stations confirming
// one request (the other one committing through a connection of its own
// while this one saves), a request of two origins asking for one article
// under both, by hand and from the collector, a request with an annulled
// line, a confirming voucher annulled, a voucher's mail left unsent and the
// request printed after it. After each life every voucher's stock rows and
// every request line's state are read back and compared with what a person
// at the counter expects.
#include "QuelvoFixture.h"
#include "support/TecladoPostado.h"
#include "support/TemporalesEnPrueba.h"

#include "ado/ado.h"
#include "ado/sqlite/Engine.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll_Text.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "vb/VbControls.h"
#include "shell/ModGlobal_Records.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Conteo.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vb/App.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using namespace quelvo_test;

namespace {

class Vida : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        // The mail folder lies in the user's temporary folder: inside the test's.
        temporales_ = std::make_unique<testsupport::TemporalesEnPrueba>(home());
        Abre(QString(), true);
        ModGlobal::gUsuarioSistema = "PANOL";
        printing::RegistraMotorReportes();
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    void TearDown() override
    {
        dbtext::gTrace = nullptr;
        UnloadFrmEnviar();
        BriscaNet2::SetReporteFactory(nullptr);
        BriscaNet2::Release(QStringLiteral("gReportes"));
        QuelvoTest::TearDown();
        temporales_.reset();
    }

public:
    using QuelvoTest::Consulta;
    using QuelvoTest::Ejecuta;
    using QuelvoTest::Ventana;
    using QuelvoTest::AnulaDesdeVentana;
    using PanolTest::ops;
    // The operator confirms the origin order's number as the dialog shows it.
    void ConfirmaOrden()
    {
        ops->answerModal([](QDialog *d) {
            static_cast<FrmNroSolicitudPnl *>(d)->cmdOk->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
    }
    // Gives the stock reason and saves the voucher the window holds.
    static void Graba(FrmMvStock &v)
    {
        QLineEdit *motivo = v.Campo("IdMotivoStock");
        motivo->setText("1");
        v.CampoValida(motivo);
        QString clave = "GRABAR";
        v.Toolvex1_Event9(clave);
    }
    // Saved as above, "Yes" to the save's question and "No" to the load report.
    void GrabaConfirmada(FrmMvStock &v)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        Graba(v);
    }
    // "Autorizar Manual" on the row of a request and origin; `enVentana`
    // acts in the stock window (by default: save what was loaded).
    void Autoriza(const QString &nro, const QString &cpteOrigen,
                  std::function<void(FrmMvStock &)> enVentana = nullptr)
    {
        FrmQuelvo &w = Ventana();
        vb::ListItem *fila = Fila(w.LvwCab, 6, nro, 10, cpteOrigen);
        ASSERT_NE(fila, nullptr) << nro.toStdString() << " " << cpteOrigen.toStdString();
        w.LvwCab->SetSelectedItem(fila);
        ConfirmaOrden();
        ops->answerMsg(ui::vbOK);  // "Proceso Completado!" after the lines are loaded
        ops->answerModal([this, enVentana](QDialog *d) {
            auto *v = qobject_cast<FrmMvStock *>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            if (enVentana) {
                enVentana(*v);
            } else {
                GrabaConfirmada(*v);
            }
            return testsupport::ScriptedOperator::kKeepResult;
        });
        w.CmdAutorizarManual_Click();
    }
    // Types an article and a quantity on the first empty line of the grid.
    static void Teclea(FrmMvStock &v, const QString &codigo, const QString &cantidad)
    {
        vb::MSFlexGrid *g = v.MSFlexGrid2;
        int fila = 1;
        while (fila < g->Rows() - 1 && !g->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().isEmpty())
            ++fila;
        // A voucher called up fills the grid: the line below the last.
        if (!g->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().isEmpty())
            g->SetRows(++fila + 1);
        g->SetRowCol(fila, FrmMvStock::colArticulo);
        v.MSFlexGrid2_DblClick();
        v.txtEdit2->setText(codigo);
        v.txtEdit2_KeyDown(13, 0);
        g->SetRowCol(fila, FrmMvStock::colCantidad);
        v.MSFlexGrid2_DblClick();
        v.txtEdit2->setText(cantidad);
        v.txtEdit2_KeyDown(13, 0);
    }
    // Deletes a loaded line as the operator does: Del on its row, and Yes
    // to the question.
    void BorraFila(FrmMvStock &v, int fila, const QString &codigo)
    {
        ASSERT_EQ(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed(), codigo);
        v.MSFlexGrid2->SetRowCol(fila, FrmMvStock::colArticulo);
        ops->answerMsg(ui::vbYes);
        v.MSFlexGrid2_KeyDown(46, 0);
    }
    // Every stock row of the request vouchers: type, number, article,
    // quantity, annulled, origin.
    static QStringList Comprobantes()
    {
        return Consulta("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado, IFNULL(Tc_Origen, ''), "
                        "IFNULL(IdComprobante_Origen, '') FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante <> "
                        "'000100000012X' ORDER BY IdComprobante, ID");
    }
    // Every line of the open demo requests: number, sequence, state, and
    // whether it carries a confirmation time.
    static QStringList Lineas(const QStringList &solicitudes)
    {
        return Consulta("SELECT NroSolicitud, Secuencia, Estado, CASE WHEN FhHsConfirmacion IS NULL THEN 'pendiente' "
                        "ELSE 'confirmada' END FROM SOLICITUDPNLDET WHERE NroSolicitud IN ('" +
                        solicitudes.join("','") + "') ORDER BY NroSolicitud, Secuencia");
    }
    static QStringList Cabeceras(const QStringList &solicitudes)
    {
        return Consulta("SELECT NroSolicitud, Finalizada, Impreso FROM SOLICITUDPNL WHERE NroSolicitud IN ('" +
                        solicitudes.join("','") + "') ORDER BY NroSolicitud");
    }
    // The balance of each article in the counter's warehouse: a plain sum
    // of its live stock rows.
    static QStringList Saldos(const QStringList &articulos)
    {
        return Consulta("SELECT IdArticulo, SUM(Cantidad) FROM V_MV_STOCK WHERE IdDeposito = 'PA01' AND Anulado = 0 "
                        "AND IdArticulo IN ('" +
                        articulos.join("','") + "') GROUP BY IdArticulo ORDER BY IdArticulo");
    }
    // The audit rows of a request voucher: action and the process it names.
    static QStringList Acciones(const QString &id)
    {
        return Consulta("SELECT Tipo_accion, IFNULL(ProcesoLote, '') FROM V_MV_CPTEACCIONES WHERE TC = 'SPNL' AND "
                        "IdComprobante = '" + id + "' ORDER BY ID");
    }
    // The audit rows of a request voucher: action and the origin it names.
    static QStringList Procesos(const QString &id)
    {
        return Consulta("SELECT Tipo_accion, RTRIM(Proceso) FROM V_MV_CPTEACCIONES WHERE TC = 'SPNL' AND "
                        "IdComprobante = '" + id + "' ORDER BY ID");
    }
    // "Autorizar Manual" on a request whose confirming voucher was annulled:
    // the operator reads which number the confirmation takes.
    void AutorizaOtraVez(const QString &nro, const QString &cpteOrigen, const QString &aviso)
    {
        Ventana().CargarListas();  // the annulment was made in another window
        ops->answerMsg(ui::vbOK);
        Autoriza(nro, cpteOrigen);
        EXPECT_TRUE(ops->prompts().contains(aviso)) << ops->prompts().join(" | ").toStdString();
    }
    // "Desde Colector" with a file of these reads ("article<TAB>quantity<TAB>
    // request" lines): the operator gives the stock reason and saves each
    // request's window.
    void DesdeColector(const QByteArray &lecturas, int ventanas,
                       std::function<void(FrmMvStock &)> enVentana = nullptr)
    {
        const QString ruta = app::DataFolder() + "/colector.txt";
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lecturas);
        f.close();
        ops->answerOpen(ruta);
        for (int i = 0; i < ventanas; ++i)
            ops->answerModal([this, enVentana](QDialog *d) {
                auto *v = qobject_cast<FrmMvStock *>(d);
                EXPECT_NE(v, nullptr);
                if (!v)
                    return int(QDialog::Rejected);
                if (enVentana)
                    enVentana(*v);
                else
                    GrabaConfirmada(*v);
                return testsupport::ScriptedOperator::kKeepResult;
            });
        FrmQuelvo &w = Ventana();
        w.CmdAutorizar_Click();
        pasos.clear();
        if (w.Estado) {
            for (vb::ListItem *it : w.Estado->Lvw1->Items())
                pasos << it->SubItems(1) + "=" + it->SubItems(2);
            delete w.Estado.data();
        }
    }
    // The progress window's steps of the last collector run: "step=state".
    QStringList pasos;
    // Another station commits these statements through a connection of its
    // own on the same database file at the moment this station's save
    // begins its transaction: after every check the window makes, just
    // before the save takes the database's write lock (which, once taken,
    // keeps every other station's commit out until the save ends).
    void OtroPuestoAlGrabar(const QStringList &sentencias)
    {
        auto otra = std::make_shared<ado::Connection>();
        otra->Open(db_->ConnectionString());
        auto hecho = std::make_shared<bool>(false);
        dbtext::gTrace = [otra, hecho, sentencias](const QString &sql) {
            if (*hecho || sql != "BEGIN TRANSACTION")
                return;
            *hecho = true;
            for (const QString &s : sentencias)
                otra->Execute(s);
            ASSERT_EQ(otra->Errors().Count(), 0);
        };
    }
    // Another station saves a voucher typed by hand under number 6 (one
    // screw of request 6's order) while this window holds request 6; this
    // window's save then takes another number, which the operator is told.
    void ConfirmaConElNumeroTomado()
    {
        Autoriza("000100000006X", "000100000121X", [&](FrmMvStock &v) {
            Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                    "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado) VALUES "
                    "('SPNL', '000100000006X', '20261214 00:00:00', 'PA01', '   1', 'TORN-M8X20', 'UN', -1, -1, "
                    "'UN', 'OT', '000100000121X', 0)");
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
            Graba(v);
        });
    }
    // The voucher called up by its number in the stock window opened on no
    // request; `cambia` acts on its grid, then the window saves it.
    void ModificaDesdeVentana(const QString &nro, std::function<void(FrmMvStock &)> cambia)
    {
        FrmMvStock v;
        LlamaEnVentana(v, nro);
        if (HasFatalFailure())
            return;
        cambia(v);
        GrabaConMotivo(v);
        v.Form_Unload();
    }
    // A grid line's quantity typed anew as the operator does.
    static void CambiaCantidad(FrmMvStock &v, int fila, const QString &cantidad)
    {
        vb::MSFlexGrid *g = v.MSFlexGrid2;
        g->SetRowCol(fila, FrmMvStock::colCantidad);
        v.MSFlexGrid2_DblClick();
        v.txtEdit2->setText(cantidad);
        v.txtEdit2_KeyDown(13, 0);
    }
    // Seeded lives: `vida` run with a generator of each seed from `semilla`
    // on, three lives, each on the demo as it starts; SOLICITUD_SEMILLA
    // repeats one alone. `que` names them in the output.
    void Sembradas(unsigned semilla, const char *que, const std::function<void(std::mt19937 &)> &vida)
    {
        int vidas = 3;
        if (const char *e = std::getenv("SOLICITUD_SEMILLA")) {
            semilla = unsigned(std::strtoul(e, nullptr, 10));
            vidas = 1;
        }
        for (int n = 0; n < vidas && !HasFailure(); ++n, ++semilla) {
            SCOPED_TRACE("seed " + std::to_string(semilla) + " (SOLICITUD_SEMILLA repeats it)");
            std::printf("%s seed %u\n", que, semilla);
            std::mt19937 azar(semilla);
            if (n > 0) {
                TearDown();
                SetUp();
            }
            vida(azar);
        }
    }
    bool Listada(const QString &nro, const QString &cpte)
    {
        Ventana().CargarListas();
        return Fila(Ventana().LvwCab, 6, nro, 10, cpte) != nullptr;
    }

private:
    std::unique_ptr<testsupport::TemporalesEnPrueba> temporales_;
};

struct Caso;
void PrintTo(const Caso &c, std::ostream *os);

struct Caso {
    const char *nombre;
    QStringList solicitudes;                 // the requests whose lines are compared
    std::function<void(Vida &)> vida;        // what the operator does
    QStringList comprobantes;                // every request voucher's rows afterwards
    QStringList lineas;                      // every line of those requests afterwards
    QStringList cabeceras;                   // their headers: closed, printed
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class VidaDeLaSolicitud : public Vida, public ::testing::WithParamInterface<Caso> {};

TEST_P(VidaDeLaSolicitud, EveryVoucherRowAndRequestLineIsWhatTheCounterExpects)
{
    const Caso &c = GetParam();
    c.vida(*this);
    EXPECT_EQ(Comprobantes(), c.comprobantes) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Lineas(c.solicitudes), c.lineas);
    EXPECT_EQ(Cabeceras(c.solicitudes), c.cabeceras);
}

const QString kOt121 = "000100000121X", kOt122 = "000100000122X", kOt123 = "000100000123X";

// The rows of a voucher that issued request 6's three lines.
QStringList Solicitud6En(const QString &id, bool anulado)
{
    const QString a = anulado ? "|true|OT|" : "|false|OT|";
    return {"SPNL|" + id + "|RODAM-6204|-2" + a + kOt121, "SPNL|" + id + "|CORREA-A42|-3" + a + kOt121,
            "SPNL|" + id + "|GRASA-EP2|-1.5" + a + kOt121};
}
// What the operator reads when a request's own voucher was annulled and
// its confirmation takes a new number.
QString AvisoNumeroNuevo(const QString &anulado, const QString &nuevo)
{
    return "El comprobante SPNL " + anulado + " que confirmó esta solicitud fue anulado y conserva su número: esta "
           "salida se graba como SPNL " + nuevo + ".";
}
const QStringList kSaldosAntes{"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|4"};
const QStringList kSaldosEmitida6{"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|2"};
const QStringList kArticulos6{"RODAM-6204", "CORREA-A42", "GRASA-EP2"};
const QStringList kLineas6Confirmadas{"000100000006X|1|0|confirmada", "000100000006X|2|0|confirmada",
                                      "000100000006X|3|0|confirmada"};
// Another station's voucher of request 6's bearings under number 16 (its
// confirmation found number 6 taken), its row naming the bearings' line,
// which is stamped.
const QStringList kOtroPuestoRodamientos{
    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdUnidad, IdUnidadBase, Tc_Origen, "
    "IdComprobante_Origen, Anulado, IdArticulo, Cantidad, CantidadUD, Id_Origen) VALUES ('SPNL', '000100000016X', "
    "'20261214 00:00:00', 'PA01', 'UN', 'UN', 'OT', '000100000121X', 0, 'RODAM-6204', -2, -2, 1)",
    "UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = '000100000006X' "
    "AND Secuencia = 1"};
// Request 6 after both stations: the other one's bearings under 16, this
// one's belts and grease under the request's own number.
const QStringList kSolicitud6EnDosPuestos{"SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121,
                                          "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121,
                                          "SPNL|000100000016X|RODAM-6204|-2|false|OT|" + kOt121};
const QStringList kArticulos8{"DISCO-CORTE115", "ELECTRODO-2.5", "HOJA-SIERRA", "MECHA-8MM"};
// Another station's voucher of request 6's belts and grease under number
// 16 (its confirmation found number 6 taken), tied to the request by its
// audit row, its rows naming the two lines, which are stamped.
const QStringList kOtroPuestoCorreasYGrasa{
    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdUnidad, IdUnidadBase, "
    "Tc_Origen, IdComprobante_Origen, Anulado, IdArticulo, Cantidad, CantidadUD, Id_Origen) VALUES ('SPNL', "
    "'000100000016X', '20261214 00:00:00', 'PA01', '   1', 'UN', 'UN', 'OT', '000100000121X', 0, 'CORREA-A42', -3, -3, 2)",
    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdUnidad, IdUnidadBase, "
    "Tc_Origen, IdComprobante_Origen, Anulado, IdArticulo, Cantidad, CantidadUD, Id_Origen) VALUES ('SPNL', "
    "'000100000016X', '20261214 00:00:00', 'PA01', '   1', 'KG', 'KG', 'OT', '000100000121X', 0, 'GRASA-EP2', -1.5, -1.5, 3)",
    "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
    "Proceso, ProcesoLote) VALUES ('SPNL', '000100000016X', 0, 'A', '20261214 10:00:00', 'PANOL', 'OTRO', "
    "'PANOL OT  000100000121X|', 'SOLICITUD 000100000006X')",
    "UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = '000100000006X' "
    "AND Secuencia IN (2, 3)"};
// Request 6's lines, line by line.
QStringList Lineas6(const char *estados)
{
    QStringList l;
    for (int i = 0; estados[i]; ++i)
        l << QString("000100000006X|%1|0|%2").arg(i + 1).arg(estados[i] == 'c' ? "confirmada" : "pendiente");
    return l;
}
const QString kTornilloAMano = "SPNL|000100000006X|TORN-M8X20|-1";
// Annuls a voucher and reads request 6's lines ("c" confirmed, "p"
// pending) and balances back.
void AnulaYLee6(Vida &t, const QString &nro, const char *lineas, const QStringList &saldos)
{
    t.AnulaDesdeVentana(nro);
    EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6(lineas)) << nro.toStdString();
    EXPECT_EQ(Vida::Saldos(kArticulos6), saldos) << nro.toStdString();
}
// This station issues request 6's bearings under the request's number (it
// deleted the other two lines); another station issues the belts and
// grease under 16 just as this one saves.
void DosPuestosPorPartes(Vida &t)
{
    t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
        t.BorraFila(v, 2, "CORREA-A42");
        t.BorraFila(v, 2, "GRASA-EP2");
        t.OtroPuestoAlGrabar(kOtroPuestoCorreasYGrasa);
        t.GrabaConfirmada(v);
    });
}

// Request 9's window, "Nuevo": a voucher of one screw typed by hand under
// the number the book proposes, request 1's.
void ManoBajoSolicitud1(Vida &t)
{
    t.Autoriza("000100000009X", kOt121, [&](FrmMvStock &v) {
        QString clave = "NUEVO";
        v.Toolvex1_Event9(clave);
        v.CampoValida(v.Campo("LETRA"));
        v.Campo("IdDeposito")->setText("PA01");
        v.CampoValida(v.Campo("IdDeposito"));
        Vida::Teclea(v, "TORN-M8X20", "1");
        t.GrabaConfirmada(v);
    });
}

// Another station saves request 1's stored voucher again with 3 screws.
void OtraVersionDe1(Vida &t)
{
    t.Ejecuta("DELETE FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '000100000001X'");
    t.Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, IdUnidad, "
              "Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado) VALUES ('SPNL', "
              "'000100000001X', '20261214 00:00:00', 'PA01', '   1', 'TORN-M8X20', 'UN', -3, -3, 'UN', 'OT', "
              "'000100000123X', 0)");
}
// What a confirmation of request 1 whose voucher another station saved
// meanwhile is told once it stored its lines there.
const QString kSumadaA1 = "Otra estación grabó otra parte de la solicitud 000100000001X mientras usted preparaba "
                          "esta: sus líneas se agregaron a ese comprobante, 0001-00000001-X.";

INSTANTIATE_TEST_SUITE_P(
    Mostrador, VidaDeLaSolicitud,
    ::testing::Values(
        // Request 9's window, "Nuevo": the book proposes request 1's number
        // and a voucher of one screw is typed by hand under it. Request 1's
        // own confirmation afterwards keeps that row beside its lines.
        Caso{"HandVoucherAfterNuevoThenThatRequestsConfirmation",
             {"000100000001X", "000100000009X"},
             [](Vida &t) {
                 QString numero;
                 t.Autoriza("000100000009X", kOt121, [&](FrmMvStock &v) {
                     QString clave = "NUEVO";
                     v.Toolvex1_Event9(clave);
                     v.CampoValida(v.Campo("LETRA"));
                     numero = v.Campo("SUCURSAL")->text().trimmed() + v.Campo("NUMERO")->text().trimmed() +
                              v.Campo("LETRA")->text().trimmed();
                     QLineEdit *deposito = v.Campo("IdDeposito");
                     if (deposito->text().trimmed().isEmpty())
                         deposito->setText("PA01");
                     v.CampoValida(deposito);
                     Vida::Teclea(v, "TORN-M8X20", "1");
                     t.GrabaConfirmada(v);
                 });
                 ASSERT_EQ(numero, "000100000001X");
                 // The hand voucher names its own origin, request 1's order.
                 EXPECT_EQ(Vida::Consulta("SELECT Tipo_accion, RTRIM(Proceso) FROM V_MV_CPTEACCIONES WHERE TC = 'SPNL' AND "
                                    "IdComprobante = '000100000001X'"),
                           QStringList({"A|" + ModGlobal::NombrePrograma().trimmed() + " OT  " + kOt123 + "|"}));
                 t.Autoriza("000100000001X", kOt123, [&](FrmMvStock &v) {
                     // The stored row is on the window, the request's lines after it.
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo), "TORN-M8X20");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(2, FrmMvStock::colArticulo), "TORN-M8X20");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(3, FrmMvStock::colArticulo), "GUANTE-NIT9");
                     t.GrabaConfirmada(v);
                 });
             },
             {"SPNL|000100000001X|TORN-M8X20|-1|false|OT|" + kOt123,
              "SPNL|000100000001X|TORN-M8X20|-8|false|OT|" + kOt123,
              "SPNL|000100000001X|GUANTE-NIT9|-2|false|OT|" + kOt123},
             {"000100000001X|1|0|confirmada", "000100000001X|2|0|confirmada", "000100000009X|1|0|pendiente",
              "000100000009X|2|0|pendiente", "000100000009X|3|0|pendiente", "000100000009X|4|0|pendiente"},
             {"000100000001X|true|false", "000100000009X|false|false"}},
        // The same, but the confirmation drops the stored row it loaded
        // before saving: a change like any other, stored; the screw is back
        // on the shelf and the request's lines confirmed.
        Caso{"AConfirmationThatDropsAStoredRowItLoadedIsStored",
             {"000100000001X"},
             [](Vida &t) {
                 ManoBajoSolicitud1(t);
                 t.Autoriza("000100000001X", kOt123, [&](FrmMvStock &v) {
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), "TORN-M8X20");
                     v.MSFlexGrid2->SetTextMatrix(1, FrmMvStock::colArticulo, QString());
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_FALSE(t.ops->prompts().join(" ").contains("no se reemplaza"))
                     << t.ops->prompts().join(" | ").toStdString();
             },
             {"SPNL|000100000001X|TORN-M8X20|-8|false|OT|" + kOt123,
              "SPNL|000100000001X|GUANTE-NIT9|-2|false|OT|" + kOt123},
             {"000100000001X|1|0|confirmada", "000100000001X|2|0|confirmada"},
             {"000100000001X|true|false"}},
        // Another station adds a row to that stored voucher after this
        // window loaded it: the save takes the voucher as it stands now,
        // with this confirmation's lines below its rows, and stores them
        // there; the operator is told where they went.
        Caso{"AConfirmationOfAVoucherAnotherStationAddedARowToStoresItsLinesBesideIt",
             {"000100000001X"},
             [](Vida &t) {
                 ManoBajoSolicitud1(t);
                 t.Autoriza("000100000001X", kOt123, [&](FrmMvStock &v) {
                     t.Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, "
                               "IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, "
                               "IdComprobante_Origen, Anulado) VALUES ('SPNL', '000100000001X', '20261214 00:00:00', "
                               "'PA01', '   1', 'TORN-M8X20', 'UN', -2, -2, 'UN', 'OT', '000100000123X', 0)");
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                 });
                 EXPECT_TRUE(t.ops->prompts().contains(kSumadaA1)) << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_FALSE(t.ops->prompts().join(" ").contains("no se grabó"))
                     << t.ops->prompts().join(" | ").toStdString();
             },
             {"SPNL|000100000001X|TORN-M8X20|-1|false|OT|" + kOt123,
              "SPNL|000100000001X|TORN-M8X20|-2|false|OT|" + kOt123,
              "SPNL|000100000001X|TORN-M8X20|-8|false|OT|" + kOt123,
              "SPNL|000100000001X|GUANTE-NIT9|-2|false|OT|" + kOt123},
             {"000100000001X|1|0|confirmada", "000100000001X|2|0|confirmada"},
             {"000100000001X|true|false"}},
        // Another station saves that stored voucher again with 3 screws
        // after this window loaded it (its save writes the row anew): this
        // save takes that version, the row keeps the other station's 3, and
        // the request's lines are stored below it.
        Caso{"AConfirmationOfAVoucherAnotherStationSavedAgainStoresItsLinesInThatVersion",
             {"000100000001X"},
             [](Vida &t) {
                 ManoBajoSolicitud1(t);
                 t.Autoriza("000100000001X", kOt123, [&](FrmMvStock &v) {
                     OtraVersionDe1(t);
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                 });
                 EXPECT_TRUE(t.ops->prompts().contains(kSumadaA1)) << t.ops->prompts().join(" | ").toStdString();
             },
             {"SPNL|000100000001X|TORN-M8X20|-3|false|OT|" + kOt123,
              "SPNL|000100000001X|TORN-M8X20|-8|false|OT|" + kOt123,
              "SPNL|000100000001X|GUANTE-NIT9|-2|false|OT|" + kOt123},
             {"000100000001X|1|0|confirmada", "000100000001X|2|0|confirmada"},
             {"000100000001X|true|false"}},
        // The same, but this window had deleted the stored row it loaded:
        // its save would change a version the person never saw, so it is
        // refused for that change, in those words; the row keeps the other
        // station's 3 and the request's lines stay pending.
        Caso{"AConfirmationThatChangedAStoredRowAnotherStationSavedAgainIsRefused",
             {"000100000001X"},
             [](Vida &t) {
                 ManoBajoSolicitud1(t);
                 t.Autoriza("000100000001X", kOt123, [&](FrmMvStock &v) {
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), "TORN-M8X20");
                     t.BorraFila(v, 1, "TORN-M8X20");
                     OtraVersionDe1(t);
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                     v.reject();
                 });
                 EXPECT_TRUE(t.ops->prompts().contains(
                     "El comprobante no se grabó.\r\n\r\nOtra estación modificó o anuló este comprobante después de "
                     "que usted lo llamó. Llámelo de nuevo para ver cómo quedó."))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_FALSE(t.ops->prompts().join(" ").contains("no conserva todas sus"))
                     << t.ops->prompts().join(" | ").toStdString();
             },
             {"SPNL|000100000001X|TORN-M8X20|-3|false|OT|" + kOt123},
             {"000100000001X|1|0|pendiente", "000100000001X|2|0|pendiente"},
             {"000100000001X|false|false"}},
        // Request 8 holds the lines of two production orders; the first is
        // issued: only its lines are stamped and the request stays listed
        // for the other one.
        Caso{"TwoOriginsOneIssued",
             {"000100000008X"},
             [](Vida &t) {
                 t.Autoriza("000100000008X", "000100000198X");
                 EXPECT_FALSE(t.Listada("000100000008X", "000100000198X"));
                 EXPECT_TRUE(t.Listada("000100000008X", "000100000199X"));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|000100000198X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|pendiente",
              "000100000008X|4|0|pendiente", "000100000008X|5|0|pendiente"},
             {"000100000008X|false|false"}},
        // Then the second origin: the voucher keeps the first one's rows,
        // each row names the order it was issued for, and the request closes
        // with its last pending line.
        Caso{"TwoOriginsBothIssued",
             {"000100000008X"},
             [](Vida &t) {
                 t.Autoriza("000100000008X", "000100000198X");
                 t.Autoriza("000100000008X", "000100000199X");
                 EXPECT_FALSE(t.Listada("000100000008X", "000100000198X"));
                 EXPECT_FALSE(t.Listada("000100000008X", "000100000199X"));
                 // A creation and a change, under the request's own number.
                 EXPECT_EQ(Vida::Acciones("000100000008X"), QStringList({"A|", "M|"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|000100000198X",
              "SPNL|000100000008X|HOJA-SIERRA|-6|false|OP|000100000199X",
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|000100000199X",
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|000100000199X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|confirmada",
              "000100000008X|4|0|confirmada", "000100000008X|5|0|confirmada"},
             {"000100000008X|true|false"}},
        // The collector read only request 1's screws: the screws' line is
        // stamped, the gloves' stays pending and listed, and the request
        // stays open until the gloves leave by hand; the voucher keeps the
        // read screws, and each article leaves the shelf once.
        Caso{"ACollectorFileReadingPartOfARequestThenTheRestByHand",
             {"000100000001X"},
             [](Vida &t) {
                 const QStringList antes = Vida::Saldos({"GUANTE-NIT9", "TORN-M8X20"});
                 ASSERT_EQ(antes, QStringList({"GUANTE-NIT9|40", "TORN-M8X20|100"}));
                 t.DesdeColector("TORN-M8X20\t5\t1\r\n", 1);
                 EXPECT_EQ(Vida::Lineas({"000100000001X"}),
                           QStringList({"000100000001X|1|0|confirmada", "000100000001X|2|0|pendiente"}));
                 EXPECT_EQ(Vida::Cabeceras({"000100000001X"}), QStringList({"000100000001X|false|false"}));
                 EXPECT_TRUE(t.Listada("000100000001X", kOt123));
                 EXPECT_EQ(Vida::Saldos({"GUANTE-NIT9", "TORN-M8X20"}),
                           QStringList({"GUANTE-NIT9|40", "TORN-M8X20|95"}));
                 t.Autoriza("000100000001X", kOt123);
                 EXPECT_FALSE(t.Listada("000100000001X", kOt123));
                 EXPECT_EQ(Vida::Saldos({"GUANTE-NIT9", "TORN-M8X20"}),
                           QStringList({"GUANTE-NIT9|38", "TORN-M8X20|95"}));
             },
             {"SPNL|000100000001X|TORN-M8X20|-5|false|OT|" + kOt123,
              "SPNL|000100000001X|GUANTE-NIT9|-2|false|OT|" + kOt123},
             {"000100000001X|1|0|confirmada", "000100000001X|2|0|confirmada"},
             {"000100000001X|true|false"}},
        // The operator deletes the belts' line (Del on the grid's row) before the
        // save: the belts stay pending and listed until they leave by hand.
        Caso{"ALoadedLineDeletedBeforeTheSaveStaysPending",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.BorraFila(v, 2, "CORREA-A42");
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(2, FrmMvStock::colArticulo).trimmed(), "GRASA-EP2");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}),
                           QStringList({"000100000006X|1|0|confirmada", "000100000006X|2|0|pendiente",
                                        "000100000006X|3|0|confirmada"}));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|8", "GRASA-EP2|11", "RODAM-6204|2"}));
                 t.Autoriza("000100000006X", kOt121);
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             {"SPNL|000100000006X|RODAM-6204|-2|false|OT|" + kOt121,
              "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121,
              "SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121},
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // Another station confirms request 6 while this one holds its lines:
        // its voucher takes the request's number and stamps the lines. This
        // save is refused, naming the request; the goods leave the shelf once.
        Caso{"TwoStationsConfirmingTheSameRequest",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     for (const char *fila : {"'RODAM-6204', -2, -2", "'CORREA-A42', -3, -3", "'GRASA-EP2', -1.5, -1.5"})
                         t.Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdUnidad, "
                                           "IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado, IdArticulo, "
                                           "Cantidad, CantidadUD) VALUES ('SPNL', '000100000006X', "
                                           "'20261214 00:00:00', 'PA01', 'UN', 'UN', 'OT', '") +
                                   kOt121 + "', 0, " + fila + ")");
                     t.Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE "
                               "NroSolicitud = '000100000006X'");
                     t.Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000006X'");
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                     v.reject();
                 });
                 EXPECT_TRUE(t.ops->prompts().contains(
                     "La solicitud 000100000006X ya fue confirmada en otro puesto (artículo CORREA-A42): el "
                     "comprobante no se grabó."))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             Solicitud6En("000100000006X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // The same race from the collector: this station's reads name their
        // lines only while its save runs. The other station's bearings
        // commit first; this save is refused, naming the request, at every
        // attempt, and posts nothing.
        Caso{"TwoStationsTheLosingCollectorIsToldTheRequestWasConfirmedElsewhere",
             {"000100000006X"},
             [](Vida &t) {
                 t.DesdeColector("RODAM-6204\t2\t6\r\nCORREA-A42\t3\t6\r\n", 1, [&](FrmMvStock &v) {
                     t.OtroPuestoAlGrabar(kOtroPuestoRodamientos);
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                     v.reject();
                 });
                 const QString aviso = "La solicitud 000100000006X ya fue confirmada en otro puesto (artículo "
                                       "RODAM-6204): el comprobante no se grabó.";
                 EXPECT_EQ(t.ops->prompts().count(aviso), 2) << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_FALSE(t.ops->prompts().join(" ").contains("Comprobante duplicado"));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|2"}));
             },
             {"SPNL|000100000016X|RODAM-6204|-2|false|OT|" + kOt121},
             Lineas6("cpp"),
             {"000100000006X|false|false"}},
        // Another station issues request 6's bearings under another number
        // and commits just as this station, holding the three lines, runs
        // its save's batch: the save is refused, naming the request and the
        // bearings, and posts nothing. Confirmed again, the window loads the
        // two lines left and each article leaves the shelf once.
        Caso{"TwoStationsTheOtherIssuingOneArticleUnderAnotherNumberMeanwhile",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.OtroPuestoAlGrabar(kOtroPuestoRodamientos);
                     t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                     Vida::Graba(v);
                     v.reject();
                 });
                 EXPECT_TRUE(t.ops->prompts().contains(
                     "La solicitud 000100000006X ya fue confirmada en otro puesto (artículo RODAM-6204): el "
                     "comprobante no se grabó."))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}),
                           QStringList({"000100000006X|1|0|confirmada", "000100000006X|2|0|pendiente",
                                        "000100000006X|3|0|pendiente"}));
                 // Only the other station's bearings left: 4 - 2.
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|2"}));
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), "CORREA-A42");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(2, FrmMvStock::colArticulo).trimmed(), "GRASA-EP2");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(3, FrmMvStock::colArticulo).trimmed(), "");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             kSolicitud6EnDosPuestos,
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // The same, but this station deleted the bearings' line: the two
        // stations issue different articles, both saves stand, and the
        // request closes with its last line.
        Caso{"TwoStationsIssuingDifferentArticlesAtOnce",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.BorraFila(v, 1, "RODAM-6204");
                     t.OtroPuestoAlGrabar(kOtroPuestoRodamientos);
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             kSolicitud6EnDosPuestos,
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // Request 8 asks for cutting discs under both of its orders. The
        // collector reads 20 discs and 4 drills: the discs issue the line of
        // the first order (the request's own origin), the drills the line of
        // the second, each row naming its order; the second order's discs
        // stay pending, the request open, and the progress window tells the
        // request's voucher was saved. The rest leaves by hand, order by
        // order, each line once.
        Caso{"ACollectorReadOfAnArticleUnderBothOrigins",
             {"000100000008X"},
             [](Vida &t) {
                 ASSERT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|60", "ELECTRODO-2.5|20",
                                                                    "HOJA-SIERRA|4", "MECHA-8MM|10"}));
                 t.DesdeColector("DISCO-CORTE115\t20\t8\r\nMECHA-8MM\t4\t8\r\n", 1);
                 EXPECT_EQ(t.pasos, QStringList({"Solicitud 000100000008X=Finalizado", "Finalizando=Finalizado"}));
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}),
                           QStringList({"000100000008X|1|0|confirmada", "000100000008X|2|0|pendiente",
                                        "000100000008X|3|0|pendiente", "000100000008X|4|0|confirmada",
                                        "000100000008X|5|0|pendiente"}));
                 EXPECT_EQ(Vida::Cabeceras({"000100000008X"}), QStringList({"000100000008X|false|false"}));
                 EXPECT_TRUE(t.Listada("000100000008X", "000100000198X"));
                 EXPECT_TRUE(t.Listada("000100000008X", "000100000199X"));
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|40", "ELECTRODO-2.5|20",
                                                                    "HOJA-SIERRA|4", "MECHA-8MM|6"}));
                 t.Autoriza("000100000008X", "000100000198X");
                 t.Autoriza("000100000008X", "000100000199X");
                 // 60 - 20 - 10 discs, 20 - 5 electrodes, 4 - 6 saws, 10 - 4 drills.
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|15",
                                                                    "HOJA-SIERRA|-2", "MECHA-8MM|6"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|000100000199X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|000100000198X",
              "SPNL|000100000008X|HOJA-SIERRA|-6|false|OP|000100000199X",
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|000100000199X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|confirmada",
              "000100000008X|4|0|confirmada", "000100000008X|5|0|confirmada"},
             {"000100000008X|true|false"}},
        // The first order of request 8 left by hand; the collector then
        // reads 10 discs and 4 drills: the discs are pending only under the
        // second order, whose line they issue.
        Caso{"ACollectorReadOfAnArticlePendingOnlyUnderTheOtherOrigin",
             {"000100000008X"},
             [](Vida &t) {
                 t.Autoriza("000100000008X", "000100000198X");
                 t.DesdeColector("DISCO-CORTE115\t10\t8\r\nMECHA-8MM\t4\t8\r\n", 1);
                 EXPECT_EQ(t.pasos, QStringList({"Solicitud 000100000008X=Finalizado", "Finalizando=Finalizado"}));
                 EXPECT_TRUE(t.Listada("000100000008X", "000100000199X"));
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|15",
                                                                    "HOJA-SIERRA|4", "MECHA-8MM|6"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|000100000198X",
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|000100000199X",
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|000100000199X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|pendiente",
              "000100000008X|4|0|confirmada", "000100000008X|5|0|confirmada"},
             {"000100000008X|false|false"}},
        // Request 10's paper rolls were annulled: they do not leave the shelf.
        Caso{"AnAnnulledLineIsNotIssued",
             {"000100000010X"},
             [](Vida &t) { t.Autoriza("000100000010X", kOt122); },
             {"SPNL|000100000010X|TRAPO-KG|-10|false|OT|" + kOt122,
              "SPNL|000100000010X|DESENGR-5L|-2|false|OT|" + kOt122},
             {"000100000010X|1|0|confirmada", "000100000010X|2|0|confirmada", "000100000010X|3|2|pendiente"},
             {"000100000010X|true|true"}},
        // The voucher that confirmed request 6 is annulled: its goods are
        // back on the shelf and the request is pending again.
        Caso{"TheConfirmingVoucherAnnulled",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 ASSERT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|true|false"}));
                 t.AnulaDesdeVentana("000100000006X");
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
             },
             {"SPNL|000100000006X|RODAM-6204|-2|true|OT|" + kOt121,
              "SPNL|000100000006X|CORREA-A42|-3|true|OT|" + kOt121,
              "SPNL|000100000006X|GRASA-EP2|-1.5|true|OT|" + kOt121},
             {"000100000006X|1|0|pendiente", "000100000006X|2|0|pendiente", "000100000006X|3|0|pendiente"},
             {"000100000006X|false|false"}},
        // Then the request is confirmed again: the annulled voucher keeps its
        // number and rows, the new one takes the next number that names no
        // voucher and no request (16, the requests go up to 15), its audit
        // row names the request, and the goods leave the shelf once.
        Caso{"TheConfirmingVoucherAnnulledThenConfirmedAgain",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 t.AnulaDesdeVentana("000100000006X");
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000016-X"));
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Acciones("000100000016X"), QStringList({"A|SOLICITUD 000100000006X"}));
                 // 4, 8 and 12.5 on the shelf before; 2, 3 and 1.5 issued once.
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             Solicitud6En("000100000006X", true) + Solicitud6En("000100000016X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // The voucher that confirmed it again is annulled too, called up by
        // its own number: the request is pending again, and its third
        // confirmation takes the next free number.
        Caso{"TheReconfirmingVoucherAnnulledToo",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 t.AnulaDesdeVentana("000100000006X");
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000016-X"));
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosAntes);
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000017-X"));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             Solicitud6En("000100000006X", true) + Solicitud6En("000100000016X", true) +
                 Solicitud6En("000100000017X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // Another station saves a voucher typed by hand under number 6 while
        // request 6 is being confirmed: the confirmation takes the next
        // number that names no voucher and no request, tied to the request
        // by its audit row, and its annulment by that number puts the
        // request back.
        Caso{"AConfirmationWhoseNumberWasTakenMeanwhile",
             {"000100000006X"},
             [](Vida &t) {
                 t.ConfirmaConElNumeroTomado();
                 EXPECT_TRUE(t.ops->prompts().contains("El numero asignado es: 0001 00000016X"))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_EQ(Vida::Acciones("000100000016X"), QStringList({"A|SOLICITUD 000100000006X"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosAntes);
             },
             QStringList({"SPNL|000100000006X|TORN-M8X20|-1|false|OT|" + kOt121}) +
                 Solicitud6En("000100000016X", true),
             {"000100000006X|1|0|pendiente", "000100000006X|2|0|pendiente", "000100000006X|3|0|pendiente"},
             {"000100000006X|false|false"}},
        // Request 6 is confirmed and the collector read request 7's gloves;
        // in request 7's window (its voucher called up, the rest of its lines
        // below) the operator walks the header and tries to type 6 over the
        // request's number: the number, type and origin stay locked, so
        // request 7's lines go into its own voucher and request 6's voucher
        // keeps its rows.
        Caso{"ANumberTypedOverTheRequestsOwnIsNotTaken",
             {"000100000006X", "000100000007X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 t.DesdeColector("GUANTE-CUERO\t10\t7\r\n", 1);
                 t.Autoriza("000100000007X", kOt122, [&](FrmMvStock &v) {
                     v.CampoValida(v.Campo("IdDeposito"));  // the header walked: the lines take entry
                     ASSERT_TRUE(v.MSFlexGrid2->isEnabled());
                     for (const char *campo : {"SUCURSAL", "NUMERO", "LETRA", "TC_Origen", "SUCURSAL_O", "NUMERO_O",
                                               "LETRA_O"})
                         EXPECT_FALSE(v.Campo(campo)->isEnabled()) << campo;
                     EXPECT_FALSE(v.CmbLista->isEnabled());
                     // Typed only where a click could put the caret.
                     QLineEdit *numero = v.Campo("NUMERO");
                     if (numero->isEnabled()) {
                         numero->setFocus(Qt::MouseFocusReason);
                         numero->selectAll();
                         testsupport::PostaTexto(numero, "6\r");
                     }
                     EXPECT_EQ(numero->text(), "00000007");
                     t.GrabaConfirmada(v);
                 });
             },
             Solicitud6En("000100000006X", false) +
                 QStringList({"SPNL|000100000007X|GUANTE-CUERO|-10|false|OT|" + kOt122,
                              "SPNL|000100000007X|ANTEOJO-SEG|-10|false|OT|" + kOt122,
                              "SPNL|000100000007X|PROTAUD-COPA|-5|false|OT|" + kOt122,
                              "SPNL|000100000007X|CASCO-BLANCO|-5|false|OT|" + kOt122}),
             kLineas6Confirmadas + QStringList({"000100000007X|1|0|confirmada", "000100000007X|2|0|confirmada",
                                                "000100000007X|3|0|confirmada", "000100000007X|4|0|confirmada"}),
             {"000100000006X|true|false", "000100000007X|true|true"}},
        // Request 8's first order is issued, its voucher annulled and the
        // order issued again under a new number; the second order then goes
        // into that same live voucher, each row naming its own order.
        Caso{"TwoOriginsWithTheFirstConfirmedAgain",
             {"000100000008X"},
             [](Vida &t) {
                 t.Autoriza("000100000008X", "000100000198X");
                 t.AnulaDesdeVentana("000100000008X");
                 t.AutorizaOtraVez("000100000008X", "000100000198X",
                                   AvisoNumeroNuevo("0001-00000008-X", "0001-00000016-X"));
                 EXPECT_TRUE(t.Listada("000100000008X", "000100000199X"));
                 t.AutorizaOtraVez("000100000008X", "000100000199X",
                                   "El comprobante SPNL 0001-00000008-X que confirmó esta solicitud fue anulado y "
                                   "conserva su número: la solicitud se volvió a confirmar en el SPNL "
                                   "0001-00000016-X, que se carga para agregarle esta salida.");
                 EXPECT_FALSE(t.Listada("000100000008X", "000100000199X"));
                 EXPECT_EQ(Vida::Acciones("000100000016X"),
                           QStringList({"A|SOLICITUD 000100000008X", "M|SOLICITUD 000100000008X"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|000100000198X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|true|OP|000100000198X",
              "SPNL|000100000016X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000016X|ELECTRODO-2.5|-5|false|OP|000100000198X",
              "SPNL|000100000016X|HOJA-SIERRA|-6|false|OP|000100000199X",
              "SPNL|000100000016X|MECHA-8MM|-4|false|OP|000100000199X",
              "SPNL|000100000016X|DISCO-CORTE115|-10|false|OP|000100000199X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|confirmada",
              "000100000008X|4|0|confirmada", "000100000008X|5|0|confirmada"},
             {"000100000008X|true|false"}},
        // Request 6's voucher has a mail rule that asks first: the operator
        // leaves the mail window with Esc, then prints the request, closes
        // the preview without printing, prints it again and prints from
        // the preview.
        Caso{"APrintAfterAVoucherMail",
             {"000100000006X"},
             [](Vida &t) {
                 t.Ejecuta("INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, "
                           "Mensaje) VALUES ('SPNL', 0, 0, 'panol@talleresdelsur.test', "
                           "'mantenimiento@talleresdelsur.test', 'Egreso', '<p>Se adjunta el egreso.</p>')");
                 QString adjunto;
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.ops->answerMsg(ui::vbYes);
                     t.ops->answerModal([&](QDialog *d) {
                         auto *m = dynamic_cast<FrmEnviar *>(d);
                         EXPECT_NE(m, nullptr);
                         if (!m)
                             return int(QDialog::Rejected);
                         adjunto = m->txtAttach->text();
                         QCoreApplication::postEvent(m, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                         QCoreApplication::processEvents();
                         return testsupport::ScriptedOperator::kKeepResult;
                     });
                     t.ops->answerMsg(ui::vbNo);
                     Vida::Graba(v);
                 });
                 EXPECT_EQ(Vida::Consulta("SELECT TC, IdComprobante, Status FROM v_ma_emailmov"),
                           QStringList({"SPNL|000100000006X|No enviado: el operador salió con Esc sin enviarlo"}));
                 ASSERT_FALSE(adjunto.isEmpty());
                 const QFileInfo antes(adjunto);
                 const qint64 tamano = antes.size();
                 const QDateTime hora = antes.lastModified();

                 FrmQuelvo &w = t.Ventana();
                 w.LvwCab->SetSelectedItem(nullptr);
                 for (int resultado : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
                     t.ops->answerModal([](QDialog *d) {
                         auto *n = static_cast<FrmNroSolicitudPnl *>(d);
                         n->NroSolCpra = "000100000006X";
                         n->TxtFields[0]->setText("0001");
                         n->TxtFields[1]->setText("00000006");
                         n->TxtFields[2]->setText("X");
                         n->cmdOk->click();
                         return testsupport::ScriptedOperator::kKeepResult;
                     });
                     bool vista = false;
                     t.ops->answerModal([&vista, resultado](QDialog *d) {
                         vista = qobject_cast<QPrintPreviewDialog *>(d) != nullptr;
                         return resultado;
                     });
                     w.cmdImprimir_Click();
                     EXPECT_TRUE(vista) << "the request went where the mail's attachment went";
                     EXPECT_EQ(Vida::Cabeceras({"000100000006X"}),
                               QStringList({resultado == QDialog::Accepted ? "000100000006X|true|true"
                                                                          : "000100000006X|true|false"}));
                 }
                 // The mail's attachment is as the mail left it.
                 const QFileInfo luego(adjunto);
                 EXPECT_EQ(luego.size(), tamano);
                 EXPECT_EQ(luego.lastModified(), hora);
             },
             {"SPNL|000100000006X|RODAM-6204|-2|false|OT|" + kOt121,
              "SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121,
              "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121},
             {"000100000006X|1|0|confirmada", "000100000006X|2|0|confirmada", "000100000006X|3|0|confirmada"},
             {"000100000006X|true|true"}},
        // Another station saves a voucher typed by hand under number 6 (one
        // screw) while this window holds request 6, whose save then takes
        // 16. The hand voucher is annulled: it issued none of the request's
        // lines, so none is reopened and nothing is offered. Voucher 16 is
        // annulled: its three lines are pending again. The list's offer
        // confirmed: a new number, and each article leaves once.
        Caso{"TwoLiveVouchersTheHandVoucherUnderTheRequestsNumberAnnulledFirst",
             {"000100000006X"},
             [](Vida &t) {
                 t.ConfirmaConElNumeroTomado();
                 const QStringList articulos = kArticulos6 + QStringList{"TORN-M8X20"};
                 // 4, 8, 12.5 and 100 on the shelf before.
                 ASSERT_EQ(Vida::Saldos(articulos),
                           QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|2", "TORN-M8X20|99"}));
                 t.AnulaDesdeVentana("000100000006X");
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), kLineas6Confirmadas);
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|true|false"}));
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(articulos),
                           QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|2", "TORN-M8X20|100"}));
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("ppp"));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(articulos),
                           QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|4", "TORN-M8X20|100"}));
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000017-X"));
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(articulos),
                           QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|2", "TORN-M8X20|100"}));
             },
             QStringList({kTornilloAMano + "|true|OT|" + kOt121}) + Solicitud6En("000100000016X", true) +
                 Solicitud6En("000100000017X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // The same two vouchers, voucher 16 annulled first: its lines are
        // pending again and the list offers them; the hand voucher annulled
        // then reopens nothing more.
        Caso{"TwoLiveVouchersTheConfirmationUnderANewNumberAnnulledFirst",
             {"000100000006X"},
             [](Vida &t) {
                 t.ConfirmaConElNumeroTomado();
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("ppp"));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosAntes);
                 AnulaYLee6(t, "000100000006X", "ppp", kSaldosAntes);
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000017-X"));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             QStringList({kTornilloAMano + "|true|OT|" + kOt121}) + Solicitud6En("000100000016X", true) +
                 Solicitud6En("000100000017X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // Two stations each issue part of request 6: this one the bearings
        // under the request's number (it deleted the other two lines), the
        // other one the belts and grease under 16 just as this one saves.
        // Voucher 16 annulled reopens only the belts and grease; voucher 6
        // annulled then the bearings; the list's offer confirmed issues
        // each article once.
        Caso{"TwoStationsEachIssuingPartEachAnnulledInTurn",
             {"000100000006X"},
             [](Vida &t) {
                 DosPuestosPorPartes(t);
                 ASSERT_EQ(Vida::Lineas({"000100000006X"}), kLineas6Confirmadas);
                 ASSERT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 AnulaYLee6(t, "000100000016X", "cpp",
                            QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|2"}));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 AnulaYLee6(t, "000100000006X", "ppp", kSaldosAntes);
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000017-X"));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             QStringList({"SPNL|000100000006X|RODAM-6204|-2|true|OT|" + kOt121,
                          "SPNL|000100000016X|CORREA-A42|-3|true|OT|" + kOt121,
                          "SPNL|000100000016X|GRASA-EP2|-1.5|true|OT|" + kOt121}) +
                 Solicitud6En("000100000017X", false),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // The same two vouchers, the request's own annulled first: it
        // reopens only the bearings, and the list's offer puts them into the
        // request's other live voucher, 16.
        Caso{"TwoStationsEachIssuingPartTheRequestsOwnAnnulledFirst",
             {"000100000006X"},
             [](Vida &t) {
                 DosPuestosPorPartes(t);
                 AnulaYLee6(t, "000100000006X", "pcc", QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|4"}));
                 t.AutorizaOtraVez("000100000006X", kOt121,
                                   "El comprobante SPNL 0001-00000006-X que confirmó esta solicitud fue anulado y "
                                   "conserva su número: la solicitud se volvió a confirmar en el SPNL "
                                   "0001-00000016-X, que se carga para agregarle esta salida.");
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), kLineas6Confirmadas);
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             {"SPNL|000100000006X|RODAM-6204|-2|true|OT|" + kOt121,
              "SPNL|000100000016X|CORREA-A42|-3|false|OT|" + kOt121,
              "SPNL|000100000016X|GRASA-EP2|-1.5|false|OT|" + kOt121,
              "SPNL|000100000016X|RODAM-6204|-2|false|OT|" + kOt121},
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // Another station adds a line of one more bearing to request 6 while
        // this window holds its three lines: the save issues the two
        // bearings it loaded and leaves the new line pending, the request
        // listed; the list's offer then issues that one bearing.
        Caso{"ALineAddedByAnotherStationWhileTheWindowHoldsTheRequest",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, "
                               "Cantidad, UniMed, Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES "
                               "('000100000006X', 4, 'RODAM-6204', 'RODAMIENTO 6204 2RS', 1, 'UN', 0, 'RGARCIA', "
                               "'OT', '" + kOt121 + "', '20261214 09:00:00')");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cccp"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 t.Autoriza("000100000006X", kOt121);
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|1"}));
             },
             Solicitud6En("000100000006X", false) +
                 QStringList({"SPNL|000100000006X|RODAM-6204|-1|false|OT|" + kOt121}),
             Lineas6("cccc"),
             {"000100000006X|true|false"}},
        // Request 8 asks for 20 discs under its first order and 10 under the
        // second; the collector reads 30 discs and 4 drills. The 30 discs
        // issue both lines, each row naming its order; the second order's
        // window offers only the saws, the first order's the electrodes,
        // and the discs leave the shelf once: 60 - 30.
        Caso{"ACollectorReadOfOneArticleBeyondItsFirstOriginsLine",
             {"000100000008X"},
             [](Vida &t) {
                 t.DesdeColector("DISCO-CORTE115\t30\t8\r\nMECHA-8MM\t4\t8\r\n", 1);
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}),
                           QStringList({"000100000008X|1|0|confirmada", "000100000008X|2|0|pendiente",
                                        "000100000008X|3|0|pendiente", "000100000008X|4|0|confirmada",
                                        "000100000008X|5|0|confirmada"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|20",
                                                                    "HOJA-SIERRA|4", "MECHA-8MM|6"}));
                 t.Autoriza("000100000008X", "000100000199X", [&](FrmMvStock &v) {
                     QStringList grilla;
                     for (int r = 1; r < v.MSFlexGrid2->Rows(); ++r)
                         if (!v.MSFlexGrid2->TextMatrix(r, FrmMvStock::colArticulo).trimmed().isEmpty())
                             grilla << v.MSFlexGrid2->TextMatrix(r, FrmMvStock::colArticulo).trimmed();
                     // The stored rows, then the one line still pending.
                     EXPECT_EQ(grilla, QStringList({"DISCO-CORTE115", "DISCO-CORTE115", "MECHA-8MM", "HOJA-SIERRA"}));
                     t.GrabaConfirmada(v);
                 });
                 t.Autoriza("000100000008X", "000100000198X");
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|15",
                                                                    "HOJA-SIERRA|-2", "MECHA-8MM|6"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|000100000198X",
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|000100000199X",
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|000100000199X",
              "SPNL|000100000008X|HOJA-SIERRA|-6|false|OP|000100000199X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|000100000198X"},
             {"000100000008X|1|0|confirmada", "000100000008X|2|0|confirmada", "000100000008X|3|0|confirmada",
              "000100000008X|4|0|confirmada", "000100000008X|5|0|confirmada"},
             {"000100000008X|true|false"}},
        // Request 6 is confirmed again under 16; then request 16 is filed,
        // asking for one bearing under the same order. Its confirmation does
        // not open voucher 16, which holds request 6's rows: it takes 17,
        // tied to request 16. Voucher 16 annulled reopens request 6 only;
        // voucher 17 annulled reopens request 16 only.
        Caso{"AReconfirmationThenANewRequestOfTheFreshNumber",
             {"000100000006X", "000100000016X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 t.AnulaDesdeVentana("000100000006X");
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000016-X"));
                 t.Ejecuta("INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, "
                           "Comentario, UNegocio, Impreso, Finalizada) VALUES ('000100000016X', '20261214 00:00:00', "
                           "'20261216 00:00:00', 'RGARCIA', 'REPUESTO COMPRESOR 2', '   1', 0, 0)");
                 t.Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, "
                           "UniMed, Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('000100000016X', "
                           "1, 'RODAM-6204', 'RODAMIENTO 6204 2RS', 1, 'UN', 0, 'RGARCIA', 'OT', '" + kOt121 +
                           "', '20261214 09:00:00')");
                 t.AutorizaOtraVez("000100000016X", kOt121,
                                   "El comprobante SPNL 0001-00000016-X lleva el número de esta solicitud pero salió "
                                   "por la solicitud 000100000006X: esta salida se graba como SPNL 0001-00000017-X.");
                 EXPECT_EQ(Vida::Acciones("000100000017X"), QStringList({"A|SOLICITUD 000100000016X"}));
                 EXPECT_EQ(Vida::Lineas({"000100000006X", "000100000016X"}),
                           kLineas6Confirmadas + QStringList({"000100000016X|1|0|confirmada"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|1"}));
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_EQ(Vida::Lineas({"000100000006X", "000100000016X"}),
                           Lineas6("ppp") + QStringList({"000100000016X|1|0|confirmada"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|3"}));
                 t.AnulaDesdeVentana("000100000017X");
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosAntes);
             },
             Solicitud6En("000100000006X", true) + Solicitud6En("000100000016X", true) +
                 QStringList({"SPNL|000100000017X|RODAM-6204|-1|true|OT|" + kOt121}),
             Lineas6("ppp") + QStringList({"000100000016X|1|0|pendiente"}),
             {"000100000006X|false|false", "000100000016X|false|false"}},
        // Request 8's first order and then request 7 are confirmed: the
        // program keeps request 7's order as its mode word. Voucher 8
        // annulled then names its own order in its audit row.
        Caso{"TheAnnulmentsAuditRowNamesTheVouchersOwnOrigin",
             {"000100000008X"},
             [](Vida &t) {
                 t.Autoriza("000100000008X", "000100000198X");
                 t.Autoriza("000100000007X", kOt122);
                 ASSERT_EQ(ModGlobal::gParametroAdicional, "OT  " + kOt122 + "|");
                 t.AnulaDesdeVentana("000100000008X", ModGlobal::gParametroAdicional);
                 const QString programa = ModGlobal::NombrePrograma().trimmed();
                 EXPECT_EQ(Vida::Procesos("000100000008X"),
                           QStringList({"A|" + programa + " OP  000100000198X|", "B|" + programa + " OP  000100000198X|"}));
             },
             {"SPNL|000100000007X|GUANTE-CUERO|-10|false|OT|" + kOt122,
              "SPNL|000100000007X|ANTEOJO-SEG|-10|false|OT|" + kOt122,
              "SPNL|000100000007X|PROTAUD-COPA|-5|false|OT|" + kOt122,
              "SPNL|000100000007X|CASCO-BLANCO|-5|false|OT|" + kOt122,
              "SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|000100000198X",
              "SPNL|000100000008X|ELECTRODO-2.5|-5|true|OP|000100000198X"},
             {"000100000008X|1|0|pendiente", "000100000008X|2|0|pendiente", "000100000008X|3|0|pendiente",
              "000100000008X|4|0|pendiente", "000100000008X|5|0|pendiente"},
             {"000100000008X|false|false"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Each voucher row names the request line it issues: article, quantity,
// lot, origin and the line's sequence (0: none).
QStringList Nombradas(const QString &id)
{
    return Vida::Consulta("SELECT IdArticulo, Cantidad, IFNULL(NroLote, ''), IFNULL(IdComprobante_Origen, ''), "
                          "IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + id +
                          "' ORDER BY ID");
}
// Adds a line to a request as the requesting program files it.
void AgregaLinea(Vida &t, const QString &nro, int secuencia, const QString &articulo, const QString &cantidad,
                 const QString &unidad, const QString &tc, const QString &cpte)
{
    t.Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
              "Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('" + nro + "', " +
              QString::number(secuencia) + ", '" + articulo + "', '" + articulo + "', " + cantidad + ", '" + unidad +
              "', 0, 'RGARCIA', '" + tc + "', '" + cpte + "', '20261212 08:45:00')");
}
const QString kOp198 = "000100000198X", kOp199 = "000100000199X", kOp200 = "000100000200X";
// Request 6 with one more line, four screws' worth of the same order.
void Solicitud6ConTornillos(Vida &t)
{
    AgregaLinea(t, "000100000006X", 4, "TORN-M8X20", "5", "UN", "OT", kOt121);
}
// A voucher typed by hand at another station under request 6's number,
// one screw, under the request's order or under none, saved while this
// window holds the request; this window's save then takes number 16.
void ManoBajoElNumero6(Vida &t, bool conOrden)
{
    t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
        t.Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                          "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado) "
                          "VALUES ('SPNL', '000100000006X', '20261214 00:00:00', 'PA01', '   1', 'TORN-M8X20', 'UN', "
                          "-1, -1, 'UN', ") +
                  (conOrden ? "'OT', '" + kOt121 + "'" : QString("NULL, NULL")) + ", 0)");
        t.ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        Vida::Graba(v);
    });
}
// The life of that request: voucher 16 annulled reopens every line it
// named but one a live row still issues: the hand voucher's screw, stored
// under the request's order and naming no line, holds the screws' line as
// a row stored before the link does; under no order it holds none. The
// list's offer then issues the lines left again into the voucher of the
// request's number, the screws leaving once more only when their line was
// reopened.
void ManoYAnulacion(Vida &t, bool conOrden)
{
    Solicitud6ConTornillos(t);
    ManoBajoElNumero6(t, conOrden);
    ASSERT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cccc"));
    EXPECT_EQ(Nombradas("000100000016X"),
              QStringList({"RODAM-6204|-2||" + kOt121 + "|1", "CORREA-A42|-3||" + kOt121 + "|2",
                           "GRASA-EP2|-1.5||" + kOt121 + "|3", "TORN-M8X20|-5||" + kOt121 + "|4"}));
    EXPECT_EQ(Vida::Saldos({"TORN-M8X20"}), QStringList({"TORN-M8X20|94"}));
    t.AnulaDesdeVentana("000100000016X");
    EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6(conOrden ? "pppc" : "pppp"));
    EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
    EXPECT_EQ(Vida::Saldos(kArticulos6 + QStringList({"TORN-M8X20"})),
              QStringList({"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|4", "TORN-M8X20|99"}));
    // The hand voucher under the request's number is live: the request's
    // lines are added to it, beside its screw.
    t.Ventana().CargarListas();
    t.Autoriza("000100000006X", kOt121);
    EXPECT_EQ(Vida::Saldos(kArticulos6 + QStringList({"TORN-M8X20"})),
              QStringList({"CORREA-A42|5", "GRASA-EP2|11", "RODAM-6204|2", conOrden ? "TORN-M8X20|99" : "TORN-M8X20|94"}));
    // The hand voucher's screw still names no line, and keeps the order it
    // was stored with (none, or the request's); the request's rows name
    // theirs.
    QStringList filas{"TORN-M8X20|-1||" + (conOrden ? kOt121 : QString()) + "|0", "RODAM-6204|-2||" + kOt121 + "|1",
                      "CORREA-A42|-3||" + kOt121 + "|2", "GRASA-EP2|-1.5||" + kOt121 + "|3"};
    if (!conOrden)
        filas << "TORN-M8X20|-5||" + kOt121 + "|4";
    EXPECT_EQ(Nombradas("000100000006X"), filas);
}
// The rows after that life: the hand voucher's screw, the request's lines
// added beside it, and voucher 16 annulled.
QStringList FilasManoYAnulacion(bool conOrden)
{
    return QStringList({kTornilloAMano + (conOrden ? "|false|OT|" + kOt121 : QString("|false||"))}) +
           Solicitud6En("000100000006X", false) +
           (conOrden ? QStringList() : QStringList({"SPNL|000100000006X|TORN-M8X20|-5|false|OT|" + kOt121})) +
           Solicitud6En("000100000016X", true) + QStringList({"SPNL|000100000016X|TORN-M8X20|-5|true|OT|" + kOt121});
}
// Request 8 with a lot-tracked filter asked once under each of its two
// orders, and screws asked by the box (5 screws a box of 100) under each.
void Solicitud8ConFiltrosYCajas(Vida &t)
{
    AgregaLinea(t, "000100000008X", 6, "FILTRO-HID", "1", "UN", "OP", kOp198);
    AgregaLinea(t, "000100000008X", 7, "FILTRO-HID", "1", "UN", "OP", kOp199);
    AgregaLinea(t, "000100000008X", 8, "TORN-M8X20", "0.05", "CJ", "OP", kOp198);
    AgregaLinea(t, "000100000008X", 9, "TORN-M8X20", "0.05", "CJ", "OP", kOp199);
}
// The operator accepts the lot dialog's proposal (the older lot first).
void AceptaLotes(Vida &t)
{
    traceability::InstalaDialogosColecta();
    t.ops->answerModal([](QDialog *d) {
        auto *f = qobject_cast<FrmCargaLotesySeries *>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        f->CmdAceptar_Click();
        return f->result();
    });
}
// Discs asked under three orders: 20 under 198, 10 under 199 and 10 under 200.
void DiscosEnTresOrdenes(Vida &t)
{
    AgregaLinea(t, "000100000008X", 6, "DISCO-CORTE115", "10", "UN", "OP", kOp200);
}
// What each order took of the discs, summed from the stored rows.
QStringList DiscosPorOrden()
{
    return Vida::Consulta("SELECT IdComprobante_Origen, SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                          "IdArticulo = 'DISCO-CORTE115' AND Anulado = 0 GROUP BY IdComprobante_Origen ORDER BY 1");
}
// Request 8 once its discs left: the other articles' lines stay pending.
const QStringList kLineas8Discos{"000100000008X|1|0|confirmada", "000100000008X|2|0|pendiente",
                                 "000100000008X|3|0|pendiente",   "000100000008X|4|0|pendiente",
                                 "000100000008X|5|0|confirmada",  "000100000008X|6|0|confirmada"};
const QStringList kDiscosPorOrden{kOp198 + "|-20", kOp199 + "|-10", kOp200 + "|-15"};

INSTANTIATE_TEST_SUITE_P(
    PorLinea, VidaDeLaSolicitud,
    ::testing::Values(
        // Request 6 asks two bearings and, on a line of its own under the
        // same order, three more; the operator deletes the second bearings'
        // line before the save. Only the lines the voucher holds are
        // stamped, and the request stays listed for the three bearings;
        // the annulment reopens the three lines it issued.
        Caso{"OneArticleOnTwoLinesOfOneOrderOneDeleted",
             {"000100000006X"},
             [](Vida &t) {
                 AgregaLinea(t, "000100000006X", 4, "RODAM-6204", "3", "UN", "OT", kOt121);
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.BorraFila(v, 4, "RODAM-6204");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cccp"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 EXPECT_EQ(Nombradas("000100000006X"),
                           QStringList({"RODAM-6204|-2||" + kOt121 + "|1", "CORREA-A42|-3||" + kOt121 + "|2",
                                        "GRASA-EP2|-1.5||" + kOt121 + "|3"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 AnulaYLee6(t, "000100000006X", "pppp", kSaldosAntes);
             },
             Solicitud6En("000100000006X", true),
             Lineas6("pppp"),
             {"000100000006X|false|false"}},
        // A hand voucher under request 6's number with one screw of the
        // request's order; the request's voucher (under 16) annulled.
        Caso{"AHandVoucherWithTheOrderUnderTheRequestsNumberThenTheRequestsVoucherAnnulled",
             {"000100000006X"},
             [](Vida &t) { ManoYAnulacion(t, true); },
             FilasManoYAnulacion(true), Lineas6("cccc"), {"000100000006X|true|false"}},
        // The same with a hand voucher that names no order (saved again with
        // the request's lines, its row keeps none).
        Caso{"AHandVoucherWithoutAnOrderUnderTheRequestsNumberThenTheRequestsVoucherAnnulled",
             {"000100000006X"},
             [](Vida &t) { ManoYAnulacion(t, false); },
             FilasManoYAnulacion(false), Lineas6("cccc"), {"000100000006X|true|false"}},
        // The collector reads seven filters of request 8, which asks one
        // under each order: the first order's line takes one piece of the
        // older lot, the second the rest, older and newer lot; ten screws
        // read one by one are measured in the boxes the lines ask for, and
        // half go to each order. Lines 6 to 9 are stamped, the others stay.
        Caso{"ALotArticleAndAReadInAnotherUnitUnderTwoOrders",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8ConFiltrosYCajas(t);
                 AceptaLotes(t);
                 t.DesdeColector("FILTRO-HID\t7\t8\r\nTORN-M8X20\t10\t8\r\n", 1);
                 EXPECT_EQ(Nombradas("000100000008X"),
                           QStringList({"FILTRO-HID|-1|L2026-11|" + kOp198 + "|6",
                                        "FILTRO-HID|-5|L2026-11|" + kOp199 + "|7",
                                        "FILTRO-HID|-1|L2026-12|" + kOp199 + "|7",
                                        "TORN-M8X20|-5||" + kOp198 + "|8", "TORN-M8X20|-5||" + kOp199 + "|9"}));
                 EXPECT_EQ(Vida::Saldos({"FILTRO-HID", "TORN-M8X20"}),
                           QStringList({"FILTRO-HID|1", "TORN-M8X20|90"}));
             },
             {"SPNL|000100000008X|FILTRO-HID|-1|false|OP|" + kOp198,
              "SPNL|000100000008X|FILTRO-HID|-5|false|OP|" + kOp199,
              "SPNL|000100000008X|FILTRO-HID|-1|false|OP|" + kOp199,
              "SPNL|000100000008X|TORN-M8X20|-5|false|OP|" + kOp198,
              "SPNL|000100000008X|TORN-M8X20|-5|false|OP|" + kOp199},
             {"000100000008X|1|0|pendiente", "000100000008X|2|0|pendiente", "000100000008X|3|0|pendiente",
              "000100000008X|4|0|pendiente", "000100000008X|5|0|pendiente", "000100000008X|6|0|confirmada",
              "000100000008X|7|0|confirmada", "000100000008X|8|0|confirmada", "000100000008X|9|0|confirmada"},
             {"000100000008X|false|false"}},
        // Forty-five discs read at once where the three orders ask forty:
        // each order's line takes what it asks, the five beyond stay with
        // the last order.
        Caso{"TheExcessOfOneReadGoesToTheLastOrder",
             {"000100000008X"},
             [](Vida &t) {
                 DiscosEnTresOrdenes(t);
                 t.DesdeColector("DISCO-CORTE115\t45\t8\r\n", 1);
                 EXPECT_EQ(DiscosPorOrden(), kDiscosPorOrden);
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|15"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|" + kOp199,
              "SPNL|000100000008X|DISCO-CORTE115|-15|false|OP|" + kOp200},
             kLineas8Discos,
             {"000100000008X|false|false"}},
        // The same forty-five discs read fifteen at a time: the same orders
        // take the same discs.
        Caso{"TheExcessOfThreeReadsGoesToTheLastOrderToo",
             {"000100000008X"},
             [](Vida &t) {
                 DiscosEnTresOrdenes(t);
                 t.DesdeColector("DISCO-CORTE115\t15\t8\r\nDISCO-CORTE115\t15\t8\r\nDISCO-CORTE115\t15\t8\r\n", 1);
                 EXPECT_EQ(DiscosPorOrden(), kDiscosPorOrden);
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|15"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-15|false|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-5|false|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|" + kOp199,
              "SPNL|000100000008X|DISCO-CORTE115|-15|false|OP|" + kOp200},
             kLineas8Discos,
             {"000100000008X|false|false"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Request 8's discs read thirty at once: twenty issue line 1 (order 198),
// ten line 5 (order 199).
void Discos30(Vida &t)
{
    t.DesdeColector("DISCO-CORTE115\t30\t8\r\n", 1);
    ASSERT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1",
                                                       "DISCO-CORTE115|-10||" + kOp199 + "|5"}));
    ASSERT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|30"}));
}
QStringList Lineas8(const char *estados)
{
    QStringList l;
    for (int i = 0; estados[i]; ++i)
        l << QString("000100000008X|%1|0|%2").arg(i + 1).arg(estados[i] == 'c' ? "confirmada" : "pendiente");
    return l;
}
// Request 6's voucher as a version before the link stored it: its rows
// name no line (`sinLinea` of RODAM, CORREA, GRASA; the others name
// theirs), its lines stamped and the request closed.
void Solicitud6Guardada(Vida &t, const char *sinLinea)
{
    const char *articulos[] = {"RODAM-6204", "CORREA-A42", "GRASA-EP2"};
    const char *cantidades[] = {"-2", "-3", "-1.5"};
    const char *unidades[] = {"UN", "UN", "KG"};
    for (int i = 0; i < 3; ++i)
        t.Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                          "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado, "
                          "Id_Origen) VALUES ('SPNL', '000100000006X', '20261213 00:00:00', 'PA01', '   1', '%1', "
                          "'%3', %2, %2, '%3', 'OT', '%4', 0, %5)")
                      .arg(articulos[i], cantidades[i], unidades[i], kOt121, sinLinea[i] == 's' ? "0" : QString::number(i + 1)));
    t.Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261213 10:00:00' WHERE NroSolicitud = '000100000006X'");
    t.Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000006X'");
    ASSERT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
    ASSERT_FALSE(t.Listada("000100000006X", kOt121));
}
// The annulment of that voucher: every line it issued is pending again and
// offered in the list, the goods back on the shelf.
void AnulaGuardada6(Vida &t)
{
    AnulaYLee6(t, "000100000006X", "ppp", kSaldosAntes);
    EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
    EXPECT_TRUE(t.Listada("000100000006X", kOt121));
}
// That life as a case of the table.
Caso GuardadaYAnulada(const char *nombre, const char *sinLinea)
{
    return Caso{nombre,
                {"000100000006X"},
                [sinLinea](Vida &t) {
                    Solicitud6Guardada(t, sinLinea);
                    AnulaGuardada6(t);
                },
                Solicitud6En("000100000006X", true),
                Lineas6("ppp"),
                {"000100000006X|false|false"}};
}
// The kilos each electrode row carries and the line it names.
QStringList Electrodos()
{
    return Vida::Consulta("SELECT Cantidad, CANT_KG, IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                          "IdArticulo = 'ELECTRODO-2.5' AND Anulado = 0 ORDER BY ID");
}

INSTANTIATE_TEST_SUITE_P(
    Restampa, VidaDeLaSolicitud,
    ::testing::Values(
        // The voucher of the thirty discs called up in the stock window and
        // the piece naming line 5 deleted: the ten discs are back and line
        // 5 is pending again, line 1 stays; the annulment then reopens line
        // 1 too.
        Caso{"APieceDeletedInTheStockWindowReopensItsLine",
             {"000100000008X"},
             [](Vida &t) {
                 Discos30(t);
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpppc"));
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(2, LineaArticulo::AuxIdCpteOrigen).trimmed(), "5");
                     t.BorraFila(v, 2, "DISCO-CORTE115");
                 });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1"}));
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpppp"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|40"}));
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|60"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|" + kOp198},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // The same with the piece naming line 1 deleted: line 1 reopens,
        // line 5 stays until the annulment.
        Caso{"TheOtherPieceDeletedInTheStockWindowReopensTheOtherLine",
             {"000100000008X"},
             [](Vida &t) {
                 Discos30(t);
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 1, "DISCO-CORTE115"); });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-10||" + kOp199 + "|5"}));
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ppppc"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|50"}));
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|60"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-10|true|OP|" + kOp199},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // The piece naming line 5 lowered to four: the line was issued short
        // and stays stamped, six discs come back; the annulment reopens both.
        Caso{"APieceLoweredInTheStockWindowKeepsItsLineStamped",
             {"000100000008X"},
             [](Vida &t) {
                 Discos30(t);
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::CambiaCantidad(v, 2, "4"); });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1",
                                                                    "DISCO-CORTE115|-4||" + kOp199 + "|5"}));
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpppc"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|36"}));
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|60"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-4|true|OP|" + kOp199},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // Request 6 confirmed by a voucher stored before the link, whole and
        // with line 3 named by its row: annulled, its three lines are
        // pending again.
        GuardadaYAnulada("AVoucherStoredBeforeTheLinkAnnulledReopensWhatItIssued", "sss"),
        GuardadaYAnulada("AVoucherPartlyStoredBeforeTheLinkAnnulledReopensEveryLine", "ssn"),
        // The old voucher called up and saved unchanged keeps its lines
        // stamped; its belts deleted, the belts' line alone reopens; the
        // annulment reopens the rest.
        Caso{"AVoucherStoredBeforeTheLinkChangedInTheStockWindow",
             {"000100000006X"},
             [](Vida &t) {
                 Solicitud6Guardada(t, "sss");
                 t.ModificaDesdeVentana("000100000006X", [](FrmMvStock &) {});
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("ccc"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|true|false"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 t.ModificaDesdeVentana("000100000006X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "CORREA-A42"); });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cpc"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6),
                           QStringList({"CORREA-A42|8", "GRASA-EP2|11", "RODAM-6204|2"}));
                 AnulaYLee6(t, "000100000006X", "ppp", kSaldosAntes);
             },
             {"SPNL|000100000006X|RODAM-6204|-2|true|OT|" + kOt121,
              "SPNL|000100000006X|GRASA-EP2|-1.5|true|OT|" + kOt121},
             Lineas6("ppp"), {"000100000006X|false|false"}},
        // Request 6 confirmed again under number 16 (its own voucher
        // annulled), then voucher 16 called up by its number and its belts
        // deleted: the voucher belongs to the request by its audit row, so
        // the belts' line reopens and the request with it; the list offers
        // the belts, and their confirmation adds them to voucher 16.
        Caso{"AVoucherUnderAnotherNumberChangedInTheStockWindowThenTheLineConfirmedAgain",
             {"000100000006X"},
             [](Vida &t) {
                 t.Autoriza("000100000006X", kOt121);
                 t.AnulaDesdeVentana("000100000006X");
                 t.AutorizaOtraVez("000100000006X", kOt121, AvisoNumeroNuevo("0001-00000006-X", "0001-00000016-X"));
                 t.ModificaDesdeVentana("000100000016X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "CORREA-A42"); });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cpc"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000006X"}), QStringList({"000100000006X|false|false"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), QStringList({"CORREA-A42|8", "GRASA-EP2|11", "RODAM-6204|2"}));
                 EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                 t.ops->answerMsg(ui::vbOK);  // the number the confirmation takes
                 t.Autoriza("000100000006X", kOt121);
                 EXPECT_EQ(Nombradas("000100000016X"),
                           QStringList({"RODAM-6204|-2||" + kOt121 + "|1", "GRASA-EP2|-1.5||" + kOt121 + "|3",
                                        "CORREA-A42|-3||" + kOt121 + "|2"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
             },
             Solicitud6En("000100000006X", true) +
                 QStringList({"SPNL|000100000016X|RODAM-6204|-2|false|OT|" + kOt121,
                              "SPNL|000100000016X|GRASA-EP2|-1.5|false|OT|" + kOt121,
                              "SPNL|000100000016X|CORREA-A42|-3|false|OT|" + kOt121}),
             kLineas6Confirmadas,
             {"000100000006X|true|false"}},
        // With the kilo as reference unit, eight kilos of electrodes read
        // where order 198 asks five and order 199 three: each piece carries
        // its own kilos, and the voucher called up and saved unchanged keeps
        // them.
        Caso{"ASplitLinesReferenceQuantitiesAreShared",
             {"000100000008X"},
             [](Vida &t) {
                 AgregaLinea(t, "000100000008X", 6, "ELECTRODO-2.5", "3", "KG", "OP", kOp199);
                 const auto restituye = qScopeGuard([antes = ModGlobal::gUnidadKG] { ModGlobal::gUnidadKG = antes; });
                 ModGlobal::gUnidadKG = "KG";
                 t.DesdeColector("ELECTRODO-2.5\t8\t8\r\n", 1);
                 EXPECT_EQ(Electrodos(), QStringList({"-5|-5|2", "-3|-3|6"}));
                 t.ModificaDesdeVentana("000100000008X", [](FrmMvStock &) {});
                 EXPECT_EQ(Electrodos(), QStringList({"-5|-5|2", "-3|-3|6"}));
                 EXPECT_EQ(Vida::Saldos({"ELECTRODO-2.5"}), QStringList({"ELECTRODO-2.5|12"}));
             },
             {"SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|" + kOp198,
              "SPNL|000100000008X|ELECTRODO-2.5|-3|false|OP|" + kOp199},
             Lineas8("pcppp") + QStringList({"000100000008X|6|0|confirmada"}),
             {"000100000008X|false|false"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// A code and a quantity typed over a grid line as the operator does.
void Reteclea(FrmMvStock &v, int fila, const QString &codigo, const QString &cantidad)
{
    vb::MSFlexGrid *g = v.MSFlexGrid2;
    g->SetRowCol(fila, FrmMvStock::colArticulo);
    v.MSFlexGrid2_DblClick();
    v.txtEdit2->setText(codigo);
    v.txtEdit2_KeyDown(13, 0);
    Vida::CambiaCantidad(v, fila, cantidad);
}
// Request 8 confirmed by a version before the link under order 198 only:
// its rows (article and quantity) name no line, and, as that version did,
// every line of the request is stamped with one time and the request closed.
void Solicitud8Antigua(Vida &t, const QList<QPair<QString, QString>> &filas)
{
    for (const auto &[articulo, cantidad] : filas)
        t.Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                          "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado, "
                          "Id_Origen) VALUES ('SPNL', '000100000008X', '20261213 00:00:00', 'PA01', '   1', '%1', "
                          "'%3', %2, %2, '%3', 'OP', '%4', 0, 0)")
                      .arg(articulo, cantidad, articulo == "ELECTRODO-2.5" ? "KG" : "UN", kOp198));
    t.Ejecuta("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
              "Proceso) VALUES ('SPNL', '000100000008X', 0, 'A', '20261213 10:00:00', 'PANOL', 'VIEJO', "
              "'PANOL OP  000100000198X|')");
    t.Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261213 10:00:00' WHERE NroSolicitud = '000100000008X'");
    t.Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000008X'");
    ASSERT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ccccc"));
}

INSTANTIATE_TEST_SUITE_P(
    ArticuloPropio, VidaDeLaSolicitud,
    ::testing::Values(
        // The thirty discs' voucher called up and the code of the piece
        // naming line 5 typed over as four drills: the drills take the
        // drills' line 4, the discs' line 5 is pending again. The list
        // offers order 199; its confirmation loads the sheets (deleted, the
        // shelf holds four of six) and the ten discs, and the drills leave
        // the shelf once.
        Caso{"AnotherArticleTypedOverACalledUpLineThenTheRequestConfirmedAgain",
             {"000100000008X"},
             [](Vida &t) {
                 Discos30(t);
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(2, LineaArticulo::AuxIdCpteOrigen).trimmed(), "5");
                     Reteclea(v, 2, "MECHA-8MM", "4");
                 });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1",
                                                                    "MECHA-8MM|-4||" + kOp199 + "|4"}));
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cppcp"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115", "MECHA-8MM"}),
                           QStringList({"DISCO-CORTE115|40", "MECHA-8MM|6"}));
                 ASSERT_TRUE(t.Listada("000100000008X", kOp199));
                 t.Autoriza("000100000008X", kOp199, [&](FrmMvStock &v) {
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(3, FrmMvStock::colArticulo).trimmed(), "HOJA-SIERRA");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(4, FrmMvStock::colArticulo).trimmed(), "DISCO-CORTE115");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(5, FrmMvStock::colArticulo).trimmed(), "");
                     t.BorraFila(v, 3, "HOJA-SIERRA");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1",
                                                                    "MECHA-8MM|-4||" + kOp199 + "|4",
                                                                    "DISCO-CORTE115|-10||" + kOp199 + "|5"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|20",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|6"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|" + kOp198,
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|" + kOp199,
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|" + kOp199},
             Lineas8("cppcc"),
             {"000100000008X|false|false"}},
        // The piece naming line 5 deleted and saved, then ten discs typed
        // back on a new line: they take line 5 again (order 199, the first
        // order's line being issued), so the request offers no disc twice.
        Caso{"ADeletedLineTypedBackTakesItsLine",
             {"000100000008X"},
             [](Vida &t) {
                 Discos30(t);
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "DISCO-CORTE115"); });
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpppp"));
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::Teclea(v, "DISCO-CORTE115", "10"); });
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|30"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|false|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|" + kOp199},
             Lineas8("cpppc"),
             {"000100000008X|false|false"}},
        // The same with request 6's voucher stored before the link: its
        // belts deleted, then typed back; the belts' line is stamped again
        // and the request closed.
        Caso{"ALineOfAVoucherStoredBeforeTheLinkTypedBack",
             {"000100000006X"},
             [](Vida &t) {
                 Solicitud6Guardada(t, "sss");
                 t.ModificaDesdeVentana("000100000006X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "CORREA-A42"); });
                 EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("cpc"));
                 t.ModificaDesdeVentana("000100000006X", [&](FrmMvStock &v) { Vida::Teclea(v, "CORREA-A42", "3"); });
                 EXPECT_EQ(Nombradas("000100000006X"),
                           QStringList({"RODAM-6204|-2||" + kOt121 + "|0", "GRASA-EP2|-1.5||" + kOt121 + "|0",
                                        "CORREA-A42|-3||" + kOt121 + "|2"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos6), kSaldosEmitida6);
                 EXPECT_FALSE(t.Listada("000100000006X", kOt121));
             },
             {"SPNL|000100000006X|RODAM-6204|-2|false|OT|" + kOt121,
              "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121,
              "SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121},
             Lineas6("ccc"),
             {"000100000006X|true|false"}},
        // An old confirmation of order 198 only (discs and electrodes)
        // stamped all five lines: annulled, every line is pending again and
        // both orders are offered; the goods are back on the shelf.
        Caso{"AnOldConfirmationOfOneOrderOfTwoAnnulled",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8Antigua(t, {{"DISCO-CORTE115", "-20"}, {"ELECTRODO-2.5", "-5"}});
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}),
                           QStringList({"DISCO-CORTE115|40", "ELECTRODO-2.5|15"}));
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|60", "ELECTRODO-2.5|20",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|10"}));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp198));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp199));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|" + kOp198,
              "SPNL|000100000008X|ELECTRODO-2.5|-5|true|OP|" + kOp198},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // The same confirmation with the electrodes deleted in the old
        // window before its save: the electrodes' line, stamped with the
        // rest, is pending again too.
        Caso{"AnOldConfirmationWithALineDeletedInTheOldWindowAnnulled",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8Antigua(t, {{"DISCO-CORTE115", "-20"}});
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}),
                           QStringList({"DISCO-CORTE115|60", "ELECTRODO-2.5|20"}));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|" + kOp198},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // An old confirmation changed in the stock window before it is
        // annulled: the discs deleted and saved, typed back (they take line
        // 1 with the change's time), then the electrodes deleted: neither a
        // row nor the audit row reaches the old stamp any more. The
        // annulment, leaving no live voucher of the request, still puts back
        // every line the old confirmation stamped.
        Caso{"AnOldConfirmationChangedThenAnnulled",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8Antigua(t, {{"DISCO-CORTE115", "-20"}, {"ELECTRODO-2.5", "-5"}});
                 // Its audit row written a few seconds after the stamp.
                 t.Ejecuta("UPDATE V_MV_CPTEACCIONES SET FECHAHORA = '20261213 10:00:07' WHERE PC = 'VIEJO'");
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 1, "DISCO-CORTE115"); });
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("pcccc"));
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::Teclea(v, "DISCO-CORTE115", "20"); });
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 1, "ELECTRODO-2.5"); });
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpccc"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}),
                           QStringList({"DISCO-CORTE115|40", "ELECTRODO-2.5|20"}));
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|60", "ELECTRODO-2.5|20",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|10"}));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp199));
             },
             {"SPNL|000100000008X|DISCO-CORTE115|-20|true|OP|" + kOp198},
             Lineas8("ppppp"),
             {"000100000008X|false|false"}},
        // Request 7's gloves read by the collector; "Autorizar Manual" on
        // the request loads its stored voucher and the three lines left.
        // The supervisor deletes the gloves the window loaded: the change is
        // stored, the gloves are back and their line is pending, the other
        // three lines confirmed.
        Caso{"TheSupervisorsDeletionFromAutorizarManual",
             {"000100000007X"},
             [](Vida &t) {
                 t.DesdeColector("GUANTE-CUERO\t10\t7\r\n", 1);
                 EXPECT_EQ(Vida::Saldos({"GUANTE-CUERO"}), QStringList({"GUANTE-CUERO|14"}));
                 t.Autoriza("000100000007X", kOt122, [&](FrmMvStock &v) {
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(4, FrmMvStock::colArticulo).trimmed(), "CASCO-BLANCO");
                     t.BorraFila(v, 1, "GUANTE-CUERO");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_FALSE(t.ops->prompts().join(" ").contains("no se reemplaza"))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_EQ(Vida::Saldos({"ANTEOJO-SEG", "CASCO-BLANCO", "GUANTE-CUERO", "PROTAUD-COPA"}),
                           QStringList({"ANTEOJO-SEG|20", "CASCO-BLANCO|3", "GUANTE-CUERO|24", "PROTAUD-COPA|1"}));
             },
             {"SPNL|000100000007X|ANTEOJO-SEG|-10|false|OT|" + kOt122,
              "SPNL|000100000007X|PROTAUD-COPA|-5|false|OT|" + kOt122,
              "SPNL|000100000007X|CASCO-BLANCO|-5|false|OT|" + kOt122},
             {"000100000007X|1|0|pendiente", "000100000007X|2|0|confirmada", "000100000007X|3|0|confirmada",
              "000100000007X|4|0|confirmada"},
             {"000100000007X|false|true"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Request 6 with one more line of its order: two boxes of screws (a box
// holds 100), the screws' own unit being the piece.
void Solicitud6ConCajas(Vida &t)
{
    AgregaLinea(t, "000100000006X", 4, "TORN-M8X20", "2", "CJ", "OT", kOt121);
}
// The grid line of an article: its row, 0 when the grid has none.
int FilaDe(FrmMvStock &v, const QString &codigo)
{
    for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
        if (v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed() == codigo)
            return fila;
    return 0;
}
// The two boxes left: 200 screws stored under the line, the line stamped,
// the request closed and offered no more, the shelf's 100 screws less 200.
void DosCajasSalieron(Vida &t, const QStringList &filas)
{
    EXPECT_EQ(Nombradas("000100000006X"), filas) << t.ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Vida::Saldos({"TORN-M8X20"}), QStringList({"TORN-M8X20|-100"}));
    EXPECT_FALSE(t.Listada("000100000006X", kOt121));
}
const QStringList kRequest6ConCajas{"RODAM-6204|-2||" + kOt121 + "|1", "CORREA-A42|-3||" + kOt121 + "|2",
                                    "GRASA-EP2|-1.5||" + kOt121 + "|3", "TORN-M8X20|-200||" + kOt121 + "|4"};

INSTANTIATE_TEST_SUITE_P(
    EnOtraUnidad, VidaDeLaSolicitud,
    ::testing::Values(
        // "Autorizar Manual" loads the line of two boxes as the 200 screws
        // they hold, in the screws' unit, and saved as loaded they leave;
        // called up and saved again, they stay as stored.
        Caso{"ALineInBoxesLoadedAndSavedAsLoaded",
             {"000100000006X"},
             [](Vida &t) {
                 Solicitud6ConCajas(t);
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     const int fila = FilaDe(v, "TORN-M8X20");
                     ASSERT_GT(fila, 0);
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad), "200");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colUnidad).trimmed(), "UN");
                     EXPECT_EQ(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidadUD), "200");
                     t.GrabaConfirmada(v);
                 });
                 DosCajasSalieron(t, kRequest6ConCajas);
                 // Called up and saved unchanged, it stores the same rows.
                 t.ModificaDesdeVentana("000100000006X", [](FrmMvStock &) {});
                 DosCajasSalieron(t, kRequest6ConCajas);
             },
             Solicitud6En("000100000006X", false) + QStringList({"SPNL|000100000006X|TORN-M8X20|-200|false|OT|" + kOt121}),
             Lineas6("cccc"),
             {"000100000006X|true|false"}},
        // The loaded line deleted and the 200 screws typed by hand.
        Caso{"ALineInBoxesTypedByHand",
             {"000100000006X"},
             [](Vida &t) {
                 Solicitud6ConCajas(t);
                 t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                     t.BorraFila(v, 4, "TORN-M8X20");
                     Vida::Teclea(v, "TORN-M8X20", "200");
                     t.GrabaConfirmada(v);
                 });
                 DosCajasSalieron(t, kRequest6ConCajas);
             },
             Solicitud6En("000100000006X", false) + QStringList({"SPNL|000100000006X|TORN-M8X20|-200|false|OT|" + kOt121}),
             Lineas6("cccc"),
             {"000100000006X|true|false"}},
        // The collector reads the 200 screws in two reads of 100, the other
        // lines read too: each read is a row of its own naming the line.
        Caso{"ALineInBoxesReadByTheCollector",
             {"000100000006X"},
             [](Vida &t) {
                 Solicitud6ConCajas(t);
                 t.DesdeColector("RODAM-6204\t2\t6\r\nCORREA-A42\t3\t6\r\nGRASA-EP2\t1.5\t6\r\nTORN-M8X20\t100\t6\r\n"
                                 "TORN-M8X20\t100\t6\r\n",
                                 1);
                 DosCajasSalieron(t, kRequest6ConCajas.mid(0, 3) +
                                         QStringList({"TORN-M8X20|-100||" + kOt121 + "|4",
                                                      "TORN-M8X20|-100||" + kOt121 + "|4"}));
             },
             Solicitud6En("000100000006X", false) + QStringList({"SPNL|000100000006X|TORN-M8X20|-100|false|OT|" + kOt121,
                                                                 "SPNL|000100000006X|TORN-M8X20|-100|false|OT|" + kOt121}),
             Lineas6("cccc"),
             {"000100000006X|true|false"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// A stored row of request 8's voucher as the test expects it: article,
// quantity (negative: an exit), order and the line it names (0: none).
struct FilaEsperada {
    QString articulo;
    double cantidad;
    QString orden;
    int secuencia;
};
std::vector<FilaEsperada> FilasDe8()
{
    std::vector<FilaEsperada> r;
    for (const QString &f : Vida::Consulta("SELECT IdArticulo, Cantidad, IFNULL(IdComprobante_Origen, ''), "
                                           "IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante "
                                           "= '000100000008X' AND Anulado = 0 ORDER BY ID"))
        r.push_back({f.section('|', 0, 0), f.section('|', 1, 1).toDouble(), f.section('|', 2, 2),
                     f.section('|', 3, 3).toInt()});
    return r;
}
QStringList Texto(const std::vector<FilaEsperada> &filas)
{
    QStringList r;
    for (const FilaEsperada &f : filas)
        r << f.articulo + "|" + QString::number(f.cantidad) + "|" + f.orden + "|" + QString::number(f.secuencia);
    return r;
}

// Seeded lives of request 8 (its five lines, now and then two more of an
// article it already asks under the other order): confirmed from a
// collector file, or by a voucher stored before the link whose rows name no
// line (now and then some naming theirs) for some of its lines, every line
// stamped as that version did. The voucher is then called up in the stock
// window a few times, a row deleted, lowered, typed over with another
// article the request asks, typed back on a new line or left as it was, and
// at the end annulled or not. After every step each line's stamp is what a
// person expects from the rows left: a line is stamped while a live row of
// its own article names it, or, for the rows naming none, while a live row
// of its article and order is left; a line no row ever reached keeps the old
// stamp until the annulment, which leaves every line pending. A row typed
// names a line of its own article, and one while that article has a line
// pending. The balances are the demo's less the rows left; the request is
// closed exactly when no line is pending. RESTAMPA_SEMILLA repeats a seed.
TEST_F(Vida, SeededChangesOfARequestsVoucherKeepEveryLinesStampWithItsRows)
{
    unsigned semilla = 20261215;
    int vidas = 10;
    if (const char *e = std::getenv("RESTAMPA_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        vidas = 1;
    }
    const QStringList articulos{"DISCO-CORTE115", "ELECTRODO-2.5", "HOJA-SIERRA", "MECHA-8MM"};
    // What the shelf holds, and the most the test takes of each.
    const std::map<QString, double> demo{
        {"DISCO-CORTE115", 60}, {"ELECTRODO-2.5", 20}, {"HOJA-SIERRA", 4}, {"MECHA-8MM", 10}};
    const std::map<QString, double> tope{
        {"DISCO-CORTE115", 40}, {"ELECTRODO-2.5", 12}, {"HOJA-SIERRA", 3}, {"MECHA-8MM", 6}};
    for (int n = 0; n < vidas; ++n, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (RESTAMPA_SEMILLA repeats it)");
        std::printf("restamp seed %u\n", semilla);
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        if (n > 0) {
            TearDown();
            SetUp();
        }
        struct Linea {
            int secuencia;
            QString articulo;
            double cantidad;
            QString orden;
        };
        std::vector<Linea> lineas{{1, "DISCO-CORTE115", 20, kOp198}, {2, "ELECTRODO-2.5", 5, kOp198},
                                  {3, "HOJA-SIERRA", 6, kOp199},     {4, "MECHA-8MM", 4, kOp199},
                                  {5, "DISCO-CORTE115", 10, kOp199}};
        if (al(2)) {
            AgregaLinea(*this, "000100000008X", 6, "ELECTRODO-2.5", "3", "KG", "OP", kOp199);
            AgregaLinea(*this, "000100000008X", 7, "MECHA-8MM", "2", "UN", "OP", kOp198);
            lineas.push_back({6, "ELECTRODO-2.5", 3, kOp199});
            lineas.push_back({7, "MECHA-8MM", 2, kOp198});
        }
        const bool guardadaAntes = al(3) == 0;
        std::set<int> alcanzadas;  // the lines the voucher's rows ever reached
        if (guardadaAntes) {
            std::map<QString, double> tomado;
            // A draw that would skip every line stores the last one: a
            // voucher holds a row.
            for (size_t i = 0; i < lineas.size(); ++i) {
                const Linea &l = lineas[i];
                if (al(3) == 0 && (i + 1 < lineas.size() || !tomado.empty()))
                    continue;
                const double q = std::min(l.cantidad, tope.at(l.articulo) - tomado[l.articulo]);
                if (q <= 0)
                    continue;
                tomado[l.articulo] += q;
                const bool nombra = al(3) == 0;
                Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, "
                                "IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, "
                                "IdComprobante_Origen, Anulado, Id_Origen) VALUES ('SPNL', '000100000008X', "
                                "'20261213 00:00:00', 'PA01', '   1', '%1', '%2', %3, %3, '%2', 'OP', '%4', 0, %5)")
                            .arg(l.articulo, l.articulo == "ELECTRODO-2.5" ? "KG" : "UN", QString::number(-q), l.orden,
                                 QString::number(nombra ? l.secuencia : 0)));
            }
            Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261213 10:00:00' WHERE NroSolicitud = "
                    "'000100000008X'");
            Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000008X'");
        } else {
            QByteArray lecturas;
            std::map<QString, double> leido;
            for (int i = 1 + al(8); i > 0; --i) {
                const QString a = articulos[al(int(articulos.size()))];
                const double q = (1 + al(12)) / 4.0 * (a == "DISCO-CORTE115" ? 8 : 1);
                if (leido[a] + q > tope.at(a))
                    continue;
                leido[a] += q;
                lecturas += (a + "\t" + QString::number(q) + "\t8\r\n").toLatin1();
            }
            if (lecturas.isEmpty())
                lecturas = "MECHA-8MM\t1\t8\r\n";
            DesdeColector(lecturas, 1);
        }
        std::vector<FilaEsperada> filas = FilasDe8();
        ASSERT_FALSE(filas.empty());
        const auto alcanza = [&](const FilaEsperada &f, const Linea &l) {
            return f.articulo == l.articulo && (f.secuencia == l.secuencia || (f.secuencia == 0 && f.orden == l.orden));
        };
        bool anulada = false;
        for (const FilaEsperada &f : filas)
            for (const Linea &l : lineas)
                if (alcanza(f, l))
                    alcanzadas.insert(l.secuencia);
        // Each line's stamp, the rows, the balances and the header as a
        // person expects them from the rows left.
        const auto verifica = [&](const char *paso) {
            SCOPED_TRACE(paso);
            EXPECT_EQ(Texto(FilasDe8()), Texto(filas));
            QStringList esperadas;
            bool pendiente = false;
            for (const Linea &l : lineas) {
                bool sellada = !alcanzadas.count(l.secuencia) && guardadaAntes && !anulada;
                for (const FilaEsperada &f : filas)
                    sellada = sellada || alcanza(f, l);
                pendiente = pendiente || !sellada;
                esperadas << QString("000100000008X|%1|0|%2").arg(l.secuencia).arg(sellada ? "confirmada" : "pendiente");
            }
            EXPECT_EQ(Lineas({"000100000008X"}), esperadas);
            EXPECT_EQ(Cabeceras({"000100000008X"}),
                      QStringList({QString("000100000008X|%1|false").arg(pendiente ? "false" : "true")}));
            QStringList saldos;
            for (const auto &[articulo, inicial] : demo) {
                double saldo = inicial;
                for (const FilaEsperada &f : filas)
                    if (f.articulo == articulo)
                        saldo += f.cantidad;
                saldos << articulo + "|" + QString::number(saldo);
            }
            EXPECT_EQ(Saldos(articulos), saldos);
        };
        verifica("confirmed");
        // Whether a line is stamped by the rows the test expects.
        const auto emitida = [&](const Linea &l) {
            for (const FilaEsperada &f : filas)
                if (alcanza(f, l))
                    return true;
            return !alcanzadas.count(l.secuencia) && guardadaAntes;
        };
        // What the shelf still holds of an article with the rows expected.
        const auto queda = [&](const QString &articulo, int sinFila) {
            double q = tope.at(articulo);
            for (int i = 0; i < int(filas.size()); ++i)
                if (i != sinFila && filas[size_t(i)].articulo == articulo)
                    q += filas[size_t(i)].cantidad;
            return q;
        };
        for (int paso = 1 + al(4); paso > 0 && !filas.empty(); --paso) {
            const int cual = al(int(filas.size()));
            int accion = al(5);
            // Typed over: a row naming its line (a row naming none keeps its
            // order and is answered for by article and order).
            if (accion == 3 && filas[size_t(cual)].secuencia == 0)
                accion = 2;
            const QString otro = articulos[al(int(articulos.size()))];
            const int fila = accion == 4 ? int(filas.size()) : cual;
            const double q = std::floor(std::min(4.0, queda(otro, accion == 3 ? cual : -1)) * 4) / 4.0;
            if (accion >= 3 && q < 0.25)
                accion = 2;
            // The lines of that article pending before the save on the
            // orders the voucher took, which a row typed takes first.
            std::set<QString> tomadas;
            for (const FilaEsperada &f : filas) {
                const auto l = std::find_if(lineas.begin(), lineas.end(),
                                            [&](const Linea &x) { return x.secuencia == f.secuencia; });
                tomadas.insert(l != lineas.end() ? l->orden : f.orden);
            }
            std::set<int> pendientesDelOtro;
            for (const Linea &l : lineas)
                if (l.articulo == otro && !emitida(l) && tomadas.count(l.orden))
                    pendientesDelOtro.insert(l.secuencia);
            // The voucher's only row deleted leaves a voucher that moves
            // nothing: the window says so and stores nothing (an annulment
            // takes a voucher away), so its row stays as it was.
            const bool laUnica = accion == 0 && filas.size() == 1;
            ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                if (accion == 0) {
                    BorraFila(v, cual + 1, filas[size_t(cual)].articulo);
                    if (!laUnica)
                        filas.erase(filas.begin() + cual);
                } else if (accion == 1 && -filas[size_t(cual)].cantidad > 0.25) {
                    const double menos = std::max(0.25, std::floor(-filas[size_t(cual)].cantidad * 2) / 4.0);
                    CambiaCantidad(v, cual + 1, QString::number(menos));
                    filas[size_t(cual)].cantidad = -menos;
                } else if (accion == 3) {
                    Reteclea(v, cual + 1, otro, QString::number(q));
                } else if (accion == 4) {
                    Teclea(v, otro, QString::number(q));
                }
            });
            if (accion >= 3) {
                // The row as stored, split where it covers two lines: the
                // lines it names are the test's to check, not to predict.
                const std::vector<FilaEsperada> guardadas = FilasDe8();
                const int partes = int(guardadas.size()) - int(filas.size()) + (accion == 3 ? 1 : 0);
                ASSERT_GE(partes, 1);
                ASSERT_GE(int(guardadas.size()), fila + partes);
                double total = 0;
                bool nombra = false;
                for (int k = fila; k < fila + partes; ++k) {
                    const FilaEsperada &f = guardadas[size_t(k)];
                    EXPECT_EQ(f.articulo, otro);
                    total += f.cantidad;
                    if (f.secuencia > 0) {
                        nombra = true;
                        const auto l = std::find_if(lineas.begin(), lineas.end(),
                                                    [&](const Linea &x) { return x.secuencia == f.secuencia; });
                        ASSERT_NE(l, lineas.end());
                        EXPECT_EQ(l->articulo, otro) << "a row names a line of another article";
                        alcanzadas.insert(f.secuencia);
                    }
                }
                EXPECT_NEAR(total, -q, 1e-9);
                if (!pendientesDelOtro.empty())
                    EXPECT_TRUE(nombra) << "a row typed while its article had a line pending names none";
                if (accion == 3)
                    filas.erase(filas.begin() + cual);
                filas.insert(filas.begin() + fila, guardadas.begin() + fila, guardadas.begin() + fila + partes);
            }
            if (laUnica) {
                EXPECT_TRUE(ops->prompts().contains(
                    "No se grabó el comprobante: ninguna de sus líneas mueve el stock."))
                    << ops->prompts().join(" | ").toStdString();
                ops->clear();  // the print question it never asked
            }
            verifica(laUnica       ? "the only row deleted, refused"
                     : accion == 0 ? "a row deleted"
                     : accion == 1 ? "a row lowered"
                     : accion == 3 ? "another article typed over a row"
                     : accion == 4 ? "a row typed on a new line"
                                   : "saved as it was");
        }
        if (al(2) && !FilasDe8().empty()) {
            AnulaDesdeVentana("000100000008X");
            filas.clear();
            anulada = true;
            verifica("annulled");
        }
    }
}

// Request 8's lines and the live rows of its vouchers, as stored.
struct Linea8 {
    int secuencia;
    QString articulo;
    double cantidad;
    QString orden;
    bool confirmada;
};
std::vector<Linea8> LineasDe8()
{
    std::vector<Linea8> r;
    for (const QString &f : Vida::Consulta("SELECT Secuencia, RTRIM(IdArticulo), Cantidad, RTRIM(CpteOrigen), CASE "
                                           "WHEN FhHsConfirmacion IS NULL THEN 0 ELSE 1 END FROM SOLICITUDPNLDET "
                                           "WHERE NroSolicitud = '000100000008X' AND Estado <> 2 ORDER BY Secuencia"))
        r.push_back({f.section('|', 0, 0).toInt(), f.section('|', 1, 1), f.section('|', 2, 2).toDouble(),
                     f.section('|', 3, 3), f.section('|', 4, 4) == "1"});
    return r;
}
struct Fila8 {
    QString comprobante;
    QString articulo;
    double cantidad;
    int secuencia;
    QString orden;
};
std::vector<Fila8> FilasVivasDe8()
{
    std::vector<Fila8> r;
    for (const QString &f : Vida::Consulta(
             "SELECT IdComprobante, RTRIM(IdArticulo), Cantidad, IFNULL(Id_Origen, 0), "
             "IFNULL(RTRIM(IdComprobante_Origen), '') FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 AND "
             "IdComprobante <> '000100000012X' ORDER BY ID"))
        r.push_back({f.section('|', 0, 0), f.section('|', 1, 1), f.section('|', 2, 2).toDouble(),
                     f.section('|', 3, 3).toInt(), f.section('|', 4, 4)});
    return r;
}
// What the demo's shelf holds of request 8's articles, in their own units.
const std::map<QString, std::pair<QString, double>> kEstante8{{"DISCO-CORTE115", {"UN", 60}},
                                                              {"ELECTRODO-2.5", {"KG", 20}},
                                                              {"HOJA-SIERRA", {"UN", 4}},
                                                              {"MECHA-8MM", {"UN", 10}}};
// Request 8's articles.
QStringList ArticulosDe8()
{
    QStringList articulos;
    for (const auto &e : kEstante8)
        articulos << e.first;
    return articulos;
}
// Request 8's books as a person reads them from the stored rows: every live
// row names a line of its own article and is stored under that line's
// order, or, typed in the stock window of an article no order its voucher
// took still asks, names none (a row raised there keeps what is beyond on
// its own line and order); a line is stamped exactly
// while a live row names it; the request is closed exactly when no line is
// pending and the list offers exactly the orders with a line pending; each
// article's kept balance, and the sum of its rows, is the demo's shelf plus
// a plain sum of the voucher rows.
void LibrosDe8(Vida &t, const std::string &momento)
{
    SCOPED_TRACE(momento);
    const std::vector<Linea8> lineas = LineasDe8();
    const std::vector<Fila8> filas = FilasVivasDe8();
    std::map<int, double> tomado;
    // What each voucher took: the orders its rows are stored under, and
    // those of the lines it took at any of its saves (an order whose rows
    // a change deleted stays taken).
    std::map<QString, std::set<QString>> ordenesDe;
    for (const Fila8 &f : filas)
        ordenesDe[f.comprobante].insert(f.orden);
    for (const QString &t : Vida::Consulta("SELECT T.IdComprobante, RTRIM(D.CpteOrigen) FROM SPNL_LINEASTOMADAS T "
                                           "JOIN SOLICITUDPNLDET D ON D.NroSolicitud = T.NroSolicitud AND "
                                           "D.Secuencia = T.Secuencia WHERE T.NroSolicitud = '000100000008X'"))
        ordenesDe[t.section('|', 0, 0)].insert(t.section('|', 1, 1));
    for (const Fila8 &f : filas) {
        const auto l = std::find_if(lineas.begin(), lineas.end(),
                                    [&](const Linea8 &x) { return x.secuencia == f.secuencia; });
        if (l == lineas.end()) {
            // A row typed in the stock window of an article no order of
            // its voucher asks still names none: another order's line is
            // left to that order's confirmation.
            for (const Linea8 &m : lineas)
                if (m.articulo == f.articulo && ordenesDe[f.comprobante].count(m.orden) && !m.confirmada)
                    ADD_FAILURE() << "a row of " << f.articulo.toStdString() << " " << f.cantidad << " in "
                                  << f.comprobante.toStdString() << " names no line, line " << m.secuencia
                                  << " of its voucher's orders pending";
            continue;
        }
        EXPECT_EQ(l->articulo, f.articulo) << "line " << l->secuencia << " named by a row of another article";
        EXPECT_EQ(l->orden, f.orden) << "a row naming line " << l->secuencia << " stored under another order";
        tomado[f.secuencia] -= f.cantidad;
    }
    bool pendiente = false;
    std::set<QString> ofrecidas;
    for (const Linea8 &l : lineas) {
        const auto emitido = tomado.find(l.secuencia);
        EXPECT_EQ(l.confirmada, emitido != tomado.end()) << "the stamp of line " << l.secuencia;
        if (!l.confirmada) {
            pendiente = true;
            ofrecidas.insert(l.orden);
        }
    }
    EXPECT_EQ(Vida::Cabeceras({"000100000008X"}),
              QStringList({QString("000100000008X|%1|false").arg(pendiente ? "false" : "true")}));
    for (const QString &orden : {kOp198, kOp199})
        EXPECT_EQ(t.Listada("000100000008X", orden), ofrecidas.count(orden) > 0)
            << "the list's offer of order " << orden.toStdString();
    for (const auto &[articulo, estante] : kEstante8) {
        double saldo = estante.second;
        for (const Fila8 &f : filas)
            if (f.articulo == articulo)
                saldo += f.cantidad;
        EXPECT_EQ(Vida::Saldos({articulo}), QStringList({articulo + "|" + QString::number(saldo)}));
        EXPECT_NEAR(Stock::ControlStock("PA01", articulo, estante.first), saldo, 1e-9) << articulo.toStdString();
    }
}

// Every order of request 8 the list offers, confirmed as loaded by
// "Autorizar Manual" until none is left, the books read after each; the
// orders confirmed, in turn.
QStringList ConfirmaLasOfrecidasDe8(Vida &t)
{
    QStringList ofrecidas;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        QString orden;
        for (const QString &o : {kOp198, kOp199})
            if (orden.isEmpty() && t.Listada("000100000008X", o))
                orden = o;
        if (orden.isEmpty())
            break;
        t.Autoriza("000100000008X", orden);
        ofrecidas << orden;
        LibrosDe8(t, "order " + orden.toStdString() + " confirmed as offered");
    }
    return ofrecidas;
}

// An article and its quantity typed on a grid line, each closed by Enter.
void TecleaLinea(FrmMvStock &v, int fila, const QString &codigo, double cantidad)
{
    TecleaCelda(v, fila, FrmMvStock::colArticulo, codigo + "\r");
    TecleaCelda(v, fila, FrmMvStock::colCantidad, QString::number(cantidad).replace('.', ',') + "\r");
}
QString ArticuloEn(FrmMvStock &v, int fila)
{
    return v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().toUpper();
}
// The first grid line without an article: the empty one below the last.
int LineaVacia(FrmMvStock &v)
{
    int fila = 1;
    while (fila < v.MSFlexGrid2->Rows() && !ArticuloEn(v, fila).isEmpty())
        ++fila;
    return fila;
}
// A line deleted as the operator does: Del queued on its row, Yes to the
// question.
void BorraConTecla(Vida &t, FrmMvStock &v, int fila, const QString &codigo)
{
    ASSERT_EQ(ArticuloEn(v, fila), codigo);
    const auto lineasDe = [&] {
        int n = 0;
        for (int k = 1; k < v.MSFlexGrid2->Rows(); ++k)
            n += ArticuloEn(v, k) == codigo ? 1 : 0;
        return n;
    };
    const int antes = lineasDe();
    AlFrente(v);
    v.MSFlexGrid2->SetRowCol(fila, FrmMvStock::colArticulo);
    v.MSFlexGrid2->setFocus();
    testsupport::VaciaCola();
    t.ops->answerMsg(ui::vbYes);
    testsupport::PostaTecla(v.MSFlexGrid2, Qt::Key_Delete);
    testsupport::VaciaCola();
    ASSERT_EQ(lineasDe(), antes - 1);
}

// Request 8 asks 20 discs and 5 kg of electrodes under order 198, and 6
// saw blades, 4 drills and 10 discs under order 199. On "Autorizar Manual"
// of order 199 a supervisor replaces the blades by the electrodes, typed on
// a new line after deleting the blades or typed over the blades' code: the
// electrodes issue their own line of order 198, stored under that order.
// Every order the list then offers is confirmed as loaded: each article
// leaves the shelf once for what the request asks. The annulment reopens
// exactly the lines the voucher's rows named; a line another station's
// voucher issued stays stamped.
struct OtraOrden {
    const char *nombre;
    bool sobreLasHojas;       // typed over the blades' code, else on a new line once they were deleted
    bool discosEnOtroPuesto;  // line 1 issued before by another station's voucher
};
void PrintTo(const OtraOrden &c, std::ostream *os)
{
    *os << c.nombre;
}
class ArticuloDeLaOtraOrden : public Vida, public ::testing::WithParamInterface<OtraOrden> {};

TEST_P(ArticuloDeLaOtraOrden, IssuesItsOwnLineOnceAndTheAnnulmentReopensExactlyTheLinesItNamed)
{
    const OtraOrden &c = GetParam();
    if (c.discosEnOtroPuesto) {
        Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdUnidad, IdUnidadBase, "
                "Tc_Origen, IdComprobante_Origen, Anulado, IdArticulo, Cantidad, CantidadUD, Id_Origen) VALUES "
                "('SPNL', '000100000016X', '20261214 00:00:00', 'PA01', '   1', 'UN', 'UN', 'OP', '000100000198X', 0, "
                "'DISCO-CORTE115', -20, -20, 1)");
        Ejecuta("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, "
                "PC, Proceso, ProcesoLote) VALUES ('SPNL', '000100000016X', 0, 'A', '20261214 10:00:00', 'PANOL', "
                "'OTRO', 'PANOL OP  000100000198X|', 'SOLICITUD 000100000008X')");
        Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = "
                "'000100000008X' AND Secuencia = 1");
        LibrosDe8(*this, "the discs of order 198 issued at another station");
    }
    Autoriza("000100000008X", kOp199, [&](FrmMvStock &v) {
        ASSERT_EQ(ArticuloEn(v, 1), "HOJA-SIERRA");
        if (c.sobreLasHojas) {
            TecleaLinea(v, 1, "ELECTRODO-2.5", 5);
        } else {
            BorraConTecla(*this, v, 1, "HOJA-SIERRA");
            TecleaLinea(v, LineaVacia(v), "ELECTRODO-2.5", 5);
        }
        GrabaConfirmada(v);
    });
    const QString electrodos = "ELECTRODO-2.5|-5||" + kOp198 + "|2";
    const QStringList de199{"MECHA-8MM|-4||" + kOp199 + "|4", "DISCO-CORTE115|-10||" + kOp199 + "|5"};
    EXPECT_EQ(Nombradas("000100000008X"), c.sobreLasHojas ? QStringList{electrodos} + de199 : de199 + QStringList{electrodos})
        << ops->prompts().join(" | ").toStdString();
    LibrosDe8(*this, "the electrodes typed on order 199");
    EXPECT_EQ(ConfirmaLasOfrecidasDe8(*this), c.discosEnOtroPuesto ? QStringList{kOp199} : QStringList({kOp198, kOp199}));
    // 60 - 20 - 10 discs, 20 - 5 electrodes, 4 - 6 blades, 10 - 4 drills.
    EXPECT_EQ(Saldos(kArticulos8), QStringList({"DISCO-CORTE115|30", "ELECTRODO-2.5|15", "HOJA-SIERRA|-2",
                                                "MECHA-8MM|6"}));
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ccccc"));
    AnulaDesdeVentana("000100000008X");
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8(c.discosEnOtroPuesto ? "cpppp" : "ppppp"));
    EXPECT_EQ(Saldos(kArticulos8), QStringList({c.discosEnOtroPuesto ? "DISCO-CORTE115|40" : "DISCO-CORTE115|60",
                                                "ELECTRODO-2.5|20", "HOJA-SIERRA|4", "MECHA-8MM|10"}));
    LibrosDe8(*this, "annulled");
}

INSTANTIATE_TEST_SUITE_P(
    Tecleado, ArticuloDeLaOtraOrden,
    ::testing::Values(OtraOrden{"OnANewLine", false, false}, OtraOrden{"OverTheBladesCode", true, false},
                      OtraOrden{"OverTheBladesCodeWithTheDiscsIssuedElsewhere", true, true},
                      OtraOrden{"OnANewLineWithTheDiscsIssuedElsewhere", false, true}),
    [](const ::testing::TestParamInfo<OtraOrden> &i) { return std::string(i.param.nombre); });

// On "Autorizar Manual" of order 199 the supervisor types 30 over the 10
// discs its line asks, though order 198 asks 20 too: the station took order
// 199 only, so its line takes all 30 (what is beyond the taken lines stays
// with the last of them) and order 198's line stays pending, offered by the
// list with its discs. Confirmed as offered, it issues its own 20: the discs
// leave the shelf 30 for order 199 and 20 for order 198.
TEST_F(Vida, ALoadedLineRaisedBeyondItsLineKeepsTheRestWithinTheTakenOrder)
{
    Autoriza("000100000008X", kOp199, [&](FrmMvStock &v) {
        ASSERT_EQ(ArticuloEn(v, 3), "DISCO-CORTE115");
        TecleaCelda(v, 3, FrmMvStock::colCantidad, "30\r");
        GrabaConfirmada(v);
    });
    EXPECT_EQ(Nombradas("000100000008X"),
              QStringList({"HOJA-SIERRA|-6||" + kOp199 + "|3", "MECHA-8MM|-4||" + kOp199 + "|4",
                           "DISCO-CORTE115|-30||" + kOp199 + "|5"}))
        << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ppccc"));
    ASSERT_TRUE(Listada("000100000008X", kOp198));
    Autoriza("000100000008X", kOp198);
    EXPECT_EQ(Nombradas("000100000008X"),
              QStringList({"HOJA-SIERRA|-6||" + kOp199 + "|3", "MECHA-8MM|-4||" + kOp199 + "|4",
                           "DISCO-CORTE115|-30||" + kOp199 + "|5", "DISCO-CORTE115|-20||" + kOp198 + "|1",
                           "ELECTRODO-2.5|-5||" + kOp198 + "|2"}));
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ccccc"));
    EXPECT_EQ(Saldos(kArticulos8), QStringList({"DISCO-CORTE115|10", "ELECTRODO-2.5|15", "HOJA-SIERRA|-2",
                                                "MECHA-8MM|6"}));
    EXPECT_FALSE(Listada("000100000008X", kOp198));
}

// The live voucher of request 8, empty for none: a confirmation takes a new
// number only once the request's voucher was annulled, so one at a time.
QString VivoDe8()
{
    return Vida::Consulta("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 AND "
                          "IdComprobante <> '000100000012X'")
        .value(0);
}
// Whether a voucher of request 8 was annulled: a confirmation then tells
// the operator which number it takes.
bool AnuladoDe8()
{
    return !Vida::Consulta("SELECT ID FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado <> 0").isEmpty();
}
// What the request's lines of an article ask in all.
double PideDe8(const QString &articulo)
{
    double q = 0;
    for (const Linea8 &l : LineasDe8())
        if (l.articulo == articulo)
            q += l.cantidad;
    return q;
}
// What an article may still take on the window's grid, which holds the
// live voucher when there is one: what the request asks of it less what the
// grid's lines of it hold (`sinFila`, the line about to be typed over, left
// out).
double CabeEn(FrmMvStock &v, const QString &articulo, int sinFila)
{
    double q = PideDe8(articulo);
    for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
        if (fila != sinFila && ArticuloEn(v, fila) == articulo)
            q -= stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad));
    return q;
}

// What an article may still take on "Autorizar Manual" of `orden`: what the
// order's pending lines of it ask less what the grid's lines naming them,
// or typed here, hold; an article the order does not ask issues the other
// order's line, as CabeEn gives it.
double CabeEnOrden(FrmMvStock &v, const QString &articulo, int sinFila, const QString &orden)
{
    QSet<int> suyas;
    double q = 0;
    for (const Linea8 &l : LineasDe8())
        if (l.articulo == articulo && l.orden == orden && !l.confirmada) {
            suyas.insert(l.secuencia);
            q += l.cantidad;
        }
    if (suyas.isEmpty())
        return CabeEn(v, articulo, sinFila);
    for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila) {
        const QString nombrada = v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).trimmed();
        if (fila != sinFila && ArticuloEn(v, fila) == articulo && (nombrada.isEmpty() || suyas.contains(nombrada.toInt())))
            q -= stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad));
    }
    return q;
}

// The raise of the test above on the voucher order 199's confirmation stored, called up
// in the stock window: its disc line, called up with the 10 it was stored
// with, is typed 30 (the quantity alone, or the code and the quantity) and
// saved. The voucher took order 199 only: the line keeps all 30 on its
// order, and order 198's line, which no voucher took, stays pending.
TEST_F(Vida, AStoredLineRaisedInTheStockWindowKeepsTheRestOnItsOrder)
{
    for (const bool conCodigo : {false, true}) {
        SCOPED_TRACE(conCodigo ? "code and quantity typed again" : "quantity typed again");
        if (conCodigo) {
            TearDown();
            SetUp();
        }
        Autoriza("000100000008X", kOp199);
        const QString vivo = VivoDe8();
        ASSERT_FALSE(vivo.isEmpty());
        ModificaDesdeVentana(vivo, [&](FrmMvStock &v) {
            int fila = 1;
            while (fila < v.MSFlexGrid2->Rows() && ArticuloEn(v, fila) != "DISCO-CORTE115")
                ++fila;
            ASSERT_LT(fila, v.MSFlexGrid2->Rows());
            if (conCodigo)
                TecleaLinea(v, fila, "DISCO-CORTE115", 30);
            else
                TecleaCelda(v, fila, FrmMvStock::colCantidad, "30\r");
        });
        EXPECT_EQ(Nombradas(vivo),
                  QStringList({"HOJA-SIERRA|-6||" + kOp199 + "|3", "MECHA-8MM|-4||" + kOp199 + "|4",
                               "DISCO-CORTE115|-30||" + kOp199 + "|5"}))
            << ops->prompts().join(" | ").toStdString();
        LibrosDe8(*this, "the stored disc line raised in the stock window");
    }
}

// Seeded runs over request 8 (its five lines, now and then two more of an
// article it already asks under the other order): "Autorizar Manual" on an
// order the list offers, the collector's reads, the live voucher called up
// and changed in the stock window, or annulled. In a window the operator
// deletes lines, lowers them, types another of the request's articles over
// a line's code or on a new line (never beyond what the request still asks
// of it), and saves or leaves without saving. After every step the books
// are read back (LibrosDe8). SOLICITUD_SEMILLA repeats a seed.
TEST_F(Vida, SeededRunsOfTheRequestRoadAndTheStockWindowKeepRequestEightsBooks)
{
    const QStringList articulos = ArticulosDe8();
    Sembradas(20261216, "request road", [&](std::mt19937 &azar) {
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        if (al(2)) {
            AgregaLinea(*this, "000100000008X", 6, "ELECTRODO-2.5", "3", "KG", "OP", kOp199);
            AgregaLinea(*this, "000100000008X", 7, "MECHA-8MM", "2", "UN", "OP", kOp198);
        }
        // A quantity of an article the operator takes, at most `cabe`: whole
        // pieces, half kilos; 0 when nothing fits.
        const auto toma = [&](const QString &articulo, double cabe) {
            const double paso = articulo == "ELECTRODO-2.5" ? 0.5 : 1;
            const int pasos = int(std::floor(cabe / paso + 1e-9));
            return pasos < 1 ? 0.0 : paso * (1 + al(std::min(pasos, 8)));
        };
        // What the operator does in a window holding the request's lines;
        // on "Autorizar Manual" of `orden`, within what that order asks.
        QString orden;
        const auto cabe = [&](FrmMvStock &v, const QString &articulo, int sinFila) {
            return orden.isEmpty() ? CabeEn(v, articulo, sinFila) : CabeEnOrden(v, articulo, sinFila, orden);
        };
        const auto edita = [&](FrmMvStock &v) {
            vb::MSFlexGrid *g = v.MSFlexGrid2;
            for (int fila = g->Rows() - 1; fila >= 1 && !HasFatalFailure(); --fila) {
                const QString articulo = ArticuloEn(v, fila);
                if (articulo.isEmpty())
                    continue;
                int lineas = 0;
                for (int k = 1; k < g->Rows(); ++k)
                    lineas += ArticuloEn(v, k).isEmpty() ? 0 : 1;
                const double q = stocktexto::CantidadOCero(g->TextMatrix(fila, FrmMvStock::colCantidad));
                const QString otro = articulos[al(int(articulos.size()))];
                switch (al(6)) {
                case 0:
                    if (lineas > 1)
                        BorraConTecla(*this, v, fila, articulo);
                    break;
                case 1:
                    if (const double menos = toma(articulo, q / 2); menos > 0)
                        TecleaCelda(v, fila, FrmMvStock::colCantidad, QString::number(menos).replace('.', ',') + "\r");
                    break;
                case 2:
                    if (const double nueva = toma(otro, cabe(v, otro, fila)); nueva > 0)
                        TecleaLinea(v, fila, otro, nueva);
                    break;
                default:
                    break;
                }
            }
            for (int k = al(3); k > 0 && !HasFatalFailure(); --k) {
                const QString otro = articulos[al(int(articulos.size()))];
                if (const double nueva = toma(otro, cabe(v, otro, -1)); nueva > 0)
                    TecleaLinea(v, LineaVacia(v), otro, nueva);
            }
        };
        LibrosDe8(*this, "the demo");
        for (int paso = 0; paso < 7 && !HasFailure(); ++paso) {
            const QString vivo = VivoDe8();
            QStringList ofrecidas;
            for (const QString &o : {kOp198, kOp199})
                if (Listada("000100000008X", o))
                    ofrecidas << o;
            const int accion = al(10);
            std::string hecho;
            orden.clear();
            if (accion < 4 && !ofrecidas.isEmpty()) {
                orden = ofrecidas[al(int(ofrecidas.size()))];
                const bool graba = al(6) != 0;
                hecho = "\"Autorizar Manual\" on order " + orden.toStdString() + (graba ? "" : ", left unsaved");
                if (AnuladoDe8())
                    ops->answerMsg(ui::vbOK);
                Autoriza("000100000008X", orden, [&](FrmMvStock &v) {
                    edita(v);
                    if (graba)
                        GrabaConfirmada(v);
                });
            } else if (accion < 6 && !ofrecidas.isEmpty()) {
                QByteArray lecturas;
                std::map<QString, double> cabe;
                for (const QString &a : articulos)
                    cabe[a] = PideDe8(a);
                for (const Fila8 &f : FilasVivasDe8())
                    cabe[f.articulo] += f.cantidad;
                for (int i = 1 + al(4); i > 0; --i) {
                    const QString a = articulos[al(int(articulos.size()))];
                    const double q = toma(a, cabe[a]);
                    if (q <= 0)
                        continue;
                    cabe[a] -= q;
                    lecturas += (a + "\t" + QString::number(q) + "\t8\r\n").toLatin1();
                }
                if (lecturas.isEmpty())
                    continue;
                hecho = "the collector's reads " + lecturas.toStdString();
                if (AnuladoDe8())
                    ops->answerMsg(ui::vbOK);
                DesdeColector(lecturas, 1);
            } else if (accion < 9 && !vivo.isEmpty()) {
                hecho = "voucher " + vivo.toStdString() + " changed in the stock window";
                FrmMvStock v;
                LlamaEnVentana(v, vivo);
                if (HasFatalFailure())
                    return;
                edita(v);
                GrabaConMotivo(v);
                v.Form_Unload();
            } else if (!vivo.isEmpty()) {
                hecho = "voucher " + vivo.toStdString() + " annulled";
                AnulaDesdeVentana(vivo);
            } else {
                continue;
            }
            LibrosDe8(*this, "step " + std::to_string(paso) + ": " + hecho);
        }
    });
}

// Blades typed in the stock window on request 8's voucher while it took
// order 198 only: no order it took asks them, so the row names no line.
// Then a part of order 199, which asks 6 blades, joins the voucher: the
// blades' row issues order 199's blade line, for that line would otherwise
// be offered, and the blades issued, again. Every order the list still
// offers is confirmed as loaded: no article leaves the shelf beyond what
// the request asks, the voucher saved again unchanged stores the same rows,
// and its annulment reopens every line.
// Request 8's rows of order 198 as its confirmation stored them, and the
// five blades once they issue order 199's line.
const QString kDiscos8 = "DISCO-CORTE115|-20||" + kOp198 + "|1", kElectrodos8 = "ELECTRODO-2.5|-5||" + kOp198 + "|2",
              kHojas8 = "HOJA-SIERRA|-5||" + kOp199 + "|3";
struct ParteQueSeUne {
    const char *nombre;
    std::function<void(Vida &)> une;  // how a part of order 199 joins the voucher
    QStringList alUnirse;             // the voucher's rows then
    const char *lineas;               // the request's lines then
    QStringList alFinal;              // the voucher's rows once no order is offered
    double hojas = 5;                 // the blades typed before the part joins
};
void PrintTo(const ParteQueSeUne &c, std::ostream *os)
{
    *os << c.nombre;
}
class FilaSinLineaAntesDeLaParte : public Vida, public ::testing::WithParamInterface<ParteQueSeUne> {};

// The grid line of an article naming a request line, 0 for none.
int FilaQueNombra(FrmMvStock &v, const QString &articulo, const QString &secuencia)
{
    for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
        if (ArticuloEn(v, fila) == articulo &&
            v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).trimmed() == secuencia)
            return fila;
    return 0;
}

TEST_P(FilaSinLineaAntesDeLaParte, IssuesTheLineOfTheOrderThatJoinedAndNothingLeavesBeyondTheRequest)
{
    const ParteQueSeUne &c = GetParam();
    Autoriza("000100000008X", kOp198);
    ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { TecleaLinea(v, LineaVacia(v), "HOJA-SIERRA", c.hojas); });
    ASSERT_EQ(Nombradas("000100000008X"),
              QStringList({kDiscos8, kElectrodos8, "HOJA-SIERRA|" + QString::number(-c.hojas) + "||" + kOp198 + "|0"}))
        << ops->prompts().join(" | ").toStdString();
    ASSERT_EQ(Lineas({"000100000008X"}), Lineas8("ccppp"));
    c.une(*this);
    EXPECT_EQ(Nombradas("000100000008X"), c.alUnirse) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8(c.lineas));
    LibrosDe8(*this, "the part of order 199 joined");
    ConfirmaLasOfrecidasDe8(*this);
    EXPECT_EQ(Nombradas("000100000008X"), c.alFinal);
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ccccc"));
    // What left the shelf of each article, a plain sum of the voucher's
    // rows, never beyond what the request asks of it.
    for (const QString &articulo : kArticulos8) {
        double salio = 0;
        for (const Fila8 &f : FilasVivasDe8())
            if (f.articulo == articulo)
                salio -= f.cantidad;
        EXPECT_LE(salio, PideDe8(articulo) + 1e-9) << articulo.toStdString();
    }
    ModificaDesdeVentana("000100000008X", [](FrmMvStock &) {});
    EXPECT_EQ(Nombradas("000100000008X"), c.alFinal) << "saved again unchanged";
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ccccc"));
    AnulaDesdeVentana("000100000008X");
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("ppppp"));
    EXPECT_EQ(Saldos(kArticulos8), QStringList({"DISCO-CORTE115|60", "ELECTRODO-2.5|20", "HOJA-SIERRA|4",
                                                "MECHA-8MM|10"}));
    LibrosDe8(*this, "annulled");
}

INSTANTIATE_TEST_SUITE_P(
    ParteDeOtraOrden, FilaSinLineaAntesDeLaParte,
    ::testing::Values(
        // The collector reads 4 discs, which take order 199's disc line.
        ParteQueSeUne{"TheCollectorReadsDiscs",
                      [](Vida &t) { t.DesdeColector("DISCO-CORTE115\t4\t8\r\n", 1); },
                      {kDiscos8, kElectrodos8, kHojas8, "DISCO-CORTE115|-4||" + kOp199 + "|5"},
                      "cccpc",
                      {kDiscos8, kElectrodos8, kHojas8, "DISCO-CORTE115|-4||" + kOp199 + "|5",
                       "MECHA-8MM|-4||" + kOp199 + "|4"}},
        // The collector reads the one blade the request still asks.
        ParteQueSeUne{"TheCollectorReadsTheLastBlade",
                      [](Vida &t) { t.DesdeColector("HOJA-SIERRA\t1\t8\r\n", 1); },
                      {kDiscos8, kElectrodos8, kHojas8, "HOJA-SIERRA|-1||" + kOp199 + "|3"},
                      "cccpp",
                      {kDiscos8, kElectrodos8, kHojas8, "HOJA-SIERRA|-1||" + kOp199 + "|3",
                       "MECHA-8MM|-4||" + kOp199 + "|4", "DISCO-CORTE115|-10||" + kOp199 + "|5"}},
        // "Autorizar Manual" of order 199 saved as it loads: the line of
        // blades is offered for the one blade the five typed leave short.
        ParteQueSeUne{"AutorizarManualSavedAsLoaded",
                      [](Vida &t) { t.Autoriza("000100000008X", kOp199); },
                      {kDiscos8, kElectrodos8, kHojas8, "HOJA-SIERRA|-1||" + kOp199 + "|3",
                       "MECHA-8MM|-4||" + kOp199 + "|4", "DISCO-CORTE115|-10||" + kOp199 + "|5"},
                      "ccccc",
                      {kDiscos8, kElectrodos8, kHojas8, "HOJA-SIERRA|-1||" + kOp199 + "|3",
                       "MECHA-8MM|-4||" + kOp199 + "|4", "DISCO-CORTE115|-10||" + kOp199 + "|5"}},
        // The same with six blades typed, all the line asks: it is not
        // offered, and the six issue it.
        ParteQueSeUne{"AutorizarManualSavedAsLoadedTheTypedBladesCoverTheLine",
                      [](Vida &t) { t.Autoriza("000100000008X", kOp199); },
                      {kDiscos8, kElectrodos8, "HOJA-SIERRA|-6||" + kOp199 + "|3", "MECHA-8MM|-4||" + kOp199 + "|4",
                       "DISCO-CORTE115|-10||" + kOp199 + "|5"},
                      "ccccc",
                      {kDiscos8, kElectrodos8, "HOJA-SIERRA|-6||" + kOp199 + "|3", "MECHA-8MM|-4||" + kOp199 + "|4",
                       "DISCO-CORTE115|-10||" + kOp199 + "|5"},
                      6},
        // "Autorizar Manual" of order 199, the blade it loads deleted (the
        // voucher holds five already) and its discs too: the drills saved.
        ParteQueSeUne{"AutorizarManualWithTheLoadedBladesAndDiscsDeleted",
                      [](Vida &t) {
                          t.Autoriza("000100000008X", kOp199, [&](FrmMvStock &v) {
                              for (const auto &[articulo, secuencia] :
                                   {std::pair{"HOJA-SIERRA", "3"}, std::pair{"DISCO-CORTE115", "5"}}) {
                                  const int fila = FilaQueNombra(v, articulo, secuencia);
                                  ASSERT_GT(fila, 0) << articulo;
                                  BorraConTecla(t, v, fila, articulo);
                              }
                              t.GrabaConfirmada(v);
                          });
                      },
                      {kDiscos8, kElectrodos8, kHojas8, "MECHA-8MM|-4||" + kOp199 + "|4"},
                      "ccccp",
                      {kDiscos8, kElectrodos8, kHojas8, "MECHA-8MM|-4||" + kOp199 + "|4",
                       "DISCO-CORTE115|-10||" + kOp199 + "|5"}}),
    [](const ::testing::TestParamInfo<ParteQueSeUne> &i) { return std::string(i.param.nombre); });

// Seeded lives of request 8 (now and then with more lines: electrodes of
// order 199, drills of order 198, blades of order 199 on a second line):
// one order confirmed as loaded, then in one to three saves in the stock
// window articles typed on new lines, some of them asked only by the other
// order (stored naming no line), and such rows lowered or deleted. Then
// "Autorizar Manual" of the other order saved as loaded: of each article
// there leaves exactly what its lines still lacked beyond those rows, every
// line is stamped and neither order offered; saved again unchanged, the
// same rows; annulled, every line pending and the shelf as the demo's.
// SOLICITUD_SEMILLA repeats a seed.
TEST_F(Vida, SeededRowsTypedBeforeTheirOrderWasTakenLeaveOnceWhenItIsConfirmedAsLoaded)
{
    const QStringList articulos = ArticulosDe8();
    Sembradas(20261219, "rows typed before their order", [&](std::mt19937 &azar) {
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        if (al(2))
            AgregaLinea(*this, "000100000008X", 6, "ELECTRODO-2.5", "3", "KG", "OP", kOp199);
        if (al(2))
            AgregaLinea(*this, "000100000008X", 7, "MECHA-8MM", "2", "UN", "OP", kOp198);
        if (al(2))
            AgregaLinea(*this, "000100000008X", 8, "HOJA-SIERRA", "2", "UN", "OP", kOp199);
        const bool primero198 = al(2) != 0;
        const QString primera = primero198 ? kOp198 : kOp199, otra = primero198 ? kOp199 : kOp198;
        Autoriza("000100000008X", primera);
        LibrosDe8(*this, "order " + primera.toStdString() + " confirmed");
        const auto paso = [](const QString &articulo) { return articulo == "ELECTRODO-2.5" ? 0.5 : 1.0; };
        for (int vez = 0, veces = 1 + al(3); vez < veces && !HasFailure(); ++vez) {
            std::string hecho;
            ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                vb::MSFlexGrid *g = v.MSFlexGrid2;
                // A row naming no line lowered or deleted now and then.
                for (int fila = g->Rows() - 1; fila >= 1 && !HasFatalFailure(); --fila) {
                    const QString articulo = ArticuloEn(v, fila);
                    if (articulo.isEmpty() || g->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).trimmed() != "0")
                        continue;
                    const double q = stocktexto::CantidadOCero(g->TextMatrix(fila, FrmMvStock::colCantidad));
                    const int accion = al(4);
                    if (accion == 0) {
                        hecho += " deleted " + articulo.toStdString();
                        BorraConTecla(*this, v, fila, articulo);
                    } else if (accion == 1 && q > paso(articulo)) {
                        const double menos = q - paso(articulo) * (1 + al(int(std::floor(q / paso(articulo) - 1e-9))));
                        hecho += " lowered " + articulo.toStdString() + " to " + std::to_string(menos);
                        CambiaCantidad(v, fila, QString::number(menos).replace('.', ','));
                    }
                }
                for (int k = 1 + al(2); k > 0 && !HasFatalFailure(); --k) {
                    const QString articulo = articulos[al(int(articulos.size()))];
                    const double q = paso(articulo) * (1 + al(9));
                    hecho += " typed " + articulo.toStdString() + " " + std::to_string(q);
                    TecleaLinea(v, LineaVacia(v), articulo, q);
                }
            });
            LibrosDe8(*this, "save " + std::to_string(vez) + ":" + hecho);
        }
        if (HasFailure())
            return;
        // What each article's stored rows naming no line hold, what the
        // other order's pending lines ask of it, and what left before.
        std::map<QString, double> sinLinea, pideOtra, antes;
        for (const Fila8 &f : FilasVivasDe8()) {
            antes[f.articulo] -= f.cantidad;
            if (f.secuencia == 0)
                sinLinea[f.articulo] -= f.cantidad;
        }
        for (const Linea8 &l : LineasDe8())
            if (l.orden == otra && !l.confirmada)
                pideOtra[l.articulo] += l.cantidad;
        ASSERT_TRUE(Listada("000100000008X", otra));
        Autoriza("000100000008X", otra);
        LibrosDe8(*this, "order " + otra.toStdString() + " confirmed as loaded");
        std::map<QString, double> despues;
        for (const Fila8 &f : FilasVivasDe8())
            despues[f.articulo] -= f.cantidad;
        for (const QString &a : articulos)
            EXPECT_NEAR(despues[a], antes[a] + std::max(0.0, pideOtra[a] - sinLinea[a]), 1e-9)
                << a.toStdString() << ": rows naming no line " << sinLinea[a] << ", the other order asks "
                << pideOtra[a];
        for (const Linea8 &l : LineasDe8())
            EXPECT_TRUE(l.confirmada) << "line " << l.secuencia;
        const QStringList filas = Nombradas("000100000008X");
        ModificaDesdeVentana("000100000008X", [](FrmMvStock &) {});
        EXPECT_EQ(Nombradas("000100000008X"), filas) << "saved again unchanged";
        AnulaDesdeVentana("000100000008X");
        for (const Linea8 &l : LineasDe8())
            EXPECT_FALSE(l.confirmada) << "line " << l.secuencia << " after the annulment";
        for (const auto &[articulo, estante] : kEstante8)
            EXPECT_EQ(Saldos({articulo}), QStringList({articulo + "|" + QString::number(estante.second)}));
        LibrosDe8(*this, "annulled");
    });
}

// Request 8 confirmed by a version before the link under number 16, tied
// to the request by its audit row: its rows (discs and electrodes of order
// 198) name no line and, as that version did, every line of the request is
// stamped with one time and the request closed.
void Solicitud8AntiguaEn16(Vida &t)
{
    for (const auto &[articulo, cantidad, unidad] :
         {std::tuple{"DISCO-CORTE115", "-20", "UN"}, std::tuple{"ELECTRODO-2.5", "-5", "KG"}})
        t.Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                          "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado, "
                          "Id_Origen) VALUES ('SPNL', '000100000016X', '20261213 00:00:00', 'PA01', '   1', '%1', "
                          "'%3', %2, %2, '%3', 'OP', '%4', 0, 0)")
                      .arg(articulo, cantidad, unidad, kOp198));
    t.Ejecuta("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
              "Proceso, ProcesoLote) VALUES ('SPNL', '000100000016X', 0, 'A', '20261213 10:00:00', 'PANOL', 'VIEJO', "
              "'PANOL OP  000100000198X|', 'SOLICITUD 000100000008X')");
    t.Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261213 10:00:00' WHERE NroSolicitud = '000100000008X'");
    t.Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000008X'");
    ASSERT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ccccc"));
}
// The same with the old confirmation's electrodes deleted in the stock
// window (their line reopens), then the electrodes and `discos` discs read
// by the collector, which stamps every line again.
void Solicitud8AntiguaSinElectrodosYLeida(Vida &t, const QByteArray &discos)
{
    Solicitud8AntiguaEn16(t);
    t.ModificaDesdeVentana("000100000016X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "ELECTRODO-2.5"); });
    EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpccc"));
    t.DesdeColector("ELECTRODO-2.5\t5\t8\r\nDISCO-CORTE115\t" + discos + "\t8\r\n", 1);
    EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ccccc"));
}
// The filter row of a voucher, its row in the grid.
int FilaDelFiltro(FrmMvStock &v)
{
    for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
        if (ArticuloEn(v, fila) == "FILTRO-HID")
            return fila;
    return 0;
}

INSTANTIATE_TEST_SUITE_P(
    FilasAntiguasYLotes, VidaDeLaSolicitud,
    ::testing::Values(
        // The old confirmation's electrodes deleted in the stock window (their
        // line reopens), then the request confirmed again from the collector,
        // which reads the electrodes and ten discs more, and that voucher
        // annulled: only the electrodes' line is pending again, for the old
        // disc row still issues the discs' line and the old confirmation
        // still stands for the others. Confirming the order offered issues
        // the electrodes, never the discs again.
        Caso{"AnOldConfirmationWithARowDeletedThenConfirmedAgainAndThatVoucherAnnulled",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8AntiguaSinElectrodosYLeida(t, "10");
                 t.AnulaDesdeVentana("000100000008X");
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpccc"));
                 EXPECT_EQ(Vida::Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}),
                           QStringList({"DISCO-CORTE115|40", "ELECTRODO-2.5|20"}));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp198));
                 EXPECT_FALSE(t.Listada("000100000008X", kOp199));
                 t.ops->answerMsg(ui::vbOK);
                 t.Autoriza("000100000008X", kOp198);
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|40", "ELECTRODO-2.5|15",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|10"}));
                 EXPECT_FALSE(t.Listada("000100000008X", kOp198));
             },
             {"SPNL|000100000008X|ELECTRODO-2.5|-5|true|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-10|true|OP|" + kOp198,
              "SPNL|000100000016X|DISCO-CORTE115|-20|false|OP|" + kOp198,
              "SPNL|000100000016X|ELECTRODO-2.5|-5|false|OP|" + kOp198},
             Lineas8("ccccc"),
             {"000100000008X|true|false"}},
        // The old confirmation under 16 with its electrodes deleted in the
        // stock window (their line reopens); the collector reads the 5 kg of
        // electrodes and 3 discs beyond what order 198 asks; then the old
        // confirmation is annulled. The discs' line stays issued by the
        // collector's voucher, the electrodes' by their read; order 199's
        // three lines, stamped only by the old confirmation, are pending
        // again, so the request is open and offers order 199. Confirmed
        // with the sheets deleted (the shelf holds four of six), the drills
        // and discs leave as asked and the request stays open on the
        // sheets' line.
        Caso{"AnOldConfirmationWithARowDeletedThenReadAgainAndItAnnulledReopensTheRequest",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8AntiguaSinElectrodosYLeida(t, "3");
                 t.AnulaDesdeVentana("000100000016X");
                 EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ccppp"));
                 EXPECT_EQ(Vida::Cabeceras({"000100000008X"}), QStringList({"000100000008X|false|false"}));
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|57", "ELECTRODO-2.5|15",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|10"}));
                 EXPECT_FALSE(t.Listada("000100000008X", kOp198));
                 ASSERT_TRUE(t.Listada("000100000008X", kOp199));
                 t.Autoriza("000100000008X", kOp199, [&](FrmMvStock &v) {
                     ASSERT_EQ(ArticuloEn(v, 3), "HOJA-SIERRA");
                     t.BorraFila(v, 3, "HOJA-SIERRA");
                     t.GrabaConfirmada(v);
                 });
                 EXPECT_EQ(Vida::Saldos(kArticulos8), QStringList({"DISCO-CORTE115|47", "ELECTRODO-2.5|15",
                                                                   "HOJA-SIERRA|4", "MECHA-8MM|6"}));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp199));
             },
             {"SPNL|000100000008X|ELECTRODO-2.5|-5|false|OP|" + kOp198,
              "SPNL|000100000008X|DISCO-CORTE115|-3|false|OP|" + kOp198,
              "SPNL|000100000008X|MECHA-8MM|-4|false|OP|" + kOp199,
              "SPNL|000100000008X|DISCO-CORTE115|-10|false|OP|" + kOp199,
              "SPNL|000100000016X|DISCO-CORTE115|-20|true|OP|" + kOp198},
             Lineas8("ccpcc"),
             {"000100000008X|false|false"}},
        // Request 8's filters: the collector reads one (order 198's line),
        // then the stored row is raised to two in the stock window and the
        // lot dialog's proposal accepted, its second lot left blank. The
        // voucher took order 198 only: the row keeps both filters on its
        // line, and order 199's line, which no voucher took, stays pending.
        Caso{"AStoredLotRowRaisedWithABlankLotEntryKeepsItsOrder",
             {"000100000008X"},
             [](Vida &t) {
                 Solicitud8ConFiltrosYCajas(t);
                 AceptaLotes(t);
                 t.DesdeColector("FILTRO-HID\t1\t8\r\n", 1);
                 ASSERT_EQ(Nombradas("000100000008X"), QStringList({"FILTRO-HID|-1|L2026-11|" + kOp198 + "|6"}));
                 t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                     const int fila = FilaDelFiltro(v);
                     ASSERT_GT(fila, 0);
                     AceptaLotes(t);
                     TecleaCelda(v, fila, FrmMvStock::colCantidad, "2\r");
                     // The dialog's proposal: the older lot for both, the
                     // others listed blank.
                     ASSERT_EQ(v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxNroSerie), "|2|-|-|");
                 });
                 EXPECT_EQ(Nombradas("000100000008X"), QStringList({"FILTRO-HID|-2|L2026-11|" + kOp198 + "|6"}))
                     << t.ops->prompts().join(" | ").toStdString();
                 EXPECT_EQ(Vida::Saldos({"FILTRO-HID"}), QStringList({"FILTRO-HID|6"}));
                 EXPECT_TRUE(t.Listada("000100000008X", kOp199));
             },
             {"SPNL|000100000008X|FILTRO-HID|-2|false|OP|" + kOp198},
             Lineas8("ppppp") + QStringList({"000100000008X|6|0|confirmada", "000100000008X|7|0|pendiente",
                                             "000100000008X|8|0|pendiente", "000100000008X|9|0|pendiente"}),
             {"000100000008X|false|false"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// The first grid line of an article deleted as the operator does.
void BorraArticulo(Vida &t, FrmMvStock &v, const QString &articulo)
{
    const int fila = FilaDe(v, articulo);
    ASSERT_GT(fila, 0) << articulo.toStdString();
    t.BorraFila(v, fila, articulo);
}

// A supervisor opens request 6's voucher again by "Autorizar Manual" (the
// bearings 2 and the belts 3 stored, the grease left pending and loaded
// by the window) and changes it: the change is stored as the stock window
// stores it, no station being named, and the grease, confirmed last, leaves
// the shelf once.
Caso Supervisor(const char *nombre, std::function<void(Vida &, FrmMvStock &)> cambia, const QStringList &filas,
                const char *lineas, const QStringList &saldos, const QStringList &alFinal)
{
    return Caso{nombre,
                {"000100000006X"},
                [cambia, filas, lineas, saldos](Vida &t) {
                    t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                        BorraArticulo(t, v, "GRASA-EP2");
                        t.GrabaConfirmada(v);
                    });
                    ASSERT_EQ(Vida::Lineas({"000100000006X"}), Lineas6("ccp"));
                    const qsizetype desde = t.ops->prompts().size();
                    t.Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                        EXPECT_GT(FilaDe(v, "GRASA-EP2"), 0);
                        cambia(t, v);
                        BorraArticulo(t, v, "GRASA-EP2");
                        t.GrabaConfirmada(v);
                        EXPECT_TRUE(v.pComprobanteGrabado);
                    });
                    const QString dichos = t.ops->prompts().mid(desde).join(" | ");
                    EXPECT_FALSE(dichos.contains("otro puesto")) << dichos.toStdString();
                    EXPECT_EQ(Nombradas("000100000006X"), filas);
                    EXPECT_EQ(Vida::Lineas({"000100000006X"}), Lineas6(lineas));
                    EXPECT_EQ(Vida::Saldos(kArticulos6), saldos);
                    EXPECT_TRUE(t.Listada("000100000006X", kOt121));
                    t.Autoriza("000100000006X", kOt121);
                    EXPECT_FALSE(t.Listada("000100000006X", kOt121));
                },
                alFinal,
                kLineas6Confirmadas,
                {"000100000006X|true|false"}};
}

INSTANTIATE_TEST_SUITE_P(
    Supervisor, VidaDeLaSolicitud,
    ::testing::Values(
        // The belts deleted: back on the shelf, their line pending again and
        // offered; every line but the bearings' deleted.
        Supervisor(
            "AStoredLineDeletedWhereAutorizarManualOpens",
            [](Vida &t, FrmMvStock &v) { BorraArticulo(t, v, "CORREA-A42"); },
            {"RODAM-6204|-2||" + kOt121 + "|1"}, "cpp", {"CORREA-A42|8", "GRASA-EP2|12.5", "RODAM-6204|2"},
            {"SPNL|000100000006X|RODAM-6204|-2|false|OT|" + kOt121, "SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121,
             "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121}),
        // The belts lowered to one: issued short, their line stays stamped.
        Supervisor(
            "AStoredLineLoweredWhereAutorizarManualOpens",
            [](Vida &, FrmMvStock &v) { Vida::CambiaCantidad(v, FilaDe(v, "CORREA-A42"), "1"); },
            {"RODAM-6204|-2||" + kOt121 + "|1", "CORREA-A42|-1||" + kOt121 + "|2"}, "ccp",
            {"CORREA-A42|7", "GRASA-EP2|12.5", "RODAM-6204|2"},
            {"SPNL|000100000006X|RODAM-6204|-2|false|OT|" + kOt121, "SPNL|000100000006X|CORREA-A42|-1|false|OT|" + kOt121,
             "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121}),
        // The bearings raised to three: what is beyond stays on their line.
        Supervisor(
            "AStoredLineRaisedWhereAutorizarManualOpens",
            [](Vida &, FrmMvStock &v) { Vida::CambiaCantidad(v, FilaDe(v, "RODAM-6204"), "3"); },
            {"RODAM-6204|-3||" + kOt121 + "|1", "CORREA-A42|-3||" + kOt121 + "|2"}, "ccp",
            {"CORREA-A42|5", "GRASA-EP2|12.5", "RODAM-6204|1"},
            {"SPNL|000100000006X|RODAM-6204|-3|false|OT|" + kOt121, "SPNL|000100000006X|CORREA-A42|-3|false|OT|" + kOt121,
             "SPNL|000100000006X|GRASA-EP2|-1.5|false|OT|" + kOt121})),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Request 8's voucher corrected in two and three saves on one road: an
// order's rows deleted, then typed or read back, raised, lowered.
struct Correccion {
    const char *nombre;
    std::function<void(Vida &)> corrige;
    std::map<QString, double> masAlla = {};  // typed beyond an order's line, by article
};
void PrintTo(const Correccion &c, std::ostream *os)
{
    *os << c.nombre;
}
class CorreccionDe8 : public Vida, public ::testing::WithParamInterface<Correccion> {};

// Every order the list still offers confirmed as loaded: every line is
// stamped, no article leaves the shelf beyond what the request asks, and
// the books hold; when nothing was lowered (`exacto`), each line is issued
// exactly what it asks by the rows naming it (a line lowered stays stamped,
// issued short, and what is typed later goes to a pending line of the
// station's order). An article typed beyond an order's line (`masAlla`)
// leaves what the request asks plus that, its lines each at least what
// they ask. Then the voucher annulled: every piece back, every line
// pending.
void ConfirmaLoOfrecidoYAnula(Vida &t, bool exacto, const std::map<QString, double> &masAlla = {})
{
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const QString &orden : {kOp198, kOp199})
            if (t.Listada("000100000008X", orden))
                t.Autoriza("000100000008X", orden);
    LibrosDe8(t, "every order offered confirmed");
    std::map<int, double> nombrado;
    std::map<QString, double> salio, pide;
    for (const Fila8 &f : FilasVivasDe8()) {
        nombrado[f.secuencia] -= f.cantidad;
        salio[f.articulo] -= f.cantidad;
    }
    for (const Linea8 &l : LineasDe8()) {
        EXPECT_TRUE(l.confirmada) << "line " << l.secuencia;
        if (exacto && masAlla.count(l.articulo)) {
            EXPECT_GE(nombrado[l.secuencia], l.cantidad - 1e-9) << "line " << l.secuencia;
        } else if (exacto) {
            EXPECT_NEAR(nombrado[l.secuencia], l.cantidad, 1e-9) << "line " << l.secuencia;
        }
        pide[l.articulo] += l.cantidad;
    }
    for (const auto &[articulo, q] : salio) {
        const double mas = masAlla.count(articulo) ? masAlla.at(articulo) : 0;
        EXPECT_LE(q, pide[articulo] + mas + 1e-9) << articulo.toStdString();
        if (exacto) {
            EXPECT_NEAR(q, pide[articulo] + mas, 1e-9) << articulo.toStdString();
        }
    }
    const QString vivo = VivoDe8();
    ASSERT_FALSE(vivo.isEmpty());
    t.AnulaDesdeVentana(vivo);
    EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ppppp"));
    LibrosDe8(t, "annulled");
}

// After the corrections, every order the list still offers is confirmed as
// loaded: each line is issued exactly what it asks by the rows naming it,
// no article leaves the shelf beyond what the request asks, no line is
// stamped that no live row issues, and the voucher annuls, putting every
// piece back and reopening every line.
TEST_P(CorreccionDe8, EveryOrderStillOfferedConfirmedIssuesEachLineOnceAndTheVoucherAnnuls)
{
    // The shelf holds four sheets: the request asks four, so that each
    // order can be confirmed as loaded.
    Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 4 WHERE NroSolicitud = '000100000008X' AND Secuencia = 3");
    GetParam().corrige(*this);
    if (HasFatalFailure())
        return;
    LibrosDe8(*this, "after the corrections");
    ConfirmaLoOfrecidoYAnula(*this, true, GetParam().masAlla);
}

// The ten discs of order 199 read with order 198's twenty, then deleted in
// the stock window: line 5 pending again.
void Discos30SinLosDeLa199(Vida &t)
{
    Discos30(t);
    t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 2, "DISCO-CORTE115"); });
    ASSERT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("cpppp"));
}

// A database file an earlier build wrote keeps no lines its vouchers took:
// its next opening gives it the table, and request 8's voucher, stored
// there, takes the lines its rows name at its next save. Its ten discs of
// order 199 deleted then, and typed back in another save, name line 5
// again: order 199's confirmation has no disc left to load.
TEST_F(Vida, AnEarlierBuildsVoucherTakesTheLinesItsRowsNameAtItsNextSave)
{
    Discos30(*this);
    ASSERT_FALSE(HasFatalFailure());
    Ejecuta("DROP TABLE SPNL_LINEASTOMADAS");
    const QString tabla = "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'SPNL_LINEASTOMADAS'";
    ASSERT_TRUE(Consulta(tabla).isEmpty());
    ado::Connection otra;
    otra.Open(db_->ConnectionString());
    ASSERT_EQ(otra.Errors().Count(), 0);
    otra.Close();
    EXPECT_EQ(Consulta(tabla), QStringList({"SPNL_LINEASTOMADAS"}));
    EXPECT_TRUE(Consulta("SELECT Secuencia FROM SPNL_LINEASTOMADAS").isEmpty());
    ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { BorraFila(v, 2, "DISCO-CORTE115"); });
    EXPECT_EQ(Consulta("SELECT NroSolicitud, Secuencia FROM SPNL_LINEASTOMADAS WHERE IdComprobante = "
                       "'000100000008X' ORDER BY Secuencia"),
              QStringList({"000100000008X|1", "000100000008X|5"}));
    ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Teclea(v, "DISCO-CORTE115", "10"); });
    EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1",
                                                       "DISCO-CORTE115|-10||" + kOp199 + "|5"}));
    EXPECT_EQ(Lineas({"000100000008X"}), Lineas8("cpppc"));
    EXPECT_EQ(Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|30"}));
}

INSTANTIATE_TEST_SUITE_P(
    Solicitud8, CorreccionDe8,
    ::testing::Values(
        // Order 198 confirmed without its discs, order 199 whole; 198's last
        // row, the electrodes, deleted in the stock window and typed back
        // there: they name line 2 again.
        Correccion{"TheFirstOrdersLastRowDeletedThenTypedBackInTheStockWindow",
                   [](Vida &t) {
                       t.Autoriza("000100000008X", kOp198, [&](FrmMvStock &v) {
                           BorraArticulo(t, v, "DISCO-CORTE115");
                           t.GrabaConfirmada(v);
                       });
                       t.Autoriza("000100000008X", kOp199);
                       t.ModificaDesdeVentana("000100000008X",
                                              [&](FrmMvStock &v) { BorraArticulo(t, v, "ELECTRODO-2.5"); });
                       ASSERT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ppccc"));
                       t.ModificaDesdeVentana("000100000008X",
                                              [&](FrmMvStock &v) { Vida::Teclea(v, "ELECTRODO-2.5", "5"); });
                       EXPECT_TRUE(Nombradas("000100000008X").contains("ELECTRODO-2.5|-5||" + kOp198 + "|2"))
                           << Nombradas("000100000008X").join(" ").toStdString();
                   }},
        // Order 199's discs deleted, then typed back four and six in two
        // more saves: both name line 5.
        Correccion{"TheSecondOrdersDiscsDeletedThenTypedBackInTwoSaves",
                   [](Vida &t) {
                       Discos30SinLosDeLa199(t);
                       t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::Teclea(v, "DISCO-CORTE115", "4"); });
                       t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::Teclea(v, "DISCO-CORTE115", "6"); });
                       EXPECT_EQ(Nombradas("000100000008X"),
                                 QStringList({"DISCO-CORTE115|-20||" + kOp198 + "|1", "DISCO-CORTE115|-4||" + kOp199 + "|5",
                                              "DISCO-CORTE115|-6||" + kOp199 + "|5"}));
                   }},
        // Order 198's twenty discs deleted (its last row), ten typed back,
        // then raised to twenty in a third save: all on line 1.
        Correccion{"TheFirstOrdersDiscsDeletedTypedBackAndRaisedInThreeSaves",
                   [](Vida &t) {
                       Discos30(t);
                       t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { t.BorraFila(v, 1, "DISCO-CORTE115"); });
                       ASSERT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ppppc"));
                       t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) { Vida::Teclea(v, "DISCO-CORTE115", "10"); });
                       t.ModificaDesdeVentana("000100000008X", [&](FrmMvStock &v) {
                           const int fila = LineaVacia(v) - 1;
                           ASSERT_EQ(ArticuloEn(v, fila), "DISCO-CORTE115");
                           Vida::CambiaCantidad(v, fila, "20");
                       });
                       EXPECT_EQ(Nombradas("000100000008X"), QStringList({"DISCO-CORTE115|-10||" + kOp199 + "|5",
                                                                          "DISCO-CORTE115|-20||" + kOp198 + "|1"}));
                   }},
        // Order 199's discs deleted, then read again by the collector, four
        // and six in two runs: both name line 5.
        Correccion{"TheSecondOrdersDiscsDeletedThenReadAgainByTheCollector",
                   [](Vida &t) {
                       Discos30SinLosDeLa199(t);
                       t.DesdeColector("DISCO-CORTE115\t4\t8\r\n", 1);
                       t.DesdeColector("DISCO-CORTE115\t6\t8\r\n", 1);
                       QStringList discos;
                       for (const QString &f : Nombradas("000100000008X"))
                           if (f.startsWith("DISCO-CORTE115|") && f.endsWith("|5"))
                               discos << f.section('|', 1, 1);
                       EXPECT_EQ(discos, QStringList({"-4", "-6"})) << Nombradas("000100000008X").join(" ").toStdString();
                   }},
        // Order 199's discs deleted, then ten typed by hand on "Autorizar
        // Manual" of order 198, which loads its electrodes: typed beyond
        // order 198's discs, they stay on its line 1; order 199's line stays
        // pending, offered, and confirmed with its own ten.
        Correccion{"TheSecondOrdersDiscsDeletedThenTypedOnTheFirstOrdersConfirmation",
                   [](Vida &t) {
                       Discos30SinLosDeLa199(t);
                       t.Autoriza("000100000008X", kOp198, [&](FrmMvStock &v) {
                           EXPECT_GT(FilaDe(v, "ELECTRODO-2.5"), 0);
                           Vida::Teclea(v, "DISCO-CORTE115", "10");
                           t.GrabaConfirmada(v);
                       });
                       EXPECT_TRUE(Nombradas("000100000008X").contains("DISCO-CORTE115|-10||" + kOp198 + "|1"))
                           << Nombradas("000100000008X").join(" ").toStdString();
                       EXPECT_EQ(Vida::Lineas({"000100000008X"}), Lineas8("ccppp"));
                       EXPECT_TRUE(t.Listada("000100000008X", kOp199));
                   },
                   {{"DISCO-CORTE115", 10}}}),
    [](const ::testing::TestParamInfo<Correccion> &i) { return std::string(i.param.nombre); });

// Seeded lives of request 8's voucher corrected in two and three saves, on
// a road drawn for each (the stock window, "Autorizar Manual" of an order
// the list offers, the collector): rows deleted or lowered, articles typed
// or read back on a new line or by raising a row, within what the request
// still asks. Then every order still offered is confirmed as loaded: no line is
// issued beyond what it asks, no article beyond what the request asks,
// every line is stamped; the annulment puts every piece back and reopens
// every line. The books hold after every save. SOLICITUD_SEMILLA repeats a
// seed.
TEST_F(Vida, SeededCorrectionsOfRequestEightsVoucherLeaveNoLineIssuedTwice)
{
    const QStringList articulos = ArticulosDe8();
    Sembradas(20261218, "request corrections", [&](std::mt19937 &azar) {
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        // The shelf holds four sheets: the request asks four.
        Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 4 WHERE NroSolicitud = '000100000008X' AND Secuencia = 3");
        const auto paso = [](const QString &articulo) { return articulo == "ELECTRODO-2.5" ? 0.5 : 1.0; };
        // Part of `q` in whole steps of the article, at least one step; 0
        // when not even one fits.
        const auto parte = [&](const QString &articulo, double q) {
            const int pasos = int(std::floor(q / paso(articulo) + 1e-9));
            return pasos < 1 ? 0.0 : paso(articulo) * (1 + al(pasos));
        };
        const auto texto = [](double q) { return QString::number(q).replace('.', ','); };
        // What an article may still take in a window: within what the
        // request asks of it beside the grid's other lines; typed on
        // "Autorizar Manual" of `orden`, or raised on a row of an order
        // (`de`), of an article that order asks, within what that order asks
        // (beyond it, a piece stays on that order and is no correction).
        QString orden;
        const auto cabe = [&](FrmMvStock &v, const QString &articulo, const QString &de) {
            QSet<int> suyas;
            double q = 0;
            for (const Linea8 &l : LineasDe8())
                if (l.articulo == articulo && l.orden == de) {
                    suyas.insert(l.secuencia);
                    q += l.cantidad;
                }
            if (de.isEmpty() || suyas.isEmpty())
                return CabeEn(v, articulo, -1);
            for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila) {
                const QString nombrada = v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).trimmed();
                if (ArticuloEn(v, fila) == articulo && (nombrada.isEmpty() || suyas.contains(nombrada.toInt())))
                    q -= stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad));
            }
            return std::min(q, CabeEn(v, articulo, -1));
        };
        // One or two changes in a window holding the voucher's stored rows:
        // what is typed or raised stays within what the request asks of the
        // article beside the grid's other lines.
        const auto corrige = [&](FrmMvStock &v) {
            vb::MSFlexGrid *g = v.MSFlexGrid2;
            for (int k = 1 + al(2); k > 0 && !HasFatalFailure(); --k) {
                int lineas = 0;
                for (int f = 1; f < g->Rows(); ++f)
                    lineas += ArticuloEn(v, f).isEmpty() ? 0 : 1;
                const int fila = 1 + al(std::max(lineas, 1));
                const QString articulo = ArticuloEn(v, fila);
                const double q = stocktexto::CantidadOCero(g->TextMatrix(fila, FrmMvStock::colCantidad));
                const QString vuelve = articulos[al(int(articulos.size()))];
                switch (al(4)) {
                case 0:
                    if (lineas > 1 && !articulo.isEmpty())
                        BorraConTecla(*this, v, fila, articulo);
                    break;
                case 1:
                    if (const double menos = parte(articulo, q - paso(articulo)); !articulo.isEmpty() && menos > 0)
                        Vida::CambiaCantidad(v, fila, texto(q - menos));
                    break;
                case 2:
                    if (const double q2 = parte(vuelve, cabe(v, vuelve, orden)); q2 > 0)
                        TecleaLinea(v, LineaVacia(v), vuelve, q2);
                    break;
                default: {
                    // The order of the line the row names, else the window's.
                    QString de = orden;
                    const int nombrada = g->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).trimmed().toInt();
                    for (const Linea8 &l : LineasDe8())
                        if (l.secuencia == nombrada)
                            de = l.orden;
                    if (const double mas = parte(articulo, cabe(v, articulo, de)); !articulo.isEmpty() && mas > 0)
                        Vida::CambiaCantidad(v, fila, texto(q + mas));
                    break;
                }
                }
            }
        };
        // The first confirmation: the collector reads the whole request, or
        // each order is confirmed as loaded.
        if (al(2))
            DesdeColector("DISCO-CORTE115\t30\t8\r\nELECTRODO-2.5\t5\t8\r\nHOJA-SIERRA\t4\t8\r\nMECHA-8MM\t4\t8\r\n", 1);
        else
            for (const QString &orden : {kOp198, kOp199})
                Autoriza("000100000008X", orden);
        LibrosDe8(*this, "the first confirmation");
        for (int vez = 0, veces = 2 + al(2); vez < veces && !HasFailure(); ++vez) {
            const QString vivo = VivoDe8();
            ASSERT_FALSE(vivo.isEmpty());
            QStringList ofrecidas;
            for (const QString &o : {kOp198, kOp199})
                if (Listada("000100000008X", o))
                    ofrecidas << o;
            const int camino = al(3);
            std::string hecho;
            orden.clear();
            if (camino == 1 && !ofrecidas.isEmpty()) {
                orden = ofrecidas[al(int(ofrecidas.size()))];
                hecho = "\"Autorizar Manual\" on order " + orden.toStdString();
                Autoriza("000100000008X", orden, [&](FrmMvStock &v) {
                    corrige(v);
                    GrabaConfirmada(v);
                });
            } else if (camino == 2 && !ofrecidas.isEmpty()) {
                // The collector reads an open request only.
                // Within what the request asks beside the voucher's rows.
                std::map<QString, double> cabe;
                for (const QString &a : articulos)
                    cabe[a] = PideDe8(a);
                for (const Fila8 &f : FilasVivasDe8())
                    cabe[f.articulo] += f.cantidad;
                QByteArray lecturas;
                for (const QString &a : articulos)
                    if (const double q = al(2) ? parte(a, cabe[a]) : 0; q > 0)
                        lecturas += (a + "\t" + QString::number(q) + "\t8\r\n").toLatin1();
                if (lecturas.isEmpty())
                    continue;
                hecho = "the collector's reads " + lecturas.toStdString();
                DesdeColector(lecturas, 1);
            } else {
                hecho = "voucher " + vivo.toStdString() + " changed in the stock window";
                FrmMvStock v;
                LlamaEnVentana(v, vivo);
                if (HasFatalFailure())
                    return;
                corrige(v);
                GrabaConMotivo(v);
                v.Form_Unload();
            }
            LibrosDe8(*this, "correction " + std::to_string(vez) + ": " + hecho);
        }
        ConfirmaLoOfrecidoYAnula(*this, false);
    });
}

} // namespace

namespace {

// Seeded lives of request 6 with screws asked in boxes (a box holds 100)
// and, now and then, on a second line of the same order in pieces: the
// lines are saved as loaded, typed by hand after the loaded ones were
// deleted, or read by the collector in a few reads. Every screw row names
// a screws line, no line leaves beyond what it asks (measured in its own
// unit), every line is stamped and the request closed; the shelf holds its
// 100 less a plain sum of what was asked; the annulment puts every screw
// back and reopens every line. SOLICITUD_SEMILLA repeats a seed.
TEST_F(Vida, SeededLinesInAnotherUnitLeaveWhatTheyAskOnEveryRoad)
{
    unsigned semilla = 20261217;
    int vidas = 6;
    if (const char *e = std::getenv("SOLICITUD_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        vidas = 1;
    }
    const double cajas[] = {0.01, 0.05, 0.07, 0.25, 0.5, 1, 1.5, 2, 3};
    for (int n = 0; n < vidas && !HasFailure(); ++n, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (SOLICITUD_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        if (n > 0) {
            TearDown();
            SetUp();
        }
        const double enCajas = cajas[al(int(std::size(cajas)))];
        const int piezas = al(2) ? 1 + al(9) : 0;
        AgregaLinea(*this, "000100000006X", 4, "TORN-M8X20", QString::number(enCajas), "CJ", "OT", kOt121);
        if (piezas > 0)
            AgregaLinea(*this, "000100000006X", 5, "TORN-M8X20", QString::number(piezas), "UN", "OT", kOt121);
        const int tornillos = int(std::lround(enCajas * 100)) + piezas;
        const int camino = al(3);
        std::string hecho = std::to_string(enCajas) + " CJ and " + std::to_string(piezas) + " UN, ";
        if (camino == 0) {
            hecho += "saved as loaded";
            Autoriza("000100000006X", kOt121);
        } else if (camino == 1) {
            hecho += "typed by hand";
            Autoriza("000100000006X", kOt121, [&](FrmMvStock &v) {
                for (int fila = FilaDe(v, "TORN-M8X20"); fila > 0 && !HasFatalFailure(); fila = FilaDe(v, "TORN-M8X20"))
                    BorraFila(v, fila, "TORN-M8X20");
                Teclea(v, "TORN-M8X20", QString::number(tornillos));
                GrabaConfirmada(v);
            });
        } else {
            QByteArray lecturas = "RODAM-6204\t2\t6\r\nCORREA-A42\t3\t6\r\nGRASA-EP2\t1.5\t6\r\n";
            int quedan = tornillos;
            while (quedan > 0) {
                const int q = quedan > 1 && al(2) ? 1 + al(quedan - 1) : quedan;
                lecturas += ("TORN-M8X20\t" + QString::number(q) + "\t6\r\n").toLatin1();
                quedan -= q;
            }
            hecho += "read by the collector: " + lecturas.toStdString();
            DesdeColector(lecturas, 1);
        }
        SCOPED_TRACE(hecho);
        std::map<int, double> tomado;
        double suma = 0;
        for (const QString &f : Consulta("SELECT Cantidad, IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                                         "IdComprobante = '000100000006X' AND IdArticulo = 'TORN-M8X20' AND Anulado = 0")) {
            const int linea = f.section('|', 1, 1).toInt();
            EXPECT_TRUE(linea == 4 || (linea == 5 && piezas > 0)) << "a screw row naming line " << linea;
            tomado[linea] -= f.section('|', 0, 0).toDouble();
            suma += f.section('|', 0, 0).toDouble();
        }
        EXPECT_NEAR(suma, -tornillos, 1e-9);
        // Line 4 in boxes, line 5 in pieces.
        EXPECT_LE(tomado[4] / 100, enCajas + 1e-9) << "line 4 issued beyond what it asks";
        EXPECT_LE(tomado[5], piezas + 1e-9) << "line 5 issued beyond what it asks";
        EXPECT_EQ(Lineas({"000100000006X"}), Lineas6(piezas > 0 ? "ccccc" : "cccc"));
        EXPECT_EQ(Cabeceras({"000100000006X"}), QStringList({"000100000006X|true|false"}));
        EXPECT_FALSE(Listada("000100000006X", kOt121));
        EXPECT_EQ(Saldos({"TORN-M8X20"}), QStringList({"TORN-M8X20|" + QString::number(100 - tornillos)}));
        AnulaDesdeVentana("000100000006X");
        EXPECT_EQ(Lineas({"000100000006X"}), Lineas6(piezas > 0 ? "ppppp" : "pppp"));
        EXPECT_EQ(Saldos({"TORN-M8X20"}), QStringList({"TORN-M8X20|100"}));
    }
}

// Request 8 confirmed in two parts into one voucher on the request road:
// order 198's 20 discs (40 left), then a count of 38 stored (-2), then
// order 199's 10 discs appended to the same voucher, which writes its rows
// again. The first part keeps its place before the count and the second
// stands where it was added, after it: what stood before the count is the
// 40 it counted against, so it reads 38 counted; the balance is the plain
// sum of the rows, 28.
TEST_F(Vida, ACountBetweenTwoPartsOfARequestsVoucherReadsWhatItCounted)
{
    Autoriza("000100000008X", kOp198);
    const QString vivo = VivoDe8();
    ASSERT_FALSE(vivo.isEmpty());
    ASSERT_EQ(Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|40"}));
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, IdUnidad, "
            "Cantidad, CantidadUD, IdUnidadBase, Anulado) VALUES ('SI', '000100000099X', '20261213 00:00:00', 'PA01', "
            "'   1', 'DISCO-CORTE115', 'UN', -2, -2, 'UN', 0)");
    Autoriza("000100000008X", kOp199);
    ASSERT_EQ(VivoDe8(), vivo) << "the second part went into the same voucher";
    EXPECT_EQ(Consulta("SELECT Cantidad FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + vivo +
                       "' AND IdArticulo = 'DISCO-CORTE115' AND Anulado = 0 ORDER BY Cantidad"),
              QStringList({"-20", "-10"}));
    conteo::Saldo discos;
    discos.articulo = "DISCO-CORTE115";
    discos.deposito = "PA01";
    const conteo::AntesDelConteo antes("SI", "000100000099X");
    EXPECT_NEAR(antes.De(discos), 40, 1e-9);
    EXPECT_EQ(Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|28"}));
    EXPECT_NEAR(Stock::ControlStock("PA01", "DISCO-CORTE115", "UN"), 28, 1e-9);
    // Saved again unchanged, the voucher's rows keep their places: the
    // count still reads 40 before it.
    ModificaDesdeVentana(vivo, [](FrmMvStock &) {});
    EXPECT_NEAR(conteo::AntesDelConteo("SI", "000100000099X").De(discos), 40, 1e-9);
    EXPECT_EQ(Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|28"}));
}

} // namespace

namespace {

// Request 8 confirmed in three parts into one voucher on the request road,
// a count stored after each of the first two: order 198's 20 discs (40
// left), a count of 38 (-2); order 199's 10 (28), a count of 29 (+1);
// order 200's 10 (19). Each part stands where it was added: the first count
// reads the 40 it counted against, the second the 28, however often the
// voucher is saved again; the balance is the plain sum of the rows.
TEST_F(Vida, CountsBetweenThreePartsOfARequestsVoucherEachReadWhatTheyCounted)
{
    DiscosEnTresOrdenes(*this);
    const auto cuenta = [this](const char *numero, int diferencia) {
        Ejecuta(QString("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                        "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Anulado) VALUES ('SI', '%1', '20261213 00:00:00', "
                        "'PA01', '   1', 'DISCO-CORTE115', 'UN', %2, %2, 'UN', 0)")
                    .arg(QString::fromLatin1(numero))
                    .arg(diferencia));
    };
    conteo::Saldo discos;
    discos.articulo = "DISCO-CORTE115";
    discos.deposito = "PA01";
    const auto antes = [&](const char *numero) { return conteo::AntesDelConteo("SI", numero).De(discos); };
    const auto comprueba = [&] {
        EXPECT_NEAR(antes("000100000098X"), 40, 1e-9);
        EXPECT_NEAR(antes("000100000099X"), 28, 1e-9);
        EXPECT_EQ(Saldos({"DISCO-CORTE115"}), QStringList({"DISCO-CORTE115|19"}));
        EXPECT_NEAR(Stock::ControlStock("PA01", "DISCO-CORTE115", "UN"), 19, 1e-9);
    };
    Autoriza("000100000008X", kOp198);
    const QString vivo = VivoDe8();
    ASSERT_FALSE(vivo.isEmpty());
    cuenta("000100000098X", -2);
    Autoriza("000100000008X", kOp199);
    cuenta("000100000099X", 1);
    Autoriza("000100000008X", kOp200);
    ASSERT_EQ(VivoDe8(), vivo) << "every part went into the same voucher";
    EXPECT_EQ(DiscosPorOrden(), (QStringList{kOp198 + "|-20", kOp199 + "|-10", kOp200 + "|-10"}));
    comprueba();
    ModificaDesdeVentana(vivo, [](FrmMvStock &) {});
    comprueba();
    ModificaDesdeVentana(vivo, [](FrmMvStock &) {});
    comprueba();
}

// A count of discs stored on day 1 (58 of 60); order 198 takes 20 discs and
// 5 kg of electrodes on day 2 (15 left); on day 3 the count is called up in
// the stock window and 13 kg of electrodes typed into it: the line stands on day 3,
// so it stores -2 and leaves 13, where the count's first save would have
// stored -7 against the 20 of day 1. Orders 199 and 200 take discs after
// it. Called up, each line shows what it counted; saved unchanged the rows
// stay; the electrodes corrected by one down and up move by exactly that.
// The balances are the plain sums of the rows.
TEST_F(Vida, AnElectrodesLineTypedIntoAnOlderCountCountsTheStockOfItsDay)
{
    DiscosEnTresOrdenes(*this);
    const QString conteo = "000100000097X";
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, IdUnidad, "
            "Cantidad, CantidadUD, IdUnidadBase, Anulado) VALUES ('SI', '" + conteo + "', '20261211 00:00:00', 'PA01', "
            "'   1', 'DISCO-CORTE115', 'UN', -2, -2, 'UN', 0)");
    Autoriza("000100000008X", kOp198);
    ASSERT_EQ(Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}),
              QStringList({"DISCO-CORTE115|" + QString::number(60 - 2 - 20), "ELECTRODO-2.5|" + QString::number(20 - 5)}));
    const auto filas = [&] {
        return Consulta("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '" + conteo +
                        "' AND Anulado = 0 ORDER BY IdArticulo");
    };
    const auto lineaDe = [](FrmMvStock &v, const QString &articulo) {
        for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
            if (ArticuloEn(v, fila) == articulo)
                return fila;
        return 0;
    };
    // The count called up: `cambia` acts on it before the save, after each
    // line is seen to show what it counted (`electrodos`: none yet at 0).
    const auto enElConteo = [&](double electrodos, const std::function<void(FrmMvStock &)> &cambia) {
        FrmMvStock v;
        LlamaEnVentana(v, conteo, QString(), "SI");
        if (HasFatalFailure())
            return;
        const int discos = lineaDe(v, "DISCO-CORTE115");
        ASSERT_GT(discos, 0);
        EXPECT_EQ(stocktexto::LeeCantidad(v.MSFlexGrid2->TextMatrix(discos, FrmMvStock::colCantidad)), 58);
        const int linea = lineaDe(v, "ELECTRODO-2.5");
        EXPECT_EQ(linea > 0, electrodos > 0);
        if (linea > 0)
            EXPECT_EQ(stocktexto::LeeCantidad(v.MSFlexGrid2->TextMatrix(linea, FrmMvStock::colCantidad)), electrodos);
        cambia(v);
        GrabaConMotivo(v);
        v.Form_Unload();
    };
    enElConteo(0, [](FrmMvStock &v) { Teclea(v, "ELECTRODO-2.5", "13"); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(filas(), QStringList({"DISCO-CORTE115|-2", "ELECTRODO-2.5|-2"}));
    EXPECT_EQ(Saldos({"ELECTRODO-2.5"}), QStringList({"ELECTRODO-2.5|" + QString::number(20 - 5 - 2)}));
    EXPECT_NEAR(Stock::ControlStock("PA01", "ELECTRODO-2.5", "KG"), 13, 1e-9);

    // Later parts of the request voucher take discs after the count.
    Autoriza("000100000008X", kOp199);
    Autoriza("000100000008X", kOp200);
    const QStringList saldos = Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"});
    enElConteo(13, [](FrmMvStock &) {});
    EXPECT_EQ(filas(), QStringList({"DISCO-CORTE115|-2", "ELECTRODO-2.5|-2"})) << "saved again unchanged";
    EXPECT_EQ(Saldos({"DISCO-CORTE115", "ELECTRODO-2.5"}), saldos);
    double mostrado = 13;
    for (const auto &[contado, diferencia] : {std::pair{12, -3}, std::pair{13, -2}}) {
        enElConteo(mostrado, [&, contado](FrmMvStock &v) {
            CambiaCantidad(v, lineaDe(v, "ELECTRODO-2.5"), QString::number(contado));
        });
        mostrado = contado;
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(filas(), QStringList({"DISCO-CORTE115|-2", "ELECTRODO-2.5|" + QString::number(diferencia)})) << contado;
        EXPECT_EQ(Saldos({"ELECTRODO-2.5"}), QStringList({"ELECTRODO-2.5|" + QString::number(20 - 5 + diferencia)}));
    }
}

// Another station's save of part of a request commits between this
// window's read of the request's pending lines and its read of the voucher
// stored under the request's number: the window loads that save's rows
// while it took their lines as pending. It is then the window of one
// opened after that save: it stores its order's lines beside those rows,
// and is told of the other station only when what it would issue was
// issued there. The other save is a real one from a collector file; its
// stamps (and the request's close) are hidden from this station until the
// window's read of the voucher, then put back through a connection of
// their own, as that commit lands.
struct Carrera {
    const char *nombre;
    QString solicitud, orden;
    QByteArray lecturas;  // the other station's collector file
    QList<int> estampadas;  // the lines that file's save stamps
    // This window's order's lines it then stores, "article|quantity|line";
    // none when it is refused.
    QStringList agrega;
    const char *lineas;  // every line of the request after it: 'c' confirmed, 'p' pending
};
void PrintTo(const Carrera &c, std::ostream *os)
{
    *os << c.nombre;
}

class CarreraEntreLecturas : public Vida, public ::testing::WithParamInterface<Carrera> {
protected:
    // Runs `sentencias` on `otra` at the first statement that reads the
    // request's voucher after one that read its pending lines.
    struct Momento {
        QString solicitud;
        QStringList sentencias;
        std::shared_ptr<ado::Connection> otra;
        bool leyoPendientes = false, hecho = false;
    };
    static int AlEjecutar(unsigned, void *contexto, void *sentencia, void *)
    {
        auto *m = static_cast<Momento *>(contexto);
        if (m->hecho)
            return 0;
        char *texto = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(sentencia));
        const QString sql = QString::fromUtf8(texto);
        sqlite3_free(texto);
        if (!sql.contains(m->solicitud))
            return 0;
        if (sql.contains("FROM SolicitudPnlDet", Qt::CaseInsensitive) && sql.contains("FhHsConfirmacion IS NULL"))
            m->leyoPendientes = true;
        else if (m->leyoPendientes && sql.contains("FROM v_mv_stock WHERE idcomprobante", Qt::CaseInsensitive)) {
            m->hecho = true;
            for (const QString &s : m->sentencias)
                m->otra->Execute(s);
        }
        return 0;
    }
};

TEST_P(CarreraEntreLecturas, TheWindowTakesTheRequestAsAfterTheOtherSave)
{
    const Carrera &c = GetParam();
    const QString nro = c.solicitud;
    DesdeColector(c.lecturas, 1);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList suyas = Nombradas(nro);
    ASSERT_FALSE(suyas.isEmpty()) << pasos.join(" | ").toStdString();
    QStringList secuencias;
    for (int s : c.estampadas)
        secuencias << QString::number(s);
    const QString cuales = "NroSolicitud = '" + nro + "' AND Secuencia IN (" + secuencias.join(',') + ")";
    ASSERT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE " + cuales + " AND FhHsConfirmacion IS NOT NULL"),
              QStringList{QString::number(c.estampadas.size())});
    const QString finalizada = Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + nro + "'").value(0);
    const QString estampa = Consulta("SELECT MAX(FhHsConfirmacion) FROM SOLICITUDPNLDET WHERE " + cuales).value(0);
    Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = NULL WHERE " + cuales);
    Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 0 WHERE NroSolicitud = '" + nro + "'");

    Momento m{nro,
              {"UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '" + estampa + "' WHERE " + cuales,
               "UPDATE SOLICITUDPNL SET Finalizada = " + finalizada + " WHERE NroSolicitud = '" + nro + "'"},
              std::make_shared<ado::Connection>()};
    m.otra->Open(db_->ConnectionString());
    auto *motor = dynamic_cast<ado::sqlite::SqliteEngine *>(gBaseDatos().gCnn().engine());
    ASSERT_NE(motor, nullptr);
    sqlite3_trace_v2(motor->handle(), SQLITE_TRACE_STMT, &CarreraEntreLecturas::AlEjecutar, &m);
    const auto sinTraza = qScopeGuard([motor] { sqlite3_trace_v2(motor->handle(), 0, nullptr, nullptr); });

    const QStringList articulos{"DISCO-CORTE115", "ELECTRODO-2.5", "HOJA-SIERRA", "MECHA-8MM", "GUANTE-NIT9",
                                "TORN-M8X20"};
    const QStringList antes = Saldos(articulos);
    Ventana().CargarListas();
    const qsizetype vistos = ops->prompts().size();
    Autoriza(nro, c.orden, [&](FrmMvStock &v) {
        // With nothing left to load the window says no "Proceso Completado!".
        if (!ops->prompts().mid(vistos).contains("Proceso Completado!"))
            ops->msgAnswers.pop_front();
        GrabaConfirmada(v);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m.hecho) << "the window never read the stored voucher after the pending lines";
    EXPECT_EQ(m.otra->Errors().Count(), 0);
    const QString avisos = ops->prompts().join(" | ");

    // The other save's rows stay as they were, followed by what this one adds.
    QStringList filas = suyas;
    std::map<QString, double> sale;
    for (const QString &a : c.agrega) {
        filas << a.section('|', 0, 0) + "|-" + a.section('|', 1, 1) + "||" + c.orden + "|" + a.section('|', 2, 2);
        sale[a.section('|', 0, 0)] += a.section('|', 1, 1).toDouble();
    }
    EXPECT_EQ(Nombradas(nro), filas) << avisos.toStdString();
    EXPECT_EQ(avisos.contains("ya fue confirmada en otro puesto"), c.agrega.isEmpty()) << avisos.toStdString();
    QStringList lineas;
    for (int i = 0; c.lineas[i]; ++i)
        lineas << QString("%1|%2|0|%3").arg(nro).arg(i + 1).arg(c.lineas[i] == 'c' ? "confirmada" : "pendiente");
    EXPECT_EQ(Lineas({nro}), lineas);
    // Every shelf moved by what this save added, and only by that.
    QStringList despues;
    for (const QString &s : antes) {
        const QString articulo = s.section('|', 0, 0);
        const double q = s.section('|', 1, 1).toDouble() - (sale.count(articulo) ? sale.at(articulo) : 0);
        despues << articulo + "|" + QString::number(q);
        EXPECT_NEAR(Stock::ControlStock("PA01", articulo, Stock::ObtieneUnidadArticulo(articulo)), q, 1e-9)
            << articulo.toStdString();
    }
    EXPECT_EQ(Saldos(articulos), despues);
}

INSTANTIATE_TEST_SUITE_P(
    Vida, CarreraEntreLecturas,
    ::testing::Values(
        // Electrodes read beyond their line of order 198 in two reads; this
        // window confirms order 199 by hand.
        Carrera{"ElectrodesReadBeyondTheirLine", "000100000008X", "000100000199X",
                "ELECTRODO-2.5\t5\t8\r\nELECTRODO-2.5\t1.25\t8\r\n", {2},
                {"HOJA-SIERRA|6|3", "MECHA-8MM|4|4", "DISCO-CORTE115|10|5"}, "pcccc"},
        // The discs of order 198 read: order 199 asks discs too.
        Carrera{"DiscsOfTheOtherOrder", "000100000008X", "000100000199X", "DISCO-CORTE115\t20\t8\r\n", {1},
                {"HOJA-SIERRA|6|3", "MECHA-8MM|4|4", "DISCO-CORTE115|10|5"}, "cpccc"},
        // Request 1's screws read; this window confirms its only order.
        Carrera{"PartOfTheSameOrder", "000100000001X", "000100000123X", "TORN-M8X20\t8\t1\r\n", {1},
                {"GUANTE-NIT9|2|2"}, "cc"},
        // All of request 1 read: nothing is left, the window is refused.
        Carrera{"AllOfTheSameOrder", "000100000001X", "000100000123X", "TORN-M8X20\t8\t1\r\nGUANTE-NIT9\t2\t1\r\n",
                {1, 2}, {}, "cc"}),
    [](const ::testing::TestParamInfo<Carrera> &i) { return std::string(i.param.nombre); });

} // namespace
