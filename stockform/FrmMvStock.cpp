/*
 * Builds the stock movements dialog and wires its events. The constructor first creates the
 * controls, then connects them, and the second step relies on the first having made them all. The
 * header boxes come from one table, kCampos, whose order gives each its index in txtFields and
 * lblFields. Campo finds a box by its data field name through IndiceCampo, remembering the answers
 * while an import memory is set. Apart from the window's starting size, no control is given a
 * position here.
 */
#include "FrmMvStock.h"

#include "Toolvex.h"
#include "FrmMvStock_Memoria.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2_DialogoArchivo.h"
#include "shell/BusquedaCodigo.h"
#include "shell/PictureBox.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>

namespace {

// One header box. The label is read as UTF-8 because captions carry accents and signs such as
// "Nº", while the data field and tag are read as Latin-1 and so should stay plain ASCII.
struct DefCampo {
    // The name IndiceCampo searches for. Two rows with the same name would leave the later one out
    // of reach, as the first match wins.
    const char *dataField;
    // In characters: SUCURSAL, NUMERO and LETRA take 4, 8 and 1, so a whole voucher number has 13.
    int maxLength;
    const char *tag;
    // Where it is null no label is created, and the entry in lblFields stays null.
    const char *label;   // nullptr: no caption of its own
};

// The header fields in index order.
const DefCampo kCampos[FrmMvStock::CantidadCampos] = {
    {"SUCURSAL", 4, "", "Nº de Comprobante"},
    {"NUMERO", 8, "", nullptr},
    {"LETRA", 1, "", nullptr},
    {"FECHA", 10, "Fecha", "Fecha:"},
    {"IdMotivoStock", 4, "V_TA_MotivoStock", "Motivo Stock:"},
    {"IdDeposito", 4, "V_TA_Deposito", "Deposito:"},
    {"IdDepositoDestino", 4, "V_TA_Deposito", "Deposito Destino:"},
    {"ControladoPor", 50, "", "Observaciones:"},
    {"TC_Origen", 100, "V_TA_Cpte", "Comprobante Origen:"},
    {"LETRA_O", 1, "", nullptr},
    {"NUMERO_O", 8, "", "Numero"},
    {"SUCURSAL_O", 4, "", nullptr},
    {"CuentaProveedor", 15, "vt_proveedores", "Proveedor"},
};

// For controls that need only a name. Those that also give a type name, a data field, an index or
// a tag call vb::Declare directly.
template <class W>
W *Control(W *w, const char *name)
{
    return vb::Declare(w, QString::fromLatin1(name));
}

} // namespace

// CreaControles must come before EnlazaEventos, which uses the control pointers and walks the
// children that exist at that moment.
FrmMvStock::FrmMvStock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMvStock"));
    setWindowTitle(QStringLiteral("Movimientos de Stock"));
    CreaControles();
    EnlazaEventos();
    // Opens wide enough for the header beside the company panel and for the
    // footer's check boxes; the resize rule still keeps its minimum.
    vb::SetWidth(this, 13200);
    vb::SetHeight(this, 8055);
}

// The controls need no delete: each is created under the form or one of its frames, and Qt
// destroys children with their parent.
FrmMvStock::~FrmMvStock() = default;

