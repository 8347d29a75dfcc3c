// A transfer as the posting stores it, its exit at the origin and its entry
// at the destination, printed by every path that prints a stock voucher:
// each line once, as moved, whoever prints it.
#include "ImpresionFixture.h"

#include "support/ComprobanteImpreso.h"
#include "support/MotorEnArchivo.h"

#include "printing/ModGlobal_Impresion.h"
#include "printing/PlantillasReporte.h"

#include <QFile>
#include <QRandomGenerator>

using namespace impresion_test;

namespace {

// Transfer 5: screws in boxes and a filter of a lot, from PA01 to PA02, the
// exit rows first, then the entry rows, as the posting's two passes write
// them. Transfer 7 takes its lines from two warehouses. Transfer 8 is a
// transfer's copy in another company: its entries alone.
const char *const kTransferencias = R"(
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IDDEPOSITO_DESTINO, IdPosicion, IdArticulo,
                        Descripcion, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE) VALUES
 ('TR', '000100000005X', 1, '2026-12-13', 'PA01', 'PA02', 'A-01', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'CJ', -2, -200, 'UN', 100),
 ('TR', '000100000005X', 2, '2026-12-13', 'PA01', 'PA02', 'A-02', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'L2026-11', 'UN', -3, -3, 'UN', 1),
 ('TR', '000100000005X', 3, '2026-12-13', 'PA02', 'PA01', 'A-01', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'CJ', 2, 200, 'UN', 100),
 ('TR', '000100000005X', 4, '2026-12-13', 'PA02', 'PA01', 'A-02', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'L2026-11', 'UN', 3, 3, 'UN', 1),
 ('TR', '000100000007X', 1, '2026-12-13', 'PA01', 'PA02', '', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'UN', -40, -40, 'UN', 1),
 ('TR', '000100000007X', 2, '2026-12-13', 'PA03', 'PA02', '', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'UN', -5, -5, 'UN', 1),
 ('TR', '000100000007X', 3, '2026-12-13', 'PA02', 'PA01', '', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'UN', 40, 40, 'UN', 1),
 ('TR', '000100000007X', 4, '2026-12-13', 'PA02', 'PA03', '', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'UN', 5, 5, 'UN', 1),
 ('TR', '000100000008X', 1, '2026-12-13', 'PA02', 'PA01', '', 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'CJ', 1, 100, 'UN', 100),
 ('TR', '000100000008X', 2, '2026-12-13', 'PA02', 'PA01', '', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'L2026-12', 'UN', 2, 2, 'UN', 1);
)";

// The warehouse a row's goods left: an exit's own, an entry's origin (an
// entry with no origin named came from outside and is shown where it is).
const char *const kDejaron = "CASE WHEN Cantidad > 0 AND IDDEPOSITO_DESTINO IS NOT NULL THEN IDDEPOSITO_DESTINO ELSE IdDeposito END";

class TransferenciaImpresaTest : public ImpresionTest {
protected:
    void SetUp() override
    {
        ImpresionTest::SetUp();
        Abre(QString::fromUtf8(kTransferencias));
        // The load report shows on the screen: its preview is read as a PDF.
        motor_ = std::make_shared<testsupport::MotorEnArchivo>(home());
        auto motor = motor_;
        BriscaNet2::SetReporteFactory([motor] { return motor; });
        BriscaNet2::Release(QStringLiteral("gReportes"));
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    void TearDown() override
    {
        BriscaNet2::SetReporteFactory(nullptr);
        ImpresionTest::TearDown();
    }
    QString APdfDe(const QString &nombre)
    {
        auto &r = BriscaNet2::Reportes();
        const QString ruta = home() + QStringLiteral("/salida/") + nombre + QStringLiteral(".pdf");
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        r.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("31"));
        r.DestinoLet(r.DestinoArchivo());
        return ruta;
    }
    // By its own type, as the mail after the save prints it.
    QString PorTipo(const QString &id, const QString &tc = QStringLiteral("TR"))
    {
        const QString pdf = APdfDe(tc + QStringLiteral("-") + id);
        QStringList orden{QString()};
        QString seleccion;
        qint16 destino = qint16(BriscaNet2::Reportes().Destino());
        bool contable = false;
        ModGlobal::ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion,
                                       QStringList{QString()}, destino, false, QString(), QStringLiteral("Todos"), contable,
                                       true);
        return pdf;
    }
    // As the stock window's load report ("Testigo") prints it: the report
    // key STK5, or STK7 in the transfers mode, with the voucher's selection.
    QString ComoTestigo(const QString &reporte, const QString &id, const QString &tc = QStringLiteral("TR"))
    {
        auto &r = BriscaNet2::Reportes();
        r.DestinoLet(r.DestinoPantalla());
        QStringList formulas{QString(), QString()};
        QString seleccion = QStringLiteral("{V_MV_STOCK.TC} = '") + tc + QStringLiteral("' AND {V_MV_STOCK.IDCOMPROBANTE} = '") + id +
                            QStringLiteral("'");
        qint16 destino = -1;
        bool contable = false;
        ModGlobal::ImprimirComprobante(reporte, id, QStringLiteral("0"), reporte, formulas, seleccion, QStringList{QString()},
                                       destino, false, QString(), QString(), contable, false);
        return motor_->pantallas.value(motor_->pantallas.size() - 1);
    }
    std::shared_ptr<testsupport::MotorEnArchivo> motor_;
};

