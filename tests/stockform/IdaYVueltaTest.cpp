// A voucher saved from the toolbar, called up by its number and saved again
// unchanged: the stock rows, the lot and serial balances and the article
// balances are the same before and after.
#include "GrabacionFixture.h"

#include "queries/FrmDespacho.h"
#include "shell/BusquedaCodigo.h"

#include "stock/Stock.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vouchers/ClsCmnCptes.h"

#include <QPushButton>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <tuple>

namespace {

// Separator between lot and serial number inside one entry of grid column 23, whose entries are
// delimited by bars. "|L1" + FF + "M1|" is serial M1 of lot L1, and with nothing before FF the
// serial has no lot. Size lines put it after the lot with nothing behind it.
const QString FF = QString(QChar(0xFF));

// Fixture for tests that compare two readings of the database around a call-up and a second save.
// Filas, Foto, FilasCompletas and Saldos turn rows into bar-separated strings, so one EXPECT_EQ on
// two lists compares both the contents and the number of rows.
class IdaYVueltaTest : public GrabacionTest {
protected:
    // The script is appended to the base fixture's own, so both data sets are present. TORN is
    // given an equivalence here but no article row, so that row has to come from the base data;
    // renaming it there would break most of the tables below.
    QString Datos() const override
    {
        // IdUnidad is the unit an article's balance is kept in, and S_TA_EQUIV says how many
        // IDUNIDAD_EQUIV one IDUNIDAD holds. CLAV and PINT share the factor ten but are kept in
        // units and in boxes, so 2 boxes of CLAV move 20 while 5 units of PINT move 0.5. The
        // UsaSerie and UsaLote settings are what the tests' lines repeat as -1 or 0 in columns 21
        // and 22.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0),
    ('LOTSER', 'MOTOR', 'UN', 10, 1, 1, 0),
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('CLAV', 'CLAVOS', 'UN', 10, 0, 0, 0),
    ('PINT', 'PINTURA EN CAJAS', 'CJ', 10, 0, 1, 0),
    ('ZAPATO', 'ZAPATO', 'UN', 10, 0, 1, 1);
-- A box holds ten units.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('CLAV', 'CJ', 'UN', 10), ('PINT', 'CJ', 'UN', 10), ('TORN', 'CJ', 'UN', 10);
-- Washers come in packages of fifty.
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('ARAND', 'ARANDELA', 'UN', 1, 0, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('ARAND', 'BL', 'UN', 50);
-- Units that do not divide evenly: cans of paint in boxes of three, eggs in
-- packages of twelve.
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0), ('DOCENA', 'HUEVOS', 'UN', 1, 0, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TERCIO', 'CJ', 'UN', 3), ('DOCENA', 'BL', 'UN', 12);
-- A lot that came in under a customs dispatch.
INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES ('D7', 'ADUANA BA', 'DESPACHO 7', 'URU');
)");
    }

public:

    // What the stock holds before the voucher: the serials and lots it takes.
    void Existencias()
    {
        // The rows go straight into the stock table under voucher 000100000001X, the number Foto
        // and FilasCompletas leave out, so they show up in the balances but not among the
        // voucher's rows. Serial numbers get one row per piece with quantity 1. The figures matter
        // to the tests: 20 screws here are the start of the 18.5 expected later.
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, NroLote, NroSerie, IdUnidad, "
                  "IdDeposito, Cantidad) VALUES "
                  "('AJP', '000100000001X', 'SERIE', 'TALADRO', NULL, 'S1', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'SERIE', 'TALADRO', NULL, 'S2', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTSER', 'MOTOR', 'L1', 'M1', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTSER', 'MOTOR', 'L1', 'M2', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTE', 'PINTURA', 'L2', NULL, 'UN', '   1', 8),"
                  "('AJP', '000100000001X', 'TORN', 'TORNILLO', NULL, NULL, 'UN', '   1', 20)"));
    }

    // An article code typed key by key into the grid editor: its first
    // letter opens the code search, which takes the rest and Enter, as the
    // search holds the focus from then on.
    void ArticuloTecleado(int fila, const QString &codigo)
    {
        // The cell has to be current before the double click, since the click handler gets no row
        // or column. Column 0 holds the article code.
        f->MSFlexGrid2->SetRowCol(fila, 0);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, codigo.left(1));
        // The rest of the code goes to the search box if the first letter opened the search, and
        // to the grid editor otherwise. Typing on into the editor while the search is open would
        // not imitate the keyboard, whose focus has moved.
        QWidget *destino = f->txtEdit2;
        if (!f->BusquedaCodigo2->isHidden())
            destino = f->BusquedaCodigo2->findChild<QLineEdit *>(L("BusquedaCodigoTexto"));
        // A failed ASSERT leaves this helper but not the test that called it, so callers check the
        // window and the cell afterwards.
        ASSERT_NE(destino, nullptr);
        Escribe(destino, codigo.mid(1));
        Tecla(destino, Qt::Key_Return, L("\r"));
        // After Enter the search has to be closed again; one still open would mean the code was
        // not taken.
        EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    }

    // The voucher's rows and every balance, in a fixed order.
    QStringList Foto()
    {
        // The three lists are joined into one, rows first. The balance queries have no filter on
        // the voucher, so they include the seeded stock, and a second save that added its movement
        // instead of replacing the first would change them. The sort is by article, lot and serial
        // instead of Secuencia, so the order in which the rows were written is not compared here.
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IdDeposito, NroLote, NroSerie, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, CANT_BL, CANT_KG, CANT_M3, IdOrigen, IdMotivoStock FROM V_MV_STOCK "
                       "WHERE IdComprobante <> '000100000001X' ORDER BY IdArticulo, NroLote, NroSerie, Cantidad")) +
               Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "ORDER BY IdArticulo, NroLote, NroSerie")) +
               Filas(L("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS ORDER BY IDARTICULO"));
    }

    // Every column of every stored row of the vouchers but the seeded one
    // (the row id aside), in the order the saves wrote them.
    QStringList Filas(const QString &sql) { return GrabacionTest::Filas(sql); }
    // The condition is pasted in after WHERE. The default suits tests that store a single voucher
    // besides the seed; the random test passes the type and number of one voucher, because many
    // others are stored by then.
    QStringList FilasCompletas(const QString &donde = QStringLiteral("IdComprobante <> '000100000001X'"))
    {
        // Unlike Foto this takes in prices, taxes, origin, salesman and the annulment mark too, so
        // a field lost between the call-up and the second save shows as a difference. Secuencia is
        // both selected and sorted on, so a change in line order shows as well.
        return Filas(L("SELECT TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdCaja, IdDeposito, "
                       "IDDEPOSITO_DESTINO, IdPosicion, IdArticulo, Descripcion, NroLote, ControladoPor, IdOrigen, "
                       "NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor, IdMotivoStock, "
                       "PrecioVenta, Importe_S_Iva, Costo, Impuestos, DtoItem, Tc_Origen, IdComprobante_Origen, "
                       "Id_Origen, IVARI, IVARNI, IdTecnico, EQUIV_UDBASE, IDINSERT, IDCOMPULSA, Oferta, IdVendedor, "
                       "Importe_Ud, Ud_Pr, UNEGOCIO, ARTMONEDA, ARTCOTIZACION, EnComodato, CANT_BL, CANT_KG, "
                       "CANT_M3, Anulado FROM V_MV_STOCK WHERE ") +
                     donde + L(" ORDER BY TC, IdComprobante, Secuencia"));
    }
    // The kept balances, whole.
    QStringList Saldos()
    {
        // Position and warehouse are part of the sort here, which keeps the order stable when one
        // lot stands in several places. Foto sorts its balances without them.
        return Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD FROM "
                       "STK_SERIES_Y_LOTES ORDER BY IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion")) +
               Filas(L("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS "
                       "ORDER BY IDARTICULO, IDDEPOSITO, UNIDAD"));
    }

};

// An exit with one line of each kind: serials, serials within lots, a lot and a plain article. It
// is saved, photographed, called up and saved again, and the two photographs must agree.
TEST_F(IdaYVueltaTest, ExitCalledUpAndSavedAgainWritesTheSameRowsWithSerialsAndLots)
{
    Existencias();
    // Columns used: 0 article, 1 description, 5 unit, 8 quantity, 21 serial mark, 22 lot mark, 23
    // the lots and serials taken, 24 the quantity of each entry of 23. Entries of 23 and 24 pair
    // up by place: for SERIE, S1 takes 1 and S2 takes 1, which adds up to the 2 in column 8.
    Comprobante(L("VS"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("0")}, {23, L("|") + FF + L("S1|") + FF + L("S2|")}, {24, L("|1|1|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L1") + FF + L("M1|L1") + FF + L("M2|")}, {24, L("|1|1|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("3")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L2|")}, {24, L("|3|")}},
                 {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {6, L("1")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    // The screws' quantity is typed through the editor, not loaded like the others, so the
    // window's own handling of a typed quantity is part of what is saved.
    CantidadTecleada(4, L("1.5"));
    ASSERT_FALSE(f->lHayError);

    Graba();
    // The total sums column 8 over the four lines, whatever their article: 2 + 2 + 3 + 1.5 = 8.5.
    // It was typed with a decimal point and the message shows a comma.
    EXPECT_EQ(ops->boxes[0].prompt, L("Total de Items:4\r\nTotal Cantidades: 8,5\r\n\r\nConfirma la Grabación? "));
    const QStringList primera = Foto();
    // The fields follow the first query of Foto. An exit is stored with a negative quantity, and a
    // line of two serials becomes two rows of -1, one for each number.
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|SERIE|   1|<null>|S1|UN|-1|-1|UN|0|0|0|<null>|   1"))) << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|LOTSER|   1|L1|M2|UN|-1|-1|UN|0|0|0|<null>|   1")));
    // No packages, weight or volume unit is configured: the line counts none.
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|TORN|   1|<null>|<null>|UN|-1.5|-1.5|UN|0|0|0|<null>|   1")));
    // The 20 screws seeded by Existencias less the 1.5 taken.
    EXPECT_TRUE(primera.contains(L("TORN|   1|UN|18.5")));

    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    // The voucher comes back as one grid line per stored row, not as it was typed: the heading,
    // two SERIE, two LOTSER, one LOTE and one TORN make seven.
    ASSERT_EQ(f->MSFlexGrid2->Rows(), 7);
    Graba();

    // The second save has to undo the first one's movement before posting its own. If it took the
    // 1.5 screws twice, the balance would read 17 instead of 18.5.
    EXPECT_EQ(Foto(), primera);
}

// The same round trip for goods coming in. No stock is seeded, so the balances after the save are
// the voucher's own quantities.
TEST_F(IdaYVueltaTest, ReceiptCalledUpAndSavedAgainKeepsEachSerialAndLot)
{
    // On a receipt, column 24 carries the new serial numbers in place of quantities: SERIE brings
    // in S7 and S8 without a lot, and LOTSER brings M5 in lot L5. A lot line without serials
    // leaves 24 as "||", and the whole quantity of column 8, here 4, goes to its lot.
    Comprobante(L("AJP"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("0")}, {23, L("||")}, {24, L("|S7|S8|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L5|")}, {24, L("|M5|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("4")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L6|")}, {24, L("||")}},
                 {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {6, L("1")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(4, L("1.5"));
    ASSERT_FALSE(f->lHayError);

    Graba();
    const QStringList primera = Foto();
    // Receipts are stored positive, and the row holds both the lot from column 23 and the serial
    // from column 24.
    EXPECT_TRUE(primera.contains(L("AJP|000100000002X|LOTSER|   1|L5|M5|UN|1|1|UN|0|0|0|<null>|   1")))
        << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("SERIE|   1|<null>|S8|1")));
    EXPECT_TRUE(primera.contains(L("TORN|   1|UN|1.5")));

    ops->clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    Graba();

    // The serials already exist in the stock when the voucher is saved again, put there by the
    // voucher itself; that must neither stop the save nor double them.
    EXPECT_EQ(Foto(), primera);
}

// A transfer between warehouses 1 and 2, where the same piece has to leave one and enter the other
// once, however often the voucher is saved.
TEST_F(IdaYVueltaTest, TransferCalledUpAndSavedAgainMovesTheSameSerialsAndLots)
{
    Existencias();
    // The window is told that it handles a transfer before the lines are loaded. The destination
    // is filled in afterwards, through its own field.
    f->pEsTransferencia = true;
    Comprobante(L("TR"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("0")}, {23, L("|") + FF + L("S2|")}, {24, L("|1|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L1") + FF + L("M1|")}, {24, L("|1|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L2|")}, {24, L("|2|")}}});
    Texto("IdDepositoDestino", L("2"));
    f->lEsAlta = true;
    f->DetalleOn(true);

    Graba();
    const QStringList primera = Foto();
    // The arrivals are read in the balance table: S2 stands in warehouse 2 under its own number,
    // and M1 keeps its lot L1 there.
    EXPECT_TRUE(primera.contains(L("SERIE|   2|<null>|S2|1"))) << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("LOTSER|   2|L1|M1|1")));

    ops->clear();
    // A saved transfer is changed only where its book allows it.
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    // This goes together with the book's ModificaNumeracion set just above. LlamaA in the random
    // test sets the same flag before it calls up a transfer.
    f->lNumeroManual = true;
    LlamaPorNumero(L("TR"), L("00000002"));
    // The heading and three lines: each article comes back once, not once for each warehouse it
    // touched.
    ASSERT_EQ(f->MSFlexGrid2->Rows(), 4);
    Graba();

    EXPECT_EQ(Foto(), primera);
}

