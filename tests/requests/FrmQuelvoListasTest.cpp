// The start-up window's request and article lists on a small storeroom:
// which requests each tab lists, the rows per origin, the article figures,
// the row click and check marks, the branch combo and the settings it reads.
#include "QuelvoFixture.h"

#include "vb/App.h"
#include "vb/Regional.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QPushButton>

using namespace quelvo_test;

namespace {

// Unit "   1" holds: R1 open, authorized, printed, two origins; R2 open and
// authorized with a line in state 1; R3 not authorized; R5 confirmed with an
// annulled line; R6 of branch 0002 whose only line is annulled. R4 belongs to
// unit "   2" and returns two of ART10.
const char *Tienda = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', ' PA01 ');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('PA01', 'PAÑOL', '   1'), ('PA02', 'NORTE', '   2');
INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('MA01', 'MARCA UNO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo, Presentacion) VALUES
    ('ART10', 'ARTICULO DIEZ', 'UN', 'ma01', 'CAJA X 10'),
    ('ART0', 'ARTICULO CERO', 'UN', 'MA01', 'UNIDAD'),
    ('TWO', 'ARTICULO DOS ORIGENES', 'UN', 'MA01', 'BOLSA');
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) VALUES
    ('AJP', '000100000001X', 'PA01', 'ART10', 'UN', 12, 12, 'UN'),
    ('VS',  '000100000001X', 'PA01', 'ART10', 'UN', -2, -2, 'UN'),
    ('AJP', '000100000002X', 'PA02', 'ART10', 'UN', 50, 50, 'UN');
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, ANULADA, FINALIZADO, CERRADA) VALUES
    ('OC', '000100000050X', 'P1', '2026-12-01', 0, 0, 0),
    ('OC', '000100000051X', 'P1', '2026-12-01', 1, 0, 0),
    ('OC', '000100000052X', 'P1', '2026-12-01', 0, 0, 1),
    ('OC', '000100000053X', 'P2', '2026-12-01', 0, 1, 0);
INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) VALUES
    ('OC', '000100000050X', 'P1', 'ART10', 8, 3),
    ('OC', '000100000050X', 'P1', 'ART10', 10, 12),
    ('OC', '000100000051X', 'P1', 'ART10', 20, NULL),
    ('OC', '000100000052X', 'P1', 'ART10', 20, NULL),
    ('OC', '000100000053X', 'P2', 'ART10', 20, NULL),
    ('RM', '000100000050X', 'P1', 'ART10', 20, NULL);
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000001X', '2026-12-10', '2026-12-15', 'JPEREZ', 'BOMBA 3', '   1', 1, 0),
    ('000100000002X', '2026-12-11', NULL, 'MGOMEZ', 'PRENSA', '   1', 0, 0),
    ('000100000003X', '2026-12-11', NULL, 'JPEREZ', 'SIN AUTORIZAR', '   1', 0, 0),
    ('000100000004X', '2026-12-11', NULL, 'NORTE', 'OTRA UNIDAD', '   2', 0, 0),
    ('000100000005X', '2026-12-01', NULL, 'JPEREZ', 'CONFIRMADA', '   1', 1, 1),
    ('000200000006X', '2026-12-12', NULL, 'LSOSA', 'ANULADA', '   1', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion, FhHsConfirmacion) VALUES
    ('000100000001X', 1, 'ART10', 'ARTICULO DIEZ', 6, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-10 09:30', NULL),
    ('000100000001X', 2, 'TWO', 'ARTICULO DOS ORIGENES', 2, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-10 09:30', NULL),
    ('000100000001X', 3, 'TWO', 'ARTICULO DOS ORIGENES', 3, 'UN', 0, 'JPEREZ', 'OP', '000100000200X', '2026-12-10 09:30', NULL),
    ('000100000002X', 1, 'ART0', 'ARTICULO CERO', 3, 'UN', 0, 'MGOMEZ', 'OT', '000100000123X', '2026-12-11 10:00', NULL),
    ('000100000002X', 2, 'ART10', 'ARTICULO DIEZ', 1, 'UN', 1, 'MGOMEZ', 'OT', '000100000123X', '2026-12-11 10:00', NULL),
    ('000100000003X', 1, 'ART9', 'SIN MAESTRO', 1, 'UN', 0, 'JPEREZ', 'OP', '000100000200X', NULL, NULL),
    ('000100000004X', 1, 'ART10', 'ARTICULO DIEZ', -2, 'UN', 0, 'NORTE', 'OT', '000100000124X', '2026-12-11 11:00', NULL),
    ('000100000005X', 1, 'ART10', 'ARTICULO DIEZ', 7, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-01 08:00', '2026-12-02 10:15'),
    ('000100000005X', 2, 'ART0', 'ARTICULO CERO', 1, 'UN', 2, 'JPEREZ', 'OT', '000100000123X', '2026-12-01 08:00', '2026-12-02 10:15'),
    ('000200000006X', 1, 'ART9', 'SIN MAESTRO', 1, 'UN', 2, 'LSOSA', 'OT', '000100000124X', '2026-12-12 07:00', NULL);
)";

class Listas : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString::fromUtf8(Tienda));
    }
    // Request number + origin of each row, in the list's order.
    static QStringList Solicitudes(const vb::ListView *l)
    {
        QStringList r;
        for (vb::ListItem *it : l->Items())
            r << it->SubItems(6) + QLatin1Char('/') + it->SubItems(9);
        return r;
    }
};

