/*
 * Names this workstation for its database rows, taking computer and user from the system unless a
 * value was set in the shared static identity, which is consulted at each call.
 */
#include "shell/ModGlobal_Estacion.h"

#include "briscanet2/BriscaNet2.h"

#include <QByteArray>

namespace ModGlobal {

namespace {
struct Identidad {
    QString equipo, usuario;
};
Identidad &Fijada()
{
    static Identidad i;
    return i;
}
} // namespace

QString EquipoEstacion()
{
    return Fijada().equipo.isEmpty() ? BriscaNet2::Sistema().NombreEquipo() : Fijada().equipo;
}

QString UsuarioEstacion()
{
    return Fijada().usuario.isEmpty() ? BriscaNet2::Sistema().UsuarioSistema() : Fijada().usuario;
}

void FijaIdentidadEstacion(const QString &Equipo, const QString &Usuario)
{
    Fijada() = {Equipo, Usuario};
}

void ResetEstacion()
{
    Fijada() = {};
}

QString NombreEstacion(int Ancho)
{
    const QString nombre = EquipoEstacion();
    if (nombre.size() <= Ancho)
        return nombre;
    // The mark takes 5 characters, so at width 50 the first 45 of the name remain.
    const QString marca = QStringLiteral("~%1").arg(qChecksum(nombre.toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
    return nombre.left(qMax(0, Ancho - int(marca.size()))) + marca;
}

QString ClaveEstacion()
{
    const QString usuario = UsuarioEstacion();
    const QString clave = EquipoEstacion() + QLatin1Char('|') + usuario;
    if (clave.size() <= kAnchoEstacion)
        return clave;
    // A user of 10 characters leaves 50 - 1 - 10 = 39 for the computer: 34 of its name plus the
    // mark. Below 6, not one letter would fit beside the mark.
    const int lugar = kAnchoEstacion - 1 - int(usuario.size());
    // A user name that leaves the computer no room to be told apart.
    if (lugar < 6)
        return (NombreEstacion(6) + QLatin1Char('|') + usuario).left(kAnchoEstacion);
    return NombreEstacion(lugar) + QLatin1Char('|') + usuario;
}

} // namespace ModGlobal
