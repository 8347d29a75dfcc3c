// The item lookup window's similar items: the equivalents of the clicked
// item with price and stock, from which one can be picked instead.
#include "items/FrmConsArticulos.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Formatos.h"
#include "vb/Vb.h"
#include "vb/VbError.h"

#include <QVBoxLayout>

namespace {

// Finds the equivalents of the item clicked in the list and shows them in MSFlexGrid1 with price
// and stock. A click goes through ListView1_ItemClick to CargaArticulosSimilares, which refills
// the grid and leaves in TieneSimilares whether there was anything to show. Choosing a row emits
// CantidadPedida(true), which opens the quantity frame; the item is then taken from column 1 of
// the current row, so the column order is shared with the selection code. IniciaSimilares must run
// first, once the list and the detail panel exist.
BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

} // namespace

void FrmConsArticulos::IniciaSimilares()
{
    LblSimilares = vb::Declare(new QLabel(this), QStringLiteral("LblSimilares"));
    LblSimilares->setAutoFillBackground(true);
    LblSimilares->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: green; }"));
    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"));
    // Between the item tabs and the detail panel, hidden until an item has
    // equivalents.
    if (auto *l = qobject_cast<QVBoxLayout *>(layout())) {
        // Both widgets go in at the same index, so the label, inserted second, pushes the grid
        // down and ends up above it.
        const int i = l->indexOf(FrmDetalle);
        l->insertWidget(i, MSFlexGrid1);
        l->insertWidget(i, LblSimilares);
    }
    LblSimilares->hide();
    MSFlexGrid1->hide();
    InicializaGridSimilares();
    connect(MSFlexGrid1, &vb::MSFlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this, [this](int k) { MSFlexGrid1_KeyPress(k); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it) { ListView1_ItemClick(it); });
}

void FrmConsArticulos::InicializaGridSimilares()
{
    MSFlexGrid1->Clear();
    // One heading row and one empty row: the load fills the last row and then adds another, so it
    // depends on this empty row being there.
    MSFlexGrid1->SetRows(2);
    MSFlexGrid1->SetCols(5);
    const std::pair<const char *, int> columnas[] = {
        {"", 100}, {"IdArticulo", 1500}, {"Descripción", 5500}, {"Precio", 1000}, {"Stock", 1000}};
    for (int c = 0; c < 5; ++c) {
        // The captions are read as UTF-8 because "Descripción" has an accented letter.
        MSFlexGrid1->SetTextMatrix(0, c, QString::fromUtf8(columnas[c].first));
        MSFlexGrid1->SetColWidth(c, columnas[c].second);
    }
}

