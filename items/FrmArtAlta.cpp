/*
 * Builds the window that adds or corrects an item from its barcode, loads a stored item into it
 * and works out price and utility. The constructor creates the boxes from the kCampos table and
 * ties each to a column name; the other methods find them by that name through Campo, Chk and
 * Desc. Inicializa readies the window for the next item, while CargaArticulo opens the item's row
 * in RsArticulo and AsignarDatos spreads it over the boxes, ending with the utility and the
 * picture. Much of the work is a list of small steps under vb::ResumeNext, so later steps must
 * cope with an earlier one that failed.
 */
#include "items/FrmArtAlta.h"

#include "items/FrmArtAltaCodigos.h"
#include "items/FrmArtAltaNuevoCodigo.h"
#include "items/Rt_ImgThumbs.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Script.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace FrmArtAlta {

namespace {

auto &F() { return BriscaNet2::Funciones(); }

// A setting is on only when its text is SI, blanks and case aside; an empty or missing value, or a
// text such as "S", is off.
bool EsSi(const QString &clave) { return ModGlobal::Cfg(clave).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// A price class names a price column ("Precio" + class), so only a number
// may become part of the column name; anything else is the first class.
QString Clase(const QString &valor)
{
    // " 2 " gives "2" and so the column Precio2; "", "A" and "-1" give "1". AsignarDatos joins the
    // result into its SQL without quotes, so the digit test must stay.
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1");
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return QStringLiteral("1");
    return t;
}

// One box of the window. indice is its key in txtFields and the number in its object name,
// unrelated to its place on screen, which follows the order of the table; campo is the column by
// which Campo finds it; a largo of 0 sets no length limit.
struct Def {
    int indice;
    const char *campo, *tag;
    int largo;
    const char *caption;
};
// In tab order.
const Def kCampos[] = {
    {8, "Codigo", "V_MA_ARTICULOS", 25, "Codigo de Barras"},
    {1, "Descripcion", "", 150, "Descripción"},
    {9, "TasaIVA", "", 0, "Alicuota de IVA......"},
    {7, "Costo", "", 0, "Costo......................"},
    {10, "Utl_P1", "", 0, "Utilidad"},
    {0, "IdArticulo", "v_ma_articulos", 25, "Codigo :"},
    {2, "Precio", "", 0, "Precio de venta...."},
    {3, "IdUnidad", "V_ta_unidad", 4, "Unidad Medida:"},
    {4, "IdRubro", "v_ta_rubros", 4, "Rubro:"},
    {5, "IdTipo", "v_ta_tipoArticulo", 4, "Marca"},
    {6, "IdFamilia", "v_ta_familias", 4, "Familia ( ** NO **)"},
    {12, "CuentaProveedor", "vt_proveedores", 15, "Codigo Proveedor"},
    {11, "CodigoArtProveedor", " ", 25, "Artículo Proveedor"},
    {13, "RutaImagen", " ", 150, ""},
};

} // namespace

Ventana::Ventana(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("QDialog#FrmArtAlta { background-color: white; }"));
    Label1 = new QLabel(QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("background-color: red; color: white; font-weight: bold;"));
    auto *label3 = new QLabel(QStringLiteral("Pulse ESC para cerrar esta pantalla. "), this);
    auto *label2 = new QLabel(
        QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y pulsar F2 "
                       "para dar de alta el producto desde esta misma pantalla. El Rubro unidad y Marca pueden ser "
                       "cambiados."),
        this);
    label2->setWordWrap(true);
    CmdAlta = new QPushButton(QStringLiteral("[F2] Grabar"), this);
    CmdConsultar = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);

    auto *grid = new QGridLayout;
    int fila = 0;
    // Grid row of each box by lower-cased column name, so that the description boxes and the F7
    // button land beside their code: "IdTipo" in kCampos and "idTipo" further down both become
    // "idtipo".
    std::map<QString, int> filaDe;
    for (const Def &d : kCampos) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields%1").arg(d.indice));
        // Campo searches by this value, and a description box below carries the same column name
        // as its code box; renaming one side breaks the pair.
        vb::SetDataField(e, QString::fromLatin1(d.campo));
        vb::SetTag(e, QString::fromLatin1(d.tag));
        vb::SetIndex(e, d.indice);
        if (d.largo > 0)
            e->setMaxLength(d.largo);
        // The window sees the events of each box before the box does.
        e->installEventFilter(this);
        txtFields[d.indice] = e;
        auto *l = new QLabel(QString::fromUtf8(d.caption), this);
        // Kept in a member because Inicializa shows it in retail mode.
        if (d.indice == 10)
            lbUtilidad = l;
        if (d.indice == 6)
            l->setVisible(false);
        filaDe[QString::fromLatin1(d.campo).toLower()] = fila;
        grid->addWidget(l, fila, 0);
        grid->addWidget(e, fila, 1);
        ++fila;
    }
    {
        QFont negrita = txtFields[1]->font();
        negrita.setBold(true);
        txtFields[1]->setFont(negrita);
        txtFields[2]->setFont(negrita);
        txtFields[9]->setAlignment(Qt::AlignRight);
        txtFields[11]->setToolTip(QStringLiteral("Este es el codigo de articulo que utiliza el proveedor"));
    }
    CmdMaestro = new QPushButton(QStringLiteral("[F7] Obtener de Base Maestra"), this);
    grid->addWidget(CmdMaestro, filaDe[QStringLiteral("codigo")], 2);
    // The family and the picture path are kept for the save only.
    txtFields[6]->setVisible(false);
    txtFields[6]->setEnabled(false);
    txtFields[13]->setVisible(false);
    const char *desc[] = {"IdRubro", "idTipo", "IdUnidad", "idFamilia", "CuentaProveedor"};
    const char *tags[] = {"Descripcion", "Descripcion", "descripcion", "Descripcion", "RazonSocial"};
    // Four texts are enough: the supplier, i = 4, leaves the loop body before its help text would
    // be read.
    const char *ayuda[] = {"Ingrese la descripcion del rubro", "Ingrese la descripcion de la Marca",
                           "Ingrese la descripcion de la Unidad de Medida", ""};
    for (int i = 0; i < 5; ++i) {
        // Each name in desc must also be in kCampos: for an unknown key the map would quietly
        // answer 0 and the controls would land in the first row.
        const int f = filaDe[QString::fromLatin1(desc[i]).toLower()];
        lblDesc[i] = new QLabel(QStringLiteral("..."), this);
        lblDesc[i]->setObjectName(QStringLiteral("lblDesc%1").arg(i));
        vb::SetDataField(lblDesc[i], QString::fromLatin1(desc[i]));
        vb::SetTag(lblDesc[i], QString::fromLatin1(tags[i]));
        vb::SetIndex(lblDesc[i], i);
        // Only the supplier's name is shown; the others are copied into the
        // description boxes by their callers.
        lblDesc[i]->setVisible(i == 4);
        // The supplier has no description box, so its label takes column 2; the other labels go to
        // column 3 and leave column 2 to their TxtDesc.
        grid->addWidget(lblDesc[i], f, i == 4 ? 2 : 3);
        if (i == 4)
            continue;
        TxtDesc[i] = new QLineEdit(this);
        TxtDesc[i]->setObjectName(QStringLiteral("TxtDesc%1").arg(i));
        vb::SetDataField(TxtDesc[i], QString::fromLatin1(desc[i]));
        vb::SetTag(TxtDesc[i], QStringLiteral("Descripcion"));
        vb::SetIndex(TxtDesc[i], i);
        TxtDesc[i]->setToolTip(QString::fromLatin1(ayuda[i]));
        grid->addWidget(TxtDesc[i], f, 2);
    }
    TxtDesc[3]->setVisible(false);
    TxtDesc[3]->setEnabled(false);
    ChkFields[0] = new QCheckBox(QStringLiteral("Exento de IVA"), this);
    ChkFields[1] = new QCheckBox(QStringLiteral("Producto para Balanza"), this);
    vb::SetDataField(ChkFields[0], QStringLiteral("Exento"));
    vb::SetDataField(ChkFields[1], QStringLiteral("Pesable"));
    for (int i = 0; i < 2; ++i) {
        ChkFields[i]->setObjectName(QStringLiteral("ChkFields%1").arg(i));
        vb::SetIndex(ChkFields[i], i);
        // fila has counted the 14 boxes by now, so the two check boxes take rows 14 and 15.
        grid->addWidget(ChkFields[i], fila + i, 1);
    }

    // Right column: options and picture.
    auto opcion = [this](const char *nombre, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    ChkBaseMaestra = opcion("ChkBaseMaestra", "Buscar en Base Maestra");
    ChkBuscarImagen = opcion("ChkBuscarImagen", "Descargar imagen ");
    ChkOrdenDP = opcion("ChkOrdenDP", "Descripcion y precio");
    ChkControlPrecios = opcion("ChkControlPrecios", "Modo control de precio. ");
    ChkControlPrecios->setToolTip(QStringLiteral("solo pide codigo de barra"));
    ChkLimpiar = opcion("ChkLimpiar", "&Mantener valores al grabar");
    // Set before the connection below, so the starting value is not stored as a choice of the
    // operator.
    ChkLimpiar->setChecked(true);
    // The clicked signal comes from the operator's action and not from setChecked, so code that
    // sets one of these boxes does not store the option.
    for (QCheckBox *c : {ChkBaseMaestra, ChkBuscarImagen, ChkOrdenDP, ChkControlPrecios})
        connect(c, &QCheckBox::clicked, this, [this, c] { GuardaOpcion(c); });
    connect(ChkLimpiar, &QCheckBox::clicked, this, [this] { GuardaLimpiar(); });
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    PicLogo = new QLabel(this);
    PicLogo->setObjectName(QStringLiteral("PicLogo"));
    PicLogo->setFixedSize(vb::TwipsToPixelsX(2775), vb::TwipsToPixelsY(2535));
    PicLogo->setFrameShape(QFrame::Box);
    CmdPegar = new QPushButton(QStringLiteral("PEGAR"), this);
    CmdBuscar1 = new QPushButton(QStringLiteral("Buscar"), this);
    CmdGoogle = new QPushButton(QStringLiteral("Google"), this);
    CmdQuitar1 = new QPushButton(QStringLiteral("Quitar"), this);
    auto *derecha = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ChkBaseMaestra, ChkBuscarImagen, ChkOrdenDP, ChkControlPrecios,
                                                       ChkLimpiar, lblMensaje, PicLogo})
        derecha->addWidget(w);
    auto *botonesImagen = new QHBoxLayout;
    for (QWidget *w : {CmdPegar, CmdBuscar1, CmdGoogle, CmdQuitar1})
        botonesImagen->addWidget(w);
    derecha->addLayout(botonesImagen);
    derecha->addStretch();

    LblProceso = new QLabel(this);
    LblProceso->setObjectName(QStringLiteral("LblProceso"));
    LblProceso->setAutoFillBackground(true);
    LblProceso->setAlignment(Qt::AlignCenter);
    LblProceso->setFrameShape(QFrame::Box);
    LblLista = new QLabel(QStringLiteral("LISTA:"), this);
    lblPreciosIva = new QLabel(QStringLiteral("El precios de Venta informado incluye IVA"), this);
    lblPreciosIva->setVisible(false);

    connect(CmdAlta, &QPushButton::clicked, this, [this] { CmdAlta_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(CmdMaestro, &QPushButton::clicked, this, [this] { CmdMaestro_Click(); });
    connect(CmdPegar, &QPushButton::clicked, this, [this] { CmdPegar_Click(); });
    connect(CmdBuscar1, &QPushButton::clicked, this, [this] { CmdBuscar1_Click(); });
    connect(CmdGoogle, &QPushButton::clicked, this, [this] { CmdGoogle_Click(); });
    connect(CmdQuitar1, &QPushButton::clicked, this, [this] { CmdQuitar1_Click(); });
    // The buttons never keep the focus from the boxes, and Enter never presses them.
    for (QPushButton *b : {CmdAlta, CmdConsultar, CmdCancelar, CmdMaestro, CmdPegar, CmdBuscar1, CmdGoogle, CmdQuitar1}) {
        // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a
        // text box would then press one.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Click focus takes the check boxes out of the Tab order, so Tab runs through the text boxes
    // without stopping here; the mouse still reaches them.
    for (QCheckBox *c : {ChkBaseMaestra, ChkBuscarImagen, ChkOrdenDP, ChkControlPrecios, ChkLimpiar, ChkFields[0],
                         ChkFields[1]})
        c->setFocusPolicy(Qt::ClickFocus);

    auto *botones = new QHBoxLayout;
    botones->addWidget(CmdAlta);
    botones->addWidget(CmdConsultar);
    botones->addWidget(CmdCancelar);
    botones->addStretch();
    auto *v = new QVBoxLayout(this);
    v->addLayout(botones);
    v->addWidget(Label1);
    v->addWidget(label3);
    v->addWidget(label2);
    v->addWidget(LblLista);
    auto *h = new QHBoxLayout;
    h->addLayout(grid);
    h->addLayout(derecha);
    v->addLayout(h);
    v->addWidget(LblProceso);
    v->addWidget(lblPreciosIva);
    resize(vb::TwipsToPixelsX(11115), vb::TwipsToPixelsY(6735));

    // Comes last because the controls must all exist by then: the methods of the window use them
    // through the member pointers without testing each one.
    Form_Load();
}

Ventana::~Ventana() = default;

// Finds a box by its column, whatever the case. The result is null for an unknown name, so callers
// that go on to use it pass it through Debe.
QLineEdit *Ventana::Campo(const QString &dataField) const
{
    for (const auto &[i, e] : txtFields)
        if (vb::DataField(e).compare(dataField, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

QCheckBox *Ventana::Chk(const QString &dataField) const
{
    for (auto *c : ChkFields)
        if (vb::DataField(c).compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// Takes the same column name as Campo: Campo("IdRubro") is the code box and Desc("IdRubro") the
// description beside it.
QLineEdit *Ventana::Desc(const QString &dataField) const
{
    for (auto *e : TxtDesc)
        if (vb::DataField(e).compare(dataField, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

namespace {
// A box that the window must have; its absence is a failure of the step.
template <class T> T *Debe(T *p)
{
    // Inside vb::ResumeNext the error drops just the step that needed the box, where a null
    // pointer would bring the program down. Outside it, as in PonerCodigo, the error reaches the
    // caller.
    if (!p)
        throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("Object variable not set"));
    return p;
}
} // namespace

QString Ventana::ClaseDeVenta() const { return Clase(ModGlobal::Cfg(QStringLiteral("ClasePrecioVenta"))); }

// Empty means that no supplier list price applies, which is why Clase, which never returns an
// empty text, is not called outside retail mode. The mode is the one last read by Inicializa.
QString Ventana::ClaseListaProveedor() const
{
    return modoRetail_ ? Clase(ModGlobal::Cfg(QStringLiteral("ClasePrecioListaProv"))) : QString();
}

// Readies the window for the next item. The order of the steps matters: modoRetail_ and
// preciosConIva_ are read before the steps that show or hide controls by them, and the boxes are
// cleared before the VAT rate is written, or the rate would be wiped again.
void Ventana::Inicializa()
{
    vb::ResumeNext({
        [&] { modoRetail_ = EsSi(QStringLiteral("RETAIL")); },
        [&] {
            // A checked ChkLimpiar, despite its name, keeps the values: only the item code is
            // emptied, so a run of similar items can be entered quickly. Unchecked, the whole form
            // is cleared.
            if (!ChkLimpiar->isChecked())
                BriscaNet2::Controles().LimpiaFormulario(this);
            else
                Debe(Campo(QStringLiteral("IdArticulo")))->clear();
        },
        [&] {
            auto *codigo = Debe(Campo(QStringLiteral("Codigo")));
            BriscaNet2::Controles().SeleccionaTexto(codigo);
            codigo->setFocus();
        },
        [&] { PicLogo->clear(); },
        [&] { preciosConIva_ = EsSi(QStringLiteral("MaestroArticuloConIva")); },
        [&] { lblPreciosIva->setVisible(preciosConIva_); },
        [&] {
            // Runs after the step that ties the VAT label to preciosConIva_, so in retail mode the
            // label shows in either case.
            if (!modoRetail_)
                return;
            auto *precio = Debe(Campo(QStringLiteral("Precio")));
            precio->setEnabled(true);
            precio->setVisible(true);
            Debe(Campo(QStringLiteral("Utl_P1")))->setVisible(true);
            lbUtilidad->setVisible(true);
            lblPreciosIva->setVisible(true);
        },
        [&] { pIdLista.clear(); },
        [&] {
            // Only a zero rate is replaced by the configured PIVA. The rate otherwise carries
            // over: after an item loaded at 10.5 the next one starts at 10.5.
            if (tasaIvaActual_ == vb::Currency())
                tasaIvaActual_ = F().TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA")));
        },
        [&] {
            // The step before emptied pIdLista, so if reading the setting fails, no list is in
            // force rather than the previous one.
            pIdLista = ModGlobal::Cfg(QStringLiteral("Tavo_ListaPR"));
            const QString nombre =
                gBaseDatos()
                    .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), F().FormatoSQL(pIdLista, 4), QStringLiteral("Nombre"),
                                QStringLiteral("IdLista"), 8, QString(), true, false)
                    .toString();
            LblLista->setText(QStringLiteral("Lista: ") + pIdLista + QStringLiteral(" ") + nombre);
        },
        [&] { Debe(Campo(QStringLiteral("TasaIVA")))->setText(vb::CStr(tasaIvaActual_)); },
        [&] {
            // Descriptions and, in the next step, the check boxes are emptied even when ChkLimpiar
            // keeps the code boxes.
            for (auto *d : TxtDesc)
                d->clear();
        },
        [&] {
            for (auto *c : ChkFields)
                c->setChecked(false);
        },
        [&] {
            LblProceso->setStyleSheet(QStringLiteral("background-color: white;"));
            grabando_ = false;
            LblProceso->clear();
        },
        [&] { ultimoPrecio_ = ultimoCosto_ = ultimaUtilidad_ = vb::Currency(); },
    });
}

// Loads a stored item into the window. False means that the query did not open or found no row;
// the boxes are then as they were. On success RsArticulo stays open, since AsignarDatos reads its
// columns one by one.
bool Ventana::CargaArticulo(const QString &IdArticulo)
{
    // The recordset is a member and may still be open from the item loaded before.
    if (RsArticulo.State() != ado::adStateClosed)
        RsArticulo.Close();
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = '") +
                                    F().FormatoSQL(IdArticulo, 25) + QStringLiteral("'"),
                                RsArticulo);
    if (RsArticulo.State() != ado::adStateOpen || RsArticulo.EOF_())
        return false;
    AsignarDatos();
    // The descriptions beside the codes, so a save keeps them as stored.
    const char *tablas[3][2] = {{"v_ta_rubros", "idrubro"}, {"v_ta_TipoArticulo", "idTipo"}, {"v_ta_unidad", "idunidad"}};
    // tablas must keep the order of the description boxes made in the constructor: 0 is IdRubro, 1
    // idTipo, 2 IdUnidad. The family, 3, is not looked up. Each turn has its own ResumeNext, so a
    // failed lookup does not cost the other two.
    for (int i = 0; i < 3; ++i)
        vb::ResumeNext({[&] {
            const QString codigo = Debe(Campo(vb::DataField(TxtDesc[i])))->text();
            // A blank code needs no query and empties both the label and the box, so no
            // description of the previous item stays beside it.
            const QString d = codigo.trimmed().isEmpty()
                                  ? QString()
                                  : gBaseDatos()
                                        .DatosTabla(QString::fromLatin1(tablas[i][0]), codigo, QStringLiteral("descripcion"),
                                                    QString::fromLatin1(tablas[i][1]))
                                        .toString();
            lblDesc[i]->setText(d);
            TxtDesc[i]->setText(d);
        }});
    return true;
}

// Needs RsArticulo open on a row. Later steps build on earlier ones: the sale class names the
// price column, the filled IdArticulo box gives CodArtNuevo for the list query, and the utility is
// worked out once price, cost and rate stand in their boxes.
void Ventana::AsignarDatos()
{
    vb::ResumeNext({
        [&] { claseVenta_ = ClaseDeVenta(); },
        [&] { existe_ = true; },
        [&] {
            std::vector<QWidget *> cajas;
            for (const auto &[i, e] : txtFields)
                cajas.push_back(e);
            // The general fill comes first because the steps after it overwrite some boxes with
            // values chosen more carefully: barcode, price and VAT rate.
            BriscaNet2::Controles().AsignaCampos(cajas, RsArticulo);
            Debe(Campo(QStringLiteral("Descripcion")))->setText(F().ValorCampo(RsArticulo.Value(QStringLiteral("Descripcion"))));
        },
        // The item master keeps the barcode in CodigoBarra.
        [&] { Debe(Campo(QStringLiteral("Codigo")))->setText(F().ValorCampo(RsArticulo.Value(QStringLiteral("CodigoBarra")))); },
        [&] {
            for (auto *c : ChkFields) {
                const QVariant v = RsArticulo.Value(vb::DataField(c));
                // A null column counts as unchecked.
                c->setChecked(!v.isNull() && v.toBool());
            }
        },
        [&] {
            LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
            // Draws the notice at once; the steps that follow run queries and look for files
            // before the event loop gets another turn.
            LblProceso->repaint();
        },
        [&] { CodArtNuevo = Debe(Campo(QStringLiteral("IdArticulo")))->text(); },
        [&] { pIdLista = ModGlobal::Cfg(QStringLiteral("Tavo_ListaPR")); },
        [&] {
            auto *precio = Debe(Campo(QStringLiteral("Precio")));
            const QString columna = QStringLiteral("Precio") + claseVenta_;
            // Without a list, or without the item's row in it, the item's own price.
            precio->setText(F().ValorCampo(RsArticulo.Value(columna)));
            if (pIdLista.trimmed().isEmpty())
                return;
            ado::Recordset rs;
            gBaseDatos().AbrirRecordset(QStringLiteral("select precio") + claseVenta_ +
                                            QStringLiteral(" from v_ma_precios where tipolista = 'V' and idlista = '") +
                                            F().FormatoSQL(pIdLista, 4) + QStringLiteral("' and idarticulo = '") +
                                            F().FormatoSQL(CodArtNuevo, 25) + QStringLiteral("'"),
                                        rs);
            if (rs.State() == ado::adStateOpen && !rs.EOF_())
                precio->setText(F().ValorCampo(rs.Value(0)));
            gBaseDatos().CierraRecordset(rs);
        },
        [&] {
            auto *iva = Debe(Campo(QStringLiteral("TasaIVA")));
            const vb::Currency t = F().TextoAMoneda(iva->text());
            // A rate of 0 counts as not set and gives way to PIVA, in the box as well as in
            // tasaIvaActual_; a row with 10.5 keeps it.
            tasaIvaActual_ = t == vb::Currency() ? F().TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA"))) : t;
            iva->setText(vb::CStr(tasaIvaActual_));
        },
        [&] { ultimoPrecio_ = F().TextoAMoneda(Debe(Campo(QStringLiteral("Precio")))->text()); },
        [&] { ultimoCosto_ = F().TextoAMoneda(Debe(Campo(QStringLiteral("Costo")))->text()); },
        [&] { CalculaPrecio(QStringLiteral("Precio"), vb::CStr(ultimoPrecio_), false); },
        [&] {
            // The thumbnail of the code when the row names a picture, else the
            // code's picture in the images folder, whose path then stands in
            // the path box so the next save stores it. A code that names
            // another folder reads no file.
            const QString codigo = F().ValorCampo(RsArticulo.Value(QStringLiteral("IdArticulo"))).trimmed();
            const bool dentro = Rt_ImgThumbs::NombreDentroDeCarpeta(codigo);
            // File names are joined to carpeta directly, so it has to end in a separator.
            const QString carpeta = Rt_ImgThumbs::CarpetaFisica(carpetaImagenes_);
            // dentro is tested first, so a code that leads out of the folder never reaches the
            // disk.
            const auto existe = [&](const QString &archivo) { return dentro && ModGlobal::ExisteArchivo(archivo); };
            const char *const extensiones[] = {".bmp", ".jpg"};
            // A thumbnail found here ends the step without touching the path box, so the stored
            // path survives the next save. When the row names a picture but has no thumbnail, the
            // search goes on with the full-size file below.
            if (!F().ValorCampo(RsArticulo.Value(QStringLiteral("RutaImagen"))).trimmed().isEmpty()) {
                for (const char *ext : extensiones) {
                    const QString miniatura = carpeta + QStringLiteral("thumbs4/") + codigo + QLatin1String(ext);
                    if (existe(miniatura)) {
                        AsignarFoto(miniatura);
                        return;
                    }
                }
            } else {
                imglogo = QPixmap();
            }
            for (const char *ext : extensiones) {
                const QString archivo = carpeta + codigo + QLatin1String(ext);
                if (existe(archivo)) {
                    AsignarFoto(archivo);
                    Debe(Campo(QStringLiteral("RutaImagen")))->setText(archivo);
                    return;
                }
            }
            // Reached when no file was found; without this the picture of the previous item would
            // stay on the window.
            imglogo = QPixmap();
            PicLogo->clear();
        },
    });
}

// Hands the code waiting in CodArtNuevo to the barcode box and empties it, so it is used once.
// Calling it with nothing waiting clears the box.
void Ventana::PonerCodigo()
{
    Debe(Campo(QStringLiteral("Codigo")))->setText(CodArtNuevo.trimmed());
    CodArtNuevo.clear();
}

// Price from cost and utility when either is entered; utility from price and
// cost when the price is entered. With prices that include VAT (and an item
// not exempt) VAT is added to the computed price and taken out of an entered
// one. Nothing is reported: a step that fails is skipped.
void Ventana::CalculaPrecio(QString Campo_, const QString &, bool DesdeUtilidad)
{
    // The utility leads to a new price only when DesdeUtilidad is set; without it, naming the
    // utility column recomputes the utility from the price. The figures are read from the boxes
    // and not from the text passed in, so a box must hold its new value before the call.
    if (Campo_.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0)
        Campo_ = QStringLiteral("Precio");
    vb::Currency C, P, T, U;
    // Each box is read in a step of its own, so one that cannot be read counts as 0 and the others
    // still arrive.
    auto lee = [&](const char *campo) { return F().TextoAMoneda(Debe(Campo(QString::fromLatin1(campo)))->text()); };
    vb::ResumeNext({
        [&] { C = lee("Costo"); },
        [&] { P = lee("Precio"); },
        [&] { T = lee("TasaIVA"); },
        [&] {
            if (T == vb::Currency())
                T = F().TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA")));
        },
    });
    // Starts from the general setting, which stands if the Exento box cannot be read.
    bool conIva = preciosConIva_;
    vb::ResumeNext({[&] { conIva = preciosConIva_ && !Debe(Chk(QStringLiteral("Exento")))->isChecked(); }});
    // Currency counts in ten-thousandths, so a raw 1000000 is 100.
    const vb::Currency cien = vb::Currency::FromRaw(100 * 10000);

    if (DesdeUtilidad || Campo_.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        bool sigue = true;
        vb::ResumeNext({
            [&] {
                // Set to false before the read: if the read fails, the step is skipped and the
                // calculation still stops. A utility of zero or less stops it too, and the price
                // typed by the operator stays.
                sigue = false;
                U = lee("Utl_P1");
                sigue = U > vb::Currency();
            },
        });
        if (!sigue)
            return;
        // Cost 200 with utility 50 gives 200 + 50 * 200 / 100 = 300; when VAT at 21 is included,
        // 300 * 1.21 = 363 goes to the box and to ultimoPrecio_.
        vb::ResumeNext({
            [&] { P = C + (U * C) / cien; },
            [&] {
                if (conIva)
                    P = vb::Currency::FromDouble(P.toDouble() * (T.toDouble() / 100.0 + 1.0));
            },
            [&] { Debe(Campo(QStringLiteral("Precio")))->setText(ModGlobal::FmtMoneda(P.toPlainString(), -1, false)); },
            [&] { ultimoPrecio_ = P; },
        });
        return;
    }
    // A change in another column, such as the VAT rate, leaves price and utility alone.
    if (Campo_.compare(QLatin1String("Precio"), Qt::CaseInsensitive) != 0)
        return;
    vb::ResumeNext({
        [&] {
            // Only the local P loses its VAT, to be comparable with the cost; the price box is not
            // rewritten. The 363 of the example above comes back to 300.
            if (conIva)
                P = vb::Currency::FromDouble(P.toDouble() / (T.toDouble() / 100.0 + 1.0));
        },
        [&] {
            // A zero cost leaves the utility at zero.
            if (C == vb::Currency())
                throw vb::Error(11, QStringLiteral("Division by zero"));
            // Price 300 over cost 200 gives 100 * 300 / 200 - 100 = 50, the reverse of the
            // calculation above. A price of 180 gives -10, and the box then shows 0 because the
            // price is not above the cost.
            U = vb::Currency::FromDouble(100.0 * P.toDouble() / C.toDouble() - 100.0);
        },
        [&] { U = F().TextoAMoneda(ModGlobal::FmtMoneda(U.toPlainString(), -1, false)); },
        [&] { ultimaUtilidad_ = U; },
        [&] { Debe(Campo(QStringLiteral("Utl_P1")))->setText(P > C ? vb::CStr(U) : QStringLiteral("0")); },
    });
}

} // namespace FrmArtAlta
