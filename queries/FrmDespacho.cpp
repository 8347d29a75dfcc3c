/*
 * Edits three texts in a modal dialog and hands them back through public members. The first show
 * copies the members into the boxes and picks one of two modes from Aduana: dispatch data, or a
 * single expiry date with the other boxes hidden. An event filter on the boxes and buttons routes
 * keys and focus changes to the handlers; a key code that comes back as zero counts as consumed.
 * Accepting reads the boxes back, completes or checks them for the mode, and closes when nothing
 * is lacking.
 */
#include "queries/FrmDespacho.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "lookup/Def_QConsulta_Tabla.h"
#include "shell/ModGlobal_Look.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Compared with Aduana, ignoring case, to select expiry mode; the whole text must match, without
// trimming.
const QString kPerecedero = QStringLiteral("PERECEDERO");
constexpr int kF2 = 113;
constexpr int kF5 = 116;
}

FrmDespacho::FrmDespacho(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmDespacho"));
    setWindowTitle(QStringLiteral("Información del Despacho"));

    // The position here becomes the control index, and the name is what Campo searches by. The
    // order on screen differs: Despacho comes first.
    const QString campos[] = {QStringLiteral("Origen"), QStringLiteral("Despacho"), QStringLiteral("Aduana")};
    for (int i = 0; i < 3; ++i) {
        auto *caja = vb::Declare(new QLineEdit(this), QStringLiteral("TxtFields"), QString(), campos[i], i);
        caja->installEventFilter(this);
        TxtFields.push_back(caja);
    }
    TxtFields[0]->setMaxLength(4);
    TxtFields[1]->setMaxLength(25);
    TxtFields[2]->setMaxLength(50);
    Label5.resize(5, nullptr);
    Label5[4] = vb::Declare(new QLabel(QStringLiteral("Despacho Nº"), this), QStringLiteral("Label5"), QString(), QString(), 4);
    Label5[0] = vb::Declare(new QLabel(QStringLiteral("Origen"), this), QStringLiteral("Label5"), QString(), QString(), 0);
    Label5[1] = vb::Declare(new QLabel(QStringLiteral("Aduana"), this), QStringLiteral("Label5"), QString(), QString(), 1);
    LblDesc = vb::Declare(new QLabel(QStringLiteral("..."), this), QStringLiteral("LblDesc"));
    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("CmdAceptar"));
    CmdConsultar = vb::Declare(new QPushButton(QStringLiteral("C&onsultar"), this), QStringLiteral("CmdConsultar"));
    CmdCancelar = vb::Declare(new QPushButton(QStringLiteral("&Cancelar"), this), QStringLiteral("CmdCancelar"));
    // Without auto-default, an Enter that reaches the dialog does not press one of these buttons.
    // They are filtered too so that F2 and F5 work while a button has the focus.
    for (QPushButton *b : {CmdAceptar, CmdConsultar, CmdCancelar}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }

    auto *marco = new QGroupBox(this);
    auto *filas = new QGridLayout(marco);
    filas->addWidget(Label5[4], 0, 0);
    filas->addWidget(TxtFields[1], 0, 1, 1, 2);
    filas->addWidget(Label5[0], 1, 0);
    filas->addWidget(TxtFields[0], 1, 1);
    filas->addWidget(LblDesc, 1, 2);
    filas->addWidget(Label5[1], 2, 0);
    filas->addWidget(TxtFields[2], 2, 1, 1, 2);
    TxtFields[0]->setFixedWidth(TxtFields[0]->fontMetrics().horizontalAdvance(QStringLiteral("XXXXXX")));
    auto *botones = new QHBoxLayout;
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdConsultar);
    botones->addWidget(CmdCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(marco);
    todo->addLayout(botones);
    // The dialog follows its layout's size hint, so it shrinks when expiry mode hides two rows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDespacho::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDespacho::cmdCancelar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmDespacho::cmdConsultar_Click);
}

// Defined here because the header only forward-declares ado::Recordset, and destroying the
// unique_ptr needs the complete type.
FrmDespacho::~FrmDespacho() = default;

