// SQL literals, ADO field-type tests and the small name functions of the
// database object. None of these touches the connection.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "briscanet2/BriscaNet2.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

bool TypeIn(const QVariant &Qtype, std::initializer_list<int> types)
{
    if (Qtype.isNull() || !Qtype.isValid())
        return false;
    bool ok = false;
    const int t = Qtype.toInt(&ok);
    if (!ok)
        return false;
    for (int x : types)
        if (t == x)
            return true;
    return false;
}

// ADOCurrency and ADOBoolean compare a Null type in a way that raises.
void RaiseOnNull(const QVariant &Qtype)
{
    if (Qtype.isNull() || !Qtype.isValid())
        throw vb::Error(94, QStringLiteral("Invalid use of Null"), QStringLiteral("DB_Dll"));
}

} // namespace

QVariant DB_Dll::SQLValue(const QVariant &Valor, const QString &Tipo)
{
    QString izq, der;
    QVariant valor = Valor;
    const bool numero = Tipo == QLatin1String("@");
    const bool texto = Tipo == QLatin1String("'");
    if (numero) {
        // Money arithmetic keeps four decimals; the literal always carries a
        // decimal point whatever the regional separator is.
        valor = BriscaNet2::Funciones().TextoAMoneda(valor.isNull() ? QVariant(0) : valor).toPlainString();
    } else if (texto) {
        izq = der = QStringLiteral("'");
    }
    QString cuerpo;
    if (!valor.isNull() && valor.isValid()) {
        cuerpo = dbtext::VbText(valor);
        // A quote inside a text literal is doubled: the value can never end
        // the literal early and change the statement.
        if (texto)
            cuerpo = dbtext::DoblaComillas(cuerpo);
    } else if (!numero) {
        cuerpo = QStringLiteral("NULL");
        izq.clear();
        der.clear();
    } else {
        cuerpo = QStringLiteral("0");
    }
    return QVariant(izq + cuerpo + der);
}

QVariant DB_Dll::SQLValue2(const QVariant &Valor, const QString &Tipo)
{
    return SQLValue(Valor, Tipo);
}

bool DB_Dll::adodate(const QVariant &Qtype) const
{
    return TypeIn(Qtype, {ado::adDate, 64, ado::adDBDate, ado::adDBTime, ado::adDBTimeStamp, 137});
}

bool DB_Dll::ADOText(const QVariant &Qtype) const
{
    return TypeIn(Qtype, {ado::adBSTR, ado::adChar, ado::adWChar, ado::adVarChar, ado::adLongVarChar,
                          ado::adVarWChar, ado::adLongVarWChar});
}

bool DB_Dll::ADONumeric(const QVariant &Qtype) const
{
    return TypeIn(Qtype, {ado::adSmallInt, ado::adInteger, ado::adSingle, ado::adDouble, ado::adDecimal,
                          ado::adTinyInt, 17, 18, 19, ado::adBigInt, 21, ado::adNumeric});
}

bool DB_Dll::ADOCurrency(const QVariant &Qtype) const
{
    RaiseOnNull(Qtype);
    return TypeIn(Qtype, {ado::adCurrency});
}

bool DB_Dll::ADOBoolean(const QVariant &Qtype) const
{
    RaiseOnNull(Qtype);
    return TypeIn(Qtype, {ado::adBoolean});
}

QString DB_Dll::ADOComilla(const QVariant &Qtype) const
{
    return (adodate(Qtype) || ADOText(Qtype)) ? QStringLiteral("'") : QString();
}

void DB_Dll::QConsulta(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                       const QVariant &, const QVariant &)
{
}

void DB_Dll::QGridConsulta(const QVariant &, const QVariant &, const QVariant &, const QVariant &,
                           const QVariant &)
{
}

QString DB_Dll::stSTF(QString &rsName, int16_t rnPart)
{
    const int p = rsName.indexOf(QLatin1Char('.'));
    if (p < 0)
        return rsName;
    if (rsName.indexOf(QLatin1Char('.'), p + 1) >= 0) {
        StripOwner(rsName);
        return rsName;
    }
    return rnPart == 0 ? rsName.left(p) : rsName.mid(p + 1);
}

QString DB_Dll::AddBrackets(const QString &rObjName)
{
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripConnect(const QString &rsTblName)
{
    const int p = rsTblName.indexOf(QLatin1String("->")) + 1;  // 1-based, 0 when missing
    if (p == 0)
        return rsTblName;
    if (p - 2 < 0)  // a name that begins with the arrow
        throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("DB_Dll"));
    return rsTblName.left(p - 2);
}

QString DB_Dll::StripBrackets(const QString &rsObjName)
{
    if (!rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName;
    if (rsObjName.size() < 2)
        throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("DB_Dll"));
    return rsObjName.mid(1, rsObjName.size() - 2);
}

QString DB_Dll::StripOwner(QString &rsTblName)
{
    const int p = rsTblName.indexOf(QLatin1Char('.'));
    if (p >= 0)
        rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString &rsFileName)
{
    const int p = rsFileName.lastIndexOf(QLatin1Char('\\'));
    return p < 0 ? QString() : rsFileName.left(p);
}
