#pragma once
// The article rows a voucher's check read, kept for the save that follows
// it: the posting takes an article's columns from the row the check read
// (by the same trimmed code) instead of reading the article again. The
// window fills it during its check and drops it when the save ends, so a
// save never sees rows older than its own check, and the next save reads
// afresh.
#include "ado/ado.h"

#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>

namespace Stock {

class ArticulosLeidos {
public:
    // Keeps the current row of `rs`, read for the article `codigo`.
    void Guarda(const QString &codigo, const ado::Recordset &rs);
    void Limpia()
    {
        filas_.clear();
        posiciones_.clear();
    }
    bool Vacio() const { return filas_.isEmpty() && posiciones_.isEmpty(); }

    // While one lives, the posting reads the articles of `leidos` from it.
    class EnUso {
    public:
        explicit EnUso(const ArticulosLeidos &leidos);
        ~EnUso();
        EnUso(const EnUso &) = delete;
        EnUso &operator=(const EnUso &) = delete;

    private:
        const ArticulosLeidos *anterior_;
    };

    // While one lives, whether an article is kept at positions in a
    // warehouse (GuardadoEnPosiciones) is noted in `leidos` as it is read:
    // the check asks it for every exit line, and the posting's guard asks
    // it again of the same lines.
    class Anota {
    public:
        explicit Anota(ArticulosLeidos &leidos);
        ~Anota();
        Anota(const Anota &) = delete;
        Anota &operator=(const Anota &) = delete;

    private:
        ArticulosLeidos *anterior_;
    };

    // The columns kept: those the posting and its guard ask for. A whole row
    // is some 3.5 KB, which a collector file of 10,000 articles would hold
    // through its save; any other column is read as before.
    static const QStringList &Columnas();

private:
    friend QVariant CampoArticulo(const QString &, const QString &, const std::function<QVariant()> &);
    friend bool EnPosiciones(const QString &, const QString &, const std::function<bool()> &);
    struct Fila {
        QVariantList valores;     // by Columnas(); Null also where the row lacks the column
        QList<bool> presentes;    // which of them the row had
    };
    // By trimmed code.
    QHash<QString, Fila> filas_;
    // By trimmed article and warehouse.
    QHash<QString, bool> posiciones_;
};

// Column `campo` of article `codigo` as DatosTabla gives it (the field's
// text, empty when Null), from the rows in use when the article is among
// them, else through `lee`.
QVariant CampoArticulo(const QString &codigo, const QString &campo, const std::function<QVariant()> &lee);

// Whether article `articulo` is kept at positions in warehouse `deposito`:
// the answer noted in the rows in use when it is there, else `lee`'s, noted
// where an Anota is open.
bool EnPosiciones(const QString &articulo, const QString &deposito, const std::function<bool()> &lee);

} // namespace Stock
