// Storage positions at the counter: an exit that names a position is held to
// what the position holds (the whole voucher's lines from it together, a
// called-up voucher's own rows given back), and every saved line's position
// balance reads back as the plain sum of its rows.
#include "GrabacionFixture.h"

#include "traceability/FrmPosicionConsulta.h"

#include <QPushButton>

namespace {

class PosicionesTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('P-1', 'ESTANTE UNO', '   1', 'TORN', 1, 0), ('P-2', 'ESTANTE DOS', '   1', NULL, 2, 0),
    ('P-9', 'PASILLO', '   1', NULL, 9, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase, IdPosicion) VALUES
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', 'UN', '   1', 20, 20, 'UN', ''),
    ('AJP', '000100000001X', 'TORN', 'TORNILLO', 'UN', '   1', 10, 10, 'UN', 'P-1');
)");
    }

    static Linea EnPosicion(const char *cantidad, const char *posicion)
    {
        Linea l = Art("TORN", cantidad);
        l[1] = L("TORNILLO");
        l[4] = L(posicion);
        return l;
    }
    // Saves from the toolbar; the answers queued first, the boxes shown returned.
    QStringList Graba(bool refusal)
    {
        ops->clear();
        ops->answerMsg(ui::vbYes);
        if (refusal) {
            ops->answerMsg(ui::vbOK);
        } else {
            ops->answerMsg(ui::vbNo);  // no load report
            ops->answerMsg(ui::vbNo);  // no positions assigned by the other program
        }
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        return ops->prompts();
    }
    // The article's balance at each position of the warehouse, by position.
    QStringList SaldosPorPosicion()
    {
        return Filas(L("SELECT ISNULL(idposicion, '-'), SUM(saldo) FROM AC_SALDOSLAYOUT WHERE IDarticulo = 'TORN' "
                       "GROUP BY idposicion ORDER BY idposicion"));
    }
    // The same balances as a plain sum of the stored rows.
    QStringList SumaDeFilas()
    {
        return Filas(L("SELECT ISNULL(NULLIF(LTRIM(RTRIM(IdPosicion)), ''), '-'), SUM(ISNULL(CantidadUD, Cantidad)) "
                       "FROM V_MV_STOCK WHERE IdArticulo = 'TORN' AND ISNULL(Anulado, 0) = 0 "
                       "GROUP BY ISNULL(NULLIF(LTRIM(RTRIM(IdPosicion)), ''), '-') ORDER BY 1"));
    }
};

TEST_F(PosicionesTest, AnExitIsHeldToWhatItsPositionHolds)
{
    const QString rechazo = L("La Cantidad supera al Stock de la Posición ");
    struct Caso {
        const char *nombre;
        std::vector<Linea> lineas;
        const char *mensaje;  // "" when saved
    };
    const std::vector<Caso> casos = {
        {"a position that holds none of it", {EnPosicion("5", "P-2")}, "P-2 (0 UN), Articulo:TORN TORNILLO"},
        {"more than the position holds", {EnPosicion("12", "P-1")}, "P-1 (10 UN), Articulo:TORN TORNILLO"},
        {"two lines from one position, together more", {EnPosicion("6", "P-1"), EnPosicion("6", "p-1")},
         "P-1 (10 UN), Articulo:TORN TORNILLO"},
        {"within the position", {EnPosicion("4", "P-1"), EnPosicion("6", "P-1")}, ""},
    };
    int numero = 10;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList antes = SaldosPorPosicion();
        Comprobante(L("VS"), QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')), c.lineas);
        const QStringList cajas = Graba(*c.mensaje != 0);
        if (*c.mensaje) {
            EXPECT_EQ(cajas.size(), 2);
            EXPECT_EQ(cajas.value(1), rechazo + L(c.mensaje));
            EXPECT_TRUE(f->lHayError);
            EXPECT_EQ(SaldosPorPosicion(), antes);
            EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_STOCK WHERE TC = 'VS'")).isEmpty());
        } else {
            EXPECT_FALSE(f->lHayError) << cajas.join('|').toStdString();
            EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|0")}));
        }
        EXPECT_EQ(SaldosPorPosicion(), SumaDeFilas());
    }
}

