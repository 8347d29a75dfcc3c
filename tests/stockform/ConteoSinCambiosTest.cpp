// A count called up after the stock moved on and saved again: its difference
// is taken against what stood before its place in time (its first save), on
// the call-up and the save alike, so the call-up shows what was counted,
// saved unchanged it stores every row as it was, a counted figure corrected
// by one moves its row by one, and what moved after it stays, however often
// the count or a voucher before it was saved again since. Receipt 10, a
// count of 12, exits of 4 and 3; then the steps of each case. Every balance
// is the figure written here by hand.
#include "LotesAnuladosFixture.h"

namespace {

struct Caso {
    const char *nombre;
    const char *articulo;  // TUERCA, kept without lots; LOTE, counted in its lot L1
    bool previa;           // an exit of 2 stored before the count
    const char *pasos;     // after the exits, in order: "recibo" the receipt saved again, "anulada" the early
                           // exit annulled, "cambiada" it changed to 1, "parte" a line of 1 more added to it,
                           // "salida" it saved again unchanged, "quitada" its first line deleted from it,
                           // "devuelta" a line of 2 typed into it again, "encima" a line of 1 more typed above
                           // its first (the Insert key), "grabado" the count saved again unchanged,
                           // "+1" / "-1" the count corrected by one from what it shows
    const char *fechaRecibo;  // the receipt's date
    const char *fechaConteo;  // the count's date
    const char *muestra;   // the counted figure the last call-up shows
    int corregido;         // added to it before saving (0: saved unchanged)
    double diferencia;     // the count's row after the save
    double stock;          // the article's and the lot's balance after it
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

std::vector<Caso> Casos()
{
    std::vector<Caso> t;
    for (const char *articulo : {"TUERCA", "LOTE"}) {
        const bool lote = QByteArray(articulo) == "LOTE";
        const auto agrega = [&](const char *nombre, bool previa, const char *pasos, const char *fecha,
                                const char *fechaConteo, const char *muestra, double diferencia, double stock) {
            for (int corregido : {0, 1, -1}) {
                // The names outlive the table: gtest keeps them as given.
                static std::vector<std::string> nombres;
                nombres.push_back(std::string(nombre) + (lote ? "EnLote" : "") +
                                  (corregido > 0 ? "Corregido" : corregido < 0 ? "Rebajado" : "SinCambios"));
                t.push_back({nombres.back().c_str(), articulo, previa, pasos, fecha, fechaConteo, muestra, corregido,
                             diferencia + corregido, stock + corregido});
            }
        };
        // 10 + 2 counted to 12, then 7 out: 5.
        agrega("DespuesDeSalidas", false, "", "13/12/2026", "13/12/2026", "12", 2, 5);
        // The receipt, dated the day before the count, saved again after
        // the exits: it still stands before the count.
        agrega("ReciboAnteriorReGrabado", false, "recibo", "12/12/2026", "13/12/2026", "12", 2, 5);
        // The same receipt of the count's own day: saved again after the
        // exits, it keeps its place before the count.
        agrega("ReciboDelDiaReGrabado", false, "recibo", "13/12/2026", "13/12/2026", "12", 2, 5);
        // 2 out before the count (8, counted to 12: +4), 7 after (5), and
        // the early exit annulled (7): the count keeps its +4 over the 10
        // the rows before it now hold.
        agrega("SalidaAnteriorAnulada", true, "anulada", "13/12/2026", "13/12/2026", "14", 4, 7);
        // The early exit changed to 1 (6): the count stands on 9 now.
        agrega("SalidaAnteriorCambiada", true, "cambiada", "13/12/2026", "13/12/2026", "13", 4, 6);
        // The count saved again unchanged, once and twice: still 12.
        agrega("ConteoReGrabado", false, "grabado", "13/12/2026", "13/12/2026", "12", 2, 5);
        agrega("ConteoReGrabadoDosVeces", false, "grabado grabado", "13/12/2026", "13/12/2026", "12", 2, 5);
        // Corrected to 13 (+3, 6), and again to 14 (+4, 7).
        agrega("ConteoCorregido", false, "+1", "13/12/2026", "13/12/2026", "13", 3, 6);
        agrega("ConteoCorregidoDosVeces", false, "+1 +1", "13/12/2026", "13/12/2026", "14", 4, 7);
        // With the early exit (8, +4): lowered to 11 (+3, 4), saved again.
        agrega("ConteoRebajadoYReGrabado", true, "-1 grabado", "13/12/2026", "13/12/2026", "11", 3, 4);
        // The receipt saved again after the count was: both keep their places.
        agrega("ConteoYReciboReGrabados", false, "grabado recibo", "13/12/2026", "13/12/2026", "12", 2, 5);
        // A count dated the day before an exit stored before it: the exit
        // stands before the count (8, counted to 12: +4), then 7 out (5).
        agrega("ConteoFechadoAntesDeUnaSalida", true, "", "12/12/2026", "12/12/2026", "12", 4, 5);
        // The early exit annulled after the count was corrected (13: +5, 8).
        agrega("ConteoCorregidoYSalidaAnulada", true, "+1 anulada", "13/12/2026", "13/12/2026", "15", 5, 8);
        // The early exit given a second part after the count (1 more out,
        // 4): the part stands where it was added, after the count, which
        // still shows its 12 (+4); so it does with the exit saved again
        // unchanged after that, and with the count corrected before it.
        agrega("SalidaAnteriorConOtraParte", true, "parte", "13/12/2026", "13/12/2026", "12", 4, 4);
        agrega("SalidaAnteriorConOtraParteReGrabada", true, "parte salida", "13/12/2026", "13/12/2026", "12", 4, 4);
        agrega("SalidaConOtraParteYConteoReGrabados", true, "parte grabado salida grabado", "13/12/2026", "13/12/2026",
               "12", 4, 4);
        agrega("ConteoCorregidoYOtraParte", true, "+1 parte", "13/12/2026", "13/12/2026", "13", 5, 5);
        // Both parts annulled: only the first stood before the count (14, +4, 7).
        agrega("SalidaConOtraParteAnulada", true, "parte anulada", "13/12/2026", "13/12/2026", "14", 4, 7);
        // The early exit's first line (2) deleted after the count (14), then
        // typed into it again in a later save: a new movement, after the
        // count, which still shows 14.
        agrega("LineaQuitadaYVueltaATeclear", true, "parte quitada devuelta", "13/12/2026", "13/12/2026", "14", 4, 4);
        // The second part typed above the early exit's line (the Insert
        // key): it stands where it was added all the same, after the count,
        // which still shows its 12 (+4); and so when the exit is saved
        // again after that.
        agrega("OtraParteEncima", true, "encima", "13/12/2026", "13/12/2026", "12", 4, 4);
        agrega("OtraParteEncimaReGrabada", true, "encima salida grabado", "13/12/2026", "13/12/2026", "12", 4, 4);
        // The receipt dated before the count, saved again after the early
        // exit got its second part: each row keeps its place.
        agrega("OtraParteYReciboReGrabado", true, "parte recibo", "12/12/2026", "13/12/2026", "12", 4, 4);
    }
    return t;
}

// Vouchers of one article, TUERCA or LOTE (in its lot L1), typed, called up
// and saved from the toolbar.
class ConteosDeUnArticulo : public AnulaYBajaTest {
protected:
    const char *articulo = "TUERCA";
    bool EnLote() const { return QByteArray(articulo) == "LOTE"; }
    Linea Recibido(const char *cantidad) const
    {
        return Recibe(articulo, cantidad, "L1");
    }
    Linea Sacado(const char *cantidad) const
    {
        return Saca(articulo, cantidad, "L1");
    }
    // The count typed on a new voucher and saved from the toolbar: a lot
    // line's dispatch dialog is left with Esc, which keeps its lot.
    void Cuenta(const char *numero, const char *contado, const char *fecha)
    {
        if (EnLote()) {
            ConteoTecleado(L(numero), L("L1"), contado);
            Texto("FECHA", L(fecha));
        } else {
            ops->clear();
            EnBlanco("SI", numero, {{{0, L("TUERCA")}, {1, L("TUERCA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
            f->lEsAlta = true;
            f->DetalleOn(true);
            Texto("FECHA", L(fecha));
            MuestraVentana();
            CantidadTecleada(1, L(contado));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        Graba();
    }
    // The count called up: what it shows, then, typed over by `cambio`
    // (0: saved unchanged), saved.
    QString ConteoGrabado(int cambio, const char *numero = "00000002")
    {
        Llama("SI", numero);
        const QString muestra = f->MSFlexGrid2->TextMatrix(1, 8);
        if (cambio) {
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(1, QString::number(muestra.toInt() + cambio));
            EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->modalAnswers.clear();
        }
        Graba();
        return muestra;
    }
    // The early exit called up, its 2 typed as 1 (a lot line takes the lot
    // dialog's proposal, its lot L1) and saved.
    void SalidaCambiada()
    {
        Llama("VS", "00000005");
        ops->answerModal([](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            w->CmdAceptar->click();
            return w->result();
        });
        CantidadTecleada(1, L("1"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Graba();
        const QString fila = QStringList{L(articulo), EnLote() ? L("L1") : QString(), QString(), L("-1")}.join(L("|"));
        EXPECT_EQ(Vigentes("VS", "00000005"), QStringList(fila));
    }
    // The early exit called up, a line of 1 more of the article typed
    // after its stored one, and saved: its second part.
    void SegundaParte()
    {
        OtraParte("VS", "00000005", Sacado("1"));
        const QString lote = EnLote() ? L("L1") : QString();
        EXPECT_EQ(Vigentes("VS", "00000005"), (QStringList{QStringList{L(articulo), lote, QString(), L("-2")}.join(L("|")),
                                                           QStringList{L(articulo), lote, QString(), L("-1")}.join(L("|"))}));
    }
    // The early exit called up, a blank line opened above its first by the
    // Insert key, a line of 1 more typed there, and saved.
    void ParteEncima()
    {
        Llama("VS", "00000005");
        LineaEncima(Sacado("1"));
        Graba();
        const QString lote = EnLote() ? L("L1") : QString();
        EXPECT_EQ(Vigentes("VS", "00000005"), (QStringList{QStringList{L(articulo), lote, QString(), L("-1")}.join(L("|")),
                                                           QStringList{L(articulo), lote, QString(), L("-2")}.join(L("|"))}));
    }
    // Every stored row of every voucher, but its id.
    QStringList Todas()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), IdDeposito, "
                       "IdPosicion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Anulado FROM V_MV_STOCK "
                       "ORDER BY TC, IdComprobante, Secuencia, NroLote, NroSerie"));
    }
    double Balance()
    {
        return Stock::ControlStock(L("1"), L(articulo), L("UN"));
    }
    // The article's balance, its lot's and its lots' sum are `stock`.
    void Saldos(double stock)
    {
        EXPECT_NEAR(Balance(), stock, 1e-9);
        if (EnLote()) {
            EXPECT_NEAR(Lote("LOTE", "L1"), stock, 1e-9);
            EXPECT_NEAR(SumaDeLotes("LOTE"), stock, 1e-9);
        }
    }
    // The count's one live row holds `diferencia`.
    void Fila(const char *numero, double diferencia)
    {
        const QString fila =
            QStringList{L(articulo), EnLote() ? L("L1") : QString(), QString(), QString::number(diferencia)}.join(L("|"));
        EXPECT_EQ(Vigentes("SI", numero), QStringList(fila)) << numero;
    }
    // The receipt of 10 of the date given, saved.
    void Recibo(const char *fecha)
    {
        ops->clear();
        EnBlanco("IR", "00000001", {Recibido("10")});
        Texto("FECHA", L(fecha));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Graba();
    }
};

class ConteoSinCambiosTest : public ConteosDeUnArticulo, public ::testing::WithParamInterface<Caso> {};

TEST_P(ConteoSinCambiosTest, TheCountKeepsItsRowsAndWhatMovedAfterIt)
{
    const Caso &c = GetParam();
    articulo = c.articulo;
    Recibo(c.fechaRecibo);
    if (c.previa)
        Nuevo("VS", "00000005", {Sacado("2")});
    Cuenta("00000002", "12", c.fechaConteo);
    Nuevo("VS", "00000003", {Sacado("4")});
    Nuevo("VS", "00000004", {Sacado("3")});
    // What the count shows at each call-up: what it counted, plus what the
    // vouchers before it changed since.
    int muestra = 12;
    for (const QString &paso : L(c.pasos).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        SCOPED_TRACE(paso.toStdString());
        if (paso == L("recibo")) {
            Llama("IR", "00000001");
            Graba();
        } else if (paso == L("anulada")) {
            EXPECT_EQ(Anula("VS", "00000005"), QString::fromUtf8("El Comprobante fue anulado con éxito"));
            muestra += 2;
        } else if (paso == L("cambiada")) {
            SalidaCambiada();
            muestra += 1;
        } else if (paso == L("parte")) {
            SegundaParte();
        } else if (paso == L("encima")) {
            ParteEncima();
        } else if (paso == L("quitada")) {
            Llama("VS", "00000005");
            f->MSFlexGrid2->SetTextMatrix(1, 0, QString());
            Graba();
            EXPECT_EQ(Vigentes("VS", "00000005").size(), 1);
            muestra += 2;
        } else if (paso == L("devuelta")) {
            OtraParte("VS", "00000005", Sacado("2"));
            EXPECT_EQ(Vigentes("VS", "00000005").size(), 2);
        } else if (paso == L("salida")) {
            const QStringList antes = Todas();
            Llama("VS", "00000005");
            Graba();
            EXPECT_EQ(Todas(), antes);
        } else {
            const int cambio = paso == L("grabado") ? 0 : paso.toInt();
            EXPECT_EQ(ConteoGrabado(cambio), QString::number(muestra));
            muestra += cambio;
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
    ASSERT_EQ(QString::number(muestra), L(c.muestra)) << "the table's own figure";
    const double antes = c.stock - c.corregido;
    ASSERT_NEAR(Balance(), antes, 1e-9);
    const QStringList guardadas = Todas();

    EXPECT_EQ(ConteoGrabado(c.corregido), L(c.muestra));

    // Every other row as it was; the count's own row moved by the
    // correction only.
    const QStringList ahora = Todas();
    const QString clave = L("SI|000100000002X|");
    QStringList otras, otrasAhora;
    for (const QString &r : guardadas)
        if (!r.startsWith(clave))
            otras << r;
    for (const QString &r : ahora)
        if (!r.startsWith(clave))
            otrasAhora << r;
    EXPECT_EQ(otrasAhora, otras);
    Fila("00000002", c.diferencia);
    if (!c.corregido)
        EXPECT_EQ(ahora, guardadas);
    Saldos(c.stock);
}

INSTANTIATE_TEST_SUITE_P(Conteos, ConteoSinCambiosTest, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Two counts of one article, the older dated the newer's day or the day
// before: receipt 10; C1 counts 12 (+2); exit 3; C2 counts 8 (-1); exit 2
// (6). C1 corrected to 13 moves its row to +3 (7); C2 then shows the 8 it
// counted plus that 1, saved unchanged keeps its -1, and lowered by one
// from what it shows moves its row by one (-2, 6); C1 still shows 13.
struct DosConteos {
    const char *nombre;
    const char *articulo;
    const char *fechaPrimero;  // C1's date; C2's is 13/12/2026
};

void PrintTo(const DosConteos &c, std::ostream *os)
{
    *os << c.nombre;
}

class DosConteosTest : public ConteosDeUnArticulo, public ::testing::WithParamInterface<DosConteos> {};

TEST_P(DosConteosTest, EachCountMovesItsRowByItsOwnCorrectionOnly)
{
    articulo = GetParam().articulo;
    Recibo("12/12/2026");
    Cuenta("00000002", "12", GetParam().fechaPrimero);
    Nuevo("VS", "00000003", {Sacado("3")});
    Cuenta("00000006", "8", "13/12/2026");
    Nuevo("VS", "00000004", {Sacado("2")});
    Fila("00000002", 2);
    Fila("00000006", -1);
    Saldos(6);

    EXPECT_EQ(ConteoGrabado(1, "00000002"), L("12"));
    Fila("00000002", 3);
    Fila("00000006", -1);
    Saldos(7);

    EXPECT_EQ(ConteoGrabado(0, "00000006"), L("9"));
    Fila("00000002", 3);
    Fila("00000006", -1);
    Saldos(7);

    EXPECT_EQ(ConteoGrabado(-1, "00000006"), L("9"));
    Fila("00000002", 3);
    Fila("00000006", -2);
    Saldos(6);

    EXPECT_EQ(ConteoGrabado(0, "00000002"), L("13"));
    Fila("00000002", 3);
    Fila("00000006", -2);
    Saldos(6);
    EXPECT_EQ(ConteoGrabado(0, "00000006"), L("8"));
    Fila("00000006", -2);
    Saldos(6);
}

INSTANTIATE_TEST_SUITE_P(Conteos, DosConteosTest,
                         ::testing::Values(DosConteos{"UnDia", "TUERCA", "13/12/2026"},
                                           DosConteos{"DosDias", "TUERCA", "12/12/2026"},
                                           DosConteos{"UnDiaEnLote", "LOTE", "13/12/2026"},
                                           DosConteos{"DosDiasEnLote", "LOTE", "12/12/2026"}),
                         [](const ::testing::TestParamInfo<DosConteos> &i) { return std::string(i.param.nombre); });

} // namespace
