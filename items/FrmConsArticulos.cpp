#include "items/FrmConsArticulos.h"
#include "items/ModExportarExcel.h"
#include "items/Rt_ImgThumbs.h"

#include "ado/AdoEngine.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Consulta de Articulos");

// The filter fields: data field, control index, opening of its condition.
struct Filtro {
    const char *campo;
    int indice;
    const char *condicion;
};
const Filtro kFiltros[] = {
    {"Codigo", 5, " VT_RubroTipoArtDesc.IdArticulo like '"},
    {"DescripcionArticulo", 0, " Descripcion like '"},
    {"DescripcionRubro", 1, " DescrRubros like '"},
    {"DescripcionTipo", 2, " DescrTipo like '"},
    {"DescripcionFamilia", 6, " DescrFamilia like '"},
    {"CodigoArtProveedor", 11, " CodigoArtProveedor like '"},
    {"NombreProveedor", 4, " NombreProveedor like '"},
};

// Shift+letter shortcuts to the filter fields.
const std::map<int, QString> kAtajos = {
    {Qt::Key_A, QStringLiteral("Codigo")},           {Qt::Key_D, QStringLiteral("DescripcionArticulo")},
    {Qt::Key_F, QStringLiteral("DescripcionFamilia")}, {Qt::Key_M, QStringLiteral("DescripcionTipo")},
    {Qt::Key_N, QStringLiteral("NombreProveedor")},  {Qt::Key_P, QStringLiteral("CodigoArtProveedor")},
    {Qt::Key_R, QStringLiteral("DescripcionRubro")},
};

// Codes per stock statement of the list on a database server (the embedded
// engine takes them all in one), and the notice's refresh period.
constexpr qsizetype kCodigosPorLectura = 2000;
constexpr qint64 kIntervaloAvisoMs = 100;

BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

// A control a person types text into (a box, an editable list's box, a
// number box, a text area), enabled and not read-only.
bool RecibeTexto(QObject *obj)
{
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || !w->isEnabled())
        return false;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return !s->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->isEditable();
    return false;
}

QString Texto(const ado::Recordset &rs, const QString &campo) { return F().ValorCampo(rs.Value(campo)); }

// The last field of that name: a statement with "*, X AS Precio1" holds the
// view's own column first and the aliased one after it.
QVariant UltimoValor(const ado::Recordset &rs, const QString &campo)
{
    const auto &fs = rs.Fields();
    QVariant v;
    for (int i = 0; i < fs.Count(); ++i)
        if (fs.Item(i).Name.compare(campo, Qt::CaseInsensitive) == 0)
            v = fs.Item(i).Value;
    return v;
}

// The number at the start of a text (0 when it does not begin with one).
double NumeroInicial(const QString &texto) { return vb::Val(texto); }

QString CodigoNodo(const QString &codigo) { return codigo.isEmpty() ? QStringLiteral("NULL") : codigo; }

} // namespace

