// Counts that hold a kit beside its inputs, typed on the window: a kit
// counted fewer gives up its inputs, counted more brings them back, and
// those rows stand at the kit line's place. The lines typed in one save are
// one moment: its kits move their inputs first, whatever line was typed
// first, and every other line counts what stands once they have; a line
// typed on a later day counts what stands that day. So every balance ends
// as a person replays the count moment by moment, each line called up
// shows what was typed, the count saved again unchanged keeps its rows,
// and corrected on a later day (an exit between, a line retyped, a line
// added) it moves by the correction only. No lot goes below zero and every
// balance is the plain sum of its rows.
#include "LotesAnuladosFixture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>

namespace {

class ConteoDeKitsTest : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        // KIT takes a paint (kept by lot) and a nut; KITB a paint.
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('KIT', 'KIT', 'UN', 50, 0, 0, 0), ('KITB', 'KIT B', 'UN', 50, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KIT', 'LOTE', NULL, 1), ('KIT', 'TUERCA', NULL, 1), ('KITB', 'LOTE', NULL, 1);
)");
    }

    // The balances a person keeps: KIT, KITB, TUERCA and the paint's lot L1.
    using Libro = std::map<QString, double>;
    static const std::map<QString, std::vector<QString>> &Recetas()
    {
        static const std::map<QString, std::vector<QString>> r{{L("KIT"), {L("LOTE"), L("TUERCA")}},
                                                               {L("KITB"), {L("LOTE")}}};
        return r;
    }
    // A count line as a person replays it: the balance ends at the figure,
    // a kit's inputs move by its difference.
    static void Cuenta(Libro &libro, const QString &articulo, double contado)
    {
        const double diferencia = contado - libro[articulo];
        libro[articulo] = contado;
        const auto receta = Recetas().find(articulo);
        if (receta != Recetas().end())
            for (const QString &insumo : receta->second)
                libro[insumo] += diferencia;
    }
    // The lines typed in one save, in the order they were typed: one
    // moment, its kits first (by their code), then the others as typed.
    static std::vector<std::pair<QString, double>> Momento(std::vector<std::pair<QString, double>> lineas)
    {
        std::stable_sort(lineas.begin(), lineas.end(), [](const auto &a, const auto &b) {
            const bool kitA = Recetas().count(a.first) > 0, kitB = Recetas().count(b.first) > 0;
            return kitA != kitB ? kitA : kitA && a.first < b.first;
        });
        return lineas;
    }

    // The books: each balance of `libro` (the paint in its lot L1), and the
    // paint's second lot L2 holding `enL2` where it is above 0.
    void Existencias(const Libro &libro, double enL2 = 0)
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        for (const auto &[articulo, q] : libro)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', %2, 'UN', '   1', %3, %3, 'UN')")
                        .arg(articulo, articulo == L("LOTE") ? L("'L1'") : L("NULL"))
                        .arg(q, 0, 'g', 15));
        if (enL2 > 0)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'LOTE', 'L2', 'UN', '   1', %1, %1, "
                      "'UN')")
                        .arg(enL2, 0, 'g', 15));
    }

    // A count line of `articulo` (the paint in its lot `lote`), its figure
    // typed into the first free line of the window's grid.
    void LineaContada(const QString &articulo, double contado, const QString &lote = QStringLiteral("L1"))
    {
        const int fila = LineaLibre();
        Linea l{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
        if (articulo == L("LOTE"))
            l = {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")},           {43, L("UN")},
                 {21, L("0")},   {22, L("-1")},     {23, L("|") + lote + L("|")}, {24, L("||")}};
        for (auto it = l.begin(); it != l.end(); ++it)
            f->MSFlexGrid2->SetTextMatrix(fila, it.key(), it.value());
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, QString::number(contado));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // A new count `numero` of the lines given, typed and saved.
    void ConteoNuevo(const QString &numero, const std::vector<std::pair<QString, double>> &lineas, const QString &fecha)
    {
        ops->clear();
        EnBlanco("SI", numero, {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        for (const auto &[articulo, contado] : lineas) {
            LineaContada(articulo, contado);
            ASSERT_FALSE(HasFatalFailure());
        }
        Texto("FECHA", fecha);
        Graba();
    }
    // Every row; a consumption part by the voucher it comes from (each save
    // writes it again under a number of its own).
    QStringList Todas()
    {
        return Filas(L("SELECT TC, CASE TC WHEN 'PE' THEN IdComprobante_Origen ELSE IdComprobante END, IdArticulo, "
                       "IFNULL(NroLote, ''), Cantidad, CantidadUD, Anulado FROM V_MV_STOCK ORDER BY TC, 2, Secuencia, "
                       "NroLote"));
    }
    double Suma(const QString &articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '") + articulo +
                   L("'"))
            .toDouble();
    }

    // Every balance the person's, each the plain sum of its rows, no lot
    // below zero.
    void Comprueba(const Libro &libro, const std::string &momento)
    {
        for (const auto &[articulo, q] : libro) {
            const QByteArray a = articulo.toUtf8();
            EXPECT_NEAR(Total(a.constData()), q, 1e-9) << momento << " " << a.constData();
            EXPECT_NEAR(Suma(articulo), q, 1e-9) << momento << " " << a.constData();
        }
        EXPECT_NEAR(Lote("LOTE", "L1"), libro.at(L("LOTE")), 1e-9) << momento;
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9) << momento;
        EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < -0.00001")),
                  QStringList())
            << momento;
        EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE IdArticulo = 'LOTE' AND IFNULL(RTRIM(NroLote), '') = ''")),
                  QStringList())
            << momento;
    }
    // Count `numero` called up: each line the person counted shows the
    // figure typed (`contados`, by article); saved again unchanged, every
    // row stays.
    void MuestraLoContado(const QString &numero, const std::map<QString, double> &contados, const std::string &momento)
    {
        Llama("SI", numero.toUtf8().constData());
        for (const auto &[articulo, contado] : contados) {
            const int fila = LineaDe(articulo);
            EXPECT_GT(fila, 0) << momento << ", line of " << articulo.toStdString();
            if (fila > 0)
                EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), QString::number(contado))
                    << momento << ", line of " << articulo.toStdString();
        }
        const QStringList antes = Todas();
        Graba();
        EXPECT_EQ(Todas(), antes) << momento << ", saved again unchanged";
    }
};

