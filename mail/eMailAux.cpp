#include "mail/eMailAux.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

namespace eMailAux {

QString CarpetaBase()
{
    // The mail files hold vouchers: they live in the user's own temporary
    // folder (owner-only rights), never in a folder others can read or
    // whose names they can foresee.
    return BriscaNet2::Funciones().AgregaBarra(app::TempFolder());
}

void Privado(const QString &ruta)
{
    const QFileInfo i(ruta);
    if (i.isDir())
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    else if (i.isFile())
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString TextoAHtml(QString &texto)
{
    texto.replace(QChar(13), QStringLiteral("<BR>"));
    return QStringLiteral("<HTML><BODY>") + texto + QStringLiteral("</BODY></HTML>");
}

QString ColorHTML(const QString &color)
{
    bool ok = false;
    const double n = color.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n))
        throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("No coinciden los tipos"), QStringLiteral("ColorHTML"));
    // Hex of a Long: the low 32 bits, so only the lowest six digits count.
    const auto valor = static_cast<quint32>(static_cast<qint64>(std::llround(n)));
    const QString h = (QStringLiteral("00000") + QString::number(valor, 16).toUpper()).right(6);
    return QStringLiteral("#") + h.mid(4, 2) + h.mid(2, 2) + h.mid(0, 2);
}

void GeneraEstilosCss(const QString &carpeta)
{
    static const QStringList antes = {
        QStringLiteral("/* Control de Diferencias: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    };
    static const QStringList despues = {
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };

    const auto &f = BriscaNet2::Funciones();
    QStringList lineas = antes;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select * from ta_clasificaciones"), rs);
    if (rs.State() != 0) {
        while (!rs.EOF_()) {
            if (!rs.Value(QStringLiteral("Color")).isNull())
                lineas << QStringLiteral(".TableRowClasificacion") + f.ValorCampo(rs.Value(QStringLiteral("Codigo"))).trimmed() +
                              QStringLiteral("{ background: ") +
                              ColorHTML(f.ValorCampo(rs.Value(QStringLiteral("Color"))).trimmed()) +
                              QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
            rs.MoveNext();
        }
    }
    gBaseDatos().CierraRecordset(rs);
    lineas << despues;

    QSaveFile archivo(f.AgregaBarra(carpeta) + QStringLiteral("Style_CtrlDIFF.css"));
    if (!archivo.open(QIODevice::WriteOnly))
        throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QStringLiteral("GeneraEstilosCss"));
    for (const QString &l : lineas)
        archivo.write(l.toUtf8() + "\r\n");
    if (!archivo.commit())
        throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QStringLiteral("GeneraEstilosCss"));
}

FormatoAdjunto FormatoDePalabra(const QString &configurada)
{
    FormatoAdjunto f;
    f.palabra = configurada.trimmed().isEmpty() ? QStringLiteral("PDF") : configurada.trimmed();
    const QString w = f.palabra.toUpper();
    if (w == QLatin1String("PDF")) {
        f.codigo = 7;
        f.esPdf = true;
    } else if (w == QLatin1String("RPT")) {
        f.codigo = 7;
    } else if (w == QLatin1String("HTML") || w == QLatin1String("HTM")) {
        f.codigo = 22;
    } else if (w == QLatin1String("RTF")) {
        f.codigo = 15;
    } else if (w == QLatin1String("XLS")) {
        f.codigo = 25;
    }
    return f;
}

FormatoAdjunto LeeFormatoAdjunto()
{
    return FormatoDePalabra(ModGlobal::Cfg(QStringLiteral("eMail_formatoadjunto")));
}

bool ExportarArchivo(const QString &origen, const QString &destino, int formato)
{
    if (!QFileInfo(origen).isFile()) {
        ui::MsgBox(QStringLiteral("No se encontró el Reporte: ") + QStringLiteral("\r\n") + origen, ui::vbInformation,
                   QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    // The report engine saves a report with its data as its rendered PDF
    // document, so the PDF export is that document written to the new file.
    QByteArray datos;
    bool escrito = false;
    vb::RunSteps(
        {
            [&] {
                QFile f(origen);
                if (!f.open(QIODevice::ReadOnly))
                    throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
                datos = f.readAll();
                if (!datos.startsWith("%PDF"))
                    throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("El archivo no es un reporte guardado"));
            },
            [&] {
                if (formato != 31)
                    throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Formato de exportación no disponible: ") +
                                                            QString::number(formato));
            },
            [&] {
                QSaveFile f(destino);
                if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
                    throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
                escrito = true;
            },
        },
        [](const vb::Error &e) {
            return ui::MsgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") +
                                  QString::number(e.Number) + QStringLiteral(" ") + e.Description,
                              ui::vbQuestion | ui::vbAbortRetryIgnore, QStringLiteral("ExportarArchivo"));
        });
    return escrito;
}

QString CarpetaEnvio(const QDateTime &momento)
{
    // Date and time as texts without "/" or ":". The suite marks each level
    // hidden and read-only; on Linux a read-only folder would stop the next
    // level and the files from being written, so the levels stay as created.
    const QString carpeta = CarpetaBase() + QStringLiteral("E-MAILS/ENVIOS/") +
                            momento.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("/") +
                            momento.toString(QStringLiteral("HH.mm.ss")) + QStringLiteral("/");
    if (!QDir().mkpath(carpeta))
        throw vb::Error(76, QStringLiteral("No se encontró la ruta de acceso: ") + carpeta);
    for (QString nivel = QDir::cleanPath(carpeta); nivel.size() > QDir::cleanPath(CarpetaBase()).size();
         nivel = QFileInfo(nivel).path())
        Privado(nivel);
    return carpeta;
}

} // namespace eMailAux
