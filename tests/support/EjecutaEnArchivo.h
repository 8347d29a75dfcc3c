#pragma once
// Plain SQLite statements run on a database file past the program's
// connection, with the program's collations, each committed on its own
// unless the text opens a transaction: the file as an earlier build or
// another program left it. A failure fails the running test.
#include <QString>

namespace testsupport {

void EjecutaEnArchivo(const QString &archivo, const char *sql);

// What a file made before each count row's balance was kept at its place
// lacks (the schema's count file): run first where a test makes an earlier
// build's file.
inline constexpr const char *kSinSaldosDeConteo =
    "DROP TRIGGER STK_SALDO_CONTEO_BI; DROP TRIGGER STK_SALDO_CONTEO_AI; DROP TRIGGER STK_SALDO_CONTEO_BD; "
    "DROP TRIGGER STK_SALDO_CONTEO_BU; DROP TRIGGER STK_SALDO_CONTEO_AU; DROP TRIGGER STK_SALDO_CONTEO_LUGAR_AI; "
    "DROP TRIGGER STK_SALDO_CONTEO_LUGAR_AD; DROP TRIGGER STK_SALDO_CONTEO_RECALCULO; DROP VIEW STK_SALDO_CONTEO_DE_FILAS; "
    "DROP VIEW STK_MV_STOCK_EN_ARTICULO; DROP TABLE STK_SALDO_CONTEO; DROP TABLE STK_SALDO_CONTEO_ENTRANTE; "
    "DROP INDEX IX_STK_SERIES_Y_LOTES_CONTEO;";

} // namespace testsupport
