#pragma once
// The working values of one save or annulment of the stock movement window,
// read from the window when the routine starts and shared by the save, the
// copy into another company's database and the annulment.
#include "stockform/FrmMvStock.h"

#include "shell/ModGlobal_Run.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QMap>

#include <functional>

class DB_Dll;

struct FrmMvStock::Grabacion {
    QString TC;              // the selected type code, bare
    QString Sucursal;        // the number boxes, trimmed
    QString Numero;
    QString Letra;
    QString IdComprobante;   // branch, number and letter joined, 13 characters
    QString IdComplemento = QStringLiteral("0");
    QString Deposito;        // IdDeposito, trimmed
    QString DepositoDestino; // IdDepositoDestino, trimmed
    QString Motivo;          // IdMotivoStock, trimmed
    QString Fecha;           // FECHA, trimmed
    QString Cuenta;          // supplier account, "PorDefault" when none

    // The origin pair the posting of a transfer to another company uses.
    QString TcOrigenRemoto;
    QString CpteOrigenRemoto;

    // The audit statement of the save; the copy writes the same row.
    QString Auditoria;
    // This database's mark, which a copy's rows carry (grabacion::MarcaDeCopia).
    qint64 Marca = 0;
    // The copy into the other company's database was committed there.
    bool CopiaConfirmada = false;
    // What that commit changed there, put back when this database then
    // refuses its own: the IDs of the rows the copy wrote, and, when it
    // replaced the transfer's own copy (a change), that copy's rows as
    // they stood, read there under the same lock before the batch.
    QStringList CopiaNueva;
    bool CambioDeLaCopia = false;
    QList<QList<QPair<QString, QVariant>>> CopiaComoEstaba;
    // Where the saved voucher's copy stands in the other database: its
    // warehouse and the warehouse it came from (empty until read, or for a
    // copy saved before rows named their origin).
    bool CopiaLeida = false;
    QString CopiaDeposito, CopiaOrigen;
    // The company whose database holds that copy, by the stored rows'
    // destination warehouse (empty when it went into one of this company's).
    QString EmpresaCopia;
    // The copy's rows there flagged as annulled by a save that took the
    // transfer elsewhere, or by the annulment, and committed there: their
    // IDs, to give them back if this database's side then fails.
    QStringList CopiaRetirada;
    // The saved voucher's rows as its copy there holds them ("ARTICLE|qty",
    // sorted), read with the two warehouses.
    QStringList FilasAnteriores;
    // A copy there without this database's mark, taken for the copy because
    // its rows are the saved voucher's: the IDs of its rows ("1,2"), which
    // the next delete or flagging names instead of the mark.
    QString CopiaSinMarca;

    // The other company's database refused the change by the balances it
    // would leave there (the text says which): told, not logged.
    bool Rehusada = false;

    // The traces this save or annulment left here before the other
    // company's commit (see pendientes::Anota), cleared by its own commit;
    // and whether they stay for the next opening or save: the other
    // company's side could not be put back after this database refused it.
    QStringList Pendientes;
    bool PendienteQueda = false;

    // What the last failed call left: the first native error and the text.
    long Nativo = 0;
    QString TextoError;
};

namespace grabacion {

// This database's mark, drawn from its own (TA_MARCA_BASE, which the schema
// and the opening of an earlier database make): negative, as a copy's rows
// carry it in IDINSERT. A database that holds none yet (a server's) makes it
// here when no transaction is open, never inside one: a rollback would take
// it from the copies it marked. One that cannot keep it marks by its name,
// as earlier builds did. Read once per save, before its transaction.
qint64 MarcaDeCopia();

// Opens the registered database of a company on gBaseRegistrada. Only what
// this lookup reads counts: a name the file does not hold, or a database
// that does not open, is no connection, never the previous lookup's server.
bool ConectaRegistrada(const QString &empresa);

// Every row of V_MV_STOCK a condition names, each as its columns and
// values, but the ID and the parts of the origin's number, which the
// database gives; false when they could not be read.
bool LeeFilasEnteras(DB_Dll &db, const QString &condicion, QList<QList<QPair<QString, QVariant>>> &filas);

// The rows a query names, "ARTICLE|quantity" (the quantity times signo),
// sorted, and their IDs when asked; false when the query could not be read.
bool LeeFilas(DB_Dll &db, const QString &sql, double signo, QStringList &filas, QStringList *ids = nullptr);

// "ID IN (...)" of row IDs.
QString PorId(const QStringList &ids);

// One statement on `db`; false when the connection reported an error.
bool Ejecuta(DB_Dll &db, const QString &sql);

// The rows of V_MV_STOCK a condition names on `db`.
int Cuenta(DB_Dll &db, const QString &condicion);

// Runs `cambia` on a company's registered database in a transaction of its
// own, under its lock: true only when `cambia` found the rows as they must
// be and the commit went through; anything short of that is rolled back.
bool EnLaEmpresa(const QString &empresa, const std::function<bool(DB_Dll &)> &cambia);

// Writes rows read by LeeFilasEnteras back as they were, each under a new
// ID (given back in `ids`).
bool Reinserta(DB_Dll &db, const QList<QList<QPair<QString, QVariant>>> &filas, QStringList &ids);

// The kept balances on `db` of `articulos` ("ARTICLE|..." rows, as LeeFilas
// gives them): by warehouse and unit, and by lot, serial and position; each
// keyed by what a person is told of it, then (after a 0x1F) its unit where
// one is kept. False when they could not be read.
bool Saldos(DB_Dll &db, const QStringList &articulos, QMap<QString, double> &saldos);

// Why a change cannot leave the balances `despues` where they stood at
// `antes` (empty when it can): one below zero and lower than it was, as the
// save's own guard weighs a lot. Putting a copy back there cannot take what
// that company issued since; finishing a save here cannot take what this
// company no longer holds.
QString BajoCeroQueDeja(const QMap<QString, double> &antes, const QMap<QString, double> &despues);

// The program's mode word an audit row names, changed for one audit
// statement and put back when it ends: in request mode the row names the
// voucher's own origin, not the one of the request the window was opened
// for.
class PalabraDeAuditoria {
public:
    PalabraDeAuditoria(bool cambia, const QString &palabra) : antes_(ModGlobal::gParametroAdicional)
    {
        if (cambia)
            ModGlobal::gParametroAdicional = palabra;
    }
    ~PalabraDeAuditoria() { ModGlobal::gParametroAdicional = antes_; }
    PalabraDeAuditoria(const PalabraDeAuditoria &) = delete;
    PalabraDeAuditoria &operator=(const PalabraDeAuditoria &) = delete;

private:
    QString antes_;
};

} // namespace grabacion
