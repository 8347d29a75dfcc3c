// Request 8 asks discs under orders 198, 199 and 200, electrodes in kilos
// under order 198 and in boxes under order 200. A part stored by "Autorizar
// Manual" is called up by its number in the stock window and changed there:
// a row raised, lowered, deleted or typed over, or a row typed beside them.
// Every row stays on an order the voucher took, the lines of an order no
// voucher took are neither issued nor stamped, and the request list still
// offers that order.
#include "OrdenTomadaFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"

#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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

} // namespace
