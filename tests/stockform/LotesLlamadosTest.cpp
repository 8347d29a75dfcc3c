// A called-up exit changed as the operator changes it: its save replaces its
// stored rows, so the lot dialog offers what those rows took (a lot taken
// whole shows its stock again) and deducts what the window's other lines
// take now, each once. Every change is saved, called up and saved again
// unchanged, and every lot balance compared with a figure written by hand.
#include "LotesFixture.h"

#include "traceability/FrmCargaLotesySeries.h"

#include "stock/Stock_Texto.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class LotesLlamadosTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LOTE in boxes of four, TERCIO in boxes of three, DOS in units.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0),
    ('DOS', 'DILUYENTE', 'UN', 3, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LOTE', 'CJ', 'UN', 4), ('TERCIO', 'CJ', 'UN', 3);
)");
    }

    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

    // What the voucher's rows post, in order.
    QStringList Resumen()
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                       "WHERE TC = 'VS' AND IdComprobante = '000100000002X' AND Anulado = 0 "
                       "ORDER BY Secuencia, NroLote"));
    }
    // Every column a row of the voucher keeps but its ID and the moment of
    // the save.
    QStringList Completas()
    {
        return Filas(L("SELECT IdArticulo, NroLote, NroSerie, IdPosicion, IdDeposito, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, Secuencia, Costo, IdMotivoStock, Anulado FROM V_MV_STOCK "
                       "WHERE TC = 'VS' AND IdComprobante = '000100000002X' ORDER BY Secuencia, NroLote"));
    }

    void Nuevo()
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("VS"), L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    void Llama()
    {
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        MuestraVentana();
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // The next lot dialog as the operator answers it: what it shows (lot,
    // stock, quantity of each row that names a lot) kept in `visto`, the
    // quantities of `tecleo` typed key by key into the rows of their lots,
    // then Aceptar.
    using Tecleo = std::vector<std::pair<const char *, const char *>>;
    void Responde(QStringList *visto, const Tecleo &tecleo)
    {
        ops->answerModal([visto, tecleo](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                if (!g.TextMatrix(r, 0).trimmed().isEmpty())
                    *visto << g.TextMatrix(r, 0) + L("|") + g.TextMatrix(r, 2) + L("|") + g.TextMatrix(r, 3);
            for (const auto &[lote, cantidad] : tecleo) {
                int fila = -1;
                for (int r = 1; r < g.Rows(); ++r)
                    if (g.TextMatrix(r, 0).trimmed() == L(lote))
                        fila = r;
                EXPECT_GT(fila, 0) << "the dialog offers no row of " << lote;
                if (fila < 0)
                    continue;
                const QString texto = L(cantidad);
                g.SetRowCol(fila, 3);
                Escribe(&g, texto.left(1));
                Escribe(w->TxtEdit, texto.mid(1));
                Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            }
            w->CmdAceptar->click();
            return w->result();
        });
    }

    // A line typed new: code, unit when not the article's, quantity; the
    // dialog's proposal accepted as it stands and noted in `visto`.
    void Linea(int fila, const char *articulo, const char *unidad, const char *cantidad, QStringList *visto)
    {
        TecleaEnGrilla(fila, 0, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (L(unidad) != L("UN")) {
            TecleaEnGrilla(fila, 5, L(unidad) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        Responde(visto, {});
        TecleaEnGrilla(fila, 8, L(cantidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
    }

    // The quantity of a called-up line retyped, the dialog answered with
    // `tecleo`: nothing refused, the line holds the new quantity.
    void Cambia(int fila, const char *cantidad, const Tecleo &tecleo, QStringList *visto)
    {
        Responde(visto, tecleo);
        TecleaEnGrilla(fila, 8, L(cantidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), L(cantidad));
    }

    // Saved, then called up and saved unchanged: the same rows and balances.
    void GrabaYRegraba(const QStringList &resumen, const Saldos &saldos, const char *momento)
    {
        Graba();
        EXPECT_EQ(Resumen(), resumen) << momento;
        Comprueba(saldos, momento);
        const QStringList completas = Completas();
        Llama();
        Graba();
        EXPECT_EQ(Completas(), completas) << momento << ", saved again unchanged";
        Comprueba(saldos, momento);
    }
};

// One lot taken whole, one in part, one in boxes: the called-up lines (one
// for each stored row) are changed up and down, each dialog offering what
// the voucher itself took and proposing the new quantity from it.
TEST_F(LotesLlamadosTest, AChangedExitIsOfferedWhatItsOwnRowsTook)
{
    Lotes("LOTE", {{"L1", 3}, {"L2", 10}});
    Lotes("TERCIO", {{"T1", 6}, {"T2", 6}});

    Nuevo();
    QStringList visto;
    Linea(1, "LOTE", "UN", "5", &visto);
    Linea(2, "TERCIO", "CJ", "1", &visto);
    EXPECT_EQ(visto, (QStringList{L("L1|3|3"), L("L2|10|2"), L("T1|2|1"), L("T2|2|0")}));
    GrabaYRegraba({L("LOTE|L1|UN|-3|-3|UN"), L("LOTE|L2|UN|-2|-2|UN"), L("TERCIO|T1|CJ|-1|-3|UN")},
                  {{"LOTE", "L1", 0}, {"LOTE", "L2", 8}, {"TERCIO", "T1", 3}, {"TERCIO", "T2", 6}}, "saved");

    // Up: the line of L1 to 5 UN, L1 whole again and 2 of what the line of
    // L2 leaves; the line in boxes to 2 CJ, all of T1.
    Llama();
    visto.clear();
    Cambia(1, "5", {{"L2", "2"}}, &visto);
    Cambia(3, "2", {{"T1", "2"}}, &visto);
    EXPECT_EQ(visto, (QStringList{L("L1|3|3"), L("L2|8|2"), L("T1|2|2"), L("T2|2|")}));
    GrabaYRegraba({L("LOTE|L1|UN|-3|-3|UN"), L("LOTE|L2|UN|-2|-2|UN"), L("LOTE|L2|UN|-2|-2|UN"),
                   L("TERCIO|T1|CJ|-2|-6|UN")},
                  {{"LOTE", "L1", 0}, {"LOTE", "L2", 6}, {"TERCIO", "T1", 0}, {"TERCIO", "T2", 6}}, "changed up");

    // Down: the line of L1 to 1 UN of it; the line in boxes to 1 CJ of T1.
    Llama();
    visto.clear();
    Cambia(1, "1", {{"L1", "1"}}, &visto);
    Cambia(4, "1", {{"T1", "1"}}, &visto);
    EXPECT_EQ(visto, (QStringList{L("L1|3|1"), L("L2|6|"), L("T1|2|1"), L("T2|2|")}));
    GrabaYRegraba({L("LOTE|L1|UN|-1|-1|UN"), L("LOTE|L2|UN|-2|-2|UN"), L("LOTE|L2|UN|-2|-2|UN"),
                   L("TERCIO|T1|CJ|-1|-3|UN")},
                  {{"LOTE", "L1", 2}, {"LOTE", "L2", 6}, {"TERCIO", "T1", 3}, {"TERCIO", "T2", 6}},
                  "changed down");
}

// Two lines of one voucher taking one lot: the lot's stock comes back once
// for both, and what the other line takes now is deducted once.
TEST_F(LotesLlamadosTest, TwoLinesOfOneLotCountEachTakingOnce)
{
    Lotes("DOS", {{"D1", 10}, {"D2", 5}});

    Nuevo();
    QStringList visto;
    Linea(1, "DOS", "UN", "2", &visto);
    Linea(2, "DOS", "UN", "3", &visto);
    EXPECT_EQ(visto, (QStringList{L("D1|10|2"), L("D2|5|0"), L("D1|8|3"), L("D2|5|0")}));
    GrabaYRegraba({L("DOS|D1|UN|-2|-2|UN"), L("DOS|D1|UN|-3|-3|UN")}, {{"DOS", "D1", 5}, {"DOS", "D2", 5}},
                  "saved");

    // The second line takes all the first one leaves of D1.
    Llama();
    visto.clear();
    Cambia(2, "8", {{"D1", "8"}}, &visto);
    EXPECT_EQ(visto, (QStringList{L("D1|8|8"), L("D2|5|")}));
    GrabaYRegraba({L("DOS|D1|UN|-2|-2|UN"), L("DOS|D1|UN|-8|-8|UN")}, {{"DOS", "D1", 0}, {"DOS", "D2", 5}},
                  "second line up");

    // The first line gives one back; then it takes it and one of D2.
    Llama();
    visto.clear();
    Cambia(1, "1", {{"D1", "1"}}, &visto);
    EXPECT_EQ(visto, (QStringList{L("D1|2|1"), L("D2|5|")}));
    GrabaYRegraba({L("DOS|D1|UN|-1|-1|UN"), L("DOS|D1|UN|-8|-8|UN")}, {{"DOS", "D1", 1}, {"DOS", "D2", 5}},
                  "first line down");
    Llama();
    visto.clear();
    Cambia(1, "3", {{"D1", "2"}, {"D2", "1"}}, &visto);
    EXPECT_EQ(visto, (QStringList{L("D1|2|2"), L("D2|5|1")}));
    GrabaYRegraba({L("DOS|D1|UN|-2|-2|UN"), L("DOS|D2|UN|-1|-1|UN"), L("DOS|D1|UN|-8|-8|UN")},
                  {{"DOS", "D1", 0}, {"DOS", "D2", 4}}, "first line up over two lots");
}

} // namespace

namespace {

// Seeded random changes of called-up exits: a voucher of lines in units and
// boxes taken as the dialog proposes, then, round after round, one line
// called up and retyped to a random quantity that the operator spreads over
// the lots in a random order. Every dialog must show each lot's stock less
// what the voucher's other lines take, nothing may be refused, and the rows
// and balances must be what the operator typed.
class LotesLlamadosAzarTest : public LotesLlamadosTest {
protected:
    struct Fila {
        QString articulo, lote, unidad;
        double cantidad = 0; // in the line's unit
    };
    static double Factor(const Fila &f) { return f.unidad == QLatin1String("CJ") ? 4 : 1; }
    QMap<QString, double> inicial_; // "article|lot" -> stock before the voucher
    std::vector<Fila> filas_;       // the voucher's rows, one line each once called up

    double Disponible(const QString &articulo, const QString &lote, size_t sinFila) const
    {
        double q = inicial_.value(articulo + L("|") + lote);
        for (size_t k = 0; k < filas_.size(); ++k)
            if (k != sinFila && filas_[k].articulo == articulo && filas_[k].lote == lote)
                q -= filas_[k].cantidad * Factor(filas_[k]);
        return q;
    }
    QStringList Esperado() const
    {
        QStringList r;
        for (const Fila &f : filas_)
            r << f.articulo + L("|") + f.lote + L("|") + f.unidad + L("|") + QString::number(-f.cantidad) + L("|") +
                     QString::number(-f.cantidad * Factor(f)) + L("|UN");
        return r;
    }
    void CompruebaSaldos(const std::string &momento)
    {
        for (auto it = inicial_.begin(); it != inicial_.end(); ++it) {
            const QStringList p = it.key().split(QLatin1Char('|'));
            const double esperado = Disponible(p[0], p[1], filas_.size());
            EXPECT_NEAR(SaldoLote(p[0].toUtf8().constData(), p[1].toUtf8().constData()), esperado, 1e-9)
                << momento << ": " << it.key().toStdString();
        }
    }
};

TEST_F(LotesLlamadosAzarTest, CalledUpLinesRetypedAtRandom)
{
    for (unsigned semilla = 1; semilla <= 6; ++semilla) {
        SCOPED_TRACE(semilla);
        std::mt19937 azar(semilla);
        const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        // A fresh window and stock for every sequence.
        f->hide();
        f = std::make_unique<VentanaGrabacion>();
        f->NombreTabla = L("V_MV_Stock");
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        inicial_.clear();
        filas_.clear();
        for (const char *articulo : {"LOTE", "DOS"})
            for (const char *lote : {"A1", "A2", "A3"}) {
                const double q = entre(2, 9); // enough for the first lines
                Lotes(articulo, {{L(lote), q}});
                inicial_.insert(L(articulo) + L("|") + L(lote), q);
            }

        Nuevo();
        QStringList visto;
        Linea(1, "LOTE", "CJ", "1", &visto);
        Linea(2, "DOS", "UN", "2", &visto);
        Linea(3, "LOTE", "UN", "1", &visto);
        Graba();
        for (const QString &r : Resumen()) {
            const QStringList c = r.split(QLatin1Char('|'));
            filas_.push_back({c[0], c[1], c[2], -c[3].toDouble()});
        }
        ASSERT_FALSE(filas_.empty());
        CompruebaSaldos("saved");

        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            SCOPED_TRACE(vuelta);
            Llama();
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(int(filas_.size()), 0).trimmed(), filas_.back().articulo);
            const size_t i = size_t(entre(0, int(filas_.size()) - 1));
            const Fila linea = filas_[i];
            const double factor = Factor(linea);
            double total = 0;
            for (const char *lote : {"A1", "A2", "A3"})
                total += std::max(0.0, Disponible(linea.articulo, L(lote), i));
            const int tope = int(std::floor(total / factor + 1e-9));
            if (tope < 1)
                continue;
            const int nueva = entre(1, tope);
            // The operator spreads it over the lots the dialog shows, in a
            // random order, each up to what the row shows.
            std::vector<Fila> tomadas;
            ops->answerModal([&](QDialog *d) {
                auto *w = DialogoDeLotes(d);
                if (!w)
                    return int(QDialog::Rejected);
                vb::MSFlexGrid &g = *w->MSFlexGrid1;
                std::vector<int> orden;
                for (int r = 1; r < g.Rows(); ++r) {
                    const QString lote = g.TextMatrix(r, 0).trimmed();
                    if (lote.isEmpty())
                        continue;
                    const double disponible = std::max(0.0, Disponible(linea.articulo, lote, i)) / factor;
                    EXPECT_NEAR(stocktexto::CantidadOCero(g.TextMatrix(r, 2)), disponible, 1e-9)
                        << "shown stock of " << lote.toStdString();
                    orden.push_back(r);
                }
                std::shuffle(orden.begin(), orden.end(), azar);
                double resto = nueva;
                for (int r : orden) {
                    const double q = std::min(resto, stocktexto::CantidadOCero(g.TextMatrix(r, 2)));
                    const QString texto = vb::CStr(std::max(0.0, q)).replace(QLatin1Char('.'), QLatin1Char(','));
                    g.SetRowCol(r, 3);
                    Escribe(&g, texto.left(1));
                    Escribe(w->TxtEdit, texto.mid(1));
                    Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
                    if (q > 0)
                        tomadas.push_back({linea.articulo, g.TextMatrix(r, 0).trimmed(), linea.unidad, q});
                    resto -= std::max(0.0, q);
                }
                w->CmdAceptar->click();
                return w->result();
            });
            TecleaEnGrilla(int(i) + 1, 8, QString::number(nueva) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ASSERT_TRUE(ops->modalAnswers.empty());
            EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
            std::sort(tomadas.begin(), tomadas.end(), [](const Fila &a, const Fila &b) { return a.lote < b.lote; });
            filas_.erase(filas_.begin() + long(i));
            filas_.insert(filas_.begin() + long(i), tomadas.begin(), tomadas.end());
            GrabaYRegraba(Esperado(), {}, "changed");
            CompruebaSaldos("changed");
            if (HasFailure())
                return;
        }
    }
}

} // namespace
