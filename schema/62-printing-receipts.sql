-- Receipts and payment orders: what their staging reads besides the entry
-- lines and the voucher headers.

-- An application is printed with the receipt that settled it (TC_PRINT,
-- IDCOMPROBANTE_PRINT) on the account it was made for.
ALTER TABLE mv_aplicacion ADD COLUMN CUENTA varchar(15) COLLATE SUITE;
ALTER TABLE mv_aplicacion ADD COLUMN TC_PRINT varchar(4) COLLATE SUITE;
ALTER TABLE mv_aplicacion ADD COLUMN IDCOMPROBANTE_PRINT varchar(13) COLLATE SUITE;
CREATE INDEX IF NOT EXISTS IX_mv_aplicacion_PRINT ON mv_aplicacion (TC_PRINT, IDCOMPROBANTE_PRINT);

-- Banks of cheques.
CREATE TABLE IF NOT EXISTS V_TA_BANCOS (
    IDBANCO varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(60) COLLATE SUITE
);

-- What is still pending of each sales voucher on its account: its amount
-- less every application made to it.
CREATE VIEW IF NOT EXISTS VE_SALDOAPLICACION AS
/* view column types: SUCURSAL_ORIGEN=varchar(4); NUMERO_ORIGEN=varchar(8); LETRA_ORIGEN=varchar(1); SALDO=money */
SELECT v.TC AS TCO_ORIGEN, substr(v.IDCOMPROBANTE, 1, 4) AS SUCURSAL_ORIGEN,
       substr(v.IDCOMPROBANTE, 5, 8) AS NUMERO_ORIGEN, substr(v.IDCOMPROBANTE, 13, 1) AS LETRA_ORIGEN,
       v.CUENTA AS CUENTA,
       COALESCE(v.Importe, 0) - COALESCE((SELECT SUM(a.Importe) FROM mv_aplicacion a
                                           WHERE a.TCO_ORIGEN = v.TC AND a.IDCOMPROBANTE_ORIGEN = v.IDCOMPROBANTE), 0)
           AS SALDO
FROM V_MV_CPTE v;
