/*
 * Tests, completes and copies file paths, and writes a single temporary export file whose handle
 * and path live in a static shared by all calls. GenTmp drives that file: mode 1 has to open it
 * before mode 2 can append, and modes 3 and 4 close it before showing or deleting it. Its steps
 * raise VB run-time errors, which one handler at the end of GenTmp receives. Documents are opened
 * through AbreArchivoAsociado, where a hook can take the place of the desktop.
 */
#include "shell/ModGlobal_Files.h"

#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "shell/ModGlobal_ManejaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTime>
#include <memory>

namespace ModGlobal {

namespace {

std::function<void(const QString &, bool)> &AbreHook()
{
    static std::function<void(const QString &, bool)> hook;
    return hook;
}

// The one temporary export file of the program.
struct Temporal {
    // Null whenever no export is open; the writing and closing modes test this.
    std::unique_ptr<QFile> archivo;
    // Outlives the closing of the file, because modes 3 and 4 need the path after the handle is
    // gone.
    QString ruta;
};
Temporal &Actual()
{
    static Temporal t;
    return t;
}

// Really opens the file, so one that exists but cannot be read gives false; the isFile test keeps
// folders out.
bool AbrePara(const QString &ruta)
{
    QFileInfo fi(ruta);
    if (!fi.exists() || !fi.isFile())
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    f.close();
    return true;
}

void CierraActual()
{
    Temporal &t = Actual();
    if (t.archivo) {
        t.archivo->close();
        t.archivo.reset();
    }
}

// A new file in the per-user temporary folder: the time as hhmmss, a unique
// part and the extension, created only when no such file exists yet.
QString CreaTemporal(const QString &extension, std::unique_ptr<QFile> &archivo)
{
    const QString carpeta = BriscaNet2::Funciones().AgregaBarra(app::TempFolder());
    const QString hora = QTime::currentTime().toString(QStringLiteral("HHmmss"));
    // NewOnly makes the open fail when the name is taken, and each try draws a new one. Other
    // failures, such as a missing folder, also use up the 100 tries and end in error 75.
    for (int intento = 0; intento < 100; ++intento) {
        // Padded to six hex digits: 255 gives "0000ff", and at 14:30:05 with ".txt" the file is
        // "143005-0000ff.txt".
        const QString unico = QString::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16)
                                  .rightJustified(6, QLatin1Char('0'));
        const QString ruta = carpeta + hora + QLatin1Char('-') + unico + extension;
        auto f = std::make_unique<QFile>(ruta);
        if (f->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            archivo = std::move(f);
            return ruta;
        }
    }
    throw vb::Error(75, QStringLiteral("Path/File access error"), QStringLiteral("GenTmp"));
}

void EscribeLinea(const QString &linea)
{
    Temporal &t = Actual();
    if (!t.archivo || !t.archivo->isOpen())
        throw vb::Error(52, QStringLiteral("Bad file name or number"), QStringLiteral("GenTmp"));
    // Only the last three letters of the path count, so a name ending in ".xlsx" gets the CR CR LF
    // ending.
    const bool xls = t.ruta.right(3).compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    const QString fin = xls ? QStringLiteral("\r\n") : QStringLiteral("\r\r\n");
    if (t.archivo->write(win1252::Encode(linea + fin)) < 0)
        throw vb::Error(57, QStringLiteral("Device I/O error"), QStringLiteral("GenTmp"));
    // Hands each line to the system at once instead of leaving it in the QFile buffer until the
    // file is closed.
    t.archivo->flush();
}

} // namespace

bool ExisteArchivo(const QString &Ruta)
{
    QString r = Ruta;
    r.remove(QLatin1Char('"'));
    return AbrePara(r);
}

bool PuedeAbrirArchivo(const QString &Ruta)
{
    return AbrePara(Ruta);
}

