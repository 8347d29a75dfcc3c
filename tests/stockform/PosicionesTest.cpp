// Storage positions at the counter: an exit that names a position is held to
// what the position holds (the whole voucher's lines from it together, a
// called-up voucher's own rows given back), and every saved line's position
// balance reads back as the plain sum of its rows.
#include "GrabacionFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stockform/FrmMvStock_Valida.h"
#include "traceability/FrmPosicionConsulta.h"

#include <QPushButton>

#include <random>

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

// A called-up exit whose lines move between places: each place is held to
// what it holds without the voucher's own rows, and what the save stores
// reads back as the plain sums of the rows.
TEST_F(PosicionesTest, ACalledUpExitsLinesMovedBetweenPlacesAreHeldToEachPlace)
{
    Comprobante(L("VS"), L("00000006"), {EnPosicion("6", "P-1"), EnPosicion("5", "")});
    ASSERT_FALSE(Graba(false).isEmpty());
    ASSERT_FALSE(f->lHayError);
    ASSERT_EQ(SaldosPorPosicion(), (QStringList{L("-|15"), L("P-1|4")}));
    const auto llama = [&] {
        Comprobante(L("VS"), L("00000006"), {});
        f->gPermiteModificar = true;
        f->CampoValida(f->Campo(L("LETRA")));
        ASSERT_TRUE(f->lEsModificacion);
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 4).trimmed(), L("P-1"));
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(2, 4).trimmed(), L(""));
    };
    const auto pone = [&](int fila, const char *posicion, const char *cantidad) {
        f->MSFlexGrid2->SetTextMatrix(fila, 4, L(posicion));
        f->MSFlexGrid2->SetTextMatrix(fila, 8, L(cantidad));
        f->MSFlexGrid2->SetTextMatrix(fila, 76, L(cantidad));
    };
    // The first line moved to a position that holds none: refused, nothing stored.
    llama();
    pone(1, "P-2", "6");
    EXPECT_EQ(Graba(true).value(1), L("La Cantidad supera al Stock de la Posición P-2 (0 UN), Articulo:TORN TORNILLO"));
    EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|15"), L("P-1|4")}));
    // The second moved to P-1, raised to what P-1 holds without the voucher:
    // 6 and 4 of its 10; no position gets its 5 back.
    llama();
    pone(2, "P-1", "4");
    const QStringList cajas = Graba(false);
    EXPECT_FALSE(f->lHayError) << cajas.join('|').toStdString();
    EXPECT_EQ(SaldosPorPosicion(), (QStringList{L("-|20"), L("P-1|0")}));
    EXPECT_EQ(SaldosPorPosicion(), SumaDeFilas());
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

