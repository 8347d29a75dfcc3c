/*
 * Builds and runs the mail form: it resolves the sending account, lets the operator pick
 * recipients and attachments, sends over SMTP and logs the outcome. One shared window exists at a
 * time; gFrmEnviar creates it unloaded, so a caller can set flags such as MostrarAntes and
 * ArchivoWeb before FrmEnviarCargado runs Form_Load, which reads them. cmdSend_Click calls
 * EnviaUno once per recipient, and EnviaUno fills a mail::MensajeSmtp step by step, hands it to
 * mail::Envia and ends in FinEnvioCorrecto or FinEnvioError, which both write the log through
 * RegistrarEnvio. The text boxes are the working state: the recipient, the attachments and the
 * logged values are read back from them during each send.
 */
#include "mail/FrmEnviar.h"

#include "mail/SmtpCorreo.h"
#include "mail/eMailAux.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/Lib_ClsCons3.h"
#include "db/ModGlobal_RunDb.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/VbError.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Line break used in message text, comments and the footer file. Qt text boxes return a bare "\n",
// so text read from them is converted to this form first.
const QString kCrLf = QStringLiteral("\r\n");
// Marker that CmdConsultar_Click writes into the recipient box when several addresses were picked.
// cmdSend_Click compares the box with it to decide whether to walk Destinatarios, so both must use
// this same constant.
const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");
// What the operator may type into the sender, recipient and subject boxes.
constexpr int kLargoTipeado = 150;

// Holds the single window behind a function-local static, so it is built on first use. The pointer
// is returned by reference because gFrmEnviar fills it and UnloadFrmEnviar resets it.
std::unique_ptr<FrmEnviar> &Instancia()
{
    static std::unique_ptr<FrmEnviar> w;
    return w;
}

// The installation's own sending account, used when neither the user row
// nor the configuration names one. Its password is a setting (stored
// encrypted in the INI file), not part of the program; the defaults keep
// the suite's behaviour.
struct CuentaAutomatica {
    QString usuario, clave, servidor;
};
CuentaAutomatica LeeCuentaAutomatica()
{
    const auto &ini = BriscaNet2::ArchivoIni();
    const QString seccion = QStringLiteral("Correo");
    CuentaAutomatica c;
    c.usuario = ini.LeeValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("CuentaAutomatica"),
                             QStringLiteral("envio.automatico@localhost"));
    c.servidor = ini.LeeValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("ServidorAutomatico"),
                              QStringLiteral("localhost"));
    const QString guardada = ini.LeeValor(ModGlobal::ArchivoIni(), seccion, QStringLiteral("ClaveAutomatica"));
    // An empty setting must not go through Descifra, so the test comes first and the fallback
    // literal is used undeciphered.
    c.clave = guardada.isEmpty() ? QStringLiteral("Hx7/pRt2Wd") : BriscaNet2::Funciones().Descifra(guardada);
    return c;
}

// The box of the failure path, chosen by the number the transport gives.
void MuestraFallaEnvio(const vb::Error &e)
{
    const int estilo = ui::vbCritical;
    switch (e.Number) {
    case mail::kErrCuenta:
        ui::MsgBox(QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
                   estilo, QStringLiteral("Aviso al Operador"));
        break;
    case mail::kErrSinConexion:
        ui::MsgBox(QStringLiteral(" No hay conexión a internet. Proceso cancelado."), estilo,
                   QStringLiteral("Error al enviar correo"));
        break;
    case mail::kErrFaltanDatos:
        ui::MsgBox(QStringLiteral("Faltan Datos. Verifique su Configuracion"), estilo,
                   QStringLiteral("Error al enviar correo"));
        break;
    case mail::kErrCredenciales:
        ui::MsgBox(QStringLiteral("La dirección de correo y/o la contraseña") + kCrLf + QStringLiteral("no son correctas."),
                   estilo, QStringLiteral(" No se envió el correo "));
        break;
    default:
        ui::MsgBox(e.Description, estilo, QStringLiteral(" No se envió el correo. "));
    }
}

// Reads either kind of text box used in TxtFields. Multi-line text comes back with CR LF breaks,
// and a widget of another type gives an empty string.
QString Texto(const QWidget *w)
{
    if (auto l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto t = qobject_cast<const QPlainTextEdit *>(w))
        return t->toPlainText().replace(QStringLiteral("\n"), kCrLf);
    return QString();
}

} // namespace

