// A C library loaded on first use: a call reaches the library's own function
// with its arguments; without the library a call gives the failure named by
// its caller and one that returns nothing does nothing.
#include "shell/CargaDiferida.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using carga_diferida::Llama;
using carga_diferida::Pasa;
using carga_diferida::Toma;

struct Matematica {
    double (*pow_)(double, double) = nullptr;
    long (*labs_)(long) = nullptr;

    static const Matematica &Carga()
    {
        static const Matematica m = [] {
            Matematica t;
            void *lib = carga_diferida::Abre("libm.so.6");
            Toma(lib, "pow", t.pow_);
            return t;
        }();
        return m;
    }
};

struct Ausente {
    double (*pow_)(double, double) = nullptr;
    void (*libera_)(int) = nullptr;

    static const Ausente &Carga()
    {
        static const Ausente a = [] {
            Ausente t;
            void *lib = carga_diferida::Abre("libpanol-no-existe.so.1");
            EXPECT_EQ(lib, nullptr);
            Toma(lib, "pow", t.pow_);
            Toma(lib, "libera", t.libera_);
            return t;
        }();
        return a;
    }
};

TEST(CargaDiferida, ACallReachesTheLibraryAndWithoutItFailsAsToldOrDoesNothing)
{
    EXPECT_DOUBLE_EQ(Llama<&Matematica::pow_>(-1.0, 2.0, 10.0), 1024.0);
    EXPECT_DOUBLE_EQ(Llama<&Matematica::pow_>(-1.0, 9.0, 0.5), 3.0);
    // A function the library does not have is missing as a whole library is.
    EXPECT_EQ(Llama<&Matematica::labs_>(-7L, -3L), -7L);

    EXPECT_DOUBLE_EQ(Llama<&Ausente::pow_>(-1.0, 2.0, 10.0), -1.0);
    Pasa<&Ausente::libera_>(5);  // calls no null function
}

} // namespace
