// The guard reads a voucher's own rows, and the consumption made from it,
// by the voucher's key: what a save or an annulment of lot- and
// serial-kept articles reads grows with its lines, never with its
// articles' history. And it still refuses what it must: a lot below zero,
// a serial twice, for a new, changed, annulled or counted voucher with a
// kit's consumption in it.
#include "LotesFixture.h"

#include "support/EjecutaEnArchivo.h"
#include "support/PlanDeConsulta.h"
#include "support/SentenciasDelMotor.h"

#include "stock/Stock.h"

#include <QRegularExpression>
#include <functional>

namespace {

using testsupport::SentenciasDelMotor;

const QString Y = QString(QChar(0xFF));  // the lot/serial pair separator

class GuardiaPorClaveTest : public LotesTest {
protected:
    // FILT kept by lot, TALADRO by serial; KIT takes a screw and a filter.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('FILT', 'FILTRO', 'UN', 4, 0, 1, 0), ('TALADRO', 'TALADRO', 'UN', 900, 1, 0, 0),
    ('KIT', 'KIT', 'UN', 50, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KIT', 'TORN', NULL, 1), ('KIT', 'FILT', NULL, 1);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase) VALUES
    ('AJP', '000100000001X', 'TORN', NULL, NULL, 'UN', '   1', 100, 100, 'UN'),
    ('AJP', '000100000001X', 'FILT', 'L1', NULL, 'UN', '   1', 3, 3, 'UN'),
    ('AJP', '000100000001X', 'FILT', 'L2', NULL, 'UN', '   1', 10, 10, 'UN'),
    ('AJP', '000100000001X', 'TALADRO', NULL, 'S1', 'UN', '   1', 1, 1, 'UN');
)");
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

public:
    using LotesTest::ops;
    using LotesTest::BorraLinea;
    using LotesTest::CantidadTecleada;

    static Linea Kit(const char *cantidad) { return Art("KIT", cantidad); }
    // A filter line taking `cantidad` from (or bringing it to) `lote`.
    static Linea Filtro(const char *lote, const char *cantidad)
    {
        Linea l = Art("FILT", cantidad);
        l[22] = L("-1");
        l[23] = L("|") + L(lote) + Y + L("|");
        l[24] = L("|") + L(cantidad) + L("|");
        return l;
    }
    static Linea FiltroQueEntra(const char *lote, const char *cantidad)
    {
        Linea l = Art("FILT", cantidad);
        l[21] = L("0");
        l[22] = L("-1");
        l[23] = L("|") + L(lote) + L("|");
        l[24] = L("||");
        return l;
    }
    static Linea TaladroQueSale(const char *serie)
    {
        Linea l = Art("TALADRO", "1");
        l[21] = L("-1");
        l[22] = L("0");
        l[23] = L("|") + Y + L(serie) + L("|");
        l[24] = L("|1|");
        return l;
    }
    static Linea TaladroQueEntra(const char *serie, const char *posicion = "")
    {
        Linea l = Art("TALADRO", "1");
        l[4] = L(posicion);
        l[21] = L("-1");
        l[23] = L("||");
        l[24] = L("|") + L(serie) + L("|");
        return l;
    }
    // A count line of the filters of `lote`, counted `cantidad` when given.
    static Linea ConteoDeFiltros(const char *lote)
    {
        return {{0, L("FILT")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                {22, L("-1")}, {23, L("|") + L(lote) + L("|")}, {24, L("||")}};
    }

    // A new voucher on the window shown, its lines as the operator leaves them.
    void Nuevo(const QString &tc, const QString &numero, const std::vector<Linea> &lineas)
    {
        ops->clear();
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
    // A count of the lines given, each figure typed into its quantity cell
    // (the lot dialog the cell opens left: the line names its lot).
    void NuevoConteo(const QString &numero, const std::vector<std::pair<Linea, const char *>> &lineas)
    {
        std::vector<Linea> sinCifra;
        for (const auto &[l, q] : lineas)
            sinCifra.push_back(l);
        Nuevo(L("SI"), numero, sinCifra);
        for (size_t k = 0; k < lineas.size(); ++k) {
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(int(k) + 1, L(lineas[k].second));
            ops->modalAnswers.clear();
        }
    }
    // Voucher `tc` / `numero` called up on the window shown.
    void Llama(const QString &tc, const QString &numero)
    {
        ops->clear();
        f->lHayError = false;
        LlamaPorNumero(tc, numero);
        MuestraVentana();
    }
    // Saves what the window holds from the toolbar: whether it was saved;
    // what the boxes said in `dicho`.
    bool Guarda(QString &dicho)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        SentenciasDelMotor::Graba(registra_);
        f->Toolvex1_Event9(clave);
        SentenciasDelMotor::Graba(false);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return !f->lHayError;
    }
    // Annuls voucher `tc` / `numero` from the toolbar: whether its rows are gone.
    bool Anula(const QString &tc, const QString &numero, QString &dicho)
    {
        Llama(tc, numero);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        SentenciasDelMotor::Graba(registra_);
        f->Toolvex1_Event9(clave);
        SentenciasDelMotor::Graba(false);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = '") + tc + L("' AND IdComprobante = '0001") + numero +
                     L("X' AND Anulado = 0"))
            .isEmpty();
    }
    // Whether the saves and annulments record their statements (the
    // typing and the call-ups do not).
    bool registra_ = false;
    // Every live row and every kept balance, to see that nothing changed.
    QStringList Todo()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), CantidadUD "
                       "FROM V_MV_STOCK WHERE ISNULL(Anulado, 0) = 0 ORDER BY ID")) +
               Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "ORDER BY IdArticulo, NroLote, NroSerie"));
    }
};

