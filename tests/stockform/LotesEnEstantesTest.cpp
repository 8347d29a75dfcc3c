// Lots lying on several shelves of one warehouse, taken by several lines of
// one exit typed on the window: each line's lot dialog lists the balances
// of its own shelf and deducts only what the other lines take from those
// same balances (a line on another shelf, or on none, takes nothing from
// them), in whatever order the lines were typed; the voucher is stored,
// called up and saved again unchanged, changed and annulled, and every
// balance of a lot, serial and shelf reads back as the stock written here
// less what the lines took, and as the plain sum of the stored rows.
#include "LotesFixture.h"

#include "traceability/FrmCargaLotesySeries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

const QChar Par(0xFF);  // between a lot and its serial in a line's list

// A balance: article, lot, serial and shelf ("" for none).
struct Lugar {
    QString articulo, lote, serie, posicion;
    bool operator<(const Lugar &o) const
    {
        return std::tie(articulo, lote, serie, posicion) < std::tie(o.articulo, o.lote, o.serie, o.posicion);
    }
};
using PorLugar = std::map<Lugar, int>;

// The balances as the queries below write them, none at 0.
QStringList Escritos(const PorLugar &s)
{
    QStringList t;
    for (const auto &[l, q] : s)
        if (q != 0)
            t << QStringList{l.articulo, l.lote, l.serie, l.posicion, QString::number(q)}.join(QLatin1Char('|'));
    return t;
}

class LotesEnEstantesTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // PINT kept by lot, TALA by serial, BROCA by lot and serial; three
        // shelves of warehouse 1.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('P-1', 'ESTANTE UNO', '   1', NULL, 1, 0), ('P-2', 'ESTANTE DOS', '   1', NULL, 2, 0),
    ('P-3', 'ESTANTE TRES', '   1', NULL, 3, 0);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('PINT', 'PINTURA', 'UN', 10, 0, 1, 0), ('TALA', 'TALADRO', 'UN', 90, 1, 0, 0),
    ('BROCA', 'BROCA', 'UN', 5, 1, 1, 0);
)");
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

    // Stock put on its place by hand, and noted in `inicial_`.
    void Pone(const PorLugar &saldos)
    {
        for (const auto &[l, q] : saldos) {
            const auto texto = [](const QString &t) { return t.isEmpty() ? L("NULL") : L("'") + t + L("'"); };
            Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, "
                                   "IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdPosicion) VALUES "
                                   "('AJP', '000100000001X', '%1', %2, %3, 'UN', '   1', %4, %4, 'UN', '%5')")
                        .arg(l.articulo, texto(l.lote), texto(l.serie))
                        .arg(q)
                        .arg(l.posicion));
            inicial_[l] += q;
        }
    }

    // Every kept balance, and the same as the plain sum of the live rows.
    QStringList Guardados()
    {
        return Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), IFNULL(RTRIM(NroSerie), ''), "
                       "IFNULL(LTRIM(RTRIM(IdPosicion)), ''), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE CANTIDAD <> 0 "
                       "ORDER BY IdArticulo, NroLote, NroSerie, IdPosicion"));
    }
    QStringList SumaDeFilas()
    {
        const QString clave = L("RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), IFNULL(RTRIM(NroSerie), ''), "
                                "IFNULL(LTRIM(RTRIM(IdPosicion)), '')");
        return Filas(L("SELECT ") + clave + L(", SUM(CantidadUD) FROM V_MV_STOCK WHERE Anulado = 0 GROUP BY ") +
                     clave + L(" HAVING SUM(CantidadUD) <> 0 ORDER BY ") + clave);
    }
    // The stock written here less what `tomado` takes: the kept balances
    // and the rows' plain sums show it.
    void Comprueba(const PorLugar &tomado, const std::string &momento)
    {
        PorLugar esperado = inicial_;
        for (const auto &[l, q] : tomado)
            esperado[l] -= q;
        EXPECT_EQ(Guardados(), Escritos(esperado)) << momento;
        EXPECT_EQ(SumaDeFilas(), Escritos(esperado)) << momento;
    }
    // Every column of the exit's rows but their IDs.
    QStringList Completas(const QString &numero)
    {
        return Filas(L("SELECT IdArticulo, NroLote, NroSerie, IdPosicion, IdDeposito, IdUnidad, Cantidad, CantidadUD, "
                       "IdUnidadBase, Secuencia, Costo, Anulado FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = "
                       "'0001") +
                     numero + L("X' ORDER BY Secuencia, NroLote, NroSerie, ID"));
    }

    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    static QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

    void Limpia()
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
    }
    void Nueva(int n)
    {
        ops->clear();
        Limpia();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("VS"), Numero(n), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    void Llama(int n)
    {
        ops->clear();
        Limpia();
        LlamaPorNumero(L("VS"), Numero(n));
        MuestraVentana();
    }
    // Saved from the toolbar: whether it was stored.
    bool Guarda()
    {
        ops->clear();
        f->lHayError = false;
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        dicho_ = Mensajes();
        ops->msgAnswers.clear();
        return !f->lHayError;
    }
    bool Anula(int n)
    {
        Llama(n);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        dicho_ = Mensajes();
        ops->clear();
        return Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '0001") + Numero(n) +
                     L("X' AND Anulado = 0"))
            .isEmpty();
    }

    // The next lot dialog as the operator answers it: each row that names a
    // balance noted as lot|serial|stock, the figures of `tecleo` (by
    // lot|serial) typed key by key into their rows, then Aceptar.
    using Tecleo = std::map<QString, int>;
    void Responde(QStringList *visto, const Tecleo &tecleo)
    {
        ops->answerModal([visto, tecleo](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            const auto clave = [&g](int r) { return g.TextMatrix(r, 0).trimmed() + L("|") + g.TextMatrix(r, 1).trimmed(); };
            for (int r = 1; r < g.Rows(); ++r)
                if (visto && clave(r) != L("|"))
                    *visto << clave(r) + L("|") + g.TextMatrix(r, 2).trimmed();
            for (const auto &[par, q] : tecleo) {
                int fila = -1;
                for (int r = 1; r < g.Rows(); ++r)
                    if (clave(r) == par)
                        fila = r;
                EXPECT_GT(fila, 0) << "the dialog offers no row of " << par.toStdString();
                if (fila < 0)
                    continue;
                const QString texto = QString::number(q);
                g.SetRowCol(fila, 3);
                Escribe(&g, texto.left(1));
                Escribe(w->TxtEdit, texto.mid(1));
                Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            }
            w->CmdAceptar->click();
            return w->result();
        });
    }
    // A line typed new: the article and Enter, its shelf as the position
    // lookup leaves it, the quantity and Enter; the lot dialog answered.
    void Linea(int fila, const QString &articulo, const QString &posicion, int q, QStringList *visto,
               const Tecleo &tecleo = {})
    {
        TecleaEnGrilla(fila, 0, articulo + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        f->MSFlexGrid2->SetTextMatrix(fila, 4, posicion);
        Responde(visto, tecleo);
        TecleaEnGrilla(fila, 8, QString::number(q) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty()) << "no lot dialog opened";
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
    }
    // A called-up line's quantity typed over, its dialog's proposal taken.
    void Cambia(int fila, int q, QStringList *visto)
    {
        ops->clear();
        Responde(visto, {});
        TecleaEnGrilla(fila, 8, QString::number(q) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty()) << "no lot dialog opened";
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
    }

    // What the window's lines take, by balance, read from their lot lists.
    struct LineaVista {
        int fila;
        QString articulo, posicion;
        std::map<QString, int> toma;  // lot|serial
    };
    std::vector<LineaVista> LineasDeLaVentana()
    {
        std::vector<LineaVista> lineas;
        vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, 0).trimmed().isEmpty())
                continue;
            LineaVista l{r, g.TextMatrix(r, 0).trimmed(), g.TextMatrix(r, 4).trimmed(), {}};
            const QStringList pares = g.TextMatrix(r, 23).split(QLatin1Char('|'));
            const QStringList cantidades = g.TextMatrix(r, 24).split(QLatin1Char('|'));
            for (int k = 1; k + 1 < pares.size(); ++k) {
                const QString par = pares[k];
                const int p = par.indexOf(Par);
                const QString clave = (p < 0 ? par : par.left(p)).trimmed() + L("|") +
                                      (p < 0 ? QString() : QString(par.mid(p + 1)).remove(Par)).trimmed();
                const int q = int(std::lround(std::fabs(cantidades.value(k).replace(L(","), L(".")).toDouble())));
                if (q != 0)
                    l.toma[clave] += q;
            }
            lineas.push_back(l);
        }
        return lineas;
    }
    static PorLugar Suma(const std::vector<LineaVista> &lineas)
    {
        PorLugar s;
        for (const LineaVista &l : lineas)
            for (const auto &[par, q] : l.toma)
                s[{l.articulo, par.section(QLatin1Char('|'), 0, 0), par.section(QLatin1Char('|'), 1, 1), l.posicion}] += q;
        return s;
    }
    // Saves what the window holds; then called up (the lines shown take
    // what was stored) and saved again unchanged: every row as it was.
    void GrabaYRegraba(int n, const PorLugar &tomado, const std::string &momento)
    {
        ASSERT_TRUE(Guarda()) << momento << ": " << dicho_.toStdString();
        Comprueba(tomado, momento);
        const QStringList filas = Completas(Numero(n));
        Llama(n);
        EXPECT_EQ(Escritos(Suma(LineasDeLaVentana())), Escritos(tomado)) << momento << ", called up";
        ASSERT_TRUE(Guarda()) << momento << ", saved again: " << dicho_.toStdString();
        EXPECT_EQ(Completas(Numero(n)), filas) << momento << ", saved again unchanged";
        Comprueba(tomado, momento + ", saved again unchanged");
    }

    PorLugar inicial_;
    QString dicho_;
};

