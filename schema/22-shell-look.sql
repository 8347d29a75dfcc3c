-- The look of the windows: per-user window layouts and the cash boxes that
-- the status bar shows (a missing cash box gets its row "CAJA n").

-- One row per saved property of a window's control. Several rows may share
-- the logical key (window, user, type, name, data field, property): a save
-- deletes the window's rows and writes them again, and a lookup takes the
-- first row by id.
CREATE TABLE IF NOT EXISTS TA_CONFIG_FORM (
    id integer PRIMARY KEY AUTOINCREMENT,
    FORMULARIO varchar(100) COLLATE SUITE,
    USUARIO varchar(50) COLLATE SUITE,
    TIPOOBJETO varchar(50) COLLATE SUITE,
    NOMBRE varchar(50) COLLATE SUITE,
    PROPIEDAD varchar(50) COLLATE SUITE,
    DATAFIELD varchar(50) COLLATE SUITE,
    VALOR text COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_TA_CONFIG_FORM_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE);

-- The suite's cash boxes; codes are right-aligned to four characters ("   1").
CREATE TABLE IF NOT EXISTS V_TA_CAJAS (
    IdCajas varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

-- What a user who is not an administrator reads in place of the cash boxes.
CREATE VIEW IF NOT EXISTS SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
