// Vouchers of every kind (receipt, adjustment, exit, transfer) of an article
// kept in units and counted in bundles too (CAJITA, 1 BL = 7): after the
// bundle size is changed to 14, each called up and saved without typing, or
// with its own figure typed again, stores every column as it was, its
// package figure and factor too, and the package balance stays; a line whose
// figure is really changed stores the packages its new figure makes at
// today's size. Once a figure typed again took the packages at 14 (6 units,
// one package by 7, none by 14).
#include "LotesAnuladosFixture.h"

#include "shell/ModGlobal_Run.h"
#include "vouchers/LineasCpte.h"

#include "stock/Stock_Cifras.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include <QRegularExpression>

namespace {

namespace LA = LineaArticulo;

struct Caso {
    const char *nombre;
    const char *tc;
    const char *cantidad;
    const char *nueva;  // typed over the called-up line (null: saved without typing)
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class BultosDeCajitas : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CAJITA', 'CAJITA DE FOSFOROS', 'UN', 10, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('CAJITA', 'BL', 'UN', 7);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
    VALUES ('AJP', '000100000001X', 'CAJITA', 'UN', '   1', 100, 100, 'UN');
UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR';
)");
    }
    void SetUp() override
    {
        AnulaYBajaTest::SetUp();
        bultosAntes_ = ModGlobal::gUnidadBL;
        ModGlobal::gUnidadBL = L("BL");
    }
    void TearDown() override
    {
        ModGlobal::gUnidadBL = bultosAntes_;
        AnulaYBajaTest::TearDown();
    }

    // A transfer goes to warehouse 2, as the window opened for transfers
    // takes it; any other voucher has no destination.
    void Cabecera(const char *tc)
    {
        const bool transferencia = QString::fromLatin1(tc) == L("TR");
        Texto("IdDepositoDestino", transferencia ? L("2") : QString());
        f->pEsTransferencia = transferencia;
    }
    void Teclea(const QString &cantidad)
    {
        CantidadTecleada(1, cantidad);
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    // Every column a save writes from the voucher's line, row by row.
    QStringList Todo(const char *tc)
    {
        return Filas(L("SELECT Secuencia, IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, IdUnidad, Cantidad, CantidadUD, "
                       "IdUnidadBase, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, Costo FROM V_MV_STOCK WHERE TC = '%1' "
                       "AND Anulado = 0 ORDER BY ID").arg(L(tc)));
    }
    // The package balance, checked against the plain sum of the live rows'
    // packages in each warehouse.
    QStringList Bultos()
    {
        const QStringList saldo =
            Filas(L("SELECT IDDEPOSITO, CANT_BL FROM STK_SALDOS_BULTOS WHERE IDARTICULO = 'CAJITA' AND CANT_BL <> 0 "
                    "ORDER BY IDDEPOSITO"));
        const QStringList suma =
            Filas(L("SELECT IdDeposito, SUM(CANT_BL) FROM V_MV_STOCK WHERE IdArticulo = 'CAJITA' AND Anulado = 0 "
                    "GROUP BY IdDeposito HAVING SUM(CANT_BL) <> 0 ORDER BY IdDeposito"));
        EXPECT_EQ(saldo, suma) << "the package balance is the sum of the rows";
        return saldo;
    }
    // The article's balance in each warehouse, and the plain sum of its rows.
    void Unidades()
    {
        for (const char *deposito : {"1", "2"}) {
            const double suma = Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE IdArticulo = 'CAJITA' "
                                      "AND Anulado = 0 AND TRIM(IdDeposito) = '%1'").arg(L(deposito))).toDouble();
            EXPECT_NEAR(Stock::ControlStock(L(deposito), L("CAJITA"), L("UN")), suma, 1e-9) << deposito;
        }
    }
    double Paquetes(const char *tc)
    {
        return std::abs(Uno(L("SELECT SUM(CANT_BL) FROM V_MV_STOCK WHERE TC = '%1' AND Anulado = 0 AND "
                              "IdDeposito = '   1'").arg(L(tc))).toDouble());
    }

    QString bultosAntes_;
};

class BultosLlamadosTest : public BultosDeCajitas, public ::testing::WithParamInterface<Caso> {};

