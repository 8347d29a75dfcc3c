// Annulling a saved stock voucher: its stock rows are flagged, the
// consumption rows made from it too, what it closed in its origin documents
// (purchase orders, an inventory count, a storeroom request's lines)
// is reopened, an audit row is written, its number reservation is released
// and its accounting entry deleted. Every step runs in one transaction on
// the main connection: a step that fails undoes the steps before it, and
// the operator is told that the voucher was not annulled.
#include "stockform/BloqueoGrabacion.h"
#include "stockform/CopiasPendientes.h"
#include "stockform/DevolucionesConsumo.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Grabacion.h"
#include "stockform/LineasSolicitud.h"
#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "db/DB_Dll_Text.h"
#include "db/SoloLectura.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Records.h"
#include "stock/Stock_LotesDeInsumos.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ast_Numeracion.h"

namespace {


QString Lit(const QString &s)
{
    return dbtext::DoblaComillas(s);
}

// Why the voucher cannot be annulled: the balances its rows leave when they
// are gone, held to the rules a save is held to (a lot or serial a receipt
// brought in and that has left since would go below zero). Empty when every
// balance holds.
// `filas`, when given, names the stored rows that go (a part's with its
// returns'), read the same way in this database.
QString SaldosSinElComprobante(const QString &tc, const QString &idComprobante, const QString &filas = QString())
{
    // The consumption part made from the voucher goes with it.
    const saldosquedeja::Rechazo r = saldosquedeja::Revisa(
        {}, tc, idComprobante,
        saldosquedeja::OtraBase{&gBaseDatos(), filas.isEmpty() ? lotesinsumos::ConSuConsumo(tc, idComprobante) : filas,
                                QString()});
    if (r.linea == 0)
        return QString();
    return QStringLiteral("El artículo ") + vb::Trim(r.articulo) + QStringLiteral(" no se puede anular: ") + r.motivo +
           QStringLiteral(".");
}

// What an annulled voucher leaves behind besides its rows: its number
// reservation, under the code it was written with (the type's numbering
// alias when it has one), and its accounting entry.
QStringList SinReservaNiAsiento(const QString &tc, const QString &idComprobante)
{
    const QString sucursal = Lit(vb::Left(idComprobante, 4)), numero = Lit(vb::Mid(idComprobante, 5, 8)),
                  letra = Lit(vb::Mid(idComprobante, 13, 1));
    return {QStringLiteral(" DELETE V_MV_CTROL_CPTE WHERE TC = '") + Lit(vb::Trim(ast::TcNumeracion(tc))) +
                QStringLiteral("' AND SUCURSAL = '") + sucursal + QStringLiteral("' AND NUMERO = '") + numero +
                QStringLiteral("' AND LETRA = '") + letra + QStringLiteral("'"),
            QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC='") + tc + QStringLiteral("' AND SUCURSAL='") + sucursal +
                QStringLiteral("' AND NUMERO='") + numero + QStringLiteral("' and LETRA='") + letra +
                QStringLiteral("'")};
}

} // namespace

