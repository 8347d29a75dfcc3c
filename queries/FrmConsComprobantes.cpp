/*
 * Runs a modal list of vouchers whose layout, query, row contents and result all hang on the type
 * code in TC. Showing the window starts the first ConsultaCptes, and the search button runs it
 * again; it splits the mode off TC, lays out columns, opens the statement and adds one row per
 * record. Encolumnar, AgregaFila and CmdAceptar_Click each branch on TC and agree only by column
 * position, so a column moved in one must be moved in the others. The result fields are read back
 * from the cell texts of the chosen row, not from the recordset.
 */
#include "queries/FrmConsComprobantes.h"

#include "queries/ConsultaComprobantes.h"

#include "ado/ado.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data slot on column 0 that holds a row's icon index; AgregaFila writes it and IndiceImagen
// reads it back.
constexpr int kIconoRole = Qt::UserRole + 20;

// Ignores case but not blanks: "np" equals "NP", while "NP " does not.
bool Es(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool EsUno(const QString &tc, std::initializer_list<const char *> tipos)
{
    for (const char *t : tipos)
        if (Es(tc, t))
            return true;
    return false;
}

// These types share one column layout and give back a complement on accepting; voucher number and
// complement sit in columns 1 and 2.
const std::initializer_list<const char *> kVentas = {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"};
// These types carry the supplier account in column 2, which CmdAceptar_Click hands back as
// Proveedor.
const std::initializer_list<const char *> kCompras = {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"};

// A column absent from the result (3265) or an invalid property (380) is
// passed over; anything else is reported under the filling's name.
int ReglaConsulta(const vb::Error &e)
{
    if (e.Number == 3265 || e.Number == 380)
        return vb::RespIgnorar;
    return gBaseDatos().TratamientoErrores(e, std::nullopt, QStringLiteral("ConsultarCptes"));
}

// One result row read by column name; an absent column reads as Null.
class Fila {
public:
    // Keeps only a reference, so the recordset must outlive the object and each read sees the
    // record that is current at that moment.
    explicit Fila(ado::Recordset &rs) : rs_(rs) {}
    bool Tiene(const QString &campo) const
    {
        // Presence is probed by asking for the field and catching the error, so a statement that
        // lacks a column yields an empty cell instead of stopping the row.
        try {
            rs_.Fields().Item(campo);
            return true;
        } catch (const vb::Error &) {
            return false;
        }
    }
    QVariant Valor(const QString &campo) const { return Tiene(campo) ? rs_.Value(campo) : QVariant(); }
    QString Texto(const QString &campo) const { return BriscaNet2::Funciones().ValorCampo(Valor(campo)); }
    bool Si(const QString &campo) const
    {
        const QVariant v = Valor(campo);
        // Null and absent flags both count as false, so a type whose statement has no such column
        // is simply not marked.
        return !v.isNull() && v.toBool();
    }
    QString FechaCorta(const QString &campo) const { return vb::Format(Valor(campo), ModGlobal::FmtFecha()); }

private:
    ado::Recordset &rs_;
};

// Draws the icon as a coloured square with a black edge. The index counts from 1 and must not be
// 0, as that would reach before the colour table; AgregaFila checks this first. Index 2
// ("Anulado") takes colour 1, red, and index 8 ("Generico") takes colour 7, gray.
QIcon Icono(int indice)
{
    // Runs parallel to the tags of ImageList1, eleven of each; reordering one list without the
    // other changes which colour a type gets.
    static const QColor colores[] = {Qt::darkCyan, Qt::red,    Qt::darkGreen, Qt::blue,   Qt::magenta, Qt::darkYellow,
                                     Qt::darkBlue, Qt::gray,   Qt::darkMagenta, Qt::cyan, Qt::darkRed};
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setBrush(colores[(indice - 1) % 11]);
    pintor.setPen(Qt::black);
    pintor.drawRect(2, 2, 11, 11);
    return QIcon(p);
}

} // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));

    TxtNombre = vb::Declare(new QLineEdit(QStringLiteral("Buscar por nombre..."), this), QStringLiteral("TxtNombre"));
    TxtNombre->setToolTip(QStringLiteral("Ingrese parte del nombre buscado"));
    TxtNumero = vb::Declare(new QLineEdit(QStringLiteral("Buscar por Numero..."), this), QStringLiteral("TxtNumero"));
    TxtNumero->setToolTip(QStringLiteral("Ingrese parte del numero buscado"));
    CmdBuscar = vb::Declare(new QPushButton(QStringLiteral("&Buscar"), this), QStringLiteral("CmdBuscar"));
    ListView1 = vb::Declare(new vb::ListView(this), QStringLiteral("ListView1"));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // label edits are always cancelled
    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("CmdAceptar"));
    CmdCancelar = vb::Declare(new QPushButton(QStringLiteral("&Cancelar"), this), QStringLiteral("CmdCancelar"));
    // Qt makes buttons in a dialog auto-default, so Enter in a search box or in the list would
    // also press one of them; both places give Enter a meaning of their own.
    for (QPushButton *b : {CmdBuscar, CmdAceptar, CmdCancelar})
        b->setAutoDefault(false);

    auto *busqueda = new QHBoxLayout;
    busqueda->addWidget(TxtNombre, 36);
    busqueda->addWidget(TxtNumero, 35);
    busqueda->addWidget(CmdBuscar, 16);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    botones->addStretch();
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(busqueda);
    todo->addWidget(ListView1);
    todo->addLayout(botones);
    // Sizes are given in twips, 1440 to the inch; at 96 dpi this is 606 by 348 pixels.
    resize(vb::TwipsToPixelsX(9090), vb::TwipsToPixelsY(5220));

    connect(CmdBuscar, &QPushButton::clicked, this, &FrmConsComprobantes::ConsultaCptes);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdCancelar_Click);
    connect(ListView1, &vb::ListView::DblClick, this, &FrmConsComprobantes::CmdAceptar_Click);
    // Key 13 is Enter, which picks the current row just as a double click does.
    connect(ListView1, &vb::ListView::KeyDown, this, [this](int tecla, int) {
        if (tecla == 13)
            CmdAceptar_Click();
    });
    // The header hands over its 1-based index, which ListView1_ColumnClick turns into a 0-based
    // sort key.
    connect(ListView1, &vb::ListView::ColumnClick, this,
            [this](vb::ColumnHeader *h) { ListView1_ColumnClick(h->Index()); });
    // Both boxes are filtered for focus and Enter, so eventFilter can act before the line edit
    // does.
    TxtNombre->installEventFilter(this);
    TxtNumero->installEventFilter(this);
}

