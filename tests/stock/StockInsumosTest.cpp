// Inputs of articles made from a bill of materials, moved by the posting of a
// stock voucher in its consumption voucher "PE", run in one save batch on the
// real embedded database.
#include "StockDb.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Comprobantes.h"
#include "stock/Stock_Concordancia.h"
#include "stock/Stock_Texto.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

using Linea = QMap<int, QString>;

class InsumosTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S'), ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'E'),
    ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E'), ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 5);
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, CuentaProveedor, PROCEDENCIA) VALUES
    ('MESA', 'MESA', 'UN', 900, 0, NULL, NULL),
    ('MEZCLA', 'MEZCLA', 'KG', 50, 0, 'PROVM', NULL),
    ('PROPIA', 'PROPIA', 'UN', 1, 0, NULL, ' produccion '),
    ('TABLA', 'TABLA D''PINO', 'UN', 40, 0, 'PROV1', NULL),
    ('CLAVO', 'CLAVO', 'UN', 2, 0, NULL, NULL),
    ('FILTRO', 'FILTRO', 'UN', 35, 1, NULL, NULL);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('MESA', 'TABLA', NULL, 0.5), ('MESA', 'CLAVO', NULL, 2),
    ('MEZCLA', 'CLAVO', NULL, 25),
    ('PROPIA', 'CLAVO', NULL, 1);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('CLAVO', 'CJ', 'UN', 12), ('TABLA', 'UN', 'CJ', 4);
)");
    }
    void SetUp() override
    {
        StockDbTest::SetUp();
        ModGlobal::gCaja = QString();
        cls_ = std::make_unique<ClsCmnCptes>();
    }
    void Grilla(const std::vector<Linea> &lineas)
    {
        grid_ = std::make_unique<vb::MSFlexGrid>();
        grid_->SetCols(117);
        grid_->SetRows(int(lineas.size()) + 1);
        for (size_t i = 0; i < lineas.size(); ++i)
            for (auto it = lineas[i].begin(); it != lineas[i].end(); ++it)
                grid_->SetTextMatrix(int(i) + 1, it.key(), it.value());
    }
    QString Postea(const QString &tc, const QString &id = L("000100000001X"), bool transferencia = false)
    {
        QString sql, deposito = L("1"), destino = transferencia ? L("2") : QString(), motivo, tcOrigen, cpte,
                     loteFijo;
        bool hayError = true;
        cls_->ActualizaStock(*grid_, tc, id, L("0"), L("13/12/2026"), deposito, destino, motivo, tcOrigen, cpte,
                             transferencia, L("PorDefault"), true, sql, hayError, L("Null"), loteFijo, QString(),
                             QString(), 0, false, QString(), 0, L("   1"), vb::Currency::FromRaw(10000));
        EXPECT_FALSE(hayError);
        return sql;
    }
    // Runs the statements in one transaction as the save does: the batch,
    // then COMMIT, or ROLLBACK when the batch left an error. False when it
    // was rolled back. The error list keeps a failure until it is cleared.
    bool Graba(const QString &sql)
    {
        gBaseDatos().gCnn().Errors().Clear();
        QString texto = L("BEGIN TRANSACTION \r") + sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        const bool ok = gBaseDatos().gCnn().Errors().Count() == 0;
        gBaseDatos().gCnn().Errors().Clear();
        QString fin = ok ? L("COMMIT TRANSACTION") : L("ROLLBACK TRANSACTION");
        gBaseDatos().EjecutaConsultaSQL(fin);
        EXPECT_EQ(gBaseDatos().gCnn().Errors().Count(), 0);
        return ok;
    }
    QStringList Filas(const QString &sql)
    {
        QStringList filas;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        while (!rs.EOF_()) {
            QStringList campos;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                campos << (rs.Value(i).isNull() ? L("<null>") : rs.Value(i).toString());
            filas << campos.join(L("|"));
            rs.MoveNext();
        }
        gBaseDatos().CierraRecordset(rs);
        return filas;
    }
    // The consumption rows: number, sequence, warehouse, article, lot, quantity.
    QStringList Consumo()
    {
        return Filas(L("SELECT IdComprobante, Secuencia, IdDeposito, IdArticulo, NroLote, Cantidad FROM V_MV_STOCK "
                       "WHERE TC = 'PE' ORDER BY ID"));
    }

    std::unique_ptr<ClsCmnCptes> cls_;
    std::unique_ptr<vb::MSFlexGrid> grid_;
};

