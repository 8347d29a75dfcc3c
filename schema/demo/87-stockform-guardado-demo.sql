-- The voucher model the README's model mode names: each week's screws and
-- nuts issued out of the central storeroom.
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (1, 'SEMANAL', 'REPOSICION', 'VS', 'PA01', '', '   2');
INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES
    (1, 'TORN-M8X20', 'UN', 2), (1, 'TUERCA-M8', 'UN', 1);
