// A receipt called up after its goods have left, and a line of it deleted
// or lowered: the save gives back what the line brought in, so a place
// (a position, or no position while the article is kept at positions) it
// would leave below zero is refused with nothing stored, and a change the
// places cover is stored whole. Typed on the window: the lines, the Delete
// key on a line, a quantity typed over.
#include "GrabacionFixture.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

namespace {

const QString Ninguna;  // no position

class EntradaBorradaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // TORN kept partly at positions: 10 on no position, 10 at P-1.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('P-1', 'ESTANTE UNO', '   1', NULL, 1, 0), ('P-2', 'ESTANTE DOS', '   1', NULL, 2, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase, IdPosicion) VALUES
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', 'UN', '   1', 10, 10, 'UN', ''),
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', 'UN', '   1', 10, 10, 'UN', 'P-1');
)");
    }

    static QString T(double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); }
    static QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    void Limpia()
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
    }
    // A new voucher whose lines are typed: the article, its position, its
    // quantity.
    void Nuevo(const char *tc, int n, const std::vector<std::pair<QString, double>> &lineas)
    {
        ops->clear();
        Limpia();
        Comprobante(L(tc), Numero(n), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        int fila = 0;
        for (const auto &[posicion, q] : lineas) {
            ++fila;
            TecleaEnGrilla(fila, 0, L("TORN\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            f->MSFlexGrid2->SetTextMatrix(fila, 4, posicion);
            TecleaEnGrilla(fila, 8, T(q) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
    }
    void Llama(const char *tc, int n)
    {
        ops->clear();
        Limpia();
        LlamaPorNumero(L(tc), Numero(n));
        MuestraVentana();
    }
    // Saved from the toolbar; the boxes shown kept.
    bool GrabaSiPuede()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
        return !f->lHayError;
    }
    QStringList Propias(const char *tc, int n)
    {
        return Filas(L("SELECT Secuencia, IdPosicion, Cantidad, CantidadUD FROM V_MV_STOCK WHERE Anulado = 0 AND "
                       "TC = '") +
                     L(tc) + L("' AND IdComprobante = '0001") + Numero(n) + L("X' ORDER BY Secuencia, ID"));
    }
    // What stands at a place: the kept balances, and the plain sum of the
    // stored rows.
    double Saldo(const QString &p)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'TORN' AND "
                     "IFNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                   p + L("'"))
            .toDouble();
    }
    double SumaDeFilas(const QString &p)
    {
        return Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE IdArticulo = 'TORN' AND Anulado = 0 "
                     "AND IFNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                   p + L("'"))
            .toDouble();
    }
    void Compara(const QMap<QString, double> &modelo, const std::string &momento)
    {
        for (const QString &p : {Ninguna, L("P-1"), L("P-2")}) {
            EXPECT_NEAR(Saldo(p), modelo.value(p), 1e-9) << momento << ": kept balance at '" << p.toStdString() << "'";
            EXPECT_NEAR(SumaDeFilas(p), modelo.value(p), 1e-9) << momento << ": rows at '" << p.toStdString() << "'";
        }
    }
};

// Receipt 2 brought 5 to P-1 and 12,5 to no position; exit 3 took 20 from
// no position. Deleting the receipt's second line would leave -10 on no
// position (once it was stored, leaving -12,5): refused by name, nothing
// stored. Lowered to what stayed, or its P-1 line deleted, it is stored.
TEST_F(EntradaBorradaTest, AReceiptLineWhoseGoodsLeftIsNotDeleted)
{
    Nuevo("AJP", 2, {{L("P-1"), 5}, {Ninguna, 12.5}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Nuevo("VS", 3, {{Ninguna, 20}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    QMap<QString, double> modelo{{Ninguna, 2.5}, {L("P-1"), 15}};
    Compara(modelo, "before");
    const QStringList antes = Propias("AJP", 2);

    struct Caso {
        const char *nombre;
        int borra;           // the line deleted, 0 none
        int baja;            // the line lowered
        double a;            // to this
        const char *rechazo; // "" when stored
        QMap<QString, double> queda;
    };
    const Caso casos[] = {
        {"its no-position line deleted", 2, 0, 0,
         "El artículo TORN no se puede grabar: el depósito 1 (CENTRAL) sin posición quedaría en -10 UN.\r\n"
         "No se grabó ningún movimiento.",
         {}},
        {"its no-position line lowered past what stays", 0, 2, 2, 
         "La línea 2 (artículo TORN) no se puede grabar: el depósito 1 (CENTRAL) sin posición quedaría en -8 UN.\r\n"
         "No se grabó ningún movimiento.",
         {}},
        {"its no-position line lowered to what stays", 0, 2, 10, "", {{Ninguna, 0}, {L("P-1"), 15}}},
        {"its P-1 line deleted", 1, 0, 0, "", {{Ninguna, 0}, {L("P-1"), 10}}},
        {"its last line deleted now that nothing stays", 1, 0, 0,
         "El artículo TORN no se puede grabar: el depósito 1 (CENTRAL) sin posición quedaría en -10 UN.\r\n"
         "No se grabó ningún movimiento.",
         {}},
    };
    QStringList filas = antes;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Llama("AJP", 2);
        if (c.borra)
            BorraLinea(c.borra);
        if (c.baja)
            TecleaEnGrilla(c.baja, 8, T(c.a) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        const bool guardado = GrabaSiPuede();
        if (*c.rechazo) {
            EXPECT_FALSE(guardado);
            EXPECT_TRUE(ops->prompts().contains(L(c.rechazo))) << Mensajes().toStdString();
            EXPECT_EQ(Propias("AJP", 2), filas);
        } else {
            ASSERT_TRUE(guardado) << Mensajes().toStdString();
            modelo = c.queda;
            filas = Propias("AJP", 2);
            // Called up and saved again unchanged.
            Llama("AJP", 2);
            EXPECT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
            EXPECT_EQ(Propias("AJP", 2), filas);
        }
        Compara(modelo, c.nombre);
        f->hide();
    }

    // Receipt 4 brought 6 to P-2 and exit 5 took 4 of them: annulled, or its
    // line lowered to 1, P-2 would stand at -4 or -3; lowered to 4 it holds
    // nothing, and then annulled it is still short.
    Nuevo("AJP", 4, {{L("P-2"), 6}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    Nuevo("VS", 5, {{L("P-2"), 4}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    modelo[L("P-2")] = 2;
    const auto anula = [&] {
        Llama("AJP", 4);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
    };
    const QString anulacion =
        L("El Comprobante no fue anulado\r\n\r\nEl artículo TORN no se puede anular: la posición P-2 del depósito 1 "
          "(CENTRAL) quedaría en -4 UN.");
    anula();
    EXPECT_TRUE(ops->prompts().contains(anulacion)) << Mensajes().toStdString();
    EXPECT_EQ(Propias("AJP", 4), QStringList{L("1|P-2|6|6")});
    Llama("AJP", 4);
    TecleaEnGrilla(1, 8, L("1\r"));
    EXPECT_FALSE(GrabaSiPuede());
    EXPECT_TRUE(ops->prompts().contains(
        L("La línea 1 (artículo TORN) no se puede grabar: la posición P-2 del depósito 1 (CENTRAL) quedaría en -3 UN.\r\n"
          "No se grabó ningún movimiento.")))
        << Mensajes().toStdString();
    EXPECT_EQ(Propias("AJP", 4), QStringList{L("1|P-2|6|6")});
    Llama("AJP", 4);
    TecleaEnGrilla(1, 8, L("4\r"));
    EXPECT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
    modelo[L("P-2")] = 0;
    EXPECT_EQ(Propias("AJP", 4), QStringList{L("1|P-2|4|4")});
    anula();
    EXPECT_TRUE(ops->prompts().contains(anulacion)) << Mensajes().toStdString();
    EXPECT_EQ(Propias("AJP", 4), QStringList{L("1|P-2|4|4")});
    Compara(modelo, "receipt 4 at P-2");
}

// Receipts at positions and on none, exits from either, and receipts
// called up later with a line deleted or lowered, or annulled, drawn from a seed
// (BORRADA_SEMILLA repeats one). The model holds each place: a change that
// leaves a position, or no position while the article is kept at one,
// below zero is refused with nothing stored; any other is stored, called
// up and saved again unchanged; every place's balance is the model's.
TEST_F(EntradaBorradaTest, ReceiptsChangedAfterTheirGoodsLeftFollowTheModel)
{
    unsigned semilla = 10731;
    if (const char *t = std::getenv("BORRADA_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (BORRADA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList lugares{Ninguna, L("P-1"), L("P-2")};
    QMap<QString, double> modelo{{Ninguna, 10}, {L("P-1"), 10}};
    // Each stored receipt's lines, in the grid's order.
    std::map<int, std::vector<std::pair<QString, double>>> entradas;
    int numero = 1, guardados = 0, rechazados = 0;
    const auto enPosiciones = [&] {
        for (auto it = modelo.cbegin(); it != modelo.cend(); ++it)
            if (!it.key().isEmpty() && it.value() > 1e-9)
                return true;
        return false;
    };
    // Whether a change moving each place by `cambio` is sound.
    const auto sano = [&](const QMap<QString, double> &cambio) {
        for (auto it = cambio.cbegin(); it != cambio.cend(); ++it) {
            if (it.value() >= -1e-9)
                continue;
            if (it.key().isEmpty() && !enPosiciones())
                continue;
            if (modelo.value(it.key()) + it.value() < -1e-9)
                return false;
        }
        return true;
    };
    const auto aplica = [&](const QMap<QString, double> &cambio) {
        for (auto it = cambio.cbegin(); it != cambio.cend(); ++it)
            modelo[it.key()] += it.value();
    };
    for (int paso = 0; paso < 36 && !HasFailure(); ++paso) {
        const int que = entradas.empty() ? 0 : entre(0, 5);
        std::string texto;
        if (que <= 1) {
            std::vector<std::pair<QString, double>> lineas;
            const int n = entre(1, 3);
            for (int k = 0; k < n; ++k)
                lineas.push_back({lugares[entre(0, 2)], entre(1, 30) / 2.0});
            texto = "receipt " + std::to_string(++numero);
            SCOPED_TRACE(texto);
            Nuevo("AJP", numero, lineas);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(GrabaSiPuede()) << Mensajes().toStdString();
            for (const auto &l : lineas)
                modelo[l.first] += l.second;
            entradas[numero] = lineas;
        } else if (que <= 3) {
            const QString p = lugares[entre(0, 2)];
            const double q = entre(1, 40) / 2.0;
            texto = "exit " + std::to_string(++numero) + " of " + std::to_string(q) + " from '" + p.toStdString() + "'";
            SCOPED_TRACE(texto);
            Nuevo("VS", numero, {{p, q}});
            ASSERT_FALSE(HasFatalFailure());
            const bool debe = sano({{p, -q}});
            const bool guardado = GrabaSiPuede();
            EXPECT_EQ(guardado, debe) << Mensajes().toStdString();
            if (guardado)
                modelo[p] -= q;
            else
                EXPECT_TRUE(Propias("VS", numero).isEmpty());
        } else if (que == 4 && entre(0, 1) == 0) {
            // A receipt annulled: every line of it taken back.
            auto it = entradas.begin();
            std::advance(it, entre(0, int(entradas.size()) - 1));
            texto = "receipt " + std::to_string(it->first) + " annulled";
            SCOPED_TRACE(texto);
            QMap<QString, double> cambio;
            for (const auto &l : it->second)
                cambio[l.first] -= l.second;
            const bool debe = sano(cambio);
            const QStringList antes = Propias("AJP", it->first);
            Llama("AJP", it->first);
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("BORRAR");
            f->Toolvex1_Event9(clave);
            ops->msgAnswers.clear();
            const bool anulado = Propias("AJP", it->first).isEmpty();
            EXPECT_EQ(anulado, debe) << Mensajes().toStdString();
            if (anulado) {
                aplica(cambio);
                entradas.erase(it);
            } else {
                EXPECT_EQ(Propias("AJP", it->first), antes);
            }
        } else {
            auto it = entradas.begin();
            std::advance(it, entre(0, int(entradas.size()) - 1));
            auto &lineas = it->second;
            const int k = entre(0, int(lineas.size()) - 1);
            const double tenia = lineas[size_t(k)].second;
            const bool borra = lineas.size() > 1 && (entre(0, 1) == 0 || tenia < 1);
            if (!borra && tenia < 1)
                continue;  // its only line, of half a piece
            const double a = borra ? 0 : entre(1, int(tenia * 2) - 1) / 2.0;
            texto = "receipt " + std::to_string(it->first) + " called up, line " + std::to_string(k + 1) +
                    (borra ? " deleted" : " lowered to " + std::to_string(a));
            SCOPED_TRACE(texto);
            const QStringList antes = Propias("AJP", it->first);
            Llama("AJP", it->first);
            if (borra)
                BorraLinea(k + 1);
            else
                TecleaEnGrilla(k + 1, 8, T(a) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            const QMap<QString, double> cambio{{lineas[size_t(k)].first, a - tenia}};
            const bool debe = sano(cambio);
            const bool guardado = GrabaSiPuede();
            EXPECT_EQ(guardado, debe) << Mensajes().toStdString();
            if (guardado) {
                ++guardados;
                aplica(cambio);
                if (borra)
                    lineas.erase(lineas.begin() + k);
                else
                    lineas[size_t(k)].second = a;
                const QStringList filas = Propias("AJP", it->first);
                Llama("AJP", it->first);
                EXPECT_TRUE(GrabaSiPuede()) << "saved again unchanged: " << Mensajes().toStdString();
                EXPECT_EQ(Propias("AJP", it->first), filas);
            } else {
                ++rechazados;
                EXPECT_EQ(Propias("AJP", it->first), antes);
            }
        }
        Compara(modelo, "step " + std::to_string(paso) + ", " + texto);
        f->hide();
    }
    std::cout << guardados << " changes stored, " << rechazados << " refused\n";
}

} // namespace
