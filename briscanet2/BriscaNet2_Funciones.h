#pragma once
// Text, number and field services of the maker's library (ClsFunciones):
// the single place where field values are read null-safe and texts are
// fitted and prepared for SQL, files and screens.
#include "vb/Vb.h"
#include "vb/VbError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace ado {
class Field;
}

namespace BriscaNet2 {

class ClsFunciones {
public:
    // A field's value as text (the regional text of numbers and dates),
    // Null as the empty text.
    QString ValorCampo(const QVariant &value) const;
    QString ValorCampo(const ado::Field &field) const;

    // A text prepared to stand between single quotes in SQL:
    // - a text that is all digits after trimming comes back trimmed and
    //   right-aligned with blanks to `ancho` (codes such as "   1" rely on
    //   it); a longer one is never cut;
    // - a code already between quotes ('0001') and NULL (any case) pass
    //   unchanged; any other quoted text is plain text here (its quotes
    //   doubled), since callers put the result between quotes;
    // - any other text comes back unchanged except that every single quote
    //   is doubled, so outside input cannot end the literal.
    QString FormatoSQL(const QString &texto, int ancho = 0) const;

    // Exactly `ancho` characters: cut, or blank-filled on the right (left).
    QString AlineaIzquierda(const QString &texto, int ancho) const;
    QString AlineaDerecha(const QString &texto, int ancho) const;

    // Numbers of a text, read with the regional settings ("1.234,5").
    // Blank or empty texts give 0; any other text that is not a number
    // raises run-time error 13.
    vb::Currency TextoAMoneda(const QString &texto) const;
    vb::Currency TextoAMoneda(const QVariant &valor) const;
    double TextoADoble(const QString &texto) const;
    double TextoADoble(const QVariant &valor) const;
    // A field's number as its text reads: TextoADoble(ValorCampo(field)).
    double CampoADoble(const ado::Field &field) const;
    int32_t TextoAEntero(const QString &texto) const;  // halves to the even number
    int32_t TextoAEntero(const QVariant &valor) const;
    bool EsNumerico(const QString &texto) const;

    // Every occurrence of `viejo` replaced by `nuevo` (case-sensitive).
    QString Reemplaza(const QString &texto, const QString &viejo, const QString &nuevo) const;
    // The text without any of the given characters (up to three).
    QString QuitaCaracteres(const QString &texto, const QString &c1, const QString &c2 = QString(),
                            const QString &c3 = QString()) const;
    // The folder with a trailing "/" (a "\" or "/" already there is kept);
    // an empty folder stays empty so no path lands on the root.
    QString AgregaBarra(const QString &carpeta) const;
    // Splits a path: its folder (with the trailing "/"), its name without
    // the extension, the extension without its dot, and the file name with
    // its extension. "\" is taken as "/".
    void DescomponeRuta(const QString &ruta, QString &carpeta, QString &nombre, QString &extension,
                        QString &archivo) const;
    // Number of blank-separated words.
    int CuentaPalabras(const QString &texto) const;
    // True when the value equals one of the list's elements (texts compared
    // exactly, numbers as numbers).
    bool EstaEnLista(const QVariant &valor, const QVariantList &lista) const;
    bool EstaEnLista(const QString &valor, const QStringList &lista) const;
    // A fixed-length record field as text: cut at its first NUL filler,
    // trailing blanks removed.
    QString TextoFijo(const QString &campo) const;
    // A copy of the text without control characters (NUL, tabs, line
    // breaks, ...); blanks are kept.
    QString LimpiaTexto(const QString &texto) const;
    // A description made fit for one list line: control characters removed,
    // runs of blanks made one blank, blanks at the ends removed.
    QString TransformaDescripcion(const QString &texto) const;
    // The statement with every whole-word occurrence of a table or view
    // name (without regard to case) replaced by the new name.
    QString ReemplazaPalabra(const QString &sentencia, const QString &nombre, const QString &nuevoNombre) const;

    // Lets the operator pick a date (through ui::ShowModal); on acceptance
    // writes it into `texto` in the short date form. Returns true when a
    // date was picked.
    bool PideFecha(QString &texto) const;
    // Wait pointer: 1 on, 0 off.
    void RelojEspera(int estado);
    // Window load and unload: fits the window to the screen and leaves the
    // pointer normal.
    void PreparaFormulario(QWidget *formulario, bool centrar = false);
    void GuardaFormulario(QWidget *formulario);
    // True when the control belongs to a control array (has an "index").
    bool EsArregloDeControles(const QWidget *control) const;

    // The maker's own error box: "Ha ocurrido el Siguiente Error (n) desc"
    // with the buttons given (default 18), titled with the error's source,
    // " - " and the routine, and " Aviso al operador!!!". Returns the answer
    // (0 without a box for error 0).
    int ManejaError(const vb::Error &error, int botones = 18, const QString &rutina = QString()) const;

    // Stored form of a password (authenticated encryption; see
    // BriscaNet2_Cifrado.cpp) and back. The stored form is text without
    // comma, bar, quote, blank or line break. Descifra gives "" for a stored
    // form that does not decrypt (tampered, another key, not a stored form).
    QString Cifra(const QString &texto) const;
    QString Descifra(const QString &cifrado) const;

private:
    int relojes_ = 0;
};

} // namespace BriscaNet2
