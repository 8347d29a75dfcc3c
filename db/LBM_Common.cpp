/*
 * Keeps the registered database connections as five-field lines of a text file and opens the
 * second connection from one of them. RegistraBase appends a line; LeeBase finds one by name and
 * leaves its server and base in gRegServidor and gRegBase, which ConectaBaseRemota needs filled
 * beforehand. LeeEntradas and DatosBase read such a file by the log-in dialog's rules instead,
 * with quoted values. The path is settled once in gArchivoBases and shared, unless the caller of a
 * reader names another file.
 */
#include "db/LBM_Common.h"

#include "db/DB_Dll.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace LBM_Common {

namespace {

const QString kNombreArchivo = QStringLiteral("BASES.TXT");

// Settles the default path on first use and keeps it, so later reads and writes meet the same file
// even if the folder's rights change meanwhile.
QString &ArchivoEnUso()
{
    if (gArchivoBases.isEmpty())
        gArchivoBases = ArchivoBasesDefault();
    return gArchivoBases;
}

// A comma or line end inside a field would break the record, as LeeBase accepts only lines of
// exactly five parts.
void ValidaCampo(const QString &campo)
{
    if (campo.contains(QLatin1Char(',')) || campo.contains(QLatin1Char('\r')) || campo.contains(QLatin1Char('\n')))
        throw vb::Error(5, QStringLiteral("El dato \"%1\" no puede registrarse en %2").arg(campo, kNombreArchivo),
                        QStringLiteral("LBM_Common"));
}

// The values of the file as the log-in dialog reads them: separated by ","
// or a line end, blanks around them dropped, a value may be in double quotes.
QStringList Valores(const QString &texto)
{
    QStringList valores;
    int i = 0;
    const int n = int(texto.size());
    auto esFin = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (i < n) {
        while (i < n && (texto[i] == QLatin1Char(' ') || texto[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        if (esFin(texto[i])) {  // an empty line gives no value
            ++i;
            continue;
        }
        QString valor;
        // A quoted value may hold commas and keeps its inner blanks: "A,B" in quotes is one value.
        // What stands between the closing quote and the next separator is dropped.
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n && texto[i] != QLatin1Char('"'))
                valor.append(texto[i++]);
            if (i < n)
                ++i;
            while (i < n && texto[i] != QLatin1Char(',') && !esFin(texto[i]))
                ++i;
        } else {
            while (i < n && texto[i] != QLatin1Char(',') && !esFin(texto[i]))
                valor.append(texto[i++]);
            valor = valor.trimmed();
        }
        // Empty values count when a comma closes them: "a,,b" gives three, which keeps the later
        // ones in their places.
        valores << valor;
        // Takes one separator only, with CR LF counting as one.
        if (i < n && texto[i] == QLatin1Char(','))
            ++i;
        else if (i < n && texto[i] == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n'))
            i += 2;
        else if (i < n)
            ++i;
    }
    return valores;
}

QString ArchivoDado(const QString &Archivo)
{
    return Archivo.trimmed().isEmpty() ? ArchivoEnUso() : win1252::FindPath(Archivo);
}

} // namespace

// The part after the first "/" and before the ":" that follows: "A/B:1433" gives "B", and "A:1433"
// gives "A".
QString ServidorDeCadena(const QString &texto)
{
    QString s = texto;
    const int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        s = s.mid(barra + 1);
    const int dos = s.indexOf(QLatin1Char(':'));
    if (dos >= 0)
        s = s.left(dos);
    return s;
}

// One engine for the whole program, created on the first call.
Lib_ClsCons3 &gConsultasRegistrada()
{
    static Lib_ClsCons3 engine;
    return engine;
}

// The user's own data folder by the XDG convention, with ~/.local/share when the variable is
// empty. Without Crea the path is only worked out and nothing is created.
QString CarpetaDelUsuario(bool Crea)
{
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    const QString usuario = QDir::cleanPath(xdg + QStringLiteral("/panol"));
    if (Crea)
        app::MakePrivateFolder(usuario);
    return usuario;
}

// Creating a file takes both write and search rights on the folder, hence the two flags;
// AT_EACCESS asks for the effective user. A missing folder gives false.
bool PuedeEscribirEn(const QString &Carpeta)
{
    // The station's own rights, as a write would meet them (root's included).
    return ::faccessat(AT_FDCWD, QFile::encodeName(Carpeta).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString ArchivoDelPuesto(const QString &Nombre)
{
    const QString carpeta = app::DataFolder();
    const QString propio = win1252::FindFile(carpeta, Nombre);
    // A file already in the data folder wins even where that folder cannot be written. The user's
    // folder serves only when there is neither a file nor the right to create one.
    if (QFileInfo::exists(propio) || PuedeEscribirEn(carpeta))
        return propio;
    return win1252::FindFile(CarpetaDelUsuario(true), Nombre);
}

QString ArchivoBasesDefault()
{
    return ArchivoDelPuesto(kNombreArchivo);
}

// Appends one connection to the file in use. It does not look for an earlier line of the same
// name; ConexionYaRegistrada answers that question.
void RegistraBase(const QString &Nombre, const QString &Base, const QString &Usuario, const QString &Clave,
                  const QString &Servidor, const QString &Instancia, bool Oracle)
{
    const QString ruta = ArchivoEnUso();
    QString ultima;
    QString contenido;
    // What follows the last CR LF: empty when the file is properly closed, otherwise an unfinished
    // last line.
    if (QFileInfo::exists(ruta) && win1252::ReadFile(ruta, &contenido))
        ultima = contenido.split(QStringLiteral("\r\n")).constLast();
    // The password is stored enciphered; DatosBase deciphers it, while LeeBase hands it over as it
    // stands.
    const QString clave = BriscaNet2::Funciones().Cifra(Clave);
    QString sufijo;
    // Instance "I" with port 1433 gives "/I:1433". With neither instance nor port the server
    // stands alone.
    if (!Instancia.isEmpty())
        sufijo = QStringLiteral("/") + Instancia + QStringLiteral(":") + gRegPuerto;
    else if (!gRegPuerto.isEmpty())
        sufijo = QStringLiteral(":") + gRegPuerto;
    // The Oracle mark goes straight before the name, never before a blank.
    const QString servidor = (Oracle ? QStringLiteral("#") : QString()) + Servidor.trimmed();
    const QStringList campos{Nombre.trimmed(), Base.trimmed(), Usuario.trimmed(), clave.trimmed(),
                             servidor.trimmed() + sufijo};
    // All fields are checked before the file is opened, so a refused value leaves it untouched.
    // The enciphered password is checked as well.
    for (const QString &c : campos)
        ValidaCampo(c);
    QString linea = campos.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    // Closes an unfinished last line, which would otherwise run into the new one; LeeBase takes a
    // lone CR as a line end.
    if (!ultima.trimmed().isEmpty())
        linea.prepend(QLatin1Char('\r'));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw vb::Error(75,
                        QStringLiteral("No se puede escribir en la carpeta %1: la conexión no quedó registrada en %2.")
                            .arg(QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()), QFileInfo(ruta).fileName()),
                        QStringLiteral("LBM_Common"));
    if (f.write(win1252::Encode(linea)) < 0)
        throw vb::Error(57, QStringLiteral("Device I/O error"), QStringLiteral("LBM_Common"));
}

// Looks a connection up by name, in any case, and stops at the first match. Only a match fills
// gRegServidor and gRegBase; the output texts are also overwritten by the five-field lines passed
// on the way.
void LeeBase(const QString &Nombre, QString &NombreLeido, QString &BaseLeida, QString &UsuarioLeido,
             QString &ClaveLeida, QString &ServidorLeido, const QString &Archivo)
{
    const QString ruta = ArchivoDado(Archivo);
    if (!QFileInfo(ruta).isFile())
        return;
    gRegServidor.clear();
    gRegBase.clear();
    QString texto;
    if (!win1252::ReadFile(ruta, &texto))
        return;
    // Lines end at CR LF or at a lone CR.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const QString buscado = Nombre.trimmed();
    for (const QString &linea : texto.split(QLatin1Char('\r'))) {
        const QStringList campos = linea.split(QLatin1Char(','));
        if (campos.size() != 5)
            continue;
        NombreLeido = campos[0].trimmed();
        BaseLeida = campos[1].trimmed();
        UsuarioLeido = campos[2].trimmed();
        ClaveLeida = campos[3].trimmed();
        ServidorLeido = campos[4].trimmed();
        if (NombreLeido.compare(buscado, Qt::CaseInsensitive) == 0) {
            gRegServidor = ServidorLeido;
            gRegBase = BaseLeida;
            return;
        }
    }
}

// Splits the server text and sets gRegPuerto, to 1433 when no port is given. "SRV/INST:1500" gives
// port 1500, changes Servidor to "SRV/SRV" and returns "SRV". Without a "/" Servidor is unchanged
// and comes back whole, port included.
QString SeparaServidorPuerto(QString &Servidor, QString &Base)
{
    const int dos = Servidor.indexOf(QLatin1Char(':'));
    gRegPuerto = dos >= 0 ? Servidor.mid(dos + 1) : QStringLiteral("1433");
    QString resultado = Servidor;
    const int barra = Servidor.indexOf(QLatin1Char('/'));
    if (barra >= 0) {
        const QString a = Servidor.left(barra);
        AsignaServidorRemoto(Base, a);
        Servidor = a + QStringLiteral("/") + a;
        resultado = a;
    }
    // Keeps only what precedes a second colon: "1500:X" becomes "1500".
    const int otro = gRegPuerto.indexOf(QLatin1Char(':'));
    if (otro >= 0)
        gRegPuerto = gRegPuerto.left(otro);
    return resultado;
}

void AsignaServidorRemoto(const QString &, const QString &Servidor)
{
    gServidorRemoto = Servidor;
}

// Opens the second connection to the base in gRegServidor and gRegBase, and does nothing while the
// server is blank. The steps depend on their order: close the old connection, split the server
// text, copy the settings, open, then pass the connection on.
void ConectaBaseRemota()
{
    if (gRegServidor.trimmed().isEmpty())
        return;
    DB_Dll &reg = gBaseRegistrada();
    DB_Dll &principal = gBaseDatos();
    vb::ResumeNext({
        [&] {
            if (reg.gOpenFlag)
                reg.gCnn().Close();
        },
        [&] { SeparaServidorPuerto(gRegServidor, gRegBase); },
        [&] {
            // The registered line's own user and password are not used: the
            // second connection logs in as the main one does.
            reg.gProveedor = principal.gProveedor;
            // Relies on the split before it: "SRV/INST:1500" is "SRV/SRV" by now and gives "SRV",
            // whereas the unsplit text would give "INST".
            reg.gServidor = ServidorDeCadena(gRegServidor.trimmed());
            reg.gDBName = gRegBase.trimmed();
            reg.gUsuario = principal.gUsuario;
            reg.gUserPassWord = principal.gUserPassWord;
        },
        [&] { reg.OpenServerADODB(false, ado::adUseClient, QString(), true, true); },
        [&] {
            if (reg.gOpenFlag)
                reg.gCnn().CommandTimeout = gRegTimeOut;
            else
                ui::MsgBox(QStringLiteral("No se pudo conectar a la Base de Datos ") + gRegServidor +
                               QStringLiteral("/") + gRegBase +
                               QStringLiteral(", por favor, verifique la configuración del Sistema..."),
                           ui::vbCritical, QStringLiteral("Aviso al Operador"));
        },
        [&] { reg.gCnn().SetDefaultDatabase(gRegBase.trimmed()); },
        [&] {
            // The query engine gets its connection text here, after the opening step.
            gConsultasRegistrada().gConnString = reg.gConnString;
            gConsultasRegistrada().gUsarMascarasConsultas = false;
        },
    });
}

std::vector<EntradaBase> LeeEntradas(const QString &Archivo)
{
    std::vector<EntradaBase> entradas;
    const QString ruta = ArchivoDado(Archivo);
    QString texto;
    if (!QFileInfo(ruta).isFile() || !win1252::ReadFile(ruta, &texto))
        return entradas;
    const QStringList v = Valores(texto);
    // Five values make an entry, whatever line they stand on. An incomplete group at the end is
    // left out: twelve values give two entries.
    for (int i = 0; i + 4 < v.size(); i += 5)
        entradas.push_back(EntradaBase{v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4]});
    return entradas;
}

// Unlike LeeBase, this compares names with regard to case. Entrada is written only on a match,
// with the password deciphered.
bool DatosBase(const QString &Nombre, EntradaBase &Entrada, const QString &Archivo)
{
    for (const EntradaBase &e : LeeEntradas(Archivo)) {
        if (e.Nombre.trimmed() == Nombre.trimmed()) {
            Entrada = e;
            Entrada.Clave = BriscaNet2::Funciones().Descifra(e.Clave);
            return true;
        }
    }
    return false;
}

// A key for comparing connections regardless of case and port: base "ventas" on "srv:1433" gives
// "VENTAS / SRV".
QString ClaveConexion(const QString &Base, const QString &Servidor)
{
    QString servidor = Servidor.trimmed().toUpper();
    const int dos = servidor.indexOf(QLatin1Char(':'));
    if (dos >= 0)
        servidor = servidor.left(dos);
    return Base.trimmed().toUpper() + QStringLiteral(" / ") + servidor;
}

// An entry without a server does not count as registered. When the answer is true the user has
// already been told, so the caller need not show a message.
bool ConexionYaRegistrada(const QString &Nombre)
{
    EntradaBase e;
    if (!DatosBase(Nombre, e) || e.Servidor.trimmed().isEmpty())
        return false;
    ui::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), ui::vbInformation,
               QStringLiteral("Atencion"));
    return true;
}

// Clearing the path makes the next use settle it again, so a test can change folders. The port
// stays empty, not 1433, until SeparaServidorPuerto runs.
void ResetForTests()
{
    gArchivoBases.clear();
    gRegServidor.clear();
    gRegBase.clear();
    gRegPuerto.clear();
    gServidorRemoto.clear();
    gRegTimeOut = 0;
    gConsultasRegistrada() = Lib_ClsCons3();
}

} // namespace LBM_Common
