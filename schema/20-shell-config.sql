-- The configuration store and the company data of the business units.

-- One row per setting. The writers store the key trimmed and upper-cased and
-- find the row by it; readers match keys without regard to case. The
-- statistics database holds a table of the same shape for the connection
-- settings (time-out, central server, provisioning values).
CREATE TABLE IF NOT EXISTS TA_CONFIGURACION (
    Grupo varchar(50) COLLATE SUITE,
    Clave varchar(100) COLLATE SUITE NOT NULL,
    Valor text COLLATE SUITE,
    ValorAux text COLLATE SUITE,
    PoliticaNegocio bit NOT NULL DEFAULT 0,
    Descripcion varchar(50) COLLATE SUITE,
    CONSTRAINT UQ_TA_CONFIGURACION_CLAVE UNIQUE (Clave)
);

-- The business units with the company data printed on their vouchers; codes
-- are right-aligned to four characters ("   1").
CREATE TABLE IF NOT EXISTS V_TA_UNIDADNEGOCIO (
    codigo varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    razon_social varchar(100) COLLATE SUITE,
    Cuit varchar(20) COLLATE SUITE,
    PDV varchar(4) COLLATE SUITE,
    usaefc bit NOT NULL DEFAULT 0,
    ruta_reporte varchar(255) COLLATE SUITE,
    DEPOSITOSASOCIADOS varchar(4) COLLATE SUITE,
    IDDEPOSITODIF varchar(4) COLLATE SUITE,
    MOTIVOPARADIFERENCIAS varchar(4) COLLATE SUITE,
    MODIFICADIFERENCIAS bit
);
