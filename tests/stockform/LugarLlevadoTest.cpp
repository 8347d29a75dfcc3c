// A count of nuts among vouchers saved again after it: an exit whose line
// is changed beside a line typed above it (the Insert key) or after it, a
// voucher of benches whose consumption of nuts is written again, saved
// unchanged or changed, and an exit deleted for good and typed again under
// its number. The save carries each line's place: a line called up keeps
// it, its figure changed or not, a typed line is a new movement, a bench's
// consumption stands where its line stands, and what was deleted for good
// leaves no place. Each count called up shows what stood before it plus its
// difference, saved unchanged keeps its rows, corrected by one moves its
// row and the balance by exactly that; every figure is written by hand.
#include "LotesAnuladosFixture.h"

#include <cstdlib>
#include <functional>
#include <random>

namespace {

class LugaresTest;

struct Caso {
    const char *nombre;
    // What is stored before the count 00000009 of nuts is called up: the
    // count among it, and the save that carries or not the places.
    std::function<void(LugaresTest &)> historia;
    double muestra;  // what the count shows: the rows placed before it plus its difference
    double saldo;    // the nuts' balance after the history
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class LugaresTest : public AnulaYBajaTest {
public:
    // What a case's history does on the window.
    using AnulaYBajaTest::CantidadTecleada;
    using AnulaYBajaTest::Ejecuta;
    using AnulaYBajaTest::Graba;
    using AnulaYBajaTest::Llama;
    using AnulaYBajaTest::LineaEncima;
    using AnulaYBajaTest::Nuevo;

    QString Datos() const override
    {
        // A bench consumes two nuts, written as a consumption voucher "PE".
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('BANCO', 'BANCO', 'UN', 300, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES ('BANCO', 'TUERCA', NULL, 2);
)");
    }

    void Cuenta(const QString &numero, const QString &contado)
    {
        ops->clear();
        EnBlanco("SI", numero, {{{0, L("TUERCA")}, {1, L("TUERCA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        CantidadTecleada(1, contado);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
    }
    // Line `fila` of the voucher on the window typed as `linea`.
    void Teclea(int fila, const Linea &linea)
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        if (fila >= g->Rows())
            g->SetRows(fila + 1);
        for (auto it = linea.begin(); it != linea.end(); ++it)
            g->SetTextMatrix(fila, it.key(), it.value());
    }
    // Receipt 1 of ten nuts (and five benches), exit 5 of `sale` nuts or
    // benches, the count 9 of nuts, exit 6 of `despues` nuts.
    void Historia(const char *sale, const char *cuantos, const char *contado, const char *despues)
    {
        Nuevo("IR", "00000001", {Recibe("TUERCA", "10"), Recibe("BANCO", "5")});
        Nuevo("VS", "00000005", {Saca(sale, cuantos)});
        Cuenta(L("00000009"), L(contado));
        Nuevo("VS", "00000006", {Saca("TUERCA", despues)});
    }
    QStringList Todas()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK "
                       "ORDER BY TC, IdComprobante, Secuencia"));
    }
    double Suma()
    {
        return Uno(L("SELECT IFNULL(SUM(IFNULL(CantidadUD, Cantidad)), 0) FROM V_MV_STOCK WHERE Anulado = 0 "
                     "AND IdArticulo = 'TUERCA'"))
            .toDouble();
    }
    QString Diferencia() { return Uno(L("SELECT Cantidad FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")); }
    static QString Cifra(double v) { return QString::number(v); }
};

class LugarLlevadoTest : public LugaresTest, public ::testing::WithParamInterface<Caso> {};

std::vector<Caso> Casos()
{
    std::vector<Caso> t;
    // Exit 5 changed from 2 to 3 while a line of one is typed above it: the
    // changed line stands before the count (10 - 3, +4 counted), the typed
    // one after it. 10 - 3 - 1 + 4 - 4 = 6.
    t.push_back({"CambiadaConUnaLineaEncima",
                 [](LugaresTest &p) {
                     p.Historia("TUERCA", "2", "12", "4");
                     p.Llama("VS", "00000005");
                     p.LineaEncima(Saca("TUERCA", "1"));
                     p.CantidadTecleada(2, QStringLiteral("3"));
                     p.Graba();
                 },
                 11, 6});
    // Changed from 2 to 3, a line of two typed after it: 10 - 3 + 4 shown,
    // 10 - 3 - 2 + 4 - 4 = 5 left.
    t.push_back({"CambiadaConUnaLineaDespues",
                 [](LugaresTest &p) {
                     p.Historia("TUERCA", "2", "12", "4");
                     p.Llama("VS", "00000005");
                     p.CantidadTecleada(1, QStringLiteral("3"));
                     p.Teclea(2, Saca("TUERCA", "2"));
                     p.Graba();
                 },
                 11, 5});
    // A bench issued takes two nuts (8), seven counted (-1), three nuts
    // issued (4); the bench's exit saved again unchanged writes its
    // consumption under a new number, placed where its line stands.
    t.push_back({"ConsumoGuardadoSinCambios",
                 [](LugaresTest &p) {
                     p.Historia("BANCO", "1", "7", "3");
                     p.Llama("VS", "00000005");
                     p.Graba();
                 },
                 7, 4});
    // The same exit changed to two benches: four nuts consumed before the
    // count (10 - 4 - 1 shown), 10 - 4 - 1 - 3 = 2 left.
    t.push_back({"ConsumoCambiado",
                 [](LugaresTest &p) {
                     p.Historia("BANCO", "1", "7", "3");
                     p.Llama("VS", "00000005");
                     p.CantidadTecleada(1, QStringLiteral("2"));
                     p.Graba();
                 },
                 5, 2});
    // Exit 5 of two deleted for good (its rows and its number) after the
    // count and typed again under its number: a new movement after the
    // count (10 + 4 shown), 10 + 4 - 2 = 12 left.
    t.push_back({"BorradaYTecleadaDeNuevo",
                 [](LugaresTest &p) {
                     p.Nuevo("IR", "00000001", {Recibe("TUERCA", "10")});
                     p.Nuevo("VS", "00000005", {Saca("TUERCA", "2")});
                     p.Cuenta(QStringLiteral("00000009"), QStringLiteral("12"));
                     p.Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '000100000005X'"));
                     p.Ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'VS' AND NUMERO = '00000005'"));
                     p.Nuevo("VS", "00000005", {Saca("TUERCA", "2")});
                 },
                 14, 12});
    return t;
}

TEST_P(LugarLlevadoTest, TheCountShowsWhatItCountedWhateverWasSavedAgainAroundIt)
{
    const Caso &c = GetParam();
    c.historia(*this);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_NEAR(Total("TUERCA"), c.saldo, 1e-9);
    EXPECT_NEAR(Suma(), c.saldo, 1e-9);

    Llama("SI", "00000009");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(c.muestra));
    // Saved again unchanged, every row stays.
    const QStringList antes = Todas();
    const QString diferencia = Diferencia();
    Graba();
    EXPECT_EQ(Todas(), antes);

    // Corrected by one up and back: its row and the balance move by exactly that.
    for (const double cambio : {1.0, -1.0}) {
        const double muestra = c.muestra + (cambio < 0 ? 1 : 0);
        Llama("SI", "00000009");
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(muestra));
        CantidadTecleada(1, Cifra(muestra + cambio));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        const double saldo = c.saldo + (cambio > 0 ? 1 : 0);
        EXPECT_EQ(Diferencia(), Cifra(diferencia.toDouble() + (cambio > 0 ? 1 : 0)));
        EXPECT_NEAR(Total("TUERCA"), saldo, 1e-9);
        EXPECT_NEAR(Suma(), saldo, 1e-9);
    }
    Llama("SI", "00000009");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(c.muestra));
}

