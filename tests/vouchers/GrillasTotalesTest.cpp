// The totals panel of a voucher window and the line counts of its grids.
#include "GrillasFixture.h"
#include "shell/ModGlobal_Look.h"

#include <QCoreApplication>

using namespace grillas_test;

namespace {

// Light yellow marks the row of a tab, light orange the row of a group of articles, and blue the
// last row of the panel.
const QColor kAmarilloClaro(255, 255, 192);
const QColor kNaranjaClaro(255, 224, 192);
const QColor kAzul(0, 0, 255);

// One row of the totals grid: its three texts and its colour.
struct Fila {
    QString descripcion, items, cantidad;
    QColor color;
    // The colour takes part in the comparison, so a row with the right texts in the wrong colour
    // fails.
    bool operator==(const Fila &) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as Fila.
// Without it a failed comparison would print raw bytes instead of the row.
void PrintTo(const Fila &f, std::ostream *os)
{
    *os << "{" << f.descripcion.toStdString() << " | " << f.items.toStdString() << " | "
        << f.cantidad.toStdString() << " | " << f.color.name().toStdString() << "}";
}

} // namespace

// Adds the groups and articles whose descriptions the panel looks up, and a tab control whose
// order must match the grids: 0 tasks, 1 articles, 2 other concepts. The grids are laid out before
// a test writes lines, since the layout cuts them back to one blank row.
class Totales : public GrillasTest {
protected:
    void SetUp() override
    {
        GrillasTest::SetUp();
        Ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro,Descripcion) VALUES ('R1','Bulonería'),('R2','Seguridad');"
                               "INSERT INTO V_TA_TipoArticulo (IdTipo,Descripcion) VALUES ('MA01','GENERICA');"
                               "INSERT INTO V_MA_ARTICULOS (IdArticulo,Descripcion) VALUES "
                               "('A1','Tornillo M8'),('A2','Tuerca M8'),('A3','Guante');"));
        pestanas = std::make_unique<vb::SSTab>();
        pestanas->AddTab(QStringLiteral("Tareas"));
        pestanas->AddTab(QStringLiteral("Artículos"));
        pestanas->AddTab(QStringLiteral("Otros Conceptos"));
        LayoutTodas(QStringLiteral("FC"));
    }
    void TearDown() override
    {
        pestanas.reset();
        GrillasTest::TearDown();
    }

    // The data rows of the totals grid (row 0 is the header).
    std::vector<Fila> Filas() const
    {
        std::vector<Fila> r;
        for (int f = 1; f < totales->Rows(); ++f) {
            // The row's colour is then read from column 0 alone, so this first makes sure that its
            // three cells agree.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(totales->CellBackColor(f, c), totales->CellBackColor(f, 0)) << "row " << f;
            r.push_back({totales->TextMatrix(f, 0), totales->TextMatrix(f, 1), totales->TextMatrix(f, 2),
                         totales->CellBackColor(f, 0)});
        }
        return r;
    }

    // With both flags off the articles are grouped by code.
    void Totaliza(bool porRubro = false, bool porTipo = false)
    {
        cls.TotalizadorControl(tareas, articulos, otros, totales, pestanas.get(), porRubro, porTipo);
    }

    std::unique_ptr<vb::SSTab> pestanas;
};

TEST_F(Totales, UnaFilaPorPestanaYUnaPorRubro)
{
    Linea(tareas, 1, {{0, "T1"}, {2, "1:30"}});
    Linea(tareas, 2, {{0, "T2"}, {2, "1:45"}});
    Linea(tareas, 3, {{0, " "}, {2, "5:00"}});
    Linea(articulos, 1, {{0, "A1"}, {8, "2"}, {27, "R1"}});
    // "r1" joins the group "R1" of the line above: 2 + 1,5 = 3,5. The next line has no group and
    // goes to "-", while the article total takes both: 3,5 + 4 = 7,5.
    Linea(articulos, 2, {{0, "A2"}, {8, "1,5"}, {27, "r1"}});
    Linea(articulos, 3, {{0, "A3"}, {8, "4"}, {27, ""}});
    Linea(articulos, 4, {{0, " "}, {8, "9"}, {27, "R2"}});  // no code: neither counted nor totalled
    Linea(otros, 1, {{0, "Flete"}});
    Linea(otros, 2, {{0, ""}});

    Totaliza(true);

    // Minutes carry into hours: 1:30 and 1:45 make 3:15.
    EXPECT_EQ(Filas(), (std::vector<Fila>{
                           {"Tareas", "2", "3:15", kAmarilloClaro},
                           {"Artículos", "3", "7,5", kAmarilloClaro},
                           {"-", "", "4", kNaranjaClaro},
                           {"R1-Bulonería", "", "3,5", kNaranjaClaro},
                           {"Otros Conceptos", "1", "", kAmarilloClaro},
                           {"", "", "", kAzul},
                       }));
    // Entry 0 belongs to the articles without a group and entry 1 to R1. R2 has no entry, because
    // its one line has no code. The search ignores blanks and letter case and returns the index.
    ASSERT_EQ(ModGlobal::gVectorTotales.size(), 2u);
    EXPECT_EQ(ModGlobal::gVectorTotales[1].Grupo, QStringLiteral("R1"));
    EXPECT_EQ(ModGlobal::BuscaEnVector(QStringLiteral(" r1 ")), 1);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Totales, PorTipoYPorCodigo)
{
    Linea(articulos, 1, {{0, "a1"}, {8, "2"}, {26, "MA01"}});
    Linea(articulos, 2, {{0, "A1"}, {8, "3"}, {26, "MA01"}});
    // A hidden tab gives no row, so the panel starts at the articles.
    pestanas->SetTabVisible(0, false);
    pestanas->SetTabVisible(2, false);

    Totaliza(false, true);
    // The "-" row is there even when no article lacks a group, with its quantity left blank.
    EXPECT_EQ(Filas(), (std::vector<Fila>{{"Artículos", "2", "5", kAmarilloClaro},
                                         {"-", "", "", kNaranjaClaro},
                                         {"MA01-GENERICA", "", "5", kNaranjaClaro},
                                         {"", "", "", kAzul}}));

    // By code, under the form met first, with the article's description.
    Totaliza();
    // The codes "a1" and "A1" add up to one group, 2 + 3 = 5, and the description is found
    // although the table holds "A1".
    EXPECT_EQ(Filas(), (std::vector<Fila>{{"Artículos", "2", "5", kAmarilloClaro},
                                         {"-", "", "", kNaranjaClaro},
                                         {"a1-Tornillo M8", "", "5", kNaranjaClaro},
                                         {"", "", "", kAzul}}));
}

