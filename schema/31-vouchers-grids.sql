-- Voucher services: print settings per voucher type (the line limit of the
-- printed form is read here) and the real charges applied to accounts.

-- Printer settings per voucher type, letter and station (USUARIO NULL: every
-- station). Several rows may match a type and letter: the lowest ID decides.
CREATE TABLE IF NOT EXISTS TA_CONFIG_IMP_CPTE (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE,
    LETRA varchar(1) COLLATE SUITE,
    USUARIO varchar(255) COLLATE SUITE,
    impresora varchar(255) COLLATE SUITE,
    CantCopias smallint DEFAULT 1,
    CantLineas smallint DEFAULT 0,
    DestinoDefault varchar(50) COLLATE SUITE
);

-- Real charges applied to accounts, with the balance still pending (Saldo
-- NULL: the whole amount is pending).
CREATE TABLE IF NOT EXISTS V_MV_CARGOSAPLICADOS (
    id integer PRIMARY KEY AUTOINCREMENT,
    CUENTA varchar(15) COLLATE SUITE,
    fecha datetime,
    Matricula varchar(20) COLLATE SUITE,
    concepto varchar(100) COLLATE SUITE,
    Importe money DEFAULT 0,
    Saldo money,
    Observaciones varchar(255) COLLATE SUITE
);
