// The detail grid: its layout and saved column widths, the floating editor
// that edits its cells, and the grid's and the editor's events.
//
// The editor's value reaches the grid in one explicit order: the value is
// validated when it is confirmed, written into the cell, then the current
// cell moves. Nothing depends on the order in which focus events arrive.
#include "FrmMvStock.h"
#include "FrmMvStock_Comun.h"
#include "FrmMvStock_Valida.h"
#include "Toolvex.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

using namespace mvstock;

namespace {

// The grid columns whose widths each user keeps, in the stored order.
constexpr int kColumnasGuardadas[] = {FrmMvStock::colArticulo, FrmMvStock::colDescripcion, FrmMvStock::colUnidad,
                                      FrmMvStock::colCantidad, FrmMvStock::colDeposito};

QString ClaveAnchos()
{
    return QStringLiteral("CFG_GridArt_STK_") + ModGlobal::gUsuarioSistema;
}

// The grid editor's properties for a column. In a stock voucher column 4 is
// the line's storage position, whose lookup is the position picker.
void PropiedadesEditor(ClsCmnCptes &c, QLineEdit *editor, int col)
{
    c.TextPropiedades(editor, col);
    if (col == FrmMvStock::colPosicion) {
        vb::SetTag(editor, QStringLiteral("MA_POSICIONES"));
        editor->setMaxLength(15);
    }
}

// Columns the editor never opens on: description, discount, amount, total,
// lot list and taxes.
bool ColumnaRechazada(int col)
{
    return col == FrmMvStock::colDescripcion || col == FrmMvStock::colDtoArticulo || col == FrmMvStock::colImporte ||
           col == FrmMvStock::colTotal || col == FrmMvStock::colNroLote || col == FrmMvStock::colImpuestos;
}

} // namespace

// ---------------------------------------------------------------- layout

void FrmMvStock::InicializaGrids()
{
    // A line remembered before an edit belongs to the lines emptied here:
    // a cancelled dialog must never put it back over another voucher's.
    filaAntesDelCambio_ = -1;
    vb::RunSteps(
        {
            [&] {
                Comprobantes().InicializaGrids(nullptr, MSFlexGrid2, nullptr, nullptr, txtEdit2, nullptr, this,
                                               CmbLista->currentText().left(4));
            },
            // A shown column is at least as wide as its caption ("Cod.Proveedor"
            // in a column of 11 letters); the widths the user saved still win.
            [&] { MSFlexGrid2->WidenColumnsToCaptions(); },
            [&] { LeeAnchoColumnas(); },
            // Codes run to 25 characters; the layout's column holds 15 letters
            // of the window's font, the grid writes in a larger one.
            [&] { MSFlexGrid2->SetColWidensToText(colArticulo, true); },
            [&] { MuestraColumnaPosicion(); },
            [&] {
                if (ModGlobal::gAsignaLoteIng) {
                    MSFlexGrid2->SetColWidth(colNroLote, vb::TextWidth(this, QString(20, QLatin1Char('X'))));
                    MSFlexGrid2->SetTextMatrix(0, colNroLote, QStringLiteral("Nro. Lote"));
                }
            },
            [&] {
                if (pEsTransferencia)
                    MSFlexGrid2->SetColWidth(colDeposito, 0);
            },
            [&] { txtEdit2->hide(); },
        },
        Reporta(QStringLiteral("Inicializa")));
}

void FrmMvStock::MuestraColumnaPosicion()
{
    const QString deposito = vb::Trim(Campo(QStringLiteral("IdDeposito"))->text());
    bool conPosiciones = false;
    if (!deposito.isEmpty()) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 IdPosicion FROM MA_POSICIONES with(nolock) WHERE "
                                                   "LTRIM(RTRIM(IdDeposito)) = '") +
                                        dbtext::DoblaComillas(deposito) + QStringLiteral("'"),
                                    rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        conPosiciones = rs.State() == ado::adStateOpen && !rs.EOF_();
        gBaseDatos().CierraRecordset(rs);
    }
    MSFlexGrid2->SetColWidth(colPosicion, conPosiciones ? vb::TextWidth(this, QString(10, QLatin1Char('X'))) : 0);
    MSFlexGrid2->SetTextMatrix(0, colPosicion, conPosiciones ? QStringLiteral("Posición") : QString());
}

