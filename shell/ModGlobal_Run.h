#pragma once
// Values of the run shared by many modules: what start-up takes from the
// parameter line and the INI file, and what the configuration load reads
// from TA_CONFIGURACION so windows test a global instead of querying the
// store each time. They live for the whole run; tests put them back with
// ResetRunValues().
#include "db/ModGlobal_RunDb.h"

#include <QString>
#include <QtGlobal>

namespace ModGlobal {

// ---- Start-up: parameter line, INI file, access record ----
// gUsuarioSistema (application user) is in db/ModGlobal_RunDb.h.
inline QString gClaveUsuario;          // application password ("@Password")
inline QString gUnidadNegocio = QStringLiteral("   1"); // business unit, width-4 code
inline QString gCaja = QStringLiteral("1");             // cash box ("@Caja")
inline QString gParametroAdicional;    // program mode word ("@ParametroAdicional")
inline QString gMenu;                  // menu entry ("@Menu")
inline QString gSeccionIni;            // this workstation's INI section: "PC|USER", at most 50
inline qint16 gTimeOut = 90;           // command time-out of the connections, seconds
inline long gIdAcceso = 0;             // id of this run's Control_Acceso row
inline double gFlatToolbars = 0;       // toolbar style from the INI key "FlatToolbars"
inline QString gCadenaDSN;             // the report printer's logon text
inline qint32 gColorFondo = 0;         // window background colour (BGR number)
inline qint32 gColorLetra = 0;         // window text colour (BGR number)

// ---- Configuration load (CargaConfiguracion) ----
inline QString gTablaConfiguracion;    // name of the configuration table
inline bool gMostrarStockConsultas = false;   // MostrarStockenConsultas
inline QString gTituloClientes;               // TituloClientes, trimmed
inline QString gTituloProveedores;            // TituloProveedores, trimmed
inline bool gExigeClaveConsultaLike = false;  // EXIGECLAVECONSULTALIKEARTICULOS
inline QString gCantidadDecimales;            // CantidadDecimales, untrimmed
// gConfidencialidad (SS_CONFIDENCIALIDAD) is in db/ModGlobal_RunDb.h.
inline bool gUsaStockUdKg = false;            // USA_STK_STOCK_UDKG
inline QString gUnidadM3;                     // UNIDADDEMEDIDA_M3, trimmed
inline QString gUnidadBL;                     // UNIDADDEMEDIDA_BL, trimmed
inline QString gUnidadKG;                     // UNIDADDEMEDIDA_KG, trimmed
inline qint16 gPeriodo = 0;                   // PERIODO
inline bool gRazonSocialPorUneg = false;      // RazonSocialPorUneg
inline bool gMaderera = false;                // MADERERA (timber mode)
inline QString gMadTiras;                     // MAD_TIRAS, trimmed
inline bool gUsaFechaDia = false;             // UTILIZARFECHADIA
inline bool gAsignaLoteIng = false;           // AsignacionAutomaticaDeLoteING
inline bool gAsignaLoteIngOP = false;         // AsignacionAutomaticaDeLoteINGOP
inline QString gTopDefault;                   // Top_Default ("1000" when blank)

// ---- Scale-barcode template, kept by the stock movement window's load ----
inline QString gTipoEAN;                      // TIPOEAN, trimmed: the layout in force ("" = none)
inline QString gDecimalesEAN;                 // DECIMALESEAN, trimmed: implied decimals of T and Q digits

// The colour the load gives a background of 0 (cyan, &HFFFF00).
inline constexpr qint32 ColorCyan = 16776960;

// Puts every value above (and the family levels of ast) back to its start,
// and releases the progress notice gCartel().
void ResetRunValues();

} // namespace ModGlobal
