// The position rule for a stored voucher being changed: its own live rows
// are given back at each place by the factor each was posted with, whatever
// case or blanks their codes were stored with, and what stands at a place is
// the kept balance there. Every answer is set against figures written by
// hand and against plain sums of the stored rows.
#include "StockDb.h"

#include "support/PlanDeConsulta.h"

#include "stock/Stock_Posiciones.h"
#include "vb/Vb.h"
#include "vouchers/LineasCpte.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

namespace LA = LineaArticulo;

QString L(const char *t) { return QString::fromUtf8(t); }

const QString kTc = L("VS"), kId = L("000100000002X"), kOtro = L("000100000003X");

// One line of the changed voucher: article, position, unit and quantity,
// and the base unit and figure where the line has them.
struct Linea {
    const char *articulo, *posicion, *unidad, *cantidad;
    const char *unidadBase = "", *cantidadBase = "";
};

std::unique_ptr<vb::MSFlexGrid> Grilla(const std::vector<Linea> &lineas)
{
    std::vector<QMap<int, QString>> celdas;
    for (const Linea &l : lineas)
        celdas.push_back({{LA::IdArticulo, L(l.articulo)},
                          {LA::Ancho, L(l.posicion)},
                          {LA::IdUnidad, L(l.unidad)},
                          {LA::Cantidad, L(l.cantidad)},
                          {LA::IdUnidadBase, L(l.unidadBase)},
                          {LA::CantidadUD, L(l.cantidadBase)}});
    return GrillaDeLineas(celdas);
}

class PosicionesModificadasTest : public StockDbTest {
protected:
    // Oil is kept in litres and moved in boxes too: a box was 3 litres when
    // the voucher's first box row was posted, 4 since.
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('LT', 'LITRO'), ('CJ', 'CAJA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) VALUES
    ('TORN', 'TORNILLO', 'UN', 1), ('ACEITE', 'ACEITE', 'LT', 1), ('FILTRO', 'FILTRO', 'UN', 1),
    ('TALADRO', 'TALADRO', 'UN', 1);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('ACEITE', 'CJ', 'LT', 3);
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('A1', 'A1', '   1', NULL, 1, 0), ('B2', 'B2', '   1', NULL, 2, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        IdDeposito, NroLote, NroSerie) VALUES
    ('AJP', '000100000001X', 'TORN', 'A1', 'UN', 10, 10, 'UN', '   1', NULL, NULL),
    ('AJP', '000100000001X', 'TORN', 'B2', 'UN', 6, 6, 'UN', '   1', NULL, NULL),
    ('AJP', '000100000001X', 'TORN', '', 'UN', 5, 5, 'UN', '   1', NULL, NULL),
    ('AJP', '000100000001X', 'ACEITE', 'A1', 'LT', 30, 30, 'LT', '   1', NULL, NULL),
    ('AJP', '000100000001X', 'FILTRO', 'A1', 'UN', 8, 8, 'UN', '   1', 'L1', NULL),
    ('AJP', '000100000001X', 'TALADRO', 'A1', 'UN', 1, 1, 'UN', '   1', NULL, 'S1'),
    ('AJP', '000100000001X', 'TALADRO', 'A1', 'UN', 1, 1, 'UN', '   1', NULL, 'S2'),
    ('VS', '000100000003X', 'TORN', 'A1', 'UN', -2, -2, 'UN', '   1', NULL, NULL),
    ('VS', '000100000002X', 'torn', 'a1 ', 'UN', -4, -4, 'UN', '   1', NULL, NULL),
    ('VS', '000100000002X', 'TORN', 'B2', 'UN', -3, -3, 'UN', '   1', NULL, NULL),
    ('VS', '000100000002X', 'TORN', '', 'UN', -1, -1, 'UN', '   1', NULL, NULL),
    ('VS', '000100000002X', 'ACEITE', 'A1', 'CJ', -2, -2, 'CJ', '   1', NULL, NULL);
UPDATE S_TA_EQUIV SET Coeficiente = 4 WHERE IdArticulo = 'ACEITE';
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        IdDeposito, NroLote, NroSerie, Anulado) VALUES
    ('VS', '000100000002X', 'ACEITE', 'A1', 'CJ', -1, -1, 'CJ', '   1', NULL, NULL, 0),
    ('VS', '000100000002X', 'ACEITE', 'A1', 'LT', -5, -5, 'LT', '   1', NULL, NULL, 0),
    ('VS', '000100000002X', 'FILTRO', ' A1', 'UN', -3, -3, 'UN', '   1', 'L1', NULL, 0),
    ('VS', '000100000002X', 'TALADRO', 'A1', 'UN', -1, -1, 'UN', '   1', NULL, 'S1', 0),
    ('VS', '000100000002X', 'TORN', 'A1', 'UN', -7, -7, 'UN', '   1', NULL, NULL, 1);
)");
    }

    // What the live rows of a place hold in the article's unit, each by the
    // factor it was posted with, summed plainly from the stored rows: all of
    // them, or those of every voucher but `sinTc`/`sinId`.
    double Suma(const QString &articulo, const QString &posicion, const QString &sinTc = QString(),
                const QString &sinId = QString())
    {
        return Lee(L("SELECT COALESCE(SUM(COALESCE(m.CantidadUD, m.Cantidad) * k.FACTOR), 0) FROM V_MV_STOCK m "
                     "JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID WHERE COALESCE(m.Anulado, 0) = 0 "
                     "AND UPPER(TRIM(m.IdArticulo)) = UPPER('") +
                   vb::Trim(articulo) + L("') AND TRIM(m.IdDeposito) = '1' AND UPPER(COALESCE(TRIM(m.IdPosicion), '')) = UPPER('") +
                   vb::Trim(posicion).replace(L("'"), L("''")) + L("') AND NOT (m.TC = '") + sinTc + L("' AND m.IdComprobante = '") + sinId +
                   L("')"))
            .toDouble();
    }
};

