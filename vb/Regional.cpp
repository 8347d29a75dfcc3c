#include "vb/Regional.h"

namespace regional {

namespace {
Settings &Store()
{
    static Settings s;
    return s;
}
} // namespace

const Settings &Current()
{
    return Store();
}

void Set(const Settings &s)
{
    Store() = s;
}

void Reset()
{
    Store() = Settings();
}

QString MonthName(int month, bool abbreviated)
{
    static const char *const names[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                        "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    if (month < 1 || month > 12)
        return QString();
    const QString full = QString::fromUtf8(names[month - 1]);
    return abbreviated ? full.left(3) : full;
}

QString WeekdayName(int dayOfWeek, bool abbreviated)
{
    static const char *const names[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes",
                                        "sábado"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    const QString full = QString::fromUtf8(names[dayOfWeek - 1]);
    return abbreviated ? full.left(3) : full;
}

} // namespace regional