struct CasoDeKit {
    const char *nombre;
    std::vector<std::pair<QString, double>> lineas;  // in grid order
    // A later day: the line of this article retyped with this figure, then
    // a line typed below (article and figure; none when blank).
    QString corregido;
    double corregidoA;
    QString agregado;
    double agregadoA;
};

TEST_F(ConteoDeKitsTest, EachLineCountsWhatStandsAtItsPlaceTheKitsConsumptionIncluded)
{
    const auto L_ = [](const char *t) { return QString::fromUtf8(t); };
    const QString KIT = L_("KIT"), KITB = L_("KITB"), PINTURA = L_("LOTE"), TUERCA = L_("TUERCA");
    const std::vector<CasoDeKit> casos = {
        {"kit fewer above its input by lot", {{KIT, 98}, {PINTURA, 7}}, KIT, 97, TUERCA, 290},
        {"kit fewer above a plain input", {{KIT, 98}, {TUERCA, 299}}, KIT, 96, PINTURA, 2},
        {"kit more above its input by lot", {{KIT, 103}, {PINTURA, 7}}, KIT, 101, QString(), 0},
        {"the input above the kit, counted after it all the same", {{PINTURA, 7}, {KIT, 98}}, KIT, 96, TUERCA, 280},
        {"two kits sharing the input above it", {{KIT, 98}, {KITB, 49}, {PINTURA, 7}}, KITB, 52, QString(), 0},
        {"the input between two kits", {{KIT, 98}, {PINTURA, 7}, {KITB, 47}}, PINTURA, 9, QString(), 0},
        {"a kit fewer above both its inputs", {{KIT, 97}, {TUERCA, 299}, {PINTURA, 4}}, TUERCA, 301, QString(), 0},
    };
    const Libro inicial{{KIT, 100}, {KITB, 50}, {PINTURA, 8}, {TUERCA, 300}};
    for (const CasoDeKit &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Existencias(inicial);
        ConteoNuevo(L("00000002"), caso.lineas, L("12/12/2026"));
        ASSERT_FALSE(HasFatalFailure());
        Libro libro = inicial;
        std::map<QString, double> contados;
        for (const auto &[articulo, contado] : Momento(caso.lineas)) {
            Cuenta(libro, articulo, contado);
            contados[articulo] = contado;
        }
        Comprueba(libro, "saved");
        MuestraLoContado(L("00000002"), contados, "called up");

        // A later day: one paint and one nut leave, then the count is
        // corrected, a line of it retyped and one typed below its lines.
        Nuevo("VS", "00000003", {Saca("LOTE", "1", "L1"), Saca("TUERCA", "1")});
        ops->clear();
        Llama("SI", "00000002");
        const int fila = LineaDe(caso.corregido);
        ASSERT_GT(fila, 0);
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, QString::number(caso.corregidoA));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        contados[caso.corregido] = caso.corregidoA;
        if (!caso.agregado.isEmpty()) {
            LineaContada(caso.agregado, caso.agregadoA);
            ASSERT_FALSE(HasFatalFailure());
        }
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        // Replayed: the count's lines at their places, the exit, then the
        // line typed on the later day.
        libro = inicial;
        for (const auto &[articulo, contado] : Momento(caso.lineas))
            Cuenta(libro, articulo, contados[articulo]);
        libro[PINTURA] -= 1;
        libro[TUERCA] -= 1;
        if (!caso.agregado.isEmpty()) {
            Cuenta(libro, caso.agregado, caso.agregadoA);
            contados[caso.agregado] = caso.agregadoA;
        }
        Comprueba(libro, "corrected");
        MuestraLoContado(L("00000002"), contados, "corrected, called up");
        EXPECT_EQ(Anula("VS", "00000003"), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
    }
}

} // namespace

