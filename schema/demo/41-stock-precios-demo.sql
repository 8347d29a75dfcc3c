-- Demo purchase price list "   1" of the two demo suppliers, with their own
-- codes for a few articles, so a supplier's code typed in a stock voucher
-- finds the article.
INSERT INTO V_MA_PRECIOS (IdArticulo, IdLista, TipoLista, IDARTICULOPROVEEDOR, idunidad, Nombre, Precio, Costo,
                          IDMONEDA, DESCRIPCIONARTICULO) VALUES
    ('TORN-M8X20', '   1', 'C', 'FIS-0820', 'UN', 'COMPRAS', 10, 10, '   1', 'TORNILLO M8 X 20'),
    ('TUERCA-M8', '   1', 'C', 'FIS-T08', 'UN', 'COMPRAS', 4, 4, '   1', 'TUERCA HEXAGONAL M8'),
    ('RODAM-6204', '   1', 'C', '6204-2RS.C3', 'UN', 'COMPRAS', 4200, 4200, '   1', 'RODAMIENTO 6204 2RS');

UPDATE V_MA_ARTICULOS SET codigoArtProveedor = 'FIS-0820', CuentaProveedor = 'P0002' WHERE IdArticulo = 'TORN-M8X20';
UPDATE V_MA_ARTICULOS SET codigoArtProveedor = 'FIS-T08', CuentaProveedor = 'P0002' WHERE IdArticulo = 'TUERCA-M8';
