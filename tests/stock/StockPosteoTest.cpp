// Posting a stock voucher: the statements are run in one save batch on the
// real embedded database and the rows it leaves are checked.
#include "StockDb.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Posteo.h"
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

// The posting writes whole numbers straight from their digits; every literal
// is the one the money conversion gives.
TEST(PosteoNumero, LiteralIsTheMoneyConversions)
{
    const double numeros[] = {0,     -0.0,  1,       -2,      7,    40,      99999999999999.0, -99999999999999.0,
                              1e14,  -1e14, 9.2e14,  2.5,     -1.25, 0.00005, 0.00004,          1e-7,
                              3.99999};
    for (double n : numeros)
        EXPECT_EQ(stockposteo::Numero(n), gBaseDatos().SQLValue(QVariant(n), L("@")).toString()) << n;
    const char *textos[] = {"0",   "007", "-0", "-12", "99999999999999", "-99999999999999", "100000000000000",
                            "",    " 5",  "5 ", "1.5", "1,5",            "+5",              "-",
                            "00000000000000000001", "  ", "12.5", "-0.5", "0.00005", "0.00004", "3.99999",
                            "1.234,5", "1e3", "abc", "12,345.5", "999999999999999.5"};
    for (const char *t : textos) {
        QString esperado;
        try {
            esperado = gBaseDatos().SQLValue(QVariant(L(t)), L("@")).toString();
        } catch (const vb::Error &) {
            EXPECT_THROW(stockposteo::Numero(QVariant(L(t))), vb::Error) << t;  // refused alike
            continue;
        }
        EXPECT_EQ(stockposteo::Numero(QVariant(L(t))), esperado) << t;
    }
    EXPECT_EQ(stockposteo::Numero(QVariant()), L("0"));
    // Beyond what money holds the posting stops as before.
    EXPECT_THROW(stockposteo::Numero(1e15), vb::Error);
    EXPECT_THROW(stockposteo::Numero(QVariant(L("1000000000000000"))), vb::Error);
}

// A text or a code is written between quotes with its own quotes doubled,
// exactly as the general literal writes it; a code is fitted first.
TEST(PosteoTexto, LiteralIsTheGeneralOnes)
{
    const QString textos[] = {QString(),  L(""),      L("A1"),        L("O'Brien"), L("''"),   L("'"),
                              L(" 12 "),  L("12"),    L("NULL"),      L("'X'"),     L("ñandú"), L("a'b'c'"),
                              L("00007"), L("  'x "), L("tres  pal")};
    for (const QString &t : textos) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(stockposteo::Texto(t), gBaseDatos().SQLValue(QVariant(t), L("'")).toString());
        EXPECT_EQ(stockposteo::Texto(t), stockposteo::Texto(QVariant(t)));
        for (int ancho : {4, 25})
            EXPECT_EQ(stockposteo::Codigo(t, ancho),
                      L("'") + BriscaNet2::Funciones().FormatoSQL(t, ancho) + L("'"));
    }
    EXPECT_EQ(stockposteo::Texto(L("O'Brien")), L("'O''Brien'"));
    EXPECT_EQ(stockposteo::Codigo(L("7"), 4), L("'   7'"));
    EXPECT_EQ(stockposteo::Codigo(L("O'B"), 4), L("'O''B'"));
    EXPECT_EQ(stockposteo::Texto(QVariant()), L("NULL"));
}

class PosteoTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'ASIENTOSXSTOCK', 'SI'), ('DATOS', 'PIVA', '21'), ('DATOS', 'DEPOSITODEFAULT', '1'),
    ('DATOS', 'MOTIVOSTOCKDEFAULT', '1'), ('DATOS', 'MOTIVOSTOCKTRANSFERENCIAS', '3'),
    ('DATOS', 'MOTIVOSTOCKRECEPCIONOC', '4');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES
    ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S'), ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S'),
    ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'E'), ('FCC', 0, 'FACTURA DE COMPRA', 'COMPRAS', 'E'),
    ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'STOCK');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('TR', 'ST'), ('VS', 'ST'), ('IR', 'ST'), ('AJP', 'ST');
INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion, CuentaContable) VALUES
    ('   1', 'CONSUMO', '5.2.01.01'), ('   3', 'TRANSFERENCIA D''OBRA', '5.2.01.03'),
    ('   4', 'RECEPCION', '2.1.01.01');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, cuentacontableC, CuentaProveedor) VALUES
    ('TORN', 'TORNILLO', 'UN', 10, 0, 0, '1.1.06.01', 'PROV1'),
    ('MOTOR', 'MOTOR', 'UN', 500, 1, 0, '1.1.06.02', NULL),
    ('FILTRO', 'FILTRO', 'UN', 35, 0, 1, '1.1.06.01', NULL),
    ('SINCTA', 'SIN CUENTA', 'UN', 7, 0, 0, NULL, NULL);
INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES ('L1', 'ADUANA EZEIZA', 'DESP 1', 'ALEM');
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA) VALUES ('OC', '000100000007X', 'PROV1', '2026-12-01');
)");
    }
    void SetUp() override
    {
        StockDbTest::SetUp();
        DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUsuarioSistema = L("ALMACEN");
        cls_ = std::make_unique<ClsCmnCptes>();
    }

    // A grid of the article lines, row 0 the header.
    void Grilla(const std::vector<Linea> &lineas)
    {
        grid_ = std::make_unique<vb::MSFlexGrid>();
        grid_->SetCols(117);
        grid_->SetRows(int(lineas.size()) + 1);
        for (size_t i = 0; i < lineas.size(); ++i)
            for (auto it = lineas[i].begin(); it != lineas[i].end(); ++it)
                grid_->SetTextMatrix(int(i) + 1, it.key(), it.value());
    }

    struct Llamada {
        QString TC = L("VS"), id = L("000100000001X"), fecha = L("13/12/2026"), deposito = L("1"), destino,
                motivo = L("1"), tcOrigen, cpteOrigen, cuenta = L("PorDefault"), loteFijo, aduana, loteOrigen,
                complemento = L("0"), sqlTemp;
        bool transferencia = false, texto = true;
        int16_t signoRemota = 0;
    };
    // Posts the grid and returns the statements; hayError receives the flag.
    QString Postea(Llamada c, bool &hayError)
    {
        QString sql = c.sqlTemp;
        cls_->ActualizaStock(*grid_, c.TC, c.id, c.complemento, c.fecha, c.deposito, c.destino, c.motivo, c.tcOrigen,
                             c.cpteOrigen, c.transferencia, c.cuenta, c.texto, sql, hayError, L("Null"), c.loteFijo,
                             c.aduana, c.loteOrigen, c.signoRemota, false, QString(), 0, L("   1"),
                             vb::Currency::FromRaw(10000));
        return sql;
    }
    // The save batch around the statements, as the stock window runs it.
    QString Lote(const QString &posteo, const QString &auditoria)
    {
        const QString CR = L("\r");
        return L("BEGIN TRANSACTION ") + CR + CR + L("\r\n") + CR + posteo + CR + auditoria + CR;
    }
    void Corre(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        auto &errores = gBaseDatos().gCnn().Errors();
        ASSERT_EQ(errores.Count(), 0) << (errores.Count() ? errores.Item(0).Description.toStdString() : "")
                                      << "\n" << sql.toStdString();
    }
    // Every row of a query as "a|b|c" texts.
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
    // The rows the postings wrote (the stock the exits take from aside).
    QStringList Stock()
    {
        return Filas(L("SELECT Secuencia, IdArticulo, Cantidad, IdDeposito, IDDEPOSITO_DESTINO, NroLote, NroSerie "
                       "FROM V_MV_STOCK WHERE IdComprobante <> '000199999999X' ORDER BY ID"));
    }
    // What the exits take: their serials and lots stand in warehouse 1.
    void Existencias()
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
                  "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
                  "('AJP', '000199999999X', 'MOTOR', NULL, 'S1', 'UN', 1, 1, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'MOTOR', NULL, 'S2', 'UN', 1, 1, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'MOTOR', 'L1', 'S1', 'UN', 1, 1, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'FILTRO', 'L1', NULL, 'UN', 24, 24, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'FILTRO', 'L2', NULL, 'UN', 12, 12, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'FILTRO', 'L3', NULL, 'UN', 1, 1, 'UN', '   1'),"
                  "('AJP', '000199999999X', 'FILTRO', 'L4', NULL, 'UN', 1, 1, 'UN', '   1')"));
    }
    QStringList Asientos()
    {
        return Filas(L("SELECT Secuencia, Cuenta, [DEBE-HABER], Importe, [NUMERO ASIENTO], Mes_Operativo, CABImporte "
                       "FROM MV_ASIENTOS ORDER BY ID"));
    }

    std::unique_ptr<ClsCmnCptes> cls_;
    std::unique_ptr<vb::MSFlexGrid> grid_;
};

