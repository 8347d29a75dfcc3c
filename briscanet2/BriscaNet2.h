#pragma once
// The maker's library of small services (BriscaNet2) and its program-wide
// instances, each created on first use:
//   BriscaNet2::Funciones()   text, number and field services (gUtil)
//   BriscaNet2::Controles()   control services (gUtilControles)
//   BriscaNet2::Sistema()     workstation services (gEntorno)
//   BriscaNet2::ArchivoIni()  INI files (gIni)
//   BriscaNet2::Reportes()    the report printer (gReportes)
// Release() drops them (shutdown, and between tests); the next use makes a
// new one.
#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_DialogoArchivo.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "briscanet2/BriscaNet2_Reporte.h"
#include "briscanet2/BriscaNet2_Sistema.h"

#include <functional>
#include <memory>

namespace BriscaNet2 {

ClsFunciones &Funciones();
ClsControles &Controles();
ClsSistema &Sistema();
ClsArchivoIni &ArchivoIni();
ClsReporte &Reportes();

// The report engine: the factory that makes the report printer on first use
// (nullptr: the base class without an engine).
void SetReporteFactory(std::function<std::shared_ptr<ClsReporte>()> factory);

// Gives the schema loader the maker's cipher for the SQL function CIFRA, so
// databases created from the schema files can hold stored passwords.
void RegistraCifradoEsquema();

// Releases one instance ("gIni", "gUtil", "gUtilControles", "gEntorno",
// "gReportes") or, with an empty name, all of them.
void Release(const QString &name = QString());

} // namespace BriscaNet2
