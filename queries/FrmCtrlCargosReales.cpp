/*
 * Lists a client's charges that still have a balance and lets the operator tick those to apply,
 * optionally lowering an amount. Form_Load prepares the columns and then reads the charges of
 * Cliente, which the caller must set before showing the window. Column 3 is the only store of the
 * amount to apply: CargarDatos writes it, CambiaImporte overwrites it and CmdAceptar_Click parses
 * it back. The ticked rows leave through the global ModGlobal::gCargosAAplicar. Esc accepts just
 * as the button does.
 */
#include "queries/FrmCtrlCargosReales.h"

#include "queries/FrmMenus.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <limits>

namespace {
const QString kTitulo = QStringLiteral("Control de Cargos Reales");

// Builds the error handler for one routine; the name is copied into the lambda, so the handler
// stays valid after this call returns.
vb::Reporter Maneja(const char *rutina)
{
    const QString nombre = QString::fromLatin1(rutina);
    return [nombre](const vb::Error &e) { return BriscaNet2::Funciones().ManejaError(e, 18, nombre); };
}
} // namespace

FrmCtrlCargosReales::FrmCtrlCargosReales(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCtrlCargosReales"));
    setWindowTitle(QStringLiteral("Control de cargos Reales"));
    Label1 = vb::Declare(new QLabel(kTitulo, this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont letra(QStringLiteral("Times New Roman"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    letra.setItalic(true);
    Label1->setFont(letra);
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::ToolTipBase);
    ListView1 = vb::Declare(new vb::ListView(this), QStringLiteral("ListView1"));
    ListView1->SetCheckboxes(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // row texts are never edited in place
    LblMensaje = vb::Declare(
        new QLabel(QStringLiteral("Puede modifcar el Importe a Aplicar, seleccionandolo con el boton derecho del mouse..."),
                   this),
        QStringLiteral("LblMensaje"));
    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("CmdAceptar"));
    CmdAceptar->setAutoDefault(false);
    // Set before the children are placed, because the title's width and the hint's position are
    // worked out from the window's size.
    resize(vb::TwipsToPixelsX(9615), vb::TwipsToPixelsY(4620));
    Label1->setGeometry(vb::TwipsToPixelsX(120), vb::TwipsToPixelsY(60), width() - vb::TwipsToPixelsX(240),
                        vb::TwipsToPixelsY(255));
    // Only the corner is fixed here; resizeEvent gives the list its size and the button its place.
    ListView1->move(vb::TwipsToPixelsX(120), vb::TwipsToPixelsY(360));
    // The hint runs over two lines beside the button rather than being cut.
    LblMensaje->setWordWrap(true);
    LblMensaje->setGeometry(vb::TwipsToPixelsX(120), height() - vb::TwipsToPixelsY(720), vb::TwipsToPixelsX(6500),
                            vb::TwipsToPixelsY(510));
    CmdAceptar->resize(vb::TwipsToPixelsX(1800), vb::TwipsToPixelsY(400));
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCtrlCargosReales::CmdAceptar_Click);
    // Qt delivers an item view's mouse presses to its viewport, so a filter on the list itself
    // would not see them.
    ListView1->viewport()->installEventFilter(this);
}

void FrmCtrlCargosReales::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

// Loads once, however often the window is shown. Columns come before data, since the rows are
// written into them by position.
void FrmCtrlCargosReales::Form_Load()
{
    if (cargado_)
        return;
    cargado_ = true;
    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
    InicializaGrid();
    CargarDatos();
}

void FrmCtrlCargosReales::InicializaGrid()
{
    struct Col {
        const char *titulo;
        int x;
    };
    static const Col cols[] = {{"Fecha", 14}, {"Matricula", 10}, {"Concepto", 25}, {"Importe Pendiente", 15},
                               {"Observaciones", 30}};
    std::vector<vb::Step> pasos{[this] {
        ListView1->ClearItems();
        ListView1->ClearColumns();
    }};
    for (const Col &c : cols)
        pasos.push_back([this, c] {
            // As wide as its letters, and never narrower than its caption
            // (drawn bold by the skins).
            QFont negrita = ListView1->header()->font();
            negrita.setBold(true);
            // The extra 16 pixels leave room around the bold caption; whichever of the two widths
            // is larger wins.
            const int px = std::max(fontMetrics().horizontalAdvance(QString(c.x, QLatin1Char('X'))),
                                    QFontMetrics(negrita).horizontalAdvance(QString::fromLatin1(c.titulo)) + 16);
            ListView1->AddColumn(QString::fromLatin1(c.titulo), vb::PixelsToTwipsX(px));
        });
    vb::RunSteps(pasos, Maneja("InicializaGrid"));
}

// Formats an amount for column 3. The text is read back later with TextoAMoneda, so any change of
// format must stay readable to it.
QString FrmCtrlCargosReales::Importe(vb::Currency c)
{
    return BriscaNet2::Funciones().AlineaDerecha(ModGlobal::FmtMoneda(c.toPlainString(), -1, false), 15);
}

// Fills title and rows in steps that share the local recordset by reference, which holds because
// they all run before this method returns.
void FrmCtrlCargosReales::CargarDatos()
{
    ado::Recordset rs;
    const auto &f = BriscaNet2::Funciones();
    vb::RunSteps(
        {[&] {
             Label1->setText(Cliente + QLatin1Char(' ') +
                             f.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("ma_cuentas"), Cliente,
                                                                  QStringLiteral("Descripcion"), QStringLiteral("Codigo"))));
         },
         [&] {
             // Charges with a zero balance are left out, but those with a NULL one are kept. The
             // nolock hint reads without waiting for other sessions' locks, so uncommitted data
             // may appear.
             gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CARGOSAPLICADOS  with(nolock)  WHERE CUENTA = '") +
                                             dbtext::DoblaComillas(Cliente) +
                                             QStringLiteral("' AND ((SALDO <> 0) OR (SALDO IS NULL))"),
                                         rs);
         },
         [&] {
             while (!rs.EOF_()) {
                 // The row's key is "D" followed by the charge's id, such as "D125";
                 // CmdAceptar_Click drops the letter to recover the number.
                 vb::ListItem *item = ListView1->Add(-1, QStringLiteral("D") + f.ValorCampo(rs.Value(QStringLiteral("id"))).trimmed(),
                                                     f.ValorCampo(rs.Value(QStringLiteral("fecha"))));
                 item->SetSubItems(1, f.ValorCampo(rs.Value(QStringLiteral("Matricula"))));
                 item->SetSubItems(2, f.ValorCampo(rs.Value(QStringLiteral("concepto"))));
                 // A NULL balance means the full amount is taken: Importe 1500 with Saldo NULL
                 // shows 1500, while Saldo 400 shows 400.
                 const QVariant saldo = rs.Value(QStringLiteral("Saldo"));
                 const vb::Currency pendiente =
                     f.TextoAMoneda(f.ValorCampo(saldo.isNull() ? rs.Value(QStringLiteral("Importe")) : saldo));
                 item->SetSubItems(3, Importe(pendiente));
                 item->SetSubItems(4, f.ValorCampo(rs.Value(QStringLiteral("Observaciones"))));
                 rs.MoveNext();
             }
         },
         [&] { gBaseDatos().CierraRecordset(rs); }},
        Maneja("CargarDatos"));
}

