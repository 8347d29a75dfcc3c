// Units that do not divide evenly (a box of three, a package of twelve):
// lots taken through the lot dialog and counts typed in the larger unit,
// saved, called up, saved unchanged and changed, annulled. The article's own
// unit is the figure that holds: every balance ends where a hand count says,
// never a ten-thousandth off.
#include "GrabacionFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vouchers/ClsCmnCptes.h"

#include <QPushButton>
#include <cmath>
#include <functional>

namespace {

class IdaYVueltaUnidadesTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0),
    ('DOCENA', 'HUEVOS', 'UN', 1, 0, 0, 0);
-- A box holds three cans; a package twelve eggs.
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TERCIO', 'CJ', 'UN', 3), ('DOCENA', 'BL', 'UN', 12);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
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
    // The empty entry line the window keeps below the last one, where Enter
    // on a line's last cell goes.
    void EntradaVacia() { f->MSFlexGrid2->SetRows(f->MSFlexGrid2->Rows() + 1); }
    // A quantity typed into a row of the lot dialog's grid and confirmed.
    static void TecleaEnDialogo(FrmCargaLotesySeries *w, int fila, const QString &texto)
    {
        w->MSFlexGrid1->SetRowCol(fila, 3);
        Escribe(w->MSFlexGrid1, texto.left(1));
        Escribe(w->TxtEdit, texto.mid(1));
        Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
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

    QStringList Resumen(const char *tc)
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Anulado FROM "
                       "V_MV_STOCK WHERE TC = '") +
                     L(tc) + L("' AND IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }
    QStringList FilasCompletas(const char *tc)
    {
        return Filas(L("SELECT TC, IdComprobante, Secuencia, IdDeposito, IdPosicion, IdArticulo, NroLote, NroSerie, "
                       "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANT_BL, Anulado FROM V_MV_STOCK "
                       "WHERE TC = '") +
                     L(tc) + L("' AND IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }
    double Lote(const char *articulo, const char *lote)
    {
        return ClsCmnCptes().ObtieneStockLOTE(L(articulo), L("   1"), L(lote));
    }
    double Total(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }

    // Every kept balance and every article's rows summed by hand: no lot,
    // serial or position balance is a crumb, and each equals its rows.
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

    void Anula(const char *tc)
    {
        ops->clear();
        LlamaPorNumero(L(tc), L("00000002"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_FALSE(ops->prompts().join(L(" | ")).contains(L("no coincide"))) << ops->prompts().join(L(" | ")).toStdString();
    }
    // Called up and saved unchanged: the same rows.
    void GuardaIgual(const char *tc)
    {
        const QStringList antes = FilasCompletas(tc);
        ops->clear();
        LlamaPorNumero(L(tc), L("00000002"));
        Graba();
        EXPECT_EQ(FilasCompletas(tc), antes);
    }
};

using M = QMap<int, QString>;

// Paint kept in cans, taken out in boxes of three through the lot dialog as
// it proposes: a lot taken whole leaves nothing, the other gives the rest of
// the boxes, in cans exactly.
TEST_F(IdaYVueltaUnidadesTest, LotsTakenInBoxesOfThreeAsTheDialogProposesLeaveNoCrumb)
{
    struct Caso {
        const char *nombre;
        const char *existencias;
        const char *pedido;
        QStringList visto, resumen;
        double l1, l2;
        // Line 2 (L2) called up and typed again, in boxes, into the row the
        // dialog shows it held (its stock there is what the voucher left).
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
         {L("L2|1,3333|0,6667"), L("||")},
         {L("TERCIO|L1|CJ|-0.3333|-1|UN|false"), L("TERCIO|L2|CJ|-1|-3|UN|false")},
         3},
        {"two boxes from a lot of two cans and one of six",
         "('AJP', 'TERCIO', 'L1', NULL, '', 'UN', 2, 2, 'UN'), ('AJP', 'TERCIO', 'L2', NULL, '', 'UN', 6, 6, 'UN')",
         "2",
         {L("L1|0,6667|0,6667"), L("L2|2|1,3333"), L("||0")},
         {L("TERCIO|L1|CJ|-0.6667|-2|UN|false"), L("TERCIO|L2|CJ|-1.3333|-4|UN|false")},
         0, 2,
         "0,5",
         {L("L2|0,6667|1,3333"), L("||")},
         {L("TERCIO|L1|CJ|-0.6667|-2|UN|false"), L("TERCIO|L2|CJ|-0.5|-1.5|UN|false")},
         4.5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Existencias(c.existencias);
        const double inicial = Total("TERCIO");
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
        EXPECT_EQ(Resumen("VS"), c.resumen);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2, 1e-9);
        EXPECT_NEAR(Total("TERCIO"), c.l1 + c.l2, 1e-9);
        SinMigajas();
        GuardaIgual("VS");
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2, 1e-9);

        // Changed: L2's line typed again, the boxes typed into its row.
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        visto.clear();
        AceptaLotes(&visto, [&](FrmCargaLotesySeries *w) { TecleaEnDialogo(w, 1, L(c.cambio)); });
        Teclea(2, 8, L(c.cambio));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(visto, c.vistoCambio);
        EXPECT_EQ(Resumen("VS"), c.resumenCambio);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1, 1e-9);
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2Cambio, 1e-9);
        SinMigajas();
        GuardaIgual("VS");
        EXPECT_NEAR(Lote("TERCIO", "L2"), c.l2Cambio, 1e-9);

        // Annulled: every can back where it was.
        Anula("VS");
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")), L("0"));
        EXPECT_NEAR(Total("TERCIO"), inicial, 1e-9);
        SinMigajas();
    }
}

// A lot counted in boxes of three: the count sets the balance in cans, and
// a second count of what the first left writes nothing.
TEST_F(IdaYVueltaUnidadesTest, ALotCountedInBoxesOfThreeSetsItsBalanceInCans)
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
        EXPECT_EQ(Resumen("SI"), c.resumen);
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
        EXPECT_EQ(Resumen("SI"), c.resumenCambio);
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1Cambio, 1e-9);
        SinMigajas();
        GuardaIgual("SI");
        EXPECT_NEAR(Lote("TERCIO", "L1"), c.l1Cambio, 1e-9);

        Anula("SI");
        EXPECT_NEAR(Lote("TERCIO", "L1"), 1, 1e-9);
        EXPECT_NEAR(Total("TERCIO"), 7, 1e-9);
        SinMigajas();
    }
}

