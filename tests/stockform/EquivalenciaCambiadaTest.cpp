// A stored voucher called up and saved again after the article's
// equivalence changed: the unchanged lines keep what they took from their
// lots (the factor they were posted with), and a line changed afterwards
// takes today's equivalence, as a new line does. Every balance is compared
// with a figure written by hand.
#include "LotesFixture.h"

#include "stock/Stock.h"

#include <random>

namespace {

class EquivalenciaCambiadaTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LATA kept by lot, ENVASE without lots; both in boxes of ten units.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LATA', 'LATA DE PINTURA', 'UN', 10, 0, 1, 0),
    ('ENVASE', 'ENVASE', 'UN', 1, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LATA', 'CJ', 'UN', 10), ('ENVASE', 'CJ', 'UN', 10);
)");
    }

    void Confirma(bool si)
    {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
                L(si ? "SI" : "NO") + L("')"));
    }
    void Equivalencia(int coeficiente)
    {
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1").arg(coeficiente));
    }
    QStringList Resumen()
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                       "WHERE TC = 'VS' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }
    double SaldoEnvase()
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ENVASE'")).toDouble();
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    // The lot dialog takes `q` of L1 in the line's unit.
    void TomaDeL1(const QString &q)
    {
        ops->answerModal([q](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                g.SetTextMatrix(r, 3, g.TextMatrix(r, 0).trimmed() == L("L1") ? q : QString());
            w->CmdAceptar->click();
            return w->result();
        });
    }
    // `cajas` boxes of `articulo` typed on row 1, all taken from lot L1;
    // under confirmed equivalents the operator confirms them in boxes.
    void TecleaCajas(const char *articulo, bool confirma, bool lotes, const QString &cajas = QStringLiteral("2"),
                     int fila = 1)
    {
        TecleaEnGrilla(fila, 0, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        // The unit typed over the line's first unit may ask for its lot.
        if (lotes)
            TomaDeL1(L("1"));
        TecleaEnGrilla(fila, 5, L("CJ\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Recanta(confirma, lotes, cajas, fila);
    }
    // The quantity of row 1 typed as `cajas` boxes, confirmed and taken
    // from L1 as the operator does.
    void Recanta(bool confirma, bool lotes, const QString &cajas, int fila = 1)
    {
        if (confirma) {
            f->MSFlexGrid2->SetTextMatrix(fila, 10, L("CJ"));
            f->MSFlexGrid2->SetTextMatrix(fila, 11, cajas);
        }
        if (lotes)
            TomaDeL1(cajas);
        TecleaEnGrilla(fila, 8, cajas + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        EXPECT_TRUE(ops->modalAnswers.empty());
    }
};

TEST_F(EquivalenciaCambiadaTest, AnUnchangedLineKeepsWhatItTookAfterTheEquivalenceChanged)
{
    struct Caso {
        const char *nombre;
        bool confirma;
        const char *articulo;
        bool lotes;
    };
    const Caso casos[] = {
        {"lot, confirmed equivalents", true, "LATA", true},
        {"lot, no confirmed equivalents", false, "LATA", true},
        {"no lot, confirmed equivalents", true, "ENVASE", false},
        {"no lot, no confirmed equivalents", false, "ENVASE", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(10);
        Confirma(c.confirma);
        Lotes("LATA", {{"L1", 100}});
        Lotes("ENVASE", {{"", 100}});
        const auto saldo = [&] {
            return c.lotes ? SaldoLote("LATA", "L1") : SaldoEnvase();
        };

        NuevaSalida();
        TecleaCajas(c.articulo, c.confirma, c.lotes);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        const QStringList filas = Resumen();
        ASSERT_EQ(filas.size(), 1) << Mensajes().toStdString();
        EXPECT_NEAR(saldo(), 80, 1e-9) << "saved";

        // One box is now twelve units; the stored voucher took twenty.
        Equivalencia(12);
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), filas) << Mensajes().toStdString();
        EXPECT_NEAR(saldo(), 80, 1e-9) << "saved again unchanged";
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), filas) << Mensajes().toStdString();
        EXPECT_NEAR(saldo(), 80, 1e-9) << "saved again unchanged twice";

        // The quantity retyped to three boxes: today's twelve units each.
        LlamaSalida();
        Recanta(c.confirma, c.lotes, L("3"));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        EXPECT_NEAR(saldo(), 64, 1e-9) << "changed: " << Resumen().join(L(" / ")).toStdString() << " "
                                       << Mensajes().toStdString();
        const QStringList cambiadas = Resumen();
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), cambiadas);
        EXPECT_NEAR(saldo(), 64, 1e-9) << "changed, saved again unchanged";
        f->hide();
    }
}