void FrmMvStock::LeeAnchoColumnas()
{
    QString texto;
    vb::TrySilently([&] { texto = Config(ClaveAnchos()); });
    auto &fn = BriscaNet2::Funciones();
    for (int posicion = 0; !texto.isEmpty() && posicion < int(std::size(kColumnasGuardadas)); ++posicion) {
        const int barra = texto.indexOf(QLatin1Char('|'));
        // A last entry without its closing bar is still applied.
        const QString entrada = barra < 0 ? texto : texto.left(barra);
        texto = barra < 0 ? QString() : texto.mid(barra + 1);
        vb::TrySilently([&] {
            // An entry that is no number leaves its column as laid out.
            bool ok = false;
            entrada.trimmed().toDouble(&ok);
            if (!ok)
                return;
            const double ancho = fn.TextoAMoneda(entrada).toDouble();
            MSFlexGrid2->SetColWidth(kColumnasGuardadas[posicion], int(std::lround(ancho)));
        });
    }
}

void FrmMvStock::GrabaAnchoColumnas()
{
    QString texto;
    vb::ResumeNext({
        [&] {
            for (int c : kColumnasGuardadas)
                texto += QString::number(MSFlexGrid2->ColWidth(c)) + QStringLiteral("|");
        },
        [&] {
            ModGlobal::GrabaDfg(ClaveAnchos(), texto, QString(), false, QStringLiteral("DATOS"), true, false);
        },
    });
}

// ---------------------------------------------------------------- editor

void FrmMvStock::MsflexGridEdt(vb::MSFlexGrid *Grilla, QLineEdit *Editor, int KeyAscii)
{
    const int fila = Grilla->Row();
    const int col = Grilla->Col();
    if (vb::Name(Grilla).compare(QStringLiteral("msflexgrid2"), Qt::CaseInsensitive) == 0) {
        if (ColumnaRechazada(col))
            return;
        if (col == colCantidad && Grilla->TextMatrix(fila, colArticulo).trimmed().isEmpty())
            return;
        if (pEsParteEgreso && (col == colArticulo || col == colUnidad || col == colDeposito))
            return;
    }
    if (Grilla == MSFlexGrid2) {
        filaEditor_ = fila;
        colEditor_ = col;
        textoAntesDelEditor_ = Grilla->TextMatrix(fila, col);
        // Every change the line took before this one was accepted (or put
        // back): a dialog this edit opens and the operator cancels returns
        // the line to what it holds now.
        RecuerdaLinea(fila);
    }
    vb::ResumeNext({
        [&] { vb::TextoInicialEditor(*Grilla, Editor, fila, col, KeyAscii); },
        [&] { vb::UbicaEditorEnCelda(*Grilla, Editor); },
        [&] { PropiedadesEditor(Comprobantes(), Editor, col); },
        [&] {
            const double stock = Stock::ControlStock(Grilla->TextMatrix(fila, colDeposito),
                                                     Grilla->TextMatrix(fila, colArticulo),
                                                     Grilla->TextMatrix(fila, colUnidad).trimmed());
            Grilla->SetTextMatrix(fila, colStockDisponible, mvstock::TextoStock(stock));
        },
        [&] { MuestraInfoStock(); },
        [&] { vb::MuestraCeldaActual(*Grilla); },
        [&] { Editor->setFocus(); },
    });
}

void FrmMvStock::RecuerdaLinea(int Fila)
{
    lineaAntesDelCambio_.clear();
    for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
        lineaAntesDelCambio_ << MSFlexGrid2->TextMatrix(Fila, c);
    filaAntesDelCambio_ = Fila;
}

