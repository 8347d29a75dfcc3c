// The selection grid of the item lookup window: its controls, the floating
// editor over its cells, the keys that move it, emptying and totals, and
// adding items from the list, the similar items and the catalogue.
#include "items/FrmConsArticulos.h"
#include "items/FrmArtAlta.h"
#include "items/FrmConsArticulos_Seleccion.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace {

// Runs the selection grid MSFlexGrid2, whose cells are edited through one floating line edit,
// txtEdit2. CreaSeleccion builds the controls and joins them to their handlers, so the grid, the
// list and the text fields must exist before it runs. A typed character or a double click opens
// the editor through MsflexGridEdt; Enter and the vertical arrows go through validation to
// EditKeyCode, which stores the text before the current cell changes. Items from the list, the
// similar items and the catalogue all end in Insertar, after RechazaCantidad has accepted their
// quantity.
BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

// Runs a function for the events of the controls it watches.
class Filtro : public QObject {
public:
    // The parent owns the filter, so a function that captures a window should come with that
    // window as parent; otherwise it could be called after the window is gone.
    Filtro(QObject *parent, std::function<bool(QObject *, QEvent *)> f) : QObject(parent), f_(std::move(f)) {}
    // A true result stops the event here; with false the watched control still handles it.
    bool eventFilter(QObject *obj, QEvent *e) override { return f_(obj, e); }

private:
    std::function<bool(QObject *, QEvent *)> f_;
};

void ColoresFoco(QLineEdit *caja, bool conFoco)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, conFoco ? vb::OleColor(ModGlobal::gColorFondo) : QColor(Qt::white));
    p.setColor(QPalette::Text, conFoco ? vb::OleColor(ModGlobal::gColorLetra) : QColor(Qt::black));
    caja->setPalette(p);
}

} // namespace

namespace seleccion {

// Turns a database flag into the text a cell holds, so a null never reaches the grid: 1 gives
// "-1", while 0, null and blank give "0". A value that CBool cannot convert also gives "0",
// because the error is swallowed and cierto keeps its starting false.
QString Bandera(const QVariant &valor)
{
    if (valor.isNull() || F().ValorCampo(valor).isEmpty())
        return QStringLiteral("0");
    bool cierto = false;
    vb::TrySilently([&] { cierto = vb::CBool(valor); });
    return cierto ? QStringLiteral("-1") : QStringLiteral("0");
}

// Separates three outcomes that callers treat differently: blank is a valid 0, a readable figure
// is its value, and unreadable or oversized text is nullopt. Code that stores or refuses
// quantities must test for nullopt; Numero is for callers that can take it as 0.
std::optional<double> Cantidad(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    try {
        const std::optional<double> v = vb::ReadFigure(t);
        if (!v)
            return std::nullopt;
        return vb::Currency::FromDouble(*v).toDouble();
    } catch (const vb::Error &) {
        return std::nullopt;  // beyond what a grid's amount keeps
    }
}

// The empty result means the text was accepted, and that includes a blank box, since Cantidad
// reads blank as 0.
QString CantidadRechazada(const QString &donde, const QString &texto)
{
    if (Cantidad(texto))
        return QString();
    return FrmArtAlta::CifraIlegible(donde, texto.trimmed());
}

// Lets a sum run over cells of any content: a cell holding "abc" simply adds 0.
double Numero(const QString &texto) { return Cantidad(texto).value_or(0); }

QString TextoPlano(double valor) { return vb::CStr(valor); }

QString NombreBorrador(const QString &nombre) { return QString(nombre).remove(QLatin1Char('\'')); }

// The routine name is copied into the returned function, which can therefore be kept and called
// after the argument has gone.
vb::Reporter SigueEnInvalida(const QString &rutina)
{
    return [rutina](const vb::Error &e) {
        if (e.Number == vb::ErrInvalidCall)
            return int(vb::RespIgnorar);
        return ModGlobal::ManejaError(e, std::nullopt, rutina);
    };
}

} // namespace seleccion

using seleccion::Numero;

// ---------------------------------------------------------------- controls

