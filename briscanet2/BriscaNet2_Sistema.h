#pragma once
// Workstation services of the maker's library (ClsSistema).
#include <QString>

class QWidget;

namespace BriscaNet2 {

class ClsSistema {
public:
    // The computer's host name (the first half of the station key).
    QString NombreEquipo() const;
    // The operating-system user running the program.
    QString UsuarioSistema() const;
    // The folder for per-workstation files: the program data folder.
    QString CarpetaTrabajo() const;
    // Keeps a window inside the available screen (moved and, when larger,
    // shrunk); with `centrar` it is centred on that screen.
    void AjustaVentana(QWidget *ventana, bool centrar = false) const;
    // Opens a file or an address with the desktop's program for it. The
    // verb, parameters and show code of the original have no desktop
    // equivalent and are not used; a relative target is taken inside
    // `carpeta` when given. Returns true when the desktop accepted it.
    bool AbreDocumento(QWidget *ventana, const QString &verbo, const QString &destino,
                       const QString &parametros = QString(), const QString &carpeta = QString(),
                       int modo = 0) const;
};

} // namespace BriscaNet2