// Parents are made before their children. Among siblings Qt stacks the later one on top, so the
// order here also decides what covers what: FrmMarca comes after FrmEnc0 and so can lie over it.
void FrmMvStock::CreaControles()
{
    // A QDialog has no menu bar of its own, so this one is an ordinary child widget.
    BarraMenu = new QMenuBar(this);
    MnuOperaciones = BarraMenu->addMenu(QStringLiteral("&Operaciones"));
    MnuOperaciones->setObjectName(QStringLiteral("MnuOperaciones"));
    MnuGrabar = MnuOperaciones->addAction(QStringLiteral("Grabar"));
    MnuGrabar->setObjectName(QStringLiteral("MnuGrabar"));
    MnuGrabar->setShortcut(QKeySequence(Qt::Key_F2));
    MnuInsertarBorrador = MnuOperaciones->addAction(QStringLiteral("Insertar Articulos utilizando el Borrador de Carga"));
    MnuInsertarBorrador->setObjectName(QStringLiteral("MnuInsertarBorrador"));
    MnuInsertarBorrador->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    MnuGrabarColumnas = MnuOperaciones->addAction(QStringLiteral("Grabar configuracion ancho columnas"));
    MnuGrabarColumnas->setObjectName(QStringLiteral("MnuGrabarColumnas"));
    MnuPedirVtoPerecederos = MnuOperaciones->addAction(QStringLiteral("Pedir &vencimiento productos perecederos"));
    MnuPedirVtoPerecederos->setObjectName(QStringLiteral("MnuPedirVtoPerecederos"));
    // Being checkable, its tick is flipped by Qt before the triggered signal arrives; the
    // connection in EnlazaEventos allows for that.
    MnuPedirVtoPerecederos->setCheckable(true);
    MnuSalir = MnuOperaciones->addAction(QStringLiteral("&Salir"));
    MnuSalir->setObjectName(QStringLiteral("MnuSalir"));

    Toolvex1 = vb::Declare(new Toolvex(this), QStringLiteral("Toolvex1"), QStringLiteral("Toolvex"));

    // Header.
    FrmEnc0 = vb::Declare(new QFrame(this), QStringLiteral("FrmEnc"), QStringLiteral("Frame"), QString(), 0);
    CmbLista = Control(new QComboBox(FrmEnc0), "CmbLista");
    CmbLista->setToolTip(QStringLiteral("Comprobante a generar"));
    QFont fija(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint makes Qt choose another typewriter style font,
    // so the list's text keeps its fixed width.
    fija.setStyleHint(QFont::TypeWriter);
    CmbLista->setFont(fija);
    LblES = Control(new QLabel(FrmEnc0), "LblES");
    // Both arrays get their full size at once, filled with null, so that each field can be stored
    // by index. lblFields keeps null for fields without a caption, such as NUMERO and LETRA, and
    // must be tested before use.
    txtFields.resize(CantidadCampos, nullptr);
    lblFields.resize(CantidadCampos, nullptr);
    // The loop index is also the control's index, so the rows of kCampos must keep the order of
    // the form's field constants, such as fControladoPor.
    for (int i = 0; i < CantidadCampos; ++i) {
        const DefCampo &d = kCampos[i];
        // The observation field sits in the footer.
        QWidget *padre = i == fControladoPor ? nullptr : FrmEnc0;
        // The footer frame does not exist yet, so the observation box starts on the form itself
        // and is moved further down.
        auto *t = vb::Declare(new QLineEdit(padre ? padre : this), QStringLiteral("txtFields"), QStringLiteral("TextBox"),
                              QString::fromLatin1(d.dataField), i, QString::fromLatin1(d.tag));
        vb::SetMaxLength(t, d.maxLength);
        txtFields[size_t(i)] = t;
        if (d.label) {
            // The caption takes its box's parent, so the observation caption also starts on the
            // form and has to be moved with its box.
            auto *l = vb::Declare(new QLabel(QString::fromUtf8(d.label), t->parentWidget()), QStringLiteral("lblFields"),
                                  QStringLiteral("Label"), QString(), i);
            lblFields[size_t(i)] = l;
        }
    }
    txtFields[fCuentaProveedor]->setToolTip(
        QStringLiteral("Dato no obligatorio. Si no lo informa, el sistema tomará el proveedor segun el articulo."));
    lblDescMotivo = Control(new QLabel(QStringLiteral("..."), FrmEnc0), "lblDescMotivo");
    LblDescDeposito = Control(new QLabel(QStringLiteral("..."), FrmEnc0), "LblDescDeposito");
    CmdCargarOrigen = Control(new QPushButton(QStringLiteral("Cargar >>"), FrmEnc0), "CmdCargarOrigen");
    CmdCargar = Control(new QPushButton(QStringLiteral("&Cargar"), FrmEnc0), "CmdCargar");
    CmdBorrador = Control(new QPushButton(QStringLiteral("&Borrador"), FrmEnc0), "CmdBorrador");
    CmdverScan = Control(new QPushButton(QStringLiteral("Ver Scan"), FrmEnc0), "CmdverScan");
    CmdDespacho = Control(new QPushButton(QStringLiteral("Lote/Despacho"), FrmEnc0), "CmdDespacho");

    // Grid and its editor.
    Label2 = Control(new QLabel(QStringLiteral("&Artículos"), this), "Label2");
    MSFlexGrid2 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid2"), QStringLiteral("MSFlexGrid"));
    // Column 0 is the line's article code, edited like any cell: no fixed
    // column, so a click on a code cell makes that cell the current one.
    MSFlexGrid2->SetFixedCols(0);
    // With the buddy set, Alt+A from the label's "&A" moves the focus to the grid.
    Label2->setBuddy(MSFlexGrid2);
    // A single editor serves the grid. It is a child of the form, not of the grid, and its being
    // hidden is what tells the search's cancel handler that no edit is open.
    txtEdit2 = vb::Declare(new QLineEdit(this), QStringLiteral("txtEdit2"), QStringLiteral("TextBox"));
    txtEdit2->setFrame(false);
    txtEdit2->hide();

    // Footer.
    FrmPie = vb::Declare(new QFrame(this), QStringLiteral("FrmPie"), QStringLiteral("Frame"));
    // Both move now that the footer exists. They remain the same objects, so their entries in
    // txtFields and lblFields stay valid.
    txtFields[fControladoPor]->setParent(FrmPie);
    lblFields[fControladoPor]->setParent(FrmPie);
    ChkStockDeposito = Control(new QCheckBox(QStringLiteral("Consultar Stock del deposito actual"), FrmPie), "ChkStockDeposito");
    ChkBarCode = Control(new QCheckBox(QStringLiteral("IMPRIMIR CODIGOS DE BARRA"), FrmPie), "ChkBarCode");
    ChkCodigoBarra = Control(new QCheckBox(QStringLiteral("Modalidad Lector Codigo de Barra"), FrmPie), "ChkCodigoBarra");
    chkMarca = Control(new QCheckBox(QStringLiteral("Marca"), FrmPie), "chkMarca");
    LblMensaje = Control(new QLabel(FrmPie), "LblMensaje");
    LblMensaje->hide();
    static const char *const kInfo[] = {"Presentación", "Marca", "Saldo de Stock", "Mensaje"};
    // The index gives each label its role, as its tooltip says: 0 presentation, 1 brand, 2 stock
    // balance, 3 message. The text list and the count of 4 must change together.
    for (int i = 0; i < 4; ++i) {
        auto *l = vb::Declare(new QLabel(FrmPie), QStringLiteral("lblStockInfo"), QStringLiteral("Label"), QString(), i);
        l->setToolTip(QString::fromUtf8(kInfo[i]));
        lblStockInfo.push_back(l);
    }
    StatusBar1 = vb::Declare(new vb::StatusBar(FrmPie), QStringLiteral("StatusBar1"), QStringLiteral("StatusBar"));
    StatusBar1->AddPanel(QStringLiteral("1"), QString(), 1);
    StatusBar1->hide();
    picStatus = Control(new PictureBox(FrmPie), "picStatus");
    picStatus->hide();

    // Brand entry, over the lower part of the header.
    FrmMarca = vb::Declare(new QFrame(this), QStringLiteral("FrmMarca"), QStringLiteral("Frame"));
    // The rule names the frame by its object name so that only the frame turns green; a bare
    // background would pass to the controls inside it. Renaming the frame would lose the colour.
    FrmMarca->setStyleSheet(QStringLiteral("#FrmMarca { background: #00ff00; }"));
    FrmMarca->hide();
    LblMarcaTitulo = Control(new QLabel(QStringLiteral("MARCA / COD.PROV.                DESCRIPCION                CANTIDAD"), FrmMarca),
                             "LblMarcaTitulo");
    // Index -1, as this box belongs to no control array. The brand boxes are not in txtFields, so
    // Campo does not find them by data field.
    TxtMarca_Nombre = vb::Declare(new QLineEdit(FrmMarca), QStringLiteral("TxtMarca_Nombre"), QStringLiteral("TextBox"),
                                  QStringLiteral("DESCRIPCION"), -1, QStringLiteral("Marca"));
    TxtMarca_Nombre->setToolTip(QStringLiteral("Ingrese la Marca buscada"));
    TxtMarca_CodArtProv = vb::Declare(new QLineEdit(FrmMarca), QStringLiteral("TxtMarca_CodArtProv"), QStringLiteral("TextBox"),
                                      QStringLiteral("CodArtProveedor"), -1, QStringLiteral("ArticuloMarca"));
    TxtMarca_CodArtProv->setToolTip(QStringLiteral("Ingrese el codigo de articulo del proveedor segun la marca"));
    LblDescArticulo = Control(new QLabel(QStringLiteral("..."), FrmMarca), "LblDescArticulo");
    LblDescArticulo->setWordWrap(true);
    TxtMarca_Cantidad = vb::Declare(new QLineEdit(FrmMarca), QStringLiteral("TxtMarca_Cantidad"), QStringLiteral("TextBox"),
                                    QStringLiteral("Cantidad"));
    CmdAceptarMarca = Control(new QPushButton(QStringLiteral("Agregar"), FrmMarca), "CmdAceptarMarca");
    // A child of the form and not of FrmMarca, since Qt clips a child to its parent and the list
    // could not reach past the frame.
    ListBuscaTextual = Control(new QListWidget(this), "ListBuscaTextual");
    ListBuscaTextual->hide();
    TxtAux1 = vb::Declare(new QLineEdit(this), QStringLiteral("TxtAux1"), QStringLiteral("TextBox"));
    TxtAux1->hide();
    TxtAux2 = vb::Declare(new QLineEdit(this), QStringLiteral("TxtAux2"), QStringLiteral("TextBox"));
    TxtAux2->hide();

    // Code search, hidden until used.
    BusquedaCodigo1 = new BusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->hide();
    // A separate search for the grid's editor; cancelling this one also abandons the cell edit,
    // which the first does not do.
    BusquedaCodigo2 = new BusquedaCodigo(this);
    BusquedaCodigo2->setObjectName(QStringLiteral("BusquedaCodigo2"));
    BusquedaCodigo2->hide();

    // Company panel.
    FrmEmpresa = vb::Declare(new QFrame(this), QStringLiteral("FrmEmpresa"), QStringLiteral("Frame"));
    // Pushed in index order, so the position in LblEmpresa equals the control's index.
    for (int i = 0; i < 3; ++i)
        LblEmpresa.push_back(
            vb::Declare(new QLabel(FrmEmpresa), QStringLiteral("LblEmpresa"), QStringLiteral("Label"), QString(), i));
    PicLogo = Control(new PictureBox(FrmEmpresa), "PicLogo");
    imglogo = vb::Declare(new QLabel(FrmEmpresa), QStringLiteral("imglogo"), QStringLiteral("Image"));
    imglogo->hide();

    sbStatusBar = vb::Declare(new vb::StatusBar(this), QStringLiteral("sbStatusBar"), QStringLiteral("StatusBar"));
    // The key is wrapped in a QByteArray so that == compares the text; two plain char pointers
    // would be compared by address. MENSAJE passes 1 and the other panels 0.
    for (const char *k : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"})
        sbStatusBar->AddPanel(QString::fromLatin1(k), QString(), QByteArray(k) == "MENSAJE" ? 1 : 0);
}

// Connects signals in two ways, by name through `conecta` and by member pointer, then puts the
// event filter on the children. It is meant to run once: a second call would connect the handlers
// again and run them twice for each signal.
void FrmMvStock::EnlazaEventos()
{
    // Handlers of the other groups, wired when the class has them.
    auto conecta = [this](QObject *emisor, const char *senal, const char *metodo) {
        // Normalised to the form Qt stores, because indexOfMethod compares signatures as exact
        // text.
        const QByteArray firma = QMetaObject::normalizedSignature(metodo);
        // Finds only what Qt's meta-object knows, such as slots and Q_INVOKABLE methods. A
        // misspelt or undeclared name ends here without a warning, and the button simply does
        // nothing.
        const int i = metaObject()->indexOfMethod(firma.constData());
        if (i < 0)
            return;
        const int s = emisor->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(senal).constData());
        if (s < 0)
            return;
        QObject::connect(emisor, emisor->metaObject()->method(s), this, metaObject()->method(i));
    };
    // clicked has a default argument, so Qt also registers it without parameters and "clicked()"
    // is found by that name.
    conecta(CmdCargarOrigen, "clicked()", "CmdCargarOrigen_Click()");
    conecta(CmdCargar, "clicked()", "CmdCargar_Click()");
    conecta(CmdBorrador, "clicked()", "CmdBorrador_Click()");
    conecta(CmdDespacho, "clicked()", "CmdDespacho_Click()");
    conecta(chkMarca, "clicked()", "chkMarca_Click()");
    conecta(CmdAceptarMarca, "clicked()", "CmdAceptarMarca_Click()");
    conecta(ChkStockDeposito, "clicked()", "ChkStockDeposito_Click()");
    // The text goes by reference, so in a direct call on the same thread the handler can change
    // the emitter's own string. The reference must appear in both signatures.
    conecta(Toolvex1, "Event9(QString&)", "Toolvex1_Event9(QString&)");

    // This group's own handlers.
    connect(MSFlexGrid2, &vb::MSFlexGrid::DblClick, this, &FrmMvStock::MSFlexGrid2_DblClick);
    connect(MSFlexGrid2, &vb::MSFlexGrid::Click, this, &FrmMvStock::MSFlexGrid2_Click);
    connect(MSFlexGrid2, &vb::MSFlexGrid::KeyDown, this, &FrmMvStock::MSFlexGrid2_KeyDown);
    connect(MSFlexGrid2, &vb::MSFlexGrid::KeyPress, this, &FrmMvStock::MSFlexGrid2_KeyPress);
    connect(MSFlexGrid2, &vb::MSFlexGrid::LeaveCell, this, &FrmMvStock::MSFlexGrid2_LeaveCell);
    connect(MSFlexGrid2, &vb::MSFlexGrid::EnterCell, this, &FrmMvStock::MSFlexGrid2_EnterCell);
    // activated comes only from the user's choice; filling the list or setting its index from code
    // does not run CmbLista_Click.
    connect(CmbLista, &QComboBox::activated, this, [this](int) { CmbLista_Click(); });
    connect(CmdverScan, &QPushButton::clicked, this, &FrmMvStock::CmdverScan_Click);
    connect(MnuGrabar, &QAction::triggered, this, &FrmMvStock::MnuGrabar_Click);
    connect(MnuInsertarBorrador, &QAction::triggered, this, &FrmMvStock::MnuInsertarBorrador_Click);
    connect(MnuGrabarColumnas, &QAction::triggered, this, &FrmMvStock::MnuGrabarColumnas_Click);
    connect(MnuPedirVtoPerecederos, &QAction::triggered, this, [this] {
        // The handler flips the tick itself.
        MnuPedirVtoPerecederos->setChecked(pideVencimiento_);
        MnuPedirVtoPerecederos_Click();
    });
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoSeleccionado, this, [this] { BusquedaCodigo1_Event9(); });
    connect(BusquedaCodigo1, &BusquedaCodigo::FocoPerdido, this, &FrmMvStock::BusquedaCodigo1_LostFocus);
    connect(BusquedaCodigo2, &BusquedaCodigo::CodigoSeleccionado, this, [this] { BusquedaCodigo2_Event9(); });
    connect(BusquedaCodigo2, &BusquedaCodigo::FocoPerdido, this, &FrmMvStock::BusquedaCodigo2_LostFocus);
    // Esc in the grid's search abandons the edit it was opened from.
    connect(BusquedaCodigo2, &BusquedaCodigo::Cancelado, this, [this] {
        BusquedaCodigo2->hide();
        // 27 is Esc, with no shift state. The key went to the search and not to the editor, so it
        // is passed on by hand, and only while an edit is open.
        if (!txtEdit2->isHidden())
            txtEdit2_KeyDown(27, 0);
    });

    // Key preview and the focus events of every control; Enter belongs to
    // the fields, never to a default button.
    for (QWidget *w : findChildren<QWidget *>()) {
        // findChildren goes down through all levels, so controls inside frames are covered too. A
        // control created after this point gets no filter unless it is installed on it separately.
        w->installEventFilter(this);
        // Inside a QDialog push buttons are auto-default from the start, and Enter in a text box
        // would click one of them.
        if (auto *b = qobject_cast<QPushButton *>(w))
            b->setAutoDefault(false);
    }
    // One flag for each header box, all false at first. The size comes from txtFields, which
    // CreaControles has already filled.
    causaValidacion_.assign(txtFields.size(), false);
}

// Returns the first box whose data field matches, ignoring case and outer spaces, or -1. For
// example " numero " gives 1, while "NUMERO_O" gives 10, since the whole name must match. Test for
// -1 before using the result as an index.
int FrmMvStock::IndiceCampo(const QString &DataField) const
{
    for (size_t i = 0; i < txtFields.size(); ++i)
        if (vb::DataField(txtFields[i]).trimmed().compare(DataField.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Returns the header box for a data field, or null when there is none, so callers must test it.
// While memoriaImportacion_ is set, each name is searched once and then answered from its map;
// otherwise each call searches again. The kept pointers stay good because the boxes are created
// once, in the constructor.
QLineEdit *FrmMvStock::Campo(const QString &DataField) const
{
    MemoriaImportacion *m = memoriaImportacion_;
    if (m)
        if (const auto c = m->campos.constFind(DataField); c != m->campos.cend())
            return c.value();
    const int i = IndiceCampo(DataField);
    QLineEdit *campo = i < 0 ? nullptr : txtFields[size_t(i)];
    // A null answer is kept as well, so an unknown name is not searched again. The key is the name
    // exactly as given: "FECHA" and "fecha" may become two entries for the same box.
    if (m)
        m->campos.insert(DataField, campo);
    return campo;
}
