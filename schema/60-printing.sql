-- Voucher printing: the report catalogue, the printer settings of each
-- voucher type and station, the electronic vouchers, the VAT conditions,
-- the receipts applied to vouchers and the mail contacts of the accounts.

-- Report catalogue. NOMBRE is a report name ("FC-A", "STK5") or a station
-- key, "|" and a report name for one workstation's entry; one file per copy.
CREATE TABLE IF NOT EXISTS TA_REPORTES (
    NOMBRE varchar(400) COLLATE SUITE NOT NULL,
    Archivo varchar(255) COLLATE SUITE,
    Archivo2 varchar(255) COLLATE SUITE,
    Archivo3 varchar(255) COLLATE SUITE,
    Archivo4 varchar(255) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_TA_REPORTES_NOMBRE ON TA_REPORTES (NOMBRE);

-- Printer, copies, line count and default destination word of a voucher
-- type and letter on one station (USUARIO = station key) or on every
-- station (USUARIO NULL). ID is the reading order: where several rows
-- match a type and letter, the lowest decides the form's line limit.
CREATE TABLE IF NOT EXISTS TA_CONFIG_IMP_CPTE (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    LETRA varchar(1) COLLATE SUITE NOT NULL,
    USUARIO varchar(300) COLLATE SUITE,
    impresora varchar(255) COLLATE SUITE,
    CantCopias varchar(20) COLLATE SUITE,
    CantLineas varchar(20) COLLATE SUITE,
    DestinoDefault varchar(50) COLLATE SUITE
);

-- A row marks a voucher as electronic; Fecha_CPTE is its date.
CREATE TABLE IF NOT EXISTS V_MV_CPTE_ELECTRONICOS (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    Fecha_CPTE datetime,
    CAE varchar(20) COLLATE SUITE
);

CREATE TABLE IF NOT EXISTS TA_CONDIVA (
    Codigo varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SUITE
);

-- Receipts applied to vouchers: the receipt (tc, Sucursal, Numero, Letra)
-- and the voucher it paid (sucursal_origen, numero_origen, letra_origen).
CREATE TABLE IF NOT EXISTS mv_aplicacion (
    ID integer PRIMARY KEY AUTOINCREMENT,
    tc varchar(4) COLLATE SUITE NOT NULL,
    Sucursal varchar(4) COLLATE SUITE,
    Numero varchar(8) COLLATE SUITE,
    Letra varchar(1) COLLATE SUITE,
    tc_origen varchar(4) COLLATE SUITE,
    sucursal_origen varchar(4) COLLATE SUITE,
    numero_origen varchar(8) COLLATE SUITE,
    letra_origen varchar(1) COLLATE SUITE,
    Importe money DEFAULT 0,
    IDCOMPROBANTE varchar(13) COLLATE SUITE,
    TCO_ORIGEN varchar(4) COLLATE SUITE,
    IDCOMPROBANTE_ORIGEN varchar(13) COLLATE SUITE
);

-- Contacts of an account and which vouchers each one is mailed.
CREATE TABLE IF NOT EXISTS ma_contactos (
    ID integer PRIMARY KEY AUTOINCREMENT,
    CuentaRel varchar(15) COLLATE SUITE NOT NULL,
    Nombre varchar(100) COLLATE SUITE,
    EMail varchar(255) COLLATE SUITE,
    mailPGCB bit,
    MAILOT bit,
    MAILOC bit
);

-- Additional account data: the account's own mail address(es).
CREATE TABLE IF NOT EXISTS ma_cuentasadic (
    Codigo varchar(15) COLLATE SUITE NOT NULL PRIMARY KEY,
    mail varchar(255) COLLATE SUITE,
    ProveedorCompartido bit
);
