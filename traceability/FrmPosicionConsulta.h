#pragma once
// Chooses the storage position of a stock line among the put-away proposals
// of its article that already hold a balance of it, with each position's
// capacity and room in the line's unit. The caller sets Articulo,
// ArticuloDescripcion, IUNIDAD, Cantidad1 and Deposito, runs CargaDatos,
// shows it modally and reads iPosicionDevuelta ("" when cancelled).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {
class MSFlexGrid;
}

class FrmPosicionConsulta : public QDialog {
    Q_OBJECT
public:
    explicit FrmPosicionConsulta(QWidget *parent = nullptr);

    QString Deposito;
    QString IUNIDAD;
    double Cantidad1 = 0;
    QString Articulo;
    QString ArticuloDescripcion;
    QString iPosicionDevuelta;
    // The line comes into the warehouse: every position of the warehouse
    // can take it, also one that holds none of the article yet.
    bool Ingreso = false;

    QLabel *lblArticulo = nullptr;
    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *TxtEdit = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void Text_Propiedades(QLineEdit *Texto, int col);
    void MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    void EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);
    void CampoValida(QLineEdit *Texto);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void reject() override;

private:
    void AjustaAnchoColumnas();
    void ConfirmaEditor();
    int filaEditor_ = -1, colEditor_ = -1;
};
