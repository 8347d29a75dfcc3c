#include "traceability/FrmSexoTalleColor.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Formatos.h"
#include "traceability/EditorCelda.h"
#include "traceability/NumerosGrilla.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor Suspendido(255, 0, 0);

// The base code inside a LIKE pattern: quotes doubled, and "%", "_" and "["
// taken literally, so a code cannot widen the family.
QString PatronLiteral(const QString &texto)
{
    QString r;
    for (QChar c : dbtext::DoblaComillas(texto)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            r += QLatin1Char('[') + c + QLatin1Char(']');
        else
            r += c;
    }
    return r;
}

QString Valor(ado::Recordset &rs, const char *campo)
{
    return BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(QString::fromLatin1(campo)));
}

} // namespace

FrmSexoTalleColor::FrmSexoTalleColor(QWidget *parent) : QDialog(parent)
{
    vb::Declare(this, QStringLiteral("FrmSexoTalleColor"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Detalle de producto sexo/talle/color"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(vb::TwipsToPixelsX(8760), vb::TwipsToPixelsY(6720));

    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid"));
    MSFlexGrid1->setGeometry(0, 0, vb::TwipsToPixelsX(8775), vb::TwipsToPixelsY(5730));
    lbldetalle = vb::Declare(new QLabel(QStringLiteral("Articulo:"), this), QStringLiteral("lbldetalle"),
                             QStringLiteral("Label"));
    lbldetalle->setGeometry(0, vb::TwipsToPixelsY(5760), vb::TwipsToPixelsX(8655), vb::TwipsToPixelsY(255));
    lbldetalle->setAutoFillBackground(true);
    lbldetalle->setStyleSheet(QStringLiteral("color: #00FF00; background-color: black;"));
    cmdAceptar = trazabilidad::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1440, 6240, 1095, 375);
    cmdCancelar = trazabilidad::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 5760, 6240, 1095, 375);
    txtEdit = vb::Declare(new QLineEdit(this), QStringLiteral("txtEdit"), QStringLiteral("TextBox"));
    txtEdit->setFrame(false);
    txtEdit->setStyleSheet(QStringLiteral("background-color: #FFFFD0;"));
    txtEdit->hide();

    connect(cmdAceptar, &QPushButton::clicked, this, &FrmSexoTalleColor::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmSexoTalleColor::cmdCancelar_Click);
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this, [this](int tecla) {
        if (tecla == 13 && MSFlexGrid1->Col() == 6 && MSFlexGrid1->Row() < MSFlexGrid1->Rows() - 1)
            MSFlexGrid1->SetRow(MSFlexGrid1->Row() + 1);
        MsflexGridEdt(MSFlexGrid1, txtEdit, tecla);
    });
    connect(MSFlexGrid1, &vb::MSFlexGrid::DblClick, this, [this] {
        const int r = MSFlexGrid1->Row();
        if (MSFlexGrid1->CellBackColor(r, MSFlexGrid1->Col()) == Suspendido ||
            MSFlexGrid1->TextMatrix(r, 1).isEmpty())
            return;
        MsflexGridEdt(MSFlexGrid1, txtEdit, 32);
    });
    connect(MSFlexGrid1, &vb::MSFlexGrid::LeaveCell, this, &FrmSexoTalleColor::ConfirmaEditor);
    connect(MSFlexGrid1, &vb::MSFlexGrid::EnterCell, this, [this] {
        if (!txtEdit->isVisibleTo(this))
            txtEdit->clear();
        MuestraDetalle();
    });
    MSFlexGrid1->installEventFilter(this);
    txtEdit->installEventFilter(this);
    cmdAceptar->installEventFilter(this);
    cmdCancelar->installEventFilter(this);
}

void FrmSexoTalleColor::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void FrmSexoTalleColor::Form_Load()
{
    if (cargado_)
        return;
    cargado_ = true;
    vb::ResumeNext({
        [this] { BriscaNet2::Funciones().PreparaFormulario(this, false); },
        [this] { generar(); },
        [this] {
            MSFlexGrid1->setFocus();
            if (MSFlexGrid1->Rows() > 1)
                MSFlexGrid1->SetRowCol(1, 6);
        },
    });
}

