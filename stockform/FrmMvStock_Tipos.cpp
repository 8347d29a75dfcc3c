// The reset of the window, the voucher type list, the number proposal, the
// default warehouse and the switch between the reset and the entry state.
#include "FrmMvStock.h"
#include "FrmMvStock_Comun.h"

#include "Toolvex.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Progreso.h"
#include "shell/ModGlobal_Run.h"
#include "shell/PictureBox.h"
#include "stock/ModGlobal_Depositos.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Def_QConsulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace mvstock;

namespace {

const QString kListaBase = QStringLiteral("SELECT * FROM VT_TA_CPTE  with(nolock) WHERE SISTEMA = 'STOCK' AND ");

QString CodigoDeItem(const QString &item)
{
    return item.left(4).trimmed();
}

// The first number from `numero` on that no stored voucher of the type holds
// in its branch and letter. A book can lag behind what is stored (rows an
// import brought, a book set back by hand): a number proposed there would
// take the new voucher for the stored one. One read by key; past a stored
// number, the highest of the branch and letter, plus one (0 beyond the
// eight digits: no number, as for a used-up book).
qint64 NumeroSinGuardar(const QString &tc, const QString &sucursal, qint64 numero, const QString &letra)
{
    const QString tipo = BriscaNet2::Funciones().FormatoSQL(tc, 4);
    const auto id = [&](qint64 n) {
        return sucursal + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + letra;
    };
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 1 IdComprobante FROM V_MV_STOCK WHERE TC = '") + tipo +
                QStringLiteral("' AND IdComprobante = '") + dbtext::DoblaComillas(id(numero)) + QStringLiteral("'"),
            gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool libre = rs.EOF_();
    rs.Close();
    if (libre)
        return numero;
    rs.Open(QStringLiteral("SELECT MAX(IdComprobante) AS Ultimo FROM V_MV_STOCK WHERE TC = '") + tipo +
                QStringLiteral("' AND IdComprobante BETWEEN '") + dbtext::DoblaComillas(sucursal) +
                QStringLiteral("00000000' AND '") + dbtext::DoblaComillas(sucursal) +
                QStringLiteral("99999999Z' AND SUBSTRING(IdComprobante, 13, 1) = '") + dbtext::DoblaComillas(letra) +
                QStringLiteral("'"),
            gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const QString ultimo = rs.EOF_() ? QString() : rs.Value(QStringLiteral("Ultimo")).toString();
    rs.Close();
    const qint64 siguiente = std::max(numero, ultimo.mid(4, 8).toLongLong()) + 1;
    return siguiente > 99999999 ? 0 : siguiente;
}

} // namespace

QString FrmMvStock::ItemTipo(const QString &Codigo, const QString &Descripcion)
{
    const QString codigo = Codigo.trimmed().rightJustified(4, QLatin1Char(' '), true);
    return codigo + QStringLiteral(" - ") + BriscaNet2::Funciones().AlineaIzquierda(Descripcion.trimmed(), 80) + codigo;
}

QString FrmMvStock::FNTC() const
{
    return CmbLista->currentText().right(4).trimmed();
}

void FrmMvStock::Mensaje(const QString &Texto)
{
    LblMensaje->setText(Texto);
    LblMensaje_Change();
}

void FrmMvStock::LblMensaje_Change()
{
    LblMensaje->setVisible(!LblMensaje->text().isEmpty());
    AjustaPie();
}

void FrmMvStock::Inicializa()
{
    auto &fn = BriscaNet2::Funciones();
    QString consulta;
    vb::RunSteps(
        {
            [&] {
                Toolvex1->SetDisponible(true);
                lEsAlta = lEsBaja = lEsModificacion = lGrabando = false;
                // A request called up in a window opened in another mode made
                // it a request's window for that voucher only: the next one
                // offers the mode's types and takes no request's origin.
                if (lModoSolicitud && !(pLlamadaInterna && pNroSolicitud >= 1)) {
                    lModoSolicitud = false;
                    TcOrigenSolicitud.clear();
                    CpteOrigenSolicitud.clear();
                }
                // A fresh voucher confirms no request until one is opened.
                SolicitudEnConfirmacion.clear();
                ComprobanteNoLlamado.clear();
                LineasGuardadas.clear();
                AjenasAlTomar.clear();
                SumadaAlGuardado.clear();
                Mostrado.reset();
                OrigenCargado.clear();
                NumeroReconfirmacion.clear();
                PendientesAlAbrir.clear();
                // A number a renumbering gave belongs to that voucher.
                NumeroAsignado.clear();
            },
            // The dispatch chosen for a voucher's lines belongs to that
            // voucher: the next one starts without it.
            [&] {
                DespachoGeneral.clear();
                OrigenDespacho.clear();
                AduanaDespacho.clear();
            },
            [&] { AbrirRecordset(NombreTabla); },
            [&] {
                CmbLista->clear();
                MSFlexGrid2->setEnabled(false);
                if (chkMarca->isChecked()) {
                    chkMarca->setChecked(false);
                    chkMarca_Click();
                }
            },
            [&] {
                for (QLineEdit *t : txtFields)
                    t->clear();
            },
            [&] {
                if (pEsTransferencia)
                    consulta = kListaBase + QStringLiteral("CODIGO = '") + fn.FormatoSQL(QStringLiteral("TR"), 4) +
                               QStringLiteral("' ORDER BY DESCRIPCION");
                else if (pSoloMovimientos)
                    consulta = kListaBase + QStringLiteral("CODIGO NOT IN('AJP','AJN','TR','PE','DVPE','TRP') ORDER BY DESCRIPCION");
                else if (pSoloAjustes)
                    consulta = kListaBase + QStringLiteral("CODIGO <> 'TR' AND CODIGO <> 'TRP'  AND CODIGO IN('AJP','AJN') "
                                                           "ORDER BY DESCRIPCION");
                else if (pEsParteEgreso)
                    consulta = kListaBase + QStringLiteral("CODIGO = 'DVPE'  ORDER BY DESCRIPCION");
                else if (lModoSolicitud) {
                    AseguraTipoSolicitud();
                    consulta = kListaBase + QStringLiteral("CODIGO = 'SPNL' ORDER BY DESCRIPCION");
                } else if (ModGlobal::gParametroAdicional == QStringLiteral("IR"))
                    consulta = kListaBase + QStringLiteral("CODIGO = 'IR' ORDER BY DESCRIPCION");
                else if (ModGlobal::gParametroAdicional == QStringLiteral("VS"))
                    consulta = kListaBase + QStringLiteral("CODIGO = 'VS' ORDER BY DESCRIPCION");
                else
                    consulta = kListaBase + QStringLiteral("CODIGO <> 'TR' AND CODIGO <> 'DVPE' AND CODIGO <> 'PE' AND "
                                                           "CODIGO <> 'TRP'  ORDER BY DESCRIPCION");
            },
            [&] {
                const bool sinIR = ConfigSi(QStringLiteral("RETAIL")) &&
                                   !ModGlobal::EsAdministrador(ModGlobal::gUsuarioSistema);
                ado::Recordset rs;
                rs.Open(consulta, gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
                for (; !rs.EOF_(); rs.MoveNext()) {
                    const QString codigo = rs.Value(QStringLiteral("Codigo")).toString().trimmed();
                    if (sinIR && codigo.compare(QStringLiteral("IR"), Qt::CaseInsensitive) == 0)
                        continue;
                    CmbLista->addItem(ItemTipo(codigo, rs.Value(QStringLiteral("Descripcion")).toString()));
                }
                rs.Close();
            },
            [&] {
                const bool porDefecto = !pEsTransferencia && !pSoloAjustes && !pEsParteEgreso && !lModoSolicitud &&
                                        ModGlobal::gParametroAdicional != QStringLiteral("IR") &&
                                        ModGlobal::gParametroAdicional != QStringLiteral("VS");
                if (pSoloMovimientos || porDefecto) {
                    CmbLista->addItem(ItemTipo(QStringLiteral("FCC"), QStringLiteral("FACTURA DE COMPRA")));
                    CmbLista->addItem(ItemTipo(QStringLiteral("FPC"), QStringLiteral("FACTURA DE COMPRA PROFORMA")));
                }
            },
            [&] {
                // A mode whose types the database lacks has nothing to
                // select: the load says so and goes no further.
                if (CmbLista->count() == 0)
                    return;
                if (IndiceTipoAnterior > CmbLista->currentIndex())
                    IndiceTipoAnterior = qint16(CmbLista->currentIndex());
                if (IndiceTipoAnterior < 0)
                    IndiceTipoAnterior = 0;
                vb::SetListIndex(CmbLista, IndiceTipoAnterior);
                CmbLista_Click();
            },
            [&] {
                txtFields[fFecha]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
                AsignarNumeroComprobante();
            },
            [&] {
                lblDescMotivo->setText(QStringLiteral("..."));
                LblDescDeposito->setText(QStringLiteral("..."));
            },
            [&] {
                if (!isVisible())
                    throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
                CmbLista->setFocus();
            },
            [&] { DetalleOn(false); },
            [&] {
                InicializaGrids();
                IndiceTipoAnterior = qint16(CmbLista->currentIndex());
            },
            // The footer speaks of the current line: after the grid is emptied
            // no article's stock is left there.
            [&] { MuestraInfoStock(); },
            [&] {
                Comprobantes().MuestraDetalle(QString(), StatusBar1, 1);
                DepositoAnterior.clear();
                EmpresaRemota.clear();
                CuentaCargada.clear();
                ModGlobal::OcultaMensajePicture(*picStatus);
            },
            [&] { ObtieneDepositoUsuario(); },
            [&] { CargarModelo(NombreModelo); },
            // The model put its own type alone in the list: the number shown
            // is the next of that type's book, and the sign its own, never
            // those of the type the mode's list began with.
            [&] {
                if (!NombreModelo.isEmpty())
                    PropuestaDelTipo();
            },
            [&] { MuestraLogo(); },
            [&] { DatosEmpresaPantalla(); },
        },
        Reporta(QStringLiteral("Inicializa")));
}

QString FrmMvStock::TiposDelModo() const
{
    if (pEsTransferencia)
        return QStringLiteral("TR");
    if (pSoloAjustes)
        return QStringLiteral("AJP o AJN");
    if (pEsParteEgreso)
        return QStringLiteral("DVPE");
    if (lModoSolicitud)
        return QStringLiteral("SPNL");
    if (ModGlobal::gParametroAdicional == QStringLiteral("IR") || ModGlobal::gParametroAdicional == QStringLiteral("VS"))
        return ModGlobal::gParametroAdicional;
    return QStringLiteral("de stock");
}

bool FrmMvStock::OfreceTipos()
{
    if (CmbLista->count() > 0)
        return true;
    const QString modo = ModGlobal::gParametroAdicional == QStringLiteral("0") ? QString() : ModGlobal::gParametroAdicional;
    // Receipts hidden from who is not an administrator (RETAIL) are there.
    const bool reservado = modo == QStringLiteral("IR") && ConfigSi(QStringLiteral("RETAIL"));
    ui::MsgBox(QStringLiteral("El modo \"") + modo + QStringLiteral("\" de Movimientos de Stock no tiene ningún tipo de "
                                                                   "comprobante en la base ") +
                   gBaseDatos().gDBName +
                   (reservado ? QStringLiteral(": el tipo IR lo usan solo los administradores.\r\nUse otro modo; ")
                              : QStringLiteral(": falta el tipo ") + TiposDelModo() +
                                    QStringLiteral(" del sistema STOCK.\r\nAgréguelo a los tipos de comprobante o use otro "
                                                   "modo; ")) +
                   QStringLiteral("la ventana no se abre."),
               ui::vbCritical, QStringLiteral("Aviso al operador"));
    return false;
}

void FrmMvStock::AseguraTipoSolicitud()
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = 'SPNL'"), gBaseDatos().gCnn(), ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    const bool existe = !rs.EOF_();
    rs.Close();
    if (existe)
        return;
    gBaseDatos().gCnn().Errors().Clear();
    dbfallos::Ejecuta(
        gBaseDatos(),
        QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,ModificaNumeracion,"
                       "Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,B_NRO_DESDE,B_NRO_HASTA,X_ULTIMO_NRO,"
                       "X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,B_SUC_DEFAULT,X_SUC_DEFAULT,signo,TALONARIO,UNEGOCIO ) ") +
        QStringLiteral(" VALUES('SPNL','SOLICITUD PAÑOL','STOCK','D','S',0,0,'X',1,1,99999999,1,1,99999999,1,1,99999999,"
                       "'0001','0001','0001',1,0,NULL)"));
    ado::Errors &errores = gBaseDatos().gCnn().Errors();
    if (errores.Count() > 0)
        ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
}

