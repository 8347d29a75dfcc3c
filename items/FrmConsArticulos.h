#pragma once
// The item lookup window: category and family trees, filter fields, barcode
// and description search feeding one item list, with prices and stock.
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <QHash>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class FrmConsArticulos : public QWidget {
    Q_OBJECT
public:
    explicit FrmConsArticulos(QWidget *parent = nullptr);

    // Members a caller sets before Carga.
    bool DesdeForm = false;
    bool EsStock = false;
    bool EsCompras = false;
    bool EsVentas = false;
    bool pListasCompras = false;
    bool pBuscarPorCodigoDeBarra = false;
    QString jPrecio;
    bool TieneSimilares = false;
    // Sale-condition surcharge in percent (0 when the condition is blank).
    double PorcentajeRecargo = 0;

    // The load: caption, trees, columns, images folder, search option.
    void Carga();

    void CargarRubros();
    void CargarFamilias();
    void Encolumnar(int Tipo);
    void AjustaColumnasLista();
    void cargarArticulos(const QString &Rubro, const QString &Tipo, const QString &Familia,
                         const QString &Proveedor, QString &Where, bool Busqueda, bool RepetirUltimaConsulta);
    bool existeEnImage(const QString &key) const;
    bool ExisteEnBorrador(const QString &codigo) const;

    // Category tree key read back as rubro, brand, family (always empty) and supplier.
    static void ExtraeRubroTipoProveedor(const QString &key, QString &rubro, QString &tipo, QString &familia,
                                         QString &proveedor);

    // Commands.
    void CmdAceptarBusqueda_Click();
    void CmdBuscar_Click();
    void CmdCerrarBusqueda_Click();
    void CmdExpExcel_Click();
    void CmdFichaStock_Click();
    // The detail panel for an item code (its text as the list or the
    // selection grid holds it); the stock grid for a code.
    void MuestraDatosArticulo(const QString &codigo);
    void CargarDepositosGrid(const QString &codigo);
    void CmdMaestroart_Click();
    // The closing steps: with DesdeForm the window hides and signals Cerrado
    // (its opener releases it); otherwise the program shuts down and ends.
    void Cierre();

    // The suite's stock card and item master programs, in the program folder.
    static constexpr const char *kProgramaFichaStock = "FichaStock";
    static constexpr const char *kProgramaMaestro = "MaestroArticulos";
    // The start-up run when the window opens in no mode (main window);
    // tests replace it.
    static std::function<void()> &InicioAplicacion();
    void TxtBarCode_Enter();
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void TreeView2_NodeClick(QTreeWidgetItem *node);
    void txtFields_LostFocus(int index);

    // Filter field by data field name.
    QLineEdit *Campo(const QString &dataField) const;

    QString SentenciaActual() const { return sentenciaActual_; }
    QString UltimaConsulta() const { return ultimaConsulta_; }
    QString CarpetaImagenes() const { return carpetaImagenes_; }

    static constexpr int KeyRole = Qt::UserRole + 10;
    static QString Key(const QTreeWidgetItem *n) { return n ? n->data(0, KeyRole).toString() : QString(); }

    // Controls.
    std::map<int, QLineEdit *> txtFields;
    QTreeWidget *TreeView1 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    vb::ListView *ListView1 = nullptr;
    vb::SSTab *SSTab1 = nullptr;
    vb::SSTab *SSTab2 = nullptr;
    vb::MSFlexGrid *MSFlexGrid2 = nullptr;
    QLineEdit *TxtBarCode = nullptr;
    QLineEdit *TxtBusqueda = nullptr;
    QLineEdit *TxtOculto = nullptr;
    QPushButton *CmdAceptarBusqueda = nullptr;
    QPushButton *CmdCerrarBusqueda = nullptr;
    QPushButton *CmdBuscar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdExpExcel = nullptr;
    // Accept-and-close and the focused field's lookup (the selection side).
    QPushButton *CmdAceptaCierra = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *cmdDescargar = nullptr;
    QPushButton *cmdAsignarImagenes = nullptr;
    QPushButton *CmdFichaStock = nullptr;
    QPushButton *CmdMaestroart = nullptr;
    QGroupBox *FrmDetalle = nullptr;
    QLabel *PctImagen = nullptr;
    QGroupBox *frmImgCatalogo = nullptr;
    QLabel *PctImagenCat = nullptr;
    QLineEdit *txtCatcantidad = nullptr;
    QPlainTextEdit *TxtNotas = nullptr;
    QLabel *lblDatos = nullptr;
    QLabel *lblMasDatos = nullptr;
    QLabel *lblMasdatos2 = nullptr;
    vb::MSFlexGrid *MSFlexGrid3 = nullptr;
    // The quantity frame's description and unit of the item last shown.
    QLabel *LblDescripcion = nullptr;
    QLineEdit *TxtUnidad = nullptr;
    vb::StatusBar *sbStatusBar = nullptr;
    QRadioButton *OptSearch0 = nullptr;
    QRadioButton *OptSearch1 = nullptr;
    QCheckBox *chkImagenes = nullptr;

    // ---------------------------------------------------------------- pictures
    // The two picture runs: "Descargar Imagenes" fetches each active item's
    // picture by barcode from the picture server; "Avanzado" turns the
    // bitmaps lying in the images folder into stored pictures. Both store
    // code + ".jpg" with its thumbnails and point the item row at it.
    void cmdDescargar_Click();
    void cmdAsignarImagenes_Click();
    // Paints a picture into a box, reduced to fit, proportions kept, centred;
    // a null picture leaves the box as it is.
    static void Escalar_Imagen(const QImage &Img1, QLabel *Destino);
    // Where Escalar_Imagen draws a picture of that size in a box of that size.
    static QRectF RectanguloEscalado(const QSizeF &imagen, const QSizeF &caja);
    static void MenorValor(float W, float H, float MW, float MH, float &fw, float &fh);
    // Configuration keys: the picture server's base address and the access
    // code of the conversion run.
    static constexpr const char *kClaveServidorImagenes = "ServidorImagenesUPC";
    static constexpr const char *kClaveAccesoConversion = "ClaveConversionImagenes";
    // The images folder as configured, writing the default when empty.
    QString LeeCarpetaImagenes();
    QLabel *PicLogo = nullptr;  // the runs' preview box
    QImage imglogo;             // the picture being processed
    // ---------------------------------------------------------- selection side
    // The basket of chosen items on the "Borrador " tab: the selection grid
    // (article lines of a reception) with its floating editor, adding items,
    // field validation, F5 lookups, named drafts, the purchase request built
    // from it and its hand-back to the stock movement window.

    // Columns of the selection grid (article line layout).
    enum ColumnaSeleccion {
        colCodigo = 0, colDescripcion = 1, colUnidad = 5, colDeposito = 6, colCantidad = 8, colImporte = 16,
        colTotal = 17, colExento = 18, colPideSerie = 21, colPideLote = 22, colStockDisponible = 33,
        colCosto = 40, colImpuestos = 42, colUnidadArticulo = 43, colPerecedero = 48, colMarca = 61,
        colPresentacion = 62, colPideTalle = 63, colInsumosPorcentaje = 70, colPuntoPedido = 73,
        colPuntoMaximo = 74, colCopiaDeposito = 75, colCopiaCantidad = 76, colCodigoArtProveedor = 77
    };

    // Set when the last validated field was refused or the last draft save failed.
    bool HuboError = false;
    // The text box an F5 lookup works on: the last field or the grid editor.
    QLineEdit *CampoActivo = nullptr;

    // The stock movement window's taking of the selection (F2 with
    // DesdeForm). Installed by the stock window's folder; empty, F2 only closes.
    static std::function<void(FrmConsArticulos &)> &TraerBorrador();

    // Grid, editor and totals.
    void InicializaGrids();
    void MsflexGridEdt(vb::MSFlexGrid *MsFlexGrid, QLineEdit *Edt, int KeyAscii);
    void EditKeyCode(vb::MSFlexGrid *MsFlexGrid, QLineEdit *Edt, int KeyCode, int Shift);
    double ObtieneImporte() const;
    void ObtieneTotales(double &Items, double &TotCantidades) const;
    void CmdVaciar_Click();
    void MSFlexGrid2_Click();
    void MSFlexGrid2_EnterCell();
    void MSFlexGrid2_LeaveCell();
    void MSFlexGrid2_GotFocus();
    void MSFlexGrid2_DblClick();
    void MSFlexGrid2_KeyPress(int KeyAscii);
    void txtEdit2_GotFocus();
    void txtEdit2_KeyDown(int KeyCode, int Shift);
    // KeyAscii comes back changed (the decimal separator) or 0 (dropped).
    void txtEdit2_KeyPress(int &KeyAscii);

    // Adding items.
    void Insertar(const QString &codigo, bool esCatalogo);
    void MuestraCantidad(bool Similares);
    void CmdAceptarCantidad_Click();
    // Refuses a quantity box whose text makes no number, saying so and
    // focusing it; false when it reads.
    bool RechazaCantidad(QLineEdit *caja);
    void CmdCerrarCantidad_Click();
    void cmdCatAdd_Click();
    void cmdCatAgregar_Click();
    void cmdCatQuitar_Click();

    // Field validation (header fields, draft name, the grid's code cell).
    void CampoValida(QLineEdit *control);
    void EspecialPDV(double CantidadEsp);
    // A field confirmed with Enter: validated, then the focus moves on.
    void txtFields_KeyDown(QLineEdit *campo, int KeyCode, int Shift);

    // F5 lookups.
    void cmdConsultar_Click();
    void ObtieneArt(vb::MSFlexGrid *grilla, bool Obtiene);
    void Validar();

    // Named drafts.
    void ActualizarDatos();
    void AsignarDatos2();
    void CmdGuardaBorrador_Click();

    // Accept: hand-back to the stock window, or close.
    void CmdAceptaCierra_Click();

    // Purchase request.
    void AsignaNroComprobanteSC(QString &Sucursal, QString &Numero, QString &Letra);
    void CmdSolicitudCpra_Click();

    QLineEdit *txtEdit2 = nullptr;
    QPushButton *CmdGuardaBorrador = nullptr;
    QPushButton *CmdVaciar = nullptr;
    QPushButton *CmdSolicitudCpra = nullptr;
    QGroupBox *FrmCantidad = nullptr;
    QLineEdit *txtCantidad = nullptr;
    QLineEdit *TxtSimilarTmp = nullptr;
    QPushButton *CmdAceptarCantidad = nullptr;
    QPushButton *CmdCerrarCantidad = nullptr;
    QPushButton *cmdCatAgregar = nullptr;
    QPushButton *cmdCatQuitar = nullptr;
    QPushButton *cmdCatAdd = nullptr;
    QLabel *LblDescLPrecios = nullptr;
    QLabel *LblDescClasePrecio = nullptr;
    QLabel *LblDescCondicionVenta = nullptr;

    // ---------------------------------------------------------------- similar items
    // The items recorded as equivalent to the clicked one, up to 50, in
    // MSFlexGrid1 under LblSimilares; TieneSimilares says whether there are.
    void CargaArticulosSimilares(const QString &codigo);
    void InicializaGridSimilares();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_KeyPress(int keyAscii);
    // The list's item click: detail panel, similar items and their caption.
    void ListView1_ItemClick(QTreeWidgetItem *item);
    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QLabel *LblSimilares = nullptr;

    // ---------------------------------------------------------------- list and search boxes
    // A header click sorts the list by that column, the order reversed at
    // every click; a letter or digit typed in the list starts a quick search.
    void ListView1_ColumnClick(int indice);
    void ListView1_KeyDown(int keyCode, int shift);
    void ListView1_KeyPress(int keyAscii);

    // ---------------------------------------------------------------- layout
    // Where the regions go for a window of W x H twips, with or without the
    // similar-items band and the catalogue frame (rectangles: left, top,
    // width, height in twips, relative to their containers).
    struct Diseno {
        double tabs2Ancho = 0, tabs2Alto = 0;
        double listaIzq = 0, listaAncho = 0, listaAlto = 0;
        double lblSimTop = 0, gridSimTop = 0, gridSimIzq = 0, gridSimAncho = 0, gridSimAlto = 0;
        double grid2Ancho = 0, grid2Alto = 0;
        double detalleAncho = 0, detalleTop = 0;
        // "&Cerrar", "&Exportar Excel", "F5 C&onsulta", "F2-Aceptar y Cerrar",
        // "Descargar Imagenes", "Avanzado".
        double comandoIzq[6] = {};
        double chkIzq = 0, chkTop = 0;
        double tabs1Alto = 0, arbolAlto = 0;
        double stockAncho = 0, notasAncho = 0, stockIzq = 0, stockTop = 0, stockAlto = 0, fichaIzq = 0;
        double filtrosTop = 0;
        QRectF catalogo, imagenCat, catAgregar, catQuitar, catCantidad, catAdd;
        double buscarIzq = 0, barraIzq = 0;
    };
    static Diseno CalculaDiseno(double W, double H, bool similares, bool catalogo);
    // The layout for the window's size: the similar band, the catalogue
    // frame, the detail panel's height and the list's column widths.
    void Form_Resize();

signals:
    void Cerrado();
    // The quantity frame is asked for: for the grid's current similar item
    // (Similares) or the list's selected item. The selection side opens it.
    void CantidadPedida(bool Similares);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void IgualaPaginas();

private:
    void IniciaImagenes();
    void IniciaSimilares();
    void IniciaDiseno();
    void IniciaEventosLista();
    bool FiltroEventosLista(QObject *obj, QEvent *e);
    bool enDiseno_ = false;
    bool ubicada_ = false;
    // Builds the selection side's controls and connects its events.
    void CreaSeleccion();
    bool FiltroSeleccion(QObject *obj, QEvent *e);
    ClsCmnCptes &Comprobantes();
    // The selection rows remembered across a draft chosen by F5.
    std::vector<std::pair<QString, QString>> articulosRecordados_;
    void AbreProgramaDelArticulo(const QString &programa, const QString &clave);
    std::unique_ptr<ClsCmnCptes> cmnCptes_;  // created on first use
    QTreeWidgetItem *agregaNodo(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                                const QString &text);
    QTreeWidgetItem *nodo(QTreeWidget *tree, const QString &key) const;
    // Each category tree's nodes by their key, case folded.
    QHash<const QTreeWidget *, QHash<QString, QTreeWidgetItem *>> nodos_;
    void AnchoCeldasLista();
    QString sentenciaActual_;
    QString ultimaConsulta_;
    QString carpetaImagenes_;
    std::map<QString, QPixmap> imageArticulos_;
};
