// Form parameter files: what the operator last left in a window's text boxes,
// check boxes, option buttons and combo boxes, and the window's place, kept
// in "<form><suffix>.PRM" in the working folder as 281-byte records
// (name 25, value 254, CR LF) in Windows-1252.
#include "shell/ModGlobal_Look.h"

#include "db/LBM_Common.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Formatos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace ModGlobal {

namespace {

constexpr int kLargoRegistro = 281;
constexpr int kLargoNombre = 25;
constexpr int kLargoValor = 254;

bool Is(const QString &type, const char *name)
{
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool EsTipoGuardado(const QString &t)
{
    return Is(t, "TEXTBOX") || Is(t, "CHECKBOX") || Is(t, "OPTIONBUTTON") || Is(t, "COMBOBOX");
}

QString Clave(const QWidget *w)
{
    return vb::EsArregloDeControles(w) ? vb::Trim(vb::Name(w)) + QString::number(vb::Index(w)) : vb::Name(w);
}

QByteArray Registro(const QString &nombre, const QString &valor)
{
    return win1252::Field(nombre, kLargoNombre) + win1252::Field(valor, kLargoValor) + QByteArray("\r\n");
}

QString FormName(const QWidget *form)
{
    const QString n = form->objectName();
    return n.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : n;
}

// A file the window cannot write keeps nothing of what the person leaves
// in it: said once per folder, as the window opens, before anyone types.
void AvisaSinEscritura(const QString &path)
{
    static QSet<QString> avisadas;
    const QFileInfo info(path);
    if (info.exists() &&
        ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return;
    const QString carpeta = QDir::toNativeSeparators(info.absolutePath());
    if (avisadas.contains(carpeta))
        return;
    avisadas.insert(carpeta);
    ui::MsgBox(QStringLiteral("No se puede escribir en la carpeta ") + carpeta +
                   QStringLiteral(": lo que se deje en las ventanas (sus datos y su lugar) no se guardará para la "
                                  "próxima vez."),
               ui::vbInformation, QStringLiteral("Aviso al operador"));
}

} // namespace

QString ArchivoParametrosForm(const QWidget *form, const QString &sufijo)
{
    // Beside the program, or in the user's own folder where this station
    // may only read the program's, as the station's other files.
    return LBM_Common::ArchivoDelPuesto(FormName(form) + sufijo + QStringLiteral(".PRM"));
}

void GrabaParametrosForm(QWidget *form, const QString &sufijo)
{
    if (!form)
        return;
    try {
        const QString path = ArchivoParametrosForm(form, sufijo);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        auto write = [&](const QString &nombre, const QString &valor) {
            const QByteArray r = Registro(nombre, valor);
            if (file.write(r) != r.size())
                throw vb::Error(75, QStringLiteral("Path/File access error"));
        };
        const regional::Settings &reg = regional::Current();
        for (QWidget *w : vb::Controls(form)) {
            const QString t = vb::TypeName(w);
            if (!EsTipoGuardado(t))
                continue;
            QString valor;
            if (Is(t, "TEXTBOX"))
                valor = vb::Text(w);
            else if (Is(t, "CHECKBOX"))
                valor = QString::number(vb::CheckValue(w));
            else if (Is(t, "OPTIONBUTTON"))
                valor = vb::OptionValue(w) ? reg.trueText : reg.falseText;
            else
                valor = QString::number(vb::ListIndex(w));
            write(Clave(w), valor);
        }
        if (sufijo.isEmpty()) {
            write(QStringLiteral("Top"), QString::number(vb::Top(form)));
            write(QStringLiteral("Left"), QString::number(vb::Left(form)));
            write(QStringLiteral("Width"), QString::number(vb::Width(form)));
            write(QStringLiteral("Height"), QString::number(vb::Height(form)));
        }
        file.close();
    } catch (...) {
        // the records written so far stay
    }
}

void LeeParametrosForm(QWidget *form, const QString &sufijo, const QString &control)
{
    if (!form)
        return;
    try {
        const QString path = ArchivoParametrosForm(form, sufijo);
        if (!QFileInfo::exists(path)) {
            QFile created(path);
            if (created.open(QIODevice::WriteOnly))
                created.close();
        }
        AvisaSinEscritura(path);
        // The names and values of the whole records, in file order.
        std::vector<std::pair<QString, QString>> registros;
        {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray all = file.readAll();
                const int n = int(all.size() / kLargoRegistro);
                for (int i = 0; i < n; ++i) {
                    const QByteArray r = all.mid(qsizetype(i) * kLargoRegistro, kLargoRegistro);
                    registros.emplace_back(win1252::Decode(r.left(kLargoNombre)),
                                           win1252::Decode(r.mid(kLargoNombre, kLargoValor)));
                }
            }
        }
        auto busca = [&](const QString &clave) -> const QString * {
            for (const auto &r : registros)
                if (vb::Trim(r.first).compare(vb::Trim(clave), Qt::CaseInsensitive) == 0)
                    return &r.second;
            return nullptr;
        };

        for (QWidget *w : vb::Controls(form)) {
            const QString t = vb::TypeName(w);
            if (!EsTipoGuardado(t))
                continue;
            const QString clave = Clave(w);
            const QString *valor = busca(clave);
            if (!valor)
                continue;
            if (!control.isEmpty() && control.compare(clave, Qt::CaseInsensitive) != 0)
                continue;
            if (Is(t, "TEXTBOX"))
                vb::SetText(w, vb::Trim(*valor));
            else if (Is(t, "CHECKBOX"))
                vb::SetCheckValue(w, int(vb::Val(*valor)));
            else if (Is(t, "OPTIONBUTTON"))
                // Default True: only the words of "false" (and the empty text) give False.
                vb::SetOptionValue(w, ModGlobal::TextoABooleano(vb::Trim(*valor), true));
            else
                vb::SetListIndex(w, int(vb::Val(*valor)));
        }

        if (!sufijo.isEmpty())
            return;
        if (const QString *v = busca(QStringLiteral("Top")))
            vb::SetTop(form, int(vb::Val(*v)));
        if (const QString *v = busca(QStringLiteral("Left")))
            vb::SetLeft(form, int(vb::Val(*v)));
        if (vb::BorderStyle(form) != 3) {
            if (const QString *v = busca(QStringLiteral("Width")))
                vb::SetWidth(form, int(vb::Val(*v)));
            if (const QString *v = busca(QStringLiteral("Height")))
                vb::SetHeight(form, int(vb::Val(*v)));
        }
        // Keep the window on the present screen. Not shared with the database
        // layouts: here the height is clamped too and there is no least size.
        if (vb::Left(form) < 0)
            vb::SetLeft(form, 0);
        if (vb::Left(form) > vb::ScreenWidth())
            vb::SetLeft(form, 0);
        if (vb::Top(form) < 0)
            vb::SetTop(form, 0);
        if (vb::Top(form) > vb::ScreenHeight())
            vb::SetTop(form, 0);
        if (vb::Width(form) > vb::ScreenWidth())
            vb::SetWidth(form, vb::ScreenWidth());
        if (vb::Height(form) > vb::ScreenHeight())
            vb::SetHeight(form, vb::ScreenHeight());
    } catch (...) {
        // a value the control refuses ends the restore; the rest keeps its state
    }
}

} // namespace ModGlobal
