#include "printing/ModGlobal_Reportes.h"
#include "printing/PlantillasReporte.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace ModGlobal {

namespace {

QString Carpeta()
{
    return BriscaNet2::Funciones().AgregaBarra(app::DataFolder());
}

QString FormularioPorDefecto(const QString &reporte)
{
    return Carpeta() + reporte + QStringLiteral(".rpt");
}

// The file on disk a configured path names: "\" read as "/", a relative
// path taken in the program folder, a form the program folder lacks where
// the start-up put it (as the report engine finds it), the name found
// without regard to case.
QString Normalizada(const QString &ruta)
{
    QString r = ruta;
    r.remove(QLatin1Char('"'));
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

QString EnDisco(const QString &ruta)
{
    const QString r = Normalizada(ruta);
    if (r.trimmed().isEmpty())
        return QString();
    return printing::ArchivoDePlantilla(app::DataFolder(), r);
}

// The directory test: a normal file of that path is there.
bool ExisteEnCarpeta(const QString &ruta)
{
    const QString r = EnDisco(ruta);
    return !r.isEmpty() && QFileInfo(r).isFile();
}

// The open test: the file opens for reading.
bool AbreParaLeer(const QString &ruta)
{
    const QString r = EnDisco(ruta);
    return !r.isEmpty() && ExisteArchivo(r);
}

QString SistemaDe(const QString &codigo)
{
    return dbtext::ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_CPTE"), codigo.trimmed(),
                                                      QStringLiteral("SISTEMA"), QStringLiteral("Codigo")))
        .trimmed();
}

QString BuscaSustituto(const QString &reporte)
{
    const int n = reporte.size();
    QString resultado;
    const bool formaTipo = (n == 4 && reporte[2] == QLatin1Char('-')) || (n == 5 && reporte[3] == QLatin1Char('-'))
                           || (n == 6 && reporte[4] == QLatin1Char('-'));
    if (formaTipo) {
        resultado = Carpeta() + reporte.section(QLatin1Char('-'), 0, 0) + QStringLiteral(".RPT");
        if (!ExisteEnCarpeta(resultado))
            resultado.clear();
    } else if (SistemaDe(reporte).compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0) {
        resultado = Carpeta() + QStringLiteral("CpteCompras.RPT");
    }
    if (resultado.isEmpty()) {
        const QString tipo = reporte.contains(QLatin1Char('-')) ? reporte.section(QLatin1Char('-'), 0, 0) : reporte;
        if (SistemaDe(tipo).compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0)
            resultado = Carpeta() + QStringLiteral("CpteCompras.RPT");
    }
    return resultado;
}

QString Q(const QString &valor)
{
    return dbtext::DoblaComillas(valor);
}

} // namespace

bool ExisteReporte(const QString &Archivo)
{
    return ExisteEnCarpeta(Archivo);
}

