#include "traceability/FrmLoteyPosicion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Look.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "traceability/EditorCelda.h"
#include "traceability/NumerosGrilla.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using trazabilidad::EscribeNumero;
using trazabilidad::LeeNumero;

FrmLoteyPosicion::FrmLoteyPosicion(QWidget *parent) : QDialog(parent)
{
    vb::Declare(this, QStringLiteral("FrmLoteyPosicion"), QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Posiciones"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(vb::TwipsToPixelsX(6675), vb::TwipsToPixelsY(4005));

    Toolbar1 = vb::Declare(new QToolBar(this), QStringLiteral("Toolbar1"), QStringLiteral("Toolbar"));
    Toolbar1->setGeometry(0, 0, width(), vb::TwipsToPixelsY(420));
    BotonLlenar = Toolbar1->addAction(QStringLiteral("Llenar"));
    BotonLlenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    BotonBlanquear = Toolbar1->addAction(QStringLiteral("Blanquear"));
    BotonBlanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    BotonProponer = Toolbar1->addAction(QStringLiteral("Proponer"));
    BotonProponer->setToolTip(QStringLiteral("Proponer Automaticamente"));
    trazabilidad::BotonesComoComandos(Toolbar1);
    connect(BotonLlenar, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });
    connect(BotonBlanquear, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(2); });
    connect(BotonProponer, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(3); });

    lblArticulo = trazabilidad::EtiquetaArticulo(this, 480);

    MSFlexGrid1 = vb::Declare(new vb::MSFlexGrid(this), QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid"));
    MSFlexGrid1->setGeometry(0, vb::TwipsToPixelsY(720), vb::TwipsToPixelsX(6615), vb::TwipsToPixelsY(2895));
    MSFlexGrid1->SetCols(2);
    MSFlexGrid1->SetRows(2);
    MSFlexGrid1->SetFixedRows(1);
    MSFlexGrid1->SetFixedCols(1);
    TxtEdit = vb::Declare(new QLineEdit(this), QStringLiteral("TxtEdit"), QStringLiteral("TextBox"));
    TxtEdit->setFrame(false);
    TxtEdit->hide();
    CmdAceptar = trazabilidad::Boton(this, QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"), 1080, 3720, 1695, 255);
    CmdCancelar = trazabilidad::Boton(this, QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), 3720, 3720, 1695, 255);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmLoteyPosicion::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmLoteyPosicion::CmdCancelar_Click);
    connect(MSFlexGrid1, &vb::MSFlexGrid::KeyPress, this,
            [this](int tecla) { MsflexGridEdt(MSFlexGrid1, TxtEdit, tecla); });
    connect(MSFlexGrid1, &vb::MSFlexGrid::LeaveCell, this, &FrmLoteyPosicion::ConfirmaEditor);
    MSFlexGrid1->installEventFilter(this);
    TxtEdit->installEventFilter(this);

    BriscaNet2::Funciones().PreparaFormulario(this, false);
    ModGlobal::ConfiguraFormulario(this);
}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

ClsCmnCptes &FrmLoteyPosicion::Cpte()
{
    if (!cpte_)
        cpte_ = std::make_unique<ClsCmnCptes>();
    return *cpte_;
}

void FrmLoteyPosicion::CargaDatos()
{
    vb::ResumeNext({
        [this] { EsPosicionYLote = EsPosicion && EsLote; },
        [this] {
            if (EsPosicionYLote)
                setWindowTitle(QStringLiteral("Posiciones y Lotes (Deposito: ") + Deposito + QStringLiteral(")"));
            else if (EsPosicion)
                setWindowTitle(QStringLiteral("Posiciones (Deposito: ") + Deposito + QStringLiteral(")"));
            else if (EsLote)
                setWindowTitle(QStringLiteral("Números de Lote (Deposito: ") + Deposito + QStringLiteral(")"));
        },
        [this] { lblArticulo->setText(trazabilidad::ProperCase(ArticuloDescripcion)); },
        [this] { InicializaGrid(); },
        [this] { VerificaAnteriores(); },
        [this] { MSFlexGrid1->SetRowCol(MSFlexGrid1->Rows() - 1, 4); },
        [this] { trazabilidad::AjustaAnchoColumnas(this, MSFlexGrid1); },
    });
}

