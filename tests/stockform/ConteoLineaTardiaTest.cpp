// A line typed into a stored count on a later day stands on that day: 10
// received; day 1 a count of TUERCA (20 held, 12 counted); day 2 an exit of
// 4 (6 on the shelf); day 3 the count called up, a line of the article
// typed, 5 counted and saved: it stores -1, not the -5 the count's first
// save would make of it; day 4 an exit of 1 stays after it. Called up, each
// line shows what it counted; saved unchanged the rows stay; corrected by
// one down and up, its row moves by exactly that. Screws, paint in its lot,
// bolts counted in boxes of ten, and a drill counted by its serial number;
// every balance is a plain sum written in the test.
#include "LotesAnuladosFixture.h"

namespace {

namespace LA = LineaArticulo;

struct Tardia {
    const char *nombre;
    const char *articulo;
    double caja;  // units a line's figure stands for: 1, or ten in a box
};

void PrintTo(const Tardia &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoTardio : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() +
               L("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('CJ', 'CAJA');"
                 "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'CJ', 'UN', 10);");
    }
    // A line of `articulo` of `q` (in boxes of ten where `caja` is ten): a
    // receipt's, an exit's (lot L1), or a count's without its figure.
    static Linea Renglon(const char *articulo, double caja, double q, bool entra)
    {
        const QByteArray cifra = QByteArray::number(q);
        Linea l = entra ? Recibe(articulo, cifra.constData(), "L1") : Saca(articulo, cifra.constData(), "L1");
        if (caja != 1) {
            l[LA::IdUnidad] = L("CJ");
            l[LA::AuxCoeficiente] = QString::number(caja);
            l[LA::AuxTipoCoeficiente] = L("*");
            l[LA::IdUnidadBase] = L("UN");
        }
        return l;
    }
    static Linea DeConteo(const char *articulo, double caja)
    {
        Linea l{{LA::IdArticulo, L(articulo)}, {LA::Descripcion, L(articulo)}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
        if (QByteArray(articulo) == "LOTE") {
            l[1] = L("PINTURA");
            l[21] = L("0");
            l[22] = L("-1");
            l[23] = L("|L1|");
            l[24] = L("||");
        }
        if (caja != 1) {
            l[LA::IdUnidad] = L("CJ");
            l[LA::AuxCoeficiente] = QString::number(caja);
            l[LA::AuxTipoCoeficiente] = L("*");
        }
        return l;
    }
    void Nuevo(const char *tc, const char *numero, const std::vector<Linea> &lineas, const char *fecha)
    {
        ops->clear();
        EnBlanco(tc, numero, lineas);
        Texto("FECHA", L(fecha));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Graba();
    }
    // The counted figure typed over line `fila`; a lot line's dispatch
    // dialog is left with Esc, which keeps its lot.
    void Teclea(int fila, const QString &contado)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, contado);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // The count's live rows: article, lot, serial, unit, figure and base figure.
    QStringList DelConteo()
    {
        return Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), IdUnidad, Cantidad, CantidadUD "
                       "FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 ORDER BY IdArticulo, NroSerie"));
    }
    // Every live row of the article summed, as a person adds them.
    double Suma(const char *articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(IFNULL(CantidadUD, Cantidad)), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                     "IdArticulo = '") +
                   L(articulo) + L("'"))
            .toDouble();
    }
    // The called-up count's line of `articulo` (0: none).
    int LineaDe(const char *articulo)
    {
        for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
            if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == L(articulo))
                return fila;
        return 0;
    }
    // Received 20 TUERCA beside the article's receipt, counted 12 on day 1.
    void HastaElConteo(const std::vector<Linea> &recibido)
    {
        std::vector<Linea> lineas{Recibe("TUERCA", "20")};
        lineas.insert(lineas.end(), recibido.begin(), recibido.end());
        Nuevo("IR", "00000001", lineas, "10/12/2026");
        ops->clear();
        EnBlanco("SI", "00000002", {DeConteo("TUERCA", 1)});
        Texto("FECHA", L("11/12/2026"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        CantidadTecleada(1, L("12"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
    }
    // The count of TUERCA is still its own: 12 shown, -8 stored, 12 held.
    void TuercaIntacta()
    {
        const int t = LineaDe("TUERCA");
        ASSERT_GT(t, 0);
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(t, LA::Cantidad), L("12"));
        EXPECT_NEAR(Total("TUERCA"), 12, 1e-9);
        EXPECT_NEAR(Suma("TUERCA"), 20 - 8, 1e-9);
    }
};

class ConteoLineaTardiaTest : public ConteoTardio, public ::testing::WithParamInterface<Tardia> {};

TEST_P(ConteoLineaTardiaTest, TheLineCountsTheStockOfTheDayItWasTypedAndKeepsItsPlace)
{
    const Tardia &c = GetParam();
    const double k = c.caja;
    const QString lote = QByteArray(c.articulo) == "LOTE" ? L("L1") : QString();
    // The article's row of the count: a difference of `d` boxes or units.
    const auto fila = [&](double d) {
        return L("%1|%2||%3|%4|%5").arg(L(c.articulo), lote, k == 1 ? L("UN") : L("CJ")).arg(d).arg(d * k);
    };
    const auto articulo = [&](double esperado) {
        EXPECT_NEAR(Total(c.articulo), esperado, 1e-9);
        EXPECT_NEAR(SumaDeLotes(c.articulo), esperado, 1e-9);
        if (!lote.isEmpty())
            EXPECT_NEAR(Lote(c.articulo, "L1"), esperado, 1e-9);
    };
    HastaElConteo({Renglon(c.articulo, k, 10, true)});
    ASSERT_FALSE(HasFatalFailure());
    Nuevo("VS", "00000003", {Renglon(c.articulo, k, 4, false)}, "12/12/2026");
    articulo(6 * k);

    // Day 3: the line typed into the stored count, 5 counted against the 6 held.
    Llama("SI", "00000002");
    const int nueva = LineaLibre();
    for (const auto &[col, texto] : DeConteo(c.articulo, k).toStdMap())
        f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
    Teclea(nueva, L("5"));
    ASSERT_FALSE(HasFatalFailure());
    Texto("FECHA", L("11/12/2026"));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{fila(-1), L("TUERCA|||UN|-8|-8")}));
    articulo(5 * k);
    EXPECT_NEAR(Suma(c.articulo), 10 * k - 4 * k - k, 1e-9);

    // Day 4: one more leaves; the count still stands where each line was typed.
    Nuevo("VS", "00000004", {Renglon(c.articulo, k, 1, false)}, "13/12/2026");
    articulo(4 * k);
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), L("5")) << "the call-up shows what was counted";
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    articulo(4 * k);

    // Corrected one down, then one up: the row moves by exactly that.
    for (const auto &[contado, diferencia] : {std::pair{4.0, -2.0}, std::pair{5.0, -1.0}}) {
        Llama("SI", "00000002");
        const int linea = LineaDe(c.articulo);
        ASSERT_GT(linea, 0);
        Teclea(linea, QString::number(contado));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(DelConteo(), (QStringList{fila(diferencia), L("TUERCA|||UN|-8|-8")})) << contado;
        articulo((10 - 4 - 1 + diferencia) * k);
        EXPECT_NEAR(Suma(c.articulo), (10 - 4 - 1 + diferencia) * k, 1e-9);
        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(c.articulo), LA::Cantidad), QString::number(contado));
        TuercaIntacta();
    }
}