// What a line of lot-kept `articulo` at `posicion` is proposed for `q`:
// the shelf's lots in their order, each up to what it holds less what the
// other lines take of it (`otras`); a called-up line keeps its own lots
// (`propias`) first, raised up to that, and gives back from its last lot.
std::map<QString, int> Propuesta(const PorLugar &inicial, const PorLugar &otras, const QString &articulo,
                                 const QString &posicion, const std::map<QString, int> &propias, int q)
{
    std::vector<QString> lotes;
    for (const auto &[l, s] : inicial)
        if (l.articulo == articulo && l.posicion == posicion && s > 0)
            lotes.push_back(l.lote);
    const auto libre = [&](const QString &lote) {
        const Lugar l{articulo, lote, QString(), posicion};
        const auto i = inicial.find(l), o = otras.find(l);
        return (i == inicial.end() ? 0 : i->second) - (o == otras.end() ? 0 : o->second);
    };
    std::map<QString, int> toma;
    int total = 0;
    for (const auto &[par, c] : propias) {
        toma[par.section(QLatin1Char('|'), 0, 0)] = c;
        total += c;
    }
    if (q < total) {
        int resto = total - q;
        for (auto it = toma.rbegin(); it != toma.rend() && resto > 0; ++it) {
            const int baja = std::min(resto, it->second);
            it->second -= baja;
            resto -= baja;
        }
    } else {
        int resto = q - total;
        for (const bool suyas : {true, false})
            for (const QString &lote : lotes) {
                if (resto == 0 || (toma.count(lote) && toma[lote] > 0) != suyas)
                    continue;
                const int sube = std::max(0, std::min(resto, libre(lote) - toma[lote]));
                toma[lote] += sube;
                resto -= sube;
            }
    }
    std::map<QString, int> pares;
    for (const auto &[lote, c] : toma)
        if (c > 0)
            pares[lote + QStringLiteral("|")] = c;
    return pares;
}

struct Tipeada {
    const char *posicion;
    int cantidad;
};