// A transfer from warehouse 1 to 2 of a plain line, a line with two serial
// numbers and a line with two lots, as the outgoing lot dialog leaves them.
std::vector<Linea> LineasTransferencia()
{
    return {
        {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {8, L("5")}, {40, L("10")}},
        {{0, L("MOTOR")}, {1, L("MOTOR")}, {5, L("UN")}, {8, L("2")}, {21, L("-1")}, {23, L("|") + Y + L("S1|") + Y + L("S2|")},
         {24, L("|1|1|")}, {40, L("500")}},
        {{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {8, L("3")}, {22, L("-1")},
         {23, L("|L1") + Y + L("|L2") + Y + L("|")}, {24, L("|2|1|")}, {40, L("35")}},
    };
}

TEST_F(PosteoTest, TransferPostsRollsBackAndPostsAgainWithIdenticalRows)
{
    Existencias();
    Grilla(LineasTransferencia());
    Llamada c;
    c.TC = L("TR");
    c.destino = L("2");
    c.motivo = L("3");
    c.transferencia = true;

    auto guarda = [&](QStringList &stock, QStringList &asientos, QStringList &auditoria) {
        bool hayError = true;
        const QString posteo = Postea(c, hayError);
        ASSERT_FALSE(hayError);
        ASSERT_TRUE(posteo.startsWith(L("\r")));
        QString audit;
        cls_->ActualizaBuchon(c.TC, c.id, L("0"), true, false, true, &audit);
        Corre(Lote(posteo, audit));
        stock = Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID"));
        asientos = Asientos();
        auditoria = Filas(L("SELECT TC, IdComprobante, Tipo_accion, FECHAHORA, Usuario FROM V_MV_CPTEACCIONES"));
    };

    QStringList stock1, asientos1, auditoria1;
    guarda(stock1, asientos1, auditoria1);
    EXPECT_EQ(Stock(), QStringList({
                           // outgoing pass: out of warehouse 1 towards 2
                           L("1|TORN|-5|   1|   2|<null>|<null>"),
                           L("2|MOTOR|-1|   1|   2|<null>|S1"),
                           L("3|MOTOR|-1|   1|   2|<null>|S2"),
                           L("4|FILTRO|-2|   1|   2|L1|<null>"),
                           L("5|FILTRO|-1|   1|   2|L2|<null>"),
                           // incoming pass: into warehouse 2 from 1
                           L("6|TORN|5|   2|   1|<null>|<null>"),
                           L("7|MOTOR|1|   2|   1|<null>|S1"),
                           L("8|MOTOR|1|   2|   1|<null>|S2"),
                           L("9|FILTRO|2|   2|   1|L1|<null>"),
                           L("10|FILTRO|1|   2|   1|L2|<null>"),
                       }));
    // The lot of the customs dispatch row brings its controlling body and origin.
    EXPECT_EQ(Filas(L("SELECT DISTINCT ControladoPor, IdOrigen FROM V_MV_STOCK WHERE NroLote = 'L1' AND IdComprobante <> "
                    "'000199999999X'")),
              QStringList({L("ADUANA EZEIZA|ALEM")}));
    // The motive is debited with the whole value, each stock account credited.
    EXPECT_EQ(asientos1, QStringList({
                             L("1|5.2.01.03|D|1155|1|12|1155"),
                             L("2|1.1.06.01|H|155|1|12|1155"),
                             L("3|1.1.06.02|H|1000|1|12|1155"),
                         }));
    ASSERT_EQ(auditoria1.size(), 1);
    EXPECT_TRUE(auditoria1[0].startsWith(L("TR|000100000001X|A|")));

    Corre(L("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList());
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM MV_ASIENTOS")), L("0"));
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), L("0"));

    // The same window saves again: the same rows, the entry number included.
    Grilla(LineasTransferencia());
    QStringList stock2, asientos2, auditoria2;
    guarda(stock2, asientos2, auditoria2);
    Corre(L("COMMIT TRANSACTION"));
    // The IDENTITY numbers the rolled-back save took are not given again, as
    // on the server: the same rows but for their ID, which goes on after them
    // (the first save numbered its rows 8 to 17, the second 18 to 27).
    auto sinId = [](QStringList filas) {
        for (QString &f : filas)
            f = f.section(QLatin1Char('|'), 1);
        return filas;
    };
    EXPECT_EQ(sinId(stock2), sinId(stock1));
    ASSERT_EQ(stock2.size(), 17);
    EXPECT_EQ(stock2[7].section(QLatin1Char('|'), 0, 0), L("18"));
    EXPECT_EQ(stock2[16].section(QLatin1Char('|'), 0, 0), L("27"));
    EXPECT_EQ(asientos2, asientos1);
    EXPECT_EQ(auditoria2, auditoria1);
}

TEST_F(PosteoTest, NoBusinessUnitRefusesThePosting)
{
    Grilla({{{0, L("TORN")}, {8, L("1")}}});
    ModGlobal::gUnidadNegocio = L("   ");
    ops->answerMsg(ui::vbOK);
    bool hayError = false;
    // The caller's batch so far is left as it was, not emptied.
    Llamada c;
    c.sqlTemp = L("\rINSERT INTO V_MV_STOCK (TC) VALUES ('VS')");
    const QString sql = Postea(c, hayError);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(sql, c.sqlTemp);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, L("Atencion!"));
    EXPECT_EQ(ops->boxes[0].prompt, L("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\nVerifique si el usuario tiene "
                                      "asignado una unidad de negocio"));
}

// An error the operator abandons leaves part of a voucher: the posting says so.
TEST_F(PosteoTest, AbandonedPostingReportsFailure)
{
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("5")}}, {{0, L("MOTOR")}, {5, L("UN")}, {8, L("2")}, {16, L("dos")}}});
    ops->answerMsg(ui::vbAbort);
    bool hayError = false;
    const QString sql = Postea(Llamada{}, hayError);
    EXPECT_TRUE(hayError);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(L("ActualizaStock")));
    EXPECT_EQ(sql.count(L("INSERT INTO V_MV_STOCK")), 1);
    EXPECT_FALSE(sql.contains(L("MV_ASIENTOS")));
}

