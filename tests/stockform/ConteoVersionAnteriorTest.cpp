// A database an earlier build wrote, which kept no place in time for its
// rows: that build read a count's "before" as the rows below the count's
// lowest row and the rows stored after it but dated before the count. The
// first opening by this build places the rows so that every count reads
// what that build read: called up it shows what it showed, saved unchanged
// it keeps its rows, corrected it moves by the correction only. The rows
// are written as data, IDs and dates given, as that build left them.
#include "LotesAnuladosFixture.h"

#include "stockform/FrmMvStock_Conteo.h"

#include "support/EjecutaEnArchivo.h"

#include <random>

namespace {

// What a file that build wrote lacks: the places and what keeps them.
const char *const kSinLugares =
    "DROP TRIGGER STK_MV_STOCK_LUGAR_CEDE; DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; "
    "DROP TABLE STK_LUGAR_CPTE; "
    "DROP TABLE STK_LUGAR_FILA; DROP TABLE STK_LUGAR_BORRADA; DROP TABLE STK_LUGAR_BORRANDO; "
    "DROP INDEX IX_V_MV_STOCK_DEVUELVE;";

class VersionAnterior : public AnulaYBajaTest {
protected:
    // The file closed, made as that build left it by `sql`, and opened
    // again by this build.
    void Envejece(const QString &sql)
    {
        gBaseDatos().gCnn().Close();
        const QByteArray texto = (QString::fromLatin1(kSinLugares) + sql).toUtf8();
        testsupport::EjecutaEnArchivo(db_->FilePath(), texto.constData());
        db_->Open(gBaseDatos().gCnn());
    }
    // A row as that build stored it: its ID, voucher, day of December and
    // signed quantity of `articulo` (LOTE in its lot L1).
    static QString Fila(int id, const char *tc, int numero, int dia, const QString &articulo, double cantidad)
    {
        const QString lote = articulo == QStringLiteral("LOTE") ? L("'L1'") : L("NULL");
        const QString q = QString::number(cantidad);
        return QStringLiteral("INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, Fecha, IdDeposito, IdArticulo, NroLote, "
                              "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock) VALUES (%1, '%2', "
                              "'0001%3X', '2026-12-%4 00:00:00', '   1', '%5', %6, 'UN', %7, %7, 'UN', '   1');")
            .arg(id)
            .arg(QString::fromLatin1(tc))
            .arg(numero, 8, 10, QLatin1Char('0'))
            .arg(dia, 2, 10, QLatin1Char('0'))
            .arg(articulo, lote, q);
    }
    double Balance(const QString &articulo) { return Stock::ControlStock(L("1"), articulo, L("UN")); }
};

struct Anterior {
    const char *nombre;
    const char *articulo;
    int corregido;  // added to what the call-up shows before saving
};

void PrintTo(const Anterior &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoVersionAnteriorTest : public VersionAnterior, public ::testing::WithParamInterface<Anterior> {};

// Receipt 10 of 12/12; a count of 12 on 13/12 (+2); exits of 4 and 3 (5);
// then the receipt saved again (a price fixed), its row written anew. That
// build read the count as 12: this one does too, and corrected by one it
// stores +3 (6) or +1 (4).
TEST_P(ConteoVersionAnteriorTest, TheCountShowsWhatThatBuildShowedAndMovesByItsCorrection)
{
    const Anterior &c = GetParam();
    const QString a = L(c.articulo);
    Envejece(Fila(1, "IR", 1, 12, a, 10) + Fila(2, "SI", 2, 13, a, 2) + Fila(3, "VS", 3, 13, a, -4) +
             Fila(4, "VS", 4, 13, a, -3) + L("DELETE FROM V_MV_STOCK WHERE ID = 1;") + Fila(5, "IR", 1, 12, a, 10));
    // The returns' index an earlier file lacked is there.
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_V_MV_STOCK_DEVUELVE'")), L("1"));
    ASSERT_NEAR(Balance(a), 5, 1e-9);

    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("12"));
    const QStringList antes = Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, IdComprobante, Secuencia"));
    if (c.corregido) {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, QString::number(12 + c.corregido));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    Graba();
    if (!c.corregido)
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, "
                          "IdComprobante, Secuencia")),
                  antes);
    EXPECT_EQ(Vigentes("SI", "00000002"),
              QStringList(QStringList{a, a == L("LOTE") ? L("L1") : QString(), QString(), QString::number(2 + c.corregido)}
                              .join(L("|"))));
    EXPECT_NEAR(Balance(a), 5 + c.corregido, 1e-9);
    EXPECT_NEAR(SumaDeLotes(c.articulo), 5 + c.corregido, 1e-9);
    // Called up again, it shows what it counted now.
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(12 + c.corregido));
}

