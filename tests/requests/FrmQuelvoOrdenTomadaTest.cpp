// Request 33 asks 30 screws under work order 121 and half a box (50 screws,
// loaded in pieces) under work order 122. The station takes one order on
// "Autorizar Manual" and gives less, as much, or more than its line asks:
// over the loaded line's quantity (in pieces or boxes), on a line typed
// after deleting it, or read from a collector file in the stock window. Only the taken order's line is
// charged and stamped; the other order's line stays pending and is offered
// by the list, and its own confirmation later issues it whole. A request
// line that names no order keeps none through every later save, and a
// voucher saved again unchanged keeps every row's supplier account.
#include "OrdenTomadaFixture.h"
#include "support/TecladoPostado.h"
#include "support/TemporalesEnPrueba.h"

#include "briscanet2/BriscaNet2.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>

using namespace quelvo_test;

namespace {

const QString kSolicitud = QStringLiteral("000100000033X");
const QString kOt121 = QStringLiteral("000100000121X"), kOt122 = QStringLiteral("000100000122X");

} // namespace

// One article on two orders, the station on one of them, a figure below,
// equal to or above its line, given over the loaded line, on a line typed
// after deleting it, or read from a collector file in the stock window.
struct Lectura {
    const char *nombre;
    bool orden121;       // the station takes order 121's row; else order 122's
    // 'c' over the loaded cell, 'b' there in boxes; 'l' a new line, 'n' one
    // in boxes; 'a' a collector file
    char camino;
    const char *cifra;   // as typed or read
    QString fila;        // the one row stored: unit|quantity|base
};
void PrintTo(const Lectura &c, std::ostream *os)
{
    *os << c.nombre;
}
class LecturaEnOrdenTomada : public OrdenTomada, public ::testing::WithParamInterface<Lectura> {};

TEST_P(LecturaEnOrdenTomada, ChargesAndStampsOnlyTheTakenOrdersLine)
{
    const Lectura &c = GetParam();
    Solicitud(kSolicitud, {"TORN-M8X20|30|UN|OT|" + kOt121, "TORN-M8X20|0.5|CJ|OT|" + kOt122});
    const QString tomada = c.orden121 ? kOt121 : kOt122, otra = c.orden121 ? kOt122 : kOt121;
    const QString linea = c.orden121 ? "1" : "2";
    Autoriza(kSolicitud, tomada, [&](FrmMvStock &v) {
        ASSERT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), "TORN-M8X20");
        ASSERT_TRUE(v.MSFlexGrid2->TextMatrix(2, FrmMvStock::colArticulo).trimmed().isEmpty());
        if (c.camino == 'c' || c.camino == 'b') {
            if (c.camino == 'b')
                TecleaCelda(v, 1, FrmMvStock::colUnidad, "CJ\r");
            TecleaCelda(v, 1, FrmMvStock::colCantidad, QString(c.cifra) + "\r");
        } else {
            v.MSFlexGrid2->SetRowCol(1, FrmMvStock::colArticulo);
            ops->answerMsg(ui::vbYes);
            v.MSFlexGrid2_KeyDown(46, 0);
            ASSERT_TRUE(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed().isEmpty());
            if (c.camino == 'l' || c.camino == 'n') {
                TecleaCelda(v, 1, FrmMvStock::colArticulo, "TORN-M8X20\r");
                if (c.camino == 'n')
                    TecleaCelda(v, 1, FrmMvStock::colUnidad, "CJ\r");
                TecleaCelda(v, 1, FrmMvStock::colCantidad, QString(c.cifra) + "\r");
            } else {
                QString archivo = ArchivoColector("TORN-M8X20\t" + QByteArray(c.cifra) + "\t33\r\n");
                v.ImportarDatos(archivo);
            }
        }
        GrabaConMotivo(v);
    });
    ASSERT_FALSE(HasFatalFailure());
    const QStringList filas{"TORN-M8X20|" + c.fila + "|OT|" + tomada + "|" + linea + "|P0002|false"};
    EXPECT_EQ(Filas(kSolicitud), filas) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Estampas(kSolicitud), c.orden121 ? "cp" : "pc");
    EXPECT_TRUE(Listada(kSolicitud, otra));
    EXPECT_FALSE(Listada(kSolicitud, tomada));
    Saldos("after the taken order's save");
    // Called up and saved unchanged: the same row.
    GrabaSinCambios(kSolicitud);
    EXPECT_EQ(Filas(kSolicitud), filas);
    EXPECT_EQ(Estampas(kSolicitud), c.orden121 ? "cp" : "pc");
    // The other order, confirmed as loaded, issues its whole line.
    Autoriza(kSolicitud, otra);
    const QString suya = c.orden121 ? "TORN-M8X20|UN|-50|-50|OT|" + kOt122 + "|2|P0002|false"
                                    : "TORN-M8X20|UN|-30|-30|OT|" + kOt121 + "|1|P0002|false";
    EXPECT_EQ(Filas(kSolicitud), filas + QStringList{suya});
    EXPECT_EQ(Estampas(kSolicitud), "cc");
    Saldos("after the other order's save");
    // Annulled, every line is pending again and the screws are back.
    AnulaDesdeVentana(kSolicitud);
    EXPECT_EQ(Estampas(kSolicitud), "pp");
    EXPECT_NEAR(Stock::ControlStock("PA01", "TORN-M8X20", "UN"), 100, 1e-9);
    Saldos("after the annulment");
}

