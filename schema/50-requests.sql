-- Storeroom requests: the header and its lines. Requests, their lines, the
-- authorization time and the line states 0 and 1 are written by other
-- programs of the suite; this program marks requests printed and confirmed
-- and annuls lines.

-- Request header. NroSolicitud is branch 4 + number 8 + letter 1, and is also
-- the number of the stock egress voucher that confirms it. No line columns
-- here (IdArticulo, Descripcion, Cantidad, Estado): the lists name them
-- without a table prefix. Finalizada is never NULL, or the request would
-- vanish from every list and from the reserve.
CREATE TABLE IF NOT EXISTS SOLICITUDPNL (
    NroSolicitud varchar(13) COLLATE SUITE NOT NULL PRIMARY KEY,
    FechaCarga datetime,
    FechaComprometido datetime,
    Usuario varchar(50) COLLATE SUITE,
    Comentario varchar(255) COLLATE SUITE,
    FechaOrdenCpra datetime,
    ProveedorSug varchar(15) COLLATE SUITE,
    UNegocio varchar(4) COLLATE SUITE NOT NULL,
    Impreso bit NOT NULL DEFAULT 0,
    Finalizada bit NOT NULL DEFAULT 0
);
-- The request lists read the open (or closed) requests of a business unit.
CREATE INDEX IF NOT EXISTS IX_SOLICITUDPNL_FINALIZADA ON SOLICITUDPNL (Finalizada, UNegocio);

-- Request lines. Estado: 0 listed by article and reserved, 1 annullable,
-- 2 annulled. A line without FhHsAutorizacion is not authorized. No UNegocio
-- or Finalizada here (the header's columns are named without a prefix).
CREATE TABLE IF NOT EXISTS SOLICITUDPNLDET (
    NroSolicitud varchar(13) COLLATE SUITE NOT NULL REFERENCES SOLICITUDPNL (NroSolicitud),
    Secuencia integer NOT NULL,
    IdArticulo varchar(35) COLLATE SUITE NOT NULL,
    Descripcion varchar(150) COLLATE SUITE,
    Cantidad float NOT NULL DEFAULT 0,
    UniMed varchar(4) COLLATE SUITE,
    Estado integer NOT NULL DEFAULT 0,
    Usuario varchar(50) COLLATE SUITE,
    TcOrigen varchar(4) COLLATE SUITE,
    CpteOrigen varchar(13) COLLATE SUITE,
    FhHsAutorizacion datetime,
    FhHsConfirmacion datetime,
    Observaciones varchar(255) COLLATE SUITE,
    PRIMARY KEY (NroSolicitud, Secuencia)
);
CREATE INDEX IF NOT EXISTS IX_SOLICITUDPNLDET_ARTICULO ON SOLICITUDPNLDET (IdArticulo, Estado);