INSTANTIATE_TEST_SUITE_P(Conteos, ConteoVersionAnteriorTest,
                         ::testing::Values(Anterior{"SinCambios", "TUERCA", 0}, Anterior{"Corregido", "TUERCA", 1},
                                           Anterior{"Rebajado", "TUERCA", -1}, Anterior{"EnLoteSinCambios", "LOTE", 0},
                                           Anterior{"EnLoteCorregido", "LOTE", 1}, Anterior{"EnLoteRebajado", "LOTE", -1}),
                         [](const ::testing::TestParamInfo<Anterior> &i) { return std::string(i.param.nombre); });

// A count of two lines (TORN, then TUERCA) that build read whole at its
// lowest row: an exit of TUERCA dated after it (14/12) but stored after a
// later count (15/12) stood after it for that build, and still stands
// after each of its lines, so the TUERCA line shows the 12 it counted and
// the later count the 9 it did.
TEST_F(VersionAnterior, EachLineOfACountStandsWhereThatBuildReadTheCount)
{
    const QString t = L("TUERCA"), torn = L("TORN");
    Envejece(Fila(1, "IR", 1, 12, t, 10) + Fila(2, "SI", 2, 13, torn, 1) + Fila(3, "SI", 2, 13, t, 2) +
             Fila(4, "SI", 4, 15, t, 1) + Fila(5, "VS", 5, 14, t, -4));
    ASSERT_NEAR(Balance(t), 10 + 2 + 1 - 4, 1e-9);
    const QStringList todas = Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY "
                                      "TC, IdComprobante, IdArticulo"));
    for (const auto &[numero, linea, muestra] :
         {std::tuple{"00000002", 2, "12"}, std::tuple{"00000002", 1, "1"}, std::tuple{"00000004", 1, "9"}}) {
        Llama("SI", numero);
        int fila = 1;
        while (fila < f->MSFlexGrid2->Rows() &&
               f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() != (linea == 1 && QByteArray(numero) == "00000002" ? torn : t))
            ++fila;
        ASSERT_LT(fila, f->MSFlexGrid2->Rows()) << numero << " " << linea;
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), L(muestra)) << numero << " " << linea;
        Graba();
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, "
                          "IdComprobante, IdArticulo")),
                  todas)
            << numero << " saved again unchanged";
    }
    EXPECT_NEAR(Balance(t), 9, 1e-9);
}

