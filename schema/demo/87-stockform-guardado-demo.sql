-- The voucher model the README's model mode names: each week's gloves
-- taken out of the central storeroom as an inventory adjustment.
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (1, 'SEMANAL', 'REPOSICION', 'AJN', 'PA01', '', '   2');
INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES (1, 'GUANTE-NIT9', 'UN', 2);