TEST_F(TransferenciaImpresaTest, EachLineOnceAsMovedByEveryPathThatPrintsIt)
{
    const struct {
        const char *id, *moved, *destino;
        QMap<QString, double> totales;  // what moved, by hand
    } casos[] = {
        // The exit rows are the lines, each quantity as it left the origin.
        {"000100000005X", "-Cantidad FROM V_MV_STOCK WHERE Cantidad < 0 AND", "PA02", {{"CJ", 2}, {"UN", 3}}},
        {"000100000007X", "-Cantidad FROM V_MV_STOCK WHERE Cantidad < 0 AND", "PA02", {{"UN", 45}}},
        // A copy that holds the entries alone prints them as the transfer's
        // own paper: each line from the warehouse it left, into PA02.
        {"000100000008X", "Cantidad FROM V_MV_STOCK WHERE", "PA02", {{"CJ", 1}, {"UN", 2}}},
    };
    for (const auto &c : casos) {
        const QString id = QString::fromLatin1(c.id);
        const QString filas = QStringLiteral("SELECT IdArticulo, %1, NroLote, IdUnidad, %2 TC = 'TR' AND IdComprobante = '%3' "
                                             "ORDER BY Secuencia")
                                  .arg(QLatin1String(kDejaron), QString::fromLatin1(c.moved), id);
        // Both passes move the same: what left the origin entered the destination.
        EXPECT_EQ(SumasPorUnidad(QStringLiteral("SELECT IdUnidad, Cantidad FROM V_MV_STOCK WHERE TC = 'TR' AND IdComprobante = '%1' "
                                                "AND Cantidad > 0").arg(id)),
                  c.totales) << c.id;
        for (const QString &pdf : {PorTipo(id), ComoTestigo(QStringLiteral("STK5"), id), ComoTestigo(QStringLiteral("STK7"), id)}) {
            SCOPED_TRACE(pdf.toStdString());
            const QString t = Texto(pdf);
            testsupport::EsperaLineasYTotales(t, filas);
            EXPECT_EQ(TotalesPorUnidad(t), c.totales) << t.toStdString();
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Depósito destino:?\\s+") + QLatin1String(c.destino))))
                << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("0001-00000%1-X").arg(id.mid(9, 3)))) << t.toStdString();
        }
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
}

// A voucher of the stock forms whose rows are not a transfer's two passes
// prints every row: an entry whose origin the voucher does not leave (from
// that origin), and rows of both signs in one warehouse.
TEST_F(TransferenciaImpresaTest, RowsThatAreNoTransfersPassesAllPrint)
{
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo, Descripcion,"
        " IdUnidad, Cantidad) VALUES"
        " ('TR', '000100000009X', 1, '20261213', 'PA01', 'PA02', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', -4),"
        " ('TR', '000100000009X', 2, '20261213', 'PA02', 'PA03', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'UN', 1),"
        " ('TR', '000100000009X', 3, '20261213', 'PA01', NULL, 'GRASA-EP2', 'GRASA EP2', 'KG', 2.5);"));
    const QString filas = QStringLiteral("SELECT IdArticulo, %1, NroLote, IdUnidad, ABS(Cantidad) FROM V_MV_STOCK "
                                         "WHERE TC = 'TR' AND IdComprobante = '000100000009X' ORDER BY Secuencia")
                              .arg(QLatin1String(kDejaron));
    for (const QString &pdf : {PorTipo(QStringLiteral("000100000009X")), ComoTestigo(QStringLiteral("STK5"), QStringLiteral("000100000009X")),
                               ComoTestigo(QStringLiteral("STK7"), QStringLiteral("000100000009X"))}) {
        SCOPED_TRACE(pdf.toStdString());
        testsupport::EsperaLineasYTotales(Texto(pdf), filas);
    }
}

