#pragma once
// Voucher printing: the print dispatcher, the accounting entry prints, the
// receipt totals by means of payment of an invoice, the mail recipients of
// an account and the kitchen printers' settings file.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ModGlobal {

// Prints, previews, mails or exports a voucher with its report file: the
// voucher type decides the header formulas, the record selection, the sort
// field and the report files; the station's settings decide printer, copies
// and default destination. Accounting vouchers print their entries instead.
// Seleccion, CamposOrden, DestinoImpresion (-1: the station's default word)
// and Contable come back with their final values.
void ImprimirComprobante(const QString &TC, const QString &IdComprobante, const QString &IdComplemento,
                         const QString &TCReporte, QStringList &CamposOrden, QString &Seleccion,
                         const QStringList &FormulasAdicionales, qint16 &DestinoImpresion, bool SinNumero,
                         const QString &Fecha, const QString &QueImprimir, bool &Contable, bool UnaCopia);

// One accounting entry (PERIODO 0: every line of the voucher) on the screen
// or the printer, with the cost-centre or the 80-mm form.
void ImprimeAsiento(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &Letra,
                    const QString &MesOperativo, const QString &NumeroAsiento, const QVariant &Periodo,
                    bool CentroCosto, bool Pantalla, bool Ochenta);
// Every entry a voucher generated on its date, each previewed on the screen.
void ImprimeAsientosComprobante(const QString &TC, const QString &IdComprobante, const QString &Fecha,
                                bool CentroCosto);

// The totals by means of payment of the receipt applied to an invoice (FC:
// receipts CBCT, FP: CBFP), each with its account's description or, when the
// descriptions of a kind differ, the kind's word.
void ObtieneMediosDePagoRecibo(const QString &TC, const QString &IdComprobante, double &Efectivo, double &Tarjeta,
                               QString &DescEfectivo, QString &DescTarjeta, QString &DescOtros, double &Otros,
                               QString &DescCheque, double &Cheque);

// The mail addresses of an account's contacts marked for the voucher type,
// joined by ";", or the account's own mail.
QString ObtieneMailsCuenta(const QString &TC, const QString &Cuenta);

// A record of "Comanderas.cfg" (910 bytes, Windows-1252), fields trimmed.
struct TipoComandera {
    QString EstacionComandera, NombreComandera, PuertoComandera;
    QString ImprimeEncabezado, TextoEncabezado, ImprimeDireccion, TextoDireccion;
    QString ImprimeComprobante, ImprimeCliente, ImprimePie, TextoPie, ImporteEnDosLineas;
};
// The record of the last search.
inline TipoComandera RegistroComandera;
// Finds this station's kitchen printer (any, or the one named) in
// "Comanderas.cfg"; sets Encontrada when found (never clears it).
void LeeComandera(bool &Encontrada, const QString &NombreComandera);

} // namespace ModGlobal

namespace ModImprimeEnComandera {

// Prints a voucher as a ticket on this station's kitchen printer named in
// Destino ("Comandera :" and the name): a kitchen ticket (Cocina), a bar
// ticket (Bar) or, with neither, a priced ticket.
void ImprimeEnComandera(const QString &TC, const QString &IdComprobante, const QString &Destino, bool Cocina, bool Bar);

} // namespace ModImprimeEnComandera
