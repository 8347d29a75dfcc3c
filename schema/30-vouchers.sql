-- Voucher numbering and accounts: numbering books, number reservations,
-- accounting entry lines and ledger accounts.
--
-- The branch columns <L>_SUC_DEFAULT are numeric: the program writes them as
-- '0001' but compares them both with quoted branches ('0001') and with bare
-- numbers (= 1), as the suite's server does by converting the text.

-- One row per numbering book of a voucher type. The per-letter columns are
-- addressed by names built from the letter at run time, so every letter
-- needs all five.
CREATE TABLE IF NOT EXISTS V_TA_CPTE (
    CODIGO varchar(4) COLLATE SUITE NOT NULL,
    TALONARIO integer NOT NULL DEFAULT 0,
    DESCRIPCION varchar(80) COLLATE SUITE,
    Sistema varchar(20) COLLATE SUITE,
    DEBEHABER varchar(1) COLLATE SUITE,
    ES varchar(1) COLLATE SUITE,
    Signo integer,
    PIDEVENCIMIENTO integer DEFAULT 0,
    ModificaNumeracion bit DEFAULT 0,
    Letras varchar(10) COLLATE SUITE,
    UNEGOCIO varchar(4) COLLATE SUITE,
    Externo bit,
    FechaHora_Modificacion datetime,
    IdDeposito varchar(4) COLLATE SUITE,
    A_SUC_DEFAULT numeric,
    A_NRO_DESDE integer,
    A_NRO_HASTA integer,
    A_ULTIMO_NRO integer,
    VenceA datetime,
    B_SUC_DEFAULT numeric,
    B_NRO_DESDE integer,
    B_NRO_HASTA integer,
    B_ULTIMO_NRO integer,
    VenceB datetime,
    C_SUC_DEFAULT numeric,
    C_NRO_DESDE integer,
    C_NRO_HASTA integer,
    C_ULTIMO_NRO integer,
    VenceC datetime,
    E_SUC_DEFAULT numeric,
    E_NRO_DESDE integer,
    E_NRO_HASTA integer,
    E_ULTIMO_NRO integer,
    VenceE datetime,
    R_SUC_DEFAULT numeric,
    R_NRO_DESDE integer,
    R_NRO_HASTA integer,
    R_ULTIMO_NRO integer,
    VenceR datetime,
    X_SUC_DEFAULT numeric,
    X_NRO_DESDE integer,
    X_NRO_HASTA integer,
    X_ULTIMO_NRO integer,
    VenceX datetime,
    M_SUC_DEFAULT numeric,
    M_NRO_DESDE integer,
    M_NRO_HASTA integer,
    M_ULTIMO_NRO integer,
    VenceM datetime,
    PRIMARY KEY (CODIGO, TALONARIO)
);

-- One row per voucher type, whatever the number of books.
CREATE VIEW IF NOT EXISTS VT_TA_CPTE AS
    /* view column types: DESCRIPCION=varchar(80); SISTEMA=varchar(20) */
    SELECT CODIGO, MIN(DESCRIPCION) AS DESCRIPCION, MIN(Sistema) AS SISTEMA
    FROM V_TA_CPTE GROUP BY CODIGO;

-- Number reservations. The key makes a second reservation of one number fail
-- as a duplicate key, which the save's renumbering relies on.
CREATE TABLE IF NOT EXISTS V_MV_CTROL_CPTE (
    TC varchar(4) COLLATE SUITE NOT NULL,
    SUCURSAL varchar(4) COLLATE SUITE NOT NULL,
    NUMERO varchar(8) COLLATE SUITE NOT NULL,
    LETRA varchar(1) COLLATE SUITE NOT NULL,
    PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
);

