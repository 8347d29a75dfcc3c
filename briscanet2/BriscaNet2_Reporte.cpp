#include "briscanet2/BriscaNet2_Reporte.h"

#include "vb/VbError.h"

namespace BriscaNet2 {

void ClsReporte::ConfiguraInicio(const QString &carpetaPrograma)
{
    carpeta_ = carpetaPrograma;
}

void ClsReporte::AsignaPropiedad(const QString &nombre, const QVariant &valor)
{
    propiedades_[nombre.toUpper()] = valor;
}

QVariant ClsReporte::Propiedad(const QString &nombre) const
{
    const auto it = propiedades_.find(nombre.toUpper());
    return it == propiedades_.end() ? QVariant() : it->second;
}

void ClsReporte::AsignaFormulas(const QStringList &formulas, bool agrega)
{
    if (agrega)
        formulas_ += formulas;
    else
        formulas_ = formulas;
}

void ClsReporte::ImprimeReporte(const QString &reporte, const QStringList &, const QString &, const QString &,
                                const std::array<std::optional<QString>, 5> &, const std::array<QString, 3> &)
{
    throw vb::Error(429, QStringLiteral("El componente ActiveX no puede crear el objeto: ") + reporte,
                    QStringLiteral("ClsReporte"));
}

} // namespace BriscaNet2