FrmEnviar::FrmEnviar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 12135 x 8685 twips at 15 twips a pixel.
    setFixedSize(809, 579);

    auto linea = [this](const QString &campo) {
        auto *e = new QLineEdit(this);
        e->setMaxLength(kLargoTipeado);
        // The field name stored on the widget is what IndiceCampo looks for, so Campo and setCampo
        // can address a box by name instead of by position.
        vb::SetDataField(e, campo);
        return e;
    };
    auto *de = linea(QStringLiteral("De"));
    auto *para = linea(QStringLiteral("Para"));
    auto *asunto = linea(QStringLiteral("Asunto"));
    auto *mensaje = new QPlainTextEdit(this);
    vb::SetDataField(mensaje, QStringLiteral("Mensaje"));
    mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The order matters: CmdConsultar_Click takes index 1 as the recipient box and
    // CargaConfiguracionMail shows or hides index 3 as the message box. Changing this list means
    // changing those two as well.
    TxtFields = {de, para, asunto, mensaje};

    cmdSend = new QPushButton(QStringLiteral("[F2] Enviar Email"), this);
    CmdConsultar = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    cmdExit = new QPushButton(QStringLiteral("[ESC] Salir"), this);
    txtServer = new QLineEdit(this);
    txtServer->hide();
    txtAttach = new QLineEdit(this);
    vb::SetDataField(txtAttach, QStringLiteral("Adjunto"));
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    cmdBrowse->setFixedWidth(32);
    CmdAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    TxtComen = new QPlainTextEdit(this);
    OptArriba = new QRadioButton(QStringLiteral("Arriba del mensaje"), this);
    OptAbajo = new QRadioButton(QStringLiteral("Debajo del mensaje"), this);
    WebBrowser1 = new QTextBrowser(this);
    // A click on a link in the preview must not navigate away, since the preview has to keep
    // showing the document that will be mailed.
    WebBrowser1->setOpenLinks(false);
    lstStatus = new QListWidget(this);
    lstStatus->setStyleSheet(QStringLiteral("QListWidget { background: grey; color: white; }"));
    lblProgress = new QLabel(QStringLiteral("%"), this);
    lblProgress->setAlignment(Qt::AlignCenter);
    // These start hidden; CargaConfiguracionMail decides which of them appear, from EnvioManual
    // and MostrarAntes.
    TxtComen->hide();
    OptArriba->hide();
    OptAbajo->hide();
    WebBrowser1->hide();

    auto *datos = new QGroupBox(QStringLiteral("Datos de email"), this);
    auto *gd = new QGridLayout(datos);
    gd->addWidget(new QLabel(QStringLiteral(" De:"), datos), 0, 0);
    gd->addWidget(de, 0, 1);
    gd->addWidget(cmdSend, 0, 2);
    gd->addWidget(new QLabel(QStringLiteral("Para:"), datos), 1, 0);
    gd->addWidget(para, 1, 1);
    gd->addWidget(CmdConsultar, 1, 2);
    gd->addWidget(cmdExit, 2, 2);

    auto *msg = new QGroupBox(QStringLiteral("Mensaje"), this);
    auto *gm = new QGridLayout(msg);
    gm->addWidget(new QLabel(QStringLiteral("Asunto:"), msg), 0, 0);
    gm->addWidget(asunto, 0, 1, 1, 3);
    gm->addWidget(new QLabel(QStringLiteral("Adjunto:"), msg), 1, 0);
    gm->addWidget(txtAttach, 1, 1);
    gm->addWidget(cmdBrowse, 1, 2);
    gm->addWidget(CmdAbrir, 1, 3);
    gm->addWidget(mensaje, 2, 0, 1, 4);
    gm->addWidget(WebBrowser1, 3, 0, 1, 4);
    gm->addWidget(TxtComen, 4, 0, 1, 4);
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(OptArriba);
    opciones->addWidget(OptAbajo);
    gm->addLayout(opciones, 5, 0, 1, 4);

    auto *estado = new QGroupBox(QStringLiteral("Estado"), this);
    QFont negrita = estado->font();
    negrita.setBold(true);
    estado->setFont(negrita);
    // Child widgets inherit the group's bold font, which is wanted for the title only, so the list
    // and the progress label are set back to normal weight.
    QFont normal = negrita;
    normal.setBold(false);
    lstStatus->setFont(normal);
    lblProgress->setFont(normal);
    auto *ge = new QVBoxLayout(estado);
    ge->addWidget(lstStatus);
    ge->addWidget(lblProgress);
    estado->setMaximumHeight(110);

    auto *v = new QVBoxLayout(this);
    v->addWidget(datos);
    v->addWidget(msg, 1);
    v->addWidget(estado);

    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { CmdAbrir_Click(); });
}

FrmEnviar::~FrmEnviar() = default;

// Returns the text of the box bound to the given field name, or an empty string when no box
// carries it, so a misspelt name looks the same as an empty box.
QString FrmEnviar::Campo(const QString &dataField) const
{
    const int i = BriscaNet2::Controles().IndiceCampo(dataField, TxtFields);
    return i >= 0 ? Texto(TxtFields[size_t(i)]) : QString();
}

