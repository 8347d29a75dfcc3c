// A count typed in bundles counts the pieces its figure names: a figure in
// bundles is kept to four decimals, so one piece of 7 is written 0,1429
// (1,0003 by the factor) and one of 21 0,0476 (0,9996). Over a lot holding
// those pieces such a count stores no difference; over one an earlier
// version left a crumb off them (1,0003, 0,9996) it leaves the lot at
// exactly the pieces counted, its row in bundles with the crumb in the
// article's unit, and the call-up shows the figure typed, in bundles. Saved
// again unchanged, every column stays. Cells are named, never numbered.
#include "LotesAnuladosFixture.h"

#include "stock/Stock_Texto.h"
#include "vb/FigureText.h"
#include "vouchers/LineasCpte.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

namespace LA = LineaArticulo;

class ConteoEnPiezasTest : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TIZA', 'TIZA BLANCA', 'UN', 10, 0, 1, 0), ('PILA', 'PILA AA', 'UN', 10, 0, 1, 0),
    ('CLAVO', 'CLAVO', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TIZA', 'BL', 'UN', 21), ('PILA', 'BL', 'UN', 7), ('CLAVO', 'BL', 'UN', 12);
)");
    }
    // Every column a save writes from the count's line.
    QStringList Conteo()
    {
        return Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANT_BL FROM "
                       "V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // L1 alone holding `lote` (none: 0).
    void Lote1(const char *articulo, double lote)
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        if (lote != 0)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', 'L1', 'UN', '   1', %2, %2, "
                      "'UN')")
                        .arg(L(articulo))
                        .arg(lote));
    }
    // A new count of L1 in bundles of `bulto`, `bultos` typed, saved.
    void Cuenta(const char *articulo, double bulto, const QString &bultos, const QByteArray &numero)
    {
        ops->clear();
        EnBlanco("SI", numero.constData(),
                 {{{LA::IdArticulo, L(articulo)}, {LA::Descripcion, L(articulo)}, {LA::IdUnidad, L("BL")},
                   {LA::IdDepositoArt, L("1")}, {LA::AuxCoeficiente, QString::number(bulto)},
                   {LA::AuxTipoCoeficiente, L("*")}, {LA::IdUnidadBase, L("UN")}, {LA::AuxPideSerie, L("0")},
                   {LA::AuxPidelote, L("-1")}, {LA::AuxNroLote, L("|L1|")}, {LA::AuxNroSerie, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, bultos);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Graba();
    }
    // The count `numero` of L1 saved, checked against a lot that held
    // `lote` and now holds `piezas`, called up and saved again unchanged.
    void Comprueba(const char *articulo, double bulto, const QString &bultos, double lote, double piezas,
                   const QByteArray &numero)
    {
        EXPECT_NEAR(Lote(articulo, "L1"), piezas, 1e-9) << Conteo().join(L(" / ")).toStdString();
        EXPECT_NEAR(SumaDeLotes(articulo), piezas, 1e-9);
        const QStringList filas = Conteo();
        const double diferencia = stocktexto::Cuatro(piezas - lote);
        if (diferencia == 0) {
            EXPECT_TRUE(filas.isEmpty()) << filas.join(L(" / ")).toStdString();
            return;
        }
        // One row, in bundles: its unit figure the difference, its bundle
        // figure that difference by its own factor, to four decimals.
        ASSERT_EQ(filas.size(), 1) << filas.join(L(" / ")).toStdString();
        const QStringList fila = filas.first().split(QLatin1Char('|'));
        EXPECT_EQ(fila[1].trimmed(), L("BL")) << filas.first().toStdString();
        EXPECT_NEAR(fila[3].toDouble(), diferencia, 1e-9) << filas.first().toStdString();
        EXPECT_EQ(fila[5].toDouble(), bulto);
        EXPECT_NEAR(fila[2].toDouble(), stocktexto::Cuatro(diferencia / bulto), 1e-9) << filas.first().toStdString();

        Llama("SI", numero.constData());
        EXPECT_EQ(vb::Trim(f->MSFlexGrid2->TextMatrix(1, LA::IdUnidad)), L("BL"));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::Cantidad), bultos) << "the call-up shows what was typed";
        Graba();
        EXPECT_EQ(Conteo(), filas) << "saved again unchanged";
        EXPECT_NEAR(Lote(articulo, "L1"), piezas, 1e-9);
    }
};

