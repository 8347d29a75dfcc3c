// The lookup of the focused field: the lookup that belongs to the active
// text box's tag, its answer put back into the box and confirmed as if typed.
#include "FrmMvStock.h"
#include "FrmMvStock_Valida.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll_Text.h"
#include "db/Lib_ClsCons3.h"
#include "lookup/Def_QConsulta_Tabla.h"
#include "shell/BusquedaCodigo.h"
#include "stock/Stock_CodigoArticulo.h"
#include "traceability/FrmPosicionConsulta.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

bool EsTag(const QString &tag, const char *nombre)
{
    return tag.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

} // namespace

// The two brand boxes are dealt with first and return on their own, because each fills its fields
// here and calls its own key handler. Every later branch only fills respuesta, and
// ConfirmaRespuesta at the end writes it into the box, so a new kind of lookup needs just a branch
// that sets respuesta.
void FrmMvStock::cmdConsultar()
{
    BusquedaCodigo1->hide();
    BusquedaCodigo2->hide();
    QLineEdit *control = ctlActivo;
    if (!control)
        return;
    const QString tag = vb::Tag(control).trimmed();
    auto &fn = BriscaNet2::Funciones();
    QString respuesta;

    if (EsTag(tag, "ArticuloMarca")) {
        QString tabla = QStringLiteral("Stk_MA_Articulos");
        QString texto = control->text();
        QString resultado, d1, d2, d3;
        // The brand is typed text: quotes doubled inside the literal.
        QString condicion = QStringLiteral("   DescMarca = '") + dbtext::DoblaComillas(TxtMarca_Nombre->text()) +
                            QStringLiteral("' ");
        ModGlobal::SubConsultaLike(tabla, texto, resultado, 0, lConsultaPorCodigo, condicion, d1, d2, d3);
        // When the search hands back no code, the value held by the shared lookup object is used
        // instead; if that is blank too, the article search is skipped.
        QString codigo = resultado.trimmed().isEmpty() ? gConsultas().ValorDevuelto.toString() : resultado;
        if (!codigo.trimmed().isEmpty()) {
            bool barraPrimero = false;
            QString desc, unidadBase, lote;
            double cantidad = 0;
            vb::Currency importe;
            int16_t aviso = 0;
            // Both boxes are filled from rsMarca, so they change only when the search succeeds and
            // rsMarca is set; otherwise they keep what they held.
            if (ModGlobal::BuscaArticuloPorCodigo(codigo, rsMarca, true, barraPrimero, desc, QString(), unidadBase,
                                                  QString(), cantidad, importe, lote, QString(), aviso) &&
                rsMarca) {
                TxtMarca_CodArtProv->setText(fn.ValorCampo(rsMarca->Value(QStringLiteral("codigoArtProveedor"))));
                LblDescArticulo->setText(fn.ValorCampo(rsMarca->Value(QStringLiteral("Descripcion"))));
            }
        }
        // Enter (13) is run even when no article was found, so the key handler then works on the
        // text already in the boxes.
        TxtMarca_CodArtProv_KeyDown(13, 0);
        return;
    }
    if (EsTag(tag, "Marca")) {
        // Set before the search, since it names the column whose value is read from ValorDevuelto
        // afterwards.
        gConsultas().CampoDevuelto = QStringLiteral("DESCRIPCION");
        QString clave, campo, where, opcional, defecto;
        bool arbol = false;
        gConsultas().ConsultaSearch(QStringLiteral("SELECT DESCRIPCION, IDTIPO FROM V_TA_TIPOARTICULO ORDER BY DESCRIPCION"),
                                    gConsultas().CmpsDevueltos, clave, campo, where, opcional, arbol, defecto);
        TxtMarca_Nombre->setText(gConsultas().ValorDevuelto.toString());
        TxtMarca_Nombre_KeyDown(13, 0);
        return;
    }
    // Without this return an untagged box would reach the last branch and ask for a table with an
    // empty name.
    if (tag.isEmpty())
        return;
    if (EsTag(tag, "FECHA")) {
        QString fecha;
        // If no date is accepted, respuesta stays empty and the box keeps its text.
        if (fn.PideFecha(fecha))
            respuesta = fecha;
    } else if (EsTag(tag, "V_MA_ARTICULOS")) {
        QString tabla = QStringLiteral("STK_MA_ARTICULOS");
        QString texto = control->text();
        QString condicion, d1, d2, d3;
        // With the box ticked, the list is narrowed to articles of the warehouse typed in the
        // header plus those with a blank or null warehouse; unticked, the condition stays empty.
        if (ChkStockDeposito->isChecked())
            condicion = QStringLiteral(" (Deposito ='") +
                        fn.FormatoSQL(txtFields[fIdDeposito]->text().trimmed(), 4) +
                        QStringLiteral("' OR DEPOSITO = '' OR DEPOSITO IS NULL) ");
        ModGlobal::SubConsultaLike(tabla, texto, respuesta, 0, lConsultaPorCodigo, condicion, d1, d2, d3);
        // The typed search text is removed whatever the outcome. With an empty answer
        // ConfirmaRespuesta returns before writing, so the box ends up blank.
        control->clear();
    } else if (EsTag(tag, "MA_POSICIONES")) {
        // The line's position: the picker offers the article's put-away
        // positions with their capacity and room in the line's unit; a
        // receipt may also put it on a position that holds none of it yet.
        vb::MSFlexGrid &g = *MSFlexGrid2;
        // The row comes from the grid's current cell, so the article, quantity and unit below all
        // belong to the line being edited.
        const int fila = g.Row();
        // Nothing to choose from: the operator is told why instead of an
        // empty list.
        if (vb::Trim(g.TextMatrix(fila, col::Articulo)).isEmpty()) {
            ui::MsgBox(QStringLiteral("Informe primero el artículo de la línea para elegir su posición."),
                       ui::vbInformation, QStringLiteral("Aviso al operador"));
            return;
        }
        FrmPosicionConsulta picker(this);
        // A quantity that raises an error is ignored and the picker still opens, with Cantidad1 as
        // it was.
        vb::TrySilently([&] { picker.Cantidad1 = mvstock::LeeCantidad(g.TextMatrix(fila, col::Cantidad)); });
        picker.IUNIDAD = fn.FormatoSQL(g.TextMatrix(fila, col::Unidad), 4);
        picker.Articulo = fn.FormatoSQL(g.TextMatrix(fila, col::Articulo), 25);
        picker.ArticuloDescripcion = g.TextMatrix(fila, col::Descripcion);
        picker.Deposito = txtFields[fIdDeposito]->text();
        // Ingreso becomes true only for a movement type whose sign is 1; if working out the sign
        // raises an error, the picker keeps its own value.
        vb::TrySilently([&] { picker.Ingreso = SignoDelTipo(TipoSeleccionado()) == 1; });
        // Loads the list from the fields set above, so it has to come after them and before the
        // row count is tested.
        picker.CargaDatos();
        // The heading counts as a row: 1 means no positions and gives the message, 2 means one
        // position to offer.
        if (picker.MSFlexGrid1->Rows() <= 1) {
            ui::MsgBox(QStringLiteral("No hay posiciones para elegir para el artículo ") +
                           vb::Trim(g.TextMatrix(fila, col::Articulo)) + QStringLiteral(" en el depósito ") +
                           vb::Trim(picker.Deposito) + QStringLiteral("."),
                       ui::vbInformation, QStringLiteral("Aviso al operador"));
            return;
        }
        ui::ShowModal(&picker);
        respuesta = picker.iPosicionDevuelta;
    } else {
        // Direct: without the lookup definitions file the table's own list
        // is shown, and the code column's name never comes back as a code.
        QString tabla = tag, descripcion, codigo, extra, condicion;
        bool directa = true;
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, directa, condicion);
        respuesta = codigo;
    }
    ConfirmaRespuesta(control, respuesta);
}

// A blank answer changes nothing, so a cancelled lookup does not trigger the key handlers.
// Otherwise the control's name, compared without regard to case, decides which handler receives
// Enter; a control with another name gets the text but no key.
void FrmMvStock::ConfirmaRespuesta(QLineEdit *Control, const QString &Respuesta)
{
    if (Respuesta.trimmed().isEmpty())
        return;
    Control->setText(Respuesta.trimmed());
    const QString nombre = vb::Name(Control);
    if (nombre.compare(QStringLiteral("txtfields"), Qt::CaseInsensitive) == 0) {
        // The header boxes share one handler, which needs the index to know which of them was
        // confirmed.
        const int indice = vb::Index(Control);
        Control->setFocus();
        txtFields_KeyDown(indice, 13, 0);
    } else if (nombre.compare(QStringLiteral("txtedit2"), Qt::CaseInsensitive) == 0) {
        // Shown before it is focused, because a hidden Qt widget does not take the focus until it
        // becomes visible.
        txtEdit2->show();
        txtEdit2->setFocus();
        txtEdit2_KeyDown(13, 0);
    }
}
