-- The voucher model the README's model mode names: each week's screws and
-- nuts issued out of the central storeroom. Numbered past the models a site
-- keys by hand from 1.
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (100, 'SEMANAL', 'REPOSICION', 'VS', 'PA01', '', '   2');
INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES
    (100, 'TORN-M8X20', 'UN', 2), (100, 'TUERCA-M8', 'UN', 1);
