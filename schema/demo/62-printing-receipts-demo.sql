INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
    ('007', 'Banco de Galicia'),
    ('011', 'Banco de la Nacion Argentina'),
    ('014', 'Banco de la Provincia de Buenos Aires'),
    ('072', 'Banco Santander Rio');