// The box's equivalence changed by another program after the save: saving
// the voucher again unchanged takes from its lot what the first save took
// (the row now held in the article's unit, the lot's own figure);
// annulling it brings the lot back to where it stood.
TEST_F(IdaYVueltaTest, ALotConvertedAtTheSaveComesBackWholeAfterTheEquivalenceChanged)
{
    // 2 boxes of paint in lot L1; the paint is kept in boxes.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, IdDeposito) VALUES ('AJP', '000100000001X', 'PINT', 'L1', 'CJ', 2, 2, 'CJ', '   1')"));
    // The line says 5 units and gives units as its base too, in columns 43 and 76, although PINT
    // is kept in boxes. The row is therefore stored as UN|-5|UN|-5, and the conversion to boxes
    // happens where the balances are kept.
    Comprobante(L("VS"), L("00000002"),
                {{{0, L("PINT")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("5")}, {43, L("UN")},
                  {76, L("5")}, {21, L("0")}, {22, L("-1")}, {23, L("|L1|")}, {24, L("|5|")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    Graba();
    ASSERT_EQ(Uno(L("SELECT IdUnidad, Cantidad, IdUnidadBase, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS'")),
              L("UN|-5|UN|-5"));
    // Builds a new reader at each call, so the three checks below read the balance as it stands at
    // that moment.
    const auto lote = [&] { return ClsCmnCptes().ObtieneStockLOTE(L("PINT"), L("   1"), L("L1")); };
    // Five units at ten to the box are half a box, taken from the two in stock.
    EXPECT_NEAR(lote(), 2 - 0.5, 1e-9);

    // From here on a fresh conversion of the 5 units would give 5 / 20 = 0.25 boxes and leave the
    // lot at 1.75. The check after the second save still expects 1.5, which only the figure of the
    // first save gives.
    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 20 WHERE IdArticulo = 'PINT'"));
    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    Graba();
    EXPECT_NEAR(lote(), 2 - 0.5, 1e-9);
    // The unit and quantity the operator entered are unchanged, while the base figure is now
    // written in boxes, -0.5. From then on the row no longer depends on the equivalence.
    EXPECT_EQ(Uno(L("SELECT IdUnidad, Cantidad, IdUnidadBase, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS'")),
              L("UN|-5|CJ|-0.5"));

    // The answers are queued before the key is sent, since the questions come up while the event
    // runs.
    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString clave = L("BORRAR");
    f->Toolvex1_Event9(clave);
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    // Annulled rows stay in the table with Anulado set, so the check counts the rows still in
    // force instead of looking for an empty result.
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")), L("0"));
    // The half box comes back exactly, 1.5 + 0.5 = 2, although the equivalence is twenty by now.
    EXPECT_EQ(Uno(L("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT' AND NroLote = 'L1'")), L("2"));
}

// ---------------------------------------------------------------------------
// One table of line shapes, each typed into the window, saved from the
// toolbar, called up by its number and saved unchanged, then changed and
// saved again.

// A balance and the figure written by hand for it.
struct Saldo {
    // Chooses the route by which Mide reads the balance. A failed comparison prints the kind as a
    // number, counted from 0 in this order: Control is 0, Lote 2, Serie 7.
    enum Tipo { Control, Stock, Lote, Bultos, Unidad, TablaLote, Posicion, Serie } tipo;
    const char *articulo;
    // Its meaning follows the kind, and Stock and Bultos do not use it. A lot must be given as
    // stored, leading spaces included, because the query on the lot table compares the whole text.
    QString extra;  // the unit, the lot as stored, the position or the serial number
    // Worked out by hand from the seeded stock and the line, not read from the program, so a wrong
    // figure that both saves repeat is still caught.
    double valor;
};

using Celdas = std::vector<std::tuple<int, int, QString>>;  // grid row, column, text

// One case of the table. The fields follow the test's phases: the stock before, the lines and
// typing of the first save, what that save must leave, then the change and what must stand after
// it. The initialisers go by position, so a field inserted in the middle shifts every case.
struct Forma {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char *nombre;
    const char *tc;
    // A list of value tuples without the voucher number and warehouse, which the test adds by
    // replacing each closing parenthesis; the values may therefore contain none. An empty text
    // seeds nothing.
    const char *existencias;  // rows the stock holds before, SQL
    // Value stored for the ConfirmaUDEquiv setting, SI or NO. With SI, the confirmed unit and
    // quantity in columns 10 and 11 count.
    const char *confirmaEquivalencia;
    std::vector<QMap<int, QString>> lineas;
    // Grid row, counted from 1 below the heading, and the quantity typed there. Lines missing from
    // this list keep the quantity loaded in column 8.
    std::vector<std::pair<int, QString>> tecleadas;
    // Compared as a whole list with Resumen, in Secuencia order, so an extra row or another order
    // fails too.
    std::vector<QString> filas;  // summaries the first save must write
    std::vector<Saldo> saldos;
    // Written straight into the cells, without the editor. Figures that depend on each other have
    // to be given together: a new quantity in 8 usually comes with its equivalent in 76 or its lot
    // quantities in 24.
    Celdas cambio;  // what the operator changes on the called-up voucher
    std::vector<std::pair<int, QString>> tecleadasCambio;
    // For a count, an empty list means more than no rows: the test then expects the save to be
    // refused and the stored count to stay.
    std::vector<QString> filasCambiadas;
    std::vector<Saldo> saldosCambiados;
    std::vector<std::tuple<int, int, QString>> cargadas;  // cells the call-up must show
    // Teclea offers the same list to each serial line it types, so a case using it should type
    // just one such line.
    QStringList series, seriesCambio;  // serial numbers typed into the serial dialog the typing opens
    // Most cases leave it empty and so run without a packages unit; set, as with BL, it makes the
    // window work out column 65 from the quantity.
    const char *unidadBultos = "";     // the packages unit set for the shape
};

// googletest finds this function by its argument's type and uses it to print the parameter.
// Without it a failure would show the structure as raw bytes.
void PrintTo(const Forma &f, std::ostream *os)
{
    *os << f.nombre;
}

QString Q(const char *t)
{
    return QString::fromUtf8(t);
}

// Twenty-two spaces and three digits, 25 characters in all. The same padded text stands in the
// seeding SQL, and both must keep the same width or the lot is not found.
const QString Lote123 = QString(22, QLatin1Char(' ')) + Q("123");  // an automatic lot, right-aligned

// Column numbers used here besides the common ones: 4 position, 9 factor, 32 operator, 43 base
// unit, 76 quantity in it, 10 and 11 confirmed unit and quantity, 38 origin, 39 customs, 63 size
// mark, 65 packages. The expected rows read type, article, lot, position, unit, quantity, base
// quantity, base unit, packages, ControladoPor, IdOrigen.
std::vector<Forma> Formas()
{
    using M = QMap<int, QString>;
    const QString ff = QString(QChar(0xFF));
    std::vector<Forma> t;
    // The plainest exit: 20 - 3 = 17 units, which the per-unit balance also shows as 1.7 boxes of
    // ten. After the change to 5 the stock is 20 - 5 = 15; 12 would mean the first exit was not
    // undone.
    t.push_back({"UnidadBase", "VS",
                 "('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 0)", "NO",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("3")}},
                 {Q("VS|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 17}, {Saldo::Stock, "TORN", {}, 17}, {Saldo::Unidad, "TORN", Q("UN"), 17},
                  {Saldo::Unidad, "TORN", Q("CJ"), 1.7}},
                 {},
                 {{1, Q("5")}},
                 {Q("VS|TORN|<null>||UN|-5|-5|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 15}, {Saldo::Stock, "TORN", {}, 15}},
                 {{1, 8, Q("3")}}});
    // Line in boxes, article kept in units: operator "*" and factor 10 turn 2 boxes into 20 units,
    // so 50 falls to 30 units or 3 boxes. The change sets 3 and 30 together, since cells written
    // directly are not recalculated, and leaves 20.
    t.push_back({"OperadorPor", "VS",
                 "('AJP', 'CLAV', NULL, NULL, '', 'UN', 50, 50, 'UN', 0)", "NO",
                 {M{{0, Q("CLAV")}, {1, Q("CLAVOS")}, {5, Q("CJ")}, {6, Q("1")}, {8, Q("2")}, {9, Q("10")},
                    {32, Q("*")}, {43, Q("UN")}, {76, Q("20")}}},
                 {},
                 {Q("VS|CLAV|<null>||CJ|-2|-20|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 30}, {Saldo::Unidad, "CLAV", Q("CJ"), 3}, {Saldo::Stock, "CLAV", {}, 30}},
                 {{1, 8, Q("3")}, {1, 76, Q("30")}},
                 {},
                 {Q("VS|CLAV|<null>||CJ|-3|-30|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 20}, {Saldo::Unidad, "CLAV", Q("CJ"), 2}},
                 {{1, 32, Q("*")}, {1, 9, Q("10")}}});
    // The opposite direction: units of an article kept in boxes, operator "/". Five units are 5 /
    // 10 = 0.5 box, and the lot goes from 2 to 1.5. Column 24 stays in the line's unit, so the
    // change writes 10 there and 1 in column 76.
    t.push_back({"OperadorEntre", "VS",
                 "('AJP', 'PINT', 'L1', NULL, '', 'CJ', 2, 2, 'CJ', 0)", "NO",
                 {M{{0, Q("PINT")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("5")}, {9, Q("10")},
                    {32, Q("/")}, {43, Q("CJ")}, {76, Q("0.5")}, {21, Q("0")}, {22, Q("-1")}, {23, Q("|L1|")},
                    {24, Q("|5|")}}},
                 {},
                 {Q("VS|PINT|L1||UN|-5|-0.5|CJ|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "PINT", Q("CJ"), 1.5}, {Saldo::Lote, "PINT", Q("L1"), 1.5},
                  {Saldo::TablaLote, "PINT", Q("L1"), 1.5}, {Saldo::Stock, "PINT", {}, 1.5}},
                 {{1, 8, Q("10")}, {1, 24, Q("|10|")}, {1, 76, Q("1")}},
                 {},
                 {Q("VS|PINT|L1||UN|-10|-1|CJ|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "PINT", Q("CJ"), 1}, {Saldo::Lote, "PINT", Q("L1"), 1}},
                 {{1, 32, Q("/")}}});
    // The equivalent is confirmed in the line's own unit, so columns 8 and 11 carry the same
    // figure. The change updates both; the case EquivalenciaConfirmadaRetecleada covers a quantity
    // that is typed again on its own.
    t.push_back({"EquivalenciaConfirmada", "VS",
                 "('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 0)", "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("3")}, {10, Q("UN")},
                    {11, Q("3")}}},
                 {},
                 {Q("VS|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 17}, {Saldo::Stock, "TORN", {}, 17}},
                 {{1, 8, Q("4")}, {1, 11, Q("4")}},
                 {},
                 {Q("VS|TORN|<null>||UN|-4|-4|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 16}},
                 {{1, 10, Q("UN")}, {1, 11, Q("3")}}});
    // A confirmed quantity left blank confirms nothing: the line's own.
    t.push_back({"EquivalenciaConfirmadaEnBlanco", "VS",
                 "('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 0)", "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("3")}},
                 {Q("VS|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 17}, {Saldo::Stock, "TORN", {}, 17}},
                 {{1, 11, Q("4")}},
                 {{1, Q("4")}},
                 {Q("VS|TORN|<null>||UN|-4|-4|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 16}},
                 {{1, 8, Q("3")}, {1, 11, Q("3")}}});
    // One line over two lots is stored as two rows, 1 from L1 and 3 from L2. Its 4 packages go on
    // the first row and 0 on the second, so they are subtracted once: 10 - 4 = 6. Called up it is
    // two lines; raising the first to 2 moves L1 to 3 and leaves L2 and the packages alone.
    t.push_back({"DosLotesConBultos", "VS",
                 "('AJP', 'LOTE', 'L1', NULL, '', 'UN', 5, 5, 'UN', 5), ('AJP', 'LOTE', 'L2', NULL, '', 'UN', 5, 5, 'UN', 5)",
                 "SI",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("4")}, {10, Q("UN")},
                    {11, Q("4")}, {21, Q("0")}, {22, Q("-1")}, {23, Q("|L1|L2|")}, {24, Q("|1|3|")}, {65, Q("4")}}},
                 {},
                 {Q("VS|LOTE|L1||UN|-1|-1|UN|-4|REVISO ANA|<null>"), Q("VS|LOTE|L2||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 4}, {Saldo::Lote, "LOTE", Q("L2"), 2}, {Saldo::Control, "LOTE", Q("UN"), 6},
                  {Saldo::Stock, "LOTE", {}, 6}, {Saldo::Bultos, "LOTE", {}, 6}, {Saldo::TablaLote, "LOTE", Q("L1"), 4},
                  {Saldo::TablaLote, "LOTE", Q("L2"), 2}},
                 {{1, 8, Q("2")}, {1, 11, Q("2")}, {1, 24, Q("|2|")}},
                 {},
                 {Q("VS|LOTE|L1||UN|-2|-2|UN|-4|REVISO ANA|<null>"), Q("VS|LOTE|L2||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 3}, {Saldo::Lote, "LOTE", Q("L2"), 2}, {Saldo::Control, "LOTE", Q("UN"), 5},
                  {Saldo::Bultos, "LOTE", {}, 6}},
                 {{1, 11, Q("1")}, {2, 11, Q("3")}, {1, 65, Q("4")}, {2, 65, Q("")}}});
    // Lot names that could be mistaken for one another: L12 starts with L1, and the automatic lot
    // has leading spaces. Taking 2 from L12 must leave L1 at 5, and the padded lot falls from 5 to
    // 4, so the article stands at 15 - 3 = 12.
    t.push_back({"TalleConLote", "VS",
                 "('AJP', 'ZAPATO', 'L12', NULL, '', 'UN', 5, 5, 'UN', 0), ('AJP', 'ZAPATO', 'L1', NULL, '', 'UN', 5, 5, 'UN', 0), "
                 "('AJP', 'ZAPATO', '                      123', NULL, '', 'UN', 5, 5, 'UN', 0)",
                 "NO",
                 {M{{0, Q("ZAPATO")}, {1, Q("ZAPATO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("2")}, {21, Q("0")},
                    {22, Q("-1")}, {63, Q("-1")}, {23, Q("|L12") + ff + Q("|")}, {24, Q("|2|")}},
                  M{{0, Q("ZAPATO")}, {1, Q("ZAPATO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("1")}, {21, Q("0")},
                    {22, Q("-1")}, {63, Q("-1")}, {23, Q("|") + Lote123 + ff + Q("|")}, {24, Q("|1|")}}},
                 {},
                 {Q("VS|ZAPATO|L12||UN|-2|-2|UN|0|REVISO ANA|<null>"), Q("VS|ZAPATO|") + Lote123 + Q("||UN|-1|-1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "ZAPATO", Q("L12"), 3}, {Saldo::Lote, "ZAPATO", Q("L1"), 5}, {Saldo::TablaLote, "ZAPATO", Lote123, 4},
                  {Saldo::Control, "ZAPATO", Q("UN"), 12}},
                 {{1, 8, Q("3")}, {1, 24, Q("|3|")}},
                 {},
                 {Q("VS|ZAPATO|L12||UN|-3|-3|UN|0|REVISO ANA|<null>"),
                  Q("VS|ZAPATO|") + Lote123 + Q("||UN|-1|-1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "ZAPATO", Q("L12"), 2}, {Saldo::Lote, "ZAPATO", Q("L1"), 5}, {Saldo::Control, "ZAPATO", Q("UN"), 11}},
                 {}});
    // The first line brings its own origin and customs office in columns 38 and 39, stored as
    // IdOrigen ARG and ControladoPor BUE. The second has none and must get the voucher's REVISO
    // ANA and a null origin, so the values of one line do not pass on to the next.
    t.push_back({"AduanaYOrigenJuntoAUnaLineaComun", "AJP", "", "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("3")}, {21, Q("0")},
                    {22, Q("-1")}, {23, Q("|L9|")}, {24, Q("||")}, {38, Q("ARG")}, {39, Q("BUE")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{2, Q("2")}},
                 {Q("AJP|LOTE|L9||UN|3|3|UN|0|BUE|ARG"), Q("AJP|TORN|<null>||UN|2|2|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L9"), 3}, {Saldo::Control, "TORN", Q("UN"), 2}},
                 {},
                 {{2, Q("4")}},
                 {Q("AJP|LOTE|L9||UN|3|3|UN|0|BUE|ARG"), Q("AJP|TORN|<null>||UN|4|4|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 4}},
                 {{1, 38, Q("ARG")}, {1, 39, Q("BUE")}}});
    // As the case before, but the line itself says nothing of customs: ADUANA BA and URU come from
    // the stk_despachos row seeded for lot D7. The plain line beside it again gets the voucher's
    // own text.
    t.push_back({"LoteConDespachoJuntoAUnaLineaComun", "AJP", "", "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("3")}, {21, Q("0")},
                    {22, Q("-1")}, {23, Q("|D7|")}, {24, Q("||")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{2, Q("2")}},
                 {Q("AJP|LOTE|D7||UN|3|3|UN|0|ADUANA BA|URU"), Q("AJP|TORN|<null>||UN|2|2|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("D7"), 3}, {Saldo::Control, "TORN", Q("UN"), 2}},
                 {},
                 {{2, Q("4")}},
                 {Q("AJP|LOTE|D7||UN|3|3|UN|0|ADUANA BA|URU"), Q("AJP|TORN|<null>||UN|4|4|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 4}},
                 {}});
    // A count stores the difference from the books, not the figure counted. The books hold 20
    // units less one box of ten, so 10; counting 7 stores -3. The recount of 8 is compared with
    // the 10 held before the voucher, giving -2, not with the 7 its first save left.
    t.push_back({"ConteoDeInventario", "SI",
                 "('AJP', 'TORN', NULL, NULL, 'A1', 'UN', 20, 20, 'UN', 0), ('VS', 'TORN', NULL, NULL, 'A1', 'CJ', -1, -10, 'UN', 0)",
                 "NO",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {4, Q("A1")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("7")}},
                 {Q("SI|TORN|<null>|A1|UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 7}, {Saldo::Stock, "TORN", {}, 7}},
                 {},
                 {{1, Q("8")}},
                 {Q("SI|TORN|<null>|A1|UN|-2|-2|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 8}},
                 {{1, 8, Q("7")}, {1, 4, Q("A1")}}});
    // Counts: each line against the balance it names, the lines of one
    // balance summed first.
    t.push_back({"ConteoPorPosicion", "SI",
                 "('AJP', 'TORN', NULL, NULL, 'A1', 'UN', 6, 6, 'UN', 0), ('AJP', 'TORN', NULL, NULL, 'A2', 'UN', 4, 4, 'UN', 0)",
                 "NO",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {4, Q("A1")}, {5, Q("UN")}, {6, Q("1")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {4, Q("A2")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("5")}, {2, Q("4")}},
                 {Q("SI|TORN|<null>|A1|UN|-1|-1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 9}, {Saldo::Posicion, "TORN", Q("A1"), 5},
                  {Saldo::Posicion, "TORN", Q("A2"), 4}},
                 {},
                 {{1, Q("3")}},
                 {Q("SI|TORN|<null>|A1|UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 7}, {Saldo::Posicion, "TORN", Q("A1"), 3},
                  {Saldo::Posicion, "TORN", Q("A2"), 4}},
                 {{1, 8, Q("5")}, {1, 4, Q("A1")}}});
    // Two lines naming the same balance are added before the comparison: 6 + 1 = 7 against 500
    // gives one row of -493. The call-up therefore shows one line with 7, and typing 8 on it gives
    // -492.
    t.push_back({"ConteoEnDosLineasDeUnSaldo", "SI", "('AJP', 'TORN', NULL, NULL, '', 'UN', 500, 500, 'UN', 0)", "NO",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("6")}, {2, Q("1")}},
                 {Q("SI|TORN|<null>||UN|-493|-493|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 7}, {Saldo::Stock, "TORN", {}, 7}},
                 {},
                 {{1, Q("8")}},
                 {Q("SI|TORN|<null>||UN|-492|-492|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 8}},
                 {{1, 8, Q("7")}}});
    // Naming a lot limits the count to that lot: 4 against the 5 of L1 gives -1, and L2 stays at 5
    // though it was not counted. The recount of 6 changes the sign of the row to +1 and the
    // article's total to 11.
    t.push_back({"ConteoPorLote", "SI",
                 "('AJP', 'LOTE', 'L1', NULL, '', 'UN', 5, 5, 'UN', 0), ('AJP', 'LOTE', 'L2', NULL, '', 'UN', 5, 5, 'UN', 0)",
                 "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {21, Q("0")}, {22, Q("-1")},
                    {23, Q("|L1|")}, {24, Q("||")}}},
                 {{1, Q("4")}},
                 {Q("SI|LOTE|L1||UN|-1|-1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 4}, {Saldo::Lote, "LOTE", Q("L2"), 5}, {Saldo::Control, "LOTE", Q("UN"), 9}},
                 {},
                 {{1, Q("6")}},
                 {Q("SI|LOTE|L1||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 6}, {Saldo::Lote, "LOTE", Q("L2"), 5}, {Saldo::Control, "LOTE", Q("UN"), 11}},
                 {{1, 8, Q("4")}, {1, 23, Q("|L1|")}}});
    // A line naming several lots of its own, each with its count: each lot
    // against its own balance (here the differences cancel out on the line).
    t.push_back({"ConteoDeVariosLotesDeLaLinea", "SI",
                 "('AJP', 'LOTE', 'L1', NULL, '', 'UN', 5, 5, 'UN', 0), ('AJP', 'LOTE', 'L2', NULL, '', 'UN', 5, 5, 'UN', 0)",
                 "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("10")}, {21, Q("0")},
                    {22, Q("-1")}, {23, Q("|L1|L2|")}, {24, Q("|4|6|")}}},
                 {},
                 {Q("SI|LOTE|L1||UN|-1|-1|UN|0|REVISO ANA|<null>"), Q("SI|LOTE|L2||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 4}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 10}},
                 {},
                 {{1, Q("3")}},
                 {Q("SI|LOTE|L1||UN|-2|-2|UN|0|REVISO ANA|<null>"), Q("SI|LOTE|L2||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 3}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 9}},
                 {{1, 8, Q("4")}, {1, 23, Q("|L1|")}, {2, 8, Q("6")}, {2, 23, Q("|L2|")}}});
    // A receipt line of the same shape: each lot takes its own quantity, and
    // no quantity is stored as a serial number.
    t.push_back({"EntradaDeVariosLotesDeLaLinea", "AJP", "", "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("10")}, {21, Q("0")},
                    {22, Q("-1")}, {23, Q("|L1|L2|")}, {24, Q("|4|6|")}}},
                 {},
                 {Q("AJP|LOTE|L1||UN|4|4|UN|0|REVISO ANA|<null>"), Q("AJP|LOTE|L2||UN|6|6|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 4}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 10},
                  {Saldo::Serie, "LOTE", Q("4"), 0}, {Saldo::Serie, "LOTE", Q("6"), 0}},
                 {},
                 {{1, Q("3")}},
                 {Q("AJP|LOTE|L1||UN|3|3|UN|0|REVISO ANA|<null>"), Q("AJP|LOTE|L2||UN|6|6|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 3}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 9}},
                 {{1, 8, Q("4")}, {1, 23, Q("|L1|")}, {2, 8, Q("6")}, {2, 23, Q("|L2|")}}});
    // The same lot named by that line and by another: their counts summed
    // before the difference, which the first of them posts.
    t.push_back({"ConteoDeUnLoteEnDosLineas", "SI",
                 "('AJP', 'LOTE', 'L1', NULL, '', 'UN', 5, 5, 'UN', 0), ('AJP', 'LOTE', 'L2', NULL, '', 'UN', 5, 5, 'UN', 0)",
                 "NO",
                 {M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("9")}, {21, Q("0")},
                    {22, Q("-1")}, {23, Q("|L1|L2|")}, {24, Q("|3|6|")}},
                  M{{0, Q("LOTE")}, {1, Q("PINTURA")}, {5, Q("UN")}, {6, Q("1")}, {21, Q("0")}, {22, Q("-1")},
                    {23, Q("|L1|")}, {24, Q("||")}}},
                 {{2, Q("2")}},
                 {Q("SI|LOTE|L2||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 5}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 11}},
                 {},
                 {{1, Q("4")}},
                 {Q("SI|LOTE|L2||UN|-1|-1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTE", Q("L1"), 5}, {Saldo::Lote, "LOTE", Q("L2"), 4}, {Saldo::Control, "LOTE", Q("UN"), 9}},
                 {{1, 8, Q("6")}, {1, 23, Q("|L2|")}}});
    // S1 is in stock and counted, so it stores nothing; S3 is new and enters; S2 is in stock but
    // not counted and stays. The total is 3, though the line counted 2. Called up, the count holds
    // S3 alone, and setting it to 0 leaves no row to store.
    t.push_back({"ConteoPorSerie", "SI",
                 "('AJP', 'SERIE', NULL, 'S1', '', 'UN', 1, 1, 'UN', 0), ('AJP', 'SERIE', NULL, 'S2', '', 'UN', 1, 1, 'UN', 0)",
                 "NO",
                 {M{{0, Q("SERIE")}, {1, Q("TALADRO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("2")}, {21, Q("-1")},
                    {22, Q("0")}, {23, Q("||")}, {24, Q("|S1|S3|")}}},
                 {},
                 {Q("SI|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Serie, "SERIE", Q("S1"), 1}, {Saldo::Serie, "SERIE", Q("S2"), 1},
                  {Saldo::Serie, "SERIE", Q("S3"), 1}, {Saldo::Control, "SERIE", Q("UN"), 3}},
                 {{1, 8, Q("0")}, {1, 76, Q("0")}},
                 {},
                 {},
                 // Counting S1 alone leaves nothing to store: refused, the
                 // count stays as stored.
                 {{Saldo::Serie, "SERIE", Q("S1"), 1}, {Saldo::Serie, "SERIE", Q("S3"), 1}, {Saldo::Control, "SERIE", Q("UN"), 3}},
                 {{1, 8, Q("1")}, {1, 24, Q("|S3|")}}});
    // The count is in boxes and the books in units: 1 box is 10 units against 500, a difference of
    // -490 stored as -49 boxes. The recount of 2 boxes gives -480, or -48.
    t.push_back({"ConteoEnOtraUnidad", "SI", "('AJP', 'CLAV', NULL, NULL, '', 'UN', 500, 500, 'UN', 0)", "NO",
                 {M{{0, Q("CLAV")}, {1, Q("CLAVOS")}, {5, Q("CJ")}, {6, Q("1")}, {9, Q("10")}, {32, Q("*")},
                    {43, Q("UN")}}},
                 {{1, Q("1")}},
                 {Q("SI|CLAV|<null>||CJ|-49|-490|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 10}, {Saldo::Unidad, "CLAV", Q("CJ"), 1}},
                 {},
                 {{1, Q("2")}},
                 {Q("SI|CLAV|<null>||CJ|-48|-480|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 20}},
                 {{1, 8, Q("1")}, {1, 76, Q("10")}}});
    // The confirmed figure in column 11 is what was counted: 7 against 10 gives -3, and 12 gives
    // +2. Columns 8, 76 and 11 are changed together because the cells are written without the
    // editor.
    t.push_back({"ConteoConEquivalenciaConfirmada", "SI", "('AJP', 'TORN', NULL, NULL, '', 'UN', 10, 10, 'UN', 0)", "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("7")}, {10, Q("UN")},
                    {11, Q("7")}}},
                 {},
                 {Q("SI|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 7}, {Saldo::Stock, "TORN", {}, 7}},
                 {{1, 8, Q("12")}, {1, 76, Q("12")}, {1, 11, Q("12")}},
                 {},
                 {Q("SI|TORN|<null>||UN|2|2|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 12}},
                 {{1, 8, Q("7")}, {1, 11, Q("7")}}});
    // Packages are counted beside the quantity and stored as a difference as well: 300 against 400
    // and 6 against 8 give -100 and -2. The screws agree in both figures, so their line stores no
    // row and does not come back at the call-up.
    t.push_back({"ConteoConBultos", "SI",
                 "('AJP', 'CLAV', NULL, NULL, '', 'UN', 400, 400, 'UN', 8), ('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 2)",
                 "NO",
                 {M{{0, Q("CLAV")}, {1, Q("CLAVOS")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("300")}, {65, Q("6")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("20")}, {65, Q("2")}}},
                 {},
                 {Q("SI|CLAV|<null>||UN|-100|-100|UN|-2|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 300}, {Saldo::Bultos, "CLAV", {}, 6}, {Saldo::Bultos, "TORN", {}, 2},
                  {Saldo::Control, "TORN", Q("UN"), 20}},
                 {{1, 8, Q("200")}, {1, 76, Q("200")}, {1, 65, Q("4")}},
                 {},
                 {Q("SI|CLAV|<null>||UN|-200|-200|UN|-4|REVISO ANA|<null>")},
                 {{Saldo::Control, "CLAV", Q("UN"), 200}, {Saldo::Bultos, "CLAV", {}, 4}},
                 {{1, 8, Q("300")}, {1, 65, Q("6")}}});
    // Typed under confirmed equivalences, the confirmed quantity left
    // blank: the counted quantity is the line's own.
    t.push_back({"ConteoConEquivalenciaConfirmadaTecleado", "SI", "('AJP', 'TORN', NULL, NULL, '', 'UN', 10, 10, 'UN', 0)",
                 "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("7")}},
                 {Q("SI|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 7}, {Saldo::Stock, "TORN", {}, 7}},
                 {},
                 {{1, Q("12")}},
                 {Q("SI|TORN|<null>||UN|2|2|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 12}, {Saldo::Stock, "TORN", {}, 12}},
                 {{1, 8, Q("7")}}});
    // Serial numbers typed into the serial dialog: the one the stock holds
    // posts nothing, the new one comes in, the one not counted stays.
    t.push_back({"ConteoPorSerieTecleado", "SI",
                 "('AJP', 'SERIE', NULL, 'S1', '', 'UN', 1, 1, 'UN', 0), ('AJP', 'SERIE', NULL, 'S2', '', 'UN', 1, 1, 'UN', 0)",
                 "NO",
                 {M{{0, Q("SERIE")}, {1, Q("TALADRO")}, {5, Q("UN")}, {6, Q("1")}, {21, Q("-1")}, {22, Q("0")}}},
                 {{1, Q("2")}},
                 {Q("SI|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Serie, "SERIE", Q("S1"), 1}, {Saldo::Serie, "SERIE", Q("S2"), 1},
                  {Saldo::Serie, "SERIE", Q("S3"), 1}, {Saldo::Control, "SERIE", Q("UN"), 3}},
                 {},
                 {{1, Q("0")}},
                 {},
                 {{Saldo::Serie, "SERIE", Q("S1"), 1}, {Saldo::Serie, "SERIE", Q("S2"), 1},
                  {Saldo::Serie, "SERIE", Q("S3"), 1}, {Saldo::Control, "SERIE", Q("UN"), 3}},
                 {{1, 8, Q("1")}, {1, 24, Q("|S3|")}},
                 {Q("S1"), Q("S3")}});
    // Packages of fifty: the window counts them from the typed quantity,
    // and the count posts those of the difference.
    t.push_back({"ConteoConBultosTecleado", "SI",
                 "('AJP', 'ARAND', NULL, NULL, '', 'UN', 400, 400, 'UN', 8), ('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 2)",
                 "NO",
                 {M{{0, Q("ARAND")}, {1, Q("ARANDELA")}, {5, Q("UN")}, {6, Q("1")}},
                  M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}}},
                 {{1, Q("300")}, {2, Q("20")}},
                 {Q("SI|ARAND|<null>||UN|-100|-100|UN|-2|REVISO ANA|<null>")},
                 {{Saldo::Control, "ARAND", Q("UN"), 300}, {Saldo::Bultos, "ARAND", {}, 6}, {Saldo::Bultos, "TORN", {}, 2},
                  {Saldo::Control, "TORN", Q("UN"), 20}},
                 {},
                 {{1, Q("200")}},
                 {Q("SI|ARAND|<null>||UN|-200|-200|UN|-4|REVISO ANA|<null>")},
                 {{Saldo::Control, "ARAND", Q("UN"), 200}, {Saldo::Bultos, "ARAND", {}, 4}, {Saldo::Bultos, "TORN", {}, 2},
                  {Saldo::Control, "TORN", Q("UN"), 20}},
                 {{1, 8, Q("300")}, {1, 65, Q("6")}},
                 {},
                 {},
                 "BL"});
    // A serial receipt typed with its serial dialog; called up, its
    // quantity typed again asks the serial numbers again: one piece each.
    const Forma serieRetecleada{"SerieDeEntradaRetecleada", "AJP", "", "NO",
                 {M{{0, Q("SERIE")}, {1, Q("TALADRO")}, {5, Q("UN")}, {6, Q("1")}, {21, Q("-1")}, {22, Q("0")}}},
                 {{1, Q("1")}},
                 {Q("AJP|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Serie, "SERIE", Q("N1000"), 1}, {Saldo::Control, "SERIE", Q("UN"), 1}},
                 {},
                 {{1, Q("3")}},
                 {Q("AJP|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>"), Q("AJP|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>"),
                  Q("AJP|SERIE|<null>||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Serie, "SERIE", Q("N1000"), 1}, {Saldo::Serie, "SERIE", Q("N1001"), 1},
                  {Saldo::Serie, "SERIE", Q("N1002"), 1}, {Saldo::Control, "SERIE", Q("UN"), 3}},
                 {{1, 21, Q("-1")}, {1, 24, Q("|N1000|")}},
                 {Q("N1000")},
                 {Q("N1000"), Q("N1001"), Q("N1002")}};
    t.push_back(serieRetecleada);
    // The same under confirmed equivalences: the confirmed 1 follows the
    // quantity typed again.
    Forma serieConEquivalencia = serieRetecleada;
    // The copy needs a name of its own, as two tests of one suite cannot share a name.
    serieConEquivalencia.nombre = "SerieDeEntradaRetecleadaConEquivalencia";
    serieConEquivalencia.confirmaEquivalencia = "SI";
    // The first save stored 1 unit, and with confirmation on the call-up shows it in columns 10
    // and 11. That old 1 must not survive when 3 is typed, which is why the other expectations
    // stay those of the copied case.
    serieConEquivalencia.cargadas = {{1, 21, Q("-1")}, {1, 10, Q("UN")}, {1, 11, Q("1")}};
    t.push_back(serieConEquivalencia);
    // A lot and serial receipt of three: each serial carries the line's lot.
    t.push_back({"LoteYSerieDeEntrada", "AJP", "", "NO",
                 {M{{0, Q("LOTSER")}, {1, Q("MOTOR")}, {5, Q("UN")}, {6, Q("1")}, {21, Q("-1")}, {22, Q("-1")},
                    {23, Q("|L7|")}}},
                 {{1, Q("3")}},
                 {Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>"), Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>"),
                  Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTSER", Q("L7"), 3}, {Saldo::TablaLote, "LOTSER", Q("L7"), 3},
                  {Saldo::Serie, "LOTSER", Q("N1002"), 1}, {Saldo::Control, "LOTSER", Q("UN"), 3}},
                 {},
                 {{2, Q("1")}},
                 {Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>"), Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>"),
                  Q("AJP|LOTSER|L7||UN|1|1|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Lote, "LOTSER", Q("L7"), 3}, {Saldo::Serie, "LOTSER", Q("N1001"), 1}},
                 {{1, 23, Q("|L7|")}, {2, 23, Q("|L7|")}, {3, 23, Q("|L7|")}, {3, 24, Q("|N1002|")}},
                 {Q("N1000"), Q("N1001"), Q("N1002")},
                 {Q("N1001")}});
    // Seventy screws confirmed as seven boxes: the row keeps its base
    // figure in the article's unit (a box may hold another number of screws
    // tomorrow), so the call-up shows the seventy confirmed in units;
    // called up and saved unchanged it saves; typed again, the confirmed
    // figure follows the screws.
    t.push_back({"EquivalenciaConfirmadaEnOtraUnidad", "VS",
                 "('AJP', 'TORN', NULL, NULL, '', 'UN', 200, 200, 'UN', 0)", "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("70")}, {10, Q("CJ")},
                    {11, Q("7")}}},
                 {},
                 {Q("VS|TORN|<null>||UN|-70|-70|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Posicion, "TORN", Q(""), 130}},
                 {},
                 {{1, Q("80")}},
                 {Q("VS|TORN|<null>||UN|-80|-80|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Posicion, "TORN", Q(""), 120}},
                 {{1, 10, Q("UN")}, {1, 11, Q("70")}, {1, 8, Q("70")}}});
    // A quantity typed again after its equivalent was confirmed in its own
    // unit: the stock moves by the quantity typed.
    t.push_back({"EquivalenciaConfirmadaRetecleada", "VS",
                 "('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN', 0)", "SI",
                 {M{{0, Q("TORN")}, {1, Q("TORNILLO")}, {5, Q("UN")}, {6, Q("1")}, {8, Q("3")}, {10, Q("UN")},
                    {11, Q("3")}}},
                 {},
                 {Q("VS|TORN|<null>||UN|-3|-3|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 17}, {Saldo::Stock, "TORN", {}, 17}},
                 {},
                 {{1, Q("5")}},
                 {Q("VS|TORN|<null>||UN|-5|-5|UN|0|REVISO ANA|<null>")},
                 {{Saldo::Control, "TORN", Q("UN"), 15}, {Saldo::Stock, "TORN", {}, 15}},
                 {{1, 10, Q("UN")}, {1, 11, Q("3")}}});
    return t;
}

// Runs one Forma per test on the fixture above, with typing done through Teclea and balances read
// through Mide.
class FormasTest : public IdaYVueltaTest, public ::testing::WithParamInterface<Forma> {
public:
    // The lot and serial dialog is the real one.
    void SetUp() override
    {
        IdaYVueltaTest::SetUp();
        // Comes after the base SetUp, so the real dialogs replace whatever the base fixture had
        // put in place.
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        // Removes the installed dialog opener before the base is torn down. It is not held by the
        // fixture, so a test class that runs later without the real dialogs would otherwise find
        // it still there.
        colecta::setAbreLotesySeries({});
        IdaYVueltaTest::TearDown();
    }
    double Mide(const Saldo &s)
    {
        const QString art = Q(s.articulo);
        switch (s.tipo) {
        case Saldo::Control:
            return Stock::ControlStock(L("1"), art, s.extra);
        case Saldo::Stock:
            return ClsCmnCptes().ObtieneStock(art, L("   1"));
        case Saldo::Lote:
            return ClsCmnCptes().ObtieneStockLOTE(art, L("   1"), s.extra);
        case Saldo::Bultos:
            return Stock::ObtieneStockBultos(art, L("1"));
        case Saldo::Unidad:
            // STK_SALDOS_UNIDADES holds the same stock once per unit, so 17 screws read 17 under
            // UN and 1.7 under CJ.
            return Uno(L("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '") + art +
                       L("' AND IDDEPOSITO = '   1' AND EQUIVALENCIA = '") + s.extra + L("'"))
                .toDouble();
        case Saldo::TablaLote:
            // The lot is compared untrimmed. Summing covers a lot kept as several rows, one per
            // serial number: the three serials of L7 read 3.
            return Uno(L("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + art +
                       L("' AND IdDeposito = '   1' AND NroLote = '") + s.extra + L("'"))
                .toDouble();
        case Saldo::Posicion:
            // An empty position asks for the stock kept at no position, as the case with 130 and
            // 120 screws does.
            return Uno(L("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + art +
                       L("' AND IdDeposito = '   1' AND IdPosicion = '") + s.extra + L("'"))
                .toDouble();
        case Saldo::Serie:
            return Uno(L("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + art +
                       L("' AND IdDeposito = '   1' AND NroSerie = '") + s.extra + L("'"))
                .toDouble();
        }
        // Reached only by a value outside the enumeration, as each of the eight kinds returns
        // above.
        return 0;
    }
    // EXPECT instead of ASSERT, so one run reports each balance that is off. The label tells which
    // phase of the test failed, as the same list is checked after the first and the second save.
    void Comprueba(const std::vector<Saldo> &saldos, const char *momento)
    {
        for (const Saldo &s : saldos)
            EXPECT_NEAR(Mide(s), s.valor, 1e-9)
                << momento << ": balance kind " << int(s.tipo) << " of " << s.articulo << " " << s.extra.toStdString();
    }
    // Reads voucher 00000002, stored as 0001, the number and X. It has fewer columns than
    // FilasCompletas, few enough to write the expected rows by hand, and the order is that of
    // Secuencia.
    QStringList Resumen()
    {
        return Filas(L("SELECT TC, IdArticulo, NroLote, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
                       "CANT_BL, ControladoPor, IdOrigen FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' "
                       "ORDER BY Secuencia"));
    }
    // Queues the answers for the dialogs a quantity will open, then types it. The order matters:
    // the dialogs run inside CantidadTecleada, so an answer given afterwards would come too late.
    void Teclea(const std::vector<std::pair<int, QString>> &tecleadas, const QStringList &series = {})
    {
        for (const auto &[fila, texto] : tecleadas) {
            // A received lot line asks for its dispatch: the operator
            // leaves the dialog with Esc, which keeps the line's lot; a
            // count of one lot the stock already holds (every lot of these
            // cases) asks nothing. An incoming serial line asks for its
            // serial numbers. A lot and serial line asks its serial numbers
            // first.
            const QString tc = f->CmbLista->currentText().left(4).trimmed();
            const bool entrada = tc == L("AJP") || tc == L("SI");
            const QString lotes = f->MSFlexGrid2->TextMatrix(fila, 23).trimmed();
            // Two bars mean a single entry, so "|L1|" qualifies and "|L1|L2|" with three does not.
            // "||" has two bars as well but names no lot, hence the extra comparison.
            const bool loteTenido = tc == L("SI") && lotes.count(QLatin1Char('|')) == 2 && lotes != L("||");
            if (f->MSFlexGrid2->TextMatrix(fila, 21) == L("-1") && entrada)
                TecleaSeries(series);
            // Queued after the serials because a lot and serial line opens its serial dialog
            // first; the other way round, the rejection would close that one.
            if (f->MSFlexGrid2->TextMatrix(fila, 22) == L("-1") && entrada && !loteTenido)
                ops->answerModal(QDialog::Rejected);
            CantidadTecleada(fila, texto);
            // Stops the typing at the first line that raises an error. The ASSERT returns from
            // this helper alone, and the test then goes on to its own checks.
            ASSERT_FALSE(f->lHayError) << "typing " << texto.toStdString() << " on line " << fila;
        }
    }
};

// Three phases on one voucher: save and compare with the hand-written figures; call up, save and
// compare with the rows just stored; call up, change, save and compare again. The change starts
// from a voucher saved twice, so a movement left over from either save shows in the final
// balances.
TEST_P(FormasTest, CalledUpAndSavedUnchangedWritesTheSameRowsAndAChangeLandsOnce)
{
    const Forma &forma = GetParam();
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
            Q(forma.confirmaEquivalencia) + L("')"));
    // Each closing parenthesis becomes the seeded voucher's number, warehouse 1 and the
    // parenthesis. The tuple ('AJP', ..., 0) thus ends as (..., 0, '000100000001X', '   1'),
    // matching the two last columns named in the INSERT.
    if (*forma.existencias)
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
                  "CantidadUD, IdUnidadBase, CANT_BL, IdComprobante, IdDeposito) VALUES ") +
                Q(forma.existencias).replace(L(")"), L(", '000100000001X', '   1')")));
    const QString bultosAntes = ModGlobal::gUnidadBL;
    ModGlobal::gUnidadBL = Q(forma.unidadBultos);
    // A shared_ptr without an object still calls its deleter when it goes out of scope. The global
    // packages unit is put back on the early return and on a failed ASSERT as well, so it does not
    // reach the next test.
    const std::shared_ptr<void> restituye(nullptr, [bultosAntes](void *) { ModGlobal::gUnidadBL = bultosAntes; });
    const QString tc = Q(forma.tc);
    Comprobante(tc, L("00000002"), forma.lineas);
    // Text of the voucher as a whole, expected as REVISO ANA in the rows whose line or lot brings
    // no customs office of its own.
    Texto("ControladoPor", L("REVISO ANA"));
    f->lEsAlta = true;
    f->DetalleOn(true);
    Teclea(forma.tecleadas, forma.series);

    Graba();
    // This compares the first save with figures written by hand. The comparison after the second
    // save is with stored rows only, so a mistake made the same way twice would be caught here.
    EXPECT_EQ(Resumen(), QStringList(forma.filas.begin(), forma.filas.end()));
    Comprueba(forma.saldos, "saved");
    // Taken after the first save as the reference for the unchanged one: the rows with their full
    // columns, and the balances including those no Saldo names.
    const QStringList filas = FilasCompletas(), saldos = Saldos();

    ops->clear();
    LlamaPorNumero(tc, L("00000002"));
    // Looks at the window between the call-up and the save, so a cell loaded wrongly is reported
    // by line and column and not just as a difference in the rows.
    for (const auto &[fila, col, texto] : forma.cargadas)
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, col), texto) << "called up: line " << fila << ", column " << col;
    Graba();
    EXPECT_EQ(FilasCompletas(), filas);
    EXPECT_EQ(Saldos(), saldos);
    Comprueba(forma.saldos, "saved again unchanged");

    ops->clear();
    LlamaPorNumero(tc, L("00000002"));
    // The direct cell changes come before the typing, so a typed quantity has the last word on its
    // line.
    for (const auto &[fila, col, texto] : forma.cambio)
        f->MSFlexGrid2->SetTextMatrix(fila, col, texto);
    Teclea(forma.tecleadasCambio, forma.seriesCambio);
    // Such a count cannot go through Graba, which the accepted saves use, so the key is sent by
    // hand and the refusal is checked.
    if (tc == L("SI") && forma.filasCambiadas.empty()) {
        // A stored count changed to store no row would be lost without an
        // annulment: the save says so and the count stays as stored.
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError);
        EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(
            L("No se grabó el comprobante: ninguna de sus líneas mueve el stock.")))
            << ops->prompts().join(L(" | ")).toStdString();
        ops->clear();
        // The complete rows are those of the first save, so the refusal came before anything
        // stored was undone.
        EXPECT_EQ(FilasCompletas(), filas);
        Comprueba(forma.saldosCambiados, "changed, refused");
        return;
    }
    Graba();
    EXPECT_EQ(Resumen(), QStringList(forma.filasCambiadas.begin(), forma.filasCambiadas.end()));
    Comprueba(forma.saldosCambiados, "changed");
}

INSTANTIATE_TEST_SUITE_P(Lineas, FormasTest, ::testing::ValuesIn(Formas()),
                         [](const ::testing::TestParamInfo<Forma> &i) { return std::string(i.param.nombre); });

// A count line naming two lots with one quantity for both: which lot holds
// how much is not known, so the save is refused, naming the line, and
// nothing is written. Counted again lot by lot, one line each, it posts
// each lot's own difference, saved again unchanged and changed.
TEST_F(FormasTest, ACountOfSeveralLotsWithoutEachOnesQuantityIsRefusedUntilEachLotHasItsLine)
{
    // Both lots start at 5. Equal amounts mean the refusal cannot depend on which lot is looked at
    // first.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, IdDeposito) VALUES ('AJP', '000100000001X', 'LOTE', 'L1', 'UN', 5, 5, 'UN', '   1'), "
              "('AJP', '000100000001X', 'LOTE', 'L2', 'UN', 5, 5, 'UN', '   1')"));
    const std::vector<Saldo> antes{{Saldo::Lote, "LOTE", Q("L1"), 5}, {Saldo::Lote, "LOTE", Q("L2"), 5},
                                   {Saldo::Control, "LOTE", Q("UN"), 10}};
    // Two lots in column 23 and no quantities in column 24, which is what sets this line apart
    // from ConteoDeVariosLotesDeLaLinea with its "|4|6|".
    Comprobante(L("SI"), L("00000002"),
                {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {21, L("0")}, {22, L("-1")},
                  {23, L("|L1|L2|")}, {24, L("||")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    Teclea({{1, L("7")}});
    // Typing the 7 must have left both lots on the line; if the dialog had cut it down to one, the
    // refusal below would be testing something else.
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("|L1|L2|"));

    // Yes confirms the save and OK closes the message that refuses it.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString grabar = L("GRABAR");
    f->Toolvex1_Event9(grabar);
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(
        L("El artículo LOTE de la línea 1 cuenta varios lotes sin la cantidad contada de cada uno.")))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI'")), L("0"));
    // The voucher's entry in the control table must be missing along with its rows, so that no
    // voucher without lines is left behind.
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'SI'")), L("0"));
    // The line stays on the window as typed, so the operator can correct it; the next part of the
    // test goes on from there.
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("7"));
    Comprueba(antes, "refused");

    // Each lot on a line of its own, typed with its dispatch.
    const auto despacho = [this](const QString &lote) {
        // The function queued here runs later, when the dialog opens and the outer lambda has
        // returned, so the lot is captured by value. A dialog of another type is answered with
        // Rejected. After the click it returns the dialog's own result, so a dispatch that was not
        // accepted is seen as such.
        ops->answerModal([lote](QDialog *d) {
            auto *w = qobject_cast<FrmDespacho *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QCoreApplication::processEvents();
            w->Campo(L("Origen"))->setText(L("ARG"));
            w->Campo(L("Despacho"))->setText(lote);
            w->Campo(L("Aduana"))->setText(L("BUE"));
            w->CmdAceptar->click();
            return w->result();
        });
    };
    ops->clear();
    // The refused save left the error flag set. It is cleared by hand, because the checks after
    // each typing read the same flag.
    f->lHayError = false;
    despacho(L("L1"));
    CantidadTecleada(1, L("3"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    // The second line has to exist in the grid before an article can be typed on it.
    f->MSFlexGrid2->SetRows(f->MSFlexGrid2->Rows() + 1);
    ArticuloTecleado(2, L("LOTE"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    despacho(L("L2"));
    CantidadTecleada(2, L("4"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 23).remove(L("|")), L("L1"));
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(2, 23).remove(L("|")), L("L2"));

    Graba();
    // Each lot against its own balance: 3 - 5 = -2 and 4 - 5 = -1. BUE and ARG are what was
    // entered in the dispatch dialog, one pair per line.
    EXPECT_EQ(Resumen(), (QStringList{L("SI|LOTE|L1||UN|-2|-2|UN|0|BUE|ARG"), L("SI|LOTE|L2||UN|-1|-1|UN|0|BUE|ARG")}));
    const std::vector<Saldo> contados{{Saldo::Lote, "LOTE", Q("L1"), 3}, {Saldo::Lote, "LOTE", Q("L2"), 4},
                                      {Saldo::Control, "LOTE", Q("UN"), 7}, {Saldo::Stock, "LOTE", {}, 7}};
    Comprueba(contados, "saved");
    const QStringList filas = FilasCompletas(), saldos = Saldos();

    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("3"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 8), L("4"));
    Graba();
    // The second save compares 3 and 4 with the 5 and 5 held before the voucher. Compared with the
    // balances left by its first save, the differences would be zero and the rows lost.
    EXPECT_EQ(FilasCompletas(), filas);
    EXPECT_EQ(Saldos(), saldos);
    Comprueba(contados, "saved again unchanged");

    // L2 counted again: 6.
    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    Teclea({{2, L("6")}});
    Graba();
    EXPECT_EQ(Resumen(), (QStringList{L("SI|LOTE|L1||UN|-2|-2|UN|0|BUE|ARG"), L("SI|LOTE|L2||UN|1|1|UN|0|BUE|ARG")}));
    Comprueba({{Saldo::Lote, "LOTE", Q("L1"), 3}, {Saldo::Lote, "LOTE", Q("L2"), 6}, {Saldo::Control, "LOTE", Q("UN"), 9},
               {Saldo::Stock, "LOTE", {}, 9}},
              "changed");
}

// ---------------------------------------------------------------------------
// Vouchers drawn at random from the same shapes (types, units, lots,
// serials, sizes, counts, modifications and annulments): each saved, called
// up and saved unchanged must keep its rows, and at the end every balance
// is the plain sum of the rows.

class AlAzarTest : public IdaYVueltaTest {
public:
    // The random choices of the test are drawn from this one generator, so an added or removed
    // draw changes every voucher that follows it under the same seed.
    std::mt19937 azar;
    // serieVieja hands out the stocked serials S1, S2 and so on, one per exit line, so no two
    // exits ask for the same piece. serieNueva numbers the pieces that come in, from S1000
    // upwards, and stays clear of the stocked ones.
    int serieNueva = 1000, serieVieja = 1;  // new serial numbers stand above the 200 in stock
    bool confirma_ = false;  // ConfirmaUDEquiv: plain lines may carry their confirmed equivalent

    // Warehouse 3 belongs to another company, registered as EMPRESA2; the
    // lot dialog is the real one.
    void SetUp() override
    {
        IdaYVueltaTest::SetUp();
        // The other company gets its own article rows for the screws and the paint, and from here
        // on Remotas reads its database.
        OtraEmpresa(L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TORN', 'TORNILLO', 'UN', 0, 0, 0), ('LOTE', 'PINTURA', 'UN', 0, 1, 0);
)"));
        // This row links the two databases: a transfer whose destination is warehouse 3 also has
        // to be written in EMPRESA2.
        Ejecuta(L("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'OTRA EMPRESA', 'EMPRESA2')"));
        // Articles whose descriptions hold other articles' codes, and whose
        // codes come first in the code search's order.
        Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) "
                  "VALUES ('A1', 'TORNILLO', 'UN', 10, 0, 0, 0), ('A2', 'TUERCA DE TORN', 'UN', 10, 0, 0, 0)"));
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        // As in FormasTest, the real dialogs are taken out before the base fixture goes.
        colecta::setAbreLotesySeries({});
        IdaYVueltaTest::TearDown();
    }
    // The other company's own transfer under a number: screws from its
    // warehouse 3 into this company's warehouse 1, the same type, number and
    // warehouses as a copy of ours.
    void TransferenciaPropiaAlla(const QString &id, double q)
    {
        ado::Connection cnn;
        cnn.Open(remota_);
        // Two rows that cancel out: q leaves warehouse 3 and q enters warehouse 1. IDINSERT is not
        // given, and the checks at the end tell the two kinds of row apart by it: 0 for these,
        // another value for the copies our transfers write.
        cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, IdUnidad, "
                      "Cantidad, CantidadUD, IdUnidadBase, IdDeposito, IDDEPOSITO_DESTINO) VALUES "
                      "('TR', '%1', 0, 1, 'TORN', 'UN', %2, %2, 'UN', '   3', '   1'), "
                      "('TR', '%1', 0, 2, 'TORN', 'UN', %3, %3, 'UN', '   1', '   3')")
                        .arg(id)
                        .arg(-q)
                        .arg(q));
    }
    // The lot dialog accepts the lots it proposes; where the lots hold less
    // than the line asks (a count left them low), the operator takes what
    // they hold.
    void AceptaLotesPropuestos()
    {
        ops->answerModal([this](QDialog *d) {
            auto *w = qobject_cast<FrmCargaLotesySeries *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QCoreApplication::processEvents();
            // The dialog may or may not ask whether to go on with less than was requested, so a
            // Yes is queued in advance. The count taken after queueing shows whether the click
            // used it. If not, it is taken back, or it would answer some later question.
            ops->answerMsg(ui::vbYes);
            const size_t antes = ops->msgAnswers.size();
            w->CmdAceptar->click();
            if (ops->msgAnswers.size() == antes)
                ops->msgAnswers.pop_back();
            return w->result();
        });
    }

    // Whether an exit on the window takes some lot below what it holds, in
    // the article's unit (the lots stand in warehouse 1, at no position).
    bool LoteBajoCero(const QString &tc)
    {
        // Counts and receipts are left out, since they take nothing from a lot the way an exit or
        // a transfer does.
        if (tc != L("VS") && tc != L("TR"))
            return false;
        const auto &g = *f->MSFlexGrid2;
        // Sums per article and lot over the whole voucher. Two lines of the same lot may each fit
        // and still take too much together: with 5 in stock, 3 and 4 are fine one by one, but not
        // as 7.
        QMap<QPair<QString, QString>, double> toma;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString art = g.TextMatrix(r, 0).trimmed();
            if (art.isEmpty() || g.TextMatrix(r, 22) != L("-1"))
                continue;
            const QStringList lotes = g.TextMatrix(r, 23).split(QLatin1Char('|'));
            const QStringList cantidades = g.TextMatrix(r, 24).split(QLatin1Char('|'));
            // The exact figure in the article's unit, where the dialog kept it.
            const QStringList exactas = g.TextMatrix(r, 45).split(QLatin1Char('|'));
            // A blank factor counts as 1. It comes into play only if the base unit in column 43 is
            // filled in and differs from the line's unit in column 5.
            const double coef = g.TextMatrix(r, 9).trimmed().isEmpty() ? 1 : g.TextMatrix(r, 9).toDouble();
            const bool otra = !g.TextMatrix(r, 43).trimmed().isEmpty() && g.TextMatrix(r, 43) != g.TextMatrix(r, 5);
            // Splitting "|L1|L2|" gives an empty text at both ends, so the entries run from 1 to
            // the size less two, and the same index finds the quantity in column 24.
            for (int k = 1; k + 1 < lotes.size(); ++k) {
                // Drops the separator and the serial behind it. The lot is trimmed too, which is
                // why the query below trims NroLote before comparing.
                const QString lote = lotes[k].section(QChar(0xFF), 0, 0).trimmed();
                double q = QString(cantidades.value(k)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                // The figure kept by the dialog is preferred and already stands in the article's
                // unit. Otherwise the line is converted: 1.5 boxes of three with "*" are 4.5 cans,
                // and 5 units of PINT with "/" are 0.5 box.
                if (!exactas.value(k).trimmed().isEmpty())
                    q = std::abs(QString(exactas.value(k)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
                else if (otra)
                    q = g.TextMatrix(r, 32) == L("/") ? q / coef : q * coef;
                if (!lote.isEmpty())
                    toma[{art, lote}] += q;
            }
        }
        for (auto it = toma.cbegin(); it != toma.cend(); ++it) {
            const double tiene = Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                                     it.key().first + L("' AND IdDeposito = '   1' AND trim(NroLote) = '") +
                                     it.key().second + L("'"))
                                     .toDouble();
            // The margin keeps the rounding of halves and thirds from being taken for a shortage.
            if (it.value() > tiene + 1e-6)
                return true;
        }
        return false;
    }

    // Both ends are included, and hasta must not be below desde. The remainder is used instead of
    // a standard distribution, because the library leaves open how a distribution turns the
    // generator's numbers into a range, and a seed could then give other vouchers elsewhere.
    int Entre(int desde, int hasta) { return desde + int(azar() % unsigned(hasta - desde + 1)); }
    // One to nine, with a half added in about one draw out of four, so the largest is 9.5. Halves
    // are what shows a unit that does not divide evenly: 0.5 box of three is 1.5 cans.
    double Cantidad() { return Entre(1, 9) + (Entre(0, 3) == 0 ? 0.5 : 0.0); }
    static QString N(double v) { return QString::number(v); }

    // One line of a voucher that posts as an exit (`salida`), a receipt or
    // a count, and whether it is a plain line the test may change later.
    // `tecleada`: a quantity the operator types for the line, its lots then
    // taken in the lot dialog (0: none).
    QMap<int, QString> LineaAlAzar(const QString &tc, bool &simple, double &tecleada)
    {
        tecleada = 0;
        const QString ff = QString(QChar(0xFF));
        // Types other than a receipt and a count take from the stock, transfers included. This
        // decides whether column 24 is filled with quantities or left for serial numbers.
        const bool salida = tc != L("AJP") && tc != L("SI");
        const bool transferencia = tc == L("TR");
        QMap<int, QString> l{{6, L("1")}};
        auto articulo = [&](const char *codigo, const char *unidad) {
            l[0] = L(codigo);
            l[1] = L(codigo);
            l[5] = L(unidad);
        };
        simple = false;
        // A count names a lot, a position or the article whole, in the
        // article's unit or in one that does not divide evenly into it.
        int tipo = tc == L("SI") ? Entre(0, 4) : Entre(0, transferencia ? 3 : 8);
        // A count draws 0 to 4, and 3 and 4 become 7 and 8, so it uses the plain, lot, box of
        // three and package of twelve lines. It gets no serials, CLAV, PINT or sizes. A transfer
        // stops at 3, the serial line.
        if (tc == L("SI") && tipo > 2)
            tipo += 4;
        const double q = Cantidad();
        switch (tipo) {
        case 0:
        case 1:  // plain, base unit
            articulo(tipo == 0 ? "TORN" : "TUERCA", "UN");
            l[8] = N(q);
            // With the setting on, about half the plain lines carry their own quantity as the
            // confirmed equivalent, and the others leave it blank.
            if (confirma_ && Entre(0, 1) == 1) {
                l[10] = L("UN");
                l[11] = N(q);
            }
            // Washers are counted at positions; an exit of an article kept
            // at positions names one, and no exit here takes washers.
            if (tc == L("SI") && Entre(0, 2) > 0) {
                // Replaces article, description and unit but keeps the quantity set above. About
                // two plain counts out of three become washers at position A1 or A2.
                articulo("ARAND", "UN");
                l[4] = Entre(0, 1) ? L("A1") : L("A2");
            }
            simple = true;
            break;
        case 2:  // a lot line, one or two lots
            articulo("LOTE", "UN");
            l[21] = L("0");
            l[22] = L("-1");
            // Exit lines split three ways: about half take from two lots with the quantities
            // written out, a quarter have a quantity typed and take their lots in the dialog, and
            // the rest name one lot. Receipts, counts and transfers go straight to the last form.
            if (salida && !transferencia && Entre(0, 1) == 1) {
                const double otra = Cantidad();
                // Column 8 has to equal the sum of the entries in column 24: with 2 from L1 and
                // 3.5 from L2 the line says 5.5.
                l[8] = N(q + otra);
                l[23] = L("|L1|L2|");
                l[24] = L("|") + N(q) + L("|") + N(otra) + L("|");
                l[65] = N(Entre(0, 3));
            } else if (salida && !transferencia && Entre(0, 1) == 1) {
                // Columns 8, 23 and 24 stay empty here; the test types the quantity later and the
                // dialog fills them in.
                tecleada = q;
            } else {
                l[8] = N(q);
                l[23] = L("|L") + N(Entre(1, 3)) + L("|");
                l[24] = salida ? L("|") + N(q) + L("|") : L("||");
            }
            break;
        case 3:  // a serial number
            articulo("SERIE", "UN");
            l[21] = L("-1");
            l[22] = L("0");
            if (salida) {
                l[8] = L("1");
                l[23] = L("|") + ff + L("S") + N(serieVieja++) + L("|");
                l[24] = L("|1|");
            } else {
                // A receipt brings in two new pieces per line, with their numbers in column 24.
                // The counter moves on by two, so the next line cannot repeat them.
                l[8] = L("2");
                l[23] = L("||");
                l[24] = L("|S") + N(serieNueva) + L("|S") + N(serieNueva + 1) + L("|");
                serieNueva += 2;
            }
            break;
        case 4:  // boxes of ten units, "*"
            articulo("CLAV", "CJ");
            l[8] = N(q);
            l[9] = L("10");
            l[32] = L("*");
            l[43] = L("UN");
            // The equivalent is filled in by hand because the line is loaded without the editor:
            // 2.5 boxes are 25 units.
            l[76] = N(q * 10);
            simple = true;
            break;
        case 5:  // units of a lot kept in boxes, "/"
            articulo("PINT", "UN");
            l[8] = N(q);
            l[9] = L("10");
            l[32] = L("/");
            l[43] = L("CJ");
            // PINT is kept in boxes, so the equivalent is smaller than the quantity: 5 units are
            // 0.5.
            l[76] = N(q / 10);
            l[21] = L("0");
            l[22] = L("-1");
            l[23] = L("|L") + N(Entre(1, 2)) + L("|");
            l[24] = salida ? L("|") + N(q) + L("|") : L("||");
            break;
        case 7:  // a lot article in boxes of three cans, "*"
            articulo("TERCIO", "CJ");
            l[9] = L("3");
            l[32] = L("*");
            l[43] = L("UN");
            l[21] = L("0");
            l[22] = L("-1");
            if (salida && !transferencia) {
                // Its lots taken as the lot dialog proposes them.
                tecleada = q;
            } else {
                l[8] = N(q);
                l[76] = N(q * 3);
                // Lots T1 and T2. T1 starts with two cans, less than the three of a single box, so
                // a box taken through the dialog may have to be put together from both lots.
                l[23] = L("|T") + N(Entre(1, 2)) + L("|");
                l[24] = salida ? L("|") + N(q) + L("|") : L("||");
            }
            break;
        case 8:  // eggs in packages of twelve, "*"
            articulo("DOCENA", "BL");
            l[8] = N(q);
            l[9] = L("12");
            l[32] = L("*");
            l[43] = L("UN");
            l[76] = N(q * 12);
            simple = true;
            break;
        default:  // a size line with a lot
            articulo("ZAPATO", "UN");
            // The size line is used for exits only. A receipt that draws it becomes a plain line
            // of screws, which the test may change later.
            if (!salida) {
                articulo("TORN", "UN");
                l[8] = N(q);
                simple = true;
                break;
            }
            l[8] = N(q);
            l[21] = L("0");
            l[22] = L("-1");
            l[63] = L("-1");
            // Either the short lot or the padded one, followed by the separator with no serial
            // behind it, as size lines are written.
            l[23] = L("|") + (Entre(0, 1) ? L("L1") : Lote123) + ff + L("|");
            l[24] = L("|") + N(q) + L("|");
            break;
        }
        return l;
    }

    void LlamaA(const QString &tc, const QString &numero)
    {
        // Set before the call-up for transfers and reset for other types, so what an earlier
        // voucher left in the two flags does not matter.
        f->pEsTransferencia = tc == L("TR");
        // A saved transfer is changed only where its book allows it.
        f->lNumeroManual = tc == L("TR");
        LlamaPorNumero(tc, numero);
    }

    // Every balance against the plain sums of the rows.
    void ComparaSaldos()
    {
        // The unit each article is kept in. It is also a check: every row in force must have its
        // base figure in that unit, since adding boxes to units would make the sums below
        // meaningless. An article missing from the list fails the same way.
        const QMap<QString, QString> base{{L("TORN"), L("UN")},  {L("TUERCA"), L("UN")}, {L("LOTE"), L("UN")},
                                          {L("ARAND"), L("UN")},
                                          {L("SERIE"), L("UN")}, {L("CLAV"), L("UN")},   {L("PINT"), L("CJ")},
                                          {L("ZAPATO"), L("UN")}, {L("TERCIO"), L("UN")}, {L("DOCENA"), L("UN")}};
        QMap<std::pair<QString, QString>, double> stock, bultos;
        QMap<std::tuple<QString, QString, QString>, double> lotes;
        QMap<QString, double> tabla;
        // The sums are built from the rows in force, independently of the kept balances, and
        // grouped three ways: by article and warehouse, by lot, and by the full key of the lot and
        // serial table.
        for (const QString &fila :
             Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CantidadUD, IdUnidadBase, "
                     "CANT_BL FROM V_MV_STOCK WHERE Anulado = 0"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            ASSERT_EQ(c[6].trimmed(), base.value(c[0])) << fila.toStdString();
            const double q = c[5].toDouble();
            stock[{c[0], c[1]}] += q;
            bultos[{c[0], c[1]}] += c[7].toDouble();
            lotes[{c[0], c[1], c[2]}] += q;
            // The key joins article, warehouse, lot, serial and position in the order of the later
            // balance query, so the two texts can be compared directly.
            tabla[QStringList{c[0], c[1], c[2], c[3], c[4]}.join(QLatin1Char('|'))] += q;
        }
        ClsCmnCptes cls;
        for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
            const auto &[art, dep] = it.key();
            // The same sum must come out of three routes: ControlStock in the article's unit,
            // ObtieneStock, and the per-unit table under the base unit.
            EXPECT_NEAR(Stock::ControlStock(dep, art, base.value(art)), it.value(), 1e-6) << art.toStdString();
            EXPECT_NEAR(cls.ObtieneStock(art, dep), it.value(), 1e-6) << art.toStdString();
            EXPECT_NEAR(Uno(L("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '") + art +
                            L("' AND IDDEPOSITO = '") + dep + L("' AND EQUIVALENCIA = '") + base.value(art) + L("'"))
                            .toDouble(),
                        it.value(), 1e-6)
                << art.toStdString();
            EXPECT_EQ(Stock::ObtieneStockBultos(art, dep), qRound(bultos.value(it.key()))) << art.toStdString();
        }
        for (auto it = lotes.cbegin(); it != lotes.cend(); ++it) {
            const auto &[art, dep, lote] = it.key();
            // Rows without a lot are left out, as there is no lot to ask about.
            if (lote != L("<null>"))
                EXPECT_NEAR(cls.ObtieneStockLOTE(art, dep, lote), it.value(), 1e-6) << art.toStdString() << " " << lote.toStdString();
        }
        QMap<QString, double> guardada;
        for (const QString &fila : Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD "
                                           "FROM STK_SERIES_Y_LOTES"))) {
            const int corte = fila.lastIndexOf(QLatin1Char('|'));
            // The text before the last bar is the key and the number after it the quantity. Adding
            // up covers a key that is stored in more than one row.
            guardada[fila.left(corte)] += fila.mid(corte + 1).toDouble();
        }
        for (auto it = tabla.cbegin(); it != tabla.cend(); ++it)
            EXPECT_NEAR(guardada.value(it.key()), it.value(), 1e-6) << it.key().toStdString();
        // The opposite check: a kept balance that no row in force explains, for instance after an
        // annulment, must be zero.
        for (auto it = guardada.cbegin(); it != guardada.cend(); ++it)
            EXPECT_TRUE(tabla.contains(it.key()) || std::abs(it.value()) < 1e-9) << it.key().toStdString();
        // Quantities are typed in halves of their unit: no balance is left
        // at a crumb of a can or an egg.
        for (auto it = guardada.cbegin(); it != guardada.cend(); ++it)
            EXPECT_TRUE(it.value() == 0 || std::abs(it.value()) >= 0.01) << "crumb: " << it.key().toStdString();
    }
};

TEST_F(AlAzarTest, VouchersCalledUpAndSavedUnchangedKeepTheirRowsAndEveryBalanceIsTheSumOfTheRows)
{
    unsigned semilla = 9404;
    // Giving this variable a number repeats the run a failure named, or tries another set of
    // vouchers. A text that is not a number gives seed 0.
    if (const char *dada = std::getenv("IDAYVUELTA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (IDAYVUELTA_SEMILLA repeats it)");
    azar.seed(semilla);

    // Half the seeds run under confirmed equivalences.
    confirma_ = semilla % 2 == 1;
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
            L(confirma_ ? "SI" : "NO") + L("')"));
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    // The amounts are large so that plain exits do not run the stock out. Some are deliberately
    // uneven: T1 holds 2 cans, less than a box of three, T2 holds 901, which leaves one over, and
    // 977 eggs leave five over after 81 packages of twelve.
    QString seed = L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
                     "CantidadUD, IdUnidadBase, IdDeposito, CANT_BL) VALUES "
                     "('AJP', '000100000001X', 'TORN', NULL, NULL, 'UN', 900, 900, 'UN', '   1', 50),"
                     "('AJP', '000100000001X', 'TUERCA', NULL, NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'CLAV', NULL, NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'LOTE', 'L1', NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'LOTE', 'L2', NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'LOTE', 'L3', NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'PINT', 'L1', NULL, 'CJ', 90, 90, 'CJ', '   1', 0),"
                     "('AJP', '000100000001X', 'PINT', 'L2', NULL, 'CJ', 90, 90, 'CJ', '   1', 0),"
                     "('AJP', '000100000001X', 'ZAPATO', 'L1', NULL, 'UN', 900, 900, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'TERCIO', 'T1', NULL, 'UN', 2, 2, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'TERCIO', 'T2', NULL, 'UN', 901, 901, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'DOCENA', NULL, NULL, 'UN', 977, 977, 'UN', '   1', 0),"
                     "('AJP', '000100000001X', 'ZAPATO', '                      123', NULL, 'UN', 900, 900, 'UN', '   1', 0)");
    for (int i = 1; i <= 200; ++i)
        seed += L(",('AJP', '000100000001X', 'SERIE', NULL, 'S") + QString::number(i) +
                L("', 'UN', 1, 1, 'UN', '   1', 0)");
    Ejecuta(seed);

    // Repeating an entry weights the draw: exits and receipts come up three times in eight each,
    // transfers and counts once in eight.
    const char *tipos[] = {"VS", "VS", "VS", "AJP", "AJP", "AJP", "TR", "SI"};
    // Numbering starts at 2 because the seeded stock uses number 1. The loop ends at the first
    // failure, since later vouchers would build on a stock that is already wrong.
    for (int n = 2; n < 2 + 250 && !HasFailure(); ++n) {
        const QString tc = L(tipos[Entre(0, 7)]);
        const QString numero = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
        const QString id = L("0001") + numero + L("X");
        SCOPED_TRACE(("voucher " + tc + " " + numero).toStdString());
        std::vector<QMap<int, QString>> lineas;
        std::vector<bool> simples;
        std::vector<double> tecleadas;
        for (int k = Entre(1, 3); k > 0; --k) {
            bool simple = false;
            double tecleada = 0;
            lineas.push_back(LineaAlAzar(tc, simple, tecleada));
            simples.push_back(simple);
            tecleadas.push_back(tecleada);
        }
        ops->clear();
        f->pEsTransferencia = tc == L("TR");
        f->lNumeroManual = false;
        // Every transfer number is also one of the other company's own
        // transfers; half the transfers go into its warehouse.
        const bool otraEmpresa = f->pEsTransferencia && Entre(0, 1) == 1;
        // Written before ours is saved, so our save, change and annulment all run with a foreign
        // transfer of the same type and number already in the other database.
        if (f->pEsTransferencia)
            TransferenciaPropiaAlla(id, Entre(1, 9));
        Comprobante(tc, numero, lineas);
        if (f->pEsTransferencia)
            Texto("IdDepositoDestino", otraEmpresa ? L("3") : L("2"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        // Set where the dialog could take nothing for a typed line. Such a line moves no stock,
        // which decides further down what the save should answer.
        std::vector<bool> vacias(lineas.size(), false);  // lines that found their lots empty
        for (size_t k = 0; k < tecleadas.size(); ++k) {
            // A zero marks a line that was loaded complete, so there is nothing to type.
            if (tecleadas[k] == 0)
                continue;
            AceptaLotesPropuestos();
            CantidadTecleada(int(k) + 1, N(tecleadas[k]));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            const double tomada = f->MSFlexGrid2->TextMatrix(int(k) + 1, 8).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            // The dialog may give less than was asked for, but not more, and a line that took
            // something must name the lots it came from.
            ASSERT_LE(tomada, tecleadas[k]);
            if (tomada > 0)
                ASSERT_FALSE(f->MSFlexGrid2->TextMatrix(int(k) + 1, 23).trimmed().isEmpty());
            else
                vacias[k] = true;
        }
        if (lineas.size() == 1 && Entre(0, 3) == 0) {
            // The first line retyped with another article, then its
            // quantity: nothing of the old article stays on it. The grid
            // keeps its empty entry line below, as the window leaves it.
            f->MSFlexGrid2->SetRows(f->MSFlexGrid2->Rows() + 1);
            // Codes that other articles' descriptions hold, listed after
            // them by the search: the code typed is the article saved.
            const QString tecleado = Entre(0, 1) ? L("TUERCA") : L("TORN");
            ArticuloTecleado(1, tecleado);
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0).trimmed(), tecleado);
            CantidadTecleada(1, N(Cantidad()));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            simples[0] = true;
            vacias[0] = false;  // a plain article with its quantity now
        }
        // Every line left with nothing to take, as the save finds them.
        const bool sinLotes = std::all_of(vacias.begin(), vacias.end(), [](bool v) { return v; });
        // Asked before the save, with the balances as they stand now; once the voucher is stored
        // they would already include it.
        if (LoteBajoCero(tc)) {
            // The lots it names hold less than it takes (a count left them
            // low): refused by line, nothing stored.
            ops->clear();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("GRABAR");
            f->Toolvex1_Event9(clave);
            ASSERT_TRUE(f->lHayError);
            // The second prompt is looked at, because the first one is the confirmation of the
            // save.
            ASSERT_TRUE(ops->prompts().value(1).contains(L(" quedaría en -"))) << ops->prompts().join(L(" | ")).toStdString();
            ASSERT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '") + tc + L("' AND IdComprobante = '") + id +
                          L("'")),
                      L("0"));
            f->pEsTransferencia = false;
            // The refused voucher stays on the window: the next starts empty.
            for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                    f->MSFlexGrid2->SetTextMatrix(r, c, QString());
            f->lHayError = false;
            continue;
        }
        const QString donde = L("TC = '") + tc + L("' AND IdComprobante = '") + id + L("'");
        // Comes after the shortage check, which has already dealt with vouchers that name more
        // than their lots hold. Counts are excluded; they are treated after their save.
        if (sinLotes && tc != L("SI")) {
            // Nothing left to take on any line: the save says it stores
            // nothing, and stores nothing.
            ops->clear();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("GRABAR");
            f->Toolvex1_Event9(clave);
            ASSERT_TRUE(f->lHayError);
            ASSERT_TRUE(ops->prompts().join(L(" | ")).contains(L("ninguna de sus líneas mueve el stock")))
                << ops->prompts().join(L(" | ")).toStdString();
            ASSERT_TRUE(FilasCompletas(donde).isEmpty());
            f->pEsTransferencia = false;
            for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                    f->MSFlexGrid2->SetTextMatrix(r, c, QString());
            f->lHayError = false;
            continue;
        }
        Graba();
        const QStringList guardadas = FilasCompletas(donde);
        if (guardadas.isEmpty() && tc == L("SI"))
            continue;  // counted what the stock held: nothing to post
        ASSERT_FALSE(guardadas.isEmpty());

        // The copy there, by the rows it wrote.
        const QString copia = L("SELECT IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, NroLote, NroSerie, Cantidad, "
                                "CantidadUD, Anulado FROM V_MV_STOCK WHERE TC = 'TR' AND IdComprobante = '") +
                              id + L("' AND IDINSERT <> 0 ORDER BY Secuencia");
        const QStringList copiada = Remotas(copia);
        // A copy must exist exactly when the destination is the other company's warehouse. With
        // warehouse 2, and for the other voucher types, nothing may have been written there.
        ASSERT_EQ(copiada.isEmpty(), !otraEmpresa);

        ops->clear();
        LlamaA(tc, numero);
        Graba();
        ASSERT_EQ(FilasCompletas(donde), guardadas);
        // Saving again must replace the copy in the other database, not add a second one beside
        // it.
        ASSERT_EQ(Remotas(copia), copiada);

        // Decides what happens next: 0 to 2 change the first line if it is plain, up to 4 cancel
        // the lot dialog of an exit, up to 6 retype a serial receipt, and 9 annuls. A draw whose
        // branch does not fit falls through to the next that does, and the remaining vouchers stay
        // as saved.
        const int luego = Entre(0, 9);
        if (luego < 3 && simples[0]) {
            // Changed: the first line's quantity, typed.
            ops->clear();
            LlamaA(tc, numero);
            // A count stores no row for a line counted as in stock, so the
            // first line called up may be a lot line: its dispatch dialog is
            // left with Esc, which keeps the lot.
            if (f->MSFlexGrid2->TextMatrix(1, 22) == L("-1") && (tc == L("AJP") || tc == L("SI")))
                ops->answerModal(QDialog::Rejected);
            const auto cifra = [&](int c) {
                return f->MSFlexGrid2->TextMatrix(1, c).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            };
            // The factor and the counted quantity are read before the new quantity is typed, as
            // the refusal check below needs the old count.
            const double factor = f->MSFlexGrid2->TextMatrix(1, 9).trimmed().isEmpty() ? 1 : cifra(9);
            const double contada = cifra(8);
            CantidadTecleada(1, N(Cantidad()));
            ASSERT_FALSE(f->lHayError);
            if (tc == L("SI")) {
                // A stored count corrected to what the books held before it
                // would post nothing and lose its rows: refused, said, and
                // kept as stored, for an annulment to undo. Only then: its
                // rows are all of that line, by what it counted.
                ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
                QString clave = L("GRABAR");
                f->Toolvex1_Event9(clave);
                if (f->lHayError) {
                    ASSERT_TRUE(ops->prompts().join(L(" | ")).contains(L("ninguna de sus líneas mueve el stock")))
                        << ops->prompts().join(L(" | ")).toStdString();
                    ASSERT_EQ(FilasCompletas(donde), guardadas);
                    // The formula below treats the voucher's rows as one difference, which is only
                    // valid if they belong to a single article.
                    ASSERT_EQ(Uno(L("SELECT COUNT(DISTINCT IdArticulo) FROM V_MV_STOCK WHERE ") + donde), L("1"));
                    const double diferencia = Uno(L("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE ") + donde).toDouble();
                    // The books before the count are the counted figure less the stored
                    // difference. A count of 7 stored as -3 means the books held 10, so the
                    // refusal is right only if 10 was typed: 10 = 7 - (-3).
                    EXPECT_NEAR(cifra(8) * factor, contada * factor - diferencia, 1e-6);
                    f->pEsTransferencia = false;
                    for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                        for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                            f->MSFlexGrid2->SetTextMatrix(r, c, QString());
                    f->lHayError = false;
                    continue;
                }
                EXPECT_TRUE(f->Toolvex1->Disponible());
            } else {
                Graba();
            }
            const QStringList cambiadas = FilasCompletas(donde);
            ASSERT_FALSE(cambiadas.isEmpty());
            // The changed voucher makes the round trip once more, so a change must leave rows that
            // are as stable as those of a first save.
            ops->clear();
            LlamaA(tc, numero);
            Graba();
            ASSERT_EQ(FilasCompletas(donde), cambiadas);
        } else if (luego < 5 && (tc == L("VS") || tc == L("TR")) &&
                   (f->MSFlexGrid2->TextMatrix(1, 22) == L("-1") || f->MSFlexGrid2->TextMatrix(1, 21) == L("-1"))) {
            // Changed and the lot dialog left with Cancelar: the line is
            // what it was, and so are the rows the save writes.
            ops->clear();
            LlamaA(tc, numero);
            // Quantity, lots and quantities per lot of the first line, kept to compare after the
            // dialog is cancelled.
            const QStringList linea = f->MSFlexGrid2->Rows() > 1 ? QStringList{f->MSFlexGrid2->TextMatrix(1, 8),
                                                                              f->MSFlexGrid2->TextMatrix(1, 23),
                                                                              f->MSFlexGrid2->TextMatrix(1, 24)}
                                                                 : QStringList{};
            CancelaLotes();
            // At least 11, above the 9.5 that one draw can give, so it differs from what a drawn
            // lot line held.
            CantidadTecleada(1, N(Cantidad() + 10));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            ASSERT_EQ((QStringList{f->MSFlexGrid2->TextMatrix(1, 8), f->MSFlexGrid2->TextMatrix(1, 23),
                                   f->MSFlexGrid2->TextMatrix(1, 24)}),
                      linea);
            Graba();
            ASSERT_EQ(FilasCompletas(donde), guardadas);
        } else if (luego < 7 && tc == L("AJP") && f->MSFlexGrid2->TextMatrix(1, 21) == L("-1")) {
            // A serial receipt's line typed again from 1 to 2: its serial
            // dialog asks again, and each serial holds one piece.
            ops->clear();
            LlamaA(tc, numero);
            // The bars are removed to get the bare number. The piece already received is entered
            // again together with a new one, so the line keeps its first serial.
            const QString propia = f->MSFlexGrid2->TextMatrix(1, 24).remove(QLatin1Char('|')).trimmed();
            TecleaSeries({propia, L("S") + N(serieNueva++)});
            CantidadTecleada(1, L("2"));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            Graba();
            // Two pieces on a serial line must be two rows of one, not one row of two. The sign is
            // ignored.
            ASSERT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE NroSerie IS NOT NULL AND abs(Cantidad) <> 1 AND ") +
                          donde),
                      L("0"));
            const QStringList cambiadas = FilasCompletas(donde);
            ops->clear();
            LlamaA(tc, numero);
            Graba();
            ASSERT_EQ(FilasCompletas(donde), cambiadas);
        } else if (luego == 9) {
            ops->clear();
            LlamaA(tc, numero);
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("BORRAR");
            f->Toolvex1_Event9(clave);
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            // As before, annulment is checked by counting the rows still in force; the annulled
            // ones stay, and ComparaSaldos leaves them out.
            ASSERT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE Anulado = 0 AND ") + donde), L("0"));
            // The copy in the other company has to be annulled as well. The IDINSERT condition
            // keeps that company's own transfer of the same number out of the count, as it must
            // stay in force.
            if (otraEmpresa)
                ASSERT_EQ(Remotas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE Anulado = 0 AND IDINSERT <> 0 AND ") + donde),
                          QStringList{L("0")});
        }
        f->pEsTransferencia = false;
    }
    // Compared once, after the last voucher, so a movement left behind by any save, change or
    // annulment on the way shows up here.
    ComparaSaldos();
    // No lot or serial balance is left at a crumb, and no serial number
    // holds more than one piece.
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE abs(CANTIDAD) > 0 AND abs(CANTIDAD) < 0.001")),
              L("0"));
    // The rows themselves are listed, not counted, so a failure names the serial number that holds
    // more than one piece.
    EXPECT_EQ(Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                      "RTRIM(IFNULL(NroSerie, '')) <> '' AND abs(CANTIDAD) > 1")),
              QStringList());

    // There: the other company's own transfers as they were written (two
    // rows each, none annulled), and every balance the plain sum of the rows.
    EXPECT_EQ(Remotas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDINSERT = 0 AND Anulado = 0 AND IdArticulo = 'TORN' "
                        "AND abs(Cantidad) < 10 AND ((IdDeposito = '   3' AND Cantidad < 0) OR (IdDeposito = '   1' AND "
                        "Cantidad > 0))")),
              Remotas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDINSERT = 0")));
    // Groups the other company's own rows by voucher; each must still be a pair that adds up to
    // zero. A row lost, doubled or changed by one of our saves makes its group appear.
    EXPECT_EQ(Remotas(L("SELECT COUNT(*) FROM (SELECT IdComprobante FROM V_MV_STOCK WHERE IDINSERT = 0 GROUP BY "
                        "IdComprobante HAVING COUNT(*) <> 2 OR SUM(Cantidad) <> 0) t")),
              QStringList{L("0")});
    // The remote rows are added up twice: by article, warehouse and unit for STK_SALDOS, and by
    // article, warehouse, lot, serial and position for the lot table. Own transfers and copies are
    // summed together, because the balances there hold both.
    QMap<QString, double> stock, lotes;
    for (const QString &fila : Remotas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CantidadUD, "
                                         "IdUnidadBase FROM V_MV_STOCK WHERE Anulado = 0"))) {
        const QStringList c = fila.split(QLatin1Char('|'));
        stock[QStringList{c[0], c[1], c[6]}.join(L("|"))] += c[5].toDouble();
        lotes[QStringList{c[0], c[1], c[2], c[3], c[4]}.join(L("|"))] += c[5].toDouble();
    }
    QMap<QString, double> saldos, saldosLote;
    for (const QString &fila : Remotas(L("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS"))) {
        const int corte = fila.lastIndexOf(QLatin1Char('|'));
        saldos[fila.left(corte)] += fila.mid(corte + 1).toDouble();
    }
    for (const QString &fila :
         Remotas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD FROM STK_SERIES_Y_LOTES"))) {
        const int corte = fila.lastIndexOf(QLatin1Char('|'));
        saldosLote[fila.left(corte)] += fila.mid(corte + 1).toDouble();
    }
    // Runs the same two-way comparison on both pairs: each sum must match its kept balance, and a
    // balance without rows must be zero. Pointers are used so the maps are not copied into the
    // list.
    for (const auto &[sumas, guardados] : {std::pair{&stock, &saldos}, std::pair{&lotes, &saldosLote}}) {
        for (auto it = sumas->cbegin(); it != sumas->cend(); ++it)
            EXPECT_NEAR(guardados->value(it.key()), it.value(), 1e-6) << "there: " << it.key().toStdString();
        for (auto it = guardados->cbegin(); it != guardados->cend(); ++it)
            EXPECT_TRUE(sumas->contains(it.key()) || std::abs(it.value()) < 1e-9) << "there: " << it.key().toStdString();
    }
}

} // namespace