void FrmConsArticulos::CreaSeleccion()
{
    // The editor gets the same parent as the grid, so it can lie over the grid's cells and share
    // their page.
    QWidget *pagBorr = MSFlexGrid2->parentWidget();
    txtEdit2 = vb::Declare(new QLineEdit(pagBorr), QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->hide();

    // The draft's name and remarks, and the basket's commands.
    auto *pie = new QHBoxLayout;
    QLineEdit *nombre = txtFields[9];
    QLineEdit *detalle = txtFields[10];
    vb::SetDataField(nombre, QStringLiteral("NOMBRE"));
    vb::SetTag(nombre, QStringLiteral("V_CPTES_MODELO_CAB"));
    nombre->setMaxLength(50);
    nombre->setToolTip(QStringLiteral("Para guardar un borrador debe asignarle un nombre"));
    vb::SetDataField(detalle, QStringLiteral("DETALLE"));
    detalle->setMaxLength(50);
    // Both boxes leave the page's layout first because the new row takes them over, and a widget
    // belongs to one layout at a time.
    pagBorr->layout()->removeWidget(nombre);
    pagBorr->layout()->removeWidget(detalle);
    auto boton = [&](const QString &texto, const QString &nombreCtl, const QString &ayuda) {
        auto *b = vb::Declare(new QPushButton(texto, pagBorr), nombreCtl);
        // In a Qt dialog an auto-default button can answer an Enter pressed in another field, and
        // here Enter already has its own meaning in the boxes and the editor.
        b->setAutoDefault(false);
        b->setToolTip(ayuda);
        return b;
    };
    CmdGuardaBorrador = boton(QStringLiteral("Guardar"), QStringLiteral("CmdGuardaBorrador"),
                              QStringLiteral("Guarda Borrador"));
    CmdVaciar = boton(QStringLiteral("Vaciar"), QStringLiteral("CmdVaciar"),
                      QStringLiteral("Borra todos los Items ingresados"));
    CmdSolicitudCpra = boton(QStringLiteral("Generar Solicitud de Compra"), QStringLiteral("CmdSolicitudCpra"),
                             QStringLiteral("Genera una Solicitud de Compra "));
    pie->addWidget(new QLabel(QStringLiteral("Nombre borrador"), pagBorr));
    pie->addWidget(nombre, 1);
    pie->addWidget(new QLabel(QStringLiteral("Observaciones"), pagBorr));
    pie->addWidget(detalle, 1);
    pie->addWidget(CmdGuardaBorrador);
    pie->addWidget(CmdVaciar);
    pie->addWidget(CmdSolicitudCpra);
    // The cast is not checked at run time: the page's layout has to be a box layout. The same
    // holds for the window's own layout and the catalogue frame's layout below.
    static_cast<QBoxLayout *>(pagBorr->layout())->addLayout(pie);

    txtFields[7]->setMaxLength(4);

    // Descriptions of the header fields.
    auto *descripciones = new QHBoxLayout;
    LblDescLPrecios = vb::Declare(new QLabel(this), QStringLiteral("LblDescLPrecios"));
    LblDescClasePrecio = vb::Declare(new QLabel(this), QStringLiteral("LblDescClasePrecio"));
    LblDescCondicionVenta = vb::Declare(new QLabel(this), QStringLiteral("LblDescCondicionVenta"));
    for (QLabel *l : {LblDescLPrecios, LblDescClasePrecio, LblDescCondicionVenta})
        descripciones->addWidget(l, 1);
    static_cast<QBoxLayout *>(layout())->insertLayout(1, descripciones);

    // The quantity frame of an item chosen in the list or the similar items.
    FrmCantidad = findChild<QGroupBox *>(QStringLiteral("FrmCantidad"));
    // The quantity frame must already exist under its object name and have a layout, since its
    // controls are parented to it and added to that layout.
    txtCantidad = vb::Declare(new QLineEdit(FrmCantidad), QStringLiteral("txtCantidad"));
    // This box is never shown and serves as a flag: text in it means that the pending quantity
    // belongs to the row chosen in the similar items, and empty means the list's selected item.
    // MuestraCantidad sets it and CmdAceptarCantidad_Click reads and clears it.
    TxtSimilarTmp = vb::Declare(new QLineEdit(FrmCantidad), QStringLiteral("TxtSimilarTmp"));
    TxtSimilarTmp->hide();
    CmdAceptarCantidad = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), FrmCantidad),
                                     QStringLiteral("CmdAceptarCantidad"));
    CmdCerrarCantidad = vb::Declare(new QPushButton(QStringLiteral("&Cancelar"), FrmCantidad),
                                    QStringLiteral("CmdCerrarCantidad"));
    for (QWidget *w : std::initializer_list<QWidget *>{txtCantidad, CmdAceptarCantidad, CmdCerrarCantidad})
        FrmCantidad->layout()->addWidget(w);

    // The catalogue's quantity buttons.
    cmdCatAgregar = vb::Declare(new QPushButton(QStringLiteral("+"), frmImgCatalogo), QStringLiteral("cmdCatAgregar"));
    cmdCatQuitar = vb::Declare(new QPushButton(QStringLiteral("-"), frmImgCatalogo), QStringLiteral("cmdCatQuitar"));
    cmdCatAdd = vb::Declare(new QPushButton(QStringLiteral("Agregar"), frmImgCatalogo), QStringLiteral("cmdCatAdd"));
    auto *cat = new QHBoxLayout;
    for (QPushButton *b : {cmdCatQuitar, cmdCatAgregar, cmdCatAdd}) {
        b->setAutoDefault(false);
        cat->addWidget(b);
    }
    static_cast<QBoxLayout *>(frmImgCatalogo->layout())->addLayout(cat);

    connect(CmdVaciar, &QPushButton::clicked, this, [this] { CmdVaciar_Click(); });
    connect(CmdGuardaBorrador, &QPushButton::clicked, this, [this] { CmdGuardaBorrador_Click(); });
    connect(CmdSolicitudCpra, &QPushButton::clicked, this, [this] { CmdSolicitudCpra_Click(); });
    connect(CmdAceptaCierra, &QPushButton::clicked, this, [this] { CmdAceptaCierra_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { cmdConsultar_Click(); });
    connect(CmdAceptarCantidad, &QPushButton::clicked, this, [this] { CmdAceptarCantidad_Click(); });
    connect(txtCantidad, &QLineEdit::returnPressed, this, [this] { CmdAceptarCantidad_Click(); });
    connect(CmdCerrarCantidad, &QPushButton::clicked, this, [this] { CmdCerrarCantidad_Click(); });
    connect(cmdCatAgregar, &QPushButton::clicked, this, [this] { cmdCatAgregar_Click(); });
    connect(cmdCatQuitar, &QPushButton::clicked, this, [this] { cmdCatQuitar_Click(); });
    connect(cmdCatAdd, &QPushButton::clicked, this, [this] { cmdCatAdd_Click(); });
    // A list item chosen with a double click asks for its quantity, as Enter
    // on the list and a chosen similar item do.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *) { MuestraCantidad(false); });
    connect(this, &FrmConsArticulos::CantidadPedida, this, [this](bool similares) { MuestraCantidad(similares); });
    connect(MSFlexGrid2, &vb::MSFlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(MSFlexGrid2, &vb::MSFlexGrid::EnterCell, this, [this] { MSFlexGrid2_EnterCell(); });
    connect(MSFlexGrid2, &vb::MSFlexGrid::LeaveCell, this, [this] { MSFlexGrid2_LeaveCell(); });
    connect(MSFlexGrid2, &vb::MSFlexGrid::DblClick, this, [this] { MSFlexGrid2_DblClick(); });
    connect(MSFlexGrid2, &vb::MSFlexGrid::KeyPress, this, [this](int k) { MSFlexGrid2_KeyPress(k); });

    // One filter serves the editor, the grid and the text fields; FiltroSeleccion tells them apart
    // by comparing pointers.
    auto *filtro = new Filtro(this, [this](QObject *o, QEvent *e) { return FiltroSeleccion(o, e); });
    txtEdit2->installEventFilter(filtro);
    MSFlexGrid2->installEventFilter(filtro);
    for (const auto &[i, campo] : txtFields)
        campo->installEventFilter(filtro);
}

bool FrmConsArticulos::FiltroSeleccion(QObject *obj, QEvent *e)
{
    // The filter sees focus events before the control does and returns false for them, so the
    // control still does its own focus work. CampoActivo follows the last text field entered.
    if (e->type() == QEvent::FocusIn) {
        if (obj == txtEdit2)
            txtEdit2_GotFocus();
        else if (obj == MSFlexGrid2)
            MSFlexGrid2_GotFocus();
        else if (auto *campo = qobject_cast<QLineEdit *>(obj))
            CampoActivo = campo;
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        if (obj == txtEdit2)
            ColoresFoco(txtEdit2, false);
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const int codigo = vb::VbKeyCode(k);
    if (obj == txtEdit2) {
        // Enter, Esc, Up and Down are handled in full here and swallowed, so the line edit does
        // not act on them a second time.
        if (codigo == 13 || codigo == 27 || codigo == 38 || codigo == 40) {
            txtEdit2_KeyDown(codigo, vb::VbShift(k));
            return true;
        }
        // Keys that give no single printable character, such as Backspace or the left arrow, stay
        // with the line edit's normal editing.
        if (k->text().size() != 1 || k->text().at(0).unicode() < 32)
            return false;
        int ascii = k->text().at(0).unicode();
        const int original = ascii;
        txtEdit2_KeyPress(ascii);
        // txtEdit2_KeyPress may change the character through its reference. An unchanged one is
        // left for the line edit to insert, a changed one is inserted here in its place, and 0
        // drops the key. With "," as separator, typing "." inserts ",", and a second "." in "1,5"
        // does nothing.
        if (ascii == original)
            return false;
        if (ascii != 0)
            txtEdit2->insert(QString(QChar(ascii)));
        return true;
    }
    // Enter in a watched text field goes to txtFields_KeyDown and no further.
    if (codigo == 13)
        if (auto *campo = qobject_cast<QLineEdit *>(obj); campo && campo != txtCantidad) {
            txtFields_KeyDown(campo, codigo, vb::VbShift(k));
            return true;
        }
    return false;
}

ClsCmnCptes &FrmConsArticulos::Comprobantes()
{
    // Created on first use and kept for the life of the window, so the grid routines share one
    // object and the returned reference stays valid between calls.
    if (!cmnCptes_)
        cmnCptes_ = std::make_unique<ClsCmnCptes>();
    return *cmnCptes_;
}

// ---------------------------------------------------------------- layout

void FrmConsArticulos::InicializaGrids()
{
    // The steps run in this order because the widening needs the captions that the first step puts
    // in place. An invalid call in one step does not stop the next ones, so the editor still ends
    // up hidden.
    vb::RunSteps({[&] {
                      Comprobantes().InicializaGrids(nullptr, MSFlexGrid2, nullptr, nullptr, txtEdit2, nullptr, this,
                                                     QStringLiteral("IR"));
                  },
                  // Each shown column shows its caption whole.
                  [&] { MSFlexGrid2->WidenColumnsToCaptions(); },
                  [&] { txtEdit2->hide(); }},
                 seleccion::SigueEnInvalida(QStringLiteral("Inicializa")));
}

// ---------------------------------------------------------------- editor

void FrmConsArticulos::MsflexGridEdt(vb::MSFlexGrid *MsFlexGrid, QLineEdit *Edt, int KeyAscii)
{
    // Row and column are read once, so every step below works on the cell that was current when
    // the key or double click arrived.
    const int fila = MsFlexGrid->Row();
    const int col = MsFlexGrid->Col();
    // The locked columns apply to the selection grid alone, recognised by its control name
    // whatever the case. In a locked column the method returns before touching the editor, so the
    // key has no effect.
    if (vb::Name(MsFlexGrid).compare(QStringLiteral("msflexgrid2"), Qt::CaseInsensitive) == 0) {
        if (col == colDescripcion || col == 13 || col == colImporte || col == colTotal || col == colImpuestos)
            return;
        // A row without an item takes no quantity.
        if (col == colCantidad && MsFlexGrid->TextMatrix(fila, colCodigo).trimmed().isEmpty())
            return;
    }
    // Each step runs even if an earlier one raised an error, so a failed stock lookup still leaves
    // the editor ready. Focus comes last because it fires txtEdit2_GotFocus, which expects the
    // editor to be filled and placed.
    vb::ResumeNext({
        [&] { vb::TextoInicialEditor(*MsFlexGrid, Edt, fila, col, KeyAscii); },
        [&] { vb::UbicaEditorEnCelda(*MsFlexGrid, Edt); },
        // After the text: a longer cell text is not cut by the length limit.
        [&] { Comprobantes().TextPropiedades(Edt, col); },
        [&] {
            // The available stock is looked up again whenever a cell is opened for editing, from
            // the row's own warehouse, item and unit cells, so a change in any of them shows at
            // the next edit.
            const double stock = Stock::ControlStock(MsFlexGrid->TextMatrix(fila, colDeposito),
                                                     MsFlexGrid->TextMatrix(fila, colCodigo),
                                                     MsFlexGrid->TextMatrix(fila, colUnidad).trimmed());
            MsFlexGrid->SetTextMatrix(fila, colStockDisponible, seleccion::TextoPlano(stock));
        },
        [&] { vb::MuestraCeldaActual(*MsFlexGrid); },
        [&] { Edt->setFocus(); },
    });
}

void FrmConsArticulos::txtEdit2_GotFocus()
{
    // Reapplies the column's text properties on every focus, because the same editor serves all
    // the columns.
    CampoActivo = txtEdit2;
    vb::ResumeNext({[&] { Comprobantes().TextPropiedades(txtEdit2, MSFlexGrid2->Col()); },
                    [&] { ColoresFoco(txtEdit2, true); }});
}

void FrmConsArticulos::txtEdit2_KeyPress(int &KeyAscii)
{
    // Makes either decimal key produce the regional separator. In the code column both characters
    // stay as typed, since a code may contain them.
    if (MSFlexGrid2->Col() == colCodigo || (KeyAscii != ',' && KeyAscii != '.'))
        return;
    const QString separador = BriscaNet2::ClsControles().SeparadorDecimal();
    if (separador.isEmpty())
        return;
    // A number takes one separator, so a further one is turned into 0, which the filter reads as
    // "drop this key".
    if (txtEdit2->text().trimmed().contains(separador))
        KeyAscii = 0;
    else
        KeyAscii = separador.at(0).unicode();
}

void FrmConsArticulos::txtEdit2_KeyDown(int KeyCode, int Shift)
{
    (void)Shift;
    // Esc leaves the cell as it was; Enter and the vertical arrows confirm
    // the value before the editor moves.
    if (KeyCode == 27) {
        EditKeyCode(MSFlexGrid2, txtEdit2, KeyCode, 0);
        return;
    }
    if (!BriscaNet2::ClsControles().EsTeclaEnter(KeyCode) && KeyCode != 38 && KeyCode != 40)
        return;
    // When HuboError is set after the validation, the editor stays open with its text and the
    // current cell does not move, so the user can correct the value.
    CampoValida(txtEdit2);
    if (HuboError)
        return;
    EditKeyCode(MSFlexGrid2, txtEdit2, KeyCode, 0);
}

void FrmConsArticulos::EditKeyCode(vb::MSFlexGrid *MsFlexGrid, QLineEdit *Edt, int KeyCode, int Shift)
{
    (void)Shift;
    // The grid takes the focus and the editor's text is stored (or, for Esc,
    // dropped) before the cell moves, whatever the order of focus events.
    auto foco = [&](bool guarda) {
        // Hiding is what drops the text: MSFlexGrid2_LeaveCell stores the editor's content only
        // while the editor is not hidden.
        if (!guarda)
            Edt->hide();
        MsFlexGrid->setFocus();
        // Called directly as well as through the focus event, in case that event comes late or not
        // at all. Whichever call runs first stores the text and hides the editor, so the second
        // finds nothing to store.
        MSFlexGrid2_GotFocus();
        app::DoEvents();
    };
    auto siguienteFila = [&] {
        // Goes to the code cell of the next row and adds a row when there is none. With 5 rows and
        // the current row 4, the grid grows to 6 and the cursor lands on row 5.
        if (MsFlexGrid->Row() < MsFlexGrid->Rows() - 1) {
            MsFlexGrid->SetRowCol(MsFlexGrid->Row() + 1, colCodigo);
        } else {
            MsFlexGrid->SetRows(MsFlexGrid->Rows() + 1);
            MsFlexGrid->SetRowCol(MsFlexGrid->Rows() - 1, colCodigo);
        }
    };
    std::vector<vb::Step> pasos;
    switch (KeyCode) {
    // Enter follows the order of data entry: from the code to the quantity, from the quantity or
    // the total to the next row's code, and from other columns one cell to the right.
    case 13:
        pasos = {[&] { foco(true); },
                 [&] {
                     switch (MsFlexGrid->Col()) {
                     case colCantidad:
                     case colTotal:
                         siguienteFila();
                         break;
                     case colCodigo:
                         MsFlexGrid->SetCol(colCantidad);
                         break;
                     default:
                         MsFlexGrid->SetCol(MsFlexGrid->Col() + 1);
                     }
                 }};
        break;
    case 27:
        // Esc has this single step of its own, so the current cell stays where it was.
        pasos = {[&] { foco(false); }};
        break;
    case 38:
        pasos = {[&] { foco(true); },
                 [&] {
                     // Up stops at the first row below the fixed ones and keeps the column.
                     if (MsFlexGrid->Row() > MsFlexGrid->FixedRows())
                         MsFlexGrid->SetRow(MsFlexGrid->Row() - 1);
                 }};
        break;
    case 40:
        pasos = {[&] { foco(true); },
                 [&] {
                     // Down returns to the code column and, unlike Enter, does not add a row at
                     // the end.
                     if (MsFlexGrid->Row() < MsFlexGrid->Rows() - 1)
                         MsFlexGrid->SetRowCol(MsFlexGrid->Row() + 1, colCodigo);
                 }};
        break;
    default:
        break;
    }
    // Added for every key, after the move, so that the cell finally reached is brought into view.
    // The steps capture locals by reference and therefore have to run before this method returns.
    pasos.push_back([&] { vb::MuestraCeldaActual(*MsFlexGrid); });
    vb::RunSteps(pasos, seleccion::SigueEnInvalida(QStringLiteral("EditKeyCode")));
}

// ---------------------------------------------------------------- grid events

void FrmConsArticulos::MSFlexGrid2_Click()
{
    // Click and EnterCell both refresh the item details, so they follow the mouse and the keyboard
    // alike. A row without an item passes an empty code.
    MuestraDatosArticulo(MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), colCodigo));
}

