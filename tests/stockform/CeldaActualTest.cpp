// The cell being typed is brought into view without a row out of range:
// where the grid cannot show the line under its top row (a grid not laid
// out yet, or at its smallest), a key that leaves the editor on that line,
// the grid's last, once raised "(30009) Valor de fila no válido" before
// the save. Keys are queued for the window's editor as a person types them:
// a confirmed line of bundles over many lots, and a count in bundles after
// the bundle size changed, each saved and read back.
#include "LotesFixture.h"

#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Cifras.h"
#include "vouchers/LineasCpte.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

namespace LA = LineaArticulo;

class CeldaActualTest : public LotesTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TIZA', 'TIZA BLANCA', 'UN', 10, 0, 1, 0),
    ('PILA', 'PILA ALCALINA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TIZA', 'BL', 'UN', 21), ('PILA', 'BL', 'UN', 7);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI');
)");
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    // A cell opened by a key typed on it, the rest of `texto` typed into the
    // editor and the cell left by `tecla`.
    void Celda(int fila, int col, const QString &texto, int tecla = Qt::Key_Return)
    {
        f->MSFlexGrid2->SetRowCol(fila, col);
        Tecla(f->MSFlexGrid2, testsupport::CodigoDeTecla(texto.at(0)), texto.left(1));
        Escribe(f->txtEdit2, texto.mid(1));
        Tecla(f->txtEdit2, tecla, tecla == Qt::Key_Return ? L("\r") : tecla == Qt::Key_Escape ? L("\x1b") : QString());
    }
    // No box told of a row out of range.
    void SinFilaFueraDeRango(const char *momento)
    {
        for (const QString &p : ops->prompts())
            EXPECT_FALSE(p.contains(L("30009")) || p.contains(L("Valor de fila"))) << momento << ": " << p.toStdString();
    }
    // The grid as a window not laid out yet leaves it: too short to show a
    // line under its top row.
    void GrillaCorta()
    {
        f->hide();
        f->MSFlexGrid2->resize(400, 30);
        ASSERT_LT(f->MSFlexGrid2->height(), 2 * f->MSFlexGrid2->rowHeight(0));
    }
    // Saved from the toolbar, the confirmation answered Yes, the load
    // report No.
    void Guarda()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
};

// TIZA in bundles of 21, 24 lots of one and one of 21: the line typed cell by
// cell (article, bundles, confirmed in units, the quantity from the lot
// dialog's proposal), each cell left by Enter, Esc or an arrow on the grid's
// one line. Once Enter on the article's code, on the unit, Esc and the
// arrows raised the box; the line is saved and its rows add up to the 34
// pieces confirmed, each row's units its bundles by its factor.
TEST_F(CeldaActualTest, AConfirmedLineOverManyLotsIsTypedWithoutARowOutOfRange)
{
    struct Caso {
        const char *nombre;
        int salida;  // the key that leaves the article's and unit's cells
    };
    const Caso casos[] = {{"Enter", Qt::Key_Return}, {"arrow up", Qt::Key_Up}, {"arrow down", Qt::Key_Down}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        std::vector<std::pair<QString, double>> lotes;
        for (int k = 1; k <= 24; ++k)
            lotes.push_back({L("T%1").arg(k, 2, 10, QLatin1Char('0')), 1});
        lotes.push_back({L("T31"), 21});
        Lotes("TIZA", lotes);
        NuevaSalida();
        GrillaCorta();
        ASSERT_FALSE(HasFatalFailure());
        Celda(1, LA::IdArticulo, L("TIZA"), c.salida);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Celda(1, LA::IdUnidad, L("BL"), c.salida);
        Celda(1, LA::IdUnidadEquiv, L("UN"), c.salida);
        Celda(1, LA::CantidadEquiv, L("34"), c.salida);
        // Esc on a cell opened by mistake leaves it as it was.
        Celda(1, LA::IdUnidad, L("X"), Qt::Key_Escape);
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::IdUnidad), L("BL"));
        AceptaPropuesta();
        Celda(1, LA::Cantidad, L("1,619"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        SinFilaFueraDeRango("typed");
        Guarda();
        SinFilaFueraDeRango("saved");
        const QStringList filas = Filas(L("SELECT NroLote, Cantidad, CantidadUD, EQUIV_UDBASE FROM V_MV_STOCK "
                                          "WHERE TC = 'VS' AND Anulado = 0"));
        ASSERT_EQ(filas.size(), 25) << Mensajes().toStdString();
        double unidades = 0;
        for (const QString &fila : filas) {
            const QStringList v = fila.split(QLatin1Char('|'));
            unidades += v[2].toDouble();
            EXPECT_LE(std::abs(v[1].toDouble() * v[3].toDouble() - v[2].toDouble()),
                      stockcifras::HolguraDeFila(21) / 2 + 1e-9)
                << fila.toStdString();
        }
        EXPECT_NEAR(unidades, -34, 1e-9);
        double quedan = 0;
        for (const auto &l : lotes)
            quedan += SaldoLote("TIZA", l.first.toUtf8().constData());
        EXPECT_NEAR(quedan, 24 + 21 - 34, 1e-9);
        ops->clear();
    }
}

