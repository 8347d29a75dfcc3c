#include "traceability/FrmPosicionConsulta.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "stock/Stock_Unidades.h"
#include "traceability/EditorCelda.h"
#include "traceability/NumerosGrilla.h"
#include "traceability/QVT_RTLocator.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

using trazabilidad::EscribeNumero;
using trazabilidad::LeeNumero;

namespace {

// A receipt's positions: every position of the warehouse that is no heading,
// with the article's balance there when it has one (the same columns as the
// exit's list).
QString SentenciaIngreso(const QString &W, const QString &A)
{
    return QStringLiteral("SELECT MA_POSICIONES.idposicion,MA_POSICIONES.descripcion,MA_POSICIONES.ORDENINGRESO,"
                          "isnull(MA_POSICIONES.idunidad,0) as idunidad,isnull(MA_POSICIONES.CAPACIDAD,0)as capacidad,"
                          "AC_SALDOSLAYOUT.idunidadBASE, isnull(AC_SALDOSLAYOUT.saldo,0) as Saldo FROM ma_posiciones "
                          "LEFT JOIN AC_SALDOSLAYOUT ON ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
                          "ac_saldoslayout.idposicion=ma_posiciones.idposicion and ac_saldoslayout.IDarticulo='") +
           A + QStringLiteral("' WHERE ma_posiciones.IDDEPOSITO='") + W +
           QStringLiteral("' AND MA_POSICIONES.TITULO=0 order by ma_posiciones.ordeningreso,ma_posiciones.idposicion ");
}

} // namespace

FrmPosicionConsulta::FrmPosicionConsulta(QWidget *parent) : QDialog(parent)
{
    vb::Declare(this, QStringLiteral("FrmPosicionConsulta"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Posiciones"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(vb::TwipsToPixelsX(6675), vb::TwipsToPixelsY(3495));

    lblArticulo = trazabilidad::EtiquetaArticulo(this, 30);

    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid"));
    MSFlexGrid1->setGeometry(0, vb::TwipsToPixelsY(255), vb::TwipsToPixelsX(6615), vb::TwipsToPixelsY(2895));
    MSFlexGrid1->SetCols(2);
    MSFlexGrid1->SetRows(2);
    MSFlexGrid1->SetFixedRows(1);
    MSFlexGrid1->SetFixedCols(1);
    TxtEdit = vb::Declare(new QLineEdit(this), QStringLiteral("TxtEdit"), QStringLiteral("TextBox"));
    TxtEdit->setFrame(false);
    TxtEdit->hide();
    CmdAceptar = trazabilidad::Boton(this, QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"), 1080, 3195, 1695, 255);
    CmdCancelar = trazabilidad::Boton(this, QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), 3720, 3195, 1695, 255);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmPosicionConsulta::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmPosicionConsulta::cmdCancelar_Click);
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this,
            [this](int tecla) { MsflexGridEdt(MSFlexGrid1, TxtEdit, tecla); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::LeaveCell, this, &FrmPosicionConsulta::ConfirmaEditor);
    MSFlexGrid1->installEventFilter(this);
    TxtEdit->installEventFilter(this);

    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
}

void FrmPosicionConsulta::CargaDatos()
{
    vb::ResumeNext({
        [this] { setWindowTitle(QStringLiteral("Posiciones (Deposito: ") + Deposito + QStringLiteral(")")); },
        [this] { lblArticulo->setText(trazabilidad::ProperCase(ArticuloDescripcion)); },
        [this] { InicializaGrid(); },
        [this] { VerificaAnteriores(); },
        [this] { MSFlexGrid1->SetRow(MSFlexGrid1->Rows() - 1); },
        [this] { AjustaAnchoColumnas(); },
    });
}

void FrmPosicionConsulta::InicializaGrid()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    g.Clear();
    g.SetRows(1);
    g.SetCols(6);
    const char *titulos[] = {"POSICION", "DESCRIPCION", "ORDEN INGRESO", "UNIDAD", "CAPACIDAD", "DISPONIBLE"};
    for (int c = 0; c < 6; ++c)
        g.SetTextMatrix(0, c, QString::fromLatin1(titulos[c]));
}