void FrmSexoTalleColor::InicializaGrid()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    g.Clear();
    g.SetFixedCols(0);
    g.SetCols(8);
    g.SetRows(2);
    g.SetFixedRows(1);
    const char *titulos[] = {"", "Codigo", "Descripcion", "S/L", "T/M", "Color", "Cantidad", "Stock"};
    const int anchos[] = {0, 1, 1, 400, 1200, 1600, 900, 900};
    for (int c = 0; c < 8; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(titulos[c]));
        g.SetColWidth(c, anchos[c]);
    }
}

void FrmSexoTalleColor::generar()
{
    // The progress notice is closed however the loading ends.
    vb::ResumeNext({[this] { InicializaGrid(); }, [this] { cargarArticulos(); }});
    gCartel().CartelCerrar();
}

void FrmSexoTalleColor::cargarArticulos()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE idarticulo like '") +
                                    PatronLiteral(pArticulo.trimmed()) + QStringLiteral("|%' order by idarticulo"),
                                rs, nullptr, 0, 1, -1, true);
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext()) {
        const QString codigo = Valor(rs, "IdArticulo").trimmed();
        bool repetido = false;
        for (int r = 1; r < g.Rows() && !repetido; ++r)
            repetido = g.TextMatrix(r, 1).trimmed().compare(codigo, Qt::CaseInsensitive) == 0;
        if (repetido)
            continue;
        QString letra;
        for (const char *marca : {"D", "I", "H", "M", "U"})
            if (codigo.contains(QStringLiteral("|%1|").arg(QLatin1String(marca)), Qt::CaseInsensitive))
                letra = QString::fromLatin1(marca);
        const int r = g.Rows() - 1;
        g.SetTextMatrix(r, 1, codigo);
        g.SetTextMatrix(r, 2, Valor(rs, "Descripcion").trimmed());
        g.SetTextMatrix(r, 3, letra);
        g.SetTextMatrix(r, 4, Valor(rs, "TalleDefault").trimmed());
        g.SetTextMatrix(r, 5, Valor(rs, "ColorDefault").trimmed());
        g.SetTextMatrix(r, 6, QString());
        g.SetTextMatrix(r, 7, trazabilidad::EscribeNumero(obtnerStock(Valor(rs, "IdArticulo"))));
        if (ModGlobal::TextoABooleano(Valor(rs, "suspendido"), false))
            for (int c = 1; c < g.Cols(); ++c)
                g.SetCellBackColor(r, c, Suspendido);
        g.SetRows(g.Rows() + 1);
    }
    gBaseDatos().CierraRecordset(rs);
}

double FrmSexoTalleColor::obtnerStock(const QString &articulo)
{
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT sum(STOCK) as stock FROM STK_MA_ARTICULOS WHERE IDARTICULO ='") +
                                    fn.FormatoSQL(articulo, 25) + QStringLiteral("' and deposito = '") +
                                    fn.FormatoSQL(DepositoBuscado, 4) + QStringLiteral("' group by idarticulo"),
                                rs, nullptr, 0, 1, -1, true);
    double stock = 0;
    if (rs.State() != 0 && !rs.EOF_())
        stock = rs.Fields().Item(QStringLiteral("Stock")).Value.toDouble();
    gBaseDatos().CierraRecordset(rs);
    return stock;
}

