// A transfer into the other company whose lines go in boxes and in units,
// the box size changed between its save and its change, what arrived there
// issued there in units or in boxes: the stored rows are given back by the
// figure they were posted with on both sides, a sound change is accepted,
// one that would leave a lot there below what the other company issued is
// refused with both databases as they were.
#include "LotesFixture.h"

#include "vb/Vb.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Quantities in ten-thousandths, the four decimals stored: the sums the
// test writes by hand are exact.
using Diez = long long;

QString Coma(Diez q)
{
    QString t = QString::number(q / 10000) + QLatin1Char(',') + QStringLiteral("%1").arg(q % 10000, 4, 10, QLatin1Char('0'));
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}
QString Punto(Diez q)
{
    return Coma(q).replace(QLatin1Char(','), QLatin1Char('.'));
}

class GrabaRemotoCajasTest : public LotesTest {
protected:
    static QString Articulos()
    {
        return L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('FILTRO', 'FILTRO', 'UN', 10, 0, 1, 0), ('ACEITE', 'ACEITE', 'UN', 10, 0, 1, 0),
    ('CAJON', 'CAJON DE REPUESTOS', 'CJ', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('FILTRO', 'CJ', 'UN', 4), ('ACEITE', 'CJ', 'UN', 3), ('CAJON', 'CJ', 'UN', 3);
)");
    }
    QString Datos() const override
    {
        // Warehouse 2 is EMPRESA2's, which keeps the same articles and boxes.
        return GrabacionTest::Datos() + Articulos() +
               L("UPDATE V_TA_DEPOSITO SET Empresa = 'EMPRESA2' WHERE IdDeposito = '   2';"
                 "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   3', 'TALLER');"
                 "UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR';");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        OtraEmpresa(Articulos());
        alli_.Open(remota_);
    }
    void TearDown() override
    {
        alli_.Close();
        LotesTest::TearDown();
    }
    // EMPRESA2 read and written over one connection the test keeps (each
    // opening of a database costs as much as a save).
    QStringList Remotas(const QString &sql) { return testsupport::FilasDe(alli_, sql); }
    void EnLaOtra(const QString &sql) { alli_.Execute(sql); }
    void EnAmbas(const QString &sql)
    {
        Ejecuta(sql);
        EnLaOtra(sql);
    }
    ado::Connection alli_;

    // One grid line: an article's lot, in units or in boxes of `caja`.
    struct Linea {
        QString articulo, lote;
        bool enCajas = false;
        Diez cantidad = 0;             // in the line's unit
        int caja = 1;                  // the units a box held when the line was typed
        bool alReves = false;          // the box's equivalence stored as units to boxes
        bool articuloEnCajas = false;  // the article kept in boxes
        bool Otra() const { return enCajas != articuloEnCajas; }
        // In the article's unit: boxes times the units each holds, units
        // over them rounded to the four decimals stored.
        Diez Base() const
        {
            if (!Otra())
                return cantidad;
            return enCajas ? cantidad * caja : (2 * cantidad + caja) / (2 * caja);
        }
        // What a figure in the line's unit is multiplied by to be in the
        // article's.
        double Factor() const { return !Otra() ? 1.0 : enCajas ? double(caja) : 1.0 / caja; }
    };
    // The cells the window fills for an exit line that takes the lots of
    // `ls` (one article, one unit): the quantity and each lot's in the
    // line's unit, each lot's and the line's in units.
    static GrabacionTest::Linea Celdas(const std::vector<Linea> &ls)
    {
        const Linea &l = ls.front();
        // The equivalence as stored, and whether the line's figure is
        // multiplied or divided by it.
        const QString coeficiente = !l.Otra() ? QString() : l.alReves ? Coma(10000 / l.caja) : QString::number(l.caja);
        const bool divide = l.enCajas == l.alReves;
        QString lotes = L("|"), cantidades = L("|"), bases = L("|");
        Diez cantidad = 0, base = 0;
        for (const Linea &k : ls) {
            lotes += k.lote + L("|");
            cantidades += Coma(k.cantidad) + L("|");
            bases += Coma(k.Base()) + L("|");
            cantidad += k.cantidad;
            base += k.Base();
        }
        return {{0, l.articulo},
                {1, l.articulo},
                {5, l.enCajas ? L("CJ") : L("UN")},
                {6, L("1")},
                {8, Coma(cantidad)},
                {9, coeficiente},
                {21, L("0")},
                {22, L("-1")},
                {23, lotes},
                {24, cantidades},
                {32, !l.Otra() ? QString() : divide ? L("/") : L("*")},
                {43, l.articuloEnCajas ? L("CJ") : L("UN")},
                {45, bases},
                // The line's figure in the article's unit, as the window
                // leaves it: unrounded.
                {76, l.Otra() && !l.enCajas ? vb::CStr(double(cantidad) / 10000 * l.Factor()) : Coma(base)}};
    }
    static GrabacionTest::Linea Celdas(const Linea &l) { return Celdas(std::vector<Linea>{l}); }
    void PoneLinea(int fila, const GrabacionTest::Linea &celdas)
    {
        for (auto it = celdas.begin(); it != celdas.end(); ++it)
            f->MSFlexGrid2->SetTextMatrix(fila, it.key(), it.value());
    }
    // Where the line after `k` takes another lot of the same article in the
    // same unit, one grid line may take both, as the lot dialog gives them
    // (its rows come back a line each, by lot).
    static bool Juntables(std::vector<Linea> &ls, size_t k)
    {
        if (k + 1 >= ls.size() || ls[k].articulo != ls[k + 1].articulo || ls[k].enCajas != ls[k + 1].enCajas ||
            ls[k].caja != ls[k + 1].caja || ls[k].alReves != ls[k + 1].alReves || ls[k].lote == ls[k + 1].lote)
            return false;
        if (ls[k + 1].lote < ls[k].lote)
            std::swap(ls[k], ls[k + 1]);
        return true;
    }
    // The transfer called up by its number, as the operator does.
    void Llama()
    {
        ops->clear();
        f->rsMovimiento.reset();
        f->pEsTransferencia = true;
        f->lNumeroManual = true;
        LlamaPorNumero(L("TR"), L("00000002"));
    }

