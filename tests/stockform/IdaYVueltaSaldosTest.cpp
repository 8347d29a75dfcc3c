// Vouchers typed as an operator types them, saved, called up, saved
// unchanged and changed, where the stock of an article is kept partly at
// positions and serial numbers stand at one position: every balance is the
// figure written here by hand, a sound voucher is saved, and one that would
// hold a serial twice is refused by line with nothing stored.
#include "GrabacionFixture.h"

namespace {

QString Q(const char *t)
{
    return QString::fromUtf8(t);
}

class IdaYVueltaSaldosTest : public GrabacionConDialogosTest {
protected:
    QString Datos() const override
    {
        return GrabacionConDialogosTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'CJ', 'UN', 10);
-- Screws: 500 on no position, 30 at P-1; drills S1 and S2 at A02.
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, NroSerie, IdUnidad, IdDeposito, Cantidad,
                        CantidadUD, IdUnidadBase, IdPosicion) VALUES
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', NULL, 'UN', '   1', 500, 500, 'UN', ''),
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', NULL, 'UN', '   1', 30, 30, 'UN', 'P-1'),
    ('AJP', '000100000001X', 'SERIE', 'TALADRO', 'S1', 'UN', '   1', 1, 1, 'UN', 'A02'),
    ('AJP', '000100000001X', 'SERIE', 'TALADRO', 'S2', 'UN', '   1', 1, 1, 'UN', 'A02');
)");
    }

    void Llama(const QString &tc, const QString &numero)
    {
        f->pEsTransferencia = tc == L("TR");
        f->lNumeroManual = tc == L("TR");
        LlamaPorNumero(tc, numero);
    }
    // A save the posting refuses: the message it shows.
    QString GrabaRechazado()
    {
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError);
        return ops->prompts().value(1);
    }
    // The article's stock by warehouse and position (blank: none), from the rows.
    QStringList PorPosicion(const char *articulo)
    {
        return Filas(L("SELECT IdDeposito, ISNULL(LTRIM(RTRIM(IdPosicion)), ''), SUM(CantidadUD) FROM V_MV_STOCK "
                       "WHERE Anulado = 0 AND IdArticulo = '") +
                     L(articulo) +
                     L("' GROUP BY IdDeposito, ISNULL(LTRIM(RTRIM(IdPosicion)), '') "
                       "HAVING SUM(CantidadUD) <> 0 ORDER BY 1, 2"));
    }
    // Each serial's balance where it stands, from the kept balances.
    QStringList Series()
    {
        return Filas(L("SELECT NroSerie, IdDeposito, IFNULL(IdPosicion, ''), CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "WHERE IdArticulo = 'SERIE' ORDER BY NroSerie, IdDeposito, IdPosicion"));
    }
    QStringList Propias(const QString &tc)
    {
        return Filas(L("SELECT IdDeposito, IdPosicion, NroSerie, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK "
                       "WHERE TC = '") +
                     tc + L("' AND IdComprobante = '000100000002X' ORDER BY Secuencia"));
    }
};

struct SinPosicion {
    const char *nombre;
    const char *tc;
    const char *unidad;
    const char *tecleada, *cambiada;
    QStringList guardada, cambiadaQueda;  // screws by warehouse and position
};

void PrintTo(const SinPosicion &c, std::ostream *os)
{
    *os << c.nombre;
}

class SalidaSinPosicionTest : public IdaYVueltaSaldosTest, public ::testing::WithParamInterface<SinPosicion> {};

// An exit or transfer with no position of an article kept partly at
// positions takes the stock on no position: saved, called up and saved
// unchanged, saved again unchanged after stock arrived at another position,
// then changed.
TEST_P(SalidaSinPosicionTest, TakesTheStockOnNoPositionAndSavesAgain)
{
    const SinPosicion &c = GetParam();
    const QString tc = L(c.tc);
    Linea l = Art("TORN", "");
    l[1] = L("TORNILLO");
    l[5] = L(c.unidad);
    if (l[5] == L("CJ")) {
        // The box's unit as the article validation leaves it.
        l[9] = L("10");
        l[32] = L("*");
        l[43] = L("UN");
    }
    // A saved transfer is changed only where its book allows it.
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    f->pEsTransferencia = tc == L("TR");
    Comprobante(tc, L("00000002"), {l});
    if (f->pEsTransferencia)
        Texto("IdDepositoDestino", L("2"));
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(1, L(c.tecleada));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    EXPECT_EQ(PorPosicion("TORN"), c.guardada);
    const QStringList filas = Propias(tc);
    ASSERT_FALSE(filas.isEmpty());

    ops->clear();
    Llama(tc, L("00000002"));
    Graba();
    EXPECT_EQ(Propias(tc), filas);

    // Ten screws arrive at P-2; the exit saved again unchanged still takes
    // what stands on none.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000003X', 'TORN', 'UN', '   1', 10, 10, 'UN', 'P-2')"));
    ops->clear();
    Llama(tc, L("00000002"));
    Graba();
    EXPECT_EQ(Propias(tc), filas);

    ops->clear();
    Llama(tc, L("00000002"));
    CantidadTecleada(1, L(c.cambiada));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    EXPECT_EQ(PorPosicion("TORN"), c.cambiadaQueda);
}

INSTANTIATE_TEST_SUITE_P(
    Vales, SalidaSinPosicionTest,
    ::testing::Values(
        SinPosicion{"Unidades", "VS", "UN", "5", "7", {Q("   1||495"), Q("   1|P-1|30")},
                    {Q("   1||493"), Q("   1|P-1|30"), Q("   1|P-2|10")}},
        SinPosicion{"Cajas", "VS", "CJ", "2", "1", {Q("   1||480"), Q("   1|P-1|30")},
                    {Q("   1||490"), Q("   1|P-1|30"), Q("   1|P-2|10")}},
        SinPosicion{"Transferencia", "TR", "UN", "5", "7", {Q("   1||495"), Q("   1|P-1|30"), Q("   2||5")},
                    {Q("   1||493"), Q("   1|P-1|30"), Q("   1|P-2|10"), Q("   2||7")}}),
    [](const ::testing::TestParamInfo<SinPosicion> &i) { return std::string(i.param.nombre); });

// A count with no position of an article kept partly at positions counts
// the stock on no position: P-1 keeps its 30.
TEST_F(IdaYVueltaSaldosTest, ACountWithNoPositionCountsTheStockOnNone)
{
    Linea l = Art("TORN", "");
    l[1] = L("TORNILLO");
    Comprobante(L("SI"), L("00000002"), {l});
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(1, L("4"));
    ASSERT_FALSE(f->lHayError);
    Graba();
    EXPECT_EQ(PorPosicion("TORN"), (QStringList{L("   1||4"), L("   1|P-1|30")}));
    EXPECT_EQ(Propias(L("SI")), (QStringList{L("   1||<null>|UN|-496|-496")}));

    ops->clear();
    Llama(L("SI"), L("00000002"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("4"));
    Graba();
    EXPECT_EQ(Propias(L("SI")), (QStringList{L("   1||<null>|UN|-496|-496")}));

    ops->clear();
    Llama(L("SI"), L("00000002"));
    CantidadTecleada(1, L("6"));
    Graba();
    EXPECT_EQ(PorPosicion("TORN"), (QStringList{L("   1||6"), L("   1|P-1|30")}));
}

// Serial numbers typed where they would hold two pieces: refused by line,
// nothing stored.
TEST_F(IdaYVueltaSaldosTest, ASerialThatWouldHoldTwoPiecesIsRefusedByLine)
{
    const QStringList series = Series();
    const auto serie = [](const char *posicion) {
        return Linea{{0, L("SERIE")}, {1, L("TALADRO")}, {4, L(posicion)}, {5, L("UN")}, {6, L("1")},
                     {21, L("-1")}, {22, L("0")}};
    };
    struct Caso {
        const char *nombre, *tc;
        std::vector<Linea> lineas;
        std::vector<QStringList> tecleadas;  // each line's serial numbers
        const char *mensaje;
    };
    const Caso casos[] = {
        {"a new serial on two lines of a receipt", "AJP", {serie(""), serie("")}, {{L("N7")}, {L("N7")}},
         "La línea 2 (artículo SERIE) no se puede grabar: la serie N7 quedaría con 2 piezas y cada serie es una "
         "sola pieza.\r\nNo se grabó ningún movimiento."},
        {"a drill at A02 counted at A03", "SI", {serie("A03")}, {{L("S1")}},
         "La línea 1 (artículo SERIE) no se puede grabar: la serie S1 está en stock en el depósito 1 (CENTRAL), "
         "posición A02.\r\nNo se grabó ningún movimiento."},
        {"a drill received where it stands", "AJP", {serie("")}, {{L("S2")}},
         "La línea 1 (artículo SERIE) no se puede grabar: la serie S2 está en stock en el depósito 1 (CENTRAL), "
         "posición A02.\r\nNo se grabó ningún movimiento."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Comprobante(L(c.tc), L("00000002"), c.lineas);
        f->lEsAlta = true;
        f->DetalleOn(true);
        for (size_t k = 0; k < c.lineas.size(); ++k) {
            TecleaSeries(c.tecleadas[k]);
            CantidadTecleada(int(k) + 1, QString::number(c.tecleadas[k].size()));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        }
        EXPECT_EQ(GrabaRechazado(), L(c.mensaje)) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'")), L("0"));
        EXPECT_EQ(Series(), series);
    }
}

// A count that found a new drill, called up and its line typed 2: the one
// serial would hold two pieces. Refused by line; the stored count stands,
// and saved again unchanged it keeps its rows.
TEST_F(IdaYVueltaSaldosTest, ACalledUpCountOfOneSerialTypedTwoIsRefused)
{
    Comprobante(L("SI"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {4, L("A02")}, {5, L("UN")}, {6, L("1")}, {21, L("-1")},
                  {22, L("0")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    TecleaSeries({L("N1000")});
    CantidadTecleada(1, L("1"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    const QStringList filas = Propias(L("SI"));
    EXPECT_EQ(filas, (QStringList{L("   1|A02|N1000|UN|1|1")}));
    const QStringList series = Series();
    EXPECT_TRUE(series.contains(L("N1000|   1|A02|1"))) << series.join(L("\n")).toStdString();

    ops->clear();
    Llama(L("SI"), L("00000002"));
    CantidadTecleada(1, L("2"));
    EXPECT_EQ(GrabaRechazado(),
              L("La línea 1 (artículo SERIE) no se puede grabar: la serie N1000 quedaría con 2 piezas y cada serie es "
                "una sola pieza.\r\nNo se grabó ningún movimiento."));
    EXPECT_EQ(Propias(L("SI")), filas);
    EXPECT_EQ(Series(), series);

    ops->clear();
    Llama(L("SI"), L("00000002"));
    Graba();
    EXPECT_EQ(Propias(L("SI")), filas);
    EXPECT_EQ(Series(), series);
}

// The sound way to move drills counted at another position: the old place
// counted at none (its serials leave by number) and the new one listing
// S1. Saved, called up and saved unchanged with the same rows.
TEST_F(IdaYVueltaSaldosTest, ADrillCountedAtAnotherPositionMovesWhenItsOldPlaceIsCountedAtNone)
{
    const auto serie = [](const char *posicion) {
        return Linea{{0, L("SERIE")}, {1, L("TALADRO")}, {4, L(posicion)}, {5, L("UN")}, {6, L("1")},
                     {21, L("-1")}, {22, L("0")}};
    };
    Comprobante(L("SI"), L("00000002"), {serie("A02"), serie("A03")});
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(1, L("0"));
    TecleaSeries({L("S1")});
    CantidadTecleada(2, L("1"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    const QStringList filas{L("   1|A02|S1|UN|-1|-1"), L("   1|A02|S2|UN|-1|-1"), L("   1|A03|S1|UN|1|1")};
    EXPECT_EQ(Propias(L("SI")), filas);
    EXPECT_EQ(Series(), (QStringList{L("S1|   1|A03|1")}));

    ops->clear();
    Llama(L("SI"), L("00000002"));
    Graba();
    EXPECT_EQ(Propias(L("SI")), filas);
    EXPECT_EQ(Series(), (QStringList{L("S1|   1|A03|1")}));
}

} // namespace
