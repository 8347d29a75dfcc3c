#include "lookup/Consultas_Stock.h"

#include "db/Lib_ClsCons3.h"
#include "stock/FrmPideEquivalencia.h"

namespace lookup {

void InstalaConsultasStock()
{
    // The list lookup on the units table with nothing but the returned
    // column; the chosen unit, or "" when the lookup was cancelled.
    FrmPideEquivalencia::ConsultaUnidad = [] {
        Lib_ClsCons3 &c = gConsultas();
        c.CampoDevuelto = QStringLiteral("Idunidad");
        Coleccion cmps;
        QString clave, campo, where, opcional, defecto;
        bool arbol = false;
        c.ConsultaSearch(QStringLiteral("V_TA_UNIDAD"), cmps, clave, campo, where, opcional, arbol, defecto);
        return c.ValorDevuelto.toString();
    };
}

} // namespace lookup