void FrmEnviar::setCampo(const QString &dataField, const QString &texto)
{
    const int i = BriscaNet2::Controles().IndiceCampo(dataField, TxtFields);
    if (i < 0)
        return;
    QWidget *w = TxtFields[size_t(i)];
    if (auto l = qobject_cast<QLineEdit *>(w)) {
        // A text the program puts in (a rule's or the contacts' recipient
        // list, a subject with its voucher) is kept whole: the send reads the
        // box, and a cut list would drop recipients without a word.
        l->setMaxLength(std::max(kLargoTipeado, int(texto.size())));
        l->setText(texto);
    } else if (auto t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(texto);
}

// ---- load and sender settings ---------------------------------------------

void FrmEnviar::Form_Load()
{
    CargaConfiguracionMail();
    // Set last, so that if reading the settings throws, the form still counts as not loaded and
    // the next FrmEnviarCargado tries again.
    cargado_ = true;
}

// Resolves the sender in three layers: the user's row, then the configuration for each value still
// blank, then the automatic account if there is still no user name. It also resets the recipient
// list and chooses the visible controls, so EnvioManual, MostrarAntes and ArchivoWeb must be set
// before it runs.
void FrmEnviar::CargaConfiguracionMail()
{
    const auto &f = BriscaNet2::Funciones();
    tipoServidor_ = usuarioMail_ = claveMail_ = nombreRemitente_ = servidorOtro_ = puertoMail_ = QString();

    ado::Recordset rs;
    if (gBaseDatos().ExisteEnTabla(QStringLiteral("ta_usuarios"), ModGlobal::gUsuarioSistema,
                                   QStringLiteral("nombre"), &rs, 8, QString(), true)) {
        tipoServidor_ = f.ValorCampo(rs.Value(QStringLiteral("eMail_Server")));
        usuarioMail_ = f.ValorCampo(rs.Value(QStringLiteral("email_usuario")));
        claveMail_ = f.ValorCampo(rs.Value(QStringLiteral("email_Password")));
        nombreRemitente_ = f.ValorCampo(rs.Value(QStringLiteral("Email_Nombre")));
        servidorOtro_ = f.ValorCampo(rs.Value(QStringLiteral("email_ServerOtro")));
        const QString tipo = tipoServidor_.trimmed();
        // A server type recognised in the user's row fixes the port here, so the configured
        // email_puerto is consulted only when that type is blank or unknown. For example, a row
        // with Gmail gives 465 whatever the configuration says.
        if (tipo.compare(QLatin1String("OTRO"), Qt::CaseInsensitive) == 0)
            puertoMail_ = QStringLiteral("25");
        else if (tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0)
            puertoMail_ = QStringLiteral("465");
        else if (tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0)
            puertoMail_ = QStringLiteral("25");
    }
    gBaseDatos().CierraRecordset(rs);

    // Each value is filled on its own, so one account can mix sources: a user name from the row
    // may go with a password from the configuration when the row has none.
    auto completa = [](QString &valor, const char *clave) {
        if (valor.trimmed().isEmpty())
            valor = ModGlobal::Cfg(QString::fromLatin1(clave));
    };
    completa(tipoServidor_, "email_server");
    completa(usuarioMail_, "email_usuario");
    completa(claveMail_, "email_password");
    completa(nombreRemitente_, "email_nombre");
    completa(servidorOtro_, "eMail_OtroServer");
    completa(puertoMail_, "email_puerto");

    // Without a user name the account is replaced as a whole, because a server, port or password
    // left over from another account would not match this login. Only a sender name already found
    // is kept.
    if (usuarioMail_.trimmed().isEmpty()) {
        const CuentaAutomatica c = LeeCuentaAutomatica();
        usuarioMail_ = c.usuario;
        tipoServidor_ = QStringLiteral("Otro");
        claveMail_ = c.clave;
        servidorOtro_ = c.servidor;
        puertoMail_ = QStringLiteral("25");
        if (nombreRemitente_.trimmed().isEmpty())
            nombreRemitente_ = QStringLiteral("Envio Automatico");
    }

    BriscaNet2::Funciones().PreparaFormulario(this, false);
    // Slot 0 is a blank placeholder and real recipients start at 1. The send loop skips blanks,
    // and FinEnvioCorrecto subtracts 1 from the size to count recipients.
    Destinatarios = QStringList{QString()};
    documentoWeb_.clear();
    if (MostrarAntes) {
        WebBrowser1->show();
        QFile archivo(ArchivoWeb);
        if (archivo.open(QIODevice::ReadOnly)) {
            // The source text is kept beside the browser because QTextBrowser turns it into its
            // own document model; EnviaUno later searches this untouched markup for images.
            documentoWeb_ = QString::fromUtf8(archivo.readAll());
            // Relative image paths in the document are resolved against the folder of the file
            // itself, not the program's working folder. This must be set before setHtml.
            WebBrowser1->setSearchPaths({QFileInfo(ArchivoWeb).absolutePath()});
            WebBrowser1->setHtml(documentoWeb_);
        }
    }
    // A manual send is written in the message box. Otherwise the operator sees only a comment box
    // and the choice of placing the comment above or below the prepared message.
    TxtFields[3]->setVisible(EnvioManual);
    TxtComen->setVisible(!EnvioManual);
    OptArriba->setVisible(!EnvioManual);
    OptAbajo->setVisible(!EnvioManual);
    if (EnvioManual)
        WebBrowser1->hide();
}

// ---- lookup, attachments, opener ---------------------------------------------

void FrmEnviar::CmdConsultar_Click()
{
    Lib_ClsCons3 &c = gConsultas();
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("email");
    Coleccion columnas;
    QString clave, campo, filtro, opcional, defecto;
    bool arbol = false;
    c.ConsultaSearch(QStringLiteral("Select * from vt_e_mail order by razonsocial"), columnas, clave, campo, filtro,
                     opcional, arbol, defecto);
    // Valores may be a null pointer, which is treated as an empty selection.
    const QStringList valores = c.Valores ? *c.Valores : QStringList();
    if (!valores.isEmpty())
        Destinatarios = QStringList{QString()} + valores;
    auto *para = qobject_cast<QLineEdit *>(TxtFields[1]);
    if (valores.isEmpty())
        para->clear();
    else if (valores.size() == 1)
        para->setText(valores.first());
    else
        para->setText(kSeleccionMultiple);
}

void FrmEnviar::cmdBrowse_Click()
{
    ui::FileFilter filtro;
    filtro.title = QStringLiteral("Select File Attachment(s)");
    filtro.filter = QStringLiteral("All Files (*.*)|*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|"
                                   "Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
    filtro.filterIndex = 1;
    const QString elegido = ui::OpenFile(filtro);
    if (elegido.isEmpty())
        return;   // the chooser never raises on cancel here: the field keeps its text
    // A multiple selection arrives as the folder followed by the file names, separated by NUL
    // characters; a single one is just the full path. So "C:\docs", "a.pdf" and "b.pdf" become
    // C:\docs\a.pdf and C:\docs\b.pdf.
    const QStringList partes = elegido.split(QChar(0));
    QStringList rutas;
    if (partes.size() == 1) {
        rutas << partes.first();
    } else {
        const QString carpeta = BriscaNet2::Funciones().AgregaBarra(partes.first());
        for (int i = 1; i < partes.size(); ++i)
            rutas << carpeta + partes[i];
    }
    // New paths are added after those already in the box, joined by ";", which is the separator
    // EnviaUno splits on.
    for (const QString &r : rutas)
        txtAttach->setText(txtAttach->text().isEmpty() ? r : txtAttach->text() + QStringLiteral(";") + r);
}

// Wraps a path in double quotes only if it has a space and no quote yet, so a path that is already
// quoted is not quoted twice.
QString FrmEnviar::RutaParaAbrir(const QString &ruta)
{
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' ')))
        return QStringLiteral("\"") + ruta + QStringLiteral("\"");
    return ruta;
}