// Histories written the earlier way at random: receipts and exits of screws
// and of paint in its lot, dated one of five days; counts of either, mostly
// dated on or after the count before them, some typed late (dated before
// it); vouchers of any kind saved again, counts too (their rows written
// anew at the end); some annulled, counts too. After the first opening by
// this build, each count reads before it what that build's rule reads: the
// rows below its lowest row, and those above it dated before it, never its
// own. (Where a count stored after it is dated before it, that rule is no
// order in time at all, each count reading the other before it: such a
// count is only checked to read none of its own rows.) Then counts called
// up by the window: saved unchanged they keep every row, corrected by one
// they move by one.
TEST_F(VersionAnterior, SeededHistoriesReadEveryCountAsThatBuildDid)
{
    const unsigned semilla = SemillaDeConteos(113);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList articulos{L("TUERCA"), L("LOTE")};
    struct Guardada {
        int id, numero, dia;
        QString tc, articulo;
        double cantidad;
        bool anulada = false;
    };
    std::vector<Guardada> filas;
    int id = 0, numero = 0, diaConteo = 10;
    QString sql;
    for (int paso = 0; paso < 160; ++paso) {
        const int que = entre(0, 9);
        if (que <= 5 || filas.empty()) {
            const QString art = articulos[entre(0, 1)];
            const bool conteo = que == 5;
            // A count's day follows the count before it, as the counts were
            // taken, but for one typed late.
            const int dia = !conteo           ? entre(10, 14)
                            : entre(0, 5) > 0 ? (diaConteo = std::min(14, diaConteo + entre(0, 1)))
                                              : entre(10, diaConteo);
            const char *tc = conteo ? "SI" : que <= 2 ? "IR" : "VS";
            const double q = conteo ? entre(-3, 3) : que <= 2 ? entre(1, 9) : -entre(1, 4);
            ++numero;
            // A voucher of one or two rows.
            for (int k = 0, n = conteo ? 1 : entre(1, 2); k < n; ++k)
                filas.push_back({++id, numero, dia, L(tc), art, q});
        } else if (que <= 8) {
            // A voucher saved again: its rows written anew, a receipt's or
            // an exit's quantity changed now and then.
            const Guardada &elegida = filas[size_t(entre(0, int(filas.size()) - 1))];
            if (elegida.anulada)
                continue;
            const int n = elegida.numero;
            const double cambiada = elegida.tc == L("SI") || entre(0, 2) ? 0 : elegida.tc == L("IR") ? entre(1, 9) : -entre(1, 4);
            std::vector<Guardada> nuevas;
            for (const Guardada &g : filas)
                if (g.numero == n)
                    nuevas.push_back(g);
            std::erase_if(filas, [n](const Guardada &g) { return g.numero == n; });
            for (Guardada g : nuevas) {
                g.id = ++id;
                if (cambiada != 0)
                    g.cantidad = cambiada;
                filas.push_back(g);
            }
        } else {
            const int n = filas[size_t(entre(0, int(filas.size()) - 1))].numero;
            for (Guardada &h : filas)
                if (h.numero == n)
                    h.anulada = true;
        }
    }
    for (const Guardada &g : filas)
        sql += Fila(g.id, g.tc.toLatin1().constData(), g.numero, g.dia, g.articulo, g.cantidad) +
               (g.anulada ? QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE ID = %1;").arg(g.id) : QString());
    Envejece(sql);
    // The history holds rows that build read before a count they were
    // stored after: the opening placed them.
    EXPECT_NE(Uno(L("SELECT COUNT(*) FROM STK_LUGAR_FILA")), L("0"));

    // Each live count by its lowest row, as that build read it.
    std::vector<Guardada *> conteos;
    for (Guardada &c : filas)
        if (c.tc == L("SI") && !c.anulada &&
            std::none_of(conteos.begin(), conteos.end(), [&](const Guardada *o) { return o->numero == c.numero; }))
            conteos.push_back(&c);
    ASSERT_FALSE(conteos.empty());
    // The place the opening gives a row: its ID, or, stored after the
    // lowest row of a count of its article but dated before it, just after
    // the last count of its article it stood after; a live count's rows
    // stand at its lowest row.
    const auto lugar = [&](const Guardada &g) {
        for (const Guardada *k : conteos)
            if (k->numero == g.numero)
                return double(k->id);
        double despues = 0;
        bool movida = false;
        for (const Guardada *k : conteos)
            if (k->numero != g.numero && k->articulo == g.articulo && k->id < g.id) {
                if (g.dia < k->dia)
                    movida = true;
                else
                    despues = std::max(despues, double(k->id));
            }
        return movida ? despues + 0.5 : double(g.id);
    };
    const auto numeroDe = [](int n) { return L("0001") + QString::number(n).rightJustified(8, QLatin1Char('0')) + L("X"); };
    const auto saldoDe = [](const QString &articulo) {
        conteo::Saldo saldo;
        saldo.articulo = articulo;
        saldo.deposito = L("1");
        saldo.lote = articulo == L("LOTE") ? L("L1") : QString();
        return saldo;
    };
    const auto leeConteos = [&] {
        for (const Guardada *c : conteos) {
            // That build's rule, over the rows as stored, and the places.
            double antes = 0, porLugar = 0;
            for (const Guardada &g : filas)
                if (!g.anulada && g.articulo == c->articulo && g.numero != c->numero) {
                    if (g.id < c->id || g.dia < c->dia)
                        antes += g.cantidad;
                    if (lugar(g) < c->id)
                        porLugar += g.cantidad;
                }
            const bool enOrden = std::none_of(conteos.begin(), conteos.end(), [&](const Guardada *o) {
                return o->articulo == c->articulo && o->id > c->id && o->dia < c->dia;
            });
            const double leido = conteo::AntesDelConteo(L("SI"), numeroDe(c->numero)).De(saldoDe(c->articulo));
            EXPECT_NEAR(leido, porLugar, 1e-9) << "count " << c->numero << " of " << c->articulo.toStdString();
            if (enOrden) {
                EXPECT_NEAR(leido, antes, 1e-9) << "count " << c->numero << " of " << c->articulo.toStdString();
            }
        }
    };
    leeConteos();
    // A few counts called up: each shows what it read plus its difference,
    // and corrected by one it moves by one, every other count reading as
    // before; so after a screws' voucher of that build saved again here
    // unchanged.
    for (int vez = 0; vez < 4 && !::testing::Test::HasFailure(); ++vez) {
        if (vez == 2) {
            std::vector<const Guardada *> vales;
            for (const Guardada &g : filas)
                if (!g.anulada && g.tc != L("SI") && g.articulo == L("TUERCA"))
                    vales.push_back(&g);
            if (!vales.empty()) {
                const Guardada &v = *vales[size_t(entre(0, int(vales.size()) - 1))];
                Llama(v.tc.toLatin1().constData(),
                      QString::number(v.numero).rightJustified(8, QLatin1Char('0')).toLatin1().constData());
                Graba();
                leeConteos();
            }
        }
        Guardada &c = *conteos[size_t(entre(0, int(conteos.size()) - 1))];
        const double antes = conteo::AntesDelConteo(L("SI"), numeroDe(c.numero)).De(saldoDe(c.articulo));
        const double muestra = antes + c.cantidad;
        // Lowered only where the count and the balance hold a piece to take,
        // and never to a difference of nothing, which would leave no row.
        const int cambio = muestra >= 1 && Balance(c.articulo) >= 1 && c.cantidad != 1 && entre(0, 1) ? -1
                           : c.cantidad != -1                                                        ? 1
                                                                                                     : 2;
        Llama("SI", QString::number(c.numero).rightJustified(8, QLatin1Char('0')).toLatin1().constData());
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(muestra)) << "count " << c.numero;
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, QString::number(muestra + cambio));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Graba();
        c.cantidad += cambio;
        EXPECT_EQ(Uno(L("SELECT Cantidad FROM V_MV_STOCK WHERE Anulado = 0 AND TC = 'SI' AND IdComprobante = '") +
                      numeroDe(c.numero) + L("'")),
                  QString::number(c.cantidad))
            << "count " << c.numero;
        leeConteos();
    }
    // Every balance is the plain sum of the live rows.
    for (const QString &a : articulos) {
        double suma = 0;
        for (const Guardada &g : filas)
            if (!g.anulada && g.articulo == a)
                suma += g.cantidad;
        EXPECT_NEAR(Balance(a), suma, 1e-9) << a.toStdString();
    }
}

} // namespace
