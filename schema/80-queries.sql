-- Voucher query window, dispatch dialog and real-charges control.

-- Origins of imported goods (dispatch dialog).
CREATE TABLE IF NOT EXISTS V_TA_ORIGEN (
    IdOrigen varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE
);

-- Vouchers of other parties.
CREATE TABLE IF NOT EXISTS V_MV_CPTETERCEROS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    TC varchar(4) COLLATE SUITE,
    IDCOMPROBANTE varchar(13) COLLATE SUITE,
    IDCOMPLEMENTO integer DEFAULT 0,
    FECHA datetime,
    FECHAENVIADO datetime,
    FECHARECIBIDO datetime
);

-- Order preparations and their lines.
CREATE TABLE IF NOT EXISTS MV_PREPARACION (
    IdPreparacion integer PRIMARY KEY AUTOINCREMENT,
    Fecha datetime,
    Fecha_Finalizacion datetime
);
CREATE TABLE IF NOT EXISTS MV_PREPARACION_DETALLES (
    ID integer PRIMARY KEY AUTOINCREMENT,
    IdPreparacion integer NOT NULL,
    TC varchar(4) COLLATE SUITE,
    IDCOMPROBANTE varchar(13) COLLATE SUITE,
    IdArticulo varchar(25) COLLATE SUITE
);

-- Quantities of sales voucher lines already applied to later vouchers.
CREATE TABLE IF NOT EXISTS VT_V_MV_INSUMOS_APLICACION (
    TCO_ORIGEN varchar(4) COLLATE SUITE,
    IdComprobanteOrigen varchar(13) COLLATE SUITE,
    IDARTICULO varchar(25) COLLATE SUITE,
    CantidadAplicada float
);

-- Pending sales vouchers by kind.
CREATE VIEW IF NOT EXISTS V_REMITOSPENDIENTES AS
    SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, IdComplemento, ID, FECHA, Importe, OBSERVACIONES
    FROM V_MV_CPTE WHERE COMPLEMENTARIO = 0 AND FINALIZADA = 0 AND ANULADA = 0;
CREATE VIEW IF NOT EXISTS V_OT_PENDIENTES AS
    SELECT * FROM V_MV_CPTE WHERE FINALIZADA = 0 AND ANULADA = 0;
CREATE VIEW IF NOT EXISTS V_PR_PENDIENTES AS
    SELECT * FROM V_MV_CPTE WHERE FINALIZADA = 0 AND ANULADA = 0;
CREATE VIEW IF NOT EXISTS C_REMITOSPENDIENTES AS
    SELECT CUENTA, ANULADA, NOMBRE AS Nombre, TC, IDCOMPROBANTE, ID, FECHA, Importe
    FROM C_MV_CPTE WHERE FINALIZADO = 0 AND ANULADA = 0;

-- Real charges of customers and what is still pending of each.
CREATE TABLE IF NOT EXISTS V_MV_CARGOSAPLICADOS (
    id integer PRIMARY KEY AUTOINCREMENT,
    CUENTA varchar(15) COLLATE SUITE NOT NULL,
    fecha datetime,
    Matricula varchar(20) COLLATE SUITE,
    concepto varchar(100) COLLATE SUITE,
    Importe money DEFAULT 0,
    Saldo money,
    Observaciones varchar(255) COLLATE SUITE
);