// The changed voucher's lines against figures written by hand. Without the
// voucher's own rows the places hold: TORN A1 8 (10 in, 2 out by another
// voucher), B2 6, none 5; ACEITE A1 30 litres (its rows give back 2 boxes at
// 3, 1 box at 4 and 5 litres: 15, never the 17 of today's box); FILTRO lot
// L1 at A1 8; TALADRO S1 and S2 at A1 2. An annulled row gives nothing back.
TEST_F(PosicionesModificadasTest, AChangedVoucherIsHeldToWhatItsPlacesHoldWithoutItsOwnRows)
{
    struct Falta {
        int fila;
        double pedido, disponible;
    };
    struct Caso {
        const char *nombre;
        std::vector<Linea> lineas;
        std::vector<Falta> faltas;
    };
    const std::vector<Caso> casos = {
        {"saved again unchanged",
         {{"TORN", "A1", "UN", "4"}, {"TORN", "B2", "UN", "3"}, {"TORN", "", "UN", "1"},
          {"ACEITE", "A1", "CJ", "2", "LT", "6"}, {"ACEITE", "A1", "CJ", "1", "LT", "4"}, {"ACEITE", "A1", "LT", "5"},
          {"FILTRO", "A1", "UN", "3"}, {"TALADRO", "A1", "UN", "1"}},
         {}},
        {"lowered", {{"TORN", "A1", "UN", "2"}, {"TORN", "B2", "UN", "1"}}, {}},
        {"raised to what the place holds", {{"TORN", "A1", "UN", "8"}, {"TORN", "B2", "UN", "6"}}, {}},
        {"raised past it", {{"TORN", "A1", "UN", "9"}, {"TORN", "B2", "UN", "7"}}, {{1, 9, 8}, {2, 7, 6}}},
        {"a line moved from A1 to B2, too much there", {{"TORN", "B2", "UN", "3"}, {"TORN", "B2", "UN", "4"}},
         {{1, 7, 6}}},
        {"a line moved from A1 to B2, within", {{"TORN", "B2", "UN", "2"}, {"TORN", "B2", "UN", "4"}}, {}},
        {"lines deleted, the oil left raised within", {{"ACEITE", "A1", "LT", "30"}}, {}},
        {"the oil's rows given back at their own factors", {{"ACEITE", "A1", "LT", "31"}}, {{1, 31, 30}}},
        {"boxes and litres together, within",
         {{"ACEITE", "A1", "CJ", "2", "LT", "8"}, {"ACEITE", "A1", "LT", "20"}, {"ACEITE", "A1", "CJ", "0.5"}}, {}},
        {"boxes and litres together, past it",
         {{"ACEITE", "A1", "LT", "20"}, {"ACEITE", "A1", "CJ", "2", "LT", "8"}, {"ACEITE", "A1", "CJ", "1"}},
         {{1, 32, 30}}},
        {"a lot and serials at the position, within", {{"FILTRO", "a1", "UN", "8"}, {"TALADRO", "A1", "UN", "2"}}, {}},
        {"a lot and serials at the position, past it", {{"FILTRO", "a1", "UN", "9"}, {"TALADRO", "A1", "UN", "3"}},
         {{1, 9, 8}, {2, 3, 2}}},
        {"no position, within", {{"TORN", "", "UN", "5"}}, {}},
        {"no position, past it", {{"TORN", "", "UN", "2"}, {"TORN", "  ", "UN", "4"}}, {{1, 6, 5}}},
        {"codes typed in another case and with blanks",
         {{" torn ", " a1 ", "UN", "5"}, {"TORN", "A1", "UN", "4"}, {"Filtro ", "A1", "UN", "9"}},
         {{1, 9, 8}, {3, 9, 8}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = Grilla(c.lineas);
        const stockposiciones::LineasPorPosicion porPosicion(*g, L("1"));
        for (int f = 1; f < g->Rows(); ++f) {
            SCOPED_TRACE(f);
            const auto respuesta = stockposiciones::PosicionSinStock(*g, f, L("1"), kTc, kId, porPosicion);
            const auto falta = std::find_if(c.faltas.begin(), c.faltas.end(), [&](const Falta &x) { return x.fila == f; });
            ASSERT_EQ(respuesta.has_value(), falta != c.faltas.end());
            if (!respuesta)
                continue;
            EXPECT_DOUBLE_EQ(respuesta->pedido, falta->pedido);
            EXPECT_DOUBLE_EQ(respuesta->disponible, falta->disponible);
            EXPECT_EQ(respuesta->posicion, vb::Trim(g->TextMatrix(f, LA::Ancho)));
        }
    }
}

// What each place holds without the voucher's rows, asked of one place at a
// time and of a check that read the voucher once, is the plain sum of the
// other vouchers' live rows; a check asked for another voucher reads that
// one's rows instead.
TEST_F(PosicionesModificadasTest, EachPlaceGetsBackTheVouchersOwnRowsAsPosted)
{
    const std::pair<const char *, const char *> lugares[] = {
        {"TORN", "A1"}, {"torn ", " a1"}, {"TORN", "B2"}, {"TORN", ""}, {"TORN", "C9"},
        {"ACEITE", "A1"}, {"FILTRO", "A1"}, {"TALADRO", "a1"}, {"ACEITE", "B2"}};
    auto g = Grilla({});
    const stockposiciones::LineasPorPosicion porPosicion(*g, L("1"));
    for (const auto &[articulo, posicion] : lugares) {
        SCOPED_TRACE(std::string(articulo) + "|" + posicion);
        const double guardado = stockposiciones::SaldoEnPosicion(L(articulo), L("1"), L(posicion), QString(), QString());
        EXPECT_DOUBLE_EQ(guardado, Suma(L(articulo), L(posicion)));
        for (const QString &id : {kId, kOtro, kId}) {
            const double sin = Suma(L(articulo), L(posicion), kTc, id);
            EXPECT_DOUBLE_EQ(stockposiciones::SaldoEnPosicion(L(articulo), L(" 1"), L(posicion), kTc, id), sin);
            EXPECT_DOUBLE_EQ(porPosicion.Propias(kTc, id).Quita(guardado, L(articulo), L("1 "), L(posicion)), sin);
        }
    }
    // By hand: the oil's rows give back 15 litres, the other voucher's 2 screws.
    EXPECT_DOUBLE_EQ(Suma(L("ACEITE"), L("A1"), kTc, kId), 30);
    EXPECT_DOUBLE_EQ(Suma(L("TORN"), L("A1"), kTc, kOtro), 6);
}

// What stands at a place is read by the key of the article, warehouse and
// position, with a thousand places of the article stored besides, and the
// rows it reads are those of the place, leading blanks and case included.
// Seeded rounds of stored rows of shapes of their own (the changed voucher's
// and another's, codes and positions stored in other cases and with blanks,
// boxes posted while a box held 3, 4 or 5 litres, lots, annulled rows) and
// grids of the changed voucher: each line answers as a plain reading of the
// grid and of the stored rows does.
TEST_F(PosicionesModificadasTest, SeededChangesAnswerAsThePlainSumsOfTheStoredRows)
{
    // Stored codes may carry blanks after them, as the engine compares them;
    // typed ones, on either side.
    const char *const articulos[] = {"TORN", "torn ", "ACEITE", "aceite ", "FILTRO"};
    const char *const escritos[] = {"TORN", " torn ", "ACEITE", " aceite", "Filtro"};
    const char *const guardadas[] = {"A1", "a1 ", " A1", "B2", "", "   "};
    const char *const tecleadas[] = {"A1", "a1", " A1 ", "B2", "", "C9"};
    QRandomGenerator azar(9705);
    int faltas = 0, aceptadas = 0, devueltas = 0;
    for (int vuelta = 0; vuelta < 30; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        for (int i = 0; i < 24; ++i) {
            if (i % 8 == 0)
                Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = ") + QString::number(3 + azar.bounded(3)) +
                        L(" WHERE IdArticulo = 'ACEITE'"));
            const QString articulo = L(articulos[azar.bounded(5)]);
            const bool caja = vb::Trim(articulo).toUpper() == L("ACEITE") && azar.bounded(2);
            const QString unidad = caja ? L("CJ") : vb::Trim(articulo).toUpper() == L("ACEITE") ? L("LT") : L("UN");
            const int cantidad = i < 8 ? 4 + azar.bounded(12) : -azar.bounded(1, 5);
            const QString id = i < 8 ? L("000100000001X") : azar.bounded(3) ? kId : kOtro;
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, "
                      "IdUnidadBase, IdDeposito, NroLote, Anulado) VALUES ('") +
                    (i < 8 ? L("AJP") : kTc) + L("', '") + id + L("', '") + articulo + L("', '") +
                    L(guardadas[azar.bounded(6)]) + L("', '") + unidad + L("', ") + QString::number(cantidad) + L(", ") +
                    QString::number(cantidad) + L(", '") + unidad + L("', '   1', ") +
                    (vb::Trim(articulo) == L("FILTRO") ? L("'L1'") : L("NULL")) + L(", ") +
                    (azar.bounded(6) ? L("0") : L("1")) + L(")"));
        }
        const int lineas = 1 + azar.bounded(8);
        std::vector<Linea> textos;
        std::vector<QByteArray> celdas;  // the texts the lines point into
        celdas.reserve(size_t(lineas) * 3);
        for (int f = 0; f < lineas; ++f) {
            const char *articulo = escritos[azar.bounded(5)];
            const bool aceite = vb::Trim(L(articulo)).toUpper() == L("ACEITE");
            const int cantidad = azar.bounded(1, 9);
            celdas.push_back(QByteArray::number(cantidad));
            if (aceite && azar.bounded(2)) {
                // Boxes with their litres alongside, as the window keeps them.
                celdas.push_back(QByteArray::number(cantidad * 4));
                textos.push_back({articulo, tecleadas[azar.bounded(6)], "CJ", celdas[celdas.size() - 2].constData(), "LT",
                                  celdas.back().constData()});
            } else
                textos.push_back({articulo, tecleadas[azar.bounded(6)], aceite ? "LT" : "UN", celdas.back().constData()});
        }
        auto g = Grilla(textos);
        const stockposiciones::LineasPorPosicion porPosicion(*g, L("1"));
        const auto lugar = [&](int f) {
            return (vb::Trim(g->TextMatrix(f, LA::IdArticulo)) + L("|") + vb::Trim(g->TextMatrix(f, LA::Ancho))).toUpper();
        };
        const auto base = [&](int f) {
            const QString ud = g->TextMatrix(f, LA::CantidadUD);
            return ud.isEmpty() ? g->TextMatrix(f, LA::Cantidad).toDouble() : ud.toDouble();
        };
        for (int f = 1; f <= lineas; ++f) {
            const QString articulo = vb::Trim(g->TextMatrix(f, LA::IdArticulo));
            const QString posicion = vb::Trim(g->TextMatrix(f, LA::Ancho));
            bool primera = true;
            double pedido = 0;
            for (int r = 1; r <= lineas; ++r)
                if (lugar(r) == lugar(f)) {
                    primera = primera && r >= f;
                    pedido += r >= f ? base(r) : 0;
                }
            // Kept at positions: a lot at a position holds some.
            const bool conPosiciones =
                !Lee(L("SELECT 1 FROM V_MV_STOCK m JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID WHERE "
                       "COALESCE(m.Anulado, 0) = 0 AND UPPER(TRIM(m.IdArticulo)) = UPPER('") +
                     articulo + L("') AND COALESCE(TRIM(m.IdPosicion), '') <> '' GROUP BY UPPER(TRIM(m.IdPosicion)), "
                                  "m.NroLote HAVING SUM(COALESCE(m.CantidadUD, m.Cantidad) * k.FACTOR) > 0"))
                     .isEmpty();
            const double guardado = Suma(articulo, posicion), hay = Suma(articulo, posicion, kTc, kId);
            devueltas += primera && std::fabs(hay - guardado) > 1e-9;
            const bool falta = primera && (!posicion.isEmpty() || conPosiciones) && pedido > hay + 1e-7 &&
                               hay - pedido < guardado - 1e-7;
            const auto respuesta = stockposiciones::PosicionSinStock(*g, f, L("1"), kTc, kId, porPosicion);
            ASSERT_EQ(respuesta.has_value(), falta)
                << f << " " << lugar(f).toStdString() << " pide " << pedido << " hay " << hay << " guardado " << guardado;
            if (respuesta) {
                EXPECT_NEAR(respuesta->pedido, pedido, 1e-9);
                EXPECT_NEAR(respuesta->disponible, std::max(0.0, hay), 1e-9);
                ++faltas;
            }
            aceptadas += primera && pedido > 0 && !falta;
        }
    }
    // The run met places refused, places accepted and places given back.
    EXPECT_GT(faltas, 10);
    EXPECT_GT(aceptadas, 10);
    EXPECT_GT(devueltas, 10);
}

