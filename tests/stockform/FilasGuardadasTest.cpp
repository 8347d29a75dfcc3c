// A voucher's stored rows are read by one reader for every caller: the
// checks that a voucher is stored as the window showed it (the request
// road's rows included), the factor a called-up row was posted with, the
// rows a transfer's copy is put back from, and the count's own rows with
// their place, and the lot dialog's own rows of a called-up line. One table of stored vouchers (annulled rows, a row of
// another complement, a row in another unit, lots, a voucher saved again):
// every caller gives the rows the plain query gives.
#include "GrabacionFixture.h"

#include "stock/Stock_FilasGuardadas.h"
#include "stockform/FrmMvStock_Grabacion.h"
#include "traceability/FrmCargaLotesySeries.h"

namespace {

struct Guardado {
    const char *nombre;
    const char *tc;
    const char *numero;
};

void PrintTo(const Guardado &c, std::ostream *os)
{
    *os << c.nombre;
}

// The window's request-road reader, reached as the window reaches it.
struct VentanaDeSolicitud : FrmMvStock {
    using FrmMvStock::FilasGuardadas;
};

class FilasGuardadasTest : public GrabacionTest, public ::testing::WithParamInterface<Guardado> {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LATA', 'LATA DE ACEITE', 'UN', 10, 0, 1, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('LATA', 'CJ', 'UN', 10);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, IdDeposito, IdArticulo, NroLote, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase, Anulado) VALUES
    ('IR', '000100000001X', 0, '   1', 'LATA', 'L1', 'CJ', 3, 30, 'UN', 0),
    ('IR', '000100000001X', 0, '   1', 'LATA', 'L2', 'UN', 5, 5, 'UN', 0),
    ('IR', '000100000001X', 0, '   1', 'TUERCA', NULL, 'UN', 7, 7, 'UN', 1),
    ('SPNL', '000100000002X', 0, '   1', 'TUERCA', NULL, 'UN', -2, -2, 'UN', 0),
    ('SPNL', '000100000002X', 1, '   1', 'TUERCA', NULL, 'UN', -1, -1, 'UN', 0),
    ('SPNL', '000100000002X', 0, '   1', 'LATA', 'L1', 'UN', -4, -4, 'UN', 0),
    ('VS', '000100000003X', 0, '   1', 'TUERCA', NULL, 'UN', -1, -1, 'UN', 1),
    ('SI', '000100000004X', 0, '   1', 'LATA', 'L2', 'UN', 2, 2, 'UN', 0);
UPDATE S_TA_EQUIV SET Coeficiente = 12 WHERE IdArticulo = 'LATA';
-- The count written again as a save writes it: its row (8) deleted, and
-- written with the place it carries beside it.
DELETE FROM V_MV_STOCK WHERE TC = 'SI';
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase)
    VALUES ('SI', '000100000004X', '   1', 'LATA', 'L2', 'UN', 3, 3, 'UN');
INSERT INTO STK_LUGAR_FILA (ID, Lugar) VALUES (last_insert_rowid(), 8);
UPDATE STK_LUGAR_CPTE SET Lugar = 8 WHERE TC = 'SI';
)");
    }
    // The plain query's live rows: id, article, lot, quantity, factor.
    QStringList Planas(const QString &condicion)
    {
        return Filas(L("SELECT m.ID, m.IdArticulo, IFNULL(m.NroLote, ''), IFNULL(m.CantidadUD, m.Cantidad), k.FACTOR "
                       "FROM V_MV_STOCK m LEFT JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID WHERE ") +
                     condicion + L(" AND m.Anulado = 0 ORDER BY m.ID"));
    }
    static QStringList Leidas(const std::vector<filasguardadas::Fila> &filas)
    {
        QStringList r;
        for (const filasguardadas::Fila &f : filas)
            r << QStringList{QString::number(f.id), f.articulo, f.lote, QString::number(f.cantidad),
                             QString::number(f.factor)}
                     .join(L("|"));
        return r;
    }
    static QStringList Ids(const QStringList &filas)
    {
        QStringList ids;
        for (const QString &f : filas)
            ids << f.section(QLatin1Char('|'), 0, 0);
        return ids;
    }
};

