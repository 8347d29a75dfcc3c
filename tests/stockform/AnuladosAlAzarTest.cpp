// Receipts, exits and counts of a lot article drawn at random and typed into
// the window: receipts annulled and lowered (or raised) after their lots
// left, exits annulled, counts at 0 with the lot left blank and lot by lot,
// counts annulled, drills received, taken and annulled by serial number,
// and screws kept without lots received, taken below zero and their
// receipts annulled. A plain model of the lots says whether each
// change is sound: a sound one must be stored (a refusal is a fault), one
// that is not must be refused with nothing changed. After every step each
// lot balance is the model's figure and the article's balance the sum of its
// lots.
#include "LotesAnuladosFixture.h"

#include <cstdlib>
#include <random>

namespace {

const QStringList LotesDelAzar{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};

class AnuladosAlAzarTest : public AnulaYBajaTest {
protected:
    std::mt19937 azar;
    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); }

    // The model: each lot's balance, the screws', and the live vouchers with
    // what each row of theirs moved (lot -> signed quantity).
    QMap<QString, double> lotes;
    QMap<QString, double> series;  // drills by serial number: 0 or 1
    double tornillos = 0;
    struct Vivo {
        QString tc, numero;
        QMap<QString, double> filas;  // lot ("" for the screws), or serial -> quantity
        bool deTornillos = false;
        bool deSeries = false;
    };
    std::vector<Vivo> vivos;
    int siguiente = 2;
    int guardados = 0, rehusados = 0;  // what the oracle expected, for the seed's line
    void Cuenta(bool sano) { ++(sano ? guardados : rehusados); }

    QString Numero() { return QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0')); }
    std::vector<size_t> De(const char *tc, bool deTornillos = false, bool deSeries = false)
    {
        std::vector<size_t> r;
        for (size_t k = 0; k < vivos.size(); ++k)
            if (vivos[k].tc == L(tc) && vivos[k].deTornillos == deTornillos && vivos[k].deSeries == deSeries)
                r.push_back(k);
        return r;
    }
    // Whether the lots, with `cambio` applied, are all at 0 or above.
    bool Aguanta(const QMap<QString, double> &cambio) const
    {
        for (auto it = cambio.cbegin(); it != cambio.cend(); ++it)
            if (it.value() < 0 && lotes.value(it.key()) + it.value() < -1e-9)
                return false;
        return true;
    }
    void Aplica(const QMap<QString, double> &cambio)
    {
        for (auto it = cambio.cbegin(); it != cambio.cend(); ++it)
            lotes[it.key()] += it.value();
    }
    static QMap<QString, double> Opuesto(const QMap<QString, double> &filas)
    {
        QMap<QString, double> r;
        for (auto it = filas.cbegin(); it != filas.cend(); ++it)
            r[it.key()] = -it.value();
        return r;
    }
    // A new voucher of one line saved: sound or refused as the model says.
    void NuevoQuePuede(const char *tc, const Linea &linea, bool sano, const std::string &que)
    {
        ops->clear();
        EnBlanco(tc, Numero(), {linea});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        QString mensajes;
        const bool guardado = Guarda(mensajes);
        EXPECT_EQ(guardado, sano) << que << ": " << mensajes.toStdString();
        Cuenta(sano);
    }

    void Recibo()
    {
        const QString lote = LotesDelAzar[Entre(0, 2)];
        const int q = Entre(1, 10);
        const QString numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
        NuevoQuePuede("AJP", Recibe("LOTE", QByteArray::number(q).constData(), lote.toUtf8().constData()), true,
                      "receipt of " + lote.toStdString());
        lotes[lote] += q;
        vivos.push_back({L("AJP"), numero, {{lote, double(q)}}});
    }
    // An exit of a lot, now and then more than it holds.
    void Salida()
    {
        const QString lote = LotesDelAzar[Entre(0, 2)];
        const int tiene = int(lotes.value(lote));
        const int q = Entre(0, 3) == 0 ? tiene + Entre(1, 3) : (tiene > 0 ? Entre(1, tiene) : 1);
        const QString numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
        const bool sano = q <= tiene;
        NuevoQuePuede("VS", Saca("LOTE", QByteArray::number(q).constData(), lote.toUtf8().constData()), sano,
                      "exit of " + std::to_string(q) + " from " + lote.toStdString());
        if (sano) {
            lotes[lote] -= q;
            vivos.push_back({L("VS"), numero, {{lote, double(-q)}}});
        }
    }
    // A live voucher annulled from the toolbar: sound where every lot its
    // rows brought in still holds it.
    void Anulacion(const char *tc, bool deTornillos = false)
    {
        const std::vector<size_t> cuales = De(tc, deTornillos);
        if (cuales.empty())
            return;
        const size_t k = cuales[size_t(Entre(0, int(cuales.size()) - 1))];
        const Vivo v = vivos[k];
        const QMap<QString, double> cambio = Opuesto(v.filas);
        const bool sano = deTornillos || Aguanta(cambio);
        const QString mensaje = Anula(v.tc.toUtf8().constData(), v.numero.toUtf8().constData());
        const std::string que = "annulment of " + v.tc.toStdString() + " " + v.numero.toStdString();
        Cuenta(sano);
        if (sano) {
            EXPECT_EQ(mensaje, L("El Comprobante fue anulado con éxito")) << que << ": " << Mensajes().toStdString();
            if (deTornillos)
                tornillos -= v.filas.value(QString());
            else
                Aplica(cambio);
            vivos.erase(vivos.begin() + std::ptrdiff_t(k));
        } else {
            EXPECT_TRUE(mensaje.startsWith(L("El Comprobante no fue anulado\r\n\r\nEl artículo LOTE no se puede anular: "
                                             "el lote ")))
                << que << ": " << mensaje.toStdString();
        }
    }
    // A live receipt called up and its quantity retyped, lower or higher.
    void Cambio()
    {
        const std::vector<size_t> cuales = De("AJP");
        if (cuales.empty())
            return;
        const size_t k = cuales[size_t(Entre(0, int(cuales.size()) - 1))];
        Vivo &v = vivos[k];
        const QString lote = v.filas.firstKey();
        const int antes = int(v.filas.first());
        const int q = Entre(1, antes + 5);
        if (q == antes)
            return;
        const bool sano = Aguanta({{lote, double(q - antes)}});
        Llama("AJP", v.numero.toUtf8().constData());
        ops->answerModal(QDialog::Rejected);  // the dispatch dialog, left with Esc
        CantidadTecleada(1, QString::number(q));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
        QString mensajes;
        const bool guardado = Guarda(mensajes);
        Cuenta(sano);
        EXPECT_EQ(guardado, sano) << "receipt " << v.numero.toStdString() << " of " << lote.toStdString() << " from "
                                  << antes << " to " << q << ": " << mensajes.toStdString();
        if (guardado) {
            lotes[lote] += q - antes;
            v.filas[lote] = q;
        }
    }
    // A count at 0 with the lot left blank: refused while any lot holds
    // stock (it would set the article and none of its lots).
    void ConteoSinLote()
    {
        double total = 0;
        for (double q : lotes)
            total += q;
        if (total < 1e-9)
            return;
        ConteoTecleado(Numero(), QString(), "0");
        QString mensajes;
        EXPECT_FALSE(Guarda(mensajes)) << "count at 0 with no lot";
        Cuenta(false);
        EXPECT_TRUE(mensajes.contains(L("sin lote"))) << mensajes.toStdString();
    }
    // A lot that holds stock counted at 0, its quantity typed: always sound.
    void ConteoPorLote()
    {
        QStringList conStock;
        for (auto it = lotes.cbegin(); it != lotes.cend(); ++it)
            if (it.value() > 1e-9)
                conStock << it.key();
        if (conStock.isEmpty())
            return;
        const QString lote = conStock[Entre(0, int(conStock.size()) - 1)];
        const QString numero = Numero();
        ConteoTecleado(numero, lote, "0");
        QString mensajes;
        EXPECT_TRUE(Guarda(mensajes)) << "count of " << lote.toStdString() << " at 0: " << mensajes.toStdString();
        Cuenta(true);
        vivos.push_back({L("SI"), numero, {{lote, -lotes.value(lote)}}});
        lotes[lote] = 0;
    }
    // Screws, kept without lots: received, taken beyond what there is, their
    // receipt annulled into negative stock. Always sound.
    void Tornillos()
    {
        const int q = Entre(1, 10);
        const QString numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
        if (Entre(0, 1) == 0) {
            NuevoQuePuede("AJP", Recibe("TORN", QByteArray::number(q).constData()), true, "screws received");
            tornillos += q;
            vivos.push_back({L("AJP"), numero, {{QString(), double(q)}}, true});
        } else {
            NuevoQuePuede("VS", Saca("TORN", QByteArray::number(q).constData()), true, "screws taken");
            tornillos -= q;
        }
    }

    // A drill received or taken by its serial number: sound where it
    // leaves the number at one piece or none; a live drill voucher annulled,
    // sound on the same terms.
    void Series()
    {
        const QString serie = QStringLiteral("S%1").arg(Entre(1, 3));
        const double tiene = series.value(serie);
        const QString numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
        switch (Entre(0, 2)) {
        case 0: {
            const bool sano = tiene < 0.5;
            NuevoQuePuede("AJP", RecibeSerie(serie.toUtf8().constData()), sano, "drill " + serie.toStdString() + " received");
            if (sano) {
                series[serie] = 1;
                vivos.push_back({L("AJP"), numero, {{serie, 1}}, false, true});
            }
            break;
        }
        case 1: {
            const bool sano = tiene > 0.5;
            NuevoQuePuede("VS", SacaSerie(serie.toUtf8().constData()), sano, "drill " + serie.toStdString() + " taken");
            if (sano) {
                series[serie] = 0;
                vivos.push_back({L("VS"), numero, {{serie, -1}}, false, true});
            }
            break;
        }
        default: {
            std::vector<size_t> cuales = De("AJP", false, true);
            for (size_t k : De("VS", false, true))
                cuales.push_back(k);
            if (cuales.empty())
                return;
            const size_t k = cuales[size_t(Entre(0, int(cuales.size()) - 1))];
            const Vivo v = vivos[k];
            const QString s = v.filas.firstKey();
            const double queda = series.value(s) - v.filas.first();
            const bool sano = queda > -0.5 && queda < 1.5;
            const QString mensaje = Anula(v.tc.toUtf8().constData(), v.numero.toUtf8().constData());
            Cuenta(sano);
            EXPECT_EQ(mensaje == L("El Comprobante fue anulado con éxito"), sano)
                << "annulment of " << v.tc.toStdString() << " " << v.numero.toStdString() << " of drill "
                << s.toStdString() << ": " << mensaje.toStdString();
            if (sano) {
                series[s] = queda;
                vivos.erase(vivos.begin() + std::ptrdiff_t(k));
            }
            break;
        }
        }
    }

    void Compara(const std::string &momento)
    {
        double total = 0;
        for (const QString &lote : LotesDelAzar) {
            EXPECT_NEAR(Lote("LOTE", lote.toUtf8().constData()), lotes.value(lote), 1e-9)
                << momento << ", lot " << lote.toStdString();
            total += lotes.value(lote);
        }
        EXPECT_NEAR(Total("LOTE"), total, 1e-9) << momento;
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9) << momento;
        EXPECT_NEAR(Total("TORN"), tornillos, 1e-9) << momento;
        double taladros = 0;
        for (const QString &serie : {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}) {
            EXPECT_NEAR(Serie("SERIE", serie.toUtf8().constData()), series.value(serie), 1e-9)
                << momento << ", serial " << serie.toStdString();
            taladros += series.value(serie);
        }
        EXPECT_NEAR(Total("SERIE"), taladros, 1e-9) << momento;
    }
};