bool NombreDentroDeCarpeta(const QString &Nombre)
{
    const QString n = Nombre.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return false;
    for (const QChar c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString RutaCompleta(const QString &Nombre)
{
    // Also keeps at(1) below within range.
    if (Nombre.size() < 3)
        return QString();
    const bool absoluta = Nombre.startsWith(QLatin1String("\\\\")) || Nombre.at(1) == QLatin1Char(':') ||
                          Nombre.startsWith(QLatin1Char('/'));
    const auto &fn = BriscaNet2::Funciones();
    const QString programa = fn.AgregaBarra(app::DataFolder());
    // The first dot decides: "lista.txt" has it at 5 and is a file, "datos" has none and is a
    // folder, and a name that starts with a dot counts as a folder too.
    const int punto = Nombre.indexOf(QLatin1Char('.'));
    if (punto >= 1)  // a file name
        return absoluta ? Nombre : programa + Nombre;
    return absoluta ? fn.AgregaBarra(Nombre) : programa + fn.AgregaBarra(Nombre);
}

bool CopiaArchivo(const QString &Origen, const QString &Destino)
{
    if (!ExisteArchivo(Origen))
        return false;
    QFile origen(Origen);
    QFile destino(Destino);
    if (!origen.open(QIODevice::ReadOnly))
        return false;
    // Opened after the source, because opening empties it: a source that cannot be read leaves an
    // existing destination untouched.
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(16384);
        // An empty block before the end means a read error; without this test the loop would never
        // finish.
        if (bloque.isEmpty() && !origen.atEnd())
            return false;
        if (destino.write(bloque) != bloque.size())
            return false;
    }
    return true;
}

void GenTmp(int Modo, const QString &Linea, QString &Extension, QString &Archivo)
{
    if (Modo < 1 || Modo > 4)
        return;
    Temporal &t = Actual();
    std::vector<vb::Step> pasos;
    if (Modo == 1) {
        pasos = {
            [&] {
                if (!Extension.startsWith(QLatin1Char('.')))
                    Extension = QLatin1Char('.') + Extension;
            },
            [&] {
                // An export still open from an earlier call is closed but stays on disk. If the
                // new file cannot be created, no handle is left, and later modes meet error 52.
                CierraActual();
                if (!Archivo.isEmpty()) {
                    auto f = std::make_unique<QFile>(Archivo);
                    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
                        throw vb::Error(76, QStringLiteral("Path not found"), QStringLiteral("GenTmp"));
                    t.ruta = QFileInfo(Archivo).absoluteFilePath();
                    t.archivo = std::move(f);
                } else {
                    t.ruta = CreaTemporal(Extension, t.archivo);
                }
            },
            [&] {
                if (!Linea.trimmed().isEmpty())
                    EscribeLinea(Linea);
            },
        };
    } else if (Modo == 2) {
        pasos = {[&] { EscribeLinea(Linea); }};
    } else if (Modo == 3) {
        pasos = {
            [&] {
                // Mode 3 drops the handle, so a mode 4 after it stops here and does not delete the
                // file being shown.
                if (!t.archivo)
                    throw vb::Error(52, QStringLiteral("Bad file name or number"), QStringLiteral("GenTmp"));
                // Closed first so that the program about to open the file finds it complete and
                // not held by this one.
                CierraActual();
            },
            [&] { AbreArchivoAsociado(t.ruta, true); },
        };
    } else {
        pasos = {
            [&] {
                if (!t.archivo)
                    throw vb::Error(52, QStringLiteral("Bad file name or number"), QStringLiteral("GenTmp"));
                CierraActual();
            },
            [&] { QFile::remove(t.ruta); },
        };
    }
    const bool completo = vb::RunSteps(pasos, [](const vb::Error &e) -> int {
        // Appending or closing without an open file therefore ends quietly, with no message and
        // with Archivo unchanged; other errors go to ManejaError, whose answer decides how the
        // steps go on.
        if (e.Number == 52) {  // no file open: nothing to write or close
            CierraActual();
            return vb::RespAbortar;
        }
        return ManejaError(e, std::nullopt, QStringLiteral("GenTmp"));
    });
    if (completo)
        Archivo = t.ruta;
}

void AbreArchivoAsociado(const QString &Ruta, bool Mostrar)
{
    if (auto &hook = AbreHook()) {
        hook(Ruta, Mostrar);
        return;
    }
    BriscaNet2::Sistema().AbreDocumento(nullptr, QString(), Ruta, QString(), QString(), Mostrar ? 6 : 0);
}

void setAbreArchivoHook(std::function<void(const QString &, bool)> hook)
{
    AbreHook() = std::move(hook);
}

void ResetFiles()
{
    // The export is closed but not deleted.
    CierraActual();
    Actual().ruta.clear();
    AbreHook() = nullptr;
}

} // namespace ModGlobal
