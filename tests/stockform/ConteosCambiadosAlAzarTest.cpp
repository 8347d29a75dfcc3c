// Counts drawn at random among receipts, exits and transfers from one
// warehouse to the other (both sides in one voucher) that are changed after
// them (bolts in boxes of ten too): a line's quantity changed, its
// warehouse, article or lot changed,
// a line of its balance typed above it (the Insert key), a line deleted;
// counts of screws, bolts and paint in a lot, in either warehouse, two a
// day, corrected, saved again after a later count, annulled and typed
// again. The model keeps every row with its place in time: a row keeps its
// place while its balance stays (its quantity changed included), a row of
// another balance, or a line added, is a new movement placed where it was
// written. After every step every count called up shows what the rows
// placed before it hold plus its difference, one of them saved again
// unchanged keeps every row, and every balance is the model's and the plain
// sum of the live rows.
#include "LotesAnuladosFixture.h"

#include <random>

namespace {

struct Clave {
    QString articulo, deposito, lote;  // lote: LOTE's only
    bool operator==(const Clave &o) const = default;
};

struct Renglon {
    Clave clave;
    double cantidad = 0;  // signed: what it puts on the balance (a count: its difference)
    double lugar = 0;     // its place in time
    bool enCajas = false; // bolts typed in boxes of ten
};

struct Cpte {
    QString tc, numero;
    std::vector<Renglon> lineas;  // in the grid's order
    bool anulado = false;
};

class ConteosCambiadosAlAzarTest : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() +
               L("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'CJ', 'UN', 10);");
    }
    std::vector<Cpte> hechos;
    double reloj = 0;
    int siguiente = 1;

    QString Numero() { return QString::number(siguiente++).rightJustified(8, QLatin1Char('0')); }
    static QString Cifra(double v) { return QString::number(v); }

    // What the live rows of `clave` placed before `lugar` hold, voucher
    // `fuera` aside (all of them: `lugar` 0).
    double Antes(const Clave &clave, double lugar = 0, const Cpte *fuera = nullptr) const
    {
        double s = 0;
        for (const Cpte &c : hechos)
            if (!c.anulado && &c != fuera)
                for (const Renglon &r : c.lineas)
                    if (r.clave == clave && (lugar == 0 || r.lugar < lugar))
                        s += r.cantidad;
        return s;
    }
    // Whether no line of voucher `c` holds figure `q` of balance `clave`:
    // lines of one balance with the same figures are told apart by nothing
    // a save writes, and a save that changes one of them may leave the
    // earlier place to either.
    static bool Unica(const Cpte &c, const Clave &clave, double q)
    {
        return std::none_of(c.lineas.begin(), c.lineas.end(),
                            [&](const Renglon &r) { return r.clave == clave && r.cantidad == q; });
    }
    static double LugarDe(const Cpte &c)
    {
        double l = 0;
        for (const Renglon &r : c.lineas)
            l = l == 0 ? r.lugar : std::min(l, r.lugar);
        return l;
    }
    // The line as the window is given it: LOTE with its lot (an exit names
    // it with its quantity), the others plain.
    static Linea LineaDe(const char *tc, const Renglon &r)
    {
        const QByteArray art = r.clave.articulo.toUtf8(), q = Cifra(std::abs(r.cantidad)).toUtf8(),
                         lote = r.clave.lote.toUtf8();
        Linea l = r.cantidad > 0 || QByteArray(tc) == "IR" ? Recibe(art.constData(), q.constData(), lote.constData())
                                                           : Saca(art.constData(), q.constData(), lote.constData());
        l[6] = r.clave.deposito;
        if (r.enCajas) {
            l[5] = L("CJ");
            l[8] = Cifra(std::abs(r.cantidad) / 10);
            l[9] = L("10");
            l[32] = L("*");
            l[43] = L("UN");
        }
        return l;
    }
    void Cuenta(const Clave &k, const QString &numero, double contado)
    {
        ops->clear();
        Modo(L("SI"));
        Linea l{{0, k.articulo}, {1, k.articulo}, {5, L("UN")}, {6, k.deposito}, {43, L("UN")}};
        const bool lote = k.articulo == L("LOTE");
        if (lote) {
            l[1] = L("PINTURA");
            l[21] = L("0");
            l[22] = L("-1");
            l[23] = L("|") + k.lote + L("|");
            l[24] = L("||");
        }
        EnBlanco("SI", numero, {l});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        if (lote)
            ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, Cifra(contado));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        Graba();
    }
    // The window in the mode a voucher of type `tc` is typed and called up
    // in: a transfer under the transfers' mode, its number typed.
    void Modo(const QString &tc)
    {
        f->pEsTransferencia = tc == L("TR");
        f->lNumeroManual = tc == L("TR");
    }
    void Llamado(const Cpte &c)
    {
        Modo(c.tc);
        Llama(c.tc.toLatin1().constData(), c.numero.toLatin1().constData());
    }
    // `q` of plain article `articulo` moved from warehouse 1 to 2.
    void Transfiere(const QString &numero, const QString &articulo, double q)
    {
        ops->clear();
        Modo(L("TR"));
        EnBlanco("TR", numero, {{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}}});
        Texto("IdDepositoDestino", L("2"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        CantidadTecleada(1, Cifra(q));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
    }
    QStringList Todas()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IdDeposito, IFNULL(NroLote, ''), IdUnidad, Cantidad, "
                       "CantidadUD, Anulado FROM V_MV_STOCK ORDER BY TC, IdComprobante, Secuencia, NroLote"));
    }
    double Suma(const Clave &k)
    {
        return Uno(L("SELECT IFNULL(SUM(IFNULL(CantidadUD, Cantidad)), 0) FROM V_MV_STOCK WHERE Anulado = 0 "
                       "AND IdArticulo = '") +
                   k.articulo + L("' AND TRIM(IdDeposito) = '") + k.deposito + L("' AND IFNULL(NroLote, '') = '") +
                   k.lote + L("'"))
            .toDouble();
    }
    double Saldo(const Clave &k)
    {
        const QString dep = k.deposito.rightJustified(4, QLatin1Char(' '));
        if (!k.lote.isEmpty())
            return ClsCmnCptes().ObtieneStockLOTE(k.articulo, dep, k.lote);
        return Stock::ControlStock(k.deposito, k.articulo, L("UN"));
    }
};

