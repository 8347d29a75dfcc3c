// The start-up window's commands on its lists: annul, print a request, the
// stock card, the origin voucher and the day window setting.
#include "requests/FrmQuelvo.h"
#include "requests/FrmNroSolicitudPnl.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Staging.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_Script.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using vb::ListItem;

using dbtext::DoblaComillas;

namespace {

// Runs a statement straight on the main connection; the provider's first
// message, when it left any, is shown with an OK button alone.
void EjecutaDirecto(const QString &sql)
{
    ado::Connection &cnn = gBaseDatos().gCnn();
    cnn.Errors().Clear();
    try {
        cnn.Execute(sql);
    } catch (const vb::Error &) {
        // reported below from the connection's error list
    }
    if (cnn.Errors().Count() > 0)
        ui::MsgBox(cnn.Errors().Item(0).Description, ui::vbOKOnly);
}

} // namespace

void FrmQuelvo::CmdAnular_Click()
{
    if (ui::MsgBox(QStringLiteral("Se anularan todas las solicitudes seleccionadas, - Confirma? "),
                   ui::vbYesNo | ui::vbDefaultButton2, QStringLiteral("Atención")) != ui::vbYes)
        return;
    const auto &fn = BriscaNet2::Funciones();
    for (ListItem *fila : LvwCab->Items()) {
        if (!fila->Checked())
            continue;
        if (optArticulos->isChecked()) {
            EjecutaDirecto(QStringLiteral("UPDATE SOLICITUDPNLDET SET ESTADO = 2 WHERE IDARTICULO = '") +
                           fn.FormatoSQL(fila->SubItems(1), 25) + QStringLiteral("' AND ESTADO = 1 "));
        } else {
            // The shown values double their quotes (a user or origin with an
            // apostrophe broke the statement, and the annul looked done).
            EjecutaDirecto(QStringLiteral("UPDATE SOLICITUDPNLDET SET ESTADO = 2 WHERE USUARIO = '") +
                           DoblaComillas(fila->SubItems(1)) + QStringLiteral("' AND NROSOLICITUD = '") +
                           DoblaComillas(fila->SubItems(6)) + QStringLiteral("' AND TCORIGEN = '") +
                           DoblaComillas(fila->SubItems(9)) + QStringLiteral("'  AND CPTEORIGEN = '") +
                           DoblaComillas(fila->SubItems(10)) + QStringLiteral("' AND ESTADO = 1 "));
        }
    }
    Inicializa();
}

void FrmQuelvo::cmdImprimir_Click()
{
    QString numero;
    bool impreso = false;
    vb::ResumeNext({
        [&] {
            ListItem *fila = LvwCab->SelectedItem();
            if (optUsuarios->isChecked() && fila)
                numero = fila->SubItems(6);
        },
        [&] {
            FrmNroSolicitudPnl dialogo(this);
            dialogo.NroSolCpra = numero;
            dialogo.Muestra();
            numero = dialogo.NroSolCpra;
        },
    });
    if (vb::Trim(numero).isEmpty())
        return;
    vb::ResumeNext({
        [&] { impreso = ImprimirSolicitud(numero); },
        // Marked printed only when the print went out.
        [&] {
            if (impreso)
                gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE SOLICITUDPNL SET IMPRESO=1 WHERE NroSolicitud='") +
                                                DoblaComillas(numero) + QStringLiteral("'"));
        },
    });
}

bool FrmQuelvo::ImprimirSolicitud(const QString &NroSolicitud)
{
    if (vb::Trim(NroSolicitud).isEmpty())
        return false;
    // Its own destination, the screen (a preview to print from), whatever
    // an earlier print or a mail's attachment left set; put back after.
    auto &rep = BriscaNet2::Reportes();
    struct Devuelve {
        BriscaNet2::ClsReporte &r;
        int destino;
        ~Devuelve() { r.DestinoLet(destino); }
    } devuelve{rep, rep.Destino()};
    rep.DestinoLet(rep.DestinoPantalla());
    // An engine that tells whether the report reached paper says so here;
    // one that does not is taken at its word that it printed.
    rep.AsignaPropiedad(QStringLiteral("Impreso"), QVariant());
    const bool corrio = vb::TrySilently([&] {
        rep.ImprimeReporte(
            QStringLiteral("SOLICITUDPNL"), QStringList{QString()},
            QStringLiteral("{SOLICITUDPNL.NroSolicitud}='") + DoblaComillas(NroSolicitud) + QStringLiteral("'"),
            ModGlobal::gCadenaDSN, {QString(), QString(), QString(), QString(), std::nullopt},
            {QString(), QString(), QString()});
    });
    const QVariant impreso = rep.Propiedad(QStringLiteral("Impreso"));
    return corrio && (!impreso.isValid() || impreso.toBool());
}

