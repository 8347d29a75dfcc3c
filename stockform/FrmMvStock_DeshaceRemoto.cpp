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

namespace {

using grabacion::CRLF;

QString PorId(const QStringList &ids)
{
    return QStringLiteral("ID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// One statement there; false when the connection reported an error.
bool Ejecuta(DB_Dll &db, const QString &sql)
{
    dbtext::Trace(sql);
    db.gCnn().Errors().Clear();
    vb::TrySilently([&] { db.gCnn().Execute(sql); });
    return db.gCnn().Errors().Count() == 0;
}

// The rows of a condition there.
int Cuenta(DB_Dll &db, const QString &condicion)
{
    return grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE ") + condicion).toInt();
}

// Runs `cambia` on a company's registered database in a transaction of its
// own, under its lock: true only when `cambia` found the rows as they must
// be and the commit went through; anything short of that is rolled back.
bool EnLaEmpresa(const QString &empresa, const std::function<bool(DB_Dll &)> &cambia)
{
    bool hecho = false;
    vb::TrySilently([&] {
        if (!grabacion::ConectaRegistrada(empresa))
            return;
        DB_Dll &remota = gBaseRegistrada();
        {
            grabacion::Bloqueo bloqueo(remota);
            long nativo = 0;
            QString texto;
            bool bien = bloqueo.Toma(nativo, texto);
            if (bien)
                vb::TrySilently([&] { bien = cambia(remota); });
            remota.gCnn().Errors().Clear();
            if (bien)
                hecho = bloqueo.Confirma().Cantidad == 0;
            else if (bloqueo.Tomado())
                bloqueo.Deshace();
        }
        remota.gCnn().Errors().Clear();
        vb::TrySilently([&] { remota.gCnn().Close(); });
    });
    return hecho;
}

// Writes rows read by LeeFilasEnteras back as they were, each under a new
// ID (given back in `ids`).
bool Reinserta(DB_Dll &db, const QList<QList<QPair<QString, QVariant>>> &filas, QStringList &ids)
{
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_STOCK WHERE 1 = 0"), rs, &db.gCnn(), ado::adOpenDynamic,
                      ado::adLockOptimistic, -1, true);
    if (rs.State() != ado::adStateOpen)
        return false;
    for (const auto &fila : filas) {
        rs.AddNew();
        for (const auto &[columna, valor] : fila)
            rs.Fields().Item(columna).Value = valor;
        rs.Update();
        ids << QString::number(qint64(vb::CDbl(rs.Value(QStringLiteral("ID")))));
    }
    db.CierraRecordset(rs);
    return ids.size() == filas.size();
}

// The kept balances there of `articulos` ("ARTICLE|..." rows, as LeeFilas
// gives them): by warehouse and unit, and by lot, serial and position; each
// keyed by what a person is told of it, then (after a 0x1F) its unit where
// one is kept. False when they could not be read.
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

// Why putting a copy back cannot leave the balances `despues` where they
// stood at `antes` (empty when it can): one below zero and lower than it
// was, as the save's own guard weighs a lot. What the other company issued
// of what the copy brought is no longer there to take back.
QString BajoCeroAlDeshacer(const QMap<QString, double> &antes, const QMap<QString, double> &despues)
{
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

} // namespace

bool grabacion::LeeFilasEnteras(DB_Dll &db, const QString &condicion, QList<QList<QPair<QString, QVariant>>> &filas)
{
    return filasguardadas::LeeEnteras(db, condicion, filas);
}

bool FrmMvStock::RestituyeCopiaAnterior(Grabacion &g)
{
    if (g.CopiaRetirada.isEmpty())
        return true;
    const QStringList ids = std::exchange(g.CopiaRetirada, {});
    const bool hecho = EnLaEmpresa(g.EmpresaCopia, [&](DB_Dll &remota) {
        return Ejecuta(remota, QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 0 WHERE ") + PorId(ids)) &&
               Cuenta(remota, PorId(ids) + QStringLiteral(" AND ISNULL(Anulado, 0) = 0")) == ids.size();
    });
    // Not given back: the trace stays for the next opening or save.
    g.PendienteQueda = g.PendienteQueda || !hecho;
    const QString cpte = QStringLiteral("EL COMPROBANTE ") + g.TC + g.IdComprobante;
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

void FrmMvStock::DeshaceCopiaRemota(Grabacion &g)
{
    RestituyeCopiaAnterior(g);
    if (!g.CopiaConfirmada)
        return;
    g.CopiaConfirmada = false;
    const QStringList nuevas = std::exchange(g.CopiaNueva, {});
    const bool cambio = g.CambioDeLaCopia;
    // The rows the save wrote there go, as nothing of it stands here; a
    // changed copy's rows come back as they stood, as the transfer here
    // still does. A new copy left annulled there would be taken, once this
    // database's mark is lost, for part of the copy a later save sends.
    const bool hecho = EnLaEmpresa(EmpresaRemota, [&](DB_Dll &remota) {
        if (!nuevas.isEmpty() &&
            (!Ejecuta(remota, QStringLiteral("DELETE V_MV_STOCK WHERE ") + PorId(nuevas)) || Cuenta(remota, PorId(nuevas)) != 0))
            return false;
        QStringList devueltas;
        return !cambio || (Reinserta(remota, g.CopiaComoEstaba, devueltas) &&
                           (devueltas.isEmpty() || Cuenta(remota, PorId(devueltas)) == devueltas.size()));
    });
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

void FrmMvStock::CompletaCopiasPendientes()
{
    DB_Dll &db = gBaseDatos();
    if (pendientes::Lee(db).isEmpty())
        return;
    auto &fn = BriscaNet2::Funciones();
    QStringList dichos;
    {
        // Under this database's lock, as a save: a save that left a trace
        // and still runs holds it from before the other company's commit to
        // its own, which clears the trace.
        grabacion::Bloqueo bloqueo(db);
        long nativo = 0;
        QString texto;
        if (!bloqueo.Toma(nativo, texto))
            return;  // the next opening or save
        QStringList hechas;
        for (const pendientes::Traza &t : pendientes::Lee(db)) {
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
                QStringList articulos = antes;
                for (const auto &fila : t.Filas)
                    for (const auto &[columna, valor] : fila)
                        if (columna.compare(QLatin1String("IdArticulo"), Qt::CaseInsensitive) == 0)
                            articulos << vb::Trim(fn.ValorCampo(valor)).toUpper();
                if (!t.Borra.isEmpty() &&
                    !grabacion::LeeFilas(remota,
                                         QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
                                             t.Borra,
                                         1, articulos))
                    return false;
                QMap<QString, double> saldosAntes, saldosDespues;
                if (!Saldos(remota, articulos, saldosAntes))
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
                if (!Saldos(remota, articulos, saldosDespues))
                    return false;
                bajoCero = BajoCeroAlDeshacer(saldosAntes, saldosDespues);
                if (!bajoCero.isEmpty())
                    return false;
                // Done only when the copy there is then the transfer here.
                if (!grabacion::LeeFilas(remota, copia(nuevas), 1, despues))
                    return false;
                distinta = despues != esperadas;
                return !distinta;
            });
            const QString en = QStringLiteral(" EN ") + t.Empresa;
            if (hecho) {
                hechas << t.Clave;
                if (!yaEstaba)
                    dichos << cpte + QStringLiteral(": SU COPIA") + en +
                                  (esperadas.isEmpty() && !t.Reactiva
                                       ? QStringLiteral(" FUE ELIMINADA, COMO EN ESTA BASE DE DATOS, DONDE NO QUEDO GRABADO")
                                       : t.Reactiva ? QStringLiteral(" VOLVIO A QUEDAR VIGENTE, COMO EN ESTA BASE DE DATOS")
                                                    : QStringLiteral(" QUEDO COMO ESTABA, COMO EN ESTA BASE DE DATOS"));
            } else if (!bajoCero.isEmpty()) {
                // Neither side put right: both stand as they are and the
                // trace stays, so a later opening tries again once that
                // company's stock allows it.
                dichos << cpte + QStringLiteral(": SU COPIA") + en +
                              QStringLiteral(" NO SE PUDO DESHACER PORQUE ALLI ") + bajoCero.toUpper() +
                              QStringLiteral(". LAS DOS EMPRESAS QUEDAN COMO ESTAN: REVISE EL COMPROBANTE EN LAS DOS "
                                             "EMPRESAS; SE INTENTARA DE NUEVO AL ABRIR O GRABAR");
            } else if (alcanzada && distinta) {
                // What it held then does not give the transfer here: told,
                // and not tried again.
                hechas << t.Clave;
                dichos << cpte + QStringLiteral(": SU COPIA") + en +
                              QStringLiteral(" NO COINCIDE CON ESTA BASE DE DATOS Y NO SE PUDO PONER COMO ESTABA: "
                                             "REVISE EL COMPROBANTE EN LAS DOS EMPRESAS");
            } else {
                dichos << cpte + QStringLiteral(": NO SE PUDO REVISAR SU COPIA") + en +
                              QStringLiteral(": SE INTENTARA DE NUEVO AL ABRIR O GRABAR");
            }
        }
        const bool borradas = hechas.isEmpty() || Ejecuta(db, pendientes::Borra(hechas));
        db.gCnn().Errors().Clear();
        if (borradas)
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