INSTANTIATE_TEST_SUITE_P(Lugares, LugarLlevadoTest, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

} // namespace

// Nuts received, issued plain or as benches (two nuts each), counted,
// among exits called up and changed in their figure, given a line above or
// after, saved again unchanged, deleted for good and typed again under
// their number, and counts corrected, drawn at random (LUGARES_SEMILLA
// repeats a seed). The model keeps each line's place: a line called up
// keeps it, a bench's consumption stands at its line's, a typed line and
// everything typed after a deletion for good stand where they are typed.
// After every step every count shows what the model places before it plus
// its difference, one saved again unchanged keeps every row, and the
// nuts' balance is the model's and the rows' plain sum.
class LugaresLlevadosAlAzarTest : public LugaresTest {
protected:
    struct Renglon {
        QString articulo;   // TUERCA or BANCO
        double cantidad;    // signed, as typed (an exit's lines negative)
        double lugar;
        double Tuercas() const { return articulo == L("BANCO") ? 2 * cantidad : cantidad; }
    };
    struct Cpte {
        QString tc, numero;
        std::vector<Renglon> lineas;
    };
    std::vector<Cpte> hechos;
    double reloj = 0;
    int siguiente = 1;

    QString Numero() { return QString::number(siguiente++).rightJustified(8, QLatin1Char('0')); }
    // What the lines placed before `lugar` put on the nuts, `fuera` aside
    // (all of them: `lugar` 0).
    double Antes(double lugar = 0, const Cpte *fuera = nullptr) const
    {
        double suma = 0;
        for (const Cpte &c : hechos)
            if (&c != fuera)
                for (const Renglon &r : c.lineas)
                    if (lugar == 0 || r.lugar < lugar)
                        suma += r.Tuercas();
        return suma;
    }
    static Linea LineaDe(const Renglon &r)
    {
        const QByteArray a = r.articulo.toUtf8(), q = Cifra(std::abs(r.cantidad)).toUtf8();
        return r.cantidad > 0 ? Recibe(a.constData(), q.constData()) : Saca(a.constData(), q.constData());
    }
    void Escribe(Cpte &c)
    {
        std::vector<Linea> lineas;
        for (Renglon &r : c.lineas) {
            lineas.push_back(LineaDe(r));
            r.lugar = ++reloj;
        }
        Nuevo(c.tc.toLatin1().constData(), c.numero.toLatin1().constData(), lineas);
    }
};