// Defined here because the header only forward-declares ado::Recordset, and the unique_ptr needs
// the complete type to delete it.
FrmConsComprobantes::~FrmConsComprobantes() = default;

// A tag's position plus one is the icon index stored in the rows, so inserting a tag in the middle
// renumbers those after it.
const QStringList &FrmConsComprobantes::ImageList1()
{
    static const QStringList tags = {QStringLiteral("PR"), QStringLiteral("Anulado"), QStringLiteral("Aprobado"),
                                     QStringLiteral("FC"), QStringLiteral("NC"),      QStringLiteral("ND"),
                                     QStringLiteral("OT"), QStringLiteral("Generico"), QStringLiteral("T3"),
                                     QStringLiteral("OC"), QStringLiteral("OCG")};
    return tags;
}

// Compares tag by tag and returns position plus one: "nc" gives 5, while "NCFP" has no tag of its
// own and falls back to "Generico", 8.
int FrmConsComprobantes::ObtieneIndiceImagen(const QString &texto)
{
    const QStringList &tags = ImageList1();
    for (int i = 0; i < tags.size(); ++i)
        if (tags[i].trimmed().compare(texto.trimmed(), Qt::CaseInsensitive) == 0)
            return i + 1;
    // This search is exact; without a "Generico" tag it would give -1 + 1 = 0, which rows treat as
    // no icon.
    return int(tags.indexOf(QStringLiteral("Generico"))) + 1;
}

// A null item gives 0, as do transport and T3 rows, for which AgregaFila picks no icon.
int FrmConsComprobantes::IndiceImagen(const vb::ListItem *item)
{
    return item ? item->data(0, kIconoRole).toInt() : 0;
}

// Qt also sends show events when a minimised window is restored, so Form_Load must tolerate
// repeated calls.
void FrmConsComprobantes::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void FrmConsComprobantes::Form_Load()
{
    if (cargado_)
        return;
    // Raised before the query because filling the list pumps events, and a show event arriving
    // meanwhile would otherwise start a second load.
    cargado_ = true;
    ConsultaCptes();
}

