#pragma once
// The storeroom's start-up window: the authorized requests of the user's
// business unit by request and by article (with stock, reserve and pending
// purchases), the confirmed and annulled requests, and the day window
// setting. It lives for the whole run: its load starts the program, its
// unload ends it.
#include <QMainWindow>
#include <QString>
#include <QToolButton>
#include <memory>
#include <optional>
#include <QSize>
#include <QHash>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ClsCmnCptes;
class FrmStatus;
class FrmMvStock;

namespace ado {
class Recordset;
}
namespace BriscaNet2 {
class ClsDialogoArchivo;
}

namespace ModGlobal {
// The width of the warehouse code at the start of a position id.
inline qint16 gLargoDeposito = 4;
// The date picked last in a date lookup.
inline QString gFechaElegida;
} // namespace ModGlobal
namespace vb {
class ColumnHeader;
class ListItem;
class ListView;
class SSTab;
} // namespace vb

// The splitter bar between the two lists of the first tab.
class PicNivel : public QWidget {
    Q_OBJECT
public:
    explicit PicNivel(QWidget *parent = nullptr);
signals:
    void MouseDown();
    // The vertical position of the pointer at release, in twips from the bar's top.
    void MouseUp(int yTwips);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A command button of the strip: its picture above, its caption below,
// broken into lines where it needs more room than the button is wide.
class BotonImagen : public QToolButton {
    Q_OBJECT
public:
    explicit BotonImagen(QWidget *parent = nullptr);
    // The narrowest width (pixels) that shows every word of the caption whole.
    int AnchoMinimo() const;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class FrmQuelvo : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmQuelvo(QWidget *parent = nullptr);
    ~FrmQuelvo() override;

    // ---- Controls ----
    QLabel *Label1_0 = nullptr;       // Label1(0), the title
    QLabel *Label1_1 = nullptr;       // Label1(1), "Sucursal:"
    QLabel *Label1_6 = nullptr;       // Label1(6), day window caption
    QLabel *Label1_7 = nullptr;       // Label1(7), day window note
    QComboBox *cboSuc = nullptr;
    QToolButton *CmdAutorizar = nullptr;
    QToolButton *CmdAutorizarManual = nullptr;
    QToolButton *cmdImprimir = nullptr;
    QToolButton *CmdAnular = nullptr;
    QToolButton *CmdVerCpte = nullptr;
    QToolButton *CmdSalir = nullptr;
    vb::SSTab *SSTab1 = nullptr;
    QLabel *lblcab = nullptr;
    QRadioButton *optArticulos = nullptr;
    QRadioButton *optUsuarios = nullptr;
    QPushButton *CmdFicha = nullptr;
    vb::ListView *LvwCab = nullptr;
    PicNivel *picNivel = nullptr;
    QLabel *lblDet = nullptr;
    vb::ListView *LvwDet = nullptr;
    QLabel *lblpen = nullptr;
    vb::ListView *LvwAprobadas = nullptr;
    QLabel *lblAnul = nullptr;
    vb::ListView *LvwAnul = nullptr;
    QLineEdit *txtFields_9 = nullptr;  // txtFields(9), data field "DiasAnalisisOCPendiente"
    QPushButton *cmdGrabar = nullptr;

    // ---- Load and unload ----
    // The load: start-up and log-in (IniciaAplicacion; skipped with false, for
    // a caller that has opened the main database itself), skin, mode word,
    // request select list, then Inicializa.
    void Form_Load(bool IniciaPrograma = true);
    // The unload: closes the active recordset, FinalizaAplicacion, hides the
    // window and ends the program.
    void Form_Unload();
    // Layout on resize; a window neither minimized nor maximized is maximized.
    // The lists are read again only when the area they fill has changed size
    // since they were last read.
    void Form_Resize();

    // ---- Public methods ----
    void CargarCbo();
    void Inicializa();
    void CargaAutorizadas(bool SoloAnuladas = false);
    double PedidoEnOtrasOC(const QString &Articulo);
    void AbrirRecordset(const QString &lTablaActiva);
    void AsignarDatos() {}
    void InicializaGrids() {}

    // ---- Lists ----
    void CargarListas();
    void ColumnasSolicitudes(vb::ListView *Lista);
    void ColumnasAnuladas();
    void CargarSolicitudes(vb::ListView *Lista, vb::ListItem *Fila, QString &Filtro);
    void ColumnasArticulos(vb::ListView *Lista);
    void CargarArticulos(vb::ListView *Lista, vb::ListItem *Fila);

    // ---- Events ----
    void CmdSalir_Click();
    void SSTab1_Click(int PreviousTab);
    void optArticulos_Click();
    void optUsuarios_Click();
    void picNivel_MouseDown();
    void picNivel_MouseUp(int yTwips);
    void LvwCab_ItemClick(vb::ListItem *Item);
    void LvwCab_ItemCheck(vb::ListItem *Item);
    void LvwCab_ColumnClick(vb::ColumnHeader *ColumnHeader);
    void LvwDet_ColumnClick(vb::ColumnHeader *ColumnHeader);

    // Puts a window above every other window, or takes it out of that layer.
    void FormSiempreVisible(QWidget *Formulario, bool Activo);

