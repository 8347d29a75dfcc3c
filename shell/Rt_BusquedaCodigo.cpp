// Placement of the code-search control over a code field at each key release.
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Look.h"

#include "vb/VbError.h"
#include "vb/VbControls.h"

#include <QLineEdit>

namespace Rt_BusquedaCodigo {

namespace {

bool Excluida(const QString &tag)
{
    const QString trimmed = tag.trimmed();
    for (const char *n : {"TA_CODIGOSPOSTALES", "ZONA"})
        if (trimmed.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    // These are compared as they stand, blanks included.
    for (const char *n : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
                          "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E",
                          "MA_CUENTASSUC"})
        if (tag.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The keys that change the field's text: backspace, space, delete, digits,
// letters and the numeric keypad (96 to 111). The function keys F1 to F11
// (112 to 122), which the suite's range also took in, change no text: they
// are the toolbar's commands (F8 abandons the voucher, F5 is the lookup) and
// open no search of their own.
bool TeclaDeTexto(int k)
{
    return k == 8 || k == 32 || k == 46 || (k >= 48 && k <= 57) || (k >= 65 && k <= 90) || (k >= 96 && k <= 111);
}

} // namespace

void ConfiguraBusquedaCodigo(BusquedaCodigo *control, QLineEdit *campo, int keyCode, const QString &modo)
{
    if (!control || !campo)
        return;
    const QString kept = vb::Tag(campo);
    if (Excluida(kept))
        return;
    if (kept.compare(QLatin1String("Vt_TA_Cpte"), Qt::CaseInsensitive) == 0)
        vb::SetTag(campo, QStringLiteral("V_TA_Cpte"));
    const QString tag = vb::Tag(campo);

    bool abrir = false;
    vb::TrySilently([&] { abrir = TeclaDeTexto(keyCode) && control->BusquedaDisponible(tag) && !control->Visible(); });
    if (abrir) {
        int L = 0, T = 0;
        vb::TrySilently([&] {
            if (modo == QLatin1String("0")) {
                // The offsets of every container but the outermost (the window)
                // are added to the field's own place.
                int leftSum = 0, topSum = 0, lastLeft = 0, lastTop = 0, reached = 0;
                const QWidget *c = vb::Container(campo);
                while (c && reached < 5) {
                    leftSum += vb::Left(c);
                    topSum += vb::Top(c);
                    lastLeft = vb::Left(c);
                    lastTop = vb::Top(c);
                    ++reached;
                    c = vb::Container(c);
                }
                if (reached > 0) {
                    L = vb::Left(campo) + (leftSum - lastLeft);
                    T = vb::Top(campo) + (topSum - lastTop) - 20;
                } else {
                    L = vb::Left(campo);
                    T = vb::Top(campo) - 20;
                }
            } else if (modo == QLatin1String("1")) {
                L = vb::Left(campo);
                T = vb::Top(campo) - 20;
            }
        });
        vb::TrySilently([&] { control->Move(L, T); });
        vb::TrySilently([&] {
            const int w = vb::Width(campo);
            control->SetWidth(w > 3900 ? w : tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0 ? 2295 : 3900);
        });
        vb::TrySilently([&] { control->SetHeight(vb::Height(campo) * 10); });
        vb::TrySilently([&] {
            control->SetVisible(true);
            control->SetFocus();
        });
        vb::TrySilently([&] {
            if (control->Tabla.isEmpty())
                control->Tabla = tag.contains(QLatin1String("FIS_"), Qt::CaseInsensitive) ? tag.mid(4) : tag;
        });
        vb::TrySilently([&] { control->Buscar = campo->text(); });
        vb::TrySilently([&] { control->Busqueda(); });
        vb::TrySilently([&] { campo->setText(control->CodigoAnt); });
        vb::TrySilently([&] { control->SetVisible(true); });
    }
    vb::SetTag(campo, kept);
}

} // namespace Rt_BusquedaCodigo
