// Layout of the voucher grids by the voucher type's system and the layout
// settings, and the floating editor's rules per column.
#include "GrillasFixture.h"
#include "support/Screenshot.h"
#include "shell/ModGlobal_Run.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

using namespace grillas_test;

namespace {

// One case of the parameterised layout test. The settings are stored before the layout runs, and
// the voucher type is passed as written, so blanks and letter case count. The expected widths are
// a function rather than a map because the cases are built before a test has its window, and W
// measures text in that window's font.
struct CasoLayout {
    const char *nombre;
    const char *tc;
    std::vector<std::pair<const char *, const char *>> config;
    bool maderera;
    // The expected visible widths, from W.
    std::function<Anchos(const std::function<int(int)> &W)> esperado;
};

// Widths are in twips. The maps are compared whole, so a column left out of one must be hidden.
// The description is two text widths less a fixed 480 twips: its expression follows the font, the
// deduction does not.
Anchos Stock(const std::function<int(int)> &W)
{
    return {{0, W(15)}, {1, W(39) + W(11) - 480}, {5, W(4) + W(4)}, {8, W(6) + W(7)}, {65, W(5)}, {99, W(11)}};
}

// The layout with amounts, and the base that the purchase, hidden amount and settings cases
// change. Beyond the stock columns it shows the amount (16), the final total (20), the VAT (35)
// and the taxes (42).
Anchos Ventas(const std::function<int(int)> &W)
{
    return {{0, W(15)},  {1, W(29)},  {5, W(4)},  {8, W(6)},  {16, W(11)}, {20, W(10)},
            {35, W(10)}, {42, W(10)}, {65, W(5)}, {99, W(11)}};
}

Anchos Compras(const std::function<int(int)> &W)
{
    // Starting from the sales map means that a change to the common columns reaches purchases too.
    // The three added columns are the discounts, the surcharges and the supplier's price.
    Anchos a = Ventas(W);
    a[106] = a[107] = a[108] = W(10);
    return a;
}

// Amount, total and final total hidden, their widths in the description.
Anchos SinImportes(const std::function<int(int)> &W)
{
    Anchos a = Ventas(W);
    // Has to run before the erases: a[16] on an erased key would insert it again with width 0 and
    // its room would be lost. The description ends at W(29) + W(11) + W(10). Columns 35 and 42
    // stay visible.
    a[1] += a[16] + a[20];
    a.erase(16);
    a.erase(20);
    return a;
}

} // namespace

// Each case runs on its own fixture object with a fresh database, so the settings stored by one
// case do not reach the next.
class Layout : public GrillasTest, public ::testing::WithParamInterface<CasoLayout> {};

TEST_P(Layout, ColumnasVisiblesYAnchos)
{
    const CasoLayout &c = GetParam();
    // The settings have to be in the table before LayoutArticulos, since the layout under test
    // takes its choices from them.
    for (auto &[clave, valor] : c.config)
        Configura(QString::fromLatin1(clave), QString::fromLatin1(valor));
    ModGlobal::gMaderera = c.maderera;
    // A line of an earlier voucher is gone after the layout.
    articulos->SetRows(4);
    // Row 3 lies beyond the two rows a layout leaves, so this text can only survive if the grid is
    // not cut back.
    articulos->SetTextMatrix(3, 0, QStringLiteral("VIEJO"));
    txtEdit2->show();

    LayoutArticulos(QString::fromLatin1(c.tc));

    const auto W = [this](int n) { return this->W(n); };
    EXPECT_EQ(Visibles(articulos), c.esperado(W));
    // The header and one blank row to type in.
    EXPECT_EQ(articulos->Rows(), 2);
    // Columns run from 0 to 116. The hidden ones exist as well, because they hold data of the line
    // that the user does not see.
    EXPECT_EQ(articulos->Cols(), 117);
    EXPECT_EQ(articulos->TextMatrix(1, 0), QString());
    EXPECT_FALSE(txtEdit2->isVisible());
    // An error met on the way would have left a message box here, so an empty list shows that the
    // layout ran through quietly.
    EXPECT_TRUE(ops->boxes.empty());
}

