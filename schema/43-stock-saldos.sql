-- Stock balances kept from the movement rows. Every statement here can run
-- again on a database that has them: a database file made before a change
-- of these triggers or views gets them anew, and its balances recomputed,
-- when it is next opened (ado/Schema.cpp).

-- Stock balances. They are tables kept by the triggers below on the movement
-- rows, in the same transaction, so a balance is read by its key instead of
-- grouping every movement: only rows not annulled count, in the base
-- quantity (CantidadUD, else Cantidad), under the unit of that quantity as
-- stored (IdUnidadBase, else IdUnidad; numeric codes keep their leading
-- blanks, trailing blanks do not count). A balance that comes back to zero
-- loses its row; a missing row reads as no stock, as the sum of no rows.
-- Inserting a row into STK_RECALCULO_SALDOS recomputes every balance from
-- the movements.

-- Balance per article, warehouse and the unit of the movements' base quantity.
CREATE TABLE IF NOT EXISTS STK_SALDOS (
    IDARTICULO varchar(35) COLLATE SUITE,
    IDDEPOSITO varchar(4) COLLATE SUITE,
    UNIDAD varchar(4) COLLATE SUITE,
    STOCK float NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_STK_SALDOS ON STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD);

-- Balance per article and warehouse in the base unit (installations that keep
-- stock in units and kilograms).
CREATE TABLE IF NOT EXISTS STK_STOCK_UDKG (
    IDARTICULO varchar(35) COLLATE SUITE,
    IDDEPOSITO varchar(4) COLLATE SUITE,
    CantidadUd float NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_STK_STOCK_UDKG ON STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO);

-- Balance per article, warehouse, lot, serial number and position, in the
-- article's own unit (V_MA_ARTICULOS.IdUnidad): the lot queries take no unit,
-- so a movement kept in another unit is converted through the article's
-- equivalences as it is posted (1 IDUNIDAD = Coeficiente IDUNIDAD_EQUIV, the
-- direct row first); without an equivalence it counts as it stands.
CREATE TABLE IF NOT EXISTS STK_SERIES_Y_LOTES (
    IdArticulo varchar(35) COLLATE SUITE,
    IdDeposito varchar(4) COLLATE SUITE,
    NroLote varchar(25) COLLATE SUITE,
    NroSerie varchar(25) COLLATE SUITE,
    IdPosicion varchar(15) COLLATE SUITE,
    CANTIDAD float NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_STK_SERIES_Y_LOTES ON STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion);
-- What stands at one position of a warehouse reads only that position's
-- lots and serials, not every place the article is kept at.
CREATE INDEX IF NOT EXISTS IX_STK_SERIES_Y_LOTES_POSICION ON STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, IdPosicion);

-- The factor each live movement row was taken to the article's unit with,
-- when it was posted (by the row's ID, for the article and the unit of its
-- base quantity): changing or removing the row takes off its lot balance
-- what it put on, whatever the equivalences say by then.
CREATE TABLE IF NOT EXISTS STK_SERIES_Y_LOTES_MOV (
    ID integer PRIMARY KEY,
    IdArticulo varchar(35) COLLATE SUITE,
    UNIDAD varchar(4) COLLATE SUITE,
    FACTOR float NOT NULL DEFAULT 1
);