bool FrmMvStock::RestituyeLinea(int Fila)
{
    const bool misma = filaAntesDelCambio_ == Fila && Fila < MSFlexGrid2->Rows() &&
                       lineaAntesDelCambio_.size() == MSFlexGrid2->Cols() &&
                       lineaAntesDelCambio_.value(colArticulo) == MSFlexGrid2->TextMatrix(Fila, colArticulo);
    if (!misma) {
        filaAntesDelCambio_ = -1;
        return false;
    }
    // What is put back is an accepted state: it stays the one to go back to
    // while the operator goes on changing the line.
    for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
        MSFlexGrid2->SetTextMatrix(Fila, c, lineaAntesDelCambio_[c]);
    return true;
}

void FrmMvStock::EscribeEditorEnCelda()
{
    if (txtEdit2->isHidden())
        return;
    MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), MSFlexGrid2->Col(), txtEdit2->text());
    txtEdit2->hide();
}

void FrmMvStock::AbandonaEdicion()
{
    vb::MSFlexGrid *g = MSFlexGrid2;
    if (filaEditor_ >= g->FixedRows() && filaEditor_ < g->Rows() && colEditor_ >= 0 && colEditor_ < g->Cols())
        g->SetTextMatrix(filaEditor_, colEditor_, textoAntesDelEditor_);
    filaEditor_ = colEditor_ = -1;
    txtEdit2->hide();
    txtEdit2->clear();
}

void FrmMvStock::FocoEnGrilla(bool Escribe)
{
    // The grid takes the focus before the editor hides, so the focus never
    // wanders to another control; then the grid's GotFocus runs here, in
    // order, whether or not the platform delivers focus events.
    const bool antes = focoPorCodigo_;
    focoPorCodigo_ = true;
    MSFlexGrid2->setFocus();
    focoPorCodigo_ = antes;
    if (!Escribe)
        txtEdit2->hide();
    MSFlexGrid2_GotFocus();
}

void FrmMvStock::SiguienteFila(vb::MSFlexGrid *Grilla)
{
    if (Grilla->Row() < Grilla->Rows() - 1) {
        const int fila = Grilla->Row() + 1;
        const bool conModelo = !NombreModelo.isEmpty() && !Grilla->TextMatrix(fila, colArticulo).trimmed().isEmpty();
        Grilla->SetRowCol(fila, conModelo ? colCantidad : colArticulo);
    } else {
        Grilla->SetRows(Grilla->Rows() + 1);
        Grilla->SetRowCol(Grilla->Rows() - 1, colArticulo);
    }
}

void FrmMvStock::EditKeyCode(vb::MSFlexGrid *Grilla, QLineEdit *Editor, int KeyCode, int Shift)
{
    (void)Shift;
    std::vector<vb::Step> pasos;
    switch (KeyCode) {
    case 13:
        pasos = {
            [&] { FocoEnGrilla(true); },
            [&] {
                switch (Grilla->Col()) {
                case colArticulo:
                    if (ChkCodigoBarra->isChecked() && Grilla->TextMatrix(Grilla->Row(), colPideSerie) != QStringLiteral("-1"))
                        SiguienteFila(Grilla);
                    else
                        Grilla->SetCol(colCantidad);
                    break;
                case colUnidad:
                    Grilla->SetCol(colCantidad);
                    break;
                case colCantidad:
                case colTotal:
                    SiguienteFila(Grilla);
                    break;
                default:
                    Grilla->SetCol(Grilla->Col() + 1);
                }
            },
        };
        break;
    case 27:
        // Esc puts back what the cell held when the editor opened.
        pasos = {[&] { AbandonaEdicion(); }, [&] { FocoEnGrilla(false); }};
        break;
    case 38:
        pasos = {[&] { FocoEnGrilla(true); },
                 [&] {
                     if (Grilla->Row() > Grilla->FixedRows())
                         Grilla->SetRow(Grilla->Row() - 1);
                 }};
        break;
    case 40:
        pasos = {[&] { FocoEnGrilla(true); },
                 [&] {
                     if (Grilla->Row() < Grilla->Rows() - 1)
                         Grilla->SetRowCol(Grilla->Row() + 1, 0);
                 }};
        break;
    default:
        break;
    }
    pasos.push_back([&] { vb::MuestraCeldaActual(*Grilla); });
    pasos.push_back([&] { MuestraInfoStock(); });
    vb::RunSteps(pasos, Reporta(QStringLiteral("EditKeyCode")));
}