// 1, 2 and 5 pieces of 7, 21 and 12 written as the lot dialog writes them,
// counted over a lot holding those pieces, a crumb above or below them, or
// other pieces.
TEST_F(ConteoEnPiezasTest, ACountInBundlesCountsThePiecesItsFigureWrites)
{
    struct Caso {
        const char *articulo;
        double bulto;
        int piezas;
    };
    const Caso casos[] = {{"PILA", 7, 1},  {"PILA", 7, 2},  {"PILA", 7, 5},   {"TIZA", 21, 1},
                          {"TIZA", 21, 2}, {"TIZA", 21, 5}, {"CLAVO", 12, 1}, {"CLAVO", 12, 5}};
    const double sobre[] = {0, 0.0003, -0.0004, 0.0006, 3, 2.0003};
    int numero = 100;
    for (const Caso &c : casos)
        for (const double s : sobre) {
            const double lote = c.piezas + s;
            const QString bultos = vb::FigureText(stocktexto::Cuatro(c.piezas / c.bulto));
            const QByteArray cual = QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')).toUtf8();
            SCOPED_TRACE(testing::Message() << c.articulo << ": " << bultos.toStdString() << " BL counted over "
                                            << lote);
            Lote1(c.articulo, lote);
            Cuenta(c.articulo, c.bulto, bultos, cual);
            ASSERT_FALSE(HasFatalFailure());
            Comprueba(c.articulo, c.bulto, bultos, lote, c.piezas, cual);
            f->hide();
            if (HasFatalFailure())
                return;
        }
}

