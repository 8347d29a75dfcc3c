-- Demo print staging: an electronic invoice with its authorisation code,
-- lines, observations and tasks, printed with the staged-voucher form; the
-- work order OT 0001-00000120 gets a header and a task; currencies.
INSERT INTO ta_monedas (Codigo, Descripcion) VALUES ('1', 'Pesos'), ('2', 'Dólares');

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, Nombre, FECHA, SUCURSAL, NUMERO, LETRA, Importe,
                       UNegocio, CodCpteAfip, Moneda, documentotipo, DOCUMENTONUMERO, CondicionIva) VALUES
    ('FC', '000200000031A', 0, 'C0001', 'MANTENIMIENTO PLANTA', '2026-12-10 00:00:00', '0002', 31, 'A', 14520,
     '   1', 1, '1', '80', '30-70000001-2', '1');
INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE, CAE) VALUES
    ('FC', '000200000031A', '2026-12-10 00:00:00', '76491234567890');
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IdArticulo, Descripcion, IdUnidad, Cantidad, Importe,
                              Importe_S_IVA, Total, alicIva) VALUES
    ('FC', '000200000031A', 0, 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN', 100, 100, 100, 10000, 21),
    ('FC', '000200000031A', 0, 'GUANTE-NIT9', 'GUANTE NITRILO T9', 'UN', 20, 100, 100, 2000, 21);
INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion, Importe, Importe_S_IVA) VALUES
    ('FC', '000200000031A', 0, 'EN', 'Entrega en planta, portón 2', NULL, NULL),
    ('FC', '000200000031A', 0, 'OC', 'Flete', 0, 0),
    ('FC', '000200000031A', 0, 'PP', 'Gracias por su compra', NULL, NULL),
    ('OT', '000100000120X', 0, 'EN', 'Bomba 1: pérdida en sello', NULL, NULL);
INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, Horas, ValorHora, Total,
                             ValorHora_s_iva) VALUES
    ('OT', '000100000120X', 0, '0005', 'Cambio de sello mecánico', 150, 0, 0, 0);