// Chooses captions and widths from TC, then adds the columns as separate steps after clearing the
// old ones. The order chosen here is the one AgregaFila fills and CmdAceptar_Click reads.
void FrmConsComprobantes::Encolumnar()
{
    // The width x is a number of letters "X", not pixels, so columns grow with the window's font.
    struct Col {
        const char *titulo;
        int x;
    };
    std::vector<Col> cols;
    if (Es(TC, "RM-T"))
        cols = {{"ID", 5}, {"COMPROBANTE", 15}, {"COMPLEMENTO", 6}, {"FECHA", 20}, {"CUENTA", 13}};
    else if (EsUno(TC, kVentas))
        cols = {{"FECHA", 20}, {"COMPROBANTE", 15}, {"ID", 5}, {"NOMBRE", 21}, {"Referencia", 15}, {"IMPORTE", 10}};
    else if (EsUno(TC, kCompras) || EsUno(TC, {"NCPE", "NDPR"}))
        cols = {{"FECHA", 13}, {"COMPROBANTE", 15}, {"PROVEEDOR", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21}, {"IMPORTE", 10}};
    else if (Es(TC, "PR"))
        cols = {{"FECHA", 13}, {"COMPROBANTE", 15}, {"NOMBRE", 21}, {"ID", 5}, {"Referencia", 21}, {"IMPORTE", 10}};
    else if (Es(TC, "T3"))
        cols = {{"Nº Int.", 7}, {"FECHA", 13}, {"COMPROBANTE", 15}, {"ID", 4}, {"FH Envio", 10}, {"FH Recep", 10}};
    else if (Es(TC, "OC"))
        cols = {{"FECHA", 13}, {"PROVEEDOR", 13}, {"COMPROBANTE", 17}, {"IMPORTE", 9}, {"COMENTARIOS", 15},
                {"Inf. Recepción", 15}};
    else
        cols = {{"FECHA", 13}, {"COMPROBANTE", 15}, {"CUENTA", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21}, {"IMPORTE", 10}};

    std::vector<vb::Step> pasos{[this] { ListView1->ClearColumns(); }};
    // The column is captured by copy because the step runs after this loop has ended.
    for (const Col &c : cols)
        pasos.push_back([this, c] {
            const int ancho = vb::PixelsToTwipsX(fontMetrics().horizontalAdvance(QString(c.x, QLatin1Char('X'))));
            // Read as UTF-8 since captions such as "Nº Int." and "Inf. Recepción" are not plain
            // ASCII.
            ListView1->AddColumn(QString::fromUtf8(c.titulo), ancho);
        });
    vb::RunSteps(pasos, [](const vb::Error &e) {
        return gBaseDatos().TratamientoErrores(e, std::nullopt, QStringLiteral("Encolumnar"));
    });
}