// The name of each case becomes the end of its test name, as in
// PorSistema/Layout.ColumnasVisiblesYAnchos/Stock. It must therefore be unique and hold only
// characters that gtest accepts in a name, with no blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(
    PorSistema, Layout,
    ::testing::Values(
        CasoLayout{"Stock", "SPNL", {}, false, Stock},
        CasoLayout{"StockConDeposito", "SPNL", {{"PideDepositoEnCptes", "si"}}, false,
                   [](auto &W) {
                       // The setting is stored as "si" in lower case and still counts. The
                       // warehouse column appears at four letters without taking room from another
                       // column.
                       Anchos a = Stock(W);
                       a[6] = W(4);
                       return a;
                   }},
        CasoLayout{"SistemaConBlancosYMinusculas", "AJP", {}, false, Stock},
        CasoLayout{"TipoSinFilaEsVentas", "ZZ", {}, false, Ventas},
        CasoLayout{"Compras", "FP", {}, false, Compras},
        CasoLayout{"OrdenDeProduccionOcultaImportes", "op", {{"PideDepositoEnCptes", "SI"}}, false,
                   [](auto &W) {
                       // The type comes in lower case and is still taken as a production order,
                       // which hides its amounts with no setting for it. It also keeps the
                       // warehouse column, unlike the OT and PR cases below with the same setting.
                       Anchos a = SinImportes(W);
                       a[6] = W(4);
                       return a;
                   }},
        CasoLayout{"OrdenDeTrabajoSinImportesNiDeposito", "OT",
                   {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}}, false, SinImportes},
        CasoLayout{"OrdenDeTrabajoConImportesSinDeposito", "OT",
                   {{"NoMostrarImportesEnOT", "NO"}, {"PideDepositoEnCptes", "SI"}}, false, Ventas},
        CasoLayout{"PresupuestoSinDeposito", "PR", {{"PideDepositoEnCptes", "SI"}}, false, Ventas},
        CasoLayout{"ListaYDescuentoPorArticuloEnVentas", "FC",
                   {{"V_ListaPreciosPorItemArticulos", "SI"}, {"V_DescuentoPorArticulos", "SI"}}, false,
                   [](auto &W) {
                       // Each of the two new columns takes one letter from the code and three from
                       // the description, so the code goes from W(15) to W(15) - 2 * W(1). The
                       // discount takes one more letter from the amount, which is why column 16
                       // loses W(1) once and not twice.
                       Anchos a = Ventas(W);
                       a[0] = W(15) - 2 * W(1);
                       a[1] = W(29) - 2 * W(3);
                       a[2] = W(4);
                       a[13] = W(5);
                       a[16] = W(11) - W(1);
                       return a;
                   }},
        CasoLayout{"DescuentoDeComprasConBlancos", "FP", {{"ComprasDescuentoPorArticulo", " SI "}}, false,
                   [](auto &W) {
                       // The purchase setting counts even with blanks around it, while the same
                       // value in the sales setting, two cases down, leaves the layout plain. With
                       // the discount alone, the code gives up one letter and the description
                       // three.
                       Anchos a = Compras(W);
                       a[0] = W(15) - W(1);
                       a[1] = W(29) - W(3);
                       a[13] = W(5);
                       a[16] = W(11) - W(1);
                       return a;
                   }},
        CasoLayout{"DescuentoDeVentasConBlancosNoCuenta", "FC", {{"V_DescuentoPorArticulos", " SI "}}, false, Ventas},
        CasoLayout{"DescuentoDeComprasNoValeEnVentas", "FC", {{"ComprasDescuentoPorArticulo", "SI"}}, false, Ventas},
        CasoLayout{"UnidadEquivalenteYCombustibles", "FC",
                   {{"ConfirmaUDEquiv", "SI"}, {"TransporteCombustibles", "SI"}}, false,
                   [](auto &W) {
                       // Both settings are on together, so the three columns are checked as a
                       // group. No other column gives up width for them.
                       Anchos a = Ventas(W);
                       a[10] = W(7);
                       a[11] = W(9);
                       a[95] = W(10);
                       return a;
                   }},
        CasoLayout{"Maderera", "FC", {}, true,
                   [](auto &W) {
                       // Thickness, width and length appear, and the amount moves from column 16
                       // to column 15, so 16 has to leave the map. The last case sets the same
                       // flag on a stock voucher and expects no change.
                       Anchos a = Ventas(W);
                       a[3] = a[4] = a[9] = W(7);
                       a[14] = W(4);
                       a[15] = W(9);
                       a.erase(16);
                       a[89] = W(10);
                       return a;
                   }},
        CasoLayout{"MadereraSoloEnVentas", "SPNL", {}, true, Stock}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(GrillasTest, TitulosDeStockYDeVentas)
{
    LayoutArticulos(QStringLiteral("SPNL"));
    // Captions are written on hidden columns as well: 2, 7 and 12 have no width in a stock layout
    // but keep their names. The grid lays out by column number, so a shifted index would show up
    // here.
    EXPECT_EQ(Titulos(articulos, {0, 1, 5, 6, 8, 65, 99, 2, 7, 12, 9, 23, 24}),
              (QStringList{"Código", "Descripción", "UD", "Dep.", "Cant.", "Bl/Pq", "Cod.Proveedor", "Lista",
                           "Imp. Lista", "% Dto.", "AuxCoeficiente", "AuxNroLote", "AuxNroSerie"}));
    // In stock vouchers the amount columns have no caption; the headers
    // given and then emptied end empty.
    for (int c : {13, 20, 35, 42, 95, 48, 63, 70, 88, 89, 96, 87, 40, 75, 84, 102, 115})
        EXPECT_EQ(articulos->TextMatrix(0, c), QString()) << c;

    // The same grid is laid out again for another type, so captions that were empty for stock must
    // now be filled in.
    LayoutArticulos(QStringLiteral("FC"));
    EXPECT_EQ(Titulos(articulos, {13, 16, 17, 20, 35, 42, 95, 106, 107, 108, 116}),
              (QStringList{"% Dto.", "Importe", "Total", "TOTAL", "IVA", "Impuestos", "ITC", "Descuentos",
                           "Recargos", "Precio Proveedor", "AuxCodigoPercepcion"}));
    // Without the gMaderera flag this column has no caption, and the next layout, with the flag
    // on, gives it one.
    EXPECT_EQ(articulos->TextMatrix(0, 89), QString());

    ModGlobal::gMaderera = true;
    LayoutArticulos(QStringLiteral("FC"));
    EXPECT_EQ(Titulos(articulos, {3, 4, 9, 14, 15, 89}),
              (QStringList{"Espesor", "Ancho", "Largo", "UDP", "Importe", "ML/M2"}));
}

