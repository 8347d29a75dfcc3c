-- What each count line's balance held just before the line's place, kept
-- beside the rows: a count called up or saved again reads it by key, at
-- the cost of its own lines, however much history stands on either side
-- of it (stockform/FrmMvStock_Conteo.h).
-- A count row (TC 'SI') first written at its own ID takes its balance as
-- the lot balances hold it just before the row is written: every live row
-- stands before a row just written. A balance is the row's
-- article and warehouse, its lot and serial number (blank: any) and its
-- position (blank: none), trimmed. Cantidad is what the live rows of that
-- balance placed before Lugar hold in the article's unit, each by the
-- factor it was posted with; every write, change, annulment or deletion of
-- a row, and every place a save carries, moves the kept figures it stands
-- before, so each keeps meaning just that. A count row written again at the
-- place it carries finds its figure kept there.
-- On a database made before it, the opening builds it from the rows
-- (ado/Schema.cpp); a reader finding no figure for a place reads the rows.
CREATE TABLE IF NOT EXISTS STK_SALDO_CONTEO (
    IdArticulo varchar(35) COLLATE SUITE NOT NULL,
    IdDeposito varchar(4) COLLATE SUITE NOT NULL,
    Lugar float NOT NULL,
    NroLote varchar(25) COLLATE SUITE NOT NULL,
    NroSerie varchar(25) COLLATE SUITE NOT NULL,
    IdPosicion varchar(15) COLLATE SUITE NOT NULL,
    Cantidad float NOT NULL,
    PRIMARY KEY (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion)
);
-- Each live movement row with its balance's key, its place and its figure
-- in the article's unit (by the factor it was posted with; a row the lot
-- balances have not taken yet, by the one they will take).
DROP VIEW IF EXISTS STK_MV_STOCK_EN_ARTICULO;
CREATE VIEW STK_MV_STOCK_EN_ARTICULO AS
SELECT m.ID, m.TC, m.IdArticulo, m.IdDeposito, TRIM(COALESCE(m.NroLote, '')) AS NroLote,
    TRIM(COALESCE(m.NroSerie, '')) AS NroSerie, TRIM(COALESCE(m.IdPosicion, '')) AS IdPosicion,
    COALESCE(p.Lugar, m.ID) AS Lugar,
    COALESCE(m.CantidadUD, m.Cantidad) * COALESCE(k.FACTOR, (SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(m.IdUnidadBase), ''), RTRIM(m.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = m.IdArticulo), 1.0) AS Cantidad
