/*
 * Turns texts into flags, amounts and minutes, and amounts and minutes back into text for display.
 * Amounts are read by detalle::LeeImporte, and times are counted in minutes, which SumaHoras
 * produces and FmtHoras writes out. Decimals and the hour separator are looked up at each call
 * from globals, settings and regional values, so a change shows at once. EsAdministrador stands
 * apart and asks the database.
 */
#include "shell/ModGlobal_Formatos.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_CfgDetalle.h"

namespace ModGlobal {

// PorDefecto decides what an unknown word means: when true, only the listed false words give
// false; when false, only the listed true words give true. Blanks are not trimmed, so " SI" is an
// unknown word. An empty text becomes "0", also in the caller's variable, and is false either way.
bool TextoABooleano(QString &Texto, bool PorDefecto)
{
    if (Texto.isEmpty())
        Texto = QStringLiteral("0");
    const QString t = vb::UCase(Texto);
    if (PorDefecto) {
        static const QStringList falsos = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                           QStringLiteral("NO"), QStringLiteral("N")};
        return !falsos.contains(t);
    }
    static const QStringList verdaderos = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                           QStringLiteral("1"), QStringLiteral("SI"), QStringLiteral("S")};
    return verdaderos.contains(t);
}

bool TextoABooleano(const QString &Texto, bool PorDefecto)
{
    // The copy keeps the "0" written for an empty text away from the caller.
    QString t = Texto;
    return TextoABooleano(t, PorDefecto);
}

QString FmtFechaHora()
{
    return QStringLiteral("dd/mm/yy hh:mm");
}

QString FmtFecha()
{
    return QStringLiteral("dd/mm/yy");
}

QString FmtHora()
{
    return QStringLiteral("hh:mm");
}

QString FmtMoneda(const QString &Texto, int Decimales, bool UsaSeparadorMiles)
{
    if (Decimales == -3)
        return Texto;
    int d = Decimales;
    if (Decimales == -1)
        d = vb::CInt(vb::Val(gCantidadDecimales));
    // A blank gCantidadDecimales reads as 0 and so ends up here, with the regional digits.
    if (d == 0)
        d = regional::Current().currencyDigits;
    // Asks for no decimals at all. It must come after the test for 0, which would otherwise
    // replace it with the regional digits.
    if (d == -2)
        d = 0;
    if (d < 0)
        throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Llamada a procedimiento o argumento no válidos"),
                        QStringLiteral("FmtMoneda"));
    const QString mascara = (UsaSeparadorMiles ? QStringLiteral("###,###,###,###0.") : QStringLiteral("############0."))
                            + QString(d, QLatin1Char('0'));
    // Not the maker's TextoAMoneda alone: amounts built by code reach here as
    // "1234.5", which must read as 1234,5 under regional settings with ",".
    const vb::Currency importe = detalle::LeeImporte(Texto);
    const double redondeado = vb::Round(importe.toDouble(), d);
    QString texto = vb::Format(redondeado, mascara);
    // The mask ends in its decimal point even without decimals, so "1235," is cut to "1235".
    if (d == 0 && (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(','))))
        texto.chop(1);
    return texto;
}

namespace {
// "h:mm" read as hours and minutes; a text without ":" is hours alone.
double MinutosDeTexto(const QString &hora)
{
    // "1:30" gives 1 * 60 + 30 = 90, and "1.5" gives 90 as well.
    const int p = hora.indexOf(QLatin1Char(':'));
    if (p < 0)
        return vb::Val(hora) * 60;
    return vb::Val(hora.left(p)) * 60 + vb::Val(hora.mid(p + 1));
}
} // namespace

// The first source that applies wins: Hora as a time of day, without its seconds or date, then
// Hora as text, then Horas and Minutos. SoloTexto skips the time test, so "25:30" gives 1530.
double SumaHoras(const QString &Hora, const QString &Horas, const QString &Minutos, bool SoloTexto)
{
    if (SoloTexto)
        return MinutosDeTexto(Hora);
    if (vb::IsDate(Hora)) {
        const QTime t = vb::CDate(Hora).time();
        return t.hour() * 60 + t.minute();
    }
    // A non-blank Hora is final even when it reads as 0; the separate hours and minutes count only
    // when it is blank.
    if (!vb::Trim(Hora).isEmpty())
        return MinutosDeTexto(Hora);
    if (vb::Val(Horas) > 0 || vb::Val(Minutos) > 0)
        return vb::Val(Horas) * 60 + vb::Val(Minutos);
    return 0;
}

QString FmtHoras(double TotalMinutos, long &Horas, long &Minutos, bool DosPuntos)
{
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (DosPuntos || vb::Trim(separador).isEmpty())
        separador = QStringLiteral(":");
    // 90 minutes give "01:30" here. With "." as separator the result is decimal hours, "1.50", and
    // Horas and Minutos are left unwritten.
    if (separador != QLatin1String(".")) {
        // Whole division and remainder of whole numbers, as "\" and Mod do.
        const long total = vb::CLng(TotalMinutos);
        Horas = total / 60;
        Minutos = total % 60;
        return vb::Format(double(Horas), QStringLiteral("#####00")) + separador
               + vb::Format(double(Minutos), QStringLiteral("#####00"));
    }
    // The mask asks for no digit before the point, so 30 minutes give ".50"; the replacement keeps
    // the point under regional settings with a comma.
    return vb::Format(TotalMinutos / 60.0, QStringLiteral("#####.00")).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString FmtHoras(double TotalMinutos, bool DosPuntos)
{
    long h = 0, m = 0;
    return FmtHoras(TotalMinutos, h, m, DosPuntos);
}

QString SeparadorDecimal()
{
    // 10 / 3 is not whole, so its text has to show the separator in use.
    return vb::CStr(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

bool EsAdministrador(const QString &Usuario)
{
    const QString valor = dbtext::ValorCampo(gBaseDatos().DatosTabla(
        QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("ADMINISTRADOR"), QStringLiteral("NOMBRE"), 8,
        QString(), true, false));
    // A blank value means no administrator, and leaving here keeps CDbl from being given an empty
    // text.
    if (vb::Trim(valor).isEmpty())
        return false;
    return vb::CDbl(valor) != 0;
}

} // namespace ModGlobal
