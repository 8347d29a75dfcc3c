// Confirmation of the egress of storeroom requests: from the text file of a
// handheld collector ("Desde Colector"), one request after the other with
// the step list, or the selected request by hand ("Autorizar Manual"). Each
// request is handed to a freshly loaded stock movement window, where the
// operator completes and saves the egress voucher.
#include "requests/FrmQuelvo.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "vb/App.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "stock/Stock_Comprobantes.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_CargaColector.h"
#include "stockform/LineasSolicitud.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <memory>

using dbtext::DoblaComillas;

namespace {

// The lines of a request with its header's state.
QString ConsultaSolicitud(const QString &NroSolicitud, const QString &fin)
{
    return QStringLiteral("select a.*, b.finalizada from SolicitudPnldet a inner join solicitudpnl b on "
                          "a.NroSolicitud = b.NroSolicitud where a.NroSolicitud = '") +
           DoblaComillas(NroSolicitud) + QStringLiteral("'") + fin;
}

void Abre(const QString &sql, ado::Recordset &rs)
{
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
}

// A request's lines asked for whether there are any and for the first one's
// state and origin: a handheld file's request of 100,000 lines is not read
// whole for that.
void AbrePrimera(const QString &sql, ado::Recordset &rs)
{
    rs.MaxRecords = 1;
    Abre(sql, rs);
}

bool SinFilas(const ado::Recordset &rs)
{
    return rs.State() != ado::adStateOpen || rs.EOF_();
}

// The order the voucher of a request read from a file takes: the one of
// its first line still to be issued, for the file was checked against the
// orders of those lines only; a line annulled or issued before it may name
// an order the database no longer holds. Left as given when none is pending.
void OrigenQueEmite(const QString &NroSolicitud, QString &TcOrigen, QString &CpteOrigen)
{
    ado::Recordset rs;
    AbrePrimera(QStringLiteral("select TcOrigen, CpteOrigen from SolicitudPnlDet where NroSolicitud = '") +
                    DoblaComillas(NroSolicitud) + QStringLiteral("' and ") + Stock::LineaSolicitudPendiente() +
                    QStringLiteral(" order by Secuencia"),
                rs);
    if (!SinFilas(rs)) {
        const auto &fn = BriscaNet2::Funciones();
        TcOrigen = fn.ValorCampo(rs.Fields().Item(QStringLiteral("TcOrigen")));
        CpteOrigen = fn.ValorCampo(rs.Fields().Item(QStringLiteral("CpteOrigen")));
    }
    gBaseDatos().CierraRecordset(rs);
}

} // namespace

