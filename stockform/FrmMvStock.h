#pragma once
// The stock movement window: one stock voucher (adjustment, issue, receipt,
// transfer, return of a consumption part, egress of a storeroom request)
// entered line by line. The header fields, the type list, the detail grid
// with its one floating editor, the toolbar, the footer and the company
// panel are the window's controls; every handler and method of the window
// works on the one state below.
//
// Names. The state keeps the names of the window's own description; the
// saving side knows some of them by other names:
//   EsNuevo = lEsAlta, EsBaja = lEsBaja, EsModificacion = lEsModificacion,
//   Grabando = lGrabando, ErrorGrabacion = lHayError,
//   NumeroDuplicado = lNumeroDuplicado, LrcsFormulario = rsMovimiento,
//   the toolbar's Disponible = Toolvex1->Disponible() (ready flag),
//   gAsignacionAutomaticaLote = ModGlobal::gAsignaLoteIng.
//
// Layout of the class. Four groups of methods follow the controls and the
// state, each opened by its comment line; each group's definitions live in
// their own source files (FrmMvStock_<group>*.cpp).
//
// Handlers reached by name. The constructor wires a control's event to the
// method "<control>_<event>" when the class has it as an invokable method
// (Q_INVOKABLE): CmdCargarOrigen_Click(), CmdCargar_Click(),
// CmdBorrador_Click(), CmdDespacho_Click(), chkMarca_Click(),
// CmdAceptarMarca_Click(), ChkStockDeposito_Click() and
// Toolvex1_Event9(QString &Clave). Everything else is called directly.
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Posiciones.h"
#include "vouchers/LineasCpte.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class BusquedaCodigo;
class ClsCmnCptes;
class PictureBox;
class Toolvex;

namespace ado {
class Recordset;
}
namespace vb {
class Currency;
class MSFlexGrid;
class StatusBar;
} // namespace vb
namespace BriscaNet2 {
class ClsDialogoArchivo;
}
namespace pendientes {
struct Traza;
}
namespace grabacion {
class Bloqueo;
}

class FrmMvStock : public QDialog {
    Q_OBJECT
public:
    explicit FrmMvStock(QWidget *parent = nullptr);
    ~FrmMvStock() override;

    // ---- Public members: callers set pLlamadaInterna and pNroSolicitud
    // before the load; the load sets the other five ----
    bool pEsTransferencia = false;   // mode word "1": transfers
    bool pSoloMovimientos = false;   // "SOLO_MOVIMIENTOS"
    bool pSoloAjustes = false;       // "SOLO_AJUSTES"
    bool pEsParteEgreso = false;     // "ANULA_PARTE": returns of consumption parts
    bool gPermiteModificar = false;  // a saved voucher loaded again may be changed
    bool pLlamadaInterna = false;    // opened by another window: no start-up or shutdown of its own
    qint32 pNroSolicitud = 0;        // number part of the storeroom request; 0 when none
    // The request's lines a collector run found pending when it took the
    // request, at its first pass (their sequences; empty on other roads).
    // The file was read against them: one another station issued before
    // this window took the request is not read beyond, but issued twice.
    QList<int> pPendientesAlLeer;
    // The last ImportarDatos was left at an error box: what it took is
    // partial, and a request must not be confirmed from it.
    bool pImportacionAbandonada = false;
    // A voucher of this window was committed (the request it confirms may
    // still stay open for lines it did not issue).
    bool pComprobanteGrabado = false;

    // ---- Header fields: txtFields indexed by the constants below; code
    // finds a field by its data field (Campo, IndiceCampo) ----
    enum CampoEncabezado : int {
        fSucursal = 0, fNumero = 1, fLetra = 2, fFecha = 3, fIdMotivoStock = 4, fIdDeposito = 5,
        fIdDepositoDestino = 6, fControladoPor = 7, fTC_Origen = 8, fLetra_O = 9, fNumero_O = 10,
        fSucursal_O = 11, fCuentaProveedor = 12,
    };
    static constexpr int CantidadCampos = 13;
    std::vector<QLineEdit *> txtFields;
    std::vector<QLabel *> lblFields;   // the caption of each field (nullptr where none)
    // The header field of a data field (without regard to case); nullptr when none.
    QLineEdit *Campo(const QString &DataField) const;
    // Its index in txtFields; -1 when none.
    int IndiceCampo(const QString &DataField) const;

    // ---- Detail grid columns (the article line layout) ----
    static constexpr int colArticulo = LineaArticulo::IdArticulo;          // 0
    static constexpr int colDescripcion = LineaArticulo::Descripcion;      // 1
    static constexpr int colUnidad = LineaArticulo::IdUnidad;              // 5
    static constexpr int colPosicion = LineaArticulo::Ancho;               // 4: storage position
    static constexpr int colDeposito = LineaArticulo::IdDepositoArt;       // 6
    static constexpr int colCantidad = LineaArticulo::Cantidad;            // 8
    static constexpr int colDtoArticulo = LineaArticulo::PorcDtoArticulo;  // 13
    static constexpr int colImporte = LineaArticulo::ArtImporte;           // 16
    static constexpr int colTotal = LineaArticulo::Total;                  // 17
    static constexpr int colPideSerie = LineaArticulo::AuxPideSerie;       // 21
    static constexpr int colPideLote = LineaArticulo::AuxPidelote;         // 22
    static constexpr int colNroLote = LineaArticulo::AuxNroLote;           // 23
    static constexpr int colNroSerie = LineaArticulo::AuxNroSerie;         // 24
    static constexpr int colStockDisponible = LineaArticulo::AuxStockDisponible; // 33
    static constexpr int colImpuestos = LineaArticulo::Impuestos;          // 42
    static constexpr int colCantidadUD = LineaArticulo::CantidadUD;        // 76

