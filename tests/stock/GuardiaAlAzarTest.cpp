// The guard over stored rows drawn at random: a voucher's own rows and the
// consumption made from it, other vouchers' rows in two warehouses, rows
// annulled long ago, articles kept by lot (one of them with a code of
// digits, which is stored right-aligned) and by serial; the voucher saved
// again with new rows drawn at random, or annulled. The guard refuses
// exactly when the balances a plain sum of the rows gives say it must: a
// lot or serial below zero where the change lowers it, a serial out of one
// piece; and the article it names is one that does.
#include "StockDb.h"

#include "db/DB_Dll.h"
#include "stock/Stock_LotesDeInsumos.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "vb/Vb.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

class GuardiaAlAzarTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL'), ('   2', 'PLANTA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote) VALUES
    ('FILT', 'FILTRO', 'UN', 4, 0, 1), ('                      123', 'ACEITE', 'UN', 4, 0, 1),
    ('TALADRO', 'TALADRO', 'UN', 900, 1, 0), ('TORN', 'TORNILLO', 'UN', 1, 0, 0);
)");
    }
};

// One row: article as stored, warehouse, lot, serial, quantity.
struct Fila {
    QString articulo, deposito, lote, serie;
    int cantidad = 0;
    bool anulada = false;
};

QString Clave(const QString &articulo, const QString &deposito, const QString &lote, const QString &serie)
{
    return QStringList{articulo.trimmed(), deposito.trimmed(), lote, serie}.join(QLatin1Char('|'));
}