TEST_F(Listas, ByRequestListsTheAuthorizedOpenRequestsOfTheUnitOneRowPerOrigin)
{
    FrmQuelvo &w = Ventana();
    EXPECT_TRUE(w.optUsuarios->isChecked());
    QStringList filas = Solicitudes(w.LvwCab);
    filas.sort();
    EXPECT_EQ(filas, (QStringList{"000100000001X/OP", "000100000001X/OT", "000100000002X/OT", "000200000006X/OT"}));

    // Each origin row sums its own lines in the hidden column 2.
    vb::ListItem *ot = Fila(w.LvwCab, 6, "000100000001X", 9, "OT");
    vb::ListItem *op = Fila(w.LvwCab, 6, "000100000001X", 9, "OP");
    ASSERT_TRUE(ot && op);
    EXPECT_EQ(ot->SubItems(2), "8");
    EXPECT_EQ(op->SubItems(2), "3");
    // A line in state 1 still belongs to its request's row.
    EXPECT_EQ(Fila(w.LvwCab, 6, "000100000002X")->SubItems(2), "4");

    // The printed request carries "*", the others nothing.
    EXPECT_EQ(ot->Text(), "*");
    EXPECT_EQ(Fila(w.LvwCab, 6, "000100000002X")->Text(), "");

    // Cells in the layout's order.
    EXPECT_EQ(ot->SubItems(1), "JPEREZ");
    EXPECT_EQ(ot->SubItems(3), "BOMBA 3");
    EXPECT_EQ(ot->SubItems(4), "10/12/2026");
    EXPECT_EQ(ot->SubItems(5), "15/12/2026");
    EXPECT_EQ(ot->SubItems(8), "   1");
    EXPECT_EQ(ot->SubItems(10), "000100000123X");
    EXPECT_EQ(ot->SubItems(11), "10/12/2026");
    EXPECT_EQ(ot->SubItems(12), "");
    EXPECT_EQ(ot->SubItems(13), "");

    EXPECT_EQ(Titulos(w.LvwCab),
              (QStringList{"", "Usuario", "Cantidad", "Comentario", "Fecha", "Fecha Entrega", "NroSolicitud",
                           "Proveedor", "U.Negocio", "TC Orig", "Nro. Orig", "Fh.Autorizacion", "Fh.Confirmacion",
                           "Observaciones"}));
    // The check column is shown (at least its layout width; the list keeps a minimum), the quantity hidden.
    EXPECT_GE(w.LvwCab->Column(1)->Width(), 300);
    EXPECT_EQ(w.LvwCab->Column(3)->Width(), 0);
    EXPECT_NEAR(w.LvwCab->Column(2)->Width(), 2000, 15);
    EXPECT_EQ(w.LvwCab->Column(5)->Tag(), "DATE");
    EXPECT_EQ(w.LvwCab->Column(8)->Tag(), "NUMBER");
    EXPECT_EQ(w.LvwCab->Column(2)->Tag(), "STRING");
    EXPECT_EQ(w.LvwCab->Column(3)->Tag(), "");
    // The lower list has the article columns and no rows; its check column is hidden.
    EXPECT_EQ(w.LvwDet->Count(), 0);
    EXPECT_EQ(w.LvwDet->Column(2)->Text(), QString::fromUtf8("Código"));
    EXPECT_EQ(w.LvwDet->Column(1)->Width(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, ConfirmedAndAnnulledTabsAreReadEachTimeTheyAreChosen)
{
    FrmQuelvo &w = Ventana();
    // The provisional annulled layout until the tab is chosen.
    EXPECT_EQ(Titulos(w.LvwAnul), (QStringList{"", "Fecha", "Nro Solicitud", "Proveedor", "C.Costo"}));
    EXPECT_EQ(w.LvwAprobadas->Count(), 0);

    w.SSTab1->SetTab(1);
    EXPECT_EQ(Solicitudes(w.LvwAprobadas), QStringList{"000100000005X/OT"});
    EXPECT_EQ(w.LvwAprobadas->Item(1)->SubItems(2), "8");
    EXPECT_EQ(w.LvwAprobadas->Item(1)->SubItems(12), "02/12/2026 10:15:00");

    w.SSTab1->SetTab(2);
    QStringList anuladas = Solicitudes(w.LvwAnul);
    anuladas.sort();
    // Only the annulled lines are summed; a confirmed request is listed too.
    EXPECT_EQ(anuladas, (QStringList{"000100000005X/OT", "000200000006X/OT"}));
    EXPECT_EQ(Fila(w.LvwAnul, 6, "000100000005X")->SubItems(2), "1");
    EXPECT_EQ(Titulos(w.LvwAnul).at(1), "Usuario");

    // Chosen again: read again.
    Ejecuta("UPDATE SOLICITUDPNL SET Finalizada = 1 WHERE NroSolicitud = '000100000002X'");
    w.SSTab1->SetTab(3);
    EXPECT_EQ(w.LvwAprobadas->Count(), 1);
    w.SSTab1->SetTab(1);
    EXPECT_EQ(w.LvwAprobadas->Count(), 2);
    // Tab 0 reads nothing: the confirmed request stays until the next reload.
    w.SSTab1->SetTab(0);
    EXPECT_NE(Fila(w.LvwCab, 6, "000100000002X"), nullptr);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, ByArticleFiguresFollowTheDifferenceRule)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    EXPECT_EQ(w.SSTab1->Tab(), 0);

    // Lines in state 0 of the unit's open requests, authorized or not, one row per origin.
    QStringList filas;
    for (vb::ListItem *it : w.LvwCab->Items())
        filas << it->SubItems(1) + QLatin1Char('/') + it->SubItems(11);
    filas.sort();
    EXPECT_EQ(filas, (QStringList{"ART0/OT", "ART10/OT", "ART9/OP", "TWO/OP", "TWO/OT"}));

    // Stock 10 (PA01 only), reserve 6 - 2 = 4 over every unit, 5 pending (8 - 3; an
    // over-delivered line counts 0; annulled, closed and finished orders nothing), quantity 6.
    vb::ListItem *a10 = Fila(w.LvwCab, 1, "ART10");
    ASSERT_TRUE(a10);
    EXPECT_EQ(a10->SubItems(2), "ARTICULO DIEZ");
    EXPECT_EQ(a10->SubItems(3), "MARCA UNO");  // brand joined without regard to case
    EXPECT_EQ(a10->SubItems(4), "CAJA X 10");
    EXPECT_EQ(a10->SubItems(5), "6");
    EXPECT_EQ(a10->SubItems(6), "10,00");
    EXPECT_EQ(a10->SubItems(7), "4,00");
    EXPECT_EQ(a10->SubItems(8), "5,00");
    EXPECT_EQ(a10->SubItems(9), "5,00");
    EXPECT_EQ(a10->SubItems(10), "UN");
    EXPECT_EQ(a10->SubItems(12), "000100000123X");

    // Stock 0, reserve 3 (its own line), nothing pending, quantity 3.
    EXPECT_EQ(Fila(w.LvwCab, 1, "ART0")->SubItems(9), "-6,00");
    // Two origins: own quantity and difference, same stock, reserve and pending figures.
    vb::ListItem *ot = Fila(w.LvwCab, 1, "TWO", 11, "OT");
    vb::ListItem *op = Fila(w.LvwCab, 1, "TWO", 11, "OP");
    EXPECT_EQ(ot->SubItems(7), "5,00");
    EXPECT_EQ(op->SubItems(7), "5,00");
    EXPECT_EQ(ot->SubItems(9), "-7,00");
    EXPECT_EQ(op->SubItems(9), "-8,00");
    // An article missing from the master still shows, with empty article columns.
    vb::ListItem *sin = Fila(w.LvwCab, 1, "ART9");
    EXPECT_EQ(sin->SubItems(3), "");
    EXPECT_EQ(sin->SubItems(2), "SIN MAESTRO");

    EXPECT_GE(w.LvwCab->Column(1)->Width(), 300);
    EXPECT_NEAR(w.LvwCab->Column(3)->Width(), 6300, 15);
    EXPECT_EQ(w.LvwCab->Column(7)->Tag(), "NUMBER");
    EXPECT_EQ(w.LvwDet->Column(1)->Width(), 0);  // request layout in the view by article
    EXPECT_EQ(w.LvwDet->Count(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

// Each fill shows its figures in the decimals setting and the regional
// symbols of its moment: a later fill under other ones shows the same
// figures anew, and the first ones again once they come back.
TEST_F(Listas, ByArticleFiguresFollowTheDecimalsAndSymbolsOfEachFill)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    const regional::Settings usuales = regional::Current();
    struct Caso {
        const char *decimales;
        QChar decimal, miles;
        const char *stock, *diferencia;
    };
    const Caso casos[] = {
        {"2", QLatin1Char(','), QLatin1Char('.'), "10,00", "-6,00"},
        {"3", QLatin1Char(','), QLatin1Char('.'), "10,000", "-6,000"},
        {"3", QLatin1Char('.'), QLatin1Char(','), "10.000", "-6.000"},
        {"0", QLatin1Char(','), QLatin1Char('.'), "10,00", "-6,00"},
        {"2", QLatin1Char(','), QLatin1Char('.'), "10,00", "-6,00"},
    };
    for (const Caso &c : casos) {
        ModGlobal::gCantidadDecimales = QString::fromLatin1(c.decimales);
        regional::Settings r = usuales;
        r.decimal = c.decimal;
        r.thousands = c.miles;
        regional::Set(r);
        w.optArticulos_Click();
        ASSERT_TRUE(Fila(w.LvwCab, 1, "ART10")) << c.decimales;
        EXPECT_EQ(Fila(w.LvwCab, 1, "ART10")->SubItems(6), c.stock) << c.decimales;
        EXPECT_EQ(Fila(w.LvwCab, 1, "ART0")->SubItems(9), c.diferencia) << c.decimales;
    }
    regional::Set(usuales);
}

// A caption is measured in the list header's own font, again on each fill:
// a larger letter widens the column that must show its caption whole, and
// the usual one gives back the layout width.
TEST_F(Listas, ColumnCaptionsAreMeasuredInTheHeadersFontOfEachFill)
{
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    ASSERT_EQ(w.LvwCab->Column(14)->Text(), "Observaciones");
    EXPECT_NEAR(w.LvwCab->Column(14)->Width(), 2000, 15);
    const QFont usual = w.LvwCab->header()->font();

    QFont grande = usual;
    grande.setPointSize(40);
    w.LvwCab->header()->setFont(grande);
    w.optArticulos_Click();
    grande.setBold(true);
    const int caption = vb::PixelsToTwipsX(QFontMetrics(grande).horizontalAdvance(QStringLiteral("Observaciones")));
    EXPECT_GT(caption, 2000);
    EXPECT_GE(w.LvwCab->Column(14)->Width(), caption);
    EXPECT_EQ(w.LvwCab->Column(7)->Tag(), "NUMBER");

    w.LvwCab->header()->setFont(usual);
    w.optArticulos_Click();
    EXPECT_NEAR(w.LvwCab->Column(14)->Width(), 2000, 15);
    EXPECT_GT(w.LvwCab->Count(), 0);
}

// 4,000 articles, three movements each, one or two open request lines and
// some purchase order lines: every row of the list by article holds the plain
// sums of the stored rows, computed here apart from the window's statements.
class ListaGrande : public QuelvoTest {};

TEST_F(ListaGrande, ByArticleAtFourThousandArticlesEveryRowHoldsItsSums)
{
    Abre(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01');"
        "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('PA01', 'PANOL', '   1'), ('PA02', 'NORTE', '   1');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) SELECT printf('ART%04d', i), printf('ARTICULO %d', i), 'UN' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase) "
        "SELECT 'AJP', '000100000001X', CASE WHEN i % 3 = 0 THEN 'PA02' ELSE 'PA01' END, printf('ART%04d', 1 + (i - 1) / 3), "
        "'UN', i % 7 + 1, i % 7 + 1, 'UN' FROM n;"
        "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES "
        "('000100000001X', '2026-12-10', '2026-12-15', 'JPEREZ', 'UNO', '   1', 1, 0), "
        "('000100000002X', '2026-12-11', NULL, 'MGOMEZ', 'DOS', '   1', 0, 0), "
        "('000100000003X', '2026-12-01', NULL, 'JPEREZ', 'CERRADA', '   1', 1, 1);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario, "
        "TcOrigen, CpteOrigen, FhHsAutorizacion) SELECT CASE WHEN i % 2 = 0 THEN '000100000001X' ELSE '000100000002X' END, i, "
        "printf('ART%04d', i), printf('ARTICULO %d', i), i % 5 + 1, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', "
        "'2026-12-10 09:30' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario, "
        "TcOrigen, CpteOrigen, FhHsAutorizacion) SELECT CASE WHEN i % 2 = 0 THEN '000100000002X' ELSE '000100000003X' END, "
        "5000 + i, printf('ART%04d', i * 7), printf('ARTICULO %d', i * 7), 2, 'UN', 0, 'JPEREZ', 'OP', '000100000200X', "
        "'2026-12-10 09:30' FROM n;"
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, ANULADA, FINALIZADO, CERRADA) VALUES "
        "('OC', '000100000050X', 'P1', '2026-12-01', 0, 0, 0), ('OC', '000100000051X', 'P1', '2026-12-01', 1, 0, 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) "
        "SELECT 'OC', CASE WHEN i % 4 = 0 THEN '000100000051X' ELSE '000100000050X' END, 'P1', printf('ART%04d', i * 5), "
        "i % 9 + 2, CASE WHEN i % 3 = 0 THEN NULL ELSE i % 13 END FROM n;"));
    // Article and origin: quantity, stock in the default warehouse, reserve of
    // every open request, pending of the open purchase orders.
    const QStringList sumas = Consulta(QStringLiteral(
        "SELECT d.IdArticulo, d.TcOrigen, SUM(d.Cantidad), "
        "(SELECT ISNULL(SUM(s.CantidadUD), 0) FROM V_MV_STOCK s WHERE s.IdArticulo = d.IdArticulo AND s.IdDeposito = 'PA01'), "
        "(SELECT ISNULL(SUM(r.Cantidad), 0) FROM SOLICITUDPNLDET r INNER JOIN SOLICITUDPNL q ON q.NroSolicitud = r.NroSolicitud "
        " WHERE r.IdArticulo = d.IdArticulo AND r.Estado = 0 AND q.Finalizada = 0), "
        "(SELECT ISNULL(SUM(c.CANTIDADUD - CASE WHEN ISNULL(c.RECEPCIONADOUD, 0) < c.CANTIDADUD THEN ISNULL(c.RECEPCIONADOUD, 0) "
        " ELSE c.CANTIDADUD END), 0) FROM C_MV_CPTEINSUMOS c INNER JOIN C_MV_CPTE o ON o.TC = c.TC AND o.IDCOMPROBANTE = c.IdComprobante "
        " AND o.CUENTA = c.CUENTA WHERE c.idarticulo = d.IdArticulo AND c.TC = 'OC' AND o.ANULADA = 0) "
        "FROM SOLICITUDPNLDET d INNER JOIN SOLICITUDPNL p ON p.NroSolicitud = d.NroSolicitud "
        "WHERE d.Estado = 0 AND p.Finalizada = 0 GROUP BY d.IdArticulo, d.TcOrigen"));
    ASSERT_EQ(sumas.size(), 4000 + 200);

    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    ASSERT_EQ(w.LvwCab->Count(), sumas.size());
    QHash<QString, vb::ListItem *> filas;
    for (vb::ListItem *it : w.LvwCab->Items())
        filas.insert(it->SubItems(1) + QLatin1Char('/') + it->SubItems(11), it);
    auto numero = [](const QString &texto) { return QString(texto).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    int distintas = 0;
    for (const QString &s : sumas) {
        const QStringList v = s.split(QLatin1Char('|'));
        vb::ListItem *it = filas.value(v[0] + QLatin1Char('/') + v[1]);
        ASSERT_TRUE(it) << s.toStdString();
        const double cantidad = v[2].toDouble(), stock = v[3].toDouble(), reserva = v[4].toDouble(), pendiente = v[5].toDouble();
        const bool igual = numero(it->SubItems(5)) == cantidad && numero(it->SubItems(6)) == stock
                           && numero(it->SubItems(7)) == reserva && numero(it->SubItems(8)) == pendiente
                           && numero(it->SubItems(9)) == stock - reserva + pendiente - cantidad;
        if (!igual && ++distintas <= 5)
            ADD_FAILURE() << s.toStdString() << " shown as " << it->SubItems(5).toStdString() << " / "
                          << it->SubItems(6).toStdString() << " / " << it->SubItems(7).toStdString() << " / "
                          << it->SubItems(8).toStdString() << " / " << it->SubItems(9).toStdString();
    }
    EXPECT_EQ(distintas, 0);
}

TEST_F(Listas, ByArticleStockIsInTheUnitOfTheRequestLines)
{
    // 30 units in the storeroom's warehouse; the request asks for 2 boxes of 10.
    Ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo) VALUES ('CAJ', 'EN CAJAS', 'UN', 'MA01') "
        "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('CAJ', 'CJ', 'UN', 10) "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase) VALUES ('AJP', '000100000009X', 'PA01', 'CAJ', 'UN', 30, 30, 'UN') "
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
        "Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('000100000002X', 3, 'CAJ', 'EN CAJAS', 2, 'CJ', 0, "
        "'MGOMEZ', 'OT', '000100000123X', '20261211 10:00')"));
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    vb::ListItem *caj = Fila(w.LvwCab, 1, "CAJ");
    ASSERT_TRUE(caj);
    EXPECT_EQ(caj->SubItems(10), "CJ");
    EXPECT_EQ(caj->SubItems(6), "3,00");   // 30 units are 3 boxes
    EXPECT_EQ(caj->SubItems(7), "2,00");
    EXPECT_EQ(caj->SubItems(9), "-1,00");  // 3 - 2 + 0 - 2
    EXPECT_TRUE(ops->boxes.empty());
}