// A voucher whose rows were posted at two factors (a line saved at one box
// size, the box changed, a second line added and saved) is its own stored
// figures: it saves again unchanged and is annulled after the box changed
// once more, each lot and article given back what its row took. Drawn from
// a seed: box sizes, quantities whole or not, the second line of the lot
// article or of the one without lots, the first row as earlier versions
// wrote it.
TEST_F(EquivalenciaCambiadaTest, VouchersPostedAtTwoFactorsDrawnAtRandomSaveUnchangedAndAreAnnulled)
{
    std::mt19937 azar(9731);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const char *cantidades[] = {"1", "2", "3", "0,5", "1,5", "2,25", "0,3333", "1,1667"};
    const double valores[] = {1, 2, 3, 0.5, 1.5, 2.25, 0.3333, 1.1667};
    for (int vuelta = 0; vuelta < 24; ++vuelta) {
        const bool confirma = entre(0, 1) == 1, lotes = entre(0, 1) == 1;
        const int antes = entre(2, 15), despues = entre(2, 15), k = entre(0, 7), k2 = entre(0, 7),
                  forma = entre(0, 2);
        const char *formas[] = {"", " first row in boxes", " first row's coefficient the default 1"};
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << (confirma ? " confirmed" : "")
                                        << (lotes ? " lot" : " no lot") << formas[forma] << " 1 CJ = " << antes
                                        << " then " << despues
                                        << ", " << valores[k] << " CJ then " << valores[k2]);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(antes);
        Confirma(confirma);
        Lotes("LATA", {{"L1", 100}});
        Lotes("ENVASE", {{"", 100}});

        NuevaSalida();
        TecleaCajas("LATA", confirma, true, L(cantidades[k]));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        // Rows as earlier versions wrote them.
        if (forma == 1)
            Ejecuta(L("UPDATE V_MV_STOCK SET CantidadUD = Cantidad, IdUnidadBase = IdUnidad WHERE TC = 'VS'"));
        else if (forma == 2)
            Ejecuta(L("UPDATE V_MV_STOCK SET EQUIV_UDBASE = 1 WHERE TC = 'VS'"));
        Equivalencia(despues);
        LlamaSalida();
        TecleaCajas(lotes ? "LATA" : "ENVASE", confirma, lotes, L(cantidades[k2]), 2);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        const QStringList filas = Resumen();
        ASSERT_EQ(filas.size(), 2) << Mensajes().toStdString();
        const double lata = 100 - valores[k] * antes - (lotes ? valores[k2] * despues : 0),
                     envase = 100 - (lotes ? 0 : valores[k2] * despues);
        const auto comprueba = [&](const char *momento) {
            EXPECT_NEAR(SaldoLote("LATA", "L1"), lata, 1e-3) << momento << ": " << Resumen().join(L(" / ")).toStdString();
            EXPECT_NEAR(SaldoEnvase(), envase, 1e-3) << momento;
        };
        comprueba("saved");

        LlamaSalida();
        Graba();
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
        EXPECT_EQ(Resumen(), filas) << Mensajes().toStdString();
        comprueba("saved again unchanged");

        Equivalencia(entre(2, 15));
        LlamaSalida();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(Resumen().isEmpty()) << "annulled: " << Mensajes().toStdString();
        EXPECT_NEAR(SaldoLote("LATA", "L1"), 100, 1e-9) << "annulled";
        EXPECT_NEAR(SaldoEnvase(), 100, 1e-9) << "annulled";
        f->hide();
    }
}