void FrmConsArticulos::MSFlexGrid2_EnterCell()
{
    MuestraDatosArticulo(MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), colCodigo));
}

void FrmConsArticulos::MSFlexGrid2_LeaveCell()
{
    // Leaving a cell stores the typed text as it stands, without validation.
    vb::ResumeNext({[&] { Comprobantes().TextPropiedades(txtEdit2, MSFlexGrid2->Col()); },
                    [&] { CampoActivo = txtEdit2; },
                    [&] {
                        // Row and Col must still be those of the cell being left, so this has to
                        // run before the grid moves. isHidden is true only for an editor hidden on
                        // purpose: one that is merely on a page out of view still counts as open,
                        // and its text is stored.
                        if (!txtEdit2->isHidden()) {
                            MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), MSFlexGrid2->Col(), txtEdit2->text());
                            txtEdit2->hide();
                        }
                    }});
}

// Focus coming back to the grid means that the user has finished with the editor, so it is handled
// like leaving the cell.
void FrmConsArticulos::MSFlexGrid2_GotFocus() { MSFlexGrid2_LeaveCell(); }

// 32 is the code of the space character, so a double click opens the editor just as pressing Space
// does.
void FrmConsArticulos::MSFlexGrid2_DblClick() { MsflexGridEdt(MSFlexGrid2, txtEdit2, 32); }