TEST_F(GuardiaAlAzarTest, TheGuardRefusesExactlyWhatThePlainSumsSay)
{
    unsigned semilla = 6130;
    if (const char *dada = std::getenv("GUARDIA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    std::cout << "[ seed     ] " << semilla << std::endl;
    std::mt19937 azar(semilla);
    const auto uno = [&](int n) { return int(azar() % unsigned(n)); };
    const QStringList lotes = {L("L1"), L("L2"), L("L3")};
    const QStringList series = {L("S1"), L("S2"), L("S3"), L("S4")};
    const QString id = L("000100000002X");
    int rehusados = 0, aceptados = 0;
    for (int vuelta = 0; vuelta < 120; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        const QString tc = uno(2) ? L("VS") : L("AJP");
        const int signo = tc == L("VS") ? -1 : 1;
        // A lot article, as stored and as the posting names it.
        const auto articuloDeLote = [&]() -> std::pair<QString, QString> {
            return uno(2) ? std::pair{L("FILT"), L("FILT")} : std::pair{L("                      123"), L("123")};
        };
        const auto deposito = [&] { return uno(2) ? L("   1") : L("   2"); };
        // `grupo`: 0 other vouchers, 1 the voucher's own rows, 2 its
        // consumption.
        std::vector<std::pair<int, Fila>> guardadas;
        QSet<QString> enStock;  // serials the other vouchers hold
        for (int k = 0, n = 2 + uno(8); k < n; ++k) {
            Fila f;
            const int grupo = uno(5) < 3 ? 0 : uno(2) + 1;
            f.deposito = deposito();
            f.anulada = uno(8) == 0;
            if (uno(3) == 0) {
                const QString s = series[uno(series.size())];
                f.articulo = L("TALADRO");
                f.serie = s;
                const bool entra = grupo == 0 ? !enStock.contains(s) : signo > 0;
                f.cantidad = entra ? 1 : -1;
                if (grupo == 0 && !f.anulada)
                    entra ? (void)enStock.insert(s) : (void)enStock.remove(s);
            } else if (uno(6) == 0) {
                f.articulo = L("TORN");
                f.cantidad = (uno(2) ? 1 : -1) * (1 + uno(5));
            } else {
                f.articulo = articuloDeLote().first;
                f.lote = lotes[uno(lotes.size())];
                f.cantidad = grupo == 2 ? -(1 + uno(3)) : grupo == 1 ? signo * (1 + uno(4)) : (uno(3) ? 1 : -1) * (1 + uno(6));
            }
            guardadas.push_back({grupo, f});
        }
        QStringList valores;
        int otro = 100;  // each other voucher's number
        for (const auto &[grupo, f] : guardadas)
            valores << QStringLiteral("('%1', '%2', '%3', '%4', %5, %6, 'UN', %7, %7, 'UN', %8, %9, %10)")
                           .arg(grupo == 2 ? L("PE") : grupo == 1 ? tc : L("AJP"),
                                grupo == 0 ? QStringLiteral("0001%1X").arg(otro++, 8, 10, QLatin1Char('0'))
                                           : grupo == 1 ? id : L("000100000050X"),
                                f.articulo, f.deposito)
                           .arg(f.lote.isEmpty() ? L("NULL") : L("'") + f.lote + L("'"))
                           .arg(f.serie.isEmpty() ? L("NULL") : L("'") + f.serie + L("'"))
                           .arg(f.cantidad)
                           .arg(f.anulada ? 1 : 0)
                           .arg(grupo == 2 ? L("'") + tc + L("'") : L("NULL"))
                           .arg(grupo == 2 ? L("'") + id + L("'") : L("NULL"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, NroLote, NroSerie, IdUnidad, "
                  "Cantidad, CantidadUD, IdUnidadBase, Anulado, Tc_Origen, IdComprobante_Origen) VALUES ") +
                valores.join(L(", ")));

        // The new rows: none (the voucher annulled), or lines of its sign.
        std::vector<saldosquedeja::Fila> nuevas;
        if (uno(5) != 0)
            for (int k = 0, n = 1 + uno(5); k < n; ++k) {
                saldosquedeja::Fila f;
                f.linea = k + 1;
                f.deposito = deposito().trimmed();
                f.unidad = L("UN");
                if (uno(3) == 0) {
                    f.articulo = L("TALADRO");
                    f.serie = series[uno(series.size())];
                    f.cantidad = signo;
                } else {
                    f.articulo = articuloDeLote().second;
                    f.lote = lotes[uno(lotes.size())];
                    f.cantidad = signo * (1 + uno(4));
                }
                f.enLinea = f.cantidad;
                nuevas.push_back(f);
            }

        // The plain sums: what stands, what the voucher's rows and its
        // consumption leave when given back, and the new rows on that.
        QMap<QString, double> antes, despues;
        QMap<QString, QString> articuloDe;
        for (const auto &[grupo, f] : guardadas) {
            if (f.anulada || f.articulo == L("TORN"))
                continue;
            const QString k = Clave(f.articulo, f.deposito, f.lote, f.serie);
            articuloDe[k] = f.articulo.trimmed();
            antes[k] += f.cantidad;
            if (grupo == 0)
                despues[k] += f.cantidad;
            else
                despues[k] += 0;
        }
        for (const saldosquedeja::Fila &f : nuevas) {
            const QString k = Clave(f.articulo, f.deposito, f.lote, f.serie);
            articuloDe[k] = f.articulo;
            despues[k] += f.cantidad;
            antes[k] += 0;
        }
        QSet<QString> culpables;
        QMap<QString, double> serieAntes, serieDespues;
        for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
            if (it.value() < 0 && it.value() < antes.value(it.key()))
                culpables.insert(articuloDe.value(it.key()));
            const QString serie = it.key().section(QLatin1Char('|'), 3);
            if (!serie.isEmpty()) {
                serieAntes[serie] += antes.value(it.key());
                serieDespues[serie] += it.value();
            }
        }
        for (auto it = serieDespues.cbegin(); it != serieDespues.cend(); ++it)
            if (it.value() != 0 && it.value() != 1 && it.value() != serieAntes.value(it.key()))
                culpables.insert(L("TALADRO"));
        // A serial is one piece at every step too: from what the other rows
        // hold, one piece or none, each new row in turn, unless its rows are
        // the voucher's own as they were.
        for (const QString &s : series) {
            QStringList suyas, nuevasDeLaSerie;
            int corre = 0;
            for (const auto &[grupo, f] : guardadas)
                if (!f.anulada && f.serie == s) {
                    if (grupo == 0)
                        corre += f.cantidad;
                    else
                        suyas << Clave(f.articulo, f.deposito, f.lote, f.serie) + QString::number(f.cantidad);
                }
            for (const saldosquedeja::Fila &f : nuevas)
                if (f.serie == s)
                    nuevasDeLaSerie << Clave(f.articulo, f.deposito, f.lote, f.serie) + QString::number(f.cantidad);
            suyas.sort();
            nuevasDeLaSerie.sort();
            if (suyas == nuevasDeLaSerie)
                continue;
            corre = std::clamp(corre, 0, 1);
            for (const saldosquedeja::Fila &f : nuevas)
                if (f.serie == s && (corre += int(f.cantidad)) != 0 && corre != 1)
                    culpables.insert(L("TALADRO"));
        }

        const saldosquedeja::Rechazo r = saldosquedeja::Revisa(
            nuevas, tc, id, saldosquedeja::OtraBase{&gBaseDatos(), lotesinsumos::ConSuConsumo(tc, id), QString()});
        QStringList dibujo;
        for (const auto &[grupo, f] : guardadas)
            dibujo << QStringLiteral("%1:%2/%3/%4/%5=%6%7")
                          .arg(grupo)
                          .arg(f.articulo.trimmed(), f.deposito.trimmed(), f.lote, f.serie)
                          .arg(f.cantidad)
                          .arg(f.anulada ? L("(anulada)") : QString());
        for (const saldosquedeja::Fila &f : nuevas)
            dibujo << QStringLiteral("nueva:%1/%2/%3/%4=%5").arg(f.articulo, f.deposito, f.lote, f.serie).arg(f.cantidad);
        const std::string caso = (tc + L(" ") + dibujo.join(L(" "))).toStdString();
        EXPECT_EQ(r.linea != 0, !culpables.isEmpty()) << caso << " -> " << r.motivo.toStdString();
        if (r.linea != 0) {
            EXPECT_TRUE(culpables.contains(vb::Trim(r.articulo))) << caso << " -> " << r.articulo.toStdString();
            ++rehusados;
        } else {
            ++aceptados;
        }
    }
    // Both answers drawn: the sums decide either way.
    EXPECT_GT(rehusados, 0);
    EXPECT_GT(aceptados, 0);
}

} // namespace
