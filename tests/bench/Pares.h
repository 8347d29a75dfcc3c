#pragma once
// The program and its floor timed in pairs, the side that runs first
// alternating from pair to pair, so that load which comes and goes on the
// machine falls on both sides alike. Reported: each side's median, and the
// median of the pairs' ratios with the lowest and highest of them.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

class Pares {
public:
    // Runs one pair; `programa` and `piso` are the two sides' timed work.
    template <class Programa, class Piso>
    void Mide(Programa &&programa, Piso &&piso)
    {
        Medida p, f;
        if (programa_.size() % 2 == 0) {
            p = Tiempo(programa);
            f = Tiempo(piso);
        } else {
            f = Tiempo(piso);
            p = Tiempo(programa);
        }
        programa_.push_back(p.ms);
        piso_.push_back(f.ms);
        programaCpu_.push_back(p.cpu);
        pisoCpu_.push_back(f.cpu);
    }

    void Informa(benchmark::State &state) const
    {
        const std::vector<double> razones = Razones(programa_, piso_);
        state.counters["programa_ms"] = Mediana(programa_);
        state.counters["piso_ms"] = Mediana(piso_);
        state.counters["razon"] = Mediana(razones);
        if (!razones.empty()) {
            state.counters["razon_min"] = *std::min_element(razones.begin(), razones.end());
            state.counters["razon_max"] = *std::max_element(razones.begin(), razones.end());
        }
        state.counters["pares"] = double(programa_.size());
        // The process's processor time (every thread), apart from waits:
        // where the two ratios part, the difference is time off the processor.
        state.counters["programa_cpu_ms"] = Mediana(programaCpu_);
        state.counters["piso_cpu_ms"] = Mediana(pisoCpu_);
        state.counters["razon_cpu"] = Mediana(Razones(programaCpu_, pisoCpu_));
    }

    static std::vector<double> Razones(const std::vector<double> &programa, const std::vector<double> &piso)
    {
        std::vector<double> r;
        for (size_t i = 0; i < programa.size(); ++i)
            r.push_back(piso[i] > 0 ? programa[i] / piso[i] : 0);
        return r;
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
    struct Medida {
        double ms = 0, cpu = 0;
    };

    static double Cpu()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    template <class F>
    static Medida Tiempo(F &&f)
    {
        QElapsedTimer reloj;
        const double cpu = Cpu();
        reloj.start();
        f();
        return {double(reloj.nsecsElapsed()) / 1e6, Cpu() - cpu};
    }

    std::vector<double> programa_, piso_, programaCpu_, pisoCpu_;
};

} // namespace bench
