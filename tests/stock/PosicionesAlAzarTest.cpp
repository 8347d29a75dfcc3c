// The position rule over seeded grids of shapes of their own: articles and
// positions typed in other cases and with blanks, lines with a warehouse of
// their own, lines without a position, empty lines between. Each line's
// answer is the one a plain reading of the whole grid gives: the first line
// of an article, warehouse and position answers for all of them, with
// what they take together against the stock there summed by hand from the
// stored rows.
#include "StockDb.h"

#include "stock/Stock_Posiciones.h"
#include "vb/Vb.h"
#include "vouchers/LineasCpte.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

namespace LA = LineaArticulo;

QString L(const char *t) { return QString::fromUtf8(t); }

class PosicionesAlAzarTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) VALUES
    ('TORN', 'TORNILLO', 'UN', 1), ('FILTRO', 'FILTRO', 'UN', 1), ('GRASA', 'GRASA', 'UN', 1);
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('A1', 'A1', '   1', NULL, 1, 0), ('B2', 'B2', '   1', NULL, 2, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdDeposito)
VALUES ('AJP', '000100000001X', 'TORN', 'A1', 'UN', 12, 12, 'UN', '   1'),
       ('AJP', '000100000001X', 'TORN', 'B2', 'UN', 5, 5, 'UN', '   1'),
       ('AJP', '000100000001X', 'TORN', '', 'UN', 4, 4, 'UN', '   1'),
       ('AJP', '000100000001X', 'FILTRO', 'A1', 'UN', 7, 7, 'UN', '   1'),
       ('AJP', '000100000001X', 'FILTRO', 'A1', 'UN', 9, 9, 'UN', '   2'),
       ('AJP', '000100000001X', 'GRASA', 'B2', 'UN', 3, 3, 'UN', '   1'),
       ('VS', '000100000002X', 'TORN', 'A1', 'UN', -2, -2, 'UN', '   1');
)");
    }
    // What stands at a place, summed by hand from the stored rows.
    double Stock(const QString &articulo, const QString &deposito, const QString &posicion)
    {
        return Lee(L("SELECT COALESCE(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE UPPER(IdArticulo) = UPPER('") + articulo +
                   L("') AND TRIM(IdDeposito) = '") + deposito + L("' AND COALESCE(TRIM(IdPosicion), '') = '") +
                   posicion + L("'"))
            .toDouble();
    }
};

TEST_F(PosicionesAlAzarTest, EachLineAnswersAsAReadingOfTheWholeGrid)
{
    const char *const articulos[] = {"TORN", "torn", " TORN ", "FILTRO", "Filtro", "GRASA", ""};
    const char *const posiciones[] = {"A1", "a1", " A1", "B2", "", "C9"};
    const char *const depositos[] = {"", "", "", "1", " 1", "2"};
    QRandomGenerator azar(9704);
    int faltas = 0, seguidas = 0;
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const int lineas = 1 + azar.bounded(vuelta % 6 == 0 ? 40 : 8);
        auto g = GrillaDeLineas(std::vector<QMap<int, QString>>(size_t(lineas)));
        for (int f = 1; f <= lineas; ++f) {
            g->SetTextMatrix(f, LA::IdArticulo, L(articulos[azar.bounded(7)]));
            g->SetTextMatrix(f, LA::Ancho, L(posiciones[azar.bounded(6)]));
            g->SetTextMatrix(f, LA::IdDepositoArt, L(depositos[azar.bounded(6)]));
            g->SetTextMatrix(f, LA::IdUnidad, L("UN"));
            g->SetTextMatrix(f, LA::Cantidad, QString::number(azar.bounded(6)));
        }
        const stockposiciones::LineasPorPosicion porPosicion(*g, L("1"));
        // By hand: a line's place and whether an earlier line has it.
        const auto lugar = [&](int f) {
            const QString dep = vb::Trim(g->TextMatrix(f, LA::IdDepositoArt));
            return (vb::Trim(g->TextMatrix(f, LA::IdArticulo)) + L("|") + vb::Trim(g->TextMatrix(f, LA::Ancho)) + L("|") +
                    (dep.isEmpty() ? L("1") : dep))
                .toUpper();
        };
        for (int f = 1; f <= lineas; ++f) {
            const QString articulo = vb::Trim(g->TextMatrix(f, LA::IdArticulo));
            const QString posicion = vb::Trim(g->TextMatrix(f, LA::Ancho));
            const QString deposito = vb::Trim(g->TextMatrix(f, LA::IdDepositoArt)).isEmpty()
                                         ? L("1")
                                         : vb::Trim(g->TextMatrix(f, LA::IdDepositoArt));
            bool primera = !articulo.isEmpty();
            double pedido = 0;
            for (int r = 1; r <= lineas; ++r)
                if (!articulo.isEmpty() && lugar(r) == lugar(f)) {
                    if (r < f)
                        primera = false;
                    else
                        pedido += g->TextMatrix(r, LA::Cantidad).toDouble();
                }
            // A line without a position answers only where the article is
            // kept at positions of that warehouse.
            const bool conPosiciones =
                Lee(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE UPPER(IdArticulo) = UPPER('") + articulo +
                    L("') AND TRIM(IdDeposito) = '") + deposito + L("' AND COALESCE(TRIM(IdPosicion), '') <> ''"))
                    .toInt() > 0;
            const double hay = Stock(articulo, deposito, posicion);
            const bool falta = primera && (!posicion.isEmpty() || conPosiciones) && pedido > 0 && pedido > hay + 1e-9;
            const auto respuesta = stockposiciones::PosicionSinStock(*g, f, L("1"), QString(), QString(), porPosicion);
            ASSERT_EQ(respuesta.has_value(), falta) << f << " " << lugar(f).toStdString() << " pide " << pedido << " hay " << hay;
            if (respuesta) {
                EXPECT_DOUBLE_EQ(respuesta->pedido, pedido);
                EXPECT_DOUBLE_EQ(respuesta->disponible, std::max(0.0, hay));
                EXPECT_EQ(respuesta->posicion, posicion);
                ++faltas;
            }
            seguidas += primera && pedido > 0 && !falta;
        }
    }
    // The run met places that cover their lines and places that do not.
    EXPECT_GT(faltas, 10);
    EXPECT_GT(seguidas, 10);
}

} // namespace
