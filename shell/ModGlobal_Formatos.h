#pragma once
// Shared conversions of values into the texts and flags the program shows,
// stores or compares: yes/no words, the date and time patterns of the audit
// rows, money texts, hour amounts, the decimal separator and the
// administrator test. Numbers follow the regional settings service (es-AR
// unless the settings say otherwise), never the machine's locale.
#include <QString>

namespace ModGlobal {

// A yes/no word. An empty Texto becomes "0" in the caller's variable. With
// PorDefecto true only FALSE, FALSO, 0, NO and N are False; with false only
// TRUE, VERDADERO, -1, 1, SI and S are True (upper-cased, not trimmed).
bool TextoABooleano(QString &Texto, bool PorDefecto);
bool TextoABooleano(const QString &Texto, bool PorDefecto);

// Date and time patterns for vb::Format.
QString FmtFechaHora();  // "dd/mm/yy hh:mm"
QString FmtFecha();      // "dd/mm/yy"
QString FmtHora();       // "hh:mm"

// The money text of an amount. Decimales: -3 returns Texto unchanged; -1
// takes the configured CantidadDecimales; 0 (also from -1 with a blank or
// zero setting) the regional currency digits; -2 no decimals; others as
// given. Any other negative value raises run-time error 5.
QString FmtMoneda(const QString &Texto, int Decimales, bool UsaSeparadorMiles);

// Minutes of an hour text ("h:mm", a time, or hours alone), or of Horas and
// Minutos when Hora is blank (SoloTexto false).
double SumaHoras(const QString &Hora, const QString &Horas = QString(), const QString &Minutos = QString(),
                 bool SoloTexto = false);

// The text of an amount of minutes: "hh" + separator + "mm" (separator the
// setting SeparadorHora, ":" when blank or when DosPuntos), or hours with two
// decimals and "." when the separator is ".". Horas and Minutos receive the
// whole hours and the minutes left (not with ".").
QString FmtHoras(double TotalMinutos, long &Horas, long &Minutos, bool DosPuntos = false);
QString FmtHoras(double TotalMinutos, bool DosPuntos = false);

// "," or "." as the regional settings write 10 / 3.
QString SeparadorDecimal();

// True when the user's TA_USUARIOS row holds a non-zero ADMINISTRADOR.
bool EsAdministrador(const QString &Usuario);

} // namespace ModGlobal
