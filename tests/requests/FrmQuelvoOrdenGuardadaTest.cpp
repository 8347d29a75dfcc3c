// Request 8 asks discs under orders 198, 199 and 200, electrodes in kilos
// under order 198 and in boxes under order 200. A part stored by "Autorizar
// Manual" is called up by its number in the stock window and changed there:
// a row raised, lowered, deleted or typed over, or a row typed beside them.
// Every row stays on an order the voucher took, the lines of an order no
// voucher took are neither issued nor stamped, and the request list still
// offers that order. Pieces typed or raised beyond one order, by "Autorizar
// Manual" or in the stock window, stay on that order; a station is refused
// as confirmed elsewhere only for a line of its own order another station
// issued meanwhile.
#include "OrdenTomadaFixture.h"

#include "ado/ado.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"

#include <QLineEdit>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>

using namespace quelvo_test;

namespace {

const QString kSolicitud8 = QStringLiteral("000100000008X");
const QString kOp198 = QStringLiteral("000100000198X"), kOp199 = QStringLiteral("000100000199X"),
              kOp200 = QStringLiteral("000100000200X");
const QStringList kArticulos{"DISCO-CORTE115", "ELECTRODO-2.5", "HOJA-SIERRA", "MECHA-8MM"};

class OrdenGuardada : public OrdenTomada {
protected:
    void SetUp() override
    {
        OrdenTomada::SetUp();
        // The blades the shelf holds; order 200 asks discs in pieces and
        // electrodes in boxes of 5 kg.
        Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 2 WHERE NroSolicitud = '" + kSolicitud8 + "' AND Secuencia = 3");
        Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
                "Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('" + kSolicitud8 +
                "', 6, 'DISCO-CORTE115', 'DISCO-CORTE115', 5, 'UN', 0, 'MGOMEZ', 'OP', '" + kOp200 +
                "', '20261212 16:20:00'), ('" + kSolicitud8 +
                "', 7, 'ELECTRODO-2.5', 'ELECTRODO-2.5', 1, 'CJ', 0, 'MGOMEZ', 'OP', '" + kOp200 +
                "', '20261212 16:20:00')");
        // Enough of every article for any change the tests make.
        for (const QString &a : kArticulos)
            Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, IdUnidad, "
                    "Cantidad, CantidadUD, IdUnidadBase, Anulado) VALUES ('AJP', '000100009999X', '20261201 00:00:00', "
                    "'PA01', '   1', '" + a + "', '" + Stock::ObtieneUnidadArticulo(a) + "', 100, 100, '" +
                    Stock::ObtieneUnidadArticulo(a) + "', 0)");
    }

public:
    // "Autorizar Manual" on order `orden` of request 8, with these lines
    // ("article:quantity") typed below the loaded ones.
    void AutorizaCon(const QString &orden, const QStringList &tecleadas = {})
    {
        Autoriza(kSolicitud8, orden, [&](FrmMvStock &v) {
            for (const QString &t : tecleadas)
                Teclea(v, t.section(':', 0, 0), t.section(':', 1, 1));
            GrabaConMotivo(v);
        });
    }
    // A line typed on the first empty row: article, unit when given, quantity.
    static void Teclea(FrmMvStock &v, const QString &articulo, const QString &cantidad, const QString &unidad = {})
    {
        vb::MSFlexGrid *g = v.MSFlexGrid2;
        int fila = 1;
        while (fila < g->Rows() && !g->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().isEmpty())
            ++fila;
        TecleaCelda(v, fila, FrmMvStock::colArticulo, articulo + "\r");
        if (!unidad.isEmpty())
            TecleaCelda(v, fila, FrmMvStock::colUnidad, unidad + "\r");
        TecleaCelda(v, fila, FrmMvStock::colCantidad, cantidad + "\r");
    }
    // The grid line of this article and quantity; 0 when none.
    static int Linea(FrmMvStock &v, const QString &articulo, double cantidad)
    {
        for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
            if (v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed() == articulo &&
                std::abs(stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad)) - cantidad) < 1e-9)
                return fila;
        return 0;
    }
    void Borra(FrmMvStock &v, int fila)
    {
        v.MSFlexGrid2->SetRowCol(fila, FrmMvStock::colArticulo);
        ops->answerMsg(ui::vbYes);
        v.MSFlexGrid2_KeyDown(46, 0);
    }
    // Request 8's voucher called up in the stock window, changed, saved.
    void CambiaEnVentana(const std::function<void(FrmMvStock &)> &cambio)
    {
        FrmMvStock v;
        LlamaEnVentana(v, kSolicitud8);
        if (HasFatalFailure())
            return;
        cambio(v);
        if (HasFatalFailure())
            return;
        GrabaConMotivo(v);
        EXPECT_TRUE(v.pComprobanteGrabado) << ops->prompts().join(" | ").toStdString();
        v.Form_Unload();
    }
    // The voucher's live rows, sorted: article, quantity, base figure,
    // order and request line.
    static QStringList Guardadas()
    {
        QStringList r = Consulta("SELECT RTRIM(IdArticulo), Cantidad, CantidadUD, IFNULL(RTRIM(Tc_Origen), 'null') || ' ' "
                                 "|| IFNULL(IdComprobante_Origen, 'null'), IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE "
                                 "TC = 'SPNL' AND Anulado = 0 AND IdComprobante = '" + kSolicitud8 + "'");
        r.sort();
        return r;
    }
    // The orders the voucher's live rows are stored under.
    static QSet<QString> OrdenesGuardadas()
    {
        QSet<QString> r;
        for (const QString &f : Guardadas())
            r.insert(f.section('|', 3, 3).section(' ', 1, 1));
        return r;
    }
    // Every balance of request 8's articles against the plain sum of its rows.
    static void Saldos(const char *momento)
    {
        for (const QString &a : kArticulos) {
            const double suma = Consulta("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE IdArticulo = '" + a +
                                         "' AND Anulado = 0 AND IdDeposito = 'PA01'")
                                    .value(0)
                                    .toDouble();
            EXPECT_NEAR(Stock::ControlStock("PA01", a, Stock::ObtieneUnidadArticulo(a)), suma, 1e-9)
                << a.toStdString() << " " << momento;
        }
    }
    // Each line of request 8: its order, pending or not, and how many live
    // rows of the voucher name it.
    static QStringList Lineas()
    {
        return Consulta("SELECT Secuencia, RTRIM(CpteOrigen), CASE WHEN FhHsConfirmacion IS NULL THEN 'p' ELSE 'c' END, "
                        "(SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 AND IdComprobante = '" +
                        kSolicitud8 + "' AND Id_Origen = SOLICITUDPNLDET.Secuencia AND IdArticulo = "
                        "SOLICITUDPNLDET.IdArticulo) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 +
                        "' ORDER BY Secuencia");
    }
    // Another station commits these statements through a connection of its
    // own at the moment this station's save begins its transaction: after
    // every check the window makes, just before it takes the write lock.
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
    void TearDown() override
    {
        dbtext::gTrace = nullptr;
        OrdenTomada::TearDown();
    }
    // The grid line of an article naming request line `secuencia`; 0 when none.
    static int LineaQueNombra(FrmMvStock &v, const QString &articulo, int secuencia)
    {
        for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila)
            if (v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colArticulo).trimmed() == articulo &&
                int(v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).toDouble()) == secuencia)
                return fila;
        return 0;
    }
    // What must hold whatever was changed: every row on an order of
    // `tomadas`; a line stamped exactly while a live row names it, never a
    // line of another order; every order with a pending line listed.
    void Comprueba(const QSet<QString> &tomadas, const char *momento)
    {
        SCOPED_TRACE(momento);
        for (const QString &o : OrdenesGuardadas())
            EXPECT_TRUE(tomadas.contains(o)) << o.toStdString() << "\n" << Guardadas().join('\n').toStdString();
        QSet<QString> conPendientes;
        for (const QString &l : Lineas()) {
            const QString orden = l.section('|', 1, 1);
            const bool estampada = l.section('|', 2, 2) == "c";
            EXPECT_EQ(estampada, l.section('|', 3, 3).toInt() > 0) << l.toStdString();
            if (!tomadas.contains(orden))
                EXPECT_FALSE(estampada) << l.toStdString();
            if (!estampada)
                conPendientes.insert(orden);
        }
        for (const QString &o : {kOp198, kOp199, kOp200})
            EXPECT_EQ(Listada(kSolicitud8, o), conPendientes.contains(o)) << o.toStdString();
        EXPECT_EQ(Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + kSolicitud8 + "'"),
                  QStringList{conPendientes.isEmpty() ? "true" : "false"});
        Saldos(momento);
    }
};

