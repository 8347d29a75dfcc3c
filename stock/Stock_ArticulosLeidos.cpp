#include "stock/Stock_ArticulosLeidos.h"

#include "db/DB_Dll_Text.h"

namespace Stock {

namespace {
const ArticulosLeidos *gEnUso = nullptr;
}

void ArticulosLeidos::Guarda(const QString &codigo, const ado::Recordset &rs)
{
    if (rs.State() == ado::adStateClosed || rs.BOF() || rs.EOF_())
        return;
    filas_.insert(codigo.trimmed(), rs.Fields());
}

ArticulosLeidos::EnUso::EnUso(const ArticulosLeidos &leidos) : anterior_(gEnUso)
{
    gEnUso = &leidos;
}

ArticulosLeidos::EnUso::~EnUso()
{
    gEnUso = anterior_;
}

QVariant CampoArticulo(const QString &codigo, const QString &campo, const std::function<QVariant()> &lee)
{
    if (gEnUso) {
        const auto fila = gEnUso->filas_.constFind(codigo.trimmed());
        if (fila != gEnUso->filas_.constEnd()) {
            const int i = fila->IndexOf(campo);
            if (i >= 0)
                return dbtext::ValorCampo(fila->Item(i).Value);
        }
    }
    return lee();
}

} // namespace Stock
