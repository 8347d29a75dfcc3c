#pragma once
// The look and the remembered state of windows: per-user layouts kept in the
// database, skins, the common window look and the status bar, the form
// parameter files on the workstation, and the small grid, list and text
// routines shared by the windows.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QWidget;
class QLineEdit;

namespace ado {
class Recordset;
}
namespace vb {
class MSFlexGrid;
class StatusBar;
} // namespace vb
class BusquedaCodigo;

namespace ModGlobal {

// ---- Per-user layouts (TA_CONFIG_FORM) ----

// Saves the layout of a window for the current user (suffix with "@": for
// every user). An empty control name saves every control and, with an
// empty suffix, the window's place and size; a name saves only the
// controls of that name. The delete and the inserts run in one transaction.
void GuardaConfigForm(QWidget *form, const QString &sufijo, const QString &control,
                      bool incluyeListas = false);
// Restores a saved layout onto a loaded window.
void RecuperaConfigForm(QWidget *form, const QString &sufijo, const QString &control);

// ---- Skins, window look, status bar ----

// The skin number of the INI file for this operating-system user and database
// (section "<OSUSER>_<DB>Styles", key "Styles", default 4).
int NumeroSkin();
// The style file and the second argument of the load for a skin number.
struct Skin {
    QString archivo;   // "Styles\\Vista.cjstyles" ...
    QString ini;       // "Normalitunes.ini" for skin 4, else ""
};
Skin SkinDeNumero(int numero);
// The Qt style sheet file that stands for a style file: "Styles/<name>.qss"
// in the program data folder (the style name without ".cjstyles"; the iTunes
// skin with its INI name "Normalitunes" gives "iTunes.qss").
QString HojaDeEstilo(const Skin &skin);
// Applies the user's skin to the window (a missing style sheet leaves the
// window's look as it is).
void AplicaSkin(QWidget *form);
// Icon, window adjustment and toolbar style.
void ConfiguraFormulario(QWidget *form);
// Fills the status bar's panels (once) and its message.
void ConfiguraBarraEstado(vb::StatusBar *bar, const QString &mensaje);
// Builds the six-panel status bar the windows carry as sbStatusBar.
vb::StatusBar *CreaBarraEstado(QWidget *parent);
// The program's version shown in the "VERSION" panel.
inline int gVersionMayor = 1;
inline int gVersionMenor = 0;
inline int gVersionRevision = 0;

// ---- Form parameter files (.PRM) ----

// The file of a form and variant suffix in the working folder (the user's
// own where this station may only read it, LBM_Common::ArchivoDelPuesto).
// A window whose file cannot be written says so once per folder as it loads.
QString ArchivoParametrosForm(const QWidget *form, const QString &sufijo);
void GrabaParametrosForm(QWidget *form, const QString &sufijo);
void LeeParametrosForm(QWidget *form, const QString &sufijo, const QString &control);

// ---- Grid, list and text routines ----

void LimpiaFilaGrilla(vb::MSFlexGrid *grilla, long fila, long columnaInicial);

// One line of the voucher totalizer's list: group name and total as text.
struct LineaTotal {
    QString Grupo;
    QString Total;
};
// The program-wide list the voucher totalizer fills (index 0 first).
inline std::vector<LineaTotal> gVectorTotales;
// Index of the line whose group equals the text (without regard to case,
// blanks, characters 0 and 255), or -1. A list never sized raises error 9.
long BuscaEnVector(const QString &texto);
// The value as text without characters 0, 255 and line feed, trimmed.
// A null value raises error 94 (invalid use of Null).
QString LimpiaCadena(const QVariant &valor);
// Splits the text at the delimiter into the array (always one empty element
// at the end); the text is consumed.
void DivideCadena(QString &texto, const QString &delimitador, QStringList &vector);

// Puts the values above back to their start (tests).
void ResetLook();

} // namespace ModGlobal

namespace Rt_BusquedaTextual {
// Fills a combo box or list box from the recordset: each item is the
// description blank-filled to 200 followed by the code right-aligned to 25.
bool LlenaListaRapida(QWidget *lista, ado::Recordset &rs, const QString &campoDescripcion,
                      const QString &campoCodigo);
} // namespace Rt_BusquedaTextual

namespace FmtNroAS400 {
// The number as digits only with `decimales` implied decimals and at least
// `enteros` integer digits ("1234,5", 5, 2 -> "0123450").
QString FmtNroAS400(const QString &numero, int enteros, int decimales);
} // namespace FmtNroAS400

namespace Rt_BusquedaCodigo {
// At a key release in a code field: decides whether the code-search control
// opens over the field, places and starts it (mode "0": the control sits on
// the window; "1": it shares the field's container).
void ConfiguraBusquedaCodigo(BusquedaCodigo *control, QLineEdit *campo, int keyCode, const QString &modo);
} // namespace Rt_BusquedaCodigo
