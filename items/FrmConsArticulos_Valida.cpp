// Field validation of the item lookup window's selection side: the price
// list, price class and sale condition of the header, the draft name, and
// the item code typed into the selection grid.
#include "items/FrmConsArticulos.h"
#include "items/FrmConsArticulos_Seleccion.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "stock/Stock_CodigoArticulo.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

namespace {

BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

// Field names are compared without regard to case, so a DataField written as idlista or IDLISTA
// picks the same branch.
bool Es(const QString &campo, const char *nombre) { return campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; }

QString Importe(double valor) { return ModGlobal::FmtMoneda(QString::number(valor, 'f', 4), -1, false); }

} // namespace

// Picks the check by the control's DataField and reports the outcome through HuboError, which
// txtFields_KeyDown reads right after the call. A field that matches none of the branches is
// accepted unchecked.
void FrmConsArticulos::CampoValida(QLineEdit *control)
{
    // Cleared before the null test, so a missing control does not leave the error of an earlier
    // field standing.
    HuboError = false;
    if (!control)
        return;
    QString texto = control->text().trimmed();
    const QString campo = vb::DataField(control);
    // Marks the field as wrong, tells the operator and returns the focus to it. It does not end
    // CampoValida, so each branch must still return by itself. A focus that cannot be set is
    // ignored, because the flag already holds the result.
    auto rechaza = [&](const QString &mensaje) {
        HuboError = true;
        ui::MsgBox(mensaje, ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al operador..."));
        vb::TrySilently([&] { control->setFocus(); });
    };
    const QString kListaInexistente = QStringLiteral("Codigo de Lista inexistente!!!");

    // A name found among the stored ones has its data loaded. One that is not found is no error,
    // so HuboError stays false and a new name can be typed.
    if (Es(campo, "NOMBRE")) {
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("V_CPTES_MODELO_CAB"), seleccion::NombreBorrador(texto),
                                       QStringLiteral("nombre"))) {
            control->setText(texto);
            AsignarDatos2();
        }
        return;
    }
    if (Es(campo, "LISTA")) {
        // Emptied before the lookup, so an empty or rejected code does not keep the description of
        // the previous one.
        LblDescLPrecios->clear();
        if (texto.isEmpty())
            return;
        ado::Recordset rs;
        // The table to search comes from the control's Tag, so the form's design and this branch
        // must agree on it.
        if (gBaseDatos().ExisteEnTabla(vb::Tag(control), texto, QStringLiteral("idlista"), &rs))
            LblDescLPrecios->setText(F().ValorCampo(rs.Value(QStringLiteral("Nombre"))));
        else
            rechaza(kListaInexistente);
        return;
    }
    if (Es(campo, "CLASE")) {
        // The typed code completes the setting's name: 2 reads NOM_PCLASE2.
        LblDescClasePrecio->setText(ModGlobal::Cfg(QStringLiteral("NOM_PCLASE") + texto));
        if (texto.isEmpty())
            return;
        // Starts outside the accepted range of 0 to 8, so a text whose conversion throws keeps -1
        // and is rejected by the test below.
        double clase = -1;
        vb::TrySilently([&] { clase = F().TextoAMoneda(texto).toDouble(); });
        if (clase < 0 || clase > 8)
            rechaza(kListaInexistente);
        return;
    }
    if (Es(campo, "CVENTA")) {
        LblDescCondicionVenta->clear();
        // Reset with the label before any lookup, so an empty or unknown condition does not leave
        // the surcharge of the one before it in force.
        PorcentajeRecargo = 0;
        if (texto.isEmpty())
            return;
        ado::Recordset rs;
        if (gBaseDatos().ExisteEnTabla(vb::Tag(control), texto, QStringLiteral("IDCOND_CPRA_VTA"), &rs)) {
            const QString recargo = F().ValorCampo(rs.Value(QStringLiteral("porcrecargo")));
            LblDescCondicionVenta->setText(F().ValorCampo(rs.Value(QStringLiteral("Descripcion"))).trimmed() +
                                           QStringLiteral(" (Recargo: ") + recargo + QStringLiteral(")"));
            // Taken from the same text the label shows, so the figure applied and the figure
            // displayed come from one reading.
            PorcentajeRecargo = seleccion::Numero(recargo);
        } else {
            rechaza(kListaInexistente);
        }
        return;
    }
    if (!Es(campo, "IDARTICULO"))
        return;

    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int fila = g.Row();
    // An emptied code clears its row and counts as valid: HuboError stays false and the focus may
    // move on.
    if (texto.isEmpty()) {
        ModGlobal::LimpiaFilaGrilla(&g, fila, 1);
        return;
    }
    std::shared_ptr<ado::Recordset> rs;
    bool barraPrimero = true;
    QString descripcion, unidadBase, lote;
    // Quantity and amount start at zero, and zero after the lookup means that it brought none. The
    // grid cells are then left as they are.
    double cantidad = 0;
    vb::Currency importe;
    int16_t aviso = 0;
    if (!ModGlobal::BuscaArticuloPorCodigo(texto, rs, true, barraPrimero, descripcion, QString(), unidadBase,
                                           QString(), cantidad, importe, lote, QString(), aviso)) {
        ModGlobal::LimpiaFilaGrilla(&g, fila, 1);
        rechaza(QStringLiteral("El Código Informado no es Correcto"));
        return;
    }
    ado::Recordset &a = *rs;
    auto valor = [&](const char *nombre) { return a.Value(QString::fromLatin1(nombre)); };
    auto texto_ = [&](const char *nombre) { return F().ValorCampo(valor(nombre)); };
    auto celda = [&](int col, const QString &v) { g.SetTextMatrix(fila, col, v); };
    // Must be read before the next line overwrites the cell, since the rejection of a suspended
    // item puts it back.
    const QString anterior = g.TextMatrix(fila, colCodigo);
    celda(colCodigo, texto_("IdArticulo").trimmed());
    control->setText(texto);
    // Only the flag -1, Visual Basic's True, stops the item. An empty field counts as not
    // suspended.
    if (!texto_("suspendido").isEmpty() && seleccion::Bandera(valor("suspendido")) == QLatin1String("-1")) {
        // The row keeps the code it had: its other cells belong to that code,
        // and a draft or purchase request must not pair them with this one.
        celda(colCodigo, anterior);
        // Closed before the message, which waits for the operator, so the recordset is not held
        // open meanwhile.
        gBaseDatos().CierraRecordset(rs);
        rechaza(QStringLiteral("El Artículo fue dado de baja!!!"));
        return;
    }
    // Has to come before the default quantity further down. With 3 from the lookup the cell reads
    // 3 and keeps it; with 0 and a blank cell it gets 1.
    if (cantidad != 0)
        EspecialPDV(cantidad);
    if (importe.toDouble() != 0)
        celda(colImporte, Importe(importe.toDouble()));
    celda(colDescripcion, texto_("Descripcion").trimmed());
    celda(colPresentacion, texto_("Presentacion").trimmed());
    // The item's record holds only the type's key, so its description takes a second query.
    celda(colMarca, F().ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_TipoArticulo"), texto_("idTipo"),
                                                            QStringLiteral("Descripcion"), QStringLiteral("IdTipo"))));
    celda(colUnidadArticulo, texto_("IdUnidad"));
    celda(colCosto, texto_("Costo").trimmed());
    // Only a null stock unit falls back to the item's own unit; an empty one stays empty. The
    // stock query below reads this cell.
    celda(colUnidad, valor("UD_STOCK").isNull() ? texto_("IdUnidad").trimmed() : texto_("UD_STOCK").trimmed());
    celda(colImpuestos, texto_("Impuestos"));
    celda(colExento, seleccion::Bandera(valor("Exento")));
    celda(colPideSerie, seleccion::Bandera(valor("UsaSerie")));
    celda(colPideLote, seleccion::Bandera(valor("UsaLote")));
    // Overrides the item's own flag written just above, so the order of the two lines matters.
    if (ModGlobal::gAsignaLoteIng)
        celda(colPideLote, QStringLiteral("-1"));
    celda(colPerecedero, seleccion::Bandera(valor("Perecedero")));
    celda(colPideTalle, seleccion::Bandera(valor("UsaTalle")));
    celda(colInsumosPorcentaje, seleccion::Bandera(valor("InsumosPorPorcentaje")));
    celda(colCodigoArtProveedor, texto_("codigoArtProveedor"));
    if (g.TextMatrix(fila, colCantidad).trimmed().isEmpty())
        celda(colCantidad, QStringLiteral("1"));
    // Copied once the quantity is final, whether it was typed, came from the lookup or is the
    // default 1.
    celda(colCopiaCantidad, g.TextMatrix(fila, colCantidad));
    // A deposit already in the row is kept; the configured one fills a blank cell only.
    if (g.TextMatrix(fila, colDeposito).trimmed().isEmpty())
        celda(colDeposito, F().FormatoSQL(ModGlobal::Cfg(QStringLiteral("DepositoDefault")), 4));
    // Each conversion is guarded by itself, so a value that does not convert stays 0 without
    // affecting the other.
    double puntoMaximo = 0, puntoPedido = 0;
    vb::TrySilently([&] { puntoMaximo = F().TextoADoble(valor("PuntoMaximo")); });
    vb::TrySilently([&] { puntoPedido = F().TextoADoble(valor("PuntoPedido")); });
    celda(colPuntoMaximo, seleccion::TextoPlano(puntoMaximo));
    celda(colPuntoPedido, seleccion::TextoPlano(puntoPedido));
    celda(colCopiaDeposito, g.TextMatrix(fila, colDeposito));
    // Reads deposit and unit back from the grid, so both cells must be filled by now.
    const double stock =
        Stock::ControlStock(g.TextMatrix(fila, colDeposito), texto, g.TextMatrix(fila, colUnidad).trimmed());
    celda(colStockDisponible, Importe(stock));
    gBaseDatos().CierraRecordset(rs);
}

// Writes to the grid's current row, not to one passed in. CampoValida takes its own row from the
// same place, so the current row must not change between the two. Zero leaves the quantity alone.
void FrmConsArticulos::EspecialPDV(double CantidadEsp)
{
    if (CantidadEsp != 0)
        MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), colCantidad, seleccion::TextoPlano(CantidadEsp));
}

void FrmConsArticulos::txtFields_KeyDown(QLineEdit *campo, int KeyCode, int Shift)
{
    (void)Shift;
    // Key code 13 is Enter; other keys are left to the control.
    if (KeyCode != 13)
        return;
    CampoValida(campo);
    // After a rejection the focus stays with the field that CampoValida gave it back to.
    if (!HuboError)
        focusNextChild();
}
