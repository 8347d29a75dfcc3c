-- Multi-site synchronisation: the points of sale of this installation and
-- what a central server keeps about installations.

-- One row per point of sale: how to reach it, which groups of master data it
-- does not take, and the outcome of the last attempt to reach it. The PEND_
-- flags mark groups of master data it missed while it did not answer.
CREATE TABLE IF NOT EXISTS V_TA_TPV (
    CODIGO varchar(4) COLLATE SUITE NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SUITE,
    Server varchar(100) COLLATE SUITE,
    Dbname varchar(50) COLLATE SUITE,
    INTERNET bit NOT NULL DEFAULT 0,
    BAJA bit NOT NULL DEFAULT 0,
    OL_ExceptoArticulos bit,
    OL_ExceptoPrecios bit,
    OL_ExceptoCuentas bit,
    OL_ExceptoTablas bit,
    CONECTADO bit NOT NULL DEFAULT 0,
    ULTIMA_DETECCION datetime,
    PEND_CLIENTES bit NOT NULL DEFAULT 0,
    PEND_PROVEEDORES bit NOT NULL DEFAULT 0,
    PEND_TABLAS bit NOT NULL DEFAULT 0,
    PEND_ARTICULOS bit NOT NULL DEFAULT 0,
    PEND_PRECIOS bit NOT NULL DEFAULT 0
);

-- On a central server: the FTP account and customer id of each installation,
-- read by the provisioning procedure (SP_DATOS_INSTALACION) by installation code.
CREATE TABLE IF NOT EXISTS TA_INSTALACIONES (
    CODIGO varchar(50) COLLATE SUITE NOT NULL PRIMARY KEY,
    FTPServer varchar(250) COLLATE SUITE,
    FTPUsuario varchar(250) COLLATE SUITE,
    FTPClave varchar(150) COLLATE SUITE,
    IdCliente varchar(250) COLLATE SUITE
);
