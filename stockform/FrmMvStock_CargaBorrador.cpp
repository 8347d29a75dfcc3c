// Two further loaders of the grid: the draft basket of the item lookup
// window, whose rows are typed in through the grid editor and the unit and
// quantity cells, and a warehouse's whole stock, written straight into the
// cells.
#include "FrmMvStock.h"
#include "FrmMvStock_Carga.h"
#include "StuffBorrador.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "items/FrmConsArticulos.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Texto.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QCheckBox>
#include <QLineEdit>

void FrmMvStock::CmdBorrador_Click()
{
    auto *borrador = qobject_cast<FrmConsArticulos *>(frmBorrador_);
    if (!borrador) {
        // A window of its own beside this one, gone with it.
        borrador = new FrmConsArticulos(this);
        borrador->setWindowFlag(Qt::Window, true);
        frmBorrador_ = borrador;
        connect(borrador, &QObject::destroyed, this, [this] { frmBorrador_ = nullptr; });
        // Accepted or closed, the basket is dropped: the next opening loads a new one.
        connect(borrador, &FrmConsArticulos::Cerrado, borrador, &QObject::deleteLater);
    }
    borrador->DesdeForm = true;
    borrador->EsCompras = false;
    borrador->EsStock = true;
    borrador->Carga();
    if (QLineEdit *lista = borrador->Campo(QStringLiteral("LISTA")))
        lista->setText(QString());  // prices come from the article master
    borrador->show();
    // The basket starts empty, laid out as the lines of a reception.
    borrador->InicializaGrids();
}

void stockform::InstalaBorrador()
{
    // F2 in the basket types its rows into the stock window that opened it.
    FrmConsArticulos::TraerBorrador() = [](FrmConsArticulos &borrador) {
        if (auto *ventana = qobject_cast<FrmMvStock *>(borrador.parentWidget()))
            ventana->ObtieneBorrador();
    };
}

void FrmMvStock::ObtieneBorrador()
{
    carga::EnCurso enCurso(lCargando);
    if (!enCurso.libre())
        return;
    auto *borrador = qobject_cast<FrmConsArticulos *>(frmBorrador_);
    if (!borrador)
        return;
    auto &fn = BriscaNet2::Funciones();
    auto &b = *borrador->MSFlexGrid2;
    auto &g = *MSFlexGrid2;
    const auto paso = [&fn](const vb::Step &s) {
        carga::Paso(s, [&fn] { fn.RelojEspera(0); }, vb::ErrTypeMismatch);
    };
    try {
        paso([&] { fn.RelojEspera(1); });
        paso([&] { b.SetRow(0); });
        while (b.Row() < b.Rows() - 1) {
            paso([&] { b.SetRow(b.Row() + 1); });
            QString codigo, unidad, cantidad;
            paso([&] {
                const int r = b.Row();
                codigo = vb::Trim(fn.LimpiaTexto(b.TextMatrix(r, FrmConsArticulos::colCodigo)));
                unidad = vb::Trim(b.TextMatrix(r, FrmConsArticulos::colUnidad));
                cantidad = vb::Trim(fn.LimpiaTexto(b.TextMatrix(r, FrmConsArticulos::colCantidad)));
            });
            if (!codigo.isEmpty()) {
                int fila = 0;
                paso([&] {
                    fila = FilaParaCargar();
                    g.SetTextMatrix(fila, colArticulo, codigo);
                    g.SetTextMatrix(fila, colDescripcion, QString());
                });
                paso([&] { g.SetCol(colArticulo); });
                paso([&] { MSFlexGrid2_DblClick(); });
                paso([&] { txtEdit2->setText(codigo); });
                paso([&] { txtEdit2_KeyDown(13, 0); });
                // The basket's unit and quantity, as the operator types them
                // into their cells: a line in boxes stays in boxes, its base
                // figure through the article's equivalence. A quantity that
                // makes no number goes to its cell as it stands, which
                // refuses it as a typed one.
                if (!lHayError) {
                    if (stocktexto::EsCantidad(cantidad)) {
                        const double q = stocktexto::LeeCantidad(cantidad);
                        paso([&] { TecleaLineaCargada(fila, unidad, q, unidad); });
                    } else {
                        paso([&] { TecleaUnidadCargada(fila, unidad); });
                        paso([&] { TecleaCantidadCargada(fila, cantidad); });
                    }
                }
                // In reader mode the code's Enter has opened the next row,
                // but not after a serial line, which waits for its quantity:
                // the next basket line takes a row of its own either way.
                if (ChkCodigoBarra->checkState() == Qt::Unchecked)
                    paso([&] { g.SetRows(g.Rows() + 1); });
            }
            app::DoEvents();
        }
        paso([&] { b.Clear(); });
        fn.RelojEspera(0);
    } catch (const carga::Abandono &) {
        fn.RelojEspera(0);
    }
}

