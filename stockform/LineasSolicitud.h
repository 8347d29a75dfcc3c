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
#include <QStringList>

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

// A request line still to be issued, as a condition on SolicitudPnlDet's
// columns: not annulled, not confirmed. The load of a request's lines, the
// lines the window takes as pending and the reservation all read this one.
QString Pendiente();

// What the rows of a request voucher name: the request lines by sequence
// and, for the rows that name none (stored before the link), their article
// and order, the way the request's lines write them.
struct Nombradas {
    QSet<int> secuencias;
    QSet<QString> sinLinea;  // article|type|number, trimmed and upper-cased
    // Confirmation times ('yyyymmdd hh:mm:ss'): the lines stamped with one
    // are reached too (what a confirmation stamped as a whole).
    QSet<QString> sellos;
    bool vacia() const { return secuencias.isEmpty() && sinLinea.isEmpty() && sellos.isEmpty(); }
};
// What the stored SPNL rows chosen by `Donde` (a condition on V_MV_STOCK)
// name, quantity 0 or not, annulled or not.
Nombradas DeFilas(const QString &Donde);

// The batch process text of the audit row that ties a voucher to the
// request it confirmed under another number.
QString Proceso(const QString &NroSolicitud);
// The request a stored request voucher of another number confirmed, as its
// latest audit row naming one says; empty when none does.
QString ConfirmadaPor(const QString &IdComprobante);

// The requests a request voucher issues lines of: those its audit rows tie
// it to under another number; without any, the one of its own number.
QStringList SolicitudesDe(const QString &IdComprobante);

// A request line's stamp follows the live rows of its request's vouchers:
// it is stamped while a live row names it; otherwise it is pending. A row
// naming no line (stored before the link) holds the lines of its article
// and order while it stands, whichever voucher of the request it belongs
// to: a line is reopened only when no live row of any of them issues it.
// These statements, run after a voucher's rows were written or annulled in
// the same transaction, make the lines `nombradas` reaches in
// request `NroSolicitud` agree with that rule (a line a live row names by
// its sequence and still pending takes `Fecha`; one stamped keeps its
// time), and the request's header with its lines. `Propio` is the voucher
// being saved, which is one of the request's even before its audit row is
// written.
QStringList Restampa(const QString &NroSolicitud, const QString &Propio, const Nombradas &nombradas,
                     const QString &Fecha);

// The statements a save of request voucher `IdComprobante` adds after its
// rows: the lines its stored rows named before this save (read now, before
// the batch replaces them) and the lines the window's lines name now
// (`Ahora`, sequences of `Solicitud`, the request the window confirms, or
// empty) restamped in every request the voucher issues, and kept among the
// lines the voucher took (Tomadas).
QStringList AlGrabar(const QString &IdComprobante, const QString &Solicitud, const QList<int> &Ahora,
                     const QString &Fecha);

// The lines of request `NroSolicitud` voucher `IdComprobante` took at any of
// its saves, whatever its rows name now: a line whose rows a later save
// deleted stays taken, pending again.
QSet<int> Tomadas(const QString &IdComprobante, const QString &NroSolicitud);

// The statements an annulment adds after the voucher's rows were flagged:
// every line its rows named (or reach by article and order) restamped, and
// every line its confirmation stamped with them (the stamp of those lines,
// the time of its audit rows): a version before the link stamped the whole
// request, also the lines the voucher issued none of, which no live row
// holds once it is annulled.

QStringList AlAnular(const QString &IdComprobante, const QString &Fecha);

} // namespace lineassolicitud
