-- Storage positions as the storeroom's position proposal reads them: what
-- each position is meant for (an article, a rubro, a type) and its capacity.
CREATE VIEW IF NOT EXISTS V_MA_POSIC AS
SELECT IdPosicion, Descripcion, IdDeposito, IdArticulo, IdRubro, IdTipo, IdFamilia, capacidad AS Capacidad,
       ordeningreso, TITULO
FROM MA_POSICIONES;
