// A line's cost and factor are those of the unit it ends with: its unit
// cell typed by keys once, twice, after a call-up, in any order of units
// (the article's own, a box, a weight, one with no equivalence and then
// corrected), on plain and lot lines, saved with stock accounting on. The
// stored rows' cost, factor and the voucher's entry are compared with
// figures written by hand (the article's cost per unit times the unit's
// factor), and an earlier build's rows are kept as stored by a save that
// changes nothing.
#include "LotesFixture.h"

#include "shell/ModGlobal_Run.h"

#include <QRegularExpression>

#include <cstdlib>
#include <random>

namespace {

class CostoDeLaUnidadTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // TORN and LIJA (by lot) cost 10 a unit; a box (CJ) holds 100, a
        // kilo (KG) 10; a package (PQ) has no equivalence with either.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LIJA', 'LIJA AL AGUA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES
    ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO'), ('PQ', 'PAQUETE');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('TORN', 'KG', 'UN', 10), ('LIJA', 'CJ', 'UN', 100), ('LIJA', 'KG', 'UN', 10);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ASIENTOSXSTOCK', 'SI');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'STOCK');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('VS', 'ST');
UPDATE V_TA_MOTIVOSTOCK SET CuentaContable = '5.2.01.01';
UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.1.06.01';
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 100000, 100000, 'UN');
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        ModGlobal::gPeriodo = 2026;
        Lotes("LIJA", {{L("L1"), 50000}, {L("L2"), 50000}});
    }

    static double Factor(const QString &unidad)
    {
        return unidad == L("CJ") ? 100 : unidad == L("KG") ? 10 : 1;
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // Exit 2's rows: unit, cost, factor, one line per distinct triple.
    QStringList Filas2()
    {
        return Filas(L("SELECT DISTINCT IdUnidad, Costo, EQUIV_UDBASE FROM V_MV_STOCK WHERE TC = 'VS' AND "
                       "IdComprobante = '000100000002X' AND Anulado = 0"));
    }
    // What the voucher takes out, in the line's unit, summed over its rows.
    double Cantidad2()
    {
        return -Uno(L("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '000100000002X' "
                      "AND Anulado = 0"))
                    .toDouble();
    }
    // Its entry: each account's side and amount.
    QStringList Asiento()
    {
        return Filas(L("SELECT Cuenta, [DEBE-HABER], CAST(Importe AS bigint) FROM MV_ASIENTOS WHERE TC = 'VS' AND "
                       "NUMERO = '00000002' ORDER BY [DEBE-HABER]"));
    }
    static QString Cifra(double v) { return QString::number(v, 'g', 15); }
    // What a line of `cantidad` in `unidad` must store.
    void Espera(const QString &unidad, double cantidad, const char *momento)
    {
        SCOPED_TRACE(momento);
        const double costo = 10 * Factor(unidad);
        EXPECT_EQ(Filas2(), QStringList{unidad + L("|") + Cifra(costo) + L("|") + Cifra(Factor(unidad))});
        EXPECT_DOUBLE_EQ(Cantidad2(), cantidad);
        const QString importe = Cifra(costo * cantidad);
        EXPECT_EQ(Asiento(), (QStringList{L("5.2.01.01|D|") + importe, L("1.1.06.01|H|") + importe}));
    }

    // The unit cell confirmed with `teclas` ("CJ\r" typed, "\r\r" its text
    // confirmed as it stands); a unit with no equivalence is refused by name.
    void Unidad(int fila, const QString &teclas, bool lote)
    {
        // "\r\r" confirms what the cell holds.
        QString unidad = QString(teclas).remove(L("\r"));
        if (unidad.isEmpty())
            unidad = f->MSFlexGrid2->TextMatrix(fila, 5).trimmed();
        if (unidad == L("PQ")) {
            ops->answerMsg(ui::vbOK);
            TecleaEnGrilla(fila, 5, teclas);
            ASSERT_EQ(ops->prompts().value(ops->prompts().size() - 1),
                      L("La Unidad Informada no Tiene Equivalencias con la unidad Base"))
                << Mensajes().toStdString();
            return;
        }
        // A unit changed on a line holding lots asks for them again.
        if (lote && !unidad.isEmpty())
            AceptaPropuesta();
        TecleaEnGrilla(fila, 5, teclas);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // A new exit of one line of `articulo`, its units confirmed in order,
    // then its quantity.
    void Nueva(const char *articulo, const QStringList &unidades, const QString &cantidad)
    {
        NuevaSalida();
        const bool lote = QString::fromLatin1(articulo) == L("LIJA");
        TecleaEnGrilla(1, 0, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        for (const QString &u : unidades) {
            Unidad(1, u, false);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        if (lote)
            AceptaPropuesta();
        TecleaEnGrilla(1, 8, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Graba();
    }
};

struct Caso {
    const char *articulo;
    QStringList unidades;  // the unit cell's confirmations, in order
    QString ultima;        // the unit the line ends with
};

// The unit cell confirmed in every order, plain and lot lines: the stored
// cost is 10 times the last unit's factor, the factor that unit's, the
// entry the cost times the quantity; called up with the unit cell confirmed
// again, or saved unchanged, the rows stay.
TEST_F(CostoDeLaUnidadTest, TheCostAndFactorAreTheLastUnitsHoweverOftenItsCellWasConfirmed)
{
    const Caso casos[] = {
        {"TORN", {L("CJ\r")}, L("CJ")},
        {"TORN", {L("CJ\r"), L("\r\r")}, L("CJ")},
        {"TORN", {L("CJ\r"), L("\r\r"), L("\r\r")}, L("CJ")},
        {"TORN", {L("CJ\r"), L("KG\r")}, L("KG")},
        {"TORN", {L("CJ\r"), L("UN\r")}, L("UN")},
        {"TORN", {L("KG\r"), L("CJ\r"), L("UN\r"), L("KG\r")}, L("KG")},
        {"TORN", {L("PQ\r"), L("UN\r")}, L("UN")},
        {"TORN", {L("CJ\r"), L("PQ\r"), L("UN\r")}, L("UN")},
        {"TORN", {L("CJ\r"), L("PQ\r"), L("CJ\r")}, L("CJ")},
        {"TORN", {L("UN\r"), L("\r\r")}, L("UN")},
        {"LIJA", {L("CJ\r"), L("\r\r")}, L("CJ")},
        {"LIJA", {L("CJ\r"), L("KG\r")}, L("KG")},
        {"LIJA", {L("CJ\r"), L("UN\r")}, L("UN")},
        {"LIJA", {L("PQ\r"), L("UN\r")}, L("UN")},
    };
    for (const Caso &c : casos) {
        const QString traza = L(c.articulo) + L(" ") + c.unidades.join(L(" ")).replace(L("\r"), L("⏎"));
        SCOPED_TRACE(traza.toStdString());
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'; DELETE FROM MV_ASIENTOS"));
        Nueva(c.articulo, c.unidades, L("2"));
        if (HasFatalFailure())
            return;
        Espera(c.ultima, 2, "saved");
        const QStringList filas = Filas(L("SELECT * FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY NroLote"));

        // Called up, the unit cell confirmed as it stands, saved.
        LlamaSalida();
        Unidad(1, L("\r\r"), false);
        Graba();
        Espera(c.ultima, 2, "called up, its unit confirmed again");

        // Called up and saved unchanged: the same rows.
        LlamaSalida();
        Graba();
        Espera(c.ultima, 2, "saved again unchanged");
        EXPECT_EQ(Filas(L("SELECT * FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY NroLote")).size(), filas.size());
    }
}

// A called-up line's unit typed over: its cost and factor become the new
// unit's, reckoned from the cost per unit its row stored.
TEST_F(CostoDeLaUnidadTest, ACalledUpLinesUnitTypedOverTakesTheNewUnitsCostAndFactor)
{
    const Caso casos[] = {
        {"TORN", {L("CJ\r"), L("KG\r")}, L("KG")},
        {"TORN", {L("CJ\r"), L("UN\r")}, L("UN")},
        {"TORN", {L("UN\r"), L("CJ\r")}, L("CJ")},
        {"TORN", {L("KG\r"), L("PQ\r"), L("KG\r")}, L("KG")},
        {"LIJA", {L("KG\r"), L("CJ\r")}, L("CJ")},
        {"LIJA", {L("CJ\r"), L("UN\r")}, L("UN")},
    };
    for (const Caso &c : casos) {
        const QString traza = L(c.articulo) + L(" ") + c.unidades.join(L(" ")).replace(L("\r"), L("⏎"));
        SCOPED_TRACE(traza.toStdString());
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'; DELETE FROM MV_ASIENTOS"));
        Nueva(c.articulo, {c.unidades.front()}, L("3"));
        if (HasFatalFailure())
            return;
        Espera(c.unidades.front().chopped(1), 3, "saved");
        LlamaSalida();
        const bool lote = QString::fromLatin1(c.articulo) == L("LIJA");
        for (qsizetype k = 1; k < c.unidades.size(); ++k) {
            Unidad(1, c.unidades[k], lote);
            if (HasFatalFailure())
                return;
        }
        Graba();
        Espera(c.ultima, 3, "called up, its unit typed over");
        LlamaSalida();
        Graba();
        Espera(c.ultima, 3, "saved again unchanged");
    }
}

// An earlier build's exit whose rows hold a cost converted twice, another
// unit's factor on a row in the article's unit, or a factor of 0: called
// up and saved unchanged, every row is written as it was stored (a factor
// of 0 on a row in the article's own unit is written as that unit's 1, as
// the call-up mends a 0 its figures disagree with), its entry the stored
// cost times the quantity.
TEST_F(CostoDeLaUnidadTest, AnEarlierBuildsRowsAreKeptAsStoredByASaveThatChangesNothing)
{
    struct Fila {
        const char *unidad;
        double cantidad, costo, factor;
    };
    const Fila filas[] = {{"CJ", 2, 100000, 100}, {"UN", 2, 1000, 100}, {"UN", 3, 10, 0}, {"KG", 1, 10000, 10}};
    for (const Fila &fila : filas) {
        SCOPED_TRACE(fila.unidad + std::string(" ") + std::to_string(fila.costo));
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'; DELETE FROM MV_ASIENTOS; DELETE FROM V_MV_CTROL_CPTE"));
        const double base = fila.cantidad * (QString::fromLatin1(fila.unidad) == L("UN") ? 1 : fila.factor);
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                  "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Costo, EQUIV_UDBASE, IdMotivoStock) VALUES ('VS', "
                  "'000100000002X', 1, '20261213', '   1', 'TORN', 'TORNILLO', '%1', %2, %3, 'UN', %4, %5, '   1')")
                    .arg(L(fila.unidad), Cifra(-fila.cantidad), Cifra(-base), Cifra(fila.costo), Cifra(fila.factor)));
        Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('VS', '0001', '00000002', 'X')"));
        const QString columnas = L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Costo, EQUIV_UDBASE "
                                   "FROM V_MV_STOCK WHERE TC = 'VS'");
        QStringList antes = Filas(columnas);
        LlamaSalida();
        Graba();
        if (fila.factor == 0)
            antes.replaceInStrings(QRegularExpression(L("\\|0$")), L("|1"));
        EXPECT_EQ(Filas(columnas), antes);
        const QString importe = Cifra(fila.cantidad * fila.costo);
        EXPECT_EQ(Asiento(), (QStringList{L("5.2.01.01|D|") + importe, L("1.1.06.01|H|") + importe}));
    }
}

// Seeded: a line of either article, its unit cell confirmed a random
// number of times with random units (refused ones among them), before and
// after call-ups, its quantity retyped now and then; every save stores the
// cost and factor of the unit the line ends with and an entry of the cost
// times what the rows take out.
TEST_F(CostoDeLaUnidadTest, SeededUnitConfirmationsStoreTheLastUnitsCostAndFactor)
{
    unsigned semilla = 14103;
    if (const char *t = std::getenv("COSTOUNIDAD_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (COSTOUNIDAD_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList unidades = {L("UN"), L("CJ"), L("KG"), L("PQ")};
    for (int vuelta = 0; vuelta < 4 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'; DELETE FROM MV_ASIENTOS"));
        const char *articulo = entre(0, 1) ? "LIJA" : "TORN";
        const bool lote = QString::fromLatin1(articulo) == L("LIJA");
        QStringList teclas;
        QString ultima = L("UN"), celda = L("UN");
        for (int k = entre(0, 4); k > 0; --k) {
            const QString u = entre(0, 3) == 0 ? QString() : unidades[entre(0, 3)];
            teclas << (u.isEmpty() ? L("\r\r") : u + L("\r"));
            if (!u.isEmpty())
                celda = u;
            if (!u.isEmpty() && u != L("PQ"))
                ultima = u;
        }
        // A line left on a refused unit is refused by the save: the person
        // puts a sound one last.
        if (celda == L("PQ")) {
            ultima = unidades[entre(0, 2)];
            teclas << ultima + L("\r");
        }
        double cantidad = entre(1, 9);
        SCOPED_TRACE((L(articulo) + L(" ") + teclas.join(L(" ")).replace(L("\r"), L("⏎"))).toStdString());
        Nueva(articulo, teclas, QString::number(cantidad));
        if (HasFatalFailure())
            return;
        Espera(ultima, cantidad, "saved");
        for (int llamada = entre(1, 3); llamada > 0 && !HasFailure(); --llamada) {
            LlamaSalida();
            QString cambio;
            for (int k = entre(0, 3); k > 0; --k) {
                const QString u = entre(0, 2) == 0 ? QString() : unidades[entre(0, 3)];
                const QString t = u.isEmpty() ? L("\r\r") : u + L("\r");
                cambio += t;
                // A lot line whose unit differs from the one its cell held
                // (a refused one included) asks for its lots again.
                Unidad(1, t, lote && u != L("PQ"));
                if (HasFatalFailure())
                    return;
                if (!u.isEmpty() && u != L("PQ"))
                    ultima = u;
            }
            if (f->MSFlexGrid2->TextMatrix(1, 5).trimmed() == L("PQ")) {
                const QString u = unidades[entre(0, 2)];
                cambio += u + L("\r");
                Unidad(1, u + L("\r"), lote);
                ultima = u;
            }
            if (entre(0, 2) == 0) {
                cantidad = entre(1, 9);
                if (lote)
                    AceptaPropuesta();
                TecleaEnGrilla(1, 8, QString::number(cantidad) + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ops->modalAnswers.clear();
                cambio += L(" q") + QString::number(cantidad);
            }
            SCOPED_TRACE(("called up: " + cambio.replace(L("\r"), L("⏎"))).toStdString());
            Graba();
            Espera(ultima, cantidad, "saved after the call-up");
        }
    }
}

} // namespace