void FrmMvStock::CmbLista_Click()
{
    if (CmbLista->currentText().trimmed().isEmpty())
        return;
    const QString codigo = PropuestaDelTipo();
    IndiceTipoAnterior = qint16(CmbLista->currentIndex());
    QLineEdit *deposito = txtFields[fIdDeposito];
    if (NombreModelo.isEmpty())
        deposito->setText(gBaseDatos()
                              .DatosTabla(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("IdDeposito"),
                                          QStringLiteral("Codigo"), 8, QString(), true, false)
                              .toString()
                              .trimmed());
    if (deposito->text().trimmed().isEmpty())
        deposito->setText(Config(QStringLiteral("DepositoDefault")));
    InicializaGrids();
}

QString FrmMvStock::PropuestaDelTipo()
{
    if (CmbLista->currentText().trimmed().isEmpty())
        return QString();
    const QString codigo = BriscaNet2::Funciones().FormatoSQL(CodigoDeItem(CmbLista->currentText()), 4);
    const int signo = Comprobantes().ObtieneSignoComprobante(codigo, false);
    AsignarNumeroComprobante();
    LblES->setText(signo == -1 ? QStringLiteral("[S]") : QStringLiteral("[E]"));
    LblES->repaint();
    return codigo;
}

void FrmMvStock::CmbLista_Change()
{
    AsignarNumeroComprobante();
    IndiceTipoAnterior = qint16(CmbLista->currentIndex());
}

