// Vouchers drawn at random over an article kept in boxes of ten and at a
// storage position: exits and receipts typed in units or in boxes, with
// and without quantities confirmed in boxes, on no position or at A02, and
// saved exits called up with their unit typed over as boxes, a box made to
// hold another number of units and saved exits then saved again unchanged.
// A plain model
// of the stock in units says whether each voucher is sound: a sound one
// must be saved (a refusal is a fault), one that is not refused with
// nothing stored. After every voucher each balance (the article's, and at
// each place) is the model's figure, read from the kept balances and as a
// plain sum of the stored rows taken to units here. At the end every stored
// voucher, the last saved first, is saved again unchanged and annulled, a
// box changed between its saves.
#include "AceiteFixture.h"

#include "stock/Stock_Texto.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {

const QString Ninguna;  // no position

class UnidadesAlAzarTest : public AceiteTest {
protected:
    std::mt19937 azar;
    int Entre(int desde, int hasta) { return desde + int(azar() % unsigned(hasta - desde + 1)); }
    QMap<QString, double> modelo;  // units by position
    struct Salida {
        int numero;
        QString posicion;
        double unidades;  // what it takes, in units
        bool enCajas;     // its line in boxes
    };
    std::vector<Salida> salidas;
    // Every stored voucher, by its last save: what it puts at its place.
    struct Guardado {
        const char *tc;
        int numero;
        QString posicion;
        double unidades;  // signed: an exit takes
        int cuando;
    };
    std::vector<Guardado> todos;
    int vez = 0;
    void Anota(const char *tc, int n, const QString &p, double unidades)
    {
        for (Guardado &g : todos)
            if (g.numero == n && QString::fromLatin1(g.tc) == QString::fromLatin1(tc)) {
                g.unidades = unidades;
                g.cuando = ++vez;
                return;
            }
        todos.push_back({tc, n, p, unidades, ++vez});
    }
    int numero = 1;
    int caja = 10;  // units a box holds today
    int guardados = 0, rechazados = 0;