    // ---- Controls ----
    Toolvex *Toolvex1 = nullptr;
    QMenuBar *BarraMenu = nullptr;
    QMenu *MnuOperaciones = nullptr;
    QAction *MnuGrabar = nullptr;
    QAction *MnuInsertarBorrador = nullptr;
    QAction *MnuGrabarColumnas = nullptr;
    QAction *MnuPedirVtoPerecederos = nullptr;
    QAction *MnuSalir = nullptr;
    QFrame *FrmEnc0 = nullptr;            // FrmEnc(0), the header frame
    QComboBox *CmbLista = nullptr;
    QLabel *LblES = nullptr;
    QLabel *lblDescMotivo = nullptr;
    QLabel *LblDescDeposito = nullptr;
    QPushButton *CmdCargarOrigen = nullptr;
    QPushButton *CmdCargar = nullptr;
    QPushButton *CmdBorrador = nullptr;
    QPushButton *CmdverScan = nullptr;
    QPushButton *CmdDespacho = nullptr;
    QLabel *Label2 = nullptr;
    vb::MSFlexGrid *MSFlexGrid2 = nullptr;
    QLineEdit *txtEdit2 = nullptr;
    QFrame *FrmPie = nullptr;             // the footer frame
    QCheckBox *ChkStockDeposito = nullptr;
    QCheckBox *ChkBarCode = nullptr;
    QCheckBox *ChkCodigoBarra = nullptr;
    QCheckBox *chkMarca = nullptr;
    QLabel *LblMensaje = nullptr;
    std::vector<QLabel *> lblStockInfo;   // 0 to 3
    vb::StatusBar *StatusBar1 = nullptr;
    PictureBox *picStatus = nullptr;
    QFrame *FrmMarca = nullptr;           // the brand entry
    QLabel *LblMarcaTitulo = nullptr;
    QLineEdit *TxtMarca_Nombre = nullptr;
    QLineEdit *TxtMarca_CodArtProv = nullptr;
    QLabel *LblDescArticulo = nullptr;
    QLineEdit *TxtMarca_Cantidad = nullptr;
    QPushButton *CmdAceptarMarca = nullptr;
    QListWidget *ListBuscaTextual = nullptr;
    QLineEdit *TxtAux1 = nullptr;
    QLineEdit *TxtAux2 = nullptr;
    BusquedaCodigo *BusquedaCodigo1 = nullptr;
    BusquedaCodigo *BusquedaCodigo2 = nullptr;
    QFrame *FrmEmpresa = nullptr;         // the company panel
    std::vector<QLabel *> LblEmpresa;     // 0 to 2
    PictureBox *PicLogo = nullptr;
    QLabel *imglogo = nullptr;
    vb::StatusBar *sbStatusBar = nullptr;


protected:
    // ---- Window state ----
    bool lEsAlta = false;              // a new voucher is being entered ("NUEVO")
    bool lEsBaja = false;              // the loaded voucher is to be annulled ("BORRAR")
    bool lEsModificacion = false;      // a saved voucher is being modified
    std::unique_ptr<ado::Recordset> rsMovimiento; // the window's recordset on NombreTabla
    QString NombreTabla;               // "V_MV_Stock", set at load
    bool lHayError = false;            // the last field validation or save failed
    QString MensajeValidacion;         // the message of the last refused field (kept also when not shown)
    bool lGrabando = false;            // from the save confirmation to the end of saving
    QLineEdit *ctlActivo = nullptr;    // the text box the lookup acts on
    qint16 IndiceCampoActivo = 0;      // header field that has the focus
    qint16 IndiceTipoAnterior = 0;     // last type taken in CmbLista
    bool lConsultaPorCodigo = false;   // ConsultaPorCodigo is "SI"
    bool lAgregandoMarca = false;      // a line is being added from the brand entry
    std::unique_ptr<ClsCmnCptes> oCmnCptes; // created on first use
    QString DepositoAnterior;          // warehouse of the last accepted warehouse validation
    std::unique_ptr<BriscaNet2::ClsDialogoArchivo> oDialogoArchivo; // chooses an import file
    QString DespachoGeneral;           // dispatch number chosen with "Lote/Despacho"
    QString OrigenDespacho;
    QString AduanaDespacho;
    QString EmpresaRemota;             // database of the destination warehouse's company
    QString CuentaCargada;             // the supplier account the last call-up put in the header
    bool lNumeroManual = false;        // the number book lets the number be changed
    QString MostrarStockEnConsultas;   // MostrarStockenConsultas
    QVariant NivelStock1;              // Stk_Nivel1 .. Stk_Nivel4; 0 when empty
    QVariant NivelStock2;
    QVariant NivelStock3;
    QVariant NivelStock4;
    bool lNumeroDuplicado = false;     // the last save failed on a duplicate number
    // The last save found the request's voucher this window took saved
    // again by another station since: the toolbar takes it anew, with this
    // part's lines below, and saves again.
    bool lOtraParteEntretanto = false;
    // The article rows the last passed check read; the save that follows
    // posts from them and drops them when it ends.
    Stock::ArticulosLeidos ArticulosDelChequeo;
    // The grid's lines by place, read once while a check runs (else null).
    const stockposiciones::LineasPorPosicion *PosicionesDelChequeo = nullptr;
    QString NumeroAsignado;            // number given by a renumbering save
    bool lTipoArtEnDescripcion = false; // UsaTipoArtEnDescripcionDeArt is "SI"
    QString NombreModelo;              // voucher model named by the mode word
    QString TcOrigenSolicitud;         // request mode: origin voucher type
    QString CpteOrigenSolicitud;       // request mode: origin voucher id (13 characters)
    bool lModoSolicitud = false;       // request mode
    bool lControlSalida = false;       // set by the exit-side size, colour and lot check
    std::shared_ptr<ado::Recordset> rsMarca; // brand and supplier-code search
    QString CarpetaImagenes;           // images folder
    bool lImportando = false;          // a file is being imported

