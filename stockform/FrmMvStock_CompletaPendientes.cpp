// A transfer whose station died between the other company's commit and this
// database's own is put right at the next opening or save by the stock rule
// of any save: the other company's copy is put back to what this database
// holds where no balance there ends below zero; otherwise this side is
// finished from the copy that company committed, where no balance here ends
// below zero; otherwise both stand as they are, the trace stays for a later
// try, and both companies' stations are told.
#include "stockform/AvisosEstacion.h"
#include "stockform/BloqueoGrabacion.h"
#include "stockform/CopiasPendientes.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Grabacion.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ast_Numeracion.h"

#include <optional>

namespace {

using grabacion::CRLF;
using grabacion::Ejecuta;
using grabacion::EnLaEmpresa;
using grabacion::PorId;
using grabacion::Reinserta;
using Filas = QList<QList<QPair<QString, QVariant>>>;

bool Es(const QString &columna, const char *nombre)
{
    return columna.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

// The articles of whole rows, as Saldos reads them.
QStringList ArticulosDe(const Filas &filas)
{
    auto &fn = BriscaNet2::Funciones();
    QStringList articulos;
    for (const auto &fila : filas)
        for (const auto &[columna, valor] : fila)
            if (Es(columna, "IdArticulo"))
                articulos << vb::Trim(fn.ValorCampo(valor)).toUpper();
    return articulos;
}

// This side's rows of the transfer as the copy there holds it: each copy
// row out of the warehouse it came from, into the one it stands in there,
// its figures signed as an exit (packages, weight and volume with them),
// with none of the copy's mark. Empty, with `motivo`, when a row did not
// come from `origen` (the warehouse the save took it out of here).
Filas ComoSalida(const Filas &copia, const QString &origen, QString &motivo)
{
    auto &fn = BriscaNet2::Funciones();
    Filas salida;
    for (const auto &fila : copia) {
        QList<QPair<QString, QVariant>> nueva;
        QVariant alli, desde;
        for (const auto &[columna, valor] : fila) {
            if (Es(columna, "IdDeposito"))
                alli = valor;
            else if (Es(columna, "IDDEPOSITO_DESTINO"))
                desde = valor;
        }
        if (!vb::Igual(vb::Trim(fn.ValorCampo(desde)), vb::Trim(origen))) {
            motivo = QStringLiteral("su copia no sale del depósito ") + vb::Trim(origen);
            return {};
        }
        for (const auto &[columna, valor] : fila) {
            QVariant v = valor;
            if (Es(columna, "IdDeposito"))
                v = desde;
            else if (Es(columna, "IDDEPOSITO_DESTINO"))
                v = alli;
            else if (Es(columna, "IDINSERT") || Es(columna, "Anulado"))
                v = 0;
            else if ((Es(columna, "Cantidad") || Es(columna, "CantidadUD") || Es(columna, "CANT_BL") ||
                      Es(columna, "CANT_KG") || Es(columna, "CANT_M3")) &&
                     !valor.isNull())
                v = -vb::CDbl(valor) + 0.0;
            nueva << qMakePair(columna, v);
        }
        salida << nueva;
    }
    return salida;
}

} // namespace

QString FrmMvStock::TerminaAqui(const pendientes::Traza &t, const QString &copia)
{
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = gBaseDatos();
    if (t.Origen.isEmpty() || t.Reactiva)
        return QStringLiteral("su traza no dice cómo grabarlo aquí");
    Filas alli;
    if (!grabacion::LeeFilasEnteras(gBaseRegistrada(), copia, alli))
        return QStringLiteral("no se pudo leer su copia");
    if (alli.isEmpty())
        return QStringLiteral("su copia no tiene filas vigentes");
    QString motivo;
    const Filas nuevas = ComoSalida(alli, t.Origen, motivo);
    if (nuevas.isEmpty())
        return motivo;
    const QString tc = fn.FormatoSQL(t.TC, 4);
    const QString propias = QStringLiteral("TC = '") + tc + QStringLiteral("' AND IDCOMPROBANTE = '") +
                            dbtext::DoblaComillas(t.IdComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = 0");
    // A new voucher takes its number as a save would: one another voucher
    // took here meanwhile is not written over.
    const QString suc = t.IdComprobante.left(4), numero = t.IdComprobante.mid(4, 8);
    QString letra = t.IdComprobante.mid(12, 1);
    if (t.Alta &&
        (grabacion::Cuenta(db, propias) != 0 ||
         grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '") + tc +
                                    QStringLiteral("' AND SUCURSAL = '") + dbtext::DoblaComillas(suc) +
                                    QStringLiteral("' AND NUMERO = '") + dbtext::DoblaComillas(numero) +
                                    QStringLiteral("' AND LETRA = '") + dbtext::DoblaComillas(letra) +
                                    QLatin1Char('\''))
                 .toInt() != 0))
        return QStringLiteral("su número ya lo tomó otro comprobante aquí");
    // A changed transfer is annulled by nobody meanwhile here: its stored
    // rows are replaced as a save replaces them.
    if (!t.Alta && grabacion::Cuenta(db, propias + QStringLiteral(" AND ISNULL(Anulado, 0) <> 0")) != 0)
        return QStringLiteral("fue anulado aquí");
    Filas antes;
    if (!grabacion::LeeFilasEnteras(db, propias, antes))
        return QStringLiteral("no se pudieron leer sus filas aquí");
    const QStringList articulos = ArticulosDe(nuevas) + ArticulosDe(antes);
    QMap<QString, double> saldosAntes, saldosDespues;
    if (!grabacion::Saldos(db, articulos, saldosAntes))
        return QStringLiteral("no se pudieron leer los saldos aquí");
    QStringList ids;
    if (!Ejecuta(db, QStringLiteral("DELETE V_MV_STOCK WHERE ") + propias) || !Reinserta(db, nuevas, ids) ||
        grabacion::Cuenta(db, PorId(ids)) != ids.size())
        return QStringLiteral("no se pudieron grabar sus filas aquí");
    if (!grabacion::Saldos(db, articulos, saldosDespues))
        return QStringLiteral("no se pudieron leer los saldos aquí");
    const QString bajoCero = grabacion::BajoCeroQueDeja(saldosAntes, saldosDespues);
    if (!bajoCero.isEmpty())
        return bajoCero;
    // Numbered and recorded as the save of that transfer: its book moved
    // past the number and the number reserved, then the audit row.
    QString sentencias;
    if (t.Alta) {
        QString tipo = t.TC;
        ast::ConsultaComprobante(tipo, QStringLiteral("STOCK"), suc, QString::number(qint64(vb::Val(numero)) + 1),
                                 letra, true, sentencias, true, false);
    }
    QString auditoria;
    Comprobantes().ActualizaBuchon(tc, t.IdComprobante, QStringLiteral("0"), t.Alta, !t.Alta, true, &auditoria);
    sentencias += CRLF + auditoria;
    if (!vb::Trim(sentencias).isEmpty() && !Ejecuta(db, sentencias))
        return QStringLiteral("no se pudo numerar aquí");
    return QString();
}

void FrmMvStock::CompletaCopiasPendientes()
{
    DB_Dll &db = gBaseDatos();
    const QList<pendientes::Traza> leidas = pendientes::Lee(db);
    if (leidas.isEmpty())
        return;
    auto &fn = BriscaNet2::Funciones();
    const QString estaEmpresa = vb::Trim(db.gDBName);
    QStringList dichos;
    for (const pendientes::Traza &leida : leidas) {
        // Each trace under this database's lock, as a save, in a transaction
        // of its own: a save that left it and still runs holds the lock from
        // before the other company's commit to its own, which clears it.
        grabacion::Bloqueo bloqueo(db);
        long nativo = 0;
        QString texto;
        if (!bloqueo.Toma(nativo, texto))
            break;  // the next opening or save
        const QList<pendientes::Traza> trazas = pendientes::Lee(db);
        std::optional<pendientes::Traza> hallada;
        int delMismo = 0;
        for (const pendientes::Traza &otra : trazas) {
            if (otra.Clave == leida.Clave)
                hallada = otra;
            if (otra.TC == leida.TC && otra.IdComprobante == leida.IdComprobante)
                ++delMismo;
        }
        if (!hallada)
            continue;  // put right meanwhile by another station
        const pendientes::Traza &t = *hallada;
        const QString cpte = QStringLiteral("EL COMPROBANTE ") + t.TC + t.IdComprobante;
        const QString delCpte = QStringLiteral("TC = '") + fn.FormatoSQL(t.TC, 4) +
                                QStringLiteral("' AND IDCOMPROBANTE = '") + dbtext::DoblaComillas(t.IdComprobante) +
                                QStringLiteral("' AND IDCOMPLEMENTO = 0 AND ISNULL(Anulado, 0) = 0");
        // What the other company must hold: the transfer as it stands
        // here, when its copy goes into that company; nothing otherwise.
        QStringList esperadas;
        if (!grabacion::LeeFilas(db,
                                 QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
                                     delCpte,
                                 -1, esperadas))
            continue;
        // Rows saved before they named their destination stand where
        // the copy stood.
        const QString destino = vb::Trim(
            fn.ValorCampo(grabacion::Primero(db, QStringLiteral("SELECT MAX(IDDEPOSITO_DESTINO) FROM V_MV_STOCK "
                                                                "with(nolock) WHERE ") +
                                                     delCpte)));
        const QString empresa = destino.isEmpty() ? QString() : EmpresaDelDeposito(destino);
        const bool alli = destino.isEmpty()  ? !t.Deposito.isEmpty()
                          : empresa.isEmpty() ? vb::Igual(destino, t.Deposito)
                                              : empresa.compare(t.Empresa, Qt::CaseInsensitive) == 0;
        if (!alli)
            esperadas.clear();
        // The copy's live rows there: those with this database's mark,
        // and those the trace names (a copy written before the mark).
        const auto copia = [&](const QStringList &otras) {
            QStringList ids = t.Ids + otras;
            return QStringLiteral("SELECT ID, IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") + delCpte +
                   QStringLiteral(" AND (IDINSERT = ") + QString::number(t.Marca) +
                   (ids.isEmpty() ? QString() : QStringLiteral(" OR ") + PorId(ids)) + QLatin1Char(')');
        };
        bool yaEstaba = false, alcanzada = false, distinta = false;
        QString bajoCero;
        const bool hecho = EnLaEmpresa(t.Empresa, [&](DB_Dll &remota) {
            alcanzada = true;
            QStringList antes, despues, nuevas;
            if (!grabacion::LeeFilas(remota, copia({}), 1, antes))
                return false;
            // Its commit never came there: nothing to put back.
            if (antes == esperadas)
                return yaEstaba = true;
            // The balances the undo touches there, read before it: the
            // copy's articles, those of the rows it deletes and of those
            // it writes again.
            QStringList articulos = antes + ArticulosDe(t.Filas);
            if (!t.Borra.isEmpty() &&
                !grabacion::LeeFilas(remota,
                                     QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
                                         t.Borra,
                                     1, articulos))
                return false;
            QMap<QString, double> saldosAntes, saldosDespues;
            if (!grabacion::Saldos(remota, articulos, saldosAntes))
                return false;
            // Put back as the save does when this database refuses its
            // commit: the flagged rows given back, or the rows the save
            // wrote gone and those it replaced written again.
            if (t.Reactiva) {
                if (!t.Ids.isEmpty() &&
                    !Ejecuta(remota, QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 0 WHERE ") + PorId(t.Ids)))
                    return false;
            } else {
                if (!t.Borra.isEmpty() && !Ejecuta(remota, QStringLiteral("DELETE V_MV_STOCK WHERE ") + t.Borra))
                    return false;
                if (!t.Filas.isEmpty() &&
                    ((!t.Ids.isEmpty() && !Ejecuta(remota, QStringLiteral("DELETE V_MV_STOCK WHERE ") + PorId(t.Ids))) ||
                     !Reinserta(remota, t.Filas, nuevas)))
                    return false;
            }
            // Rolled back where it would leave a balance there below
            // zero: what that company issued since is no longer there.
            if (!grabacion::Saldos(remota, articulos, saldosDespues))
                return false;
            bajoCero = grabacion::BajoCeroQueDeja(saldosAntes, saldosDespues);
            if (!bajoCero.isEmpty())
                return false;
            // Done only when the copy there is then the transfer here.
            if (!grabacion::LeeFilas(remota, copia(nuevas), 1, despues))
                return false;
            distinta = despues != esperadas;
            return !distinta;
        });
        const QString en = QStringLiteral(" EN ") + t.Empresa;
        bool borra = false;
        if (hecho) {
            borra = true;
            if (!yaEstaba)
                dichos << cpte + QStringLiteral(": SU COPIA") + en +
                              (esperadas.isEmpty() && !t.Reactiva
                                   ? QStringLiteral(" FUE ELIMINADA, COMO EN ESTA BASE DE DATOS, DONDE NO QUEDO GRABADO")
                                   : t.Reactiva ? QStringLiteral(" VOLVIO A QUEDAR VIGENTE, COMO EN ESTA BASE DE DATOS")
                                                : QStringLiteral(" QUEDO COMO ESTABA, COMO EN ESTA BASE DE DATOS"));
        } else if (!bajoCero.isEmpty()) {
            // That company's copy cannot be taken back: this side is
            // finished from it, read there under its lock, where this
            // company's stock allows it (a transfer another trace also
            // names is left to be looked at by a person). Otherwise both
            // stand as they are, the trace stays for a later opening, and
            // that company's stations are told in the same unit of work.
            QString noAqui;
            bool terminado = false, avisada = false;
            const QString marcadas = delCpte + QStringLiteral(" AND IDINSERT = ") + QString::number(t.Marca);
            alcanzada = EnLaEmpresa(t.Empresa, [&](DB_Dll &) {
                noAqui = delMismo > 1 ? QStringLiteral("otra grabación interrumpida nombra el mismo comprobante")
                                      : TerminaAqui(t, marcadas);
                if (noAqui.isEmpty())
                    return terminado = true;
                bloqueo.Deshace();
                avisada = avisos::Deja(
                    gBaseRegistrada(), t.Clave, estaEmpresa,
                    QStringLiteral("La transferencia ") + t.TC + QLatin1Char(' ') + t.IdComprobante +
                        QStringLiteral(" de ") + estaEmpresa +
                        QStringLiteral(" a esta empresa se interrumpió: quedó grabada aquí y no en ") + estaEmpresa +
                        QStringLiteral(". No se pudo deshacer aquí porque ") + bajoCero +
                        QStringLiteral(", ni terminar de grabar en ") + estaEmpresa + QStringLiteral(" porque ") +
                        noAqui + QStringLiteral(". Las dos empresas quedan como están: revise el comprobante en las "
                                                "dos empresas."));
                return avisada;
            });
            if (terminado && alcanzada) {
                borra = true;
                dichos << cpte + QStringLiteral(": SU COPIA") + en + QStringLiteral(" NO SE PUDO DESHACER PORQUE ALLI ") +
                              bajoCero.toUpper() + QStringLiteral("; SE TERMINO DE GRABAR EN ESTA BASE DE DATOS COMO "
                                                                  "QUEDO") +
                              en;
            } else {
                if (bloqueo.Tomado())
                    bloqueo.Deshace();
                dichos << cpte + QStringLiteral(": SU COPIA") + en + QStringLiteral(" NO SE PUDO DESHACER PORQUE ALLI ") +
                              bajoCero.toUpper() + QStringLiteral(" NI TERMINAR DE GRABAR AQUI PORQUE ") +
                              (noAqui.isEmpty() ? QStringLiteral("NO SE PUDO LEER SU COPIA") : noAqui.toUpper()) +
                              QStringLiteral(". LAS DOS EMPRESAS QUEDAN COMO ESTAN") +
                              (avisada && alcanzada ? QStringLiteral(" (SE AVISO") + en + QLatin1Char(')')
                                                    : QString()) +
                              QStringLiteral(": REVISE EL COMPROBANTE EN LAS DOS EMPRESAS; SE INTENTARA DE NUEVO AL "
                                             "ABRIR O GRABAR");
            }
        } else if (alcanzada && distinta) {
            // What it held then does not give the transfer here: told,
            // and not tried again.
            borra = true;
            dichos << cpte + QStringLiteral(": SU COPIA") + en +
                          QStringLiteral(" NO COINCIDE CON ESTA BASE DE DATOS Y NO SE PUDO PONER COMO ESTABA: "
                                         "REVISE EL COMPROBANTE EN LAS DOS EMPRESAS");
        } else {
            dichos << cpte + QStringLiteral(": NO SE PUDO REVISAR SU COPIA") + en +
                          QStringLiteral(": SE INTENTARA DE NUEVO AL ABRIR O GRABAR");
        }
        if (!bloqueo.Tomado())
            continue;
        const bool borrada = !borra || Ejecuta(db, pendientes::Borra({t.Clave}));
        db.gCnn().Errors().Clear();
        if (borrada)
            bloqueo.Confirma();
        else
            bloqueo.Deshace();
    }
    if (!dichos.isEmpty())
        ui::MsgBox(QStringLiteral("Una grabación de transferencia entre empresas se interrumpió (la estación se cerró) "
                                  "después de grabarse en la otra empresa y antes de grabarse en esta base de datos.") +
                       CRLF + CRLF + dichos.join(CRLF),
                   ui::vbExclamation, QStringLiteral("Aviso al Operador!"));
}

void FrmMvStock::MuestraAvisos()
{
    const QStringList avisos = avisos::TomaNoVistos(gBaseDatos());
    if (!avisos.isEmpty())
        ui::MsgBox(avisos.join(CRLF + CRLF), ui::vbExclamation, QStringLiteral("Aviso al Operador!"));
}