// Sign -1 takes the inputs out, +1 brings them back; two lines share one
// consumption voucher and its sequence; the book moves past the number and
// the number is reserved.
TEST_F(InsumosTest, InputsFollowTheVouchersDirectionUnderOneNumber)
{
    Grilla({{{0, L("MESA")}, {1, L("MESA")}, {5, L("UN")}, {8, L("3")}},
            {{0, L("MESA")}, {1, L("MESA")}, {5, L("UN")}, {8, L("1")}}});
    const QString sql = Postea(L("VS"));
    // The consumption rows follow the voucher's own rows (the only ones
    // with a position column), the book last.
    const int propias = sql.lastIndexOf(L("IdPosicion")), consumo = sql.indexOf(L("'PE',")),
              libro = sql.indexOf(L("UPDATE V_TA_CPTE"));
    ASSERT_GE(propias, 0);
    EXPECT_LT(propias, consumo);
    EXPECT_LT(consumo, libro);
    ASSERT_TRUE(Graba(sql));
    EXPECT_EQ(Consumo(), QStringList({L("000100000005X|1|   1|TABLA|<null>|-1.5"), L("000100000005X|2|   1|CLAVO|<null>|-6"),
                                      L("000100000005X|3|   1|TABLA|<null>|-0.5"),
                                      L("000100000005X|4|   1|CLAVO|<null>|-2")}));
    // Description without its quote, cost and account of the input, origin of the row.
    EXPECT_EQ(Filas(L("SELECT Descripcion, Costo, CuentaProveedor, Tc_Origen, IdComprobante_Origen, ControladoPor, "
                      "IdUnidad FROM V_MV_STOCK WHERE TC = 'PE' AND Secuencia = 1")),
              QStringList({L("TABLA DPINO|40|PROV1|VS|000100000001X|MESA|<null>")}));
    EXPECT_EQ(Filas(L("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'")), QStringList({L("6")}));
    EXPECT_EQ(Filas(L("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE")),
              QStringList({L("PE|0001|00000005|X")}));

    // The same line on an incoming voucher brings the inputs back under the next number.
    Grilla({{{0, L("MESA")}, {5, L("UN")}, {8, L("3")}}});
    ASSERT_TRUE(Graba(Postea(L("IR"), L("000100000002X"))));
    EXPECT_EQ(Consumo().mid(4), QStringList({L("000100000006X|1|   1|TABLA|<null>|1.5"),
                                             L("000100000006X|2|   1|CLAVO|<null>|6")}));
    EXPECT_TRUE(ops->boxes.empty());
}

