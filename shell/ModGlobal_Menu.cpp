// Starting sibling programs of the suite with this run's parameter line, so
// they connect to the same database as the same user without asking.
#include "db/DB_Dll.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Inicio_Detalle.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ModGlobal {

namespace {

IniciaProcesoHook &Hook()
{
    static IniciaProcesoHook hook;
    return hook;
}

// The file a program text names, found without regard to case, also without
// a Windows ".exe"; empty when there is none.
QString ArchivoPrograma(const QString &ruta)
{
    QStringList candidatos{ruta};
    if (ruta.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidatos << ruta.left(ruta.size() - 4);
    for (const QString &c : candidatos) {
        const QString encontrado = win1252::FindPath(c);
        const QFileInfo info(encontrado);
        if (info.exists() && info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

// The program file and its own items of a command text: the longest run of
// blank-separated words that names an existing file, looked for in each of
// the folders (none for a full path); the words after it are its items.
bool SeparaComando(const QString &comando, const QStringList &carpetas, QString &programa, QStringList &items)
{
    const QStringList palabras = comando.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int n = int(palabras.size()); n >= 1; --n) {
        const QString nombre = palabras.mid(0, n).join(QLatin1Char(' '));
        for (const QString &carpeta : carpetas) {
            const QString archivo = ArchivoPrograma(carpeta + nombre);
            if (!archivo.isEmpty()) {
                programa = archivo;
                items = palabras.mid(n);
                return true;
            }
        }
    }
    return false;
}

void Lanza(const QString &Programa, QString &ParametroAdicional, long &IdProceso, bool acorta)
{
    QString linea;
    QString comando;
    QStringList carpetas;
    vb::RunSteps(
        {[&] {
             if (acorta && ParametroAdicional.contains(QLatin1Char(' ')))
                 ParametroAdicional = ParametroAdicional.mid(ParametroAdicional.indexOf(QLatin1Char(' ')) + 1);
         },
         [&] { linea = LineaParametros(ParametroAdicional); },
         [&] {
             // The program folder: the program data folder, then the
             // executable's own folder, where the suite's programs may lie.
             const auto &f = BriscaNet2::Funciones();
             const QStringList enCarpeta{f.AgregaBarra(app::DataFolder()),
                                         f.AgregaBarra(QCoreApplication::applicationDirPath())};
             if (Programa.contains(QLatin1Char('\\')) || Programa.contains(QLatin1Char('/'))) {
                 comando = vb::Mid(Programa, 7);  // a full path behind "SHELL:"
                 comando.replace(QLatin1Char('\\'), QLatin1Char('/'));
                 carpetas = QStringList{QString()};
             } else if (vb::InStr(Programa, QStringLiteral("SHELL")) > 0) {
                 comando = vb::Mid(Programa, 7);
                 carpetas = enCarpeta;
             } else {
                 comando = Programa;
                 carpetas = enCarpeta;
             }
         },
         // Started with an argument list, never through a shell: the
         // program's own items, then the parameter line as one argument.
         [&] {
             QString programa;
             QStringList items;
             if (!SeparaComando(comando, carpetas, programa, items)) {
                 // The box names the program and where it was looked for, so
                 // the operator can tell which file is missing.
                 QStringList donde;
                 for (const QString &carpeta : carpetas)
                     if (!carpeta.isEmpty() && !donde.contains(carpeta))
                         donde << carpeta;
                 QString texto = QStringLiteral("No se encontró el archivo ") + comando.trimmed();
                 if (!donde.isEmpty())
                     texto += QStringLiteral(" (en ") + donde.join(QStringLiteral(" ni en ")) + QStringLiteral(")");
                 throw vb::Error(vb::ErrFileNotFound, texto, QStringLiteral("MenuExes"));
             }
             IdProceso = IniciaProceso(programa, items << linea);
         },
         [&] {
             if (IdProceso == 0)
                 ui::MsgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r") +
                                QStringLiteral("Comuniquese con su proveedor de sistemas"),
                            ui::vbCritical | ui::vbOKOnly, QStringLiteral("Atención"));
         }},
        ReporterManejaError(QStringLiteral("MenuExes")));
}

} // namespace

QString LineaParametros(const QString &ParametroAdicional)
{
    const DB_Dll &db = gBaseDatos();
    return QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
           QStringLiteral("; @usuario=") + gUsuarioSistema + QStringLiteral("; @Password=") + gClaveUsuario +
           QStringLiteral("; @ParametroAdicional=") + ParametroAdicional + QStringLiteral("; ") +
           inicio_detalle::kMarcador + QStringLiteral(" ; @UsuarioLogeado = ") + gUsuarioSistema +
           QStringLiteral("; @Caja=") + gCaja + QStringLiteral(";");
}

void MenuExes(const QString &Programa, QString &ParametroAdicional, long &IdProceso)
{
    Lanza(Programa, ParametroAdicional, IdProceso, true);
}

void MenuExes2(const QString &Programa, QString &ParametroAdicional, long &IdProceso)
{
    Lanza(Programa, ParametroAdicional, IdProceso, false);
}

long IniciaProceso(const QString &programa, const QStringList &argumentos)
{
    if (Hook())
        return Hook()(programa, argumentos);
    qint64 pid = 0;
    if (!QProcess::startDetached(programa, argumentos, QFileInfo(programa).absolutePath(), &pid))
        return 0;
    return long(pid);
}

void setIniciaProcesoHook(IniciaProcesoHook hook)
{
    Hook() = std::move(hook);
}

} // namespace ModGlobal
