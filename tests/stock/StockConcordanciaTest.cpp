// A line that does not agree with itself reaches the posting directly (as a
// window, an import or a called-up voucher may leave it): the posting
// refuses it by line and article before anything is appended or written.
// A line that agrees to the four decimals its figures are kept to posts.
#include "StockDb.h"
#include "support/MainDb.h"

#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

const QString Y = QString(QChar(0xFF));  // the lot/serial pair separator

using Linea = QMap<int, QString>;

class ConcordanciaTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'DEPOSITODEFAULT', '1'), ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES, Signo) VALUES
    ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S', -1), ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E', 1),
    ('SI', 0, 'INVENTARIO', 'STOCK', 'E', 1), ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S', -1);
INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote) VALUES
    ('TORN', 'TORNILLO', 'UN', 10, 0, 0),
    ('MOTOR', 'MOTOR', 'UN', 500, 1, 0),
    ('TERMO', 'TERMO', 'UN', 50, 1, 1),
    ('FILTRO', 'FILTRO', 'UN', 35, 0, 1),
    ('PINT', 'PINTURA', 'UN', 10, 0, 1),
    ('ACEITE', 'ACEITE HIDRAULICO', 'UN', 10, 0, 0);
-- A box of screws holds ten; a box of paint holds three.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 10), ('PINT', 'CJ', 'UN', 3);
-- S1 and O'B are in stock in warehouse 2; the oil is kept at position A02.
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, CantidadUD,
                        IdUnidadBase, IdDeposito) VALUES
    ('AJP', '000100000009X', 'MOTOR', NULL, 'S1', '', 'UN', 1, 1, 'UN', '   2'),
    ('AJP', '000100000009X', 'MOTOR', NULL, 'O''B', '', 'UN', 1, 1, 'UN', '   2'),
    ('AJP', '000100000009X', 'ACEITE', NULL, NULL, 'A02', 'UN', 20, 20, 'UN', '   1'),
    ('AJP', '000100000009X', 'PINT', 'L1', NULL, '', 'UN', 2, 2, 'UN', '   1'),
    ('AJP', '000100000009X', 'PINT', 'L2', NULL, '', 'UN', 4, 4, 'UN', '   1'),
    ('AJP', '000100000009X', 'FILTRO', 'L1', NULL, '', 'UN', 5, 5, 'UN', '   1');
)");
    }
    void SetUp() override
    {
        StockDbTest::SetUp();
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gUsuarioSistema = L("ALMACEN");
    }
    void TearDown() override
    {
        DB_Dll::setClock(nullptr);
        StockDbTest::TearDown();
    }

    void Grilla(const std::vector<Linea> &lineas) { grid_ = GrillaDeLineas(lineas); }
    // Posts the grid of a voucher of type `tc` into warehouse 1; text mode
    // returns the statements, direct mode writes them.
    QString Postea(const QString &tc, bool texto, bool &hayError)
    {
        ClsCmnCptes cls;
        QString sql, deposito = L("1"), destino = tc == L("TR") ? L("2") : QString(), motivo = L("1"), tcOrigen,
                     cpteOrigen, loteFijo;
        cls.ActualizaStock(*grid_, tc, L("000100000002X"), L("0"), L("13/12/2026"), deposito, destino, motivo,
                           tcOrigen, cpteOrigen, tc == L("TR"), L("PorDefault"), texto, sql, hayError, L("Null"),
                           loteFijo, QString(), QString(), 0, false, QString(), 0, L("   1"),
                           vb::Currency::FromDouble(1));
        return sql;
    }
    void Corre(const QString &sql)
    {
        QString texto = L("BEGIN TRANSACTION \r") + sql + L("\rCOMMIT TRANSACTION");
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    QString Todo()
    {
        return Lee(L("SELECT COUNT(*) FROM V_MV_STOCK")) + L("|") +
               Lee(L("SELECT group_concat(IdArticulo || ':' || IFNULL(NroLote, '') || ':' || IFNULL(NroSerie, '') || "
                     "':' || IdDeposito || ':' || CANTIDAD, ',') FROM STK_SERIES_Y_LOTES"));
    }
    QStringList Filas(const QString &sql) { return testsupport::FilasDe(gBaseDatos().gCnn(), sql); }

    std::unique_ptr<vb::MSFlexGrid> grid_;
};

struct Discorde {
    const char *nombre;
    const char *tc;
    bool confirmaEquivalencia;
    std::vector<Linea> lineas;
    const char *motivo;  // what the refusal says of the line
};

void PrintTo(const Discorde &d, std::ostream *os)
{
    *os << d.nombre;
}

