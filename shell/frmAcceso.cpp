/*
 * Builds the log-in dialog, fills it from the registered connections, registers new ones and hands
 * what was typed back to the database layer. Construction creates the controls, wires their
 * signals and then loads the list; selecting a row looks its entry up and copies it into the
 * boxes. Keys pass through one event filter that turns them into the handlers named after each
 * box. Registration runs as a sequence of steps sharing flags, ending with a reload of the list.
 * At the end, one shared dialog instance is offered to the database object through hooks, so its
 * Aceptar and boxes carry state from one use to the next.
 */
#include "shell/frmAcceso.h"

#include "db/DB_Dll.h"
#include "db/LBM_Common.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <memory>

namespace {

// The prompts are written into the boxes as ordinary text, so a box showing one is not empty.
// MensajeInicial and the Enter handling of the password box compare against these strings to tell
// a prompt from a typed value.
const QString kPhUsuario = QStringLiteral("Ingrese el usuario");
const QString kPhBase = QStringLiteral("ingrese el nombre de la base de datos");
const QString kPhServidor = QStringLiteral("ingrese el nombre del servidor e instancia");

// Declares the widget under its name and index, places it and returns the same pointer, so
// creation and placement fit in one expression. Without a width the widget takes the size of its
// content. Only the width is tested, so a caller that gives a width must give a height too.
template <class W>
W *Ctrl(W *w, const QString &name, int left, int top, int width = -1, int height = -1, int index = -1)
{
    vb::Declare(w, name, QString(), QString(), index);
    if (width < 0) {
        w->adjustSize();
        vb::Move(w, left, top);
    } else {
        vb::Move(w, left, top, width, height);
    }
    return w;
}

QLabel *Titulo(QWidget *parent, const QString &texto, const QString &fondo)
{
    auto *l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold;").arg(fondo));
    return l;
}

// Whether this step's error is one the registration passes over.
bool ErrorIgnorado(long numero)
{
    // 0x80070420 and -2147023840 are the same 32 bits. Where long has 64 bits the hexadecimal form
    // stays positive, 2147943456, so both spellings are compared.
    return numero == 3704 || numero == long(0x80070420) || numero == -2147023840 || numero == 1056 ||
           numero == 440 || numero == 20480;
}

// A path as a .desktop Exec argument: quoted, with its reserved characters escaped.
QString ArgumentoDesktop(const QString &ruta)
{
    QString r = ruta;
    // Backslashes must be doubled first. Done later, this would also double the ones added for
    // quotes: a"b has to become a\"b, not a\\"b.
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    r.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    r.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    // In an Exec line a percent sign starts a field code, so a literal one is written twice.
    r.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("\"") + r + QStringLiteral("\"");
}

QString NombrePrograma()
{
    return vb::Trim(QCoreApplication::applicationName());
}

} // namespace