QString VerificaReporte(QString &Archivo, const QString &Reporte)
{
    vb::ResumeNext({
        [&] {
            if (Archivo.isEmpty()) {
                Archivo = FormularioPorDefecto(Reporte);
                if (!ExisteEnCarpeta(Archivo))
                    Archivo = BuscaSustituto(Reporte);
            }
        },
        [&] {
            if (Archivo.trimmed().right(4).compare(QLatin1String(".RPT"), Qt::CaseInsensitive) != 0)
                Archivo = Carpeta() + Archivo + QStringLiteral(".rpt");
        },
        [&] {
            // A file that is there but this station cannot read is told as
            // such, once a session (a print looks its form up more than
            // once): the shipped copy prints in its place when there is one.
            static QSet<QString> dichos;
            const QString ilegible = printing::FormularioIlegible(app::DataFolder(), Normalizada(Archivo));
            const bool seAbre = AbreParaLeer(Archivo);
            if (!ilegible.isEmpty()) {
                if (seAbre && dichos.contains(ilegible))
                    return;
                dichos.insert(ilegible);
                ui::MsgBox(QStringLiteral("No se puede leer el Archivo ") + ilegible + QStringLiteral(" (") + Reporte
                               + QStringLiteral("): esta estación no tiene permiso de lectura sobre él.")
                               + (seAbre ? QStringLiteral(" Se imprime en su lugar el formulario incluido con el programa.")
                                         : QStringLiteral(" Por favor verifique los permisos del archivo.")),
                           ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
            } else if (!seAbre) {
                ui::MsgBox(QStringLiteral("No se encuentra el Archivo ") + Archivo + QStringLiteral(" (") + Reporte
                               + QStringLiteral(")") + QStringLiteral(" por favor verifique la configuración de Reportes")
                               + QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ")
                               + FormularioPorDefecto(Reporte),
                           ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                Archivo = FormularioPorDefecto(Reporte);
            }
        },
    });
    return Archivo;
}

QString NombreReporte(const QString &Reporte, const QString &Estacion, ArchivosReporte *Archivos,
                      const QString &IdComprobante)
{
    QString resultado, tipo, base, fechaElectronico;
    bool electronico = false, marcaEstacion = false, marcaPrestada = false, elegido = false;
    ado::Recordset rs;
    const auto verifica = [&](const QString &archivo) {
        QString a = archivo;
        return VerificaReporte(a, base);
    };
    const auto abre = [&](const QString &sql) { gBaseDatos().AbrirRecordset(sql, rs); };
    const auto hayFila = [&] { return rs.State() == ado::adStateOpen && !rs.BOF() && !rs.isEOF(); };
    const auto campo = [&](const char *nombre) { return dbtext::ValorCampo(rs.Value(QString::fromLatin1(nombre))); };
    const auto catalogo = [&](const QString &clave) {
        abre(QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = '") + Q(clave.trimmed())
             + QLatin1Char('\''));
    };
    const QString general = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
    const auto enTodas = [&](const QString &archivo) {
        if (Archivos)
            for (int n = 1; n <= 4; ++n)
                (*Archivos)[n] = archivo;
    };

    vb::RunSteps(
        {
            // 1. Type part and electronic test.
            [&] {
                tipo = Reporte.contains(QLatin1Char('-')) ? Reporte.section(QLatin1Char('-'), 0, 0) : QString();
                abre(QStringLiteral("select * from V_MV_CPTE_ELECTRONICOS WHERE TC='") + Q(tipo)
                     + QStringLiteral("' AND IDCOMPROBANTE='") + Q(IdComprobante.trimmed()) + QLatin1Char('\''));
                if (hayFila()) {
                    electronico = true;
                    fechaElectronico = campo("Fecha_CPTE");
                }
            },
            // 2. Base name.
            [&] {
                base = Reporte;
                for (const char *e : {"EEFC-E", "EENC-E", "EEND-E"})
                    if (Reporte.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
                        base = Reporte.mid(2);
            },
            // 3. This station's entry (or, with a station given, the general one, read the same way).
            [&] {
                catalogo(Estacion.trimmed().isEmpty() ? ClaveEstacion() + QLatin1Char('|') + base : base);
                if (!hayFila())
                    return;
                elegido = true;
                resultado = verifica(campo("Archivo"));
                if (Archivos) {
                    marcaEstacion = true;
                    const char *columnas[] = {"Archivo", "Archivo2", "Archivo3", "Archivo4"};
                    for (int n = 1; n <= 4; ++n)
                        (*Archivos)[n] = verifica(campo(columnas[n - 1]));
                }
            },
            // 4. The general entry: an empty copy column repeats the copy before.
            [&] {
                if (elegido)
                    return;
                catalogo(base);
                if (!hayFila())
                    return;
                elegido = true;
                resultado = verifica(campo("Archivo"));
                if (Archivos) {
                    (*Archivos)[1] = verifica(campo("Archivo"));
                    const char *columnas[] = {"Archivo2", "Archivo3", "Archivo4"};
                    for (int n = 2; n <= 4; ++n) {
                        const QString c = campo(columnas[n - 2]);
                        (*Archivos)[n] = c.isEmpty() ? (*Archivos)[n - 1] : verifica(c);
                    }
                }
            },
            // 5. "LiqOpg" borrows the entry of OPG-X or PG-X.
            [&] {
                if (elegido || base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) != 0)
                    return;
                abre(QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X' "));
                if (!hayFila())
                    return;
                resultado = verifica(campo("Archivo"));
                if (Archivos) {
                    const char *columnas[] = {"Archivo", "Archivo2", "Archivo3", "Archivo4"};
                    for (int n = 1; n <= 4; ++n)
                        (*Archivos)[n] = verifica(campo(columnas[n - 1]));
                    marcaPrestada = true;
                }
            },
            // 6. The default form (or its substitute).
            [&] {
                if (elegido || marcaPrestada)
                    return;
                resultado = verifica(QString());
                if (Archivos)
                    for (int n = 1; n <= 4; ++n)
                        (*Archivos)[n] = verifica(QString());
            },
            // 7. RM vouchers with letter R: the business unit's form.
            [&] {
                if (tipo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0
                    || !IdComprobante.endsWith(QLatin1Char('R'), Qt::CaseInsensitive))
                    return;
                const QString unidad = dbtext::ValorCampo(gBaseDatos().DatosTabla(
                    QStringLiteral("V_MV_CPTE"), IdComprobante, QStringLiteral("UNEGOCIO"),
                    QStringLiteral("IDCOMPROBANTE"), 8,
                    QStringLiteral(" TC='RM' AND IDCOMPROBANTE='") + Q(IdComprobante) + QLatin1Char('\'')));
                if (unidad.isEmpty())
                    return;
                abre(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO='")
                     + BriscaNet2::Funciones().FormatoSQL(unidad, 4) + QLatin1Char('\''));
                const QString ruta = hayFila() ? campo("ruta_reporte").trimmed() : QString();
                if (!ruta.isEmpty()) {
                    const QString archivo = BriscaNet2::Funciones().AgregaBarra(ruta) + QStringLiteral("RM-R.rpt");
                    if (AbreParaLeer(archivo))
                        enTodas(archivo);
                    return;  // the general folder is not tried
                }
                if (!general.isEmpty()) {
                    const QString archivo = BriscaNet2::Funciones().AgregaBarra(general) + QStringLiteral("RM-R.rpt");
                    if (AbreParaLeer(archivo)) {
                        resultado = archivo;
                        enTodas(archivo);
                    }
                }
            },
            // 8. Electronic vouchers: the form of the point of sale's folder.
            [&] {
                if (!electronico)
                    return;
                QString inicioQR = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
                if (inicioQR.isEmpty())
                    inicioQR = QStringLiteral("01/03/2021");
                QString carpeta = general;
                if (!IdComprobante.trimmed().isEmpty()) {
                    abre(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)='")
                         + Q(IdComprobante.left(4).trimmed()) + QLatin1Char('\''));
                    if (!hayFila()) {
                        if (marcaEstacion)
                            carpeta.clear();
                    } else {
                        const QString usaefc = campo("usaefc").trimmed();
                        const QString ruta = campo("ruta_reporte").trimmed();
                        const bool usa = usaefc == QLatin1String("1") || rs.Value(QStringLiteral("usaefc")).toBool();
                        if (usa && !ruta.isEmpty())
                            carpeta = ruta;
                    }
                }
                if (carpeta.isEmpty())
                    return;
                QString ruta = BriscaNet2::Funciones().AgregaBarra(carpeta) + QStringLiteral("e") + base
                               + QStringLiteral(".RPT");
                // Before the QR start date the form without the QR code; only the
                // file's extension changes, never a folder named like it.
                if (vb::CDate(fechaElectronico).date() < vb::CDate(inicioQR).date())
                    ruta = ruta.left(ruta.size() - 4) + QStringLiteral("_SINQR.RPT");
                resultado = verifica(ruta);
                enTodas(resultado);
            },
            [&] { gBaseDatos().CierraRecordset(rs); },
        },
        ReporterManejaError(QStringLiteral("NombreReporte$")));
    return resultado;
}

void ObtieneImpresoraComprobante(const QString &TC, const QString &Letra, QString &Impresora, qint16 &CantCopias,
                                 qint16 &CantLineas, QString &DestinoDefault, QString &Estacion)
{
    ado::Recordset rs;
    // The leading number of the text ("." as the point), halves to even.
    const auto entero = [&](const char *columna) -> qint16 {
        const double v = std::nearbyint(dbtext::Val(dbtext::ValorCampo(rs.Value(QString::fromLatin1(columna)))));
        if (v > 32767 || v < -32768)
            throw vb::Error(vb::ErrOverflow, QStringLiteral("Desbordamiento"), QStringLiteral("ObtieneImpresoraComprobante"));
        return qint16(v);
    };
    bool sinFila = false;
    const QString filtro = QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = '") + Q(TC)
                           + QStringLiteral("' AND LETRA = '") + Q(Letra) + QLatin1Char('\'');
    vb::RunSteps(
        {
            [&] {
                if (Estacion.trimmed().isEmpty())
                    Estacion = ClaveEstacion();
            },
            [&] { gBaseDatos().AbrirRecordset(filtro + QStringLiteral(" AND USUARIO = '") + Q(Estacion) + QLatin1Char('\''), rs); },
            [&] {
                if (rs.State() == ado::adStateOpen && !rs.isEOF())
                    return;
                gBaseDatos().AbrirRecordset(filtro + QStringLiteral(" AND USUARIO IS NULL"), rs);
            },
            [&] {
                if (rs.State() != ado::adStateOpen || rs.isEOF()) {
                    Impresora.clear();
                    CantCopias = 0;
                    sinFila = true;
                }
            },
            [&] { if (!sinFila) Impresora = dbtext::ValorCampo(rs.Value(QStringLiteral("impresora"))).trimmed(); },
            [&] { if (!sinFila) CantCopias = entero("CantCopias"); },
            [&] { if (!sinFila) CantLineas = entero("CantLineas"); },
            [&] { if (!sinFila) DestinoDefault = dbtext::ValorCampo(rs.Value(QStringLiteral("DestinoDefault"))).trimmed(); },
            [&] { gBaseDatos().CierraRecordset(rs); },
        },
        [](const vb::Error &e) {
            BriscaNet2::Funciones().RelojEspera(0);
            return ManejaError(e, std::nullopt, QStringLiteral("ObtieneImpresoraComprobante"));
        });
}

} // namespace ModGlobal
