-- Article prices per price list: one row per list, list kind and article.
-- The storeroom reads the supplier's code of an article in a purchase list
-- ('C'); sale lists are 'V'.
CREATE TABLE IF NOT EXISTS V_MA_PRECIOS (
    IdArticulo varchar(35) COLLATE SUITE NOT NULL,
    IdLista varchar(4) COLLATE SUITE NOT NULL,
    TipoLista varchar(1) COLLATE SUITE NOT NULL,
    IDARTICULOPROVEEDOR varchar(25) COLLATE SUITE,
    idunidad varchar(4) COLLATE SUITE,
    Nombre varchar(50) COLLATE SUITE,
    Precio money DEFAULT 0,
    Precio1 money DEFAULT 0,
    Precio2 money DEFAULT 0,
    Precio3 money DEFAULT 0,
    Precio4 money DEFAULT 0,
    Precio5 money DEFAULT 0,
    PRECIO6 money DEFAULT 0,
    PRECIO7 money DEFAULT 0,
    PRECIO8 money DEFAULT 0,
    Costo money DEFAULT 0,
    Utilidad float DEFAULT 0,
    IDMONEDA varchar(4) COLLATE SUITE,
    DESDETRIGGER smallint DEFAULT 0,
    DESCRIPCIONARTICULO varchar(150) COLLATE SUITE,
    RUBRO varchar(4) COLLATE SUITE,
    ConIva float DEFAULT 0,
    PRIMARY KEY (IdLista, TipoLista, IdArticulo)
);
CREATE INDEX IF NOT EXISTS IX_V_MA_PRECIOS_PROVEEDOR ON V_MA_PRECIOS (IDARTICULOPROVEEDOR);
