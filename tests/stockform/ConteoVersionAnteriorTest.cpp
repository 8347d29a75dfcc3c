// A database an earlier build wrote, which kept no place in time for its
// rows: that build read a count's "before" as the rows below the count's
// lowest row and the rows stored after it but dated before the count, and
// wrote an audit row with every save. The first opening by this build places
// the rows so that every count reads what that build read when the count
// was saved, saved again there or not: called up it shows what it showed,
// saved unchanged it keeps its rows, corrected it moves by the correction
// only. The rows are written as data, IDs and dates given, as that build
// left them.
#include "LotesAnuladosFixture.h"

#include "stockform/FrmMvStock_Conteo.h"

#include "support/EjecutaEnArchivo.h"

#include <map>
#include <random>

namespace {

// What a file that build wrote lacks: the places and what keeps them.
const char *const kSinLugares =
    "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; "
    "DROP TABLE STK_LUGAR_CPTE; "
    "DROP TABLE STK_LUGAR_FILA; "
    "DROP INDEX IX_V_MV_STOCK_DEVUELVE;";

// What a file the build that kept places for vouchers only wrote lacks: the
// rows' places and what keeps them.
const char *const kSinLugaresDeFilas =
    "DROP TRIGGER STK_MV_STOCK_LUGAR_AI; DROP TRIGGER STK_MV_STOCK_LUGAR_AD; DROP TABLE STK_LUGAR_FILA;";

class VersionAnterior : public AnulaYBajaTest {
protected:
    // The file closed, made as that build left it by `sql`, and opened
    // again by this build.
    void Envejece(const QString &sql, const char *sinLugares = kSinLugares)
    {
        gBaseDatos().gCnn().Close();
        const QByteArray texto =
            (QString::fromLatin1(testsupport::kSinSaldosDeConteo) + QString::fromLatin1(sinLugares) + sql).toUtf8();
        testsupport::EjecutaEnArchivo(db_->FilePath(), texto.constData());
        db_->Open(gBaseDatos().gCnn());
    }
    // A row as that build stored it: its ID, voucher, day of December and
    // signed quantity of `articulo` (LOTE in its lot L1).
    static QString Fila(int id, const char *tc, int numero, int dia, const QString &articulo, double cantidad)
    {
        const QString lote = articulo == QStringLiteral("LOTE") ? L("'L1'") : L("NULL");
        const QString q = QString::number(cantidad);
        return QStringLiteral("INSERT INTO V_MV_STOCK (ID, TC, IdComprobante, Fecha, IdDeposito, IdArticulo, NroLote, "
                              "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock) VALUES (%1, '%2', "
                              "'0001%3X', '2026-12-%4 00:00:00', '   1', '%5', %6, 'UN', %7, %7, 'UN', '   1');")
            .arg(id)
            .arg(QString::fromLatin1(tc))
            .arg(numero, 8, 10, QLatin1Char('0'))
            .arg(dia, 2, 10, QLatin1Char('0'))
            .arg(articulo, lote, q);
    }
    double Balance(const QString &articulo) { return Stock::ControlStock(L("1"), articulo, L("UN")); }
    // The audit row that build wrote with a save: its order, voucher, kind
    // (A first save, M a later one, B annulment) and time.
    static QString Accion(int id, const QString &tc, int numero, const char *tipo, const QString &cuando)
    {
        return QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (ID, TC, IdComprobante, Tipo_accion, FECHAHORA) VALUES "
                              "(%1, '%2', '0001%3X', '%4', '%5');")
            .arg(id)
            .arg(tc)
            .arg(numero, 8, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(tipo), cuando);
    }
    // The live rows of counts that stand apart from their voucher: a count
    // read by its voucher's place and by its own rows' reads the same where
    // there are none.
    QString FilasDeConteosFueraDeSuLugar()
    {
        return Uno(L("SELECT COUNT(*) FROM V_MV_STOCK m JOIN STK_LUGAR_CPTE l ON l.TC = m.TC AND l.IdComprobante = "
                     "m.IdComprobante LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID WHERE m.TC = 'SI' AND m.Anulado = 0 "
                     "AND IFNULL(p.Lugar, m.ID) <> l.Lugar"));
    }
    // The called-up count's line typed `contado`, its dialog declined.
    void Retipea(double contado)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, QString::number(contado));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    static QString NumeroDe(int n) { return L("0001") + QString::number(n).rightJustified(8, QLatin1Char('0')) + L("X"); }
    static conteo::Saldo SaldoDe(const QString &articulo)
    {
        conteo::Saldo saldo;
        saldo.articulo = articulo;
        saldo.deposito = L("1");
        saldo.lote = articulo == L("LOTE") ? L("L1") : QString();
        return saldo;
    }
    // Count `numero` of `articulo`, whose row holds `diferencia`, called up:
    // it shows what it read plus that. Typed a piece off and saved, its row
    // moves by that piece: lowered where `bajar` asks and a piece is there
    // to take, never to a difference of nothing, which would leave no row.
    // The correction, or 0 where the count showed another figure.
    int CorrigeUnaPieza(int numero, const QString &articulo, double diferencia, bool bajar)
    {
        const double muestra = conteo::AntesDelConteo(L("SI"), NumeroDe(numero)).De(SaldoDe(articulo)) + diferencia;
        const int cambio = muestra >= 1 && Balance(articulo) >= 1 && diferencia != 1 && bajar ? -1
                           : diferencia != -1                                                ? 1
                                                                                             : 2;
        Llama("SI", QString::number(numero).rightJustified(8, QLatin1Char('0')).toLatin1().constData());
        if (f->MSFlexGrid2->TextMatrix(1, 8) != QString::number(muestra)) {
            ADD_FAILURE() << "count " << numero << " shows " << f->MSFlexGrid2->TextMatrix(1, 8).toStdString()
                          << " for " << muestra;
            return 0;
        }
        Retipea(muestra + cambio);
        if (HasFatalFailure())
            return 0;
        Graba();
        EXPECT_EQ(Uno(L("SELECT Cantidad FROM V_MV_STOCK WHERE Anulado = 0 AND TC = 'SI' AND IdComprobante = '") +
                      NumeroDe(numero) + L("'")),
                  QString::number(diferencia + cambio))
            << "count " << numero;
        return cambio;
    }
    // Every balance is the plain sum of the live rows `filas` hold.
    template <class Guardada>
    void BalancesSonLaSuma(const std::vector<Guardada> &filas)
    {
        for (const QString &a : {L("TUERCA"), L("LOTE")}) {
            double suma = 0;
            for (const Guardada &g : filas)
                if (!g.anulada && g.articulo == a)
                    suma += g.cantidad;
            EXPECT_NEAR(Balance(a), suma, 1e-9) << a.toStdString();
        }
    }
    // Each count (number, figure) called up shows its figure, saved
    // unchanged leaves every row as it was, and called up again shows it.
    void MuestranYGuardanIgual(std::initializer_list<std::pair<const char *, int>> conteos)
    {
        const QStringList filas = TodasLasFilas();
        for (const auto &[numero, muestra] : conteos) {
            Llama("SI", numero);
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(muestra)) << numero;
            Graba();
            EXPECT_EQ(TodasLasFilas(), filas) << numero;
            Llama("SI", numero);
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(muestra)) << numero;
        }
    }
    QStringList TodasLasFilas()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, NroLote, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, "
                       "IdComprobante, Secuencia, ID"));
    }
};