// Two saves that took the consumption number before either ran: the second
// batch is refused as a whole instead of posting a second voucher under the
// same number, and the next posting takes a new number.
TEST_F(InsumosTest, TwoSavesNeverShareAConsumptionNumber)
{
    Grilla({{{0, L("MESA")}, {5, L("UN")}, {8, L("2")}}});
    const QString primero = Postea(L("VS"), L("000100000001X"));
    const QString segundo = Postea(L("VS"), L("000100000002X"));
    ASSERT_TRUE(Graba(primero));
    EXPECT_FALSE(Graba(segundo));
    EXPECT_EQ(Filas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'")), QStringList({L("0")}));
    ASSERT_TRUE(Graba(Postea(L("VS"), L("000100000002X"))));
    EXPECT_EQ(Filas(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY 1")),
              QStringList({L("000100000005X"), L("000100000006X")}));
}

// Under confirmed equivalents the produced row takes its base figure from
// the confirmation only where it is in the article's unit: left blank, the
// row carries the quantity (it used to carry 0 and move no stock), and the
// inputs follow as without the setting.
TEST_F(InsumosTest, AProducedRowWithoutConfirmationCarriesItsQuantity)
{
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI')"));
    struct Caso {
        const char *nombre;
        const char *unidadEquiv, *cantidadEquiv;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"no confirmation", "", "", {L("1|MEZCLA|-10|-10|KG|PROVM"), L("2|CLAVO|2.5|2.5|UN|PROVM")}},
        {"confirmed in kilograms", "KG", "10", {L("1|MEZCLA|-10|-10|KG|PROVM"), L("2|CLAVO|2.5|2.5|UN|PROVM")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Grilla({{{0, L("MEZCLA")}, {1, L("MEZCLA")}, {5, L("KG")}, {8, L("10")}, {40, L("50")}, {43, L("KG")},
                 {70, L("SI")}, {10, L(c.unidadEquiv)}, {11, L(c.cantidadEquiv)}}});
        ASSERT_TRUE(Graba(Postea(L("IR"))));
        EXPECT_EQ(Filas(L("SELECT Secuencia, IdArticulo, Cantidad, CantidadUd, IFNULL(NULLIF(IdUnidadBase, ''), '-'), "
                          "CuentaProveedor FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY ID")),
                  c.esperado);
    }
}

// A percentage line is produced on the spot and its inputs are shares of
// its quantity, or of its base-unit quantity when column 76 holds one. An
// incoming voucher (which leaves column 76 as the line holds it) takes the
// produced article out and brings the inputs in; every row takes the
// account of the line's article.
TEST_F(InsumosTest, PercentageLineProducesTheArticleFirst)
{
    struct Caso {
        const char *col76;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"", {L("1|MEZCLA|-10|-10|PROVM"), L("2|CLAVO|2.5|2.5|PROVM")}},
        {"4", {L("1|MEZCLA|-10|-10|PROVM"), L("2|CLAVO|1|1|PROVM")}},
    };
    for (const Caso &c : casos) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Grilla({{{0, L("MEZCLA")}, {1, L("MEZCLA")}, {5, L("KG")}, {8, L("10")}, {40, L("50")}, {43, L("KG")},
                 {70, L("SI")}, {76, L(c.col76)}}});
        ASSERT_TRUE(Graba(Postea(L("IR"))));
        EXPECT_EQ(Filas(L("SELECT Secuencia, IdArticulo, Cantidad, CantidadUd, CuentaProveedor FROM V_MV_STOCK "
                          "WHERE TC = 'PE' ORDER BY ID")),
                  c.esperado)
            << c.col76;
    }
}

// The produced row of a percentage line reads its quantity cell as the line
// and its inputs read it (a single point is the decimal mark in a stock
// cell): the rows it leaves add up to what the line brought in. A text that
// makes no number is refused by the check, naming the line, never posted as
// 0 or as another figure.
TEST_F(InsumosTest, TheProducedRowReadsItsCellAsTheLineAndItsInputsDo)
{
    const struct {
        const char *texto;
        double figura;
    } casos[] = {{"1.234", 1.234}, {"0.125", 0.125}, {"0.500", 0.5},     {"00.5", 0.5},
                 {"0.1234", 0.1234}, {"10,5", 10.5}, {"1.234,5", 1234.5}, {"1.234.567", 1234567}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Grilla({{{0, L("MEZCLA")}, {1, L("MEZCLA")}, {5, L("KG")}, {8, L(c.texto)}, {40, L("50")}, {43, L("KG")},
                 {70, L("SI")}}});
        stockconcordancia::Posteo p;
        p.signo = 1;
        p.tc = L("IR");
        p.idComprobante = L("000100000001X");
        p.deposito = L("1");
        EXPECT_EQ(stockconcordancia::Discordancia(*grid_, p), QString());
        ASSERT_TRUE(Graba(Postea(L("IR"))));
        const QStringList filas =
            Filas(L("SELECT TC, IdArticulo, Cantidad, CantidadUd FROM V_MV_STOCK ORDER BY ID"));
        ASSERT_EQ(filas.size(), 3) << filas.join(L(" ; ")).toStdString();
        auto cifra = [&](int fila, int campo) { return filas[fila].split(L("|"))[campo].toDouble(); };
        QMap<QString, double> neto;
        for (int f = 0; f < filas.size(); ++f)
            neto[filas[f].split(L("|"))[1]] += cifra(f, 2);
        // What the line brings in the consumption takes out again, at the
        // line's own figure; the input moves its share of 25 in 100.
        EXPECT_DOUBLE_EQ(neto[L("MEZCLA")], 0) << filas.join(L(" ; ")).toStdString();
        EXPECT_TRUE(filas.contains(L("IR|MEZCLA|%1|%1").arg(QString::number(c.figura, 'g', 15))))
            << filas.join(L(" ; ")).toStdString();
        EXPECT_TRUE(filas.contains(L("PE|MEZCLA|%1|%1").arg(QString::number(-c.figura, 'g', 15))))
            << filas.join(L(" ; ")).toStdString();
        EXPECT_NEAR(neto[L("CLAVO")], stocktexto::Cuatro(c.figura * 25 / 100), 1e-9);
    }
    // Figures that make no number: the check names the line, nothing is posted.
    for (const char *texto : {"1,234.5", "1.5,25", "0.125.000", "dos", "1e3"}) {
        SCOPED_TRACE(texto);
        Grilla({{{0, L("MEZCLA")}, {1, L("MEZCLA")}, {5, L("KG")}, {8, L(texto)}, {40, L("50")}, {43, L("KG")},
                 {70, L("SI")}}});
        stockconcordancia::Posteo p;
        p.signo = 1;
        p.tc = L("IR");
        p.deposito = L("1");
        EXPECT_EQ(stockconcordancia::Discordancia(*grid_, p),
                  stockconcordancia::Rechazo(1, L("MEZCLA"), L("la cantidad \"%1\" no es una cifra").arg(L(texto))));
    }
}

// A free-text input, an input held in two lots, an input no article answers
// to and a unit with its equivalence, in one bill.
TEST_F(InsumosTest, FreeTextLotsUnknownInputsAndUnits)
{
    Ejecuta(L("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
              "('BANCO', '*COLA VINILICA', NULL, 1), ('BANCO', 'FILTRO', NULL, 3), ('BANCO', 'NOEXISTE', NULL, 1), "
              "('BANCO', 'CLAVO', 'CJ', 1), ('BANCO', 'TABLA', 'CJ', 2)"));
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES ('BANCO', 'BANCO', 'UN')"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Cantidad, NroLote) VALUES "
              "('AJP', '000100000009X', '   1', 'FILTRO', 3, 'L1'), ('AJP', '000100000009X', '   1', 'FILTRO', 5, 'L2')"));
    // Stock of an article "*" in a lot: a free text looked up as an article
    // would be split over that lot.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, Cantidad, NroLote) VALUES "
              "('AJP', '000100000009X', '   1', '*', 9, 'LX')"));
    Grilla({{{0, L("BANCO")}, {5, L("UN")}, {8, L("2")}}});
    QStringList trazas;
    dbtext::gTrace = [&](const QString &s) { trazas << s; };
    const QString sql = Postea(L("VS"));
    dbtext::gTrace = nullptr;
    // The article search runs for the coded inputs, never for the free text.
    QStringList busquedas;
    for (const QString &t : trazas)
        if (t.contains(L("AS UDBASE")))
            busquedas << t;
    EXPECT_TRUE(busquedas.filter(L("FILTRO")).size() > 0) << trazas.join(L("\n")).toStdString();
    EXPECT_TRUE(busquedas.filter(L("COLA")).isEmpty()) << busquedas.join(L("\n")).toStdString();
    EXPECT_TRUE(busquedas.filter(QRegularExpression(L("'\\s*\\*\\s*'"))).isEmpty()) << busquedas.join(L("\n")).toStdString();
    ASSERT_TRUE(Graba(sql));
    EXPECT_EQ(Filas(L("SELECT Secuencia, IdArticulo, Descripcion, NroLote, IdUnidad, Cantidad, CantidadUd, "
                      "equiv_udbase, Costo FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY ID")),
              QStringList({L("1|*|COLA VINILICA|<null>|<null>|-2|-2|0|0"),
                           L("2|FILTRO|FILTRO|L1|<null>|-3|-3|0|35"),
                           L("3|FILTRO|FILTRO|L2|<null>|-3|-3|0|35"),
                           // (CJ, UN, 12) is a direct row: the quantity in UN is 12 times.
                           L("4|CLAVO|CLAVO|<null>|CJ|-2|-24|12|2"),
                           // Only (UN, CJ, 4) exists: the reversed row divides.
                           L("5|TABLA|TABLA DPINO|<null>|CJ|-4|-1|4|40")}));
}