std::vector<Discorde> Discordes()
{
    const Linea torn{{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("2")}};
    std::vector<Discorde> t;
    // A lot line changed and its dialog cancelled: the new quantity, the
    // old lots.
    t.push_back({"LotesQueNoSumanLaCantidad", "VS", false,
                 {torn, {{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("3")}, {22, L("-1")},
                         {23, L("|L1") + Y + L("|")}, {24, L("|2|")}}},
                 "La línea 2 (artículo FILTRO) no se puede grabar: sus lotes suman 2 y la cantidad es 3."});
    // The unit changed after the lots were taken: 2 boxes against lots of 2
    // in another unit's figures than the line's.
    t.push_back({"LotesEnOtraUnidad", "VS", false,
                 {{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("CJ")}, {8, L("1")}, {9, L("3")}, {32, L("*")},
                   {43, L("UN")}, {76, L("3")}, {22, L("-1")}, {23, L("|L1") + Y + L("|")}, {24, L("|2|")}}},
                 "La línea 1 (artículo PINT) no se puede grabar: sus lotes suman 2 y la cantidad es 1."});
    t.push_back({"SerieQueLlevaDosPiezas", "VS", false,
                 {{{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("2")}, {21, L("-1")},
                   {23, L("|") + Y + L("S1|")}, {24, L("|2|")}}},
                 "La línea 1 (artículo MOTOR) no se puede grabar: la serie S1 lleva 2 piezas y cada serie es una "
                 "sola pieza."});
    // A called-up serial receipt retyped from 1 to 3 without its serials.
    t.push_back({"UnaSerieParaTres", "AJP", false,
                 {{{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("3")}, {21, L("-1")}, {23, L("||")},
                   {24, L("|N1000|")}}},
                 "La línea 1 (artículo MOTOR) no se puede grabar: tiene 1 serie para una cantidad de 3 y cada serie "
                 "es una sola pieza."});
    t.push_back({"DosLotesParaTresSeries", "AJP", false,
                 {{{0, L("TERMO")}, {1, L("TERMO")}, {5, L("UN")}, {8, L("3")}, {21, L("-1")}, {22, L("-1")},
                   {23, L("|L7|L8|")}, {24, L("|N1|N2|N3|")}}},
                 "La línea 1 (artículo TERMO) no se puede grabar: tiene 2 lotes para 3 series: cada serie debe "
                 "llevar el lote de la línea."});
    // The quantity retyped after its equivalent was confirmed.
    t.push_back({"EquivalenteDeOtraCantidad", "VS", true,
                 {{{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("3")}, {10, L("UN")}, {11, L("5")}}},
                 "La línea 1 (artículo TORN) no se puede grabar: la cantidad confirmada 5 UN no equivale a la "
                 "cantidad 3 UN."});
    t.push_back({"EquivalenteEnCajasDeOtraCantidad", "VS", true,
                 {{{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("80")}, {10, L("CJ")}, {11, L("7")}}},
                 "La línea 1 (artículo TORN) no se puede grabar: la cantidad confirmada 7 CJ no equivale a la "
                 "cantidad 80 UN."});
    t.push_back({"SerieEnStockEnOtroDeposito", "AJP", false,
                 {{{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("1")}, {21, L("-1")}, {23, L("||")},
                   {24, L("|S1|")}}},
                 "La línea 1 (artículo MOTOR) no se puede grabar: la serie S1 está en stock en el depósito 2 "
                 "(PLANTA)."});
    // A quote in the serial is doubled once, as any typed text: doubled twice
    // the look-up found nothing and the serial entered a second warehouse.
    t.push_back({"SerieConComillaEnStockEnOtroDeposito", "AJP", false,
                 {{{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("1")}, {21, L("-1")}, {23, L("||")},
                   {24, L("|O'B|")}}},
                 "La línea 1 (artículo MOTOR) no se puede grabar: la serie O'B está en stock en el depósito 2 "
                 "(PLANTA)."});
    t.push_back({"SerieContadaEstandoEnOtroDeposito", "SI", false,
                 {{{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("1")}, {21, L("-1")}, {23, L("||")},
                   {24, L("|S1|")}}},
                 "La línea 1 (artículo MOTOR) no se puede grabar: la serie S1 está en stock en el depósito 2 "
                 "(PLANTA)."});
    t.push_back({"SalidaSinPosicionDeUnArticuloEnPosiciones", "VS", false,
                 {{{0, L("ACEITE")}, {1, L("ACEITE HIDRAULICO")}, {5, L("UN")}, {8, L("5")}}},
                 "La línea 1 (artículo ACEITE) no se puede grabar: sin posición el depósito 1 tiene 0 UN y el "
                 "comprobante saca 5 UN."});
    t.push_back({"ArticuloQueNoExiste", "VS", false,
                 {torn, {{0, L("TORNX")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("2")}}},
                 "La línea 2 (artículo TORNX) no se puede grabar: el artículo no existe."});
    // A transfer called up, retyped and its dialog cancelled: 10 leave
    // against lots of 4.
    t.push_back({"TransferenciaConLotesDeOtraCantidad", "TR", false,
                 {{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("10")}, {22, L("-1")},
                   {23, L("|L1") + Y + L("|")}, {24, L("|4|")}}},
                 "La línea 1 (artículo FILTRO) no se puede grabar: sus lotes suman 4 y la cantidad es 10."});
    return t;
}

