-- Start-up and log-in: one access row per run of a program of the suite, and
-- the menu entries granted to each user, through which the access row names
-- the task the user reached the program by.

-- One row per run: written at start-up, its EGRESO filled at shutdown.
CREATE TABLE IF NOT EXISTS Control_Acceso (
    id integer PRIMARY KEY AUTOINCREMENT,
    Maquina varchar(100) COLLATE SUITE,
    Usuario varchar(50) COLLATE SUITE,
    Formulario varchar(100) COLLATE SUITE,
    Tarea varchar(100) COLLATE SUITE,
    Ingreso datetime,
    NombreUsuario varchar(50) COLLATE SUITE,
    EGRESO datetime
);

-- The suite's menu: each entry names the program it starts (Proceso).
CREATE TABLE IF NOT EXISTS TA_MENU (
    Clave varchar(20) COLLATE SUITE NOT NULL PRIMARY KEY,
    Nombre varchar(100) COLLATE SUITE,
    Proceso varchar(255) COLLATE SUITE
);

-- The menu entries granted to each user.
CREATE TABLE IF NOT EXISTS TA_TAREAS (
    USUARIO varchar(50) COLLATE SUITE NOT NULL,
    TAREA varchar(20) COLLATE SUITE NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);