struct Anterior {
    const char *nombre;
    const char *articulo;
    int corregido;  // added to what the call-up shows before saving
};

void PrintTo(const Anterior &c, std::ostream *os)
{
    *os << c.nombre;
}

// A count kept as stored and corrected either way, of screws and of paint
// in its lot.
const Anterior kAnteriores[] = {{"SinCambios", "TUERCA", 0},      {"Corregido", "TUERCA", 1},
                                {"Rebajado", "TUERCA", -1},       {"EnLoteSinCambios", "LOTE", 0},
                                {"EnLoteCorregido", "LOTE", 1},   {"EnLoteRebajado", "LOTE", -1}};

std::string NombreDe(const ::testing::TestParamInfo<Anterior> &i)
{
    return i.param.nombre;
}

class ConteoVersionAnteriorTest : public VersionAnterior, public ::testing::WithParamInterface<Anterior> {};

// Receipt 10 of 12/12; a count of 12 on 13/12 (+2); exits of 4 and 3 (5);
// then the receipt saved again (a price fixed), its row written anew. That
// build read the count as 12: this one does too, and corrected by one it
// stores +3 (6) or +1 (4).
TEST_P(ConteoVersionAnteriorTest, TheCountShowsWhatThatBuildShowedAndMovesByItsCorrection)
{
    const Anterior &c = GetParam();
    const QString a = L(c.articulo);
    Envejece(Fila(1, "IR", 1, 12, a, 10) + Fila(2, "SI", 2, 13, a, 2) + Fila(3, "VS", 3, 13, a, -4) +
             Fila(4, "VS", 4, 13, a, -3) + L("DELETE FROM V_MV_STOCK WHERE ID = 1;") + Fila(5, "IR", 1, 12, a, 10));
    // The returns' index an earlier file lacked is there.
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_V_MV_STOCK_DEVUELVE'")), L("1"));
    ASSERT_NEAR(Balance(a), 5, 1e-9);

    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("12"));
    const QStringList antes = Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, IdComprobante, Secuencia"));
    if (c.corregido)
        Retipea(12 + c.corregido);
    ASSERT_FALSE(HasFatalFailure());
    Graba();
    if (!c.corregido)
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, "
                          "IdComprobante, Secuencia")),
                  antes);
    EXPECT_EQ(Vigentes("SI", "00000002"),
              QStringList(QStringList{a, a == L("LOTE") ? L("L1") : QString(), QString(), QString::number(2 + c.corregido)}
                              .join(L("|"))));
    EXPECT_NEAR(Balance(a), 5 + c.corregido, 1e-9);
    EXPECT_NEAR(SumaDeLotes(c.articulo), 5 + c.corregido, 1e-9);
    // Called up again, it shows what it counted now.
    Llama("SI", "00000002");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(12 + c.corregido));
}

