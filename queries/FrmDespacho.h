#pragma once
// The dispatch data of imported goods (dispatch number, origin, customs
// office) or, when Aduana is "PERECEDERO", the expiry date of a perishable
// line. The caller sets the members, shows the dialog modally
// (ui::ShowModal) and reads the members afterwards; accepting and cancelling
// only hide the dialog. The mode is fixed the first time the dialog loads.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ado {
class Recordset;
}

class FrmDespacho : public QDialog {
    Q_OBJECT
public:
    explicit FrmDespacho(QWidget *parent = nullptr);
    ~FrmDespacho() override;

    // Members, set by the caller before the dialog loads.
    QString Despacho;
    QString Origen;
    QString Aduana;
    // Set by a caller for which a dispatch number the system already holds
    // needs no origin nor customs office typed: true when it holds the
    // number, its stored origin and customs office then given.
    std::function<bool(const QString &despacho, QString &origen, QString &aduana)> DespachoConocido;

    // TxtFields(0) "Origen", TxtFields(1) "Despacho", TxtFields(2) "Aduana".
    std::vector<QLineEdit *> TxtFields;
    std::vector<QLabel *> Label5;  // indexes 0, 1 and 4 are used
    QLabel *LblDesc = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    // The lookup over a table returning the chosen code ("" when nothing was
    // chosen); the generic table lookup when none is installed.
    static inline std::function<QString(const QString &tabla)> ConsultaTabla;

    // Loads the dialog once (members to fields, mode); showing it loads it too.
    void Form_Load();
    bool Cargado() const { return cargado_; }
    bool EsVencimiento() const { return vencimiento_; }

    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    void CampoValida(QLineEdit *control);
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdConsultar_Click();
    void Form_KeyDown(int keyCode, int shift);
    void txtFields_KeyDown(int index, int &keyCode, int shift);
    void txtFields_KeyPress(int index, int &keyAscii);
    void txtFields_GotFocus(int index);
    void txtFields_LostFocus(int index);

    // The box with that data field (case ignored), or nullptr.
    QLineEdit *Campo(const QString &nombre) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    bool cargado_ = false;
    bool vencimiento_ = false;
    int ultimoCampo_ = 0;
    std::unique_ptr<ado::Recordset> rsOrigen_;
};