-- Each change of a movement row takes its old quantity off its balances and
-- puts the new one on (a row is matched with IS, so a missing lot or serial
-- is a key of its own, as GROUP BY makes it). The lot balance of a changed
-- row is kept by one trigger of its own, so its old factor is read before
-- the new one is written.
CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_AI AFTER INSERT ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0
BEGIN
    INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) SELECT NEW.IdArticulo, NEW.IdDeposito, COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)), 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)));
    UPDATE STK_SALDOS SET STOCK = STOCK + COALESCE(NEW.CantidadUD, NEW.Cantidad) WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad));
    DELETE FROM STK_SALDOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND abs(STOCK) < 1e-9;
    INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) SELECT NEW.IdArticulo, NEW.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_STOCK_UDKG WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito);
    UPDATE STK_STOCK_UDKG SET CantidadUd = CantidadUd + COALESCE(NEW.CantidadUD, NEW.Cantidad) WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito;
    DELETE FROM STK_STOCK_UDKG WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND abs(CantidadUd) < 1e-9;
    INSERT OR REPLACE INTO STK_SERIES_Y_LOTES_MOV (ID, IdArticulo, UNIDAD, FACTOR) SELECT NEW.ID, NEW.IdArticulo, COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)), COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = NEW.IdArticulo), 1.0);
    INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) SELECT NEW.IdArticulo, NEW.IdDeposito, NEW.NroLote, NEW.NroSerie, NEW.IdPosicion, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion);
    UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = CANTIDAD + COALESCE(NEW.CantidadUD, NEW.Cantidad) * (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE ID = NEW.ID)
        WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion;
    DELETE FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion AND abs(CANTIDAD) < 1e-9;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_AD AFTER DELETE ON V_MV_STOCK
WHEN COALESCE(OLD.Anulado, 0) = 0
BEGIN
    INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) SELECT OLD.IdArticulo, OLD.IdDeposito, COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)), 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)));
    UPDATE STK_SALDOS SET STOCK = STOCK + -COALESCE(OLD.CantidadUD, OLD.Cantidad) WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad));
    DELETE FROM STK_SALDOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND abs(STOCK) < 1e-9;
    INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) SELECT OLD.IdArticulo, OLD.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_STOCK_UDKG WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito);
    UPDATE STK_STOCK_UDKG SET CantidadUd = CantidadUd + -COALESCE(OLD.CantidadUD, OLD.Cantidad) WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito;
    DELETE FROM STK_STOCK_UDKG WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND abs(CantidadUd) < 1e-9;
    INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) SELECT OLD.IdArticulo, OLD.IdDeposito, OLD.NroLote, OLD.NroSerie, OLD.IdPosicion, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion);
    UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = CANTIDAD - COALESCE(OLD.CantidadUD, OLD.Cantidad) * COALESCE(
            (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE ID = OLD.ID), COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = OLD.IdArticulo), 1.0))
        WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion;
    DELETE FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion AND abs(CANTIDAD) < 1e-9;
    DELETE FROM STK_SERIES_Y_LOTES_MOV WHERE ID = OLD.ID;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_AU_ANTES AFTER UPDATE OF IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
WHEN COALESCE(OLD.Anulado, 0) = 0
BEGIN
    INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) SELECT OLD.IdArticulo, OLD.IdDeposito, COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)), 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)));
    UPDATE STK_SALDOS SET STOCK = STOCK + -COALESCE(OLD.CantidadUD, OLD.Cantidad) WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad));
    DELETE FROM STK_SALDOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND abs(STOCK) < 1e-9;
    INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) SELECT OLD.IdArticulo, OLD.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_STOCK_UDKG WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito);
    UPDATE STK_STOCK_UDKG SET CantidadUd = CantidadUd + -COALESCE(OLD.CantidadUD, OLD.Cantidad) WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito;
    DELETE FROM STK_STOCK_UDKG WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND abs(CantidadUd) < 1e-9;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_AU_DESPUES AFTER UPDATE OF IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0
BEGIN
    INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK) SELECT NEW.IdArticulo, NEW.IdDeposito, COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)), 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)));
    UPDATE STK_SALDOS SET STOCK = STOCK + COALESCE(NEW.CantidadUD, NEW.Cantidad) WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad));
    DELETE FROM STK_SALDOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND UNIDAD IS COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND abs(STOCK) < 1e-9;
    INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) SELECT NEW.IdArticulo, NEW.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_STOCK_UDKG WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito);
    UPDATE STK_STOCK_UDKG SET CantidadUd = CantidadUd + COALESCE(NEW.CantidadUD, NEW.Cantidad) WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito;
    DELETE FROM STK_STOCK_UDKG WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND abs(CantidadUd) < 1e-9;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_AU_LOTES AFTER UPDATE OF IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
