-- Demo mail settings: classification colours and a voucher mail rule that
-- is inactive until the installation names its SMTP server (email_server,
-- eMail_OtroServer, email_puerto, email_usuario, email_password).
INSERT OR IGNORE INTO ta_clasificaciones (Codigo, Descripcion, Color) VALUES
    ('A', 'Urgente', '255'),
    ('B', 'Normal', '65280'),
    ('C', 'Sin color', NULL);

INSERT INTO v_ma_email (CodigoActivador, Baja, SinConfirmacion, De, Para, Asunto, Mensaje, Evento) VALUES
    ('AJP,AJN,EGR', 1, 0, 'panol@talleresdelsur.test', 'compras@talleresdelsur.test', 'Movimiento de pañol',
     '<p>Se adjunta el comprobante de stock.</p>', 'Ajustes y egresos de stock');