void FrmPosicionConsulta::VerificaAnteriores()
{
    auto &fn = BriscaNet2::Funciones();
    const QString W = fn.FormatoSQL(Deposito, 4);
    const QString A = fn.FormatoSQL(Articulo, 25);
    QStringList lista;
    QVT_RTLocator::ProponerPosiciones(Articulo, W, lista, QString());
    const QString condicion = ModGlobal::ArmaCondicion(QStringLiteral("MA_POSICIONES.IDPOSICION "),
                                                       QStringLiteral("="), lista, QStringLiteral(" OR "),
                                                       QStringLiteral("'"), false, false);
    QString sql = Ingreso ? SentenciaIngreso(W, A) :
        QStringLiteral("SELECT MA_POSICIONES.idposicion,MA_POSICIONES.descripcion,MA_POSICIONES.ORDENINGRESO,"
                       "isnull(MA_POSICIONES.idunidad,0) as idunidad,isnull(MA_POSICIONES.CAPACIDAD,0)as capacidad,"
                       "AC_SALDOSLAYOUT.idunidadBASE, isnull(AC_SALDOSLAYOUT.saldo,0) as Saldo FROM AC_SALDOSLAYOUT, "
                       "ma_posiciones WHERE  ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
                       "ac_saldoslayout.idposicion=ma_posiciones.idposicion and  ac_saldoslayout.IDDEPOSITO='") +
        W + QStringLiteral("' AND(") + condicion + QStringLiteral(") and ac_saldoslayout.IDarticulo='") + A +
        QStringLiteral("' order by ma_posiciones.ordeningreso,ac_saldoslayout.idposicion ");

    // One row per position: the balances of its lots add up.
    struct Fila {
        QStringList celdas;
        double capacidad = 0;
        double saldo = 0;
    };
    QHash<QString, Fila> filas;
    QStringList orden;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (rs.State() != 0) {
        for (; !rs.EOF_(); rs.MoveNext()) {
            auto v = [&](const char *campo) { return fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(campo))); };
            const QString posicion = v("idposicion").trimmed();
            if (!filas.contains(posicion.toUpper()))
                orden << posicion;
            Fila &f = filas[posicion.toUpper()];
            f.celdas = {posicion, v("descripcion").trimmed(), v("ordeningreso").trimmed(), IUNIDAD};
            f.capacidad = Stock::ConvierteCantidadEquivalencia(Articulo, IUNIDAD, LeeNumero(v("capacidad").trimmed()),
                                                               fn.FormatoSQL(v("idunidad"), 4));
            f.saldo += Stock::ConvierteCantidadEquivalencia(Articulo, IUNIDAD, rs.Fields().Item(QStringLiteral("Saldo")).Value.toDouble(),
                                                            fn.FormatoSQL(v("idunidadBASE"), 4));
        }
    }
    gBaseDatos().CierraRecordset(rs);

    // The proposal's positions first, in its order; a receipt then gets the
    // warehouse's other positions in their put-away order.
    QStringList mostradas;
    for (const QString &posicion : lista)
        if (!posicion.trimmed().isEmpty())
            mostradas << posicion.trimmed();
    if (Ingreso)
        for (const QString &posicion : orden)
            if (!mostradas.contains(posicion, Qt::CaseInsensitive))
                mostradas << posicion;
    vb::MSFlexGrid &g = *MSFlexGrid1;
    QSet<QString> puestas;
    for (const QString &posicion : mostradas) {
        const auto it = filas.constFind(posicion.toUpper());
        if (it == filas.constEnd() || puestas.contains(posicion.toUpper()))
            continue;
        puestas.insert(posicion.toUpper());
        const int r = g.Rows();
        g.SetRows(r + 1);
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r, c, it->celdas[c]);
        g.SetTextMatrix(r, 4, EscribeNumero(it->capacidad));
        g.SetTextMatrix(r, 5, EscribeNumero(it->capacidad - it->saldo));
    }
}

void FrmPosicionConsulta::AjustaAnchoColumnas() { trazabilidad::AjustaAnchoColumnas(this, MSFlexGrid1); }

void FrmPosicionConsulta::CmdAceptar_Click()
{
    ConfirmaEditor();
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1) {
        iPosicionDevuelta.clear();
        done(QDialog::Accepted);
        return;
    }
    const int r = g.Row();
    const double capacidad = LeeNumero(g.TextMatrix(r, 4));
    const double disponible = LeeNumero(g.TextMatrix(r, 5));
    if (capacidad != 0 && disponible < Cantidad1) {
        ui::MsgBox(QStringLiteral("No puede asignarle a esa posicion\r\nAhi puede asignar solamente ") +
                       g.TextMatrix(r, 5) + QStringLiteral(" ") + IUNIDAD,
                   ui::vbExclamation);
        return;
    }
    iPosicionDevuelta = g.TextMatrix(r, 0);
    done(QDialog::Accepted);
}

void FrmPosicionConsulta::cmdCancelar_Click()
{
    TxtEdit->hide();
    iPosicionDevuelta.clear();
    done(QDialog::Rejected);
}

// Escape and the close box count as Cancelar.
void FrmPosicionConsulta::reject() { cmdCancelar_Click(); }

void FrmPosicionConsulta::Text_Propiedades(QLineEdit *Texto, int)
{
    Texto->setProperty("DataField", QString());
    Texto->setMaxLength(25);
    Texto->setProperty("Tag", QString());
}

void FrmPosicionConsulta::MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    Text_Propiedades(Edt, grilla->Col());
    // Only the put-away order can be typed over; the capacity stays as read,
    // since the accept check relies on it.
    if (grilla->Col() != 2 || grilla->Row() < 1)
        return;
    filaEditor_ = grilla->Row();
    colEditor_ = grilla->Col();
    trazabilidad::AbreEditor(this, grilla, Edt, filaEditor_, colEditor_, KeyAscii);
}

void FrmPosicionConsulta::ConfirmaEditor()
{
    if (!TxtEdit->isVisibleTo(this) || filaEditor_ < 0)
        return;
    TxtEdit->hide();
    if (filaEditor_ < MSFlexGrid1->Rows())
        MSFlexGrid1->SetTextMatrix(filaEditor_, colEditor_, TxtEdit->text());
}

void FrmPosicionConsulta::CampoValida(QLineEdit *Texto)
{
    if (MSFlexGrid1->Row() == 1)
        MSFlexGrid1->SetText(Texto->text().trimmed());
}

void FrmPosicionConsulta::EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    if (KeyCode == 13) {
        ConfirmaEditor();
        grilla->setFocus();
        if (grilla->Col() + 1 < grilla->Cols())
            grilla->SetCol(grilla->Col() + 1);
    } else if (KeyCode == 27) {
        Edt->hide();
        grilla->setFocus();
    }
}

bool FrmPosicionConsulta::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && obj == MSFlexGrid1) {
        ConfirmaEditor();
    } else if (event->type() == QEvent::KeyPress && obj == TxtEdit) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CampoValida(TxtEdit);
            EditKeyCode(MSFlexGrid1, TxtEdit, 13, 0);
            return true;
        }
    }
    return QDialog::eventFilter(obj, event);
}