INSTANTIATE_TEST_SUITE_P(
    DosOrdenes, LecturaEnOrdenTomada,
    ::testing::Values(Lectura{"Below121OverTheCell", true, 'c', "29", "UN|-29|-29"},
                      Lectura{"Equal121OverTheCell", true, 'c', "30", "UN|-30|-30"},
                      Lectura{"Above121OverTheCell", true, 'c', "31", "UN|-31|-31"},
                      Lectura{"Below121OnANewLine", true, 'l', "29", "UN|-29|-29"},
                      Lectura{"Above121OnANewLine", true, 'l', "31", "UN|-31|-31"},
                      Lectura{"Equal121FromAFile", true, 'a', "30", "UN|-30|-30"},
                      Lectura{"Above121FromAFile", true, 'a', "31", "UN|-31|-31"},
                      Lectura{"Below122OverTheCell", false, 'c', "49", "UN|-49|-49"},
                      Lectura{"Equal122OverTheCell", false, 'c', "50", "UN|-50|-50"},
                      Lectura{"Above122OverTheCell", false, 'c', "51", "UN|-51|-51"},
                      Lectura{"Above122InBoxesOverTheCell", false, 'b', "0,6", "CJ|-0.6|-60"},
                      Lectura{"Below122InBoxesOnANewLine", false, 'n', "0,4", "CJ|-0.4|-40"},
                      Lectura{"Below122OnANewLine", false, 'l', "49", "UN|-49|-49"},
                      Lectura{"Above122OnANewLine", false, 'l', "51", "UN|-51|-51"},
                      Lectura{"Equal122FromAFile", false, 'a', "50", "UN|-50|-50"},
                      Lectura{"Above122FromAFile", false, 'a', "60", "UN|-60|-60"}),
    [](const ::testing::TestParamInfo<Lectura> &i) { return std::string(i.param.nombre); });

// Request 34 asks 3 screws under work order 121 and 2 gloves under no
// order. However it is confirmed, the gloves' row is stored under none and
// keeps none (and the screws' row its order) through every later part and
// every save that changes nothing: "Autorizar Manual" on the order's row
// then on the row of no order, the other way round, or the collector
// reading both; or a row an earlier build stored with an empty text.
struct SinOrden {
    const char *nombre;
    std::function<void(OrdenTomada &)> confirma;
    QString guantes;  // the gloves' order type|number as stored ("null" for NULL)
};
void PrintTo(const SinOrden &c, std::ostream *os)
{
    *os << c.nombre;
}
class LineaSinOrden : public OrdenTomada, public ::testing::WithParamInterface<SinOrden> {};
const QString kSinOrden = QStringLiteral("000100000034X");

