// The storage position proposal: the article's own positions first, then
// its rubro's, then its type's; the free room is the capacity less the
// stock lying there (of the lot, when one is given).
#include "QuelvoFixture.h"

using namespace quelvo_test;

namespace {

const char *Posiciones = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdRubro, IdTipo, UsaLote) VALUES
    ('ART1', 'GUANTES', 'UN', 'R1', 'T1', 1),
    ('ART2', 'CINTA', 'UN', 'R1', 'T1', 0),
    ('ART3', 'TORNILLO', 'UN', 'R9', 'T1', 0),
    ('ART4', 'CASCO', 'UN', 'R4', 'T4', 0);
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, IdRubro, IdTipo, capacidad) VALUES
    ('PA01A01', 'GUANTES', 'PA01', 'ART1', NULL, NULL, 10),
    ('PA02A01', 'GUANTES NORTE', 'PA02', 'ART1', NULL, NULL, 100),
    ('PA01Z00', 'CINTA SIN LUGAR', 'PA01', 'ART2', NULL, NULL, 0),
    ('PA01R01', 'RUBRO UNO', 'PA01', NULL, 'R1', NULL, 20),
    ('PA01T01', 'TIPO UNO', 'PA01', NULL, NULL, 'T1', 8),
    ('PA01F01', 'CASCOS', 'PA01', 'ART4', NULL, NULL, 3);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdPosicion, NroLote) VALUES
    ('AJP', '000100000001X', 'PA01', 'ART1', 'UN', 5, 5, 'UN', 'PA01A01', 'L1'),
    ('AJP', '000100000001X', 'PA01', 'ART1', 'UN', 2, 2, 'UN', 'PA01A01', 'L2'),
    ('AJP', '000100000002X', 'PA01', 'ART4', 'UN', 3, 3, 'UN', 'PA01F01', NULL);
)";

class Ubicacion : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString::fromUtf8(Posiciones));
    }
};

TEST_F(Ubicacion, ThePositionOfTheFirstLevelWithRoom)
{
    struct Caso {
        const char *articulo, *lote;
        float pedida, asignada;
        const char *posicion;
    };
    const Caso casos[] = {
        {"ART1", "", 2, 2, "PA01A01"},      // room 10 - 7
        {"ART1", "", 5, 3, "PA01A01"},      // less room than asked: what fits
        {"ART1", "L1", 5, 5, "PA01A01"},    // only lot L1's stock counts
        {" ART2 ", "", 4, 4, "PA01R01"},    // its own position has no capacity: the rubro's
        {"ART3", "", 10, 8, "PA01T01"},     // no position of its rubro: the type's
        {"ART4", "", 1, 0, ""},             // its own position is full, nothing else fits
        {"NOPE", "", 1, 0, ""},             // not an article
        {"ART1", "", 0, 0, "PA01T01"},      // nothing asked: every level runs, the last wins
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.articulo) + "/" + c.lote + "/" + std::to_string(c.pedida));
        QString articulo = c.articulo, deposito = "PA01", unidad = "KG", lote = c.lote;
        float pedida = c.pedida, asignada = -1;
        QString posicion = "X";
        Ventana().Lctr_DarUbicacion(articulo, deposito, unidad, lote, pedida, asignada, posicion);
        EXPECT_FLOAT_EQ(asignada, c.asignada);
        EXPECT_EQ(posicion, QString::fromLatin1(c.posicion));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Ubicacion, OnlyPositionsOfTheWarehouseAreProposed)
{
    QString articulo = "ART1", deposito = "PA02", unidad, lote;
    float pedida = 50, asignada = 0;
    QString posicion;
    Ventana().Lctr_DarUbicacion(articulo, deposito, unidad, lote, pedida, asignada, posicion);
    EXPECT_FLOAT_EQ(asignada, 50);
    EXPECT_EQ(posicion, "PA02A01");
}

} // namespace