    bool eventFilter(QObject *obj, QEvent *e) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void CreaControles();
    void EnlazaEventos();

public:
    // --- set-up and grid entry ---
    //
    //
    //
    //
    // Load, unload and the window's own events. Form_Load reads the mode
    // word from ModGlobal::gParametroAdicional; ComandoLinea is the program's
    // command line (the help box "/?").
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    // The key preview: what the toolbar gets of each key.
    void Form_KeyDown(int KeyCode, int Shift);
    void CmdverScan_Click();
    void MnuGrabar_Click();
    void MnuGrabarColumnas_Click();
    void MnuInsertarBorrador_Click();
    void MnuPedirVtoPerecederos_Click();
    QString ComandoLinea;
    // The help box's text (heading and the five mode lines).
    static QString TextoAyudaParametros();
    // Folders whose files the scanned-document viewer may open; empty: any
    // folder. Only existing regular document files are opened.
    QStringList CarpetasEscaneo;
    // What opens a scanned document (the desktop's associated program by
    // default; tests replace it).
    std::function<void(const QString &Archivo)> AbreDocumento;

    // Reset, type list and number proposal.
    void Inicializa();
    void AsignarNumeroComprobante();
    Q_INVOKABLE void DetalleOn(bool Activo);
    QString FNTC() const;
    void ObtieneDepositoUsuario();
    // One type list item: code right-aligned in 4, " - ", description padded to 80, code again.
    static QString ItemTipo(const QString &Codigo, const QString &Descripcion);
    void CmbLista_Click();
    // The selected type's sign and its next number, as its selection shows
    // them; the type's code fitted for SQL ("" with none selected).
    QString PropuestaDelTipo();
    void CmbLista_Change();
    void CmbLista_GotFocus();
    void CmbLista_KeyDown(int &KeyCode, int Shift);
    void CmbLista_KeyPress(int &KeyAscii);
    void LblMensaje_Change();
    // Writes the message strip and shows or hides it.
    void Mensaje(const QString &Texto);

    // Grid layout and saved column widths.
    void InicializaGrids();
    void LeeAnchoColumnas();
    void GrabaAnchoColumnas();
    // Shows the storage position column, with its header, when the voucher's
    // warehouse has positions; hides it otherwise.
    void MuestraColumnaPosicion();

    // The floating editor and the grid's events.
    void MsflexGridEdt(vb::MSFlexGrid *Grilla, QLineEdit *Editor, int KeyAscii);
    void EditKeyCode(vb::MSFlexGrid *Grilla, QLineEdit *Editor, int KeyCode, int Shift);
    void MsflexKey(vb::MSFlexGrid *Grilla, int KeyCode);
    // Delete on a line that holds an article asks before it goes.
    bool ConfirmaBorrarLinea(vb::MSFlexGrid *Grilla);
    void MSFlexGrid2_DblClick();
    void MSFlexGrid2_KeyPress(int KeyAscii);
    void MSFlexGrid2_KeyDown(int KeyCode, int Shift);
    void MSFlexGrid2_GotFocus();
    void MSFlexGrid2_LeaveCell();
    void MSFlexGrid2_EnterCell();
    void MSFlexGrid2_Click();
    void txtEdit2_GotFocus();
    void txtEdit2_LostFocus();
    void txtEdit2_KeyDown(int KeyCode, int Shift);
    void txtEdit2_KeyPress(int &KeyAscii);
    // The decimal separator of a quantity box: "." and "," both type the
    // regional separator, once.
    static void FiltraSeparadorDecimal(const QLineEdit *Caja, int &KeyAscii);
    void txtEdit2_KeyUp(int KeyCode, int Shift);
    void txtEdit2_Validate(bool &Cancel);

    // Header fields and code search.
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyUp(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int &KeyAscii);
    void txtFields_LostFocus(int Index);
    void txtFields_MouseDown(int Index, int Button);
    void txtFields_Validate(int Index, bool &Cancel);
    void BusquedaCodigo1_Event9();
    void BusquedaCodigo1_LostFocus();
    void BusquedaCodigo2_Event9();
    void BusquedaCodigo2_LostFocus();
    // The header box's CausesValidation.
    bool CausesValidation(int Index) const;

