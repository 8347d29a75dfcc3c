#pragma once
// The variants of an item family (codes base|sex|size|colour) with their
// stock in one warehouse; the operator types a quantity for each. The caller
// sets pArticulo, DepositoBuscado and pCantOriginal, shows it modally, and
// when pAceptar reads the code (column 1) and quantity (column 6) of every
// row whose quantity is above 0.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {
class MSFlexGrid;
}

class FrmSexoTalleColor : public QDialog {
    Q_OBJECT
public:
    explicit FrmSexoTalleColor(QWidget *parent = nullptr);

    QString pArticulo;
    QString DepositoBuscado;
    double pCantOriginal = 0;
    bool pAceptar = false;
    bool pCantCero = false;

    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QLabel *lbldetalle = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QLineEdit *txtEdit = nullptr;

    // The load (run by the first show; callers that never show run it).
    void Form_Load();
    void InicializaGrid();
    void cargarArticulos();
    double obtnerStock(const QString &articulo);
    void generar();
    // A size by colour matrix of the family (not part of the entry).
    void armarGrid();
    QString obtenerTalle(const QString &codigo);
    QString obtenerColor(const QString &codigo);

    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void MsflexKey(vb::MSFlexGrid *grilla, int KeyCode);
    void TextPropiedades(QLineEdit *Edt, int col);
    void MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    void EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    // Writes the editor's checked value into its cell and hides it; a
    // refused value is shown and not written (false).
    bool ConfirmaEditor();
    // The refusal of a quantity cell's text ("" when it is taken): a number,
    // not below zero; empty counts 0.
    QString MotivoRechazo(const QString &texto) const;
    // Every row checked as a typed cell is; the first refused row is shown
    // and made current.
    bool FilasValidas();
    void MuestraDetalle();
    QString ParteDeCodigo(const QString &codigo, bool talle) const;
    QString NombreDeCatalogo(const QString &prefijo, const QString &parte);

    bool cargado_ = false;
    int filaEditor_ = -1;
};
