-- Demo points of sale: the branch that synchronises over the internet is not
-- reached directly, and the closed one is no longer served.
INSERT OR IGNORE INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, INTERNET, BAJA) VALUES
    ('   1', 'Sucursal Centro', 'EMBEBIDO.CENTRO', 'CENTRO', 1, 0),
    ('   2', 'Sucursal Norte (cerrada)', 'EMBEBIDO.NORTE', 'NORTE', 0, 1);
