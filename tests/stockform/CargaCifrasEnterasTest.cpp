// What a loader puts on the window is the figure it read, whole: a warehouse
// loaded by "Cargar", the item lookup's basket and an origin voucher's
// lines, each saved as loaded, move exactly the stock of figures of more than
// seven digits and leave the warehouse they come from at 0.
#include "GrabacionFixture.h"

#include "items/FrmConsArticulos.h"

#include <QCheckBox>

#include <functional>
#include <random>
#include <vector>

namespace {

// The stocks and the figures as the grid writes them.
struct Existencia {
    const char *articulo, *unidad, *cantidad, *escrita;
};
const Existencia kExistencias[] = {
    {"GRANO", "KG", "1234.5678", "1234,5678"},
    {"CABLE", "MT", "12345.678", "12345,678"},
    {"ARENA", "KG", "98765.4321", "98765,4321"},
};

enum class Camino { Cargar, Borrador, Origen };

class CargaCifrasEnterasTest : public GrabacionTest, public ::testing::WithParamInterface<Camino> {
protected:
    struct Fila {
        QString articulo, unidad, cantidad, escrita;
    };
    void SetUp() override
    {
        GrabacionTest::SetUp();
        for (const Existencia &e : kExistencias)
            existencias_.push_back({L(e.articulo), L(e.unidad), L(e.cantidad), L(e.escrita)});
    }
    std::vector<Fila> existencias_;

    QString Datos() const override
    {
        QString d = GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'KILO'), ('MT', 'METRO'), ('UN', 'UNIDAD');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('OT', 0, 'ORDEN DE TRABAJO', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000078X');
)");
        int secuencia = 0;
        for (const Existencia &e : kExistencias) {
            d += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, "
                                "UsaTalle) VALUES ('%1', '%1', '%2', 1, 0, 0, 0);")
                     .arg(L(e.articulo), L(e.unidad));
            d += QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                                "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', '%2', '   1', %3, %3, "
                                "'%2');")
                     .arg(L(e.articulo), L(e.unidad), L(e.cantidad));
            d += QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, Cantidad) VALUES "
                                "('OT', '000100000078X', %1, '%2', %3);")
                     .arg(++secuencia)
                     .arg(L(e.articulo), L(e.cantidad));
        }
        return d;
    }
    // The article's stock in a warehouse as the stock window's loader reads
    // it (a warehouse that holds nothing has no balance row).
    QString Saldo(const QString &articulo, const char *deposito)
    {
        return Uno(QStringLiteral("SELECT COALESCE(SUM(STOCK), 0) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = '%1' AND "
                                  "IDDEPOSITO = '%2'")
                       .arg(articulo, L(deposito)));
    }
    // The plain sum of the article's live rows in a warehouse.
    double Suma(const QString &articulo, const char *deposito)
    {
        double s = 0;
        for (const QString &q : Filas(QStringLiteral("SELECT CantidadUD FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                                     "IdArticulo = '%1' AND IdDeposito = '%2'")
                                          .arg(articulo, L(deposito))))
            s += q.toDouble();
        return s;
    }
    void CargaYGraba(Camino camino);
    // The voucher the road fills: a transfer from 1 to 2, or an exit from 1
    // that names its origin.
    void Carga(Camino camino)
    {
        if (camino == Camino::Origen) {
            Comprobante(L("VS"), L("00000002"), {});
            Texto("TC_Origen", L("OT"));
            Texto("SUCURSAL_O", L("0001"));
            Texto("NUMERO_O", L("00000078"));
            Texto("LETRA_O", L("X"));
            f->lEsAlta = true;
            ops->answerMsg(ui::vbOK);  // "Proceso Completado!"
            f->CmdCargarOrigen_Click();
            return;
        }
        Comprobante(L("TR"), L("00000002"), {});
        Texto("IdDepositoDestino", L("2"));
        f->pEsTransferencia = true;
        f->lEsAlta = true;
        if (camino == Camino::Cargar) {
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            f->CmdCargar_Click();
            return;
        }
        // The basket: the figures as the lookup's selection grid holds them.
        f->InicializaGrids();
        MuestraVentana();
        f->CmdBorrador_Click();
        auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
        ASSERT_NE(cesta, nullptr);
        vb::MSFlexGrid &b = *cesta->MSFlexGrid2;
        b.SetRows(int(existencias_.size()) + 1);
        for (int r = 0; r < int(existencias_.size()); ++r) {
            b.SetTextMatrix(r + 1, 0, existencias_[size_t(r)].articulo);
            b.SetTextMatrix(r + 1, 8, existencias_[size_t(r)].escrita);
        }
        f->ObtieneBorrador();
        // The last figure waits in the editor; the operator confirms it.
        QCoreApplication::postEvent(f->txtEdit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r")));
        QCoreApplication::postEvent(f->txtEdit2, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, L("\r")));
        testsupport::VaciaCola();
    }
};