// Offers the menu only for a right click (button 2) on a ticked row, so the amount of an unticked
// charge cannot be changed from here.
void FrmCtrlCargosReales::ListView1_MouseDown(int button, int, int, int)
{
    vb::RunSteps({[&] {
                     vb::ListItem *sel = ListView1->SelectedItem();
                     if (!sel || button != 2 || !sel->Checked())
                         return;
                     FrmMenus &menus = FrmMenus::Instancia();
                     // The menu object is shared, so the previous answer is cleared; otherwise
                     // closing the menu without choosing could repeat an old "CambiarImporte".
                     menus.PRespuesta.clear();
                     menus.Popup(QStringLiteral("MNU_EmergenteXXVIII"), QCursor::pos());
                     if (menus.PRespuesta.compare(QStringLiteral("CambiarImporte"), Qt::CaseInsensitive) == 0)
                         CambiaImporte();
                 }},
                 Maneja("Listview1_MouseDown"));
}

// Replaces the amount in column 3 with a typed one, held to the amount the row shows now. After
// lowering 1000 to 600, the next change is therefore limited to 600.
void FrmCtrlCargosReales::CambiaImporte()
{
    vb::ListItem *sel = ListView1->SelectedItem();
    if (!sel)
        return;
    const auto &f = BriscaNet2::Funciones();
    const QString tope = sel->SubItems(3);
    const QString respuesta = ui::InputBox(QStringLiteral("Ingrese el Nuevo Importe debe ser Menor o Igual a ") + tope,
                                           kTitulo, tope);
    vb::Currency nuevo = f.TextoAMoneda(respuesta);
    const vb::Currency maximo = f.TextoAMoneda(tope);
    if (nuevo > maximo) {
        ui::MsgBox(QStringLiteral("El Importe debe ser menor o igual al Importe original"), ui::vbCritical,
                   QStringLiteral("Cambio de Importe"));
        // Too large an entry is reported and then cut to the limit: 1200 typed against 1000 gives
        // 1000.
        nuevo = maximo;
    }
    // Zero and negative amounts leave the row unchanged; a charge is left out by clearing its
    // tick.
    if (nuevo > vb::Currency())
        sel->SetSubItems(3, Importe(nuevo));
}