void FrmMvStock::AnulaComprobante(Grabacion &g)
{
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = gBaseDatos();
    ado::Errors &errores = db.gCnn().Errors();

    if (ui::MsgBox(QStringLiteral("¿Realmente desea anular este comprobante?"), ui::vbYesNo | ui::vbQuestion,
                   QStringLiteral("Aviso al operador")) != ui::vbYes) {
        ui::MsgBox(QStringLiteral("El Comprobante no fue anulado"), ui::vbInformation,
                   QStringLiteral("Aviso al operador"));
        return;
    }
    // A consumption part some live return gives back in part goes only with
    // those returns, in this one unit of work: annulled alone it would give
    // back the whole of what it issued once more.
    const bool esParte = vb::IgualSinBlancos(TipoLlamado(g.TC), "PE");
    const QStringList devolucionesOfrecidas = esParte ? devoluciones::DevolucionesDelParte(g.IdComprobante) : QStringList();
    if (!devolucionesOfrecidas.isEmpty() &&
        ui::MsgBox(devoluciones::PreguntaAnularConDevoluciones(devolucionesOfrecidas), ui::vbYesNo | ui::vbQuestion,
                   QStringLiteral("Aviso al operador")) != ui::vbYes) {
        lHayError = true;
        ui::MsgBox(QStringLiteral("El Comprobante no fue anulado") + grabacion::CRLF + grabacion::CRLF +
                       devoluciones::AvisoParteDevuelta(),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }

    // The first failure ends the annulment: what it read and what it says.
    bool fallo = false;
    QString textoFallido;
    // Runs one statement; an error the connection reports is the failure.
    auto ejecuta = [&](const QString &sentencia) -> bool {
        if (fallo)
            return false;
        QString texto = sentencia;
        dbtext::Trace(texto);
        dbfallos::Ejecuta(db, texto);
        if (errores.Count() == 0)
            return true;
        const grabacion::Errores e = grabacion::LeeErrores(errores);
        fallo = true;
        g.Nativo = e.Nativo;
        g.TextoError = e.Texto;
        textoFallido = sentencia;
        errores.Clear();
        return false;
    };
    // A run-time error: the routine's treatment; whatever the answer, the
    // annulment is not committed half done.
    // A database that takes no writes is no fault to repeat: the notice
    // below says so once, in the program's words.
    auto reporte = [&](const vb::Error &e) -> int {
        Mensaje(QString());
        const QString sinEscritura = dbaviso::MotivoSinGrabar(e.NativeError);
        const int respuesta = sinEscritura.isEmpty()
                                  ? BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("ACTUALIZAR DATOS"))
                                  : int(vb::RespAbortar);
        if (respuesta != vb::RespReintentar && !fallo) {
            fallo = true;
            g.Nativo = e.NativeError ? e.NativeError : e.Number;
            g.TextoError = QString::number(g.Nativo) + QStringLiteral(" : ") +
                           (sinEscritura.isEmpty() ? e.Description : sinEscritura) + grabacion::CRLF;
        }
        return respuesta;
    };

    errores.Clear();
    // What the other company's database holds of a transfer's copy,
    // committed here before the lock; cleared by the commit, or after the
    // rollback (declared before the lock).
    AnotaCopiasPendientes(g);
    errores.Clear();
    pendientes::SinPendientes sinPendientes(db, g.Pendientes, g.PendienteQueda);
    // The save's own transaction: the write lock from the first read of
    // what the voucher leaves to the commit.
    grabacion::Bloqueo bloqueo(db);
    bool sinFilas = true;
    QString tcFila, idFila;
    QString palabraOrigen;  // the voucher's own origin, as its audit row names it
    bool remotoHecho = false;
    QString rechazo;  // a balance the annulment cannot leave

    vb::RunSteps(
        {
            [&] {
                if (bloqueo.Toma(g.Nativo, g.TextoError))
                    return;
                fallo = true;
                textoFallido = QStringLiteral("BEGIN TRANSACTION");
            },
            // Changed or annulled by another station since it was called up:
            // the rows on the window are no longer the voucher's, and
            // nothing is annulled.
            [&] {
                if (fallo || SigueComoSeMostro(g.TC, g.IdComprobante, true))
                    return;
                fallo = true;
                rechazo = AvisoNoComoSeMostro(g.TC, g.IdComprobante);
            },
            // A part's live returns, read within the transaction, are those
            // the person agreed to annul with it: another station's return
            // saved or annulled since is not annulled unseen.
            [&] {
                if (fallo || !esParte || devoluciones::DevolucionesDelParte(g.IdComprobante) == devolucionesOfrecidas)
                    return;
                fallo = true;
                rechazo = devoluciones::AvisoDevolucionesCambiadas();
            },
            // The balances the voucher leaves when its rows are gone (the
            // rows it calls up: a return's window annuls the part), with
            // those of the returns annulled with it, read within the
            // transaction, before anything is flagged.
            [&] {
                if (fallo)
                    return;
                rechazo = devolucionesOfrecidas.isEmpty()
                              ? SaldosSinElComprobante(TipoLlamado(g.TC), g.IdComprobante)
                              : SaldosSinElComprobante(TipoLlamado(g.TC), g.IdComprobante,
                                                       devoluciones::FilasDelParteYDevoluciones(
                                                           g.IdComprobante, devolucionesOfrecidas));
                fallo = !rechazo.isEmpty();
            },
            // The voucher's own rows, through the window's recordset.
            [&] {
                if (fallo || !rsMovimiento || rsMovimiento->State() != ado::adStateOpen || rsMovimiento->BOF())
                    return;
                sinFilas = false;
                rsMovimiento->MoveFirst();
                while (!rsMovimiento->EOF_()) {
                    rsMovimiento->Fields().Item(QStringLiteral("Anulado")).Value = true;
                    rsMovimiento->Update();
                    rsMovimiento->MoveNext();
                }
                rsMovimiento->MoveFirst();
                tcFila = fn.ValorCampo(rsMovimiento->Fields().Item(QStringLiteral("TC")));
                idFila = fn.ValorCampo(rsMovimiento->Fields().Item(QStringLiteral("IdComprobante")));
                const QString tcOrigen = vb::Trim(fn.ValorCampo(rsMovimiento->Fields().Item(QStringLiteral("Tc_Origen"))));
                if (!tcOrigen.isEmpty())
                    palabraOrigen = fn.AlineaIzquierda(tcOrigen, 4) +
                                    vb::Trim(fn.ValorCampo(rsMovimiento->Fields().Item(
                                        QStringLiteral("IdComprobante_Origen")))) +
                                    QStringLiteral("|");
            },
            // The part's returns, whole.
            [&] {
                if (fallo || sinFilas || devolucionesOfrecidas.isEmpty())
                    return;
                QStringList numeros;
                for (const QString &d : devolucionesOfrecidas)
                    numeros << QStringLiteral("'") + Lit(d) + QStringLiteral("'");
                ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'DVPE' AND IdComprobante IN (") +
                        numeros.join(QStringLiteral(", ")) + QStringLiteral(") AND ISNULL(Anulado, 0) = 0"));
            },
            // The consumption rows made from this voucher.
            [&] {
                if (fallo || sinFilas)
                    return;
                ejecuta(QStringLiteral("UPDATE v_mv_stock SET anulado=1 WHERE TC='PE' and TC_ORIGEN='") + Lit(tcFila) +
                        QStringLiteral("' AND IDCOMPROBANTE_ORIGEN = '") + Lit(idFila) + QStringLiteral("'"));
            },
            // A receipt report reopens the purchase orders it received.
            [&] {
                if (fallo || sinFilas || !vb::IgualSinBlancos(g.TC, "IR"))
                    return;
                ado::Recordset ordenes, otras;
                db.AbrirRecordset(QStringLiteral("Select isnull(Idcomprobante_origen,0)as Idcomprobante_origen from "
                                                 "v_mv_stock  with(nolock) where tc='") +
                                      g.TC + QStringLiteral("' and idcomprobante='") + Lit(g.IdComprobante) +
                                      QStringLiteral("' and Tc_origen='OC' group by Idcomprobante_origen "),
                                  ordenes);
                while (!fallo && ordenes.State() == ado::adStateOpen && !ordenes.EOF_()) {
                    const QString orden = fn.ValorCampo(ordenes.Fields().Item(QStringLiteral("Idcomprobante_origen")));
                    ordenes.MoveNext();
                    if (vb::Trim(orden) == QLatin1String("0"))
                        continue;
                    db.AbrirRecordset(QStringLiteral("Select max(fecha) as FECHA, idcomprobante from v_mv_stock  "
                                                     "with(nolock) where tc = 'IR' and tc_origen='OC' and "
                                                     "idcomprobante_origen='") +
                                          Lit(orden) + QStringLiteral("' and anulado=0  group by idcomprobante"),
                                      otras);
                    if (otras.State() == ado::adStateOpen && !otras.EOF_() &&
                        !otras.Fields().Item(QStringLiteral("FECHA")).isNull()) {
                        const QString fecha = vb::CStr(otras.Fields().Item(QStringLiteral("FECHA")).Value);
                        ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET fecharecepcion='") + fecha +
                                QStringLiteral("', cerrada=0 WHERE TC='OC' AND IDCOMPROBANTE = '") + Lit(orden) +
                                QStringLiteral("'") +
                                QStringLiteral(" UPDATE C_MV_CPTEinsumos SET controladopor='RECEPCIONADO|") +
                                Lit(fn.ValorCampo(otras.Fields().Item(QStringLiteral("idcomprobante")))) +
                                QStringLiteral("'  WHERE TC = 'OC' AND IDCOMPROBANTE = '") + Lit(orden) +
                                QStringLiteral("'"));
                    } else {
                        ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET fecharecepcion=null, cerrada=0 WHERE TC = 'OC' "
                                               "AND IDCOMPROBANTE = '") +
                                Lit(orden) + QStringLiteral("' ") +
                                QStringLiteral(" UPDATE C_MV_CPTEinsumos SET controladopor='', Recepcionado = 0, "
                                               "RecepcionadoUD = 0 WHERE TC = 'OC' AND IDCOMPROBANTE = '") +
                                Lit(orden) + QStringLiteral("'"));
                    }
                }
                db.CierraRecordset(otras);
                db.CierraRecordset(ordenes);
            },
            // A positive adjustment reopens the inventory count it closed.
            [&] {
                if (fallo || sinFilas || !vb::IgualSinBlancos(g.TC, "AJP"))
                    return;
                ado::Recordset conteo;
                if (db.ExisteEnTabla(QStringLiteral("MV_INVENTARIOSCAB"), idFila, QStringLiteral("AjusteStock"),
                                     &conteo, 8, QString(), true))
                    ejecuta(QStringLiteral("UPDATE MV_INVENTARIOSCAB SET FINALIZADA=0, consolidado = 0, "
                                           "AJUSTESTOCK='' WHERE IDINVENTARIO='") +
                            Lit(fn.ValorCampo(conteo.Fields().Item(QStringLiteral("IDINVENTARIO")))) +
                            QStringLiteral("'"));
                db.CierraRecordset(conteo);
            },
            // A request's egress voucher reopens the lines whose goods its
            // rows issued: they are back on the shelf, so those lines are
            // pending again. A line another live voucher of the request
            // names stays confirmed; rows stored before they named their
            // line reopen the lines of their article and order.
            [&] {
                if (fallo || sinFilas || !vb::IgualSinBlancos(g.TC, "SPNL"))
                    return;
                for (const QString &sentencia :
                     lineassolicitud::AlAnular(g.IdComprobante, vb::CStr(ModGlobal::FechaServidor())))
                    if (!ejecuta(sentencia))
                        return;
            },
            [&] {
                if (fallo)
                    return;
                const grabacion::PalabraDeAuditoria palabra(lModoSolicitud, palabraOrigen);
                QString auditoria;
                Comprobantes().ActualizaBuchon(g.TC, g.IdComprobante, g.IdComplemento, lEsAlta, lEsModificacion, true,
                                           &auditoria, QString(), QString(), QString());
                ejecuta(auditoria);
                // Each return annulled with the part: its own audit row.
                for (const QString &d : devolucionesOfrecidas) {
                    QString otra;
                    Comprobantes().ActualizaBuchon(QStringLiteral("DVPE"), d, QStringLiteral("0"), false, false, true,
                                                   &otra, QString(), QString(), QString());
                    ejecuta(otra);
                }
            },
            [&] {
                for (const QString &sentencia : SinReservaNiAsiento(g.TC, g.IdComprobante))
                    ejecuta(sentencia);
                for (const QString &d : devolucionesOfrecidas)
                    for (const QString &sentencia : SinReservaNiAsiento(QStringLiteral("DVPE"), d))
                        ejecuta(sentencia);
            },
            // This side's commit clears the traces of the other's.
            [&] {
                if (!fallo && !g.Pendientes.isEmpty())
                    ejecuta(pendientes::Borra(g.Pendientes));
            },
            // The copy in another company's database, while this annulment
            // can still be undone.
            [&] {
                if (fallo || !pEsTransferencia)
                    return;
                remotoHecho = ActualizarDatosRemoto(g);
                if (!lHayError)
                    return;
                fallo = true;
                // Refused by the balances there: told, not logged.
                if (g.Rehusada)
                    rechazo = g.TextoError;
            },
        },
        reporte);

    if (fallo) {
        lHayError = true;
        if (bloqueo.Tomado())
            bloqueo.Deshace();
        errores.Clear();
        // A refused annulment is no error of the system: it is told, not logged.
        if (rechazo.isEmpty())
            ModGlobal::GrabaErrorAux(textoFallido, ModGlobal::NombrePrograma(), g.Nativo, g.TextoError);
        // Another station's save held the lock past the wait: said plainly.
        ui::MsgBox(rechazo.isEmpty() && g.Nativo == grabacion::kBloqueoVencido
                       ? grabacion::AvisoBloqueoVencido(QStringLiteral("el comprobante no fue anulado"))
                       : QStringLiteral("El Comprobante no fue anulado") + grabacion::CRLF + grabacion::CRLF +
                             (rechazo.isEmpty() ? g.TextoError : rechazo),
                   ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        return;
    }
    // Refused, the transaction is over here too (see Bloqueo); the copy the
    // other company already annulled and committed is given back there.
    const grabacion::Errores confirmacion = bloqueo.Confirma();
    // The other company's connection, left open between the two commits.
    if (pEsTransferencia)
        vb::TrySilently([] { gBaseRegistrada().gCnn().Close(); });
    if (confirmacion.Cantidad == 0)
        g.Pendientes.clear();
    if (confirmacion.Cantidad > 0) {
        lHayError = true;
        g.TextoError = confirmacion.Texto;
        RestituyeCopiaAnterior(g);
        ui::MsgBox(QStringLiteral("El Comprobante no fue anulado") + grabacion::CRLF + grabacion::CRLF + g.TextoError,
                   ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        return;
    }
    if (remotoHecho)
        return;
    ui::MsgBox(QStringLiteral("El Comprobante fue anulado con éxito"), ui::vbInformation,
               QStringLiteral("Aviso al operador"));
}