BEGIN
    INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) SELECT OLD.IdArticulo, OLD.IdDeposito, OLD.NroLote, OLD.NroSerie, OLD.IdPosicion, 0
        WHERE COALESCE(OLD.Anulado, 0) = 0 AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion);
    UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = CANTIDAD - COALESCE(OLD.CantidadUD, OLD.Cantidad) * COALESCE(
            (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE ID = OLD.ID), COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(OLD.IdUnidadBase), ''), RTRIM(OLD.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = OLD.IdArticulo), 1.0))
        WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion AND COALESCE(OLD.Anulado, 0) = 0;
    DELETE FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS OLD.IdArticulo AND IdDeposito IS OLD.IdDeposito AND NroLote IS OLD.NroLote AND NroSerie IS OLD.NroSerie AND IdPosicion IS OLD.IdPosicion AND abs(CANTIDAD) < 1e-9;
    DELETE FROM STK_SERIES_Y_LOTES_MOV WHERE ID = OLD.ID;
    INSERT OR REPLACE INTO STK_SERIES_Y_LOTES_MOV (ID, IdArticulo, UNIDAD, FACTOR) SELECT NEW.ID, NEW.IdArticulo, COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)), COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = NEW.IdArticulo), 1.0) WHERE COALESCE(NEW.Anulado, 0) = 0;
    INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD) SELECT NEW.IdArticulo, NEW.IdDeposito, NEW.NroLote, NEW.NroSerie, NEW.IdPosicion, 0
        WHERE COALESCE(NEW.Anulado, 0) = 0 AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion);
    UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = CANTIDAD + COALESCE(NEW.CantidadUD, NEW.Cantidad) * (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE ID = NEW.ID)
        WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion AND COALESCE(NEW.Anulado, 0) = 0;
    DELETE FROM STK_SERIES_Y_LOTES WHERE IdArticulo IS NEW.IdArticulo AND IdDeposito IS NEW.IdDeposito AND NroLote IS NEW.NroLote AND NroSerie IS NEW.NroSerie AND IdPosicion IS NEW.IdPosicion AND abs(CANTIDAD) < 1e-9;
END;

-- Packages per article and warehouse: the movements' CANT_BL, rows not
-- annulled, so the package stock a line kept in boxes shows is read by its
-- key instead of summing the article's history. Kept by triggers of their
-- own, which run only for rows that carry packages.
CREATE TABLE IF NOT EXISTS STK_SALDOS_BULTOS (
    IDARTICULO varchar(35) COLLATE SUITE,
    IDDEPOSITO varchar(4) COLLATE SUITE,
    CANT_BL integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_STK_SALDOS_BULTOS ON STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO);

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_BULTOS_AI AFTER INSERT ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0 AND COALESCE(NEW.CANT_BL, 0) <> 0
BEGIN
    INSERT INTO STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO, CANT_BL) SELECT NEW.IdArticulo, NEW.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito);
    UPDATE STK_SALDOS_BULTOS SET CANT_BL = CANT_BL + NEW.CANT_BL WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito;
    DELETE FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND abs(CANT_BL) < 1e-9;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_BULTOS_AD AFTER DELETE ON V_MV_STOCK
WHEN COALESCE(OLD.Anulado, 0) = 0 AND COALESCE(OLD.CANT_BL, 0) <> 0
BEGIN
    INSERT INTO STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO, CANT_BL) SELECT OLD.IdArticulo, OLD.IdDeposito, 0
        WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito);
    UPDATE STK_SALDOS_BULTOS SET CANT_BL = CANT_BL - OLD.CANT_BL WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito;
    DELETE FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND abs(CANT_BL) < 1e-9;
END;

