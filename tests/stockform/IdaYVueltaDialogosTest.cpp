// Line shapes that only the window's dialogs give (lots taken in the line's
// unit, the dialog's closing row, a line retyped with another article, a
// called-up dispatch lot): each typed through the window and its dialogs,
// saved from the toolbar, called up and saved unchanged, every balance
// equal to a figure written by hand.
#include "GrabacionFixture.h"

#include "queries/FrmDespacho.h"
#include "stock/Stock.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "traceability/FrmTalle.h"
#include "vouchers/ClsCmnCptes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

class IdaYVueltaDialogosTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0),
    ('LATA', 'PINTURA EN LATAS', 'UN', 10, 0, 1, 0),
    ('PINT', 'PINTURA EN CAJAS', 'CJ', 10, 0, 1, 0),
    ('FILTRO', 'FILTRO', 'UN', 10, 0, 1, 0);
-- A box holds ten units (of the cans and of the boxed paint).
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LATA', 'CJ', 'UN', 10), ('PINT', 'CJ', 'UN', 10);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'TallesHabilitados', 'S,M,L'), ('DATOS', 'ColoresHabilitados', 'ROJO,AZUL');
)");
    }

    void SetUp() override
    {
        GrabacionTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        GrabacionTest::TearDown();
    }

    // The voucher of an earlier case gone, its number free again.
    void Limpia()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Ejecuta(L("DELETE FROM V_MV_CPTEACCIONES"));
    }
    void Existencias(const char *valores)
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdArticulo, NroLote, NroSerie, IdPosicion, IdUnidad, Cantidad, "
                  "CantidadUD, IdUnidadBase, IdComprobante, IdDeposito) VALUES ") +
                L(valores).replace(L(")"), L(", '000100000001X', '   1')")));
    }

    // A cell of the window's grid typed key by key into its editor and
    // confirmed with Enter.
    void Teclea(int fila, int col, const QString &texto)
    {
        f->MSFlexGrid2->SetRowCol(fila, col);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, texto);
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
    }
    // A quantity typed into a row of the lot dialog's grid and confirmed.
    static void TecleaEnDialogo(FrmCargaLotesySeries *w, int fila, const QString &texto)
    {
        w->MSFlexGrid1->SetRowCol(fila, 3);
        Escribe(w->MSFlexGrid1, texto.left(1));
        Escribe(w->TxtEdit, texto.mid(1));
        Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
    }

    // The dialog's row of a lot (0 when it shows none).
    static int FilaDelLote(FrmCargaLotesySeries *w, const char *lote)
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 0).trimmed() == L(lote))
                return r;
        return 0;
    }

    // What the lot dialog shows, row by row: lot, stock, quantity.
    static QStringList Muestra(FrmCargaLotesySeries *w)
    {
        QStringList filas;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            filas << w->MSFlexGrid1->TextMatrix(r, 0) + L("|") + w->MSFlexGrid1->TextMatrix(r, 2) + L("|") +
                         w->MSFlexGrid1->TextMatrix(r, 3);
        return filas;
    }
    // The lot dialog answered as the operator does: what it shows is kept
    // in `visto`, `llena` types into it, then Aceptar.
    void AceptaLotes(QStringList *visto, std::function<void(FrmCargaLotesySeries *)> llena = {})
    {
        ops->answerModal([visto, llena](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (visto)
                *visto << Muestra(w);
            if (llena)
                llena(w);
            if (w->result() != QDialog::Accepted)
                w->CmdAceptar->click();
            return w->result();
        });
    }

    // The cells of a line that say what it posts.
    QStringList Linea(int fila)
    {
        QStringList celdas;
        for (int col : {0, 5, 8, 9, 23, 24, 32, 43})
            celdas << f->MSFlexGrid2->TextMatrix(fila, col);
        return celdas;
    }

    QStringList Resumen()
    {
        return Filas(L("SELECT IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM "
                       "V_MV_STOCK WHERE IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }
    QStringList FilasCompletas()
    {
        return Filas(L("SELECT TC, IdComprobante, Secuencia, IdDeposito, IdPosicion, IdArticulo, NroLote, NroSerie, "
                       "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANT_BL, ControladoPor, IdOrigen "
                       "FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }
    double Lote(const char *articulo, const char *lote)
    {
        return ClsCmnCptes().ObtieneStockLOTE(L(articulo), L("   1"), L(lote));
    }
    double Total(const char *articulo, const char *unidad) { return Stock::ControlStock(L("1"), L(articulo), L(unidad)); }

    // Called up and saved unchanged: the same rows.
    void GuardaIgual(const QString &tc)
    {
        const QStringList antes = FilasCompletas();
        ops->clear();
        LlamaPorNumero(tc, L("00000002"));
        Graba();
        EXPECT_EQ(FilasCompletas(), antes);
    }
    // Called up, the quantity of line `fila` typed again (the lot dialog
    // it opens answered by `llena`, then Aceptar) and saved.
    void GuardaCambiado(const QString &tc, int fila, const QString &cantidad,
                        std::function<void(FrmCargaLotesySeries *)> llena = {})
    {
        ops->clear();
        LlamaPorNumero(tc, L("00000002"));
        AceptaLotes(nullptr, std::move(llena));
        Teclea(fila, 8, cantidad);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
    }
};

using M = QMap<int, QString>;

// Lots of a line in another unit than their own, both ways: the dialog
// shows, proposes and holds them in the line's unit, never takes a lot below
// zero, and a called-up line's lot retyped keeps what the other lot holds.
TEST_F(IdaYVueltaDialogosTest, LotsOfALineInAnotherUnitAreShownProposedAndHeldInTheLinesUnit)
{
    struct Caso {
        const char *nombre;
        const char *existencias;
        const char *articulo, *descripcion, *unidad, *operador, *unidadBase;
        const char *pedido;  // what the line asks, in its unit
        QStringList visto, resumen;
        double segundoLote, total;  // the second lot's stock and the total, in the base unit
        const char *cambio;  // the second lot's line typed again
        QStringList vistoCambio, resumenCambio;
        double segundoLoteCambio, totalCambio;
    };
    const Caso casos[] = {
        // 25 and 30 cans; the line asks 3 boxes of ten: 2,5 of the first,
        // the rest of the second; the closing row takes nothing.
        {"a line in boxes of lots in units",
         "('AJP', 'LATA', 'L1', NULL, '', 'UN', 25, 25, 'UN'), ('AJP', 'LATA', 'L2', NULL, '', 'UN', 30, 30, 'UN')",
         "LATA", "PINTURA EN LATAS", "CJ", "*", "UN", "3",
         {L("L1|2,5|2,5"), L("L2|3|0,5"), L("||0")},
         {L("LATA|L1|<null>|CJ|-2.5|-25|UN"), L("LATA|L2|<null>|CJ|-0.5|-5|UN")}, 25, 25,
         "1,5", {L("L1|0|"), L("L2|3|1,5"), L("||")},
         {L("LATA|L1|<null>|CJ|-2.5|-25|UN"), L("LATA|L2|<null>|CJ|-1.5|-15|UN")}, 15, 15},
        // 0,3 and 2 boxes of the boxed paint; the line asks 4 units.
        {"a line in units of lots in boxes",
         "('AJP', 'PINT', 'L1', NULL, '', 'CJ', 0.3, 0.3, 'CJ'), ('AJP', 'PINT', 'L2', NULL, '', 'CJ', 2, 2, 'CJ')",
         "PINT", "PINTURA EN CAJAS", "UN", "/", "CJ", "4",
         {L("L1|3|3"), L("L2|20|1"), L("||0")},
         {L("PINT|L1|<null>|UN|-3|-0.3|CJ"), L("PINT|L2|<null>|UN|-1|-0.1|CJ")}, 1.9, 1.9,
         "5", {L("L1|0|"), L("L2|20|5"), L("||")},
         {L("PINT|L1|<null>|UN|-3|-0.3|CJ"), L("PINT|L2|<null>|UN|-5|-0.5|CJ")}, 1.5, 1.5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Limpia();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Existencias(c.existencias);
        Comprobante(L("VS"), L("00000002"),
                    {M{{0, L(c.articulo)}, {1, L(c.descripcion)}, {5, L(c.unidad)}, {6, L("1")}, {9, L("10")},
                       {32, L(c.operador)}, {43, L(c.unidadBase)}, {21, L("0")}, {22, L("-1")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        QStringList visto;
        AceptaLotes(&visto);
        Teclea(1, 8, L(c.pedido));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(visto, c.visto);

        Graba();
        EXPECT_EQ(Resumen(), c.resumen);
        EXPECT_NEAR(Lote(c.articulo, "L1"), 0, 1e-9);
        EXPECT_NEAR(Lote(c.articulo, "L2"), c.segundoLote, 1e-9);
        EXPECT_NEAR(Total(c.articulo, c.unidadBase), c.total, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Lote(c.articulo, "L2"), c.segundoLote, 1e-9);
        EXPECT_NEAR(Total(c.articulo, c.unidadBase), c.total, 1e-9);

        // Changed: the second lot's line typed over what the dialog shows it
        // held, which it proposes for the new quantity.
        GuardaCambiado(L("VS"), 2, L(c.cambio), [&](FrmCargaLotesySeries *w) {
            visto = Muestra(w);
            TecleaEnDialogo(w, FilaDelLote(w, "L2"), L(c.cambio));
        });
        EXPECT_EQ(visto, c.vistoCambio);
        EXPECT_EQ(Resumen(), c.resumenCambio);
        EXPECT_NEAR(Lote(c.articulo, "L1"), 0, 1e-9);
        EXPECT_NEAR(Lote(c.articulo, "L2"), c.segundoLoteCambio, 1e-9);
        EXPECT_NEAR(Total(c.articulo, c.unidadBase), c.totalCambio, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total(c.articulo, c.unidadBase), c.totalCambio, 1e-9);
    }
}

TEST_F(IdaYVueltaDialogosTest, AFractionTypedWithEitherSeparatorIsTakenFromALot)
{
    Existencias("('AJP', 'FILTRO', 'A', NULL, '', 'UN', 6, 6, 'UN'), ('AJP', 'FILTRO', 'B', NULL, '', 'UN', 5, 5, 'UN')");
    for (const char *tecleado : {"1.5", "1,5"}) {
        SCOPED_TRACE(tecleado);
        ops->clear();
        Limpia();
        Comprobante(L("VS"), L("00000002"),
                    {M{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {21, L("0")}, {22, L("-1")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        // 3,5 asked: the operator takes 2 of A and the rest, typed, of B.
        AceptaLotes(nullptr, [&](FrmCargaLotesySeries *w) {
            TecleaEnDialogo(w, 1, L("2"));
            TecleaEnDialogo(w, 2, L(tecleado));
        });
        Teclea(1, 8, L("3,5"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_TRUE(ops->prompts().isEmpty()) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(Resumen(), (QStringList{L("FILTRO|A|<null>|UN|-2|-2|UN"), L("FILTRO|B|<null>|UN|-1.5|-1.5|UN")}));
        EXPECT_NEAR(Lote("FILTRO", "A"), 4, 1e-9);
        EXPECT_NEAR(Lote("FILTRO", "B"), 3.5, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total("FILTRO", "UN"), 7.5, 1e-9);

        // Changed: B's line asks 2,5, typed into B's row, none of A.
        GuardaCambiado(L("VS"), 2, L("2,5"), [&](FrmCargaLotesySeries *w) {
            TecleaEnDialogo(w, 1, L("0"));
            TecleaEnDialogo(w, 2, QString(L(tecleado)).replace(L("1"), L("2")));
        });
        EXPECT_EQ(Resumen(), (QStringList{L("FILTRO|A|<null>|UN|-2|-2|UN"), L("FILTRO|B|<null>|UN|-2.5|-2.5|UN")}));
        EXPECT_NEAR(Lote("FILTRO", "A"), 4, 1e-9);
        EXPECT_NEAR(Lote("FILTRO", "B"), 2.5, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total("FILTRO", "UN"), 6.5, 1e-9);
    }
}

TEST_F(IdaYVueltaDialogosTest, TheClosingRowBesideRealLotsPostsOnlyItsOwnQuantity)
{
    // 6 of A, 5 of B and the rest on the dialog's closing row: 13 units, or
    // 2,1 boxes of ten.
    struct Caso {
        const char *nombre;
        M linea;
        const char *pedido, *cierre;
        QStringList filas;
        double total;
    };
    const std::vector<Caso> casos = {
        {"own unit",
         M{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {21, L("0")}, {22, L("-1")}},
         "13",
         "2",
         {L("FILTRO|A|<null>|UN|-6|-6|UN"), L("FILTRO|B|<null>|UN|-5|-5|UN"), L("FILTRO|<null>|<null>|UN|-2|-2|UN")},
         -2},
        {"boxes of ten",
         M{{0, L("LATA")}, {1, L("LATA")}, {5, L("CJ")}, {6, L("1")}, {9, L("10")}, {32, L("*")}, {43, L("UN")},
           {21, L("0")}, {22, L("-1")}},
         "2,1",
         "1",
         {L("LATA|A|<null>|CJ|-0.6|-6|UN"), L("LATA|B|<null>|CJ|-0.5|-5|UN"), L("LATA|<null>|<null>|CJ|-1|-10|UN")},
         -10},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Limpia();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Existencias("('AJP', 'FILTRO', 'A', NULL, '', 'UN', 6, 6, 'UN'), ('AJP', 'FILTRO', 'B', NULL, '', 'UN', 5, 5, 'UN'), "
                    "('AJP', 'LATA', 'A', NULL, '', 'UN', 6, 6, 'UN'), ('AJP', 'LATA', 'B', NULL, '', 'UN', 5, 5, 'UN')");
        Comprobante(L("VS"), L("00000002"), {c.linea});
        f->lEsAlta = true;
        f->DetalleOn(true);
        const bool cajas = c.linea.value(5) == L("CJ");
        QStringList visto;
        AceptaLotes(nullptr, [&](FrmCargaLotesySeries *w) {
            TecleaEnDialogo(w, w->MSFlexGrid1->Rows() - 1, L(c.cierre));
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                visto << w->MSFlexGrid1->TextMatrix(r, 3);
        });
        Teclea(1, 8, L(c.pedido));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString() << " " << visto.join(L(" ")).toStdString();
        Graba();
        EXPECT_EQ(Resumen(), c.filas);
        const char *art = cajas ? "LATA" : "FILTRO";
        EXPECT_NEAR(Total(art, "UN"), c.total, 1e-9);
        EXPECT_NEAR(Lote(art, "A"), 0, 1e-9);
        EXPECT_NEAR(Lote(art, "B"), 0, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total(art, "UN"), c.total, 1e-9);
    }
}

TEST_F(IdaYVueltaDialogosTest, AnArticleTypedOverALineTakesNothingOfTheOldOne)
{
    Existencias("('AJP', 'SERIE', NULL, 'S1', '', 'UN', 1, 1, 'UN'), ('AJP', 'TORN', NULL, NULL, '', 'UN', 20, 20, 'UN'), "
                "('AJP', 'LATA', 'L1', NULL, 'A1', 'UN', 30, 30, 'UN'), ('AJP', 'REMERA', 'S-ROJO-H', NULL, '', 'UN', 4, 4, 'UN')");
    struct Caso {
        const char *nombre;
        M linea;
        const char *cantidad;
    };
    const std::vector<Caso> casos = {
        {"a serial line", M{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {21, L("-1")}, {22, L("0")}},
         "1"},
        {"a lot line in boxes",
         M{{0, L("LATA")}, {1, L("LATA")}, {5, L("CJ")}, {6, L("1")}, {9, L("10")}, {32, L("*")}, {43, L("UN")},
           {21, L("0")}, {22, L("-1")}, {4, L("A1")}, {65, L("3")}},
         "2"},
        {"a size line", M{{0, L("REMERA")}, {1, L("REMERA")}, {5, L("UN")}, {6, L("1")}, {21, L("0")}, {22, L("0")},
                          {63, L("-1")}},
         "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Limpia();
        Comprobante(L("VS"), L("00000002"), {c.linea});
        f->lEsAlta = true;
        f->DetalleOn(true);
        AceptaLotes(nullptr, [](FrmCargaLotesySeries *w) {
            if (!w->EsSerie)
                return;
            TecleaEnDialogo(w, 1, L("1"));
        });
        Teclea(1, 8, L(c.cantidad));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_FALSE(f->MSFlexGrid2->TextMatrix(1, 23).trimmed().isEmpty());
        // The operator types another article over it, then its quantity.
        Teclea(1, 0, L("TORN"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Teclea(1, 8, L("2"));
        ASSERT_FALSE(f->lHayError);
        Graba();
        EXPECT_EQ(Resumen(), QStringList{L("TORN|<null>|<null>|UN|-2|-2|UN")});
        EXPECT_EQ(Uno(L("SELECT IdPosicion || '|' || CANT_BL FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'")),
                  L("|0"));
        EXPECT_NEAR(Total("TORN", "UN"), 18, 1e-9);
        EXPECT_NEAR(Total("SERIE", "UN"), 1, 1e-9);
        EXPECT_NEAR(Total("LATA", "UN"), 30, 1e-9);
        EXPECT_NEAR(Total("REMERA", "UN"), 4, 1e-9);
        EXPECT_NEAR(Lote("REMERA", "S-ROJO-H"), 4, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total("TORN", "UN"), 18, 1e-9);

        // Changed: the screws' quantity typed again.
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        Teclea(1, 8, L("3"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(Resumen(), QStringList{L("TORN|<null>|<null>|UN|-3|-3|UN")});
        EXPECT_NEAR(Total("TORN", "UN"), 17, 1e-9);
        EXPECT_NEAR(Total("SERIE", "UN"), 1, 1e-9);
        EXPECT_NEAR(Total("LATA", "UN"), 30, 1e-9);
        EXPECT_NEAR(Total("REMERA", "UN"), 4, 1e-9);
        GuardaIgual(L("VS"));
        EXPECT_NEAR(Total("TORN", "UN"), 17, 1e-9);
    }
}

TEST_F(IdaYVueltaDialogosTest, ACalledUpDispatchLotKeepsItsLotWhenItsQuantityIsRetyped)
{
    Ejecuta(L("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES "
              "('D 7''A', 'ADUANA BA', 'DESPACHO 7', 'URU')"));
    Comprobante(L("AJP"), L("00000002"),
                {M{{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {8, L("4")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|D 7'A|")}, {24, L("||")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    Graba();
    EXPECT_EQ(Resumen(), QStringList{L("FILTRO|D 7'A|<null>|UN|4|4|UN")});

    ops->clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    // The quantity retyped: the dispatch dialog shows the line's lot, and
    // the operator leaves it with Esc.
    QString mostrado;
    ops->answerModal([&](QDialog *d) {
        if (auto *w = qobject_cast<FrmDespacho *>(d)) {
            w->show();
            mostrado = w->Campo(L("Despacho"))->text();
        }
        return int(QDialog::Rejected);
    });
    Teclea(1, 8, L("5"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(mostrado, L("D 7'A"));
    Graba();
    EXPECT_EQ(Resumen(), QStringList{L("FILTRO|D 7'A|<null>|UN|5|5|UN")});
    EXPECT_NEAR(Lote("FILTRO", "D 7'A"), 5, 1e-9);
    EXPECT_NEAR(Total("FILTRO", "UN"), 5, 1e-9);
    GuardaIgual(L("AJP"));
    EXPECT_NEAR(Lote("FILTRO", "D 7'A"), 5, 1e-9);
    EXPECT_NEAR(Total("FILTRO", "UN"), 5, 1e-9);
}

// A called-up size line whose quantity is retyped: the size window opens on
// the sizes the line stored (and no dispatch dialog), and what it gives back
// is what the save posts.
TEST_F(IdaYVueltaDialogosTest, ACalledUpSizeLineOpensTheSizeWindowWithItsSizes)
{
    // Every dialog that opens, by class, and what the size window showed.
    QStringList abiertos, vistos;
    const auto tallesVistos = [&](FrmTalle *w) {
        QStringList l;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (!w->MSFlexGrid1->TextMatrix(r, 0).trimmed().isEmpty())
                l << w->MSFlexGrid1->TextMatrix(r, 0) + L("=") + w->MSFlexGrid1->TextMatrix(r, 1);
        vistos << l.join(L(" "));
    };
    const auto talles = [&](std::function<void(FrmTalle *)> llena) {
        ops->answerModal([&, llena](QDialog *d) {
            abiertos << QString::fromLatin1(d->metaObject()->className());
            auto *w = qobject_cast<FrmTalle *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QCoreApplication::processEvents();
            tallesVistos(w);
            llena(w);
            if (w->result() != QDialog::Accepted)
                w->CmdAceptar->click();
            return w->result();
        });
    };
    // A size added from the entry fields, as the operator picks it.
    const auto agrega = [](FrmTalle *w, const char *talle, const char *cantidad) {
        w->dpdTalle->setCurrentText(L(talle));
        w->dpdColor->setCurrentText(L("ROJO"));
        w->dpdSexo->setCurrentIndex(0);
        w->txtCantidad->setText(L(cantidad));
        Tecla(w->txtCantidad, Qt::Key_Return, L("\r"));
    };

    Comprobante(L("AJP"), L("00000002"),
                {M{{0, L("REMERA")}, {1, L("REMERA")}, {5, L("UN")}, {6, L("1")}, {21, L("0")}, {22, L("0")},
                   {63, L("-1")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    talles([&](FrmTalle *w) {
        agrega(w, "S", "2");
        agrega(w, "M", "1");
    });
    Teclea(1, 8, L("3"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    const QStringList guardadas{L("REMERA|S-ROJO-H|<null>|UN|2|2|UN"), L("REMERA|M-ROJO-H|<null>|UN|1|1|UN")};
    ASSERT_EQ(Resumen(), guardadas);
    EXPECT_NEAR(Total("REMERA", "UN"), 3, 1e-9);

    // Called up, the first size's quantity typed again as it stood: the
    // window shows that size, accepted as it is, nothing changes.
    ops->clear();
    abiertos.clear();
    vistos.clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("|S-ROJO-H|"));
    talles([](FrmTalle *) {});
    Teclea(1, 8, L("2"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(abiertos, QStringList{L("FrmTalle")});
    EXPECT_EQ(vistos, QStringList{L("S-ROJO-H=2")});
    Graba();
    EXPECT_EQ(Resumen(), guardadas);
    EXPECT_NEAR(Total("REMERA", "UN"), 3, 1e-9);
    EXPECT_NEAR(Lote("REMERA", "S-ROJO-H"), 2, 1e-9);
    EXPECT_NEAR(Lote("REMERA", "M-ROJO-H"), 1, 1e-9);

    // Called up again, the first size raised to 4 in the window.
    ops->clear();
    abiertos.clear();
    vistos.clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    talles([](FrmTalle *w) {
        w->MSFlexGrid1->SetRowCol(1, 1);
        Escribe(w->MSFlexGrid1, L("4"));
        Tecla(w->txtEdit, Qt::Key_Return, L("\r"));
    });
    Teclea(1, 8, L("4"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(abiertos, QStringList{L("FrmTalle")});
    EXPECT_EQ(vistos, QStringList{L("S-ROJO-H=2")});
    Graba();
    EXPECT_EQ(Resumen(), (QStringList{L("REMERA|S-ROJO-H|<null>|UN|4|4|UN"), L("REMERA|M-ROJO-H|<null>|UN|1|1|UN")}));
    EXPECT_NEAR(Total("REMERA", "UN"), 5, 1e-9);
    EXPECT_NEAR(Lote("REMERA", "S-ROJO-H"), 4, 1e-9);
    EXPECT_NEAR(Lote("REMERA", "M-ROJO-H"), 1, 1e-9);
}

// Units that do not divide evenly (a box of three, a package of twelve):
// lots taken through the lot dialog and counts typed in the larger unit,
// saved, called up, saved unchanged and changed, annulled. The article's own
// unit is the figure that holds: every balance ends where a hand count says,
// never a ten-thousandth off.
class UnidadesQueNoDividenTest : public IdaYVueltaDialogosTest {
protected:
    QString Datos() const override
    {
        return IdaYVueltaDialogosTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0),
    ('DOCENA', 'HUEVOS', 'UN', 1, 0, 0, 0);
-- A box holds three cans; a package twelve eggs.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TERCIO', 'CJ', 'UN', 3), ('DOCENA', 'BL', 'UN', 12);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
)");
    }

    // The empty entry line the window keeps below the last one, where Enter
    // on a line's last cell goes.
    void EntradaVacia() { f->MSFlexGrid2->SetRows(f->MSFlexGrid2->Rows() + 1); }

    QStringList ResumenDe(const char *tc)
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Anulado FROM "
                       "V_MV_STOCK WHERE TC = '") +
                     L(tc) + L("' AND IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }

    // No lot balance is a crumb, and each equals its rows summed by hand.
    void SinMigajas()
    {
        for (const QString &fila : Filas(L("SELECT IdArticulo, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES"))) {
            const double q = fila.section(QLatin1Char('|'), -1).toDouble();
            EXPECT_TRUE(q == 0 || std::abs(q) >= 0.01) << fila.toStdString();
        }
        for (const QString &fila : Filas(L("SELECT IdArticulo, NroLote, SUM(CantidadUD) FROM V_MV_STOCK WHERE "
                                           "Anulado = 0 GROUP BY IdArticulo, NroLote"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            if (c[1] != L("<null>")) {
                EXPECT_NEAR(Lote(c[0].toUtf8().constData(), c[1].toUtf8().constData()), c[2].toDouble(), 1e-9)
                    << fila.toStdString();
            }
        }
    }

    // Called up and annulled from the toolbar.
    void Anula(const char *tc)
    {
        ops->clear();
        LlamaPorNumero(L(tc), L("00000002"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    }
    void GuardaIgual(const char *tc) { IdaYVueltaDialogosTest::GuardaIgual(L(tc)); }
};

// Paint kept in cans, taken out in boxes of three through the lot dialog as
// it proposes: a lot taken whole leaves nothing, the other gives the rest of
// the boxes, in cans exactly.
TEST_F(UnidadesQueNoDividenTest, LotsTakenInBoxesOfThreeAsTheDialogProposesLeaveNoCrumb)
{
    struct Caso {
        const char *nombre;
        const char *existencias;
        const char *pedido;
        QStringList visto, resumen;
        double l1, l2;
        // Line 2 (L2) called up and typed again, in boxes, into the row the
        // dialog shows it held (its stock there is what the voucher left
        // plus what the line took; L1 is all line 1's); the dialog
        // proposes the new quantity from that row first.
        const char *cambio;
        QStringList vistoCambio, resumenCambio;
        double l2Cambio;
    };
    const Caso casos[] = {
        {"one box from a lot of one can and one of six",
         "('AJP', 'TERCIO', 'L1', NULL, '', 'UN', 1, 1, 'UN'), ('AJP', 'TERCIO', 'L2', NULL, '', 'UN', 6, 6, 'UN')",
         "1",
         {L("L1|0,3333|0,3333"), L("L2|2|0,6667"), L("||0")},
         {L("TERCIO|L1|CJ|-0.3333|-1|UN|false"), L("TERCIO|L2|CJ|-0.6667|-2|UN|false")},
         0, 4,
         "1",
         {L("L1|0|"), L("L2|2|1"), L("||")},
         {L("TERCIO|L1|CJ|-0.3333|-1|UN|false"), L("TERCIO|L2|CJ|-1|-3|UN|false")},
         3},
        {"two boxes from a lot of two cans and one of six",
         "('AJP', 'TERCIO', 'L1', NULL, '', 'UN', 2, 2, 'UN'), ('AJP', 'TERCIO', 'L2', NULL, '', 'UN', 6, 6, 'UN')",
         "2",
         {L("L1|0,6667|0,6667"), L("L2|2|1,3333"), L("||0")},
         {L("TERCIO|L1|CJ|-0.6667|-2|UN|false"), L("TERCIO|L2|CJ|-1.3333|-4|UN|false")},
         0, 2,
         "0,5",
         {L("L1|0|"), L("L2|2|0,5"), L("||")},
         {L("TERCIO|L1|CJ|-0.6667|-2|UN|false"), L("TERCIO|L2|CJ|-0.5|-1.5|UN|false")},
         4.5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Existencias(c.existencias);
        const double inicial = Total("TERCIO", "UN");
        Comprobante(L("VS"), L("00000002"),
                    {M{{0, L("TERCIO")}, {1, L("PINTURA EN TERCIOS")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")},
                       {21, L("0")}, {22, L("-1")}}});
        EntradaVacia();
        f->lEsAlta = true;
        f->DetalleOn(true);
        // The operator types the unit, then the boxes.
        Teclea(1, 5, L("CJ"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 9), L("3"));
        QStringList visto;
        AceptaLotes(&visto);
        Teclea(1, 8, L(c.pedido));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(visto, c.visto);

        Graba();
        EXPECT_EQ(ResumenDe("VS"), c.resumen);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2, 1e-9);
        EXPECT_NEAR(Total("TERCIO", "UN"), c.l1 + c.l2, 1e-9);
        SinMigajas();
        GuardaIgual("VS");
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2, 1e-9);

        // Changed: L2's line typed again, the boxes typed into its row.
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        visto.clear();
        AceptaLotes(&visto, [&](FrmCargaLotesySeries *w) { TecleaEnDialogo(w, FilaDelLote(w, "L2"), L(c.cambio)); });
        Teclea(2, 8, L(c.cambio));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(visto, c.vistoCambio);
        EXPECT_EQ(ResumenDe("VS"), c.resumenCambio);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2Cambio, 1e-9);
        SinMigajas();
        GuardaIgual("VS");
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2Cambio, 1e-9);

        // Annulled: every can back where it was.
        Anula("VS");
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")), L("0"));
        EXPECT_NEAR(Total("TERCIO", "UN"), inicial, 1e-9);
        SinMigajas();
    }
}

// A lot counted in boxes of three: the count sets the balance in cans, and
// a second count of what the first left writes nothing.
TEST_F(UnidadesQueNoDividenTest, ALotCountedInBoxesOfThreeSetsItsBalanceInCans)
{
    struct Caso {
        const char *nombre, *contado;
        QStringList resumen;
        double l1;
        const char *cambio;
        QStringList resumenCambio;
        double l1Cambio;
    };
    const Caso casos[] = {
        {"found empty", "0", {L("TERCIO|L1|CJ|-0.3333|-1|UN|false")}, 0,
         "1", {L("TERCIO|L1|CJ|0.6667|2|UN|false")}, 3},
        {"one box", "1", {L("TERCIO|L1|CJ|0.6667|2|UN|false")}, 3,
         "0", {L("TERCIO|L1|CJ|-0.3333|-1|UN|false")}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Existencias("('AJP', 'TERCIO', 'L1', NULL, '', 'UN', 1, 1, 'UN'), ('AJP', 'TERCIO', 'L2', NULL, '', 'UN', 6, 6, 'UN')");
        const auto cuenta = [&](const char *numero, const char *contado) {
            Comprobante(L("SI"), L(numero),
                        {M{{0, L("TERCIO")}, {1, L("PINTURA EN TERCIOS")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")},
                           {21, L("0")}, {22, L("-1")}, {23, L("|L1|")}, {24, L("||")}}});
            EntradaVacia();
            f->lEsAlta = true;
            f->DetalleOn(true);
            Teclea(1, 5, L("CJ"));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            // The dispatch dialog the lot line asks for is left with Esc,
            // which keeps the line's lot.
            ops->answerModal(QDialog::Rejected);
            Teclea(1, 8, L(contado));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            Graba();
        };
        cuenta("00000002", c.contado);
        EXPECT_EQ(ResumenDe("SI"), c.resumen);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), 6, 1e-9);
        SinMigajas();
        GuardaIgual("SI");
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);

        // Counted again as the first count left it: nothing to post.
        ops->clear();
        cuenta("00000003", c.contado);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '000100000003X'")), L("0"));
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);

        // The first count called up and counted again.
        ops->clear();
        LlamaPorNumero(L("SI"), L("00000002"));
        ops->answerModal(QDialog::Rejected);
        Teclea(1, 8, L(c.cambio));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(ResumenDe("SI"), c.resumenCambio);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1Cambio, 1e-9);
        SinMigajas();
        GuardaIgual("SI");
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1Cambio, 1e-9);

        Anula("SI");
        EXPECT_NEAR(Lote("TERCIO", "L1"), 1, 1e-9);
        EXPECT_NEAR(Total("TERCIO", "UN"), 7, 1e-9);
        SinMigajas();
    }
}

// Two lots counted on one line in boxes of three, each with its own count:
// each lot's difference posts in cans exactly, and the count called up (a
// line per lot) and saved unchanged writes the same rows.
TEST_F(UnidadesQueNoDividenTest, LotsCountedOnOneLineInBoxesOfThreePostEachDifferenceInCans)
{
    Existencias("('AJP', 'TERCIO', 'L1', NULL, '', 'UN', 1, 1, 'UN'), ('AJP', 'TERCIO', 'L2', NULL, '', 'UN', 7, 7, 'UN')");
    // L1 found empty, L2 holding two boxes.
    Comprobante(L("SI"), L("00000002"),
                {M{{0, L("TERCIO")}, {1, L("PINTURA EN TERCIOS")}, {5, L("CJ")}, {6, L("1")}, {8, L("2")}, {9, L("3")},
                   {32, L("*")}, {43, L("UN")}, {76, L("6")}, {21, L("0")}, {22, L("-1")}, {23, L("|L1|L2|")},
                   {24, L("|0|2|")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    Graba();
    EXPECT_EQ(ResumenDe("SI"), (QStringList{L("TERCIO|L1|CJ|-0.3333|-1|UN|false"), L("TERCIO|L2|CJ|-0.3333|-1|UN|false")}));
    EXPECT_NEAR(Lote("TERCIO", "L1"), 0, 1e-9);
    EXPECT_NEAR(Lote("TERCIO", "L2"), 6, 1e-9);
    SinMigajas();
    GuardaIgual("SI");
    EXPECT_NEAR(Lote("TERCIO", "L1"), 0, 1e-9);
    EXPECT_NEAR(Lote("TERCIO", "L2"), 6, 1e-9);
    SinMigajas();
    Anula("SI");
    EXPECT_NEAR(Total("TERCIO", "UN"), 8, 1e-9);
}

// Eggs kept by the unit, counted in packages of twelve: the difference is
// no whole number of packages, yet it is posted in eggs exactly, the count
// called up and saved unchanged writes the same rows, and it can be
// annulled.
TEST_F(UnidadesQueNoDividenTest, ACountInPackagesOfTwelvePostsItsDifferenceInUnitsExactly)
{
    Existencias("('AJP', 'DOCENA', NULL, NULL, '', 'UN', 977, 977, 'UN')");
    Comprobante(L("SI"), L("00000002"),
                {M{{0, L("DOCENA")}, {1, L("HUEVOS")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
    EntradaVacia();
    f->lEsAlta = true;
    f->DetalleOn(true);
    Teclea(1, 5, L("BL"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Teclea(1, 8, L("40"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    // 480 counted of 977: 497 eggs less, 41,4167 packages.
    EXPECT_EQ(ResumenDe("SI"), QStringList{L("DOCENA|<null>|BL|-41.4167|-497|UN|false")});
    EXPECT_NEAR(Total("DOCENA", "UN"), 480, 1e-9);

    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("40"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("480"));
    GuardaIgual("SI");
    EXPECT_NEAR(Total("DOCENA", "UN"), 480, 1e-9);

    // Counted again: 41 packages, 492 eggs.
    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    Teclea(1, 8, L("41"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    EXPECT_EQ(ResumenDe("SI"), QStringList{L("DOCENA|<null>|BL|-40.4167|-485|UN|false")});
    EXPECT_NEAR(Total("DOCENA", "UN"), 492, 1e-9);
    GuardaIgual("SI");
    EXPECT_NEAR(Total("DOCENA", "UN"), 492, 1e-9);

    Anula("SI");
    EXPECT_EQ(ResumenDe("SI"), QStringList{L("DOCENA|<null>|BL|-40.4167|-485|UN|true")});
    EXPECT_NEAR(Total("DOCENA", "UN"), 977, 1e-9);
}

// A lot line changed (its quantity retyped, its unit changed, a called-up
// transfer retyped) and the lot dialog each change opens left with Cancelar:
// the line is what it was before the change, and saving it writes what the
// line held then.
TEST_F(IdaYVueltaDialogosTest, ALotLineChangedAndItsDialogCancelledIsSavedAsItWasBefore)
{
    struct Caso {
        const char *nombre;
        const char *tc;
        bool llamado;            // the change is made on the voucher called up
        const char *unidad;      // typed into the unit cell first ("" types none)
        const char *cantidad;    // then typed into the quantity cell
        QStringList resumen;     // the rows of the first save, which every later save writes
        double lote, deposito2;  // lot L3's balance in warehouse 1, and the article's in warehouse 2
    };
    const Caso casos[] = {
        {"quantity retyped", "VS", false, "", "3", {L("LATA|L3|<null>|UN|-2|-2|UN")}, 1, 0},
        {"unit changed, quantity confirmed", "VS", false, "CJ", "2", {L("LATA|L3|<null>|UN|-2|-2|UN")}, 1, 0},
        {"called up, quantity retyped", "VS", true, "", "3", {L("LATA|L3|<null>|UN|-2|-2|UN")}, 1, 0},
        {"called-up transfer retyped", "TR", true, "", "10",
         {L("LATA|L3|<null>|UN|-2|-2|UN"), L("LATA|L3|<null>|UN|2|2|UN")}, 1, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Limpia();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Existencias("('AJP', 'LATA', 'L3', NULL, '', 'UN', 3, 3, 'UN')");
        const QString tc = L(c.tc);
        f->pEsTransferencia = tc == L("TR");
        Comprobante(tc, L("00000002"),
                    {M{{0, L("LATA")}, {1, L("PINTURA EN LATAS")}, {5, L("UN")}, {6, L("1")}, {21, L("0")},
                       {22, L("-1")}}});
        if (f->pEsTransferencia)
            Texto("IdDepositoDestino", L("2"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        AceptaLotes(nullptr);
        Teclea(1, 8, L("2"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        if (c.llamado) {
            Graba();
            EXPECT_EQ(Resumen(), c.resumen);
            ops->clear();
            if (f->pEsTransferencia) {
                Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
                f->lNumeroManual = true;
            }
            LlamaPorNumero(tc, L("00000002"));
        }
        const QStringList antes = Linea(1);
        if (*c.unidad) {
            // The unit asks for the lots again at once: left with Cancelar,
            // the line is back in its unit before the quantity is typed.
            CancelaLotes();
            Teclea(1, 5, L(c.unidad));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_TRUE(ops->modalAnswers.empty());
            EXPECT_EQ(Linea(1), antes);
        }
        CancelaLotes();
        Teclea(1, 8, L(c.cantidad));
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Linea(1), antes);

        Graba();
        EXPECT_EQ(Resumen(), c.resumen);
        EXPECT_NEAR(Lote("LATA", "L3"), c.lote, 1e-9);
        EXPECT_NEAR(ClsCmnCptes().ObtieneStock(L("LATA"), L("   2")), c.deposito2, 1e-9);
        GuardaIgual(tc);
        EXPECT_NEAR(Lote("LATA", "L3"), c.lote, 1e-9);
        EXPECT_NEAR(ClsCmnCptes().ObtieneStock(L("LATA"), L("   2")), c.deposito2, 1e-9);
        f->lNumeroManual = false;
        Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 0 WHERE CODIGO = 'TR'"));
    }
}

} // namespace
