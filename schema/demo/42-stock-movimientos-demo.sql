-- Demo stock motives with their accounts, and the stock account of every
-- article, so a saved stock voucher carries its accounting entry.
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago, TipoVista, Titulo) VALUES
    ('1.1.06.01', 'PAÑOL', 'MATERIALES EN PAÑOL', NULL, 'LM', 0),
    ('5.2.01.01', 'CONSUMOS', 'CONSUMO DE MATERIALES', NULL, 'LM', 0),
    ('5.2.01.02', 'DIFINV', 'DIFERENCIAS DE INVENTARIO', NULL, 'LM', 0);

INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion, CuentaContable) VALUES
    ('   1', 'CONSUMO EN ORDEN DE TRABAJO', '5.2.01.01'),
    ('   2', 'AJUSTE DE INVENTARIO', '5.2.01.02'),
    ('   3', 'TRANSFERENCIA ENTRE DEPOSITOS', NULL);

UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.1.06.01';

INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES
    ('D-2026-0417', 'ADUANA BS AS', 'DESPACHO 26001IC04000417', 'ALEM');
