// Stock figures in every unit and lot: vouchers posted and saved as the
// stock window saves them (numeric unit codes, an article whose movements
// carry two base units, a lot line in boxes, an input of a bill of materials
// kept in its own unit), then modified, annulled and deleted; every figure
// the balance queries and the kept tables give is compared with a plain sum
// over the movement rows computed here.
#include "StockDb.h"

#include "ado/AdoSqlite.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "support/EmbeddedDb.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <memory>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

using Linea = QMap<int, QString>;

// Units are numeric codes stored right-aligned: 13 units, 14 boxes of 10,
// 20 kilograms.
const char *Datos42 = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S'), ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'E'),
    ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 5);
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie) VALUES
    ('TORN', 'TORNILLO', '  13', 1, 1, 0), ('PAN', 'PAN', '  13', 1, 0, 0), ('HARINA', 'HARINA', '  20', 1, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', '  14', '  13', 10);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES ('PAN', 'HARINA', '  20', 0.5);
)";

class SaldosUnidadesTest : public StockDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Datos42); }
    void SetUp() override
    {
        StockDbTest::SetUp();
        ModGlobal::gCaja = QString();
        cls_ = std::make_unique<ClsCmnCptes>();
    }

    // Posts the lines and runs the statements as the save does: one batch,
    // then COMMIT. `inicial` leads the batch (the stock delete of a modification).
    void Graba(const QString &tc, const QString &id, const std::vector<Linea> &lineas, bool transferencia = false,
               const QString &inicial = QString())
    {
        vb::MSFlexGrid g;
        g.SetCols(117);
        g.SetRows(int(lineas.size()) + 1);
        for (size_t i = 0; i < lineas.size(); ++i)
            for (auto it = lineas[i].begin(); it != lineas[i].end(); ++it)
                g.SetTextMatrix(int(i) + 1, it.key(), it.value());
        QString sql, deposito = L("1"), destino = transferencia ? L("2") : QString(), motivo, tcOrigen, cpte,
                     loteFijo;
        bool hayError = true;
        cls_->ActualizaStock(g, tc, id, L("0"), L("13/12/2026"), deposito, destino, motivo, tcOrigen, cpte,
                             transferencia, L("PorDefault"), true, sql, hayError, L("Null"), loteFijo, QString(),
                             QString(), 0, false, QString(), 0, L("   1"), vb::Currency::FromRaw(10000));
        ASSERT_FALSE(hayError);
        Corre(L("BEGIN TRANSACTION \r\r") + inicial + L("\r\n\r") + sql + L("\r"));
        Corre(L("COMMIT TRANSACTION"));
    }
    void Corre(const QString &sql)
    {
        auto &errores = gBaseDatos().gCnn().Errors();
        errores.Clear();
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(errores.Count(), 0) << (errores.Count() ? errores.Item(0).Description.toStdString() : "") << "\n"
                                      << sql.toStdString();
    }

    // The plain sum: every row not annulled, its base quantity (CantidadUD,
    // else Cantidad) in the unit it is kept in (IdUnidadBase, else IdUnidad),
    // taken to unit `u` through the article's equivalences.
    double Suma(const QString &articulo, const QString &deposito, const QString &u)
    {
        const QMap<QString, double> factor = {{L("TORN|  14|  13"), 10}, {L("TORN|  13|  14"), 0.1}};
        auto rtrim = [](QString s) {
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            return s;
        };
        double suma = 0;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(L("SELECT IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, "
                                      "Anulado FROM V_MV_STOCK"),
                                    rs);
        for (; !rs.EOF_(); rs.MoveNext()) {
            if (rs.Value(6).toInt() != 0 || rtrim(rs.Value(0).toString()) != articulo ||
                (!deposito.isEmpty() && rs.Value(1).toString() != deposito))
                continue;
            const QString base = rtrim(rs.Value(3).toString());
            const QString unidad = base.isEmpty() ? rtrim(rs.Value(2).toString()) : base;
            const double q = rs.Value(5).isNull() ? rs.Value(4).toDouble() : rs.Value(5).toDouble();
            if (unidad == u)
                suma += q;
            else
                suma += q * factor.value(articulo + L("|") + unidad + L("|") + u, 0);
        }
        gBaseDatos().CierraRecordset(rs);
        return suma;
    }
    double SumaLote(const QString &articulo, const QString &deposito, const QString &lote)
    {
        return Lee(L("SELECT SUM(CASE WHEN CantidadUD IS NULL THEN Cantidad ELSE CantidadUD END) FROM V_MV_STOCK "
                     "WHERE Anulado = 0 AND IdArticulo = '") + articulo + L("' AND IdDeposito = '") + deposito +
                   L("' AND NroLote = '") + lote + L("'"))
            .toDouble();
    }

    std::unique_ptr<ClsCmnCptes> cls_;
};