// A count of PILA in bundles of 7 on lot P11, the bundle size then changed to
// 14, called up and its own figure typed again on the short grid: the cell
// left by Enter, Esc or an arrow tells no row out of range, and the save
// keeps every column of the count's row.
TEST_F(CeldaActualTest, ACountInBundlesAfterTheBundleSizeChangedIsTypedWithoutARowOutOfRange)
{
    Lotes("PILA", {{L("P11"), 3}});
    ops->clear();
    Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
    Comprobante(L("SI"), L("00000002"),
                {{{LA::IdArticulo, L("PILA")}, {LA::Descripcion, L("PILA ALCALINA")}, {LA::IdUnidad, L("UN")},
                  {LA::IdDepositoArt, L("1")}, {LA::IdUnidadBase, L("UN")}, {LA::AuxPideSerie, L("0")},
                  {LA::AuxPidelote, L("-1")}, {LA::AuxNroLote, L("|P11|")}, {LA::AuxNroSerie, L("||")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    GrillaCorta();
    ASSERT_FALSE(HasFatalFailure());
    // The unit typed as bundles, the count of 2 bundles (14 pieces); the lot
    // line's dispatch dialog is left with Esc, which keeps its lot.
    Celda(1, LA::IdUnidad, L("BL"), Qt::Key_Up);
    ops->answerModal(QDialog::Rejected);
    Celda(1, LA::Cantidad, L("2"));
    ops->modalAnswers.clear();
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    SinFilaFueraDeRango("typed");
    Guarda();
    const auto cuenta = [&] {
        return Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD, EQUIV_UDBASE, CANT_BL FROM V_MV_STOCK "
                       "WHERE TC = 'SI' AND Anulado = 0"));
    };
    const QStringList filas = cuenta();
    ASSERT_EQ(filas.size(), 1) << Mensajes().toStdString();
    EXPECT_NEAR(SaldoLote("PILA", "P11"), 14, 1e-9) << filas.join(L(" / ")).toStdString();

    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 14 WHERE IdArticulo = 'PILA'"));
    for (int salida : {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_Up), int(Qt::Key_Down)}) {
        SCOPED_TRACE(salida);
        ops->clear();
        LlamaPorNumero(L("SI"), L("00000002"));
        ASSERT_FALSE(HasFatalFailure());
        GrillaCorta();
        const QString mostrada = f->MSFlexGrid2->TextMatrix(1, LA::Cantidad);
        ops->answerModal(QDialog::Rejected);
        Celda(1, LA::Cantidad, mostrada, salida);
        ops->modalAnswers.clear();
        SinFilaFueraDeRango("typed again");
        Guarda();
        SinFilaFueraDeRango("saved again");
        EXPECT_EQ(cuenta(), filas) << "every column as it was";
        EXPECT_NEAR(SaldoLote("PILA", "P11"), 14, 1e-9);
    }
}

// Keys drawn from a seed (CELDAACTUAL_SEMILLA repeats one) over grids of 1
// to 30 lines and 20 to 300 pixels: a cell of a random line opened by a key,
// a text typed, the cell left by Enter, Esc or an arrow. The model: no box
// is shown, the cell holds the text typed (what it held, after Esc), the
// current line is one of the grid's, and the lines stay as many as typed
// (Enter on a quantity adds the next, empty one).
TEST_F(CeldaActualTest, KeysDrawnAtRandomOverGridsOfAnyHeightNeverLeaveTheRows)
{
    unsigned semilla = 10731;
    if (const char *t = std::getenv("CELDAACTUAL_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CELDAACTUAL_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    Comprobante(L("VS"), L("00000002"), {});
    f->lEsAlta = true;
    f->DetalleOn(true);
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    for (int vuelta = 0; vuelta < 60 && !HasFailure(); ++vuelta) {
        const int lineas = entre(1, 30);
        g->SetRows(lineas + 1);
        for (int r = 1; r <= lineas; ++r) {
            g->SetTextMatrix(r, LA::IdArticulo, L("TORN"));
            g->SetTextMatrix(r, LA::IdUnidad, L("UN"));
            g->SetTextMatrix(r, LA::Cantidad, L("1"));
            g->SetTextMatrix(r, LA::IdUnidadEquiv, QString());
        }
        g->resize(600, entre(20, 300));
        const int fila = entre(1, lineas);
        const int teclas[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down};
        const int tecla = teclas[entre(0, 3)];
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ": " << lineas << " lines, " << g->height()
                                        << " px, line " << fila << ", key " << tecla);
        ops->clear();
        Celda(fila, LA::IdUnidadEquiv, L("UN"), tecla);
        EXPECT_TRUE(ops->boxes.empty()) << Mensajes().toStdString();
        EXPECT_EQ(g->TextMatrix(fila, LA::IdUnidadEquiv), tecla == Qt::Key_Escape ? QString() : L("UN"));
        EXPECT_GE(g->Row(), 1);
        EXPECT_LT(g->Row(), g->Rows());
        EXPECT_EQ(g->Rows(), lineas + 1);
    }
}

} // namespace
