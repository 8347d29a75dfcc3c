// The toolbar's commands: new voucher, annul, save (with renumbering when
// the number was taken meanwhile, then the load report, storage positions
// and labels), import, lookup, stock report, close and cancel.
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/Toolvex.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "printing/ModGlobal_Impresion.h"
#include "shell/ModGlobal_Inicio.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

bool Es(const QString &clave, const char *comando)
{
    return clave.compare(QLatin1String(comando), Qt::CaseInsensitive) == 0;
}

} // namespace

QString FrmMvStock::IdComprobanteVentana() const
{
    return vb::Trim(TextoCampo("SUCURSAL")) + vb::Trim(TextoCampo("NUMERO")) + vb::Trim(TextoCampo("LETRA"));
}

void FrmMvStock::Toolvex1_Event9(QString &Clave)
{
    Clave = Clave.toUpper();
    // A load lets window events run between its lines: a command taken then
    // would save, annul or reset a voucher that is only half in the grid.
    if (lCargando) {
        ui::MsgBox(QStringLiteral("PROCESANDO ESPERE...!"), ui::vbInformation, QStringLiteral("ATENCION"));
        return;
    }
    // Error 5 (an invalid call, such as a focus a hidden window cannot take)
    // goes on silently; any other error is the operator's to answer, and
    // leaving the command skips its common ending.
    const vb::Reporter reporte = [](const vb::Error &e) -> int {
        if (e.Number == vb::ErrInvalidCall)
            return vb::RespIgnorar;
        return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Toolvex1_click"));
    };
    bool sinFinal = false;  // the command ends at once, without the common ending
    bool tomoLaBarra = false;  // this command made the toolbar busy
    std::vector<vb::Step> pasos;

    auto ocupado = [&]() -> bool {
        if (Toolvex1->Disponible())
            return false;
        ui::MsgBox(QStringLiteral("PROCESANDO ESPERE...!"), ui::vbInformation, QStringLiteral("ATENCION"));
        sinFinal = true;
        return true;
    };
    auto alPrimerCampo = [this] { txtFields.front()->setFocus(); };
    // What the window held before the command: an annulment refused leaves a
    // voucher it called up to be changed, and a new one new; a voucher it
    // never called up is never made one to change.
    const bool llamado = lEsModificacion || lEsBaja;
    const bool eraAlta = lEsAlta;
    const auto sinBaja = [&] {
        lEsBaja = false;
        lEsModificacion = llamado;
        lEsAlta = !llamado && eraAlta;
    };

    if (Es(Clave, "NUEVO")) {
        pasos = {
            [&] { Inicializa(); },
            [&] {
                lEsAlta = true;
                lEsBaja = false;
                lEsModificacion = false;
            },
            alPrimerCampo,
        };
    } else if (Es(Clave, "BORRAR")) {
        bool sigue = false;
        pasos = {
            // Only a voucher the window called up is annulled: a new one (a
            // model's, a number never called up) shows no stored rows, even
            // where another station has stored that number since.
            [&] {
                if (llamado)
                    return;
                ui::MsgBox(QStringLiteral("El Comprobante no fue anulado") + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("En pantalla hay un comprobante nuevo, no uno grabado. Llame con "
                                              "Enter el comprobante que quiere anular."),
                           ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                sinFinal = true;
            },
            [&] {
                if (!llamado)
                    return;
                sigue = ui::MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                                   QStringLiteral("Atención!")) == ui::vbYes;
            },
            [&] {
                if (sigue && ocupado())
                    sigue = false;
            },
            [&] {
                if (!sigue)
                    return;
                Toolvex1->SetDisponible(false);
                tomoLaBarra = true;
                lGrabando = true;
            },
            [&] {
                if (sigue)
                    sigue = Datosvalidos();
            },
            [&] {
                if (!sigue)
                    return;
                lEsAlta = false;
                lEsBaja = true;
                lEsModificacion = false;
            },
            [&] {
                if (sigue)
                    ActualizarDatos();
            },
            // Refused by the database: the voucher is still the one being
            // modified, and the next save must not annul it.
            [&] {
                if (sigue && lHayError)
                    sinBaja();
            },
            [&] {
                if (sigue && !lHayError)
                    Inicializa();
            },
            // A refused check or a failed annulment leaves the window open
            // for entry: the validation must not stay in its saving state.
            [&] { lGrabando = false; },
        };
    } else if (Es(Clave, "GRABAR")) {
        long items = 0;
        vb::Currency totCantidades;
        bool sigue = true;
        bool guardado = false;
        QString numeroGuardado;  // the number the operator is told, once saved
        QString sumada;          // what the operator is told of a part joined to it, once saved
        int intentos = 0;
        // Each time the request's voucher is taken anew another station's
        // part was committed: a try that ends no other one's, kept apart
        // from the number's three.
        int uniones = 0;
        pasos = {
            [&] { sigue = !ocupado(); },
            // The toolbar's button and F2 take no focus from the cell's
            // editor: what the operator typed there last is confirmed as
            // Enter confirms it, before anything is counted or checked. A
            // value its check refuses stops the save; its box told why.
            [&] {
                if (!sigue || txtEdit2->isHidden())
                    return;
                txtEdit2_KeyDown(13, 0);
                if (lHayError || !txtEdit2->isHidden()) {
                    sigue = false;
                    sinFinal = true;
                }
            },
            [&] {
                if (sigue) {
                    Toolvex1->SetDisponible(false);
                    tomoLaBarra = true;
                }
            },
            // A quantity the posting could not write is refused first, with
            // the box that names its line: the totals and the save's
            // question would count it wrongly, or overflow on it.
            [&] {
                if (!sigue)
                    return;
                for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
                    const QString articulo = vb::Trim(MSFlexGrid2->TextMatrix(r, colArticulo));
                    if (articulo.isEmpty())
                        continue;
                    const QString rechazo = mvstock::CantidadRechazada(*MSFlexGrid2, r, TipoElegido());
                    if (rechazo.isEmpty())
                        continue;
                    ui::MsgBox(rechazo + QStringLiteral(", Articulo:") + articulo + QStringLiteral(" ") +
                                   vb::Trim(MSFlexGrid2->TextMatrix(r, colDescripcion)),
                               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
                    sigue = false;
                    lHayError = true;
                    return;
                }
            },
            [&] {
                if (sigue)
                    ObtieneTotales(items, totCantidades);
            },
            [&] {
                if (!sigue)
                    return;
                const QString texto = QStringLiteral("Total de Items:") + vb::CStr(items) + QStringLiteral("\r\n") +
                                      QStringLiteral("Total Cantidades: ") + vb::CStr(totCantidades) +
                                      QStringLiteral("\r\n\r\n") + QStringLiteral("Confirma la Grabación? ");
                if (ui::MsgBox(texto, ui::vbYesNo | ui::vbQuestion, QStringLiteral("Atención")) != ui::vbYes) {
                    Toolvex1->SetDisponible(true);
                    sigue = false;
                    sinFinal = true;
                }
            },
            [&] {
                if (!sigue)
                    return;
                lGrabando = true;
            },
            [&] {
                if (sigue && !Datosvalidos()) {
                    sigue = false;  // the check has told the operator
                    lHayError = true;
                }
            },
            // Up to three attempts; a number taken meanwhile takes the next one.
            [&] {
                while (sigue) {
                    ++intentos;
                    if (intentos > 3) {
                        intentos = 0;
                        ui::MsgBox(QStringLiteral("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"),
                                   ui::vbOKOnly);
                        lGrabando = false;
                        Toolvex1->SetDisponible(true);
                        sigue = false;
                        sinFinal = true;
                        return;
                    }
                    ActualizarDatos();
                    Mensaje(QString());
                    if (!lHayError) {
                        guardado = true;
                        if (!SumadaAlGuardado.isEmpty())
                            sumada = AvisoSumadaAlGuardado();
                        // A number kept from a renumbering is told only for
                        // the voucher stored under it: the window is
                        // cleared before the box.
                        if (NumeroAsignado == TextoCampo("SUCURSAL") + QStringLiteral(" ") + TextoCampo("NUMERO") +
                                                  TextoCampo("LETRA"))
                            numeroGuardado = NumeroAsignado;
                        NumeroAsignado.clear();
                        return;
                    }
                    if (lOtraParteEntretanto) {
                        lOtraParteEntretanto = false;
                        if (++uniones <= 20 && SeSumaAlComprobanteGuardado()) {
                            lHayError = false;
                            --intentos;
                            continue;
                        }
                        ui::MsgBox(QStringLiteral("El comprobante no se grabó.") + QStringLiteral("\r\n\r\n") +
                                       AvisoNoComoSeMostro(TipoSeleccionado(), IdComprobanteVentana()),
                                   ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                        intentos = 0;
                        lGrabando = false;
                        Toolvex1->SetDisponible(true);
                        sigue = false;
                        sinFinal = true;
                        return;
                    }
                    if (!lNumeroDuplicado)
                        return;
                    lHayError = false;
                    lNumeroDuplicado = false;
                    // A line this save confirms was confirmed meanwhile by
                    // another station's voucher (the batch clashed on it, or
                    // on the number that voucher took): under any number the
                    // goods would leave the stock twice.
                    if (lModoSolicitud && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty()) {
                        const QString confirmado = ArticuloYaConfirmado();
                        if (!confirmado.isEmpty()) {
                            ui::MsgBox(AvisoConfirmadaEnOtroPuesto(confirmado), ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
                            intentos = 0;
                            lHayError = true;
                            lGrabando = false;
                            Toolvex1->SetDisponible(true);
                            sigue = false;
                            sinFinal = true;
                            return;
                        }
                        // Another station's part of this request (another
                        // order's lines) took the request's number
                        // meanwhile: this part goes into that voucher, the
                        // request's own, and takes no other request's number.
                        if (uniones < 20 && SeSumaAlComprobanteGuardado()) {
                            ++uniones;
                            --intentos;
                            continue;
                        }
                    }
                    // A modification keeps its number: what clashed was a
                    // number its batch reserves (an automatic lot, the
                    // consumption voucher), which the next attempt reads
                    // anew. Under another number the voucher would be saved
                    // twice, its old rows left under the old one.
                    if (lEsModificacion)
                        continue;
                    const QString pedido = IdComprobanteVentana();
                    // A request's voucher takes no other request's number:
                    // that request's confirmation would be taken for its own.
                    if (lModoSolicitud && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty())
                        NumeroReconfirmacion = NumeroSinSolicitud();
                    else
                        AsignarNumeroComprobante();
                    // The operator hears of the number only when it changed;
                    // a renumbering refused (its book used up) gave none.
                    if (IdComprobanteVentana() != pedido) {
                        if (TextoCampo("NUMERO").trimmed().toLongLong() > 0)
                            NumeroAsignado = TextoCampo("SUCURSAL") + QStringLiteral(" ") + TextoCampo("NUMERO") +
                                             TextoCampo("LETRA");
                        else
                            NumeroAsignado.clear();
                    }
                }
            },
            // A save that joined another station's voucher and then stored
            // nothing leaves the window as the person left it.
            [&] { TerminaSuma(guardado); },
            [&] {
                if (guardado)
                    ImprimeTestigoDeCarga();
            },
            [&] {
                if (guardado)
                    OfreceAsignarPosiciones();
            },
            [&] {
                if (guardado)
                    ImprimeEtiquetas();
            },
            [&] {
                if (guardado)
                    Inicializa();
            },
            // A part joined to another station's voucher of the request
            // says where it went.
            [&] {
                if (!sinFinal && guardado && !sumada.isEmpty())
                    ui::MsgBox(sumada, ui::vbInformation, QStringLiteral("Aviso al Operador"));
            },
            [&] {
                // Only a voucher saved has a number to tell.
                if (sinFinal || !guardado || numeroGuardado.isEmpty())
                    return;
                ui::MsgBox(QStringLiteral("El numero asignado es: ") + numeroGuardado, ui::vbInformation,
                           QStringLiteral("Aviso al Operador"));
            },
            [&] {
                if (sinFinal)
                    return;
                lGrabando = false;
                if (NombreModelo.isEmpty()) {
                    if (QLineEdit *fecha = Campo(QStringLiteral("FECHA")))
                        fecha->setFocus();
                } else {
                    MSFlexGrid2->setFocus();
                }
            },
            [&] {
                if (!sinFinal && !lHayError && pLlamadaInterna)
                    Form_Unload();
            },
        };
    } else if (Es(Clave, "PLANILLA")) {
        pasos = {[&] {
            QString archivo;  // empty: the operator confirms and chooses the file
            ImportarDatos(archivo);
        }};
    } else if (Es(Clave, "CONSULTAR")) {
        pasos = {[&] { cmdConsultar(); }};
    } else if (Es(Clave, "REPORTE")) {
        pasos = {[&] {
            QString adicional;
            long id = 0;
            ModGlobal::MenuExes(QStringLiteral("shell:") + ProgramaInformeStock, adicional, id);
        }};
    } else if (Es(Clave, "CERRAR")) {
        pasos = {[&] {
            if (DejaLaCarga())
                Form_Unload();
        }};
    } else if (Es(Clave, "CANCELAR")) {
        bool sigue = false;
        pasos = {
            [&] {
                sigue = ui::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                                   QStringLiteral("Aviso al Operador")) == ui::vbYes;
            },
            [&] {
                if (sigue)
                    Inicializa();
            },
            [&] {
                if (sigue)
                    AbrirRecordset(NombreTabla);
            },
            [&] {
                if (sigue)
                    alPrimerCampo();
            },
            [&] {
                if (sigue && pLlamadaInterna)
                    Form_Unload();
            },
        };
    }

    const bool completo = vb::RunSteps(pasos, reporte);
    // A command that ends by any path frees the toolbar it took; one refused
    // because another command runs leaves that one's state alone.
    if (!completo && tomoLaBarra) {
        lGrabando = false;
        if (lEsBaja)
            sinBaja();
        Mensaje(QString());
        Toolvex1->SetDisponible(true);
        return;
    }
    if (sinFinal)
        return;
    Mensaje(QString());
    Toolvex1->SetDisponible(true);
}

bool FrmMvStock::DejaLaCarga()
{
    // Only a voucher being entered holds work of the operator's: the grid
    // takes lines in the entry state alone.
    if (!MSFlexGrid2->isEnabled())
        return true;
    bool conLineas = false;
    for (int fila = MSFlexGrid2->FixedRows(); fila < MSFlexGrid2->Rows() && !conLineas; ++fila)
        conLineas = !vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty();
    if (!conLineas)
        return true;
    return ui::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                      QStringLiteral("Aviso al Operador")) == ui::vbYes;
}