void FrmEnviar::AbrirAdjunto(const QString &QueArchivo, bool MostrarVentana)
{
    // The desktop opener takes the path as one argument: no quoting is needed
    // there, so the path goes as it is and RutaParaAbrir stays for the shells
    // that want it.
    BriscaNet2::Sistema().AbreDocumento(nullptr, QString(), QueArchivo, QString(), QString(), MostrarVentana ? 6 : 0);
}

void FrmEnviar::CmdAbrir_Click()
{
    AbrirAdjunto(txtAttach->text(), true);
}

void FrmEnviar::cmdExit_Click()
{
    EnvioManual = false;
    // The reason is stored before close(), because closeEvent and reject only fill salida_ while
    // it is empty. Setting it afterwards would record the exit as a plain window close.
    salida_ = QStringLiteral("el operador salió con \"Salir\" sin enviarlo");
    close();
}

void FrmEnviar::closeEvent(QCloseEvent *e)
{
    EnvioManual = false;
    if (salida_.isEmpty())
        salida_ = QStringLiteral("el operador cerró la ventana sin enviarlo");
    // QDialog's handler calls reject() on a visible dialog, so the reason has to be set before
    // this call or the Esc text would be stored instead.
    QDialog::closeEvent(e);
}

// Esc reaches this through QDialog's key handling, and closing the window passes here too; the
// first reason stored is the one that stays.
void FrmEnviar::reject()
{
    EnvioManual = false;
    if (salida_.isEmpty())
        salida_ = QStringLiteral("el operador salió con Esc sin enviarlo");
    QDialog::reject();
}

void FrmEnviar::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        cmdSend_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString FrmEnviar::ColorARGB(const QString &color) const
{
    return eMailAux::ColorHTML(color);
}