// The paint's lot L2: 5 at P-1, 7 at P-2, 4 on no shelf; L1: 3 at P-3 and
// 2 at P-1. Lines of one exit on two and three shelves and on none, typed
// in every order, each dialog's proposal taken: stored, each shelf left
// with its stock less what its own lines took, then called up, saved again
// unchanged, a line changed and the exit annulled.
TEST_F(LotesEnEstantesTest, ALotOnSeveralShelvesIsTakenByLinesInEveryOrder)
{
    const QString pint = L("PINT");
    Pone({{{pint, L("L2"), {}, L("P-1")}, 5},
          {{pint, L("L2"), {}, L("P-2")}, 7},
          {{pint, L("L2"), {}, L("")}, 4},
          {{pint, L("L1"), {}, L("P-3")}, 3},
          {{pint, L("L1"), {}, L("P-1")}, 2}});
    struct Caso {
        const char *nombre;
        std::vector<Tipeada> lineas;
        PorLugar tomado;  // what the lines take, written by hand
    };
    const std::vector<Caso> casos = {
        {"6 at P-2 and 1 at P-1", {{"P-2", 6}, {"P-1", 1}},
         {{{pint, L("L2"), {}, L("P-2")}, 6}, {{pint, L("L1"), {}, L("P-1")}, 1}}},
        {"7 at P-2 and 7 at P-1", {{"P-2", 7}, {"P-1", 7}},
         {{{pint, L("L2"), {}, L("P-2")}, 7}, {{pint, L("L1"), {}, L("P-1")}, 2}, {{pint, L("L2"), {}, L("P-1")}, 5}}},
        {"three shelves and none, all of it",
         {{"P-2", 7}, {"", 4}, {"P-3", 3}, {"P-1", 7}},
         {{{pint, L("L2"), {}, L("P-2")}, 7},
          {{pint, L("L2"), {}, L("")}, 4},
          {{pint, L("L1"), {}, L("P-3")}, 3},
          {{pint, L("L1"), {}, L("P-1")}, 2},
          {{pint, L("L2"), {}, L("P-1")}, 5}}},
        {"two lines on one shelf beside another", {{"P-1", 3}, {"P-2", 6}, {"P-1", 4}},
         {{{pint, L("L2"), {}, L("P-2")}, 6}, {{pint, L("L1"), {}, L("P-1")}, 2}, {{pint, L("L2"), {}, L("P-1")}, 5}}},
        {"none beside a shelf", {{"", 3}, {"P-1", 6}},
         {{{pint, L("L2"), {}, L("")}, 3}, {{pint, L("L1"), {}, L("P-1")}, 2}, {{pint, L("L2"), {}, L("P-1")}, 4}}},
    };
    int numero = 10;
    for (const Caso &c : casos) {
        std::vector<size_t> orden(c.lineas.size());
        for (size_t k = 0; k < orden.size(); ++k)
            orden[k] = k;
        do {
            std::string momento = c.nombre;
            for (size_t k : orden)
                momento += std::string(" / ") + c.lineas[k].posicion + " " + std::to_string(c.lineas[k].cantidad);
            SCOPED_TRACE(momento);
            const int n = ++numero;
            Nueva(n);
            int fila = 0;
            for (size_t k : orden) {
                Linea(++fila, pint, L(c.lineas[k].posicion), c.lineas[k].cantidad, nullptr);
                ASSERT_FALSE(HasFatalFailure());
            }
            GrabaYRegraba(n, c.tomado, momento);
            ASSERT_FALSE(HasFatalFailure());

            // The line shown taking most lowered by one: its shelf gets one
            // back.
            Llama(n);
            const std::vector<LineaVista> lineas = LineasDeLaVentana();
            ASSERT_FALSE(lineas.empty());
            const auto cuanto = [](const LineaVista &l) {
                int t = 0;
                for (const auto &[par, q] : l.toma)
                    t += q;
                return t;
            };
            const LineaVista &baja = *std::max_element(
                lineas.begin(), lineas.end(), [&](const LineaVista &a, const LineaVista &b) { return cuanto(a) < cuanto(b); });
            PorLugar otras = Suma(lineas);
            for (const auto &[par, q] : baja.toma)
                otras[{pint, par.section(QLatin1Char('|'), 0, 0), QString(), baja.posicion}] -= q;
            const auto propuesta = Propuesta(inicial_, otras, pint, baja.posicion, baja.toma, cuanto(baja) - 1);
            Cambia(baja.fila, cuanto(baja) - 1, nullptr);
            ASSERT_FALSE(HasFatalFailure());
            PorLugar tomado = otras;
            for (const auto &[par, q] : propuesta)
                tomado[{pint, par.section(QLatin1Char('|'), 0, 0), QString(), baja.posicion}] += q;
            GrabaYRegraba(n, tomado, momento + ", a line lowered");
            ASSERT_FALSE(HasFatalFailure());

            EXPECT_TRUE(Anula(n)) << dicho_.toStdString();
            Comprueba({}, momento + ", annulled");
        } while (std::next_permutation(orden.begin(), orden.end()));
    }
}

// Lot L2 of the paint, 5 at P-1 and 7 at P-2, nothing else: 6 typed at P-2
// and then 1 at P-1 (the second dialog shows P-1's 5, not -1), and each
// shelf emptied, the larger first; each stored, and each shelf left with
// its stock less its own line.
TEST_F(LotesEnEstantesTest, ALotOnTwoShelvesIsOfferedWhatEachShelfHolds)
{
    const QString pint = L("PINT");
    Pone({{{pint, L("L2"), {}, L("P-1")}, 5}, {{pint, L("L2"), {}, L("P-2")}, 7}});
    struct Caso {
        int enP2, enP1;
        QStringList visto;  // lot|serial|stock of each dialog, in turn
        QStringList queda;  // the balances after the save
    };
    const Caso casos[] = {
        {6, 1, {L("L2||7"), L("L2||5")}, {L("PINT|L2||P-1|4"), L("PINT|L2||P-2|1")}},
        {7, 5, {L("L2||7"), L("L2||5")}, {}},
    };
    int numero = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.enP2);
        const int n = ++numero;
        Nueva(n);
        QStringList visto;
        Linea(1, pint, L("P-2"), c.enP2, &visto);
        Linea(2, pint, L("P-1"), c.enP1, &visto);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(visto, c.visto);
        ASSERT_TRUE(Guarda()) << dicho_.toStdString();
        EXPECT_EQ(Guardados(), c.queda);
        EXPECT_EQ(SumaDeFilas(), c.queda);
        EXPECT_TRUE(Anula(n)) << dicho_.toStdString();
        Comprueba({}, "annulled");
    }
}