TEST_P(LineaSinOrden, KeepsNoneThroughEveryLaterSave)
{
    const SinOrden &c = GetParam();
    Solicitud(kSinOrden, {"TORN-M8X20|3|UN|OT|" + kOt121, "GUANTE-NIT9|2|UN||"});
    c.confirma(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList filas{"TORN-M8X20|UN|-3|-3|OT|" + kOt121 + "|1|P0002|false",
                            "GUANTE-NIT9|UN|-2|-2|" + c.guantes + "|2|null|false"};
    QStringList guardadas = Filas(kSinOrden);
    guardadas.sort();
    QStringList esperadas = filas;
    esperadas.sort();
    EXPECT_EQ(guardadas, esperadas) << ops->prompts().join(" | ").toStdString();
    EXPECT_EQ(Estampas(kSinOrden), "cc");
    const QStringList antes = Filas(kSinOrden);
    GrabaSinCambios(kSinOrden);
    EXPECT_EQ(Filas(kSinOrden), antes);
    GrabaSinCambios(kSinOrden);
    EXPECT_EQ(Filas(kSinOrden), antes);
    Saldos("saved again unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Caminos, LineaSinOrden,
    ::testing::Values(
        SinOrden{"TheOrdersRowThenTheRowOfNone",
                 [](OrdenTomada &t) {
                     t.Autoriza(kSinOrden, kOt121);
                     t.Autoriza(kSinOrden, "");
                 },
                 "null|null"},
        SinOrden{"TheRowOfNoneThenNothingLeft",
                 [](OrdenTomada &t) { t.Autoriza(kSinOrden, ""); }, "null|null"},
        SinOrden{"TheRowOfNoneWithoutTheScrewsThenTheOrdersRow",
                 [](OrdenTomada &t) {
                     auto &u = t;
                     u.Autoriza(kSinOrden, "", [&](FrmMvStock &v) {
                         ASSERT_EQ(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), "TORN-M8X20");
                         v.MSFlexGrid2->SetRowCol(1, FrmMvStock::colArticulo);
                         t.ops->answerMsg(ui::vbYes);
                         v.MSFlexGrid2_KeyDown(46, 0);
                         u.GrabaConMotivo(v);
                     });
                     u.Autoriza(kSinOrden, kOt121);
                 },
                 "null|null"},
        SinOrden{"TheCollectorReadingBoth",
                 [](OrdenTomada &t) {
                     t.DesdeColector("TORN-M8X20\t3\t34\r\nGUANTE-NIT9\t2\t34\r\n");
                 },
                 "null|null"},
        SinOrden{"TheGlovesStoredWithAnEmptyTextByAnEarlierBuildThenTheOrdersRow",
                 [](OrdenTomada &t) {
                     auto &u = t;
                     u.Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, "
                               "IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, "
                               "IdComprobante_Origen, Id_Origen, Anulado) VALUES ('SPNL', '" + kSinOrden +
                               "', '20261214 00:00:00', 'PA01', '   1', 'GUANTE-NIT9', 'UN', -2, -2, 'UN', '', '', 2, 0)");
                     u.Ejecuta("UPDATE SOLICITUDPNLDET SET FhHsConfirmacion = '20261214 10:00:00' WHERE NroSolicitud = '" +
                               kSinOrden + "' AND Secuencia = 2");
                     u.Autoriza(kSinOrden, kOt121);
                 },
                 "|"}),
    [](const ::testing::TestParamInfo<SinOrden> &i) { return std::string(i.param.nombre); });

