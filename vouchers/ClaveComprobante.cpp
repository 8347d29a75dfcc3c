#include "vouchers/ClaveComprobante.h"

#include "vouchers/Numeracion_Util.h"

namespace clave {

QString ArmaIdComprobante(const QString &Sucursal, const QString &Numero, const QString &Letra)
{
    const QString letra = Letra.trimmed().isEmpty() ? QStringLiteral("X") : Letra.trimmed().left(1);
    return numeracion::Fmt(numeracion::Val(Sucursal), 4) + numeracion::Fmt(numeracion::Val(Numero), 8) + letra;
}

QString SucursalDe(const QString &IdComprobante)
{
    return IdComprobante.left(4);
}

QString NumeroDe(const QString &IdComprobante)
{
    return IdComprobante.mid(4, 8);
}

QString LetraDe(const QString &IdComprobante)
{
    return IdComprobante.mid(12, 1);
}

} // namespace clave
