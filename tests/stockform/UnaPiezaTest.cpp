// A piece is a piece: under confirmed equivalents a line of bundles taken
// from many lots stores rows whose own figures agree (the units are the
// bundles by the row's own factor, to a row's rounding) and add up to the
// confirmed figure; saved again unchanged, every column stays; a lot the
// line takes to within a row's rounding of what it holds is taken exactly,
// so the window's own proposal is never refused and no lot is left at a
// crumb. Lines are typed on the window and cells named, never numbered.
#include "LotesFixture.h"

#include "stock/Stock_Cifras.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"
#include "vouchers/LineasCpte.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

namespace {

namespace LA = LineaArticulo;

class UnaPiezaTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // TIZA and PILA in bundles, kept by lot in units, every equivalent
        // confirmed.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TIZA', 'TIZA BLANCA', 'UN', 10, 0, 1, 0),
    ('PILA', 'PILA ALCALINA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TIZA', 'BL', 'UN', 21), ('PILA', 'BL', 'UN', 14);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI');
)");
    }
    void Equivalencia(const char *articulo, double coeficiente)
    {
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = '%2'").arg(coeficiente).arg(L(articulo)));
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    static QString T(double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); }
    // The seed a variable of the environment names, else `porDefecto`.
    static unsigned Semilla(const char *variable, unsigned porDefecto)
    {
        const char *t = std::getenv(variable);
        return t ? unsigned(std::strtoul(t, nullptr, 10)) : porDefecto;
    }
    // A figure as the database gives it back.
    static QString Punto(double v) { return QString::number(v, 'g', 12); }

    // Every column a save writes from the line, row by row.
    QStringList Todo()
    {
        return Filas(L("SELECT Secuencia, IdArticulo, NroLote, IdDeposito, IdPosicion, IdUnidad, Cantidad, CantidadUD, "
                       "IdUnidadBase, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, Costo FROM V_MV_STOCK "
                       "WHERE TC = 'VS' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }
    // Each row's own figures agree: its units are its bundles by its own
    // factor, to one row's rounding in units. Returns the rows' units.
    double FigurasDeCadaFila()
    {
        double suma = 0;
        ado::Recordset rs;
        const QStringList filas =
            Filas(L("SELECT NroLote, Cantidad, CantidadUD, EQUIV_UDBASE FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0"));
        for (const QString &fila : filas) {
            const QStringList c = fila.split(QLatin1Char('|'));
            const double bultos = c[1].toDouble(), unidades = c[2].toDouble(), factor = c[3].toDouble();
            EXPECT_LE(std::abs(bultos * factor - unidades), stockcifras::HolguraDeFila(factor) / 2 + 1e-9)
                << "row " << fila.toStdString();
            suma += unidades;
        }
        return suma;
    }

    // Each lot's share typed in the lot dialog: lot, figure in the line's unit.
    using Partes = std::vector<std::pair<QString, QString>>;
    // A new exit of `articulo` in bundles, its equivalent confirmed as
    // `confirmada` units, `cantidad` typed with the lots the dialog
    // proposes (noted in `propuesta`), or with `partes` typed in it (what
    // its rows show then noted in `mostrado`).
    void Nueva(const char *articulo, const QString &confirmada, const QString &cantidad, QStringList *propuesta = nullptr,
               const char *unidad = "BL", const Partes &partes = {}, QStringList *mostrado = nullptr)
    {
        NuevaSalida();
        TecleaEnGrilla(1, LA::IdArticulo, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        AceptaPropuesta();
        TecleaEnGrilla(1, LA::IdUnidad, L(unidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        if (!confirmada.isEmpty()) {
            f->MSFlexGrid2->SetTextMatrix(1, LA::IdUnidadEquiv, L("UN"));
            f->MSFlexGrid2->SetTextMatrix(1, LA::CantidadEquiv, confirmada);
        }
        if (partes.empty())
            AceptaPropuesta(propuesta);
        else
            TecleaLotes(partes, mostrado);
        TecleaEnGrilla(1, LA::Cantidad, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
    }
    // The next lot dialog: every row it proposes emptied and each lot of
    // `partes` typed by keys, then accepted; no box may ask anything. What
    // the rows show then ("lot|figure") is noted in `mostrado`.
    void TecleaLotes(const Partes &partes, QStringList *mostrado)
    {
        ops->answerModal([this, partes, mostrado](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            const auto teclea = [&](int r, const QString &texto) {
                g.SetRowCol(r, 3);
                g.setFocus();
                testsupport::VaciaCola();
                testsupport::PostaTexto(&g, texto + L("\r"));
            };
            for (int r = 1; r < g.Rows(); ++r)
                if (stocktexto::CantidadOCero(g.TextMatrix(r, 3)) != 0)
                    teclea(r, L("0"));
            for (int r = 1; r < g.Rows(); ++r)
                for (const auto &[lote, q] : partes)
                    if (g.TextMatrix(r, 0).trimmed() == lote)
                        teclea(r, q);
            const size_t antes = ops->boxes.size();
            w->CmdAceptar->click();
            for (size_t k = antes; k < ops->boxes.size(); ++k)
                ADD_FAILURE() << "the lot dialog asked: " << ops->boxes[k].prompt.toStdString();
            for (int r = 1; mostrado && r < g.Rows(); ++r)
                if (stocktexto::CantidadOCero(g.TextMatrix(r, 3)) != 0)
                    *mostrado << g.TextMatrix(r, 0).trimmed() + L("|") + g.TextMatrix(r, 3).trimmed();
            return w->result();
        });
    }
    // Line `fila` of the voucher on the window: `articulo` in `unidad`, its
    // equivalent confirmed as `confirmada` units when given, `cantidad`
    // typed with the lots the dialog proposes (noted in `propuesta`).
    void Linea(int fila, const char *articulo, const char *unidad, const QString &confirmada, const QString &cantidad,
               QStringList *propuesta = nullptr)
    {
        TecleaEnGrilla(fila, LA::IdArticulo, L(articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        AceptaPropuesta();
        TecleaEnGrilla(fila, LA::IdUnidad, L(unidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        if (!confirmada.isEmpty()) {
            f->MSFlexGrid2->SetTextMatrix(fila, LA::IdUnidadEquiv, L("UN"));
            f->MSFlexGrid2->SetTextMatrix(fila, LA::CantidadEquiv, confirmada);
        }
        AceptaPropuesta(propuesta);
        TecleaEnGrilla(fila, LA::Cantidad, cantidad + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // A drawn exit's lots and shares, for its trace.
    static std::string LotesYPartes(const std::vector<std::pair<QString, double>> &lotes, const Partes &partes)
    {
        QStringList l;
        for (const auto &[lote, q] : lotes)
            l << lote + L(" ") + T(q);
        for (const auto &[lote, q] : partes)
            l << lote + L(":") + q;
        return l.join(L(", ")).toStdString();
    }
    // The rows an exit must store as the lot dialog showed them
    // ("lot|figure" noted in `mostrado`): "lot|-figure", sorted.
    static QStringList ComoSeMostro(const QStringList &mostrado)
    {
        QStringList filas;
        for (const QString &m : mostrado)
            filas << m.section(L("|"), 0, 0) + L("|") + T(-stocktexto::LeeCantidad(m.section(L("|"), 1, 1)));
        std::sort(filas.begin(), filas.end());
        return filas;
    }
    // What the lot dialog gave line 1's lots in the article's unit, summed.
    double Dadas() const
    {
        double dadas = 0;
        for (const QString &q : f->MSFlexGrid2->TextMatrix(1, LA::AuxCantidadesUD).split(QLatin1Char('|')))
            dadas += stocktexto::CantidadOCero(q);
        return dadas;
    }
    // The exit called up and saved unchanged: every column stays.
    void SinCambios()
    {
        const QStringList todo = Todo();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), todo) << "saved again unchanged";
    }
    // Saved, refused with nothing stored when it is refused.
    bool IntentaGrabar()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
        return !f->lHayError;
    }
};

// Lots of one and a larger lot behind them, issued in bundles of 7, 21 and
// 12 as the dialog proposes and confirmed in whole pieces: the rows add up
// to the confirmed figure, each row's units are its bundles by its factor,
// and the voucher called up and saved unchanged stores every column as it
// was (once the last row held 0,4761 BL for 10 UN and the call-up made its
// factor 21,004).
TEST_F(UnaPiezaTest, ALineOverManyLotsStoresRowsWhoseFiguresAgreeAndKeepsThem)
{
    struct Caso {
        int bulto;
        int unos;       // lots of one
        double grande;  // the larger lot behind them
        int piezas;     // confirmed
    };
    const Caso casos[] = {
        {21, 24, 21, 34}, {21, 3, 21, 10}, {7, 5, 14, 9}, {12, 4, 12, 11}, {12, 2, 24, 7}, {7, 1, 7, 6},
    };
    for (const Caso &c : casos) {
        const QString bultos = T(std::round(10000.0 * c.piezas / c.bulto) / 10000);
        SCOPED_TRACE(testing::Message() << "1 BL = " << c.bulto << ", " << c.unos << " lots of one and one of "
                                        << c.grande << ", " << bultos.toStdString() << " BL confirmed as " << c.piezas);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("TIZA", c.bulto);
        std::vector<std::pair<QString, double>> lotes;
        for (int k = 1; k <= c.unos; ++k)
            lotes.push_back({L("T%1").arg(k, 2, 10, QLatin1Char('0')), 1});
        lotes.push_back({L("T99"), c.grande});
        Lotes("TIZA", lotes);
        Nueva("TIZA", QString::number(c.piezas), bultos);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(FigurasDeCadaFila(), -c.piezas, 1e-9) << Todo().join(L(" / ")).toStdString();
        const QStringList filas = Todo();
        double quedan = 0;
        for (const auto &l : lotes)
            quedan += SaldoLote("TIZA", l.first.toUtf8().constData());
        EXPECT_NEAR(quedan, c.unos + c.grande - c.piezas, 1e-9);

        LlamaSalida();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        LlamaSalida();
        Graba();
        EXPECT_EQ(Todo(), filas) << "and again";
        f->hide();
    }
}

// Lots that hold a part of a piece (left by earlier data): exits typed as
// the dialog proposes them, confirmed as the whole pieces or as the figure
// the window shows, are stored, leave no lot between 0 and a row's
// rounding, and are saved again unchanged. Once "el lote P1 ... quedaría en
// 0,0006 UN: la línea lo toma entero" refused the dialog's own proposal, and
// three lots of 1,0002, 1 and 1 gave 3 pieces leaving 0,0002 in the last.
TEST_F(UnaPiezaTest, LotsHoldingAPartOfAPieceAreTakenWholeByTheDialogsProposal)
{
    struct Caso {
        const char *nombre, *articulo, *unidad;
        int bulto;
        std::vector<std::pair<QString, double>> lotes;
        const char *cantidad, *confirmada;  // confirmada empty: not confirmed
        double tomado;                      // what the lots give, in units
    };
    const Caso casos[] = {
        {"P1 of 2,0006, two pieces of 14 confirmed as 2", "PILA", "BL", 14, {{L("P1"), 2.0006}, {L("P2"), 9}}, "0,1429", "2", 2.0006},
        {"P1 of 2,0006, confirmed as shown", "PILA", "BL", 14, {{L("P1"), 2.0006}, {L("P2"), 9}}, "0,1429", "2,0006", 2.0006},
        {"P1 of 2,0006 in units, not confirmed", "PILA", "UN", 14, {{L("P1"), 2.0006}, {L("P2"), 9}}, "2,0006", "", 2.0006},
        {"a lot of 0,9995 and one of 1, two pieces of 21", "TIZA", "BL", 21, {{L("E1"), 0.9995}, {L("E2"), 1}, {L("E3"), 7}}, "0,0952", "2", 1.9995},
        {"1,0002, 1 and 1 for 3 units", "TIZA", "UN", 21, {{L("T01"), 1.0002}, {L("T02"), 1}, {L("T03"), 1}, {L("T04"), 5}}, "3", "", 3.0002},
        {"1,0002, 1 and 1 for 3 units confirmed", "TIZA", "UN", 21, {{L("T01"), 1.0002}, {L("T02"), 1}, {L("T03"), 1}, {L("T04"), 5}}, "3", "3", 3.0002},
        {"1,0002, 1 and 1 for 3 pieces of 21", "TIZA", "BL", 21, {{L("T01"), 1.0002}, {L("T02"), 1}, {L("T03"), 1}, {L("T04"), 5}}, "0,1429", "3", 3.0002},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia(c.articulo, c.bulto);
        Lotes(c.articulo, c.lotes);
        double antes = 0;
        for (const auto &l : c.lotes)
            antes += l.second;
        QStringList propuesta;
        Nueva(c.articulo, L(c.confirmada), L(c.cantidad), &propuesta, c.unidad);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString() << " / proposal " << propuesta.join(L(" ")).toStdString();
        const QStringList filas = Todo();
        double quedan = 0;
        const auto ninguna = [&](const char *momento) {
            quedan = 0;
            for (const auto &l : c.lotes) {
                const double q = SaldoLote(c.articulo, l.first.toUtf8().constData());
                quedan += q;
                EXPECT_TRUE(q == 0 || q >= 0.001) << momento << ": " << l.first.toStdString() << " left at " << q;
            }
        };
        ninguna("saved");
        EXPECT_NEAR(quedan, antes - c.tomado, 1e-9) << filas.join(L(" / ")).toStdString();
        FigurasDeCadaFila();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        ninguna("saved again");
        f->hide();
    }
}

// Two lines of one voucher take lot E173 (5 UN; 1 BL = 21): the first
// `0,19048` BL confirmed as 4 UN, the second the rest in units, typed as 1
// or as the 0,9995 the dialog shows after the first line's 0,1905 BL, or
// left as the dialog proposes. The voucher is stored, the lot left at 0,
// every row's units its bundles by its factor; saved again unchanged every
// column stays; annulled, the lot holds its 5 again. Once the second line
// was refused: "el lote E173 ... la línea lo toma entero".
TEST_F(UnaPiezaTest, TwoLinesOfOneLotTakeItWholeAndKeepTheirFigures)
{
    struct Caso {
        const char *nombre, *segunda, *unidad;
    };
    const Caso casos[] = {
        {"the second typed as 1 UN", "1", "UN"},
        {"the second typed as the dialog shows it", "0,9995", "UN"},
        {"the second in bundles, as a piece of 21", "0,0476", "BL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("TIZA", 21);
        Lotes("TIZA", {{L("E173"), 5}, {L("E174"), 21}});
        NuevaSalida();
        QStringList primera, segunda;
        Linea(1, "TIZA", "BL", L("4"), L("0,19048"), &primera);
        ASSERT_FALSE(HasFatalFailure());
        // The first line from the lot of 5.
        ASSERT_EQ(primera.size(), 1) << primera.join(L(" ")).toStdString();
        ASSERT_TRUE(primera[0].startsWith(L("E173|"))) << primera.join(L(" ")).toStdString();
        Linea(2, "TIZA", c.unidad, QString(), L(c.segunda), &segunda);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString() << " / proposals " << primera.join(L(" ")).toStdString()
                                     << " and " << segunda.join(L(" ")).toStdString();
        const QStringList filas = Todo();
        EXPECT_EQ(SaldoLote("TIZA", "E173"), 0) << filas.join(L(" / ")).toStdString();
        EXPECT_NEAR(SaldoLote("TIZA", "E173") + SaldoLote("TIZA", "E174"), 26 + FigurasDeCadaFila(), 1e-9);
        EXPECT_NEAR(FigurasDeCadaFila(), -5, 1e-9) << filas.join(L(" / ")).toStdString();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << "saved again: " << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        EXPECT_EQ(SaldoLote("TIZA", "E173"), 0);
        // Annulled: the lot holds what it held.
        LlamaSalida();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
        EXPECT_TRUE(Todo().isEmpty()) << Mensajes().toStdString();
        EXPECT_NEAR(SaldoLote("TIZA", "E173"), 5, 1e-9);
        EXPECT_NEAR(SaldoLote("TIZA", "E174"), 21, 1e-9);
        f->hide();
    }
}

// Lots that earlier data left holding a part of a piece, each taken by an
// exit typed as the dialog shows it (its stock in units, or its pieces in
// bundles): a line that takes a lot to its last piece takes it whole, the
// part of a piece with it where that is less than a thousandth of a unit or
// within the row's rounding, and the lot is left at 0; what is left beyond
// that stays in the lot, and the lot dialog shows it the next time. None is
// refused.
TEST_F(UnaPiezaTest, LotsLeftAtAPartOfAPieceAreTakenWholeWithinARowsRoundingAndShownBeyondIt)
{
    struct Caso {
        const char *nombre, *unidad, *cantidad;
        int bulto;
        double lote;       // lot A; lot B holds 9 behind it
        double queda, b;   // what lots A and B hold after the exit
    };
    const Caso casos[] = {
        {"2,0006 typed as shown, in units", "UN", "2,0006", 14, 2.0006, 0, 9},
        {"2,0006 as two pieces of 14", "BL", "0,1429", 14, 2.0006, 0, 9},
        {"2,0006 as two units: the crumb goes with the lot", "UN", "2", 14, 2.0006, 0, 9},
        {"1,0002 as a piece of 21", "BL", "0,0476", 21, 1.0002, 0, 9},
        {"1,0002 as one unit: the crumb goes with the lot", "UN", "1", 21, 1.0002, 0, 9},
        {"0,9995 typed as shown, in units", "UN", "0,9995", 21, 0.9995, 0, 9},
        {"0,9995 as a piece of 21", "BL", "0,0476", 21, 0.9995, 0, 9},
        {"0,0004 typed as shown, in units", "UN", "0,0004", 21, 0.0004, 0, 9},
        {"0,0004 before a lot of 9, one unit: the crumb goes with its lot, the 9 gives a whole unit", "UN", "1", 21, 0.0004, 0, 8},
        {"1,0012 as a piece of 21: within a bundle row's rounding", "BL", "0,0476", 21, 1.0012, 0, 9},
        {"1,0012 as one unit: a thousandth and more is left", "UN", "1", 21, 1.0012, 0.0012, 9},
        {"1,0021 as a piece of 21: within a bundle row's rounding of the piece", "BL", "0,0476", 21, 1.0021, 0, 9},
        {"1,0025 as a piece of 21: more than a bundle row's rounding is left", "BL", "0,0476", 21, 1.0025, 0.0025, 9},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("TIZA", c.bulto);
        // Lot A first: the dialog proposes lots in their order.
        Lotes("TIZA", {{L("A"), c.lote}, {L("B"), 9}});
        QStringList propuesta;
        Nueva("TIZA", QString(), L(c.cantidad), &propuesta, c.unidad);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString() << " / proposal " << propuesta.join(L(" ")).toStdString();
        const QStringList filas = Todo();
        EXPECT_NEAR(SaldoLote("TIZA", "A"), c.queda, 1e-9) << filas.join(L(" / ")).toStdString();
        EXPECT_NEAR(SaldoLote("TIZA", "B"), c.b, 1e-9) << filas.join(L(" / ")).toStdString();
        FigurasDeCadaFila();
        // What is left of lot A is shown by the dialog of the next exit.
        f->hide();
        NuevaSalida();
        TecleaEnGrilla(1, LA::IdArticulo, L("TIZA\r"));
        ops->modalAnswers.clear();
        QStringList mostrados;
        ops->answerModal([&](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                if (!w->MSFlexGrid1->TextMatrix(r, 0).trimmed().isEmpty())
                    mostrados << w->MSFlexGrid1->TextMatrix(r, 0).trimmed() + L("|") + w->MSFlexGrid1->TextMatrix(r, 2).trimmed();
            w->CmdCancelar->click();
            return w->result();
        });
        TecleaEnGrilla(1, LA::Cantidad, L("1\r"));
        ops->modalAnswers.clear();
        QStringList esperados;
        if (c.queda > 0)
            esperados << L("A|") + T(c.queda);
        esperados << L("B|") + T(c.b);
        EXPECT_EQ(mostrados, esperados);
        // Saved again unchanged, the first exit keeps its rows.
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas);
        f->hide();
    }
}

// Exits drawn from a seed (UNAPIEZA_SEMILLA repeats one): a bundle of 2 to
// 30, its size changed between exits, lots of one and larger lots, some
// holding a crumb an earlier version left, each exit typed in bundles or units from the dialog's
// proposal, confirmed in whole pieces or not. The model: every exit is
// stored; every row's units are its bundles by its own factor to a row's
// rounding; a confirmed line's rows add up to what was confirmed, but where
// a lot's own holding won; no lot is left below zero or between zero and a
// row's rounding; each lot holds its seed plus its rows; saved again
// unchanged every column stays.
TEST_F(UnaPiezaTest, ExitsDrawnAtRandomOverCrumbsAndBundleChangesKeepEveryPieceWhole)
{
    const unsigned semilla = Semilla("UNAPIEZA_SEMILLA", 10701);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (UNAPIEZA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    int numero = 100;
    for (int vuelta = 0; vuelta < 6 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        int bulto = entre(2, 30);
        Equivalencia("TIZA", bulto);
        std::vector<std::pair<QString, double>> lotes;
        const int n = entre(1, 5);
        for (int k = 1; k <= n; ++k) {
            const int piezas = entre(0, 2) == 0 ? entre(2, 9) : 1;
            // A crumb of at most one row's rounding in units, the line's
            // unit being either.
            const double miga = entre(0, 2) == 0 ? 0.0001 * entre(-1, 1) : 0;
            lotes.push_back({L("R%1").arg(k), piezas + miga});
        }
        Lotes("TIZA", lotes);
        for (int salida = 0; salida < 3 && !HasFailure(); ++salida) {
            double hay = 0;
            for (const auto &l : lotes)
                hay += SaldoLote("TIZA", l.first.toUtf8().constData());
            const int enteras = int(std::floor(hay + 0.001));
            if (enteras < 1)
                break;
            if (entre(0, 2) == 0) {
                bulto = entre(2, 30);
                Equivalencia("TIZA", bulto);
            }
            const int piezas = entre(1, std::min(enteras, 6));
            const bool enUnidades = entre(0, 3) == 0, confirma = !enUnidades && entre(0, 2) > 0;
            const QString cantidad = enUnidades ? QString::number(piezas) : T(std::round(10000.0 * piezas / bulto) / 10000);
            SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ", exit " << salida << ": 1 BL = " << bulto << ", "
                                            << cantidad.toStdString() << (enUnidades ? " UN" : " BL")
                                            << (confirma ? " confirmed as " + std::to_string(piezas) : std::string()));
            ops->clear();
            Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
            const QString id = L("0001%1X").arg(++numero, 8, 10, QLatin1Char('0'));
            Comprobante(L("VS"), id.mid(4, 8), {});
            f->lEsAlta = true;
            f->DetalleOn(true);
            MuestraVentana();
            TecleaEnGrilla(1, LA::IdArticulo, L("TIZA\r"));
            AceptaPropuesta();
            TecleaEnGrilla(1, LA::IdUnidad, L(enUnidades ? "UN\r" : "BL\r"));
            ops->modalAnswers.clear();
            if (confirma) {
                f->MSFlexGrid2->SetTextMatrix(1, LA::IdUnidadEquiv, L("UN"));
                f->MSFlexGrid2->SetTextMatrix(1, LA::CantidadEquiv, QString::number(piezas));
            }
            AceptaPropuesta();
            TecleaEnGrilla(1, LA::Cantidad, cantidad + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->modalAnswers.clear();
            ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
            const auto estas = [&] {
                return Filas(L("SELECT Secuencia, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, "
                               "CANT_BL FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '%1' AND Anulado = 0 "
                               "ORDER BY Secuencia").arg(id));
            };
            const QStringList filas = estas();
            double suma = 0;
            for (const QString &fila : filas) {
                const QStringList c = fila.split(QLatin1Char('|'));
                const double q = c[3].toDouble(), ud = c[4].toDouble(), factor = c[2] == L("UN") ? 1 : c[6].toDouble();
                EXPECT_LE(std::abs(q * factor - ud), stockcifras::HolguraDeFila(factor) / 2 + 1e-9) << fila.toStdString();
                suma += ud;
            }
            // What was confirmed, but for the lots' own holdings where they
            // won (within one row's rounding each: exits in bundles that were
            // not confirmed leave such parts of a piece).
            if (confirma)
                EXPECT_LE(std::abs(-suma - piezas), stockcifras::HolguraDeFila(bulto) * double(filas.size()) + 1e-9)
                    << filas.join(L(" / ")).toStdString();
            for (const auto &l : lotes) {
                const QByteArray lote = l.first.toUtf8();
                const double q = SaldoLote("TIZA", lote.constData());
                EXPECT_GE(q, -1e-9) << lote.constData();
                EXPECT_FALSE(q > 1e-9 && q < 0.001 - 1e-9) << lote.constData() << " left at " << q << ": "
                                                              << filas.join(L(" / ")).toStdString();
                EXPECT_NEAR(q,
                            l.second + Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                             "Anulado = 0 AND NroLote = '%1'").arg(l.first)).toDouble(),
                            1e-9)
                    << lote.constData();
            }
            // Called up and saved unchanged.
            ops->clear();
            LlamaPorNumero(L("VS"), id.mid(4, 8));
            MuestraVentana();
            ASSERT_TRUE(IntentaGrabar()) << "saved again: " << Mensajes().toStdString();
            EXPECT_EQ(estas(), filas) << "saved again unchanged";
            f->hide();
        }
    }
}

// Vouchers of two or three lines of one article drawn from a seed
// (UNAPIEZA_LINEAS_SEMILLA repeats one), each line in bundles or units,
// confirmed in whole pieces or not, taken from lots as the dialog proposes
// after the lines before it, over lots of one, larger lots and lots holding
// a crumb an earlier version left; some called up and annulled. The model:
// every voucher is stored; every row's units are its bundles by its own
// factor; no lot is left below zero or between zero and a thousandth; each
// lot holds its seed plus its live rows; saved again unchanged every column
// stays; annulled, the lots hold what they held before it.
TEST_F(UnaPiezaTest, SeveralLinesOfOneArticleDrawnAtRandomShareTheLotsByOneRule)
{
    const unsigned semilla = Semilla("UNAPIEZA_LINEAS_SEMILLA", 10733);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (UNAPIEZA_LINEAS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    for (int vuelta = 0; vuelta < 5 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        const int bulto = std::vector<int>{7, 12, 14, 21}[size_t(entre(0, 3))];
        Equivalencia("TIZA", bulto);
        std::vector<std::pair<QString, double>> lotes;
        const int n = entre(2, 5);
        for (int k = 1; k <= n; ++k) {
            const int piezas = entre(0, 2) == 0 ? entre(2, 9) : 1;
            const double miga = entre(0, 2) == 0 ? 0.0001 * entre(-5, 5) : 0;
            lotes.push_back({L("M%1").arg(k), piezas + miga});
        }
        Lotes("TIZA", lotes);
        double hay = 0;
        for (const auto &l : lotes)
            hay += l.second;
        const int lineas = entre(2, 3);
        int quedan = int(std::floor(hay + 0.001));
        struct Tecleo {
            QString unidad, cantidad, confirmada;
        };
        std::vector<Tecleo> tecleos;
        for (int k = 0; k < lineas && quedan > 0; ++k) {
            const int piezas = entre(1, std::max(1, std::min(quedan, 4)));
            quedan -= piezas;
            const bool enUnidades = entre(0, 2) == 0, confirma = !enUnidades && entre(0, 1) == 0;
            tecleos.push_back({L(enUnidades ? "UN" : "BL"),
                               enUnidades ? QString::number(piezas) : T(std::round(10000.0 * piezas / bulto) / 10000),
                               confirma ? QString::number(piezas) : QString()});
        }
        std::string que = "1 BL = " + std::to_string(bulto) + ", lots";
        for (const auto &l : lotes)
            que += " " + l.first.toStdString() + ":" + std::to_string(l.second);
        for (const Tecleo &t : tecleos)
            que += " / " + t.cantidad.toStdString() + " " + t.unidad.toStdString() +
                   (t.confirmada.isEmpty() ? "" : " confirmed as " + t.confirmada.toStdString());
        SCOPED_TRACE("vuelta " + std::to_string(vuelta) + ": " + que);
        NuevaSalida();
        for (size_t k = 0; k < tecleos.size(); ++k) {
            Linea(int(k) + 1, "TIZA", tecleos[k].unidad.toUtf8().constData(), tecleos[k].confirmada, tecleos[k].cantidad);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        const QStringList filas = Todo();
        FigurasDeCadaFila();
        for (const auto &l : lotes) {
            const QByteArray lote = l.first.toUtf8();
            const double q = SaldoLote("TIZA", lote.constData());
            EXPECT_GE(q, -1e-9) << lote.constData();
            EXPECT_FALSE(q > 1e-9 && q < 0.001 - 1e-9)
                << lote.constData() << " left at " << q << ": " << filas.join(L(" / ")).toStdString();
            EXPECT_NEAR(q,
                        l.second + Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                         "Anulado = 0 AND NroLote = '%1'").arg(l.first)).toDouble(),
                        1e-9)
                << lote.constData();
        }
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << "saved again: " << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        if (entre(0, 1) == 0) {
            LlamaSalida();
            ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
            QString clave = L("BORRAR");
            f->Toolvex1_Event9(clave);
            ops->msgAnswers.clear();
            EXPECT_TRUE(Todo().isEmpty()) << "annulled: " << Mensajes().toStdString();
            for (const auto &l : lotes)
                EXPECT_NEAR(SaldoLote("TIZA", l.first.toUtf8().constData()), l.second, 1e-9) << "annulled";
        }
        f->hide();
    }
}

// Lines confirmed in units whose lots the person types by hand in the lot
// dialog, in bundles of 7, 12 and 21: the rows add up to the confirmed
// figure exactly, a lot taken in whole pieces gives whole pieces (0,7143 of
// 7 is 5, not 5,0001), each row's figures agree and, saved unchanged, every
// column stays. Once the first of them stored −5,0001 and −4, 9,0001 in all.
TEST_F(UnaPiezaTest, ConfirmedLinesOverTypedLotSharesAddUpToTheConfirmedFigure)
{
    struct Caso {
        int bulto;
        const char *cantidad, *confirmada, *l1, *l2;  // typed: the line, the units confirmed, each lot's share
        double t1, t2;                               // what L1 and L2 give, in units
    };
    const Caso casos[] = {
        {7, "1,2857", "9", "0,7143", "0,5714", 5, 4},
        {7, "0,4286", "3", "0,2857", "0,1429", 2, 1},
        {7, "1,2857", "9", "0,5714", "0,7143", 4, 5},
        {12, "0,4167", "5", "0,3333", "0,0833", 4, 1},
        {12, "0,75", "9", "0,5", "0,25", 6, 3},
        {21, "0,5238", "11", "0,2381", "0,2857", 5, 6},
        // Shares of no whole pieces leave real remainders.
        {7, "0,5", "3,5", "0,3", "0,2", 2.1, 1.4},
        {21, "0,3", "6,3", "0,1", "0,2", 2.1, 4.2},
        {12, "0,6", "7,2", "0,35", "0,25", 4.2, 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "1 BL = " << c.bulto << ", " << c.cantidad << " BL confirmed as " << c.confirmada
                                        << ", L1 " << c.l1 << " and L2 " << c.l2);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("PILA", c.bulto);
        Lotes("PILA", {{L("L1"), 20}, {L("L2"), 20}});
        Nueva("PILA", L(c.confirmada), L(c.cantidad), nullptr, "BL", {{L("L1"), L(c.l1)}, {L("L2"), L(c.l2)}});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0 "
                          "ORDER BY NroLote")),
                  QStringList({L("L1|") + Punto(-stocktexto::LeeCantidad(L(c.l1))) + L("|") + Punto(-c.t1),
                               L("L2|") + Punto(-stocktexto::LeeCantidad(L(c.l2))) + L("|") + Punto(-c.t2)}));
        EXPECT_NEAR(FigurasDeCadaFila(), -stocktexto::LeeCantidad(L(c.confirmada)), 1e-9)
            << "the rows add up to the confirmed figure";
        EXPECT_NEAR(SaldoLote("PILA", "L1"), 20 - c.t1, 1e-9);
        EXPECT_NEAR(SaldoLote("PILA", "L2"), 20 - c.t2, 1e-9);
        const QStringList filas = Todo();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        f->hide();
    }
}

// A confirmed figure that neither restates the line by its factor nor what
// its lots take is made by the one row the crumb rule leaves free, wherever
// it stands: lots taken whole and shares of whole pieces after it give
// those (a lot of 3,0004 taken as 0,1429 of 21 once left the free row at
// 1,6851, the line storing 4,6855 for 4,6842 confirmed; a piece of 7 last
// once took 1,0001).
TEST_F(UnaPiezaTest, TheRowTheCrumbRuleLeavesFreeMakesTheConfirmedFigure)
{
    struct Caso {
        int bulto;
        const char *cantidad, *confirmada;
        std::vector<std::pair<QString, double>> lotes;  // what each lot holds
        Partes partes;                                   // the shares typed
        std::vector<double> dan;                         // what each share gives, in units, by lot
    };
    const Caso casos[] = {
        {21, "0,2231", "4,6842", {{L("Z1"), 2.0004}, {L("Z2"), 6.9996}, {L("Z3"), 3.0004}},
         {{L("Z1"), L("0,0802")}, {L("Z3"), L("0,1429")}}, {1.6842, 3.0004}},
        {7, "0,3429", "2,4001", {{L("L1"), 10}, {L("L2"), 10}}, {{L("L1"), L("0,2")}, {L("L2"), L("0,1429")}},
         {1.4001, 1}},
        {7, "0,5571", "3,8999", {{L("L1"), 10}, {L("L2"), 2.5}}, {{L("L1"), L("0,2")}, {L("L2"), L("0,3571")}},
         {1.3999, 2.5}},
        // Free rows on both sides: the last free one makes the figure.
        {12, "0,5417", "6,5005", {{L("A"), 10}, {L("B"), 0.9998}, {L("C"), 10}},
         {{L("A"), L("0,2")}, {L("B"), L("0,0833")}, {L("C"), L("0,2584")}}, {2.4, 0.9998, 3.1005}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "1 BL = " << c.bulto << ", " << c.cantidad << " BL confirmed as "
                                        << c.confirmada << ", first lot " << c.lotes.front().first.toStdString());
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("PILA", c.bulto);
        Lotes("PILA", c.lotes);
        Nueva("PILA", L(c.confirmada), L(c.cantidad), nullptr, "BL", c.partes);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        QStringList esperadas;
        double migas = 0;
        for (size_t k = 0; k < c.partes.size(); ++k) {
            esperadas << c.partes[k].first + L("|") + Punto(-stocktexto::LeeCantidad(c.partes[k].second)) + L("|") +
                             Punto(-c.dan[k]);
            for (const auto &[lote, q] : c.lotes)
                if (lote == c.partes[k].first && q == c.dan[k])
                    migas += stockcifras::Miga(q);
        }
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0 "
                          "ORDER BY NroLote")),
                  esperadas);
        EXPECT_NEAR(FigurasDeCadaFila(), -(stocktexto::LeeCantidad(L(c.confirmada)) + migas), 1e-9)
            << "the rows add up to the confirmed figure and the crumbs of lots taken whole";
        for (const auto &[lote, q] : c.lotes) {
            double tomado = 0;
            for (size_t k = 0; k < c.partes.size(); ++k)
                tomado += c.partes[k].first == lote ? c.dan[k] : 0;
            EXPECT_NEAR(SaldoLote("PILA", lote.toUtf8().constData()), q - tomado, 1e-9) << lote.toStdString();
        }
        const QStringList filas = Todo();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        f->hide();
    }
}

// A quantity retyped on a line whose units were confirmed: the window
// confirms the pieces the new bundle figure names (0,1429 of 7 is 1 unit,
// once 1,0003), else the figure by the factor, and the line is stored so;
// saved again unchanged, every column stays.
TEST_F(UnaPiezaTest, AQuantityRetypedConfirmsThePiecesItsBundleFigureNames)
{
    const struct {
        int bulto;
        const char *antes, *confirmada, *cantidad, *propuesta;
    } casos[] = {
        {7, "0,2857", "2", "0,1429", "1"},   {7, "0,1429", "1", "0,7143", "5"}, {21, "0,0952", "2", "0,0476", "1"},
        {12, "0,5", "6", "0,4167", "5"},     {12, "0,5", "6", "0,0833", "1"},   {7, "0,2857", "2", "0,3", "2,1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "1 BL = " << c.bulto << ": " << c.antes << " BL confirmed as " << c.confirmada
                                        << ", retyped " << c.cantidad);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Equivalencia("PILA", c.bulto);
        Lotes("PILA", {{L("L1"), 20}});
        Nueva("PILA", L(c.confirmada), L(c.antes));
        ASSERT_FALSE(HasFatalFailure());
        AceptaPropuesta();
        TecleaEnGrilla(1, LA::Cantidad, L(c.cantidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, LA::CantidadEquiv), L(c.propuesta));
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        const double unidades = stocktexto::LeeCantidad(L(c.propuesta));
        EXPECT_EQ(Filas(L("SELECT NroLote, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")),
                  QStringList({L("L1|") + Punto(-stocktexto::LeeCantidad(L(c.cantidad))) + L("|") + Punto(-unidades)}));
        EXPECT_NEAR(SaldoLote("PILA", "L1"), 20 - unidades, 1e-9);
        const QStringList filas = Todo();
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        f->hide();
    }
}

// In the article's own unit nothing is rounded: a figure typed from lots of
// four decimals is stored as typed (once 1234,5677 typed from a lot of
// 1234,5678 stored −1234,5678, silently); and the dialog's proposal over
// lots holding parts of a piece above a thousandth leaves no lot at a crumb
// (0,9964, 0,0041 and 1 for one unit once left 0,0005 in the second, and
// with 5 for two units 4,0005 in the third).
TEST_F(UnaPiezaTest, FiguresInTheArticlesUnitAreStoredAsTypedAndTheProposalMakesNoCrumb)
{
    struct Caso {
        const char *nombre;
        std::vector<std::pair<QString, double>> lotes;
        const char *cantidad;
        Partes partes;               // typed; none: the proposal accepted
        std::vector<double> quedan;  // each lot after
    };
    const std::vector<std::pair<QString, double>> grandes = {{L("L1"), 1234.5678}, {L("L2"), 98765.4321}};
    const std::vector<std::pair<QString, double>> partidos = {{L("A"), 0.9964}, {L("B"), 0.0041}, {L("C"), 1}};
    const std::vector<std::pair<QString, double>> mayor = {{L("A"), 0.9964}, {L("B"), 0.0041}, {L("C"), 5}};
    const std::vector<std::pair<QString, double>> invertidos = {{L("A"), 0.0041}, {L("B"), 0.9964}, {L("C"), 5}};
    const Caso casos[] = {
        {"1234,5677 typed from 1234,5678", grandes, "1234,5677", {{L("L1"), L("1234,5677")}}, {0.0001, 98765.4321}},
        {"98765,432 typed from 98765,4321", grandes, "98765,432", {{L("L2"), L("98765,432")}}, {1234.5678, 0.0001}},
        {"the first lot whole and 0,0001 of the second", grandes, "1234,5679",
         {{L("L1"), L("1234,5678")}, {L("L2"), L("0,0001")}}, {0, 98765.432}},
        {"1234,5677 proposed: the second lot, the first would be left at a crumb", grandes, "1234,5677", {},
         {1234.5678, 97530.8644}},
        {"one unit proposed over 0,9964, 0,0041 and 1", partidos, "1", {}, {0, 0.0041, 0.9964}},
        {"0,0036 typed from 0,0041 stays as typed", partidos, "1", {{L("A"), L("0,9964")}, {L("B"), L("0,0036")}},
         {0, 0.0005, 1}},
        // Lots taken whole in their order would leave the last at a crumb
        // (two units over 0,9964, 0,0041 and 5 once left 4,0005): the
        // proposal passes over a lot so the rest leaves none.
        {"two units proposed over 0,9964, 0,0041 and 5", mayor, "2", {}, {0, 0.0041, 3.9964}},
        {"three units proposed over 0,9964, 0,0041 and 5", mayor, "3", {}, {0, 0.0041, 2.9964}},
        {"two units proposed over 0,0041, 0,9964 and 5", invertidos, "2", {}, {0, 0.9964, 3.0041}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Lotes("PILA", c.lotes);
        Nueva("PILA", QString(), L(c.cantidad), nullptr, "UN", c.partes);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        const QStringList filas = Todo();
        double salida = 0;
        for (size_t k = 0; k < c.lotes.size(); ++k) {
            EXPECT_NEAR(SaldoLote("PILA", c.lotes[k].first.toUtf8().constData()), c.quedan[k], 1e-9)
                << c.lotes[k].first.toStdString() << ": " << filas.join(L(" / ")).toStdString();
            salida += c.lotes[k].second - c.quedan[k];
        }
        EXPECT_NEAR(salida, stocktexto::LeeCantidad(L(c.cantidad)), 1e-9) << "the line as typed";
        LlamaSalida();
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), filas) << "saved again unchanged";
        f->hide();
    }
}

// A seeded run (PIEZATECLEADA_SEMILLA repeats one) over the lot dialog, the
// save's check and the posting: lots holding whole pieces, crumbs an
// earlier version left and parts of pieces; a line in bundles of 7, 12 or
// 21 or in the article's unit, confirmed in units or not; each lot's share
// typed as the whole pieces the dialog writes, as the stock it shows, or as
// any figure it holds. What the dialog accepts the save stores, each row as
// the dialog showed it, its units by a plain model: the lot's holding where
// the row takes it to its last piece (nothing left but its crumb or, in
// bundles, a row's rounding), else the whole pieces its figure names, else
// its figure by the factor; a confirmed line's rows give the confirmed
// figure, the crumbs of lots taken whole beyond it (one that only restates
// the line leaves the dialog's figures). Every lot holds its seed less its
// rows, and saved unchanged every column stays.
TEST_F(UnaPiezaTest, WhatTheLotDialogAcceptsIsStoredAsItShowedIt)
{
    const unsigned semilla = Semilla("PIEZATECLEADA_SEMILLA", 11401);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (PIEZATECLEADA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const auto cuatro = [](double v) { return std::round(v * 10000) / 10000; };
    const auto texto = [](double v) { return T(std::round(v * 10000) / 10000); };
    // A lot's stock as the dialog shows it, a half ten-thousandth to even.
    const auto muestra = [](double v) { return vb::Currency::FromDouble(v).toDouble(); };
    for (int vuelta = 0; vuelta < 24 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        const int bultos[] = {1, 7, 12, 21};
        const int bulto = bultos[entre(0, 3)];
        if (bulto > 1)
            Equivalencia("PILA", bulto);
        const double factor = bulto;
        std::vector<std::pair<QString, double>> lotes;
        Partes partes;
        std::map<QString, double> tiene;
        double linea = 0;
        const int n = entre(1, 4);
        for (int k = 1; k <= n; ++k) {
            const QString lote = L("Z%1").arg(k);
            const int piezas = entre(1, 9);
            double q = piezas;
            switch (entre(0, 3)) {
            case 1: q += 0.0001 * entre(1, 9) * (entre(0, 1) ? 1 : -1); break;  // a crumb
            case 2: q += 0.0001 * entre(10, 9999); break;                        // a part of a piece
            default: break;
            }
            q = cuatro(q);
            lotes.push_back({lote, q});
            tiene[lote] = q;
            // The share: whole pieces as the dialog writes them, the stock
            // it shows, or any figure the lot holds.
            double parte = 0;
            switch (entre(0, 3)) {
            case 0: parte = 0; break;
            case 1: parte = std::min(cuatro(entre(1, piezas) / factor), muestra(q / factor)); break;
            case 2: parte = muestra(q / factor); break;
            default: parte = cuatro(entre(1, int(q * 10000) - 1) / 10000.0 / factor); break;
            }
            if (parte > 0) {
                partes.push_back({lote, texto(parte)});
                linea += parte;
            }
        }
        if (partes.empty())
            continue;
        Lotes("PILA", lotes);
        const QString cantidad = texto(linea);
        // What each lot gives by the model, and the units the line's pieces
        // make (what a person confirms).
        std::map<QString, double> modelo;
        std::map<QString, bool> exacta;
        double unidades = 0, migas = 0;
        for (const auto &[lote, q] : partes) {
            const double parte = stocktexto::LeeCantidad(q), enBase = parte * factor, saldo = tiene[lote];
            const double resto = saldo - std::round(saldo);
            const double miga = std::abs(resto) < 0.001 - 1e-9 ? std::abs(resto) : 0;
            const double holgura = std::max(bulto == 1 ? 0.0 : 0.0001 * factor, miga);
            const double piezas = std::round(enBase);
            // A share that names whole pieces is weighed as those pieces.
            const bool nombra = cuatro(piezas / factor) == parte;
            if (std::abs(saldo - (nombra ? piezas : enBase)) <= holgura + 1e-7) {
                modelo[lote] = saldo;
                exacta[lote] = true;
                // The crumb goes beyond the line's pieces.
                const double suya = miga > 0 ? resto : 0;
                unidades += saldo - suya;
                migas += suya;
            } else {
                exacta[lote] = nombra;
                modelo[lote] = nombra ? piezas : cuatro(enBase);
                unidades += modelo[lote];
            }
        }
        // Confirmed where the model's units agree with the line, as the
        // save's check holds a confirmed figure to it.
        const bool confirma = bulto > 1 && entre(0, 1) == 1 &&
                              (cuatro(unidades / factor) == cuatro(linea) || cuatro(linea * factor) == cuatro(unidades));
        SCOPED_TRACE(testing::Message() << "round " << vuelta << ": 1 BL = " << bulto << ", line " << cantidad.toStdString()
                                        << (confirma ? " confirmed" : "") << ", lots and shares "
                                        << LotesYPartes(lotes, partes));
        QStringList mostrado;
        Nueva("PILA", confirma ? texto(unidades) : QString(), cantidad, nullptr, bulto == 1 ? "UN" : "BL", partes, &mostrado);
        ASSERT_FALSE(HasFatalFailure());
        // A confirmed figure that only restates the line (its figure by the
        // factor, or what its lots take as the dialog gave them, crumbs and
        // all) leaves the lots' figures as the dialog gave them.
        const double dadas = Dadas();
        const bool restablece =
            cuatro(unidades) == stocktexto::Cuatro(linea * factor) || cuatro(unidades) == cuatro(dadas);
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        // Each row as the dialog showed it; its units the model's: exactly
        // where it takes its lot whole or names whole pieces, else within
        // its row's rounding (the line's last such row gives or takes what
        // the others' rounding left of the line).
        const QStringList esperadas = ComoSeMostro(mostrado);
        QStringList vistas;
        double salida = 0;
        for (const QString &fila : Filas(L("SELECT NroLote, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                           "Anulado = 0 ORDER BY NroLote"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            vistas << c[0] + L("|") + T(c[1].toDouble());
            const double ud = -c[2].toDouble(), esperada = modelo[c[0]];
            salida += ud;
            if (exacta[c[0]])
                EXPECT_NEAR(ud, esperada, 1e-9) << fila.toStdString();
            else
                EXPECT_LE(std::abs(ud - esperada), stockcifras::HolguraDeFila(factor) / 2 + 1e-9) << fila.toStdString();
            EXPECT_NEAR(SaldoLote("PILA", c[0].toUtf8().constData()), tiene[c[0]] - ud, 1e-9) << fila.toStdString();
        }
        EXPECT_EQ(vistas, esperadas);
        if (confirma)
            EXPECT_NEAR(salida, restablece ? cuatro(dadas) : unidades + migas, 1e-9) << "the confirmed figure, and the crumbs of lots taken whole: " << Todo().join(L(" / ")).toStdString();
        SinCambios();
        f->hide();
    }
}

// Exits drawn from a seed (BULTOSALAZAR_SEMILLA repeats one) over shapes
// the tables leave out: bundles of 7, 12, 21, 1,5 and 0,5 units; the line
// typed in bundles or in units; its lots' shares typed as whole pieces, as
// the stock the dialog shows, or as any part of it, over lots holding
// crumbs or parts of a piece; its units confirmed or not. Held to plain
// sums, not to a model: each lot ends at what it held plus its live rows,
// never below zero nor (in bundles) at a crumb it did not hold; each row's figures
// agree; a confirmed line's rows give the confirmed figure, the crumbs of
// the lots they took whole beyond it; a share of whole pieces that leaves
// its lot more than a crumb gives those pieces (unconfirmed); called up and saved
// unchanged, every column stays.
TEST_F(UnaPiezaTest, BundleFiguresDrawnAtRandomAddUpToWhatTheStockHolds)
{
    const unsigned semilla = Semilla("BULTOSALAZAR_SEMILLA", 11403);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (BULTOSALAZAR_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const auto cuatro = [](double v) { return std::round(v * 10000) / 10000; };
    const auto muestra = [](double v) { return vb::Currency::FromDouble(v).toDouble(); };
    const double bultos[] = {7, 12, 21, 1.5, 0.5};
    for (int vuelta = 0; vuelta < 20 && !HasFailure(); ++vuelta) {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        const double factor = bultos[entre(0, 4)];
        Equivalencia("PILA", factor);
        const bool enBultos = entre(0, 2) > 0;
        const double porUnidad = enBultos ? factor : 1;  // the line's unit in the article's
        std::vector<std::pair<QString, double>> lotes;
        Partes partes;
        std::map<QString, double> tiene;
        double linea = 0;
        for (int k = 1, n = entre(1, 4); k <= n; ++k) {
            const QString lote = L("B%1").arg(k);
            double q = entre(1, 12);
            switch (entre(0, 3)) {
            case 1: q += 0.0001 * entre(1, 9) * (entre(0, 1) ? 1 : -1); break;
            case 2: q += 0.0001 * entre(10, 9999); break;
            default: break;
            }
            q = cuatro(q);
            lotes.push_back({lote, q});
            tiene[lote] = q;
            // Its stock in the line's unit as the dialog shows it.
            const double stock = muestra(q / porUnidad);
            double parte = 0;
            switch (entre(0, 3)) {
            case 0: break;
            case 1: parte = std::min(cuatro(entre(1, std::max(1, int(q))) / porUnidad), stock); break;
            case 2: parte = stock; break;
            default: parte = cuatro(entre(1, std::max(1, int(stock * 10000) - 1)) / 10000.0); break;
            }
            if (parte > 0) {
                partes.push_back({lote, T(parte)});
                linea += parte;
            }
        }
        if (partes.empty())
            continue;
        linea = cuatro(linea);
        Lotes("PILA", lotes);
        // Confirmed in units (in bundles only) as a person counts what the
        // shares give: each the whole pieces it names, a lot it takes whole
        // its pieces, else its figure by the factor.
        QString confirmada;
        if (enBultos && entre(0, 1) == 1) {
            double c = 0;
            for (const auto &[lote, q] : partes)
                c += stockcifras::PiezasQueDa(stocktexto::LeeCantidad(q), factor, tiene[lote]);
            c = cuatro(c);
            if (cuatro(c / factor) == linea)
                confirmada = T(c);
        }
        SCOPED_TRACE(testing::Message() << "round " << vuelta << ": 1 BL = " << factor << ", line " << T(linea).toStdString()
                                        << (enBultos ? " BL" : " UN")
                                        << (confirmada.isEmpty() ? std::string() : " confirmed " + confirmada.toStdString())
                                        << ", lots and shares " << LotesYPartes(lotes, partes));
        QStringList mostrado;
        Nueva("PILA", confirmada, T(linea), nullptr, enBultos ? "BL" : "UN", partes, &mostrado);
        ASSERT_FALSE(HasFatalFailure());
        // What the lots take as the dialog gave them: a confirmed figure
        // that only restates the line, or that, leaves them so.
        const double dadas = Dadas();
        const double confirmado = stocktexto::LeeCantidad(confirmada);
        const bool restablece = confirmado == stocktexto::Cuatro(linea * factor) || confirmado == cuatro(dadas);
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        FigurasDeCadaFila();
        // The rows show what the dialog showed; each lot holds its seed and
        // its live rows, summed here.
        const QStringList esperadas = ComoSeMostro(mostrado);
        QStringList vistas;
        double salida = 0, migas = 0;
        std::map<QString, double> suma = tiene;
        for (const QString &fila : Filas(L("SELECT NroLote, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                           "Anulado = 0 ORDER BY NroLote"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            vistas << c[0] + L("|") + T(c[1].toDouble());
            const double ud = c[2].toDouble();
            suma[c[0]] += ud;
            salida -= ud;
            if (cuatro(tiene[c[0]] + ud) == 0)
                migas += stockcifras::Miga(tiene[c[0]]);
            // A share of whole pieces that leaves its lot more than a crumb
            // gives those pieces (where no confirmed figure must be made).
            const std::optional<double> piezas = stockcifras::Piezas(c[1].toDouble(), porUnidad);
            if (piezas && porUnidad > 1 && confirmada.isEmpty() && std::abs(tiene[c[0]] + ud) >= stockcifras::kMiga)
                EXPECT_NEAR(ud, *piezas, 1e-9) << fila.toStdString();
        }
        std::sort(vistas.begin(), vistas.end());
        EXPECT_EQ(vistas, esperadas);
        for (const auto &[lote, q] : suma) {
            const double saldo = SaldoLote("PILA", lote.toUtf8().constData());
            EXPECT_NEAR(saldo, q, 1e-9) << lote.toStdString() << ": the balance is its rows' plain sum";
            EXPECT_GE(saldo, -1e-9) << lote.toStdString();
            // (A figure typed in the article's own unit is stored as typed,
            // whatever it leaves.)
            const double miga = stockcifras::Miga(saldo);
            EXPECT_TRUE(!enBultos || miga == 0 || cuatro(miga) == cuatro(stockcifras::Miga(tiene[lote])))
                << lote.toStdString() << " left at a crumb it did not hold: " << saldo;
        }
        if (!confirmada.isEmpty())
            EXPECT_NEAR(salida, restablece ? cuatro(dadas) : confirmado + migas, 1e-9)
                << "the confirmed figure, and the crumbs of lots taken whole: " << Todo().join(L(" / ")).toStdString();
        SinCambios();
        f->hide();
    }
}

} // namespace
