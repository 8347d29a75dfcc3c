-- E-mail: the mail log, the mail rules of voucher types and the colours of
-- the classifications used by mailed HTML documents.

-- Mail log: one row per mail sent or failed. A table here (the suite has an
-- updatable view of that name). uidl names a received mail; contestadopor
-- the user who answered it.
CREATE TABLE IF NOT EXISTS v_ma_emailmov (
    ID integer PRIMARY KEY AUTOINCREMENT,
    De varchar(150) COLLATE SUITE,
    Para varchar(255) COLLATE SUITE,
    Asunto varchar(150) COLLATE SUITE,
    Mensaje text COLLATE SUITE,
    Adjunto text COLLATE SUITE,
    CodigoActivador varchar(50) COLLATE SUITE,
    FechaHora datetime,
    Usuario varchar(50) COLLATE SUITE,
    TC varchar(4) COLLATE SUITE,
    IdComprobante varchar(13) COLLATE SUITE,
    Status text COLLATE SUITE,
    Cuenta varchar(15) COLLATE SUITE,
    CuentaEmail varchar(255) COLLATE SUITE,
    Tipo varchar(1) COLLATE SUITE,
    uidl varchar(255) COLLATE SUITE,
    contestadopor varchar(50) COLLATE SUITE
);

-- Mail rules: a rule serves every voucher type code found inside
-- CodigoActivador; SinConfirmacion 1 sends without showing the window.
CREATE TABLE IF NOT EXISTS v_ma_email (
    ID integer PRIMARY KEY AUTOINCREMENT,
    CodigoActivador varchar(100) COLLATE SUITE,
    Baja bit NOT NULL DEFAULT 0,
    SinConfirmacion bit,
    De varchar(150) COLLATE SUITE,
    Para varchar(255) COLLATE SUITE,
    Asunto varchar(150) COLLATE SUITE,
    Mensaje text COLLATE SUITE,
    -- The event the rule answers, as the search-as-you-type lookup lists it.
    Evento varchar(100) COLLATE SUITE
);

-- Classifications with their colour (red + 256 * green + 65536 * blue).
CREATE TABLE IF NOT EXISTS ta_clasificaciones (
    Codigo varchar(10) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    Color varchar(10) COLLATE SUITE
);


-- Addresses the mail window's recipient lookup offers: the accounts'
-- contacts and the accounts' own addresses.
CREATE VIEW IF NOT EXISTS vt_e_mail AS
    SELECT CuentaRel AS Codigo, Nombre AS RazonSocial, EMail AS email
    FROM ma_contactos WHERE trim(ifnull(EMail, '')) <> ''
    UNION ALL
    SELECT Codigo, Codigo AS RazonSocial, mail AS email
    FROM ma_cuentasadic WHERE trim(ifnull(mail, '')) <> '';
