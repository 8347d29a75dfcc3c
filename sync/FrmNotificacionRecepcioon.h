#pragma once
// The reception notice: a small progress window for receiving data from the
// points of sale. No operation of the program opens it yet.
#include <QDialog>

class QLabel;
class QProgressBar;

class FrmNotificacionRecepcioon : public QDialog {
    Q_OBJECT
public:
    explicit FrmNotificacionRecepcioon(QWidget *parent = nullptr);

    QLabel *LblTitulo = nullptr;
    QLabel *LblInfo = nullptr;
    QLabel *LblProgreso = nullptr;
    QProgressBar *pb = nullptr;

    // The load event: applies the skin.
    void Form_Load();
};