void FrmSexoTalleColor::armarGrid()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    InicializaGrid();
    g.Clear();
    g.SetColWidth(0, 1500);
    g.setWordWrap(true);
    const QString base = PatronLiteral(pArticulo.trimmed());
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select Talledefault  from V_MA_ARTICULOS  where idarticulo like '") +
                                    base +
                                    QStringLiteral("%' and  not TalleDefault is null group by TalleDefault order by "
                                                   "TalleDefault"),
                                rs, nullptr, 0, 1, -1, true);
    QStringList talles;
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext())
        talles << Valor(rs, "Talledefault").trimmed();
    gBaseDatos().CierraRecordset(rs);
    if (!talles.isEmpty()) {
        g.SetCols(int(talles.size()) + 2);
        g.SetRows(2);
        for (int i = 0; i < talles.size(); ++i) {
            g.SetTextMatrix(0, i + 1, talles[i]);
            g.SetColWidth(i + 1, 1000);
        }
    }
    gBaseDatos().AbrirRecordset(QStringLiteral("select ColorDefault  from V_MA_ARTICULOS  where idarticulo like '") +
                                    base +
                                    QStringLiteral("%' and not ColorDefault is null group by ColorDefault order by "
                                                   "ColorDefault"),
                                rs, nullptr, 0, 1, -1, true);
    QStringList colores;
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext())
        colores << Valor(rs, "ColorDefault");
    gBaseDatos().CierraRecordset(rs);
    if (colores.isEmpty())
        return;
    g.SetRows(int(colores.size()) + 3);
    for (int i = 0; i < colores.size(); ++i) {
        g.SetTextMatrix(i + 1, 0, colores[i]);
        ado::Recordset c;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("Select * from ta_configuracion where clave like 'COLOR_ART_%' AND VALOR = '") +
                dbtext::DoblaComillas(colores[i].trimmed()) + QStringLiteral("'"),
            c, nullptr, 0, 1, -1, true);
        if (c.State() != 0 && !c.EOF_()) {
            const qint64 color = qRound64(BriscaNet2::Funciones().TextoAMoneda(Valor(c, "ValorAux")).toDouble());
            // A VB colour is &HBBGGRR.
            if (color != 986895 && color != 0)
                g.SetCellBackColor(i + 1, 0, QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
        }
        gBaseDatos().CierraRecordset(c);
    }
}

QString FrmSexoTalleColor::ParteDeCodigo(const QString &codigo, bool talle) const
{
    const QString c = codigo.trimmed();
    const QStringList partes = c.split(QLatin1Char('|'));
    if (partes.size() < 4)
        return talle ? QString() : c;
    return (talle ? partes[2] : QStringList(partes.mid(3)).join(QLatin1Char('|'))).trimmed();
}

QString FrmSexoTalleColor::NombreDeCatalogo(const QString &prefijo, const QString &parte)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE LEFT(CLAVE,10) ='") + prefijo +
                                    QStringLiteral("' AND DESCRIPCION = '") +
                                    BriscaNet2::Funciones().FormatoSQL(parte, 25) + QStringLiteral("'"),
                                rs, nullptr, 0, 1, -1, true);
    const QString nombre = rs.State() != 0 && !rs.EOF_() ? Valor(rs, "Valor").trimmed() : QString();
    gBaseDatos().CierraRecordset(rs);
    return nombre;
}

QString FrmSexoTalleColor::obtenerTalle(const QString &codigo)
{
    return NombreDeCatalogo(QStringLiteral("TALLE_ART_"), ParteDeCodigo(codigo, true));
}

QString FrmSexoTalleColor::obtenerColor(const QString &codigo)
{
    return NombreDeCatalogo(QStringLiteral("COLOR_ART_"), ParteDeCodigo(codigo, false));
}

QString FrmSexoTalleColor::MotivoRechazo(const QString &texto) const
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QString();
    if (!trazabilidad::EsNumero(t))
        return QStringLiteral("La cantidad debe ser un número");
    if (trazabilidad::LeeNumero(t) < 0)
        return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    return QString();
}

bool FrmSexoTalleColor::FilasValidas()
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString motivo = MotivoRechazo(MSFlexGrid1->TextMatrix(r, 6));
        if (motivo.isEmpty())
            continue;
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
        MSFlexGrid1->SetRowCol(r, 6);
        return false;
    }
    return true;
}

void FrmSexoTalleColor::cmdAceptar_Click()
{
    // A quantity still in the editor counts, once checked.
    if (!ConfirmaEditor())
        return;
    if (!FilasValidas())
        return;
    pCantCero = false;
    double total = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        total += trazabilidad::LeeNumero(MSFlexGrid1->TextMatrix(r, 6));
    if (vb::Currency::FromDouble(total) != vb::Currency::FromDouble(pCantOriginal)) {
        if (total != 0) {
            if (ui::MsgBox(QStringLiteral("La cantidad informada es distinta a la cantidad original. ¿Continuar?\r\n"
                                          "Cantidad Original : ") +
                               trazabilidad::EscribeNumero(pCantOriginal) + QStringLiteral(" | Cantidad Ingresada : ") +
                               trazabilidad::EscribeNumero(total),
                           ui::vbYesNo | ui::vbInformation, QStringLiteral("Aviso")) != ui::vbYes)
                return;
        } else {
            ui::MsgBox(QStringLiteral("La cantidad informada es 0. Se ajustaran las cantidades"),
                       ui::vbOKOnly | ui::vbInformation, QStringLiteral("Aviso"));
            pCantCero = true;
        }
    }
    pAceptar = true;
    done(QDialog::Accepted);
}

