-- Views the item lookup window reads: rubro and brand pairs for the category
-- tree, the item master with the descriptions of its classification, and
-- the purchase-list variants that add the supplier.

CREATE VIEW IF NOT EXISTS VT_RubroTipoDescripciones AS
SELECT DISTINCT a.IdRubro AS idRubro, a.IdTipo AS idTipo,
       r.Descripcion AS DescrRubros, t.Descripcion AS DescrTipo
FROM V_MA_ARTICULOS a
LEFT JOIN V_TA_RUBROS r ON r.IdRubro = a.IdRubro
LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.IdTipo;

CREATE VIEW IF NOT EXISTS VT_RubroTipoArtDesc AS
SELECT a.*, t.Descripcion AS DescrTipo, r.Descripcion AS DescrRubros,
       f.Descripcion AS DescrFamilia, p.RAZON_SOCIAL AS NombreProveedor
FROM V_MA_ARTICULOS a
LEFT JOIN V_TA_RUBROS r ON r.IdRubro = a.IdRubro
LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.IdTipo
LEFT JOIN V_TA_FAMILIAS f ON f.IdFamilia = a.IdFamilia
LEFT JOIN VT_PROVEEDORES p ON p.CODIGO = a.CuentaProveedor;

CREATE VIEW IF NOT EXISTS V_ConsDeRubroTipoProvArt AS
SELECT a.*, t.Descripcion AS DescrTipo, r.Descripcion AS DescrRubros,
       f.Descripcion AS DescrFamilia, a.CuentaProveedor AS Proveedor, p.RAZON_SOCIAL AS razon_social
FROM V_MA_ARTICULOS a
LEFT JOIN V_TA_RUBROS r ON r.IdRubro = a.IdRubro
LEFT JOIN V_TA_TipoArticulo t ON t.IdTipo = a.IdTipo
LEFT JOIN V_TA_FAMILIAS f ON f.IdFamilia = a.IdFamilia
LEFT JOIN VT_PROVEEDORES p ON p.CODIGO = a.CuentaProveedor;

CREATE VIEW IF NOT EXISTS V_ConsultaDeRubroTipoProveedor AS
SELECT DISTINCT IdRubro AS IDRubro, IdTipo AS IdTipo, IdFamilia AS idfamilia, Proveedor,
       razon_social, DescrRubros, DescrTipo
FROM V_ConsDeRubroTipoProvArt;

-- Price list headers: the name shown beside a list code ("   1"), and
-- whether the list is for sales ('V') or purchases ('C').
CREATE TABLE IF NOT EXISTS V_MA_PRECIOSCAB (
    IdLista varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Nombre varchar(50) COLLATE SUITE,
    TipoLista varchar(1) COLLATE SUITE DEFAULT 'V'
);

-- Item equivalences: a pair links its two items both ways.
CREATE TABLE IF NOT EXISTS b_articulos_equivalencias (
    Id integer PRIMARY KEY AUTOINCREMENT,
    IdArticulo1 varchar(25) COLLATE SUITE NOT NULL,
    IdArticulo2 varchar(25) COLLATE SUITE NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_b_articulos_equivalencias1 ON b_articulos_equivalencias (IdArticulo1);
CREATE INDEX IF NOT EXISTS IX_b_articulos_equivalencias2 ON b_articulos_equivalencias (IdArticulo2);

-- Purchase and sale conditions; the surcharge raises the prices the item
-- lookup window shows.
CREATE TABLE IF NOT EXISTS V_TA_CPRA_VTA (
    IDCOND_CPRA_VTA varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SUITE,
    porcrecargo money DEFAULT 0,
    HABILITADOPARA varchar(1) COLLATE SUITE
);

-- Purchase requests made from the item lookup window's selection; followed
-- up by the suite's purchasing programs. The key on the number keeps two
-- workstations from writing the same request: the second one draws again.
CREATE TABLE IF NOT EXISTS SOLICITUDCPRA (
    NROSOLICITUD varchar(13) COLLATE SUITE NOT NULL PRIMARY KEY,
    FECHACARGA datetime,
    FECHACOMPROMETIDO datetime,
    USUARIO varchar(50) COLLATE SUITE,
    COMENTARIO varchar(50) COLLATE SUITE DEFAULT '',
    PROVEEDORSUG varchar(20) COLLATE SUITE DEFAULT '',
    UNEGOCIO varchar(4) COLLATE SUITE,
    Modo varchar(20) COLLATE SUITE
);

CREATE TABLE IF NOT EXISTS SOLICITUDCPRADET (
    NROSOLICITUD varchar(13) COLLATE SUITE NOT NULL,
    IDARTICULO varchar(25) COLLATE SUITE NOT NULL,
    DESCRIPCION varchar(100) COLLATE SUITE,
    UNIMED varchar(4) COLLATE SUITE,
    CANTIDAD float NOT NULL DEFAULT 0,
    ESTADO integer NOT NULL DEFAULT 1,
    USUARIO varchar(50) COLLATE SUITE,
    SECUENCIA integer NOT NULL,
    CLIENTE varchar(20) COLLATE SUITE DEFAULT '',
    OT varchar(20) COLLATE SUITE DEFAULT '',
    PRECIO money DEFAULT 0,
    PRIMARY KEY (NROSOLICITUD, SECUENCIA)
);

-- Items take their number in `id` when they are inserted, as the server's
-- identity column gives it; the automatic barcode is made from it.
CREATE TRIGGER IF NOT EXISTS V_MA_ARTICULOS_ID AFTER INSERT ON V_MA_ARTICULOS WHEN NEW.id IS NULL
BEGIN
    UPDATE V_MA_ARTICULOS SET id = (SELECT COALESCE(MAX(id), 0) + 1 FROM V_MA_ARTICULOS) WHERE rowid = NEW.rowid;
END;