// Gloves kept by the unit, asked in boxes of 100 by one request and by the
// unit by another: every figure of a row (stock, reserve, pending purchases,
// difference) in the row's unit, by article and in a request's detail.
TEST_F(Listas, EveryFigureOfARowIsInTheUnitOfItsLines)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo) VALUES ('GUA', 'GUANTES', 'UN', 'MA01') "
        "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('GUA', 'CJ', 'UN', 100) "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase) VALUES ('AJP', '000100000009X', 'PA01', 'GUA', 'UN', 28, 28, 'UN') "
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) VALUES "
        "('OC', '000100000050X', 'P1', 'GUA', 50, 0) "
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
        "Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES "
        "('000100000002X', 3, 'GUA', 'GUANTES', 0.2, 'CJ', 0, 'MGOMEZ', 'OT', '000100000123X', '20261211 10:00'), "
        "('000100000001X', 4, 'GUA', 'GUANTES', 8, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '20261210 09:30')"));
    // In units: 28 on the shelf, 20 + 8 reserved, 50 bought and not received.
    const double stock = 28, reserva = 28, pendiente = 50;
    const auto cifra = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
    struct Caso {
        const char *unidad;
        double porUnidad;  // units in one of the row's unit
        double cantidad;   // what the row asks, in its unit
        const char *solicitud;
    };
    const Caso casos[] = {{"CJ", 100, 0.2, "000100000002X"}, {"UN", 1, 8, "000100000001X"}};
    const auto esperadas = [&](const Caso &c) {
        return QStringList{cifra(stock / c.porUnidad), cifra(reserva / c.porUnidad), cifra(pendiente / c.porUnidad),
                           cifra((stock - reserva + pendiente) / c.porUnidad - c.cantidad)};
    };
    const auto figuras = [](vb::ListItem *it) {
        return QStringList{it->SubItems(6), it->SubItems(7), it->SubItems(8), it->SubItems(9)};
    };
    // A request's detail.
    FrmQuelvo &w = Ventana();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.unidad);
        vb::ListItem *solicitud = Fila(w.LvwCab, 6, c.solicitud);
        ASSERT_TRUE(solicitud);
        w.LvwCab_ItemClick(solicitud);
        vb::ListItem *detalle = Fila(w.LvwDet, 1, "GUA");
        ASSERT_TRUE(detalle);
        EXPECT_EQ(detalle->SubItems(10), c.unidad);
        EXPECT_EQ(figuras(detalle), esperadas(c));
    }
    // The view by article.
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.unidad);
        vb::ListItem *fila = Fila(w.LvwCab, 1, "GUA", 10, c.unidad);
        ASSERT_TRUE(fila);
        EXPECT_EQ(figuras(fila), esperadas(c));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