// Refills the list from nothing as a chain of steps sharing TC, the two flags and rs_. The order
// matters: the mode must be read before the columns are chosen, and both the columns and the
// statement must be ready before rows are added.
void FrmConsComprobantes::ConsultaCptes()
{
    // Created on first use and kept, so later searches reopen the same recordset object.
    if (!rs_)
        rs_ = std::make_unique<ado::Recordset>();
    vb::RunSteps(
        {[this] {
             // Ticks are switched off for each search and come back only for OC, so the list
             // always matches the current type.
             ListView1->ClearItems();
             ListView1->SetMultiSelect(false);
             ListView1->SetCheckboxes(false);
         },
         [this] {
             pendientes_ = false;
             transporte_ = false;
             const ConsultaComprobantes::Modo modo = ConsultaComprobantes::LeeModo(TC);
             // From here TC holds the plain code, which is what the comparisons in Encolumnar,
             // AgregaFila and CmdAceptar_Click expect.
             TC = modo.TC;
             pendientes_ = modo.Pendientes;
             transporte_ = modo.Transporte;
         },
         [this] {
             if (Es(TC, "OC"))
                 ListView1->SetCheckboxes(true);
         },
         [this] { Encolumnar(); },
         [this] {
             BriscaNet2::Funciones().PreparaFormulario(this, false);
             ModGlobal::ConfiguraFormulario(this);
         },
         [this] {
             // Must follow Encolumnar, which recognises "RM-T" by TC; from here on the type is RM
             // and only transporte_ tells the transport list apart.
             if (transporte_)
                 TC = QStringLiteral("RM");
         },
         [this] {
             ConsultaComprobantes::Pedido p;
             p.TC = TC;
             p.Pendientes = pendientes_;
             p.Transporte = transporte_;
             p.Filtro = Filtro;
             // The boxes are passed as they stand, placeholder included; CondicionBusqueda decides
             // whether they hold a search.
             p.TxtNombre = TxtNombre->text();
             p.TxtNumero = TxtNumero->text();
             p.Cfg = [](const QString &clave) { return ModGlobal::Cfg(clave); };
             p.FechaServidor = ModGlobal::FechaServidor().date();
             sentencia_ = ConsultaComprobantes::Sentencia(p);
             // Sentencia may have removed the word "where", and the next search starts from this
             // shortened condition.
             Filtro = p.Filtro;
             gBaseDatos().AbrirRecordset(sentencia_, *rs_);
         },
         [this] {
             // BOF and EOF are both true only for an empty result, which leaves the list with its
             // columns and no rows.
             if (!rs_->BOF() || !rs_->EOF_()) {
                 while (!rs_->EOF_()) {
                     bool sigue = true;
                     // Adding the row and moving on are separate steps, so an ignored error in a
                     // row does not keep the loop on the same record.
                     sigue = vb::RunSteps({[this] { AgregaFila(*rs_); }, [this] { rs_->MoveNext(); }}, ReglaConsulta);
                     // Error number 0 serves as a private signal: the outer handler turns it into
                     // RespAbortar without reporting again what the operator has already answered.
                     if (!sigue)
                         throw vb::Error(0, QString());  // the operator ended the filling
                     // Lets the window repaint and respond between rows during a long filling.
                     app::DoEvents();
                 }
             }
             gBaseDatos().CierraRecordset(*rs_);
         }},
        [](const vb::Error &e) { return e.Number == 0 ? int(vb::RespAbortar) : ReglaConsulta(e); });
}