// A change made in the stock window and the rows it stores.
struct Cambio {
    const char *nombre;
    QStringList partes;  // the orders authorised before, each "order[:article:quantity...]"
    std::function<void(OrdenGuardada &, FrmMvStock &)> enVentana;
    QStringList filas;   // the rows stored after it, as Guardadas gives them
    QString estampas;    // lines 1 to 7: 'c' confirmed, 'p' pending
};
void PrintTo(const Cambio &c, std::ostream *os)
{
    *os << c.nombre;
}
class CambioEnVentana : public OrdenGuardada, public ::testing::WithParamInterface<Cambio> {};

TEST_P(CambioEnVentana, KeepsEveryRowOnTheOrdersTheVoucherTook)
{
    const Cambio &c = GetParam();
    QSet<QString> tomadas;
    for (const QString &p : c.partes) {
        const QStringList trozos = p.split(';');
        AutorizaCon(trozos[0], trozos.mid(1));
        ASSERT_FALSE(HasFatalFailure());
        tomadas.insert(trozos[0]);
    }
    ASSERT_NO_FATAL_FAILURE(Comprueba(tomadas, "stored by the request window"));
    CambiaEnVentana([&](FrmMvStock &v) { c.enVentana(*this, v); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Guardadas(), c.filas) << ops->prompts().join(" | ").toStdString();
    QString estampas;
    for (const QString &l : Lineas())
        estampas += l.section('|', 2, 2);
    EXPECT_EQ(estampas, c.estampas);
    Comprueba(tomadas, "changed in the stock window");
    // Saved again unchanged: the same rows and stamps.
    const QStringList filas = Guardadas();
    const QStringList lineas = Lineas();
    GrabaSinCambios(kSolicitud8);
    EXPECT_EQ(Guardadas(), filas);
    EXPECT_EQ(Lineas(), lineas);
    // Annulled, every line is pending again.
    AnulaDesdeVentana(kSolicitud8);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 +
                       "' AND FhHsConfirmacion IS NOT NULL"),
              QStringList{"0"});
    Saldos("after the annulment");
}

const QString k199 = "OP " + kOp199, k198 = "OP " + kOp198;
const QString kHoja199 = "HOJA-SIERRA|-2|-2|" + k199 + "|3", kMecha199 = "MECHA-8MM|-4|-4|" + k199 + "|4";
const QString kElectrodo198 = "ELECTRODO-2.5|-5|-5|" + k198 + "|2";

INSTANTIATE_TEST_SUITE_P(
    Solicitud8, CambioEnVentana,
    ::testing::Values(
        Cambio{"ATypedRowLowered",
               {kOp199 + ";DISCO-CORTE115:3"},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "DISCO-CORTE115", 3);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "2\r");
               },
               {"DISCO-CORTE115|-10|-10|" + k199 + "|5", "DISCO-CORTE115|-2|-2|" + k199 + "|5", kHoja199, kMecha199},
               "ppcccpp"},
        Cambio{"AStoredRowRaisedByOne",
               {kOp198},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "DISCO-CORTE115", 20);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "21\r");
               },
               {"DISCO-CORTE115|-21|-21|" + k198 + "|1", kElectrodo198},
               "ccppppp"},
        Cambio{"ALoadedRowLowered",
               {kOp199 + ";DISCO-CORTE115:3"},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "DISCO-CORTE115", 10);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "8\r");
               },
               {"DISCO-CORTE115|-3|-3|" + k199 + "|5", "DISCO-CORTE115|-8|-8|" + k199 + "|5", kHoja199, kMecha199},
               "ppcccpp"},
        Cambio{"ElectrodesRaisedInKilosBesideALineAskedInBoxes",
               {kOp198},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "ELECTRODO-2.5", 5);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "7\r");
               },
               {"DISCO-CORTE115|-20|-20|" + k198 + "|1", "ELECTRODO-2.5|-7|-7|" + k198 + "|2"},
               "ccppppp"},
        Cambio{"ALoadedRowDeleted",
               {kOp199 + ";DISCO-CORTE115:3"},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "DISCO-CORTE115", 10);
                   ASSERT_GT(fila, 0);
                   t.Borra(v, fila);
               },
               {"DISCO-CORTE115|-3|-3|" + k199 + "|5", kHoja199, kMecha199},
               "ppcccpp"},
        Cambio{"ARowTypedOverWithAnArticleItsOrderAsks",
               {kOp199},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "MECHA-8MM", 4);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colArticulo, "DISCO-CORTE115\r");
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "4\r");
               },
               {"DISCO-CORTE115|-10|-10|" + k199 + "|5", "DISCO-CORTE115|-4|-4|" + k199 + "|5", kHoja199},
               "ppcpcpp"},
        Cambio{"ARowTypedBesideOfAnArticleItsOrderAsks",
               {kOp199},
               [](OrdenGuardada &, FrmMvStock &v) { OrdenGuardada::Teclea(v, "DISCO-CORTE115", "2"); },
               {"DISCO-CORTE115|-10|-10|" + k199 + "|5", "DISCO-CORTE115|-2|-2|" + k199 + "|5", kHoja199, kMecha199},
               "ppcccpp"},
        // Only orders 198 and 200 ask electrodes: the row issues no line
        // and stays on the voucher's order.
        Cambio{"ARowTypedBesideOfAnArticleOnlyOtherOrdersAsk",
               {kOp199},
               [](OrdenGuardada &, FrmMvStock &v) { OrdenGuardada::Teclea(v, "ELECTRODO-2.5", "1"); },
               {"DISCO-CORTE115|-10|-10|" + k199 + "|5", "ELECTRODO-2.5|-1|-1|" + k199 + "|0", kHoja199, kMecha199},
               "ppcccpp"},
        // Both orders' lines issued whole: what is beyond stays on its row.
        Cambio{"ARowRaisedWhenEveryLineOfTheOrdersTakenIsIssued",
               {kOp198, kOp199},
               [](OrdenGuardada &t, FrmMvStock &v) {
                   const int fila = t.Linea(v, "DISCO-CORTE115", 20);
                   ASSERT_GT(fila, 0);
                   TecleaCelda(v, fila, FrmMvStock::colCantidad, "25\r");
               },
               {"DISCO-CORTE115|-10|-10|" + k199 + "|5", "DISCO-CORTE115|-25|-25|" + k198 + "|1", kElectrodo198,
                kHoja199, kMecha199},
               "cccccpp"}),
    [](const ::testing::TestParamInfo<Cambio> &i) { return std::string(i.param.nombre); });

