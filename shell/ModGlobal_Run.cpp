#include "shell/ModGlobal_Run.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Estadistica.h"
#include "shell/ast_Familia.h"

namespace ModGlobal {

void ResetRunValues()
{
    gUsuarioSistema.clear();
    gClaveUsuario.clear();
    gUnidadNegocio = QStringLiteral("   1");
    gCaja = QStringLiteral("1");
    gParametroAdicional.clear();
    gMenu.clear();
    gSeccionIni.clear();
    gTimeOut = 90;
    gIdAcceso = 0;
    gFlatToolbars = 0;
    gCadenaDSN.clear();
    gColorFondo = 0;
    gColorLetra = 0;

    gTablaConfiguracion.clear();
    gMostrarStockConsultas = false;
    gTituloClientes.clear();
    gTituloProveedores.clear();
    gExigeClaveConsultaLike = false;
    gCantidadDecimales.clear();
    gConfidencialidad = false;
    gUsaStockUdKg = false;
    gUnidadM3.clear();
    gUnidadBL.clear();
    gUnidadKG.clear();
    gPeriodo = 0;
    gRazonSocialPorUneg = false;
    gMaderera = false;
    gMadTiras.clear();
    gUsaFechaDia = false;
    gAsignaLoteIng = false;
    gAsignaLoteIngOP = false;
    gTopDefault.clear();
    gTipoEAN.clear();
    gDecimalesEAN.clear();

    ast::gLargoNivelFamilia.fill(0);
    ast::gLargoFamilia = 0;
    ast::gFinNivelFamilia.fill(0);

    ResetEstadistica();
    ReleaseCartel();
}

} // namespace ModGlobal
