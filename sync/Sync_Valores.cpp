/*
 * Turns database values into the text of SQL statements and lists a table's columns with their
 * types. Texto gives the plain text on which the two literal writers build. Literal keeps a null
 * as Null, while Asignado replaces it with zero or an empty text except for dates. ListaCampos
 * reads the column schema through the connection it is given, whereas Asignado always asks the
 * main database object for its rules.
 */
#include "sync/Sync_Valores.h"

#include "ado/ado.h"
#include "db/DB_Dll_Text.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/VbError.h"

#include <QDateTime>

namespace sincro {

QString Texto(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(valor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return dbtext::NumeroLiteral(valor.toDouble());
    case QMetaType::QDateTime:
        // Day first and without milliseconds: 5 March 2024 at 14:07 gives "05/03/2024 14:07:00".
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return valor.toString();
    }
}

bool SinComillas(int tipo)
{
    // Small, big and decimal integers types are not in this list, so Literal writes them between
    // quotes.
    return tipo == ado::adInteger || tipo == ado::adDouble || tipo == ado::adCurrency || tipo == ado::adBoolean;
}

bool EsBinario(int tipo)
{
    return tipo == ado::adBinary || tipo == ado::adVarBinary || tipo == ado::adLongVarBinary;
}

QString Literal(const QVariant &valor, int tipo, Apostrofes apostrofes)
{
    if (!valor.isValid() || valor.isNull())
        return QStringLiteral("Null");
    QString texto = Texto(valor);
    // A text value that reads "null" in any case is also written as the SQL null, not as a quoted
    // word.
    if (texto.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Null");
    if (tipo == ado::adBoolean) {
        if (texto.isEmpty())
            return QStringLiteral("0");
        return ModGlobal::TextoABooleano(texto, true) ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (SinComillas(tipo)) {
        bool ok = false;
        const double n = texto.trimmed().toDouble(&ok);
        // Text is converted and rewritten as a number; other values already have their form from
        // Texto. What does not parse, such as "12,5" with a comma, falls through and is quoted.
        if (ok)
            return valor.typeId() == QMetaType::QString ? dbtext::NumeroLiteral(n) : texto;
    }
    // With Quitar, D'Angelo becomes 'DAngelo'; a bare apostrophe would end the literal early.
    if (apostrofes == Apostrofes::Quitar)
        texto.remove(QLatin1Char('\''));
    else
        texto = dbtext::DoblaComillas(texto);
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

namespace {

// Numbers of any width and precision (the ADO types of integers, reals,
// currency and decimals; 17 to 19 and 21 are the unsigned integers).
bool EsNumero(int tipo)
{
    // Wider than SinComillas: it only decides that a null becomes 0 in Asignado.
    switch (tipo) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency:
    case ado::adDecimal:
    case ado::adTinyInt:
    case 17:
    case 18:
    case 19:
    case ado::adBigInt:
    case 21:
    case ado::adNumeric:
    case 139:  // adVarNumeric
        return true;
    default:
        return false;
    }
}

} // namespace

QString Asignado(const QVariant &valor, int tipo)
{
    DB_Dll &base = gBaseDatos();
    if (!valor.isValid() || valor.isNull()) {
        // Dates are tested first, since they would otherwise end as an empty text.
        if (base.adodate(tipo))
            return QStringLiteral("NULL");
        if (tipo == ado::adBoolean || EsNumero(tipo))
            return QStringLiteral("0");
        return QStringLiteral("''");
    }
    // A float keeps its digits, written as a new row's are: the money
    // literal would round it to four decimals (0.123456 to 0.1235).
    if (tipo == ado::adDouble || tipo == ado::adSingle)
        return Literal(valor, ado::adDouble, Apostrofes::Doblar);
    if (SinComillas(tipo)) {
        // A boolean is reduced to "1" or "0" before SQLValue sees it.
        const QVariant v = tipo == ado::adBoolean ? QVariant(Literal(valor, tipo, Apostrofes::Doblar)) : valor;
        return base.SQLValue(v, QStringLiteral("@")).toString();
    }
    return QLatin1Char('\'') + dbtext::DoblaComillas(Texto(valor)) + QLatin1Char('\'');
}

// tipos is only appended to, so it must arrive empty to stay in step with the names:
// "[ID],[Precio]" goes with "3,5" for an integer and a double.
QString ListaCampos(const QString &tabla, DB_Dll &conexion, const QStringList &excluidos, bool corchetes,
                    QString &tipos)
{
    QString lista;
    std::shared_ptr<ado::Recordset> rs;
    const bool completo = vb::RunSteps(
        {[&] {
             // The empty values leave schema and column open; catalog and table restrict the
             // search.
             rs = conexion.gCnn().OpenSchema(ado::adSchemaColumns,
                                             {conexion.gDBName, QVariant(), tabla, QVariant()});
         },
         [&] {
             while (rs && !rs->EOF_()) {
                 const QString nombre = rs->Fields().Item(QStringLiteral("COLUMN_NAME")).Value.toString();
                 if (!excluidos.contains(nombre, Qt::CaseInsensitive)) {
                     if (!lista.isEmpty()) {
                         lista += QLatin1Char(',');
                         tipos += QLatin1Char(',');
                     }
                     lista += corchetes ? QLatin1Char('[') + nombre + QLatin1Char(']') : nombre;
                     tipos += rs->Fields().Item(QStringLiteral("DATA_TYPE")).Value.toString();
                 }
                 // Stands outside the test, or an excluded column would repeat forever.
                 rs->MoveNext();
             }
         }},
        ModGlobal::ReporterManejaError(QStringLiteral("VerificaCampos")));
    // A partly read list is not returned, though tipos may already hold some types.
    return completo ? lista : QString();
}

} // namespace sincro