void FrmConsArticulos::MSFlexGrid2_KeyPress(int KeyAscii)
{
    // Delete is a key, not a character.
    if (KeyAscii == 127)
        return;
    MsflexGridEdt(MSFlexGrid2, txtEdit2, KeyAscii);
}

// ---------------------------------------------------------------- emptying and totals

void FrmConsArticulos::CmdVaciar_Click()
{
    // Any answer other than Yes, including closing the box, leaves the grid and the draft's fields
    // untouched.
    if (ui::MsgBox(QStringLiteral("Esta seguro de vaciar los datos de la pantalla actual?"), ui::vbYesNo,
                   QStringLiteral("Aviso al Operador!!!")) != ui::vbYes)
        return;
    InicializaGrids();
    txtFields[9]->clear();
    txtFields[10]->clear();
}

double FrmConsArticulos::ObtieneImporte() const
{
    // Row 0 holds the headings, so the sum starts at 1. Blank and unreadable totals add 0, which
    // also covers the empty row kept at the bottom.
    double total = 0;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        total += Numero(MSFlexGrid2->TextMatrix(r, colTotal));
    return total;
}

void FrmConsArticulos::ObtieneTotales(double &Items, double &TotCantidades) const
{
    // Both results are reset first, so the values passed in do not matter. Items counts rows with
    // a quantity other than 0, not units: quantities 2, 0 and 3 give Items = 2 and TotCantidades =
    // 5.
    Items = 0;
    TotCantidades = 0;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
        const double cantidad = Numero(MSFlexGrid2->TextMatrix(r, colCantidad));
        TotCantidades += cantidad;
        if (cantidad != 0)
            Items += 1;
    }
}

