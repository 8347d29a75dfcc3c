#pragma once
// Size, colour and sex breakdown of an incoming stock line. The caller sets
// TalleColorSexo (ListaTallesColores: "|M-ROJO-H|L-AZUL-U|"), Cantidades
// (ListaCantidades: "|2|3|"), CantidadPedida, eIdArticulo and
// ePermiteModificarCantidades, shows the window modally and reads the three
// back. Accept writes the lines with a quantity above 0 (both lists "" when
// none); Cancel gives "" and "0"; the close box leaves what was handed in
// (trimmed).
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vb {
class MSFlexGrid;
}

class FrmTalle : public QDialog {
    Q_OBJECT
public:
    explicit FrmTalle(QWidget *parent = nullptr);

    QString Talle;
    QString Color;
    QString Sexo;
    QString TalleColorSexo;
    QString Cantidades;
    double CantidadPedida = 0;
    double CantidadRestante = 0;
    QString eIdArticulo;
    bool ePermiteModificarCantidades = false;

    QGroupBox *Frame1 = nullptr;
    QComboBox *dpdTalle = nullptr;
    QComboBox *dpdColor = nullptr;
    QComboBox *dpdSexo = nullptr;
    QLineEdit *txtCantidad = nullptr;
    vb::MSFlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *txtEdit = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    // The load (run by the first show; callers that never show run it).
    void Form_Load();

    double CantidadEnGrilla();
    void AsignarDatos();
    void TomarDatos();
    void BorraDatos();
    void CampoValida(QLineEdit *Texto, bool &Rechazado);
    void MsflexKey(vb::MSFlexGrid *grilla, int KeyCode);
    void EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int Shift);
    void MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii);
    bool ColEdit(int col, int row);
    void TextPropiedades(QLineEdit *Edt, int col);
    void BlanqueaFila(vb::MSFlexGrid *grilla, int fila, int desdeCol);
    bool ExisteEnGrid(const QString &clave, int filaExcluida, int &filaEncontrada);

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    // Enter in txtCantidad: adds the entry fields' line.
    void txtCantidad_Enter();
    // The editor's confirming key.
    void txtEdit_KeyDown(int KeyCode);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ActualizaCantidadRestante();
    void PreparaGrilla();
    void AgregaLinea(const QString &talle, const QString &color, const QString &sexo, const QString &cantidad);
    // Writes the editor's checked quantity into its cell and hides it; a
    // refused one is shown and not written (false).
    bool ConfirmaEditor();
    // The refusal of a quantity text ("" when it is taken): a number, not
    // below zero.
    QString MotivoCantidad(const QString &texto) const;
    // Every line's quantity checked as a typed one; the first refused line
    // is shown and made current.
    bool FilasValidas();
    QStringList Habilitados(const QString &clave, bool &hayFila);

    bool cargado_ = false;
    int filaEditor_ = -1;
};
