#pragma once
// What the window's loaders (origin voucher, collector file, draft basket,
// a warehouse's whole stock) share: their error rule and the way they read
// an article record into a line.
#include "vb/VbError.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace ado {
class Recordset;
}
namespace vb {
class MSFlexGrid;
}

namespace carga {

// The operator left a loader's error box: the loader ends where it stands.
// Not a std::exception, so no step runner in between takes it for an error.
struct Abandono {};

// Runs one statement of a loader under the loaders' rule: a run-time error
// runs `alFallar` first, is shown under the routine name "Especial", and the
// answers 4 and 5 both run the statement again; any other answer throws
// Abandono. An error numbered `saltado` (when not 0) skips the statement
// without a box.
void Paso(const vb::Step &paso, const std::function<void()> &alFallar, long saltado = 0);

// A flag column of a line: "-1" when the value is true (not empty, not
// zero), "0" when it is Null, empty, zero or false.
QString Bandera(const QVariant &valor);

// The field's value as text (Null and a missing field give ""); the first of
// the names that the record has is read.
QString Campo(const ado::Recordset &rs, const QString &nombre, const QString &otroNombre = QString());
bool EsNulo(const ado::Recordset &rs, const QString &nombre);

// The columns a loader takes from the article record into line `fila`:
// unit (UD_STOCK, or IdUnidad when that is Null), taxes and the flags of
// exemption, serials, lots ("-1" on every line under automatic lots),
// perishable, sizes and inputs by percentage.
void ColumnasArticulo(vb::MSFlexGrid &grilla, int fila, const ado::Recordset &articulo, bool loteAutomatico);

// A quantity as loaders write it into a cell or the editor: the whole figure
// kept to four decimals, in the regional form ("1,5", "1234,5678", "-2"), as
// the grid is read back.
QString Cantidad(double valor);

// A loaded quantity given in `unidad` measured in `destino`, the unit of the
// line it enters, through the article's equivalence and kept to four
// decimals, as the request's lines are converted; as it stands when either
// unit is blank or they are the same. The one conversion every loader calls.
double EnUnidad(const QString &articulo, const QString &destino, double cantidad, const QString &unidad);
// Whether EnUnidad can measure a figure in `unidad` in `destino`: the same
// unit, either blank, or an equivalence of the article between the two.
bool Convertible(const QString &articulo, const QString &destino, const QString &unidad);

// The origin line's lot, or its serial number when it has no lot, as a lot
// list: bars removed, every CHR(255) turned into a bar, and a list of three
// characters or more without a leading bar and ending in one. "" when the
// line carries neither.
QString ListaLotesOrigen(const QString &nroLote, const QString &nroSerie);

// RAII guard against a loader starting again while it runs (it lets window
// events run between lines, so a second click could reach it).
class EnCurso {
public:
    explicit EnCurso(bool &bandera) : bandera_(bandera), libre_(!bandera) { bandera_ = true; }
    ~EnCurso()
    {
        if (libre_)
            bandera_ = false;
    }
    EnCurso(const EnCurso &) = delete;
    EnCurso &operator=(const EnCurso &) = delete;
    // False when another load was already running.
    bool libre() const { return libre_; }

private:
    bool &bandera_;
    bool libre_;
};

} // namespace carga