TEST_F(LugaresLlevadosAlAzarTest, EveryCountShowsWhatWasPlacedBeforeItWhateverWasSavedAgain)
{
    const char *dada = std::getenv("LUGARES_SEMILLA");
    const unsigned semilla = dada ? unsigned(std::strtoul(dada, nullptr, 10)) : 4711;
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (LUGARES_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    // Benches enough for every exit, stored by an adjustment (no consumption).
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100009999X', '   1', 'BANCO', 'UN', 500, 500, 'UN')"));
    const auto cuales = [&](const QString &tc) {
        std::vector<size_t> r;
        for (size_t i = 0; i < hechos.size(); ++i)
            if (hechos[i].tc == tc)
                r.push_back(i);
        return r;
    };
    const auto alguno = [&](const std::vector<size_t> &c) { return c[size_t(entre(0, int(c.size()) - 1))]; };
    for (int paso = 0; paso < 40; ++paso) {
        const int que = entre(0, 8);
        SCOPED_TRACE("step " + std::to_string(paso) + ": " + std::to_string(que));
        const std::vector<size_t> salidas = cuales(L("VS")), conteos = cuales(L("SI"));
        const int tiene = int(Antes());
        if (que == 0 || tiene < 2) {
            Cpte c{L("IR"), Numero(), {{L("TUERCA"), double(entre(1, 9)), 0}}};
            Escribe(c);
            hechos.push_back(c);
        } else if (que == 1 || salidas.empty()) {
            // An exit of nuts, or of benches, or both.
            Cpte c{L("VS"), Numero(), {}};
            const int como = entre(0, 2);
            if (como != 1)
                c.lineas.push_back({L("TUERCA"), -double(entre(1, std::max(1, tiene / 2))), 0});
            if (como != 0)
                c.lineas.push_back({L("BANCO"), -1, 0});
            Escribe(c);
            hechos.push_back(c);
        } else if (que == 2) {
            const double contado = std::max(0, tiene + entre(-2, 2));
            const QString numero = Numero();
            Cuenta(numero, Cifra(contado));
            if (contado != tiene)
                hechos.push_back({L("SI"), numero, {{L("TUERCA"), contado - tiene, ++reloj}}});
        } else if (que <= 5) {
            // An exit called up: its first line's figure changed (kept in
            // its place), a line of one nut typed above it or after it.
            Cpte &h = hechos[alguno(salidas)];
            Renglon &r = h.lineas.front();
            const double nueva = r.articulo == L("BANCO") ? -double(entre(1, 2)) : -double(entre(1, 3));
            const double hace = (nueva - r.cantidad) * (r.articulo == L("BANCO") ? 2 : 1) - (que == 3 ? 0 : 1);
            if (tiene + hace < 0)
                continue;
            Llama("VS", h.numero.toLatin1().constData());
            Renglon tecleada{L("TUERCA"), -1, 0};
            int fila = 1;
            if (que == 4) {
                LineaEncima(LineaDe(tecleada));
                fila = 2;
            } else if (que == 5) {
                Teclea(int(h.lineas.size()) + 1, LineaDe(tecleada));
            }
            CantidadTecleada(fila, Cifra(-nueva));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            Graba();
            r.cantidad = nueva;
            if (que != 3) {
                tecleada.lugar = ++reloj;
                if (que == 4)
                    h.lineas.insert(h.lineas.begin(), tecleada);
                else
                    h.lineas.push_back(tecleada);
            }
        } else if (que == 6) {
            // An exit saved again unchanged: every line keeps its place.
            Llama("VS", hechos[alguno(salidas)].numero.toLatin1().constData());
            Graba();
        } else if (que == 7) {
            // An exit deleted for good, its consumption and its number with
            // it, and typed again under its number: new movements.
            Cpte &h = hechos[alguno(salidas)];
            const QString id = L("0001") + h.numero + L("X");
            Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '") + id + L("'"));
            Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'PE' AND Tc_Origen = 'VS' AND IdComprobante_Origen = '") + id +
                    L("'"));
            Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'VS' AND NUMERO = '") + h.numero + L("'"));
            Escribe(h);
        } else if (!conteos.empty()) {
            // A count corrected by one from what it shows.
            Cpte &h = hechos[alguno(conteos)];
            Renglon &r = h.lineas.front();
            const double muestra = Antes(r.lugar, &h) + r.cantidad;
            const double cambio = muestra >= 1 && tiene >= 1 && entre(0, 1) ? -1 : 1;
            if (r.cantidad + cambio == 0 || muestra + cambio < 0)
                continue;
            Llama("SI", h.numero.toLatin1().constData());
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(muestra)) << "count " << h.numero.toStdString();
            CantidadTecleada(1, Cifra(muestra + cambio));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            Graba();
            r.cantidad += cambio;
        }
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        for (size_t i : cuales(L("SI"))) {
            const Cpte &h = hechos[i];
            Llama("SI", h.numero.toLatin1().constData());
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(Antes(h.lineas.front().lugar, &h) + h.lineas.front().cantidad))
                << "count " << h.numero.toStdString();
        }
        if (const std::vector<size_t> todos = cuales(L("SI")); !todos.empty()) {
            const Cpte &h = hechos[alguno(todos)];
            const QStringList antes = Todas();
            Llama("SI", h.numero.toLatin1().constData());
            Graba();
            EXPECT_EQ(Todas(), antes) << "count " << h.numero.toStdString() << " saved again";
        }
        EXPECT_NEAR(Total("TUERCA"), Antes(), 1e-9);
        EXPECT_NEAR(Suma(), Antes(), 1e-9);
        if (::testing::Test::HasFailure())
            break;
    }
}