namespace {

// A count line of a table of cases: the article, the paint's lot where it
// is the paint, and the figure typed.
struct Contada {
    QString articulo, lote;
    double contado;
};

struct CasoDeMomento {
    const char *nombre;
    double enL2;  // the paint's second lot in the books (0: none)
    std::vector<Contada> lineas;
};

// A count typed in one order after another on the same books: each order
// checked as it is saved, its rows compared with the first order's.
class ConteoDeUnMomento : public ConteoDeKitsTest {
protected:
    QStringList Filas_()
    {
        return Filas(L("SELECT TC, IdArticulo, IFNULL(NroLote, ''), IFNULL(ControladoPor, ''), Cantidad, CantidadUD, "
                       "Anulado FROM V_MV_STOCK WHERE TC <> 'AJP' ORDER BY TC, IdArticulo, NroLote, ControladoPor, "
                       "Cantidad"));
    }
    // The books `inicial` (and L2 as the case has it), the case's lines
    // typed in `orden` and saved. Each balance counted is what was
    // counted; the kits moved the nuts nobody counted; the paint's lots add
    // up to it and none is below zero; a lot nobody counted beside a
    // counted one is as it was. Called up, each line shows what was typed;
    // saved again unchanged, nothing moves. The rows stored are those of
    // the first order typed (`primeras`).
    void GuardaEnOrden(const Libro &inicial, const CasoDeMomento &caso, const std::vector<size_t> &orden,
                       std::optional<QStringList> &primeras)
    {
        const QString KIT = L("KIT"), PINTURA = L("LOTE"), TUERCA = L("TUERCA");
        std::string nombre = caso.nombre;
        nombre += ", typed";
        for (size_t k : orden)
            nombre += " " + caso.lineas[k].articulo.toStdString() + caso.lineas[k].lote.toStdString() + " " +
                      std::to_string(int(caso.lineas[k].contado));
        SCOPED_TRACE(nombre);
        Existencias(inicial, caso.enL2);
        ops->clear();
        EnBlanco("SI", L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        for (size_t k : orden) {
            LineaContada(caso.lineas[k].articulo, caso.lineas[k].contado,
                         caso.lineas[k].lote.isEmpty() ? L("L1") : caso.lineas[k].lote);
            ASSERT_FALSE(HasFatalFailure());
        }
        Texto("FECHA", L("12/12/2026"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const QStringList guardadas = Filas_();
        if (!primeras)
            primeras = guardadas;
        EXPECT_EQ(guardadas, *primeras);

        std::map<QString, double> contados;
        double kits = 0;
        for (const Contada &c : caso.lineas) {
            contados[c.articulo + c.lote] = c.contado;
            if (c.articulo == KIT)
                kits += c.contado - inicial.at(c.articulo);
        }
        for (const Contada &c : caso.lineas) {
            const QByteArray a = c.articulo.toUtf8(), lote = c.lote.toUtf8();
            EXPECT_NEAR(c.lote.isEmpty() ? Total(a.constData()) : Lote(a.constData(), lote.constData()), c.contado, 1e-9)
                << a.constData() << " " << lote.constData();
        }
        if (!contados.count(TUERCA))
            EXPECT_NEAR(Total("TUERCA"), inicial.at(TUERCA) + kits, 1e-9);
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9);
        EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE CANTIDAD < -0.00001")),
                  QStringList());
        if (caso.enL2 > 0 && !contados.count(PINTURA + L("L2")) && contados.count(PINTURA + L("L1")))
            EXPECT_NEAR(Lote("LOTE", "L2"), caso.enL2, 1e-9) << "a lot nobody counted";

        // A count that found the books everywhere stores nothing to call
        // up; a line that found its balance as it stood stored no row, and
        // is not called up.
        if (guardadas.isEmpty())
            return;
        Llama("SI", "00000002");
        for (const Contada &c : caso.lineas) {
            const int fila = LineaDe(c.articulo);
            if (fila == 0) {
                EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'SI' AND IdArticulo = '") + c.articulo + L("'")),
                          QStringList())
                    << c.articulo.toStdString();
                continue;
            }
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), QString::number(c.contado)) << c.articulo.toStdString();
        }
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas_(), guardadas) << "saved again unchanged";
    }
};