    // The lookup of the focused field.
    void cmdConsultar();

protected:
    // Added state of the set-up group: CausesValidation of each header box.
    std::vector<bool> causaValidacion_;
    bool pideVencimiento_ = false;     // the menu item's tick
    bool DocumentoEscaneadoAbrible(const QString &Archivo) const;
    bool UsuarioAdministrador() const;
    ClsCmnCptes &Comprobantes();
    void MuestraLogo();
    // Creates the storeroom request type when the database lacks it.
    void AseguraTipoSolicitud();
    // The codes the window's mode offers, as a person reads them ("TR", "AJP o AJN").
    QString TiposDelModo() const;
    // False, after a box saying which type the database lacks, when the
    // mode's list is empty: a window without a type can save nothing.
    bool OfreceTipos();
    // False, after a box naming the model, when the mode names a voucher
    // model the database lacks: the window would load nothing and say nothing.
    bool OfreceModelo();
    // Places the controls for the window's size.
    void Disena();
    bool disenado_ = false;
    // The message strip's place for its text (twips): beside the footer's
    // check boxes when the text fits there on one line, else a row of its
    // own under them, as tall as the wrapped text needs.
    QRect LugarMensaje(int ancho) const;
    // Places the footer again when the message's text needs another place.
    void AjustaPie();
    QRect lugarMensaje_;
    // The editor's text into the current cell, the editor hidden (when shown).
    void EscribeEditorEnCelda();
    // Focus moves made by the window's own sequences run no focus handler.
    void FocoEnGrilla(bool Escribe);
    bool focoPorCodigo_ = false;
    // The cell the editor was opened on and what it held then: abandoning
    // the edit (Esc, a refused value) puts that back.
    int filaEditor_ = -1;
    int colEditor_ = -1;
    QString textoAntesDelEditor_;
    void AbandonaEdicion();
    // The whole line in its last accepted state: taken when an editor opens
    // on it and when a change of its quantity or unit (and the dialogs it
    // asked) is accepted. A lot or serial dialog cancelled after a change
    // puts it back, so the line never holds a new quantity with old lots.
    int filaAntesDelCambio_ = -1;
    QStringList lineaAntesDelCambio_;
    void RecuerdaLinea(int Fila);
    bool RestituyeLinea(int Fila);
    // The key press the preview last took and where: a key a control leaves
    // unhandled climbs through its containers, each under the same filter.
    const QEvent *teclaPrevista_ = nullptr;
    QPointer<QWidget> receptorPrevisto_;
    void SiguienteFila(vb::MSFlexGrid *Grilla);
    void EditorEnColumnaActual();
    void MuestraMarcaDeFila();
    void ColoresFoco(QLineEdit *Caja, bool ConFoco);
    void ConfirmaRespuesta(QLineEdit *Control, const QString &Respuesta);

public:
    // --- validation, totals, brand and picture ---
    //
    //
    //
    //
    // Validates the text of a box as its data field: a header box, the grid
    // editor or a box standing in for it (validated as the grid's current
    // row). The outcome is lHayError; a refusal has been shown (nothing is
    // shown while importing).
    void CampoValida(QLineEdit *Texto);
    // The origin named in the header exists (or none is named); False after
    // telling the operator. An "RM" missing here while a reception is entered
    // is fetched once from the central server.
    void ValidaOrigen(bool &Respuesta);
    // Why a voucher cannot name origin `Tc` `Cpte` (an order, a delivery
    // note or a request voucher the database lacks, or a type no voucher
    // names as its origin); empty when the database holds it.
    static QString OrigenInexistente(const QString &Tc, const QString &Cpte);
    // The last gate before saving or annulling: the header boxes validated
    // again, then the first line that lacks its serials, lots, sizes or stock
    // without lot, or whose article is unknown or suspended, is refused.
    bool Datosvalidos();
    // Writes a quantity decoded from a scale barcode into the current row.
    void EspecialPDV(double &CantidadEsp);
    // Family variants: spreads a quantity typed on a family's base code over
    // variant lines (True when it wrote any); copies an incoming variant's lot
    // to its family; validates the family's quantities again on an exit.
    bool verificaTalle(const QString &Articulo);
    void VerificaTalleColorLote();
    void VerificaTalleColorLoteSalida();
    // The item window that creates a missing article on the fly: given the
    // typed code, returns the new article's code and whether the operator
    // saved. Installed by the program; without it a missing code is refused.
    static inline std::function<QString(const QString &Codigo, bool &Aceptado)> AltaArticulo;

    // Totals and stock information of the current row.
    vb::Currency ObtieneImporte();
    void ObtieneTotales(long &Items, vb::Currency &TotCantidades);
    double obtnerStock(const QString &Codigo, const QString &Deposito);
    Q_INVOKABLE void MuestraInfoStock();
    // What the stock labels show of a row, read from its cells.
    struct InfoStock;
    InfoStock LeeInfoStock() const;
    void PintaInfoStock(const InfoStock &i);
    // Reads the stock of the row's article in its warehouse into the row's
    // stock cell, in the row's unit (the figure the footer shows with it).
    void LeeStockDeFila(int Fila);
    void ObtieneMinimoMaximo(vb::MSFlexGrid *Grilla, bool SinConsulta);

    // Entry by brand and supplier code.
    Q_INVOKABLE void chkMarca_Click();
    Q_INVOKABLE void CmdAceptarMarca_Click();
    Q_INVOKABLE void TxtMarca_Nombre_KeyDown(int KeyCode, int Shift);
    Q_INVOKABLE void TxtMarca_CodArtProv_KeyDown(int KeyCode, int Shift);
    void ListBuscaTextual_KeyDown(int KeyCode, int Shift);
    void TxtMarca_Cantidad_KeyDown(int KeyCode, int Shift);
    void TxtMarca_Cantidad_Validate();
    void ValidaMarca_CodArtProv();
    void AgregaCodigoMarca();
    Q_INVOKABLE void MostrarMarcaCodArtProv(const QString &Articulo);
    void MuestraMarca();