// The same shelf name in two warehouses is two places: lot L2 at P-1 of
// warehouse 2 (3) taken by a line of that warehouse leaves P-1 of warehouse
// 1 (5) whole for the next line.
TEST_F(LotesEnEstantesTest, AShelfOfAnotherWarehouseIsAnotherPlace)
{
    const QString pint = L("PINT");
    Pone({{{pint, L("L2"), {}, L("P-1")}, 5}});
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000001X', 'PINT', 'L2', 'UN', '   2', 3, 3, "
              "'UN', 'P-1')"));
    Nueva(40);
    QStringList visto;
    TecleaEnGrilla(1, 0, pint + L("\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    f->MSFlexGrid2->SetTextMatrix(1, 4, L("P-1"));
    f->MSFlexGrid2->SetTextMatrix(1, 6, L("2"));
    Responde(&visto, {});
    TecleaEnGrilla(1, 8, L("3\r"));
    ASSERT_TRUE(ops->modalAnswers.empty()) << "no lot dialog opened";
    Linea(2, pint, L("P-1"), 5, &visto);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(visto, (QStringList{L("L2||3"), L("L2||5")}));
    ASSERT_TRUE(Guarda()) << dicho_.toStdString();
    EXPECT_EQ(Filas(L("SELECT IdDeposito, IdPosicion, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY Secuencia")),
              (QStringList{L("   2|P-1|-3"), L("   1|P-1|-5")}));
    EXPECT_EQ(Guardados(), QStringList());
    EXPECT_EQ(SumaDeFilas(), QStringList());
}

// Serial numbers on shelves, plain and by lot: each line names the serials
// of its own shelf, the dialog of a line on another shelf shows them as
// they stand, and every serial leaves once.
TEST_F(LotesEnEstantesTest, SerialsOnShelvesLeaveFromTheShelvesTheyLieOn)
{
    const QString tala = L("TALA"), broca = L("BROCA");
    Pone({{{tala, {}, L("S1"), L("P-1")}, 1},
          {{tala, {}, L("S2"), L("P-2")}, 1},
          {{tala, {}, L("S3"), L("")}, 1},
          {{broca, L("L1"), L("B-1"), L("P-1")}, 1},
          {{broca, L("L1"), L("B-2"), L("P-2")}, 1},
          {{broca, L("L2"), L("B-3"), L("P-2")}, 1}});
    Nueva(20);
    QStringList visto;
    Linea(1, tala, L("P-2"), 1, &visto, {{L("|S2"), 1}});
    Linea(2, tala, L("P-1"), 1, &visto, {{L("|S1"), 1}});
    Linea(3, broca, L("P-2"), 2, &visto, {{L("L1|B-2"), 1}, {L("L2|B-3"), 1}});
    Linea(4, broca, L("P-1"), 1, &visto, {{L("L1|B-1"), 1}});
    Linea(5, tala, L(""), 1, &visto, {{L("|S3"), 1}});
    ASSERT_FALSE(HasFatalFailure());
    // Each dialog lists its own shelf's serials only, whole.
    EXPECT_EQ(visto, (QStringList{L("|S2|1"), L("|S1|1"), L("L1|B-2|1"), L("L2|B-3|1"), L("L1|B-1|1"), L("|S3|1")}));
    GrabaYRegraba(20, inicial_, "every serial out");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Anula(20)) << dicho_.toStdString();
    Comprueba({}, "annulled");
}

