#pragma once
// A message box of the program's own that hides itself after Espera seconds,
// so a short confirmation ("grabado") does not stop the operator.
//
// MsgBoxTemporal::MsgBoxTemporal shows it through ui::ShowModal, so a test's
// scripted operator receives the shown window: the answer may press
// CmdAceptar, or wait (letting events run) until the window hides itself and
// return its result.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <array>

class QLabel;
class QFrame;
class QPushButton;
class QTimer;

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget *parent = nullptr);
    ~FrmMsgBox() override;

    // Set by the caller before the window is shown.
    QString Titulo;
    QString Mensaje;
    qint16 Espera = 0;  // seconds; 0 or less: waits for the operator

    QLabel *LblMensaje = nullptr;
    // Error, information, question, warning and a neutral emblem.
    std::array<QLabel *, 5> Image1{};
    QFrame *Line1 = nullptr;
    QPushButton *CmdAceptar = nullptr;

    // Index of Image1 for a message-box style: 16 error, 64 information,
    // 32 question, 48 warning, anything else (style bits added too) neutral.
    static int IndiceImagen(int estilo);

    // Puts Titulo and Mensaje on the window while it is shown.
    void ActualizarLeyenda();
    // Event handlers, public so callers and tests run them as the window does.
    void Form_Load();
    void Form_Activate();
    void CmdAceptar_Click();

    // Time left of the wait in milliseconds (0 when there is none or it ran out).
    qint64 EsperaRestante() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Vence();
    QTimer *reloj_ = nullptr;
    QElapsedTimer desde_;     // monotonic: keeps counting across midnight
    qint64 plazoMs_ = 0;
    bool activado_ = false;
    bool cargado_ = false;
};

namespace MsgBoxTemporal {
// Shows FrmMsgBox modally with the message, the picture of the style, the
// title and the wait. When the wait is positive the call returns only once it
// has run out, also when the operator closed the box sooner.
void MsgBoxTemporal(const QString &Mensaje, qint16 Estilo, const QString &Titulo, qint16 Espera);
} // namespace MsgBoxTemporal

// Placeholders the print staging calls: the tax authority's codes of a
// voucher type and of a document type (always 0).
namespace Stuff10 {
qint16 CodigoTipoCpte(const QString &TipoCpte, const QString &Texto, bool &Valor);
qint16 CodigoTipoDocumento(const QString &TipoDocumento);
} // namespace Stuff10