    // The article picture and the company panel.
    Q_INVOKABLE void MostrarImagen(const QString &Articulo);
    void PintaImagen(const QString &Articulo);
    Q_INVOKABLE void DatosEmpresaPantalla();
    Q_INVOKABLE void Escalar_Imagen(QLabel *Img1, PictureBox *Destino);

private:
    struct Caso;
    QString TipoElegido() const;
    [[noreturn]] void Falla(Caso &c, const QString &Mensaje);
    void Despacha(Caso &c);
    void CasoTCOrigen(Caso &c);
    void CasoFecha(Caso &c);
    void CasoCuenta(Caso &c);
    void CasoSucursal(Caso &c);
    void CasoNumero(Caso &c);
    void CasoLetra(Caso &c);
    void CasoSucursalO(Caso &c);
    void CasoNumeroO(Caso &c);
    void CasoLetraO(Caso &c);
    void CasoMotivo(Caso &c);
    void CasoDeposito(Caso &c);
    void CasoDepositoDestino(Caso &c);
    void CasoDepositoDeDestino(Caso &c);
    void CasoArticulo(Caso &c);
    void CasoDepositoArt(Caso &c);
    void CasoUnidad(Caso &c);
    void CasoCantidad(Caso &c);
    [[noreturn]] void DialogoCancelado(Caso &c);
    void TomaLotesDeSalida(Caso &c, double &q, bool lote, bool serie, bool talle, const QString &lotes,
                           const QString &series);
    void LotesDeLaUnidad(Caso &c);
    // The line completed from the article's record; `Propias` (column, text)
    // are the line's own cells kept over it (its unit and equivalence).
    void CompletaLinea(Caso &c, ado::Recordset &rs, const QString &UnidadBase,
                       const std::vector<std::pair<int, QString>> &Propias = {});
    void PasoEquivalencia(Caso &c);
    // True when `Valor`, confirmed in cell `Columna` of line `Fila`, is what
    // the line already holds there as an accepted state (a code or unit
    // without regard to case, a quantity as a figure): the person typed
    // nothing into the line, which keeps every figure it holds (a called-up
    // line its stored factor and cost). A unit the line holds without a
    // factor to its base unit (one its check refused) is no accepted state.
    bool ConfirmadaComoEsta(int Fila, int Columna, const QString &Valor);
    void ObtieneEquivalencia();
    QString IdComprobanteCabecera() const;
    void EscribeOrigenCabecera();
    void AbreComprobanteGuardado(const QString &IdComprobante, const QString &TipoBuscado);
    bool BaseRegistrada(const QString &Empresa);
    // The company (database) a warehouse belongs to; empty for this one's.
    static QString EmpresaDelDeposito(const QString &Deposito);
    bool TieneViajesAsociados(const QString &IdViaje, const QString &IdComprobante);
    bool LineaRechazada(int Fila, int Signo, QString &Mensaje);
    void ObtienePuntoPedido(vb::MSFlexGrid *Grilla);

public:
    // Focus entering a box of the brand entry (colours, lookup availability).
    void FocoMarca(QLineEdit *Caja);

private:
    // Added state of the validation group: the brand entry is adding a line
    // (a second add from the same boxes is ignored meanwhile), and the filter
    // that hands the brand entry's keys and focus to its handlers.
    bool agregandoDesdeMarca_ = false;
    QObject *eventosMarca_ = nullptr;

public:
    // --- loading and importing ---
    //
    //
    //
    //
    // The lines of the origin voucher of the header (RM, OP, OT, SPNL) or, in
    // request mode, of the storeroom request, typed into the grid.
    Q_INVOKABLE void CmdCargarOrigen_Click();
    // Reads a collector file into the grid and writes its report; an empty
    // name asks first and receives the chosen file's name.
    void ImportarDatos(QString &Archivo);
    // Opens the item lookup as the draft basket beside the window.
    Q_INVOKABLE void CmdBorrador_Click();
    // Types the basket's rows into the grid and empties the basket.
    void ObtieneBorrador();
    // Every article with stock in the header's warehouse, with its balance.
    Q_INVOKABLE void CmdCargar_Click();
    // One dispatch number, origin and customs office for every line.
    Q_INVOKABLE void CmdDespacho_Click();
    // The item lookup window (FrmConsArticulos) opened as the draft basket;
    // nullptr when none is open.
    QWidget *Borrador() const { return frmBorrador_; }

protected:
    // Added state of the loading group: the basket window, and the flag that
    // keeps a loader from starting again while it runs.
    QWidget *frmBorrador_ = nullptr;  // cleared when the window is destroyed
    bool lCargando = false;

private:
    // The row a loader writes its next line into, made current: the grid's
    // last row when it holds no article, else a new row after it. A loader
    // only adds lines, whatever row the grid's Enter moves left.
    int FilaParaCargar();
    // A loaded quantity typed into line `Fila` as the operator types it,
    // through the quantity cell's check (the lots and serials it asks, the
    // base figure); false when the check refused it.
    bool TecleaCantidadCargada(int Fila, const QString &Cantidad);
    // A loader's line whose code was checked: the unit `Unidad` (blank: the
    // one the code's check gave) typed through its cell's check, then
    // `Cantidad`, given in `UnidadCantidad`, measured in the line's unit
    // (carga::EnUnidad) and typed as above.
    bool TecleaLineaCargada(int Fila, const QString &Unidad, double Cantidad, const QString &UnidadCantidad);
    // Its first half: the unit `Unidad` typed through its cell's check
    // (blank, or the one the line holds, types nothing).
    void TecleaUnidadCargada(int Fila, const QString &Unidad);
    // One line of a collector file taken into the grid.
    struct LecturaColector;
    void ImportaLineaColector(LecturaColector &l, const QString &Linea);
    void MuestraProgreso(LecturaColector &l);  // the progress strip's text, when one is pending

