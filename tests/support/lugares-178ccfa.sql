-- Every movement's place in time. A voucher's place is the ID of the first
-- row its first save wrote (STK_LUGAR_CPTE), and each row's place is the
-- moment the row was first written: its own ID, or, for a row a later save
-- wrote again, the place the row had before (STK_LUGAR_FILA holds only
-- those). A save deletes a voucher's rows and writes them again under new
-- IDs: each deleted row waits in STK_LUGAR_BORRADA with its place, and a row
-- the same save writes for the same balance (the same figures first) takes
-- it, so a row written again keeps its place, a row a later save adds
-- stands where it was added, and a row removed and typed again in a later
-- save is a new movement (what a save deleted, taken or not, goes when the
-- voucher's next save begins deleting). Every row's place is at or
-- below its ID, so what stands after a place is read from the rows above it.
-- Ultima is the ID of the last row written for the voucher, and Reescrito
-- says that a row of it was written apart from its first save's run of IDs.
-- Run again, it changes nothing; on a database made before it, the
-- vouchers stored then get the place of their lowest row, and the opening
-- places their rows as the build that wrote them read them (ado/Schema.cpp).
CREATE TABLE IF NOT EXISTS STK_LUGAR_CPTE (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    Lugar integer NOT NULL,
    Ultima integer NOT NULL,
    Reescrito bit NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, IdComprobante)
);
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_CPTE_REESCRITO ON STK_LUGAR_CPTE (Ultima, Lugar) WHERE Reescrito = 1;
CREATE TABLE IF NOT EXISTS STK_LUGAR_FILA (
    ID integer PRIMARY KEY,
    Lugar float NOT NULL
);
CREATE TABLE IF NOT EXISTS STK_LUGAR_BORRADA (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    IdArticulo varchar(35) COLLATE SUITE,
    IdDeposito varchar(4) COLLATE SUITE,
    IdPosicion varchar(15) COLLATE SUITE,
    NroLote varchar(25) COLLATE SUITE,
    NroSerie varchar(25) COLLATE SUITE,
    IdUnidad varchar(4) COLLATE SUITE,
    IdUnidadBase varchar(4) COLLATE SUITE,
    Cantidad float,
    CantidadUD float,
    Anulado bit,
    Lugar float NOT NULL,
    Tomada integer  -- the row of this save that takes the place
);
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_BORRADA ON STK_LUGAR_BORRADA (TC, IdComprobante, IdArticulo);
-- A row's balance among them, lot and serial too: a line of 2,000 lots seeks
-- its own instead of walking its article's.
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_BORRADA_CLAVE
    ON STK_LUGAR_BORRADA (TC, IdComprobante, IdArticulo, NroLote, NroSerie);
-- Each row a save writes finds the place it took by its own ID: without
-- this, every row walked all the rows its voucher's save deleted.
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_BORRADA_TOMADA ON STK_LUGAR_BORRADA (TC, IdComprobante, Tomada);
-- The vouchers whose last written change was a deletion: their save is
-- deleting, and the rows it writes next may take the deleted rows' places.
CREATE TABLE IF NOT EXISTS STK_LUGAR_BORRANDO (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    PRIMARY KEY (TC, IdComprobante)
);
-- A database kept by the build before rows had places of their own: each
-- row of a voucher written again stood where its voucher stood.
INSERT INTO STK_LUGAR_FILA (ID, Lugar)
    SELECT m.ID, l.Lugar FROM STK_LUGAR_CPTE l JOIN V_MV_STOCK m ON m.TC = l.TC AND m.IdComprobante = l.IdComprobante
    WHERE l.Reescrito = 1 AND m.ID > l.Lugar AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_FILA p WHERE p.ID = m.ID);
INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
    SELECT TC, IdComprobante, MIN(ID), MAX(ID), CASE WHEN MAX(ID) - MIN(ID) + 1 = COUNT(*) THEN 0 ELSE 1 END
    FROM V_MV_STOCK m
    WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE l WHERE l.TC = m.TC AND l.IdComprobante = m.IdComprobante)
    GROUP BY TC, IdComprobante;
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_AI;
-- A row takes the place of a deleted row of its balance, one with its very
-- figures first; a row that took one already (see the trigger below) keeps
-- it. The places taken stay beside the deleted rows until the voucher's
-- next save begins deleting.
CREATE TRIGGER STK_MV_STOCK_LUGAR_AI AFTER INSERT ON V_MV_STOCK
BEGIN
    UPDATE STK_LUGAR_CPTE SET Reescrito = CASE WHEN NEW.ID = Ultima + 1 THEN Reescrito ELSE 1 END, Ultima = NEW.ID
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante;
    INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
        SELECT NEW.TC, NEW.IdComprobante, NEW.ID, NEW.ID, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante);
    DELETE FROM STK_LUGAR_BORRANDO WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante;
    UPDATE STK_LUGAR_BORRADA SET Tomada = NEW.ID WHERE rowid = (
        SELECT b.rowid FROM STK_LUGAR_BORRADA b
        WHERE b.TC = NEW.TC AND b.IdComprobante = NEW.IdComprobante AND b.IdArticulo IS NEW.IdArticulo
            AND b.NroLote IS NEW.NroLote AND b.NroSerie IS NEW.NroSerie AND b.IdDeposito IS NEW.IdDeposito
            AND b.IdPosicion IS NEW.IdPosicion AND b.Tomada IS NULL
            AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_BORRADA y
                            WHERE y.TC = NEW.TC AND y.IdComprobante = NEW.IdComprobante AND y.Tomada = NEW.ID)
        ORDER BY (b.IdUnidad IS NEW.IdUnidad AND b.IdUnidadBase IS NEW.IdUnidadBase AND b.Cantidad IS NEW.Cantidad
                AND b.CantidadUD IS NEW.CantidadUD AND b.Anulado IS NEW.Anulado) DESC,
            b.Lugar, b.rowid
        LIMIT 1);
    INSERT OR REPLACE INTO STK_LUGAR_FILA (ID, Lugar)
        SELECT NEW.ID, Lugar FROM STK_LUGAR_BORRADA
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante AND Tomada = NEW.ID;
END;
-- A row written earlier in the same save that took, for want of its own,
-- the place of a deleted row with this row's very figures gives it up to
-- this one (marked meanwhile by its taker's ID made negative) and takes the
-- best place left, the one this row held included, or stands at its own
-- ID: so a line typed above a stored one of the same balance (the Insert
-- key) is the new movement, whatever order the save writes them in. Apart
-- from the trigger above, so a save that meets no such row pays only its
-- condition; either may fire first.
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_CEDE;
CREATE TRIGGER STK_MV_STOCK_LUGAR_CEDE AFTER INSERT ON V_MV_STOCK
WHEN EXISTS (
    SELECT 1 FROM STK_LUGAR_BORRADA b
    WHERE b.TC = NEW.TC AND b.IdComprobante = NEW.IdComprobante AND b.IdArticulo IS NEW.IdArticulo
        AND b.NroLote IS NEW.NroLote AND b.NroSerie IS NEW.NroSerie AND b.IdDeposito IS NEW.IdDeposito
        AND b.IdPosicion IS NEW.IdPosicion
        AND b.Tomada > 0 AND b.Tomada <> NEW.ID
        AND (b.IdUnidad IS NEW.IdUnidad AND b.IdUnidadBase IS NEW.IdUnidadBase AND b.Cantidad IS NEW.Cantidad
            AND b.CantidadUD IS NEW.CantidadUD AND b.Anulado IS NEW.Anulado))
BEGIN
    UPDATE STK_LUGAR_BORRADA SET Tomada = -Tomada WHERE rowid = (
        SELECT b.rowid FROM STK_LUGAR_BORRADA b CROSS JOIN V_MV_STOCK t
        WHERE b.TC = NEW.TC AND b.IdComprobante = NEW.IdComprobante AND b.IdArticulo IS NEW.IdArticulo
            AND b.NroLote IS NEW.NroLote AND b.NroSerie IS NEW.NroSerie AND b.IdDeposito IS NEW.IdDeposito
            AND b.IdPosicion IS NEW.IdPosicion
            AND b.Tomada > 0 AND b.Tomada <> NEW.ID AND t.ID = b.Tomada
            AND (b.IdUnidad IS NEW.IdUnidad AND b.IdUnidadBase IS NEW.IdUnidadBase AND b.Cantidad IS NEW.Cantidad
                AND b.CantidadUD IS NEW.CantidadUD AND b.Anulado IS NEW.Anulado)
            AND NOT (b.IdUnidad IS t.IdUnidad AND b.IdUnidadBase IS t.IdUnidadBase AND b.Cantidad IS t.Cantidad
                AND b.CantidadUD IS t.CantidadUD AND b.Anulado IS t.Anulado)
            AND NOT EXISTS (
                SELECT 1 FROM STK_LUGAR_BORRADA u
                WHERE u.TC = NEW.TC AND u.IdComprobante = NEW.IdComprobante AND u.IdArticulo IS NEW.IdArticulo
                    AND u.NroLote IS NEW.NroLote AND u.NroSerie IS NEW.NroSerie AND u.IdDeposito IS NEW.IdDeposito
                    AND u.IdPosicion IS NEW.IdPosicion
                    AND (u.Tomada IS NULL OR u.Tomada = NEW.ID)
                    AND (u.IdUnidad IS NEW.IdUnidad AND u.IdUnidadBase IS NEW.IdUnidadBase
                        AND u.Cantidad IS NEW.Cantidad AND u.CantidadUD IS NEW.CantidadUD AND u.Anulado IS NEW.Anulado))
        ORDER BY b.Lugar, b.rowid
        LIMIT 1);
    UPDATE STK_LUGAR_BORRADA SET Tomada = NULL
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante AND Tomada = NEW.ID
            AND (SELECT -x.Tomada FROM STK_LUGAR_BORRADA x
            WHERE x.TC = NEW.TC AND x.IdComprobante = NEW.IdComprobante AND x.Tomada < 0) IS NOT NULL;
    DELETE FROM STK_LUGAR_FILA WHERE ID = (SELECT -x.Tomada FROM STK_LUGAR_BORRADA x
            WHERE x.TC = NEW.TC AND x.IdComprobante = NEW.IdComprobante AND x.Tomada < 0);
    UPDATE STK_LUGAR_BORRADA SET Tomada = (SELECT -x.Tomada FROM STK_LUGAR_BORRADA x
            WHERE x.TC = NEW.TC AND x.IdComprobante = NEW.IdComprobante AND x.Tomada < 0)
    WHERE rowid = (
        SELECT b.rowid FROM STK_LUGAR_BORRADA x CROSS JOIN V_MV_STOCK t CROSS JOIN STK_LUGAR_BORRADA b
        WHERE x.TC = NEW.TC AND x.IdComprobante = NEW.IdComprobante AND x.Tomada < 0 AND t.ID = -x.Tomada
            AND b.TC = NEW.TC AND b.IdComprobante = NEW.IdComprobante AND b.IdArticulo IS NEW.IdArticulo
            AND b.NroLote IS NEW.NroLote AND b.NroSerie IS NEW.NroSerie AND b.IdDeposito IS NEW.IdDeposito
            AND b.IdPosicion IS NEW.IdPosicion AND b.Tomada IS NULL
        ORDER BY (b.IdUnidad IS t.IdUnidad AND b.IdUnidadBase IS t.IdUnidadBase AND b.Cantidad IS t.Cantidad
                AND b.CantidadUD IS t.CantidadUD AND b.Anulado IS t.Anulado) DESC,
            b.Lugar, b.rowid
        LIMIT 1);
    INSERT INTO STK_LUGAR_FILA (ID, Lugar)
        SELECT b.Tomada, b.Lugar FROM STK_LUGAR_BORRADA x CROSS JOIN STK_LUGAR_BORRADA b
        WHERE x.TC = NEW.TC AND x.IdComprobante = NEW.IdComprobante AND x.Tomada < 0
            AND b.TC = NEW.TC AND b.IdComprobante = NEW.IdComprobante AND b.Tomada = -x.Tomada;
    INSERT OR REPLACE INTO STK_LUGAR_FILA (ID, Lugar)
        SELECT NEW.ID, Lugar FROM STK_LUGAR_BORRADA
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante AND Tomada < 0;
    UPDATE STK_LUGAR_BORRADA SET Tomada = NEW.ID WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante AND Tomada < 0;
END;
-- The first row a save deletes clears what the voucher's last save left;
-- the test that this save is already deleting is read once, as the key
-- sought, so a later row seeks nothing instead of walking every row the
-- save has deleted so far.
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_AD;
CREATE TRIGGER STK_MV_STOCK_LUGAR_AD AFTER DELETE ON V_MV_STOCK
BEGIN
    DELETE FROM STK_LUGAR_BORRADA WHERE IdComprobante = OLD.IdComprobante
        AND TC = (SELECT OLD.TC WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_BORRANDO
                                                  WHERE TC = OLD.TC AND IdComprobante = OLD.IdComprobante));
    INSERT OR IGNORE INTO STK_LUGAR_BORRANDO (TC, IdComprobante) VALUES (OLD.TC, OLD.IdComprobante);
    INSERT INTO STK_LUGAR_BORRADA (TC, IdComprobante, IdArticulo, IdDeposito, IdPosicion, NroLote, NroSerie, IdUnidad,
                                   IdUnidadBase, Cantidad, CantidadUD, Anulado, Lugar)
        VALUES (OLD.TC, OLD.IdComprobante, OLD.IdArticulo, OLD.IdDeposito, OLD.IdPosicion, OLD.NroLote, OLD.NroSerie,
                OLD.IdUnidad, OLD.IdUnidadBase, OLD.Cantidad, OLD.CantidadUD, OLD.Anulado,
                IFNULL((SELECT Lugar FROM STK_LUGAR_FILA WHERE ID = OLD.ID), OLD.ID));
    DELETE FROM STK_LUGAR_FILA WHERE ID = OLD.ID;
END;
-- What a balance's key holds above a place, read from the index alone.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_CLAVE_ID ON V_MV_STOCK
    (IdArticulo, IdDeposito, IdPosicion, ID, Anulado, NroLote, NroSerie, IdUnidad, IdUnidadBase, Cantidad, CantidadUD);