// One article asked in three units that lead to its own unit each by its
// own row (gloves kept by the unit: boxes of 100, kilograms of 20) and an
// article whose own unit is not UN (cable kept in metres: rolls of 100, a
// kilogram of 4 metres stored the other way round). Every row's stock,
// reserve, pending purchases and difference equal the sums by hand in the
// article's unit, divided into the row's unit: in each request's detail and
// in the view by article, with and without a kilogram reference unit.
TEST_F(Listas, EveryFigureOfARowAskedInUnitsWithNoRowBetweenThemIsThroughTheArticlesUnit)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo) VALUES "
        "('GUK', 'GUANTES DE NITRILO', 'UN', 'MA01'), ('CAB', 'CABLE TALLER 2X1,5', 'MT', 'MA01') "
        "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
        "('GUK', 'CJ', 'UN', 100), ('GUK', 'KG', 'UN', 20), ('CAB', 'RL', 'MT', 100), ('CAB', 'MT', 'KG', 0.25) "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
        "IdUnidadBase) VALUES ('AJP', '000100000009X', 'PA01', 'GUK', 'UN', 380, 380, 'UN'), "
        "('AJP', '000100000009X', 'PA01', 'CAB', 'MT', 630, 630, 'MT') "
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) VALUES "
        "('OC', '000100000050X', 'P1', 'GUK', 50, 10), ('OC', '000100000050X', 'P1', 'CAB', 80, 0) "
        "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, "
        "Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES "
        "('000100000002X', 3, 'GUK', 'GUANTES DE NITRILO', 2, 'CJ', 0, 'MGOMEZ', 'OT', '000100000123X', '20261211 10:00'), "
        "('000100000002X', 4, 'GUK', 'GUANTES DE NITRILO', 3, 'KG', 0, 'MGOMEZ', 'OT', '000100000123X', '20261211 10:00'), "
        "('000100000002X', 5, 'GUK', 'GUANTES DE NITRILO', 40, 'UN', 0, 'MGOMEZ', 'OT', '000100000123X', '20261211 10:00'), "
        "('000100000001X', 4, 'GUK', 'GUANTES DE NITRILO', 1, 'CJ', 0, 'JPEREZ', 'OP', '000100000200X', '20261210 09:30'), "
        "('000100000001X', 5, 'CAB', 'CABLE TALLER 2X1,5', 1, 'RL', 0, 'JPEREZ', 'OT', '000100000123X', '20261210 09:30'), "
        "('000100000001X', 6, 'CAB', 'CABLE TALLER 2X1,5', 10, 'KG', 0, 'JPEREZ', 'OT', '000100000123X', '20261210 09:30'), "
        "('000100000001X', 7, 'CAB', 'CABLE TALLER 2X1,5', 25, 'MT', 0, 'JPEREZ', 'OT', '000100000123X', '20261210 09:30')"));
    // By hand, in the article's own unit.
    struct Articulo {
        double stock, pendiente;
        QHash<QString, double> enBase;  // the article's units in one of each unit
    };
    const QHash<QString, Articulo> articulos = {
        {QStringLiteral("GUK"), {380, 50 - 10, {{"UN", 1}, {"CJ", 100}, {"KG", 20}}}},
        {QStringLiteral("CAB"), {630, 80, {{"MT", 1}, {"RL", 100}, {"KG", 4}}}},
    };
    struct Linea {
        const char *solicitud, *articulo, *unidad;
        double cantidad;
    };
    const Linea lineas[] = {{"000100000002X", "GUK", "CJ", 2}, {"000100000002X", "GUK", "KG", 3},
                            {"000100000002X", "GUK", "UN", 40}, {"000100000001X", "GUK", "CJ", 1},
                            {"000100000001X", "CAB", "RL", 1}, {"000100000001X", "CAB", "KG", 10},
                            {"000100000001X", "CAB", "MT", 25}};
    QHash<QString, double> reservaEnBase;
    for (const Linea &l : lineas)
        reservaEnBase[QLatin1String(l.articulo)] +=
            l.cantidad * articulos[QLatin1String(l.articulo)].enBase[QLatin1String(l.unidad)];
    const auto cifra = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
    const auto esperadas = [&](const QString &articulo, const QString &unidad, double cantidad) {
        const Articulo &a = articulos[articulo];
        const double porUnidad = a.enBase.value(unidad), reserva = reservaEnBase[articulo];
        return QStringList{cifra(a.stock / porUnidad), cifra(reserva / porUnidad), cifra(a.pendiente / porUnidad),
                           cifra((a.stock - reserva + a.pendiente) / porUnidad - cantidad)};
    };
    const auto figuras = [](vb::ListItem *it) {
        return QStringList{it->SubItems(6), it->SubItems(7), it->SubItems(8), it->SubItems(9)};
    };
    const auto cantidadDe = [](vb::ListItem *it) {
        return QString(it->SubItems(5)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    for (const char *kilogramo : {"", "KG"}) {
        SCOPED_TRACE(std::string("kilogram reference unit '") + kilogramo + "'");
        ModGlobal::gUnidadKG = QLatin1String(kilogramo);
        w_.reset();
        FrmQuelvo &w = Ventana();
        // Each request's detail: a row per line of the article.
        for (const Linea &l : lineas) {
            SCOPED_TRACE(std::string(l.solicitud) + " " + l.articulo + " " + l.unidad);
            vb::ListItem *solicitud = Fila(w.LvwCab, 6, QLatin1String(l.solicitud));
            ASSERT_TRUE(solicitud);
            w.LvwCab_ItemClick(solicitud);
            vb::ListItem *detalle = Fila(w.LvwDet, 1, QLatin1String(l.articulo), 10, QLatin1String(l.unidad));
            ASSERT_TRUE(detalle);
            EXPECT_EQ(cantidadDe(detalle), l.cantidad);
            EXPECT_EQ(figuras(detalle), esperadas(QLatin1String(l.articulo), QLatin1String(l.unidad), l.cantidad));
        }
        // The view by article: every row of the two articles.
        w.optArticulos->setChecked(true);
        w.optArticulos_Click();
        int filas = 0;
        for (vb::ListItem *it : w.LvwCab->Items()) {
            if (!articulos.contains(it->SubItems(1)))
                continue;
            ++filas;
            SCOPED_TRACE((it->SubItems(1) + QLatin1Char(' ') + it->SubItems(10)).toStdString());
            EXPECT_EQ(figuras(it), esperadas(it->SubItems(1), it->SubItems(10), cantidadDe(it)));
        }
        EXPECT_EQ(filas, int(std::size(lineas)));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, PendingPurchasesRespectTheDayWindow)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    auto fecha = [&](int dias) { return ahora.addDays(dias).toString("yyyyMMdd HH:mm:ss"); };
    Ejecuta(QString("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA) VALUES "
                    "('OC', '000100000060X', 'P9', '%1'), ('OC', '000100000061X', 'P9', '%2'), "
                    "('OC', '000100000062X', 'P9', '%3')")
                .arg(fecha(1), fecha(-10), fecha(-40)));
    Ejecuta("INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, RECEPCIONADOUD) VALUES "
            "('OC', '000100000060X', 'P9', 'NUEVO', 2, 0), ('OC', '000100000061X', 'P9', 'NUEVO', 4, NULL), "
            "('OC', '000100000062X', 'P9', 'NUEVO', 6, 0)");
    FrmQuelvo &w = Ventana();
    struct Caso {
        qint16 dias;
        double esperado;
    };
    for (const Caso c : {Caso{0, 12}, Caso{-5, 12}, Caso{30, 6}, Caso{1, 2}}) {
        w.DiasAnalisisOC = c.dias;
        EXPECT_DOUBLE_EQ(w.PedidoEnOtrasOC("NUEVO"), c.esperado) << c.dias;
    }
    EXPECT_DOUBLE_EQ(w.PedidoEnOtrasOC("SINORDEN"), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, RowClickShowsTheDetailOfTheChosenRow)
{
    FrmQuelvo &w = Ventana();
    vb::ListItem *r1 = Fila(w.LvwCab, 6, "000100000001X", 9, "OT");
    w.LvwCab_ItemClick(r1);
    EXPECT_EQ(w.lblDet->text(), "Detalle de Solicitud de Compra de JPEREZ");
    // The request's lines in state 0, with their figures, whatever origin the row has.
    QStringList codigos = Columna(w.LvwDet, 1);
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"ART10", "TWO", "TWO"}));
    EXPECT_EQ(Fila(w.LvwDet, 1, "ART10")->SubItems(9), "5,00");

    // By article: the open authorized requests holding the article.
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    w.LvwCab_ItemClick(Fila(w.LvwCab, 1, "ART10"));
    EXPECT_EQ(w.lblDet->text(), "Detalle de Solicitud de Compra de ARTICULO DIEZ");
    // R1 has the line in state 0, R2 in state 1; R4 is of another unit, R5 confirmed.
    QStringList pedidos = Columna(w.LvwDet, 6);
    pedidos.sort();
    EXPECT_EQ(pedidos, (QStringList{"000100000001X", "000100000002X"}));
    EXPECT_EQ(w.LvwDet->Column(1)->Width(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, CheckMarksLockTheViewUntilTheLastIsCleared)
{
    FrmQuelvo &w = Ventana();
    vb::ListItem *a = Fila(w.LvwCab, 6, "000100000001X", 9, "OT");
    vb::ListItem *b = Fila(w.LvwCab, 6, "000100000002X");
    // As the operator ticks them: the list raises its check event.
    a->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(w.LvwCab->SelectedItem(), a);
    EXPECT_FALSE(w.optArticulos->isEnabled());
    EXPECT_TRUE(w.optUsuarios->isEnabled());
    EXPECT_EQ(w.LvwDet->Count(), 3);
    b->setCheckState(0, Qt::Checked);
    a->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w.optArticulos->isEnabled());
    EXPECT_EQ(w.LvwDet->Count(), 0);
    EXPECT_EQ(w.lblDet->text(), "Detalle de Solicitud de Compra de JPEREZ");
    b->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(w.optArticulos->isEnabled());
    EXPECT_TRUE(w.optUsuarios->isEnabled());
    EXPECT_EQ(w.lblDet->text(), "Detalle de Solicitud de Compra");

    // A reload clears the marks and frees the view.
    b->setCheckState(0, Qt::Checked);
    w.Inicializa();
    EXPECT_TRUE(w.optArticulos->isEnabled());
    for (vb::ListItem *it : w.LvwCab->Items())
        EXPECT_FALSE(it->Checked());
}