    // "ARTICLE|LOT" → quantity in ten-thousandths, of a query's rows
    // "ARTICLE|WAREHOUSE|LOT|quantity" in one warehouse, zeros left out.
    static std::map<QString, Diez> PorLote(const QStringList &filas, const QString &deposito)
    {
        std::map<QString, Diez> m;
        for (const QString &fila : filas) {
            const QStringList c = fila.split(QLatin1Char('|'));
            if (c.size() != 4 || c[1].trimmed() != deposito)
                continue;
            m[c[0] + L("|") + c[2]] += std::llround(c[3].toDouble() * 10000);
        }
        for (auto it = m.begin(); it != m.end();)
            it = it->second == 0 ? m.erase(it) : std::next(it);
        return m;
    }
};

// Random transfers into EMPRESA2 of the lots of two articles kept in units
// and one kept in boxes (the box's equivalence stored either way round),
// each lot on one or two lines, in units or in boxes (a quarter of a box,
// four decimals), two lots sometimes on one line; the rows in boxes
// sometimes as earlier versions stored them; then EMPRESA2 issues some of
// what arrived, in units or in boxes; a box size may change, on both sides
// or on one; the transfer is annulled, saved again unchanged or changed (a
// quantity or unit retyped, a lot left at exactly what EMPRESA2 issued or
// just below, an article changed, a line deleted or added, the destination
// typed as a warehouse of this company), and saved again unchanged after
// yet another box change. Each side's lot balances are the plain sums the
// test keeps; the change is accepted exactly when no lot there goes below
// what EMPRESA2 issued of it.
TEST_F(GrabaRemotoCajasTest, BoxesAndUnitsHoldOnBothSidesAcrossBoxChanges)
{
    unsigned semilla = 4417;
    if (const char *dada = std::getenv("REMOTO_CAJAS_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (REMOTO_CAJAS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](long long desde, long long hasta) {
        return desde + (long long)(azar() % (unsigned long long)(hasta - desde + 1));
    };
    // Two articles kept in units, one in boxes.
    const QStringList articulos{L("FILTRO"), L("ACEITE"), L("CAJON")}, lotes{L("L1"), L("L2")};
    const auto articuloEnCajas = [](const QString &a) { return a == L("CAJON"); };
    // Box sizes; those whose reciprocal holds in four decimals for an
    // equivalence stored the other way round (1 UN = 0,25 CJ).
    const std::array<int, 4> cajas{2, 3, 4, 6}, cajasAlReves{2, 4, 5, 8};
    const QString saldos = L("SELECT IdArticulo, IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES");
    // The rows' plain sums, in units: a base quantity in boxes by the box
    // size the row stored (a box holds more than one unit: a coefficient
    // below one is the equivalence stored units to boxes).
    const QString sumas = L("SELECT m.IdArticulo, m.IdDeposito, m.NroLote, SUM(m.CantidadUD * CASE WHEN "
                            "m.IdUnidadBase = a.IdUnidad THEN 1 WHEN m.EQUIV_UDBASE < 1 THEN 1 / m.EQUIV_UDBASE ELSE "
                            "m.EQUIV_UDBASE END) FROM V_MV_STOCK m JOIN V_MA_ARTICULOS a ON a.IdArticulo = m.IdArticulo "
                            "WHERE m.Anulado = 0 GROUP BY m.IdArticulo, m.IdDeposito, m.NroLote");
    const QString filas = L("SELECT ID, TC, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, EQUIV_UDBASE, "
                            "IdDeposito, Anulado FROM V_MV_STOCK ORDER BY ID");

    int aceptados = 0, rehusados = 0, anulados = 0, cambiosDeCaja = 0;
    for (int ronda = 0; ronda < 25; ++ronda) {
        SCOPED_TRACE("round " + std::to_string(ronda));
        for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CPTEACCIONES", "DELETE FROM V_MV_CTROL_CPTE",
                              "DELETE FROM AUX_ERR"})
            EnAmbas(L(t));
        // Each company keeps its own box sizes: changed on both sides, or
        // on one.
        std::map<QString, int> caja, cajaAlli;
        std::map<QString, bool> alReves;
        const auto ponCaja = [&](const QString &a, int n, bool aqui = true, bool alli = true) {
            const QString sql =
                L("DELETE FROM S_TA_EQUIV WHERE IdArticulo = '%1';").arg(a) +
                (alReves[a] ? L("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                                "VALUES ('%1', 'UN', 'CJ', %2)")
                                  .arg(a, Punto(10000 / n))
                            : L("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                                "VALUES ('%1', 'CJ', 'UN', %2)")
                                  .arg(a)
                                  .arg(n));
            if (aqui) {
                caja[a] = n;
                Ejecuta(sql);
            }
            if (alli) {
                cajaAlli[a] = n;
                EnLaOtra(sql);
            }
        };
        const auto otraCaja = [&](const QString &a) {
            return (alReves[a] ? cajasAlReves : cajas)[size_t(entre(0, 3))];
        };
        for (const QString &a : articulos) {
            alReves[a] = entre(0, 2) == 0;
            ponCaja(a, otraCaja(a));
        }
        // A figure of `desde` to `hasta`, whole or with four decimals, and
        // an adjustment that brings it of a lot into a warehouse, in the
        // article's unit.
        const auto cifra = [&](long long desde, long long hasta) {
            const Diez q = entre(desde, hasta) * 10000;
            return q + (entre(0, 1) ? entre(1, 9999) : 0);
        };
        const auto ajuste = [&](const QString &a, const QString &l, Diez q, const char *deposito) {
            return L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
                     "IdUnidadBase, IdDeposito) VALUES ('AJP', '000100000001X', '%1', '%2', '%3', %4, %4, '%3', '%5')")
                .arg(a, l, articuloEnCajas(a) ? L("CJ") : L("UN"), Punto(q), L(deposito));
        };
        // What each lot holds here; what EMPRESA2 held of some of them
        // before, of its own.
        std::map<QString, Diez> recibido, propio;
        for (const QString &a : articulos)
            for (const QString &l : lotes) {
                recibido[a + L("|") + l] = cifra(8, 40);
                Ejecuta(ajuste(a, l, recibido[a + L("|") + l], "   1"));
            }
        for (const QString &a : articulos)
            for (const QString &l : lotes)
                if (entre(0, 3) == 0) {
                    propio[a + L("|") + l] = cifra(1, 6);
                    EnLaOtra(ajuste(a, l, propio[a + L("|") + l], "   2"));
                }
        const auto propioDe = [&](const QString &clave) { return propio.count(clave) ? propio.at(clave) : 0; };
        // A line of `a`'s lot `l` in `enCajas`, within `libre` of the
        // article's unit, leaving the lot here nothing or more than a crumb.
        const auto linea = [&](const QString &a, const QString &l, bool enCajas, Diez libre, Linea &out) {
            for (int intento = 0; intento < 20; ++intento) {
                Linea n{a, l, enCajas, 0, caja[a], alReves[a], articuloEnCajas(a)};
                const Diez tope = !n.Otra() ? libre : n.enCajas ? libre / n.caja : libre * n.caja;
                if (tope <= 0)
                    return false;
                switch (entre(0, 3)) {
                case 0:  // quarters
                    n.cantidad = entre(1, std::max<Diez>(1, tope / 2500)) * 2500;
                    break;
                case 1:  // the whole of it
                    n.cantidad = tope;
                    break;
                default:  // four decimals
                    n.cantidad = entre(1, tope);
                }
                // Units of a box halfway between two stored figures round
                // as the binary figure falls: not drawn.
                const bool mitad = n.Otra() && !n.enCajas && 2 * (n.cantidad % n.caja) == n.caja;
                const Diez resto = libre - n.Base();
                if (n.cantidad > 0 && !mitad && resto >= 0 && (resto == 0 || resto >= 100)) {
                    out = n;
                    return true;
                }
            }
            return false;
        };
        // What lines take of each lot, in units.
        const auto tomado = [](const std::vector<Linea> &ls) {
            std::map<QString, Diez> m;
            for (const Linea &l : ls)
                m[l.articulo + L("|") + l.lote] += l.Base();
            return m;
        };
        const auto libreDe = [&](const std::vector<Linea> &ls, const QString &clave) {
            const auto t = tomado(ls);
            return recibido[clave] - (t.count(clave) ? t.at(clave) : 0);
        };
        const auto sinMiga = [&](const std::vector<Linea> &ls) {
            for (const auto &[clave, q] : tomado(ls)) {
                const Diez resto = recibido[clave] - q;
                if (resto < 0 || (resto > 0 && resto < 100))
                    return false;
            }
            return true;
        };

        // The transfer: each lot on no line, one or two (one in units, one
        // in boxes).
        std::vector<Linea> llevado;
        for (const QString &a : articulos)
            for (const QString &l : lotes) {
                const int cuantas = int(entre(0, 3) % 3);
                const bool primeraEnCajas = entre(0, 1) == 1;
                for (int k = 0; k < cuantas; ++k) {
                    Linea n;
                    if (linea(a, l, k == 0 ? primeraEnCajas : !primeraEnCajas, libreDe(llevado, a + L("|") + l), n))
                        llevado.push_back(n);
                }
            }
        if (llevado.empty()) {
            Linea n;
            ASSERT_TRUE(linea(L("FILTRO"), L("L1"), true, recibido[L("FILTRO|L1")], n));
            llevado.push_back(n);
        }
        std::shuffle(llevado.begin(), llevado.end(), azar);
        ASSERT_TRUE(sinMiga(llevado));
        {
            ops->clear();
            f->rsMovimiento.reset();
            std::vector<GrabacionTest::Linea> celdas;
            for (size_t k = 0; k < llevado.size(); ++k) {
                if (entre(0, 1) == 1 && Juntables(llevado, k)) {
                    celdas.push_back(Celdas({llevado[k], llevado[k + 1]}));
                    ++k;
                } else {
                    celdas.push_back(Celdas(llevado[k]));
                }
            }
            Comprobante(L("TR"), L("00000002"), celdas);
            Texto("IdDepositoDestino", L("2"));
            f->pEsTransferencia = true;
            f->EmpresaRemota = L("EMPRESA2");
            f->lEsAlta = true;
            f->lEsModificacion = f->lEsBaja = false;
            f->lHayError = false;
            f->ActualizarDatos();
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        }
        // By hand: here what was received less what the lines take, there
        // what EMPRESA2 held and they bring less what it issued.
        std::map<QString, Diez> emitido;
        // Taken back into warehouse 3, this company's, the lines bring
        // here what they take.
        bool haciaAca = false;
        const auto comprueba = [&](const std::vector<Linea> &ls, const char *momento) {
            SCOPED_TRACE(momento);
            std::map<QString, Diez> aqui = recibido, taller, alli = propio;
            for (const auto &[clave, q] : tomado(ls)) {
                aqui[clave] -= q;
                (haciaAca ? taller : alli)[clave] += q;
            }
            for (const auto &[clave, q] : emitido)
                alli[clave] -= q;
            for (auto *m : {&aqui, &taller, &alli})
                for (auto it = m->begin(); it != m->end();)
                    it = it->second == 0 ? m->erase(it) : std::next(it);
            EXPECT_EQ(PorLote(Filas(saldos), L("1")), aqui);
            EXPECT_EQ(PorLote(Filas(saldos), L("3")), taller);
            EXPECT_EQ(PorLote(Remotas(saldos), L("2")), alli);
            EXPECT_EQ(PorLote(Filas(sumas), L("1")), aqui);
            EXPECT_EQ(PorLote(Filas(sumas), L("3")), taller);
            EXPECT_EQ(PorLote(Remotas(sumas), L("2")), alli);
            EXPECT_TRUE(PorLote(Filas(saldos), L("2")).empty());
            EXPECT_TRUE(PorLote(Remotas(saldos), L("1")).empty());
            EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        };
        comprueba(llevado, "saved");

        // In one round of four the rows in boxes are as earlier versions
        // wrote them, on both sides: the base quantity in boxes, and there
        // without this database's mark. They took their lots' units by the
        // box of the day they were posted, which the balances keep.
        const bool comoAntes = entre(0, 3) == 0;
        if (comoAntes) {
            EnAmbas(L("UPDATE V_MV_STOCK SET CantidadUD = Cantidad, IdUnidadBase = 'CJ' WHERE TC = 'TR' AND IdUnidad = 'CJ' "
                      "AND IdArticulo <> 'CAJON'"));
            EnLaOtra(L("UPDATE V_MV_STOCK SET IDINSERT = 0 WHERE TC = 'TR'"));
            comprueba(llevado, "as earlier versions wrote it");
        }

        // The change: 0 annuls, 1 saves again unchanged, else lines retyped,
        // changed of article, deleted or added, and 5 that with the
        // destination typed as warehouse 3, this company's; the first
        // rounds take each.
        const int que = ronda < 6 ? ronda : int(entre(0, 5));

        // EMPRESA2 issues some of what arrived and what it held, in units or
        // in boxes; in one round of four, and in every other annulment,
        // nothing.
        const bool emite = entre(0, 3) != 0 && (que != 0 || entre(0, 1) == 0);
        for (const auto &[clave, llego] : tomado(llevado)) {
            if (!emite || entre(0, 2) == 0)
                continue;
            const QString a = clave.section(L("|"), 0, 0), l = clave.section(L("|"), 1, 1);
            const bool enCajas = entre(0, 1) == 1;
            Linea n{a, l, enCajas, 0, cajaAlli[a], alReves[a], articuloEnCajas(a)};
            const Diez hay = llego + propioDe(clave);
            const Diez tope = !n.Otra() ? hay : n.enCajas ? hay / n.caja : hay * n.caja;
            if (tope <= 0)
                continue;
            n.cantidad = entre(0, 2) == 0 ? tope : entre(1, tope);
            if (n.Otra() && !n.enCajas && 2 * (n.cantidad % n.caja) == n.caja)
                continue;
            emitido[clave] += n.Base();
            // Its rows in boxes of an article kept in units keep the base
            // quantity in units, or in boxes as earlier versions did.
            const bool baseEnCajas = n.enCajas && !n.articuloEnCajas && entre(0, 1) == 1;
            EnLaOtra(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, EQUIV_UDBASE, IdDeposito) VALUES ('VS', '000100000001X', '%1', "
                       "'%2', '%3', -%4, -%5, '%6', %7, '   2')")
                         .arg(a, l, n.enCajas ? L("CJ") : L("UN"), Punto(n.cantidad),
                              Punto(baseEnCajas ? n.cantidad : n.Base()),
                              baseEnCajas || n.articuloEnCajas ? L("CJ") : L("UN"),
                              n.alReves ? Punto(10000 / n.caja) : QString::number(n.caja)));
        }
        comprueba(llevado, "issued there");

        // A box size changed on both sides.
        const auto cambiaCaja = [&] {
            for (const QString &a : articulos)
                if (entre(0, 1) == 1) {
                    int nueva = caja[a];
                    while (nueva == caja[a])
                        nueva = otraCaja(a);
                    const int donde = int(entre(0, 3));  // 0: here only, 1: there only, else both
                    ponCaja(a, nueva, donde != 1, donde != 0);
                    ++cambiosDeCaja;
                }
        };
        cambiaCaja();

        std::vector<Linea> nuevo = llevado;
        std::vector<int> filasDe;  // each new line's row on the called-up grid, 0: added
        for (size_t k = 0; k < llevado.size(); ++k)
            filasDe.push_back(int(k) + 1);
        if (que == 0) {
            nuevo.clear();
            filasDe.clear();
        } else if (que > 1) {
            for (int intento = 0; intento < 20; ++intento) {
                std::vector<Linea> prueba;
                std::vector<int> filasPrueba;
                for (size_t k = 0; k < llevado.size(); ++k) {
                    Linea n = llevado[k];
                    const int accion = int(entre(0, 5));
                    if (accion == 0)
                        continue;  // deleted
                    if (accion >= 2) {
                        if (accion == 3)
                            n.enCajas = !n.enCajas;
                        if (accion == 4)
                            n.articulo = articulos[(articulos.indexOf(n.articulo) + int(entre(1, 2))) % 3];
                        if (accion == 5)
                            n.lote = n.lote == L("L1") ? L("L2") : L("L1");
                        Linea r;
                        if (!linea(n.articulo, n.lote, n.enCajas,
                                   libreDe(prueba, n.articulo + L("|") + n.lote), r))
                            continue;
                        n = r;
                    }
                    prueba.push_back(n);
                    filasPrueba.push_back(accion == 1 ? int(k) + 1 : -int(k) - 1);
                }
                if (entre(0, 2) == 0) {
                    Linea n;
                    const QString a = articulos[int(entre(0, 2))], l = lotes[int(entre(0, 1))];
                    if (linea(a, l, entre(0, 1) == 1, libreDe(prueba, a + L("|") + l), n)) {
                        prueba.push_back(n);
                        filasPrueba.push_back(0);
                    }
                }
                // At the edge: a retyped line leaves a lot there at exactly
                // what EMPRESA2 issued of it, or one ten-thousandth below.
                for (size_t k = 0; k < prueba.size() && entre(0, 1) == 1; ++k) {
                    Linea &n = prueba[k];
                    const QString clave = n.articulo + L("|") + n.lote;
                    if (filasPrueba[k] > 0 || !emitido.count(clave))
                        continue;
                    const Diez falta =
                        emitido.at(clave) - propioDe(clave) - (tomado(prueba)[clave] - n.Base()) - entre(0, 1);
                    const Diez cantidad = !n.Otra() ? falta : n.enCajas ? falta / n.caja : falta * n.caja;
                    if (cantidad <= 0)
                        continue;
                    const Diez antes = n.cantidad;
                    n.cantidad = cantidad;
                    if (n.Base() != falta)
                        n.cantidad = antes;
                    break;
                }
                if (!prueba.empty() && sinMiga(prueba)) {
                    nuevo = prueba;
                    filasDe = filasPrueba;
                    break;
                }
            }
        }
        // Sound where every lot there keeps what EMPRESA2 issued of it;
        // taken back here, the copy there goes whole.
        bool sano = true;
        const auto nuevoTomado = tomado(nuevo);
        for (const auto &[clave, q] : emitido) {
            const Diez trae = que != 5 && nuevoTomado.count(clave) ? nuevoTomado.at(clave) : 0;
            sano = sano && propioDe(clave) + trae >= q;
        }
        const QStringList filasAqui = Filas(filas), filasAlli = Remotas(filas);

        anulados += que == 0;
        Llama();
        ASSERT_EQ(f->EmpresaRemota, L("EMPRESA2"));
        // The called-up grid holds the stored rows, one line each, each
        // with the box size it was posted with.
        for (size_t k = 0; k < llevado.size(); ++k) {
            const auto celdas = Celdas(llevado[k]);
            for (int c : {0, 5, 8, 23, 24})
                ASSERT_EQ(f->MSFlexGrid2->TextMatrix(int(k) + 1, c), celdas.value(c)) << "row " << k + 1 << " col " << c;
            if (!llevado[k].Otra())
                continue;
            const auto cifra = [&](int c) {
                return f->MSFlexGrid2->TextMatrix(int(k) + 1, c).replace(L(","), L(".")).toDouble();
            };
            EXPECT_NEAR(cifra(76) * 10000, double(llevado[k].Base()), 1e-6) << "row " << k + 1;
            // The box it was posted with, whichever way round it is shown.
            const bool divide = f->MSFlexGrid2->TextMatrix(int(k) + 1, 32).trimmed() == L("/");
            ASSERT_GT(cifra(9), 0) << "row " << k + 1;
            EXPECT_NEAR(divide ? 1 / cifra(9) : cifra(9), llevado[k].Factor(), 1e-9) << "row " << k + 1;
        }
        ops->clear();
        f->lEsAlta = false;
        f->lEsModificacion = que != 0;
        f->lEsBaja = que == 0;
        if (que == 0) {
            ops->answerMsg(ui::vbYes);
        } else if (que > 1) {
            // The called-up rows kept, retyped or deleted; new ones below.
            vb::MSFlexGrid &g = *f->MSFlexGrid2;
            const int columnas = g.Cols();
            std::vector<std::vector<QString>> llamadas;
            for (int r = 1; r < g.Rows(); ++r) {
                std::vector<QString> fila;
                for (int c = 0; c < columnas; ++c)
                    fila.push_back(g.TextMatrix(r, c));
                llamadas.push_back(fila);
            }
            g.SetRows(int(nuevo.size()) + 2);
            for (int r = 1; r < g.Rows(); ++r)
                for (int c = 0; c < columnas; ++c)
                    g.SetTextMatrix(r, c, QString());
            int fila = 0;
            for (size_t k = 0; k < nuevo.size(); ++k) {
                ++fila;
                // A line kept as called up holds its cells; one retyped
                // (its article too) what the window fills over them, one
                // added what the window fills; with the next one's lot when
                // it may.
                const int de = filasDe[k] > 0 ? filasDe[k] : -filasDe[k];
                if (de > 0)
                    for (int c = 0; c < columnas; ++c)
                        g.SetTextMatrix(fila, c, llamadas[size_t(de - 1)][size_t(c)]);
                if (filasDe[k] > 0)
                    continue;
                if (k + 1 < nuevo.size() && filasDe[k + 1] <= 0 && entre(0, 1) == 1 && Juntables(nuevo, k)) {
                    PoneLinea(fila, Celdas({nuevo[k], nuevo[k + 1]}));
                    ++k;
                } else {
                    PoneLinea(fila, Celdas(nuevo[k]));
                }
            }
            g.SetRows(fila + 2);
        }
        if (que == 5) {
            TecleaDestino(L("3"));
            f->hide();
            ASSERT_TRUE(f->EmpresaRemota.isEmpty());
        }
        if (!sano)
            ops->answerMsg(ui::vbOK);
        f->lHayError = false;
        f->ActualizarDatos();
        const QString dicho = ops->prompts().join(L(" | "));
        ASSERT_EQ(f->lHayError, !sano) << dicho.toStdString();
        if (!sano) {
            ++rehusados;
            EXPECT_TRUE(dicho.contains(L("de EMPRESA2 quedaría en -"))) << dicho.toStdString();
            EXPECT_EQ(Filas(filas), filasAqui);
            EXPECT_EQ(Remotas(filas), filasAlli);
            EXPECT_TRUE(Filas(L("SELECT ID FROM AUX_ERR")).isEmpty());
            comprueba(llevado, "refused");
        } else {
            ++aceptados;
            haciaAca = que == 5;
            comprueba(nuevo, "accepted");
            llevado = nuevo;
        }
        if (HasFatalFailure() || llevado.empty())
            continue;

        // Yet another box size; saved again unchanged, the stored rows keep
        // their figures on both sides.
        cambiaCaja();
        Llama();
        ASSERT_EQ(f->EmpresaRemota.isEmpty(), haciaAca);
        ops->clear();
        f->lEsAlta = f->lEsBaja = false;
        f->lEsModificacion = true;
        f->lHayError = false;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        comprueba(llevado, "saved again unchanged");
    }
    // Every outcome was met.
    EXPECT_GT(aceptados, 0);
    EXPECT_GT(rehusados, 0);
    EXPECT_GT(anulados, 0);
    EXPECT_GT(cambiosDeCaja, 0);
}

