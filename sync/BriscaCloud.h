#pragma once
// A point of sale and the central server: the provisioning data the central
// server keeps for this installation, and the copy of a voucher addressed to
// this point of sale from its database on the central server into the main
// database.
#include <QString>
#include <functional>

class DB_Dll;

namespace BriscaCloud {

// Names the central server's provisioning agrees on. Installations whose
// central server uses other names set PANOL_CLAVE_INSTALACION (statistics
// key of the installation code), PANOL_PROC_INSTALACION (procedure),
// PANOL_PARAM_INSTALACION (its input parameter) and PANOL_FTP_LOCAL (the
// FTP server used when SERVERFTP_LOCAL is "SI").
QString ClaveInstalacion();
QString ProcedimientoInstalacion();
QString ParametroInstalacion();
QString ServidorFtpLocal();

// Asks the central server for this installation's FTP account and customer
// id (provisioning procedure) and for this point of sale's entry of its
// V_TA_TPV, and stores them in the statistics configuration (group "VPS").
// Stops without writing when the statistics database is closed, there is no
// installation code, the central server does not answer, or the procedure
// fails (stored values are never replaced by the empty outputs of a failed
// call). Leaves gBaseRemota() on the central server when it connected.
void ObtieneDatosRemotos();

// Copies the headers (V_MV_CPTE, every complement) and lines
// (V_MV_CPTEINSUMOS) of one voucher addressed to this point of sale's
// customer code from its database on the central server into the main
// database, in one transaction. True only when the header was found and
// every row was inserted; a failed insert rolls the copy back, shows
// "Error en base de datos ..." and gives False. Run-time errors reach the
// caller.
bool TransmiteComprobante(const QString &TC, const QString &IdComprobante);

// For the stock movement window: an origin voucher missing from the main
// database is fetched from the central server (statistics connection
// reopened first) and looked for again once. True when `existeLocal` finds
// it after the copy; a copy never repeats.
bool TraeOrigenDelCentral(const QString &TC, const QString &IdComprobante, const std::function<bool()> &existeLocal);

// The comma-separated column names of a table in the database of
// `Conexion` (its catalog gDBName), in the provider's order, without the
// excluded names (compared without regard to case); "[" "]" around each
// with ConCorchetes. Tipos receives the columns' ADO type numbers the same
// way. Empty when the table has no columns there. Errors go to the
// operator ("VerificaCampos"): Abort gives the empty list.
QString VerificaCampos(const QString &Tabla, DB_Dll &Conexion, const QString &Excluido1,
                       const QString &Excluido2, const QString &Excluido3, const QString &Excluido4,
                       bool ConCorchetes, QString &Tipos);

// The provisioning procedure's body for a central server on the embedded
// engine: looks the installation code up in its TA_INSTALACIONES.
// Registered once, on first use of ObtieneDatosRemotos.
void RegistraProcedimientoEmbebido();

} // namespace BriscaCloud
