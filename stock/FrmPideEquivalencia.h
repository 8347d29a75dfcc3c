#pragma once
// Asks the operator a unit and an equivalence (the stock movement window
// uses it for the packages quantity of a line). The caller sets the caption
// of lblArticulo and the texts of txtUD and txtEquiv, shows it modally
// (ui::ShowModal) and reads UD and Equiv afterwards: as typed when accepted,
// both empty when cancelled. Enter accepts, Escape cancels, F5 looks a unit up.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmPideEquivalencia : public QDialog {
    Q_OBJECT
public:
    explicit FrmPideEquivalencia(QWidget *parent = nullptr);

    // Results.
    QString UD;
    QString Equiv;

    QLabel *lblArticulo = nullptr;
    QLineEdit *txtUD = nullptr;
    QLineEdit *txtEquiv = nullptr;
    QPushButton *cmdConsultar = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *cmdCancelar = nullptr;

    // The unit lookup over V_TA_UNIDAD returning the chosen Idunidad ("" when
    // cancelled). The lookup library installs it; without it F5 does nothing.
    static inline std::function<QString()> ConsultaUnidad;

    // Event handlers, public so callers and tests run them as the window does.
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdConsultar_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool TeclaDelFormulario(int tecla);
};
