#pragma once
// The lines of a storeroom request as the confirmation road reads them, and
// which of them a voucher's lines issue. A request line is issued by the
// voucher lines that name it (the grid's origin-line column, stored in the
// rows' Id_Origen), never by article and order: one request may ask for an
// article on two lines of one order, and a voucher may hold an article
// without issuing any line. The window's list of pending lines, the stamp
// of its save, the share of reads beyond what the lines ask and the
// annulment all read these.
#include <QList>
#include <QSet>
#include <QString>

namespace lineassolicitud {

struct Linea {
    int secuencia = 0;
    QString articulo;  // trimmed, upper-cased
    QString origen;    // the grid's form: the type filled to 4 characters, then the number; empty for none
    double cantidad = 0;
    QString unidad;    // trimmed
};

// The request's lines not annulled, in sequence order; `Condicion` (a
// condition on SolicitudPnlDet's columns, or empty) narrows them.
QList<Linea> Lee(const QString &NroSolicitud, const QString &Condicion = QString());

// The sequences of the request lines that the rows of request vouchers
// (quantity not 0) chosen by `Donde` (a condition on V_MV_STOCK) name. A
// row names its line in Id_Origen; a row with none (0 or empty) names none.
QSet<int> Emitidas(const QString &Donde);

// Where a quantity goes among the lines it may issue, in issuing order,
// each with what it still asks (`Restos`, in the lines' unit; at least
// one): the first line still short takes it, but no more than it asks
// while a later line may take the rest; with none short the last line
// takes it. The same quantities end on the same lines however they are
// split, so what is beyond every line always stays with the last one.
struct Destino {
    int indice = 0;
    double parte = 0;  // what that line takes: less than the quantity when the rest goes on
};
Destino Reparte(const QList<double> &Restos, double Cantidad);

} // namespace lineassolicitud
