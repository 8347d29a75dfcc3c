#include "db/ArchivoCambiado.h"

#include "vb/App.h"
#include "vb/ui.h"

namespace dbaviso {

void AvisaArchivoCambiado(const QString &Base, const QString &Archivo)
{
    const QString crlf = QStringLiteral("\r\n");
    ui::MsgBox(QStringLiteral("El archivo de la base de datos ") + Base + QStringLiteral(" (") + Archivo +
                   QStringLiteral(") fue borrado, reemplazado o truncado mientras el programa lo usaba.") + crlf +
                   QStringLiteral("Lo grabado desde entonces no quedó en la base de datos.") + crlf + crlf +
                   QStringLiteral("La aplicación se cerrará."),
               ui::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    app::End(app::kExitFailure);
}

} // namespace dbaviso
