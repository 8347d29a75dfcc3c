-- Each stock voucher's place in time: the ID of the first row its first
-- save wrote. A later save deletes the voucher's rows and writes them again
-- under new IDs, but its place stays, so what stood before or after a count
-- is read by the places of the vouchers, never by the IDs their rows were
-- last written under. Every row of a voucher has an ID at or above its
-- place. A place is given by the row's own insert, whatever road wrote it.
-- Run again, it changes nothing; on a database made before it, the vouchers
-- stored then get the place of their lowest row, the order they stand in.
CREATE TABLE IF NOT EXISTS STK_LUGAR_CPTE (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    Lugar integer NOT NULL,
    PRIMARY KEY (TC, IdComprobante)
);
INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar)
    SELECT TC, IdComprobante, MIN(ID) FROM V_MV_STOCK m
    WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE l WHERE l.TC = m.TC AND l.IdComprobante = m.IdComprobante)
    GROUP BY TC, IdComprobante;
CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_LUGAR_AI AFTER INSERT ON V_MV_STOCK
WHEN NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante)
BEGIN
    INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar) VALUES (NEW.TC, NEW.IdComprobante, NEW.ID);
END;
