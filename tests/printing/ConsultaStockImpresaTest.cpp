// The rows a stock voucher's form reads: whether a row has one going the
// other way is a seek by sign, with the rows it gave when every other row of
// the voucher was read for each row, and read by the voucher's key however
// many vouchers are stored.
#include "ImpresionFixture.h"

#include "support/PlanDeConsulta.h"

#include "printing/PlantillasReporte.h"

#include <QRandomGenerator>

using namespace impresion_test;

namespace {

QString ConsultaDe(const QString &formulario)
{
    return printing::LeePlantilla(printing::PlantillasIncluidas().value(formulario).toUtf8(), formulario).consulta;
}

// The same form as it read before: each row asked every row of its voucher
// whether one went the other way.
QString ConsultaPorFila(QString consulta)
{
    return consulta.replace(QStringLiteral(
                                "AND ((V_MV_STOCK.Cantidad > 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND "
        "Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad < 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = "
        "'')) OR (V_MV_STOCK.Cantidad < 0 AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND "
        "Otra.IdComprobante = V_MV_STOCK.IdComprobante AND Otra.Cantidad > 0 AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = "
        "''))) THEN"),
                            QStringLiteral(
                                "AND EXISTS (SELECT 1 FROM V_MV_STOCK AS Otra WHERE Otra.TC = V_MV_STOCK.TC AND Otra.IdComprobante = "
        "V_MV_STOCK.IdComprobante AND COALESCE(Otra.IDDEPOSITO_DESTINO, '') = '' AND Otra.Cantidad * "
        "V_MV_STOCK.Cantidad < 0) THEN"));
}

QString Seleccion(const QString &tc, const QString &id)
{
    return QStringLiteral(" WHERE V_MV_STOCK.[TC] = '%1' AND V_MV_STOCK.[IDCOMPROBANTE] = '%2'").arg(tc, id);
}

// Every value of every row, in the form's order, as text.
QStringList Filas(const QString &sql)
{
    QStringList filas;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql + QStringLiteral(" ORDER BY V_MV_STOCK.Secuencia, V_MV_STOCK.ID"), rs);
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        QStringList valores;
        for (int c = 0; c < rs.Fields().Count(); ++c) {
            const QVariant v = rs.Value(c);
            valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        filas << valores.join(QLatin1Char('|'));
    }
    gBaseDatos().CierraRecordset(rs);
    return filas;
}

class ConsultaStockImpresaTest : public ImpresionTest {};

// Seeded vouchers of every shape: one way, both ways, a transfer's exits
// and entries, a transfer's copy (entries alone), rows of quantity 0,
// decimals, rows with a destination beside rows without. Each form's rows
// are the ones the per-row question gave, value for value.
TEST_F(ConsultaStockImpresaTest, EachVoucherReadsTheRowsItReadBefore)
{
    Abre(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ('AJI', 'AJUSTE DE INVENTARIO', 'STOCK');"));
    QRandomGenerator azar(9701);
    const char *const tipos[] = {"AJI", "VS", "IR", "TR"};
    const double cantidades[] = {-5, -3, -1.25, -0.0001, 0, 0.5, 2, 7};
    QList<std::pair<QString, QString>> comprobantes;
    QStringList valores;
    for (int v = 0; v < 60; ++v) {
        const QString tc = QString::fromLatin1(tipos[azar.bounded(4)]);
        const QString id = QStringLiteral("0001%1X").arg(900 + v, 8, 10, QLatin1Char('0'));
        comprobantes << std::make_pair(tc, id);
        const int lineas = 1 + azar.bounded(v % 5 == 0 ? 40 : 5);
        const int forma = azar.bounded(4);  // 0 one way, 1 any sign, 2 a transfer, 3 entries of a copy
        for (int i = 1; i <= lineas; ++i) {
            double q = cantidades[azar.bounded(8)];
            if (forma == 0)
                q = -std::abs(q);
            const bool conDestino = forma >= 2 || azar.bounded(6) == 0;
            if (forma == 3)
                q = std::abs(q);
            QString destino = conDestino ? QStringLiteral("'PA02'") : (azar.bounded(3) ? QStringLiteral("NULL") : QStringLiteral("''"));
            valores << QStringLiteral("('%1', '%2', %3, '20261213', 'PA01', %4, 'ART%5', 'ARTICULO %5', 'UN', %6, %7)")
                           .arg(tc, id)
                           .arg(i)
                           .arg(destino)
                           .arg(azar.bounded(9))
                           .arg(q)
                           .arg(1 + azar.bounded(3));
            if (forma == 2)  // the entry beside its exit
                valores << QStringLiteral("('%1', '%2', %3, '20261213', 'PA02', 'PA01', 'ART%4', 'ARTICULO %4', 'UN', %5, %6)")
                               .arg(tc, id)
                               .arg(lineas + i)
                               .arg(i % 9)
                               .arg(-q)
                               .arg(1 + azar.bounded(3));
        }
    }
    gBaseDatos().gCnn().Execute(
        QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo,"
                       " Descripcion, IdUnidad, Cantidad, IdComplemento) VALUES ") +
        valores.join(QStringLiteral(", ")));
    int dosSentidos = 0;
    for (const QString &formulario : {QStringLiteral("STK5.RPT"), QStringLiteral("STK7.RPT"), QStringLiteral("ParteConsumoPE.rpt")}) {
        const QString consulta = ConsultaDe(formulario);
        ASSERT_NE(ConsultaPorFila(consulta), consulta);
        for (const auto &[tc, id] : comprobantes) {
            SCOPED_TRACE((formulario + QLatin1Char(' ') + tc + QLatin1Char(' ') + id).toStdString());
            const QStringList ahora = Filas(consulta + Seleccion(tc, id));
            ASSERT_FALSE(ahora.isEmpty());
            EXPECT_EQ(ahora, Filas(ConsultaPorFila(consulta) + Seleccion(tc, id)));
            dosSentidos += ahora.join(QLatin1Char('\n')).contains(QLatin1String("|-"));
        }
    }
    EXPECT_GT(dosSentidos, 0);  // the run met vouchers printed with their signs
}

// The form's query for one voucher reads that voucher's rows by its key:
// no step of its plan reads the whole movement table, with thousands of
// other vouchers stored.
TEST_F(ConsultaStockImpresaTest, TheFormReadsItsVoucherByKey)
{
    Abre(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                        "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, IdUnidad, Cantidad) "
                        "SELECT 'AJI', printf('0001%08dX', i / 4), i, 'PA01', printf('ART%d', i % 50), 'UN', "
                        "CASE WHEN i % 3 = 0 THEN -1 ELSE 2 END FROM n;"));
    for (const QString &formulario : {QStringLiteral("STK5.RPT"), QStringLiteral("STK7.RPT")}) {
        const QStringList plan = testsupport::PlanDeConsulta(
            db_->FilePath(), ConsultaDe(formulario) + Seleccion(QStringLiteral("AJI"), QStringLiteral("000100000007X")));
        ASSERT_FALSE(plan.isEmpty());
        EXPECT_EQ(testsupport::LecturasCompletas(plan, {QStringLiteral("V_MV_STOCK"), QStringLiteral("Otra"), QStringLiteral("Salida")}), QStringList())
            << plan.join(QLatin1Char('\n')).toStdString();
        // A row's question is one seek among the voucher's rows of the other sign.
        EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("SEARCH Otra USING INDEX IX_V_MV_STOCK_SENTIDO (TC=? AND IdComprobante=? AND Cantidad")))
            << plan.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
