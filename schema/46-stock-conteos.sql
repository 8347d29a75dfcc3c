-- What each count line's balance held just before the line's place, kept
-- beside the rows: a count called up or saved again reads it by key, at
-- the cost of its own lines, however much history stands on either side
-- of it (stockform/FrmMvStock_Conteo.h).
-- A count row (TC 'SI') first written at its own ID takes, in its
-- statement, its balance as the lot balances hold it then, less itself:
-- every live row stands before a row just written. A balance is the row's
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
-- Each count row's balance at its place, summed from the rows.
DROP VIEW IF EXISTS STK_SALDO_CONTEO_DE_FILAS;
CREATE VIEW STK_SALDO_CONTEO_DE_FILAS AS
SELECT c.IdArticulo, c.IdDeposito, c.Lugar, c.NroLote, c.NroSerie, c.IdPosicion,
    COALESCE((SELECT SUM(f.Cantidad) FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.IdArticulo = c.IdArticulo
        AND f.IdDeposito = c.IdDeposito AND f.Lugar < c.Lugar AND (c.NroLote = '' OR f.NroLote = c.NroLote COLLATE SUITE)
        AND (c.NroSerie = '' OR f.NroSerie = c.NroSerie COLLATE SUITE) AND f.IdPosicion = c.IdPosicion COLLATE SUITE), 0) AS Cantidad
FROM (SELECT DISTINCT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion FROM STK_MV_STOCK_EN_ARTICULO
    WHERE TC = 'SI') c;
INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
    SELECT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad FROM STK_SALDO_CONTEO_DE_FILAS;
-- Stock balances recounted from the rows (43-stock-saldos.sql): these too.
CREATE TRIGGER IF NOT EXISTS STK_SALDO_CONTEO_RECALCULO AFTER INSERT ON STK_RECALCULO_SALDOS
BEGIN
    DELETE FROM STK_SALDO_CONTEO;
    INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
        SELECT IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad FROM STK_SALDO_CONTEO_DE_FILAS;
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
    -- The lot balances hold the row itself once their trigger took it (its
    -- factor kept).
    INSERT OR IGNORE INTO STK_SALDO_CONTEO (IdArticulo, IdDeposito, Lugar, NroLote, NroSerie, IdPosicion, Cantidad)
        SELECT NEW.IdArticulo, NEW.IdDeposito, NEW.ID, TRIM(COALESCE(NEW.NroLote, '')), TRIM(COALESCE(NEW.NroSerie, '')),
            TRIM(COALESCE(NEW.IdPosicion, '')),
            COALESCE((SELECT SUM(s.CANTIDAD) FROM STK_SERIES_Y_LOTES s WHERE s.IdArticulo = NEW.IdArticulo AND s.IdDeposito = NEW.IdDeposito
                AND (TRIM(COALESCE(NEW.NroLote, '')) = '' OR TRIM(s.NroLote) = TRIM(NEW.NroLote) COLLATE SUITE)
                AND (TRIM(COALESCE(NEW.NroSerie, '')) = '' OR TRIM(s.NroSerie) = TRIM(NEW.NroSerie) COLLATE SUITE)
                AND TRIM(COALESCE(s.IdPosicion, '')) = TRIM(COALESCE(NEW.IdPosicion, '')) COLLATE SUITE), 0)
            - COALESCE(NEW.CantidadUD, NEW.Cantidad) * COALESCE((SELECT k.FACTOR FROM STK_SERIES_Y_LOTES_MOV k WHERE k.ID = NEW.ID), 0)
        WHERE NEW.TC = 'SI';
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
