#include "db/ErrorLog.h"

#include <QDir>
#include <QFile>

namespace errorlog {

namespace {

// Windows-1252 bytes of the characters that differ from Latin-1 in 0x80-0x9F.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QByteArray ToAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) {
                b = char(0x80 + i);
                break;
            }
        out.append(b);
    }
    return out;
}

} // namespace

QString TrimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

QString Prompt(const vb::Error &e)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(e.Number) + QStringLiteral(") ") +
           TrimBlanks(e.Description);
}

QString RoutinePart(const std::optional<QString> &rutina)
{
    return rutina ? QStringLiteral(" - ") + *rutina : QString();
}

QString Title(const vb::Error &e, const std::optional<QString> &rutina, const QString &tail)
{
    return e.Source + RoutinePart(rutina) + tail;
}

QString AnswerWord(int answer)
{
    switch (answer) {
    case 2: return QStringLiteral("Cancelar");
    case 3: return QStringLiteral("Abortar");
    case 4: return QStringLiteral("Reintentar");
    case 5: return QStringLiteral("Ignorar");
    case 6: return QStringLiteral("Sí");
    case 7: return QStringLiteral("No");
    default: return QString();
    }
}

QString Line(const QDateTime &when, const QString &routinePart, const QString &prompt, int answer)
{
    return when.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
           when.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + TrimBlanks(routinePart) +
           QStringLiteral(" Mensaje ") + TrimBlanks(prompt) + QStringLiteral(" Respondió : ") + AnswerWord(answer);
}

bool Append(const QString &path, const QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = ToAnsi(line) + QByteArrayLiteral("\r\n");
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

QString FileInFolder(const QString &folder, const QString &name)
{
    QDir dir(folder);
    const QStringList found = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : found)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(name);
}

} // namespace errorlog
