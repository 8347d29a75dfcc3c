-- Each stock voucher's place in time: the ID of the first row its first
-- save wrote. A later save deletes the voucher's rows and writes them again
-- under new IDs, but its place stays, so what stood before or after a count
-- is read by the places of the vouchers, never by the IDs their rows were
-- last written under. Every row of a voucher has an ID at or above its
-- place. A place is given by the row's own insert, whatever road wrote it.
-- Ultima is the ID of the last row written for the voucher, and Reescrito
-- says that a row of it was written apart from its first save's run of IDs:
-- only such a voucher can hold rows above the place of a voucher placed
-- after it, so "after a place" is the rows above it less theirs, each read
-- by key. Run again, it changes nothing; on a database made before it, the
-- vouchers stored then get the place of their lowest row, the order they
-- stand in.
CREATE TABLE IF NOT EXISTS STK_LUGAR_CPTE (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    Lugar integer NOT NULL,
    Ultima integer NOT NULL,
    Reescrito bit NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, IdComprobante)
);
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_CPTE_REESCRITO ON STK_LUGAR_CPTE (Ultima, Lugar) WHERE Reescrito = 1;
INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
    SELECT TC, IdComprobante, MIN(ID), MAX(ID), CASE WHEN MAX(ID) - MIN(ID) + 1 = COUNT(*) THEN 0 ELSE 1 END
    FROM V_MV_STOCK m
    WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE l WHERE l.TC = m.TC AND l.IdComprobante = m.IdComprobante)
    GROUP BY TC, IdComprobante;
CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_LUGAR_AI AFTER INSERT ON V_MV_STOCK
BEGIN
    UPDATE STK_LUGAR_CPTE SET Reescrito = CASE WHEN NEW.ID = Ultima + 1 THEN Reescrito ELSE 1 END, Ultima = NEW.ID
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante;
    INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
        SELECT NEW.TC, NEW.IdComprobante, NEW.ID, NEW.ID, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante);
END;
-- What a balance's key holds above a place, read from the index alone.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_CLAVE_ID ON V_MV_STOCK
    (IdArticulo, IdDeposito, IdPosicion, ID, Anulado, NroLote, NroSerie, IdUnidad, IdUnidadBase, Cantidad, CantidadUD);
