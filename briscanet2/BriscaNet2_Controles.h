#pragma once
// Control services of the maker's library (ClsControles) over Qt widgets.
// Controls carry their identity as the control vocabulary declares it
// (vb::DataField, vb::Index in vb/VbControls.h).
#include <QString>
#include <QWidget>
#include <vector>

namespace ado {
class Recordset;
}

namespace BriscaNet2 {

class ClsControles {
public:
    using Arreglo = std::vector<QWidget *>;

    // Index of the control of the array whose data field has that name
    // (compared without regard to case, blanks around ignored): the
    // control's "index" property when it has one, else its position; -1
    // when none.
    int IndiceCampo(const QString &campo, const Arreglo &controles) const;
    // Copies the current row of the recordset into the controls whose data
    // field names one of its columns (text as ValorCampo gives it; check
    // boxes take the value as a Boolean).
    void AsignaCampos(const Arreglo &controles, ado::Recordset &rs) const;
    // Empties the data controls of a window: text boxes, editable combo
    // boxes, and the check boxes bound to a data field.
    void LimpiaFormulario(QWidget *formulario) const;
    // True for the confirming key (Enter / Return, as VB code 13 or Qt key).
    bool EsTeclaEnter(int tecla) const;
    // With Enter: moves the focus to the next control in tab order and
    // clears the key (so the box does not beep or act on it).
    void PasaAlSiguiente(int &tecla) const;
    // Pre-filters a typed character of a box. In a box whose "numeric"
    // property is true only digits, sign, the decimal separator and editing
    // keys pass ("." and "," become the regional decimal separator); in any
    // other box every character passes. A refused key becomes 0.
    void FiltraTecla(QWidget *caja, int &tecla) const;
    // The decimal separator in use.
    QString SeparadorDecimal() const;
    // Selects the whole text of a box.
    void SeleccionaTexto(QWidget *caja) const;
};

} // namespace BriscaNet2