// ---------------------------------------------------------------- adding items

void FrmConsArticulos::Insertar(const QString &codigo, bool esCatalogo)
{
    // Adds one item to the grid in two lookups: the first finds the code and takes the identifier
    // as the table holds it, the second reads the fields for the cells. A blank or unknown code
    // adds nothing.
    if (codigo.trimmed().isEmpty())
        return;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select * from v_ma_articulos where idarticulo = '") +
                                    F().FormatoSQL(codigo, 25) + QLatin1Char('\''),
                                rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return;
    const QString id = F().ValorCampo(rs.Value(QStringLiteral("IdArticulo"))).trimmed();
    gBaseDatos().CierraRecordset(rs);
    // A text that makes no number goes into the cell as typed, never as 0:
    // the purchase request refuses it by its line.
    const QString tecleado = F().ValorCampo(QVariant((esCatalogo ? txtCatcantidad : txtCantidad)->text()));
    // "abc" stays "abc" in the cell, while a blank box is a readable 0 and is written as "0".
    const std::optional<double> leida = seleccion::Cantidad(tecleado);
    const QString cantidad = leida ? seleccion::TextoPlano(*leida) : tecleado.trimmed();
    // The unit box as it stands now: moving through the grid shows other
    // items in the detail panel.
    const QString unidad = TxtUnidad->text();
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS with(nolock) WHERE IDARTICULO = '") +
                                    F().FormatoSQL(id, 25) + QLatin1Char('\''),
                                rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return;
    vb::MSFlexGrid &g = *MSFlexGrid2;
    // The last row is reused when its code cell is empty; otherwise a new one is added. With 2
    // rows and row 1 empty, the item goes into row 1.
    g.SetRow(g.Rows() - 1);
    if (!g.TextMatrix(g.Row(), colCodigo).isEmpty()) {
        g.SetRows(g.Rows() + 1);
        g.SetRow(g.Rows() - 1);
    }
    txtEdit2->setText(id);
    const int fila = g.Row();
    // Reads from the second recordset, which therefore stays open until the last cell has been
    // filled.
    auto valor = [&](const char *campo) { return rs.Value(QString::fromLatin1(campo)); };
    g.SetTextMatrix(fila, colCodigo, id);
    g.SetTextMatrix(fila, colDescripcion, F().ValorCampo(valor("Descripcion")).trimmed());
    g.SetTextMatrix(fila, colCantidad, cantidad);
    g.SetTextMatrix(fila, colUnidad, unidad);
    g.SetTextMatrix(fila, colImpuestos, F().ValorCampo(valor("Impuestos")));
    g.SetTextMatrix(fila, colExento, seleccion::Bandera(valor("Exento")));
    g.SetTextMatrix(fila, colPideSerie, seleccion::Bandera(valor("UsaSerie")));
    g.SetTextMatrix(fila, colPideLote, seleccion::Bandera(valor("UsaLote")));
    g.SetTextMatrix(fila, colPerecedero, seleccion::Bandera(valor("Perecedero")));
    g.SetTextMatrix(fila, colPideTalle, seleccion::Bandera(valor("UsaTalle")));
    g.SetTextMatrix(fila, colInsumosPorcentaje, seleccion::Bandera(valor("InsumosPorPorcentaje")));
    gBaseDatos().CierraRecordset(rs);
    // Leaves an empty row at the bottom, which the next call finds and fills and where the user
    // can type a code directly.
    g.SetRows(g.Rows() + 1);
}