frmAcceso::frmAcceso(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setModal(true);
    // Sizes are given in twips. At 15 twips to the pixel (96 dpi) the dialog measures 579 by 313
    // pixels.
    setFixedSize(vb::TwipsToPixelsX(8685), vb::TwipsToPixelsY(4695));

    Label1[2] = Ctrl(Titulo(this, QStringLiteral("Control de Acceso"), QStringLiteral("black")), QStringLiteral("Label1"),
                     0, 0, 8775, 375, 2);
    Label7 = Ctrl(new QLabel(QStringLiteral("BRISCA NET"), this), QStringLiteral("Label7"), 0, 360, 8775, 735);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setStyleSheet(QStringLiteral("font-family: Tahoma; font-size: 24pt; font-weight: bold;"));
    Label8 = Ctrl(new QLabel(DireccionWeb(), this), QStringLiteral("Label8"), 0, 900, 8775, 255);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label8->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click on the address is caught as a mouse release in
    // eventFilter.
    Label8->installEventFilter(this);
    Label1[0] = Ctrl(Titulo(this, QStringLiteral("AUTENTICACION"), QStringLiteral("blue")), QStringLiteral("Label1"),
                     240, 1200, 4575, 255, 0);
    Label1[1] = Ctrl(Titulo(this, QStringLiteral("Conexiones registradas"), QStringLiteral("blue")),
                     QStringLiteral("Label1"), 5040, 1200, 3375, 255, 1);

    // Controls created with this frame as parent are placed relative to it: TxtUserId at 1440, 240
    // lies at 1560, 1680 on the dialog.
    framAcceso = Ctrl(new QFrame(this), QStringLiteral("framAcceso"), 120, 1440, 4695, 2340);
    vb::SetTypeName(framAcceso, QStringLiteral("Frame"));
    framAcceso->setFrameShape(QFrame::NoFrame);
    Label2 = Ctrl(new QLabel(QStringLiteral("Usuario"), framAcceso), QStringLiteral("Label2"), 240, 240);
    // The initial single space counts as empty, because MensajeInicial trims before it tests.
    TxtUserId = Ctrl(new QLineEdit(QStringLiteral(" "), framAcceso), QStringLiteral("TxtUserId"), 1440, 240, 3135, 285);
    TxtUserId->setToolTip(QStringLiteral("Ingrese el nombre de usuario"));
    Label3 = Ctrl(new QLabel(QStringLiteral("Contraseña"), framAcceso), QStringLiteral("Label3"), 240, 600);
    TxtUserPassword =
        Ctrl(new QLineEdit(framAcceso), QStringLiteral("TxtUserPassword"), 1440, 600, 3135, 285);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtUserPassword->setToolTip(QStringLiteral("Ingrese la contraseña"));
    Label4 = Ctrl(new QLabel(QStringLiteral("Base de datos"), framAcceso), QStringLiteral("Label4"), 240, 960);
    TxtDbName = Ctrl(new QLineEdit(framAcceso), QStringLiteral("TxtDbName"), 1440, 960, 3135, 285);
    TxtDbName->setToolTip(QStringLiteral("ingrese el nombre de la base de datos"));
    Label5 = Ctrl(new QLabel(QStringLiteral("Servidor"), framAcceso), QStringLiteral("Label5"), 240, 1320);
    TxtServidor = Ctrl(new QLineEdit(framAcceso), QStringLiteral("TxtServidor"), 1440, 1320, 3135, 285);
    TxtServidor->setToolTip(QStringLiteral("ingrese el nombre del servidor e instancia"));
    Label6 = Ctrl(new QLabel(QStringLiteral("Plataforma"), framAcceso), QStringLiteral("Label6"), 240, 1920);
    CboPlataformaDB = Ctrl(new QComboBox(framAcceso), QStringLiteral("CboPlataformaDB"), 1425, 1890, 2190, 315);
    // The order is part of the exchange with the caller: the platform goes in and out as an index,
    // 0 for SQL Server and 1 for ORACLE. Adding an item in front would shift both.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    TxtPuerto = Ctrl(new QLineEdit(QStringLiteral("1433"), framAcceso), QStringLiteral("TxtPuerto"), 3840, 1920, 735, 285);
    TxtPuerto->setToolTip(QStringLiteral("Ingrese el Puerto "));

    // The captions of the boxes in the small type of the original window, so
    // they fit beside the boxes.
    for (QLabel *l : {Label2, Label3, Label4, Label5, Label6}) {
        QFont fuente = l->font();
        fuente.setPointSize(8);
        l->setFont(fuente);
        l->adjustSize();
    }

    lstBases = Ctrl(new QListWidget(this), QStringLiteral("lstBases"), 5040, 1440, 3375, 1980);
    CmdRegistrar = Ctrl(new QPushButton(QStringLiteral("Registrar"), this), QStringLiteral("CmdRegistrar"), 5040, 3480,
                        1095, 255);
    CmdLineaComando = Ctrl(new QPushButton(QStringLiteral("Crear Acceso Directo"), this),
                           QStringLiteral("CmdLineaComando"), 6360, 3480, 1950, 255);
    Line1 = Ctrl(new QFrame(this), QStringLiteral("Line1"), 240, 3960, 8160, 15);
    vb::SetTypeName(Line1, QStringLiteral("Line"));
    Line1->setFrameShape(QFrame::HLine);
    bcAceptar = Ctrl(new QPushButton(QStringLiteral("Conectar"), this), QStringLiteral("bcAceptar"), 2527, 4200, 1590, 375);
    bcCancelar =
        Ctrl(new QPushButton(QStringLiteral("Cancelar"), this), QStringLiteral("bcCancelar"), 4567, 4200, 1590, 372);
    for (QPushButton *b : {bcAceptar, bcCancelar}) {
        QFont fuente = b->font();
        fuente.setBold(true);
        b->setFont(fuente);
    }
    // Enter moves between the boxes (the password box logs in once the
    // connection is named); elsewhere it presses "Conectar", the default
    // button, unless the focus is on another button, which it then presses.
    for (QPushButton *b : {CmdRegistrar, CmdLineaComando, bcAceptar, bcCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    bcAceptar->setDefault(true);

    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    // Row -1 means that no item is current, as when llenarlist empties the list. Without the test
    // the boxes would be rewritten from a selection that does not exist.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0)
            lstBases_Click();
    });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] { lstBases_DblClick(); });
    connect(TxtUserPassword, &QLineEdit::textChanged, this, [this] { TxtUserPassword_Change(); });
    connect(TxtDbName, &QLineEdit::textChanged, this, [this] { TxtDbName_Change(); });
    connect(TxtServidor, &QLineEdit::textChanged, this, [this] { TxtServidor_Change(); });
    // TxtPuerto is not filtered, so Enter there goes on to the dialog and its default button.
    for (QWidget *w : std::initializer_list<QWidget *>{TxtUserId, TxtUserPassword, TxtDbName, TxtServidor, lstBases})
        w->installEventFilter(this);

    // Runs last because it selects a row in the list: the signal connected above is what carries
    // that entry into the boxes. Values a caller writes after construction replace the ones loaded
    // here.
    Form_Load();
}

