#include "stock/Stock_ArticulosLeidos.h"

#include "db/DB_Dll_Text.h"

namespace Stock {

namespace {
const ArticulosLeidos *gEnUso = nullptr;
ArticulosLeidos *gAnota = nullptr;

QString ClavePosiciones(const QString &articulo, const QString &deposito)
{
    return articulo.trimmed() + QChar(0x1f) + deposito.trimmed();
}
} // namespace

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
                                      QStringLiteral("PROCEDENCIA"), QStringLiteral("USALOTE"),
                                      QStringLiteral("USASERIE")};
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

ArticulosLeidos::Anota::Anota(ArticulosLeidos &leidos) : anterior_(gAnota)
{
    gAnota = &leidos;
}

ArticulosLeidos::Anota::~Anota()
{
    gAnota = anterior_;
}

bool EnPosiciones(const QString &articulo, const QString &deposito, const std::function<bool()> &lee)
{
    const QString clave = ClavePosiciones(articulo, deposito);
    if (gEnUso)
        if (const auto it = gEnUso->posiciones_.constFind(clave); it != gEnUso->posiciones_.constEnd())
            return *it;
    const bool guardado = lee();
    if (gAnota)
        gAnota->posiciones_.insert(clave, guardado);
    return guardado;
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
