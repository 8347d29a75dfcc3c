-- Every movement's place in time. A voucher's place is where its earliest
-- row was first written (STK_LUGAR_CPTE), and each row's place is the
-- moment the row was first written: its own ID, or, for a row a later save
-- wrote again, the place the row had before (STK_LUGAR_FILA holds only
-- those). A save deletes a voucher's rows and writes them again under new
-- IDs: the save carries each line's place (stock/Stock_LugaresLlevados.h)
-- and writes it beside each row it writes again, in the same batch, so a
-- line called up keeps its place, its figures changed or not, a line typed
-- is a new movement, and a row derived from a line (a transfer's entry, an
-- input's consumption) takes the line's place under whatever number. Nothing
-- here guesses a place from figures: a row no save carries a place for (a
-- typed line, any other road) stands at its own ID, and what is deleted for
-- good leaves no place behind, its voucher's neither once its last row goes.
-- Every row's place is at or below its ID, so what stands after a place is
-- read from the rows above it.
-- Ultima is the ID of the last row written for the voucher, and Reescrito
-- says that a row of it stands apart from its first save's run of IDs.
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
-- The rows written again that keep a place before a given one, sought by
-- their place: what stood before an old count is read without its later
-- history.
CREATE INDEX IF NOT EXISTS IX_STK_LUGAR_FILA_LUGAR ON STK_LUGAR_FILA (Lugar);
-- A database kept by the build before rows had places of their own: each
-- row of a voucher stood where its voucher stood, written again or not (a
-- save that wrote nothing between its voucher's rows left it unmarked).
INSERT INTO STK_LUGAR_FILA (ID, Lugar)
    SELECT m.ID, l.Lugar FROM STK_LUGAR_CPTE l JOIN V_MV_STOCK m ON m.TC = l.TC AND m.IdComprobante = l.IdComprobante
    WHERE m.ID > l.Lugar AND NOT EXISTS (SELECT 1 FROM STK_LUGAR_FILA p WHERE p.ID = m.ID);
INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
    SELECT TC, IdComprobante, MIN(ID), MAX(ID), CASE WHEN MAX(ID) - MIN(ID) + 1 = COUNT(*) THEN 0 ELSE 1 END
    FROM V_MV_STOCK m
    WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE l WHERE l.TC = m.TC AND l.IdComprobante = m.IdComprobante)
    GROUP BY TC, IdComprobante;
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_AI;
-- A voucher's first row places it; each later row says how far it stands
-- from the run of IDs its voucher began with.
CREATE TRIGGER STK_MV_STOCK_LUGAR_AI AFTER INSERT ON V_MV_STOCK
BEGIN
    UPDATE STK_LUGAR_CPTE SET Reescrito = CASE WHEN NEW.ID = Ultima + 1 THEN Reescrito ELSE 1 END, Ultima = NEW.ID
        WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante;
    INSERT INTO STK_LUGAR_CPTE (TC, IdComprobante, Lugar, Ultima, Reescrito)
        SELECT NEW.TC, NEW.IdComprobante, NEW.ID, NEW.ID, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_LUGAR_CPTE WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante);
END;
-- Earlier builds guessed, by its figures, which deleted row a written row
-- replaced; a save now carries each row's place itself.
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_CEDE;
-- A deleted row's place goes with it, and a voucher's with its last row: a
-- save writes its rows again with the places it carries, and a voucher
-- deleted for good and written again under its number is a new one.
DROP TRIGGER IF EXISTS STK_MV_STOCK_LUGAR_AD;
CREATE TRIGGER STK_MV_STOCK_LUGAR_AD AFTER DELETE ON V_MV_STOCK
BEGIN
    DELETE FROM STK_LUGAR_FILA WHERE ID = OLD.ID;
    DELETE FROM STK_LUGAR_CPTE WHERE TC = OLD.TC AND IdComprobante = OLD.IdComprobante
        AND NOT EXISTS (SELECT 1 FROM V_MV_STOCK WHERE TC = OLD.TC AND IdComprobante = OLD.IdComprobante);
END;
DROP TABLE IF EXISTS STK_LUGAR_BORRADA;
DROP TABLE IF EXISTS STK_LUGAR_BORRANDO;
-- What a balance's key holds above a place, read from the index alone.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_CLAVE_ID ON V_MV_STOCK
    (IdArticulo, IdDeposito, IdPosicion, ID, Anulado, NroLote, NroSerie, IdUnidad, IdUnidadBase, Cantidad, CantidadUD);
-- The packages, weight and volume a balance's rows held before a place (a
-- count to nothing takes them out), read from its rows that hold any, not
-- from every row of its article. The count's read names this condition as
-- it stands here.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_REFERENCIAS ON V_MV_STOCK (IdArticulo, IdDeposito, IdPosicion, ID)
    WHERE CANT_BL <> 0 OR CANT_KG <> 0 OR CANT_M3 <> 0;