void FrmMvStock::ImprimeTestigoDeCarga()
{
    if (ui::MsgBox(QStringLiteral("Desea Imprimir un Testigo de Cargas??"), ui::vbYesNo | ui::vbQuestion,
                   QStringLiteral("Atención!")) != ui::vbYes)
        return;
    auto &reportes = BriscaNet2::Reportes();
    reportes.DestinoLet(reportes.DestinoPantalla());
    const QString tc = TipoSeleccionado();
    const QString id = IdComprobanteVentana();
    QString seleccion = QStringLiteral("{V_MV_STOCK.TC} = '") + tc + QStringLiteral("' AND {V_MV_STOCK.IDCOMPROBANTE} = '") +
                        id + QStringLiteral("'");
    const QString reporte = pEsTransferencia ? QStringLiteral("STK7") : QStringLiteral("STK5");
    QStringList formulas{QString(), QString()};
    qint16 destino = -1;  // True
    bool contable = false;
    ModGlobal::ImprimirComprobante(reporte, id, QStringLiteral("0"), reporte, formulas, seleccion, QStringList{QString()},
                                   destino, false, QString(), QString(), contable, false);
}

void FrmMvStock::OfreceAsignarPosiciones()
{
    const QString tc = TipoSeleccionado();
    const bool ingreso = tc.compare(QLatin1String("IR"), Qt::CaseInsensitive) == 0;
    const bool egreso = tc.compare(QLatin1String("VS"), Qt::CaseInsensitive) == 0;
    if (!ingreso && !egreso)
        return;
    const QString deposito = TextoCampo("IDDEPOSITO");
    ado::Recordset rs;
    const bool conPosiciones = gBaseDatos().ExisteEnTabla(QStringLiteral("ma_posiciones"),
                                                          BriscaNet2::Funciones().FormatoSQL(vb::Trim(deposito), 4),
                                                          QStringLiteral("iddeposito"), &rs, 8, QString(), true);
    gBaseDatos().CierraRecordset(rs);
    if (!conPosiciones)
        return;
    if (ui::MsgBox(QStringLiteral("Desea Asignar Posiciones ??"), ui::vbYesNo | ui::vbQuestion,
                   QStringLiteral("Atención!")) != ui::vbYes)
        return;
    const QString id = IdComprobanteVentana();
    const QString comando =
        ingreso ? QStringLiteral("SHELL:") + ProgramaPosicionesIngreso + QStringLiteral(" @IR=") + id +
                      QStringLiteral(" @DEPOSITO=") + deposito
                : QStringLiteral("SHELL:") + ProgramaPosicionesEgreso + QStringLiteral(" @TC=") + tc +
                      QStringLiteral("; @IDCOMPROBANTE=") + id + QStringLiteral("; @DEPOSITO=") + deposito +
                      QStringLiteral(";");
    QString adicional;
    long proceso = 0;
    ModGlobal::MenuExes(comando, adicional, proceso);
}

void FrmMvStock::ImprimeEtiquetas()
{
    if (!ChkBarCode->isChecked())
        return;
    const QString tc = TipoSeleccionado();
    if (Comprobantes().ObtieneSignoComprobante(tc, false) != 1)
        return;
    QString adicional = BriscaNet2::Funciones().AlineaIzquierda(tc, 4) + IdComprobanteVentana();
    long proceso = 0;
    ModGlobal::MenuExes2(QStringLiteral("SHELL:") + ProgramaEtiquetas + QStringLiteral(" "), adicional, proceso);
}
