// Saving a stock voucher: every statement built as text, joined into one
// batch that opens the transaction, run in one call, then committed or
// rolled back by a statement of its own after the connection's error list
// has been read. A number another voucher took meanwhile (duplicate key)
// is reported to the toolbar, which renumbers and saves again.
#include "stockform/FrmMvStock.h"
#include "stockform/BloqueoGrabacion.h"
#include "stockform/CopiasPendientes.h"
#include "stockform/DevolucionesConsumo.h"
#include "stockform/FrmMvStock_Conteo.h"
#include "stockform/FrmMvStock_Grabacion.h"
#include "stockform/GrillaComoEstaba.h"
#include "stockform/LineasSolicitud.h"
#include "stockform/LoteGrabacion.h"

#include "ado/ReadScope.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "mail/FrmEnviar.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Records.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "vb/App.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ast_Numeracion.h"

#include <QSet>
#include <QLabel>
#include <QMap>
#include <QComboBox>
#include <QLineEdit>

namespace {

using grabacion::CR;
using grabacion::CRLF;


QString Lit(const QString &s)
{
    return dbtext::DoblaComillas(s);
}

// A voucher as the person reads it: "VS 0001-00000001-X".
QString ALaVista(const QString &tc, const QString &idComprobante)
{
    return vb::Trim(tc) + QStringLiteral(" ") + vb::Left(idComprobante, 4) + QStringLiteral("-") +
           vb::Mid(idComprobante, 5, 8) + QStringLiteral("-") + vb::Mid(idComprobante, 13, 1);
}

// The first field of a one-row query on the main connection (0 when none).
QVariant Uno(DB_Dll &db, const QString &sql)
{
    const QVariant v = grabacion::Primero(db, sql);
    return v.isNull() ? QVariant(0) : v;
}

} // namespace

QString FrmMvStock::TipoSeleccionado() const
{
    return BriscaNet2::Funciones().FormatoSQL(vb::Trim(vb::Left(CmbLista->currentText(), 4)), 4);
}

QString FrmMvStock::TextoCampo(const char *DataField) const
{
    QLineEdit *caja = Campo(QString::fromLatin1(DataField));
    return caja ? caja->text() : QString();
}