CREATE TRIGGER IF NOT EXISTS STK_MV_STOCK_BULTOS_AU AFTER UPDATE OF IdArticulo, IdDeposito, CANT_BL, Anulado ON V_MV_STOCK
WHEN (COALESCE(OLD.Anulado, 0) = 0 AND COALESCE(OLD.CANT_BL, 0) <> 0) OR (COALESCE(NEW.Anulado, 0) = 0 AND COALESCE(NEW.CANT_BL, 0) <> 0)
BEGIN
    INSERT INTO STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO, CANT_BL) SELECT OLD.IdArticulo, OLD.IdDeposito, 0
        WHERE COALESCE(OLD.Anulado, 0) = 0 AND NOT EXISTS (SELECT 1 FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito);
    UPDATE STK_SALDOS_BULTOS SET CANT_BL = CANT_BL - COALESCE(OLD.CANT_BL, 0) WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND COALESCE(OLD.Anulado, 0) = 0;
    DELETE FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS OLD.IdArticulo AND IDDEPOSITO IS OLD.IdDeposito AND abs(CANT_BL) < 1e-9;
    INSERT INTO STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO, CANT_BL) SELECT NEW.IdArticulo, NEW.IdDeposito, 0
        WHERE COALESCE(NEW.Anulado, 0) = 0 AND NOT EXISTS (SELECT 1 FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito);
    UPDATE STK_SALDOS_BULTOS SET CANT_BL = CANT_BL + COALESCE(NEW.CANT_BL, 0) WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND COALESCE(NEW.Anulado, 0) = 0;
    DELETE FROM STK_SALDOS_BULTOS WHERE IDARTICULO IS NEW.IdArticulo AND IDDEPOSITO IS NEW.IdDeposito AND abs(CANT_BL) < 1e-9;
END;

-- The balances recomputed from the movements: for movement rows written
-- without the triggers (a database file of an earlier version, a repair).
CREATE TABLE IF NOT EXISTS STK_RECALCULO_SALDOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    Fecha datetime
);
CREATE TRIGGER IF NOT EXISTS STK_RECALCULO_SALDOS_AI AFTER INSERT ON STK_RECALCULO_SALDOS
BEGIN
    DELETE FROM STK_SALDOS;
    DELETE FROM STK_STOCK_UDKG;
    DELETE FROM STK_SERIES_Y_LOTES;
    DELETE FROM STK_SALDOS_BULTOS;
    INSERT INTO STK_SALDOS_BULTOS (IDARTICULO, IDDEPOSITO, CANT_BL)
    SELECT m.IdArticulo, m.IdDeposito, SUM(m.CANT_BL)
    FROM V_MV_STOCK m WHERE COALESCE(m.Anulado, 0) = 0 AND COALESCE(m.CANT_BL, 0) <> 0
    GROUP BY m.IdArticulo, m.IdDeposito
    HAVING abs(SUM(m.CANT_BL)) >= 1e-9;
    INSERT INTO STK_SALDOS (IDARTICULO, IDDEPOSITO, UNIDAD, STOCK)
    SELECT m.IdArticulo, m.IdDeposito, COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) COLLATE SUITE, SUM(COALESCE(m.CantidadUD, m.Cantidad))
    FROM V_MV_STOCK m WHERE COALESCE(m.Anulado, 0) = 0
    GROUP BY m.IdArticulo, m.IdDeposito, COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) COLLATE SUITE
    HAVING abs(SUM(COALESCE(m.CantidadUD, m.Cantidad))) >= 1e-9;
    INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd)
    SELECT m.IdArticulo, m.IdDeposito, SUM(COALESCE(m.CantidadUD, m.Cantidad))
    FROM V_MV_STOCK m WHERE COALESCE(m.Anulado, 0) = 0
    GROUP BY m.IdArticulo, m.IdDeposito
    HAVING abs(SUM(COALESCE(m.CantidadUD, m.Cantidad))) >= 1e-9;
    -- A row keeps the factor it was posted with while its article and unit
    -- stay; other live rows take today's.
    DELETE FROM STK_SERIES_Y_LOTES_MOV WHERE NOT EXISTS (SELECT 1 FROM V_MV_STOCK m WHERE m.ID = STK_SERIES_Y_LOTES_MOV.ID
        AND COALESCE(m.Anulado, 0) = 0 AND m.IdArticulo IS STK_SERIES_Y_LOTES_MOV.IdArticulo
        AND COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) IS STK_SERIES_Y_LOTES_MOV.UNIDAD);
    INSERT INTO STK_SERIES_Y_LOTES_MOV (ID, IdArticulo, UNIDAD, FACTOR)
    SELECT m.ID, m.IdArticulo, COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)), COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = m.IdArticulo), 1.0)
    FROM V_MV_STOCK m WHERE COALESCE(m.Anulado, 0) = 0 AND NOT EXISTS (SELECT 1 FROM STK_SERIES_Y_LOTES_MOV k WHERE k.ID = m.ID);
    INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, CANTIDAD)
    SELECT m.IdArticulo, m.IdDeposito, m.NroLote, m.NroSerie, m.IdPosicion, SUM(COALESCE(m.CantidadUD, m.Cantidad) * k.FACTOR)
    FROM V_MV_STOCK m JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID WHERE COALESCE(m.Anulado, 0) = 0
    GROUP BY m.IdArticulo, m.IdDeposito, m.NroLote, m.NroSerie, m.IdPosicion
    HAVING abs(SUM(COALESCE(m.CantidadUD, m.Cantidad) * k.FACTOR)) >= 1e-9;
