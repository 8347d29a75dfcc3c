// The item list query: statement, columns by level, prices, stock and the
// selection marks.
#include "ArticulosFixture.h"

#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "shell/ModGlobal_Run.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QThread>

using namespace articulos_test;

TEST_F(ArticulosTest, RootListsEveryActiveItemWithEveryColumn)
{
    frm->Campo("LISTA")->clear();
    Lista("", "", "", "");
    EXPECT_EQ(frm->SentenciaActual(), "SELECT TOP 1000 * FROM VT_RubroTipoArtDesc  where  suspendido = 0 ");
    EXPECT_EQ(frm->UltimaConsulta(), frm->SentenciaActual());
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2", "A3", "A4"}));
    ASSERT_EQ(frm->ListView1->ColumnCount(), 11);
    EXPECT_EQ(frm->ListView1->Column(4)->Text(), "Precio 1");
    EXPECT_EQ(frm->ListView1->Column(9)->Text(), "Cantidad seleccionada ");
    auto *a1 = Fila("A1");
    EXPECT_EQ(a1->SubItems(1), "Bulon hexagonal 10mm (caja)");
    EXPECT_EQ(a1->SubItems(3).trimmed(), "100,00");
    EXPECT_EQ(a1->SubItems(3).size(), 10);
    EXPECT_EQ(a1->SubItems(4), "M1-Acme");
    EXPECT_EQ(a1->SubItems(5), "R1-Ferreteria");
    EXPECT_EQ(a1->SubItems(6), "0101-Bulones cortos");
    EXPECT_EQ(a1->SubItems(7), "P1-Proveedor Uno");
    EXPECT_TRUE(a1->SubItems(9).startsWith("01/03/2026")) << a1->SubItems(9).toStdString();
    // Stock is the sum over every warehouse; an item without stock rows
    // shows nothing there, not 0.
    EXPECT_EQ(a1->SubItems(10), "7,5");
    EXPECT_EQ(Fila("A2")->SubItems(10), "-2");
    EXPECT_EQ(Fila("A4")->SubItems(10), "");
    EXPECT_EQ(frm->jPrecio, "Precio1");
}

TEST_F(ArticulosTest, NodeCodesNarrowTheListAndSetTheLevel)
{
    frm->Campo("LISTA")->clear();
    // Brand under rubro: level 3, columns 5 and 6 only.
    Lista("R1", "M1", "", "");
    EXPECT_EQ(Codigos(), QStringList{"A1"});
    EXPECT_EQ(Fila("A1")->SubItems(4), "M1-Acme");
    EXPECT_EQ(Fila("A1")->SubItems(5), "R1-Ferreteria");
    EXPECT_EQ(Fila("A1")->SubItems(6), "");
    EXPECT_EQ(Fila("A1")->SubItems(7), "");

    Lista("NULL", "", "", "");
    EXPECT_EQ(Codigos(), QStringList{"A4"});

    // A family code is a prefix: 01 takes 0101 and 0102.
    Lista("", "", "01", "");
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2"}));
    Lista("", "", "NULL", "");
    EXPECT_EQ(Codigos(), QStringList{"A4"});
    // A quote in a code stays inside its literal.
    Lista("", "", "0'1", "");
    EXPECT_TRUE(Codigos().isEmpty());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ArticulosTest, ModeChoosesTheSuspensionFilter)
{
    frm->Campo("LISTA")->clear();
    frm->EsCompras = true;
    Lista("", "", "", "");
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A3", "A4"}));
    frm->EsCompras = false;
    frm->EsVentas = true;
    Lista("", "", "", "");
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2", "A4"}));
}

TEST_F(ArticulosTest, PriceClassPicksThePriceColumnAndTheSurchargeApplies)
{
    frm->Campo("LISTA")->clear();
    struct Caso {
        const char *clase, *columna, *precioA1;
    };
    const Caso casos[] = {{"", "Costo", "50,00"},  {"0", "Costo", "50,00"}, {"9", "Costo", "50,00"},
                          {"x", "Costo", "50,00"}, {"8", "Precio8", "800,00"}, {"1", "Precio1", "100,00"}};
    for (const auto &c : casos) {
        frm->Campo("CLASE")->setText(c.clase);
        Lista("", "", "", "");
        EXPECT_EQ(frm->jPrecio, c.columna) << c.clase;
        EXPECT_EQ(Fila("A1")->SubItems(3).trimmed(), c.precioA1) << c.clase;
    }
    // A missing price shows 0.
    frm->Campo("CLASE")->setText("1");
    Lista("", "", "", "");
    EXPECT_EQ(Fila("A3")->SubItems(3).trimmed(), "0,00");
    frm->PorcentajeRecargo = 10;
    Lista("", "", "", "");
    EXPECT_EQ(Fila("A1")->SubItems(3).trimmed(), "110,00");
}

