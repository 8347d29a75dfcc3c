#pragma once
// Small file services: existence tests, paths relative to the program data
// folder, copying, the temporary export file and opening a file with the
// program the desktop associates with it.
#include <QString>
#include <functional>

namespace ModGlobal {

// True when the file opens for reading (double quotes in the path removed).
bool ExisteArchivo(const QString &Ruta);
// The same test on the path as given.
bool PuedeAbrirArchivo(const QString &Ruta);
// True when a code (an item code, a name typed by a user) can name a file
// inside a folder: not blank, not "." or "..", no folder separator and no
// control character. The one rule for every code turned into a file name, so
// a code such as "../x" never reads, writes or deletes outside the folder.
bool NombreDentroDeCarpeta(const QString &Nombre);
// A file or folder name completed relative to the program data folder
// (folders end in "/"); "" for a name shorter than 3 characters.
QString RutaCompleta(const QString &Nombre);
// Copies the file byte for byte; false when the source does not exist or
// any step fails.
bool CopiaArchivo(const QString &Origen, const QString &Destino);

// The temporary export file. Modo 1 creates it (with Linea as its first line
// when not blank; Extension gets a leading "." in the caller's variable too;
// a given Archivo names it, otherwise a new file with a unique name is made
// in the per-user temporary folder), 2 appends Linea (CR CR LF after it, CR LF
// for ".xls"), 3 closes it and opens it with its program, 4 closes and
// deletes it; other modes do nothing. Archivo receives the file's full path
// at the end of every call that no error cut short. Lines are Windows-1252.
void GenTmp(int Modo, const QString &Linea, QString &Extension, QString &Archivo);

// Opens a file or web address with the program the desktop associates with it.
void AbreArchivoAsociado(const QString &Ruta, bool Mostrar);
// What AbreArchivoAsociado calls instead of the desktop (tests); nullptr
// restores the desktop.
void setAbreArchivoHook(std::function<void(const QString &, bool)> hook);

// Closes the temporary export file, forgets it and removes the hook (tests).
void ResetFiles();

} // namespace ModGlobal