// Two receipts that read the same automatic lot number before either was
// saved: the second batch fails as a duplicate (the save then renumbers and
// posts again), and posting again takes the next lot.
TEST_F(PosteoTest, TwoReceiptsNeverShareAnAutomaticLot)
{
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ASIGNACIONAUTOMATICADELOTEING', 'SI')"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, NroLote) VALUES "
              "('IR', '000100000009X', 'FILTRO', 1, '                        6')"));
    Grilla({{{0, L("FILTRO")}, {5, L("UN")}, {8, L("2")}}});
    Llamada primera, segunda;
    primera.TC = segunda.TC = L("IR");
    segunda.id = L("000100000002X");
    bool hayError = true;
    const QString a = Postea(primera, hayError), b = Postea(segunda, hayError);
    Corre(Lote(a, QString()) + L("COMMIT TRANSACTION"));
    auto &errores = gBaseDatos().gCnn().Errors();
    errores.Clear();
    QString lote = Lote(b, QString());
    gBaseDatos().EjecutaConsultaSQL(lote);
    ASSERT_GT(errores.Count(), 0);
    EXPECT_EQ(errores.Item(0).NativeError, 2627);
    errores.Clear();
    QString deshace = L("ROLLBACK TRANSACTION");
    gBaseDatos().EjecutaConsultaSQL(deshace);
    Corre(Lote(Postea(segunda, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Filas(L("SELECT IdComprobante, NroLote FROM V_MV_STOCK WHERE IdComprobante <> '000100000009X' ORDER BY ID")),
              (QStringList{L("000100000001X|                        7"), L("000100000002X|                        8")}));
}

TEST_F(PosteoTest, OutgoingAndIncomingEntries)
{
    Existencias();
    // Outgoing pairs: an entry of quantity 0 is dropped and gives its sequence back.
    Grilla({
        {{0, L("MOTOR")}, {5, L("UN")}, {8, L("1")}, {21, L("-1")}, {23, L("|L1") + Y + L("S1|L2") + Y + L("|")},
         {24, L("|1|0|")}},
        {{0, L("TORN")}, {5, L("UN")}, {8, L("4")}},
        {{0, L("")}, {8, L("9")}},
        {{0, L("SINCTA")}, {8, L("0")}},
    });
    bool hayError = true;
    Corre(Lote(Postea(Llamada{}, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_FALSE(hayError);
    EXPECT_EQ(Stock(), QStringList({L("1|MOTOR|-1|   1|<null>|L1|S1"), L("2|TORN|-4|   1|<null>|<null>|<null>")}));
    EXPECT_EQ(grid_->TextMatrix(1, 63), L("0"));
    EXPECT_EQ(grid_->TextMatrix(2, 9), L("1"));

    // Incoming serial numbers: one row of quantity 1 each; the automatic lot is
    // not needed for a line that carries serials (none of them in stock).
    Corre(L("DELETE FROM V_MV_STOCK"));
    Grilla({{{0, L("MOTOR")}, {5, L("UN")}, {8, L("3")}, {21, L("-1")}, {24, L("|S1|S2|S3|")}}});
    Llamada ir;
    ir.TC = L("IR");
    Corre(Lote(Postea(ir, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList({L("1|MOTOR|1|   1|<null>|<null>|S1"), L("2|MOTOR|1|   1|<null>|<null>|S2"),
                                    L("3|MOTOR|1|   1|<null>|<null>|S3")}));

    // Lots taken out of a line in another unit than the base unit: each row
    // carries its own lot's quantity, so the rows add up to the line.
    Corre(L("DELETE FROM V_MV_STOCK"));
    Existencias();
    Grilla({{{0, L("FILTRO")}, {5, L("CJ")}, {43, L("UN")}, {9, L("12")}, {8, L("3")}, {22, L("-1")},
             {23, L("|L1") + Y + L("|L2") + Y + L("|")}, {24, L("|2|1|")}}});
    Corre(Lote(Postea(Llamada{}, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList({L("1|FILTRO|-2|   1|<null>|L1|<null>"), L("2|FILTRO|-1|   1|<null>|L2|<null>")}));

    // A caller's exit sign on an incoming type writes every row out.
    Corre(L("DELETE FROM V_MV_STOCK WHERE IdComprobante <> '000199999999X'"));
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("2")}}});
    ir.signoRemota = -1;
    Corre(Lote(Postea(ir, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList({L("1|TORN|-2|   1|<null>|<null>|<null>")}));
}

// A production order brings its products in (lines marked in column 30)
// and takes its inputs out, numbered after the rows it already has.
TEST_F(PosteoTest, ProductionOrderContinuesItsSequence)
{
    Ejecuta(L("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES ('OP', 0, 'ORDEN', 'Ventas', 'S')"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad) VALUES "
              "('OP', '000100000001X', 7, 'TORN', 1)"));
    Grilla({{{0, L("FILTRO")}, {5, L("UN")}, {8, L("2")}, {30, L("0")}},
            {{0, L("MOTOR")}, {5, L("UN")}, {8, L("1")}, {30, L("-1")}}});
    Llamada c;
    c.TC = L("OP");
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Filas(L("SELECT Secuencia, IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK WHERE Secuencia > 7 ORDER BY ID")),
              QStringList({L("9|MOTOR|1|   1"), L("10|FILTRO|-2|   1")}));
}

// The transfer's incoming pass takes every pair the outgoing dialog wrote,
// also when the first ones carry nothing and the line's quantity is smaller
// than the number of pairs.
TEST_F(PosteoTest, TransferIncomingPassTakesEveryPair)
{
    Existencias();
    Grilla({{{0, L("FILTRO")}, {5, L("UN")}, {8, L("2")}, {22, L("-1")},
             {23, L("|L1") + Y + L("|L2") + Y + L("|L3") + Y + L("|L4") + Y + L("|")}, {24, L("|0|0|1|1|")}}});
    Llamada c;
    c.TC = L("TR");
    c.destino = L("2");
    c.transferencia = true;
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList({L("1|FILTRO|-1|   1|   2|L3|<null>"), L("2|FILTRO|-1|   1|   2|L4|<null>"),
                                    L("3|FILTRO|1|   2|   1|L3|<null>"), L("4|FILTRO|1|   2|   1|L4|<null>")}));
}

// Each incoming row of a transfer names as its origin the warehouse its own
// line left from.
TEST_F(PosteoTest, TransferKeepsEachLinesOriginWarehouse)
{
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {6, L("3")}, {8, L("1")}}, {{0, L("SINCTA")}, {5, L("UN")}, {8, L("2")}}});
    Llamada c;
    c.TC = L("TR");
    c.destino = L("2");
    c.transferencia = true;
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Stock(), QStringList({L("1|TORN|-1|   3|   2|<null>|<null>"), L("2|SINCTA|-2|   1|   2|<null>|<null>"),
                                    L("3|TORN|1|   2|   3|<null>|<null>"), L("4|SINCTA|2|   2|   1|<null>|<null>")}));
}

