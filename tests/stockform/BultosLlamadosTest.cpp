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

#include <cmath>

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

class BultosLlamadosTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Caso> {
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

    void Cabecera(const char *tc)
    {
        if (QString::fromLatin1(tc) == L("TR")) {
            Texto("IdDepositoDestino", L("2"));
            f->pEsTransferencia = true;
        }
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