// Typed on the window: a line of 2,75 boxes of four, the lot dialog's
// proposal taken (10 units of L1, 1 of L2); EMPRESA2 issues a box and a
// half of L1 (6 units); the box becomes six; the transfer is called up and
// its L1 line retyped, the lot dialog's proposal taken again at six units a
// box. Below what EMPRESA2 issued it is refused and both databases stay as
// they were; at or above it, each side holds what its rows leave, L2's line
// kept at the box it was posted with.
TEST_F(GrabaRemotoCajasTest, ABoxLineTypedOnTheWindowIsHeldThereAfterTheBoxChanged)
{
    const QString saldos = L("SELECT IdArticulo, IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES "
                             "ORDER BY IdArticulo, IdDeposito, NroLote");
    const QString filas = L("SELECT ID, TC, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdDeposito, Anulado "
                            "FROM V_MV_STOCK ORDER BY ID");
    Lotes("FILTRO", {{L("L1"), 10}, {L("L2"), 10}});
    ops->clear();
    f->pEsTransferencia = true;
    Comprobante(L("TR"), L("00000002"), {});
    f->lEsAlta = true;
    f->DetalleOn(true);
    TecleaDestino(L("2"));
    ASSERT_EQ(f->EmpresaRemota, L("EMPRESA2"));
    TecleaEnGrilla(1, 0, L("FILTRO\r"));
    TecleaEnGrilla(1, 5, L("CJ\r"));
    AceptaPropuestaDeLotes();
    TecleaEnGrilla(1, 8, L("2,75\r"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    Graba();
    ASSERT_EQ(Filas(saldos), QStringList{L("FILTRO|   1|L2|9")});
    ASSERT_EQ(Remotas(saldos), (QStringList{L("FILTRO|   2|L1|10"), L("FILTRO|   2|L2|1")}));

    EnLaOtra(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
               "IdUnidadBase, EQUIV_UDBASE, IdDeposito) VALUES ('VS', '000100000001X', 'FILTRO', 'L1', 'CJ', -1.5, -6, "
               "'UN', 4, '   2')"));
    EnAmbas(L("UPDATE S_TA_EQUIV SET Coeficiente = 6 WHERE IdArticulo = 'FILTRO'"));

    const struct {
        const char *cajas;     // L1's line retyped
        const char *rechazo;   // null: accepted
        QStringList aqui, alli;  // by hand
    } casos[] = {
        {"0,75",
         "La línea 1 (artículo FILTRO) no se puede grabar: el lote L1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 "
         "quedaría en -1,5 UN.",
         {L("FILTRO|   1|L2|9")}, {L("FILTRO|   2|L1|4"), L("FILTRO|   2|L2|1")}},
        // 1,5 boxes of six take 9 units of L1: here 1 left, there 9 less 6.
        {"1,5", nullptr, {L("FILTRO|   1|L1|1"), L("FILTRO|   1|L2|9")}, {L("FILTRO|   2|L1|3"), L("FILTRO|   2|L2|1")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cajas);
        const QStringList antesAqui = Filas(filas), antesAlli = Remotas(filas);
        Llama();
        MuestraVentana();
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("|L1|"));
        AceptaPropuestaDeLotes();
        TecleaEnGrilla(1, 8, QString::fromUtf8(c.cajas) + L("\r"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        // The proposal: all of it from L1.
        ASSERT_TRUE(f->MSFlexGrid2->TextMatrix(1, 24).startsWith(L("|") + QString::fromUtf8(c.cajas) + L("|")))
            << f->MSFlexGrid2->TextMatrix(1, 24).toStdString();
        if (c.rechazo) {
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("GRABAR");
            f->Toolvex1_Event9(clave);
            EXPECT_TRUE(f->lHayError);
            EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(QString::fromUtf8(c.rechazo)))
                << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(Filas(filas), antesAqui);
            EXPECT_EQ(Remotas(filas), antesAlli);
        } else {
            Graba();
        }
        EXPECT_EQ(Filas(saldos), c.aqui);
        EXPECT_EQ(Remotas(saldos), c.alli);
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        f->hide();
    }
}

} // namespace