void FrmCtrlCargosReales::CmdAceptar_Click()
{
    const auto &f = BriscaNet2::Funciones();
    // The list starts with one blank element and gets a new one after each charge, so it always
    // ends in a blank: two ticked rows give three elements. Code that reads it must not take the
    // last one for a charge.
    vb::RunSteps({[&] { ModGlobal::gCargosAAplicar.assign(1, CargoAAplicar{}); },
                  [&] {
                      for (vb::ListItem *item : ListView1->Items()) {
                          if (!item->Checked())
                              continue;
                          const double id = vb::Val(item->Key().mid(1));
                          // The range is checked while the id is still a double, because
                          // converting an out-of-range value to int32_t is undefined in C++.
                          if (id > std::numeric_limits<int32_t>::max() || id < std::numeric_limits<int32_t>::min())
                              throw vb::Error(vb::ErrOverflow, QStringLiteral("Desbordamiento"));
                          // Fills the blank element at the end before the next one is added; the
                          // reference is not used after push_back, which may move the elements.
                          CargoAAplicar &ultimo = ModGlobal::gCargosAAplicar.back();
                          ultimo.IdCargo = int32_t(id);
                          ultimo.Importe = f.TextoAMoneda(item->SubItems(3));
                          ModGlobal::gCargosAAplicar.push_back(CargoAAplicar{});
                      }
                  },
                  [&] { accept(); }},
                 Maneja("CmdAceptar_Click"));
}

void FrmCtrlCargosReales::Form_KeyDown(int keyCode, int)
{
    if (keyCode == 27)
        CmdAceptar_Click();
}

void FrmCtrlCargosReales::keyPressEvent(QKeyEvent *event)
{
    // Esc accepts; there is no cancelling key.
    Form_KeyDown(vb::VbKeyCode(event), vb::VbShift(event));
    // Esc is kept from QDialog, whose own answer to it is to reject the dialog; other keys get
    // their usual handling.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

bool FrmCtrlCargosReales::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == ListView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        // The row under the pointer is selected first because ListView1_MouseDown works on the
        // selection. A press on empty space leaves the selection as it was.
        if (auto *item = static_cast<vb::ListItem *>(ListView1->itemAt(m->position().toPoint())))
            ListView1->SetSelectedItem(item);
        // Translates to the numbers ListView1_MouseDown expects: 1 left, 2 right, 4 for the rest.
        const int boton = m->button() == Qt::RightButton ? 2 : m->button() == Qt::LeftButton ? 1 : 4;
        ListView1_MouseDown(boton, 0, m->position().toPoint().x(), m->position().toPoint().y());
        // A right press ends here, while the others go on to the list, which needs the left one to
        // toggle ticks.
        return m->button() == Qt::RightButton;
    }
    return QDialog::eventFilter(obj, event);
}

void FrmCtrlCargosReales::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Errors of a minimised window are ignored.
    vb::ResumeNext({[this] {
        // The 240 twips are the 120 margins on both sides; qMax keeps a very small window from
        // producing a negative size.
        ListView1->resize(qMax(0, width() - vb::TwipsToPixelsX(240)), qMax(0, height() - vb::TwipsToPixelsY(1100)));
        // A button still at x 0 is sent to 7500 twips; afterwards it keeps its x and only follows
        // the bottom edge.
        CmdAceptar->move(CmdAceptar->x() ? CmdAceptar->x() : vb::TwipsToPixelsX(7500),
                         height() - CmdAceptar->height() - Label1->height() - vb::TwipsToPixelsY(180));
        // Runs after the list is resized, since the title copies the list's new width.
        Label1->resize(ListView1->width(), Label1->height());
    }});
}

// Colours a whole row by moving the grid's current cell across it, as the colour applies to that
// cell. The current column is put back afterwards, but the current row stays at fila.
void FrmCtrlCargosReales::PintarFila(vb::MSFlexGrid *grilla, int fila, const QColor &color)
{
    const int columna = grilla->Col();
    grilla->SetRow(fila);
    for (int c = 0; c < grilla->Cols(); ++c) {
        grilla->SetCol(c);
        grilla->SetCellBackColor(color);
    }
    grilla->SetCol(columna);
}
