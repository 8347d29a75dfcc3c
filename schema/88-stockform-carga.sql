-- Stock movement window, loading: a collector file or a scanner looks each
-- read up by code and, when the code is no article code, by every barcode
-- of the article in turn. Without these indexes each unknown read scanned
-- the whole item master once per barcode column.
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRADUN ON V_MA_ARTICULOS (CODIGOBARRADUN);
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRA1 ON V_MA_ARTICULOS (CODIGOBARRA1);
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRA2 ON V_MA_ARTICULOS (CODIGOBARRA2);
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRA3 ON V_MA_ARTICULOS (CODIGOBARRA3);
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRA4 ON V_MA_ARTICULOS (CODIGOBARRA4);
-- The quantity of every typed or imported line asks whether its article
-- heads a family of size and colour variants ("code|%" with a default
-- size): only the articles that have a default size are worth reading.
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_TALLES ON V_MA_ARTICULOS (IdArticulo) WHERE TalleDefault <> '';
