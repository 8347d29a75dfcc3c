// A serial's rows tell where the piece was at every moment. Kit exits,
// kits' receipts and counts of kits whose inputs are kept by lot and serial
// (a sensor) or by serial alone (a drill bit) pass the same serials to and
// fro; annulled from the toolbar in any order, each annulment is stored
// only where every serial's live rows, in the order of their places, still
// say one piece or none at every moment, and is otherwise refused naming
// the voucher that holds it up and one to annul first that can be annulled
// now; and every voucher can be annulled in some order, the latest first.
#include "LotesFixture.h"

#include "support/EjecutaEnArchivo.h"
#include "support/PlanDeConsulta.h"
#include "support/SentenciasDelMotor.h"

#include "stock/Stock.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

namespace {

struct Guardado {
    QString tc, numero;
};

class AnulaHistoriaDeSerieTest : public LotesTest {
protected:
    // KIT3 takes a sensor (kept by lot and serial) and a nail; KITM a drill
    // bit (kept by serial) and a nail. Serials M5 to M8 of each in stock.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SENSOR', 'SENSOR', 'UN', 90, 1, 1, 0), ('MECHA', 'MECHA', 'UN', 30, 1, 0, 0), ('CLAVO', 'CLAVO', 'UN', 1, 0, 0, 0),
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
        LotesTest::TearDown();
    }

