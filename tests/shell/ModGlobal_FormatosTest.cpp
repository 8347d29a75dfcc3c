// Number, date and hour formats: they follow the regional settings service
// (es-AR by default), never the machine's locale.
#include "ConfigDb.h"
#include "vb/Regional.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Run.h"

#include <QLocale>

using namespace ModGlobal;

namespace {

// Pins the exact text that money, hour and date formatting must give, mostly through tables of
// input and expected output. The formatters read process-wide state, namely the regional settings
// service, gCantidadDecimales and the configured hour separator, so each test sets what it depends
// on before calling. FormatosDb repeats the idea over a configuration database for the functions
// whose result depends on stored rows.
class Formatos : public testsupport::PanolTest {
protected:
    // The default locale and the regional settings outlive a test, so both go back to their
    // defaults here; otherwise a later test would format with this one's separators.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        regional::Reset();
        PanolTest::TearDown();
    }
};

TEST_F(Formatos, MoneyTextUnderArgentineSettingsWhateverTheMachineLocale)
{
    // United States English swaps the roles of point and comma, so any use of the machine's locale
    // would change the expected texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    gCantidadDecimales = QStringLiteral("2");
    // In decimales, -1 takes the count from gCantidadDecimales, -2 shows no decimals and -3
    // returns the text untouched, which is why "abc" passes there.
    const struct {
        const char *texto;
        int decimales;
        bool miles;
        const char *esperado;
    } casos[] = {
        {"1234.5", -1, true, "1.234,50"},
        {"1234.5", -1, false, "1234,50"},
        {"1234,5", -1, true, "1.234,50"},
        {"1.234,5", 2, true, "1.234,50"},
        {"1234.4", -2, true, "1.234"},
        {"1234.4", -2, false, "1234"},
        {"abc", -3, true, "abc"},
        {"1234.5", 0, true, "1.234,50"},     // 0: the regional currency digits
        {"1234.5", 3, true, "1.234,500"},
        {"0.125", 2, true, "0,12"},          // halves go to the even digit
        {"0.135", 2, true, "0,14"},
        {"-1234567.891", 2, true, "-1.234.567,89"},
        {"0", 2, true, "0,00"},
        {"", 2, true, "0,00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FmtMoneda(QString::fromLatin1(c.texto), c.decimales, c.miles), QString::fromLatin1(c.esperado))
            << c.texto << " " << c.decimales;
}

TEST_F(Formatos, MoneyDecimalsFromTheSetting)
{
    gCantidadDecimales = QStringLiteral(" ");
    EXPECT_EQ(FmtMoneda(QStringLiteral("5"), -1, true), "5,00");  // blank setting: currency digits
    gCantidadDecimales = QStringLiteral("3");
    EXPECT_EQ(FmtMoneda(QStringLiteral("5"), -1, true), "5,000");
    // A setting of "0" acts like a blank one and falls back to the regional currency digits, here
    // 1, giving "5,0" and not "5".
    gCantidadDecimales = QStringLiteral("0");
    regional::Settings s = regional::Current();
    s.currencyDigits = 1;
    regional::Set(s);
    EXPECT_EQ(FmtMoneda(QStringLiteral("5"), -1, true), "5,0");
}

TEST_F(Formatos, MoneyFollowsTheRegionalSettingsService)
{
    regional::Settings s;
    s.decimal = QLatin1Char('.');
    s.thousands = QLatin1Char(',');
    regional::Set(s);
    EXPECT_EQ(FmtMoneda(QStringLiteral("1234.5"), 2, true), "1,234.50");
    EXPECT_EQ(SeparadorDecimal(), ".");
    regional::Reset();
    EXPECT_EQ(SeparadorDecimal(), ",");
}

TEST_F(Formatos, MoneyFailsOnAnUnknownNegativeDecimals)
{
    EXPECT_THROW(FmtMoneda(QStringLiteral("1"), -4, true), vb::Error);
    // Text that is not a number is only accepted with -3; any real count of decimals needs a value
    // to format.
    EXPECT_THROW(FmtMoneda(QStringLiteral("abc"), 2, true), vb::Error);
}

TEST_F(Formatos, YesNoWords)
{
    const struct {
        const char *texto;
        bool porDefecto;
        bool esperado;
    } casos[] = {
        {"si", false, true}, {"s", false, true}, {"VERDADERO", false, true}, {"-1", false, true},
        {" SI", false, false}, {"x", false, false}, {"NO", false, false},
        {" SI", true, true}, {"falso", true, false}, {"n", true, false}, {"0", true, false}, {"x", true, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoABooleano(QString::fromLatin1(c.texto), c.porDefecto), c.esperado)
            << "'" << c.texto << "' " << c.porDefecto;
    // Empty text ignores the default: the answer is false even when porDefecto is true, and the
    // caller's variable is rewritten to "0".
    for (bool porDefecto : {false, true}) {
        QString vacio;
        EXPECT_FALSE(TextoABooleano(vacio, porDefecto));
        EXPECT_EQ(vacio, "0");
    }
}

TEST_F(Formatos, MinutesOfHourTexts)
{
    EXPECT_EQ(SumaHoras(QStringLiteral("1:30")), 90);
    EXPECT_EQ(SumaHoras(QStringLiteral("1:30"), QString(), QString(), true), 90);
    EXPECT_EQ(SumaHoras(QStringLiteral("2"), QString(), QString(), true), 120);
    EXPECT_EQ(SumaHoras(QStringLiteral("2")), 120);
    EXPECT_EQ(SumaHoras(QString(), QStringLiteral("1"), QStringLiteral("15")), 75);
    EXPECT_EQ(SumaHoras(QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("0")), 0);
    EXPECT_EQ(SumaHoras(QStringLiteral("25:30")), 1530);
    // The date part is dropped and only the time counts: 8 * 60 + 45 = 525.
    EXPECT_EQ(SumaHoras(QStringLiteral("13/12/2026 08:45")), 525);
}

TEST_F(Formatos, DateAndTimePatterns)
{
    EXPECT_EQ(FmtFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FmtFecha() + " " + FmtHora(), "dd/mm/yy hh:mm");
}

class FormatosDb : public testshell::ConfigDb {};

TEST_F(FormatosDb, HourAmounts)
{
    long h = 0, m = 0;
    EXPECT_EQ(FmtHoras(90, h, m), "01:30");
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(FmtHoras(1500, h, m), "25:00");
    EXPECT_EQ(FmtHoras(5, h, m), "00:05");

    GrabaDfg(QStringLiteral("SeparadorHora"), QStringLiteral("."), QString(), false, QStringLiteral("DATOS"), true);
    // With "." as separator the result is hours as a decimal, 90 / 60 = 1.50, and h and m stay
    // untouched; the -1 marks prove it.
    h = m = -1;
    EXPECT_EQ(FmtHoras(90, h, m), "1.50");
    EXPECT_EQ(h, -1) << "not written with the point form";
    EXPECT_EQ(FmtHoras(30, h, m), ".50");
    // The last argument forces the hh:mm form whatever separator is stored.
    EXPECT_EQ(FmtHoras(90, h, m, true), "01:30");

    GrabaDfg(QStringLiteral("SeparadorHora"), QStringLiteral("h"), QString(), false, QStringLiteral("DATOS"), true);
    EXPECT_EQ(FmtHoras(125, h, m), "02h05");
}

TEST_F(FormatosDb, AdministratorFromTheUsersTable)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ADMINISTRADOR) VALUES "
                           "('JEFE', 'BRISCA', 1), ('OPER', 'BRISCA', 0), ('NULO', 'BRISCA', NULL)"));
    EXPECT_TRUE(EsAdministrador(QStringLiteral("jefe")));
    EXPECT_FALSE(EsAdministrador(QStringLiteral("OPER")));
    EXPECT_FALSE(EsAdministrador(QStringLiteral("NULO")));
    EXPECT_FALSE(EsAdministrador(QStringLiteral("NADIE")));
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
