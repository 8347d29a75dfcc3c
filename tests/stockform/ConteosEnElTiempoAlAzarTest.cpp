// Counts drawn at random among receipts and exits of screws kept without
// lots and of paint counted in its lot, each dated the count's day or the
// day before: counts called up and saved again unchanged or corrected, older
// exits changed and annulled, older receipts saved again. The model keeps
// every voucher in the order of its first save, each count with the
// difference it stores: what stood at a count is what the vouchers placed
// before it hold, and its call-up shows that plus its difference. After
// every step each balance is the model's and the plain sum of the live rows.
// An older exit may also get a second part, a line typed after its stored
// ones: the part is a movement of its own, placed where it was added. An
// older count may get a line of the other article typed into it on a later
// step (a shelf counted later into the same voucher): that line stands
// where it was typed, and is counted against the stock of that moment. An
// older count's line may be deleted and its article typed again in one
// save: it stands where it is typed, and the balance ends at its figure.
#include "LotesAnuladosFixture.h"

#include <random>

namespace {

class ConteosEnElTiempoAlAzarTest : public AnulaYBajaTest {
protected:
    struct Comprobante {
        QString tc, numero, articulo;
        double cantidad = 0;  // signed: what it puts on the balance (a count: its difference)
        bool anulado = false;
        bool parte = false;  // a part added to the voucher after its first save
    };
    std::vector<Comprobante> hechos;  // in the order of their first save
    int siguiente = 1;

    QString Numero() { return QString::number(siguiente++).rightJustified(8, QLatin1Char('0')); }
    static QByteArray Cifra(double v) { return QByteArray::number(v); }