// Seeded parts of request 8: one or two of its orders authorised, now and
// then with discs or electrodes typed beside the loaded lines, then the
// voucher called up in the stock window and changed once to three times:
// a row raised or lowered, deleted, typed over
// with another of the request's articles, or a row typed beside them.
// Whatever was changed: every row on an order authorised, a line stamped
// exactly while a row names it, every order with a pending line listed,
// each article's rows adding up to what the grid was left holding, saved
// again unchanged the same rows, and the balances the plain sums.
// ORDEN_GUARDADA_SEMILLA moves the seeds to start there.
class SemillaEnVentana : public OrdenGuardada, public ::testing::WithParamInterface<int> {};

TEST_P(SemillaEnVentana, ChangesInTheStockWindowStayOnTheOrdersTaken)
{
    const char *e = std::getenv("ORDEN_GUARDADA_SEMILLA");
    const unsigned semilla = (e ? unsigned(std::strtoul(e, nullptr, 10)) : 20261218u) + unsigned(GetParam());
    std::printf("semilla %u\n", semilla);
    const QStringList ordenes{kOp198, kOp199, kOp200};
    const std::map<QString, double> porCaja{{"ELECTRODO-2.5", 5}};
    {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (ORDEN_GUARDADA_SEMILLA=" + std::to_string(semilla) +
                     " and --gtest_filter='*SemillaEnVentana*/0' repeat it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        QSet<QString> tomadas;
        QStringList hecho;
        QStringList elegidas = ordenes;
        std::shuffle(elegidas.begin(), elegidas.end(), azar);
        for (int k = 0, cuantas = 1 + al(2); k < cuantas; ++k) {
            QStringList tecleadas;
            if (al(2))
                tecleadas << (al(2) ? "DISCO-CORTE115:" : "ELECTRODO-2.5:") + QString::number(1 + al(4));
            AutorizaCon(elegidas[k], tecleadas);
            ASSERT_FALSE(HasFatalFailure());
            tomadas.insert(elegidas[k]);
            hecho << elegidas[k] + " " + tecleadas.join(',');
        }
        // The orders the voucher took: those authorised, and the one whose
        // line a typed article only it asked issued.
        const QSet<QString> delVale = OrdenesGuardadas();
        EXPECT_TRUE(delVale.contains(tomadas)) << hecho.join("; ").toStdString();
        tomadas = delVale;
        // The changes, and what the grid holds of each article after them
        // in the article's unit, as the test writes it.
        std::map<QString, double> quedan;
        CambiaEnVentana([&](FrmMvStock &v) {
            vb::MSFlexGrid *g = v.MSFlexGrid2;
            const auto filas = [&] {
                QList<int> r;
                for (int f = 1; f < g->Rows(); ++f)
                    if (!g->TextMatrix(f, FrmMvStock::colArticulo).trimmed().isEmpty())
                        r << f;
                return r;
            };
            for (int k = 0, cambios = 1 + al(3); k < cambios; ++k) {
                const QList<int> hay = filas();
                const int fila = hay.isEmpty() ? 1 : hay[al(int(hay.size()))];
                const QString articulo = kArticulos[al(int(kArticulos.size()))];
                const QString cifra = QString::number(1 + al(12));
                switch (hay.isEmpty() ? 4 : al(5)) {
                case 0:
                case 1:
                    TecleaCelda(v, fila, FrmMvStock::colCantidad, cifra + "\r");
                    hecho << "row " + QString::number(fila) + " to " + cifra;
                    break;
                case 2:
                    if (hay.size() > 1) {
                        ops->answerMsg(ui::vbYes);
                        g->SetRowCol(fila, FrmMvStock::colArticulo);
                        v.MSFlexGrid2_KeyDown(46, 0);
                        hecho << "row " + QString::number(fila) + " deleted";
                    }
                    break;
                case 3:
                    TecleaCelda(v, fila, FrmMvStock::colArticulo, articulo + "\r");
                    TecleaCelda(v, fila, FrmMvStock::colCantidad, cifra + "\r");
                    hecho << "row " + QString::number(fila) + " typed over with " + articulo + " " + cifra;
                    break;
                default: {
                    const bool cajas = porCaja.count(articulo) && al(2);
                    OrdenGuardada::Teclea(v, articulo, cajas ? "1" : cifra, cajas ? "CJ" : QString());
                    hecho << "typed " + articulo + (cajas ? " 1 CJ" : " " + cifra);
                }
                }
            }
            for (int f : filas()) {
                const QString a = g->TextMatrix(f, FrmMvStock::colArticulo).trimmed();
                const double q = stocktexto::CantidadOCero(g->TextMatrix(f, FrmMvStock::colCantidad));
                const QString unidad = g->TextMatrix(f, FrmMvStock::colUnidad).trimmed();
                quedan[a] += unidad == "CJ" ? q * porCaja.at(a) : q;
            }
        });
        SCOPED_TRACE(hecho.join("; ").toStdString());
        ASSERT_FALSE(HasFatalFailure());
        Comprueba(tomadas, "after the changes");
        std::map<QString, double> guardadas;
        for (const QString &f : Guardadas())
            guardadas[f.section('|', 0, 0)] -= f.section('|', 2, 2).toDouble();
        for (const QString &a : kArticulos)
            EXPECT_NEAR(guardadas[a], quedan[a], 1e-9) << a.toStdString();
        const QStringList filas = Guardadas();
        GrabaSinCambios(kSolicitud8);
        EXPECT_EQ(Guardadas(), filas);
        Comprueba(tomadas, "saved again unchanged");
    }
}

INSTANTIATE_TEST_SUITE_P(Solicitud8, SemillaEnVentana, ::testing::Range(0, 4));


// What a person types or reads beyond one order stays on that order. One
// order of request 8 is left with a line pending (its rows deleted, or
// never typed); then another order is confirmed, or the voucher changed in
// the stock window, with pieces beyond that order's line. No line of the
// order left pending is stamped by them, the list still offers it, and
// confirmed as loaded it issues its own line: of each article there leaves
// what the request asks plus what was typed beyond.
struct MasAlla {
    const char *nombre;
    std::function<void(OrdenGuardada &)> pasos;
    QStringList filas;   // the voucher's rows after the steps, as Guardadas gives them
    QString estampas;    // lines 1 to 7 then
    std::map<QString, double> masAlla;  // what was typed beyond, by article, in its own unit
};
void PrintTo(const MasAlla &c, std::ostream *os)
{
    *os << c.nombre;
}
class MasAllaDeUnaOrden : public OrdenGuardada, public ::testing::WithParamInterface<MasAlla> {};

TEST_P(MasAllaDeUnaOrden, NeverStampsAnotherOrdersLine)
{
    const MasAlla &c = GetParam();
    c.pasos(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Guardadas(), c.filas) << ops->prompts().join(" | ").toStdString();
    QString estampas;
    for (const QString &l : Lineas())
        estampas += l.section('|', 2, 2);
    EXPECT_EQ(estampas, c.estampas);
    Comprueba(OrdenesGuardadas() + QSet<QString>{kOp198, kOp199, kOp200}, "after the steps");
    // Every order still offered, confirmed as loaded.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const QString &o : {kOp198, kOp199, kOp200})
            if (Listada(kSolicitud8, o))
                AutorizaCon(o);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 +
                       "' AND FhHsConfirmacion IS NULL"),
              QStringList{"0"})
        << Guardadas().join('\n').toStdString();
    Comprueba({kOp198, kOp199, kOp200}, "every order offered confirmed");
    // What left of each article, a plain sum of the rows, against what the
    // request asks of it plus what was typed beyond.
    for (const QString &a : kArticulos) {
        double pide = 0, salio = 0;
        for (const QString &l : Consulta("SELECT Cantidad, UniMed FROM SOLICITUDPNLDET WHERE NroSolicitud = '" +
                                         kSolicitud8 + "' AND IdArticulo = '" + a + "'"))
            pide += l.section('|', 0, 0).toDouble() * (l.section('|', 1, 1) == "CJ" ? 5 : 1);
        for (const QString &f : Guardadas())
            if (f.section('|', 0, 0) == a)
                salio -= f.section('|', 2, 2).toDouble();
        const double masAlla = c.masAlla.count(a) ? c.masAlla.at(a) : 0;
        EXPECT_NEAR(salio, pide + masAlla, 1e-9) << a.toStdString() << "\n" << Guardadas().join('\n').toStdString();
    }
    const QStringList filas = Guardadas();
    GrabaSinCambios(kSolicitud8);
    EXPECT_EQ(Guardadas(), filas) << "saved again unchanged";
    AnulaDesdeVentana(kSolicitud8);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 +
                       "' AND FhHsConfirmacion IS NOT NULL"),
              QStringList{"0"});
    Saldos("after the annulment");
}