frmAcceso::~frmAcceso() = default;

QString frmAcceso::DireccionWeb()
{
    return QStringLiteral("www.briscanet.com.ar");
}

QString frmAcceso::ProgramaRegistroDSN()
{
    return QStringLiteral("RegistroDSN");
}

QString frmAcceso::RutaAccesoDirecto()
{
    QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return BriscaNet2::Funciones().AgregaBarra(escritorio) + NombrePrograma() + QStringLiteral(".desktop");
}

// Translates raw events into the box handlers, passing Enter from either key as 13. Returning true
// consumes the event, so Enter in a box does not also press the dialog's default button. Keys in
// the list and the focus event are not consumed and still get their normal handling.
bool frmAcceso::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (obj == lstBases) {
            // Runs before the list sees the key, so it reloads the row that is current at that
            // moment. If the key then moves the selection, currentRowChanged loads the new row.
            // Either way, edits made in the boxes are overwritten.
            lstBases_KeyDown(vb::VbKeyCode(k));
        } else if (enter) {
            if (obj == TxtUserId)
                TxtUserId_KeyPress(13);
            else if (obj == TxtUserPassword)
                TxtUserPassword_KeyPress(13);
            else if (obj == TxtDbName)
                TxtDbName_KeyPress(13);
            else if (obj == TxtServidor)
                TxtServidor_KeyPress(13);
            else
                return QDialog::eventFilter(obj, event);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && obj == TxtUserId) {
        TxtUserId_GotFocus();
    } else if (event->type() == QEvent::MouseButtonRelease && obj == Label8) {
        Label8_Click();
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// ---- Operations --------------------------------------------------------------

void frmAcceso::RegistrarBases()
{
    // The first connection used becomes the first registered one.
    if (!ModGlobal::ExisteArchivo(LBM_Common::ArchivoBasesDefault()))
        CmdRegistrar_Click();
}

// Returns true once the program has started and ended; its exit code is not examined. ErrDevuelto
// is written only when the start fails.
bool frmAcceso::EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto)
{
    // Started from its words (no shell), then waited for while window events run.
    QStringList partes = QProcess::splitCommand(Archivo);
    QProcess proceso;
    // An empty command starts nothing, and waitForStarted then returns false, so it is reported
    // like a program that could not be launched.
    if (!partes.isEmpty()) {
        const QString programa = partes.takeFirst();
        proceso.start(programa, partes);
    }
    if (!proceso.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // Waiting in slices of 50 ms lets DoEvents run between them, so the window keeps repainting.
    // It also means other handlers can run before this method returns.
    while (proceso.state() != QProcess::NotRunning) {
        proceso.waitForFinished(50);
        app::DoEvents();
    }
    return true;
}

void frmAcceso::llenarlist()
{
    // The path kept in rutaBases_ is also the one DatosBase searches, so this step has to come
    // before any entry is looked up.
    vb::RunSteps({[&] { rutaBases_ = LBM_Common::ArchivoBasesDefault(); },
                  [&] { lstBases->clear(); },
                  [&] {
                      // With no file the list stays empty and nothing is selected, so the boxes
                      // are left as they were. The return leaves only this step.
                      if (!ModGlobal::ExisteArchivo(rutaBases_))
                          return;
                      for (const auto &e : LBM_Common::LeeEntradas(rutaBases_)) {
                          if (!vb::Trim(e.Nombre).isEmpty())
                              lstBases->addItem(e.Nombre);
                      }
                      // Selecting the first entry fills the boxes (lstBases_Click).
                      if (lstBases->count() > 0)
                          lstBases->setCurrentRow(0);
                  }},
                 ModGlobal::ReporterManejaError(QStringLiteral("FormLoad")));
}

void frmAcceso::DatosBase(const QString &Nombre)
{
    vb::RunSteps({[&] {
                     LBM_Common::EntradaBase e;
                     // Calls the function in LBM_Common, not this method. When the name is not
                     // found the four fields keep the values of the entry found before.
                     if (LBM_Common::DatosBase(Nombre, e, rutaBases_)) {
                         servidor_ = e.Servidor;
                         base_ = e.Base;
                         usuario_ = e.Usuario;
                         clave_ = e.Clave;
                     }
                 }},
                 [](const vb::Error &e) {
                     ModGlobal::ManejaError(e, std::nullopt, QStringLiteral("DatosBase"));
                     return int(vb::RespAbortar);
                 });
}

// Tests the connection on a connection object of its own: the main
// database object is never closed or repointed by the dialog.
bool frmAcceso::ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                                  const QString &Password, const QString &Proveedor)
{
    bool ok = true;
    auto cnn = std::make_unique<ado::Connection>();
    const QString cadena = QStringLiteral("PROVIDER=") + ado::ConnectionValue(Proveedor) + QStringLiteral(";") +
                           QStringLiteral("Server=") + ado::ConnectionValue(Servidor) + QStringLiteral(";") +
                           QStringLiteral("Database =") + ado::ConnectionValue(Dbname) + QStringLiteral(";") +
                           QStringLiteral("UId=") + ado::ConnectionValue(Usuario) + QStringLiteral(";") +
                           QStringLiteral("Pwd=") + ado::ConnectionValue(Password) + QStringLiteral(";");
    // The result starts as true and any failing step turns it false. Close is attempted even after
    // a failed Open, and a failure in Close alone also makes the test fail.
    auto paso = [&](const vb::Step &s) {
        if (!vb::TrySilently(s))
            ok = false;
    };
    paso([&] { cnn->Open(cadena, QString(), QString()); });
    paso([&] { cnn->Close(); });
    return ok;
}

