-- Demo numbering books: the storeroom request type as the stock movement
-- window would create it, and the stock adjustment and exit types.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, PIDEVENCIMIENTO,
                       ModificaNumeracion, Letras, UNEGOCIO,
                       A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO,
                       B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO)
VALUES ('SPNL', 0, 'SOLICITUD PAÑOL', 'STOCK', 'D', 'S', 1, 0, 0, 'X', NULL,
        '0001', 1, 99999999, 1, '0001', 1, 99999999, 1, '0001', 1, 99999999, 1);

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, PIDEVENCIMIENTO,
                       ModificaNumeracion, Letras, UNEGOCIO, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO)
VALUES ('AJP', 0, 'AJUSTE POSITIVO DE STOCK', 'STOCK', 'D', 'E', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 2),
       ('AJN', 0, 'AJUSTE NEGATIVO DE STOCK', 'STOCK', 'H', 'S', -1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1),
       ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'H', 'S', -1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1),
       ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'D', 'E', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1),
       ('OT', 0, 'ORDEN DE TRABAJO', 'Ventas', 'D', 'S', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 125),
       ('OP', 0, 'ORDEN DE PRODUCCION', 'Ventas', 'D', 'S', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 201);

-- A small chart of accounts with its payment means, and the receipt accounts.
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago, TipoVista, Titulo) VALUES
    ('1.1.01.01', 'CAJA', 'CAJA', 'EF', 'LM', 0),
    ('1.1.02.01', 'BNA', 'BANCO NACION CTA. CTE.', 'CH', 'BC', 0),
    ('1.1.03.01', 'VALORES', 'VALORES A DEPOSITAR', 'CH', 'LM', 0),
    ('1.1.04.01', 'TARJETAS', 'TARJETAS A COBRAR', 'TJ', 'LM', 0),
    ('1.1.05.01', 'RETIVA', 'RETENCIONES IVA', 'RI', 'LM', 0),
    ('1.1.05.02', 'RETIB', 'RETENCIONES INGRESOS BRUTOS', 'RB', 'LM', 0),
    ('1.1.05.03', 'RETGAN', 'RETENCIONES GANANCIAS', 'RG', 'LM', 0),
    ('4.1.01.01', 'DESCOT', 'DESCUENTOS OTORGADOS', NULL, 'LM', 0),
    ('5.1.01.01', 'DESCOB', 'DESCUENTOS OBTENIDOS', NULL, 'LM', 0);

INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO, PG_RETIVA, PG_RETIB, PG_RETGAN,
                           PG_DESCUENTO, CFI_RETPERC, CFI_RETIBTOS, CFI_RETIGAN)
VALUES ('1.1.05.01', '1.1.05.02', '1.1.05.03', '4.1.01.01', '1.1.05.01', '1.1.05.02', '1.1.05.03',
        '5.1.01.01', '1.1.05.01', '1.1.05.02', '1.1.05.03');

-- The types a site's database has beside those: the count, the transfer
-- between warehouses, the consumption part and its return, each with its
-- numbering, so every mode of the stock window offers its own.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, PIDEVENCIMIENTO,
                       ModificaNumeracion, Letras, UNEGOCIO, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO)
VALUES ('SI', 0, 'INVENTARIO FISICO', 'STOCK', 'D', 'E', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1),
       ('TR', 0, 'TRANSFERENCIA ENTRE DEPOSITOS', 'STOCK', 'H', 'S', -1, 0, 1, 'X', NULL, '0001', 1, 99999999, 1),
       ('PE', 0, 'PARTE DE CONSUMO', 'STOCK', 'H', 'S', -1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1),
       ('DVPE', 0, 'DEVOLUCION DE PARTE DE CONSUMO', 'STOCK', 'D', 'E', 1, 0, 0, 'X', NULL, '0001', 1, 99999999, 1);