bool FrmMvStock::ConfirmaBorrarLinea(vb::MSFlexGrid *Grilla)
{
    // One key takes the whole line, its lots and serials with it: a line
    // that holds an article goes only when the operator says so.
    const int fila = Grilla->Row();
    const QString codigo = vb::Trim(Grilla->TextMatrix(fila, colArticulo));
    if (codigo.isEmpty())
        return true;
    const QString descripcion = vb::Trim(Grilla->TextMatrix(fila, colDescripcion));
    return ui::MsgBox(QStringLiteral("¿Elimina la línea ") + QString::number(fila) + QStringLiteral(" (") + codigo +
                          (descripcion.isEmpty() ? QString() : QStringLiteral(" ") + descripcion) +
                          QStringLiteral(") del comprobante?"),
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Atención")) == ui::vbYes;
}

void FrmMvStock::MsflexKey(vb::MSFlexGrid *Grilla, int KeyCode)
{
    vb::RunSteps(
        {
            [&] {
                switch (KeyCode) {
                case 46:
                    if (Grilla->Rows() >= 2 && ConfirmaBorrarLinea(Grilla)) {
                        // The first line goes too when others follow it: an
                        // emptied first line would sit blank above them.
                        if (Grilla->Row() > 1 || Grilla->Rows() > 2)
                            Grilla->RemoveItem(Grilla->Row());
                        else
                            ModGlobal::LimpiaFilaGrilla(Grilla, 1, 0);
                    }
                    break;
                case 35:
                    focusNextChild();
                    break;
                case 45:
                    Grilla->AddItem(QString(), Grilla->Row());
                    break;
                default:
                    break;
                }
            },
            [&] { MuestraInfoStock(); },
        },
        Reporta(QStringLiteral("MSFlexGrid1_KeyDown")));
}

// ---------------------------------------------------------------- grid events

void FrmMvStock::EditorEnColumnaActual()
{
    ctlActivo = txtEdit2;
    PropiedadesEditor(Comprobantes(), txtEdit2, MSFlexGrid2->Col());
    // The lookup (F5) serves the editor's column when it has a table.
    Toolvex1->SetHabilitado(Toolvex::PropConsultar, !vb::Tag(txtEdit2).isEmpty());
}

void FrmMvStock::MuestraMarcaDeFila()
{
    if (chkMarca->isChecked() && !lAgregandoMarca)
        MostrarMarcaCodArtProv(MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), colArticulo).trimmed());
}

void FrmMvStock::MSFlexGrid2_DblClick()
{
    MsflexGridEdt(MSFlexGrid2, txtEdit2, 32);
}

void FrmMvStock::MSFlexGrid2_KeyPress(int KeyAscii)
{
    // Delete is a key, not a character.
    if (KeyAscii == 127)
        return;
    MsflexGridEdt(MSFlexGrid2, txtEdit2, KeyAscii);
}

void FrmMvStock::MSFlexGrid2_KeyDown(int KeyCode, int Shift)
{
    (void)Shift;
    MsflexKey(MSFlexGrid2, KeyCode);
    EditorEnColumnaActual();
}

void FrmMvStock::MSFlexGrid2_GotFocus()
{
    EditorEnColumnaActual();
    EscribeEditorEnCelda();
}