void frmAcceso::AsignarDatosBase()
{
    QListWidgetItem *item = lstBases->currentItem();
    DatosBase(vb::Trim(item ? item->text() : QString()));
    QString servidor = servidor_;
    const int dos = servidor_.indexOf(QLatin1Char(':'));
    if (dos >= 0) {
        puerto_ = servidor_.mid(dos + 1);
        servidor = vb::UCase(vb::Trim(servidor_));
        // The colon is searched again because trimming can move it: in " srv:1500" it stands at 4
        // before the trim and at 3 after it.
        servidor = servidor.left(servidor.indexOf(QLatin1Char(':')));
    }
    TxtServidor->setText(servidor);
    // Choosing a connection empties the user and password boxes, so whatever was typed there
    // beforehand has to be typed again.
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(base_);
    TxtPuerto->setText(puerto_);
}

// Puts the box's prompt in when the box is blank or already shows it, and leaves a typed value
// alone. A null box is ignored.
void frmAcceso::MensajeInicial(QLineEdit *ObjTxt)
{
    // Writing the text below emits textChanged, whose handlers call this method again. The flag
    // makes that nested call return at once.
    if (!ObjTxt || cambiando_)
        return;
    QString marcador;
    // The password box matches none of these and gets an empty prompt: blank stays blank, and a
    // password made only of spaces is cleared.
    if (ObjTxt == TxtUserId)
        marcador = kPhUsuario;
    else if (ObjTxt == TxtDbName)
        marcador = kPhBase;
    else if (ObjTxt == TxtServidor)
        marcador = kPhServidor;
    const QString texto = ObjTxt->text();
    // A box already showing its prompt passes this test on purpose of the selection below, which
    // is renewed each time.
    if (texto != marcador && !vb::Trim(texto).isEmpty())
        return;
    cambiando_ = true;
    ObjTxt->setText(marcador);
    QPalette p = ObjTxt->palette();
    p.setColor(QPalette::Text, QColor(2, 0, 0));  // &H00000002
    ObjTxt->setPalette(p);
    // With the whole prompt selected, the next character typed replaces it instead of being added
    // to it.
    ObjTxt->setSelection(0, int(vb::Trim(ObjTxt->text()).size()));
    ObjTxt->update();
    cambiando_ = false;
}

