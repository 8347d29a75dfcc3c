/*
 * Spells numbers and amounts in Spanish. ImporteEnLetras settles which character is the decimal
 * separator, splits the text there and passes the whole part to NumeroEnLetras, which spells it in
 * groups of three digits; currency, cents and width are added afterwards. Both depend on the
 * current regional separators, so the same text can read differently under other settings.
 */
#include "printing/ModGlobal_ImporteEnLetras.h"

#include "db/DB_Dll_Text.h"
#include "vb/Regional.h"

#include <QRegularExpression>
#include <cmath>

namespace ModGlobal {

namespace {

const char *const kUnidades[] = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char *const kDecenas[] = {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta",
                                "sesenta", "setenta", "ochenta", "noventa"};
// Used when a unit follows and the pair is not 11 to 15: 16 is "dieci" plus "seis", 34 is "treinta
// y " plus "cuatro". Entry 0 is empty, so 5 is just "cinco".
const char *const kDecenasConUnidad[] = {"", "dieci", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ",
                                         "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
const char *const kOnceAQuince[] = {"once", "doce", "trece", "catorce", "quince"};
const char *const kCentenas[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos",
                                 "seiscientos", "setecientos", "ochocientos", "novecientos"};

// "1.000.000" (regional thousands) as "1000000"; any other text unchanged.
QString SinSeparadorDeMiles(const QString &texto)
{
    // The separator is escaped because a point would match any character in the pattern. With a
    // point as separator "1.234" becomes "1234", while "12.34" does not fit the groups and stays.
    const QString miles = QRegularExpression::escape(QString(regional::Current().thousands));
    const QRegularExpression agrupado(QStringLiteral("^-?\\d{1,3}(%1\\d{3})+$").arg(miles));
    if (!agrupado.match(texto).hasMatch())
        return texto;
    QString t = texto;
    t.remove(regional::Current().thousands);
    return t;
}

QString Ajusta(const QString &texto, int ancho)
{
    // A positive width is exact: shorter text is padded with spaces and longer text is cut.
    if (ancho <= 0)
        return texto;
    return texto.leftJustified(ancho, QLatin1Char(' '), true);
}

} // namespace

QString NumeroEnLetras(const QString &Numero)
{
    const double x = dbtext::Val(SinSeparadorDeMiles(Numero.trimmed()));
    const double a = std::fabs(x);
    const bool negativo = x != a;
    // Tested before rounding, so 0.7 is "cero", while 1.5 goes on and is spelled as 2. A value
    // such as -0.5 also returns here, without "menos".
    if (a < 1)
        return QStringLiteral("cero");

    // Only the last twelve digits are spelled; "millones" still follows the whole value.
    QString digitos = QString::number(std::floor(a + 0.5), 'f', 0);
    digitos = digitos.rightJustified(12, QLatin1Char('0')).right(12);
    // Group 1 holds the last three digits and index 0 is unused: 1234567 gives "567", "234", "001"
    // and "000", and n becomes 3.
    QString grupos[5];
    for (int k = 1; k <= 4; ++k)
        grupos[k] = digitos.mid(12 - 3 * k, 3);
    int n = 0;
    for (int k = 1; k <= 4; ++k)
        if (grupos[k] != QLatin1String("000"))
            n = k;

    QString t;
    // The text grows from right to left, each group going in front of what is there. For 2000005,
    // group 1 gives "cinco", group 2 adds only "millones" and group 3 puts "dos" before it: "dos
    // millones cinco".
    for (int k = 1; k <= n; ++k) {
        const int h = grupos[k][0].digitValue(), d = grupos[k][1].digitValue(), u = grupos[k][2].digitValue();
        QString decena, unidad;
        if (u == 0) {
            decena = QLatin1String(kDecenas[d]);
        } else if (d * 10 + u >= 11 && d * 10 + u <= 15) {
            decena = QLatin1String(kOnceAQuince[d * 10 + u - 11]);
        } else {
            unidad = QLatin1String(kUnidades[u]);
            decena = QLatin1String(kDecenasConUnidad[d]);
        }
        // Exactly 100 is "cien"; 101 takes "ciento" from the table.
        const QString centena = grupos[k] == QLatin1String("100") ? QStringLiteral("cien") : QLatin1String(kCentenas[h]);
        QString palabras = centena + QLatin1Char(' ') + decena + unidad;
        if (k == 3 && a <= 1999999)
            palabras.clear();  // "un millón" already stands for this group
        t = palabras + QLatin1Char(' ') + t;
        // The word goes in while the group below is handled, so it ends up between the two; a
        // group of thousands that is "000" gets none.
        if ((k == 1 || k == 3) && k < 4 && grupos[k + 1] != QLatin1String("000"))
            t = QStringLiteral(" mil ") + t;
        if (k == 2 && a > 999999)
            t = (a > 1999999 ? QStringLiteral(" millones ") : QStringLiteral("un millón ")) + t;
    }
    // Empty words leave runs of spaces, which are collapsed here.
    t = t.simplified();
    if (negativo)
        t = QStringLiteral("menos ") + t;
    return t.trimmed();
}

QString ImporteEnLetras(const QString &Importe, int Ancho, const std::optional<QString> &Moneda,
                        const std::optional<QString> &)
{
    const QString moneda = Moneda ? QLatin1Char(' ') + Moneda->trimmed() + QLatin1Char(' ') : QStringLiteral(" ");
    const QChar s = regional::Current().decimal;
    QString importe = Importe;
    importe.remove(QLatin1Char(' '));
    // An amount written with a point where the regional separator is a comma
    // ("1234.5") keeps its cents; a grouped whole part ("1.000.000,50") is
    // read whole by NumeroEnLetras.
    const QChar otro = s == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // The last condition keeps a grouped number whole: with a comma as decimal separator, "1.234"
    // stays 1234 and is not read as 1 with cents.
    if (!importe.contains(s) && importe.count(otro) == 1
        && QRegularExpression(QStringLiteral("^-?\\d+%1\\d+$").arg(QRegularExpression::escape(QString(otro))))
               .match(importe).hasMatch()
        && SinSeparadorDeMiles(importe) == importe)
        importe.replace(otro, s);

    const int pos = importe.indexOf(s);
    // The fraction is added after fitting, so with a positive Ancho this text is Ancho plus 11
    // characters long.
    if (pos < 0) {
        QString texto = NumeroEnLetras(importe) + moneda;
        while (texto.endsWith(QLatin1Char(' ')))
            texto.chop(1);
        return Ajusta(texto, Ancho) + QStringLiteral(" con 00/100");
    }
    const QString entero = importe.left(pos);
    // Cents are padded or cut, not rounded: "5" gives "50", "567" gives "56" and nothing after the
    // separator gives "00".
    const QString centavos = (importe.mid(pos + 1).left(2) + QStringLiteral("000")).left(2);
    QString texto = NumeroEnLetras(entero) + moneda;
    if (dbtext::Val(centavos) >= 1)
        texto += QStringLiteral("con ") + centavos + QStringLiteral("/100");
    while (texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return Ajusta(texto, Ancho);
}

} // namespace ModGlobal