// A line: article, unit, quantity, base unit (empty: none), and more cells.
Linea Art(const char *codigo, const char *unidad, const char *cantidad, const char *base, Linea mas = {})
{
    Linea l{{0, L(codigo)}, {1, L(codigo)}, {5, L(unidad)}, {8, L(cantidad)}, {43, L(base)}, {76, L(cantidad)}};
    for (auto it = mas.begin(); it != mas.end(); ++it)
        l[it.key()] = it.value();
    return l;
}

TEST_F(SaldosUnidadesTest, EveryFigureEqualsThePlainSumOfTheMovements)
{
    // Receipts: 5 units and 10 kg; 2 boxes of 10 into lot L5 (the window's
    // equivalence cells: coefficient 10, operator "*", 20 in the base unit).
    Graba(L("IR"), L("000100000001X"), {Art("TORN", "13", "5", "13"), Art("HARINA", "20", "10", "20")});
    Graba(L("IR"), L("000100000002X"),
          {Art("TORN", "14", "2", "13", {{9, L("10")}, {32, L("*")}, {22, L("-1")}, {23, L("|L5|")}, {76, L("20")}})});
    // An issue of one box confirmed without base unit (kept under the box),
    // and of 2 breads whose bill takes 0.5 kg of flour each.
    Graba(L("VS"), L("000100000003X"), {Art("TORN", "14", "1", ""), Art("PAN", "13", "2", "13")});
    // A transfer of 3 units to warehouse 2.
    Graba(L("TR"), L("000100000004X"), {Art("TORN", "13", "3", "13")}, true);
    // The first receipt modified to 7 units, in one batch as the save does.
    Graba(L("IR"), L("000100000001X"), {Art("TORN", "13", "7", "13"), Art("HARINA", "20", "10", "20")}, false,
          L("DELETE V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE = '000100000001X' AND IDCOMPLEMENTO = 0"));
    // A receipt annulled and one deleted.
    Graba(L("IR"), L("000100000005X"), {Art("TORN", "13", "4", "13")});
    Corre(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'IR' AND IdComprobante = '000100000005X'"));
    Graba(L("IR"), L("000100000006X"), {Art("HARINA", "20", "3", "20")});
    Corre(L("DELETE FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000006X'"));

    struct Caso {
        const char *articulo, *deposito, *unidad;
        double figura;
    };
    const Caso casos[] = {
        {"TORN", "   1", "  13", 7 + 20 - 10 - 3},
        {"TORN", "   1", "  14", 1.4},
        {"TORN", "   2", "  13", 3},
        {"TORN", "   2", "  14", 0.3},
        {"TORN", "", "  13", 17},       // every warehouse
        {"HARINA", "   1", "  20", 9},  // 10 in, 1 consumed in its own unit
        {"PAN", "   1", "  13", -2},
    };
    for (const Caso &c : casos) {
        const QString articulo = L(c.articulo), deposito = L(c.deposito), unidad = L(c.unidad);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(articulo, deposito, unidad).toStdString());
        const double suma = Suma(articulo, deposito, unidad);
        EXPECT_NEAR(suma, c.figura, 1e-9);
        EXPECT_NEAR(Stock::ControlStock(deposito, articulo, unidad), suma, 1e-9);
        if (!deposito.isEmpty()) {
            // The article's own unit by default; the balance table's one row per key.
            QString d = deposito, u = unidad, ignorar = L("Ignorar");
            EXPECT_NEAR(cls_->ObtieneStock(articulo, d, ignorar, ignorar, ignorar, u), suma, 1e-9);
            EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '") + articulo +
                          L("' AND IDDEPOSITO = '") + deposito + L("' AND EQUIVALENCIA = '") + unidad + L("'")),
                      L("1"));
        }
    }
    // Balances are kept under the stored, right-aligned code only.
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM STK_SALDOS WHERE UNIDAD = '13' OR UNIDAD = '14' OR UNIDAD = '20'")), L("0"));

    // Every kept figure of the unit view against the plain sum.
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(L("SELECT IDARTICULO, IDDEPOSITO, EQUIVALENCIA, STOCK FROM STK_SALDOS_UNIDADES"), rs);
    int filas = 0;
    for (; !rs.EOF_(); rs.MoveNext(), ++filas)
        EXPECT_NEAR(rs.Value(3).toDouble(),
                    Suma(rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString()), 1e-9)
            << rs.Value(0).toString().toStdString() << "|" << rs.Value(2).toString().toStdString();
    gBaseDatos().CierraRecordset(rs);
    EXPECT_EQ(filas, 6);  // TORN in two units in two warehouses, HARINA, PAN

    // The lot in boxes holds its 20 units, by every lot query.
    EXPECT_NEAR(SumaLote(L("TORN"), L("   1"), L("L5")), 20, 1e-9);
    EXPECT_NEAR(cls_->ObtieneStockLOTE(L("TORN"), L("   1"), L("L5")), 20, 1e-9);
    QString d = L("   1"), lote = L("L5"), vacio, ignorar = L("Ignorar"), u = ignorar;
    EXPECT_NEAR(cls_->ObtieneStock(L("TORN"), d, lote, vacio, ignorar, u), 20, 1e-9);
    EXPECT_TRUE(ops->boxes.empty());
}