// Prepares the form to mail an HTML file to the address on an account's record, with the preview
// on, and shows it for the operator to send. An empty Arch returns before anything is shown, and a
// file that cannot be opened raises vb::Error.
void FrmEnviar::EnviarMail_Especial(const QString &cuenta, const QString &Arch)
{
    const auto &f = BriscaNet2::Funciones();
    CarpetaMail = f.AgregaBarra(BriscaNet2::Sistema().CarpetaTrabajo());
    FrmEnviar &w = gFrmEnviar();
    // These flags go in through gFrmEnviar, which does not load the form, because the first
    // FrmEnviarCargado below reads them while loading.
    w.MostrarAntes = true;
    w.ArchivoWeb = Arch;
    QString destinatario;
    ado::Recordset rs;
    if (gBaseDatos().ExisteEnTabla(QStringLiteral("MA_CUENTASADIC"), cuenta, QStringLiteral("CODIGO"), &rs))
        destinatario = f.ValorCampo(rs.Value(QStringLiteral("mail")));
    gBaseDatos().CierraRecordset(rs);
    if (gBaseDatos().ExisteEnTabla(QStringLiteral("TA_USUARIOS"), gBaseDatos().gUsuario, QStringLiteral("nombre"), &rs))
        FrmEnviarCargado().setCampo(QStringLiteral("De"), f.ValorCampo(rs.Value(QStringLiteral("email_usuario"))));
    gBaseDatos().CierraRecordset(rs);
    if (Arch.isEmpty())
        return;
    QFile archivo(Arch);
    if (!archivo.open(QIODevice::ReadOnly))
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encontró el archivo"), QStringLiteral("EnviarMail_Especial"));
    QString texto;
    while (!archivo.atEnd())
        texto += QString::fromUtf8(archivo.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    eMailAux::GeneraEstilosCss(CarpetaMail);
    FrmEnviar &v = FrmEnviarCargado();
    // The closing ";" is harmless: EnviaUno skips the empty piece it leaves after the split.
    v.txtAttach->setText(Arch + QStringLiteral(";"));
    v.setCampo(QStringLiteral("Mensaje"), texto);
    v.setCampo(QStringLiteral("Para"), destinatario);
    v.show();
}

// ---- HTML pieces --------------------------------------------------------------

QString FrmEnviar::GetStringFile(QString &t, bool force)
{
    if (force)
        t.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QChar marca(0);
    // Escaped percent signs are parked as NUL so the loop does not take them for the start of
    // another escape. "a%2520b" thus ends as "a%20b", not "a b". It also guarantees an end, as no
    // replacement can put a new "%" into the text.
    t.replace(QStringLiteral("%25"), QString(marca));
    for (int p = t.indexOf(QLatin1Char('%')); p >= 0; p = t.indexOf(QLatin1Char('%'))) {
        const QString hex = t.mid(p + 1, 2);
        // A cut or non-hexadecimal escape such as "%4" at the end or "%zz" raises a type mismatch
        // instead of passing through.
        bool ok = hex.size() == 2;
        const int codigo = ok ? hex.toInt(&ok, 16) : 0;
        if (!ok)
            throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("No coinciden los tipos"), QStringLiteral("GetStringFile"));
        t.replace(QStringLiteral("%") + hex, QString(QChar(codigo)));
    }
    t.replace(marca, QLatin1Char('%'));
    t.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString r = t;
    return r.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Takes what follows the last "/" as the file name. With no "/" it gives a null QVariant, whose
// toString() is empty, and EnviaUno then skips that image. The caller's text is untouched, since
// GetStringFile works on a copy.
QVariant FrmEnviar::NombreArchivoDeUrl(const QString &direccion)
{
    const int p = direccion.lastIndexOf(QLatin1Char('/'));
    if (p < 0)
        return QVariant();
    QString parte = direccion.mid(p + 1);
    return GetStringFile(parte, true);
}

// Writes the small HTML footer page with the configured name. Each step reports failure as
// vb::Error so that ManejaError can decide what follows, and ruta changes only if RunSteps reports
// completion.
void FrmEnviar::GeneraArchivoPie(QString &ruta)
{
    QString camino;
    QString nombre;
    QSaveFile archivo;
    bool abierto = false;
    const bool completo = vb::RunSteps(
        {
            [&] { camino = eMailAux::CarpetaBase() + QStringLiteral("PiePag.htm"); },
            [&] { nombre = ModGlobal::Cfg(QStringLiteral("NOMBRE")); },
            [&] {
                archivo.setFileName(camino);
                if (!archivo.open(QIODevice::WriteOnly))
                    throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QString());
                abierto = true;
            },
            [&] {
                const QStringList lineas = {QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("</HEAD>"),
                                            QStringLiteral("<BODY>"), QStringLiteral("<BR>"),
                                            QStringLiteral("<B>") + nombre + QStringLiteral("</B><BR>"),
                                            QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"),
                                            QStringLiteral("</HTML>")};
                for (const QString &l : lineas)
                    archivo.write((l + kCrLf).toUtf8());
            },
            [&] {
                // QSaveFile writes to a temporary file, and only commit puts it in place, so a
                // failure before this point leaves an earlier footer intact.
                if (abierto && !archivo.commit())
                    throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QString());
            },
        },
        [](const vb::Error &e) { return ModGlobal::ManejaError(e); });
    if (completo) {
        eMailAux::Privado(camino);
        ruta = camino;
    }
}

// ---- sending ----------------------------------------------------------------------

void FrmEnviar::MuestraProgreso(int valor)
{
    lblProgress->setText(QString::number(valor) + QStringLiteral("%"));
}

void FrmEnviar::AgregaEstado(const QString &texto)
{
    lstStatus->addItem(texto);
    lstStatus->scrollToBottom();
    lstStatus->clearSelection();
    // Removes the current row too, so the newest status line is not drawn as selected.
    lstStatus->setCurrentRow(-1);
}

