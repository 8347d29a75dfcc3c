#include "traceability/FrmTalle.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "stock/ModGlobal_Talles.h"
#include "stock/Stock_Texto.h"
#include "traceability/EditorCelda.h"
#include "traceability/NumerosGrilla.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using trazabilidad::EscribeNumero;
using trazabilidad::LeeNumero;

namespace {

int Px(int twips) { return vb::TwipsToPixelsX(twips); }
int Py(int twips) { return vb::TwipsToPixelsY(twips); }

} // namespace

FrmTalle::FrmTalle(QWidget *parent) : QDialog(parent)
{
    vb::Declare(this, QStringLiteral("FrmTalle"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Información de los Talles, Colores, Sexos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(Px(6345), Py(2310));

    Frame1 = vb::Declare(new QGroupBox(this), QStringLiteral("Frame1"), QStringLiteral("Frame"));
    Frame1->setGeometry(Px(60), Py(0), Px(2700), Py(2220));
    const char *etiquetas[] = {"Talle", "Color", "Sexo", "Cantidad"};
    for (int i = 0; i < 4; ++i) {
        auto *l = vb::Declare(new QLabel(QString::fromLatin1(etiquetas[i]), Frame1), QStringLiteral("Label5"),
                              QStringLiteral("Label"), QString(), i);
        l->setGeometry(Px(100), Py(200 + i * 480), Px(840), Py(285));
    }
    dpdTalle = vb::Declare(new QComboBox(Frame1), QStringLiteral("dpdTalle"), QStringLiteral("ComboBox"));
    dpdColor = vb::Declare(new QComboBox(Frame1), QStringLiteral("dpdColor"), QStringLiteral("ComboBox"));
    dpdSexo = vb::Declare(new QComboBox(Frame1), QStringLiteral("dpdSexo"), QStringLiteral("ComboBox"));
    dpdSexo->addItems({QStringLiteral("H - HOMBRE"), QStringLiteral("M - MUJER"), QStringLiteral("U - UNISEX")});
    txtCantidad = vb::Declare(new QLineEdit(QStringLiteral("1"), Frame1), QStringLiteral("txtCantidad"),
                              QStringLiteral("TextBox"));
    txtCantidad->setToolTip(QStringLiteral("El sistema propone la cantidad segun lo pedido en el formulario y las "
                                           "cantidades informadas en la grilla"));
    QWidget *campos[] = {dpdTalle, dpdColor, dpdSexo, txtCantidad};
    for (int i = 0; i < 4; ++i)
        campos[i]->setGeometry(Px(950), Py(180 + i * 480), Px(1650), Py(315));

    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid"));
    MSFlexGrid1->setGeometry(Px(2820), Py(60), Px(3435), Py(1700));
    txtEdit = vb::Declare(new QLineEdit(this), QStringLiteral("txtEdit"), QStringLiteral("TextBox"));
    txtEdit->setFrame(false);
    txtEdit->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 224);"));
    txtEdit->hide();

    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("&Aceptar"), this), QStringLiteral("CmdAceptar"),
                             QStringLiteral("CommandButton"));
    CmdAceptar->setToolTip(QStringLiteral("(F2) Graba la grilla"));
    CmdAceptar->setGeometry(Px(2820), Py(1860), Px(1600), Py(345));
    CmdCancelar = vb::Declare(new QPushButton(QStringLiteral("&Cancelar"), this), QStringLiteral("CmdCancelar"),
                              QStringLiteral("CommandButton"));
    CmdCancelar->setToolTip(QStringLiteral("(ESC) Borra la grilla"));
    CmdCancelar->setGeometry(Px(4600), Py(1860), Px(1600), Py(345));
    CmdAceptar->setAutoDefault(false);
    CmdCancelar->setAutoDefault(false);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmTalle::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmTalle::CmdCancelar_Click);
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this,
            [this](int tecla) { MsflexGridEdt(MSFlexGrid1, txtEdit, tecla); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyDown, this, [this](int tecla, int) { MsflexKey(MSFlexGrid1, tecla); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::DblClick, this, [this] { MsflexGridEdt(MSFlexGrid1, txtEdit, 32); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::LeaveCell, this, &FrmTalle::ConfirmaEditor);
    for (QWidget *w : std::initializer_list<QWidget *>{dpdTalle, dpdColor, dpdSexo, txtCantidad, MSFlexGrid1, txtEdit,
                                                       CmdAceptar, CmdCancelar})
        w->installEventFilter(this);
}

void FrmTalle::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void FrmTalle::Form_Load()
{
    if (cargado_)
        return;
    cargado_ = true;
    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
    PreparaGrilla();
    AsignarDatos();
    ActualizaCantidadRestante();
}

void FrmTalle::PreparaGrilla()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    g.SetCols(2);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.Clear();
    g.SetTextMatrix(0, 1, QStringLiteral("Cantidad"));
    const QFontMetrics fm(font());
    g.SetColWidth(0, vb::PixelsToTwipsX(fm.horizontalAdvance(QStringLiteral("XXXXXXXXXXXXX"))));
    // The quantity header shows whole in the grid's font.
    g.SetColWidth(1, std::max(vb::PixelsToTwipsX(fm.horizontalAdvance(QStringLiteral("CantidadX"))),
                              trazabilidad::AnchoTexto(&g, QStringLiteral("Cantidad"))));
    g.SetRowCol(1, 1);
}