    // What the checks of a line read again for every line of a collector
    // file, kept for the length of one import (nothing is saved meanwhile);
    // outside an import every call reads the database.
    struct MemoriaImportacion;
    MemoriaImportacion *memoriaImportacion_ = nullptr;  // set while a file is imported
    // Shows what an import left for the end (the stock labels, the picture).
    void MuestraPendiente();
    // The stock sign of the voucher type (ObtieneSignoComprobante).
    int16_t SignoDelTipo(const QString &TC);
    // The article search of a typed or read code (BuscaArticuloPorCodigo,
    // read-only, no supplier): a repeat of the last search that found its
    // article, with the same arguments, takes its results.
    bool BuscaArticulo(QString &Codigo, std::shared_ptr<ado::Recordset> &Rs, bool &BuscarBarraPrimero,
                       QString &Descripcion, QString &UnidadBase, double &CantidadLeida,
                       vb::Currency &ImporteLeido, QString &LoteLeido);
    // The description of an article type, by IdTipo.
    QString DescripcionTipoArticulo(const QString &IdTipo);
    // The article's base unit (Stock::ObtieneUnidadArticulo).
    QString UnidadDelArticulo(const QString &Articulo);
    // The balance of a line (Stock::ControlStock): a repeat of the last
    // balance read, with the same arguments, takes its figure.
    double StockDeLinea(const QString &IdDeposito, const QString &IdArticulo, const QString &IdUnidad);
    // False when no article with a default size has a code that begins with
    // the code and "|", so the family statement would find nothing; true
    // when it may (or outside an import).
    bool PuedeTenerVariantes(const QString &Articulo);
    // Drops what the running import knows of articles.
    void OlvidaArticulos();
    // The path of an article's thumbnail in a folder (as set, relative to the
    // data folder or absolute).
    QString RutaMiniatura(const QString &Carpeta, const QString &Articulo);

public:
    // --- toolbar commands and saving ---
    //
    //
    //
    //
    // The toolbar's command event: "NUEVO", "BORRAR", "GRABAR", "PLANILLA",
    // "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR" (any case); another key
    // only clears the message strip and marks the toolbar ready.
    Q_INVOKABLE void Toolvex1_Event9(QString &Clave);
    // Saves the voucher on screen (lEsAlta or lEsModificacion) in one
    // transaction, or annuls it (lEsBaja). Afterwards lHayError false: written
    // and committed; lHayError with lNumeroDuplicado: its number was taken
    // meanwhile and the caller may save again under the next one.
    void ActualizarDatos();
    // Opens the window's recordset rsMovimiento on one row of the table.
    Q_INVOKABLE void AbrirRecordset(const QString &lTablaActiva);
    // Loads the saved voucher whose stock rows rsMovimiento holds into the
    // header and the grid, writing the cells directly.
    Q_INVOKABLE void AsignarDatos();
    // Fills the window from the named voucher model; nothing for a blank name.
    Q_INVOKABLE void CargarModelo(const QString &Modelo);

