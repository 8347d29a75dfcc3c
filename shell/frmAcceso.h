#pragma once
// The log-in dialog "Control de Acceso": the application user and password
// and, when needed, the database and server to connect to. It lists the
// connections registered in "BASES.TXT", registers a new one after testing
// it, and creates a desktop shortcut to the program. It does not connect by
// itself: its caller reads the boxes and Aceptar back, and "Conectar" copies
// the user and password into gUsuarioSistema and gClaveUsuario.
//
// A caller constructs it (which loads it: Form_Load runs), writes the boxes,
// shows it with ui::ShowModal and reads Aceptar and the boxes.
#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget *parent = nullptr);
    ~frmAcceso() override;

    // True when closed with "Conectar", false when closed with "Cancelar".
    bool Aceptar = false;

    // Controls, named as the window names them.
    std::array<QLabel *, 3> Label1{};
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    QFrame *framAcceso = nullptr;
    QLineEdit *TxtUserId = nullptr;
    QLineEdit *TxtUserPassword = nullptr;
    QLineEdit *TxtDbName = nullptr;
    QLineEdit *TxtServidor = nullptr;
    QComboBox *CboPlataformaDB = nullptr;
    QLineEdit *TxtPuerto = nullptr;
    QListWidget *lstBases = nullptr;
    QPushButton *CmdRegistrar = nullptr;
    QPushButton *CmdLineaComando = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *bcAceptar = nullptr;
    QPushButton *bcCancelar = nullptr;

    // Operations.
    void RegistrarBases();
    bool EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto);
    void llenarlist();
    void DatosBase(const QString &Nombre);
    bool ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                           const QString &Password, const QString &Proveedor);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit *ObjTxt);

    // Events.
    void Form_Load();
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void lstBases_KeyDown(int KeyCode);
    void TxtUserId_GotFocus();
    void TxtUserId_KeyPress(int KeyAscii);
    void TxtUserPassword_Change();
    void TxtUserPassword_KeyPress(int KeyAscii);
    void TxtDbName_Change();
    void TxtDbName_KeyPress(int KeyAscii);
    void TxtServidor_Change();
    void TxtServidor_KeyPress(int KeyAscii);

    // The port held by the dialog (shown in TxtPuerto).
    QString PuertoActual() const { return puerto_; }
    // The desktop shortcut's path (for the operator's information and tests).
    static QString RutaAccesoDirecto();
    // The maker's web address shown by Label8.
    static QString DireccionWeb();
    // The suite's data-source registration program, started after a
    // registration when it lies in the program folder.
    static QString ProgramaRegistroDSN();

    void reject() override;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    QString rutaBases_;
    // The entry last found by DatosBase.
    QString servidor_, base_, usuario_, clave_;
    QString puerto_;
    bool cambiando_ = false;  // MensajeInicial writing a box
};

namespace ModGlobal {
// The dialog the start-up's log-in rounds use: created on first use, then
// kept loaded and hidden.
frmAcceso &FormAcceso();
void ReleaseFormAcceso();
// Makes the database object ask connection data in frmAcceso.
void InstalaDialogoAcceso();
} // namespace ModGlobal