// Voucher types and settings that move no input, and articles made here.
TEST_F(InsumosTest, NothingIsConsumedWhereTheInputsDoNotMove)
{
    struct Caso {
        const char *tc, *articulo, *descarga;
    };
    const Caso casos[] = {
        {"AJP", "MESA", ""}, {"AJN", "MESA", ""}, {"SPL", "MESA", ""}, {"OP", "MESA", ""},
        {"VS", "MESA", "si"}, {"VS", "PROPIA", ""},
    };
    Ejecuta(L("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES "
              "('AJN', 0, 'AJUSTE NEGATIVO', 'STOCK', 'S'), ('SPL', 0, 'SALIDA A PLANTA', 'STOCK', 'S'), "
              "('OP', 0, 'ORDEN DE PRODUCCION', 'STOCK', 'S')"));
    for (const Caso &c : casos) {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'DescargaInsumosProduccion'"));
        if (*c.descarga)
            Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', "
                      "'DescargaInsumosProduccion', '") + L(c.descarga) + L("')"));
        Grilla({{{0, L(c.articulo)}, {5, L("UN")}, {8, L("3")}}});
        const QString sql = Postea(L(c.tc));
        EXPECT_TRUE(sql.contains(L("INSERT INTO V_MV_STOCK"))) << c.tc << c.articulo;
        EXPECT_FALSE(sql.contains(L("'PE'"))) << c.tc << c.articulo;
        EXPECT_FALSE(sql.contains(L("V_TA_CPTE"))) << c.tc << c.articulo;
    }
}

