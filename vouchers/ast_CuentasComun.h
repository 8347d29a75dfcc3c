#pragma once
// The lookup the payment-means tests share: one account of ma_cuentas by the
// first key given, or by the second when the first is empty, tested on its
// payment means and view type.
#include <QString>
#include <functional>

namespace cuentas {

struct Clave {
    QString valor;
    QString columna;  // "Codigo" or "CodigoOpcional"
};

struct Busqueda {
    Clave primero;
    Clave segundo;
    // An empty second key is looked up as well (instead of giving false).
    bool segundoVacioBusca = false;
    // The payment means is trimmed before the test when the account was
    // found by the first key (it always is by the second).
    bool recortaMedioEnPrimero = true;
    std::function<bool(const QString &medio, const QString &tipoVista)> prueba;
};

// The first key counts as given when it is not empty (blanks count); the
// second when it is not empty after trimming. Keys are looked up trimmed.
// A found account gives its trimmed description, and its trimmed ledger code
// when Codigo is given; nothing changes when none is found.
bool Consulta(const Busqueda &b, QString *Codigo, QString &Descripcion);

} // namespace cuentas
