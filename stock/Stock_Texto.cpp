#include "stock/Stock_Texto.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"

namespace stocktexto {

vb::Currency MonedaOCero(const QString &texto)
{
    try {
        return BriscaNet2::Funciones().TextoAMoneda(texto);
    } catch (const vb::Error &) {
        return vb::Currency();
    }
}

} // namespace stocktexto