INSTANTIATE_TEST_SUITE_P(Conteos, ConteoVersionAnteriorTest, ::testing::ValuesIn(kAnteriores), NombreDe);

class SoloComprobantesTest : public VersionAnterior, public ::testing::WithParamInterface<Anterior> {};

// A file of the build that kept places for vouchers only, where every row
// stood at its voucher's place. Receipt 20 (12/12); request 2 confirmed in
// two parts on one voucher: 3 on 12/12 10:00, count 3 of 15 on 13/12 (-2),
// 5 more on 14/12 10:10 by the collector (the voucher's rows written anew,
// each line stamped when confirmed); an exit of 2 on 15/12; the request's
// voucher saved again unchanged; count 5 of 7 on 16/12 (-1). That build
// read the second part before count 3 (it showed 10); this one reads it
// where it was confirmed: count 3 shows the 15 counted and count 5 its 7,
// each by its voucher and by its own row; saved unchanged each keeps every
// row, corrected it moves by the correction only.
TEST_P(SoloComprobantesTest, ALaterPartOfAVoucherStandsWhereItWasConfirmed)
{
    const Anterior &c = GetParam();
    const QString a = L(c.articulo);
    const QString pedido = L("INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio, Finalizada) VALUES ('000100000002X', '1', 1);"
                             "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, "
                             "FhHsConfirmacion) VALUES ('000100000002X', 1, '%1', 3, 1, '2026-12-12 10:00:20'), "
                             "('000100000002X', 2, '%1', 5, 1, '2026-12-14 10:10:30');")
                                 .arg(a);
    Envejece(Fila(1, "IR", 1, 12, a, 20) + Fila(3, "SI", 3, 13, a, -2) + Fila(6, "VS", 4, 15, a, -2) +
                 Fila(7, "SPNL", 2, 12, a, -3) + Fila(8, "SPNL", 2, 12, a, -5) + Fila(9, "SI", 5, 16, a, -1) +
                 L("UPDATE V_MV_STOCK SET Id_Origen = ID - 6 WHERE ID IN (7, 8);") + pedido +
                 Accion(1, L("IR"), 1, "A", L("2026-12-12 09:00:00")) + Accion(2, L("SPNL"), 2, "A", L("2026-12-12 10:00:00")) +
                 Accion(3, L("SI"), 3, "A", L("2026-12-13 10:05:00")) + Accion(4, L("SPNL"), 2, "M", L("2026-12-14 10:10:00")) +
                 Accion(5, L("VS"), 4, "A", L("2026-12-15 09:00:00")) + Accion(6, L("SPNL"), 2, "M", L("2026-12-15 11:00:00")) +
                 Accion(7, L("SI"), 5, "A", L("2026-12-16 09:00:00")) +
                 L("DELETE FROM STK_LUGAR_CPTE; INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito) "
                   "VALUES ('IR', '000100000001X', 1, 1, 0), ('SPNL', '000100000002X', 2, 8, 1), "
                   "('SI', '000100000003X', 3, 3, 0), ('VS', '000100000004X', 6, 6, 0), ('SI', '000100000005X', 9, 9, 0);"),
             kSinLugaresDeFilas);
    ASSERT_NEAR(Balance(a), 7, 1e-9);
    // The first part stands where its voucher stands, the second where it
    // was confirmed: after count 3, before the exit first saved after it.
    EXPECT_EQ(Filas(L("SELECT ID, Lugar FROM STK_LUGAR_FILA WHERE ID IN (7, 8) ORDER BY ID")),
              (QStringList{L("7|2"), L("8|5.5")}));
    MuestranYGuardanIgual({{"00000003", 15}, {"00000005", 7}});
    Llama("SI", "00000003");
    if (c.corregido)
        Retipea(15 + c.corregido);
    ASSERT_FALSE(HasFatalFailure());
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000003"),
              QStringList(QStringList{a, a == L("LOTE") ? L("L1") : QString(), QString(), QString::number(-2 + c.corregido)}
                              .join(L("|"))));
    EXPECT_NEAR(Balance(a), 7 + c.corregido, 1e-9);
    EXPECT_NEAR(SumaDeLotes(c.articulo), 7 + c.corregido, 1e-9);
    Llama("SI", "00000003");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(15 + c.corregido));
    // The later count reads the correction before it.
    Llama("SI", "00000005");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), QString::number(7 + c.corregido));
}