// The pieces of a "TallesHabilitados"/"ColoresHabilitados" row, trimmed so
// the keys this window writes from the combos match them when read back.
QStringList FrmTalle::Habilitados(const QString &clave, bool &hayFila)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT valor from ta_configuracion where clave='") + clave +
                                    QStringLiteral("'"),
                                rs, nullptr, 0, 1, -1, true);
    hayFila = rs.State() != 0 && !rs.EOF_();
    QStringList piezas;
    if (hayFila) {
        QString valor = BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QStringLiteral("Valor")));
        if (valor.isEmpty()) {
            piezas << QStringLiteral("SIN DEFINIR");
        } else {
            QStringList partes;
            ModGlobal::DivideCadena(valor, QStringLiteral(","), partes);
            for (int i = 0; i + 1 < partes.size(); ++i)
                piezas << partes[i].trimmed();
        }
    }
    gBaseDatos().CierraRecordset(rs);
    return piezas;
}

void FrmTalle::AsignarDatos()
{
    bool hayTalles = false, hayColores = false;
    const QStringList talles = Habilitados(QStringLiteral("TallesHabilitados"), hayTalles);
    if (hayTalles) {
        dpdTalle->clear();
        dpdTalle->addItems(talles);
    }
    const QStringList colores = Habilitados(QStringLiteral("ColoresHabilitados"), hayColores);
    if (hayColores) {
        dpdColor->clear();
        dpdColor->addItems(colores);
    }
    for (QComboBox *c : {dpdTalle, dpdColor, dpdSexo})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);

    if (!TalleColorSexo.isEmpty()) {
        TalleColorSexo = TalleColorSexo.trimmed();
        Cantidades = Cantidades.trimmed();
        QStringList t, c, s, q;
        ModGlobal::ExtraeTalles_colores_sexo(TalleColorSexo, QStringLiteral("-"), t, c, s);
        QString resto = Cantidades.mid(1, std::max<qsizetype>(0, Cantidades.size() - 2));
        ModGlobal::DivideCadena(resto, QStringLiteral("|"), q);
        for (int i = 0; i + 1 < t.size(); ++i) {
            if (t[i].isEmpty() || ModGlobal::BuscaEnArray(talles, t[i], 0) < 0)
                continue;
            if (!c[i].isEmpty() && ModGlobal::BuscaEnArray(colores, c[i], 0) < 0)
                continue;
            AgregaLinea(t[i], c[i], s[i], i < q.size() ? q[i] : QString());
        }
    }

    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT UsaTalle,TalleDefault,ColorDefault,SexoDefault from "
                                               "v_ma_articulos where idarticulo='") +
                                    BriscaNet2::Funciones().FormatoSQL(eIdArticulo, 25) + QStringLiteral("'"),
                                rs, nullptr, 0, 1, -1, true);
    if (rs.State() != 0 && !rs.EOF_() && rs.Fields().Item(QStringLiteral("UsaTalle")).Value.toBool()) {
        auto &fn = BriscaNet2::Funciones();
        auto elige = [](QComboBox *combo, const QString &valor) {
            const int i = combo->findText(valor, Qt::MatchFixedString);
            combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
        };
        elige(dpdTalle, fn.ValorCampo(rs.Fields().Item(QStringLiteral("TalleDefault"))));
        elige(dpdColor, fn.ValorCampo(rs.Fields().Item(QStringLiteral("ColorDefault"))));
        const QString sexo = fn.ValorCampo(rs.Fields().Item(QStringLiteral("SexoDefault"))).toUpper();
        dpdSexo->setCurrentIndex(sexo == QLatin1String("M") ? 1 : sexo == QLatin1String("U") ? 2 : 0);
    }
    gBaseDatos().CierraRecordset(rs);
}