TEST_F(PosicionesTest, ACalledUpExitMayTakeAgainWhatItTookFromThePosition)
{
    Comprobante(L("VS"), L("00000005"), {EnPosicion("8", "P-1")});
    ASSERT_FALSE(Graba(false).isEmpty());
    ASSERT_FALSE(f->lHayError);
    ASSERT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|2")}));

    // Called up by its number: the position holds 2 and the voucher's own 8.
    Comprobante(L("VS"), L("00000005"), {});
    f->gPermiteModificar = true;
    f->CampoValida(f->Campo(L("LETRA")));
    ASSERT_TRUE(f->lEsModificacion);
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 4).trimmed(), L("P-1"));
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("10"));
    f->MSFlexGrid2->SetTextMatrix(1, 76, L("10"));
    const QStringList cajas = Graba(false);
    EXPECT_FALSE(f->lHayError) << cajas.join('|').toStdString();
    EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|0")}));
    EXPECT_EQ(SaldosPorPosicion(), SumaDeFilas());

    // One more is more than it holds.
    Comprobante(L("VS"), L("00000005"), {});
    f->gPermiteModificar = true;
    f->CampoValida(f->Campo(L("LETRA")));
    ASSERT_TRUE(f->lEsModificacion);
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("11"));
    f->MSFlexGrid2->SetTextMatrix(1, 76, L("11"));
    EXPECT_EQ(Graba(true).value(1), L("La Cantidad supera al Stock de la Posición P-1 (10 UN), Articulo:TORN TORNILLO"));
    EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|0")}));
}

// A receipt's position lookup lists every position of the warehouse (no
// heading), also one that holds none of the article; an exit's lists only
// the positions that hold it. The position picked is the one saved.
TEST_F(PosicionesTest, AReceiptPicksANewPositionAndItIsSavedThere)
{
    const auto lista = [&](bool ingreso) {
        FrmPosicionConsulta p;
        p.Articulo = L("TORN");
        p.IUNIDAD = L("UN");
        p.Cantidad1 = 5;
        p.Deposito = L("1");
        p.Ingreso = ingreso;
        p.CargaDatos();
        QStringList filas;
        for (int r = 1; r < p.MSFlexGrid1->Rows(); ++r)
            filas << p.MSFlexGrid1->TextMatrix(r, 0);
        return filas;
    };
    EXPECT_EQ(lista(false), QStringList{L("P-1")});
    EXPECT_EQ(lista(true), (QStringList{L("P-1"), L("P-2")}));

    Comprobante(L("IR"), L("00000003"), {EnPosicion("7", "")});
    f->MSFlexGrid2->SetRows(3);  // the entry line below
    f->MSFlexGrid2->SetRowCol(1, 4);
    f->MSFlexGrid2_Click();
    f->MSFlexGrid2_DblClick();
    QStringList ofrecidas;
    ops->answerModal([&](QDialog *d) {
        auto *p = qobject_cast<FrmPosicionConsulta *>(d);
        if (!p)
            return int(QDialog::Rejected);
        for (int r = 1; r < p->MSFlexGrid1->Rows(); ++r)
            ofrecidas << p->MSFlexGrid1->TextMatrix(r, 0);
        p->MSFlexGrid1->SetRowCol(2, 0);
        p->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    f->cmdConsultar();
    EXPECT_EQ(ofrecidas, (QStringList{L("P-1"), L("P-2")}));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 4), L("P-2"));
    const QStringList cajas = Graba(false);
    EXPECT_FALSE(f->lHayError) << cajas.join('|').toStdString();
    EXPECT_EQ(Filas(L("SELECT IdPosicion, Cantidad FROM V_MV_STOCK WHERE TC = 'IR'")), QStringList{L("P-2|7")});
    EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|10"), L("P-2|7")}));
    EXPECT_EQ(SaldosPorPosicion(), SumaDeFilas());
}

} // namespace