TEST_F(ConteosCambiadosAlAzarTest, EveryCountShowsWhatWasPlacedBeforeItWhateverChangedAround)
{
    const unsigned semilla = SemillaDeConteos(2917);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    std::vector<Clave> claves;
    for (const char *dep : {"1", "2"}) {
        claves.push_back({L("TUERCA"), L(dep), QString()});
        claves.push_back({L("TORN"), L(dep), QString()});
        claves.push_back({L("LOTE"), L(dep), L("L1")});
        claves.push_back({L("LOTE"), L(dep), L("L2")});
    }
    const auto unaClave = [&] { return claves[size_t(entre(0, int(claves.size()) - 1))]; };
    // Another balance of the same kind of line: its warehouse, its article
    // (screws and bolts) or its lot changed.
    const auto otraClave = [&](Clave k) {
        const int que = entre(0, 1);
        if (que == 0)
            k.deposito = k.deposito == L("1") ? L("2") : L("1");
        else if (k.articulo == L("LOTE"))
            k.lote = k.lote == L("L1") ? L("L2") : L("L1");
        else
            k.articulo = k.articulo == L("TUERCA") ? L("TORN") : L("TUERCA");
        return k;
    };
    const auto cuales = [&](const std::function<bool(const Cpte &)> &sirve) {
        std::vector<size_t> r;
        for (size_t i = 0; i < hechos.size(); ++i)
            if (!hechos[i].anulado && sirve(hechos[i]))
                r.push_back(i);
        return r;
    };
    const auto alguno = [&](const std::vector<size_t> &c) { return c[size_t(entre(0, int(c.size()) - 1))]; };
    // Whether every balance stays at or above zero once `cambia` is applied
    // to a copy of the model.
    const auto sinNegativos = [&](const std::function<void()> &cambia) {
        const std::vector<Cpte> antes = hechos;
        cambia();
        bool bien = true;
        for (const Clave &k : claves)
            bien = bien && Antes(k) >= 0;
        hechos = antes;
        return bien;
    };
    // A stored transfer may be changed.
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    for (int paso = 0; paso < 60; ++paso) {
        const int que = entre(0, 12);
        SCOPED_TRACE("step " + std::to_string(paso) + ": " + std::to_string(que));
        const std::vector<size_t> movs = cuales([](const Cpte &c) { return c.tc != L("SI"); });
        const std::vector<size_t> conteos = cuales([](const Cpte &c) { return c.tc == L("SI"); });
        if (que <= 2 || movs.empty()) {
            // A receipt or an exit of one or two balances.
            Cpte c{que == 0 || movs.empty() ? L("IR") : L("VS"), Numero(), {}};
            const Clave a = unaClave();
            const std::vector<Clave> ks = entre(0, 1) ? std::vector<Clave>{a} : std::vector<Clave>{a, otraClave(a)};
            for (const Clave &k : ks) {
                const bool cajas = k.articulo == L("TORN") && entre(0, 1);
                const int por = cajas ? 10 : 1, tiene = int(Antes(k)) / por;
                if (c.tc == L("VS") && tiene < 1)
                    continue;
                c.lineas.push_back(
                    {k, por * (c.tc == L("IR") ? double(entre(1, 9)) : -double(entre(1, tiene))), 0, cajas});
            }
            if (c.lineas.empty())
                continue;
            std::vector<Linea> lineas;
            for (Renglon &r : c.lineas) {
                lineas.push_back(LineaDe(c.tc.toLatin1().constData(), r));
                r.lugar = ++reloj;
            }
            Modo(c.tc);
            Nuevo(c.tc.toLatin1().constData(), c.numero.toLatin1().constData(), lineas);
            hechos.push_back(c);
        } else if (que == 12) {
            // A transfer of screws or bolts from warehouse 1 to 2: its exit
            // and its entry, each a row of its own.
            const Clave desde = claves[size_t(entre(0, 1))];
            const int tiene = int(Antes(desde));
            if (tiene < 1)
                continue;
            const double q = entre(1, tiene);
            Cpte c{L("TR"), Numero(), {{desde, -q, ++reloj}, {{desde.articulo, L("2"), QString()}, q, ++reloj}}};
            Transfiere(c.numero, desde.articulo, q);
            hechos.push_back(c);
        } else if (que <= 4) {
            // A count of a balance, as found or a few off.
            const Clave k = unaClave();
            const double tiene = Antes(k), contado = std::max(0.0, tiene + entre(-2, 3));
            const QString numero = Numero();
            Cuenta(k, numero, contado);
            if (contado != tiene)
                hechos.push_back({L("SI"), numero, {{k, contado - tiene, ++reloj}}});
            else
                EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero +
                              L("X'")),
                          L("0"));
        } else if (que == 5) {
            // A plain line's quantity changed: the row keeps its place.
            // A transfer's two sides change together.
            const std::vector<size_t> c = cuales([](const Cpte &h) {
                return h.tc != L("SI") && h.lineas.front().clave.articulo != L("LOTE");
            });
            if (c.empty())
                continue;
            Cpte &h = hechos[alguno(c)];
            const double q = (h.tc == L("IR") ? 1 : -1) * entre(1, 9) * (h.lineas.front().enCajas ? 10 : 1);
            const auto cambia = [&] {
                h.lineas.front().cantidad = q;
                if (h.tc == L("TR"))
                    h.lineas.back().cantidad = -q;
            };
            if (!Unica(h, h.lineas.front().clave, q) || !sinNegativos(cambia))
                continue;
            Llamado(h);
            CantidadTecleada(1, Cifra(std::abs(q) / (h.lineas.front().enCajas ? 10 : 1)));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            Graba();
            cambia();
        } else if (que == 6) {
            // A line's warehouse, article or lot changed: a new movement.
            const std::vector<size_t> c = cuales([](const Cpte &h) { return h.tc == L("IR") || h.tc == L("VS"); });
            if (c.empty())
                continue;
            Cpte &h = hechos[alguno(c)];
            const size_t i = size_t(entre(0, int(h.lineas.size()) - 1));
            const Clave k = otraClave(h.lineas[i].clave);
            if ((h.lineas[i].enCajas && k.articulo != h.lineas[i].clave.articulo) ||
                std::any_of(h.lineas.begin(), h.lineas.end(), [&](const Renglon &r) { return r.clave == k; }) ||
                !sinNegativos([&] { h.lineas[i].clave = k; }))
                continue;
            Llamado(h);
            Renglon nuevo = h.lineas[i];
            nuevo.clave = k;
            const Linea l = LineaDe(h.tc.toLatin1().constData(), nuevo);
            for (int col : {0, 1, 6, 23, 24})
                if (l.contains(col))
                    f->MSFlexGrid2->SetTextMatrix(int(i) + 1, col, l.value(col));
            Graba();
            nuevo.lugar = ++reloj;
            h.lineas[i] = nuevo;
        } else if (que == 7) {
            // A line of a balance the voucher holds typed above its lines
            // (the Insert key): a new movement, whatever its figure.
            const std::vector<size_t> c = cuales([](const Cpte &h) { return h.tc == L("IR") || h.tc == L("VS"); });
            if (c.empty())
                continue;
            Cpte &h = hechos[alguno(c)];
            Renglon nuevo = h.lineas.front();
            nuevo.cantidad = (h.tc == L("IR") ? 1 : -1) * entre(1, 4) * (nuevo.enCajas ? 10 : 1);
            if (!Unica(h, nuevo.clave, nuevo.cantidad) || !sinNegativos([&] { h.lineas.push_back(nuevo); }))
                continue;
            Llamado(h);
            LineaEncima(LineaDe(h.tc.toLatin1().constData(), nuevo));
            Graba();
            nuevo.lugar = ++reloj;
            h.lineas.insert(h.lineas.begin(), nuevo);
        } else if (que == 8) {
            // A voucher's other line deleted.
            const std::vector<size_t> c =
                cuales([](const Cpte &h) { return (h.tc == L("IR") || h.tc == L("VS")) && h.lineas.size() > 1; });
            if (c.empty())
                continue;
            Cpte &h = hechos[alguno(c)];
            const size_t i = size_t(entre(0, int(h.lineas.size()) - 1));
            if (!sinNegativos([&] { h.lineas.erase(h.lineas.begin() + long(i)); }))
                continue;
            Llamado(h);
            f->MSFlexGrid2->RemoveItem(int(i) + 1);
            Graba();
            h.lineas.erase(h.lineas.begin() + long(i));
        } else if (que <= 10 && !conteos.empty()) {
            // A count corrected by a few from what it shows, never to a
            // difference of nothing nor below zero.
            Cpte &h = hechos[alguno(conteos)];
            Renglon &r = h.lineas.front();
            const double muestra = Antes(r.clave, r.lugar, &h) + r.cantidad;
            int cambio = entre(-2, 2);
            const auto sirve = [&](int d) {
                return d != 0 && muestra + d >= 0 && Antes(r.clave) + d >= 0 && r.cantidad + d != 0;
            };
            if (!sirve(cambio))
                cambio = sirve(1) ? 1 : 2;
            Llamado(h);
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(muestra)) << "count " << h.numero.toStdString();
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(1, Cifra(muestra + cambio));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->modalAnswers.clear();
            Graba();
            r.cantidad += cambio;
        } else if (!conteos.empty()) {
            // A count annulled and typed again as it showed: a new count,
            // placed now.
            Cpte &h = hechos[alguno(conteos)];
            const Renglon r = h.lineas.front();
            const double muestra = Antes(r.clave, r.lugar, &h) + r.cantidad;
            if (!sinNegativos([&] { h.anulado = true; }))
                continue;
            Modo(h.tc);
            EXPECT_EQ(Anula("SI", h.numero.toLatin1().constData()),
                      QString::fromUtf8("El Comprobante fue anulado con éxito"))
                << Mensajes().toStdString();
            h.anulado = true;
            const QString numero = Numero();
            const double tiene = Antes(r.clave);
            // What it counted is typed again, or nothing where the rows
            // placed before it hold less than its difference takes out.
            const double contado = std::max(0.0, muestra);
            Cuenta(r.clave, numero, contado);
            if (contado != tiene)
                hechos.push_back({L("SI"), numero, {{r.clave, contado - tiene, ++reloj}}});
        }
        if (::testing::Test::HasFatalFailure())
            return;
        // Every count shows what stood at its place plus its difference;
        // one of them saved again unchanged keeps every row.
        const std::vector<size_t> todos = cuales([](const Cpte &c) { return c.tc == L("SI"); });
        for (size_t i : todos) {
            const Cpte &h = hechos[i];
            const Renglon &r = h.lineas.front();
            Llamado(h);
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), Cifra(Antes(r.clave, LugarDe(h), &h) + r.cantidad))
                << "count " << h.numero.toStdString() << " of " << r.clave.articulo.toStdString() << " "
                << r.clave.deposito.toStdString() << " " << r.clave.lote.toStdString();
        }
        if (!todos.empty()) {
            const Cpte &h = hechos[alguno(todos)];
            const QStringList antes = Todas();
            Llamado(h);
            Graba();
            EXPECT_EQ(Todas(), antes) << "count " << h.numero.toStdString() << " saved again";
        }
        for (const Clave &k : claves) {
            const std::string n = (k.articulo + L(" ") + k.deposito + L(" ") + k.lote).toStdString();
            EXPECT_NEAR(Suma(k), Antes(k), 1e-9) << n;
            EXPECT_NEAR(Saldo(k), Antes(k), 1e-9) << n;
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