// Asks whether the browser would be visible within this form, not whether it is on screen, so the
// answer also holds while the form itself is hidden.
QString FrmEnviar::DocumentoMostrado() const
{
    return WebBrowser1->isVisibleTo(const_cast<FrmEnviar *>(this)) || MostrarAntes ? documentoWeb_ : QString();
}

// Joins message and comment in the order given by PosicionComentario. A manual message is plain
// text and is converted to HTML first; otherwise it is taken as HTML already. For instance,
// "Gracias" above "Hola" in a prepared mail gives "Gracias<br /><br />Hola" and the three closing
// breaks. Comentario must already be HTML, which the first step of EnviaUno sees to.
QString FrmEnviar::CuerpoHtml(const QString &mensaje) const
{
    const bool arriba = PosicionComentario == QLatin1String("Arriba");
    QString cuerpo;
    if (EnvioManual) {
        QString texto = mensaje;
        const QString html = eMailAux::TextoAHtml(texto);
        cuerpo = arriba ? Comentario + kCrLf + html : html + kCrLf + Comentario;
    } else {
        cuerpo = arriba ? Comentario + QStringLiteral("<br /><br />") + mensaje
                        : mensaje + QStringLiteral("<br /><br />") + Comentario;
    }
    // The suite's credit block is left empty in this installation.
    return cuerpo + QStringLiteral("<BR /><BR /><BR />");
}

void FrmEnviar::cmdSend_Click()
{
    if (Campo(QStringLiteral("Para")).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
        return;
    }
    ultimaFalla_.clear();
    // Every pass starts from the message as the operator left it, so each
    // recipient gets the comment once.
    const QString mensajeOriginal = Campo(QStringLiteral("Mensaje"));
    bool seguir = true;
    if (Campo(QStringLiteral("Para")).trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) == 0) {
        for (int i = 0; seguir && i < Destinatarios.size(); ++i) {
            // Each address goes into the box because EnviaUno and RegistrarEnvio read the
            // recipient from there. Every picked recipient therefore gets a separate mail and a
            // separate log row.
            setCampo(QStringLiteral("Para"), Destinatarios[i]);
            if (!Destinatarios[i].trimmed().isEmpty())
                seguir = EnviaUno(mensajeOriginal);
        }
    } else {
        seguir = EnviaUno(mensajeOriginal);
    }
    // Giving up on one recipient stops the rest and leaves the form open.
    if (!seguir)
        return;
    EnvioManual = false;
    cmdSend->setEnabled(true);
    if (MostrarAntes)
        close();
}