// A row stored in the line's own unit (its base quantity in boxes, as rows
// of earlier versions were written) took its lot's units by the factor of
// the day it was posted: called up and saved unchanged after the
// equivalence changed, the lot keeps what it gave, and the next unchanged
// save writes the same rows.
TEST_F(EquivalenciaCambiadaTest, ARowStoredInBoxesKeepsWhatItTookAfterTheEquivalenceChanged)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "confirmed equivalents" : "no confirmed equivalents");
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(10);
        Confirma(confirma);
        Lotes("LATA", {{"L1", 100}});

        NuevaSalida();
        TecleaCajas("LATA", confirma, true);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        Ejecuta(L("UPDATE V_MV_STOCK SET CantidadUD = -2, IdUnidadBase = 'CJ' WHERE TC = 'VS'"));
        ASSERT_EQ(Resumen(), QStringList{L("LATA|L1|CJ|-2|-2|CJ")});
        EXPECT_NEAR(SaldoLote("LATA", "L1"), 80, 1e-9) << "stored";

        Equivalencia(12);
        LlamaSalida();
        Graba();
        EXPECT_NEAR(SaldoLote("LATA", "L1"), 80, 1e-9)
            << "saved again unchanged: " << Resumen().join(L(" / ")).toStdString() << " " << Mensajes().toStdString();
        // The lot's twenty units held in the article's unit: a row in boxes
        // would take today's twelve per box again.
        const QStringList filas{L("LATA|L1|CJ|-2|-20|UN")};
        EXPECT_EQ(Resumen(), filas);
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), filas);
        EXPECT_NEAR(SaldoLote("LATA", "L1"), 80, 1e-9) << "saved again unchanged twice";
        f->hide();
    }
}

// Vouchers drawn from a seed: boxes of a random size, a random quantity
// (whole or not), confirmed equivalents or not, kept by lot or not, the row
// stored in the article's unit or in boxes; the equivalence then changed,
// the voucher called up and saved unchanged (the stock stays where the
// first save left it), then its quantity retyped (today's equivalence).
TEST_F(EquivalenciaCambiadaTest, VouchersDrawnAtRandomKeepWhatTheyTookAcrossAnEquivalenceChange)
{
    std::mt19937 azar(8517);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const char *cantidades[] = {"1", "2", "3", "0,5", "1,5", "2,25"};
    const double valores[] = {1, 2, 3, 0.5, 1.5, 2.25};
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        const bool confirma = entre(0, 1) == 1, lotes = entre(0, 1) == 1, enCajas = entre(0, 1) == 1;
        const int antes = entre(2, 15), despues = entre(2, 15), k = entre(0, 5), k2 = entre(0, 5);
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << (confirma ? " confirmed" : "")
                                        << (lotes ? " lot" : " no lot") << (enCajas ? " row in boxes" : "") << " 1 CJ = "
                                        << antes << " then " << despues << ", " << valores[k] << " CJ then "
                                        << valores[k2]);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(antes);
        Confirma(confirma);
        Lotes("LATA", {{"L1", 100}});
        Lotes("ENVASE", {{"", 100}});
        const auto saldo = [&] { return lotes ? SaldoLote("LATA", "L1") : SaldoEnvase(); };

        NuevaSalida();
        TecleaCajas(lotes ? "LATA" : "ENVASE", confirma, lotes, L(cantidades[k]));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        if (enCajas)
            Ejecuta(L("UPDATE V_MV_STOCK SET CantidadUD = Cantidad, IdUnidadBase = IdUnidad WHERE TC = 'VS'"));
        const double tomado = 100 - valores[k] * antes;
        EXPECT_NEAR(saldo(), tomado, 1e-9) << "saved: " << Resumen().join(L(" / ")).toStdString();

        Equivalencia(despues);
        LlamaSalida();
        Graba();
        EXPECT_NEAR(saldo(), tomado, 1e-9) << "saved again unchanged: " << Resumen().join(L(" / ")).toStdString()
                                           << " " << Mensajes().toStdString();
        const QStringList filas = Resumen();
        LlamaSalida();
        Graba();
        EXPECT_EQ(Resumen(), filas);
        EXPECT_NEAR(saldo(), tomado, 1e-9) << "saved again unchanged twice";

        if (k2 != k) {
            LlamaSalida();
            Recanta(confirma, lotes, L(cantidades[k2]));
            ASSERT_FALSE(HasFatalFailure());
            Graba();
            EXPECT_NEAR(saldo(), 100 - valores[k2] * despues, 1e-9)
                << "changed: " << Resumen().join(L(" / ")).toStdString() << " " << Mensajes().toStdString();
        }
        f->hide();
    }
}