void FrmQuelvo::CmdFicha_Click()
{
    QString codigo;
    vb::ResumeNext({
        [&] {
            ListItem *fila = optUsuarios->isChecked() ? LvwDet->SelectedItem() : LvwCab->SelectedItem();
            if (fila)
                codigo = fila->SubItems(1);
        },
        [&] {
            if (codigo.isEmpty()) {
                ui::MsgBox(QStringLiteral("No hay ningun Articulo seleccionado"), ui::vbInformation,
                           QStringLiteral("Seleccione Un Articulo"));
                return;
            }
            QString parametro = QStringLiteral("@IDARTICULO=") + codigo;
            long proceso = 0;
            ModGlobal::MenuExes(QStringLiteral("SHELL:") + ProgramaFichaStock, parametro, proceso);
        },
    });
}

void FrmQuelvo::CmdVerCpte_Click()
{
    QString tipo, numero;
    bool fin = false;
    const vb::Reporter reporter = [](const vb::Error &e) { return BriscaNet2::Funciones().ManejaError(e); };
    vb::RunSteps(
        {[&] {
             ListItem *fila = LvwCab->SelectedItem();
             if (!fila)
                 throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
             const bool porArticulo = optArticulos->isChecked();
             tipo = fila->SubItems(porArticulo ? 11 : 9);
             numero = fila->SubItems(porArticulo ? 12 : 10);
         },
         [&] {
             FrmNroSolicitudPnl dialogo(this);
             dialogo.NroSolCpra = numero;
             dialogo.Form_Load();
             dialogo.Label1->setText(QStringLiteral("Ingrese el nro de ") + tipo + QStringLiteral(" a imprimir "));
             dialogo.setWindowTitle(QStringLiteral("ORDEN DE TRABAJO"));
             dialogo.Muestra();
             numero = dialogo.NroSolCpra;
             fin = vb::Trim(numero).isEmpty();
         },
         [&] {
             if (fin)
                 return;
             QString tc = tipo;
             ModGlobal::GeneraAuxiliarComprobantes(tc, numero.mid(0, 4), numero.mid(4, 8), numero.mid(12, 1),
                                                   QStringLiteral("0"), 3);
         },
         [&] {
             if (fin)
                 return;
             QStringList orden{QString()};
             QString seleccion;
             qint16 destino = 0;
             bool contable = false;
             ModGlobal::ImprimirComprobante(tipo, numero, QStringLiteral("0"), QString(), orden, seleccion,
                                            QStringList{QString()}, destino, false, QString(), QString(), contable,
                                            false);
         }},
        reporter);
}

QWidget *FrmQuelvo::CajaDiasAnalisis() const
{
    const int i = BriscaNet2::Controles().IndiceCampo(QStringLiteral("DiasAnalisisOCPendiente"),
                                                      vb::ControlsNamed(this, QStringLiteral("txtFields")));
    return vb::Control(this, QStringLiteral("txtFields"), i);
}

void FrmQuelvo::cmdGrabar_Click()
{
    QWidget *caja = CajaDiasAnalisis();
    if (!caja)
        return;
    const QString valor = vb::Trim(vb::Text(caja));
    // The setting is read back as a whole number of days and goes into SQL:
    // anything else is refused here (an empty value is stored as empty).
    bool esNumero = valor.isEmpty();
    if (!esNumero) {
        const int dias = valor.toInt(&esNumero);
        esNumero = esNumero && dias >= 0 && dias <= 32767;
    }
    if (!esNumero) {
        ui::MsgBox(QStringLiteral("La cantidad de dias debe ser un numero entero."), ui::vbExclamation,
                   QStringLiteral("Aviso al Operador"));
        return;
    }
    // One transaction: an INSERT the database refuses must not leave the
    // setting deleted. A failure stays silent, as the plain statement was.
    bool fallo = false;
    long nativo = 0;
    QString script, descripcion;
    ModGlobal::GActualizarDatoScript(
        {QStringLiteral("DELETE ta_configuracion where clave='STOCK_DIASANALISIS_OCPENDIENTE' ") +
         QStringLiteral("INSERT into ta_configuracion (grupo,clave,valor) values(") +
         QStringLiteral("'DATOS','STOCK_DIASANALISIS_OCPENDIENTE','") + DoblaComillas(valor) + QStringLiteral("')")},
        fallo, nativo, false, false, script, descripcion, false);
}

bool FrmQuelvo::HayItemsMarcados() const
{
    for (ListItem *fila : LvwCab->Items())
        if (fila->Checked())
            return true;
    return false;
}

void FrmQuelvo::Refrescar()
{
    Inicializa();
}
