/*
 * Carries data between the colecta request structs and the Qt forms that edit them. Each opener
 * copies the struct's fields into a form, calls CargaDatos once they are all set, runs the form
 * and copies the results back into the same struct. InstalaDialogosColecta registers both openers
 * as callbacks.
 */
#include "traceability/Colecta_Dialogos.h"

#include "stock/Stock_Colecta.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "traceability/FrmLoteyPosicion.h"
#include "vb/ui.h"

#include <QLabel>

namespace traceability {

namespace {

// Every call gets a fresh dialog, so nothing of an earlier line carries over.
void AbreLotesySeries(colecta::LotesySeries &m)
{
    FrmCargaLotesySeries f;
    f.Cantidad = m.Cantidad;
    f.Factor = m.Factor;
    f.EsSerie = m.EsSerie;
    f.EsLote = m.EsLote;
    f.EsTalle = m.EsTalle;
    f.EsConsultaDeSerieLote = m.EsConsultaDeSerieLote;
    f.MostrarForm = m.MostrarForm;
    f.Articulo = m.Articulo;
    f.Deposito = m.Deposito;
    f.SoloPosicion = m.SoloPosicion;
    f.Posicion = m.Posicion;
    f.Tc = m.Propio.Tc;
    f.IdComprobante = m.Propio.IdComprobante;
    f.IdComplemento = m.Propio.IdComplemento;
    f.SeriesAnteriores = m.SeriesAnteriores;
    f.LotesAnteriores = m.LotesAnteriores;
    f.Series = m.Series;
    f.Lotes = m.Lotes;
    f.SeriesExistentes = m.SeriesExistentes;
    f.LotesExistentes = m.LotesExistentes;
    f.ExistentesUD = m.ExistentesUD;
    f.CargaDatos();
    if (f.lblArticulo)
        f.lblArticulo->setText(m.Titulo);
    // With MostrarForm false the form is never shown: its accept handler is called directly on the
    // loaded data, and the copy back below serves both paths.
    if (m.MostrarForm)
        ui::ShowModal(&f);
    else
        f.CmdAceptar_Click();
    // A QDialog's result starts as Rejected, so this is true only after an accept. The fields
    // below are copied back either way.
    m.Aceptado = f.result() == QDialog::Accepted;
    m.Series = f.Series;
    m.Lotes = f.Lotes;
    m.CantidadesUD = f.CantidadesUD;
    // Accept may have adopted the grid total; the exit driver makes it the
    // line's quantity.
    m.Cantidad = f.Cantidad;
    m.SeriesExistentes = f.SeriesExistentes;
    m.LotesExistentes = f.LotesExistentes;
}

// Unlike AbreLotesySeries, this always shows the form and passes back no accepted flag: whatever
// the form holds when it closes goes into m.
void AbreLoteyPosicion(colecta::LoteyPosicion &m)
{
    FrmLoteyPosicion f;
    f.Cantidad1 = m.Cantidad1;
    f.EsConsultaDePosicionLote = m.EsConsultaDePosicionLote;
    f.EsPosicion = m.EsPosicion;
    f.EsLote = m.EsLote;
    f.IUNIDAD = m.IUNIDAD;
    f.Articulo = m.Articulo;
    f.Deposito = m.Deposito;
    f.PosicionesAnteriores = m.PosicionesAnteriores;
    f.LotesAnteriores = m.LotesAnteriores;
    f.Posiciones = m.Posiciones;
    f.Lotes = m.Lotes;
    f.CargaDatos();
    if (f.lblArticulo)
        f.lblArticulo->setText(m.Titulo);
    ui::ShowModal(&f);
    m.Posiciones = f.Posiciones;
    m.Lotes = f.Lotes;
    m.Cantidad1 = f.Cantidad1;
}

} // namespace

void InstalaDialogosColecta()
{
    colecta::setAbreLotesySeries(AbreLotesySeries);
    colecta::setAbreLoteyPosicion(AbreLoteyPosicion);
}

} // namespace traceability
