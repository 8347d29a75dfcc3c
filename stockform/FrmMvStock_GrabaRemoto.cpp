// A transfer into a warehouse of another company: the company's own
// database gets the exit, and the entry is written into the other company's
// registered database in a transaction of its own, before the local one is
// committed; a failed copy rolls both back, and every save replaces the
// copy's rows there (a modification's, or those a save cut short left).
// Annulling such a transfer flags the copy's rows there. Either side holds
// its database's write lock, and the rows a change or an annulment leaves
// there are held to the same guard as here, before either side commits.
// The copy's rows carry this database's mark, so the other company's own
// vouchers of the same type, number and warehouses, and the copies another
// database of the same name sent, are never taken for it; an unmarked copy
// is known by its rows, which are the saved voucher's.
#include "stockform/BloqueoGrabacion.h"
#include "stockform/CopiasPendientes.h"
#include "stockform/FrmMvStock.h"
#include "stockform/FrmMvStock_Grabacion.h"
#include "stockform/LoteGrabacion.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/LBM_Common.h"
#include "shell/ModGlobal_Progreso.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"

#include <QLineEdit>
#include <QRandomGenerator>

#include <optional>

namespace {

using grabacion::CR;
using grabacion::CRLF;

// "IF NOT EXISTS(...) INSERT INTO V_TA_DEPOSITO ..." for a warehouse code,
// its description read from the company's own database.
QString SentenciaDeposito(const QString &codigo)
{
    auto &fn = BriscaNet2::Funciones();
    const QString w = fn.FormatoSQL(codigo, 4);
    const QString d = fn.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), codigo,
                                                            QStringLiteral("DESCRIPCION"),
                                                            QStringLiteral("IDDEPOSITO"), 8, QString(), true, false));
    return QStringLiteral("IF NOT EXISTS(SELECT * FROM V_TA_DEPOSITO WHERE IdDeposito='") + w +
           QStringLiteral("') INSERT INTO V_TA_DEPOSITO (IdDeposito,Descripcion) VALUES ('") + w +
           QStringLiteral("','") + dbtext::DoblaComillas(d) + QStringLiteral("')");
}

} // namespace