// A count's adjustment holds rows of both signs: each prints with its sign
// and the total is the net, by its type and as the load report. An exit
// and an entry of one sign print as moved, as before.
TEST_F(TransferenciaImpresaTest, AVoucherOfBothSignsPrintsEachSignAndTheNetTotal)
{
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ('AJI', 'AJUSTE DE INVENTARIO', 'STOCK');"
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad)"
        " VALUES ('AJI', '000100000003X', 1, '20261213', 'PA01', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', 5),"
        " ('AJI', '000100000003X', 2, '20261213', 'PA01', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'UN', -3),"
        " ('AJI', '000100000003X', 3, '20261213', 'PA01', 'GRASA-EP2', 'GRASA EP2', 'KG', -1.25),"
        " ('VS', '000100000004X', 1, '20261213', 'PA01', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', -4),"
        " ('VS', '000100000004X', 2, '20261213', 'PA01', 'FILTRO-HID', 'FILTRO HIDRAULICO', 'UN', -2),"
        " ('IR', '000100000006X', 1, '20261213', 'PA01', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', 7);"));
    const struct {
        const char *tc, *id;
        QMap<QString, double> totales; // by hand
        QStringList cantidades;        // each line's quantity as printed
    } casos[] = {
        {"AJI", "000100000003X", {{"UN", 2}, {"KG", -1.25}}, {"5", "-3", "-1,25"}},
        {"VS", "000100000004X", {{"UN", 6}}, {"4", "2"}},
        {"IR", "000100000006X", {{"UN", 7}}, {"7"}},
    };
    for (const auto &c : casos) {
        const QString tc = QString::fromLatin1(c.tc), id = QString::fromLatin1(c.id);
        const QString cantidad = tc == QLatin1String("AJI") ? QStringLiteral("Cantidad") : QStringLiteral("ABS(Cantidad)");
        const QString filas = QStringLiteral("SELECT IdArticulo, IdDeposito, NroLote, IdUnidad, %1 FROM V_MV_STOCK WHERE TC = '%2' "
                                             "AND IdComprobante = '%3' ORDER BY Secuencia")
                                  .arg(cantidad, tc, id);
        for (const QString &pdf : {PorTipo(id, tc), ComoTestigo(QStringLiteral("STK5"), id, tc)}) {
            SCOPED_TRACE(pdf.toStdString());
            const QString t = Texto(pdf);
            testsupport::EsperaLineasYTotales(t, filas);
            EXPECT_EQ(TotalesPorUnidad(t), c.totales) << t.toStdString();
            for (const QString &q : c.cantidades)
                EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\\s%1\\s*\n").arg(QRegularExpression::escape(q)))))
                    << q.toStdString() << "\n" << t.toStdString();
        }
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
}

// The stock forms an installation holds as the earlier release wrote them
// (every row read, the transfer's form its exits alone) are the program's,
// not the site's: the start takes the current ones, and a transfer prints
// once from them.
TEST_F(TransferenciaImpresaTest, StockFormsAnEarlierReleaseWroteTakeTheCurrentOnes)
{
    // The earlier forms, rebuilt from the current: the last release read
    // the voucher's rows again for each row to tell whether one goes the
    // other way; the one before it printed every quantity as moved; the one
    // before that also read the plain columns and the plain table, or the
    // exits alone.
    static const QString porSigno = QStringLiteral(
        "AND ((V_MV_STOCK.Cantidad > 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND "
        "Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad < 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = "
        "'')) OR (V_MV_STOCK.Cantidad < 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND "
        "Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad > 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = "
        "''))) THEN");
    static const QString porFila = QStringLiteral(
        "AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND Otra.IdComprobante = "
        "V_MV_STOCK.IdComprobante AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = '' AND Otra.Cantidad * "
        "V_MV_STOCK.Cantidad < 0) THEN");
    static const QRegularExpression cantidad(QStringLiteral("CASE WHEN COALESCE\\(V_MV_STOCK.IDDEPOSITO_DESTINO.*? END AS Cantidad"));
    static const QRegularExpression columnas(QStringLiteral("CASE WHEN .*? END AS IdDeposito, CASE WHEN .*? END AS IDDEPOSITO_DESTINO"));
    static const QRegularExpression origen(QStringLiteral("FROM \\(SELECT \\* FROM V_MV_STOCK WHERE NOT .*\\) AS V_MV_STOCK\""));
    const struct {
        const char *archivo, *tabla;
    } formularios[] = {{"STK5.RPT", "V_MV_STOCK"},
                       {"STK7.RPT", "(SELECT * FROM V_MV_STOCK WHERE Cantidad < 0) AS V_MV_STOCK"},
                       {"ParteConsumoPE.rpt", "V_MV_STOCK"}};
    for (const int atras : {1, 2, 3}) {
        SCOPED_TRACE(atras);
        for (const auto &f : formularios) {
            const QString actual = printing::PlantillasIncluidas().value(QLatin1String(f.archivo));
            QString anterior = actual;
            anterior.replace(porSigno, porFila);
            if (atras >= 2)
                anterior.replace(cantidad, QStringLiteral("ABS(V_MV_STOCK.Cantidad) AS Cantidad"));
            if (atras == 3)
                anterior.replace(columnas, QStringLiteral("V_MV_STOCK.IdDeposito, V_MV_STOCK.IDDEPOSITO_DESTINO"))
                    .replace(origen, QStringLiteral("FROM %1\"").arg(QLatin1String(f.tabla)));
            ASSERT_NE(anterior, actual) << f.archivo;
            QFile archivo(home() + QLatin1Char('/') + QLatin1String(f.archivo));
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(anterior.toUtf8());
        }
        BriscaNet2::Reportes().ConfiguraInicio(home());
        for (const auto &f : formularios) {
            QFile archivo(home() + QLatin1Char('/') + QLatin1String(f.archivo));
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(archivo.readAll()), printing::PlantillasIncluidas().value(QLatin1String(f.archivo))) << f.archivo;
        }
        const QString t = Texto(ComoTestigo(QStringLiteral("STK5"), QStringLiteral("000100000005X")));
        EXPECT_EQ(TotalesPorUnidad(t), (QMap<QString, double>{{QStringLiteral("CJ"), 2}, {QStringLiteral("UN"), 3}})) << t.toStdString();
    }
}