// ---- Events ------------------------------------------------------------------

void frmAcceso::Form_Load()
{
    // The screen's own origin is added so that the dialog lands on the primary screen in a layout
    // of several. For a screen starting at x 1920 and 1000 wide, a dialog 600 wide goes to 1920 +
    // 500 - 300 = 2120.
    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.x() + r.width() / 2 - width() / 2, r.y() + r.height() / 2 - height() / 2);
    }
    // The list comes first because loading an entry empties the user box, which has no change
    // handler to restore its prompt. The calls after it fill in whatever is still blank.
    llenarlist();
    MensajeInicial(TxtUserId);
    MensajeInicial(TxtUserPassword);
    MensajeInicial(TxtDbName);
    MensajeInicial(TxtServidor);
}

void frmAcceso::bcAceptar_Click()
{
    // Both values are copied before RegistrarBases, since a registration reloads the list and
    // selecting its first entry empties these two boxes.
    ModGlobal::gUsuarioSistema = TxtUserId->text();
    ModGlobal::gClaveUsuario = TxtUserPassword->text();
    Aceptar = true;
    RegistrarBases();
    // The dialog closes as accepted whatever the registration came to.
    QDialog::accept();
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    QDialog::reject();
}

// Escape and closing the window arrive here, so they clear Aceptar just as the button does.
// bcCancelar_Click must call QDialog::reject by its full name, or the two methods would call each
// other without end.
void frmAcceso::reject()
{
    bcCancelar_Click();
}