void FrmConsArticulos::CargaArticulosSimilares(const QString &codigo)
{
    // Only the flag changes here; the rows of an earlier item stay in the grid.
    if (codigo.isEmpty()) {
        TieneSimilares = false;
        return;
    }
    ado::Recordset rs;
    QString P, C;
    // An equivalence counts in both directions, since the code may stand on either side of the
    // pair. With pairs (A, B) and (C, A), a click on A lists B and C, and the outer condition
    // drops A itself. The limit of 50 rows applies before that condition, so fewer equivalents may
    // remain.
    vb::ResumeNext({
        [&] { InicializaGridSimilares(); },
        [&] {
            // jPrecio goes into the query as a column name, not as a value, so it must name a
            // price column of the view that is read. The default is kept in the member for later
            // loads.
            if (jPrecio.isEmpty())
                jPrecio = QStringLiteral("Precio1");
            P = jPrecio;
            C = F().FormatoSQL(codigo, 25);
        },
        [&] {
            // The stock table holds a row per warehouse: summed per item, so
            // an item with stock in two warehouses is listed once.
            gBaseDatos().AbrirRecordset(
                QStringLiteral("SELECT IDARTICULO,DESCRIPCION,DescripAbrev,CANTIDADUD,") + P +
                    QStringLiteral(" AS PRECIO FROM( SELECT TOP 50 m.IDARTICULO, m.DESCRIPCION, m.DescripAbrev, "
                                   "s.CantidadUD, dbo.VT_RubroTipoArtDesc.") +
                    P +
                    QStringLiteral(" FROM dbo.VT_RubroTipoArtDesc RIGHT OUTER JOIN"
                                   " dbo.V_MA_ARTICULOS AS m ON dbo.VT_RubroTipoArtDesc.IDARTICULO  COLLATE "
                                   "Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI  RIGHT OUTER JOIN"
                                   " dbo.b_articulos_equivalencias AS e ON e.IdArticulo1  COLLATE Latin1_General_CI_AI "
                                   "= m.IDARTICULO  COLLATE Latin1_General_CI_AI OR e.IdArticulo2  COLLATE "
                                   "Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI LEFT OUTER JOIN"
                                   " (SELECT IDArticulo, SUM(CantidadUd) AS CantidadUD FROM dbo.Stk_Stock_UDKG GROUP BY "
                                   "IDArticulo) AS s ON m.IDARTICULO  COLLATE Latin1_General_CI_AI = s.IDArticulo COLLATE "
                                   "Latin1_General_CI_AI "
                                   " WHERE (e.IdArticulo1 = '") +
                    C + QStringLiteral("') OR (e.IdArticulo2 = '") + C +
                    QStringLiteral("') ) AS A WHERE IDARTICULO <> '") + C + QLatin1Char('\''),
                rs);
        },
    });
    // A query that failed leaves the recordset closed and is treated like an item without
    // equivalents.
    if (rs.State() != ado::adStateOpen || rs.EOF_()) {
        TieneSimilares = false;
        return;
    }
    // Set before Form_Resize so that the resize already sees the new state.
    TieneSimilares = true;
    vb::TrySilently([&] { Form_Resize(); });
    QLineEdit *lista = Campo(QStringLiteral("LISTA"));
    const bool conLista = lista && !lista->text().isEmpty();
    for (; !rs.EOF_(); rs.MoveNext()) {
        vb::MSFlexGrid *g = MSFlexGrid1;
        int r = 0;
        QString id;
        // Each cell is its own step, so a field that fails leaves one cell blank and the rest of
        // the row is still filled. MoveNext sits in the loop header and runs regardless, so a bad
        // record cannot hold the loop.
        vb::ResumeNext({
            [&] { r = g->Rows() - 1; },
            [&] {
                id = F().ValorCampo(rs.Value(QStringLiteral("IdArticulo"))).trimmed();
                g->SetTextMatrix(r, 1, id);
            },
            [&] { g->SetTextMatrix(r, 2, F().ValorCampo(rs.Value(QStringLiteral("Descripcion")))); },
            [&] {
                const QVariant v = rs.Value(QStringLiteral("PRECIO"));
                double precio = v.isNull() ? 0 : F().TextoAMoneda(v).toDouble();
                // The surcharge is a percentage: a price of 200 with PorcentajeRecargo at 10 shows
                // 220.
                if (PorcentajeRecargo != 0)
                    precio = precio + PorcentajeRecargo * precio / 100;
                QString texto = F().AlineaDerecha(ModGlobal::FmtMoneda(vb::CStr(precio), -1, false), 10);
                if (conLista)
                    vb::TrySilently([&] {
                        // Asked item by item, and only when a price list is set. Null and blank
                        // are ruled out before the conversion, and any error simply leaves the
                        // price without its suffix.
                        const QVariant iva = gBaseDatos().DatosTabla(QStringLiteral("V_MA_PRECIOS"), id,
                                                                     QStringLiteral("ConIva"),
                                                                     QStringLiteral("IDArticulo"));
                        if (!iva.isNull() && !F().ValorCampo(iva).trimmed().isEmpty() && vb::CBool(iva))
                            texto += QStringLiteral(" c/iva");
                    });
                g->SetTextMatrix(r, 3, texto);
            },
            [&] { g->SetTextMatrix(r, 4, F().ValorCampo(rs.Value(QStringLiteral("CantidadUd")))); },
            [&] { g->SetRows(g->Rows() + 1); },
        });
    }
    gBaseDatos().CierraRecordset(rs);
}

void FrmConsArticulos::ListView1_ItemClick(QTreeWidgetItem *item)
{
    // The details come first, then the equivalents, and the label is rewritten even when none were
    // found, so it always names the last clicked item.
    if (!item)
        return;
    const QString codigo = item->text(0);
    MuestraDatosArticulo(codigo);
    CargaArticulosSimilares(codigo);
    LblSimilares->setText(QStringLiteral("Articulos Similares a ") + codigo + QStringLiteral(" | ") + item->text(1));
}

void FrmConsArticulos::MSFlexGrid1_DblClick()
{
    vb::TrySilently([&] {
        // The last row of the grid is kept empty, and a double click on it must not ask for a
        // quantity.
        if (MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 1).trimmed().isEmpty())
            return;
        emit CantidadPedida(true);
    });
}

void FrmConsArticulos::MSFlexGrid1_KeyPress(int keyAscii)
{
    // Enter asks for the quantity without looking at the row; on the empty one, Insertar later
    // ignores the blank code.
    if (keyAscii == 13)
        emit CantidadPedida(true);
}
