#pragma once
// The mail window "Formulario Envio de eMail": one message (sender,
// recipient, subject, text, attachments, an optional comment), the sender
// settings it goes out under, its sending over SMTP and the mail log.
//
// Callers set the public members before the window loads (Form_Load, or the
// default instance's Carga()); the load resolves the sender settings.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

class FrmEnviar : public QDialog {
public:
    explicit FrmEnviar(QWidget *parent = nullptr);
    ~FrmEnviar() override;

    // ---- public members --------------------------------------------------
    QString IdEvento;
    QVariant desdeTablero;
    QVariant NroOT;
    bool seEnvio = false;
    bool MostrarAntes = false;
    QString ArchivoWeb;
    QString TC;
    QString IdComprobante;
    QString Cuenta;
    bool EnvioManual = false;

    // ---- public operations -----------------------------------------------
    // "#RRGGBB" of a colour number stored blue-green-red.
    QString ColorARGB(const QString &color) const;
    // Prepares a mail from an HTML file for an account and shows the window
    // without waiting; with an empty Arch only the fields are set.
    void EnviarMail_Especial(const QString &Cuenta, const QString &Arch);
    // Opens a document with its associated program.
    void AbrirAdjunto(const QString &QueArchivo, bool MostrarVentana);
    // Sends the message to the recipient, or to each one of a multiple lookup.
    void cmdSend_Click();
    // Mails a voucher just saved when a rule of its type exists: its report
    // as attachment in a mail folder of this run, then sent at once or shown
    // for confirmation on the default instance, which is unloaded at the end.
    // A blank Cuenta becomes the voucher number (also for the caller).
    static void VerificaeMail(QString &Cuenta, QString &TC, QString &IdComprobante, bool &PorPantalla,
                              bool &ForzarEnvio);

    // A report printed to the mail destination: the window, on its default
    // instance, with the report's PDF attached and its title as subject,
    // shown for the operator to address and send; unloaded when closed.
    static void ComponeConReporte(const QString &pdf, const QString &titulo);
    // Makes ComponeConReporte the report engine's mail destination.
    static void InstalaEnReportes();

    // Staging of the voucher's print rows before its report runs (print
    // staging: TC, branch, number, letter; receipt staging: the same plus the
    // account and the formula list). Both default to the printing module's
    // stagings; tests may replace them.
    using EtapaComprobante = std::function<void(const QString &TC, const QString &Sucursal, const QString &Numero,
                                                const QString &Letra)>;
    using EtapaRecibo = std::function<void(const QString &TC, const QString &Sucursal, const QString &Numero,
                                           const QString &Letra, const QString &Cuenta, QStringList &Formulas,
                                           int CopiasPorPagina, int ItemsPorPagina)>;
    static void setEtapas(EtapaComprobante comprobante, EtapaRecibo recibo);
    // Marks the logged mail with that UIDL as answered (nothing for a blank UIDL).
    void ActualizaContestado(const QString &Usuario, const QString &UIDL, const QString &CuentaEmail);
    // Appends one row to the mail log from the window's fields and members.
    void RegistrarEnvio(bool HayError, const QString &TextoError, const QString &CodigoActivador);
    // Decodes an address part into a file name (steps 1-5 change the text).
    static QString GetStringFile(QString &texto, bool force);
    // Writes the footer page "PiePag.htm" and hands back its path.
    void GeneraArchivoPie(QString &ruta);
    // An empty QVariant when the address holds no "/", else the file name.
    static QVariant NombreArchivoDeUrl(const QString &direccion);

    // ---- events ----------------------------------------------------------
    void Form_Load();
    void CargaConfiguracionMail();
    void CmdConsultar_Click();
    void cmdBrowse_Click();
    void CmdAbrir_Click();
    void cmdExit_Click();
    void FinEnvioCorrecto();
    void FinEnvioError(const QString &TextoError);
    void MuestraProgreso(int valor);
    void AgregaEstado(const QString &texto);

    // The path handed to the document opener: wrapped in double quotes when
    // it holds a blank and no quote.
    static QString RutaParaAbrir(const QString &ruta);

    // The data field texts ("De", "Para", "Asunto", "Mensaje").
    QString Campo(const QString &dataField) const;
    void setCampo(const QString &dataField, const QString &texto);

    // Sender settings as the last load resolved them.
    QString TipoServidor() const { return tipoServidor_; }
    QString UsuarioMail() const { return usuarioMail_; }
    QString ClaveMail() const { return claveMail_; }
    QString NombreRemitente() const { return nombreRemitente_; }
    QString ServidorOtro() const { return servidorOtro_; }
    QString PuertoMail() const { return puertoMail_; }
    QStringList Destinatarios;   // entry 0 always empty

    bool Cargado() const { return cargado_; }

    // ---- controls --------------------------------------------------------
    std::vector<QWidget *> TxtFields;   // De, Para, Asunto (lines), Mensaje (text)
    QLineEdit *txtAttach = nullptr;
    QLineEdit *txtServer = nullptr;
    QPlainTextEdit *TxtComen = nullptr;
    QRadioButton *OptArriba = nullptr;
    QRadioButton *OptAbajo = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QListWidget *lstStatus = nullptr;
    QLabel *lblProgress = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *CmdAbrir = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;   // Esc closes as "[ESC] Salir" does

private:
    // One pass of the sending steps for the recipient in the field. Returns
    // false when the operator abandoned the operation.
    bool EnviaUno(const QString &mensajeOriginal);
    QString CuerpoHtml(const QString &mensaje) const;
    QString DocumentoMostrado() const;

    bool cargado_ = false;
    // A send nobody waits for (the automatic mail of a rule without
    // confirmation): a failure shows no box, it is only logged.
    bool desatendido_ = false;
    // The error text of the last recipient that failed in the last send
    // (empty when every recipient went out or nothing was tried).
    QString ultimaFalla_;
    // Whether this mail has its row in the log, and how the operator left
    // the window without sending (the reason a row of its own tells).
    bool registrado_ = false;
    QString salida_;
    QString tipoServidor_, usuarioMail_, claveMail_, nombreRemitente_, servidorOtro_, puertoMail_;
    QString Comentario;
    QString PosicionComentario;
    QString CarpetaMail;
    QString uidlContestado_, cuentaContestada_;
    QString documentoWeb_;   // the HTML the browser shows, as read from ArchivoWeb
};

// The window's default instance: created on first use (not loaded).
FrmEnviar &gFrmEnviar();
// Loads the default instance when it is not loaded yet (first use of a control).
FrmEnviar &FrmEnviarCargado();
// Unloads the default instance (nothing when it was never created).
void UnloadFrmEnviar();
bool FrmEnviarExiste();