// Sends one mail to whoever is in the recipient box and logs it. Returns false when the operator
// gives up, or on any failure of an unattended send; a failure the operator ignores does not count
// as giving up, so a multiple send can go on to the next recipient.
bool FrmEnviar::EnviaUno(const QString &mensajeOriginal)
{
    cmdSend->setEnabled(false);
    lstStatus->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QString para = Campo(QStringLiteral("Para")).trimmed();
    // Drops one trailing separator, so "ana;luis;" becomes "ana;luis".
    if (para.endsWith(QLatin1Char(';'))) {
        para.chop(1);
        setCampo(QStringLiteral("Para"), para);
    }

    mail::MensajeSmtp m;
    std::optional<vb::Error> fallaEnvio;
    bool enviado = false;
    bool abandonado = false;
    std::optional<vb::Error> ultimaFalla;

    const std::vector<vb::Step> pasos = {
        [&] {
            Comentario = TxtComen->toPlainText().replace(QStringLiteral("\n"), kCrLf);
            // Spaces must be replaced before the breaks, because "<br />" contains a space that
            // would otherwise turn into "&nbsp;". "a b", a line break and "c" end as "a&nbsp;b<br
            // />c".
            Comentario.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
            Comentario.replace(kCrLf, QStringLiteral("<br />"));
            PosicionComentario = OptArriba->isChecked() ? QStringLiteral("Arriba") : QStringLiteral("Abajo");
        },
        [&] {
            const QString tipo = tipoServidor_.trimmed();
            // The port found at load time wins, and the default of each server type applies only
            // when that is blank.
            auto puerto = [this](const QString &defecto) {
                return puertoMail_.trimmed().isEmpty() ? defecto : puertoMail_.trimmed();
            };
            if (tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0) {
                m.servidor = QStringLiteral("smtp-mail.outlook.com");
                m.puerto = puerto(QStringLiteral("25"));
                m.seguro = true;
            } else if (tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) {
                m.servidor = QStringLiteral("smtp.gmail.com");
                m.puerto = puerto(QStringLiteral("465"));
                m.seguro = true;
            } else if (tipo.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) {
                m.servidor = servidorOtro_.trimmed();
                m.puerto = puerto(QStringLiteral("25"));
                m.seguro = false;
            }
            m.usuario = usuarioMail_;
            m.clave = claveMail_;
            // A relay with a certificate of its own names its authority here.
            m.certificados = ModGlobal::Cfg(QStringLiteral("email_certificados")).trimmed();
            // A relay on this machine without TLS takes the login only when
            // the installation says so.
            m.relayLocalSinTls = ModGlobal::Cfg(QStringLiteral("email_RelayLocalSinTLS")).trimmed()
                                     .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        },
        [&] {
            m.para = Campo(QStringLiteral("Para"));
            // The account name, not the sender box, identifies the sender whenever there is one;
            // the box counts only without an account. The log stores both, the box as De and the
            // account as CuentaEmail.
            m.de = !usuarioMail_.isEmpty() ? nombreRemitente_ + QStringLiteral("<") + usuarioMail_ + QStringLiteral(">")
                                           : Campo(QStringLiteral("De"));
            m.asunto = Campo(QStringLiteral("Asunto"));
        },
        [&] {
            // Lists are emptied at the start of their step, so running the step again does not add
            // the same images or attachments twice.
            m.relacionadas.clear();
            // The three inner groups catch a source in double quotes, in single quotes or without
            // quotes; only one of them is filled per match.
            static const QRegularExpression img(QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                                QRegularExpression::CaseInsensitiveOption);
            int j = 0;
            for (auto it = img.globalMatch(DocumentoMostrado()); it.hasNext(); ++j) {
                const auto c = it.next();
                const QString src = !c.captured(2).isEmpty() ? c.captured(2)
                                    : !c.captured(3).isEmpty() ? c.captured(3) : c.captured(4);
                // Only images on the local disk are added to the message; other sources stay as
                // they are.
                if (!src.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
                    continue;
                const QString nombre = NombreArchivoDeUrl(src).toString();
                if (nombre.isEmpty())
                    continue;
                // The counter advances for every image tag, including skipped ones, so two images
                // with the same file name still get different identifiers. If the second tag
                // points to logo.png, its identifier is "logo.png1".
                m.relacionadas.append({QUrl(src).toLocalFile(), nombre, nombre + QString::number(j)});
            }
        },
        [&] { m.html = CuerpoHtml(mensajeOriginal); },
        [&] {
            m.adjuntos.clear();
            for (const QString &a : txtAttach->text().split(QLatin1Char(';')))
                if (!a.isEmpty())
                    m.adjuntos << a;
        },
        [&] {
            // Puts the comment and the message together in the box so that the log row, which
            // reads the box, records both.
            setCampo(QStringLiteral("Mensaje"),
                     TxtComen->toPlainText().replace(QStringLiteral("\n"), kCrLf) + kCrLf + kCrLf + kCrLf + mensajeOriginal);
        },
        [&] {
            // A send failure is kept apart from failures of other steps, then thrown on to the
            // handler. Clearing it first keeps the error of an earlier attempt from surviving a
            // retry.
            fallaEnvio.reset();
            try {
                mail::Envia(m);
            } catch (const vb::Error &e) {
                fallaEnvio = e;
                throw;
            }
            enviado = true;
        },
        [&] { QApplication::restoreOverrideCursor(); },
        [&] {
            // Ignoring a failed send can still lead here, so success is reported only when
            // mail::Envia really returned.
            if (!enviado)
                return;
            lstStatus->clear();
            AgregaEstado(QStringLiteral("Mensaje enviado!"));
            ActualizaContestado(gBaseDatos().gUsuario, uidlContestado_, cuentaContestada_);
            seEnvio = true;
            FinEnvioCorrecto();
        },
    };
    const bool completo = vb::RunSteps(pasos, [&](const vb::Error &e) {
        ultimaFalla = e;
        // The wait cursor goes away before any box asks the operator something.
        QApplication::restoreOverrideCursor();
        // Nobody waits at an unattended send: its failure is only logged.
        if (desatendido_) {
            abandonado = true;
            return int(vb::RespAbortar);
        }
        MuestraFallaEnvio(e);
        const int r = ModGlobal::ManejaError(e);
        if (r != vb::RespReintentar && r != vb::RespIgnorar)
            abandonado = true;
        return r;
    });
    // Covers every way out of the steps by emptying the whole cursor stack of the application,
    // including any override set before this call.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    // A send that failed is logged as failed whatever the operator answered,
    // and the button comes back; going on never turns it into a success.
    if (!enviado) {
        // The send's own error is preferred to that of a later step, so the log names the reason
        // the mail did not go out.
        const vb::Error &e = fallaEnvio ? *fallaEnvio
                                        : ultimaFalla ? *ultimaFalla
                                                      : vb::Error(0, QString());
        seEnvio = false;
        ultimaFalla_ = e.Description;
        FinEnvioError(e.Description);
    }
    return completo && !abandonado;
}

void FrmEnviar::FinEnvioCorrecto()
{
    RegistrarEnvio(false, QString(), QString());
    // A send tied to an event finishes without a message box and hides the window.
    if (!IdEvento.isEmpty()) {
        lblProgress->clear();
        hide();
        return;
    }
    // The placeholder in slot 0 is not counted: a size of 2 means one recipient and shows the box,
    // a size of 3 means two and does not, which avoids one box per mail.
    if (Destinatarios.size() - 1 <= 1 && MostrarAntes)
        ui::MsgBox(QStringLiteral("Mensaje enviado correctamente"), ui::vbInformation, QStringLiteral("Estado de envío"));
    lblProgress->clear();
}

void FrmEnviar::FinEnvioError(const QString &TextoError)
{
    if (MostrarAntes)
        ui::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: ") + kCrLf + TextoError, ui::vbOKOnly,
                   QString());
    lblProgress->clear();
    cmdSend->setEnabled(true);
    RegistrarEnvio(true, TextoError, QString());
}

