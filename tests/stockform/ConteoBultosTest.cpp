// A count of an article kept in units and counted in bundles too (PILA, 1
// BL = 7, lot P11): after the bundle size is changed to 14, the count
// called up and saved with its own figure typed again, or not typed at all,
// stores every column as it was, its package figure too, and the package
// balance stays; a count corrected after the change stores the package
// figure its new difference makes at today's size, and saved again
// unchanged keeps it. Once the figure typed again took the packages at 14
// and a count of 6 over 1 (CANT_BL 1) was rewritten to CANT_BL 0.
#include "LotesAnuladosFixture.h"

#include "shell/ModGlobal_Run.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <memory>
#include <tuple>

namespace {

struct Caso {
    const char *nombre;
    double antes;       // what lot P11 holds before the count
    const char *contado;
    const char *nuevo;  // typed over the called-up count (null: saved without typing)
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoDeBultos : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('PILA', 'PILA ALCALINA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('PILA', 'BL', 'UN', 7);
)");
    }
    void SetUp() override
    {
        AnulaYBajaTest::SetUp();
        // Packages are counted in bundles.
        bultosAntes_ = ModGlobal::gUnidadBL;
        ModGlobal::gUnidadBL = L("BL");
    }
    void TearDown() override
    {
        ModGlobal::gUnidadBL = bultosAntes_;
        AnulaYBajaTest::TearDown();
    }

    // The counted figure typed over the count's line; the dispatch dialog
    // of the lot line is left with Esc, which keeps its lot.
    void Teclea(const QString &contado)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, contado);
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // Every column a save writes from the count's line, row by row.
    QStringList Conteo()
    {
        return Filas(L("SELECT Secuencia, IdArticulo, NroLote, IdDeposito, IdPosicion, IdUnidad, Cantidad, CantidadUD, "
                       "IdUnidadBase, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, Costo, Anulado FROM V_MV_STOCK "
                       "WHERE TC = 'SI' ORDER BY ID"));
    }
    QStringList Bultos()
    {
        return Filas(L("SELECT IDARTICULO, IDDEPOSITO, CANT_BL FROM STK_SALDOS_BULTOS ORDER BY IDARTICULO"));
    }
    // The count's one live row: its units and packages, the lot holding
    // `antes` and that row.
    void Fila(double antes, double diferencia, double bultos)
    {
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad, CANT_BL FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")),
                  QStringList(L("P11|%1|%2").arg(diferencia).arg(bultos)));
        // The package balance is the plain sum of the live rows' packages.
        const double suma = Uno(L("SELECT IFNULL(SUM(CANT_BL), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                  "IdArticulo = 'PILA'")).toDouble();
        EXPECT_EQ(Bultos(), suma == 0 ? QStringList() : QStringList(L("PILA|   1|%1").arg(suma)));
        EXPECT_NEAR(Lote("PILA", "P11"), antes + diferencia, 1e-9);
    }

    QString bultosAntes_;
};

class ConteoBultosTest : public ConteoDeBultos, public ::testing::WithParamInterface<Caso> {};

