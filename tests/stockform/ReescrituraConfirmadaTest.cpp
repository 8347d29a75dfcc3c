// Under confirmed equivalents, a called-up line retyped as the operator
// retypes it (keys queued for the shown window, the lot dialog's proposal
// accepted): with its own figure after the box changed, it takes from its
// lots what the dialog proposed, by the factor it was posted with; a lot of
// one taken whole as a part of a bundle is left at exactly nothing, saved
// new or again. Every lot balance is compared with a figure written here.
#include "LotesFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_Texto.h"

#include <cmath>
#include <random>

namespace {

class ReescrituraConfirmadaTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LATA in boxes, PIEZA in bundles; both kept by lot, in units, and
        // every equivalent confirmed.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LATA', 'LATA DE PINTURA', 'UN', 10, 0, 1, 0),
    ('PIEZA', 'PIEZA DE CHAPA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LATA', 'CJ', 'UN', 4), ('PIEZA', 'BL', 'UN', 21);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI');
)");
    }
    void Equivalencia(const char *articulo, int coeficiente)
    {
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = '%2'").arg(coeficiente).arg(L(articulo)));
    }
    QStringList Resumen()
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                       "WHERE TC = 'VS' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    static QString T(double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); }

    // A new exit of `articulo` in `unidad`, its equivalent confirmed in
    // units as `confirmada`, `cantidad` typed with the lots the dialog
    // proposes.
    void Nueva(const char *articulo, const char *unidad, const QString &confirmada, const QString &cantidad)
    {
        NuevaSalida();
        TecleaEnGrilla(1, 0, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        AceptaPropuesta();
        TecleaEnGrilla(1, 5, L(unidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        f->MSFlexGrid2->SetTextMatrix(1, 10, L("UN"));
        f->MSFlexGrid2->SetTextMatrix(1, 11, confirmada);
        Retecleada(cantidad);
    }
    // The quantity of line 1 typed as `cantidad`, the dialog's proposal
    // accepted.
    void Retecleada(const QString &cantidad, QStringList *propuesta = nullptr)
    {
        AceptaPropuesta(propuesta);
        TecleaEnGrilla(1, 8, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
    }
    void Anula()
    {
        LlamaSalida();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(Resumen().isEmpty()) << "annulled: " << Mensajes().toStdString();
    }
};

// A line of boxes confirmed in units, saved, the box then made larger and
// the line retyped with its own figure: the lot dialog proposes it from its
// lots by the factor it was posted with, and the save takes just that (the
// equivalent once followed today's box: "L1 quedaría en -1,75"). Retyped to
// another figure it takes today's units, as a new line does. An equivalent
// that takes more than the lot holds is still refused.
TEST_F(ReescrituraConfirmadaTest, AnOldLineRetypedWithItsOwnFigureTakesTheLotDialogsProposal)
{
    struct Caso {
        const char *nombre;
        int antes, despues;
        const char *cajas;
        double l1, l2;      // the lots' seed
        const char *otra;   // the figure retyped after, in today's boxes
        double l1Otra, l2Otra;
    };
    const Caso casos[] = {
        {"1,75 boxes of 4, then of 5", 4, 5, "1,75", 7, 100, "1", 2, 100},
        {"3 boxes of 8 from two lots, then of 14", 8, 14, "3", 24, 100, "2", 0, 96},
        {"1,5 boxes of 3, then of 10", 3, 10, "1,5", 4.5, 100, "0,25", 2, 100},
        {"2 boxes of 12, then of 9", 12, 9, "2", 30, 100, "3", 3, 100},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("LATA", c.antes);
        Lotes("LATA", {{L("L1"), c.l1}, {L("L2"), c.l2}});
        const double cajas = stocktexto::LeeCantidad(L(c.cajas)), tomado = cajas * c.antes;
        Nueva("LATA", "CJ", T(tomado), L(c.cajas));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        const QStringList filas = Resumen();
        ASSERT_EQ(filas, QStringList{L("LATA|L1|CJ|-") + L(c.cajas).replace(QLatin1Char(','), QLatin1Char('.')) +
                                     L("|-") + QString::number(tomado) + L("|UN")});
        Comprueba({{"LATA", "L1", c.l1 - tomado}, {"LATA", "L2", c.l2}}, "saved");

        Equivalencia("LATA", c.despues);
        LlamaSalida();
        QStringList propuesta;
        Retecleada(L(c.cajas), &propuesta);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(propuesta, QStringList{L("L1|") + L(c.cajas)});
        Graba();
        EXPECT_EQ(Resumen(), filas);
        Comprueba({{"LATA", "L1", c.l1 - tomado}, {"LATA", "L2", c.l2}}, "retyped with its own figure");
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), filas);
        Comprueba({{"LATA", "L1", c.l1 - tomado}, {"LATA", "L2", c.l2}}, "saved again unchanged");

        // Another figure: today's box, confirmed by it.
        LlamaSalida();
        Retecleada(L(c.otra));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(stocktexto::LeeCantidad(f->MSFlexGrid2->TextMatrix(1, 11)),
                    stocktexto::LeeCantidad(L(c.otra)) * c.despues, 1e-9);
        Graba();
        Comprueba({{"LATA", "L1", c.l1Otra}, {"LATA", "L2", c.l2Otra}}, "retyped to another figure");
        EXPECT_NEAR(SaldoLote("LATA", "L1") + SaldoLote("LATA", "L2"),
                    c.l1 + c.l2 - stocktexto::LeeCantidad(L(c.otra)) * c.despues, 1e-9);

        Anula();
        Comprueba({{"LATA", "L1", c.l1}, {"LATA", "L2", c.l2}}, "annulled");
        f->hide();
    }

    // The equivalent typed over by today's box while the line keeps the
    // factor its lot was proposed by: it takes more than L1 holds.
    Ejecuta(L("DELETE FROM V_MV_STOCK"));
    Equivalencia("LATA", 4);
    Lotes("LATA", {{L("L1"), 7}, {L("L2"), 100}});
    Nueva("LATA", "CJ", L("7"), L("1,75"));
    ASSERT_FALSE(HasFatalFailure());
    Graba();
    const QStringList filas = Resumen();
    Equivalencia("LATA", 5);
    LlamaSalida();
    Retecleada(L("1,75"));
    ASSERT_FALSE(HasFatalFailure());
    f->MSFlexGrid2->SetTextMatrix(1, 11, L("8,75"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString clave = L("GRABAR");
    f->Toolvex1_Event9(clave);
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(ops->prompts().value(1),
              L("La línea 1 (artículo LATA) no se puede grabar: el lote L1 en el depósito 1 (CENTRAL) quedaría en "
                "-1,75 UN.\r\nNo se grabó ningún movimiento."))
        << Mensajes().toStdString();
    EXPECT_EQ(Resumen(), filas);
    Comprueba({{"LATA", "L1", 0}, {"LATA", "L2", 100}}, "refused");
    f->hide();
}

// A lot of one piece taken whole as a part of a bundle (0,0476 of 21, whose
// product shows 0,9996), its equivalent confirmed as shown or as the one
// piece: saved, called up and retyped with its own figure, with the bundle
// as it was or made one larger, the lot is left at exactly nothing and the
// rows stay as they were (once "H1 quedaría en -0,0004"); the annulment
// gives the piece back.
TEST_F(ReescrituraConfirmadaTest, ALotOfOneTakenAsAPartOfABundleIsLeftAtNothing)
{
    for (const int bulto : {3, 6, 7, 12, 14, 17, 21, 24, 28})
        for (const bool comoSeVe : {true, false})
            for (const int cambio : {0, 1}) {
                const double parte = std::round(10000.0 / bulto) / 10000;
                const QString confirmada = comoSeVe ? T(std::round(parte * bulto * 10000) / 10000) : L("1");
                SCOPED_TRACE(testing::Message() << "1 BL = " << bulto << ", " << T(parte).toStdString()
                                                << " BL confirmed as " << confirmada.toStdString() << " UN, bundle +"
                                                << cambio);
                Ejecuta(L("DELETE FROM V_MV_STOCK"));
                Equivalencia("PIEZA", bulto);
                Lotes("PIEZA", {{L("H1"), 1}, {L("H2"), 5}});
                Nueva("PIEZA", "BL", confirmada, T(parte));
                ASSERT_FALSE(HasFatalFailure());
                Graba();
                const QStringList filas{L("PIEZA|H1|BL|-") + QString::number(parte) + L("|-1|UN")};
                EXPECT_EQ(Resumen(), filas) << Mensajes().toStdString();
                Comprueba({{"PIEZA", "H1", 0}, {"PIEZA", "H2", 5}}, "saved");

                Equivalencia("PIEZA", bulto + cambio);
                LlamaSalida();
                Retecleada(T(parte));
                ASSERT_FALSE(HasFatalFailure());
                Graba();
                EXPECT_EQ(Resumen(), filas);
                Comprueba({{"PIEZA", "H1", 0}, {"PIEZA", "H2", 5}}, "retyped with its own figure");

                Anula();
                Comprueba({{"PIEZA", "H1", 1}, {"PIEZA", "H2", 5}}, "annulled");
                f->hide();
            }
}

} // namespace