void FrmSexoTalleColor::cmdCancelar_Click()
{
    txtEdit->hide();
    pCantCero = false;
    pAceptar = false;
    done(QDialog::Rejected);
}

// The close box leaves no quantity chosen; Escape does not cancel here.
void FrmSexoTalleColor::reject() { cmdCancelar_Click(); }

void FrmSexoTalleColor::MsflexKey(vb::MSFlexGrid *, int) {}

void FrmSexoTalleColor::TextPropiedades(QLineEdit *, int) {}

void FrmSexoTalleColor::MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    TextPropiedades(Edt, grilla->Col());
    if (grilla->Col() != 6 || grilla->Row() < 1)
        return;
    // Only a number is typed here: a letter does not open the editor, and
    // either separator starts the number with the regional one.
    if (KeyAscii > 32) {
        const QChar c(KeyAscii);
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            KeyAscii = BriscaNet2::Controles().SeparadorDecimal().at(0).unicode();
        else if (!c.isDigit())
            return;
    }
    filaEditor_ = grilla->Row();
    trazabilidad::AbreEditor(this, grilla, Edt, filaEditor_, 6, KeyAscii);
}

bool FrmSexoTalleColor::ConfirmaEditor()
{
    if (!txtEdit->isVisibleTo(this) || filaEditor_ < 0)
        return true;
    // Hidden first, so the refusal's box cannot commit it a second time.
    txtEdit->hide();
    const QString motivo = MotivoRechazo(txtEdit->text());
    if (!motivo.isEmpty()) {
        // Refused however the cell is left: the cell keeps what it held.
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
        return false;
    }
    if (filaEditor_ < MSFlexGrid1->Rows())
        MSFlexGrid1->SetTextMatrix(filaEditor_, 6, txtEdit->text());
    return true;
}

void FrmSexoTalleColor::MuestraDetalle()
{
    lbldetalle->setText(QStringLiteral("Articulo: ") + MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 2));
}

void FrmSexoTalleColor::EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    if (trazabilidad::MueveEditor(grilla, Edt, KeyCode, [this] { ConfirmaEditor(); }))
        return;
    switch (KeyCode) {
    case 13: {
        // A refused value keeps the editor open with its text.
        const QString motivo = MotivoRechazo(Edt->text());
        if (!motivo.isEmpty()) {
            ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
            return;
        }
        ConfirmaEditor();
        grilla->setFocus();
        if (grilla->Col() == 6 && grilla->Row() < grilla->Rows() - 1)
            grilla->SetRow(grilla->Row() + 1);
        break;
    }
    default:
        break;
    }
}

bool FrmSexoTalleColor::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && obj == MSFlexGrid1) {
        ConfirmaEditor();
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F2) {
            cmdAceptar_Click();
            return true;
        }
        if (k->key() == Qt::Key_Cancel || (k->key() == Qt::Key_Pause && k->modifiers() & Qt::ControlModifier)) {
            cmdCancelar_Click();
            return true;
        }
        if (obj == txtEdit) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                EditKeyCode(MSFlexGrid1, txtEdit, 13, 0);
                return true;
            }
            if (k->text() == QLatin1String(",") || k->text() == QLatin1String(".")) {
                const QString sep = BriscaNet2::Controles().SeparadorDecimal();
                if (!txtEdit->text().trimmed().contains(sep))
                    txtEdit->insert(sep);
                return true;
            }
            // Letters, signs and other printable characters are not taken.
            if (!k->text().isEmpty() && k->text().at(0).unicode() > 32 && !k->text().at(0).isDigit())
                return true;
        }
        if (k->key() == Qt::Key_Escape)
            return true; // Escape does not cancel this dialog
    }
    return QDialog::eventFilter(obj, event);
}

void FrmSexoTalleColor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