double FrmTalle::CantidadEnGrilla()
{
    double total = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (!MSFlexGrid1->TextMatrix(r, 0).trimmed().isEmpty())
            total += LeeNumero(MSFlexGrid1->TextMatrix(r, 1));
    return total;
}

void FrmTalle::ActualizaCantidadRestante()
{
    // Kept to four decimals as every figure of the stock: 98765,4321 less
    // 98765,4 leaves 0,0321, not the 0,0320999999999958 of binary sums.
    CantidadRestante = stocktexto::Cuatro(CantidadPedida - CantidadEnGrilla());
    txtCantidad->setText(CantidadRestante >= 0 ? EscribeNumero(CantidadRestante) : QStringLiteral("0"));
}

bool FrmTalle::ExisteEnGrid(const QString &clave, int filaExcluida, int &filaEncontrada)
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        if (r == filaExcluida)
            continue;
        if (MSFlexGrid1->TextMatrix(r, 0).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) == 0) {
            filaEncontrada = r;
            return true;
        }
    }
    return false;
}

void FrmTalle::AgregaLinea(const QString &talle, const QString &color, const QString &sexo, const QString &cantidad)
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    const QString clave = talle + QLatin1Char('-') + color + QLatin1Char('-') + sexo;
    int fila = -1;
    if (ExisteEnGrid(clave, -1, fila)) {
        g.SetTextMatrix(fila, 1, EscribeNumero(LeeNumero(g.TextMatrix(fila, 1)) + LeeNumero(cantidad)));
        return;
    }
    if (g.Rows() == 2 && g.TextMatrix(1, 0).trimmed().isEmpty()) {
        fila = 1;
    } else {
        fila = g.Rows();
        g.SetRows(fila + 1);
    }
    g.SetTextMatrix(fila, 0, clave);
    g.SetTextMatrix(fila, 1, trazabilidad::ComoFigura(cantidad));
}

void FrmTalle::txtCantidad_Enter()
{
    if (LeeNumero(txtCantidad->text()) <= 0) {
        CmdAceptar->setFocus();
        return;
    }
    const QString talle = dpdTalle->currentText().trimmed(), color = dpdColor->currentText().trimmed(),
                  sexo = dpdSexo->currentText().left(1);
    // The key is posted as the line's lot, 25 characters at most: a longer
    // one would be cut and merge with another size, colour or sex.
    const QString clave = talle + QLatin1Char('-') + color + QLatin1Char('-') + sexo;
    if (clave.size() > 25) {
        ui::MsgBox(QStringLiteral("El talle, color y sexo \"") + clave + QStringLiteral("\" supera los 25 caracteres ") +
                       QStringLiteral("que admite el lote.\r\nElija un color o talle de nombre más corto."),
                   ui::vbCritical, QStringLiteral("Aviso al operador..."));
        dpdColor->setFocus();
        return;
    }
    AgregaLinea(talle, color, sexo, txtCantidad->text());
    ActualizaCantidadRestante();
    if (LeeNumero(txtCantidad->text()) > 0)
        dpdTalle->setFocus();
    else
        CmdAceptar->setFocus();
}