    // What the vouchers of `articulo` before position `hasta` hold.
    double Antes(const QString &articulo, size_t hasta) const
    {
        double s = 0;
        for (size_t i = 0; i < hasta && i < hechos.size(); ++i)
            if (hechos[i].articulo == articulo && !hechos[i].anulado)
                s += hechos[i].cantidad;
        return s;
    }
    double Modelo(const QString &articulo) const { return Antes(articulo, hechos.size()); }
    double Suma(const QString &articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '") + articulo +
                   L("'"))
            .toDouble();
    }
    QStringList Todas()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IFNULL(NroLote, ''), IdUnidad, Cantidad, CantidadUD, "
                       "Anulado FROM V_MV_STOCK ORDER BY TC, IdComprobante, Secuencia, NroLote"));
    }
    // The next lot dialog takes what it proposes.
    void TomaPropuesta()
    {
        ops->answerModal([](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            w->CmdAceptar->click();
            return w->result();
        });
    }
    void Cuenta(const QString &articulo, const QString &numero, double contado, const QString &fecha)
    {
        if (articulo == QStringLiteral("LOTE")) {
            ConteoTecleado(numero, L("L1"), Cifra(contado).constData());
        } else {
            ops->clear();
            EnBlanco("SI", numero, {{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
            f->lEsAlta = true;
            f->DetalleOn(true);
            MuestraVentana();
            CantidadTecleada(1, QString::fromLatin1(Cifra(contado)));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        Texto("FECHA", fecha);
        Graba();
    }
    // Count `numero` called up, a line of `articulo` typed after its stored
    // ones with `contado`, saved.
    void CuentaDespues(const QString &numero, const QString &articulo, double contado)
    {
        Llama("SI", numero.toUtf8().constData());
        LineaDeConteo(articulo, contado);
        Graba();
    }
    // A line of `articulo` typed after the called-up count's lines with
    // `contado`.
    void LineaDeConteo(const QString &articulo, double contado)
    {
        const int fila = LineaLibre();
        Linea l{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
        if (articulo == QStringLiteral("LOTE"))
            l = {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                 {22, L("-1")}, {23, L("|L1|")}, {24, L("||")}};
        for (auto it = l.begin(); it != l.end(); ++it)
            f->MSFlexGrid2->SetTextMatrix(fila, it.key(), it.value());
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, QString::fromLatin1(Cifra(contado)));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
};

TEST_F(ConteosEnElTiempoAlAzarTest, EachCountShowsWhatStoodAtItsPlaceAndMovesByItsCorrection)
{
    const unsigned semilla = SemillaDeConteos(4106);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    // Lines typed into older counts drawn apart, so the other steps draw
    // as they did before such lines were typed.
    std::mt19937 tardias(semilla + 1);
    std::mt19937 retecleadas(semilla + 2);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList articulos{L("TUERCA"), L("LOTE")};
    const QStringList fechas{L("12/12/2026"), L("13/12/2026")};
    const auto cuales = [&](const std::function<bool(const Comprobante &)> &sirve) {
        std::vector<size_t> r;
        for (size_t i = 0; i < hechos.size(); ++i)
            if (!hechos[i].anulado && sirve(hechos[i]))
                r.push_back(i);
        return r;
    };
    for (int paso = 0; paso < 45; ++paso) {
        const QString articulo = articulos[entre(0, 1)];
        const QByteArray art = articulo.toUtf8();
        const int que = entre(0, 12);
        const QString fecha = fechas[entre(0, 1)];
        SCOPED_TRACE(("step " + QString::number(paso) + ": " + QString::number(que) + " " + articulo).toStdString());
        const double stock = Modelo(articulo);
        if (que <= 2 || stock < 1) {
            const QString numero = Numero();
            const double q = entre(1, 9);
            ops->clear();
            EnBlanco("IR", numero, {Recibe(art.constData(), Cifra(q).constData(), "L1")});
            Texto("FECHA", fecha);
            f->lEsAlta = true;
            f->DetalleOn(true);
            MuestraVentana();
            Graba();
            hechos.push_back({L("IR"), numero, articulo, q});
        } else if (que <= 4) {
            const QString numero = Numero();
            const double q = entre(1, int(stock));
            Nuevo("VS", numero.toUtf8().constData(), {Saca(art.constData(), Cifra(q).constData(), "L1")});
            hechos.push_back({L("VS"), numero, articulo, -q});
        } else if (que <= 6) {
            const QString numero = Numero();
            const double contado = entre(0, 15);
            Cuenta(articulo, numero, contado, fecha);
            // A count that finds the stock as it stands posts no row.
            if (Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero + L("X'"))
                    .toInt() > 0)
                hechos.push_back({L("SI"), numero, articulo, contado - stock});
            else
                EXPECT_NEAR(stock, contado, 1e-9);
        } else if (que == 7) {
            // An older receipt or exit saved again unchanged.
            const std::vector<size_t> c = cuales([](const Comprobante &h) { return h.tc != L("SI") && !h.parte; });
            if (!c.empty()) {
                const Comprobante &h = hechos[c[size_t(entre(0, int(c.size()) - 1))]];
                const QStringList antes = Todas();
                Llama(h.tc.toUtf8().constData(), h.numero.toUtf8().constData());
                Graba();
                EXPECT_EQ(Todas(), antes) << h.tc.toStdString() << " " << h.numero.toStdString();
            }
        } else if (que == 8) {
            // An older exit annulled.
            const std::vector<size_t> c = cuales([](const Comprobante &h) { return h.tc == L("VS") && !h.parte; });
            if (!c.empty()) {
                const QString numero = hechos[c[size_t(entre(0, int(c.size()) - 1))]].numero;
                EXPECT_EQ(Anula("VS", numero.toUtf8().constData()),
                          QString::fromUtf8("El Comprobante fue anulado con éxito"))
                    << Mensajes().toStdString();
                // Every part of it.
                for (Comprobante &h : hechos)
                    if (h.tc == L("VS") && h.numero == numero)
                        h.anulado = true;
            }
        } else if (que == 9) {
            // An older exit lowered.
            // Its first line: the voucher's first part.
            const std::vector<size_t> c =
                cuales([](const Comprobante &h) { return h.tc == L("VS") && !h.parte && h.cantidad <= -2; });
            if (!c.empty()) {
                Comprobante &h = hechos[c[size_t(entre(0, int(c.size()) - 1))]];
                const double q = entre(1, int(-h.cantidad) - 1);
                Llama("VS", h.numero.toUtf8().constData());
                TomaPropuesta();
                CantidadTecleada(1, QString::fromLatin1(Cifra(q)));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ops->modalAnswers.clear();
                Graba();
                h.cantidad = -q;
            }
        } else if (que == 12) {
            // An older exit of the article given a second part, as much as
            // the stock allows: a line typed after its stored ones.
            const std::vector<size_t> c =
                cuales([&](const Comprobante &h) { return h.tc == L("VS") && !h.parte && h.articulo == articulo; });
            if (!c.empty() && stock >= 1) {
                const Comprobante h = hechos[c[size_t(entre(0, int(c.size()) - 1))]];
                const double q = entre(1, int(stock));
                OtraParte("VS", h.numero.toUtf8().constData(), Saca(art.constData(), Cifra(q).constData(), "L1"));
                hechos.push_back({L("VS"), h.numero, articulo, -q, false, true});
            }
        } else {
            // An older count corrected by a few, up or down, from what it
            // shows, never taking the balance below zero.
            const std::vector<size_t> c = cuales([](const Comprobante &h) { return h.tc == L("SI"); });
            if (!c.empty()) {
                Comprobante &h = hechos[c[size_t(entre(0, int(c.size()) - 1))]];
                const size_t k = size_t(&h - hechos.data());
                const double muestra = Antes(h.articulo, k) + h.cantidad;
                // A difference of nothing would leave the count no row, and
                // its voucher with it. A line of an older count deleted and
                // typed again stands after this one, so this count can show
                // less than nothing: when no change of a few serves, the
                // count stays as it is.
                const auto sirve = [&](int d) {
                    return d != 0 && muestra + d >= 0 && Modelo(h.articulo) + d >= 0 && h.cantidad + d != 0;
                };
                int cambio = entre(-3, 3);
                if (!sirve(cambio)) {
                    cambio = 0;
                    for (int d : {1, 2, -1, -2, 3, -3})
                        if (sirve(d)) {
                            cambio = d;
                            break;
                        }
                }
                if (cambio != 0) {
                    Llama("SI", h.numero.toUtf8().constData());
                    const int fila = LineaDe(h.articulo);
                    ASSERT_GT(fila, 0) << "count " << h.numero.toStdString();
                    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), QString::number(muestra))
                        << "count " << h.numero.toStdString();
                    ops->answerModal(QDialog::Rejected);
                    CantidadTecleada(fila, QString::number(muestra + cambio));
                    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                    ops->modalAnswers.clear();
                    Graba();
                    h.cantidad += cambio;
                }
            }
        }
        // Now and then an older count of one article gets a line of the
        // other typed into it: counted against the stock as it stands.
        if (std::uniform_int_distribution<int>(0, 5)(tardias) == 0) {
            const std::vector<size_t> c = cuales([&](const Comprobante &h) {
                return h.tc == L("SI") && std::none_of(hechos.begin(), hechos.end(), [&](const Comprobante &o) {
                           return o.tc == L("SI") && o.numero == h.numero && o.articulo != h.articulo;
                       });
            });
            if (!c.empty()) {
                const Comprobante h = hechos[c[size_t(std::uniform_int_distribution<int>(0, int(c.size()) - 1)(tardias))]];
                const QString otro = h.articulo == articulos[0] ? articulos[1] : articulos[0];
                const double contado = std::uniform_int_distribution<int>(0, 15)(tardias);
                const double antes = Modelo(otro);
                const int filas = Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 AND "
                                        "IdComprobante = '0001") + h.numero + L("X'")).toInt();
                SCOPED_TRACE(("a line of " + otro + " typed into count " + h.numero).toStdString());
                CuentaDespues(h.numero, otro, contado);
                ASSERT_FALSE(HasFatalFailure());
                // A line that finds the stock as it stands posts no row.
                if (Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 AND IdComprobante = '0001") +
                        h.numero + L("X'")).toInt() > filas)
                    hechos.push_back({L("SI"), h.numero, otro, contado - antes, false, true});
                else
                    EXPECT_NEAR(antes, contado, 1e-9);
            }
        }
        // Now and then an older count's line is deleted with the Delete key
        // and its article typed again in the same save, a few off what
        // stands without it: a line typed, it stands now and the balance
        // ends at its figure.
        if (std::uniform_int_distribution<int>(0, 4)(retecleadas) == 0) {
            const std::vector<size_t> c = cuales([](const Comprobante &h) { return h.tc == L("SI"); });
            if (!c.empty()) {
                const size_t k = c[size_t(std::uniform_int_distribution<int>(0, int(c.size()) - 1)(retecleadas))];
                const Comprobante h = hechos[k];
                const double sin = Modelo(h.articulo) - h.cantidad;
                double contado = std::max(0.0, sin + std::uniform_int_distribution<int>(-3, 3)(retecleadas));
                if (contado == sin)
                    contado = sin + 1;  // a difference of nothing would leave the line no row
                SCOPED_TRACE(("count " + h.numero + "'s line of " + h.articulo + " deleted and typed again").toStdString());
                Llama("SI", h.numero.toUtf8().constData());
                const int fila = LineaDe(h.articulo);
                ASSERT_GT(fila, 0);
                BorraLinea(fila);
                ASSERT_EQ(LineaDe(h.articulo), 0);
                LineaDeConteo(h.articulo, contado);
                ASSERT_FALSE(HasFatalFailure());
                Graba();
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                hechos[k].anulado = true;
                hechos.push_back({L("SI"), h.numero, h.articulo, contado - sin, false, true});
                EXPECT_NEAR(Total(h.articulo.toUtf8().constData()), contado, 1e-9);
            }
        }
        // Every count line shows what stood at its place plus its
        // difference; one count, saved again unchanged, keeps every row.
        const std::vector<size_t> conteos = cuales([](const Comprobante &h) { return h.tc == L("SI"); });
        for (size_t k : conteos) {
            const Comprobante &h = hechos[k];
            Llama("SI", h.numero.toUtf8().constData());
            const int fila = LineaDe(h.articulo);
            EXPECT_GT(fila, 0) << "count " << h.numero.toStdString();
            if (fila > 0)
                EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), QString::number(Antes(h.articulo, k) + h.cantidad))
                    << "count " << h.numero.toStdString() << " " << h.articulo.toStdString();
        }
        if (!conteos.empty()) {
            const Comprobante &h = hechos[conteos[size_t(entre(0, int(conteos.size()) - 1))]];
            const QStringList antes = Todas();
            Llama("SI", h.numero.toUtf8().constData());
            Graba();
            EXPECT_EQ(Todas(), antes) << "count " << h.numero.toStdString() << " saved again";
        }
        for (const QString &a : articulos) {
            const QByteArray n = a.toUtf8();
            EXPECT_NEAR(Total(n.constData()), Modelo(a), 1e-9) << n.constData();
            EXPECT_NEAR(Suma(a), Modelo(a), 1e-9) << n.constData();
            EXPECT_NEAR(SumaDeLotes(n.constData()), Modelo(a), 1e-9) << n.constData();
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