// A count is one moment: its kits give up or bring back their inputs and
// every line counts what stands once they have, whatever line a person
// typed first. Each order of the lines stores the same rows, each counted
// balance ends at the figure counted, the kits' paint comes from the lots
// in their order whoever counted it, and every order called up shows what
// was typed and saved again unchanged keeps its rows.
TEST_F(ConteoDeUnMomento, ACountStoresTheSameRowsWhateverTheOrderOfItsLines)
{
    const QString KIT = L("KIT"), KITB = L("KITB"), PINTURA = L("LOTE"), TUERCA = L("TUERCA");
    const Libro inicial{{KIT, 100}, {KITB, 50}, {PINTURA, 8}, {TUERCA, 300}};
    const std::vector<CasoDeMomento> casos = {
        {"kits fewer, their paint counted short", 0, {{KIT, {}, 98}, {PINTURA, L("L1"), 1}}},
        {"kits fewer, a second lot nobody counted", 5, {{KIT, {}, 98}, {PINTURA, L("L1"), 1}}},
        {"kits more, their paint counted over", 0, {{KIT, {}, 103}, {PINTURA, L("L1"), 10}}},
        {"kits more and fewer beside the paint and the nuts",
         5,
         {{KIT, {}, 98}, {KITB, {}, 52}, {PINTURA, L("L1"), 3}, {TUERCA, {}, 299}}},
        {"two kits fewer than the first lot holds, the second lot counted", 5,
         {{KITB, {}, 45}, {PINTURA, L("L2"), 2}, {KIT, {}, 97}}},
        {"a kit fewer beside its nuts counted over", 0, {{TUERCA, {}, 310}, {KIT, {}, 96}}},
    };
    for (const CasoDeMomento &caso : casos) {
        std::vector<size_t> orden(caso.lineas.size());
        for (size_t k = 0; k < orden.size(); ++k)
            orden[k] = k;
        std::optional<QStringList> primeras;
        do {
            GuardaEnOrden(inicial, caso, orden, primeras);
            ASSERT_FALSE(HasFatalFailure());
        } while (std::next_permutation(orden.begin(), orden.end()) && !HasFailure());
    }
}