TEST_F(Listas, SpaceTicksTheSelectedRowWhereverItWasClicked)
{
    FrmQuelvo &w = Ventana();
    w.show();
    QApplication::setActiveWindow(&w);
    vb::ListItem *a = Fila(w.LvwCab, 6, "000100000001X", 9, "OT");
    ASSERT_NE(a, nullptr);
    // The row chosen by a click on its comment, far from the check box.
    w.LvwCab->setFocus();
    w.LvwCab->setCurrentItem(a, 3);
    QApplication::processEvents();
    const auto espacio = [&] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(QApplication::focusWidget(), &k);
    };
    espacio();
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    EXPECT_FALSE(w.optArticulos->isEnabled());  // the check event ran
    EXPECT_EQ(w.LvwDet->Count(), 3);
    espacio();
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(w.optArticulos->isEnabled());
}

TEST_F(Listas, LoadReadsSettingsBranchesAndModeWord)
{
    ModGlobal::gParametroAdicional = "ped";
    Ejecuta("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'STOCK_DIASANALISIS_OCPENDIENTE', '12.5')");
    FrmQuelvo &w = Ventana();
    EXPECT_EQ(ModGlobal::gParametroAdicional, "PED");
    EXPECT_EQ(w.TablaActiva, "SOLICITUDPNL");
    EXPECT_EQ(w.DepositoStock, "PA01");
    EXPECT_EQ(w.DiasAnalisisOC, 12);  // halves to the even number
    EXPECT_EQ(w.txtFields_9->text(), "12");
    EXPECT_EQ(w.cboSuc->count(), 2);
    EXPECT_EQ(w.cboSuc->itemText(0), "0001");
    EXPECT_EQ(w.cboSuc->itemText(1), "0002");
    EXPECT_EQ(w.cboSuc->currentText(), "0001");
    EXPECT_EQ(w.CamposSolicitud.left(26), "SOLICITUDPNL.NroSolicitud,");

    // Every command is available except annul, which never is.
    EXPECT_TRUE(w.CmdAutorizar->isEnabled());
    EXPECT_TRUE(w.CmdAutorizarManual->isEnabled());
    EXPECT_TRUE(w.cmdImprimir->isEnabled());
    EXPECT_FALSE(w.CmdAnular->isEnabled());
    EXPECT_TRUE(w.CmdVerCpte->isEnabled());
    EXPECT_TRUE(w.CmdSalir->isEnabled());
    EXPECT_EQ(w.CmdAutorizar->toolTip(), QString::fromUtf8("Confirma la salida del Pañol en forma automatica"));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Confirmacion de Solicitudes al Pañol"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, WithoutRequestsTheBranchIs0001AndANonPositiveWindowLeavesTheBox)
{
    Ejecuta("DELETE FROM SOLICITUDPNLDET");
    Ejecuta("DELETE FROM SOLICITUDPNL");
    Ejecuta("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'STOCK_DIASANALISIS_OCPENDIENTE', '-3')");
    ModGlobal::gParametroAdicional.clear();
    FrmQuelvo &w = Ventana();
    EXPECT_EQ(ModGlobal::gParametroAdicional, "0");
    EXPECT_EQ(w.cboSuc->count(), 1);
    EXPECT_EQ(w.cboSuc->currentText(), "0001");
    EXPECT_EQ(w.DiasAnalisisOC, -3);
    EXPECT_EQ(w.txtFields_9->text(), "");
    EXPECT_EQ(w.LvwCab->Count(), 0);
}

TEST_F(Listas, AFailingStepOfInicializaIsReportedAndTheAnswerDecidesWhatRuns)
{
    // A day window that does not fit a 16-bit number overflows.
    Ejecuta("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'STOCK_DIASANALISIS_OCPENDIENTE', '99999')");
    ops->answerMsg(ui::vbIgnore);
    FrmQuelvo &w = Ventana();
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains("Inicializa")) << ops->boxes[0].title.toStdString();
    EXPECT_TRUE(ops->boxes[0].prompt.contains("(6)")) << ops->boxes[0].prompt.toStdString();
    EXPECT_EQ(w.cboSuc->count(), 2);  // "go on": the later steps ran

    // "Abort" leaves: the branch combo is not filled again.
    w.cboSuc->clear();
    ops->answerMsg(ui::vbAbort);
    w.Inicializa();
    EXPECT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(w.cboSuc->count(), 0);
}