namespace grabacion {

qint64 MarcaDeCopia()
{
    DB_Dll &db = gBaseDatos();
    const QString lee = QStringLiteral("SELECT MIN(Marca) FROM TA_MARCA_BASE");
    QVariant marca = Primero(db, lee);
    if ((marca.isNull() || vb::CDbl(marca) <= 0) && Abiertas(db) == 0) {
        const QString nueva = QString::number(QRandomGenerator::system()->bounded(1, 2147483647));
        vb::TrySilently([&] {
            if (Primero(db, QStringLiteral("SELECT COUNT(*) FROM TA_MARCA_BASE")).isNull())
                db.gCnn().Execute(QStringLiteral("CREATE TABLE TA_MARCA_BASE (Marca int NOT NULL)"));
        });
        db.gCnn().Errors().Clear();
        vb::TrySilently([&] {
            db.gCnn().Execute(QStringLiteral("INSERT INTO TA_MARCA_BASE (Marca) SELECT ") + nueva +
                              QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM TA_MARCA_BASE)"));
        });
        db.gCnn().Errors().Clear();
        marca = Primero(db, lee);
    }
    if (!marca.isNull() && vb::CDbl(marca) > 0)
        return -qint64(vb::CDbl(marca));
    quint32 h = 2166136261u;
    for (char c : vb::Trim(db.gDBName).toUpper().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return -qint64(h % 2147483646u) - 1;
}

bool ConectaRegistrada(const QString &empresa)
{
    LBM_Common::gRegServidor.clear();
    LBM_Common::gRegBase.clear();
    {
        QString nombre, base, usuario, clave, servidor;
        LBM_Common::LeeBase(empresa, nombre, base, usuario, clave, servidor);
    }
    if (LBM_Common::gRegServidor.isEmpty())
        return false;
    LBM_Common::ConectaBaseRemota();
    DB_Dll &remota = gBaseRegistrada();
    return remota.gCnn().State() == ado::adStateOpen && remota.gOpenFlag;
}

} // namespace grabacion

bool grabacion::LeeFilas(DB_Dll &db, const QString &sql, double signo, QStringList &filas, QStringList *ids)
{
    auto &fn = BriscaNet2::Funciones();
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn());
    const bool leida = rs.State() == ado::adStateOpen;
    while (leida && !rs.EOF_()) {
        const double cantidad = signo * vb::CDbl(rs.Value(QStringLiteral("Cantidad"))) + 0.0;
        filas << vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdArticulo")))).toUpper() + QLatin1Char('|') +
                     QString::number(cantidad, 'f', 6);
        if (ids)
            *ids << QString::number(qint64(vb::CDbl(rs.Value(QStringLiteral("ID")))));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    filas.sort();
    return leida;
}

namespace {

using grabacion::ConectaRegistrada;
using grabacion::LeeFilas;

// The rows this database's copy of the voucher holds in the other company
// under the save's own number and warehouses: marked as this database's,
// so none of the other company's own vouchers is ever taken for it.
QString CopiaDeEsteNumero(const QString &tc, const QString &idComprobante, const QString &deposito,
                          const QString &destino, qint64 marca)
{
    auto &fn = BriscaNet2::Funciones();
    return QStringLiteral("TC = '") + fn.FormatoSQL(vb::Trim(tc), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
           dbtext::DoblaComillas(idComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND IdDeposito = '") +
           fn.FormatoSQL(vb::Trim(destino), 4) + QStringLiteral("' AND IDDEPOSITO_DESTINO = '") +
           fn.FormatoSQL(vb::Trim(deposito), 4) + QStringLiteral("' AND IDINSERT = ") + QString::number(marca);
}

// What the operator is told when a voucher's rows in a company's database
// could not be read: nothing is written in either database.
QString NoSeLeyo(const QString &tc, const QString &idComprobante, const QString &empresa)
{
    return QStringLiteral("No se pudo leer el comprobante ") + tc + QLatin1Char(' ') + idComprobante +
           QStringLiteral(" en ") + empresa;
}

} // namespace

// The company whose database a warehouse belongs to, when it is not this one.
QString FrmMvStock::EmpresaDelDeposito(const QString &codigo)
{
    if (vb::Trim(codigo).isEmpty())
        return QString();
    const QString empresa = vb::Trim(BriscaNet2::Funciones().ValorCampo(
        gBaseDatos().DatosTabla(QStringLiteral("V_TA_DEPOSITO"), codigo, QStringLiteral("Empresa"),
                                QStringLiteral("IDDEPOSITO"), 8, QString(), true, false)));
    return empresa.compare(vb::Trim(gBaseDatos().gDBName), Qt::CaseInsensitive) == 0 ? QString() : empresa;
}

void FrmMvStock::LeeCopiaAnterior(Grabacion &g)
{
    auto &fn = BriscaNet2::Funciones();
    g.CopiaLeida = true;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT IdDeposito, IDDEPOSITO_DESTINO FROM V_MV_STOCK with(nolock) WHERE TC = '") +
            fn.FormatoSQL(vb::Trim(g.TC), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
            dbtext::DoblaComillas(g.IdComprobante) +
            QStringLiteral("' AND IDCOMPLEMENTO = 0 AND IDDEPOSITO_DESTINO IS NOT NULL"),
        rs);
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        g.CopiaOrigen = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IdDeposito"))));
        g.CopiaDeposito = vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("IDDEPOSITO_DESTINO"))));
    }
    gBaseDatos().CierraRecordset(rs);
    // The copy is where the stored rows sent it, whatever the header says now.
    g.EmpresaCopia = g.CopiaDeposito.isEmpty() ? QString() : EmpresaDelDeposito(g.CopiaDeposito);
    // The exit's rows, signed as the copy's entry holds them.
    g.FilasAnteriores.clear();
    LeeFilas(gBaseDatos(),
             QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE TC = '") +
                 fn.FormatoSQL(vb::Trim(g.TC), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                 dbtext::DoblaComillas(g.IdComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = 0"),
             -1, g.FilasAnteriores);
}

QString FrmMvStock::FilasDeLaCopia(const Grabacion &g, bool comoCopia)
{
    auto &fn = BriscaNet2::Funciones();
    const QString deposito = g.CopiaDeposito.isEmpty() ? g.DepositoDestino : g.CopiaDeposito;
    const QString origen = g.CopiaDeposito.isEmpty() ? g.Deposito : g.CopiaOrigen;
    return QStringLiteral("TC = '") + fn.FormatoSQL(vb::Trim(g.TC), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
           dbtext::DoblaComillas(g.IdComprobante) + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND IdDeposito = '") +
           fn.FormatoSQL(vb::Trim(deposito), 4) + QStringLiteral("' AND IDDEPOSITO_DESTINO = '") +
           fn.FormatoSQL(vb::Trim(origen), 4) + QLatin1Char('\'') +
           (!comoCopia                 ? QString()
            : g.CopiaSinMarca.isEmpty() ? QStringLiteral(" AND IDINSERT = ") + QString::number(g.Marca)
                                        : QStringLiteral(" AND ID IN (") + g.CopiaSinMarca + QLatin1Char(')'));
}

bool FrmMvStock::BuscaCopiaSinMarca(Grabacion &g)
{
    g.CopiaSinMarca.clear();
    DB_Dll &remota = gBaseRegistrada();
    const QString columnas = QStringLiteral("SELECT ID, IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ");
    QStringList marcadas, ids, candidatas;
    bool leidas = LeeFilas(remota, columnas + FilasDeLaCopia(g), 1, marcadas);
    if (leidas && !marcadas.isEmpty())
        return true;
    leidas = leidas && LeeFilas(remota, columnas + FilasDeLaCopia(g, false), 1, candidatas, &ids);
    const QString cpte = g.TC + QLatin1Char(' ') + g.IdComprobante;
    if (!leidas) {
        g.TextoError = NoSeLeyo(g.TC, g.IdComprobante, g.EmpresaCopia);
        return false;
    }
    if (candidatas.isEmpty())
        return true;
    if (candidatas == g.FilasAnteriores) {
        g.CopiaSinMarca = ids.join(QLatin1Char(','));
        return true;
    }
    g.TextoError = QStringLiteral("EL COMPROBANTE ") + cpte + QStringLiteral(" DE ") + g.EmpresaCopia +
                   QStringLiteral(" NO ES LA COPIA DE ESTA TRANSFERENCIA: NO SE MODIFICA NI SE ANULA EN NINGUNA DE LAS "
                                  "DOS BASES DE DATOS");
    return false;
}

bool FrmMvStock::CopiaAOtraEmpresa() const
{
    return pEsTransferencia && !EmpresaRemota.isEmpty() &&
           EmpresaRemota.compare(gBaseDatos().gDBName, Qt::CaseInsensitive) != 0;
}

bool FrmMvStock::ConectaEmpresa(const QString &empresa, Grabacion &g)
{
    const bool conectada = ConectaRegistrada(empresa);
    if (!conectada) {
        if (LBM_Common::gRegServidor.isEmpty())
            ui::MsgBox(QStringLiteral("La empresa destino ") + empresa +
                           QStringLiteral(" no figura entre las bases de datos registradas"),
                       ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        lHayError = true;
        g.Nativo = 0;
        g.TextoError = QStringLiteral("No se pudo conectar a la Base de Datos ") + empresa;
        return false;
    }
    ModGlobal::MuestraMensajePicture(*picStatus, QStringLiteral("ACTUALIZANDO DATOS REMOTO... ESPERE POR FAVOR..."),
                                     QString());
    return true;
}

bool FrmMvStock::ActualizarDatosRemoto(Grabacion &g)
{
    if (!pEsTransferencia)
        return false;
    DB_Dll &remota = gBaseRegistrada();
    // The earlier save's copy is found by the stored rows' destination and
    // its company, whatever the destination is now; a copy saved before
    // rows named their destination, or one into the destination still
    // named, is in the company the destination's lookup found.
    const bool anterior = lEsModificacion || lEsBaja;
    if (anterior && !g.CopiaLeida)
        LeeCopiaAnterior(g);
    if (anterior && CopiaAOtraEmpresa() &&
        (g.CopiaDeposito.isEmpty() || vb::Igual(vb::Trim(g.CopiaDeposito), vb::Trim(g.DepositoDestino))))
        g.EmpresaCopia = EmpresaRemota;
    const bool hayCopia = anterior && !g.EmpresaCopia.isEmpty();
    const bool mismaEmpresa =
        hayCopia && !lEsBaja && CopiaAOtraEmpresa() && g.EmpresaCopia.compare(EmpresaRemota, Qt::CaseInsensitive) == 0;

    // The other company's side is one unit of work as this one is: its
    // write lock is taken before the copy's rows there are read and held to
    // its commit, which comes before this database's.
    std::optional<grabacion::Bloqueo> bloqueo;
    const auto cierra = [&] {
        if (bloqueo && bloqueo->Tomado())
            bloqueo->Deshace();
        vb::TrySilently([&] { remota.gCnn().Close(); });
    };
    const auto toma = [&](const QString &empresa) {
        bloqueo.emplace(remota);
        if (TomaBloqueoDe(*bloqueo, empresa, g))
            return true;
        if (!lEsBaja)  // the annulment shows the reason in its own notice
            ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        cierra();
        return false;
    };
    // A voucher there of the copy's number that is not the copy, or a
    // balance there the change cannot leave, stops the change or the
    // annulment before either database is written.
    const auto rehusa = [&] {
        lHayError = true;
        g.Nativo = 0;
        if (!lEsBaja)
            ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        cierra();
        return true;
    };
    if (lEsBaja) {
        if (!hayCopia)
            return false;
        if (!ConectaEmpresa(g.EmpresaCopia, g) || !toma(g.EmpresaCopia))
            return true;
        if (!BuscaCopiaSinMarca(g) || !SinLaCopia(g, QStringLiteral(" no se puede anular: ")))
            return rehusa();
        // The rows this annulment flags there, given back if this
        // database's commit is then refused.
        QStringList vivas;
        if (!VivasDeLaCopia(g, vivas))
            return rehusa();
        remota.gCnn().Errors().Clear();
        AnulaCopiaRemota(g);
        const grabacion::Errores e = grabacion::LeeErrores(remota.gCnn().Errors());
        remota.gCnn().Errors().Clear();
        if (e.Cantidad > 0) {
            lHayError = true;
            g.Nativo = e.Nativo;
            g.TextoError = e.Texto;
            cierra();
            return true;
        }
        // Left open after its commit: closed, it would take that database's
        // checkpoint between the two commits. The annulment closes it after
        // its own.
        if (!ConfirmaRemota(*bloqueo, g)) {
            lHayError = true;
            vb::TrySilently([&] { remota.gCnn().Close(); });
        } else {
            g.CopiaRetirada = vivas;
        }
        return true;
    }
    // Taken away from the company that holds the copy (into one of this
    // company's warehouses or another company's): the copy there is flagged
    // as annulled, or the goods would stand in both companies.
    if (hayCopia && !mismaEmpresa) {
        if (!ConectaEmpresa(g.EmpresaCopia, g))
            return true;
        if (!RetiraCopiaAnterior(g))
            return true;
        if (!CopiaAOtraEmpresa())
            return true;
    }
    if (!CopiaAOtraEmpresa())
        return false;
    if (!ConectaEmpresa(EmpresaRemota, g)) {
        RestituyeCopiaAnterior(g);
        return true;
    }
    if (!toma(EmpresaRemota)) {
        RestituyeCopiaAnterior(g);
        return true;
    }
    if (mismaEmpresa && !BuscaCopiaSinMarca(g)) {
        rehusa();
        RestituyeCopiaAnterior(g);
        return true;
    }
    // What the batch there replaces: a modified transfer's copy, or the
    // copy this database left under the voucher's number and warehouses.
    const QString reemplazadas = mismaEmpresa ? FilasDeLaCopia(g)
                                              : CopiaDeEsteNumero(g.TC, g.IdComprobante, g.Deposito,
                                                                  g.DepositoDestino, g.Marca);
    // The rows the batch there writes, told from those it finds there; and
    // a modified transfer's copy as it stands, which a commit refused here
    // after that company's puts back. A copy this database left with no
    // transfer here is not put back: after that refusal there is none here.
    const QString nuevas =
        QStringLiteral("SELECT ID, IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
        CopiaDeEsteNumero(g.TC, g.IdComprobante, g.Deposito, g.DepositoDestino, g.Marca);
    QStringList filas, yaEstaban;
    g.CambioDeLaCopia = mismaEmpresa;
    g.CopiaComoEstaba.clear();
    if (!LeeFilas(remota, nuevas, 1, filas, &yaEstaban) ||
        (mismaEmpresa && !grabacion::LeeFilasEnteras(remota, reemplazadas, g.CopiaComoEstaba))) {
        g.TextoError = NoSeLeyo(g.TC, g.IdComprobante, EmpresaRemota);
        rehusa();
        RestituyeCopiaAnterior(g);
        return true;
    }

    // The entry rows: every row into the transfer's destination warehouse.
    QString deposito = g.DepositoDestino, destino = g.Deposito, motivo = g.Motivo;
    QString tcOrigen = g.TcOrigenRemoto, cpteOrigen = g.CpteOrigenRemoto;
    QString loteFijo = DespachoGeneral, sentencias;
    bool sinPreparar = false;
    // The copy's rows carry the mark; the lines get their own value back
    // when this routine ends, however it ends.
    struct Marca {
        vb::MSFlexGrid &g;
        QStringList antes;
        Marca(vb::MSFlexGrid &grilla, qint64 valor) : g(grilla)
        {
            const QString marca = QString::number(valor);
            for (int fila = 1; fila < g.Rows(); ++fila) {
                antes << g.TextMatrix(fila, LineaArticulo::IdInsert);
                g.SetTextMatrix(fila, LineaArticulo::IdInsert, marca);
            }
        }
        ~Marca()
        {
            for (int fila = 1; fila < g.Rows() && fila <= antes.size(); ++fila)
                g.SetTextMatrix(fila, LineaArticulo::IdInsert, antes[fila - 1]);
        }
    };
    const Marca marca(*MSFlexGrid2, g.Marca);
    {
        // The rows the copy leaves there are held to the guard there, read
        // under that database's lock: what the other company issued of what
        // the transfer brought is no longer there to be taken back.
        const saldosquedeja::OtraBase alli{&remota, reemplazadas, EmpresaRemota};
        ClsCmnCptes &cmn = Comprobantes();
        struct EnLaCopia {
            ClsCmnCptes &c;
            ~EnLaCopia() { c.SaldosDeLaCopia = nullptr; }
        } enLaCopia{cmn};
        cmn.SaldosDeLaCopia = &alli;
        cmn.ActualizaStock(*MSFlexGrid2, g.TC, g.IdComprobante, g.IdComplemento, g.Fecha, deposito, destino, motivo,
                           tcOrigen, cpteOrigen, false, QStringLiteral("PorDefault"), true, sentencias, sinPreparar,
                           QStringLiteral("Null"), loteFijo, AduanaDespacho, OrigenDespacho, 1, false, QString(), 0,
                           QStringLiteral("   1"), vb::Currency::FromDouble(1));
    }
    // A posting refused by the balances there, abandoned or failed half-way
    // (the operator has been told) holds part of a voucher: nothing of it
    // goes to the other company, and the local save is rolled back.
    if (sinPreparar) {
        lHayError = true;
        g.Nativo = 0;
        g.Rehusada = true;  // told, as a refusal of the posting here is
        g.TextoError.clear();
        cierra();
        RestituyeCopiaAnterior(g);
        return true;
    }
    // A modified transfer replaces there what its earlier save wrote, as the
    // local batch does here; otherwise the copy would hold it twice.
    // Only the copy's rows go: the other company numbers its own vouchers.
    // Any other save replaces the copy this database left there under the
    // voucher's number and warehouses: two databases share no transaction,
    // so a save cut short after the other company's commit and before this
    // one's leaves a copy with no transfer here, and the save the person
    // repeats under that number must not add a second.
    sentencias = QStringLiteral("DELETE V_MV_STOCK WHERE ") + reemplazadas + CRLF + sentencias;
    // From here on the copy is the one this batch writes, with the mark.
    g.CopiaSinMarca.clear();
    if (!vb::Trim(g.Deposito).isEmpty())
        sentencias = SentenciaDeposito(g.Deposito) + CRLF + sentencias;
    if (!vb::Trim(g.DepositoDestino).isEmpty())
        sentencias = SentenciaDeposito(g.DepositoDestino) + CRLF + sentencias;
    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + sentencias + CRLF + g.Auditoria + CR;

    ado::Connection &cnn = remota.gCnn();
    cnn.Errors().Clear();
    dbtext::Trace(lote);
    vb::TrySilently([&] { cnn.Execute(lote); });
    const grabacion::Errores e = grabacion::LeeErrores(cnn.Errors());
    if (e.Cantidad > 0) {
        lHayError = true;
        g.Nativo = e.Nativo;
        g.TextoError = e.Texto;
    }
    if (e.Nativo == grabacion::kClaveDuplicada) {
        ui::MsgBox(QStringLiteral("EL COMPROBANTE ") + g.TC + g.IdComprobante + QStringLiteral(" YA EXISTE! ") + CRLF +
                       QStringLiteral("ERROR: ") + QStringLiteral("Clave duplicada en  BASE DE DATOS REMOTA") + CRLF +
                       CRLF + g.TextoError,
                   ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        g.TextoError.clear();
    }
    if (!vb::Trim(g.TextoError).isEmpty())
        ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
    cnn.Errors().Clear();
    // The rows the copy wrote there, read under its lock before its commit.
    g.CopiaNueva.clear();
    filas.clear();
    if (e.Cantidad == 0 && !LeeFilas(remota, nuevas, 1, filas, &g.CopiaNueva)) {
        lHayError = true;
        g.Nativo = 0;
        g.TextoError = NoSeLeyo(g.TC, g.IdComprobante, EmpresaRemota);
        ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
    }
    for (const QString &id : std::as_const(yaEstaban))
        g.CopiaNueva.removeAll(id);
    if (lHayError)
        bloqueo->Deshace();
    // A commit the other database refused is a failed copy too.
    else if (!ConfirmaRemota(*bloqueo, g, 1)) {
        lHayError = true;
        ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
    }
    g.CopiaConfirmada = !lHayError;
    // Committed, it stays open to this database's commit: closed, it would
    // take that database's checkpoint between the two commits.
    if (lHayError)
        vb::TrySilently([&] { cnn.Close(); });
    if (lHayError)
        RestituyeCopiaAnterior(g);
    return true;
}

bool FrmMvStock::RetiraCopiaAnterior(Grabacion &g)
{
    DB_Dll &remota = gBaseRegistrada();
    grabacion::Bloqueo bloqueo(remota);
    const auto falla = [&] {
        lHayError = true;
        ui::MsgBox(g.TextoError, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        if (bloqueo.Tomado())
            bloqueo.Deshace();
        vb::TrySilently([&] { remota.gCnn().Close(); });
        return false;
    };
    if (!TomaBloqueoDe(bloqueo, g.EmpresaCopia, g))
        return falla();
    if (!BuscaCopiaSinMarca(g) || !SinLaCopia(g, QStringLiteral(" no se puede grabar: "))) {
        g.Nativo = 0;
        return falla();
    }
    // Only the rows this save flags are given back if it fails.
    QStringList ids;
    if (!VivasDeLaCopia(g, ids)) {
        g.Nativo = 0;
        return falla();
    }
    remota.gCnn().Errors().Clear();
    AnulaCopiaRemota(g);
    const grabacion::Errores e = grabacion::LeeErrores(remota.gCnn().Errors());
    remota.gCnn().Errors().Clear();
    if (e.Cantidad > 0) {
        g.Nativo = e.Nativo;
        g.TextoError = e.Texto;
        return falla();
    }
    if (!ConfirmaRemota(bloqueo, g))
        return falla();
    g.CopiaRetirada = ids;
    return true;
}

bool FrmMvStock::TomaBloqueoDe(grabacion::Bloqueo &bloqueo, const QString &empresa, Grabacion &g)
{
    long nativo = 0;
    QString texto;
    if (bloqueo.Toma(nativo, texto))
        return true;
    lHayError = true;
    g.Nativo = nativo;
    const QString que = lEsBaja ? QStringLiteral("el comprobante no fue anulado")
                                : QStringLiteral("el comprobante no se grabó");
    g.TextoError = nativo == grabacion::kBloqueoVencido
                       ? grabacion::AvisoBloqueoVencido(que + QStringLiteral(" (en ") + empresa + QStringLiteral(")"))
                       : QStringLiteral("La base de datos de ") + empresa +
                             QStringLiteral(" no permitió comenzar la grabación: ") + que + QStringLiteral(".") + CRLF +
                             CRLF + texto;
    return false;
}

bool FrmMvStock::ConfirmaRemota(grabacion::Bloqueo &bloqueo, Grabacion &g, int anidadas)
{
    const grabacion::Errores c = bloqueo.Confirma(anidadas);
    if (c.Cantidad == 0)
        return true;
    g.Nativo = c.Nativo;
    g.TextoError = c.Texto;
    return false;
}

bool FrmMvStock::VivasDeLaCopia(Grabacion &g, QStringList &ids)
{
    QStringList filas;
    ids.clear();
    if (LeeFilas(gBaseRegistrada(),
                 QStringLiteral("SELECT ID, IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
                     FilasDeLaCopia(g) + QStringLiteral(" AND ISNULL(Anulado, 0) = 0"),
                 1, filas, &ids))
        return true;
    g.TextoError = NoSeLeyo(g.TC, g.IdComprobante, g.EmpresaCopia);
    return false;
}

bool FrmMvStock::SinLaCopia(Grabacion &g, const QString &que)
{
    const saldosquedeja::OtraBase alli{&gBaseRegistrada(), FilasDeLaCopia(g), g.EmpresaCopia};
    const saldosquedeja::Rechazo r = saldosquedeja::Revisa({}, g.TC, g.IdComprobante, alli);
    if (r.linea == 0)
        return true;
    g.Rehusada = true;
    g.TextoError = QStringLiteral("El artículo ") + vb::Trim(r.articulo) + que + r.motivo + QStringLiteral(".");
    return false;
}

void FrmMvStock::AnulaCopiaRemota(Grabacion &g)
{
    // The copy's rows are flagged; nothing else of the other company is
    // touched. One statement: what it cannot flag is in the connection's
    // error list.
    DB_Dll &remota = gBaseRegistrada();
    const QString sql = QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE ") + FilasDeLaCopia(g);
    dbtext::Trace(sql);
    vb::TrySilently([&] { remota.gCnn().Execute(sql); });
}

void FrmMvStock::AnotaCopiasPendientes(Grabacion &g)
{
    g.Pendientes.clear();
    g.PendienteQueda = false;
    if (!pEsTransferencia || (!lEsModificacion && !lEsBaja && !CopiaAOtraEmpresa()))
        return;
    // Decided as ActualizarDatosRemoto decides, on the working values' copy:
    // the save reads all of it again under both locks.
    Grabacion h = g;
    const bool anterior = lEsModificacion || lEsBaja;
    if (anterior)
        LeeCopiaAnterior(h);
    if (anterior && CopiaAOtraEmpresa() &&
        (h.CopiaDeposito.isEmpty() || vb::Igual(vb::Trim(h.CopiaDeposito), vb::Trim(h.DepositoDestino))))
        h.EmpresaCopia = EmpresaRemota;
    const bool hayCopia = anterior && !h.EmpresaCopia.isEmpty();
    const bool mismaEmpresa =
        hayCopia && !lEsBaja && CopiaAOtraEmpresa() && h.EmpresaCopia.compare(EmpresaRemota, Qt::CaseInsensitive) == 0;
    const QString depositoCopia = vb::Trim(h.CopiaDeposito.isEmpty() ? h.DepositoDestino : h.CopiaDeposito);
    DB_Dll &remota = gBaseRegistrada();
    const auto traza = [&](const QString &empresa) {
        pendientes::Traza t;
        t.Empresa = empresa;
        t.TC = vb::Trim(g.TC);
        t.IdComprobante = g.IdComprobante;
        t.Marca = g.Marca;
        return t;
    };
    // Read without the locks, before this database's: what a save of the
    // same transfer by another station changes meanwhile is found by the
    // check of what the window showed, and whoever puts a trace right holds
    // it to what this database then holds.
    QList<pendientes::Traza> trazas;
    // The copy the annulment, or a save taking the transfer elsewhere, flags.
    if (hayCopia && (lEsBaja || !mismaEmpresa)) {
        pendientes::Traza t = traza(h.EmpresaCopia);
        t.Deposito = depositoCopia;
        t.Reactiva = true;
        if (ConectaRegistrada(h.EmpresaCopia) && BuscaCopiaSinMarca(h))
            VivasDeLaCopia(h, t.Ids);
        trazas << t;
    }
    // The copy the save writes, and the one it replaces there.
    if (!lEsBaja && CopiaAOtraEmpresa()) {
        pendientes::Traza t = traza(EmpresaRemota);
        t.Borra = CopiaDeEsteNumero(g.TC, g.IdComprobante, g.Deposito, g.DepositoDestino, g.Marca);
        // A line that leaves from a warehouse of its own posts rows the
        // copy does not tell: such a transfer is not finished from it.
        t.Origen = vb::Trim(g.Deposito);
        for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
            const QString propio = vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::IdDepositoArt));
            if (!propio.isEmpty() && !vb::Igual(propio, t.Origen))
                t.Origen.clear();
        }
        t.Alta = lEsAlta;
        if (mismaEmpresa) {
            t.Deposito = depositoCopia;
            if (ConectaRegistrada(EmpresaRemota) && BuscaCopiaSinMarca(h)) {
                QStringList filas;
                if (!LeeFilas(remota, QStringLiteral("SELECT ID, IdArticulo, Cantidad FROM V_MV_STOCK with(nolock) WHERE ") +
                                          FilasDeLaCopia(h),
                              1, filas, &t.Ids) ||
                    !grabacion::LeeFilasEnteras(remota, FilasDeLaCopia(h), t.Filas))
                    t.Ids.clear();
            }
        }
        trazas << t;
    }
    remota.gCnn().Errors().Clear();
    vb::TrySilently([&] { remota.gCnn().Close(); });
    pendientes::Anota(gBaseDatos(), trazas, g.Pendientes);
}