// ---------------------------------------------------------------------------
// What every statement of a save and an annulment reads.

class LecturasDelGuardiaTest : public GuardiaPorClaveTest {
protected:
    void SetUp() override
    {
        SentenciasDelMotor::Instala();
        GuardiaPorClaveTest::SetUp();
    }
    void TearDown() override
    {
        GuardiaPorClaveTest::TearDown();
        SentenciasDelMotor::Quita();
    }
    // `filas` stored rows of each of the filters, drills, kits and screws
    // (receipts of two and exits of one, the filters' on L1, L2 and four
    // lots more, the drills' on eight serials of their own coming and going,
    // a voucher of four rows), written past the window as years of work
    // left them: more history, not more lots.
    void Historia(int filas, int desde)
    {
        testsupport::EjecutaEnArchivo(
            db_->FilePath(),
            QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, IdUnidad, "
                    "Cantidad, CantidadUD, IdUnidadBase, NroLote, NroSerie) "
                    "SELECT CASE i / 4 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0003%08dX', i / 4), i % 4 + 1, "
                    "datetime('2024-01-01', printf('+%d minutes', i)), '   1', "
                    "CASE i % 4 WHEN 0 THEN 'FILT' WHEN 1 THEN 'TALADRO' WHEN 2 THEN 'KIT' ELSE 'TORN' END, 'UN', "
                    "CASE WHEN i % 4 = 1 THEN CASE i / 4 % 2 WHEN 0 THEN 1 ELSE -1 END "
                    "     WHEN i / 4 % 2 = 0 THEN 2 ELSE -1 END, "
                    "CASE WHEN i % 4 = 1 THEN CASE i / 4 % 2 WHEN 0 THEN 1 ELSE -1 END "
                    "     WHEN i / 4 % 2 = 0 THEN 2 ELSE -1 END, 'UN', "
                    "CASE WHEN i % 4 = 0 THEN CASE i / 8 % 4 WHEN 0 THEN 'L1' WHEN 1 THEN 'L2' "
                    "     ELSE printf('H%d', i / 64 % 4) END END, "
                    "CASE WHEN i % 4 = 1 THEN printf('H%d', i / 8 % 8) END FROM n")
                    .arg(desde)
                    .arg(desde + 4 * filas - 1)
                .toUtf8()
                .constData());
    }
    // A round of work, each voucher under numbers of its own (`n`): a new
    // exit of lots, a serial, a kit and screws; called up and its kit line
    // raised; a count of a lot, a serial and the kit; the exit annulled.
    // Every statement recorded.
    void Ronda(int n)
    {
        const QString salida = QString::number(n).rightJustified(8, QLatin1Char('0'));
        const QString conteo = QString::number(n + 1).rightJustified(8, QLatin1Char('0'));
        QString dicho;
        SentenciasDelMotor::Limpia();
        registra_ = true;
        Nuevo(L("VS"), salida, {Filtro("L1", "1"), TaladroQueSale("S1"), Kit("1"), Art("TORN", "3")});
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        Llama(L("VS"), salida);
        CantidadTecleada(3, L("2"));
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        // One kit more than the books hold: its filter goes back to a lot.
        const QString kits = QString::number(Stock::ControlStock(L("1"), L("KIT"), L("UN")) + 1, 'f', 0);
        NuevoConteo(conteo, {{ConteoDeFiltros("L2"), "50"}, {Art("KIT", "0"), kits.toUtf8().constData()}});
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
        ASSERT_TRUE(Anula(L("SI"), conteo, dicho)) << dicho.toStdString();
        ASSERT_TRUE(Anula(L("VS"), salida, dicho)) << dicho.toStdString();
        registra_ = false;
    }
};

