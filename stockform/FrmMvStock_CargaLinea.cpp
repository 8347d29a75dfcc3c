// A loaded line typed as the operator types it: its unit and its quantity go
// through their cells' checks, so a loaded line and a typed one are one shape
// (the base figure, the lots and serials asked, what the save checks).
#include "FrmMvStock.h"
#include "FrmMvStock_Carga.h"
#include "FrmMvStock_Valida.h"

#include "vb/Vb.h"
#include "vb/VbControls.h"

#include <QLineEdit>

int FrmMvStock::FilaParaCargar()
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= g.FixedRows() || !vb::Trim(g.TextMatrix(g.Rows() - 1, colArticulo)).isEmpty())
        g.SetRows(g.Rows() + 1);
    g.SetRow(g.Rows() - 1);
    return g.Row();
}

bool FrmMvStock::TecleaCantidadCargada(int Fila, const QString &Cantidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    if (g.Row() != Fila)
        g.SetRow(Fila);
    txtEdit2->setText(Cantidad);
    vb::SetDataField(txtEdit2, QStringLiteral("CANTIDAD"));
    g.SetTextMatrix(Fila, colCantidad, Cantidad);
    // A lot, serial or size dialog left unanswered puts the line back as the
    // loader wrote it: the code and unit its checks left, the document's
    // figure and its base figure. The figure came from a document the
    // operator may not have in mind; the code's proposal would be stored
    // once the line is confirmed as it stands.
    MuestraMarca();
    RecuerdaLinea(Fila);
    MensajeValidacion.clear();
    CampoValida(txtEdit2);
    return !lHayError;
}

void FrmMvStock::TecleaUnidadCargada(int Fila, const QString &Unidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    if (g.Row() != Fila)
        g.SetRow(Fila);
    const QString unidad = vb::Trim(Unidad);
    if (unidad.isEmpty() || mvstock::Igual(unidad, g.TextMatrix(Fila, colUnidad)))
        return;
    txtEdit2->setText(unidad);
    vb::SetDataField(txtEdit2, QStringLiteral("IDUNIDAD"));
    MensajeValidacion.clear();
    CampoValida(txtEdit2);
}

bool FrmMvStock::TecleaLineaCargada(int Fila, const QString &Unidad, double Cantidad, const QString &UnidadCantidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    TecleaUnidadCargada(Fila, Unidad);
    // A unit its check refused leaves the line in the one it had: the
    // quantity is measured in whichever unit the line holds.
    const QString articulo = vb::Trim(g.TextMatrix(Fila, colArticulo));
    // A figure in a unit the article cannot take to the line's is never
    // guessed into it (2 boxes are not 2 units): the line takes the
    // document's unit and figure as typed, told as a typed one is, and
    // the save refuses it by name.
    if (!carga::Convertible(articulo, vb::Trim(g.TextMatrix(Fila, colUnidad)), UnidadCantidad)) {
        TecleaUnidadCargada(Fila, UnidadCantidad);
        return TecleaCantidadCargada(Fila, carga::Cantidad(Cantidad));
    }
    const QString unidad = vb::Trim(g.TextMatrix(Fila, colUnidad));
    const double q = carga::EnUnidad(articulo, unidad, Cantidad, UnidadCantidad);
    // The document's figure in the article's own unit is the one that holds
    // (7 units are 0,5833 of a box of 12, whose base figure is 7, not
    // 6,9996): the line carries it while its quantity agrees with it.
    QString base = vb::Trim(g.TextMatrix(Fila, col::UnidadBase));
    if (base.isEmpty())
        base = UnidadDelArticulo(articulo).trimmed();
    if (!vb::Trim(UnidadCantidad).isEmpty() && !base.isEmpty() && !mvstock::Igual(unidad, base) &&
        carga::Convertible(articulo, base, UnidadCantidad))
        g.SetTextMatrix(Fila, col::CantidadBase,
                        carga::Cantidad(carga::EnUnidad(articulo, base, Cantidad, UnidadCantidad)));
    return TecleaCantidadCargada(Fila, carga::Cantidad(q));
}