END;

-- Balance per article, warehouse and unit: one row per unit, the balance
-- kept in that unit plus every balance of the article and warehouse kept in
-- another unit, converted through the article's equivalences (1 IDUNIDAD =
-- Coeficiente IDUNIDAD_EQUIV, read in both directions, the direct row first).
-- An article whose movements carry two base units thus reads one figure per
-- unit. A unit appears by its own balance row, else by the first balance
-- row that converts to it. A plain union over the balance table, so a filter
-- on article, warehouse and unit reaches its index in every branch;
-- equivalences and descriptions are read live.
CREATE VIEW IF NOT EXISTS STK_SALDOS_UNIDADES AS
/* view column types: STOCK=float */
SELECT b.IDARTICULO AS IDARTICULO, a.Descripcion AS Descripcion, b.IDDEPOSITO AS IDDEPOSITO,
       b.UNIDAD AS EQUIVALENCIA,
       (SELECT SUM(t.STOCK * CASE WHEN t.UNIDAD IS b.UNIDAD THEN 1.0 ELSE COALESCE(
                (SELECT d.Coeficiente FROM S_TA_EQUIV d
                 WHERE d.IdArticulo = t.IDARTICULO AND d.IDUNIDAD = t.UNIDAD AND d.IDUNIDAD_EQUIV = b.UNIDAD),
                (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r
                 WHERE r.IdArticulo = t.IDARTICULO AND r.IDUNIDAD = b.UNIDAD AND r.IDUNIDAD_EQUIV = t.UNIDAD
                   AND r.Coeficiente <> 0), 0) END)
        FROM STK_SALDOS t WHERE t.IDARTICULO IS b.IDARTICULO AND t.IDDEPOSITO IS b.IDDEPOSITO) AS STOCK
FROM STK_SALDOS b LEFT JOIN V_MA_ARTICULOS a ON a.IdArticulo = b.IDARTICULO
UNION ALL
SELECT b.IDARTICULO, a.Descripcion, b.IDDEPOSITO, e.IDUNIDAD_EQUIV,
       (SELECT SUM(t.STOCK * CASE WHEN t.UNIDAD IS e.IDUNIDAD_EQUIV THEN 1.0 ELSE COALESCE(
                (SELECT d.Coeficiente FROM S_TA_EQUIV d
                 WHERE d.IdArticulo = t.IDARTICULO AND d.IDUNIDAD = t.UNIDAD AND d.IDUNIDAD_EQUIV = e.IDUNIDAD_EQUIV),
                (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r
                 WHERE r.IdArticulo = t.IDARTICULO AND r.IDUNIDAD = e.IDUNIDAD_EQUIV AND r.IDUNIDAD_EQUIV = t.UNIDAD
                   AND r.Coeficiente <> 0), 0) END)
        FROM STK_SALDOS t WHERE t.IDARTICULO IS b.IDARTICULO AND t.IDDEPOSITO IS b.IDDEPOSITO)