// A request voucher's second part: its lines take each article's own
// supplier account, not the one the header shows from the stored part's
// first row, whichever article came first; saved again unchanged, every
// row keeps its account.
TEST_F(OrdenTomada, ALaterPartsRowsTakeTheirArticlesAccountNotTheHeaders)
{
    for (const bool tornillosPrimero : {true, false}) {
        SCOPED_TRACE(tornillosPrimero ? "the screws (account P0002) first" : "the gloves (no account) first");
        const QString nro = tornillosPrimero ? kSolicitud : kSinOrden;
        const QString tornillos = tornillosPrimero ? kOt121 : kOt122, guantes = tornillosPrimero ? kOt122 : kOt121;
        Solicitud(nro, tornillosPrimero ? QStringList{"TORN-M8X20|3|UN|OT|" + kOt121, "GUANTE-NIT9|2|UN|OT|" + kOt122}
                                        : QStringList{"GUANTE-NIT9|2|UN|OT|" + kOt121, "TORN-M8X20|3|UN|OT|" + kOt122});
        Autoriza(nro, kOt121);
        Autoriza(nro, kOt122);
        const QString tornillo = "TORN-M8X20|UN|-3|-3|OT|" + tornillos + "|" + (tornillosPrimero ? "1" : "2") + "|P0002|false";
        const QString guante = "GUANTE-NIT9|UN|-2|-2|OT|" + guantes + "|" + (tornillosPrimero ? "2" : "1") + "|null|false";
        const QStringList filas = tornillosPrimero ? QStringList{tornillo, guante} : QStringList{guante, tornillo};
        EXPECT_EQ(Filas(nro), filas) << ops->prompts().join(" | ").toStdString();
        GrabaSinCambios(nro);
        EXPECT_EQ(Filas(nro), filas);
        EXPECT_EQ(Estampas(nro), "cc");
    }
}