class PosicionesPorClaveTest : public PosicionesModificadasTest {
protected:
    QString Datos() const override
    {
        return PosicionesModificadasTest::Datos() + L(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdDeposito)
SELECT 'AJP', '000100000004X', 'TORN', printf('P%d', i), 'UN', 1, 1, 'UN', '   1' FROM n;
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdDeposito)
VALUES ('AJP', '000100000004X', 'TORN', '  p7 ', 'UN', 2, 2, 'UN', '   1'),
       ('AJP', '000100000004X', 'TORN', 'O''B', 'UN', 3, 3, 'UN', '   1');
)");
    }
};

TEST_F(PosicionesPorClaveTest, WhatStandsAtAPlaceIsReadByItsKey)
{
    for (const char *posicion : {"P7", " p7", "A1", "", "O'B", "P1000", "XXXXXXXXXXXXXXXXX"}) {
        SCOPED_TRACE(posicion);
        const QStringList lecturas = stockposiciones::LecturasDeSaldo(L("TORN"), L("1"), L(posicion));
        ASSERT_FALSE(lecturas.isEmpty());
        for (const QString &lectura : lecturas) {
            const QString plan = testsupport::PlanDeConsulta(db_->FilePath(), lectura).join(L("\n"));
            EXPECT_EQ(plan, L("SEARCH STK_SERIES_Y_LOTES USING INDEX IX_STK_SERIES_Y_LOTES_POSICION (IdArticulo=? AND "
                              "IdDeposito=? AND IdPosicion=?)"));
        }
        EXPECT_DOUBLE_EQ(stockposiciones::SaldoEnPosicion(L("TORN"), L("1"), L(posicion), QString(), QString()),
                         Suma(L("TORN"), L(posicion)));
    }
    EXPECT_DOUBLE_EQ(Suma(L("TORN"), L("P7")), 3);
}

} // namespace