    // The suite's sibling programs the toolbar starts (files in the program
    // folder): the stock report, the position assignment of receipts and of
    // issues, and the label printing.
    static inline const QString ProgramaInformeStock = QStringLiteral("InformesStock.exe");
    static inline const QString ProgramaPosicionesIngreso = QStringLiteral("AsignaPosicionesIR.exe");
    static inline const QString ProgramaPosicionesEgreso = QStringLiteral("AsignaPosicionesVS.exe");
    static inline const QString ProgramaEtiquetas = QStringLiteral("ImprimeEtiquetas.exe");

private:
    struct Grabacion;  // the working values of one save or annulment
    void AnulaComprobante(Grabacion &g);
    // The copy of a transfer into the other company's database (saving) or
    // the flagging of that copy (annulling). True when that database was
    // concerned (a copy was due), false when nothing was done.
    bool ActualizarDatosRemoto(Grabacion &g);
    // Flags the copy's rows in the other company's database as annulled, on
    // the connection ActualizarDatosRemoto opened.
    void AnulaCopiaRemota(Grabacion &g);
    // What a commit there changed, put back when this database then refuses
    // its own commit: a new copy deleted, a changed copy as it stood, a
    // copy flagged by the save given back; the operator told which voucher
    // stands where (appended to g.TextoError).
    void DeshaceCopiaRemota(Grabacion &g);
    // Reads, from the saved voucher's own rows, where its copy in the other
    // company's database was written (Grabacion::CopiaDeposito/CopiaOrigen).
    static void LeeCopiaAnterior(Grabacion &g);
    // The condition naming the rows of that copy there, and no voucher of
    // the other company's own that bears the same type and number; without
    // comoCopia, every row of the copy's type, number and warehouses.
    static QString FilasDeLaCopia(const Grabacion &g, bool comoCopia = true);
    // When no row there carries the mark: a voucher there of the copy's type,
    // number and warehouses whose rows are the saved voucher's is taken for
    // the copy (one written before copies were marked, or under another name
    // of this database); one whose rows differ is the other company's own,
    // and the change or annulment is refused (false, the reason in
    // g.TextoError). Reads only, on the connection ActualizarDatosRemoto opened.
    bool BuscaCopiaSinMarca(Grabacion &g);
    // The destination warehouse belongs to another company's database.
    bool CopiaAOtraEmpresa() const;
    // Opens that company's registered database for the copy; false, the
    // reason in g.TextoError and lHayError raised, when it does not open.
    bool ConectaEmpresa(const QString &empresa, Grabacion &g);
    // A save that takes the transfer away from the company holding its
    // copy flags the copy there (Grabacion::CopiaRetirada), on the
    // connection opened for it, under that database's lock and held to its
    // guard, and commits there, the connection left open to this database's
    // commit; false, told, when that failed.
    bool RetiraCopiaAnterior(Grabacion &g);
    // The other company's write lock for the copy; false, the reason in
    // g.TextoError, when it was not given.
    bool TomaBloqueoDe(grabacion::Bloqueo &bloqueo, const QString &empresa, Grabacion &g);
    // Commits there (`anidadas`: the batch's own transactions inside the
    // lock's); false, the reason in g.TextoError, when that was refused.
    bool ConfirmaRemota(grabacion::Bloqueo &bloqueo, Grabacion &g, int anidadas = 0);
    // Whether the copy's rows there can go (the copy annulled, or taken
    // elsewhere): false, g.Rehusada and the article's `que` and the reason
    // in g.TextoError, when a balance there would not hold without them.
    bool SinLaCopia(Grabacion &g, const QString &que);
    // A save or an annulment that failed after that gives the flagged rows
    // back there (Grabacion::CopiaRetirada); false, said in g.TextoError,
    // when they could not all be given back.
    bool RestituyeCopiaAnterior(Grabacion &g);
    // Before this database's lock, so before the other company's commit:
    // what that company's database holds of the transfer's copy, left here
    // in a trace of its own (Grabacion::Pendientes), which the save's own
    // commit clears.
    void AnotaCopiasPendientes(Grabacion &g);
    // Each trace a save or annulment cut short between the two commits left
    // here: the other company's copy put back to what this database holds,
    // as a commit refused here puts it back, where no balance there ends
    // below zero; else this side finished from that copy (TerminaAqui);
    // else both left, the trace kept and that company's stations told by
    // a notice there. The person told what was done. At the window's
    // opening and at every save.
    void CompletaCopiasPendientes();
    // A trace whose copy there cannot be put back: this side's voucher
    // posted from that copy (`copia`, the condition of its live rows there,
    // read on gBaseRegistrada under that database's lock), numbered and
    // recorded as its save would be, inside this database's transaction.
    // Why it cannot be (empty when it was): a balance here it would leave
    // below zero, a number another voucher took, a trace of an earlier
    // build that does not say how. Refused, it has written nothing the
    // caller does not roll back.
    QString TerminaAqui(const pendientes::Traza &t, const QString &copia);
    // The notices other companies' stations left for this company's, shown
    // once as the window opens.
    void MuestraAvisos();
    // The IDs of the copy's live rows there, read on the connection
    // ActualizarDatosRemoto opened; false, the reason in g.TextoError, when
    // they could not be read.
    static bool VivasDeLaCopia(Grabacion &g, QStringList &ids);
    // Closing by "Cerrar" or the title bar: true when no voucher is being
    // entered with lines in the grid, or the operator agrees to drop it.
    bool DejaLaCarga();
    // After a save: the load report, the storage positions, the labels.
    void ImprimeTestigoDeCarga();
    void OfreceAsignarPosiciones();
    void ImprimeEtiquetas();
    // The selected type code, bare; the number boxes joined; a header text.
    QString TipoSeleccionado() const;
    QString IdComprobanteVentana() const;
    QString TextoCampo(const char *DataField) const;
    // Characters 5 to 12 of a voucher id as a number, plus one, as text.
    static QString ProximoNumero(const QString &IdComprobante);

protected:
    // Added state of the saving group: the number of the storeroom request
    // the window was opened for, set when its number is validated in request
    // mode and cleared by every reset; the save closes this request only,
    // also when it renumbers the voucher.
    QString SolicitudEnConfirmacion;
    // The stored voucher the confirmation found under its request's number
    // (the operator did not call it up) and its stock rows as the window
    // loaded them (their ids): the person's deletions of those are a change
    // like any other, but a save that would drop a row stored since, which
    // the window never showed, is refused.
    QString ComprobanteNoLlamado;
    QStringList LineasGuardadas;
    // Its called-up lines as the window took it (LineasAjenas): a save that
    // finds it changed since takes it anew only while the person left them so.
    QStringList AjenasAlTomar;
    // The notes of the grid's called-up lines in order, or one "changed"
    // entry when a line no longer holds what it was called up with.
    QStringList LineasAjenas() const;
    // The voucher the window called up, as it showed it: the type of its
    // rows, its number and the ids of its live rows. Set at every call-up,
    // never by the call-up BORRAR or F2 makes again, and cleared by a reset.
    struct ComprobanteMostrado {
        QString TC, IdComprobante;
        QStringList Filas;
    };
    std::optional<ComprobanteMostrado> Mostrado;
    // The type whose rows a voucher of type TC is called up by: a return of
    // a consumption part ("DVPE") calls up the part ("PE").
    static QString TipoLlamado(const QString &TC);
    // Notes the voucher the window's recordset holds as the one it shows.
    void AnotaMostrado(const QString &TC, const QString &IdComprobante);
    // True when voucher TC / IdComprobante (the window's type) is stored as
    // the window showed it (and, `YSuRecordset`, as its recordset holds the
    // rows an annulment flags): no station changed or annulled it since.
    // Read inside the save's or annulment's transaction, so nothing is
    // stored over another station's version.
    bool SigueComoSeMostro(const QString &TC, const QString &IdComprobante, bool YSuRecordset);
    // Why a save or an annulment of TC + IdComprobante was refused by that
    // check: another number typed over the one shown, or another station.
    QString AvisoNoComoSeMostro(const QString &TC, const QString &IdComprobante) const;
    // The ids of the live stock rows stored under a voucher number.
    static QStringList FilasGuardadas(const QString &IdComprobante);
    // The origin whose request lines the window loaded ("type|number"): a
    // line typed beside them takes that origin's lines first, then the
    // other origins'. Empty when no lines were loaded.
    QString OrigenCargado;
    // The origin word the save's audit row names: the voucher's own origin.
    QString PalabraOrigenPropia() const;
    bool ConservaLineasGuardadas() const;
    // The request lines the voucher's lines with a quantity name (grid
    // column AuxIdCpteOrigen, stored as the rows' Id_Origen): a loaded line
    // names the line it was loaded from, one typed or read the line the save
    // gave it; a line deleted names none.
    QList<int> LineasNombradas() const;
    // The condition on the request's lines this save stamps: the named ones
    // pending when the window took the request (one another station added
    // since was issued by no row of this voucher).
    QString LineasQueEmite() const;
    // The request's lines pending when the window took the request (their
    // sequences): what this save confirms was pending then, and a save
    // finding one of them confirmed since by another voucher is refused.
    QList<int> PendientesAlAbrir;
    void LeePendientesAlAbrir();
    // A line read or typed that names no request line yet names the first
    // line of its article pending at the opening and still short of what it
    // asks (of its own origin; else the loaded origin, or the header's,
    // first, then the others in the request's order), its quantity measured
    // in the line's unit. A line beyond that line's quantity is split, and
    // the rest goes on to the next line; what is beyond every line stays
    // with the last.
    // `deSinLinea`, when given, receives what the stored rows naming no
    // line come to issue of each request line, in the line's unit.
    void AsignaOrigenesDeLineas(QMap<int, double> *deSinLinea = nullptr);
    // What the stored rows naming no line would issue of each request line
    // were the voucher saved now (the grid is left as it was): "Autorizar
    // Manual" loads a line less what they issue of it, or it would leave
    // twice.
    QMap<int, double> LoQueEmitenLasFilasSinLinea();
    // What the load took off each request line it loaded for the stored rows
    // naming no line (LoQueEmitenLasFilasSinLinea at the load).
    QMap<int, double> DescontadoAlCargar;
    // A line loaded less what stored rows naming no line issue of it, whose
    // rows the person deleted or lowered since while its loaded line still
    // names it short of what it asks: "article of order", empty when none.
    // Saved so, the line would be stamped, closed short of what it asks with
    // nothing left pending for the rest.
    QString LineaDescontadaSinSusFilas();
    // Splits grid line `Fila` in two: the first keeps `Cantidad` (in the
    // line's unit), the one added below it the rest, each with its share of
    // the line's lots and serials; false (nothing changed) for a line that
    // has no more than `Cantidad`, or whose entries cannot be divided there
    // (several lots without their quantities, a part of a serial).
    bool PartirLinea(int Fila, double Cantidad);
    // The lines this save must find still pending: the pending ones at the
    // opening it confirms, every one it took (LineasQueTomo) when the save
    // rewrites a voucher the confirmation found stored. Empty when there is
    // none.
    QString LineasVigiladas() const;
    // The lines pending at the opening that this window took: on "Autorizar
    // Manual" of an order, that order's and those its lines name; on every
    // other road all of them.
    QList<int> LineasQueTomo() const;
    // The statements that make the save's batch fail, on the lines' own
    // key, when one of those lines was confirmed by another voucher
    // meanwhile; none when there is nothing to watch.
    QStringList SentenciasVigilancia() const;
    // An article of a watched line another voucher confirmed since the
    // opening, the grid's lines named as the save names them; empty when
    // there is none.
    QString ArticuloYaConfirmado();
    // After a number clash on the request road: the number of a new voucher
    // holds, committed meanwhile, another station's part of this request
    // (its rows name the request's lines, under the request's own number).
    // The window takes that voucher, as if it had found it stored when it
    // took the request, with this part's lines below its rows, and true is
    // returned: saved again, both parts stand in the request's voucher.
    // False, nothing changed, for any other clash.
    bool SeSumaAlComprobanteGuardado();
    // The same for the voucher this window took (found stored, or joined as
    // above) saved again by another station since: its rows taken anew, its
    // called-up lines left as they were here, this part's lines below.
    bool PuedeSumarseDeNuevo() const;
    // The window as the person left it before the first join of a save:
    // put back when that save stores nothing after all (another station
    // issued this part's lines meanwhile), dropped once it stores.
    struct AntesDeSumar;
    std::shared_ptr<AntesDeSumar> antesDeSumar_;
    void TerminaSuma(bool Guardado);
    // The number of the request voucher a save of this window joined
    // (empty for none), and what the operator is told of it once saved.
    QString SumadaAlGuardado;
    QString AvisoSumadaAlGuardado() const;
    // Read under the save's write lock, on the request road: an article the
    // save would issue a second time, because another station confirmed
    // the request's line since the window took it; the first of the
    // request's articles when the save adds nothing to voucher
    // `IdComprobante` (type `TC`) beyond its stored rows and nothing of the
    // request is pending (confirmed whole elsewhere). A read beyond lines
    // already issued when the window took them is no such article. Empty
    // when the save may go on.
    QString ConfirmadaEnOtroPuesto(const QString &TC, const QString &IdComprobante) const;
    // What the operator is told when another station confirmed the request.
    QString AvisoConfirmadaEnOtroPuesto(const QString &Articulo) const;
    // The request whose voucher under its own number was annulled is
    // confirmed again under another number: the live voucher that confirmed
    // it again before, or a number of the book that names neither a voucher
    // nor a request; so is one whose number another voucher took meanwhile.
    // Empty while the window confirms under the request's own number.
    QString NumeroReconfirmacion;
    enum class Reconfirmacion { Ninguna, Guardada, Nueva };
    // Called by the letter case when the confirmation found the voucher
    // under its request's number annulled, or holding another request's
    // rows: writes the number it takes into the number boxes and opens the
    // window's recordset on it.
    Reconfirmacion ReconfirmaSolicitud(const QString &Guardado, bool Anulado);
    // A number of the book that names neither a request voucher nor a
    // request, written into the number boxes.
    QString NumeroSinSolicitud();
    // The request a voucher number stands for: the request being confirmed
    // again for the number it took, the number itself otherwise.
    QString SolicitudDelNumero(const QString &IdComprobante) const;
    // The request a stored request voucher of another number confirmed, as
    // its latest audit row naming one says; empty when none does.
    static QString SolicitudConfirmadaPor(const QString &IdComprobante);
    // The batch process text of the audit row that ties a voucher to the
    // request it confirmed under another number.
    static QString ProcesoDeSolicitud(const QString &NroSolicitud);
    // Each line keeps the origin it was loaded with: the save posts the
    // grid's origins when a line names one other than the header's.
    bool OrigenesPorLinea();
};
