#pragma once
// Voucher queries shared by the voucher windows: the number proposal for a
// new voucher, the letter of a sales voucher and the accounting entry of a
// voucher.
#include <QDateTime>
#include <QString>
#include <functional>

namespace Def_QConsulta {

// Proposes branch, number ("00000000") and letter for a new voucher of TC
// from the book of its numbering alias (of TC itself with SinAlias), and with
// Verificar moves the number past the numbers already used in the type's own
// table, or releases the reservation row of the proposed key. The seventh
// argument is not read.
void Obtener_Nro_Comprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                             bool &ModificaNumeracion, bool Verificar, const QString &Texto,
                             const QString &UNegocio, bool SinAlias);

// The condition "the voucher number's first four characters are the branch
// `sucursal`" on column `columna`, for a WHERE after "TC = ...": the same
// SUBSTRING test, with a key range around it that holds every number the
// test accepts (a branch of four digits: from it to the next branch), so an
// index on (TC, number) reads that branch's numbers only and MAX reads the
// top of them.
QString EnSucursal(const QString &columna, const QString &sucursal);

// The letter ("A", "B" or "C") of a sales voucher from the VAT condition of
// the issuer and of the customer. For a customer of condition 5 the letter
// depends on the server's date: "B" before 1 July 2021, "A" from then on.
QString LetraComprobante(const QString &CondicionIvaEmisor, const QString &CondicionIvaCliente);
// The same with the server's clock given (the rule itself).
QString LetraComprobante(const QString &CondicionIvaEmisor, const QString &CondicionIvaCliente,
                         const std::function<QDateTime()> &FechaServidor);

// True when the voucher already has accounting entry lines; NroAsiento then
// receives the entry's month "00", " - " and its number "000000". Never for
// "OC". Errors reach the caller.
bool ObtieneNroAsiento(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &Letra,
                       QString &NroAsiento, const QString &Cuenta = QString(), bool SinBloqueo = false);

} // namespace Def_QConsulta
