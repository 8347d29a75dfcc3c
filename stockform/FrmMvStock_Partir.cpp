// Splitting a voucher line in two where it issues two request lines: each
// piece takes its share of the quantities, and of the lots and serials the
// line carries by their entries, so that each piece agrees with itself.
#include "stockform/FrmMvStock.h"

#include "shell/ModGlobal_Formatos.h"
#include "stock/Stock_Texto.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"

#include <cmath>
#include <optional>

namespace {

// Every piece is kept to four decimals as every check keeps a figure.
using stocktexto::Cuatro;

// The entries of a "|a|b|" list, blank ones kept in their place.
QStringList Entradas(QString texto)
{
    if (vb::Trim(texto).isEmpty())
        return {};
    if (texto.startsWith(QLatin1Char('|')))
        texto.remove(0, 1);
    if (texto.endsWith(QLatin1Char('|')))
        texto.chop(1);
    return texto.split(QLatin1Char('|'));
}

QString Une(const QStringList &entradas)
{
    return entradas.isEmpty() ? QString()
                              : QStringLiteral("|") + entradas.join(QLatin1Char('|')) + QStringLiteral("|");
}

// The lists of a line's entries cut in two pieces.
struct Piezas {
    QStringList lotes[2], cantidades[2], enBase[2];
};

// Serials: each entry one piece; the first `n` go to the first piece, each
// with its lot when the line gives one per serial.
std::optional<Piezas> PorSerie(const QStringList &lotes, const QStringList &series, const QStringList &base,
                               double cantidad)
{
    const qsizetype n = qsizetype(std::llround(cantidad));
    if (std::abs(cantidad - double(n)) > 1e-9 || n <= 0 || n >= series.size())
        return std::nullopt;
    Piezas p;
    p.cantidades[0] = series.mid(0, n);
    p.cantidades[1] = series.mid(n);
    if (lotes.size() == series.size()) {
        p.lotes[0] = lotes.mid(0, n);
        p.lotes[1] = lotes.mid(n);
    } else {
        p.lotes[0] = p.lotes[1] = lotes;
    }
    if (base.size() == series.size()) {
        p.enBase[0] = base.mid(0, n);
        p.enBase[1] = base.mid(n);
    }
    return p;
}

// Lots with their quantities: whole lots while they fit, the lot at the
// cut divided; the base-unit figures follow each lot's share.
std::optional<Piezas> PorLote(const QStringList &lotes, const QStringList &cantidades, const QStringList &base,
                              double cantidad)
{
    const bool conBase = base.size() == lotes.size();
    Piezas p;
    double tomada = 0;
    for (qsizetype k = 0; k < lotes.size(); ++k) {
        // A lot the dialog listed but left blank ("-") holds nothing, as the
        // posting reads it: it stays with the rest.
        const double q = stocktexto::CantidadOCero(cantidades[k]);
        const double falta = Cuatro(cantidad - tomada);
        if (falta <= 0 || q <= 0) {
            p.lotes[1] << lotes[k];
            p.cantidades[1] << cantidades[k];
            if (conBase)
                p.enBase[1] << base[k];
        } else if (q <= falta) {
            p.lotes[0] << lotes[k];
            p.cantidades[0] << cantidades[k];
            if (conBase)
                p.enBase[0] << base[k];
        } else {
            const double b = conBase ? stocktexto::CantidadOCero(base[k]) : 0;
            const double bParte = Cuatro(b * falta / q);
            p.lotes[0] << lotes[k];
            p.lotes[1] << lotes[k];
            p.cantidades[0] << vb::FigureText(falta);
            p.cantidades[1] << vb::FigureText(Cuatro(q - falta));
            if (conBase) {
                p.enBase[0] << vb::FigureText(bParte);
                p.enBase[1] << vb::FigureText(Cuatro(b - bParte));
            }
        }
        tomada += std::min(q, std::max(falta, 0.0));
    }
    if (p.lotes[0].isEmpty() || p.lotes[1].isEmpty())
        return std::nullopt;
    return p;
}

} // namespace