    // Typed sorting of a list by a clicked header: date and number columns
    // are sorted by a key whose text order is the values' order, and their
    // shown texts and tags are put back afterwards.
    static void OrdenaLista(vb::ListView *Lista, vb::ColumnHeader *ColumnHeader);
    // Each digit replaced by its complement to 9, "-" by a blank.
    static QString InvierteDigitos(const QString &Texto);

    // ---- Request confirmation ----
    // "Desde Colector": the requests named by a collector file, one after the
    // other; with no file (or from "Autorizar Manual") the selected request.
    void CmdAutorizar_Click();
    // "Autorizar Manual": the selected request with its own lines.
    void CmdAutorizarManual_Click();
    // Whether a request number was read already (entry 0, "", included).
    bool ExisteEnArray(const QString &Cual) const;
    // The distinct request numbers of the last collector file; entry 0 is "".
    QStringList SolicitudesLeidas{QString()};
    bool ConfirmacionManual = false;
    // The step list of the collector run; kept until the operator closes it.
    QPointer<FrmStatus> Estado;
    // Hands one request to a freshly loaded stock movement window. False when
    // the origin order is not among the request's lines (the command ends).
    bool ConfirmarSolicitud(const QString &NroSolicitud, const QString &Numero, const QString &TcOrigen,
                            const QString &CpteOrigen, const QString &Archivo);
    // The lines of each request of the collector run pending at its first
    // pass (sequences, by request number), handed to the request's window.
    QHash<QString, QList<int>> PendientesAlLeer;
    // The stock movement window of the last request handed on saved its
    // voucher (the request may stay open for lines it did not issue).
    bool EgresoGrabado = false;

    // ---- Request commands ----
    void CmdAnular_Click();
    void cmdImprimir_Click();
    // Prints the report "SOLICITUDPNL" of one request; false when it failed.
    bool ImprimirSolicitud(const QString &NroSolicitud);
    void CmdFicha_Click();
    void CmdVerCpte_Click();
    void cmdGrabar_Click();
    bool HayItemsMarcados() const;
    void Refrescar();
    // The sibling programs the commands start (file names in the program
    // folder): the stock card and the purchase vouchers.
    QString ProgramaFichaStock = QStringLiteral("FichaStock");
    QString ProgramaCompras = QStringLiteral("Compras");

    // ---- Storage position locator ----
    void Lctr_DarUbicacion(QString &IdArticulo, QString &IdDeposito, QString &IdUnidad, QString &IdLote,
                           float &CantidadPedida, float &CantidadAsignada, QString &UbicacionAsignada);

    // ---- Purchase order and templates ----
    void GenerarOrdenCompra();
    // The item list handed to the purchase program for the checked rows.
    QString ListaItemsOrdenCompra() const;
    // Prints the purchase request "SCOT" of that number with "SCOT-X".
    void ImprimirSolicitudCompra(const QString &NroComprobante);
    // The lookup that fits ControlActivo's Tag; the choice goes into its text.
    void cmdConsultar();
    QLineEdit *ControlActivo = nullptr;

    // ---- Window state (read by the tests and the later commands) ----
    QString TablaActiva;
    QString CamposSolicitud;
    QString DepositoStock;
    qint16 DiasAnalisisOC = 0;
    bool Arrastrando = false;

protected:
    // The day-window box among txtFields, found by its data field (null
    // when no box has it).
    QWidget *CajaDiasAnalisis() const;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void CreaControles();
    void HabilitaSolapas();
    void AjustaTextos();
    void UbicaEnSolapa(QWidget *w, int left, int top, int width, int height);
    ClsCmnCptes &Comprobantes();

    // The collector road: reads the request numbers of the file; asks the
    // step list through both passes; false when the command ends there.
    bool LeeColector(const QString &Archivo, const QString &Separador);
    bool ConfirmaColector(const QString &Archivo);
    // False, after telling the operator, when an open request the file
    // names issues an origin the database lacks: no voucher is stored with
    // an origin it cannot name, so none of the file's requests is confirmed.
    bool OrigenesDelColector();
    // The full number of a request the collector names: branch combo, the
    // number in 8 digits, "X".
    QString NumeroColector(const QString &Numero) const;
    bool SolicitudCerrada(const QString &NroSolicitud) const;
    // Fills the loaded stock movement window with the request and shows it.
    void AbreEgreso(FrmMvStock &Ventana, const QString &NroSolicitud, const QString &Archivo);
    std::unique_ptr<BriscaNet2::ClsDialogoArchivo> dialogoArchivo_;

    std::unique_ptr<ado::Recordset> RsActivo;
    std::unique_ptr<ClsCmnCptes> cmnCptes_;
    bool descargando_ = false;

    // The area of the lists when they were last read: none before the first
    // reading, an invalid size when read before the window was shown maximized.
    std::optional<QSize> tamanoLlenado_;
    bool recargaDiferida_ = false;  // inside a resize event: the reading waits
    bool recargaPedida_ = false;    // a reading is waiting for the event loop
    QSize AreaListas() const;
    void PideRecarga();
    void RecargaSiCambio();
};
