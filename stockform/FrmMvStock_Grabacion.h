#pragma once
// The working values of one save or annulment of the stock movement window,
// read from the window when the routine starts and shared by the save, the
// copy into another company's database and the annulment.
#include "stockform/FrmMvStock.h"

#include "shell/ModGlobal_Run.h"

#include <QString>
#include <QStringList>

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
    // The copy into the other company's database was committed there.
    bool CopiaConfirmada = false;
    // Where the saved voucher's copy stands in the other database: its
    // warehouse and the warehouse it came from (empty until read, or for a
    // copy saved before rows named their origin).
    bool CopiaLeida = false;
    QString CopiaDeposito, CopiaOrigen;
    // The company whose database holds that copy, by the stored rows'
    // destination warehouse (empty when it went into one of this company's).
    QString EmpresaCopia;
    // The copy there flagged by a save that took the transfer elsewhere:
    // the condition naming its rows, to give it back if the save fails.
    QString CopiaRetirada;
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

    // What the last failed call left: the first native error and the text.
    long Nativo = 0;
    QString TextoError;
};

namespace grabacion {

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