void FrmConsArticulos::MuestraCantidad(bool Similares)
{
    // While the frame is open a second request is ignored, so a quantity being typed is not reset
    // to 1 and its source does not change.
    if (!FrmCantidad->isHidden())
        return;
    txtCantidad->setText(QStringLiteral("1"));
    // Cleared before the test so that a mark left by a cancelled similar item cannot redirect a
    // list item.
    TxtSimilarTmp->clear();
    if (Similares) {
        TxtSimilarTmp->setText(QStringLiteral("1"));
        LblDescripcion->setText(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 2));
    }
    // The size is settled before the position, because centring uses the frame's width and height:
    // a frame 300 wide on a page 800 wide goes to x = 250.
    FrmCantidad->adjustSize();
    QWidget *pagina = FrmCantidad->parentWidget();
    FrmCantidad->move((pagina->width() - FrmCantidad->width()) / 2, (pagina->height() - FrmCantidad->height()) / 2);
    FrmCantidad->show();
    FrmCantidad->raise();
    txtCantidad->show();
    txtCantidad->setFocus();
    // With the whole text selected, the first digit typed replaces the proposed 1.
    txtCantidad->selectAll();
}

namespace {

// The list's chosen item in dark blue and bold, with the chosen quantity in
// the column headed "Cantidad seleccionada".
void MarcaElegido(vb::ListView *lista, vb::ListItem *it, const QString &cantidad)
{
    // The colours stay on the item, so the list keeps showing what has been picked so far.
    const QColor azul(0, 0, 128);
    for (int c = 0; c < lista->columnCount(); ++c) {
        it->setForeground(c, azul);
        QFont f = it->font(c);
        f.setBold(true);
        it->setFont(c, f);
    }
    // Here the columns count from 1, while the Qt loop above counts from 0. Sub-items are numbered
    // one below their column, so column 3 is written as sub-item 2.
    for (int c = 1; c <= lista->ColumnCount(); ++c)
        if (lista->Column(c)->Text().trimmed().compare(QStringLiteral("Cantidad seleccionada"), Qt::CaseInsensitive) == 0)
            it->SetSubItems(c - 1, cantidad);
    lista->viewport()->update();
}

} // namespace