// Without any bill of materials no line is consumed; a bill added afterwards
// is consumed by the next posting (whether bills exist is not kept between
// postings).
TEST_F(InsumosTest, NoBillAtAllConsumesNothingAndABillAddedLaterIsConsumed)
{
    Ejecuta(L("DELETE FROM V_MA_INSUMOS"));
    EXPECT_FALSE(Stock::HayInsumos());
    Grilla({{{0, L("MESA")}, {5, L("UN")}, {8, L("3")}}, {{0, L("TABLA")}, {5, L("UN")}, {8, L("1")}}});
    QString sql = Postea(L("VS"));
    EXPECT_EQ(sql.count(L("INSERT INTO V_MV_STOCK")), 2) << sql.toStdString();
    EXPECT_FALSE(sql.contains(L("'PE'"))) << sql.toStdString();
    ASSERT_TRUE(Graba(sql));
    EXPECT_TRUE(Consumo().isEmpty());

    Ejecuta(L("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
              "('MESA', 'CLAVO', NULL, 2)"));
    EXPECT_TRUE(Stock::HayInsumos());
    sql = Postea(L("VS"), L("000100000002X"));
    ASSERT_TRUE(Graba(sql));
    const QStringList consumo = Consumo();
    ASSERT_EQ(consumo.size(), 1) << consumo.join(L("\n")).toStdString();
    EXPECT_TRUE(consumo[0].contains(L("|CLAVO|"))) << consumo[0].toStdString();
    EXPECT_TRUE(consumo[0].endsWith(L("|-6"))) << consumo[0].toStdString();
}

// A transfer moves the inputs in the destination warehouse twice, once each
// way, under one number reserved once, so the batch is accepted.
TEST_F(InsumosTest, TransferConsumesBothWaysUnderOneReservedNumber)
{
    Grilla({{{0, L("MESA")}, {5, L("UN")}, {8, L("2")}}});
    ASSERT_TRUE(Graba(Postea(L("TR"), L("000100000001X"), true)));
    EXPECT_EQ(Consumo(), QStringList({L("000100000005X|3|   2|TABLA|<null>|1"), L("000100000005X|4|   2|CLAVO|<null>|4"),
                                      L("000100000005X|5|   2|TABLA|<null>|-1"),
                                      L("000100000005X|6|   2|CLAVO|<null>|-4")}));
    EXPECT_EQ(Filas(L("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), QStringList({L("1")}));
}


// The consumption voucher cannot be numbered (its book's numbers are used up
// to the last): the posting fails, as the save must, instead of writing the
// input rows without a voucher.
TEST_F(InsumosTest, AConsumptionThatCannotBeNumberedFailsThePosting)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES "
              "('PE', '000100000005X', 'CLAVO', 0), ('PE', '000199999999X', 'CLAVO', 0)"));
    ops->answerMsg(ui::vbAbort);
    Grilla({{{0, L("MESA")}, {5, L("UN")}, {8, L("3")}}});
    QString sql, deposito = L("1"), destino, motivo, tcOrigen, cpte, loteFijo;
    bool hayError = false;
    cls_->ActualizaStock(*grid_, L("VS"), L("000100000001X"), L("0"), L("13/12/2026"), deposito, destino, motivo,
                         tcOrigen, cpte, false, L("PorDefault"), true, sql, hayError, L("Null"), loteFijo, QString(),
                         QString(), 0, false, QString(), 0, L("   1"), vb::Currency::FromRaw(10000));
    EXPECT_TRUE(hayError);
    EXPECT_FALSE(sql.contains(L("'PE'")));
    ASSERT_EQ(ops->boxes.size(), 1u);  // the numbering's own error
    EXPECT_TRUE(ops->boxes[0].prompt.contains(L("no quedan números"))) << ops->boxes[0].prompt.toStdString();
}

} // namespace
