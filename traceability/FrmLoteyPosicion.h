#pragma once
// Spreads a line's quantity over the storage positions (and lots) of a
// warehouse that hold the article, with each balance in the line's unit.
// Results: Posiciones (ListaPosiciones "|P1*5|P2*3|*2|", the warehouse row
// with an empty position) and Lotes (ListaLotesPosicion "|L1|L2||", one lot
// per entry). The caller sets the members, runs CargaDatos, shows it
// modally and reads both lists (trimmed); cancel and the close box leave
// them as they were.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ClsCmnCptes;

namespace vb {
class MSFlexGrid;
}

class FrmLoteyPosicion : public QDialog {
    Q_OBJECT
public:
    explicit FrmLoteyPosicion(QWidget *parent = nullptr);
    ~FrmLoteyPosicion() override;

    QString Deposito;
    QString IUNIDAD;
    bool MostrarForm = false;
    bool EsConsultaDePosicionLote = false;
    bool EsPosicion = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;
    double Cantidad1 = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;
    QString Lotes;

    QToolBar *Toolbar1 = nullptr;
    QAction *BotonLlenar = nullptr;
    QAction *BotonBlanquear = nullptr;
    QAction *BotonProponer = nullptr;
    QLabel *lblArticulo = nullptr;
    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *TxtEdit = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void CompletaTodoIgual();
    void Text_Propiedades(QLineEdit *Texto, int col);
    void EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);
    void MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    void CampoValida(QLineEdit *Texto);
    void SumaFilas(int MenosCual, double &Total);
    bool ValidaCantidadCantidadPedida();
    void Toolbar1_ButtonClick(int indice);
    bool Rechazado() const { return rechazo_; }

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void ProponerAutomatico();
    void Cuenta_Series_Y_Lotes(const QString &posiciones, const QString &lotes, QStringList &ArrPosiciones,
                               QStringList &ArrCantidades, QStringList &ArrLote);
    void CargaSaldos(bool conLotes);
    void CargaFilaDeposito();
    // Writes the editor's checked quantity into its cell and hides it; a
    // refused one is shown and not written (false).
    bool ConfirmaEditor();
    // The refusal of a row's quantity ("" when it is taken): a number, not
    // below zero, no more than the row's available stock.
    QString MotivoCantidad(int fila, const QString &texto) const;
    // Every row checked as a typed quantity; the first refused row is shown
    // and made current.
    bool FilasValidas();
    ClsCmnCptes &Cpte();

    bool rechazo_ = false;
    int filaEditor_ = -1;
    int filaDeposito_ = -1;
    std::unique_ptr<ClsCmnCptes> cpte_;
};