-- Voucher codes of the accounting systems.
CREATE TABLE IF NOT EXISTS TA_Comprobantes (
    CODIGO varchar(4) COLLATE SUITE NOT NULL,
    SISTEMA varchar(20) COLLATE SUITE NOT NULL,
    TALONARIO integer NOT NULL DEFAULT 0,
    DESCRIPCION varchar(80) COLLATE SUITE,
    A_SUC_DEFAULT numeric,
    A_ULTIMO_NRO integer,
    B_SUC_DEFAULT numeric,
    B_ULTIMO_NRO integer,
    C_SUC_DEFAULT numeric,
    C_ULTIMO_NRO integer,
    E_SUC_DEFAULT numeric,
    E_ULTIMO_NRO integer,
    R_SUC_DEFAULT numeric,
    R_ULTIMO_NRO integer,
    X_SUC_DEFAULT numeric,
    X_ULTIMO_NRO integer,
    M_SUC_DEFAULT numeric,
    M_ULTIMO_NRO integer,
    FechaHora_Modificacion datetime,
    PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

-- Trips.
CREATE TABLE IF NOT EXISTS MV_VIAJES (
    TC varchar(4) COLLATE SUITE NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SUITE NOT NULL,
    IDCOMPLEMENTO integer NOT NULL DEFAULT 0,
    FECHA datetime,
    PRIMARY KEY (TC, IDCOMPROBANTE)
);

-- Registers (sub-journals) and the register of each voucher type.
CREATE TABLE IF NOT EXISTS MA_SUBDIARIOS (
    CODIGO varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SUITE
);

-- A type with no register set keeps a NULL Subdiario, which a primary key
-- would refuse: the pair is unique instead.
CREATE TABLE IF NOT EXISTS MA_SUBDIARIOSCOMPROBANTES (
    TC varchar(4) COLLATE SUITE NOT NULL,
    Subdiario varchar(4) COLLATE SUITE,
    UNIQUE (Subdiario, TC)
);

-- Accounting entry lines; the voucher key is kept split.
CREATE TABLE IF NOT EXISTS MV_ASIENTOS (
    ID integer PRIMARY KEY AUTOINCREMENT,
    Cuenta varchar(15) COLLATE SUITE,
    Secuencia integer,
    Mes_Operativo integer,
    "NUMERO ASIENTO" integer,
    Fecha datetime,
    FechaSubDiario datetime,
    Detalle varchar(255) COLLATE SUITE,
    TC varchar(4) COLLATE SUITE,
    SUCURSAL varchar(4) COLLATE SUITE,
    NUMERO varchar(8) COLLATE SUITE,
    LETRA varchar(1) COLLATE SUITE,
    PERIODO integer,
    Tipo_Reg varchar(4) COLLATE SUITE,
    "DEBE-HABER" varchar(1) COLLATE SUITE,
    FechaHora_Grabacion datetime,
    USUARIO_LOGEADO varchar(50) COLLATE SUITE,
    Importe money,
    Moneda varchar(4) COLLATE SUITE,
    Cotizacion float,
    CABImporte money,
    CABCuenta varchar(15) COLLATE SUITE,
    CABNombre varchar(4) COLLATE SUITE,
    Unegocio varchar(4) COLLATE SUITE,
    IdCajas varchar(4) COLLATE SUITE,
    TC_ORIGEN varchar(4) COLLATE SUITE,
    CPTE_ORIGEN varchar(13) COLLATE SUITE,
    ChPropio bit DEFAULT 0,
    tj_observaciones varchar(255) COLLATE SUITE,
    NROCOMPROBANTEBANCARIO varchar(255) COLLATE SUITE,
    IdBanco varchar(255) COLLATE SUITE,
    vencimiento datetime,
    TJ_NroCupon varchar(255) COLLATE SUITE,
    TJ_NroSocio varchar(255) COLLATE SUITE,
    TJ_cuotas integer
);
CREATE INDEX IF NOT EXISTS IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA);
CREATE INDEX IF NOT EXISTS IX_MV_ASIENTOS_NRO ON MV_ASIENTOS (PERIODO, Mes_Operativo, Tipo_Reg, "NUMERO ASIENTO");

-- Cost-centre lines of the entries.
CREATE TABLE IF NOT EXISTS MV_ASIENTOSCCOSTO (
    PERIODO integer NOT NULL,
    MES_OPERATIVO integer NOT NULL,
    "NUMERO ASIENTO" integer NOT NULL,
    TIPO_REG varchar(4) COLLATE SUITE NOT NULL DEFAULT '',
    CUENTA varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    SECUENCIA integer NOT NULL DEFAULT 0,
    CCOSTO varchar(15) COLLATE SUITE NOT NULL DEFAULT '',
    IMPORTE money,
    PRIMARY KEY (PERIODO, MES_OPERATIVO, "NUMERO ASIENTO", CUENTA, SECUENCIA, CCOSTO, TIPO_REG)
);

-- Chart of accounts.
CREATE TABLE IF NOT EXISTS MA_CUENTAS (
    Codigo varchar(15) COLLATE SUITE NOT NULL PRIMARY KEY,
    CodigoOpcional varchar(15) COLLATE SUITE,
    Descripcion varchar(60) COLLATE SUITE,
    MedioDePago varchar(4) COLLATE SUITE,
    TipoVista varchar(2) COLLATE SUITE,
    Titulo bit
);

-- Retention and discount accounts of receipts and payment orders (one row).
CREATE TABLE IF NOT EXISTS TA_CUENTASIVA (
    CB_RETIVA varchar(15) COLLATE SUITE,
    CB_RETIB varchar(15) COLLATE SUITE,
    CB_RETGAN varchar(15) COLLATE SUITE,
    CB_DESCUENTO varchar(15) COLLATE SUITE,
    PG_RETIVA varchar(15) COLLATE SUITE,
    PG_RETIB varchar(15) COLLATE SUITE,
    PG_RETGAN varchar(15) COLLATE SUITE,
    PG_DESCUENTO varchar(15) COLLATE SUITE,
    CFI_RETPERC varchar(15) COLLATE SUITE,
    CFI_RETIBTOS varchar(15) COLLATE SUITE,
    CFI_RETIGAN varchar(15) COLLATE SUITE,
    CFI_IVARI varchar(15) COLLATE SUITE
);

-- The suite's journal accounts, plain and by cost centre: no window of this
-- program writes them, but a statement on them by a user who is not an
-- administrator reads their restricted views.
CREATE TABLE IF NOT EXISTS AC_CUENTASDIARIO (
    Cuenta varchar(15) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(60) COLLATE SUITE
);
CREATE TABLE IF NOT EXISTS AC_CUENTASDIARIO_CCOSTO (
    Cuenta varchar(15) COLLATE SUITE NOT NULL,
    CCosto varchar(15) COLLATE SUITE NOT NULL,
    Descripcion varchar(60) COLLATE SUITE,
    PRIMARY KEY (Cuenta, CCosto)
);

-- Restricted views of users who are not administrators: pass-through here.
CREATE VIEW IF NOT EXISTS SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW IF NOT EXISTS SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW IF NOT EXISTS SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
-- Spelt with the underscore the rewriting writes (CUENTAS_DIARIO).
CREATE VIEW IF NOT EXISTS SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;