bool FrmConsArticulos::RechazaCantidad(QLineEdit *caja)
{
    // Returns true when the caller must stop. A blank box passes, since it reads as 0.
    const QString rechazo = seleccion::CantidadRechazada(QStringLiteral("La cantidad"), caja->text());
    if (rechazo.isEmpty())
        return false;
    ui::MsgBox(rechazo, ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al operador..."));
    // Putting the focus back is only a convenience, so an error in it does not alter the refusal.
    vb::TrySilently([&] {
        caja->setFocus();
        caja->selectAll();
    });
    return true;
}

void FrmConsArticulos::CmdAceptarCantidad_Click()
{
    // A quantity that makes no number is refused by its box: the frame stays
    // open and nothing is marked or added.
    if (RechazaCantidad(txtCantidad))
        return;
    // Shared by the steps below: the first chooses the item, the second inserts it. agrega is set
    // last in each branch, so an error halfway through the choice leaves it false and nothing is
    // added.
    QString codigo;
    bool agrega = false;
    vb::ResumeNext({
        [&] {
            // This leaves only the current step: a blank quantity adds nothing, but the frame
            // still closes.
            if (txtCantidad->text().trimmed().isEmpty())
                return;
            if (!TxtSimilarTmp->text().isEmpty()) {
                // Cleared at once so the mark serves for a single acceptance. The chosen row is
                // then highlighted in the similar grid, not in the list.
                TxtSimilarTmp->clear();
                vb::MSFlexGrid *similares = MSFlexGrid1;
                const int fila = similares->Row();
                codigo = similares->TextMatrix(fila, 1);
                similares->SetCellBackColor(fila, 1, QColor(0, 255, 255));
                similares->SetCellFontBold(fila, 1, true);
                agrega = true;
                return;
            }
            vb::ListItem *it = ListView1->SelectedItem();
            if (!it)
                return;
            codigo = it->Text();
            MarcaElegido(ListView1, it, txtCantidad->text().trimmed());
            agrega = true;
        },
        [&] {
            if (agrega)
                Insertar(codigo, false);
        },
        [&] { FrmCantidad->hide(); },
        [&] { ListView1->setFocus(); },
    });
}

void FrmConsArticulos::CmdCerrarCantidad_Click()
{
    // Hides the frame without touching the grid. The similar mark may remain set, and
    // MuestraCantidad clears it at the next opening.
    vb::ResumeNext({[&] { FrmCantidad->hide(); }, [&] { ListView1->setFocus(); }});
}

void FrmConsArticulos::cmdCatAdd_Click()
{
    // Unlike the quantity frame, a blank box is not skipped here: it passes the check and Insertar
    // writes it as 0.
    if (RechazaCantidad(txtCatcantidad))
        return;
    vb::ResumeNext({[&] {
        vb::ListItem *it = ListView1->SelectedItem();
        if (!it)
            return;
        MarcaElegido(ListView1, it, txtCatcantidad->text().trimmed());
        Insertar(it->Text(), true);
    }});
}

void FrmConsArticulos::cmdCatAgregar_Click()
{
    // Val gives 0 for a blank or non-numeric text, so the first press then shows 1.
    txtCatcantidad->setText(seleccion::TextoPlano(vb::Val(txtCatcantidad->text()) + 1));
}

void FrmConsArticulos::cmdCatQuitar_Click()
{
    // The catalogue quantity never goes below 0.
    const double n = vb::Val(txtCatcantidad->text());
    // The step is taken only when the result stays at 0 or above: 1 becomes 0, while 0.5 is left
    // as it is.
    if (n > 0 && n - 1 >= 0)
        txtCatcantidad->setText(seleccion::TextoPlano(n - 1));
}
