/*
 * Small conversions between recordset fields, user text and SQL text, shared by the voucher code.
 * Most forward to the common library or to the global module, so callers use one set of names. The
 * rest settle how null, Boolean and whole values are read or written.
 */
#include "vouchers/Numeracion_Util.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Script.h"

#include <QRegularExpression>
#include <cmath>

namespace numeracion {

QString FormatoSQL(const QString &text, int ancho)
{
    return BriscaNet2::Funciones().FormatoSQL(text, ancho);
}

double Val(const QString &text)
{
    return vb::Val(text);
}

double TextoAMoneda(const QString &text)
{
    return BriscaNet2::Funciones().TextoAMoneda(text).toDouble();
}

// The digit count is a minimum: 135 with 8 digits gives 00000135, while 100000000 keeps its nine
// digits. Callers that need a fixed width must check the upper limit themselves.
QString Fmt(double value, int digits)
{
    return vb::Format(QVariant(value), QString(digits, QLatin1Char('0')));
}

QString Decimal(double value)
{
    return dbtext::NumeroLiteral(value);
}

QVariant Campo(const ado::Recordset &rs, const QString &name)
{
    return rs.Fields().Item(name).Value;
}

// Goes through the overload for a loose value, so a field and a value already read give the same
// text.
QString ValorCampo(const ado::Recordset &rs, const QString &name)
{
    return ValorCampo(Campo(rs, name));
}

// Null reads as 0, and a true Boolean as -1, the Basic value for true. Number types convert
// directly, and any other type is read from its text.
double NumCampo(const ado::Recordset &rs, const QString &name)
{
    const QVariant v = Campo(rs, name);
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return v.toDouble();
    default:
        return vb::Val(v.toString());
    }
}

bool EsNulo(const ado::Recordset &rs, const QString &name)
{
    const QVariant v = Campo(rs, name);
    return v.isNull() || !v.isValid();
}

QString ValorCampo(const QVariant &v)
{
    return BriscaNet2::Funciones().ValorCampo(v);
}

qint16 EnteroCorto(const QVariant &v)
{
    // Null gives 0 before any conversion. Text is first read as a number, and other types go to
    // the conversion as they are.
    if (v.isNull() || !v.isValid())
        return 0;
    return vb::CInt(v.typeId() == QMetaType::QString ? QVariant(vb::Val(v.toString())) : v);
}

double TextoADoble(const QString &text)
{
    return BriscaNet2::Funciones().TextoADoble(text);
}

// Accepts digits with an optional sign and blanks around them. A decimal mark or a thousands
// separator makes it false.
bool EsNumeroSimple(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return re.match(text).hasMatch();
}

QString NumeroSQL(const QString &text)
{
    // A plain whole number is passed on as typed, so it does not go through a double and keeps its
    // leading zeros. Other text is read as an amount and written again as a literal.
    if (EsNumeroSimple(text))
        return text;
    return Decimal(TextoAMoneda(text));
}

QVariant ValorNumerico(const QString &text)
{
    const double v = TextoAMoneda(text);
    // A value without a fraction is returned as an integer and others stay double: 12.00 becomes
    // 12, and 12.5 stays 12.5.
    if (v == std::floor(v))
        return QVariant(static_cast<qlonglong>(v));
    return QVariant(v);
}

QDateTime AhoraAlMinuto()
{
    QDateTime t = QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped, not rounded: 14:35:48 becomes 14:35:00. The time is
    // this computer's, unlike FechaServidor.
    t.setTime(QTime(t.time().hour(), t.time().minute()));
    return t;
}


bool EnLista(const QString &valor, std::initializer_list<const char *> lista)
{
    // Stops at the first match. An empty list gives false.
    for (const char *v : lista)
        if (Igual(valor, QString::fromLatin1(v)))
            return true;
    return false;
}

QString Cfg(const QString &clave)
{
    return ModGlobal::Cfg(clave);
}

bool TextoABooleano(const QString &texto, bool porDefecto)
{
    return ModGlobal::TextoABooleano(texto, porDefecto);
}

bool AbreTablaPorCampo(const QString &tabla, const QString &valor, const QString &campo, ado::Recordset &rs)
{
    return ModGlobal::AbreTablaPorCampo(tabla, valor, campo, &rs, 8, QString(), true);
}

QDateTime FechaServidor()
{
    return ModGlobal::FechaServidor();
}

} // namespace numeracion