void FrmMvStock::CmbLista_GotFocus()
{
    Toolvex1->SetHabilitado(Toolvex::PropConsultar, false);
}

void FrmMvStock::CmbLista_KeyDown(int &KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == 13)
        BriscaNet2::ClsControles().PasaAlSiguiente(KeyCode);
    else if (KeyCode < 37 || KeyCode > 40)
        KeyCode = 0;
    // Any key, even a swallowed one, proposes the number again.
    AsignarNumeroComprobante();
}

void FrmMvStock::CmbLista_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 8)
        KeyAscii = 0;
}

void FrmMvStock::AsignarNumeroComprobante()
{
    const QString tc = FNTC();
    if (tc.isEmpty() || tc == QStringLiteral("FPC") || tc == QStringLiteral("FCC"))
        return;
    QString sucursal, numero, letra;
    Def_QConsulta::Obtener_Nro_Comprobante(CodigoDeItem(CmbLista->currentText()), sucursal, numero, letra, lNumeroManual,
                                           true, QString(), ModGlobal::gUnidadNegocio, false);
    auto &fn = BriscaNet2::Funciones();
    const QString suc = QStringLiteral("%1").arg(fn.TextoAEntero(sucursal), 4, 10, QLatin1Char('0'));
    qint64 nro = fn.TextoAEntero(numero);
    // A request's voucher takes its request's number, stored or not; a
    // used-up book proposes none.
    if (tc != QStringLiteral("SPNL") && nro > 0)
        nro = NumeroSinGuardar(tc, suc, nro, letra.trimmed());
    txtFields[fSucursal]->setText(suc);
    txtFields[fNumero]->setText(QStringLiteral("%1").arg(nro, 8, 10, QLatin1Char('0')));
    txtFields[fLetra]->setText(letra.trimmed());
}

