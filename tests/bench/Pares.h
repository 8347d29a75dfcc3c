#pragma once
// The program and its floor timed in pairs, the side that runs first
// alternating from pair to pair, so that load which comes and goes on the
// machine falls on both sides alike. Reported: each side's median, and the
// median of the pairs' ratios with the lowest and highest of them.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace bench {

class Pares {
public:
    // Runs one pair; `programa` and `piso` are the two sides' timed work.
    template <class Programa, class Piso>
    void Mide(Programa &&programa, Piso &&piso)
    {
        double p = 0, f = 0;
        if (programa_.size() % 2 == 0) {
            p = Tiempo(programa);
            f = Tiempo(piso);
        } else {
            f = Tiempo(piso);
            p = Tiempo(programa);
        }
        programa_.push_back(p);
        piso_.push_back(f);
    }

    void Informa(benchmark::State &state) const
    {
        std::vector<double> razones;
        for (size_t i = 0; i < programa_.size(); ++i)
            razones.push_back(piso_[i] > 0 ? programa_[i] / piso_[i] : 0);
        state.counters["programa_ms"] = Mediana(programa_);
        state.counters["piso_ms"] = Mediana(piso_);
        state.counters["razon"] = Mediana(razones);
        if (!razones.empty()) {
            state.counters["razon_min"] = *std::min_element(razones.begin(), razones.end());
            state.counters["razon_max"] = *std::max_element(razones.begin(), razones.end());
        }
        state.counters["pares"] = double(programa_.size());
    }

    static double Mediana(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    template <class F>
    static double Tiempo(F &&f)
    {
        QElapsedTimer reloj;
        reloj.start();
        f();
        return double(reloj.nsecsElapsed()) / 1e6;
    }

    std::vector<double> programa_, piso_;
};

} // namespace bench
