#include "briscanet2/BriscaNet2.h"
#include "ado/Schema.h"

namespace BriscaNet2 {

namespace {
struct Instances {
    std::shared_ptr<ClsFunciones> funciones;
    std::shared_ptr<ClsControles> controles;
    std::shared_ptr<ClsSistema> sistema;
    std::shared_ptr<ClsArchivoIni> ini;
    std::shared_ptr<ClsReporte> reportes;
    std::function<std::shared_ptr<ClsReporte>()> reporteFactory;
};

Instances &All()
{
    static Instances i;
    return i;
}

template <typename T>
T &Get(std::shared_ptr<T> &p)
{
    if (!p)
        p = std::make_shared<T>();
    return *p;
}
} // namespace

ClsFunciones &Funciones()
{
    return Get(All().funciones);
}

ClsControles &Controles()
{
    return Get(All().controles);
}

ClsSistema &Sistema()
{
    return Get(All().sistema);
}

ClsArchivoIni &ArchivoIni()
{
    return Get(All().ini);
}

ClsReporte &Reportes()
{
    auto &i = All();
    if (!i.reportes)
        i.reportes = i.reporteFactory ? i.reporteFactory() : nullptr;
    return Get(i.reportes);
}

void SetReporteFactory(std::function<std::shared_ptr<ClsReporte>()> factory)
{
    All().reporteFactory = std::move(factory);
}

void Release(const QString &name)
{
    auto &i = All();
    const bool all = name.isEmpty();
    if (all || name.compare(QLatin1String("gUtil"), Qt::CaseInsensitive) == 0)
        i.funciones.reset();
    if (all || name.compare(QLatin1String("gUtilControles"), Qt::CaseInsensitive) == 0)
        i.controles.reset();
    if (all || name.compare(QLatin1String("gEntorno"), Qt::CaseInsensitive) == 0)
        i.sistema.reset();
    if (all || name.compare(QLatin1String("gIni"), Qt::CaseInsensitive) == 0)
        i.ini.reset();
    if (all || name.compare(QLatin1String("gReportes"), Qt::CaseInsensitive) == 0)
        i.reportes.reset();
}

void RegistraCifradoEsquema()
{
    ado::SetSchemaCipher([](const QString &texto) { return ClsFunciones().Cifra(texto); });
}

} // namespace BriscaNet2
