INSERT OR IGNORE INTO V_TA_ORIGEN (IdOrigen, Descripcion) VALUES
    ('ALE', 'Alemania'), ('BRA', 'Brasil'), ('CHN', 'China'), ('ITA', 'Italia');