INSTANTIATE_TEST_SUITE_P(Conteos, SoloComprobantesTest, ::testing::ValuesIn(kAnteriores), NombreDe);

// A count saved again there after a later count: that build read it, when
// it was saved, from its first save. Receipt 10 (12/12); count A of 12 on
// 13/12 (+2); an exit of 4 on 14/12 (8); count B of 9 on 15/12 (+1); the
// exit saved again (its rows written anew); count A saved again unchanged;
// a receipt of 5 dated 14/12 typed late. Count A shows 12 and B shows 9 +
// 5 = 14 (the late receipt stood before B, after A), each by its voucher and
// by its own row, and each saved unchanged keeps every row.
TEST_F(VersionAnterior, ACountSavedAgainAfterALaterCountStandsAtItsFirstSave)
{
    const QString a = L("TUERCA");
    QString auditoria;
    int accion = 0;
    const auto audita = [&](const char *tc, int numero, const char *tipo) {
        auditoria += Accion(++accion, L(tc), numero, tipo, L("2026-12-15 10:00:00"));
    };
    audita("IR", 1, "A");
    audita("SI", 2, "A");
    audita("VS", 3, "A");
    audita("SI", 4, "A");
    audita("VS", 3, "M");
    audita("SI", 2, "M");
    audita("IR", 5, "A");
    Envejece(Fila(1, "IR", 1, 12, a, 10) + Fila(6, "SI", 4, 15, a, 1) + Fila(7, "VS", 3, 14, a, -4) +
             Fila(8, "SI", 2, 13, a, 2) + Fila(9, "IR", 5, 14, a, 5) + auditoria);
    ASSERT_NEAR(Balance(a), 14, 1e-9);
    // Every row of a count stands where its voucher stands.
    EXPECT_EQ(FilasDeConteosFueraDeSuLugar(), L("0"));
    MuestranYGuardanIgual({{"00000002", 12}, {"00000004", 14}});
    EXPECT_NEAR(Balance(a), 14, 1e-9);
}

// Two counts taken one after the other and both saved again there, the
// first before the second: no row stored between their first saves is left,
// the first count's own rows are the lowest stored after it. Receipt 10
// (12/12); count A of 12 on 13/12 (+2); count B of 11 on 14/12 (-1); A saved
// again, then B. Each stands at its first save: A shows 12 and B 11, and
// saved unchanged each keeps every row.
TEST_F(VersionAnterior, TwoCountsSavedAgainKeepTheOrderOfTheirFirstSaves)
{
    const QString a = L("TUERCA");
    Envejece(Fila(1, "IR", 1, 12, a, 10) + Fila(4, "SI", 2, 13, a, 2) + Fila(5, "SI", 3, 14, a, -1) +
             Accion(1, L("IR"), 1, "A", L("2026-12-12 10:00:00")) + Accion(2, L("SI"), 2, "A", L("2026-12-13 10:00:00")) +
             Accion(3, L("SI"), 3, "A", L("2026-12-14 10:00:00")) + Accion(4, L("SI"), 2, "M", L("2026-12-15 10:00:00")) +
             Accion(5, L("SI"), 3, "M", L("2026-12-15 10:01:00")));
    EXPECT_EQ(FilasDeConteosFueraDeSuLugar(), L("0"));
    MuestranYGuardanIgual({{"00000002", 12}, {"00000003", 11}});
    EXPECT_NEAR(Balance(a), 11, 1e-9);
}

