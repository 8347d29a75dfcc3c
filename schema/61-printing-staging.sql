-- Print staging: the print image of a voucher that the voucher reports read,
-- one row per printed line, keyed by the station that staged it; the
-- pictures of each staged voucher; and the voucher data the staging reads
-- (observations, tasks, daily work records, customs dispatches, currencies
-- and exchange rates).

-- One row per printed line. The columns after ID begin in this order, since
-- the receipt staging copies rows with an INSERT ... SELECT without a column
-- list: TC, USUARIO, Tipo, Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, Columna1 to
-- Columna8, Encabezado, PieDePagina, Columna9 to Columna11.
CREATE TABLE IF NOT EXISTS Aux_MV_Cpte (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE,
    USUARIO varchar(300) COLLATE SUITE,
    Tipo varchar(2) COLLATE SUITE,
    Seccion text COLLATE SUITE,
    IDCOMPROBANTE varchar(13) COLLATE SUITE,
    IDCOMPLEMENTO integer,
    Columna1 varchar(50) COLLATE SUITE,
    Columna2 text COLLATE SUITE,
    Columna3 varchar(50) COLLATE SUITE,
    Columna4 varchar(50) COLLATE SUITE,
    Columna5 varchar(50) COLLATE SUITE,
    Columna6 varchar(50) COLLATE SUITE,
    Columna7 varchar(50) COLLATE SUITE,
    Columna8 varchar(255) COLLATE SUITE,
    Encabezado text COLLATE SUITE,
    PieDePagina text COLLATE SUITE,
    Columna9 text COLLATE SUITE,
    Columna10 varchar(50) COLLATE SUITE,
    Columna11 varchar(50) COLLATE SUITE,
    Columna12 varchar(50) COLLATE SUITE,
    Columna13 varchar(50) COLLATE SUITE,
    Columna14 varchar(50) COLLATE SUITE,
    Columna15 varchar(50) COLLATE SUITE,
    Columna16 varchar(100) COLLATE SUITE,
    COLUMNA17 float,
    CANTIDAD_ORIGEN float,
    IMPORTEENLETRAS varchar(400) COLLATE SUITE,
    FormaDePago varchar(250) COLLATE SUITE,
    IDARTICULO varchar(35) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_Aux_MV_Cpte_USUARIO ON Aux_MV_Cpte (USUARIO);
CREATE INDEX IF NOT EXISTS IX_Aux_MV_Cpte_CPTE ON Aux_MV_Cpte (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO);

-- The pictures of a staged voucher: its QR code, the tax authority's picture
-- and the company logo with its position ("NO", "IZ" left, "CE" centre).
CREATE TABLE IF NOT EXISTS AUX_MV_CPTEQR (
    ID integer PRIMARY KEY AUTOINCREMENT,
    Usuario varchar(50) COLLATE SUITE,
    TC varchar(4) COLLATE SUITE,
    IdComprobante varchar(13) COLLATE SUITE,
    muestra_logo varchar(2) COLLATE SUITE,
    QR_AFIP image,
    IMG_AFIP image,
    LOGO_EMPRESA image
);
CREATE INDEX IF NOT EXISTS IX_AUX_MV_CPTEQR_CPTE ON AUX_MV_CPTEQR (TC, IdComprobante);

-- Observations of a voucher: "EN" header text, "PP" footer text, "OC" other
-- concepts with their amounts and optional trip data.
CREATE TABLE IF NOT EXISTS V_MV_CPTE_Observ (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IDCOMPLEMENTO integer NOT NULL DEFAULT 0,
    Tipo_Obs varchar(2) COLLATE SUITE,
    Observacion text COLLATE SUITE,
    Importe money,
    Importe_S_IVA money,
    fechavj datetime,
    NroViaje varchar(20) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_Observ_CPTE ON V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- Task lines (labour) of a voucher; Horas holds minutes.
CREATE TABLE IF NOT EXISTS V_MV_CPTETAREAS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IDCOMPLEMENTO integer NOT NULL DEFAULT 0,
    IDTAREA varchar(10) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    Horas float,
    ValorHora money,
    Total money,
    ValorHora_s_iva money,
    descripcionadicional text COLLATE SUITE,
    FechaEstInicio datetime,
    FechaEstFin datetime,
    IdTecnico varchar(4) COLLATE SUITE,
    FechaREALInicio datetime,
    FechaREALFin datetime,
    Prioridad integer,
    Usuario varchar(20) COLLATE SUITE,
    FHPRESENTACION datetime,
    FhEmision datetime,
    NroExp varchar(20) COLLATE SUITE,
    FhEntrega datetime
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTETAREAS_CPTE ON V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- Daily work records of a voucher's tasks.
CREATE TABLE IF NOT EXISTS V_MV_DIARIOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IDCOMPLEMENTO integer NOT NULL DEFAULT 0,
    IDTAREA varchar(10) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    Observaciones text COLLATE SUITE,
    Minutos float
);

-- Order lines ("NP") whose article is not fully prepared yet.
CREATE VIEW IF NOT EXISTS VT_V_MV_Insumos_NPPendiente AS
    /* view column types: Pendiente=float */
    SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo AS IDARTICULO,
           Cantidad - COALESCE(Cantidadpreparada, 0) AS Pendiente
    FROM V_MV_CPTEINSUMOS
    WHERE TC = 'NP' AND COALESCE(Cantidadpreparada, 0) < COALESCE(Cantidad, 0);

-- Customs dispatches of imported lots: stk_despachos, made by the stock schema.

CREATE TABLE IF NOT EXISTS ta_monedas (
    Codigo varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

-- Exchange rates: one row per quotation, one column per currency code.
CREATE TABLE IF NOT EXISTS TA_COTIZACION (
    ID integer PRIMARY KEY AUTOINCREMENT,
    FECHA_HORA datetime,
    MONEDA2 float,
    MONEDA3 float
);
