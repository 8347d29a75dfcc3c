-- Stock movements: the stock motives with the account each one carries to
-- the accounting entry, the sales motives of the cost-of-sales entry, and
-- the customs dispatch data of imported lots.

CREATE TABLE IF NOT EXISTS V_TA_MOTIVOSTOCK (
    IdMotivoStock varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    CuentaContable varchar(15) COLLATE SUITE
);

CREATE TABLE IF NOT EXISTS V_TA_MotivoVta (
    IdMotivoVta varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

-- Accounts of each sales motive; COSTO_MERCADERIA takes the cost of sales.
CREATE TABLE IF NOT EXISTS V_TA_Input_Ventas (
    IdMotivoVta varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    COSTO_MERCADERIA varchar(15) COLLATE SUITE
);

-- One row per imported lot: who controls it and where it comes from.
CREATE TABLE IF NOT EXISTS stk_despachos (
    NroLote varchar(25) COLLATE SUITE NOT NULL PRIMARY KEY,
    ControladoPor varchar(50) COLLATE SUITE,
    Descripcion varchar(100) COLLATE SUITE,
    IdOrigen varchar(4) COLLATE SUITE
);