void FrmTalle::TomarDatos()
{
    QString claves, cantidades;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString clave = MSFlexGrid1->TextMatrix(r, 0).trimmed();
        const double q = LeeNumero(MSFlexGrid1->TextMatrix(r, 1));
        if (clave.isEmpty() || q <= 0 || trazabilidad::EsCero(q))
            continue;
        claves += clave + QLatin1Char('|');
        cantidades += EscribeNumero(q) + QLatin1Char('|');
    }
    TalleColorSexo = claves.isEmpty() ? QString() : QLatin1Char('|') + claves;
    Cantidades = cantidades.isEmpty() ? QString() : QLatin1Char('|') + cantidades;
}

void FrmTalle::BorraDatos()
{
    Talle.clear();
    Color.clear();
    Sexo.clear();
    TalleColorSexo.clear();
    Cantidades = QStringLiteral("0");
}

void FrmTalle::CmdAceptar_Click()
{
    // A quantity still in the editor is checked and kept, not dropped.
    if (txtEdit->isVisibleTo(this)) {
        bool rechazado = false;
        CampoValida(txtEdit, rechazado);
        if (rechazado)
            return;
        EditKeyCode(MSFlexGrid1, txtEdit, 13, 0);
    }
    // Every line passes the cell's checks, whatever way its value got there.
    if (!FilasValidas())
        return;
    const double total = CantidadEnGrilla();
    if (vb::Currency::FromDouble(total) != vb::Currency::FromDouble(CantidadPedida)) {
        const QString primera =
            total > CantidadPedida
                ? QStringLiteral("Las Cantidades informadas superan a las pedidas en el formulario.")
                : QStringLiteral("Las Cantidades informadas son inferiores a las pedidas en el formulario.");
        if (ePermiteModificarCantidades) {
            if (ui::MsgBox(primera + QStringLiteral("\r\nDesea modificar las cantidades del formulario?"),
                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
                return;
            CantidadPedida = stocktexto::Cuatro(total);  // a sum of four-decimal parts, without binary noise
        } else {
            ui::MsgBox(primera + QStringLiteral("\r\nAjuste la Cantidades Informadas !\r\nCantidad Pedida= ") +
                           EscribeNumero(CantidadPedida) + QStringLiteral("\r\nCantidad Informada= ") +
                           EscribeNumero(total),
                       ui::vbOKOnly | ui::vbExclamation);
            return;
        }
    }
    TomarDatos();
    done(QDialog::Accepted);
}

void FrmTalle::CmdCancelar_Click()
{
    txtEdit->hide();
    BorraDatos();
    done(QDialog::Rejected);
}

// ---------------------------------------------------------------- cell editor

bool FrmTalle::ColEdit(int col, int)
{
    return col == 1 && !MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 0).trimmed().isEmpty();
}

void FrmTalle::TextPropiedades(QLineEdit *Edt, int col)
{
    Edt->setMaxLength(25);
    if (col == 0) {
        Edt->setProperty("DataField", QStringLiteral("TalleColorSexo"));
        Edt->setMaxLength(40);
    } else if (col == 1) {
        Edt->setProperty("DataField", QStringLiteral("Cantidad"));
        Edt->setMaxLength(11);
    } else {
        Edt->setProperty("DataField", QString());
    }
}

void FrmTalle::BlanqueaFila(vb::MSFlexGrid *grilla, int fila, int desdeCol)
{
    for (int c = desdeCol; c < grilla->Cols(); ++c)
        grilla->SetTextMatrix(fila, c, QString());
}

void FrmTalle::MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    const int fila = grilla->Row();
    if (!ColEdit(grilla->Col(), fila)) {
        if (grilla->TextMatrix(fila, 0).trimmed().isEmpty())
            return;
        if (fila == grilla->Rows() - 1)
            grilla->SetRows(grilla->Rows() + 1);
        else
            grilla->SetRow(fila + 1);
        return;
    }
    TextPropiedades(Edt, grilla->Col());
    filaEditor_ = fila;
    trazabilidad::AbreEditor(this, grilla, Edt, fila, 1, KeyAscii);
}

