#pragma once
// Lots, serial numbers or size-colour-sex codes of one stock voucher line.
//
// Entry use (EsConsultaDeSerieLote False): one value typed per unit, returned
// as one list in Series (serials, or neither) or Lotes (lots only).
// Exit use (EsConsultaDeSerieLote True): the article's stock in the warehouse
// by lot and serial with a proposal of where the quantity comes from;
// returns the lot-serial pairs in Lotes, their quantities in Series, the
// same quantities in the article's unit in CantidadesUD and the (possibly
// adjusted) quantity in Cantidad.
//
// The caller sets the members, runs CargaDatos, then either shows the dialog
// modally (ui::ShowModal) or, in the exit use with MostrarForm False, runs
// CmdAceptar_Click directly; it then reads the results and deletes the
// dialog. Cancel and the close box change no member.
#include <QDialog>
#include <QMap>
#include <QString>
#include <vector>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QAction;
class ClsCmnCptes;

namespace vb {
class MSFlexGrid;
}

// The columns of the dialog's grid, row 0 the header.
namespace ColumnaLotes {
enum Columna : int {
    // Exit use: one row per balance the line may take, then the closing row.
    Lote = 0,      // the lot (or size-colour-sex code); hidden for a serial article
    Serie = 1,     // the serial number; hidden without serials
    Stock = 2,     // what the balance holds, in the line's unit
    Cantidad = 3,  // what the line takes of it, in the line's unit
    // Entry use: one row per unit, its lot or serial typed in this column
    // (column 0 is hidden).
    Entrada = 1,
};
inline constexpr int ColumnasSalida = 4;
inline constexpr int ColumnasEntrada = 2;
} // namespace ColumnaLotes

class FrmCargaLotesySeries : public QDialog {
    Q_OBJECT
public:
    explicit FrmCargaLotesySeries(QWidget *parent = nullptr);
    ~FrmCargaLotesySeries() override;

    QString Deposito;
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;
    bool EsTalle = false;
    double Cantidad = 0;
    // The article's units in one unit of the line: the stock column and
    // every quantity of the exit use are in the line's unit.
    double Factor = 1;
    // An exit line's storage position (empty: stock on none): with
    // SoloPosicion the dialog lists the lots held there only, as the line
    // takes only from there.
    bool SoloPosicion = false;
    QString Posicion;
    // Exit use: the called-up voucher (type, number, complement) the line
    // belongs to. Its save replaces its stored rows, so what they took is
    // stock the line may take again; an empty number names none.
    // What the called-up voucher's own rows of the line's article,
    // warehouse (and position) take of each balance (ClaveSaldo; the
    // position left out unless `conPosicion`), read by the one reader of
    // stored rows, in the article's unit.
    QMap<QString, double> PropiasPorSaldo(bool conPosicion) const;
    static QString ClaveSaldo(const QString &lote, const QString &serie, const QString &posicion);

    QString Tc;
    QString IdComprobante;
    int IdComplemento = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;
    QString LotesAnteriores;
    QString Series;
    QString Lotes;
    QString SeriesExistentes;
    QString LotesExistentes;
    // What the other lines take of each pair of LotesExistentes in the
    // article's unit (an entry that is no number: its SeriesExistentes one
    // by Factor).
    QString ExistentesUD;
    // Exit use, on acceptance: each row's quantity in the article's unit,
    // the figure that holds. A row that takes its lot's whole stock takes
    // that stock, exactly; the others are their quantity by Factor, the last
    // one made up so the rows give the line's quantity by Factor.
    QString CantidadesUD;