FROM STK_SALDOS b
JOIN S_TA_EQUIV e ON e.IdArticulo = b.IDARTICULO AND e.IDUNIDAD = b.UNIDAD AND e.IDUNIDAD_EQUIV <> b.UNIDAD
LEFT JOIN V_MA_ARTICULOS a ON a.IdArticulo = b.IDARTICULO
WHERE NOT EXISTS (SELECT 1 FROM STK_SALDOS k WHERE k.IDARTICULO IS b.IDARTICULO AND k.IDDEPOSITO IS b.IDDEPOSITO
                                               AND k.UNIDAD = e.IDUNIDAD_EQUIV)
  AND NOT EXISTS (SELECT 1 FROM STK_SALDOS o WHERE o.IDARTICULO IS b.IDARTICULO AND o.IDDEPOSITO IS b.IDDEPOSITO
                                               AND o.rowid < b.rowid
                                               AND (EXISTS (SELECT 1 FROM S_TA_EQUIV c WHERE c.IdArticulo = o.IDARTICULO AND c.IDUNIDAD = o.UNIDAD
                                                 AND c.IDUNIDAD_EQUIV = e.IDUNIDAD_EQUIV)
                     OR EXISTS (SELECT 1 FROM S_TA_EQUIV c WHERE c.IdArticulo = o.IDARTICULO AND c.IDUNIDAD = e.IDUNIDAD_EQUIV
                                                    AND c.IDUNIDAD_EQUIV = o.UNIDAD AND c.Coeficiente <> 0)))
UNION ALL
SELECT b.IDARTICULO, a.Descripcion, b.IDDEPOSITO, e.IDUNIDAD,
       (SELECT SUM(t.STOCK * CASE WHEN t.UNIDAD IS e.IDUNIDAD THEN 1.0 ELSE COALESCE(
                (SELECT d.Coeficiente FROM S_TA_EQUIV d
                 WHERE d.IdArticulo = t.IDARTICULO AND d.IDUNIDAD = t.UNIDAD AND d.IDUNIDAD_EQUIV = e.IDUNIDAD),
                (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r
                 WHERE r.IdArticulo = t.IDARTICULO AND r.IDUNIDAD = e.IDUNIDAD AND r.IDUNIDAD_EQUIV = t.UNIDAD
                   AND r.Coeficiente <> 0), 0) END)
        FROM STK_SALDOS t WHERE t.IDARTICULO IS b.IDARTICULO AND t.IDDEPOSITO IS b.IDDEPOSITO)
FROM STK_SALDOS b
JOIN S_TA_EQUIV e ON e.IdArticulo = b.IDARTICULO AND e.IDUNIDAD_EQUIV = b.UNIDAD AND e.IDUNIDAD <> b.UNIDAD
                 AND e.Coeficiente <> 0
LEFT JOIN V_MA_ARTICULOS a ON a.IdArticulo = b.IDARTICULO
WHERE NOT EXISTS (SELECT 1 FROM S_TA_EQUIV d WHERE d.IdArticulo = b.IDARTICULO AND d.IDUNIDAD = b.UNIDAD
                                               AND d.IDUNIDAD_EQUIV = e.IDUNIDAD)
  AND NOT EXISTS (SELECT 1 FROM STK_SALDOS k WHERE k.IDARTICULO IS b.IDARTICULO AND k.IDDEPOSITO IS b.IDDEPOSITO
                                               AND k.UNIDAD = e.IDUNIDAD)
  AND NOT EXISTS (SELECT 1 FROM STK_SALDOS o WHERE o.IDARTICULO IS b.IDARTICULO AND o.IDDEPOSITO IS b.IDDEPOSITO
                                               AND o.rowid < b.rowid
                                               AND (EXISTS (SELECT 1 FROM S_TA_EQUIV c WHERE c.IdArticulo = o.IDARTICULO AND c.IDUNIDAD = o.UNIDAD
                                                 AND c.IDUNIDAD_EQUIV = e.IDUNIDAD)
                     OR EXISTS (SELECT 1 FROM S_TA_EQUIV c WHERE c.IdArticulo = o.IDARTICULO AND c.IDUNIDAD = e.IDUNIDAD
                                                    AND c.IDUNIDAD_EQUIV = o.UNIDAD AND c.Coeficiente <> 0)));