// The purchase order's reception date goes into the batch: a rolled-back
// voucher leaves the order unreceived.
TEST_F(PosteoTest, ReceptionDateOfThePurchaseOrderFollowsTheBatch)
{
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("2")}}});
    Llamada c;
    c.TC = L("FCC");
    c.tcOrigen = L("OC");
    c.cpteOrigen = L("000100000007X");
    bool hayError = true;
    const QString sql = Postea(c, hayError);
    ASSERT_FALSE(hayError);
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM C_MV_CPTE WHERE FechaRecepcion IS NULL")), L("1"));
    Corre(Lote(sql, QString()));
    EXPECT_EQ(Lee(L("SELECT FechaRecepcion FROM C_MV_CPTE")).left(10), L("2026-12-13"));
    Corre(L("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM C_MV_CPTE WHERE FechaRecepcion IS NULL")), L("1"));

    // With a receipt report required the order is left alone.
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'IR_OBLIG', 'SI')"));
    c = Llamada{};
    c.TC = L("FCC");
    c.tcOrigen = L("OC");
    c.cpteOrigen = L("000100000007X");
    EXPECT_FALSE(Postea(c, hayError).contains(L("c_mv_cpte")));
}

// Quotes typed in the window or read from files stay inside their literals.
TEST_F(PosteoTest, QuotesStayInsideTheirLiterals)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
              "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
              "('AJP', '000199999999X', 'TORN', 'L''9', 'S''1', 'UN', 1, 1, 'UN', '   1')"));
    Grilla({{{0, L("TORN")}, {1, L("TORNILLO 1/2'")}, {5, L("UN")}, {8, L("1")}, {89, L("O'HIGGINS")},
             {23, L("|L'9") + Y + L("S'1|")}, {24, L("|1|")}}});
    Llamada c;
    c.cuenta = L("O'NEIL");
    c.cpteOrigen = L("0001'");
    c.tcOrigen = L("VS");
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Filas(L("SELECT Descripcion, ControladoPor, CuentaProveedor, NroLote, NroSerie, IdComprobante_Origen "
                      "FROM V_MV_STOCK WHERE IdComprobante <> '000199999999X'")),
              QStringList({L("TORNILLO 1/2|O'HIGGINS|O'NEIL|L'9|S'1|0001'")}));
}

