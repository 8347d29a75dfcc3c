// A count typed in bundles and confirmed in units counts the confirmed
// units: 0,1905 of a bundle of 21 confirmed as 4 leaves the lot at 4, not at
// the 4,0005 the bundles make, and the call-up shows that confirmation; saved
// again unchanged it stores the same rows. Cells are named, never numbered.
#include "LotesAnuladosFixture.h"

#include "stock/Stock_Texto.h"
#include "vouchers/LineasCpte.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

namespace LA = LineaArticulo;

class ConteoConfirmadoTest : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TIZA', 'TIZA BLANCA', 'UN', 10, 0, 1, 0), ('PILA', 'PILA AA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TIZA', 'BL', 'UN', 21), ('PILA', 'BL', 'UN', 7);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI');
)");
    }
    QStringList Filas()
    {
        return AnulaYBajaTest::Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, "
                                       "CANT_BL FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // Units confirmed typed into the line's confirmed cell and Enter.
    void Confirma(const QString &unidades)
    {
        f->MSFlexGrid2->SetRowCol(1, LA::CantidadEquiv);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, unidades);
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    struct Crumb {
        const char *articulo;
        double bulto;              // units in a bundle
        double lote;               // what L1 held
        QString bultos, unidades;  // typed, confirmed
        double contado;            // what L1 holds after the count
    };
    // L1 alone holding `c.lote`, counted as the case says, saved, checked,
    // called up and saved again.
    void CuentaLaMiga(const Crumb &c, int numero, bool confirmaDespues = false)
    {
        const QByteArray cual = QStringLiteral("000000%1").arg(numero).toUtf8();
        SCOPED_TRACE(testing::Message() << c.articulo << " L1 held " << c.lote << ", counted " << c.bultos.toStdString()
                                        << " BL confirmed as " << c.unidades.toStdString() << " UN");
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', 'L1', 'UN', '   1', %2, %2, 'UN')")
                    .arg(L(c.articulo))
                    .arg(c.lote));
        ops->clear();
        EnBlanco("SI", cual.constData(),
                 {{{LA::IdArticulo, L(c.articulo)}, {LA::Descripcion, L(c.articulo)}, {LA::IdUnidad, L("BL")},
                   {LA::IdDepositoArt, L("1")}, {LA::AuxCoeficiente, QString::number(c.bulto)},
                   {LA::AuxTipoCoeficiente, L("*")}, {LA::IdUnidadBase, L("UN")}, {LA::IdUnidadEquiv, L("UN")},
                   {LA::CantidadEquiv, c.unidades}, {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("-1")},
                   {LA::AuxNroLote, L("|L1|")}, {LA::AuxNroSerie, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, c.bultos);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        if (confirmaDespues)
            Confirma(c.unidades);
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Lote(c.articulo, "L1"), c.contado, 1e-9) << Filas().join(L(" / ")).toStdString();
        EXPECT_NEAR(SumaDeLotes(c.articulo), c.contado, 1e-9);
        // The count's one row: its unit figure the difference, its bundle
        // figure that difference by its own factor within a row's rounding.
        const QStringList filas = Filas();
        ASSERT_EQ(filas.size(), 1) << filas.join(L(" / ")).toStdString();
        const QStringList fila = AnulaYBajaTest::Filas(L("SELECT Cantidad, CantidadUD, IdUnidad, EQUIV_UDBASE FROM V_MV_STOCK WHERE "
                                         "TC = 'SI' AND Anulado = 0"))
                                     .first()
                                     .split(QLatin1Char('|'));
        ASSERT_EQ(fila.size(), 4) << fila.join(QLatin1Char('|')).toStdString();
        const double cantidad = fila[0].toDouble(), ud = fila[1].toDouble();
        EXPECT_NEAR(ud, c.contado - c.lote, 1e-9);
        const double factor = fila[2].trimmed() == L("UN") ? 1 : fila[3].toDouble();
        EXPECT_LE(std::abs(cantidad * factor - ud), 0.0001 * std::max(1.0, factor) + 1e-9)
            << fila.join(QLatin1Char('|')).toStdString();

        Llama("SI", cual.constData());
        Graba();
        EXPECT_EQ(Filas(), filas) << "saved again unchanged";
        EXPECT_NEAR(Lote(c.articulo, "L1"), c.contado, 1e-9);
        f->hide();
    }
};

TEST_F(ConteoConfirmadoTest, ACountInBundlesConfirmedInUnitsCountsTheConfirmedUnits)
{
    struct Caso {
        double lote;               // what L1 held
        const char *bultos, *unidades;
        double contado;            // what L1 holds after the count
    };
    const Caso casos[] = {
        {10, "0,1905", "4", 4}, {10, "0,0476", "1", 1}, {2.0003, "0,381", "8", 8}, {30, "1,381", "29", 29},
    };
    int numero = 10;
    for (const Caso &c : casos) {
        const QByteArray cual = QStringLiteral("000000%1").arg(++numero).toUtf8();
        SCOPED_TRACE(testing::Message() << c.bultos << " BL confirmed as " << c.unidades << " UN, L1 held " << c.lote);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'TIZA', 'L1', 'UN', '   1', %1, %1, 'UN')")
                    .arg(c.lote));
        ops->clear();
        EnBlanco("SI", cual.constData(),
                 {{{LA::IdArticulo, L("TIZA")}, {LA::Descripcion, L("TIZA BLANCA")}, {LA::IdUnidad, L("BL")},
                   {LA::IdDepositoArt, L("1")}, {LA::AuxCoeficiente, L("21")}, {LA::AuxTipoCoeficiente, L("*")},
                   {LA::IdUnidadBase, L("UN")}, {LA::IdUnidadEquiv, L("UN")}, {LA::CantidadEquiv, L(c.unidades)},
                   {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("-1")}, {LA::AuxNroLote, L("|L1|")},
                   {LA::AuxNroSerie, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, L(c.bultos));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::CantidadEquiv), L(c.unidades));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Lote("TIZA", "L1"), c.contado, 1e-9) << Filas().join(L(" / ")).toStdString();
        EXPECT_NEAR(SumaDeLotes("TIZA"), c.contado, 1e-9);
        const QStringList filas = Filas();

        Llama("SI", cual.constData());
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::CantidadEquiv), L(c.unidades));
        Graba();
        EXPECT_EQ(Filas(), filas) << "saved again unchanged";
        EXPECT_NEAR(Lote("TIZA", "L1"), c.contado, 1e-9);
        f->hide();
    }
}

