#pragma once
// The statement with which the voucher query window lists the vouchers of
// one type and mode, built piece by piece as the suite's own text so the
// server receives it byte for byte.
#include <QDate>
#include <QString>
#include <functional>

namespace ConsultaComprobantes {

// The mode word of a caller's type ("RM/PENDIENTES", ...): the type becomes
// the plain code the list works with, and the pending and transport flags
// are set from the word.
struct Modo {
    QString TC;
    bool Pendientes = false;
    bool Transporte = false;
};
Modo LeeModo(const QString &tc);

// The search condition of the two search boxes: the number replaces the
// name; a box that still shows its placeholder (or is empty) searches
// nothing. Typed quotes are doubled so they stay inside the literal.
QString CondicionBusqueda(const QString &nombre, const QString &numero);

struct Pedido {
    QString TC;                 // plain type code (after LeeModo)
    bool Pendientes = false;
    bool Transporte = false;
    QString Filtro;             // caller's condition; "where" removed for OC, FP and transport
    QString TxtNombre;
    QString TxtNumero;
    // Configuration values (ModGlobal::Cfg) and the server's date.
    std::function<QString(const QString &clave)> Cfg;
    QDate FechaServidor;
};

// The statement for the request. Filtro is written back without the word
// "where" where the window does so.
QString Sentencia(Pedido &p);

} // namespace ConsultaComprobantes