// A count of two lines (TORN, then TUERCA) that build read whole at its
// lowest row: an exit of TUERCA dated after it (14/12) but stored after a
// later count (15/12) stood after it for that build, and still stands
// after each of its lines, so the TUERCA line shows the 12 it counted and
// the later count the 9 it did.
TEST_F(VersionAnterior, EachLineOfACountStandsWhereThatBuildReadTheCount)
{
    const QString t = L("TUERCA"), torn = L("TORN");
    Envejece(Fila(1, "IR", 1, 12, t, 10) + Fila(2, "SI", 2, 13, torn, 1) + Fila(3, "SI", 2, 13, t, 2) +
             Fila(4, "SI", 4, 15, t, 1) + Fila(5, "VS", 5, 14, t, -4));
    ASSERT_NEAR(Balance(t), 10 + 2 + 1 - 4, 1e-9);
    const QStringList todas = Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY "
                                      "TC, IdComprobante, IdArticulo"));
    for (const auto &[numero, linea, muestra] :
         {std::tuple{"00000002", 2, "12"}, std::tuple{"00000002", 1, "1"}, std::tuple{"00000004", 1, "9"}}) {
        Llama("SI", numero);
        int fila = 1;
        while (fila < f->MSFlexGrid2->Rows() &&
               f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() != (linea == 1 && QByteArray(numero) == "00000002" ? torn : t))
            ++fila;
        ASSERT_LT(fila, f->MSFlexGrid2->Rows()) << numero << " " << linea;
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 8), L(muestra)) << numero << " " << linea;
        Graba();
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY TC, "
                          "IdComprobante, IdArticulo")),
                  todas)
            << numero << " saved again unchanged";
    }
    EXPECT_NEAR(Balance(t), 9, 1e-9);
}

