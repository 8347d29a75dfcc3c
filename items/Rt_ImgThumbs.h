#pragma once
// Item picture files: where the images folder and its thumbnail folders
// ("thumbs0" to "thumbs4") lie, storing a picture with its five thumbnails,
// and removing them again.
#include <QString>

namespace Rt_ImgThumbs {

// A configured folder or file as a path: absolute ones ("\\server\...",
// "D:\...", or starting with "/") as they are, relative ones under the
// program data folder; a folder ends with a separator. Backslashes become
// "/". A text under three characters, or a bare drive, gives "".
QString RutaAbsoluta(const QString &Ruta);
// The images folder as a path ending in "/": `RutaAbsoluta` of the
// configured folder, the program data folder when none is configured.
QString CarpetaFisica(const QString &Carpeta);

// The thumbnail boxes, in pixels, of "thumbs0" to "thumbs4".
struct Caja {
    int ancho;
    int alto;
};
inline constexpr Caja kCajas[5] = {{20, 24}, {60, 80}, {100, 120}, {200, 240}, {300, 360}};

// Stores the picture `Origen` as `Carpeta` + the trimmed `Nombre` (+ "_" +
// `Indice` when not 0) + "." + its extension ("jpg" when `ForzarJpg`) and
// writes its five thumbnails "thumbsN/<Nombre>.bmp". `RutaGuardada` gets the
// stored path as configured (relative), whatever follows. False only when
// the copy failed (a box says so) or the name cannot name a file inside the
// folder (nothing written); a thumbnail that cannot be made is skipped.
bool GeneraMiniaturas(const QString &Carpeta, const QString &Origen, const QString &Nombre, int Indice,
                      QString &RutaGuardada, bool ForzarJpg = true);
// Deletes the stored pictures of the name and index (jpg, jpeg, bmp, gif,
// png) and the name's five thumbnails; missing files are no error.
void BorraImagenes(const QString &Carpeta, const QString &Nombre, int Indice);
// True when an item code can name files inside the images folder: the
// program's one rule for codes turned into file names
// (ModGlobal::NombreDentroDeCarpeta).
bool NombreDentroDeCarpeta(const QString &Nombre);
// The file name with the dots of its base made "_" (a known lower-case
// extension keeps its dot).
QString NormalizaNombreImagen(const QString &Nombre);
// Fits a picture into a box keeping its proportions, never enlarging it.
void AjustaProporcion(float Ancho, float Alto, float AnchoMax, float AltoMax, float &AnchoFinal, float &AltoFinal);
// Shortens one side by `Reduccion` and the other in proportion.
void ReduceProporcion(float &Lado, float &OtroLado, float Reduccion);
bool ExisteCarpeta(const QString &Ruta);
// Creates one folder level (the parent must exist); throws when it cannot.
void CreaCarpeta(const QString &Ruta);

} // namespace Rt_ImgThumbs
