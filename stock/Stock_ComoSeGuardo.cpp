#include "stock/Stock_ComoSeGuardo.h"

#include "stock/Stock_Texto.h"
#include "vb/VbControls.h"
#include "vouchers/LineasCpte.h"

#include <QStringList>

#include <algorithm>

namespace comoseguardo {

namespace {

namespace LA = LineaArticulo;

// What a line posts, read from its cells as figures, not as texts: its
// article, unit, warehouse and position; its figures in its own unit, in
// the base unit and confirmed, to four decimals; the factor between them;
// and each lot or serial entry that takes something. The lot dialog writes
// the same line in other texts (the lot with its Chr(255), an entry for
// nothing, the base figure off in its last binary digit) than the call-up.
// The package, weight and volume cells are not among them: they follow the
// others.
QString Celdas(const vb::MSFlexGrid &g, int fila)
{
    const auto celda = [&](int c) { return c < g.Cols() ? g.TextMatrix(fila, c).trimmed() : QString(); };
    const auto cifra = [&](int c) {
        const QString t = celda(c);
        return t.isEmpty() || !stocktexto::EsCantidad(t) ? t : stocktexto::NumeroCuatro(stocktexto::LeeCantidad(t));
    };
    const QString unidad = celda(LA::IdUnidad);
    // A line in its base unit may leave the base cells blank (as a call-up
    // does) or restate them (as a typed figure does).
    const QString base = celda(LA::IdUnidadBase).isEmpty() ? unidad : celda(LA::IdUnidadBase);
    const QString enBase = celda(LA::CantidadUD).isEmpty() && base.compare(unidad, Qt::CaseInsensitive) == 0
                               ? cifra(LA::Cantidad)
                               : cifra(LA::CantidadUD);
    const QString coeficiente = celda(LA::AuxCoeficiente);
    // The operator turns no figure of a line in its base unit (its factor
    // is 1): another unit typed and the base unit typed back leave one
    // there that the call-up did not.
    const QString operador =
        base.compare(unidad, Qt::CaseInsensitive) == 0 ? QString() : celda(LA::AuxTipoCoeficiente);
    QStringList partes = {celda(LA::IdArticulo).toUpper(),
                          unidad.toUpper(),
                          celda(LA::IdDepositoArt),
                          celda(LA::Ancho),
                          cifra(LA::Cantidad),
                          stocktexto::EsCantidad(coeficiente) && !coeficiente.isEmpty()
                              ? QString::number(stocktexto::LeeCantidad(coeficiente), 'g', 15)
                              : coeficiente,
                          operador,
                          celda(LA::IdUnidadEquiv).toUpper(),
                          cifra(LA::CantidadEquiv),
                          base.toUpper(),
                          enBase};
    const QStringList lotes = stocktexto::EntradasDeLista(celda(LA::AuxNroLote)),
                      otras = stocktexto::EntradasDeLista(celda(LA::AuxNroSerie));
    // Column 24 holds an exit's quantities (a "-" or a blank takes
    // nothing), or a receipt's serial numbers.
    bool cantidades = false;
    for (const QString &o : otras) {
        const QString t = o.trimmed();
        if (!t.isEmpty() && t != QLatin1String("-") && !stocktexto::EsCantidad(t)) {
            cantidades = false;
            break;
        }
        cantidades = cantidades || (!t.isEmpty() && t != QLatin1String("-"));
    }
    for (qsizetype k = 0; k < std::max(lotes.size(), otras.size()); ++k) {
        QString lote = k < lotes.size() ? lotes[k].trimmed() : QString();
        QString otra = k < otras.size() ? otras[k].trimmed() : QString();
        if (lote.endsWith(QChar(0xFF)))
            lote.chop(1);
        if (cantidades) {
            const double q = stocktexto::CantidadOCero(otra);
            if (q == 0)
                continue;
            otra = stocktexto::NumeroCuatro(q);
        }
        if (lote.isEmpty() && otra.isEmpty())
            continue;
        partes << lote + QChar(0x1D) + otra;
    }
    return partes.join(QChar(0x1E));
}

} // namespace

QStringList Clave(const QString &articulo, const QString &deposito, const QString &posicion, const QString &lote,
                  const QString &serie)
{
    QStringList clave;
    for (const QString *t : {&articulo, &deposito, &posicion, &lote, &serie})
        clave << t->trimmed().toUpper();
    return clave;
}

QString Comprobante(const QString &tc, const QString &idComprobante)
{
    return tc.trimmed().toUpper() + QChar(0x1D) + idComprobante.trimmed().toUpper();
}

void Anota(vb::MSFlexGrid &g, int fila, const Guardado &guardado)
{
    if (fila < 1 || fila >= g.Rows() || g.Cols() <= LA::AuxComoSeGuardo)
        return;
    const auto cifra = [](double v) { return QString::number(v, 'g', 17); };
    // The place, then its voucher and balance, as one field of the figures;
    // the stored cost last (blank: none).
    const QStringList cifras = {cifra(guardado.equivalencia), cifra(guardado.bultos), cifra(guardado.kilos),
                                cifra(guardado.metros),       cifra(guardado.enLinea), cifra(guardado.enBase),
                                cifra(guardado.lugar),
                                (QStringList{guardado.comprobante} + guardado.clave).join(QChar(0x1D)),
                                guardado.costo ? cifra(*guardado.costo) : QString()};
    g.SetTextMatrix(fila, LA::AuxComoSeGuardo, cifras.join(QChar(0x1E)) + QChar(0x1F) + Celdas(g, fila));
}

std::optional<Guardado> Anotado(const vb::MSFlexGrid &g, int fila)
{
    if (fila < 1 || fila >= g.Rows() || g.Cols() <= LA::AuxComoSeGuardo)
        return std::nullopt;
    const QString nota = g.TextMatrix(fila, LA::AuxComoSeGuardo);
    const qsizetype corte = nota.indexOf(QChar(0x1F));
    if (corte < 0)
        return std::nullopt;
    const QStringList cifras = nota.left(corte).split(QChar(0x1E));
    // A note without a place (six figures) names none; one of nine carries
    // the row's cost.
    if (cifras.size() != 6 && cifras.size() != 8 && cifras.size() != 9)
        return std::nullopt;
    double v[7] = {};
    for (int k = 0; k < 7 && k < cifras.size(); ++k) {
        bool ok = false;
        v[k] = cifras[k].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    Guardado guardado{v[0], v[1], v[2], v[3], v[4], v[5], v[6], QString(), QStringList(), std::nullopt};
    if (cifras.size() == 9 && !cifras[8].isEmpty()) {
        bool ok = false;
        const double costo = cifras[8].toDouble(&ok);
        if (ok)
            guardado.costo = costo;
    }
    if (cifras.size() >= 8) {
        // Its voucher's type and number, then the balance's five parts.
        QStringList partes = cifras[7].split(QChar(0x1D));
        if (partes.size() == 7) {
            guardado.comprobante = partes[0] + QChar(0x1D) + partes[1];
            guardado.clave = partes.mid(2);
        } else {
            guardado.lugar = 0;
        }
    }
    return guardado;
}

std::optional<Guardado> Vigente(const vb::MSFlexGrid &g, int fila)
{
    const std::optional<Guardado> guardado = Anotado(g, fila);
    if (!guardado)
        return std::nullopt;
    const QString nota = g.TextMatrix(fila, LA::AuxComoSeGuardo);
    return nota.mid(nota.indexOf(QChar(0x1F)) + 1) == Celdas(g, fila) ? guardado : std::nullopt;
}

} // namespace comoseguardo