INSTANTIATE_TEST_SUITE_P(Lineas, ConteoLineaTardiaTest,
                         ::testing::Values(Tardia{"Tornillos", "TORN", 1}, Tardia{"PinturaEnSuLote", "LOTE", 1},
                                           Tardia{"TornillosEnCajas", "TORN", 10}),
                         [](const ::testing::TestParamInfo<Tardia> &i) { return std::string(i.param.nombre); });

// Two drills received, S1 taken out on day 2; on day 3 both are found on
// the shelf and typed into the count of day 1: S1 comes back (+1), S2 was
// there all along and posts nothing. The count's first save would have
// found S1 there and posted nothing, leaving S1 out of the stock.
TEST_F(ConteoTardio, ASerialFoundOnALaterDayComesBackOnItsOwnNumber)
{
    HastaElConteo({RecibeSerie("S1"), RecibeSerie("S2")});
    ASSERT_FALSE(HasFatalFailure());
    Nuevo("VS", "00000003", {SacaSerie("S1")}, "12/12/2026");
    ASSERT_NEAR(Serie("SERIE", "S1"), 0, 1e-9);

    Llama("SI", "00000002");
    const int nueva = LineaLibre();
    for (const auto &[col, texto] :
         Linea{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
               {22, L("0")}, {23, L("||")}, {24, L("|S1|S2|")}}
             .toStdMap())
        f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DelConteo(), (QStringList{L("SERIE||S1|UN|1|1"), L("TUERCA|||UN|-8|-8")}));
    EXPECT_NEAR(Serie("SERIE", "S1"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S2"), 1, 1e-9);
    EXPECT_NEAR(Suma("SERIE"), 1 + 1 - 1 + 1, 1e-9);

    // Saved unchanged after S2 leaves too: S1's row stays, S2's exit stays.
    Nuevo("VS", "00000004", {SacaSerie("S2")}, "13/12/2026");
    const QStringList guardadas = DelConteo();
    Llama("SI", "00000002");
    const int linea = LineaDe("SERIE");
    ASSERT_GT(linea, 0);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(linea, LA::Cantidad), L("1")) << "S1, as it was counted";
    TuercaIntacta();
    Graba();
    EXPECT_EQ(DelConteo(), guardadas) << "saved again unchanged";
    EXPECT_NEAR(Serie("SERIE", "S1"), 1, 1e-9);
    EXPECT_NEAR(Serie("SERIE", "S2"), 0, 1e-9);
    EXPECT_NEAR(Total("SERIE"), 1, 1e-9);
    EXPECT_NEAR(Suma("SERIE"), 1 + 1 - 1 + 1 - 1, 1e-9);
}

} // namespace