// Histories written the earlier way at random: receipts and exits of screws
// and of paint in its lot, dated one of five days; counts of either or both,
// mostly dated on or after the count before them, some typed late (dated
// before it); vouchers of any kind saved again, counts too, after later
// counts (their rows written anew at the end); some annulled, counts too; an
// audit row for every save and annulment, as that build wrote them. After
// the first opening by this build, each count reads before it what that
// build read when the count was first saved: the rows below its first save,
// and those above it dated before it, never its own. (Where a count first
// saved after it is dated before it, that rule is no order in time at all,
// each count reading the other before it: each count then stands at its
// first save, and such a count is checked against the places alone.) Every
// row of a count stands where its voucher stands. Then counts called up by
// the window: saved unchanged they keep every row, corrected by one they
// move by one.
TEST_F(VersionAnterior, SeededHistoriesReadEveryCountAsThatBuildDid)
{
    const unsigned semilla = SemillaDeConteos(113);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList articulos{L("TUERCA"), L("LOTE")};
    struct Guardada {
        int id, numero, dia;
        QString tc, articulo;
        double cantidad;
        bool anulada = false;
    };
    std::vector<Guardada> filas;
    std::map<int, int> primeraGuardada;  // each voucher's lowest row at its first save
    std::map<int, std::pair<QString, int>> cabeceras;  // each voucher's type and day
    int id = 0, numero = 0, diaConteo = 10, accion = 0, resguardados = 0;
    QString sql;
    const auto audita = [&](const QString &tc, int n, const char *tipo) {
        sql += Accion(++accion, tc, n, tipo, L("2026-12-14 10:00:00"));
    };
    for (int paso = 0; paso < 160; ++paso) {
        const int que = entre(0, 9);
        if (que <= 5 || filas.empty()) {
            const QString art = articulos[entre(0, 1)];
            const bool conteo = que == 5;
            // A count's day follows the count before it, as the counts were
            // taken, but for one typed late.
            const int dia = !conteo           ? entre(10, 14)
                            : entre(0, 5) > 0 ? (diaConteo = std::min(14, diaConteo + entre(0, 1)))
                                              : entre(10, diaConteo);
            const char *tc = conteo ? "SI" : que <= 2 ? "IR" : "VS";
            const double q = conteo ? entre(-3, 3) : que <= 2 ? entre(1, 9) : -entre(1, 4);
            ++numero;
            primeraGuardada[numero] = id + 1;
            cabeceras[numero] = {L(tc), dia};
            // A voucher of one or two rows; a count of both articles now and
            // then.
            if (conteo && entre(0, 2) == 0) {
                filas.push_back({++id, numero, dia, L(tc), articulos[0], q});
                filas.push_back({++id, numero, dia, L(tc), articulos[1], q == 1 ? 2 : 1});
            } else {
                for (int k = 0, n = conteo ? 1 : entre(1, 2); k < n; ++k)
                    filas.push_back({++id, numero, dia, L(tc), art, q});
            }
            audita(L(tc), numero, "A");
        } else if (que <= 8) {
            // A voucher saved again: its rows written anew, a receipt's or
            // an exit's quantity changed now and then; a count more often
            // than its share, after the counts taken since.
            std::vector<const Guardada *> elegibles;
            const bool unConteo = entre(0, 1) == 0;
            for (const Guardada &g : filas)
                if (!g.anulada && (!unConteo || g.tc == L("SI")))
                    elegibles.push_back(&g);
            if (elegibles.empty())
                continue;
            const Guardada &elegida = *elegibles[size_t(entre(0, int(elegibles.size()) - 1))];
            const int n = elegida.numero;
            const double cambiada = elegida.tc == L("SI") || entre(0, 2) ? 0 : elegida.tc == L("IR") ? entre(1, 9) : -entre(1, 4);
            std::vector<Guardada> nuevas;
            for (const Guardada &g : filas)
                if (g.numero == n)
                    nuevas.push_back(g);
            std::erase_if(filas, [n](const Guardada &g) { return g.numero == n; });
            for (Guardada g : nuevas) {
                g.id = ++id;
                if (cambiada != 0)
                    g.cantidad = cambiada;
                filas.push_back(g);
            }
            audita(nuevas.front().tc, n, "M");
            if (nuevas.front().tc == L("SI"))
                ++resguardados;
        } else {
            const int n = filas[size_t(entre(0, int(filas.size()) - 1))].numero;
            for (Guardada &h : filas)
                if (h.numero == n)
                    h.anulada = true;
            audita(cabeceras[n].first, n, "B");
        }
    }
    for (const Guardada &g : filas)
        sql += Fila(g.id, g.tc.toLatin1().constData(), g.numero, g.dia, g.articulo, g.cantidad) +
               (g.anulada ? QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE ID = %1;").arg(g.id) : QString());
    Envejece(sql);
    // The history holds counts saved again, and rows that build read before
    // a count they were stored after: the opening placed them.
    EXPECT_GT(resguardados, 0);
    EXPECT_NE(Uno(L("SELECT COUNT(*) FROM STK_LUGAR_FILA")), L("0"));
    // Every row of a count stands where its voucher stands: a count reads the
    // same by its voucher's place and by its own row's.
    EXPECT_EQ(FilasDeConteosFueraDeSuLugar(), L("0"));

    // Each live count of an article, by its row; those of one article alone
    // are called up by the window.
    std::vector<Guardada *> conteos, deUnArticulo;
    for (Guardada &c : filas)
        if (c.tc == L("SI") && !c.anulada) {
            conteos.push_back(&c);
            if (std::count_if(filas.begin(), filas.end(), [&](const Guardada &o) { return o.numero == c.numero; }) == 1)
                deUnArticulo.push_back(&c);
        }
    ASSERT_FALSE(deUnArticulo.empty());
    // Where each row stood when that build read a count: a count's rows at
    // its first save, every other row where it is stored.
    const auto guardada = [&](const Guardada &g) { return g.tc == L("SI") ? primeraGuardada[g.numero] : g.id; };
    // The place the opening gives a row: its count's first save, or its ID;
    // stored after the first save of a count of its article but dated
    // before it, just after the last count of its article it stood after.
    const auto lugar = [&](const Guardada &g) {
        if (g.tc == L("SI"))
            return double(primeraGuardada[g.numero]);
        double despues = 0;
        bool movida = false;
        for (const Guardada *k : conteos)
            if (k->articulo == g.articulo && primeraGuardada[k->numero] < g.id) {
                if (g.dia < k->dia)
                    movida = true;
                else
                    despues = std::max(despues, double(primeraGuardada[k->numero]));
            }
        return movida ? despues + 0.5 : double(g.id);
    };
    int exactos = 0;
    const auto leeConteos = [&] {
        for (const Guardada *c : conteos) {
            const int suya = primeraGuardada[c->numero];
            // That build's rule at the count's first save, over the rows as
            // stored, and the places.
            double antes = 0, porLugar = 0;
            for (const Guardada &g : filas)
                if (!g.anulada && g.articulo == c->articulo && g.numero != c->numero) {
                    if (guardada(g) < suya || g.dia < c->dia)
                        antes += g.cantidad;
                    if (lugar(g) < suya)
                        porLugar += g.cantidad;
                }
            const bool enOrden = std::none_of(conteos.begin(), conteos.end(), [&](const Guardada *o) {
                return o->articulo == c->articulo && primeraGuardada[o->numero] > suya && o->dia < c->dia;
            });
            const double leido = conteo::AntesDelConteo(L("SI"), NumeroDe(c->numero)).De(SaldoDe(c->articulo));
            EXPECT_NEAR(leido, porLugar, 1e-9) << "count " << c->numero << " of " << c->articulo.toStdString();
            if (enOrden) {
                ++exactos;
                EXPECT_NEAR(leido, antes, 1e-9) << "count " << c->numero << " of " << c->articulo.toStdString();
            }
        }
    };
    leeConteos();
    EXPECT_GT(exactos, 0);
    // A few counts called up: each shows what it read plus its difference,
    // and corrected by one it moves by one, every other count reading as
    // before; so after a screws' voucher of that build saved again here
    // unchanged.
    for (int vez = 0; vez < 4 && !::testing::Test::HasFailure(); ++vez) {
        if (vez == 2) {
            std::vector<const Guardada *> vales;
            for (const Guardada &g : filas)
                if (!g.anulada && g.tc != L("SI") && g.articulo == L("TUERCA"))
                    vales.push_back(&g);
            if (!vales.empty()) {
                const Guardada &v = *vales[size_t(entre(0, int(vales.size()) - 1))];
                Llama(v.tc.toLatin1().constData(),
                      QString::number(v.numero).rightJustified(8, QLatin1Char('0')).toLatin1().constData());
                Graba();
                leeConteos();
            }
        }
        Guardada &c = *deUnArticulo[size_t(entre(0, int(deUnArticulo.size()) - 1))];
        const int cambio = CorrigeUnaPieza(c.numero, c.articulo, c.cantidad, entre(0, 1));
        ASSERT_NE(cambio, 0);
        c.cantidad += cambio;
        leeConteos();
    }
    BalancesSonLaSuma(filas);
}

} // namespace

