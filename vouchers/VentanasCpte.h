#pragma once
// What the voucher class needs of the two windows of the voucher queries
// (the voucher query and the real-charges control). The windows live in a
// folder above this one: each implements its interface, and the folder
// registers the voucher query window's factory at start-up. The class sets
// their public texts, shows them modally through ui::ShowModal and reads
// the texts back.
#include <QString>
#include <functional>
#include <memory>

class QDialog;

// The voucher query window (FrmConsComprobantes). Set TC ("RM", or a type
// with a mode after "/": "RM/PENDIENTES"), Filtro (an extra condition added
// with " AND "; empty: none) and NroComprobante (emptied) before showing it;
// after it closes NroComprobante holds the chosen voucher's 13-character
// number (empty when cancelled), IdComplemento its complement and Proveedor
// its account.
class IFrmConsComprobantes {
public:
    virtual ~IFrmConsComprobantes() = default;
    virtual QDialog *Ventana() = 0;
    QString TC;
    QString Filtro;
    QString NroComprobante;
    QString IdComplemento;
    QString Proveedor;
};

// Creates a fresh voucher query window for each query.
using FabricaConsComprobantes = std::function<std::unique_ptr<IFrmConsComprobantes>()>;

// The real-charges control window (FrmCtrlCargosReales): lists the account
// Cliente's pending charges when shown and keeps the marked ones in its own
// result list.
class IFrmCtrlCargosReales {
public:
    virtual ~IFrmCtrlCargosReales() = default;
    virtual QDialog *Ventana() = 0;
    QString Cliente;
    QString Matricula;
};