// Whether an article is kept at positions, noted by the check, is what the
// save that follows it is told, even once the rows changed; outside that
// save, and after the notes are dropped, it is read as it stands.
TEST_F(PosicionesTest, TheSaveIsToldWhatItsCheckReadOfThePositions)
{
    const auto pone = [&](const char *posicion, const char *cantidad) {
        gBaseDatos().gCnn().Execute(
            L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000009X', 'CLAVO', 'CLAVO', 'UN', '   1', ") +
            L(cantidad) + L(", ") + L(cantidad) + L(", 'UN', '") + L(posicion) + L("')"));
    };
    pone("", "5");
    Stock::ArticulosLeidos leidos;
    {
        const Stock::ArticulosLeidos::Anota anota(leidos);
        EXPECT_TRUE(Stock::GuardadoEnPosiciones(L("TORN"), L("   1")));
        EXPECT_FALSE(Stock::GuardadoEnPosiciones(L("CLAVO "), L("1")));
    }
    pone("P-2", "3");
    gBaseDatos().gCnn().Execute(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE IdArticulo = 'TORN'"));
    {
        const Stock::ArticulosLeidos::EnUso enUso(leidos);
        EXPECT_TRUE(Stock::GuardadoEnPosiciones(L(" TORN"), L("   1")));
        EXPECT_FALSE(Stock::GuardadoEnPosiciones(L("CLAVO"), L("   1")));
        EXPECT_FALSE(Stock::GuardadoEnPosiciones(L("TORN"), L("   2")));  // never asked: read
    }
    EXPECT_FALSE(Stock::GuardadoEnPosiciones(L("TORN"), L("   1")));
    EXPECT_TRUE(Stock::GuardadoEnPosiciones(L("CLAVO"), L("   1")));
    leidos.Limpia();
    EXPECT_TRUE(leidos.Vacio());
    const Stock::ArticulosLeidos::EnUso enUso(leidos);
    EXPECT_TRUE(Stock::GuardadoEnPosiciones(L("CLAVO"), L("   1")));
}

// The checks read the movement rows themselves; the balance view is what
// the positions hold. Seeded random movements of several articles, written
// in any case, at positions written with blanks and case, with lots, units,
// annulled rows and rows without their base-unit figure: both ways of
// reading agree on every article, warehouse and position.
TEST_F(PosicionesTest, ThePositionChecksReadWhatTheBalanceViewHolds)
{
    const QStringList articulos{L("TORN"), L("torn"), L("CLAVO"), L("Clavo "), L("ARAN")};
    const QStringList depositos{L("   1"), L("   2")};
    const QStringList posiciones{L(""), L("P-1"), L(" p-1"), L("P-2 "), L("P-3")};
    const QStringList lotes{L("NULL"), L("''"), L("'L1'"), L("'l1'"), L("'L2'")};
    for (unsigned semilla = 1; semilla <= 6; ++semilla) {
        std::mt19937 azar(semilla);
        const auto uno = [&](const QStringList &de) { return de[int(azar() % unsigned(de.size()))]; };
        gBaseDatos().gCnn().Execute(L("DELETE FROM V_MV_STOCK"));
        for (int i = 0; i < 40; ++i) {
            const double cantidad = (int(azar() % 33) - 14) / 2.0;
            const int forma = int(azar() % 4);
            const QString posicion = L("'") + (forma == 0 ? L("   ") : uno(posiciones)) + L("'");
            const QString ud = forma == 1 ? L("NULL") : QString::number(cantidad * (azar() % 2 ? 1 : 3));
            const QString anulado = azar() % 4 ? L("0") : L("1");
            gBaseDatos().gCnn().Execute(
                L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, "
                  "Cantidad, CantidadUD, IdUnidadBase, IdPosicion, NroLote, Anulado) VALUES ('AJP', '") +
                QStringLiteral("0001%1X").arg(i + 1, 8, 10, QLatin1Char('0')) + L("', '") + uno(articulos) +
                L("', 'X', 'UN', '") + uno(depositos) + L("', ") + QString::number(cantidad) + L(", ") + ud +
                L(", '") + (azar() % 3 ? L("UN") : L("CJ")) + L("', ") + posicion + L(", ") + uno(lotes) + L(", ") +
                anulado + L(")"));
        }
        for (const QString &articulo : {L("TORN"), L("clavo"), L("ARAN")})
            for (const QString &deposito : depositos) {
                const QString donde = L("IdDeposito = '") + deposito + L("' AND IdArticulo = '") + articulo + L("'");
                const bool enPosiciones = !Filas(L("SELECT TOP 1 idposicion FROM AC_SALDOSLAYOUT WHERE ") + donde +
                                                 L(" AND ISNULL(LTRIM(RTRIM(idposicion)), '') <> '' AND saldo > 0"))
                                               .isEmpty();
                EXPECT_EQ(Stock::GuardadoEnPosiciones(articulo, deposito), enPosiciones)
                    << "seed " << semilla << " " << articulo.toStdString() << " " << deposito.toStdString();
                for (const QString &posicion : {L(""), L("P-1"), L("p-2"), L("P-3"), L("P-4")}) {
                    const QStringList suma = Filas(L("SELECT ISNULL(SUM(saldo), 0) FROM AC_SALDOSLAYOUT WHERE ") +
                                                   donde + L(" AND ISNULL(LTRIM(RTRIM(idposicion)), '') = '") +
                                                   posicion + L("'"));
                    EXPECT_DOUBLE_EQ(mvstock::SaldoEnPosicion(articulo, deposito, posicion, QString(), QString()),
                                     suma.value(0).toDouble())
                        << "seed " << semilla << " " << articulo.toStdString() << " " << deposito.toStdString()
                        << " position '" << posicion.toStdString() << "'";
                }
            }
    }
}

} // namespace