TEST_F(Listas, AClosedConnectionLeavesTheListsWithColumnsAndNoRows)
{
    FrmQuelvo &w = Ventana();
    ASSERT_GT(w.LvwCab->Count(), 0);
    gBaseDatos().gOpenFlag = false;
    QString filtro;
    w.CargarListas();
    EXPECT_EQ(w.LvwCab->Count(), 0);
    EXPECT_EQ(w.LvwCab->ColumnCount(), 14);
    w.optArticulos->setChecked(true);
    w.CargarListas();
    EXPECT_EQ(w.LvwCab->Count(), 0);
    EXPECT_EQ(w.LvwCab->ColumnCount(), 14);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, QuotesInValuesStayInsideTheirLiterals)
{
    Ejecuta("INSERT INTO SOLICITUDPNL (NroSolicitud, Usuario, UNegocio) VALUES ('000100000009X', 'O''BRIEN', '   1')");
    Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, Estado, "
            "TcOrigen, FhHsAutorizacion) VALUES ('000100000009X', 1, 'LLAVE', 'LLAVE 1/2''', 1, 0, 'OT', '20261212')");
    FrmQuelvo &w = Ventana();
    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    vb::ListItem *llave = Fila(w.LvwCab, 1, "LLAVE");
    ASSERT_TRUE(llave);
    w.LvwCab_ItemClick(llave);
    EXPECT_EQ(Columna(w.LvwDet, 6), QStringList{"000100000009X"});
    EXPECT_EQ(w.LvwDet->Item(1)->SubItems(1), "O'BRIEN");

    ModGlobal::gUnidadNegocio = "1' OR '1'='1";
    w.Inicializa();
    EXPECT_EQ(w.LvwCab->Count(), 0);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Listas, SalirEndsTheProgramWithoutAQuestion)
{
    FrmQuelvo &w = Ventana();
    w.show();
    EXPECT_THROW(w.CmdSalir_Click(), app::Ended);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
