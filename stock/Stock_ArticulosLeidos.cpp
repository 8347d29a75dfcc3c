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
    Fila fila;
    const ado::Fields &campos = rs.Fields();
    for (const QString &columna : Columnas()) {
        const int i = campos.IndexOf(columna);
        fila.valores << (i >= 0 ? campos.Item(i).Value : QVariant());
        fila.presentes << (i >= 0);
    }
    filas_.insert(codigo.trimmed(), fila);
}

const QStringList &ArticulosLeidos::Columnas()
{
    static const QStringList columnas{QStringLiteral("IDARTICULO"), QStringLiteral("CUENTAPROVEEDOR"),
                                      QStringLiteral("PROCEDENCIA")};
    return columnas;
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
        const auto &columnas = ArticulosLeidos::Columnas();
        qsizetype i = columnas.size() - 1;
        while (i >= 0 && columnas[i].compare(campo, Qt::CaseInsensitive) != 0)
            --i;
        if (fila != gEnUso->filas_.constEnd() && i >= 0 && fila->presentes.at(i))
            return dbtext::ValorCampo(fila->valores.at(i));
    }
    return lee();
}

} // namespace Stock