// Order 198 confirmed with its discs deleted: line 1 pending.
void SinLosDiscosDe198(OrdenGuardada &t)
{
    t.Autoriza(kSolicitud8, kOp198, [&](FrmMvStock &v) {
        const int fila = OrdenGuardada::LineaQueNombra(v, "DISCO-CORTE115", 1);
        ASSERT_GT(fila, 0);
        t.Borra(v, fila);
        t.GrabaConMotivo(v);
    });
}
// Order 199 confirmed as loaded, then its discs deleted in the stock window:
// line 5 pending.
void SinLosDiscosDe199(OrdenGuardada &t)
{
    t.AutorizaCon(kOp199);
    t.CambiaEnVentana([&](FrmMvStock &v) {
        const int fila = OrdenGuardada::Linea(v, "DISCO-CORTE115", 10);
        ASSERT_GT(fila, 0);
        t.Borra(v, fila);
    });
}

const QString k200 = "OP " + kOp200;
const QString kDisco199 = "DISCO-CORTE115|-10|-10|" + k199 + "|5", kDisco198 = "DISCO-CORTE115|-20|-20|" + k198 + "|1";
const QString kElectrodo200 = "ELECTRODO-2.5|-5|-5|" + k200 + "|7";

INSTANTIATE_TEST_SUITE_P(
    Solicitud8, MasAllaDeUnaOrden,
    ::testing::Values(
        // 3 discs typed on a new line at "Autorizar Manual" of order 199,
        // beside the 10 it loads: both on its own line.
        MasAlla{"DiscsTypedBesideTheLoadedOnesOfTheSecondOrder",
                [](OrdenGuardada &t) {
                    SinLosDiscosDe198(t);
                    t.AutorizaCon(kOp199, {"DISCO-CORTE115:3"});
                },
                {kDisco199, "DISCO-CORTE115|-3|-3|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199},
                "pcccc" "pp",
                {{"DISCO-CORTE115", 3}}},
        // The same, the loaded discs raised from 10 to 13.
        MasAlla{"TheSecondOrdersLoadedDiscsRaised",
                [](OrdenGuardada &t) {
                    SinLosDiscosDe198(t);
                    t.Autoriza(kSolicitud8, kOp199, [&](FrmMvStock &v) {
                        const int fila = OrdenGuardada::LineaQueNombra(v, "DISCO-CORTE115", 5);
                        ASSERT_GT(fila, 0);
                        TecleaCelda(v, fila, FrmMvStock::colCantidad, "13\r");
                        t.GrabaConMotivo(v);
                    });
                },
                {"DISCO-CORTE115|-13|-13|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199},
                "pcccc" "pp",
                {{"DISCO-CORTE115", 3}}},
        // Order 199's discs deleted in the stock window; then there order
        // 200's discs raised from 5 to 8: the 3 beyond stay on order 200.
        MasAlla{"AnotherOrdersRowRaisedInTheStockWindow",
                [](OrdenGuardada &t) {
                    SinLosDiscosDe199(t);
                    t.AutorizaCon(kOp200);
                    t.CambiaEnVentana([&](FrmMvStock &v) {
                        const int fila = OrdenGuardada::Linea(v, "DISCO-CORTE115", 5);
                        ASSERT_GT(fila, 0);
                        TecleaCelda(v, fila, FrmMvStock::colCantidad, "8\r");
                    });
                },
                {"DISCO-CORTE115|-8|-8|" + k200 + "|6", kElectrodo200, kHoja199, kMecha199},
                "ppccpcc",
                {{"DISCO-CORTE115", 3}}},
        // Order 199's discs deleted; then 10 discs typed at "Autorizar
        // Manual" of order 198 beside the 20 it loads: beyond its line,
        // they stay on order 198.
        MasAlla{"DiscsTypedBesideTheFirstOrdersWithTheSecondOrdersDeleted",
                [](OrdenGuardada &t) {
                    SinLosDiscosDe199(t);
                    t.AutorizaCon(kOp198, {"DISCO-CORTE115:10"});
                },
                {"DISCO-CORTE115|-10|-10|" + k198 + "|1", kDisco198, kElectrodo198, kHoja199, kMecha199},
                "ccccp" "pp",
                {{"DISCO-CORTE115", 10}}},
        // Order 198's discs deleted; order 199's part raised in the stock
        // window (its discs 10 to 14): the 4 beyond stay on order 199.
        MasAlla{"TheSecondOrdersStoredDiscsRaisedWithTheFirstOrdersDeleted",
                [](OrdenGuardada &t) {
                    SinLosDiscosDe198(t);
                    t.AutorizaCon(kOp199);
                    t.CambiaEnVentana([&](FrmMvStock &v) {
                        const int fila = OrdenGuardada::Linea(v, "DISCO-CORTE115", 10);
                        ASSERT_GT(fila, 0);
                        TecleaCelda(v, fila, FrmMvStock::colCantidad, "14\r");
                    });
                },
                {"DISCO-CORTE115|-14|-14|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199},
                "pcccc" "pp",
                {{"DISCO-CORTE115", 4}}}),
    [](const ::testing::TestParamInfo<MasAlla> &i) { return std::string(i.param.nombre); });

// Two stations on different orders of request 8, its voucher holding order
// 198 with the discs deleted. This station confirms order 199 by "Autorizar
// Manual" with pieces beyond its discs' line; another station commits its
// part just as this one saves. This station's part is stored, joined to
// the request's vouchers, the pieces beyond on order 199's line; it is
// refused as confirmed elsewhere only when the other station issued a line
// of order 199.
struct OtroPuesto {
    const char *nombre;
    std::function<void(FrmMvStock &)> enVentana;  // this station's change beyond order 199
    QStringList otro;                             // the other station's statements
    enum { Grabada, Unida, Rehusada } desenlace;  // stored; stored after the other's part; refused
    QStringList filas;                            // the request voucher's rows after the save
    QString estampas;
};
void PrintTo(const OtroPuesto &c, std::ostream *os)
{
    *os << c.nombre;
}
class DosPuestosEnOtrasOrdenes : public OrdenGuardada, public ::testing::WithParamInterface<OtroPuesto> {};

TEST_P(DosPuestosEnOtrasOrdenes, EachPartIsStoredAndOnlyItsOwnOrdersLineRefusesIt)
{
    const OtroPuesto &c = GetParam();
    SinLosDiscosDe198(*this);
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype desde = ops->prompts().size();
    const bool rehusada = c.desenlace == OtroPuesto::Rehusada;
    Autoriza(kSolicitud8, kOp199, [&](FrmMvStock &v) {
        c.enVentana(v);
        OtroPuestoAlGrabar(c.otro);
        QLineEdit *motivo = v.Campo("IdMotivoStock");
        motivo->setText("1");
        v.CampoValida(motivo);
        // "Yes" to the save's question; then the box that refuses it, or
        // "No" to the load report and, once the part joined the other
        // station's, the box that says so.
        ops->answerMsg(ui::vbYes);
        if (rehusada)
            ops->answerMsg(ui::vbOK);
        else
            ops->answerMsg(ui::vbNo);
        if (c.desenlace == OtroPuesto::Unida)
            ops->answerMsg(ui::vbOK);
        QString clave = "GRABAR";
        v.Toolvex1_Event9(clave);
        EXPECT_EQ(v.pComprobanteGrabado, !rehusada);
        if (rehusada)
            v.reject();
    });
    dbtext::gTrace = nullptr;
    const QString dichos = ops->prompts().mid(desde).join(" | ");
    EXPECT_EQ(dichos.contains("ya fue confirmada en otro puesto (artículo DISCO-CORTE115)"), rehusada)
        << dichos.toStdString();
    EXPECT_EQ(dichos.contains("se agregaron a ese comprobante, 0001-00000008-X"), c.desenlace == OtroPuesto::Unida)
        << dichos.toStdString();
    EXPECT_EQ(Guardadas(), c.filas) << dichos.toStdString();
    QString estampas;
    for (const QString &l : Consulta("SELECT CASE WHEN FhHsConfirmacion IS NULL THEN 'p' ELSE 'c' END FROM "
                                     "SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 + "' ORDER BY Secuencia"))
        estampas += l;
    EXPECT_EQ(estampas, c.estampas);
    Saldos("after both stations");
}

// The other station's voucher under number 16, tied to request 8 by its
// audit row, of these rows ("article|unit|quantity|line|order"), their
// lines stamped.
QStringList OtroPuestoCon(const QStringList &filas, const QString &numero = "000100000016X")
{
    QStringList r;
    QStringList lineas;
    for (const QString &f : filas) {
        const QStringList c = f.split('|');
        const QString base = c[1] == "CJ" ? QString::number(c[2].toDouble() * 5) : c[2];
        r << "INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdUnidad, IdUnidadBase, "
             "Tc_Origen, IdComprobante_Origen, Anulado, IdArticulo, Cantidad, CantidadUD, Id_Origen) VALUES ('SPNL', "
             "'" + numero + "', '20261214 00:00:00', 'PA01', '   1', '" + c[1] + "', '" +
             (c[0] == "ELECTRODO-2.5" ? "KG" : "UN") + "', 'OP', '" + c[4] + "', 0, '" + c[0] + "', -" + c[2] + ", -" + base + ", " + c[3] + ")";
        lineas << c[3];
    }
    if (numero != kSolicitud8)
        r << "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
             "Proceso, ProcesoLote) VALUES ('SPNL', '" + numero + "', 0, 'A', '20261214 10:00:00', 'PANOL', 'OTRO', "
             "'PANOL OP  " + kOp200 + "|', 'SOLICITUD " + kSolicitud8 + "')";
    r << "UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = '" + kSolicitud8 +
             "' AND Secuencia IN (" + lineas.join(',') + ")";
    return r;
}
// Order 200 as loaded, stored by the other station.
const QStringList kOrden200EnOtroPuesto =
    OtroPuestoCon({"DISCO-CORTE115|UN|5|6|" + kOp200, "ELECTRODO-2.5|CJ|1|7|" + kOp200});
// Order 200 as loaded, added by the other station to the request's voucher.
const QStringList kOrden200EnElVale =
    OtroPuestoCon({"DISCO-CORTE115|UN|5|6|" + kOp200, "ELECTRODO-2.5|CJ|1|7|" + kOp200}, kSolicitud8);
// Order 198's discs, stored by the other station.
const QStringList kDiscos198EnOtroPuesto = OtroPuestoCon({"DISCO-CORTE115|UN|20|1|" + kOp198});
// Order 199's discs, stored by the other station.
const QStringList kDiscos199EnOtroPuesto = OtroPuestoCon({"DISCO-CORTE115|UN|10|5|" + kOp199});

void DiscosA12(FrmMvStock &v)
{
    const int fila = OrdenGuardada::LineaQueNombra(v, "DISCO-CORTE115", 5);
    ASSERT_GT(fila, 0);
    TecleaCelda(v, fila, FrmMvStock::colCantidad, "12\r");
}
void DosDiscosMas(FrmMvStock &v)
{
    OrdenGuardada::Teclea(v, "DISCO-CORTE115", "2");
}

INSTANTIATE_TEST_SUITE_P(
    Solicitud8, DosPuestosEnOtrasOrdenes,
    ::testing::Values(
        OtroPuesto{"DiscsRaisedWhileTheOtherStoresOrder200", DiscosA12, kOrden200EnOtroPuesto, OtroPuesto::Grabada,
                   {"DISCO-CORTE115|-12|-12|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199}, "pcccccc"},
        OtroPuesto{"DiscsTypedWhileTheOtherStoresOrder200", DosDiscosMas, kOrden200EnOtroPuesto, OtroPuesto::Grabada,
                   {kDisco199, "DISCO-CORTE115|-2|-2|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199}, "pcccccc"},
        OtroPuesto{"DiscsRaisedWhileTheOtherAddsOrder200ToTheVoucher", DiscosA12, kOrden200EnElVale, OtroPuesto::Unida,
                   {"DISCO-CORTE115|-12|-12|" + k199 + "|5", "DISCO-CORTE115|-5|-5|" + k200 + "|6",
                    "ELECTRODO-2.5|-1|-5|" + k200 + "|7", kElectrodo198, kHoja199, kMecha199},
                   "pcccccc"},
        OtroPuesto{"DiscsTypedWhileTheOtherAddsOrder200ToTheVoucher", DosDiscosMas, kOrden200EnElVale, OtroPuesto::Unida,
                   {kDisco199, "DISCO-CORTE115|-2|-2|" + k199 + "|5", "DISCO-CORTE115|-5|-5|" + k200 + "|6",
                    "ELECTRODO-2.5|-1|-5|" + k200 + "|7", kElectrodo198, kHoja199, kMecha199},
                   "pcccccc"},
        OtroPuesto{"DiscsRaisedWhileTheOtherStoresOrder198sDiscs", DiscosA12, kDiscos198EnOtroPuesto, OtroPuesto::Grabada,
                   {"DISCO-CORTE115|-12|-12|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199}, "cccccpp"},
        OtroPuesto{"DiscsTypedWhileTheOtherStoresOrder198sDiscs", DosDiscosMas, kDiscos198EnOtroPuesto, OtroPuesto::Grabada,
                   {kDisco199, "DISCO-CORTE115|-2|-2|" + k199 + "|5", kElectrodo198, kHoja199, kMecha199}, "cccccpp"},
        // The other station issued order 199's own discs: refused.
        OtroPuesto{"DiscsRaisedWhileTheOtherIssuesThisOrdersDiscs", DiscosA12, kDiscos199EnOtroPuesto,
                   OtroPuesto::Rehusada, {kElectrodo198}, "pcppcpp"}),
    [](const ::testing::TestParamInfo<OtroPuesto> &i) { return std::string(i.param.nombre); });

// A supervisor's change where "Autorizar Manual" of order 199 opens on its
// stored part (its discs deleted at its confirmation, so the order is still
// offered): the loaded discs deleted again and the stored drills lowered to
// 3, while another station stores order 200 under another number. The
// change is stored: no line of order 199 was issued elsewhere.
TEST_F(OrdenGuardada, ASupervisorsChangeIsStoredWhileAnotherStationStoresAnotherOrder)
{
    Autoriza(kSolicitud8, kOp199, [&](FrmMvStock &v) {
        const int fila = LineaQueNombra(v, "DISCO-CORTE115", 5);
        ASSERT_GT(fila, 0);
        Borra(v, fila);
        GrabaConMotivo(v);
    });
    ASSERT_EQ(Estampas(kSolicitud8), "ppccppp");
    const qsizetype desde = ops->prompts().size();
    Autoriza(kSolicitud8, kOp199, [&](FrmMvStock &v) {
        const int discos = LineaQueNombra(v, "DISCO-CORTE115", 5);
        ASSERT_GT(discos, 0);
        Borra(v, discos);
        const int mechas = LineaQueNombra(v, "MECHA-8MM", 4);
        ASSERT_GT(mechas, 0);
        TecleaCelda(v, mechas, FrmMvStock::colCantidad, "3\r");
        OtroPuestoAlGrabar(kOrden200EnOtroPuesto);
        GrabaConMotivo(v);
        EXPECT_TRUE(v.pComprobanteGrabado);
    });
    dbtext::gTrace = nullptr;
    const QString dichos = ops->prompts().mid(desde).join(" | ");
    EXPECT_FALSE(dichos.contains("otro puesto")) << dichos.toStdString();
    EXPECT_EQ(Guardadas(), QStringList({kHoja199, "MECHA-8MM|-3|-3|" + k199 + "|4"})) << dichos.toStdString();
    EXPECT_EQ(Estampas(kSolicitud8), "ppccpcc");
    EXPECT_TRUE(Listada(kSolicitud8, kOp199));
    Saldos("after both stations");
}

// A voucher of request 8 as an earlier build wrote it, before its rows named
// request lines: order 198's discs, and 2 kg of electrodes under order 199,
// which asks none; order 198's electrodes pending. Saved again unchanged in
// the stock window it moves nothing: each row stays as it was stored, the
// electrodes on order 199 naming no line, and order 198's electrodes stay
// pending and offered.
TEST_F(OrdenGuardada, AnEarlierBuildsRowNamingNoLineStaysWhereItWasAtAnUnchangedSave)
{
    for (const QString &fila : {"'DISCO-CORTE115', 'UN', -20, -20, '" + kOp198 + "'",
                                "'ELECTRODO-2.5', 'KG', -2, -2, '" + kOp199 + "'"})
        Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, IdUnidad, "
                "Cantidad, CantidadUD, Tc_Origen, IdComprobante_Origen, Anulado) VALUES ('SPNL', '" + kSolicitud8 +
                "', '20261214 00:00:00', 'PA01', '   1', " + fila.section(',', 0, 3) + ", 'OP', " +
                fila.section(',', 4, 4) + ", 0)");
    Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = '" + kSolicitud8 +
            "' AND Secuencia = 1");
    const QStringList antes{"DISCO-CORTE115|-20|-20|" + k198 + "|0", "ELECTRODO-2.5|-2|-2|" + k199 + "|0"};
    ASSERT_EQ(Guardadas(), antes);
    GrabaSinCambios(kSolicitud8);
    EXPECT_EQ(Guardadas(), antes) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Estampas(kSolicitud8), "cpppppp");
    EXPECT_TRUE(Listada(kSolicitud8, kOp198));
    GrabaSinCambios(kSolicitud8);
    EXPECT_EQ(Guardadas(), antes) << "saved a second time unchanged";
    Saldos("saved unchanged");
}


// Seeded lives of request 8 with pieces beyond its orders' lines: orders
// confirmed by "Autorizar Manual" with loaded rows deleted, rows raised
// beyond their lines and pieces typed beside lines already covered; the
// voucher called up in the stock window with rows raised beyond their
// lines, and a line's only row deleted. After every save each row naming a
// line is stored under that line's order, a line is stamped exactly while a
// row names it, every order with a pending line is offered. At the end
// every order still offered is confirmed as loaded: of each article there
// leaves exactly what the request asks plus what was put beyond, for a
// piece beyond one order never stamped another order's line. Saved again
// unchanged, the same rows; annulled, every line pending.
// MAS_ALLA_SEMILLA moves the seeds to start there.
class SemillaMasAlla : public OrdenGuardada, public ::testing::WithParamInterface<int> {};

TEST_P(SemillaMasAlla, PiecesBeyondAnOrderStayOnIt)
{
    const char *e = std::getenv("MAS_ALLA_SEMILLA");
    const unsigned semilla = (e ? unsigned(std::strtoul(e, nullptr, 10)) : 20261220u) + unsigned(GetParam());
    std::printf("semilla %u\n", semilla);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (MAS_ALLA_SEMILLA=" + std::to_string(semilla) +
                 " and --gtest_filter='*SemillaMasAlla*/0' repeat it)");
    std::mt19937 azar(semilla);
    const auto al = [&](int k) { return int(azar() % unsigned(k)); };
    // Request 8's lines: sequence to article, order and what it asks in the
    // article's own unit.
    struct LineaPedida {
        QString articulo, orden;
        double base;
    };
    std::map<int, LineaPedida> pedidas;
    for (const QString &l : Consulta("SELECT Secuencia, RTRIM(IdArticulo), RTRIM(CpteOrigen), Cantidad, UniMed FROM "
                                     "SOLICITUDPNLDET WHERE NroSolicitud = '" + kSolicitud8 + "'"))
        pedidas[l.section('|', 0, 0).toInt()] = {l.section('|', 1, 1), l.section('|', 2, 2),
                                                 l.section('|', 3, 3).toDouble() * (l.section('|', 4, 4) == "CJ" ? 5 : 1)};
    std::map<QString, double> masAlla;  // put beyond, by article, in its own unit
    QStringList hecho;
    const auto base = [](FrmMvStock &v, int fila) {
        return stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colCantidad)) *
               (v.MSFlexGrid2->TextMatrix(fila, FrmMvStock::colUnidad).trimmed() == "CJ" ? 5 : 1);
    };
    const auto nombrada = [](FrmMvStock &v, int fila) {
        return int(v.MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen).toDouble());
    };
    // What the grid's rows naming line `s` hold, in the article's unit.
    const auto tiene = [&](FrmMvStock &v, int s) {
        double q = 0;
        for (int f = 1; f < v.MSFlexGrid2->Rows(); ++f)
            if (nombrada(v, f) == s && !v.MSFlexGrid2->TextMatrix(f, FrmMvStock::colArticulo).trimmed().isEmpty())
                q += base(v, f);
        return q;
    };
    const auto filasDe = [&](FrmMvStock &v, int s) {
        int n = 0;
        for (int f = 1; f < v.MSFlexGrid2->Rows(); ++f)
            n += nombrada(v, f) == s && !v.MSFlexGrid2->TextMatrix(f, FrmMvStock::colArticulo).trimmed().isEmpty();
        return n;
    };
    // The grid's rows not called up from the stored voucher.
    const auto propias = [](FrmMvStock &v) {
        int n = 0;
        for (int f = 1; f < v.MSFlexGrid2->Rows(); ++f)
            n += !v.MSFlexGrid2->TextMatrix(f, FrmMvStock::colArticulo).trimmed().isEmpty() &&
                 !comoseguardo::Anotado(*v.MSFlexGrid2, f);
        return n;
    };
    // One to three changes in a window; `orden` is the order confirmed
    // there, empty in the stock window.
    const auto cambia = [&](FrmMvStock &v, const QString &orden) {
        vb::MSFlexGrid *g = v.MSFlexGrid2;
        // The lines pieces were typed beside in this window: their row
        // deleted, those pieces would issue them short, none beyond.
        QSet<int> conTecleadas;
        for (int k = 0, cambios = 1 + al(3); k < cambios && !HasFatalFailure(); ++k) {
            QList<int> filas;
            for (int f = 1; f < g->Rows(); ++f)
                if (!g->TextMatrix(f, FrmMvStock::colArticulo).trimmed().isEmpty() && nombrada(v, f) > 0)
                    filas << f;
            if (filas.isEmpty())
                return;
            const int fila = filas[al(int(filas.size()))];
            const int s = nombrada(v, fila);
            const LineaPedida &l = pedidas.at(s);
            const bool cubierta = tiene(v, s) >= l.base - 1e-9;
            switch (al(3)) {
            case 0:
                // A line's only row, as it asks, deleted: the line pending
                // again. "Autorizar Manual" keeps a loaded row of its own.
                if (filas.size() > 1 && filasDe(v, s) == 1 && std::abs(base(v, fila) - l.base) < 1e-9 &&
                    !conTecleadas.contains(s) &&
                    (orden.isEmpty() || comoseguardo::Anotado(*g, fila) || propias(v) > 1)) {
                    Borra(v, fila);
                    hecho << "line " + QString::number(s) + "'s row deleted";
                }
                break;
            case 1:
                // A row of a covered line raised beyond it.
                if (cubierta) {
                    const double q = stocktexto::CantidadOCero(g->TextMatrix(fila, FrmMvStock::colCantidad));
                    const int mas = 1 + al(3);
                    const double antes = base(v, fila);
                    TecleaCelda(v, fila, FrmMvStock::colCantidad, QString::number(q + mas) + "\r");
                    masAlla[l.articulo] += base(v, fila) - antes;
                    hecho << "line " + QString::number(s) + "'s row raised by " + QString::number(mas);
                }
                break;
            default:
                // Pieces typed beside a covered line of the order confirmed.
                if (cubierta && l.orden == orden && l.articulo != "ELECTRODO-2.5") {
                    const int mas = 1 + al(3);
                    Teclea(v, l.articulo, QString::number(mas));
                    masAlla[l.articulo] += mas;
                    conTecleadas.insert(s);
                    hecho << "typed " + l.articulo + " " + QString::number(mas) + " beside line " + QString::number(s);
                }
            }
        }
    };
    // What must hold after every save.
    const auto comprueba = [&](const char *momento) {
        SCOPED_TRACE(hecho.join("; ").toStdString());
        for (const QString &f : Consulta("SELECT E.Id_Origen, RTRIM(E.IdComprobante_Origen), RTRIM(D.CpteOrigen) FROM "
                                         "V_MV_STOCK E JOIN SOLICITUDPNLDET D ON D.NroSolicitud = '" + kSolicitud8 +
                                         "' AND D.Secuencia = E.Id_Origen WHERE E.TC = 'SPNL' AND E.Anulado = 0"))
            EXPECT_EQ(f.section('|', 1, 1), f.section('|', 2, 2)) << "a row naming line " << f.section('|', 0, 0).toStdString()
                                                                  << " under another order, " << momento;
        Comprueba({kOp198, kOp199, kOp200}, momento);
    };
    QStringList ordenes{kOp198, kOp199, kOp200};
    std::shuffle(ordenes.begin(), ordenes.end(), azar);
    for (int paso = 0; paso < 6 && !HasFailure(); ++paso) {
        QStringList ofrecidas;
        for (const QString &o : ordenes)
            if (Listada(kSolicitud8, o))
                ofrecidas << o;
        const bool guardado = !Guardadas().isEmpty();
        if (!ofrecidas.isEmpty() && (!guardado || al(2))) {
            const QString orden = ofrecidas[al(int(ofrecidas.size()))];
            hecho << "\"Autorizar Manual\" of " + orden;
            Autoriza(kSolicitud8, orden, [&](FrmMvStock &v) {
                cambia(v, orden);
                GrabaConMotivo(v);
            });
        } else if (guardado) {
            hecho << "the stock window";
            CambiaEnVentana([&](FrmMvStock &v) { cambia(v, QString()); });
        }
        ASSERT_FALSE(HasFatalFailure());
        comprueba("after a save");
    }
    // Every order still offered, confirmed as loaded.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const QString &o : ordenes)
            if (Listada(kSolicitud8, o)) {
                hecho << "\"Autorizar Manual\" of " + o + " as loaded";
                AutorizaCon(o);
            }
    comprueba("every order offered confirmed");
    SCOPED_TRACE(hecho.join("; ").toStdString());
    std::map<QString, double> pide, salio;
    for (const auto &[s, l] : pedidas)
        pide[l.articulo] += l.base;
    for (const QString &f : Guardadas())
        salio[f.section('|', 0, 0)] -= f.section('|', 2, 2).toDouble();
    for (const QString &a : kArticulos)
        EXPECT_NEAR(salio[a], pide[a] + masAlla[a], 1e-9) << a.toStdString() << "\n" << Guardadas().join('\n').toStdString();
    const QStringList filas = Guardadas();
    GrabaSinCambios(kSolicitud8);
    EXPECT_EQ(Guardadas(), filas) << "saved again unchanged";
    AnulaDesdeVentana(kSolicitud8);
    EXPECT_EQ(Estampas(kSolicitud8), "ppppppp");
    Saldos("after the annulment");
}

INSTANTIATE_TEST_SUITE_P(Solicitud8, SemillaMasAlla, ::testing::Range(0, 4));


// Drills typed in the stock window while the voucher held order 198 only:
// no order it took asks them, so the row names no line. "Autorizar Manual"
// of order 199 then loads its drills' line less those 3: 1 of 4. The
// person changes the stored drills and the loaded line: when what is left
// would issue the line short of what it asks (the 3 deleted or lowered, the
// loaded 1 as it was), the save is refused, saying why, and nothing is
// stored: the line stays pending, offered for what it lacks. Completed, or
// with the drills as they were, the line is issued once.
struct Descontada {
    const char *nombre;
    double guardadas;  // what the stored drills row is left holding (0: deleted)
    double cargada;    // what the loaded drills line is left holding
    bool rehusada;
    QStringList mechas;  // the drills rows stored then
};
void PrintTo(const Descontada &c, std::ostream *os)
{
    *os << c.nombre;
}
class LineaDescontada : public OrdenGuardada, public ::testing::WithParamInterface<Descontada> {};

TEST_P(LineaDescontada, IsNeverClosedShortByRowsTheLoadCountedAndThePersonDeleted)
{
    const Descontada &c = GetParam();
    AutorizaCon(kOp198);
    CambiaEnVentana([&](FrmMvStock &v) { Teclea(v, "MECHA-8MM", "3"); });
    ASSERT_TRUE(Guardadas().contains("MECHA-8MM|-3|-3|" + k198 + "|0")) << Guardadas().join('\n').toStdString();
    const qsizetype desde = ops->prompts().size();
    Autoriza(kSolicitud8, kOp199, [&](FrmMvStock &v) {
        const int cargada = LineaQueNombra(v, "MECHA-8MM", 4);
        ASSERT_GT(cargada, 0);
        ASSERT_EQ(stocktexto::CantidadOCero(v.MSFlexGrid2->TextMatrix(cargada, FrmMvStock::colCantidad)), 1);
        if (c.cargada == 0)
            Borra(v, cargada);
        else if (c.cargada != 1)
            TecleaCelda(v, cargada, FrmMvStock::colCantidad, QString::number(c.cargada) + "\r");
        const int guardada = Linea(v, "MECHA-8MM", 3);
        ASSERT_GT(guardada, 0);
        if (c.guardadas == 0)
            Borra(v, guardada);
        else if (c.guardadas != 3)
            TecleaCelda(v, guardada, FrmMvStock::colCantidad, QString::number(c.guardadas) + "\r");
        QLineEdit *motivo = v.Campo("IdMotivoStock");
        motivo->setText("1");
        v.CampoValida(motivo);
        ops->answerMsg(ui::vbYes).answerMsg(c.rehusada ? ui::vbOK : ui::vbNo);
        QString clave = "GRABAR";
        v.Toolvex1_Event9(clave);
        EXPECT_EQ(v.pComprobanteGrabado, !c.rehusada);
        if (c.rehusada)
            v.reject();
    });
    const QString dichos = ops->prompts().mid(desde).join(" | ");
    EXPECT_EQ(dichos.contains("La línea de MECHA-8MM de OP 000100000199X se cargó descontando"), c.rehusada)
        << dichos.toStdString();
    QStringList mechas;
    for (const QString &f : Guardadas())
        if (f.startsWith("MECHA-8MM|"))
            mechas << f;
    EXPECT_EQ(mechas, c.mechas);
    EXPECT_EQ(Estampas(kSolicitud8).mid(3, 1), c.rehusada || c.mechas.isEmpty() ? "p" : "c");
    Comprueba(OrdenesGuardadas() + QSet<QString>{kOp198}, "after the confirmation of order 199");
    if (!c.rehusada)
        return;
    // The drills given back in the stock window: the line is offered whole.
    CambiaEnVentana([&](FrmMvStock &v) {
        const int fila = Linea(v, "MECHA-8MM", 3);
        ASSERT_GT(fila, 0);
        Borra(v, fila);
    });
    ASSERT_TRUE(Listada(kSolicitud8, kOp199));
    AutorizaCon(kOp199);
    mechas.clear();
    for (const QString &f : Guardadas())
        if (f.startsWith("MECHA-8MM|"))
            mechas << f;
    EXPECT_EQ(mechas, QStringList{kMecha199});
    Comprueba({kOp198, kOp199}, "order 199 confirmed as loaded");
}

INSTANTIATE_TEST_SUITE_P(
    Solicitud8, LineaDescontada,
    ::testing::Values(
        Descontada{"SavedAsLoaded", 3, 1, false, {"MECHA-8MM|-1|-1|" + k199 + "|4", "MECHA-8MM|-3|-3|" + k199 + "|4"}},
        Descontada{"TheStoredDrillsDeleted", 0, 1, true, {"MECHA-8MM|-3|-3|" + k198 + "|0"}},
        Descontada{"TheStoredDrillsLowered", 2, 1, true, {"MECHA-8MM|-3|-3|" + k198 + "|0"}},
        Descontada{"TheStoredDrillsDeletedAndTheLoadedLineCompleted", 0, 4, false, {kMecha199}},
        Descontada{"TheStoredDrillsLoweredAndTheLoadedLineCompleted", 2, 2, false,
                   {"MECHA-8MM|-2|-2|" + k199 + "|4", "MECHA-8MM|-2|-2|" + k199 + "|4"}},
        // Both deleted: the line is pending again, offered whole.
        Descontada{"TheStoredDrillsAndTheLoadedLineDeleted", 0, 0, false, {}}),
    [](const ::testing::TestParamInfo<Descontada> &i) { return std::string(i.param.nombre); });

} // namespace