FrmConsArticulos::FrmConsArticulos(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kCaption);
    auto *raiz = new QVBoxLayout(this);

    auto *cabecera = new QHBoxLayout;
    auto campo = [&](int indice, const QString &dato, const QString &texto = QString()) {
        auto *e = vb::Declare(new QLineEdit(this), QStringLiteral("txtFields"), QString(), dato, indice);
        e->setText(texto);
        txtFields[indice] = e;
        return e;
    };
    // Each caption over its field, so the row fits a 1366-pixel screen.
    auto encima = [&](const QString &rotulo, QLineEdit *e) {
        auto *par = new QVBoxLayout;
        par->addWidget(new QLabel(rotulo, this));
        par->addWidget(e);
        cabecera->addLayout(par);
    };
    encima(QStringLiteral("Lista de Precios"), campo(7, QStringLiteral("LISTA"), QStringLiteral("1")));
    txtFields[7]->setToolTip(QStringLiteral("Si no informa la lista, se toma el Maestro de Articulos"));
    encima(QStringLiteral("Clase de Precio"), campo(3, QStringLiteral("CLASE"), QStringLiteral("1")));
    encima(QStringLiteral("Condicion de Venta:"), campo(8, QStringLiteral("CVENTA"), QStringLiteral("1")));

    auto *frmBC = vb::Declare(new QGroupBox(QStringLiteral("Codigo de barra"), this), QStringLiteral("FrmBC"));
    TxtBarCode = vb::Declare(new QLineEdit(frmBC), QStringLiteral("TxtBarCode"));
    TxtBarCode->setToolTip(QStringLiteral("Ingrese el texto a buscar y pulse enter"));
    (new QHBoxLayout(frmBC))->addWidget(TxtBarCode);
    cabecera->addWidget(frmBC);

    auto *frmBuscar = vb::Declare(new QGroupBox(QStringLiteral("Busqueda Rápida por Descripción"), this),
                                  QStringLiteral("FrmBuscar"));
    auto *lb = new QHBoxLayout(frmBuscar);
    TxtBusqueda = vb::Declare(new QLineEdit(frmBuscar), QStringLiteral("TxtBusqueda"));
    CmdAceptarBusqueda = vb::Declare(new QPushButton(QStringLiteral("OK"), frmBuscar), QStringLiteral("CmdAceptarBusqueda"));
    CmdCerrarBusqueda = vb::Declare(new QPushButton(QStringLiteral("X"), frmBuscar), QStringLiteral("CmdCerrarBusqueda"));
    lb->addWidget(TxtBusqueda);
    lb->addWidget(CmdAceptarBusqueda);
    lb->addWidget(CmdCerrarBusqueda);
    cabecera->addWidget(frmBuscar);

    auto boton = [&](const QString &texto, const QString &nombre) {
        auto *b = vb::Declare(new QPushButton(texto, this), nombre);
        b->setAutoDefault(false);
        return b;
    };
    CmdAceptaCierra = boton(QStringLiteral("F2-Aceptar y Cerrar"), QStringLiteral("CmdAceptaCierra"));
    CmdConsultar = boton(QStringLiteral("F5 C&onsulta"), QStringLiteral("CmdConsultar"));
    CmdExpExcel = boton(QStringLiteral("&Exportar Excel"), QStringLiteral("CmdExpExcel"));
    CmdExpExcel->setToolTip(QStringLiteral("Exportar a Excel"));
    CmdCancelar = boton(QStringLiteral("&Cerrar"), QStringLiteral("CmdCancelar"));
    cmdDescargar = boton(QStringLiteral("Descargar Imagenes"), QStringLiteral("cmdDescargar"));
    cmdAsignarImagenes = boton(QStringLiteral("Avanzado"), QStringLiteral("cmdAsignarImagenes"));
    cmdAsignarImagenes->hide();  // nothing in the window shows it
    chkImagenes = vb::Declare(new QCheckBox(QStringLiteral("Modo catálogo"), this), QStringLiteral("chkImagenes"));
    for (QWidget *w : std::initializer_list<QWidget *>{CmdAceptaCierra, CmdConsultar, CmdExpExcel, CmdCancelar,
                                                        cmdDescargar, cmdAsignarImagenes, chkImagenes})
        cabecera->addWidget(w);
    raiz->addLayout(cabecera);

    auto *cuerpo = new QHBoxLayout;
    auto *izquierda = new QVBoxLayout;
    SSTab1 = vb::Declare(new vb::SSTab(this), QStringLiteral("SSTab1"));
    TreeView1 = vb::Declare(new QTreeWidget(SSTab1->AddTab(QStringLiteral("&Rubros"))), QStringLiteral("TreeView1"));
    TreeView2 = vb::Declare(new QTreeWidget(SSTab1->AddTab(QStringLiteral("&Familias"))), QStringLiteral("TreeView2"));
    for (auto *t : {TreeView1, TreeView2}) {
        t->setHeaderHidden(true);
        (new QVBoxLayout(t->parentWidget()))->addWidget(t);
    }
    // The category texts are never edited, and its root stays open.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *n) {
        if (Key(n) == QLatin1String("D|"))
            n->setExpanded(true);
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { TreeView1_NodeClick(n); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { TreeView2_NodeClick(n); });
    connect(SSTab1, &vb::SSTab::Click, this, [this](int) { Encolumnar(5); });
    izquierda->addWidget(SSTab1);

    auto *frmFiltros = vb::Declare(new QGroupBox(QStringLiteral("Filtros Avanzados"), this), QStringLiteral("FrmFiltros"));
    // Each caption beside its box, so the column fits a 768-pixel screen.
    auto *lf = new QFormLayout(frmFiltros);
    const std::pair<int, const char *> etiquetas[] = {
        {0, "&Descripción"}, {5, "Codigo &Articulo"}, {1, "Descrip. &Rubro"}, {2, "Descrip. &Marca"},
        {6, "Descrip. &Familia"}, {4, "&Nombre Proveed."}, {11, "Artic.&Proveedor"}};
    for (const auto &f : kFiltros)
        campo(f.indice, QString::fromLatin1(f.campo));
    txtFields[5]->setMaxLength(25);
    for (const auto &[i, etiqueta] : etiquetas) {
        // The marked letter is the box's access key (Alt+letter), not shown as "&".
        auto *rotulo = new QLabel(QString::fromUtf8(etiqueta), frmFiltros);
        rotulo->setBuddy(txtFields[i]);
        txtFields[i]->setParent(frmFiltros);
        lf->addRow(rotulo, txtFields[i]);
    }
    OptSearch0 = vb::Declare(new QRadioButton(QStringLiteral("Comien&za Con"), frmFiltros), QStringLiteral("OptSearch"),
                             QString(), QString(), 0);
    OptSearch1 = vb::Declare(new QRadioButton(QStringLiteral("C&ontiene"), frmFiltros), QStringLiteral("OptSearch"),
                             QString(), QString(), 1);
    CmdBuscar = vb::Declare(new QPushButton(QStringLiteral("[F5] &Buscar >>>"), frmFiltros), QStringLiteral("CmdBuscar"));
    lf->addRow(OptSearch0);
    lf->addRow(OptSearch1);
    lf->addRow(CmdBuscar);
    izquierda->addWidget(frmFiltros);
    cuerpo->addLayout(izquierda, 1);

    SSTab2 = vb::Declare(new vb::SSTab(this), QStringLiteral("SSTab2"));
    auto *pagArt = SSTab2->AddTab(QStringLiteral("Artículos"));
    ListView1 = vb::Declare(new vb::ListView(pagArt), QStringLiteral("ListView1"));
    ListView1->SetFullRowSelect(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *lArt = new QHBoxLayout(pagArt);
    lArt->addWidget(ListView1, 3);
    frmImgCatalogo = vb::Declare(new QGroupBox(QStringLiteral("Vista catálogo"), pagArt), QStringLiteral("frmImgCatalogo"));
    PctImagenCat = vb::Declare(new QLabel(frmImgCatalogo), QStringLiteral("PctImagenCat"));
    PctImagenCat->setScaledContents(true);
    txtCatcantidad = vb::Declare(new QLineEdit(QStringLiteral("1"), frmImgCatalogo), QStringLiteral("txtCatcantidad"));
    auto *lCat = new QVBoxLayout(frmImgCatalogo);
    lCat->addWidget(PctImagenCat, 1);
    lCat->addWidget(txtCatcantidad);
    lArt->addWidget(frmImgCatalogo, 1);
    frmImgCatalogo->hide();
    auto *frmCantidad = vb::Declare(new QGroupBox(pagArt), QStringLiteral("FrmCantidad"));
    LblDescripcion = vb::Declare(new QLabel(frmCantidad), QStringLiteral("LblDescripcion"));
    TxtUnidad = vb::Declare(new QLineEdit(frmCantidad), QStringLiteral("TxtUnidad"));
    auto *lCant = new QHBoxLayout(frmCantidad);
    lCant->addWidget(LblDescripcion, 1);
    lCant->addWidget(TxtUnidad);
    frmCantidad->hide();  // opened by the selection side
    auto *pagBorr = SSTab2->AddTab(QStringLiteral("Borrador "));
    MSFlexGrid2 = vb::Declare(new vb::MSFlexGrid(pagBorr), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->SetCols(9);
    MSFlexGrid2->SetRows(1);
    (new QVBoxLayout(pagBorr))->addWidget(MSFlexGrid2);
    campo(9, QString())->setParent(pagBorr);
    campo(10, QString())->setParent(pagBorr);
    pagBorr->layout()->addWidget(txtFields[9]);
    pagBorr->layout()->addWidget(txtFields[10]);
    cuerpo->addWidget(SSTab2, 3);
    raiz->addLayout(cuerpo, 1);

    FrmDetalle = vb::Declare(new QGroupBox(this), QStringLiteral("FrmDetalle"));
    auto *ld = new QHBoxLayout(FrmDetalle);
    CmdFichaStock = vb::Declare(new QPushButton(QStringLiteral("&Ficha Stock"), FrmDetalle), QStringLiteral("CmdFichaStock"));
    CmdMaestroart = vb::Declare(new QPushButton(QStringLiteral("&Maestro"), FrmDetalle), QStringLiteral("CmdMaestroart"));
    PctImagen = vb::Declare(new QLabel(FrmDetalle), QStringLiteral("PctImagen"));
    PctImagen->setScaledContents(true);
    PctImagen->setFixedSize(120, 120);
    TxtNotas = vb::Declare(new QPlainTextEdit(FrmDetalle), QStringLiteral("TxtNotas"));
    TxtNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *datos = new QVBoxLayout;
    lblDatos = vb::Declare(new QLabel(FrmDetalle), QStringLiteral("lblDatos"));
    lblMasDatos = vb::Declare(new QLabel(FrmDetalle), QStringLiteral("lblMasDatos"));
    lblMasdatos2 = vb::Declare(new QLabel(FrmDetalle), QStringLiteral("lblMasdatos2"));
    for (QLabel *l : {lblDatos, lblMasDatos, lblMasdatos2})
        datos->addWidget(l);
    MSFlexGrid3 = vb::Declare(new vb::MSFlexGrid(FrmDetalle), QStringLiteral("MSFlexGrid3"));
    auto *botones = new QVBoxLayout;
    botones->addWidget(CmdFichaStock);
    botones->addWidget(CmdMaestroart);
    ld->addWidget(PctImagen);
    ld->addWidget(TxtNotas, 2);
    ld->addLayout(datos, 2);
    ld->addWidget(MSFlexGrid3, 2);
    ld->addLayout(botones);
    raiz->addWidget(FrmDetalle);
    sbStatusBar = vb::Declare(new vb::StatusBar(this), QStringLiteral("sbStatusBar"));
    raiz->addWidget(sbStatusBar);

    TxtOculto = vb::Declare(new QLineEdit(this), QStringLiteral("TxtOculto"));
    TxtOculto->hide();

    connect(CmdAceptarBusqueda, &QPushButton::clicked, this, [this] { CmdAceptarBusqueda_Click(); });
    connect(TxtBusqueda, &QLineEdit::returnPressed, this, [this] { CmdAceptarBusqueda_Click(); });
    connect(CmdCerrarBusqueda, &QPushButton::clicked, this, [this] { CmdCerrarBusqueda_Click(); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    connect(CmdExpExcel, &QPushButton::clicked, this, [this] { CmdExpExcel_Click(); });
    connect(TxtBarCode, &QLineEdit::returnPressed, this, [this] { TxtBarCode_Enter(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Cierre(); });
    // Clicking an item, or moving onto one, shows it in the detail panel.
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *it) { MuestraDatosArticulo(it->text(0)); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *it) { MuestraDatosArticulo(it->text(0)); });
    connect(CmdFichaStock, &QPushButton::clicked, this, [this] { CmdFichaStock_Click(); });
    connect(CmdMaestroart, &QPushButton::clicked, this, [this] { CmdMaestroart_Click(); });
    // The item texts are never edited in place.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IniciaImagenes();
    IniciaSimilares();
    IniciaDiseno();
    IniciaEventosLista();
    CreaSeleccion();
    // Key preview: the window sees every key before the focused control.
    installEventFilter(this);
    for (auto *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

QLineEdit *FrmConsArticulos::Campo(const QString &dataField) const
{
    for (const auto &[i, e] : txtFields)
        if (vb::DataField(e).compare(dataField, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void FrmConsArticulos::Carga()
{
    vb::RunSteps(
        {
            [&] {
                // Opened in no mode, the window is the program's main window.
                if (!EsVentas && !EsCompras && !EsStock)
                    InicioAplicacion()();
            },
            [&] { ModGlobal::ConfiguraBarraEstado(sbStatusBar, QString()); },
            [&] {
                const QString limite = ModGlobal::gTopDefault.trimmed().isEmpty() ? QStringLiteral("1000")
                                                                                  : ModGlobal::gTopDefault;
                setWindowTitle(kCaption + QStringLiteral(" (Se muestran hasta ") + limite +
                               QStringLiteral(" registros)"));
            },
            [&] { F().PreparaFormulario(this, false); },
            [&] { CargarRubros(); },
            [&] { CargarFamilias(); },
            [&] { Encolumnar(1); },
            [&] { InicializaGrids(); },
            [&] { ModGlobal::AplicaSkin(this); },
            [&] { carpetaImagenes_ = LeeCarpetaImagenes(); },
            [&] {
                SSTab2->SetTab(0);
                SSTab1->blockSignals(true);
                SSTab1->SetTab(0);
                SSTab1->blockSignals(false);
            },
            [&] { TxtOculto->clear(); },
            [&] {
                OptSearch0->setChecked(false);
                OptSearch1->setChecked(true);
            },
            [&] { AjustaColumnasLista(); },
            [&] {
                if (pBuscarPorCodigoDeBarra)
                    TxtBarCode->setFocus();
            },
        },
        ModGlobal::ReporterManejaError(QStringLiteral("Form_Load")));
}

// ---------------------------------------------------------------- trees

QTreeWidgetItem *FrmConsArticulos::nodo(QTreeWidget *tree, const QString &key) const
{
    // Looked up by key, not by walking the tree: a walk per added node made
    // the first opening of a large catalogue take seconds.
    const auto arbol = nodos_.constFind(tree);
    return arbol == nodos_.cend() ? nullptr : arbol->value(key.toCaseFolded());
}

QTreeWidgetItem *FrmConsArticulos::agregaNodo(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                                              const QString &text)
{
    // A repeated key, or a parent that is not there, is passed over.
    if (nodo(tree, key) || (!parent && tree->topLevelItemCount() > 0))
        return nullptr;
    auto *n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    n->setText(0, text);
    n->setData(0, KeyRole, key);
    nodos_[tree].insert(key.toCaseFolded(), n);
    return n;
}

void FrmConsArticulos::CargarRubros()
{
    TreeView1->clear();
    nodos_.remove(TreeView1);
    const QString sql = pListasCompras
                            ? QStringLiteral("SELECT * FROM V_ConsultaDeRubroTipoProveedor ORDER BY "
                                             "IDRubro,IdTipo,idfamilia,Proveedor")
                            : QStringLiteral("SELECT * FROM VT_RubroTipoDescripciones  ORDER BY IDRubro,IdTipo");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return;
    auto *raiz = agregaNodo(TreeView1, nullptr, QStringLiteral("D|"), QStringLiteral("(Todos)"));
    raiz->setExpanded(true);
    QString rubroAnt, tipoAnt, provAnt;
    const auto reporter = ModGlobal::ReporterManejaError(QStringLiteral("CargarRubros"));
    while (!rs.EOF_()) {
        const QString rubro = CodigoNodo(Texto(rs, QStringLiteral("idRubro")).trimmed());
        const QString tipo = CodigoNodo(Texto(rs, QStringLiteral("idTipo")).trimmed());
        const QString prov = pListasCompras ? CodigoNodo(Texto(rs, QStringLiteral("Proveedor")).trimmed()) : QString();
        const QString kRubro = QStringLiteral("D|") + rubro + QLatin1Char('|');
        const QString kTipo = kRubro + tipo + QLatin1Char('|');
        const bool seguir = vb::RunSteps(
            {[&] {
                 if (rubro.compare(rubroAnt, Qt::CaseInsensitive) != 0) {
                     tipoAnt.clear();
                     provAnt.clear();
                     agregaNodo(TreeView1, raiz, kRubro,
                                rubro == QLatin1String("NULL")
                                    ? QStringLiteral("(Sin Rubro Asociado)")
                                    : rubro + QLatin1Char('-') + Texto(rs, QStringLiteral("DescrRubros")));
                 }
             },
             [&] {
                 if (tipo.compare(tipoAnt, Qt::CaseInsensitive) != 0) {
                     provAnt.clear();
                     agregaNodo(TreeView1, nodo(TreeView1, kRubro), kTipo,
                                    tipo == QLatin1String("NULL")
                                        ? QStringLiteral("(Sin Marca Asociada)")
                                        : tipo + QLatin1Char('-') + Texto(rs, QStringLiteral("DescrTipo")));
                 }
             },
             [&] {
                 if (pListasCompras && prov.compare(provAnt, Qt::CaseInsensitive) != 0)
                     agregaNodo(TreeView1, nodo(TreeView1, kTipo), kTipo + prov + QLatin1Char('|'),
                                prov == QLatin1String("NULL")
                                    ? QStringLiteral("(Sin Proveedor Asociado)")
                                    : prov + QLatin1Char('-') + Texto(rs, QStringLiteral("razon_social")));
             },
             [&] {
                 rubroAnt = rubro;
                 tipoAnt = tipo;
                 provAnt = prov;
                 rs.MoveNext();
             }},
            reporter);
        if (!seguir)
            return;
    }
}

void FrmConsArticulos::CargarFamilias()
{
    TreeView2->clear();
    nodos_.remove(TreeView2);
    TreeView2->setRootIsDecorated(true);
    auto *actual = agregaNodo(TreeView2, nullptr, QStringLiteral("A"), QStringLiteral("(Todas)"));
    actual->setExpanded(true);
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM v_ta_familias ORDER BY IDFAMILIA"), rs, nullptr,
                                ado::adOpenDynamic);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return;
    const auto reporter = ModGlobal::ReporterManejaError(QStringLiteral("ArmarTreeVAutomatico"));
    while (!rs.EOF_()) {
        const QString codigo = F().ValorCampo(rs.Value(0));
        const QString key = QStringLiteral("A") + CodigoNodo(codigo);
        const QString text = codigo.isEmpty() ? QStringLiteral("(Sin Familia Asociada)")
                                              : codigo + QStringLiteral(" - ") + F().ValorCampo(rs.Value(1));
        const bool seguir = vb::RunSteps(
            {[&] {
                 // Each family hangs under the nearest previous node with a shorter key.
                 while (Key(actual).size() > key.size() && actual->parent())
                     actual = actual->parent();
                 if (nodo(TreeView2, key))
                     return;
                 QTreeWidgetItem *padre = Key(actual).size() == key.size() ? actual->parent() : actual;
                 if (!padre) // a key as short as the root's: beside nothing, keep it under the root
                     padre = TreeView2->topLevelItem(0);
                 auto *n = agregaNodo(TreeView2, padre, key, text);
                 if (n)
                     actual = n;
             },
             [&] { rs.MoveNext(); }},
            reporter);
        if (!seguir)
            return;
    }
}

void FrmConsArticulos::ExtraeRubroTipoProveedor(const QString &key, QString &rubro, QString &tipo, QString &familia,
                                                QString &proveedor)
{
    rubro.clear();
    tipo.clear();
    familia.clear();
    proveedor.clear();
    const QStringList partes = key.mid(1).split(QLatin1Char('|'));
    // partes[0] is what stands before the first bar.
    if (partes.size() > 2)
        rubro = partes[1];
    if (partes.size() > 3)
        tipo = partes[2];
    if (partes.size() > 4)
        proveedor = partes[3];
}

void FrmConsArticulos::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    vb::ResumeNext({[&] {
        QString r, t, f, p, w;
        ExtraeRubroTipoProveedor(Key(node), r, t, f, p);
        cargarArticulos(r, t, f, p, w, false, false);
        TreeView1->scrollToItem(node);
        ListView1->setFocus();
    }});
}

void FrmConsArticulos::TreeView2_NodeClick(QTreeWidgetItem *node)
{
    QString w;
    cargarArticulos(QString(), QString(), Key(node).mid(1), QString(), w, false, false);
    TreeView2->scrollToItem(node);
}

// ---------------------------------------------------------------- list

void FrmConsArticulos::Encolumnar(int)
{
    vb::RunSteps({[&] {
                      ListView1->ClearItems();
                      ListView1->ClearColumns();
                  },
                  [&] {
                      const QString clase = Campo(QStringLiteral("CLASE")) ? Campo(QStringLiteral("CLASE"))->text()
                                                                           : QString();
                      for (const QString &c :
                           {QStringLiteral("Código"), QStringLiteral("Descripción"), QString(),
                            QStringLiteral("Precio ") + clase, QStringLiteral("Marca"), QStringLiteral("Rubro"),
                            QStringLiteral("Familia"), QStringLiteral("Proveedor"),
                            QStringLiteral("Cantidad seleccionada "), QStringLiteral("Fh Ultimo Costo"),
                            QStringLiteral("Stock")})
                          ListView1->AddColumn(c);
                  },
                  [&] { AjustaColumnasLista(); }},
                 ModGlobal::ReporterManejaError(QStringLiteral("Encolumnar")));
}

void FrmConsArticulos::AjustaColumnasLista()
{
    static const double kFraccion[] = {0.10, 0.22, 0, 0.05, 0.07, 0.10, 0.10, 0.10, 0.10, 0.10, 0.04};
    vb::ResumeNext({[&] {
        const int ancho = vb::Width(SSTab2);
        // A shown column is never narrower than its caption, drawn bold and
        // padded by the skins.
        QFont negrita = ListView1->header()->font();
        negrita.setBold(true);
        const QFontMetrics fm(negrita);
        const int margen = 2 * ListView1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, ListView1->header());
        for (int i = 1; i <= ListView1->ColumnCount() && i <= 11; ++i) {
            const int parte = int(ancho * kFraccion[i - 1]);
            const QString titulo = ListView1->Column(i)->Text();
            const int necesita = vb::PixelsToTwipsX(fm.horizontalAdvance(titulo) + margen + 16);
            ListView1->Column(i)->SetWidth(parte > 0 && necesita > parte ? necesita : parte);
        }
    }});
}

bool FrmConsArticulos::existeEnImage(const QString &key) const
{
    for (const auto &[k, p] : imageArticulos_)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool FrmConsArticulos::ExisteEnBorrador(const QString &codigo) const
{
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (MSFlexGrid2->TextMatrix(r, 0).trimmed().compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void FrmConsArticulos::cargarArticulos(const QString &Rubro, const QString &Tipo, const QString &Familia,
                                       const QString &Proveedor, QString &Where, bool Busqueda,
                                       bool RepetirUltimaConsulta)
{
    const bool catalogo = chkImagenes->isChecked();
    const QString carpeta = ModGlobal::Cfg(QStringLiteral("RutaImagenes")).trimmed();
    SSTab2->SetTab(0);
    if (RepetirUltimaConsulta && ultimaConsulta_.isEmpty())
        return;

    QString &W = Where;
    if (!Busqueda)
        W.clear();
    int nivel = 5;
    auto agrega = [&](const QString &clausula, int n) {
        if (!W.isEmpty())
            W += QStringLiteral(" AND ");
        W += clausula;
        nivel = n;
    };
    auto esNull = [](const QString &c) { return c.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; };
    if (!Rubro.trimmed().isEmpty())
        agrega(esNull(Rubro) ? QStringLiteral(" IdRubro IS NULL")
                             : QStringLiteral("IdRubro = '") + F().FormatoSQL(Rubro, 4) + QLatin1Char('\''),
               5);
    if (!Tipo.trimmed().isEmpty())
        agrega(esNull(Tipo) ? QStringLiteral(" IdTipo IS NULL")
                            : QStringLiteral("IdTipo = '") + F().FormatoSQL(Tipo, 4) + QLatin1Char('\''),
               3);
    if (!Familia.trimmed().isEmpty())
        agrega(esNull(Familia) ? QStringLiteral(" IdFamilia IS NULL")
                               : QStringLiteral("IdFamilia LIKE '") + dbtext::DoblaComillas(Familia) +
                                     QStringLiteral("%'"),
               4);
    if (!Proveedor.trimmed().isEmpty())
        agrega(QStringLiteral("Proveedor = '") + dbtext::DoblaComillas(Proveedor) + QLatin1Char('\''), 2);
    if ((Tipo.trimmed().isEmpty() && Rubro.trimmed().isEmpty() && Proveedor.trimmed().isEmpty()) || Busqueda)
        nivel = 5;

    Encolumnar(nivel);
    if (!W.trimmed().isEmpty())
        W = QStringLiteral(" WHERE ") + W;

    bool cancelado = false;
    gCartel().CartelInicio(QStringLiteral("Cargando Articulos"), true);
    gCartel().CartelMostrar(cancelado, QStringLiteral("Buscando..Espere por favor..."));

    if (W.trimmed().isEmpty())
        W = QStringLiteral(" where ");
    else
        W += QStringLiteral(" and ");
    if (EsCompras)
        W += QStringLiteral(" suspendidoc = 0 and suspendido = 0 ");
    else if (EsVentas)
        W += QStringLiteral(" suspendidov = 0 and suspendido = 0 ");
    else
        W += QStringLiteral(" suspendido = 0 ");

    const QString top = ModGlobal::gTopDefault.trimmed().isEmpty() ? QStringLiteral("1000") : ModGlobal::gTopDefault;
    const QString lista = Campo(QStringLiteral("LISTA"))->text().trimmed();
    const bool conLista = !pListasCompras && !lista.isEmpty();
    if (pListasCompras)
        sentenciaActual_ = QStringLiteral("SELECT TOP ") + top + QStringLiteral(" * FROM V_ConsDeRubroTipoProvArt ") + W;
    else if (conLista)
        sentenciaActual_ =
            QStringLiteral("SELECT TOP ") + top +
            QStringLiteral(" *, V_MA_Precios.IdLista AS IDLISTA, V_MA_Precios.ConIVA AS ConIVA, "
                           "V_MA_Precios.Precio1 AS Precio1, V_MA_Precios.Precio2 AS Precio2, "
                           "V_MA_Precios.Precio3 AS Precio3, V_MA_Precios.Precio4 AS Precio4, "
                           "V_MA_Precios.Precio5 AS Precio5, V_MA_Precios.PRECIO6 AS Precio6, "
                           "V_MA_Precios.PRECIO7 AS Precio7, V_MA_Precios.PRECIO8 AS Precio8 "
                           "FROM VT_RubroTipoArtDesc INNER JOIN V_MA_Precios ON "
                           "VT_RubroTipoArtDesc.IdArticulo = V_MA_Precios.IdArticulo ") +
            W + QStringLiteral(" AND (V_MA_Precios.IdLista = N'") + F().FormatoSQL(lista, 4) + QStringLiteral("')");
    else
        sentenciaActual_ = QStringLiteral("SELECT TOP ") + top + QStringLiteral(" * FROM VT_RubroTipoArtDesc ") + W;
    if (RepetirUltimaConsulta)
        sentenciaActual_ = ultimaConsulta_;

    ado::Recordset rs;
    ado::Recordset rsStock;
    const auto termina = [&] {
        gCartel().CartelCerrar();
        gBaseDatos().CierraRecordset(rsStock);
    };
    const vb::Reporter reporter = [&](const vb::Error &e) {
        gCartel().CartelCerrar();
        return ModGlobal::ManejaError(e, std::nullopt, QStringLiteral("CargarArticulos"));
    };
    bool ok = vb::RunSteps({[&] { gBaseDatos().AbrirRecordset(sentenciaActual_, rs); }}, reporter);
    if (!ok)
        return;
    if (rs.State() != ado::adStateOpen) {
        // The database refused the statement and has said so already.
        termina();
        return;
    }
    if (!rs.EOF_()) {
        const QString clase = Campo(QStringLiteral("CLASE"))->text().trimmed();
        const double nClase = NumeroInicial(clase);
        jPrecio = (nClase <= 0 || nClase >= 9) ? QStringLiteral("Costo") : QStringLiteral("Precio") + clase;
        const bool listaEnUso = sentenciaActual_.contains(QLatin1String("V_MA_Precios.IdLista"), Qt::CaseInsensitive);
        // The stock of the listed items, read for blocks of codes rather than
        // one statement a row: the stock view sums every movement each time
        // it is read. Codes are quoted as stored (padding an all-digit code
        // would find no stock for it).
        // Field positions found once: a lookup by name searches every column
        // of the row, and a row is read a dozen times.
        const auto posicion = [&](const QString &nombre) { return rs.Fields().IndexOf(nombre); };
        const auto campo = [&](int i, const QString &nombre = QString()) {
            return i >= 0 ? F().ValorCampo(rs.Value(i)) : Texto(rs, nombre);
        };
        const int cId = posicion(QStringLiteral("IdArticulo"));
        QHash<QString, QString> stocks;
        vb::TrySilently([&] {
            QStringList codigos;
            for (; !rs.EOF_(); rs.MoveNext())
                codigos << QLatin1Char('\'') + dbtext::DoblaComillas(campo(cId)) + QLatin1Char('\'');
            rs.MoveFirst();
            // The stock view sums every movement each time it is read: the
            // embedded engine does so once for the whole list.
            const qsizetype bloque =
                ado::ConnectionInfo::Parse(gBaseDatos().gCnn().ConnectionString).isEmbedded() ? codigos.size()
                                                                                               : kCodigosPorLectura;
            for (qsizetype i = 0; i < codigos.size(); i += bloque) {
                gBaseDatos().AbrirRecordset(
                    QStringLiteral("SELECT IDARTICULO, sum(STOCK) as stock FROM STK_MA_ARTICULOS WHERE IDARTICULO IN (") +
                        codigos.mid(i, bloque).join(QLatin1Char(',')) +
                        // An item the view lists without any warehouse has no
                        // stock rows: its column stays empty, not 0.
                        QStringLiteral(") AND Deposito IS NOT NULL group by idarticulo"),
                    rsStock);
                for (; rsStock.State() == ado::adStateOpen && !rsStock.EOF_(); rsStock.MoveNext())
                    stocks.insert(Texto(rsStock, QStringLiteral("IDARTICULO")),
                                  vb::CStr(F().TextoAMoneda(rsStock.Value(QStringLiteral("Stock"))).toDouble()));
            }
        });
        // The notice follows the rows a few times a second, not at every row.
        QElapsedTimer aviso;
        aviso.start();
        if (catalogo) {
            // The configured folder is in Windows form ("Imagenes\ImagenesWeb\").
            const QString base = Rt_ImgThumbs::CarpetaFisica(carpeta);
            for (; !rs.EOF_(); rs.MoveNext()) {
                const QString codigo = Texto(rs, QStringLiteral("IdArticulo")).trimmed();
                const QString clave = QStringLiteral("ART_") + codigo;
                const QString archivo = base + QStringLiteral("thumbs3/") + codigo + QStringLiteral(".bmp");
                if (Rt_ImgThumbs::NombreDentroDeCarpeta(codigo) && ModGlobal::ExisteArchivo(archivo) &&
                    !existeEnImage(clave)) {
                    QPixmap p(archivo);
                    if (!p.isNull())
                        imageArticulos_[clave] = p;
                }
            }
            rs.MoveFirst();
        }
        const QColor azul(0x00, 0x00, 0x80);
        const int cDescripcion = posicion(QStringLiteral("Descripcion"));
        const int cPresentacion = posicion(QStringLiteral("Presentacion"));
        const int cPrecio = posicion(jPrecio);
        const int cFecha = posicion(QStringLiteral("fhultimocosto"));
        struct Par {
            const char *nc, *nd;
            int codigo, descripcion;
        };
        const auto parDe = [&](const char *c, const char *d) {
            return Par{c, d, posicion(QString::fromLatin1(c)), posicion(QString::fromLatin1(d))};
        };
        const Par pTipo = parDe("idTipo", "DescrTipo"), pRubro = parDe("idRubro", "DescrRubros"),
                  pFamilia = parDe("IdFamilia", "DescrFamilia"),
                  pProveedor = pListasCompras ? parDe("Proveedor", "razon_social")
                                              : parDe("CuentaProveedor", "NombreProveedor");
        // Equal prices are written once.
        QHash<double, QString> preciosFormateados;
        while (!rs.EOF_()) {
            const bool seguir = vb::RunSteps(
                {[&] {
                    const QString id = campo(cId, QStringLiteral("IdArticulo"));
                    const QString codigo = id.trimmed();
                    auto *it = ListView1->Add(-1, QString(), codigo);
                    const bool enBorrador = ExisteEnBorrador(codigo);
                    if (catalogo) {
                        for (const auto &[k, p] : imageArticulos_)
                            if (k.compare(QStringLiteral("ART_") + codigo, Qt::CaseInsensitive) == 0)
                                it->setIcon(0, QIcon(p));
                    }
                    it->SetBold(enBorrador);
                    it->SetSubItems(1, campo(cDescripcion, QStringLiteral("Descripcion")).trimmed() + QStringLiteral(" (") +
                                           campo(cPresentacion, QStringLiteral("Presentacion")).trimmed() + QLatin1Char(')'));
                    it->SetSubItems(2, QString());
                    const QVariant vPrecio = listaEnUso ? UltimoValor(rs, jPrecio)
                                             : cPrecio >= 0 ? rs.Value(cPrecio) : rs.Value(jPrecio);
                    double precio = vPrecio.isNull() ? 0 : F().TextoAMoneda(vPrecio).toDouble();
                    if (PorcentajeRecargo != 0)
                        precio = precio + precio * PorcentajeRecargo / 100;
                    auto formateado = preciosFormateados.constFind(precio);
                    if (formateado == preciosFormateados.cend())
                        formateado = preciosFormateados.insert(
                            precio, F().AlineaDerecha(ModGlobal::FmtMoneda(vb::CStr(precio), -1, false), 10));
                    QString tPrecio = *formateado;
                    if (listaEnUso && F().TextoAMoneda(UltimoValor(rs, QStringLiteral("ConIVA"))).toDouble() != 0)
                        tPrecio += QStringLiteral(" c/iva");
                    it->SetSubItems(3, tPrecio);
                    auto par = [&](const Par &p) {
                        return campo(p.codigo, QString::fromLatin1(p.nc)) + QLatin1Char('-') +
                               campo(p.descripcion, QString::fromLatin1(p.nd));
                    };
                    int ultima = 3;
                    if (nivel >= 2)
                        it->SetSubItems(ultima = 4, par(pTipo));
                    if (nivel >= 3)
                        it->SetSubItems(ultima = 5, par(pRubro));
                    if (nivel >= 4)
                        it->SetSubItems(ultima = 6, par(pFamilia));
                    if (nivel >= 5)
                        it->SetSubItems(ultima = 7, par(pProveedor));
                    if (enBorrador) {
                        for (int c = 1; c <= ultima; ++c) {
                            it->setForeground(c, azul);
                            QFont f = it->font(c);
                            f.setBold(true);
                            it->setFont(c, f);
                        }
                        for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
                            if (MSFlexGrid2->TextMatrix(r, 0).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
                                it->SetSubItems(8, MSFlexGrid2->TextMatrix(r, 8));
                    }
                    it->SetSubItems(9, campo(cFecha, QStringLiteral("fhultimocosto")));
                    if (auto st = stocks.constFind(id); st != stocks.cend())
                        it->SetSubItems(10, *st);
                },
                 [&] {
                     rs.MoveNext();
                     if (aviso.elapsed() < kIntervaloAvisoMs && !rs.EOF_())
                         return;
                     aviso.restart();
                     gCartel().CartelMostrar(cancelado, rs.EOF_() ? QString() : Texto(rs, QStringLiteral("IdArticulo")));
                     if (!cancelado)
                         app::DoEvents();
                 }},
                reporter);
            if (!seguir)
                return;
            if (cancelado)
                break;
        }
    }
    termina();
    AnchoCeldasLista();
    ultimaConsulta_ = sentenciaActual_;
}

void FrmConsArticulos::AnchoCeldasLista()
{
    // A shown column is never narrower than its widest cell: codes and
    // "brand-description" pairs are read whole (the list scrolls sideways).
    const QAbstractItemView *vista = ListView1;
    for (int c = 0; c < ListView1->columnCount(); ++c)
        if (!ListView1->isColumnHidden(c) && ListView1->columnWidth(c) > 0)
            ListView1->setColumnWidth(c, std::max(ListView1->columnWidth(c), vista->sizeHintForColumn(c)));
}

// ---------------------------------------------------------------- searches

void FrmConsArticulos::CmdAceptarBusqueda_Click()
{
    const QString texto = TxtBusqueda->text().trimmed();
    if (!texto.isEmpty()) {
        QString w = OptSearch1->isChecked()
                        ? QStringLiteral(" Descripcion like '%") +
                              dbtext::DoblaComillas(QString(texto).replace(QLatin1Char(' '), QLatin1Char('%'))) +
                              QStringLiteral("%'")
                        : QStringLiteral(" Descripcion like '") + dbtext::DoblaComillas(texto) + QStringLiteral("%'");
        cargarArticulos(QString(), QString(), QString(), QString(), w, true, false);
    }
    TxtBusqueda->clear();
    ListView1->setFocus();
}

void FrmConsArticulos::CmdCerrarBusqueda_Click()
{
    vb::ResumeNext({[&] { TxtBusqueda->clear(); }, [&] { ListView1->setFocus(); }});
}

void FrmConsArticulos::CmdBuscar_Click()
{
    QString w;
    bool sigue = true;
    vb::RunSteps(
        {[&] {
             auto *clase = Campo(QStringLiteral("CLASE"));
             clase->setText(vb::CStr(NumeroInicial(clase->text())).replace(QLatin1Char(','), QLatin1Char('.')));
         },
         [&] {
             if (NumeroInicial(Campo(QStringLiteral("CLASE"))->text()) > 5) {
                 ui::MsgBox(QStringLiteral("Clase de Precio incorrecta!"), ui::vbOKOnly);
                 sigue = false;
             }
         },
         [&] {
             if (!sigue)
                 return;
             const QString prefijo = OptSearch1->isChecked() ? QStringLiteral("%") : QString();
             for (const auto &f : kFiltros) {
                 const QString texto = Campo(QString::fromLatin1(f.campo))->text().trimmed();
                 if (texto.isEmpty())
                     continue;
                 if (!w.trimmed().isEmpty())
                     w += QStringLiteral(" AND ");
                 QString condicion = QString::fromLatin1(f.condicion);
                 if (pListasCompras && qstrcmp(f.campo, "NombreProveedor") == 0)
                     condicion = QStringLiteral(" Razon_Social like '");
                 // The code condition names the item column of the view in use.
                 if (pListasCompras && qstrcmp(f.campo, "Codigo") == 0)
                     condicion = QStringLiteral(" V_ConsDeRubroTipoProvArt.IdArticulo like '");
                 w += condicion + prefijo + dbtext::DoblaComillas(texto) + QStringLiteral("%'");
             }
             cargarArticulos(QString(), QString(), QString(), QString(), w, true, false);
         },
         [&] { ListView1->setFocus(); }},
        ModGlobal::ReporterManejaError(QStringLiteral("CmdBuscar_Click")));
}

void FrmConsArticulos::TxtBarCode_Enter()
{
    const QString texto = TxtBarCode->text().trimmed();
    if (texto.isEmpty())
        return;
    // Barcodes are stored in the padded form of item codes.
    QString w = QStringLiteral("   codigobarra = '") + F().FormatoSQL(texto, 25) + QLatin1Char('\'');
    cargarArticulos(QString(), QString(), QString(), QString(), w, true, false);
}

void FrmConsArticulos::txtFields_LostFocus(int index)
{
    if (index == 3 || index == 7 || index == 8) {
        QString w;
        cargarArticulos(QString(), QString(), QString(), QString(), w, true, true);
    }
}

bool FrmConsArticulos::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        // Only a move to another control of this window leaves a field: the
        // window losing activation (a notice, another window, a menu) does
        // not. The reload runs once Qt has finished moving the focus, never
        // inside its delivery: the reload's notice processes window events.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            for (const auto &[i, campo] : txtFields)
                if (campo == obj)
                    QTimer::singleShot(0, this, [this, i = i] { txtFields_LostFocus(i); });
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() == Qt::ShiftModifier) {
            // A capital typed into a box is that box's text: the shortcuts
            // work only where the focus holds nothing a person types.
            if (RecibeTexto(obj))
                return false;
            if (auto it = kAtajos.find(k->key()); it != kAtajos.end())
                if (auto *campo = Campo(it->second))
                    campo->setFocus();
        } else if (k->key() == Qt::Key_F5 || k->key() == Qt::Key_F2) {
            // Taken here: a key no control uses would otherwise climb to
            // the window and be seen once more on the way.
            // The keys work whether or not their buttons are enabled.
            QPushButton *boton = k->key() == Qt::Key_F5 ? CmdConsultar : CmdAceptaCierra;
            if (boton->isEnabled())
                boton->click();
            else if (boton == CmdConsultar)
                cmdConsultar_Click();
            else
                CmdAceptaCierra_Click();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void FrmConsArticulos::CmdExpExcel_Click()
{
    // A workbook that could not be written is told with why; Retry writes
    // it again once there is room.
    vb::RunSteps({[&] { ModExportarExcel::ExportarListView(*ListView1, true, false, -1, -1, -1); }},
                 ModGlobal::ReporterManejaError(QStringLiteral("CmdExpExcel_Click")));
}

void FrmConsArticulos::Cierre()
{
    if (DesdeForm) {
        // The opener drops its instance on Cerrado; the next opening loads
        // a new window from the start.
        vb::TrySilently([&] { hide(); });
        emit Cerrado();
        return;
    }
    vb::ResumeNext({[&] { F().GuardaFormulario(this); }, [&] { ModGlobal::FinalizaAplicacion(); }});
    app::End(0);
}

void FrmConsArticulos::closeEvent(QCloseEvent *e)
{
    e->accept();
    Cierre();
}

void FrmConsArticulos::AbreProgramaDelArticulo(const QString &programa, const QString &clave)
{
    // The item in the detail panel, else the list's selected one.
    QString codigo = TxtOculto->text().trimmed();
    if (codigo.isEmpty()) {
        if (ListView1->Count() == 0) {
            ui::MsgBox(QStringLiteral("Cargue los articulos para continuar"), ui::vbCritical,
                       QStringLiteral("Aviso al Operador"));
            return;
        }
        if (const vb::ListItem *it = ListView1->SelectedItem())
            codigo = it->Text().trimmed();
    }
    QString parametro = clave + codigo;
    long id = 0;
    ModGlobal::MenuExes(QStringLiteral("SHELL:") + programa, parametro, id);
}

void FrmConsArticulos::CmdFichaStock_Click()
{
    AbreProgramaDelArticulo(QLatin1String(kProgramaFichaStock), QStringLiteral("@IDARTICULO="));
}

void FrmConsArticulos::CmdMaestroart_Click()
{
    AbreProgramaDelArticulo(QLatin1String(kProgramaMaestro), QStringLiteral("@IdArticulo="));
}

std::function<void()> &FrmConsArticulos::InicioAplicacion()
{
    static std::function<void()> inicio = [] { ModGlobal::IniciaAplicacion(false, QString(), QString(), 3); };
    return inicio;
}

// ---------------------------------------------------------------- detail panel

void FrmConsArticulos::MuestraDatosArticulo(const QString &codigo)
{
    // Each step stands alone: a failing read leaves its part of the panel as
    // the first step left it, and the stock grid is always attempted.
    ado::Recordset rs;
    bool hallado = false;
    QString marca, cuenta, nombreProv, compartido = QStringLiteral("NO");
    const QString separador(52, QLatin1Char('-'));
    const QString crlf = QStringLiteral("\r\n");
    auto campo = [&](const char *nombre) { return Texto(rs, QLatin1String(nombre)); };
    vb::ResumeNext({
        [&] {
            txtCatcantidad->setText(QStringLiteral("1"));
            TxtNotas->clear();
            lblDatos->clear();
            lblMasDatos->clear();
            lblMasdatos2->clear();
            TxtOculto->clear();
        },
        [&] {
            gBaseDatos().AbrirRecordset(QStringLiteral("select * from v_ma_articulos where idarticulo = '") +
                                            F().FormatoSQL(codigo, 25) + QLatin1Char('\''),
                                        rs);
            hallado = rs.State() == ado::adStateOpen && !rs.EOF_();
            if (!hallado) {
                PctImagen->clear();
                TxtNotas->clear();
            }
        },
        [&] {
            if (hallado)
                TxtOculto->setText(codigo);
        },
        [&] {
            if (!hallado)
                return;
            if (campo("RutaImagen").isEmpty() || !ModGlobal::NombreDentroDeCarpeta(codigo)) {
                PctImagen->clear();
                PctImagenCat->clear();
                return;
            }
            const bool catalogo = chkImagenes->isChecked();
            QLabel *destino = catalogo ? PctImagenCat : PctImagen;
            const QString archivo = Rt_ImgThumbs::RutaAbsoluta(carpetaImagenes_) +
                                    QStringLiteral("thumbs%1/").arg(catalogo ? 4 : 3) + codigo.trimmed() +
                                    QStringLiteral(".bmp");
            destino->setVisible(true);
            QPixmap p;
            if (!p.load(archivo))  // by content: the extension does not decide
                p = QPixmap();
            destino->setPixmap(p);
        },
        [&] {
            if (hallado)
                LblDescripcion->setText(campo("Descripcion"));
        },
        [&] {
            if (!hallado)
                return;
            QString propia;
            if (EsCompras)
                propia = QStringLiteral("UD_CPRA");
            else if (EsStock)
                propia = QStringLiteral("UD_STOCK");
            const QVariant v = propia.isEmpty() ? QVariant() : rs.Value(propia);
            TxtUnidad->setText(propia.isEmpty() || v.isNull() ? campo("IdUnidad").trimmed()
                                                              : F().ValorCampo(v).trimmed());
        },
        [&] {
            if (hallado)
                TxtNotas->setPlainText(campo("Descripcion") + crlf + campo("Descripabrev") + crlf + separador + crlf +
                                       campo("notas") + crlf + separador + crlf + campo("Observaciones") + crlf +
                                       separador + crlf);
        },
        [&] {
            if (!hallado)
                return;
            marca = F().ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("v_ta_tipoarticulo"), campo("idTipo"),
                                                           QStringLiteral("Descripcion"), QStringLiteral("idTipo")));
            lblDatos->setText(QStringLiteral("Presentación: ") + campo("Presentacion") + crlf +
                              QStringLiteral("Marca...........: ") + marca + crlf +
                              QStringLiteral("Cod. Barra....: ") + campo("codigobarra").trimmed());
        },
        [&] {
            if (!hallado)
                return;
            cuenta = campo("CuentaProveedor");
            nombreProv = F().ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("ma_cuentas"), cuenta,
                                                                QStringLiteral("Descripcion"), QStringLiteral("codigo")));
            lblMasDatos->setText(QStringLiteral("Cod. Prov......: ") + cuenta + crlf + QStringLiteral("Nombre Prov.: ") +
                                 nombreProv.left(18) + crlf + QStringLiteral("Art. Prov........: ") +
                                 campo("codigoArtProveedor").trimmed());
        },
        [&] {
            if (!hallado)
                return;
            vb::TrySilently([&] {
                const QVariant v = gBaseDatos().DatosTabla(QStringLiteral("ma_cuentasAdic"), cuenta,
                                                           QStringLiteral("ProveedorCompartido"), QStringLiteral("codigo"));
                if (!v.isNull() && !F().ValorCampo(v).trimmed().isEmpty() && vb::CBool(v))
                    compartido = QStringLiteral("SI");
            });
            lblMasdatos2->setText(QStringLiteral("Ud. Medida...: ") + campo("IdUnidad").trimmed() + crlf +
                                  QStringLiteral("Compartido....: ") + compartido + crlf +
                                  QStringLiteral("Ubicacion...: ") + campo("ubicacion_habitual").trimmed());
        },
        // The stock reader pads the code itself (and doubles its quotes once).
        [&] { CargarDepositosGrid(codigo); },
    });
}

void FrmConsArticulos::CargarDepositosGrid(const QString &codigo)
{
    vb::MSFlexGrid *g = MSFlexGrid3;
    g->Clear();
    g->SetCols(3);
    g->SetRows(2);
    g->SetTextMatrix(0, 0, QString());
    g->SetColWidth(0, 0);
    g->SetTextMatrix(0, 1, QStringLiteral("Deposito"));
    g->SetColWidth(1, 3000);
    g->SetColAlignment(1, 1);
    g->SetTextMatrix(0, 2, QStringLiteral("Stock"));
    g->SetColWidth(2, 1000);
    g->SetColAlignment(2, 6);
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT IdDeposito,Descripcion FROM V_TA_DEPOSITO order by iddeposito"), rs);
    if (!cmnCptes_)
        cmnCptes_ = std::make_unique<ClsCmnCptes>();
    for (; rs.State() == ado::adStateOpen && !rs.EOF_(); rs.MoveNext()) {
        QString deposito = Texto(rs, QStringLiteral("IdDeposito")).trimmed();
        QString lote = ClsCmnCptes::Ignorar, serie = ClsCmnCptes::Ignorar, posicion = ClsCmnCptes::Ignorar,
                unidad = ClsCmnCptes::Ignorar;
        const double saldo = cmnCptes_->ObtieneStock(codigo, deposito, lote, serie, posicion, unidad);
        const int r = g->Rows() - 1;
        g->SetTextMatrix(r, 1, Texto(rs, QStringLiteral("IdDeposito")).trimmed() + QLatin1Char('-') +
                                   Texto(rs, QStringLiteral("Descripcion")).trimmed());
        g->SetTextMatrix(r, 2, vb::CStr(saldo));
        g->SetRows(g->Rows() + 1);
    }
    gBaseDatos().CierraRecordset(rs);
}
