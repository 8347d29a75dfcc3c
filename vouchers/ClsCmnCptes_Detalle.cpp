// The voucher class: the current line in the status bar, painting grid rows
// and columns, and code searches in the voucher grids.
#include "vouchers/ClsCmnCptes.h"

#include "vouchers/LineasCpte.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QLabel>

namespace {

// Trims both sides and ignores case, so " a10 " equals "A10". Two blank texts match as well, which
// makes a blank code find the first blank row in the searches below.
bool MismoCodigo(const QString &a, const QString &b)
{
    return vb::Trim(a).compare(vb::Trim(b), Qt::CaseInsensitive) == 0;
}

// The first row from 1 on, other than `ignorar`, whose column 0 holds the code.
bool Repetido(const vb::MSFlexGrid *g, const QString &codigo, long ignorar, long &encontrada)
{
    // Row 0 is left out because it carries the headers. `encontrada` is written only on a match,
    // so the caller's starting value survives a failed search. An `ignorar` of -1 skips nothing,
    // since r starts at 1.
    for (int r = 1; r < g->Rows(); ++r) {
        if (r == ignorar)
            continue;
        if (MismoCodigo(g->TextMatrix(r, 0), codigo)) {
            encontrada = r;
            return true;
        }
    }
    return false;
}

// Reads the grid's current row, so the wanted line must be the current one. A code "A10" with the
// description "Tornillo" gives "A10 - Tornillo".
QString Linea(const vb::MSFlexGrid *g)
{
    return vb::Trim(g->TextMatrix(g->Row(), 0)) + QStringLiteral(" - ") + vb::Trim(g->TextMatrix(g->Row(), 1));
}

} // namespace

void ClsCmnCptes::MuestraDetalle(const QString &Detalle, vb::StatusBar *StatB, long Columna)
{
    StatB->PanelAt(int(Columna))->setText(Detalle);
}

void ClsCmnCptes::MuestraDetalleTareas(vb::MSFlexGrid *MSFlexGrid1, vb::StatusBar *StatB)
{
    MuestraDetalle(Linea(MSFlexGrid1), StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(vb::MSFlexGrid *MSFlexGrid2, vb::StatusBar *StatB, long Columna)
{
    // Two separate steps: the line's text first, then its stock. The figure comes from the line's
    // own AuxStockDisponible cell, without a query.
    vb::ResumeNext({[&] { MuestraDetalle(Linea(MSFlexGrid2), StatB, Columna); },
                    [&] {
                        // The stock panel is looked up by its key, not by a fixed position. A
                        // status bar with no such key simply gets no stock text.
                        for (int i = 1; i <= StatB->PanelCount(); ++i)
                            if (StatB->PanelKey(i - 1).compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0) {
                                const double stock = BriscaNet2::Funciones().TextoADoble(
                                    MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), LineaArticulo::AuxStockDisponible));
                                StatB->PanelAt(i)->setText(QStringLiteral("Stock: ") + vb::CStr(stock));
                                return;
                            }
                    }});
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(vb::MSFlexGrid *MSFlexGrid3, vb::StatusBar *StatB)
{
    MuestraDetalle(vb::Trim(MSFlexGrid3->TextMatrix(MSFlexGrid3->Row(), 0)), StatB, 4);
}

void ClsCmnCptes::PintarFila(long Fila, vb::MSFlexGrid *MsFlexGrid, long Color)
{
    // The back colour is set on the current cell, so the loop has to move the grid's position
    // across the row. The column is put back at the end, while the current row stays on Fila.
    const int col = MsFlexGrid->Col();
    for (int c = 0; c < MsFlexGrid->Cols(); ++c) {
        MsFlexGrid->SetCol(c);
        MsFlexGrid->SetRow(int(Fila));
        MsFlexGrid->SetCellBackColor(vb::OleColor(Color));
    }
    MsFlexGrid->SetCol(col);
}

void ClsCmnCptes::PintarColuma(long Columna, vb::MSFlexGrid *MsFlexGrid, long FilaDesde, long FilaHasta, long Color)
{
    int fila = 0;
    vb::ResumeNext({[&] { fila = MsFlexGrid->Row(); },
                    [&] {
                        // -1 leaves an end open: in a grid of 5 rows, -1 and -1 become 0 and 4,
                        // header included. Both ends are painted, and a start beyond the end
                        // paints nothing.
                        if (FilaDesde == -1)
                            FilaDesde = 0;
                        if (FilaHasta == -1)
                            FilaHasta = MsFlexGrid->Rows() - 1;
                    },
                    [&] {
                        for (long r = FilaDesde; r <= FilaHasta; ++r)
                            vb::ResumeNext({[&] { MsFlexGrid->SetCol(int(Columna)); },
                                            [&] { MsFlexGrid->SetRow(int(r)); },
                                            [&] { MsFlexGrid->SetCellBackColor(vb::OleColor(Color)); }});
                    },
                    [&] { MsFlexGrid->SetRow(fila); }});
}

bool ClsCmnCptes::ExisteEnGrid(vb::MSFlexGrid *MsFlexGrid, const QString &idArt)
{
    // Row 0 is compared too and no row can be ignored, unlike the search in Repetido.
    for (int r = 0; r < MsFlexGrid->Rows(); ++r)
        if (MismoCodigo(MsFlexGrid->TextMatrix(r, 0), idArt))
            return true;
    return false;
}

bool ClsCmnCptes::TareaRepetida(vb::MSFlexGrid *MSFlexGrid1, const QString &Tarea, long FilaIgnorar)
{
    // Serves callers that need only the yes or no; the row found is dropped.
    long f = -1;
    return TareaRepetida(MSFlexGrid1, Tarea, FilaIgnorar, f);
}

bool ClsCmnCptes::TareaRepetida(vb::MSFlexGrid *MSFlexGrid1, const QString &Tarea, long FilaIgnorar,
                                long &FilaEncontrada)
{
    return Repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(vb::MSFlexGrid *MSFlexGrid2, const QString &Articulo, long FilaIgnorar)
{
    long f = -1;
    return ArticuloRepetido(MSFlexGrid2, Articulo, FilaIgnorar, f);
}

bool ClsCmnCptes::ArticuloRepetido(vb::MSFlexGrid *MSFlexGrid2, const QString &Articulo, long FilaIgnorar,
                                   long &FilaEncontrada)
{
    return Repetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(vb::MSFlexGrid *MSFlexGrid3, const QString &OtroConcepto,
                                          long FilaIgnorar)
{
    long f = -1;
    return OtrosConceptosRepetidos(MSFlexGrid3, OtroConcepto, FilaIgnorar, f);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(vb::MSFlexGrid *MSFlexGrid3, const QString &OtroConcepto,
                                          long FilaIgnorar, long &FilaEncontrada)
{
    return Repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::NumeroEsFraccion(const QVariant &Numero)
{
    // Compares the number with its whole-number conversion: 3 stays 3 and gives false, while 2.5
    // becomes a whole number, differs from it and gives true.
    const double n = BriscaNet2::Funciones().TextoADoble(vb::CStr(Numero));
    return n != double(vb::CInt(n));
}
