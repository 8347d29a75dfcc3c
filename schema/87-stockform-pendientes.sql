-- What a transfer's save or annulment leaves here before the other company's
-- commit: what that company's database held of the transfer's copy. It is
-- cleared by this database's own commit; one left behind names a save cut
-- short between the two commits, which the next opening or save puts right.
CREATE TABLE IF NOT EXISTS TA_COPIA_PENDIENTE (
    Clave varchar(20) NOT NULL PRIMARY KEY,
    Empresa varchar(100),
    TC varchar(4),
    IdComprobante varchar(13),
    Marca bigint,
    Deposito varchar(10),
    Reactiva int NOT NULL DEFAULT 0,
    Borra text,
    Ids text,
    Filas text,
    -- What finishes the save here from the copy there: the warehouse the
    -- transfer leaves here, and whether the voucher is new here.
    Origen varchar(10),
    Alta int NOT NULL DEFAULT 0
);