void frmAcceso::CmdRegistrar_Click()
{
    bool fin = false;     // the registration stopped
    bool salto = false;   // an unexpected error: on with the registration program
    QString nombre;
    QString servidor;
    QString base;
    bool existe = false;

    // Decides how the sequence goes on after a failed step. An ignored error leaves the flags
    // alone, so the next steps run as usual. Any other error is shown and sets salto, which skips
    // the steps for port, test and registration but not the registration program or the list.
    auto reporter = [&](const vb::Error &e) -> int {
        if (ErrorIgnorado(e.Number))
            return vb::RespIgnorar;
        // The list of connections could not be written (a folder this station
        // may only read): said as it is, the log-in goes on without it.
        if (e.Source == QLatin1String("LBM_Common")) {
            ui::MsgBox(e.Description, ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            salto = true;
            return vb::RespIgnorar;
        }
        // A number that is not negative gets a space where the sign would stand: 53 becomes " 53",
        // while -53 stays "-53".
        const QString numero = e.Number >= 0 ? QStringLiteral(" ") + QString::number(e.Number)
                                              : QString::number(e.Number);
        ui::MsgBox(QStringLiteral("SQL Server start failed.  ") + QStringLiteral("\r") +
                       QStringLiteral("SQL-DMO error:  ") + numero + QStringLiteral(" ") + e.Description,
                   ui::vbOKOnly, QString());
        salto = true;
        return vb::RespIgnorar;
    };
    auto registra = [&] {
        // The suite's rule: the database name as database, user and password.
        LBM_Common::RegistraBase(nombre, base, base, base, servidor, QString(), false);
    };

    // A return leaves only its own step, never the sequence, so each later step has to test the
    // flags itself. A new step added here needs the same test.
    vb::RunSteps(
        {// 1. The key of the connection.
         [&] { nombre = LBM_Common::ClaveConexion(TxtDbName->text(), TxtServidor->text()); },
         // 2. Already registered: refused.
         [&] {
             if (LBM_Common::ConexionYaRegistrada(nombre))
                 fin = true;
         },
         // 3. The port.
         [&] {
             if (fin || salto)
                 return;
             // An amount of zero falls back to 1433, the default port of SQL Server.
             const vb::Currency n = BriscaNet2::Funciones().TextoAMoneda(TxtPuerto->text());
             puerto_ = n == vb::Currency() ? QStringLiteral("1433") : vb::CStr(n);
         },
         // 4. Trimmed boxes.
         [&] {
             if (fin || salto)
                 return;
             // The boxes are trimmed in place before servidor and base are read from them, so the
             // test and the registration both use the trimmed names.
             for (QLineEdit *t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
                 t->setText(vb::Trim(t->text()));
             servidor = TxtServidor->text();
             base = TxtDbName->text();
         },
         // 5. The connection test on a connection of its own.
         [&] {
             if (fin || salto)
                 return;
             // The upper-case name serves the test only; registra passes base on in the case it
             // was typed.
             const QString db = vb::UCase(base);
             existe = ExisteBaseDeDatos(servidor, db, DB_Dll::LoginUserFor(db), DB_Dll::LoginPasswordFor(db),
                                        QStringLiteral("SQLOLEDB"));
         },
         // 6. Registered.
         [&] {
             if (fin || salto || !existe)
                 return;
             registra();
         },
         // 7. The test failed: one more try with the typed user and password
         // as database login, again on an object of its own.
         [&] {
             if (fin || salto || existe)
                 return;
             DB_Dll prueba;
             prueba.gServidor = servidor;
             prueba.gUsuario = TxtUserId->text();
             prueba.gUserPassWord = TxtUserPassword->text();
             prueba.gDBName = TxtDbName->text();
             prueba.OpenServerADODB(false, ado::adUseClient, QString(), false, true);
             // A successful second try closes its connection before registering, and the return
             // keeps the failure message from showing. A failed one sets fin, so neither the
             // registration program nor the list reload follows.
             if (prueba.gOpenFlag) {
                 vb::ResumeNext({[&] { prueba.gCnn().Close(); }});
                 registra();
                 return;
             }
             ui::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                            QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                        ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
             fin = true;
         },
         // 8. The suite's data-source registration program, when present.
         [&] {
             if (fin)
                 return;
             const auto &f = BriscaNet2::Funciones();
             // The data folder is searched before the program's own folder. Leaving the loop at
             // the first hit keeps the program from being started twice when both folders hold it
             // or are the same.
             for (const QString &carpeta :
                  {f.AgregaBarra(app::DataFolder()), f.AgregaBarra(QCoreApplication::applicationDirPath())}) {
                 const QString programa = win1252::FindFile(carpeta, ProgramaRegistroDSN());
                 if (QFileInfo(programa).isFile()) {
                     ModGlobal::IniciaProceso(programa, {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") +
                                                         gBaseDatos().gDBName + QStringLiteral(";")});
                     break;
                 }
             }
         },
         // 10. The list again.
         [&] {
             // If the list has entries, reloading selects the first one, so the boxes then show
             // that connection and not necessarily the one just registered.
             if (!fin)
                 llenarlist();
         }},
        reporter);
}

void frmAcceso::CmdLineaComando_Click()
{
    // These two carry results between the steps: the first sets the path, the second composes the
    // text and the third writes it to disk.
    QString ruta;
    QString contenido;
    vb::RunSteps(
        {[&] { ruta = RutaAccesoDirecto(); },
         [&] {
             QString icono;
             const QIcon i = QApplication::windowIcon();
             if (!i.isNull()) {
                 icono = QDir(app::DataFolder()).filePath(NombrePrograma() + QStringLiteral(".png"));
                 // An icon that cannot be saved is not an error: the name is cleared and the
                 // shortcut is written without an Icon line.
                 if (!i.pixmap(64, 64).save(icono))
                     icono.clear();
             }
             contenido = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + NombrePrograma() +
                         QStringLiteral("\nExec=") + ArgumentoDesktop(QCoreApplication::applicationFilePath()) +
                         QStringLiteral("\nPath=") + QCoreApplication::applicationDirPath() +
                         (icono.isEmpty() ? QString() : QStringLiteral("\nIcon=") + icono) +
                         QStringLiteral("\nTerminal=false\n");
         },
         [&] {
             // The desktop folder may not exist yet, so it is created before the file is opened.
             // Truncate makes a repeated click replace the earlier shortcut.
             QDir().mkpath(QFileInfo(ruta).absolutePath());
             QFile archivo(ruta);
             // A failed open and a failed write both become error 75 with the path in its text,
             // which goes to the reporter given to RunSteps.
             if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                 archivo.write(contenido.toUtf8()) < 0)
                 throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta,
                                 QStringLiteral("frmAcceso"));
             archivo.close();
             // Many Linux desktops launch a .desktop file only when it is executable. The bits are
             // added to the permissions the file already has.
             archivo.setPermissions(archivo.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
         }},
        ModGlobal::ReporterManejaError(QStringLiteral("Click")));
}

void frmAcceso::Label8_Click()
{
    ModGlobal::AbreArchivoAsociado(QStringLiteral("https://") + DireccionWeb(), true);
}

void frmAcceso::lstBases_Click()
{
    AsignarDatosBase();
}

void frmAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::lstBases_KeyDown(int)
{
    AsignarDatosBase();
}

void frmAcceso::TxtUserId_GotFocus()
{
    MensajeInicial(TxtUserId);
}

void frmAcceso::TxtUserId_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        TxtUserPassword->setFocus();
}

