#include "items/FrmArtAlta.h"

#include "items/FrmArtAltaCodigos.h"
#include "items/FrmArtAltaNuevoCodigo.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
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

bool EsSi(const QString &clave) { return ModGlobal::Cfg(clave).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// A price class names a price column ("Precio" + class), so only a number
// may become part of the column name; anything else is the first class.
QString Clase(const QString &valor)
{
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1");
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return QStringLiteral("1");
    return t;
}

struct Def {
    const char *campo;
    int largo;
};
const Def kCampos[] = {{"IdArticulo", 25}, {"Descripcion", 150}, {"Precio", 0}, {"IdUnidad", 4},
                       {"IdRubro", 4},     {"IdTipo", 4},        {"IdFamilia", 0}, {"Costo", 0},
                       {"Codigo", 25},     {"TasaIVA", 0},       {"Utl_P1", 0}, {"CodigoArtProveedor", 25},
                       {"CuentaProveedor", 15}, {"RutaImagen", 150}};
const char *const kCaptions[] = {"Codigo :", "Descripción", "Precio de venta....", "Unidad Medida:", "Rubro:",
                                 "Marca", "", "Costo......................", "Codigo de Barras",
                                 "Alicuota de IVA......", "Utilidad", "Artículo Proveedor", "Codigo Proveedor", ""};

} // namespace

Ventana::Ventana(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtFields%1").arg(i));
        vb::SetDataField(e, QString::fromLatin1(kCampos[i].campo));
        vb::SetIndex(e, i);
        if (kCampos[i].largo > 0)
            e->setMaxLength(kCampos[i].largo);
        txtFields[i] = e;
        auto *l = new QLabel(QString::fromUtf8(kCaptions[i]), this);
        if (i == 10)
            lbUtilidad = l;
        grid->addWidget(l, i, 0);
        grid->addWidget(e, i, 1);
    }
    // The family and the picture path are kept for the save only.
    txtFields[6]->setVisible(false);
    txtFields[6]->setEnabled(false);
    txtFields[13]->setVisible(false);
    const char *desc[] = {"IdRubro", "idTipo", "IdUnidad"};
    const int fila[] = {4, 5, 3};
    for (int i = 0; i < 3; ++i) {
        TxtDesc[i] = new QLineEdit(this);
        TxtDesc[i]->setObjectName(QStringLiteral("TxtDesc%1").arg(i));
        vb::SetDataField(TxtDesc[i], QString::fromLatin1(desc[i]));
        vb::SetIndex(TxtDesc[i], i);
        grid->addWidget(TxtDesc[i], fila[i], 2);
        lblDesc[i] = new QLabel(this);
        lblDesc[i]->setVisible(false);
        vb::SetDataField(lblDesc[i], QString::fromLatin1(desc[i]));
    }
    ChkFields[0] = new QCheckBox(QStringLiteral("Exento de IVA"), this);
    ChkFields[1] = new QCheckBox(QStringLiteral("Producto para Balanza"), this);
    vb::SetDataField(ChkFields[0], QStringLiteral("Exento"));
    vb::SetDataField(ChkFields[1], QStringLiteral("Pesable"));
    for (int i = 0; i < 2; ++i) {
        vb::SetIndex(ChkFields[i], i);
        grid->addWidget(ChkFields[i], 14 + i, 1);
    }
    ChkLimpiar = new QCheckBox(QStringLiteral("&Mantener valores al grabar"), this);
    ChkLimpiar->setChecked(true);
    LblProceso = new QLabel(this);
    LblProceso->setAutoFillBackground(true);
    LblLista = new QLabel(QStringLiteral("LISTA:"), this);
    lblPreciosIva = new QLabel(QStringLiteral("El precios de Venta informado incluye IVA"), this);
    lblPreciosIva->setVisible(false);
    PicLogo = new QLabel(this);
    PicLogo->setMinimumSize(160, 160);
    CmdAlta = new QPushButton(QStringLiteral("[F2] Grabar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    connect(CmdAlta, &QPushButton::clicked, this, [this] { CmdAlta_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    auto *botones = new QHBoxLayout;
    botones->addWidget(ChkLimpiar);
    botones->addStretch();
    botones->addWidget(CmdAlta);
    botones->addWidget(CmdCancelar);
    auto *v = new QVBoxLayout(this);
    v->addWidget(LblProceso);
    v->addWidget(LblLista);
    auto *h = new QHBoxLayout;
    h->addLayout(grid);
    h->addWidget(PicLogo);
    v->addLayout(h);
    v->addWidget(lblPreciosIva);
    v->addLayout(botones);

    // Scale barcodes carry as many digits as the "C" of the EAN pattern.
    const int c = ModGlobal::Cfg(QStringLiteral("TIPOEAN")).count(QLatin1Char('C'));
    digitosCodigoBalanza_ = c > 0 ? c : 5;
    Inicializa();
}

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
    if (!p)
        throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("Object variable not set"));
    return p;
}
} // namespace

