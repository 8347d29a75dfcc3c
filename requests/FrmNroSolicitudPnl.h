#pragma once
// The small dialog that shows a 13-character voucher number (branch 4,
// number 8, letter 1) in three boxes, lets the operator change it and hands
// it back joined and zero-padded. Callers set NroSolCpra, then, if they
// want, the caption and the prompt, show it (Muestra) and read NroSolCpra.
#include <QDialog>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmNroSolicitudPnl : public QDialog {
    Q_OBJECT
public:
    explicit FrmNroSolicitudPnl(QWidget *parent = nullptr);

    // In: the number shown when the dialog loads; out: the number confirmed.
    // Closing from the title bar keeps the value handed in.
    QString NroSolCpra;

    QLabel *Label1 = nullptr;       // the prompt, replaceable by the caller
    QLabel *lblTitulo_2 = nullptr;  // lblTitulo(2)
    std::vector<QLineEdit *> TxtFields;  // SUCURSAL, NUMERO, LETRA
    QPushButton *cmdOk = nullptr;

    // Fills the boxes from NroSolCpra (once; Muestra loads when not loaded).
    void Form_Load();
    // Shows the dialog modally and returns when it is hidden or closed.
    void Muestra();
    void cmdOk_Click();
    void txtFields_KeyDown(int Index, int &KeyCode, int Shift);

    // A box's text as the dialog returns it: digits zero-padded on the left
    // to the width; anything else (and an empty box) as typed.
    static QString Rellena(const QString &texto, int ancho);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *Caja(const QString &campo) const;
    // Widens the controls and the window to their texts (the prompt changes
    // with the caller).
    void Acomoda();
    QFrame *marco_ = nullptr;
    bool cargado_ = false;
};