    QToolBar *Toolbar1 = nullptr;
    QAction *BotonLlenar = nullptr;
    QAction *BotonBlanquear = nullptr;
    QLabel *lblArticulo = nullptr;
    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QLineEdit *TxtEdit = nullptr;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CargaDatos();
    void InicializaGrid();
    // Stock rows, previous entries without stock, closing row and the
    // previous quantities (exit use).
    void VerificaAnteriores();
    // Deducts what the voucher's other lines hold, then proposes.
    void VerificaExistenciasEnGrilla();
    void CompletaTodoIgual();
    void Text_Propiedades(QLineEdit *Texto, int col);
    void EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);
    void MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    void CompletaCantidades();
    void CampoValida(QLineEdit *Texto);
    void SumaFilas(int MenosCual, double &Total);
    bool ValidaCantidadCantidadPedida();

    // Toolbar buttons 1 (fill down) and 2 (blank down); in the exit use they
    // act on the quantity column only.
    void Toolbar1_ButtonClick(int indice);
    // The editor's confirming key (as its key-down event).
    void TxtEdit_KeyDown(int KeyCode);
    // Writes the editor's text into the cell it was over and hides it; an
    // exit quantity is checked first, and a refused one is shown and not
    // written (false).
    bool ConfirmaEditor();
    bool Rechazado() const { return rechazo_; }

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Each stock row's balance in the article's unit, less what the other
    // lines take, unrounded: the figure a row that takes it all posts.
    QMap<int, double> stockBase_;
    // Exit use, a called-up voucher: what its stored rows take of each
    // row's balance, less what the other lines take of it now, in the
    // article's unit. A row may always take that much: giving back never
    // leaves a balance worse than it is.
    QMap<int, double> propioBase_;
    QString CondicionPropias() const;
    void LeePropio();
    // The previous entries completed to the line's quantity where they no
    // longer make it.
    void CompletaAnteriores();
    // The query of the balances the exit may take, by lot and serial.
    QString ConsultaSaldos() const;
    QString ListaColumna(int col) const;
    // A row's pair: its lot, CHR(255), its serial, each trimmed.
    QString ClaveFila(int fila) const;
    QString ListaPares() const;
    QString NumeroTexto(double valor) const;
    double Numero(const QString &texto) const;
    void DistribuyeCantidad();
    // A proposal: the quantity text for each row it fills, and whether it
    // covers the line.
    struct Propuesta {
        std::vector<std::pair<int, QString>> filas;
        bool completa = false;
    };
    // The line spread over the lots in their order, passing over the rows
    // `salta` marks (index by row).
    Propuesta Reparte(const std::vector<bool> &salta) const;
    // Whether a proposal, accepted as it stands, leaves a lot at a crumb it
    // did not hold.
    bool DejaMigas(const Propuesta &p) const;
    // A row's lot holding in the article's unit.
    double StockBaseDeFila(int fila) const;
    void AjustaAnchoColumnas();
    void Rechaza(const QString &texto);
    // The refusal of an exit quantity for a row ("" when it is taken): a
    // number, not below zero, whole, and on every row but the closing one
    // no more than the row's stock.
    QString MotivoCantidad(int fila, const QString &texto);
    // Every row's quantity checked as a typed one; the first refused row is
    // shown and made current.
    bool FilasValidas();
    ClsCmnCptes &Cpte();
    // The CantidadesUD list of the rows as they stand.
    QString ListaEnUnidadBase() const;
    // Each row's quantity in the article's unit (index by row; `ajustable`
    // the last row that takes part of its lot, -1 for none), and their sum.
    // `enteras`, when given, counts the rows that take their lot whole.
    std::vector<double> FilasEnUnidadBase(int &ajustable, int *enteras = nullptr) const;
    double EnUnidadBase(int *enteras = nullptr) const;
    // Whether the line, `resto` still to take (article's unit), takes a lot
    // holding `stockBase` whole: all it holds, or to its last piece, the
    // rest carrying `holgura` (at least one row's rounding).
    bool LoTomaEntero(double stockBase, double resto, double holgura = 0) const;
    // What taking a lot holding `stockBase` whole lets the rest carry: a
    // row's rounding, or the part of a piece the lot holds.
    double HolguraDeLote(double stockBase) const;
    // What a lot taken whole gives of the line: its stock less a crumb of
    // an earlier save (as HolguraDeLote reckons it).
    double PiezasDeLote(double stockBase) const;
    // Whether rows taking `piezas` (lots taken whole counted by their
    // pieces) make the line's quantity.
    bool HacenSusPiezas(double piezas) const;
    // Whether row `fila`'s quantity takes its lot to its last piece.
    bool Entera(int fila) const;
    // Whether a lot after row `fila` holds `toma` (article's unit) and is
    // left at no crumb by it.
    bool OtroLoteSinMiga(int fila, double toma) const;

    bool rechazo_ = false;
    bool asterisco_ = false;
    int filaEditor_ = -1, colEditor_ = -1;
    bool stockLeido_ = false;
    int filaCierre_ = -1; // the exit grid's closing row, -1 when it has none
    std::unique_ptr<ClsCmnCptes> cpte_;
};
