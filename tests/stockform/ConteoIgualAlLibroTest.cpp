// A stored count called up and corrected so that every line equals the
// books would store no row: the save says so, as for any voucher that moves
// nothing, keeps the count and the window as they were, and the count is
// left to be annulled, which gives its difference (and a kit's consumption)
// back. A new count that finds what the books hold stores nothing, as ever.
#include "LotesFixture.h"

#include "stock/Stock.h"

namespace {

class ConteoIgualAlLibroTest : public LotesTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('PINT', 'PINTURA', 'UN', 7, 0, 1, 0), ('KITL', 'KIT DE PINTURA', 'UN', 50, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KITL', 'PINT', NULL, 1), ('KITL', 'TUERCA', NULL, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
    VALUES ('AJP', '000100000001X', 'TUERCA', 'UN', '   1', 17, 17, 'UN'),
           ('AJP', '000100000001X', 'KITL', 'UN', '   1', 100, 100, 'UN');
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        Lotes("PINT", {{L("L1"), 8}});
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

    // Every row of count 3 and of its consumption part, every column a save
    // writes (the part's own number aside).
    QStringList Conteo()
    {
        return Filas(L("SELECT TC, CASE TC WHEN 'PE' THEN '' ELSE IdComprobante END, Secuencia, IdDeposito, "
                       "IdArticulo, Descripcion, NroLote, ControladoPor, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
                       "Costo, Tc_Origen, IdComprobante_Origen, EQUIV_UDBASE, Anulado FROM V_MV_STOCK WHERE (TC = "
                       "'SI' AND IdComprobante = '000100000003X') OR (TC = 'PE' AND Tc_Origen = 'SI' AND "
                       "IdComprobante_Origen = '000100000003X') ORDER BY TC, Secuencia, ID"));
    }
    QStringList Acciones()
    {
        return Filas(L("SELECT * FROM V_MV_CPTEACCIONES WHERE TC = 'SI' ORDER BY 1"));
    }
    double Saldo(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }
    QStringList Celdas() const
    {
        QStringList c;
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 0; r < g.Rows(); ++r)
            for (int k = 0; k < g.Cols(); ++k)
                c << QStringLiteral("%1,%2=%3").arg(r).arg(k).arg(g.TextMatrix(r, k));
        return c;
    }

    bool Guarda(QString &dicho)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return !f->lHayError;
    }
    // Count 3, new, of one line of `articulo` finding `contado`.
    void ConteoNuevo(const char *articulo, int contado)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("SI"), L("00000003"),
                    {{{0, L(articulo)}, {1, L(articulo)}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Cuenta(contado);
    }
    void Cuenta(int contado)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, QString::number(contado));
        ops->modalAnswers.clear();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    }
    void Llama()
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(L("SI"), L("00000003"));
        MuestraVentana();
    }
};

struct Caso {
    const char *articulo;
    int libros, contado;
    QStringList consumo;  // the kits' inputs' balances: article|before|after the count
};

// Nuts 17 counted 16, then corrected to 17; 100 kits counted 98 (their
// paint and nuts come back: 2 of each), then corrected to 100.
TEST_F(ConteoIgualAlLibroTest, AStoredCountCorrectedToTheBooksIsRefusedAndLeftToBeAnnulled)
{
    for (const Caso &c : {Caso{"TUERCA", 17, 16, {}}, Caso{"KITL", 100, 98, {L("PINT|8|6"), L("TUERCA|17|15")}}}) {
        SCOPED_TRACE(c.articulo);
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC IN ('SI', 'PE')"));
        Ejecuta(L("DELETE FROM V_MV_CPTEACCIONES"));
        ConteoNuevo(c.articulo, c.contado);
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_NEAR(Saldo(c.articulo), c.contado, 1e-9);
        for (const QString &insumo : c.consumo)
            EXPECT_NEAR(Saldo(insumo.section(QLatin1Char('|'), 0, 0).toUtf8().constData()),
                        insumo.section(QLatin1Char('|'), 2).toDouble(), 1e-9)
                << insumo.toStdString();
        const QStringList guardado = Conteo(), acciones = Acciones();
        ASSERT_FALSE(guardado.isEmpty());

        // A missing piece turns up: the count corrected to the books.
        Llama();
        Cuenta(c.libros);
        const QStringList celdas = Celdas();
        EXPECT_FALSE(Guarda(dicho));
        EXPECT_TRUE(dicho.contains(L("No se grabó el comprobante: ninguna de sus líneas mueve el stock.")))
            << dicho.toStdString();
        EXPECT_EQ(Conteo(), guardado);
        EXPECT_EQ(Acciones(), acciones);
        EXPECT_EQ(Celdas(), celdas) << "the window as it was";
        EXPECT_NEAR(Saldo(c.articulo), c.contado, 1e-9);

        // The count is annulled: the books stand as they were before it.
        Llama();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC IN ('SI', 'PE') AND Anulado = 0")), QStringList());
        EXPECT_NEAR(Saldo(c.articulo), c.libros, 1e-9);
        for (const QString &insumo : c.consumo)
            EXPECT_NEAR(Saldo(insumo.section(QLatin1Char('|'), 0, 0).toUtf8().constData()),
                        insumo.section(QLatin1Char('|'), 1, 1).toDouble(), 1e-9)
                << insumo.toStdString();
        EXPECT_NEAR(SaldoLote("PINT", "L1"), 8, 1e-9);
    }
}

// A new count that finds what the books hold has no difference to store:
// no row is written, the person is told nothing went wrong, and the stock
// stays.
TEST_F(ConteoIgualAlLibroTest, ANewCountThatFindsTheBooksStoresNoRow)
{
    ConteoNuevo("TUERCA", 17);
    QString dicho;
    EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(L("No se grabó"))) << dicho.toStdString();
    EXPECT_EQ(Conteo(), QStringList());
    EXPECT_NEAR(Saldo("TUERCA"), 17, 1e-9);
}

} // namespace
