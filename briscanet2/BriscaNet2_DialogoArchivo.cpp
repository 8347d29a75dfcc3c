#include "briscanet2/BriscaNet2_DialogoArchivo.h"

#include "vb/ui.h"

namespace BriscaNet2 {

namespace {
ui::FileFilter FilterOf(const ClsDialogoArchivo &d)
{
    ui::FileFilter f;
    f.title = d.Titulo;
    f.filter = d.Filtro;
    f.filterIndex = d.IndiceFiltro;
    f.initialDir = d.CarpetaInicial;
    f.fileName = d.NombreArchivo;
    return f;
}
} // namespace

void ClsDialogoArchivo::MuestraAbrir()
{
    NombreArchivo = ui::OpenFile(FilterOf(*this));
    DialogoCancelado = NombreArchivo.isEmpty() ? 1 : 0;
}

void ClsDialogoArchivo::MuestraGuardar()
{
    NombreArchivo = ui::SaveFile(FilterOf(*this));
    DialogoCancelado = NombreArchivo.isEmpty() ? 1 : 0;
}

} // namespace BriscaNet2
