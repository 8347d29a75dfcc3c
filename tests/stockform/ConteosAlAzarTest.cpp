// Counts drawn at random among receipts, exits, earlier vouchers saved again
// unchanged and annulled exits, of screws kept without lots and of paint
// counted in its lot, some counting both in one voucher, its lines typed in
// either order: after each step one earlier count is called up and
// saved again unchanged, and must store every row as it was; each balance
// is the model's figure and the plain sum of the live rows.
#include "LotesAnuladosFixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

class ConteosAlAzarTest : public AnulaYBajaTest {
protected:
    struct Comprobante {
        QString tc, numero, articulo;
        double cantidad = 0;
        bool anulado = false;
    };
    std::vector<Comprobante> hechos;
    QMap<QString, double> modelo;  // by article
    int siguiente = 1;

    QString Numero() { return QString::number(siguiente++).rightJustified(8, QLatin1Char('0')); }
    static QString Cifra(double v) { return QString::number(v); }

    void Cuenta(const QString &articulo, const QString &numero, double contado)
    {
        if (articulo == QStringLiteral("LOTE")) {
            ConteoTecleado(numero, L("L1"), Cifra(contado).toUtf8().constData());
        } else {
            ops->clear();
            EnBlanco("SI", numero, {{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}}});
            f->lEsAlta = true;
            f->DetalleOn(true);
            MuestraVentana();
            CantidadTecleada(1, Cifra(contado));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        Graba();
    }
    // One count of both articles, its lines in the order given, each
    // counted figure typed into its line.
    void CuentaAmbos(const QString &numero, const std::vector<std::pair<QString, double>> &lineas)
    {
        ops->clear();
        std::vector<Linea> filas;
        for (const auto &[articulo, contado] : lineas)
            filas.push_back(articulo == QStringLiteral("LOTE")
                                ? Linea{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")},
                                        {21, L("0")}, {22, L("-1")}, {23, L("|L1|")}, {24, L("||")}}
                                : Linea{{0, articulo}, {1, articulo}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}});
        EnBlanco("SI", numero, filas);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        for (size_t k = 0; k < lineas.size(); ++k) {
            ops->answerModal(QDialog::Rejected);
            CantidadTecleada(int(k) + 1, Cifra(lineas[k].second));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->modalAnswers.clear();
        }
        Graba();
    }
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
};

TEST_F(ConteosAlAzarTest, ACountSavedAgainUnchangedKeepsEveryRow)
{
    const unsigned semilla = SemillaDeConteos(1021);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CONTEOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    // Counts of both articles drawn apart, so the other steps draw as they
    // did before such counts were typed.
    std::mt19937 ambos(semilla + 1);
    const QStringList articulos{L("TUERCA"), L("LOTE")};
    for (const QString &a : articulos)
        modelo[a] = 0;
    for (int paso = 0; paso < 40; ++paso) {
        const QString articulo = articulos[entre(0, 1)];
        const QByteArray art = articulo.toUtf8();
        const int que = entre(0, 9);
        const QString numero = Numero();
        SCOPED_TRACE(("step " + QString::number(paso) + ": " + QString::number(que) + " " + articulo).toStdString());
        if (que <= 2 || modelo[articulo] < 1) {
            const double q = entre(1, 9);
            Nuevo("IR", numero.toUtf8().constData(), {Recibe(art.constData(), Cifra(q).toUtf8().constData(), "L1")});
            hechos.push_back({L("IR"), numero, articulo, q});
            modelo[articulo] += q;
        } else if (que <= 5) {
            const double q = entre(1, int(modelo[articulo]));
            Nuevo("VS", numero.toUtf8().constData(), {Saca(art.constData(), Cifra(q).toUtf8().constData(), "L1")});
            hechos.push_back({L("VS"), numero, articulo, q});
            modelo[articulo] -= q;
        } else if (que <= 7 && std::uniform_int_distribution<int>(0, 2)(ambos) == 0) {
            // Both articles in one count, its lines typed in either order:
            // each balance ends at its figure, whichever line came first.
            std::vector<std::pair<QString, double>> lineas;
            for (const QString &a : articulos)
                lineas.push_back({a, double(std::uniform_int_distribution<int>(0, 15)(ambos))});
            std::shuffle(lineas.begin(), lineas.end(), ambos);
            CuentaAmbos(numero, lineas);
            ASSERT_FALSE(HasFatalFailure());
            if (Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero + L("X'"))
                    .toInt() > 0)
                hechos.push_back({L("SI"), numero, QString(), 0});
            for (const auto &[a, contado] : lineas)
                modelo[a] = contado;
        } else if (que <= 7) {
            const double contado = entre(0, 15);
            Cuenta(articulo, numero, contado);
            // A count that finds the stock as it stands posts no row, and
            // leaves no voucher to call up.
            if (Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '0001") + numero + L("X'"))
                    .toInt() > 0)
                hechos.push_back({L("SI"), numero, articulo, contado});
            else
                EXPECT_NEAR(modelo[articulo], contado, 1e-9);
            modelo[articulo] = contado;
        } else if (que == 8) {
            // An earlier receipt or exit saved again unchanged.
            std::vector<size_t> cuales;
            for (size_t i = 0; i < hechos.size(); ++i)
                if (hechos[i].tc != L("SI") && !hechos[i].anulado)
                    cuales.push_back(i);
            if (!cuales.empty()) {
                const Comprobante &c = hechos[cuales[size_t(entre(0, int(cuales.size()) - 1))]];
                const QStringList antes = Todas();
                Llama(c.tc.toUtf8().constData(), c.numero.toUtf8().constData());
                Graba();
                EXPECT_EQ(Todas(), antes) << c.tc.toStdString() << " " << c.numero.toStdString();
            }
        } else {
            // An earlier exit annulled: what it took comes back.
            std::vector<size_t> cuales;
            for (size_t i = 0; i < hechos.size(); ++i)
                if (hechos[i].tc == L("VS") && !hechos[i].anulado)
                    cuales.push_back(i);
            if (!cuales.empty()) {
                Comprobante &c = hechos[cuales[size_t(entre(0, int(cuales.size()) - 1))]];
                EXPECT_EQ(Anula("VS", c.numero.toUtf8().constData()),
                          QString::fromUtf8("El Comprobante fue anulado con éxito"))
                    << Mensajes().toStdString();
                c.anulado = true;
                modelo[c.articulo] += c.cantidad;
            }
        }
        // One earlier count, called up and saved again unchanged.
        std::vector<size_t> conteos;
        for (size_t i = 0; i < hechos.size(); ++i)
            if (hechos[i].tc == L("SI"))
                conteos.push_back(i);
        if (!conteos.empty()) {
            const Comprobante &c = hechos[conteos[size_t(entre(0, int(conteos.size()) - 1))]];
            const QStringList antes = Todas();
            Llama("SI", c.numero.toUtf8().constData());
            Graba();
            EXPECT_EQ(Todas(), antes) << "count " << c.numero.toStdString() << " saved again";
        }
        for (const QString &a : articulos) {
            const QByteArray n = a.toUtf8();
            EXPECT_NEAR(Total(n.constData()), modelo[a], 1e-9) << n.constData();
            EXPECT_NEAR(Suma(a), modelo[a], 1e-9) << n.constData();
            EXPECT_NEAR(SumaDeLotes(n.constData()), modelo[a], 1e-9) << n.constData();
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