FROM V_MV_STOCK m LEFT JOIN STK_SERIES_Y_LOTES_MOV k ON k.ID = m.ID LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID
WHERE COALESCE(m.Anulado, 0) = 0;
-- Each count row's balance at its place, summed from the rows: in one
-- ordered pass over each balance's rows, a running sum of the rows up to
-- the place less those at the place itself (the count's own and any
-- beside it), so building every count's figure grows with the rows, not
-- with counts times history. A lot or serial left blank takes every lot or
-- serial: each shape of count row reads the rows of the articles counted
-- that way, summed by its own balance.
DROP VIEW IF EXISTS STK_SALDO_CONTEO_DE_FILAS;
CREATE VIEW STK_SALDO_CONTEO_DE_FILAS AS
SELECT DISTINCT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad FROM (
    SELECT * FROM (SELECT f.TC, f.IdArticulo, f.IdDeposito, f.Lugar, f.NroLote, f.NroSerie, f.IdPosicion,
            COALESCE(SUM(f.Cantidad) OVER w - SUM(f.Cantidad) OVER (w RANGE BETWEEN CURRENT ROW AND CURRENT ROW), 0) AS Cantidad
        FROM STK_MV_STOCK_EN_ARTICULO f
        WHERE f.IdArticulo IN (SELECT c.IdArticulo FROM V_MV_STOCK c WHERE c.TC = 'SI' AND COALESCE(c.Anulado, 0) = 0
            AND TRIM(COALESCE(c.NroLote, '')) = '' AND TRIM(COALESCE(c.NroSerie, '')) = '')
        WINDOW w AS (PARTITION BY f.IdArticulo COLLATE SUITE, f.IdDeposito COLLATE SUITE, f.IdPosicion COLLATE SUITE
            ORDER BY f.Lugar))
    WHERE TC = 'SI' AND NroLote = '' AND NroSerie = ''
    UNION ALL
    SELECT * FROM (SELECT f.TC, f.IdArticulo, f.IdDeposito, f.Lugar, f.NroLote, f.NroSerie, f.IdPosicion,
            COALESCE(SUM(f.Cantidad) OVER w - SUM(f.Cantidad) OVER (w RANGE BETWEEN CURRENT ROW AND CURRENT ROW), 0) AS Cantidad
        FROM STK_MV_STOCK_EN_ARTICULO f
        WHERE f.IdArticulo IN (SELECT c.IdArticulo FROM V_MV_STOCK c WHERE c.TC = 'SI' AND COALESCE(c.Anulado, 0) = 0
            AND TRIM(COALESCE(c.NroLote, '')) <> '' AND TRIM(COALESCE(c.NroSerie, '')) = '')
        WINDOW w AS (PARTITION BY f.IdArticulo COLLATE SUITE, f.IdDeposito COLLATE SUITE, f.IdPosicion COLLATE SUITE, f.NroLote COLLATE SUITE
            ORDER BY f.Lugar))
    WHERE TC = 'SI' AND NroLote <> '' AND NroSerie = ''
    UNION ALL
    SELECT * FROM (SELECT f.TC, f.IdArticulo, f.IdDeposito, f.Lugar, f.NroLote, f.NroSerie, f.IdPosicion,
            COALESCE(SUM(f.Cantidad) OVER w - SUM(f.Cantidad) OVER (w RANGE BETWEEN CURRENT ROW AND CURRENT ROW), 0) AS Cantidad
        FROM STK_MV_STOCK_EN_ARTICULO f
        WHERE f.IdArticulo IN (SELECT c.IdArticulo FROM V_MV_STOCK c WHERE c.TC = 'SI' AND COALESCE(c.Anulado, 0) = 0
            AND TRIM(COALESCE(c.NroLote, '')) = '' AND TRIM(COALESCE(c.NroSerie, '')) <> '')
        WINDOW w AS (PARTITION BY f.IdArticulo COLLATE SUITE, f.IdDeposito COLLATE SUITE, f.IdPosicion COLLATE SUITE, f.NroSerie COLLATE SUITE
            ORDER BY f.Lugar))
    WHERE TC = 'SI' AND NroLote = '' AND NroSerie <> ''
    UNION ALL
    SELECT * FROM (SELECT f.TC, f.IdArticulo, f.IdDeposito, f.Lugar, f.NroLote, f.NroSerie, f.IdPosicion,
            COALESCE(SUM(f.Cantidad) OVER w - SUM(f.Cantidad) OVER (w RANGE BETWEEN CURRENT ROW AND CURRENT ROW), 0) AS Cantidad
        FROM STK_MV_STOCK_EN_ARTICULO f
        WHERE f.IdArticulo IN (SELECT c.IdArticulo FROM V_MV_STOCK c WHERE c.TC = 'SI' AND COALESCE(c.Anulado, 0) = 0
            AND TRIM(COALESCE(c.NroLote, '')) <> '' AND TRIM(COALESCE(c.NroSerie, '')) <> '')
        WINDOW w AS (PARTITION BY f.IdArticulo COLLATE SUITE, f.IdDeposito COLLATE SUITE, f.IdPosicion COLLATE SUITE, f.NroLote COLLATE SUITE, f.NroSerie COLLATE SUITE
            ORDER BY f.Lugar))
    WHERE TC = 'SI' AND NroLote <> '' AND NroSerie <> '');
INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
    SELECT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad FROM STK_SALDO_CONTEO_DE_FILAS;
-- Stock balances recounted from the rows (43-stock-saldos.sql): these too.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_RECALCULO AFTER INSERT ON STK_RECALCULO_SALDOS
BEGIN
    DELETE FROM STK_SALDO_CONTEO;
    INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
        SELECT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad FROM STK_SALDO_CONTEO_DE_FILAS;
END;
-- The lot balances by a count row's balance, trimmed: what a count row's
-- balance holds is read by key, however many lots or serials its article
-- keeps.
CREATE INDEX IF NOT EXISTS IX_STK_SERIES_Y_LOTES_CONTEO ON STK_SERIES_Y_LOTES (IdArticulo, IdDeposito,
    TRIM(COALESCE(IdPosicion, '')) COLLATE SUITE, TRIM(COALESCE(NroLote, '')) COLLATE SUITE,
    TRIM(COALESCE(NroSerie, '')) COLLATE SUITE);
