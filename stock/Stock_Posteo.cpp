#include "stock/Stock_Posteo.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"

namespace stockposteo {

QString Texto(const QVariant &valor)
{
    return gBaseDatos().SQLValue(valor, QStringLiteral("'")).toString();
}

QString Numero(const QVariant &valor)
{
    return gBaseDatos().SQLValue(valor, QStringLiteral("@")).toString();
}

QString Numero(double valor)
{
    return Numero(QVariant(valor));
}

QString Numero(vb::Currency valor)
{
    return valor.toPlainString();
}

QString Codigo(const QString &codigo, int ancho)
{
    return QStringLiteral("'") + BriscaNet2::Funciones().FormatoSQL(codigo, ancho) + QStringLiteral("'");
}

QString CodigoPlano(const QString &codigo, int ancho)
{
    QString v = BriscaNet2::Funciones().FormatoSQL(codigo, ancho);
    v.replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

} // namespace stockposteo