// Seeded exits of random shapes: lots of the paint spread at random over
// three shelves and none, two to six lines on random shelves (several on
// one shelf, none on some), each typed for a random share of what its
// shelf still holds. Each dialog must show every lot of its shelf at its
// stock less what the other lines of that shelf take; the exit is stored,
// called up (its lines take what was stored), saved again unchanged, a
// random line changed up or down within its shelf, and annulled, every
// balance compared with the stock written less what the lines take.
// ESTANTES_SEMILLA=n runs seed n alone, ESTANTES_SEMILLA=a-b seeds a to b.
TEST_F(LotesEnEstantesTest, RandomExitsOverShelvesKeepEveryBalance)
{
    std::vector<unsigned> semillas{1, 2, 3, 4};
    if (const char *dada = std::getenv("ESTANTES_SEMILLA")) {
        const QStringList partes = QString::fromLatin1(dada).split(QLatin1Char('-'));
        const unsigned desde = partes.value(0).toUInt(), hasta = partes.size() > 1 ? partes[1].toUInt() : desde;
        semillas.clear();
        for (unsigned s = desde; s <= hasta; ++s)
            semillas.push_back(s);
    }
    const QString pint = L("PINT");
    const QStringList estantes{L(""), L("P-1"), L("P-2"), L("P-3")};
    const QStringList lotes{L("L1"), L("L2"), L("L3")};
    int numero = 100;
    for (unsigned semilla : semillas) {
        std::cout << "[ seed     ] " << semilla << std::endl;
        SCOPED_TRACE("seed " + std::to_string(semilla));
        std::mt19937 azar(semilla);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        inicial_.clear();
        PorLugar stock;
        for (const QString &e : estantes)
            for (const QString &l : lotes)
                if (azar() % 3)
                    stock[{pint, l, {}, e}] = int(azar() % 7) + 1;
        Pone(stock);
        const auto enEstante = [&](const PorLugar &s, const QString &e) {
            int t = 0;
            for (const auto &[l, q] : s)
                if (l.posicion == e)
                    t += q;
            return t;
        };

        const int n = ++numero;
        Nueva(n);
        PorLugar tomado;
        const int cuantas = 2 + int(azar() % 5);
        for (int fila = 1; fila <= cuantas; ++fila) {
            QStringList conStock;
            for (const QString &e : estantes)
                if (enEstante(inicial_, e) - enEstante(tomado, e) > 0)
                    conStock << e;
            if (conStock.isEmpty())
                break;
            const QString e = conStock[int(azar() % unsigned(conStock.size()))];
            const int libre = enEstante(inicial_, e) - enEstante(tomado, e);
            const int q = 1 + int(azar() % unsigned(libre));
            const auto propuesta = Propuesta(inicial_, tomado, pint, e, {}, q);
            // What the dialog must show: the shelf's lots, less what the
            // lines before took of each.
            QStringList esperado;
            for (const auto &[l, s] : inicial_)
                if (l.posicion == e && s > 0)
                    esperado << l.lote + L("||") + QString::number(s - (tomado.count(l) ? tomado.at(l) : 0));
            QStringList visto;
            Linea(fila, pint, e, q, &visto);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(visto, esperado) << "line " << fila << " at '" << e.toStdString() << "'";
            for (const auto &[par, c] : propuesta)
                tomado[{pint, par.section(QLatin1Char('|'), 0, 0), QString(), e}] += c;
        }
        GrabaYRegraba(n, tomado, "typed");
        ASSERT_FALSE(HasFatalFailure());

        Llama(n);
        std::vector<LineaVista> lineas = LineasDeLaVentana();
        ASSERT_FALSE(lineas.empty());
        const LineaVista &cambiada = lineas[azar() % lineas.size()];
        PorLugar otras = Suma(lineas);
        int suyo = 0;
        for (const auto &[par, q] : cambiada.toma) {
            otras[{pint, par.section(QLatin1Char('|'), 0, 0), QString(), cambiada.posicion}] -= q;
            suyo += q;
        }
        const int tope = enEstante(inicial_, cambiada.posicion) - enEstante(otras, cambiada.posicion);
        const int q = 1 + int(azar() % unsigned(std::max(1, tope)));
        const auto propuesta = Propuesta(inicial_, otras, pint, cambiada.posicion, cambiada.toma, q);
        Cambia(cambiada.fila, q, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        PorLugar nuevo = otras;
        for (const auto &[par, c] : propuesta)
            nuevo[{pint, par.section(QLatin1Char('|'), 0, 0), QString(), cambiada.posicion}] += c;
        GrabaYRegraba(n, nuevo, "line " + std::to_string(cambiada.fila) + " from " + std::to_string(suyo) + " to " +
                                    std::to_string(q));
        ASSERT_FALSE(HasFatalFailure());

        EXPECT_TRUE(Anula(n)) << dicho_.toStdString();
        Comprueba({}, "annulled");
    }
}

} // namespace
