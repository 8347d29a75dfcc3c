#pragma once
// The automatic item code: whole numbers right-aligned with leading blanks in
// the 25-character item code, the next one above the highest of the series
// that no item uses in any alignment.
#include <QString>

#include <functional>
#include <optional>

namespace FrmArtAlta {

// The new code, or nullopt after telling the operator that the candidate
// already identifies an item (barcode, supplier code...). Progreso receives
// "Buscando Codigo " and each candidate while the series is climbed.
std::optional<QString> ObtieneNuevoCodigo(const std::function<void(const QString &)> &Progreso = {});

} // namespace FrmArtAlta
