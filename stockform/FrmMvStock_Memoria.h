#pragma once
// What one collector import keeps of the lookups its lines repeat. A sign,
// article or unit is kept only once found: one that was missing is looked
// up again (the operator may create an article during the import).
#include "stockform/FrmMvStock.h"

#include "ado/ado.h"
#include "vb/Vb.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// The cells of a row that the stock labels are made of.
struct FrmMvStock::InfoStock {
    QString presentacion, marca, maximo, minimo, stock, unidadBase, unidad, coeficiente, cantidadBase,
        stockBultos, tipo;
};

struct FrmMvStock::MemoriaImportacion {
    // The voucher type's stock sign.
    QString tipo;
    int16_t signo = 0;

    // The last article search that found its article: what it was given and
    // what it gave back.
    struct Busqueda {
        QString codigo;
        bool barras = false;
        double cantidad = 0;
        vb::Currency importe;
        QString lote;

        QString codigoHallado;
        std::shared_ptr<ado::Recordset> rs;
        bool barrasDespues = false;
        QString descripcion;
        QString unidadBase;
        double cantidadDespues = 0;
        vb::Currency importeDespues;
        QString loteDespues;
    };
    std::optional<Busqueda> ultimaBusqueda;

    // The last balance read without an error: a line's code check and its
    // quantity check read the same one, and nothing is written in between.
    struct Saldo {
        QString deposito, articulo, unidad;
        double stock = 0;
    };
    std::optional<Saldo> ultimoSaldo;

    QHash<QString, QString> tipos;     // article type descriptions by IdTipo
    QHash<QString, QString> unidades;  // base units by article code
    std::pair<QString, QString> miniaturas;  // the thumbnails folder as set and as resolved

    // The codes of the articles with a default size (family variants), as
    // keys of ClaveFamilia, sorted; read on first use.
    std::optional<QStringList> variantes;

    // The header fields by data field (the header does not change while a
    // file is imported).
    QHash<QString, QLineEdit *> campos;

    // What the window shows of the line at hand: no window events run while
    // a file is imported, so only the last of these is ever seen. It is
    // shown when the import ends or a dialog comes up over the window.
    std::optional<InfoStock> infoStock;
    std::optional<QString> imagen;
    LecturaColector *lectura = nullptr;  // the import's progress

    // Drops what is known of articles (kept: signs and type descriptions).
    void OlvidaArticulos()
    {
        ultimaBusqueda.reset();
        ultimoSaldo.reset();
        unidades.clear();
        variantes.reset();
    }
};

namespace mvstock {

// A text folded for the family check: ASCII letters in lower case, a
// character whose case folding is ASCII as that, every other character as
// one mark. Two texts that the engine's LIKE takes for equal (case and
// accent rules of the collation) have equal keys, so a code whose key starts
// no variant's key has no variant.
QString ClaveFamilia(const QString &texto);

} // namespace mvstock