// Counts drawn from a seed (CONTEOPIEZAS_SEMILLA repeats one): a bundle of
// 2 to 40, a count of 0 to 12 pieces written as the lot dialog writes them,
// over a lot holding those pieces, other pieces, or either off by a crumb
// of up to 9 ten-thousandths of either sign. The lot ends at exactly the
// pieces counted, the row agrees with its factor, the call-up shows what
// was typed and a save that changes nothing keeps every column.
TEST_F(ConteoEnPiezasTest, CountsInBundlesOverASeededRun)
{
    unsigned semilla = 11402;
    if (const char *t = std::getenv("CONTEOPIEZAS_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOPIEZAS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    for (int paso = 0; paso < 16; ++paso) {
        const int bulto = entre(2, 40), piezas = entre(0, 12);
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'CLAVO'").arg(bulto));
        const int otras = entre(0, 2) == 0 ? entre(0, 15) : piezas;
        const double miga = entre(0, 2) == 0 ? 0 : entre(-9, 9) * 0.0001;
        const double lote = std::max(0.0, otras + miga);
        const QString bultos = vb::FigureText(stocktexto::Cuatro(double(piezas) / bulto));
        const QByteArray cual = QStringLiteral("%1").arg(500 + paso, 8, 10, QLatin1Char('0')).toUtf8();
        SCOPED_TRACE(testing::Message() << "step " << paso << ": " << bultos.toStdString() << " BL of " << bulto
                                        << " counted over " << lote);
        Lote1("CLAVO", lote);
        Cuenta("CLAVO", bulto, bultos, cual);
        ASSERT_FALSE(HasFatalFailure());
        Comprueba("CLAVO", bulto, bultos, lote, piezas, cual);
        f->hide();
        if (HasFatalFailure())
            return;
    }
}

// A line counting several lots in bundles, each lot's pieces written as the
// lot dialog writes them: each lot ends at exactly the pieces counted, a
// lot whose difference is only a crumb too (its row 0 in bundles and the
// crumb in the article's unit; such a lot was once left at 1,0003), and
// the article at the sum of its lots; saved again unchanged, every column
// stays; annulled, every lot holds what it held.
TEST_F(ConteoEnPiezasTest, ALineOfSeveralLotsEndsEachAtThePiecesCounted)
{
    struct Caso {
        const char *articulo;
        double bulto;
        std::vector<std::pair<const char *, double>> lotes;  // what each lot holds
        std::vector<int> piezas;                             // the pieces counted in each
    };
    const Caso casos[] = {
        {"PILA", 7, {{"L1", 1.0003}, {"L2", 2}}, {1, 3}},
        {"PILA", 7, {{"L1", 1.0003}, {"L2", 2}}, {1, 2}},
        {"PILA", 7, {{"L1", 2.9996}, {"L2", 1.0003}, {"L3", 4}}, {3, 1, 0}},
        {"TIZA", 21, {{"L1", 0.9996}, {"L2", 5}}, {1, 2}},
        {"CLAVO", 12, {{"L1", 5.0009}, {"L2", 0.9991}}, {5, 1}},
    };
    int numero = 800;
    for (const Caso &c : casos) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        QString lotes = L("|"), bultos = L("|");
        double linea = 0, antes = 0, despues = 0;
        for (size_t k = 0; k < c.lotes.size(); ++k) {
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', '%2', 'UN', '   1', %3, %3, "
                      "'UN')")
                        .arg(L(c.articulo), L(c.lotes[k].first))
                        .arg(c.lotes[k].second));
            const double b = stocktexto::Cuatro(c.piezas[k] / c.bulto);
            lotes += L(c.lotes[k].first) + L("|");
            bultos += vb::FigureText(b) + L("|");
            linea += b;
            antes += c.lotes[k].second;
            despues += c.piezas[k];
        }
        SCOPED_TRACE(testing::Message() << c.articulo << ": " << lotes.toStdString() << " counted "
                                        << bultos.toStdString());
        const QByteArray cual = QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')).toUtf8();
        Nuevo("SI", cual.constData(),
              {{{LA::IdArticulo, L(c.articulo)}, {LA::Descripcion, L(c.articulo)}, {LA::IdUnidad, L("BL")},
                {LA::IdDepositoArt, L("1")}, {LA::Cantidad, vb::FigureText(stocktexto::Cuatro(linea))},
                {LA::AuxCoeficiente, QString::number(c.bulto)}, {LA::AuxTipoCoeficiente, L("*")},
                {LA::IdUnidadBase, L("UN")}, {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("-1")},
                {LA::AuxNroLote, lotes}, {LA::AuxNroSerie, bultos}}});
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        const auto comprueba = [&](const char *momento) {
            for (size_t k = 0; k < c.lotes.size(); ++k)
                EXPECT_NEAR(Lote(c.articulo, c.lotes[k].first), c.piezas[k], 1e-9)
                    << momento << ", lot " << c.lotes[k].first << ": " << Conteo().join(L(" / ")).toStdString();
            EXPECT_NEAR(SumaDeLotes(c.articulo), despues, 1e-9) << momento;
        };
        comprueba("counted");
        // Each row agrees with its own factor, in bundles, its units the
        // difference of its lot.
        double movido = 0;
        for (const QString &fila : Conteo()) {
            const QStringList col = fila.split(QLatin1Char('|'));
            EXPECT_EQ(col[1].trimmed(), L("BL")) << fila.toStdString();
            EXPECT_NEAR(col[2].toDouble(), stocktexto::Cuatro(col[3].toDouble() / c.bulto), 1e-9) << fila.toStdString();
            movido += col[3].toDouble();
        }
        EXPECT_NEAR(movido, despues - antes, 1e-9);
        const QStringList filas = Conteo();
        Llama("SI", cual.constData());
        Graba();
        EXPECT_EQ(Conteo(), filas) << "saved again unchanged";
        comprueba("saved again unchanged");
        Anula("SI", cual.constData());
        for (const auto &[lote, q] : c.lotes)
            EXPECT_NEAR(Lote(c.articulo, lote), q, 1e-9) << "annulled, lot " << lote;
        f->hide();
        if (HasFatalFailure())
            return;
    }
}

// A count whose row holds only a crumb in the article's unit, annulled: the
// lot holds again what it held before the count.
TEST_F(ConteoEnPiezasTest, ACountOfACrumbAnnulledGivesTheLotItsCrumbBack)
{
    const struct {
        const char *articulo;
        double bulto, lote;
        const char *bultos;
    } casos[] = {{"PILA", 7, 1.0003, "0,1429"}, {"TIZA", 21, 0.9996, "0,0476"}, {"PILA", 7, 5.0006, "0,7143"}};
    int numero = 700;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.articulo << ": " << c.bultos << " BL counted over " << c.lote);
        const QByteArray cual = QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')).toUtf8();
        Lote1(c.articulo, c.lote);
        Cuenta(c.articulo, c.bulto, L(c.bultos), cual);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Conteo().size(), 1);
        EXPECT_NEAR(Lote(c.articulo, "L1"), std::round(c.lote), 1e-9);
        Anula("SI", cual.constData());
        EXPECT_TRUE(Conteo().isEmpty()) << Conteo().join(L(" / ")).toStdString();
        EXPECT_NEAR(Lote(c.articulo, "L1"), c.lote, 1e-9) << Mensajes().toStdString();
        EXPECT_NEAR(SumaDeLotes(c.articulo), c.lote, 1e-9);
        f->hide();
    }
}

} // namespace