// ---- mail log -----------------------------------------------------------------

void FrmEnviar::RegistrarEnvio(bool HayError, const QString &TextoError, const QString &CodigoActivador)
{
    registrado_ = true;
    ado::Recordset rs;
    auto asigna = [&rs](const char *columna, const QVariant &valor) {
        rs.Fields().Item(QString::fromLatin1(columna)).Value = valor;
    };
    // The log is a record, not the address list the mail went to: a text
    // longer than its column keeps what fits and ends in "..." to show it
    // was cut (the mail itself went with the whole text).
    auto asignaTexto = [&rs](const char *columna, const QString &texto) {
        ado::Field &campo = rs.Fields().Item(QString::fromLatin1(columna));
        const QString corte = QStringLiteral("...");
        const long ancho = campo.DefinedSize;
        // A column too narrow to hold more than the dots gets the text uncut. Beyond that, a width
        // of 50 and a text of 80 keep 47 characters plus "...", or 46 if the 47th is the first
        // half of a surrogate pair.
        if (ancho <= corte.size() || texto.size() <= ancho) {
            campo.Value = texto;
            return;
        }
        int queda = int(ancho) - int(corte.size());
        if (texto.at(queda - 1).isHighSurrogate())
            --queda;   // never half a character
        campo.Value = texto.left(queda) + corte;
    };
    vb::RunSteps(
        {
            [&] {
                // The row read here is not used; the query only opens an updatable recordset for
                // AddNew.
                gBaseDatos().AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs, nullptr,
                                            ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
                // A recordset still closed after the call becomes an error here, before AddNew is
                // tried on it.
                if (rs.State() == 0)
                    throw vb::Error(vb::ErrObjectClosed, QStringLiteral("No se pudo abrir el registro de correos"));
            },
            [&] { rs.AddNew(); },
            [&] {
                asignaTexto("De", Campo(QStringLiteral("De")));
                asignaTexto("Para", Campo(QStringLiteral("Para")));
                asignaTexto("Asunto", Campo(QStringLiteral("Asunto")));
                asigna("Mensaje", Campo(QStringLiteral("Mensaje")));
                asigna("Adjunto", txtAttach->text());
                asigna("CodigoActivador", CodigoActivador);
                asigna("FechaHora", ModGlobal::FechaServidor());
                asigna("Usuario", ModGlobal::gUsuarioSistema);
                asigna("TC", TC);
                asigna("IdComprobante", IdComprobante);
                asigna("Status", HayError ? TextoError : QStringLiteral("OK"));
                asigna("Cuenta", Cuenta);
                asigna("CuentaEmail", usuarioMail_);
                asigna("Tipo", QStringLiteral("E"));
            },
            [&] { rs.Update(); },
            [&] { gBaseDatos().CierraRecordset(rs); },
        },
        [](const vb::Error &e) { return ModGlobal::ManejaError(e); });
    // Closes the recordset when the steps stopped before reaching their own close.
    gBaseDatos().CierraRecordset(rs);
}

// Marks the logged mail with this UIDL as answered by the user. The user name is trimmed, but the
// UIDL is compared exactly as given. Both sit inside quoted SQL text, hence DoblaComillas on each.
void FrmEnviar::ActualizaContestado(const QString &Usuario, const QString &UIDL, const QString &CuentaEmail)
{
    Q_UNUSED(CuentaEmail);
    // A blank UIDL names no answered mail: marking every row without one
    // would corrupt the log.
    if (UIDL.trimmed().isEmpty())
        return;
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor='") +
                                    dbtext::DoblaComillas(Usuario.trimmed()) + QStringLiteral("' where uidl='") +
                                    dbtext::DoblaComillas(UIDL) + QStringLiteral("'"));
}

// ---- default instance ---------------------------------------------------------------

FrmEnviar &gFrmEnviar()
{
    auto &w = Instancia();
    if (!w)
        w = std::make_unique<FrmEnviar>();
    return *w;
}

// Loads the form on first use only; later calls keep the settings and box contents already there.
// Flags that loading reads have no effect on the controls if changed after this.
FrmEnviar &FrmEnviarCargado()
{
    FrmEnviar &w = gFrmEnviar();
    if (!w.Cargado())
        w.Form_Load();
    return w;
}

// Destroys the window and its state, so references obtained earlier must not be used. The next
// gFrmEnviar starts with a new, unloaded form.
void UnloadFrmEnviar()
{
    auto &w = Instancia();
    if (w) {
        w->EnvioManual = false;
        w.reset();
    }
}

// Tells whether the window exists without creating it, which a call to gFrmEnviar would do.
bool FrmEnviarExiste()
{
    return static_cast<bool>(Instancia());
}
