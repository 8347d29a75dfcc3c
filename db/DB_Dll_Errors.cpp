// The database object's error treatment: the operator's box and the line of
// its error log.
#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "vb/App.h"
#include "vb/ui.h"

namespace {
const QString kTitleTail = QStringLiteral(" Aviso al operador!!! - 5 ");
}

int DB_Dll::TratamientoErrores(const vb::Error &CodErr, std::optional<int> Botones, std::optional<QString> Rutina)
{
    // No step may stop the others: whatever fails, the box is shown and the
    // answer returned; a line that cannot be written is lost.
    QString path;
    vb::ResumeNext({[&] {
        path = gLogErr.isEmpty() ? errorlog::FileInFolder(app::DataFolder(), QStringLiteral("VDERR.LOG")) : gLogErr;
    }});
    const QString prompt = errorlog::Prompt(CodErr);
    const QString routinePart = errorlog::RoutinePart(Rutina);
    const QString title = errorlog::Title(CodErr, Rutina, kTitleTail);
    const int buttons = Botones.value_or(errorlog::BotonesDefault);
    if (CodErr.Number == 0)
        return 0;
    const int answer = ui::MsgBox(prompt, buttons, title);
    if (!path.isEmpty())
        errorlog::Append(path, errorlog::Line(Now(), routinePart, prompt, answer));
    return answer;
}

vb::Reporter DB_Dll::Reporter(const QString &Rutina)
{
    return [this, Rutina](const vb::Error &e) { return TratamientoErrores(e, std::nullopt, Rutina); };
}