TEST_F(GrillasTest, DevolucionMuestraLoteYSerie)
{
    LayoutArticulos(QStringLiteral("DVPE"));
    EXPECT_EQ(Titulos(articulos, {23, 24}), (QStringList{"Nro. Lote", "Nro. Serie"}));
    // The width is measured on a longer text than the caption: "Nro. de Lote" for a column headed
    // "Nro. Lote". Column 24 works the same way, and neither uses a count of letters "X".
    EXPECT_EQ(articulos->ColWidth(23), vb::TextWidth(ventana.get(), QStringLiteral("Nro. de Lote")));
    EXPECT_EQ(articulos->ColWidth(24), vb::TextWidth(ventana.get(), QStringLiteral("Nro. de Serie")));
}

TEST_F(GrillasTest, EncabezadoDelArticuloEnMayusculaInicial)
{
    // A null value stands for a setting with no row at all. That and a blank value fall back to
    // "Código"; other texts get a capital at the start of each word and small letters after it,
    // the Ñ included.
    struct Caso {
        const char *valor;
        const char *titulo;
    } casos[] = {{nullptr, "Código"}, {"   ", "Código"}, {"MATERIAL DE PAÑOL", "Material De Pañol"},
                 {"insumo", "Insumo"}};
    for (const Caso &c : casos) {
        // The cases share one database, so the row of the previous case has to go first, or the
        // null case would still find a name.
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'NombreArticulos'"));
        if (c.valor)
            Configura(QStringLiteral("NombreArticulos"), QString::fromUtf8(c.valor));
        LayoutArticulos(QStringLiteral("SPNL"));
        EXPECT_EQ(articulos->TextMatrix(0, 0), QString::fromUtf8(c.titulo)) << (c.valor ? c.valor : "(none)");
    }
}