-- What the lot balances hold at the balance of the count row being
-- written, taken before any trigger of the row runs: the row's own
-- triggers fire in no order the figure may depend on (the engine's column
-- checks rewrite a row just written, and that rewrite moves the lot
-- balances before or after their own insert trigger took the row). One row,
-- taken by the row's insert trigger.
CREATE TABLE IF NOT EXISTS STK_SALDO_CONTEO_ENTRANTE (
    Clave integer PRIMARY KEY,
    Cantidad float NOT NULL
);
-- A lot or serial left blank takes every lot or serial; a serial named
-- without its lot is read apart for rows without a lot and with one, so
-- each read goes by the index above.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_BI BEFORE INSERT ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0 AND NEW.TC = 'SI'
BEGIN
    INSERT OR REPLACE INTO STK_SALDO_CONTEO_ENTRANTE (Clave, Cantidad)
        SELECT 1, COALESCE(CASE WHEN TRIM(COALESCE(NEW.NroLote, '')) <> '' AND TRIM(COALESCE(NEW.NroSerie, '')) <> '' THEN
            (SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE
                AND TRIM(COALESCE(s.NroLote, '')) = TRIM(COALESCE(NEW.NroLote, '')) COLLATE SUITE
                AND TRIM(COALESCE(s.NroSerie, '')) = TRIM(COALESCE(NEW.NroSerie, '')) COLLATE SUITE)
        WHEN TRIM(COALESCE(NEW.NroLote, '')) <> '' THEN
            (SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE
                AND TRIM(COALESCE(s.NroLote, '')) = TRIM(COALESCE(NEW.NroLote, '')) COLLATE SUITE)
        WHEN TRIM(COALESCE(NEW.NroSerie, '')) <> '' THEN
            COALESCE((SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE
                AND TRIM(COALESCE(s.NroLote, '')) = '' COLLATE SUITE
                AND TRIM(COALESCE(s.NroSerie, '')) = TRIM(COALESCE(NEW.NroSerie, '')) COLLATE SUITE), 0)
            + COALESCE((SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE
                AND TRIM(COALESCE(s.NroLote, '')) > '' COLLATE SUITE
                AND TRIM(COALESCE(s.NroSerie, '')) = TRIM(COALESCE(NEW.NroSerie, '')) COLLATE SUITE), 0)
        ELSE
            (SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE) END, 0);
END;
-- A row written stands at its own ID, after every kept place but one a
-- deleted row's ID is used again for; a count row's balance is kept there.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_AI AFTER INSERT ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad + COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID), 0)
        WHERE IdArticulo = NEW.IdArticulo AND IdDeposito = NEW.IdDeposito AND Lugar > NEW.ID
        AND (NroLote = '' OR NroLote = TRIM(COALESCE(NEW.NroLote, ''))) AND (NroSerie = '' OR NroSerie = TRIM(COALESCE(NEW.NroSerie, '')))
        AND IdPosicion = TRIM(COALESCE(NEW.IdPosicion, ''));
    INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
        SELECT NEW.IdArticulo, NEW.IdDeposito, NEW.ID, TRIM(COALESCE(NEW.NroLote, '')), TRIM(COALESCE(NEW.NroSerie, '')),
            TRIM(COALESCE(NEW.IdPosicion, '')), e.Cantidad
        FROM STK_SALDO_CONTEO_ENTRANTE e WHERE e.Clave = 1 AND NEW.TC = 'SI';
    DELETE FROM STK_SALDO_CONTEO_ENTRANTE WHERE NEW.TC = 'SI';
END;
-- A row deleted, or changed, leaves every kept place after its own.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_BD BEFORE DELETE ON V_MV_STOCK
WHEN COALESCE(OLD.Anulado, 0) = 0
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad - COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID), 0)
        WHERE IdArticulo = OLD.IdArticulo AND IdDeposito = OLD.IdDeposito
        AND Lugar > (SELECT f.Lugar FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID)
        AND (NroLote = '' OR NroLote = TRIM(COALESCE(OLD.NroLote, ''))) AND (NroSerie = '' OR NroSerie = TRIM(COALESCE(OLD.NroSerie, '')))
        AND IdPosicion = TRIM(COALESCE(OLD.IdPosicion, ''));
