#pragma once
// Amounts in Spanish words for printed vouchers and receipts.
#include <QString>
#include <optional>

namespace ModGlobal {

// A whole number in words ("un mil doscientos treinta y cuatro", "menos
// quince", "cero"). A text that is no number counts as 0; a number grouped
// with the regional thousands separator ("1.000.000") is read whole.
QString NumeroEnLetras(const QString &Numero);

// An amount in words with its currency word and cents as a fraction of one
// hundred ("... Pesos con 50/100"). `Ancho` 0 means no fitting; the fourth
// argument is accepted and has no effect.
QString ImporteEnLetras(const QString &Importe, int Ancho = 0, const std::optional<QString> &Moneda = std::nullopt,
                        const std::optional<QString> &Cuarto = std::nullopt);

} // namespace ModGlobal
