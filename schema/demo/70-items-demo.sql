-- Item lookup settings: the access code of the bitmap conversion of the
-- images folder (kept when another demo file set it).
INSERT OR IGNORE INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES
    ('DATOS', 'ClaveConversionImagenes', 'zenq@', 0);