END;
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_BU BEFORE UPDATE OF IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
WHEN COALESCE(OLD.Anulado, 0) = 0
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad - COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID), 0)
        WHERE IdArticulo = OLD.IdArticulo AND IdDeposito = OLD.IdDeposito
        AND Lugar > (SELECT f.Lugar FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID)
        AND (NroLote = '' OR NroLote = TRIM(COALESCE(OLD.NroLote, ''))) AND (NroSerie = '' OR NroSerie = TRIM(COALESCE(OLD.NroSerie, '')))
        AND IdPosicion = TRIM(COALESCE(OLD.IdPosicion, ''));
END;
-- Changed, it stands there again by the factor the lot balances take for it.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_AU AFTER UPDATE OF IdArticulo, IdDeposito, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Anulado, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
WHEN COALESCE(NEW.Anulado, 0) = 0
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad + COALESCE(NEW.CantidadUD, NEW.Cantidad) * COALESCE((SELECT CASE WHEN COALESCE(RTRIM(a.IdUnidad), '') = '' OR a.IdUnidad = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) THEN 1.0 ELSE COALESCE(
            (SELECT d.Coeficiente FROM S_TA_EQUIV d WHERE d.IdArticulo = a.IdArticulo AND d.IDUNIDAD = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND d.IDUNIDAD_EQUIV = a.IdUnidad),
            (SELECT 1.0 / r.Coeficiente FROM S_TA_EQUIV r WHERE r.IdArticulo = a.IdArticulo AND r.IDUNIDAD = a.IdUnidad AND r.IDUNIDAD_EQUIV = COALESCE(NULLIF(RTRIM(NEW.IdUnidadBase), ''), RTRIM(NEW.IdUnidad)) AND r.Coeficiente <> 0),
            1.0) END FROM V_MA_ARTICULOS a WHERE a.IdArticulo = NEW.IdArticulo), 1.0)
        WHERE IdArticulo = NEW.IdArticulo AND IdDeposito = NEW.IdDeposito
        AND Lugar > COALESCE((SELECT p.Lugar FROM STK_LUGAR_FILA p WHERE p.ID = NEW.ID), NEW.ID)
        AND (NroLote = '' OR NroLote = TRIM(COALESCE(NEW.NroLote, ''))) AND (NroSerie = '' OR NroSerie = TRIM(COALESCE(NEW.NroSerie, '')))
        AND IdPosicion = TRIM(COALESCE(NEW.IdPosicion, ''));
END;
-- A row given the place its save carries moves back from its own ID to
-- it: the kept places between now stand after it. A count row's balance
-- is kept at the place it carries, not at its ID.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_LUGAR_AI AFTER INSERT ON STK_LUGAR_FILA
BEGIN
    DELETE FROM STK_SALDO_CONTEO WHERE IdArticulo = (SELECT f.IdArticulo FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID AND f.TC = 'SI')
        AND IdDeposito = (SELECT f.IdDeposito FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID) AND Lugar = NEW.ID
        AND NroLote = (SELECT f.NroLote FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID)
        AND NroSerie = (SELECT f.NroSerie FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID)
        AND IdPosicion = (SELECT f.IdPosicion FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID);
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad + COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID), 0)
        WHERE IdArticulo = (SELECT f.IdArticulo FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID)
        AND IdDeposito = (SELECT f.IdDeposito FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID)
        AND Lugar > NEW.Lugar AND Lugar <= NEW.ID
        AND (NroLote = '' OR NroLote = (SELECT f.NroLote FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID))
        AND (NroSerie = '' OR NroSerie = (SELECT f.NroSerie FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID))
        AND IdPosicion = (SELECT f.IdPosicion FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = NEW.ID);
END;
-- A place taken off a row that stays moves it back to its own ID (a row
-- deleted has left every kept place already).
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_LUGAR_AD AFTER DELETE ON STK_LUGAR_FILA
BEGIN
    UPDATE STK_SALDO_CONTEO SET Cantidad = Cantidad - COALESCE((SELECT f.Cantidad FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID), 0)
        WHERE IdArticulo = (SELECT f.IdArticulo FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID)
        AND IdDeposito = (SELECT f.IdDeposito FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID)
        AND Lugar > OLD.Lugar AND Lugar <= OLD.ID
        AND (NroLote = '' OR NroLote = (SELECT f.NroLote FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID))
        AND (NroSerie = '' OR NroSerie = (SELECT f.NroSerie FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID))
        AND IdPosicion = (SELECT f.IdPosicion FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.ID = OLD.ID);
END;
