#pragma once
// Item picture files: where the images folder and its thumbnail folders
// ("thumbs0" to "thumbs4") lie.
#include <QString>

namespace Rt_ImgThumbs {

// A configured folder or file as a path: absolute ones ("\\server\...",
// "D:\...", or starting with "/") as they are, relative ones under the
// program data folder; a folder ends with a separator. Backslashes become
// "/". A text under three characters, or a bare drive, gives "".
QString RutaAbsoluta(const QString &Ruta);

} // namespace Rt_ImgThumbs
