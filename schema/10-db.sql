-- Database access: the rows written for the record (failed saves and voucher
-- actions) and the application users the connection and the log-in read.

-- One row per failed save, with the whole statement text that failed.
CREATE TABLE IF NOT EXISTS AUX_ERR (
    ID integer PRIMARY KEY AUTOINCREMENT,
    Proceso varchar(255) COLLATE SUITE NOT NULL,
    fecha datetime NOT NULL,
    Error integer NOT NULL,
    Descripcion varchar(250) COLLATE SUITE,
    Sql text COLLATE SUITE,
    PC varchar(50) COLLATE SUITE,
    Usuario varchar(50) COLLATE SUITE
);

-- Who did what to which voucher, when, from which computer and in which
-- program. No unique key on the business columns: two changes of one voucher
-- within a minute are two rows, not a duplicate voucher number.
CREATE TABLE IF NOT EXISTS V_MV_CPTEACCIONES (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE,
    IdComprobante varchar(13) COLLATE SUITE,
    IdComplemento integer DEFAULT 0,
    Tipo_accion varchar(2) COLLATE SUITE,
    FECHAHORA datetime,
    Usuario varchar(50) COLLATE SUITE,
    PC varchar(50) COLLATE SUITE,
    SYSTEMUSER varchar(255) COLLATE SUITE,
    Proceso varchar(255) COLLATE SUITE,
    ProcesoLote varchar(25) COLLATE SUITE,
    Cuenta varchar(15) COLLATE SUITE,
    NUMEROASIENTO integer
);
-- A voucher's audit rows, and the vouchers a batch process (a request's
-- confirmation under another number) names: both read by key on every save
-- of a request voucher.
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IdComprobante);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTEACCIONES_LOTE ON V_MV_CPTEACCIONES (TC, ProcesoLote);

-- Application users. ADMINISTRADOR holds 1 for an administrator.
CREATE TABLE IF NOT EXISTS TA_USUARIOS (
    NOMBRE varchar(50) COLLATE SUITE NOT NULL,
    Password varchar(255) COLLATE SUITE,
    SISTEMA varchar(20) COLLATE SUITE,
    ADMINISTRADOR integer DEFAULT 0,
    UNegocio varchar(4) COLLATE SUITE,
    IDDEPOSITO varchar(4) COLLATE SUITE,
    sucot varchar(4) COLLATE SUITE,
    letot varchar(1) COLLATE SUITE,
    eMail_Server varchar(255) COLLATE SUITE,
    email_usuario varchar(255) COLLATE SUITE,
    email_Password varchar(255) COLLATE SUITE,
    Email_Nombre varchar(255) COLLATE SUITE,
    email_ServerOtro varchar(255) COLLATE SUITE,
    GRUPO varchar(50) COLLATE SUITE,
    UNIQUE (NOMBRE, SISTEMA)
);