void FrmLoteyPosicion::InicializaGrid()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    g.Clear();
    g.SetCols(5);
    if (!EsPosicion)
        return;
    g.SetRows(1);
    const char *titulos[] = {"POSICION", EsPosicionYLote ? "LOTE" : "", "UNIDAD", "DISPONIBLE", "CANT."};
    for (int c = 0; c < 5; ++c)
        g.SetTextMatrix(0, c, QString::fromLatin1(titulos[c]));
    g.SetColAlignment(0, 3);
    g.SetColAlignment(1, 3);
    if (!EsPosicionYLote)
        g.SetColWidth(1, 0);
}

void FrmLoteyPosicion::CargaSaldos(bool conLotes)
{
    auto &fn = BriscaNet2::Funciones();
    const QString W = fn.FormatoSQL(Deposito, 4);
    const QString A = fn.FormatoSQL(Articulo, 25);
    const QString sql =
        (conLotes ? QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.nrolote,AC_SALDOSLAYOUT.idunidadbase, ")
                  : QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.idunidadbase, ")) +
        QStringLiteral("isnull(AC_SALDOSLAYOUT.saldo,0) as disponible FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  "
                       "ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
                       "ac_saldoslayout.idposicion=ma_posiciones.idposicion and  ac_saldoslayout.IDDEPOSITO='") +
        W + QStringLiteral("' and ac_saldoslayout.idarticulo='") + A +
        QStringLiteral("' and ac_saldoslayout.saldo > 0 order by "
                       "ac_saldoslayout.nrolote,ma_posiciones.ordeningreso,ac_saldoslayout.idposicion  ");
    vb::MSFlexGrid &g = *MSFlexGrid1;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (rs.State() == 0)
        throw vb::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    for (; !rs.EOF_(); rs.MoveNext()) {
        auto v = [&](const char *campo) { return fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(campo))); };
        const int r = g.Rows();
        g.SetRows(r + 1);
        g.SetTextMatrix(r, 0, v("IdPosicion").trimmed());
        if (conLotes)
            g.SetTextMatrix(r, 1, v("NroLote"));
        g.SetTextMatrix(r, 2, IUNIDAD);
        g.SetTextMatrix(r, 3,
                        EscribeNumero(Stock::ConvierteCantidadEquivalencia(
                            Articulo, IUNIDAD, rs.Fields().Item(QStringLiteral("disponible")).Value.toDouble(),
                            fn.FormatoSQL(v("IdUnidadBase"), 4))));
        if (conLotes)
            g.SetTextMatrix(r, 4, QStringLiteral("0"));
    }
    gBaseDatos().CierraRecordset(rs);
}

