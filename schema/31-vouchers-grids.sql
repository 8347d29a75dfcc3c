-- Voucher services: the real charges applied to accounts. (The line limit
-- of a voucher's printed form is read from TA_CONFIG_IMP_CPTE, 60-printing.)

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