// A seeded run over transfers of shapes of their own: up to 74 lines
// over several pages, one article in two units or from two lots, lines
// leaving several warehouses, decimal quantities. Each prints its exits once
// by its type and as the load report.
TEST_F(TransferenciaImpresaTest, RandomTransfersPrintWhatMoved)
{
    const struct {
        const char *codigo, *descripcion;
    } articulos[] = {{"TORN-M8X20", "TORNILLO M8 X 20"}, {"FILTRO-HID", "FILTRO HIDRAULICO"}, {"GRASA-EP2", "GRASA LITIO EP2"},
                     {"GUANTE-NIT9", "GUANTE NITRILO T9"}, {"CODIGO-LARGO-ARTICULO-001", "UN ARTICULO DE CODIGO LARGO"}};
    const char *const unidades[] = {"UN", "CJ", "KG"};
    const char *const lotes[] = {nullptr, "L2026-11", "L2026-12"};
    const char *const origenes[] = {"PA01", "PA03"};
    QRandomGenerator azar(8803);
    for (int vuelta = 0; vuelta < 6; ++vuelta) {
        const QString id = QStringLiteral("0001%1X").arg(200 + vuelta, 8, 10, QLatin1Char('0'));
        SCOPED_TRACE(id.toStdString());
        const int lineas = vuelta % 2 ? 45 + azar.bounded(30) : 1 + azar.bounded(6);
        QStringList salidas, entradas;
        for (int i = 0; i < lineas; ++i) {
            const auto &a = articulos[azar.bounded(5)];
            const char *lote = lotes[azar.bounded(3)];
            const double cantidad = (1 + azar.bounded(400)) / (azar.bounded(2) ? 4.0 : 1.0);
            const QString origen = QLatin1String(origenes[azar.bounded(2)]);
            const QString fila = QStringLiteral("('TR', '%1', %2, '20261213', '%3', '%4', '', '%5', '%6', %7, '%8', %9)");
            const QString loteSql = lote ? QStringLiteral("'%1'").arg(QLatin1String(lote)) : QStringLiteral("NULL");
            const QString unidad = QLatin1String(unidades[azar.bounded(3)]);
            salidas << fila.arg(id).arg(i + 1).arg(origen, QStringLiteral("PA02"), QLatin1String(a.codigo),
                                                    QLatin1String(a.descripcion), loteSql, unidad)
                           .arg(-cantidad);
            entradas << fila.arg(id).arg(lineas + i + 1).arg(QStringLiteral("PA02"), origen, QLatin1String(a.codigo),
                                                              QLatin1String(a.descripcion), loteSql, unidad)
                            .arg(cantidad);
        }
        gBaseDatos().gCnn().Execute(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito,"
                                                   " IDDEPOSITO_DESTINO, IdPosicion, IdArticulo, Descripcion, NroLote, IdUnidad,"
                                                   " Cantidad) VALUES ")
                                    + (salidas + entradas).join(QStringLiteral(", ")));
        const QString filas = QStringLiteral("SELECT IdArticulo, IdDeposito, NroLote, IdUnidad, -Cantidad FROM V_MV_STOCK "
                                             "WHERE TC = 'TR' AND IdComprobante = '%1' AND Cantidad < 0 ORDER BY Secuencia").arg(id);
        for (const QString &pdf : {PorTipo(id), ComoTestigo(QStringLiteral("STK5"), id)}) {
            SCOPED_TRACE(pdf.toStdString());
            const QString t = Texto(pdf);
            testsupport::EsperaLineasYTotales(t, filas);
            EXPECT_EQ(t.contains(QStringLiteral("Página 2 de")), lineas >= 45);
        }
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
}

} // namespace