bool FrmQuelvo::ExisteEnArray(const QString &Cual) const
{
    for (const QString &s : SolicitudesLeidas)
        if (s.compare(Cual, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void FrmQuelvo::CmdAutorizarManual_Click()
{
    ConfirmacionManual = true;
    CmdAutorizar_Click();
    ConfirmacionManual = false;
}

void FrmQuelvo::CmdAutorizar_Click()
{
    const auto &fn = BriscaNet2::Funciones();
    const vb::Reporter reporter = [&fn](const vb::Error &e) { return fn.ManejaError(e); };
    QString archivo;
    bool manual = ConfirmacionManual;
    // The command's questions open over this window, also after the file
    // chooser closed and while the progress window of an earlier run is up.
    const ui::VentanaDeTrabajo sobreEstaVentana(this);

    // ---- Collector road: the requests the file names.
    if (!manual) {
        QString formato, tipo, separador;
        QStringList lineas;
        const bool completo = vb::RunSteps(
            {[&] { Stock::ObtieneFormatoImportacion(formato, tipo, separador); },
             [&] {
                 if (!dialogoArchivo_)
                     dialogoArchivo_ = std::make_unique<BriscaNet2::ClsDialogoArchivo>();
                 dialogoArchivo_->Filtro = QStringLiteral("Archivos de Texto|*.Txt;");
                 dialogoArchivo_->Titulo = QStringLiteral("Buscar Archivos");
                 dialogoArchivo_->IndiceFiltro = 1;
                 dialogoArchivo_->CancelaConError = true;
                 dialogoArchivo_->MuestraAbrir();
                 archivo = dialogoArchivo_->NombreArchivo;
                 if (archivo.isEmpty()) {
                     ui::MsgBox(QStringLiteral("Si no ingresa un archivo, deberá confirmar el egreso en forma manual."),
                                ui::vbInformation, QStringLiteral("Aviso al operador"));
                     manual = true;
                 }
             }},
            reporter);
        if (!completo)
            return;
        if (!manual) {
            if (!LeeColector(archivo, separador))
                return;
            if (!ConfirmaColector(archivo))
                return;
            CargarListas();
            // The finished run's window takes the keys: Escape closes it.
            if (Estado && Estado->isVisible()) {
                Estado->raise();
                Estado->activateWindow();
            }
            return;
        }
    }

    // ---- Manual road: the selected request of the upper list. Without
    // one (a row chosen on another tab is no request to confirm) the
    // operator is told where to choose it.
    if (!LvwCab->SelectedItem()) {
        ui::MsgBox(QStringLiteral("Elija la solicitud a confirmar en la lista de la solapa \"Solicitudes al Pañol\"."),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    QString tcOrigen, cpteOrigen, nroSolicitud;
    bool seguir = true;
    const bool completo = vb::RunSteps(
        {[&] {
             vb::ListItem *fila = LvwCab->SelectedItem();
             const bool porArticulo = optArticulos->isChecked();
             tcOrigen = fila->SubItems(porArticulo ? 11 : 9);
             cpteOrigen = fila->SubItems(porArticulo ? 12 : 10);
         },
         [&] {
             if (tcOrigen.isEmpty())
                 return;
             FrmNroSolicitudPnl dialogo(this);
             dialogo.NroSolCpra = cpteOrigen;
             dialogo.Form_Load();
             dialogo.Label1->setText(QStringLiteral("Ingrese el nro de ") + tcOrigen + QStringLiteral(" para Confirmar "));
             dialogo.setWindowTitle(vb::Trim(tcOrigen).compare(QLatin1String("OP"), Qt::CaseInsensitive) == 0
                                        ? QStringLiteral("ORDEN DE PRODUCCION")
                                        : QStringLiteral("ORDEN DE TRABAJO"));
             dialogo.Muestra();
             cpteOrigen = dialogo.NroSolCpra;
         },
         [&] { nroSolicitud = LvwCab->SelectedItem()->SubItems(6); },
         [&] {
             if (vb::Trim(nroSolicitud).size() == 13)
                 seguir = ConfirmarSolicitud(nroSolicitud, nroSolicitud.mid(4, 8), tcOrigen, cpteOrigen, QString());
         }},
        reporter);
    if (!completo || !seguir)
        return;
    CargarListas();
}

bool FrmQuelvo::LeeColector(const QString &Archivo, const QString &Separador)
{
    const auto &fn = BriscaNet2::Funciones();
    SolicitudesLeidas = QStringList{QString()};
    PendientesAlLeer.clear();
    // Read line by line, as the import reads the same file; the numbers seen
    // are kept in a set so that a file of many requests reads in linear time.
    colector::Lector lector;
    if (!vb::RunSteps({[&] { colector::AbreArchivo(lector, Archivo, QStringLiteral("LeeColector")); }},
                      [&fn](const vb::Error &e) { return fn.ManejaError(e); }))
        return false;
    QSet<QString> vistas;
    QString linea;
    qint64 numeroLinea = 0;
    while (lector.Siguiente(linea)) {
        ++numeroLinea;
        const bool completo = vb::RunSteps(
            {[&] {
                // The request as each request's import reads it: a line that
                // names none is told by its number, and Ignore passes it over.
                const QStringList campos = colector::Campos(linea, Separador);
                const colector::Solicitud s = colector::LeeSolicitud(campos, Separador);
                if (s.estado != colector::Solicitud::Numero) {
                    // Raised as the program's run-time error, and the box says
                    // what its buttons do with the line.
                    vb::Error e = colector::ErrorSolicitud(s, campos, numeroLinea, ui::AppTitle());
                    e.Description += QStringLiteral("\r\n\r\nOmitir pasa por alto esta línea y sigue con las "
                                                    "demás; Anular termina sin confirmar ninguna solicitud del "
                                                    "archivo.");
                    throw e;
                }
                const QString numero = QString::number(s.numero);
                if (!vistas.contains(numero)) {
                    vistas.insert(numero);
                    SolicitudesLeidas << numero;
                }
            }},
            [&fn](const vb::Error &e) { return fn.ManejaError(e); });
        if (!completo)
            return false;
    }
    return true;
}

QString FrmQuelvo::NumeroColector(const QString &Numero) const
{
    const qint64 n = qint64(vb::Val(Numero));
    return cboSuc->currentText() + QString::number(n).rightJustified(8, QLatin1Char('0')) + QStringLiteral("X");
}

bool FrmQuelvo::OrigenesDelColector()
{
    const auto &fn = BriscaNet2::Funciones();
    QString mensaje;
    const bool completo = vb::RunSteps(
        {[&] {
            for (int i = 1; i < SolicitudesLeidas.size() && mensaje.isEmpty(); ++i) {
                const QString nro = NumeroColector(SolicitudesLeidas[i]);
                ado::Recordset rs;
                // Only the orders of the lines the file can issue: a line
                // annulled, or issued already, takes nothing more from the
                // shelf, whatever order it names.
                Abre(QStringLiteral("select distinct a.TcOrigen, a.CpteOrigen from SolicitudPnlDet a inner join "
                                    "solicitudpnl b on a.NroSolicitud = b.NroSolicitud where a.NroSolicitud = '") +
                         DoblaComillas(nro) + QStringLiteral("' and b.finalizada = 0 and ") +
                         Stock::LineaSolicitudPendiente(),
                     rs);
                for (; !SinFilas(rs) && mensaje.isEmpty(); rs.MoveNext()) {
                    const QString tc = vb::Trim(fn.ValorCampo(rs.Fields().Item(0)));
                    const QString cpte = vb::Trim(fn.ValorCampo(rs.Fields().Item(1)));
                    if (tc.isEmpty())
                        continue;
                    const QString motivo = FrmMvStock::OrigenInexistente(tc, cpte);
                    if (!motivo.isEmpty())
                        mensaje = QStringLiteral("El numero de comprobante origen (") + tc + QStringLiteral(" ") + cpte +
                                  QStringLiteral(") de la solicitud informada (") + nro + QStringLiteral("): ") +
                                  motivo + QStringLiteral("!\r\nNo se confirma ninguna solicitud del archivo.");
                }
                gBaseDatos().CierraRecordset(rs);
            }
        }},
        [&fn](const vb::Error &e) { return fn.ManejaError(e); });
    if (!completo)
        return false;
    if (mensaje.isEmpty())
        return true;
    ui::MsgBox(mensaje, ui::vbOKOnly);
    return false;
}

bool FrmQuelvo::ConfirmaColector(const QString &Archivo)
{
    const auto &fn = BriscaNet2::Funciones();
    const vb::Reporter reporter = [&fn](const vb::Error &e) { return fn.ManejaError(e); };
    if (!OrigenesDelColector())
        return false;
    const bool nuevo = Estado.isNull();
    // A window of its own, not this window's child: the voucher, modal to
    // this window, leaves it within reach.
    if (nuevo)
        Estado = new FrmStatus(nullptr);
    // While the run uses the window, closing it asks the run to stop between
    // two requests; the window goes when the run ends.
    Estado->EmpiezaProceso();
    const auto termina = qScopeGuard([this] {
        if (Estado)
            Estado->TerminaProceso();
    });
    vb::Move(Estado, 0, 0);
    Estado->pCanPasos = qint16(SolicitudesLeidas.size());  // the requests and "Finalizando"

    // First pass: one step per request, marked when it cannot be confirmed.
    for (int i = 1; i < SolicitudesLeidas.size(); ++i) {
        const QString nro = NumeroColector(SolicitudesLeidas[i]);
        QString sufijo;
        ado::Recordset rs;
        if (!vb::RunSteps({[&] { AbrePrimera(ConsultaSolicitud(nro, QStringLiteral("  ")), rs); },
                           [&] {
                               if (SinFilas(rs)) {
                                   sufijo = QStringLiteral(" no encontrada ");
                               } else {
                                   const QVariant f = rs.Fields().Item(QStringLiteral("finalizada")).Value;
                                   if (!f.isNull() && vb::CDbl(f) != 0)
                                       sufijo = QStringLiteral(" Solicitud no aprobada!");
                               }
                           },
                           [&] {
                               // What the file was read against: a line another
                               // station issues from now on is not read beyond.
                               QList<int> &pendientes = PendientesAlLeer[nro];
                               pendientes.clear();
                               if (sufijo.isEmpty())
                                   for (const lineassolicitud::Linea &l :
                                        lineassolicitud::Lee(nro, lineassolicitud::Pendiente()))
                                       pendientes << l.secuencia;
                           },
                           [&] { Estado->AgregarPaso(QStringLiteral("Solicitud ") + nro + sufijo); }},
                          reporter))
            return false;
        gBaseDatos().CierraRecordset(rs);
    }
    // Not kept above the other windows: the stock window and the questions
    // the run opens must never be hidden under it.
    FormSiempreVisible(Estado, false);
    Estado->show();

    // Second pass: each open request goes to the stock movement window.
    for (int i = 1; i < SolicitudesLeidas.size(); ++i) {
        const QString nro = NumeroColector(SolicitudesLeidas[i]);
        const QString paso = QStringLiteral("Solicitud ") + nro;
        if (Estado->Detenida()) {
            // What was saved stays saved; the operator learns what was not reached.
            ui::MsgBox(QStringLiteral("Confirmación desde el colector detenida por el operador: la Solicitud ") + nro +
                           QStringLiteral(" y las siguientes no se procesaron."),
                       ui::vbInformation, QStringLiteral("Aviso al operador"));
            return true;
        }
        ado::Recordset rs;
        bool seguir = true;
        if (!vb::RunSteps(
                {[&] { Estado->StatusPaso(paso, FrmStatus::EnEjecucion); },
                 [&] { AbrePrimera(ConsultaSolicitud(nro, QStringLiteral(" ")), rs); },
                 [&] {
                     if (SinFilas(rs)) {
                         Estado->StatusPaso(paso + QStringLiteral(" no encontrada "), FrmStatus::ConError);
                         return;
                     }
                     const QVariant f = rs.Fields().Item(QStringLiteral("finalizada")).Value;
                     // A header with no state counts neither as open nor as
                     // confirmed: its step stays running.
                     if (!f.isNull() && vb::CDbl(f) == 0) {
                         QString tc = fn.ValorCampo(rs.Fields().Item(QStringLiteral("TcOrigen")));
                         QString cpte = fn.ValorCampo(rs.Fields().Item(QStringLiteral("cpteorigen")));
                         gBaseDatos().CierraRecordset(rs);
                         OrigenQueEmite(nro, tc, cpte);
                         seguir = ConfirmarSolicitud(nro, SolicitudesLeidas[i], tc, cpte, Archivo);
                         if (!seguir)
                             return;
                         // Finished when its voucher was saved, also when the
                         // request stays open for lines the file did not read;
                         // an egress cancelled or not saved shows as inactive.
                         Estado->StatusPaso(paso, EgresoGrabado || SolicitudCerrada(nro) ? FrmStatus::Finalizado
                                                                                         : FrmStatus::Inactivo);
                     } else if (!f.isNull()) {
                         // Open at the first pass, confirmed since by
                         // another station: its line says so.
                         const QString cerrada = paso + QStringLiteral(" ya confirmada en otro puesto");
                         Estado->StatusPaso(Estado->RenombraPaso(paso, cerrada)
                                                ? cerrada
                                                : paso + QStringLiteral(" Solicitud no aprobada!"),
                                            FrmStatus::ConError);
                     }
                 }},
                reporter))
            return false;
        gBaseDatos().CierraRecordset(rs);
        if (!seguir)
            return false;
    }
    Estado->AgregarPaso(QStringLiteral("Finalizando"));
    Estado->StatusPaso(QStringLiteral("Finalizando"), FrmStatus::Finalizado);
    return true;
}

bool FrmQuelvo::SolicitudCerrada(const QString &NroSolicitud) const
{
    ado::Recordset rs;
    Abre(QStringLiteral("select finalizada from solicitudpnl where NroSolicitud = '") + DoblaComillas(NroSolicitud) +
             QStringLiteral("'"),
         rs);
    const bool cerrada = !SinFilas(rs) && vb::CDbl(rs.Fields().Item(QStringLiteral("finalizada")).Value) != 0;
    gBaseDatos().CierraRecordset(rs);
    return cerrada;
}

bool FrmQuelvo::ConfirmarSolicitud(const QString &NroSolicitud, const QString &Numero, const QString &TcOrigen,
                                   const QString &CpteOrigen, const QString &Archivo)
{
    const auto &fn = BriscaNet2::Funciones();
    EgresoGrabado = false;
    if (Numero.isEmpty())
        return true;
    if (!vb::Trim(CpteOrigen).isEmpty()) {
        ado::Recordset rs;
        AbrePrimera(QStringLiteral("Select * from SolicitudPnlDet where NroSolicitud = '") + DoblaComillas(NroSolicitud) +
                 QStringLiteral("' and tcorigen = '") + DoblaComillas(fn.AlineaIzquierda(TcOrigen, 4)) +
                 QStringLiteral("' and cpteorigen = '") + DoblaComillas(CpteOrigen) + QStringLiteral("'"),
             rs);
        const bool vacia = SinFilas(rs);
        gBaseDatos().CierraRecordset(rs);
        if (vacia) {
            ui::MsgBox(QStringLiteral("El numero de comprobante origen (") + TcOrigen + QStringLiteral(" ") + CpteOrigen +
                           QStringLiteral(") no responde a la solicitud informada (") + NroSolicitud +
                           QStringLiteral(")!"),
                       ui::vbOKOnly);
            return false;
        }
    }
    ModGlobal::gParametroAdicional = fn.AlineaIzquierda(TcOrigen, 4) + CpteOrigen + QStringLiteral("|");

    auto ventana = std::make_unique<FrmMvStock>(this);
    ventana->pLlamadaInterna = true;
    ventana->pNroSolicitud = qint32(vb::Val(Numero));
    if (!vb::Trim(Archivo).isEmpty())
        ventana->pPendientesAlLeer = PendientesAlLeer.value(NroSolicitud);
    AbreEgreso(*ventana, NroSolicitud, Archivo);
    EgresoGrabado = ventana->pComprobanteGrabado;
    // A handheld file's voucher may have held a large grid and batch: what
    // they took goes back to the system once the window is gone.
    ventana.reset();
    app::ReturnFreedMemory([] { gBaseDatos().gCnn().ReleaseMemory(); });
    return true;
}