void FrmMvStock::MSFlexGrid2_LeaveCell()
{
    MuestraInfoStock();
    EscribeEditorEnCelda();
}

void FrmMvStock::MSFlexGrid2_EnterCell()
{
    vb::ResumeNext({
        [&] { MuestraInfoStock(); },
        [&] {
            if (txtEdit2->isHidden())
                txtEdit2->clear();
        },
        [&] { PropiedadesEditor(Comprobantes(), txtEdit2, MSFlexGrid2->Col()); },
        [&] { MostrarImagen(MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), colArticulo).trimmed()); },
        [&] { MuestraMarcaDeFila(); },
    });
}

void FrmMvStock::MSFlexGrid2_Click()
{
    vb::ResumeNext({
        [&] { EditorEnColumnaActual(); },
        [&] { MuestraMarcaDeFila(); },
    });
}

// ---------------------------------------------------------------- editor events

void FrmMvStock::txtEdit2_GotFocus()
{
    EditorEnColumnaActual();
    ColoresFoco(txtEdit2, true);
}

void FrmMvStock::txtEdit2_LostFocus()
{
    ColoresFoco(txtEdit2, false);
}

void FrmMvStock::txtEdit2_KeyDown(int KeyCode, int Shift)
{
    (void)Shift;
    BusquedaCodigo1->TextoKeyDown = txtEdit2->text();
    // Esc leaves the cell as it was, also after a refused value; Enter and
    // the vertical arrows confirm the value before the editor moves.
    if (KeyCode == 27) {
        EditKeyCode(MSFlexGrid2, txtEdit2, KeyCode, 0);
        return;
    }
    if (!BriscaNet2::ClsControles().EsTeclaEnter(KeyCode) && KeyCode != 38 && KeyCode != 40)
        return;
    CampoValida(txtEdit2);
    if (lHayError)
        return;
    EditKeyCode(MSFlexGrid2, txtEdit2, KeyCode, 0);
}

void FrmMvStock::txtEdit2_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        return;
    }
    if (MSFlexGrid2->Col() == colArticulo)
        return;
    FiltraSeparadorDecimal(txtEdit2, KeyAscii);
}

void FrmMvStock::FiltraSeparadorDecimal(const QLineEdit *Caja, int &KeyAscii)
{
    if (KeyAscii != ',' && KeyAscii != '.')
        return;
    const QString separador = BriscaNet2::ClsControles().SeparadorDecimal();
    if (Caja->text().trimmed().contains(separador))
        KeyAscii = 0;
    else
        KeyAscii = separador.isEmpty() ? KeyAscii : separador.at(0).unicode();
}

void FrmMvStock::txtEdit2_KeyUp(int KeyCode, int Shift)
{
    (void)Shift;
    // A position's lookup is the picker (F5): the search over the typed text
    // would put the erased position back when the cell is emptied.
    if (MSFlexGrid2->Col() == colPosicion)
        return;
    BusquedaCodigo2->ConnectionString = gBaseDatos().gConnString;
    BusquedaCodigo2->TextoBuscado = txtEdit2->text();
    // The search is captioned as the column is ("Articulo").
    BusquedaCodigo2->Titulo = vb::Trim(MSFlexGrid2->TextMatrix(0, MSFlexGrid2->Col()));
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(BusquedaCodigo2, txtEdit2, KeyCode, QStringLiteral("0"));
}

void FrmMvStock::txtEdit2_Validate(bool &Cancel)
{
    (void)Cancel;
    const bool loteCantidad = MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), colPideLote) == QStringLiteral("-1") &&
                              vb::DataField(txtEdit2).compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0;
    if (loteCantidad)
        return;
    CampoValida(txtEdit2);
    // A value refused while the operator leaves the cell is not written into
    // it: the line keeps what it held (the box has told the operator).
    if (lHayError)
        AbandonaEdicion();
}
