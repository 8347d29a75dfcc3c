// Voucher models and the window's own recordset. A model is a named, stored
// voucher (header and article lines); in model mode every reset loads it
// again, so the operator only adjusts quantities and saves.
#include "stockform/FrmMvStock.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

void FrmMvStock::AbrirRecordset(const QString &lTablaActiva)
{
    vb::RunSteps({[&] {
                     if (!rsMovimiento)
                         rsMovimiento = std::make_unique<ado::Recordset>();
                     DB_Dll &db = gBaseDatos();
                     db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva +
                                           QStringLiteral(" with(nolock) "),
                                       *rsMovimiento, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
                 }},
                 [](const vb::Error &e) {
                     return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Abrir Recordser"));
                 });
}

bool FrmMvStock::OfreceModelo()
{
    if (vb::Trim(NombreModelo).isEmpty())
        return true;
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select IdCpteModelo from v_cptes_modelo_cab where nombre = '") +
                          dbtext::DoblaComillas(NombreModelo) + QStringLiteral("'"),
                      rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    if (hay)
        return true;
    ui::MsgBox(QStringLiteral("El modo \"") + ModGlobal::gParametroAdicional +
                   QStringLiteral("\" de Movimientos de Stock no tiene el modelo de comprobante ") + NombreModelo +
                   QStringLiteral(" en la base ") + db.gDBName +
                   QStringLiteral(".\r\nAgréguelo a los modelos de comprobante o use otro modo; la ventana no se abre."),
               ui::vbCritical, QStringLiteral("Aviso al operador"));
    return false;
}

void FrmMvStock::CargarModelo(const QString &Modelo)
{
    if (vb::Trim(Modelo).isEmpty())
        return;
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = gBaseDatos();
    if (!rsMovimiento)
        rsMovimiento = std::make_unique<ado::Recordset>();
    ado::Recordset &rs = *rsMovimiento;
    ado::Recordset tipos;
    bool fin = false;
    bool sinTipo = false;
    qint32 clave = 0;
    bool primera = true;

    // A box the model leaves blank keeps what the window proposed: a draft
    // saved by the item lookup names no warehouse nor motive.
    auto campo = [&](const char *dataField, const QString &texto) {
        QLineEdit *caja = Campo(QString::fromLatin1(dataField));
        if (caja && !vb::Trim(texto).isEmpty())
            caja->setText(texto);
    };
    auto valor = [&](const char *columna) { return fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(columna))); };

    const vb::Reporter reporte = [](const vb::Error &e) {
        return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("CargarModelo"));
    };
    vb::RunSteps(
        {
            [&] { setWindowTitle(QStringLiteral("Carga Mov. de Stock - ") + Modelo); },
            // The name comes from the command line: quoted as a literal.
            [&] {
                db.AbrirRecordset(QStringLiteral("Select * from v_cptes_modelo_cab where nombre = '") +
                                      dbtext::DoblaComillas(Modelo) + QStringLiteral("'"),
                                  rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                fin = rs.State() != ado::adStateOpen || rs.BOF();
            },
            // The header, written directly (no validation, no descriptions).
            [&] {
                if (fin)
                    return;
                campo("IdMotivoStock", valor("IdMotivoStock"));
                campo("IdDeposito", valor("DEPOSITOORIGEN"));
                campo("IdDepositoDestino", valor("depositodestino"));
                campo("ControladoPor", valor("Detalle"));
            },
            [&] {
                if (fin)
                    return;
                const QString tipo = fn.FormatoSQL(vb::CStr(rs.Fields().Item(QStringLiteral("tcdefault")).Value), 4);
                db.AbrirRecordset(QStringLiteral("SELECT * FROM VT_TA_CPTE  with(nolock) WHERE codigo = '") +
                                      dbtext::DoblaComillas(tipo) + QStringLiteral("'"),
                                  tipos, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                sinTipo = tipos.State() != ado::adStateOpen || tipos.BOF();
            },
            // The model's type alone in the list, in the list's own item form
            // (the trailing code is what the window reads the type back from).
            [&] {
                if (fin || sinTipo)
                    return;
                CmbLista->clear();
                CmbLista->addItem(ItemTipo(fn.ValorCampo(tipos.Fields().Item(QStringLiteral("Codigo"))),
                                           fn.ValorCampo(tipos.Fields().Item(QStringLiteral("Descripcion")))));
                CmbLista->setCurrentIndex(0);
            },
            [&] {
                if (fin || sinTipo)
                    return;
                if (vb::Trim(vb::Left(CmbLista->currentText(), 4)).compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0)
                    pEsTransferencia = true;
                else
                    pSoloMovimientos = true;
            },
            [&] {
                if (!fin)
                    DetalleOn(true);
            },
            // Model keys are whole numbers of any size.
            [&] {
                if (fin)
                    return;
                clave = vb::CLng(rs.Fields().Item(QStringLiteral("IdCpteModelo")).Value);
                primera = true;
            },
            [&] {
                if (!fin)
                    InicializaGrids();
            },
            [&] {
                if (fin)
                    return;
                db.AbrirRecordset(QStringLiteral("select * from v_cptes_modelo_det where idcptemodelo = ") +
                                      QString::number(clave),
                                  rs, &db.gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            },
            // Each line typed as the operator types it: the code through the
            // grid editor and its check, then the quantity, the model's unit
            // converted to the line's, through the quantity's check.
            [&] {
                if (fin || rs.State() != ado::adStateOpen || rs.BOF())
                    return;
                rs.MoveFirst();
                while (!fin && !rs.EOF_()) {
                    int fila = 0;
                    fin = !vb::RunSteps(
                        {
                            [&] {
                                if (primera)
                                    primera = false;
                                else
                                    MSFlexGrid2->SetRows(MSFlexGrid2->Rows() + 1);
                                fila = MSFlexGrid2->Rows() - 1;
                                MSFlexGrid2->SetRow(fila);
                            },
                            [&] { MSFlexGrid2->SetTextMatrix(fila, colArticulo, vb::Trim(valor("IdArticulo"))); },
                            [&] { txtEdit2->setText(MSFlexGrid2->TextMatrix(fila, colArticulo)); },
                            [&] { ctlActivo = txtEdit2; },
                            [&] { Comprobantes().TextPropiedades(txtEdit2, colArticulo); },
                            [&] { CampoValida(txtEdit2); },
                            [&] {
                                const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                                TecleaLineaCargada(fila, QString(), std::abs(vb::CDbl(c)), vb::Trim(valor("IdUnidad")));
                            },
                        },
                        reporte);
                    rs.MoveNext();
                }
            },
            [&] {
                if (fin)
                    return;
                ChkCodigoBarra->setChecked(true);
                QWidget::setTabOrder(MSFlexGrid2, txtEdit2);
            },
        },
        reporte);
    db.CierraRecordset(tipos);
}
