-- Objects the generic lookups read: the article views they search, the
-- masters their definitions name, the families tree, storage positions and
-- cost centres the tree window checks, and the stock-shortage reports.

-- What the lookups show of the articles (the suite's view of the master).
CREATE VIEW IF NOT EXISTS VT_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS;

-- Articles with their stock by warehouse (one row per article and warehouse
-- it moved in; an article without movements once, with no warehouse).
CREATE VIEW IF NOT EXISTS STK_MA_ARTICULOS AS
/* view column types: Stock=float */
SELECT a.*, s.IdDeposito AS Deposito, COALESCE(s.Stock, 0) AS Stock
FROM V_MA_ARTICULOS a
LEFT JOIN (SELECT IdArticulo, IdDeposito, SUM(Cantidad) AS Stock
           FROM V_MV_STOCK WHERE COALESCE(Anulado, 0) = 0
           GROUP BY IdArticulo, IdDeposito) s ON s.IdArticulo = a.IdArticulo;

CREATE TABLE IF NOT EXISTS VT_CLIENTES (
    CODIGO varchar(6) COLLATE SUITE NOT NULL PRIMARY KEY,
    RAZON_SOCIAL varchar(60) COLLATE SUITE,
    CONTACTO varchar(50) COLLATE SUITE,
    NUMERO_DOCUMENTO varchar(13) COLLATE SUITE,
    Dada_De_Baja bit NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS VT_PROVEEDORES (
    CODIGO varchar(6) COLLATE SUITE NOT NULL PRIMARY KEY,
    RAZON_SOCIAL varchar(60) COLLATE SUITE,
    CONTACTO varchar(50) COLLATE SUITE,
    NUMERO_DOCUMENTO varchar(13) COLLATE SUITE,
    Dada_De_Baja bit NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS V_TA_TECNICOS (
    IdTecnico varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Nombre varchar(50) COLLATE SUITE
);

CREATE TABLE IF NOT EXISTS V_TA_VENDEDORES (
    IdVendedor varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Nombre varchar(50) COLLATE SUITE
);

-- Article families: a family's parent is the greatest shorter code that
-- sorts before it (0101 under 01).
CREATE TABLE IF NOT EXISTS V_TA_FAMILIAS (
    IdFamilia varchar(20) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);
-- What a user who is not an administrator reads in place of the families
-- (code first, description second: callers read the columns by position).
CREATE VIEW IF NOT EXISTS SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;

CREATE TABLE IF NOT EXISTS MA_POSICIONES (
    IdPosicion varchar(15) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    IdDeposito varchar(4) COLLATE SUITE
);

-- Cost centres.
CREATE TABLE IF NOT EXISTS TA_CCOSTO (
    CODIGO varchar(15) COLLATE SUITE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(60) COLLATE SUITE
);

-- Articles the storeroom reported short from a lookup (F12).
CREATE TABLE IF NOT EXISTS V_MV_FALTANTES (
    ID integer PRIMARY KEY AUTOINCREMENT,
    FechaHora datetime,
    IdArticulo varchar(35) COLLATE SUITE,
    Descripcion varchar(150) COLLATE SUITE,
    Usuario varchar(50) COLLATE SUITE
);

-- Delivery addresses of the customers, searched by name from the
-- search-as-you-type lookup, which cuts customer (4), code (16) and branch
-- (6) back out of their joined text: fixed widths.
CREATE TABLE IF NOT EXISTS ma_destinatarios (
    Nombre varchar(60) COLLATE SUITE,
    Domicilio varchar(100) COLLATE SUITE,
    Cliente char(4) COLLATE SUITE NOT NULL,
    Codigo char(16) COLLATE SUITE NOT NULL,
    Sucursal char(6) COLLATE SUITE NOT NULL,
    PRIMARY KEY (Cliente, Codigo, Sucursal)
);