// A database file made before the balances were kept under the stored unit:
// its triggers and view are replaced and its balances recomputed when it is
// next opened, once.
TEST(SaldosUnidadesArchivo, AnOlderFileIsRecountedOnceWhenOpened)
{
    testsupport::EmbeddedDb db(QString::fromUtf8(Datos42) +
                               L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, "
                                 "IdUnidadBase, Cantidad, CantidadUD) VALUES "
                                 "('IR', '000100000001X', 'TORN', '   1', '  13', '  13', 5, 5);"));
    // The file as the earlier schema left it: a trigger keyed by the trimmed
    // unit and its balance under "13".
    auto envejece = [&](const char *sql) { EjecutaEnArchivo(db.FilePath(), sql); };
    envejece("DROP TRIGGER STK_MV_STOCK_AI;"
             "CREATE TRIGGER STK_MV_STOCK_AI AFTER INSERT ON V_MV_STOCK BEGIN "
             "UPDATE STK_SALDOS SET STOCK = STOCK WHERE UNIDAD IS COALESCE(NULLIF(TRIM(NEW.IdUnidadBase), ''), "
             "NEW.IdUnidad); END;"
             "DELETE FROM STK_SALDOS; INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) "
             "VALUES ('TORN', '   1', '13', 5);");
    auto lee = [&](ado::Connection &cnn, const QString &sql) {
        auto rs = cnn.Execute(sql);
        return rs->EOF_() ? QString() : rs->Fields()[0].Value.toString();
    };
    {
        auto cnn = db.Open();
        EXPECT_EQ(lee(*cnn, L("SELECT UNIDAD FROM STK_SALDOS")), L("  13"));
        EXPECT_EQ(lee(*cnn, L("SELECT STOCK FROM STK_SALDOS")).toDouble(), 5);
        // The replaced trigger keeps the stored unit for new rows.
        cnn->Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, "
                       "Cantidad) VALUES ('IR', '000100000002X', 'TORN', '   1', NULL, '  13', 2)"));
        EXPECT_EQ(lee(*cnn, L("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'TORN' AND EQUIVALENCIA = "
                              "'  13'")).toDouble(),
                  7);
    }
    // Once: a later opening recounts nothing (a balance written by hand stays).
    envejece("UPDATE STK_SALDOS SET STOCK = 99;");
    {
        auto cnn = db.Open();
        EXPECT_EQ(lee(*cnn, L("SELECT STOCK FROM STK_SALDOS")).toDouble(), 99);
    }
    EXPECT_EQ(ado::sqlite::IntegrityCheck(db.FilePath()), QStringList{L("ok")});
}

} // namespace
