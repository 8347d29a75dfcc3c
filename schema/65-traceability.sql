-- Storage positions: what a position is assigned to (an article, a family,
-- a type or a category; NULL where not), its put-away order, whether it is a
-- heading row (TITULO <> 0, never proposed), and its capacity in its unit.
ALTER TABLE MA_POSICIONES ADD COLUMN IdArticulo varchar(35) COLLATE SUITE;
ALTER TABLE MA_POSICIONES ADD COLUMN IdFamilia varchar(20) COLLATE SUITE;
ALTER TABLE MA_POSICIONES ADD COLUMN IdTipo varchar(4) COLLATE SUITE;
ALTER TABLE MA_POSICIONES ADD COLUMN IdRubro varchar(4) COLLATE SUITE;
ALTER TABLE MA_POSICIONES ADD COLUMN ordeningreso int;
ALTER TABLE MA_POSICIONES ADD COLUMN TITULO int NOT NULL DEFAULT 0;
ALTER TABLE MA_POSICIONES ADD COLUMN idunidad varchar(4) COLLATE SUITE;
ALTER TABLE MA_POSICIONES ADD COLUMN capacidad float;

-- Balances per warehouse, position, article and lot, in the article's base
-- unit; stock on no position has a NULL position.
CREATE VIEW IF NOT EXISTS AC_SALDOSLAYOUT AS
/* view column types: idposicion=varchar(15); saldo=float */
SELECT IdDeposito, NULLIF(TRIM(IdPosicion), '') AS idposicion, IdArticulo AS IDarticulo, NroLote AS nrolote,
       IdUnidadBase AS idunidadBASE, SUM(COALESCE(CantidadUD, Cantidad)) AS saldo
FROM V_MV_STOCK
WHERE COALESCE(Anulado, 0) = 0
GROUP BY IdDeposito, NULLIF(TRIM(IdPosicion), ''), IdArticulo, NroLote, IdUnidadBase;