TEST_F(GrillasTest, NingunaColumnaSalvoElCodigoPasaElAnchoDeLaGrilla)
{
    articulos->resize(vb::TwipsToPixelsX(W(13)), 200);
    const int limite = vb::Width(articulos) - 400;
    // These three checks guard the test itself. With a font where W(15) and W(11) fit under the
    // limit, or W(8) does not, the expectations below would no longer tell a capped column from a
    // free one.
    ASSERT_GT(W(15), limite);
    ASSERT_GT(W(11), limite);
    ASSERT_LT(W(8), limite);

    LayoutArticulos(QStringLiteral("SPNL"));
    EXPECT_EQ(articulos->ColWidth(0), W(15));
    EXPECT_EQ(articulos->ColWidth(1), limite);
    // The quantity asks for W(6) + W(7), about the full width of the grid, so it is capped too.
    EXPECT_EQ(articulos->ColWidth(8), limite);
    EXPECT_EQ(articulos->ColWidth(99), limite);
    EXPECT_EQ(articulos->ColWidth(5), W(8));
    EXPECT_EQ(articulos->ColWidth(65), W(5));
    // The cap is an upper bound: a hidden column stays at 0 and is not raised to the limit.
    EXPECT_EQ(articulos->ColWidth(2), 0);

    // Narrower than 400 twips: every column but the code is hidden, none
    // comes back at the control's own width.
    articulos->resize(vb::TwipsToPixelsX(300), 200);
    LayoutArticulos(QStringLiteral("SPNL"));
    // The limit is now about 300 - 400 = -100 twips. Columns that would be capped at it must end
    // hidden, and the code column, which has no cap, keeps its width.
    EXPECT_EQ(Visibles(articulos), (Anchos{{0, W(15)}}));
}

TEST_F(GrillasTest, ElProgramaDeMovimientosDeStockTomaComoStockUnTipoDesconocido)
{
    const QString nombre = QCoreApplication::applicationName();
    // The same type "ZZ" gives the sales layout in the parameterised cases. The name is set in
    // lower case to show that the comparison ignores it.
    QCoreApplication::setApplicationName(ClsCmnCptes::ProgramaMovimientosStock.toLower());
    LayoutArticulos(QStringLiteral("ZZ"));
    // The application name belongs to the whole process, so it is put back before the checks and
    // later tests find it as it was.
    QCoreApplication::setApplicationName(nombre);
    const auto W = [this](int n) { return this->W(n); };
    EXPECT_EQ(Visibles(articulos), Stock(W));
}

TEST_F(GrillasTest, LasCuatroGrillasDeUnaOrdenDeTrabajoSinImportes)
{
    Configura(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("si"));
    txtEdit3->setText(QStringLiteral("resto"));
    totales->SetRows(9);
    // Reserved columns (tasks 21 and 22, other concepts 6) keep the
    // control's own width.
    const auto tareasVisibles = [&] {
        Anchos a = Visibles(tareas);
        // Indexing the map inserts 0 for a column that is not visible, so a hidden reserved column
        // fails here. The expected width comes from a newly made grid.
        EXPECT_EQ(a[21], vb::MSFlexGrid().ColWidth(0));
        EXPECT_EQ(a[22], a[21]);
        a.erase(21);
        a.erase(22);
        return a;
    };

    // The flags read the type as given: " OT " hides nothing.
    LayoutTodas(QStringLiteral(" OT "));
    EXPECT_EQ(tareasVisibles(), (Anchos{{0, W(7)}, {1, W(37)}, {2, W(7)}, {3, W(11)}, {4, W(11)}}));

    LayoutTodas(QStringLiteral("OT"));
    // The hours and both amount columns are hidden, and their W(7), W(11) and W(11) go to the
    // description.
    EXPECT_EQ(tareasVisibles(), (Anchos{{0, W(7)}, {1, W(37) + W(11) + W(11) + W(7)}}));
    EXPECT_EQ(Titulos(tareas, {0, 1, 2, 3, 4, 5, 6, 7, 12, 20, 23}),
              (QStringList{"Código", "Descripción", "Cantidad", "Importe", "Total", "AuxEsExento", "ImporteSinIVA",
                           "AuxObservAdic", "AuxFechaREALInicio", "AuxFhEntrega", "AuxTasaIVA"}));
    EXPECT_EQ(tareas->Cols(), 24);
    EXPECT_EQ(tareas->Rows(), 2);
    EXPECT_EQ(tareas->ColAlignment(1), 1);

    // The detail takes the W(8) of each of the two hidden amount columns, 1 and 2.
    EXPECT_EQ(Visibles(otros), (Anchos{{0, W(20) + W(8) + W(8)}, {6, vb::MSFlexGrid().ColWidth(0)}}));
    EXPECT_EQ(Titulos(otros, {0, 1, 2, 3, 4, 5}),
              (QStringList{"Detalle", "Importe S/Iva", "Importe", "Cuenta", "", ""}));
    EXPECT_EQ(otros->Cols(), 7);
    EXPECT_EQ(txtEdit3->text(), QString());

    // The nine rows set above are cut down to five, so the totals grid starts at a fixed size
    // whatever it held.
    EXPECT_EQ(totales->Rows(), 5);
    EXPECT_EQ(totales->Cols(), 3);
    EXPECT_EQ(Visibles(totales), (Anchos{{0, W(50)}, {1, W(15)}, {2, W(10)}}));
    EXPECT_EQ(Titulos(totales, {0, 1, 2}), (QStringList{"Descripcion", "Cantidad ITEM'S", "Cantidad"}));

    // Production orders hide the task amounts but not the hours.
    LayoutTodas(QStringLiteral("OP"));
    EXPECT_EQ(tareasVisibles(), (Anchos{{0, W(7)}, {1, W(37) + W(11) + W(11)}, {2, W(7)}}));
    EXPECT_FALSE(txtEdit->isVisible());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(GrillasTest, UnaGrillaSinSuEditorOUnTipoQueNoSeLeeLlegaAlLlamador)
{
    EXPECT_THROW(cls.InicializaGrids(tareas, nullptr, nullptr, nullptr, nullptr, nullptr, ventana.get(),
                                     QStringLiteral("FC")),
                 vb::Error);
    EXPECT_EQ(tareas->Cols(), 24);  // laid out before the missing editor was met

    // The system query fails: the database object shows it, the layout
    // stops with the error and the grid is left as it was.
    Ejecuta(QStringLiteral("DROP TABLE V_TA_CPTE"));
    // Five columns is a mark: a layout that had started would have changed the count.
    articulos->SetCols(5);
    // The answer has to be queued before the call, because the error box opens inside it. After
    // Abort the error still goes on to the caller, and the size check below shows that just one
    // box opened.
    ops->answerMsg(ui::vbAbort);
    EXPECT_THROW(LayoutArticulos(QStringLiteral("FC")), vb::Error);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("AbrirRecordset"))) << ops->boxes[0].title.toStdString();
    EXPECT_EQ(articulos->Cols(), 5);
}