    // A new voucher `tc` of `kits` of `kit` typed on a cleared window (a
    // count: the kits found) and saved from the toolbar: whether it stored,
    // what the boxes said in `dicho`.
    bool Guarda(const QString &tc, const QString &numero, const QString &kit, int kits, QString &dicho)
    {
        ops->clear();
        f->lHayError = false;
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, numero, {});
        for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
            f->MSFlexGrid2->SetTextMatrix(1, c, QString());
        const bool conteo = tc == L("SI");
        if (conteo)
            for (const auto &[c, texto] : std::vector<std::pair<int, QString>>{{0, kit}, {1, kit}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}})
                f->MSFlexGrid2->SetTextMatrix(1, c, texto);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        if (conteo) {
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(1, QString::number(kits));
            ops->modalAnswers.clear();
        } else {
            TecleaEnGrilla(1, 0, kit + L("\r") + QString::number(kits) + L("\r"));
        }
        if (f->lHayError) {
            dicho = ops->prompts().join(L(" | "));
            return false;
        }
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        return Boton(L("GRABAR"), dicho);
    }
    // Voucher `g` called up and annulled from the toolbar: whether its rows
    // are gone.
    bool Anula(const Guardado &g, QString &dicho)
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(g.tc, g.numero);
        MuestraVentana();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        Boton(L("BORRAR"), dicho);
        return !Vivo(g);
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
    bool Vivo(const Guardado &g)
    {
        return !Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = '") + g.tc + L("' AND IdComprobante = '0001") + g.numero +
                      L("X' AND Anulado = 0"))
                    .isEmpty();
    }
    // The serials voucher `g`'s kits took or gave back: article|serial|quantity.
    QStringList SeriesDe(const Guardado &g)
    {
        return Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroSerie), CantidadUD FROM V_MV_STOCK WHERE TC = 'PE' AND "
                       "Tc_Origen = '") +
                     g.tc + L("' AND IdComprobante_Origen = '0001") + g.numero +
                     L("X' AND Anulado = 0 AND IFNULL(NroSerie, '') <> '' ORDER BY ID"));
    }
    // Every live row and kept balance, to see that a refusal changed none.
    QStringList Todo()
    {
        return Filas(L("SELECT ID, Anulado FROM V_MV_STOCK ORDER BY ID")) +
               Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "ORDER BY 1, 2, 3"));
    }
    // Each moment of a serial's history that is no piece and not one: its
    // live rows in the order of their places (the rows of one place
    // together), summed from nothing. Empty when every history is possible.
    QStringList Imposibles()
    {
        QStringList malas;
        QString serie, lugar;
        double tiene = 0;
        const QStringList filas =
            Filas(L("SELECT RTRIM(m.IdArticulo) || '/' || RTRIM(m.NroSerie), CAST(COALESCE(p.Lugar, m.ID) AS REAL), m.CantidadUD "
                    "FROM V_MV_STOCK m LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.Anulado = 0 AND "
                    "IFNULL(RTRIM(m.NroSerie), '') <> '' ORDER BY 1, 2, m.ID"));
        for (int i = 0; i < filas.size(); ++i) {
            const QStringList c = filas[i].split(QLatin1Char('|'));
            if (c[0] != serie)
                tiene = 0;
            serie = c[0];
            lugar = c[1];
            tiene += c[2].toDouble();
            const bool finDelMomento =
                i + 1 == filas.size() || filas[i + 1].section(QLatin1Char('|'), 0, 1) != c[0] + L("|") + lugar;
            if (finDelMomento && std::abs(tiene) > 1e-9 && std::abs(tiene - 1) > 1e-9)
                malas << serie + L(" en ") + lugar + L(": ") + QString::number(tiene);
        }
        // And the kept balance is the sum of the rows.
        const QString clave = L("RTRIM(IdArticulo), RTRIM(NroSerie)");
        if (Filas(L("SELECT ") + clave + L(", ROUND(SUM(CANTIDAD), 4) FROM STK_SERIES_Y_LOTES WHERE NroSerie <> '' "
                                           "GROUP BY ") +
                  clave + L(" HAVING ABS(SUM(CANTIDAD)) > 0.00001 ORDER BY 1, 2")) !=
            Filas(L("SELECT ") + clave + L(", ROUND(SUM(CantidadUD), 4) FROM V_MV_STOCK WHERE Anulado = 0 AND NroSerie <> "
                                           "'' GROUP BY ") +
                  clave + L(" HAVING ABS(SUM(CantidadUD)) > 0.00001 ORDER BY 1, 2")))
            malas << L("the kept serial balances are not the rows' sum");
        return malas;
    }
    // The voucher a refusal names to annul first, as "tc|number": the one
    // that holds it up, or another that can be annulled now; empty when it
    // names none.
    static QString Nombrado(const QString &dicho)
    {
        static const QRegularExpression nombre(
            QStringLiteral("con el comprobante (\\S+) 0001-(\\d{8})-X; anule primero ese comprobante\\."));
        static const QRegularExpression otro(
            QStringLiteral("; anule primero el comprobante (\\S+) 0001-(\\d{8})-X\\."));
        QRegularExpressionMatch m = nombre.match(dicho);
        if (!m.hasMatch())
            m = otro.match(dicho);
        return m.hasMatch() ? m.captured(1) + L("|") + m.captured(2) : QString();
    }
    // Annuls `g` and holds the outcome to the rule: stored with every
    // history possible, or refused naming a live voucher of `vivos` with
    // nothing changed. Whether it was stored; the named voucher in `nombrado`.
    bool AnulaYRevisa(const Guardado &g, const std::vector<Guardado> &vivos, const std::string &momento,
                      QString *nombrado = nullptr)
    {
        const QStringList antes = Todo();
        QString dicho;
        const bool hecho = Anula(g, dicho);
        const std::string que = momento + ", " + g.tc.toStdString() + " " + g.numero.toStdString() + " annulled";
        if (hecho) {
            EXPECT_EQ(Imposibles(), QStringList()) << que;
            return true;
        }
        EXPECT_EQ(Todo(), antes) << que << ", refused: " << dicho.toStdString();
        const QString n = Nombrado(dicho);
        EXPECT_TRUE(std::any_of(vivos.begin(), vivos.end(),
                                [&](const Guardado &v) { return v.tc + L("|") + v.numero == n && !(v.tc == g.tc && v.numero == g.numero); }))
            << que << ": the refusal names no other live voucher: " << dicho.toStdString();
        if (nombrado)
            *nombrado = n;
        return false;
    }
    // What is left annulled the latest first: each is stored, and the
    // serials are back where the case began.
    void AnulaLoQueQueda(std::vector<Guardado> vivos, const std::string &momento)
    {
        while (!vivos.empty()) {
            const Guardado g = vivos.back();
            QString dicho;
            EXPECT_TRUE(Anula(g, dicho)) << momento << ", " << g.tc.toStdString() << " " << g.numero.toStdString()
                                         << " annulled last of all: " << dicho.toStdString();
            EXPECT_EQ(Imposibles(), QStringList()) << momento;
            vivos.pop_back();
        }
        EXPECT_EQ(Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroSerie), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                          "NroSerie <> '' ORDER BY 1, 2")),
                  (QStringList{L("MECHA|M5|1"), L("MECHA|M6|1"), L("MECHA|M7|1"), L("MECHA|M8|1"), L("SENSOR|M5|1"),
                               L("SENSOR|M6|1"), L("SENSOR|M7|1"), L("SENSOR|M8|1")}))
            << momento;
    }
    // Every voucher's rows gone, the stock as the case began.
    void SinComprobantes()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP'"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
    }
};

