/*
 * Turns a caught error into a message box and a log line. The log path is settled first, then the
 * texts are built, the operator answers, and the line is appended with that answer. The reporter
 * factory wraps the same routine so that step runners can call it for a named routine.
 */
#include "shell/ModGlobal_ManejaError.h"

#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/ui.h"

#include <QFile>

namespace ModGlobal {

namespace {
const QString kTitleTail = QStringLiteral(" Aviso al operador!!! - 2 ");
} // namespace

QString CarpetaLogErrores()
{
    QString folder;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        folder = errorlog::TrimBlanks(qEnvironmentVariable("TMP"));
    // Also reached when TMP holds only blanks, since trimming leaves it empty.
    if (folder.isEmpty())
        folder = BriscaNet2::Sistema().CarpetaTrabajo();
    folder = BriscaNet2::Funciones().AgregaBarra(folder);
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

int ManejaError(const vb::Error &error, std::optional<int> botones, std::optional<QString> rutina)
{
    // The log is opened (and created) before anything else, as the suite's
    // reporter does; a file that cannot be opened loses its line silently.
    QString path;
    // An error raised in here leaves the path empty or unproven, but never stops the message box.
    vb::ResumeNext({[&] {
        path = errorlog::FileInFolder(CarpetaLogErrores(), QStringLiteral("VDERR.LOG"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.close();
        else
            path.clear();
    }});
    const QString prompt = errorlog::Prompt(error);
    const QString routinePart = errorlog::RoutinePart(rutina);
    const QString title = errorlog::Title(error, rutina, kTitleTail);
    const int buttons = botones.value_or(errorlog::BotonesDefault);
    // Number 0 means no error: no box and no line, though the log file may already have been
    // created.
    if (error.Number == 0)
        return 0;
    const int answer = ui::MsgBox(prompt, buttons, title);
    if (!path.isEmpty())
        errorlog::Append(path, errorlog::Line(DB_Dll::Now(), routinePart, prompt, answer));
    return answer;
}

vb::Reporter ReporterManejaError(const QString &rutina)
{
    // The name is captured by copy because the reporter outlives this call; nullopt selects the
    // default buttons.
    return [rutina](const vb::Error &e) { return ManejaError(e, std::nullopt, rutina); };
}

bool ContieneApostrofe(const QString &texto)
{
    return texto.contains(QLatin1Char('\''));
}

} // namespace ModGlobal