// The window's article grid laid out for the stock system, as the stock
// movement window shows it, with two lines typed in.
TEST_F(GrillasTest, CapturaDeLaGrillaDeArticulosDeStock)
{
    Configura(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("SI"));
    auto *pantalla = new QWidget;
    // Deleting the window deletes the grid, the editor, the label and the layout with it, so those
    // pointers stay bare.
    std::unique_ptr<QWidget> dueno(pantalla);
    pantalla->setFont(ventana->font());
    pantalla->setWindowTitle(QStringLiteral("Movimientos de Stock"));
    auto *v = new QVBoxLayout(pantalla);
    auto *grilla = vb::Declare(new vb::MSFlexGrid(pantalla), QStringLiteral("MSFlexGrid2"));
    auto *editor = vb::Declare(new QLineEdit(pantalla), QStringLiteral("txtEdit2"));
    v->addWidget(new QLabel(QStringLiteral("Detalle del comprobante"), pantalla));
    v->addWidget(grilla);
    pantalla->resize(980, 260);
    pantalla->show();
    // The box layout has to give the grid its final size first, since the column cap is taken from
    // the grid's width when it is laid out.
    QCoreApplication::processEvents();

    cls.InicializaGrids(nullptr, grilla, nullptr, nullptr, editor, nullptr, pantalla, QStringLiteral("SPNL"));
    Linea(grilla, 1, {{0, "TORN-M8X20"}, {1, "Tornillo hexagonal M8 x 20"}, {5, "UN"}, {6, "   1"}, {8, "120"},
                      {65, "2"}, {99, "PRV-8820"}});
    Linea(grilla, 2, {{0, "GUAN-DESC"}, {1, "Guante de descarne reforzado"}, {5, "PAR"}, {6, "   1"}, {8, "10"}});
    grilla->SetRowCol(1, 8);

    // The captions of the visible columns, in column order, and their widths.
    const auto Wp = [&](int n) { return vb::TextWidth(pantalla, QString(n, QLatin1Char('X'))); };
    QStringList titulos;
    // The map is ordered by column, so the captions come out from left to right as they are seen.
    for (auto &[c, ancho] : Visibles(grilla))
        titulos << grilla->TextMatrix(0, c);
    EXPECT_EQ(titulos, (QStringList{"Código", "Descripción", "UD", "Dep.", "Cant.", "Bl/Pq", "Cod.Proveedor"}));
    const int limite = vb::Width(grilla) - 400;
    // Applied to every expected width except that of the code column, which may pass the limit.
    const auto tope = [&](int w) { return std::min(w, limite); };
    EXPECT_EQ(Visibles(grilla), (Anchos{{0, Wp(15)},
                                        {1, tope(Wp(39) + Wp(11) - 480)},
                                        {5, tope(Wp(8))},
                                        {6, tope(Wp(4))},
                                        {8, tope(Wp(13))},
                                        {65, tope(Wp(5))},
                                        {99, tope(Wp(11))}}));
    const QImage img = testsupport::GuardaCaptura(pantalla, QStringLiteral("ClsCmnCptes_GrillaArticulosStock.png"));
    EXPECT_FALSE(img.isNull());
}