TEST_P(FilasGuardadasTest, EveryCallerGetsThePlainQuerysRows)
{
    const Guardado &c = GetParam();
    const QString condicion = filasguardadas::Condicion(L(c.tc), L(c.numero));
    const QStringList planas = Planas(L("m.TC = '") + L(c.tc) + L("' AND m.IdComprobante = '") + L(c.numero) + L("'"));
    // The one reader, with and without the voucher's place.
    EXPECT_EQ(Leidas(filasguardadas::Lee(gBaseDatos(), condicion)), planas);
    const std::vector<filasguardadas::Fila> propias = filasguardadas::DelComprobante(L(c.tc), L(c.numero));
    EXPECT_EQ(Leidas(propias), planas);
    // Every row carries its place, the moment it was first written: its own
    // ID, but the count's row written again, which keeps the place of the
    // row it replaced, its voucher's first.
    const QString lugar = Uno(L("SELECT MIN(Lugar) FROM STK_LUGAR_CPTE WHERE TC = '") + L(c.tc) +
                              L("' AND IdComprobante = '") + L(c.numero) + L("'"));
    for (const filasguardadas::Fila &f : propias)
        EXPECT_EQ(QString::number(f.lugar), QByteArray(c.tc) == "SI" ? lugar : QString::number(f.id)) << f.id;
    if (QByteArray(c.tc) == "SI")
        EXPECT_LT(QString::number(propias.front().lugar).toLongLong(), propias.front().id);
    // The request road's check: the rows of its own complement.
    if (QByteArray(c.tc) == "SPNL")
        EXPECT_EQ(VentanaDeSolicitud::FilasGuardadas(L(c.numero)),
                  Ids(Planas(L("m.TC = 'SPNL' AND m.IdComprobante = '") + L(c.numero) + L("' AND m.IdComplemento = 0"))));
    // The rows a transfer's copy is put back from, whole: annulled ones too.
    QList<QList<QPair<QString, QVariant>>> enteras;
    ASSERT_TRUE(grabacion::LeeFilasEnteras(gBaseDatos(), condicion, enteras));
    QStringList cantidades, todas;
    for (const auto &fila : enteras)
        for (const auto &[columna, valor] : fila) {
            EXPECT_NE(columna.toUpper(), L("ID"));
            if (columna.compare(L("Cantidad"), Qt::CaseInsensitive) == 0)
                cantidades << valor.toString();
        }
    for (const QString &f : Filas(L("SELECT Cantidad FROM V_MV_STOCK WHERE ") + condicion + L(" ORDER BY ID")))
        todas << f;
    cantidades.sort();
    todas.sort();
    EXPECT_EQ(cantidades, todas);
    // The lot dialog's own rows of the voucher's article: what they take of
    // each lot, as the plain query sums them.
    FrmCargaLotesySeries dialogo;
    dialogo.Tc = L(c.tc);
    dialogo.IdComprobante = L(c.numero);
    dialogo.Articulo = L("LATA");
    dialogo.Deposito = L("   1");
    QStringList porLote, planoPorLote;
    const QMap<QString, double> tomado = dialogo.PropiasPorSaldo(false);
    for (auto it = tomado.cbegin(); it != tomado.cend(); ++it)
        porLote << it.key().section(QChar(0xFF), 0, 0) + L("|") + QString::number(it.value());
    planoPorLote = Filas(L("SELECT UPPER(m.NroLote), -SUM(IFNULL(m.CantidadUD, m.Cantidad) * IFNULL(k.FACTOR, 1)) FROM "
                           "V_MV_STOCK m LEFT JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID WHERE m.Anulado = 0 AND ") +
                         condicion + L(" AND m.IdComplemento = 0 AND m.IdArticulo = 'LATA' GROUP BY UPPER(m.NroLote) ORDER BY 1"));
    EXPECT_EQ(porLote, planoPorLote);
    // The factor each live row was posted with, as a call-up reads it.
    for (const filasguardadas::Fila &f : propias) {
        const std::vector<filasguardadas::Fila> una = filasguardadas::Lee(gBaseDatos(), L("ID = ") + QString::number(f.id));
        ASSERT_EQ(una.size(), 1u);
        EXPECT_EQ(una.front().factor, f.factor);
        EXPECT_EQ(una.front().unidadFactor, f.unidadFactor);
    }
}

INSTANTIATE_TEST_SUITE_P(Comprobantes, FilasGuardadasTest,
                         ::testing::Values(Guardado{"EnDosUnidadesConUnaAnulada", "IR", "000100000001X"},
                                           Guardado{"PedidoConOtroComplemento", "SPNL", "000100000002X"},
                                           Guardado{"Anulado", "VS", "000100000003X"},
                                           Guardado{"GrabadoDeNuevo", "SI", "000100000004X"},
                                           Guardado{"SinFilas", "VS", "000100000009X"}),
                         [](const ::testing::TestParamInfo<Guardado> &i) { return std::string(i.param.nombre); });

} // namespace
