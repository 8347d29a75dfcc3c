// Vouchers drawn at random over an article kept partly at storage positions
// and serial numbers standing at positions: exits and receipts with and
// without a position, serials named on two lines, counts at another
// position (refused, or moved by counting the old place at none), and
// earlier vouchers saved again unchanged. A plain model of
// the stock says whether each voucher is sound: a sound one must be saved
// (a refusal is a fault), called up and saved again unchanged with the same
// rows; one that is not must be refused with nothing stored. After every
// voucher each balance is the model's figure.
#include "GrabacionFixture.h"


#include <cstdlib>
#include <random>

namespace {

QString Q(const char *t)
{
    return QString::fromUtf8(t);
}

const QString Ninguna;  // no position
const QStringList Posiciones{Ninguna, Q("P-1"), Q("P-2")};

class SaldosAlAzarTest : public GrabacionConDialogosTest {
protected:
    QString Datos() const override
    {
        return GrabacionConDialogosTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0);
UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR';
)");
    }

    // The model: screws by position, and where each serial stands.
    QMap<QString, double> tornillos;
    QMap<QString, QString> series;  // serial -> position
    struct Guardado {
        QString tc, numero, posicion;
        double cantidad;
    };
    std::vector<Guardado> guardados;  // screw vouchers saved
    std::mt19937 azar;
    int numero = 2, nueva = 100;

    int Entre(int desde, int hasta) { return desde + int(azar() % unsigned(hasta - desde + 1)); }
    QString Posicion() { return Posiciones[Entre(0, 2)]; }
    bool EnPosiciones() const
    {
        for (auto it = tornillos.cbegin(); it != tornillos.cend(); ++it)
            if (!it.key().isEmpty() && it.value() > 1e-9)
                return true;
        return false;
    }

    static Linea Tornillo(const QString &posicion)
    {
        Linea l = Art("TORN", "");
        l[1] = Q("TORNILLO");
        l[4] = posicion;
        return l;
    }
    static Linea Taladro(const QString &posicion)
    {
        return {{0, Q("SERIE")}, {1, Q("TALADRO")}, {4, posicion}, {5, Q("UN")}, {6, Q("1")}, {21, Q("-1")},
                {22, Q("0")}};
    }
    QString Id(const QString &n) const { return Q("0001") + n + Q("X"); }
    QStringList Propias(const QString &tc, const QString &n)
    {
        return Filas(L("SELECT IdDeposito, IdPosicion, IdArticulo, NroSerie, IdUnidad, Cantidad, CantidadUD FROM "
                       "V_MV_STOCK WHERE Anulado = 0 AND TC = '") +
                     tc + L("' AND IdComprobante = '") + Id(n) + L("' ORDER BY Secuencia"));
    }

    // Saves the voucher on the window: whether it was saved, and the
    // refusal shown otherwise.
    bool Graba(QString &rechazo)
    {
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        const QStringList vistos = ops->prompts();
        rechazo = vistos.mid(1).join(L(" | "));
        ops->clear();
        return !f->lHayError;
    }

    // The model against the stored rows and balances.
    void Compara(const std::string &momento)
    {
        QMap<QString, double> guardado;
        for (const QString &fila : Filas(L("SELECT ISNULL(LTRIM(RTRIM(IdPosicion)), ''), SUM(CantidadUD) FROM "
                                           "V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = 'TORN' GROUP BY "
                                           "ISNULL(LTRIM(RTRIM(IdPosicion)), '')"))) {
            const int corte = fila.lastIndexOf(QLatin1Char('|'));
            guardado[fila.left(corte)] = fila.mid(corte + 1).toDouble();
        }
        for (const QString &p : Posiciones)
            EXPECT_NEAR(guardado.value(p), tornillos.value(p), 1e-9) << momento << " screws at '" << p.toStdString() << "'";
        QMap<QString, QString> donde;
        for (const QString &fila : Filas(L("SELECT NroSerie, IFNULL(IdPosicion, ''), CANTIDAD FROM STK_SERIES_Y_LOTES "
                                           "WHERE IdArticulo = 'SERIE'"))) {
            const QStringList c = fila.split(QLatin1Char('|'));
            EXPECT_EQ(c[2], L("1")) << momento << " serial " << fila.toStdString();
            EXPECT_FALSE(donde.contains(c[0])) << momento << " serial twice " << c[0].toStdString();
            donde.insert(c[0], c[1]);
        }
        EXPECT_EQ(donde, series) << momento;
    }

    // Saves what the window holds; `sano`: the model says it must be saved.
    // A saved voucher is called up and saved again unchanged.
    bool Resuelve(const QString &tc, bool sano, const std::string &que)
    {
        SCOPED_TRACE(que);
        const QString n = QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
        QString rechazo;
        const bool guardado = Graba(rechazo);
        EXPECT_EQ(guardado, sano) << que << (guardado ? "" : ": refused: " + rechazo.toStdString());
        if (!guardado) {
            EXPECT_EQ(Propias(tc, n), QStringList()) << que;
            return false;
        }
        const QStringList filas = Propias(tc, n);
        f->pEsTransferencia = false;
        f->lNumeroManual = false;
        LlamaPorNumero(tc, n);
        EXPECT_TRUE(Graba(rechazo)) << que << ": saved again unchanged, refused: " << rechazo.toStdString();
        EXPECT_EQ(Propias(tc, n), filas) << que;
        return true;
    }

    // A refused voucher stays on the window: the next one starts on an
    // empty grid.
    void Limpia()
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
    }
    void Nuevo(const QString &tc, const std::vector<Linea> &lineas)
    {
        ++numero;
        ops->clear();
        Limpia();
        f->pEsTransferencia = false;
        Comprobante(tc, QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')), lineas);
        f->lEsAlta = true;
        f->DetalleOn(true);
    }

    void SalidaDeTornillos()
    {
        const QString p = Posicion();
        const double q = Entre(1, 40);
        Nuevo(Q("VS"), {Tornillo(p)});
        CantidadTecleada(1, QString::number(q));
        ASSERT_FALSE(f->lHayError);
        const bool sano = (p.isEmpty() && !EnPosiciones()) || q <= tornillos.value(p) + 1e-9;
        const std::string que = "exit of " + std::to_string(int(q)) + " screws from '" + p.toStdString() + "'";
        if (Resuelve(Q("VS"), sano, que)) {
            tornillos[p] -= q;
            guardados.push_back({Q("VS"), QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')), p, q});
        }
    }
    void EntradaDeTornillos()
    {
        const QString p = Posicion();
        const double q = Entre(1, 30);
        Nuevo(Q("AJP"), {Tornillo(p)});
        CantidadTecleada(1, QString::number(q));
        ASSERT_FALSE(f->lHayError);
        if (Resuelve(Q("AJP"), true, "receipt of screws at '" + p.toStdString() + "'"))
            tornillos[p] += q;
    }
    void ConteoDeTornillos()
    {
        const QString p = Posicion();
        const double c = Entre(0, 30);
        Nuevo(Q("SI"), {Tornillo(p)});
        CantidadTecleada(1, QString::number(c));
        ASSERT_FALSE(f->lHayError);
        const bool igual = std::abs(tornillos.value(p) - c) < 1e-9;
        QString rechazo;
        if (igual) {
            // Counted what the stock holds: nothing to post.
            EXPECT_TRUE(Graba(rechazo)) << rechazo.toStdString();
            return;
        }
        if (Resuelve(Q("SI"), true, "count of screws at '" + p.toStdString() + "'"))
            tornillos[p] = c;
    }
    // A serial: one in stock, or a new one.
    QString UnaSerie()
    {
        if (!series.isEmpty() && Entre(0, 1) == 0)
            return series.keys()[Entre(0, int(series.size()) - 1)];
        return Q("N") + QString::number(nueva++);
    }
    void EntradaDeSeries()
    {
        const QString p = Posicion();
        const QString a = UnaSerie(), b = Entre(0, 2) == 0 ? a : UnaSerie();
        const bool dos = Entre(0, 1) == 1;
        std::vector<Linea> lineas{Taladro(p)};
        if (dos)
            lineas.push_back(Taladro(p));
        Nuevo(Q("AJP"), lineas);
        TecleaSeries({a});
        CantidadTecleada(1, Q("1"));
        if (dos) {
            TecleaSeries({b});
            CantidadTecleada(2, Q("1"));
        }
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        const bool sano = !series.contains(a) && (!dos || (a != b && !series.contains(b)));
        if (Resuelve(Q("AJP"), sano, "receipt of " + a.toStdString() + (dos ? " and " + b.toStdString() : ""))) {
            series.insert(a, p);
            if (dos)
                series.insert(b, p);
        }
    }
    void ConteoDeSerie()
    {
        const QString p = Posicion(), s = UnaSerie();
        if (series.contains(s) && series.value(s) != p && Entre(0, 1) == 1) {
            // Moved by the count: its old place counted at none, the new one
            // listing it. Every serial of the old place leaves.
            const QString antes = series.value(s);
            Nuevo(Q("SI"), {Taladro(antes), Taladro(p)});
            CantidadTecleada(1, Q("0"));
            TecleaSeries({s});
            CantidadTecleada(2, Q("1"));
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            if (Resuelve(Q("SI"), true, "count moving " + s.toStdString() + " to '" + p.toStdString() + "'")) {
                for (const QString &otra : series.keys())
                    if (series.value(otra) == antes)
                        series.remove(otra);
                series.insert(s, p);
            }
            return;
        }
        Nuevo(Q("SI"), {Taladro(p)});
        TecleaSeries({s});
        CantidadTecleada(1, Q("1"));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        if (series.value(s, Q("-")) == p) {
            QString rechazo;
            EXPECT_TRUE(Graba(rechazo)) << rechazo.toStdString();  // counted where it stands
            return;
        }
        if (Resuelve(Q("SI"), !series.contains(s), "count of " + s.toStdString() + " at '" + p.toStdString() + "'"))
            series.insert(s, p);
    }
    void SalidaDeSerie()
    {
        if (series.isEmpty())
            return;
        const QString s = series.keys()[Entre(0, int(series.size()) - 1)];
        const QString p = Entre(0, 3) == 0 ? Posicion() : series.value(s);
        Linea l = Taladro(p);
        l[8] = Q("1");
        l[23] = Q("|") + QString(QChar(0xFF)) + s + Q("|");
        l[24] = Q("|1|");
        Nuevo(Q("VS"), {l});
        if (Resuelve(Q("VS"), series.value(s) == p, "exit of " + s.toStdString() + " from '" + p.toStdString() + "'"))
            series.remove(s);
    }
    // A screw voucher saved before, called up and saved again unchanged: its
    // rows give back what they took, so a stock that covered it still does.
    void OtraVez()
    {
        if (guardados.empty())
            return;
        const Guardado g = guardados[size_t(Entre(0, int(guardados.size()) - 1))];
        const QStringList filas = Propias(g.tc, g.numero);
        ops->clear();
        Limpia();
        f->pEsTransferencia = false;
        LlamaPorNumero(g.tc, g.numero);
        QString rechazo;
        EXPECT_TRUE(Graba(rechazo)) << "exit " << g.numero.toStdString() << " saved again: " << rechazo.toStdString();
        EXPECT_EQ(Propias(g.tc, g.numero), filas);
    }
};

TEST_F(SaldosAlAzarTest, SoundVouchersAreSavedOthersRefusedAndEveryBalanceIsTheModels)
{
    unsigned semilla = 8501;
    if (const char *dada = std::getenv("SALDOS_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (SALDOS_SEMILLA repeats it)");
    azar.seed(semilla);
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroSerie, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdPosicion) VALUES "
              "('AJP', '000100000001X', 'TORN', NULL, 'UN', '   1', 50, 50, 'UN', ''),"
              "('AJP', '000100000001X', 'TORN', NULL, 'UN', '   1', 20, 20, 'UN', 'P-1'),"
              "('AJP', '000100000001X', 'SERIE', 'S1', 'UN', '   1', 1, 1, 'UN', 'P-1'),"
              "('AJP', '000100000001X', 'SERIE', 'S2', 'UN', '   1', 1, 1, 'UN', '')"));
    tornillos = {{Ninguna, 50}, {Q("P-1"), 20}};
    series = {{Q("S1"), Q("P-1")}, {Q("S2"), Ninguna}};
    for (int paso = 0; paso < 120 && !HasFailure(); ++paso) {
        SCOPED_TRACE("step " + std::to_string(paso));
        switch (Entre(0, 7)) {
        case 0:
        case 1:
            SalidaDeTornillos();
            break;
        case 2:
            EntradaDeTornillos();
            break;
        case 3:
            ConteoDeTornillos();
            break;
        case 4:
            EntradaDeSeries();
            break;
        case 5:
            ConteoDeSerie();
            break;
        case 6:
            SalidaDeSerie();
            break;
        default:
            OtraVez();
            break;
        }
        Compara("after step " + std::to_string(paso));
    }
}

} // namespace