// Seeded requests asking screws under two or three work orders, each in
// pieces or in boxes (a box holds 100), and now and then the gloves under
// one of them: "Autorizar Manual" on one order, the screws given below, at
// or above what that order asks, over its loaded lines, on lines typed in
// pieces or boxes, or read from a collector file, in one or several pieces.
// Every screw row names a line of the taken order and is stored under it;
// only the taken order's lines a row issues are stamped (a screw line the
// screws given do not reach stays pending, its order listed) and every
// other order is still listed; the screws that left are the sum of what was given; saved again
// unchanged, every row is as it was; the kept balance is the plain sum.
// ORDEN_TOMADA_SEMILLA repeats a seed.
TEST_F(OrdenTomada, SeededReadsOnOneOfSeveralOrdersStayWithinIt)
{
    unsigned semilla = 20261217;
    int vueltas = 8;
    if (const char *e = std::getenv("ORDEN_TOMADA_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        vueltas = 1;
    }
    const QStringList ordenes{kOt121, kOt122, "000100000123X"};
    for (int n = 0; n < vueltas && !HasFailure(); ++n, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (ORDEN_TOMADA_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        const QString nro = QString("0001%1X").arg(40 + n, 8, 10, QChar('0'));
        // The request: one or two screw lines per order, in pieces or boxes.
        const int cuantas = 2 + al(2);
        QStringList lineas;
        std::map<int, QString> ordenDe;
        std::map<QString, double> pideOrden;  // screws each order asks, in pieces
        for (int o = 0; o < cuantas; ++o)
            for (int k = 1 + al(2); k > 0; --k) {
                const bool cajas = al(2) == 0;
                const int piezas = cajas ? 10 * (1 + al(4)) : 1 + al(12);
                lineas << QString("TORN-M8X20|%1|%2|OT|%3")
                              .arg(cajas ? QString::number(piezas / 100.0) : QString::number(piezas),
                                   cajas ? "CJ" : "UN", ordenes[o]);
                ordenDe[int(lineas.size())] = ordenes[o];
                pideOrden[ordenes[o]] += piezas;
            }
        if (al(2)) {
            lineas << "GUANTE-NIT9|2|UN|OT|" + ordenes[al(cuantas)];
            ordenDe[int(lineas.size())] = lineas.last().section('|', 4, 4);
        }
        Solicitud(nro, lineas);
        const QString tomada = ordenes[al(cuantas)];
        const double pide = pideOrden[tomada];
        // Below, at or above what the taken order asks.
        const double total = std::max(1.0, pide + double(al(3) - 1) * (1 + al(5)));
        const int camino = al(3);
        std::string hecho = "order " + tomada.toStdString() + ", " + std::to_string(total) + " screws by road " +
                            std::to_string(camino) + " of " + lineas.join(";").toStdString();
        SCOPED_TRACE(hecho);
        Autoriza(nro, tomada, [&](FrmMvStock &v) {
            vb::MSFlexGrid *g = v.MSFlexGrid2;
            // The loaded screws' lines, emptied of the screws as needed.
            QList<int> tornillos;
            for (int fila = 1; fila < g->Rows(); ++fila)
                if (g->TextMatrix(fila, FrmMvStock::colArticulo).trimmed() == "TORN-M8X20")
                    tornillos << fila;
            ASSERT_FALSE(tornillos.isEmpty());
            if (camino == 0) {
                // Over the loaded lines: all but the last as loaded, the
                // last given what is left, in pieces.
                double resto = total;
                for (int fila : tornillos.mid(0, tornillos.size() - 1))
                    resto -= Stock::ConvierteCantidadEquivalencia("TORN-M8X20", "UN",
                                                                  stocktexto::CantidadOCero(g->TextMatrix(fila, FrmMvStock::colCantidad)),
                                                                  g->TextMatrix(fila, FrmMvStock::colUnidad).trimmed());
                if (resto >= 1) {
                    TecleaCelda(v, tornillos.last(), FrmMvStock::colUnidad, "UN\r");
                    TecleaCelda(v, tornillos.last(), FrmMvStock::colCantidad, QString::number(resto) + "\r");
                    return GrabaConMotivo(v);
                }
            }
            for (int k = int(tornillos.size()) - 1; k >= 0; --k) {
                g->SetRowCol(tornillos[k], FrmMvStock::colArticulo);
                ops->answerMsg(ui::vbYes);
                v.MSFlexGrid2_KeyDown(46, 0);
            }
            // In one to three pieces, typed (in pieces or whole boxes) or read.
            double resto = total;
            QByteArray archivo;
            for (int pieza = 1 + al(3); pieza > 0 && resto > 0; --pieza) {
                const double q = pieza == 1 ? resto : std::max(1.0, std::floor(resto / 2));
                resto -= q;
                if (camino == 2) {
                    archivo += "TORN-M8X20\t" + QByteArray::number(q) + "\t" + nro.mid(4, 8).toLatin1() + "\r\n";
                    continue;
                }
                int fila = 1;
                while (fila < g->Rows() && !g->TextMatrix(fila, FrmMvStock::colArticulo).trimmed().isEmpty())
                    ++fila;
                TecleaCelda(v, fila, FrmMvStock::colArticulo, "TORN-M8X20\r");
                const bool cajas = std::fmod(q, 100) == 0 && al(2) == 0;
                if (cajas)
                    TecleaCelda(v, fila, FrmMvStock::colUnidad, "CJ\r");
                TecleaCelda(v, fila, FrmMvStock::colCantidad, QString::number(cajas ? q / 100 : q) + "\r");
            }
            if (camino == 2) {
                QString ruta = ArchivoColector(archivo);
                v.ImportarDatos(ruta);
            }
            GrabaConMotivo(v);
        });
        ASSERT_FALSE(HasFatalFailure());
        // Every screw row names a line of the taken order, under it.
        double salio = 0;
        for (const QString &f : Consulta("SELECT RTRIM(IdArticulo), CantidadUD, IdComprobante_Origen, Id_Origen FROM "
                                         "V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 AND IdComprobante = '" + nro + "'")) {
            if (f.section('|', 0, 0) != "TORN-M8X20")
                continue;
            salio -= f.section('|', 1, 1).toDouble();
            EXPECT_EQ(f.section('|', 2, 2), tomada) << f.toStdString();
            EXPECT_EQ(ordenDe[f.section('|', 3, 3).toInt()], tomada) << f.toStdString();
        }
        EXPECT_NEAR(salio, total, 1e-9) << ops->prompts().join(" | ").toStdString();
        // Only the taken order's lines that a row issues are stamped: the
        // screws given fill its screw lines in the request's order, so a
        // line they do not reach (fewer given than the lines before it ask)
        // is issued by no row, stays pending, and keeps its order listed.
        // Every other order is listed.
        std::map<int, bool> emitida;
        double antes = 0;  // what the taken order's earlier screw lines ask, in pieces
        bool quedaPendiente = false;
        for (int l = 1; l <= int(lineas.size()); ++l) {
            if (ordenDe[l] != tomada)
                continue;
            const QStringList campos = lineas[l - 1].split('|');
            if (campos[0] != "TORN-M8X20") {
                emitida[l] = true;  // the gloves stay loaded as they are
                continue;
            }
            emitida[l] = total > antes + 1e-9;
            antes += campos[2] == "CJ" ? std::round(campos[1].toDouble() * 100) : campos[1].toDouble();
            quedaPendiente = quedaPendiente || !emitida[l];
        }
        const QString estampas = Estampas(nro);
        for (int l = 1; l <= int(lineas.size()); ++l)
            EXPECT_EQ(estampas[l - 1], QChar(emitida[l] ? 'c' : 'p')) << "line " << l;
        for (int o = 0; o < cuantas; ++o)
            EXPECT_EQ(Listada(nro, ordenes[o]), ordenes[o] != tomada || quedaPendiente) << ordenes[o].toStdString();
        const QStringList filas = Filas(nro);
        GrabaSinCambios(nro);
        EXPECT_EQ(Filas(nro), filas);
        EXPECT_EQ(Estampas(nro), estampas);
        Saldos("after the seeded confirmation");
        AnulaDesdeVentana(nro);
        Saldos("after its annulment");
    }
}

// A request voucher holding a kit: its consumption part's rows take each
// input's own supplier account (the gloves have none); called up, the header
// shows the screws' P0002, and the voucher saved again unchanged writes
// every row of the part as it was, the account included.
TEST_F(OrdenTomada, AnUnchangedSaveKeepsTheKitsPartAsItWas)
{
    Ejecuta("INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie, suspendido) "
            "VALUES ('KIT-EPP', 90, 'KIT DE PROTECCION', 'UN', 80, 0, 0, 0)");
    Ejecuta("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
            "('KIT-EPP', 'GUANTE-NIT9', NULL, 2)");
    Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
            "IdUnidadBase) VALUES ('AJP', '000100000001X', 'KIT-EPP', 'UN', 'PA01', 10, 10, 'UN')");
    Solicitud(kSolicitud, {"TORN-M8X20|3|UN|OT|" + kOt121, "KIT-EPP|1|UN|OT|" + kOt121});
    Autoriza(kSolicitud, kOt121);
    const QString parte = "SELECT RTRIM(IdArticulo), Secuencia, IdDeposito, Descripcion, IdUnidad, Cantidad, CantidadUD, "
                          "IdUnidadBase, IFNULL(CuentaProveedor, 'null'), Costo, ControladoPor, EQUIV_UDBASE, Anulado "
                          "FROM V_MV_STOCK WHERE TC = 'PE' AND Tc_Origen = 'SPNL' AND IdComprobante_Origen = '" +
                          kSolicitud + "' AND Anulado = 0 ORDER BY Secuencia";
    const QStringList guardada = Consulta(parte), filas = Filas(kSolicitud);
    ASSERT_EQ(guardada.size(), 1) << ops->prompts().join(" | ").toStdString();
    EXPECT_TRUE(guardada.front().startsWith("GUANTE-NIT9|")) << guardada.front().toStdString();
    EXPECT_TRUE(guardada.front().contains("|null|")) << guardada.front().toStdString();
    GrabaSinCambios(kSolicitud);
    EXPECT_EQ(Consulta(parte), guardada);
    EXPECT_EQ(Filas(kSolicitud), filas);
}
