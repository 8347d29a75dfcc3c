#pragma once
// The regional settings the program formats and reads numbers and dates
// with. They default to Argentina's (decimal ",", thousands ".", dd/mm/yyyy)
// and never come from the Linux locale, so the program behaves the same on
// every machine; the start-up may change them from its settings.
#include <QChar>
#include <QString>

namespace regional {

struct Settings {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // Order of day, month and year in typed and shown dates: "dmy", "mdy" or "ymd".
    QString dateOrder = QStringLiteral("dmy");
    // VB format masks of the short date and the long time.
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString longTime = QStringLiteral("hh:mm:ss");
    // Two-digit years up to this one are 20xx, later ones 19xx.
    int twoDigitYearMax = 49;
    // Currency digits of the locale (what a money format with 0 decimals uses).
    int currencyDigits = 2;
    QString currencySymbol = QStringLiteral("$");
    // Words of the AM/PM designators and of the months (for mmm/mmmm).
    QString am = QStringLiteral("a.m.");
    QString pm = QStringLiteral("p.m.");
    // Texts of the Booleans (what CStr gives and reads back).
    QString trueText = QStringLiteral("Verdadero");
    QString falseText = QStringLiteral("Falso");
};

// The settings in use.
const Settings &Current();
// Replaces the settings in use (the start-up, or a test).
void Set(const Settings &s);
// Back to the defaults (es-AR).
void Reset();

// Month and weekday names (1-based) in the program's language.
QString MonthName(int month, bool abbreviated);
QString WeekdayName(int dayOfWeek /* 1 Sunday .. 7 Saturday */, bool abbreviated);

} // namespace regional