// Counts drawn at random: two to four of the kits, the paint (in L1 or
// L2) and the nuts, each counted a few off the books, over books whose
// first lot and second lot are drawn too, each typed in three orders
// drawn at random. Every order stores the first one's rows, as the table
// above checks them.
TEST_F(ConteoDeUnMomento, CountsDrawnAtRandomStoreTheSameRowsInAnyOrder)
{
    const unsigned semilla = SemillaDeConteos(5309);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    for (int vuelta = 0; vuelta < 4 && !HasFailure(); ++vuelta) {
        const Libro inicial{{L("KIT"), 100}, {L("KITB"), 50}, {L("LOTE"), double(entre(8, 12))}, {L("TUERCA"), 300}};
        CasoDeMomento caso{"drawn", double(entre(0, 2) * 3), {}};
        std::vector<Contada> todas{{L("KIT"), {}, 0}, {L("KITB"), {}, 0}, {L("LOTE"), entre(0, 1) ? L("L2") : L("L1"), 0},
                                   {L("TUERCA"), {}, 0}};
        std::shuffle(todas.begin(), todas.end(), azar);
        todas.resize(size_t(entre(2, 4)));
        for (Contada &c : todas) {
            const double libro = c.lote == L("L2") ? caso.enL2 : inicial.at(c.articulo);
            c.contado = std::max(0.0, libro + entre(-4, 4));
            if (c.lote == L("L2") && caso.enL2 == 0)
                c.lote = L("L1");
            if (c.articulo == L("LOTE") && c.lote == L("L1"))
                c.contado = std::max(0.0, inicial.at(c.articulo) + entre(-4, 4));
        }
        caso.lineas = todas;
        std::optional<QStringList> primeras;
        std::vector<size_t> orden(caso.lineas.size());
        for (size_t k = 0; k < orden.size(); ++k)
            orden[k] = k;
        for (int vez = 0; vez < 3 && !HasFailure(); ++vez) {
            std::shuffle(orden.begin(), orden.end(), azar);
            GuardaEnOrden(inicial, caso, orden, primeras);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// A count an earlier build stored, KIT 98 typed above the paint's lot L1
// counted 7, as that build left it: the paint's row reckoned without the
// kit's consumption (-1 of 8), the consumption written after the count's
// rows. The build at a53961c left the consumption at its own rows; the
// one at 54fb3f7 placed it at the kit line's row. A week later a count of
// L1 finds 4. The old count called up shows what that build's rows say,
// and saved here unchanged keeps every row where it was: the paint moves
// not, and the later count still shows 4. A kit typed into the old count
// then takes its paint at its own line, and keeps it there on every save.
TEST_F(ConteoDeKitsTest, AnEarlierBuildsCountOfAKitAboveItsLotInputSavedUnchangedKeepsEveryRow)
{
    struct Caso {
        const char *nombre;
        bool consumoEnElKit;  // its consumption placed at the kit line's row
        double muestra;       // what the paint's line shows called up
    };
    int base = 0;  // each case's rows under IDs of their own
    for (const Caso &caso : {Caso{"a53961c", false, 7}, Caso{"54fb3f7", true, 5}}) {
        SCOPED_TRACE(caso.nombre);
        base += 100;
        Existencias({{L("KIT"), 100}, {L("KITB"), 50}, {L("LOTE"), 8}, {L("TUERCA"), 300}});
        const auto fila = [](int id, const char *tc, const char *numero, const char *articulo, const char *lote,
                             double q, const char *origen) {
            return L("INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, Secuencia, Fecha, IdArticulo, NroLote, IdUnidad, "
                     "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Tc_Origen, IdComprobante_Origen, "
                     "ControladoPor) VALUES (%1, '%2', '%3', %4, '2026-12-05 00:00:00', '%5', %6, 'UN', '   1', %7, %7, "
                     "'UN', '   1', %8, %9, %10)")
                .arg(id)
                .arg(L(tc), L(numero))
                .arg(id % 100 - 2)
                .arg(L(articulo), *lote ? L("'") + L(lote) + L("'") : L("NULL"))
                .arg(q)
                .arg(*origen ? L("'SI'") : L("NULL"), *origen ? L("'") + L(origen) + L("'") : L("NULL"),
                     *origen ? L("'KIT'") : L("NULL"));
        };
        Ejecuta(fila(base + 3, "SI", "000100000002X", "KIT", "", -2, ""));
        Ejecuta(fila(base + 4, "SI", "000100000002X", "LOTE", "L1", -1, ""));
        Ejecuta(fila(base + 5, "PE", "000100000001X", "LOTE", "L1", -2, "000100000002X"));
        Ejecuta(fila(base + 6, "PE", "000100000001X", "TUERCA", "", -2, "000100000002X"));
        if (caso.consumoEnElKit)
            Ejecuta(L("INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (%1, %3), (%2, %3)").arg(base + 5).arg(base + 6).arg(base + 3));
        ASSERT_NEAR(Lote("LOTE", "L1"), 5, 1e-9);

        ConteoNuevo(L("00000003"), {{L("LOTE"), 4}}, L("12/12/2026"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NEAR(Lote("LOTE", "L1"), 4, 1e-9);
        const QStringList antes = Todas();
        const QStringList lugares =
            Filas(L("SELECT m.TC, m.IdArticulo, m.Cantidad, IFNULL(p.Lugar, m.ID) FROM V_MV_STOCK m LEFT JOIN "
                    "STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.TC IN ('SI', 'PE') ORDER BY 4, m.TC, m.IdArticulo"));

        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(L("KIT")), 8), L("98"));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(L("LOTE")), 8), QString::number(caso.muestra));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Todas(), antes);
        EXPECT_NEAR(Lote("LOTE", "L1"), 4, 1e-9);
        EXPECT_NEAR(Total("TUERCA"), 298, 1e-9);
        // Each row stands where it stood: the rows written again at the
        // places of the rows they replace.
        EXPECT_EQ(Filas(L("SELECT m.TC, m.IdArticulo, m.Cantidad, IFNULL(p.Lugar, m.ID) FROM V_MV_STOCK m LEFT JOIN "
                          "STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.TC IN ('SI', 'PE') ORDER BY 4, m.TC, m.IdArticulo")),
                  lugares);
        MuestraLoContado(L("00000003"), {{L("LOTE"), 4}}, "the later count");
        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(L("LOTE")), 8), QString::number(caso.muestra));

        // KITB typed into the old count: a line of today, its paint taken
        // at its own line, after the later count. Called up and saved again
        // unchanged, that consumption stays at its line, whatever rows of
        // the paint the earlier build wrote for the other kit.
        LineaContada(L("KITB"), 48);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Lote("LOTE", "L1"), 2, 1e-9);
        const auto lugaresDeTodas = [&] {
            return Filas(L("SELECT m.TC, m.IdArticulo, m.Cantidad, IFNULL(p.Lugar, m.ID) FROM V_MV_STOCK m LEFT JOIN "
                           "STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.TC IN ('SI', 'PE') ORDER BY 4, m.TC, "
                           "m.IdArticulo"));
        };
        const QStringList conKitB = Todas(), lugaresConKitB = lugaresDeTodas();
        Llama("SI", "00000002");
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(LineaDe(L("KITB")), 8), L("48"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Todas(), conKitB);
        EXPECT_EQ(lugaresDeTodas(), lugaresConKitB);
        EXPECT_NEAR(Lote("LOTE", "L1"), 2, 1e-9);
        MuestraLoContado(L("00000003"), {{L("LOTE"), 4}}, "the later count, KITB typed into the old one");
    }
}

} // namespace