// Loads by the road, saves, and compares the stored rows and the balances
// with the figures the warehouse held.
void CargaCifrasEnterasTest::CargaYGraba(Camino camino)
{
    Carga(camino);
    ASSERT_FALSE(HasFatalFailure());
    // The grid holds each figure as read, in the one written form.
    const vb::MSFlexGrid &g = *f->MSFlexGrid2;
    QStringList lineas;
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, 0).trimmed().isEmpty())
            lineas << g.TextMatrix(r, 0).trimmed() + L("=") + g.TextMatrix(r, 8);
    lineas.sort();
    QStringList esperadas;
    for (const Fila &e : existencias_)
        esperadas << e.articulo + L("=") + e.escrita;
    esperadas.sort();
    ASSERT_EQ(lineas, esperadas) << ops->prompts().join(L(" | ")).toStdString();

    Graba();

    const QString tc = camino == Camino::Origen ? L("VS") : L("TR");
    for (const Fila &e : existencias_) {
        SCOPED_TRACE(e.articulo.toStdString());
        const double stock = e.cantidad.toDouble();
        // What left warehouse 1 is what it held, and it holds nothing now.
        const QStringList filas = Filas(QStringLiteral("SELECT Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = '%1' AND "
                                                       "IdArticulo = '%2' AND IdDeposito = '   1'")
                                            .arg(tc, e.articulo));
        ASSERT_EQ(filas.size(), 1);
        EXPECT_EQ(filas[0].section(QLatin1Char('|'), 0, 0).toDouble(), -stock) << filas[0].toStdString();
        EXPECT_EQ(filas[0].section(QLatin1Char('|'), 1, 1).toDouble(), -stock) << filas[0].toStdString();
        EXPECT_EQ(Suma(e.articulo, "   1"), 0);
        EXPECT_EQ(Saldo(e.articulo, "   1"), L("0"));
        if (camino != Camino::Origen) {
            EXPECT_EQ(Suma(e.articulo, "   2"), stock);
            EXPECT_EQ(Saldo(e.articulo, "   2").toDouble(), stock);
        }
    }
}

TEST_P(CargaCifrasEnterasTest, EachStockIsLoadedAndMovedWholeAndTheOriginIsLeftAtZero)
{
    CargaYGraba(GetParam());
}

// Random stocks of one to fourteen digits, four of them decimals, up to the
// largest quantity a line may carry (2.147.483.647), in place of the
// table's: each is loaded and moved whole.
TEST_P(CargaCifrasEnterasTest, RandomStocksOfUpToFourteenDigitsMoveWhole)
{
    std::mt19937_64 azar(1082028 + int(GetParam()));
    Ejecuta(L("DELETE FROM V_MV_STOCK"));
    Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS"));
    existencias_.clear();
    for (int i = 1; i <= 6; ++i) {
        const int digitos = std::uniform_int_distribution<int>(1, 14)(azar);
        qint64 desde = 1;
        for (int k = 1; k < digitos; ++k)
            desde *= 10;
        const qint64 n = std::min<qint64>(std::uniform_int_distribution<qint64>(desde, desde * 10 - 1)(azar),
                                          21474836470000LL);
        const QString texto =
            QString::number(n / 10000) + L(".") + QString::number(n % 10000).rightJustified(4, QLatin1Char('0'));
        Fila e{L("AZAR%1").arg(i), i % 2 ? L("KG") : L("MT"), texto, texto};
        while (e.cantidad.endsWith(QLatin1Char('0')))
            e.cantidad.chop(1);
        if (e.cantidad.endsWith(QLatin1Char('.')))
            e.cantidad.chop(1);
        e.escrita = e.cantidad;
        e.escrita.replace(QLatin1Char('.'), QLatin1Char(','));
        Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, "
                               "UsaTalle) VALUES ('%1', '%1', '%2', 1, 0, 0, 0)")
                    .arg(e.articulo, e.unidad));
        Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                               "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', '%2', '   1', %3, %3, '%2')")
                    .arg(e.articulo, e.unidad, e.cantidad));
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, Cantidad) VALUES "
                               "('OT', '000100000078X', %1, '%2', %3)")
                    .arg(i)
                    .arg(e.articulo, e.cantidad));
        existencias_.push_back(e);
    }
    CargaYGraba(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cargadores, CargaCifrasEnterasTest,
                         ::testing::Values(Camino::Cargar, Camino::Borrador, Camino::Origen),
                         [](const ::testing::TestParamInfo<Camino> &i) {
                             switch (i.param) {
                             case Camino::Cargar: return std::string("Cargar");
                             case Camino::Borrador: return std::string("Borrador");
                             default: return std::string("Origen");
                             }
                         });

} // namespace