// Returns nullptr for an unknown name. Form_Load, AsignarDatos and TomarDatos use the result
// unchecked, so their names must match those given in the constructor.
QLineEdit *FrmDespacho::Campo(const QString &nombre) const
{
    const std::vector<QWidget *> arreglo(TxtFields.begin(), TxtFields.end());
    const int i = BriscaNet2::Controles().IndiceCampo(nombre, arreglo);
    return i >= 0 && i < int(TxtFields.size()) ? TxtFields[i] : nullptr;
}

void FrmDespacho::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void FrmDespacho::Form_Load()
{
    // Later shows stop here: members changed after the first load reach the boxes only through
    // AsignarDatos, and the mode stays as it was.
    if (cargado_)
        return;
    cargado_ = true;
    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
    AsignarDatos();

    QLineEdit *despacho = Campo(QStringLiteral("Despacho"));
    vencimiento_ = Aduana.compare(kPerecedero, Qt::CaseInsensitive) == 0;
    if (!vencimiento_) {
        CmdConsultar->setVisible(true);
        Label5[4]->setText(QStringLiteral("Despacho Nro."));
        Label5[1]->setText(QStringLiteral("Aduana"));
        Label5[0]->setText(QStringLiteral("Origen"));
        Label5[1]->setVisible(true);
        Label5[0]->setVisible(true);
        Campo(QStringLiteral("Origen"))->setVisible(true);
        Campo(QStringLiteral("Aduana"))->setVisible(true);
        vb::SetTag(despacho, QString());
        despacho->setMaxLength(25);
    } else {
        CmdConsultar->setVisible(false);
        Label5[4]->setText(QStringLiteral("Vencimiento"));
        Label5[1]->clear();
        Label5[0]->clear();
        Label5[1]->setVisible(false);
        Label5[0]->setVisible(false);
        // With these boxes emptied, TomarDatos later sets Origen and Aduana to empty, so after an
        // expiry date is accepted the caller no longer finds PERECEDERO in Aduana.
        for (const char *nombre : {"Origen", "Aduana"}) {
            QLineEdit *caja = Campo(QString::fromLatin1(nombre));
            caja->setVisible(false);
            caja->clear();
        }
        LblDesc->setVisible(false);
        vb::SetTag(despacho, QStringLiteral("FECHA"));
        despacho->setMaxLength(10);
    }
}

void FrmDespacho::AsignarDatos()
{
    Campo(QStringLiteral("Despacho"))->setText(Despacho.trimmed());
    Campo(QStringLiteral("Origen"))->setText(Origen.trimmed());
    Campo(QStringLiteral("Aduana"))->setText(Aduana.trimmed());
    // The description follows the code; an empty code leaves it as it was.
    CampoValida(Campo(QStringLiteral("Origen")));
}

// Overwrites the three members even if the acceptance is then refused, so they may hold incomplete
// input while the dialog stays open.
void FrmDespacho::TomarDatos()
{
    Despacho = Campo(QStringLiteral("Despacho"))->text().trimmed();
    Origen = Campo(QStringLiteral("Origen"))->text().trimmed();
    Aduana = Campo(QStringLiteral("Aduana"))->text().trimmed();
}

void FrmDespacho::InicializaDatos()
{
    // Clears the members and leaves the boxes alone; after the Cancelar button the caller reads
    // three empty texts.
    Despacho.clear();
    Origen.clear();
    Aduana.clear();
}

// Shows the description of the typed origin code. It gives no verdict: an unknown code blanks the
// description but does not stop CmdAceptar_Click.
void FrmDespacho::CampoValida(QLineEdit *control)
{
    if (!control || vb::DataField(control).compare(QStringLiteral("Origen"), Qt::CaseInsensitive) != 0)
        return;
    if (control->text().trimmed().isEmpty())
        return;
    if (!rsOrigen_)
        rsOrigen_ = std::make_unique<ado::Recordset>();
    if (gBaseDatos().ExisteEnTabla(QStringLiteral("v_ta_origen"), control->text(), QStringLiteral("IdOrigen"),
                                   rsOrigen_.get(), 8, QString(), true))
        LblDesc->setText(BriscaNet2::Funciones().ValorCampo(rsOrigen_->Value(QStringLiteral("Descripcion"))));
    else
        LblDesc->clear();
}

