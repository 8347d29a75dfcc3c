// What stood before a count line is read from whichever side of its place
// holds fewer rows: few rows before it and many after, or many before and
// many after; an exit stored before the count and saved again after it
// keeps its place before it either way. Called up, the count shows what
// it counted; saved unchanged it keeps its row; corrected by one it moves
// by one. Every figure is a plain sum written in the test.
#include "LotesAnuladosFixture.h"

#include "stockform/FrmMvStock_Conteo.h"

namespace {

struct Lado {
    const char *nombre;
    int antes, despues;  // rows of one TUERCA each before the count and after it
};

void PrintTo(const Lado &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoLadoTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Lado> {
protected:
    // `n` rows of one TUERCA each, voucher `numero`, as stored data.
    void Unidades(int n, const char *numero)
    {
        QStringList filas;
        for (int k = 0; k < n; ++k)
            filas << L("('AJP', '0001%1X', %2, 'TUERCA', 'UN', '   1', 1, 1, 'UN')").arg(L(numero)).arg(k + 1);
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                  "CantidadUD, IdUnidadBase) VALUES ") +
                filas.join(L(", ")));
    }
    double Antes()
    {
        conteo::Saldo saldo;
        saldo.articulo = L("TUERCA");
        saldo.deposito = L("1");
        return conteo::AntesDelConteo(L("SI"), L("000100000003X")).De(saldo);
    }
};

TEST_P(ConteoLadoTest, TheCountReadsWhatStoodBeforeItFromEitherSide)
{
    const Lado &c = GetParam();
    Nuevo("IR", "00000001", {Recibe("TUERCA", "10")});
    Nuevo("VS", "00000002", {Saca("TUERCA", "3")});
    Unidades(c.antes, "00000010");
    ops->clear();
    EnBlanco("SI", "00000003", {{{0, L("TUERCA")}, {1, L("TUERCA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    MuestraVentana();
    CantidadTecleada(1, L("5"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    const double enElConteo = 10 - 3 + c.antes;
    EXPECT_EQ(Vigentes("SI", "00000003"), QStringList(L("TUERCA|||%1").arg(5 - enElConteo)));
    Unidades(c.despues, "00000011");
    // The exit saved again after the count: its row written anew keeps its place.
    Llama("VS", "00000002");
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(Total("TUERCA"), 5 + c.despues, 1e-9);
    EXPECT_NEAR(Antes(), enElConteo, 1e-9);

    Llama("SI", "00000003");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("5"));
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000003"), QStringList(L("TUERCA|||%1").arg(5 - enElConteo))) << "saved again unchanged";
    EXPECT_NEAR(Total("TUERCA"), 5 + c.despues, 1e-9);
    for (const int contado : {6, 5}) {
        Llama("SI", "00000003");
        CantidadTecleada(1, QString::number(contado));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        EXPECT_EQ(Vigentes("SI", "00000003"), QStringList(L("TUERCA|||%1").arg(contado - enElConteo))) << contado;
        EXPECT_NEAR(Total("TUERCA"), contado + c.despues, 1e-9);
        EXPECT_NEAR(Antes(), enElConteo, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Filas, ConteoLadoTest,
                         ::testing::Values(Lado{"PocasAntesMuchasDespues", 2, 400}, Lado{"MuchasAntesPocasDespues", 400, 2},
                                           Lado{"MuchasDeCadaLado", 300, 150}),
                         [](const ::testing::TestParamInfo<Lado> &i) { return std::string(i.param.nombre); });

} // namespace
