// The README's "panol-stock" lines on the demo database of a site that
// counts the M10 screws in boxes of 100 (their stock unit) and issues
// washers before their first cost, as a person works them: a warehouse
// moved whole by "Cargar" in a transfer, a stored box line called up after
// the box size changed and its unit confirmed as it stands, and rows stored
// at cost 0 called up after the washers were costed and saved unchanged.
// Every figure is a stored row or a plain sum of rows.
#include "ReadmeStockFixture.h"

#include "stock/Stock.h"

#include <QPushButton>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

class CajasDelDemoTest : public ReadmeStockTest {
protected:
    QString Sitio() const override
    {
        return L(R"(
UPDATE V_MA_ARTICULOS SET UD_STOCK = 'CJ' WHERE IdArticulo = 'TORN-M10X30';
UPDATE V_MA_ARTICULOS SET Costo = 0 WHERE IdArticulo = 'ARAND-M8';
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN-M10X30', 'CJ', 'UN', 100), ('ARAND-M8', 'CJ', 'UN', 10);
)");
    }
    double Suma(const char *deposito, const char *articulo) const
    {
        return Uno(L("SELECT COALESCE(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdDeposito = '%1' AND "
                     "IdArticulo = '%2'")
                       .arg(L(deposito), L(articulo)))
            .toDouble();
    }
    QStringList Renglones(const char *tc, const char *articulo) const
    {
        return Filas(L("SELECT IdDeposito, IdUnidad, Cantidad, CantidadUD, Costo, EQUIV_UDBASE FROM V_MV_STOCK WHERE "
                       "TC = '%1' AND IdArticulo = '%2' AND Anulado = 0 ORDER BY Secuencia")
                         .arg(L(tc), L(articulo)));
    }
    void Nuevo(const char *tc)
    {
        QString clave = L("NUEVO");
        w_->Toolvex1_Event9(clave);
        const int i = Tipos(*w_).indexOf(L(tc));
        ASSERT_GE(i, 0) << tc;
        w_->CmbLista->setCurrentIndex(i);
        w_->CmbLista_Click();
    }
    void Llama(const char *tc, const QString &id)
    {
        const int i = Tipos(*w_).indexOf(L(tc));
        ASSERT_GE(i, 0) << tc;
        w_->CmbLista->setCurrentIndex(i);
        w_->CmbLista_Click();
        Campo("SUCURSAL", id.left(4));
        Campo("NUMERO", id.mid(4, 8));
        QLineEdit *letra = w_->Campo(L("LETRA"));
        letra->setFocus();
        letra->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(letra, id.mid(12, 1) + L("\r"));
        ASSERT_TRUE(w_->lEsModificacion) << ops->prompts().join(L(" | ")).toStdString();
    }
    QString Numero(const char *tc) const
    {
        return Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = '%1'").arg(L(tc)));
    }
};

// The transfers line: PA02's 100 screws, counted in boxes of 100, moved to
// PA03 by "Cargar": PA02 is left at 0 and PA03 holds 100 more.
TEST_F(CajasDelDemoTest, CargarMovesTheScrewsAWarehouseHoldsAndLeavesItAtZero)
{
    const double pa02 = Suma("PA02", "TORN-M10X30"), pa03 = Suma("PA03", "TORN-M10X30");
    ASSERT_EQ(pa02, 100);
    FrmMvStockPrueba &w = Arranca(Linea(L("1")));
    Nuevo("TR");
    Campo("IdDeposito", L("PA02"));
    Campo("IdDepositoDestino", L("PA03"));
    Campo("IdMotivoStock", L("3"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    w.CmdCargar->click();
    testsupport::VaciaCola();
    Graba();
    EXPECT_EQ(Renglones("TR", "TORN-M10X30"), (QStringList{L("PA02|UN|-100|-100|18|1"), L("PA03|UN|100|100|18|1")}));
    EXPECT_EQ(Suma("PA02", "TORN-M10X30"), 0);
    EXPECT_EQ(Suma("PA03", "TORN-M10X30"), pa03 + 100);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA02"), L("TORN-M10X30"), L("UN")), 0);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA03"), L("TORN-M10X30"), L("UN")), pa03 + 100);
    EXPECT_EQ(Cierra(), 0);
}

// Two boxes of 100 screws taken off PA01; the box made 50; the adjustment
// called up, Enter Enter on its unit cell, saved: the row it stored, and
// PA01 still 200 down.
TEST_F(CajasDelDemoTest, AStoredBoxLineConfirmedAsItStandsKeepsItsBoxAfterTheBoxChanged)
{
    Arranca(Linea(L("")));
    Nuevo("AJN");
    Campo("IdDeposito", L("PA01"));
    Campo("IdMotivoStock", L("2"));
    EnGrilla(1, FrmMvStock::colArticulo, L("TORN-M10X30\r2\r"));
    Graba();
    const QStringList filas = Renglones("AJN", "TORN-M10X30");
    ASSERT_EQ(filas, QStringList{L("PA01|CJ|-2|-200|1800|100")});
    EXPECT_EQ(Cierra(), 0);

    db_->Open()->Execute(L("UPDATE S_TA_EQUIV SET Coeficiente = 50 WHERE IdArticulo = 'TORN-M10X30'"));
    for (const char *teclas : {"\r\r", "CJ\r"}) {
        SCOPED_TRACE(teclas);
        ops->clear();
        Arranca(Linea(L("")));
        Llama("AJN", Numero("AJN"));
        EnGrilla(1, FrmMvStock::colUnidad, L(teclas));
        Graba();
        EXPECT_EQ(Renglones("AJN", "TORN-M10X30"), filas);
        EXPECT_EQ(Suma("PA01", "TORN-M10X30"), 250 - 200);
        EXPECT_EQ(Cierra(), 0);
    }
}

// Two boxes of 10 washers and 3 washers taken off PA01 before their first
// cost; the washers costed at 7; the adjustment called up and saved
// unchanged: both rows still at cost 0, as stored.
TEST_F(CajasDelDemoTest, RowsStoredAtCostZeroStayAtZeroOnASaveThatChangesNothing)
{
    Arranca(Linea(L("")));
    Nuevo("AJN");
    Campo("IdDeposito", L("PA01"));
    Campo("IdMotivoStock", L("2"));
    EnGrilla(1, FrmMvStock::colArticulo, L("ARAND-M8\r"));
    EnGrilla(1, FrmMvStock::colUnidad, L("CJ\r"));
    EnGrilla(1, FrmMvStock::colCantidad, L("2\r"));
    EnGrilla(2, FrmMvStock::colArticulo, L("ARAND-M8\r3\r"));
    Graba();
    const QStringList filas = Renglones("AJN", "ARAND-M8");
    ASSERT_EQ(filas, (QStringList{L("PA01|CJ|-2|-20|0|10"), L("PA01|UN|-3|-3|0|1")}));
    EXPECT_EQ(Cierra(), 0);

    db_->Open()->Execute(L("UPDATE V_MA_ARTICULOS SET Costo = 7 WHERE IdArticulo = 'ARAND-M8'"));
    ops->clear();
    Arranca(Linea(L("")));
    Llama("AJN", Numero("AJN"));
    Graba();
    EXPECT_EQ(Renglones("AJN", "ARAND-M8"), filas);
    EXPECT_EQ(Suma("PA01", "ARAND-M8"), 600 - 23);
    EXPECT_EQ(Cierra(), 0);
}

} // namespace