void FrmLoteyPosicion::CargaFilaDeposito()
{
    // The stock on no position, in the line's unit like the other rows; one
    // balance per lot is added up.
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT (ISNULL(SALDO,0)) AS SALDO, IDUNIDADBASE FROM AC_SALDOSLAYOUT "
                                               "WHERE IDDEPOSITO='") +
                                    fn.FormatoSQL(Deposito, 4) + QStringLiteral("' AND IDARTICULO='") +
                                    fn.FormatoSQL(Articulo, 25) + QStringLiteral("' and idposicion is null"),
                                rs, nullptr, 0, 1, -1, true);
    bool hay = false;
    double saldo = 0;
    for (; rs.State() != 0 && !rs.EOF_(); rs.MoveNext()) {
        hay = true;
        saldo += Stock::ConvierteCantidadEquivalencia(
            Articulo, IUNIDAD, rs.Fields().Item(QStringLiteral("SALDO")).Value.toDouble(),
            fn.FormatoSQL(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IDUNIDADBASE"))), 4));
    }
    gBaseDatos().CierraRecordset(rs);
    if (!hay)
        return;
    vb::MSFlexGrid &g = *MSFlexGrid1;
    filaDeposito_ = g.Rows();
    g.SetRows(filaDeposito_ + 1);
    g.SetTextMatrix(filaDeposito_, 0, QStringLiteral("DEPOSITO ") + Deposito);
    g.SetTextMatrix(filaDeposito_, 3, EscribeNumero(saldo));
    g.SetTextMatrix(filaDeposito_, 4, QStringLiteral("0"));
}

void FrmLoteyPosicion::VerificaAnteriores()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (EsConsultaDePosicionLote) {
        QStringList posiciones, cantidades, lotes;
        Cuenta_Series_Y_Lotes(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotes);
        CargaSaldos(EsPosicionYLote);
        CargaFilaDeposito();
        for (int n = 0; n + 1 < posiciones.size(); ++n) {
            const QString cantidad = n < cantidades.size() ? cantidades[n] : QString();
            if (posiciones[n].isEmpty()) {
                if (filaDeposito_ > 0)
                    g.SetTextMatrix(filaDeposito_, 4, trazabilidad::ComoFigura(cantidad));
                continue;
            }
            if (EsPosicionYLote && n >= lotes.size())
                throw vb::Error(9, QStringLiteral("Subscript out of range"));
            for (int r = 1; r < g.Rows(); ++r) {
                if (r == filaDeposito_)
                    continue;
                if (g.TextMatrix(r, 0).compare(posiciones[n], Qt::CaseInsensitive) != 0)
                    continue;
                if (EsPosicionYLote && g.TextMatrix(r, 1).compare(lotes[n], Qt::CaseInsensitive) != 0)
                    continue;
                g.SetTextMatrix(r, 4, trazabilidad::ComoFigura(cantidad));
                break;
            }
        }
        return;
    }
    if (!EsPosicion)
        return;
    CargaSaldos(EsPosicionYLote);
    CargaFilaDeposito();
    ProponerAutomatico();
}

void FrmLoteyPosicion::ProponerAutomatico()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (g.Rows() == 2) {
        g.SetTextMatrix(1, 4, EscribeNumero(Cantidad1));
        return;
    }
    double pendiente = Cantidad1;
    const int ultima = g.Rows();
    for (int r = 1; r < ultima && pendiente != 0; ++r) {
        const double q = LeeNumero(g.TextMatrix(r, 4));
        const double d = LeeNumero(g.TextMatrix(r, 3));
        if (pendiente + q <= d) {
            g.SetTextMatrix(r, 4, EscribeNumero(pendiente + q));
            pendiente = 0;
        } else {
            g.SetTextMatrix(r, 4, EscribeNumero(d));
            double total = 0;
            SumaFilas(-1, total);
            pendiente = stocktexto::Cuatro(Cantidad1 - total);  // kept to four decimals, free of binary noise
        }
    }
}

void FrmLoteyPosicion::Cuenta_Series_Y_Lotes(const QString &posiciones, const QString &lotes,
                                             QStringList &ArrPosiciones, QStringList &ArrCantidades,
                                             QStringList &ArrLote)
{
    Cpte().DescomponePosicionCantidadLote(posiciones, lotes, ArrPosiciones, ArrCantidades, ArrLote);
}

void FrmLoteyPosicion::SumaFilas(int MenosCual, double &Total)
{
    Total = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (r != MenosCual)
            Total += LeeNumero(MSFlexGrid1->TextMatrix(r, 4));
}

bool FrmLoteyPosicion::ValidaCantidadCantidadPedida()
{
    double total = 0;
    SumaFilas(-1, total);
    return vb::Currency::FromDouble(total) == vb::Currency::FromDouble(Cantidad1);
}