class DiscordesTest : public ConcordanciaTest, public ::testing::WithParamInterface<Discorde> {};

TEST_P(DiscordesTest, TheLineIsRefusedByNameAndNothingIsAppendedOrWritten)
{
    const Discorde &d = GetParam();
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
            L(d.confirmaEquivalencia ? "SI" : "NO") + L("')"));
    const QString antes = Todo();
    for (bool texto : {true, false}) {
        SCOPED_TRACE(texto ? "text mode" : "direct mode");
        ops->clear();
        ops->answerMsg(ui::vbOK);
        Grilla(d.lineas);
        bool hayError = false;
        const QString sql = Postea(L(d.tc), texto, hayError);
        EXPECT_TRUE(hayError);
        EXPECT_EQ(sql, QString());
        ASSERT_EQ(ops->prompts().size(), 1) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(ops->prompts()[0], L(d.motivo) + L("\r\nNo se grabó ningún movimiento."));
        EXPECT_EQ(Todo(), antes);
    }
}

INSTANTIATE_TEST_SUITE_P(Lineas, DiscordesTest, ::testing::ValuesIn(Discordes()),
                         [](const ::testing::TestParamInfo<Discorde> &i) { return std::string(i.param.nombre); });

// Lines that agree to the four decimals their figures are kept to post, and
// every serial of a lot and serial receipt carries the line's lot.
TEST_F(ConcordanciaTest, LinesThatAgreeToFourDecimalsPostAndEverySerialCarriesTheLinesLot)
{
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI')"));
    // One box of paint (three units) from both lots, each lot cut to four
    // decimals of a box (neither taken whole: 2,0001 of L1's 2 would leave it
    // below zero); 70 screws confirmed as 7 boxes.
    Grilla({{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("CJ")}, {8, L("1")}, {9, L("3")}, {32, L("*")}, {43, L("UN")},
             {76, L("3")}, {22, L("-1")}, {23, L("|L2") + Y + L("|L1") + Y + L("|")}, {24, L("|0.6667|0.3333|")}},
            {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("70")}, {10, L("CJ")}, {11, L("7")}}});
    bool hayError = true;
    QString sql = Postea(L("VS"), true, hayError);
    ASSERT_FALSE(hayError) << ops->prompts().join(L(" | ")).toStdString();
    Corre(sql);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad FROM V_MV_STOCK "
                      "WHERE IdComprobante = '000100000002X' ORDER BY Secuencia")),
              QStringList({L("PINT|L2|CJ|-0.6667"), L("PINT|L1|CJ|-0.3333"), L("TORN|<null>|UN|-70")}));
    // Confirmed in boxes, the row keeps its base figure in the article's
    // unit: a box may hold another number of screws tomorrow.
    EXPECT_EQ(Filas(L("SELECT CantidadUD, IdUnidadBase FROM V_MV_STOCK WHERE IdArticulo = 'TORN'")),
              QStringList({L("-70|UN")}));

    // A lot and serial receipt of three: each serial carries lot L7.
    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"));
    Grilla({{{0, L("TERMO")}, {1, L("TERMO")}, {5, L("UN")}, {8, L("3")}, {21, L("-1")}, {22, L("-1")},
             {23, L("|L7|")}, {24, L("|N1000|N1001|N1002|")}}});
    sql = Postea(L("AJP"), true, hayError);
    ASSERT_FALSE(hayError) << ops->prompts().join(L(" | ")).toStdString();
    Corre(sql);
    EXPECT_EQ(Filas(L("SELECT NroLote, NroSerie, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' "
                      "ORDER BY Secuencia")),
              QStringList({L("L7|N1000|1"), L("L7|N1001|1"), L("L7|N1002|1")}));
    EXPECT_EQ(Lee(L("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'TERMO' AND NroLote = 'L7'")),
              L("3"));

    // S1 goes back into warehouse 2, where it is; the oil leaves from A02.
    Grilla({{{0, L("ACEITE")}, {1, L("ACEITE HIDRAULICO")}, {4, L("A02")}, {5, L("UN")}, {8, L("5")}}});
    sql = Postea(L("VS"), true, hayError);
    EXPECT_FALSE(hayError) << ops->prompts().join(L(" | ")).toStdString();
}

} // namespace
