// A C library the program loads the first time it is used instead of at
// every start (mapping and binding a library and those it needs is paid by
// every start). The program defines the library's entry points it calls;
// each hands its call to the library loaded then, or fails as the library's
// own call fails when the library cannot be loaded.
//
// A library's table is declared by CARGA_DIFERIDA_TABLA from one list of the
// entry points it takes: a struct with a pointer per entry point, named as
// the function, and a static `const Tabla &Carga()` that loads the library
// once and fills them (null when it is missing).
// `Llama<&Tabla::funcion>(falla, args...)` calls one.
#pragma once

#include <dlfcn.h>
#include <type_traits>

namespace carga_diferida {

// Loads the library `soname` once per table (null when it is missing).
inline void *Abre(const char *soname)
{
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// The library's function `nombre`, null without the library.
template <typename F>
void Toma(void *lib, const char *nombre, F &f)
{
    f = lib ? reinterpret_cast<F>(dlsym(lib, nombre)) : nullptr;
}

template <typename T>
struct ClaseDe;
template <typename C, typename M>
struct ClaseDe<M C::*> {
    using Tabla = C;
    using Funcion = std::remove_cv_t<M>;
};

template <auto campo, typename... A>
using Resultado = std::invoke_result_t<typename ClaseDe<decltype(campo)>::Funcion, A...>;

// The library's function `campo` called with `a`, or `falla` without it.
template <auto campo, typename... A>
Resultado<campo, A...> Llama(Resultado<campo, A...> falla, A... a)
{
    const auto f = ClaseDe<decltype(campo)>::Tabla::Carga().*campo;
    return f ? f(a...) : falla;
}

// The same for a function that returns nothing: without the library nothing
// is done.
template <auto campo, typename... A>
void Pasa(A... a)
{
    if (const auto f = ClaseDe<decltype(campo)>::Tabla::Carga().*campo)
        f(a...);
}

} // namespace carga_diferida

// The table `Tabla` of library `soname`, its entry points listed by
// `LISTA(X)` as X(function) X(function) ..., each declared by the library's
// own header.
#define CARGA_DIFERIDA_CAMPO(funcion) decltype(&::funcion) funcion = nullptr;
#define CARGA_DIFERIDA_TOMA(funcion) carga_diferida::Toma(lib, #funcion, t.funcion);
#define CARGA_DIFERIDA_TABLA(Tabla, soname, LISTA)                \
    struct Tabla {                                                \
        LISTA(CARGA_DIFERIDA_CAMPO)                               \
        static const Tabla &Carga()                               \
        {                                                         \
            static const Tabla tabla = [] {                       \
                Tabla t;                                          \
                void *lib = carga_diferida::Abre(soname);         \
                LISTA(CARGA_DIFERIDA_TOMA)                        \
                return t;                                         \
            }();                                                  \
            return tabla;                                         \
        }                                                         \
    };
