// A serial's history holds at every place and on every change. Drills (kept
// by serial) received, issued and lent between two and three warehouses,
// and kits whose inputs are a drill bit (by serial) or a sensor (by lot and
// serial), typed in the stock window, called up and saved unchanged, then
// changed (lowered, a line deleted, typed over, a serial corrected, a line
// added on a later day) and annulled in every order: every stored history
// is possible at every place and moment, a refusal stores nothing and names
// a step that can be taken now, and following the words undoes everything.
#include "GrabacionFixture.h"

#include "stock/Stock.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace {

struct Guardado {
    QString tc, numero;
    bool operator==(const Guardado &o) const { return tc == o.tc && numero == o.numero; }
};

std::string Nombre(const Guardado &g)
{
    return (g.tc + QStringLiteral(" ") + g.numero.right(2)).toStdString();
}

class HistoriaDeSerieTest : public GrabacionConDialogosTest {
protected:
    static QString L_(const char *t) { return QString::fromUtf8(t); }
    // Drills (TALADRO, by serial); KITM takes a drill bit (MECHA, by serial)
    // and a nail, KIT3 a sensor (by lot and serial) and a nail. Bits and
    // sensors M5 to M8 in stock at warehouse 1, with nails and kits.
    QString Datos() const override
    {
        return GrabacionConDialogosTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR';
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   3', 'OBRA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TALADRO', 'TALADRO', 'UN', 50, 1, 0, 0), ('SENSOR', 'SENSOR', 'UN', 90, 1, 1, 0),
    ('MECHA', 'MECHA', 'UN', 30, 1, 0, 0), ('CLAVO', 'CLAVO', 'UN', 1, 0, 0, 0),
    ('KIT3', 'KIT DE SENSOR', 'UN', 100, 0, 0, 0), ('KITM', 'KIT DE MECHA', 'UN', 40, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KIT3', 'SENSOR', NULL, 1), ('KIT3', 'CLAVO', NULL, 1), ('KITM', 'MECHA', NULL, 1), ('KITM', 'CLAVO', NULL, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase) VALUES
    ('AJP', '000100000001X', 'CLAVO', NULL, NULL, 'UN', '   1', 100, 100, 'UN'),
    ('AJP', '000100000001X', 'KIT3', NULL, NULL, 'UN', '   1', 20, 20, 'UN'),
    ('AJP', '000100000001X', 'KITM', NULL, NULL, 'UN', '   1', 20, 20, 'UN'),
    ('AJP', '000100000001X', 'SENSOR', 'L1', 'M5', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'SENSOR', 'L1', 'M6', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'SENSOR', 'L1', 'M7', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'SENSOR', 'L1', 'M8', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'MECHA', NULL, 'M5', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'MECHA', NULL, 'M6', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'MECHA', NULL, 'M7', 'UN', '   1', 1, 1, 'UN'),
    ('AJP', '000100000001X', 'MECHA', NULL, 'M8', 'UN', '   1', 1, 1, 'UN');
)");
    }
    void TearDown() override
    {
        f->hide();
        GrabacionConDialogosTest::TearDown();
    }