void FrmMvStock::ObtieneDepositoUsuario()
{
    if (!NombreModelo.isEmpty())
        return;
    QString motivo;
    bool bloqueadas = false;
    QString candidato =
        ModGlobal::ObtieneDepositosUnidadNegocio(ModGlobal::gUsuarioSistema, false, motivo, bloqueadas).trimmed();
    // The user name comes from the parameter line: quotes doubled.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT IDDEPOSITO FROM TA_USUARIOS WHERE NOMBRE='") +
                dbtext::DoblaComillas(ModGlobal::gUsuarioSistema) + QStringLiteral("'"),
            gBaseDatos().gCnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.EOF_()) {
        const QString propio = rs.Value(QStringLiteral("IdDeposito")).toString().trimmed();
        if (!propio.isEmpty())
            candidato = propio;
    }
    rs.Close();
    if (!candidato.isEmpty())
        txtFields[fIdDeposito]->setText(candidato);
}

void FrmMvStock::DetalleOn(bool Activo)
{
    for (QLineEdit *t : txtFields)
        t->setEnabled(true);
    Toolvex1->SetHabilitado(Toolvex::PropReporte, !Activo);
    Toolvex1->SetHabilitado(Toolvex::PropBorrar, Activo);
    Toolvex1->SetHabilitado(Toolvex::PropPlanilla, Activo && !pEsParteEgreso);
    Toolvex1->SetHabilitado(Toolvex::PropGrabar, Activo);
    Toolvex1->SetHabilitado(Toolvex::PropNuevo, Activo ? !NombreModelo.isEmpty() : true);
    Toolvex1->SetHabilitado(Toolvex::PropCerrar, true);
    MSFlexGrid2->setEnabled(Activo);
    CmdCargar->setEnabled(Activo);
    CmdBorrador->setEnabled(Activo);
    for (int i : {int(fSucursal), int(fNumero), int(fLetra)})
        txtFields[size_t(i)]->setEnabled(true);
    txtFields[fIdDepositoDestino]->setVisible(pEsTransferencia);
    lblFields[fIdDepositoDestino]->setVisible(pEsTransferencia);
    txtFields[fCuentaProveedor]->setVisible(!pEsTransferencia);
    lblFields[fCuentaProveedor]->setVisible(!pEsTransferencia);
    LblDescDeposito->setVisible(!pEsTransferencia);
    CmbLista->setEnabled(!pEsTransferencia);
    // The window confirming the request it was opened for keeps the number,
    // type and origin that the confirmation locked: a number typed over the
    // request's would save its lines over another voucher, never called up.
    if (pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty()) {
        for (int i : {int(fSucursal), int(fNumero), int(fLetra), int(fTC_Origen), int(fLetra_O), int(fNumero_O),
                      int(fSucursal_O)})
            txtFields[size_t(i)]->setEnabled(false);
        CmbLista->setEnabled(false);
    }
    FrmEnc0->setEnabled(true);
    if (Activo) {
        // The warehouse is known now: its positions decide the column.
        MuestraColumnaPosicion();
        MSFlexGrid2->SetRowCol(1, 0);
    }
}
