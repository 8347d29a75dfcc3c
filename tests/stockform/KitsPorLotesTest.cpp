// An exit of kits whose inputs are kept plainly and by lot, typed on the
// window, saved, called up and saved again unchanged, changed up and down,
// and annulled: at every save the consumption part holds the inputs' rows a
// person works out (each lot in its order gives what it holds, the
// voucher's own earlier consumption counted as there; a line saved as it
// was takes the very lots it took), never a row of nothing nor one without
// a lot of an input kept by lot, and every balance is the stock written
// here plus the rows' plain sum.
#include "LotesFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_Texto.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace {

class KitsPorLotesTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // KITP takes 2 screws; KIT takes a screw and a filter, kept by lot;
        // DOBLE takes two filters and two oils, both kept by lot; KITC half
        // a box of filters, two of them; KITS a filter kept by lot and serial;
        // KITT and KITSR a drill kept by serial.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('FILT', 'FILTRO', 'UN', 4, 0, 1, 0), ('ACEITE', 'ACEITE', 'UN', 4, 0, 1, 0),
    ('KITP', 'KIT DE TORNILLOS', 'UN', 50, 0, 0, 0), ('KIT', 'KIT', 'UN', 50, 0, 0, 0),
    ('DOBLE', 'KIT DOBLE', 'UN', 50, 0, 0, 0), ('KITC', 'KIT EN CAJAS', 'UN', 50, 0, 0, 0),
    ('FILS', 'FILTRO SERIADO', 'UN', 4, 1, 1, 0), ('KITS', 'KIT SERIADO', 'UN', 50, 0, 0, 0),
    ('TALA', 'TALADRO', 'UN', 900, 1, 0, 0), ('KITT', 'KIT DE TALADRO', 'UN', 50, 0, 0, 0),
    ('KITSR', 'KIT DE TALADRO DEL PANOL', 'UN', 50, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('FILT', 'CJ', 'UN', 4);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KITP', 'TORN', NULL, 2), ('KIT', 'TORN', NULL, 1), ('KIT', 'FILT', NULL, 1),
    ('DOBLE', 'FILT', NULL, 2), ('DOBLE', 'ACEITE', NULL, 2), ('KITC', 'FILT', 'CJ', 0.5), ('KITS', 'FILS', NULL, 1),
    ('KITT', 'TALA', NULL, 1), ('KITSR', 'TALA', NULL, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
    VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 100, 100, 'UN');
)");
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

    // The consumption the exit left standing, in the order written:
    // article|lot|quantity in the article's unit.
    QStringList Consumo(const QString &numero = QStringLiteral("00000002"))
    {
        return Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), CantidadUD FROM V_MV_STOCK WHERE TC = "
                       "'PE' AND Tc_Origen = 'VS' AND IdComprobante_Origen = '0001") +
                     numero + L("X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // Rows no save may write: of nothing, without a lot of an input kept by
    // lot, or whose figure in boxes is not its filters' (four a box).
    QStringList Indebidas()
    {
        return Filas(L("SELECT RTRIM(s.IdArticulo), IFNULL(RTRIM(s.NroLote), ''), s.Cantidad, s.CantidadUD FROM "
                       "V_MV_STOCK s JOIN V_MA_ARTICULOS a ON a.IdArticulo = s.IdArticulo WHERE s.TC = 'PE' AND "
                       "(s.Cantidad = 0 OR s.CantidadUD = 0 OR (a.UsaLote = 1 AND IFNULL(RTRIM(s.NroLote), '') = '') "
                       "OR (RTRIM(s.IdUnidad) = 'CJ' AND ABS(s.Cantidad * 4 - s.CantidadUD) > 0.00001))"));
    }

    // Saves what the window holds from the toolbar: whether it was saved,
    // and what the boxes said.
    bool Guarda(QString &dicho)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        dicho = ops->prompts().join(L(" | "));
        // The refusal's box is answered only where one is shown.
        ops->clear();
        return !f->lHayError;
    }
    bool Anula(QString &dicho, const QString &numero = QStringLiteral("00000002"))
    {
        return AnulaCualquiera(L("VS"), numero, dicho);
    }
    // Exit `numero` called up on the window shown.
    void Llama(const QString &numero)
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(L("VS"), numero);
        MuestraVentana();
    }
    // A new voucher `tc` / `numero` of the lines given, on a grid cleared of
    // the last one's cells, shown as the operator types into it.
    void EnBlanco(const QString &tc, const QString &numero, const std::vector<Linea> &lineas = {})
    {
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
        Comprobante(tc, numero, lineas);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    // Filters in L1 (`enL1`) and L2 (10), then an exit of 2 KIT typed and
    // saved: its filters come from L1.
    void SalidaDeDosKits(double enL1)
    {
        Lotes("FILT", {{L("L1"), enL1}, {L("L2"), 10}});
        Nueva(L("00000002"), {{L("KIT"), 2}});
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_EQ(Consumo(), (QStringList{L("TORN||-2"), L("FILT|L1|-2")}));
    }
    // A new count `numero` of `kit`, `contado` typed into its line.
    void CuentaKits(const QString &numero, const QString &kit, int contado)
    {
        EnBlanco(L("SI"), numero, {{{0, kit}, {1, kit}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, QString::number(contado));
        ops->modalAnswers.clear();
    }
    // The seeds of a seeded run: KITS_SEMILLA, else `porDefecto`.
    static std::vector<unsigned> Semillas(const std::vector<unsigned> &porDefecto)
    {
        const char *dada = std::getenv("KITS_SEMILLA");
        return dada ? std::vector<unsigned>{unsigned(std::strtoul(dada, nullptr, 10))} : porDefecto;
    }
    // A seeded run's generator, the seed told, every voucher of the last
    // run gone.
    std::mt19937 Siembra(unsigned semilla)
    {
        std::cout << "[ seed     ] " << semilla << std::endl;
        SinComprobantes();
        return std::mt19937(semilla);
    }
    // Every voucher of a case gone but the screws' stock.
    void SinComprobantes()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE NOT (TC = 'AJP' AND IdArticulo = 'TORN')"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
    }
    // A count's line of the filters of `lote`, its figure still to type.
    static Linea ConteoDeFiltros(const QString &lote)
    {
        return {{0, L("FILT")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")}, {22, L("-1")},
                {23, L("|") + lote + L("|")}, {24, L("||")}};
    }
    // A new exit on the window shown, its lines typed: kit, Enter,
    // quantity, Enter.
    void Nueva(const QString &numero, const std::vector<std::pair<QString, int>> &lineas,
               const std::function<void()> &dialogos = {})
    {
        ops->clear();
        // The answers of the dialogs the lines open, queued before any is typed.
        if (dialogos)
            dialogos();
        EnBlanco(L("VS"), numero);
        for (size_t k = 0; k < lineas.size(); ++k)
            TecleaEnGrilla(int(k) + 1, 0, lineas[k].first + L("\r") + QString::number(lineas[k].second) + L("\r"));
    }

    // Every balance of the inputs against the stock written here plus the
    // plain sum of the rows the consumption holds.
    void Saldos(const std::map<QString, double> &inicial, const QStringList &consumo, const std::string &momento)
    {
        std::map<QString, double> esperado = inicial;
        for (const QString &fila : consumo) {
            const QStringList c = fila.split(QLatin1Char('|'));
            esperado[c[0] + L("|") + c[1]] += c[2].toDouble();
        }
        for (const auto &[clave, q] : esperado) {
            const QString articulo = clave.section(QLatin1Char('|'), 0, 0), lote = clave.section(QLatin1Char('|'), 1);
            if (lote.isEmpty())
                EXPECT_NEAR(Stock::ControlStock(L("1"), articulo, L("UN")), q, 1e-9) << momento << " " << articulo.toStdString();
            else
                EXPECT_NEAR(SaldoLote(articulo.toUtf8().constData(), lote.toUtf8().constData()), q, 1e-9)
                    << momento << " " << clave.toStdString();
        }
        LotesSumanElArticulo(momento);
    }
    // The statement that puts `q` of `articulo` in stock in warehouse 1 at
    // a lot, serial and position (none where empty).
    static QString Existencia(const char *articulo, const QString &lote, const QString &serie,
                              const QString &posicion, double q)
    {
        return QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdPosicion, "
                              "IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase) VALUES ('AJP', "
                              "'000100000001X', '%1', %2, %3, '%4', 'UN', '   1', %5, %5, 'UN')")
            .arg(L(articulo), lote.isEmpty() ? L("NULL") : L("'%1'").arg(lote),
                 serie.isEmpty() ? L("NULL") : L("'%1'").arg(serie), posicion)
            .arg(q);
    }
    // The consumption of voucher `tc` / `numero`, each row where its input
    // lies: article|lot|serial|position|quantity, in the order written.
    QStringList ConsumoEnSuLugar(const QString &tc, const QString &numero)
    {
        return Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), IFNULL(RTRIM(NroSerie), ''), "
                       "IFNULL(RTRIM(IdPosicion), ''), CantidadUD FROM V_MV_STOCK WHERE TC = 'PE' AND Tc_Origen = '") +
                     tc + L("' AND IdComprobante_Origen = '0001") + numero + L("X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // Annuls voucher `tc` / `numero` from the window: whether it went.
    bool AnulaCualquiera(const QString &tc, const QString &numero, QString &dicho)
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(tc, numero);
        MuestraVentana();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = '") + tc + L("' AND IdComprobante = '0001") + numero +
                     L("X' AND Anulado = 0"))
            .isEmpty();
    }
    // Every kept balance of a lot, serial and position is the plain sum of
    // the live rows there; no place of an input is below zero, no serial
    // holds more than one piece, no row of a lot-kept input is without a
    // lot, and the inputs' lots add up to their stock.
    void ComoSumanLasFilas(const std::string &momento)
    {
        const QString clave = L("RTRIM(IdArticulo), LTRIM(RTRIM(IdDeposito)), IFNULL(RTRIM(NroLote), ''), "
                                "IFNULL(RTRIM(NroSerie), ''), IFNULL(RTRIM(IdPosicion), '')");
        EXPECT_EQ(Filas(L("SELECT ") + clave + L(", ROUND(SUM(CANTIDAD), 4) FROM STK_SERIES_Y_LOTES GROUP BY ") +
                        clave + L(" HAVING ABS(SUM(CANTIDAD)) > 0.00001 ORDER BY 1, 2, 3, 4, 5")),
                  Filas(L("SELECT ") + clave + L(", ROUND(SUM(CantidadUD), 4) FROM V_MV_STOCK WHERE Anulado = 0 "
                                                 "GROUP BY ") +
                        clave + L(" HAVING ABS(SUM(CantidadUD)) > 0.00001 ORDER BY 1, 2, 3, 4, 5")))
            << momento;
        EXPECT_EQ(Filas(L("SELECT ") + clave + L(", SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo IN "
                                                 "('FILT', 'ACEITE', 'FILS', 'TALA') GROUP BY ") +
                        clave + L(" HAVING SUM(CANTIDAD) < -0.00001")),
                  QStringList())
            << momento;
        // A serial holds one piece or none, all places together, and each
        // row of it moves one piece.
        EXPECT_EQ(Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroSerie), SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE "
                          "IFNULL(RTRIM(NroSerie), '') <> '' GROUP BY RTRIM(IdArticulo), RTRIM(NroSerie) HAVING "
                          "SUM(CANTIDAD) > 1.00001 OR SUM(CANTIDAD) < -0.00001")),
                  QStringList())
            << momento;
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, RTRIM(NroSerie), CantidadUD FROM V_MV_STOCK WHERE "
                          "IFNULL(RTRIM(NroSerie), '') <> '' AND ABS(CantidadUD) > 1.00001")),
                  QStringList())
            << momento;
        EXPECT_EQ(Indebidas(), QStringList()) << momento;
        LotesSumanElArticulo(momento);
        for (const char *articulo : {"FILS", "TALA"})
            EXPECT_NEAR(Stock::ControlStock(L("1"), L(articulo), L("UN")),
                        Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                            L(articulo) + L("'"))
                            .toDouble(),
                        1e-9)
                << momento << " " << articulo;
    }
    // A lot article's stock is its lots' stock.
    void LotesSumanElArticulo(const std::string &momento)
    {
        for (const char *articulo : {"FILT", "ACEITE"})
            EXPECT_NEAR(Stock::ControlStock(L("1"), L(articulo), L("UN")),
                        Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                            L(articulo) + L("'"))
                            .toDouble(),
                        1e-9)
                << momento << " " << articulo;
    }
};

enum class Que { Nueva, Igual, Cambia, Anula };
struct Paso {
    Que que;
    const char *cantidad;      // the kits typed (new or changed)
    QStringList consumo;       // the part after the step, as a person works it out
    bool rechazada = false;    // the save is refused, nothing changes
    const char *antes = nullptr;  // run on the database before the step
    int linea = 1;                // the line changed
};

