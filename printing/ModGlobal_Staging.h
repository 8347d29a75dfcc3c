#pragma once
// Print staging of vouchers: the print image of one voucher, a range or a
// list of vouchers written into the per-station staging tables Aux_MV_Cpte
// (one row per printed line) and AUX_MV_CPTEQR (the pictures), from which
// the voucher reports print. A caller stages, then prints or exports
// through the dispatcher while the station's rows are there.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "printing/ModGlobal_Reportes.h"  // ClaveEstacion, the key of the staging rows

namespace ado {
class Field;
}

namespace ModGlobal {

// Stages the vouchers of V_MV_CPTE chosen by ListaComprobantes (identity
// literals), else ListaIds (ids; TC "Todo" takes the type of the single id),
// else the range Desde..Hasta. TC comes back normalised. Unless Acumula is
// set, the station's earlier rows are deleted first. A non-empty IdTarea
// stages only that task (with the pictures, pending order lines, amount in
// words and payment terms). Statements that fail are written to the error
// log and the operator is told once at the end of the run.
void GeneraAuxiliarComprobantes(QString &TC, const QString &SucursalDesde, const QString &NumeroDesde,
                                const QString &LetraDesde, const QString &ComplementoDesde, qint16 FilasSeccion,
                                const QString &SucursalHasta = QString(), const QString &NumeroHasta = QString(),
                                const QString &LetraHasta = QString(), const QString &ComplementoHasta = QString(),
                                const QString &ListaIds = QString(), const QString &ListaComprobantes = QString(),
                                const QString &IdTarea = QString(), bool Acumula = false);

// Splits a "|"-separated list into its trimmed entries; the list always ends
// with one empty element.
void Cuenta_Series_Y_Lotes(const QString &Texto, QStringList &Lista);
// The lots whose paired serial-list entry is a positive number, each
// followed by a blank. Lotes comes back without its CHR(255) marks.
QString Cuenta_Series_Lotes(QString &Lotes, const QString &Series);

// Repairs the accented vowels of a rich text stored without its escapes.
QString ReemplazaAcentosRtf(QString &Texto);

// Loads a file into a binary field: at once, or appended in pieces of at
// most 1024 bytes. A file that cannot be read leaves the field as it was.
void CargaArchivoEnCampo(ado::Field &Campo, const QString &Ruta);
void CargaArchivoEnCampoPorPartes(ado::Field &Campo, const QString &Ruta);

} // namespace ModGlobal