// Under confirmed equivalents a line typed in units and confirmed in boxes,
// retyped to another quantity after the box changed with the lot dialog's
// own proposal accepted: the save is not refused, takes today's units from
// the lots together and leaves no lot below zero. Drawn from a seed, the
// first lot sometimes emptied by the first save.
TEST_F(EquivalenciaCambiadaTest, ALineRetypedAfterTheBoxChangedTakesTheLotDialogsProposal)
{
    std::mt19937 azar(4413);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const double valores[] = {1, 2, 3, 0.5, 1.5, 2.25, 1.75};
    const auto texto = [](double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); };
    for (int vuelta = 0; vuelta < 30; ++vuelta) {
        const int antes = entre(2, 15), despues = entre(2, 15), k = entre(0, 6), k2 = entre(0, 6);
        if (k2 == k)
            continue;
        const double l1 = valores[k] * antes + (entre(0, 1) ? 0 : entre(0, 10));
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << " L1 " << l1 << " 1 CJ = " << antes << " then "
                                        << despues << ", " << valores[k] << " CJ then " << valores[k2]);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(antes);
        Confirma(true);
        Lotes("LATA", {{"L1", l1}, {"L2", 100}});
        NuevaSalida();
        TecleaEnGrilla(1, 0, L("LATA\r"));
        f->MSFlexGrid2->SetTextMatrix(1, 10, L("CJ"));
        f->MSFlexGrid2->SetTextMatrix(1, 11, texto(valores[k]));
        TomaDeL1(texto(valores[k] * antes));
        TecleaEnGrilla(1, 8, texto(valores[k] * antes) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(Resumen().isEmpty());
        EXPECT_NEAR(SaldoLote("LATA", "L1"), l1 - valores[k] * antes, 1e-3) << Resumen().join(L(" / ")).toStdString();
        Equivalencia(despues);
        LlamaSalida();
        f->MSFlexGrid2->SetTextMatrix(1, 10, L("CJ"));
        f->MSFlexGrid2->SetTextMatrix(1, 11, texto(valores[k2]));
        AceptaPropuestaDeLotes();
        TecleaEnGrilla(1, 8, texto(valores[k2] * despues) + L("\r"));
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString() << " " << Resumen().join(L(" / ")).toStdString();
        EXPECT_NEAR(SaldoLote("LATA", "L1") + SaldoLote("LATA", "L2"), l1 + 100 - valores[k2] * despues, 1e-3)
            << Resumen().join(L(" / ")).toStdString();
        EXPECT_GE(SaldoLote("LATA", "L1"), -1e-9);
        f->hide();
    }
}

// A lot of one unit taken whole as a part of a box (one twelfth, 0,0833),
// the box then made one unit larger and the line retyped with its own
// figure: the save is not refused for a crumb and the lot stays at what the
// first save left.
TEST_F(EquivalenciaCambiadaTest, ALotOfOneRetypedWithItsOwnFigureAfterTheBoxChanged)
{
    for (const int caja : {3, 6, 7, 9, 12, 13, 14, 17, 21, 24})
        for (const bool confirma : {true, false}) {
            const double cajas = std::round(10000.0 / caja) / 10000;
            const QString t = QString::number(cajas).replace(QLatin1Char('.'), QLatin1Char(','));
            SCOPED_TRACE(testing::Message() << caja << (confirma ? " confirmed " : " ") << t.toStdString());
            Ejecuta(L("DELETE FROM V_MV_STOCK"));
            Equivalencia(caja);
            Confirma(confirma);
            Lotes("LATA", {{"L1", 1}});
            NuevaSalida();
            TecleaCajas("LATA", confirma, true, t);
            ASSERT_FALSE(HasFatalFailure());
            Graba();
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            const double tras = SaldoLote("LATA", "L1");
            // The part of a box stands for the whole unit the lot held.
            EXPECT_NEAR(tras, 0, 1e-9) << Resumen().join(L(" / ")).toStdString();
            const QStringList filas = Resumen();
            Equivalencia(caja + 1);
            LlamaSalida();
            Recanta(confirma, true, t);
            ASSERT_FALSE(HasFatalFailure());
            Graba();
            EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
            EXPECT_NEAR(SaldoLote("LATA", "L1"), tras, 1e-9)
                << filas.join(L(" / ")).toStdString() << " -> " << Resumen().join(L(" / ")).toStdString();
            f->hide();
        }
}

} // namespace
