// Field validation of the window. This first form only records that the
// value was accepted; the validation of each field comes with the
// validation of the window.
#include "FrmMvStock.h"

void FrmMvStock::CampoValida(QLineEdit *Texto)
{
    (void)Texto;
    lHayError = false;
}
