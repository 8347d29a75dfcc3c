#pragma once
// INI files of the suite (ClsArchivoIni): our own reader and writer, so a
// write changes nothing in the file but the value written. The files are
// Windows-1252 with CR LF; section and key names are compared without regard
// to case and section names may hold "|" ("PC1|OPERADOR1BaseDeDatos").
#include <QString>

namespace BriscaNet2 {

class ClsArchivoIni {
public:
    // The value of the key in the section, blanks around it removed and one
    // pair of enclosing quotes taken off; `defecto` when the file, the
    // section or the key is missing. A key present with an empty value
    // gives "".
    QString LeeValor(const QString &archivo, const QString &seccion, const QString &clave,
                     const QString &defecto = QString()) const;
    // Writes the value: replaces it in place when the key exists (the rest of
    // its line and of the file unchanged), else adds "clave=valor" at the end
    // of the section, else adds the section at the end of the file (which is
    // created when missing). Line breaks in the section, key and value
    // become blanks so none of them can add lines. Returns false when the file cannot be written.
    bool GrabaValor(const QString &archivo, const QString &seccion, const QString &clave, const QString &valor) const;

    // Where a file name leads: an absolute path is taken as it is, a bare
    // name lies in the program data folder; the name is found there without
    // regard to case ("Teluvar.INI" and "teluvar.ini" are one file).
    static QString Ruta(const QString &archivo);
};

} // namespace BriscaNet2