// A lot holding a part of a piece (data an earlier version stored) counted
// in bundles: the difference is less than a bundle's last decimal, yet it
// is the count's whole difference, stored in the article's unit with a
// bundle figure its factor agrees with; the lot ends at what was counted,
// and the count saved again unchanged keeps every column.
TEST_F(ConteoConfirmadoTest, ACountInBundlesOfALotHoldingACrumbStoresItsDifference)
{
    const Crumb casos[] = {
        {"PILA", 7, 1.0002, L("0,1429"), L("1"), 1}, {"PILA", 7, 0.0004, L("0"), L("0"), 0},
        {"TIZA", 21, 0.0004, L("0"), L("0"), 0},     {"TIZA", 21, 1.0002, L("0,0476"), L("1"), 1},
        {"PILA", 7, 2.0006, L("0,2857"), L("2"), 2}, {"TIZA", 21, 0.9997, L("0,0476"), L("1"), 1},
    };
    int numero = 30;
    for (const Crumb &c : casos) {
        CuentaLaMiga(c, ++numero);
        if (HasFatalFailure())
            return;
    }
}

// Crumbs of either sign on lots of a few pieces, counted in bundles of 7 or
// 21 to a few pieces more or less, or to the same pieces.
TEST_F(ConteoConfirmadoTest, CrumbLotsCountedInBundlesOverASeededRun)
{
    std::mt19937 azar(10707);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    for (int paso = 0; paso < 12; ++paso) {
        const bool pila = entre(0, 1) == 0;
        const double bulto = pila ? 7 : 21;
        const int piezas = entre(0, 4), miga = entre(1, 9) * (entre(0, 1) ? 1 : -1);
        const double lote = std::max(0.0001, double(piezas) + miga * 0.0001);
        const int contado = entre(0, 6);
        const QString bultos = QString::number(std::round(contado / bulto * 10000) / 10000, 'f', 4).replace(
            QLatin1Char('.'), QLatin1Char(','));
        SCOPED_TRACE(testing::Message() << "step " << paso);
        CuentaLaMiga({pila ? "PILA" : "TIZA", bulto, lote, bultos, QString::number(contado), double(contado)},
                     50 + paso);
        if (HasFatalFailure())
            return;
    }
}