TEST_P(BultosLlamadosTest, AVoucherKeepsItsPackagesUnlessItsFigureChanges)
{
    const Caso &c = GetParam();
    ops->clear();
    EnBlanco(c.tc, "00000002",
             {{{LA::IdArticulo, L("CAJITA")}, {LA::Descripcion, L("CAJITA DE FOSFOROS")}, {LA::IdUnidad, L("UN")},
               {LA::IdDepositoArt, L("1")}, {LA::IdUnidadBase, L("UN")}, {LA::AuxPideSerie, L("0")},
               {LA::AuxPidelote, L("0")}}});
    Cabecera(c.tc);
    f->lEsAlta = true;
    f->DetalleOn(true);
    MuestraVentana();
    Teclea(L(c.cantidad));
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    const double q = L(c.cantidad).toDouble();
    EXPECT_EQ(Paquetes(c.tc), std::round(q / 7)) << Todo(c.tc).join(L(" / ")).toStdString();
    const QStringList filas = Todo(c.tc), bultos = Bultos();
    Unidades();

    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 14 WHERE IdArticulo = 'CAJITA'"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(testing::Message() << "saved again " << vez);
        if (L(c.tc) == L("TR")) {
            // A transfer is called up as the window opened for transfers
            // does.
            f->pEsTransferencia = true;
            f->lNumeroManual = true;
        }
        Llama(c.tc, "00000002");
        if (c.nueva)
            Teclea(L(c.nueva));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        if (!c.nueva || L(c.nueva) == L(c.cantidad)) {
            EXPECT_EQ(Todo(c.tc), filas) << "every column as it was";
            EXPECT_EQ(Bultos(), bultos);
        } else {
            // Changed: the packages its new figure makes by 14.
            EXPECT_EQ(Paquetes(c.tc), std::round(L(c.nueva).toDouble() / 14)) << Todo(c.tc).join(L(" / ")).toStdString();
            Bultos();
        }
        Unidades();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Comprobantes, BultosLlamadosTest,
    ::testing::Values(
        // 6: one package by 7, none by 14; 20: three by 7, one by 14.
        Caso{"RecepcionSinTeclear", "IR", "6", nullptr}, Caso{"RecepcionSuPropiaCifra", "IR", "6", "6"},
        Caso{"RecepcionCorregida", "IR", "6", "27"},
        Caso{"AjusteSinTeclear", "AJP", "20", nullptr}, Caso{"AjusteSuPropiaCifra", "AJP", "20", "20"},
        Caso{"AjusteCorregido", "AJP", "20", "40"},
        Caso{"SalidaSinTeclear", "VS", "6", nullptr}, Caso{"SalidaSuPropiaCifra", "VS", "6", "6"},
        Caso{"SalidaVariosSuPropiaCifra", "VS", "20", "20"}, Caso{"SalidaCorregida", "VS", "20", "27"},
        Caso{"TransferenciaSinTeclear", "TR", "6", nullptr}, Caso{"TransferenciaSuPropiaCifra", "TR", "6", "6"},
        Caso{"TransferenciaVariosSuPropiaCifra", "TR", "20", "20"}, Caso{"TransferenciaCorregida", "TR", "20", "27"}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

} // namespace

namespace {

// Vouchers drawn from a seed (BULTOSLLAMADOS_SEMILLA repeats one): a
// receipt, adjustment, exit or transfer of CAJITA typed in units or in
// bundles at a bundle size of 2 to 30; some rows then set as an earlier
// version left them (the bundle figure off its units by a few of its last
// decimals, the packages of another bundle size); the bundle size changed;
// the voucher called up and saved without typing, with its own figure typed
// again, or with a new one. The model: a save that changes nothing keeps
// every column of the voucher's rows; a changed line's row has figures that
// agree (its units are its bundles by its own factor, to a row's rounding)
// and the packages its figure makes at today's size; the package balance
// and the article's balance in each warehouse are always the plain sums of
// the live rows.
class BultosLlamadosAlAzarTest : public BultosDeCajitas {};

TEST_F(BultosLlamadosAlAzarTest, UnchangedSavesKeepEveryColumnAndChangedLinesAgree)
{
    unsigned semilla = 10702;
    if (const char *t = std::getenv("BULTOSLLAMADOS_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (BULTOSLLAMADOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const char *tipos[] = {"IR", "AJP", "VS", "TR"};
    const auto coma = [](double v) { return QString::number(v, 'f', 4).remove(QRegularExpression(L("\\.?0+$"))).replace(QLatin1Char('.'), QLatin1Char(',')); };
    for (int vuelta = 0; vuelta < 10 && !HasFailure(); ++vuelta) {
        const char *tc = tipos[entre(0, 3)];
        int bulto = entre(2, 30);
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'CAJITA'").arg(bulto));
        const bool enBultos = entre(0, 1) == 1;
        // A figure of whole units or a few bundles, never half a package
        // away from a whole one (the window's four decimals may fall either
        // way there).
        const auto cifra = [&](bool bultos) {
            return bultos ? coma(entre(1, 30) / 10.0) : QString::number(entre(1, 40));
        };
        const QString cantidad = cifra(enBultos);
        const QString numero = QString::number(500 + vuelta).rightJustified(8, QLatin1Char('0'));
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ": " << tc << " " << cantidad.toStdString()
                                        << (enBultos ? " BL" : " UN") << " at 1 BL = " << bulto);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        EnBlanco(tc, numero,
                 {{{LA::IdArticulo, L("CAJITA")}, {LA::Descripcion, L("CAJITA DE FOSFOROS")},
                   {LA::IdUnidad, L(enBultos ? "BL" : "UN")}, {LA::IdDepositoArt, L("1")}, {LA::IdUnidadBase, L("UN")},
                   {LA::AuxCoeficiente, enBultos ? QString::number(bulto) : L("1")}, {LA::AuxTipoCoeficiente, L("*")},
                   {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("0")}}});
        Cabecera(tc);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Teclea(cantidad);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const QString donde = L("TC = '%1' AND IdComprobante = '0001%2X'").arg(L(tc), numero);
        if (entre(0, 2) == 0) {
            // As an earlier version left it.
            const int desvio = entre(2, 9) * (entre(0, 1) ? 1 : -1);
            Ejecuta(L("UPDATE V_MV_STOCK SET Cantidad = ROUND(Cantidad + %1 * SIGN(Cantidad), 4), CANT_BL = CANT_BL + %2 * "
                      "SIGN(Cantidad) WHERE %3 AND IdUnidad = 'BL'").arg(desvio * 0.0001).arg(entre(0, 1)).arg(donde));
            Ejecuta(L("UPDATE V_MV_STOCK SET CANT_BL = CANT_BL + %1 * SIGN(Cantidad) WHERE %2 AND IdUnidad = 'UN'")
                        .arg(entre(0, 2)).arg(donde));
        }
        const auto todo = [&] {
            return Filas(L("SELECT Secuencia, IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, IdUnidad, Cantidad, CantidadUD, "
                           "IdUnidadBase, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, Costo FROM V_MV_STOCK WHERE ") +
                         donde + L(" AND Anulado = 0 ORDER BY ID"));
        };
        QString shown = cantidad;
        for (int paso = 0; paso < 4 && !HasFailure(); ++paso) {
            if (entre(0, 1) == 0) {
                bulto = entre(2, 30);
                Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'CAJITA'").arg(bulto));
            }
            const int que = entre(0, 2);
            const QString nueva = que == 2 ? cifra(enBultos) : QString();
            SCOPED_TRACE(testing::Message() << "step " << paso << ": 1 BL = " << bulto
                                            << (que == 0 ? ", not typed" : que == 1 ? ", typed again" : ", typed ")
                                            << nueva.toStdString());
            const QStringList antes = todo();
            const QStringList bultosAntes = Bultos();
            f->pEsTransferencia = f->lNumeroManual = L(tc) == L("TR");
            Llama(tc, numero.toUtf8().constData());
            ASSERT_FALSE(HasFatalFailure());
            shown = f->MSFlexGrid2->TextMatrix(1, LA::Cantidad);
            if (que == 1)
                Teclea(shown);
            else if (que == 2)
                Teclea(nueva);
            ASSERT_FALSE(HasFatalFailure());
            Graba();
            ASSERT_FALSE(HasFatalFailure());
            Unidades();
            if (que < 2 || nueva == shown) {
                EXPECT_EQ(todo(), antes) << "every column as it was";
                EXPECT_EQ(Bultos(), bultosAntes);
                continue;
            }
            Bultos();
            // Changed: the figures agree, and the packages are its figure's
            // at today's size.
            for (const QString &fila : todo()) {
                const QStringList c = fila.split(QLatin1Char('|'));
                const double q = std::abs(c[5].toDouble()), ud = std::abs(c[6].toDouble()),
                             factor = c[4] == L("UN") ? 1 : c[8].toDouble();
                EXPECT_LE(std::abs(q * factor - ud), stockcifras::HolguraDeFila(factor) / 2 + 1e-9) << fila.toStdString();
                EXPECT_EQ(factor, c[4] == L("UN") ? 1 : bulto) << fila.toStdString();
                const double paquetes = c[4] == L("UN") ? ud / bulto : q;
                if (std::abs(std::abs(paquetes - std::trunc(paquetes)) - 0.5) > 0.01)
                    EXPECT_EQ(std::abs(c[9].toDouble()), std::round(paquetes)) << fila.toStdString();
            }
        }
        f->hide();
    }
}

} // namespace