TEST_F(ArticulosTest, PriceListJoinsItsPricesAndLeavesOutItemsWithoutOne)
{
    frm->Campo("LISTA")->setText("2");
    Lista("", "", "", "");
    EXPECT_TRUE(frm->SentenciaActual().endsWith(" AND (V_MA_Precios.IdLista = N'   2')"));
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A3"}));
    // The list's price, not the master's, with its VAT mark.
    EXPECT_EQ(Fila("A1")->SubItems(3), "    123,00 c/iva");
    EXPECT_EQ(Fila("A3")->SubItems(3), "     45,00");
}

TEST_F(ArticulosTest, SelectedItemsShowTheirQuantityInBold)
{
    frm->Campo("LISTA")->clear();
    auto *g = frm->MSFlexGrid2;
    g->SetRows(7);
    for (int r = 1; r < 7; ++r)
        g->SetTextMatrix(r, 0, QStringLiteral("X%1").arg(r));
    g->SetTextMatrix(5, 0, " A2 ");
    g->SetTextMatrix(5, 8, "4");
    Lista("", "", "", "");
    EXPECT_EQ(Fila("A2")->SubItems(8), "4");
    EXPECT_TRUE(Fila("A2")->Bold());
    EXPECT_TRUE(Fila("A2")->font(1).bold());
    EXPECT_EQ(Fila("A2")->foreground(1).color(), QColor(0, 0, 0x80));
    EXPECT_EQ(Fila("A1")->SubItems(8), "");
    EXPECT_FALSE(Fila("A1")->Bold());
}

TEST_F(ArticulosTest, RefreshRerunsTheLastStatementOnlyAfterALoad)
{
    frm->Campo("LISTA")->clear();
    QString w;
    frm->cargarArticulos("", "", "", "", w, true, true);
    EXPECT_EQ(frm->ListView1->ColumnCount(), 0);
    EXPECT_TRUE(frm->UltimaConsulta().isEmpty());

    Lista("R2", "", "", "");
    const QString ultima = frm->SentenciaActual();
    frm->Campo("CLASE")->setText("8");
    frm->cargarArticulos("", "", "", "", w, true, true);
    EXPECT_EQ(frm->SentenciaActual(), ultima);
    EXPECT_EQ(Codigos(), QStringList{"A3"});
    EXPECT_EQ(frm->jPrecio, "Precio8");
}

TEST_F(ArticulosTest, RowLimitCapsTheList)
{
    frm->Campo("LISTA")->clear();
    ModGlobal::gTopDefault = "2";
    Lista("", "", "", "");
    EXPECT_EQ(Codigos().size(), 2);
    frm->Carga();
    EXPECT_EQ(frm->windowTitle(), "Consulta de Articulos (Se muestran hasta 2 registros)");
}

TEST_F(ArticulosTest, ColumnWidthsFollowTheRightTabs)
{
    const double fracciones[] = {0.10, 0.22, 0, 0.05, 0.07, 0.10, 0.10, 0.10, 0.10, 0.10, 0.04};
    frm->show();
    // Wide tabs: each column its share.
    vb::SetWidth(frm->SSTab2, 40000);
    frm->Encolumnar(1);
    int ancho = vb::Width(frm->SSTab2);
    for (int i = 1; i <= 11; ++i)
        EXPECT_NEAR(frm->ListView1->Column(i)->Width(), ancho * fracciones[i - 1], 20) << i;
    // Narrow tabs: a share too small for its bold caption grows to it; the
    // hidden column stays hidden.
    vb::SetWidth(frm->SSTab2, 10000);
    frm->Encolumnar(1);
    ancho = vb::Width(frm->SSTab2);
    QFont negrita = frm->ListView1->header()->font();
    negrita.setBold(true);
    const QFontMetrics fm(negrita);
    bool algunaCrece = false;
    for (int i = 1; i <= 11; ++i) {
        const int w = frm->ListView1->Column(i)->Width();
        if (fracciones[i - 1] == 0) {
            EXPECT_EQ(w, 0) << i;
            continue;
        }
        EXPECT_GE(w, ancho * fracciones[i - 1] - 20) << i;
        EXPECT_GE(frm->ListView1->header()->sectionSize(i - 1),
                  fm.horizontalAdvance(frm->ListView1->Column(i)->Text()))
            << i;
        algunaCrece = algunaCrece || w > ancho * fracciones[i - 1] + 20;
    }
    EXPECT_TRUE(algunaCrece);
}