// The same round run amid 400 stored rows of each article, then amid
// 4,000: no statement takes more than twice its steps and a little, and
// every statement that names the voucher reads the movement table by the
// voucher's key (its type and number, or its origin's), never by an
// article's. A read through an article's rows would take thousands of
// steps more.
TEST_F(LecturasDelGuardiaTest, ASaveAndAnAnnulmentReadTheVouchersRowsByItsKey)
{
    Historia(400, 0);
    Ronda(10);
    ASSERT_FALSE(HasFatalFailure());
    const QMap<QString, int> antes = SentenciasDelMotor::Pasos();
    ASSERT_FALSE(antes.isEmpty());
    Historia(3600, 4 * 400);
    Ronda(20);
    ASSERT_FALSE(HasFatalFailure());
    // Each that grows, with how SQLite reads it.
    const QStringList crecen = SentenciasDelMotor::Crecen(antes, [&](const QString &sql) {
        return testsupport::PlanDeSentencia(db_->FilePath(), sql).join(QStringLiteral("; "));
    });
    EXPECT_EQ(crecen, QStringList());

    // Each statement of the second round that names its exit or count, and
    // how SQLite reads the movement table for it.
    const QRegularExpression propio(QStringLiteral("'0001000000(20|21)X'"));
    const QRegularExpression porArticulo(QStringLiteral("V_MV_STOCK USING (COVERING )?INDEX IX_V_MV_STOCK_(ARTICULO|LOTE)\\b"));
    QStringList malLeidas;
    for (const QString &sql : SentenciasDelMotor::Expandidas()) {
        if (!propio.match(sql).hasMatch())
            continue;
        for (const QString &paso : testsupport::PlanDeSentencia(db_->FilePath(), sql))
            if (paso.startsWith(QLatin1String("error")) || paso.startsWith(QLatin1String("SCAN V_MV_STOCK")) ||
                porArticulo.match(paso).hasMatch())
                malLeidas << paso + QStringLiteral(": ") + sql;
    }
    EXPECT_EQ(malLeidas, QStringList());
}

// ---------------------------------------------------------------------------
// What the guard refuses.

class RehusadosTest;

