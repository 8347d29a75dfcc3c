// The current line in the status bar, painting rows and columns, and code
// searches in the voucher grids.
#include "GrillasFixture.h"

using namespace grillas_test;

namespace {
const QColor kAmarillo(255, 255, 0);
} // namespace

class Detalle : public GrillasTest {
protected:
    void SetUp() override
    {
        GrillasTest::SetUp();
        LayoutTodas(QStringLiteral("FC"));
        Linea(articulos, 1, {{0, " A1 "}, {1, "Tornillo M8 "}, {33, "12,5"}});
        Linea(articulos, 2, {{0, "b2"}, {1, "Tuerca"}});
        Linea(articulos, 3, {{0, "A1"}});
        Linea(tareas, 1, {{0, "T1"}, {1, "Montaje"}});
        Linea(otros, 1, {{0, " Flete "}});
        barra = std::make_unique<vb::StatusBar>();
        for (const char *k : {"P1", "P2", "P3", "P4", "stock", "Stock"})
            barra->AddPanel(QString::fromLatin1(k), QStringLiteral("antes"));
    }
    QString Panel(int i) const { return barra->PanelAt(i)->text(); }
    std::unique_ptr<vb::StatusBar> barra;
};

TEST_F(Detalle, LineaActualEnLaBarraDeEstado)
{
    articulos->SetRow(1);
    cls.MuestraDetalleArticulos(articulos, barra.get());
    EXPECT_EQ(Panel(4), QStringLiteral("A1 - Tornillo M8"));
    EXPECT_EQ(Panel(5), QStringLiteral("Stock: 12,5"));  // only the first panel keyed "Stock"
    EXPECT_EQ(Panel(6), QStringLiteral("antes"));

    articulos->SetRow(2);
    cls.MuestraDetalleArticulos(articulos, barra.get(), 2);
    EXPECT_EQ(Panel(2), QStringLiteral("b2 - Tuerca"));
    EXPECT_EQ(Panel(5), QStringLiteral("Stock: 0"));

    tareas->SetRow(1);
    cls.MuestraDetalleTareas(tareas, barra.get());
    EXPECT_EQ(Panel(4), QStringLiteral("T1 - Montaje"));
    otros->SetRow(1);
    cls.MuestraDetalleOtrosConceptos(otros, barra.get());
    EXPECT_EQ(Panel(4), QStringLiteral("Flete"));

    // The stock movement window clears panel 1 while it starts.
    cls.MuestraDetalle(QString(), barra.get(), 1);
    EXPECT_EQ(Panel(1), QString());

    // An empty line shows the separator alone; a bar without a "Stock"
    // panel shows the line only, and a missing panel is passed over.
    vb::StatusBar corta;
    corta.AddPanel(QStringLiteral("P1"));
    articulos->SetRow(1);
    articulos->SetTextMatrix(1, 0, QString());
    articulos->SetTextMatrix(1, 1, QString());
    cls.MuestraDetalleArticulos(articulos, &corta, 1);
    EXPECT_EQ(corta.PanelAt(1)->text(), QStringLiteral(" - "));
    EXPECT_NO_THROW(cls.MuestraDetalleArticulos(articulos, &corta));

    // The other displays trap nothing.
    EXPECT_THROW(cls.MuestraDetalle(QStringLiteral("x"), &corta, 4), vb::Error);
    EXPECT_THROW(cls.MuestraDetalleTareas(tareas, &corta), vb::Error);
}

TEST_F(Detalle, PintarFilaYColumna)
{
    articulos->SetRowCol(2, 3);
    cls.PintarFila(1, articulos);
    for (int c = 0; c < articulos->Cols(); ++c)
        ASSERT_EQ(articulos->CellBackColor(1, c), kAmarillo) << c;
    EXPECT_NE(articulos->CellBackColor(2, 0), kAmarillo);
    EXPECT_EQ(articulos->Row(), 1);
    EXPECT_EQ(articulos->Col(), 3);

    // The whole column, header included, in the colour given; the row is put back.
    cls.PintarColuma(8, tareas, -1, -1, 12640511);
    for (int r = 0; r < tareas->Rows(); ++r)
        EXPECT_EQ(tareas->CellBackColor(r, 8), QColor(255, 224, 192)) << r;
    EXPECT_EQ(tareas->Col(), 8);
    EXPECT_EQ(tareas->Row(), 1);

    // From after to: nothing painted, the current cell stays.
    otros->SetRowCol(1, 1);
    cls.PintarColuma(2, otros, 1, 0);
    EXPECT_NE(otros->CellBackColor(1, 2), kAmarillo);
    EXPECT_EQ(otros->Row(), 1);
    EXPECT_EQ(otros->Col(), 1);

    // A column out of the grid is passed over.
    EXPECT_NO_THROW(cls.PintarColuma(50, otros));
    EXPECT_EQ(otros->Row(), 1);
    EXPECT_THROW(cls.PintarFila(9, otros), vb::Error);
}

TEST_F(Detalle, BusquedaDeCodigos)
{
    // The header row is searched too.
    EXPECT_TRUE(cls.ExisteEnGrid(articulos, QStringLiteral("código")));
    EXPECT_TRUE(cls.ExisteEnGrid(articulos, QStringLiteral("B2 ")));
    EXPECT_FALSE(cls.ExisteEnGrid(articulos, QStringLiteral("C3")));

    struct Caso {
        vb::MSFlexGrid *grilla;
        const char *codigo;
        long ignorar;
        bool hallado;
        long fila;
    } casos[] = {
        {articulos, "a1", -1, true, 1},     {articulos, "A1", 1, true, 3},    {articulos, "b2", 2, false, -7},
        {articulos, "Código", -1, false, -7}, {tareas, " t1", -1, true, 1},   {tareas, "T1", 1, false, -7},
        {otros, "FLETE", -1, true, 1},      {otros, "", -1, false, -7},
    };
    for (const Caso &c : casos) {
        long fila = -7;
        const QString codigo = QString::fromUtf8(c.codigo);
        bool hallado = c.grilla == articulos ? cls.ArticuloRepetido(c.grilla, codigo, c.ignorar, fila)
                       : c.grilla == tareas  ? cls.TareaRepetida(c.grilla, codigo, c.ignorar, fila)
                                             : cls.OtrosConceptosRepetidos(c.grilla, codigo, c.ignorar, fila);
        EXPECT_EQ(hallado, c.hallado) << c.codigo << " " << c.ignorar;
        EXPECT_EQ(fila, c.fila) << c.codigo << " " << c.ignorar;
    }
}

TEST_F(GrillasTest, NumeroConFraccion)
{
    EXPECT_TRUE(cls.NumeroEsFraccion(2.5));
    EXPECT_TRUE(cls.NumeroEsFraccion(3.5));
    EXPECT_TRUE(cls.NumeroEsFraccion(QStringLiteral("0,25")));
    EXPECT_FALSE(cls.NumeroEsFraccion(3));
    EXPECT_FALSE(cls.NumeroEsFraccion(QStringLiteral("-12")));
    try {
        cls.NumeroEsFraccion(40000);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.Number, vb::ErrOverflow);
    }
}
