#pragma once
// What the save benchmarks share: an exit voucher posted through the stock
// posting as the window's save reads it, and a batch run on the main
// database, either stopping the run on a refusal or an error.
#include "ado/ReadScope.h"
#include "db/DB_Dll.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"

#include <QString>

namespace bench {

// The settings, the exit type, its motive, warehouse 1 and the unit the
// save benchmarks' databases start from.
inline const QString kDatosDeSalida = QStringLiteral(
    "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', '1'),"
    " ('DATOS', 'MOTIVOSTOCKDEFAULT', '1');"
    "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,"
    " X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES"
    " ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1);"
    "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('   1', 'CONSUMO');"
    "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'CENTRAL');"
    "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad');");

// The posting's statements for exit `id` of the grid into warehouse 1, read
// in one read scope that remembers its reads.
inline QString PosteaSalida(ClsCmnCptes &cls, vb::MSFlexGrid &grid, const QString &id)
{
    const ado::ReadScope lecturas(gBaseDatos().gCnn(), true);
    QString tc = QStringLiteral("VS"), deposito = QStringLiteral("1"), destino, motivo = QStringLiteral("1"), tcOrigen,
            cpteOrigen, loteFijo, sql;
    bool hayError = false;
    cls.ActualizaStock(grid, tc, id, QStringLiteral("0"), QStringLiteral("13/12/2026"), deposito, destino, motivo, tcOrigen,
                       cpteOrigen, false, QStringLiteral("PorDefault"), true, sql, hayError, QStringLiteral("Null"),
                       loteFijo, QString(), QString(), 0, false, QString(), 0, QStringLiteral("   1"),
                       vb::Currency::FromRaw(10000));
    if (hayError)
        qFatal("the posting refused the voucher");
    return sql;
}

// Fills `grid` with `lineas` exit lines of articles `prefijo` and the
// line's number in `cifras` digits; every fifth article keeps lots and takes
// its 3 from L1 (2) and L2 (1).
inline void LlenaSalida(vb::MSFlexGrid *grid, int lineas, const QString &prefijo = QStringLiteral("ART"), int cifras = 6)
{
    const QString y = QString(QChar(0xFF));  // the lot/serial pair separator
    grid->SetCols(117);
    grid->SetRows(lineas + 1);
    for (int i = 1; i <= lineas; ++i) {
        grid->SetTextMatrix(i, 0, prefijo + QStringLiteral("%1").arg(i, cifras, 10, QLatin1Char('0')));
        grid->SetTextMatrix(i, 1, QStringLiteral("ARTICULO %1").arg(i));
        grid->SetTextMatrix(i, 5, QStringLiteral("UN"));
        grid->SetTextMatrix(i, 40, QString::number(i));
        if (i % 5 == 0) {
            grid->SetTextMatrix(i, 8, QStringLiteral("3"));
            grid->SetTextMatrix(i, 22, QStringLiteral("-1"));
            grid->SetTextMatrix(i, 23, QStringLiteral("|L1") + y + QStringLiteral("|L2") + y + QStringLiteral("|"));
            grid->SetTextMatrix(i, 24, QStringLiteral("|2|1|"));
        } else {
            grid->SetTextMatrix(i, 8, QString::number(1 + i % 7));
        }
    }
}

inline void CorreLote(const QString &sql)
{
    QString texto = sql;
    gBaseDatos().EjecutaConsultaSQL(texto);
    auto &errores = gBaseDatos().gCnn().Errors();
    if (errores.Count())
        qFatal("%s", qPrintable(errores.Item(0).Description));
}

} // namespace bench