void frmAcceso::TxtUserPassword_Change()
{
    MensajeInicial(TxtUserPassword);
}

void frmAcceso::TxtUserPassword_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return;
    // With the database and the server given (a registered connection, or
    // the values the caller proposes) the password is the last thing typed:
    // Enter logs in. Otherwise the next box still to fill takes the focus.
    const auto dado = [](const QLineEdit *caja, const QString &placeholder) {
        // A box that still shows its prompt counts as not given, even though it holds text.
        const QString t = vb::Trim(caja->text());
        return !t.isEmpty() && t != placeholder;
    };
    // Both values are required: with either one missing the focus goes to the database box, and
    // Enter there leads on to the server.
    if (dado(TxtDbName, kPhBase) && dado(TxtServidor, kPhServidor))
        bcAceptar->click();
    else
        TxtDbName->setFocus();
}

void frmAcceso::TxtDbName_Change()
{
    MensajeInicial(TxtDbName);
}

void frmAcceso::TxtDbName_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        TxtServidor->setFocus();
}

void frmAcceso::TxtServidor_Change()
{
    MensajeInicial(TxtServidor);
}

void frmAcceso::TxtServidor_KeyPress(int KeyAscii)
{
    // Only the focus moves here; a second Enter, now on the button, connects.
    if (KeyAscii == 13)
        bcAceptar->setFocus();
}