TEST_F(PosteoTest, ValuationColumnsOfTheRow)
{
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("2")}, {16, L("150")}, {19, L("120")}, {42, L("3")}, {95, L("1,5")},
             {13, L("10")}, {18, L("0")}, {65, L("3,5")}, {90, L("1")}}});
    Llamada c;
    c.transferencia = true;
    c.TC = L("TR");
    c.destino = L("2");
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Filas(L("SELECT Cantidad, CuentaProveedor, IdMotivoStock, PrecioVenta, Importe_S_Iva, Costo, Impuestos, "
                      "DtoItem, IVARI, EQUIV_UDBASE, CANT_BL, EnComodato, UNEGOCIO, Tc_Origen FROM V_MV_STOCK ORDER BY ID")),
              QStringList({L("-2|PROV1|   1|150|120|10|4.5|10|21|1|-4|true|   1|<null>"),
                           L("2|PROV1|   1|150|120|10|4.5|10|21|1|4|true|   1|<null>")}));
    EXPECT_EQ(grid_->TextMatrix(1, 9), L("1"));
}

// The supplier account of a row: the article's under "PorDefault", none at
// all for an article without one, and any other text as it stands.
TEST_F(PosteoTest, SupplierAccountOfTheRow)
{
    struct Caso {
        const char *cuenta, *articulo, *esperado;
        bool columna;
    };
    const Caso casos[] = {
        {"PorDefault", "TORN", "PROV1", true},
        {"pordefault", "MOTOR", "<null>", false},  // the article has no account
        {"", "TORN", "", true},
        {" null ", "TORN", "<null>", false},
        {"PROV9", "MOTOR", "PROV9", true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string("[") + caso.cuenta + "] " + caso.articulo);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Grilla({{{0, L(caso.articulo)}, {5, L("UN")}, {8, L("1")}}});
        Llamada c;
        c.cuenta = L(caso.cuenta);
        bool hayError = true;
        const QString sql = Postea(c, hayError);
        EXPECT_EQ(sql.contains(L("CuentaProveedor")), caso.columna);
        Corre(Lote(sql, QString()) + L("COMMIT TRANSACTION"));
        EXPECT_EQ(Filas(L("SELECT CuentaProveedor FROM V_MV_STOCK")), QStringList({L(caso.esperado)}));
    }
}

// The reference-unit quantities are whole numbers, halves going to the even
// neighbour, in the three columns alike.
TEST_F(PosteoTest, ReferenceQuantitiesRoundHalvesToEven)
{
    const char *casos[][2] = {{"0,5", "0"}, {"1,5", "2"}, {"2,5", "2"}, {"3,5", "4"}, {"-2,5", "-2"}, {"2,6", "3"}};
    std::vector<Linea> lineas;
    QStringList esperado;
    for (const auto &caso : casos) {
        lineas.push_back({{0, L("TORN")}, {5, L("UN")}, {8, L("1")}, {64, L(caso[0])}, {65, L(caso[0])},
                          {66, L(caso[0])}});
        esperado << QStringList(3, L(caso[1])).join(L("|"));
    }
    Grilla(lineas);
    Llamada c;
    c.TC = L("AJP");
    bool hayError = true;
    Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
    EXPECT_EQ(Filas(L("SELECT CANT_BL, CANT_KG, CANT_M3 FROM V_MV_STOCK ORDER BY ID")), esperado);
}

TEST_F(PosteoTest, AccountingEntry)
{
    // Two lines of one account make one line; an article without account is
    // left out of both sides.
    Grilla({{{0, L("TORN")}, {8, L("2")}, {40, L("10")}},
            {{0, L("FILTRO")}, {8, L("1")}, {40, L("35")}},
            {{0, L("SINCTA")}, {8, L("4")}, {40, L("7")}},
            {{0, L("TORN")}, {8, L("1")}, {40, L("10")}}});
    QString motivo = L("1"), tc = L("AJP"), suc = L("0001"), nro = L("00000001"), letra = L("X");
    bool debito = true;
    int16_t secuencia = 1;
    Corre(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 0, 0, secuencia));
    EXPECT_FALSE(debito);
    EXPECT_EQ(secuencia, 3);
    EXPECT_EQ(Asientos(), QStringList({L("1|5.2.01.01|H|65|1|12|65"), L("2|1.1.06.01|D|65|1|12|65")}));

    // The voucher has its entry now: nothing more.
    secuencia = 1;
    EXPECT_EQ(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 0, 0, secuencia),
              QString());

    // A negative total still balances: the motive goes to the other side.
    Grilla({{{0, L("TORN")}, {8, L("-3")}, {40, L("10")}}});
    nro = L("00000002");
    Corre(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 0, 0, secuencia));
    EXPECT_EQ(Filas(L("SELECT Cuenta, [DEBE-HABER], Importe, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE NUMERO = '00000002' "
                      "ORDER BY ID")),
              QStringList({L("5.2.01.01|D|30|2"), L("1.1.06.01|H|30|2")}));

    // Kind 5, reception of a purchase order: the price without VAT and the
    // configured reception motive, the stock debited.
    Grilla({{{0, L("TORN")}, {8, L("2")}, {19, L("12")}, {40, L("10")}}});
    tc = L("IR");
    nro = L("00000003");
    motivo = L("1");
    Corre(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 5, 0, secuencia));
    EXPECT_EQ(Filas(L("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE NUMERO = '00000003' ORDER BY ID")),
              QStringList({L("2.1.01.01|H|24"), L("1.1.06.01|D|24")}));
}