// The issue's chain, with a kit's receipt, with a count of kits in its
// place, and with a kit of a drill bit: exit A of one kit takes M5, A2 of
// two takes M6 and M7, R brings three kits back (M5 to M7), B of two takes
// M5 and M6. A annulled first is refused: M5 would come back at R while in
// stock, and R cannot go before B, so it names B, which can be annulled
// now; then the four annulled in each of their 24 orders, the rest the
// latest first.
TEST_F(AnulaHistoriaDeSerieTest, EveryOrderOfAnnulmentsLeavesEverySerialsHistoryPossible)
{
    struct Caso {
        const char *nombre, *kit, *insumo, *vuelta;  // vuelta: the receipt's type
    };
    for (const Caso &c : {Caso{"a kit's receipt", "KIT3", "SENSOR", "IR"}, Caso{"a count of kits", "KIT3", "SENSOR", "SI"},
                          Caso{"a kit of a drill bit", "KITM", "MECHA", "IR"}}) {
        SCOPED_TRACE(c.nombre);
        SinComprobantes();
        const QString kit = L(c.kit), insumo = L(c.insumo);
        const Guardado a{L("VS"), L("00000010")}, a2{L("VS"), L("00000011")}, r{L(c.vuelta), L("00000012")},
            b{L("VS"), L("00000013")};
        QString dicho;
        ASSERT_TRUE(Guarda(a.tc, a.numero, kit, 1, dicho)) << dicho.toStdString();
        ASSERT_TRUE(Guarda(a2.tc, a2.numero, kit, 2, dicho)) << dicho.toStdString();
        // The count finds the three kits that came back beside the books'.
        const int vuelven = r.tc == L("SI") ? int(std::lround(Stock::ControlStock(L("1"), kit, L("UN")))) + 3 : 3;
        ASSERT_TRUE(Guarda(r.tc, r.numero, kit, vuelven, dicho)) << dicho.toStdString();
        ASSERT_TRUE(Guarda(b.tc, b.numero, kit, 2, dicho)) << dicho.toStdString();
        EXPECT_EQ(SeriesDe(a), QStringList{insumo + L("|M5|-1")});
        EXPECT_EQ(SeriesDe(a2), (QStringList{insumo + L("|M6|-1"), insumo + L("|M7|-1")}));
        QStringList vueltas = SeriesDe(r);
        vueltas.sort();
        EXPECT_EQ(vueltas, (QStringList{insumo + L("|M5|1"), insumo + L("|M6|1"), insumo + L("|M7|1")}));
        EXPECT_EQ(SeriesDe(b), (QStringList{insumo + L("|M5|-1"), insumo + L("|M6|-1")}));
        ASSERT_EQ(Imposibles(), QStringList());

        // What the person is told.
        const QStringList antes = Todo();
        EXPECT_FALSE(Anula(a, dicho));
        EXPECT_EQ(dicho, L("Confirma la baja de este registro? | ¿Realmente desea anular este comprobante? | El Comprobante no fue anulado\r\n\r\nEl artículo ") +
                             insumo + L(" no se puede anular: la serie M5 en el depósito 1 (CENTRAL) quedaría con 2 "
                                        "piezas: entra después con el comprobante ") +
                             r.tc + L(" 0001-00000012-X; anule primero el comprobante VS 0001-00000013-X."));
        EXPECT_EQ(Todo(), antes);

        const std::vector<Guardado> cadena{a, a2, r, b};
        std::vector<int> orden{0, 1, 2, 3};
        do {
            // The chain as it was saved: every row live again.
            Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 0 WHERE TC <> 'AJP'"));
            std::string momento = c.nombre + std::string(", order");
            for (int k : orden)
                momento += " " + cadena[size_t(k)].tc.toStdString() + cadena[size_t(k)].numero.right(2).toStdString();
            std::vector<Guardado> vivos = cadena;
            for (int k : orden) {
                const Guardado &g = cadena[size_t(k)];
                if (AnulaYRevisa(g, vivos, momento))
                    vivos.erase(std::find_if(vivos.begin(), vivos.end(),
                                             [&](const Guardado &v) { return v.tc == g.tc && v.numero == g.numero; }));
            }
            AnulaLoQueQueda(vivos, momento);
        } while (std::next_permutation(orden.begin(), orden.end()) && !HasFailure());
    }
}

