#pragma once
// The registered-connections file "BASES.TXT" in the program data folder and
// the second connection gBaseRegistrada opened on one of its entries.
//
// Each line is one registered database: five fields separated by "," with
// no blanks around them and no quoting, Windows-1252, ended by CR LF:
//   name ("DATABASE / SERVER", upper-cased), database, login user,
//   password (in the stored form of BriscaNet2 Cifra), server
//   ("#" in front for Oracle, ":" and the port when one is known).
#include "db/Lib_ClsCons3.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace LBM_Common {

// Path of the file; set to the default path the first time it is needed empty.
inline QString gArchivoBases;
// Server field and database of the line last found by LeeBase.
inline QString gRegServidor;
inline QString gRegBase;
// Port last taken from a server field by SeparaServidorPuerto; the writer appends it.
inline QString gRegPuerto;
// The text before "/" of the last server field split.
inline QString gServidorRemoto;
// Command time-out given to the second connection (0: no limit).
inline int16_t gRegTimeOut = 0;

// The lookup engine bound to the second connection.
Lib_ClsCons3 &gConsultasRegistrada();

// "BASES.TXT" where this station keeps it (ArchivoDelPuesto).
QString ArchivoBasesDefault();

// The file `Nombre` (found without regard to case) that the program writes
// beside its data: in the program data folder when it is there or the
// folder may be written; else, as on a shared installation whose folder this
// station may only read, in the user's own ($XDG_DATA_HOME/panol, made with
// owner-only rights).
QString ArchivoDelPuesto(const QString &Nombre);
// The user's own folder for what the station writes ($XDG_DATA_HOME/panol),
// made with owner-only rights when `Crea`.
QString CarpetaDelUsuario(bool Crea);
// Whether this station may write files into the folder.
bool PuedeEscribirEn(const QString &Carpeta);

// Appends one line. The password is stored in its encoded form; a field
// holding a comma or a line break is refused (run-time error 5), since it
// would shift every field of the line for both readers.
void RegistraBase(const QString &Nombre, const QString &Base, const QString &Usuario, const QString &Clave,
                  const QString &Servidor, const QString &Instancia, bool Oracle);

// Finds the line whose name equals Nombre (trimmed, any case) and returns its
// five fields trimmed (password still encoded); sets gRegServidor and
// gRegBase, both empty when no line matches. An empty Archivo means the
// default file; a missing file changes nothing.
void LeeBase(const QString &Nombre, QString &NombreLeido, QString &BaseLeida, QString &UsuarioLeido,
             QString &ClaveLeida, QString &ServidorLeido, const QString &Archivo = QString());

// Takes the port out of a server field into gRegPuerto ("1433" when it has
// none) and, for a field with "/", keeps the text before it as the remote
// server and rewrites Servidor as that text, "/" and that text again.
QString SeparaServidorPuerto(QString &Servidor, QString &Base);
// The host inside "prefix/host:port": what follows the first "/", then what
// precedes the first ":".
QString ServidorDeCadena(const QString &texto);
void AsignaServidorRemoto(const QString &Base, const QString &Servidor);

// Opens gBaseRegistrada on the line last found by LeeBase, with the main
// object's provider, user and password; tells the operator when it fails.
void ConectaBaseRemota();

// ---- The log-in dialog's side of the file ---------------------------------
struct EntradaBase {
    QString Nombre, Base, Usuario, Clave, Servidor;  // Clave decoded by DatosBase
};
// Every entry of the file read value by value (values separated by "," or a
// line end, blanks around them dropped, a value may be in double quotes),
// five values to an entry.
std::vector<EntradaBase> LeeEntradas(const QString &Archivo = QString());
// The first entry whose trimmed name equals Nombre trimmed (exact
// comparison), with its password decoded; false when none.
bool DatosBase(const QString &Nombre, EntradaBase &Entrada, const QString &Archivo = QString());
// The key of a connection: database and server trimmed and upper-cased,
// the server cut before its first ":", joined by " / ".
QString ClaveConexion(const QString &Base, const QString &Servidor);
// True, after telling the operator "La conexion que intenta registrar ya
// existe ", when the key is registered already with a server.
bool ConexionYaRegistrada(const QString &Nombre);

// Puts the module's values back to their start (tests).
void ResetForTests();

} // namespace LBM_Common
