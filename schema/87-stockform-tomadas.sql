-- The request lines each request voucher took, written by every save of the
-- voucher and never taken back by a later one: an order whose rows a change
-- deleted stays taken by its voucher (its lines pending again), so a row
-- typed back of its article names its line again, and the voucher's own
-- lines are never another station's. Run again, it changes nothing.
CREATE TABLE IF NOT EXISTS SPNL_LINEASTOMADAS (
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    NroSolicitud varchar(13) COLLATE SUITE NOT NULL,
    Secuencia integer NOT NULL,
    PRIMARY KEY (IdComprobante, NroSolicitud, Secuencia)
);
