-- Stock: articles and their classifications, warehouses, unit equivalences,
-- the stock movement rows, the purchase and sales vouchers the storeroom
-- reads, and the stock balance views computed from the movement rows.

-- Brands (article types), categories and units. Codes are four characters;
-- automatic numeric codes are right-aligned ("1000", " 013").
CREATE TABLE IF NOT EXISTS V_TA_TipoArticulo (
    IdTipo varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

CREATE TABLE IF NOT EXISTS V_TA_RUBROS (
    IdRubro varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    -- Items of the rubro are weighed on the scale.
    pesable bit NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS V_TA_UNIDAD (
    IdUnidad varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

-- The item master. It must not carry TC, IDCOMPROBANTE or UNegocio: joins
-- with the voucher lines name those columns without a table prefix.
CREATE TABLE IF NOT EXISTS V_MA_ARTICULOS (
    IdArticulo varchar(35) COLLATE SUITE NOT NULL PRIMARY KEY,
    id integer UNIQUE,
    Descripcion varchar(150) COLLATE SUITE,
    DescripAbrev varchar(50) COLLATE SUITE,
    CodigoBarra varchar(25) COLLATE SUITE,
    CODIGOBARRADUN varchar(25) COLLATE SUITE,
    CODIGOBARRA1 varchar(25) COLLATE SUITE,
    CODIGOBARRA2 varchar(25) COLLATE SUITE,
    CODIGOBARRA3 varchar(25) COLLATE SUITE,
    CODIGOBARRA4 varchar(25) COLLATE SUITE,
    UD_TTE varchar(4) COLLATE SUITE,
    UMCB1 varchar(4) COLLATE SUITE,
    UMCB2 varchar(4) COLLATE SUITE,
    UMCB3 varchar(4) COLLATE SUITE,
    UMCB4 varchar(4) COLLATE SUITE,
    IdUnidad varchar(4) COLLATE SUITE,
    UD_CPRA varchar(4) COLLATE SUITE,
    UD_STOCK varchar(4) COLLATE SUITE,
    IdTipo varchar(4) COLLATE SUITE,
    IdRubro varchar(4) COLLATE SUITE,
    IdFamilia varchar(20) COLLATE SUITE,
    Presentacion varchar(50) COLLATE SUITE,
    notas text COLLATE SUITE,
    Observaciones text COLLATE SUITE,
    ubicacion_habitual varchar(50) COLLATE SUITE,
    CuentaProveedor varchar(15) COLLATE SUITE,
    codigoArtProveedor varchar(25) COLLATE SUITE,
    RutaImagen varchar(150) COLLATE SUITE,
    Imagen image,
    desdetrigger smallint DEFAULT 0,
    Impuestos money DEFAULT 0,
    Exento bit,
    Pesable bit,
    UsaSerie bit NOT NULL DEFAULT 0,
    UsaLote bit NOT NULL DEFAULT 0,
    Perecedero bit,
    Largo float,
    UsaTalle bit,
    InsumosPorPorcentaje bit,
    PIDEEQUIVALENCIA bit,
    PIDEMEDIDAS varchar(10) COLLATE SUITE,
    NO_CONTROLA_STOCK bit,
    suspendido bit NOT NULL DEFAULT 0,
    SUSPENDIDOV bit NOT NULL DEFAULT 0,
    suspendidoc bit NOT NULL DEFAULT 0,
    TalleDefault varchar(10) COLLATE SUITE,
    ColorDefault varchar(10) COLLATE SUITE,
    SexoDefault varchar(1) COLLATE SUITE,
    Costo money DEFAULT 0,
    Precio1 money DEFAULT 0,
    Precio2 money DEFAULT 0,
    Precio3 money DEFAULT 0,
    Precio4 money DEFAULT 0,
    Precio5 money DEFAULT 0,
    Precio6 money DEFAULT 0,
    Precio7 money DEFAULT 0,
    Precio8 money DEFAULT 0,
    TasaIVA float,
    PuntoMaximo float,
    PuntoPedido float,
    fhultimocosto datetime,
    fhalta datetime,
    cuentacontableC varchar(15) COLLATE SUITE,
    CuentaContable varchar(15) COLLATE SUITE,
    PROCEDENCIA varchar(50) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGOBARRA ON V_MA_ARTICULOS (CodigoBarra);
-- Articles are looked up by their trimmed code (LTRIM(RTRIM(IdArticulo)) = '...'),
-- which the key cannot serve: without this index every lookup reads them all.
CREATE INDEX IF NOT EXISTS IX_V_MA_ARTICULOS_CODIGO_RECORTADO ON V_MA_ARTICULOS (ltrim(rtrim(IdArticulo)) COLLATE SUITE);

-- Warehouses. Rows written for another company carry only code and
-- description, so every other column is nullable or defaulted.
CREATE TABLE IF NOT EXISTS V_TA_DEPOSITO (
    IdDeposito varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    UNIDADNEGOCIO varchar(4) COLLATE SUITE,
    Unidad varchar(4) COLLATE SUITE,
    Empresa varchar(50) COLLATE SUITE DEFAULT ''
);
-- What a user who is not an administrator reads in place of the table.
CREATE VIEW IF NOT EXISTS SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;

-- Unit equivalences: one IDUNIDAD of the article equals Coeficiente IDUNIDAD_EQUIV.
CREATE TABLE IF NOT EXISTS S_TA_EQUIV (
    IdArticulo varchar(35) COLLATE SUITE NOT NULL,
    IDUNIDAD varchar(4) COLLATE SUITE NOT NULL,
    IDUNIDAD_EQUIV varchar(4) COLLATE SUITE NOT NULL,
    Coeficiente float NOT NULL DEFAULT 1,
    PARATODOS integer DEFAULT 0,
    PRIMARY KEY (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV)
);

-- Bills of materials: the inputs (IdArticuloInsumo, in IdUnidadInsumo) that
-- one unit of the produced article IDARTICULO consumes. An input code that
-- begins with "*" is a free text, not an article.
CREATE TABLE IF NOT EXISTS V_MA_INSUMOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    IDARTICULO varchar(35) COLLATE SUITE NOT NULL,
    IdArticuloInsumo varchar(35) COLLATE SUITE NOT NULL,
    IdUnidadInsumo varchar(4) COLLATE SUITE,
    Cantidad float NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_V_MA_INSUMOS_ARTICULO ON V_MA_INSUMOS (IDARTICULO);

-- Stock movement rows: one per voucher line, quantities signed (positive in,
-- negative out). The posting names only the columns it has, so the defaults
-- carry the rest; the annulled mark is never NULL, or the balances and the
-- package count would lose the row.
CREATE TABLE IF NOT EXISTS V_MV_STOCK (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    IdComplemento integer NOT NULL DEFAULT 0,
    Secuencia float,
    Fecha datetime,
    IdCaja varchar(4) COLLATE SUITE,
    IdDeposito varchar(4) COLLATE SUITE,
    IDDEPOSITO_DESTINO varchar(4) COLLATE SUITE,
    IdPosicion varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    IdArticulo varchar(35) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    NroLote varchar(25) COLLATE SUITE,
    ControladoPor varchar(50) COLLATE SUITE DEFAULT '',
    IdOrigen varchar(4) COLLATE SUITE,
    NroSerie varchar(25) COLLATE SUITE,
    IdUnidad varchar(4) COLLATE SUITE,
    Cantidad float NOT NULL DEFAULT 0,
    CantidadUD float,
    IdUnidadBase varchar(4) COLLATE SUITE,
    CuentaProveedor varchar(15) COLLATE SUITE,
    IdMotivoStock varchar(4) COLLATE SUITE,
    PrecioVenta money DEFAULT 0,
    Importe_S_Iva money DEFAULT 0,
    Costo money DEFAULT 0,
    Impuestos money DEFAULT 0,
    DtoItem float DEFAULT 0,
    Tc_Origen varchar(4) COLLATE SUITE,
    IdComprobante_Origen varchar(13) COLLATE SUITE,
    Id_Origen integer DEFAULT 0,
    IVARI float DEFAULT 0,
    IVARNI float DEFAULT 0,
    IdTecnico varchar(4) COLLATE SUITE,
    EQUIV_UDBASE float DEFAULT 1,
    IDINSERT integer DEFAULT 0,
    IDCOMPULSA integer DEFAULT 0,
    Oferta integer DEFAULT 0,
    IdVendedor varchar(15) COLLATE SUITE,
    Importe_Ud money DEFAULT 0,
    Ud_Pr varchar(4) COLLATE SUITE,
    UNEGOCIO varchar(4) COLLATE SUITE,
    ARTMONEDA varchar(4) COLLATE SUITE,
    ARTCOTIZACION money,
    EnComodato bit NOT NULL DEFAULT 0,
    CANT_BL integer DEFAULT 0,
    CANT_KG integer DEFAULT 0,
    CANT_M3 integer DEFAULT 0,
    Anulado bit NOT NULL DEFAULT 0,
    IdViaje varchar(15) COLLATE SUITE,
    Revisado bit NOT NULL DEFAULT 0,
    SUCURSAL_O varchar(4) COLLATE SUITE GENERATED ALWAYS AS (substr(IdComprobante_Origen, 1, 4)) VIRTUAL,
    NUMERO_O varchar(8) COLLATE SUITE GENERATED ALWAYS AS (substr(IdComprobante_Origen, 5, 8)) VIRTUAL,
    LETRA_O varchar(1) COLLATE SUITE GENERATED ALWAYS AS (substr(IdComprobante_Origen, 13, 1)) VIRTUAL
);
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_CPTE ON V_MV_STOCK (TC, IdComprobante, IdComplemento);
-- The position last: whether an article is kept at positions of a warehouse
-- reads only its rows with a position, not every exit it ever had.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ARTICULO ON V_MV_STOCK (IdArticulo, IdDeposito, IdPosicion);
-- The receipts of an order (the voucher query's orders, a receipt's
-- annulment reopening them) read by the order's number, not by every
-- receipt ever stored; the receipt's own type and number after it, so a
-- read grouped by receipt needs no other index.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ORIGEN ON V_MV_STOCK (IdComprobante_Origen, Tc_Origen, TC, IdComprobante);
-- Whether a voucher has a row going the other way (a count's adjustment,
-- printed with its signs): one seek per row, not a read of the voucher.
-- Only rows without a destination, as the print asks, so no other read
-- takes it for the voucher's key (their order stays the one they had).
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_SENTIDO ON V_MV_STOCK (TC, IdComprobante, Cantidad)
    WHERE COALESCE(IDDEPOSITO_DESTINO, '') = '' COLLATE SUITE;
-- The highest automatic lot number read from the top of the lots, not from
-- every movement row.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_LOTE ON V_MV_STOCK (NroLote);
-- Where a kit's input comes back when none of its places holds any: each
-- serial a kit's consumption took (or the input ever held) read once, by a
-- seek to the next one and one to its latest row, and an input kept by lot
-- at its latest row; never every row of the input read and sorted, however
-- many trips the kit made.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_INSUMO_KIT ON V_MV_STOCK (IdArticulo, IdDeposito, ControladoPor, NroSerie, ID);
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ARTICULO_SERIE ON V_MV_STOCK (IdArticulo, IdDeposito, NroSerie, ID);
-- A lot's customs dispatch (its first live row that names an origin or a
-- customs office) read at one seek, not through every row of the lot: only
-- such rows take an entry. The dispatch's read names this condition as it
-- stands here.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_DESPACHO ON V_MV_STOCK (IdArticulo, NroLote, ID)
    WHERE Anulado = 0 AND TC <> 'PE' AND (IdOrigen <> '' OR ControladoPor <> '');
-- Whether a lot of an article has a live row at all, read at one seek by
-- both keys: with the lot alone or the article alone the engine may pick an
-- index that walks the article's other lots first.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_LOTE_ARTICULO ON V_MV_STOCK (NroLote, IdArticulo);
-- What a consumption part has left to return, and whether a part or a
-- voucher's consumption has live returns: a return's rows read by the part's
-- row they name, not every return ever stored. Only returns take an entry.
CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_DEVUELVE ON V_MV_STOCK (Id_Origen) WHERE TC = 'DVPE';

-- Purchase voucher headers ("OC" purchase orders, receipts, invoices). No
-- line columns here: the pending-order query names them without a prefix.
CREATE TABLE IF NOT EXISTS C_MV_CPTE (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IdComplemento integer NOT NULL DEFAULT 0,
    CUENTA varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    NOMBRE varchar(100) COLLATE SUITE,
    FECHA datetime,
    SUCURSAL varchar(4) COLLATE SUITE,
    NUMERO integer,
    LETRA varchar(1) COLLATE SUITE,
    ANULADA bit NOT NULL DEFAULT 0,
    FINALIZADO bit NOT NULL DEFAULT 0,
    CERRADA bit NOT NULL DEFAULT 0,
    APROBADO bit NOT NULL DEFAULT 0,
    FechaRecepcion datetime,
    Importe money DEFAULT 0,
    comentarios varchar(255) COLLATE SUITE,
    Garantia bit,
    CondicionIva varchar(4) COLLATE SUITE,
    Cotizacion float,
    IdReparto smallint,
    EnComodato varchar(1) COLLATE SUITE,
    Moneda varchar(4) COLLATE SUITE,
    UNegocio varchar(4) COLLATE SUITE,
    UNIQUE (TC, IDCOMPROBANTE, CUENTA)
);

-- Purchase voucher lines: ordered and received quantities in the base unit.
CREATE TABLE IF NOT EXISTS C_MV_CPTEINSUMOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IdComprobante varchar(13) COLLATE SUITE NOT NULL,
    IdComplemento integer NOT NULL DEFAULT 0,
    CUENTA varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    Secuencia integer,
    idarticulo varchar(35) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    IdUnidad varchar(4) COLLATE SUITE,
    IdUnidadBase varchar(4) COLLATE SUITE,
    CANTIDAD float,
    CANTIDADUD float,
    RECEPCIONADOUD float,
    Recepcionado float DEFAULT 0,
    Importe money DEFAULT 0,
    Costo money DEFAULT 0,
    IdDeposito varchar(4) COLLATE SUITE,
    controladopor varchar(50) COLLATE SUITE DEFAULT '',
    -- What a purchase voucher converted into another voucher carries.
    CANT_KG float DEFAULT 0,
    Cant_BL float DEFAULT 0,
    CANT_M3 float DEFAULT 0,
    CANTIDADAFACTURAR float,
    Cantidadpreparada float,
    Recepcion integer,
    Importe_S_IVA money DEFAULT 0,
    Impuestos money DEFAULT 0,
    iTC money DEFAULT 0,
    Total money DEFAULT 0,
    TotalFinal money DEFAULT 0,
    Precio_Lista money,
    Importe_Ud money DEFAULT 0,
    alicIva float,
    PorcDto float,
    Equiv_UDBase float,
    Exento bit,
    IdLista varchar(4) COLLATE SUITE,
    Presentacion varchar(50) COLLATE SUITE,
    Nro_Lote text COLLATE SUITE,
    Nro_Serie text COLLATE SUITE,
    IdOrigen varchar(4) COLLATE SUITE,
    codigoArtProveedor varchar(25) COLLATE SUITE,
    Espesor float,
    Ancho float,
    Ud_Pr varchar(4) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_C_MV_CPTEINSUMOS_CPTE ON C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA);
CREATE INDEX IF NOT EXISTS IX_C_MV_CPTEINSUMOS_ARTICULO ON C_MV_CPTEINSUMOS (idarticulo);

-- Sales-side voucher headers: work orders "OT" and production orders "OP"
-- that storeroom requests come from, delivery notes, receipts. The number is
-- not unique: a copied delivery note may bring two complements.
CREATE TABLE IF NOT EXISTS V_MV_CPTE (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IdComplemento integer NOT NULL DEFAULT 0,
    CUENTA varchar(15) COLLATE SUITE,
    Nombre varchar(100) COLLATE SUITE,
    FECHA datetime,
    SUCURSAL varchar(4) COLLATE SUITE,
    NUMERO integer,
    LETRA varchar(1) COLLATE SUITE,
    Importe money DEFAULT 0,
    TcOrigen varchar(4) COLLATE SUITE,
    ComprobanteOrigen varchar(13) COLLATE SUITE,
    COMPLEMENTOORIGEN integer,
    ANULADA bit NOT NULL DEFAULT 0,
    APROBADO bit NOT NULL DEFAULT 0,
    FINALIZADA bit NOT NULL DEFAULT 0,
    BLOQUEADA bit NOT NULL DEFAULT 0,
    COMPLEMENTARIO integer DEFAULT 0,
    OBSERVACIONES text COLLATE SUITE,
    COMENTARIOS text COLLATE SUITE,
    FechaHora_Grabacion datetime,
    fechahora_modificacion datetime,
    FechaPreparacion datetime,
    IdPalm varchar(20) COLLATE SUITE,
    UNegocio varchar(4) COLLATE SUITE,
    CodCpteAfip integer,
    Moneda varchar(4) COLLATE SUITE,
    documentotipo varchar(10) COLLATE SUITE,
    DOCUMENTONUMERO varchar(20) COLLATE SUITE,
    CondicionIva varchar(4) COLLATE SUITE,
    Cotizacion float,
    IdReparto smallint,
    EnComodato varchar(1) COLLATE SUITE,
    transporte varchar(20) COLLATE SUITE,
    IdVendedor varchar(15) COLLATE SUITE,
    RetGan_Importe money DEFAULT 0,
    RetIVA_importe money DEFAULT 0,
    RETIBR_Importe money DEFAULT 0,
    ImpDescuento1 money DEFAULT 0,
    retsuss_importe money DEFAULT 0,
    IMAGEN image,
    TRANSMISION varchar(20) COLLATE SUITE,
    RECEPCION varchar(20) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_CPTE ON V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento);

-- Sales-side voucher lines.
CREATE TABLE IF NOT EXISTS V_MV_CPTEINSUMOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IDCOMPLEMENTO integer NOT NULL DEFAULT 0,
    Secuencia integer,
    IdArticulo varchar(35) COLLATE SUITE,
    Descripcion varchar(255) COLLATE SUITE,
    IdUnidad varchar(4) COLLATE SUITE,
    IdUnidadBase varchar(4) COLLATE SUITE,
    Cantidad float,
    CantidadUd float DEFAULT 0,
    CANT_KG float DEFAULT 0,
    Cant_BL float DEFAULT 0,
    CANT_M3 float DEFAULT 0,
    CANTIDADAFACTURAR float,
    Cantidadpreparada float,
    CANTIDAD_ORIGEN float,
    Recepcion integer,
    Importe money DEFAULT 0,
    Importe_S_IVA money DEFAULT 0,
    Impuestos money DEFAULT 0,
    Costo money DEFAULT 0,
    iTC money DEFAULT 0,
    Total money DEFAULT 0,
    TotalFinal money DEFAULT 0,
    Precio_Lista money DEFAULT 0,
    Importe_Ud money DEFAULT 0,
    alicIva float,
    PorcDto float,
    Equiv_UDBase float,
    Exento bit,
    IdLista varchar(4) COLLATE SUITE,
    IdDeposito varchar(4) COLLATE SUITE,
    Presentacion varchar(50) COLLATE SUITE,
    Nro_Lote text COLLATE SUITE,
    Nro_Serie text COLLATE SUITE,
    ControladoPor varchar(50) COLLATE SUITE,
    IdOrigen varchar(4) COLLATE SUITE,
    codigoArtProveedor varchar(25) COLLATE SUITE,
    Espesor float,
    Ancho float,
    Ud_Pr varchar(4) COLLATE SUITE,
    IMAGEN image,
    TRANSMISION varchar(20) COLLATE SUITE
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTEINSUMOS_CPTE ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO);