struct Rehusado {
    const char *nombre;
    // The vouchers stored before, through the window.
    std::function<void(RehusadosTest &)> antes;
    // The save or annulment refused; true when it stored.
    std::function<bool(RehusadosTest &, QString &)> intento;
    const char *motivo;  // what the refusal's box says
};

void PrintTo(const Rehusado &r, std::ostream *os)
{
    *os << r.nombre;
}

class RehusadosTest : public GuardiaPorClaveTest, public ::testing::WithParamInterface<Rehusado> {
public:
    // Voucher `tc` / `numero` of the lines given, typed and saved.
    void Guardado(const QString &tc, const QString &numero, const std::vector<Linea> &lineas)
    {
        Nuevo(tc, numero, lineas);
        QString dicho;
        ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
    }
    vb::MSFlexGrid &Grilla() { return *f->MSFlexGrid2; }
};

using T = RehusadosTest;

QString L8(int n)
{
    return QString::number(n).rightJustified(8, QLatin1Char('0'));
}

std::vector<Rehusado> Rehusados()
{
    const QString vs = QStringLiteral("VS"), ajp = QStringLiteral("AJP"), si = QStringLiteral("SI");
    std::vector<Rehusado> t;
    // A new exit beside a kit: the filters' line takes 4 from L1 of 3 (the
    // kit takes its filter from L2).
    t.push_back({"UnaSalidaNuevaConUnKitBajaUnLoteDeCero", [](T &) {},
                 [=](T &r, QString &dicho) {
                     r.Nuevo(vs, L8(2), {T::Kit("1"), T::Filtro("L1", "4")});
                     return r.Guarda(dicho);
                 },
                 "el lote L1 en el depósito 1 (CENTRAL) quedaría en -1 UN"});
    // A new receipt beside a kit brings in S1, which is in stock.
    t.push_back({"UnaEntradaNuevaConUnKitTraeUnaSerieQueEsta", [](T &) {},
                 [=](T &r, QString &dicho) {
                     r.Nuevo(ajp, L8(2), {T::Kit("1"), T::TaladroQueEntra("S1")});
                     return r.Guarda(dicho);
                 },
                 "la serie S1 quedaría con 2 piezas"});
    // An exit of a kit and a filter of L1 (both from L1: 1 left), then
    // another exit takes L1's last: the first called up and its filters'
    // line raised to 2.
    t.push_back({"UnaSalidaConUnKitCambiadaBajaUnLoteDeCero",
                 [=](T &r) {
                     r.Guardado(vs, L8(2), {T::Kit("1"), T::Filtro("L1", "1")});
                     r.Guardado(vs, L8(3), {T::Filtro("L1", "1")});
                 },
                 [=](T &r, QString &dicho) {
                     r.Llama(vs, L8(2));
                     r.Grilla().SetTextMatrix(2, 8, QStringLiteral("2"));
                     r.Grilla().SetTextMatrix(2, 24, QStringLiteral("|2|"));
                     return r.Guarda(dicho);
                 },
                 "el lote L1 en el depósito 1 (CENTRAL) quedaría en -1 UN"});
    // An exit of a kit and S1; S1 received again since: the exit called
    // up and its drill's line taken out would leave S1 twice, and so would
    // its annulment.
    const auto serieDeVuelta = [=](T &r) {
        r.Guardado(vs, L8(2), {T::Kit("1"), T::TaladroQueSale("S1")});
        r.Guardado(ajp, L8(3), {T::TaladroQueEntra("S1")});
    };
    t.push_back({"UnaSalidaConUnKitCambiadaDejaUnaSerieDosVeces", serieDeVuelta,
                 [=](T &r, QString &dicho) {
                     r.Llama(vs, L8(2));
                     r.BorraLinea(2);
                     return r.Guarda(dicho);
                 },
                 // The same change for S1 as the annulment below, held to the
                 // same history and told the same step.
                 "la serie S1 en el depósito 1 (CENTRAL) quedaría con 2 piezas: entra después con el comprobante AJP "
                 "0001-00000003-X; anule primero ese comprobante"});
    t.push_back({"UnaSalidaConUnKitAnuladaDejaUnaSerieDosVeces", serieDeVuelta,
                 [=](T &r, QString &dicho) { return r.Anula(vs, L8(2), dicho); },
                 "la serie S1 en el depósito 1 (CENTRAL) quedaría con 2 piezas: entra después con el comprobante AJP "
                 "0001-00000003-X; anule primero ese comprobante"});
    // A receipt of a kit and of 2 filters into L5, which an exit took
    // since: the receipt annulled would leave L5 at -2.
    t.push_back({"UnaEntradaConUnKitAnuladaBajaUnLoteDeCero",
                 [=](T &r) {
                     r.Guardado(ajp, L8(2), {T::Kit("1"), T::FiltroQueEntra("L5", "2")});
                     r.Guardado(vs, L8(3), {T::Filtro("L5", "2")});
                 },
                 [=](T &r, QString &dicho) { return r.Anula(ajp, L8(2), dicho); },
                 "el lote L5 en el depósito 1 (CENTRAL) quedaría en -2 UN"});
    // A count of the kit that lists S1 at a position where it is not.
    t.push_back({"UnConteoConUnKitPoneUnaSerieEnOtraPosicion", [](T &) {},
                 [=](T &r, QString &dicho) {
                     r.NuevoConteo(L8(2), {{T::Kit("0"), "2"}, {T::TaladroQueEntra("S1", "A03"), "1"}});
                     return r.Guarda(dicho);
                 },
                 "la serie S1 está en stock en el depósito 1 (CENTRAL)"});
    // A count of the kit that found 2 more (their filters back into L1,
    // placed before the filters' line) and of L1 that found 7 (2 more than
    // L1 then held), then an exit took 5 of L1: the count annulled, or its
    // L1 corrected to 3, would leave L1 at -2.
    const auto contadoYSacado = [=](T &r) {
        r.NuevoConteo(L8(2), {{T::Kit("0"), "2"}, {T::ConteoDeFiltros("L1"), "7"}});
        QString dicho;
        ASSERT_TRUE(r.Guarda(dicho)) << dicho.toStdString();
        r.Guardado(vs, L8(3), {T::Filtro("L1", "5")});
    };
    t.push_back({"UnConteoConUnKitAnuladoBajaUnLoteDeCero", contadoYSacado,
                 [=](T &r, QString &dicho) { return r.Anula(si, L8(2), dicho); },
                 "el lote L1 en el depósito 1 (CENTRAL) quedaría en -2 UN"});
    t.push_back({"UnConteoConUnKitCorregidoBajaUnLoteDeCero", contadoYSacado,
                 [=](T &r, QString &dicho) {
                     r.Llama(si, L8(2));
                     r.ops->answerModal(QDialog::Rejected);
                     r.CantidadTecleada(2, QStringLiteral("3"));
                     r.ops->modalAnswers.clear();
                     return r.Guarda(dicho);
                 },
                 "el lote L1 en el depósito 1 (CENTRAL) quedaría en -2 UN"});
    return t;
}

// Each refused, its box naming the lot or serial, and nothing stored:
// every live row and every kept balance as they were.
TEST_P(RehusadosTest, TheGuardRefusesAndNothingChanges)
{
    const Rehusado &r = GetParam();
    r.antes(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList antes = Todo();
    QString dicho;
    EXPECT_FALSE(r.intento(*this, dicho)) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QString::fromUtf8(r.motivo))) << dicho.toStdString();
    EXPECT_EQ(Todo(), antes);
}

INSTANTIATE_TEST_SUITE_P(Guardia, RehusadosTest, ::testing::ValuesIn(Rehusados()),
                         [](const ::testing::TestParamInfo<Rehusado> &i) { return std::string(i.param.nombre); });

} // namespace
