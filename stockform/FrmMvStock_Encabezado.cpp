// The header fields: focus, confirmation with Enter, validation when the
// field is left without Enter (CausesValidation kept per box), the key
// filter and the code-search controls.
#include "FrmMvStock.h"

#include "Toolvex.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "db/DB_Dll.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

void FrmMvStock::ColoresFoco(QLineEdit *Caja, bool ConFoco)
{
    QPalette p = Caja->palette();
    p.setColor(QPalette::Base, ConFoco ? vb::OleColor(ModGlobal::gColorFondo) : QColor(Qt::white));
    p.setColor(QPalette::Text, ConFoco ? vb::OleColor(ModGlobal::gColorLetra) : QColor(Qt::black));
    Caja->setPalette(p);
}

bool FrmMvStock::CausesValidation(int Index) const
{
    return Index >= 0 && size_t(Index) < causaValidacion_.size() && causaValidacion_[size_t(Index)];
}

void FrmMvStock::txtFields_GotFocus(int Index)
{
    QLineEdit *caja = txtFields[size_t(Index)];
    IndiceCampoActivo = qint16(Index);
    causaValidacion_.resize(txtFields.size(), false);
    causaValidacion_[size_t(Index)] = true;
    Toolvex1->SetHabilitado(Toolvex::PropConsultar, !vb::Tag(caja).isEmpty());
    ctlActivo = caja;
    ColoresFoco(caja, true);
    if (Toolvex1->Habilitado(Toolvex::PropConsultar))
        caja->setSelection(0, caja->text().trimmed().size());
}

void FrmMvStock::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    (void)Shift;
    QLineEdit *caja = txtFields[size_t(Index)];
    BusquedaCodigo1->TextoKeyDown = caja->text();
    BriscaNet2::ClsControles controles;
    if (!controles.EsTeclaEnter(KeyCode))
        return;
    CampoValida(caja);
    causaValidacion_.resize(txtFields.size(), false);
    causaValidacion_[size_t(Index)] = false;
    if (!lHayError) {
        int tecla = KeyCode;
        controles.PasaAlSiguiente(tecla);
    }
}

void FrmMvStock::txtFields_KeyUp(int Index, int KeyCode, int Shift)
{
    (void)Shift;
    QLineEdit *caja = txtFields[size_t(Index)];
    BusquedaCodigo1->ConnectionString = gBaseDatos().gConnString;
    BusquedaCodigo1->TextoBuscado = caja->text();
    // The search is captioned as the field is ("Motivo Stock").
    const QLabel *etiqueta = size_t(Index) < lblFields.size() ? lblFields[size_t(Index)] : nullptr;
    QString titulo = etiqueta ? etiqueta->text().trimmed() : QString();
    if (titulo.endsWith(QLatin1Char(':')))
        titulo.chop(1);
    BusquedaCodigo1->Titulo = titulo;
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(BusquedaCodigo1, caja, KeyCode, QStringLiteral("0"));
}

void FrmMvStock::txtFields_KeyPress(int Index, int &KeyAscii)
{
    QLineEdit *caja = txtFields[size_t(Index)];
    if (vb::DataField(caja).left(3).trimmed().compare(QStringLiteral("OBS"), Qt::CaseInsensitive) == 0)
        return;
    vb::TrySilently([&] { BriscaNet2::ClsControles().FiltraTecla(caja, KeyAscii); });
}

void FrmMvStock::txtFields_LostFocus(int Index)
{
    ColoresFoco(txtFields[size_t(Index)], false);
}

void FrmMvStock::txtFields_MouseDown(int Index, int Button)
{
    ctlActivo = txtFields[size_t(Index)];
    if (Button == 2)
        cmdConsultar();
}

void FrmMvStock::txtFields_Validate(int Index, bool &Cancel)
{
    (void)Cancel;
    if (CausesValidation(Index))
        CampoValida(txtFields[size_t(Index)]);
}

void FrmMvStock::BusquedaCodigo1_Event9()
{
    QLineEdit *caja = txtFields[size_t(IndiceCampoActivo)];
    caja->setText(BusquedaCodigo1->CodigoElegido.trimmed());
    caja->setFocus();
    txtFields_KeyDown(IndiceCampoActivo, 13, 0);
    BusquedaCodigo1->hide();
}

void FrmMvStock::BusquedaCodigo1_LostFocus()
{
    vb::ResumeNext({
        [&] { BusquedaCodigo1->hide(); },
        [&] { txtFields[size_t(IndiceCampoActivo)]->setFocus(); },
    });
}

void FrmMvStock::BusquedaCodigo2_Event9()
{
    txtEdit2->setText(BusquedaCodigo2->CodigoElegido.trimmed());
    txtEdit2->setFocus();
    txtEdit2_KeyDown(13, 0);
    BusquedaCodigo2->hide();
}

void FrmMvStock::BusquedaCodigo2_LostFocus()
{
    vb::ResumeNext({
        [&] { BusquedaCodigo2->hide(); },
        // An abandoned edit has closed the editor: the focus stays in the grid.
        [&] {
            if (!txtEdit2->isHidden())
                txtEdit2->setFocus();
        },
    });
}
