// What a transfer's save or annulment changed in another company's database
// is put back there when this database then refuses its own commit (a full
// disk or log, an I/O error, a dropped link): two databases share no
// transaction, and the other company's commit comes first. Each undo runs
// there under that database's lock, on the rows that commit changed (read
// there under the same lock before it), and counts as done only when those
// rows read back as the undo leaves them and its own commit went through.
#include "stockform/BloqueoGrabacion.h"
#include "stockform/CopiasPendientes.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Grabacion.h"
#include "stockform/LoteGrabacion.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <functional>
#include <utility>

namespace grabacion {

// Builds the ID condition the undo statements and their checks share: IDs 12 and 15 give "ID IN
// (12,15)". The list must not be empty, since "ID IN ()" is not valid SQL; the callers here test
// for that first.
QString PorId(const QStringList &ids)
{
    return QStringLiteral("ID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Runs one statement and judges it by the connection's Errors collection, as TrySilently swallows
// what Execute raises. True means only that no error was reported: a statement that matched no row
// passes too, so the callers count the rows afterwards with Cuenta.
bool Ejecuta(DB_Dll &db, const QString &sql)
{
    dbtext::Trace(sql);
    // Errors left by an earlier statement would otherwise be counted against this one.
    db.gCnn().Errors().Clear();
    vb::TrySilently([&] { db.gCnn().Execute(sql); });
    return db.gCnn().Errors().Count() == 0;
}

int Cuenta(DB_Dll &db, const QString &condicion)
{
    return grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE ") + condicion).toInt();
}

// Runs `cambia` on the other company's database as one unit: connect, take the lock, change, then
// confirm or undo, and close. The answer is true only when the confirmation went through; no
// connection, no lock, or a `cambia` that answers false all give false, and what a refused
// `cambia` had already written is undone with it.
bool EnLaEmpresa(const QString &empresa, const std::function<bool(DB_Dll &)> &cambia)
{
    // Starts false so that each way out before the confirmation reads as not done.
    bool hecho = false;
    vb::TrySilently([&] {
        if (!grabacion::ConectaRegistrada(empresa))
            return;
        DB_Dll &remota = gBaseRegistrada();
        {
            // The inner braces end the lock's life before the connection it works on is closed
            // below.
            grabacion::Bloqueo bloqueo(remota);
            long nativo = 0;
            QString texto;
            bool bien = bloqueo.Toma(nativo, texto);
            if (bien)
                vb::TrySilently([&] { bien = cambia(remota); });
            remota.gCnn().Errors().Clear();
            // Confirma answers with an error count, and only 0 makes the undo count as done.
            // Without the lock there is nothing to take back, hence the test of Tomado before
            // Deshace.
            if (bien)
                hecho = bloqueo.Confirma().Cantidad == 0;
            else if (bloqueo.Tomado())
                bloqueo.Deshace();
        }
        remota.gCnn().Errors().Clear();
        // Closed under its own TrySilently: by now `hecho` is settled, and a failing close must
        // not alter it.
        vb::TrySilently([&] { remota.gCnn().Close(); });
    });
    return hecho;
}

// Writes whole rows back as new ones and appends the ID each was given to `ids`, so the caller can
// count them. `ids` must come in empty, because success is its size matching that of `filas`; no
// rows at all is a success with no IDs.
bool Reinserta(DB_Dll &db, const QList<QList<QPair<QString, QVariant>>> &filas, QStringList &ids)
{
    ado::Recordset rs;
    // The condition is never true: the recordset brings the table's columns and no rows, which is
    // all AddNew needs.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_STOCK WHERE 1 = 0"), rs, &db.gCnn(), ado::adOpenDynamic,
                      ado::adLockOptimistic, -1, true);
    if (rs.State() != ado::adStateOpen)
        return false;
    for (const auto &fila : filas) {
        rs.AddNew();
        for (const auto &[columna, valor] : fila)
            rs.Fields().Item(columna).Value = valor;
        rs.Update();
        // The ID goes through qint64 because QString::number on a double keeps six digits: 1234567
        // would become "1.23457e+06" and match nothing in PorId.
        ids << QString::number(qint64(vb::CDbl(rs.Value(QStringLiteral("ID")))));
    }
    db.CierraRecordset(rs);
    return ids.size() == filas.size();
}

// Sums the balances of the articles named before the first "|" of each entry, keyed by the text a
// message can show. On false the map may be half filled and must not be used; an empty list
// succeeds with an empty map.
bool Saldos(DB_Dll &db, const QStringList &filasDeArticulos, QMap<QString, double> &saldos)
{
    auto &fn = BriscaNet2::Funciones();
    QStringList articulos;
    for (const QString &f : filasDeArticulos) {
        const QString a = QLatin1Char('\'') + fn.FormatoSQL(f.section(QLatin1Char('|'), 0, 0), 25) + QLatin1Char('\'');
        if (!articulos.contains(a))
            articulos << a;
    }
    saldos.clear();
    if (articulos.isEmpty())
        return true;
    using Campo = std::function<QString(const char *)>;
    // Rows giving the same key are added together: 5 and 3 of lot L1 of one article in one
    // warehouse make a single 8. A row whose key comes out empty is left aside.
    const auto lee = [&](const QString &sql, const char *cantidad, const std::function<QString(const Campo &)> &clave) {
        ado::Recordset rs;
        db.AbrirRecordset(sql + QStringLiteral(" WHERE IdArticulo IN (") + articulos.join(QLatin1Char(',')) +
                              QLatin1Char(')'),
                          rs, &db.gCnn());
        const bool leida = rs.State() == ado::adStateOpen;
        while (leida && !rs.EOF_()) {
            const QString k =
                clave([&](const char *c) { return vb::Trim(fn.ValorCampo(rs.Value(QString::fromLatin1(c)))); });
            if (!k.isEmpty())
                saldos[k] += vb::CDbl(rs.Value(QString::fromLatin1(cantidad)));
            rs.MoveNext();
        }
        if (leida)
            db.CierraRecordset(rs);
        return leida;
    };
    // The unit follows the 0x1F separator, which BajoCeroQueDeja splits on. Lot, serial and
    // position keys carry none, so the two readings cannot mix under one key. The second runs only
    // if the first was read.
    return lee(QStringLiteral("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS"), "STOCK",
               [](const Campo &campo) {
                   return QStringLiteral("el artículo ") + campo("IDARTICULO") + QStringLiteral(" en el depósito ") +
                          campo("IDDEPOSITO") + QChar(0x1F) + campo("UNIDAD");
               }) &&
           lee(QStringLiteral("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD FROM "
                              "STK_SERIES_Y_LOTES"),
               "CANTIDAD", [](const Campo &campo) {
                   QString que;
                   if (!campo("NroLote").isEmpty())
                       que += QStringLiteral(" lote ") + campo("NroLote");
                   if (!campo("NroSerie").isEmpty())
                       que += QStringLiteral(" serie ") + campo("NroSerie");
                   if (!campo("IdPosicion").isEmpty())
                       que += QStringLiteral(" posición ") + campo("IdPosicion");
                   // None of them: the article's balance, read above.
                   return que.isEmpty() ? que
                                        : QStringLiteral("el artículo ") + campo("IdArticulo") + que +
                                              QStringLiteral(" en el depósito ") + campo("IdDeposito");
               });
}

// Compares two maps filled by Saldos and returns the first reason BajoCero gives, or an empty text
// when it gives none.
QString BajoCeroQueDeja(const QMap<QString, double> &antes, const QMap<QString, double> &despues)
{
    // Keys of both maps are needed: a balance present on one side only counts as 0 on the other,
    // so 5 before and no row after is compared as 5 against 0.
    QStringList lugares = antes.keys() + despues.keys();
    lugares.removeDuplicates();
    for (const QString &lugar : lugares) {
        saldosquedeja::Saldo s;
        s.antes = antes.value(lugar);
        s.despues = despues.value(lugar);
        const QString motivo =
            saldosquedeja::BajoCero(lugar.section(QChar(0x1F), 0, 0), s, lugar.section(QChar(0x1F), 1));
        if (!motivo.isEmpty())
            return motivo;
    }
    return QString();
}

} // namespace grabacion

namespace {

using grabacion::CRLF;
using grabacion::Cuenta;
using grabacion::Ejecuta;
using grabacion::EnLaEmpresa;
using grabacion::PorId;
using grabacion::Reinserta;

} // namespace

// Reads rows in the column and value form Reinserta takes, so rows read before a change can be
// written back after it.
bool grabacion::LeeFilasEnteras(DB_Dll &db, const QString &condicion, QList<QList<QPair<QString, QVariant>>> &filas)
{
    return filasguardadas::LeeEnteras(db, condicion, filas);
}

// Makes the withdrawn copy in `EmpresaCopia` valid again by clearing Anulado on its rows. True
// also when none was withdrawn.
bool FrmMvStock::RestituyeCopiaAnterior(Grabacion &g)
{
    if (g.CopiaRetirada.isEmpty())
        return true;
    // Taking the list out of `g` makes a second call do nothing.
    const QStringList ids = std::exchange(g.CopiaRetirada, {});
    const bool hecho = EnLaEmpresa(g.EmpresaCopia, [&](DB_Dll &remota) {
        // The count catches rows that are no longer there: with three IDs and one row gone, the
        // UPDATE reports no error but 2 is not 3, and the whole change is undone.
        return Ejecuta(remota, QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 0 WHERE ") + PorId(ids)) &&
               Cuenta(remota, PorId(ids) + QStringLiteral(" AND ISNULL(Anulado, 0) = 0")) == ids.size();
    });
    // Not given back: the trace stays for the next opening or save.
    g.PendienteQueda = g.PendienteQueda || !hecho;
    const QString cpte = QStringLiteral("EL COMPROBANTE ") + g.TC + g.IdComprobante;
    // An annulment is told either outcome; a save adds text only when the copy stayed annulled.
    if (lEsBaja)
        g.TextoError += hecho ? cpte + QStringLiteral(" NO FUE ANULADO: SU COPIA EN ") + g.EmpresaCopia +
                                    QStringLiteral(" SIGUE VIGENTE") + CRLF
                              : cpte + QStringLiteral(" NO FUE ANULADO PERO SU COPIA EN ") + g.EmpresaCopia +
                                    QStringLiteral(" QUEDO ANULADA: ANULELO NUEVAMENTE") + CRLF;
    else if (!hecho)
        g.TextoError += cpte + QStringLiteral(" NO SE GRABO PERO SU COPIA EN ") + g.EmpresaCopia +
                        QStringLiteral(" QUEDO ANULADA: GRABELO NUEVAMENTE") + CRLF;
    return hecho;
}

// Undoes both remote effects of a save: first the withdrawn earlier copy, then, if the new one was
// confirmed, the rows written in `EmpresaRemota`. Each runs under its own lock, so one can succeed
// while the other fails.
void FrmMvStock::DeshaceCopiaRemota(Grabacion &g)
{
    RestituyeCopiaAnterior(g);
    if (!g.CopiaConfirmada)
        return;
    // Cleared before trying, so the undo is attempted once even if this is called again.
    g.CopiaConfirmada = false;
    const QStringList nuevas = std::exchange(g.CopiaNueva, {});
    const bool cambio = g.CambioDeLaCopia;
    // The rows the save wrote there go, as nothing of it stands here; a
    // changed copy's rows come back as they stood, as the transfer here
    // still does. A new copy left annulled there would be taken, once this
    // database's mark is lost, for part of the copy a later save sends.
    const bool hecho = EnLaEmpresa(EmpresaRemota, [&](DB_Dll &remota) {
        // A false from here on takes back the DELETE too, so the other company keeps the changed
        // copy whole rather than losing both versions.
        if (!nuevas.isEmpty() &&
            (!Ejecuta(remota, QStringLiteral("DELETE V_MV_STOCK WHERE ") + PorId(nuevas)) || Cuenta(remota, PorId(nuevas)) != 0))
            return false;
        // Stays empty when the copy had no earlier rows; the test below then skips the count,
        // whose condition would have no IDs.
        QStringList devueltas;
        return !cambio || (Reinserta(remota, g.CopiaComoEstaba, devueltas) &&
                           (devueltas.isEmpty() || Cuenta(remota, PorId(devueltas)) == devueltas.size()));
    });
    // Kept with "or": a failure already noted by RestituyeCopiaAnterior must survive a success
    // here.
    g.PendienteQueda = g.PendienteQueda || !hecho;
    const QString cpte = QStringLiteral("EL COMPROBANTE ") + g.TC + g.IdComprobante;
    const QString alli = QStringLiteral(" NO SE GRABO EN ESTA BASE DE DATOS");
    if (hecho)
        g.TextoError += cpte + alli + QStringLiteral(": SU COPIA EN ") + EmpresaRemota +
                        (cambio ? QStringLiteral(" QUEDO COMO ESTABA") : QStringLiteral(" FUE ELIMINADA")) + CRLF;
    else if (cambio)
        g.TextoError += cpte + alli + QStringLiteral(" PERO SU COPIA EN ") + EmpresaRemota +
                        QStringLiteral(" QUEDO CON EL CAMBIO: GRABELO NUEVAMENTE") + CRLF;
    else
        g.TextoError += cpte + alli + QStringLiteral(" PERO QUEDO GRABADO EN ") + EmpresaRemota +
                        QStringLiteral(": ANULELO ALLI") + CRLF;
}
