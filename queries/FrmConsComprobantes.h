#pragma once
// The voucher picker: lists the vouchers of one type (optionally in a mode:
// "RM/PENDIENTES", "RM/TRANSPORTE", ...), narrows them by a part of the name
// or of the number, sorts by any column and hands the chosen voucher back
// through NroComprobante, IdComplemento and Proveedor. The caller sets TC
// and Filtro, shows it modally (ui::ShowModal) and reads the results.
#include "vouchers/VentanasCpte.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
namespace ado {
class Recordset;
}
namespace vb {
class ListView;
class ListItem;
}

class FrmConsComprobantes : public QDialog, public IFrmConsComprobantes {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget *parent = nullptr);
    ~FrmConsComprobantes() override;

    // TC, Filtro, NroComprobante, IdComplemento and Proveedor are the
    // voucher class's interface members.
    QDialog *Ventana() override { return this; }

    QLineEdit *TxtNombre = nullptr;
    QLineEdit *TxtNumero = nullptr;
    QPushButton *CmdBuscar = nullptr;
    vb::ListView *ListView1 = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    // Tags of the icons of ImageList1, in order (indexes from 1).
    static const QStringList &ImageList1();
    // Index of the icon whose tag is the text (trimmed, case ignored), else
    // the index of "Generico".
    static int ObtieneIndiceImagen(const QString &texto);
    // The icon index a row shows (0 for none).
    static int IndiceImagen(const vb::ListItem *item);

    void Form_Load();
    void ConsultaCptes();
    void Encolumnar();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void ListView1_ColumnClick(int indice);  // 1-based column

    // The statement of the last filling, as it was opened.
    QString UltimaSentencia() const { return sentencia_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void AgregaFila(ado::Recordset &rs);
    bool pendientes_ = false;
    bool transporte_ = false;
    bool cargado_ = false;
    QString sentencia_;
    std::unique_ptr<ado::Recordset> rs_;
};