// ---- Editor rules ----

TEST_F(GrillasTest, ReglasDelEditorPorNombreYColumna)
{
    // Names match without regard to letter case or a trailing blank, and the TxtAux editors follow
    // the article columns. A length of 0 means no limit. A column without a rule, such as 18, and
    // an unknown name, such as Text1, expect empty values.
    struct Caso {
        const char *nombre;
        long columna;
        const char *campo;
        int largo;
        const char *tag;
    } casos[] = {
        {"txtedit2 ", 0, "IdArticulo", 35, "v_ma_articulos"},
        {"TxtEdit2", 1, "Descripcion", 50, ""},
        {"TXTAUX1", 5, "IdUnidad", 4, "V_TA_UNIDAD"},
        {"txtAux3", 6, "IdDepositoArt", 4, "V_TA_DEPOSITO"},
        {"TxtEdit2", 8, "Cantidad", 0, ""},
        {"TxtEdit2", 12, "ProcDtoArticuloRenglon", 0, ""},
        {"TxtEdit2", 13, "PorcDtoArticulo", 0, ""},
        {"TxtEdit2", 18, "", 0, ""},
        {"TxtEdit2", 95, "ITC", 0, ""},
        {"TxtEdit2", 119, "porcentaje_cantidad", 0, ""},
        {"TxtEdit", 0, "IdTarea", 4, "v_ta_tareas"},
        {"TxtEdit", 2, "HorasEstimadas", 0, ""},
        {"TxtEdit", 5, "", 0, ""},
        {"TxtEdit3", 0, "OCDescripcion", 200, "MA_CUENTAS/SOLOIMPUTABLES"},
        {"TxtEdit3", 2, "OCImporte", 0, ""},
        {"Text1", 0, "", 0, ""},
    };
    for (const Caso &c : casos) {
        QLineEdit editor;
        vb::Declare(&editor, QString::fromLatin1(c.nombre));
        // What an earlier column left must not stay behind.
        vb::SetDataField(&editor, QStringLiteral("Anterior"));
        // The stale values differ from those expected in every case, so a property that is not
        // written fails even where the expected value is empty or 0.
        vb::SetTag(&editor, QStringLiteral("V_ANTERIOR"));
        vb::SetMaxLength(&editor, 9);
        cls.TextPropiedades(&editor, c.columna);
        const std::string id = std::string(c.nombre) + " col " + std::to_string(c.columna);
        EXPECT_EQ(vb::DataField(&editor), QString::fromLatin1(c.campo)) << id;
        EXPECT_EQ(vb::MaxLength(&editor), c.largo) << id;
        EXPECT_EQ(vb::Tag(&editor), QString::fromLatin1(c.tag)) << id;
    }
}

TEST_F(GrillasTest, ElEditorLimitaLoQueSeEscribe)
{
    // Column 5 allows four characters, so "UNIDADES" is cut to "UNID". Moving the same editor to
    // column 8 must lift that limit, or the twelve digits would be cut as well.
    cls.TextPropiedades(txtEdit2, 5);
    txtEdit2->setText(QStringLiteral("UNIDADES"));
    EXPECT_EQ(txtEdit2->text(), QStringLiteral("UNID"));
    cls.TextPropiedades(txtEdit2, 8);
    txtEdit2->setText(QStringLiteral("123456789012"));
    EXPECT_EQ(txtEdit2->text(), QStringLiteral("123456789012"));

    // A control without the editor's properties reaches the caller.
    QLabel etiqueta;
    // The name is one the rules know, so the error comes from the kind of control and not from an
    // unknown name.
    vb::Declare(&etiqueta, QStringLiteral("TxtEdit2"));
    EXPECT_THROW(cls.TextPropiedades(&etiqueta, 0), vb::Error);
}