// An account whose amount is 0 writes no line but keeps its sequence number;
// the dates read back as the voucher's date and the moment of the save.
TEST_F(PosteoTest, AccountWithoutAmountKeepsItsSequenceNumber)
{
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, cuentacontableC) VALUES "
              "('TUERCA', 'TUERCA', 'UN', 5, '1.1.06.03')"));
    Grilla({{{0, L("TORN")}, {8, L("2")}, {40, L("10")}},
            {{0, L("MOTOR")}, {8, L("1")}, {40, L("0")}},
            {{0, L("TUERCA")}, {8, L("1")}, {40, L("5")}}});
    QString motivo = L("1"), tc = L("AJP"), suc = L("0001"), nro = L("00000001"), letra = L("X");
    bool debito = true;
    int16_t secuencia = 1;
    Corre(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 0, 0, secuencia));
    EXPECT_EQ(secuencia, 5);
    EXPECT_EQ(Filas(L("SELECT Secuencia, Cuenta, [DEBE-HABER], Importe, date(Fecha), date(FechaSubDiario), "
                      "datetime(FechaHora_Grabacion) FROM MV_ASIENTOS ORDER BY ID")),
              QStringList({L("1|5.2.01.01|H|25|2026-12-13|2026-12-13|2026-12-13T10:30:00.000"),
                           L("2|1.1.06.01|D|20|2026-12-13|2026-12-13|2026-12-13T10:30:00.000"),
                           L("4|1.1.06.03|D|5|2026-12-13|2026-12-13|2026-12-13T10:30:00.000")}));
}

// With accounting by stock off the entry is empty and the database is not
// asked: the connection is closed, so any query would raise the error box.
TEST_F(PosteoTest, NoEntryWithoutAccountingByStock)
{
    Ejecuta(L("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'ASIENTOSXSTOCK'"));
    ClsCmnCptes sinAsientos;
    Grilla({{{0, L("TORN")}, {8, L("2")}, {40, L("10")}}});
    QStringList trazas;
    dbtext::gTrace = [&](const QString &s) { trazas << s; };
    gBaseDatos().gCnn().Close();
    // Kind 1 would take the configured motive, and any call drops the quotes.
    QString motivo = L("'1'"), tc = L("RM"), suc = L("0001"), nro = L("00000001"), letra = L("X");
    bool debito = false;
    int16_t secuencia = 1;
    EXPECT_EQ(sinAsientos.GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 1, 0,
                                             secuencia),
              QString());
    dbtext::gTrace = nullptr;
    EXPECT_TRUE(trazas.isEmpty()) << trazas.join(L(" / ")).toStdString();
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(motivo, L("'1'"));
    EXPECT_FALSE(debito);
    EXPECT_EQ(secuencia, 1);
}

// The kind of the entry follows the voucher: delivery notes by loan and
// destination, a receipt by its origin.
TEST_F(PosteoTest, EntryKindOfTheVoucher)
{
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'MOTIVOSTOCKREMITO', '5'), "
              "('DATOS', 'MOTIVOSTOCKCOMODATO', '6'), ('DATOS', 'CUENTACTRODIST', 'CDIST')"));
    Ejecuta(L("INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion, CuentaContable) VALUES "
              "('   5', 'REMITO', '5.3.01.05'), ('   6', 'COMODATO', '5.3.01.06')"));
    Ejecuta(L("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES) VALUES ('RM', 0, 'REMITO', 'Ventas', 'S')"));
    Ejecuta(L("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('RM', 'ST')"));
    struct Caso {
        const char *tc, *tcOrigen, *cuenta, *comodato, *motivo;
    };
    const Caso casos[] = {
        {"RM", "", "PorDefault", "0", "5.3.01.05|D"},  // delivery note
        {"RM", "", "PorDefault", "1", "5.3.01.06|D"},  // on loan
        {"RM", "", "CDIST", "0", "5.2.01.03|D"},       // to the distribution centre
        {"IR", "RM", "PorDefault", "0", "5.2.01.03|H"},  // entry from a delivery note
        {"IR", "OC", "PorDefault", "0", "2.1.01.01|H"},  // reception of a purchase order, at the price without VAT
    };
    int numero = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.tc) + " " + caso.tcOrigen + " " + caso.cuenta + " " + caso.comodato);
        Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("2")}, {19, L("12")}, {40, L("10")}, {90, L(caso.comodato)}}});
        Llamada c;
        c.TC = L(caso.tc);
        c.tcOrigen = L(caso.tcOrigen);
        c.cpteOrigen = L("000100000007X");
        c.cuenta = L(caso.cuenta);
        c.id = QStringLiteral("0001%1X").arg(++numero, 8, 10, QLatin1Char('0'));
        bool hayError = true;
        Corre(Lote(Postea(c, hayError), QString()) + L("COMMIT TRANSACTION"));
        const QString importe = QString::fromLatin1(caso.motivo).startsWith(QLatin1String("2.")) ? L("24") : L("20");
        EXPECT_EQ(Filas(QStringLiteral("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE NUMERO = '%1' "
                                       "AND Secuencia = 1")
                            .arg(c.id.mid(4, 8))),
                  QStringList({L(caso.motivo) + L("|") + importe}));
    }
}