// Eggs kept by the unit, counted in packages of twelve: the difference is
// no whole number of packages, yet it is posted in eggs exactly, the count
// called up and saved unchanged writes the same rows, and it can be
// annulled.
TEST_F(IdaYVueltaUnidadesTest, ACountInPackagesOfTwelvePostsItsDifferenceInUnitsExactly)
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
    EXPECT_EQ(Resumen("SI"), QStringList{L("DOCENA|<null>|BL|-41.4167|-497|UN|false")});
    EXPECT_NEAR(Total("DOCENA"), 480, 1e-9);

    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("40"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("480"));
    GuardaIgual("SI");
    EXPECT_NEAR(Total("DOCENA"), 480, 1e-9);

    // Counted again: 41 packages, 492 eggs.
    ops->clear();
    LlamaPorNumero(L("SI"), L("00000002"));
    Teclea(1, 8, L("41"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    EXPECT_EQ(Resumen("SI"), QStringList{L("DOCENA|<null>|BL|-40.4167|-485|UN|false")});
    EXPECT_NEAR(Total("DOCENA"), 492, 1e-9);
    GuardaIgual("SI");
    EXPECT_NEAR(Total("DOCENA"), 492, 1e-9);

    Anula("SI");
    EXPECT_EQ(Resumen("SI"), QStringList{L("DOCENA|<null>|BL|-40.4167|-485|UN|true")});
    EXPECT_NEAR(Total("DOCENA"), 977, 1e-9);
}

} // namespace
