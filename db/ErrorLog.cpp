/*
 * Builds the texts of an error report and writes its log line. Line takes finished texts, such as
 * those of RoutinePart and Prompt, plus the box's answer, and its result is what Append expects.
 * No state is kept between calls.
 */
#include "db/ErrorLog.h"
#include "vb/Vb.h"
#include "vb/Win1252.h"

#include <QFile>

namespace errorlog {

QString TrimBlanks(const QString &s)
{
    return vb::Trim(s);
}

QString Prompt(const vb::Error &e)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(e.Number) + QStringLiteral(") ") +
           TrimBlanks(vb::DescripcionParaElOperador(e.Description));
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
    // The codes are the answers of VB's MsgBox.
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
    // Trimming avoids double blanks: the routine part " - Alta" gives "Rutina: - Alta Mensaje".
    return when.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
           when.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + TrimBlanks(routinePart) +
           QStringLiteral(" Mensaje ") + TrimBlanks(prompt) + QStringLiteral(" Respondió : ") + AnswerWord(answer);
}

bool Append(const QString &path, const QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The file is not opened in text mode, so CR LF is written here as it stands.
    const QByteArray bytes = win1252::Encode(line) + QByteArrayLiteral("\r\n");
    // A partial write counts as failure too.
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok;
}

QString FileInFolder(const QString &folder, const QString &name)
{
    return win1252::FindFile(folder, name);
}

} // namespace errorlog