// ---- The start-up's dialog -------------------------------------------------

namespace ModGlobal {

namespace {
// Held by a plain pointer: a window left at the process's end is not
// destroyed after the application object is gone.
frmAcceso *&Forma()
{
    // Returning a reference to the pointer lets creation, release and the hide hook share one
    // variable, which stays null while no dialog exists.
    static frmAcceso *f = nullptr;
    return f;
}
} // namespace

frmAcceso &FormAcceso()
{
    if (!Forma()) {
        Forma() = new frmAcceso();
        // Destroys the dialog while the application object still exists. The dialog is also the
        // context of the connection, so releasing it earlier drops the connection, and a dialog
        // created later makes its own.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, Forma(), [] { ReleaseFormAcceso(); });
    }
    return *Forma();
}

void ReleaseFormAcceso()
{
    // Deleting a null pointer does nothing, so a second release is harmless. Clearing the pointer
    // lets FormAcceso build a new dialog later, but references it returned earlier are no longer
    // valid.
    delete Forma();
    Forma() = nullptr;
}

void InstalaDialogoAcceso()
{
    DB_Dll::setAskConnectionHook([](ConnectionAsk &ask) {
        frmAcceso &f = FormAcceso();
        // The dialog persists between requests, so the caller's values replace whatever the last
        // one left. Emptying the database or server box brings its prompt back through the change
        // handler.
        f.TxtDbName->setText(ask.TxtDbName);
        f.TxtServidor->setText(ask.TxtServidor);
        f.TxtUserId->setText(ask.TxtUserId);
        f.TxtUserPassword->setText(ask.TxtUserPassword);
        f.CboPlataformaDB->setCurrentIndex(ask.CboPlataformaDB);
        // Cleared before each showing, or an acceptance from an earlier round could be reported
        // for this one.
        f.Aceptar = false;
        ui::ShowModal(&f);
        ask.Aceptar = f.Aceptar;
        // After a cancel the caller's values stay exactly as they were passed in.
        if (f.Aceptar) {
            ask.TxtDbName = f.TxtDbName->text();
            ask.TxtServidor = f.TxtServidor->text();
            ask.TxtUserId = f.TxtUserId->text();
            ask.TxtUserPassword = f.TxtUserPassword->text();
            ask.CboPlataformaDB = f.CboPlataformaDB->currentIndex();
        }
    });
    DB_Dll::setHideAskHook([] {
        // Tests the pointer instead of calling FormAcceso, which would create a dialog only to
        // hide it.
        if (Forma())
            Forma()->hide();
    });
}

} // namespace ModGlobal
