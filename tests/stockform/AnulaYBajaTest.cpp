// A receipt whose lot or serial has left since, annulled or lowered from the
// window, and a count of a lot article with its lot left blank: the change
// that would take a lot or serial below zero, or part an article's balance
// from the sum of its lots, is refused by name and changes nothing; the
// sound ones are stored. Every balance is the figure written here by hand.
#include "GrabacionFixture.h"

#include "stock/Stock.h"
#include "vouchers/ClsCmnCptes.h"

namespace {

const QString FF = QString(QChar(0xFF));  // the lot/serial pair separator
using Linea = QMap<int, QString>;

class AnulaYBajaTest : public GrabacionConDialogosTest {
protected:
    QString Datos() const override
    {
        return GrabacionConDialogosTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
)");
    }
    void TearDown() override
    {
        f->hide();
        GrabacionConDialogosTest::TearDown();
    }

    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    double Lote(const char *articulo, const char *lote)
    {
        return ClsCmnCptes().ObtieneStockLOTE(L(articulo), L("   1"), L(lote));
    }
    double Serie(const char *articulo, const char *serie)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("' AND NroSerie = '") + L(serie) + L("'"))
            .toDouble();
    }
    double Total(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }
    // Every lot of the article summed: the article's balance must be this.
    double SumaDeLotes(const char *articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("'"))
            .toDouble();
    }
    QStringList Filas(const QString &sql) { return GrabacionTest::Filas(sql); }
    QStringList Vigentes(const char *tc, const char *numero)
    {
        return Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), Cantidad FROM V_MV_STOCK WHERE "
                       "TC = '") +
                     L(tc) + L("' AND IdComprobante = '0001") + L(numero) +
                     L("X' AND Anulado = 0 ORDER BY Secuencia, NroLote, NroSerie"));
    }

    // A new voucher of the lines given, on the window shown, saved from the
    // toolbar.
    void Nuevo(const char *tc, const char *numero, const std::vector<Linea> &lineas)
    {
        ops->clear();
        Comprobante(L(tc), L(numero), lineas);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Graba();
    }
    void Llama(const char *tc, const char *numero)
    {
        ops->clear();
        LlamaPorNumero(L(tc), L(numero));
        MuestraVentana();
    }
    // Called up and annulled from the toolbar: the last message shown.
    QString Anula(const char *tc, const char *numero)
    {
        Llama(tc, numero);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        return ops->prompts().isEmpty() ? QString() : ops->prompts().last();
    }
    // Saved from the toolbar and refused: the refusal shown.
    QString GrabaRechazado()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError);
        return ops->prompts().value(1);
    }
};

Linea Recibe(const char *articulo, const char *cantidad)
{
    const QString a = QString::fromUtf8(articulo);
    if (a == QStringLiteral("LOTE"))
        return {{0, a}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
                {8, QString::fromUtf8(cantidad)}, {21, QStringLiteral("0")}, {22, QStringLiteral("-1")},
                {23, QStringLiteral("|L9|")}, {24, QStringLiteral("||")}};
    if (a == QStringLiteral("SERIE"))
        return {{0, a}, {1, QStringLiteral("TALADRO")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
                {8, QStringLiteral("1")}, {21, QStringLiteral("-1")}, {22, QStringLiteral("0")},
                {23, QStringLiteral("||")}, {24, QStringLiteral("|S9|")}};
    return {{0, a}, {1, a}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, QString::fromUtf8(cantidad)}};
}
Linea Saca(const char *articulo, const char *cantidad)
{
    const QString a = QString::fromUtf8(articulo), q = QString::fromUtf8(cantidad);
    if (a == QStringLiteral("LOTE"))
        return {{0, a}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, q},
                {22, QStringLiteral("-1")}, {23, QStringLiteral("|L9") + FF + QStringLiteral("|")},
                {24, QStringLiteral("|") + q + QStringLiteral("|")}};
    if (a == QStringLiteral("SERIE"))
        return {{0, a}, {1, QStringLiteral("TALADRO")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
                {8, QStringLiteral("1")}, {21, QStringLiteral("-1")}, {23, QStringLiteral("|") + FF + QStringLiteral("S9|")},
                {24, QStringLiteral("|1|")}};
    return {{0, a}, {1, a}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, q}};
}

// A receipt of 10 (one serial for the drill), then an exit: the receipt
// annulled while what it brought is gone is refused by lot or serial and
// what it would be left at, and nothing is flagged; once the exit is
// annulled the receipt is annulled too. An article kept without lots keeps
// its negative stock.
struct Anulado {
    const char *nombre;
    const char *articulo;
    const char *sale;
    const char *rechazo;       // the refusal of the receipt's annulment; empty: annulled
    double queda, quedaFinal;  // the article's balance after the exit, and after both annulled
};