bool FrmMvStock::PartirLinea(int Fila, double Cantidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    QStringList celdas;
    for (int col = 0; col < g.Cols(); ++col)
        celdas << g.TextMatrix(Fila, col);
    const double total = stocktexto::CantidadOCero(celdas[colCantidad]);
    Cantidad = Cuatro(Cantidad);
    if (Cantidad <= 0 || Cantidad >= total)
        return false;
    const QStringList lotes = Entradas(celdas[LineaArticulo::AuxNroLote]);
    QStringList segundas = Entradas(celdas[LineaArticulo::AuxNroSerie]),
                base = Entradas(celdas[LineaArticulo::AuxCantidadesUD]);
    // A called-up row without lot or serial carries one blank entry with the
    // quantity it was stored with; the line's quantity typed again leaves it
    // behind. That entry stands for the whole line, so it is read as the
    // line's figures, not as a piece smaller than the line.
    if (lotes.size() == 1 && vb::Trim(lotes[0]).isEmpty() && segundas.size() == 1 &&
        !ModGlobal::TextoABooleano(vb::Trim(celdas[LineaArticulo::AuxPideSerie]), false) &&
        stocktexto::EsCantidad(segundas[0])) {
        segundas[0] = vb::FigureText(total);
        if (base.size() == 1 && stocktexto::EsCantidad(base[0]) && stocktexto::EsCantidad(celdas[colCantidadUD]))
            base[0] = vb::FigureText(stocktexto::LeeCantidad(celdas[colCantidadUD]));
    }
    std::optional<Piezas> piezas;
    if (ModGlobal::TextoABooleano(vb::Trim(celdas[LineaArticulo::AuxPideSerie]), false) && !segundas.isEmpty()) {
        piezas = PorSerie(lotes, segundas, base, Cantidad);
        if (!piezas)
            return false;
    } else if (!segundas.isEmpty()) {
        if (segundas.size() != lotes.size())
            return false;
        piezas = PorLote(lotes, segundas, base, Cantidad);
        if (!piezas)
            return false;
    } else if (lotes.size() > 1) {
        // Several lots without the quantity of each: which piece holds which
        // is not known.
        return false;
    }
    // Each quantity of the line in its share, kept to four decimals, its
    // packages, kilos and cubic metres too (the posting writes them on each
    // piece's row); the second piece takes what the first leaves, so the
    // two add up.
    QStringList resto = celdas;
    for (int col : {int(colCantidad), int(LineaArticulo::CantidadEquiv), int(colCantidadUD),
                    int(LineaArticulo::CantM3), int(LineaArticulo::CantBL), int(LineaArticulo::CantKG)}) {
        if (vb::Trim(celdas[col]).isEmpty() || !stocktexto::EsCantidad(celdas[col]))
            continue;
        const double valor = stocktexto::LeeCantidad(celdas[col]);
        const double parte = col == colCantidad ? Cantidad : Cuatro(valor * Cantidad / total);
        celdas[col] = vb::FigureText(parte);
        resto[col] = vb::FigureText(Cuatro(valor - parte));
    }
    if (piezas) {
        celdas[LineaArticulo::AuxNroLote] = Une(piezas->lotes[0]);
        resto[LineaArticulo::AuxNroLote] = Une(piezas->lotes[1]);
        celdas[LineaArticulo::AuxNroSerie] = Une(piezas->cantidades[0]);
        resto[LineaArticulo::AuxNroSerie] = Une(piezas->cantidades[1]);
        if (!base.isEmpty()) {
            celdas[LineaArticulo::AuxCantidadesUD] = Une(piezas->enBase[0]);
            resto[LineaArticulo::AuxCantidadesUD] = Une(piezas->enBase[1]);
        }
    }
    g.AddItem(QString(), Fila + 1);
    for (int col = 0; col < g.Cols(); ++col) {
        g.SetTextMatrix(Fila, col, celdas[col]);
        g.SetTextMatrix(Fila + 1, col, resto[col]);
    }
    g.SetRowData(Fila + 1, g.RowData(Fila));
    return true;
}
