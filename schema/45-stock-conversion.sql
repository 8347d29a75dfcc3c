-- What a voucher conversion reads besides the voucher tables: the tasks and
-- notes of purchase vouchers, and the suite's views of ordered, delivered
-- and price-list data.

-- Task lines and notes of purchase vouchers (the sales ones are
-- V_MV_CPTETAREAS and V_MV_CPTE_Observ); a purchase voucher is keyed by
-- its supplier account.
CREATE TABLE IF NOT EXISTS C_MV_CPTETAREAS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    CUENTA varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    IDTAREA varchar(10) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    Horas float,
    ValorHora money,
    Total money,
    ValorHora_s_iva money,
    descripcionadicional text COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_C_MV_CPTETAREAS_CPTE ON C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA);

CREATE TABLE IF NOT EXISTS C_MV_CPTE_Observ (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    CUENTA varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    Tipo_Obs varchar(2) COLLATE SUITE,
    Observacion text COLLATE SUITE,
    Importe money,
    Importe_S_IVA money
);
CREATE INDEX IF NOT EXISTS IX_C_MV_CPTE_Observ_CPTE ON C_MV_CPTE_Observ (TC, IDCOMPROBANTE, CUENTA);

-- The quantity of each article on a sales voucher's lines.
CREATE VIEW IF NOT EXISTS VT_V_MV_CPTEINSUMOS_CONS2 AS
    /* view column types: Cantidad=float */
    SELECT TC, IDCOMPROBANTE, IdArticulo AS IDARTICULO, SUM(Cantidad) AS Cantidad
    FROM V_MV_CPTEINSUMOS
    GROUP BY TC, IDCOMPROBANTE, IdArticulo;

-- What the stock rows of later vouchers delivered against a voucher (their
-- origin), by article: an outgoing row counts as delivered, a returning one
-- takes it back.
CREATE VIEW IF NOT EXISTS VT_V_MV_Stock_Cons AS
    /* view column types: CANTIDAD=float */
    SELECT Tc_Origen AS TC, IdComprobante_Origen AS IDCOMPROBANTE, IdArticulo AS IDARTICULO,
           -Cantidad AS CANTIDAD
    FROM V_MV_STOCK
    WHERE Anulado = 0 AND Tc_Origen IS NOT NULL;

-- The article's price lists and whether each price includes VAT.
CREATE VIEW IF NOT EXISTS VT_MA_PRECIOS_ARTICULOS AS
    /* view column types: CONIVA=int */
    SELECT IdArticulo AS IDARTICULO, IdLista AS IDLISTA, TipoLista AS TIPOLISTA,
           CASE WHEN COALESCE(ConIva, 0) <> 0 THEN 1 ELSE 0 END AS CONIVA
    FROM V_MA_PRECIOS;