TEST_F(KitsPorLotesTest, EachSaveConsumesTheInputsAsAPersonWorksThemOut)
{
    struct Caso {
        const char *nombre, *kit;
        std::vector<std::pair<QString, double>> filtros, aceites;
        std::vector<Paso> pasos;
    };
    const QString T = L("TORN||");
    const auto f_ = [](const char *lote, const char *q) { return L("FILT|") + L(lote) + L("|") + L(q); };
    const auto a_ = [](const char *lote, const char *q) { return L("ACEITE|") + L(lote) + L("|") + L(q); };
    const std::vector<Caso> casos = {
        {"plain input",
         "KITP",
         {},
         {},
         {{Que::Nueva, "2", {T + L("-4")}},
          {Que::Igual, nullptr, {T + L("-4")}},
          {Que::Igual, nullptr, {T + L("-4")}},
          {Que::Cambia, "3", {T + L("-6")}},
          {Que::Cambia, "1", {T + L("-2")}},
          {Que::Anula, nullptr, {}}}},
        {"one lot taken whole",
         "KIT",
         {{L("L1"), 2}},
         {},
         {{Que::Nueva, "2", {T + L("-2"), f_("L1", "-2")}},
          {Que::Igual, nullptr, {T + L("-2"), f_("L1", "-2")}},
          {Que::Igual, nullptr, {T + L("-2"), f_("L1", "-2")}},
          // L1 holds 2 with the part's own given back: 3 is refused.
          {Que::Cambia, "3", {T + L("-2"), f_("L1", "-2")}, true},
          {Que::Cambia, "1", {T + L("-1"), f_("L1", "-1")}},
          {Que::Igual, nullptr, {T + L("-1"), f_("L1", "-1")}},
          {Que::Cambia, "2", {T + L("-2"), f_("L1", "-2")}},
          {Que::Anula, nullptr, {}}}},
        {"two lots",
         "KIT",
         {{L("L1"), 2}, {L("L2"), 10}},
         {},
         {{Que::Nueva, "2", {T + L("-2"), f_("L1", "-2")}},
          {Que::Igual, nullptr, {T + L("-2"), f_("L1", "-2")}},
          {Que::Igual, nullptr, {T + L("-2"), f_("L1", "-2")}},
          {Que::Cambia, "5", {T + L("-5"), f_("L1", "-2"), f_("L2", "-3")}},
          {Que::Igual, nullptr, {T + L("-5"), f_("L1", "-2"), f_("L2", "-3")}},
          {Que::Cambia, "1", {T + L("-1"), f_("L1", "-1")}},
          {Que::Anula, nullptr, {}}}},
        {"a lot received before the first keeps an unchanged save on its lots",
         "KIT",
         {{L("L1"), 2}, {L("L2"), 10}},
         {},
         {{Que::Nueva, "3", {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}},
          {Que::Igual, nullptr, {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}, false,
           "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
           "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'FILT', 'L0', 'UN', '   1', 4, 4, 'UN')"},
          {Que::Igual, nullptr, {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}},
          // Raised, it keeps the lots it took and takes only the fourth
          // kit's filter, from the lots in their order.
          {Que::Cambia, "4", {T + L("-4"), f_("L0", "-1"), f_("L1", "-2"), f_("L2", "-1")}},
          // Lowered, it gives back from what it took.
          {Que::Cambia, "2", {T + L("-2"), f_("L0", "-1"), f_("L1", "-1")}},
          {Que::Anula, nullptr, {}}}},
        {"two inputs by lot, two lots each",
         "DOBLE",
         {{L("F1"), 3}, {L("F2"), 5}},
         {{L("A1"), 4}, {L("A2"), 4}},
         {{Que::Nueva, "2", {f_("F1", "-3"), f_("F2", "-1"), a_("A1", "-4")}},
          {Que::Igual, nullptr, {f_("F1", "-3"), f_("F2", "-1"), a_("A1", "-4")}},
          {Que::Cambia, "4", {f_("F1", "-3"), f_("F2", "-5"), a_("A1", "-4"), a_("A2", "-4")}},
          {Que::Igual, nullptr, {f_("F1", "-3"), f_("F2", "-5"), a_("A1", "-4"), a_("A2", "-4")}},
          {Que::Cambia, "5", {f_("F1", "-3"), f_("F2", "-5"), a_("A1", "-4"), a_("A2", "-4")}, true},
          {Que::Cambia, "1", {f_("F1", "-2"), a_("A1", "-2")}},
          {Que::Anula, nullptr, {}}}},
        // The bill in boxes: the lots give filters, two a kit.
        {"an input by lot in boxes",
         "KITC",
         {{L("L1"), 3}, {L("L2"), 10}},
         {},
         {{Que::Nueva, "2", {f_("L1", "-3"), f_("L2", "-1")}},
          {Que::Igual, nullptr, {f_("L1", "-3"), f_("L2", "-1")}},
          {Que::Cambia, "1", {f_("L1", "-2")}},
          {Que::Cambia, "7", {f_("L1", "-2")}, true},
          {Que::Anula, nullptr, {}}}},
        // Two lines of one kit: the second, saved as it stood, keeps its
        // lot while the first, changed, takes the lots in order.
        {"two lines of one kit, the first changed",
         "KIT",
         {{L("L1"), 2}, {L("L2"), 10}},
         {},
         {{Que::Nueva, "2 3", {T + L("-2"), f_("L1", "-2"), T + L("-3"), f_("L2", "-3")}},
          {Que::Igual, nullptr, {T + L("-2"), f_("L1", "-2"), T + L("-3"), f_("L2", "-3")}},
          {Que::Cambia, "1", {T + L("-1"), f_("L1", "-1"), T + L("-3"), f_("L2", "-3")}},
          {Que::Cambia, "4", {T + L("-4"), f_("L1", "-2"), f_("L2", "-2"), T + L("-3"), f_("L2", "-3")}},
          {Que::Cambia, "6", {T + L("-4"), f_("L1", "-2"), f_("L2", "-2"), T + L("-6"), f_("L2", "-6")}, false,
           nullptr, 2},
          {Que::Cambia, "9", {T + L("-4"), f_("L1", "-2"), f_("L2", "-2"), T + L("-6"), f_("L2", "-6")}, true,
           nullptr, 2},
          {Que::Igual, nullptr, {T + L("-4"), f_("L1", "-2"), f_("L2", "-2"), T + L("-6"), f_("L2", "-6")}},
          {Que::Anula, nullptr, {}}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE NOT (TC = 'AJP' AND IdArticulo = 'TORN')"));
        Lotes("FILT", caso.filtros);
        Lotes("ACEITE", caso.aceites);
        std::map<QString, double> inicial{{L("TORN|"), 100}};
        for (const auto &[lote, q] : caso.filtros)
            inicial[L("FILT|") + lote] = q;
        for (const auto &[lote, q] : caso.aceites)
            inicial[L("ACEITE|") + lote] = q;
        int k = 0;
        for (const Paso &p : caso.pasos) {
            const std::string momento = std::string(caso.nombre) + ", step " + std::to_string(++k);
            SCOPED_TRACE(momento);
            if (p.antes) {
                Ejecuta(L(p.antes));
                const QString lote = L(p.antes).contains(L("'L0'")) ? L("FILT|L0") : QString();
                if (!lote.isEmpty())
                    inicial[lote] += 4;
            }
            QString dicho;
            bool hecho = false;
            switch (p.que) {
            case Que::Nueva:
            {
                std::vector<std::pair<QString, int>> lineas;
                for (const QString &q : L(p.cantidad).split(QLatin1Char(' ')))
                    lineas.push_back({L(caso.kit), q.toInt()});
                Nueva(L("00000002"), lineas);
            }
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                hecho = Guarda(dicho);
                break;
            case Que::Igual:
                LlamaSalida();
                hecho = Guarda(dicho);
                break;
            case Que::Cambia:
                LlamaSalida();
                CantidadTecleada(p.linea, L(p.cantidad));
                hecho = Guarda(dicho);
                break;
            case Que::Anula:
                hecho = Anula(dicho);
                break;
            }
            EXPECT_EQ(hecho, !p.rechazada) << dicho.toStdString();
            if (p.rechazada) {
                EXPECT_TRUE(dicho.contains(L("no se puede grabar"))) << dicho.toStdString();
            }
            EXPECT_EQ(Consumo(), p.consumo);
            EXPECT_EQ(Indebidas(), QStringList());
            Saldos(inicial, p.consumo, momento);
        }
        // Annulled, every balance is back where the case began.
        Saldos(inicial, {}, std::string(caso.nombre) + ", annulled");
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC IN ('VS', 'PE')"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
    }
}

// A part an earlier version stored with a row of nothing and its filters
// taken without a lot, L1 left at 2 beside a lotless -2: saved again
// unchanged, the lots that can cover the filters take them, in order, and
// the rows of nothing are gone.
TEST_F(KitsPorLotesTest, AnEarlierPartWithoutItsLotIsMendedWhenSavedAgainUnchanged)
{
    SalidaDeDosKits(2);
    ASSERT_FALSE(HasFatalFailure());
    QString dicho;
    const QString columnas = L("TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, "
                               "Descripcion, IdUnidad, CantidadUd, IdUnidadBase, Cantidad, Tc_Origen, "
                               "IdComprobante_Origen, ControladoPor, Anulado");
    Ejecuta(L("INSERT INTO V_MV_STOCK (") + columnas + L(", NroLote) SELECT ") + columnas +
            L(", NULL FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'FILT'"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (") + columnas + L(") SELECT TC, IdComprobante, IdComplemento, Secuencia + 1, "
            "Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, 0, IdUnidadBase, 0, Tc_Origen, "
            "IdComprobante_Origen, ControladoPor, Anulado FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'FILT' "
            "AND NroLote IS NULL"));
    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'FILT' AND NroLote IS NOT NULL"));
    ASSERT_EQ(Consumo(), (QStringList{L("TORN||-2"), L("FILT||-2"), L("FILT||0")}));
    EXPECT_NEAR(SaldoLote("FILT", "L1"), 2, 1e-9);

    Llama(L("00000002"));
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(Consumo(), (QStringList{L("TORN||-2"), L("FILT|L1|-2")}));
    EXPECT_EQ(Indebidas(), QStringList());
    Saldos({{L("TORN|"), 100}, {L("FILT|L1"), 2}, {L("FILT|L2"), 10}}, Consumo(), "saved again unchanged");
}

// A kit moved to another warehouse: its part moves the inputs there once
// each way (as this program always has), on the lots of the warehouse it
// leaves, in their order; saved again unchanged it writes the same rows, and
// no lot of either warehouse moves by it.
TEST_F(KitsPorLotesTest, AKitsTransferMovesItsInputsBothWaysOnTheSameLots)
{
    Lotes("FILT", {{L("L1"), 2}, {L("L2"), 10}});
    const QString consumo = L("SELECT LTRIM(RTRIM(IdDeposito)), RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), CantidadUD "
                              "FROM V_MV_STOCK WHERE TC = 'PE' AND Anulado = 0 ORDER BY Secuencia");
    const QStringList esperado{L("2|TORN||3"), L("2|FILT|L1|2"), L("2|FILT|L2|1"),
                               L("2|TORN||-3"), L("2|FILT|L1|-2"), L("2|FILT|L2|-1")};
    ops->clear();
    f->pEsTransferencia = true;
    Comprobante(L("TR"), L("00000002"), {});
    f->lEsAlta = true;
    f->DetalleOn(true);
    TecleaDestino(L("2"));
    TecleaEnGrilla(1, 0, L("KIT\r3\r"));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    QString dicho;
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(Filas(consumo), esperado);
    EXPECT_EQ(Indebidas(), QStringList());
    const QString lotes = L("SELECT LTRIM(RTRIM(IdDeposito)), RTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                            "IdArticulo = 'FILT' ORDER BY IdDeposito, NroLote");
    const QStringList saldos = Filas(lotes);
    EXPECT_EQ(saldos, (QStringList{L("1|L1|2"), L("1|L2|10")}));
    // A transfer is called up to be changed where its book allows it.
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    f->pEsTransferencia = true;
    LlamaPorNumero(L("TR"), L("00000002"));
    MuestraVentana();
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(Filas(consumo), esperado);
    EXPECT_EQ(Filas(lotes), saldos);
}

// A kit's inputs are its line's movements, planned with every other row of
// the save: a kit beside its input's own line (each order, two kits of one
// input), two lines of one kit with one deleted, typed over, raised and
// lowered after the input's lots were counted and received, and a count of
// the kit itself finding fewer and more, each saved unchanged and annulled.
// After every step: the part's rows are the ones a person works out, no lot
// is below zero, no row of the lot-kept filter is without a lot, every
// balance is the plain sum, and each count of the filter, called up, shows
// what it counted.
TEST_F(KitsPorLotesTest, AKitLinesInputsMoveWithTheLineAndLeaveNoLotBelowZero)
{
    enum class Hace { Nueva, Igual, Cambia, Borra, Sobre, Anula, CuentaLote, Recibe, CuentaKit };
    struct Paso_ {
        Hace hace;
        QStringList lineas;       // Nueva: "ARTICLE QTY" each; Sobre: the new article
        int linea = 0;            // the line changed, deleted or typed over
        const char *cifra = "";   // quantity typed, counted or received
        const char *lote = "";    // the lot counted or received
        QStringList consumo;      // the exit's part after the step
        bool rechazada = false;
        // The step gives back what the exit took from a lot counted since
        // (a lowering, an annulment): that count's "before" moves with it.
        bool mueveConteos = false;
    };
    struct Caso {
        const char *nombre;
        std::vector<std::pair<QString, double>> filtros;
        double kits = 0;  // KIT in stock before the case
        std::vector<Paso_> pasos;
    };
    const QString T = L("TORN||");
    const auto f_ = [](const char *lote, const char *q) { return L("FILT|") + L(lote) + L("|") + L(q); };
    // KIT 2 and KIT 3 over L1 3 and L2 10, then a count of L2 finding 7:
    // the steps that follow.
    const auto dosLineasContadas = [&](std::vector<Paso_> luego) {
        const QStringList tomado{T + L("-2"), f_("L1", "-2"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")};
        luego.insert(luego.begin(), {{Hace::Nueva, {L("KIT 2"), L("KIT 3")}, 0, "", "", tomado},
                                     {Hace::CuentaLote, {}, 0, "7", "L2", tomado}});
        luego.push_back({Hace::Anula, {}, 0, "", "", {}, false, true});
        return luego;
    };
    const std::vector<Caso> casos = {
        {"a kit after its input's own line",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         {{Hace::Nueva, {L("FILT 3"), L("KIT 2")}, 0, "", "", {T + L("-2"), f_("L2", "-2")}},
          {Hace::Igual, {}, 0, "", "", {T + L("-2"), f_("L2", "-2")}},
          {Hace::Anula, {}, 0, "", "", {}}}},
        {"a kit before its input's own line",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         {{Hace::Nueva, {L("KIT 2"), L("FILT 3")}, 0, "", "", {T + L("-2"), f_("L2", "-2")}},
          {Hace::Igual, {}, 0, "", "", {T + L("-2"), f_("L2", "-2")}},
          {Hace::Anula, {}, 0, "", "", {}}}},
        {"two kits of one input around its own line",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         {{Hace::Nueva, {L("KIT 1"), L("FILT 3"), L("KIT 2")}, 0, "", "",
           {T + L("-1"), f_("L2", "-1"), T + L("-2"), f_("L2", "-2")}},
          {Hace::Igual, {}, 0, "", "", {T + L("-1"), f_("L2", "-1"), T + L("-2"), f_("L2", "-2")}},
          {Hace::Anula, {}, 0, "", "", {}}}},
        {"the input's own line takes what the kits' lots hold: refused",
         {{L("L1"), 3}},
         0,
         {{Hace::Nueva, {L("FILT 3"), L("KIT 2")}, 0, "", "", {}, true}}},
        {"two lines of one kit, the first deleted after a count",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         dosLineasContadas({{Hace::Borra, {}, 1, "", "", {T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
                            {Hace::Igual, {}, 0, "", "", {T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}}})},
        {"two lines of one kit, the first typed over after a count",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         dosLineasContadas(
             {{Hace::Sobre, {L("KITP")}, 1, "", "", {T + L("-4"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
              {Hace::Igual, {}, 0, "", "", {T + L("-4"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}}})},
        {"a kit line raised and lowered after a count and a receipt",
         {{L("L1"), 2}, {L("L2"), 10}},
         0,
         {{Hace::Nueva, {L("KIT 3")}, 0, "", "", {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}},
          {Hace::CuentaLote, {}, 0, "8", "L2", {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}},
          {Hace::Recibe, {}, 0, "5", "L1", {T + L("-3"), f_("L1", "-2"), f_("L2", "-1")}},
          // The fourth kit's filter only, from the lots as they stand.
          {Hace::Cambia, {}, 1, "4", "", {T + L("-4"), f_("L1", "-3"), f_("L2", "-1")}},
          {Hace::Igual, {}, 0, "", "", {T + L("-4"), f_("L1", "-3"), f_("L2", "-1")}},
          // Lowered, it gives back from what it took.
          {Hace::Cambia, {}, 1, "1", "", {T + L("-1"), f_("L1", "-1")}, false, true},
          {Hace::Cambia, {}, 1, "2", "", {T + L("-2"), f_("L1", "-2")}, false, true},
          {Hace::Anula, {}, 0, "", "", {}, false, true}}},
        {"the second of two lines raised, the first kept",
         {{L("L1"), 3}, {L("L2"), 10}},
         0,
         {{Hace::Nueva, {L("KIT 2"), L("KIT 3")}, 0, "", "",
           {T + L("-2"), f_("L1", "-2"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
          {Hace::Cambia, {}, 2, "5", "", {T + L("-2"), f_("L1", "-2"), T + L("-5"), f_("L1", "-1"), f_("L2", "-4")}},
          {Hace::Cambia, {}, 1, "1", "", {T + L("-1"), f_("L1", "-1"), T + L("-5"), f_("L1", "-1"), f_("L2", "-4")}},
          {Hace::Anula, {}, 0, "", "", {}}}},
    };
    // A count of the kit itself: 10 in the books.
    const std::vector<Caso> conteos = {
        {"a count of the kit finding fewer takes the inputs lot by lot",
         {{L("L1"), 1}, {L("L2"), 2}},
         10,
         {{Hace::CuentaKit, {}, 0, "8", "", {T + L("-2"), f_("L1", "-1"), f_("L2", "-1")}}}},
        {"a count of the kit finding fewer than its inputs' lots cover: refused",
         {{L("L1"), 1}, {L("L2"), 2}},
         10,
         {{Hace::CuentaKit, {}, 0, "5", "", {}, true}}},
        {"a count of the kit finding more gives the inputs back to their lots",
         {{L("L1"), 1}, {L("L2"), 2}},
         10,
         {{Hace::CuentaKit, {}, 0, "12", "", {T + L("2"), f_("L1", "1"), f_("L2", "1")}}}},
        {"a count of the kit finding more with no lot of its input: refused",
         {},
         10,
         {{Hace::CuentaKit, {}, 0, "12", "", {}, true}}},
    };
    int siguienteConteo = 10;
    const auto corre = [&](const Caso &caso) {
        SCOPED_TRACE(caso.nombre);
        SinComprobantes();
        Lotes("FILT", caso.filtros);
        std::map<QString, double> inicial{{L("TORN|"), 100}};
        for (const auto &[lote, q] : caso.filtros)
            inicial[L("FILT|") + lote] = q;
        if (caso.kits > 0)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'KIT', 'UN', '   1', %1, %1, 'UN')")
                        .arg(caso.kits));
        std::vector<std::pair<QString, QString>> contados;  // count number, counted figure
        QString parte = L("VS"), numeroParte = L("00000002");
        int k = 0;
        for (const Paso_ &p : caso.pasos) {
            const std::string momento = std::string(caso.nombre) + ", step " + std::to_string(++k);
            SCOPED_TRACE(momento);
            QString dicho;
            bool hecho = true;
            switch (p.hace) {
            case Hace::Nueva: {
                std::vector<std::pair<QString, int>> lineas;
                for (const QString &l : p.lineas)
                    lineas.push_back({l.section(QLatin1Char(' '), 0, 0), l.section(QLatin1Char(' '), 1).toInt()});
                // The filter's own line takes the lots its dialog proposes.
                Nueva(numeroParte, lineas, [&] {
                    for (const auto &[articulo, q] : lineas)
                        if (articulo == L("FILT"))
                            AceptaPropuesta();
                });
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                hecho = Guarda(dicho);
                break;
            }
            case Hace::Igual:
                Llama(numeroParte);
                hecho = Guarda(dicho);
                break;
            case Hace::Cambia:
                Llama(numeroParte);
                CantidadTecleada(p.linea, L(p.cifra));
                hecho = Guarda(dicho);
                break;
            case Hace::Borra:
                Llama(numeroParte);
                BorraLinea(p.linea);
                hecho = Guarda(dicho);
                break;
            case Hace::Sobre:
                Llama(numeroParte);
                TecleaEnGrilla(p.linea, 0, p.lineas.front() + L("\r"));
                ASSERT_EQ(f->MSFlexGrid2->TextMatrix(p.linea, 0).trimmed(), p.lineas.front());
                ops->clear();
                hecho = Guarda(dicho);
                break;
            case Hace::Anula:
                hecho = Anula(dicho, numeroParte);
                break;
            case Hace::CuentaLote:
            case Hace::CuentaKit: {
                const QString numero = QStringLiteral("%1").arg(siguienteConteo++, 8, 10, QLatin1Char('0'));
                ops->clear();
                if (p.hace == Hace::CuentaLote)
                    EnBlanco(L("SI"), numero, {ConteoDeFiltros(L(p.lote))});
                else
                    EnBlanco(L("SI"), numero, {{{0, L("KIT")}, {1, L("KIT")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
                ops->answerModal(QDialog::Rejected);
                CantidadTecleada(1, L(p.cifra));
                ops->modalAnswers.clear();
                hecho = Guarda(dicho);
                if (p.hace == Hace::CuentaLote) {
                    if (hecho)
                        contados.push_back({numero, L(p.cifra)});
                } else {
                    parte = L("SI");
                    numeroParte = numero;
                }
                break;
            }
            case Hace::Recibe:
                Lotes("FILT", {{L(p.lote), QString(L(p.cifra)).toDouble()}});
                inicial[L("FILT|") + L(p.lote)] += QString(L(p.cifra)).toDouble();
                break;
            }
            EXPECT_EQ(hecho, !p.rechazada) << dicho.toStdString();
            if (p.rechazada) {
                EXPECT_TRUE(dicho.contains(L("no se puede grabar"))) << dicho.toStdString();
            }
            EXPECT_EQ(Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), CantidadUD FROM V_MV_STOCK WHERE "
                              "TC = 'PE' AND Tc_Origen = '") +
                            parte + L("' AND IdComprobante_Origen = '0001") + numeroParte +
                            L("X' AND Anulado = 0 ORDER BY Secuencia")),
                      p.consumo);
            EXPECT_EQ(Indebidas(), QStringList());
            EXPECT_EQ(Filas(L("SELECT RTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'FILT' AND "
                              "CANTIDAD < 0")),
                      QStringList());
            // Every balance: the stock written here, the exit's own filter
            // rows, the counts' rows and the part, summed plainly.
            std::map<QString, double> esperado = inicial;
            for (const QString &fila :
                 Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), CantidadUD FROM V_MV_STOCK WHERE TC IN "
                         "('VS', 'SI', 'PE') AND Anulado = 0 AND IdArticulo IN ('FILT', 'TORN')"))) {
                const QStringList c = fila.split(QLatin1Char('|'));
                esperado[c[0] + L("|") + c[1]] += c[2].toDouble();
            }
            for (const auto &[clave, q] : esperado) {
                const QString articulo = clave.section(QLatin1Char('|'), 0, 0), lote = clave.section(QLatin1Char('|'), 1);
                if (lote.isEmpty())
                    EXPECT_NEAR(Stock::ControlStock(L("1"), articulo, L("UN")), q, 1e-9) << articulo.toStdString();
                else
                    EXPECT_NEAR(SaldoLote(articulo.toUtf8().constData(), lote.toUtf8().constData()), q, 1e-9)
                        << clave.toStdString();
            }
            // Each count of the filter, called up, shows what it counted.
            if (p.mueveConteos)
                contados.clear();
            for (const auto &[numero, contado] : contados) {
                LlamaPorNumero(L("SI"), numero);
                EXPECT_EQ(stocktexto::LeeCantidad(f->MSFlexGrid2->TextMatrix(1, 8)), contado.toDouble())
                    << "count " << numero.toStdString();
            }
        }
    };
    for (const Caso &caso : casos)
        corre(caso);
    for (const Caso &caso : conteos)
        corre(caso);
}

// A kit's consumption rows name the kit in ControladoPor. A count of the
// lots the kit took reads no customs office from them: its rows store none,
// and saved again unchanged they keep it so. A count an earlier build
// stored with the kit's code on one row keeps that row's and the others'
// emptiness through an unchanged save.
TEST_F(KitsPorLotesTest, ACountOfLotsAKitTookKeepsEachRowsControllerAsStored)
{
    SalidaDeDosKits(3);
    ASSERT_FALSE(HasFatalFailure());
    QString dicho;
    const auto conteo = [&](const QString &numero) {
        ops->clear();
        EnBlanco(L("SI"), numero, {ConteoDeFiltros(L("L1")), ConteoDeFiltros(L("L2"))});
        ops->answerModal(QDialog::Rejected).answerModal(QDialog::Rejected);
        CantidadTecleada(1, L("0"));
        CantidadTecleada(2, L("9"));
        ops->modalAnswers.clear();
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    };
    const auto controladores = [&](const QString &numero) {
        return Filas(L("SELECT RTRIM(NroLote), IFNULL(RTRIM(ControladoPor), '') FROM V_MV_STOCK WHERE TC = 'SI' AND "
                       "IdComprobante = '0001") +
                     numero + L("X' AND Anulado = 0 ORDER BY NroLote"));
    };
    conteo(L("00000030"));
    EXPECT_EQ(controladores(L("00000030")), (QStringList{L("L1|"), L("L2|")}));
    LlamaPorNumero(L("SI"), L("00000030"));
    MuestraVentana();
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(controladores(L("00000030")), (QStringList{L("L1|"), L("L2|")}));
    EXPECT_NEAR(SaldoLote("FILT", "L1"), 0, 1e-9);
    EXPECT_NEAR(SaldoLote("FILT", "L2"), 9, 1e-9);

    // As an earlier build stored it: the kit's code on the row of L1.
    Ejecuta(L("UPDATE V_MV_STOCK SET ControladoPor = 'KIT' WHERE TC = 'SI' AND NroLote = 'L1'"));
    LlamaPorNumero(L("SI"), L("00000030"));
    MuestraVentana();
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(controladores(L("00000030")), (QStringList{L("L1|KIT"), L("L2|")}));
}

// A count of the kit that found more gave its filters back to their lot;
// once an exit took them, annulling the count would take the lot below
// zero with its part: the annulment is refused and nothing changes. With
// the exit annulled first, the count is annulled, its part with it.
TEST_F(KitsPorLotesTest, AKitCountWhoseInputsLeftSinceIsNotAnnulledBelowZero)
{
    Lotes("FILT", {{L("L1"), 1}});
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'KIT', 'UN', '   1', 10, 10, 'UN')"));
    ops->clear();
    EnBlanco(L("SI"), L("00000040"), {{{0, L("KIT")}, {1, L("KIT")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
    CantidadTecleada(1, L("12"));
    QString dicho;
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    ASSERT_NEAR(SaldoLote("FILT", "L1"), 3, 1e-9);
    Nueva(L("00000002"), {{L("FILT"), 3}}, [&] { AceptaPropuesta(); });
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    ASSERT_NEAR(SaldoLote("FILT", "L1"), 0, 1e-9);

    const auto anulaConteo = [&] {
        AnulaCualquiera(L("SI"), L("00000040"), dicho);
        return Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC IN ('SI', 'PE') AND Anulado = 0")).isEmpty();
    };
    EXPECT_FALSE(anulaConteo()) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(L("no se puede anular"))) << dicho.toStdString();
    EXPECT_NEAR(SaldoLote("FILT", "L1"), 0, 1e-9);
    ASSERT_TRUE(Anula(dicho)) << dicho.toStdString();
    EXPECT_TRUE(anulaConteo()) << dicho.toStdString();
    EXPECT_NEAR(SaldoLote("FILT", "L1"), 1, 1e-9);
    EXPECT_NEAR(Stock::ControlStock(L("1"), L("KIT"), L("UN")), 10, 1e-9);
}

// Exits of one to three kit lines drawn at random over inputs kept by lot
// in several lots: typed, called up and saved again unchanged, a line's
// quantity changed, annulled, and lots received between them. A plain
// model works out each part as a person does: the part's own earlier
// consumption counted as there, the lines saved as they stood on their
// lots first, then the others lot by lot in order; an input its lots
// cannot cover refuses the save. After every step each part's rows are the
// model's and every balance the plain sum.
TEST_F(KitsPorLotesTest, KitsDrawnAtRandomConsumeAsTheModelWorksThemOut)
{
    struct Fila {
        QString articulo, lote;
        double q;  // signed
    };
    struct Vale {
        std::vector<std::pair<QString, int>> lineas;
        std::vector<std::vector<Fila>> filas;  // by line
    };
    // The bill, in the order the part writes it.
    const std::map<QString, std::vector<std::pair<QString, double>>> receta{
        {L("KITP"), {{L("TORN"), 2}}},
        {L("KIT"), {{L("TORN"), 1}, {L("FILT"), 1}}},
        {L("DOBLE"), {{L("FILT"), 2}, {L("ACEITE"), 2}}},
        {L("KITC"), {{L("FILT"), 2}}}};  // half a box, in filters
    const QStringList kits{L("KITP"), L("KIT"), L("DOBLE"), L("KITC")};
    const auto texto = [](const Fila &f) { return f.articulo + L("|") + f.lote + L("|") + QString::number(f.q); };

    const std::vector<unsigned> semillas = Semillas({12001, 12002, 12003, 12004, 12005, 12006});
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (KITS_SEMILLA repeats it)");
        std::mt19937 azar = Siembra(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        std::map<QString, double> inicial{{L("TORN|"), 100}};
        const auto recibe = [&](const char *articulo, const QString &lote, int q) {
            Lotes(articulo, {{lote, double(q)}});
            inicial[L(articulo) + L("|") + lote] += q;
        };
        for (const char *articulo : {"FILT", "ACEITE"})
            for (int k = entre(1, 3); k > 0; --k)
                recibe(articulo, L("L%1").arg(entre(1, 5)), entre(1, 6));
        std::map<QString, Vale> vales;  // live exits by number
        int siguiente = 2;

        // What each lot holds with every live part's rows but `sin`'s.
        const auto tenencias = [&](const QString &sin) {
            std::map<QString, double> t = inicial;
            for (const auto &[n, v] : vales)
                if (n != sin)
                    for (const auto &filas : v.filas)
                        for (const Fila &f : filas)
                            t[f.articulo + L("|") + f.lote] += f.q;
            return t;
        };
        // The part `lineas` makes, the lines called up from `antes` (when
        // given) keeping what their inputs took: every line first takes
        // again its own rows, up to what it needs now, then each takes the
        // rest from the lots in their order; false when an input kept by
        // lot is not covered. An input's rows go in lot order.
        const auto calcula = [&](const QString &numero, const std::vector<std::pair<QString, int>> &lineas,
                                 const Vale *antes, Vale &nuevo) {
            std::map<QString, double> t = tenencias(numero);
            nuevo.lineas = lineas;
            // By line and input: lot -> quantity taken (unsigned).
            std::vector<std::map<QString, std::map<QString, double>>> tomado(lineas.size());
            std::vector<std::map<QString, double>> falta(lineas.size());
            for (size_t k = 0; k < lineas.size(); ++k)
                for (const auto &[insumo, porKit] : receta.at(lineas[k].first)) {
                    double resto = porKit * lineas[k].second;
                    if (antes && k < antes->filas.size() && antes->lineas[k].first == lineas[k].first && insumo != L("TORN"))
                        for (const Fila &f : antes->filas[k]) {
                            if (f.articulo != insumo || resto <= 0)
                                continue;
                            const double toma = std::min(resto, -f.q);
                            tomado[k][insumo][f.lote] += toma;
                            resto -= toma;
                        }
                    falta[k][insumo] = resto;
                }
            // What the kept rows hold is not there for the others' rest.
            for (size_t k = 0; k < lineas.size(); ++k)
                for (const auto &[insumo, lotes] : tomado[k])
                    for (const auto &[lote, q] : lotes)
                        t[insumo + L("|") + lote] -= q;
            nuevo.filas.assign(lineas.size(), {});
            for (size_t k = 0; k < lineas.size(); ++k) {
                for (const auto &[insumo, porKit] : receta.at(lineas[k].first)) {
                    double resto = falta[k][insumo];
                    if (insumo == L("TORN")) {
                        nuevo.filas[k].push_back({insumo, QString(), -resto});
                        t[L("TORN|")] -= resto;
                        continue;
                    }
                    std::map<QString, double> &suyos = tomado[k][insumo];
                    for (auto &[clave, q] : t) {
                        if (resto <= 0 || !clave.startsWith(insumo + L("|")) || q <= 0)
                            continue;
                        const double toma = std::min(resto, q);
                        suyos[clave.section(QLatin1Char('|'), 1)] += toma;
                        q -= toma;
                        resto -= toma;
                    }
                    if (resto > 0)
                        return false;
                    for (const auto &[lote, q] : suyos)
                        if (q > 0)
                            nuevo.filas[k].push_back({insumo, lote, -q});
                }
            }
            return true;
        };
        const auto compara = [&](const std::string &momento) {
            QStringList todas;
            for (const auto &[n, v] : vales) {
                QStringList esperadas;
                for (const auto &filas : v.filas)
                    for (const Fila &f : filas) {
                        esperadas << texto(f);
                        todas << texto(f);
                    }
                EXPECT_EQ(Consumo(n), esperadas) << momento << ", exit " << n.toStdString();
            }
            EXPECT_EQ(Indebidas(), QStringList()) << momento;
            Saldos(inicial, todas, momento);
        };

        for (int paso = 1; paso <= 24 && !HasFailure(); ++paso) {
            const int que = vales.empty() ? 0 : entre(0, 4);
            QString dicho;
            std::string momento = "step " + std::to_string(paso);
            if (que == 0) {
                const QString numero = QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0'));
                std::vector<std::pair<QString, int>> lineas;
                for (int k = entre(1, 3); k > 0; --k)
                    lineas.push_back({kits[entre(0, 3)], entre(1, 6)});
                Vale nuevo;
                const bool cabe = calcula(numero, lineas, nullptr, nuevo);
                for (const auto &[kit, q] : lineas)
                    momento += ", " + kit.toStdString() + " " + std::to_string(q);
                momento = "new exit " + numero.toStdString() + " (" + momento + ")";
                Nueva(numero, lineas);
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                const bool hecho = Guarda(dicho);
                EXPECT_EQ(hecho, cabe) << momento << ": " << dicho.toStdString();
                if (hecho && cabe)
                    vales[numero] = nuevo;
                else if (hecho)
                    return;
            } else if (que == 4) {
                const char *articulo = entre(0, 1) ? "FILT" : "ACEITE";
                const QString lote = L("L%1").arg(entre(0, 5));
                const int q = entre(1, 5);
                momento += ": " + std::to_string(q) + " received in " + std::string(articulo) + " " + lote.toStdString();
                recibe(articulo, lote, q);
            } else {
                auto it = vales.begin();
                std::advance(it, entre(0, int(vales.size()) - 1));
                const QString numero = it->first;
                Vale &v = it->second;
                Llama(numero);
                if (que == 1) {
                    momento += ": exit " + numero.toStdString() + " saved again unchanged";
                    EXPECT_TRUE(Guarda(dicho)) << momento << ": " << dicho.toStdString();
                } else if (que == 2) {
                    const int linea = entre(0, int(v.lineas.size()) - 1);
                    std::vector<std::pair<QString, int>> lineas = v.lineas;
                    lineas[linea].second = entre(1, 7);
                    momento += ": exit " + numero.toStdString() + " line " + std::to_string(linea + 1) + " to " +
                               std::to_string(lineas[linea].second);
                    Vale nuevo;
                    const bool cabe = calcula(numero, lineas, &v, nuevo);
                    CantidadTecleada(linea + 1, QString::number(lineas[linea].second));
                    const bool hecho = Guarda(dicho);
                    EXPECT_EQ(hecho, cabe) << momento << ": " << dicho.toStdString();
                    if (hecho && cabe)
                        v = nuevo;
                    else if (hecho)
                        return;
                } else {
                    momento += ": exit " + numero.toStdString() + " annulled";
                    EXPECT_TRUE(Anula(dicho, numero)) << momento << ": " << dicho.toStdString();
                    vales.erase(it);
                }
            }
            compara(momento);
        }
    }
}

// Exits drawn at random that mix kit lines with the inputs' own lines, have
// lines deleted, raised and lowered, saved again unchanged and annulled,
// with lots received between them. Whatever a step does, no lot of an input
// is below zero, no consumption row of a lot-kept input is without a lot,
// an unchanged save writes the very part it had, and a refused save changes
// nothing.
TEST_F(KitsPorLotesTest, KitsBesideTheirInputsDrawnAtRandomLeaveNoLotBelowZero)
{
    const QStringList articulos{L("KIT"), L("DOBLE"), L("KITC"), L("KITP"), L("FILT"), L("ACEITE")};
    const std::vector<unsigned> semillas = Semillas({13001, 13002, 13003});
    // Everything the exits and their parts hold, to see a refused step
    // change nothing.
    const auto todo = [&] {
        return Filas(L("SELECT TC, IdComprobante, RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), CantidadUD, Anulado "
                       "FROM V_MV_STOCK WHERE TC IN ('VS', 'PE') ORDER BY TC, IdComprobante, Secuencia"));
    };
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (KITS_SEMILLA repeats it)");
        std::mt19937 azar = Siembra(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        // Counts of a kit beside a lot of its filters drawn apart, so the
        // other steps draw as they did before such counts were made.
        std::mt19937 conteos(semilla + 1);
        const auto enConteo = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(conteos); };
        int siguienteConteo = 60;
        for (const char *articulo : {"FILT", "ACEITE"})
            for (int k = entre(1, 3); k > 0; --k)
                Lotes(articulo, {{L("L%1").arg(entre(1, 4)), double(entre(2, 8))}});
        std::map<QString, int> lineas;  // live exits by number, with the lines typed
        int siguiente = 2;
        for (int paso = 1; paso <= 20 && !HasFailure(); ++paso) {
            const int que = lineas.empty() ? 0 : entre(0, 5);
            std::string momento = "step " + std::to_string(paso);
            QString dicho;
            const QStringList antes = todo();
            bool hecho = true;
            if (que == 0) {
                const QString numero = QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0'));
                std::vector<std::pair<QString, int>> nuevas;
                for (int k = entre(1, 3); k > 0; --k)
                    nuevas.push_back({articulos[entre(0, int(articulos.size()) - 1)], entre(1, 4)});
                momento += ": new exit " + numero.toStdString();
                for (const auto &[a, q] : nuevas)
                    momento += ", " + a.toStdString() + " " + std::to_string(q);
                Nueva(numero, nuevas, [&] {
                    for (const auto &[a, q] : nuevas)
                        if (a == L("FILT") || a == L("ACEITE"))
                            AceptaPropuesta();
                });
                ops->modalAnswers.clear();
                hecho = !f->lHayError && Guarda(dicho);
                if (hecho)
                    lineas[numero] = int(nuevas.size());
            } else if (que == 5) {
                const char *articulo = entre(0, 1) ? "FILT" : "ACEITE";
                const QString lote = L("L%1").arg(entre(0, 4));
                momento += ": received in " + std::string(articulo) + " " + lote.toStdString();
                Lotes(articulo, {{lote, double(entre(1, 4))}});
                continue;
            } else {
                auto it = lineas.begin();
                std::advance(it, entre(0, int(lineas.size()) - 1));
                const QString numero = it->first;
                Llama(numero);
                // The lines as called up (a line of several lots may come
                // back as several).
                int enGrilla = 0;
                while (enGrilla + 1 < f->MSFlexGrid2->Rows() &&
                       !f->MSFlexGrid2->TextMatrix(enGrilla + 1, 0).trimmed().isEmpty())
                    ++enGrilla;
                ASSERT_GT(enGrilla, 0) << momento;
                const int linea = entre(1, enGrilla);
                const bool kit = !f->MSFlexGrid2->TextMatrix(linea, 0).trimmed().startsWith(L("FILT")) &&
                                 !f->MSFlexGrid2->TextMatrix(linea, 0).trimmed().startsWith(L("ACEITE"));
                if (que == 1) {
                    momento += ": exit " + numero.toStdString() + " saved again unchanged";
                    const QStringList parte = Consumo(numero);
                    EXPECT_TRUE(Guarda(dicho)) << momento << ": " << dicho.toStdString();
                    EXPECT_EQ(Consumo(numero), parte) << momento;
                    continue;
                }
                if (que == 2 && kit) {
                    const int q = entre(1, 6);
                    momento += ": exit " + numero.toStdString() + " line " + std::to_string(linea) + " to " +
                               std::to_string(q);
                    CantidadTecleada(linea, QString::number(q));
                    hecho = Guarda(dicho);
                } else if (que == 3 && enGrilla > 1) {
                    momento += ": exit " + numero.toStdString() + " line " + std::to_string(linea) + " deleted";
                    BorraLinea(linea);
                    hecho = Guarda(dicho);
                } else if (que == 4) {
                    momento += ": exit " + numero.toStdString() + " annulled";
                    EXPECT_TRUE(Anula(dicho, numero)) << momento << ": " << dicho.toStdString();
                    lineas.erase(it);
                } else {
                    continue;
                }
            }
            if (!hecho) {
                EXPECT_EQ(todo(), antes) << momento << ", refused: " << dicho.toStdString();
            }
            EXPECT_EQ(Indebidas(), QStringList()) << momento;
            EXPECT_EQ(Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                              "IdArticulo IN ('FILT', 'ACEITE') AND CANTIDAD < -0.00001")),
                      QStringList())
                << momento << (hecho ? "" : ", refused: ") << dicho.toStdString();
            LotesSumanElArticulo(momento);

            // Now and then a count of a kit and of a lot of its filters, in
            // either order, each a few off what stands: saved, each line
            // called up shows what was typed; refused, nothing changes.
            const QStringList lotesDeFiltros =
                Filas(L("SELECT RTRIM(NroLote) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'FILT' AND CANTIDAD > 0 "
                        "ORDER BY NroLote"));
            if (enConteo(0, 3) != 0 || lotesDeFiltros.isEmpty())
                continue;
            const QString kit = QStringList{L("KIT"), L("DOBLE"), L("KITC")}[enConteo(0, 2)];
            const QString lote = lotesDeFiltros[enConteo(0, int(lotesDeFiltros.size()) - 1)];
            const double kits = std::max(0.0, Stock::ControlStock(L("1"), kit, L("UN")) + enConteo(-2, 2));
            const double filtros = std::max(0.0, SaldoLote("FILT", lote.toUtf8().constData()) + enConteo(-2, 2));
            const bool kitPrimero = enConteo(0, 1) == 0;
            const QString numero = QString::number(siguienteConteo++).rightJustified(8, QLatin1Char('0'));
            momento = "step " + std::to_string(paso) + ": count " + numero.toStdString() + " of " + kit.toStdString() +
                      " " + std::to_string(int(kits)) + (kitPrimero ? " above " : " below ") + "FILT " +
                      lote.toStdString() + " " + std::to_string(int(filtros));
            const Linea deKit{{0, kit}, {1, kit}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
            const int filaKit = kitPrimero ? 1 : 2, filaFiltros = kitPrimero ? 2 : 1;
            const QStringList antesDelConteo = todo();
            ops->clear();
            EnBlanco(L("SI"), numero, kitPrimero ? std::vector<Linea>{deKit, ConteoDeFiltros(lote)}
                                                 : std::vector<Linea>{ConteoDeFiltros(lote), deKit});
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(filaFiltros, QString::number(filtros));
            CantidadTecleada(filaKit, QString::number(kits));
            ops->modalAnswers.clear();
            const bool guardado = Guarda(dicho);
            // A count that finds what stands on every line stores no row.
            if (guardado && !Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero +
                                   L("X'"))
                                 .isEmpty()) {
                ops->clear();
                f->lHayError = false;
                LlamaPorNumero(L("SI"), numero);
                MuestraVentana();
                for (const auto &[articulo, contado] : {std::pair{kit, kits}, std::pair{L("FILT"), filtros}})
                    for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
                        if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == articulo)
                            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), QString::number(contado))
                                << momento << ", line of " << articulo.toStdString();
            } else if (!guardado) {
                EXPECT_EQ(todo(), antesDelConteo) << momento << ", refused: " << dicho.toStdString();
                EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero +
                                L("X'")),
                          QStringList())
                    << momento;
            }
            EXPECT_EQ(Indebidas(), QStringList()) << momento;
            EXPECT_EQ(Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE "
                              "IdArticulo IN ('FILT', 'ACEITE') AND CANTIDAD < -0.00001")),
                      QStringList())
                << momento << ": " << dicho.toStdString();
            LotesSumanElArticulo(momento);
        }
    }
}

// Kits whose input lies at a position, partly at one, or is kept by lot and
// serial, issued, brought back by a receipt and by a count of the kit that
// finds more after their exit emptied the input's lot, each voucher saved
// again unchanged and all annulled. After every step: every voucher the
// person saves is stored, each consumption row names where its input lies
// (lot, serial, position), no place of the input is below zero nor any
// serial above one piece, no row of a lot-kept input is without a lot, and
// every balance is the plain sum of the rows.
TEST_F(KitsPorLotesTest, KitsTakeTheirInputsWhereTheyLieAndBringThemBackWhereTheyWent)
{
    enum class Hace { Sale, Recibe, Cuenta, Igual };
    struct Paso_ {
        Hace hace;
        const char *kit;
        int cifra;              // kits issued or received, or counted
        QStringList consumo;    // the voucher's consumption: article|lot|serial|position|quantity
    };
    struct Caso {
        const char *nombre;
        const char *existencias;  // the inputs' stock, rows written before the case
        double kits;              // KIT and KITS in the books
        std::vector<Paso_> pasos;
    };
    const auto stock = [this](const char *articulo, const char *lote, const char *serie, const char *posicion,
                              double q) { return Existencia(articulo, L(lote), L(serie), L(posicion), q) + L(";"); };
    const QString seriales = stock("FILS", "L1", "S1", "", 1) + stock("FILS", "L1", "S2", "", 1) +
                             stock("FILS", "L1", "S3", "", 1);
    const std::vector<Caso> casos = {
        {"an input at a position",
         "P",
         0,
         {{Hace::Sale, "KIT", 2, {L("TORN||||-2"), L("FILT|L1||P-2|-2")}},
          {Hace::Igual, "", 0, {}}}},
        {"an input split between a position and none",
         "PL",
         0,
         {{Hace::Sale, "KIT", 3, {L("TORN||||-3"), L("FILT|L1|||-2"), L("FILT|L1||P-2|-1")}},
          {Hace::Igual, "", 0, {}}}},
        {"an input kept by lot and serial",
         "S",
         0,
         {{Hace::Sale, "KITS", 2, {L("FILS|L1|S1||-1"), L("FILS|L1|S2||-1")}},
          {Hace::Igual, "", 0, {}},
          // Back: to the serials that hold none, the latest taken first.
          {Hace::Recibe, "KITS", 1, {L("FILS|L1|S2||1")}},
          {Hace::Igual, "", 0, {}}}},
        {"a kit received after the kits' exit emptied the lot",
         "2",
         0,
         {{Hace::Sale, "KIT", 2, {L("TORN||||-2"), L("FILT|L1|||-2")}},
          {Hace::Recibe, "KIT", 1, {L("TORN||||1"), L("FILT|L1|||1")}},
          {Hace::Igual, "", 0, {}}}},
        {"a kit received after the kits' exit emptied its lot at a position",
         "P",
         0,
         {{Hace::Sale, "KIT", 3, {L("TORN||||-3"), L("FILT|L1||P-2|-3")}},
          {Hace::Recibe, "KIT", 2, {L("TORN||||2"), L("FILT|L1||P-2|2")}}}},
        {"a count of the kit finding more after the kits' exit emptied the lot",
         "2",
         10,
         {{Hace::Sale, "KIT", 2, {L("TORN||||-2"), L("FILT|L1|||-2")}},
          {Hace::Cuenta, "KIT", 9, {L("TORN||||1"), L("FILT|L1|||1")}},
          {Hace::Igual, "", 0, {}}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SinComprobantes();
        QString existencias;
        for (const QChar c : QString::fromLatin1(caso.existencias)) {
            if (c == QLatin1Char('P'))
                existencias += stock("FILT", "L1", "", "P-2", 3);
            else if (c == QLatin1Char('L'))
                existencias += stock("FILT", "L1", "", "", 2);
            else if (c == QLatin1Char('S'))
                existencias += seriales;
            else if (c == QLatin1Char('2'))
                existencias += stock("FILT", "L1", "", "", 2);
        }
        for (const QString &s : existencias.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Ejecuta(s);
        if (caso.kits > 0)
            for (const char *kit : {"KIT", "KITS"})
                Ejecuta(stock(kit, "", "", "", caso.kits));
        std::vector<std::pair<QString, QString>> guardados;  // type and number
        int numero = 20;
        int k = 0;
        for (const Paso_ &p : caso.pasos) {
            const std::string momento = std::string(caso.nombre) + ", step " + std::to_string(++k);
            SCOPED_TRACE(momento);
            QString dicho;
            if (p.hace == Hace::Igual) {
                // Every voucher saved again unchanged writes its rows as they were.
                for (const auto &[tc, n] : guardados) {
                    const QStringList antes = ConsumoEnSuLugar(tc, n);
                    ops->clear();
                    f->lHayError = false;
                    LlamaPorNumero(tc, n);
                    MuestraVentana();
                    EXPECT_TRUE(Guarda(dicho)) << tc.toStdString() << " " << dicho.toStdString();
                    EXPECT_EQ(ConsumoEnSuLugar(tc, n), antes) << tc.toStdString();
                }
            } else {
                const QString tc = p.hace == Hace::Sale ? L("VS") : p.hace == Hace::Recibe ? L("IR") : L("SI");
                const QString n = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
                ops->clear();
                if (p.hace == Hace::Cuenta) {
                    CuentaKits(n, L(p.kit), p.cifra);
                } else {
                    EnBlanco(tc, n);
                    TecleaEnGrilla(1, 0, L(p.kit) + L("\r") + QString::number(p.cifra) + L("\r"));
                }
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                guardados.push_back({tc, n});
                EXPECT_EQ(ConsumoEnSuLugar(tc, n), p.consumo);
            }
            ComoSumanLasFilas(momento);
        }
        // Every voucher annullable, the latest first: the stock is back
        // where the case began.
        for (auto it = guardados.rbegin(); it != guardados.rend(); ++it) {
            QString dicho;
            EXPECT_TRUE(AnulaCualquiera(it->first, it->second, dicho))
                << it->first.toStdString() << " " << dicho.toStdString();
            ComoSumanLasFilas(std::string(caso.nombre) + ", annulled " + it->first.toStdString());
        }
        EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC IN ('VS', 'IR', 'SI', 'PE') AND Anulado = 0")),
                  QStringList());
    }
}

// An exit an earlier build stored, two lines of one kit, its consumption
// written without the lines' places: its first save here changes line 1
// (deleted, lowered, typed over with another kit) after a count of L2 and a
// receipt into L1. Line 2 keeps the lots it took (L1 1, L2 2); the count of
// L2, called up, shows what it counted; saved again unchanged nothing moves.
TEST_F(KitsPorLotesTest, AnEarlierBuildsTwoLineKitExitKeepsTheOtherLinesLotsOnItsFirstSaveHere)
{
    enum class Cambio { Borra, Baja, Sobre };
    struct Caso {
        const char *nombre;
        Cambio cambio;
        QStringList consumo;
    };
    const QString T = L("TORN||");
    const auto f_ = [](const char *lote, const char *q) { return L("FILT|") + L(lote) + L("|") + L(q); };
    const std::vector<Caso> casos = {
        {"line 1 deleted", Cambio::Borra, {T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
        {"line 1 lowered", Cambio::Baja, {T + L("-1"), f_("L1", "-1"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
        {"line 1 typed over", Cambio::Sobre, {T + L("-4"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SinComprobantes();
        Lotes("FILT", {{L("L1"), 3}, {L("L2"), 10}});
        Nueva(L("00000002"), {{L("KIT"), 2}, {L("KIT"), 3}});
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_EQ(Consumo(), (QStringList{T + L("-2"), f_("L1", "-2"), T + L("-3"), f_("L1", "-1"), f_("L2", "-2")}));
        // As an earlier build left it: the consumption stands at its own
        // rows, no line's place.
        Ejecuta(L("DELETE FROM STK_LUGAR_FILA WHERE ID IN (SELECT ID FROM V_MV_STOCK WHERE TC = 'PE')"));
        // A count of L2 finds 7, then 5 filters come into L1.
        ops->clear();
        EnBlanco(L("SI"), L("00000010"), {ConteoDeFiltros(L("L2"))});
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, L("7"));
        ops->modalAnswers.clear();
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        Lotes("FILT", {{L("L1"), 5}});
        ASSERT_NEAR(SaldoLote("FILT", "L2"), 7, 1e-9);

        Llama(L("00000002"));
        switch (caso.cambio) {
        case Cambio::Borra:
            BorraLinea(1);
            break;
        case Cambio::Baja:
            CantidadTecleada(1, L("1"));
            break;
        case Cambio::Sobre:
            TecleaEnGrilla(1, 0, L("KITP\r"));
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0).trimmed(), L("KITP"));
            ops->clear();
            break;
        }
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        EXPECT_EQ(Consumo(), caso.consumo);
        EXPECT_NEAR(SaldoLote("FILT", "L2"), 7, 1e-9);
        EXPECT_EQ(Indebidas(), QStringList());
        LlamaPorNumero(L("SI"), L("00000010"));
        EXPECT_EQ(stocktexto::LeeCantidad(f->MSFlexGrid2->TextMatrix(1, 8)), 7.0);
        Llama(L("00000002"));
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        EXPECT_EQ(Consumo(), caso.consumo);
        ComoSumanLasFilas(caso.nombre);
        ASSERT_TRUE(Anula(dicho)) << dicho.toStdString();
        ComoSumanLasFilas(std::string(caso.nombre) + ", annulled");
    }
}

// A kit whose bill gained a lot-kept input since an exit of it was stored:
// the exit saved again unchanged writes its rows as they were, with no row
// of the input it never took, whether the warehouse holds a lot of it or
// not; a line changed since takes the bill as it stands.
TEST_F(KitsPorLotesTest, AnUnchangedSaveOfAKitWhoseBillGainedALotInputWritesItsRowsAsTheyWere)
{
    for (const bool conLotes : {false, true}) {
        SCOPED_TRACE(conLotes ? "with lots of the input" : "with no lot of the input");
        SinComprobantes();
        Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITP' AND IdArticuloInsumo = 'FILT'"));
        Nueva(L("00000002"), {{L("KITP"), 2}});
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_EQ(Consumo(), QStringList{L("TORN||-4")});
        Ejecuta(L("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                  "('KITP', 'FILT', NULL, 1)"));
        if (conLotes)
            Lotes("FILT", {{L("L1"), 5}});
        Llama(L("00000002"));
        EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
        EXPECT_EQ(Consumo(), QStringList{L("TORN||-4")});
        EXPECT_EQ(Indebidas(), QStringList());
        ComoSumanLasFilas("saved unchanged");
        if (conLotes) {
            Llama(L("00000002"));
            CantidadTecleada(1, L("3"));
            EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
            EXPECT_EQ(Consumo(), (QStringList{L("TORN||-6"), L("FILT|L1|-3")}));
            ComoSumanLasFilas("raised");
        }
        EXPECT_TRUE(Anula(dicho)) << dicho.toStdString();
        ComoSumanLasFilas("annulled");
    }
    Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITP' AND IdArticuloInsumo = 'FILT'"));
}

// An exit whose lines the lot dialog left at 0 (the oil's lots hold
// nothing) would store nothing: the save says so and is refused, no row is
// written, and the same voucher with a lot to take from is saved.
TEST_F(KitsPorLotesTest, ASaveThatWouldStoreNothingSaysSo)
{
    Lotes("ACEITE", {{L("L1"), 2}});
    Nueva(L("00000002"), {{L("ACEITE"), 2}}, [&] { AceptaPropuesta(); });
    QString dicho;
    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    ASSERT_NEAR(SaldoLote("ACEITE", "L1"), 0, 1e-9);

    Nueva(L("00000003"), {{L("ACEITE"), 4}, {L("ACEITE"), 4}}, [&] {
        AceptaPropuesta();
        AceptaPropuesta();
    });
    ops->modalAnswers.clear();
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 8).trimmed(), L("0"));
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(2, 8).trimmed(), L("0"));
    EXPECT_FALSE(Guarda(dicho));
    EXPECT_TRUE(dicho.contains(L("No se grabó el comprobante: ninguna de sus líneas mueve el stock."))) << dicho.toStdString();
    EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '000100000003X'")), QStringList());
    EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")).size(), 1);
    ComoSumanLasFilas("refused");

    Lotes("ACEITE", {{L("L2"), 3}});
    ops->clear();
    AceptaPropuesta();
    CantidadTecleada(1, L("3"));
    ops->modalAnswers.clear();
    EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
    EXPECT_EQ(Filas(L("SELECT RTRIM(NroLote), CantidadUD FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = "
                      "'000100000003X' AND Anulado = 0")),
              QStringList{L("L2|-3")});
    ComoSumanLasFilas("saved");
}

// Kits over inputs that lie anywhere, drawn at random: oils and filters in
// lots at no position and at positions, filters kept by lot and serial,
// stock received at random places between steps; exits and receipts of one
// or two kit lines typed, counts of a kit finding fewer or more, vouchers
// saved again unchanged, an exit's line changed. Every save either stores
// or says why and changes nothing; after every step each balance is the
// plain sum of its rows, no place is below zero, no serial above one piece,
// no row of a lot-kept input without a lot; an unchanged save writes the
// consumption it had; in the end every voucher is annulled.
TEST_F(KitsPorLotesTest, KitsOverInputsLyingAnywhereDrawnAtRandomKeepEveryBalance)
{
    const QStringList kits{L("KIT"), L("DOBLE"), L("KITC"), L("KITS")};
    const QStringList posiciones{QString(), L("P-1"), L("P-2")};
    const auto todo = [&] {
        return Filas(L("SELECT TC, IdComprobante, RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), "
                       "IFNULL(RTRIM(NroSerie), ''), RTRIM(IdPosicion), CantidadUD, Anulado FROM V_MV_STOCK WHERE TC "
                       "IN ('VS', 'IR', 'SI', 'PE') ORDER BY TC, IdComprobante, Secuencia"));
    };
    for (unsigned semilla : Semillas({16001, 16002, 16003, 16004})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (KITS_SEMILLA repeats it)");
        std::mt19937 azar = Siembra(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        int serial = 0;
        const auto recibe = [&](std::string &momento) {
            const int que = entre(0, 2);
            const QString posicion = posiciones[entre(0, 2)];
            if (que == 2) {
                const QString lote = L("L%1").arg(entre(1, 2)), serie = L("S%1").arg(++serial);
                Ejecuta(Existencia("FILS", lote, serie, posicion, 1));
                momento += ": FILS " + lote.toStdString() + " " + serie.toStdString() + " received at '" +
                           posicion.toStdString() + "'";
                return;
            }
            const char *articulo = que == 0 ? "FILT" : "ACEITE";
            const QString lote = L("L%1").arg(entre(1, 3));
            const int q = entre(1, 6);
            Ejecuta(Existencia(articulo, lote, QString(), posicion, q));
            momento += ": " + std::to_string(q) + " " + articulo + " " + lote.toStdString() + " received at '" +
                       posicion.toStdString() + "'";
        };
        for (int k = 0; k < 6; ++k) {
            std::string nada;
            recibe(nada);
        }
        for (const QString &kit : kits)
            Ejecuta(Existencia(kit.toUtf8().constData(), QString(), QString(), QString(), 20));
        std::vector<std::pair<QString, QString>> vivos;  // type and number
        int siguiente = 30;
        for (int paso = 1; paso <= 24 && !HasFailure(); ++paso) {
            const int que = entre(0, 6);
            std::string momento = "step " + std::to_string(paso);
            if (que == 6 || (vivos.empty() && (que == 4 || que == 5))) {
                recibe(momento);
                ComoSumanLasFilas(momento);
                continue;
            }
            QString dicho;
            const QStringList antes = todo();
            bool hecho = false;
            if (que <= 3) {
                const QString tc = que <= 1 ? L("VS") : que == 2 ? L("IR") : L("SI");
                const QString numero = QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0'));
                ops->clear();
                if (tc == L("SI")) {
                    const QString kit = kits[entre(0, int(kits.size()) - 1)];
                    const double libros = Stock::ControlStock(L("1"), kit, L("UN"));
                    // A count that finds what the books hold stores nothing.
                    int contado = std::max(0, int(libros) + entre(-3, 3));
                    if (contado == int(libros))
                        ++contado;
                    momento += ": count " + numero.toStdString() + " of " + kit.toStdString() + " finding " +
                               std::to_string(contado) + " of " + std::to_string(libros);
                    CuentaKits(numero, kit, contado);
                } else {
                    EnBlanco(tc, numero);
                    momento += ": " + tc.toStdString() + " " + numero.toStdString();
                    for (int k = 1, n = entre(1, 2); k <= n; ++k) {
                        const QString kit = kits[entre(0, int(kits.size()) - 1)];
                        const int q = entre(1, 4);
                        momento += ", " + kit.toStdString() + " " + std::to_string(q);
                        TecleaEnGrilla(k, 0, kit + L("\r") + QString::number(q) + L("\r"));
                    }
                }
                ASSERT_FALSE(f->lHayError) << momento << ": " << ops->prompts().join(L(" | ")).toStdString();
                hecho = Guarda(dicho);
                if (hecho)
                    vivos.push_back({tc, numero});
            } else {
                const size_t cual = size_t(entre(0, int(vivos.size()) - 1));
                const auto [tc, numero] = vivos[cual];
                const QStringList parte = ConsumoEnSuLugar(tc, numero);
                ops->clear();
                f->lHayError = false;
                LlamaPorNumero(tc, numero);
                MuestraVentana();
                if (que == 4 || tc != L("VS")) {
                    momento += ": " + tc.toStdString() + " " + numero.toStdString() + " saved again unchanged";
                    hecho = Guarda(dicho);
                    EXPECT_TRUE(hecho) << momento << ": " << dicho.toStdString();
                    EXPECT_EQ(ConsumoEnSuLugar(tc, numero), parte) << momento;
                } else {
                    const int q = entre(1, 5);
                    momento += ": " + tc.toStdString() + " " + numero.toStdString() + " line 1 to " + std::to_string(q);
                    CantidadTecleada(1, QString::number(q));
                    hecho = Guarda(dicho);
                }
            }
            if (!hecho) {
                EXPECT_EQ(todo(), antes) << momento << ", refused: " << dicho.toStdString();
                EXPECT_TRUE(dicho.contains(L("no se puede grabar")) || dicho.contains(L("ninguna de sus líneas")))
                    << momento << ": " << dicho.toStdString();
            }
            ComoSumanLasFilas(momento);
        }
        // Every voucher annulled: those whose annulment would take a lot
        // below zero wait until the vouchers that took it since are gone.
        for (bool avanza = true; avanza && !vivos.empty();) {
            avanza = false;
            for (auto it = vivos.rbegin(); it != vivos.rend(); ++it) {
                QString dicho;
                const QStringList antes = todo();
                if (AnulaCualquiera(it->first, it->second, dicho)) {
                    vivos.erase(std::next(it).base());
                    avanza = true;
                    break;
                }
                EXPECT_EQ(todo(), antes) << dicho.toStdString();
            }
            ComoSumanLasFilas("annulling");
        }
        EXPECT_TRUE(vivos.empty()) << vivos.size() << " vouchers could not be annulled";
    }
}

// A serial is one piece at every step of a kit's inputs, whatever came back
// since and by whatever road: exits, receipts and counts of kits of drills
// (kept by serial) and of serial filters (kept by lot and serial), raised,
// given a second line, lowered and called up unchanged after a serial came
// back by a kit's receipt or by a plain receipt; the voucher's own earlier
// row never counts as a second piece, and a receipt never brings back a
// serial the stock holds. Every step leaves every serial at 0 or 1, each
// row of a serial one piece, and every voucher annullable, the latest first.
TEST_F(KitsPorLotesTest, ASerialIsOnePieceAtEveryStepOfAKitsInputs)
{
    enum class Hace { Sale, Recibe, Cuenta, Cambia, Linea, Vuelve, Igual };
    struct Paso_ {
        Hace hace;
        int cifra = 0;          // kits issued, received, counted, or the line's new figure
        int cual = 0;           // the voucher called up (Cambia, Linea), by the order stored
        QStringList consumo;    // that voucher's consumption after the step: article|lot|serial|position|quantity
        const char *serie = ""; // the serial a plain receipt brings back (Vuelve)
    };
    struct Caso {
        const char *nombre;
        bool conLote;  // drills kept by serial, else filters kept by lot and serial
        std::vector<Paso_> pasos;
    };
    const auto s = [](bool conLote, const char *serie, int q) {
        return (conLote ? L("FILS|L1|") : L("TALA||")) + L(serie) + L("||") + QString::number(q);
    };
    std::vector<Caso> casos;
    for (bool conLote : {false, true}) {
        const auto t = [&](const char *serie, int q) { return s(conLote, serie, q); };
        casos.push_back({"an exit raised after its serial came back by a kit's receipt",
                         conLote,
                         {{Hace::Sale, 1, 0, {t("S1", -1)}},
                          {Hace::Recibe, 1, 0, {t("S1", 1)}},
                          {Hace::Cambia, 2, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Igual}}});
        casos.push_back({"an exit given a second line after its serial came back by a plain receipt",
                         conLote,
                         {{Hace::Sale, 1, 0, {t("S1", -1)}},
                          {Hace::Vuelve, 0, 0, {}, "S1"},
                          {Hace::Linea, 1, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Igual}}});
        casos.push_back({"an exit raised after its serial came back by a plain receipt",
                         conLote,
                         {{Hace::Sale, 1, 0, {t("S1", -1)}},
                          {Hace::Vuelve, 0, 0, {}, "S1"},
                          {Hace::Cambia, 3, 0, {t("S1", -1), t("S2", -1), t("S3", -1)}},
                          {Hace::Igual}}});
        casos.push_back({"an exit lowered after one of its serials came back",
                         conLote,
                         {{Hace::Sale, 2, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Recibe, 1, 0, {t("S2", 1)}},
                          {Hace::Cambia, 1, 0, {t("S2", -1)}},
                          {Hace::Igual}}});
        casos.push_back({"a receipt raised after its serial left again",
                         conLote,
                         {{Hace::Sale, 2, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Recibe, 1, 0, {t("S2", 1)}},
                          {Hace::Sale, 1, 0, {t("S2", -1)}},
                          {Hace::Cambia, 2, 1, {t("S1", 1), t("S2", 1)}},
                          {Hace::Igual}}});
        casos.push_back({"a receipt given a second line after its serial left again",
                         conLote,
                         {{Hace::Sale, 2, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Recibe, 1, 0, {t("S2", 1)}},
                          {Hace::Sale, 1, 0, {t("S2", -1)}},
                          {Hace::Linea, 1, 1, {t("S2", 1), t("S1", 1)}},
                          {Hace::Igual}}});
        casos.push_back({"a count of kits corrected further after its serial came back",
                         conLote,
                         {{Hace::Cuenta, 9, 0, {t("S1", -1)}},
                          {Hace::Recibe, 1, 0, {t("S1", 1)}},
                          {Hace::Cambia, 8, 0, {t("S1", -1), t("S2", -1)}},
                          {Hace::Igual}}});
    }
    for (const Caso &caso : casos) {
        const std::string nombre = std::string(caso.nombre) + (caso.conLote ? " (lot and serial)" : " (serial)");
        SCOPED_TRACE(nombre);
        SinComprobantes();
        const char *insumo = caso.conLote ? "FILS" : "TALA";
        const QString kit = caso.conLote ? L("KITS") : L("KITT");
        for (const char *serie : {"S1", "S2", "S3"})
            Ejecuta(Existencia(insumo, caso.conLote ? L("L1") : QString(), L(serie), QString(), 1));
        Ejecuta(Existencia(kit.toUtf8().constData(), QString(), QString(), QString(), 10));
        // What was stored, in order: a voucher's type and number, or a
        // plain receipt's row.
        std::vector<std::pair<QString, QString>> guardados;
        std::vector<std::pair<QString, QString>> comprobantes;
        int numero = 20, plano = 0;
        int k = 0;
        for (const Paso_ &p : caso.pasos) {
            const std::string momento = nombre + ", step " + std::to_string(++k);
            SCOPED_TRACE(momento);
            QString dicho;
            if (p.hace == Hace::Igual) {
                for (const auto &[tc, n] : comprobantes) {
                    const QStringList antes = ConsumoEnSuLugar(tc, n);
                    ops->clear();
                    f->lHayError = false;
                    LlamaPorNumero(tc, n);
                    MuestraVentana();
                    EXPECT_TRUE(Guarda(dicho)) << tc.toStdString() << " " << dicho.toStdString();
                    EXPECT_EQ(ConsumoEnSuLugar(tc, n), antes) << tc.toStdString();
                }
            } else if (p.hace == Hace::Vuelve) {
                const QString id = QStringLiteral("0009%1X").arg(++plano, 8, 10, QLatin1Char('0'));
                Ejecuta(Existencia(insumo, caso.conLote ? L("L1") : QString(), L(p.serie), QString(), 1)
                            .replace(L("'000100000001X'"), L("'") + id + L("'")));
                guardados.push_back({L("AJP"), id});
            } else if (p.hace == Hace::Cambia || p.hace == Hace::Linea) {
                const auto [tc, n] = comprobantes[size_t(p.cual)];
                ops->clear();
                f->lHayError = false;
                LlamaPorNumero(tc, n);
                MuestraVentana();
                if (p.hace == Hace::Cambia) {
                    if (tc == L("SI"))
                        ops->answerModal(QDialog::Rejected);
                    CantidadTecleada(1, QString::number(p.cifra));
                    ops->modalAnswers.clear();
                } else {
                    TecleaEnGrilla(2, 0, kit + L("\r") + QString::number(p.cifra) + L("\r"));
                }
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                EXPECT_EQ(ConsumoEnSuLugar(tc, n), p.consumo);
            } else {
                const QString tc = p.hace == Hace::Sale ? L("VS") : p.hace == Hace::Recibe ? L("IR") : L("SI");
                const QString n = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
                ops->clear();
                if (p.hace == Hace::Cuenta) {
                    CuentaKits(n, kit, p.cifra);
                } else {
                    EnBlanco(tc, n);
                    TecleaEnGrilla(1, 0, kit + L("\r") + QString::number(p.cifra) + L("\r"));
                }
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                guardados.push_back({tc, n});
                comprobantes.push_back({tc, n});
                EXPECT_EQ(ConsumoEnSuLugar(tc, n), p.consumo);
            }
            ComoSumanLasFilas(momento);
        }
        // Every voucher annullable, the latest first (a plain receipt taken
        // out as its row): the stock is back where the case began.
        for (auto it = guardados.rbegin(); it != guardados.rend(); ++it) {
            QString dicho;
            if (it->first == L("AJP"))
                Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'AJP' AND IdComprobante = '") + it->second + L("'"));
            else
                EXPECT_TRUE(AnulaCualquiera(it->first, it->second, dicho))
                    << it->first.toStdString() << " " << dicho.toStdString();
            ComoSumanLasFilas(nombre + ", annulled " + it->first.toStdString() + " " + it->second.toStdString());
        }
        EXPECT_EQ(Filas(L("SELECT RTRIM(NroSerie), SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                        L(insumo) + L("' GROUP BY RTRIM(NroSerie) ORDER BY 1")),
                  (QStringList{L("S1|1"), L("S2|1"), L("S3|1")}));
    }
}

// A kit of a serial filter goes out and comes back a hundred times, one
// serial each trip, while the serial its first exit took stays out: the
// receipt that brings that kit back brings back that serial, however many
// trips the other made since.
TEST_F(KitsPorLotesTest, AKitThatMadeAHundredTripsBringsBackTheSerialItTook)
{
    SinComprobantes();
    for (int k = 1; k <= 10; ++k)
        Ejecuta(Existencia("FILS", L("L1"), QStringLiteral("M%1").arg(k, 2, 10, QLatin1Char('0')), QString(), 1));
    Ejecuta(Existencia("KITS", QString(), QString(), QString(), 5));
    int numero = 100;
    std::vector<std::pair<QString, QString>> guardados;
    const auto guarda = [&](const char *tc, int kits, const QStringList &consumo) {
        const QString n = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
        ops->clear();
        EnBlanco(L(tc), n);
        TecleaEnGrilla(1, 0, L("KITS\r") + QString::number(kits) + L("\r"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << tc << " " << n.toStdString() << ": " << dicho.toStdString();
        guardados.push_back({L(tc), n});
        EXPECT_EQ(ConsumoEnSuLugar(L(tc), n), consumo) << tc << " " << n.toStdString();
    };
    guarda("VS", 1, {L("FILS|L1|M01||-1")});
    for (int viaje = 1; viaje <= 100 && !HasFailure(); ++viaje) {
        guarda("VS", 1, {L("FILS|L1|M02||-1")});
        guarda("IR", 1, {L("FILS|L1|M02||1")});
    }
    guarda("IR", 1, {L("FILS|L1|M01||1")});
    ComoSumanLasFilas("after a hundred trips");
    EXPECT_EQ(Filas(L("SELECT RTRIM(NroSerie), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'FILS' ORDER BY 1"))
                  .size(),
              10);
    // The last receipt and the first exit annulled, the latest first.
    QString dicho;
    EXPECT_TRUE(AnulaCualquiera(guardados.back().first, guardados.back().second, dicho)) << dicho.toStdString();
    EXPECT_TRUE(AnulaCualquiera(guardados.front().first, guardados.front().second, dicho)) << dicho.toStdString();
    ComoSumanLasFilas("annulled");
}

// Kits of drills (kept by serial), of serial filters (kept by lot and
// serial) and of lot-kept filters, at random: exits, receipts and counts of
// them typed, saved again unchanged, raised or lowered, given a second line
// and annulled, while serials come back by kits' receipts and by plain
// receipts and new ones arrive. After every step every serial holds one
// piece or none, each row of a serial moves one piece, every balance is the
// plain sum of its rows, and a refused save changes nothing; at the end every
// voucher is annulled.
TEST_F(KitsPorLotesTest, SerialInputsComingBackByEveryRoadDrawnAtRandomStayOnePiece)
{
    const QStringList kits{L("KITS"), L("KITT"), L("KIT")};
    const QStringList posiciones{QString(), L("P-1"), L("P-2")};
    const auto todo = [&] {
        return Filas(L("SELECT TC, IdComprobante, RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), "
                       "IFNULL(RTRIM(NroSerie), ''), RTRIM(IdPosicion), CantidadUD, Anulado FROM V_MV_STOCK "
                       "ORDER BY TC, IdComprobante, Secuencia, ID"));
    };
    for (unsigned semilla : Semillas({17001, 17002})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (KITS_SEMILLA repeats it)");
        std::mt19937 azar = Siembra(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        // Serials ever received, by article: article|serial|lot|position.
        QStringList series;
        int plano = 0;
        // What is live: a voucher's type and number, or a plain receipt's
        // row ("AJP" and its number).
        std::vector<std::pair<QString, QString>> vivos;
        const auto plana = [&](const char *articulo, const QString &lote, const QString &serie,
                               const QString &posicion) {
            const QString id = QStringLiteral("0009%1X").arg(++plano, 8, 10, QLatin1Char('0'));
            Ejecuta(Existencia(articulo, lote, serie, posicion, 1).replace(L("'000100000001X'"), L("'") + id + L("'")));
            vivos.push_back({L("AJP"), id});
        };
        const auto llega = [&](std::string &momento) {
            const bool filtro = entre(0, 1) == 0;
            const QString serie = QStringLiteral("%1%2").arg(filtro ? L("F") : L("T")).arg(series.size() + 1);
            const QString lote = filtro ? L("L%1").arg(entre(1, 2)) : QString();
            const QString posicion = posiciones[entre(0, 2)];
            plana(filtro ? "FILS" : "TALA", lote, serie, posicion);
            series << (filtro ? L("FILS|") : L("TALA|")) + serie + L("|") + lote + L("|") + posicion;
            momento += ": " + serie.toStdString() + " received at '" + posicion.toStdString() + "'";
        };
        const auto tiene = [&](const QString &articulo, const QString &serie) {
            return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + articulo +
                       L("' AND RTRIM(NroSerie) = '") + serie + L("'"))
                .toDouble();
        };
        for (int k = 0; k < 8; ++k) {
            std::string nada;
            llega(nada);
        }
        Ejecuta(Existencia("FILT", L("L1"), QString(), QString(), 6));
        for (const QString &kit : kits)
            Ejecuta(Existencia(kit.toUtf8().constData(), QString(), QString(), QString(), 20));
        std::map<QString, int> lineasDe;
        int siguiente = 40;
        for (int paso = 1; paso <= 24 && !HasFailure(); ++paso) {
            const int que = entre(0, 9);
            std::string momento = "step " + std::to_string(paso);
            std::vector<size_t> comprobantes;
            for (size_t k = 0; k < vivos.size(); ++k)
                if (vivos[k].first != L("AJP"))
                    comprobantes.push_back(k);
            if (que == 8) {
                llega(momento);
                ComoSumanLasFilas(momento);
                continue;
            }
            if (que == 7) {
                // A serial that is out comes back by a plain receipt, where
                // it was first received.
                QStringList fuera;
                for (const QString &s : series)
                    if (tiene(s.section(QLatin1Char('|'), 0, 0), s.section(QLatin1Char('|'), 1, 1)) < 0.5)
                        fuera << s;
                if (!fuera.isEmpty()) {
                    const QStringList c = fuera[entre(0, int(fuera.size()) - 1)].split(QLatin1Char('|'));
                    plana(c[0].toUtf8().constData(), c[2], c[1], c[3]);
                    momento += ": " + c[1].toStdString() + " back by a plain receipt";
                }
                ComoSumanLasFilas(momento);
                continue;
            }
            QString dicho;
            const QStringList antes = todo();
            bool hecho = false;
            if (que <= 3 || comprobantes.empty()) {
                const QString tc = que <= 1 || que > 3 ? L("VS") : que == 2 ? L("IR") : L("SI");
                const QString numero = QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0'));
                ops->clear();
                int n = 1;
                if (tc == L("SI")) {
                    const QString kit = kits[entre(0, int(kits.size()) - 1)];
                    const double libros = Stock::ControlStock(L("1"), kit, L("UN"));
                    int contado = std::max(0, int(libros) + entre(-2, 2));
                    if (contado == int(libros))
                        ++contado;
                    momento += ": count " + numero.toStdString() + " of " + kit.toStdString() + " finding " +
                               std::to_string(contado) + " of " + std::to_string(libros);
                    CuentaKits(numero, kit, contado);
                } else {
                    EnBlanco(tc, numero);
                    momento += ": " + tc.toStdString() + " " + numero.toStdString();
                    n = entre(1, 2);
                    for (int k = 1; k <= n; ++k) {
                        const QString kit = kits[entre(0, int(kits.size()) - 1)];
                        const int q = entre(1, 3);
                        momento += ", " + kit.toStdString() + " " + std::to_string(q);
                        TecleaEnGrilla(k, 0, kit + L("\r") + QString::number(q) + L("\r"));
                    }
                }
                ASSERT_FALSE(f->lHayError) << momento << ": " << ops->prompts().join(L(" | ")).toStdString();
                hecho = Guarda(dicho);
                if (hecho) {
                    vivos.push_back({tc, numero});
                    lineasDe[tc + numero] = n;
                }
            } else {
                const auto [tc, numero] = vivos[comprobantes[size_t(entre(0, int(comprobantes.size()) - 1))]];
                if (que == 9) {
                    momento += ": " + tc.toStdString() + " " + numero.toStdString() + " annulled";
                    hecho = AnulaCualquiera(tc, numero, dicho);
                    if (hecho)
                        vivos.erase(std::find(vivos.begin(), vivos.end(), std::pair<QString, QString>{tc, numero}));
                } else {
                    const QStringList parte = ConsumoEnSuLugar(tc, numero);
                    ops->clear();
                    f->lHayError = false;
                    LlamaPorNumero(tc, numero);
                    MuestraVentana();
                    if (que == 4) {
                        momento += ": " + tc.toStdString() + " " + numero.toStdString() + " saved again unchanged";
                        hecho = Guarda(dicho);
                        EXPECT_TRUE(hecho) << momento << ": " << dicho.toStdString();
                        EXPECT_EQ(ConsumoEnSuLugar(tc, numero), parte) << momento;
                    } else if (que == 6 && tc != L("SI") && lineasDe[tc + numero] == 1) {
                        const QString kit = kits[entre(0, int(kits.size()) - 1)];
                        const int q = entre(1, 3);
                        momento += ": " + tc.toStdString() + " " + numero.toStdString() + " given a line of " +
                                   kit.toStdString() + " " + std::to_string(q);
                        TecleaEnGrilla(2, 0, kit + L("\r") + QString::number(q) + L("\r"));
                        hecho = Guarda(dicho);
                        if (hecho)
                            lineasDe[tc + numero] = 2;
                    } else {
                        int q = entre(1, 4);
                        if (tc == L("SI")) {
                            // Counted more or less, never what the books held
                            // at its moment (a count that moves nothing is
                            // another matter).
                            const int diferencia =
                                int(std::lround(Uno(L("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE TC = 'SI' AND "
                                                      "IdComprobante = '0001") +
                                                    numero + L("X'"))
                                                    .toDouble()));
                            const int contado = int(std::lround(f->MSFlexGrid2->TextMatrix(1, 8).toDouble()));
                            int cambio = 0;
                            while (cambio == 0 || diferencia + cambio == 0 || contado + cambio < 0)
                                cambio = entre(-2, 2);
                            q = contado + cambio;
                        }
                        momento += ": " + tc.toStdString() + " " + numero.toStdString() + " line 1 to " +
                                   std::to_string(q);
                        if (tc == L("SI"))
                            ops->answerModal(QDialog::Rejected);
                        CantidadTecleada(1, QString::number(q));
                        ops->modalAnswers.clear();
                        hecho = Guarda(dicho);
                    }
                }
            }
            if (!hecho) {
                EXPECT_EQ(todo(), antes) << momento << ", refused: " << dicho.toStdString();
                EXPECT_TRUE(dicho.contains(L("no se puede grabar")) || dicho.contains(L("ninguna de sus líneas")) ||
                            dicho.contains(L("no se puede anular")) || dicho.contains(L("quedaría")))
                    << momento << ": " << dicho.toStdString();
            }
            ComoSumanLasFilas(momento);
            if (std::getenv("KITS_PASOS"))
                std::cout << momento << std::endl;
            if (HasFailure())
                ADD_FAILURE() << "the failure above came at " << momento;
        }
        // Everything undone, the latest first where an earlier one waits for
        // it: a plain receipt's row taken out while its serial is in stock.
        // Where no annulment goes (vouchers that wait for each other through
        // a line one was given later), the step the last refusal names: that
        // line deleted from its voucher, which is saved.
        for (bool avanza = true; avanza && !vivos.empty();) {
            avanza = false;
            QString ultimo;
            std::pair<QString, QString> deQuien;
            for (auto it = vivos.rbegin(); it != vivos.rend(); ++it) {
                QString dicho;
                const QStringList antes = todo();
                if (it->first == L("AJP")) {
                    const QStringList fila = Filas(L("SELECT RTRIM(IdArticulo), RTRIM(NroSerie) FROM V_MV_STOCK WHERE "
                                                     "TC = 'AJP' AND IdComprobante = '") +
                                                   it->second + L("'"));
                    const QStringList c = fila.value(0).split(QLatin1Char('|'));
                    if (fila.size() != 1 || tiene(c.value(0), c.value(1)) < 0.5)
                        continue;
                    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'AJP' AND IdComprobante = '") + it->second + L("'"));
                } else if (!AnulaCualquiera(it->first, it->second, dicho)) {
                    EXPECT_EQ(todo(), antes) << dicho.toStdString();
                    ultimo = dicho;
                    deQuien = *it;
                    continue;
                }
                vivos.erase(std::next(it).base());
                avanza = true;
                break;
            }
            static const QRegularExpression linea(QStringLiteral(
                "; borre primero (?:del comprobante (\\S+) 0001-(\\d{8})-X|de este comprobante) su línea de (\\S+) "
                "que mueve la serie"));
            const QRegularExpressionMatch m = linea.match(ultimo);
            if (!avanza && m.hasMatch()) {
                const std::pair<QString, QString> suyo =
                    m.captured(1).isEmpty() ? deQuien : std::pair<QString, QString>{m.captured(1), m.captured(2)};
                ops->clear();
                f->lHayError = false;
                LlamaPorNumero(suyo.first, suyo.second);
                MuestraVentana();
                int ultima = 0;
                for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                    if (f->MSFlexGrid2->TextMatrix(r, 0).trimmed() == m.captured(3))
                        ultima = r;
                ASSERT_NE(ultima, 0) << ultimo.toStdString();
                BorraLinea(ultima);
                QString dicho;
                EXPECT_TRUE(Guarda(dicho)) << "the step named: " << ultimo.toStdString() << ": " << dicho.toStdString();
                avanza = !f->lHayError;
            }
            ComoSumanLasFilas("annulling");
        }
        EXPECT_TRUE(vivos.empty()) << vivos.size() << " vouchers or receipts could not be undone";
    }
}

// A tool room counts its kits of a serial-kept input beside its loose
// ones (drills kept by serial, filters kept by lot and serial): the count
// is one moment, so the serials its input's line lists are what stands
// after it, and a kit it finds more (or fewer) brings back (or takes) only
// a serial the count does not list, in either line order and when the
// loose ones are typed on a later day into the stored kit count. Saved
// again unchanged, nothing moves; every voucher annuls, the latest first.
class ConteoDeKitsSeriados : public KitsPorLotesTest {
protected:
    // The kit and its input: KITSR of a drill, or KITS of a filter in L1.
    static QString Kit(bool conLote) { return conLote ? L("KITS") : L("KITSR"); }
    static QString Insumo(bool conLote) { return conLote ? L("FILS") : L("TALA"); }
    // A count's line of the kit, its figure still to type.
    static Linea LineaDeKit(const QString &kit)
    {
        return {{0, kit}, {1, kit}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
    }
    // A count's line of the input listing `series` as found.
    static Linea LineaDeSeries(bool conLote, const QStringList &series)
    {
        return {{0, Insumo(conLote)}, {1, Insumo(conLote)}, {5, L("UN")}, {6, L("1")},
                {8, QString::number(series.size())}, {43, L("UN")}, {21, L("-1")}, {22, conLote ? L("-1") : L("0")},
                {23, conLote ? L("|L1|") : L("||")}, {24, L("|") + series.join(L("|")) + L("|")}};
    }
    // The kit line's figure typed, as a person types it.
    void TecleaKits(const QString &kit, int contado)
    {
        for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
            if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == kit) {
                ops->answerModal(QDialog::Rejected);
                CantidadTecleada(fila, QString::number(contado));
                ops->modalAnswers.clear();
                return;
            }
        ADD_FAILURE() << "no line of " << kit.toStdString();
    }
    // A new count `numero` of the kit (figure `kits`) and, when `series` is
    // not empty, the input's line listing them: the kit line first or last.
    void CuentaKitsYSeries(const QString &numero, bool conLote, int kits, const QStringList &series, bool kitPrimero)
    {
        std::vector<Linea> lineas{LineaDeKit(Kit(conLote))};
        if (!series.isEmpty())
            lineas.insert(kitPrimero ? lineas.end() : lineas.begin(), LineaDeSeries(conLote, series));
        ops->clear();
        EnBlanco(L("SI"), numero, lineas);
        TecleaKits(Kit(conLote), kits);
    }
    // Count `numero` (its kit line alone) called up, the input's line
    // listing `series` typed below it.
    void AgregaSeries(const QString &numero, bool conLote, const QStringList &series)
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(L("SI"), numero);
        MuestraVentana();
        const int fila = 2;
        if (f->MSFlexGrid2->Rows() <= fila)
            f->MSFlexGrid2->SetRows(fila + 1);
        ASSERT_TRUE(f->MSFlexGrid2->TextMatrix(fila, 0).trimmed().isEmpty());
        const Linea l = LineaDeSeries(conLote, series);
        for (auto it = l.begin(); it != l.end(); ++it)
            f->MSFlexGrid2->SetTextMatrix(fila, it.key(), it.value());
    }
    // Voucher `tc` / `numero` called up and saved again unchanged: whether
    // it was saved, every row staying where it was.
    void IgualQueAntes(const QString &tc, const QString &numero, const std::string &momento)
    {
        const QStringList antes = Todo();
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(tc, numero);
        MuestraVentana();
        QString dicho;
        EXPECT_TRUE(Guarda(dicho)) << momento << ": " << dicho.toStdString();
        EXPECT_EQ(Todo(), antes) << momento << ", saved again unchanged";
    }
    // The count's own rows: article|serial|quantity.
    QStringList DelConteo(const QString &numero)
    {
        return Filas(L("SELECT RTRIM(IdArticulo), IFNULL(RTRIM(NroSerie), ''), CantidadUD FROM V_MV_STOCK WHERE TC = "
                       "'SI' AND IdComprobante = '0001") +
                     numero + L("X' AND Anulado = 0 ORDER BY 1, 2"));
    }
    // Each serial of the input that holds a piece: serial|pieces.
    QStringList Series(bool conLote)
    {
        return Filas(L("SELECT RTRIM(NroSerie), SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                     Insumo(conLote) + L("' GROUP BY RTRIM(NroSerie) HAVING ABS(SUM(CANTIDAD)) > 0.00001 ORDER BY 1"));
    }
    // Every row, to tell that a save changed nothing; a consumption part by
    // the voucher it comes from (each save writes it again under a number
    // of its own).
    QStringList Todo()
    {
        return Filas(L("SELECT TC, CASE TC WHEN 'PE' THEN IdComprobante_Origen ELSE IdComprobante END, "
                       "RTRIM(IdArticulo), IFNULL(RTRIM(NroLote), ''), IFNULL(RTRIM(NroSerie), ''), CantidadUD, Anulado "
                       "FROM V_MV_STOCK ORDER BY TC, 2, Secuencia, ID"));
    }
    // The books of a case: `sueltas` loose and `kits` of the kit, then an
    // exit of `salen` kits (number 00000010) taking serials of the loose.
    void Libros(bool conLote, const QStringList &sueltas, int kits, int salen,
                std::vector<std::pair<QString, QString>> &guardados)
    {
        SinComprobantes();
        for (const QString &serie : sueltas)
            Ejecuta(Existencia(conLote ? "FILS" : "TALA", conLote ? L("L1") : QString(), serie, QString(), 1));
        Ejecuta(Existencia(conLote ? "KITS" : "KITSR", QString(), QString(), QString(), kits));
        if (salen == 0)
            return;
        ops->clear();
        EnBlanco(L("VS"), L("00000010"));
        TecleaEnGrilla(1, 0, Kit(conLote) + L("\r") + QString::number(salen) + L("\r"));
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        guardados.push_back({L("VS"), L("00000010")});
    }
    // Annuls every voucher of `guardados`, the latest first.
    void AnulaTodo(const std::vector<std::pair<QString, QString>> &guardados, const std::string &momento)
    {
        for (auto it = guardados.rbegin(); it != guardados.rend(); ++it) {
            QString dicho;
            EXPECT_TRUE(AnulaCualquiera(it->first, it->second, dicho))
                << momento << ": " << it->first.toStdString() << " " << dicho.toStdString();
            ComoSumanLasFilas(momento + ", annulled " + it->first.toStdString() + " " + it->second.toStdString());
        }
    }
};

TEST_F(ConteoDeKitsSeriados, AKitTheCountFindsTakesOrGivesBackOnlyASerialTheCountDoesNotList)
{
    enum class Orden { KitPrimero, SeriesPrimero, SeriesAlDiaSiguiente };
    struct Caso {
        const char *nombre;
        QStringList sueltas;   // serials loose before the exit
        int kits, salen;       // the kits' books before the exit, and the kits the exit takes
        int contados;          // the kits the count finds
        QStringList listadas;  // the serials the input's line lists
        QStringList consumo;   // the count's consumption: serial|quantity
        QStringList filas;     // the count's own rows: kit|quantity or serial|quantity
        QStringList quedan;    // every serial holding a piece after the count: serial|1
    };
    const std::vector<Caso> casos{
        {"two kits out with S1 and S2, S3 loose; a kit back and S2 found loose",
         {L("S1"), L("S2"), L("S3")}, 10, 2, 9, {L("S2")}, {L("S1|1")}, {L("kit|1"), L("S2|1")},
         {L("S1|1"), L("S2|1"), L("S3|1")}},
        {"ten kits, S1 and S2 loose; a kit missing and S1 on the shelf",
         {L("S1"), L("S2")}, 10, 0, 9, {L("S1")}, {L("S2|-1")}, {L("kit|-1")}, {L("S1|1")}},
        {"ten kits, S1 to S3 loose; a kit missing and S1 and S2 on the shelf",
         {L("S1"), L("S2"), L("S3")}, 10, 0, 9, {L("S1"), L("S2")}, {L("S3|-1")}, {L("kit|-1")},
         {L("S1|1"), L("S2|1")}},
        {"three kits out with S1 to S3; two kits back and S1 found loose",
         {L("S1"), L("S2"), L("S3")}, 10, 3, 9, {L("S1")}, {L("S2|1"), L("S3|1")}, {L("kit|2"), L("S1|1")},
         {L("S1|1"), L("S2|1"), L("S3|1")}},
    };
    for (bool conLote : {false, true})
        for (const Caso &caso : casos)
            for (Orden orden : {Orden::KitPrimero, Orden::SeriesPrimero, Orden::SeriesAlDiaSiguiente}) {
                const std::string nombre = std::string(caso.nombre) + (conLote ? " (lot and serial)" : " (serial)") +
                                           (orden == Orden::KitPrimero      ? ", kit line first"
                                            : orden == Orden::SeriesPrimero ? ", serials' line first"
                                                                            : ", serials typed the next day");
                SCOPED_TRACE(nombre);
                std::vector<std::pair<QString, QString>> guardados;
                Libros(conLote, caso.sueltas, caso.kits, caso.salen, guardados);
                ASSERT_FALSE(HasFatalFailure());
                const QString n = L("00000020");
                QString dicho;
                if (orden == Orden::SeriesAlDiaSiguiente) {
                    CuentaKitsYSeries(n, conLote, caso.contados, {}, true);
                    ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                    AgregaSeries(n, conLote, caso.listadas);
                } else {
                    CuentaKitsYSeries(n, conLote, caso.contados, caso.listadas, orden == Orden::KitPrimero);
                }
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
                guardados.push_back({L("SI"), n});
                QStringList consumo, filas;
                for (const QString &c : caso.consumo)
                    consumo << Insumo(conLote) + (conLote ? L("|L1|") : L("||")) + c.section(L("|"), 0, 0) + L("||") +
                                   c.section(L("|"), 1, 1);
                for (const QString &c : caso.filas)
                    filas << (c.startsWith(L("kit|")) ? Kit(conLote) + L("||") + c.mid(4) : Insumo(conLote) + L("|") + c);
                std::sort(filas.begin(), filas.end());
                EXPECT_EQ(ConsumoEnSuLugar(L("SI"), n), consumo);
                EXPECT_EQ(DelConteo(n), filas);
                EXPECT_EQ(Series(conLote), caso.quedan);
                ComoSumanLasFilas(nombre);
                IgualQueAntes(L("SI"), n, nombre);
                AnulaTodo(guardados, nombre);
                QStringList alPrincipio;
                for (const QString &s : caso.sueltas)
                    alPrincipio << s + L("|1");
                EXPECT_EQ(Series(conLote), alPrincipio);
            }
}

// Counts of serial kits drawn at random: a few drills (or serial filters in
// L1) loose, some out in kits, then counts finding kits more or fewer, the
// input's line listing any of the serials, the kit line first, last or
// saved a day before the serials are typed into it. A count either stores,
// every serial it lists holding its piece, its kits' consumption naming
// only serials it does not list and moving those by the kits found more
// or fewer, every serial 0 or 1, saved again unchanged moving nothing; or
// is refused changing nothing. At the end every voucher annuls, the latest
// first, and the serials are back where they began.
TEST_F(ConteoDeKitsSeriados, SerialKitCountsDrawnAtRandomLeaveEveryListedSerialAsListed)
{
    for (unsigned semilla : Semillas({18001, 18002, 18003, 18004})) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (KITS_SEMILLA repeats it)");
        std::mt19937 azar = Siembra(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        const bool conLote = entre(0, 1) == 1;
        QStringList sueltas;
        for (int k = 1, n = entre(2, 5); k <= n; ++k)
            sueltas << QStringLiteral("S%1").arg(k);
        std::vector<std::pair<QString, QString>> guardados;
        const int salen = entre(0, int(sueltas.size()));
        Libros(conLote, sueltas, entre(3, 6), salen, guardados);
        ASSERT_FALSE(HasFatalFailure());
        const auto tiene = [&] {
            std::map<QString, int> r;
            for (const QString &s : Series(conLote))
                r[s.section(L("|"), 0, 0)] = int(std::lround(s.section(L("|"), 1, 1).toDouble()));
            return r;
        };
        int numero = 30;
        for (int paso = 1, pasos = entre(1, 3); paso <= pasos && !HasFailure(); ++paso) {
            const QString n = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
            const int libros = int(std::lround(Stock::ControlStock(L("1"), Kit(conLote), L("UN"))));
            int contados = std::max(0, libros + entre(-2, 2));
            if (contados == libros)
                ++contados;
            QStringList listadas;
            for (const QString &s : sueltas)
                if (entre(0, 1) == 1)
                    listadas << s;
            const int orden = listadas.isEmpty() ? 0 : entre(0, 2);
            std::string momento = "count " + n.toStdString() + " of " + std::to_string(contados) + " kits where the books hold " +
                                  std::to_string(libros) + ", listing '" + listadas.join(L(" ")).toStdString() + "'" +
                                  (orden == 0 ? ", kit first" : orden == 1 ? ", serials first" : ", serials the next day");
            SCOPED_TRACE(momento);
            const std::map<QString, int> antes = tiene();
            const QStringList todoAntes = Todo();
            QString dicho;
            bool guardado = false;
            if (orden == 2) {
                CuentaKitsYSeries(n, conLote, contados, {}, true);
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                if (!Guarda(dicho)) {
                    EXPECT_EQ(Todo(), todoAntes) << "refused: " << dicho.toStdString();
                    continue;
                }
                guardados.push_back({L("SI"), n});
                const QStringList lunes = Todo();
                AgregaSeries(n, conLote, listadas);
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                guardado = Guarda(dicho);
                if (!guardado) {
                    EXPECT_EQ(Todo(), lunes) << "refused: " << dicho.toStdString();
                }
            } else {
                CuentaKitsYSeries(n, conLote, contados, listadas, orden == 0);
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                guardado = Guarda(dicho);
                if (guardado) {
                    guardados.push_back({L("SI"), n});
                } else {
                    EXPECT_EQ(Todo(), todoAntes) << "refused: " << dicho.toStdString();
                }
            }
            ComoSumanLasFilas(momento);
            if (!guardado)
                continue;
            const std::map<QString, int> despues = tiene();
            int movidas = 0;
            for (const QString &s : sueltas) {
                const int a = antes.count(s) ? antes.at(s) : 0, d = despues.count(s) ? despues.at(s) : 0;
                if (listadas.contains(s))
                    EXPECT_EQ(d, 1) << "listed " << s.toStdString();
                else
                    movidas += d - a;
            }
            EXPECT_EQ(movidas, contados - libros) << "the serials the kits moved";
            for (const QString &fila : ConsumoEnSuLugar(L("SI"), n))
                EXPECT_FALSE(listadas.contains(fila.section(L("|"), 2, 2))) << fila.toStdString();
            EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE IdArticulo = '") + Insumo(conLote) +
                            L("' AND IFNULL(RTRIM(NroSerie), '') = ''")),
                      QStringList());
            IgualQueAntes(L("SI"), n, momento);
        }
        AnulaTodo(guardados, "the end");
        QStringList alPrincipio;
        for (const QString &s : sueltas)
            alPrincipio << s + L("|1");
        EXPECT_EQ(Series(conLote), alPrincipio);
    }
}

} // namespace