TEST_F(Totales, HorasDeLasTareas)
{
    // "1.5" is one hour and a half, whereas a comma ends the number, so "1,5" counts as 1. Ninety
    // minutes carry into 1:30, and minutes are written without a leading zero, so 2:05 comes out
    // as 2:5.
    struct Caso {
        const char *horas;
        const char *total;
    } casos[] = {{"1.5", "1:30"}, {"0:90", "1:30"}, {"", "0:0"}, {"1,5", "1:0"}, {"2:05", "2:5"}};
    pestanas->SetTabVisible(1, false);
    pestanas->SetTabVisible(2, false);
    // The panel splits hours and minutes itself, whatever the hour separator
    // of the formats is.
    Configura(QStringLiteral("SeparadorHora"), QStringLiteral("."));
    for (const Caso &c : casos) {
        // The same row is rewritten for each case, so a total carried over from the previous run
        // would show in the next one.
        Linea(tareas, 1, {{0, "T1"}, {2, c.horas}});
        Totaliza();
        EXPECT_EQ(totales->TextMatrix(1, 2), QString::fromLatin1(c.total)) << c.horas;
    }
}

TEST_F(Totales, GrillasVaciasYPestanasOcultas)
{
    Totaliza();
    // A grid without lines still has the row of its tab, but there are no group rows, not even
    // "-".
    EXPECT_EQ(Filas(), (std::vector<Fila>{{"Tareas", "0", "0:0", kAmarilloClaro},
                                         {"Artículos", "0", "0", kAmarilloClaro},
                                         {"Otros Conceptos", "0", "", kAmarilloClaro},
                                         {"", "", "", kAzul}}));

    // Only the other concepts: row 1 keeps the quantity it held.
    pestanas->SetTabVisible(0, false);
    pestanas->SetTabVisible(1, false);
    Totaliza();
    // The "0:0" is what the tasks row left in row 1 on the first run; the row of the other
    // concepts writes no quantity of its own.
    EXPECT_EQ(Filas(), (std::vector<Fila>{{"Otros Conceptos", "0", "0:0", kAmarilloClaro}, {"", "", "", kAzul}}));

    // No tab: the header and one data row, its texts untouched, blue.
    pestanas->SetTabVisible(2, false);
    Totaliza();
    EXPECT_EQ(Filas(), (std::vector<Fila>{{"Otros Conceptos", "0", "0:0", kAzul}}));
}

TEST_F(Totales, UnaCantidadIlegibleVaAlCuadroDeErrores)
{
    pestanas->SetTabVisible(0, false);
    pestanas->SetTabVisible(2, false);
    Linea(articulos, 1, {{0, "A1"}, {8, "dos"}, {27, "R1"}});
    Linea(articulos, 2, {{0, "A2"}, {8, "3"}, {27, "R1"}});

    // Ignore: the line is counted without its quantity.
    ops->answerMsg(ui::vbIgnore);
    Totaliza(true);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("TotalizadorControl")));
    // Both lines have a code and count as items, but only the 3 of the second reaches the
    // quantity.
    EXPECT_EQ(totales->TextMatrix(1, 1), QStringLiteral("2"));
    EXPECT_EQ(totales->TextMatrix(1, 2), QStringLiteral("3"));

    // Abort: the panel stops where it was.
    ops->answerMsg(ui::vbAbort);
    Totaliza(true);
    EXPECT_EQ(ops->boxes.size(), 2u);
    // The header and one data row: the run stopped before it added rows for the groups.
    EXPECT_EQ(totales->Rows(), 2);
}

// ---- Counts ----