namespace {

// Counts drawn at random among receipts and exits of the paint (lot L1)
// and the nuts: each a few of KIT, KITB, the paint and the nuts in any
// order, later called up and saved again unchanged, a line retyped, a line
// typed below the stored ones. A model keeps every line with the place it
// was first written and the difference it stores, reckoned as a person
// replays the count at the save: each line against what stands at its
// place, the kits' consumption placed before it included. After every step
// each balance is the model's and the plain sum of its rows, no lot is
// below zero, and every count line called up shows what stood at its place
// plus its difference.
TEST_F(ConteoDeKitsTest, KitCountsDrawnAtRandomShowWhatStoodAtTheirPlace)
{
    const unsigned semilla = SemillaDeConteos(7201);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QString KIT = L("KIT"), KITB = L("KITB"), PINTURA = L("LOTE"), TUERCA = L("TUERCA");
    const QStringList articulos{KIT, KITB, PINTURA, TUERCA};
    const Libro inicial{{KIT, 20}, {KITB, 20}, {PINTURA, 60}, {TUERCA, 60}};
    Existencias(inicial);

    // A line of a voucher: its place, what it moves.
    struct Hecho {
        int lugar;
        QString numero, articulo;  // a count's number; blank: a receipt or exit
        double diferencia;         // what it moves (a kit: its inputs too)
    };
    std::vector<Hecho> hechos;
    int reloj = 0, siguiente = 2;
    const auto mueve = [](Libro &libro, const Hecho &h) {
        libro[h.articulo] += h.diferencia;
        if (!h.numero.isEmpty()) {
            const auto receta = Recetas().find(h.articulo);
            if (receta != Recetas().end())
                for (const QString &insumo : receta->second)
                    libro[insumo] += h.diferencia;
        }
    };
    const auto hasta = [&](int lugar) {
        Libro libro = inicial;
        for (const Hecho &h : hechos)
            if (h.lugar < lugar)
                mueve(libro, h);
        return libro;
    };
    // Count `numero`'s lines reckoned again as its save does: each from the
    // figure it shows (`contados`, by article), at its place, in place
    // order; a line that finds what stands writes no row. A stored count
    // corrected so that it would write no row at all is refused and stays
    // as it stood, left to be annulled: `hechos` then keeps it whole (a new
    // one that finds the books is stored without rows). Whether it moves.
    const auto reckona = [&](const QString &numero, const std::map<QString, double> &contados,
                             const std::map<QString, int> &lugares) {
        std::vector<Hecho> antes = hechos;
        hechos.erase(std::remove_if(hechos.begin(), hechos.end(), [&](const Hecho &h) { return h.numero == numero; }),
                     hechos.end());
        std::vector<std::pair<int, QString>> orden;
        for (const auto &[articulo, lugar] : lugares)
            orden.push_back({lugar, articulo});
        std::sort(orden.begin(), orden.end());
        bool mueve = false;
        for (const auto &[lugar, articulo] : orden) {
            const double d = contados.at(articulo) - hasta(lugar)[articulo];
            if (d != 0) {
                hechos.push_back({lugar, numero, articulo, d});
                mueve = true;
            }
        }
        if (!mueve)
            hechos = std::move(antes);
        return mueve;
    };
    // Saved from the toolbar: stored when the model says it moves stock,
    // else refused with a word and nothing of the voucher's rows changed.
    const auto grabaSegun = [&](bool mueve, const std::string &momento) {
        if (mueve) {
            Graba();
            return;
        }
        const QStringList antes = Todas();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError) << momento;
        EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(L("ninguna de sus líneas mueve el stock")))
            << momento << ": " << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Todas(), antes) << momento;
    };
    // The lines of each live count: article and place.
    std::map<QString, std::map<QString, int>> conteos;

    for (int paso = 0; paso < 30 && !HasFailure(); ++paso) {
        const int que = conteos.empty() ? 2 : entre(0, 5);
        std::string momento = "step " + std::to_string(paso);
        Libro ahora = hasta(reloj + 1);
        if (que == 0 || que == 1) {
            const QString articulo = entre(0, 1) ? PINTURA : TUERCA;
            const QString numero = QString::number(siguiente++).rightJustified(8, QLatin1Char('0'));
            int q = que == 0 ? entre(1, 6) : entre(1, 3);
            if (que == 1 && ahora[articulo] < q)
                q = int(ahora[articulo]);
            if (q == 0)
                continue;
            const QByteArray a = articulo.toUtf8(), n = numero.toUtf8(), c = QByteArray::number(q);
            momento += que == 0 ? ": receipt of " : ": exit of ";
            momento += std::to_string(q) + " " + a.constData();
            if (que == 0) {
                ops->clear();
                EnBlanco("IR", numero, {Recibe(a.constData(), c.constData(), "L1")});
                f->lEsAlta = true;
                f->DetalleOn(true);
                MuestraVentana();
                Graba();
            } else {
                Nuevo("VS", n.constData(), {Saca(a.constData(), c.constData(), "L1")});
            }
            ASSERT_FALSE(HasFatalFailure()) << momento;
            hechos.push_back({++reloj, QString(), articulo, double(que == 0 ? q : -q)});
        } else if (que == 2) {
            // A new count of a few articles in any order, each a few off
            // what stands.
            QStringList suyos = articulos;
            std::shuffle(suyos.begin(), suyos.end(), azar);
            suyos = suyos.mid(0, entre(2, 4));
            const QString numero = QString::number(siguiente++).rightJustified(8, QLatin1Char('0'));
            std::vector<std::pair<QString, double>> lineas;
            std::map<QString, double> contados;
            std::map<QString, int> lugares;
            Libro libro = ahora;
            for (const QString &articulo : suyos) {
                const double contado = std::max(0.0, libro[articulo] + entre(-3, 3));
                lineas.push_back({articulo, contado});
                contados[articulo] = contado;
                Cuenta(libro, articulo, contado);
                momento += ", " + articulo.toStdString() + " " + std::to_string(int(contado));
            }
            // One moment: its kits stand first.
            for (const auto &linea : Momento(lineas))
                lugares[linea.first] = ++reloj;
            momento = "new count " + numero.toStdString() + momento;
            ConteoNuevo(numero, lineas, L("13/12/2026"));
            ASSERT_FALSE(HasFatalFailure()) << momento;
            reckona(numero, contados, lugares);
            std::map<QString, int> vivos;
            for (const Hecho &h : hechos)
                if (h.numero == numero)
                    vivos[h.articulo] = h.lugar;
            if (!vivos.empty())
                conteos[numero] = vivos;
        } else {
            // An older count called up: saved unchanged, a line retyped, or
            // a line of an article it lacks typed below its lines.
            auto it = conteos.begin();
            std::advance(it, entre(0, int(conteos.size()) - 1));
            const QString numero = it->first;
            std::map<QString, int> &lugares = it->second;
            std::map<QString, double> contados;
            for (const auto &[articulo, lugar] : lugares) {
                double d = 0;
                for (const Hecho &h : hechos)
                    if (h.numero == numero && h.articulo == articulo)
                        d = h.diferencia;
                contados[articulo] = hasta(lugar)[articulo] + d;
            }
            Llama("SI", numero.toUtf8().constData());
            momento += ": count " + numero.toStdString();
            if (que == 4) {
                auto linea = lugares.begin();
                std::advance(linea, entre(0, int(lugares.size()) - 1));
                const double a = std::max(0.0, contados[linea->first] + entre(-3, 3));
                momento += " line of " + linea->first.toStdString() + " retyped " + std::to_string(int(a));
                const int fila = LineaDe(linea->first);
                ASSERT_GT(fila, 0) << momento;
                ops->answerModal(QDialog::Rejected);
                CantidadTecleada(fila, QString::number(a));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ops->modalAnswers.clear();
                contados[linea->first] = a;
            } else if (que == 5) {
                QStringList faltan;
                for (const QString &a : articulos)
                    if (!lugares.count(a))
                        faltan << a;
                if (!faltan.isEmpty()) {
                    const QString articulo = faltan[entre(0, int(faltan.size()) - 1)];
                    const double a = std::max(0.0, ahora[articulo] + entre(-3, 3));
                    momento += " line of " + articulo.toStdString() + " typed below, " + std::to_string(int(a));
                    LineaContada(articulo, a);
                    ASSERT_FALSE(HasFatalFailure()) << momento;
                    contados[articulo] = a;
                    lugares[articulo] = ++reloj;
                }
            } else {
                momento += " saved again unchanged";
            }
            SCOPED_TRACE(momento);
            const QStringList antes = Todas();
            grabaSegun(reckona(numero, contados, lugares), momento);
            ASSERT_FALSE(HasFatalFailure()) << momento;
            if (que == 3)
                EXPECT_EQ(Todas(), antes) << momento;
            std::map<QString, int> vivos;
            for (const Hecho &h : hechos)
                if (h.numero == numero)
                    vivos[h.articulo] = h.lugar;
            if (vivos.empty())
                conteos.erase(numero);
            else
                conteos[numero] = vivos;
        }
        SCOPED_TRACE(momento);
        Comprueba(hasta(reloj + 1), momento);
        for (const auto &[numero, lugares] : conteos) {
            std::map<QString, double> muestra;
            for (const Hecho &h : hechos)
                if (h.numero == numero)
                    muestra[h.articulo] = hasta(h.lugar)[h.articulo] + h.diferencia;
            MuestraLoContado(numero, muestra, momento + ", count " + numero.toStdString());
        }
    }
}

} // namespace