    // A cleared window holding a new voucher `tc` `numero` from warehouse
    // `deposito` (a transfer's destination `destino`).
    void Nuevo(const QString &tc, const QString &numero, const QString &deposito = L_("1"),
               const QString &destino = QString())
    {
        ops->clear();
        f->lHayError = false;
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->pEsTransferencia = tc == L("TR");
        f->lNumeroManual = tc == L("TR");
        Comprobante(tc, numero, {}, deposito);
        if (f->pEsTransferencia)
            Texto("IdDepositoDestino", destino);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    // A drill line `fila` typed: its article, then, for what enters, the
    // serial typed into the serial dialog, for what leaves the serial picked
    // among those the dialog lists; then its quantity.
    void TecleaTaladro(int fila, const QString &serie, bool entra)
    {
        TecleaEnGrilla(fila, 0, L("TALADRO\r"));
        if (entra)
            TecleaSeries({serie});
        else
            EligeSerie(serie);
        CantidadTecleada(fila, L("1"));
    }
    // The exit's serial dialog answered: serial `serie` picked (1 typed on
    // its row), then Aceptar.
    void EligeSerie(const QString &serie)
    {
        ops->answerModal([serie](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                if ((g.TextMatrix(r, 0) + g.TextMatrix(r, 1)).trimmed() == serie) {
                    g.SetRowCol(r, 3);
                    Tecla(&g, Qt::Key_unknown, QStringLiteral("1"));
                    Tecla(w->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
                    break;
                }
            w->CmdAceptar->click();
            return w->result();
        });
    }
    // The toolbar's `clave` pressed, its boxes answered as queued: whether
    // the window kept no error; what the boxes said in `dicho`.
    bool Boton(QString clave, QString &dicho)
    {
        f->Toolvex1_Event9(clave);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return !f->lHayError;
    }
    // Saved from the toolbar: whether it stored.
    bool Guarda(QString &dicho)
    {
        if (f->lHayError) {
            dicho = ops->prompts().join(L(" | "));
            return false;
        }
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        return Boton(L("GRABAR"), dicho);
    }
    // A drill's receipt, exit or transfer of one serial, typed and saved.
    bool Taladro(const Guardado &g, const QString &serie, const QString &deposito = L_("1"),
                 const QString &destino = QString())
    {
        Nuevo(g.tc, g.numero, deposito, destino);
        TecleaTaladro(1, serie, g.tc == L("IR"));
        QString dicho;
        const bool hecho = Guarda(dicho);
        EXPECT_TRUE(hecho) << Nombre(g) << " of " << serie.toStdString() << ": " << dicho.toStdString();
        return hecho;
    }
    // A voucher of `kits` of `kit` typed and saved.
    bool Kits(const Guardado &g, const QString &kit, int kits, QString &dicho)
    {
        Nuevo(g.tc, g.numero);
        TecleaEnGrilla(1, 0, kit + L("\r") + QString::number(kits) + L("\r"));
        return Guarda(dicho);
    }
    void Llama(const Guardado &g)
    {
        ops->clear();
        f->lHayError = false;
        f->pEsTransferencia = g.tc == L("TR");
        f->lNumeroManual = g.tc == L("TR");
        LlamaPorNumero(g.tc, g.numero);
        MuestraVentana();
    }
    // Called up and saved again unchanged: its rows stay as they were.
    void OtraVez(const Guardado &g)
    {
        const QStringList antes = Suyas(g);
        Llama(g);
        QString dicho;
        EXPECT_TRUE(Guarda(dicho)) << Nombre(g) << " saved again unchanged: " << dicho.toStdString();
        EXPECT_EQ(Suyas(g), antes) << Nombre(g) << " saved again unchanged";
    }
    // Called up and annulled from the toolbar: whether its rows are gone.
    bool Anula(const Guardado &g, QString &dicho)
    {
        Llama(g);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        Boton(L("BORRAR"), dicho);
        return !Vivo(g);
    }
    bool Vivo(const Guardado &g)
    {
        return !Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = '") + g.tc + L("' AND IdComprobante = '0001") + g.numero +
                      L("X' AND Anulado = 0"))
                    .isEmpty();
    }
    // A voucher's live rows and its consumption's, as stored.
    QStringList Suyas(const Guardado &g)
    {
        const QString id = L("'0001") + g.numero + L("X'");
        return Filas(L("SELECT m.TC, RTRIM(m.IdArticulo), m.IdDeposito, IFNULL(RTRIM(m.NroLote), ''), "
                       "IFNULL(RTRIM(m.NroSerie), ''), m.CantidadUD FROM V_MV_STOCK m WHERE m.Anulado = 0 AND ((m.TC = '") +
                     g.tc + L("' AND m.IdComprobante = ") + id + L(") OR (m.TC = 'PE' AND m.Tc_Origen = '") + g.tc +
                     L("' AND m.IdComprobante_Origen = ") + id + L(")) ORDER BY m.TC, m.Secuencia, m.ID"));
    }
    // Every live row and kept balance, to see that a refusal changed none.
    QStringList Todo()
    {
        return Filas(L("SELECT ID, Anulado FROM V_MV_STOCK ORDER BY ID")) +
               Filas(L("SELECT IdArticulo, IdDeposito, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), IFNULL(IdPosicion, "
                       "''), CANTIDAD FROM STK_SERIES_Y_LOTES ORDER BY 1, 2, 3, 4, 5"));
    }
    // Each moment of a serial's history that holds no piece and not one, at
    // one place (warehouse, lot, position) or in all of them: its live rows
    // in the order of their places (the rows of one place together), summed
    // from nothing. Empty when every history is possible, and the kept
    // balances are the rows' sums.
    QStringList Imposibles()
    {
        QStringList malas;
        const QStringList filas = Filas(
            L("SELECT RTRIM(m.IdArticulo) || '/' || RTRIM(m.NroSerie), CAST(COALESCE(p.Lugar, m.ID) AS REAL), "
              "m.IdDeposito || '/' || IFNULL(RTRIM(m.NroLote), '') || '/' || IFNULL(RTRIM(m.IdPosicion), ''), "
              "m.CantidadUD FROM V_MV_STOCK m LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.Anulado = 0 AND "
              "IFNULL(RTRIM(m.NroSerie), '') <> '' ORDER BY 1, 2, m.ID"));
        const auto fuera = [](double v) { return std::abs(v) > 1e-9 && std::abs(v - 1) > 1e-9; };
        QString serie;
        QMap<QString, double> porLugar;
        double total = 0;
        for (int i = 0; i < filas.size(); ++i) {
            const QStringList c = filas[i].split(QLatin1Char('|'));
            if (c[0] != serie) {
                porLugar.clear();
                total = 0;
            }
            serie = c[0];
            porLugar[c[2]] += c[3].toDouble();
            total += c[3].toDouble();
            const bool finDelMomento =
                i + 1 == filas.size() || filas[i + 1].section(QLatin1Char('|'), 0, 1) != c[0] + L("|") + c[1];
            if (!finDelMomento)
                continue;
            if (fuera(total))
                malas << serie + L(" at ") + c[1] + L(": ") + QString::number(total);
            for (auto it = porLugar.cbegin(); it != porLugar.cend(); ++it)
                if (fuera(it.value()))
                    malas << serie + L(" at ") + c[1] + L(" in ") + it.key() + L(": ") + QString::number(it.value());
        }
        const QString clave = L("RTRIM(IdArticulo), IdDeposito, IFNULL(RTRIM(NroLote), ''), RTRIM(NroSerie)");
        if (Filas(L("SELECT ") + clave + L(", ROUND(SUM(CANTIDAD), 4) FROM STK_SERIES_Y_LOTES WHERE NroSerie <> '' "
                                           "GROUP BY ") +
                  clave + L(" HAVING ABS(SUM(CANTIDAD)) > 0.00001 ORDER BY 1, 2, 3, 4")) !=
            Filas(L("SELECT ") + clave + L(", ROUND(SUM(CantidadUD), 4) FROM V_MV_STOCK WHERE Anulado = 0 AND NroSerie <> "
                                           "'' GROUP BY ") +
                  clave + L(" HAVING ABS(SUM(CantidadUD)) > 0.00001 ORDER BY 1, 2, 3, 4")))
            malas << L("the kept serial balances are not the rows' sum");
        return malas;
    }

    // The step a refusal names: a voucher to annul, or a voucher's line to
    // delete (its article and serial).
    struct Paso {
        Guardado comprobante;
        QString articulo, serie;  // empty: annul the voucher
        bool Vacio() const { return comprobante.tc.isEmpty(); }
    };
    // The step in refusal `dicho` of a change to `g`.
    static Paso PasoNombrado(const QString &dicho, const Guardado &g)
    {
        static const QRegularExpression ese(
            QStringLiteral("con el comprobante (\\S+) 0001-(\\d{8})-X; anule primero ese comprobante\\."));
        static const QRegularExpression otro(QStringLiteral("; anule primero el comprobante (\\S+) 0001-(\\d{8})-X\\."));
        static const QRegularExpression linea(QStringLiteral(
            "; borre primero (?:del comprobante (\\S+) 0001-(\\d{8})-X|de este comprobante) su línea de (\\S+) que "
            "mueve la serie (\\S+)\\."));
        Paso p;
        if (const auto m = ese.match(dicho); m.hasMatch())
            p.comprobante = {m.captured(1), m.captured(2)};
        else if (const auto m = otro.match(dicho); m.hasMatch())
            p.comprobante = {m.captured(1), m.captured(2)};
        else if (const auto m = linea.match(dicho); m.hasMatch()) {
            p.comprobante = m.captured(1).isEmpty() ? g : Guardado{m.captured(1), m.captured(2)};
            p.articulo = m.captured(3);
            p.serie = m.captured(4);
        }
        return p;
    }
    // The step taken: the voucher annulled, or called up and its last line
    // of that article deleted and saved. Whether it stored.
    bool Da(const Paso &p, QString &dicho)
    {
        if (p.articulo.isEmpty())
            return Anula(p.comprobante, dicho);
        Llama(p.comprobante);
        int ultima = 0;
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            if (f->MSFlexGrid2->TextMatrix(r, 0).trimmed() == p.articulo)
                ultima = r;
        if (ultima == 0) {
            dicho = L("no line of ") + p.articulo;
            return false;
        }
        const QStringList antes = Suyas(p.comprobante);
        BorraLinea(ultima);
        return Guarda(dicho) && Suyas(p.comprobante) != antes;
    }
    // A change held to the rule: stored with every history possible, or
    // refused with nothing changed, naming a step that can be taken now of a
    // live voucher. `cambia` makes the change; whether it stored, and the
    // step named in `paso`.
    bool Revisa(const std::function<bool(QString &)> &cambia, const Guardado &g, const std::vector<Guardado> &vivos,
                const std::string &que, Paso *paso = nullptr)
    {
        const QStringList antes = Todo();
        QString dicho;
        const bool hecho = cambia(dicho);
        if (hecho) {
            EXPECT_EQ(Imposibles(), QStringList()) << que;
            return true;
        }
        EXPECT_EQ(Todo(), antes) << que << ", refused: " << dicho.toStdString();
        const Paso p = PasoNombrado(dicho, g);
        EXPECT_TRUE(std::find(vivos.begin(), vivos.end(), p.comprobante) != vivos.end() &&
                    (p.comprobante != g || !p.articulo.isEmpty()))
            << que << ": the refusal names no step of a live voucher: " << dicho.toStdString();
        if (paso)
            *paso = p;
        return false;
    }
    // Voucher `g` annulled, following the steps each refusal names (each
    // taken must store) until it goes: whether it did; the vouchers the
    // steps annulled leave `vivos`.
    bool AnulaSiguiendo(const Guardado &g, std::vector<Guardado> &vivos, const std::string &que)
    {
        for (int vuelta = 0; vuelta < 40; ++vuelta) {
            if (!Vivo(g)) {
                vivos.erase(std::remove(vivos.begin(), vivos.end(), g), vivos.end());
                return true;
            }
            Paso p;
            QString dicho;
            if (Revisa([&](QString &d) { return Anula(g, d); }, g, vivos, que + ", " + Nombre(g) + " annulled", &p)) {
                vivos.erase(std::remove(vivos.begin(), vivos.end(), g), vivos.end());
                return true;
            }
            if (p.Vacio() || (p.comprobante == g && p.articulo.isEmpty()))
                return false;
            const std::string paso = que + ", the step named: " + Nombre(p.comprobante) +
                                     (p.articulo.isEmpty() ? " annulled" : " less its line of " + p.articulo.toStdString());
            if (!Da(p, dicho)) {
                ADD_FAILURE() << paso << ": " << dicho.toStdString();
                return false;
            }
            EXPECT_EQ(Imposibles(), QStringList()) << paso;
            if (!Vivo(p.comprobante))
                vivos.erase(std::remove(vivos.begin(), vivos.end(), p.comprobante), vivos.end());
        }
        ADD_FAILURE() << que << ": " << Nombre(g) << " not annulled by following the words";
        return false;
    }
    // The vouchers of `cadena` annulled in `orden`, each by following the
    // words; in the end none is live and the serials stand as the case
    // began (`series`: article|warehouse|serial|quantity).
    void DeshaceEnOrden(const std::vector<Guardado> &cadena, const std::vector<int> &orden, const QStringList &series,
                        const std::string &que)
    {
        std::vector<Guardado> vivos = cadena;
        for (int k : orden)
            AnulaSiguiendo(cadena[size_t(k)], vivos, que);
        EXPECT_TRUE(vivos.empty()) << que;
        EXPECT_EQ(Series(), series) << que;
    }
    QStringList Series()
    {
        return Filas(L("SELECT RTRIM(IdArticulo), TRIM(IdDeposito), RTRIM(NroSerie), CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "WHERE NroSerie <> '' AND CANTIDAD <> 0 ORDER BY 1, 3, 2"));
    }
    // The chain saved again: every row of the vouchers as first stored.
    void Revive() { Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 0 WHERE TC <> 'AJP'")); }
    static std::string EnOrden(const std::vector<Guardado> &cadena, const std::vector<int> &orden)
    {
        std::string s = "order";
        for (int k : orden)
            s += " " + Nombre(cadena[size_t(k)]);
        return s;
    }
    static const QStringList &SeriesAlEmpezar()
    {
        static const QStringList s{L_("MECHA|1|M5|1"),  L_("MECHA|1|M6|1"),  L_("MECHA|1|M7|1"),  L_("MECHA|1|M8|1"),
                                   L_("SENSOR|1|M5|1"), L_("SENSOR|1|M6|1"), L_("SENSOR|1|M7|1"), L_("SENSOR|1|M8|1")};
        return s;
    }
};

// A drill received at 1 (IR 10), lent to 2 (TR 11), brought back
// (TR 12), each transfer called up and saved unchanged, then issued (VS 13)
// or not, and lent through three warehouses (1 to 2 to 3 to 1). IR 10's
// annulment is refused: the drill would leave warehouse 1 at TR 11 where it
// no longer was; the refusal names the latest transfer, which can be
// annulled now. Then every order of annulments, each followed by the words.
TEST_F(HistoriaDeSerieTest, ADrillLentBetweenWarehousesIsUndoneInEveryOrderByTheNamedSteps)
{
    struct Caso {
        const char *nombre;
        std::vector<std::pair<QString, QString>> idas;  // each transfer's warehouses
        bool sale;                                      // issued at the end
    };
    const Caso casos[] = {
        {"lent to 2 and back", {{L_("1"), L_("2")}, {L_("2"), L_("1")}}, false},
        {"lent to 2 and back, then issued", {{L_("1"), L_("2")}, {L_("2"), L_("1")}}, true},
        {"through three warehouses", {{L_("1"), L_("2")}, {L_("2"), L_("3")}, {L_("3"), L_("1")}}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
        std::vector<Guardado> cadena{{L("IR"), L("00000010")}};
        ASSERT_TRUE(Taladro(cadena.back(), L("S1")));
        int n = 11;
        for (const auto &[de, a] : c.idas) {
            cadena.push_back({L("TR"), QStringLiteral("%1").arg(n++, 8, 10, QLatin1Char('0'))});
            ASSERT_TRUE(Taladro(cadena.back(), L("S1"), de, a));
        }
        for (const Guardado &g : cadena)
            if (g.tc == L("TR"))
                OtraVez(g);
        if (c.sale) {
            cadena.push_back({L("VS"), QStringLiteral("%1").arg(n++, 8, 10, QLatin1Char('0'))});
            ASSERT_TRUE(Taladro(cadena.back(), L("S1")));
        }
        ASSERT_EQ(Imposibles(), QStringList());

        // What the person is told: the drill leaves warehouse 1 at TR 11,
        // and the latest voucher goes first.
        const QStringList antes = Todo();
        QString dicho;
        EXPECT_FALSE(Anula(cadena.front(), dicho));
        EXPECT_EQ(dicho, L("Confirma la baja de este registro? | ¿Realmente desea anular este comprobante? | El "
                           "Comprobante no fue anulado\r\n\r\nEl artículo TALADRO no se puede anular: la serie S1 en el "
                           "depósito 1 (CENTRAL) quedaría en -1 UN: sale después con el comprobante TR 0001-00000011-X; "
                           "anule primero el comprobante ") +
                             cadena.back().tc + L(" 0001-") + cadena.back().numero + L("-X."));
        EXPECT_EQ(Todo(), antes);
        // A save deleting IR 10's line is the same change.
        Llama(cadena.front());
        BorraLinea(1);
        EXPECT_FALSE(Guarda(dicho));
        EXPECT_TRUE(dicho.contains(L("anule primero el comprobante ") + cadena.back().tc)) << dicho.toStdString();
        EXPECT_EQ(Todo(), antes);

        std::vector<int> orden(cadena.size());
        for (size_t k = 0; k < orden.size(); ++k)
            orden[k] = int(k);
        do {
            Revive();
            DeshaceEnOrden(cadena, orden, SeriesAlEmpezar(), c.nombre + std::string(", ") + EnOrden(cadena, orden));
        } while (std::next_permutation(orden.begin(), orden.end()) && !HasFailure());
    }
}

// A stored kit exit changed after its serials came back and left again:
// kit exit A (2 kits: M5, M6, and screws), kit receipt R (both back), kit exit B (both
// out again). A called up and its kit line lowered to 1, deleted, or typed
// over with the other kit: each would store a serial that comes back at R
// while in stock, and is refused with nothing stored, naming a step that
// can be taken now; followed, the change goes through, and every order of
// annulments after it undoes everything. For a bit and for a sensor.
TEST_F(HistoriaDeSerieTest, AKitExitChangedAfterItsSerialsCameBackIsRefusedNamingAStep)
{
    struct Cambio {
        const char *nombre;
        std::function<void()> haz;
    };
    for (const char *kit : {"KITM", "KIT3"}) {
        const QString otroKit = L(kit) == L("KITM") ? L("KIT3") : L("KITM");
        const std::vector<Cambio> cambios{
            {"lowered to 1", [this] { CantidadTecleada(1, L("1")); }},
            {"its line deleted", [this] { BorraLinea(1); }},
            {"typed over with the other kit", [this, otroKit] { TecleaEnGrilla(1, 0, otroKit + L("\r2\r")); }},
        };
        for (const Cambio &cambio : cambios) {
            const std::string caso = std::string(kit) + ", " + cambio.nombre;
            SCOPED_TRACE(caso);
            Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
            const Guardado a{L("VS"), L("00000010")}, r{L("IR"), L("00000011")}, b{L("VS"), L("00000012")};
            QString dicho;
            // A also issues screws, so it keeps a line when its kits' goes.
            Nuevo(a.tc, a.numero);
            TecleaEnGrilla(1, 0, L(kit) + L("\r2\r"));
            TecleaEnGrilla(2, 0, L("TORN\r1\r"));
            ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
            ASSERT_TRUE(Kits(r, L(kit), 2, dicho)) << dicho.toStdString();
            ASSERT_TRUE(Kits(b, L(kit), 2, dicho)) << dicho.toStdString();
            for (const Guardado &g : {a, r, b})
                OtraVez(g);
            ASSERT_EQ(Imposibles(), QStringList());
            std::vector<Guardado> vivos{a, r, b};
            const auto cambia = [&](QString &d) {
                Llama(a);
                cambio.haz();
                return Guarda(d);
            };
            // Refused, naming B (the latest, which can go now); then R.
            Paso p;
            ASSERT_FALSE(Revisa(cambia, a, vivos, caso, &p));
            EXPECT_EQ(p.comprobante, b);
            EXPECT_TRUE(p.articulo.isEmpty());
            for (int vuelta = 0; vuelta < 4 && !HasFailure(); ++vuelta) {
                if (Revisa(cambia, a, vivos, caso, &p))
                    break;
                ASSERT_FALSE(p.Vacio());
                EXPECT_TRUE(Da(p, dicho)) << caso << ": " << dicho.toStdString();
                vivos.erase(std::remove(vivos.begin(), vivos.end(), p.comprobante), vivos.end());
                EXPECT_EQ(Imposibles(), QStringList()) << caso;
            }
            EXPECT_EQ(vivos, std::vector<Guardado>{a}) << caso;
            AnulaSiguiendo(a, vivos, caso);
            EXPECT_EQ(Series(), SeriesAlEmpezar()) << caso;
        }
    }
}

// A plain exit's serial corrected after the drill came back and left
// again: VS 10 issues S1, IR 11 takes it back, VS 12 issues it again; VS 10
// called up and corrected to S2 (received by IR 9) would show S1 in stock
// after the exit that last took it: refused, nothing stored, naming VS 12.
TEST_F(HistoriaDeSerieTest, AnExitsSerialCorrectedAfterItCameBackAndLeftAgainIsRefused)
{
    const Guardado ir9{L("IR"), L("00000009")}, vs10{L("VS"), L("00000010")}, ir11{L("IR"), L("00000011")},
        vs12{L("VS"), L("00000012")};
    ASSERT_TRUE(Taladro(ir9, L("S1")));
    Nuevo(L("IR"), L("00000008"));
    TecleaTaladro(1, L("S2"), true);
    QString dicho;
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    ASSERT_TRUE(Taladro(vs10, L("S1")));
    ASSERT_TRUE(Taladro(ir11, L("S1")));
    ASSERT_TRUE(Taladro(vs12, L("S1")));
    const std::vector<Guardado> vivos{{L("IR"), L("00000008")}, ir9, vs10, ir11, vs12};
    Paso p;
    EXPECT_FALSE(Revisa(
        [&](QString &d) {
            Llama(vs10);
            BorraLinea(1);
            TecleaTaladro(1, L("S2"), false);
            return Guarda(d);
        },
        vs10, vivos, "VS 10's serial corrected", &p));
    EXPECT_EQ(p.comprobante, vs12);
    std::vector<Guardado> quedan = vivos;
    for (auto it = vivos.rbegin(); it != vivos.rend(); ++it)
        AnulaSiguiendo(*it, quedan, "undone");
    EXPECT_TRUE(quedan.empty());
}

// Two vouchers that would each name the other: Monday VS 10 issues S1;
// Tuesday IR 11 takes S1 back and receives S2; Wednesday VS 10 gets a line
// issuing S2. Every save is sound and every history possible; VS 10's
// annulment names its own later line, IR 11's names that line of VS 10, and
// following the words undoes all in either order. The same with kits: exit
// A takes M5, exit X takes M6, receipt R gives both back, then a kit line
// added to A takes M6.
TEST_F(HistoriaDeSerieTest, ALineAddedOnALaterDayIsTheStepOutOfVouchersThatWaitForEachOther)
{
    {
        SCOPED_TRACE("drills");
        const Guardado vs10{L("VS"), L("00000010")}, ir11{L("IR"), L("00000011")}, ir9{L("IR"), L("00000009")};
        ASSERT_TRUE(Taladro(ir9, L("S1")));
        ASSERT_TRUE(Taladro(vs10, L("S1")));
        Nuevo(ir11.tc, ir11.numero);
        TecleaTaladro(1, L("S1"), true);
        TecleaTaladro(2, L("S2"), true);
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        Llama(vs10);
        TecleaTaladro(2, L("S2"), false);
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_EQ(Imposibles(), QStringList());
        const std::vector<Guardado> cadena{ir9, vs10, ir11};
        Paso p;
        EXPECT_FALSE(Revisa([&](QString &d) { return Anula(vs10, d); }, vs10, cadena, "VS 10 annulled", &p));
        EXPECT_EQ(p.comprobante, vs10);
        EXPECT_EQ(p.serie, L("S2"));
        EXPECT_FALSE(Revisa([&](QString &d) { return Anula(ir11, d); }, ir11, cadena, "IR 11 annulled", &p));
        EXPECT_EQ(p.comprobante, vs10);
        EXPECT_EQ(p.serie, L("S2"));
        const QStringList guardado = Todo();
        for (const std::vector<int> &orden : {std::vector<int>{1, 2, 0}, std::vector<int>{2, 1, 0}}) {
            Revive();
            // The line deleted by a step is gone for good: the chain as it
            // stood is saved again.
            if (Todo() != guardado) {
                Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
                ASSERT_TRUE(Taladro(ir9, L("S1")));
                ASSERT_TRUE(Taladro(vs10, L("S1")));
                Nuevo(ir11.tc, ir11.numero);
                TecleaTaladro(1, L("S1"), true);
                TecleaTaladro(2, L("S2"), true);
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                Llama(vs10);
                TecleaTaladro(2, L("S2"), false);
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
            }
            DeshaceEnOrden(cadena, orden, SeriesAlEmpezar(), "drills, " + EnOrden(cadena, orden));
        }
    }
    {
        SCOPED_TRACE("kits");
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
        const Guardado a{L("VS"), L("00000020")}, x{L("VS"), L("00000021")}, r{L("IR"), L("00000022")};
        QString dicho;
        ASSERT_TRUE(Kits(a, L("KITM"), 1, dicho)) << dicho.toStdString();
        ASSERT_TRUE(Kits(x, L("KITM"), 1, dicho)) << dicho.toStdString();
        ASSERT_TRUE(Kits(r, L("KITM"), 2, dicho)) << dicho.toStdString();
        Llama(a);
        TecleaEnGrilla(2, 0, L("KITM\r1\r"));
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_EQ(Imposibles(), QStringList());
        const std::vector<Guardado> cadena{a, x, r};
        for (const Guardado &g : cadena) {
            Paso p;
            EXPECT_FALSE(Revisa([&](QString &d) { return Anula(g, d); }, g, cadena, Nombre(g) + " annulled", &p));
        }
        std::vector<Guardado> vivos = cadena;
        for (const Guardado &g : {x, r, a})
            AnulaSiguiendo(g, vivos, "kits, X first");
        EXPECT_TRUE(vivos.empty());
        EXPECT_EQ(Series(), SeriesAlEmpezar());
    }
}

// A kit of a drill bit given back at another warehouse than the one its
// bit left: that warehouse holds no serial of the bit to give back to, and
// the refusal says the bit is kept by serial; nothing is stored.
TEST_F(HistoriaDeSerieTest, AKitOfASerialInputGivenBackElsewhereIsRefusedSayingBySerial)
{
    QString dicho;
    ASSERT_TRUE(Kits({L("VS"), L("00000010")}, L("KITM"), 1, dicho)) << dicho.toStdString();
    const QStringList antes = Todo();
    Nuevo(L("IR"), L("00000011"), L("2"));
    TecleaEnGrilla(1, 0, L("KITM\r1\r"));
    EXPECT_FALSE(Guarda(dicho));
    EXPECT_TRUE(dicho.endsWith(L("La línea 1 (artículo KITM) no se puede grabar: su insumo MECHA se lleva por serie y el "
                                 "depósito no tiene serie suya donde devolver 1 UN.\r\nNo se grabó ningún movimiento.")))
        << dicho.toStdString();
    EXPECT_EQ(Todo(), antes);
}


// Chains drawn at random over three drills in three warehouses and both
// kits: drills received where they are out, issued and lent where they are,
// counted at a warehouse, kits issued and given back, vouchers called up and
// saved unchanged, a kit line lowered, a line added on a later day, vouchers
// annulled. After every change each serial's history is possible at every
// place and moment; a refused change stored nothing, and one to a stored
// voucher that a serial's history holds up names a step of a live voucher;
// in the end every voucher is undone by following the words, the latest
// first, and the serials stand as they began. HISTORIA_SEMILLA repeats one
// seed.
TEST_F(HistoriaDeSerieTest, ChainsDrawnAtRandomAreUndoneByFollowingTheWords)
{
    const char *dada = std::getenv("HISTORIA_SEMILLA");
    const std::vector<unsigned> semillas =
        dada ? std::vector<unsigned>{unsigned(std::strtoul(dada, nullptr, 10))} : std::vector<unsigned>{14601, 14602, 14603};
    const QStringList taladros{L("S1"), L("S2"), L("S3")};
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (HISTORIA_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        std::mt19937 azar(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
        // Where a drill stands (its warehouse), empty while it is out.
        const auto donde = [&](const QString &serie) {
            return Uno(L("SELECT TRIM(IdDeposito) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'TALADRO' AND NroSerie = '") +
                       serie + L("' AND CANTIDAD > 0.5"));
        };
        std::vector<Guardado> vivos;
        std::map<QString, int> lineasDe;  // each live voucher's lines
        int numero = 10;
        std::string momento;
        const int pasos = entre(6, 14);
        for (int paso = 1; paso <= pasos && !HasFailure(); ++paso) {
            const int que = entre(0, 10);
            const QString serie = taladros[entre(0, 2)];
            const QString esta = donde(serie);
            const QString deposito = QString::number(entre(1, 3));
            const auto nuevo = [&](const QString &tc) {
                return Guardado{tc, QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'))};
            };
            const QStringList antes = Todo();
            QString dicho;
            bool hecho = false;
            bool cambio = false;  // a change to a stored voucher
            Guardado g;
            if (que == 10) {
                // A count of the drills at a warehouse that finds this one
                // there: the others there leave by the count.
                g = nuevo(L("SI"));
                momento += ", " + Nombre(g) + " counts " + serie.toStdString() + " at " + deposito.toStdString();
                Nuevo(g.tc, g.numero, deposito);
                Comprobante(g.tc, g.numero,
                            {{{0, L("TALADRO")}, {1, L("TALADRO")}, {5, L("UN")}, {6, deposito}, {21, L("-1")}, {22, L("0")}}},
                            deposito);
                TecleaSeries({serie});
                CantidadTecleada(1, L("1"));
                hecho = Guarda(dicho);
            } else if (que <= 1 && esta.isEmpty()) {
                g = nuevo(L("IR"));
                momento += ", " + Nombre(g) + " receives " + serie.toStdString() + " at " + deposito.toStdString();
                Nuevo(g.tc, g.numero, deposito);
                TecleaTaladro(1, serie, true);
                hecho = Guarda(dicho);
            } else if (que <= 3 && !esta.isEmpty()) {
                const bool lleva = entre(0, 1) == 0;
                QString a = QString::number(entre(1, 3));
                if (a == esta)
                    a = esta == L("3") ? L("1") : QString::number(esta.toInt() + 1);
                g = nuevo(lleva ? L("TR") : L("VS"));
                momento += ", " + Nombre(g) + (lleva ? " lends " : " issues ") + serie.toStdString() + " from " +
                           esta.toStdString() + (lleva ? " to " + a.toStdString() : "");
                Nuevo(g.tc, g.numero, esta, lleva ? a : QString());
                TecleaTaladro(1, serie, false);
                hecho = Guarda(dicho);
            } else if (que <= 5) {
                const QString kit = entre(0, 1) == 0 ? L("KITM") : L("KIT3");
                const int fuera = 20 - int(std::lround(Stock::ControlStock(L("1"), kit, L("UN"))));
                const bool vuelve = fuera > 0 && entre(0, 2) == 0;
                const int kits = vuelve ? entre(1, std::min(2, fuera)) : entre(1, 2);
                g = nuevo(vuelve ? L("IR") : L("VS"));
                momento += ", " + Nombre(g) + " of " + std::to_string(kits) + " " + kit.toStdString();
                hecho = Kits(g, kit, kits, dicho);
            } else if (!vivos.empty()) {
                g = vivos[size_t(entre(0, int(vivos.size()) - 1))];
                cambio = true;
                if (que == 6) {
                    momento += ", " + Nombre(g) + " saved again unchanged";
                    const QStringList suyas = Suyas(g);
                    Llama(g);
                    hecho = Guarda(dicho);
                    EXPECT_TRUE(hecho) << momento << ": " << dicho.toStdString();
                    EXPECT_EQ(Suyas(g), suyas) << momento;
                } else if (que == 7 && g.tc != L("TR") && lineasDe[g.tc + g.numero] == 1) {
                    // A line added on a later day: a kit, or a drill that
                    // stands in the voucher's warehouse (an exit) or is out
                    // (a receipt).
                    Llama(g);
                    const QString suDeposito = f->Campo(L("IdDeposito"))->text().trimmed();
                    if (entre(0, 1) == 0) {
                        const QString kit = entre(0, 1) == 0 ? L("KITM") : L("KIT3");
                        momento += ", " + Nombre(g) + " given a line of 1 " + kit.toStdString();
                        TecleaEnGrilla(2, 0, kit + L("\r1\r"));
                    } else {
                        momento += ", " + Nombre(g) + " given a line of " + serie.toStdString();
                        if (g.tc == L("VS") ? esta != suDeposito : !esta.isEmpty()) {
                            momento += " (not there)";
                            continue;
                        }
                        TecleaTaladro(2, serie, g.tc == L("IR"));
                    }
                    hecho = Guarda(dicho);
                    if (hecho)
                        lineasDe[g.tc + g.numero] = 2;
                } else if (que == 8 && f->MSFlexGrid2 && g.tc != L("TR")) {
                    Llama(g);
                    const QString articulo = f->MSFlexGrid2->TextMatrix(1, 0).trimmed();
                    const int q = int(std::lround(f->MSFlexGrid2->TextMatrix(1, 8).toDouble()));
                    if (!articulo.startsWith(L("KIT")) || q < 2) {
                        momento += ", " + Nombre(g) + " left as it was";
                        continue;
                    }
                    momento += ", " + Nombre(g) + " kit line lowered to " + std::to_string(q - 1);
                    CantidadTecleada(1, QString::number(q - 1));
                    hecho = Guarda(dicho);
                } else {
                    momento += ", " + Nombre(g) + " annulled";
                    hecho = Anula(g, dicho);
                    if (hecho)
                        vivos.erase(std::remove(vivos.begin(), vivos.end(), g), vivos.end());
                }
            } else {
                continue;
            }
            // A count that finds what stands stores nothing.
            if (hecho && !cambio && Vivo(g)) {
                vivos.push_back(g);
                lineasDe[g.tc + g.numero] = 1;
            }
            if (!hecho) {
                momento += " (refused)";
                EXPECT_EQ(Todo(), antes) << momento << ": " << dicho.toStdString();
                // One refused by a serial's history names its step (a kit
                // line given back where no serial of its input is out, or
                // taken where none is in, is refused by the kit's plan).
                if (cambio && dicho.contains(L(" quedaría ")))
                    EXPECT_FALSE(PasoNombrado(dicho, g).Vacio()) << momento << ": names no step: " << dicho.toStdString();
            }
            EXPECT_EQ(Imposibles(), QStringList()) << momento;
        }
        std::vector<Guardado> quedan = vivos;
        for (auto it = vivos.rbegin(); it != vivos.rend() && !HasFailure(); ++it)
            AnulaSiguiendo(*it, quedan, momento);
        EXPECT_TRUE(quedan.empty()) << momento;
        EXPECT_EQ(Series(), SeriesAlEmpezar()) << momento;
        if (std::getenv("HISTORIA_PASOS"))
            std::cout << momento << std::endl;
        if (HasFailure())
            ADD_FAILURE() << "the failure above came at" << momento;
    }
}

} // namespace