void FrmMvStock::ActualizarDatos()
{
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = gBaseDatos();
    // A transfer an earlier save left half made between two companies.
    CompletaCopiasPendientes();
    // The posting reads each line's article and inputs from several steps:
    // once per save, in one snapshot. The batch's first write ends it.
    const ado::ReadScope lecturas(db.gCnn(), true);
    // The articles the check read serve this save only: a retry, or the
    // next save, reads them again.
    struct OlvidaArticulos {
        Stock::ArticulosLeidos &a;
        ~OlvidaArticulos() { a.Limpia(); }
    } olvida{ArticulosDelChequeo};
    Grabacion g;
    QString sentenciaInicial;
    QStringList sentencias;
    bool termina = false;  // the routine ends here, nothing written
    bool anula = false;

    auto reporte = [this](const vb::Error &e) -> int {
        lHayError = true;
        Mensaje(QString());
        return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("ACTUALIZAR DATOS"));
    };

    auto filasConCodigo = [this](const std::function<void(int)> &hacer) {
        for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
            if (vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty())
                continue;
            hacer(fila);
        }
    };

    // The voucher's rows annulled by another station since it was called up.
    auto anuladoEntretanto = [&] {
        return Uno(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '") + fn.FormatoSQL(vb::Trim(g.TC), 4) +
                           QStringLiteral("' AND IDCOMPROBANTE = '") + Lit(g.IdComprobante) +
                           QStringLiteral("' AND IDCOMPLEMENTO = 0 AND ISNULL(Anulado, 0) <> 0"))
                   .toInt() > 0;
    };

    // What the save tells the operator is shown once the lock is gone and
    // the grid is back: no other station waits on a box of this one.
    ui::AvisosDiferidos avisos;
    // Declared after it, so the "preparing" label is gone before any held
    // box shows: a refusal is not read under a label saying work goes on.
    struct SinCartel {
        FrmMvStock &ventana;
        ~SinCartel() { ventana.Mensaje(QString()); }
    } sinCartel{*this};
    // Every way out short of a commit leaves the grid as it was (an
    // inventory count's counted quantities included: the next save would
    // otherwise post the difference of the difference). Declared before the
    // lock, so the grid is put back after the transaction has ended.
    bool grabado = false;
    struct Restituye {
        GrillaComoEstaba grilla;
        const bool &grabado;
        ~Restituye()
        {
            if (!grabado)
                grilla.Restituye();
        }
    } comoEstaba{GrillaComoEstaba(*MSFlexGrid2), grabado};
    // Declared before the lock: its traces go after the rollback.
    pendientes::SinPendientes sinPendientes(db, g.Pendientes, g.PendienteQueda);
    // A count's lines are reckoned with the consumption of the kits the
    // save places before them, as the posting plans it: the grid as the
    // count found it, to reckon again from when the posting answers with
    // another plan (see stock/Stock_ConsumoDelConteo.h).
    std::optional<GrillaComoEstaba> conteoComoEstaba;
    consumoconteo::Plan planDelConteo;
    const auto preparaConteo = [&] {
        const bool confirma = vb::IgualSinBlancos(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), "SI");
        conteo::PreparaDiferencias(
            *MSFlexGrid2, TextoCampo("idDeposito"), g.TC, lEsModificacion ? g.IdComprobante : QString(), confirma,
            [&](int fila) {
                app::DoEvents();
                Mensaje(QStringLiteral("PREPARANDO AJUSTE SEGUN SI... ESPERE POR FAVOR...") +
                        vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)));
            },
            planDelConteo.filas);
    };
    // Left as the call-up loaded it, each row keeps its own account; typed
    // over, the header's is every row's.
    const auto cuentaDeLasFilas = [&] {
        if (vb::Trim(TextoCampo("CuentaProveedor")).compare(vb::Trim(CuentaCargada), Qt::CaseInsensitive) != 0)
            for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
                MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::AuxCuentaProveedor, QString());
    };
    // The save's own transaction (see grabacion::Bloqueo).
    grabacion::Bloqueo bloqueo(db);

    const bool completo = vb::RunSteps(
        {
            // The working values.
            [&] {
                g.Sucursal = vb::Trim(TextoCampo("SUCURSAL"));
                g.Numero = vb::Trim(TextoCampo("NUMERO"));
                g.Letra = vb::Trim(TextoCampo("LETRA"));
                g.TC = TipoSeleccionado();
                g.IdComprobante =
                    vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
                g.Deposito = vb::Trim(TextoCampo("IdDeposito"));
                g.DepositoDestino = vb::Trim(TextoCampo("IdDepositoDestino"));
                g.Motivo = vb::Trim(TextoCampo("IdMotivoStock"));
                g.Fecha = vb::Trim(TextoCampo("Fecha"));
                // Read before any transaction of this save or annulment.
                if (pEsTransferencia)
                    g.Marca = grabacion::MarcaDeCopia();
            },
            // The origin voucher, renewed from the header at every call.
            [&] {
                TcOrigenSolicitud = vb::Trim(TextoCampo("TC_Origen"));
                if (TcOrigenSolicitud.isEmpty()) {
                    CpteOrigenSolicitud.clear();
                    return;
                }
                CpteOrigenSolicitud = vb::Trim(TextoCampo("SUCURSAL_O")) + vb::Trim(TextoCampo("NUMERO_O")) +
                                      vb::Trim(TextoCampo("LETRA_O"));
                // An annulment stores no origin: a voucher an earlier build
                // stored under an order the database lacks is annulled too.
                if (lEsBaja)
                    return;
                bool aceptable = false;
                ValidaOrigen(aceptable);
                if (!aceptable) {
                    lHayError = true;
                    termina = true;
                }
            },
            // A line "Autorizar Manual" loaded less what stored rows naming
            // no line issue of it, those rows deleted or lowered since: saved,
            // it would be closed short, the rest never offered again.
            [&] {
                if (termina || lEsBaja)
                    return;
                const QString linea = LineaDescontadaSinSusFilas();
                if (linea.isEmpty())
                    return;
                ui::MsgBox(QStringLiteral("La línea de ") + linea +
                               QStringLiteral(" se cargó descontando lo que entregaban filas del comprobante que "
                                              "usted borró o bajó: así quedaría cerrada sin entregar lo que pide. "
                                              "Vuelva a dejar esas filas como estaban o complete la cantidad de la "
                                              "línea; el comprobante no se grabó."),
                           ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                lHayError = true;
                termina = true;
            },
            [&] {
                if (!termina)
                    AsignaOrigenesDeLineas();
            },
            // A voucher the confirmation found stored under its request's
            // number is saved again only with every line it held. Lines
            // another station added since are its change, not this one's:
            // the check of what the window showed says so, below.
            [&] {
                if (termina || !lEsModificacion || ComprobanteNoLlamado.isEmpty() ||
                    g.IdComprobante != ComprobanteNoLlamado || ConservaLineasGuardadas() ||
                    !SigueComoSeMostro(g.TC, g.IdComprobante, false))
                    return;
                ui::MsgBox(QStringLiteral("El comprobante ") + ALaVista(g.TC, g.IdComprobante) +
                               QStringLiteral(" ya estaba grabado y esta carga no conserva todas sus líneas: no se "
                                              "reemplaza. Llámelo por su número para modificarlo."),
                           ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                lHayError = true;
                termina = true;
            },
            // What the other company's database holds of a transfer's copy,
            // committed here before this database's lock is taken.
            [&] {
                if (!termina && !lEsBaja)
                    AnotaCopiasPendientes(g);
            },
            // From the first read of what the stock holds to the commit, the
            // save holds the database's write lock (see Bloqueo). An
            // annulment holds it in its own transaction, after its question.
            [&] {
                if (termina || lEsBaja)
                    return;
                if (bloqueo.Toma(g.Nativo, g.TextoError))
                    return;
                Mensaje(QString());
                ui::MsgBox(g.Nativo == grabacion::kBloqueoVencido
                               ? grabacion::AvisoBloqueoVencido(QStringLiteral("el comprobante no se grabó"))
                               : QStringLiteral("La base de datos no permitió comenzar la grabación: el comprobante no "
                                                "se grabó.") + CRLF + CRLF + g.TextoError,
                           ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                g.TextoError.clear();
                lHayError = true;
                termina = true;
            },
            // A request is confirmed once: whether another station confirmed
            // it is read here, under the lock, so whichever station saves
            // second is told and stores nothing.
            [&] {
                if (termina || lEsBaja)
                    return;
                const QString confirmado = ConfirmadaEnOtroPuesto(g.TC, g.IdComprobante);
                if (confirmado.isEmpty())
                    return;
                Mensaje(QString());
                ui::MsgBox(AvisoConfirmadaEnOtroPuesto(confirmado), ui::vbCritical | ui::vbOKOnly,
                           QStringLiteral("Aviso al operador"));
                lHayError = true;
                termina = true;
            },
            // Changed or annulled by another station since the window called
            // it up: saved, its lines would replace a version the person never
            // saw (a return, the part it returns).
            [&] {
                if (termina || !lEsModificacion || SigueComoSeMostro(g.TC, g.IdComprobante, false))
                    return;
                // Annulled there: the step below says so in its own words.
                if (!vb::IgualSinBlancos(g.TC, "DVPE") && anuladoEntretanto())
                    return;
                // The request's voucher this confirmation took, saved again
                // by another station's part: the toolbar takes it anew with
                // this part's lines below it and saves again.
                if (PuedeSumarseDeNuevo()) {
                    lOtraParteEntretanto = true;
                    lHayError = true;
                    termina = true;
                    return;
                }
                Mensaje(QString());
                ui::MsgBox(QStringLiteral("El comprobante no se grabó.") + CRLF + CRLF +
                               AvisoNoComoSeMostro(g.TC, g.IdComprobante),
                           ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                lHayError = true;
                termina = true;
            },
            // A return gives back at most what each row of its part has left,
            // read inside this transaction: two stations returning one part
            // at once would give back more than it issued.
            [&] {
                if (termina || lEsBaja || !vb::IgualSinBlancos(g.TC, "DVPE"))
                    return;
                QMap<qint64, double> devuelto;
                QMap<qint64, QString> articulo;
                for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
                    const double q = stocktexto::CantidadOCero(MSFlexGrid2->TextMatrix(fila, colCantidad));
                    const qint64 id = qint64(vb::Val(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen)));
                    if (vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty() || q <= 0 || id <= 0)
                        continue;
                    devuelto[id] += q;
                    articulo.insert(id, vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)));
                }
                const QMap<qint64, double> quedan = devoluciones::PorDevolver(devuelto.keys());
                for (auto it = devuelto.cbegin(); it != devuelto.cend(); ++it) {
                    const double queda = std::max(quedan.value(it.key(), 0.0), 0.0);
                    if (it.value() <= queda + stocktexto::kMedioDecimal)
                        continue;
                    Mensaje(QString());
                    ui::MsgBox(QStringLiteral("El comprobante no se grabó.") + CRLF + CRLF +
                                   QStringLiteral("No puede Superar la Cantidad Original  (") +
                                   vb::FigureText(queda) + QStringLiteral(") del Parte de Egreso, Articulo: ") +
                                   articulo.value(it.key()) + CRLF +
                                   QStringLiteral("Otra estación grabó una devolución de este parte o lo anuló "
                                                  "después de que usted lo llamó. Llámelo de nuevo para ver lo "
                                                  "que queda por devolver."),
                               ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                    lHayError = true;
                    termina = true;
                    return;
                }
            },
            // A changed return of a consumption part is saved as a new voucher.
            [&] {
                if (termina)
                    return;
                if (vb::IgualSinBlancos(g.TC, "DVPE") && lEsModificacion) {
                    lEsModificacion = false;
                    lEsAlta = true;
                }
                if (lEsAlta)
                    return;
                // Neither new, nor called up to be changed or annulled: the
                // window holds nothing this save could store. Said, and the
                // window kept, never taken for a save.
                if (!lEsModificacion && !lEsBaja) {
                    ui::MsgBox(QStringLiteral("No se grabó el comprobante ") + ALaVista(g.TC, g.IdComprobante) +
                               QStringLiteral(": no es uno nuevo ni uno llamado para modificarlo. Use \"Nuevo\" "
                                              "o llame con Enter el comprobante que quiere grabar."),
                               ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                if ((lEsModificacion || lEsBaja) && devoluciones::ConsumoTieneDevoluciones(g.TC, g.IdComprobante)) {
                    // Its consumption rows would be written anew (or flagged
                    // as annulled), and the returns would name rows that are
                    // gone while their stock stays.
                    ui::MsgBox(devoluciones::AvisoConsumoDevuelto(), ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                // Where the earlier save put its copy in another company's
                // database, read before this batch replaces the rows, and
                // whatever the destination is now.
                if (pEsTransferencia)
                    LeeCopiaAnterior(g);
                // Annulled by another station since the check read it: the
                // modification would bring its rows back to life.
                if (lEsModificacion && anuladoEntretanto()) {
                    ui::MsgBox(QStringLiteral("El Comprobante Fue Anulado Previamente: no se grabó."), ui::vbCritical,
                               QStringLiteral("Aviso al Operador!"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                if (lEsModificacion) {
                    // The voucher's stock rows and its accounting entry go in
                    // the same transaction as the new ones, so a failed batch
                    // keeps the voucher as it was.
                    sentenciaInicial = QStringLiteral("DELETE V_MV_STOCK WHERE TC = '") +
                                       fn.FormatoSQL(vb::Trim(g.TC), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                                       Lit(g.IdComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = ") +
                                       QStringLiteral("0");
                    sentencias << QStringLiteral("DELETE FROM MV_ASIENTOS WHERE TC='") + g.TC +
                                      QStringLiteral("' AND SUCURSAL='") + Lit(g.Sucursal) +
                                      QStringLiteral("' AND NUMERO='") + Lit(g.Numero) +
                                      QStringLiteral("' and LETRA='") + Lit(g.Letra) + QStringLiteral("'");
                    // The posting writes the inputs' consumption afresh under
                    // a number of its own; the earlier one goes, or the
                    // inputs would drop once more at every modification.
                    sentencias << QStringLiteral("DELETE V_MV_STOCK WHERE TC = 'PE' AND TC_ORIGEN = '") +
                                      fn.FormatoSQL(vb::Trim(g.TC), 4) +
                                      QStringLiteral("' AND IDCOMPROBANTE_ORIGEN = '") + Lit(g.IdComprobante) +
                                      QStringLiteral("'");
                    return;
                }
                if (lEsBaja)
                    anula = true;
                termina = true;
            },
            [&] {
                if (termina)
                    return;
                if (vb::IgualSinBlancos(g.TC, "DVPE")) {
                    g.TcOrigenRemoto = QStringLiteral("PE");
                    g.CpteOrigenRemoto = g.IdComprobante;
                } else if (vb::IgualSinBlancos(TcOrigenSolicitud, "OT") || vb::IgualSinBlancos(TcOrigenSolicitud, "OP") || lModoSolicitud) {
                    g.TcOrigenRemoto = TcOrigenSolicitud;
                    g.CpteOrigenRemoto = CpteOrigenSolicitud;
                }
                Mensaje(QStringLiteral("ACTUALIZANDO DATOS... ESPERE POR FAVOR..."));
            },
            // A new voucher needs a number of its book (none when every book
            // is used up), and one that holds no stock rows yet: under a
            // taken number it would merge into the other voucher.
            [&] {
                if (termina || !lEsAlta)
                    return;
                if (vb::Val(g.Numero) <= 0) {
                    ui::MsgBox(ast::AvisoTalonariosUtilizados(vb::Trim(g.TC)) +
                                   QStringLiteral(". El comprobante no se grabó."),
                               ui::vbCritical, QStringLiteral("Aviso al Operador!"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                if (Uno(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '") + g.TC +
                            QStringLiteral("' AND IDCOMPROBANTE = '") + Lit(g.IdComprobante) + QStringLiteral("'"))
                        .toInt() > 0) {
                    lHayError = true;
                    lNumeroDuplicado = true;  // the toolbar proposes the next number and saves again
                    termina = true;
                }
            },
            // The number reservation of a new voucher.
            [&] {
                if (termina || !lEsAlta)
                    return;
                QString tc = g.TC;
                QString letra = vb::Mid(g.IdComprobante, 13, 1);
                QString reserva;
                ast::ConsultaComprobante(tc, QStringLiteral("STOCK"), vb::Left(g.IdComprobante, 4),
                                         ProximoNumero(g.IdComprobante), letra, true, reserva, true, true);
                sentencias << reserva;
            },
            // An inventory count posts, for each balance its lines name, the
            // difference between what they counted and the balance without
            // the count's own rows, which this batch replaces.
            [&] {
                if (termina || !vb::IgualSinBlancos(g.TC, "SI"))
                    return;
                if (const int fila = conteo::LineaDeLotesSinSuCantidad(*MSFlexGrid2, TextoCampo("idDeposito"))) {
                    Mensaje(QString());
                    ui::MsgBox(QStringLiteral("El artículo ") + vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)) +
                                   QStringLiteral(" de la línea ") + QString::number(fila) +
                                   QStringLiteral(" cuenta varios lotes sin la cantidad contada de cada uno.") +
                                   QStringLiteral("\r\n") +
                                   QStringLiteral("Informe cada lote en una línea con su cantidad."),
                               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                conteoComoEstaba.emplace(*MSFlexGrid2);
                planDelConteo.series = conteo::SeriesListadas(*MSFlexGrid2, TextoCampo("idDeposito"));
                preparaConteo();
            },
            [&] {
                if (termina)
                    return;
                Mensaje(QString());
                const QString cuenta = TextoCampo("CuentaProveedor");
                g.Cuenta = vb::Trim(cuenta).isEmpty() ? QStringLiteral("PorDefault") : cuenta;
                // Left as the call-up loaded it, each row keeps its own
                // account; typed over, the header's is every row's.
                cuentaDeLasFilas();
                // The voucher a confirmation found stored shows its first
                // row's account, which nobody typed: this part's lines take
                // each article's own, as in a voucher of their own.
                if (vb::Trim(cuenta).compare(vb::Trim(CuentaCargada), Qt::CaseInsensitive) == 0
                    && !ComprobanteNoLlamado.isEmpty() && g.IdComprobante == ComprobanteNoLlamado)
                    g.Cuenta = QStringLiteral("PorDefault");
            },
            // The stock rows and the accounting entry, as statements.
            [&] {
                if (termina)
                    return;
                Mensaje(QStringLiteral("PREPARANDO PARA ACTUALIZAR... ESPERE POR FAVOR... 1"));
                const bool otraEmpresa = pEsTransferencia && !EmpresaRemota.isEmpty() && CopiaAOtraEmpresa();
                // Each round fixes the plan of one more kit at least: the
                // kits take their inputs by the rows placed before them.
                for (int vuelta = 0;; ++vuelta) {
                QString deposito = g.Deposito, destino = g.DepositoDestino, motivo = g.Motivo;
                QString tcOrigen = otraEmpresa ? g.TcOrigenRemoto : TcOrigenSolicitud;
                QString cpteOrigen = otraEmpresa ? g.CpteOrigenRemoto : CpteOrigenSolicitud;
                // A request's voucher holding the lines of several origins
                // posts each line's own (the posting's word for "the grid's").
                if (!otraEmpresa && lModoSolicitud && OrigenesPorLinea())
                    tcOrigen = cpteOrigen = QStringLiteral("ELDELGRID");
                // The automatic lot the posting may choose belongs to this
                // save only, never to the window's dispatch choice.
                QString loteFijo = DespachoGeneral;
                QString sqlTemp;
                ClsCmnCptes &cmn = Comprobantes();
                // A modified voucher's old entry is deleted by this batch, so
                // the posting writes the new one all the same.
                cmn.ReemplazaAsiento = lEsModificacion;
                cmn.PlanDelConteo = conteoComoEstaba ? &planDelConteo : nullptr;
                struct Restituye {
                    ClsCmnCptes &c;
                    ~Restituye()
                    {
                        c.ReemplazaAsiento = false;
                        c.PlanDelConteo = nullptr;
                    }
                } restituye{cmn};
                const Stock::ArticulosLeidos::EnUso articulos(ArticulosDelChequeo);
                cmn.ActualizaStock(*MSFlexGrid2, g.TC, g.IdComprobante, g.IdComplemento, g.Fecha, deposito, destino,
                                   motivo, tcOrigen, cpteOrigen, otraEmpresa ? false : pEsTransferencia, g.Cuenta,
                                   true, sqlTemp, lHayError, QStringLiteral("Null"), loteFijo, AduanaDespacho,
                                   OrigenDespacho, otraEmpresa ? -1 : 0, false, QString(), 0,
                                   QStringLiteral("   1"), vb::Currency::FromDouble(1));
                if (lHayError && planDelConteo.otro && vuelta <= MSFlexGrid2->Rows()) {
                    // The count reckoned again from the grid as it found
                    // it, with the posting's plan.
                    planDelConteo.otro = false;
                    lHayError = false;
                    conteoComoEstaba->Restituye();
                    preparaConteo();
                    cuentaDeLasFilas();
                    continue;
                }
                if (planDelConteo.otro) {
                    ui::MsgBox(QStringLiteral("El inventario no se pudo ajustar al consumo de sus kits. El comprobante no "
                                              "se grabó."),
                               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                    lHayError = true;
                }
                Mensaje(QStringLiteral("PREPARANDO PARA ACTUALIZAR... ESPERE POR FAVOR... 2"));
                // Not prepared: the posting has told the operator; nothing ran.
                if (lHayError) {
                    termina = true;
                    return;
                }
                // A voucher none of whose lines moves anything (every
                // quantity 0, as a lot dialog that found nothing leaves it)
                // would store nothing, or, called up, lose its rows without
                // an annulment: refused, and said. A new count that finds
                // what the books hold has no difference to store; a stored
                // one corrected to the books would be lost the same way, and
                // is left to be annulled.
                if (cmn.FilasDelComprobante == 0 && (!vb::IgualSinBlancos(g.TC, "SI") || lEsModificacion)) {
                    ui::MsgBox(QStringLiteral("No se grabó el comprobante: ninguna de sus líneas mueve el stock."),
                               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                    lHayError = true;
                    termina = true;
                    return;
                }
                sentencias << std::move(sqlTemp);
                break;
                }
            },
            [&] {
                if (termina)
                    return;
                // A row that carries a controlling body keeps it (the line's,
                // its lot's customs or dispatch row): the header's controller
                // goes only where the posting wrote none.
                bool conAduana = !vb::Trim(AduanaDespacho).isEmpty() || Comprobantes().ControladorEnFilas;
                filasConCodigo([&](int fila) {
                    conAduana = conAduana || !vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::Lote_Aduana)).isEmpty() ||
                                !vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::ControladoPor)).isEmpty();
                });
                sentencias << QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = '") +
                                  Lit(TextoCampo("CONTROLADOPOR")) + QStringLiteral("' WHERE TC = '") + g.TC +
                                  QStringLiteral("' AND IDCOMPROBANTE = '") + Lit(g.IdComprobante) +
                                  QStringLiteral("'") +
                                  (conAduana ? QStringLiteral(" AND ISNULL(CONTROLADOPOR, '') = ''") : QString());
            },
            // Only the request the window was opened for is confirmed, by its
            // own number, also when the voucher took another number; a
            // voucher begun with "Nuevo" confirms none. A line another
            // station confirmed since the window took the request fails the
            // batch before anything of it is committed; the stamp and the
            // header are the restamp's below, once.
            [&] {
                if (termina || !(pNroSolicitud > 0 && pLlamadaInterna) || SolicitudEnConfirmacion.isEmpty())
                    return;
                sentencias << SentenciasVigilancia();
            },
            // Every save of a request voucher, on the request road or called
            // up in this window, restamps the request lines its rows named
            // before and name now: a line whose piece was deleted is pending
            // again, in the same batch as the rows.
            [&] {
                if (termina || !vb::IgualSinBlancos(g.TC, "SPNL"))
                    return;
                const bool enConfirmacion = pNroSolicitud > 0 && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty();
                sentencias << lineassolicitud::AlGrabar(g.IdComprobante,
                                                        enConfirmacion ? SolicitudEnConfirmacion : QString(),
                                                        LineasNombradas(), vb::CStr(ModGlobal::FechaServidor()));
            },
            [&] {
                if (termina)
                    return;
                // The audit row names this voucher's own origin, not the
                // one of the request the window was opened for.
                const grabacion::PalabraDeAuditoria palabra(lModoSolicitud, PalabraOrigenPropia());
                // A voucher that confirms a request under another number
                // names the request, which its annulment reopens.
                const bool otroNumero = pNroSolicitud > 0 && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty() &&
                                        g.IdComprobante != SolicitudEnConfirmacion;
                Comprobantes().ActualizaBuchon(g.TC, g.IdComprobante, g.IdComplemento, lEsAlta, lEsModificacion, true,
                                           &g.Auditoria, QString(), QString(),
                                           otroNumero ? ProcesoDeSolicitud(SolicitudEnConfirmacion) : QString());
                sentencias << g.Auditoria;
            },
        },
        reporte);
    if (!completo)
        return;
    if (anula) {
        AnulaComprobante(g);
        return;
    }
    if (termina)
        return;

    Mensaje(QString());
    // This side's commit clears the traces of the other's.
    if (!g.Pendientes.isEmpty())
        sentencias << pendientes::Borra(g.Pendientes);
    const QString lote = grabacion::ArmaLote(sentenciaInicial, std::move(sentencias));
    Mensaje(QStringLiteral("ACTUALIZANDO... ESPERE POR FAVOR..."));

    // From here on the routine traps nothing of its own: a run-time error
    // reaches the toolbar's treatment, and the transaction is rolled back
    // on the way out.
    ado::Errors &errores = db.gCnn().Errors();
    errores.Clear();  // an error left by an earlier call must not fail this batch
    {
        QString texto = lote;
        dbtext::Trace(texto);
        vb::TrySilently([&] { db.EjecutaConsultaSQL(texto); });
    }
    QString textoFallido;
    const grabacion::Errores delLote = grabacion::LeeErrores(errores);
    if (delLote.Cantidad > 0) {
        g.Nativo = delLote.Nativo;
        g.TextoError = delLote.Texto;
        textoFallido = lote;
        lHayError = true;
        errores.Clear();
    }

    bool restituye = true;
    if (lHayError) {
        bloqueo.Deshace();
        errores.Clear();
        ModGlobal::GrabaErrorAux(textoFallido, ModGlobal::NombrePrograma(), g.Nativo, g.TextoError);
        if (g.Nativo == grabacion::kClaveDuplicada) {
            lNumeroDuplicado = true;
            g.TextoError.clear();
        }
    } else {
        if (pEsTransferencia)
            ActualizarDatosRemoto(g);
        Mensaje(QString());
        if (lHayError) {
            bloqueo.Deshace();
            errores.Clear();
            if (!g.Rehusada)
                ModGlobal::GrabaErrorAux(QString(), ModGlobal::NombrePrograma(), g.Nativo, g.TextoError);
            g.TextoError.clear();  // the copy has told the operator
        } else {
            const grabacion::Errores delCommit = bloqueo.Confirma(1);  // the batch's own, then the save's
            // The other company's connection, left open between the two commits.
            if (pEsTransferencia)
                vb::TrySilently([] { gBaseRegistrada().gCnn().Close(); });
            if (delCommit.Cantidad == 0) {
                g.Pendientes.clear();
                QString tc = g.TC;
                QString letra = vb::Mid(g.IdComprobante, 13, 1);
                QString nada;
                ast::ConsultaComprobante(tc, QStringLiteral("STOCK"), vb::Left(g.IdComprobante, 4),
                                         ProximoNumero(g.IdComprobante), letra, false, nada, false, false);
                ModGlobal::CierraTransaccionesPendientes();
                if (lEsAlta) {
                    QString cuenta, tcMail = g.TC, id = g.IdComprobante;
                    bool porPantalla = false, forzar = false;
                    FrmEnviar::VerificaeMail(cuenta, tcMail, id, porPantalla, forzar);
                }
                Mensaje(QString());
                restituye = false;
            } else {
                lHayError = true;
                g.Nativo = delCommit.Nativo;
                g.TextoError = delCommit.Texto;
                DeshaceCopiaRemota(g);
            }
        }
    }
    if (restituye) {
        if (!vb::Trim(g.TextoError).isEmpty())
            ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
    } else {
        grabado = true;
        pComprobanteGrabado = true;
    }
}

QString FrmMvStock::PalabraOrigenPropia() const
{
    if (vb::Trim(TcOrigenSolicitud).isEmpty())
        return QString();
    return BriscaNet2::Funciones().AlineaIzquierda(vb::Trim(TcOrigenSolicitud), 4) + vb::Trim(CpteOrigenSolicitud) +
           QStringLiteral("|");
}

// No row stored under the number that the window did not load: what it
// loaded and the person deleted is a change like any other.
bool FrmMvStock::ConservaLineasGuardadas() const
{
    const QSet<QString> mostradas(LineasGuardadas.cbegin(), LineasGuardadas.cend());
    for (const QString &fila : FilasGuardadas(ComprobanteNoLlamado))
        if (!mostradas.contains(fila))
            return false;
    return true;
}

QString FrmMvStock::ProximoNumero(const QString &IdComprobante)
{
    return QString::number(qint64(vb::Val(vb::Mid(IdComprobante, 5, 8))) + 1);
}