void PrintTo(const Anulado &c, std::ostream *os)
{
    *os << c.nombre;
}

class AnuladoTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Anulado> {};

TEST_P(AnuladoTest, TheReceiptIsAnnulledOnlyWhereWhatItBroughtIsStillThere)
{
    const Anulado &c = GetParam();
    const bool conLote = L(c.articulo) == L("LOTE"), conSerie = L(c.articulo) == L("SERIE");
    Nuevo("AJP", "00000002", {Recibe(c.articulo, "10")});
    Nuevo("VS", "00000003", {Saca(c.articulo, c.sale)});
    EXPECT_NEAR(Total(c.articulo), c.queda, 1e-9);
    const QStringList recibo = Vigentes("AJP", "00000002");
    ASSERT_EQ(recibo.size(), 1);

    const QString mensaje = Anula("AJP", "00000002");
    if (*c.rechazo) {
        EXPECT_TRUE(f->lHayError);
        EXPECT_EQ(mensaje, L("El Comprobante no fue anulado\r\n\r\n") + L(c.rechazo)) << Mensajes().toStdString();
        EXPECT_EQ(Vigentes("AJP", "00000002"), recibo);
        EXPECT_NEAR(Total(c.articulo), c.queda, 1e-9);
        if (conLote)
            EXPECT_NEAR(Lote("LOTE", "L9"), c.queda, 1e-9);
        if (conSerie)
            EXPECT_NEAR(Serie("SERIE", "S9"), c.queda, 1e-9);
        // Nothing else of the annulment was done: the number is still taken.
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'AJP'")), L("1"));
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'B'")), L("0"));

        // The exit annulled, the receipt can go.
        EXPECT_EQ(Anula("VS", "00000003"), L("El Comprobante fue anulado con éxito"));
        EXPECT_EQ(Anula("AJP", "00000002"), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
    } else {
        EXPECT_EQ(mensaje, L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
        EXPECT_FALSE(f->lHayError);
    }
    EXPECT_TRUE(Vigentes("AJP", "00000002").isEmpty());
    EXPECT_NEAR(Total(c.articulo), c.quedaFinal, 1e-9);
    if (conLote) {
        EXPECT_NEAR(Lote("LOTE", "L9"), c.quedaFinal, 1e-9);
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9);
    }
    if (conSerie)
        EXPECT_NEAR(Serie("SERIE", "S9"), c.quedaFinal, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Recibos, AnuladoTest,
    ::testing::Values(
        Anulado{"LoteQueSalioEntero", "LOTE", "10",
                "El artículo LOTE no se puede anular: el lote L9 en el depósito 1 (CENTRAL) quedaría en -10 UN.", 0, 0},
        Anulado{"LoteQueSalioEnParte", "LOTE", "4",
                "El artículo LOTE no se puede anular: el lote L9 en el depósito 1 (CENTRAL) quedaría en -4 UN.", 6, 0},
        Anulado{"SerieQueSalio", "SERIE", "1",
                "El artículo SERIE no se puede anular: la serie S9 en el depósito 1 (CENTRAL) quedaría en -1 UN.",
                0, 0},
        // Without lots the stock may go below zero, as it always could.
        Anulado{"ArticuloSinLotes", "TORN", "15", "", -5, -15}),
    [](const ::testing::TestParamInfo<Anulado> &i) { return std::string(i.param.nombre); });

// A called-up receipt of L9 10 lowered through the lot dialog after an exit
// took some of it: a lowering the lot can bear is saved (and saved again
// unchanged), one that would take it below zero is refused by line with
// nothing changed.
TEST_F(AnulaYBajaTest, ALoweredReceiptIsSavedOnlyWhereTheLotBearsIt)
{
    Nuevo("AJP", "00000002", {Recibe("LOTE", "10")});
    Nuevo("VS", "00000003", {Saca("LOTE", "4")});
    ASSERT_NEAR(Lote("LOTE", "L9"), 6, 1e-9);

    struct Caso {
        const char *cantidad;
        const char *rechazo;  // empty: saved
        double l9;
    };
    const Caso casos[] = {
        {"2", "La línea 1 (artículo LOTE) no se puede grabar: el lote L9 en el depósito 1 (CENTRAL) quedaría en -2 UN.",
         6},
        {"4", "", 0},
        {"7", "", 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cantidad);
        const QStringList antes = Vigentes("AJP", "00000002");
        Llama("AJP", "00000002");
        // The dispatch dialog the receipt's lot line asks for is left with
        // Esc, which keeps the line's lot.
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, L(c.cantidad));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("|L9|"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (*c.rechazo) {
            EXPECT_EQ(GrabaRechazado(), L(c.rechazo) + L("\r\nNo se grabó ningún movimiento.")) << Mensajes().toStdString();
            EXPECT_EQ(Vigentes("AJP", "00000002"), antes);
        } else {
            Graba();
            EXPECT_EQ(Vigentes("AJP", "00000002"), QStringList{L("LOTE|L9||") + L(c.cantidad)});
            Llama("AJP", "00000002");
            Graba();
            EXPECT_EQ(Vigentes("AJP", "00000002"), QStringList{L("LOTE|L9||") + L(c.cantidad)});
        }
        EXPECT_NEAR(Lote("LOTE", "L9"), c.l9, 1e-9);
        EXPECT_NEAR(Total("LOTE"), c.l9, 1e-9);
    }
}

// LOTE holding L1 7 and L2 5 counted at 0. With the lot left blank the count
// would set the article to 0 and leave both lots holding theirs: it is
// refused by line and nothing is stored. Counted lot by lot it is saved,
// saved again unchanged and annulled, the article always the sum of its
// lots.
TEST_F(AnulaYBajaTest, ACountOfALotArticleWithTheLotBlankIsRefusedAndLotByLotIsSaved)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'LOTE', 'L1', 'UN', '   1', 7, 7, 'UN'), "
              "('AJP', '000100000001X', 'LOTE', 'L2', 'UN', '   1', 5, 5, 'UN')"));
    const auto comprueba = [&](double l1, double l2, const char *momento) {
        EXPECT_NEAR(Lote("LOTE", "L1"), l1, 1e-9) << momento;
        EXPECT_NEAR(Lote("LOTE", "L2"), l2, 1e-9) << momento;
        EXPECT_NEAR(Total("LOTE"), l1 + l2, 1e-9) << momento;
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9) << momento;
    };

    ops->clear();
    Comprobante(L("SI"), L("00000002"),
                {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                  {22, L("-1")}, {23, L("||")}, {24, L("||")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    MuestraVentana();
    ops->answerModal(QDialog::Rejected);
    CantidadTecleada(1, L("0"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ops->modalAnswers.clear();
    EXPECT_EQ(GrabaRechazado(), L("La línea 1 (artículo LOTE) no se puede grabar: el artículo se lleva por lote y la "
                                  "línea mueve -12 UN sin lote: indique el lote de cada cantidad.\r\n"
                                  "No se grabó ningún movimiento."))
        << Mensajes().toStdString();
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI'")), L("0"));
    comprueba(7, 5, "refused");

    // Each lot counted at 0 on one line.
    Nuevo("SI", "00000003",
          {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("0")}, {43, L("UN")}, {21, L("0")},
            {22, L("-1")}, {23, L("|L1|L2|")}, {24, L("|0|0|")}}});
    EXPECT_EQ(Vigentes("SI", "00000003"), (QStringList{L("LOTE|L1||-7"), L("LOTE|L2||-5")}));
    comprueba(0, 0, "counted lot by lot");
    Llama("SI", "00000003");
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000003"), (QStringList{L("LOTE|L1||-7"), L("LOTE|L2||-5")}));
    comprueba(0, 0, "saved again unchanged");
    EXPECT_EQ(Anula("SI", "00000003"), L("El Comprobante fue anulado con éxito"));
    comprueba(7, 5, "annulled");
}

// A count an earlier version stored with its lot blank is no worse for being
// saved again unchanged: the guard refuses only what the save changes.
TEST_F(AnulaYBajaTest, AnOldCountWithTheLotBlankIsSavedAgainUnchanged)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, NroLote, IdUnidad, IdDeposito, "
              "Cantidad, CantidadUD, IdUnidadBase, Secuencia, Fecha, IdMotivoStock) VALUES "
              "('AJP', '000100000001X', 'LOTE', 'PINTURA', 'L1', 'UN', '   1', 7, 7, 'UN', 1, '2026-12-01 00:00:00', "
              "'   1'), "
              "('SI', '000100000004X', 'LOTE', 'PINTURA', NULL, 'UN', '   1', -7, -7, 'UN', 1, '2026-12-10 00:00:00', "
              "'   1')"));
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('SI', '0001', '00000004', 'X')"));
    const QStringList antes = Vigentes("SI", "00000004");
    Llama("SI", "00000004");
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000004"), antes);
    EXPECT_NEAR(Lote("LOTE", "L1"), 7, 1e-9);
    EXPECT_NEAR(Total("LOTE"), 0, 1e-9);
}

} // namespace