// Builds the row in local variables first and adds it to the list only at the end, so a branch may
// return without leaving a blank row. principal goes to column 0 and celdas[i] to column i + 1, in
// the order set by Encolumnar.
void FrmConsComprobantes::AgregaFila(ado::Recordset &rs)
{
    const Fila f(rs);
    int icono = 0;
    QString principal;
    QStringList celdas;
    bool negrita = false;

    if (Es(TC, "RM") && transporte_) {
        // principal stays empty here, so the ID column is blank and the voucher number falls in
        // column 1, where accepting looks for it.
        celdas << f.Texto(QStringLiteral("IdComprobante")) << f.Texto(QStringLiteral("IdComplemento"))
               << f.FechaCorta(QStringLiteral("fecha")) << f.Texto(QStringLiteral("CuentaProveedor"));
    } else if (Es(TC, "T3")) {
        principal = f.Texto(QStringLiteral("id"));
        celdas << f.FechaCorta(QStringLiteral("fecha")) << f.Texto(QStringLiteral("IdComprobante"))
               << f.Texto(QStringLiteral("IdComplemento")) << f.Texto(QStringLiteral("FECHAENVIADO"))
               << f.Texto(QStringLiteral("FECHARECIBIDO"));
    } else if (EsUno(TC, kCompras)) {
        icono = ObtieneIndiceImagen(f.Si(QStringLiteral("anulada")) ? QStringLiteral("Anulado") : TC);
        principal = f.FechaCorta(QStringLiteral("fecha"));
        // The empty cell holds the place of CONCEPTO; without it the amount would land one column
        // too early.
        celdas << f.Texto(QStringLiteral("IdComprobante")) << f.Texto(QStringLiteral("Cuenta"))
               << f.Texto(QStringLiteral("Nombre")) << QString() << f.Texto(QStringLiteral("Importe"));
    } else if (EsUno(TC, {"NCPE", "NDPR"})) {
        icono = ObtieneIndiceImagen(TC);
        principal = f.FechaCorta(QStringLiteral("fecha"));
        const QString cuenta = f.Texto(QStringLiteral("Cuenta"));
        // The number is joined from three fields: "0001", "00000123" and "A" show as
        // "000100000123A", and that joined text is what accepting returns. The supplier's name is
        // looked up separately for each row.
        celdas << f.Texto(QStringLiteral("Sucursal")) + f.Texto(QStringLiteral("Numero")) + f.Texto(QStringLiteral("Letra"))
               << cuenta
               << BriscaNet2::Funciones().ValorCampo(gBaseDatos().DatosTabla(
                      QStringLiteral("VT_PROVEEDORES"), cuenta, QStringLiteral("RAZON_SOCIAL"), QStringLiteral("Codigo")))
               << f.Texto(QStringLiteral("Detalle")) << f.Texto(QStringLiteral("Importe"));
    } else if (Es(TC, "PR")) {
        icono = ObtieneIndiceImagen(f.Si(QStringLiteral("anulada")) ? QStringLiteral("Anulado") : TC);
        principal = f.FechaCorta(QStringLiteral("fecha"));
        // The empty cell stands under ID, which keeps the comments under Referencia.
        celdas << f.Texto(QStringLiteral("IdComprobante")) << f.Texto(QStringLiteral("Nombre")) << QString()
               << f.Texto(QStringLiteral("comentarios")) << f.Texto(QStringLiteral("Importe"));
    } else if (Es(TC, "OC")) {
        QString clave = TC;
        if (f.Si(QStringLiteral("Garantia")))
            clave = QStringLiteral("OCG");
        // Tested after the guarantee flag so that it wins: a cancelled order under guarantee shows
        // "Anulado", not "OCG".
        if (f.Si(QStringLiteral("anulada")))
            clave = QStringLiteral("Anulado");
        icono = ObtieneIndiceImagen(clave);
        principal = f.FechaCorta(QStringLiteral("fecha"));
        const QString id = f.Texto(QStringLiteral("IdComprobante"));
        // Finds an IR stock movement that originates from this order, one lookup per row; quotes
        // in the number are doubled to keep it inside the literal.
        const QString recepcion = BriscaNet2::Funciones().ValorCampo(gBaseDatos().DatosTabla(
            QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"), QStringLiteral("TC_origen"),
            8, QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") + dbtext::DoblaComillas(id) +
                   QStringLiteral("'")));
        // Account and name share column 1, which puts the order number in column 2, unlike the
        // other types.
        celdas << f.Texto(QStringLiteral("Cuenta")) + QStringLiteral(" ") + f.Texto(QStringLiteral("Nombre")) << id
               << f.Texto(QStringLiteral("Importe")) << f.Texto(QStringLiteral("comentarios")) << recepcion;
    } else {
        QString clave = TC;
        // Cancelled is tested first, so a voucher both cancelled and approved shows "Anulado".
        if (f.Si(QStringLiteral("anulada")))
            clave = QStringLiteral("Anulado");
        else if (f.Si(QStringLiteral("APROBADO")))
            clave = QStringLiteral("Aprobado");
        // Pending orders list only the prepared ones; the row's own type is
        // compared as stored, so trailing blanks skip the test.
        if (Es(TC, "NP") && pendientes_ && Es(f.Texto(QStringLiteral("TC")), "NP")) {
            // Leaves before anything is added, so the list can hold fewer rows than the recordset
            // has records.
            if (f.Valor(QStringLiteral("FechaPreparacion")).isNull())
                return;
            clave = QStringLiteral("Aprobado");
        }
        icono = ObtieneIndiceImagen(clave);
        const QString grabacion = f.Texto(QStringLiteral("FechaHora_Grabacion"));
        // Shows the time of recording when there is one, and otherwise only the voucher's date.
        principal = grabacion.trimmed().isEmpty()
                        ? f.FechaCorta(QStringLiteral("fecha"))
                        : vb::Format(f.Valor(QStringLiteral("FechaHora_Grabacion")), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
        QString referencia;
        if (EsUno(TC, {"NP", "FC", "RM"})) {
            referencia = f.Texto(QStringLiteral("comentarios"));
            // Observaciones fills in only when comentarios is empty; the two are not joined.
            if (referencia.isEmpty())
                referencia = f.Texto(QStringLiteral("Observaciones"));
            // Only NP and FC get the highlighted reference; RM shows the same text in the normal
            // style.
            negrita = !Es(TC, "RM");
        }
        // Only OT, FC and NP fill the complement cell, so accepting an ND, for example, returns an
        // empty IdComplemento.
        celdas << f.Texto(QStringLiteral("IdComprobante"))
               << (EsUno(TC, {"OT", "FC", "NP"}) ? f.Texto(QStringLiteral("IdComplemento")) : QString())
               << f.Texto(QStringLiteral("Nombre")) << referencia << f.Texto(QStringLiteral("Importe"));
    }

    vb::ListItem *item = ListView1->Add();
    item->SetText(principal);
    // Cells beyond the last existing column are dropped; with six columns the five cells go to
    // columns 1 to 5.
    for (int i = 0; i < celdas.size() && i + 1 < ListView1->ColumnCount(); ++i)
        item->SetSubItems(i + 1, celdas[i]);
    // Column 4 is Referencia in the layout shared by NP and FC.
    if (negrita) {
        QFont letra = item->font(4);
        letra.setBold(true);
        item->setFont(4, letra);
        item->setForeground(4, QColor(255, 128, 0));
    }
    item->setData(0, kIconoRole, icono);
    if (icono > 0)
        item->setIcon(0, Icono(icono));
}

// Copies the result out of the selected row's texts, using the column positions of the type's
// layout. A field that a branch does not mention keeps the value it had before.
void FrmConsComprobantes::CmdAceptar_Click()
{
    vb::ListItem *sel = ListView1->SelectedItem();
    // Without a selection the dialog is still accepted, so the caller has to test for an empty
    // NroComprobante as well as the dialog's result.
    if (!sel) {
        NroComprobante.clear();
        accept();
        return;
    }
    if (EsUno(TC, kVentas)) {
        NroComprobante = sel->SubItems(1);
        IdComplemento = sel->SubItems(2);
    } else if (EsUno(TC, {"FCC", "NCC", "LNCC", "NCPE", "NDPR", "NCCP", "NDC", "LNDC", "RMC"})) {
        NroComprobante = sel->SubItems(1);
        Proveedor = sel->SubItems(2);
    } else if (Es(TC, "PR")) {
        NroComprobante = sel->SubItems(1);
        IdComplemento = QStringLiteral("0");
    } else if (Es(TC, "T3")) {
        // T3 returns the internal number shown in column 0, not the voucher number in column 1.
        NroComprobante = sel->Text();
        IdComplemento = QStringLiteral("0");
    } else if (Es(TC, "OC")) {
        NroComprobante.clear();
        IdComplemento = QStringLiteral("0");
        QStringList marcados;
        for (vb::ListItem *item : ListView1->Items())
            if (item->Checked())
                marcados << item->SubItems(2);
        // Ticked orders take precedence over the highlighted one: ticking "A1" and "A2" returns
        // "A1,A2". With no ticks the selected order is returned alone.
        if (!marcados.isEmpty())
            NroComprobante = marcados.join(QLatin1Char(','));
        else if (sel)
            NroComprobante = sel->SubItems(2);
    } else {
        NroComprobante = sel->SubItems(1);
    }
    accept();
}

// Leaves the result fields as they were, so only the dialog's result tells the caller of the
// cancellation.
void FrmConsComprobantes::CmdCancelar_Click()
{
    reject();
}

void FrmConsComprobantes::ListView1_ColumnClick(int indice)
{
    // The direction flips on each click whichever column is clicked, so moving to another column
    // also reverses the order.
    ListView1->SetSortOrder(ListView1->SortOrder() == 0 ? 1 : 0);
    // Columns count from 1 and sort keys from 0: the second column sorts by key 1.
    ListView1->SetSortKey(indice - 1);
    ListView1->SetSorted(true);
    ListView1->Sort();
}

bool FrmConsComprobantes::eventFilter(QObject *obj, QEvent *event)
{
    auto *caja = qobject_cast<QLineEdit *>(obj);
    if (caja && event->type() == QEvent::FocusIn) {
        // Typing replaces the placeholder.
        caja->setSelection(0, int(caja->text().trimmed().size()));
    } else if (caja && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Enter walks from the name to the number and from there to the search button. It is
        // consumed here so that neither the box nor the dialog acts on it too.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            (caja == TxtNombre ? static_cast<QWidget *>(TxtNumero) : static_cast<QWidget *>(CmdBuscar))->setFocus();
            return true;
        }
    }
    // The focus event also passes through here, so the line edit still does its own focus
    // handling.
    return QDialog::eventFilter(obj, event);
}
