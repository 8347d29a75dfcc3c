-- Scanned documents of vouchers: one row per scanned file of a voucher,
-- keyed by the voucher's type (4 characters, padded) and 13-character id.
CREATE TABLE IF NOT EXISTS CTROL_ESCANEO (
    ID integer PRIMARY KEY AUTOINCREMENT,
    CPTE varchar(17) COLLATE SUITE NOT NULL,
    RutaArchivo varchar(255) COLLATE SUITE,
    FechaHora datetime
);
CREATE INDEX IF NOT EXISTS IX_CTROL_ESCANEO_CPTE ON CTROL_ESCANEO (CPTE);