void FrmDespacho::CmdAceptar_Click()
{
    TomarDatos();
    CampoValida(Campo(QStringLiteral("Origen")));
    if (!vencimiento_) {
        QString origen, aduana;
        // A known dispatch number fills in just the parts left blank. With Despacho "123", Origen
        // empty and Aduana "A", stored values "080" and "B" give Origen "080" and keep "A". If the
        // callback is not set or answers false, the next branch asks for the missing data.
        if (!Despacho.isEmpty() && (Origen.isEmpty() || Aduana.isEmpty()) && DespachoConocido &&
            DespachoConocido(Despacho, origen, aduana)) {
            if (Origen.isEmpty())
                Origen = origen;
            if (Aduana.isEmpty())
                Aduana = aduana;
        } else if (Origen.isEmpty() || Despacho.isEmpty() || Aduana.isEmpty()) {
            ui::MsgBox(QStringLiteral("Debe completar todos los campos"), ui::vbInformation, QStringLiteral("Atención"));
            return;
        }
    } else if (Despacho.isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe completar la fecha de vencimiento"), ui::vbInformation,
                   QStringLiteral("Atención"));
        return;
    }
    accept();
}

void FrmDespacho::cmdCancelar_Click()
{
    InicializaDatos();
    reject();
}

void FrmDespacho::cmdConsultar_Click()
{
    QString elegido;
    if (ConsultaTabla) {
        elegido = ConsultaTabla(QStringLiteral("v_ta_origen"));
    } else {
        QString tabla = QStringLiteral("v_ta_origen"), descripcion, codigo, extra, condicion;
        bool directa = true;
        Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, directa, condicion);
        elegido = codigo;
    }
    Campo(QStringLiteral("origen"))->setText(elegido.trimmed());
    // Acts as if Enter had been pressed in the box that last had the focus: that box is validated
    // and the focus moves on.
    int tecla = 13;
    txtFields_KeyDown(ultimoCampo_, tecla, 0);
}

void FrmDespacho::Form_KeyDown(int keyCode, int)
{
    if (keyCode == kF2)
        CmdAceptar_Click();
    else if (keyCode == kF5)
        cmdConsultar_Click();
}

// Keys other than Enter leave keyCode untouched. For Enter, validation runs before PasaAlSiguiente
// moves the focus.
void FrmDespacho::txtFields_KeyDown(int index, int &keyCode, int)
{
    if (!BriscaNet2::Controles().EsTeclaEnter(keyCode))
        return;
    CampoValida(TxtFields.at(index));
    BriscaNet2::Controles().PasaAlSiguiente(keyCode);
}

void FrmDespacho::txtFields_KeyPress(int index, int &keyAscii)
{
    BriscaNet2::Controles().FiltraTecla(TxtFields.at(index), keyAscii);
}

// Remembered for cmdConsultar_Click, because clicking its button takes the focus away from the
// box.
void FrmDespacho::txtFields_GotFocus(int index)
{
    ultimoCampo_ = index;
}

void FrmDespacho::txtFields_LostFocus(int index)
{
    TxtFields.at(index)->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
}

bool FrmDespacho::eventFilter(QObject *obj, QEvent *event)
{
    auto *caja = qobject_cast<QLineEdit *>(obj);
    // Buttons get -1, which keeps them out of the box handlers and leaves ultimoCampo_ at the last
    // box used.
    const int indice = caja ? vb::Index(caja) : -1;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const int codigo = vb::VbKeyCode(tecla);
        // The form sees every key first.
        if (codigo == kF2 || codigo == kF5) {
            Form_KeyDown(codigo, vb::VbShift(tecla));
            return true;
        }
        if (indice < 0)
            break;
        int abajo = codigo;
        txtFields_KeyDown(indice, abajo, vb::VbShift(tecla));
        if (abajo == 0)
            return true;
        const QString texto = tecla->text();
        // Keys that yield no single character, such as the arrows, skip the character filter and
        // go on to the box.
        if (texto.size() == 1) {
            int ascii = texto.at(0).unicode();
            const int antes = ascii;
            txtFields_KeyPress(indice, ascii);
            if (ascii == 0)
                return true;
            // The filter substituted another character: if 97 came back as 65, "A" is inserted
            // instead of "a" and the original key is swallowed.
            if (ascii != antes) {
                caja->insert(QString(QChar(char16_t(ascii))));
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        if (indice >= 0)
            txtFields_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0)
            txtFields_LostFocus(indice);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(obj, event);
}
