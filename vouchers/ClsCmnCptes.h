#pragma once
// The shared voucher class. Each window that needs it creates one instance
// and keeps it for its life. The class is declared here, in the voucher
// library, and defined where each side belongs: the grid side and the
// conversion in vouchers/, the stock side (posting, balances) in stock/.
#include <QString>

class ClsCmnCptes {
public:
    // The value of an optional argument that was not given.
    static inline const QString Ignorar = QStringLiteral("Ignorar");

    // Public flag the owning window sets when its voucher is electronic.
    bool esElectronica = false;

    // ---- Grid side (vouchers/) ----

    // ---- Stock side (stock/) ----

    // The stock balance of an article.
    // - Lot and serial number both "Ignorar": the balance in warehouse
    //   IdDeposito ("Ignorar": the setting DepositoDefault, written back;
    //   blank: all warehouses) in unit IdUnidad ("Ignorar": the article's own
    //   unit, written back). IdPosicion plays no part.
    // - Otherwise: the sum over STK_SERIES_Y_LOTES narrowed by each of
    //   warehouse, lot, serial number and position that is given (blank or
    //   "Ignorar" does not narrow); an article without lots counts only rows
    //   without a lot, one without serial numbers only rows without one.
    // "Ignorar" is compared without regard to case. 0 when there is no row.
    double ObtieneStock(const QString &IdArticulo, QString &IdDeposito, QString &NroLote, QString &NroSerie,
                        QString &IdPosicion, QString &IdUnidad);
    // The same with the optional arguments given by value.
    double ObtieneStock(const QString &IdArticulo, const QString &IdDeposito = Ignorar);

    // ---- Conversion (vouchers/) ----
};
