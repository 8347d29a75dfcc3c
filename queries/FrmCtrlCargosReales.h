#pragma once
// The pending real charges of one customer account: the operator ticks the
// charges to apply and may lower the amount of a ticked one (right button,
// "Aplicar"); acceptance (button or Esc) leaves the ticked charges with
// their amounts in gCargosAAplicar, followed by one empty record. The caller
// sets Cliente and Matricula and shows it modally (ui::ShowModal).
#include "vb/Vb.h"
#include "vouchers/VentanasCpte.h"

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;
namespace vb {
class ListView;
class MSFlexGrid;
}

struct CargoAAplicar {
    // Charge identifiers are kept whole: a 16-bit field would refuse every
    // charge numbered above 32767.
    int32_t IdCargo = 0;
    vb::Currency Importe;
};

namespace ModGlobal {
// The charges chosen by the last acceptance, then one empty record.
inline std::vector<CargoAAplicar> gCargosAAplicar;
}

class FrmCtrlCargosReales : public QDialog, public IFrmCtrlCargosReales {
    Q_OBJECT
public:
    explicit FrmCtrlCargosReales(QWidget *parent = nullptr);

    // Cliente and Matricula are the voucher class's interface members.
    QDialog *Ventana() override { return this; }

    QLabel *Label1 = nullptr;
    vb::ListView *ListView1 = nullptr;
    QLabel *LblMensaje = nullptr;
    QPushButton *CmdAceptar = nullptr;

    void Form_Load();
    void InicializaGrid();
    void CargarDatos();
    // Button 1 left, 2 right.
    void ListView1_MouseDown(int button, int shift, int x, int y);
    void CambiaImporte();
    void CmdAceptar_Click();
    void Form_KeyDown(int keyCode, int shift);
    // Paints every cell of a grid row in a colour (offered to callers).
    static void PintarFila(vb::MSFlexGrid *grilla, int fila, const QColor &color);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    static QString Importe(vb::Currency c);
    bool cargado_ = false;
};