// Cancel in the load's notice stops the list where it is: the rows listed
// so far stay, and the statement is kept for a refresh.
TEST_F(ArticulosTest, CancelPartWayKeepsTheRowsListedAndTheStatement)
{
    frm->Campo("LISTA")->clear();
    QStringList filas;
    for (int i = 1; i <= 20; ++i)
        filas << QStringLiteral("('B%1', 'Arandela', 0)").arg(i, 2, 10, QLatin1Char('0'));
    gBaseDatos().EjecutaConsultaSQL("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, suspendido) VALUES " +
                                    filas.join(','));
    // Cancel is pressed while the tenth row is written, and that row takes
    // longer than the notice's refresh, so the notice is asked right after it.
    const auto conexion = QObject::connect(frm->ListView1->model(), &QAbstractItemModel::rowsInserted, frm.get(), [&] {
        if (frm->ListView1->topLevelItemCount() != 10)
            return;
        ASSERT_NE(gCartel().Ventana(), nullptr);
        gCartel().Ventana()->CmdDisplayCancelar->click();
        QThread::msleep(150);
    });
    Lista("", "", "", "");
    QObject::disconnect(conexion);
    EXPECT_EQ(Codigos().size(), 10);
    EXPECT_EQ(Codigos().mid(0, 4), (QStringList{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(frm->UltimaConsulta(), "SELECT TOP 1000 * FROM VT_RubroTipoArtDesc  where  suspendido = 0 ");
    EXPECT_FALSE(gCartel().Ventana() && gCartel().Ventana()->isVisible());

    // The refresh runs that statement again, to its end this time.
    QString w;
    frm->cargarArticulos("", "", "", "", w, true, true);
    EXPECT_EQ(Codigos().size(), 24);
}

// In catalogue mode a thumbnail is read from disk once while the window is
// open: a later load reuses it, also for the code written in another case.
TEST_F(ArticulosTest, CatalogueThumbnailsAreReadOncePerCodeWhateverItsCase)
{
    frm->Campo("LISTA")->clear();
    gBaseDatos().EjecutaConsultaSQL(
        "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('RutaImagenes', 'Imagenes\\ImagenesWeb\\')");
    const QString carpeta = home() + "/Imagenes/ImagenesWeb/thumbs3/";
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const auto pinta = [&](const QString &codigo, Qt::GlobalColor color) {
        QImage i(8, 8, QImage::Format_RGB32);
        i.fill(color);
        return i.save(carpeta + codigo + ".bmp", "BMP");
    };
    // The icon's colour; invalid without an icon.
    const auto color = [&](const QString &codigo) {
        auto *f = Fila(codigo);
        if (!f || f->icon(0).isNull())
            return QColor();
        return f->icon(0).pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    ASSERT_TRUE(pinta("A1", Qt::red));
    ASSERT_TRUE(pinta("a1", Qt::green));
    ASSERT_TRUE(pinta("A2", Qt::blue));
    frm->chkImagenes->setChecked(true);
    Lista("", "", "", "");
    EXPECT_EQ(color("A1"), QColor(Qt::red));
    EXPECT_EQ(color("A2"), QColor(Qt::blue));
    EXPECT_FALSE(color("A3").isValid()); // no thumbnail, no picture

    // The files change and the item's code is now written in lower case:
    // the pictures already held are the ones shown.
    ASSERT_TRUE(pinta("A2", Qt::yellow));
    gBaseDatos().EjecutaConsultaSQL("UPDATE V_MA_ARTICULOS SET IdArticulo = 'a1' WHERE IdArticulo = 'A1'");
    Lista("", "", "", "");
    ASSERT_TRUE(Codigos().contains("a1"));
    EXPECT_EQ(color("a1"), QColor(Qt::red));
    EXPECT_EQ(color("A2"), QColor(Qt::blue));
}
