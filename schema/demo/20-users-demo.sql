-- Demo company, its business unit and two application users.
--   PANOL     password "almacen"   administrator
--   OPERADOR  password "operador"  storeroom operator
-- Passwords are stored in their encrypted form, which depends on the
-- installation's key (PANOL_KEY, or panol.key in the program data folder):
-- CIFRA() is offered by the database loader and encrypts with that key when
-- the demo database is created.

-- Company data of the general settings (the units without their own use them).
INSERT OR IGNORE INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'NOMBRE', 'TALLERES DEL SUR S.A.'),
    ('DATOS', 'CUIT', '30-71234567-9'),
    ('DATOS', 'CONDIVAEMPRESA', 'RESPONSABLE INSCRIPTO'),
    ('DATOS', 'CALLE', 'AV. INDUSTRIAL'),
    ('DATOS', 'NUMERO', '1450');

INSERT OR IGNORE INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, razon_social, Cuit, PDV) VALUES
    ('   1', 'CASA CENTRAL', 'TALLERES DEL SUR S.A.', '30-71234567-9', '0001');

INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ADMINISTRADOR, UNegocio) VALUES
    ('PANOL', CIFRA('almacen'), 'teluvar', 1, '   1'),
    ('OPERADOR', CIFRA('operador'), 'teluvar', 0, '   1');

-- The storeroom program's menu entry, granted to both users.
INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('PNL01', 'PAÑOL - CONFIRMACION DE SOLICITUDES', 'panol');
INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('PANOL', 'PNL01'), ('OPERADOR', 'PNL01');
