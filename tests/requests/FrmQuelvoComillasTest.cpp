// Texts with a quote in them (an article code, a description) reach every
// statement of the start-up window's lists whole: the article's figures are
// its own and the detail of its row finds its request.
#include "QuelvoFixture.h"

#include "vb/VbControls.h"

#include <QRadioButton>

using namespace quelvo_test;

namespace {

const char *TiendaComillas = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('PA01', 'PAÑOL', '   1');
INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('MA01', 'MARCA UNO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo, Presentacion) VALUES
    ('AB''1', 'LLAVE 1/2''''', 'UN', 'MA01', 'UNIDAD');
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) VALUES
    ('AJP', '000100000001X', 'PA01', 'AB''1', 'UN', 5, 5, 'UN');
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, ANULADA, FINALIZADO, CERRADA) VALUES
    ('OC', '000100000050X', 'P1', '2026-12-01', 0, 0, 0);
INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) VALUES
    ('OC', '000100000050X', 'P1', 'AB''1', 3, 0);
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000001X', '2026-12-10', NULL, 'JPEREZ', 'TALLER', '   1', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion, FhHsConfirmacion) VALUES
    ('000100000001X', 1, 'AB''1', 'LLAVE 1/2''''', 2, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-10 09:30', NULL);
)";

class Comillas : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString::fromUtf8(TiendaComillas));
    }
};

// Stock 5, reserve 2 (its own line), 3 pending, quantity 2: difference 4.
void CifrasDelArticulo(const vb::ListItem *fila)
{
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->SubItems(2), "LLAVE 1/2''");
    EXPECT_EQ(fila->SubItems(3), "MARCA UNO");
    EXPECT_EQ(fila->SubItems(6), "5,00");
    EXPECT_EQ(fila->SubItems(7), "2,00");
    EXPECT_EQ(fila->SubItems(8), "3,00");
    EXPECT_EQ(fila->SubItems(9), "4,00");
}

TEST_F(Comillas, ArticleCodeWithAQuoteGetsItsOwnFiguresInBothViews)
{
    FrmQuelvo &w = Ventana();

    // View by request: the request row's detail lists the article with its figures.
    vb::ListItem *solicitud = Fila(w.LvwCab, 6, "000100000001X");
    ASSERT_TRUE(solicitud);
    w.LvwCab_ItemClick(solicitud);
    ASSERT_EQ(w.LvwDet->Count(), 1);
    CifrasDelArticulo(Fila(w.LvwDet, 1, "AB'1"));

    // View by article: the same figures, and the row's detail finds its request.
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    vb::ListItem *articulo = Fila(w.LvwCab, 1, "AB'1");
    CifrasDelArticulo(articulo);
    w.LvwCab_ItemClick(articulo);
    ASSERT_EQ(w.LvwDet->Count(), 1);
    EXPECT_EQ(w.LvwDet->Item(1)->SubItems(6), "000100000001X");
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
