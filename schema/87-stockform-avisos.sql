-- What one company's station leaves for the stations of the company whose
-- database this is: shown once, at the next opening of the stock window
-- there, then marked seen. Clave names what it tells of (a transfer's
-- trace), so a later opening that finds it still so tells it no second time.
CREATE TABLE IF NOT EXISTS TA_AVISO_ESTACION (
    IdAviso integer PRIMARY KEY AUTOINCREMENT,
    Clave varchar(40),
    Fecha datetime,
    Empresa varchar(100),
    Texto text,
    Visto bit NOT NULL DEFAULT 0
);
