#include "shell/ProgresoApertura.h"

#include "ado/AdoEngine.h"
#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"

#include <QCoreApplication>

namespace ModGlobal {

namespace {

// The notice was opened for this work (not by the start-up): it closes with it.
bool gAbiertoAqui = false;

} // namespace

QString LineaProgresoApertura(const QString &Base, int Porcentaje)
{
    if (Porcentaje < 0)
        return QStringLiteral("Otro programa está actualizando la base ") + Base + QStringLiteral(": esperando que termine");
    return QStringLiteral("Actualizando los saldos de stock de la base ") + Base + QStringLiteral(": ") +
           QString::number(Porcentaje) + QStringLiteral(" %");
}

void MuestraProgresoApertura(const QString &Base, int Porcentaje)
{
    Dll_Display &cartel = gCartel();
    const bool abierto = cartel.Ventana() && cartel.Ventana()->isVisible();
    bool cancelado = false;
    if (Porcentaje >= 100) {
        if (gAbiertoAqui) {
            gAbiertoAqui = false;
            cartel.CartelCerrar();
        } else if (abierto) {
            // Back to what the start-up said.
            cartel.CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")),
                                 QVariant(QCoreApplication::applicationName()), QVariant(QStringLiteral("Espere por favor")));
        }
        return;
    }
    if (!abierto) {
        cartel.CartelInicio(QStringLiteral("Actualizando la base de datos"), false);
        gAbiertoAqui = true;
    }
    cartel.CartelMostrar(cancelado, QVariant(LineaProgresoApertura(Base, Porcentaje)),
                         QVariant(QStringLiteral("La primera apertura después de actualizar el programa")),
                         QVariant(QStringLiteral("puede tardar unos minutos: no cierre el programa")));
}

void InstalaProgresoApertura()
{
    ado::SetOpeningProgressHandler(MuestraProgresoApertura);
}

} // namespace ModGlobal