TEST_F(AnuladosAlAzarTest, SoundChangesAreStoredOthersRefusedAndEveryLotIsTheModels)
{
    std::vector<unsigned> semillas{9101, 9102, 9103, 9104};
    if (const char *dada = std::getenv("ANULADOS_SEMILLA"))
        semillas = {unsigned(std::strtoul(dada, nullptr, 10))};
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (ANULADOS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        azar.seed(semilla);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        lotes.clear();
        series.clear();
        vivos.clear();
        tornillos = 0;
        guardados = rehusados = 0;
        for (int paso = 0; paso < 60 && !HasFailure(); ++paso) {
            SCOPED_TRACE("step " + std::to_string(paso));
            const int cual = Entre(0, 10);
            if (std::getenv("ANULADOS_TRAZA"))
                std::cout << "step " << paso << ": " << cual << std::endl;
            switch (cual) {
            case 0:
            case 1:
                Recibo();
                break;
            case 2:
            case 3:
                Salida();
                break;
            case 4:
                Anulacion("AJP");
                break;
            case 5:
                Cambio();
                break;
            case 6:
                Anulacion(Entre(0, 1) == 0 ? "VS" : "SI");
                break;
            case 7:
                Entre(0, 1) == 0 ? ConteoSinLote() : ConteoPorLote();
                break;
            case 8:
                Tornillos();
                break;
            case 9:
                Series();
                break;
            default:
                Anulacion("AJP", true);
                break;
            }
            if (std::getenv("ANULADOS_TRAZA")) {
                std::cout << "  model:";
                for (auto it = lotes.cbegin(); it != lotes.cend(); ++it)
                    std::cout << " " << it.key().toStdString() << "=" << it.value();
                std::cout << "\n  rows: " << Filas(L("SELECT TC, IdComprobante, NroLote, Cantidad, Anulado FROM V_MV_STOCK")).join(L("; ")).toStdString() << std::endl;
            }
            Compara("after step " + std::to_string(paso));
        }
        ops->clear();  // the load report's answer a refused save never asked for
        std::cout << "[ seed     ] " << semilla << ": " << guardados << " sound changes stored, " << rehusados
                  << " unsound refused" << std::endl;
    }
}

} // namespace