QString Ventana::ClaseDeVenta() const { return Clase(ModGlobal::Cfg(QStringLiteral("ClasePrecioVenta"))); }

QString Ventana::ClaseListaProveedor() const
{
    return modoRetail_ ? Clase(ModGlobal::Cfg(QStringLiteral("ClasePrecioListaProv"))) : QString();
}

void Ventana::Inicializa()
{
    vb::ResumeNext({
        [&] { modoRetail_ = EsSi(QStringLiteral("RETAIL")); },
        [&] {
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
            if (tasaIvaActual_ == vb::Currency())
                tasaIvaActual_ = F().TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA")));
        },
        [&] {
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

bool Ventana::CargaArticulo(const QString &IdArticulo)
{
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
    for (int i = 0; i < 3; ++i)
        vb::ResumeNext({[&] {
            const QString codigo = Debe(Campo(vb::DataField(TxtDesc[i])))->text();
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

void Ventana::AsignarDatos()
{
    vb::ResumeNext({
        [&] { claseVenta_ = ClaseDeVenta(); },
        [&] { existe_ = true; },
        [&] {
            std::vector<QWidget *> cajas;
            for (const auto &[i, e] : txtFields)
                cajas.push_back(e);
            BriscaNet2::Controles().AsignaCampos(cajas, RsArticulo);
            Debe(Campo(QStringLiteral("Descripcion")))->setText(F().ValorCampo(RsArticulo.Value(QStringLiteral("Descripcion"))));
        },
        // The item master keeps the barcode in CodigoBarra.
        [&] { Debe(Campo(QStringLiteral("Codigo")))->setText(F().ValorCampo(RsArticulo.Value(QStringLiteral("CodigoBarra")))); },
        [&] {
            for (auto *c : ChkFields) {
                const QVariant v = RsArticulo.Value(vb::DataField(c));
                c->setChecked(!v.isNull() && v.toBool());
            }
        },
        [&] {
            LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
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
            tasaIvaActual_ = t == vb::Currency() ? F().TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA"))) : t;
            iva->setText(vb::CStr(tasaIvaActual_));
        },
        [&] { ultimoPrecio_ = F().TextoAMoneda(Debe(Campo(QStringLiteral("Precio")))->text()); },
        [&] { ultimoCosto_ = F().TextoAMoneda(Debe(Campo(QStringLiteral("Costo")))->text()); },
        [&] { CalculaPrecio(QStringLiteral("Precio"), vb::CStr(ultimoPrecio_), false); },
    });
}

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
    if (Campo_.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0)
        Campo_ = QStringLiteral("Precio");
    vb::Currency C, P, T, U;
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
    bool conIva = preciosConIva_;
    vb::ResumeNext({[&] { conIva = preciosConIva_ && !Debe(Chk(QStringLiteral("Exento")))->isChecked(); }});
    const vb::Currency cien = vb::Currency::FromRaw(100 * 10000);

    if (DesdeUtilidad || Campo_.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        bool sigue = true;
        vb::ResumeNext({
            [&] {
                sigue = false;
                U = lee("Utl_P1");
                sigue = U > vb::Currency();
            },
        });
        if (!sigue)
            return;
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
    if (Campo_.compare(QLatin1String("Precio"), Qt::CaseInsensitive) != 0)
        return;
    vb::ResumeNext({
        [&] {
            if (conIva)
                P = vb::Currency::FromDouble(P.toDouble() / (T.toDouble() / 100.0 + 1.0));
        },
        [&] {
            // A zero cost leaves the utility at zero.
            if (C == vb::Currency())
                throw vb::Error(11, QStringLiteral("Division by zero"));
            U = vb::Currency::FromDouble(100.0 * P.toDouble() / C.toDouble() - 100.0);
        },
        [&] { U = F().TextoAMoneda(ModGlobal::FmtMoneda(U.toPlainString(), -1, false)); },
        [&] { ultimaUtilidad_ = U; },
        [&] { Debe(Campo(QStringLiteral("Utl_P1")))->setText(P > C ? vb::CStr(U) : QStringLiteral("0")); },
    });
}

} // namespace FrmArtAlta