// Chains drawn at random: exits of kits, kits' receipts and counts of kits
// finding more or fewer than the books, over both kits, each saved (or
// refused); then annulled in a random order, now and then the voucher a
// refusal names next, the rest the latest first. After every save and
// every annulment each serial's history is possible, a refusal names a live
// voucher and changes nothing, and in the end every voucher is annulled.
// ANULA_SEMILLA repeats one seed.
TEST_F(AnulaHistoriaDeSerieTest, ChainsDrawnAtRandomAnnulInAnyOrderOrNameWhatHoldsThem)
{
    const char *dada = std::getenv("ANULA_SEMILLA");
    const std::vector<unsigned> semillas =
        dada ? std::vector<unsigned>{unsigned(std::strtoul(dada, nullptr, 10))} : std::vector<unsigned>{14001, 14002, 14003};
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (ANULA_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        std::mt19937 azar(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        SinComprobantes();
        std::vector<Guardado> vivos;
        int numero = 20;
        std::string momento;
        const int pasos = entre(4, 9);
        for (int paso = 1; paso <= pasos && !HasFailure(); ++paso) {
            const QString kit = entre(0, 1) == 0 ? L("KIT3") : L("KITM");
            // Kits come back only while some are out (20 were in stock).
            const int libros = int(std::lround(Stock::ControlStock(L("1"), kit, L("UN"))));
            const int fuera = 20 - libros;
            const int que = entre(0, 5);
            const QString tc = que <= 2 || fuera <= 0 ? L("VS") : que <= 4 ? L("IR") : L("SI");
            int kits = tc == L("IR") ? entre(1, std::min(3, fuera)) : entre(1, 3);
            if (tc == L("SI"))
                kits = libros + (entre(0, 1) == 0 ? -entre(1, 2) : entre(1, std::min(2, fuera)));
            const Guardado g{tc, QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'))};
            momento += " " + tc.toStdString() + g.numero.right(2).toStdString() + ":" + kit.toStdString() + "x" +
                       std::to_string(kits);
            const QStringList antes = Todo();
            QString dicho;
            if (Guarda(tc, g.numero, kit, kits, dicho)) {
                vivos.push_back(g);
            } else {
                momento += " (refused)";
                EXPECT_EQ(Todo(), antes) << momento << ": " << dicho.toStdString();
            }
            EXPECT_EQ(Imposibles(), QStringList()) << momento;
        }
        std::vector<Guardado> cadena = vivos;
        QString siguiente;
        for (int intento = 0; intento < 2 * int(cadena.size()) && !vivos.empty() && !HasFailure(); ++intento) {
            auto cual = vivos.begin() + entre(0, int(vivos.size()) - 1);
            const auto nombrado = std::find_if(vivos.begin(), vivos.end(),
                                               [&](const Guardado &v) { return v.tc + L("|") + v.numero == siguiente; });
            if (nombrado != vivos.end() && entre(0, 1) == 0)
                cual = nombrado;
            const Guardado g = *cual;
            momento += ", annul " + g.tc.toStdString() + g.numero.right(2).toStdString();
            siguiente.clear();
            if (AnulaYRevisa(g, vivos, momento, &siguiente))
                vivos.erase(cual);
            else
                momento += " (refused, names " + siguiente.toStdString() + ")";
        }
        AnulaLoQueQueda(vivos, momento);
        if (std::getenv("ANULA_PASOS"))
            std::cout << momento << std::endl;
        if (HasFailure())
            ADD_FAILURE() << "the failure above came at" << momento;
    }
}

// The history an annulment reads is each serial's own, by its key: amid
// 400 stored rows of other sensors and then amid 4,000, a kit exit whose
// sensor came back by a receipt and left again is refused, and the exit
// that took it last annulled; no statement takes more than twice its
// steps and a little, and the reads of the serials' rows seek the
// article's serial index, never walking the article's rows.
class LecturaDeLaHistoriaTest : public AnulaHistoriaDeSerieTest {
protected:
    void SetUp() override
    {
        testsupport::SentenciasDelMotor::Instala();
        AnulaHistoriaDeSerieTest::SetUp();
    }
    void TearDown() override
    {
        AnulaHistoriaDeSerieTest::TearDown();
        testsupport::SentenciasDelMotor::Quita();
    }
    // `filas` rows of sensors H0 to H9 coming and going, past the window.
    void Historia(int filas, int desde)
    {
        testsupport::EjecutaEnArchivo(
            db_->FilePath(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, IdUnidad, "
                           "Cantidad, CantidadUD, IdUnidadBase, NroLote, NroSerie) "
                           "SELECT CASE i / 10 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0003%08dX', i / 10), "
                           "i % 10 + 1, '   1', 'SENSOR', 'UN', CASE i / 10 % 2 WHEN 0 THEN 1 ELSE -1 END, "
                           "CASE i / 10 % 2 WHEN 0 THEN 1 ELSE -1 END, 'UN', 'L1', printf('H%d', i % 10) FROM n")
                .arg(desde)
                .arg(desde + filas - 1)
                .toUtf8()
                .constData());
    }
    // Exit A of a kit, its sensor back by a receipt and out again by exit
    // B; A's annulment refused, B's stored, every statement recorded.
    void Ronda(int n)
    {
        const Guardado a{L("VS"), QString::number(n).rightJustified(8, QLatin1Char('0'))},
            r{L("IR"), QString::number(n + 1).rightJustified(8, QLatin1Char('0'))},
            b{L("VS"), QString::number(n + 2).rightJustified(8, QLatin1Char('0'))};
        QString dicho;
        for (const Guardado &g : {a, r, b})
            ASSERT_TRUE(Guarda(g.tc, g.numero, L("KIT3"), 1, dicho)) << dicho.toStdString();
        testsupport::SentenciasDelMotor::Limpia();
        testsupport::SentenciasDelMotor::Graba(true);
        EXPECT_FALSE(Anula(a, dicho));
        EXPECT_TRUE(dicho.contains(L("con el comprobante IR 0001-") + r.numero + L("-X"))) << dicho.toStdString();
        EXPECT_TRUE(Anula(b, dicho)) << dicho.toStdString();
        testsupport::SentenciasDelMotor::Graba(false);
        EXPECT_EQ(Imposibles(), QStringList());
    }
};

TEST_F(LecturaDeLaHistoriaTest, AnAnnulmentReadsEachSerialsHistoryByItsKey)
{
    using testsupport::SentenciasDelMotor;
    Historia(400, 0);
    Ronda(10);
    ASSERT_FALSE(HasFatalFailure());
    const QMap<QString, int> antes = SentenciasDelMotor::Pasos();
    ASSERT_FALSE(antes.isEmpty());
    Historia(3600, 400);
    Ronda(20);
    ASSERT_FALSE(HasFatalFailure());
    // Each that grows, with how SQLite reads it.
    const QStringList crecen = SentenciasDelMotor::Crecen(antes, [&](const QString &sql) {
        return testsupport::PlanDeSentencia(db_->FilePath(), sql).join(QStringLiteral("; "));
    });
    EXPECT_EQ(crecen, QStringList());
    // The serials' rows, and the article's warehouses, read by seeks.
    int leidas = 0;
    for (const QString &sql : SentenciasDelMotor::Sentencias()) {
        if (!sql.contains(L("NroSerie IN (")) || !sql.contains(L("ID >=")))
            continue;
        ++leidas;
        const QStringList plan = testsupport::PlanDeSentencia(db_->FilePath(), sql);
        EXPECT_TRUE(plan.filter(L("SEARCH V_MV_STOCK USING INDEX IX_V_MV_STOCK_ARTICULO_SERIE")).size() == 1 &&
                    testsupport::LecturasCompletas(plan, {L("V_MV_STOCK")}).isEmpty())
            << sql.toStdString() << ": " << plan.join(L("; ")).toStdString();
    }
    EXPECT_GT(leidas, 0);
}

} // namespace