TEST_F(GrillasTest, CuentaLineasYUnidadesACuatroDecimales)
{
    LayoutTodas(QStringLiteral("FC"));
    Linea(tareas, 1, {{0, "T1"}});
    Linea(tareas, 2, {{0, " "}});
    Linea(articulos, 1, {{0, "A1"}, {8, "1,23456"}});
    // Blanks around the number are accepted. The sum 1,23456 + 0,33333 = 1,56789 is given back as
    // 1.5679, and the 100 of the next line is left out because that line has no code.
    Linea(articulos, 2, {{0, "A2"}, {8, " 0,33333 "}});
    Linea(articulos, 3, {{0, ""}, {8, "100"}});
    Linea(otros, 1, {{0, "Flete"}});

    // Starting at -1 shows that the call writes each counter, zeros included.
    long t = -1, a = -1, o = -1;
    double u = -1;
    EXPECT_EQ(cls.CuentaItems(tareas, articulos, otros, t, a, o, u), 4);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(o, 1);
    EXPECT_DOUBLE_EQ(u, 1.5679);

    EXPECT_EQ(cls.CuentaItems(nullptr, nullptr, nullptr, t, a, o, u), 0);
    EXPECT_EQ(t + a + o, 0);
    EXPECT_EQ(u, 0);

    // A quantity that is no number goes to the error box; Abort gives 0.
    Linea(articulos, 2, {{0, "A2"}, {8, "x"}});
    ops->answerMsg(ui::vbAbort);
    EXPECT_EQ(cls.CuentaItems(tareas, articulos, otros, t, a, o, u), 0);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("CuentaItems&")));
    // The return value is 0 after Abort, but the counters keep what they had reached. The
    // unreadable line is in this one, so a line is counted before its quantity is read.
    EXPECT_EQ(a, 2);
}

TEST_F(GrillasTest, LineasQueAdmiteElFormularioImpreso)
{
    // Two rows share type and letter, with limits 20 and 5, so the cases can tell which one is
    // used.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC,LETRA,USUARIO,CantLineas) VALUES "
                           "('FC','A','PC1|ana',20),('FC','A','PC2|juan',5),('FC','B',NULL,0)"));
    for (int r = 1; r <= 10; ++r)
        Linea(articulos, r, {{0, "A"}});
    for (int r = 1; r <= 5; ++r)
        Linea(tareas, r, {{0, "T"}});
    for (int r = 1; r <= 3; ++r)
        Linea(otros, r, {{0, "O"}});
    Linea(otros, 4, {{0, ""}});

    // The grids hold 10 + 5 + 3 = 18 lines, as the blank one does not count. Adding 2 gives 20,
    // which fits a limit of 20, and adding 3 gives 21, which does not.
    struct Caso {
        const char *tc, *letra;
        long agregar;
        int16_t anteriores, lineasDadas;
        bool cabe;
        int16_t lineas, usadas;
    } casos[] = {
        {"FC", "A", 2, 0, 0, true, 20, 18},    // the lowest ID decides; equality fits
        {"FC", "A", 3, 0, 0, false, 20, 18},
        {"FC", "A", -10, 0, 0, true, 20, 18},  // lines taken away
        {"FC", "B", 50, 0, 0, true, 0, -1},    // 0: no limit, the used count untouched
        {"FC", "C", 50, 0, 0, true, 0, -1},    // no row: no limit
        {"FC", "A", 0, -1, 17, false, 17, 18}, // the limit given, no query
        {"F'C", "A", 0, 0, 0, true, 0, -1},    // a quote stays inside the literal
    };
    for (const Caso &c : casos) {
        // The limit goes in and comes back through the same variable, so it is set again for each
        // case. The used count starts at -1 to show when the call leaves it alone.
        int16_t lineas = c.lineasDadas, usadas = -1;
        EXPECT_EQ(cls.ValidaCantidadLineasCpte(QString::fromLatin1(c.tc), QString::fromLatin1(c.letra), tareas,
                                               articulos, otros, lineas, usadas, c.agregar, c.anteriores),
                  c.cabe)
            << c.tc << c.letra << " +" << c.agregar;
        EXPECT_EQ(lineas, c.lineas) << c.tc << c.letra;
        EXPECT_EQ(usadas, c.usadas) << c.tc << c.letra;
    }
    EXPECT_TRUE(ops->boxes.empty());

    // Absent grids count nothing.
    int16_t lineas = 0, usadas = 0;
    // With no lines in use, the 21 to add are by themselves over the limit of 20.
    EXPECT_FALSE(cls.ValidaCantidadLineasCpte("FC", "A", nullptr, nullptr, nullptr, lineas, usadas, 21));
    EXPECT_EQ(usadas, 0);

    // An electronic voucher always fits.
    cls.esElectronica = true;
    lineas = 7;
    // 18 + 100 lines would be far over the limit of this form. The 7 passed in comes back as 0,
    // the value that stands for no limit.
    EXPECT_TRUE(cls.ValidaCantidadLineasCpte("FC", "A", tareas, articulos, otros, lineas, usadas, 100));
    EXPECT_EQ(lineas, 0);
}
