-- Item lookup settings: the access code of the bitmap conversion of the
-- images folder (kept when another demo file set it).
INSERT OR IGNORE INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES
    ('DATOS', 'ClaveConversionImagenes', 'zenq@', 0);

-- Sale conditions: cash (the item lookup window's initial condition) and
-- thirty days with a surcharge.
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, porcrecargo, HABILITADOPARA) VALUES
    ('1', 'Contado', 0, 'V'),
    ('2', '30 dias', 10, NULL);

-- Barcodes are stored as item codes are: an all-digit one right-aligned with
-- blanks in 25 characters, the form the windows write and look up.
UPDATE V_MA_ARTICULOS SET CodigoBarra = substr('                         ' || trim(CodigoBarra), -25)
WHERE trim(CodigoBarra) <> '' AND trim(CodigoBarra) NOT GLOB '*[^0-9]*';