TEST_P(ConteoBultosTest, TheCountKeepsItsPackagesUnlessItsFigureChanges)
{
    const Caso &c = GetParam();
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'PILA', 'P11', 'UN', '   1', %1, %1, 'UN')")
                .arg(c.antes));
    ops->clear();
    EnBlanco("SI", "00000002",
             {{{0, L("PILA")}, {1, L("PILA ALCALINA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
               {22, L("-1")}, {23, L("|P11|")}, {24, L("||")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    MuestraVentana();
    Teclea(L(c.contado));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    const double diferencia = L(c.contado).toDouble() - c.antes;
    // Packages of the difference by 7.
    Fila(c.antes, diferencia, std::round(diferencia / 7));
    const QStringList filas = Conteo(), bultos = Bultos();

    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 14 WHERE IdArticulo = 'PILA'"));
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L(c.contado)) << "the call-up shows what was counted";
    if (c.nuevo)
        Teclea(L(c.nuevo));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    if (!c.nuevo || L(c.nuevo) == L(c.contado)) {
        EXPECT_EQ(Conteo(), filas) << "every column as it was";
        EXPECT_EQ(Bultos(), bultos);
        return;
    }
    // Corrected: the packages its new difference makes by 14.
    const double corregida = L(c.nuevo).toDouble() - c.antes;
    Fila(c.antes, corregida, std::round(corregida / 14));
    const QStringList corregidas = Conteo(), bultosCorregidos = Bultos();
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L(c.nuevo));
    Teclea(L(c.nuevo));
    Graba();
    EXPECT_EQ(Conteo(), corregidas) << "saved again with its own figure";
    EXPECT_EQ(Bultos(), bultosCorregidos);
}

INSTANTIATE_TEST_SUITE_P(
    Conteos, ConteoBultosTest,
    ::testing::Values(
        // 6 over 1: +5, one package by 7; by 14 it would be none.
        Caso{"SuPropiaCifra", 1, "6", "6"}, Caso{"SinTeclear", 1, "6", nullptr},
        // 1 over 15: -14, two packages out by 7, one by 14.
        Caso{"RebajadoSuPropiaCifra", 15, "1", "1"}, Caso{"RebajadoSinTeclear", 15, "1", nullptr},
        // 20 over 3: +17, two packages by 7, one by 14.
        Caso{"VariosBultosSuPropiaCifra", 3, "20", "20"},
        // Corrected to 27 (+26, two by 14) and to 40 (+39, three by 14).
        Caso{"Corregido", 1, "6", "27"}, Caso{"CorregidoTresBultos", 1, "6", "40"},
        // Lowered from 1 to 2 over 15 (-13, one out by 14).
        Caso{"RebajadoCorregido", 15, "1", "2"}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

} // namespace

namespace {

// Counts drawn from a seed (CONTEOBULTOS_SEMILLA repeats one): a bundle of 2
// to 30, a lot holding 0 to 40, a count of 1 to 60, then bundle changes and
// call-ups saved without typing, with the shown figure typed again or with
// a new one. The model: a save that changes nothing keeps every column of
// the count's rows and the package balance; a corrected count stores its new
// difference and the packages it makes at the bundle size of the day (to
// the nearest whole package); the package balance is always the plain sum
// of the live rows' packages and the lot holds what it held plus the row.
class ConteosDeBultosAlAzarTest : public ConteoDeBultos {};

TEST_F(ConteosDeBultosAlAzarTest, UnchangedSavesKeepThePackagesAndCorrectionsTakeTodaysBundle)
{
    unsigned semilla = 1072;
    if (const char *t = std::getenv("CONTEOBULTOS_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOBULTOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const auto bultos = [&](double d, int bulto, double &esperado) {
        const double b = d / bulto;
        esperado = std::round(b);
        // Near half a package the window's four-decimal figures may fall
        // either way.
        return std::abs(std::abs(b - std::trunc(b)) - 0.5) > 0.01;
    };
    for (int vuelta = 0; vuelta < 6 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        int bulto = entre(2, 30);
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PILA'").arg(bulto));
        const int antes = entre(0, 40);
        int contado = entre(1, 60);
        while (contado == antes)
            contado = entre(1, 60);
        if (antes)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'PILA', 'P11', 'UN', '   1', %1, %1, "
                      "'UN')").arg(antes));
        const QString numero = L("%1").arg(200 + vuelta, 8, 10, QLatin1Char('0'));
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ": 1 BL = " << bulto << ", lot " << antes
                                        << ", counted " << contado);
        ops->clear();
        EnBlanco("SI", numero,
                 {{{0, L("PILA")}, {1, L("PILA ALCALINA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|P11|")}, {24, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Teclea(QString::number(contado));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const auto comprueba = [&](const char *momento) {
            SCOPED_TRACE(momento);
            const double d = contado - antes;
            EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")),
                      QStringList(L("P11|%1").arg(d)));
            const double suma = Uno(L("SELECT IFNULL(SUM(CANT_BL), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                      "IdArticulo = 'PILA'")).toDouble();
            EXPECT_EQ(Bultos(), suma == 0 ? QStringList() : QStringList(L("PILA|   1|%1").arg(suma)));
            EXPECT_NEAR(Lote("PILA", "P11"), contado, 1e-9);
        };
        const auto paquetes = [&] {
            return Uno(L("SELECT CANT_BL FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")).toDouble();
        };
        comprueba("saved");
        double esperado = 0;
        if (bultos(contado - antes, bulto, esperado)) {
            EXPECT_EQ(paquetes(), esperado);
        }
        for (int paso = 0; paso < 5 && !HasFailure(); ++paso) {
            const int que = entre(0, 3);
            if (que == 0) {
                bulto = entre(2, 30);
                Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PILA'").arg(bulto));
                continue;
            }
            int nuevo = contado;
            if (que == 3)
                while (nuevo == contado || nuevo == antes)
                    nuevo = entre(1, 60);
            SCOPED_TRACE(testing::Message() << "step " << paso << ": 1 BL = " << bulto
                                            << (que == 1 ? ", not typed" : que == 2 ? ", typed again" : ", typed ")
                                            << (que == 3 ? std::to_string(nuevo) : std::string()));
            const QStringList filas = Conteo(), saldo = Bultos();
            Llama("SI", numero.toUtf8().constData());
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(contado)) << "shown";
            if (que != 1)
                Teclea(QString::number(nuevo));
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            if (nuevo == contado) {
                EXPECT_EQ(Conteo(), filas) << "every column as it was";
                EXPECT_EQ(Bultos(), saldo);
            } else {
                contado = nuevo;
                if (bultos(contado - antes, bulto, esperado)) {
                    EXPECT_EQ(paquetes(), esperado);
                }
            }
            comprueba("saved again");
        }
        f->hide();
    }
}

} // namespace

namespace {

// A count to nothing of a bundle article takes out the packages its
// balance's rows held: the article holds no units and no packages, and the
// package balance is the plain sum of the live rows' packages. Once the
// count stored no packages (the counted figure makes none) and the package
// balance kept the receipts' packages over no units. Another lot's packages
// stay; saved again unchanged, after the bundle size changed too, the count
// keeps every column.
class ConteoANadaTest : public ConteoDeBultos {};

TEST_F(ConteoANadaTest, ACountToNothingLeavesNoPackages)
{
    struct Caso {
        const char *nombre;
        std::vector<std::tuple<const char *, double, int>> recibidos;  // lot, units, packages
        const char *lote;  // counted to nothing
        double paquetesQuedan;
    };
    const Caso casos[] = {
        {"one receipt", {{"P11", 14, 2}}, "P11", 0},
        {"two receipts and an exit", {{"P11", 14, 2}, {"P11", 7, 1}, {"P11", -6, -1}}, "P11", 0},
        {"another lot stays", {{"P11", 14, 2}, {"P12", 21, 3}}, "P11", 3},
        {"a receipt without packages", {{"P11", 5, 0}}, "P11", 0},
    };
    int numero = 300;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 7 WHERE IdArticulo = 'PILA'"));
        int k = 0;
        double enLote = 0;
        for (const auto &[lote, q, bl] : c.recibidos) {
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase, CANT_BL) VALUES ('AJP', '0001%1X', 'PILA', '%2', 'UN', '   1', %3, %3, "
                      "'UN', %4)").arg(++k, 8, 10, QLatin1Char('0')).arg(L(lote)).arg(q).arg(bl));
            if (L(lote) == L(c.lote))
                enLote += q;
        }
        const QString cual = QString::number(++numero).rightJustified(8, QLatin1Char('0'));
        ops->clear();
        EnBlanco("SI", cual,
                 {{{0, L("PILA")}, {1, L("PILA ALCALINA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|%1|").arg(L(c.lote))}, {24, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Teclea(L("0"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Lote("PILA", c.lote), 0, 1e-9);
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")),
                  QStringList(L("%1|%2").arg(L(c.lote)).arg(-enLote)));
        const auto paquetes = [&](const char *lote) {
            return Uno(L("SELECT IFNULL(SUM(CANT_BL), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = 'PILA' AND "
                         "NroLote = '%1'").arg(L(lote))).toDouble();
        };
        EXPECT_EQ(paquetes(c.lote), 0) << "the lot counted to nothing holds no packages";
        const double suma = Uno(L("SELECT IFNULL(SUM(CANT_BL), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                  "IdArticulo = 'PILA'")).toDouble();
        EXPECT_EQ(suma, c.paquetesQuedan);
        EXPECT_EQ(Bultos(), suma == 0 ? QStringList() : QStringList(L("PILA|   1|%1").arg(suma)));
        const QStringList filas = Conteo(), bultos = Bultos();

        for (const int bulto : {7, 14}) {
            SCOPED_TRACE(testing::Message() << "saved again unchanged at 1 BL = " << bulto);
            Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PILA'").arg(bulto));
            Llama("SI", cual.toUtf8().constData());
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("0"));
            Teclea(L("0"));
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(Conteo(), filas);
            EXPECT_EQ(Bultos(), bultos);
        }
        f->hide();
    }
}

} // namespace

namespace {

// A count to nothing called up and corrected to a figure: its row takes the
// packages its new difference makes at today's bundle size, not those the
// count to nothing took out; the package balance is the plain sum of the
// live rows' packages, and saved again unchanged the count keeps every
// column.
class ConteoANadaCorregidoTest : public ConteoDeBultos {};

TEST_F(ConteoANadaCorregidoTest, ACorrectedCountToNothingTakesItsDifferencesPackages)
{
    struct Caso {
        double lote;
        int paquetes;  // the receipt's
        const char *corregido;
        int bulto;     // units in a bundle at the correction
    };
    const Caso casos[] = {{14, 2, "5", 7}, {14, 2, "5", 14}, {21, 3, "1", 7}, {14, 2, "20", 7}, {30, 4, "16", 7}};
    int numero = 400;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "lot " << c.lote << " (" << c.paquetes << " packages) counted 0, then "
                                        << c.corregido << " at 1 BL = " << c.bulto);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 7 WHERE IdArticulo = 'PILA'"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase, CANT_BL) VALUES ('AJP', '000100000001X', 'PILA', 'P11', 'UN', '   1', %1, "
                  "%1, 'UN', %2)")
                    .arg(c.lote)
                    .arg(c.paquetes));
        const QString cual = QString::number(++numero).rightJustified(8, QLatin1Char('0'));
        ops->clear();
        EnBlanco("SI", cual,
                 {{{0, L("PILA")}, {1, L("PILA ALCALINA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|P11|")}, {24, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Teclea(L("0"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        Fila(c.lote, -c.lote, -c.paquetes);

        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PILA'").arg(c.bulto));
        Llama("SI", cual.toUtf8().constData());
        Teclea(L(c.corregido));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const double diferencia = L(c.corregido).toDouble() - c.lote;
        Fila(c.lote, diferencia, std::round(diferencia / c.bulto));
        const QStringList filas = Conteo(), bultos = Bultos();
        Llama("SI", cual.toUtf8().constData());
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L(c.corregido));
        Graba();
        EXPECT_EQ(Conteo(), filas) << "saved again unchanged";
        EXPECT_EQ(Bultos(), bultos);
        f->hide();
    }
}

} // namespace
