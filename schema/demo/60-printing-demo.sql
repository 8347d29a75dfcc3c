-- Demo printing settings: the VAT conditions, and stock vouchers' load
-- reports previewed on every station, one copy.
INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES
    ('RI', 'Responsable Inscripto'),
    ('CF', 'Consumidor Final'),
    ('EX', 'Exento');

INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault) VALUES
    ('STK5', 'X', NULL, '', '1', '0', 'Pantalla'),
    ('STK7', 'X', NULL, '', '1', '0', 'Pantalla');
