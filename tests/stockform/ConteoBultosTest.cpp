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
#include <memory>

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

class ConteoBultosTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Caso> {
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
    // The count's one live row: its units and packages.
    void Fila(double diferencia, double bultos)
    {
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad, CANT_BL FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")),
                  QStringList(L("P11|%1|%2").arg(diferencia).arg(bultos)));
        // The package balance is the plain sum of the live rows' packages.
        const double suma = Uno(L("SELECT IFNULL(SUM(CANT_BL), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                  "IdArticulo = 'PILA'")).toDouble();
        EXPECT_EQ(Bultos(), suma == 0 ? QStringList() : QStringList(L("PILA|   1|%1").arg(suma)));
        EXPECT_NEAR(Lote("PILA", "P11"), GetParam().antes + diferencia, 1e-9);
    }

    QString bultosAntes_;
};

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
    Fila(diferencia, std::round(diferencia / 7));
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
    Fila(corregida, std::round(corregida / 14));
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