void FrmLoteyPosicion::CmdAceptar_Click()
{
    // A quantity still in the editor is checked and kept, not dropped.
    if (TxtEdit->isVisibleTo(this)) {
        CampoValida(TxtEdit);
        if (rechazo_)
            return;
        ConfirmaEditor();
    }
    // Every row passes the cell's checks, whatever way its value got there.
    if (!FilasValidas())
        return;
    if (!ValidaCantidadCantidadPedida()) {
        double total = 0;
        SumaFilas(-1, total);
        const QString pregunta = QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
        QString texto;
        if (total > Cantidad1) {
            texto = QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de "
                                   "Carga de Datos");
        } else if (!MostrarForm) {
            ui::MsgBox(QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "),
                       ui::vbInformation, QStringLiteral("Aviso al Operador!!!"));
            return;
        } else {
            texto = QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de "
                                   "Carga de Datos");
        }
        if (ui::MsgBox(texto + pregunta, ui::vbQuestion | ui::vbYesNo, QStringLiteral("Aviso al Operador!!!")) !=
            ui::vbYes) {
            ui::MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + EscribeNumero(Cantidad1),
                       ui::vbCritical, QStringLiteral("Aviso al Operador"));
            return;
        }
        Cantidad1 = total;
    }
    if (EsPosicion) {
        QString posiciones = QStringLiteral("|"), lotes = QStringLiteral("|");
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            // A row that takes nothing at four decimals is no entry.
            const double cantidad = LeeNumero(MSFlexGrid1->TextMatrix(r, 4));
            if (trazabilidad::EsCero(cantidad))
                continue;
            const QString posicion = r == filaDeposito_ ? QString() : MSFlexGrid1->TextMatrix(r, 0).trimmed();
            posiciones += posicion + QLatin1Char('*') + EscribeNumero(cantidad) + QLatin1Char('|');
            lotes += (r == filaDeposito_ ? QString() : MSFlexGrid1->TextMatrix(r, 1).trimmed()) + QLatin1Char('|');
        }
        Posiciones = posiciones;
        if (EsPosicionYLote)
            Lotes = lotes;
    }
    done(QDialog::Accepted);
}

void FrmLoteyPosicion::CmdCancelar_Click()
{
    TxtEdit->hide();
    done(QDialog::Rejected);
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int indice)
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (indice == 3) {
        for (int r = 1; r < g.Rows(); ++r)
            g.SetTextMatrix(r, 4, QStringLiteral("0"));
        ProponerAutomatico();
        g.SetRowCol(g.Rows() - 1, 4);
        return;
    }
    if (g.Col() != 4)
        return;
    const QString valor = indice == 1 ? g.Text().trimmed() : QStringLiteral("0");
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.SetTextMatrix(r, 4, valor);
}

void FrmLoteyPosicion::CompletaTodoIgual()
{
    vb::MSFlexGrid &g = *MSFlexGrid1;
    if (g.Rows() < 2 || g.Cols() < 3)
        return;
    const QString primero = g.TextMatrix(1, 2).trimmed();
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, 2).trimmed().isEmpty())
            g.SetTextMatrix(r, 2, primero);
}

void FrmLoteyPosicion::Text_Propiedades(QLineEdit *Texto, int col)
{
    Texto->setProperty("DataField", col == 4 ? QStringLiteral("Cantidad") : QString());
    Texto->setMaxLength(col == 4 ? 32767 : 25);
    Texto->setProperty("Tag", QString());
}

void FrmLoteyPosicion::MsflexGridEdt(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    if (grilla->Col() != 4 || grilla->Row() < 1)
        return;
    Text_Propiedades(Edt, 4);
    filaEditor_ = grilla->Row();
    trazabilidad::AbreEditor(this, grilla, Edt, filaEditor_, 4, KeyAscii);
}

