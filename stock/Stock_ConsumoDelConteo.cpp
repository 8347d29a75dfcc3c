#include "stock/Stock_ConsumoDelConteo.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace consumoconteo {

namespace {

QString Plano(const QString &t)
{
    return t.trimmed().toUpper();
}

} // namespace

Momento::Momento(const std::vector<Fila> &plan, const std::function<SaldoDelKit(int)> &saldoDe)
{
    std::vector<int> kits;
    QHash<int, QSet<QString>> consume;  // each typed kit's inputs' balances
    for (const Fila &f : plan) {
        if (f.lugar)
            continue;
        if (!consume.contains(f.linea))
            kits.push_back(f.linea);
        consume[f.linea].insert(Plano(f.articulo) + QChar(0x1F) + Plano(f.deposito) + QChar(0x1F) +
                                Plano(f.posicion));
    }
    QHash<int, SaldoDelKit> saldos;
    for (int k : kits)
        saldos.insert(k, saldoDe(k));
    // A kit whose balance another typed kit consumes comes after it: its
    // count then holds that consumption. Levels settle within as many
    // passes as kits (a loop of kits consuming each other stops there).
    QHash<int, int> nivel;
    for (size_t vuelta = 0; vuelta < kits.size(); ++vuelta) {
        bool cambio = false;
        for (int x : kits) {
            const SaldoDelKit &s = saldos[x];
            const QString clave = Plano(s.articulo) + QChar(0x1F) + Plano(s.deposito) + QChar(0x1F) + Plano(s.posicion);
            for (int y : kits)
                if (y != x && consume[y].contains(clave) && nivel.value(x) < nivel.value(y) + 1 &&
                    nivel.value(y) + 1 <= int(kits.size())) {
                    nivel[x] = nivel.value(y) + 1;
                    cambio = true;
                }
        }
        if (!cambio)
            break;
    }
    const auto orden = [&](int k) {
        const SaldoDelKit &s = saldos[k];
        return std::make_tuple(nivel.value(k), Plano(s.articulo), Plano(s.deposito), Plano(s.posicion), k);
    };
    std::sort(kits.begin(), kits.end(), [&](int a, int b) { return orden(a) < orden(b); });
    for (int k = 0; k < int(kits.size()); ++k)
        turnoDeKit_.insert(kits[size_t(k)], k);
}

int Momento::Turno(int linea) const
{
    const auto it = turnoDeKit_.constFind(linea);
    return it != turnoDeKit_.cend() ? *it : int(turnoDeKit_.size()) + linea;
}

} // namespace consumoconteo