void FrmMvStock::CmdCargar_Click()
{
    carga::EnCurso enCurso(lCargando);
    if (!enCurso.libre())
        return;
    auto &fn = BriscaNet2::Funciones();
    QLineEdit *campoDeposito = Campo(QStringLiteral("IdDeposito"));
    const QString deposito = campoDeposito ? campoDeposito->text() : QString();
    if (ui::MsgBox(QStringLiteral("Este proceso carga todo el stock disponible del Deposito ") + deposito +
                       QStringLiteral(" -Confirma"),
                   ui::vbQuestion | ui::vbYesNo, QStringLiteral("Atención")) != ui::vbYes)
        return;
    const auto paso = [&fn](const vb::Step &s) { carga::Paso(s, [&fn] { fn.RelojEspera(0); }); };
    auto &g = *MSFlexGrid2;
    try {
        paso([&] { InicializaGrids(); });
        paso([&] { fn.RelojEspera(1); });
        ado::Recordset saldos;
        paso([&] {
            gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM STK_SALDOS_UNIDADES WHERE IDDEPOSITO = '") +
                                            fn.FormatoSQL(vb::Trim(deposito), 4) + QStringLiteral("' AND stock >0"),
                                        saldos, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        });
        if (saldos.State() != ado::adStateOpen || saldos.EOF_()) {
            fn.RelojEspera(0);
            return;
        }
        const bool loteAutomatico = ModGlobal::gAsignaLoteIng;
        while (!saldos.EOF_()) {
            QString codigo, descripcion, unidad;
            double cantidad = 0;
            paso([&] {
                codigo = vb::Trim(carga::Campo(saldos, QStringLiteral("IdArticulo")));
                descripcion = vb::Trim(carga::Campo(saldos, QStringLiteral("Descripcion")));
                unidad = vb::Trim(carga::Campo(saldos, QStringLiteral("Equivalencia")));
                cantidad = fn.TextoAMoneda(carga::Campo(saldos, QStringLiteral("Stock"))).toDouble();
            });
            ado::Recordset a;
            paso([&] {
                gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS with(nolock) WHERE IDARTICULO = '") +
                                                fn.FormatoSQL(codigo, 25) + QStringLiteral("'"),
                                            a, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            });
            // Only the balance in the article's own unit makes a line; one in
            // another unit of the same article is the same stock again.
            if (a.State() == ado::adStateOpen && !a.EOF_() &&
                vb::Trim(carga::Campo(a, QStringLiteral("IdUnidad"))).compare(unidad, Qt::CaseInsensitive) == 0) {
                paso([&] {
                    g.SetRow(g.Rows() - 1);
                    const int fila = g.Row();
                    auto celda = [&](int col, const QString &valor) { g.SetTextMatrix(fila, col, valor); };
                    celda(colArticulo, codigo);
                    celda(colDescripcion, descripcion);
                    celda(colCantidad, carga::Cantidad(cantidad));
                    celda(colDescripcion, vb::Trim(carga::Campo(a, QStringLiteral("Descripcion"))));
                    carga::ColumnasArticulo(*MSFlexGrid2, fila, a, loteAutomatico);
                    // The balance is in the article's own unit, and so is
                    // the line: a stock unit of boxes would move each unit
                    // as a box, and a whole warehouse in boxes of 12 is no
                    // whole number of them.
                    celda(colUnidad, vb::Trim(carga::Campo(a, QStringLiteral("IdUnidad"))));
                    if (pEsTransferencia)
                        celda(colDeposito, deposito);
                    g.SetRows(g.Rows() + 1);
                });
            }
            gBaseDatos().CierraRecordset(a);
            saldos.MoveNext();
            app::DoEvents();
        }
        gBaseDatos().CierraRecordset(saldos);
        ui::MsgBox(QStringLiteral("Proceso Completado!"), ui::vbOKOnly);
        fn.RelojEspera(0);
    } catch (const carga::Abandono &) {
        fn.RelojEspera(0);
    }
}