bool FrmTalle::ConfirmaEditor()
{
    if (!txtEdit->isVisibleTo(this) || filaEditor_ < 0)
        return true;
    // Hidden first, so the refusal's box cannot commit it a second time.
    txtEdit->hide();
    // Checked however the cell is left (Enter, the mouse, the accept): a
    // refused quantity is shown and the cell keeps what it held, so the
    // line's quantity and its breakdown agree.
    const QString motivo = MotivoCantidad(txtEdit->text());
    if (!motivo.isEmpty()) {
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al operador..."));
        return false;
    }
    if (filaEditor_ < MSFlexGrid1->Rows())
        MSFlexGrid1->SetTextMatrix(filaEditor_, 1, trazabilidad::ComoFigura(txtEdit->text()));
    ActualizaCantidadRestante();
    return true;
}

QString FrmTalle::MotivoCantidad(const QString &texto) const
{
    const QString t = texto.trimmed();
    if (!trazabilidad::EsNumero(t))
        return QStringLiteral("La cantidad debe ser un número");
    if (LeeNumero(t) < 0) // a negative line would be left out of the lists yet counted in the total
        return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    return QString();
}

bool FrmTalle::FilasValidas()
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        if (MSFlexGrid1->TextMatrix(r, 0).trimmed().isEmpty())
            continue;
        const QString motivo = MotivoCantidad(MSFlexGrid1->TextMatrix(r, 1));
        if (motivo.isEmpty())
            continue;
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al operador..."));
        MSFlexGrid1->SetRowCol(r, 1);
        return false;
    }
    return true;
}

void FrmTalle::CampoValida(QLineEdit *Texto, bool &Rechazado)
{
    Rechazado = false;
    const QString motivo = MotivoCantidad(Texto->text());
    if (motivo.isEmpty())
        return;
    Texto->clear();
    ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al operador..."));
    Rechazado = true;
}

void FrmTalle::txtEdit_KeyDown(int KeyCode)
{
    if (!BriscaNet2::Controles().EsTeclaEnter(KeyCode))
        return;
    bool rechazado = false;
    CampoValida(txtEdit, rechazado);
    if (rechazado)
        return;
    TextPropiedades(txtEdit, MSFlexGrid1->Col());
    const int fila = filaEditor_;
    const bool cero = LeeNumero(txtEdit->text()) == 0;
    EditKeyCode(MSFlexGrid1, txtEdit, KeyCode, 0);
    if (cero && fila >= 1 && fila < MSFlexGrid1->Rows()) {
        MSFlexGrid1->SetRow(fila);
        MsflexKey(MSFlexGrid1, 46);
    }
    ActualizaCantidadRestante();
}

void FrmTalle::EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    if (trazabilidad::MueveEditor(grilla, Edt, KeyCode, [this] { ConfirmaEditor(); }))
        return;
    switch (KeyCode) {
    case 13:
        ConfirmaEditor();
        grilla->setFocus();
        break;
    default:
        break;
    }
}

void FrmTalle::MsflexKey(vb::MSFlexGrid *grilla, int KeyCode)
{
    if (KeyCode != 46)
        return;
    if (grilla->Row() != 1) {
        grilla->RemoveItem(grilla->Row());
        return;
    }
    BlanqueaFila(grilla, 1, 0);
}

bool FrmTalle::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && obj == MSFlexGrid1) {
        ConfirmaEditor();
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_F2) {
            CmdAceptar_Click();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            CmdCancelar_Click();
            return true;
        }
        if (enter && obj == dpdTalle) {
            dpdColor->setFocus();
            return true;
        }
        if (enter && obj == dpdColor) {
            dpdSexo->setFocus();
            return true;
        }
        if (enter && obj == dpdSexo) {
            txtCantidad->setFocus();
            return true;
        }
        if (enter && obj == txtCantidad) {
            txtCantidad_Enter();
            return true;
        }
        if (obj == txtEdit) {
            if (enter) {
                txtEdit_KeyDown(13);
                return true;
            }
            if (!k->text().isEmpty()) {
                int tecla = k->text().at(0).unicode();
                BriscaNet2::Controles().FiltraTecla(txtEdit, tecla);
                if (tecla == 0)
                    return true;
            }
        }
    }
    return QDialog::eventFilter(obj, event);
}