    QString Numero(int n) const { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
    void Limpia()
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
    }
    void Nuevo(const char *tc)
    {
        ++numero;
        ops->clear();
        Limpia();
        Comprobante(L(tc), Numero(numero), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    // ACEITE typed on row 1 at `posicion`: `cantidad` in `unidad`, confirmed
    // as `confirmada` boxes when given.
    void Teclea(const QString &posicion, const QString &unidad, const QString &cantidad, const QString &confirmada)
    {
        TecleaEnGrilla(1, 0, L("ACEITE\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (unidad != L("UN")) {
            TecleaEnGrilla(1, 5, unidad + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        f->MSFlexGrid2->SetTextMatrix(1, 4, posicion);
        if (!confirmada.isEmpty()) {
            f->MSFlexGrid2->SetTextMatrix(1, 10, L("CJ"));
            f->MSFlexGrid2->SetTextMatrix(1, 11, confirmada);
        }
        TecleaEnGrilla(1, 8, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    QStringList Propias(const char *tc, int n)
    {
        return Filas(L("SELECT IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK WHERE "
                       "Anulado = 0 AND TC = '") +
                     L(tc) + L("' AND IdComprobante = '0001") + Numero(n) + L("X' ORDER BY ID"));
    }
    // Saved when the model says it is sound, refused with nothing stored
    // otherwise; a saved one is called up and saved again unchanged.
    bool Resuelve(const char *tc, bool sano, const std::string &que)
    {
        SCOPED_TRACE(que);
        const bool guardado = GrabaSiPuede();
        EXPECT_EQ(guardado, sano) << que << ": " << Mensajes().toStdString();
        if (!guardado) {
            ++rechazados;
            EXPECT_EQ(Propias(tc, numero), QStringList());
            return false;
        }
        ++guardados;
        const QStringList filas = Propias(tc, numero);
        ops->clear();
        Limpia();
        LlamaPorNumero(L(tc), Numero(numero));
        MuestraVentana();
        EXPECT_TRUE(GrabaSiPuede()) << que << ": saved again unchanged, refused: " << Mensajes().toStdString();
        EXPECT_EQ(Propias(tc, numero), filas) << que;
        return true;
    }
    // A figure in units and how the operator types it: in units, or in
    // boxes when it is whole boxes and the draw says so.
    struct Tecleo {
        double unidades;
        QString unidad, cantidad, confirmada;
    };
    Tecleo Dibuja(int maximo, bool confirma)
    {
        Tecleo t;
        const bool cajas = Entre(0, 2) == 0;
        if (cajas) {
            const int n = Entre(1, std::max(1, maximo / caja));
            t = {double(n * caja), L("CJ"), QString::number(n), QString()};
            if (confirma)
                t.confirmada = QString::number(n);
        } else {
            const int n = Entre(1, maximo);
            t = {double(n), L("UN"), QString::number(n), QString()};
            // Confirmed in boxes: the units a box holds today, to four
            // decimals.
            if (confirma && Entre(0, 1) == 0)
                t.confirmada = stocktexto::NumeroCuatro(n / double(caja));
        }
        return t;
    }
    QString Posicion() { return Entre(0, 1) == 0 ? Ninguna : L("A02"); }
    // What an exit of `unidades` from `p` may take: at a position what
    // stands there (plus what the voucher itself gives back); on none, what
    // stands on none while the article is kept at a position, else any.
    bool Cubre(const QString &p, double unidades, double devuelve = 0) const
    {
        if (p.isEmpty() && modelo.value(L("A02")) <= 1e-9)
            return true;
        return unidades <= modelo.value(p) + devuelve + 1e-9;
    }

    void Sale(bool confirma)
    {
        const QString p = Posicion();
        const Tecleo t = Dibuja(40, confirma);
        Nuevo("VS");
        Teclea(p, t.unidad, t.cantidad, t.confirmada);
        ASSERT_FALSE(HasFatalFailure());
        const bool sano = Cubre(p, t.unidades);
        if (Resuelve("VS", sano, "exit of " + t.cantidad.toStdString() + " " + t.unidad.toStdString() +
                                     (t.confirmada.isEmpty() ? "" : " confirmed as " + t.confirmada.toStdString() + " CJ") +
                                     " from '" + p.toStdString() + "'")) {
            modelo[p] -= t.unidades;
            salidas.push_back({numero, p, t.unidades, t.unidad == L("CJ")});
            Anota("VS", numero, p, -t.unidades);
        }
    }
    void Entra(bool confirma)
    {
        const QString p = Posicion();
        const Tecleo t = Dibuja(30, confirma);
        Nuevo("AJP");
        Teclea(p, t.unidad, t.cantidad, t.confirmada);
        ASSERT_FALSE(HasFatalFailure());
        if (Resuelve("AJP", true, "receipt of " + t.cantidad.toStdString() + " " + t.unidad.toStdString() +
                                      (t.confirmada.isEmpty() ? "" : " confirmed as " + t.confirmada.toStdString() + " CJ") +
                                      " at '" + p.toStdString() + "'")) {
            modelo[p] += t.unidades;
            Anota("AJP", numero, p, t.unidades);
        }
    }
    // A saved exit in units called up and its unit typed over as boxes:
    // it now takes ten times as many units.
    void EnCajas(bool confirma)
    {
        std::vector<size_t> enUnidades;
        for (size_t k = 0; k < salidas.size(); ++k)
            if (!salidas[k].enCajas)
                enUnidades.push_back(k);
        if (enUnidades.empty())
            return;
        Salida &s = salidas[enUnidades[size_t(Entre(0, int(enUnidades.size()) - 1))]];
        const std::string que = "exit " + Numero(s.numero).toStdString() + " of " + std::to_string(s.unidades) +
                                " units retyped in boxes";
        SCOPED_TRACE(que);
        const QStringList antes = Propias("VS", s.numero);
        ops->clear();
        Limpia();
        LlamaPorNumero(L("VS"), Numero(s.numero));
        MuestraVentana();
        if (confirma) {
            // The confirmed boxes follow: what the line now stands for.
            f->MSFlexGrid2->SetTextMatrix(1, 10, L("CJ"));
            f->MSFlexGrid2->SetTextMatrix(1, 11, QString::number(s.unidades));
        }
        TecleaEnGrilla(1, 5, L("CJ\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        const double toma = s.unidades * caja;
        const bool sano = Cubre(s.posicion, toma, s.unidades);
        const bool guardado = GrabaSiPuede();
        EXPECT_EQ(guardado, sano) << que << ": " << Mensajes().toStdString() << " rows "
                                  << Propias("VS", s.numero).join(L(" / ")).toStdString();
        if (!guardado) {
            ++rechazados;
            EXPECT_EQ(Propias("VS", s.numero), antes) << que;
            return;
        }
        ++guardados;
        modelo[s.posicion] += s.unidades - toma;
        s.unidades = toma;
        s.enCajas = true;
        Anota("VS", s.numero, s.posicion, -toma);
    }

    // A box holds another number of units from now on: what was stored
    // keeps what it took.
    void CambiaCaja()
    {
        caja = caja == 10 ? 12 : 10;
        Ejecuta(QStringLiteral("UPDATE S_TA_EQUIV SET Coeficiente = %1").arg(caja));
    }
    // A saved exit called up and saved again unchanged: the same rows, the
    // same balances, whatever a box holds today.
    void OtraVez()
    {
        if (salidas.empty())
            return;
        const Salida &s = salidas[size_t(Entre(0, int(salidas.size()) - 1))];
        const std::string que = "exit " + Numero(s.numero).toStdString() + " saved again unchanged";
        SCOPED_TRACE(que);
        const QStringList filas = Propias("VS", s.numero);
        ops->clear();
        Limpia();
        LlamaPorNumero(L("VS"), Numero(s.numero));
        MuestraVentana();
        EXPECT_TRUE(GrabaSiPuede()) << que << ": " << Mensajes().toStdString() << " rows "
                                    << filas.join(L(" / ")).toStdString() << ", a box of " << caja;
        EXPECT_EQ(Propias("VS", s.numero), filas) << que;
    }

    // Every stored voucher, the last saved first, called up and saved again
    // unchanged, then annulled, a box changed at random between the saves of
    // one voucher: the unchanged save must pass, and so must the annulment
    // wherever the model holds what it gives back.
    void AnulaTodos()
    {
        std::sort(todos.begin(), todos.end(), [](const Guardado &a, const Guardado &b) { return a.cuando > b.cuando; });
        for (const Guardado &g : todos) {
            if (HasFailure())
                return;
            const std::string que = std::string(g.tc) + " " + Numero(g.numero).toStdString() + " of " +
                                    std::to_string(g.unidades) + " units at '" + g.posicion.toStdString() + "'";
            SCOPED_TRACE(que);
            if (Entre(0, 1) == 0)
                CambiaCaja();
            const QStringList filas = Propias(g.tc, g.numero);
            ops->clear();
            Limpia();
            LlamaPorNumero(L(g.tc), Numero(g.numero));
            MuestraVentana();
            EXPECT_TRUE(GrabaSiPuede()) << que << ": saved again unchanged, refused: " << Mensajes().toStdString()
                                        << ", a box of " << caja;
            EXPECT_EQ(Propias(g.tc, g.numero), filas) << que;
            if (Entre(0, 1) == 0)
                CambiaCaja();
            const bool sano = g.unidades < 0 || Cubre(g.posicion, g.unidades);
            ops->clear();
            Limpia();
            LlamaPorNumero(L(g.tc), Numero(g.numero));
            MuestraVentana();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("BORRAR");
            f->Toolvex1_Event9(clave);
            ops->msgAnswers.clear();
            const bool anulado = Propias(g.tc, g.numero).isEmpty();
            // A receipt on no position taken back past what stands there is
            // held by no position rule: whichever way it goes, every balance
            // must follow it.
            if (sano || !g.posicion.isEmpty())
                EXPECT_EQ(anulado, sano) << que << ": annulled: " << Mensajes().toStdString() << ", a box of " << caja;
            if (anulado)
                modelo[g.posicion] -= g.unidades;
            else
                EXPECT_EQ(Propias(g.tc, g.numero), filas) << que;
            Compara("after annulling " + que);
            f->hide();
        }
    }

    // The model against the kept balances and the stored rows.
    void Compara(const std::string &momento)
    {
        double total = 0;
        for (const QString &p : {Ninguna, L("A02")}) {
            EXPECT_NEAR(Saldo(p), modelo.value(p), 1e-9) << momento << " kept balance at '" << p.toStdString() << "'";
            EXPECT_NEAR(SumaDeFilas(p), modelo.value(p), 1e-9) << momento << " rows at '" << p.toStdString() << "'";
            total += modelo.value(p);
        }
        EXPECT_NEAR(Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ACEITE'"))
                        .toDouble(),
                    total, 1e-9)
            << momento << " the article";
    }

    void Corre(unsigned semilla, bool confirma)
    {
        SCOPED_TRACE("seed " + std::to_string(semilla) + (confirma ? ", confirmed equivalents" : "") +
                     " (UNIDADES_SEMILLA repeats it)");
        std::cout << "seed " << semilla << (confirma ? " with" : " without") << " confirmed equivalents\n";
        azar.seed(semilla);
        Confirma(confirma);
        modelo = {{Ninguna, 20}, {L("A02"), 30}};
        for (int paso = 0; paso < 40 && !HasFailure(); ++paso) {
            SCOPED_TRACE("step " + std::to_string(paso));
            switch (Entre(0, 7)) {
            case 0:
            case 1:
                Sale(confirma);
                break;
            case 2:
            case 3:
                Entra(confirma);
                break;
            case 4:
                EnCajas(confirma);
                break;
            case 5:
                if (Entre(0, 2) == 0)
                    CambiaCaja();
                break;
            default:
                OtraVez();
                break;
            }
            Compara("after step " + std::to_string(paso));
            f->hide();
        }
        AnulaTodos();
        std::cout << guardados << " saved, " << rechazados << " refused\n";
    }
};

unsigned Semilla(unsigned dada)
{
    if (const char *t = std::getenv("UNIDADES_SEMILLA"))
        return unsigned(std::strtoul(t, nullptr, 10));
    return dada;
}

TEST_F(UnidadesAlAzarTest, InUnitsAndBoxesEverySoundVoucherIsSavedAndEveryBalanceIsTheModels)
{
    Corre(Semilla(9101), false);
}

TEST_F(UnidadesAlAzarTest, ConfirmedInBoxesEverySoundVoucherIsSavedAndEveryBalanceIsTheModels)
{
    Corre(Semilla(9102), true);
}

} // namespace