namespace {

// Histories written at random by the build that kept places for vouchers
// only: receipts, exits and counts of screws and of paint in its lot, and
// requests confirmed in parts on one voucher each (every part rewriting the
// voucher's rows, each line stamped when its part was confirmed); vouchers
// saved again unchanged, some annulled; an audit row for every save, each
// in a minute of its own. That build read every row at its voucher's first
// save, a request's later part included. After this build's opening each
// count reads before it what stood on the shelf when it was taken: the
// rows first saved before it, a later part by when it was confirmed; every
// row of a count stands where its voucher stands. Then counts called up by
// the window show what they counted, corrected by one they move by one.
TEST_F(VersionAnterior, SeededHistoriesOfVoucherPlacesReadEveryPartWhereItWasConfirmed)
{
    const unsigned semilla = SemillaDeConteos(120);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList articulos{L("TUERCA"), L("LOTE")};
    struct Guardada {
        int id, numero;
        QString tc, articulo;
        double cantidad;
        int momento;  // the save that first wrote it (a later part: the one that confirmed it)
        int secuencia = 0;  // the request line it confirms
        bool anulada = false;
    };
    struct Comprobante {
        QString tc;
        int lugar = 0, ultima = 0, alta = 0;
        bool reescrito = false;
    };
    std::vector<Guardada> filas;
    std::map<int, Comprobante> comprobantes;
    QString sql;
    int id = 0, numero = 0, accion = 0, partes = 0;
    const auto cuando = [](int paso, int segundos) {
        return QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(paso * 60 + segundos).toString(L("yyyy-MM-dd HH:mm:ss"));
    };
    const auto audita = [&](int paso, int n, const char *tipo) {
        sql += Accion(++accion, comprobantes[n].tc, n, tipo, cuando(paso, 0));
    };
    // The voucher's rows written anew by a later save, `nueva` added.
    const auto reescribe = [&](int n, std::optional<Guardada> nueva) {
        std::vector<Guardada> suyas;
        for (const Guardada &g : filas)
            if (g.numero == n)
                suyas.push_back(g);
        std::erase_if(filas, [n](const Guardada &g) { return g.numero == n; });
        if (nueva)
            suyas.push_back(*nueva);
        Comprobante &c = comprobantes[n];
        if (c.ultima != id)
            c.reescrito = true;
        for (Guardada g : suyas) {
            g.id = ++id;
            filas.push_back(g);
        }
        c.ultima = id;
    };
    for (int paso = 1; paso <= 150; ++paso) {
        const int que = entre(0, 9);
        std::vector<int> pedidos, vivos;
        for (const auto &[n, c] : comprobantes)
            if (std::any_of(filas.begin(), filas.end(), [n](const Guardada &g) { return g.numero == n && !g.anulada; })) {
                vivos.push_back(n);
                if (c.tc == L("SPNL"))
                    pedidos.push_back(n);
            }
        if (que <= 5 || vivos.empty()) {
            // A new voucher: a receipt, an exit, a count or a request's first part.
            const QString art = articulos[entre(0, 1)];
            const QString tc = que <= 1 ? L("IR") : que == 2 ? L("VS") : que <= 4 ? L("SI") : L("SPNL");
            const double q = tc == L("IR") ? entre(5, 9) : tc == L("SI") ? entre(1, 3) * (entre(0, 1) ? 1 : -1) : -entre(1, 3);
            comprobantes[++numero] = {tc, id + 1, id + 1, accion + 1, false};
            filas.push_back({++id, numero, tc, art, q, paso, tc == L("SPNL") ? 1 : 0});
            if (tc == L("SPNL"))
                sql += QStringLiteral("INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('0001%1X', '1');"
                                      "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, "
                                      "FhHsConfirmacion) VALUES ('0001%1X', 1, '%2', %3, 1, '%4');")
                           .arg(numero, 8, 10, QLatin1Char('0'))
                           .arg(art)
                           .arg(-q)
                           .arg(cuando(paso, 20));
            audita(paso, numero, "A");
        } else if (que <= 7 && !pedidos.empty()) {
            // A request's later part: a line confirmed now, on its voucher.
            const int n = pedidos[size_t(entre(0, int(pedidos.size()) - 1))];
            int secuencia = 0;
            for (const Guardada &g : filas)
                if (g.numero == n)
                    secuencia = std::max(secuencia, g.secuencia);
            const QString art = articulos[entre(0, 1)];
            const double q = -entre(1, 3);
            reescribe(n, Guardada{0, n, L("SPNL"), art, q, paso, secuencia + 1});
            sql += QStringLiteral("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, "
                                  "FhHsConfirmacion) VALUES ('0001%1X', %2, '%3', %4, 1, '%5');")
                       .arg(n, 8, 10, QLatin1Char('0'))
                       .arg(secuencia + 1)
                       .arg(art)
                       .arg(-q)
                       .arg(cuando(paso, 20));
            audita(paso, n, "M");
            ++partes;
        } else if (que <= 8) {
            // Any voucher saved again unchanged.
            const int n = vivos[size_t(entre(0, int(vivos.size()) - 1))];
            reescribe(n, std::nullopt);
            audita(paso, n, "M");
        } else {
            const int n = vivos[size_t(entre(0, int(vivos.size()) - 1))];
            for (Guardada &g : filas)
                if (g.numero == n)
                    g.anulada = true;
            audita(paso, n, "B");
        }
    }
    for (const Guardada &g : filas)
        sql += Fila(g.id, g.tc.toLatin1().constData(), g.numero, 12, g.articulo, g.cantidad) +
               (g.secuencia ? QStringLiteral("UPDATE V_MV_STOCK SET Id_Origen = %1 WHERE ID = %2;").arg(g.secuencia).arg(g.id)
                            : QString()) +
               (g.anulada ? QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE ID = %1;").arg(g.id) : QString());
    sql += L("DELETE FROM STK_LUGAR_CPTE;");
    for (const auto &[n, c] : comprobantes)
        sql += QStringLiteral("INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito) VALUES "
                              "('%1', '0001%2X', %3, %4, %5);")
                   .arg(c.tc)
                   .arg(n, 8, 10, QLatin1Char('0'))
                   .arg(c.lugar)
                   .arg(c.ultima)
                   .arg(c.reescrito ? 1 : 0);
    Envejece(sql, kSinLugaresDeFilas);
    EXPECT_GT(partes, 0);
    EXPECT_EQ(FilasDeConteosFueraDeSuLugar(), L("0"));

    // Each live count of an article, by its one row.
    std::vector<Guardada *> conteos;
    for (Guardada &g : filas)
        if (g.tc == L("SI") && !g.anulada)
            conteos.push_back(&g);
    ASSERT_FALSE(conteos.empty());
    const auto primera = [&](const Guardada &g) { return comprobantes[g.numero].alta; };
    int malMostrados = 0;
    const auto leeConteos = [&] {
        for (const Guardada *c : conteos) {
            // What stood before it, and what that build read.
            double antes = 0, deEsaVersion = 0;
            for (const Guardada &g : filas)
                if (!g.anulada && g.articulo == c->articulo && g.numero != c->numero) {
                    if (g.momento < c->momento)
                        antes += g.cantidad;
                    if (primera(g) < primera(*c))
                        deEsaVersion += g.cantidad;
                }
            if (std::abs(antes - deEsaVersion) > 1e-9)
                ++malMostrados;
            EXPECT_NEAR(conteo::AntesDelConteo(L("SI"), NumeroDe(c->numero)).De(SaldoDe(c->articulo)), antes, 1e-9)
                << "count " << c->numero << " of " << c->articulo.toStdString();
        }
    };
    leeConteos();
    // The history holds counts that build showed wrong.
    EXPECT_GT(malMostrados, 0);
    for (int vez = 0; vez < 3 && !::testing::Test::HasFailure(); ++vez) {
        Guardada &c = *conteos[size_t(entre(0, int(conteos.size()) - 1))];
        const int cambio = CorrigeUnaPieza(c.numero, c.articulo, c.cantidad, entre(0, 1));
        ASSERT_NE(cambio, 0);
        c.cantidad += cambio;
        leeConteos();
    }
    BalancesSonLaSuma(filas);
}

} // namespace