// The cost of sales of a credit note goes under a voucher of its own type,
// with the note as its origin; a sales motive without account is told.
TEST_F(PosteoTest, CostOfSalesEntry)
{
    Ejecuta(L("INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('   1', 'VENTAS'), ('   2', 'SIN CUENTA')"));
    Ejecuta(L("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, COSTO_MERCADERIA) VALUES ('   1', '5.1.02.01'), ('   2', NULL)"));
    Ejecuta(L("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, "
              "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('CMV', 0, 'COSTO DE VENTAS', 'Contable', 'X', '0001', 1, 99999999, 12)"));
    Ejecuta(L("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('CMV', 'ST')"));
    Grilla({{{0, L("TORN")}, {8, L("2")}, {40, L("10")}}});
    QString motivo = L("1"), tc = L("NC"), suc = L("0001"), nro = L("00000005"), letra = L("X");
    bool debito = true;
    Corre(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 99));
    EXPECT_FALSE(debito);
    EXPECT_EQ(tc, L("CMV"));
    EXPECT_EQ(Filas(L("SELECT TC, SUCURSAL, NUMERO, Cuenta, [DEBE-HABER], Importe, TC_ORIGEN, CPTE_ORIGEN "
                      "FROM MV_ASIENTOS ORDER BY ID")),
              QStringList({L("CMV|0001|") + nro + L("|5.1.02.01|H|20|NC|000100000005X"),
                           L("CMV|0001|") + nro + L("|1.1.06.01|D|20|NC|000100000005X")}));

    motivo = L("2");
    tc = L("NC");
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(cls_->GeneraAsientoStock(*grid_, motivo, tc, suc, nro, letra, L("13/12/2026"), debito, 99), QString());
    EXPECT_EQ(ops->prompts(), QStringList({L("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                             "configurada la cuenta")}));
}

// Direct mode writes each row at once with its line's accounting lines; a
// second line of the same accounts adds to them under the same entry number.
TEST_F(PosteoTest, DirectModeWritesRowByRow)
{
    Grilla({{{0, L("TORN")}, {5, L("UN")}, {8, L("2")}, {40, L("10")}},
            {{0, L("TORN")}, {5, L("UN")}, {8, L("1")}, {40, L("10")}}});
    Llamada c;
    c.texto = false;
    bool hayError = true;
    EXPECT_EQ(Postea(c, hayError), QString());
    EXPECT_FALSE(hayError);
    EXPECT_EQ(Stock(), QStringList({L("1|TORN|-2|   1|<null>|<null>|<null>"), L("2|TORN|-1|   1|<null>|<null>|<null>")}));
    EXPECT_EQ(Asientos(), QStringList({L("1|5.2.01.01|D|30|1|12|20"), L("2|1.1.06.01|H|30|1|12|20")}));

    // A row the database refuses is told to the operator and ends the posting.
    Corre(L("DELETE FROM V_MV_STOCK"));
    c.complemento = L("X");
    ops->answerMsg(ui::vbOK);
    Postea(c, hayError);
    EXPECT_TRUE(hayError);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al operador"));
    EXPECT_EQ(Lee(L("SELECT COUNT(*) FROM V_MV_STOCK")), L("0"));
}

TEST_F(PosteoTest, AuditRow)
{
    ModGlobal::gParametroAdicional.clear();
    QString sql;
    cls_->ActualizaBuchon(L(" RM "), L("000100000009X"), QString(), false, false, true, &sql, L("12 - 000001"),
                          L("CUENTA-DE-21-CARACTER"), L(" L1 "));
    Corre(sql);
    const QStringList filas = Filas(L("SELECT TC, IdComplemento, Tipo_accion, FECHAHORA, Usuario, ProcesoLote, Cuenta, "
                                      "LENGTH(Proceso) FROM V_MV_CPTEACCIONES"));
    EXPECT_EQ(filas, QStringList({L("RM|0|B|2026-12-13T10:30:00.000|ALMACEN|L1|CUENTA-DE-21-CA|255")}));

    // Creation wins over change; run at once when no statement is wanted.
    cls_->ActualizaBuchon(L("RM"), L("000100000010X"), L("0"), true, true, false);
    EXPECT_EQ(Lee(L("SELECT Tipo_accion FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000010X'")), L("A"));
}

} // namespace
