-- Stock movement window: what its field checks and stock information read
-- besides the stock tables.

-- Minimum and maximum stock of an article in one warehouse; shown beside
-- the line and used for the stock-level colour of the article cell.
CREATE TABLE IF NOT EXISTS V_TA_DEPOSITO_MM (
    idarticulo varchar(35) COLLATE SUITE NOT NULL,
    iddeposito varchar(4) COLLATE SUITE NOT NULL,
    Minimo float DEFAULT 0,
    Maximo float DEFAULT 0,
    PRIMARY KEY (idarticulo, iddeposito)
);