bool FrmLoteyPosicion::ConfirmaEditor()
{
    if (!TxtEdit->isVisibleTo(this) || filaEditor_ < 0)
        return true;
    // Hidden first, so the refusal's box cannot commit it a second time.
    TxtEdit->hide();
    // Checked however the cell is left (Enter, the mouse, the accept); a
    // refused quantity is shown and the cell keeps what it held.
    if (filaEditor_ < MSFlexGrid1->Rows()) {
        const QString motivo = MotivoCantidad(filaEditor_, TxtEdit->text().trimmed());
        if (!motivo.isEmpty()) {
            ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
            rechazo_ = true;
            return false;
        }
        MSFlexGrid1->SetTextMatrix(filaEditor_, 4, trazabilidad::ComoFigura(TxtEdit->text()));
    }
    return true;
}

QString FrmLoteyPosicion::MotivoCantidad(int fila, const QString &texto) const
{
    if (!texto.isEmpty() && !trazabilidad::EsNumero(texto))
        return QStringLiteral("La cantidad debe ser un número");
    if (LeeNumero(texto) < 0)
        return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    if (LeeNumero(texto) > LeeNumero(MSFlexGrid1->TextMatrix(fila, 3)))
        return QStringLiteral("No hay disponible para esa posicion");
    return QString();
}

bool FrmLoteyPosicion::FilasValidas()
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        const QString motivo = MotivoCantidad(r, MSFlexGrid1->TextMatrix(r, 4).trimmed());
        if (motivo.isEmpty())
            continue;
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
        rechazo_ = true;
        MSFlexGrid1->SetRowCol(r, 4);
        return false;
    }
    return true;
}

void FrmLoteyPosicion::CampoValida(QLineEdit *Texto)
{
    rechazo_ = false;
    const QString texto = Texto->text().trimmed();
    if (Texto->property("DataField").toString().compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) != 0) {
        if (MSFlexGrid1->Row() == 1) {
            MSFlexGrid1->SetText(texto);
            CompletaTodoIgual();
        }
        return;
    }
    const QString motivo = MotivoCantidad(filaEditor_ >= 0 ? filaEditor_ : MSFlexGrid1->Row(), texto);
    if (motivo.isEmpty())
        return;
    ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador"));
    rechazo_ = true;
}

void FrmLoteyPosicion::EditKeyCode(vb::MSFlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    if (trazabilidad::MueveEditor(grilla, Edt, KeyCode, [this] { ConfirmaEditor(); }))
        return;
    switch (KeyCode) {
    case 13: {
        ConfirmaEditor();
        grilla->setFocus();
        const int avance =
            grilla->objectName().trimmed().compare(QStringLiteral("msflexgrid1"), Qt::CaseInsensitive) == 0 ? 4 : 0;
        if (grilla->Col() == avance) {
            if (grilla->Row() < grilla->Rows() - 1)
                grilla->SetRow(grilla->Row() + 1);
            else
                CmdAceptar->setFocus();
            if (EsPosicionYLote)
                grilla->SetCol(4);
        } else if (EsPosicionYLote && grilla->Col() + 1 < grilla->Cols()) {
            grilla->SetCol(grilla->Col() + 1);
        }
        break;
    }
    default:
        break;
    }
}

bool FrmLoteyPosicion::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && obj == MSFlexGrid1) {
        ConfirmaEditor();
    } else if (event->type() == QEvent::KeyPress && obj == TxtEdit) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CampoValida(TxtEdit);
            if (!rechazo_)
                EditKeyCode(MSFlexGrid1, TxtEdit, 13, 0);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            CmdCancelar_Click();
            return true;
        }
        if (!k->text().isEmpty()) {
            int tecla = k->text().at(0).unicode();
            BriscaNet2::Controles().FiltraTecla(TxtEdit, tecla);
            if (tecla == 0)
                return true;
        }
    }
    return QDialog::eventFilter(obj, event);
}