// A count confirmed in units, called up and confirmed again with another
// figure, the bundle size changed since or not: the count is the figure
// confirmed, its row moves to it, its figures agree by the row's factor,
// and called up again it shows that figure. Once the confirmation was
// dropped without a word where it disagreed with the bundle figure at the
// row's factor, and the row stayed as it was. Confirmed as the books hold
// it, the count would store no row: it is refused and stays, as once it was
// lost without an annulment.
TEST_F(ConteoConfirmadoTest, ACountConfirmedAgainWithAnotherFigureMovesItsRow)
{
    struct Caso {
        int bultoHoy;         // units in a bundle when called up
        const char *otra;     // units confirmed then
    };
    const Caso casos[] = {{7, "1"}, {14, "1"}, {7, "3"}, {14, "5"}, {7, "2"}, {14, "0"}};
    int numero = 70;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "1 BL = " << c.bultoHoy << " at the call-up, " << c.otra << " UN confirmed");
        // A lot of 1 counted 0,1429 BL at 14, confirmed as 2 units.
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 14 WHERE IdArticulo = 'PILA'"));
        const QByteArray cual = QStringLiteral("000000%1").arg(++numero).toUtf8();
        CuentaLaMiga({"PILA", 14, 1, L("0,1429"), L("2"), 2}, numero);
        ASSERT_FALSE(HasFatalFailure());
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'PILA'").arg(c.bultoHoy));
        Llama("SI", cual.constData());
        Confirma(L(c.otra));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::CantidadEquiv), L(c.otra));
        const double contado = L(c.otra).toDouble();
        if (contado == 1) {
            // Confirmed as the books hold it, the count would store no row:
            // the save says so and the count stays, to be annulled.
            const QStringList antes = Filas();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
            QString clave = L("GRABAR");
            f->Toolvex1_Event9(clave);
            EXPECT_TRUE(f->lHayError);
            EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(
                L("No se grabó el comprobante: ninguna de sus líneas mueve el stock.")))
                << ops->prompts().join(L(" | ")).toStdString();
            ops->clear();
            EXPECT_EQ(Filas(), antes);
            EXPECT_NEAR(Lote("PILA", "L1"), 2, 1e-9);
            f->hide();
            continue;
        }
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(Lote("PILA", "L1"), contado, 1e-9) << Filas().join(L(" / ")).toStdString();
        EXPECT_NEAR(SumaDeLotes("PILA"), contado, 1e-9);
        const QStringList filas = Filas();
        {
            // One row, the difference, its bundle figure by its own factor.
            ASSERT_EQ(filas.size(), 1) << filas.join(L(" / ")).toStdString();
            const QStringList fila = filas.first().split(QLatin1Char('|'));
            EXPECT_NEAR(fila[3].toDouble(), contado - 1, 1e-9) << filas.first().toStdString();
            EXPECT_NEAR(fila[2].toDouble(), stocktexto::Cuatro((contado - 1) / fila[5].toDouble()), 1e-9)
                << filas.first().toStdString();
            Llama("SI", cual.constData());
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::CantidadEquiv), L(c.otra));
            Graba();
            EXPECT_EQ(Filas(), filas) << "saved again unchanged";
        }
        EXPECT_NEAR(Lote("PILA", "L1"), contado, 1e-9);
        f->hide();
    }
}

// A new count typed in bundles and then confirmed in other units than the
// bundles make: it counts the units confirmed.
TEST_F(ConteoConfirmadoTest, ANewCountConfirmedApartFromItsBundlesCountsTheConfirmedUnits)
{
    CuentaLaMiga({"PILA", 7, 1, L("0,1429"), L("2"), 2}, 90, true);
    CuentaLaMiga({"TIZA", 21, 3, L("0,0476"), L("4"), 4}, 91, true);
    CuentaLaMiga({"PILA", 7, 5, L("0,7143"), L("3"), 3}, 92, true);
}

// A count typed in bundles over a confirmation of other units: the window
// restates the new bundle figure in units by its factor (1,9999 for 0,2857
// of 7), and that restatement counts the pieces the bundle figure names.
TEST_F(ConteoConfirmadoTest, TheWindowsRestatementOfABundleFigureCountsItsPieces)
{
    CuentaLaMiga({"PILA", 7, 1, L("0,2857"), L("1"), 2}, 95);
    CuentaLaMiga({"TIZA", 21, 3, L("0,0476"), L("3"), 1}, 96);
    CuentaLaMiga({"PILA", 7, 0, L("0,7143"), L("2"), 5}, 97);
}

} // namespace
